// The bill on screen when the server ends the session right before an
// action of the operator, over every kind with a line editor, through the
// kind's window by keys and clicks: one box; the lines the operator expects
// on screen (none after "增加一张单" and "删除本单", the bill as it was when
// another bill, another day or another sub-kind could not be shown); what
// the next 存盘 stores; the stock moved once.  The line editor open when
// the session ends: a line added, a line changed, a goods looked up.  And
// the work after a save
// that fails once the bill is stored (the session ended right after the
// commit, or a write of the working table refused as on a full disk): the
// operator is told the bill is stored, it stays on screen read-only, and
// nothing is booked twice.

#include "bills/line_editor.h"
#include "bills/ui/line_editor_form.h"
#include "kind_rows.h"
#include "lost_session.h"
#include "masterdata/ui/cwzdmsel3.h"
#include "picker_answer.h"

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

// Why a case of the line editor across the server's end does not run in
// this run, for QSKIP: the embedded database has no server, the case is
// another part's, or the frame's prelude does not drive the kind.  Empty
// when it runs.
QString editorCaseSkipped(const KindRow& k, const QString& part)
{
    if (TestDb::backend() != plat::Backend::Postgres)
        return QStringLiteral("the embedded database has no server whose session could end");
    if (inAnotherPart(part))
        return QStringLiteral("run in another part");
    return k.notDriven;
}

// 编辑商品 clicked on the window: the kind's line editor as the program
// registers it, a modal window of its own, handed to `drive` once it is up
// and closed by 退出 afterwards.
void editLines(TbillForm& w, const KindRow& k, const std::function<void(TlineEditorForm&)>& drive)
{
    registerBillForm(*k.kind, [] { return std::unique_ptr<TbillForm>(); });
    const auto unregister = qScopeGuard([&k] {
        plat::forms().remove(k.kind->form.formClass);
        plat::forms().remove(k.kind->form.lineEditor);
    });
    QTimer::singleShot(0, [&] {
        TlineEditorForm* d = nullptr;
        const auto closed = qScopeGuard([&] {
            if (d && d->isVisible())
                QTest::mouseClick(d->quitBitBtn, Qt::LeftButton);
        });
        QVERIFY(QTest::qWaitFor([&] { return (d = qobject_cast<TlineEditorForm*>(QApplication::activeModalWidget())) != nullptr; },
                                testwait::limitMs()));
        drive(*d);
    });
    QTest::mouseClick(w.writeBitBtn, Qt::LeftButton);
}

// Settled in the editor: the connection made again, the box answered, the
// editor the window on top.
bool settledIn(TestDb& t, TlineEditorForm& d)
{
    return QTest::qWaitFor([&] { return t.db().sessionEnd() == plat::SessionEnd::None && QApplication::activeModalWidget() == &d; },
                           testwait::limitMs());
}

// A click on the editor's 存盘 once it is the active window again.
bool saveInEditor(TestDb& t, TlineEditorForm& d)
{
    d.activateWindow();
    if (!QTest::qWaitForWindowActive(&d, testwait::limitMs()))
        return false;
    QTest::mouseClick(d.okBitBtn, Qt::LeftButton);
    return settledIn(t, d);
}

// The working line of a goods: "name price", or its name alone for a kind
// whose editor has no price.
QString nameAndPrice(BillForm& f, const QString& goods)
{
    const bool priced = bill::editorBoxes(f.kind()).contains(QStringLiteral("wz_price"));
    for (const billform::Line& l : f.lines())
        if (l.value(QStringLiteral("wz_code")).toString().trimmed() == goods)
            return l.value(QStringLiteral("wz_name")).toString().trimmed() +
                   (priced ? u' ' + money::numberText(l.value(QStringLiteral("wz_price")).toDouble()) : QString());
    return QStringLiteral("no line of ") + goods;
}

