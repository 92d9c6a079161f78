// The stock-in bill query: the list by dates and filters, a bill's lines,
// the totals, the form's handlers, the printed list.
#include "pdf_text.h"
#include "platform/forms.h"
#include "platform/workdir.h"
#include "purchasing/bill.h"
#include "purchasing/stockin_query.h"
#include "purchasing/ui/cin_cx.h"
#include "purchasing/ui/cin_cxprint.h"
#include "testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using namespace plat::print;

namespace {

// A bill line as bill::save takes it. The three amounts come from bill::lineMoney at tax rate 0,
// so they follow from quantity and price: 10 at 10 gives 100. Tests can therefore work out totals
// by plain multiplication.
QVariantMap line(const QString& goods, double num, double price)
{
    const bill::LineMoney m = bill::lineMoney(num, price, 0);
    return {{QStringLiteral("wz_code"), goods},       {QStringLiteral("wz_num"), num},    {QStringLiteral("wz_price"), price},
            {QStringLiteral("tax_rate"), 0.0},        {QStringLiteral("remark"), QString()}, {QStringLiteral("wz_money"), m.wz_money},
            {QStringLiteral("tax_money"), m.tax_money}, {QStringLiteral("all_money"), m.all_money}};
}

// The fields that vary between the fixture's bills. A bill's total is quantity × 10 + 5, which
// gives 105, 25, 35 and 45 for B1 to B4; the sums expected in the form and in the printed list
// rest on this.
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
    // The values overlap on purpose for the filters: each warehouse, department and handler picks
    // out a different set. Changing a field here changes the expected lists of several rows in
    // theListFollowsDatesAndFilters_data.
    static const QList<StoredBill> b = {
        {"B1", QDate(2026, 3, 1), "C00001", "总仓", "采购部", "张三", 10},
        {"B2", QDate(2026, 3, 1), "C00002", "二号仓", "采购部", "李四", 2},
        {"B3", QDate(2026, 3, 2), "C00001", "总仓", "工程部", "王五", 3},
        {"B4", QDate(2026, 2, 28), "C00003", "总仓", "采购部", "张三", 4},
    };
    return b;
}

// Fills the master tables first and then saves the bills that refer to them, stopping at the first
// failure. Two supplier names matter to the search tests: 华东五金 is also the beginning of 华东五金有限公司,
// and 华南_电子%公司 holds both characters that LIKE treats as wildcards.
bool fixture(TestDb& t)
{
    if (!t.exec(QStringLiteral("insert into wzdm (code, name, shape, units) values ('G1', '六角螺丝', 'M6', '个'), ('G2', '平垫圈', 'D8', '片')")) ||
        !t.exec(QStringLiteral("insert into gfdm (code, unitname) values ('C00001', '华东五金有限公司'), ('C00002', '华南_电子%公司'), "
                               "('C00003', '华东五金')")) ||
        !t.exec(QStringLiteral("insert into department (department) values ('采购部'), ('工程部')")) ||
        !t.exec(QStringLiteral("insert into ck (storename) values ('总仓'), ('二号仓')")) ||
        !t.exec(QStringLiteral("insert into name (name, department) values ('张三', '采购部'), ('李四', '采购部'), ('王五', '工程部')")) ||
        !t.exec(QStringLiteral("insert into userunit (userunit) values ('本公司')")))
        return false;
    // The bills go through bill::save, not plain inserts, so the query runs on rows written the
    // way the program writes them.
    for (const StoredBill& s : bills()) {
        bill::Bill b;
        b.number = QString::fromUtf8(s.number);
        b.department = QString::fromUtf8(s.department);
        b.date = s.date;
        b.store = QString::fromUtf8(s.store);
        b.header = {{QStringLiteral("name1"), QString::fromUtf8(s.handler)}, {QStringLiteral("gfdm"), QString::fromUtf8(s.supplier)}};
        b.lines = {line(QStringLiteral("G1"), s.quantity, 10), line(QStringLiteral("G2"), 1, 5)};
        if (!bill::save(t.g(), bill::stockIn(), b).ok)
            return false;
    }
    return true;
}

// Keeps the order of the rows, so comparing the result checks sorting as well as content. A field
// name that the record lacks gives empty strings, not an error.
QStringList column(const QList<QSqlRecord>& rows, const QString& name)
{
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << r.value(name).toString();
    return out;
}

// A cell without an item counts as an empty string, so the result has one entry per row and an
// empty grid gives an empty list.
QStringList gridColumn(const QTableWidget* grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
    return out;
}

// The dialog problems as one text, for the failure message of a check.
QString problems(TestDb& t) { return t.dialogs().problems().join(u'\n'); }

}  // namespace

