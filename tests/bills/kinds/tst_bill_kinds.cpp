// What the bill frame does for every kind alike, as rows over the registered
// kinds (a kind registered is a row): the
// number a department proposes, the save through the form with the stock the
// kind's rule moves, the first check a bill without header meets, the
// stored bill shown again, a number typed with blanks after it in the
// kind's window, "删除本单" after "查找单号" found nothing, and the lines
// typed into the grid of a kind with a line editor when the server ends the
// session.  What differs between the kinds is the data of the rows; what
// each kind does beyond the frame is tested with the kind.

#include "app/kinds/all_kinds.h"
#include "kind_rows.h"
#include "bill_fixture.h"
#include "bills/registry.h"
#include "bills/order_bill.h"
#include "bills/ui/billform.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/money.h"
#include "platform/sessions.h"
#include "purchasing/stockin_bill.h"
#include "window_events.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

using namespace ptest;
using billform::BillForm;

using namespace kindrows;

class TestBillKinds : public QObject {
    Q_OBJECT
private slots:
    // On the server, the lines kept over a lost connection, the cases driven
    // through the kind's window, and those of another workstation's change
    // meanwhile run beside the rest.
    void init()
    {
        static const QHash<QString, QString> parts = {
            {QStringLiteral("aLostConnectionKeepsTheLinesShown"), QStringLiteral("lost")},
            {QStringLiteral("blanksAfterATypedNumber"), QStringLiteral("window")},
            {QStringLiteral("deleteAfterAFailedSearch"), QStringLiteral("window")},
            {QStringLiteral("aGoodsDeletedMeanwhileIsNamed"), QStringLiteral("meanwhile")},
            {QStringLiteral("aNumberTakenMeanwhileGoesToTheNextOne"), QStringLiteral("meanwhile")}};
        if (runningInAnotherPart(parts))
            QSKIP("run in another part");
    }

