/*
 * Supplies the rules for storing, deleting and finding goods in wzdm, as functions that keep no
 * state apart from lists built once. editorConfig() hands the record editor its boxes, checks and
 * in-use tables; checks() builds the check list that other forms can pass to runChecks(). A change
 * of category goes through categoryChanged(), which looks the name up, may open the category
 * editor, and fills boxes in the caller's map. Database failures reach the caller of a lookup as a
 * false result or a failed flag, apart from a plain "not found".
 */
#include "masterdata/goods.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "core/schema.h"
#include "platform/dialogs.h"
#include "platform/forms.h"

#include <QDebug>
#include <QVariant>

namespace goods {

using recedit::Check;
using recedit::Field;

QString table() { return QStringLiteral("wzdm"); }

// ---- the editor ------------------------------------------------------------------

namespace {

void logDbError(TgrobalsForm& g) { qWarning().noquote() << "database error on wzdm:" << g.db().lastError(); }

// The defaults are positional, so a later argument needs the earlier ones spelled out: hw_code
// gets by with column and label, while units names all eight to reach source and chinese.
Field field(const char* column, const char* label, Field::Kind kind = Field::Text, const char* initial = "",
            bool keyLocked = false, const char* emptyShowsAs = "", const char* source = "", bool chinese = false)
{
    Field f;
    f.column = QString::fromUtf8(column);
    f.label = QString::fromUtf8(label);
    f.kind = kind;
    f.initial = QString::fromUtf8(initial);
    f.keyLocked = keyLocked;
    f.emptyShowsAs = QString::fromUtf8(emptyShowsAs);
    f.source = QString::fromUtf8(source);
    f.chinese = chinese;
    return f;
}

}  // namespace

QString codeRepeated() { return QStringLiteral("商品代码重复,请重新输入"); }

// initial and emptyShowsAs are separate values: alarm_point_hight starts at 10000, yet has 0 for
// an empty value. num2 starts blank and is the one number box here whose check lets a blank
// through, so those two settings belong together.
recedit::Config editorConfig()
{
    recedit::Config c;
    c.table = table();
    c.keyColumn = QStringLiteral("code");
    c.rightsKey = QStringLiteral("wzdm");
    c.countCaption = QStringLiteral("产品目录总数：");
    // Tab order of the goods editor.  The code, name, short, model
    // and barcode of a stored goods cannot be changed.
    c.fields = {
        field("code", "商品代码", Field::Text, "", true),
        field("name", "商品名称", Field::Text, "", true, "", "", true),
        field("short", "商品简称", Field::Text, "", true, "", "", true),
        field("shape", "规格/型号", Field::Text, "", true),
        field("area", "商品产地", Field::Text, "", false, "", "", true),
        field("ck_inprice", "参考进价", Field::Currency, "0"),
        field("ck_show", "参考零售价", Field::Currency, "0"),
        field("alarm_point", "库存下限告警点", Field::Number, "0", false, "0"),
        field("rate_show", "销售折扣", Field::Number, "100", false, "100"),
        field("rate_in", "进货税率", Field::Number, "0", false, "0"),
        field("information", "供货信息", Field::Text, "", false, "", "", true),
        field("comment", "用户注解", Field::Text, "", false, "", "", true),
        field("type", "商品类别", Field::Text, "", false, "", "wzdml.name"),
        field("txm_code", "条形码", Field::Text, "", true),
        field("trademark", "商标", Field::Text, "", false, "", "", true),
        field("alarm_point_hight", "库存上限告警点", Field::Number, "10000", false, "0"),
        field("rate_jg", "加工单价", Field::Number, "0", false, "0"),
        field("units", "计量单位1", Field::Text, "", false, "", "units.units", true),
        field("hw_code", "货位"),
        field("units2", "计量单位2", Field::Text, "", false, "", "units.units"),
        field("num2", "单位换算", Field::Currency, "", false, "0"),
        field("tax_rate_show", "销售税率", Field::Number, "0", false, "0"),
    };
    // All nine number and currency boxes have an entry. Their order is the order of the messages
    // and not the tab order: rate_in is tested before rate_show.
    c.checks = checks(
        {
            {QStringLiteral("ck_inprice"), QStringLiteral("请输入正确的参考进价")},
            {QStringLiteral("ck_show"), QStringLiteral("请输入正确的参考零售价")},
            {QStringLiteral("alarm_point"), QStringLiteral("请输入正确的库存告警点")},
            {QStringLiteral("rate_in"), QStringLiteral("请输入正确的预定税率")},
            {QStringLiteral("rate_show"), QStringLiteral("请输入正确的预定折扣")},
            {QStringLiteral("rate_jg"), QStringLiteral("请输入正确的加工价格")},
            {QStringLiteral("alarm_point_hight"), QStringLiteral("请输入正确的库存上限告警点")},
            {QStringLiteral("num2"), QStringLiteral("请输入正确的单位换算"), true},
            {QStringLiteral("tax_rate_show"), QStringLiteral("请输入正确的销售税率")},
        },
        codeRepeated());
    c.stopAtFirstFailure = false;  // every failed check shows its message
    c.note = QStringLiteral("注：可以用enter 键移动光标  每次修改数据时，必须存盘，* 表示该项必须填写");
    c.usedBy = usedBy();
    return c;
}

// Built on the first call and kept. A bill table added to the schema with a wz_code column joins
// the guard by itself. The name is matched in any letter case and kept in lower case, so XX_ALL
// would be listed as xx_all. The running stock holds the code in code1, which the loop does not
// look for, hence its separate entry.
QList<QPair<QString, QString>> usedBy()
{
    // Every bill line table: the stored tables (not the templates) whose
    // lines name a goods in wz_code.  The bill of materials names parts, not
    // bill lines, and stays out.
    static const QList<QPair<QString, QString>> list = [] {
        QList<QPair<QString, QString>> l;
        for (const schema::Table& t : schema::tables()) {
            if (t.isTemplate || !t.name.endsWith(QStringLiteral("_all"), Qt::CaseInsensitive))
                continue;
            if (schema::findColumn(t, QStringLiteral("wz_code")))
                l.append({t.name.toLower(), QStringLiteral("wz_code")});
        }
        l.append({QStringLiteral("kc_name_all"), QStringLiteral("code1")});
        return l;
    }();
    return list;
}

// Stops at the first table that names the code. *used is still false after a failed lookup, so a
// caller must look at the return value before it takes the goods for unused.
bool inUse(TgrobalsForm& g, const QString& code, bool* used)
{
    *used = false;
    for (const auto& [t, column] : usedBy()) {
        const Lookup l = g.seek11(t, column, code);
        if (l.failed())
            return false;
        if (l.found()) {
            *used = true;
            return true;
        }
    }
    return true;
}

QList<Check> checks(const QList<NumberBox>& numbers, const QString& codeRepeatMessage)
{
    QList<Check> list;
    list.append({Check::Required, {QStringLiteral("name")}, QStringLiteral("商品名称不能为空")});
    list.append({Check::Required, {QStringLiteral("type")}, QStringLiteral("商品类别不能为空")});
    for (const NumberBox& n : numbers) {
        if (!n.emptyAllowed) {
            list.append({Check::Number, {n.column}, n.message});
            continue;
        }
        // A plain Number check is for boxes that must be filled, so this one brings its own test:
        // an empty box and 12 pass, while abc or a number out of range fails with n.message. The
        // lambda copies the column name because it outlives the NumberBox.
        Check c{Check::Custom, {n.column}, n.message};
        c.test = [column = n.column](TgrobalsForm&, const recedit::Values& v, bool) {
            const QString text = v.value(column);
            const money::Entry e = money::entered(text);
            return e == money::Entry::Empty || e == money::Entry::Number;
        };
        list.append(c);
    }
    // The repeat tests come last, so with stopAtFirst a missing name or a bad number ends the run
    // before they are reached.
    list.append({Check::Unique, {QStringLiteral("code")}, codeRepeatMessage});
    list.append({Check::Unique, {QStringLiteral("name"), QStringLiteral("shape")}, QStringLiteral("商品名称+规格重复,请重新输入")});
    Check barcode{Check::Unique, {QStringLiteral("txm_code")}, QStringLiteral("条形码重复，请输入正确的条形码")};
    // Without this, two goods that both lack a barcode would count as a repeat.
    barcode.onlyWhenFilled = true;
    list.append(barcode);
    return list;
}

bool runChecks(TgrobalsForm& g, const QList<Check>& list, const recedit::Values& boxes, const QString& self, bool stopAtFirst,
               bool* dbFailed)
{
    return recedit::runChecks(g, table(), QStringLiteral("code"), list, boxes, self, stopAtFirst, dbFailed);
}

// ---- the category box ------------------------------------------------------------

Category category(TgrobalsForm& g, const QString& name)
{
    // An empty name returns with found and failed both false and without a query. A caller has to
    // test failed before it reads a false found as an unknown category.
    Category c;
    if (name.isEmpty())
        return c;
    const Lookup l = g.seek11(QStringLiteral("wzdml"), QStringLiteral("name"), name);
    if (l.failed()) {
        c.failed = true;
        plat::messageBox(msg::dbError());
        return c;
    }
    c.found = l.found();
    c.unit = l.text(QStringLiteral("unit"));
    c.shortName = l.text(QStringLiteral("short"));
    return c;
}

QString unknownCategoryText() { return QStringLiteral("请先在在商品类别菜单里中，该类别中输入简称"); }

void showCategoryEditor()
{
    if (!plat::forms().showModal(QStringLiteral("TwzdmlForm")))
        plat::messageBox(QStringLiteral("商品类别：此功能尚未提供"), msg::hintCaption());
}

// Only empty unit and short boxes are filled, so typed text survives: with 箱 in units and a
// category unit of 个, the box stays 箱. The code box is different: with proposeCode it is
// overwritten whenever codenext_wzdm() returns a code, and left alone when that is empty.
void categoryChanged(TgrobalsForm& g, const QString& text, recedit::Values& boxes, bool proposeCode)
{
    if (text.isEmpty())
        return;
    Category c = category(g, text);
    if (c.failed)
        return;
    if (!c.found) {
        plat::messageBox(unknownCategoryText());
        showCategoryEditor();
        // The operator may just have entered it.
        c = category(g, text);
        // Covers a failed second lookup too: category() leaves found false then and has already
        // told the operator.
        if (!c.found)
            return;
    }
    if (boxes.value(QStringLiteral("units")).isEmpty())
        boxes[QStringLiteral("units")] = c.unit;
    if (boxes.value(QStringLiteral("short")).isEmpty())
        boxes[QStringLiteral("short")] = c.shortName;
    if (proposeCode) {
        const QString code = g.codenext_wzdm(text);
        if (!code.isEmpty())
            boxes[QStringLiteral("code")] = code;
    }
}

// ---- the search --------------------------------------------------------------------

const QStringList& searchColumns()
{
    static const QStringList c = {QStringLiteral("code"),  QStringLiteral("name"),     QStringLiteral("type"),
                                  QStringLiteral("short"), QStringLiteral("shape"),    QStringLiteral("txm_code"),
                                  QStringLiteral("hw_code")};
    return c;
}

// Adds one condition and one bound pattern per search column, seven of each and in the same order.
// The text reaches the statement only as a bind. The result list is cleared first, so rows of an
// earlier search do not linger.
bool search(TgrobalsForm& g, const QString& text, QList<QSqlRecord>* rows)
{
    rows->clear();
    QStringList where;
    QVariantList binds;
    for (const QString& c : searchColumns()) {
        where << plat::containsSql(g.db().columnSql(c));
        binds << plat::containsPattern(text);
    }
    const QString sql =
        QStringLiteral("select * from %1 where %2 order by code").arg(g.db().tableSql(table()), where.join(QStringLiteral(" or ")));
    if (!g.db().select(sql, binds, rows)) {
        logDbError(g);
        return false;
    }
    return true;
}

}  // namespace goods
