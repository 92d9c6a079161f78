#include "inventory/ui/cchg.h"

#include "bills/ui/bill_printout.h"
#include "core/grobals.h"
#include "platform/sqldb.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <memory>

Tchgform::Tchgform(TgrobalsForm& g, QWidget* parent) : TbillForm(g, std::make_unique<inventory::TransferBill>(g), parent)
{
    QWidget* panel = CodeEdit->parentWidget();
    In_codeEdit = new QLineEdit(panel);
    In_codeEdit->setObjectName(QStringLiteral("In_codeEdit"));
    headerLayout()->addWidget(new QLabel(QStringLiteral("由进仓单号导入"), panel), 4, 0);
    headerLayout()->addWidget(In_codeEdit, 4, 1);
    // A typed number counts once it is confirmed, not at each keystroke.
    connect(In_codeEdit, &QLineEdit::editingFinished, this, [this] {
        if (In_codeEdit->text() != m_imported)
            In_codeEditChange();
    });
}

inventory::TransferBill& Tchgform::transfer() { return static_cast<inventory::TransferBill&>(bill()); }

void Tchgform::In_codeEditChange()
{
    m_imported = In_codeEdit->text();
    const plat::Db& db = bill().g().db();
    const quint64 failures = db.failureCount();
    run([this] { transfer().In_codeEditChange(m_imported); });
    // An import that failed (the connection lost, told) took nothing: the
    // same number confirmed again tries again.
    if (db.failureCount() != failures)
        m_imported.clear();
}

void Tchgform::refreshExtra()
{
    // A stored bill shown (or none found) clears the box; a bill being
    // entered keeps the number its lines came from.
    using State = billform::BillForm::State;
    const bool editable = bill().editable();
    if (bill().state() == State::Stored || bill().state() == State::NotFound) {
        m_imported.clear();
        In_codeEdit->clear();
    }
    In_codeEdit->setEnabled(editable);
}

void registerTransferForms(TgrobalsForm& g)
{
    registerBillForm(inventory::transfer(), [&g] { return std::make_unique<Tchgform>(g); });
    bill_print::registerPrintForms(g, inventory::transfer(), {inventory::transferLayout()});
}
