/*
 * Two dialogs collect passwords and leave checking and storing them to login. The first sends the
 * current operator's name and the three typed texts to login::changePassword and turns each
 * outcome into a message, a move of the focus or the closing of the form. The second lists codes
 * and names in a grid whose masked third column is never filled from the database, and its
 * okBitBtnClick hands all rows to login::setStaffPasswords in one call. Both constructors end with
 * FormActivate, which writes into widgets and so has to come after they are made.
 */
#include "core/ui/cchg_passw.h"

#include "core/grobals.h"
#include "core/login.h"
#include "core/messages.h"
#include "platform/dialogs.h"
#include "platform/ui/widgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

Tchg_passwForm::Tchg_passwForm(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setWindowTitle(QStringLiteral("修改口令"));
    userLabel = new QLabel(this);
    oldEdit = new QLineEdit(this);
    newEdit = new QLineEdit(this);
    confirmEdit = new QLineEdit(this);
    for (QLineEdit* e : {oldEdit, newEdit, confirmEdit})
        e->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名称："), userLabel);
    form->addRow(QStringLiteral("旧密码"), oldEdit);
    form->addRow(QStringLiteral("新密码"), newEdit);
    form->addRow(QStringLiteral("确认新密码"), confirmEdit);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &Tchg_passwForm::yesBitBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    FormActivate();
}

void Tchg_passwForm::FormActivate() { userLabel->setText(m_g.get_Operator()); }

void Tchg_passwForm::yesBitBtnClick()
{
    // The name comes from m_g, not from the label, so what is shown has no part in whose password
    // changes. No branch clears the fields: after a mistake the operator corrects only the one
    // that gets the focus.
    switch (login::changePassword(m_g, m_g.get_Operator(), oldEdit->text(), newEdit->text(), confirmEdit->text())) {
    case login::Change::Mismatch:
        plat::messageBox(QStringLiteral("新口令确定不一致"));
        newEdit->setFocus();
        return;
    case login::Change::WrongOld:
        plat::messageBox(QStringLiteral("口令不对，请检查"));
        oldEdit->setFocus();
        return;
    case login::Change::Failed:
        plat::messageBox(msg::dbError());
        return;
    case login::Change::Changed:
        plat::messageBox(QStringLiteral("口令修改成功"));
        accept();
        return;
    }
}

namespace {
// Shows what is typed into the password column as "*".
class MaskedDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class chooses the editor by the type of the cell's value, a line edit for text.
    // Setting its echo mode hides the typing too, as displayText covers only a cell that is not
    // being edited.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        auto* e = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, o, i));
        if (e)
            e->setEchoMode(QLineEdit::Password);
        return e;
    }
    // Only the painted text is replaced. A cell holding "abc" is drawn as "***", while the item
    // keeps "abc" for okBitBtnClick to read.
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        return QString(value.toString().size(), u'*');
    }
};
}  // namespace

Tchg_passw_allForm::Tchg_passw_allForm(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setWindowTitle(QStringLiteral("设置所有用户密码"));
    grid = new QTableWidget(0, 3, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("密码")});
    // A view does not own its delegate, so the grid is made its parent and frees it.
    grid->setItemDelegateForColumn(2, new MaskedDelegate(grid));
    plat::fitColumns(grid);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* refresh = new QPushButton(QStringLiteral("刷新"), this);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(refresh);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addLayout(buttons);
    resize(420, 360);
    connect(ok, &QPushButton::clicked, this, &Tchg_passw_allForm::okBitBtnClick);
    connect(refresh, &QPushButton::clicked, this, &Tchg_passw_allForm::refreshBitBtnClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    FormActivate();
}

void Tchg_passw_allForm::FormActivate() { namequery(); }

// Emptying the grid first means that a failed read leaves no old rows behind. It also drops
// passwords typed but not yet stored, so "刷新" discards them.
bool Tchg_passw_allForm::namequery()
{
    grid->setRowCount(0);
    QList<QSqlRecord> rows;
    if (!m_g.db().select(QStringLiteral("select code, name from name order by %1").arg(m_g.db().rowOrderColumn()), {}, &rows)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        for (int c = 0; c < 2; ++c) {
            auto* item = new QTableWidgetItem(rows[i].value(c).toString());
            // Code and name are read-only because okBitBtnClick takes the code from the grid to
            // say whose password a row holds.
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid->setItem(i, c, item);
        }
        // Each row gets an empty item here, and okBitBtnClick counts on it when it clears the
        // column.
        grid->setItem(i, 2, new QTableWidgetItem(QString()));
    }
    return true;
}

// Every row goes into the list, those with an empty password included. After a failure the typed
// passwords stay in the grid for another try; after success they are wiped and the form remains
// open.
void Tchg_passw_allForm::okBitBtnClick()
{
    QList<login::StaffPassword> entries;
    for (int i = 0; i < grid->rowCount(); ++i)
        entries.append({grid->item(i, 0)->text(), grid->item(i, 2) ? grid->item(i, 2)->text() : QString()});
    if (!login::setStaffPasswords(m_g, entries)) {
        plat::messageBox(msg::dbError());
        return;
    }
    for (int i = 0; i < grid->rowCount(); ++i)
        grid->item(i, 2)->setText(QString());
}

void Tchg_passw_allForm::refreshBitBtnClick() { namequery(); }
