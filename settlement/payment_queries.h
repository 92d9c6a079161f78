#pragma once
// The queries of the stored payment and receipt rows: "进仓付款单据查询"
// (in_fk, the supplier payments) and "销售收款单据查询" (show_sk, the
// customer receipts, the rows that cash sales and the retail counter write
// among them).  One list row is one stored row: one bill paid or received on
// one slip number, in slip-number order, the party named by the row's exact
// code.  Both are one list of the list frame (listing/), described by the
// side: its window, its printed list (A4 landscape) and its CSV file,
// registered as Tin_fk_cxForm / Tin_fk_cxprintForm and Tshow_sk_cxForm /
// Tshow_sk_cxprintForm (settlement/ui/payment_query_forms.h).

#include "listing/spec.h"
#include "settlement/sides.h"

#include <QStringList>

namespace payment_queries {

// What sets the two queries apart.
struct Side {
    QString caption;      // its title
    // The slip's side: the stored rows (its table, date, amount and bill
    // columns), the party (its code column, master table and picker) and
    // the window's registry name (queryForm).
    const settlement::Side* slip = nullptr;
    // The list column of the party's name, the check box's caption.
    QString nameColumn;
    QString partnerLabel;
    // The department and handler boxes take typed text besides their items.
    bool typedBoxes = true;
    QList<listing::Column> columns;  // the grid, in order
    QStringList totalCaptions;       // of the stored bill total, of the amount
    QString amountTotalBox;          // the object name of the amount's total box
    // The printed list.
    QString printForm;
    QString printName;
    QString printTitle;     // after the own company's name
    QString partnerCaption; // "付款单位："
    QList<listing::PrintColumn> printColumns;
    double headingHeight = 13;
    // The CSV file.
    QStringList csvHeader;
};

const Side& paymentSide();
const Side& receiptSide();

// The list of a side: filters 供货单位 / 销售单位 (a partner's name typed or
// picked; exact name, else a part of it), 部门 with 经手人 (the department
// only gives the handlers; the handler narrows where 部门 is ticked); both
// end days included; totals of the bills' amounts, each bill once however
// many rows pay it, and of the amounts paid ("0" for an empty list).  The list reads the side when it runs: the side must
// outlive it.
listing::Spec makeSpec(const Side& side);

// The two lists, made once.
const listing::Spec& payments();
const listing::Spec& receipts();

}  // namespace payment_queries
