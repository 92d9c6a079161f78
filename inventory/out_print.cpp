/*
 * Describes the paper forms of the requisition and the material return as data. Two builders, a4
 * and half, make a layout from a form name and a word, and the two public functions call both of
 * them, one with 领料 and the other with 退料; a change in a builder therefore changes both bills.
 */
#include "inventory/out_print.h"

namespace out_print {

using bill_print::Column;
using bill_print::Field;
using bill_print::Layout;
using bill_print::Paper;
using bill_print::Title;

namespace {

constexpr double third = 1.0 / 3;

// The caption of the price column is the one difference between the two papers' grids; both read
// wz_price. The widths add up to 190 on either paper.
QList<Column> columns(const char* price)
{
    return {{"商品名称", "wz_name", 46},
            {"商品规格", "wz_type", 30},
            {"单位", "wz_unit", 14},
            {"数量", "wz_num", 20, Qt::AlignRight},
            {price, "wz_price", 22, Qt::AlignRight},
            {"金额", "wz_money", 26, Qt::AlignRight},
            {"备注", "remark", 32}};
}

// A layout of the kind named by its word ("领料") on the paper given.
Layout named(const QString& form, const QString& word, Paper::Size paper)
{
    Layout l;
    l.form = form;
    l.name = word + QStringLiteral("单打印");
    l.paper = {paper};
    return l;
}

// A4: the bill above the lines; the explain, the totals and the signatures
// below.
Layout a4(const QString& form, const QString& word)
{
    Layout l = named(form, word, Paper::A4);
    l.title = {Title::Company::UserUnit, word + QStringLiteral("单"), 16, 12, 10};
    // The numbers of a field are its y, its x and its width, the last two as shares of the line:
    // three fields of a third fill it.
    l.head = {7,
              {{word + QStringLiteral("单号："), "code", 0, 0, third},
               {word + QStringLiteral("仓库:"), "store", 0, third, third},
               {word + QStringLiteral("日期："), "date1", 0, 2 * third, third}}};
    l.lines = {columns("均价"), 7, 6};
    // A field without a column, such as 仓管, prints its caption alone and leaves room for a
    // signature.
    l.summary = {24,
                 {{"说明：", "explain", 1, 0, 1},
                  {"数量合计：", "all_num1", 6.5, 0, 0.5},
                  {"合计金额", "all_money1", 6.5, 0.5, 0.5},
                  {"开单人：", "input_name", 12, 0, third},
                  {word + QStringLiteral("人："), "name1", 12, third, third},
                  {"仓管：", "", 12, 2 * third, third},
                  {"", "soft_label", 18, 0, 1}}};
    // all_num1 is the sum of the lines' wz_num; half does not print it and so has no such entry.
    l.sums = {{QStringLiteral("all_num1"), QStringLiteral("wz_num")}};
    return l;
}

// 22 × 14 cm: the department, the date, the bill and its use above the
// lines on every page; the total in figures and capitals and the
// signatures below.
Layout half(const QString& form, const QString& word)
{
    Layout l = named(form, word, Paper::Bill22x14);
    l.title = {Title::Company::UnitName, word + QStringLiteral("单"), 14, 10, 9};
    l.head = {18,
              {{"部门：", "department", 0, 0, third},
               {"日期：", "date1", 0, third, third},
               {word + QStringLiteral("单号"), "code", 0, 2 * third, third},
               {word + QStringLiteral("仓库："), "store", 6, 0, third},
               {"用途：", "explain", 6, third, 2 * third}}},
    l.headOnEveryPage = true;
    l.lines = {columns("单价"), 6, 6};
    l.summary = {19,
                 {{"合计金额", "all_money1", 1, 0, third},
                  {"", "all_money2", 1, third, 2 * third},
                  {"说明：", "explain", 6.5, 0, 1},
                  {"主管：", "", 12, 0, third},
                  {"仓管员：", "", 12, third, third},
                  {"经手人：", "name1", 12, 2 * third, third}}};
    return l;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the reference may be
// kept.
const QList<Layout>& requisitionLayouts()
{
    static const QList<Layout> l = {a4(QStringLiteral("ToutprintForm"), QStringLiteral("领料")),
                                    half(QStringLiteral("Toutprint3Form"), QStringLiteral("领料"))};
    return l;
}

const QList<Layout>& returnLayouts()
{
    static const QList<Layout> l = {a4(QStringLiteral("TturnprintForm"), QStringLiteral("退料")),
                                    half(QStringLiteral("Tturnprint3Form"), QStringLiteral("退料"))};
    return l;
}

}  // namespace out_print
