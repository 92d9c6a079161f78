// The bill deletion tool's routine: a bill of every kind deleted with its
// stock moved back as the stock check counts it and one log row; the
// refusals, which change and log nothing; a failing log row undoing it all.

#include "app/kinds/all_kinds.h"
#include "inventory/stock_check.h"
#include "maint_fixture.h"
#include "maintenance/bill_kinds.h"
#include "maintenance/deletion.h"

#include <QSqlRecord>
#include <QtTest>

#include <algorithm>

using namespace mtest;

namespace {

// A fixed moment handed to deleteBill, so the logged date and time can be compared exactly. Hour,
// minute and second are all single digits, which makes the expected text "09:05:07" also show that
// the log pads them with zeros.
const QDateTime kAt{ptest::kDay, QTime(9, 5, 7)};

// Every table a deletion may touch, as text, and the stock.
struct Snapshot {
    // Keyed by table name, one string per row, so a changed, added or missing row makes two
    // snapshots unequal.
    QMap<QString, QStringList> tables;
    // Keyed "warehouse|goods", as the shortage test builds its keys. Goods whose stock row stands
    // at 0 have no entry here.
    QMap<QString, double> stock;
    // Compares both maps whole and with no tolerance of its own for the quantities, so stock that
    // comes back slightly off counts as a difference.
    bool operator==(const Snapshot&) const = default;
};
// kc_name_all is left out on purpose: a deletion may leave a stock row behind at 0, which as text
// would look like a change, so stock is compared through stock() instead. delete_mx is in the
// list, so a refusal that logs something is caught, and a test of a successful deletion has to
// empty the log before it compares.
const QStringList kTables = {
    QStringLiteral("in_name"),   QStringLiteral("in_all"),    QStringLiteral("bad_name"),   QStringLiteral("bad_all"),
    QStringLiteral("chg_name"),  QStringLiteral("chg_all"),   QStringLiteral("togf_name"),  QStringLiteral("togf_all"),
    QStringLiteral("out_name"),  QStringLiteral("out_all"),   QStringLiteral("turn_name"),  QStringLiteral("turn_all"),
    QStringLiteral("loan_name"), QStringLiteral("loan_all"),  QStringLiteral("show_name"),  QStringLiteral("show_all"),
    QStringLiteral("toxf_name"), QStringLiteral("toxf_all"),  QStringLiteral("check_name"), QStringLiteral("check_all"),
    QStringLiteral("in_fk"),     QStringLiteral("show_sk"),   QStringLiteral("buy1_name"),  QStringLiteral("buy1_all"),
    QStringLiteral("reshow_name"), QStringLiteral("reshow_all"), QStringLiteral("zj2_in_all"), QStringLiteral("zj2_out_all"),
    QStringLiteral("delete_mx"),
};
// Reads the tables one after another outside any transaction of its own, so it must be called when
// no deletion is under way; the tests take it before and after the call.
Snapshot snapshot(TestDb& t)
{
    Snapshot s;
    for (const QString& table : kTables)
        s.tables.insert(table, rowsOf(t, table));
    s.stock = stock(t);
    return s;
}
// Where two snapshots differ, table by table.
QString differences(const Snapshot& a, const Snapshot& b)
{
    // Gives just the names of the tables that differ, in the order of kTables, as the text of a
    // failed comparison; equal snapshots give an empty string.
    QStringList out;
    for (const QString& table : kTables)
        if (a.tables.value(table) != b.tables.value(table))
            out << table;
    // The stock map stands for kc_name_all, which kTables lacks, so without this test a difference
    // in stock alone would fail with an empty message.
    if (a.stock != b.stock)
        out << QStringLiteral("kc_name_all");
    return out.join(u',');
}

// Table and column are put into the SQL text because a placeholder can stand for a value but not
// for an identifier; pass them names written in the tests. The value is bound.
int count(TestDb& t, const QString& table, const QString& column, const QString& value)
{
    return t.scalar(QStringLiteral("select count(*) from %1 where %2=?").arg(table, column), {value}).toInt();
}

}  // namespace

