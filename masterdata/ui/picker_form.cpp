/*
 * Shows one page of a list held by picker::Picker and turns clicks, typing and keys into calls on
 * it. The picker owns the page, the filter, the current row and the ticks; the grid is only a
 * view, redrawn by showList() when the picker reports a change. Showing the dialog runs
 * FormActivate(), which restarts the list. It closes through ok1(), after an add, or by
 * cancelling, and the dialog result tells the caller which way it went.
 */
#include "masterdata/ui/picker_form.h"
#include "platform/ui/qtdialogs.h"
#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kTickWidth = 20;
const QString kTick = QStringLiteral("√");

QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    // Enter presses "确定" alone, wherever the focus is.
    b->setAutoDefault(false);
    return b;
}
}  // namespace

TpickerForm::TpickerForm(TgrobalsForm& g, picker::Config config, QWidget* parent)
    : QDialog(parent), m_picker(g, std::move(config))
{
    const picker::Config& c = m_picker.config();
    setWindowTitle(c.caption);

    findEdit = new QLineEdit(this);
    auto* findLabel = new QLabel(QStringLiteral("查找"), this);
    findLabel->setBuddy(findEdit);
    wzdmlLabel = new QLabel(c.categoryLabel, this);
    wzdmlBox = new QComboBox(this);
    wzdmlBox->setEditable(true);
    wzdmlBox->setInsertPolicy(QComboBox::NoInsert);
    wzdmlBox->setInputMethodHints(Qt::ImhPreferLatin);
    wzdmlBox->setMinimumWidth(160);
    wzdmlLabel->setBuddy(wzdmlBox);
    // The category widgets are created even when they are hidden, so the handlers can use wzdmlBox
    // without testing for null.
    const bool categories = !c.categoryColumn.isEmpty();
    wzdmlLabel->setVisible(categories);
    wzdmlBox->setVisible(categories);

    wzdmGrid = new QTableWidget(this);
    // With several choices allowed, column 0 holds the tick and the data starts at 1. Otherwise
    // tickColumn() is -1 and the data starts at 0.
    wzdmGrid->setColumnCount(firstDataColumn() + int(c.columns.size()));
    QStringList captions;
    if (c.multiple)
        captions << QString();
    for (const picker::Column& col : c.columns)
        captions << col.caption;
    wzdmGrid->setHorizontalHeaderLabels(captions);
    wzdmGrid->horizontalHeader()->setMinimumSectionSize(kTickWidth);
    if (c.multiple)
        wzdmGrid->setColumnWidth(tickColumn(), kTickWidth);
    for (int i = 0; i < c.columns.size(); ++i)
        wzdmGrid->setColumnWidth(firstDataColumn() + i, c.columns[i].width);
    // The dialog is as wide as the configured columns; the columns then
    // follow their content and captions, the last one stretched.
    wzdmGrid->verticalHeader()->setVisible(false);
    wzdmGrid->verticalHeader()->setDefaultSectionSize(22);
    wzdmGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wzdmGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    wzdmGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    wzdmGrid->setRowCount(m_picker.rowsPerPage());
    // Creates an item in every cell. towzdmgridCells() uses item() without a null test, so this
    // has to come before any row is filled.
    wzdmgridCellsfirst();

    page_alllabel = new QLabel(this);
    page_nowlabel = new QLabel(this);
    allSpeedButton = button(QStringLiteral("全选"), this);
    not_allSpeedButton = button(QStringLiteral("全不选"), this);
    addBitBtn = button(QStringLiteral("增加"), this);
    okBitBtn = button(QStringLiteral("确定"), this);
    // Enter in the find box or the list picks, as "确定" does.
    okBitBtn->setDefault(true);
    cancelBitBtn = button(QStringLiteral("取消"), this);
    priorSpeedButton = button(QStringLiteral("上一页"), this);
    nextBitBtn = button(QStringLiteral("下一页"), this);
    allSpeedButton->setVisible(c.multiple);
    not_allSpeedButton->setVisible(c.multiple);

    auto* top = new QHBoxLayout;
    top->addWidget(findLabel);
    top->addWidget(findEdit, 1);
    top->addSpacing(12);
    top->addWidget(wzdmlLabel);
    top->addWidget(wzdmlBox);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(page_alllabel);
    bottom->addWidget(page_nowlabel);
    bottom->addWidget(priorSpeedButton);
    bottom->addWidget(nextBitBtn);
    bottom->addStretch();
    bottom->addWidget(allSpeedButton);
    bottom->addWidget(not_allSpeedButton);
    bottom->addWidget(addBitBtn);
    bottom->addWidget(okBitBtn);
    bottom->addWidget(cancelBitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(wzdmGrid, 1);
    layout->addLayout(bottom);

    // Summed before fitColumns() can change the widths: a tick column of 20 with data columns of
    // 100 and 200 gives 320, and a dialog 380 wide.
    int width = 0;
    for (int i = 0; i < wzdmGrid->columnCount(); ++i)
        width += wzdmGrid->columnWidth(i);
    resize(width + 60, 760);
    plat::fitColumns(wzdmGrid);

    wzdmlBox->installEventFilter(this);
    connect(wzdmlBox, &QComboBox::activated, this, [this](int) { wzdmlBoxClick(); });
    connect(findEdit, &QLineEdit::textChanged, this, [this] { findEditChange(); });
    connect(wzdmGrid, &QTableWidget::cellClicked, this, [this](int row, int) { wzdmGridClick(row); });
    // Moving through the grid by keyboard reaches the picker here; without it "确定" would work from
    // the row last clicked.
    connect(wzdmGrid, &QTableWidget::currentCellChanged, this, [this](int row) { m_picker.setCurrentRow(row); });
    connect(allSpeedButton, &QPushButton::clicked, this, [this] { allSpeedButtonClick(); });
    connect(not_allSpeedButton, &QPushButton::clicked, this, [this] { not_allSpeedButtonClick(); });
    connect(nextBitBtn, &QPushButton::clicked, this, [this] { nextBitBtnClick(); });
    connect(priorSpeedButton, &QPushButton::clicked, this, [this] { priorSpeedButtonClick(); });
    connect(okBitBtn, &QPushButton::clicked, this, [this] { okBitBtnClick(); });
    connect(cancelBitBtn, &QPushButton::clicked, this, [this] { cancelBitBtnClick(); });
    plat::setEscapeButton(this, cancelBitBtn);
    connect(addBitBtn, &QPushButton::clicked, this, [this] { addBitBtnClick(); });
}

void TpickerForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Restarting the list then would throw away the operator's search and ticks.
    if (!event->spontaneous())
        FormActivate();
}

