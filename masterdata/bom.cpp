/*
 * Keeps a product's list of components: reads and writes the stored lines, turns them into CSV
 * rows and back, and runs the editor behind the window. BomEditor works on m_lines in memory; the
 * database changes when ok1, ok2 or deleteBitBtn1Click is called. Loading also takes a snapshot,
 * m_shown, which a later save of the same product compares with what is stored, so that another
 * user's change is not overwritten unnoticed. ok1 saves under the source product, ok2 under a
 * second one, which is how a list is copied.
 */
#include "masterdata/bom.h"

#include "core/csv_value.h"
#include "core/csvtell.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "masterdata/codes.h"
#include "masterdata/picker.h"
#include "platform/csv.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/sqldb.h"

#include <algorithm>

namespace bom {

const QStringList& columnTitles()
{
    // setCell looks titles up by column number, so their order has to follow the column constants
    // used in cellText and setCell.
    static const QStringList titles = {QStringLiteral("部件代码"), QStringLiteral("部件名称"), QStringLiteral("规格/型号"),
                                       QStringLiteral("单位"),     QStringLiteral("数量"),     QStringLiteral("参考进价"),
                                       QStringLiteral("进货金额"), QStringLiteral("参考售价"), QStringLiteral("售价金额")};
    return titles;
}

QString cellText(const Line& l, int column)
{
    switch (column) {
    case WzCode: return l.wz_code;
    case WzName: return l.wz_name;
    case WzType: return l.wz_type;
    case WzUnit: return l.wz_unit;
    case WzNum: return money::numberText(l.wz_num);
    case InPrice: return money::numberText(l.in_price);
    case InMoney: return money::numberText(l.in_money);
    case ShowPrice: return money::numberText(l.show_price);
    case ShowMoney: return money::numberText(l.show_money);
    // A column without a case gives an empty text, not an error.
    default: return {};
    }
}

// Amounts are kept to two decimals, with a half going to the even neighbour: 1 × 0.125 gives 0.12,
// and 3 × 0.125 = 0.375 gives 0.38.
double lineMoney(double quantity, double price) { return money::roundHalfEven(quantity * price, 2); }

// Has to follow a change of quantity or price, since the amounts are stored with the line: 3
// pieces at 2.5 and 4 give 7.5 and 12.
static void computeMoney(Line& l)
{
    l.in_money = lineMoney(l.wz_num, l.in_price);
    l.show_money = lineMoney(l.wz_num, l.show_price);
}

// ---- the CSV file -------------------------------------------------------------------

QStringList csvHeader()
{
    // The file's order is not the grid's: here the purchase price (index 4) comes before the
    // quantity (index 5). csvRow writes and fromCsvRow reads by these positions, so the three have
    // to be changed together.
    return QStringLiteral("部件代码,部件名称,部件规格,单位,参考进价,数量,进价金额,参考售价,销售金额,备注").split(u',');
}

plat::CsvRow csvRow(const Line& l)
{
    return {plat::CsvValue(l.wz_code),
            plat::CsvValue(l.wz_name),
            plat::CsvValue(l.wz_type),
            plat::CsvValue(l.wz_unit),
            csv_value::number(l.in_price),
            csv_value::number(l.wz_num),
            csv_value::number(l.in_money),
            csv_value::number(l.show_price),
            csv_value::number(l.show_money),
            plat::CsvValue(l.remark)};
}

// Gives no value when the row was taken over, otherwise the reason for refusing it. The caller's
// line is written at the very end, so a refused row leaves it untouched.
std::optional<plat::CsvSkip::Reason> fromCsvRow(const QStringList& values, Line* line)
{
    std::optional<plat::CsvSkip::Reason> refused;
    const auto number = [&](int i, double* out) {
        *out = 0;
        // A missing or empty cell counts as 0. Text that is no number outranks a number out of
        // range, whatever their order: with cell 4 out of range and cell 6 "abc", the row is
        // reported as BadValue.
        switch (money::entered(values.value(i), out)) {
        case money::Entry::Empty:
        case money::Entry::Number:
            return;
        case money::Entry::NotNumber:
            refused = plat::CsvSkip::BadValue;
            return;
        case money::Entry::OutOfRange:
            if (!refused)
                refused = plat::CsvSkip::OutOfRange;
            return;
        }
    };
    Line l;
    l.wz_code = values.value(0);
    l.wz_name = values.value(1);
    l.wz_type = values.value(2);
    l.wz_unit = values.value(3);
    number(4, &l.in_price);
    number(5, &l.wz_num);
    // The amounts are taken as the file has them; they are not worked out again from quantity and
    // price.
    number(6, &l.in_money);
    number(7, &l.show_price);
    number(8, &l.show_money);
    if (refused)
        return refused;
    l.remark = values.value(9);
    *line = l;
    return std::nullopt;
}

// ---- stored lists -----------------------------------------------------------------

namespace {

// The columns of a stored line that the editor reads.
QStringList lineColumns()
{
    // Snapshots at load, after a failed load and after a save use this same list, which keeps them
    // comparable. A column added to the stored line belongs here too, or a change to it by someone
    // else goes unnoticed.
    return {QStringLiteral("wz_code"),  QStringLiteral("wz_name"),  QStringLiteral("wz_type"),    QStringLiteral("wz_unit"),
            QStringLiteral("wz_num"),   QStringLiteral("in_price"), QStringLiteral("in_money"),   QStringLiteral("show_price"),
            QStringLiteral("show_money"), QStringLiteral("remark")};
}

QString productWhere() { return QStringLiteral("code=?"); }

}  // namespace

bool loadLines(TgrobalsForm& g, const QString& product, QList<Line>* lines, recedit::Shown* shown)
{
    lines->clear();
    plat::Db& db = g.db();
    QList<QSqlRecord> rows;
    // Rows come in the database's row order. productRemark sorts the same way, so the remark it
    // returns is that of the first line loaded here.
    if (!db.select(QStringLiteral("select * from bom where code=? order by ") + db.rowOrderColumn(), {product}, &rows)) {
        g.error_db(QStringLiteral("bom"));
        // Nothing was read: a save expects no stored line.
        if (shown)
            *shown = recedit::Shown{lineColumns(), {}};
        return false;
    }
    // Taken from the rows just read, not from a second query, so the snapshot and the lines on
    // screen cannot differ.
    if (shown)
        *shown = recedit::Shown::of(lineColumns(), rows);
    for (const QSqlRecord& r : rows) {
        Line l;
        l.wz_code = r.value(QStringLiteral("wz_code")).toString();
        l.wz_name = r.value(QStringLiteral("wz_name")).toString();
        l.wz_type = r.value(QStringLiteral("wz_type")).toString();
        l.wz_unit = r.value(QStringLiteral("wz_unit")).toString();
        l.wz_num = r.value(QStringLiteral("wz_num")).toDouble();
        l.in_price = r.value(QStringLiteral("in_price")).toDouble();
        l.in_money = r.value(QStringLiteral("in_money")).toDouble();
        l.show_price = r.value(QStringLiteral("show_price")).toDouble();
        l.show_money = r.value(QStringLiteral("show_money")).toDouble();
        l.remark = r.value(QStringLiteral("remark")).toString();
        lines->append(l);
    }
    return true;
}

// Replaces the product's stored lines in one transaction. With a snapshot the save goes ahead if
// the stored lines still match it; a null shown skips that test and overwrites whatever is there.
recedit::WriteOutcome saveLines(TgrobalsForm& g, const QString& product, const QList<Line>& lines, recedit::Shown* shown)
{
    plat::Db& db = g.db();
    plat::Transaction tx(db);
    // The turn is taken before the comparison. A comparison made earlier could be out of date by
    // the time the lines are deleted.
    bool ok = tx.ok() && plat::takeTurns(db, QStringLiteral("bom"));
    if (ok && shown) {
        // Of the outcomes, Saved here means that nothing stands in the way, Failed goes on to the
        // common error path below, and the others return at once, before anything has been
        // written.
        const recedit::WriteOutcome o = recedit::refusal(recedit::recheck(db, QStringLiteral("bom"), productWhere(), {product}, *shown));
        ok = o != recedit::WriteOutcome::Failed;
        if (ok && o != recedit::WriteOutcome::Saved)
            return o;
    }
    // Lines are not matched one by one: the old ones go and the new ones are inserted in list
    // order. An empty list would therefore leave the product without lines, which ok1 and ok2 rule
    // out beforehand.
    ok = ok && db.exec(QStringLiteral("delete from bom where code=?"), {product});
    for (const Line& l : lines) {
        if (!ok)
            break;
        ok = db.exec(QStringLiteral("insert into bom (code, wz_code, wz_name, wz_type, wz_unit, wz_num, in_price, in_money, "
                                    "show_price, show_money, remark) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {product, l.wz_code, l.wz_name, l.wz_type, l.wz_unit, l.wz_num, l.in_price, l.in_money, l.show_price,
                      l.show_money, l.remark});
    }
    // The lines as stored are what the next save expects.
    recedit::Shown stored{lineColumns(), {}};
    // Read back rather than built from the lines passed in, because a column may store a value in
    // another form than it was sent. It happens before the commit, so a failed read fails the
    // save.
    if (ok && shown)
        ok = recedit::readShown(db, QStringLiteral("bom"), productWhere(), {product}, false, &stored);
    if (ok)
        ok = tx.commit();
    if (!ok) {
        g.error_db(QStringLiteral("bom"));
        return recedit::WriteOutcome::Failed;
    }
    // Set after the commit, so a failed save leaves the caller's snapshot as it was and the save
    // can be tried again.
    if (shown)
        *shown = stored;
    return recedit::WriteOutcome::Saved;
}

bool deleteProduct(TgrobalsForm& g, const QString& product)
{
    plat::Db& db = g.db();
    plat::Transaction tx(db);
    // The chain stops at the first failure, so the commit is not reached unless the delete went
    // through.
    const bool ok = tx.ok() && db.exec(QStringLiteral("delete from bom where code=?"), {product}) && tx.commit();
    if (!ok)
        g.error_db(QStringLiteral("bom"));
    return ok;
}

bool productCodes(TgrobalsForm& g, QStringList* codes)
{
    codes->clear();
    QList<QSqlRecord> rows;
    // A product with five lines appears once, and rows without a code are left out. The order by
    // code is the order in which the navigation buttons step.
    if (!g.db().select(QStringLiteral("select distinct code from bom where code is not null order by code"), {}, &rows)) {
        g.error_db(QStringLiteral("bom"));
        return false;
    }
    for (const QSqlRecord& r : rows)
        codes->append(r.value(0).toString());
    return true;
}

QString productName(TgrobalsForm& g, const QString& code, bool* known)
{
    // Sets *known in either case, which the editor keeps as sourceLocked or targetLocked. A known
    // product gives name, three spaces and shape, as in "Desk   120cm"; an unknown one gives an
    // empty text.
    const Lookup l = g.seek11(QStringLiteral("wzdm"), QStringLiteral("code"), code);
    if (known)
        *known = l.found();
    if (!l.found())
        return {};
    return l.text(QStringLiteral("name")) + QStringLiteral("   ") + l.text(QStringLiteral("shape"));
}

QString productRemark(TgrobalsForm& g, const QString& code)
{
    QList<QSqlRecord> rows;
    // The remark is stored with the lines, and the first line's stands for the product. A failed
    // read and a product without lines both give an empty text.
    if (!g.db().select(QStringLiteral("select remark from bom where code=? order by ") + g.db().rowOrderColumn(), {code}, &rows) ||
        rows.isEmpty())
        return {};
    return rows.first().value(0).toString();
}

QString printTitle(TgrobalsForm& g)
{
    QVariant company;
    g.db().scalar(QStringLiteral("select userunit from userunit"), {}, &company);
    return company.toString() + QStringLiteral("产品BOM表");
}

// ---- the editor -------------------------------------------------------------------

BomEditor::BomEditor(TgrobalsForm& g) : m_g(g) {}

// A row outside the list is ignored and the present one kept, so a cleared grid selection, -1,
// does not clear m_current.
void BomEditor::setCurrentLine(int line)
{
    if (line >= 0 && line < m_lines.size())
        m_current = line;
}

bool BomEditor::FormActivate()
{
    // Asked once per activation. Adding and deleting lines, both saves and deleting the product
    // test this flag, not the right itself.
    m_canChange = codes::entryRight(m_g, QStringLiteral("bom"));
    m_lines.clear();
    m_current = -1;
    wzmcEdit.clear();
    remarksEdit.clear();
    if (!productCodes(m_g, &m_products)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    // The index points into m_products, with -1 for an empty list. The first product is shown
    // straight away.
    m_productIndex = m_products.isEmpty() ? -1 : 0;
    if (!m_products.isEmpty())
        showSource(m_products.first());
    return true;
}

void BomEditor::loadSource()
{
    // Remembers which product m_shown describes, since wzdmEdit can change without a load. It is
    // set even if the load fails; the snapshot is then empty, and a save that finds stored lines
    // does not match it.
    m_shownProduct = wzdmEdit;
    if (!loadLines(m_g, wzdmEdit, &m_lines, &m_shown))
        plat::messageBox(msg::dbError());
    m_current = m_lines.isEmpty() ? -1 : 0;
}

// Loads the lines first, then looks up name and remark. sourceLocked becomes true when the goods
// table knows the code.
void BomEditor::showSource(const QString& code)
{
    wzdmEdit = code;
    loadSource();
    wzmcEdit = productName(m_g, code, &sourceLocked);
    remarksEdit = productRemark(m_g, code);
}

void BomEditor::wzdmEditChange(const QString& code)
{
    wzdmEdit = code;
    // Emptying the code keeps the lines on screen along with the product they were loaded from; a
    // code that is not empty replaces them at once.
    if (!code.isEmpty())
        loadSource();
}

void BomEditor::wzdm_newEditChange(const QString& code) { wzdm_newEdit = code; }

bool BomEditor::showGoodsPicker()
{
    // A false result is taken to mean that the picker window is not available, and the callers
    // then stop without reading a choice.
    if (!plat::forms().showModal(QStringLiteral("TwzdmselForm3"))) {
        plat::messageBox(QStringLiteral("此功能尚未提供"), msg::hintCaption());
        return false;
    }
    return true;
}

void BomEditor::select1BitBtnClick()
{
    wzmcEdit.clear();
    remarksEdit.clear();
    if (!showGoodsPicker())
        return;
    // The picker may hand back several codes; a source is one product, so the first is used.
    const QStringList chosen = picker::readHandBack();
    if (chosen.isEmpty())
        return;
    showSource(chosen.first());
}

void BomEditor::selectBitBtnClick()
{
    // The lines on screen stay; they are to be saved under the target.
    wzdmEdit.clear();
    wzmcEdit.clear();
    remarksEdit.clear();
    sourceLocked = false;
    if (!showGoodsPicker())
        return;
    const QStringList chosen = picker::readHandBack();
    if (chosen.isEmpty())
        return;
    wzdm_newEdit = chosen.first();
    wzmc_newEdit = productName(m_g, wzdm_newEdit, &targetLocked);
    remarks_newEdit = productRemark(m_g, wzdm_newEdit);
}

// Ignores case, so "a01" counts as a repeat of "A01". The line numbered except is passed over,
// which lets a line be compared with the others but not with itself.
bool BomEditor::holds(const QString& code, int except) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (i != except && m_lines[i].wz_code.compare(code, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void BomEditor::fillFromGoods(Line& l)
{
    const Lookup goods = m_g.seek11(QStringLiteral("wzdm"), QStringLiteral("code"), l.wz_code);
    // A code the goods table does not know is allowed: the line keeps the code, and whatever name,
    // unit and prices it had.
    if (!goods.found())
        return;
    l.wz_name = goods.text(QStringLiteral("name"));
    l.wz_type = goods.text(QStringLiteral("shape"));
    l.wz_unit = goods.text(QStringLiteral("units"));
    l.in_price = goods.value(QStringLiteral("ck_inprice")).toDouble();
    l.show_price = goods.value(QStringLiteral("ck_show")).toDouble();
    // The prices have just been replaced, so amounts from the old ones would no longer fit.
    computeMoney(l);
}

void BomEditor::DBGrid1DblClick()
{
    // No warehouse: the picker's stock column shows the first one's stock.
    picker::writeCodeFile1(QString());
    if (!showGoodsPicker())
        return;
    const QStringList chosen = picker::readHandBack();
    if (chosen.isEmpty()) {
        plat::messageBox(QStringLiteral("你没有选择商品"));
        return;
    }
    for (const QString& code : chosen) {
        // A repeat is reported and skipped, and the remaining codes are still added. As m_lines
        // grows within the loop, a code chosen twice is caught too.
        if (holds(code)) {
            plat::messageBox(code + QStringLiteral("数据重复,不能存盘"));
            continue;
        }
        // An empty line under the cursor takes the first code; a line that
        // holds a component is never overwritten.
        int target = -1;
        if (m_current >= 0 && m_current < m_lines.size() && m_lines[m_current].wz_code.isEmpty())
            target = m_current;
        if (target < 0) {
            m_lines.append(Line());
            target = int(m_lines.size()) - 1;
        }
        m_lines[target].wz_code = code;
        fillFromGoods(m_lines[target]);
        m_current = target;
    }
}

bool BomEditor::addBitBtnClick()
{
    if (!m_canChange)
        return false;
    m_lines.append(Line());
    m_current = int(m_lines.size()) - 1;
    return true;
}

bool BomEditor::setCell(int line, int column, const QString& text)
{
    if (line < 0 || line >= m_lines.size())
        return false;
    Line& l = m_lines[line];
    // The cursor follows the edit before the text is checked, so it stays on this line even if the
    // value is refused.
    m_current = line;
    switch (column) {
    case WzCode:
        // Returning early keeps names and prices edited by hand: filling from the goods table
        // again would overwrite them.
        if (text == l.wz_code)
            return true;
        // The line's own index is left out, so changing "a01" to "A01" in place is no repeat. A
        // refused code leaves the old one standing.
        if (!text.isEmpty() && holds(text, line)) {
            plat::messageBox(text + QStringLiteral("数据重复,不能存盘"));
            return false;
        }
        l.wz_code = text;
        fillFromGoods(l);
        return true;
    case WzName: l.wz_name = text; return true;
    case WzType: l.wz_type = text; return true;
    case WzUnit: l.wz_unit = text; return true;
    case WzNum:
    case InPrice:
    case ShowPrice: {
        double v = 0;
        // On a bad number the line is not touched. The column's title goes into the message, as in
        // 数量必须是数字.
        if (!msg::typedNumber(text, columnTitles()[column] + QStringLiteral("必须是数字"), &v))
            return false;
        (column == WzNum ? l.wz_num : column == InPrice ? l.in_price : l.show_price) = v;
        computeMoney(l);
        return true;
    }
    default:
        return false;  // the amounts follow quantity and prices
    }
}

bool BomEditor::deleteBitBtnClick()
{
    if (!m_canChange || m_current < 0 || m_current >= m_lines.size())
        return false;
    m_lines.removeAt(m_current);
    // The line below moves up under the cursor. After the last of three lines is removed, index 2
    // becomes min(2, 1) = 1; an emptied list gives -1.
    m_current = m_lines.isEmpty() ? -1 : std::min(m_current, int(m_lines.size()) - 1);
    return true;
}

QList<Line> BomEditor::linesWithCode() const
{
    QList<Line> out;
    // Saving, export and the print check work on this selection. A line whose code is blank or
    // just spaces stays on screen but is left out.
    for (const Line& l : m_lines)
        if (!l.wz_code.trimmed().isEmpty())
            out << l;
    return out;
}

// Saves under the source product. The checks run from the right to the code to the lines, and the
// lines passed on are those with a code.
bool BomEditor::ok1()
{
    if (!m_canChange)
        return false;
    if (wzdmEdit.trimmed().isEmpty()) {
        plat::messageBox(QStringLiteral("原商品代码为空，不能存盘"));
        return false;
    }
    const QList<Line> lines = linesWithCode();
    if (lines.isEmpty()) {
        plat::messageBox(QStringLiteral("没有商品，不能存盘"));
        return false;
    }
    return save(wzdmEdit, lines);
}

bool BomEditor::save(const QString& product, const QList<Line>& lines)
{
    // The source product's list is saved only as it was loaded; another
    // product's is replaced whole, as a copy does.
    const bool shownProduct = !m_shownProduct.isEmpty() && product.compare(m_shownProduct, Qt::CaseInsensitive) == 0;
    const recedit::WriteOutcome o = saveLines(m_g, product, lines, shownProduct ? &m_shown : nullptr);
    if (o == recedit::WriteOutcome::Saved)
        return true;
    // When tellChangedMeanwhile returns false, the save failure is reported here instead.
    if (!recedit::tellChangedMeanwhile(o))
        plat::messageBox(msg::saveFailed(m_g.db()));
    return false;
}

// Copies the lines on screen to the target product, replacing the list stored there. Without a
// line to copy it returns before the target code is looked at, and without a message.
bool BomEditor::ok2()
{
    if (!m_canChange)
        return false;
    const QList<Line> lines = linesWithCode();
    if (lines.isEmpty())
        return false;
    if (wzdm_newEdit.trimmed().isEmpty()) {
        plat::messageBox(QStringLiteral("新商品代码为空，不能存盘"));
        return false;
    }
    return save(wzdm_newEdit, lines);
}

void BomEditor::firstBitBtnClick()
{
    if (m_products.isEmpty()) {
        plat::messageBox(QStringLiteral("没有BOM单"));
        return;
    }
    // The index refers to the codes read by FormActivate, while the lines are loaded afresh by
    // showSource.
    m_productIndex = 0;
    showSource(m_products[m_productIndex]);
}

void BomEditor::lastBitBtnClick()
{
    if (m_products.isEmpty()) {
        plat::messageBox(QStringLiteral("没有BOM单"));
        return;
    }
    m_productIndex = int(m_products.size()) - 1;
    showSource(m_products[m_productIndex]);
}

void BomEditor::priorSpeedButtonClick()
{
    // An empty list has index -1 and so gets the same message as the first product; the other
    // three buttons say that there is no list.
    if (m_products.isEmpty() || m_productIndex <= 0) {
        plat::messageBox(QStringLiteral("这是第一张单"));
        return;
    }
    --m_productIndex;
    showSource(m_products[m_productIndex]);
}

void BomEditor::nextBitBtnClick()
{
    if (m_products.isEmpty()) {
        plat::messageBox(QStringLiteral("没有BOM单"));
        return;
    }
    // The last valid index is size - 1: with three products, index 2 stops here and index 1 moves
    // on to 2.
    if (m_productIndex >= m_products.size() - 1) {
        plat::messageBox(QStringLiteral("这是最后一张单"));
        return;
    }
    ++m_productIndex;
    showSource(m_products[m_productIndex]);
}

void BomEditor::appendBitBtnClick()
{
    // No product counts as loaded now. Left in place, the old code would make a save under it be
    // compared with a snapshot that has nothing to do with the new lines.
    m_shownProduct.clear();
    wzdmEdit.clear();
    wzmcEdit.clear();
    remarksEdit.clear();
    sourceLocked = false;
    m_lines.clear();
    m_current = -1;
}

// Deletes the stored list of the whole product, unlike deleteBitBtnClick, which takes one line off
// the screen. The lines stay on screen and can be saved again.
bool BomEditor::deleteBitBtn1Click()
{
    if (!m_canChange || m_lines.isEmpty() || wzdmEdit.isEmpty())
        return false;
    if (!msg::askDelete())
        return false;
    if (!deleteProduct(m_g, wzdmEdit)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    // Nothing of it is stored any more, as a save now expects.
    if (wzdmEdit.compare(m_shownProduct, Qt::CaseInsensitive) == 0)
        m_shown.rows.clear();
    return true;
}

bool BomEditor::beforePrint()
{
    if (linesWithCode().isEmpty()) {
        plat::messageBox(QStringLiteral("没有数据, 不能打印"));
        return false;
    }
    // What is printed is what is stored.
    if (ok1Enabled())
        return ok1();
    return true;
}

bool BomEditor::exportCsv(const QString& path)
{
    const QList<Line> lines = linesWithCode();
    if (lines.isEmpty() || path.isEmpty())
        return false;
    QList<plat::CsvRow> rows;
    // Rows follow the order on screen, and the amounts are written as they stand in the lines.
    for (const Line& l : lines)
        rows << csvRow(l);
    const plat::CsvResult r = plat::exportCsv(path, csvHeader(), rows);
    msg::tellExport(r);
    return r.done();
}

bool BomEditor::importCsv(const QString& path)
{
    if (path.isEmpty())
        return false;
    plat::CsvResult r;
    plat::CsvTable file;
    // Rows are gathered apart from m_lines, so a file that turns out unusable leaves the lines on
    // screen as they were.
    QList<Line> lines;
    if (plat::readCsv(path, csvHeader(), &file, &r, true)) {
        for (qsizetype row = 0; row < file.rows.size(); ++row) {
            const QStringList& values = file.rows[row];
            Line l;
            const std::optional<plat::CsvSkip::Reason> refused = fromCsvRow(values, &l);
            // A number out of range leaves its row out, named; a value that
            // is no number at all means a file of another layout.
            if (refused == plat::CsvSkip::OutOfRange) {
                r.skip(file.lines[row], values.value(0), *refused);
                continue;
            }
            if (refused) {
                // Unlike an out-of-range number, which costs one row, this gives up the whole
                // file, including rows already gathered.
                r.fail(plat::CsvResult::WrongFormat);
                break;
            }
            if (l.wz_code.isEmpty())
                continue;
            bool repeated = false;
            for (const Line& other : lines)
                repeated = repeated || other.wz_code.compare(l.wz_code, Qt::CaseInsensitive) == 0;
            // The first of several rows with the same component wins, ignoring case: after "A01",
            // a row "a01" is dropped, which keeps the rule that holds enforces in the editor.
            if (!repeated)
                lines << l;
        }
    }
    if (r.done()) {
        // The file's lines belong to no product until they are saved.
        m_lines = lines;
        m_current = m_lines.isEmpty() ? -1 : 0;
        // Counts the lines kept, not the rows read: of ten rows, with one lacking a code and one
        // repeated, eight are reported.
        r.rows = int(lines.size());
    }
    // Stands outside the test above, so failures and skipped rows are reported too.
    msg::tellCsv(r, QStringLiteral("数据导入完毕"));
    return r.done();
}

}  // namespace bom
