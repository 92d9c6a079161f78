/*
 * Puts an in-place editable grid on screen over a codes::GridList, which holds the rows, the
 * current row and the right to change them. Operator actions go to the list first, and fillGrid
 * then copies the list back into the table, so the table is a view and not a second store. Cell
 * edits and row changes reach their handlers through queued calls, because those handlers refill
 * the grid that sent the signal. m_filling marks the program's own writes so that they are not
 * taken for typing. The derived forms supply a configuration; TrmbForm also adds a box for the
 * default currency and its own save.
 */
#include "masterdata/ui/cgridlists.h"

#include "core/grobals.h"
#include "masterdata/ui/cgrid_cells.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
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
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A grid that tells whether a cell is being typed into.
class GridTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // state() is protected in QAbstractItemView, so it takes a subclass to make it readable from
    // the form.
    bool editing() const { return state() == QAbstractItemView::EditingState; }
};
}  // namespace

TgridListForm::TgridListForm(TgrobalsForm& g, codes::GridConfig config, QWidget* parent)
    : QDialog(parent), m_list(g, std::move(config))
{
    // The config parameter has been moved into m_list, so from here on it is read back from there.
    const codes::GridConfig& c = m_list.config();
    setWindowTitle(c.caption);

    // eventFilter casts DBGrid1 to GridTable without a check, so it must be created as one. It
    // starts with no rows; FormActivate fills it.
    DBGrid1 = new GridTable(0, int(c.columns.size()), this);
    QStringList titles;
    for (const codes::GridColumn& col : c.columns)
        titles << col.title;
    DBGrid1->setHorizontalHeaderLabels(titles);
    plat::fitColumns(DBGrid1);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->installEventFilter(this);

    okBitBtn = button(c.okIsSave ? QStringLiteral("存盘") : QStringLiteral("确定"));
    addBitBtn = button(QStringLiteral("增加"));
    deleteBitBtn = button(QStringLiteral("删除"));
    quitBitBtn = button(QStringLiteral("退出"));
    // The loops here and in fillGrid test these pointers, so a list without CSV must leave them
    // null rather than unset.
    out_dataBitBtn = in_dataBitBtn = helpBitBtn = nullptr;
    DBNavigator1 = nullptr;

    auto* buttons = new QHBoxLayout;
    auto* layout = new QVBoxLayout(this);
    // A non-empty csvHeader is what turns on the CSV buttons and the navigator strip. The same
    // text later serves as the suggested file name.
    if (!c.csvHeader.isEmpty()) {
        DBNavigator1 = new QWidget(this);
        auto* nav = new QHBoxLayout(DBNavigator1);
        nav->setContentsMargins(0, 0, 0, 0);
        for (QStyle::StandardPixmap p : {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward, QStyle::SP_MediaSeekForward,
                                         QStyle::SP_MediaSkipForward}) {
            auto* t = new QToolButton(DBNavigator1);
            t->setIcon(style()->standardIcon(p));
            t->setEnabled(false);
            nav->addWidget(t);
        }
        nav->addStretch();
        layout->addWidget(DBNavigator1);
        out_dataBitBtn = button(QStringLiteral("导出数据"));
        in_dataBitBtn = button(QStringLiteral("导入数据"));
        helpBitBtn = button(QStringLiteral("帮助"));
    }
    layout->addWidget(DBGrid1, 1);
    for (QPushButton* b : {okBitBtn, addBitBtn, deleteBitBtn, out_dataBitBtn, in_dataBitBtn, helpBitBtn, quitBitBtn})
        if (b)
            buttons->addWidget(b);
    layout->addLayout(buttons);
    resize(c.columns.size() > 1 ? 560 : 320, 420);

    // The call is virtual, so in the currency form this click runs TrmbForm's version.
    connect(okBitBtn, &QPushButton::clicked, this, [this] { okBitBtnClick(); });
    connect(addBitBtn, &QPushButton::clicked, this, &TgridListForm::addBitBtnClick);
    connect(deleteBitBtn, &QPushButton::clicked, this, &TgridListForm::deleteBitBtnClick);
    connect(quitBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    if (out_dataBitBtn) {
        connect(out_dataBitBtn, &QPushButton::clicked, this, &TgridListForm::out_dataBitBtnClick);
        connect(in_dataBitBtn, &QPushButton::clicked, this, &TgridListForm::in_dataBitBtnClick);
        connect(helpBitBtn, &QPushButton::clicked, this, &TgridListForm::helpBitBtnClick);
    }
    // Handled once the grid has finished with the cell, since the handlers
    // fill the grid again.
    onCellEdited(DBGrid1, this, &m_filling, [this](int row, int column, const QString& text) { DBGrid1CellEdited(row, column, text); });
    // Only the new row is taken from the signal's four numbers; it is -1 when the grid has no
    // current cell. The call is queued because DBGrid1RowEntered refills the grid, which must not
    // happen while the grid is still moving its current cell.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_filling || row < 0)
            return;
        QMetaObject::invokeMethod(this, [this, row] { DBGrid1RowEntered(row); }, Qt::QueuedConnection);
    });
}