bool TpickerForm::eventFilter(QObject* watched, QEvent* event)
{
    // The entry event is not consumed: after the refill it goes on to the base class, so the box
    // still gets its focus.
    if (watched == wzdmlBox && plat::isUserEntry(event))
        wzdmlBoxEnter();
    if (watched == wzdmlBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the category box lists that category; it picks nothing.
            wzdmlBoxClick();
            // True ends the key here; passed on, it could reach the default button "确定".
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TpickerForm::FormActivate()
{
    page_alllabel->clear();
    page_nowlabel->clear();
    {
        // The list starts from all rows, so neither box keeps a text that
        // would no longer describe it.
        const QSignalBlocker findBlock(findEdit);
        const QSignalBlocker boxBlock(wzdmlBox);
        // With its signals blocked, clearing the find box does not run findEditChange(), which
        // would search the old list just before open() restarts it.
        findEdit->clear();
        wzdmlBox->clear();
        wzdmlBox->setEditText(QString());
    }
    // Must come before showList(), which takes the rows, the page size and both labels from the
    // picker.
    m_picker.open();
    showList();
    findEdit->setFocus();
}

void TpickerForm::wzdmlBoxEnter()
{
    plat::refillDropDown(wzdmlBox, m_picker.categoryItems(wzdmlBox->currentText()));
}

void TpickerForm::wzdmlBoxClick()
{
    // On false the grid and the page labels stay as they are. The find box and the two paging
    // buttons follow the same rule.
    if (m_picker.selectCategory(wzdmlBox->currentText()))
        showList();
}

void TpickerForm::findEditChange()
{
    if (m_picker.find(findEdit->text()))
        showList();
}

void TpickerForm::wzdmGridClick(int row)
{
    // Set before the tick test, because a picker without ticks needs the current row too.
    m_picker.setCurrentRow(row);
    if (tickColumn() < 0)
        return;
    // The mark is read back from the picker instead of being flipped in the cell, so the grid
    // shows what the picker decided even if it left the row unticked.
    m_picker.toggle(row);
    if (QTableWidgetItem* item = wzdmGrid->item(row, tickColumn()))
        item->setText(m_picker.ticked(row) ? kTick : QString());
}

void TpickerForm::allSpeedButtonClick()
{
    m_picker.tickAll();
    // Only the page on screen is redrawn; another page gets its marks from the picker when
    // showList() draws it.
    for (int row = 0; row < wzdmGrid->rowCount(); ++row)
        towzdmgridCells(row);
}

void TpickerForm::not_allSpeedButtonClick()
{
    m_picker.untickAll();
    for (int row = 0; row < wzdmGrid->rowCount(); ++row)
        towzdmgridCells(row);
}

void TpickerForm::nextBitBtnClick()
{
    if (m_picker.next())
        showList();
}

void TpickerForm::priorSpeedButtonClick()
{
    if (m_picker.prior())
        showList();
}

void TpickerForm::okBitBtnClick()
{
    // When ok1() returns false the dialog stays open with its list and ticks untouched.
    if (ok1())
        accept();
}

bool TpickerForm::ok1() { return m_picker.ok(); }

void TpickerForm::cancelBitBtnClick() { reject(); }

void TpickerForm::addBitBtnClick()
{
    if (!m_picker.add())
        return;
    // ok1() is not run on this path: what the add left in the hand-back decides. An empty
    // hand-back closes the picker as cancelled, anything else as accepted.
    done(picker::readHandBack().isEmpty() ? QDialog::Rejected : QDialog::Accepted);
}

// Creates the items that are missing, on the first call and after the grid has gained rows, and
// only blanks the text of those already there.
void TpickerForm::wzdmgridCellsfirst()
{
    for (int row = 0; row < wzdmGrid->rowCount(); ++row)
        for (int col = 0; col < wzdmGrid->columnCount(); ++col) {
            QTableWidgetItem* item = wzdmGrid->item(row, col);
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                if (col == tickColumn())
                    item->setTextAlignment(Qt::AlignCenter);
                wzdmGrid->setItem(row, col, item);
            }
            item->setText(QString());
        }
}

void TpickerForm::towzdmgridCells(int row)
{
    if (row < 0 || row >= wzdmGrid->rowCount())
        return;
    if (tickColumn() >= 0)
        wzdmGrid->item(row, tickColumn())->setText(m_picker.ticked(row) ? kTick : QString());
    // The loop follows the texts returned, so a row with fewer texts leaves its remaining cells as
    // they were; showList() has blanked them beforehand.
    const QStringList texts = m_picker.rowTexts(row);
    for (int i = 0; i < texts.size(); ++i)
        wzdmGrid->item(row, firstDataColumn() + i)->setText(texts[i]);
}

void TpickerForm::showList()
{
    if (wzdmGrid->rowCount() != m_picker.rowsPerPage())
        wzdmGrid->setRowCount(m_picker.rowsPerPage());
    // Blanking comes first: going from a full page of 20 rows to a last page of 3 would otherwise
    // leave 17 old rows below. It also creates the items of rows just added.
    wzdmgridCellsfirst();
    for (int row = 0; row < m_picker.rowsShown(); ++row)
        towzdmgridCells(row);
    {
        // Blocked so that selecting the first row is not reported back to the picker as a move by
        // the operator. Row -1 leaves an empty list without a current cell.
        const QSignalBlocker block(wzdmGrid);
        wzdmGrid->setCurrentCell(m_picker.rowsShown() > 0 ? 0 : -1, 0);
    }
    page_alllabel->setText(m_picker.pageAllText());
    page_nowlabel->setText(m_picker.pageNowText());
}
