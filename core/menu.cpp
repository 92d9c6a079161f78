/*
 * Holds one table of what the menu, tool buttons and page buttons can start, and decides whether
 * the current operator may start it. build() makes the table, entries() keeps it for the life of
 * the program, and the other lookups search it by opener or form class. A start goes through
 * open(), which applies the entry's rule, then its gate, and then asks plat::forms() for the form.
 * placeVisible() answers a separate question, whether a place is shown, from the place's own key.
 * The lists of groups, tips and pages are written out by hand and must agree with the texts in the
 * table.
 */
#include "core/menu.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "platform/dialogs.h"
#include "platform/forms.h"

#include <QHash>

namespace menu {

namespace {

// The path names the levels from the menu group down, joined by "|": "进仓管理|进仓|进仓单" is an item in
// the submenu 进仓 of the group 进仓管理. The first part must be one of menuGroups(). An empty govern
// key leaves the item visible to everyone.
Place M(const QString& path, const QString& govern = QString()) { return {Place::MenuItem, path, govern}; }
// A tool button is known by its tip alone, so the tip must be spelt exactly as in toolTips().
Place T(const QString& tip, const QString& govern = QString()) { return {Place::ToolButton, tip, govern}; }
// The text before "|" is one of pages(), the rest is the button's caption. The caption may differ
// from the menu's wording for the same opener, as 采购单 does from 采购订单.
Place P(const QString& pageAndCaption, const QString& govern = QString()) { return {Place::PageButton, pageAndCaption, govern}; }

// The refusal open() shows unless an entry brings its own text, as empowers1 does.
const QString kNoRight = QStringLiteral("对不起,你无权使用");

// Makes one row of the table. Opener, key and form are read as Latin-1, so they must stay plain
// ASCII; Chinese text belongs in the places and the refusal, which are QStrings. A row that names
// no rule is judged by EitherLevel.
Entry E(const char* opener, QList<Place> places, const char* key, const char* form, bool gate, Rule rule = Rule::EitherLevel,
        const QString& refusal = kNoRight)
{
    // The braces fill Entry by position, where the rule stands before the form and the gate,
    // unlike in the parameters above. Swapping two values of the same type here would compile and
    // mix up, for example, opener and key.
    return {QString::fromLatin1(opener), std::move(places), QString::fromLatin1(key), rule, QString::fromLatin1(form), gate, refusal};
}

// The order of the rows matters where a form class occurs more than once, because the searches
// return the first match: TNameForm belongs to name11 and name2, and entryOpening() finds name11.
// Openers should stay unique, since a second row with the same one could not be reached by name. A
// row may have no places at all, as out_cx1 has; it can still be opened by its opener.
QList<Entry> build()
{
    // Short names keep the rows readable. Rows under Su and No carry an empty key, because open()
    // does not read the key for these rules. A row under Q is open to operators with the 查询 right,
    // and 录入 alone does not open it. The key on a place and the key of the entry are used
    // separately: the menu item for in1 has no govern key and so is shown to everyone, yet opening
    // it still asks for a right on "in".
    const Rule Su = Rule::SuperUser, No = Rule::Nothing, Q = Rule::QueryOnly;
    return {
        // 资料管理
        E("units1", {M("资料管理|计量单位", "units"), P("资料管理|计量单位", "units")}, "units", "TunitsForm", false),
        E("color1", {M("资料管理|颜色资料")}, "color", "TcolorForm", false),
        E("mycompany1", {M("资料管理|本单位资料", "mycompany"), P("资料管理|本单位资料", "mycompany")}, "mycompany", "TmycompanyForm", false),
        E("department1", {M("资料管理|部门资料", "department"), P("资料管理|部门资料", "department")}, "department", "TdepartmentForm", false),
        E("region1", {M("资料管理|地区资料", "region"), P("资料管理|地区资料", "region")}, "region", "TregionForm", false),
        E("ck1", {M("资料管理|仓库资料", "ck"), P("资料管理|仓库资料", "ck")}, "ck", "TckForm", false),
        E("wzdml1", {M("资料管理|商品类别", "wzdml"), P("资料管理|商品类别", "wzdml")}, "wzdml", "TwzdmlForm", false),
        E("wzdm1", {M("资料管理|商品资料", "wzdm"), P("资料管理|商品资料", "wzdm")}, "wzdm", "TWzdmform", false),
        E("gfdm1", {M("资料管理|供应商资料", "gfdm"), P("资料管理|供应商资料", "gfdm")}, "gfdm", "TgfdmForm", false),
        E("xfdm1", {M("资料管理|客户资料", "xfdm"), P("资料管理|客户资料", "xfdm")}, "xfdm", "TxfdmForm", false),
        E("name11", {M("资料管理|员工资料", "name")}, "name", "TNameForm", false),
        E("sfk1", {M("资料管理|收付款方式", "sfk")}, "sfk", "TsfkForm", false),
        E("rmb1", {M("资料管理|币种汇率", "rmb")}, "rmb", "TrmbForm", false),
        E("base1", {M("资料管理|数据选择", "base")}, "base", "TbaseForm", false),
        E("bom1", {M("资料管理|产品BOM表"), P("资料管理|产品BOM表")}, "bom", "TBOMForm", true),
        // 进仓管理
        E("buy11", {M("进仓管理|采购订单|采购订单", "buy1"), P("进仓管理|采购单", "buy1")}, "buy1", "Tbuy1Form", true),
        E("buy1_cx1", {M("进仓管理|采购订单|采购订单查询", "buy1_cx")}, "buy1_cx", "Tbuy1_cxForm", true),
        E("in1", {M("进仓管理|进仓|进仓单"), T("进仓单"), P("进仓管理|进仓单")}, "in", "TinForm", true),
        E("in_cx1", {M("进仓管理|进仓|进仓单据查询", "in_cx")}, "in_cx", "Tin_cxForm", true),
        E("in_fk1", {M("进仓管理|进仓|进仓付款单", "in_fk"), T("进仓付款"), P("进仓管理|进仓付款单", "in_fk")}, "in_fk", "Tin_fkForm", true),
        E("in_fk_cx1", {M("进仓管理|进仓|进仓付款单据查询", "in_fk_cx")}, "in_fk_cx", "Tin_fk_cxForm", true),
        E("in_lsz1", {M("进仓管理|进仓|进货流水帐", "in_lsz")}, "in_lsz", "Tin_lszForm", true),
        E("gfdm_price1", {M("进仓管理|进仓|进仓单价查询", "gfdm_price")}, "gfdm_price", "Tgfdm_priceForm", true),
        E("togf1", {M("进仓管理|进仓|进仓退货退款单", "togf"), T("进货退货退款"), P("进仓管理|进仓退货退款单", "togf")}, "togf", "TtogfForm", true),
        E("togf_cx1", {M("进仓管理|进仓|进货退货退款单据查询", "togf_cx")}, "togf_cx", "Ttogf_cxForm", true),
        E("chg1", {M("进仓管理|转仓|转仓单", "chg"), T("转仓单"), P("进仓管理|转仓单", "chg")}, "chg", "Tchgform", true),
        E("chg_cx1", {M("进仓管理|转仓|转仓单据查询", "chg_cx")}, "chg_cx", "Tchg_cxForm", true),
        E("bad1", {M("进仓管理|报废|报废单", "bad"), T("报废单"), P("进仓管理|报废单", "bad")}, "bad", "TbadForm", true),
        E("bad_cx1", {M("进仓管理|报废|报废单查询", "bad_cx")}, "bad_cx", "Tbad_cxForm", true),
        E("loan1", {M("进仓管理|借出/归还|借出/归还单", "loan"), T("借出/归还"), P("进仓管理|借出/归还单", "loan")}, "loan", "TloanForm", true),
        E("loan_cx1", {M("进仓管理|借出/归还|借出/归还单据查询", "loan_cx")}, "loan_cx", "Tloan_cxForm", true),
        // 销售管理
        E("reshow1", {M("销售管理|销售订单", "reshow"), P("销售管理|销售订单", "reshow")}, "reshow", "TreshowForm", true),
        E("reshow_cx1", {M("销售管理|销售订单查询", "reshow_cx")}, "reshow_cx", "Treshow_cxForm", true),
        E("show1", {M("销售管理|销售出库单", "show"), T("销售单"), P("销售管理|销售出库单", "show")}, "show", "TshowForm", true),
        E("show_cx1", {M("销售管理|销售出库单据查询", "show_cx")}, "show_cx", "Tshow_cxForm", true),
        E("show_sk1", {M("销售管理|销售收款单", "show_sk"), T("销售收款"), P("销售管理|销售收款单", "show_sk")}, "show_sk", "Tshow_skForm", true),
        E("show_sk_cx1", {M("销售管理|销售收款单据查询", "show_sk_cx")}, "show_sk_cx", "Tshow_sk_cxForm", true),
        E("toxf1", {M("销售管理|销售退货退款单", "toxf"), T("销售退货退款"), P("销售管理|销售退货退款单", "toxf")}, "toxf", "TtoxfForm", true),
        E("toxf_cx1", {M("销售管理|销售退货退款单据查询", "toxf_cx")}, "toxf_cx", "Ttoxf_cxForm", true),
        E("show_lsz1", {M("销售管理|销售流水账", "show_lsz")}, "show_lsz", "Tshow_lszForm", true),
        E("show_ls1", {M("销售管理|超市零售", "show_ls"), T("超市零售"), P("销售管理|超市零售", "show_ls")}, "show_ls", "Tshow_lsForm", true),
        E("show_xk1", {M("销售管理|现款销售", "show_xk"), T("现款销售"), P("销售管理|现款销售", "show_xk")}, "show_xk", "Tshow_xkForm", true),
        E("xfdm_price1", {M("销售管理|销售单价查询", "xfdm_price")}, "xfdm_price", "Txfdm_priceForm", true),
        // 仓库管理
        E("check1", {M("仓库管理|库存盘点单", "check"), T("仓库盘点单"), P("进仓管理|仓库盘点单", "check"), P("仓库管理|库存盘点表")},
          "check", "TcheckForm", true),
        E("check_cx1", {M("仓库管理|盘点单据查询", "check_cx")}, "check_cx", "Tcheck_cxForm", true),
        E("kc_mx1", {M("仓库管理|库存明细表", "kc_mx"), T("库存明细"), P("仓库管理|库存明细表", "kc_mx")}, "kc_mx", "Tkc_mxForm", true),
        E("kc_name1", {M("仓库管理|库存数量表", "kc_name"), T("库存数量", "kc_name"), P("仓库管理|库存数量表"), P("销售管理|仓库")},
          "kc_name", "Tkc_nameForm", true),
        E("kc_money1", {M("仓库管理|库存金额表", "kc_money"), T("库存金额"), P("仓库管理|库存金额表", "kc_money")}, "kc_money",
          "Tkc_moneyForm", true),
        E("kc_alarm1", {M("仓库管理|库存告警表", "kc_alarm"), T("库存告警表"), P("仓库管理|库存告警表", "kc_alarm")}, "kc_alarm",
          "Tkc_alarmForm", true),
        // 统计管理
        E("un_sk1", {M("统计管理|应收应付|应收帐汇总", "un_sk"), T("未收款汇总"), P("统计管理|应收帐汇总", "un_sk")}, "un_sk", "Tun_skForm", true),
        E("show_sk_mx1", {M("统计管理|应收应付|应收帐明细", "show_sk_mx"), P("统计管理|应收帐明细", "show_sk_mx")}, "show_sk_mx",
          "Tshow_sk_mxForm", true, Q),
        E("un_fk1", {M("统计管理|应收应付|应付帐汇总", "un_fk"), T("未付款汇总"), P("统计管理|应付帐汇总", "un_fk")}, "un_fk", "Tun_fkForm", true),
        E("in_fk_mx1", {M("统计管理|应收应付|未付款明细", "in_fk_mx"), P("统计管理|应付帐明细", "in_fk_mx")}, "in_fk_mx", "Tin_fk_mxForm", true),
        E("tj_in_year1", {M("统计管理|进仓统计分析|进仓年统计", "tj_in_year"), P("统计管理|进仓年统计", "tj_in_year")}, "tj_in_year",
          "Ttj_in_yearForm", true),
        E("tj_in_month1", {M("统计管理|进仓统计分析|进仓月统计", "tj_in_month"), T("按月进仓统计"), P("统计管理|进仓月统计", "tj_in_month")},
          "tj_in_month", "Ttj_in_monthForm", true),
        E("tj_in_day1", {M("统计管理|进仓统计分析|进仓日统计", "tj_in_day"), T("按日统计进仓"), P("统计管理|进仓日统计", "tj_in_day")},
          "tj_in_day", "Ttj_in_dayForm", true),
        E("gfdm_mx1", {M("统计管理|进仓统计分析|供货明细", "gfdm_mx"), T("供货明细汇总表"), P("统计管理|供货明细", "gfdm_mx")}, "gfdm_mx",
          "Tgfdm_mxForm", true),
        E("tj_show_year1", {M("统计管理|销售统计分析|销售年统计", "tj_show_year"), P("统计管理|销售年统计", "tj_show_year")}, "tj_show_year",
          "Ttj_show_yearForm", true),
        E("tj_show_month1", {M("统计管理|销售统计分析|销售月统计", "tj_show_month"), T("按月统计销售"), P("统计管理|销售月统计", "tj_show_month")},
          "tj_show_month", "Ttj_show_monthForm", true),
        E("tj_show_day1", {M("统计管理|销售统计分析|销售日统计", "tj_show_day"), T("按日銷售统计"), P("统计管理|销售日统计", "tj_show_day")},
          "tj_show_day", "Ttj_show_dayForm", true),
        E("margin_xf21", {M("统计管理|销售统计分析|毛利分析表", "margin_xf2"), T("毛利", "margin_xf2"), P("统计管理|毛利分析表")}, "margin_xf2",
          "Tmargin_xf2Form", true),
        E("xfdm_mx1",
          {M("统计管理|销售统计分析|客户请款明细", "margin_xf1"), M("统计管理|销售统计分析|销售明细", "xfdm_mx"),
           P("统计管理|客户请款明细表", "xfdm_mx")},
          "xfdm_mx", "Txfdm_mxForm", true),
        // The requisition statistics, which the menu's layout gave no item.
        E("tj_out_day1", {M("统计管理|领料统计分析|领料日统计", "tj_out_day")}, "tj_out_day", "Ttj_out_dayForm", true),
        E("tj_out_month1", {M("统计管理|领料统计分析|领料月统计", "tj_out_month")}, "tj_out_month", "Ttj_out_monthForm", true),
        E("tj_out_year1", {M("统计管理|领料统计分析|领料年统计", "tj_out_year")}, "tj_out_year", "Ttj_out_yearForm", true),
        // 资金管理
        E("zj2_in1", {M("资金管理|其它收入输入", "zj2_in")}, "zj2_in", "Tzj2_inForm", false),
        E("zj2_in_cx1", {M("资金管理|其它收入查询", "zj2_in_cx")}, "zj2_in_cx", "Tzj2_in_cxForm", false),
        E("zj2_out1", {M("资金管理|其它支出输入", "zj2_out")}, "zj2_out", "Tzj2_outForm", false),
        E("zj2_out_cx1", {M("资金管理|其它支出查询", "zj2_out_cx")}, "zj2_out_cx", "Tzj2_out_cxForm", false),
        // 系统维护
        E("clear_db_all1", {M("系统维护|清空数据库"), P("系统维护|清空数据库")}, "", "Tclear_db_allForm", false, Su),
        E("chg_passw_all1", {M("系统维护|设置所有密码"), P("系统维护|设置所有密码")}, "", "Tchg_passw_allForm", false, Su),
        E("chg_passw1", {M("系统维护|密码修改"), P("系统维护|密码修改")}, "", "Tchg_passwForm", false, No),
        E("empowers1", {M("系统维护|授权"), P("系统维护|操作员授权")}, "", "TEmpowersForm", false, Su, QStringLiteral("你无权修改授权权限")),
        E("function_limitedmenuClick", {M("系统维护|功能限制")}, "", "Tfunction_limitedForm", false, Su),
        E("empowers2", {M("系统维护|权限设置"), P("系统维护|权限设置")}, "", "Tempower1Form", false, Su),
        E("delete_code1", {M("系统维护|系统维护工具"), P("系统维护|系统维护工具")}, "", "Tdelete_codeForm", false, Su),
        E("delete_mx1", {M("系统维护|系统维护日志"), P("系统维护|系统维护日志")}, "delete_record", "Tdelete_recordForm", false),
        E("database_check1", {M("系统维护|数据校验及升级"), P("系统维护|数据校验及升级")}, "database_check", "Tdatabase_checkForm", true),
        E("backup1", {M("系统维护|数据备份"), T("数据备份"), P("系统维护|数据备份")}, "backup", "Tbackup_salesForm", false),
        E("restore1", {M("系统维护|数据恢复"), T("恢复数据"), P("系统维护|数据恢复")}, "restore", "Trestore_salesForm", false),
        E("combime_database1", {M("系统维护|数据库合并")}, "combime_database", "Tcombime_databaseForm", true),
        E("kc_name_all1", {M("系统维护|库存校验", "kc_name_all"), P("仓库管理|仓库校验表", "kc_name_all")}, "kc_name_all",
          "Tkc_name_allForm", false),
        // 帮助
        E("netwaremenuClick", {M("帮助|技术支持网站")}, "", "", false, No),
        E("initialmenuClick", {M("帮助|如何初始化")}, "", "TexplainBox", false, No),
        E("aboutmenuClick", {M("帮助|关于")}, "", "TAbout_salesBox", false, No),
        // Entries without a menu item.
        E("out1", {T("领料单")}, "out", "Toutform", true),
        E("turn1", {T("退料单")}, "turn", "Tturnform", true),
        E("margin_xf11", {T("客户销售明细", "margin_xf1"), P("统计管理|客户销售明细")}, "margin_xf1", "Tmargin_xf1Form", true),
        E("name2", {P("资料管理|员工资料", "name")}, "name", "TNameForm", false),
        E("gfdm_total1", {P("统计管理|进仓汇总表")}, "gfdm_total", "Tgfdm_totalForm", true),
        E("xfdm_total1", {P("统计管理|销售汇总表")}, "xfdm_total", "Txfdm_totalForm", true),
        E("aboutSpeedButtonClick1", {T("如何初始化")}, "", "TexplainBox", false, No),
        // Openers no item or button starts; the rights form offers their keys.
        E("out_cx1", {}, "out_cx", "Tout_cxForm", true),
        E("turn_cx1", {}, "turn_cx", "Tturn_cxForm", true),
        E("out_lsz1", {}, "out_lsz", "Tout_lszForm", true, Q),
        E("in_gy1", {}, "in_gy", "Tin_gyForm", true),
    };
}

}  // namespace

const QList<Entry>& entries()
{
    // Built at the first call and kept until the program ends. The list is const, so pointers to
    // its elements, which entry() and entryOpening() hand out, stay valid.
    static const QList<Entry> all = build();
    return all;
}

// Compares the opener exactly, letter case included, and gives nullptr for an unknown name, so
// callers must test the result.
const Entry* entry(const QString& opener)
{
    // The loop variable has to be a reference: its address is returned, and the address of a copy
    // would dangle as soon as the loop moved on.
    for (const Entry& e : entries())
        if (e.opener == opener)
            return &e;
    return nullptr;
}

// Finds the way back from a form class to its entry, for instance to learn which key governs a
// form. When several entries open the same form, the first in the table is returned.
const Entry* entryOpening(const QString& formClass)
{
    // An empty class must match nothing. Without this test it would find netwaremenuClick, whose
    // form is empty.
    for (const Entry& e : entries())
        if (!formClass.isEmpty() && e.form == formClass)
            return &e;
    return nullptr;
}

void notAvailable(const QString& formClass)
{
    const QString caption = formCaption(formClass);
    // With a caption the message names the form: TinForm gives "进仓单：此功能尚未提供". A class without one,
    // such as TAbout_salesBox, gives the bare sentence.
    plat::messageBox(caption.isEmpty() ? QStringLiteral("此功能尚未提供") : caption + QStringLiteral("：此功能尚未提供"),
                     msg::hintCaption());
}

// Captions are kept apart from the menu texts because the two differ: Tbuy1Form is 采购订货单 here and
// 采购订单 in the menu. The class names are compared with letter case, so TWzdmform and Tchgform must
// keep their lower-case "form", as in the table of entries.
QString formCaption(const QString& formClass)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("TunitsForm"), QStringLiteral("计量单位")}, {QStringLiteral("TcolorForm"), QStringLiteral("颜色资料")},
        {QStringLiteral("TmycompanyForm"), QStringLiteral("本单位资料")}, {QStringLiteral("TdepartmentForm"), QStringLiteral("部门资料")},
        {QStringLiteral("TregionForm"), QStringLiteral("地区资料")}, {QStringLiteral("TckForm"), QStringLiteral("仓库资料")},
        {QStringLiteral("TwzdmlForm"), QStringLiteral("商品类别")}, {QStringLiteral("TWzdmform"), QStringLiteral("商品资料")},
        {QStringLiteral("TgfdmForm"), QStringLiteral("供应商资料")}, {QStringLiteral("TxfdmForm"), QStringLiteral("客户资料")},
        {QStringLiteral("TNameForm"), QStringLiteral("员工资料")}, {QStringLiteral("TsfkForm"), QStringLiteral("收付款方式")},
        {QStringLiteral("TrmbForm"), QStringLiteral("币种汇率")}, {QStringLiteral("TbaseForm"), QStringLiteral("数据选择")},
        {QStringLiteral("TBOMForm"), QStringLiteral("产品BOM表")}, {QStringLiteral("Tbuy1Form"), QStringLiteral("采购订货单")},
        {QStringLiteral("Tbuy1_cxForm"), QStringLiteral("采购订货单查询")}, {QStringLiteral("TinForm"), QStringLiteral("进仓单")},
        {QStringLiteral("Tin_cxForm"), QStringLiteral("进仓单据查询")}, {QStringLiteral("Tin_gyForm"), QStringLiteral("工业进仓单")},
        {QStringLiteral("TtogfForm"), QStringLiteral("进货退货退款单")}, {QStringLiteral("Ttogf_cxForm"), QStringLiteral("进货退货退款单据查询")},
        {QStringLiteral("Tgfdm_priceForm"), QStringLiteral("进仓单价查询")}, {QStringLiteral("Txfdm_priceForm"), QStringLiteral("销售单价查询")},
        // Sales
        {QStringLiteral("TshowForm"), QStringLiteral("销售单")}, {QStringLiteral("Tshow_cxForm"), QStringLiteral("销售单据查询")},
        {QStringLiteral("Tshow_xkForm"), QStringLiteral("现款销售单")}, {QStringLiteral("Tshow_lsForm"), QStringLiteral("前台零售")},
        {QStringLiteral("TtoxfForm"), QStringLiteral("销售退货退款单")}, {QStringLiteral("Ttoxf_cxForm"), QStringLiteral("销售退款单据查询")},
        {QStringLiteral("TreshowForm"), QStringLiteral("销售订单")}, {QStringLiteral("Treshow_cxForm"), QStringLiteral("销售订单据查询")},
        // Inventory
        {QStringLiteral("TbadForm"), QStringLiteral("报废单")}, {QStringLiteral("Tbad_cxForm"), QStringLiteral("报废单据查询")},
        {QStringLiteral("Tchgform"), QStringLiteral("转仓单")}, {QStringLiteral("Tchg_cxForm"), QStringLiteral("转仓单据查询")},
        {QStringLiteral("Toutform"), QStringLiteral("领料单")}, {QStringLiteral("Tout_cxForm"), QStringLiteral("领料单据查询")},
        {QStringLiteral("Tturnform"), QStringLiteral("退料单")}, {QStringLiteral("Tturn_cxForm"), QStringLiteral("退料单据查询")},
        {QStringLiteral("TloanForm"), QStringLiteral("借出/借入")}, {QStringLiteral("Tloan_cxForm"), QStringLiteral("借出/归还单据查询")},
        {QStringLiteral("TcheckForm"), QStringLiteral("仓库盘点单")}, {QStringLiteral("Tcheck_cxForm"), QStringLiteral("盘点单据查询")},
        {QStringLiteral("Tkc_mxForm"), QStringLiteral("库存明细表")}, {QStringLiteral("Tkc_nameForm"), QStringLiteral("库存数量表")},
        {QStringLiteral("Tkc_moneyForm"), QStringLiteral("库存金额表")}, {QStringLiteral("Tkc_alarmForm"), QStringLiteral("库存告警表")},
        {QStringLiteral("Tkc_name_allForm"), QStringLiteral("库存校验")}, {QStringLiteral("Tout_lszForm"), QStringLiteral("领料流水账")},
        // Settlement
        {QStringLiteral("Tin_fkForm"), QStringLiteral("进货付款")}, {QStringLiteral("Tin_fk_cxForm"), QStringLiteral("进仓付款单据查询")},
        {QStringLiteral("Tshow_skForm"), QStringLiteral("销售收款")}, {QStringLiteral("Tshow_sk_cxForm"), QStringLiteral("销售收款单据查询")},
        {QStringLiteral("Tun_fkForm"), QStringLiteral("应付帐汇总")}, {QStringLiteral("Tun_skForm"), QStringLiteral("应收帐汇总")},
        {QStringLiteral("Tin_fk_mxForm"), QStringLiteral("应付帐明细表")}, {QStringLiteral("Tshow_sk_mxForm"), QStringLiteral("应收帐明细表")},
        {QStringLiteral("Tzj2_inForm"), QStringLiteral("其他收入情况")}, {QStringLiteral("Tzj2_outForm"), QStringLiteral("其他支出情况")},
        {QStringLiteral("Tzj2_in_cxForm"), QStringLiteral("其它收入情况查询")}, {QStringLiteral("Tzj2_out_cxForm"), QStringLiteral("其它支出情况查询")},
        // Reports
        {QStringLiteral("Ttj_in_dayForm"), QStringLiteral("进仓日统计")}, {QStringLiteral("Ttj_in_monthForm"), QStringLiteral("进仓月统计")},
        {QStringLiteral("Ttj_in_yearForm"), QStringLiteral("进仓年统计")}, {QStringLiteral("Ttj_out_dayForm"), QStringLiteral("领料日统计")},
        {QStringLiteral("Ttj_out_monthForm"), QStringLiteral("领料月统计")}, {QStringLiteral("Ttj_out_yearForm"), QStringLiteral("领料年统计")},
        {QStringLiteral("Ttj_show_dayForm"), QStringLiteral("销售日统计")}, {QStringLiteral("Ttj_show_monthForm"), QStringLiteral("销售月统计")},
        {QStringLiteral("Ttj_show_yearForm"), QStringLiteral("销售年统计")}, {QStringLiteral("Tmargin_xf1Form"), QStringLiteral("客户销售明细汇总表")},
        {QStringLiteral("Tmargin_xf2Form"), QStringLiteral("毛利分析表")}, {QStringLiteral("Txfdm_mxForm"), QStringLiteral("客户销售明细表")},
        {QStringLiteral("Txfdm_totalForm"), QStringLiteral("销售汇总表")}, {QStringLiteral("Tgfdm_mxForm"), QStringLiteral("购货明细汇总表")},
        {QStringLiteral("Tgfdm_totalForm"), QStringLiteral("进仓汇总表")}, {QStringLiteral("Tin_lszForm"), QStringLiteral("进货流水账")},
        {QStringLiteral("Tshow_lszForm"), QStringLiteral("销售流水账")},
        // Maintenance
        {QStringLiteral("Tbackup_salesForm"), QStringLiteral("数据备份")}, {QStringLiteral("Trestore_salesForm"), QStringLiteral("数据恢复")},
        {QStringLiteral("Tcombime_databaseForm"), QStringLiteral("数据库合并")}, {QStringLiteral("Tdatabase_checkForm"), QStringLiteral("数据校验及升级")},
        {QStringLiteral("Tdelete_codeForm"), QStringLiteral("系统维护工具")}, {QStringLiteral("Tdelete_recordForm"), QStringLiteral("删除单据日志")},
        {QStringLiteral("Tclear_db_allForm"), QStringLiteral("清空数据库")},
    };
    // An unlisted class gives an empty string, which notAvailable() takes as "no caption".
    return captions.value(formClass);
}

