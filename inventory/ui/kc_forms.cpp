/*
 * Checks the stored stock against the bills in a dialog and can rebuild it, and registers that
 * dialog with the four stock reports. Opening fills the upper grid from kc_name_all; a run
 * compares, lists the differences in the lower grid, and rebuilds after the operator agrees. The
 * grids are given pointers to row sets that the window owns, so a grid is detached with a null
 * pointer before its rows change and attached again afterwards. Export fetches its own rows
 * through stock_check and does not use the ones on screen.
 */
#include "inventory/ui/kc_forms.h"

#include "core/csvtell.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "inventory/stock_lists.h"
#include "listing/ui/grid.h"
#include "listing/ui/listform.h"
#include "platform/csv.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* button(QWidget* parent, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

listing::Column text(const QString& caption, const QString& column) { return {caption, column}; }
listing::Column number(const QString& caption, const QString& column) { return {caption, column, listing::Column::Kind::Number}; }

// The CSV export: the file asked for, written, the outcome told.
void exportRows(const QStringList& header, const QList<plat::CsvRow>& rows)
{
    // With no rows the export ends quietly, before a file name is asked for. An empty path below
    // ends it in the same way, with nothing written and no outcome told.
    if (rows.isEmpty())
        return;
    const QString path = plat::askCsvSaveFile(QStringLiteral("导出数据"));
    if (path.isEmpty())
        return;
    msg::tellExport(plat::exportCsv(path, header, rows));
}

// A failed statement: `lead` for the operator, the database's message in the log.
void tellFailure(const QString& error, const QString& lead = msg::dbError()) { plat::messageBox(msg::failed(lead, error)); }

const QString kCode = QStringLiteral("商品代码");

}  // namespace

