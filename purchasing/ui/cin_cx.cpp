#include "purchasing/ui/cin_cx.h"

#include "core/messages.h"
#include "core/money.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "purchasing/stockin_query.h"
#include "purchasing/ui/cin_cxprint.h"
#include "purchasing/ui/cinprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// The lower grid: caption and column of the line table.
struct LineColumn {
    const char* caption;
    const char* column;
};
const LineColumn kLineColumns[] = {
    {"商品代码", "wz_code"}, {"商品名称", "wz_name"}, {"商品规格", "wz_type"},  {"计量单位", "wz_unit"},
    {"货位", "hw_code"},     {"数量", "wz_num"},      {"价格", "wz_price"},     {"金额", "wz_money"},
    {"税率", "tax_rate"},    {"税款", "tax_money"},   {"小计", "all_money"},    {"备注", "remark"},
};

// The upper grid, in the list table's order.
const LineColumn kListColumns[] = {
    {"单号", "code"},  {"日期", "date1"},      {"仓库", "store"},  {"供货单位", "gfmc"},
    {"金额", "money1"}, {"部门", "department"}, {"经手人", "name1"},
};

QString cellText(const QVariant& v, const QString& column)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (column == u"date1") {
        const QDate d = plat::toDate(v);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : v.toString();
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return money::numberText(v.toDouble());
    default:
        return v.toString();
    }
}

QTableWidget* readOnlyGrid(QWidget* parent, const QStringList& captions)
{
    auto* grid = new QTableWidget(0, int(captions.size()), parent);
    grid->setHorizontalHeaderLabels(captions);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    return grid;
}

void setRows(QTableWidget* grid, const QList<QSqlRecord>& rows, const QStringList& columns)
{
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns.size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(cellText(rows[r].value(columns[c]), columns[c])));
}

}  // namespace

Tin_cxForm::Tin_cxForm(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setWindowTitle(QStringLiteral("进仓单据查询"));

    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker2 = new QDateEdit(this);
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setDate(QDate::currentDate());
    }
    gfmcEdit = new QLineEdit(this);
    gfmcEdit->setToolTip(QStringLiteral("可以按关键字查找"));
    selegfdmBitBtn = new QPushButton(QStringLiteral("选择"), this);
    gfmcCheckBox = new QCheckBox(QStringLiteral("供货单位"), this);
    storeBox = new QComboBox(this);
    ckCheckBox = new QCheckBox(QStringLiteral("仓库"), this);
    departmentBox = new QComboBox(this);
    name1Box = new QComboBox(this);
    departmentCheckBox = new QCheckBox(QStringLiteral("部门"), this);
    for (QComboBox* b : {storeBox, departmentBox, name1Box}) {
        b->setEditable(false);  // chosen, not typed
        b->setMinimumContentsLength(10);
        b->installEventFilter(this);
    }

    QStringList listCaptions, lineCaptions;
    for (const LineColumn& c : kListColumns)
        listCaptions << QString::fromUtf8(c.caption);
    for (const LineColumn& c : kLineColumns)
        lineCaptions << QString::fromUtf8(c.caption);
    DBGrid1 = readOnlyGrid(this, listCaptions);
    DBGrid2 = readOnlyGrid(this, lineCaptions);
    DBGrid1->installEventFilter(this);
    DBGrid2->installEventFilter(this);

    All_MoneyEdit = new QLineEdit(this);
    all_money1Edit = new QLineEdit(this);
    all_numEdit = new QLineEdit(this);
    for (QLineEdit* e : {All_MoneyEdit, all_money1Edit, all_numEdit})
        e->setReadOnly(true);

    findBitBtn = new QPushButton(QStringLiteral("查询"), this);
    printBitBtn = new QPushButton(QStringLiteral("打印"), this);
    quitBitBtn = new QPushButton(QStringLiteral("退出"), this);

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("查询日期  从"), this), 0, 0);
    filters->addWidget(DateTimePicker1, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("到"), this), 0, 2);
    filters->addWidget(DateTimePicker2, 0, 3);
    filters->addWidget(gfmcCheckBox, 1, 0);
    filters->addWidget(gfmcEdit, 1, 1, 1, 2);
    filters->addWidget(selegfdmBitBtn, 1, 3);
    filters->addWidget(ckCheckBox, 0, 4);
    filters->addWidget(storeBox, 0, 5);
    filters->addWidget(departmentCheckBox, 1, 4);
    filters->addWidget(departmentBox, 1, 5);
    filters->addWidget(new QLabel(QStringLiteral("经手人"), this), 1, 6);
    filters->addWidget(name1Box, 1, 7);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("合计金额"), this));
    buttons->addWidget(All_MoneyEdit);
    buttons->addWidget(new QLabel(QStringLiteral("小计金额"), this));
    buttons->addWidget(all_money1Edit);
    buttons->addWidget(new QLabel(QStringLiteral("小计数量"), this));
    buttons->addWidget(all_numEdit);
    buttons->addStretch();
    buttons->addWidget(findBitBtn);
    buttons->addWidget(printBitBtn);
    buttons->addWidget(quitBitBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(DBGrid2, 1);
    layout->addLayout(buttons);
    resize(900, 600);

    connect(selegfdmBitBtn, &QPushButton::clicked, this, [this] { selegfdmBitBtnClick(); });
    connect(findBitBtn, &QPushButton::clicked, this, [this] { findBitBtnClick(); });
    connect(printBitBtn, &QPushButton::clicked, this, [this] { printBitBtnClick(); });
    connect(quitBitBtn, &QPushButton::clicked, this, [this] { quitBitBtnClick(); });
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { DBGrid1CellClick(row); });
}

