/*
 * Lets the operator search parties, step through the hits and save the one shown. m_search holds
 * the rows found, the current index and the box values; the window only mirrors it. Each handler
 * first passes the action to m_search, then rebuilds the grid if the rows may have changed, and
 * last calls refresh() for boxes, buttons and highlight. That order matters, since refresh()
 * selects a row that fillGrid() must already have made.
 */
#include "masterdata/ui/cpartner_search.h"

#include "core/grobals.h"
#include "core/schema.h"
#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlField>
#include <QTableWidget>
#include <QVBoxLayout>

TpartnerSearchForm::TpartnerSearchForm(TgrobalsForm& g, partner::Kind kind, QWidget* parent)
    : RecordForm(g, parent), m_search(g, kind)
{
    setWindowTitle(partner::editorCaption(kind));
    findEdit = new QLineEdit(this);
    findBitBtn = new QPushButton(QStringLiteral("开始查找"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查找"), this));
    top->addWidget(findEdit, 1);
    top->addWidget(findBitBtn);

    // The boxes take what is typed; Enter does not move on here.
    setEnterMovesOn(false);
    auto* grid = new QGridLayout;
    // m_search is constructed after the RecordForm base, so the boxes, which are laid from its
    // fields, can only be built from this body on.
    layBoxes(grid, m_search.fields(), 3, {QStringLiteral("code"), QStringLiteral("unitname")}, findBitBtn);

    DBGrid1 = new QTableWidget(this);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->installEventFilter(this);
    plat::fitColumns(DBGrid1);

    // Push buttons in a Qt dialog are auto-default, and Enter in a line edit would press one. With
    // that off, Enter in the find box is left to eventFilter.
    const auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        return b;
    };
    findBitBtn->setAutoDefault(false);
    firstBitBtn = button(QStringLiteral("第一条"));
    priorSpeedButton = button(QStringLiteral("上一条"));
    nextBitBtn = button(QStringLiteral("下一条"));
    lastBitBtn = button(QStringLiteral("最后一条"));
    okBitBtn = button(QStringLiteral("存盘"));
    refreshBitBtn = button(QStringLiteral("刷新"));
    quitBitBtn = button(QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {firstBitBtn, priorSpeedButton, nextBitBtn, lastBitBtn, okBitBtn, refreshBitBtn})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(quitBitBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(DBGrid1, 1);
    resize(900, 640);

    findEdit->installEventFilter(this);
    connect(findBitBtn, &QPushButton::clicked, this, &TpartnerSearchForm::findBitBtnClick);
    connect(firstBitBtn, &QPushButton::clicked, this, &TpartnerSearchForm::firstBitBtnClick);
    connect(priorSpeedButton, &QPushButton::clicked, this, &TpartnerSearchForm::priorSpeedButtonClick);
    connect(nextBitBtn, &QPushButton::clicked, this, &TpartnerSearchForm::nextBitBtnClick);
    connect(lastBitBtn, &QPushButton::clicked, this, &TpartnerSearchForm::lastBitBtnClick);
    connect(okBitBtn, &QPushButton::clicked, this, &TpartnerSearchForm::okBitBtnClick);
    connect(refreshBitBtn, &QPushButton::clicked, this, &TpartnerSearchForm::refreshBitBtnClick);
    connect(quitBitBtn, &QPushButton::clicked, this, &TpartnerSearchForm::quitBitBtnClick);
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { DBGrid1CellClick(row); });
}

void TpartnerSearchForm::showEvent(QShowEvent* e)
{
    // The QDialog version is called directly, passing over RecordForm's; FormActivate then does
    // the opening, and does it again on every later show event.
    QDialog::showEvent(e);
    FormActivate();
}

bool TpartnerSearchForm::eventFilter(QObject* o, QEvent* e)
{
    if (o == findEdit && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            findBitBtnClick();
            // Returning true ends the key press here, so neither the line edit nor the dialog acts
            // on Enter as well.
            return true;
        }
    }
    // Entering the grid shows its current row in the boxes; currentRow() is -1 when there is none.
    if (o == DBGrid1 && plat::isUserEntry(e) && DBGrid1->currentRow() >= 0)
        DBGrid1CellClick(DBGrid1->currentRow());
    // The grid moves its current row on the key press, so at the release currentRow() is already
    // the new one. In the supplier form, Down from row 4 therefore shows row 5.
    if (o == DBGrid1 && e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (m_search.kind() == partner::Kind::Customer) {
            // The customer form searches again on Enter.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_search.rows().isEmpty())
                findBitBtnClick();
        } else if (DBGrid1->currentRow() >= 0) {
            DBGrid1CellClick(DBGrid1->currentRow());
        }
    }
    return RecordForm::eventFilter(o, e);
}

