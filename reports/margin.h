#pragma once
// The gross margin reports: what the firm earned on what it sold in a date
// range, the sales amount set against the cost at the goods' cost price.
//
//   Tmargin_xf2Form  毛利分析表: all customers' sales (returns netted), in
//                    one of five groupings, each its own list: goods
//                    (margin_xf), sales bill (margin_xf1), salesperson
//                    (margin_xf2), customer (margin_xf3), goods category
//                    (margin_xf4), printed as Tmargin_xf20printForm …
//                    Tmargin_xf24printForm.
//   Tmargin_xf1Form  客户销售明细汇总表: one customer's sales per goods
//                    (margin_xf), printed as Tmargin_xf1printForm.
//
// A goods' cost price is its weighted average purchase price: the money
// (with tax) of all its stock-in lines over their quantity, whatever their
// date, warehouse or bill; 0 without lines or for a quantity of 0.  A run
// is a fixed few statements whatever the range: per goods, the lines
// grouped per goods, the goods' stock-in sums and master rows; per bill,
// salesperson or customer, the cost price of every goods first, then the
// lines grouped per key with each line's cost applied in the statement;
// the names.  The rows go straight to the list: nothing reads them from the
// database afterwards (the grid, the totals, the printout and the CSV file
// take the list's rows), so no working table is written.

#include "listing/spec.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace plat {
class Db;
}

namespace margin {

enum class Mode { Goods, Bill, Salesperson, Customer, Category };

inline const QString kAverageCost = QStringLiteral("按加权平均值计算成本");
inline const QString kGoodsCost = QStringLiteral("按商品资料计算成本");

// The mode box's captions, in the box's order (that of Mode).
const QStringList& modeCaptions();
// The mode of a caption; false for any other text.
bool modeOf(const QString& caption, Mode* mode);

// The analysis in a mode.  Its criteria: the two dates, "query" (the mode
// box's caption), "find" (the goods filter, goods and category modes) and
// "cost" (kAverageCost or kGoodsCost).
const listing::Spec& spec(Mode mode);
// The customer summary.  Its criteria: the two dates, "xfmc" (the
// customer's name as shown) and "xfdm" (the code the picker handed back).
const listing::Spec& customerSpec();

// The analysis' checks in their order (the dates, then the mode box):
// empty when it may run, else the message that refuses it.
QString check(const listing::Criteria& criteria);

// The stock-in sums of a goods: Σ wz_num and Σ all_money of its in_all lines.
struct PurchaseSums {
    double num = 0;
    double money = 0;
};
// The stock-in sums of the goods `codes` (any spellings), by folded code;
// a goods without a stock-in line has none.  One statement.
bool purchaseSums(plat::Db& db, const QStringList& codes, QHash<QString, PurchaseSums>* sums);
// The same for the goods `codes`, or for every goods with stock-in lines
// when `codes` is null; `spelling`, where given, takes one spelling of each
// folded code as the lines spell it.
bool purchaseSums(plat::Db& db, const QStringList* codes, QHash<QString, PurchaseSums>* sums, QHash<QString, QString>* spelling);
// The cost price of the sums: money over quantity, 0 for none or a
// quantity of 0; to 2 decimals (the money to 4 first) where `rounded`.
double costPrice(const PurchaseSums* sums, bool rounded);
// The rate text of a sales amount and its cost: "0%" without sales, else
// the margin in percent of the sales to `decimals`, in general format, "%".
QString rateText(double sales, double cost, int decimals);

}  // namespace margin
