// A party chosen by its code: the frame's partner filter as the journals, the
// per-goods summaries, the ledgers and the customer margin use it.  The
// picker's code counts while the box shows that party's name (two parties
// share the name here); typing follows the list's rule; a cancelled pick and
// a code of no party change nothing.  Driven by mouse and keys on the list's
// window, without any window extension of the lists.
#include "core/grobals.h"
#include "core/hand_back.h"
#include "listing/list.h"
#include "listing/ui/listform.h"
#include "masterdata/ui/cpartner_forms.h"
#include "platform/forms.h"
#include "reports/journals.h"
#include "reports/margin.h"
#include "reports/party_summaries.h"
#include "settlement/ledger.h"
#include "settlement/payment_queries.h"
#include "picker_answer.h"
#include "testdb.h"
#include "waits.h"
#include "window_events.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using listing::Filter;

Q_DECLARE_METATYPE(const listing::Spec*)

namespace {

const QString kName = QStringLiteral("东方商行");

const listing::Filter* filterNamed(const listing::Spec& spec, const QString& name)
{
    for (const Filter& f : spec.filters)
        if (f.name == name)
            return &f;
    return nullptr;
}

// The one partner filter of a list.
const listing::Filter* partnerFilter(const listing::Spec& spec)
{
    for (const Filter& f : spec.filters)
        if (f.box == Filter::Box::Partner)
            return &f;
    return nullptr;
}

// Two parties whose names differ only in letter case, as older data or a
// merge leaves them (the program refuses to make such a pair itself), each
// with a bill of its own where the list is a ledger.
bool seedTwins(TestDb& t, const QString& table)
{
    for (const auto& [code, name] : {std::pair{"K001", "abc"}, std::pair{"K002", "ABC"}})
        if (!t.exec(QStringLiteral("insert into %1 (code, unitname) values (?, ?)").arg(table),
                    {QString::fromLatin1(code), QString::fromLatin1(name)}))
            return false;
    const QDate day = QDate::currentDate();
    return table == u"xfdm"
        ? t.exec(QStringLiteral("insert into show_name (code, date1, xfdm, wz_money, type1) values ('X-1', ?, 'K001', 10, '销售'), "
                                "('X-2', ?, 'K002', 20, '销售')"),
                 {day, day})
        : t.exec(QStringLiteral("insert into in_name (code, date1, gfdm, all_money) values ('X-1', ?, 'K001', 10), ('X-2', ?, 'K002', 20)"),
                 {day, day});
}

// Every message box that shows until stopped: its text, answered by Return.
struct BoxesSeen {
    bool stop = false;
    QStringList texts;
};
std::shared_ptr<BoxesSeen> watchBoxes()
{
    auto seen = std::make_shared<BoxesSeen>();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [seen, poll] {
        if (seen->stop)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            seen->texts << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
    return seen;
}

const QString kTwinsMessage = QStringLiteral("有多个名称与“Abc”只是大小写不同，请按“选择”选定");

}  // namespace

class TestPartyFilter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pickedPartyCountsByCode_data()
    {
        QTest::addColumn<const listing::Spec*>("spec");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("typing");
        QTest::newRow("sales journal") << &journals::spec(journals::Side::Sales) << "xfmc" << "xfmcPickBtn"
                                       << int(Filter::Typing::UntilPicked);
        QTest::newRow("customer goods summary") << &party_summaries::detailSpec(party_summaries::Side::Customer) << "xfmc"
                                                << "NewxfdmBitBtn" << int(Filter::Typing::Free);
        QTest::newRow("receivables ledger") << &ledgers::receivablesSpec() << "xfdm" << "xfdmPickBtn" << int(Filter::Typing::Free);
        QTest::newRow("customer margin") << &margin::customerSpec() << "xfmc" << "xfmcPickBtn" << int(Filter::Typing::PickerOnly);
    }

