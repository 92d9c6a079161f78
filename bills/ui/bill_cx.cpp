/*
 * Builds and runs the query dialog of one bill kind. The constructor lays out the widgets from
 * m_kind, the first show makes two working tables, and 查询 turns the filter boxes into criteria
 * whose result fills the list table and the upper grid. Choosing a row loads that bill's lines
 * into the second table, which the lower grid and the totals then read. m_numbers and m_shownRow
 * tie grid rows to bills, so they must change together with the upper grid. The filter boxes point
 * into m_kind, so the kind must outlive the dialog.
 */
#include "bills/ui/bill_cx.h"

#include "core/menu.h"
#include "core/messages.h"
#include "core/money.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "platform/ui/widgets.h"
#include "bills/ui/bill_cxprint.h"
#include "masterdata/picker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

using bill_query::GridColumn;
using bill_query::LinesShown;

namespace {

// Null or invalid values give an empty cell. Column date1 shows as a day, or as its raw text when
// it does not parse. Numeric types go through money::numberText, while strings stay unchanged, so
// a text such as "0012" keeps its zeros.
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

QTableWidget* readOnlyGrid(QWidget* parent, const QList<GridColumn>& columns)
{
    QStringList captions;
    for (const GridColumn& c : columns)
        captions << c.caption;
    auto* grid = new QTableWidget(0, int(captions.size()), parent);
    grid->setHorizontalHeaderLabels(captions);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);  // Tab goes on to the next control
    grid->verticalHeader()->setVisible(false);
    plat::fitColumns(grid);
    return grid;
}

void setRows(QTableWidget* grid, const QList<QSqlRecord>& rows, const QList<GridColumn>& columns)
{
    // Without the blocker, emptying the grid could emit currentCellChanged and load a bill's lines
    // in the middle of the refill.
    const QSignalBlocker quiet(grid);
    // Going through zero rows drops the old items and the current row, so after a refill
    // currentRow() is -1 until the operator moves into the grid.
    grid->setRowCount(0);
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns.size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(cellText(rows[r].value(columns[c].column), columns[c].column)));
}

QLineEdit* totalBox(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

}  // namespace

