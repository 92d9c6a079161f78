// A bill window that goes while a cell of its grid is being typed into,
// by every road an operator takes: the window's close box, the windows
// above the login closing together (the main menu among them), the
// program ending with the window still shown, and a message box raised by
// the cell itself while the window closes.  Each road, for the window of
// every registered kind as the program opens it: the window goes, the typed
// text is dropped with the bill, and nothing more is said.
#include "app/app_forms.h"
#include "app/kinds/all_kinds.h"
#include "bill_fixture.h"
#include "bills/registry.h"
#include "bills/ui/billform.h"
#include "core/ui/cmenu_sales.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "platform/ui/qtdialogs.h"
#include "testdb.h"
#include "waits.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <functional>

using namespace ptest;

namespace {

enum class Road {
    CloseBox,      // the window's close box
    AllWindows,    // every window above the login closes, the main menu too
    ProgramEnds,   // the loops end: the window goes while shown
    CellsMessage,  // the cell's own message box, the window closed meanwhile
};

// The scripted message boxes, running `whileOpen` once as the next box is
// up, before it is answered.
class BoxesWithAction : public plat::ScriptedDialogs {
public:
    std::function<void()> whileOpen;
    plat::Button message(const plat::MessageRequest& request) override
    {
        if (whileOpen)
            std::exchange(whileOpen, {})();
        return ScriptedDialogs::message(request);
    }
};

struct Visit {
    Road road = Road::CloseBox;
    TestDb* t = nullptr;
    BoxesWithAction* boxes = nullptr;
    bool armed = false;      // the runner takes the next form it is given
    QString failure;
    QString skipped;         // why the window has no cell to type into
    QString typed;           // what the cell's editor held
    bool closedInBox = false;
    bool visibleAtEnd = false;
};

Visit& visit()
{
    static Visit v;
    return v;
}

// A line to type into: the grid's first, or one the window makes.  A kind
// whose lines are the partner's open bills gets a partner with one.
bool readyLine(TbillForm* w)
{
    QTableView* grid = w->DBGrid1;
    if (grid->model()->rowCount() > 0)
        return true;
    const bill::Kind& kind = w->bill().kind();
    if (kind.rows.isSet()) {
        TestDb& t = *visit().t;
        const QString code = QStringLiteral("P0002");
        const bool customer = kind.form.partnerTable.compare(QStringLiteral("xfdm"), Qt::CaseInsensitive) == 0;
        // Once per database: the party and one open bill of it.
        const QString seen = QStringLiteral("select count(*) from %1 where code=?").arg(kind.form.partnerTable);
        if (t.scalar(seen, {code}).toInt() == 0) {
            const QDate day = QDate::currentDate().addDays(-1);
            const bool seeded =
                t.exec(QStringLiteral("insert into %1 (code, unitname) values (?, ?)").arg(kind.form.partnerTable),
                       {code, QStringLiteral("东方商行")}) &&
                (customer ? t.exec(QStringLiteral("insert into show_name (code, date1, xfdm, wz_money, type1) values (?, ?, ?, 10, '销售')"),
                                   {QStringLiteral("DF-0001"), day, code})
                          : t.exec(QStringLiteral("insert into in_name (code, date1, gfdm, all_money) values (?, ?, ?, 10)"),
                                   {QStringLiteral("DF-0001"), day, code}));
            if (!seeded)
                return false;
        }
        w->collect();
        w->bill().partnerBy(QStringLiteral("code"), code);
        w->refresh();
    } else if (w->addBitBtn->isVisible() && w->addBitBtn->isEnabled()) {
        QTest::mouseClick(w->addBitBtn, Qt::LeftButton);
    }
    return grid->model()->rowCount() > 0;
}

// The first cell of the first line that takes typing: a number column
// where `number`, else any.
QModelIndex typeableCell(TbillForm* w, bool number)
{
    const QAbstractItemModel* m = w->DBGrid1->model();
    const QList<bill::GridColumn>& columns = w->bill().config().columns;
    for (int c = 0; c < m->columnCount() && c < columns.size(); ++c) {
        const QModelIndex at = m->index(0, c);
        if ((m->flags(at) & Qt::ItemIsEditable) && (!number || columns[c].width == 0))
            return at;
    }
    return {};
}

// The editor open on a cell of the grid; nullptr when none is.
QLineEdit* openEditor(QTableView* grid)
{
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// Opens the cell's editor by its key (F2) and types into it by keys.
QLineEdit* typeIntoCell(TbillForm* w, bool number, const QString& text)
{
    QTableView* grid = w->DBGrid1;
    const QModelIndex at = typeableCell(w, number);
    if (!at.isValid())
        return nullptr;
    grid->setFocus(Qt::OtherFocusReason);
    grid->setCurrentIndex(at);
    QTest::keyClick(grid, Qt::Key_F2);
    if (!QTest::qWaitFor([grid] { return openEditor(grid) != nullptr; }, testwait::limitMs()))
        return nullptr;
    QLineEdit* editor = openEditor(grid);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    return editor;
}

int runner(QDialog* d)
{
    Visit& v = visit();
    // A form another opens on its way: as though the operator cancelled it.
    if (!v.armed)
        return 0;
    v.armed = false;
    d->show();
    d->activateWindow();
    if (!QTest::qWaitForWindowActive(d, testwait::limitMs())) {
        v.failure = QStringLiteral("the window did not become active");
        d->close();
        return 0;
    }
    auto* w = qobject_cast<TbillForm*>(d);
    if (!w || w->DBGrid1->editTriggers() == QAbstractItemView::NoEditTriggers) {
        v.skipped = QString::fromLatin1(d->metaObject()->className()) + QStringLiteral(": no cell of its grid takes typing");
        d->close();
        return 0;
    }
    if (!readyLine(w)) {
        v.failure = QStringLiteral("no line to type into");
        d->close();
        return 0;
    }
    const bool cellsMessage = v.road == Road::CellsMessage;
    QPointer<QLineEdit> editor = typeIntoCell(w, cellsMessage, cellsMessage ? QStringLiteral("abc") : QStringLiteral("12"));
    if (!editor) {
        v.failure = QStringLiteral("no cell editor opened");
        d->close();
        return 0;
    }
    v.typed = editor->text();
    QPointer<QDialog> window = d;
    // From here on, the cell's message box alone.
    v.boxes->reset();
    switch (v.road) {
    case Road::CloseBox:
        d->close();
        break;
    case Road::AllWindows:
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                top->close();
        break;
    case Road::ProgramEnds:
        break;
    case Road::CellsMessage:
        // Return hands the text to the line; the line refuses it with a box,
        // and while the box is up the window is closed.
        v.boxes->expect(QString(), plat::Ok);
        v.boxes->whileOpen = [window, &v] {
            v.closedInBox = true;
            if (window)
                window->close();
        };
        QTest::keyClick(editor, Qt::Key_Return);
        if (!QTest::qWaitFor([&v] { return v.closedInBox; }, testwait::limitMs()))
            v.failure = QStringLiteral("the cell raised no message box");
        break;
    }
    v.visibleAtEnd = d->isVisible();
    return d->result();
}

const char* roadName(Road r)
{
    switch (r) {
    case Road::CloseBox:
        return "close box";
    case Road::AllWindows:
        return "all windows close";
    case Road::ProgramEnds:
        return "program ends";
    case Road::CellsMessage:
        return "cell's message box";
    }
    return "";
}

}  // namespace


class TestBillClose : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { plat::setModalRunner(nullptr); }

