/*
 * Looks up the past prices of one goods item in a date range, optionally narrowed by party,
 * department and handler. findBitBtnClick gathers the inputs into a Filter, m_query runs it,
 * fillGrid copies the lines into the table and the price boxes take the summary. The department
 * and handler lists are loaded only when the operator enters them, through eventFilter. Parties
 * are shown by full name but filtered by code, so names are turned into codes before the query
 * runs.
 */
#include "masterdata/ui/cprice_history.h"

#include "core/messages.h"
#include "core/pick_args.h"
#include "core/money.h"
#include "masterdata/partner.h"
#include "masterdata/picker.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/ui/widgets.h"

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
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

bool purchase(price_history::Kind kind) { return kind == price_history::Kind::Purchase; }

// Purchases are made from suppliers and sales to customers; the pickers and name lookups of
// partner work with this second kind.
partner::Kind partyKind(price_history::Kind kind) { return purchase(kind) ? partner::Kind::Supplier : partner::Kind::Customer; }

}  // namespace

TpriceHistoryForm::TpriceHistoryForm(TgrobalsForm& g, price_history::Kind kind, QWidget* parent)
    : QDialog(parent), m_g(g), m_kind(kind), m_query(std::make_unique<price_history::Query>(g, kind))
{
    setWindowTitle(price_history::caption(kind));
    // Auto-default is turned off so that Enter in one of the line edits does not press a button of
    // the dialog.
    const auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        return b;
    };
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker2 = new QDateEdit(this);
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    wzmcEdit = new QLineEdit(this);
    selewzdmBitBtn = button(QStringLiteral("选择"));
    partyEdit = new QLineEdit(this);
    // The name comes from pickParty only, because the search later looks the party's code up by
    // this text.
    partyEdit->setReadOnly(true);
    selePartyBitBtn = button(QStringLiteral("选择"));
    partyCheckBox = new QCheckBox(purchase(kind) ? QStringLiteral("供货单位") : QStringLiteral("客户"), this);
    departmentBox = new QComboBox(this);
    departmentCheckBox = new QCheckBox(QStringLiteral("部门"), this);
    name1Box = new QComboBox(this);
    nameCheckBox = new QCheckBox(QStringLiteral("经手人"), this);
    max_priceEdit = new QLineEdit(this);
    min_priceEdit = new QLineEdit(this);
    average_priceEdit = new QLineEdit(this);
    findBitBtn = button(QStringLiteral("查询"));
    quitBitBtn = button(QStringLiteral("退出"));
    for (QLineEdit* e : {wzmcEdit, partyEdit, max_priceEdit, min_priceEdit, average_priceEdit})
        e->setInputMethodHints(Qt::ImhPreferLatin);
    for (QComboBox* c : {departmentBox, name1Box}) {
        c->setMinimumWidth(120);
        // Without the filter on both boxes their lists would never be filled, as nothing else here
        // loads them.
        c->installEventFilter(this);
    }

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("查询日期  从"), this), 0, 0);
    filters->addWidget(DateTimePicker1, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("到"), this), 0, 2);
    filters->addWidget(DateTimePicker2, 0, 3);
    filters->addWidget(new QLabel(QStringLiteral("商品代码"), this), 1, 0);
    filters->addWidget(wzmcEdit, 1, 1);
    filters->addWidget(selewzdmBitBtn, 1, 2);
    filters->addWidget(partyCheckBox, 2, 0);
    filters->addWidget(partyEdit, 2, 1, 1, 3);
    filters->addWidget(selePartyBitBtn, 2, 4);
    filters->addWidget(departmentCheckBox, 3, 0);
    filters->addWidget(departmentBox, 3, 1);
    filters->addWidget(nameCheckBox, 3, 2);
    filters->addWidget(name1Box, 3, 3);
    auto* prices = new QHBoxLayout;
    for (const auto& [label, box] : {std::pair{QStringLiteral("最高价"), max_priceEdit}, std::pair{QStringLiteral("最低价"), min_priceEdit},
                                     std::pair{QStringLiteral("平均价"), average_priceEdit}}) {
        prices->addWidget(new QLabel(label, this));
        prices->addWidget(box);
    }
    prices->addStretch();
    prices->addWidget(findBitBtn);
    prices->addWidget(quitBitBtn);

    DBGrid1 = new QTableWidget(this);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setVisible(false);
    // The nine columns are fixed: the headers below, the loop in fillGrid and the order of the
    // query's fields must agree. The count comes before the labels because Qt puts labels only on
    // columns that exist.
    DBGrid1->setColumnCount(9);
    plat::fitColumns(DBGrid1);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("商品名称"), QStringLiteral("规格/型号"),
                                        QStringLiteral("计量单位"), QStringLiteral("单价"),
                                        purchase(kind) ? QStringLiteral("供应商") : QStringLiteral("客户"),
                                        QStringLiteral("部门"), QStringLiteral("业务员"), QStringLiteral("单号")});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(prices);
    layout->addWidget(DBGrid1, 1);
    resize(860, 600);

    connect(findBitBtn, &QPushButton::clicked, this, &TpriceHistoryForm::findBitBtnClick);
    connect(quitBitBtn, &QPushButton::clicked, this, &TpriceHistoryForm::quitBitBtnClick);
    connect(selewzdmBitBtn, &QPushButton::clicked, this, &TpriceHistoryForm::selewzdmBitBtnClick);
    connect(selePartyBitBtn, &QPushButton::clicked, this, &TpriceHistoryForm::selePartyBitBtnClick);
    // A new department: its handlers.
    connect(departmentBox, &QComboBox::currentTextChanged, this, [this] { name1Box->clear(); });
    // This comes last because it writes to the widgets made above. It runs once per window and not
    // at each show, so dates set by the operator survive hiding and showing.
    FormActivate();
}