Tbill_cxForm::Tbill_cxForm(TgrobalsForm& g, const bill::Kind& kind, QWidget* parent)
    : QDialog(parent), m_g(g), m_kind(kind)
{
    setObjectName(kind.query.formName);
    setWindowTitle(kind.query.caption);

    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setDate(QDate::currentDate());
    }
    // Must run before the layout below, which walks m_filters. Each entry keeps a pointer to its
    // element in the kind's own filter list.
    for (const bill::QueryFilter& f : kind.query.filters)
        addFilterBoxes(f);

    DBGrid1 = readOnlyGrid(this, kind.query.listGrid);
    DBGrid2 = readOnlyGrid(this, kind.query.lineGrid);
    DBGrid1->installEventFilter(this);
    DBGrid2->installEventFilter(this);

    // The total boxes stay null for kinds that do not use them; the code that fills or lays them
    // out tests for that.
    if (kind.query.money != bill_query::ListMoney::None)
        All_MoneyEdit = totalBox(this);
    if (kind.query.subtotals) {
        all_money1Edit = totalBox(this);
        all_numEdit = totalBox(this);
    }

    findBitBtn = new QPushButton(QStringLiteral("查询"), this);
    findBitBtn->setObjectName(QStringLiteral("findBitBtn"));
    printBitBtn = new QPushButton(QStringLiteral("打印"), this);
    printBitBtn->setObjectName(QStringLiteral("printBitBtn"));
    quitBitBtn = new QPushButton(QStringLiteral("退出"), this);
    quitBitBtn->setObjectName(QStringLiteral("quitBitBtn"));

    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("查询日期  从"), this));
    dates->addWidget(DateTimePicker1);
    dates->addWidget(new QLabel(QStringLiteral("到"), this));
    dates->addWidget(DateTimePicker2);
    dates->addStretch();
    // The filters in the kind's order, three to a row: caption, box, button.
    auto* filters = new QGridLayout;
    for (int i = 0; i < m_filters.size(); ++i) {
        const FilterBoxes& b = m_filters.at(i);
        // Each filter takes three grid columns, for example i = 4 gives row 1 and column 3, with
        // its box in column 4 and its button in column 5.
        const int row = i / 3, column = i % 3 * 3;
        filters->addWidget(b.check ? static_cast<QWidget*>(b.check) : b.caption, row, column);
        filters->addWidget(b.list ? static_cast<QWidget*>(b.list) : b.edit ? static_cast<QWidget*>(b.edit) : b.choiceBox, row,
                           column + 1);
        if (b.pick)
            filters->addWidget(b.pick, row, column + 2);
    }

    auto* buttons = new QHBoxLayout;
    const auto total = [&](const char* caption, QLineEdit* box) {
        // A missing total box leaves out its caption too.
        if (!box)
            return;
        buttons->addWidget(new QLabel(QString::fromUtf8(caption), this));
        buttons->addWidget(box);
    };
    total("合计金额", All_MoneyEdit);
    total("小计金额", all_money1Edit);
    total("小计数量", all_numEdit);
    buttons->addStretch();
    buttons->addWidget(findBitBtn);
    buttons->addWidget(printBitBtn);
    buttons->addWidget(quitBitBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addLayout(filters);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(DBGrid2, 1);
    layout->addLayout(buttons);
    resize(900, 600);

    connect(findBitBtn, &QPushButton::clicked, this, [this] { findBitBtnClick(); });
    connect(printBitBtn, &QPushButton::clicked, this, [this] { printBitBtnClick(); });
    connect(quitBitBtn, &QPushButton::clicked, this, [this] { quitBitBtnClick(); });
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int) {
        // Where moving to a row shows its lines, the click on it has nothing to add.
        if (m_kind.query.linesShown == LinesShown::OnLeavingList && row == m_shownRow)
            return;
        DBGrid1CellClick(row);
    });
    if (kind.query.linesShown == LinesShown::OnLeavingList) {
        connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
            // Row is -1 when the grid has no current cell, and the signal also comes when only the
            // column changes; neither needs a load.
            if (row >= 0 && row != m_shownRow)
                DBGrid1CellClick(row);
        });
    }
}

// Makes the widgets of one filter and appends them to m_filters. Exactly one of check and caption
// is set, and exactly one of choiceBox, edit and list, which the constructor relies on when it
// places them.
void Tbill_cxForm::addFilterBoxes(const bill::QueryFilter& f)
{
    using Source = bill::QueryFilter::Source;
    FilterBoxes b;
    b.filter = &f;
    using Gate = bill::QueryFilter::Gate;
    // A CheckBox filter that follows another one gets only a caption, because it shares the
    // other's check box; filterCheck finds it there.
    if (f.gate == Gate::OwnCheckBox || (f.gate == Gate::CheckBox && f.follows.isEmpty()))
        b.check = new QCheckBox(f.label, this);
    else
        b.caption = new QLabel(f.label, this);
    if (f.source == Source::Choice) {
        b.choiceBox = new QWidget(this);
        auto* row = new QHBoxLayout(b.choiceBox);
        row->setContentsMargins(0, 0, 0, 0);
        for (const auto& [caption, value] : f.choices) {
            auto* r = new QRadioButton(caption, b.choiceBox);
            // The list is still empty for the first button only, so the first choice starts
            // checked. The panel as common parent makes the buttons exclude each other without
            // touching another filter's choice.
            r->setChecked(b.choices.isEmpty());
            row->addWidget(r);
            b.choices << r;
        }
    } else if (f.source == Source::Partner) {
        b.edit = new QLineEdit(this);
        b.edit->setToolTip(QStringLiteral("可以按关键字查找"));
        b.pick = new QPushButton(QStringLiteral("选择"), this);
        connect(b.pick, &QPushButton::clicked, this, [this, column = f.column] { pickClick(column); });
    } else {
        b.list = new QComboBox(this);
        // A status is typed or chosen; the other lists are chosen from,
        // unless the kind takes typed names.
        b.list->setEditable(f.source == Source::Statuses || f.typed);
        // Otherwise pressing Enter would add the typed text to the list as an item.
        if (b.list->isEditable())
            b.list->setInsertPolicy(QComboBox::NoInsert);
        // The list is empty until it is entered, so its width cannot come from its items.
        b.list->setMinimumContentsLength(10);
        b.list->installEventFilter(this);
    }
    // Appending may move the entries, so pointers returned by filter() are only good once the
    // constructor has added the last filter.
    m_filters << b;
}

