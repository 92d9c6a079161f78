#include "journal_fixture.h"

#include "../stats/stats_fixture.h"
#include "platform/csv.h"
#include "purchasing/stockin_bill.h"
#include "purchasing/togf_bill.h"
#include "sales/show_bill.h"
#include "sales/show_ls_bill.h"
#include "sales/show_tie_bill.h"
#include "sales/show_xk_bill.h"
#include "sales/toxf_bill.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace journaltest {

bool seedWorld(TestDb& t)
{
    return statstest::seedWorld(t) &&
           t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K002', '东方商行二部'), ('K003', '东方商行')")) &&
           t.exec(QStringLiteral("insert into gfdm (code, unitname) values ('C00002', '华北五金')")) &&
           t.exec(QStringLiteral("update wzdm set txm_code = '690%12' where code = 'G3'"));
}

namespace {

const bill::Kind* kindOf(const QString& name)
{
    if (name == u"in")
        return &purchasing::stockIn();
    if (name == u"in_gy")
        return &purchasing::industrialStockIn();
    if (name == u"togf")
        return &purchasing::purchaseReturn();
    if (name == u"show")
        return &sales::sale();
    if (name == u"show_xk")
        return &sales::cashSale();
    if (name == u"show_ls")
        return &sales::retail();
    if (name == u"show_tie")
        return &sales::weightBill();
    if (name == u"toxf")
        return &sales::salesReturn();
    return nullptr;
}

}  // namespace

bool save(TestDb& t, const Bill& bill, const QList<Line>& lines)
{
    const bill::Kind* kind = kindOf(bill.kind);
    if (!kind) {
        qWarning() << "no kind" << bill.kind;
        return false;
    }
    QList<QVariantMap> stored;
    for (const Line& l : lines) {
        QVariantMap m{{QStringLiteral("wz_code"), l.goods},  {QStringLiteral("wz_num"), l.num},  {QStringLiteral("wz_price"), l.price},
                      {QStringLiteral("rate"), 100.0},      {QStringLiteral("tax_rate"), l.tax}, {QStringLiteral("remark"), l.remark}};
        if (bill.kind == u"show_tie") {
            m.insert(QStringLiteral("jz_num"), l.num);
            m.insert(QStringLiteral("kz_num"), 0.0);
        }
        kind->money.apply(m);
        stored << m;
    }
    const bool sales = bill.kind.startsWith(u"show") || bill.kind == u"toxf";
    QVariantMap header = bill.header;
    header.insert(QStringLiteral("name1"), bill.handler);
    header.insert(sales ? QStringLiteral("xfdm") : QStringLiteral("gfdm"), bill.party);
    bill::Bill b = ptest::enteredBill(bill.number, bill.date, bill.store, stored, header);
    b.department = bill.department;
    b.subKind = kind->subKind.isSet() ? kind->subKind.value : QString();
    return ptest::storeBill(t.g(), *kind, b);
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
        const qsizetype at = b.indexOf(u'=');
        c.set(b.left(at), b.mid(at + 1), ticked);
    }
    return c;
}

QString csvText(const listing::List& list, const QString& dir)
{
    const QString path = QDir(dir).filePath(QStringLiteral("journal.csv"));
    QFile::remove(path);
    if (!plat::exportCsv(path, list.spec().csv.header, list.csvRows()).done())
        return QStringLiteral("<not written>");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<not read>");
    QString text = QStringDecoder("GB18030").decode(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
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
    for (const QVariantList& r : rows.values)
        out << (shown ? listing::cellText(r.value(at), *shown) : r.value(at).toString());
    return out;
}

}  // namespace journaltest
