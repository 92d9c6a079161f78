#include "purchasing/ui/cinprint.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "platform/dialogs.h"

using namespace plat::print;

namespace stockin_print {

using bill_print::companyRows;
using bill_print::filled;
using bill_print::labelled;
using bill_print::pages;
using bill_print::preview;
using bill_print::tellNotLoaded;

namespace {

Table cellsShrinking(Table t)
{
    t.cellStyle(TextStyle().box().shrink());
    return t;
}

// "打印(A4)": TinprintForm.
Report a4Layout()
{
    Report r(paperOf(Format::A4));
    r.setName(QStringLiteral("进仓单打印"));
    const double w = r.width();
    r.pageHeader(12).text({0, 0, w, 10}, param(QStringLiteral("titlename")), TextStyle(16).font(QStringLiteral("黑体")).bold().center());
    Band& title = r.title(18);
    companyRows(title, w, 0);
    labelled(title, 0, 11.5, w / 3, 5, QStringLiteral("进仓单号"), param(QStringLiteral("code")));
    labelled(title, w / 3, 11.5, w / 3, 5, QStringLiteral("进仓仓库："), param(QStringLiteral("store")));
    labelled(title, w * 2 / 3, 11.5, w / 3, 5, QStringLiteral("进货单位"), param(QStringLiteral("unitname")));

    Table t;
    t.col(QStringLiteral("商品代码"), field(QStringLiteral("wz_code")), 28)
        .col(QStringLiteral("商品名称"), field(QStringLiteral("wz_name")), 46)
        .col(QStringLiteral("规格/型号"), field(QStringLiteral("wz_type")), 28)
        .col(QStringLiteral("单位"), field(QStringLiteral("wz_unit")), 12)
        .col(QStringLiteral("数量"), field(QStringLiteral("wz_num")), 18, Qt::AlignRight)
        .col(QStringLiteral("单价"), field(QStringLiteral("wz_price")), 20, Qt::AlignRight)
        .col(QStringLiteral("税率(%)"), field(QStringLiteral("tax_rate")), 14, Qt::AlignRight)
        .col(QStringLiteral("金额"), field(QStringLiteral("all_money")), 24, Qt::AlignRight);
    t = cellsShrinking(t);
    r.columnHeader(7).captions(t);
    r.detail(6).cells(t);

    Band& s = r.summary(20);
    labelled(s, 0, 1, w / 3, 5, QStringLiteral("金额合计："), param(QStringLiteral("all_money1")));
    labelled(s, w / 3, 1, w * 2 / 3, 5, QStringLiteral("大写金额："), param(QStringLiteral("all_money2")));
    labelled(s, 0, 7, w / 3, 5, QStringLiteral("开单人："), param(QStringLiteral("input_name")));
    labelled(s, w / 3, 7, w / 3, 5, QStringLiteral("经手人："), param(QStringLiteral("name1")));
    labelled(s, w * 2 / 3, 7, w / 3, 5, QStringLiteral("备注："), param(QStringLiteral("explain")));
    s.text({0, 13, w, 5}, param(QStringLiteral("soft_label")), TextStyle(8));
    pageNumberFooter(r);
    return r;
}

// "打印(22X14)": Tinprint1Form.
Report bill22x14Layout()
{
    Report r(paperOf(Format::Bill22x14));
    r.setName(QStringLiteral("进仓单打印"));
    const double w = r.width();
    r.pageHeader(10).text({0, 0, w, 9}, param(QStringLiteral("titlename")), TextStyle(14).font(QStringLiteral("黑体")).bold().center());
    Band& title = r.title(17);
    companyRows(title, w, 0);
    labelled(title, 0, 11, w / 3, 5, QStringLiteral("进仓单号"), param(QStringLiteral("code")));
    labelled(title, w / 3, 11, w / 3, 5, QStringLiteral("进仓仓库："), param(QStringLiteral("store")));
    labelled(title, w * 2 / 3, 11, w / 3, 5, QStringLiteral("进货单位"), param(QStringLiteral("unitname")));

    Table t;
    t.col(QStringLiteral("商品名称"), field(QStringLiteral("wz_name")), 48)
        .col(QStringLiteral("规格/型号"), field(QStringLiteral("wz_type")), 26)
        .col(QStringLiteral("单位"), field(QStringLiteral("wz_unit")), 12)
        .col(QStringLiteral("数量"), field(QStringLiteral("wz_num")), 18, Qt::AlignRight)
        .col(QStringLiteral("单价"), field(QStringLiteral("wz_price")), 20, Qt::AlignRight)
        .col(QStringLiteral("税率(%)"), field(QStringLiteral("tax_rate")), 14, Qt::AlignRight)
        .col(QStringLiteral("金额"), field(QStringLiteral("all_money")), 24, Qt::AlignRight)
        .col(QStringLiteral("备注"), field(QStringLiteral("remark")), 38);
    t = cellsShrinking(t);
    r.columnHeader(6).captions(t);
    r.detail(6).cells(t);

    Band& s = r.summary(18);
    labelled(s, 0, 1, w / 3, 5, QStringLiteral("金额合计："), param(QStringLiteral("all_money1")));
    labelled(s, w / 3, 1, w * 2 / 3, 5, QStringLiteral("大写金额："), param(QStringLiteral("all_money2")));
    labelled(s, 0, 6.5, w / 3, 5, QStringLiteral("开单人："), param(QStringLiteral("input_name")));
    labelled(s, w / 3, 6.5, w / 3, 5, QStringLiteral("经手人："), param(QStringLiteral("name1")));
    labelled(s, w * 2 / 3, 6.5, w / 3, 5, QStringLiteral("说明："), param(QStringLiteral("explain")));
    s.text({0, 12, w, 5}, param(QStringLiteral("soft_label")), TextStyle(8));
    pageNumberFooter(r);
    return r;
}

// "打印(22X9)": Tinprint3Form.  The bill's header sits in the column header
// band, so every page of a long bill names its bill.
Report bill22x9Layout()
{
    Report r(paperOf(Format::Bill22x9));
    r.setName(QStringLiteral("进仓单打印"));
    const double w = r.width();
    r.pageHeader(8).text({0, 0, w, 7}, param(QStringLiteral("titlename")), TextStyle(13).font(QStringLiteral("黑体")).bold().center());

    Table t;
    t.col(QStringLiteral("商品名称"), field(QStringLiteral("wz_name")), 50)
        .col(QStringLiteral("商品规格"), field(QStringLiteral("wz_type")), 30)
        .col(QStringLiteral("单位"), field(QStringLiteral("wz_unit")), 14)
        .col(QStringLiteral("数量"), field(QStringLiteral("wz_num")), 20, Qt::AlignRight)
        .col(QStringLiteral("单价"), field(QStringLiteral("wz_price")), 22, Qt::AlignRight)
        .col(QStringLiteral("金额"), field(QStringLiteral("all_money")), 26, Qt::AlignRight)
        .col(QStringLiteral("备注"), field(QStringLiteral("remark")), 38);
    t = cellsShrinking(t);

    Band& h = r.columnHeader(21);
    labelled(h, 0, 0, w / 3, 5, QStringLiteral("进仓单号"), param(QStringLiteral("code")));
    labelled(h, 0, 5, w / 2, 5, QStringLiteral("进货单位："), param(QStringLiteral("unitname")));
    labelled(h, w / 2, 5, w / 2, 5, QStringLiteral("进仓仓库："), param(QStringLiteral("store")));
    labelled(h, 0, 10, w / 3, 5, QStringLiteral("部门："), param(QStringLiteral("department")));
    labelled(h, w / 3, 10, w / 3, 5, QStringLiteral("日期："), param(QStringLiteral("date1")));
    labelled(h, w * 2 / 3, 10, w / 3, 5, QStringLiteral("用途："), param(QStringLiteral("explain")));
    h.add(t.captionRow(15, 6));
    r.detail(5).cells(t);

    Band& s = r.summary(12);
    const double amount = t.rect(QStringLiteral("金额"), 0, 6).left();
    s.text(t.span(QStringLiteral("商品名称"), QStringLiteral("商品名称"), 0, 6), QStringLiteral("合计金额"), TextStyle().box().center());
    s.text(QRectF(t.rect(QStringLiteral("商品规格"), 0, 6).left(), 0, amount - t.rect(QStringLiteral("商品规格"), 0, 6).left(), 6),
           param(QStringLiteral("all_money2")), TextStyle().box().shrink());
    s.text(t.span(QStringLiteral("金额"), QStringLiteral("备注"), 0, 6), param(QStringLiteral("all_money1")), TextStyle().box().shrink());
    const double q = w / 4;
    labelled(s, 0, 6.5, q, 5, QStringLiteral("主管："), QString());
    labelled(s, q, 6.5, q, 5, QStringLiteral("仓管员："), QString());
    labelled(s, 2 * q, 6.5, q, 5, QStringLiteral("经手人："), param(QStringLiteral("name1")));
    s.text({3 * q, 6.5, q, 5}, param(QStringLiteral("soft_label")), TextStyle(8).right());
    r.pageFooter(5).text({0, 0.5, w, 4}, QStringLiteral("页码 ") + pageNumber(), TextStyle(8).right());
    return r;
}

}  // namespace

PageSetup paperOf(Format format)
{
    switch (format) {
    case Format::A4:
        return paper(Paper::A4);
    case Format::Bill22x14:
        return paper(Paper::Bill22x14);
    case Format::Bill22x9: {
        // 90 mm of paper: narrow margins above and below leave room for lines.
        PageSetup s = paper(Paper::Bill22x9);
        s.setMargins(10, 5, 10, 5);
        return s;
    }
    }
    return paper(Paper::A4);
}

Report layout(Format format)
{
    switch (format) {
    case Format::A4:
        return a4Layout();
    case Format::Bill22x14:
        return bill22x14Layout();
    case Format::Bill22x9:
        return bill22x9Layout();
    }
    return a4Layout();
}

Report report(Format format, const Printout& printout) { return filled(layout(format), printout); }

Document document(Format format, const Printout& printout) { return pages(layout(format), printout); }

bool printStockIn(TgrobalsForm& g, const QString& number, Format format, PrintOutput& output)
{
    Printout p;
    const Load l = storedPrintout(g, number, format, &p);
    if (l != Load::Found) {
        tellNotLoaded(l);
        return false;
    }
    return preview(p, layout(format), output);
}

bool printStockIn(TgrobalsForm& g, const QString& workTable, const BillHeader& header, Format format, PrintOutput& output)
{
    Printout p;
    if (!workingPrintout(g, workTable, header, format, &p)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    return preview(p, layout(format), output);
}

QString printFormName(Format format)
{
    switch (format) {
    case Format::A4:
        return QStringLiteral("TinprintForm");
    case Format::Bill22x14:
        return QStringLiteral("Tinprint1Form");
    case Format::Bill22x9:
        return QStringLiteral("Tinprint3Form");
    }
    return {};
}

}  // namespace stockin_print