// Qt Test runs a slot once per row that its _data slot adds. Each run opens a TestDb of its own
// and fills it, so rows and tests share no data and can run in any order. The pattern throughout
// is a snapshot, one call of the deletion routine, and a second snapshot compared with the first.
class TestDeletion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. The bills they build and the deletions they ask for both look
    // kinds up in the registry, so it has to be filled first.
    void initTestCase() { registerAllKinds(); }

    // A bill of each kind, stored by its save among bills of every kind,
    // deleted: the stock per goods and warehouse is back to what it was
    // before the bill, the stock check finds no difference, the bill's rows
    // (a cash or retail sale's receipt row with them) are gone, every other
    // row stays, and the log holds one row of it.
    void deletesEveryKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tag");
        // The tag doubles as the row's title and must therefore be unique, while the bill name may
        // repeat: one name covers several tags, as 进仓单 does for "in" and "in_gy".
        const auto row = [](const char* name, const char* tag) { QTest::newRow(tag) << QString::fromUtf8(name) << QString::fromLatin1(tag); };
        row("进仓单", "in");  // two lines of one goods
        row("进仓单", "in_gy");
        row("报废单", "bad");
        row("转仓单", "chg");
        row("进仓退货退款单", "togf");
        row("领料单", "out");
        row("退料单", "turn");
        row("借出/归还单", "loan_out");
        row("借出/归还单", "loan_in");
        row("销售单", "show");
        row("销售单", "show_tie");
        row("销售退货退款单", "toxf");
        row("仓库盘点单", "check_win");
        row("仓库盘点单", "check_loss");
        row("进仓付款单", "fk");
        row("销售收款单", "sk");
        row("现款销售单", "show_xk");
        row("前台零售单", "show_ls");
        row("进货订单", "buy1");
        row("销售订单", "reshow");
        row("其它收入单", "zj2_in_all");
        row("其它支出单", "zj2_out_all");
    }
    void deletesEveryKind()
    {
        QFETCH(QString, name);
        QFETCH(QString, tag);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(backgroundWorld(t));
        // Taken before the bill is saved, so it is the state the deletion has to restore.
        const Snapshot before = snapshot(t);
        const QString number = QStringLiteral("DEL-0001");
        // For these two kinds the tag is the name of the table itself, and they are stored as an
        // amount through saveEntry rather than as a bill with header and lines.
        if (tag.startsWith(u"zj2"))
            QVERIFY(saveEntry(t, tag, number, 12.5));
        else
            QVERIFY(save(t, billOf(tag, number)));
        // Makes sure the sale's save wrote its receipt row. Otherwise the final comparison would
        // pass without having shown that the deletion removes it.
        if (tag == u"show_xk" || tag == u"show_ls")
            QCOMPARE(count(t, QStringLiteral("show_sk"), QStringLiteral("show_code"), number), 1);
        // Guards against a save that changed nothing, after which a deletion doing nothing would
        // also look right.
        QVERIFY(snapshot(t) != before);

        // deleteBill asks no question and hands its texts back in the result; the tests of the
        // dialogs go through delete1.
        const deletion::Result r = deletion::deleteBill(t.g(), {name, number, QStringLiteral("录错了")}, kAt);
        QVERIFY2(r.state == deletion::Result::Deleted, qPrintable(r.messages.join(u'\n') + u'\n' + r.error));
        QCOMPARE(r.messages, QStringList{QStringLiteral("已经删除此单")});

        // One log row, the rest as before.
        QList<QSqlRecord> log;
        // The column order matters, as the values are read by position below.
        QVERIFY(t.db().select(QStringLiteral("select date1, time1, function1, code1, remarks, name1 from delete_mx"), {}, &log));
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].value(0).toDate(), ptest::kDay);
        QCOMPARE(log[0].value(1).toString(), QStringLiteral("09:05:07"));
        QCOMPARE(log[0].value(2).toString(), name);
        QCOMPARE(log[0].value(3).toString(), number);
        QCOMPARE(log[0].value(4).toString(), QStringLiteral("录错了"));
        QCOMPARE(log[0].value(5).toString(), ptest::kSuper);
        // The snapshot covers delete_mx too, and its new row has just been checked field by field.
        // Left in place, it would be reported as a difference.
        QVERIFY(t.exec(QStringLiteral("delete from delete_mx")));
        const Snapshot after = snapshot(t);
        QVERIFY2(after == before, qPrintable(differences(before, after)));
        // The snapshot shows that stock returned to its old figures; the check then shows that
        // those figures still agree with the bills that remain.
        const stock_check::Outcome checked = stock_check::check(t.g());
        QVERIFY2(checked.clean(), qPrintable(checked.error + QString::number(checked.differences.size())));
    }

    // A bill's own receipt row is told by the bill's kind, not by its number
    // alone: a cash or retail sale goes with the receipt row its save wrote,
    // while a payment or receipt of a slip numbered like the bill it pays
    // (numbers are made alike) keeps the bill and is named in the refusal.
    void receiptsNumberedLikeTheirBill_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("slips");  // slips paying the bill, by number
        QTest::addColumn<QStringList>("shown");  // after the question
        const QString linked = QStringLiteral("此单已有关联单据,不能删除:");
        const QString deleted = QStringLiteral("已经删除此单");
        const QString n = QStringLiteral("XS-2612160001");
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        QTest::newRow("a sale and a receipt numbered like it") << s("销售单") << s("show") << QStringList{n} << QStringList{linked + n};
        // Both slips must be named, joined by a comma without a blank, so the text ends in
        // "SK-9,XS-2612160001".
        QTest::newRow("a sale and receipts numbered like it and apart")
            << s("销售单") << s("show") << QStringList{s("SK-9"), n} << QStringList{linked + s("SK-9,") + n};
        QTest::newRow("a weight bill and a receipt numbered like it")
            << s("销售单") << s("show_tie") << QStringList{n} << QStringList{linked + n};
        QTest::newRow("a sales return and a receipt numbered like it")
            << s("销售退货退款单") << s("toxf") << QStringList{n} << QStringList{linked + n};
        QTest::newRow("a stock-in and a payment numbered like it") << s("进仓单") << s("in") << QStringList{n} << QStringList{linked + n};
        QTest::newRow("a cash sale with its own receipt") << s("现款销售单") << s("show_xk") << QStringList{} << QStringList{deleted};
        QTest::newRow("a retail sale with its own receipt") << s("前台零售单") << s("show_ls") << QStringList{} << QStringList{deleted};
        // The sale has two receipt rows here, its own and that of SK-9. The refusal names SK-9
        // alone, so the bill's own row is not counted as a link.
        QTest::newRow("a cash sale received again on another slip")
            << s("现款销售单") << s("show_xk") << QStringList{s("SK-9")} << QStringList{linked + s("SK-9")};
    }
    void receiptsNumberedLikeTheirBill()
    {
        QFETCH(QString, name);
        QFETCH(QString, tag);
        QFETCH(QStringList, slips);
        QFETCH(QStringList, shown);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(backgroundWorld(t));
        // Two reference states are kept: this one, without the bill, is what a deletion must lead
        // back to, while the one taken after the slips are saved is what a refusal must leave.
        const Snapshot background = snapshot(t);
        const QString number = QStringLiteral("XS-2612160001");
        QVERIFY(save(t, billOf(tag, number)));
        // A stock-in is paid by an "fk" slip that points to it through in_code; the other tags
        // here are received by an "sk" slip through show_code.
        const bool payment = tag == u"in";
        for (const QString& slip : slips) {
            Stored st = billOf(payment ? QStringLiteral("fk") : QStringLiteral("sk"), slip);
            // The slip keeps its own number, and its first line is turned to point at the bill
            // under test. For slips numbered like the bill, the two numbers are then equal.
            st.lines.first().insert(payment ? QStringLiteral("in_code") : QStringLiteral("show_code"), number);
            QVERIFY(save(t, st));
        }
        const bool ownReceipt = tag == u"show_xk" || tag == u"show_ls";
        const QString slipTable = payment ? QStringLiteral("in_fk") : QStringLiteral("show_sk");
        const QString billColumn = payment ? QStringLiteral("in_code") : QStringLiteral("show_code");
        // Confirms the setup before anything is deleted. A sale with slips SK-9 and one numbered
        // like it gives 2 + 0 = 2 rows, a cash sale alone 0 + 1 = 1, and a cash sale with SK-9 1 +
        // 1 = 2.
        QCOMPARE(count(t, slipTable, billColumn, number), int(slips.size()) + (ownReceipt ? 1 : 0));
        const Snapshot before = snapshot(t);

        // The shown texts are compared as a whole list below, so nothing recorded while the bills
        // were saved may remain.
        t.dialogs().reset();
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok);
        for (const QString& text : shown)
            t.dialogs().expect(text);
        const deletion::Result r = deletion::delete1(t.g(), {name, number, QStringLiteral("录错了")});
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t) + u'\n' + ptest::shown(t)));
        // allMet tells that the expected boxes came; this tells that no others did, and in which
        // order.
        QCOMPARE(t.dialogs().shownTexts(), QStringList{QStringLiteral("确定要删除吗?")} + shown);
        // Branching on the result does not let a wrong outcome through, because the texts compared
        // above already fix whether the bill was to be deleted or refused.
        if (r.state == deletion::Result::Deleted) {
            // The bill and its own receipt row went; every other row stays.
            QCOMPARE(count(t, slipTable, billColumn, number), 0);
            QVERIFY(t.exec(QStringLiteral("delete from delete_mx")));
            const Snapshot after = snapshot(t);
            QVERIFY2(after == background, qPrintable(differences(background, after)));
        } else {
            QCOMPARE(int(r.state), int(deletion::Result::Refused));
            const Snapshot after = snapshot(t);
            QVERIFY2(after == before, qPrintable(differences(before, after)));
        }
    }

    // Deleting the last bill that moved a goods in a warehouse leaves its
    // stock row at 0: the stock check finds nothing to list, before and
    // after a rebuild, and no stock remains.
    void deletingTheLastBillOfAGoods_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tag");
        const auto row = [](const char* name, const char* tag) { QTest::newRow(tag) << QString::fromUtf8(name) << QString::fromLatin1(tag); };
        row("进仓单", "in");        // two lines of one goods
        row("转仓单", "chg");       // two goods, out of one warehouse into another
        row("报废单", "bad");       // below 0, then back
        row("借出/归还单", "loan_in");
        row("现款销售单", "show_xk");
        row("仓库盘点单", "check_win");
    }
    void deletingTheLastBillOfAGoods()
    {
        QFETCH(QString, name);
        QFETCH(QString, tag);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(ptest::kSuper);
        // The bill saved next is the only one that moves stock, unlike in a world with background
        // bills, so an empty stock map is the right result after its deletion.
        QVERIFY(seedWorld(t));
        const QString number = QStringLiteral("DEL-0001");
        QVERIFY(save(t, billOf(tag, number)));
        // Without this a bill that moved no stock would pass the rest of the test.
        QVERIFY(!stock(t).isEmpty());
        // Counts the stock rows themselves, which stock() does not show once they stand at 0. The
        // same count afterwards together with an empty map means that the rows were kept and
        // brought to 0.
        const int rows = t.scalar(QStringLiteral("select count(*) from kc_name_all")).toInt();
        QVERIFY2(stock_check::check(t.g()).clean(), "before");

        const deletion::Result r = deletion::deleteBill(t.g(), {name, number, QStringLiteral("录错了")}, kAt);
        QVERIFY2(r.state == deletion::Result::Deleted, qPrintable(r.messages.join(u'\n') + u'\n' + r.error));
        // The rows stay, at 0.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all")).toInt(), rows);
        QCOMPARE(stock(t), (QMap<QString, double>{}));
        stock_check::Outcome checked = stock_check::check(t.g());
        QVERIFY2(checked.clean(), qPrintable(checked.error + QString::number(checked.differences.size())));

        // The number of rows is not compared after the rebuild, just that the check and the stock
        // map still find nothing.
        const stock_check::Outcome rebuilt = stock_check::rebuild(t.g());
        QVERIFY2(rebuilt.state == stock_check::Outcome::Done, qPrintable(rebuilt.error));
        checked = stock_check::check(t.g());
        QVERIFY2(checked.clean(), qPrintable(checked.error + QString::number(checked.differences.size())));
        QCOMPARE(stock(t), (QMap<QString, double>{}));
    }

    // What the tool refuses changes nothing and logs nothing: the texts the
    // operator is shown, in order, the question answered `answer`.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("setup");
        // Applies to the question alone; the test casts it back to a plat::Button, and the other
        // boxes are answered with Ok.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("shown");
        const QString ask = QStringLiteral("确定要删除吗?");
        const QString missing = QStringLiteral("无此单据,无法删除");
        const QString linked = QStringLiteral("此单已有关联单据,不能删除:");
        const int ok = plat::Ok, cancel = plat::Cancel;
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        // Number and reason are both empty, yet one text is expected: the number is tested first
        // and the first failure ends the call.
        QTest::newRow("number before reason") << s("进仓单") << QString() << QString() << QString() << ok << QStringList{s("单据号不能为空")};
        QTest::newRow("empty reason") << s("进仓单") << s("BG-in") << QString() << QString() << ok << QStringList{s("删除原因不能为空")};
        // One character past the limit of 40. Like the other refusals over number, reason and
        // right, it comes before the question, so the question is absent from the expected texts.
        QTest::newRow("41 characters") << s("进仓单") << s("BG-in") << QString(41, QChar(u'错')) << QString() << ok
                                       << QStringList{s("删除原因不能超过40个字")};
        QTest::newRow("no right") << s("进仓单") << s("BG-in") << s("错") << s("operator") << ok << QStringList{s("你无权删除此单")};
        QTest::newRow("cancel") << s("进仓单") << s("BG-in") << s("错") << QString() << cancel << QStringList{ask};
        // A name that is no kind of the tool passes the tests before the question and then ends
        // without a further text, so the question is all that is shown.
        QTest::newRow("unknown kind") << s("入库单") << s("BG-in") << s("错") << QString() << ok << QStringList{ask};
        QTest::newRow("unknown number") << s("进仓单") << s("NOPE") << s("错") << QString() << ok << QStringList{ask, missing};
        QTest::newRow("loan not on file") << s("借出/归还单") << s("NOPE") << s("错") << QString() << ok << QStringList{ask, missing};
        QTest::newRow("stocktake not on file") << s("仓库盘点单") << s("NOPE") << s("错") << QString() << ok << QStringList{ask, missing};
        // In this row and the next two the number is on file, but under another kind. Finding the
        // number is not enough: the bill must also be of the kind that was chosen, or it is
        // reported as missing.
        QTest::newRow("cash sale as sales bill") << s("销售单") << s("BG-show_xk") << s("错") << QString() << ok << QStringList{ask, missing};
        QTest::newRow("sales bill as cash sale") << s("现款销售单") << s("BG-show") << s("错") << QString() << ok << QStringList{ask, missing};
        QTest::newRow("weight bill as retail") << s("前台零售单") << s("BG-show_tie") << s("错") << QString() << ok << QStringList{ask, missing};
        // The income and expense entries have a refusal text of their own for a number not on
        // file, different from that of the bills.
        QTest::newRow("entry not on file") << s("其它收入单") << s("NOPE") << s("错") << QString() << ok
                                           << QStringList{ask, s("此单不存在，不能删除")};
        QTest::newRow("stock-in paid") << s("进仓单") << s("BG-in") << s("错") << s("paid") << ok << QStringList{ask, linked + s("FK-1")};
        QTest::newRow("stock-in returned") << s("进仓单") << s("BG-in") << s("错") << s("returned") << ok
                                           << QStringList{ask, linked + s("RT-1")};
        QTest::newRow("return paid") << s("进仓退货退款单") << s("BG-togf") << s("错") << s("return paid") << ok
                                     << QStringList{ask, linked + s("FK-2")};
        QTest::newRow("sale received") << s("销售单") << s("BG-show") << s("错") << s("received") << ok
                                       << QStringList{ask, linked + s("SK-1")};
        QTest::newRow("sale returned") << s("销售单") << s("BG-show") << s("错") << s("sale returned") << ok
                                       << QStringList{ask, linked + s("XR-1")};
        // Expected only with can_out set to "N"; the same deletion without that setting goes ahead
        // in shortageWithoutTheStockOutTest.
        QTest::newRow("shortage") << s("进仓单") << s("BG-in") << s("错") << s("shortage") << ok
                                  << QStringList{ask, s("代码G1数量超出库存,不能删除")};
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, reason);
        QFETCH(QString, setup);
        QFETCH(int, answer);
        QFETCH(QStringList, shown);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(backgroundWorld(t));
        if (setup == u"operator") {
            t.g().setOperator(QStringLiteral("张三"));
            // A query right is not the right to delete.
            QVERIFY(t.exec(QStringLiteral("insert into empowers (name, menu2, empowers) values ('张三', 'delete_code', '查询')")));
        } else if (setup == u"paid") {
            // A payment refers to the bill it pays from its lines, so the link goes into the first
            // line, not the header.
            Stored s = billOf(QStringLiteral("fk"), QStringLiteral("FK-1"));
            s.lines.first().insert(QStringLiteral("in_code"), QStringLiteral("BG-in"));
            QVERIFY(save(t, s));
        } else if (setup == u"return paid") {
            // The payment points at the return's own number through in_code, the column that is
            // also used for paying a stock-in.
            Stored s = billOf(QStringLiteral("fk"), QStringLiteral("FK-2"));
            s.lines.first().insert(QStringLiteral("in_code"), QStringLiteral("BG-togf"));
            QVERIFY(save(t, s));
        } else if (setup == u"returned") {
            // A return names the bill it takes goods back from in its header, unlike a payment or
            // receipt, which does so line by line. Put into the lines, the link would not be set
            // up the way this case means it.
            Stored s = billOf(QStringLiteral("togf"), QStringLiteral("RT-1"));
            s.header.insert(QStringLiteral("in_code"), QStringLiteral("BG-in"));
            QVERIFY(save(t, s));
        } else if (setup == u"received") {
            Stored s = billOf(QStringLiteral("sk"), QStringLiteral("SK-1"));
            s.lines.first().insert(QStringLiteral("show_code"), QStringLiteral("BG-show"));
            QVERIFY(save(t, s));
        } else if (setup == u"sale returned") {
            // The sales side mirrors the purchase side: the return links through its header, here
            // with show_code in place of in_code.
            Stored s = billOf(QStringLiteral("toxf"), QStringLiteral("XR-1"));
            s.header.insert(QStringLiteral("show_code"), QStringLiteral("BG-show"));
            QVERIFY(save(t, s));
        } else if (setup == u"shortage") {
            // The stock-out test asked for: 总仓 holds less G1 than the bill brought in.
            QVERIFY(t.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', 'N')")));
        }
        // Taken after the setup, so the slips, rights and settings added above belong to the state
        // that must stay.
        const Snapshot before = snapshot(t);
        t.dialogs().reset();
        for (const QString& text : shown)
            t.dialogs().expect(text, text == QStringLiteral("确定要删除吗?") ? plat::Button(answer) : plat::Ok);
        // The returned state is not looked at; the texts shown and the unchanged tables decide the
        // test.
        deletion::delete1(t.g(), {name, number, reason});
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t) + u'\n' + ptest::shown(t)));
        QCOMPARE(t.dialogs().shownTexts(), shown);
        const Snapshot after = snapshot(t);
        QVERIFY2(after == before, qPrintable(differences(before, after)));
    }

    // The stock-out test is the setting's: without it (no row, or "Y") a
    // deletion that takes out more than a warehouse holds goes ahead, the
    // stock falling below 0 by exactly what the bill brought in.
    void shortageWithoutTheStockOutTest_data()
    {
        QTest::addColumn<QString>("setting");  // yes1 of can_out; empty: no row
        QTest::newRow("no setting") << QString();
        QTest::newRow("test off") << QStringLiteral("Y");
    }
    void shortageWithoutTheStockOutTest()
    {
        QFETCH(QString, setting);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(backgroundWorld(t));
        if (!setting.isEmpty())
            QVERIFY(t.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', ?)"), {setting}));
        // Starts from the stock now held and takes off what the bill brought in, which gives the
        // stock expected after the deletion without asking the routine under test.
        QMap<QString, double> expected = stock(t);
        QList<QSqlRecord> brought;
        // Summed per warehouse and goods, because a bill may hold several lines of one goods while
        // the stock map has a single entry for them.
        QVERIFY(t.db().select(QStringLiteral("select store, wz_code, sum(wz_num) from in_all where code='BG-in' group by store, wz_code"), {},
                              &brought));
        QVERIFY(!brought.isEmpty());
        for (const QSqlRecord& r : std::as_const(brought)) {
            const QString key = r.value(0).toString() + u'|' + r.value(1).toString();
            // A key the map lacks starts at 0, so goods no longer in stock go straight below 0:
            // with 5 brought in and none held, the entry becomes -5.
            expected[key] -= r.value(2).toDouble();
            // stock() has no entry for goods at 0, so the expected map must drop them too. The
            // tolerance catches the tiny remainder that subtracting doubles can leave: 5 held less
            // 5 brought in is removed, while -5 stays.
            if (qAbs(expected.value(key)) <= 1e-9)
                expected.remove(key);
        }
        // At least one entry must fall below 0, or the deletion would succeed whatever the setting
        // and the test would show nothing.
        QVERIFY2(std::any_of(expected.cbegin(), expected.cend(), [](double n) { return n < 0; }), "no shortage to test");

        const deletion::Result r = deletion::deleteBill(t.g(), {QStringLiteral("进仓单"), QStringLiteral("BG-in"), QStringLiteral("错")}, kAt);
        QVERIFY2(r.state == deletion::Result::Deleted, qPrintable(r.messages.join(u'\n') + u'\n' + r.error));
        QCOMPARE(count(t, QStringLiteral("in_all"), QStringLiteral("code"), QStringLiteral("BG-in")), 0);
        QCOMPARE(stock(t), expected);
    }

    // The question defaults to its cancelling button.
    void theQuestionDefaultsToCancel()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // The right to delete is tested before the question, so an operator without it would be
        // refused and the question would not appear.
        t.g().setOperator(ptest::kSuper);
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Cancel, QStringLiteral("操作提示"));
        // No bill X has been stored. Cancel ends the call before the bill is looked for, which is
        // why exactly one box is expected and none saying that the bill is missing.
        deletion::delete1(t.g(), {QStringLiteral("进仓单"), QStringLiteral("X"), QStringLiteral("错")});
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));
        QCOMPARE(t.dialogs().shown().size(), 1);
        QCOMPARE(t.dialogs().shown().first().request.defaultButton, plat::Cancel);
    }

    // A log row that cannot be written after the stock moved and the rows
    // went undoes the whole deletion.
    void aFailingLogRowUndoesAll()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(backgroundWorld(t));
        // Dropped before the snapshot is taken, so that both sides of the comparison see the
        // database without the table.
        QVERIFY(t.exec(QStringLiteral("drop table delete_mx")));
        Snapshot before = snapshot(t);
        // The cash sale is there for its receipt row, which has to come back along with the bill
        // and its stock. Both rounds are compared with the same snapshot, so anything the first
        // one left behind would also fail the second.
        for (const char* tag : {"in", "show_xk"}) {
            const QString name = QString::fromLatin1(tag) == u"in" ? QStringLiteral("进仓单") : QStringLiteral("现款销售单");
            const deletion::Result r = deletion::deleteBill(t.g(), {name, QStringLiteral("BG-") + QString::fromLatin1(tag), QStringLiteral("错")});
            // Failed is a state apart from Refused: the deletion was begun and then undone. Its
            // message is the general one about the database being restored.
            QCOMPARE(int(r.state), int(deletion::Result::Failed));
            QCOMPARE(r.messages, QStringList{QStringLiteral("数据库出错,恢复原来数据库")});
            const Snapshot after = snapshot(t);
            QVERIFY2(after == before, qPrintable(differences(before, after)));
        }
    }

    // The eighteen names of function_name are the tool's, in its order, and
    // each one's kind is registered.
    void theKindTableNamesFunctionName()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QStringList names;
        QVERIFY(t.g().select11(QStringLiteral("function_name"), QStringLiteral("function_name"), &names));
        QStringList ours;
        for (const maintenance::BillKind& k : maintenance::billKinds()) {
            ours << k.name;
            // Needed as outputs of tablesOf; the test looks only at whether the lookup succeeds,
            // which tells that the kind is registered.
            QString header, lines;
            QVERIFY2(maintenance::tablesOf(k, &header, &lines), qPrintable(k.name));
        }
        // Compares the lists whole, so a name added, dropped or moved on one side alone fails. A
        // new kind must go into both the tool's table and function_name, at the same place.
        QCOMPARE(ours, names);
    }
};

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is defined in a
// .cpp file, so its generated code has to be compiled in here.
QTEST_MAIN(TestDeletion)
#include "tst_deletion.moc"
