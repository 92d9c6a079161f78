/*
 * Holds the program's one list of bill kinds and derives the movement table of the stock sums from
 * it. Registering a kind works on a copy of the list: the stock rules of all its kinds are turned
 * into movements, rows with the same rule are merged, and the result goes to
 * stock_moves::setMoves. The copy replaces the list only when that succeeds, so a refused kind
 * leaves no trace in the list. The receipt tests search the same list.
 */
#include "bills/registry.h"

#include "platform/sqldb.h"

#include <algorithm>
#include <tuple>

namespace bill {

namespace {

QList<KindEntry>& entries()
{
    // Built on the first call, so a kind registered during static initialisation of another source
    // finds the list ready.
    static QList<KindEntry> list;
    return list;
}

// The same movement but for the sub-kinds it takes.
bool sameRule(const stock_moves::Move& a, const stock_moves::Move& b)
{
    // The sub-kinds are left out on purpose: movementTable merges the rows that differ only by
    // them.
    return a.lineTable == b.lineTable && a.storeColumn == b.storeColumn && a.lines == b.lines && a.sign == b.sign &&
           a.column == b.column && a.caption == b.caption && a.side == b.side;
}

bool sameRow(const stock_moves::Move& a, const stock_moves::Move& b) { return sameRule(a, b) && a.subKinds == b.subKinds; }

}  // namespace

QStringList subKinds(const Kind& kind)
{
    if (kind.subKind.switchable()) {
        QStringList values;
        for (const SubKind::Choice& c : kind.subKind.choices)
            values << c.value;
        return values;
    }
    if (kind.subKind.isSet())
        return {kind.subKind.value};
    // One empty value rather than an empty list, so that writesOwnReceipt finds a match for a bill
    // stored without sub-kind.
    return {QString()};
}

bool writesOwnReceipt(const QString& headerTable, const QString& subKind)
{
    // The table name matches in any letter case, the sub-kind only exactly.
    for (const KindEntry& e : entries())
        if (e.kind && e.kind->ownReceipt && e.kind->headerTable.compare(headerTable, Qt::CaseInsensitive) == 0 &&
            subKinds(*e.kind).contains(subKind))
            return true;
    return false;
}

bool isOwnReceipt(bool billWritesOwnReceipt, const QString& receiptNumber, const QString& billNumber)
{
    // Without the test for an empty number, a receipt and a bill that both lack a number would
    // match.
    return billWritesOwnReceipt && !billNumber.isEmpty() && plat::foldCase(receiptNumber) == plat::foldCase(billNumber);
}

QList<stock_moves::Move> movements(const Kind& kind)
{
    using L = stock_moves::Move::Lines;
    QList<stock_moves::Move> list;
    for (const StockRule::Move& m : kind.stock.moves) {
        stock_moves::Move row;
        row.lineTable = kind.lineTable;
        row.storeColumn = m.storeColumn;
        // The narrowest rule wins: the movement's own sub-kind, then the kind's, then the lines
        // without sub-kind. When none applies, row.lines keeps the default of Move.
        if (!m.subKind.isEmpty()) {
            row.lines = L::SubKinds;
            row.subKinds = {m.subKind};
        } else if (kind.subKind.isSet()) {
            row.lines = L::SubKinds;
            row.subKinds = {kind.subKind.value};
        } else if (kind.subKind.unmarked) {
            row.lines = L::NoSubKind;
        }
        row.sign = m.sign;
        row.column = m.detail.column;
        row.caption = m.detail.caption;
        row.side = m.detail.side;
        list << row;
    }
    return list;
}

QList<stock_moves::Move> movementTable(const QList<KindEntry>& list)
{
    QList<stock_moves::Move> rows;
    for (const KindEntry& e : list) {
        // An entry without a descriptor stays in the list but moves no stock.
        if (!e.kind)
            continue;
        for (const stock_moves::Move& m : movements(*e.kind)) {
            // Kinds sharing a table and a rule (the stock-in bill and the
            // industrial one) are one row; sales kinds of one table and sign
            // are one row over their sub-kinds.
            auto it = std::find_if(rows.begin(), rows.end(), [&](const stock_moves::Move& r) { return sameRule(r, m); });
            if (it == rows.end()) {
                rows << m;
                continue;
            }
            // A row for 销售 followed by one for 零售 under the same rule ends as a single row holding
            // both. Rows without sub-kinds have nothing to add here, so a repeated one simply
            // disappears.
            for (const QString& v : m.subKinds)
                if (!it->subKinds.contains(v))
                    it->subKinds << v;
        }
    }
    // The same sub-kinds whatever the order of the list; the rows' order is
    // the stock sums' own (stock_moves::setMoves).
    for (stock_moves::Move& m : rows)
        m.subKinds.sort();
    return rows;
}

QString describe(const stock_moves::Move& m)
{
    using L = stock_moves::Move::Lines;
    const QString lines = m.lines == L::All         ? QStringLiteral("*")
                          : m.lines == L::NoSubKind ? QStringLiteral("(none)")
                                                    : m.subKinds.join(u'/');
    return QStringLiteral("%1.%2 %3 %4 %5(%6, %7)")
        .arg(m.lineTable, m.storeColumn, lines, m.sign > 0 ? QStringLiteral("+1") : QStringLiteral("-1"), m.column, m.caption,
             m.side > 0 ? QStringLiteral("+") : QStringLiteral("-"));
}

QStringList differences(const QList<stock_moves::Move>& expected, const QList<stock_moves::Move>& actual)
{
    QStringList out;
    // Sub-kinds are compared as lists, order included, so both tables need them sorted as
    // movementTable leaves them.
    for (const stock_moves::Move& e : expected)
        if (std::none_of(actual.cbegin(), actual.cend(), [&](const stock_moves::Move& a) { return sameRow(a, e); }))
            out << QStringLiteral("missing: ") + describe(e);
    for (const stock_moves::Move& a : actual)
        if (std::none_of(expected.cbegin(), expected.cend(), [&](const stock_moves::Move& e) { return sameRow(a, e); }))
            out << QStringLiteral("unexpected: ") + describe(a);
    // The two searches above don't see repeated rows: with A, A expected and one A found, neither
    // reports anything, and only the sizes 2 and 1 differ.
    if (out.isEmpty() && expected.size() != actual.size())
        out << QStringLiteral("%1 rows expected, %2 found").arg(expected.size()).arg(actual.size());
    return out;
}

bool registerKind(const KindEntry& entry, QString* error)
{
    // A copy, so that the return on failure below needs no undoing.
    QList<KindEntry> list = entries();
    auto it = std::find_if(list.begin(), list.end(), [&](const KindEntry& e) { return e.name == entry.name; });
    if (it != list.end())
        *it = entry;
    else
        list << entry;
    // Sorting after each registration makes the order of kinds() independent of the order in which
    // subsystems start.
    std::stable_sort(list.begin(), list.end(), [](const KindEntry& a, const KindEntry& b) {
        return std::tie(a.subsystem, a.name) < std::tie(b.subsystem, b.name);
    });
    QString why;
    if (!stock_moves::setMoves(movementTable(list), &why)) {
        if (error)
            *error = why;
        qWarning("bill kind %s not registered: %s", qPrintable(entry.name), qPrintable(why));
        return false;
    }
    // This replaces the list's elements, so pointers and iterators into the old ones end here.
    entries() = std::move(list);
    return true;
}

const QList<KindEntry>& kinds() { return entries(); }

// The pointer is good until the next successful registerKind; look the kind up again rather than
// keep it. The name must match exactly.
const KindEntry* findKind(const QString& name)
{
    for (const KindEntry& e : entries())
        if (e.name == name)
            return &e;
    return nullptr;
}

}  // namespace bill
