// Kinds whose sub-kind the operator switches with radio buttons, as rows
// over those kinds: the switch shows today's bills of the sub-kind chosen
// with its captions; the day list, the bills found and the numbers follow
// the sub-kind; a number names one bill of either sub-kind; the save stores
// the sub-kind on header and lines and moves stock by its sign.  The radio
// buttons are clicked on the window.

#include "bill_fixture.h"
#include "bills/ui/billform.h"
#include "inventory/check_bill.h"
#include "inventory/loan_bill.h"
#include "inventory/ui/ccheck.h"
#include "inventory/ui/cloan.h"
#include "waits.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>

using namespace ptest;
using billform::BillForm;

namespace {

struct KindRow {
    const bill::Kind* kind;
    std::function<std::unique_ptr<BillForm>(TgrobalsForm&)> make;
    std::function<std::unique_ptr<TbillForm>(TgrobalsForm&)> window;
    QString first, second;               // the sub-kinds, as the form opens and switched to
    QString firstLabel, secondLabel;     // the number's caption of each
    double firstSign, secondSign;        // what a unit saved does to the stock
    QString numberStored;                // the save's message for a number of the other sub-kind
};

KindRow row(const QString& name)
{
    if (name == u"loan")
        return {&inventory::loan(), [](TgrobalsForm& g) { return std::make_unique<inventory::LoanBill>(g); },
                [](TgrobalsForm& g) { return std::make_unique<TloanForm>(g); }, QStringLiteral("借出"), QStringLiteral("借入"),
                QStringLiteral("借出单号"), QStringLiteral("借入单号"), -1, 1, QStringLiteral("此单号已经存在，不能存盘")};
    return {&inventory::stocktake(), [](TgrobalsForm& g) { return std::make_unique<BillForm>(g, inventory::stocktake()); },
            [](TgrobalsForm& g) { return std::make_unique<TcheckForm>(g); }, QStringLiteral("盘赢"), QStringLiteral("盘亏"),
            QStringLiteral("盘赢单号"), QStringLiteral("盘亏单号"), 1, -1, QStringLiteral("此盘点单号已经存在，不能存盘")};
}

void kindRows()
{
    QTest::addColumn<QString>("kind");
    for (const char* k : {"loan", "stocktake"})
        QTest::newRow(k) << QString::fromLatin1(k);
}

QDate thisDay() { return QDate::currentDate(); }

// A stored bill of a sub-kind: one line of G1.
bool storeTyped(TestDb& t, const KindRow& k, const QString& number, const QString& subKind, const QDate& date, double num = 1)
{
    bill::Bill b = enteredBill(number, date, QStringLiteral("总仓"), {line(QStringLiteral("G1"), num, 2.5)});
    b.subKind = subKind;
    return storeBill(t.g(), *k.kind, b);
}

QString label(const BillForm& f, const QString& column)
{
    const bill::HeaderField* h = bill::findField(f.fields(), column);
    return h ? h->label : QString();
}

}  // namespace

