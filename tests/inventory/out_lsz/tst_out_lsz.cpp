// The requisition journal: the stored lines of requisitions and material
// returns of a period, the returns negated beside the stored amounts; its
// filters, its two orders, its printout and its export.
#include "bill_fixture.h"
#include "inventory/out_lsz.h"
#include "listing/list.h"
#include "listing/ui/listform.h"
#include "platform/csv.h"
#include "platform/print/output.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace ptest;

namespace {

const QDate kMonday{2026, 12, 14};

bool bill(TestDb& t, const QString& kind, const QString& number, const QDate& date, const QString& store, const QString& department,
          const QString& handler, const QList<QVariantList>& lines)
{
    if (!t.exec(QStringLiteral("insert into %1_name (code, date1, name1, store, explain, department) values (?, ?, ?, ?, ?, ?)").arg(kind),
                {number, date, handler, store, QStringLiteral("说明") + number, department}))
        return false;
    for (const QVariantList& l : lines)  // goods, quantity, price, amount, remark
        if (!t.exec(QStringLiteral("insert into %1_all (code, date1, wz_code, wz_num, wz_price, wz_money, remark, store) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?)")
                        .arg(kind),
                    {number, date, l.value(0), l.value(1), l.value(2), l.value(3), l.value(4), store}))
            return false;
    return true;
}

// Goods G1 螺丝 (barcode 690001), G2 O'Ring (a quote in its name) and G3
// 100%棉 (a percent sign); requisitions and a return over three days, two
// warehouses and two departments.
bool seedJournal(TestDb& t)
{
    MasterData m = billForms();
    m.goods = {{"G1", "螺丝", "M6", "个", 2.5, 0.0, "690001"},
               {"G2", "O'Ring", "R1", "只", 1.0, 0.0},
               {"G3", "100%棉", "C1", "米", 1.0, 0.0},
               {"G4", "1000棉", "C2", "米", 1.0, 0.0}};
    m.departments = {{"采购部", "cg"}, {"工程部", "gc"}};
    m.staff = {{"张三", "采购部"}, {"李四", "采购部"}, {"王五", "工程部"}};
    m.stores = {"总仓", "二号仓"};
    m.ownUnit = QStringLiteral("本公司");
    return seed(t, m) &&
           bill(t, "out", "cg0001", kMonday, "总仓", "采购部", "张三",
                {{"G1", 3, 12.345, 37.035, "b备注"}, {"G2", 1, 2, 2, "a备注"}}) &&
           bill(t, "out", "gc0001", kMonday, "二号仓", "工程部", "王五", {{"G3", 4, 1, 4, "c"}, {"G4", 1, 1, 1, "d"}}) &&
           bill(t, "out", "cg0002", kMonday.addDays(1), "总仓", "采购部", "李四", {{"G1", 1, 12.345, 12.345, ""}}) &&
           bill(t, "turn", "cg0003", kMonday, "总仓", "采购部", "张三", {{"G1", 2, 5.5, 11, "退回"}}) &&
           bill(t, "out", "cg0009", kMonday.addDays(3), "总仓", "采购部", "张三", {{"G1", 7, 1, 7, "later"}});
}

// The journal's world, and the journal open on it.
bool openJournal(TestDb& t, listing::List& j) { return seedJournal(t) && j.open(); }

listing::Criteria period(const QDate& from = kMonday, const QDate& to = kMonday.addDays(1))
{
    listing::Criteria c;
    c.from = from;
    c.to = to;
    c.set(QStringLiteral("sort"), QStringLiteral("商品代码"));
    return c;
}

bool run(listing::List& j, const listing::Criteria& c) { return j.run(c).state == listing::Outcome::Done; }

// The rows as "code goods quantity amount".
QStringList listed(const listing::List& j)
{
    const plat::Rows& rows = j.result().rows;
    QStringList out;
    for (qsizetype r = 0; r < rows.size(); ++r)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(rows.value(r, QStringLiteral("code")).toString(), rows.value(r, QStringLiteral("wz_code")).toString())
                   .arg(rows.value(r, QStringLiteral("wz_num")).toDouble())
                   .arg(rows.value(r, QStringLiteral("wz_money")).toDouble());
    return out;
}

QStringList gridRow(const listing::Grid* grid, int row)
{
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out << grid->text(row, c);
    return out;
}

}  // namespace

