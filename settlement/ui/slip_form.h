#pragma once
// The window of the settlement slips, Tin_fkForm (进货付款) and
// Tshow_skForm (销售收款): the bill form's window over a SlipBill, with the
// party's name typed or picked, the list's amounts typed into the grid,
// and the button that shows the lines of the bill under the cursor
// ("查看进仓单", "查看销售单") in place of the list until the next step.

#include "bills/ui/billform.h"
#include "settlement/sides.h"

class QStandardItemModel;

namespace settlement {

class SlipBill;

class TslipForm : public TbillForm {
    Q_OBJECT
public:
    TslipForm(TgrobalsForm& g, const Side& side, QWidget* parent = nullptr);

    SlipBill& slip();

    QPushButton* inBitBtn;    // "查看进仓单" / "查看销售单"
    QTableView* linesGrid;    // the lines of one bill

    // The bill lines of the list row under the cursor, shown in place of
    // the list.
    void inBitBtnClick();
    // The party's name typed: Enter or leaving the box.
    void partnerEditDone();

protected:
    void refreshExtra() override;

private:
    QStandardItemModel* m_lines;
    bool m_keepLines = false;
};

// Registers both slips' windows and printouts.
void registerSlipForms(TgrobalsForm& g);

}  // namespace settlement
