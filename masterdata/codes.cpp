/*
 * Maintains the small code tables in two ways. CodeEditor runs departments or warehouses through
 * the shared record editor, adding its own checks and a two-column copy of the table for the grid,
 * which is read again after changes so that grid row and record number agree. GridList edits the
 * plain lists in place, as a GridConfig describes them: it holds the rows in memory, lets only the
 * current row carry unwritten text, and writes that row when another one is chosen. Both need
 * FormActivate first, since it loads the rows, and for GridList also the right to change them.
 */
#include "masterdata/codes.h"

#include "core/datamodel1.h"
#include "core/csvtell.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "core/schema.h"
#include "masterdata/pinyin.h"
#include "platform/csv.h"
#include "platform/dialogs.h"
#include "platform/sqldb.h"

#include <algorithm>

namespace codes {

// ---- departments and warehouses ---------------------------------------------------

namespace {

// Stored tables with one of the columns, the code table itself left out.
QList<QPair<QString, QString>> tablesWithColumns(const QString& self, const QStringList& columns)
{
    // Gives one pair for each matching column, so a table with both in_store and out_store appears
    // twice. The code table itself must stay out, or each department would be found in its own
    // table and count as used. Column names are compared in lower case, so callers must pass them
    // in lower case.
    QList<QPair<QString, QString>> out;
    for (const schema::Table& t : schema::tables()) {
        if (t.isTemplate || t.name.compare(self, Qt::CaseInsensitive) == 0)
            continue;
        for (const schema::Column& c : t.columns)
            if (columns.contains(c.name.toLower()))
                out.append({t.name.toLower(), c.name.toLower()});
    }
    return out;
}

}  // namespace

bool entryRight(TgrobalsForm& g, const QString& rightsKey)
{
    const QString op = g.get_Operator();
    return op == msg::superUser() || g.seek3(op, rightsKey, QStringLiteral("录入")).found();
}

QList<QPair<QString, QString>> departmentUsers()
{
    // Built on the first call and kept from then on; the schema's table list must be complete by
    // that time.
    static const QList<QPair<QString, QString>> users =
        tablesWithColumns(QStringLiteral("department"), {QStringLiteral("department")});
    return users;
}

QList<QPair<QString, QString>> warehouseUsers()
{
    static const QList<QPair<QString, QString>> users = tablesWithColumns(
        QStringLiteral("ck"), {QStringLiteral("store"), QStringLiteral("in_store"), QStringLiteral("out_store")});
    return users;
}

// config() reads m_kind, so m_kind has to be set before m_editor is built. The department checks
// also keep a pointer to this object, which means a copied editor would still ask the one it was
// copied from.
CodeEditor::CodeEditor(TgrobalsForm& g, CodeKind kind) : m_g(g), m_kind(kind), m_editor(g, config()) {}

// This is also the key column that config() sets, which is why the editor's currentKey() can be
// compared with names from the grid.
QString CodeEditor::nameColumn() const
{
    return m_kind == CodeKind::Department ? QStringLiteral("department") : QStringLiteral("storename");
}

QString CodeEditor::secondColumn() const
{
    return m_kind == CodeKind::Department ? QStringLiteral("short") : QStringLiteral("storeplace");
}

QString CodeEditor::inUseDeleteMessage() const
{
    return m_kind == CodeKind::Department ? QStringLiteral("该部门已经使用过，不能删除") : QStringLiteral("该仓库已经使用过，不能删除");
}

QString CodeEditor::inUseRenameMessage() const
{
    return m_kind == CodeKind::Department ? QStringLiteral("该部门已经使用过，不能修改名称")
                                          : QStringLiteral("该仓库已经使用过，不能修改名称");
}

recedit::Config CodeEditor::config()
{
    using recedit::Check;
    using recedit::Field;
    recedit::Config c;
    if (m_kind == CodeKind::Department) {
        c.table = QStringLiteral("department");
        c.keyColumn = QStringLiteral("department");
        c.rightsKey = QStringLiteral("department");
        Field name{QStringLiteral("department"), QStringLiteral("部门"), Field::Text, QString(), true};
        name.chinese = true;
        c.fields = {name, {QStringLiteral("short"), QStringLiteral("简称"), Field::Text, QString(), true}};
        const auto filled = [](const recedit::Values& v, const char* column) {
            return !v.value(QString::fromLatin1(column)).trimmed().isEmpty();
        };
        // The name, then its short code, then the name's uniqueness: only the
        // first of these three that fails is told.  The short code's own
        // checks follow whatever happened before.
        Check shortGiven{Check::Custom, {QStringLiteral("short")}, QStringLiteral("简称不能为空")};
        // Passes when the name is missing, leaving that to the Required check. With both boxes
        // empty only the name is told; with a name and no short this check fails and nameFree
        // stays quiet.
        shortGiven.test = [filled](TgrobalsForm&, const recedit::Values& v, bool) {
            return !filled(v, "department") || filled(v, "short");
        };
        Check nameFree{Check::Custom, {QStringLiteral("department")}, QStringLiteral("部门重复,请重新输入部门")};
        nameFree.test = [this, filled](TgrobalsForm&, const recedit::Values& v, bool) {
            if (!filled(v, "department") || !filled(v, "short"))
                return true;
            return freeValue(QStringLiteral("department"), v.value(QStringLiteral("department")));
        };
        c.checks = {
            {Check::Required, {QStringLiteral("department")}, QStringLiteral("部门不能为空")},
            shortGiven,
            nameFree,
            {Check::Unique, {QStringLiteral("short")}, QStringLiteral("简称重复,请重新输入简称"), 0, true},
            {Check::ByteLimit, {QStringLiteral("short")}, QStringLiteral("简称不能超过4个字节"), kShortBytes},
        };
        c.usedBy = departmentUsers();
    } else {
        c.table = QStringLiteral("ck");
        c.keyColumn = QStringLiteral("storename");
        c.rightsKey = QStringLiteral("ck");
        Field name{QStringLiteral("storename"), QStringLiteral("仓库名称"), Field::Text, QString(), true};
        Field place{QStringLiteral("storeplace"), QStringLiteral("位置"), Field::Text, QString(), true};
        name.chinese = place.chinese = true;
        c.fields = {name, place};
        c.checks = {
            {Check::Required, {QStringLiteral("storename")}, QStringLiteral("仓库名称不能为空")},
            {Check::Unique, {QStringLiteral("storename")}, QStringLiteral("仓库名称重复,请重新输入仓库名称"), 0, true},
            // An empty location is compared like any other.
            {Check::Unique, {QStringLiteral("storeplace")}, QStringLiteral("位置重复,请重新输入位置")},
        };
        c.usedBy = warehouseUsers();
    }
    c.inUseMessage = inUseDeleteMessage();
    return c;
}

// Counts the stored rows holding the value and calls it free at zero. A failed count is told here
// and answered as not free, so that the save stops.
bool CodeEditor::freeValue(const QString& column, const QString& value)
{
    plat::Db& db = m_g.db();
    QString sql = QStringLiteral("select count(*) from %1 where %2=?").arg(db.tableSql(m_editor.config().table), db.columnSql(column));
    QVariantList binds{value};
    const bool adding = m_editor.storesNew();
    // A stored row being changed must not collide with itself: saved under its unchanged name it
    // would count 1 and be refused, so the row with the current key is left out of the count.
    if (!adding && !m_editor.currentKey().isEmpty()) {
        sql += QStringLiteral(" and %1<>?").arg(db.columnSql(nameColumn()));
        binds << m_editor.currentKey();
    }
    QVariant n;
    if (!db.scalar(sql, binds, &n)) {
        m_g.error_db(m_editor.config().table);
        // Asked by the save's checks: nothing of it is stored.
        plat::messageBox(msg::saveFailed(db));
        return false;
    }
    return n.toInt() == 0;
}

bool CodeEditor::boxesWritable() const
{
    // Typing the name of a stored department into a new row sets m_nameTaken, which switches off
    // the boxes and, for departments, saving. Adding a row or moving to another record clears it.
    return canChange() && (m_editor.adding() || m_editor.blank()) && !m_nameTaken;
}

bool CodeEditor::saveEnabled() const
{
    // A stored department is never saved over through the boxes; the
    // warehouse form keeps 存盘 and refuses a stored name by its checks.
    return m_kind == CodeKind::Department ? boxesWritable() : canChange();
}

bool CodeEditor::deleteEnabled() const { return canChange() && currentRow() >= 0; }

// The editor counts records from 1 and the grid from 0, so position 3 is row 2. While a new row is
// being filled in there is no grid row, and the -1 also keeps deleting switched off.
int CodeEditor::currentRow() const
{
    if (m_editor.adding() || m_editor.blank())
        return -1;
    return m_editor.position() - 1;
}

bool CodeEditor::reloadRows()
{
    plat::Db& db = m_g.db();
    const QString name = db.columnSql(nameColumn());
    QList<QSqlRecord> records;
    // Cleared before the read, so that a failed read leaves an empty grid and not rows that may be
    // out of date. gridClick and gridEdit then refuse any row number.
    m_rows.clear();
    // The editor's own order, so that grid row i is the editor's record i.
    if (!db.select(QStringLiteral("select %1, %2 from %3 where %1 is not null order by %1")
                       .arg(name, db.columnSql(secondColumn()), db.tableSql(m_editor.config().table)),
                   {}, &records)) {
        m_g.error_db(m_editor.config().table);
        plat::messageBox(msg::dbError());
        return false;
    }
    for (const QSqlRecord& r : records)
        m_rows.append({r.value(0).toString(), r.value(1).toString()});
    return true;
}

bool CodeEditor::FormActivate()
{
    m_nameTaken = false;
    if (!m_editor.FormActivate())
        return false;
    // An empty table starts with a new row.
    if (m_editor.blank() && canChange())
        m_editor.addBitBtnClick();
    return reloadRows();
}

void CodeEditor::addBitBtnClick()
{
    m_nameTaken = false;
    m_editor.addBitBtnClick();
}

// Checks with cansave1, writes with edittotable1 and then reads the stored row back. The answer
// tells whether the row was stored: once it is, a failed read afterwards still gives true, since a
// false would suggest that nothing was saved.
bool CodeEditor::okBitBtnClick()
{
    if (!saveEnabled())
        return false;
    // A row stored and not read back is read back, not stored again.
    if (m_editor.storedUnread())
        return m_editor.okBitBtnClick() && reloadRows();
    if (!m_editor.adding() && !m_editor.blank()) {
        // A stored warehouse shown in the boxes: saved as a new one, which
        // its own name refuses.
        const recedit::Values shown = m_editor.boxes();
        // Remembered before addBitBtnClick turns the boxes into a new row, so that a refused save
        // can bring the stored warehouse back on screen. Departments do not get this far, as
        // saveEnabled refuses them while a stored row is shown.
        const QString key = m_editor.currentKey();
        m_editor.addBitBtnClick();
        for (auto it = shown.constBegin(); it != shown.constEnd(); ++it)
            m_editor.setBox(it.key(), it.value());
        if (!m_editor.cansave1() || !m_editor.edittotable1()) {
            m_editor.showKey(key);
            reloadRows();
            return false;
        }
    } else {
        if (!m_editor.cansave1() || !m_editor.edittotable1())
            return false;
    }
    m_nameTaken = false;
    // Stored: a failure from here on is told as one after the save.
    if (m_editor.reloadStored(box(nameColumn())))
        reloadRows();
    return true;
}

bool CodeEditor::deleteBitBtnClick()
{
    if (!deleteEnabled())
        return false;
    const bool deleted = m_editor.deleteBitBtnClick();
    // Done whether or not the delete went through, because grid and editor must keep the same rows
    // in the same order.
    reloadRows();
    return deleted;
}

void CodeEditor::firstBitBtnClick()
{
    m_nameTaken = false;
    m_editor.firstBitBtnClick();
}

void CodeEditor::priorSpeedButtonClick()
{
    m_nameTaken = false;
    m_editor.priorSpeedButtonClick();
}

void CodeEditor::nextBitBtnClick()
{
    m_nameTaken = false;
    m_editor.nextBitBtnClick();
}

void CodeEditor::lastBitBtnClick()
{
    m_nameTaken = false;
    m_editor.lastBitBtnClick();
}

void CodeEditor::departmentEditChange(const QString& text)
{
    m_editor.setBox(nameColumn(), text);
    if (m_kind != CodeKind::Department)
        return;
    // The name of a stored row is naturally found in the table, so the lookup is made only for a
    // new row; otherwise showing a department would mark its own name as taken.
    if (!canChange() || !(m_editor.adding() || m_editor.blank())) {
        m_nameTaken = false;
    } else {
        const Lookup l = m_g.seek11(QStringLiteral("department"), QStringLiteral("department"), text);
        m_nameTaken = l.found();
    }
    // A new department proposes its initials as its short code.
    m_editor.setBox(QStringLiteral("short"), chinese_to_pinyin(text, 0));
}

// Routes the name box through departmentEditChange, which for departments replaces the short on
// each change, even one typed by hand. A caller filling both boxes must therefore set the name
// first and the short after it.
void CodeEditor::setBox(const QString& column, const QString& text)
{
    if (column.compare(nameColumn(), Qt::CaseInsensitive) == 0)
        departmentEditChange(text);
    else
        m_editor.setBox(column, text);
}

void CodeEditor::gridClick(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_nameTaken = false;
    // Goes by name and not by row number, since the table may have gained or lost rows since the
    // grid was read.
    m_editor.showKey(m_rows[row].value(0));
    reloadRows();
}

// Looks through the tables listed in usedBy and stops at the first one holding the name. An empty
// result means a lookup failed and the operator has been told, so the caller must stop without a
// second message and must not take it as unused.
std::optional<bool> CodeEditor::inUse(const QString& name)
{
    for (const auto& [table, column] : m_editor.config().usedBy) {
        const Lookup l = m_g.seek11(table, column, name);
        if (l.failed()) {
            plat::messageBox(msg::dbError());
            return std::nullopt;
        }
        if (l.found())
            return true;
    }
    return false;
}

// Changes one cell of a stored row: the record is loaded afresh, compared with what the grid
// showed, tested for use when the name changes, then checked and written. The refusals after that
// comparison read the grid again, so that it shows what is stored and not the rejected text.
bool CodeEditor::gridEdit(int row, int column, const QString& text)
{
    if (!canChange() || row < 0 || row >= m_rows.size() || column < 0 || column > 1)
        return false;
    m_nameTaken = false;
    // A copy, because reloadRows empties m_rows while these values are still needed.
    const QStringList gridRow = m_rows[row];
    const QString oldKey = gridRow.value(0);
    const QString col = column == 0 ? nameColumn() : secondColumn();
    if (!m_editor.showKey(oldKey))
        return false;
    // The row is changed only as the grid showed it: another workstation may
    // have changed or deleted it since.
    if (!m_editor.showsStored() || m_editor.currentKey().compare(oldKey, Qt::CaseInsensitive) != 0) {
        plat::messageBox(msg::deletedMeanwhile());
        reloadRows();
        return false;
    }
    if (m_editor.box(nameColumn()) != gridRow.value(0) || m_editor.box(secondColumn()) != gridRow.value(1)) {
        plat::messageBox(msg::changedMeanwhile());
        reloadRows();
        return false;
    }
    if (m_editor.box(col) == text) {
        reloadRows();
        return true;
    }
    // Bills and stock keep the name as text: a name in use keeps its spelling
    // (a change of letter case alone still finds the same rows).
    if (column == 0 && text.compare(oldKey, Qt::CaseInsensitive) != 0) {
        const std::optional<bool> used = inUse(oldKey);
        if (!used || *used) {
            if (used)
                plat::messageBox(inUseRenameMessage());
            reloadRows();
            return false;
        }
    }
    // Set on the record editor directly and not through this class's setBox, so renaming a
    // department in the grid leaves its short as it is.
    m_editor.setBox(col, text);
    const bool stored = m_editor.cansave1() && m_editor.edittotable1();
    // Stored: a failure from here on is told as one after the save.
    if (stored ? m_editor.reloadStored(m_editor.box(nameColumn())) : m_editor.reload(oldKey))
        reloadRows();
    return stored;
}

// ---- grid lists --------------------------------------------------------------------

namespace {

GridColumn col(const char* column, const char* title, bool number = false)
{
    return {QString::fromLatin1(column).toLower(), QString::fromUtf8(title), number};
}

// A list of one column named as its table (and its rights key), with a CSV file.
GridConfig singleColumn(const char* table, const char* caption, const char* title, const char* csvHeader)
{
    GridConfig c;
    c.table = c.rightsKey = QString::fromLatin1(table);
    c.caption = QString::fromUtf8(caption);
    c.columns = {col(table, title)};
    c.csvHeader = QString::fromUtf8(csvHeader);
    return c;
}

}  // namespace

GridConfig unitsList() { return singleColumn("units", "计量单位", "计量单位", "计量单位"); }

// The file's title differs from the grid's: importCsv expects 颜色 in the first line, while the
// column is shown as 色号.
GridConfig colorList() { return singleColumn("color", "色号", "色号", "颜色"); }

GridConfig regionList()
{
    GridConfig c = singleColumn("region", "地区 ", "地区", "地区");
    c.newRowWhenEmpty = true;
    return c;
}

GridConfig sfkList()
{
    // No csvHeader is set, and with it empty exportCsv and importCsv return false at once. The
    // currency and base lists below are the same in this.
    GridConfig c;
    c.table = QStringLiteral("sfk");
    c.rightsKey = QStringLiteral("sfk");
    c.caption = QStringLiteral("收付款方式");
    c.columns = {col("Sfk_name", "名称"), col("Bank_name", "资金方式"), col("Bank_code", "资金账号"), col("Beizhu", "备注")};
    c.okIsSave = true;
    return c;
}

GridConfig rmbList()
{
    GridConfig c;
    c.table = QStringLiteral("rmb");
    c.rightsKey = QStringLiteral("rmb");
    c.caption = QStringLiteral("币种汇率");
    c.columns = {col("Name1", "币种"), col("Rate1", "汇率", true), col("Sign", "货币符号"), col("Yes1", "是否默认货币")};
    c.okIsSave = true;
    return c;
}

GridConfig baseList()
{
    GridConfig c;
    c.table = QStringLiteral("base");
    c.rightsKey = QStringLiteral("base");
    c.caption = QStringLiteral("选择项目");
    c.columns = {col("Experience", "学历"), col("DutyCall", "职称"), col("Area", "区域"), col("Fp_type", "发票类型"),
                 col("Fk_type", "付款类型")};
    return c;
}

GridList::GridList(TgrobalsForm& g, GridConfig config) : m_g(g), m_config(std::move(config)) {}

// Rows are identified by their place in the table, so a list needs no key column and may hold
// equal rows. PostgreSQL's ctid travels as text and is cast back in ridCondition, so the two
// functions must change together.
QString GridList::ridExpression() const
{
    return m_g.db().backend() == plat::Backend::Sqlite ? QStringLiteral("rowid") : QStringLiteral("cast(ctid as text)");
}

QString GridList::ridCondition() const
{
    return m_g.db().backend() == plat::Backend::Sqlite ? QStringLiteral("rowid=?") : QStringLiteral("ctid=cast(? as tid)");
}

bool GridList::FormActivate()
{
    m_canChange = entryRight(m_g, m_config.rightsKey);
    // With -1 kept, load clamps the current row to 0, so a freshly opened list starts on its first
    // row, or stays at -1 when it is empty.
    m_current = -1;
    if (!load())
        return false;
    if (m_config.newRowWhenEmpty && m_rows.isEmpty() && m_canChange)
        appendNewRow();
    return true;
}

// Rebuilds all rows from the table, dropping text not yet written, so callers that want to keep it
// must post first. A failed read leaves the rows as they were. The stored argument names a row
// saved just before and serves only the error message.
bool GridList::load(const QString& stored)
{
    plat::Db& db = m_g.db();
    QStringList columns;
    for (const GridColumn& c : m_config.columns)
        columns << db.columnSql(c.column);
    // Sorted by the bare ctid and not by its text form, in which "(0,10)" would come before
    // "(0,2)".
    const QString order = db.backend() == plat::Backend::Sqlite ? QStringLiteral("rowid") : QStringLiteral("ctid");
    QList<QSqlRecord> records;
    const QString sql =
        QStringLiteral("select %1, %2 from %3 order by %4").arg(ridExpression(), columns.join(u','), db.tableSql(m_config.table), order);
    if (!db.select(sql, {}, &records)) {
        m_g.error_db(m_config.table);
        plat::messageBox(msg::readFailed(db, stored));
        return false;
    }
    const int keep = m_current;
    m_rows.clear();
    for (const QSqlRecord& r : records) {
        Row row;
        row.rid = r.value(0);
        for (int i = 0; i < m_config.columns.size(); ++i) {
            const QVariant v = r.value(i + 1);
            // The raw value, null included, is kept beside the displayed text, because write
            // compares it with the table to notice another workstation's change.
            row.original << v;
            if (v.isNull())
                row.texts << QString();
            else if (m_config.columns[i].number)
                row.texts << money::numberText(v.toDouble());
            else
                row.texts << v.toString();
        }
        m_rows << row;
    }
    // Keeps the cursor near its old place: on row 4 of five rows, after the last one is deleted,
    // clamp(4, 0, 3) gives row 3.
    m_current = m_rows.isEmpty() ? -1 : std::clamp(keep, 0, int(m_rows.size()) - 1);
    return true;
}

QString GridList::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].texts.value(column);
}