QPushButton* TgridListForm::button(const QString& text)
{
    auto* b = new QPushButton(text, this);
    // Push buttons in a QDialog are auto-default, so Enter meant for the grid could otherwise
    // press one of them.
    b->setAutoDefault(false);
    return b;
}

void TgridListForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and must not reload the list over unfinished work. m_activated is not reset, so showing the
    // same object again keeps its rows.
    if (!e->spontaneous() && !m_activated)
        FormActivate();
}

// Quit, Escape and the window's close button all end in done, so the list is closed here for each
// of them.
void TgridListForm::done(int r)
{
    // A row still being typed is not written.
    m_list.close();
    QDialog::done(r);
}

bool TgridListForm::eventFilter(QObject* o, QEvent* e)
{
    // While a cell is open, these keys belong to its text and are left alone. Returning true below
    // consumes the key, so the grid does not also act on it. In an empty grid currentRow() is -1
    // and rowCount() - 1 is also -1, so Down starts the first row.
    if (o == DBGrid1 && e->type() == QEvent::KeyPress && !static_cast<GridTable*>(DBGrid1)->editing()) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The keys of a data grid: Insert and down past the last row begin a
        // new row, Ctrl+Delete deletes the current one.
        if (k->key() == Qt::Key_Insert ||
            (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier && DBGrid1->currentRow() == DBGrid1->rowCount() - 1)) {
            addBitBtnClick();
            return true;
        }
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            deleteBitBtnClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TgridListForm::fillGrid()
{
    // setFlags, setText and setCurrentCell below emit the same signals as the operator's actions.
    // Without this flag each refill would come back as edits and row changes.
    m_filling = true;
    DBGrid1->setRowCount(m_list.rowCount());
    const bool edit = m_list.canChange();
    for (int r = 0; r < m_list.rowCount(); ++r)
        for (int c = 0; c < m_list.columnCount(); ++c) {
            // Items left from the last fill are reused; only cells of added rows need a new one,
            // which the table then owns.
            QTableWidgetItem* item = DBGrid1->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                DBGrid1->setItem(r, c, item);
            }
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (edit ? Qt::ItemIsEditable : Qt::NoItemFlags));
            item->setText(m_list.cell(r, c));
        }
    DBGrid1->setEditTriggers(edit ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
    // The column is kept across a refill. With no current cell it is -1, which qMax turns into
    // column 0. When the list has no current row, the grid's own is left as it is.
    if (m_list.currentRow() >= 0)
        DBGrid1->setCurrentCell(m_list.currentRow(), qMax(DBGrid1->currentColumn(), 0));
    // Quit, export and help are left out, so they stay usable for an operator who may only look.
    for (QPushButton* b : {okBitBtn, addBitBtn, deleteBitBtn, in_dataBitBtn})
        if (b)
            b->setEnabled(edit);
    m_filling = false;
}

void TgridListForm::FormActivate()
{
    // Set here and not in showEvent, so that a direct call before the first show also counts and
    // the list is not loaded twice.
    m_activated = true;
    m_list.FormActivate();
    fillGrid();
}

void TgridListForm::okBitBtnClick()
{
    m_list.okBitBtnClick();
    fillGrid();
}

