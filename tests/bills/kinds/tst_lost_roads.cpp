// The bill on screen when the server ends the session right before an
// action of the operator, over every kind with a line editor, through the
// kind's window by keys and clicks: one box; the lines the operator expects
// on screen (none after "增加一张单" and "删除本单", the bill as it was when
// another bill, another day or another sub-kind could not be shown); what
// the next 存盘 stores; the stock moved once.  The line editor open when
// the session ends.  And the work after a save
// that fails once the bill is stored (the session ended right after the
// commit, or a write of the working table refused as on a full disk): the
// operator is told the bill is stored, it stays on screen read-only, and
// nothing is booked twice.

#include "bills/ui/line_editor_form.h"
#include "kind_rows.h"
#include "lost_session.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>

using namespace kindrows;
using namespace lostsession;

namespace {

int billsNumbered(TestDb& t, const bill::Kind& kind, const QString& number)
{
    return t.scalar(QStringLiteral("select count(*) from %1 where code=?").arg(kind.headerTable), {number}).toInt();
}

}  // namespace

class TestLostRoads : public QObject {
    Q_OBJECT
private slots:
    // The roads of an action the server's end meets, each from a bill typed
    // after two stored ones (G1 5 and G1 2), or from the first stored bill
    // shown ("next"), or from the stored order shown ("add goods").
    void theBillOnScreenOutlivesTheCut_data()
    {
        registerAllKinds();
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("road");
        for (const bill::KindEntry& e : bill::kinds()) {
            if (e.kind->form.lineEditor.isEmpty())
                continue;
            QStringList roads{QStringLiteral("new"),  QStringLiteral("delete"), QStringLiteral("find"), QStringLiteral("first"),
                              QStringLiteral("previous"), QStringLiteral("next"), QStringLiteral("date")};
            if (e.kind->subKind.switchable())
                roads << QStringLiteral("sub-kind");
            if (e.kind->form.storedRewritable)
                roads << QStringLiteral("add goods");
            if (!e.kind->form.orderHeaderTable.isEmpty())
                roads << QStringLiteral("order");
            for (const QString& road : roads)
                QTest::addRow("%s, %s", qPrintable(e.name), qPrintable(road)) << e.name << road;
        }
    }
    void theBillOnScreenOutlivesTheCut()
    {
        QFETCH(QString, kind);
        QFETCH(QString, road);
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the embedded database has no server whose session could end");
        // The roads that show another bill run beside the others, and so do
        // those to another day, sub-kind or order, and those that find.
        const bool shows = road == u"first" || road == u"previous" || road == u"next";
        const bool switches = road == u"order" || road == u"date" || road == u"sub-kind";
        const bool finds = road == u"find" || road == u"add goods";
        if (inAnotherPart(shows ? QStringLiteral("roads") : switches ? QStringLiteral("switches") : finds ? QStringLiteral("finds") : QString()))
            QSKIP("run in another part");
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
        Boxes boxes;

        // Two stored bills of the day.
        QVERIFY(typeLineByKeys(w, QStringLiteral("G1"), QStringLiteral("5")));
        QVERIFY2(saveByClick(w), qPrintable(boxes.texts().join(u'\n')));
        const QString first = f.lastSave().number;
        // A new bill, its header filled again (a kind may empty it after a
        // save), under a number of its own.
        const auto typedBill = [&](QChar last) {
            QTest::mouseClick(w.appendBitBtn, Qt::LeftButton);
            HeaderValues header;
            header.departmentBoxChange = false;
            fillHeader(f, header);
            readyHeader(f);
            w.refresh();
            if (f.header().number.isEmpty() || f.header().number.compare(first, Qt::CaseInsensitive) == 0)
                typeOverByKeys(w.CodeEdit, k.firstNumber.chopped(1) + last);
        };
        typedBill(u'2');
        QVERIFY(typeLineByKeys(w, QStringLiteral("G1"), QStringLiteral("2")));
        QVERIFY2(saveByClick(w), qPrintable(boxes.texts().join(u'\n')));
        const QString second = f.lastSave().number;
        QVERIFY(second.compare(first, Qt::CaseInsensitive) != 0);
        QCOMPARE(billsNumbered(t, *k.kind, first) + billsNumbered(t, *k.kind, second), 2);
        const double g1 = 10 + 7 * k.stockPerUnit;
        QCOMPARE(stock(t, QStringLiteral("G1")), g1);

        // Where the road starts: the day read again, its first bill shown,
        // then its second, then a bill typed.
        QTest::mouseClick(w.firstBitBtn, Qt::LeftButton);
        QCOMPARE(f.header().number, first);
        QStringList before{QStringLiteral("G1 5")};
        if (road != u"next") {
            QTest::mouseClick(w.nextBitBtn, Qt::LeftButton);
            QCOMPARE(f.header().number, second);
            before = {QStringLiteral("G1 2")};
        }
        if (road == u"add goods") {
            // The stored order on screen, open to changes.
            QVERIFY(f.editable());
        } else if (road != u"next") {
            typedBill(u'3');
            QVERIFY(f.editable());
            QVERIFY(typeLineByKeys(w, QStringLiteral("G2"), QStringLiteral("6")));
            before = {QStringLiteral("G2 6")};
        }
        QCOMPARE(shownLines(w), before);
        if (road == u"order") {
            // An order of the bill's partner, its list opened in the order box.
            const bill::FormSpec& c = f.config();
            QVERIFY(t.exec(QStringLiteral("insert into %1 (code, date1, %2, status) values ('DD-1', ?, ?, '未发货')")
                               .arg(c.orderHeaderTable, c.partnerColumn),
                           {kDay, f.header().partnerCode}));
            QVERIFY(t.exec(QStringLiteral("insert into %1 (code, wz_code, wz_num, wz_price, tax_rate) values ('DD-1', 'G3', 4, 2, 0)")
                               .arg(c.orderLineTable)));
            QVERIFY(w.orderBox);
            const QRect r = w.orderBox->rect();
            QTest::mouseClick(w.orderBox, Qt::LeftButton, {}, QPoint(r.right() - 6, r.center().y()));
            QVERIFY(openListRow(w.orderBox, QStringLiteral("DD-1")) >= 0);
        }
        const QString orderBefore = f.header().orderCode;
        const QString numberBefore = f.header().number;
        const QDate dateBefore = f.header().date;
        const QString subKindBefore = f.subKind();
        QCOMPARE(boxes.failures(f), QStringList());
        boxes.clear();

        QVERIFY(endSessionOnServer(t));
        if (road == u"new") {
            QTest::mouseClick(w.appendBitBtn, Qt::LeftButton);
        } else if (road == u"delete") {
            QTest::mouseClick(w.deleteBitBtn1, Qt::LeftButton);
        } else if (road == u"find") {
            typeOverByKeys(w.CodeEdit, first);
            QTest::mouseClick(w.findBitBtn, Qt::LeftButton);
        } else if (road == u"first") {
            QTest::mouseClick(w.firstBitBtn, Qt::LeftButton);
        } else if (road == u"previous") {
            QTest::mouseClick(w.priorSpeedButton, Qt::LeftButton);
        } else if (road == u"next") {
            QTest::mouseClick(w.nextBitBtn, Qt::LeftButton);
        } else if (road == u"date") {
            // A click into the box would step it as well (its arrows).
            w.DateTimePicker1->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w.DateTimePicker1, Qt::Key_Down);
        } else if (road == u"sub-kind") {
            QRadioButton* other = nullptr;
            for (QRadioButton* r : std::as_const(w.subKindButtons))
                if (r->text() != subKindBefore)
                    other = r;
            QVERIFY(other);
            QTest::mouseClick(other, Qt::LeftButton);
        } else if (road == u"add goods") {
            QTest::mouseClick(w.addBitBtn, Qt::LeftButton);
        } else if (road == u"order") {
            QAbstractItemView* list = w.orderBox->view();
            const int at = w.orderBox->findText(QStringLiteral("DD-1"));
            const QRect item = list->visualRect(list->model()->index(at, w.orderBox->modelColumn()));
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            QTest::mouseMove(list->viewport(), item.center());
            QVERIFY(QTest::qWaitFor([&] { return list->currentIndex().row() == at; }, testwait::limitMs()));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        }
        QVERIFY(boxes.failureShown(f));
        QVERIFY(settled(t));
        QCOMPARE(boxes.failures(f), QStringList{plat::lostText()});

