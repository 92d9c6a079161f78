/*
 * Describes four printed sheets as data. sheet() sets what they share, loanSheet() and
 * stocktakeSheet() add the head row and the line columns, and the two public functions add a
 * summary block to each sheet. Columns are named by the text keys of the header and lines, so a
 * renamed column must be changed here too.
 */
#include "inventory/typed_print.h"

namespace typed_print {

using bill_print::Field;
using bill_print::Layout;
using bill_print::Paper;
using bill_print::Title;

namespace {

// A4 portrait, the company's name before the title, the page number at the
// foot; the quantity total of the printed lines in all_num1.
Layout sheet(const char* form, const QString& name, const QString& title, double titlePoints)
{
    // Both callers pass the title as the name as well. The total all_num1 is the sum of wz_num,
    // and the summary blocks refer to it by that key.
    Layout l;
    l.form = QString::fromLatin1(form);
    l.name = name;
    l.paper = {Paper::A4};
    l.title = {Title::Company::UserUnit, title, titlePoints, 12, 8};
    l.sums = {{QStringLiteral("all_num1"), QStringLiteral("wz_num")}};
    return l;
}

Layout loanSheet(const char* form, const QString& title, const QString& number, const QString& date)
{
    Layout l = sheet(form, title, title, 12);
    // An item's last two numbers are its left edge and width as shares of the row. Here 0.36 +
    // 0.32 + 0.32 = 1, and each item starts where the one before ends, so changing a width means
    // moving the later starts.
    l.head = {7, {{number, "code", 0, 0, 0.36}, {"储存仓库:", "store", 0, 0.36, 0.32}, {date, "date1", 0, 0.68, 0.32}}};
    l.lines = {{{"商品代码", "wz_code", 30},
                {"商品名称", "wz_name", 44},
                {"商品规格", "wz_type", 36},
                {"单位", "wz_unit", 16},
                {"数量", "wz_num", 22, Qt::AlignRight},
                {"备注", "remark", 42}},
               7,
               6};
    return l;
}

Layout stocktakeSheet(const char* form, const QString& title, const QString& number)
{
    Layout l = sheet(form, title, title, 16);
    l.head = {7,
              {{number, "code", 0, 0, 0.28},
               {"盘点仓库:", "store", 0, 0.28, 0.24},
               {"盘点日期：", "date1", 0, 0.52, 0.24},
               {"打印日期：", "print_daylabel", 0, 0.76, 0.24}}};
    // No goods code here, but cost price and amount instead. The widths add up to 190, as they do
    // on the loan sheet; a column made wider needs another made narrower to keep that total.
    l.lines = {{{"商品名称", "wz_name", 40},
                {"商品规格", "wz_type", 30},
                {"单位", "wz_unit", 14},
                {"数量", "wz_num", 20, Qt::AlignRight},
                {"成本价", "wz_price", 22, Qt::AlignRight},
                {"金额", "wz_money", 26, Qt::AlignRight},
                {"备注", "remark", 38}},
               7,
               6};
    return l;
}

}  // namespace

QList<Layout> loanLayouts()
{
    Layout out = loanSheet("Tloan_outprintForm", QStringLiteral("仓库借出单"), QStringLiteral("借出单号："), QStringLiteral("借出日期："));
    // The explanation has a row of its own across the full width, at 1; the three items at 7 share
    // the next row. 仓管 names no column, so no bill value is tied to it.
    out.summary = {13,
                   {{"说明：", "explain", 1, 0, 1},
                    {"数量合计：", "all_num1", 7, 0, 0.34},
                    {"经手人：", "name1", 7, 0.34, 0.33},
                    {"仓管：", "", 7, 0.67, 0.33}}};
    Layout in = loanSheet("Tloan_inprintForm", QStringLiteral("仓库借入单"), QStringLiteral("归还单号："), QStringLiteral("归还日期："));
    in.summary = {13,
                  {{"说明：", "explain", 1, 0, 1},
                   {"数量合计：", "all_num1", 7, 0, 0.25},
                   {"开单人：", "", 7, 0.25, 0.25},
                   {"仓管：", "", 7, 0.5, 0.25},
                   {"经手人：", "name1", 7, 0.75, 0.25}}};
    return {out, in};
}

QList<Layout> stocktakeLayouts()
{
    Layout win = stocktakeSheet("Tcheck_winprintForm", QStringLiteral("盘点盘赢单"), QStringLiteral("盘赢单号："));
    win.summary = {19,
                   {{"数量合计：", "all_num1", 1, 0, 0.2},
                    {"合计金额：", "all_money1", 1, 0.2, 0.25},
                    {"开单人：", "", 1, 0.45, 0.15},
                    {"证明人：", "name1", 1, 0.6, 0.2},
                    {"仓管：", "", 1, 0.8, 0.2},
                    {"", "soft_label", 8, 0, 1}}};
    Layout loss = stocktakeSheet("Tcheck_lossprintForm", QStringLiteral("盘点盘亏单"), QStringLiteral("盘亏单号："));
    // Nearly the same items as the 盘赢 sheet, but the amount stands last, so the starts differ:
    // 0.2, 0.35, 0.55 and 0.75, the last with width 0.25 to reach 1.
    loss.summary = {19,
                    {{"数量合计：", "all_num1", 1, 0, 0.2},
                     {"开单人：", "", 1, 0.2, 0.15},
                     {"证明人：", "name1", 1, 0.35, 0.2},
                     {"仓管：", "", 1, 0.55, 0.2},
                     {"合计金额：", "all_money1", 1, 0.75, 0.25},
                     {"", "soft_label", 8, 0, 1}}};
    return {win, loss};
}

}  // namespace typed_print