// The closing call to FormActivate loads the stock during construction, so it must stay after the
// creation of DBGrid1 and tjLabel, which it uses.
Tkc_name_allForm::Tkc_name_allForm(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setWindowTitle(QStringLiteral("库存校验-") + TgrobalsForm::get_software_name());
    DBGrid1 = new listing::Grid({text(kCode, QStringLiteral("code1")), text(QStringLiteral("商品名称"), QStringLiteral("wz_name")),
                                 text(QStringLiteral("规格/型号"), QStringLiteral("wz_type")),
                                 text(QStringLiteral("计量单位"), QStringLiteral("wz_unit")), number(QStringLiteral("数量"), QStringLiteral("num")),
                                 text(QStringLiteral("仓库"), QStringLiteral("store"))},
                                this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    diffGrid = new listing::Grid({text(QStringLiteral("差异"), QStringLiteral("kind")), text(kCode, QStringLiteral("code")),
                                  text(QStringLiteral("仓库"), QStringLiteral("store")), number(QStringLiteral("库存数量"), QStringLiteral("stored")),
                                  number(QStringLiteral("单据计算数量"), QStringLiteral("computed")),
                                  text(QStringLiteral("库存中的名称"), QStringLiteral("stored_names")),
                                  text(QStringLiteral("商品资料中的名称"), QStringLiteral("goods_names"))},
                                 this);
    diffGrid->setObjectName(QStringLiteral("diffGrid"));
    // These names repeat the columns of diffGrid, and their order must match the values appended
    // in showDifferences. Moving one name without its value would put figures under the wrong
    // heading.
    m_differences.columns = {QStringLiteral("kind"),     QStringLiteral("code"),         QStringLiteral("store"),      QStringLiteral("stored"),
                             QStringLiteral("computed"), QStringLiteral("stored_names"), QStringLiteral("goods_names")};
    tjLabel = new QLabel(this);
    ProgressBar1 = new QProgressBar(this);
    // The bar marks stages and not a measured share: 0 at the start, 3 after the check, 7 when the
    // stock agrees or has been rebuilt. On the other outcomes it stays at 3.
    ProgressBar1->setRange(0, 7);
    ProgressBar1->setValue(0);
    findBitBtn = button(this, QStringLiteral("运行"), "findBitBtn");
    out_dataBitBtn = button(this, QStringLiteral("导出数据"), "out_dataBitBtn");
    quitBitBtn = button(this, QStringLiteral("退出"), "quitBitBtn");
    connect(findBitBtn, &QPushButton::clicked, this, &Tkc_name_allForm::findBitBtnClick);
    connect(out_dataBitBtn, &QPushButton::clicked, this, &Tkc_name_allForm::out_dataBitBtnClick);
    connect(quitBitBtn, &QPushButton::clicked, this, &Tkc_name_allForm::quitBitBtnClick);
    auto* v = new QVBoxLayout(this);
    v->addWidget(DBGrid1, 3);
    v->addWidget(new QLabel(QStringLiteral("与单据不一致之处："), this));
    v->addWidget(diffGrid, 2);
    auto* status = new QHBoxLayout;
    status->addWidget(tjLabel, 1);
    status->addWidget(ProgressBar1, 1);
    v->addLayout(status);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(findBitBtn);
    buttons->addWidget(out_dataBitBtn);
    buttons->addStretch();
    buttons->addWidget(quitBitBtn);
    v->addLayout(buttons);
    resize(860, 600);
    FormActivate();
}

void Tkc_name_allForm::FormActivate()
{
    tjLabel->clear();
    kc_name_all_refresh();
}

void Tkc_name_allForm::kc_name_all_refresh()
{
    // The grid lets go of m_stock before select writes into it.
    DBGrid1->setRows(nullptr);
    if (!m_g.db().select(QStringLiteral("select code1, wz_name, wz_type, wz_unit, num, store from kc_name_all order by store, code1"), {},
                         &m_stock)) {
        // Replacing the rows with an empty set keeps a failed read from showing old or partly read
        // stock. The grid is attached to that empty set below.
        m_stock = plat::Rows();
        tellFailure(m_g.db().lastError());
    }
    DBGrid1->setRows(&m_stock);
}

void Tkc_name_allForm::showDifferences(const QList<stock_check::Difference>& list)
{
    diffGrid->setRows(nullptr);
    // Removes the rows but keeps the column names, which were set once in the constructor;
    // assigning a fresh Rows here would lose them.
    m_differences.removeRows(0, m_differences.size());
    for (const stock_check::Difference& d : list)
        m_differences.appendRow({d.kindText(), d.code, d.store, d.stored, d.computed, d.storedNames, d.goodsNames});
    diffGrid->setRows(&m_differences);
}
// Works in three stages: check, question, rebuild. A blocked check, a failed check, a clean result
// and a refusal each return early, so the rebuild is reached just when differences were found and
// the operator said yes.
void Tkc_name_allForm::findBitBtnClick()
{
    ProgressBar1->setValue(0);
    tjLabel->setText(QStringLiteral("正在统计，请稍候..."));
    const stock_check::Outcome checked = stock_check::check(m_g);
    ProgressBar1->setValue(3);
    // Done before the state is looked at, so the differences of an earlier run disappear even when
    // this check was blocked or failed.
    showDifferences(checked.differences);
    if (checked.state == stock_check::Outcome::Blocked) {
        tjLabel->setText(stock_check::blockedText());
        plat::messageBox(stock_check::blockedText());
        return;
    }
    if (checked.state == stock_check::Outcome::Failed) {
        tjLabel->clear();
        tellFailure(checked.error);
        return;
    }
    // Asked after Blocked and Failed are out of the way, so an unfinished check is not reported as
    // agreement.
    if (checked.clean()) {
        ProgressBar1->setValue(7);
        tjLabel->setText(QStringLiteral("库存与各单据一致，无需重算"));
        plat::messageBox(QStringLiteral("库存与各单据一致，无需重算"));
        return;
    }
    // With 3 differences the text reads 库存与单据有3处不一致. It is kept for the question, for the label
    // after a refusal, and for the label after a failed rebuild.
    const QString found = QStringLiteral("库存与单据有%1处不一致").arg(checked.differences.size());
    if (!plat::confirm(found + QStringLiteral("，按单据重算库存吗?"), msg::hintCaption())) {
        tjLabel->setText(found + QStringLiteral("，未重算"));
        return;
    }
    tjLabel->setText(QStringLiteral("正在统计，请稍候..."));
    // The rebuild has an outcome of its own and can be blocked or fail although the check went
    // through, so the three states are told apart again below.
    const stock_check::Outcome rebuilt = stock_check::rebuild(m_g);
    // Read again whatever the outcome, so the upper grid shows what the table now holds. The lower
    // grid is left alone and still lists the differences found before the rebuild.
    kc_name_all_refresh();
    switch (rebuilt.state) {
    case stock_check::Outcome::Done:
        ProgressBar1->setValue(7);
        tjLabel->setText(QStringLiteral("统计完成"));
        break;
    case stock_check::Outcome::Blocked:
        tjLabel->setText(stock_check::blockedText());
        plat::messageBox(stock_check::blockedText());
        break;
    case stock_check::Outcome::Failed:
        // Replaces the waiting text with the count and the note that nothing was rebuilt, so the
        // label does not claim work in progress.
        tjLabel->setText(found + QStringLiteral("，未重算"));
        tellFailure(rebuilt.error, msg::failed(QStringLiteral("数据库出错，恢复原来数据库")));
        break;
    }
}

void Tkc_name_allForm::out_dataBitBtnClick()
{
    QList<plat::CsvRow> rows;
    // A failed read stops here with the database's message, before a file is asked for.
    if (!stock_check::stockRows(m_g, &rows)) {
        tellFailure(m_g.db().lastError());
        return;
    }
    exportRows(stock_check::stockCsvHeader(), rows);
}

void Tkc_name_allForm::quitBitBtnClick() { reject(); }

void registerStockReportForms(TgrobalsForm& g)
{
    plat::registerModalForm<Tkc_name_allForm>(QStringLiteral("Tkc_name_allForm"), g);
    // The list holds addresses because the functions return references to their specs, so the loop
    // itself copies none.
    for (const listing::Spec* s : {&stock_lists::quantity(), &stock_lists::detail(), &stock_lists::value(), &stock_lists::alarm()})
        listing::registerList(g, *s);
}
