// The settlement slips without a window, on both sides: the list of open
// bills, the amounts typed, the save's checks in their order, what a save
// writes (one row per bill paid, every column), a failure half way, two
// workstations proposing one number, the numbers proposed, a stored slip
// shown again, and the three printouts of each side.
#include "core/money.h"
#include "platform/print/output.h"
#include "settlement/open_items.h"
#include "settlement/ui/slip_print.h"
#include "slip_world.h"
#include "pictures.h"

#include <QSqlRecord>

using namespace slipworld;
using namespace ptest;

namespace {

// Expected messages with the side's words: %D the department's box, %N the
// number's name, %P the missing party, %S a stored number, %K 类型, %T
// 方式, %R 来源.
QStringList messagesOf(const Side& s, const QStringList& patterns)
{
    // Starts from an empty list and keeps the order of the patterns, because the messages are
    // compared in the order they are shown.
    QStringList out;
    // The pattern is copied into p because QString::replace changes its string in place. The
    // replacements are chained, so a side's word that itself contained a later marker would be
    // replaced again. With a pattern such as "%N长度必须大于4位" just the label changes, and the rest
    // stays as the form words it.
    for (QString p : patterns)
        out << p.replace(QStringLiteral("%D"), s.departmentLabel)
                   .replace(QStringLiteral("%N"), s.numberLabel)
                   .replace(QStringLiteral("%P"), s.partnerMissing)
                   .replace(QStringLiteral("%S"), s.numberStored)
                   .replace(QStringLiteral("%K"), s.kindLabel)
                   .replace(QStringLiteral("%T"), s.typeLabel)
                   .replace(QStringLiteral("%R"), s.sourceLabel);
    return out;
}

// A header change by the side's neutral names: department, name1, code,
// party (a name), kind, type, source, check.
void change(SlipBill& f, const QVariantMap& c)
{
    // The two sides keep kind, type, source and check under different column names. The neutral
    // key is therefore translated through the Side here, and the same test row serves both.
    const Side& s = f.side();
    bill::Header& h = f.header();
    // A QVariantMap is walked in key order, not in the order the row was written, so "check" comes
    // before "type". That does no harm because the branches write separate fields. A key that
    // matches no branch is ignored without a word, so a misspelt one leaves the slip unchanged.
    for (auto it = c.cbegin(); it != c.cend(); ++it) {
        const QString v = it.value().toString();
        if (it.key() == u"department")
            h.department = v;
        else if (it.key() == u"name1")
            h.handler = v;
        else if (it.key() == u"code")
            h.number = v;
        else if (it.key() == u"party") {
            // An empty name also takes away the party's code, so that no half of the party is left
            // for the checks to find. A name that is not empty leaves the old code standing, which
            // makes this branch fit for emptying the party and not for switching to another one.
            h.partner = v;
            h.partnerCode = v.isEmpty() ? QString() : h.partnerCode;
        } else if (it.key() == u"kind")
            h.extra.insert(s.kindColumn, v);
        else if (it.key() == u"type")
            h.extra.insert(s.typeColumn, v);
        else if (it.key() == u"source")
            h.extra.insert(s.sourceColumn, v);
        else if (it.key() == u"check")
            h.extra.insert(s.checkColumn, v);
    }
}

// Makes a statement of the slip table fail for the bill given.
void refuseRowsOf(TestDb& t, const Side& s, const QString& bill)
{
    // The condition is built as text because a trigger's definition takes no bound values. The
    // bill's number must therefore contain no single quote.
    const QString when = QStringLiteral("new.%1 = '%2'").arg(s.billColumn, bill);
    if (t.backend() == plat::Backend::Postgres) {
        // Postgres keeps a trigger's body in a function, which has to exist before the trigger can
        // name it. The dollar quoting lets the body hold its own single quotes.
        QVERIFY(t.exec(QStringLiteral("create function refuse() returns trigger language plpgsql as $$ begin "
                                      "raise exception 'refused'; end $$")));
        // The trigger fires before the insert and just for the bill named, so rows of other bills
        // in the same save go in normally.
        QVERIFY(t.exec(QStringLiteral("create trigger refuse before insert on %1 for each row when (%2) execute function refuse()")
                           .arg(s.slipTable, when)));
    } else {
        // In SQLite raise(abort) undoes the failing statement but leaves the surrounding
        // transaction and its earlier rows in place. Taking those back is left to the save, which
        // is what the test using this looks at.
        QVERIFY(t.exec(QStringLiteral("create trigger refuse before insert on %1 when %2 begin select raise(abort, 'refused'); end")
                           .arg(s.slipTable, when)));
    }
}

}  // namespace

