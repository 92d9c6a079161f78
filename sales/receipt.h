#pragma once
// The receipt row of a bill paid at once (cash sale, retail counter): one row
// of show_sk recording the bill's whole total as received, so the receipt
// form counts the bill as settled.  The row's code and show_code are both the
// bill number; that pair on a bill of such a kind (Kind::ownReceipt) marks a
// bill's own receipt row (bill::isOwnReceipt), never the pair alone.

#include <QDate>
#include <QString>

class TgrobalsForm;

namespace sales {

struct Receipt {
    QString code;        // the bill number (also show_code)
    QDate skDate;        // 收款日期
    double total = 0;    // all_money and sk_money: the whole total is received
    QString skLx;        // 收款类型
    QString skSource;    // 收款来源
    QString skCheck;     // 支票号
    QString remark;
    QString name1;       // who received it
    QString inputName;   // the operator
    QString skType;      // 收款方式
    QDate showDate;      // the bill date
    QDate inputDate;     // 录入日期
    QString department;
    QString xfdm;        // the customer's code, empty without customer
};

// Inserts the receipt row on the program's connection (inside the caller's
// transaction when one is open).  False: the database's message is in
// g.lastError() or the connection's lastError().
bool writeReceipt(TgrobalsForm& g, const Receipt& r);

}  // namespace sales
