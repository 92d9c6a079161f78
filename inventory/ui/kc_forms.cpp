#include "inventory/ui/kc_forms.h"

#include "core/csvtell.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "core/stock_moves.h"
#include "platform/csv.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kNote = QStringLiteral("注：如果有商品名称为空，请运行  统计管理-〉库存校验");

QPushButton* button(QWidget* parent, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

QTableWidget* grid(QWidget* parent)
{
    auto* t = new QTableWidget(parent);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->setDefaultSectionSize(22);
    plat::fitColumns(t);
    return t;
}

QTableWidgetItem* cell(const QVariant& v, bool number)
{
    auto* item = new QTableWidgetItem(number ? (v.isNull() ? QString() : money::numberText(v.toDouble())) : v.toString());
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The CSV export of a window: the file asked for, written, the outcome told.
void exportRows(const QStringList& header, const QList<plat::CsvRow>& rows)
{
    if (rows.isEmpty())
        return;
    const QString path = plat::askCsvSaveFile(QStringLiteral("导出数据"));
    if (path.isEmpty())
        return;
    msg::tellExport(plat::exportCsv(path, header, rows));
}

// The database's message below `lead`.
void tellFailure(const QString& error, const QString& lead = msg::dbError()) { plat::messageBox(lead + u'\n' + error); }

}  // namespace

// ---- the report window ------------------------------------------------------------------

TstockReportForm::TstockReportForm(TgrobalsForm& g, std::unique_ptr<stock_reports::Report> report, kc_print::Kind kind,
                                   const QString& caption, QList<GridColumn> columns, QWidget* parent)
    : QDialog(parent), m_g(g), m_report(std::move(report)), m_kind(kind), m_columns(std::move(columns))
{
    setWindowTitle(caption + u'-' + TgrobalsForm::get_software_name());
    m_filters = new QGridLayout;
    storeBox = addChoiceBox(QStringLiteral("仓库名"), {});  // filled by finishLayout()
    storeBox->setObjectName(QStringLiteral("storeBox"));
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    nameEdit->setInputMethodHints(Qt::ImhPreferLatin);
    addFilter(QStringLiteral("查询商品"), nameEdit);
    DBGrid1 = grid(this);
    DBGrid1->setColumnCount(int(m_columns.size()));
    QStringList captions;
    for (const GridColumn& c : m_columns)
        captions << c.caption;
    DBGrid1->setHorizontalHeaderLabels(captions);
    tjLabel = new QLabel(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 7);
    ProgressBar1->setValue(0);
    findBitBtn = button(this, QStringLiteral("查询"));
    findBitBtn->setObjectName(QStringLiteral("findBitBtn"));
    printBitBtn = button(this, QStringLiteral("打印"));
    printBitBtn->setObjectName(QStringLiteral("printBitBtn"));
    quitBitBtn = button(this, QStringLiteral("退出"));
    quitBitBtn->setObjectName(QStringLiteral("quitBitBtn"));
    out_dataBitBtn = button(this, QStringLiteral("导出数据"));
    out_dataBitBtn->setObjectName(QStringLiteral("out_dataBitBtn"));
    connect(findBitBtn, &QPushButton::clicked, this, &TstockReportForm::findBitBtnClick);
    connect(printBitBtn, &QPushButton::clicked, this, &TstockReportForm::printBitBtnClick);
    connect(quitBitBtn, &QPushButton::clicked, this, &TstockReportForm::quitBitBtnClick);
    connect(out_dataBitBtn, &QPushButton::clicked, this, &TstockReportForm::out_dataBitBtnClick);
    if (!m_report->ok())
        tjLabel->setText(msg::dbError());
}

TstockReportForm::~TstockReportForm() = default;

QComboBox* TstockReportForm::addChoiceBox(const QString& label, const QStringList& items)
{
    auto* box = new QComboBox(this);
    box->setEditable(false);
    box->setMinimumWidth(130);
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->installEventFilter(this);
    addFilter(label, box);
    return box;
}

void TstockReportForm::addFilter(const QString& label, QWidget* w)
{
    // Three boxes a row.
    const int row = m_filterCount / 3, col = 2 * (m_filterCount % 3);
    m_filters->addWidget(new QLabel(label, this), row, col);
    m_filters->addWidget(w, row, col + 1);
    ++m_filterCount;
}

void TstockReportForm::addWaitPanel()
{
    // A running bar and its text, hidden until a query runs.
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* busy = new QProgressBar(panel);
    busy->setRange(0, 0);
    auto* waitRow = new QHBoxLayout(panel);
    waitRow->addWidget(busy);
    waitRow->addWidget(new QLabel(QStringLiteral("正在统计，清稍候．．"), panel));
    panel->hide();
    waitPanel = panel;
}

void TstockReportForm::finishLayout(QWidget* below)
{
    storeBox->addItems(storeChoices());
    storeBox->setCurrentIndex(-1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(findBitBtn);
    buttons->addWidget(printBitBtn);
    buttons->addWidget(out_dataBitBtn);
    buttons->addStretch();
    buttons->addWidget(quitBitBtn);
    auto* top = new QHBoxLayout;
    top->addLayout(m_filters);
    top->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(DBGrid1, 1);
    if (below)
        v->addWidget(below);
    if (waitPanel)
        v->addWidget(waitPanel);
    v->addWidget(new QLabel(kNote, this));
    auto* status = new QHBoxLayout;
    status->addWidget(tjLabel, 1);
    status->addWidget(ProgressBar1, 1);
    v->addLayout(status);
    v->addLayout(buttons);
    resize(m_kind == kc_print::Kind::Detail ? 1100 : 760, 560);
}

QStringList TstockReportForm::storeChoices() { return stock_reports::viewChoices(m_g); }

bool TstockReportForm::eventFilter(QObject* o, QEvent* e)
{
    if (o == storeBox && plat::isUserEntry(e))
        storeBoxEnter();
    return QDialog::eventFilter(o, e);
}

void TstockReportForm::storeBoxEnter() { plat::refillDropDown(storeBox, storeChoices()); }

void TstockReportForm::findBitBtnClick()
{
    ProgressBar1->setValue(0);
    tjLabel->setText(QStringLiteral("正在统计，请稍候..."));
    if (waitPanel) {
        // Painted before the query holds the window up.
        waitPanel->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    const stock_reports::Outcome o = runQuery();
    if (waitPanel)
        waitPanel->hide();
    ProgressBar1->setValue(7);
    switch (o.state) {
    case stock_reports::Outcome::Refused:
        tjLabel->clear();
        plat::messageBox(o.message);
        return;
    case stock_reports::Outcome::Blocked:
        fillGrid();
        tjLabel->setText(o.message);
        plat::messageBox(o.message);
        return;
    case stock_reports::Outcome::Failed:
        fillGrid();
        tjLabel->clear();
        tellFailure(o.error);
        return;
    case stock_reports::Outcome::Done:
        break;
    }
    fillGrid();
    tjLabel->setText(QStringLiteral("统计完毕"));
    finished();
}

void TstockReportForm::finished() { plat::messageBox(QStringLiteral("统计完毕")); }

void TstockReportForm::fillGrid()
{
    plat::Rows rows;
    if (m_report->ran() && !m_report->rows(&rows))
        tellFailure(m_g.db().lastError());
    QList<int> at;
    for (const auto& c : m_columns)
        at << rows.column(c.column);
    DBGrid1->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < m_columns.size(); ++c)
            DBGrid1->setItem(r, c, cell(rows.value(r, at[c]), m_columns[c].number));
}

void TstockReportForm::printBitBtnClick() { kc_print::print(m_g, m_kind, *m_report, storeBox->currentText(), printTotal()); }

void TstockReportForm::out_dataBitBtnClick()
{
    if (!m_report->ran())
        return;
    QList<plat::CsvRow> rows;
    if (!m_report->csvRows(&rows)) {
        tellFailure(m_g.db().lastError());
        return;
    }
    exportRows(m_report->csvHeader(), rows);
}

void TstockReportForm::quitBitBtnClick() { reject(); }

// ---- the four reports --------------------------------------------------------------------

Tkc_nameForm::Tkc_nameForm(TgrobalsForm& g, QWidget* parent)
    : TstockReportForm(g, std::make_unique<stock_reports::QuantityReport>(g), kc_print::Kind::Quantity, QStringLiteral("库存数量表"),
                       {{QStringLiteral("code1"), QStringLiteral("商品代码")},
                        {QStringLiteral("wz_name"), QStringLiteral("商品名称")},
                        {QStringLiteral("wz_type"), QStringLiteral("规格/型号")},
                        {QStringLiteral("wz_unit"), QStringLiteral("计量单位")},
                        {QStringLiteral("num"), QStringLiteral("数量"), true},
                        {QStringLiteral("store"), QStringLiteral("仓库")}},
                       parent)
{
    sortComboBox = addChoiceBox(QStringLiteral("排序方式"), stock_reports::sortChoices());
    sortComboBox->setObjectName(QStringLiteral("sortComboBox"));
    finishLayout();
}

stock_reports::Outcome Tkc_nameForm::runQuery()
{
    return static_cast<stock_reports::QuantityReport&>(*m_report).run({storeBox->currentText(), nameEdit->text()},
                                                                      sortComboBox->currentText());
}

namespace {
const QString kCode = QStringLiteral("商品代码");
}  // namespace

Tkc_mxForm::Tkc_mxForm(TgrobalsForm& g, QWidget* parent)
    : TstockReportForm(g, std::make_unique<stock_reports::DetailReport>(g), kc_print::Kind::Detail, QStringLiteral("库存明细表"),
                       [] {
                           QList<GridColumn> list = {{QStringLiteral("code1"), kCode},
                                                     {QStringLiteral("wz_name"), QStringLiteral("商品名称")},
                                                     {QStringLiteral("wz_type"), QStringLiteral("规格/型号")},
                                                     {QStringLiteral("wz_unit"), QStringLiteral("计量单位")},
                                                     {QStringLiteral("num"), QStringLiteral("数量"), true}};
                           for (const stock_moves::Column& c : stock_moves::columns())
                               list.append({c.name, c.caption, true});
                           list.append({QStringLiteral("store"), QStringLiteral("仓库")});
                           return list;
                       }(),
                       parent)
{
    seleBox = addChoiceBox(QStringLiteral("查询项目"), stock_reports::DetailReport::columnChoices());
    seleBox->setObjectName(QStringLiteral("seleBox"));
    addWaitPanel();
    finishLayout();
}

QStringList Tkc_mxForm::storeChoices()
{
    QStringList list = stock_reports::viewChoices(m_g).mid(2);
    list.prepend(stock_reports::kAll);
    return list;
}

stock_reports::Outcome Tkc_mxForm::runQuery()
{
    return static_cast<stock_reports::DetailReport&>(*m_report).run(storeBox->currentText(), nameEdit->text(),
                                                                    seleBox->currentText());
}

void Tkc_mxForm::finished()
{
    if (DBGrid1->rowCount() == 0)
        plat::messageBox(QStringLiteral("统计结果，无业务数据"));
}

Tkc_moneyForm::Tkc_moneyForm(TgrobalsForm& g, QWidget* parent)
    : TstockReportForm(g, std::make_unique<stock_reports::ValueReport>(g), kc_print::Kind::Value, QStringLiteral("库存金额表"),
                       {{QStringLiteral("code1"), kCode},
                        {QStringLiteral("wz_name"), QStringLiteral("商品名称")},
                        {QStringLiteral("wz_type"), QStringLiteral("规格/型号")},
                        {QStringLiteral("wz_unit"), QStringLiteral("计量单位")},
                        {QStringLiteral("store"), QStringLiteral("仓库")},
                        {QStringLiteral("price1"), QStringLiteral("均价"), true},
                        {QStringLiteral("num"), QStringLiteral("数量"), true},
                        {QStringLiteral("money1"), QStringLiteral("金额"), true}},
                       parent)
{
    sortComboBox = addChoiceBox(QStringLiteral("排序方式"), stock_reports::sortChoices());
    sortComboBox->setObjectName(QStringLiteral("sortComboBox"));
    auto* totalRow = new QWidget(this);
    auto* h = new QHBoxLayout(totalRow);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch();
    h->addWidget(new QLabel(QStringLiteral("合计金额"), totalRow));
    all_moneyEdit = new QLineEdit(totalRow);
    all_moneyEdit->setReadOnly(true);
    all_moneyEdit->setAlignment(Qt::AlignRight);
    h->addWidget(all_moneyEdit);
    addWaitPanel();
    finishLayout(totalRow);
}

stock_reports::Outcome Tkc_moneyForm::runQuery()
{
    all_moneyEdit->clear();
    return static_cast<stock_reports::ValueReport&>(*m_report).run({storeBox->currentText(), nameEdit->text()},
                                                                   sortComboBox->currentText());
}

void Tkc_moneyForm::finished()
{
    const auto& r = static_cast<const stock_reports::ValueReport&>(*m_report);
    all_moneyEdit->setText(money::numberText(r.total()));
    if (!r.unknownGoods().isEmpty())
        plat::messageBox(QStringLiteral("以下商品代码不在商品资料中，其名称为空：") + r.unknownGoods().join(QStringLiteral("，")));
    TstockReportForm::finished();
}

double Tkc_moneyForm::printTotal() const
{
    return m_report->ran() ? static_cast<const stock_reports::ValueReport&>(*m_report).total() : 0;
}

Tkc_alarmForm::Tkc_alarmForm(TgrobalsForm& g, QWidget* parent)
    : TstockReportForm(g, std::make_unique<stock_reports::AlarmReport>(g), kc_print::Kind::Alarm, QStringLiteral("库存告警表"),
                       {{QStringLiteral("code1"), kCode},
                        {QStringLiteral("wz_name"), QStringLiteral("商品名称")},
                        {QStringLiteral("wz_type"), QStringLiteral("规格/型号")},
                        {QStringLiteral("wz_unit"), QStringLiteral("计量单位")},
                        {QStringLiteral("num"), QStringLiteral("数量"), true},
                        {QStringLiteral("alarm_num"), QStringLiteral("告警点"), true},
                        {QStringLiteral("store"), QStringLiteral("仓库")}},
                       parent)
{
    seek_typeBox = addChoiceBox(QStringLiteral("查询方式"), stock_reports::AlarmReport::kindChoices());
    seek_typeBox->setObjectName(QStringLiteral("seek_typeBox"));
    num_typeBox = addChoiceBox(QStringLiteral("数量形式"), stock_reports::AlarmReport::zeroChoices());
    num_typeBox->setObjectName(QStringLiteral("num_typeBox"));
    finishLayout();
}

stock_reports::Outcome Tkc_alarmForm::runQuery()
{
    return static_cast<stock_reports::AlarmReport&>(*m_report).run(seek_typeBox->currentText(),
                                                                   {storeBox->currentText(), nameEdit->text()},
                                                                   num_typeBox->currentText());
}

// ---- the verification ---------------------------------------------------------------------

Tkc_name_allForm::Tkc_name_allForm(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setWindowTitle(QStringLiteral("库存校验-") + TgrobalsForm::get_software_name());
    DBGrid1 = grid(this);
    DBGrid1->setColumnCount(6);
    DBGrid1->setHorizontalHeaderLabels({kCode, QStringLiteral("商品名称"), QStringLiteral("规格/型号"), QStringLiteral("计量单位"),
                                        QStringLiteral("数量"), QStringLiteral("仓库")});
    diffGrid = grid(this);
    diffGrid->setColumnCount(7);
    diffGrid->setHorizontalHeaderLabels({QStringLiteral("差异"), kCode, QStringLiteral("仓库"), QStringLiteral("库存数量"),
                                         QStringLiteral("单据计算数量"), QStringLiteral("库存中的名称"),
                                         QStringLiteral("商品资料中的名称")});
    tjLabel = new QLabel(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 7);
    ProgressBar1->setValue(0);
    findBitBtn = button(this, QStringLiteral("运行"));
    out_dataBitBtn = button(this, QStringLiteral("导出数据"));
    quitBitBtn = button(this, QStringLiteral("退出"));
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
    QList<QSqlRecord> rows;
    if (!m_g.db().select(QStringLiteral("select code1, wz_name, wz_type, wz_unit, num, store from kc_name_all order by store, code1"), {},
                         &rows))
        tellFailure(m_g.db().lastError());
    DBGrid1->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 6; ++c)
            DBGrid1->setItem(r, c, cell(rows[r].value(c), c == 4));
}

void Tkc_name_allForm::showDifferences(const QList<stock_check::Difference>& list)
{
    diffGrid->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        const stock_check::Difference& d = list[r];
        const QList<std::pair<QVariant, bool>> cells = {{d.kindText(), false}, {d.code, false},       {d.store, false},
                                                        {d.stored, true},      {d.computed, true},    {d.storedNames, false},
                                                        {d.goodsNames, false}};
        for (int c = 0; c < cells.size(); ++c)
            diffGrid->setItem(r, c, cell(cells[c].first, cells[c].second));
    }
}