QStringList GridList::rowTexts(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].texts : QStringList(); }

bool GridList::isNewRow(int row) const { return row >= 0 && row < m_rows.size() && !m_rows[row].rid.isValid(); }

bool GridList::isChanged(int row) const { return row >= 0 && row < m_rows.size() && m_rows[row].changed; }

void GridList::appendNewRow()
{
    Row r;
    for (int i = 0; i < m_config.columns.size(); ++i) {
        r.texts << QString();
        r.original << QVariant();
    }
    m_rows << r;
    m_current = int(m_rows.size()) - 1;
}

// Leaving a row writes it, and a failed write refuses the move. This keeps the rule that no row
// but the current one holds unwritten changes, on which post and load rely.
bool GridList::setCurrentRow(int row)
{
    if (row == m_current)
        return true;
    if (row < 0 || row >= m_rows.size())
        return false;
    if (!post())
        return false;
    // A new row left untouched goes away, as a grid drops an empty insert.
    if (isNewRow(m_current) && !isChanged(m_current)) {
        m_rows.removeAt(m_current);
        // Removing the empty row shifts those behind it: with the current row 2 and the target 4,
        // the target becomes 3.
        if (row > m_current)
            --row;
    }
    m_current = row;
    return true;
}

// Blank text is stored as a null of the column's type, and so is text in a number column that does
// not read as a number. Other text is stored exactly as typed, surrounding blanks included.
QVariant GridList::valueOf(int column, const QString& text) const
{
    const bool number = m_config.columns[column].number;
    if (text.trimmed().isEmpty())
        return number ? QVariant(QMetaType(QMetaType::Double)) : QVariant(QMetaType(QMetaType::QString));
    double v = 0;
    if (number)
        return money::entered(text, &v) == money::Entry::Number ? QVariant(v) : QVariant(QMetaType(QMetaType::Double));
    return text;
}

