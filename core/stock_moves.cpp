#include "core/stock_moves.h"

#include "core/money.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace stock_moves {

const std::array<Column, kColumns>& columns()
{
    static const std::array<Column, kColumns> list = {{
        {QStringLiteral("in1"), QStringLiteral("进仓"), 1},
        {QStringLiteral("loan_in"), QStringLiteral("归还"), 1},
        {QStringLiteral("turn1"), QStringLiteral("退料"), 1},
        {QStringLiteral("chg_in"), QStringLiteral("转入"), 1},
        {QStringLiteral("toxf"), QStringLiteral("销售退货"), 1},
        {QStringLiteral("check_in"), QStringLiteral("盘赢"), 1},
        {QStringLiteral("show"), QStringLiteral("销售"), -1},
        {QStringLiteral("togf"), QStringLiteral("进仓退货"), -1},
        {QStringLiteral("loan_out"), QStringLiteral("借出"), -1},
        {QStringLiteral("out1"), QStringLiteral("领料"), -1},
        {QStringLiteral("bad1"), QStringLiteral("报废"), -1},
        {QStringLiteral("chg_out"), QStringLiteral("转出"), -1},
        {QStringLiteral("check_out"), QStringLiteral("盘亏"), -1},
    }};
    return list;
}

int columnIndex(const QString& name)
{
    for (int i = 0; i < kColumns; ++i)
        if (columns()[i].name == name)
            return i;
    return -1;
}

const QList<Move>& moves()
{
    using L = Move::Lines;
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    static const QList<Move> list = {
        {s("in_all"), s("store"), L::All, {}, 1, s("in1")},
        {s("loan_all"), s("store"), L::SubKind, s("借入"), 1, s("loan_in")},
        {s("turn_all"), s("store"), L::All, {}, 1, s("turn1")},
        {s("chg_all"), s("in_store"), L::All, {}, 1, s("chg_in")},
        {s("toxf_all"), s("store"), L::All, {}, 1, s("toxf")},
        {s("check_all"), s("store"), L::SubKind, s("盘赢"), 1, s("check_in")},
        // Sales, cash sales and retail counter lines carry their sub-kind and
        // leave the warehouse; the weight bill's lines carry none and its
        // save adds them to the warehouse.
        {s("show_all"), s("store"), L::WithSubKind, {}, -1, s("show")},
        {s("show_all"), s("store"), L::NoSubKind, {}, 1, s("show")},
        {s("out_all"), s("store"), L::All, {}, -1, s("out1")},
        {s("loan_all"), s("store"), L::SubKind, s("借出"), -1, s("loan_out")},
        {s("togf_all"), s("store"), L::All, {}, -1, s("togf")},
        {s("bad_all"), s("store"), L::All, {}, -1, s("bad1")},
        {s("chg_all"), s("out_store"), L::All, {}, -1, s("chg_out")},
        {s("check_all"), s("store"), L::SubKind, s("盘亏"), -1, s("check_out")},
    };
    return list;
}

QString Totals::key(const QString& store, const QString& code)
{
    return plat::foldCase(store) + QChar(0x1f) + plat::foldCase(code);
}