    void aDepartmentProposesTheDaysNextNumber_data() { kindRows(); }
    void aDepartmentProposesTheDaysNextNumber()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        QVERIFY(k.kind);
        if (!k.notDriven.isEmpty())
            QSKIP(qPrintable(k.notDriven));
        TestDb t;
        TESTDB_VERIFY(t);
        bool ok = false;
        auto f = saved(t, k, {{QStringLiteral("G1"), 3}}, &ok);
        QVERIFY2(f && ok, qPrintable(shown(t)));
        QCOMPARE(f->lastSave().number, k.firstNumber);
        QCOMPARE(f->header().number, k.afterSave);
    }

    void theSaveMovesStockByTheKindsRule_data() { kindRows(); }
    void theSaveMovesStockByTheKindsRule()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        QVERIFY(k.kind);
        if (!k.notDriven.isEmpty())
            QSKIP(qPrintable(k.notDriven));
        TestDb t;
        TESTDB_VERIFY(t);
        bool ok = false;
        auto f = saved(t, k, {{QStringLiteral("G1"), 4}, {QStringLiteral("G2"), 2}}, &ok);
        QVERIFY2(f && ok, qPrintable(shown(t)));
        QCOMPARE(stock(t, QStringLiteral("G1")), 10 + 4 * k.stockPerUnit);
        QCOMPARE(stock(t, QStringLiteral("G2")), 10 + 2 * k.stockPerUnit);
        // Header and lines in the kind's tables.
        const QString number = f->lastSave().number;
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1 where code=?").arg(k.kind->headerTable), {number}).toInt(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1 where code=?").arg(k.kind->lineTable), {number}).toInt(), 2);
        // The header's total is the sum of the lines' money by the kind's rule.
        if (k.kind->headerTotalColumn.isEmpty())
            return;
        double total = 0;
        for (const billform::Line& l : f->lines()) {
            QVariantMap m = l;
            k.kind->money.apply(m);
            total += m.value(k.kind->money.total).toDouble();
        }
        const QString stored = QStringLiteral("select %1 from %2 where code=?").arg(k.kind->headerTotalColumn, k.kind->headerTable);
        QCOMPARE(t.scalar(stored, {number}).toDouble(), std::round(total * 100) / 100);
    }

    void anEmptyHeaderMeetsTheKindsFirstCheck_data() { kindRows(); }
    void anEmptyHeaderMeetsTheKindsFirstCheck()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        QVERIFY(k.kind);
        if (!k.notDriven.isEmpty())
            QSKIP(qPrintable(k.notDriven));
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t, billForms()));
        auto f = k.entry.makeForm(t.g());
        open(t, *f);
        f->appendBitBtnClick();
        typeLine(*f, QStringLiteral("G1"), 1);
        t.dialogs().reset();
        QVERIFY(!f->okBitBtnClick());
        QCOMPARE(shown(t).section(u'\n', 0, 0), k.firstCheck);
        QCOMPARE(count(t, k.kind->headerTable), 0);
    }

    void aStoredBillComesBackAsSaved_data() { kindRows(); }
    void aStoredBillComesBackAsSaved()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        QVERIFY(k.kind);
        if (!k.notDriven.isEmpty())
            QSKIP(qPrintable(k.notDriven));
        TestDb t;
        TESTDB_VERIFY(t);
        QString number;
        {
            bool ok = false;
            auto f = saved(t, k, {{QStringLiteral("G2"), 2}, {QStringLiteral("G1"), 1}}, &ok);
            QVERIFY2(f && ok, qPrintable(shown(t)));
            number = f->lastSave().number;
        }
        auto f = k.entry.makeForm(t.g());
        open(t, *f);
        QVERIFY(f->tobill(number));
        QCOMPARE(f->loadedNumber(), number);
        QCOMPARE(f->state(), billform::BillForm::State::Stored);
        QCOMPARE(goodsOf(*f), (QStringList{QStringLiteral("G2"), QStringLiteral("G1")}));
        QCOMPARE(f->header().department, QStringLiteral("采购部"));
        QCOMPARE(f->editable(), k.storedEditable);
    }

    // 增加一张单 after a stored bill, in the kind's window by clicks: the new
    // bill shows no lines, 合计金额 "0" and an empty 合计数量, whatever the
    // bill before it held.
    void aNewBillStartsWithoutTotals_data() { editorKindRows(); }
    void aNewBillStartsWithoutTotals()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        QVERIFY(k.kind);
        if (!k.notDriven.isEmpty())
            QSKIP(qPrintable(k.notDriven));
        TestDb t;
        TESTDB_VERIFY(t);
        RealMessageBoxes real;
        const auto window = newBillWindow(t, k);
        QVERIFY(window);
        TbillForm& w = *window;
        EveryBoxAnswered boxes;
        QLineEdit* quantity = w.lineBox(QStringLiteral("all_num"));
        QVERIFY(typeLineByKeys(w, QStringLiteral("G1"), QStringLiteral("3")));
        if (quantity)
            QCOMPARE(quantity->text(), QStringLiteral("3"));
        QVERIFY2(saveByClick(w), qPrintable(boxes.texts().join(u'\n')));
        // The stored bill shown again, for the kinds that show it.
        QTest::mouseClick(w.firstBitBtn, Qt::LeftButton);
        QCOMPARE(shownLines(w), QStringList{QStringLiteral("G1 3")});
        if (quantity)
            QCOMPARE(quantity->text(), QStringLiteral("3"));

        QTest::mouseClick(w.appendBitBtn, Qt::LeftButton);
        QCOMPARE(shownLines(w), QStringList());
        if (quantity)
            QCOMPARE(quantity->text(), QString());
        if (w.All_MoneyEdit)
            QCOMPARE(w.All_MoneyEdit->text(), QStringLiteral("0"));
        for (const QString& text : boxes.texts())
            QVERIFY2(text == w.bill().config().confirmSave, qPrintable(boxes.texts().join(u'\n')));
    }

    // A bill moving stock in or out of a warehouse that is not one of CK's
    // is refused by the save with "仓库不存在": nothing stored, the stock as
    // it was.  A kind that moves no stock is saved.
    void aWarehouseOutsideCkIsRefused_data() { kindRows(); }
    void aWarehouseOutsideCkIsRefused()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        QVERIFY(k.kind);
        if (!k.notDriven.isEmpty())
            QSKIP(qPrintable(k.notDriven));
        TestDb t;
        TESTDB_VERIFY(t);
        auto f = newBill(t, k);
        QVERIFY(f);
        const bool transfer = k.kind->stock.type == bill::StockRule::Type::Transfer;
        if (transfer)
            f->header().extra.insert(k.kind->stock.outColumn(), QStringLiteral("三号仓"));
        else
            f->header().store = QStringLiteral("三号仓");
        typeLine(*f, QStringLiteral("G1"), 4);
        const int before = count(t, k.kind->headerTable);
        const bool moves = k.kind->stock.movesStock();
        if (!f->config().confirmSave.isEmpty())
            t.dialogs().expect(f->config().confirmSave, plat::Ok, QStringLiteral("操作提示"));
        if (moves)
            t.dialogs().expect(k.unknownWarehouse);
        QCOMPARE(f->okBitBtnClick(), !moves);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(count(t, k.kind->headerTable), before + (moves ? 0 : 1));
        QCOMPARE(stock(t, QStringLiteral("G1")), 10.0);
        QCOMPARE(stock(t, QStringLiteral("G1"), QStringLiteral("三号仓")), 0.0);
    }

    // A goods deleted by another workstation while it stands on a bill
    // being entered: the save names it and stores nothing, and the bill
    // stays on screen as it was.
    void aGoodsDeletedMeanwhileIsNamed_data() { kindRows(); }
    void aGoodsDeletedMeanwhileIsNamed()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        QVERIFY(k.kind);
        if (!k.notDriven.isEmpty())
            QSKIP(qPrintable(k.notDriven));
        TestDb t;
        TESTDB_VERIFY(t);
        auto f = newBill(t, k);
        QVERIFY(f);
        typeLine(*f, QStringLiteral("G1"), 4);
        typeLine(*f, QStringLiteral("G2"), 2);
        const QString number = f->header().number;
        const int before = count(t, k.kind->headerTable);
        {
            auto other = t.secondConnection();
            QVERIFY(other);
            QVERIFY2(other->exec(QStringLiteral("delete from wzdm where code='G2'")), qPrintable(other->lastError()));
        }
        t.dialogs().reset();
        if (!f->config().confirmSave.isEmpty())
            t.dialogs().expect(f->config().confirmSave, plat::Ok, QStringLiteral("操作提示"));
        t.dialogs().expect(QStringLiteral("商品代码G2已不存在,不能存盘"));
        QVERIFY(!f->okBitBtnClick());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(count(t, k.kind->headerTable), before);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1 where code=?").arg(k.kind->lineTable), {number}).toInt(), 0);
        QCOMPARE(stock(t, QStringLiteral("G1")), 10.0);
        QCOMPARE(stock(t, QStringLiteral("G2")), 10.0);
        QCOMPARE(f->state(), BillForm::State::New);
        QCOMPARE(f->header().number, number);
        QCOMPARE(goodsOf(*f).mid(0, 2), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
    }

    // The number of a bill being entered is taken by another workstation
    // before it is saved: the bill is stored under the next free number and
    // the operator is told; the other bill stays as it was stored.
    void aNumberTakenMeanwhileGoesToTheNextOne_data() { kindRows(); }
    void aNumberTakenMeanwhileGoesToTheNextOne()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        QVERIFY(k.kind);
        if (!k.notDriven.isEmpty())
            QSKIP(qPrintable(k.notDriven));
        TestDb t;
        TESTDB_VERIFY(t);
        auto f = newBill(t, k);
        QVERIFY(f);
        typeLine(*f, QStringLiteral("G1"), 4);
        const QString number = f->header().number;
        QCOMPARE(number, k.firstNumber);
        {
            // The other workstation: its own connection, the same steps.
            Tdm1 dm(QStringLiteral("other"));
            QString error;
            QVERIFY2(dm.connect(&error), qPrintable(error));
            TgrobalsForm g(dm);
            g.setOperator(kSuper);
            auto other = k.entry.makeForm(g);
            QVERIFY(other->FormActivate());
            other->header().date = kDay;
            other->DateTimePicker1Change();
            other->appendBitBtnClick();
            fillHeader(*other);
            readyHeader(*other);
            typeLine(*other, QStringLiteral("G2"), 2);
            QCOMPARE(other->header().number, number);
            t.dialogs().reset();
            if (!other->config().confirmSave.isEmpty())
                t.dialogs().expect(other->config().confirmSave, plat::Ok, QStringLiteral("操作提示"));
            QVERIFY2(other->okBitBtnClick(), qPrintable(shown(t)));
            QCOMPARE(other->lastSave().number, number);
            other->FormClose();
        }
        t.dialogs().reset();
        if (!f->config().confirmSave.isEmpty())
            t.dialogs().expect(f->config().confirmSave, plat::Ok, QStringLiteral("操作提示"));
        const QString next = TgrobalsForm::codenext(number);
        t.dialogs().expect(QStringLiteral("%1%2已被使用，本单已存为%3").arg(k.kind->word, number, next));
        QVERIFY2(f->okBitBtnClick(), qPrintable(shown(t)));
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(f->lastSave().number, next);
        QVERIFY(f->lastSave().renumbered);
        const QString lines = QStringLiteral("select wz_code from %1 where code=?").arg(k.kind->lineTable);
        QCOMPARE(t.scalar(lines, {number}).toString(), QStringLiteral("G2"));
        QCOMPARE(t.scalar(lines, {next}).toString(), QStringLiteral("G1"));
        QCOMPARE(stock(t, QStringLiteral("G1")), 10 + 4 * k.stockPerUnit);
        QCOMPARE(stock(t, QStringLiteral("G2")), 10 + 2 * k.stockPerUnit);
    }

    // A number typed with blanks after it is the number without them: the
    // bill is stored under the number alone, "查找单号" with the blanks finds
    // it, and a new bill typed under it with blanks meets the kind's rule for
    // a number that is taken.  Through the kind's window: the number typed by
    // keys, the buttons clicked.
    void blanksAfterATypedNumber_data()
    {
        registerAllKinds();
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("blanks");
        for (const bill::KindEntry& e : bill::kinds())
            if (!e.kind->rows.isSet())
                for (const QString& blanks : {QStringLiteral(" "), QStringLiteral("   ")})
                    QTest::addRow("%s, %d blank(s)", qPrintable(e.name), int(blanks.size())) << e.name << blanks;
    }
    void blanksAfterATypedNumber()
    {
        QFETCH(QString, kind);
        QFETCH(QString, blanks);
        const KindRow k = row(kind);
        QVERIFY(k.kind);
        if (!k.notDriven.isEmpty())
            QSKIP(qPrintable(k.notDriven));
        TestDb t;
        TESTDB_VERIFY(t);
        const auto window = kindWindow(t, k);
        QVERIFY(window);
        TbillForm& w = *window;
        BillForm& f = w.bill();
        const QString number = k.firstNumber;
        // A new bill, ready but for its number, which is typed with blanks.
        const auto typedBill = [&] {
            f.appendBitBtnClick();
            fillHeader(f);
            readyHeader(f);
            typeLine(f, QStringLiteral("G1"), 1);
            w.refresh();
            typeOverByKeys(w.CodeEdit, number + blanks);
        };
        const auto stored = [&](const QString& code) {
            return t.scalar(QStringLiteral("select count(*) from %1 where code=?").arg(k.kind->headerTable), {code}).toInt();
        };
        const QString confirm = f.config().confirmSave;

        typedBill();
        t.dialogs().reset();
        if (!confirm.isEmpty())
            t.dialogs().expect(confirm, plat::Ok, QStringLiteral("操作提示"));
        QTest::mouseClick(w.okBitBtn, Qt::LeftButton);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QVERIFY2(f.lastSave().ok, qPrintable(shown(t)));
        QCOMPARE(f.lastSave().number, number);
        QCOMPARE(stored(number), 1);
        QCOMPARE(stored(number + blanks), 0);

        typeOverByKeys(w.CodeEdit, number + blanks);
        QTest::mouseClick(w.findBitBtn, Qt::LeftButton);
        QCOMPARE(f.state(), BillForm::State::Stored);
        QCOMPARE(f.loadedNumber(), number);
        QCOMPARE(w.CodeEdit->text(), number);

        // The number is taken: refused by the kind's check, or stored under
        // the next free number and told so.
        typedBill();
        const auto taken = std::find_if(f.config().checks.cbegin(), f.config().checks.cend(),
                                        [](const bill::Check& c) { return c.kind == bill::Check::NumberStored; });
        t.dialogs().reset();
        if (taken == f.config().checks.cend()) {
            if (!confirm.isEmpty())
                t.dialogs().expect(confirm, plat::Ok, QStringLiteral("操作提示"));
            t.dialogs().expect(QString());
        } else {
            t.dialogs().expect(taken->message);
        }
        QTest::mouseClick(w.okBitBtn, Qt::LeftButton);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        if (taken == f.config().checks.cend()) {
            QVERIFY(f.lastSave().renumbered);
            QCOMPARE(t.dialogs().shownTexts().last(),
                     QStringLiteral("%1%2已被使用，本单已存为%3").arg(k.kind->word, number, f.lastSave().number));
        }
        QCOMPARE(stored(number), 1);
        QCOMPARE(stored(number + blanks), 0);
    }

    // "查找单号" with a number no bill has: the kind's message, the form
    // cleared and read-only, and "删除本单" on or off as the kind describes
    // it.  Where it stays on, it discards the empty bill after its question
    // and stores nothing.  Through the kind's window: the number typed by
    // keys, the buttons clicked.
    void deleteAfterAFailedSearch_data()
    {
        registerAllKinds();
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("deleteEnabled");
        for (const bill::KindEntry& e : bill::kinds())
            if (!e.kind->rows.isSet())
                QTest::newRow(qPrintable(e.name)) << e.name << e.kind->form.deleteWhenNotFound;
    }
    void deleteAfterAFailedSearch()
    {
        QFETCH(QString, kind);
        QFETCH(bool, deleteEnabled);
        const KindRow k = row(kind);
        QVERIFY(k.kind);
        TestDb t;
        TESTDB_VERIFY(t);
        const auto window = kindWindow(t, k);
        QVERIFY(window);
        TbillForm& w = *window;
        BillForm& f = w.bill();
        const int before = count(t, k.kind->headerTable);

        t.dialogs().reset();
        t.dialogs().expect(f.config().notFound);
        typeOverByKeys(w.CodeEdit, QStringLiteral("NONE-0001"));
        QTest::mouseClick(w.findBitBtn, Qt::LeftButton);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(f.state(), BillForm::State::NotFound);
        QVERIFY(!w.okBitBtn->isEnabled());
        QCOMPARE(w.deleteBitBtn1->isEnabled(), deleteEnabled);

        t.dialogs().reset();
        if (deleteEnabled)
            t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Ok, QStringLiteral("操作提示"));
        QTest::mouseClick(w.deleteBitBtn1, Qt::LeftButton);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QCOMPARE(f.state() == BillForm::State::NotFound, !deleteEnabled);
        QCOMPARE(count(t, k.kind->headerTable), before);
    }

    // The server ends the session while the operator types the lines into
    // the grid (a cell still open, or none), or right before 存盘: the next
    // key or click says "与服务器的连接已断开,数据未存盘", once; the lines shown stay as
    // typed, the cell typed last included, and so does 合计金额; 存盘 then
    // stores exactly the lines shown, under the total shown.  Through the
    // kind's window, by keys and clicks, over every kind with a line editor.
    void aLostConnectionKeepsTheLinesShown_data()
    {
        registerAllKinds();
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cut");
        for (const bill::KindEntry& e : bill::kinds())
            if (!e.kind->form.lineEditor.isEmpty())
                for (const char* cut : {"cell open", "no cell open", "save"})
                    QTest::addRow("%s, %s", qPrintable(e.name), cut) << e.name << QString::fromLatin1(cut);
    }
    void aLostConnectionKeepsTheLinesShown()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cut);
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the embedded database has no server whose session could end");
        const KindRow k = row(kind);
        QVERIFY(k.kind);
        if (!k.notDriven.isEmpty())
            QSKIP(qPrintable(k.notDriven));
        TestDb t;
        TESTDB_VERIFY(t);
        RealMessageBoxes real;
        const auto window = newBillWindow(t, k);
        QVERIFY(window);
        TbillForm& w = *window;
        BillForm& f = w.bill();
        EveryBoxAnswered boxes;
        // Each line on the blank line 增加商品 gives.
        const int first = blankRow(w);
        QVERIFY(typeIntoCell(w, first, QStringLiteral("wz_code"), QStringLiteral("G1")));
        QVERIFY(typeIntoCell(w, first, QStringLiteral("wz_num"), QStringLiteral("5")));
        const int second = blankRow(w);
        QVERIFY(second > first);
        QVERIFY(typeIntoCell(w, second, QStringLiteral("wz_code"), QStringLiteral("G2")));
        // The last cell: typed and ended before a save, left open, or not
        // opened yet when the session ends.
        if (cut != u"no cell open")
            QVERIFY(typeIntoCell(w, second, QStringLiteral("wz_num"), QStringLiteral("6"), cut == u"save"));
        QCOMPARE(boxes.texts(), QStringList());
        const QStringList typed{QStringLiteral("G1 5"), QStringLiteral("G2 6")};
        if (cut == u"save")
            QCOMPARE(shownLines(w), typed);

        QVERIFY(endSessionOnServer(t));
        if (cut == u"cell open")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else if (cut == u"no cell open")
            QVERIFY(typeIntoCell(w, second, QStringLiteral("wz_num"), QStringLiteral("6")));
        else
            QTest::mouseClick(w.okBitBtn, Qt::LeftButton);
        // Nothing typed is stored until the bill is saved.
        const QString told = plat::lostText() + QStringLiteral(",数据未存盘");
        // Done once the connection is made again, the box answered.
        QVERIFY(boxes.waitFor(1));
        QVERIFY(QTest::qWaitFor([&] { return t.db().sessionEnd() == plat::SessionEnd::None && !QApplication::activeModalWidget(); },
                                testwait::limitMs()));
        QCOMPARE(boxes.texts(), QStringList{told});
        QCOMPARE(shownLines(w), typed);
        QCOMPARE(goodsOf(f).filter(QRegularExpression(QStringLiteral("^G"))), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));

        // 合计金额 is the lines' total by the kind's money rule.
        double total = 0;
        for (const billform::Line& l : f.lines()) {
            QVariantMap m = l;
            k.kind->money.apply(m);
            total += m.value(k.kind->money.total).toDouble();
        }
        const QString totalShown = w.All_MoneyEdit ? w.All_MoneyEdit->text() : QString();
        if (w.All_MoneyEdit)
            QCOMPARE(totalShown, money::numberText(std::round(total * 100) / 100));

        QTest::mouseClick(w.okBitBtn, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return f.lastSave().ok; }, testwait::limitMs()));
        const QString number = f.lastSave().number;
        QCOMPARE(storedLines(t, *k.kind, number), typed);
        if (w.All_MoneyEdit && !k.kind->headerTotalColumn.isEmpty())
            QCOMPARE(money::numberText(t.scalar(QStringLiteral("select %1 from %2 where code=?").arg(k.kind->headerTotalColumn, k.kind->headerTable),
                                                {number})
                                           .toDouble()),
                     totalShown);
        for (const QString& text : boxes.texts())
            QVERIFY2(text == told || text == f.config().confirmSave, qPrintable(boxes.texts().join(u'\n')));
    }
};

QTEST_MAIN(TestBillKinds)
#include "tst_bill_kinds.moc"