    void pickedPartyCountsByCode()
    {
        QFETCH(const listing::Spec*, spec);
        QFETCH(QString, filter);
        QFETCH(QString, button);
        QFETCH(int, typing);
        const Filter* f = filterNamed(*spec, filter);
        QVERIFY(f);
        QVERIFY(f->byCode);
        TestDb t;
        TESTDB_VERIFY(t);
        for (const char* code : {"K001", "K002"})
            QVERIFY(t.exec(QStringLiteral("insert into xfdm (code, unitname) values (?, ?)"), {QString::fromLatin1(code), kName}));

        QStringList handed;
        plat::FormStandIn picker(f->picker, [&handed](const QVariantMap&) {
            if (!handed.isEmpty())
                picker::writeHandBack(handed);
            return 1;
        });
        listing::ListForm w(t.g(), *spec);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testwait::limitMs()));
        QLineEdit* box = w.editBox(filter);
        auto* pick = w.findChild<QPushButton*>(button);
        QVERIFY(box);
        QVERIFY(pick);
        const auto type = [box](const QString& keys) {
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::keyClick(box, Qt::Key_End);
            QTest::keyClicks(box, keys);
        };

        // Before a pick: typed where the list lets the operator type.
        type(QStringLiteral("ab"));
        QCOMPARE(box->text(), typing == int(Filter::Typing::PickerOnly) ? QString() : QStringLiteral("ab"));
        QCOMPARE(w.criteria().code(filter), QString());

        // The second of two parties of one name: its code counts.
        handed = {QStringLiteral("K002")};
        QTest::mouseClick(pick, Qt::LeftButton);
        QCOMPARE(box->text(), kName);
        QCOMPARE(w.criteria().text(filter), kName);
        QCOMPARE(w.criteria().code(filter), QStringLiteral("K002"));

        // A cancelled pick, then a code of no party: nothing changes.
        handed.clear();
        QTest::mouseClick(pick, Qt::LeftButton);
        handed = {QStringLiteral("K999")};
        QTest::mouseClick(pick, Qt::LeftButton);
        QCOMPARE(box->text(), kName);
        QCOMPARE(w.criteria().code(filter), QStringLiteral("K002"));

        // Typing over the name: free, the name typed counts (the code again
        // once the box shows the picked name); else the box takes no keys.
        type(QStringLiteral("x"));
        if (typing == int(Filter::Typing::Free)) {
            QCOMPARE(box->text(), kName + u'x');
            QCOMPARE(w.criteria().code(filter), QString());
            QTest::keyClick(box, Qt::Key_Backspace);
            QCOMPARE(w.criteria().code(filter), QStringLiteral("K002"));
        } else {
            QCOMPARE(box->text(), kName);
            QCOMPARE(w.criteria().code(filter), QStringLiteral("K002"));
        }

        // The other party of the name: its code.
        handed = {QStringLiteral("K001")};
        QTest::mouseClick(pick, Qt::LeftButton);
        QCOMPARE(box->text(), kName);
        QCOMPARE(w.criteria().code(filter), QStringLiteral("K001"));
    }

    // A typed name follows one rule on every list that takes one: exactly
    // that name goes straight through; a name that none has exactly but
    // two have in other letters is refused, naming the filter whose picker
    // the window opens, with a message for where no choice can be made.
    void caseTwinsAreRefused_data()
    {
        QTest::addColumn<const listing::Spec*>("spec");
        QTest::addColumn<QStringList>("extra");  // other boxes: name, text, ...
        QTest::newRow("receivables ledger") << &ledgers::receivablesSpec() << QStringList{"status", "全部"};
        QTest::newRow("payables ledger") << &ledgers::payablesSpec() << QStringList{"status", "全部"};
        QTest::newRow("customer goods summary") << &party_summaries::detailSpec(party_summaries::Side::Customer) << QStringList();
        QTest::newRow("supplier goods summary") << &party_summaries::detailSpec(party_summaries::Side::Supplier) << QStringList();
        QTest::newRow("customer margin") << &margin::customerSpec() << QStringList();
        QTest::newRow("sales journal") << &journals::spec(journals::Side::Sales) << QStringList{"sort", "客户"};
        QTest::newRow("purchase journal") << &journals::spec(journals::Side::Purchase) << QStringList{"sort", "供应商"};
        QTest::newRow("receipts query") << &payment_queries::receipts() << QStringList();
        QTest::newRow("payments query") << &payment_queries::payments() << QStringList();
    }
    void caseTwinsAreRefused()
    {
        QFETCH(const listing::Spec*, spec);
        QFETCH(QStringList, extra);
        const Filter* f = partnerFilter(*spec);
        QVERIFY(f);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedTwins(t, f->partnerTable));
        listing::List list(t.g(), *spec);
        QVERIFY(list.open());
        const auto run = [&](const QString& name) {
            listing::Criteria c;
            c.from = QDate::currentDate().addDays(-1);
            c.to = QDate::currentDate();
            for (int i = 0; i + 1 < extra.size(); i += 2)
                c.set(extra.at(i), extra.at(i + 1));
            c.set(f->name, name);
            return list.run(c);
        };
        listing::Outcome o = run(QStringLiteral("Abc"));
        QCOMPARE(o.state, listing::Outcome::Refused);
        QCOMPARE(o.choose, f->name);
        QCOMPARE(o.message, kTwinsMessage);
        QVERIFY(!list.result().ran);
        for (const char* exact : {"abc", "ABC"}) {
            o = run(QString::fromLatin1(exact));
            QVERIFY2(o.state == listing::Outcome::Done, qPrintable(o.message + o.error));
            QVERIFY(o.choose.isEmpty());
        }
    }

    // In the window: "Abc" and 查询 open the real picker with just the two;
    // the one clicked goes into the box and the query runs for it.  A
    // cancelled picker changes nothing and says nothing; the exact name
    // opens no picker; without a picker to open, the message on a real box.
    void caseTwinsOpenThePicker_data()
    {
        QTest::addColumn<const listing::Spec*>("spec");
        QTest::newRow("receivables ledger") << &ledgers::receivablesSpec();
        QTest::newRow("payables ledger") << &ledgers::payablesSpec();
        QTest::newRow("customer goods summary") << &party_summaries::detailSpec(party_summaries::Side::Customer);
        QTest::newRow("receipts query") << &payment_queries::receipts();
    }
    void caseTwinsOpenThePicker()
    {
        QFETCH(const listing::Spec*, spec);
        const Filter* f = partnerFilter(*spec);
        QVERIFY(f);
        const bool ledger = spec == &ledgers::receivablesSpec() || spec == &ledgers::payablesSpec();
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedTwins(t, f->partnerTable));
        RealMessageBoxes real;
        // Every box answered as it shows (a list may say it found nothing).
        auto boxes = watchBoxes();
        const std::unique_ptr<BoxesSeen, void (*)(BoxesSeen*)> stopWatching(boxes.get(), [](BoxesSeen* b) { b->stop = true; });
        const auto told = [&boxes] {
            const QStringList texts = boxes->texts;
            boxes->texts.clear();
            return texts.contains(kTwinsMessage);
        };
        listing::ListForm w(t.g(), *spec);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w, testwait::limitMs()));
        if (ledger)
            QVERIFY(chooseByMouse(w.listBox(QStringLiteral("status")), QStringLiteral("全部")));
        QLineEdit* box = w.editBox(f->name);
        QVERIFY(box);
        const auto typeAndFind = [&](const QString& name) {
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w, testwait::limitMs()));
            typeOverByKeys(box, name);
            QTest::mouseClick(w.findBitBtn, Qt::LeftButton);
        };
        // What the last query ran for: the name, the code it counted by, the bills.
        const auto ranFor = [&] {
            const listing::Result& r = w.list().result();
            QStringList bills;
            if (ledger)
                for (qsizetype i = 0; i < r.rows.size(); ++i)
                    bills << r.rows.value(i, 0).toString();
            return QStringList{r.criteria.text(f->name), r.criteria.code(f->name), bills.join(u',')};
        };
        if (QCheckBox* tick = w.checkBox(f->name); tick && !tick->isChecked())
            QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(4, tick->height() / 2));
        {
            plat::FormStandIn picker(f->picker, partyPicker(t.g(), f->partnerTable == u"xfdm" ? partner::Kind::Customer
                                                                                                : partner::Kind::Supplier));
            // The two, "ABC" clicked and 确定: the query runs for it.
            auto asked = answerPicker(QStringLiteral("K002"));
            typeAndFind(QStringLiteral("Abc"));
            QTRY_VERIFY_WITH_TIMEOUT(asked->shown, testwait::limitMs());
            QCOMPARE(asked->codes, (QStringList{"K001", "K002"}));
            QTRY_COMPARE_WITH_TIMEOUT(box->text(), QStringLiteral("ABC"), testwait::limitMs());
            QVERIFY(w.list().result().ran);
            QCOMPARE(ranFor(), (QStringList{"ABC", f->byCode ? "K002" : "", ledger ? "X-2" : ""}));
            QVERIFY(!told());

            // Cancelled: the box keeps the typed name, the list stays.
            auto cancelled = answerPicker(QString());
            typeAndFind(QStringLiteral("Abc"));
            QTRY_VERIFY_WITH_TIMEOUT(cancelled->shown, testwait::limitMs());
            QTest::qWait(100);
            QCOMPARE(boxes->texts, QStringList());
            QCOMPARE(box->text(), QStringLiteral("Abc"));
            QCOMPARE(ranFor(), (QStringList{"ABC", f->byCode ? "K002" : "", ledger ? "X-2" : ""}));

            // Exactly a stored name: no picker.
            auto unasked = answerPicker(QString());
            typeAndFind(QStringLiteral("abc"));
            QTest::qWait(100);
            unasked->stop = true;
            QVERIFY(!unasked->shown);
            QCOMPARE(ranFor(), (QStringList{"abc", "", ledger ? "X-1" : ""}));
            QVERIFY(!told());
        }
        // No picker to open: the message.
        plat::forms().remove(f->picker);
        typeAndFind(QStringLiteral("Abc"));
        QTRY_VERIFY_WITH_TIMEOUT(boxes->texts == QStringList{kTwinsMessage}, testwait::limitMs());
        boxes->stop = true;
        QCOMPARE(ranFor(), (QStringList{"abc", "", ledger ? "X-1" : ""}));
    }
};

QTEST_MAIN(TestPartyFilter)
#include "tst_party_filter.moc"
