#pragma once
// The period statistics: for one day, month or year and one warehouse or
// all of them, what the lines of one kind of bill moved per goods (quantity,
// money, average price), with the totals, the printed list and the CSV
// file.  One list configured nine times, kind by period:
//
//   stock-in   (in_all, money all_money):      Ttj_in_dayForm   Ttj_in_monthForm   Ttj_in_yearForm
//   requisition (out_all, money wz_money):     Ttj_out_dayForm  Ttj_out_monthForm  Ttj_out_yearForm
//   sales (show_all less toxf_all, wz_money):  Ttj_show_dayForm Ttj_show_monthForm Ttj_show_yearForm
//
// each printed as its Ttj_<kind>_<period>printForm.  A run is one select:
// the lines of the period grouped per goods (letters folded), named from the
// goods master, the rows of the result (the columns of TJ_IN1, tj_out1 and
// TJ_SHOW1) which the grid, the totals, the printed list and the CSV file
// show.

#include "listing/spec.h"

#include <QDate>
#include <QList>
#include <QString>

namespace period_stats {

enum class Kind { StockIn, Requisition, Sales };
enum class Period { Day, Month, Year };

inline const QString kAllStores = QStringLiteral("全部仓库");
inline const QString kAllDepartments = QStringLiteral("所有部门");
inline const QString kWithReturns = QStringLiteral("包括退货退款");
inline const QString kWithoutReturns = QStringLiteral("不包括退货退款");

// The list of a kind and period.
const listing::Spec& spec(Kind kind, Period period);
// The nine, kind by kind (stock-in, requisition, sales), each day, month, year.
QList<const listing::Spec*> all();

// The period a run counts, as its boxes give it.
struct Asked {
    QDate from;  // both days counted
    QDate to;
    // The stamps of the result rows: the year, the month and the day as
    // the boxes hold them (a day form: the picked day's numbers).
    QString year1, month1, day1;
    QString csvText;    // the CSV's first column: 2024-03-05, 2024年3月, 2024年
    QString printText;  // the printed period: 2024年3月5日, 2024年3月, 2024年
};

// The checks of 统计 in their order, then the period: empty when the boxes
// make one (in *asked), else the message that refuses the run.  The day
// forms read the picked day from the criteria's first date, the others the
// boxes "year" and "month"; the warehouse box is "store".
QString ask(Period period, const listing::Criteria& criteria, Asked* asked);

}  // namespace period_stats