class TestBillSubKinds : public QObject {
    Q_OBJECT
private slots:
    // The form opens on the first sub-kind; the switch shows today's first
    // bill of the other one, under its caption, and walks only its bills.
    void theSwitchShowsTodaysBillsOfTheChosenSubKind_data() { kindRows(); }
    void theSwitchShowsTodaysBillsOfTheChosenSubKind()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, billForms()));
        QVERIFY(storeTyped(t, k, QStringLiteral("CG-0001"), k.first, thisDay()));
        QVERIFY(storeTyped(t, k, QStringLiteral("CG-0002"), k.second, thisDay()));
        QVERIFY(storeTyped(t, k, QStringLiteral("CG-0003"), k.second, thisDay()));
        QVERIFY(storeTyped(t, k, QStringLiteral("CG-0004"), k.first, thisDay().addDays(-3)));
        auto f = k.make(t.g());
        t.g().setOperator(kSuper);
        QVERIFY(f->FormActivate());
        QCOMPARE(f->subKind(), k.first);
        QCOMPARE(f->dayList(), QStringList{QStringLiteral("CG-0001")});
        QCOMPARE(label(*f, QStringLiteral("code")), k.firstLabel);
        // An earlier day on screen: the switch still comes to today.
        f->header().date = thisDay().addDays(-3);
        f->DateTimePicker1Change();
        QCOMPARE(f->header().number, QStringLiteral("CG-0004"));
        QVERIFY(f->switchSubKind(k.second));
        QCOMPARE(f->subKind(), k.second);
        QCOMPARE(f->header().date, thisDay());
        QCOMPARE(f->dayList(), (QStringList{QStringLiteral("CG-0002"), QStringLiteral("CG-0003")}));
        QCOMPARE(f->header().number, QStringLiteral("CG-0002"));
        QCOMPARE(f->state(), BillForm::State::Stored);
        QCOMPARE(label(*f, QStringLiteral("code")), k.secondLabel);
        f->nextBitBtnClick();
        QCOMPARE(f->header().number, QStringLiteral("CG-0003"));
        f->nextBitBtnClick();
        QCOMPARE(shown(t), QStringLiteral("这是最后一张单"));
        QVERIFY(!f->switchSubKind(QStringLiteral("其他")));
        // Every opening starts on the first sub-kind again.
        QVERIFY(f->FormActivate());
        QCOMPARE(f->subKind(), k.first);
        QCOMPARE(f->header().number, QStringLiteral("CG-0001"));
    }

    // 查找单号 finds the bills of the sub-kind on screen only: a number of
    // the other one is not found, and the form is cleared.
    void aNumberOfTheOtherSubKindIsNotFound_data() { kindRows(); }
    void aNumberOfTheOtherSubKindIsNotFound()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, billForms()));
        QVERIFY(storeTyped(t, k, QStringLiteral("CG-0009"), k.second, thisDay().addDays(-1)));
        auto f = k.make(t.g());
        open(t, *f);
        f->header().number = QStringLiteral("CG-0009");
        t.dialogs().reset();
        f->findBitBtnClick();
        QCOMPARE(shown(t), QStringLiteral("没有你要查找的") + k.first + QStringLiteral("单号"));
        QCOMPARE(f->state(), BillForm::State::NotFound);
        QVERIFY(f->lines().isEmpty());
        QVERIFY(!f->okEnabled());
        // Under its own sub-kind it is found.
        QVERIFY(f->switchSubKind(k.second));
        f->header().number = QStringLiteral("CG-0009");
        t.dialogs().reset();
        f->findBitBtnClick();
        QCOMPARE(shown(t), QString());
        QCOMPARE(f->state(), BillForm::State::Stored);
        QCOMPARE(goodsOf(*f), QStringList{QStringLiteral("G1")});
    }

    // Both sub-kinds draw from one sequence per department and day, and a
    // number stored as one is refused for the other, leaving nothing.
    void aNumberNamesOneBillOfEitherSubKind_data() { kindRows(); }
    void aNumberNamesOneBillOfEitherSubKind()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, billForms()));
        QVERIFY(storeTyped(t, k, QStringLiteral("CG-2612140001"), k.first, kDay));
        auto f = k.make(t.g());
        t.g().setOperator(kSuper);
        QVERIFY(f->FormActivate());
        QVERIFY(f->switchSubKind(k.second));
        f->appendBitBtnClick();
        fillHeader(*f);
        QCOMPARE(f->header().number, QStringLiteral("CG-") + thisDay().toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001"));
        f->header().number = QStringLiteral("CG-2612140001");
        typeLine(*f, QStringLiteral("G1"), 2);
        t.dialogs().reset();
        QVERIFY(!f->okBitBtnClick());
        QCOMPARE(shown(t).section(u'\n', 0, 0), k.numberStored);
        QCOMPARE(count(t, k.kind->headerTable), 1);
        QCOMPARE(count(t, k.kind->lineTable), 1);
        // The day's next number counts the bills of both sub-kinds.
        QString next;
        QVERIFY(t.g().codenext_table(k.kind->headerTable, QStringLiteral("采购部"), kDay, &next, k.kind->subKind.numberingColumn(),
                                     f->subKind()));
        QCOMPARE(next, QStringLiteral("CG-2612140002"));
    }

    // The save stores the sub-kind chosen on header and lines and moves the
    // warehouse's stock by its sign; the saved bill is shown under it.
    void theSaveStoresTheSubKindAndMovesStockByItsSign_data() { kindRows(); }
    void theSaveStoresTheSubKindAndMovesStockByItsSign()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, billForms()));
        auto f = k.make(t.g());
        t.g().setOperator(kSuper);
        QVERIFY(f->FormActivate());
        QList<QString> numbers;
        for (const QString& sub : {k.first, k.second}) {
            QVERIFY(f->switchSubKind(sub));
            // The department proposes the day's first number; after a
            // bill of the other sub-kind "增加一张单" gives the next one.
            fillHeader(*f);
            if (!numbers.isEmpty())
                f->appendBitBtnClick();
            typeLine(*f, QStringLiteral("G1"), sub == k.first ? 5 : 2);
            QVERIFY2(f->okBitBtnClick(), qPrintable(shown(t)));
            numbers << f->lastSave().number;
            QCOMPARE(f->subKind(), sub);
            QCOMPARE(f->loadedNumber(), numbers.last());
        }
        QCOMPARE(numbers.at(1), TgrobalsForm::codenext(numbers.at(0)));
        QCOMPARE(stock(t, QStringLiteral("G1")), 5 * k.firstSign + 2 * k.secondSign);
        for (int i = 0; i < 2; ++i) {
            const QString sub = i == 0 ? k.first : k.second;
            QCOMPARE(t.scalar(QStringLiteral("select type1 from %1 where code=?").arg(k.kind->headerTable), {numbers[i]}).toString(), sub);
            QCOMPARE(t.scalar(QStringLiteral("select type1 from %1 where code=?").arg(k.kind->lineTable), {numbers[i]}).toString(), sub);
        }
    }

    // The window: a mouse click on the other radio button switches the
    // sub-kind, the captions and the bill shown; the first one comes back.
    void theRadioButtonsSwitchTheWindow_data() { kindRows(); }
    void theRadioButtonsSwitchTheWindow()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, billForms()));
        QVERIFY(storeTyped(t, k, QStringLiteral("CG-0005"), k.second, thisDay()));
        t.g().setOperator(kSuper);
        auto w = k.window(t.g());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get(), testwait::limitMs()));
        QCOMPARE(w->subKindButtons.size(), 2);
        QRadioButton* first = w->subKindButtons.at(0);
        QRadioButton* second = w->subKindButtons.at(1);
        QVERIFY(first->isChecked());
        QCOMPARE(first->objectName(), k.kind->subKind.choices.at(0).button);
        const auto captionShown = [&w](const QString& text) {
            for (QLabel* l : w->findChildren<QLabel*>())
                if (l->text() == text && l->isVisible())
                    return true;
            return false;
        };
        QVERIFY(captionShown(k.firstLabel));
        QTest::mouseClick(second, Qt::LeftButton);
        QVERIFY(second->isChecked());
        QCOMPARE(w->bill().subKind(), k.second);
        QVERIFY(captionShown(k.secondLabel));
        QVERIFY(!captionShown(k.firstLabel));
        QCOMPARE(w->CodeEdit->text(), QStringLiteral("CG-0005"));
        QVERIFY(!w->okBitBtn->isEnabled());
        QTest::mouseClick(first, Qt::LeftButton);
        QVERIFY(first->isChecked() && !second->isChecked());
        QCOMPARE(w->bill().subKind(), k.first);
        QVERIFY(captionShown(k.firstLabel));
        QVERIFY(w->okBitBtn->isEnabled());
        // A quantity typed into the grid: 合计数量 follows at once.
        QVERIFY(typeCell(*w, 0, QStringLiteral("wz_code"), QStringLiteral("G1")));
        auto* quantity = qobject_cast<QLineEdit*>(w->box(QStringLiteral("all_num")));
        QVERIFY(quantity);
        const QModelIndex at = w->linesModel()->index(0, column(*w, QStringLiteral("wz_num")));
        QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, w->DBGrid1->visualRect(at).center());
        QTest::keyClick(w->DBGrid1, Qt::Key_F2);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The item editor commits once the event loop runs.
        QTRY_COMPARE_WITH_TIMEOUT(cell(*w, 0, QStringLiteral("wz_num")), QStringLiteral("7"), testwait::limitMs());
        QCOMPARE(quantity->text(), QStringLiteral("7"));
        QCOMPARE(problems(t), QString());
        w->close();
    }
};

QTEST_MAIN(TestBillSubKinds)
#include "tst_bill_subkinds.moc"
