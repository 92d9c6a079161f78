/*
 * Seeds a small trading world, stores bills in it and turns a list's result into CSV text. Tests
 * call seedWorld first, since save names the store and department it creates.
 */
#include "summaries_fixture.h"

#include <QDir>

namespace sumtest {

bool seedWorld(TestDb& t)
{
    reportworld::World w;
    w.departments = {{QStringLiteral("销售部"), QStringLiteral("xs")}};
    w.staff = {{QStringLiteral("张三"), QStringLiteral("销售部")}};
    w.stores = {kStore};
    w.suppliers = {{QStringLiteral("C00001"), QStringLiteral("华南五金"), {}, {}, {}, {}},
                   {QStringLiteral("C00002"), QStringLiteral("东北,机电"), {}, {}, {}, {}}};
    w.customers = {{QStringLiteral("K001"), QStringLiteral("东方商行")}, {QStringLiteral("K002"), QStringLiteral("西方商行")}};
    return reportworld::seed(t, w);
}

QString save(TestDb& t, const QString& kindName, const QDate& date, const QList<Line>& lines, const QString& party)
{
    // The counter spans the whole process and also advances when a save fails, so numbers run
    // HZ00001, HZ00002 and do not repeat even across databases.
    static int next = 0;
    // Sales kinds and "toxf" carry the party in xfdm, the remaining kinds in gfdm.
    const bool selling = kindName.startsWith(u"show") || kindName == u"toxf";
    const QVariantMap header{{selling ? QStringLiteral("xfdm") : QStringLiteral("gfdm"), party}};
    const QString number = QStringLiteral("HZ%1").arg(++next, 5, 10, QChar(u'0'));
    return reportworld::saveBill(t, kindName, number, date, kStore, QStringLiteral("销售部"), lines, header) ? number : QString();
}

listing::Criteria criteria(const QDate& from, const QDate& to, const QString& party)
{
    listing::Criteria c;
    c.from = from;
    c.to = to;
    // Both sides' boxes get the same text, so one helper serves supplier and customer lists.
    c.set(QStringLiteral("gfmc"), party);
    c.set(QStringLiteral("xfmc"), party);
    return c;
}

QString csvText(const listing::List& list, const QString& dir)
{
    // An empty result writes no file: its header line alone stands for it.
    if (list.result().rows.isEmpty())
        return list.spec().csv.header.join(u',');
    return reportworld::csvText(list, QDir(dir).filePath(QStringLiteral("summary.csv")));
}

}  // namespace sumtest