bool GridList::setCell(int row, int column, const QString& text)
{
    if (!m_canChange || column < 0 || column >= columnCount())
        return false;
    if (!setCurrentRow(row))
        return false;
    // Taken from m_current and not from row, since setCurrentRow may have removed an empty new row
    // and moved the index.
    Row& r = m_rows[m_current];
    if (r.texts[column] == text)
        return true;
    if (m_config.columns[column].number && !msg::typedNumber(text, m_config.columns[column].title + QStringLiteral("必须是数字")))
        return false;
    r.texts[column] = text;
    r.changed = true;
    return true;
}

// Inserts or updates one row in its own transaction. Both statements return the row id followed by
// the columns, so value 0 is the id and value i + 1 belongs to column i. The binds follow the
// placeholders: the column values first, then the id for the update's condition.
bool GridList::write(Row& row)
{
    plat::Db& db = m_g.db();
    const QString table = db.tableSql(m_config.table);
    QStringList names, marks, sets;
    QVariantList values;
    recedit::Shown shown;
    for (int i = 0; i < m_config.columns.size(); ++i) {
        const QString c = db.columnSql(m_config.columns[i].column);
        names << c;
        marks << QStringLiteral("?");
        sets << c + QStringLiteral("=?");
        values << valueOf(i, row.texts[i]);
        shown.columns << m_config.columns[i].column;
    }
    shown.rows << row.original;
    const bool isNew = !row.rid.isValid();
    QString sql;
    QVariantList binds = values;
    if (isNew) {
        sql = QStringLiteral("insert into %1 (%2) values (%3) returning %4, %2").arg(table, names.join(u','), marks.join(u','), ridExpression());
    } else {
        sql = QStringLiteral("update %1 set %2 where %3 returning %4, %5")
                  .arg(table, sets.join(u','), ridCondition(), ridExpression(), names.join(u','));
        binds << row.rid;
    }
    plat::Transaction tx(db);
    bool ok = tx.ok();
    // A stored row is written over only while it holds what was read: another
    // workstation's change is not lost.  A row is known by its place in the
    // table alone, which PostgreSQL moves on every change, so a row changed
    // and a row deleted meanwhile are told alike.
    recedit::Recheck check = recedit::Recheck::Same;
    // A new row has nothing stored to compare with, so its check stays at Same.
    if (ok && !isNew) {
        check = recedit::recheck(db, m_config.table, ridCondition(), {row.rid}, shown);
        ok = check != recedit::Recheck::Failed;
    }
    if (ok && check != recedit::Recheck::Same) {
        tx.rollback();
        plat::messageBox(msg::changedMeanwhile());
        return false;  // the row keeps what was typed
    }
    QList<QSqlRecord> result;
    ok = ok && db.select(sql, binds, &result);
    // An update that matched no row is no error to the database, so it is turned into one here;
    // otherwise the typed text would be lost while the save appeared to work.
    if (ok && result.size() != 1) {
        db.setError(QStringLiteral("the row was deleted meanwhile"));
        ok = false;
    }
    if (ok)
        ok = tx.commit();
    if (!ok) {
        m_g.error_db(m_config.table);
        plat::messageBox(msg::saveFailed(m_g.db()));
        return false;
    }
    // What the row holds now, as stored.
    row.rid = result.first().value(0);
    row.original.clear();
    for (int i = 0; i < m_config.columns.size(); ++i)
        row.original << result.first().value(i + 1);
    row.changed = false;
    return true;
}