TpriceHistoryForm::~TpriceHistoryForm() = default;

bool TpriceHistoryForm::eventFilter(QObject* o, QEvent* e)
{
    if (plat::isUserEntry(e)) {
        if (o == departmentBox)
            departmentBoxEnter();
        else if (o == name1Box)
            name1BoxEnter();
    }
    // The event is passed on after the list is loaded, so the box still reacts to it in its normal
    // way.
    return QDialog::eventFilter(o, e);
}

void TpriceHistoryForm::FormActivate()
{
    // A query that is not ready is reported but does not stop the window from opening; fillGrid
    // tests ok() again before it reads rows.
    if (!m_query->ok())
        plat::messageBox(msg::dbError());
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
    for (QLineEdit* e : {max_priceEdit, min_priceEdit, average_priceEdit}) {
        e->clear();
        e->setReadOnly(true);
    }
}

void TpriceHistoryForm::findBitBtnClick()
{
    // The prices are cleared first, so that a search ending early or finding nothing does not
    // leave the figures of the previous one.
    for (QLineEdit* e : {max_priceEdit, min_priceEdit, average_priceEdit})
        e->clear();
    price_history::Filter filter;
    filter.from = DateTimePicker1->date();
    filter.to = DateTimePicker2->date();
    filter.goodsCode = wzmcEdit->text().trimmed();
    if (partyCheckBox->isChecked()) {
        // The party's text counts only while its box is ticked. It is resolved to a code, and the
        // state tells whether that worked, was ambiguous or failed.
        const PartyNamed named = price_history::partyCode(m_g, m_kind, partyEdit->text());
        switch (named.state) {
        case PartyNamed::Failed:
            plat::messageBox(msg::dbError());
            return;
        case PartyNamed::Twins:
            // Names that differ from the text only in letter case: the
            // operator says which; nothing chosen, nothing is asked.
            filter.partyCode = pickParty(pick::only(QStringLiteral("unitname"), partyEdit->text()));
            // An empty code means the operator chose no party, and the search ends here instead of
            // running without the party filter.
            if (filter.partyCode.isEmpty())
                return;
            break;
        // One and None share a path: the code goes into the filter as partyCode returned it,
        // without a message.
        case PartyNamed::One:
        case PartyNamed::None:
            filter.partyCode = named.code;
            break;
        }
    }
    // An unticked box leaves its filter field as constructed, whatever text the list still shows.
    if (departmentCheckBox->isChecked())
        filter.department = departmentBox->currentText();
    if (nameCheckBox->isChecked())
        filter.handler = name1Box->currentText();
    price_history::Summary summary;
    const price_history::Query::Outcome outcome = m_query->run(filter, &summary);
    // The grid is filled before the outcome is reported, so while a message box is open the table
    // behind it already belongs to this search.
    fillGrid();
    switch (outcome) {
    case price_history::Query::NoGoods:
        plat::messageBox(QStringLiteral("请选择商品"));
        break;
    case price_history::Query::NoRows:
        plat::messageBox(QStringLiteral("没有符合条件的记录"));
        break;
    case price_history::Query::Failed:
        plat::messageBox(msg::dbError());
        break;
    // Only this outcome writes the price boxes; after the others they stay empty from the clearing
    // at the start.
    case price_history::Query::Listed:
        max_priceEdit->setText(summary.highest);
        min_priceEdit->setText(summary.lowest);
        average_priceEdit->setText(summary.average);
        break;
    }
}