        const bool dropped = road == u"new" || road == u"delete";
        if (dropped) {
            // The bill on screen is gone, and its lines with it.
            QCOMPARE(shownLines(w), QStringList());
            QVERIFY(f.editable());
            if (road == u"new") {
                // A new bill under the number the same click gives without
                // the cut.
                const QString proposed = w.CodeEdit->text();
                QVERIFY(!proposed.isEmpty());
                QTest::mouseClick(w.appendBitBtn, Qt::LeftButton);
                QCOMPARE(w.CodeEdit->text(), proposed);
                QCOMPARE(boxes.failures(f), QStringList{plat::lostText()});
            }
        } else {
            // As it was before the action.
            QCOMPARE(shownLines(w), before);
            QCOMPARE(f.header().date, dateBefore);
            QCOMPARE(f.subKind(), subKindBefore);
            QCOMPARE(w.DateTimePicker1->date(), dateBefore);
            if (road != u"find")
                QCOMPARE(f.header().number, numberBefore);
            QCOMPARE(f.header().orderCode, orderBefore);
        }

        // The next 存盘: a bill dropped stores nothing; a typed bill shown
        // again stores its lines once, under its day and sub-kind.
        boxes.clear();
        const int bills = count(t, k.kind->headerTable);
        bool savedTyped = false;
        if (dropped) {
            typeOverByKeys(w.CodeEdit, k.firstNumber.chopped(1) + u'9');
            QTest::mouseClick(w.okBitBtn, Qt::LeftButton);
            QVERIFY(settled(t));
            QCOMPARE(count(t, k.kind->headerTable), bills);
            QCOMPARE(boxes.texts(), QStringList{f.config().nothingToSave});
        } else if (before == QStringList{QStringLiteral("G2 6")} && road != u"find") {
            QVERIFY2(saveByClick(w), qPrintable(boxes.texts().join(u'\n')));
            savedTyped = true;
            const QString number = f.lastSave().number;
            QCOMPARE(storedLines(t, *k.kind, number), before);
            QCOMPARE(count(t, k.kind->headerTable), bills + 1);
            QCOMPARE(stock(t, QStringLiteral("G2")), 10 + 6 * k.stockPerUnit);
            // No order's link on lines that are not the order's.
            if (!k.kind->form.orderColumn.isEmpty())
                QCOMPARE(t.scalar(QStringLiteral("select coalesce(%1, '') from %2 where code=?").arg(k.kind->form.orderColumn,
                                                                                                     k.kind->headerTable),
                                  {number})
                             .toString(),
                         QString());
        }
        if (road == u"find" || road == u"next" || road == u"add goods")
            QCOMPARE(count(t, k.kind->headerTable), bills);
        // The stored bills moved the stock once; nothing else moved G2.
        QCOMPARE(stock(t, QStringLiteral("G1")), g1);
        if (!savedTyped)
            QCOMPARE(stock(t, QStringLiteral("G2")), 10.0);
    }

    // 编辑商品 open when the server ends the session: the first 存盘 of the
    // editor is told the connection is lost, once; the next one adds the
    // line, and the bill stores what the grid shows.  Over every kind with
    // a line editor, the editor driven by keys and clicks.
    void theLineEditorOutlivesTheCut_data() { editorKindRows(); }
    void theLineEditorOutlivesTheCut()
    {
        QFETCH(QString, kind);
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the embedded database has no server whose session could end");
        if (inAnotherPart(QStringLiteral("editor")))
            QSKIP("run in another part");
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
        Boxes boxes;
        QVERIFY(typeLineByKeys(w, QStringLiteral("G1"), QStringLiteral("5")));
        // The kind's editor as the program registers it.
        registerBillForm(*k.kind, [] { return std::unique_ptr<TbillForm>(); });
        const auto unregister = qScopeGuard([&k] {
            plat::forms().remove(k.kind->form.formClass);
            plat::forms().remove(k.kind->form.lineEditor);
        });

        // The editor, a modal window of its own, driven while it is up.
        bool driven = false;
        QStringList toldAtTheCut;
        QTimer::singleShot(0, [&] {
            TlineEditorForm* d = nullptr;
            const auto closed = qScopeGuard([&] {
                if (d && d->isVisible())
                    QTest::mouseClick(d->quitBitBtn, Qt::LeftButton);
            });
            QVERIFY(QTest::qWaitFor([&] { return (d = qobject_cast<TlineEditorForm*>(QApplication::activeModalWidget())) != nullptr; },
                                    testwait::limitMs()));
            QTest::mouseClick(d->addBitBtn, Qt::LeftButton);
            typeOverByKeys(d->wz_codeEdit, QStringLiteral("G2"));
            typeOverByKeys(d->wz_numEdit, QStringLiteral("6"));
            QCOMPARE(boxes.failures(f), QStringList());

            QVERIFY(endSessionOnServer(t));
            // Settled: the connection made again, the box answered, the
            // editor the window on top.
            const auto settledInEditor = [&] {
                return QTest::qWaitFor(
                    [&] { return t.db().sessionEnd() == plat::SessionEnd::None && QApplication::activeModalWidget() == d; },
                    testwait::limitMs());
            };
            QTest::mouseClick(d->okBitBtn, Qt::LeftButton);
            QVERIFY(boxes.failureShown(f));
            QVERIFY(settledInEditor());
            toldAtTheCut = boxes.failures(f);
            QCOMPARE(shownLines(w), QStringList{QStringLiteral("G1 5")});
            // Once told, the next 存盘 adds the line, without a word.
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d, testwait::limitMs()));
            QTest::mouseClick(d->okBitBtn, Qt::LeftButton);
            QVERIFY(settledInEditor());
            QCOMPARE(boxes.failures(f), toldAtTheCut);
            driven = true;
        });
        QTest::mouseClick(w.writeBitBtn, Qt::LeftButton);
        QVERIFY(driven);
        QCOMPARE(toldAtTheCut, QStringList{plat::lostText()});
        const QStringList typed{QStringLiteral("G1 5"), QStringLiteral("G2 6")};
        QCOMPARE(shownLines(w), typed);

        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w, testwait::limitMs()));
        QVERIFY2(saveByClick(w), qPrintable(boxes.texts().join(u'\n')));
        const QString number = f.lastSave().number;
        QCOMPARE(billsNumbered(t, *k.kind, number), 1);
        QCOMPARE(storedLines(t, *k.kind, number), typed);
        QCOMPARE(stock(t, QStringLiteral("G2")), 10 + 6 * k.stockPerUnit);
        QCOMPARE(boxes.failures(f), toldAtTheCut);
    }

    // The work after the commit fails: the server ends the session right
    // after it ("cut"), or the working table takes no more rows as on a
    // full disk ("no room", both databases).  One box says the bill is
    // stored; it stays on screen read-only with its lines; 存盘 is off; the
    // next bill starts empty; the bill and its stock are stored once.
    void aStoredBillIsToldStored_data()
    {
        registerAllKinds();
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("cut");
        for (const bill::KindEntry& e : bill::kinds())
            if (!e.kind->form.lineEditor.isEmpty())
                for (bool cut : {false, true})
                    QTest::addRow("%s, %s", qPrintable(e.name), cut ? "cut" : "no room") << e.name << cut;
    }
    void aStoredBillIsToldStored()
    {
        QFETCH(QString, kind);
        QFETCH(bool, cut);
        if (inAnotherPart(QStringLiteral("stored")))
            QSKIP("run in another part");
        if (cut && TestDb::backend() != plat::Backend::Postgres)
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
        Boxes boxes;
        QVERIFY(typeLineByKeys(w, QStringLiteral("G1"), QStringLiteral("5")));
        QVERIFY(typeLineByKeys(w, QStringLiteral("G2"), QStringLiteral("3")));
        const QStringList typed{QStringLiteral("G1 5"), QStringLiteral("G2 3")};
        QCOMPARE(shownLines(w), typed);
        QCOMPARE(boxes.failures(f), QStringList());

        const int bills = count(t, k.kind->headerTable);
        QVERIFY(failWorkingWrites(t, f, cut));
        QTest::mouseClick(w.okBitBtn, Qt::LeftButton);
        QVERIFY(boxes.failureShown(f));
        QVERIFY(settled(t));
        QVERIFY(f.lastSave().ok);
        const QString number = f.lastSave().number;
        QCOMPARE(boxes.failures(f), QStringList{msg::storedBut(k.kind->word + number, afterCommitCause(cut))});
        QCOMPARE(billsNumbered(t, *k.kind, number), 1);
        QCOMPARE(storedLines(t, *k.kind, number), typed);
        QCOMPARE(stock(t, QStringLiteral("G1")), 10 + 5 * k.stockPerUnit);

        // The stored bill, read-only, with the lines it was stored with.
        QCOMPARE(f.state(), BillForm::State::Stored);
        QCOMPARE(w.CodeEdit->text(), number);
        QCOMPARE(shownLines(w), typed);
        QVERIFY(!w.okBitBtn->isEnabled());

        // Room again: the next bill starts empty, and 存盘 stores nothing.
        if (!cut)
            QVERIFY(roomAgain(t, f));
        boxes.clear();
        QTest::mouseClick(w.appendBitBtn, Qt::LeftButton);
        QVERIFY(settled(t));
        QCOMPARE(shownLines(w), QStringList());
        QVERIFY(f.editable());
        if (f.header().number.isEmpty())
            typeOverByKeys(w.CodeEdit, k.firstNumber.chopped(1) + u'9');
        QTest::mouseClick(w.okBitBtn, Qt::LeftButton);
        QVERIFY(settled(t));
        QCOMPARE(boxes.texts(), QStringList{f.config().nothingToSave});
        QCOMPARE(count(t, k.kind->headerTable), bills + 1);
        QCOMPARE(stock(t, QStringLiteral("G1")), 10 + 5 * k.stockPerUnit);
        QCOMPARE(stock(t, QStringLiteral("G2")), 10 + 3 * k.stockPerUnit);
    }
};

QTEST_MAIN(TestLostRoads)
#include "tst_lost_roads.moc"
