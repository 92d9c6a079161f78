#include "sales/show_print.h"

#include <array>

namespace show_print {

using bill_print::Column;
using bill_print::Field;
using bill_print::Layout;
using bill_print::Paper;
using bill_print::Title;

namespace {

constexpr double third = 1.0 / 3;

// The captions of the A4 content: in Chinese, or in English.
struct Words {
    QString title, code, date, store, handler, payee, customer, address, tel, contact, cheque, payment, yardTel, post,
        yardAddress;
    QString goods, spec, unit, num, price, rate, amount, remark;
    QString total, tax, capitals, explain, keeper, approved, delivered, received, writer, ourAddress, fax, ourTel, page;
    // The columns' widths in mm, each as wide as its caption needs.
    std::array<double, 8> widths;
};

const Words& chinese()
{
    static const Words w = {"销售单",   "销售单号：", "销售日期：", "出仓仓库：", "业务员：", "收款人：", "客户单位:",
                            "客户地址:", "电话传真:", "联系人:",   "支票号：",   "收款方式：", "货场电话:", "邮编：",
                            "货场地址:", "商品名称",  "商品规格",  "单位",       "数量",      "单价",      "折扣(%)",
                            "金额",     "备注",      "金额合计：", "其中税款：", "大写金额：", "备注：",  "仓管：",    "核准：",
                            "送货：",   "签收：",    "开单人：",   "本单位地址：", "传真：",  "本单位电话：", "页码 ",
                            {40, 28, 12, 18, 20, 16, 24, 32}};
    return w;
}

const Words& english()
{
    static const Words w = {" Sales Bill",  "Bill No.:",    "Date:",        "Warehouse:",  "Salesman:", "Payee:",
                            "Customer:",    "Address:",     "Tel/Fax:",     "Contact:",    "Cheque No.:", "Payment:",
                            "Yard Tel:",    "Post Code:",   "Yard Address:", "Goods",      "Model",         "Unit",
                            "Quantity",     "Price",        "Discount(%)",  "Amount",      "Remark",    "Total:",
                            "Tax incl.: ",  "In words:",    "Remark:",      "Storekeeper:", "Approved:",   "Delivered:", "Received:",
                            "Issued by:",   "Our address:", "Fax:",         "Our tel:",    "Page ",
                            {38, 26, 11, 17, 22, 22, 24, 30}};
    return w;
}

// The A4 sales bill: the bill, the customer and its goods yard above the
// lines; the totals, the signatures and the own company below.  The English
// one prints the default currency's sign above the prices and before the
// total.
Layout a4(const QString& form, const Words& w, bool currency)
{
    Layout l;
    l.form = form;
    l.name = QStringLiteral("销售单打印");
    l.paper = {Paper::A4};
    l.title = {Title::Company::UserUnit, w.title, 16, 12, 10};
    l.head = {28,
              {{w.code, "code", 0, 0, 0.24},
               {w.date, "date1", 0, 0.24, 0.2},
               {w.store, "store", 0, 0.44, 0.2},
               {w.handler, "name1", 0, 0.64, 0.18},
               {w.payee, "sk_name", 0, 0.82, 0.18},
               {w.customer, "unitname", 5.5, 0, 0.5},
               {w.address, "address1", 5.5, 0.5, 0.5},
               {w.tel, "tel1", 11, 0, 0.4},
               {w.contact, "name2", 11, 0.4, 0.3},
               {w.cheque, "check_code", 11, 0.7, 0.3},
               {w.payment, "sfk", 16.5, 0, 0.4},
               {w.yardTel, "hc_tel1", 16.5, 0.4, 0.3},
               {w.post, "post1", 16.5, 0.7, 0.3},
               {w.yardAddress, "hc_address1", 22, 0, 1}}};
    l.lines = {{{w.goods, "wz_name", w.widths[0]},
                {w.spec, "wz_type", w.widths[1]},
                {w.unit, "wz_unit", w.widths[2]},
                {w.num, "wz_num", w.widths[3], Qt::AlignRight},
                {w.price, "wz_price", w.widths[4], Qt::AlignRight, false, currency},
                {w.rate, "rate", w.widths[5], Qt::AlignRight},
                {w.amount, "wz_money", w.widths[6], Qt::AlignRight},
                {w.remark, "remark", w.widths[7]}},
               7,
               6};
    l.summary = {34,
                 totalRow(w.total, currency ? "sign_total" : "all_money1", w.capitals) +
                     QList<Field>{{w.explain, "explain", 6.5, 0, 1},
                                  {w.keeper, "", 12, 0, 0.2},
                                  {w.approved, "", 12, 0.2, 0.2},
                                  {w.delivered, "", 12, 0.4, 0.2},
                                  {w.received, "", 12, 0.6, 0.2},
                                  {w.writer, "input_name", 12, 0.8, 0.2},
                                  {w.ourAddress, "address", 17.5, 0, 0.6},
                                  {w.fax, "fax", 17.5, 0.6, 0.4},
                                  {w.ourTel, "tel", 23, 0, 0.6},
                                  {"", "soft_label", 28.5, 0, 1}}};
    l.pageNumber.prefix = w.page;
    l.partnerContact = true;
    l.currency = currency;
    return withTax(l, w.tax);
}

// The columns of the 210 × 140 mm bills: no discount; the remark printed or
// its column left blank.
QList<Column> halfColumns(bool remark)
{
    return {{"商品名称", "wz_name", 48},
            {"规格/型号", "wz_type", 30},
            {"单位", "wz_unit", 14},
            {"数量", "wz_num", 20, Qt::AlignRight},
            {"单价", "wz_price", 22, Qt::AlignRight},
            {"金额", "wz_money", 26, Qt::AlignRight},
            {"备注", remark ? "remark" : "", 30}};
}

// The bill and its customer on the 210 × 140 mm bills.
QList<Field> halfHead()
{
    return {{"销售单号：", "code", 0, 0, 0.24},
            {"销售日期：", "date1", 0, 0.24, 0.2},
            {"出仓仓库：", "store", 0, 0.44, 0.2},
            {"业务员：", "name1", 0, 0.64, 0.18},
            {"收款人：", "sk_name", 0, 0.82, 0.18},
            {"客户单位:", "unitname", 5, 0, 0.5},
            {"客户地址:", "address1", 5, 0.5, 0.5},
            {"电话传真:", "tel1", 10, 0, 0.3},
            {"联系人:", "name2", 10, 0.3, 0.2},
            {"支票号：", "check_code", 10, 0.5, 0.25},
            {"收款方式：", "sfk", 10, 0.75, 0.25}};
}

Layout half(const QString& form, int perPage)
{
    Layout l;
    l.form = form;
    l.name = QStringLiteral("销售单打印");
    l.paper = {Paper::A4Width, 140};
    l.title = {Title::Company::UserUnit, "销售单", 14, 10, 9};
    l.head = {16, halfHead()};
    l.lines = {halfColumns(false), 6, 5};
    l.lines.perPage = perPage;
    l.partnerContact = true;
    return withTax(l);
}

// The summary of the 210 × 140 mm bills: the total, two rows of the bill's
// own (from 6 mm), the own company's rows and the footer text.
bill_print::Block halfSummary(const QList<Field>& bill)
{
    return {32, totalRow("金额合计：", "all_money1", "大写金额：") + bill + bill_print::companyFields(16) +
                    QList<Field>{{"", "soft_label", 27, 0, 1}}};
}

Layout bill22x14()
{
    Layout l = half("Tshowprint2Form", 10);
    l.summary = halfSummary({{"备注：", "explain", 6, 0, 1},
                             {"仓管：", "", 11, 0, 0.2},
                             {"核准：", "", 11, 0.2, 0.2},
                             {"送货：", "", 11, 0.4, 0.2},
                             {"签收：", "", 11, 0.6, 0.2},
                             {"制单：", "input_name", 11, 0.8, 0.2}});
    return l;
}

Layout bill22x15()
{
    Layout l = half("Tshowprint22Form", 0);
    l.lines.columns = halfColumns(true);
    l.summary = halfSummary({{"制单人：", "input_name", 6, 0, 0.25},
                             {"送货：", "", 6, 0.25, 0.25},
                             {"核准：", "", 6, 0.5, 0.25},
                             {"签收：", "", 6, 0.75, 0.25},
                             {"备注：", "explain", 11, 0, 1}});
    return l;
}

Layout bill22x9()
{
    Layout l;
    l.form = QStringLiteral("Tshowprint3Form");
    l.name = QStringLiteral("销售单打印");
    // 90 mm of paper: narrow margins leave room for six lines.
    l.paper = {Paper::Bill22x9, 0, {5, 8, 8, 4}};
    l.title = {Title::Company::UnitName, "销售单", 13, 8, 7};
    l.head = {10.5,
              {{"销售单号：", "code", 0, 0, third},
               {"销售日期：", "date1", 0, third, third},
               {"出仓仓库：", "store", 0, 2 * third, third},
               {"客户单位:", "unitname", 5, 0, 0.6},
               {"开单人：", "input_name", 5, 0.6, 0.4}}};
    // The goods' model (规格) follows the name without a caption of its own.
    l.lines = {{{"商品名称", "wz_name", 50},
                {"", "wz_type", 30},
                {"单位", "wz_unit", 14},
                {"数量", "wz_num", 20, Qt::AlignRight},
                {"单价", "wz_price", 22, Qt::AlignRight},
                {"金额", "wz_money", 26, Qt::AlignRight},
                {"备注", "", 40}},
               6,
               5,
               true,
               6};
    l.summary = {16,
                 totalRow("金额合计：", "all_money1", "大写金额：") +
                     QList<Field>{{"签收：", "", 6, 0, 0.3}, {"备注：", "explain", 6, 0.3, 0.7}, {"", "soft_label", 11, 0, 1}}};
    l.pageNumber.shown = false;
    return withTax(l);
}

Layout taxA4()
{
    Layout l;
    l.form = QStringLiteral("Tshow_taxprintForm");
    l.name = QStringLiteral("销售单打印");
    l.paper = {Paper::A4};
    l.title = {Title::Company::None, "销售货物或者提供应税劳务清单", 16, 18, 10};
    l.head = {11,
              {{"购买方名称:", "unitname", 0, 0, 0.5},
               {"销售方名称:", "mycompany", 0, 0.5, 0.5},
               {"所属增值税专用发票代码:", "fpdm", 5.5, 0, 0.5},
               {"号码:", "fphm", 5.5, 0.5, 0.5}}};
    l.lines = {{{"序号", "", 12, Qt::AlignRight, true},
                {"货物劳务名称", "wz_name", 40},
                {"规格型号", "wz_type", 26},
                {"单位", "wz_unit", 12},
                {"数量", "wz_num", 18, Qt::AlignRight},
                {"单价", "wz_price", 20, Qt::AlignRight},
                {"金额", "wz_money", 24, Qt::AlignRight},
                {"税率(%)", "tax_rate", 14, Qt::AlignRight},
                {"税额", "tax_money", 24, Qt::AlignRight}},
               7,
               6,
               false,
               26};
    // The sums under the amount and tax columns (128 and 166 of 190 mm).
    constexpr double col = 24.0 / 190;
    l.summary = {25,
                 {{"合计", "", 1, 0, 0.2},
                  {"", "wz_money1", 1, 128.0 / 190, col, true},
                  {"", "tax_money1", 1, 166.0 / 190, col, true},
                  {"备注", "explain", 7, 0, 1},
                  {"销售方(章)", "", 13, 0, 0.5},
                  {"销售日期：", "date1", 13, 0.5, 0.5},
                  {"注：本清单一式两联：第一联，销售方留存；第二联，销售方送交购买方。", "", 19, 0, 1}}};
    l.pageNumber = {6, 11, 5, "第", "页", true, true};
    l.dateFormat = QStringLiteral("yyyy年M月d日");
    l.sums = {{"wz_money1", "wz_money"}, {"tax_money1", "tax_money"}};
    return l;
}

Layout bill22x14Md()
{
    Layout l = half("Tshowprint22x14_mdForm", 10);
    l.head = {11,
              {{"销售单号：", "code", 0, 0, 0.25},
               {"销售日期：", "date1", 0, 0.25, 0.25},
               {"出仓仓库：", "store", 0, 0.5, 0.25},
               {"收款人：", "sk_name", 0, 0.75, 0.25},
               {"客户单位:", "unitname", 5, 0, 0.6},
               {"客户电话:", "tel1", 5, 0.6, 0.4}}};
    l.summary = {27,
                 totalRow("金额合计", "all_money1", "大写金额") +
                     QList<Field>{{"说明：", "explain", 6, 0, 0.6},
                                  {"白单存根      红单回单      黄单客户", "", 6, 0.6, 0.4},
                                  {"已付订金：", "", 11, 0, 0.25},
                                  {"尚欠：", "", 11, 0.25, 0.25},
                                  {"送货验收及经手人：", "", 11, 0.5, 0.25},
                                  {"签收单位及欠款人：", "", 11, 0.75, 0.25},
                                  {"本单位地址：", "address", 16, 0, 0.6},
                                  {"本单位电话：", "tel", 16, 0.6, 0.4},
                                  {"", "soft_label", 21, 0, 1}}};
    return l;
}

}  // namespace

const QList<Layout>& layouts()
{
    static const QList<Layout> l = {
        a4(QStringLiteral("TshowprintForm"), chinese(), false),
        bill22x14(),
        bill22x15(),
        bill22x9(),
        taxA4(),
        bill22x14Md(),
        a4(QStringLiteral("Tshow_eprintForm"), english(), true),
    };
    return l;
}

const Layout& layoutOf(Format format) { return layouts().at(int(format)); }

QList<Field> totalRow(const QString& total, const QString& figures, const QString& capitals, double y)
{
    return {{total, figures, y, 0, 0.3}, {"", "tax_text", y, 0.3, 0.22}, {capitals, "all_money2", y, 0.52, 0.48}};
}

Layout withTax(Layout l, const QString& caption)
{
    l.captionedSums = {{QStringLiteral("tax_text"), caption, QStringLiteral("tax_money")}};
    return l;
}

}  // namespace show_print
