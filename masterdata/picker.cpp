/*
 * Runs a paged selection list over one configured table and hands the chosen keys back through the
 * hand-back file. The selections build a condition and pass it to load, which runs the query,
 * replaces m_rows as a whole and shows page 1. showPage resets the ticks, the current row and the
 * stock texts, so these belong to the page on screen and do not survive a page change. Grid rows
 * count from 0 on that page, and firstRowOfPage turns them into indexes of m_rows. open empties
 * the hand-back file before it lists, so it belongs before the other selections and ok.
 */
#include "masterdata/picker.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "platform/dialogs.h"
#include "platform/forms.h"

#include <algorithm>

namespace picker {

// ---- configuration ----------------------------------------------------------------

Config goodsConfig()
{
    Config c;
    c.caption = QStringLiteral("选择商品");
    c.table = QStringLiteral("wzdm");
    c.keyColumn = QStringLiteral("code");
    c.orderColumn = QStringLiteral("code");
    // The last column names code a second time: with stock set, the field is only the key for the
    // stock lookup, and the cell shows the quantity found by showPage.
    c.columns = {
        {QStringLiteral("code"), QStringLiteral("商品代码"), 133},
        {QStringLiteral("name"), QStringLiteral("商品名称"), 324},
        {QStringLiteral("shape"), QStringLiteral("规格"), 71},
        {QStringLiteral("units"), QStringLiteral("单位"), 77},
        {QStringLiteral("code"), QStringLiteral("库存数量"), 124, true},
    };
    // type, short and txm_code are searched but not shown, so a row can match although no visible
    // cell contains the text.
    c.findColumns = {QStringLiteral("code"),  QStringLiteral("name"),  QStringLiteral("type"),
                     QStringLiteral("shape"), QStringLiteral("short"), QStringLiteral("txm_code")};
    c.categoryLabel = QStringLiteral("商品类别");
    c.categoryColumn = QStringLiteral("type");
    c.categoryTable = QStringLiteral("wzdml");
    c.categoryNameColumn = QStringLiteral("name");
    c.multiple = true;
    c.pageSize = 30;
    c.nothingChosen = QStringLiteral("没有选择商品");
    c.addForm = QStringLiteral("TWzdm_addform");
    return c;
}

// ---- the picker ----------------------------------------------------------------------

Picker::Picker(TgrobalsForm& g, Config config) : m_g(g), m_config(std::move(config))
{
    m_ticks = QList<bool>(rowsPerPage(), false);
}

void Picker::setFilter(const QString& column, const QVariant& value)
{
    m_filterColumn = column;
    m_filterValue = value;
}

bool Picker::open()
{
    // The list is emptied first, so when the hand-back file cannot be cleared the picker is left
    // with an empty page 1 and not with old rows. With no rows, showPage asks for no stock.
    m_rows.clear();
    showPage(1);
    QString error;
    if (!clearHandBack(&error)) {
        plat::messageBox(fileErrorText(error));
        return false;
    }
    return selectAll();
}

bool Picker::selectAll() { return load(QString(), {}); }

bool Picker::selectCategory(const QString& name)
{
    const QString column = m_g.db().columnSql(m_config.categoryColumn);
    if (column.isEmpty())
        return false;
    return load(column + QStringLiteral("=?"), {name});
}

bool Picker::find(const QString& text)
{
    if (text.isEmpty())
        return true;
    QStringList tests;
    QVariantList binds;
    for (const QString& c : m_config.findColumns) {
        const QString column = m_g.db().columnSql(c);
        if (column.isEmpty())
            return false;
        tests << plat::containsSql(column);
        binds << plat::containsPattern(text);
    }
    if (tests.isEmpty())
        return true;
    // The parentheses matter: load joins its conditions with "and", which binds tighter than "or".
    // Without them a set filter would restrict only the last find column.
    return load(u'(' + tests.join(QStringLiteral(" or ")) + u')', binds);
}

QStringList Picker::categoryItems(const QString& typed)
{
    plat::Db& db = m_g.db();
    const QString table = db.tableSql(m_config.categoryTable);
    const QString name = db.columnSql(m_config.categoryNameColumn);
    if (table.isEmpty() || name.isEmpty())
        return {};
    QString sql = QStringLiteral("select %1 from %2 where %1<>''").arg(name, table);
    QVariantList binds;
    if (!typed.isEmpty()) {
        sql += QStringLiteral(" and ") + plat::containsSql(name);
        binds << plat::containsPattern(typed);
    }
    sql += QStringLiteral(" order by ") + db.rowOrderColumn();
    QList<QSqlRecord> rows;
    if (!db.select(sql, binds, &rows)) {
        m_g.error_db(m_config.categoryTable);
        plat::messageBox(msg::dbError());
        return {};
    }
    QStringList items;
    for (const QSqlRecord& r : rows) {
        const QString v = r.value(0).toString();
        // Names that differ only in letter case count as one, and the spelling met first in row
        // order is kept.
        if (!items.contains(v, Qt::CaseInsensitive))
            items << v;
    }
    return items;
}

bool Picker::load(const QString& where, const QVariantList& binds)
{
    plat::Db& db = m_g.db();
    const QString table = db.tableSql(m_config.table);
    const QString key = db.columnSql(m_config.keyColumn);
    const QString order = db.columnSql(m_config.orderColumn.isEmpty() ? m_config.keyColumn : m_config.orderColumn);
    if (table.isEmpty() || key.isEmpty() || order.isEmpty())
        return false;
    // The key is always field 0, and a column used twice is selected once. For goodsConfig the
    // fields become code, name, shape, units and fieldOf becomes 0, 1, 2, 3, 0, so the stock
    // column reads the same field as the code.
    QStringList fields{key};
    QList<int> fieldOf;  // configured column -> index into fields
    for (const Column& c : m_config.columns) {
        const QString f = db.columnSql(c.field);
        if (f.isEmpty())
            return false;
        qsizetype i = fields.indexOf(f);
        if (i < 0) {
            fields << f;
            i = fields.size() - 1;
        }
        fieldOf << int(i);
    }
    QStringList conditions;
    QVariantList values;
    if (!where.isEmpty()) {
        conditions << where;
        values << binds;
    }
    // The filter's value is appended after the binds of where, in the same order as the
    // conditions, because the question marks are filled by position.
    if (!m_filterColumn.isEmpty()) {
        const QString f = db.columnSql(m_filterColumn);
        if (f.isEmpty())
            return false;
        conditions << f + QStringLiteral("=?");
        values << m_filterValue;
    }
    QString sql = QStringLiteral("select %1 from %2").arg(fields.join(u','), table);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    sql += QStringLiteral(" order by ") + order;
    // The key breaks ties, so that rows with equal order values do not change places between two
    // listings.
    if (order != key)
        sql += u',' + key;
    QList<QSqlRecord> records;
    if (!db.select(sql, values, &records)) {
        m_g.error_db(m_config.table);
        plat::messageBox(msg::dbError());
        return false;
    }
    // The old rows are dropped only after the select succeeded; a failed selection leaves the
    // list, its page and its ticks as they were.
    m_rows.clear();
    m_rows.reserve(records.size());
    for (const QSqlRecord& r : records) {
        Row row;
        row.key = money::valueText(r.value(0));
        for (int i = 0; i < m_config.columns.size(); ++i) {
            const QString text = money::valueText(r.value(fieldOf[i]));
            if (m_config.columns[i].stock) {
                row.stockCode = text;
                row.texts << QString();
            } else {
                row.texts << text;
            }
        }
        m_rows << row;
    }
    showPage(1);
    return true;
}

// ---- paging ---------------------------------------------------------------------------

int Picker::pageCount() const
{
    if (m_config.pageSize <= 0)
        return 1;
    // With 30 a page, 45 rows give 45 / 30 + 1 = 2 pages and 60 rows give 3.
    return count() / m_config.pageSize + 1;
}

QString Picker::pageAllText() const { return QStringLiteral("共%1页").arg(pageCount()); }

QString Picker::pageNowText() const { return QStringLiteral("第%1页").arg(m_page); }

bool Picker::next()
{
    if (count() == 0) {
        plat::messageBox(QStringLiteral("没有记录"));
        return false;
    }
    if (m_page >= pageCount()) {
        plat::messageBox(QStringLiteral("这是最后一页"));
        return false;
    }
    showPage(m_page + 1);
    return true;
}

bool Picker::prior()
{
    if (count() == 0) {
        plat::messageBox(QStringLiteral("没有记录"));
        return false;
    }
    if (m_page <= 1) {
        plat::messageBox(QStringLiteral("这是第一页"));
        return false;
    }
    showPage(m_page - 1);
    return true;
}

int Picker::rowsPerPage() const { return m_config.pageSize > 0 ? m_config.pageSize : count(); }

int Picker::firstRowOfPage() const { return m_config.pageSize > 0 ? (m_page - 1) * m_config.pageSize : 0; }

// The clamp covers partly filled and empty pages. With 30 a page, 45 rows on page 2 give 45 - 30 =
// 15, and 60 rows on page 3 give 60 - 60 = 0.
int Picker::rowsShown() const { return std::clamp(count() - firstRowOfPage(), 0, rowsPerPage()); }

void Picker::showPage(int page)
{
    // Set before anything else, because rowsShown and firstRowOfPage below work from m_page.
    m_page = page;
    m_ticks = QList<bool>(rowsPerPage(), false);
    m_current = 0;
    m_stock.clear();
    const bool hasStock =
        std::any_of(m_config.columns.cbegin(), m_config.columns.cend(), [](const Column& c) { return c.stock; });
    const int shown = rowsShown();
    if (!hasStock || shown == 0)
        return;
    QString warehouse, error;
    if (!readCodeFile1(&warehouse, &error))
        plat::messageBox(fileErrorText(error));
    bool failed = false;
    for (int i = 0; i < shown; ++i) {
        const QString goods = m_rows[firstRowOfPage() + i].stockCode;
        // A row without a goods code sends no query. Without a warehouse the search is by goods
        // alone and can return rows of several warehouses.
        Lookup l = goods.isEmpty() ? Lookup{}
                   : warehouse.isEmpty()
                       ? m_g.seek11(QStringLiteral("kc_name_all"), QStringLiteral("code1"), goods)
                       : m_g.seek22(QStringLiteral("kc_name_all"), QStringLiteral("code1"), goods,
                                    QStringLiteral("store"), warehouse);
        // Failures are only collected here, so the operator gets one message for the page and not
        // one for each row.
        failed = failed || l.failed();
        if (!l.found()) {
            // Every shown row must append exactly one text, also when nothing was found, because
            // cell reads m_stock by grid row.
            m_stock << QStringLiteral("0");
            continue;
        }
        // Without a warehouse: the goods' row of the first warehouse by name,
        // so that both engines and every showing agree.
        const QSqlRecord* first = &l.rows.first();
        // Names are compared without letter case first, and an exact comparison settles names that
        // differ only in case: of "a1" and "A1" the second wins, as "A" sorts before "a". The
        // result does not depend on the order in which the rows arrive.
        for (const QSqlRecord& r : l.rows) {
            const QString a = r.value(QStringLiteral("store")).toString();
            const QString b = first->value(QStringLiteral("store")).toString();
            const int byCase = a.compare(b, Qt::CaseInsensitive);
            if (byCase < 0 || (byCase == 0 && a < b))
                first = &r;
        }
        m_stock << money::numberText(first->value(QStringLiteral("num")).toDouble());
    }
    if (failed)
        plat::messageBox(msg::dbError());
}

// ---- the page on screen -----------------------------------------------------------------

QString Picker::cell(int row, int column) const
{
    if (row < 0 || row >= rowsShown() || column < 0 || column >= m_config.columns.size())
        return {};
    if (m_config.columns[column].stock)
        return m_stock.value(row);
    return m_rows[firstRowOfPage() + row].texts.value(column);
}

QStringList Picker::rowTexts(int row) const
{
    QStringList texts;
    for (int c = 0; c < m_config.columns.size(); ++c)
        texts << cell(row, c);
    return texts;
}

QString Picker::code(int row) const
{
    if (row < 0 || row >= rowsShown())
        return {};
    return m_rows[firstRowOfPage() + row].key;
}

bool Picker::ticked(int row) const { return m_ticks.value(row, false); }

void Picker::toggle(int row)
{
    if (row >= 0 && row < m_ticks.size())
        m_ticks[row] = !m_ticks[row];
}

void Picker::tickAll() { m_ticks.fill(true); }

void Picker::untickAll() { m_ticks.fill(false); }

void Picker::setCurrentRow(int row)
{
    // A blank row of the grid is accepted as the current row; code gives an empty text for it,
    // which ok then hands back in a picker without ticks.
    if (row >= 0 && row < rowsPerPage())
        m_current = row;
}

// ---- answers --------------------------------------------------------------------------------

bool Picker::ok()
{
    QStringList codes;
    if (m_config.multiple) {
        // Only the page on screen is gathered, in grid order. tickAll also ticks blank rows, and
        // the test for an empty code drops them, so ticks on blank rows alone count as nothing
        // chosen.
        for (int row = 0; row < m_ticks.size(); ++row)
            if (m_ticks[row] && !code(row).isEmpty())
                codes << code(row);
        if (codes.isEmpty()) {
            plat::messageBox(m_config.nothingChosen);
            return false;
        }
    } else {
        // One line, empty when the list is empty.
        codes << code(m_current);
    }
    QString error;
    if (!writeHandBack(codes, &error)) {
        plat::messageBox(fileErrorText(error));
        return false;
    }
    return true;
}

bool Picker::add()
{
    if (m_config.addForm.isEmpty())
        return true;
    if (!plat::forms().showModal(m_config.addForm)) {
        plat::messageBox(QStringLiteral("此功能尚未提供"), msg::hintCaption());
        return false;
    }
    return true;
}

}  // namespace picker
