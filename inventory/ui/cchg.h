#pragma once
// "转仓单": the transfer's window, the bill form window on TransferBill with the
// box 由进仓单号导入.

#include "bills/ui/billform.h"
#include "inventory/chg_bill.h"

class QLineEdit;

class Tchgform : public TbillForm {
    Q_OBJECT
public:
    explicit Tchgform(TgrobalsForm& g, QWidget* parent = nullptr);
    inventory::TransferBill& transfer();

    QLineEdit* In_codeEdit = nullptr;  // 由进仓单号导入
    // A stock-in number confirmed (Enter, or leaving the changed box).
    void In_codeEditChange();

protected:
    void refreshExtra() override;

private:
    QString m_imported;  // the number last taken, so that leaving the box again takes nothing
};

// Registers "Tchgform", its line editor "Tchg_inForm" and its printout
// "TchgprintForm".
void registerTransferForms(TgrobalsForm& g);
