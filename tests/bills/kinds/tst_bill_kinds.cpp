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
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

using namespace ptest;
using billform::BillForm;

namespace {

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

Quirks quirksOf(const QString& name)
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
KindRow row(const QString& name)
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
void kindRows()
{
    registerAllKinds();
    QTest::addColumn<QString>("kind");
    for (const bill::KindEntry& e : bill::kinds())
        if (!e.kind->rows.isSet())
            QTest::newRow(qPrintable(e.name)) << e.name;
}

// Ten of G1 and of G2 in 总仓 before the test, so that a return has stock to take.
void stockTen(TestDb& t)
{
    QVERIFY(storeBill(t.g(), purchasing::stockIn(), enteredBill(QStringLiteral("BASE-0001"), kDay.addDays(-1), QStringLiteral("总仓"),
                                                                 {line(QStringLiteral("G1"), 10, 2.5), line(QStringLiteral("G2"), 10, 1.22)})));
}

void readyHeader(BillForm& f)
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
bool seedStock(TestDb& t)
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
std::unique_ptr<BillForm> newBill(TestDb& t, const KindRow& k)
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
std::unique_ptr<TbillForm> kindWindow(TestDb& t, const KindRow& k)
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

// The kind's bill of the lines saved through its form.
std::unique_ptr<BillForm> saved(TestDb& t, const KindRow& k, const QList<std::pair<QString, double>>& lines, bool* ok)
{
    *ok = false;
    if (!seedStock(t))
        return nullptr;
    return savedBill(t, k.entry.makeForm, lines, ok, readyHeader);
}

// Opens a cell of the grid as the operator does (a click on it, F2) and
// types over what it holds; Return ends it where `end` says, else the cell
// stays open.  False when no editor opened.
bool typeIntoCell(TbillForm& w, int row, const QString& column, const QString& text, bool end = true)
{
    const QModelIndex at = w.linesModel()->index(row, ptest::column(w, column));
    if (!at.isValid() || !(at.flags() & Qt::ItemIsEditable))
        return false;
    QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, w.DBGrid1->visualRect(at).center());
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    // A click on the cell already current opens it too, a moment later.
    if (!QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, testwait::limitMs()))
        return false;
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
QStringList shownLines(TbillForm& w)
{
    QStringList out;
    for (int r = 0; r < w.linesModel()->rowCount(); ++r)
        if (!cell(w, r, QStringLiteral("wz_code")).isEmpty())
            out << cell(w, r, QStringLiteral("wz_code")) + u' ' + cell(w, r, QStringLiteral("wz_num"));
    return out;
}

// The same of a stored bill.
QStringList storedLines(TestDb& t, const bill::Kind& kind, const QString& number)
{
    plat::Rows rows;
    if (!t.db().select(QStringLiteral("select wz_code, wz_num from %1 where code=? order by wz_code").arg(kind.lineTable), {number}, &rows))
        return {QStringLiteral("failed: ") + t.db().lastError()};
    QStringList out;
    for (qsizetype r = 0; r < rows.size(); ++r)
        out << rows.value(r, 0).toString() + u' ' + money::numberText(rows.value(r, 1).toDouble());
    return out;
}

}  // namespace

class TestBillKinds : public QObject {
    Q_OBJECT
private slots:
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
    // key or click says "与服务器的连接已断开", once; the lines shown stay as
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
        const auto window = kindWindow(t, k);
        QVERIFY(window);
        TbillForm& w = *window;
        BillForm& f = w.bill();
        f.appendBitBtnClick();
        fillHeader(f);
        readyHeader(f);
        w.refresh();
        EveryBoxAnswered boxes;
        // Each line on the blank line 增加商品 gives, where the code left none.
        const auto blankRow = [&] {
            QTest::mouseClick(w.addBitBtn, Qt::LeftButton);
            for (int r = 0; r < w.linesModel()->rowCount(); ++r)
                if (cell(w, r, QStringLiteral("wz_code")).isEmpty())
                    return r;
            return -1;
        };
        const int first = blankRow();
        QVERIFY(typeIntoCell(w, first, QStringLiteral("wz_code"), QStringLiteral("G1")));
        QVERIFY(typeIntoCell(w, first, QStringLiteral("wz_num"), QStringLiteral("5")));
        const int second = blankRow();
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
        const QString told = cut == u"save" ? plat::lostText() + QStringLiteral(",数据未存盘") : plat::lostText();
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
