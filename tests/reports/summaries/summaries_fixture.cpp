#include "summaries_fixture.h"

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

namespace sumtest {

bool seedWorld(TestDb& t)
{
    ptest::MasterData m;
    m.goods = {{QStringLiteral("G1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个"), {}, {}, {}, {}},
               {QStringLiteral("G2"), QStringLiteral("螺母,大号"), QStringLiteral("M8"), QStringLiteral("个"), {}, {}, {}, {}},
               {QStringLiteral("G3"), QStringLiteral("垫圈"), QStringLiteral("D8"), QStringLiteral("片"), {}, {}, {}, {}}};
    m.departments = {{QStringLiteral("销售部"), QStringLiteral("xs")}};
    m.staff = {{QStringLiteral("张三"), QStringLiteral("销售部")}};
    m.stores = {kStore};
    m.suppliers = {{QStringLiteral("C00001"), QStringLiteral("华南五金"), {}, {}, {}, {}},
                   {QStringLiteral("C00002"), QStringLiteral("东北,机电"), {}, {}, {}, {}}};
    m.ownUnit = QStringLiteral("本公司");
    m.company = true;
    return ptest::seed(t, m) &&
           t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K001', '东方商行'), ('K002', '西方商行')"));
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

QString save(TestDb& t, const QString& kindName, const QDate& date, const QList<Line>& lines, const QString& party)
{
    const bill::Kind* kind = kindOf(kindName);
    if (!kind) {
        qWarning() << "no kind" << kindName;
        return {};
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
    const bool selling = kindName.startsWith(u"show") || kindName == u"toxf";
    QVariantMap header{{selling ? QStringLiteral("xfdm") : QStringLiteral("gfdm"), party}};
    const QString number = QStringLiteral("HZ%1").arg(++next, 5, 10, QChar(u'0'));
    bill::Bill b = ptest::enteredBill(number, date, kStore, stored, header);
    b.department = QStringLiteral("销售部");
    b.subKind = kind->subKind.isSet() ? kind->subKind.value : QString();
    return ptest::storeBill(t.g(), *kind, b) ? number : QString();
}

listing::Criteria criteria(const QDate& from, const QDate& to, const QString& party)
{
    listing::Criteria c;
    c.from = from;
    c.to = to;
    c.set(QStringLiteral("gfmc"), party);
    c.set(QStringLiteral("xfmc"), party);
    return c;
}

QString csvText(const listing::List& list, const QString& dir)
{
    // An empty result writes no file: its header line alone stands for it.
    if (list.result().rows.isEmpty())
        return list.spec().csv.header.join(u',');
    const QString path = QDir(dir).filePath(QStringLiteral("summary.csv"));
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

}  // namespace sumtest