namespace {

// The movements read by one statement: those of one line table and warehouse column.
struct Source {
    QString lineTable;
    QString storeColumn;
    QList<int> moves;
    bool bySubKind = false;
};

QList<Source> sources()
{
    QList<Source> list;
    const QList<Move>& all = moves();
    for (int i = 0; i < all.size(); ++i) {
        const Move& m = all[i];
        auto it = std::find_if(list.begin(), list.end(), [&](const Source& s) {
            return s.lineTable == m.lineTable && s.storeColumn == m.storeColumn;
        });
        if (it == list.end()) {
            list.append({m.lineTable, m.storeColumn, {}, false});
            it = list.end() - 1;
        }
        it->moves << i;
        it->bySubKind = it->bySubKind || m.lines != Move::Lines::All;
    }
    return list;
}

QString statement(plat::Db& db, const Source& s, Scope scope, bool oneWarehouse)
{
    const QString t = db.tableSql(s.lineTable);
    const QString store = db.columnSql(s.storeColumn);
    QStringList keys;
    if (scope == Scope::PerWarehouse)
        keys << store;
    keys << QStringLiteral("wz_code");
    if (s.bySubKind)
        keys << QStringLiteral("type1");
    QString where = QStringLiteral("wz_code is not null and wz_code <> ''");
    if (oneWarehouse)
        where += QStringLiteral(" and %1 = ?").arg(store);
    return QStringLiteral("select %1, sum(wz_num) from %2 where %3 group by %1").arg(keys.join(QStringLiteral(", ")), t, where);
}

bool takes(const Move& m, const QString& subKind)
{
    switch (m.lines) {
    case Move::Lines::All:
        return true;
    case Move::Lines::SubKind:
        return plat::foldCase(subKind) == plat::foldCase(m.subKind);
    case Move::Lines::WithSubKind:
        return !subKind.isEmpty();
    case Move::Lines::NoSubKind:
        return subKind.isEmpty();
    }
    return false;
}

void net(Row& r)
{
    // The order: what came in, then what went out.
    static const QList<int> in = {0, 1, 2, 3, 4, 5};
    static const QList<int> out = {columnIndex(QStringLiteral("show")), columnIndex(QStringLiteral("out1")),
                                   columnIndex(QStringLiteral("loan_out")), columnIndex(QStringLiteral("togf")),
                                   columnIndex(QStringLiteral("bad1")), columnIndex(QStringLiteral("chg_out")),
                                   columnIndex(QStringLiteral("check_out"))};
    double plus = 0, minus = 0;
    for (int i : in)
        plus += r.total[i];
    for (int i : out)
        minus += r.total[i];
    r.num = money::roundHalfEven(plus - minus, 3);
}

}  // namespace

QStringList groupedStatements(plat::Db& db)
{
    QStringList list;
    for (const Source& s : sources())
        list << statement(db, s, Scope::PerWarehouse, false);
    return list;
}

