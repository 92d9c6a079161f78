// The definition list of every table of the database: master data and
// settings, bill headers and lines, payments, stock, logs, and the empty
// templates that the forms copy into their working tables.
//
// Names keep the spelling the forms use; the database stores them in lower
// case and compares them without regard to case.  Columns are listed in the
// order the forms write and show them.  Widths are the characters the forms
// allow (0 where no limit is fixed); varchar columns count bytes.

#include "core/schema.h"

#include <algorithm>

namespace schema {

namespace {
namespace deflist {

using Cols = QList<Column>;

// Fills in only the name, columns and template flag. Indexes, seed rows and the isLines flag keep
// their empty or false defaults, so a caller that wants them sets them on the returned value
// before it is appended, or on the entry already in the list.
Table table(const QString& name, const Cols& columns, bool isTemplate = false)
{
    Table t;
    t.name = name;
    t.columns = columns;
    t.isTemplate = isTemplate;
    return t;
}

// A table with the columns of another one (its twin or its template).  The
// line number stays with the stored lines: working tables key their own rows.
Table copyOf(const QString& name, const Table& source, bool isTemplate)
{
    // Works on its own copy, so the source table keeps its line number column. Only the columns
    // travel: the result has no indexes, no seed rows and isLines false, because table() starts a
    // new definition. The name test is exact, which holds because lines() adds the column under
    // the same lineNumberColumn() value. For a source that is not a line table the columns pass
    // through unchanged.
    Cols columns = source.columns;
    if (source.isLines)
        columns.removeIf([](const Column& c) { return c.name == lineNumberColumn(); });
    return table(name, columns, isTemplate);
}

// The columns of a table with one column renamed (a twin on the other side).
Cols renamed(Cols columns, const QString& from, const QString& to, const QString& caption)
{
    // The list came in by value, so the caller's columns stay as they were. Position, type and
    // width of the renamed column are kept, and only its name and caption change. If no column
    // matches, the list comes back unaltered and nothing reports it.
    for (Column& c : columns) {
        if (c.name.compare(from, Qt::CaseInsensitive) == 0) {
            c.name = to;
            c.caption = caption;
        }
    }
    return columns;
}

// Derives the index name from the table and its columns, so it need not be typed by hand: table
// "empowers" with name, menu2 and empowers gives "ux_empowers_name_menu2_empowers". Lowering the
// case turns "Code1" into "code1" in the name only; the column list keeps its spelling. The same
// columns on the same table give the same name twice, so a column list must not be indexed twice
// this way.
Index unique(const QString& table, const QStringList& columns)
{
    return {QStringLiteral("ux_%1_%2").arg(table, columns.join(QLatin1Char('_'))).toLower(), columns, true};
}

// Same naming as unique() but with the prefix "ix_", so a plain and a unique index over the same
// columns would still have different names. The index speeds lookups and does not refuse repeated
// values.
Index plain(const QString& table, const QStringList& columns)
{
    return {QStringLiteral("ix_%1_%2").arg(table, columns.join(QLatin1Char('_'))).toLower(), columns, false};
}

// Columns shared by the bill headers and lines (one meaning everywhere).
Column code() { return text("code", 18, "单号"); }
// These builders are functions, so every use gets its own Column value and no table can change the
// column of another. A change to a width or caption here reaches each table that calls the
// builder, stored tables included.
Column date1() { return date("date1", "日期"); }
Column inputDate() { return date("input_date", "录入日期"); }
Column name1() { return text("name1", 0, "经手人"); }
Column inputName() { return text("input_name", 0, "录单人"); }
Column store() { return text("store", 0, "仓库"); }
Column explain() { return text("explain", 0, "说明"); }
Column department() { return text("department", 32, "部门"); }
Column type1() { return text("type1", 0, "方式"); }
// The 18 characters match the width of code in wzdm, whose value the bill lines carry here.
// Widening one without the other would let the forms accept a goods code that the other side has
// no room for.
Column wzCode() { return text("wz_code", 18, "商品代码"); }
Column wzNum() { return number("wz_num", "数量"); }
Column wzPrice() { return number("wz_price", "单价"); }
Column rate() { return number("rate", "折扣(%)"); }
// Rates are percentages, as the caption says, and not fractions. On a line with wz_money 100 and
// tax_rate 13, tax_money is 13 and all_money, the amount with tax, is 113. The three are stored
// separately, and nothing in the definition keeps them in step.
Column taxRate() { return number("tax_rate", "税率(%)"); }
Column wzMoney() { return number("wz_money", "金额"); }
Column taxMoney() { return number("tax_money", "税款"); }
Column allMoney() { return number("all_money", "小计"); }
Column remark() { return text("remark", 30, "备注"); }

// Columns of the bill editor templates, spelled as the grids address them.
Column eWzCode() { return text("Wz_code", 18, "商品代码"); }
Column eWzName() { return text("Wz_name", 16, "商品名称"); }
// The caption is a parameter because the grids do not agree on it: some show 商品规格 and others 规格/型号
// for the same column.
Column eWzType(const QString& caption) { return text("Wz_type", 18, caption); }
Column eWzUnit(int width) { return text("Wz_unit", width, "计量单位"); }
Column eWzNum() { return number("Wz_num", "数量"); }
Column eRemark() { return text("Remark", 30, "备注"); }
Column eCode(int width) { return text("Code", width, "单号"); }
Column eA2() { return varchar("a2", 8); }

// Goods columns of the report and journal templates.
Column rWzName(int width) { return text("wz_name", width, "商品名称"); }
// The width is passed in because the report templates differ: the specification takes 18
// characters in the stock and period reports and 20 in the journals. Name and unit vary in the
// same way.
Column rWzType(int width) { return text("wz_type", width, "规格/型号"); }
Column rWzUnit(int width) { return text("wz_unit", width, "计量单位"); }

// The margin columns every gross-margin result carries.
Cols marginColumns()
{
    return {number("wz_num", "数量"), number("wz_show", "销售金额"), number("wz_in", "销售成本"),
            number("margin", "毛利"), text("margin_rate", 8, "毛利率")};
}

// Builds the whole list in one pass, and the order of the statements matters. Tables that serve as
// a source for later ones (wzdm, gfdm, xfdm, name, showName, buy1All, toxf1, inFk and others) are
// kept in local variables and must be defined before their copies. The extra indexes for stock,
// margin and period reports are added by loops over the entries already in the list, so those
// loops must follow the bill tables. The order of appending is the order that tables() hands out.
QList<Table> build()
{
    QList<Table> list;

    // ---- Master data -------------------------------------------------------

    const Table wzdm = table("wzdm", {
        text("code", 18, "商品代码"),
        text("name", 0, "商品名称"),
        text("type", 0, "商品类别"),
        text("short", 0, "商品简称"),
        text("shape", 0, "商品规格"),
        text("units", 0, "计量单位"),
        text("area", 0, "商品产地"),
        number("ck_inprice", "参考进价"),
        number("jj_inprice", "进货均价"),
        number("ck_show", "参考售价"),
        number("jj_show", "销售均价"),
        number("rate_show", "销售折扣"),
        number("rate_in", "进货税率"),
        number("store_up", "库存上限"),
        number("store_down", "库存下限"),
        number("alarm_point", "库存下限告警点"),
        number("store_num", "库存数量"),
        text("information", 0, "供货信息"),
        text("comment", 0, "用户注解"),
        text("txm_code", 0, "条形码"),
        text("pz_code", 0, "批准文号"),
        text("trademark", 0, "商标"),
        text("drug", 0, "剂型"),
        text("term", 0, "有效期"),
        text("production", 0, "生产厂家"),
        number("alarm_point_hight", "库存上限告警点"),
        varchar("produce_ph", 16, "生产批号"),
        number("rate_jg", "加工价格"),
        number("pf_show", "批发价"),
        varchar("hw_code", 12, "货位"),
        varchar("units2", 12, "计量单位2"),
        number("num2", "单位换算"),
        number("tax_rate_show", "销售税率"),
    });
    // Appending copies the definition, so the indexes below have to be put on list.last(): wzdm
    // itself is const and stays without them. It is kept for its columns, which wzdmtemp takes
    // over near the end.
    list << wzdm;
    // Goods and partners are looked up by code from every bill line and header.
    list.last().indexes << plain("wzdm", {"code"});
    // The till looks goods up by barcode and customers by member card.
    list.last().indexes << plain("wzdm", {"txm_code"});

    list << table("wzdml", {
        text("code", 18, "代码"),
        text("name", 26, "名称"),
        text("short", 12, "简称"),
        text("unit", 10, "计量单位"),
        text("remark", 40, "备注"),
    });

    const Table gfdm = table("gfdm", {
        text("code", 0, "供应商代码"),
        text("unitname", 0, "供应商名称"),
        text("short", 0, "简称"),
        text("name", 0, "联系人"),
        text("tel", 0, "电话"),
        text("mobil", 0, "移动电话"),
        text("fax", 0, "传真"),
        text("email", 0, "电子邮箱"),
        text("unitnet", 0, "单位网址"),
        text("post", 0, "邮编"),
        text("bankname", 0, "开户银行"),
        text("bankcode", 0, "银行账号"),
        text("taxcode", 0, "纳税号"),
        text("remark", 0, "备注"),
        text("qq", 0, "qq号"),
        text("address", 0, "地址"),
        text("region", 0, "所属地区"),
        text("hc_tel", 0, "货场电话"),
        text("hc_address", 0, "货场地址"),
        text("hc_unitname", 0),
        varchar("bankname2", 30, "开户银行2"),
        varchar("bankcode2", 20, "银行账号2"),
    });
    list << gfdm;
    // A plain index, so the database itself accepts two suppliers with the same code; the
    // definition does not make the code a key.
    list.last().indexes << plain("gfdm", {"code"});

    const Table xfdm = table("xfdm", {
        text("code", 0, "客户代码"),
        text("unitname", 0, "客户名称"),
        text("short", 0, "简称"),
        text("name", 0, "联系人"),
        text("tel", 0, "电话"),
        text("mobil", 0, "移动电话"),
        text("fax", 0, "传真"),
        text("email", 0, "电子邮箱"),
        text("unitnet", 0, "单位网址"),
        text("post", 0, "邮编"),
        text("bankname", 0, "开户银行"),
        text("bankcode", 0, "银行账号"),
        text("taxcode", 0, "纳税号"),
        text("remark", 0, "备注"),
        text("qq", 0, "qq号"),
        text("address", 0, "地址"),
        text("region", 0, "所属地区"),
        text("card", 0, "会员卡号"),
        text("card_rate", 0, "会员折扣"),
        varchar("bankname2", 30, "开户银行2"),
        varchar("bankcode2", 20, "银行账号2"),
        text("hc_tel", 0, "货场电话"),
        text("hc_address", 0, "货场地址"),
    });
    list << xfdm;
    // The card index serves the lookup by member card. It has to be a plain one, since customers
    // without a card may all hold the same empty text, which a unique index would refuse from the
    // second such customer on.
    list.last().indexes << plain("xfdm", {"code"}) << plain("xfdm", {"card"});

    // This local variable is a Table called name. Some loops further down bind a string to the
    // same identifier and hide it for their own length; nametemp near the end is copied from this
    // table again.
    const Table name = table("name", {
        text("name", 0, "姓名"),
        text("code", 0, "工号"),
        text("sex", 0, "性别"),
        text("department", 32, "部门"),
        text("duty", 0, "职务"),
        text("post", 0, "岗位"),
        text("exprience", 0, "学历"),
        text("special", 0, "专业"),
        text("tel", 0, "电话"),
        text("mobil", 0, "移动电话"),
        text("native", 0, "籍贯"),
        text("email", 0, "电子邮件"),
        text("call", 0, "职称"),
        text("idcard", 0, "身份证"),
        text("address", 0, "住址"),
        text("workdate", 0, "入职时间"),
        text("secu", 0),
        text("remark", 0, "备注"),
        text("empowers", 0),
        blob("photo"),
    });
    list << name;

    list << table("department", {
        text("department", 32, "部门"),
        text("short", 20, "简称"),
    });

    list << table("ck", {
        text("storename", 0, "仓库名"),
        text("storeplace", 0, "位置"),
    });

    list << table("units", {text("units", 0, "计量单位")});
    list << table("color", {varchar("color", 12, "色号")});
    list << table("region", {text("region", 0, "地区")});

    // The mixed case is only the spelling of the forms. The columns are stored in lower case, so
    // Sfk_name becomes sfk_name, and a second column that differs from it only in case would
    // collide.
    list << table("sfk", {
        text("Sfk_name", 0, "名称"),
        text("Bank_name", 0, "资金方式"),
        text("Bank_code", 0, "资金账号"),
        text("Beizhu", 0, "备注"),
    });

    list << table("rmb", {
        text("name1", 0, "币种"),
        number("Rate1", "汇率"),
        text("sign", 0, "货币符号"),
        text("yes1", 0, "是否默认货币"),
    });

    {
        // The lists that no form edits are seeded; the option-list grid
        // keeps the others.  One value per row, NULL in the other lists.
        Table base = table("base", {
            text("sex", 0, "性别"),
            text("experience", 0, "学历"),
            text("dutycall", 0, "职称"),
            text("area", 0, "区域"),
            text("Fk_type", 0, "付款类型"),
            text("sk_type", 0, "收款类型"),
            text("Fp_type", 0, "发票类型"),
            varchar("jh_status", 12, "订单状况"),
            varchar("gzjj_type", 10),
        });
        // Names four of the nine columns. The values of each seed row are matched to this list by
        // position: 0 is sex, 1 Fk_type, 2 sk_type and 3 jh_status. Reordering it means changing
        // the numbers passed to row() below as well.
        base.seedColumns = QStringList{"sex", "Fk_type", "sk_type", "jh_status"};
        // Makes a row of four NULLs and puts the value in one of them: row(2, "应收款") gives NULL,
        // NULL, "应收款", NULL. The number of entries must equal the number of seed columns, and the
        // index must stay within 0 to 3, because r[column] does not extend the list.
        const auto row = [](int column, const QString& value) {
            QVariantList r{QVariant(), QVariant(), QVariant(), QVariant()};
            r[column] = value;
            return r;
        };
        // One row is added for each value, so the four loops leave 2 + 3 + 3 + 3 = 11 rows. The
        // literals are plain char pointers and are decoded as UTF-8, which requires this source to
        // stay in that encoding.
        for (const char* v : {"男", "女"})
            base.seedRows << row(0, QString::fromUtf8(v));
        for (const char* v : {"应付款", "预付款", "其它付款"})
            base.seedRows << row(1, QString::fromUtf8(v));
        for (const char* v : {"应收款", "预收款", "其它收款"})
            base.seedRows << row(2, QString::fromUtf8(v));
        // jh_status counts bytes, not characters. Each value here has three characters, which take
        // 9 bytes in UTF-8 and fit the 12 of the column; a status of five characters would need
        // 15.
        for (const char* v : {"未完成", "已发货", "已完成"})
            base.seedRows << row(3, QString::fromUtf8(v));
        // The list takes a copy, so all seed rows must be in place before this line. Rows added to
        // base afterwards would not reach the list.
        list << base;
    }

    list << table("base1", {
        varchar("color1", 16, "颜色"),
        text("Composition", 16, "成分"),
        text("Organisation", 16, "组织"),
        text("Proportion", 16, "配比"),
        text("zxmt", 0, "装卸码头"),
        text("fh_address", 0, "发货地点"),
    });

    list << table("mycompany", {
        text("unitname", 0, "公司名称"),
        text("tel", 0, "电话"),
        text("fax", 0, "传真"),
        text("address", 0, "地址"),
        text("email", 0, "电子邮箱"),
        text("unitnet", 0, "单位网址"),
        text("bankname", 0, "开户银行1"),
        text("bankcode", 0, "银行账号1"),
        varchar("bankname2", 30, "开户银行2"),
        varchar("bankcode2", 20, "银行账号2"),
        text("taxcode", 0, "纳税号"),
        text("post", 0, "邮编"),
    });

    list << table("bom", {
        text("code", 18),
        text("wz_code", 18, "部件代码"),
        text("wz_name", 16, "部件名称"),
        text("wz_type", 18, "规格/型号"),
        text("wz_unit", 10, "单位"),
        number("wz_num", "数量"),
        number("in_price", "参考进价"),
        number("in_money", "进货金额"),
        number("show_price", "参考售价"),
        number("show_money", "售价金额"),
        text("remark", 40, "备注"),
    });

    // ---- Settings and rights -----------------------------------------------

    // Exactly one row, inserted by the login on an empty table.
    list << table("userunit", {
        text("userunit", 40),
        text("code", 16),
        text("username", 10),
        text("ime", 30),
        text("gfdm", 16),
        text("xfdm", 16),
        text("superuser", 12),
        text("secu", 0),
    });

    {
        // Rights are keyed by the person's name together with menu2 and empowers. One person can
        // hold many rows as long as one of the last two differs, while granting the same right
        // twice is refused. The staff number and menu1 are not part of the key, so two people with
        // the same name share one set of rights as far as the index is concerned.
        Table empowers = table("empowers", {
            text("code", 0, "工号"),
            text("name", 0, "姓名"),
            text("menu1", 0),
            text("menu2", 0),
            text("empowers", 0, "权限"),
        });
        empowers.indexes << unique("empowers", {"name", "menu2", "empowers"});
        list << empowers;
    }

    list << table("empowers_temp", {
        text("code", 8, "工号"),
        text("name", 8, "姓名"),
        text("empowers", 10, "权限"),
    }, true);

    list << table("function_limited", {
        varchar("function1", 18),
        varchar("yes1", 2),
    });

    {
        // The table has one column, so each of the 18 seed rows is a list with a single value.
        // Seed rows are written only when the table is made: a bill kind added here appears in new
        // databases, but an existing one has to receive it in another way.
        Table kinds = table("function_name", {text("function_name", 0)});
        kinds.seedColumns = QStringList{"function_name"};
        for (const char* v : {"进仓单", "报废单", "转仓单", "进仓退货退款单", "领料单", "退料单",
                              "借出/归还单", "销售单", "销售退货退款单", "仓库盘点单", "进仓付款单",
                              "销售收款单", "现款销售单", "前台零售单", "进货订单", "销售订单",
                              "其它收入单", "其它支出单"})
            kinds.seedRows << QVariantList{QString::fromUtf8(v)};
        list << kinds;
    }

    // ---- Bill headers and lines --------------------------------------------

    // Header: unique bill number, looked up by date.  Lines: by bill and goods.
    const auto header = [](const QString& n, const Cols& columns) {
        // The column list must contain code and date1, since both indexes name them. For "in_name"
        // they become ux_in_name_code, which makes the database refuse a second bill with the same
        // number, and ix_in_name_date1, which is plain because many bills share a day.
        Table t = table(n, columns);
        t.indexes << unique(n, {"code"}) << plain(n, {"date1"});
        return t;
    };
    // Lines end with their line number, which keeps the entry order.
    const auto lines = [](const QString& n, Cols columns) {
        // Takes the columns by value so that the line number can be added at the end without
        // touching a list shared between tables. The column is a double, which holds whole line
        // numbers exactly. Both indexes are plain, as a bill has many lines and goods recur. The
        // index on wz_code alone is searched for further down by its exact column list and
        // replaced in show_all and toxf_all; changing it here would make that search find nothing.
        columns << number(lineNumberColumn(), "行号");
        Table t = table(n, columns);
        t.isLines = true;
        t.indexes << plain(n, {"code"}) << plain(n, {"wz_code"});
        return t;
    };

    list << header("in_name", {
        code(), date1(), inputDate(), name1(), inputName(), store(), text("gfdm", 0), explain(),
        department(), varchar("buy1_code", 18), allMoney(),
    });
    list << lines("in_all", {
        code(), date1(), wzCode(), wzNum(), wzPrice(), taxRate(), remark(), store(), wzMoney(),
        taxMoney(), allMoney(), varchar("buy1_code", 18), rate(), varchar("type1", 12, "方式"),
    });

    // An order has no warehouse, neither in its header nor in its lines, unlike the receipt in
    // in_name and in_all. It moves no stock, so buy1_all is also absent from the stock indexes
    // below.
    list << header("buy1_name", {
        code(), date1(), inputDate(), name1(), inputName(), text("gfdm", 0), explain(), department(),
        allMoney(), date("jh_date", "交货日期"), text("status", 0, "订单状况"),
    });
    // Kept in a variable because buy1_alltemp takes its columns at the end of the list. The
    // variable already contains the line number that lines() added, and copyOf() takes it out
    // again there.
    const Table buy1All = lines("buy1_all", {
        code(), date1(), wzCode(), wzNum(), wzPrice(), taxRate(), remark(), wzMoney(), taxMoney(),
        allMoney(),
    });
    list << buy1All;

    list << header("togf_name", {
        code(), date1(), inputDate(), name1(), inputName(), store(), text("gfdm", 0), explain(),
        department(), allMoney(), varchar("in_code", 18),
    });
    list << lines("togf_all", {
        code(), date1(), wzCode(), wzNum(), wzPrice(), taxRate(), remark(), store(), wzMoney(), rate(),
        allMoney(),
    });

    // Sales bill, cash sale and retail counter (type1), then the weight
    // bill's own columns.
    const Table showName = header("show_name", {
        code(), date1(), inputDate(), name1(), inputName(), store(), text("xfdm", 0), explain(),
        department(),
        text("sfk", 0, "收款方式"),
        text("check_code", 0, "支票号"),
        text("sk_name", 0, "收款人"),
        wzMoney(),
        type1(),
        varchar("sk_department", 12, "收款部门"),
        varchar("fpdm", 12, "发票代码"),
        varchar("fphm", 12, "发票号码"),
        varchar("reshow_code", 18, "订单号码"),
        text("table1", 0, "收款台编号"),
        text("sk_lx", 0, "收款类型"),
        text("sk_source", 0, "收款来源"),
        allMoney(),
        text("bj_code", 0, "报检单号"),
        date("bg_date", "报港日期"),
        text("cc_code", 0, "车(船)号"),
        text("fh_name", 0, "复核员"),
        text("zxmt", 0, "装卸码头"),
        number("qt_money", "其它用款"),
        text("sfk_type", 0, "收款方式"),
        text("fh_address", 0, "发货地点"),
        number("qt_add_money", "其它加价"),
    });
    // The definition is kept for show_ls_name, which uses the same columns. Note that sfk and
    // sfk_type both carry the caption 收款方式, so a grid or CSV header cannot tell them apart; the
    // column name has to.
    list << showName;
    // Discount and tax are both kept per line, next to the amounts, so one bill can mix them.
    // type1 is repeated here from the header, which lets the stock sums separate the kinds of sale
    // from the lines alone, without joining the bill.
    list << lines("show_all", {
        code(), date1(), wzCode(), wzNum(), wzPrice(), rate(), remark(), store(), wzMoney(),
        varchar("type1", 12, "方式"), taxRate(), taxMoney(), allMoney(), varchar("buy1_code", 20),
        number("jz_num", "净重"), number("kz_num", "扣杂"),
    });

    list << header("reshow_name", {
        code(), date1(), inputDate(), name1(), inputName(), text("xfdm", 0), explain(), department(),
        wzMoney(), date("jh_date", "交货日期"), text("status", 0, "订单状况"),
    });
    // The lines of the sales order keep both the discount and the tax columns, but no store. Like
    // buy1All, the variable lives on as the source of a copy, reshow_alltemp.
    const Table reshowAll = lines("reshow_all", {
        code(), date1(), wzCode(), wzNum(), wzPrice(), rate(), remark(), wzMoney(), taxRate(),
        taxMoney(), allMoney(),
    });
    list << reshowAll;

    list << header("toxf_name", {
        code(), date1(), inputDate(), name1(), inputName(), store(), text("xfdm", 0), explain(),
        department(), allMoney(), varchar("show_code", 18),
    });
    // A returned line keeps the tax rate of the line it was sold on: its
    // amount before tax, the tax, and the credit with tax.
    list << lines("toxf_all", {
        code(), date1(), wzCode(), wzNum(), wzPrice(), rate(), remark(), store(), wzMoney(), allMoney(),
        taxRate(), taxMoney(),
    });

    // Shared by the headers of out, turn and bad bills, so a column added here appears in all
    // three. The line list that follows is shared by out and turn only; the bad lines are written
    // out separately, without price and amount.
    const Cols issueHeader{code(), date1(), inputDate(), name1(), inputName(), store(), explain(), department()};
    const Cols issueLines{code(), date1(), wzCode(), wzNum(), remark(), store(), wzPrice(), wzMoney()};
    list << header("out_name", issueHeader);
    list << lines("out_all", issueLines);
    list << header("turn_name", issueHeader);
    list << lines("turn_all", issueLines);

    // A transfer has two warehouses in place of the single store column. The indexes and reports
    // that deal with store therefore need a form of their own for this bill kind.
    list << header("chg_name", {
        code(), date1(), inputDate(), name1(), inputName(),
        text("in_store", 0, "转入仓库"), text("out_store", 0, "转出仓库"),
        explain(), department(), number("jg_money"), varchar("jd_status", 12),
    });
    // Both warehouses are repeated on each line, so a single line can be counted twice by the
    // stock sums: once as incoming under in_store and once as outgoing under out_store.
    list << lines("chg_all", {
        code(), date1(), wzCode(), wzNum(), remark(),
        text("in_store", 0, "转入仓库"), text("out_store", 0, "转出仓库"),
    });

    list << header("bad_name", issueHeader);
    list << lines("bad_all", {code(), date1(), wzCode(), wzNum(), remark(), store()});

    // The issue header with type1 added. Loans and stock checks need it because one bill kind
    // covers both directions: the stock report has separate columns for lent and returned goods,
    // and for surplus and shortage. The lines carry type1 too.
    const Cols typedHeader{code(), date1(), inputDate(), name1(), inputName(), store(), explain(), type1(),
                           department()};
    list << header("loan_name", typedHeader);
    list << lines("loan_all", {code(), date1(), wzCode(), wzNum(), remark(), type1(), store()});

    list << header("check_name", typedHeader);
    list << lines("check_all", {
        code(), date1(), wzCode(), wzPrice(), wzNum(), wzMoney(), remark(), type1(), store(),
    });

    // The stock sums group every stock-moving line table by warehouse and
    // goods (and sub-kind), the stock value its stock-in lines by goods:
    // indexes holding those columns serve them without reading whole rows.
    const QStringList byStore = {QStringLiteral("store"), QStringLiteral("wz_code"), QStringLiteral("wz_num")};
    // type1 comes before wz_num so that the entries of one warehouse and goods are already ordered
    // by sub-kind. The quantity is last in both lists because it is only read and summed, never
    // searched for.
    const QStringList bySubKind = {QStringLiteral("store"), QStringLiteral("wz_code"), QStringLiteral("type1"), QStringLiteral("wz_num")};
    // There are eleven entries for ten tables, since chg_all appears twice, with in_store leading
    // for goods coming in and with out_store leading for goods going out. Order tables do not
    // appear, having no store column.
    const QList<std::pair<QString, QStringList>> stockIndexes = {
        {QStringLiteral("in_all"), byStore},
        {QStringLiteral("loan_all"), bySubKind},
        {QStringLiteral("turn_all"), byStore},
        {QStringLiteral("chg_all"), {QStringLiteral("in_store"), QStringLiteral("wz_code"), QStringLiteral("wz_num")}},
        {QStringLiteral("toxf_all"), byStore},
        {QStringLiteral("check_all"), bySubKind},
        {QStringLiteral("show_all"), bySubKind},
        {QStringLiteral("out_all"), byStore},
        {QStringLiteral("togf_all"), byStore},
        {QStringLiteral("bad_all"), byStore},
        {QStringLiteral("chg_all"), {QStringLiteral("out_store"), QStringLiteral("wz_code"), QStringLiteral("wz_num")}},
    };
    // Each entry is matched against the whole list by exact, case-sensitive name, so a misspelt
    // table name would add no index and give no error. The none_of test skips a column list that
    // is already indexed; adding it again would produce the same index name a second time. The two
    // chg_all entries differ in their first column, so both are added.
    for (const auto& [name, columns] : stockIndexes)
        for (Table& t : list)
            if (t.name == name && std::none_of(t.indexes.cbegin(), t.indexes.cend(),
                                               [&](const Index& i) { return i.columns == columns; }))
                t.indexes << plain(t.name, columns);
    // The goods code leads because the value is summed per goods; price, quantity and amount
    // follow only so that they can be read from the index itself. It is added beside the plain
    // index on wz_code, not in its place.
    for (Table& t : list)
        if (t.name == QStringLiteral("in_all"))
            t.indexes << plain(t.name, {QStringLiteral("wz_code"), QStringLiteral("wz_price"), QStringLiteral("wz_num"),
                                        QStringLiteral("all_money")});
    // The gross margin per goods sums the sales and return lines of a wide
    // range in goods order, each line's bill looked up: the goods' index
    // holding the bill, date, quantity and money serves it without reading
    // whole rows or sorting a million lines (and still finds a goods' lines).
    for (Table& t : list)
        if (t.name == QStringLiteral("show_all") || t.name == QStringLiteral("toxf_all"))
            for (Index& i : t.indexes)
                if (i.columns == QStringList{QStringLiteral("wz_code")})
                    i = plain(t.name, {QStringLiteral("wz_code"), QStringLiteral("code"), QStringLiteral("date1"), QStringLiteral("wz_num"),
                                       QStringLiteral("wz_money")});
    // The period statistics read the lines of a day, month or year by their
    // date: an index holding date, warehouse, goods, quantity and the money
    // counted serves them without reading whole rows.
    const QList<std::pair<QString, QString>> periodIndexes = {
        {QStringLiteral("in_all"), QStringLiteral("all_money")},
        {QStringLiteral("out_all"), QStringLiteral("wz_money")},
        {QStringLiteral("show_all"), QStringLiteral("wz_money")},
        {QStringLiteral("toxf_all"), QStringLiteral("wz_money")},
    };
    // The date leads because these queries select a range of days first. The amount at the end
    // differs: all_money, with tax, for in_all and wz_money for the other three. For show_all the
    // result is named ix_show_all_date1_store_wz_code_wz_num_wz_money. Each amount column has to
    // exist in its table, as the index names it directly.
    for (const auto& [name, money] : periodIndexes)
        for (Table& t : list)
            if (t.name == name)
                t.indexes << plain(t.name, {QStringLiteral("date1"), QStringLiteral("store"), QStringLiteral("wz_code"),
                                            QStringLiteral("wz_num"), money});
    // The payables and receivables read a party's bills and returns by its code.
    for (const auto& [name, party] : QList<std::pair<QString, QString>>{{QStringLiteral("in_name"), QStringLiteral("gfdm")},
                                                                       {QStringLiteral("togf_name"), QStringLiteral("gfdm")},
                                                                       {QStringLiteral("show_name"), QStringLiteral("xfdm")},
                                                                       {QStringLiteral("toxf_name"), QStringLiteral("xfdm")}})
        for (Table& t : list)
            if (t.name == name)
                t.indexes << plain(t.name, {party});

    // ---- Payments, receipts, other income and expenses ---------------------

    Table inFk = table("in_fk", {
        text("code", 18, "付款单号"),
        date("fk_date", "付款日期"),
        number("all_money", "总金额"),
        number("fk_money", "付款金额"),
        text("fk_lx", 0, "付款类型"),
        text("fk_source", 0, "付款来源"),
        text("fk_check", 0, "支票号"),
        text("remark", 30, "备注"),
        text("in_code", 18, "进仓单号"),
        text("name1", 0, "经手人"),
        text("input_name", 0, "录单人"),
        text("fk_type", 0, "付款方式"),
        date("in_date", "进仓日期"),
        date("input_date", "录入日期"),
        text("department", 32, "部门"),
        text("gfdm", 0),
    });
    // The payment number has only a plain index, unlike a bill number. Each row points to one
    // receipt through in_code, so a payment that settles three receipts can stand as three rows
    // with the same code. The other indexes find payments by receipt, by supplier and by date.
    inFk.indexes << plain("in_fk", {"code"}) << plain("in_fk", {"in_code"}) << plain("in_fk", {"gfdm"}) << plain("in_fk", {"fk_date"});
    list << inFk;

    // Mirrors in_fk column for column: the same 16 in the same order and with the same widths,
    // with sk_ for fk_, the sale for the receipt and xfdm for gfdm. Keep the two in step when one
    // of them changes.
    Table showSk = table("show_sk", {
        text("code", 18, "收款单号"),
        date("sk_date", "收款日期"),
        number("all_money", "总金额"),
        number("sk_money", "收款金额"),
        text("sk_lx", 0, "收款类型"),
        text("sk_source", 0, "收款来源"),
        text("sk_check", 0, "支票号"),
        text("remark", 30, "备注"),
        text("show_code", 18, "销售单号"),
        text("name1", 0, "经手人"),
        text("input_name", 0, "录单人"),
        text("sk_type", 0, "收款方式"),
        date("show_date", "销售日期"),
        date("input_date", "录入日期"),
        text("department", 32, "部门"),
        text("xfdm", 0),
    });
    showSk.indexes << plain("show_sk", {"code"}) << plain("show_sk", {"show_code"}) << plain("show_sk", {"xfdm"})
                   << plain("show_sk", {"sk_date"});
    list << showSk;

    {
        // Builds both tables, which differ only in the amount column passed in. header() cannot be
        // used for them: the number is called Code1 here, and header() would index a column named
        // code. The unique index refuses a second entry with the same number in the same table,
        // while income and expenses may use the same number, being separate tables.
        const auto entries = [](const QString& n, const Column& amount) {
            Table t = table(n, {
                date("date1", "日期"),
                text("department", 16, "部门"),
                text("brief", 30, "摘要"),
                text("Code1", 18, "单号"),
                amount,
                text("name1", 10, "经手人"),
                text("Remarks", 40, "备注"),
            });
            t.indexes << unique(n, {"Code1"});
            return t;
        };
        list << entries("zj2_in_all", number("in_money", "金额"));
        list << entries("zj2_out_all", number("out_money", "支出金额"));
    }

    // Kept in a variable because show_tk near the end has the same layout.
    const Table inTk = table("in_tk", {text("code", 18)});
    list << inTk;

    // ---- Running stock and the delete log ----------------------------------

    {
        Table stock = table("kc_name_all", {
            text("code1", 18, "商品代码"),
            text("wz_name", 16, "商品名称"),
            text("wz_type", 18, "规格/型号"),
            text("wz_unit", 8, "计量单位"),
            number("num", "数量"),
            text("store", 10, "仓库"),
        });
        // Allows one row per goods and warehouse. Goods held in two warehouses have two rows, and
        // a second row for the same pair is refused, so a stock movement has to change the
        // existing row and insert only when there is none.
        stock.indexes << unique("kc_name_all", {"code1", "store"});
        list << stock;
    }

    // Opening quantities; while it holds rows the stock reports compute nothing.
    list << table("kc_lastnum", {
        text("code1", 18, "商品代码"),
        text("store", 10, "仓库"),
        number("num", "数量"),
    });

    // The date type holds a whole day only, so the time of the deletion has a text column of its
    // own. The bill is recorded by kind and number as plain text, with no index and no link to the
    // bill, so the entry stands after the bill itself has gone.
    list << table("delete_mx", {
        date("date1", "日期"),
        text("time1", 10, "时间"),
        text("function1", 20, "单据名称"),
        text("code1", 20, "单据号"),
        text("remarks", 40, "删除原因"),
        text("name1", 8, "操作人"),
    });

    // ---- Bill editor templates ---------------------------------------------

    list << table("IN1", {
        eWzCode(), eWzName(), eWzType("商品规格"), eWzUnit(10),
        varchar("hw_code", 10, "货位"),
        eWzNum(),
        number("Wz_price", "价格"),
        number("wz_money", "金额"),
        number("Tax_rate", "税率"),
        number("tax_money", "税款"),
        number("all_money", "小计"),
        eRemark(), eCode(18), eA2(),
        number("rate"),
        number("jg_rate"),
        number("jg_money"),
        varchar("store", 20),
        varchar("n_code", 3),
    }, true);

    // The leading columns of IN1 without the storage location. It ends at a2, so the additional
    // columns of the receipt form, such as store and jg_money, do not exist on the order form.
    list << table("buy1", {
        eWzCode(), eWzName(), eWzType("商品规格"), eWzUnit(10), eWzNum(),
        number("Wz_price", "价格"),
        number("wz_money", "金额"),
        number("Tax_rate", "税率"),
        number("tax_money", "税款"),
        number("all_money", "小计"),
        eRemark(), eCode(18), eA2(),
    }, true);

    // The price stands before the quantity here, and the tax rate before the amount, the reverse
    // of IN1. Code that addresses the grid by column position cannot be shared between the two;
    // column names can.
    list << table("TOGF1", {
        eWzCode(), eWzName(), eWzType("规格/型号"), eWzUnit(8),
        number("Wz_price", "价格"),
        eWzNum(),
        number("Tax_rate", "税率"),
        number("wz_money", "金额"),
        eRemark(), eCode(18), eA2(),
        number("rate"),
    }, true);

    // The first 16 columns, up to a2, are also the order form's template, cut off by position
    // further down. New columns for the sales form alone therefore belong after a2; one inserted
    // earlier would appear on the order form and push a2 out of it.
    const Cols show1{
        eWzCode(), eWzName(), eWzType("规格/型号"), eWzUnit(8), eWzNum(),
        number("Wz_price", "价格"),
        number("Rate", "折扣(%)"),
        number("wz_money", "金额"),
        number("tax_rate", "税率(%)"),
        number("tax_money", "税款"),
        number("all_money", "小计"),
        eRemark(),
        text("Serial", 4, "条形码"),
        text("Wzdml", 12, "商品类别"),
        eCode(18), eA2(),
        varchar("n_code", 4),
        varchar("txm_code", 16),
        number("jz_num", "净重"),
        number("kz_num", "扣杂"),
        number("jg_rate"),
        number("jg_money"),
    };
    list << table("SHOW1", show1, true);

    // The sales return form also keeps each line's storage location.
    const Table toxf1 = table("TOXF1", {
        eWzCode(), eWzName(), eWzType("规格/型号"), eWzUnit(8),
        number("Wz_price", "价格"),
        eWzNum(),
        number("Rate", "折扣(%)"),
        number("wz_money", "金额"),
        eRemark(), eCode(18), eA2(),
        varchar("hw_code", 10, "货位"),
        number("tax_rate", "税率(%)"),
        number("tax_money", "税款"),
        number("all_money", "小计"),
    }, true);
    // Kept in a variable as the source of toxf_temp. That copy follows the form's columns, not
    // those of the stored toxf_all.
    list << toxf1;

    // Takes columns 0 to 15 of show1, from Wz_code to a2. The last six (n_code, txm_code, jz_num,
    // kz_num, jg_rate and jg_money) are left out. The count is fixed, so it must be adjusted
    // whenever a column is added to or removed from the first part of show1.
    list << table("reshow1", show1.mid(0, 16), true);

    list << table("BAD1", {
        eWzCode(), eWzName(), eWzType("规格/型号"), eWzUnit(8), eWzNum(), eRemark(),
        number("All_num", "总数"),
        varchar("Code", 18, "单号"),
        eA2(),
    }, true);

    // The template has no warehouse columns, while chg_all keeps in_store and out_store on each
    // line. Those two values cannot come from the grid rows and have to be supplied separately
    // when the lines are stored.
    list << table("CHG1", {
        eWzCode(), eWzName(), eWzType("规格/型号"), eWzUnit(8), eWzNum(), eRemark(), eCode(18), eA2(),
    }, true);

    const Cols out1{
        eWzCode(), eWzName(), eWzType("规格/型号"), eWzUnit(8), eWzNum(),
        number("Wz_price", "均价"),
        number("Wz_money", "金额"),
        eRemark(), eCode(18), eA2(),
    };
    // The + builds a new list, so out1 is not changed and TURN1 on the next line gets the shared
    // columns without All_num.
    list << table("OUT1", out1 + Cols{number("All_num", "数量合计")}, true);
    list << table("TURN1", out1, true);

    list << table("LOAN1", {
        eWzCode(), eWzName(), eWzType("商品规格"), eWzUnit(8), eWzNum(), eRemark(), eCode(18),
        number("All_num", "数量合计"),
        eA2(),
    }, true);

    list << table("check1", {
        eWzCode(), eWzName(), eWzType("规格/型号"), eWzUnit(8),
        number("Wz_price", "价格"),
        eWzNum(),
        number("Wz_money", "金额"),
        eRemark(), eCode(12), eA2(),
    }, true);

    // ---- Query results (one row per bill found) ----------------------------

    const Column cxCode = text("code", 20, "单号");
    // The shared columns of the query results are values that each template copies. A change here
    // affects every template naming them, while one that needs another width spells the column out
    // itself.
    const Column cxDate = date("date1", "日期");
    const Column cxStore = text("store", 16, "仓库");
    const Column cxMoney = number("money1", "金额");
    const Column cxName = text("name1", 8, "经手人");

    list << table("in_cx", {
        cxCode, cxDate, cxStore, varchar("gfmc", 60, "供货单位"), cxName,
        text("department", 16, "部门"), cxMoney,
    }, true);
    // name1 is written out here because this result allows 18 characters, where the shared cxName
    // has 8.
    list << table("buy1_cx", {
        cxCode, cxDate, cxStore, varchar("gfmc", 60, "供应商"), text("name1", 18, "经手人"),
        text("department", 30, "部门"), cxMoney, varchar("status", 12, "订单状况"),
    }, true);
    list << table("togf_cx", {
        cxCode, cxDate, cxStore, varchar("gfmc", 60, "供货单位"), cxName, text("department", 16, "部门"),
    }, true);
    list << table("show_cx", {
        cxCode, cxDate, cxStore, varchar("xfmc", 60, "客户"), cxName, cxMoney,
        varchar("department", 20, "部门"),
    }, true);
    list << table("reshow_cx", {
        cxCode, cxDate, varchar("xfmc", 60, "客户"), text("name1", 18, "经手人"), cxMoney,
        varchar("status", 12, "订单状况"),
    }, true);
    list << table("toxf_cx", {
        cxCode, cxDate, cxStore, varchar("xfmc", 60, "客户"), cxName, varchar("department", 16, "部门"),
    }, true);
    // Three bill kinds share one layout. If one of them needs a column of its own, it has to leave
    // the loop, as chg_cx does for its two warehouses.
    for (const char* n : {"out_cx", "turn_cx", "bad_cx"}) {
        list << table(n, {
            cxCode, cxDate, text("store", 20, "仓库"), cxName, text("department", 20, "部门"),
        }, true);
    }
    list << table("chg_cx", {
        cxCode, cxDate, text("in_store", 20, "转入仓库"), cxName, text("out_store", 20, "转出仓库"),
        varchar("jd_status", 12),
    }, true);
    // The same layout with type1 added, since a loan or stock check is incomplete without its
    // direction.
    for (const char* n : {"loan_cx", "check_cx"}) {
        list << table(n, {
            cxCode, cxDate, text("store", 20, "仓库"), cxName, text("department", 20, "部门"),
            text("type1", 10, "方式"),
        }, true);
    }
    // Shows the receipt and its payment in one row, so it holds two numbers and two dates: code
    // and fk_date belong to the payment, in_code and in_date to the receipt.
    list << table("in_fk_cx", {
        varchar("code", 18, "单号"),
        varchar("in_code", 18, "进仓单号"),
        date("in_date", "进仓日期"),
        number("all_money", "总金额"),
        number("fk_money", "付款金额"),
        date("fk_date", "付款日期"),
        text("department", 16, "部门"),
        cxName,
        text("gfmc", 40, "供货单位"),
    }, true);
    list << table("show_sk_cx", {
        varchar("code", 18, "收款单号"),
        varchar("show_code", 18, "销售单"),
        date("show_date", "销售日期"),
        number("all_money", "总金额"),
        number("sk_money", "已收金额"),
        date("sk_date", "收款日期"),
        text("department", 16, "部门"),
        cxName,
        text("xfmc", 40, "客户"),
    }, true);

    // ---- Journals (one row per stored line of the period) ------------------

    list << table("in_lsz", {
        date("date1", "日期"),
        text("wz_code", 18, "商品代码"),
        rWzName(20), rWzType(20), rWzUnit(8),
        number("wz_num", "数量"),
        number("wz_price", "单价"),
        number("tax_rate", "税率"),
        number("all_money", "金额"),
        text("gfdm", 40, "供应商"),
        text("store", 10, "仓库"),
        text("code", 18, "单号"),
        varchar("in_name", 18),
        varchar("department", 18, "部门"),
        varchar("name1", 12, "经手人"),
        varchar("explain", 200, "说明"),
        text("remark", 30, "备注"),
    }, true);

    const Cols outLsz{
        date("date1", "日期"),
        text("wz_code", 18, "商品代码"),
        rWzName(20), rWzType(20), rWzUnit(8),
        number("wz_num", "数量"),
        number("wz_price", "单价"),
        number("wz_money", "金额"),
        varchar("txm_code", 18, "条形码"),
        text("store", 10, "仓库"),
        text("code", 18, "单号"),
        varchar("department", 18, "部门"),
        varchar("name1", 12, "经手人"),
        varchar("explain", 200, "说明"),
        text("remark", 30, "备注"),
    };
    // out_lsz and turn_lsz take the same column list, so the two journals stay identical as long
    // as outLsz is the only place edited.
    list << table("out_lsz", outLsz, true);

    // The order date occurs twice. reshow_date1 is text with a caption and room for ten
    // characters, as in "2024-01-31"; reshow_date, at the end and without a caption, is a real
    // date. Only the latter compares and sorts as a date whatever format the text has.
    list << table("show_lsz", {
        varchar("reshow_date1", 10, "下单日期"),
        date("date1", "日期"),
        text("wz_code", 18, "商品代码"),
        rWzName(20), rWzType(20), rWzUnit(8),
        number("wz_num", "数量"),
        number("wz_price", "价格"),
        number("rate", "折扣(%)"),
        number("wz_money", "金额"),
        number("tax_rate", "税率(%)"),
        number("tax_money", "税款"),
        number("all_money", "小计"),
        varchar("fpdm", 12, "发票代码"),
        varchar("fphm", 12, "发票号码"),
        text("xfdm", 40, "客户"),
        text("store", 30, "仓库"),
        text("code", 18, "单号"),
        varchar("department", 18, "销售部门"),
        varchar("name1", 18, "经手人"),
        varchar("type", 26, "销售方式"),
        varchar("reshow_code", 18, "订单号码"),
        text("remark", 30, "备注"),
        varchar("explain", 200, "说明"),
        date("reshow_date"),
    }, true);

    list << table("turn_lsz", outLsz, true);

    list << table("chg_lsz", {
        date("date1", "日期"),
        text("wz_code", 18, "商品代码"),
        rWzName(20), rWzType(20), rWzUnit(8),
        number("wz_num", "数量"),
        text("in_store", 20, "转入仓库"),
        text("out_store", 20, "转出仓库"),
        text("code", 18, "单号"),
        varchar("department", 18, "部门"),
        varchar("name1", 12, "经手人"),
        varchar("explain", 200, "说明"),
        text("remark", 30, "备注"),
        varchar("jd_status", 12),
    }, true);

    // ---- Settlement working templates --------------------------------------

    list << table("in_fktemp", {
        date("date1", "日期"),
        text("code", 18, "单号"),
        number("all_money", "应付金额"),
        number("moneyed", "已付金额"),
        number("unmoney", "未付金额"),
        number("sfk_money", "现付金额"),
    }, true);
    // The mirror of in_fktemp for customers. By the captions, a bill of 1000 with 300 received
    // earlier has 700 in unmoney, and sfk_money takes what is received now. The columns are
    // independent numbers, so the form's code has to keep that relation.
    list << table("show_sktemp", {
        date("date1", "日期"),
        text("code", 18, "单号"),
        number("all_money", "应收金额"),
        number("moneyed", "已收金额"),
        number("unmoney", "未收金额"),
        number("sfk_money", "现收金额"),
    }, true);

    // Earlier payments and receipts of the bills listed on a payment form.
    list << table("in_fk1", {
        text("in_code", 18, "进仓单号"),
        number("fk_money", "付款金额"),
        date("fk_date", "付款日期"),
        text("code", 18, "付款单号"),
    }, true);
    list << table("show_sk1", {
        text("show_code", 18, "销售单号"),
        number("sk_money", "收款金额"),
        date("sk_date", "收款日期"),
        text("code", 18, "收款单号"),
    }, true);

    // The payment number is called fk_code here but code in in_fk and in in_fk1. A statement that
    // copies between them must name its columns on both sides.
    list << table("in_fk_mx", {
        text("in_code", 18, "进仓单号"),
        number("all_money", "应付金额"),
        number("fk_money", "付款金额"),
        date("fk_date", "付款日期"),
        text("fk_code", 18, "付款单号"),
        text("gfdm", 16),
        varchar("status", 16, "单据状况"),
    }, true);
    list << table("show_sk_mx", {
        text("show_code", 18, "销售单号"),
        number("all_money", "应收金额"),
        number("sk_money", "收款金额"),
        date("sk_date", "收款日期"),
        text("sk_code", 18, "收款单号"),
        text("xfdm", 16),
        varchar("status", 16, "单据状态"),
    }, true);

    list << table("un_fk", {
        text("gfdm", 40, "供货单位"),
        number("all_money", "应付金额"),
        number("moneyed", "已付金额"),
        number("unmoney", "未付款金额"),
    }, true);
    list << table("un_sk", {
        text("xfdm", 40, "客户"),
        number("all_money", "应收金额"),
        number("moneyed", "已收金额"),
        number("unmoney", "未收款金额"),
    }, true);
    // Staging of the summaries: signed bill sums (1) and paid sums (2) per party.
    list << table("un_fk1", {text("gfdm", 40), number("all_money1")}, true);
    // Has the bill sum of un_fk1 and the paid sum side by side, so what remains open for a
    // supplier can be worked out from a single row.
    list << table("un_fk2", {text("gfdm", 40), number("all_money1"), number("fk_money")}, true);
    list << table("un_sk1", {text("xfdm", 40), number("all_money1")}, true);
    list << table("un_sk2", {text("xfdm", 40), number("all_money1"), number("sk_money")}, true);

    {
        // The template twin of the stored zj2 tables. code1 and remarks are spelled in lower case
        // here and with a capital there, which is the same column to the database. Being built by
        // table() alone, the template has no unique index, so a repeated number is refused only
        // when it reaches the stored table.
        const auto entryGrid = [](const QString& n, const Column& amount) {
            return table(n, {
                date("date1", "日期"),
                text("department", 16, "部门"),
                text("brief", 30, "摘要"),
                text("code1", 18, "单号"),
                amount,
                text("name1", 10, "经手人"),
                text("remarks", 40, "备注"),
            }, true);
        };
        list << entryGrid("zj2_in", number("in_money", "金额"));
        list << entryGrid("zj2_out", number("out_money", "支出金额"));
    }

    // ---- Stock report templates --------------------------------------------

    const Cols stockGoods{
        text("code1", 18, "商品代码"), rWzName(16), rWzType(18), rWzUnit(8),
    };

    // After num come six columns that bring stock in (in1 to check_in) and seven that take it out
    // (show to check_out). With 10 in in1, 2 in chg_in and 3 in show, the net is 9. Loans,
    // transfers and checks each fill one column on either side, so their lines must be split by
    // type1 or by warehouse.
    list << table("KC_MX", stockGoods + Cols{
        number("num", "数量"),
        number("in1", "进仓"),
        number("loan_in", "归还"),
        number("turn1", "退料"),
        number("chg_in", "转入"),
        number("toxf", "销售退货"),
        number("check_in", "盘赢"),
        number("show", "销售"),
        number("togf", "进仓退货"),
        number("loan_out", "借出"),
        number("out1", "领料"),
        number("bad1", "报废"),
        number("chg_out", "转出"),
        number("check_out", "盘亏"),
        text("store", 10, "仓库"),
        number("last_num"),
    }, true);

    // The same six columns as the stored kc_name_all, in the same order and widths. A change to
    // one of them should be made in both places.
    const Cols stockQuantity = stockGoods + Cols{number("num", "数量"), text("store", 10, "仓库")};
    list << table("KC_NAME", stockQuantity, true);
    // Also the list of bill numbers of the purchase and customer reports.
    list << table("temp", stockQuantity + Cols{text("code", 18, "单号")}, true);

    list << table("KC_MONEY", stockGoods + Cols{
        text("store", 10, "仓库"),
        number("price1", "均价"),
        number("num", "数量"),
        number("money1", "金额"),
    }, true);

    // wzdm has two alarm points, one for the lower and one for the upper limit, but there is a
    // single alarm_num here. A row can therefore show only one of them.
    list << table("kc_alarm", stockGoods + Cols{
        number("num", "数量"),
        number("alarm_num", "告警点"),
        text("store", 12, "仓库"),
    }, true);

    // ---- Report staging and result templates -------------------------------

    list << table("in_alltemp", {
        date1(), code(), wzCode(), wzNum(), wzPrice(), taxRate(), wzMoney(), allMoney(),
        number("rate"),
        varchar("type1", 12),
        varchar("gfdm", 16),
    }, true);
    // Sales lines widened with values that show_all does not hold: customer, handler and order
    // number belong to the bill header, and in_price gives a cost to set against the sale.
    list << table("show_alltemp", {
        date1(), code(), wzCode(), store(), wzNum(), wzPrice(), rate(), wzMoney(), allMoney(), remark(),
        varchar("xfdm", 16),
        name1(),
        number("in_price"),
        varchar("type1", 12),
        varchar("reshow_code", 20),
        varchar("buy1_code", 20),
    }, true);
    list << table("out_alltemp", {code(), wzCode(), wzNum(), wzPrice(), wzMoney()}, true);

    {
        // Appends the extra columns after day1, so the shared part has the same positions in all
        // three tables; an empty list adds nothing. The period is kept as three texts and not as a
        // date: 2024, 03 and 15 fill the widths of 4, 2 and 2. As text, "10" sorts before "9", so
        // the order of months and days depends on whether they are written with a leading zero.
        const auto period = [](const QString& n, const QString& priceCaption, const Cols& extra) {
            return table(n, Cols{
                text("wz_code", 18, "商品代码"), rWzName(16), rWzType(18), rWzUnit(8),
                number("wz_price", priceCaption),
                number("wz_num", "数量"),
                number("wz_money", "金额"),
                text("year1", 4, "年"),
                text("month1", 2, "月"),
                text("day1", 2, "日"),
            } + extra, true);
        };
        list << period("TJ_IN1", "均价", {});
        list << period("tj_out1", "单价", {varchar("txm_code", 18, "条形码")});
        list << period("TJ_SHOW1", "单价", {});
    }

    {
        const Cols detail{
            text("wz_code", 18, "商品代码"), rWzName(16), rWzType(18), rWzUnit(10),
            number("wz_num", "数量"), number("wz_price", "单价"), number("wz_money", "金额"),
        };
        list << table("GFDM_MX", detail + Cols{number("rate")}, true);
        list << table("XFDM_MX", detail, true);
    }

    // The column is named gfdm but captioned 供应商名称, with 50 characters against the 16 of gfdm in
    // in_fk_mx. It should not be joined to the supplier code on the strength of its name.
    list << table("gfdm_total", {
        text("gfdm", 50, "供应商名称"),
        number("wz_num", "数量"),
        number("wz_money", "金额"),
        date("date1"),
        date("date2"),
    }, true);
    list << table("xfdm_total", {
        text("xfdm", 50, "客户名称"),
        number("wz_num", "数量"),
        number("wz_money", "金额"),
        date("date1"),
        date("date2"),
    }, true);

    const Table inPrice = table("in_price", {
        date("date1", "日期"), rWzName(16), rWzType(18), rWzUnit(10),
        number("wz_price", "单价"),
        text("gfmc", 40, "供应商"),
        text("department", 30, "部门"),
        text("name1", 18, "业务员"),
        text("code", 50, "单号"),
        number("rate"),
    }, true);
    // inPrice is used once more further down, where in_price1 takes over its columns.
    list << inPrice;
    list << table("show_price", {
        date("date1", "日期"), rWzName(16), rWzType(18), rWzUnit(10),
        number("wz_price", "单价"),
        text("xfmc", 40, "客户"),
        text("department", 30, "部门"),
        text("name1", 18, "业务员"),
        varchar("code", 30, "单号"),
    }, true);

    {
        // The concatenation fixes the column order: goods first, then the margin figures, then the
        // category. margin_xf and margin_xf4 share this list, while the other margin tables put
        // their own leading columns before the same figures.
        const Cols goodsMargin = Cols{
            text("wz_code", 18, "商品代码"), rWzName(16), rWzType(18), rWzUnit(6),
        } + marginColumns() + Cols{varchar("type", 26, "商品类别")};
        list << table("margin_xf", goodsMargin, true);
        // One row per sales bill, with the customer beside it. The two tables after it have the
        // same figures per salesperson and per customer.
        list << table("margin_xf1", Cols{
            text("code", 18, "销售单号"), text("xfmc", 38, "客户"),
        } + marginColumns(), true);
        list << table("margin_xf2", Cols{text("name1", 8, "业务员")} + marginColumns(), true);
        list << table("margin_xf3", Cols{
            text("xfdm", 12, "客户代码"), text("xfmc", 40, "客户"),
        } + marginColumns(), true);
        list << table("margin_xf4", goodsMargin, true);
    }

    list << table("temp1", {text("code", 18, "单号")}, true);

    // The same eleven columns as the stored bom, but with code at the end and not at the start.
    // Copying rows by position would shift every value by one column, so a copy between the two
    // must name the columns.
    list << table("bomtemp", {
        text("wz_code", 18, "部件代码"),
        text("wz_name", 16, "部件名称"),
        text("wz_type", 18, "规格/型号"),
        text("wz_unit", 10, "单位"),
        number("wz_num", "数量"),
        number("in_price", "参考进价"),
        number("in_money", "进货金额"),
        number("show_price", "参考售价"),
        number("show_money", "售价金额"),
        text("remark", 40, "备注"),
        text("code", 18),
    }, true);

    // The source is the staff table defined near the top, photo included. It is not a line table,
    // so copyOf() drops no column.
    list << copyOf("nametemp", name, true);
    list << copyOf("in_price1", inPrice, true);

    // ---- Twins kept by the data module -------------------------------------
    // No form reads or writes them; they carry the layout of their twin.

    list << copyOf("gfdmtemp", gfdm, true);
    list << copyOf("xfdmtemp", xfdm, true);
    list << copyOf("wzdmtemp", wzdm, true);
    list << copyOf("toxf_temp", toxf1, true);
    // The source is a stored line table, so copyOf() removes the line number and the ten columns
    // given for buy1_all remain. The same happens to reshow_alltemp on the next line.
    list << copyOf("buy1_alltemp", buy1All, true);
    list << copyOf("reshow_alltemp", reshowAll, true);
    // Only the columns are handed over, without the template flag. The table counts as an ordinary
    // one, and since the indexes of show_name are not passed on, its bill numbers are not unique.
    list << table("show_ls_name", showName.columns);

    list << table("togf_fk", inFk.columns);
    // Only gfdm becomes xfdm, with an empty caption; it stays in last place and the other fifteen
    // columns keep their names, in_code and fk_money among them. inFk is not affected, as
    // renamed() works on a copy.
    list << table("toxf_fk", renamed(inFk.columns, "gfdm", "xfdm", QString()));
    list << table("togf_sk", showSk.columns);
    // The false makes it an ordinary table, like its source in_tk, and not a template.
    list << copyOf("show_tk", inTk, false);

    list << table("size", {text("size", 0)});
    list << table("material", {text("material", 0)});

    return list;
}

}  // namespace deflist
}  // namespace

// The list is built on the first call and kept until the program ends; C++ guarantees that this
// happens once even if several threads call at the same time. Since the list is const and never
// rebuilt, references and pointers to its tables stay valid. Building it on demand also means that
// no definition depends on the order in which global objects are initialised.
const QList<Table>& tables()
{
    static const QList<Table> list = deflist::build();
    return list;
}

}  // namespace schema