    // One row per kind, its window opened anew for each road, over one
    // database.
    void aWindowGoesWhileACellIsTyped_data()
    {
        registerAllKinds();
        QTest::addColumn<QString>("kind");
        for (const bill::KindEntry& e : bill::kinds())
            QTest::newRow(qPrintable(e.name)) << e.name;
    }
    void aWindowGoesWhileACellIsTyped()
    {
        QFETCH(QString, kind);
        TestDb t;
        TESTDB_VERIFY(t);
        logInAsSuperuser(t);
        QVERIFY(fillMasterData(t));
        BoxesWithAction boxes;
        plat::DialogsScope scope(&boxes);
        plat::print::RecordingPrintOutput printed;
        plat::print::PrintOutputScope printScope(&printed);
        // The forms register their kinds anew: the kind is looked up after.
        registerAllForms(t.dm(), t.g());
        const bill::KindEntry* e = bill::findKind(kind);
        QVERIFY(e);
        const QString form = e->kind->form.formClass;
        for (Road road : {Road::CloseBox, Road::AllWindows, Road::ProgramEnds, Road::CellsMessage}) {
            const QString at = QString::fromUtf8(roadName(road)) + QStringLiteral(": ");
            visit() = Visit{};
            visit().road = road;
            visit().t = &t;
            visit().boxes = &boxes;
            plat::setModalRunner(&runner);
            // The main menu under the bill's window, as the operator opens it.
            std::unique_ptr<Tmenu_salesForm> menu;
            if (road == Road::AllWindows) {
                menu = std::make_unique<Tmenu_salesForm>(t.dm(), t.g());
                menu->show();
                QVERIFY(QTest::qWaitForWindowActive(menu.get(), testwait::limitMs()));
            }
            visit().armed = true;
            const std::optional<int> shown = plat::forms().showModal(form);
            // Whatever the window left behind runs now.
            QTest::qWait(20);
            plat::setModalRunner(nullptr);
            QVERIFY2(shown.has_value(), qPrintable(form));
            const Visit& v = visit();
            if (!v.skipped.isEmpty())
                QSKIP(qPrintable(v.skipped));
            QVERIFY2(v.failure.isEmpty(), qPrintable(at + v.failure));
            QVERIFY2(!v.typed.isEmpty(), qPrintable(at));
            QVERIFY2(v.visibleAtEnd == (road == Road::ProgramEnds), qPrintable(at));
            QVERIFY2(road != Road::CellsMessage || v.closedInBox, qPrintable(at));
            // The cell's own box where it was raised; none about the closing.
            QVERIFY2(boxes.allMet(), qPrintable(at + boxes.problems().join(u'\n')));
            QVERIFY2(boxes.shown().size() == (road == Road::CellsMessage ? 1 : 0), qPrintable(at + boxes.shownTexts().join(u'\n')));
            QVERIFY2(!menu || !menu->isVisible(), qPrintable(at));
        }
    }
};

QTEST_MAIN(TestBillClose)
#include "tst_bill_close.moc"
