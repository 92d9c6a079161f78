/*
 * Collects a bill kind, a bill number and a reason, and hands them to deletion::delete1, which
 * does the deleting. The constructor ends with FormActivate, which empties the fields and fills
 * the kind list through functionBoxEnter. The event filter calls functionBoxEnter again whenever
 * the operator moves into the kind box, which gives a failed read another try. Once the list has
 * been read, m_filled turns these calls into no-ops.
 */
#include "maintenance/ui/cdelete_code.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "maintenance/deletion.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "platform/ui/qtdialogs.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Changes copies of the label's own palette and font and sets them back, so whatever is not set
// here, such as the font family, stays as the label had it.
QLabel* coloured(const QString& text, const QColor& colour, int points, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    QFont f = l->font();
    f.setPointSize(points);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

Tdelete_codeForm::Tdelete_codeForm(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setWindowTitle(QStringLiteral("系统维护工具-") + TgrobalsForm::get_software_name());
    functionBox = new QComboBox(this);
    functionBox->setObjectName(QStringLiteral("functionBox"));
    functionBox->setEditable(true);
    // The operator may type a kind by hand, and this keeps the typed text from becoming a new
    // entry of the list.
    functionBox->setInsertPolicy(QComboBox::NoInsert);
    functionBox->installEventFilter(this);
    // The inner line edit exists because the box was made editable above. It is watched along with
    // the box, since a focus event may reach either one.
    if (functionBox->lineEdit())
        functionBox->lineEdit()->installEventFilter(this);
    codeEdit = new QLineEdit(this);
    codeEdit->setObjectName(QStringLiteral("codeEdit"));
    remarksEdit = new QLineEdit(this);
    remarksEdit->setObjectName(QStringLiteral("remarksEdit"));
    okBitBtn = new QPushButton(QStringLiteral("执行删除"), this);
    okBitBtn->setObjectName(QStringLiteral("okBitBtn"));
    okBitBtn->setAutoDefault(false);
    quitBitBtn = new QPushButton(QStringLiteral("退出"), this);
    quitBitBtn->setObjectName(QStringLiteral("quitBitBtn"));
    quitBitBtn->setAutoDefault(false);
    connect(okBitBtn, &QPushButton::clicked, this, &Tdelete_codeForm::okBitBtnClick);
    connect(quitBitBtn, &QPushButton::clicked, this, &Tdelete_codeForm::quitBitBtnClick);

    auto* v = new QVBoxLayout(this);
    v->addWidget(coloured(QStringLiteral("删除明细账中失败的单据"), QColor(0, 128, 0), 14, this));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("单据名称"), this), 0, 0);
    grid->addWidget(functionBox, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("单据号"), this), 1, 0);
    grid->addWidget(codeEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("删除原因"), this), 2, 0);
    grid->addWidget(remarksEdit, 2, 1);
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okBitBtn);
    buttons->addWidget(quitBitBtn);
    buttons->addStretch();
    v->addLayout(buttons);
    v->addWidget(coloured(QStringLiteral("此功能谨慎使用，一旦删除无法恢复"), QColor(128, 0, 128), 11, this));
    setTabOrder(functionBox, codeEdit);
    setTabOrder(codeEdit, remarksEdit);
    setTabOrder(remarksEdit, okBitBtn);
    setTabOrder(okBitBtn, quitBitBtn);
    resize(460, 260);
    // Comes last because it uses the fields created above. A failed read of the kinds is therefore
    // reported while the window is still being built.
    FormActivate();
}

void Tdelete_codeForm::FormActivate()
{
    codeEdit->clear();
    remarksEdit->clear();
    functionBox->setFocus();
    functionBoxEnter();
}

void Tdelete_codeForm::functionBoxEnter()
{
    // Filled once: a second visit keeps the kind the operator chose.
    if (m_filled)
        return;
    QStringList names;
    // On failure m_filled stays false, so the next entry into the box reads again. An empty result
    // is no failure: it counts as filled and is not read a second time.
    if (!m_g.select11(QStringLiteral("function_name"), QStringLiteral("function_name"), &names)) {
        plat::messageBox(msg::dbError());
        return;
    }
    m_filled = true;
    functionBox->clear();
    functionBox->addItems(names);
    if (!names.isEmpty())
        functionBox->setCurrentIndex(0);
}

bool Tdelete_codeForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus that returns with the window or from a closed popup is not a visit by the
        // operator. Without this test, closing the error message of a failed read would give the
        // box its focus back, read again and bring up the next message.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            functionBoxEnter();
    }
    // The event is passed on and not swallowed, so the box still handles its focus as usual.
    return QDialog::eventFilter(watched, event);
}

void Tdelete_codeForm::okBitBtnClick()
{
    // The kind is taken as the text in the box, not as a list position, so a typed kind is passed
    // on too. The number goes through plat::typedNumber first; the reason is passed as entered.
    deletion::delete1(m_g, {functionBox->currentText(), plat::typedNumber(codeEdit->text()), remarksEdit->text()});
}

void Tdelete_codeForm::quitBitBtnClick() { reject(); }

void registerDeleteCodeForm(TgrobalsForm& g) { plat::registerModalForm<Tdelete_codeForm>(QStringLiteral("Tdelete_codeForm"), g); }
