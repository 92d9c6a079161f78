/*
 * Puts together the descriptions of the six inventory bill queries: filters, list grid, line grid
 * and printed list. The work is layered: base() gives the common start, issued() and typed() build
 * on it for pairs of similar bills, and the public functions add what is left. The scrap and
 * transfer queries start from base() directly. Each call returns a fresh value and nothing is
 * shared between calls, so a later step may freely change what an earlier one set; for the same
 * reason the order of the steps matters.
 */
#include "inventory/inventory_query.h"

namespace inventory {

using bill::col;

namespace {

using bill::QueryFilter;
using Source = listing::Filter::Source;
using Match = QueryFilter::Match;
using Gate = listing::Filter::Gate;

// Reads the bytes as UTF-8 at run time, so the Chinese literals come out right only if the
// compiler stores them in UTF-8.
QString s(const char* text) { return QString::fromUtf8(text); }

// 仓库, 部门 and 经手人, each with its own check box; the handler list is of
// the department chosen.
QList<QueryFilter> storeDepartmentHandler(const char* department, const char* handler, bool typed)
{
    QueryFilter store = bill::listFilter(col("store"), s("仓库"), Source::Stores);
    QueryFilter dept = bill::listFilter(col("department"), s(department), Source::Departments);
    QueryFilter name = bill::listFilter(col("name1"), s(handler), Source::Staff);
    name.box.follows = col("department");
    name.box.gate = Gate::OwnCheckBox;
    // Goes through pointers, so it changes the three filters themselves; the returned list takes
    // its copies only afterwards.
    for (QueryFilter* f : {&store, &dept, &name})
        f->box.typed = typed;
    return {store, dept, name};
}

// The loan and stocktake queries: 仓库 with its check box, 部门 only giving
// the handler list, the handler counting whenever it holds a name, and
// 方式 choosing the sub-kind.
QList<QueryFilter> byKind(std::pair<const char*, const char*> first, std::pair<const char*, const char*> second)
{
    QueryFilter store = bill::listFilter(col("store"), s("仓库"), Source::Stores);
    // ListOnly keeps the department out of the search: a bill of another department is still found
    // if its handler matches.
    QueryFilter dept = bill::listFilter(col("department"), s("部门"), Source::Departments, Match::ListOnly);
    dept.box.gate = Gate::Always;
    QueryFilter name = bill::listFilter(col("name1"), s("经手人"), Source::Staff);
    name.box.follows = col("department");
    name.box.gate = Gate::Always;
    // In each pair the first text is the word shown and the second the type1 value searched for.
    // They differ for one loan sub-kind, shown as 归还 and searched as 借入.
    QueryFilter kind = bill::choiceFilter(col("type1"), s("方式"),
                                          {{s(first.first), s(first.second)}, {s(second.first), s(second.second)}});
    return {store, dept, name, kind};
}

// Common start of all six queries. What it sets are starting values that a caller may replace, as
// badQuery() does with linesShown.
bill::QuerySpec base(const char* form, const char* caption, const char* list, const char* lines)
{
    bill::QuerySpec q;
    q.formName = col(form);
    q.caption = s(caption);
    q.listTemplate = col(list);
    q.lineTemplate = col(lines);
    q.money = bill::ListMoney::None;
    q.nothingFound.clear();
    q.linesShown = bill::LinesShown::OnEnteringList;
    return q;
}

QList<bill::QueryColumn> storeList()
{
    return bill::queryColumns({{"日期", "date1"}, {"单号", "code"}, {"仓库", "store"}, {"部门", "department"}, {"经手人", "name1"}});
}

// The widths add up to 190 (26 + 40 + 40 + 44 + 40), as do those in chgQuery(). A further column
// has to take its width from the others if the printed list is to stay as wide as it is.
QList<bill::QueryPrintColumn> storePrint()
{
    return {{s("日期"), col("date1"), 26},
            {s("单据号"), col("code"), 40},
            {s("仓库"), col("store"), 40},
            {s("部          门"), col("department"), 44},
            {s("经手人"), col("name1"), 40}};
}

// The last two numbers are start and width as parts of the row: 0.34 + 0.33 + 0.33 = 1, so the
// three labels fill it. Only the wording of the first two changes from bill to bill.
QList<bill::PrintField> storeLabels(const char* department, const char* store)
{
    return {{s(department), col("department"), 6, 0, 0.34}, {s(store), col("store"), 6, 0.34, 0.33}, {s("经手人："), col("name1"), 6, 0.67, 0.33}};
}

// For the bills without prices: scrap, transfer and loan. The requisition, the material return and
// the stocktake take pricedLines() instead.
QStringList plainLines() { return {col("code"), col("wz_code"), col("wz_num"), col("remark")}; }
QStringList pricedLines() { return {col("code"), col("wz_code"), col("wz_num"), col("wz_price"), col("wz_money"), col("remark")}; }

// The requisition and the material return: price to 3 and money to 2
// decimals in the line view.
bill::QuerySpec issued(const char* form, const char* caption, const char* list, const char* department, const char* handler,
                       bool typed)
{
    // Both bills read their lines by the same template, out1; the template of the list is the
    // caller's.
    bill::QuerySpec q = base(form, caption, list, "out1");
    q.lineColumns = pricedLines();
    q.linePriceDecimals = 3;
    q.lineMoneyDecimals = 2;
    q.filters = storeDepartmentHandler(department, handler, typed);
    q.listGrid = storeList();
    q.lineGrid = bill::queryColumns({{"单号", "code"}, {"商品代码", "wz_code"}, {"商品名称", "wz_name"}, {"规格/型号", "wz_type"},
                                     {"计量单位", "wz_unit"}, {"数量", "wz_num"}, {"均价", "wz_price"}, {"金额", "wz_money"},
                                     {"备注", "remark"}, {"数量合计", "all_num"}});
    q.printColumns = storePrint();
    return q;
}

}  // namespace

bill::QuerySpec outQuery()
{
    // The closing true marks the three filter boxes as typed; the material return and the scrap
    // bill pass false.
    bill::QuerySpec q = issued("Tout_cxForm", "领料单据查询", "out_cx", "领料部门", "领料人", true);
    q.printName = s("领料单查询列表");
    q.printTitle = s("领料单据查询");
    q.printLabels = storeLabels("领料部门：", "领料仓库:");
    return q;
}

bill::QuerySpec turnQuery()
{
    bill::QuerySpec q = issued("Tturn_cxForm", "退料单据查询", "turn_cx", "部门", "经手人", false);
    q.printName = s("退料单查询列表");
    q.printTitle = s("退料单据查询");
    q.printLabels = storeLabels("部门：", "仓库:");
    return q;
}

bill::QuerySpec badQuery()
{
    bill::QuerySpec q = base("Tbad_cxForm", "报废单据查询", "bad_cx", "bad1");
    q.lineColumns = plainLines();
    q.filters = storeDepartmentHandler("部门", "经手人", false);
    // Replaces the setting from base(): the lines wait for a click on a bill and do not appear on
    // merely entering the list.
    q.linesShown = bill::LinesShown::OnClickOnly;
    q.listGrid = storeList();
    q.lineGrid = bill::queryColumns({{"商品代码", "wz_code"}, {"商品名称", "wz_name"}, {"规格/型号", "wz_type"}, {"计量单位", "wz_unit"},
                                     {"数量", "wz_num"}, {"备注", "remark"}, {"总数", "all_num"}, {"单号", "code"}});
    q.printName = s("报废单查询列表");
    q.printTitle = s("报废单据查询");
    q.printLabels = storeLabels("部门：", "仓库:");
    q.printColumns = storePrint();
    return q;
}

bill::QuerySpec chgQuery()
{
    bill::QuerySpec q = base("Tchg_cxForm", "转仓单据查询", "chg_cx", "chg1");
    q.lineColumns = plainLines();
    // A transfer has two warehouses and no store column to search, so the shared store filter,
    // list and labels do not fit, and this query builds its own.
    QueryFilter out = bill::listFilter(col("out_store"), s("转出仓库"), Source::Stores);
    QueryFilter in = bill::listFilter(col("in_store"), s("转入仓库"), Source::Stores);
    // The department ticks and lists the handler; the list has no department.
    QList<QueryFilter> handler = bill::departmentFilters(Match::ListOnly);
    // Relies on the department being the first filter that departmentFilters() returns. It goes
    // from the list on screen only: the labels and columns printed below still carry it.
    handler[0].listed = false;
    q.filters = QList<QueryFilter>{out, in} + handler;
    q.listGrid = bill::queryColumns(
        {{"日期", "date1"}, {"单号", "code"}, {"转入仓库", "in_store"}, {"转出仓库", "out_store"}, {"经手人", "name1"}});
    q.lineGrid = bill::queryColumns({{"商品代码", "wz_code"}, {"商品名称", "wz_name"}, {"规格/型号", "wz_type"}, {"计量单位", "wz_unit"},
                                     {"数量", "wz_num"}, {"备注", "remark"}, {"单号", "code"}});
    q.printName = s("转仓单查询列表");
    q.printTitle = s("转仓单据查询列表");
    q.printLabels = {{s("转出仓库:"), col("out_store"), 6, 0, 0.25},
                     {s("转入仓库:"), col("in_store"), 6, 0.25, 0.25},
                     {s("部门："), col("department"), 6, 0.5, 0.25},
                     {s("经手人："), col("name1"), 6, 0.75, 0.25}};
    q.printColumns = {{s("日期"), col("date1"), 26},          {s("单据号"), col("code"), 36},
                      {s("转出仓库"), col("out_store"), 32},  {s("转入仓库"), col("in_store"), 32},
                      {s("部          门"), col("department"), 32}, {s("经手人"), col("name1"), 32}};
    return q;
}

namespace {

// Shared by the loan and stocktake queries, the two with a sub-kind. Line columns, line grid and
// print titles are left to the caller, which has to set them. It has nothing to do with the bool
// of the same name above.
bill::QuerySpec typed(const char* form, const char* caption, const char* list, const char* lines,
                      std::pair<const char*, const char*> first, std::pair<const char*, const char*> second)
{
    bill::QuerySpec q = base(form, caption, list, lines);
    q.filters = byKind(first, second);
    q.listGrid = bill::queryColumns(
        {{"日期", "date1"}, {"单号", "code"}, {"仓库", "store"}, {"部门", "department"}, {"经手人", "name1"}, {"方式", "type1"}});
    // Four labels share one row: the widths 0.2 + 0.27 + 0.26 + 0.27 make 1, and each start is the
    // sum of the widths before it, as 0.47 = 0.2 + 0.27.
    q.printLabels = {{s("方式："), col("type1"), 6, 0, 0.2},
                     {s("部门："), col("department"), 6, 0.2, 0.27},
                     {s("仓库:"), col("store"), 6, 0.47, 0.26},
                     {s("经手人："), col("name1"), 6, 0.73, 0.27}};
    q.printColumns = {{s("日期"), col("date1"), 26},           {s("单据号"), col("code"), 36},
                      {s("仓库"), col("store"), 32},           {s("部          门"), col("department"), 32},
                      {s("经手人"), col("name1"), 32},         {s("方式"), col("type1"), 22}};
    return q;
}

}  // namespace

bill::QuerySpec loanQuery()
{
    // The second text of each pair has to equal the sub-kind text the loan bill uses, 借出 or 借入;
    // with another spelling the filter would match no bill.
    bill::QuerySpec q = typed("Tloan_cxForm", "借出/归还单据查询", "loan_cx", "loan1", {"借出", "借出"}, {"归还", "借入"});
    q.lineColumns = plainLines();
    q.lineGrid = bill::queryColumns({{"单号", "code"}, {"商品代码", "wz_code"}, {"商品名称", "wz_name"}, {"商品规格", "wz_type"},
                                     {"计量单位", "wz_unit"}, {"数量", "wz_num"}, {"备注", "remark"}});
    q.printName = s("借出/归还单查询列表");
    q.printTitle = s("借出/归还单据列表");
    return q;
}

bill::QuerySpec checkQuery()
{
    // Here the word shown and the value searched for are the same, and both must stay equal to the
    // stocktake's sub-kind texts.
    bill::QuerySpec q = typed("Tcheck_cxForm", "盘点单据查询", "check_cx", "check1", {"盘赢", "盘赢"}, {"盘亏", "盘亏"});
    q.lineColumns = pricedLines();
    q.lineGrid = bill::queryColumns({{"商品代码", "wz_code"}, {"商品名称", "wz_name"}, {"规格/型号", "wz_type"}, {"计量单位", "wz_unit"},
                                     {"价格", "wz_price"}, {"数量", "wz_num"}, {"金额", "wz_money"}, {"备注", "remark"},
                                     {"单号", "code"}});
    q.printName = s("盘点单据查询列表");
    q.printTitle = s("盘点单据查询列表");
    q.softLabel = true;
    return q;
}

}  // namespace inventory