void Tin_cxForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && !m_activated)
        FormActivate();
}

bool Tin_cxForm::eventFilter(QObject* watched, QEvent* event)
{
    // Entering a list fills it before it opens; entering a grid shows the
    // lines of the list's current bill.
    if (event->type() == QEvent::FocusIn || (event->type() == QEvent::MouseButtonPress && watched != DBGrid1 && watched != DBGrid2)) {
        if (watched == departmentBox)
            departmentBoxEnter();
        else if (watched == storeBox)
            storeBoxEnter();
        else if (watched == name1Box)
            name1BoxEnter();
        else if (event->type() == QEvent::FocusIn && (watched == DBGrid1 || watched == DBGrid2))
            DBGrid1Enter();
    }
    return QDialog::eventFilter(watched, event);
}

void Tin_cxForm::FormActivate()
{
    m_activated = true;
    m_list = WorkTable(m_g, QStringLiteral("in_cx"));
    m_lines = WorkTable(m_g, QStringLiteral("IN1"));
    // A template holds no rows; should one have rows, they are not results.
    if (!m_list.ok() || !m_lines.ok() || !m_g.db_clear(m_list.name()) || !m_g.db_clear(m_lines.name()))
        plat::messageBox(msg::dbError());
    DBGrid1->setRowCount(0);
    DBGrid2->setRowCount(0);
    for (QLineEdit* e : {All_MoneyEdit, all_money1Edit, all_numEdit})
        e->clear();
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
}

void Tin_cxForm::fill(QComboBox* box, const QStringList& items)
{
    const QString current = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(box->findText(current));
}

void Tin_cxForm::departmentBoxEnter()
{
    QStringList names;
    if (stockin_query::departments(m_g, &names))
        fill(departmentBox, names);
}

void Tin_cxForm::storeBoxEnter()
{
    QStringList names;
    if (stockin_query::stores(m_g, &names))
        fill(storeBox, names);
}

void Tin_cxForm::name1BoxEnter()
{
    const QString department = departmentBox->currentText();
    if (department.isEmpty())
        return;
    QStringList names;
    if (stockin_query::handlers(m_g, department, &names))
        fill(name1Box, names);
}

