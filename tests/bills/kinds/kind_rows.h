#pragma once
// The rows over the registered bill kinds that the bill frame's tests share:
// what a kind does that its descriptor does not say, the master data with
// stock to take, the kind's window, and the grid driven by keys.

#include "app/kinds/all_kinds.h"
#include "bill_fixture.h"
#include "bills/registry.h"
#include "bills/order_bill.h"
#include "bills/ui/billform.h"
#include "core/grobals.h"
#include "core/money.h"
#include "purchasing/stockin_bill.h"
#include "window_events.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>
#include <memory>

namespace kindrows {

using namespace ptest;
using billform::BillForm;


// What a kind does that its descriptor does not say: the data of its rows
// where it differs from the frame's defaults.
struct Quirks {
    // The frame's standard prelude (a department, a handler, the warehouse
    // 总仓, a partner, a line typed by goods code and quantity) does not make
    // a bill of the kind: why.  Its save is tested by the stock check's
    // test of every kind (tst_stock_check) and with the kind.
    QString notDriven;
    // The message of a bill whose header is empty, where it is not the
    // kind's first Required check.
    QString firstCheck;
    // The day's first number, where the department does not give it.
    QString firstNumber;
    // The saved bill stays on screen under its number.
    bool staysAfterSave = false;
    // What a warehouse outside CK is told, where the kind's own check
    // comes before the save's.
    QString unknownWarehouse;
};

inline Quirks quirksOf(const QString& name)
{
    const auto s = [](const char* t) { return QString::fromUtf8(t); };
    static const QHash<QString, Quirks> quirks = {
        {s("进货退货退款单"), {.firstCheck = s("部门不能为空")}},
        {s("采购订购单"), {.staysAfterSave = true}},
        {s("磅单"), {.notDriven = s("its lines are weighed: the quantity is the net weight less the deduction")}},
        {s("前台零售"), {.notDriven = s("the counter numbers its slips and takes the payment before the save")}},
        // A new day's transfer is numbered without department, which
        // proposes none.
        {s("转仓单"), {.firstCheck = s("转仓部门不能为空"), .firstNumber = s("2612140001")}},
        {s("仓库盘点单"), {.unknownWarehouse = s("盘点仓库不在仓库列表中，不能存盘")}},
    };
    return quirks.value(name);
}

struct KindRow {
    const bill::Kind* kind = nullptr;
    bill::KindEntry entry;
    QString prefix;          // put before the department's number
    double stockPerUnit = 0; // what one unit of a saved line does to the stock of 总仓
    QString firstCheck;      // the message of a bill whose header is empty
    bool storedEditable = false;  // a stored bill on screen takes changes
    QString firstNumber;     // the day's first number
    QString afterSave;       // the number on screen after the day's first save
    QString notDriven;
    QString unknownWarehouse;  // what a warehouse outside CK is told
};

// A kind's row: what differs comes from its descriptor, or from its quirks.
inline KindRow row(const QString& name)
{
    KindRow k;
    const bill::KindEntry* e = bill::findKind(name);
    if (!e)
        return k;
    k.entry = *e;
    k.kind = e->kind;
    const Quirks q = quirksOf(name);
    k.notDriven = q.notDriven;
    k.prefix = k.kind->numberPrefix;
    // The sub-kind the form opens on; a transfer's lines leave 总仓.
    k.stockPerUnit = k.kind->stock.type == bill::StockRule::Type::Transfer ? -1 : k.kind->stock.signOf(bill::subKinds(*k.kind).first());
    for (const bill::Check& c : k.kind->form.checks)
        if (c.kind == bill::Check::Required) {
            k.firstCheck = c.message;
            break;
        }
    if (!q.firstCheck.isEmpty())
        k.firstCheck = q.firstCheck;
    // A stored bill of a kind whose bills may be saved again is open to
    // changes.
    k.storedEditable = k.kind->form.storedRewritable;
    k.firstNumber = q.firstNumber.isEmpty() ? k.prefix + QStringLiteral("CG-2612140001") : q.firstNumber;
    // After the save: the day's next number, or the saved bill.
    k.afterSave = q.staysAfterSave ? k.firstNumber : k.firstNumber.chopped(1) + u'2';
    k.unknownWarehouse = !q.unknownWarehouse.isEmpty() ? q.unknownWarehouse
                         : k.kind->stock.type == bill::StockRule::Type::Transfer ? QStringLiteral("转出仓库不存在")
                                                                                  : QStringLiteral("仓库不存在");
    return k;
}

// A row per registered kind whose lines are goods (the kinds stored as rows
// of one table, the settlement slips, are tried on their own).
inline void kindRows()
{
    registerAllKinds();
    QTest::addColumn<QString>("kind");
    for (const bill::KindEntry& e : bill::kinds())
        if (!e.kind->rows.isSet())
            QTest::newRow(qPrintable(e.name)) << e.name;
}

// A row per registered kind whose bill form has the line editor.
inline void editorKindRows()
{
    registerAllKinds();
    QTest::addColumn<QString>("kind");
    for (const bill::KindEntry& e : bill::kinds())
        if (!e.kind->form.lineEditor.isEmpty())
            QTest::newRow(qPrintable(e.name)) << e.name;
}

// Ten of G1 and of G2 in 总仓 before the test, so that a return has stock to take.
inline void stockTen(TestDb& t)
{
    QVERIFY(storeBill(t.g(), purchasing::stockIn(), enteredBill(QStringLiteral("BASE-0001"), kDay.addDays(-1), QStringLiteral("总仓"),
                                                                 {line(QStringLiteral("G1"), 10, 2.5), line(QStringLiteral("G2"), 10, 1.22)})));
}

inline void readyHeader(BillForm& f)
{
    // The kind's own boxes that must not stay empty: a department, a
    // handler (收款部门, 收款人).
    for (const bill::Check& c : f.config().checks) {
        const bill::HeaderField* h = bill::findField(f.fields(), c.column);
        if (c.kind != bill::Check::Required || !h || !f.header().isExtra(c.column))
            continue;
        if (h->source == bill::HeaderField::Source::Departments)
            f.header().extra.insert(h->column, QStringLiteral("采购部"));
        else if (h->source == bill::HeaderField::Source::Staff)
            f.header().extra.insert(h->column, QStringLiteral("张三"));
    }
    if (auto* order = dynamic_cast<billform::OrderBill*>(&f))
        order->setStatus(QStringLiteral("未完成"));
    // A transfer moves out of 总仓 into 分仓.
    if (f.kind().stock.type == bill::StockRule::Type::Transfer) {
        f.header().extra.insert(f.kind().stock.outColumn(), QStringLiteral("总仓"));
        f.header().extra.insert(f.kind().stock.inColumn(), QStringLiteral("分仓"));
    }
}

// The master data with a second warehouse, 分仓, and ten of each goods in
// stock in 总仓.
inline bool seedStock(TestDb& t)
{
    MasterData m = billForms();
    m.stores << QStringLiteral("分仓");
    if (!seed(t, m))
        return false;
    stockTen(t);
    return true;
}

// The master data, ten of each goods in stock and the kind's form on a new
// bill whose header is filled.
inline std::unique_ptr<BillForm> newBill(TestDb& t, const KindRow& k)
{
    if (!seedStock(t))
        return nullptr;
    auto f = k.entry.makeForm(t.g());
    open(t, *f);
    f->appendBitBtnClick();
    fillHeader(*f);
    readyHeader(*f);
    return f;
}

// The kind's window over the master data and the stock, the superuser at
// work, shown and active; nullptr when it did not become active.
inline std::unique_ptr<TbillForm> kindWindow(TestDb& t, const KindRow& k)
{
    if (!seedStock(t))
        return nullptr;
    t.g().setOperator(kSuper);
    auto w = std::make_unique<TbillForm>(t.g(), k.entry.makeForm(t.g()));
    w->show();
    if (!QTest::qWaitForWindowActive(w.get(), testwait::limitMs()))
        return nullptr;
    return w;
}

// The kind's window on a new bill whose header is filled, as
// kindWindow() makes it; nullptr when it did not become active.
inline std::unique_ptr<TbillForm> newBillWindow(TestDb& t, const KindRow& k)
{
    auto w = kindWindow(t, k);
    if (!w)
        return nullptr;
    BillForm& f = w->bill();
    f.appendBitBtnClick();
    fillHeader(f);
    readyHeader(f);
    w->refresh();
    return w;
}

// The kind's bill of the lines saved through its form.
inline std::unique_ptr<BillForm> saved(TestDb& t, const KindRow& k, const QList<std::pair<QString, double>>& lines, bool* ok)
{
    *ok = false;
    if (!seedStock(t))
        return nullptr;
    return savedBill(t, k.entry.makeForm, lines, ok, readyHeader);
}

// Opens a cell of the grid as the operator does (a click on it, F2) and
// types over what it holds; Return ends it where `end` says, else the cell
// stays open.  False when no editor opened.
inline bool typeIntoCell(TbillForm& w, int row, const QString& column, const QString& text, bool end = true)
{
    const QModelIndex at = w.linesModel()->index(row, ptest::column(w, column));
    if (!at.isValid() || !(at.flags() & Qt::ItemIsEditable))
        return false;
    {
        // A click on the cell already current opens it too, once the
        // double-click interval has passed (F2 meanwhile opens nothing);
        // the test's clicks never come that close, so the interval is made
        // short for this one.
        ShortDoubleClick shortInterval;
        QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, w.DBGrid1->visualRect(at).center());
        QTest::keyClick(w.DBGrid1, Qt::Key_F2);
        if (!QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, testwait::limitMs()))
            return false;
    }
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    if (!end)
        return true;
    // The grid takes the text once the key is handled, and closes the cell.
    QPointer<QLineEdit> open = editor;
    QTest::keyClick(editor, Qt::Key_Return);
    return QTest::qWaitFor([open] { return !open || !open->isVisible(); }, testwait::limitMs());
}

