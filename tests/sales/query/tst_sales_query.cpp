// The sales queries 销售单据查询 (every bill of show_name) and 销售退款单据查询
// (the sales returns): the list by dates and by each filter (the customer by
// full name, by keyword, unknown; the warehouse; the department against the
// handler), the amounts (the stored total, the lines' subtotals before tax,
// four decimals), what a query that finds nothing says, the customer
// picker, the read-only line view and the printed lists.
#include "bills/bill.h"
#include "masterdata/picker.h"
#include "platform/forms.h"
#include "sales/show_bill.h"
#include "sales/toxf_bill.h"
#include "sales/ui/csales_cx.h"
#include "bill_fixture.h"
#include "waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace ptest;

namespace {

const bill::Kind& kindNamed(const QString& name) { return name == u"show" ? sales::sale() : sales::salesReturn(); }

struct Stored {
    const char* number;
    QDate date;
    const char* customer;
    const char* store;
    const char* department;
    const char* handler;
    const char* type1;  // the sales kind of a bill of show_name
    double quantity;    // of G1 at 10 with 17% tax
};

// B1 and B2 on 1 March, B3 on 2 March, B4 on 28 February.
const QList<Stored>& stored()
{
    static const QList<Stored> s = {
        {"B1", QDate(2026, 3, 1), "K001", "总仓", "销售部", "赵六", "销售", 10},
        {"B2", QDate(2026, 3, 1), "K002", "二号仓", "销售部", "钱七", "现款", 2},
        {"B3", QDate(2026, 3, 2), "K003", "总仓", "工程部", "王五", "零售", 3},
        {"B4", QDate(2026, 2, 28), "K001", "总仓", "销售部", "赵六", "销售", 4},
    };
    return s;
}

// Customers K001 东方商行有限公司, K002 西山_电子%公司 and K003 东方商行;
// the departments 销售部 (赵六, 钱七) and 工程部 (王五); the warehouses 总仓
// and 二号仓; the bills above, as sales bills of their kind and as returns.
bool fixture(TestDb& t)
{
    MasterData m = queryLists();
    m.departments = {{"销售部"}, {"工程部"}};
    m.staff = {{"赵六", "销售部"}, {"钱七", "销售部"}, {"王五", "工程部"}};
    m.stores << QStringLiteral("二号仓");
    if (!seed(t, m) ||
        !t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K001', '东方商行有限公司'), ('K002', '西山_电子%公司'), "
                               "('K003', '东方商行')")))
        return false;
    for (const Stored& s : stored()) {
        for (const bill::Kind* kind : {&sales::sale(), &sales::salesReturn()}) {
            QVariantMap l{{QStringLiteral("wz_code"), QStringLiteral("G1")}, {QStringLiteral("wz_num"), s.quantity},
                          {QStringLiteral("wz_price"), 10.0},                {QStringLiteral("rate"), 100.0},
                          {QStringLiteral("tax_rate"), 17.0},                {QStringLiteral("remark"), QString()}};
            kind->money.apply(l);
            bill::Bill b = enteredBill(QString::fromUtf8(s.number), s.date, QString::fromUtf8(s.store), {l},
                                       {{QStringLiteral("name1"), QString::fromUtf8(s.handler)},
                                        {QStringLiteral("xfdm"), QString::fromUtf8(s.customer)}});
            b.department = QString::fromUtf8(s.department);
            if (kind == &sales::sale())
                b.subKind = QString::fromUtf8(s.type1);
            if (!storeBill(t.g(), *kind, b))
                return false;
        }
    }
    return true;
}

// The filters' boxes: "-" leaves a filter unticked.
listing::Criteria salesCriteria(const QDate& from, const QDate& to, const QString& customer, const QString& store,
                                const QString& department, const QString& handler)
{
    listing::Criteria c;
    c.from = from;
    c.to = to;
    c.set(QStringLiteral("xfdm"), customer == u"-" ? QStringLiteral("东方商行") : customer, customer != u"-");
    c.set(QStringLiteral("store"), store == u"-" ? QStringLiteral("二号仓") : store, store != u"-");
    const bool dept = department != u"-" || handler != u"-";
    c.set(QStringLiteral("department"), department == u"-" ? QString() : department, dept);
    c.set(QStringLiteral("name1"), handler == u"-" ? QString() : handler, dept);
    return c;
}

}  // namespace

class TestSalesQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        for (const char* form : {"Tshow_cxForm", "Ttoxf_cxForm", "TxfdmselForm"})
            plat::forms().remove(QString::fromLatin1(form));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QStringList>("numbers");
        const QDate d1(2026, 3, 1), d2(2026, 3, 2), feb(2026, 2, 28);
        for (const char* k : {"show", "toxf"}) {
            const bool show = QByteArray(k) == "show";
            auto row = [&](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(k), QString::fromUtf8(what)))) << k;
            };
            row("both days of the range") << d1 << d2 << "-" << "-" << "-" << "-" << QStringList{"B1", "B2", "B3"};
            row("one day") << feb << feb << "-" << "-" << "-" << "-" << QStringList{"B4"};
            row("from after to") << d2 << d1 << "-" << "-" << "-" << "-" << QStringList{};
            row("customer: the exact full name first") << feb << d2 << "东方商行" << "-" << "-" << "-" << QStringList{"B3"};
            row("customer: a keyword") << feb << d2 << "西山" << "-" << "-" << "-" << QStringList{"B2"};
            row("customer: a keyword of several") << feb << d2 << "商行有" << "-" << "-" << "-" << QStringList{"B1", "B4"};
            row("customer: _ and % as typed") << feb << d2 << "_电子%" << "-" << "-" << "-" << QStringList{"B2"};
            row("customer: no such customer") << feb << d2 << "无此客户" << "-" << "-" << "-" << QStringList{};
            row("warehouse") << feb << d2 << "-" << "二号仓" << "-" << "-" << QStringList{"B2"};
            row("customer and warehouse") << feb << d2 << "商行有" << "总仓" << "-" << "-" << QStringList{"B1", "B4"};
            row("department") << feb << d2 << "-" << "-" << "工程部" << "-"
                              << (show ? QStringList{"B3"} : QStringList{"B1", "B2", "B3", "B4"});
            // A handler chosen replaces the department.
            row("department and handler") << feb << d2 << "-" << "-" << "销售部" << "王五" << QStringList{"B3"};
            row("handler with customer and warehouse") << feb << d2 << "商行有" << "总仓" << "销售部" << "赵六" << QStringList{"B1", "B4"};
        }
    }
    void filters()
    {
        QFETCH(QString, kind);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, customer);
        QFETCH(QString, store);
        QFETCH(QString, department);
        QFETCH(QString, handler);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        int count = -1;
        QTEST(listed(t.g(), kindNamed(kind), salesCriteria(from, to, customer, store, department, handler), &count), "numbers");
    }

    // The sales query: every kind of show_name with its stored total (tax
    // included); 合计金额 to four decimals; the shown lines' 金额 before tax
    // and quantity; the line view read-only.
    void salesAmounts()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        QVERIFY(t.exec(QStringLiteral("update show_name set wz_money=23.40015 where code='B2'")));
        QueryWindow w(t.g(), sales::sale());
        listing::ListForm& f = w.form;
        QCOMPARE(f.windowTitle().section(u'-', 0, 0), QStringLiteral("销售单据查询"));
        showDays(f, QDate(2026, 3, 1), QDate(2026, 3, 2));
        QCOMPARE(gridColumn(f.DBGrid1, 0), (QStringList{"B1", "B2", "B3"}));
        QCOMPARE(gridColumn(f.DBGrid1, 3), (QStringList{"东方商行有限公司", "西山_电子%公司", "东方商行"}));
        QCOMPARE(gridColumn(f.DBGrid1, 4), (QStringList{"117", "23.40015", "35.1"}));
        QCOMPARE(f.totalBox(QStringLiteral("money1"))->text(), QStringLiteral("175.5002"));
        w.lines->DBGrid1CellClick(0);
        QCOMPARE(w.lines->all_money1Edit->text(), QStringLiteral("100"));
        QCOMPARE(w.lines->all_numEdit->text(), QStringLiteral("10"));
        QCOMPARE(gridRow(w.lines->DBGrid2, 0).mid(0, 2), (QStringList{"G1", "六角螺丝"}));
        QCOMPARE(w.lines->DBGrid2->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(f.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
        const QString shots = qEnvironmentVariable("JXC_FORM_PNG_DIR");
        if (!shots.isEmpty()) {
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f, testwait::limitMs()));
            QVERIFY(f.grab().save(shots + QStringLiteral("/show_cx.png")));
        }
    }

    // Nothing found: the sales query shows an empty list and 合计金额 0, the
    // returns' query says so.
    void nothingFound_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("sales") << "show" << QStringList{};
        QTest::newRow("returns") << "toxf" << QStringList{"没有符合条件的数据"};
    }
    void nothingFound()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, said);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        QueryWindow w(t.g(), kindNamed(kind));
        listing::ListForm& f = w.form;
        t.dialogs().reset();
        showDays(f, QDate(2026, 3, 2), QDate(2026, 3, 1));
        QCOMPARE(t.dialogs().shownTexts(), said);
        QCOMPARE(f.DBGrid1->rowCount(), 0);
        if (QLineEdit* all = f.totalBox(QStringLiteral("money1")))
            QCOMPARE(all->text(), QStringLiteral("0"));
    }

    // The customer picker: what it hands back goes into the box; a
    // cancelled picker changes nothing, whatever code.txt held before.
    void customerPicker_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("handedBack");
        QTest::addColumn<QString>("box");
        for (const char* k : {"show", "toxf"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1: chosen").arg(QString::fromLatin1(k)))) << k << QStringList{"K003"} << "东方商行";
            QTest::newRow(qPrintable(QStringLiteral("%1: cancelled").arg(QString::fromLatin1(k)))) << k << QStringList{} << "";
        }
    }
    void customerPicker()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, handedBack);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        // What an earlier picker left.
        picker::writeHandBack({QStringLiteral("K002")});
        QueryWindow w(t.g(), kindNamed(kind));
        listing::ListForm& f = w.form;
        plat::FormStandIn stand(QStringLiteral("TxfdmselForm"), handedBack.isEmpty() ? plat::FormOpener([](const QVariantMap&) { return 0; })
                                                                                       : handsBack(handedBack));
        QTest::mouseClick(f.pickButton(QStringLiteral("xfdm")), Qt::LeftButton);
        QTEST(f.editBox(QStringLiteral("xfdm"))->text(), "box");
    }

    // The printed lists: title, heading, columns and, for the sales query,
    // the sum in figures and in capitals.
    void printedLists_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("present");
        QTest::newRow("sales") << "show" << "销售单查询列表"
                               << QStringList{"本公司销售单据查询列表", "查询日期：从2026-03-01到2026-03-02", "客户：东方商行",
                                              "储存仓库:二号仓", "单据号客户名称日期销售金额仓库业务员",
                                              "B1东方商行有限公司2026-03-01117总仓赵六", "销售金额合计:￥175.5元",
                                              "销售金额合计(大写):壹佰柒拾伍元伍角", "页码1"};
        QTest::newRow("returns") << "toxf" << "销售退货退款单查询列表"
                                 << QStringList{"本公司销售退货退款单据查询列表", "查询日期：从2026-03-01到2026-03-02",
                                                "客户：东方商行", "储存仓库:二号仓", "日期单据号仓库进货单位经手人",
                                                "2026-03-01B1总仓东方商行有限公司赵六", "页码1"};
    }
    void printedLists()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QStringList, present);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        QueryWindow w(t.g(), kindNamed(kind));
        listing::ListForm& f = w.form;
        // Unticked boxes still print their texts.
        f.editBox(QStringLiteral("xfdm"))->setText(QStringLiteral("东方商行"));
        f.filterListEnter(QStringLiteral("store"));
        QComboBox* stores = f.listBox(QStringLiteral("store"));
        stores->setCurrentIndex(stores->findText(QStringLiteral("二号仓")));
        showDays(f, QDate(2026, 3, 1), QDate(2026, 3, 2));
        plat::print::RecordingPrintOutput out;
        plat::print::PrintOutputScope scope(&out);
        pdftext::Pdf pdf;
        PTEST_VERIFY(printList(t, f, out, name, &pdf));
        PTEST_VERIFY(pdftext::missing(pdf.text, present));
    }

    // Both forms are in the registry under their names.
    void registered()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        registerSalesQueryForms(t.g());
        QVERIFY(plat::forms().has(QStringLiteral("Tshow_cxForm")));
        QVERIFY(plat::forms().has(QStringLiteral("Ttoxf_cxForm")));
    }
};

QTEST_MAIN(TestSalesQuery)
#include "tst_sales_query.moc"