void TpartnerSearchForm::FormActivate()
{
    findEdit->clear();
    m_search.FormActivate();
    fillGrid();
    refresh();
    findEdit->setFocus();
}

void TpartnerSearchForm::findBitBtnClick()
{
    m_search.findBitBtnClick(findEdit->text());
    fillGrid();
    refresh();
}

void TpartnerSearchForm::okBitBtnClick()
{
    // The find text goes along with the save, and the grid is rebuilt afterwards because the
    // stored party's row may read differently now.
    m_search.okBitBtnClick(findEdit->text());
    fillGrid();
    refresh();
}

void TpartnerSearchForm::firstBitBtnClick()
{
    // Stepping moves only the index and leaves the rows alone, so this handler and the next three
    // skip fillGrid().
    m_search.firstBitBtnClick();
    refresh();
}

void TpartnerSearchForm::priorSpeedButtonClick()
{
    m_search.priorSpeedButtonClick();
    refresh();
}

void TpartnerSearchForm::nextBitBtnClick()
{
    m_search.nextBitBtnClick();
    refresh();
}

void TpartnerSearchForm::lastBitBtnClick()
{
    m_search.lastBitBtnClick();
    refresh();
}

void TpartnerSearchForm::refreshBitBtnClick()
{
    m_search.refreshBitBtnClick(findEdit->text());
    fillGrid();
    refresh();
}

void TpartnerSearchForm::quitBitBtnClick() { reject(); }

void TpartnerSearchForm::DBGrid1CellClick(int row)
{
    m_search.DBGrid1CellClick(row);
    refresh();
}

void TpartnerSearchForm::regionBoxEnter() { fillDropDown(QStringLiteral("region")); }

void TpartnerSearchForm::bitBtn_status()
{
    // The find and quit buttons are not touched here, so a new search or leaving stays possible
    // when no party is shown. Saving needs both a shown party and the right to change it.
    const bool shown = m_search.browsing();
    for (QPushButton* b : {firstBitBtn, priorSpeedButton, nextBitBtn, lastBitBtn, refreshBitBtn})
        b->setEnabled(shown);
    okBitBtn->setEnabled(shown && m_search.canChange());
}

void TpartnerSearchForm::refresh()
{
    refreshBoxes();
    bitBtn_status();
    // An index outside the grid, such as -1 or 3 with three rows, leaves the current cell alone.
    if (m_search.index() >= 0 && m_search.index() < DBGrid1->rowCount()) {
        // The highlight only follows m_search here; blocking the signals keeps this move from
        // being reported as a selection by the operator.
        const QSignalBlocker block(DBGrid1);
        DBGrid1->setCurrentCell(m_search.index(), 0);
    }
}

void TpartnerSearchForm::fillGrid()
{
    const QList<QSqlRecord>& rows = m_search.rows();
    // clear() removes items and headers but keeps the table's size, so both counts are set anew
    // and an empty result also drops the columns.
    DBGrid1->clear();
    DBGrid1->setRowCount(int(rows.size()));
    if (rows.isEmpty()) {
        DBGrid1->setColumnCount(0);
        return;
    }
    // The first record decides the columns for the whole grid; the rows all come from one search
    // and are read by position.
    const QSqlRecord& first = rows.first();
    DBGrid1->setColumnCount(first.count());
    // The columns' own captions where the schema gives one.
    const schema::Table* table = schema::find(partner::table(m_search.kind()));
    QStringList captions;
    for (int c = 0; c < first.count(); ++c) {
        const schema::Column* column = table ? schema::findColumn(*table, first.fieldName(c)) : nullptr;
        // A column without a schema entry or with an empty caption is headed by its field name.
        captions << (column && !column->caption.isEmpty() ? column->caption : first.fieldName(c));
    }
    DBGrid1->setHorizontalHeaderLabels(captions);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < first.count(); ++c)
            DBGrid1->setItem(r, c, new QTableWidgetItem(rows[r].value(c).toString()));
}