void Tin_cxForm::selegfdmBitBtnClick()
{
    if (!plat::forms().showModal(QStringLiteral("TgfdmselForm"))) {
        plat::messageBox(QStringLiteral("此功能尚未提供"), msg::hintCaption());
        return;
    }
    const QString supplier = stockin_query::pickedSupplier(m_g);
    if (!supplier.isEmpty())
        gfmcEdit->setText(supplier);
}

void Tin_cxForm::findBitBtnClick()
{
    if (!m_list.ok())
        FormActivate();
    stockin_query::Criteria c;
    c.from = DateTimePicker1->date();
    c.to = DateTimePicker2->date();
    c.bySupplier = gfmcCheckBox->isChecked();
    c.supplier = gfmcEdit->text();
    c.byStore = ckCheckBox->isChecked();
    c.store = storeBox->currentText();
    c.byDepartment = departmentCheckBox->isChecked();
    c.department = departmentBox->currentText();
    c.handler = name1Box->currentText();
    int count = 0;
    if (!stockin_query::query_in_cx1(m_g, m_list.name(), c, &count)) {
        plat::messageBox(msg::dbError());
    } else if (count == 0) {
        plat::messageBox(QStringLiteral("没有符合条件的数据"));
    }
    showList();
    all_money11();
}

void Tin_cxForm::DBGrid1CellClick(int row)
{
    const QTableWidgetItem* item = DBGrid1->item(row, 0);
    if (!item)
        return;
    if (!stockin_query::in_alltoin(m_g, m_lines.name(), item->text()))
        plat::messageBox(msg::dbError());
    showLines();
    all_money11();
}

void Tin_cxForm::DBGrid1Enter()
{
    if (DBGrid1->rowCount() > 0)
        DBGrid1CellClick(qMax(0, DBGrid1->currentRow()));
}

void Tin_cxForm::printBitBtnClick()
{
    stockin_query::ListTexts texts;
    texts.from = DateTimePicker1->date();
    texts.to = DateTimePicker2->date();
    texts.store = storeBox->currentText();
    texts.supplier = gfmcEdit->text();
    texts.handler = name1Box->currentText();
    stockin_query::print1(m_g, m_list.name(), texts);
}

void Tin_cxForm::quitBitBtnClick() { reject(); }

void Tin_cxForm::all_money11()
{
    for (QLineEdit* e : {All_MoneyEdit, all_money1Edit, all_numEdit})
        e->clear();
    const std::optional<stockin_query::Totals> t = stockin_query::all_money11(m_g, m_list.name(), m_lines.name());
    if (!t) {
        plat::messageBox(msg::dbError());
        return;
    }
    All_MoneyEdit->setText(t->all);
    all_money1Edit->setText(t->money);
    all_numEdit->setText(t->quantity);
}

void Tin_cxForm::showList()
{
    QList<QSqlRecord> rows;
    stockin_query::listRows(m_g, m_list.name(), &rows);
    QStringList columns;
    for (const LineColumn& c : kListColumns)
        columns << QString::fromLatin1(c.column);
    setRows(DBGrid1, rows, columns);
}

void Tin_cxForm::showLines()
{
    QList<QSqlRecord> rows;
    stockin_query::lineRows(m_g, m_lines.name(), &rows);
    QStringList columns;
    for (const LineColumn& c : kLineColumns)
        columns << QString::fromLatin1(c.column);
    setRows(DBGrid2, rows, columns);
}

// ---- the registry -------------------------------------------------------------------

void registerStockInPrintForms(TgrobalsForm& g)
{
    plat::forms().add(QStringLiteral("Tin_cxForm"), [&g](const QVariantMap&) {
        auto form = std::make_unique<Tin_cxForm>(g);
        return plat::showModal(form.get());
    });
    using stockin_print::Format;
    for (Format f : {Format::A4, Format::Bill22x14, Format::Bill22x9}) {
        plat::forms().add(stockin_print::printFormName(f), [&g, f](const QVariantMap& args) {
            return stockin_print::printStockIn(g, args.value(QStringLiteral("code")).toString(), f) ? 1 : 0;
        });
    }
}