// True also when there was nothing to write; false means that the row was not stored and keeps its
// text, and the callers then stop.
bool GridList::post()
{
    if (m_current < 0 || m_current >= m_rows.size())
        return true;
    Row& r = m_rows[m_current];
    if (!r.changed)
        return true;
    return write(r);
}

bool GridList::addBitBtnClick()
{
    if (!m_canChange)
        return false;
    if (!post())
        return false;
    if (isNewRow(m_current) && !isChanged(m_current))
        return true;  // an empty new row is waiting already
    // An untouched new row at the end is used again, so repeated clicks do not pile up empty rows.
    // In an empty list the index is -1, which isNewRow answers with false.
    if (isNewRow(int(m_rows.size()) - 1) && !isChanged(int(m_rows.size()) - 1)) {
        m_current = int(m_rows.size()) - 1;
        return true;
    }
    appendNewRow();
    return true;
}

bool GridList::okBitBtnClick()
{
    if (!m_canChange)
        return false;
    // The row written, named as the operator knows it.
    QString written;
    // Read before post, which clears the changed mark. If the write succeeds and the read after it
    // fails, load can then still name the row that was saved.
    if (m_current >= 0 && m_current < m_rows.size() && m_rows[m_current].changed)
        written = m_config.columns.first().title + m_rows[m_current].texts.value(0);
    if (!post())
        return false;
    return load(written);
}

