#pragma once
// The bills, returns and slip rows of the balance tests, written into a
// side's own tables as the saves store them, one event a line:
//   party P NAME                     a master row (code P, unitname NAME)
//   bill P CODE DAY AMOUNT           a bill of P
//   return P CODE DAY LINK AMOUNT    a return of P naming LINK ("-": none)
//   slip P CODE BILL DAY AMOUNT [RECORDED]
//                                    a slip row of P against BILL, the bill's
//                                    amount recorded with it (0 unless given)
//   cash P CODE DAY AMOUNT           a cash sale with its receipt row
//   retail P CODE DAY AMOUNT         a retail bill, its receipt row above 0
//   weight P CODE DAY AMOUNT         a weight bill: its total kept apart
// DAY is a day of December 2026.

#include "settlement/sides.h"
#include "testdb.h"

#include <QDate>
#include <QStringList>

namespace balance_world {

inline QDate day(int d) { return QDate(2026, 12, d); }

inline bool isReceipt(const settlement::Side& s) { return s.slipTable == settlement::receiptSide().slipTable; }

inline bool apply(TestDb& t, const settlement::Side& s, const QString& event)
{
    const QStringList w = event.split(u' ');
    const QString what = w.value(0);
    const QString slipSql = QStringLiteral("insert into %1 (code, %2, %3, %4, %5, all_money) values (?,?,?,?,?,?)")
                                .arg(s.slipTable, s.dateColumn, s.billColumn, s.amountColumn, s.partnerColumn);
    const auto sale = [&](const char* type1, bool receipt) {
        const double amount = w.value(4).toDouble();
        return t.exec(QStringLiteral("insert into show_name (code, date1, xfdm, wz_money, type1) values (?,?,?,?,?)"),
                      {w[2], day(w[3].toInt()), w[1], amount, QString::fromUtf8(type1)}) &&
               (!receipt || t.exec(slipSql, {w[2], day(w[3].toInt()), w[2], amount, w[1], amount}));
    };
    if (what == u"party")
        return t.exec(QStringLiteral("insert into %1 (code, unitname) values (?,?)").arg(s.partnerTable), {w[1], w.mid(2).join(u' ')});
    if (what == u"bill")
        return isReceipt(s) ? sale("销售", false)
                            : t.exec(QStringLiteral("insert into in_name (code, date1, gfdm, all_money) values (?,?,?,?)"),
                                     {w[2], day(w[3].toInt()), w[1], w[4].toDouble()});
    if (what == u"return")
        return t.exec(QStringLiteral("insert into %1 (code, date1, %2, %3, all_money) values (?,?,?,?,?)")
                          .arg(s.returnTable, s.partnerColumn, s.returnLink),
                      {w[2], day(w[3].toInt()), w[1], w[4] == u"-" ? QString() : w[4], w[5].toDouble()});
    if (what == u"slip")
        return t.exec(slipSql, {w[2], day(w[4].toInt()), w[3], w[5].toDouble(), w[1], w.value(6, QStringLiteral("0")).toDouble()});
    if (what == u"cash")
        return sale("现款", true);
    if (what == u"retail")
        return sale("零售", w.value(4).toDouble() > 0);
    if (what == u"weight")
        return t.exec(QStringLiteral("insert into show_name (code, date1, xfdm, all_money) values (?,?,?,?)"),
                      {w[2], day(w[3].toInt()), w[1], w[4].toDouble()});
    return false;
}

inline const settlement::Side& side(const QString& name)
{
    return name == u"receipt" ? settlement::receiptSide() : settlement::paymentSide();
}

}  // namespace balance_world
