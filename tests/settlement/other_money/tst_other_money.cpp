// Other income and expenses without a window: the day and its numbers, the
// save's checks and what a save stores, a failed insert, two workstations
// saving one number, the slip, the queries and their printed list.
#include "other_money_world.h"

#include "core/grobals.h"
#include "core/datamodel1.h"
#include "listing/list.h"
#include "listing/ui/list_print.h"
#include "pdf_text.h"
#include "pictures.h"
#include "platform/print/output.h"
#include "platform/print/render.h"
#include "settlement/ui/other_money_print.h"

#include <QDir>
#include <QtTest>

using namespace omtest;
using other_money::Entry;

namespace {

const QString kFirst = QStringLiteral("2612140001");  // kDay's first number

// An entry window's routines opened by `op`, on kDay.
struct Opened {
    Opened(TestDb& t, const SideNames& s, const QString& op = kSuper) : e(t.g(), s.side())
    {
        t.g().setOperator(op);
        e.FormActivate();
        e.DateTimePicker1Change(kDay);
    }
    Entry e;
};

// Types the boxes as "column=text" pairs separated by ";".
void type(Entry& e, const QString& boxes)
{
    for (const QString& pair : boxes.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype at = pair.indexOf(u'=');
        e.setBox(pair.left(at), pair.mid(at + 1));
    }
}

// Makes the triggers that refuse every insert into the table.
bool refuseInserts(TestDb& t, const QString& table)
{
    if (TestDb::backend() == plat::Backend::Sqlite)
        return t.exec(QStringLiteral("create trigger refuse before insert on %1 begin select raise(abort, 'refused'); end").arg(table));
    return t.exec(QStringLiteral("create function refuse() returns trigger language plpgsql as $$ begin raise exception 'refused'; end $$")) &&
           t.exec(QStringLiteral("create trigger refuse before insert on %1 for each row execute function refuse()").arg(table));
}

}  // namespace

class TestOtherMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The day shown and the numbers proposed: an empty day gives its first
    // number; "增加" counts on past the stored numbers, again without a save;
    // a number ending in letters has no next, so the day's first free one;
    // a first number stored on another day is passed over; after a save the
    // saved entry is shown and listed.
    void dayAndNumbers_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QStringList>("stored");   // "code" on kDay, "code@-1" the day before
        QTest::addColumn<QStringList>("actions");  // add, first, last, save
        QTest::addColumn<QString>("shown");        // 单号 afterwards
        QTest::addColumn<QStringList>("listed");   // the day list's numbers
        const QStringList three = {"2612140001", "2612140002", "2612140003"};
        for (const QString& side : kSides) {
            const QByteArray s = side.toLatin1();
            QTest::addRow("%s: an empty day", s.data()) << side << QStringList{} << QStringList{} << kFirst << QStringList{};
            QTest::addRow("%s: the first of three shown", s.data()) << side << three << QStringList{} << kFirst << three;
            QTest::addRow("%s: 增加 after the first of three", s.data())
                << side << three << QStringList{"add"} << "2612140004" << three;
            QTest::addRow("%s: 增加 twice", s.data()) << side << three << QStringList{"add", "add"} << "2612140005" << three;
            QTest::addRow("%s: 增加 on a number ending in letters", s.data())
                << side << QStringList{"2612140001", "ZC-XY"} << QStringList{"last", "add"} << "2612140002"
                << QStringList{"2612140001", "ZC-XY"};
            QTest::addRow("%s: the first number taken the day before", s.data())
                << side << QStringList{"2612140001@-1"} << QStringList{} << "2612140002" << QStringList{};
            QTest::addRow("%s: saved and shown", s.data())
                << side << three << QStringList{"add", "save"} << "2612140004" << QStringList{three + QStringList{"2612140004"}};
            QTest::addRow("%s: the first of an empty day saved", s.data())
                << side << QStringList{} << QStringList{"save", "add"} << "2612140002" << QStringList{kFirst};
        }
    }
    void dayAndNumbers()
    {
        QFETCH(QString, side);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, actions);
        TestDb t;
        TESTDB_VERIFY(t);
        const SideNames& s = sideOf(side);
        QVERIFY(seedWorld(t));
        for (const QString& code : stored) {
            const QStringList parts = code.split(u'@');
            QVERIFY(store(t, s, {parts[0], kDay.addDays(parts.value(1).toInt())}));
        }
        Opened o(t, s);
        for (const QString& a : actions) {
            if (a == u"add")
                QVERIFY(o.e.addBitBtnClick());
            else if (a == u"first")
                o.e.firstBitBtnClick();
            else if (a == u"last")
                o.e.lastBitBtnClick();
            else if (a == u"save") {
                type(o.e, QStringLiteral("department=财务部;brief=水电费;in_money=1;out_money=1"));
                QVERIFY(o.e.okBitBtnClick());
            }
        }
        QTEST(o.e.box(QStringLiteral("code1")), "shown");
        QTEST(dayCodes(o.e), "listed");
        QCOMPARE(o.e.day(), kDay);
        QCOMPARE(o.e.box(QStringLiteral("date1")), QStringLiteral("2026-12-14"));
        if (actions.contains(QStringLiteral("save")) && actions.last() == u"save")
            QCOMPARE(o.e.shownRow(), int(dayCodes(o.e).indexOf(o.e.box(QStringLiteral("code1")))));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // The save's checks: 部门, 单号 and 摘要 stop at the first missing; a
    // stored 单号 (letter case aside) is told whatever they found; an amount
    // that is not a number is refused.  Nothing is stored on any failure;
    // an empty amount is stored as 0, a negative one as it is.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<bool>("listed");   // over the listed stored entry; else after 增加
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("stored");  // the new row, empty: none
        for (const QString& side : kSides) {
            const QByteArray s = side.toLatin1();
            const QString amount = sideOf(side).amount;
            const QString bad = sideOf(side).badAmount;
            const QString repeat = QStringLiteral("单号重复,请重新输入一个单号");
            const auto boxes = [&](const char* department, const char* code, const char* brief, const char* money) {
                return QStringLiteral("department=%1;code1=%2;brief=%3;%4=%5")
                    .arg(QString::fromUtf8(department), QString::fromUtf8(code), QString::fromUtf8(brief), amount, QString::fromUtf8(money));
            };
            // The expense's 存盘 is off while 单号 names a stored entry: nothing is said.
            const bool watch = side == u"expense";
            QTest::addRow("%s: 部门 empty and a stored 单号", s.data())
                << side << false << boxes("", "2612140001", "电费", "5") << (watch ? QStringList{} : QStringList{"部门不能为空", repeat}) << "";
            QTest::addRow("%s: 部门 empty", s.data()) << side << false << boxes("", "2612140009", "电费", "5") << QStringList{"部门不能为空"} << "";
            QTest::addRow("%s: 单号 empty", s.data()) << side << false << boxes("财务部", "", "电费", "5") << QStringList{"单号不能为空"} << "";
            QTest::addRow("%s: 摘要 empty", s.data()) << side << false << boxes("财务部", "2612140009", "", "5")
                                                   << QStringList{"摘要不能为空"} << "";
            QTest::addRow("%s: everything empty", s.data()) << side << false << boxes("", "", "", "") << QStringList{"部门不能为空"} << "";
            QTest::addRow("%s: a stored 单号 in other letters' case", s.data())
                << side << false << boxes("财务部", "zc-0001", "电费", "5") << (watch ? QStringList{} : QStringList{repeat}) << "";
            QTest::addRow("%s: abc as amount", s.data()) << side << false << boxes("财务部", "2612140009", "电费", "abc") << QStringList{bad}
                                                      << "";
            QTest::addRow("%s: a repeat told before the amount", s.data())
                << side << false << boxes("财务部", "2612140001", "电费", "abc") << (watch ? QStringList{} : QStringList{repeat}) << "";
            QTest::addRow("%s: an amount out of range", s.data())
                << side << false << boxes("财务部", "2612140009", "电费", "1e400") << QStringList{"数值超出范围"} << "";
            QTest::addRow("%s: an empty amount stored as 0", s.data())
                << side << false << boxes("财务部", "2612140009", "电费", "") << QStringList{} << "2612140009 2026-12-14 电费 0";
            QTest::addRow("%s: a negative amount", s.data())
                << side << false << boxes("财务部", "2612140009", "冲回", "-5.5") << QStringList{} << "2612140009 2026-12-14 冲回 -5.5";
            QTest::addRow("%s: an amount past the cent, half to even below", s.data())
                << side << false << boxes("财务部", "2612140009", "电费", "5.005") << QStringList{} << "2612140009 2026-12-14 电费 5";
            QTest::addRow("%s: an amount past the cent, half to even above", s.data())
                << side << false << boxes("财务部", "2612140009", "电费", "2.675") << QStringList{} << "2612140009 2026-12-14 电费 2.68";
            QTest::addRow("%s: less than half a cent below 0", s.data())
                << side << false << boxes("财务部", "2612140009", "电费", "-0.004") << QStringList{} << "2612140009 2026-12-14 电费 0";
            QTest::addRow("%s: 单号 with blanks after it", s.data())
                << side << false << boxes("财务部", "2612140009  ", "电费", "5") << QStringList{} << "2612140009 2026-12-14 电费 5";
            QTest::addRow("%s: a stored 单号 with a blank after it", s.data())
                << side << false << boxes("财务部", "2612140001 ", "电费", "5") << (watch ? QStringList{} : QStringList{repeat}) << "";
            QTest::addRow("%s: long texts stored whole", s.data())
                << side << false << boxes("财务部", "2612140009", "一二三四五六七八九十一二三四五六七八九十", "1") << QStringList{}
                << "2612140009 2026-12-14 一二三四五六七八九十一二三四五六七八九十 1";
        }
        QTest::newRow("income: the listed entry saved again")
            << "income" << true << "" << QStringList{"单号重复,请重新输入一个单号"} << "";
        QTest::newRow("expense: the listed entry, 存盘 off") << "expense" << true << "" << QStringList{} << "";
        QTest::newRow("income: a new number typed over the listed entry")
            << "income" << true << "code1=2612140009;brief=押金" << QStringList{} << "2612140009 2026-12-14 押金 100";
    }
    void saveChecks()
    {
        QFETCH(QString, side);
        QFETCH(bool, listed);
        QFETCH(QString, boxes);
        QFETCH(QStringList, messages);
        QFETCH(QString, stored);
        TestDb t;
        TESTDB_VERIFY(t);
        const SideNames& s = sideOf(side);
        QVERIFY(seedWorld(t));
        QVERIFY(store(t, s, {kFirst, kDay}));
        QVERIFY(store(t, s, {QStringLiteral("ZC-0001"), kDay.addDays(-3)}));
        const QStringList before = storedRows(t, s);
        Opened o(t, s);
        if (!listed)
            QVERIFY(o.e.addBitBtnClick());
        type(o.e, boxes);
        const recedit::Values typed = o.e.editor().boxes();
        for (const QString& m : messages)
            t.dialogs().expect(m);
        QCOMPARE(o.e.okBitBtnClick(), !stored.isEmpty());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QStringList after = before;
        if (!stored.isEmpty()) {
            after << stored;
            after.sort();
            QCOMPARE(o.e.box(QStringLiteral("code1")), stored.section(u' ', 0, 0));
            QVERIFY(dayCodes(o.e).contains(stored.section(u' ', 0, 0)));
        } else {
            QCOMPARE(o.e.editor().boxes(), typed);  // the boxes keep what was typed
        }
        QStringList now = storedRows(t, s);
        now.sort();
        QCOMPARE(now, after);
    }

    // The expense's number watch: "存盘" goes off and the text boxes
    // read-only while 单号 names a stored entry, on again for a new number.
    void expenseWatchesTheNumber()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        const SideNames& s = sideOf(QStringLiteral("expense"));
        QVERIFY(seedWorld(t));
        QVERIFY(store(t, s, {kFirst, kDay}));
        Opened o(t, s);
        QCOMPARE(o.e.box(QStringLiteral("code1")), kFirst);
        QVERIFY(!o.e.saveEnabled());
        QVERIFY(!o.e.writable());
        QVERIFY(!o.e.okBitBtnClick());
        QVERIFY(o.e.addBitBtnClick());
        QVERIFY(o.e.saveEnabled() && o.e.writable());
        o.e.setBox(QStringLiteral("code1"), QStringLiteral("2612140001"));
        QVERIFY(!o.e.saveEnabled());
        o.e.setBox(QStringLiteral("code1"), QStringLiteral("2612140002"));
        QVERIFY(o.e.saveEnabled());
        QCOMPARE(storedRows(t, s).size(), 1);
        // The income's boxes stay as they are: its save refuses a repeat.
        Opened in(t, sideOf(QStringLiteral("income")));
        QVERIFY(in.e.saveEnabled() && in.e.writable());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // A failing insert leaves no row and the boxes as typed, and says so.
    void aFailedInsert_data()
    {
        QTest::addColumn<QString>("side");
        for (const QString& side : kSides)
            QTest::newRow(qPrintable(side)) << side;
    }
    void aFailedInsert()
    {
        QFETCH(QString, side);
        TestDb t;
        TESTDB_VERIFY(t);
        const SideNames& s = sideOf(side);
        QVERIFY(seedWorld(t));
        QVERIFY(refuseInserts(t, s.table));
        Opened o(t, s);
        type(o.e, QStringLiteral("department=财务部;brief=水电费;%1=12.5;name1=张三;remarks=十二月").arg(s.amount));
        const recedit::Values typed = o.e.editor().boxes();
        t.dialogs().expect(QStringLiteral("数据库出错,恢复原来数据库"));
        QVERIFY(!o.e.okBitBtnClick());
        QCOMPARE(o.e.editor().boxes(), typed);
        QCOMPARE(storedRows(t, s), QStringList{});
        QVERIFY(dayCodes(o.e).isEmpty());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // Two workstations save one number: the second's checks pass before the
    // first stores, so its write finds the number taken and stores under the
    // day's next free number, telling its operator which.
    void twoWorkstationsOneNumber_data() { aFailedInsert_data(); }
    void twoWorkstationsOneNumber()
    {
        QFETCH(QString, side);
        TestDb t;
        TESTDB_VERIFY(t);
        const SideNames& s = sideOf(side);
        QVERIFY(seedWorld(t));
        Opened first(t, s);
        Tdm1 dm(QStringLiteral("second"));
        QString error;
        QVERIFY2(dm.connect(&error), qPrintable(error));
        TgrobalsForm g2(dm);
        g2.setOperator(kSuper);
        Entry second(g2, s.side());
        second.FormActivate();
        second.DateTimePicker1Change(kDay);
        QCOMPARE(second.box(QStringLiteral("code1")), kFirst);
        type(first.e, QStringLiteral("department=财务部;brief=一号;%1=1").arg(s.amount));
        type(second, QStringLiteral("department=工程部;brief=二号;%1=2").arg(s.amount));
        QVERIFY(second.editor().cansave1());
        QVERIFY(first.e.okBitBtnClick());
        t.dialogs().expect(QStringLiteral("单号2612140001已被使用，本单已存为2612140002"));
        QVERIFY(second.editor().edittotable1());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(second.box(QStringLiteral("code1")), QStringLiteral("2612140002"));
        QCOMPARE(storedRows(t, s), (QStringList{"2612140001 2026-12-14 一号 1", "2612140002 2026-12-14 二号 2"}));
    }

    // 打印: a stored entry shown prints as stored; a new one is saved first
    // with every check and printed once stored; a refused save prints
    // nothing; an empty day has nothing to print.  The slip read back.
    void print_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::newRow("income") << "income" << "本公司其它收入单" << "收入金额";
        QTest::newRow("expense") << "expense" << "本公司其它支出单" << "支出金额";
    }
    void print()
    {
        QFETCH(QString, side);
        QFETCH(QString, title);
        QFETCH(QString, caption);
        TestDb t;
        TESTDB_VERIFY(t);
        const SideNames& s = sideOf(side);
        QVERIFY(seedWorld(t));
        plat::print::RecordingPrintOutput out;
        plat::print::PrintOutputScope scope(&out);
        Opened o(t, s);
        recedit::Values printed;
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        QVERIFY(!o.e.entryToPrint(&printed));

        // Not stored and refused: nothing stored, nothing printed.  (增加
        // counts on from the day's first number shown.)
        QVERIFY(o.e.addBitBtnClick());
        type(o.e, QStringLiteral("department=工程部;brief=;%1=88").arg(s.amount));
        t.dialogs().expect(QStringLiteral("摘要不能为空"));
        QVERIFY(!o.e.entryToPrint(&printed));
        QCOMPARE(storedRows(t, s), QStringList{});

        // Saved first, then printed.
        type(o.e, QStringLiteral("brief=设备维修;name1=王五;remarks=含配件"));
        QVERIFY(o.e.entryToPrint(&printed));
        QCOMPARE(storedRows(t, s), QStringList{"2612140002 2026-12-14 设备维修 88"});
        QVERIFY(other_money::printEntry(t.g(), s.side(), printed));
        QCOMPARE(out.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("slip.pdf")));
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, QSizeF(210, 297)));
        PTEST_VERIFY(pdftext::missing(pdf.text, {title, "日期", "摘要", "单号", caption, "部门", "经手人", "备注", "2026-12-14", "设备维修",
                                                 "2612140002", "￥88元", "工程部", "王五", "含配件", "页码 1"}));
        keepPicture(plat::print::renderPage(out.last().doc, 0, 100), s.side().printForm + u'_' + TestDb::backendName());

        // A stored entry prints as stored, whatever was typed over it.
        type(o.e, QStringLiteral("brief=改过的"));
        QVERIFY(o.e.entryToPrint(&printed));
        QCOMPARE(printed.value(QStringLiteral("brief")), QStringLiteral("设备维修"));
        QCOMPARE(o.e.box(QStringLiteral("brief")), QStringLiteral("设备维修"));
        QCOMPARE(storedRows(t, s).size(), 1);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // The queries: both end days included, 从 after 到 lists nothing, the
    // keyword in 单号 or 摘要 whatever the letters' case, % and _ as they
    // are; by date, then number, each row with its own date; the total.
    void query_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("rows");  // "day code"
        QTest::addColumn<QString>("total");
        const QDate d0 = kDay.addDays(-2), d1 = kDay.addDays(-1);
        for (const QString& side : kSides) {
            const QByteArray s = side.toLatin1();
            const QStringList all = {"2026-12-12 A-1", "2026-12-13 AB-7", "2026-12-13 B-2", "2026-12-14 C-3", "2026-12-14 D-4"};
            QTest::addRow("%s: both end days", s.data()) << side << d0 << kDay << "" << all << "165.55";
            QTest::addRow("%s: one day", s.data()) << side << d1 << d1 << "" << QStringList{"2026-12-13 AB-7", "2026-12-13 B-2"} << "30.25";
            QTest::addRow("%s: 从 after 到", s.data()) << side << kDay << d0 << "" << QStringList{} << "0";
            QTest::addRow("%s: ab in 单号 or 摘要", s.data())
                << side << d0 << kDay << "ab" << QStringList{"2026-12-13 AB-7", "2026-12-14 C-3"} << "60";
            QTest::addRow("%s: %% as a percent sign", s.data()) << side << d0 << kDay << "%" << QStringList{"2026-12-14 D-4"} << "0.3";
            QTest::addRow("%s: _ as an underscore", s.data()) << side << d0 << kDay << "_" << QStringList{} << "0";
            QTest::addRow("%s: a keyword outside the range", s.data()) << side << d1 << d1 << "房租" << QStringList{} << "0";
        }
    }
    void query()
    {
        QFETCH(QString, side);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, keyword);
        TestDb t;
        TESTDB_VERIFY(t);
        const SideNames& s = sideOf(side);
        QVERIFY(seedWorld(t));
        const QList<Stored> rows = {{QStringLiteral("D-4"), kDay, QStringLiteral("折扣5%"), 0.3},
                                    {QStringLiteral("C-3"), kDay, QStringLiteral("Cab费"), 40},
                                    {QStringLiteral("B-2"), kDay.addDays(-1), QStringLiteral("电费"), 10.25},
                                    {QStringLiteral("AB-7"), kDay.addDays(-1), QStringLiteral("水费"), 20},
                                    {QStringLiteral("A-1"), kDay.addDays(-2), QStringLiteral("房租"), 95},
                                    {QStringLiteral("Z-9"), kDay.addDays(1), QStringLiteral("ab后一天"), 1000}};
        for (const Stored& r : rows)
            QVERIFY(store(t, s, r));
        listing::List l(t.g(), s.query());
        listing::Criteria c;
        c.from = from;
        c.to = to;
        c.set(QString::fromLatin1(other_money::kKeyword), keyword);
        const listing::Outcome o = l.run(c);
        QVERIFY2(o.state == listing::Outcome::Done, qPrintable(o.error + o.message));
        QStringList listed;
        for (qsizetype r = 0; r < l.result().rows.size(); ++r)
            listed << plat::toDate(l.result().rows.value(r, QStringLiteral("date1"))).toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
                          l.result().rows.value(r, QStringLiteral("code1")).toString();
        QTEST(listed, "rows");
        QTEST(l.totalText(0), "total");
    }

    // The printed list: the company's name and the list's, the print date,
    // the columns without the remark, each row's own date, the total in
    // yuan, the page number.
    void queryPrint_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("income") << "income"
                                << QStringList{"本公司其他收入单", "打印日期：" + today(), "日期摘要单号收入金额部门经手人",
                                               "2026-12-13水费AB-720财务部张三", "2026-12-14Cab费C-340工程部王五", "收入合计：￥60元", "页码 1"};
        QTest::newRow("expense") << "expense"
                                 << QStringList{"本公司其他支出单", "打印日期：" + today(), "日期摘要单号支出金额部门经手人",
                                                "2026-12-13水费AB-720财务部张三", "2026-12-14Cab费C-340工程部王五", "支出合计：￥60元", "页码 1"};
    }
    void queryPrint()
    {
        QFETCH(QString, side);
        QFETCH(QStringList, printed);
        TestDb t;
        TESTDB_VERIFY(t);
        const SideNames& s = sideOf(side);
        QVERIFY(seedWorld(t));
        QVERIFY(store(t, s, {QStringLiteral("AB-7"), kDay.addDays(-1), QStringLiteral("水费"), 20, QStringLiteral("财务部"),
                             QStringLiteral("张三"), QStringLiteral("不印的备注")}));
        QVERIFY(store(t, s, {QStringLiteral("C-3"), kDay, QStringLiteral("Cab费"), 40, QStringLiteral("工程部"), QStringLiteral("王五")}));
        listing::List l(t.g(), s.query());
        listing::Criteria c;
        c.from = kDay.addDays(-1);
        c.to = kDay;
        c.set(QString::fromLatin1(other_money::kKeyword), QString());
        QCOMPARE(l.run(c).state, listing::Outcome::Done);
        plat::print::RecordingPrintOutput out;
        {
            plat::print::PrintOutputScope scope(&out);
            QVERIFY(listing::print(l));
        }
        QCOMPARE(out.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("list.pdf")));
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, QSizeF(210, 297)));
        PTEST_VERIFY(pdftext::missing(pdf.text, printed));
        PTEST_VERIFY(pdftext::unexpected(pdf.text, {QStringLiteral("不印的备注")}));
        keepPicture(plat::print::renderPage(out.last().doc, 0, 100), s.query().print.form + u'_' + TestDb::backendName());
    }
};

QTEST_MAIN(TestOtherMoney)
#include "tst_other_money.moc"