// The top level of the menu, in display order. The first part of each M() path is one of these
// names, so renaming a group means changing it here and in its paths.
QStringList menuGroups()
{
    return {QStringLiteral("资料管理"), QStringLiteral("进仓管理"), QStringLiteral("销售管理"), QStringLiteral("仓库管理"),
            QStringLiteral("统计管理"), QStringLiteral("资金管理"), QStringLiteral("系统维护"), QStringLiteral("帮助")};
}

// The tips in the order of the buttons, which the table of entries does not give: 领料单 stands
// second here, while its entry out1 comes near the table's end. Each tip has one T() place that
// carries the same text. 按日銷售统计 is written with 銷 in both spots, and changing just one of them
// would cut the button off from its entry.
QStringList toolTips()
{
    return {QStringLiteral("进仓单"),       QStringLiteral("领料单"),       QStringLiteral("报废单"),     QStringLiteral("借出/归还"),
            QStringLiteral("转仓单"),       QStringLiteral("退料单"),       QStringLiteral("进仓付款"),   QStringLiteral("进货退货退款"),
            QStringLiteral("仓库盘点单"),   QStringLiteral("销售单"),       QStringLiteral("现款销售"),   QStringLiteral("超市零售"),
            QStringLiteral("销售收款"),     QStringLiteral("销售退货退款"), QStringLiteral("库存明细"),   QStringLiteral("库存数量"),
            QStringLiteral("库存金额"),     QStringLiteral("未付款汇总"),   QStringLiteral("未收款汇总"), QStringLiteral("按日统计进仓"),
            QStringLiteral("按月进仓统计"), QStringLiteral("按日銷售统计"), QStringLiteral("按月统计销售"), QStringLiteral("客户销售明细"),
            QStringLiteral("供货明细汇总表"), QStringLiteral("毛利"),       QStringLiteral("数据备份"),   QStringLiteral("恢复数据"),
            QStringLiteral("库存告警表"),   QStringLiteral("如何初始化")};
}

