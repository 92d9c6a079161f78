#pragma once
// What the reports' fixtures share: their master data seeded in one place
// (the goods G1 to G3 unless a world brings its own, the own unit and
// company, the parties and places each world names), bills of every kind
// the reports read stored by their kinds' save, and the CSV file of a
// list's result read back as text.

#include "bill_fixture.h"
#include "listing/list.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <utility>

namespace reportworld {

// G1 螺丝 (M6, 个), G2 "螺母,大号" (a comma in its name; M8, 个), G3 垫圈
// (D8, 片), without prices.
QList<ptest::Goods> standardGoods();

// A report's world besides its bills.
struct World {
    QList<ptest::Goods> goods = standardGoods();  // empty: the fixture stores its own
    QList<ptest::Department> departments;
    QList<ptest::Person> staff;
    QStringList stores;
    QList<ptest::Supplier> suppliers;
    QList<std::pair<QString, QString>> customers;  // code and name
};

// The world's rows with the own unit 本公司 and the own company's details;
// false, with a warning, when a row is refused.
bool seed(TestDb& t, const World& w);

// A bill line: goods, quantity, price, tax rate (percent), remark.
struct Line {
    QString goods;
    double num = 0;
    double price = 0;
    double tax = 0;
    QString remark;
};

// The kind of a bill by its table's name ("in", "in_gy", "togf", "out",
// "turn", "show", "show_xk", "show_ls", "show_tie", "toxf"); null for
// another name.
const bill::Kind* kindOf(const QString& name);

// The lines as the kind's save receives them, their money worked out at
// full rate; a weight bill's lines weigh what they count, nothing off.
QList<QVariantMap> billLines(const bill::Kind& kind, const QString& kindName, const QList<Line>& lines);

// Stores a bill of the kind named (see kindOf) numbered `number` on `date`
// into `store` for `department`; `header` adds header columns.  False, with
// a warning, when the kind is unknown or the bill was not stored.
bool saveBill(TestDb& t, const QString& kindName, const QString& number, const QDate& date, const QString& store,
              const QString& department, const QList<Line>& lines, const QVariantMap& header);

// The CSV file the list writes of its result at `path`, as text (decoded
// from GBK), lines joined by "\n", the header line first.
QString csvText(const listing::List& list, const QString& path);

}  // namespace reportworld
