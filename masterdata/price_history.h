#pragma once
// Purchase and sales price history: what one goods has cost (stock-in lines)
// or fetched (sales lines), line by line over a date range, with an
// effective unit price, narrowed by party, department and handler, and the
// highest, lowest and average of those prices.  The lines are listed in a
// working table made from the template in_price / show_price.  Routines
// only; the forms are ui/cgfdm_price and ui/cxfdm_price.

#include "core/grobals.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace price_history {

enum class Kind { Purchase, Sales };

QString templateTable(Kind kind);  // "in_price" / "show_price"
QString partyColumn(Kind kind);    // the working table's party column: "gfmc" / "xfmc"
QString rightsKey(Kind kind);      // "gfdm_price" / "xfdm_price"
QString caption(Kind kind);        // "进货单价查询" / "销售单价查询"
QString formName(Kind kind);       // "Tgfdm_priceForm" / "Txfdm_priceForm"

// The effective price of a stock-in line: price x (1 + tax rate / 100) x r /
// 100, r the line's discount rate, 100 when it is 0 or empty; 3 decimals.
double purchasePrice(const QVariant& price, const QVariant& taxRate, const QVariant& rate);
// The effective price of a sales line: rate x price / 100 (the tax rate plays
// no part); an empty rate counts as 100; 3 decimals.
double salesPrice(const QVariant& price, const QVariant& rate);

// The operator may open the form: the superuser, or "查询" or "录入" on its
// rights key.  Otherwise "对不起,你无权使用" has been shown.
bool allowed(TgrobalsForm& g, Kind kind);

struct Filter {
    QDate from;            // both days included
    QDate to;
    QString goodsCode;
    QString partyCode;     // empty: any party
    QString department;    // empty: any department
    QString handler;       // empty: any handler
};

struct Summary {
    int rows = 0;
    QString highest;   // "最高价"
    QString lowest;    // "最低价"
    QString average;   // "平均价", 3 decimals
};

class Query {
public:
    Query(TgrobalsForm& g, Kind kind);
    Kind kind() const { return m_kind; }
    // The working table was made.
    bool ok() const { return m_table.ok(); }
    QString workTable() const { return m_table.name(); }

    enum Outcome { Listed, NoGoods, NoRows, Failed };
    // "查询": empties the working table, lists the lines of the goods in the
    // range that pass the filters in date order, and summarises their
    // prices.  NoGoods: no goods code (nothing listed).
    Outcome run(const Filter& filter, Summary* summary);
    // The listed lines: date1, wz_name, wz_type, wz_unit, wz_price, the party,
    // department, name1, code; in date order.
    bool rows(QList<QSqlRecord>* rows);

private:
    TgrobalsForm& m_g;
    Kind m_kind;
    WorkTable m_table;
};

// The party whose full name is the text: exactly that name before one
// differing in letter case only (TgrobalsForm::partyNamed; several of those
// and none exact: Twins, the operator chooses).  None when the text is empty.
PartyNamed partyCode(TgrobalsForm& g, Kind kind, const QString& unitname);
// The department list and the handlers of one department.
QStringList departments(TgrobalsForm& g);
QStringList handlers(TgrobalsForm& g, const QString& department);

}  // namespace price_history