// Fewer names than menuGroups(): 资金管理 and 帮助 have no page, and no P() place names them.
QStringList pages()
{
    return {QStringLiteral("资料管理"), QStringLiteral("进仓管理"), QStringLiteral("销售管理"),
            QStringLiteral("仓库管理"), QStringLiteral("统计管理"), QStringLiteral("系统维护")};
}

// Pairs a caption with the opener that open() takes, so the second value must match an entry
// exactly. The captions end in a blank and may be worded differently from the menu, as 库存校验表 is
// from 库存校验, so they cannot serve to find an entry.
QList<QPair<QString, QString>> stockInfoRow()
{
    return {{QStringLiteral("库存明细表 "), QStringLiteral("kc_mx1")},
            {QStringLiteral("库存数量表 "), QStringLiteral("kc_name1")},
            {QStringLiteral("库存金额表 "), QStringLiteral("kc_money1")},
            {QStringLiteral("库存告警表 "), QStringLiteral("kc_alarm1")},
            {QStringLiteral("库存校验表 "), QStringLiteral("kc_name_all1")}};
}

// Full menu paths, spelt as in the M() places. This list is separate from the entries' rules, and
// open() does not consult it: 数据校验及升级 is listed here, while its entry is judged by the key
// database_check. A change to a rule therefore does not change this list, nor the other way round.
QStringList superUserItems()
{
    return {QStringLiteral("系统维护|清空数据库"), QStringLiteral("系统维护|授权"), QStringLiteral("系统维护|权限设置"),
            QStringLiteral("系统维护|数据校验及升级"), QStringLiteral("系统维护|设置所有密码")};
}