// The first filter on the column wins; the lookups by column below go through here and treat null
// as "not offered".
const Tbill_cxForm::FilterBoxes* Tbill_cxForm::filter(const QString& column) const
{
    for (const FilterBoxes& b : m_filters)
        if (b.filter->column == column)
            return &b;
    return nullptr;
}

QCheckBox* Tbill_cxForm::filterCheck(const QString& column) const
{
    const FilterBoxes* b = filter(column);
    // Follows one step only: if the followed filter has no check box of its own either, the result
    // is null.
    if (b && !b->check)
        b = filter(b->filter->follows);
    return b ? b->check : nullptr;
}

QComboBox* Tbill_cxForm::filterList(const QString& column) const
{
    const FilterBoxes* b = filter(column);
    return b ? b->list : nullptr;
}

QLineEdit* Tbill_cxForm::filterEdit(const QString& column) const
{
    const FilterBoxes* b = filter(column);
    return b ? b->edit : nullptr;
}

// Reads the box whatever its tick says; filterTicked answers that separately. A column the kind
// does not offer gives an empty text.
QString Tbill_cxForm::filterText(const QString& column) const
{
    const FilterBoxes* b = filter(column);
    if (!b)
        return {};
    if (!b->choices.isEmpty()) {
        // Buttons were added in the order of the filter's choices, so the index carries over: the
        // second button checked gives the second entry of choices.at(1), the value rather than the
        // caption.
        for (int i = 0; i < b->choices.size(); ++i)
            if (b->choices.at(i)->isChecked())
                return b->filter->choices.value(i).second;
        return {};
    }
    return b->list ? b->list->currentText() : b->edit ? b->edit->text() : QString();
}

// An ungated filter counts even when its box is empty. A gated one whose check box cannot be found
// does not count, nor does an unknown column.
bool Tbill_cxForm::filterTicked(const QString& column) const
{
    const FilterBoxes* b = filter(column);
    if (!b)
        return false;
    if (b->filter->gate == bill::QueryFilter::Gate::Always)
        return true;
    const QCheckBox* ticks = filterCheck(column);
    return ticks && ticks->isChecked();
}

void Tbill_cxForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window, and must not wipe the results. m_activated does the same for later shows by the
    // program.
    if (!event->spontaneous() && !m_activated)
        FormActivate();
}