// The editor closed after one box at the cut, the grid showing `lines`;
// the bill's 存盘, the window active again: the bill stored once with
// `lines`, `goods` moved by `quantity` from its 10, no box besides the one
// told at the cut.
void storedAfterTheEditor(TestDb& t, TbillForm& w, const KindRow& k, Boxes& boxes, const QStringList& lines, const QString& goods,
                          double quantity, const QStringList& toldAtTheCut)
{
    QCOMPARE(toldAtTheCut, QStringList{plat::lostText()});
    QCOMPARE(shownLines(w), lines);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w, testwait::limitMs()));
    QVERIFY2(saveByClick(w), qPrintable(boxes.texts().join(u'\n')));
    const QString number = w.bill().lastSave().number;
    QCOMPARE(billsNumbered(t, *k.kind, number), 1);
    QCOMPARE(storedLines(t, *k.kind, number), lines);
    QCOMPARE(stock(t, goods), 10 + quantity * k.stockPerUnit);
    QCOMPARE(boxes.failures(w.bill()), toldAtTheCut);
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
        const KindRow k = row(kind);
        QVERIFY(k.kind);
        if (const QString why = editorCaseSkipped(k, QStringLiteral("editor")); !why.isEmpty())
            QSKIP(qPrintable(why));
        TestDb t;
        TESTDB_VERIFY(t);
        RealMessageBoxes real;
        const auto window = newBillWindow(t, k);
        QVERIFY(window);
        TbillForm& w = *window;
        BillForm& f = w.bill();
        Boxes boxes;
        QVERIFY(typeLineByKeys(w, QStringLiteral("G1"), QStringLiteral("5")));

        bool driven = false;
        QStringList toldAtTheCut;
        editLines(w, k, [&](TlineEditorForm& d) {
            QTest::mouseClick(d.addBitBtn, Qt::LeftButton);
            typeOverByKeys(d.wz_codeEdit, QStringLiteral("G2"));
            typeOverByKeys(d.wz_numEdit, QStringLiteral("6"));
            QCOMPARE(boxes.failures(f), QStringList());

            QVERIFY(endSessionOnServer(t));
            QTest::mouseClick(d.okBitBtn, Qt::LeftButton);
            QVERIFY(boxes.failureShown(f));
            QVERIFY(settledIn(t, d));
            toldAtTheCut = boxes.failures(f);
            QCOMPARE(shownLines(w), QStringList{QStringLiteral("G1 5")});
            // Once told, the next 存盘 adds the line, without a word.
            QVERIFY(saveInEditor(t, d));
            QCOMPARE(boxes.failures(f), toldAtTheCut);
            driven = true;
        });
        QVERIFY(driven);
        const QStringList typed{QStringLiteral("G1 5"), QStringLiteral("G2 6")};
        storedAfterTheEditor(t, w, k, boxes, typed, QStringLiteral("G2"), 6, toldAtTheCut);
    }

    // 编辑商品 on a line of the bill (G1 5) when the server ends the
    // session: the quantity changed to 7, the editor's 存盘 is told the
    // connection is lost, once, and the line stays; the next 存盘 changes
    // that line (it is the editor's line still, no "商品重复,不能存盘"), and
    // the bill stores it.
    void theEditorsLineOutlivesTheCut_data() { editorKindRows(); }
    void theEditorsLineOutlivesTheCut()
    {
        QFETCH(QString, kind);
        const KindRow k = row(kind);
        QVERIFY(k.kind);
        if (const QString why = editorCaseSkipped(k, QStringLiteral("editor")); !why.isEmpty())
            QSKIP(qPrintable(why));
        TestDb t;
        TESTDB_VERIFY(t);
        RealMessageBoxes real;
        const auto window = newBillWindow(t, k);
        QVERIFY(window);
        TbillForm& w = *window;
        BillForm& f = w.bill();
        Boxes boxes;
        QVERIFY(typeLineByKeys(w, QStringLiteral("G1"), QStringLiteral("5")));
        // The bill's first line current: the editor opens on it.
        w.DBGrid1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.DBGrid1, Qt::Key_Home, Qt::ControlModifier);

        bool driven = false;
        QStringList toldAtTheCut;
        editLines(w, k, [&](TlineEditorForm& d) {
            QCOMPARE(d.wz_codeEdit->text(), QStringLiteral("G1"));
            QCOMPARE(d.wz_numEdit->text(), QStringLiteral("5"));

            QVERIFY(endSessionOnServer(t));
            typeOverByKeys(d.wz_numEdit, QStringLiteral("7"));
            QTest::mouseClick(d.okBitBtn, Qt::LeftButton);
            QVERIFY(boxes.failureShown(f));
            QVERIFY(settledIn(t, d));
            toldAtTheCut = boxes.failures(f);
            QCOMPARE(shownLines(w), QStringList{QStringLiteral("G1 5")});
            QCOMPARE(d.wz_numEdit->text(), QStringLiteral("7"));
            // Once told, the next 存盘 changes the line, without a word.
            QVERIFY(saveInEditor(t, d));
            QCOMPARE(boxes.failures(f).join(u'|'), toldAtTheCut.join(u'|'));
            QCOMPARE(shownLines(w), QStringList{QStringLiteral("G1 7")});
            driven = true;
        });
        QVERIFY(driven);
        const QStringList changed{QStringLiteral("G1 7")};
        storedAfterTheEditor(t, w, k, boxes, changed, QStringLiteral("G1"), 7, toldAtTheCut);
    }

    // The editor's lookup of a goods (G2, the quantity 6 typed before) cut
    // short by the server's end: at "查找" (the session ends while the
    // picker is up, the editor's lookup of the goods chosen meets it) or at
    // the code's last key.  One box; the editor never takes the line
    // without its goods: the next action, once the connection is back,
    // looks the goods up again, whether it is 存盘 or a number typed (a
    // price typed then stays as typed).  The line holds the name and the
    // price an uncut lookup gives, and the bill stores it.
    void aLookupCutShortIsMadeAgain_data()
    {
        registerAllKinds();
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("next");
        for (const bill::KindEntry& e : bill::kinds()) {
            if (e.kind->form.lineEditor.isEmpty())
                continue;
            // A number typed first: the price where the kind shows it.
            const QString typed = bill::editorBoxes(*e.kind).contains(QStringLiteral("wz_price")) ? QStringLiteral("单价")
                                                                                                  : QStringLiteral("数量");
            for (const QString& road : {QStringLiteral("查找"), QStringLiteral("last key")})
                for (const QString& next : {QStringLiteral("存盘"), typed})
                    QTest::addRow("%s, %s, %s", qPrintable(e.name), qPrintable(road), qPrintable(next)) << e.name << road << next;
        }
    }
    void aLookupCutShortIsMadeAgain()
    {
        QFETCH(QString, kind);
        QFETCH(QString, road);
        QFETCH(QString, next);
        const KindRow k = row(kind);
        QVERIFY(k.kind);
        // The two roads in parts of their own on the server.
        if (const QString why = editorCaseSkipped(k, road == u"查找" ? QStringLiteral("lookups") : QStringLiteral("keys")); !why.isEmpty())
            QSKIP(qPrintable(why));
        TestDb t;
        TESTDB_VERIFY(t);
        RealMessageBoxes real;
        const auto window = newBillWindow(t, k);
        QVERIFY(window);
        TbillForm& w = *window;
        BillForm& f = w.bill();
        Boxes boxes;
        registerPickerForms(t.g());
        const auto unregister = qScopeGuard([] { plat::forms().remove(QStringLiteral("TwzdmselForm3")); });
        // G2 with a price of its own in each price column the kinds take.
        QVERIFY(t.exec(QStringLiteral("update wzdm set ck_show=1.75, jj_inprice=1.3, pf_show=1.9 where code='G2'")));
        QVERIFY(typeLineByKeys(w, QStringLiteral("G1"), QStringLiteral("5")));
        // What the editor shows of G2 when its lookup goes through: its name,
        // and its price where the kind's editor has one.
        const bool priced = bill::editorBoxes(*k.kind).contains(QStringLiteral("wz_price"));
        QString uncut;
        {
            billform::LineEditor e(f);
            e.setBox(QStringLiteral("wz_code"), QStringLiteral("G2"));
            e.wz_codeEditChange();
            uncut = e.box(QStringLiteral("wz_name")) + (priced ? u' ' + e.box(QStringLiteral("wz_price")) : QString());
        }
        QCOMPARE(uncut.section(u' ', 0, 0), QStringLiteral("螺母"));
        if (priced)
            QVERIFY(uncut.section(u' ', 1) != u"0");
        const QString expected = next == u"单价" ? QStringLiteral("螺母 3") : uncut;
        QCOMPARE(boxes.failures(f), QStringList());

        bool driven = false;
        QStringList toldAtTheCut;
        editLines(w, k, [&](TlineEditorForm& d) {
            QTest::mouseClick(d.addBitBtn, Qt::LeftButton);
            typeOverByKeys(d.wz_numEdit, QStringLiteral("6"));
            if (road == u"查找") {
                const auto picked = answerPicker(QStringLiteral("G2"), [&] { QVERIFY(endSessionOnServer(t)); });
                QTest::mouseClick(d.seek_cxBitBtn, Qt::LeftButton);
                QVERIFY(picked->codes.contains(QStringLiteral("G2")));
            } else {
                typeOverByKeys(d.wz_codeEdit, QStringLiteral("G"));
                QVERIFY(endSessionOnServer(t));
                QTest::keyClick(d.wz_codeEdit, Qt::Key_2);
            }
            QVERIFY(boxes.failureShown(f));
            QVERIFY(settledIn(t, d));
            toldAtTheCut = boxes.failures(f);
            QCOMPARE(d.wz_codeEdit->text(), QStringLiteral("G2"));
            QCOMPARE(shownLines(w), QStringList{QStringLiteral("G1 5")});

            // The next action after the box looks the goods up.
            if (next != u"存盘") {
                d.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&d, testwait::limitMs()));
                if (next == u"单价")
                    typeOverByKeys(d.wz_priceEdit, QStringLiteral("3"));
                else
                    typeOverByKeys(d.wz_numEdit, QStringLiteral("6"));
                QCOMPARE(d.wz_nameEdit->text() + (priced ? u' ' + d.wz_priceEdit->text() : QString()), expected);
            }
            QVERIFY(saveInEditor(t, d));
            QCOMPARE(boxes.failures(f).join(u'|'), toldAtTheCut.join(u'|'));
            QCOMPARE(nameAndPrice(f, QStringLiteral("G2")), expected);
            driven = true;
        });
        QVERIFY(driven);
        const QStringList typed{QStringLiteral("G1 5"), QStringLiteral("G2 6")};
        storedAfterTheEditor(t, w, k, boxes, typed, QStringLiteral("G2"), 6, toldAtTheCut);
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