bool GridList::deleteBitBtnClick()
{
    if (!m_canChange || m_current < 0 || m_current >= m_rows.size())
        return false;
    if (isNewRow(m_current)) {
        // A row not yet written: it only goes away.
        m_rows.removeAt(m_current);
        m_current = m_rows.isEmpty() ? -1 : std::min(m_current, int(m_rows.size()) - 1);
        return true;
    }
    if (!m_g.dm().beforeDelete(m_config.table))
        return false;
    plat::Db& db = m_g.db();
    const Row& r = m_rows[m_current];
    plat::Transaction tx(db);
    bool ok = tx.ok() && db.exec(QStringLiteral("delete from %1 where %2").arg(db.tableSql(m_config.table), ridCondition()), {r.rid});
    // No row is hit when it was deleted elsewhere or, on PostgreSQL, when a change gave it another
    // ctid. This counts as a failure, and the list is read again to show what is there now.
    if (ok && db.lastAffected() != 1) {
        db.setError(QStringLiteral("the row was deleted meanwhile"));
        ok = false;
    }
    if (ok)
        ok = tx.commit();
    if (!ok) {
        m_g.error_db(m_config.table);
        plat::messageBox(msg::dbError());
        load();
        return false;
    }
    return load();
}

void GridList::close()
{
    m_rows.clear();
    m_current = -1;
}

