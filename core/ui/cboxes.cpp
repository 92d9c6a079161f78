/*
 * Fills three dialogs with text. Two take theirs from a lines() list joined with newlines into one
 * widget, while the about box reads the settings and leaves out empty rows. Widgets get the dialog
 * as parent, which deletes them with itself. The texts are gathered in the constructors, so a
 * later change to the settings shows only in a newly built box.
 */
#include "core/ui/cboxes.h"

#include "core/settings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

QStringList TremarksForm::lines()
{
    // Each entry is one line on screen, in this order; the empty ones are the blank lines between
    // sections.
    return {QStringLiteral("可以用enter 键移动光标  每次修改数据时，必须存盘"),
            QStringLiteral("导入导出数据是cvs格式,可以用excel和txt文件阅读"),
            QStringLiteral("导出导入的步骤是: 先导出到excel表，根据导出的格式做好数据再导入数据"),
            QString(),
            QStringLiteral("商品资料："),
            QStringLiteral(" "),
            QStringLiteral("  1.参考进价指进货单中默认进货价格,  参考售价指销售单中默认销售价格, 销售折扣指销售单中的默认折扣值"),
            QStringLiteral("  2.进货税率指进仓单中默认税率,  库存告警点指该商品库存少于多少时需要进货 "),
            QStringLiteral("  3.商品代码和商品名称必须唯一,不得相同  查找只是对商品代码和商品名称的模糊查找"),
            QString(),
            QStringLiteral("供应商资料和客户资料："),
            QString(),
            QStringLiteral("  1.代码和全称必须唯一,不得相同"),
            QStringLiteral("  2.发邮件指发邮件到该客户,   上网址指上该客户的单位网址"),
            QStringLiteral("  3.查找只适用于代码和全称的模糊查找"),
            QString(),
            QStringLiteral("员工资料："),
            QString(),
            QStringLiteral("  1.工号和姓名必须唯一,不得相同"),
            QStringLiteral("  2.发邮件指发邮件到该员工邮箱"),
            QStringLiteral("  3.查找只适用于工号和姓名的模糊查找"),
            QString()};
}

TremarksForm::TremarksForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("说明"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setPlainText(lines().join(u'\n'));
    auto* layout = new QVBoxLayout(this);
    // Without margins the text fills the dialog up to its edges, and it grows with the window, as
    // the size below is only the initial one.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    resize(640, 420);
}

QStringList TexplainBox::lines()
{
    // The entries that begin with spaces carry on the numbered step above them, so they have to
    // stay right behind it.
    return {QStringLiteral("本软件适用于中小型企业和商业，用于管理进货销售库存货和"),
            QStringLiteral("统计，易学易用，使你能够方便地管理你的企业，欢迎你使用"),
            QStringLiteral("该软件来管理你的企业。"),
            QStringLiteral("使用本软件需要输入在主菜单中的<资料管理>"),
            QStringLiteral("1>执行输入《维护管理〉中的《清空数据库〉"),
            QStringLiteral("2>输入《资料管理〉中的《本单位名称〉，《员工资料〉"),
            QStringLiteral("                和《物资代码类>"),
            QStringLiteral("3>在主菜单的《维护管理〉中的《密码维护〉中修改员工"),
            QStringLiteral("                的密码。"),
            QStringLiteral("4> 设置系统维护中的<授权>"),
            QStringLiteral("5> 设置系统维护中的<权限设置>"),
            QStringLiteral("6> 输入《资料管理〉中的其他每一项资料，如＜商品名称＞"),
            QStringLiteral("这样你就可以很轻松地管理你的企业拉，祝你的企业蒸蒸日上，"),
            QStringLiteral("谢谢你的支持！")};
}

TexplainBox::TexplainBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("初始化"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* text = new QLabel(lines().join(u'\n'), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* quit = new QPushButton(QStringLiteral("&退出"), this);
    // The two rows are created without a parent; addLayout() below hands them to the dialog's
    // layout, which then owns them.
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text);
    auto* buttons = new QHBoxLayout;
    // The stretch comes before the buttons, so it takes the spare width and pushes both to the
    // right.
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // Holds the dialog at the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok, &QPushButton::clicked, this, &TexplainBox::okBitBtnClick);
    connect(quit, &QPushButton::clicked, this, &TexplainBox::quitBitBtnClick);
}

TAbout_salesBox::TAbout_salesBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(settings::productTitle(), this);
    // Works on a copy of the label's font, so nothing changes until setFont() puts it back: a 9
    // point font becomes bold 13 point.
    QFont f = name->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    name->setFont(f);
    layout->addWidget(name);
    layout->addWidget(new QLabel(settings::version(), this));
    // A missing phone or chat setting yields an empty string instead of a caption with nothing
    // after it, and the loop then skips it like an empty credit.
    for (const QString& line : {settings::credit(), settings::phone().isEmpty() ? QString() : QStringLiteral("电话：") + settings::phone(),
                                settings::chat().isEmpty() ? QString() : QStringLiteral("技术支持：") + settings::chat()})
        if (!line.isEmpty())
            layout->addWidget(new QLabel(line, this));
    // Contact links open with the system's handler.
    emailLabel2 = new QLabel(this);
    netwareLabel = new QLabel(this);
    if (!settings::email().isEmpty()) {
        // The one arg() fills both the link target and the visible text. Escaping keeps characters
        // such as quotes or angle brackets in the setting from breaking the markup.
        emailLabel2->setText(QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(settings::email().toHtmlEscaped()));
        emailLabel2->setOpenExternalLinks(true);
        layout->addWidget(emailLabel2);
    }
    if (!settings::web().isEmpty()) {
        // No scheme is added here, unlike the mailto above, so the setting has to bring its own.
        netwareLabel->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(settings::web().toHtmlEscaped()));
        netwareLabel->setOpenExternalLinks(true);
        layout->addWidget(netwareLabel);
    }
    // The number of rows depends on which settings are filled, so the size follows the layout
    // instead of being set in numbers.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