// The goods and quantities of the lines the grid shows, blank lines left out:
// "G1 5".
inline QStringList shownLines(TbillForm& w)
{
    QStringList out;
    for (int r = 0; r < w.linesModel()->rowCount(); ++r)
        if (!cell(w, r, QStringLiteral("wz_code")).isEmpty())
            out << cell(w, r, QStringLiteral("wz_code")) + u' ' + cell(w, r, QStringLiteral("wz_num"));
    return out;
}

// The same of a stored bill.
inline QStringList storedLines(TestDb& t, const bill::Kind& kind, const QString& number)
{
    plat::Rows rows;
    if (!t.db().select(QStringLiteral("select wz_code, wz_num from %1 where code=? order by wz_code").arg(kind.lineTable), {number}, &rows))
        return {QStringLiteral("failed: ") + t.db().lastError()};
    QStringList out;
    for (qsizetype r = 0; r < rows.size(); ++r)
        out << rows.value(r, 0).toString() + u' ' + money::numberText(rows.value(r, 1).toDouble());
    return out;
}

// The row the next line goes into: the blank line 增加商品 gives, where the
// code left none.
inline int blankRow(TbillForm& w)
{
    QTest::mouseClick(w.addBitBtn, Qt::LeftButton);
    for (int r = 0; r < w.linesModel()->rowCount(); ++r)
        if (cell(w, r, QStringLiteral("wz_code")).isEmpty())
            return r;
    return -1;
}

inline bool typeLineByKeys(TbillForm& w, const QString& goods, const QString& quantity)
{
    const int r = blankRow(w);
    return r >= 0 && typeIntoCell(w, r, QStringLiteral("wz_code"), goods) && typeIntoCell(w, r, QStringLiteral("wz_num"), quantity);
}

// 存盘 clicked; true once the form holds a save that went through.
inline bool saveByClick(TbillForm& w)
{
    const QString before = w.bill().lastSave().number;
    QTest::mouseClick(w.okBitBtn, Qt::LeftButton);
    const bool saved = QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, testwait::limitMs()) &&
                       w.bill().lastSave().ok && w.bill().lastSave().number != before;
    // After the kind's question the window is made active again, as the
    // window system does.
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w, testwait::limitMs()) && saved;
}

}  // namespace kindrows
