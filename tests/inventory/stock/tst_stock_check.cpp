// The stock check and rebuild: the running stock against what the stored
// lines of every stock-moving kind give, and its rebuild, also while other
// workstations save.

#include "app/kinds/all_kinds.h"
#include "bills/registry.h"
#include "core/schema.h"
#include "core/stock_moves.h"
#include "inventory/bad_bill.h"
#include "inventory/check_bill.h"
#include "inventory/chg_bill.h"
#include "inventory/loan_bill.h"
#include "inventory/out_bill.h"
#include "inventory/stock_check.h"
#include "inventory/turn_bill.h"
#include "purchasing/stockin_bill.h"
#include "purchasing/togf_bill.h"
#include "sales/show_bill.h"
#include "sales/show_ls_bill.h"
#include "sales/show_tie_bill.h"
#include "sales/show_xk_bill.h"
#include "sales/toxf_bill.h"
#include "stock_fixture.h"

#include <QSet>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

using namespace stocktest;
using stock_check::Difference;

namespace {

// A bill of a kind, as its form hands it to the save; `header` adds or
// replaces header columns.
bill::Bill kindBill(const bill::Kind& kind, const QString& number, const QString& store, const QString& subKind,
                    const QList<QVariantMap>& lines, const QVariantMap& header = {})
{
    bill::Bill b;
    b.number = number;
    b.department = QStringLiteral("采购部");
    b.date = ptest::kDay;
    b.store = store;
    b.subKind = subKind;
    for (const QString& c : kind.headerColumns)
        b.header.insert(c, QString());
    b.header.insert(QStringLiteral("input_date"), ptest::kDay);
    b.header.insert(QStringLiteral("name1"), QStringLiteral("张三"));
    b.header.insert(QStringLiteral("department"), b.department);
    b.header.insert(QStringLiteral("store"), store);
    b.header.insert(header);
    b.lines = lines;
    return b;
}

struct SavedBill {
    const bill::Kind* kind;
    QString number;
    QString store;
    QString subKind;
    QList<QVariantMap> lines;
    QVariantMap header = {};
};

// A weighed line: its quantity is the net weight less the deduction, as
// the weight bill's form computes it.
QVariantMap weighedLine(const QString& goods, double net, double deduction, double price)
{
    QVariantMap l = ptest::line(goods, 0, price);
    l.insert(QStringLiteral("jz_num"), net);
    l.insert(QStringLiteral("kz_num"), deduction);
    sales::weighed().apply(l);
    return l;
}

// One bill of every stock-moving kind (the sales order moves none), each
// through the save its form makes.
QList<SavedBill> savedBills()
{
    using ptest::line;
    const auto s = [](const char* t) { return QString::fromUtf8(t); };
    return {
        {&purchasing::stockIn(), s("CG-2612140001"), kMain, {}, {line(s("G1"), 10, 2), line(s("G2"), 5, 1)}},
        {&purchasing::industrialStockIn(), s("CG-2612140002"), kBranch, {}, {line(s("G1"), 3, 2)}},
        {&purchasing::purchaseReturn(), s("gfdmCG-2612140001"), kMain, {}, {line(s("G1"), 2, 2)}},
        {&sales::sale(), s("CG-2612140003"), kMain, s("销售"), {line(s("G2"), 1.5, 3)}},
        {&sales::cashSale(), s("xkCG-2612140001"), kMain, s("现款"), {line(s("G2"), 0.5, 3)}},
        {&sales::retail(), s("CG-ls1261214001"), kMain, s("零售"), {line(s("G2"), 0.25, 3)}, {{s("table1"), s("1")}}},
        {&sales::weightBill(), s("CG-2612140004"), kBranch, {}, {weighedLine(s("G3"), 6.5, 0.5, 2)},
         {{s("qt_money"), 0.0}, {s("qt_add_money"), 0.0}, {s("all_money"), 12.0}, {s("bg_date"), QVariant(QDate())}}},
        {&sales::salesReturn(), s("xfdmCG-2612140001"), kMain, {}, {line(s("G2"), 1, 3)}},
        {&inventory::requisition(), s("CG-2612140001"), kMain, {}, {line(s("G1"), 1, 2)}},
        {&inventory::materialReturn(), s("CG-2612140001"), kMain, {}, {line(s("G1"), 0.5, 2)}},
        {&inventory::scrap(), s("CG-2612140001"), kMain, {}, {line(s("G1"), 1, 0)}},
        {&inventory::transfer(), s("CG-2612140001"), {}, {}, {line(s("G2"), 2, 0)}, {{s("out_store"), kMain}, {s("in_store"), kBranch}}},
        {&inventory::loan(), s("CG-2612140001"), kMain, s("借出"), {line(s("G1"), 1, 0)}},
        {&inventory::loan(), s("CG-2612140002"), kMain, s("借入"), {line(s("G1"), 0.25, 0)}},
        {&inventory::stocktake(), s("CG-2612140001"), kMain, s("盘赢"), {line(s("G3"), 4, 1)}},
        {&inventory::stocktake(), s("CG-2612140002"), kMain, s("盘亏"), {line(s("G3"), 1, 1)}},
    };
}

// Lines no form stores, as another program might have left them: loan,
// stocktake and sales lines of a type1 no kind stores move nothing and count
// nowhere.
QList<StoredLine> storedLines()
{
    const auto s = [](const char* t) { return QString::fromUtf8(t); };
    return {
        {s("loan_all"), s("JX-1"), kMain, s("G1"), 7, s("其它"), 0, {}},
        {s("check_all"), s("PD-3"), kMain, s("G3"), 9, s("其它"), 0, {}},
        {s("show_all"), s("PF-1"), kBranch, s("G3"), 1, s("批发"), 0, {}},
    };
}

bool buildStock(TestDb& t)
{
    if (!seedWorld(t))
        return false;
    for (const SavedBill& b : savedBills())
        if (!ptest::storeBill(t.g(), *b.kind, kindBill(*b.kind, b.number, b.store, b.subKind, b.lines, b.header)))
            return false;
    for (const StoredLine& l : storedLines())
        if (!storeLines(t, l))
            return false;
    return true;
}

QStringList describe(const QList<Difference>& list)
{
    QStringList out;
    for (const Difference& d : list)
        out << QStringLiteral("%1 %2 %3").arg(d.kindText(), d.store, d.code);
    return out;
}

QStringList snapshot(TestDb& t)
{
    QList<QSqlRecord> rows;
    t.db().select(QStringLiteral("select code1, store, num, wz_name, wz_type, wz_unit from kc_name_all order by store, code1"), {}, &rows);
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(r.value(0).toString(), r.value(1).toString(), QString::number(r.value(2).toDouble()), r.value(3).toString(),
                        r.value(4).toString(), r.value(5).toString());
    return out;
}

// The movement table the kinds' stock rules must come to, row by row.
QList<stock_moves::Move> expectedMoves()
{
    using L = stock_moves::Move::Lines;
    const auto s = [](const char* t) { return QString::fromUtf8(t); };
    const auto row = [&](const char* table, const char* store, L lines, QStringList subKinds, double sign, const char* column,
                         const char* caption, double side) {
        subKinds.sort();
        return stock_moves::Move{s(table), s(store), lines, subKinds, sign, s(column), s(caption), side};
    };
    return {
        row("in_all", "store", L::All, {}, 1, "in1", "进仓", 1),
        row("loan_all", "store", L::SubKinds, {s("借入")}, 1, "loan_in", "归还", 1),
        row("turn_all", "store", L::All, {}, 1, "turn1", "退料", 1),
        row("chg_all", "in_store", L::All, {}, 1, "chg_in", "转入", 1),
        row("toxf_all", "store", L::All, {}, 1, "toxf", "销售退货", 1),
        row("check_all", "store", L::SubKinds, {s("盘赢")}, 1, "check_in", "盘赢", 1),
        row("show_all", "store", L::SubKinds, {s("销售"), s("现款"), s("零售")}, -1, "show", "销售", -1),
        row("show_all", "store", L::NoSubKind, {}, 1, "show", "销售", -1),
        row("togf_all", "store", L::All, {}, -1, "togf", "进仓退货", -1),
        row("loan_all", "store", L::SubKinds, {s("借出")}, -1, "loan_out", "借出", -1),
        row("out_all", "store", L::All, {}, -1, "out1", "领料", -1),
        row("bad_all", "store", L::All, {}, -1, "bad1", "报废", -1),
        row("chg_all", "out_store", L::All, {}, -1, "chg_out", "转出", -1),
        row("check_all", "store", L::SubKinds, {s("盘亏")}, -1, "check_out", "盘亏", -1),
    };
}

// A bill of a kind for the save, its header columns blank as their types
// want them; a transfer moves from the main warehouse into the branch.
bill::Bill blankBill(const bill::Kind& kind, const QString& number, const QString& subKind, const QList<QVariantMap>& lines)
{
    QVariantMap header;
    const schema::Table* table = schema::find(kind.headerTable);
    for (const QString& c : kind.headerColumns) {
        const schema::Column* column = table ? schema::findColumn(*table, c) : nullptr;
        const schema::Type type = column ? column->type : schema::Type::Text;
        header.insert(c, type == schema::Type::Number ? QVariant(0.0) : type == schema::Type::Date ? QVariant(ptest::kDay) : QVariant(QString()));
    }
    if (kind.stock.type == bill::StockRule::Type::Transfer) {
        header.insert(kind.stock.outColumn(), kMain);
        header.insert(kind.stock.inColumn(), kBranch);
    }
    return kindBill(kind, number, kMain, subKind, lines, header);
}

}  // namespace