// Writes the pending row first, then marks the default currency by setting 是 on the rows with that
// name and 否 on the others, in one transaction. An empty name leaves the marks alone; a name that
// no row carries sets them all to 否.
bool GridList::rmbOk(const QString& defaultCurrency)
{
    if (!m_canChange)
        return false;
    if (!post())
        return false;
    if (!defaultCurrency.isEmpty()) {
        plat::Db& db = m_g.db();
        const QString table = db.tableSql(m_config.table);
        plat::Transaction tx(db);
        QList<QSqlRecord> rows;
        // The ids are read inside the same transaction that uses them. An update gives a new ctid
        // only to the row it changes, so the ids of the rows still to come stay valid.
        bool ok = tx.ok() && db.select(QStringLiteral("select %1, name1 from %2").arg(ridExpression(), table), {}, &rows);
        for (const QSqlRecord& r : rows) {
            if (!ok)
                break;
            // The name exactly as typed, letter case included.
            const QString flag = r.value(1).toString() == defaultCurrency ? QStringLiteral("是") : QStringLiteral("否");
            ok = db.exec(QStringLiteral("update %1 set yes1=? where %2").arg(table, ridCondition()), {flag, r.value(0)});
        }
        if (ok)
            ok = tx.commit();
        if (!ok) {
            m_g.error_db(m_config.table);
            plat::messageBox(msg::saveFailed(m_g.db()));
            load();
            return false;
        }
    }
    return load();
}

