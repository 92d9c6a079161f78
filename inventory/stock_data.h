#pragma once
// What the stock verification and the stock reports read alike: the opening
// quantities' guard, the warehouses, the goods master's names and alarm
// points.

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

// The warehouses of CK in table order, each once (letters folded as the
// database folds them: plat::foldingOf).
bool warehouses(plat::Db& db, QStringList* names, QString* error);

struct Goods {
    QString name, shape, units;
    double lower = 0;  // alarm_point; empty: 0
    double upper = 0;  // alarm_point_hight; empty: 0
};
// The goods master by code, letters folded as the database folds them (the
// first row of a code).
class GoodsMap {
public:
    explicit GoodsMap(plat::Folding folding = plat::Folding::EveryLetter) : m_folding(folding) {}
    plat::Folding folding() const { return m_folding; }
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
    plat::Folding m_folding;
    TextIndex m_codes;
    QList<Goods> m_goods;
};
bool goods(plat::Db& db, GoodsMap* map, QString* error);
const Goods* findGoods(const GoodsMap& map, const QString& code);

}  // namespace stock_data
