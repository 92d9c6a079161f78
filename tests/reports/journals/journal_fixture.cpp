/*
 * Fills a test database for the journal tests and turns a journal's result into plain texts to
 * compare. It adds a few partners and a barcode to the period statistics' data, and bills go
 * through the shared report world's save. The data has to be seeded before bills are saved, since
 * these name their partners by code.
 */
#include "journal_fixture.h"

#include "../stats/stats_fixture.h"
#include <QDir>

namespace journaltest {

bool seedWorld(TestDb& t)
{
    return statstest::seedWorld(t) &&
           t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K002', '东方商行二部'), ('K003', '东方商行')")) &&
           t.exec(QStringLiteral("insert into gfdm (code, unitname) values ('C00002', '华北五金')")) &&
           t.exec(QStringLiteral("update wzdm set txm_code = '690%12' where code = 'G3'"));
}

bool save(TestDb& t, const Bill& bill, const QList<Line>& lines)
{
    // The kind decides which column takes the partner's code: "show_ls" and "toxf" fill xfdm, "in"
    // and "togf" fill gfdm.
    const bool sales = bill.kind.startsWith(u"show") || bill.kind == u"toxf";
    QVariantMap header = bill.header;
    // These inserts replace any entry of the same name in the bill's extra header.
    header.insert(QStringLiteral("name1"), bill.handler);
    header.insert(sales ? QStringLiteral("xfdm") : QStringLiteral("gfdm"), bill.party);
    return reportworld::saveBill(t, bill.kind, bill.number, bill.date, bill.store, bill.department, lines, header);
}

listing::Criteria criteria(const QDate& from, const QDate& to, const QString& sort, const QStringList& boxes)
{
    listing::Criteria c;
    c.from = from;
    c.to = to;
    c.set(QStringLiteral("sort"), sort);
    for (QString b : boxes) {
        const bool ticked = !b.startsWith(u'-');
        if (!ticked)
            b.remove(0, 1);
        // The split is at the first "=", so a value may hold another one. "-store=总仓" gives the
        // name store and the value 总仓, not ticked.
        const qsizetype at = b.indexOf(u'=');
        c.set(b.left(at), b.mid(at + 1), ticked);
    }
    return c;
}

QString csvText(const listing::List& list, const QString& dir)
{
    return reportworld::csvText(list, QDir(dir).filePath(QStringLiteral("journal.csv")));
}

QStringList column(const listing::List& list, const QString& name)
{
    QStringList out;
    const plat::Rows& rows = list.result().rows;
    const int at = rows.column(name);
    const listing::Column* shown = nullptr;
    for (const listing::Column& c : list.spec().columns)
        if (c.column == name)
            shown = &c;
    for (const plat::Rows::Row r : rows)
        out << (shown ? listing::cellText(r.value(at), *shown) : r.value(at).toString());
    return out;
}

}  // namespace journaltest