bool aggregate(plat::Db& db, Scope scope, const QStringList& warehouses, Totals* totals, QString* error)
{
    *totals = {};
    // Warehouses to count, folded -> their spelling.
    QHash<QString, QString> wanted;
    for (const QString& w : warehouses)
        if (!wanted.contains(plat::foldCase(w)))
            wanted.insert(plat::foldCase(w), w);
    // Each text as the database hands it -> the number of its folded form,
    // so that a row costs lookups, not foldings; stores not counted: -1.
    QHash<QString, int> storeIds, codeIds, folded;
    QStringList foldedTexts;  // by number
    const auto idOf = [&](const QString& text) {
        const QString f = plat::foldCase(text);
        auto it = folded.constFind(f);
        if (it == folded.cend()) {
            it = folded.insert(f, int(folded.size()));
            foldedTexts << f;
        }
        return it.value();
    };
    QHash<quint64, int> rowAt;
    QList<quint64> rowKeys;  // rows' (store, goods) numbers, by row
    const bool oneWarehouse = scope == Scope::PerWarehouse && warehouses.size() == 1;
    const QList<Move>& all = moves();
    // What one movement adds to a row: its column and the factor its sum
    // is taken with.
    struct Step {
        const Move* move;
        int column;
        double factor;
    };
    for (const Source& s : sources()) {
        QList<Step> steps;
        for (int mi : s.moves) {
            const int ci = columnIndex(all[mi].column);
            steps << Step{&all[mi], ci, all[mi].sign * columns()[ci].sign};
        }
        // Sub-kind as the database hands it -> the steps it takes (bit mask).
        QHash<QString, quint32> takenBy;
        QSqlQuery q(db.handle());
        q.setForwardOnly(true);
        const QString sql = statement(db, s, scope, oneWarehouse);
        bool ok = q.prepare(sql);
        if (ok && oneWarehouse)
            q.addBindValue(warehouses.first());
        if (!ok || !q.exec()) {
            *error = q.lastError().text();
            db.setError(*error);
            return false;
        }
        const int codeAt = scope == Scope::PerWarehouse ? 1 : 0;
        const int subKindAt = s.bySubKind ? codeAt + 1 : -1;
        const int sumAt = codeAt + (s.bySubKind ? 2 : 1);
        // The rows come grouped: a row mostly repeats the warehouse (and,
        // sub-kind by sub-kind, the goods) of the row before it.
        QString lastStore, lastCode;
        int lastStoreId = -1, lastRow = -1;
        while (q.next()) {
            int storeId = 0;
            if (scope == Scope::PerWarehouse) {
                const QString store = q.value(0).toString();
                if (lastStoreId == -1 || store != lastStore) {
                    auto it = storeIds.constFind(store);
                    if (it == storeIds.cend()) {
                        int id = -1;
                        if (wanted.isEmpty() || wanted.contains(plat::foldCase(store)))
                            id = idOf(store);
                        it = storeIds.insert(store, id);
                    }
                    lastStore = store;
                    lastStoreId = it.value() < 0 ? -2 : it.value();
                    lastRow = -1;
                }
                if (lastStoreId < 0)
                    continue;
                storeId = lastStoreId;
            }
            quint32 mask = 1;
            if (subKindAt >= 0) {
                const QString subKind = q.value(subKindAt).toString();
                auto t = takenBy.constFind(subKind);
                if (t == takenBy.cend()) {
                    quint32 m = 0;
                    for (int i = 0; i < steps.size(); ++i)
                        if (takes(*steps[i].move, subKind))
                            m |= 1u << i;
                    t = takenBy.insert(subKind, m);
                }
                mask = t.value();
                if (!mask)
                    continue;
            } else if (steps.size() > 1) {
                mask = (1u << steps.size()) - 1;
            }
            const QString code = q.value(codeAt).toString();
            if (lastRow < 0 || code != lastCode) {
                auto c = codeIds.constFind(code);
                if (c == codeIds.cend())
                    c = codeIds.insert(code, idOf(code));
                const quint64 key = (quint64(quint32(storeId)) << 32) | quint32(c.value());
                auto at = rowAt.constFind(key);
                if (at == rowAt.cend()) {
                    at = rowAt.insert(key, int(totals->rows.size()));
                    Row r;
                    r.code = code;
                    if (scope == Scope::PerWarehouse) {
                        const QString store = q.value(0).toString();
                        r.store = wanted.isEmpty() ? store : wanted.value(foldedTexts[storeId], store);
                    }
                    totals->rows.append(r);
                    rowKeys << key;
                }
                lastCode = code;
                lastRow = at.value();
            }
            Row& row = totals->rows[lastRow];
            const double sum = q.value(sumAt).toDouble();
            for (int i = 0; i < steps.size(); ++i) {
                if (!(mask & (1u << i)))
                    continue;
                row.total[steps[i].column] += steps[i].factor * sum;
                row.has[steps[i].column] = true;
            }
        }
        if (q.lastError().isValid()) {
            *error = q.lastError().text();
            db.setError(*error);
            return false;
        }
    }
    totals->index.reserve(totals->rows.size());
    const QString none;
    for (int i = 0; i < totals->rows.size(); ++i) {
        Row& r = totals->rows[i];
        net(r);
        const quint64 k = rowKeys[i];
        const QString& store = scope == Scope::PerWarehouse ? foldedTexts[int(k >> 32)] : none;
        totals->index.insert(store + QChar(0x1f) + foldedTexts[int(k & 0xffffffffu)], i);
    }
    return true;
}

}  // namespace stock_moves