namespace {

// Failed is kept apart from No so that a caller can tell the operator about a database error
// instead of treating it as a missing right.
enum class Right { Yes, No, Failed };

// The one place where an operator's right to a key is worked out; hasRight() and placeVisible()
// differ just in what they do with a failure. It shows no message itself.
Right lookupRight(TgrobalsForm& g, const QString& key, bool queryOnly)
{
    const QString op = g.get_Operator();
    // The superuser is answered before any lookup, so no stored right is needed and a failing
    // database cannot lock him out at this step.
    if (op == msg::superUser())
        return Right::Yes;
    // Without an operator there is nobody to look up, so the answer is No and no statement is run.
    if (op.isEmpty())
        return Right::No;
    // Either level is enough unless queryOnly is set. An operator holding just 录入 on "in" is found
    // at the second lookup; with queryOnly the list has one level, and the same operator gets No.
    const QStringList levels = queryOnly ? QStringList{QStringLiteral("查询")} : QStringList{QStringLiteral("查询"), QStringLiteral("录入")};
    for (const QString& level : levels) {
        const Lookup l = g.seek3(op, key, level);
        // An error ends the search at once. Going on to the next level could turn it into a plain
        // No and hide it from the caller.
        if (l.failed())
            return Right::Failed;
        if (l)
            return Right::Yes;
    }
    // Reached when the lookups for all levels ran without error and found nothing.
    return Right::No;
}

}  // namespace