class TestOutLsz : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Requisitions as stored, the return negated, both end days included;
    // the totals are the net sums; the goods' names and barcode come from
    // the goods master.
    void theJournalOfAPeriod()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        listing::List j(t.g(), out_lsz::spec());
        QVERIFY(openJournal(t, j));
        // G1's code stored a second time in another spelling: each line
        // stays one row, named from the first stored.
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, units, txm_code) values ('g1', '螺钉', 'M8', '盒', '690009')")));
        QVERIFY(run(j, period()));
        QCOMPARE(listed(j), (QStringList{"cg0001 G1 3 37.035", "cg0003 G1 -2 -11", "cg0001 G2 1 2", "gc0001 G3 4 4", "gc0001 G4 1 1",
                                         "cg0002 G1 1 12.345"}));
        QCOMPARE(j.totalText(1), QStringLiteral("8"));
        QCOMPARE(j.totalText(0), QStringLiteral("45.38"));
        QVariantMap labels;
        QVERIFY(j.printLabels(&labels));
        QCOMPARE(labels.value(QStringLiteral("all_money1")).toString(), QStringLiteral("￥45.38元"));
        const plat::Rows& rows = j.result().rows;
        QCOMPARE(rows.value(0, QStringLiteral("wz_name")).toString(), QStringLiteral("螺丝"));
        QCOMPARE(rows.value(0, QStringLiteral("txm_code")).toString(), QStringLiteral("690001"));
        QCOMPARE(rows.value(0, QStringLiteral("department")).toString(), QStringLiteral("采购部"));
        QCOMPARE(rows.value(1, QStringLiteral("wz_price")).toDouble(), 5.5);
        // One day: that day's lines.
        QVERIFY(run(j, period(kMonday.addDays(1), kMonday.addDays(1))));
        QCOMPARE(listed(j), QStringList{"cg0002 G1 1 12.345"});
    }

    // The filters: warehouse, department with its handler, goods text by
    // 查询项目 (a quote and a percent sign taken literally, case ignored).
    void filters_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("warehouse") << "二号仓" << "" << "" << "" << "" << QStringList{"gc0001 G3 4 4", "gc0001 G4 1 1"};
        QTest::newRow("department") << "" << "采购部" << "" << "" << ""
                                    << QStringList{"cg0001 G1 3 37.035", "cg0003 G1 -2 -11", "cg0001 G2 1 2", "cg0002 G1 1 12.345"};
        QTest::newRow("department and handler") << "" << "采购部" << "李四" << "" << "" << QStringList{"cg0002 G1 1 12.345"};
        QTest::newRow("name with a quote") << "" << "" << "" << "商品名称" << "o'r" << QStringList{"cg0001 G2 1 2"};
        QTest::newRow("percent taken literally") << "" << "" << "" << "商品名称" << "0%" << QStringList{"gc0001 G3 4 4"};
        QTest::newRow("barcode") << "" << "" << "" << "条形码" << "6900"
                                 << QStringList{"cg0001 G1 3 37.035", "cg0003 G1 -2 -11", "cg0002 G1 1 12.345"};
        QTest::newRow("规格/型号") << "" << "" << "" << "规格/型号" << "c2" << QStringList{"gc0001 G4 1 1"};
        QTest::newRow("no item: the text narrows nothing") << "总仓" << "" << "" << "" << "zzz"
                                                           << QStringList{"cg0001 G1 3 37.035", "cg0003 G1 -2 -11", "cg0001 G2 1 2",
                                                                          "cg0002 G1 1 12.345"};
    }
    void filters()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        listing::List j(t.g(), out_lsz::spec());
        QVERIFY(openJournal(t, j));
        listing::Criteria c = period();
        QFETCH(QString, store);
        QFETCH(QString, department);
        QFETCH(QString, handler);
        QFETCH(QString, item);
        QFETCH(QString, text);
        // A box left empty counts for nothing, ticked or not.
        c.set(QStringLiteral("store"), store).set(QStringLiteral("department"), department).set(QStringLiteral("name1"), handler);
        c.set(QStringLiteral("sele"), item).set(QStringLiteral("name"), text);
        QVERIFY(run(j, c));
        QTEST(listed(j), "expected");
    }

    // 排序方式 orders the list: by date, then goods code or remark.  Without
    // one the journal asks for it and keeps what it shows.
    void sorts()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        listing::List j(t.g(), out_lsz::spec());
        QVERIFY(openJournal(t, j));
        listing::Criteria c = period();
        c.set(QStringLiteral("sort"), QStringLiteral("备注"));
        QVERIFY(run(j, c));
        QCOMPARE(listed(j), (QStringList{"cg0001 G2 1 2", "cg0001 G1 3 37.035", "gc0001 G3 4 4", "gc0001 G4 1 1", "cg0003 G1 -2 -11",
                                         "cg0002 G1 1 12.345"}));
        c.set(QStringLiteral("sort"), QString());
        const listing::Outcome o = j.run(c);
        QCOMPARE(o.state, listing::Outcome::Refused);
        QCOMPARE(o.message, QStringLiteral("请选择排序方式"));
        QCOMPARE(listed(j).size(), 6);
    }

    // The window: 查询 with 部门 ticked and the department chosen, the
    // grid and the totals; 打印 previews the list with its totals; 导出数据
    // writes the rows under the journal's header.  Without a sort order 查询
    // asks for one and keeps the rows shown.
    void theWindowPrintsAndExports()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedJournal(t));
        listing::ListForm f(t.g(), out_lsz::spec());
        f.show();
        auto* departmentCheckBox = f.findChild<QCheckBox*>(QStringLiteral("departmentCheckBox"));
        auto* departmentBox = f.findChild<QComboBox*>(QStringLiteral("departmentBox"));
        auto* name1Box = f.findChild<QComboBox*>(QStringLiteral("name1Box"));
        auto* sortBox = f.findChild<QComboBox*>(QStringLiteral("sortBox"));
        QVERIFY(departmentCheckBox && departmentBox && name1Box && sortBox);
        f.DateTimePicker1->setDate(kMonday);
        f.DateTimePicker2->setDate(kMonday.addDays(1));
        QTest::mouseClick(departmentCheckBox, Qt::LeftButton);
        // The departments come when the operator enters their box.
        enter(departmentBox, Qt::MouseFocusReason);
        departmentBox->setCurrentText(QStringLiteral("采购部"));
        QCOMPARE(items(name1Box), (QStringList{QString(), QStringLiteral("张三"), QStringLiteral("李四")}));
        sortBox->setCurrentIndex(0);
        QTest::mouseClick(f.findBitBtn, Qt::LeftButton);
        QCOMPARE(f.DBGrid1->rowCount(), 4);
        QCOMPARE(gridRow(f.DBGrid1, 1).mid(0, 8),
                 (QStringList{"2026-12-14", "G1", "螺丝", "M6", "个", "-2", "5.5", "-11"}));
        QCOMPARE(f.findChild<QLineEdit*>(QStringLiteral("All_MoneyEdit"))->text(), QStringLiteral("40.38"));
        QCOMPARE(f.findChild<QLineEdit*>(QStringLiteral("all_numEdit"))->text(), QStringLiteral("3"));

        plat::print::RecordingPrintOutput out;
        plat::print::setPrintOutput(&out);
        QTest::mouseClick(f.printBitBtn, Qt::LeftButton);
        plat::print::setPrintOutput(nullptr);
        QCOMPARE(out.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("lsz.pdf")));
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, QSizeF(210, 297)));
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("本公司领料流水账"), QStringLiteral("查询日期：从2026-12-14"),
                                                 QStringLiteral("到2026-12-15"), QStringLiteral("￥40.38元"),
                                                 QStringLiteral("肆拾元叁角捌分"), QStringLiteral("-11")}));

        const QString path = QDir(t.dir()).filePath(QStringLiteral("lsz.csv"));
        t.dialogs().expectSaveFile(path);
        t.dialogs().expect(QStringLiteral("数据导出完毕"));
        QTest::mouseClick(f.out_dataBitBtn, Qt::LeftButton);
        plat::CsvTable file;
        QVERIFY(plat::readCsv(path, &file));
        QCOMPARE(file.header, out_lsz::exportCaptions());
        QCOMPARE(file.rows.size(), 4);
        QCOMPARE(file.rows.at(1), (QStringList{"2026-12-14", "退回", "G1", "螺丝", "M6", "个", "-2", "5.5", "-11", "总仓", "cg0003",
                                               "采购部", "张三", "说明cg0003"}));

        sortBox->setCurrentIndex(-1);
        t.dialogs().expect(QStringLiteral("请选择排序方式"));
        QTest::mouseClick(f.findBitBtn, Qt::LeftButton);
        QCOMPARE(f.DBGrid1->rowCount(), 4);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        f.close();
    }
};

QTEST_MAIN(TestOutLsz)
#include "tst_out_lsz.moc"
