// A party chosen by its code: the frame's partner filter as the journals, the
// per-goods summaries, the ledgers and the customer margin use it.  The
// picker's code counts while the box shows that party's name (two parties
// share the name here); typing follows the list's rule; a cancelled pick and
// a code of no party change nothing.  Driven by mouse and keys on the list's
// window, without any window extension of the lists.
#include "core/grobals.h"
#include "core/hand_back.h"
#include "listing/ui/listform.h"
#include "platform/forms.h"
#include "reports/journals.h"
#include "reports/margin.h"
#include "reports/party_summaries.h"
#include "settlement/ledger.h"
#include "testdb.h"
#include "waits.h"

#include <QLineEdit>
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
};

QTEST_MAIN(TestPartyFilter)
#include "tst_party_filter.moc"