// The first two tests call stockin_query directly on a work table; the next three drive Tin_cxForm
// through its handlers, as a user's clicks would; the last looks only at the registry. Each opens
// its own TestDb, and those that need bills call fixture, whose numbers the expected values are
// worked out from.
class TestStockInQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One row per rule of the search. "-" leaves a filter unticked, while an empty string means
    // ticked with nothing entered, which must not narrow the list. The handler has no tick of its
    // own and goes with the department.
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
        // B4 comes last although it is the oldest bill, so the list is not ordered by date.
        QTest::newRow("both days included") << feb28 << mar2 << off << off << off << QString() << QStringList{"B1", "B2", "B3", "B4"};
        QTest::newRow("ticked but empty boxes") << feb28 << mar2 << QString() << QString() << QString() << QString()
                                                << QStringList{"B1", "B2", "B3", "B4"};
        // A name that matches a supplier in full selects that supplier alone. As a mere part, 华东五金
        // would also match 华东五金有限公司 and bring in B1 and B3.
        QTest::newRow("supplier by its full name") << feb28 << mar2 << QStringLiteral("华东五金") << off << off << QString()
                                                   << QStringList{"B4"};
        // No supplier has exactly this name, so it is searched as a part and finds C00001, the
        // supplier of B1 and B3.
        QTest::newRow("supplier by a part of its name") << feb28 << mar2 << QStringLiteral("五金有限") << off << off << QString()
                                                        << QStringList{"B1", "B3"};
        // Taken as a wildcard, % would match every supplier and list all four bills. Taken
        // literally, it occurs only in the name of C00002, which leaves B2.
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
        // Reversed dates give an empty list; they are neither swapped nor reported as an error.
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
        WorkTable list(t.g(), QStringLiteral("in_cx"));
        QVERIFY(list.ok());
        stockin_query::Criteria c;
        c.from = from;
        c.to = to;
        // An unticked filter still gets a value, one that would change the result if it were
        // applied. In "one day", for example, the supplier would drop B2, the warehouse B1, and
        // the department both. This shows that the tick decides, not the text in the box.
        c.bySupplier = supplier != u"-";
        c.supplier = c.bySupplier ? supplier : QStringLiteral("华东五金有限公司");
        c.byStore = store != u"-";
        c.store = c.byStore ? store : QStringLiteral("二号仓");
        c.byDepartment = department != u"-";
        c.department = c.byDepartment ? department : QStringLiteral("工程部");
        c.handler = c.byDepartment ? handler : QStringLiteral("王五");
        // Starts at -1 so that a query which never sets the count fails even where no bill is
        // expected.
        int count = -1;
        QVERIFY(stockin_query::query_in_cx1(t.g(), list.name(), c, &count));
        QCOMPARE(count, int(expected.size()));
        QList<QSqlRecord> rows;
        QVERIFY(stockin_query::listRows(t.g(), list.name(), &rows));
        // The count alone could be right with the wrong bills, so the numbers themselves are
        // compared, in order.
        QCOMPARE(column(rows, QStringLiteral("code")), expected);
    }

    void aListRowIsTheStoredHeader()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        // The list shows the header's total, not a sum of the lines.
        QVERIFY(t.exec(QStringLiteral("update in_name set all_money=999 where code='B1'")));
        WorkTable list(t.g(), QStringLiteral("in_cx"));
        stockin_query::Criteria c;
        // The same day at both ends selects that one day, here B1 and B2.
        c.from = c.to = QDate(2026, 3, 1);
        int count = 0;
        QVERIFY(stockin_query::query_in_cx1(t.g(), list.name(), c, &count));
        QList<QSqlRecord> rows;
        QVERIFY(stockin_query::listRows(t.g(), list.name(), &rows));
        QCOMPARE(rows.size(), 2);
        const QSqlRecord& r = rows.first();
        QCOMPARE(r.value(QStringLiteral("code")).toString(), QStringLiteral("B1"));
        QCOMPARE(plat::toDate(r.value(QStringLiteral("date1"))), QDate(2026, 3, 1));
        QCOMPARE(r.value(QStringLiteral("store")).toString(), QStringLiteral("总仓"));
        QCOMPARE(r.value(QStringLiteral("gfmc")).toString(), QStringLiteral("华东五金有限公司"));
        // The lines of B1 still add up to 105, so 999 can only come from the header.
        QCOMPARE(r.value(QStringLiteral("money1")).toDouble(), 999.0);
        QCOMPARE(r.value(QStringLiteral("department")).toString(), QStringLiteral("采购部"));
        QCOMPARE(r.value(QStringLiteral("name1")).toString(), QStringLiteral("张三"));
        // A second query replaces the list.
        c.from = c.to = QDate(2026, 3, 2);
        // The same work table is used again. Were its old rows kept, B1 and B2 would still stand
        // beside B3.
        QVERIFY(stockin_query::query_in_cx1(t.g(), list.name(), c, &count));
        QVERIFY(stockin_query::listRows(t.g(), list.name(), &rows));
        QCOMPARE(column(rows, QStringLiteral("code")), QStringList{QStringLiteral("B3")});
    }

    // Runs one form through a whole session, so each step builds on the state left by the one
    // before: dates, list, chosen row, then filters. Moving a step changes what the later checks
    // see.
    void theFormListsShowsAndSums()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        Tin_cxForm f(t.g());
        QCOMPARE(f.windowTitle(), QStringLiteral("进仓单据查询"));
        f.FormActivate();
        // The list and the lines need separate work tables, or showing the lines of a bill would
        // overwrite the list it was chosen from.
        QVERIFY(f.listTable() != f.lineTable());
        QCOMPARE(f.DateTimePicker1->date(), QDate::currentDate());

        // Nothing today.
        t.dialogs().expect(QStringLiteral("没有符合条件的数据"));
        f.findBitBtnClick();
        QCOMPARE(f.DBGrid1->rowCount(), 0);
        // With no rows the total reads 0, not blank.
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("0"));

        f.DateTimePicker1->setDate(QDate(2026, 3, 1));
        f.DateTimePicker2->setDate(QDate(2026, 3, 2));
        f.findBitBtnClick();
        // Column 0 holds the bill number, 1 the date and 3 the supplier's name. B4 is missing
        // because it lies before the first date.
        QCOMPARE(gridColumn(f.DBGrid1, 0), (QStringList{"B1", "B2", "B3"}));
        QCOMPARE(gridColumn(f.DBGrid1, 3), (QStringList{"华东五金有限公司", "华南_电子%公司", "华东五金有限公司"}));
        QCOMPARE(gridColumn(f.DBGrid1, 1).first(), QStringLiteral("2026-03-01"));
        // 105 + 25 + 35
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("165"));
        // No row has been clicked since the search, so the subtotal of the lines is still 0.
        QCOMPARE(f.all_money1Edit->text(), QStringLiteral("0"));

        // A row's lines, named from the goods master, and their subtotals;
        // another row replaces them.
        f.DBGrid1CellClick(0);
        QCOMPARE(gridColumn(f.DBGrid2, 0), (QStringList{"G1", "G2"}));
        QCOMPARE(gridColumn(f.DBGrid2, 1), (QStringList{"六角螺丝", "平垫圈"}));
        // Column 5 is the quantity: 10 of G1 and 1 of G2, which makes the 11 in all_numEdit below.
        // The amount is 10 × 10 + 5 = 105.
        QCOMPARE(gridColumn(f.DBGrid2, 5), (QStringList{"10", "1"}));
        QCOMPARE(f.all_money1Edit->text(), QStringLiteral("105"));
        QCOMPARE(f.all_numEdit->text(), QStringLiteral("11"));
        // Row 2 is B3, counted from 0: 3 × 10 + 5 = 35, and 3 + 1 = 4 pieces.
        f.DBGrid1CellClick(2);
        QCOMPARE(gridColumn(f.DBGrid2, 5), (QStringList{"3", "1"}));
        QCOMPARE(f.all_money1Edit->text(), QStringLiteral("35"));
        QCOMPARE(f.all_numEdit->text(), QStringLiteral("4"));
        // Choosing another bill changes the subtotals only; the total of the list stays.
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("165"));

        // The filters, chosen from their lists.
        f.storeBoxEnter();
        QCOMPARE(f.storeBox->count(), 2);
        f.name1BoxEnter();  // no department: nothing
        QCOMPARE(f.name1Box->count(), 0);
        f.departmentBoxEnter();
        f.departmentBox->setCurrentText(QStringLiteral("采购部"));
        f.name1BoxEnter();
        // The people offered follow the text of the department box. It is not ticked yet, so the
        // tick has no part in filling the list; 王五 of 工程部 is left out.
        QCOMPARE(f.name1Box->count(), 2);
        f.name1Box->setCurrentText(QStringLiteral("李四"));
        // This tick puts both the department and the handler to work. The department alone would
        // list B1 and B2 in these dates; 李四 leaves B2.
        f.departmentCheckBox->setChecked(true);
        f.findBitBtnClick();
        QCOMPARE(gridColumn(f.DBGrid1, 0), QStringList{QStringLiteral("B2")});
        QCOMPARE(f.All_MoneyEdit->text(), QStringLiteral("25"));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // One message in the whole session, the one for the empty search. The later searches and
        // clicks must stay silent.
        QCOMPARE(t.dialogs().shown().size(), 1);
    }

    // The picker hands its choice back as a supplier code in a file, ended by a carriage return
    // and line feed, which must not spoil the lookup. An empty file means that nothing was chosen.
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
        // Text entered beforehand shows whether the box is left alone: without a known supplier it
        // must stay as it was, not be cleared.
        f.gfmcEdit->setText(QStringLiteral("已输入"));
        int shown = 0;
        // Stands in for the supplier picker under its form name and writes the code file that the
        // real one would leave. It returns 1 once all the bytes are written, also for an empty
        // file, so "nothing chosen" reaches the form through the file and not through the result.
        // The QFile is closed on return, before the form reads it.
        plat::FormStandIn picker(QStringLiteral("TgfdmselForm"), [&](const QVariantMap&) {
            ++shown;
            QFile code(plat::workFile(QStringLiteral("code.txt")));
            return code.open(QIODevice::WriteOnly) && code.write(handedBack) == handedBack.size() ? 1 : 0;
        });
        f.selegfdmBitBtnClick();
        QCOMPARE(shown, 1);
        QCOMPARE(f.gfmcEdit->text(), box);
        // An unknown code is passed over in silence, with no message to the user.
        QVERIFY2(t.dialogs().shown().isEmpty(), qPrintable(problems(t)));
    }

    void theListPrinted()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(fixture(t));
        RecordingPrintOutput out;
        // Sends the form's printing to out instead of a printer or preview, so it has to be in
        // place before the print button is clicked. It is declared after out and is therefore
        // destroyed first, while out still exists.
        PrintOutputScope scope(&out);
        Tin_cxForm f(t.g());
        f.FormActivate();

        // An empty list does not print.
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        // No search has run yet, so the list is empty. The click must give the message and create
        // no job.
        f.printBitBtnClick();
        QVERIFY(out.jobs().isEmpty());

        f.DateTimePicker1->setDate(QDate(2026, 2, 28));
        f.DateTimePicker2->setDate(QDate(2026, 3, 2));
        f.storeBoxEnter();
        f.storeBox->setCurrentText(QStringLiteral("总仓"));  // not ticked: printed, not applied
        // The search has to run before printing, since the printed rows are those of the list. B2
        // from 二号仓 is expected on paper, which shows that the unticked warehouse did not filter.
        f.findBitBtnClick();
        f.printBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(out.jobs().size(), 1);
        QCOMPARE(out.last().doc.name, QStringLiteral("进仓单查询列表"));

        // The recorded document goes through a real PDF, so the text is checked as laid out on the
        // page. This needs poppler's tools; if they are missing, the reason is in pdf.failure.
        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("list.pdf")));
        QVERIFY2(pdf.failure.isEmpty(), qPrintable(pdf.failure));
        QCOMPARE(pdf.pages, 1);
        QVERIFY(pdftext::sameSize(pdf.pageMm, QSizeF(210, 297)));
        // 105 + 25 + 35 + 45
        const QStringList present = {"本公司进仓单据查询列表", "查询日期：从2026-02-28", "到2026-03-02", "储存仓库:总仓",
                                     "单据号进货单位进货金额日期仓库经手人", "B1华东五金有限公司1052026-03-01总仓张三",
                                     "B2华南_电子%公司252026-03-01二号仓李四", "B4华东五金452026-02-28总仓张三",
                                     "进货金额合计:￥210元", "进货金额合计(大写):贰佰壹拾元整",
                                     "打印日期：" + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), "页码1"};
        // The expected texts are squeezed too, because the PDF text has no blanks left. A row then
        // reads as one string: 1052026-03-01 is the amount 105 followed by the date.
        for (const QString& s : present)
            QVERIFY2(pdf.text.contains(pdftext::squeezed(s)), qPrintable(QStringLiteral("missing %1 in:\n%2").arg(s, pdf.text)));
    }

    void theRegistryOpensTheForm()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // One call registers both the query form and the three bill printouts, so all four names
        // are checked after it. They are looked up as strings, so renaming one breaks whoever
        // opens the form by name.
        registerStockInPrintForms(t.g());
        QVERIFY(plat::forms().has(QStringLiteral("Tin_cxForm")));
        for (const char* name : {"TinprintForm", "Tinprint1Form", "Tinprint3Form"})
            QVERIFY(plat::forms().has(QString::fromLatin1(name)));
    }
};

// Supplies main() with an application object that allows widgets, which Tin_cxForm and its grids
// need.
QTEST_MAIN(TestStockInQuery)
#include "tst_stockin_query.moc"
