#include "stats_fixture.h"

#include "inventory/out_bill.h"
#include "inventory/turn_bill.h"
#include "platform/csv.h"
#include "purchasing/stockin_bill.h"
#include "sales/show_bill.h"
#include "sales/show_ls_bill.h"
#include "sales/show_tie_bill.h"
#include "sales/show_xk_bill.h"
#include "sales/toxf_bill.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace statstest {

bool seedWorld(TestDb& t)
{
    ptest::MasterData m;
    m.goods = {{QStringLiteral("G1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个"), {}, {}, {}, {}},
               {QStringLiteral("G2"), QStringLiteral("螺母,大号"), QStringLiteral("M8"), QStringLiteral("个"), {}, {}, {}, {}},
               {QStringLiteral("G3"), QStringLiteral("垫圈"), QStringLiteral("D8"), QStringLiteral("片"), {}, {}, {}, {}}};
    m.departments = {{kSalesDept, QStringLiteral("xs")}, {kOtherDept, QStringLiteral("gc")}};
    m.staff = {{QStringLiteral("张三"), kSalesDept}, {QStringLiteral("王五"), kOtherDept}};
    m.stores = {kMain, kBranch};
    m.suppliers = {{QStringLiteral("C00001"), QStringLiteral("华南五金"), {}, {}, {}, {}}};
    m.ownUnit = QStringLiteral("本公司");
    m.company = true;
    return ptest::seed(t, m) && t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K001', '东方商行')"));
}

namespace {

const bill::Kind* kindOf(const QString& name)
{
    if (name == u"in")
        return &purchasing::stockIn();
    if (name == u"in_gy")
        return &purchasing::industrialStockIn();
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

}  // namespace

bool save(TestDb& t, const QString& kindName, const QDate& date, const QList<Line>& lines, const QString& store,
          const QString& department)
{
    const bill::Kind* kind = kindOf(kindName);
    if (!kind) {
        qWarning() << "no kind" << kindName;
        return false;
    }
    static int next = 0;
    QList<QVariantMap> stored;
    for (const Line& l : lines) {
        QVariantMap m{{QStringLiteral("wz_code"), l.goods},  {QStringLiteral("wz_num"), l.num},  {QStringLiteral("wz_price"), l.price},
                      {QStringLiteral("rate"), 100.0},      {QStringLiteral("tax_rate"), l.tax}, {QStringLiteral("remark"), QString()}};
        if (kindName == u"show_tie") {
            m.insert(QStringLiteral("jz_num"), l.num);
            m.insert(QStringLiteral("kz_num"), 0.0);
        }
        kind->money.apply(m);
        stored << m;
    }
    QVariantMap header{{QStringLiteral("name1"), department == kOtherDept ? QStringLiteral("王五") : QStringLiteral("张三")}};
    if (kindName.startsWith(u"show") || kindName == u"toxf")
        header.insert(QStringLiteral("xfdm"), QStringLiteral("K001"));
    bill::Bill b = ptest::enteredBill(QStringLiteral("TJ%1").arg(++next, 5, 10, QChar(u'0')), date, store, stored, header);
    b.department = department;
    b.subKind = kind->subKind.isSet() ? kind->subKind.value : QString();
    return ptest::storeBill(t.g(), *kind, b);
}

listing::Criteria criteria(period_stats::Period period, const QDate& day, const QString& store, const QString& department,
                           bool returns)
{
    listing::Criteria c;
    c.from = c.to = day;
    if (period != period_stats::Period::Day)
        c.set(QStringLiteral("year"), QString::number(day.year()));
    if (period == period_stats::Period::Month)
        c.set(QStringLiteral("month"), QString::number(day.month()));
    c.set(QStringLiteral("store"), store);
    c.set(QStringLiteral("department"), department);
    c.set(QStringLiteral("toxf"), returns ? period_stats::kWithReturns : period_stats::kWithoutReturns);
    return c;
}

listing::Criteria boxes(const QString& year, const QString& month, const QString& store)
{
    listing::Criteria c;
    c.set(QStringLiteral("year"), year);
    c.set(QStringLiteral("month"), month);
    c.set(QStringLiteral("store"), store);
    c.set(QStringLiteral("department"), period_stats::kAllDepartments);
    c.set(QStringLiteral("toxf"), period_stats::kWithReturns);
    return c;
}

QString csvText(const listing::List& list, const QString& dir)
{
    const QString path = QDir(dir).filePath(QStringLiteral("stats.csv"));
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

}  // namespace statstest