QStringList GridList::currencyNames(const QString& typed)
{
    QStringList names;
    if (!m_g.select11(QStringLiteral("rmb"), QStringLiteral("name1"), &names)) {
        plat::messageBox(msg::dbError());
        return {};
    }
    // Keeps the names containing the typed text anywhere, whatever the letter case: "us" keeps
    // "USD". With nothing typed, all names are returned.
    if (!typed.isEmpty())
        names.removeIf([&](const QString& n) { return !n.contains(typed, Qt::CaseInsensitive); });
    return names;
}

bool GridList::exportCsv(const QString& path)
{
    if (m_config.csvHeader.isEmpty() || path.isEmpty())
        return false;
    QStringList values;
    // Reads the table and not the grid, so text typed but not yet written is not exported.
    if (!m_g.select11(m_config.table, m_config.columns.first().column, &values)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    QList<QStringList> rows;
    for (const QString& v : values)
        rows << QStringList{v};
    plat::CsvResult r;
    QString error;
    if (!plat::writeCsv(path, {m_config.csvHeader}, rows, &error))
        r.fail(plat::CsvResult::FileError, error);
    msg::tellCsv(r, QString());
    return r.done();
}

bool GridList::importCsv(const QString& path)
{
    if (!m_canChange || m_config.csvHeader.isEmpty() || path.isEmpty())
        return false;
    plat::CsvResult r;
    plat::CsvTable file;
    if (!plat::readCsv(path, {m_config.csvHeader}, &file, &r)) {
        msg::tellCsv(r, QString());
        return false;
    }
    plat::Db& db = m_g.db();
    const QString table = db.tableSql(m_config.table);
    const QString column = db.columnSql(m_config.columns.first().column);
    plat::Transaction tx(db);
    bool ok = tx.ok();
    for (const QStringList& line : file.rows) {
        if (!ok)
            break;
        const QString value = line.value(0);
        if (value.isEmpty())
            continue;
        QVariant n;
        // Counted inside the import's transaction, so a value occurring twice in the file is
        // inserted the first time and found the second.
        ok = db.scalar(QStringLiteral("select count(*) from %1 where %2=?").arg(table, column), {value}, &n);
        if (ok && n.toInt() == 0) {
            ok = db.exec(QStringLiteral("insert into %1 (%2) values (?)").arg(table, column), {value});
            ++r.rows;
        }
    }
    if (ok)
        ok = tx.commit();
    if (!ok) {
        m_g.error_db(m_config.table);
        r.fail(plat::CsvResult::DbError, db.lastError());
    }
    // Only rows left out as damaged are told; the list shows what was taken.
    msg::tellCsv(r, QString());
    // Reads rights and rows again, which puts the cursor on the first row and drops text that was
    // typed but not written. After a failed import the list on screen is left as it was.
    return ok && FormActivate();
}

}  // namespace codes
