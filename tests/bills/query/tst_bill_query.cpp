// The stock-in bill query: the list by dates and filters, a bill's lines,
// the totals, the form's handlers, the printed list.
#include "pdf_text.h"
#include "platform/forms.h"
#include "platform/workdir.h"
#include "bills/bill.h"
#include "bills/bill_query.h"
#include "purchasing/stockin_bill.h"
#include "purchasing/ui/cin_cx.h"
#include "purchasing/ui/cin_cxprint.h"
#include "bill_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using namespace plat::print;
using namespace ptest;

namespace {

struct StoredBill {
    const char* number;
    QDate date;
    const char* supplier;
    const char* store;
    const char* department;
    const char* handler;
    double quantity;  // of G1 at 10, plus 1 of G2 at 5
};

// B1 and B2 on 1 March, B3 on 2 March, B4 on 28 February.
const QList<StoredBill>& bills()
{
    static const QList<StoredBill> b = {
        {"B1", QDate(2026, 3, 1), "C00001", "总仓", "采购部", "张三", 10},
        {"B2", QDate(2026, 3, 1), "C00002", "二号仓", "采购部", "李四", 2},
        {"B3", QDate(2026, 3, 2), "C00001", "总仓", "工程部", "王五", 3},
        {"B4", QDate(2026, 2, 28), "C00003", "总仓", "采购部", "张三", 4},
    };
    return b;
}

// A second warehouse 二号仓, a supplier whose name holds "_" and "%", and
// the bills saved.
bool fixture(TestDb& t)
{
    MasterData m = queryLists();
    m.suppliers[1].name = QStringLiteral("华南_电子%公司");
    m.stores << QStringLiteral("二号仓");
    if (!seed(t, m))
        return false;
    for (const StoredBill& s : bills()) {
        bill::Bill b = enteredBill(QString::fromUtf8(s.number), s.date, QString::fromUtf8(s.store),
                                   {line(QStringLiteral("G1"), s.quantity, 10), line(QStringLiteral("G2"), 1, 5)},
                                   {{QStringLiteral("name1"), QString::fromUtf8(s.handler)}, {QStringLiteral("gfdm"), QString::fromUtf8(s.supplier)}});
        b.department = QString::fromUtf8(s.department);
        if (!storeBill(t.g(), purchasing::stockIn(), b))
            return false;
    }
    return true;
}

}  // namespace

class TestBillQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theListFollowsDatesAndFilters_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("supplier");  // "-": not ticked
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QStringList>("expected");
        const QDate feb28(2026, 2, 28), mar1(2026, 3, 1), mar2(2026, 3, 2);
        const QString off = QStringLiteral("-");
        QTest::newRow("one day") << mar1 << mar1 << off << off << off << QString() << QStringList{"B1", "B2"};
        QTest::newRow("both days included") << feb28 << mar2 << off << off << off << QString() << QStringList{"B1", "B2", "B3", "B4"};
        QTest::newRow("ticked but empty boxes") << feb28 << mar2 << QString() << QString() << QString() << QString()
                                                << QStringList{"B1", "B2", "B3", "B4"};
        QTest::newRow("supplier by its full name") << feb28 << mar2 << QStringLiteral("华东五金") << off << off << QString()
                                                   << QStringList{"B4"};
        QTest::newRow("supplier by a part of its name") << feb28 << mar2 << QStringLiteral("五金有限") << off << off << QString()
                                                        << QStringList{"B1", "B3"};
        QTest::newRow("percent is no wildcard") << feb28 << mar2 << QStringLiteral("%") << off << off << QString() << QStringList{"B2"};
        QTest::newRow("underscore is no wildcard") << feb28 << mar2 << QStringLiteral("_") << off << off << QString()
                                                   << QStringList{"B2"};
        QTest::newRow("no such supplier") << feb28 << mar2 << QStringLiteral("华北") << off << off << QString() << QStringList();
        QTest::newRow("warehouse") << feb28 << mar2 << off << QStringLiteral("二号仓") << off << QString() << QStringList{"B2"};
        QTest::newRow("department") << feb28 << mar2 << off << off << QStringLiteral("采购部") << QString()
                                    << QStringList{"B1", "B2", "B4"};
        QTest::newRow("department and handler") << feb28 << mar2 << off << off << QStringLiteral("采购部") << QStringLiteral("张三")
                                                << QStringList{"B1", "B4"};
        QTest::newRow("all filters") << mar1 << mar2 << QStringLiteral("华东五金有限公司") << QStringLiteral("总仓")
                                     << QStringLiteral("采购部") << QStringLiteral("张三") << QStringList{"B1"};
        QTest::newRow("a range the wrong way round") << mar2 << mar1 << off << off << off << QString() << QStringList();
    }
    void theListFollowsDatesAndFilters()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, supplier);
        QFETCH(QString, store);
        QFETCH(QString, department);
        QFETCH(QString, handler);
        QFETCH(QStringList, expected);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        int count = -1;
        QCOMPARE(listed(t.g(), purchasing::stockIn(), criteria(from, to, supplier, store, department, handler), &count), expected);
        QCOMPARE(count, int(expected.size()));
    }

    void aListRowIsTheStoredHeader()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        // The list shows the header's total, not a sum of the lines.
        QVERIFY(t.exec(QStringLiteral("update in_name set all_money=999 where code='B1'")));
        WorkTable list(t.g(), QStringLiteral("in_cx"));
        bill_query::Criteria c;
        c.from = c.to = QDate(2026, 3, 1);
        int count = 0;
        QVERIFY(bill_query::query(t.g(), purchasing::stockIn(), list.name(), c, &count));
        QList<QSqlRecord> rows;
        QVERIFY(bill_query::listRows(t.g(), list.name(), &rows));
        QCOMPARE(rows.size(), 2);
        const QSqlRecord& r = rows.first();
        QCOMPARE(r.value(QStringLiteral("code")).toString(), QStringLiteral("B1"));
        QCOMPARE(plat::toDate(r.value(QStringLiteral("date1"))), QDate(2026, 3, 1));
        QCOMPARE(r.value(QStringLiteral("store")).toString(), QStringLiteral("总仓"));
        QCOMPARE(r.value(QStringLiteral("gfmc")).toString(), QStringLiteral("华东五金有限公司"));
        QCOMPARE(r.value(QStringLiteral("money1")).toDouble(), 999.0);
        QCOMPARE(r.value(QStringLiteral("department")).toString(), QStringLiteral("采购部"));
        QCOMPARE(r.value(QStringLiteral("name1")).toString(), QStringLiteral("张三"));
        // A second query replaces the list.
        c.from = c.to = QDate(2026, 3, 2);
        QVERIFY(bill_query::query(t.g(), purchasing::stockIn(), list.name(), c, &count));
        QVERIFY(bill_query::listRows(t.g(), list.name(), &rows));
        QCOMPARE(column(rows, QStringLiteral("code")), QStringList{QStringLiteral("B3")});
    }

    void theFormListsShowsAndSums()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        Tin_cxForm f(t.g());
        QCOMPARE(f.windowTitle(), QStringLiteral("进仓单据查询"));
        f.FormActivate();
        QVERIFY(f.listTable() != f.lineTable());
        QCOMPARE(f.DateTimePicker1->date(), QDate::currentDate());

        // Nothing today.
        t.dialogs().expect(QStringLiteral("没有符合条件的数据"));
        f.findBitBtnClick();
        QCOMPARE(f.DBGrid1->rowCount(), 0);
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("0"));

        showDays(f, QDate(2026, 3, 1), QDate(2026, 3, 2));
        QCOMPARE(gridColumn(f.DBGrid1, 0), (QStringList{"B1", "B2", "B3"}));
        QCOMPARE(gridColumn(f.DBGrid1, 3), (QStringList{"华东五金有限公司", "华南_电子%公司", "华东五金有限公司"}));
        QCOMPARE(gridColumn(f.DBGrid1, 1).first(), QStringLiteral("2026-03-01"));
        // 105 + 25 + 35
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("165"));
        QCOMPARE(f.all_money1Edit->text(), QStringLiteral("0"));

        // A row's lines, named from the goods master, and their subtotals;
        // another row replaces them.
        f.DBGrid1CellClick(0);
        QCOMPARE(gridColumn(f.DBGrid2, 0), (QStringList{"G1", "G2"}));
        QCOMPARE(gridColumn(f.DBGrid2, 1), (QStringList{"六角螺丝", "平垫圈"}));
        QCOMPARE(gridColumn(f.DBGrid2, 5), (QStringList{"10", "1"}));
        QCOMPARE(f.all_money1Edit->text(), QStringLiteral("105"));
        QCOMPARE(f.all_numEdit->text(), QStringLiteral("11"));
        f.DBGrid1CellClick(2);
        QCOMPARE(gridColumn(f.DBGrid2, 5), (QStringList{"3", "1"}));
        QCOMPARE(f.all_money1Edit->text(), QStringLiteral("35"));
        QCOMPARE(f.all_numEdit->text(), QStringLiteral("4"));
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("165"));

        // The filters, chosen from their lists.
        f.storeBoxEnter();
        QCOMPARE(f.storeBox->count(), 2);
        f.name1BoxEnter();  // no department: nothing
        QCOMPARE(f.name1Box->count(), 0);
        f.departmentBoxEnter();
        f.departmentBox->setCurrentText(QStringLiteral("采购部"));
        f.name1BoxEnter();
        QCOMPARE(f.name1Box->count(), 2);
        f.name1Box->setCurrentText(QStringLiteral("李四"));
        f.departmentCheckBox->setChecked(true);
        f.findBitBtnClick();
        QCOMPARE(gridColumn(f.DBGrid1, 0), QStringList{QStringLiteral("B2")});
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("25"));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(t.dialogs().shown().size(), 1);
    }

    void theSupplierPicker_data()
    {
        QTest::addColumn<QByteArray>("handedBack");
        QTest::addColumn<QString>("box");
        QTest::newRow("a supplier") << QByteArray("C00002\r\n") << QStringLiteral("华南_电子%公司");
        QTest::newRow("nothing chosen") << QByteArray() << QStringLiteral("已输入");
        QTest::newRow("an unknown code") << QByteArray("C99999\r\n") << QStringLiteral("已输入");
    }
    void theSupplierPicker()
    {
        QFETCH(QByteArray, handedBack);
        QFETCH(QString, box);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        Tin_cxForm f(t.g());
        f.FormActivate();
        f.gfmcEdit->setText(QStringLiteral("已输入"));
        int shown = 0;
        plat::FormStandIn picker(QStringLiteral("TgfdmselForm"), [&](const QVariantMap&) {
            ++shown;
            QFile code(plat::workFile(QStringLiteral("code.txt")));
            return code.open(QIODevice::WriteOnly) && code.write(handedBack) == handedBack.size() ? 1 : 0;
        });
        f.selegfdmBitBtnClick();
        QCOMPARE(shown, 1);
        QCOMPARE(f.gfmcEdit->text(), box);
        QVERIFY2(t.dialogs().shown().isEmpty(), qPrintable(problems(t)));
    }

    void theListPrinted()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        RecordingPrintOutput out;
        PrintOutputScope scope(&out);
        Tin_cxForm f(t.g());
        f.FormActivate();

        // An empty list does not print.
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        f.printBitBtnClick();
        QVERIFY(out.jobs().isEmpty());

        f.storeBoxEnter();
        f.storeBox->setCurrentText(QStringLiteral("总仓"));  // not ticked: printed, not applied
        showDays(f, QDate(2026, 2, 28), QDate(2026, 3, 2));
        pdftext::Pdf pdf;
        PTEST_VERIFY(printList(t, f, out, QStringLiteral("进仓单查询列表"), &pdf));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // 105 + 25 + 35 + 45
        const QStringList present = {"本公司进仓单据查询列表", "查询日期：从2026-02-28", "到2026-03-02", "储存仓库:总仓",
                                     "单据号进货单位进货金额日期仓库经手人", "B1华东五金有限公司1052026-03-01总仓张三",
                                     "B2华南_电子%公司252026-03-01二号仓李四", "B4华东五金452026-02-28总仓张三",
                                     "进货金额合计:￥210元", "进货金额合计(大写):贰佰壹拾元整",
                                     "打印日期：" + today(), "页码1"};
        PTEST_VERIFY(pdftext::missing(pdf.text, present));
    }

    void theRegistryOpensTheForm()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        registerStockInPrintForms(t.g());
        QVERIFY(plat::forms().has(QStringLiteral("Tin_cxForm")));
        for (const char* name : {"TinprintForm", "Tinprint1Form", "Tinprint3Form"})
            QVERIFY(plat::forms().has(QString::fromLatin1(name)));
    }
};

QTEST_MAIN(TestBillQuery)
#include "tst_bill_query.moc"
