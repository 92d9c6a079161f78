/*
 * Sets up and drives bill tests: it puts rows into a TestDb, builds bills for bill::save(), works
 * the bill form with or without its window, runs query lists and examines print documents. Master
 * data goes in first; then a bill is either composed with line() and enteredBill() and stored
 * directly, or typed through open(), fillHeader() and typeLine() and saved with okBitBtnClick(),
 * as savedBill() does. Helpers report trouble as a bool, a null pointer or a message text, while
 * open() and logInAsSuperuser() use QtTest checks. The operator, the scripted dialogs and the
 * modal runner are shared between calls, so the order of steps matters.
 */
#include "bill_fixture.h"

#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/login.h"
#include "masterdata/picker.h"
#include "platform/ui/qtdialogs.h"
#include "platform/forms.h"
#include "bills/ui/billform.h"
#include "bills/ui/line_editor_form.h"
#include "waits.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDebug>
#include <QDir>
#include <QFocusEvent>
#include <QHeaderView>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QThread>

namespace ptest {

// ---- master data -----------------------------------------------------------------------------

bool seed(TestDb& t, const MasterData& m)
{
    // The footer is a setting in the test directory's program.ini, not a table row. An empty
    // footer leaves the file untouched; sync() writes the value out before the first row is
    // inserted.
    if (!m.footer.isEmpty()) {
        QSettings ini(QDir(t.dir()).filePath(QStringLiteral("program.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("display/footer"), m.footer);
        ini.sync();
    }
    bool ok = true;
    // Once a row is refused, ok stays false and the later calls do nothing, so the loops below
    // need no checks of their own and only the first refusal is logged. Rows inserted before it
    // stay in the database.
    auto row = [&](const QString& sql, const QVariantList& binds) {
        if (ok && !t.exec(sql, binds)) {
            qWarning() << "fixture row refused:" << sql << binds;
            ok = false;
        }
    };
    for (const Goods& g : m.goods)
        row(QStringLiteral("insert into wzdm (code, name, shape, units, ck_inprice, rate_in, txm_code, hw_code) values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {g.code, g.name, g.shape, g.units, g.price, g.rate, g.barcode, g.place});
    for (const Department& d : m.departments)
        row(QStringLiteral("insert into department (department, short) values (?, ?)"), {d.name, d.shortCode});
    for (const Person& p : m.staff)
        row(QStringLiteral("insert into name (name, department) values (?, ?)"), {p.name, p.department});
    for (const QString& s : m.stores)
        row(QStringLiteral("insert into ck (storename) values (?)"), {s});
    for (const Supplier& s : m.suppliers)
        row(QStringLiteral("insert into gfdm (code, unitname, address, tel, fax, name) values (?, ?, ?, ?, ?, ?)"),
            {s.code, s.name, s.address, s.tel, s.fax, s.contact});
    if (m.company)
        row(QStringLiteral("insert into mycompany (unitname, address, email, tel, fax) values (?, ?, ?, ?, ?)"),
            {QStringLiteral("样本公司"), QStringLiteral("上海市中山路1号"), QStringLiteral("jc@example.com"), QStringLiteral("021-12345678"),
             QStringLiteral("021-87654321")});
    if (!m.ownUnit.isEmpty())
        row(QStringLiteral("insert into userunit (userunit) values (?)"), {m.ownUnit});
    return ok;
}

// Supplier C00001, department 采购部 and handler 张三 are the values enteredBill() puts into a bill, so
// changing one here means changing it there too. The two goods differ in rate, 17 against 0, which
// gives forms a taxed and an untaxed item.
MasterData billForms()
{
    MasterData m;
    m.goods = {{"G1", "螺丝", "M6", "个", 2.5, 17.0}, {"G2", "螺母", "M6", "个", 1.22, 0.0}};
    m.departments = {{"采购部", "cg"}};
    m.staff = {{"张三", "采购部"}};
    m.stores = {"总仓"};
    m.suppliers = {{"C00001", "华南五金"}};
    return m;
}

// The supplier name 华东五金 is also the beginning of 华东五金有限公司, so a filter that matches part of a
// name finds two suppliers where an exact one finds one. 采购部 has two people and 工程部 one, which
// lets a department filter and a handler filter give different results.
MasterData queryLists()
{
    MasterData m;
    m.goods = {{"G1", "六角螺丝", "M6", "个"}, {"G2", "平垫圈", "D8", "片"}};
    m.suppliers = {{"C00001", "华东五金有限公司"}, {"C00002", "华南电子公司"}, {"C00003", "华东五金"}};
    m.departments = {{"采购部"}, {"工程部"}};
    m.stores = {"总仓"};
    m.staff = {{"张三", "采购部"}, {"李四", "采购部"}, {"王五", "工程部"}};
    m.ownUnit = QStringLiteral("本公司");
    return m;
}

// Takes its goods from queryLists(), so an edit there changes the printed goods as well. Setting
// company makes seed() add the mycompany row, and the footer ends up in program.ini.
MasterData printouts()
{
    MasterData m;
    m.goods = queryLists().goods;
    m.suppliers = {{"C00001", "华东五金有限公司"}};
    m.stores = {"一号仓库"};
    m.company = true;
    m.ownUnit = QStringLiteral("本公司");
    m.footer = kFooter;
    return m;
}

// ---- bills as the save receives them ------------------------------------------------------------

QVariantMap line(const QString& goods, double num, double price, double rate, const QString& remark)
{
    // The three sums come from bill::lineMoney(), the program's own arithmetic, so they agree with
    // num, price and rate. A test that needs sums that disagree must overwrite the keys in the
    // returned map.
    const bill::LineMoney m = bill::lineMoney(num, price, rate);
    return {{QStringLiteral("wz_code"), goods},       {QStringLiteral("wz_num"), num},    {QStringLiteral("wz_price"), price},
            {QStringLiteral("tax_rate"), rate},       {QStringLiteral("remark"), remark}, {QStringLiteral("wz_money"), m.wz_money},
            {QStringLiteral("tax_money"), m.tax_money}, {QStringLiteral("all_money"), m.all_money}};
}

// Builds the bill from fixed defaults and then lays the caller's header over them. The date goes
// to two places, b.date and the header's input_date.
bill::Bill enteredBill(const QString& number, const QDate& date, const QString& store, const QList<QVariantMap>& lines,
                       const QVariantMap& header)
{
    bill::Bill b;
    b.number = number;
    b.department = QStringLiteral("采购部");
    b.date = date;
    b.store = store;
    b.header = {{QStringLiteral("input_date"), date},
                {QStringLiteral("name1"), QStringLiteral("张三")},
                {QStringLiteral("input_name"), QStringLiteral("李四")},
                {QStringLiteral("gfdm"), QStringLiteral("C00001")}};
    // insert() replaces the value of a key that is already there, so the caller's entry wins over
    // the default. Only b.header changes: an input_date passed here leaves b.date as it was.
    for (auto it = header.cbegin(); it != header.cend(); ++it)
        b.header.insert(it.key(), it.value());
    b.lines = lines;
    return b;
}

// Goes straight to bill::save() without a form, so no form checks or dialogs take part. The reason
// for a failure is only logged; the caller gets just false.
bool storeBill(TgrobalsForm& g, const bill::Kind& kind, const bill::Bill& b)
{
    const bill::Saved s = bill::save(g, kind, b);
    if (!s.ok)
        qWarning() << "bill" << b.number << "not saved:" << s.error << s.refused;
    return s.ok;
}

// ---- the bill form without a window ---------------------------------------------------------------

void open(TestDb& t, billform::BillForm& f, const QString& op)
{
    // The operator is set first so that FormActivate() already runs under op.
    t.g().setOperator(op);
    // A failed QVERIFY returns from open() alone, not from the calling test; a caller that must
    // stop has to ask QTest::currentTestFailed().
    QVERIFY(f.FormActivate());
    // Assigning the field does not trigger the form's date handler, so it is called by hand. The
    // constant kDay keeps results independent of the day the test runs.
    f.header().date = kDay;
    f.DateTimePicker1Change();
}

// Writes the header fields directly, in place of typing into boxes. The department comes first, so
// its change handler sees the new value; handler, store and partner follow it, so v's values stand
// whatever that handler does to those fields.
void fillHeader(billform::BillForm& f, const HeaderValues& v)
{
    billform::Header& h = f.header();
    h.department = v.department;
    if (v.departmentBoxChange)
        f.departmentBoxChange();
    h.handler = v.handler;
    h.store = v.store;
    h.partner = v.partner;
    h.partnerCode = v.partnerCode;
}

// Runs the whole entry of a bill: create the form, open it, append, fill the header, type the
// lines, save. The form is returned whether or not the save succeeded, so *saved must be examined,
// and saved must not be null.
std::unique_ptr<billform::BillForm> savedBill(TestDb& t,
                                              const std::function<std::unique_ptr<billform::BillForm>(TgrobalsForm&)>& make,
                                              const QList<std::pair<QString, double>>& lines, bool* saved,
                                              const std::function<void(billform::BillForm&)>& ready)
{
    auto f = make(t.g());
    open(t, *f);
    f->appendBitBtnClick();
    fillHeader(*f);
    // The hook runs between header and lines, so it can change header values before the first
    // goods are typed.
    if (ready)
        ready(*f);
    for (const auto& [goods, num] : lines)
        typeLine(*f, goods, num);
    // The answer has to be queued before okBitBtnClick(), because the confirmation is asked during
    // that call. A configuration with an empty confirmSave gets no expectation.
    if (!f->config().confirmSave.isEmpty())
        t.dialogs().expect(f->config().confirmSave, plat::Ok, QStringLiteral("操作提示"));
    *saved = f->okBitBtnClick();
    return f;
}

// Returns the key of the line it filled, for later use with lineOf() or typeNumbers(). The goods
// code is set before the numbers, so an explicit price or rate is the last value written to its
// cell.
QString typeLine(billform::BillForm& f, const QString& goods, const QVariant& num, const QVariant& price, const QVariant& rate)
{
    // An empty key means there is no blank line to reuse; insertBlankLine() then adds one and
    // hands back its key.
    QString key = f.blankLine();
    if (key.isEmpty())
        f.insertBlankLine(&key);
    f.setCell(key, QStringLiteral("wz_code"), goods);
    typeNumbers(f, key, num, price, rate);
    return key;
}

// An invalid QVariant means "leave this cell alone", so whatever the form put there stays. Zero is
// a valid value: QVariant(0.0) is typed, QVariant() is not.
void typeNumbers(billform::BillForm& f, const QString& key, const QVariant& num, const QVariant& price, const QVariant& rate)
{
    if (num.isValid())
        f.setCell(key, QStringLiteral("wz_num"), num);
    if (price.isValid())
        f.setCell(key, QStringLiteral("wz_price"), price);
    if (rate.isValid())
        f.setCell(key, QStringLiteral("tax_rate"), rate);
}

// Lines are identified by the key in column a2, not by position. An unknown key gives a
// default-constructed line, whose values read as empty.
billform::Line lineOf(billform::BillForm& f, const QString& key)
{
    for (const billform::Line& l : f.lines())
        if (l.value(QStringLiteral("a2")).toString() == key)
            return l;
    return {};
}

// When the same goods stand on several lines, the key of the first one is returned; goods not on
// the bill give an empty key.
QString keyOf(billform::BillForm& f, const QString& goods)
{
    for (const billform::Line& l : f.lines())
        if (l.value(QStringLiteral("wz_code")).toString() == goods)
            return l.value(QStringLiteral("a2")).toString();
    return {};
}

// Keeps one entry for each line in the form's order, so a line without goods shows up as an empty
// string instead of shifting the rest.
QStringList goodsOf(billform::BillForm& f)
{
    QStringList codes;
    for (const billform::Line& l : f.lines())
        codes << l.value(QStringLiteral("wz_code")).toString();
    return codes;
}

// If a name is given twice, the later pair wins. Names are read as Latin-1, so they must be plain
// column names.
QVariantMap columns(std::initializer_list<std::pair<const char*, QString>> change)
{
    QVariantMap r;
    for (const auto& p : change)
        r.insert(QString::fromLatin1(p.first), p.second);
    return r;
}

// Translates column names to header fields by plain assignment, without running change handlers. A
// key outside this chain is ignored without a message, so a misspelt one changes nothing. The gfdm
// entry sets h.partner and leaves h.partnerCode alone.
void applyHeader(billform::BillForm& f, const QVariantMap& change)
{
    billform::Header& h = f.header();
    for (auto it = change.cbegin(); it != change.cend(); ++it) {
        const QString v = it.value().toString();
        if (it.key() == u"code")
            h.number = v;
        else if (it.key() == u"department")
            h.department = v;
        else if (it.key() == u"name1")
            h.handler = v;
        else if (it.key() == u"store")
            h.store = v;
        else if (it.key() == u"gfdm")
            h.partner = v;
        else if (it.key() == u"explain")
            h.explain = v;
    }
}

// Applies a change, tries to save and compares the boxes shown with the expected ones, order
// included. The result is empty when all is as expected and otherwise says what differed, so a
// test can compare it with an empty string.
QString expectChecks(billform::BillForm& f, const std::function<void(billform::BillForm&)>& change, const QStringList& messages)
{
    // The shown texts can only be read from scripted dialogs, so these must be installed before
    // the call.
    auto* d = dynamic_cast<plat::ScriptedDialogs*>(&plat::dialogs());
    if (!d)
        return QStringLiteral("no scripted dialogs answer the boxes");
    if (change)
        change(f);
    // The reset comes after the change, so boxes that the change itself raised are not counted
    // among those of the save.
    d->reset();
    const bool saved = f.okBitBtnClick();
    const QStringList shown = d->shownTexts();
    if (shown != messages)
        return QStringLiteral("the save showed [%1], expected [%2]").arg(shown.join(QStringLiteral(" | ")), messages.join(QStringLiteral(" | ")));
    // No expected messages means the save must succeed; any message means it must be refused. With
    // an empty list and saved false, false != true holds and the text "the bill was not saved" is
    // returned.
    if (saved != messages.isEmpty())
        return saved ? QStringLiteral("the bill was saved") : QStringLiteral("the bill was not saved");
    return QString();
}

QString expectChecks(billform::BillForm& f, const QVariantMap& change, const QStringList& messages)
{
    return expectChecks(f, [&change](billform::BillForm& b) { applyHeader(b, change); }, messages);
}

// ---- pickers ----------------------------------------------------------------------------------------

plat::FormOpener handsBack(const QStringList& codes, int* shown)
{
    // The codes are copied because the opener runs after handsBack() has returned. The counter is
    // kept as a pointer, so it must outlive the opener; null means nobody counts. The result 1
    // equals QDialog::Accepted.
    return [codes, shown](const QVariantMap&) {
        if (shown)
            ++*shown;
        picker::writeHandBack(codes);
        return 1;
    };
}

// ---- what is stored ----------------------------------------------------------------------------------

double stock(TestDb& t, const QString& goods, const QString& store)
{
    return t.scalar(QStringLiteral("select num from kc_name_all where code1=? and store=?"), {goods, store}).toDouble();
}

// A table name cannot be bound as a parameter, so it is joined into the statement and must be a
// valid identifier.
int count(TestDb& t, const QString& table) { return t.scalar(QStringLiteral("select count(*) from ") + table).toInt(); }

QString shown(TestDb& t) { return t.dialogs().shownTexts().join(u'\n'); }

QString problems(TestDb& t) { return t.dialogs().problems().join(u'\n'); }

void logInAsSuperuser(TestDb& t)
{
    // Startup has to succeed before a session can be tried; if it fails, QVERIFY2 reports its
    // error and leaves this function before ok1() is called.
    const DatabaseStart start = login::startup(t.dm(), t.g());
    QVERIFY2(start.ok(), qPrintable(start.error));
    login::Session session;
    QCOMPARE(session.ok1(t.g(), QStringLiteral("系统默认"), kSuper, QString()), login::Outcome::Success);
}

// Inserts a small fixed set of base rows and stops at the first refusal, keeping the rows already
// in. The department is bound twice, in its own row and in that of 张三, so the person belongs to
// the department the caller names.
bool seedRoad(TestDb& t, const QString& department, const QString& shortCode)
{
    const QList<std::pair<QString, QVariantList>> rows = {
        {QStringLiteral("insert into units (units) values ('个')"), {}},
        {QStringLiteral("insert into color (color) values ('红')"), {}},
        {QStringLiteral("insert into mycompany (unitname) values ('样本公司')"), {}},
        {QStringLiteral("insert into department (department, short) values (?, ?)"), {department, shortCode}},
        {QStringLiteral("insert into region (region) values ('华南')"), {}},
        {QStringLiteral("insert into ck (storename, storeplace) values ('总仓', '一楼')"), {}},
        {QStringLiteral("insert into wzdml (code, name, short, unit) values ('C00001', '五金', 'WJ', '个')"), {}},
        {QStringLiteral("insert into gfdm (code, unitname) values ('C00001', '华南五金')"), {}},
        {QStringLiteral("insert into name (name, code, department, empowers) values ('张三', '001', ?, '是')"), {department}},
        {QStringLiteral("insert into sfk (sfk_name, bank_name) values ('现金', '现金—人民币')"), {}},
        {QStringLiteral("insert into rmb (name1, rate1, yes1) values ('人民币', 1, '是')"), {}},
    };
    for (const auto& [sql, binds] : rows)
        if (!t.exec(sql, binds)) {
            qWarning() << "road row refused:" << sql;
            return false;
        }
    return true;
}

// ---- the bill form's window --------------------------------------------------------------------------

int column(TbillForm& f, const QString& name)
{
    // The position in the configuration serves as the model column in cell() and typeCell(), so
    // the grid model has to keep the configured order. The result -1 means the bill kind has no
    // such column.
    const QList<billform::GridColumn>& c = f.bill().config().columns;
    for (int i = 0; i < c.size(); ++i)
        if (c[i].column == name)
            return i;
    return -1;
}

QString cell(TbillForm& f, int row, const QString& name)
{
    return f.linesModel()->data(f.linesModel()->index(row, column(f, name))).toString();
}

// Returns null if the window does not become active within the test limit; the window is then
// destroyed, so callers must check before using it. The operator is set before either form is
// constructed.
std::unique_ptr<TbillForm> shownWindow(TestDb& t, const bill::Kind& kind)
{
    t.g().setOperator(kSuper);
    auto w = std::make_unique<TbillForm>(t.g(), std::make_unique<billform::BillForm>(t.g(), kind));
    w->show();
    if (!QTest::qWaitForWindowActive(w.get(), testwait::limitMs()))
        return nullptr;
    return w;
}

// Uses the model's setData() with its default edit role, without opening a cell editor. The result
// tells whether the model accepted the text.
bool typeCell(TbillForm& f, int row, const QString& name, const QString& text)
{
    return f.linesModel()->setData(f.linesModel()->index(row, column(f, name)), text);
}

// Delivers the focus event at once and leaves the application's real focus where it was.
// sendEvent() does not take ownership, which is why the event can live on the stack.
void enter(QWidget* w, Qt::FocusReason reason)
{
    QFocusEvent in(QEvent::FocusIn, reason);
    QApplication::sendEvent(w, &in);
}

QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Lists texts wider than their column: a bare caption for a header, "caption: text" for a cell.
// Only the text's own width is compared, without padding, so in a column 80 pixels wide a text of
// 81 is listed and one of 80 is not.
QStringList clippedCells(QTableView* grid)
{
    QStringList out;
    const QFontMetrics fm(grid->font());
    const QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString caption = m->headerData(c, Qt::Horizontal).toString();
        // The header may have a font of its own, so captions are measured with that one and cells
        // with the grid's.
        if (grid->horizontalHeader()->sectionSize(c) < QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance(caption))
            out << caption;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString text = m->index(r, c).data().toString();
            if (grid->columnWidth(c) < fm.horizontalAdvance(text))
                out << caption + QStringLiteral(": ") + text;
        }
    }
    return out;
}

namespace {
// The modal runner is a plain function without an object, so run() finds the current editor script
// through this pointer.
ScriptedLineEditor* g_editor = nullptr;
}

// Only one instance may live at a time, since pointer and runner are global; the assertion checks
// this in debug builds. The pointer is set before the runner is installed, so run() can find it
// from the start.
ScriptedLineEditor::ScriptedLineEditor()
{
    Q_ASSERT(!g_editor);
    g_editor = this;
    plat::setModalRunner(&ScriptedLineEditor::run);
}

// Clears the runner instead of restoring an earlier one, so a runner installed before this object
// has to be set again.
ScriptedLineEditor::~ScriptedLineEditor()
{
    plat::setModalRunner(nullptr);
    g_editor = nullptr;
}

// Stands in for the dialog's modal loop: it counts the call, activates the editor, lets the test's
// edit function fill it and returns 1 as if it had been accepted. Any other dialog gets -1 and is
// not touched.
int ScriptedLineEditor::run(QDialog* dialog)
{
    auto* editor = qobject_cast<TlineEditorForm*>(dialog);
    if (!editor || !g_editor)
        return -1;
    ++g_editor->shown;
    editor->FormActivate();
    if (g_editor->edit)
        g_editor->edit(*editor);
    return 1;
}

// ---- query lists ------------------------------------------------------------------------------------

listing::Criteria criteria(const QDate& from, const QDate& to, const QString& supplier, const QString& store,
                           const QString& department, const QString& handler, const QString& status)
{
    listing::Criteria c;
    c.from = from;
    c.to = to;
    // A text of "-" leaves the criterion unticked but still fills in a value. For example,
    // supplier "-" sets gfdm to 华东五金有限公司 with ticked false, so a query that ignored the tick would
    // filter by it and return a different list. An empty text counts as ticked.
    const auto box = [&c](const char* column, const QString& text, const QString& otherwise) {
        const bool ticked = text != u"-";
        c.set(QString::fromLatin1(column), ticked ? text : otherwise, ticked);
    };
    box("gfdm", supplier, QStringLiteral("华东五金有限公司"));
    box("store", store, QStringLiteral("二号仓"));
    box("department", department, QStringLiteral("工程部"));
    // The handler goes with the department's check box.
    c.set(QStringLiteral("name1"), department != u"-" ? handler : QStringLiteral("王五"), department != u"-");
    box("status", status, QStringLiteral("未完成"));
    return c;
}

// On failure *rows keeps its old content, so the result must be tested before the rows are used.
bool listRows(TgrobalsForm& g, const bill::Kind& kind, const listing::Criteria& c, plat::Rows* rows)
{
    listing::List list(g, bill::querySpec(kind));
    if (!list.open() || list.run(c).state != listing::Outcome::Done)
        return false;
    *rows = list.result().rows;
    return true;
}

// A failed query gives the single entry "failed" and leaves *count unset, which sets it apart from
// an empty list, where the query ran and found nothing.
QStringList listed(TgrobalsForm& g, const bill::Kind& kind, const listing::Criteria& c, int* count)
{
    plat::Rows rows;
    if (!listRows(g, kind, c, &rows))
        return {QStringLiteral("failed")};
    *count = int(rows.size());
    return column(rows, QStringLiteral("code"));
}

// QSqlRecord::value() gives an invalid QVariant for an unknown field, so a wrong name shows as
// empty strings, one for each record.
QStringList column(const QList<QSqlRecord>& rows, const QString& name)
{
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << r.value(name).toString();
    return out;
}

QStringList column(const plat::Rows& rows, const QString& name)
{
    QStringList out;
    for (qsizetype r = 0; r < rows.size(); ++r)
        out << rows.value(r, name).toString();
    return out;
}

// Reads display texts from the model, so the column is a model column: sections moved or hidden in
// the view change nothing here, nor in gridRow() and captions().
QStringList gridColumn(const QTableView* grid, int column)
{
    QStringList out;
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

QStringList gridRow(const QTableView* grid, int row)
{
    QStringList out;
    const QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->index(row, c).data().toString();
    return out;
}

QStringList captions(const QTableView* grid)
{
    QStringList out;
    const QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

QueryWindow::QueryWindow(TgrobalsForm& g, const bill::Kind& kind) : form(g, bill::querySpec(kind))
{
    // queryLines() returns a function that is applied to the form; queryLinesOf() can only be
    // asked for the lines after that.
    bill::queryLines(kind)(form);
    lines = bill::queryLinesOf(form);
}

// Both ends of the range are set before the search is clicked, so it runs with the complete new
// range.
void showDays(listing::ListForm& f, const QDate& from, const QDate& to)
{
    f.DateTimePicker1->setDate(from);
    f.DateTimePicker2->setDate(to);
    f.findBitBtnClick();
}

QString printList(TestDb& t, listing::ListForm& f, const plat::print::RecordingPrintOutput& out, const QString& name, pdftext::Pdf* pdf)
{
    // Counting from the jobs already recorded lets one recorder serve several prints. With 2 jobs
    // before and 2 after the click, the message is "0 print jobs, not one".
    const qsizetype before = out.jobs().size();
    f.printBitBtnClick();
    if (out.jobs().size() != before + 1)
        return QStringLiteral("%1 print jobs, not one").arg(out.jobs().size() - before);
    if (out.last().doc.name != name)
        return QStringLiteral("printed %1, not %2").arg(out.last().doc.name, name);
    *pdf = pdftext::read(out.last().doc, QDir(t.dir()).filePath(QStringLiteral("list.pdf")));
    return pdftext::mismatch(*pdf, 1, QSizeF(210, 297));
}

// ---- several workstations ------------------------------------------------------------------------------

ConcurrentSaves saveConcurrently(const bill::Kind& kind, int writers, int bills,
                                 const std::function<bill::Bill(TgrobalsForm&)>& make, const QString& refusal)
{
    // Sized before the threads start, and each writer touches only its own slot, so no lock is
    // needed. Resizing or copying the list while they run would break that.
    QList<ConcurrentSaves> outcomes(writers);
    auto writer = [&](int w) {
        ConcurrentSaves& out = outcomes[w];
        // Created inside the thread with a name of its own, because a Qt SQL connection may only
        // be used in the thread that opened it.
        Tdm1 dm(QStringLiteral("writer%1").arg(w));
        if (!dm.connect(&out.error))
            return;
        TgrobalsForm g(dm);
        for (int i = 0; i < bills; ++i) {
            // make() is called from several threads at once, so it must not change shared data
            // without a lock.
            const bill::Saved s = bill::save(g, kind, make(g));
            if (s.ok) {
                ++out.stored;
            } else if (s.refused == QStringList{refusal}) {
                // Only the one expected message counts as a refusal. Any other outcome, even that
                // message together with a second one, is an error and ends this writer while the
                // others go on.
                ++out.refused;
            } else {
                out.error = s.error + s.refused.join(u';');
                return;
            }
        }
    };
    QList<QThread*> threads;
    for (int w = 0; w < writers; ++w)
        threads << QThread::create(writer, w);
    for (QThread* th : threads)
        th->start();
    ConcurrentSaves all;
    for (QThread* th : threads) {
        if (!th->wait(600000) && all.error.isEmpty())
            all.error = QStringLiteral("a workstation did not finish");
        delete th;
    }
    // Adds up the writers and keeps the first error found. Without errors each bill was either
    // stored or refused, so 4 writers with 5 bills each give stored + refused = 20.
    for (const ConcurrentSaves& o : outcomes) {
        all.stored += o.stored;
        all.refused += o.refused;
        if (all.error.isEmpty())
            all.error = o.error;
    }
    return all;
}

// ---- printouts ------------------------------------------------------------------------------------------

std::optional<int> showPrintForm(const QString& form, const QString& number, plat::print::RecordingPrintOutput& out)
{
    // The scope lasts until the function returns, so out is the print output for the whole modal
    // run.
    plat::print::PrintOutputScope scope(&out);
    return plat::forms().showModal(form, {{QStringLiteral("code"), number}});
}

// ---- long printouts -------------------------------------------------------------------------------------

PageWalk walkPages(const plat::print::Document& doc, const QStringList& onEveryPage, const QString& detail)
{
    using plat::print::BandKind;
    // Only the first failure is kept, but the walk goes on to the last page, so the counts of
    // details and summaries cover the whole document either way.
    PageWalk walk;
    // Limits in millimetres from the paper's top left corner; the extra 0.01 absorbs rounding.
    // Paper 297 high with a bottom margin of 10 gives 287.01, so an item ending at 287.005 passes
    // and one at 287.02 fails.
    const double bottom = doc.page.paperMm().height() - doc.page.margins.bottom() + 0.01;
    const double right = doc.page.paperMm().width() - doc.page.margins.right() + 0.01;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const QStringList texts = doc.pages[i].texts();
        // contains() on a string list compares whole entries, so the page number and the repeated
        // texts must each be an item of their own, not part of a longer one.
        for (const QString& s : QStringList{QStringLiteral("页码 %1").arg(i + 1)} + onEveryPage)
            if (walk.failure.isEmpty() && !texts.contains(s))
                walk.failure = QStringLiteral("page %1 lacks %2: %3").arg(i + 1).arg(s, texts.join(u' '));
        for (const plat::print::Placed& item : doc.pages[i].items) {
            if (walk.failure.isEmpty() && (item.rect.bottom() > bottom || item.rect.right() > right))
                walk.failure = QStringLiteral("page %1: %2 leaves the margins").arg(i + 1).arg(item.text);
            // The condition adds 1 or 0. Counting across pages lets a caller notice a detail row
            // that was lost or printed twice at a page break.
            walk.details += item.band == BandKind::Detail && item.text == detail;
            walk.summaries += item.band == BandKind::Summary && item.text.startsWith(QStringLiteral("￥"));
        }
    }
    return walk;
}

}  // namespace ptest
