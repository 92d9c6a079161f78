#pragma once
// Two layouts of the shapes the printouts take: the goods list (a list over
// many pages) and the stock-in bill on 22×14 cm paper (a boxed bill with a
// fixed number of lines per page).  The tests run them over rows made here.

#include "platform/print/print.h"

#include <QDate>

namespace sample {

using namespace plat::print;

// Stands in for the program's own conversion of amounts into capitals: the
// digits of the amount with two decimals, written as capitals.
inline QString standInCapitals(double amount)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    QString out;
    for (QChar c : QString::number(amount, 'f', 2)) {
        if (c.isDigit())
            out += digits[c.digitValue()];
        else if (c == u'.')
            out += QStringLiteral("点");
        else if (c == u'-')
            out += QStringLiteral("负");
    }
    return out + QStringLiteral("元");
}

inline Table goodsTable()
{
    Table t;
    t.col("商品代码", field("code"), 25)
        .col("商品名称", field("name"), 45)
        .col("商品类别", field("type"), 25)
        .col("商品简称", field("short"), 25)
        .col("商品规格", field("shape"), 30)
        .col("单位", field("units"), 15)
        .col("产地", field("area"), 25)
        .col("进仓价格 ", field("ck_inprice"), 27, Qt::AlignRight)
        .col("进仓均价", field("jj_inprice"), 27, Qt::AlignRight)
        .col("建议售价", field("ck_show"), 27, Qt::AlignRight);
    return t;
}

// A4 landscape: title once, a page header and the column captions on every
// page, boxed rows, the totals and the footer text in the summary, page
// number and page count at the foot.
inline Report goodsListLayout()
{
    Report r(PageSetup::a4(QPageLayout::Landscape));
    r.setName("商品资料").setParam("titlename", "样本公司商品资料").setParam("soft_label", "进销存管理系统")
        .setPrintDate(QDate(2024, 3, 5));
    const Table t = goodsTable();
    r.pageHeader(6).text({0, 0, r.width(), 5}, "样本公司 商品资料", TextStyle(8).right());
    r.title(14)
        .text({0, 0, r.width(), 9}, param("titlename"), TextStyle(16).bold().center())
        .text({r.width() - 60, 9, 60, 5}, "打印日期：" + printDate(), TextStyle(9).right());
    r.columnHeader(7).captions(t);
    r.detail(6).cells(t);
    r.summary(16)
        .text(t.span("商品代码", "产地", 0, 7), "合计：共" + count() + "种", TextStyle().box())
        .text(t.rect("进仓价格 ", 0, 7), sum("ck_inprice"), TextStyle().box().right())
        .text(t.span("进仓均价", "建议售价", 0, 7), QString(), TextStyle().box())
        .text({0, 8, t.width(), 7}, param("soft_label"), TextStyle().box());
    r.pageFooter(6)
        .text({0, 1, 80, 5}, "本页进价小计：" + sum("ck_inprice", Scope::Page), TextStyle(8))
        .text({0, 1, r.width(), 5}, "页码：" + pageNumber() + " 共" + pageCount() + "页", TextStyle(8).right());
    return r;
}

// Prices are i + 0.25, so the sums are exact: rows 1..n add up to
// n(n+1)/2 + n/4.
inline RowSet goodsRows(int n)
{
    RowSet rows({"code", "name", "type", "short", "shape", "units", "area", "ck_inprice", "jj_inprice", "ck_show"});
    for (int i = 1; i <= n; ++i) {
        rows.addRow({QStringLiteral("G%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("商品%1号").arg(i),
                     QStringLiteral("五金"), QStringLiteral("SP%1").arg(i), QStringLiteral("M%1").arg(i % 12 + 3),
                     QStringLiteral("个"), QStringLiteral("上海"), i + 0.25, double(i), i * 2.0});
    }
    return rows;
}

inline Table billTable()
{
    Table t;
    t.col("商品名称", field("wz_name"), 50)
        .col("规格/型号", field("wz_type"), 25)
        .col("单位", field("wz_unit"), 12)
        .col("数量", field("wz_num"), 18, Qt::AlignRight)
        .col("单价", field("wz_price"), 20, Qt::AlignRight)
        .col("税率(%)", field("tax_rate"), 15, Qt::AlignRight)
        .col("金额", field("all_money"), 25, Qt::AlignRight)
        .col("备注", field("remark"), 35);
    return t;
}

// The stock-in bill on 22×14 cm paper, five lines a page.
inline Report stockInBillLayout()
{
    Report r(paper(Paper::Bill22x14));
    r.setName("进仓单打印").setLinesPerPage(5).setCapitals(standInCapitals);
    r.setParam("titlename", "样本公司进仓单")
        .setParam("code", "JC20240305001")
        .setParam("store", "一号仓库")
        .setParam("unitname", "华东五金有限公司")
        .setParam("date1", QDate(2024, 3, 5))
        .setParam("address", "上海市中山路1号")
        .setParam("tel", "021-12345678")
        .setParam("input_name", "张三")
        .setParam("name1", "李四")
        .setParam("explain", "月初进货")
        .setParam("soft_label", "进销存管理系统");
    const Table t = billTable();
    const double w = t.width();

    r.pageHeader(9).text({0, 0, w, 8}, param("titlename"), TextStyle(14).font("黑体").center());
    r.title(11)
        .spread(0, 0, w, 5, {"进仓单号：" + param("code"), "进仓仓库：" + param("store"), "日期：" + param("date1")})
        .spread(0, 5.5, w, 5, {"进货单位：" + param("unitname"), "本单位地址：" + param("address"),
                               "本单位电话：" + param("tel")});
    r.columnHeader(6).captions(t);
    r.detail(6).cells(t);
    r.summary(19)
        .text(t.span("商品名称", "税率(%)", 0, 6), "大写金额：" + capitals(sum("all_money")), TextStyle().box())
        .text(t.span("金额", "备注", 0, 6), "金额合计：￥" + sum("all_money") + "元", TextStyle().box())
        .spread(0, 7, w, 5, {"开单人：" + param("input_name"), "经手人：" + param("name1"), "说明：" + param("explain")})
        .text({0, 13, w, 5}, param("soft_label"), TextStyle(8));
    pageNumberFooter(r);
    return r;
}

inline RowSet billRows(int n)
{
    static const char* const names[] = {"六角螺丝", "平垫圈", "弹簧垫圈", "膨胀螺栓", "自攻螺钉", "铆钉", "开口销"};
    RowSet rows({"wz_name", "wz_type", "wz_unit", "wz_num", "wz_price", "tax_rate", "all_money", "remark"});
    for (int i = 0; i < n; ++i) {
        const double num = 10 * (i + 1);
        const double price = 0.5 + i;
        rows.addRow({QString::fromUtf8(names[i % 7]), QStringLiteral("M%1").arg(6 + i), QStringLiteral("个"), num,
                     price, 17, num * price, i == 0 ? QStringLiteral("加急") : QString()});
    }
    return rows;
}

}  // namespace sample
