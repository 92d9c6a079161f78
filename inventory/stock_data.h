#pragma once
// What the stock verification and the stock reports read alike: the opening
// quantities' guard, the warehouses, the goods master's names and alarm
// points, and rows written by multi-row inserts.

#include "core/text_index.h"
#include "platform/sqldb.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace stock_data {

// True in *holds when kc_lastnum has rows (the stock is then not computed).
bool lastNumHolds(plat::Db& db, bool* holds, QString* error);

// The warehouses of CK in table order, each once.
bool warehouses(plat::Db& db, QStringList* names, QString* error);

struct Goods {
    QString name, shape, units;
    double lower = 0;  // alarm_point; empty: 0
    double upper = 0;  // alarm_point_hight; empty: 0
};
// The goods master by code, letters folded (the first row of a code).
class GoodsMap {
public:
    // The goods of a code already folded; null when none.
    const Goods* find(const QString& folded) const
    {
        const int n = m_codes.find(folded);
        return n < 0 ? nullptr : &m_goods[n];
    }
    // Adds the goods unless its folded code is there already.
    void add(const QString& folded, const Goods& goods)
    {
        if (m_codes.add(folded) == m_goods.size())
            m_goods << goods;
    }
    qsizetype size() const { return m_goods.size(); }

private:
    TextIndex m_codes;
    QList<Goods> m_goods;
};
bool goods(plat::Db& db, GoodsMap* map, QString* error);
const Goods* findGoods(const GoodsMap& map, const QString& code);

// Inserts the rows (one value per column) into the table in their order,
// many rows per statement.  Runs inside the caller's transaction, if any.
bool insertRows(plat::Db& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
                QString* error);
// The rows in one statement, whatever their number, each column's values
// written as numbers (`numbers`) or as text; no look at the table's columns.
bool insertAtOnce(plat::Db& db, const QString& table, const QStringList& columns, const QList<bool>& numbers,
                  const QList<QVariantList>& rows, QString* error);
// The rows as a derived table of the columns `names` (the program's own
// column names; text, or numbers where `numbers`) and "n_", the rows'
// order, to select from: its values travel as bound values appended to
// `binds` (one array a column on PostgreSQL, one JSON text on SQLite), a
// null value as NULL.
QString boundRows(plat::Db& db, const QStringList& names, const QList<bool>& numbers, const QList<QVariantList>& rows,
                  QVariantList* binds);

}  // namespace stock_data