// Watches both grids and the filter lists. It acts first and then passes the event on, so the
// widget still handles its own focus change or press.
bool Tbill_cxForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool grid = watched == DBGrid1 || watched == DBGrid2;
    // The window losing or regaining activation (a message box, a list's
    // popup, another window) moves the focus to no other control.
    const auto focusMoved = [event] {
        // The cast holds for focus events only, so callers must test the event type before calling
        // this.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    };
    // Entering a list fills it before it opens; the focus coming back from
    // its popup leaves the item chosen there.
    if (!grid && ((type == QEvent::FocusIn && focusMoved()) || type == QEvent::MouseButtonPress)) {
        // A press counts besides the focus, so a list that already has the focus is refilled when
        // it is clicked open.
        for (const FilterBoxes& b : m_filters)
            if (b.list && watched == b.list)
                filterListEnter(b.filter->column);
    }
    // Entering or leaving a grid shows the lines of the list's current bill,
    // as the kind says.
    if (grid && (type == QEvent::FocusIn || type == QEvent::FocusOut) && focusMoved()) {
        // Clicks in the list grid do not come through here; the cellClicked connection handles
        // them for every setting, which is why OnClickOnly does nothing.
        switch (m_kind.query.linesShown) {
        case LinesShown::OnEnteringEitherGrid:
            if (type == QEvent::FocusIn)
                DBGrid1Enter();
            break;
        case LinesShown::OnEnteringList:
            if (type == QEvent::FocusIn && watched == DBGrid1)
                DBGrid1Enter();
            break;
        case LinesShown::OnLeavingList:
            if (type == QEvent::FocusOut && watched == DBGrid1)
                DBGrid1Exit();
            break;
        case LinesShown::OnClickOnly:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs on the first show, and again from findBitBtnClick when the list table could not be made. A
// failure is reported but the window is still reset, so it opens empty.
void Tbill_cxForm::FormActivate()
{
    m_activated = true;
    m_list = WorkTable(m_g, m_kind.query.listTemplate);
    m_lines = WorkTable(m_g, m_kind.query.lineTemplate);
    // A template holds no rows; should one have rows, they are not results.
    if (!m_list.ok() || !m_lines.ok() || !m_g.db_clear(m_list.name()) || !m_g.db_clear(m_lines.name()))
        plat::messageBox(msg::dbError());
    // Emptied before the grid, so a current-row signal sent while its rows go finds no bill number
    // to load.
    m_numbers.clear();
    m_shownRow = -1;
    DBGrid1->setRowCount(0);
    DBGrid2->setRowCount(0);
    for (QLineEdit* e : {All_MoneyEdit, all_money1Edit, all_numEdit})
        if (e)
            e->clear();
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
}

// Replaces the items but keeps what the box showed, since clear() would lose it.
void Tbill_cxForm::fill(QComboBox* box, const QStringList& items)
{
    const QString current = box->currentText();
    box->clear();
    box->addItems(items);
    // A chosen text that is no longer in the list gives findText() -1 and so no selection; left
    // alone, addItems() would have made the first item current.
    if (box->isEditable())
        box->setEditText(current);  // the typed text stays
    else
        box->setCurrentIndex(box->findText(current));
}

void Tbill_cxForm::filterListEnter(const QString& column)
{
    const FilterBoxes* b = filter(column);
    if (!b || !b->list)
        return;
    const bill::QueryFilter& f = *b->filter;
    QString department;
    // The department is the text of the filter this one follows, whether that filter is ticked or
    // not. Other sources pass an empty department.
    if (f.source == bill::QueryFilter::Source::Staff) {
        // Without a department the list stays as it is.
        department = filterText(f.follows);
        if (department.isEmpty())
            return;
    }
    QStringList names;
    // When reading the choices fails, the list keeps its present items and no message appears.
    if (bill_query::choices(m_g, f, department, &names))
        fill(b->list, names);
}

void Tbill_cxForm::pickClick(const QString& column)
{
    const FilterBoxes* b = filter(column);
    if (!b || !b->edit)
        return;
    // A cancelled picker hands nothing back and changes nothing.
    picker::clearHandBack();
    // False is taken to mean that the picker form cannot be opened. A cancelled picker shows
    // itself only by the empty partner below.
    if (!plat::forms().showModal(b->filter->picker)) {
        menu::notAvailable(b->filter->picker);
        return;
    }
    const QString partner = bill_query::pickedPartner(m_g, *b->filter);
    if (!partner.isEmpty())
        b->edit->setText(partner);
}

// Collects the criteria, runs the query into the list's working table and shows the result. The
// totals come last because they are computed from the working tables, not from the grid.
void Tbill_cxForm::findBitBtnClick()
{
    if (!m_list.ok())
        FormActivate();
    bill_query::Criteria c;
    c.from = DateTimePicker1->date();
    c.to = DateTimePicker2->date();
    // Text and tick travel together, so the query also receives the text of unticked filters and
    // is told that they do not count.
    for (const FilterBoxes& b : m_filters)
        c.set(b.filter->column, filterText(b.filter->column), filterTicked(b.filter->column));
    int count = 0;
    QList<QSqlRecord> rows;
    if (!bill_query::query(m_g, m_kind, m_list.name(), c, &count, &rows)) {
        plat::messageBox(msg::dbError());
    } else if (count == 0 && !m_kind.query.nothingFound.isEmpty()) {
        plat::messageBox(m_kind.query.nothingFound);
    }
    // Runs after a failed query too, so the upper grid does not go on showing the bills of an
    // earlier search.
    showRows(rows);
    all_money11();
}

// Looks up the bill number by row, loads its lines into the working table, then reads them back
// for the lower grid and the totals; that order matters, as both read the table. A row outside
// m_numbers is ignored.
void Tbill_cxForm::DBGrid1CellClick(int row)
{
    if (row < 0 || row >= m_numbers.size())
        return;
    // Set before the load, so another signal for the same row does not start a second one.
    m_shownRow = row;
    if (!bill_query::billLines(m_g, m_kind, m_lines.name(), m_numbers.at(row)))
        plat::messageBox(msg::dbError());
    showLines();
    all_money11();
}

// With no current row, as right after a query, currentRow() is -1 and the first bill is taken.
// m_shownRow is not compared, so each call loads the lines again.
void Tbill_cxForm::showCurrentLines()
{
    if (DBGrid1->rowCount() > 0)
        DBGrid1CellClick(qMax(0, DBGrid1->currentRow()));
}

void Tbill_cxForm::DBGrid1Enter() { showCurrentLines(); }

void Tbill_cxForm::DBGrid1Exit() { showCurrentLines(); }

// The bills come from the list's working table and the heading texts from the boxes as they stand
// now. print1 shows its own messages, so its result is not needed here.
void Tbill_cxForm::printBitBtnClick()
{
    bill_query::ListTexts texts;
    texts.from = DateTimePicker1->date();
    texts.to = DateTimePicker2->date();
    // Every box's text, ticked or not; a choice only where it is ticked.
    for (const FilterBoxes& b : m_filters)
        texts.boxes.insert(b.filter->column, b.choices.isEmpty() || filterTicked(b.filter->column)
                                                 ? filterText(b.filter->column)
                                                 : QString());
    bill_query::print1(m_g, m_kind, m_list.name(), texts);
}

void Tbill_cxForm::quitBitBtnClick() { reject(); }

void Tbill_cxForm::all_money11()
{
    // all_numEdit is made together with all_money1Edit, so testing these two covers all three
    // boxes.
    if (!All_MoneyEdit && !all_money1Edit)
        return;  // a kind without amounts
    // Cleared first, so that a failure leaves the boxes blank instead of showing the totals of
    // another bill or search.
    for (QLineEdit* e : {All_MoneyEdit, all_money1Edit, all_numEdit})
        if (e)
            e->clear();
    const std::optional<bill_query::Totals> t = bill_query::totals(m_g, m_kind, m_list.name(), m_lines.name());
    if (!t) {
        plat::messageBox(msg::dbError());
        return;
    }
    if (All_MoneyEdit)
        All_MoneyEdit->setText(t->all);
    if (all_money1Edit)
        all_money1Edit->setText(t->money);
    if (all_numEdit)
        all_numEdit->setText(t->quantity);
}

// Row r of the grid and m_numbers[r] must be the same bill, so both are filled from the same rows
// in the same order; sorting the grid in place would break this.
void Tbill_cxForm::showRows(const QList<QSqlRecord>& rows)
{
    m_numbers.clear();
    for (const QSqlRecord& r : rows)
        m_numbers << r.value(QStringLiteral("code")).toString();
    // No lines belong to the new list yet; with an old index left here, moving to that row would
    // load nothing.
    m_shownRow = -1;
    setRows(DBGrid1, rows, m_kind.query.listGrid);
}

void Tbill_cxForm::showLines()
{
    QList<QSqlRecord> rows;
    if (!bill_query::lineRows(m_g, m_lines.name(), &rows)) {
        // Drops whatever was read before the failure, so the lower grid goes empty instead of
        // showing part of a bill.
        rows.clear();
        plat::messageBox(msg::dbError());
    }
    setRows(DBGrid2, rows, m_kind.query.lineGrid);
}

// ---- the registry -------------------------------------------------------------------

void registerBillQuery(TgrobalsForm& g, const bill::Kind& kind)
{
    plat::registerModalForm<Tbill_cxForm>(kind.query.formName, g, kind);
}