// For use when the operator asks for something, since it may open a message box.
bool hasRight(TgrobalsForm& g, const QString& key, bool queryOnly)
{
    const Right r = lookupRight(g, key, queryOnly);
    // The error is reported here, and the answer is then false, so a right that could not be read
    // is treated as not held.
    if (r == Right::Failed)
        plat::messageBox(msg::dbError());
    return r == Right::Yes;
}

// Calls lookupRight() directly: through hasRight(), a broken connection would raise a message box
// for each governed place being tested.
bool placeVisible(TgrobalsForm& g, const Place& p)
{
    // A place without a govern key is shown to everyone, even with no operator set. This says
    // nothing about opening it, which open() decides by the entry's rule.
    if (p.governKey.isEmpty())
        return true;
    // Either level makes the place visible, even if the entry's rule is QueryOnly. A failed lookup
    // hides it.
    return lookupRight(g, p.governKey, false) == Right::Yes;
}

// The checks run in a fixed order: rule, gate, form. The first that stops the start decides the
// returned value, and Shown is returned only when plat::forms() reports success.
Opened open(TgrobalsForm& g, const Entry& e)
{
    switch (e.rule) {
    // Entries such as chg_passw1 are open to whoever is at the program; their empty key is not
    // looked at.
    case Rule::Nothing:
        break;
    case Rule::SuperUser:
        // The name is compared with msg::superUser(), the same test lookupRight() makes, so both
        // agree on who the superuser is.
        if (g.get_Operator() != msg::superUser()) {
            plat::messageBox(e.refusal);
            return Opened::Refused;
        }
        break;
    case Rule::EitherLevel:
    case Rule::QueryOnly:
        // Both levels share this branch, and the comparison turns the rule into the queryOnly
        // flag. For show_sk_mx1 it is true and asks for 查询; for in1 it is false and accepts 录入 as
        // well.
        if (!hasRight(g, e.key, e.rule == Rule::QueryOnly)) {
            plat::messageBox(e.refusal);
            return Opened::Refused;
        }
        break;
    }
    // Tested after the rule, so an operator without the right gets the refusal and base_writed()
    // is not called. Entries with gate false skip the call altogether. No message is shown here
    // for Gated.
    if (e.gate && !g.base_writed())
        return Opened::Gated;
    // When the form cannot be shown, the operator is told so by notAvailable(), and the caller
    // learns it from the result.
    if (!plat::forms().showModal(e.form)) {
        notAvailable(e.form);
        return Opened::NotAvailable;
    }
    return Opened::Shown;
}

// Starts an entry by its opener, the form in which stockInfoRow() names its targets.
Opened open(TgrobalsForm& g, const QString& opener)
{
    const Entry* e = entry(opener);
    // An unknown opener returns NotAvailable without a message, since there is no form class to
    // name. The same value from the call below comes after the operator has seen one.
    if (!e)
        return Opened::NotAvailable;
    return open(g, *e);
}

}  // namespace menu
