/*
 * Prepares a report test's database and reads back what a list exports. seed stores the master
 * data; saveBill then finds the bill kind with kindOf, has billLines build the column maps and
 * passes the finished bill to ptest::storeBill. csvText stands apart from these: it exports a list
 * to a file and returns the file's text for comparison.
 */
#include "report_world.h"

#include "inventory/out_bill.h"
#include "inventory/turn_bill.h"
#include "platform/csv.h"
#include "purchasing/stockin_bill.h"
#include "purchasing/togf_bill.h"
#include "sales/show_bill.h"
#include "sales/show_ls_bill.h"
#include "sales/show_tie_bill.h"
#include "sales/show_xk_bill.h"
#include "sales/toxf_bill.h"

#include <QFile>
#include <QStringDecoder>

namespace reportworld {

QList<ptest::Goods> standardGoods()
{
    return {{QStringLiteral("G1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个"), {}, {}, {}, {}},
            {QStringLiteral("G2"), QStringLiteral("螺母,大号"), QStringLiteral("M8"), QStringLiteral("个"), {}, {}, {}, {}},
            {QStringLiteral("G3"), QStringLiteral("垫圈"), QStringLiteral("D8"), QStringLiteral("片"), {}, {}, {}, {}}};
}

bool seed(TestDb& t, const World& w)
{
    ptest::MasterData m;
    m.goods = w.goods;
    m.departments = w.departments;
    m.staff = w.staff;
    m.stores = w.stores;
    m.suppliers = w.suppliers;
    m.ownUnit = QStringLiteral("本公司");
    m.company = true;
    if (!ptest::seed(t, m))
        return false;
    // The first refused customer ends the seeding, and nothing here takes back the rows stored
    // before it.
    for (const auto& [code, name] : w.customers)
        if (!t.exec(QStringLiteral("insert into xfdm (code, unitname) values (?, ?)"), {code, name})) {
            qWarning() << "fixture customer refused:" << code << name;
            return false;
        }
    return true;
}

// Matches the whole name, case included, so "show" does not catch "show_xk". The pointer is to the
// kind's own object; callers must not delete it, and must test for null before using it.
const bill::Kind* kindOf(const QString& name)
{
    if (name == u"in")
        return &purchasing::stockIn();
    if (name == u"in_gy")
        return &purchasing::industrialStockIn();
    if (name == u"togf")
        return &purchasing::purchaseReturn();
    if (name == u"out")
        return &inventory::requisition();
    if (name == u"turn")
        return &inventory::materialReturn();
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

QList<QVariantMap> billLines(const bill::Kind& kind, const QString& kindName, const QList<Line>& lines)
{
    QList<QVariantMap> stored;
    for (const Line& l : lines) {
        QVariantMap m{{QStringLiteral("wz_code"), l.goods},  {QStringLiteral("wz_num"), l.num},  {QStringLiteral("wz_price"), l.price},
                      {QStringLiteral("rate"), 100.0},      {QStringLiteral("tax_rate"), l.tax}, {QStringLiteral("remark"), l.remark}};
        // These columns go in before the money is worked out, so the kind's rule gets the complete
        // line: a quantity of 3 gives jz_num 3 and kz_num 0.
        if (kindName == u"show_tie") {
            m.insert(QStringLiteral("jz_num"), l.num);
            m.insert(QStringLiteral("kz_num"), 0.0);
        }
        // Changes m in place, so it must run before the append, which stores a copy.
        kind.money.apply(m);
        stored << m;
    }
    return stored;
}

bool saveBill(TestDb& t, const QString& kindName, const QString& number, const QDate& date, const QString& store,
              const QString& department, const QList<Line>& lines, const QVariantMap& header)
{
    const bill::Kind* kind = kindOf(kindName);
    if (!kind) {
        qWarning() << "no kind" << kindName;
        return false;
    }
    bill::Bill b = ptest::enteredBill(number, date, store, billLines(*kind, kindName, lines), header);
    b.department = department;
    b.subKind = kind->subKind.isSet() ? kind->subKind.value : QString();
    return ptest::storeBill(t.g(), *kind, b);
}

QString csvText(const listing::List& list, const QString& path)
{
    // An earlier file at this path must not pass for the result of this export.
    QFile::remove(path);
    // Failures come back as marker text, so a comparison with the expected CSV fails and shows
    // which step went wrong.
    if (!plat::exportCsv(path, list.spec().csv.header, list.csvRows()).done())
        return QStringLiteral("<not written>");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<not read>");
    // GB18030 extends GBK, so it decodes GBK text as well.
    QString text = QStringDecoder("GB18030").decode(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Drops one final newline only: "a\r\nb\r\n" becomes "a\nb", while a blank last line would
    // still show.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

}  // namespace reportworld