void Tkc_name_allForm::findBitBtnClick()
{
    ProgressBar1->setValue(0);
    tjLabel->setText(QStringLiteral("正在统计，请稍候..."));
    const stock_check::Outcome checked = stock_check::check(m_g);
    ProgressBar1->setValue(3);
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
    if (checked.clean()) {
        ProgressBar1->setValue(7);
        tjLabel->setText(QStringLiteral("库存与各单据一致，无需重算"));
        plat::messageBox(QStringLiteral("库存与各单据一致，无需重算"));
        return;
    }
    const QString found = QStringLiteral("库存与单据有%1处不一致").arg(checked.differences.size());
    if (!plat::confirm(found + QStringLiteral("，按单据重算库存吗?"), msg::hintCaption())) {
        tjLabel->setText(found + QStringLiteral("，未重算"));
        return;
    }
    tjLabel->setText(QStringLiteral("正在统计，请稍候..."));
    const stock_check::Outcome rebuilt = stock_check::rebuild(m_g);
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
        tjLabel->setText(found + QStringLiteral("，未重算"));
        tellFailure(rebuilt.error, QStringLiteral("数据库出错，恢复原来数据库"));
        break;
    }
}

void Tkc_name_allForm::out_dataBitBtnClick()
{
    QList<plat::CsvRow> rows;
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
    plat::registerModalForm<Tkc_nameForm>(QStringLiteral("Tkc_nameForm"), g);
    plat::registerModalForm<Tkc_mxForm>(QStringLiteral("Tkc_mxForm"), g);
    plat::registerModalForm<Tkc_moneyForm>(QStringLiteral("Tkc_moneyForm"), g);
    plat::registerModalForm<Tkc_alarmForm>(QStringLiteral("Tkc_alarmForm"), g);
}
