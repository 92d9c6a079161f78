/*
 * Keeps one goods at a time in a set of text boxes and moves it between the found rows and the
 * goods table. A search fills m_rows, show() chooses an index, and wzdmquerytoedit() turns that
 * row into box texts; with no row shown, editfirst() puts the initial values back. m_index is -1
 * or a valid position in m_rows, and locking, saving and deleting all consult it. FormActivate()
 * has to run before a save or delete, because m_canChange stays false until then. A save ends by
 * running the search again.
 */
#include "masterdata/goods_search.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "platform/dialogs.h"


namespace goods {

using recedit::Field;

namespace {

// blank and emptyShowsAs are separate settings: editfirst() puts the first into a cleared box, the
// second stands in for an empty stored value. alarm_point_hight, for example, starts at 10000 but
// has 0 for an empty value.
Field box(const char* column, const char* label, Field::Kind kind = Field::Text, const char* blank = "",
          const char* emptyShowsAs = "", const char* source = "", bool chinese = false)
{
    Field f;
    f.column = QString::fromUtf8(column);
    f.label = QString::fromUtf8(label);
    f.kind = kind;
    f.initial = QString::fromUtf8(blank);
    f.emptyShowsAs = QString::fromUtf8(emptyShowsAs);
    f.source = QString::fromUtf8(source);
    f.chinese = chinese;
    return f;
}

// Columns that stay as they are when a found goods is stored.
bool stored(const Field& f) { return f.column != QLatin1String("produce_ph"); }

// The names must be lower case, because locked() lowers the column before it looks here.
const QStringList& lockedColumns()
{
    static const QStringList c = {QStringLiteral("code"),  QStringLiteral("name"),  QStringLiteral("short"),
                                  QStringLiteral("shape"), QStringLiteral("units"), QStringLiteral("txm_code")};
    return c;
}

const QList<recedit::Check>& searchChecks()
{
    static const QList<recedit::Check> list = checks(
        {
            {QStringLiteral("ck_inprice"), QStringLiteral("请输入正确的参考进价")},
            {QStringLiteral("ck_show"), QStringLiteral("请输入正确的参考零售价")},
            {QStringLiteral("alarm_point"), QStringLiteral("请输入正确的库存告警点")},
            {QStringLiteral("rate_in"), QStringLiteral("请输入正确的预定税率")},
            {QStringLiteral("rate_show"), QStringLiteral("请输入正确的预定折扣")},
            {QStringLiteral("rate_jg"), QStringLiteral("请输入正确的加工价格")},
            {QStringLiteral("alarm_point_hight"), QStringLiteral("请输入正确的库存上限告警点")},
            // The goods editor leaves the wholesale price empty.
            {QStringLiteral("pf_show"), QStringLiteral("请输入正确的参考批发价"), true},
            {QStringLiteral("num2"), QStringLiteral("请输入正确的单位换算"), true},
        },
        QStringLiteral("商品代码重复,请重新输入"));
    return list;
}

}  // namespace

// This one list drives clearing, showing and storing, so a column left out of it is neither shown
// nor written. Column names must be lower case: they are the keys of m_boxes, and box() and
// setBox() lower the name they are given.
const QList<Field>& searchFields()
{
    static const QList<Field> f = {
        box("code", "商品代码"),
        box("name", "商品名称", Field::Text, "", "", "", true),
        box("short", "商品简称", Field::Text, "", "", "", true),
        box("shape", "商品型号"),
        box("units", "计量单位", Field::Text, "", "", "", true),
        box("area", "商品产地", Field::Text, "", "", "", true),
        box("ck_inprice", "参考进价", Field::Currency, "0"),
        box("ck_show", "参考零售价", Field::Currency, "0"),
        box("alarm_point", "库存下限告警点", Field::Number, "0", "0"),
        box("rate_show", "销售折扣", Field::Number, "100", "100"),
        box("rate_in", "进货税率", Field::Number, "0", "0"),
        box("information", "供货信息", Field::Text, "", "", "", true),
        box("comment", "用户注解", Field::Text, "", "", "", true),
        box("type", "商品类别", Field::Text, "", "", "wzdml.name"),
        box("txm_code", "条形码"),
        box("pz_code", "批准文号", Field::Text, "", "", "", true),
        box("drug", "剂型", Field::Text, "", "", "", true),
        box("trademark", "商标", Field::Text, "", "", "", true),
        box("term", "有效期"),
        box("production", "生产厂家", Field::Text, "", "", "", true),
        box("alarm_point_hight", "库存上限告警点", Field::Number, "10000", "0"),
        box("rate_jg", "加工单价", Field::Number, "0", "0"),
        box("produce_ph", "生产批号"),
        box("pf_show", "参考批发价", Field::Currency, "0"),
        box("hw_code", "货位"),
        box("units2", "计量单位2", Field::Text, "", "", "units.units"),
        box("num2", "单位换算", Field::Currency, "", "0"),
    };
    return f;
}

SearchEditor::SearchEditor(TgrobalsForm& g) : m_g(g) { editfirst(); }

// A result whose code is empty locks nothing. Inside the class, box() is the member that reads
// m_boxes; it hides the helper of the same name above.
bool SearchEditor::locked(const QString& column) const
{
    return m_index >= 0 && !box(QStringLiteral("code")).isEmpty() && lockedColumns().contains(column.toLower());
}

void SearchEditor::FormActivate()
{
    const QString op = m_g.get_Operator();
    // The superuser gets the right without a lookup, since || stops at the first true.
    m_canChange = op == msg::superUser() || m_g.seek3(op, QStringLiteral("wzdm"), QStringLiteral("录入")).found();
    m_rows.clear();
    m_index = -1;
    editfirst();
}

// Clearing first also drops entries that setBox() made under names outside searchFields().
void SearchEditor::editfirst()
{
    m_boxes.clear();
    for (const Field& f : searchFields())
        m_boxes[f.column] = f.initial;
}

// False has two meanings here, a failed statement or no match; m_searchFailed tells
// findBitBtnClick() which one it was. Rows and index are dropped before the search, so no index
// can outlive its rows.
bool SearchEditor::wzdmtowzdmquery(const QString& findText, const QString& stored)
{
    m_rows.clear();
    m_index = -1;
    m_searchFailed = false;
    if (!search(m_g, findText, &m_rows)) {
        m_searchFailed = true;
        plat::messageBox(msg::readFailed(m_g.db(), stored));
        return false;
    }
    return !m_rows.isEmpty();
}

bool SearchEditor::findBitBtnClick(const QString& findText, const QString& stored)
{
    if (findText.isEmpty()) {
        plat::messageBox(QStringLiteral("请输入要查找的代码"));
        return false;
    }
    const std::optional<int> all = m_g.all_num(table());
    // No value means that the count failed, which is reported; a count of 0 ends without a
    // message.
    if (!all) {
        plat::messageBox(msg::readFailed(m_g.db(), stored));
        return false;
    }
    if (*all == 0)
        return false;
    if (wzdmtowzdmquery(findText, stored)) {
        show(0);
        return true;
    }
    // After a save the boxes keep the goods stored, though not read back.
    if (!stored.isEmpty() && m_searchFailed)
        return false;
    // Both a search without hits and a failed first search blank the boxes. The failure has
    // already been told by wzdmtowzdmquery(), so only the missing match gets a message here.
    show(-1);
    if (!m_searchFailed)
        plat::messageBox(QStringLiteral("没有符合条件的数据"));
    return false;
}

// An index outside the rows becomes -1 and blanks the boxes: with 3 rows, 2 is shown and 3 is not.
// lastBitBtnClick() relies on this, as an empty list makes it pass -1.
void SearchEditor::show(int index)
{
    m_index = index >= 0 && index < m_rows.size() ? index : -1;
    if (m_index < 0) {
        editfirst();
        return;
    }
    wzdmquerytoedit();
}

void SearchEditor::wzdmquerytoedit()
{
    if (m_index < 0)
        return;
    const QSqlRecord& r = m_rows[m_index];
    m_boxes.clear();
    for (const Field& f : searchFields()) {
        // produce_ph is the one column stored() refuses: its box is emptied whatever the row
        // holds, and okBitBtnClick() leaves it out of the write.
        if (!stored(f)) {
            m_boxes[f.column] = QString();
            continue;
        }
        QString text = recedit::shownText(f, r.value(f.column));
        // A discount of 0 means no discount.
        if (f.column == QLatin1String("rate_show") && TgrobalsForm::isfloat(text) && text.toDouble() == 0)
            text = QStringLiteral("100");
        m_boxes[f.column] = text;
    }
}

// A row outside the list is ignored here; passed on to show(), it would blank the boxes.
void SearchEditor::DBGrid1CellClick(int row)
{
    if (!m_rows.isEmpty() && row >= 0 && row < m_rows.size())
        show(row);
}

// The code box, not the shown index, decides which goods is written. The code is looked up afresh,
// and one that is not found ends the save, so no new goods is added this way.
bool SearchEditor::okBitBtnClick(const QString& findText)
{
    if (!m_canChange)
        return false;
    const QString code = box(QStringLiteral("code"));
    if (code.isEmpty())
        return false;
    const Lookup l = m_g.seek11(table(), QStringLiteral("code"), code);
    if (l.failed()) {
        plat::messageBox(msg::dbError());
        return false;
    }
    // The goods shown, when the code box names it.
    const bool showsIt = m_index >= 0 && m_index < m_rows.size() &&
                         m_rows[m_index].value(QStringLiteral("code")).toString().compare(code, Qt::CaseInsensitive) == 0;
    if (!l.found()) {
        // No goods has that code: nothing to store (the one shown was
        // deleted at another workstation meanwhile).
        if (showsIt)
            recedit::tellChangedMeanwhile(recedit::WriteOutcome::Missing);
        return false;
    }
    // Taken from the row found and not from the box, so the checks and the write name the goods by
    // its stored spelling.
    const QString self = l.text(QStringLiteral("code"));
    if (!recedit::numbersInRange(searchFields(), m_boxes) || !runChecks(m_g, searchChecks(), m_boxes, self, false))
        return false;

    recedit::Write w;
    w.table = table();
    for (const Field& f : searchFields())
        if (stored(f))
            w.fields << f;
    w.boxes = m_boxes;
    w.self = self;
    // The goods shown is written over only as it was found (another one
    // named in the code box, as it is now).
    w.shown = showsIt ? m_rows[m_index] : l.rows.first();
    const recedit::WriteOutcome o = recedit::writeRecord(m_g, w).outcome;
    if (o != recedit::WriteOutcome::Saved) {
        if (!recedit::tellChangedMeanwhile(o))
            plat::messageBox(msg::saveFailed(m_g.db()));
        return false;
    }
    // The result is ignored on purpose: the goods is stored by now, whatever the search finds. The
    // second argument makes a failed search keep the boxes.
    findBitBtnClick(findText, QStringLiteral("商品代码") + self);
    return true;
}

bool SearchEditor::deleteBitBtnClick()
{
    if (!m_canChange || m_rows.isEmpty() || m_index < 0)
        return false;
    if (!msg::askDelete())
        return false;
    const QString code = box(QStringLiteral("code"));
    if (code.isEmpty())
        return false;
    bool used = false;
    // The return value must be tested before used, which holds an answer only when the lookup
    // worked.
    if (!inUse(m_g, code, &used)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    if (used) {
        plat::messageBox(QStringLiteral("该代码已经使用过，不能删除"));
        return false;
    }
    plat::Transaction tx(m_g.db());
    // Each step runs only if the one before it succeeded, so a failed delete is never committed.
    if (!tx.ok() || !m_g.deletefromtable3(table(), QStringLiteral("code"), code) || !tx.commit()) {
        plat::messageBox(msg::dbError());
        return false;
    }
    return true;
}

void SearchEditor::firstBitBtnClick() { show(m_rows.isEmpty() ? -1 : 0); }

void SearchEditor::lastBitBtnClick() { show(int(m_rows.size()) - 1); }

void SearchEditor::priorSpeedButtonClick()
{
    // Without a value there is no step to take, and the boxes stay as they are.
    if (const std::optional<int> to = recedit::stepTo(m_index, int(m_rows.size()), -1))
        show(*to);
}

void SearchEditor::nextBitBtnClick()
{
    if (const std::optional<int> to = recedit::stepTo(m_index, int(m_rows.size()), 1))
        show(*to);
}

}  // namespace goods
