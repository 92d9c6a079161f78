#pragma once
// The settlement slip, one for both sides (sides.h): 进仓付款单 pays a
// supplier against its open stock-in bills, 销售收款单 receives from a
// customer against its open sales bills.  A slip is a registered bill kind
// stored as rows of one table sharing the number (bill::RowStorage): its
// lines are the party's open items (open_items.h), the operator types the
// amount settled now against each, and the save writes one row per bill
// with an amount of at least a cent.  A slip is write-once.
//
// The window is ui/slip_form.h; the printouts ui/slip_print.h.

#include "bills/billform.h"
#include "settlement/sides.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <utility>

namespace settlement {

// The kinds of the two slips.
const bill::Kind& paymentSlip();
const bill::Kind& receiptSlip();
// The kind of a side's slip.
const bill::Kind& slipKind(const Side& side);

// The columns of the bill-lines view ("查看进仓单", "查看销售单"): caption
// and column of the rows billLines reads.
QList<std::pair<QString, QString>> billLinesGrid(const Side& side);

class SlipBill : public billform::BillForm {
public:
    SlipBill(TgrobalsForm& g, const Side& side);

    const Side& side() const { return m_side; }

    // The list rebuilt: the open items of the party on the slip, as the
    // status box says (its text "不包括已付齐款" leaves out the settled ones).
    bool gfdmChange();
    // A party's name typed (Enter or leaving the box): the party of exactly
    // that name goes on the slip and the list is rebuilt (several whose
    // names differ from it only in letter case: the one the operator picks
    // among them); a name no party has gives an empty list.
    bool partnerNamed(const QString& name);
    // The status box keeps the settled items.
    bool keepsSettled() const;
    // The lines of the bill of the current list row, with goods names, in
    // the columns of billLinesGrid.  False when a statement failed (told).
    bool billLines(QList<QVariantMap>* lines);

    // The header defaults: 经手人, 支票号, 备注, the department and the
    // amount emptied; 方式 "现金", 来源 "现金—人民币", 类型 and the status box
    // their side's first items.  The number, the party and the dates stay.
    void editfirst() override;
    // The department's first free number of the day, when the number box is
    // empty.
    void departmentBoxChange() override;
    // A new slip under a free number, the list rebuilt for the party.
    void appendBitBtnClick() override;
    // A stored slip is shown; a number not stored starts a new slip under it
    // (no message).
    void findBitBtnClick() override;
    // "查找单据": the slips' query, opened as the menu opens it.
    void seek_cxBitBtnClick() override;

protected:
    // The question before the save.  Where an amount settles more than its
    // bill has open (in whole cents; a bill owing the other way, beyond it),
    // the question names those bills, amount and open amount, in place of
    // the general one, and Cancel is its default.
    bool confirmSave() override;
    // The save reads again, in its transaction, what the list showed open of
    // each bill settled now: a bill gone, or settled or returned meanwhile,
    // refuses it, naming the bills ("以下单据已有变动,请重新选择:").
    void prepareBill(bill::Bill& b) override;
    // Refused for a list that changed meanwhile: the list is built again.
    void saveRefused() override;
    QString appendNumber(const QString& shown) override;
    // The open bills of the party, owed with the number: 增加一张单 left
    // them unlisted when the number was owed.
    void owedNumberTaken() override;
    void afterSave() override;
    bool afterLoad() override;
    void loadHeader(const QVariantMap& row) override;
    QList<QVariantMap> orderedRows(const QList<QVariantMap>& rows) override;
    void partnerChosen() override;

private:
    // A number not stored in the slip table: the number given or the next
    // one after it.  Empty when a statement failed.
    QString freeNumber(QString number);

    const Side& m_side;
    bool m_rebuilding = false;
    // The last save was refused because the list had changed.
    bool m_listChanged = false;
};

}  // namespace settlement