// Qt Test calls the private slots one by one, and a slot ending in _data supplies the rows for the
// slot of the same name without it. Each test makes and seeds its own TestDb, so no stored slip,
// trigger or open bill carries over from one row to the next. Most tests then open a slip for the
// side fetched, fill its header, type amounts by bill and compare the dialogs shown with the rows
// stored.
class TestSlips : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The ending _data keeps Qt Test from running this as a test of its own. Tests that need
    // nothing but the side call it from their own _data slot and then fetch the column "side".
    void sides_data() { sideRows(); }

    // The party chosen lists its open bills; the list takes amounts in its
    // last column alone.
    void theListAndItsAmounts_data() { sides_data(); }
    void theListAndItsAmounts()
    {
        QFETCH(QString, side);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        auto f = openSlip(t, s);
        // Filling the header chooses the party, and with that the number is proposed and the open
        // bills are listed. Both are compared next, before anything is typed.
        fill(*f);
        QCOMPARE(f->header().number, QStringLiteral("CG-2612140001"));
        QCOMPARE(listed(*f, QStringLiteral("code")), billsOf(s));
        // The amounts are compared in list order, so the first bill has 100 open and the second
        // 50.5. Other tests of this class build their expected figures on these two.
        QCOMPARE(listed(*f, QStringLiteral("unmoney")), (QStringList{QStringLiteral("100"), QStringLiteral("50.5")}));
        // Cells are addressed by a row key and not by position, so the key is looked up from the
        // bill's number once and used throughout.
        const QString first = rowOf(*f, billsOf(s).first());
        t.dialogs().reset();
        // A number, a negative one, one above what is open: taken as typed.
        for (const char* typed : {"40", "-50", "150.25"}) {
            // 150.25 is more than the 100 open, yet the cell takes it without a word. The question
            // about such an amount belongs to the save.
            QVERIFY(f->setCell(first, QStringLiteral("sfk_money"), QString::fromLatin1(typed)));
            QCOMPARE(lineOf(*f, first).value(QStringLiteral("sfk_money")).toDouble(), QString::fromLatin1(typed).toDouble());
        }
        // The three amounts went into the same cell and replaced one another. The total is
        // therefore the last one, 150.25, and not the sum 40 - 50 + 150.25 = 140.25.
        QCOMPARE(f->header().total, QStringLiteral("150.25"));
        // Not a number: told, the amount stays.
        QVERIFY(!f->setCell(first, QStringLiteral("sfk_money"), QStringLiteral("abc")));
        QCOMPARE(shown(t), s.amountWrong);
        QCOMPARE(lineOf(*f, first).value(QStringLiteral("sfk_money")).toDouble(), 150.25);
        // Emptied: the amount goes.
        QVERIFY(f->setCell(first, QStringLiteral("sfk_money"), QString()));
        // An emptied cell has to be null and not 0, so that a bill without an amount can be told
        // from one where a zero was typed.
        QVERIFY(lineOf(*f, first).value(QStringLiteral("sfk_money")).isNull());
        // The other cells take nothing.
        for (const char* column : {"date1", "code", "all_money", "moneyed", "unmoney"})
            QVERIFY2(!f->setCell(first, QString::fromLatin1(column), QStringLiteral("7")), column);
        // A refusal could still have changed something on its way, so the list is read again: the
        // bills' numbers and the first bill's total must be what they were before the "7".
        QCOMPARE(listed(*f, QStringLiteral("code")), billsOf(s));
        QCOMPARE(lineOf(*f, first).value(QStringLiteral("all_money")).toDouble(), 100.0);
    }

    // The save's checks in their order: a chain that stops at its first
    // failure, then the number's own tests, which all speak.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("side");
        // The map names just the fields that differ from a properly filled slip. A field left out
        // keeps what fill gave it.
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<QString>("stored");  // a row of the slip table under this number first
        QTest::addColumn<QStringList>("messages");
        const QVariantMap allEmpty{{"department", ""}, {"name1", ""}, {"code", ""}, {"party", ""},
                                   {"kind", ""},       {"type", ""},  {"source", ""}};
        for (const char* side : {"payment", "receipt"}) {
            const Side& s = sideNamed(QString::fromLatin1(side));
            // The chain stops at the department, so the handler, party, kind, method and source
            // stay silent although they are empty too. The tests of the number run regardless and
            // add their own two messages, for the length and for the digits.
            QTest::addRow("%s: all empty", side) << side << allEmpty << QString()
                                                 << messagesOf(s, {"%D空，不能存盘", "%N长度必须大于4位", "%N最后4位必须为数字"});
            // With both empty just the handler is named, which fixes its place before the party in
            // the chain.
            QTest::addRow("%s: handler and party empty", side)
                << side << QVariantMap{{"name1", ""}, {"party", ""}} << QString() << QStringList{QStringLiteral("经手人空，不能存盘")};
            QTest::addRow("%s: party empty", side) << side << QVariantMap{{"party", ""}} << QString() << messagesOf(s, {"%P"});
            QTest::addRow("%s: kind empty", side) << side << QVariantMap{{"kind", ""}} << QString() << messagesOf(s, {"%K空，不能存盘"});
            QTest::addRow("%s: method empty", side) << side << QVariantMap{{"type", ""}} << QString() << messagesOf(s, {"%T空，不能存盘"});
            QTest::addRow("%s: source empty", side) << side << QVariantMap{{"source", ""}} << QString() << messagesOf(s, {"%R空，不能存盘"});
            // Four characters are one too few, since the length must be above 4. The digits pass,
            // so there is a single message.
            QTest::addRow("%s: 1234", side) << side << QVariantMap{{"code", "1234"}} << QString() << messagesOf(s, {"%N长度必须大于4位"});
            // Fails both the length and the digits and expects both messages: the tests of the
            // number do not stop one another.
            QTest::addRow("%s: ABCD", side) << side << QVariantMap{{"code", "ABCD"}} << QString()
                                            << messagesOf(s, {"%N长度必须大于4位", "%N最后4位必须为数字"});
            // This number is long enough and ends in the digits 0001, so the blank in front is the
            // one thing that can be refused.
            QTest::addRow("%s: a leading blank", side) << side << QVariantMap{{"code", " CG-2612140001"}} << QString()
                                                       << QStringList{QStringLiteral("单号不能为空")};
            // Five blanks pass the length test, since 5 is above 4. They then fail the test for
            // digits and the one for a blank in front, in that order.
            QTest::addRow("%s: a blank number of blanks", side)
                << side << QVariantMap{{"code", "     "}} << QString()
                << messagesOf(s, {"%N最后4位必须为数字", "单号不能为空"});
            // The cheque's number is asked for when the method is 支票. The filled slip passes
            // without one, as the row with nothing wrong shows.
            QTest::addRow("%s: 支票 without number", side) << side << QVariantMap{{"type", "支票"}} << QString()
                                                          << QStringList{QStringLiteral("支票号空，不能存盘")};
            // Expecting the general question means that the checks let the slip through and the
            // save got as far as asking.
            QTest::addRow("%s: 支票 with its number", side) << side << QVariantMap{{"type", "支票"}, {"check", "No.7"}} << QString()
                                                           << QStringList{kConfirm};
            QTest::addRow("%s: a stored number", side) << side << QVariantMap{{"code", "CG-2612140001"}} << QStringLiteral("CG-2612140001")
                                                       << messagesOf(s, {"%S"});
            // The cheque has no number here either, but just the stored number is reported. The
            // test for a stored number therefore comes first and ends the checks.
            QTest::addRow("%s: a stored number and a cheque", side)
                << side << QVariantMap{{"type", "支票"}, {"code", "CG-2612140001"}} << QStringLiteral("CG-2612140001") << messagesOf(s, {"%S"});
            QTest::addRow("%s: nothing wrong", side) << side << QVariantMap{} << QString() << QStringList{kConfirm};
        }
    }
    void saveChecks()
    {
        QFETCH(QString, side);
        QFETCH(QVariantMap, change);
        QFETCH(QString, stored);
        QFETCH(QStringList, messages);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        // The row goes in before the slip is opened and names the bill 'X', which is not one of
        // the bills listed, so the open amounts stay as seeded. The row's change then puts the
        // same number into the slip.
        if (!stored.isEmpty())
            QVERIFY(t.exec(QStringLiteral("insert into %1 (code, %2, %3) values (?, ?, 'X')").arg(s.slipTable, s.amountColumn, s.billColumn),
                           {stored, 1.0}));
        auto f = openSlip(t, s);
        fill(*f);
        // One bill needs an amount of a cent or more. Without it a slip that passes the header's
        // checks would be refused for having no data, and the rows expecting the question would
        // fail.
        QVERIFY(f->setCell(rowOf(*f, billsOf(s).first()), QStringLiteral("sfk_money"), QStringLiteral("10")));
        // The fetched variable change hides the function of that name, hence the leading colons.
        // The cast is valid because the form handed back is f, which is a SlipBill, and change
        // needs its side().
        PTEST_VERIFY(expectChecks(*f, [&change](billform::BillForm& b) { ::change(static_cast<SlipBill&>(b), change); }, messages));
    }

    // An amount above what its bill has open (in whole cents; for a return
    // owed back, beyond it) is saved as typed once the operator confirms a
    // question naming those bills, amount and open amount, asked in place of
    // the general one with Cancel as its default; Cancel stores nothing and
    // keeps the slip.  Amounts as "bill=amount" (bill 0 and 1 the world's,
    // 2 a return of 30 that names no bill); over: the question's lines.
    void anAmountAboveWhatIsOpenAsks_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QStringList>("over");
        for (const char* side : {"payment", "receipt"}) {
            const Side& s = sideNamed(QString::fromLatin1(side));
            const QStringList bills = billsOf(s);
            // side is a plain char pointer. Comparing it with a QByteArray compares the text,
            // where two pointers would compare as addresses.
            const QString now = side == QByteArray("payment") ? QStringLiteral("现付金额") : QStringLiteral("现收金额");
            const QString open = side == QByteArray("payment") ? QStringLiteral("未付金额") : QStringLiteral("未收金额");
            // Builds one line of the question, for example the bill's number followed by "现付金额
            // 100.01 未付金额 100" on the payment side.
            const auto line = [&](const QString& bill, const char* amount, const char* left) {
                return QStringLiteral("%1 %2 %3 %4 %5").arg(bill, now, QString::fromLatin1(amount), open, QString::fromLatin1(left));
            };
            // Paying exactly what is open is not above it. For the return that is -30, the whole
            // of what is owed back.
            QTest::addRow("%s: all that is open", side) << side << QStringList{"0=100", "1=50.5", "2=-30"} << QStringList{};
            // 100.004 comes to 10000 whole cents, the same as the 100 open, so the general
            // question is asked.
            QTest::addRow("%s: less than a cent above", side) << side << QStringList{"0=100.004"} << QStringList{};
            QTest::addRow("%s: a negative amount", side) << side << QStringList{"0=-5"} << QStringList{};
            // 100.01 is 10001 cents against 10000 open, the smallest amount that brings up the
            // special question.
            QTest::addRow("%s: a cent above", side) << side << QStringList{"0=100.01"} << QStringList{line(bills[0], "100.01", "100")};
            // The question names the bills in list order and leaves out those within their limit.
            // Here 999 exceeds 100 and 50.51 exceeds 50.5, while -10 stays within the -30 of the
            // return.
            QTest::addRow("%s: two above, one within", side) << side << QStringList{"0=999", "1=50.51", "2=-10"}
                                                            << QStringList{line(bills[0], "999", "100"), line(bills[1], "50.51", "50.5")};
            // For a return the open amount is negative and the comparison turns round: -40 lies
            // beyond -30, although as a number it is smaller.
            QTest::addRow("%s: more than a return owes back", side) << side << QStringList{"2=-40"}
                                                                     << QStringList{line(QStringLiteral("TH-2612050001"), "-40", "-30")};
        }
    }
    void anAmountAboveWhatIsOpenAsks()
    {
        QFETCH(QString, side);
        QFETCH(QStringList, amounts);
        QFETCH(QStringList, over);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        // A return over 30 whose link to a bill is empty. It is listed as a row of its own, under
        // its own number and with -30 open.
        QVERIFY(t.exec(QStringLiteral("insert into %1 (code, date1, %2, %3, all_money) values ('TH-2612050001', ?, ?, '', 30)")
                           .arg(s.returnTable, s.partnerColumn, s.returnLink),
                       {QDate(2026, 12, 5), partyCode(s)}));
        // The position in this list is the number before the equals sign in the test's rows, and
        // it is also the order the list is expected to show.
        const QStringList keys = billsOf(s) << QStringLiteral("TH-2612050001");
        auto f = openSlip(t, s);
        fill(*f);
        QCOMPARE(listed(*f, QStringLiteral("code")), keys);
        QCOMPARE(listed(*f, QStringLiteral("unmoney")), (QStringList{QStringLiteral("100"), QStringLiteral("50.5"), QStringLiteral("-30")}));
        // An entry such as "2=-40" is split at the equals sign: 2 picks the bill's number from
        // keys, and "-40" is typed into that bill's cell.
        for (const QString& a : amounts)
            QVERIFY(f->setCell(rowOf(*f, keys[a.section(u'=', 0, 0).toInt()]), QStringLiteral("sfk_money"), a.section(u'=', 1)));
        // Taken after typing and before any save, so it can serve twice: to show that Cancel
        // changed no amount, and as the expected content of the table after the confirmed save.
        QStringList typed = listed(*f, QStringLiteral("sfk_money"));
        // The special question consists of a heading with the side's two captions, one line per
        // bill exceeded and the closing question, separated by line feeds.
        const QString question = over.isEmpty() ? kConfirm
                                                 : QStringLiteral("以下单据%1超过%2:\n").arg(s.nowCaption, s.openCaption) + over.join(u'\n') +
                                                       QStringLiteral("\n确定要存盘吗?");
        // Cancelled: nothing stored, the slip as it was.
        t.dialogs().reset();
        t.dialogs().expect(question, plat::Cancel);
        QVERIFY(!f->okBitBtnClick());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        // For an amount above what is open the default moves from Ok to Cancel, so pressing Enter
        // by habit does not store it.
        QCOMPARE(t.dialogs().shown().first().request.defaultButton, over.isEmpty() ? plat::Ok : plat::Cancel);
        QCOMPARE(count(t, s.slipTable), 0);
        QCOMPARE(listed(*f, QStringLiteral("sfk_money")), typed);
        QCOMPARE(f->header().number, QStringLiteral("CG-2612140001"));
        QVERIFY(f->okEnabled());
        // Confirmed: every amount of a cent stored as typed.
        t.dialogs().reset();
        // The same question has to come again after a Cancel. The slip keeps no memory of having
        // asked.
        t.dialogs().expect(question);
        QVERIFY(f->okBitBtnClick());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QStringList stored;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            // Looked up by bill, one row at most being expected for each. A bill without a row
            // yields a null value, written as "-" to match how the list shows an empty amount.
            const QVariant v = t.scalar(QStringLiteral("select %1 from %2 where %3=?").arg(s.amountColumn, s.slipTable, s.billColumn), {keys[i]});
            stored << (v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble()));
        }
        // An amount that comes to 0 cents gets no row, so its typed text is turned into "-" before
        // the two lists are compared.
        for (QString& a : typed)
            if (a != u"-" && money::cents(a.toDouble()) == 0)
                a = QStringLiteral("-");
        QCOMPARE(stored, typed);
    }

    // A cash sale's receipt row holds the number of its bill: a receipt slip
    // cannot be saved under it.
    void aCashSalesNumberIsTaken()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        // The row carries the same number as slip and as bill, and the date kDay, so that the
        // slips of the day include it.
        QVERIFY(t.exec(QStringLiteral("insert into show_sk (code, sk_date, show_code, all_money, sk_money, xfdm) values "
                                      "('XS-2612140001', ?, 'XS-2612140001', 8, 8, 'K00001')"),
                       {kDay}));
        auto f = openSlip(t, settlement::receiptSide());
        // The day's slips show it as a slip of one row.
        QCOMPARE(f->dayList(), QStringList{QStringLiteral("XS-2612140001")});
        // Opening the form showed the stored row at once. A new slip therefore has to be started
        // with the append button before anything can be filled in.
        QCOMPARE(f->state(), billform::BillForm::State::Stored);
        QCOMPARE(listed(*f, QStringLiteral("code")), QStringList{QStringLiteral("XS-2612140001")});
        f->appendBitBtnClick();
        fill(*f);
        // The proposal goes on from the number that was on screen, so it keeps the prefix XS and
        // counts from 0001 to 0002.
        QCOMPARE(f->header().number, QStringLiteral("XS-2612140002"));
        // The header came from the stored row; its kind, method and source anew.
        change(*f, {{"kind", "应收款"}, {"type", "现金"}, {"source", "现金—人民币"}});
        QVERIFY(f->setCell(rowOf(*f, QStringLiteral("XS-2612010001")), QStringLiteral("sfk_money"), QStringLiteral("1")));
        // The number is written over the proposal just before the checks run, as if the operator
        // had typed the sale's number by hand.
        PTEST_VERIFY(expectChecks(*f, [](billform::BillForm& b) { b.header().number = QStringLiteral("XS-2612140001"); },
                                  {QStringLiteral("此收款单号已经存在，不能存盘")}));
    }

    // One row per bill with an amount of at least a cent, every column.
    void aSaveWritesEveryColumn_data() { sides_data(); }
    void aSaveWritesEveryColumn()
    {
        QFETCH(QString, side);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        // The operator is an ordinary user who gets the right 录入 for this side's menu entry. His
        // name differs from the handler 张三, so input_name and name1 cannot be mistaken for each
        // other below.
        QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('1', '李四', 'x', ?, '录入')"),
                       {s.rightsKey}));
        t.g().setOperator(QStringLiteral("李四"));
        // The form is built step by step because the operator has to be set before FormActivate
        // runs.
        auto f = std::make_unique<SlipBill>(t.g(), s);
        QVERIFY(f->FormActivate());
        f->header().date = kDay;
        // Assigning the header's date tells the form nothing, so the handler of the date box is
        // called as a change by hand would do.
        f->DateTimePicker1Change();
        fill(*f);
        // One day later than the slip's date, so that a save writing the wrong date into either
        // column is noticed.
        f->header().inputDate = kDay.addDays(1);
        // Comes after fill, which would otherwise leave its own choices in these fields. The
        // values differ from one another, so columns swapped in the insert show up.
        change(*f, {{"type", "支票"}, {"check", "No.7"}, {"source", "工商银行"}, {"kind", "预付款"}});
        // A quote and a percent sign in one text: the first would end an SQL literal and the
        // second could be taken for a placeholder if the remark were pasted into the statement.
        f->header().extra.insert(QStringLiteral("remark"), QStringLiteral("O'Neil 50%"));
        const QStringList bills = billsOf(s);
        QVERIFY(f->setCell(rowOf(*f, bills[0]), QStringLiteral("sfk_money"), QStringLiteral("40")));
        // 0.004 is less than a cent, so the second bill must get no row. That is why a single row
        // is expected although two amounts were typed.
        QVERIFY(f->setCell(rowOf(*f, bills[1]), QStringLiteral("sfk_money"), QStringLiteral("0.004")));
        t.dialogs().reset();
        t.dialogs().expect(kConfirm);
        QVERIFY(f->okBitBtnClick());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(f->lastSave().number, QStringLiteral("CG-2612140001"));
        QList<QSqlRecord> rows;
        QVERIFY(t.db().select(QStringLiteral("select * from %1").arg(s.slipTable), {}, &rows));
        QCOMPARE(rows.size(), 1);
        const QSqlRecord r = rows.first();
        // Sixteen is also the number of columns compared below. A column added to the table fails
        // here until this test compares it as well.
        QCOMPARE(r.count(), 16);
        const auto text = [&r](const QString& c) { return r.value(c).toString(); };
        QCOMPARE(text(QStringLiteral("code")), QStringLiteral("CG-2612140001"));
        QCOMPARE(plat::toDate(r.value(s.dateColumn)), kDay);
        // all_money holds the bill's whole amount, 100, while the side's amount column holds the
        // 40 paid by this slip.
        QCOMPARE(r.value(QStringLiteral("all_money")).toDouble(), 100.0);
        QCOMPARE(r.value(s.amountColumn).toDouble(), 40.0);
        QCOMPARE(text(s.kindColumn), QStringLiteral("预付款"));
        QCOMPARE(text(s.sourceColumn), QStringLiteral("工商银行"));
        QCOMPARE(text(s.checkColumn), QStringLiteral("No.7"));
        QCOMPARE(text(QStringLiteral("remark")), QStringLiteral("O'Neil 50%"));
        QCOMPARE(text(s.billColumn), bills[0]);
        QCOMPARE(text(QStringLiteral("name1")), QStringLiteral("张三"));
        QCOMPARE(text(QStringLiteral("input_name")), QStringLiteral("李四"));
        QCOMPARE(text(s.typeColumn), QStringLiteral("支票"));
        // The date of the bill itself, taken from its list row, and not the date of the slip,
        // which is kDay.
        QCOMPARE(plat::toDate(r.value(s.billDateColumn)), QDate(2026, 12, 1));
        QCOMPARE(plat::toDate(r.value(QStringLiteral("input_date"))), kDay.addDays(1));
        QCOMPARE(text(QStringLiteral("department")), QStringLiteral("采购部"));
        QCOMPARE(text(s.partnerColumn), partyCode(s));
        // Afterwards: the list empty, the next number proposed; the payment's
        // header back to its defaults, the receipt's kept.
        QVERIFY(f->lines().isEmpty());
        QCOMPARE(f->header().number, QStringLiteral("CG-2612140002"));
        // The party stays on both sides, even where the method and the handler are reset.
        QCOMPARE(f->header().partner, partyName(s));
        QCOMPARE(f->header().text(s.typeColumn), s.resetAfterSave ? QStringLiteral("现金") : QStringLiteral("支票"));
        QCOMPARE(f->header().handler, s.resetAfterSave ? QString() : QStringLiteral("张三"));
        QVERIFY(f->okEnabled());
        // The day's slips reach it, with what is now open.
        f->header().number = QStringLiteral("CG-2612140001");
        // The find button reads the number from the header and shows the stored slip in place of
        // the new one.
        f->findBitBtnClick();
        QCOMPARE(f->state(), billform::BillForm::State::Stored);
        QVERIFY(!f->okEnabled());
        QCOMPARE(listed(*f, QStringLiteral("code")), QStringList{bills[0]});
        // The amount settled so far includes this slip's own 40, which leaves 100 - 40 = 60 open
        // in the next column.
        QCOMPARE(listed(*f, QStringLiteral("moneyed")), QStringList{QStringLiteral("40")});
        QCOMPARE(listed(*f, QStringLiteral("unmoney")), QStringList{QStringLiteral("60")});
        QCOMPARE(f->header().partner, partyName(s));
        QCOMPARE(f->header().text(s.checkColumn), QStringLiteral("No.7"));
    }

    // The handler's list before a department is chosen: the payment says
    // so, the receipt offers nothing and says nothing.
    void theHandlerWithoutADepartment_data() { sides_data(); }
    void theHandlerWithoutADepartment()
    {
        QFETCH(QString, side);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        auto f = openSlip(t, s);
        // The department is emptied after opening and the handler is not filled in, so the
        // drop-down meets the state of an operator who goes to the handler first.
        f->header().department.clear();
        t.dialogs().reset();
        QStringList items;
        QVERIFY(!f->dropDownItems(QStringLiteral("name1"), &items));
        QVERIFY(items.isEmpty());
        QCOMPARE(t.dialogs().shownTexts(), side == u"receipt" ? QStringList() : QStringList{QStringLiteral("请先选择部门")});
    }

    // Rows but no amount of a cent: nothing to save, the number kept.
    void noAmountNothingSaved_data() { sides_data(); }
    void noAmountNothingSaved()
    {
        QFETCH(QString, side);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        auto f = openSlip(t, s);
        fill(*f);
        // 0.001 is taken by the cell but comes to no cent, so the slip has rows and still nothing
        // to store.
        QVERIFY(f->setCell(rowOf(*f, billsOf(s).first()), QStringLiteral("sfk_money"), QStringLiteral("0.001")));
        // The refusal stands in place of the question: the operator is not asked to confirm a save
        // that would write nothing.
        PTEST_VERIFY(expectChecks(*f, QVariantMap{}, {QStringLiteral("没有数据, 不能存盘")}));
        QCOMPARE(f->header().number, QStringLiteral("CG-2612140001"));
        QCOMPARE(count(t, s.slipTable), 0);
    }

    // An amount that reaches the save past the cent, by any road but the
    // grid (here written into the list row directly), is stored in whole
    // cents, half to even; one below half a cent is no amount.
    void theSaveStoresWholeCents_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("stored");  // empty: nothing
        for (const char* side : {"payment", "receipt"}) {
            // 5.005 is 500.5 cents, half way between 500 and 501. The even one wins, which gives
            // 5.
            QTest::addRow("%s: 5.005", side) << side << 5.005 << "5";
            QTest::addRow("%s: 5.015", side) << side << 5.015 << "5.02";
            // The double nearest to 2.675 lies slightly below it, and so does the one for 5.015.
            // Expecting 2.68 and 5.02 means that the rounding goes by the decimal figure: 267.5
            // cents go to the even 268, and 501.5 to 502.
            QTest::addRow("%s: 2.675", side) << side << 2.675 << "2.68";
            // -712.5 cents go to the even -712. Rounding halves away from zero would give -7.13.
            QTest::addRow("%s: -7.125", side) << side << -7.125 << "-7.12";
            QTest::addRow("%s: 0.004", side) << side << 0.004 << "";
        }
    }
    void theSaveStoresWholeCents()
    {
        QFETCH(QString, side);
        QFETCH(double, amount);
        QFETCH(QString, stored);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        auto f = openSlip(t, s);
        fill(*f);
        // Writes the double straight into the list row and so passes by setCell and whatever it
        // does to typed text.
        QVERIFY(f->updateLine(rowOf(*f, billsOf(s).first()), {{QStringLiteral("sfk_money"), amount}}));
        // ok1 is the writing part of the save and is called without the checks and the question,
        // so the amount meets nothing but the save's own rounding.
        const bill::Saved saved = f->ok1();
        QCOMPARE(saved.ok, !stored.isEmpty());
        QList<QSqlRecord> rows;
        QVERIFY(t.db().select(QStringLiteral("select %1 from %2").arg(s.amountColumn, s.slipTable), {}, &rows));
        QCOMPARE(rows.size(), stored.isEmpty() ? 0 : 1);
        if (stored.isEmpty())
            return;
        QCOMPARE(rows.first().value(0).toDouble(), stored.toDouble());
        // The total reported by the save must agree with the rounded amount in the table and not
        // with the raw one handed in.
        QCOMPARE(saved.total, stored.toDouble());
    }

    // A second insert that fails leaves nothing; the slip stays on screen.
    void aFailingInsertLeavesNothing_data() { sides_data(); }
    void aFailingInsertLeavesNothing()
    {
        QFETCH(QString, side);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        auto f = openSlip(t, s);
        fill(*f);
        const QStringList bills = billsOf(s);
        QVERIFY(f->setCell(rowOf(*f, bills[0]), QStringLiteral("sfk_money"), QStringLiteral("10")));
        QVERIFY(f->setCell(rowOf(*f, bills[1]), QStringLiteral("sfk_money"), QStringLiteral("20")));
        // The refusal is aimed at the second bill, so the first row has already been inserted when
        // the save fails. An empty table afterwards then shows that the first row was taken back
        // too.
        refuseRowsOf(t, s, bills[1]);
        // Makes sure that setting up the trigger left no transaction open. The same test after the
        // save then speaks about the save alone.
        QVERIFY(!t.db().inTransaction());
        t.dialogs().reset();
        // The two dialogs are expected in this order: the operator confirms first, and the failure
        // is told after the rows have been tried.
        t.dialogs().expect(kConfirm).expect(QStringLiteral("数据库出错,恢复原来数据库"));
        QVERIFY(!f->okBitBtnClick());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(count(t, s.slipTable), 0);
        QVERIFY(!t.db().inTransaction());
        QCOMPARE(f->header().number, QStringLiteral("CG-2612140001"));
        // Both amounts are still in the list, so the operator can try again without typing them
        // anew.
        QCOMPARE(listed(*f, QStringLiteral("sfk_money")), (QStringList{QStringLiteral("10"), QStringLiteral("20")}));
        QVERIFY(f->okEnabled());
    }

    // Two workstations propose one number and both pass the checks before
    // either writes: two slips, distinct numbers.
    void twoWorkstationsOneNumber_data() { sides_data(); }
    void twoWorkstationsOneNumber()
    {
        QFETCH(QString, side);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        // The second workstation gets a connection of its own under another name, because a
        // transaction belongs to one connection and sharing it would hide the conflict.
        Tdm1 dm2(QStringLiteral("second"));
        QString error;
        QVERIFY2(dm2.connect(&error), qPrintable(error));
        TgrobalsForm g2(dm2);
        auto a = openSlip(t, s);
        // Built by hand, since this slip has to work on the second workstation's globals, with the
        // operator set before the form is activated.
        SlipBill b(g2, s);
        g2.setOperator(kSuper);
        QVERIFY(b.FormActivate());
        b.header().date = kDay;
        b.DateTimePicker1Change();
        fill(*a);
        fill(b);
        // A proposal reserves nothing in the database, so both forms arrive at the same number.
        // The rest of the test depends on this.
        QCOMPARE(a->header().number, b.header().number);
        // The two slips pay different bills, so the stored rows show later which slip got which
        // number.
        QVERIFY(a->setCell(rowOf(*a, billsOf(s)[0]), QStringLiteral("sfk_money"), QStringLiteral("10")));
        QVERIFY(b.setCell(rowOf(b, billsOf(s)[1]), QStringLiteral("sfk_money"), QStringLiteral("20")));
        t.dialogs().reset();
        // Both checks run before either write. The second slip's check is therefore out of date
        // when it is saved, and the save itself has to find the number taken.
        QVERIFY(a->cansave1());
        QVERIFY(b.cansave1());
        QVERIFY(a->ok1().ok);
        const bill::Saved second = b.ok1();
        QVERIFY2(second.ok, qPrintable(second.error));
        QCOMPARE(a->lastSave().number, QStringLiteral("CG-2612140001"));
        QCOMPARE(second.number, QStringLiteral("CG-2612140002"));
        // The save reports the change of number, which lets the form tell the operator about it.
        QVERIFY(second.renumbered);
        QCOMPARE(t.scalar(QStringLiteral("select count(distinct code) from %1").arg(s.slipTable)).toInt(), 2);
        // The second bill must stand under the second number, so the later slip moved on and the
        // first one's row was not overwritten.
        QCOMPARE(t.scalar(QStringLiteral("select %1 from %2 where code='CG-2612140002'").arg(s.billColumn, s.slipTable)).toString(),
                 billsOf(s)[1]);
    }

    // Workstations saving slips of one proposed number at once: every slip
    // stored, each under a number of its own.
    // A slip's number taken by another workstation's slip before "存盘":
    // the slip is stored under the next free number, and the operator is
    // told so.
    void aNumberTakenMeanwhileGoesToTheNextOne_data() { sides_data(); }
    void aNumberTakenMeanwhileGoesToTheNextOne()
    {
        QFETCH(QString, side);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        auto a = openSlip(t, s);
        fill(*a);
        // Remembered before the other workstation starts, because both the number it will take and
        // the one that follows are worked out from it.
        const QString number = a->header().number;
        QVERIFY(a->setCell(rowOf(*a, billsOf(s)[0]), QStringLiteral("sfk_money"), QStringLiteral("10")));
        {
            // The second workstation lives in this block alone, so its form and connection are
            // gone before the first slip is saved.
            Tdm1 dm2(QStringLiteral("second"));
            QString error;
            QVERIFY2(dm2.connect(&error), qPrintable(error));
            TgrobalsForm g2(dm2);
            g2.setOperator(kSuper);
            SlipBill b(g2, s);
            QVERIFY(b.FormActivate());
            b.header().date = kDay;
            b.DateTimePicker1Change();
            fill(b);
            // The first slip is filled in but not stored, so its number still counts as free and
            // is proposed a second time.
            QCOMPARE(b.header().number, number);
            QVERIFY(b.setCell(rowOf(b, billsOf(s)[1]), QStringLiteral("sfk_money"), QStringLiteral("20")));
            t.dialogs().reset();
            // Both workstations run in this process and share the recorded dialogs, so the record
            // is cleared and the question expected afresh for each save.
            t.dialogs().expect(b.config().confirmSave, plat::Ok, QStringLiteral("操作提示"));
            QVERIFY2(b.okBitBtnClick(), qPrintable(shown(t)));
            QCOMPARE(b.lastSave().number, number);
            b.FormClose();
        }
        t.dialogs().reset();
        t.dialogs().expect(a->config().confirmSave, plat::Ok, QStringLiteral("操作提示"));
        const QString next = TgrobalsForm::codenext(number);
        // This message follows the question in the list of expected dialogs: the new number is
        // known just after the save has found the old one taken.
        t.dialogs().expect(QStringLiteral("%1%2已被使用，本单已存为%3").arg(a->kind().word, number, next));
        QVERIFY2(a->okBitBtnClick(), qPrintable(shown(t)));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(a->lastSave().number, next);
        const QString paid = QStringLiteral("select %1 from %2 where code=?").arg(s.billColumn, s.slipTable);
        // The number both wanted belongs to the slip saved first, which paid the second bill. The
        // slip that had to move paid the first.
        QCOMPARE(t.scalar(paid, {number}).toString(), billsOf(s)[1]);
        QCOMPARE(t.scalar(paid, {next}).toString(), billsOf(s)[0]);
    }

    void workstationsAtOnce_data() { sides_data(); }
    void workstationsAtOnce()
    {
        QFETCH(QString, side);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        const bill::Kind& kind = settlement::slipKind(s);
        // Builds the same bill at each call, with the same number, so that the savers compete for
        // one number again and again. The globals passed in are not needed.
        const auto make = [&s](TgrobalsForm&) {
            bill::Bill b;
            b.number = QStringLiteral("CG-2612140001");
            b.department = QStringLiteral("采购部");
            b.date = kDay;
            // Gives each header column some text, so the insert has a value for all of them
            // whichever side is tested.
            for (const QString& c : settlement::slipKind(s).headerColumns)
                b.header.insert(c, QStringLiteral("x"));
            // Has to follow the loop: insert replaces the value under an existing key, and this
            // column needs a date where the loop may have put the text.
            b.header.insert(QStringLiteral("input_date"), kDay);
            b.lines = {{{QStringLiteral("all_money"), 100.0},
                        {s.amountColumn, 1.0},
                        {s.billColumn, billsOf(s)[0]},
                        {s.billDateColumn, QDate(2026, 12, 1)}}};
            return b;
        };
        const ConcurrentSaves c = saveConcurrently(kind, 3, 15, make, QString());
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        // Three times fifteen saves make 45, so no save may give up because its number was taken.
        QCOMPARE(c.stored, 45);
        // 45 distinct numbers together with 45 rows mean that no two slips share a number and none
        // was stored twice.
        QCOMPARE(t.scalar(QStringLiteral("select count(distinct code) from %1").arg(s.slipTable)).toInt(), 45);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(s.slipTable)).toInt(), 45);
    }

    // The numbers proposed are not stored: the department's first free one,
    // the next free one after a number, the first free one of the day for a
    // number that does not end in four digits.
    void numbersProposed_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("inBox");
        QTest::addColumn<QString>("proposed");
        for (const char* side : {"payment", "receipt"}) {
            // 0001 and 0002 are stored before the form opens, so the next free number after 0001
            // is 0003 and not 0002.
            QTest::addRow("%s: after a stored number", side) << side << "CG-2612140001" << "CG-2612140003";
            // The search goes on from the number in the box, so 0006 is proposed although 0003 is
            // free as well.
            QTest::addRow("%s: after a free number", side) << side << "CG-2612140005" << "CG-2612140006";
            // Past 9999 the number grows by a digit, from 9999 to 10000, and does not start again
            // at 0000.
            QTest::addRow("%s: past 9999", side) << side << "CG-2612149999" << "CG-26121410000";
            QTest::addRow("%s: no four digits", side) << side << "ABC" << "CG-2612140003";
        }
    }
    void numbersProposed()
    {
        QFETCH(QString, side);
        QFETCH(QString, inBox);
        QFETCH(QString, proposed);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        // The two slips are dated three days before kDay, but their numbers carry kDay. They must
        // count as taken all the same, so it is the number that decides and not the slip's date.
        for (const char* n : {"CG-2612140001", "CG-2612140002"})
            QVERIFY(t.exec(QStringLiteral("insert into %1 (code, %2, department) values (?, ?, '采购部')").arg(s.slipTable, s.dateColumn),
                           {QString::fromLatin1(n), kDay.addDays(-3)}));
        auto f = openSlip(t, s);
        f->header().department = QStringLiteral("采购部");
        // Assigning the department does not reach the form by itself. The box's handler is what
        // makes it propose the first free number.
        f->departmentBoxChange();
        QCOMPARE(f->header().number, QStringLiteral("CG-2612140003"));
        f->header().number = inBox;
        f->appendBitBtnClick();
        QCOMPARE(f->header().number, proposed);
    }

    // A number not stored: a new slip under it, nothing said.
    void aNumberNotStored_data() { sides_data(); }
    void aNumberNotStored()
    {
        QFETCH(QString, side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        auto f = openSlip(t, sideNamed(side));
        fill(*f);
        t.dialogs().reset();
        // The slip was filled before, so it has a party and listed bills when a number that no
        // slip has is looked up.
        f->header().number = QStringLiteral("CG-2612149999");
        f->findBitBtnClick();
        QVERIFY(t.dialogs().shownTexts().isEmpty());
        QCOMPARE(f->state(), billform::BillForm::State::New);
        QVERIFY(f->okEnabled());
        // The bills listed before are gone. The number typed is kept and no proposal takes its
        // place.
        QVERIFY(f->lines().isEmpty());
        QCOMPARE(f->header().number, QStringLiteral("CG-2612149999"));
    }

    // The status box: the settled bills left out or kept.
    void theStatusBox_data() { sides_data(); }
    void theStatusBox()
    {
        QFETCH(QString, side);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        // Two slips pay 0.1 and 0.2 on the second bill. As doubles these add up to slightly more
        // than 0.3, so comparing the raw sums would not find the bill settled exactly.
        QVERIFY(t.exec(QStringLiteral("insert into %1 (code, %2, %3, %4, %5) values ('S1', ?, ?, 0.1, ?), ('S2', ?, ?, 0.2, ?)")
                           .arg(s.slipTable, s.dateColumn, s.billColumn, s.amountColumn, s.partnerColumn),
                       {kDay.addDays(-5), billsOf(s)[1], partyCode(s), kDay.addDays(-5), billsOf(s)[1], partyCode(s)}));
        // Brings the bill's own amount down to 0.3, the sum of the two payments, which makes it
        // settled.
        QVERIFY(t.exec(QStringLiteral("update %1 set %2=0.3 where code=?").arg(s.billTable, s.billAmount), {billsOf(s)[1]}));
        auto f = openSlip(t, s);
        fill(*f);
        QCOMPARE(listed(*f, QStringLiteral("code")), QStringList{billsOf(s)[0]});
        // The status is set in the header without the form noticing. The append button then reads
        // the list again for the same party.
        f->header().extra.insert(QStringLiteral("status"), s.settledIn);
        f->appendBitBtnClick();
        QCOMPARE(listed(*f, QStringLiteral("code")), billsOf(s));
        // The rest must read exactly "0". A raw difference of the doubles would show a tiny
        // fraction in its place.
        QCOMPARE(listed(*f, QStringLiteral("unmoney")), (QStringList{QStringLiteral("100"), QStringLiteral("0")}));
    }

    // "打印": a slip not stored is saved first, with its checks; refused, it
    // prints nothing.  Each layout of each side to PDF: its paper, texts and
    // the sum in capitals.
    void printouts_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QSizeF>("paper");
        for (const char* side : {"payment", "receipt"}) {
            // Width and height are in millimetres, and the number before them is the position in
            // the side's list of layouts.
            QTest::addRow("%s: a4", side) << side << 0 << QSizeF(210, 297);
            QTest::addRow("%s: 24x9", side) << side << 1 << QSizeF(210, 90);
            QTest::addRow("%s: 24x14", side) << side << 2 << QSizeF(210, 140);
        }
    }
    void printouts()
    {
        QFETCH(QString, side);
        QFETCH(int, layout);
        QFETCH(QSizeF, paper);
        const Side& s = sideNamed(side);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        // Makes the print forms known under their names. It has to come before printBill and
        // showModal, which ask for a form by name.
        settlement::registerSlipPrints(t.g());
        auto f = openSlip(t, s);
        fill(*f);
        const QString form = settlement::slipLayouts(s).at(layout).form;
        const QString bill = billsOf(s)[0];
        QVERIFY(f->setCell(rowOf(*f, bill), QStringLiteral("sfk_money"), QStringLiteral("40.5")));
        plat::print::RecordingPrintOutput out;
        // While the scope exists the print jobs go to out. It is declared after out and so ends
        // before it, which keeps the recorder alive as long as anything may print to it.
        plat::print::PrintOutputScope scope(&out);
        // Refused by a check: nothing stored, nothing printed.
        f->header().handler.clear();
        t.dialogs().reset();
        // Printing a slip that is not stored runs the save's checks first. The empty handler stops
        // them, so false comes back before a row or a job is made.
        QVERIFY(!f->printBill(form));
        QCOMPARE(shown(t), QStringLiteral("经手人空，不能存盘"));
        QCOMPARE(out.jobs().size(), 0);
        QCOMPARE(count(t, s.slipTable), 0);
        // Saved first, then printed as stored.
        f->header().handler = QStringLiteral("张三");
        f->header().extra.insert(QStringLiteral("remark"), QStringLiteral("月结"));
        t.dialogs().reset();
        t.dialogs().expect(kConfirm);
        QVERIFY(f->printBill(form));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(count(t, s.slipTable), 1);
        QCOMPARE(out.jobs().size(), 1);
        // After the save the form shows the stored slip, so what is on screen and what was printed
        // are the same.
        QCOMPARE(f->state(), billform::BillForm::State::Stored);
        // The file's name is made of side and layout, such as payment_0.pdf, so the rows of this
        // test do not overwrite one another's output.
        const pdftext::Pdf pdf =
            pdftext::read(out.last().doc, QDir(ptest::outputFolder()).filePath(QStringLiteral("%1_%2.pdf").arg(side).arg(layout)));
        PTEST_VERIFY(pdftext::mismatch(pdf, 1, paper));
        // The third layout has its own caption for the open amount; the first two share the other
        // one.
        const QString open = layout == 2 ? s.openPrint14 : s.openPrint;
        // The texts come from the stored slip: the amount 40.5 appears once in figures and once in
        // capitals as 肆拾元伍角, and the remark, handler and operator are printed with it.
        PTEST_VERIFY(pdftext::missing(pdf.text, {QStringLiteral("本公司") + s.printTitle, s.partnerPrint + partyName(s),
                                                 s.numberPrint + QStringLiteral("CG-2612140001"), s.datePrint + QStringLiteral("2026-12-14"),
                                                 s.billPrint, s.billDatePrint, s.duePrint, s.paidPrint, open, s.nowPrint, bill,
                                                 QStringLiteral("2026-12-01"), s.sumPrint + QStringLiteral("￥40.5元"),
                                                 QStringLiteral("肆拾元伍角"), QStringLiteral("开单人：超级用户"),
                                                 QStringLiteral("经手人：张三"), QStringLiteral("备注：月结"), QStringLiteral("页码1")}));
        // A stored slip prints again by its number, as it stands.
        QCOMPARE(plat::forms().showModal(form, {{QStringLiteral("code"), QStringLiteral("CG-2612140001")}}).value_or(0), 1);
        // The second job shows that printing by number works without the slip's form and without
        // another question.
        QCOMPARE(out.jobs().size(), 2);
        // A slip without rows prints nothing.
        f->appendBitBtnClick();
        // No party has this name, so the new slip gets no bills to list.
        f->partnerNamed(QStringLiteral("没有这个单位"));
        t.dialogs().reset();
        QVERIFY(!f->printBill(form));
        // The missing rows are noticed before the save begins, so the message speaks of printing
        // and no question about saving comes up.
        QCOMPARE(shown(t), QStringLiteral("没有数据，不能打印"));
        QCOMPARE(out.jobs().size(), 2);
    }
};

// Supplies main() and runs the slots of the class. Since the class with Q_OBJECT is declared in a
// source file and not in a header, the moc output has to be included after it.
QTEST_MAIN(TestSlips)
#include "tst_slips.moc"
