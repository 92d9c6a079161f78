/*
 * Builds the printed goods list and takes it from a row count to the preview. printGoodsList()
 * checks that there is something to print, sets the two texts on a form, loads the rows and
 * previews them. report() describes the layout alone; document() and preview() join it with
 * m_rows, and writePdf() goes through document(), so load() has to run before any of the three.
 */
#include "masterdata/ui/cwzdmprint.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "masterdata/goods.h"
#include "platform/dialogs.h"

using namespace plat::print;

TwzdmprintForm::TwzdmprintForm(TgrobalsForm& g) : m_g(g) { soft_label = TgrobalsForm::get_print_label(); }

Report TwzdmprintForm::report() const
{
    Report r(PageSetup::a4(QPageLayout::Landscape));
    r.setName(QStringLiteral("商品资料"));
    r.setParam(QStringLiteral("titlename"), titlename).setParam(QStringLiteral("soft_label"), soft_label);
    Table t;
    // The ten widths add up to 277, so a wider column takes room from the rest of the landscape
    // page.
    t.col(QStringLiteral("商品代码"), field(QStringLiteral("code")), 28)
        .col(QStringLiteral("商品名称"), field(QStringLiteral("name")), 50)
        .col(QStringLiteral("商品类别"), field(QStringLiteral("type")), 25)
        .col(QStringLiteral("商品简称"), field(QStringLiteral("short")), 22)
        .col(QStringLiteral("商品规格"), field(QStringLiteral("shape")), 30)
        .col(QStringLiteral("单位"), field(QStringLiteral("units")), 15)
        .col(QStringLiteral("产地"), field(QStringLiteral("area")), 25)
        .col(QStringLiteral("进仓价格 "), field(QStringLiteral("ck_inprice")), 27, Qt::AlignRight)
        .col(QStringLiteral("进仓均价"), field(QStringLiteral("jj_inprice")), 27, Qt::AlignRight)
        .col(QStringLiteral("建议售价"), field(QStringLiteral("ck_show")), 28, Qt::AlignRight);
    t.cellStyle(TextStyle().box().shrink());
    // The title band is filled exactly: the title takes 0 to 9 and the date 9 to 14, in a box 60
    // wide that ends at the right edge.
    r.title(14)
        .text({0, 0, r.width(), 9}, param(QStringLiteral("titlename")), TextStyle(16).bold().center())
        .text({r.width() - 60, 9, 60, 5}, printDate(), TextStyle(9).right());
    r.columnHeader(7).captions(t);
    r.detail(6).cells(t);
    r.summary(9).text({0, 1, t.width(), 7}, param(QStringLiteral("soft_label")), TextStyle().box());
    pageNumberFooter(r, QStringLiteral("页码："));
    return r;
}

bool TwzdmprintForm::load()
{
    QList<QSqlRecord> records;
    // A failed select returns before m_rows is assigned, so rows from an earlier load stay in
    // place.
    if (!m_g.db().select(QStringLiteral("select * from %1 order by code").arg(m_g.db().tableSql(goods::table())), {}, &records))
        return false;
    m_rows = RowSet::fromRecords(records);
    return true;
}

Document TwzdmprintForm::document() const { return layout(report(), m_rows); }

Document TwzdmprintForm::preview() const { return previewReport(report(), m_rows); }

bool TwzdmprintForm::writePdf(const QString& path, QString* error) const
{
    return plat::print::writePdf(document(), path, error);
}

QString goodsListTitle(TgrobalsForm& g)
{
    // If the query leaves this variant null, toString() gives an empty string and the title is the
    // bare "商品资料".
    QVariant company;
    g.db().scalar(QStringLiteral("select userunit from userunit"), {}, &company);
    return company.toString() + QStringLiteral("商品资料");
}

bool printGoodsList(TgrobalsForm& g)
{
    const std::optional<int> n = g.all_num(goods::table());
    // No value is reported as a database error and a count of 0 as nothing to print. The test for
    // no value must stay first, because *n needs one.
    if (!n) {
        plat::messageBox(msg::dbError());
        return false;
    }
    if (*n == 0) {
        plat::messageBox(QStringLiteral("没有数据，不能打印"));
        return false;
    }
    TwzdmprintForm f(g);
    f.titlename = goodsListTitle(g);
    f.soft_label = TgrobalsForm::get_print_label();
    if (!f.load()) {
        plat::messageBox(msg::dbError());
        return false;
    }
    f.preview();
    return true;
}