class TestStockCheck : public QObject {
    Q_OBJECT
private slots:
    // The stock sums count the lines of every kind registered.
    void initTestCase() { registerAllKinds(); }

    // Every kind's save and the lines it stores agree: nothing differs.
    // Then each damage is listed, exactly; the rebuild repairs all of it.
    void findsExactlyWhatDiffersAndRebuilds()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('旧仓')")));
        QVERIFY(buildStock(t));
        QVERIFY(ptest::storeBill(t.g(), purchasing::stockIn(),
                                 kindBill(purchasing::stockIn(), QStringLiteral("CG-2612140009"), QStringLiteral("旧仓"), {},
                                          {ptest::line(QStringLiteral("G1"), 5, 2)})));
        stock_check::Outcome o = stock_check::check(t.g());
        QCOMPARE(o.state, stock_check::Outcome::Done);
        QVERIFY2(o.differences.isEmpty(), qPrintable(describe(o.differences).join(u'\n')));

        // Every kind's lines count with their signs; other sub-kinds not.
        QCOMPARE(stock(t, QStringLiteral("G1"), kMain), 10 - 2 - 1 + 0.5 - 1 - 1 + 0.25);
        QCOMPARE(stock(t, QStringLiteral("G1"), kBranch), 3.0);
        QCOMPARE(stock(t, QStringLiteral("G2"), kMain), 5 - 1.5 - 2 + 1 - 0.5 - 0.25);
        QCOMPARE(stock(t, QStringLiteral("G2"), kBranch), 2.0);
        QCOMPARE(stock(t, QStringLiteral("G3"), kMain), 3.0);
        QCOMPARE(stock(t, QStringLiteral("G3"), kBranch), 6.0);

