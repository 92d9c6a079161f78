/*
 * Turns a list of component lines into a printable report. setLines converts the lines to rows
 * with named columns, report describes the page and refers to those names, and document, preview
 * and writePdf join the two. The report is built anew on each call, so the public texts and the
 * lines must be set beforehand. printBom does all this for a stored bill.
 */
#include "masterdata/ui/cbomprint.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "platform/dialogs.h"

using namespace plat::print;

TbomprintForm::TbomprintForm(TgrobalsForm& g) : m_g(g)
{
    titlename = bom::printTitle(g);
    soft_label = TgrobalsForm::get_print_label();
    // An empty list still gives m_rows its column names, so a report can be laid out before lines
    // are set.
    setLines({});
}

// Replaces the earlier rows. Values are matched to names by position, so both lists must keep the
// same order; in_price lands under wz_price and in_money under wz_money, the names the report asks
// for.
void TbomprintForm::setLines(const QList<bom::Line>& lines)
{
    m_rows = RowSet({QStringLiteral("wz_code"), QStringLiteral("wz_name"), QStringLiteral("wz_type"), QStringLiteral("wz_unit"),
                     QStringLiteral("wz_num"), QStringLiteral("wz_price"), QStringLiteral("wz_money")});
    for (const bom::Line& l : lines)
        m_rows.addRow({l.wz_code, l.wz_name, l.wz_type, l.wz_unit, l.wz_num, l.in_price, l.in_money});
}

Report TbomprintForm::report() const
{
    Report r(PageSetup::a4(QPageLayout::Portrait));
    r.setName(QStringLiteral("产品BOM表打印"));
    r.setParam(QStringLiteral("titlename"), titlename)
        .setParam(QStringLiteral("code"), code)
        .setParam(QStringLiteral("name"), name)
        .setParam(QStringLiteral("remark"), remark)
        .setParam(QStringLiteral("soft_label"), soft_label);
    Table t;
    t.col(QStringLiteral("部件代码"), field(QStringLiteral("wz_code")), 30)
        .col(QStringLiteral("部件名称"), field(QStringLiteral("wz_name")), 44)
        .col(QStringLiteral("部件规格"), field(QStringLiteral("wz_type")), 32)
        .col(QStringLiteral("单位"), field(QStringLiteral("wz_unit")), 14)
        .col(QStringLiteral("数量"), field(QStringLiteral("wz_num")), 20, Qt::AlignRight)
        .col(QStringLiteral("单价"), field(QStringLiteral("wz_price")), 20, Qt::AlignRight)
        .col(QStringLiteral("金额"), field(QStringLiteral("wz_money")).format(decimals(2)), 25, Qt::AlignRight);
    t.cellStyle(TextStyle().box().shrink());
    r.pageHeader(11).text({0, 0, r.width(), 10}, param(QStringLiteral("titlename")), TextStyle(16).bold().center());
    r.title(8).spread(0, 1, t.width(), 6,
                      {QStringLiteral("商品代码：") + param(QStringLiteral("code")),
                       QStringLiteral("商品名称：") + param(QStringLiteral("name")),
                       QStringLiteral("出仓日期：") + printDate()});
    r.columnHeader(7).captions(t);
    r.detail(6).cells(t);
    // The band is 16 high: the remark takes 1 to 8 and the label 9 to 15, so a taller remark box
    // needs a lower label and a higher band.
    r.summary(16)
        .text({0, 1, t.width(), 7}, QStringLiteral("备注:") + param(QStringLiteral("remark")), TextStyle().box())
        .text({0, 9, t.width(), 6}, param(QStringLiteral("soft_label")));
    // Page footer: '页码 ' + PageNumber
    r.pageFooter(6).text({0, 1, r.width(), 5}, QStringLiteral("页码 ") + pageNumber(), TextStyle(8).right());
    return r;
}

Document TbomprintForm::document() const { return layout(report(), m_rows); }

Document TbomprintForm::preview() const { return previewReport(report(), m_rows); }

bool TbomprintForm::writePdf(const QString& path, QString* error) const { return plat::print::writePdf(document(), path, error); }

// Returns false after a message both when loading fails and when the bill is empty. True means
// that the preview was called, not that something was printed. Title and print label come from the
// constructor.
bool printBom(TgrobalsForm& g, const QString& product)
{
    QList<bom::Line> lines;
    if (!bom::loadLines(g, product, &lines)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    if (lines.isEmpty()) {
        plat::messageBox(QStringLiteral("没有数据, 不能打印"));
        return false;
    }
    TbomprintForm p(g);
    p.code = product;
    p.name = bom::productName(g, product);
    p.remark = bom::productRemark(g, product);
    p.setLines(lines);
    p.preview();
    return true;
}