void TgridListForm::addBitBtnClick()
{
    m_list.addBitBtnClick();
    fillGrid();
    // In the grid any key opens the current cell, so typing can go on without a click.
    DBGrid1->setFocus();
}

void TgridListForm::deleteBitBtnClick()
{
    m_list.deleteBitBtnClick();
    fillGrid();
}

void TgridListForm::DBGrid1CellEdited(int row, int column, const QString& text)
{
    m_list.setCell(row, column, text);
    // The refill shows the list's own text for the cell, whatever it made of the typed one.
    fillGrid();
}

void TgridListForm::DBGrid1RowEntered(int row)
{
    // Moving from column 0 to column 1 within row 3 also raises the signal; row 3 is then already
    // current and nothing needs to be done. Otherwise the refill puts the grid on the row the list
    // settled on.
    if (row == m_list.currentRow())
        return;
    m_list.setCurrentRow(row);
    fillGrid();
}

void TgridListForm::out_dataBitBtnClick()
{
    // Rows still marked new do not count as data: with two rows, both new, stored stays false and
    // no file is asked for.
    bool stored = false;
    for (int r = 0; r < m_list.rowCount(); ++r)
        stored = stored || !m_list.isNewRow(r);
    if (!stored)
        return;
    const QString path = plat::askCsvSaveFile(QStringLiteral("导出数据"), m_list.config().csvHeader + QStringLiteral(".csv"));
    if (path.isEmpty())
        return;
    m_list.exportCsv(path);
}

void TgridListForm::in_dataBitBtnClick()
{
    // The button is disabled in this case, but the method is public and can be called without it.
    if (!m_list.canChange())
        return;
    const QString path = plat::askCsvOpenFile(QStringLiteral("导入数据"));
    if (path.isEmpty())
        return;
    m_list.importCsv(path);
    fillGrid();
}

void TgridListForm::helpBitBtnClick() { plat::forms().showModal(QStringLiteral("TremarksForm")); }

// This form and the four after it differ only in the configuration handed to the base class.
TunitsForm::TunitsForm(TgrobalsForm& g, QWidget* parent) : TgridListForm(g, codes::unitsList(), parent) {}

TcolorForm::TcolorForm(TgrobalsForm& g, QWidget* parent) : TgridListForm(g, codes::colorList(), parent) {}

TregionForm::TregionForm(TgrobalsForm& g, QWidget* parent) : TgridListForm(g, codes::regionList(), parent) {}

TsfkForm::TsfkForm(TgrobalsForm& g, QWidget* parent) : TgridListForm(g, codes::sfkList(), parent) {}

TbaseForm::TbaseForm(TgrobalsForm& g, QWidget* parent) : TgridListForm(g, codes::baseList(), parent) {}

TrmbForm::TrmbForm(TgrobalsForm& g, QWidget* parent) : TgridListForm(g, codes::rmbList(), parent)
{
    rmbBox = new QComboBox(this);
    rmbBox->setEditable(true);
    // Text typed into the box serves to narrow the drop-down and to name the default currency;
    // NoInsert keeps Enter from adding it as an entry.
    rmbBox->setInsertPolicy(QComboBox::NoInsert);
    rmbBox->setMinimumWidth(140);
    rmbBox->installEventFilter(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("默认货币"), this));
    row->addWidget(rmbBox);
    row->addStretch();
    // The cast relies on the base constructor having installed a QVBoxLayout. Index 0 puts the row
    // above the grid.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, row);
}

bool TrmbForm::eventFilter(QObject* o, QEvent* e)
{
    // Events of both the box and the grid arrive here. The drop-down is refilled before the box
    // handles the event, which is then passed on so that the box still opens and the grid keys
    // still work.
    if (o == rmbBox && plat::isUserEntry(e))
        rmbBoxEnter();
    return TgridListForm::eventFilter(o, e);
}

void TrmbForm::rmbBoxEnter()
{
    plat::refillDropDown(rmbBox, m_list.currencyNames(rmbBox->currentText()));
}

void TrmbForm::okBitBtnClick()
{
    // This replaces the base save instead of calling it, because rmbOk takes the default currency
    // along with the rows.
    m_list.rmbOk(rmbBox->currentText());
    fillGrid();
}