void TpriceHistoryForm::fillGrid()
{
    QList<QSqlRecord> rows;
    // When the query is not ready, rows stays empty and the table shrinks to no lines.
    if (m_query->ok())
        m_query->rows(&rows);
    DBGrid1->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 9; ++c) {
            const QVariant v = rows[r].value(c);
            QString text;
            // Column 0 is the date, written in the same form as the two date boxes, and column 4
            // the unit price; the others are shown as plain text.
            if (c == 0)
                text = plat::toDate(v).toString(QStringLiteral("yyyy-MM-dd"));
            else if (c == 4)
                text = v.isNull() ? QString() : money::numberText(v.toDouble());
            else
                text = v.toString();
            // The table takes ownership of the item and deletes the one it replaces, so nothing
            // has to be freed here.
            DBGrid1->setItem(r, c, new QTableWidgetItem(text));
        }
    }
}

void TpriceHistoryForm::selewzdmBitBtnClick()
{
    if (!plat::forms().showModal(QStringLiteral("TwzdmselForm3"))) {
        plat::messageBox(QStringLiteral("此功能尚未提供"), msg::hintCaption());
        return;
    }
    // The hand-back is a list whose first entry is the goods code; value(0) gives an empty text
    // when the list is empty.
    wzmcEdit->setText(picker::readHandBack().value(0));
}

void TpriceHistoryForm::selePartyBitBtnClick() { pickParty({}); }

QString TpriceHistoryForm::pickParty(const QVariantMap& args)
{
    const partner::Kind kind = partyKind(m_kind);
    // Cleared before the picker opens, so that an empty hand-back afterwards reliably means
    // nothing was chosen and not an earlier picker's answer.
    picker::clearHandBack();
    if (!plat::forms().showModal(partner::pickerForm(kind), args)) {
        plat::messageBox(QStringLiteral("此功能尚未提供"), msg::hintCaption());
        return {};
    }
    const QString code = picker::readHandBack().value(0);
    // Nothing chosen leaves the party box with the name it had.
    if (code.isEmpty())
        return {};
    // The picker hands back a code, so the full name for the box is looked up from it, while the
    // caller gets the code itself.
    partyEdit->setText(partner::unitnameOf(m_g, kind, code));
    return code;
}

void TpriceHistoryForm::departmentBoxEnter()
{
    plat::refillDropDown(departmentBox, price_history::departments(m_g));
}

void TpriceHistoryForm::name1BoxEnter()
{
    const QString department = departmentBox->currentText();
    // Handlers are looked up by department; without one there is nothing to ask for and the list
    // stays as it is.
    if (department.isEmpty())
        return;
    plat::refillDropDown(name1Box, price_history::handlers(m_g, department));
}

void TpriceHistoryForm::quitBitBtnClick() { reject(); }