        // The damages: a warehouse gone from CK, a quantity, a deleted row,
        // an extra row, a stale name.
        QVERIFY(t.exec(QStringLiteral("delete from ck where storename = '旧仓'")));
        QVERIFY(t.exec(QStringLiteral("update kc_name_all set num = num + 1 where code1 = 'G1' and store = ?"), {kMain}));
        QVERIFY(t.exec(QStringLiteral("delete from kc_name_all where code1 = 'G3' and store = ?"), {kBranch}));
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) values ('G9', '', '', '', ?, 4)"),
                       {kBranch}));
        QVERIFY(t.exec(QStringLiteral("update kc_name_all set wz_name = '旧名' where code1 = 'G2' and store = ?"), {kMain}));

        o = stock_check::check(t.g());
        QCOMPARE(o.state, stock_check::Outcome::Done);
        QCOMPARE(describe(o.differences), (QStringList{
                                              QStringLiteral("库存缺行 分仓 G3"),
                                              QStringLiteral("库存多行 分仓 G9"),
                                              QStringLiteral("数量不符 总仓 G1"),
                                              QStringLiteral("名称不符 总仓 G2"),
                                              QStringLiteral("仓库已不存在 旧仓 G1"),
                                          }));

        const stock_check::Outcome r = stock_check::rebuild(t.g());
        QVERIFY2(r.state == stock_check::Outcome::Done, qPrintable(r.error));
        o = stock_check::check(t.g());
        QVERIFY2(o.clean(), qPrintable(describe(o.differences).join(u'\n')));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all where store = '旧仓'")).toInt(), 0);
        QCOMPARE(t.scalar(QStringLiteral("select wz_name from kc_name_all where code1 = 'G2' and store = ?"), {kMain}).toString(),
                 QStringLiteral("螺母"));
    }

    // The movement table the stock sums read is the kinds' stock rules, row
    // by row, whatever the order the kinds were registered in; its detail
    // columns are the report's grid.
    void movementTableIsTheKindsRules()
    {
        const QStringList differences = bill::differences(expectedMoves(), stock_moves::moves());
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
        QList<bill::KindEntry> reversed = bill::kinds();
        std::reverse(reversed.begin(), reversed.end());
        QVERIFY(bill::differences(bill::movementTable(bill::kinds()), bill::movementTable(reversed)).isEmpty());
        QStringList columns;
        for (const stock_moves::Column& c : stock_moves::columns())
            columns << c.name;
        QCOMPARE(columns, QStringLiteral("in1 loan_in turn1 chg_in toxf check_in show togf loan_out out1 bad1 chg_out check_out").split(u' '));
    }

    // A rule that differs from the table by one sign, sub-kind, warehouse
    // column or detail column is reported, by the rows that differ.
    void aDifferingRuleIsReported_data()
    {
        QTest::addColumn<QString>("kindName");
        QTest::addColumn<int>("change");
        QTest::addColumn<QStringList>("expected");
        const auto s = [](const char* t) { return QString::fromUtf8(t); };
        QTest::newRow("sign") << s("报废单") << 0
                              << QStringList{s("missing: bad_all.store * -1 bad1(报废, -)"), s("unexpected: bad_all.store * +1 bad1(报废, -)")};
        QTest::newRow("sub-kind") << s("仓库盘点单") << 1
                                  << QStringList{s("missing: check_all.store 盘亏 -1 check_out(盘亏, -)"),
                                                 s("unexpected: check_all.store 盘点 -1 check_out(盘亏, -)")};
        QTest::newRow("warehouse column") << s("转仓单") << 2
                                          << QStringList{s("missing: chg_all.out_store * -1 chg_out(转出, -)"),
                                                         s("unexpected: chg_all.store * -1 chg_out(转出, -)")};
        QTest::newRow("detail column") << s("退料单") << 3
                                       << QStringList{s("missing: turn_all.store * +1 turn1(退料, +)"),
                                                      s("unexpected: turn_all.store * +1 in1(进仓, +)")};
    }
    void aDifferingRuleIsReported()
    {
        QFETCH(QString, kindName);
        QFETCH(int, change);
        QFETCH(QStringList, expected);
        const bill::KindEntry* entry = bill::findKind(kindName);
        QVERIFY(entry);
        bill::Kind changed = *entry->kind;
        bill::StockRule::Move& m = changed.stock.moves.last();
        switch (change) {
        case 0:
            m.sign = -m.sign;
            break;
        case 1:
            m.subKind = QStringLiteral("盘点");
            break;
        case 2:
            m.storeColumn = QStringLiteral("store");
            break;
        case 3:
            m.detail = {QStringLiteral("in1"), QStringLiteral("进仓"), 1};
            break;
        }
        QList<bill::KindEntry> list = bill::kinds();
        for (bill::KindEntry& e : list)
            if (e.name == kindName)
                e.kind = &changed;
        QCOMPARE(bill::differences(expectedMoves(), bill::movementTable(list)), expected);
    }

    // Every registered kind, a bill of each of its sub-kinds saved, moves
    // the running stock exactly as the movement table counts its lines: the
    // check finds nothing, and each kind that moves stock moved it.
    void everyKindSavedIsCounted()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        int serial = 0;
        for (const bill::KindEntry& e : bill::kinds()) {
            // Kinds whose lines are not goods move no stock.
            if (e.kind->rows.isSet()) {
                QVERIFY(!e.kind->stock.movesStock());
                continue;
            }
            for (const QString& subKind : bill::subKinds(*e.kind)) {
                const QString number = QStringLiteral("CG-26121%1").arg(++serial, 5, 10, QChar(u'0'));
                const QStringList before = snapshot(t);
                const bill::Bill b = blankBill(*e.kind, number, subKind, {ptest::line(QStringLiteral("G1"), 1.5, 2)});
                const bill::Saved saved = bill::save(t.g(), *e.kind, b);
                QVERIFY2(saved.ok, qPrintable(e.name + u' ' + subKind + u' ' + saved.error + saved.refused.join(u' ')));
                QCOMPARE(snapshot(t) != before, e.kind->stock.movesStock());
                const stock_check::Outcome o = stock_check::check(t.g());
                QVERIFY2(o.clean(), qPrintable(e.name + u' ' + subKind + u'\n' + describe(o.differences).join(u'\n') + o.error));
            }
        }
        QVERIFY(serial >= 16);
    }

    // With no stock-moving kind registered the stock cannot be counted: the
    // check and the rebuild fail and the running stock stays as it was
    // (a rebuild on nothing would wipe it).
    void noMovementsRefusesCheckAndRebuild()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(buildStock(t));
        const QStringList before = snapshot(t);
        const QList<stock_moves::Move> kept = stock_moves::moves();
        QVERIFY(stock_moves::setMoves({}));
        const stock_check::Outcome checked = stock_check::check(t.g());
        const stock_check::Outcome rebuilt = stock_check::rebuild(t.g());
        QVERIFY(stock_moves::setMoves(kept));
        QCOMPARE(checked.state, stock_check::Outcome::Failed);
        QCOMPARE(checked.error, stock_moves::noMovesText());
        QCOMPARE(rebuilt.state, stock_check::Outcome::Failed);
        QCOMPARE(snapshot(t), before);
        QVERIFY(stock_check::check(t.g()).clean());
    }

    // A row of 0 and no row are the same stock: a row of 0 that no line
    // gives, or lines that net to 0 without a row, are no difference; what
    // differs by a thousandth or more still is.  The rebuild leaves nothing
    // to list either way.
    void zeroStockIsNoStock_data()
    {
        QTest::addColumn<QStringList>("lines");   // "TABLE GOODS WAREHOUSE QUANTITY": written as stored, moving nothing
        QTest::addColumn<QStringList>("stock");   // "GOODS WAREHOUSE QUANTITY": the running stock's rows
        QTest::addColumn<QStringList>("listed");  // the differences
        const QString in = QStringLiteral("in_all G1 总仓 2"), out = QStringLiteral("togf_all G1 总仓 2");
        QTest::newRow("a row of 0 no line gives") << QStringList{} << QStringList{"G1 总仓 0"} << QStringList{};
        QTest::newRow("a row of 0 in a warehouse gone from CK") << QStringList{} << QStringList{"G1 旧仓 0"} << QStringList{};
        QTest::newRow("a row of 0 left by a deleted transfer") << QStringList{}
                                                                << QStringList{"G1 总仓 0", "G1 分仓 0", "G2 总仓 -0"} << QStringList{};
        QTest::newRow("lines netting to 0, no row") << QStringList{in, out} << QStringList{} << QStringList{};
        QTest::newRow("lines netting to 0, a row of 0") << QStringList{in, out} << QStringList{"G1 总仓 0"} << QStringList{};
        QTest::newRow("a transfer into its own warehouse, no row")
            << QStringList{"chg_all G2 分仓 3 分仓"} << QStringList{} << QStringList{};
        QTest::newRow("a row below a thousandth no line gives") << QStringList{} << QStringList{"G1 总仓 0.0004"} << QStringList{};
        QTest::newRow("a row of a thousandth no line gives")
            << QStringList{} << QStringList{"G1 总仓 0.001"} << QStringList{"库存多行 总仓 G1"};
        QTest::newRow("a row of 1 in a warehouse gone from CK")
            << QStringList{} << QStringList{"G1 旧仓 1"} << QStringList{"仓库已不存在 旧仓 G1"};
        QTest::newRow("lines netting to 0, a row of 5")
            << QStringList{in, out} << QStringList{"G1 总仓 5"} << QStringList{"数量不符 总仓 G1"};
        QTest::newRow("lines netting to a thousandth, no row")
            << QStringList{in, "togf_all G1 总仓 1.999"} << QStringList{} << QStringList{"库存缺行 总仓 G1"};
    }
    void zeroStockIsNoStock()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, stock);
        QFETCH(QStringList, listed);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        for (const QString& l : lines) {
            const QStringList w = l.split(u' ');
            // A transfer's fifth word: the warehouse it moves out of.
            QVERIFY2(storeLines(t, {w[0], QStringLiteral("CG-1"), w[2], w[1], w[3].toDouble(), {}, 0, w.value(4)}), qPrintable(l));
        }
        QVERIFY(t.exec(QStringLiteral("delete from kc_name_all")));
        for (const QString& r : stock) {
            const QStringList w = r.split(u' ');
            QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) "
                                          "select code, name, shape, units, ?, ? from wzdm where code = ?"),
                           {w[1], w[2].toDouble(), w[0]}));
        }
        stock_check::Outcome o = stock_check::check(t.g());
        QCOMPARE(o.state, stock_check::Outcome::Done);
        QCOMPARE(describe(o.differences), listed);

        const stock_check::Outcome r = stock_check::rebuild(t.g());
        QVERIFY2(r.state == stock_check::Outcome::Done, qPrintable(r.error));
        o = stock_check::check(t.g());
        QVERIFY2(o.clean(), qPrintable(describe(o.differences).join(u'\n')));
    }

    // A stock that is infinite or not a number (as saves once left it) is
    // listed as a difference, and the rebuild mends it: a stored line of
    // such a quantity moves nothing.
    void nonFiniteStockIsListedAndMended_data()
    {
        QTest::addColumn<QString>("sqlite");    // the value as a literal of each engine
        QTest::addColumn<QString>("postgres");  // (SQLite keeps no NaN: it stores NULL)
        QTest::newRow("infinite") << "9e999" << "'Infinity'::float8";
        QTest::newRow("minus infinite") << "-9e999" << "'-Infinity'::float8";
        QTest::newRow("not a number") << "" << "'NaN'::float8";
    }
    void nonFiniteStockIsListedAndMended()
    {
        QFETCH(QString, sqlite);
        QFETCH(QString, postgres);
        const QString value = TestDb::backend() == plat::Backend::Postgres ? postgres : sqlite;
        if (value.isEmpty())
            QSKIP("the engine stores no such value");
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(storeLines(t, {QStringLiteral("in_all"), QStringLiteral("CG-1"), kMain, QStringLiteral("G1"), 10, {}, 1, {}}));
        // The value enters as a literal of the test's own.
        QVERIFY(t.exec(QStringLiteral("update kc_name_all set num = %1 where code1 = 'G1'").arg(value)));
        QVERIFY(t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num, store) values ('CG-2', 'G2', %1, ?)").arg(value), {kMain}));
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) "
                                      "values ('G2', '螺母', 'M8', '个', ?, %1)")
                           .arg(value),
                       {kMain}));
        stock_check::Outcome o = stock_check::check(t.g());
        QCOMPARE(o.state, stock_check::Outcome::Done);
        // G2's one line counts nothing: its stock row is one no line gives.
        QCOMPARE(describe(o.differences), (QStringList{QStringLiteral("数量不符 总仓 G1"), QStringLiteral("库存多行 总仓 G2")}));

        const stock_check::Outcome r = stock_check::rebuild(t.g());
        QVERIFY2(r.state == stock_check::Outcome::Done, qPrintable(r.error));
        o = stock_check::check(t.g());
        QVERIFY2(o.clean(), qPrintable(describe(o.differences).join(u'\n')));
        QCOMPARE(stock(t, QStringLiteral("G1"), kMain), 10.0);
        QCOMPARE(stock(t, QStringLiteral("G2"), kMain), 0.0);
    }

    // Each movement of the registered kinds: a line it takes counts in its
    // detail column and with its sign in the net; a line of a sub-kind no
    // movement of the table takes counts nowhere.
    void eachMovementCounts_data()
    {
        registerAllKinds();
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariant>("type1");
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("columnTotal");
        QTest::addColumn<double>("net");
        QSet<QString> tables;
        for (const stock_moves::Move& m : stock_moves::moves()) {
            // A line of another warehouse column's movement is read by that one.
            if (m.storeColumn != QStringLiteral("store"))
                continue;
            tables.insert(m.lineTable);
            const double total = 2 * m.sign * m.side;
            const double net = 2 * m.sign;
            const QString name = bill::describe(m);
            switch (m.lines) {
            case stock_moves::Move::Lines::All:
                QTest::newRow(qPrintable(name)) << m.lineTable << QVariant() << m.column << total << net;
                break;
            case stock_moves::Move::Lines::SubKinds:
                for (const QString& v : m.subKinds)
                    QTest::newRow(qPrintable(name + u' ' + v)) << m.lineTable << QVariant(v) << m.column << total << net;
                break;
            case stock_moves::Move::Lines::NoSubKind:
                QTest::newRow(qPrintable(name + QStringLiteral(" null"))) << m.lineTable << QVariant() << m.column << total << net;
                QTest::newRow(qPrintable(name + QStringLiteral(" empty"))) << m.lineTable << QVariant(QString()) << m.column << total << net;
                break;
            }
        }
        // Lines of a sub-kind no kind stores.
        for (const QString& table : std::as_const(tables)) {
            const bool typed = std::any_of(stock_moves::moves().cbegin(), stock_moves::moves().cend(), [&](const stock_moves::Move& m) {
                return m.lineTable == table && m.lines != stock_moves::Move::Lines::All;
            });
            if (typed)
                QTest::newRow(qPrintable(table + QStringLiteral(" other"))) << table << QVariant(QStringLiteral("其它")) << QString() << 0.0 << 0.0;
        }
    }
    void eachMovementCounts()
    {
        QFETCH(QString, table);
        QFETCH(QVariant, type1);
        QFETCH(QString, column);
        QFETCH(double, columnTotal);
        QFETCH(double, net);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        if (type1.isValid())
            QVERIFY(t.exec(QStringLiteral("insert into %1 (code, wz_code, wz_num, store, type1) values ('B1', 'G1', 2, ?, ?)").arg(table),
                           {kMain, type1}));
        else
            QVERIFY(t.exec(QStringLiteral("insert into %1 (code, wz_code, wz_num, store) values ('B1', 'G1', 2, ?)").arg(table), {kMain}));
        stock_moves::Totals totals;
        QString error;
        QVERIFY2(stock_moves::aggregate(t.db(), stock_moves::Scope::PerWarehouse, {kMain}, &totals, &error), qPrintable(error));
        if (column.isEmpty()) {
            QCOMPARE(totals.rows.size(), 0);
            return;
        }
        QCOMPARE(totals.rows.size(), 1);
        const stock_moves::Row& r = totals.rows.first();
        const int ci = stock_moves::columnIndex(column);
        QVERIFY(r.has[ci]);
        QCOMPARE(r.total[ci], columnTotal);
        QCOMPARE(r.num, net);
        for (int i = 0; i < int(stock_moves::columns().size()); ++i)
            QCOMPARE(r.has[i], i == ci);
    }

    // A transfer counts out of one warehouse and into the other; over all
    // warehouses it nets 0.  Nets are brought to 3 decimals, half to even.
    void transfersAndRounding()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(storeLines(t, {QStringLiteral("chg_all"), QStringLiteral("ZC-1"), kBranch, QStringLiteral("G1"), 3, {}, 0, kMain}));
        QVERIFY(t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num, store) values ('A', 'G2', 0.0005, ?), ('B', 'G2', 0.001, ?)"),
                       {kMain, kBranch}));
        stock_moves::Totals totals;
        QString error;
        QVERIFY(stock_moves::aggregate(t.db(), stock_moves::Scope::PerWarehouse, {kMain, kBranch}, &totals, &error));
        QCOMPARE(totals.rows[totals.find(kMain, QStringLiteral("G1"))].num, -3.0);
        QCOMPARE(totals.rows[totals.find(kBranch, QStringLiteral("G1"))].num, 3.0);
        QCOMPARE(totals.rows[totals.find(kMain, QStringLiteral("G2"))].num, 0.0);  // 0.0005 -> 0.000
        QVERIFY(stock_moves::aggregate(t.db(), stock_moves::Scope::AllWarehouses, {}, &totals, &error));
        const stock_moves::Row& all = totals.rows[totals.find({}, QStringLiteral("G1"))];
        QCOMPARE(all.num, 0.0);
        QCOMPARE(all.total[stock_moves::columnIndex(QStringLiteral("chg_in"))], 3.0);
        QCOMPARE(all.total[stock_moves::columnIndex(QStringLiteral("chg_out"))], 3.0);
        QCOMPARE(totals.rows[totals.find({}, QStringLiteral("G2"))].num, 0.002);  // 0.0015 -> 0.002
    }

    // One goods or warehouse spelled in other letter cases, in one table or
    // in several, is one row of the stock.
    void spellingsMeet()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('WH-a')")));
        QVERIFY(t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num, store) values "
                                      "('A', 'G1', 5, 'WH-a'), ('B', 'g1', 2, 'wh-A'), ('C', 'G1', 1, 'WH-A')")));
        QVERIFY(t.exec(QStringLiteral("insert into out_all (code, wz_code, wz_num, store) values ('D', 'g1', 1.5, 'wh-a')")));
        stock_moves::Totals totals;
        QString error;
        QVERIFY2(stock_moves::aggregate(t.db(), stock_moves::Scope::PerWarehouse, {kMain, QStringLiteral("WH-a")}, &totals, &error),
                 qPrintable(error));
        QCOMPARE(totals.rows.size(), 1);
        const stock_moves::Row& r = totals.rows.first();
        QCOMPARE(r.store, QStringLiteral("WH-a"));  // as CK spells it
        QCOMPARE(r.total[stock_moves::columnIndex(QStringLiteral("in1"))], 8.0);
        QCOMPARE(r.total[stock_moves::columnIndex(QStringLiteral("out1"))], 1.5);
        QCOMPARE(r.num, 6.5);
        QCOMPARE(totals.find(QStringLiteral("wH-a"), QStringLiteral("G1")), 0);
        QCOMPARE(totals.find(QStringLiteral("WH-a"), QStringLiteral("g1")), 0);
        QCOMPARE(totals.find(kMain, QStringLiteral("G1")), -1);

        QCOMPARE(stock_check::rebuild(t.g()).state, stock_check::Outcome::Done);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all")).toInt(), 1);
        QCOMPARE(stock(t, QStringLiteral("G1"), QStringLiteral("WH-A")), 6.5);
        QVERIFY(stock_check::check(t.g()).clean());
    }

    // Goods and warehouses are told apart as the database compares them.
    // On one that folds A to Z alone (an older SQLite file whose text indexes
    // stay in that order, a server database of the character classes of C)
    // Ä and ä are two goods, and a warehouse ö is not CK's Ö; on one that
    // folds every letter they are one.  The check lists the stock the lines
    // give, the rebuild writes it, and the check then finds nothing.
    void codesApartAsTheDatabaseTellsThem_data()
    {
        QTest::addColumn<QString>("ctype");  // the database's character classes (server)
        QTest::addColumn<bool>("older");     // an older SQLite file
        QTest::addColumn<QStringList>("differences");
        QTest::addColumn<QStringList>("rebuilt");  // kc_name_all, sorted
        // Codes lowered: which spelling a row of one goods carries is the
        // database's choice.
        const QStringList apartFound{"库存缺行 Ö仓 ä", "库存缺行 总仓 ä", "库存缺行 总仓 ä"};
        const QStringList apart{"ä|Ö仓|2|甲||", "ä|总仓|3|乙||", "ä|总仓|5|甲||"};
        QTest::newRow("older SQLite file") << "" << true << apartFound << apart;
        QTest::newRow("character classes of C") << "C" << false << apartFound << apart;
        QTest::newRow("every letter folded") << "" << false << QStringList{"库存缺行 Ö仓 ä", "库存缺行 总仓 ä"}
                                             << QStringList{"ä|Ö仓|3|甲||", "ä|总仓|8|甲||"};
    }

    void codesApartAsTheDatabaseTellsThem()
    {
        QFETCH(QString, ctype);
        QFETCH(bool, older);
        QFETCH(QStringList, differences);
        QFETCH(QStringList, rebuilt);
        if (const QString why = notMadeHere(ctype, older); !why.isEmpty())
            QSKIP(qPrintable(why));
        TestDb t(true, ctype);
        TESTDB_VERIFY(t);
        QString error;
        QVERIFY2(asOlderSqliteFile(t, older, &error), qPrintable(error));
        QVERIFY(seedWorld(t));
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('Ö仓')")));
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name) values ('Ä', '甲')")));
        // A second goods where the database holds it apart.
        if (older || !ctype.isEmpty())
            QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name) values ('ä', '乙')")));
        QVERIFY(t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num, store) values "
                                      "('A', 'Ä', 5, ?), ('B', 'ä', 3, ?), ('C', 'Ä', 2, 'Ö仓'), ('D', 'ä', 1, 'ö仓')"),
                       {kMain, kMain}));
        const auto lowered = [](QStringList rows, QChar between) {
            for (QString& r : rows) {
                QStringList cells = r.split(between);
                cells[between == u'|' ? 0 : 2] = cells[between == u'|' ? 0 : 2].toLower();
                r = cells.join(between);
            }
            rows.sort();
            return rows;
        };
        stock_check::Outcome o = stock_check::check(t.g());
        QVERIFY2(o.state == stock_check::Outcome::Done, qPrintable(o.error));
        QCOMPARE(lowered(describe(o.differences), u' '), differences);
        o = stock_check::rebuild(t.g());
        QVERIFY2(o.state == stock_check::Outcome::Done, qPrintable(o.error));
        QCOMPARE(lowered(snapshot(t), u'|'), rebuilt);
        o = stock_check::check(t.g());
        QVERIFY2(o.clean(), qPrintable(o.error + describe(o.differences).join(u'\n')));
    }

    // The line tables read on parallel connections (SQLite) give what one
    // connection reading them in turn gives, row for row and figure for
    // figure: several warehouses, sub-kinds, codes and warehouses spelled in
    // other letter cases, a transfer, lines of no counted warehouse.
    void parallelReadingSumsAsOneConnection()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(buildStock(t));
        QVERIFY(t.exec(QStringLiteral("insert into ck (storename) values ('WH-a')")));
        QVERIFY(t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num, store) values "
                                      "('A', 'g1', 5.125, 'wh-A'), ('B', 'G1', 0.1, 'WH-a'), ('C', 'g2', 0.2, ?), ('D', 'Gx', 1, '别处')"),
                       {kMain}));
        QVERIFY(t.exec(QStringLiteral("insert into out_all (code, wz_code, wz_num, store) values ('E', 'G1', 0.3, 'WH-A'), ('F', 'G3', 0.7, ?)"),
                       {kBranch}));
        QVERIFY(t.exec(QStringLiteral("insert into show_all (code, wz_code, wz_num, store, type1) values ('H', 'g3', 1.5, ?, '零售'), "
                                      "('I', 'G3', 0.25, ?, null), ('J', 'g3', 2, 'wh-a', '')"),
                       {kMain, kMain}));
        QVERIFY(storeLines(t, {QStringLiteral("chg_all"), QStringLiteral("ZC-9"), QStringLiteral("wh-a"), QStringLiteral("g2"), 1.5, {}, 0, kBranch}));
        const QStringList warehouses = {kMain, kBranch, QStringLiteral("WH-a")};
        const auto rows = [](const stock_moves::Totals& totals) {
            QStringList out;
            for (const stock_moves::Row& r : totals.rows) {
                QString line = QStringLiteral("%1|%2|%3").arg(r.store, r.code, QString::number(r.num, 'g', 17));
                for (int i = 0; i < int(stock_moves::columns().size()); ++i)
                    line += r.has[i] ? u'|' + QString::number(r.total[i], 'g', 17) : QStringLiteral("|-");
                out << line;
            }
            return out;
        };
        stock_moves::Totals one, parallel;
        QString error;
        QVERIFY2(stock_moves::aggregate(t.db(), stock_moves::Scope::PerWarehouse, warehouses, &one, &error), qPrintable(error));
        std::atomic<int> readers{0};
        stock_moves::setReaderHook([&](int) { ++readers; });
        bool released = false;
        QVERIFY(t.db().begin());
        const bool read = stock_moves::aggregate(t.db(), stock_moves::Scope::PerWarehouse, warehouses, &parallel, &error,
                                                 {true, [&] { released = true; }});
        t.db().rollback();
        stock_moves::setReaderHook({});
        QVERIFY2(read, qPrintable(error));
        QVERIFY(one.rows.size() >= 8);
        QCOMPARE(rows(parallel), rows(one));
        QCOMPARE(parallel.find(QStringLiteral("wh-a"), QStringLiteral("G1")), one.find(QStringLiteral("WH-A"), QStringLiteral("g1")));
        if (TestDb::backend() == plat::Backend::Sqlite) {
            // Readers in threads of their own; the lock let go once they began.
            QVERIFY(stock_moves::parallelReaders(t.db()));
            QVERIFY(readers.load() >= 2);
            QVERIFY(released);
        }
        QVERIFY(!QSqlDatabase::connectionNames().join(u' ').contains(QStringLiteral("reader")));
        // The check and the rebuild read them so too.
        QCOMPARE(stock_check::rebuild(t.g()).state, stock_check::Outcome::Done);
        const stock_check::Outcome o = stock_check::check(t.g());
        QVERIFY2(o.clean(), qPrintable(describe(o.differences).join(u'\n')));
        QCOMPARE(stock(t, QStringLiteral("G1"), QStringLiteral("WH-a")), 5.125 + 0.1 - 0.3);
        QCOMPARE(stock(t, QStringLiteral("G3"), kMain), 3.0 - 1.5 + 0.25);
    }

    // While the readers begin, no other connection can commit: the check and
    // the rebuild see one state.  A save waiting for that meanwhile commits
    // afterwards, and the next check counts it.
    void readersBeginOnOneState_data()
    {
        QTest::addColumn<bool>("rebuild");
        QTest::newRow("check") << false;
        QTest::newRow("rebuild") << true;
    }
    void readersBeginOnOneState()
    {
        QFETCH(bool, rebuild);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(buildStock(t));
        std::mutex m;
        QStringList committed;  // readers that saw another connection write
        int probes = 0;
        std::unique_ptr<std::thread> saver;
        QString saveError;
        const plat::ConnectionSettings settings = t.db().settings();
        stock_moves::setReaderHook([&](int reader) {
            // A writer that does not wait: refused while the write lock is held.
            const QString name = QStringLiteral("probe%1").arg(reader);
            {
                QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                probe.setDatabaseName(settings.sqliteFile);
                probe.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
                QSqlQuery q(probe);
                const bool wrote = probe.open() && q.exec(QStringLiteral("begin immediate")) &&
                                   q.exec(QStringLiteral("insert into bad_all (code, wz_code, wz_num, store) values ('P', 'G1', 1, '总仓')")) &&
                                   q.exec(QStringLiteral("commit"));
                std::lock_guard lock(m);
                ++probes;
                if (wrote)
                    committed << QString::number(reader);
                q.finish();
                probe.close();
            }
            QSqlDatabase::removeDatabase(name);
            // A save of another workstation starting meanwhile: it waits.
            std::lock_guard lock(m);
            if (reader == 0 && !saver)
                saver = std::make_unique<std::thread>([&] {
                    Tdm1 dm(QStringLiteral("saver"));
                    if (!dm.connect(&saveError))
                        return;
                    TgrobalsForm g(dm);
                    const bill::Saved saved =
                        bill::save(g, inventory::requisition(),
                                   kindBill(inventory::requisition(), QStringLiteral("W-1"), kMain, {}, {ptest::line(QStringLiteral("G1"), 1, 2)}));
                    if (!saved.ok)
                        saveError = saved.error + saved.refused.join(u' ');
                });
        });
        const stock_check::Outcome o = rebuild ? stock_check::rebuild(t.g()) : stock_check::check(t.g());
        stock_moves::setReaderHook({});
        if (saver)
            saver->join();
        QVERIFY2(o.state == stock_check::Outcome::Done, qPrintable(o.error));
        QVERIFY2(o.differences.isEmpty(), qPrintable(describe(o.differences).join(u'\n')));
        QVERIFY2(committed.isEmpty(), qPrintable(committed.join(u' ')));
        QVERIFY2(saveError.isEmpty(), qPrintable(saveError));
        if (TestDb::backend() == plat::Backend::Sqlite) {
            QVERIFY(probes >= 2);
            QVERIFY(saver);
            QCOMPARE(t.scalar(QStringLiteral("select count(*) from out_all where code = 'W-1'")).toInt(), 1);
        }
        const stock_check::Outcome after = stock_check::check(t.g());
        QVERIFY2(after.clean(), qPrintable(describe(after.differences).join(u'\n')));
    }

    // A line table that cannot be read fails the check and the rebuild with
    // the database's message; the stock stays, no reader is left.
    void aReaderFailureFailsTheWhole_data()
    {
        QTest::addColumn<bool>("rebuild");
        QTest::addColumn<QString>("table");
        QTest::newRow("check, first table") << false << "in_all";
        QTest::newRow("check, a later table") << false << "bad_all";
        QTest::newRow("rebuild") << true << "check_all";
    }
    void aReaderFailureFailsTheWhole()
    {
        QFETCH(bool, rebuild);
        QFETCH(QString, table);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(buildStock(t));
        QVERIFY(t.exec(QStringLiteral("update kc_name_all set num = num + 1")));
        const QStringList before = snapshot(t);
        const QStringList connections = QSqlDatabase::connectionNames();
        QVERIFY(t.exec(QStringLiteral("alter table %1 rename to gone_lines").arg(table)));
        const stock_check::Outcome o = rebuild ? stock_check::rebuild(t.g()) : stock_check::check(t.g());
        QCOMPARE(o.state, stock_check::Outcome::Failed);
        QVERIFY2(o.error.contains(table, Qt::CaseInsensitive), qPrintable(o.error));
        QVERIFY(o.differences.isEmpty());
        QCOMPARE(snapshot(t), before);
        QCOMPARE(QSqlDatabase::connectionNames(), connections);
        // The connection goes on working.
        QVERIFY(t.exec(QStringLiteral("alter table gone_lines rename to %1").arg(table)));
        QCOMPARE(stock_check::check(t.g()).differences.size(), before.size());
    }

    // The rebuild leaves kc_name_all exactly as writing every row anew would:
    // the lines' spelling of the goods and CK's of the warehouse, the exact
    // net, the goods master's names; rows of no goods or of no warehouse of
    // CK go.
    void rebuildWritesTheLinesRowsExactly()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(buildStock(t));
        const auto exact = [&] {
            QList<QSqlRecord> rows;
            t.db().select(QStringLiteral("select code1, store, num, wz_name, wz_type, wz_unit from kc_name_all"), {}, &rows);
            QStringList out;
            for (const QSqlRecord& r : rows)
                out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                           .arg(r.value(0).toString(), r.value(1).toString(), QString::number(r.value(2).toDouble(), 'g', 17),
                                r.value(3).toString(), r.value(4).toString(), r.value(5).toString());
            out.sort();
            return out;
        };
        const QStringList right = exact();
        QVERIFY(right.size() >= 5);
        QVERIFY(t.exec(QStringLiteral("update kc_name_all set code1 = 'g1' where code1 = 'G1' and store = ?"), {kMain}));
        QVERIFY(t.exec(QStringLiteral("update kc_name_all set num = num + 0.0000001 where code1 = 'G2' and store = ?"), {kMain}));
        QVERIFY(t.exec(QStringLiteral("update kc_name_all set wz_unit = '箱' where code1 = 'G3' and store = ?"), {kMain}));
        QVERIFY(t.exec(QStringLiteral("update kc_name_all set num = null where code1 = 'G2' and store = ?"), {kBranch}));
        QVERIFY(t.exec(QStringLiteral("insert into kc_name_all (code1, wz_name, store, num) values (null, 'x', ?, 1), ('', 'y', ?, 2), "
                                      "('G1', 'z', '别处', 3)"),
                       {kMain, kBranch}));
        QVERIFY(exact() != right);
        const stock_check::Outcome r = stock_check::rebuild(t.g());
        QVERIFY2(r.state == stock_check::Outcome::Done, qPrintable(r.error));
        QCOMPARE(r.rows, int(right.size()));
        QCOMPARE(exact(), right);
        QCOMPARE(stock_check::rebuild(t.g()).state, stock_check::Outcome::Done);
        QCOMPARE(exact(), right);
    }

    // With opening quantities stored nothing is computed or written.
    void openingQuantitiesBlock()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(buildStock(t));
        QVERIFY(t.exec(QStringLiteral("update kc_name_all set num = 99")));
        QVERIFY(t.exec(QStringLiteral("insert into kc_lastnum (code1, store, num) values ('G1', ?, 1)"), {kMain}));
        QCOMPARE(stock_check::check(t.g()).state, stock_check::Outcome::Blocked);
        const QStringList before = snapshot(t);
        QCOMPARE(stock_check::rebuild(t.g()).state, stock_check::Outcome::Blocked);
        QCOMPARE(snapshot(t), before);
    }

    // A statement failing inside the rebuild leaves the running stock as it was.
    void aFailureLeavesTheStock()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(buildStock(t));
        QVERIFY(t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num, store) values ('X', 'BOOM', 1, ?)"), {kMain}));
        QVERIFY(refuseStockOf(t, QStringLiteral("BOOM")));
        QVERIFY(t.exec(QStringLiteral("update kc_name_all set num = num + 1")));
        const QStringList before = snapshot(t);
        const stock_check::Outcome r = stock_check::rebuild(t.g());
        QCOMPARE(r.state, stock_check::Outcome::Failed);
        QVERIFY(r.error.contains(QStringLiteral("refused by the test")));
        QCOMPARE(snapshot(t), before);
    }

    // Three workstations save requisitions and transfers while the stock is
    // rebuilt again and again: no save is lost or counted twice.
    void rebuildsWhileOthersSave()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(buildStock(t));
        constexpr int kWriters = 3, kBills = 25;
        std::atomic<int> running{kWriters};
        auto writer = [&](int w, QString* error) {
            Tdm1 dm(QStringLiteral("saver%1").arg(w));
            if (!dm.connect(error)) {
                --running;
                return;
            }
            TgrobalsForm g(dm);
            for (int b = 0; b < kBills && error->isEmpty(); ++b) {
                const QString code = QStringLiteral("W%1-%2").arg(w).arg(b);
                const bill::Kind& kind = b % 2 ? inventory::requisition() : inventory::transfer();
                const bill::Bill bill = b % 2 ? kindBill(kind, code, kMain, {}, {ptest::line(QStringLiteral("G1"), 1, 2)})
                                              : kindBill(kind, code, {}, {}, {ptest::line(QStringLiteral("G2"), 0.5, 0)},
                                                         {{QStringLiteral("out_store"), kMain}, {QStringLiteral("in_store"), kBranch}});
                const bill::Saved saved = bill::save(g, kind, bill);
                if (!saved.ok)
                    *error = saved.error + saved.refused.join(u' ');
            }
            --running;
        };
        QString errors[kWriters];
        QList<QThread*> threads;
        for (int w = 0; w < kWriters; ++w)
            threads << QThread::create(writer, w, &errors[w]);
        for (QThread* th : threads)
            th->start();
        int rebuilds = 0;
        while (running > 0) {
            const stock_check::Outcome r = stock_check::rebuild(t.g());
            QVERIFY2(r.state == stock_check::Outcome::Done, qPrintable(r.error));
            ++rebuilds;
            // An operator's rebuilds come one after another, not back to back
            // (a SQLite writer waiting for its turn would starve).
            QThread::msleep(20);
        }
        for (QThread* th : threads) {
            QVERIFY(th->wait(600000));
            delete th;
        }
        for (const QString& e : errors)
            QVERIFY2(e.isEmpty(), qPrintable(e));
        QVERIFY(rebuilds > 0);
        const stock_check::Outcome o = stock_check::check(t.g());
        QVERIFY2(o.clean(), qPrintable(describe(o.differences).join(u'\n')));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from out_all where code like 'W%'")).toInt() +
                     t.scalar(QStringLiteral("select count(*) from chg_all where code like 'W%'")).toInt(),
                 kWriters * kBills);
    }
};

QTEST_GUILESS_MAIN(TestStockCheck)
#include "tst_stock_check.moc"
