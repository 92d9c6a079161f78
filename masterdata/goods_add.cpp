/*
 * Stores one new goods from a map of boxes and hands its code back through the picker. Activation
 * blanks the boxes and counts the goods; a category change then fills unit, short and code through
 * the shared categoryChanged(). A save runs the range test, the checks and the write in that
 * order, and the first obstacle ends it. The field list serves twice, for the blank values and as
 * the fields of the stored record, so a box added to it takes part in both.
 */
#include "masterdata/goods_add.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "masterdata/goods.h"
#include "masterdata/picker.h"
#include "platform/dialogs.h"


namespace goods {

using recedit::Check;
using recedit::Field;

namespace {

Field box(const char* column, const char* label, Field::Kind kind = Field::Text, const char* blank = "",
          const char* source = "", bool chinese = false)
{
    Field f;
    f.column = QString::fromUtf8(column);
    f.label = QString::fromUtf8(label);
    f.kind = kind;
    f.initial = QString::fromUtf8(blank);
    f.source = QString::fromUtf8(source);
    f.chinese = chinese;
    return f;
}

// The code test is put in front because checks() looks only for a repeated code, not for an empty
// one. The order is then code, name, category, seven number boxes and the three repeat tests; of
// the number boxes only num2 may stay blank.
const QList<Check>& quickAddChecks()
{
    static const QList<Check> list = [] {
        QList<Check> l = checks(
            {
                {QStringLiteral("ck_inprice"), QStringLiteral("请输入正确的参考进价")},
                {QStringLiteral("ck_show"), QStringLiteral("请输入正确的参考售价")},
                {QStringLiteral("alarm_point"), QStringLiteral("请输入正确的库存告警点")},
                {QStringLiteral("rate_in"), QStringLiteral("请输入正确的预定税率")},
                {QStringLiteral("rate_show"), QStringLiteral("请输入正确的预定折扣")},
                {QStringLiteral("alarm_point_hight"), QStringLiteral("请输入正确的库存上限告警点")},
                {QStringLiteral("num2"), QStringLiteral("请输入正确的单位换算"), true},
            },
            QStringLiteral("商品代码重复，请重新输入商品代码"));
        l.prepend({Check::Required, {QStringLiteral("code")}, QStringLiteral("商品代码不能为空")});
        return l;
    }();
    return list;
}

}  // namespace

const QList<Field>& quickAddFields()
{
    static const QList<Field> f = {
        box("code", "商品代码"),
        box("name", "商品名称", Field::Text, "", "", true),
        box("type", "商品类别", Field::Text, "", "wzdml.name"),
        box("short", "商品简称", Field::Text, "", "", true),
        box("shape", "商品型号"),
        box("units", "计量单位", Field::Text, "", "units.units", true),
        box("area", "商品产地", Field::Text, "", "", true),
        box("ck_inprice", "参考进价", Field::Currency, "0"),
        box("ck_show", "参考售价", Field::Currency, "0"),
        box("information", "供货信息", Field::Text, "", "", true),
        box("comment", "用户注解", Field::Text, "", "", true),
        box("alarm_point", "库存下限告警点", Field::Number, "0"),
        box("rate_show", "销售折扣", Field::Number, "100"),
        box("rate_in", "进货税率", Field::Number, "0"),
        box("txm_code", "条形码"),
        box("pz_code", "批准文号", Field::Text, "", "", true),
        box("drug", "剂型", Field::Text, "", "", true),
        box("trademark", "商标", Field::Text, "", "", true),
        box("term", "有效期"),
        box("production", "生产厂家", Field::Text, "", "", true),
        box("alarm_point_hight", "库存上限告警点", Field::Number, "10000"),
        box("units2", "计量单位2", Field::Text, "", "units.units"),
        box("num2", "单位换算", Field::Currency),
    };
    return f;
}

QuickAdd::QuickAdd(TgrobalsForm& g) : m_g(g) { editfirst(); }

void QuickAdd::editfirst()
{
    m_boxes.clear();
    for (const Field& f : quickAddFields())
        m_boxes[f.column] = f.initial;
}

void QuickAdd::FormActivate()
{
    editfirst();
    // A count that could not be read leaves the caption without a number and does not keep the
    // dialog from opening.
    const std::optional<int> n = m_g.all_num(table());
    m_allNum = QStringLiteral("产品目录总数：") + (n ? QString::number(*n) : QString());
}

void QuickAdd::wzdmlBoxChange(const QString& text)
{
    // Every goods of this dialog is new: the category always proposes its code.
    categoryChanged(m_g, text, m_boxes, true);
}

bool QuickAdd::okBitBtnClick()
{
    const QString code = box(QStringLiteral("code"));
    // A false result of numbersInRange() skips the checks. The empty self means that no stored
    // goods is exempt from the repeat tests, and the final true stops at the first message.
    if (!recedit::numbersInRange(quickAddFields(), m_boxes) || !runChecks(m_g, quickAddChecks(), m_boxes, QString(), true))
        return false;

    // The goods and its hand-back go together.
    recedit::Write w;
    w.table = table();
    w.fields = quickAddFields();
    w.boxes = m_boxes;
    QString fileError;
    // Runs as part of writeRecord(), so a hand-back that cannot be written also keeps the goods
    // from being stored. code and fileError are captured by reference and must live until that
    // call returns; a filled fileError then marks the file, not the database, as the cause.
    w.alongside = [&] { return picker::writeHandBack({code}, &fileError); };
    if (!recedit::writeRecord(m_g, w).saved()) {
        picker::clearHandBack();
        plat::messageBox(fileError.isEmpty() ? msg::saveFailed(m_g.db()) : picker::fileErrorText(fileError));
        return false;
    }
    const std::optional<int> n = m_g.all_num(table());
    m_allNum = QStringLiteral("产品目录总数：") + (n ? QString::number(*n) : QString());
    return true;
}

}  // namespace goods
