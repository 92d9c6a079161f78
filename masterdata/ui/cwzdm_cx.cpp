/*
 * Finds goods and shows them twice, as rows of a grid and as one goods in boxes. m_search holds
 * the found rows and the current index; the button handlers and grid clicks change it and then
 * call refresh, which makes boxes, buttons and selected row follow. The grid's contents are
 * rebuilt by fillGrid after a find or a successful store. Since the grid reports row changes back
 * to the search, m_filling marks those the program makes itself, so that they are not taken for
 * the operator's.
 */
#include "masterdata/ui/cwzdm_cx.h"

#include "core/grobals.h"
#include "core/money.h"
#include "platform/ui/widgets.h"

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

TWzdm_cxform::TWzdm_cxform(TgrobalsForm& g, QWidget* parent) : RecordForm(g, parent), m_search(g)
{
    setWindowTitle(QStringLiteral("商品名称"));
    const auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        // Keeps Enter from pressing a button by default; in the find box the event filter gives
        // that key its meaning.
        b->setAutoDefault(false);
        return b;
    };

    findEdit = new QLineEdit(this);
    findBitBtn = button(QStringLiteral("开始查找"));
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel(QStringLiteral("查找"), this));
    findRow->addWidget(findEdit, 1);
    findRow->addWidget(findBitBtn);
    findEdit->installEventFilter(this);

    setTabOrder(findEdit, findBitBtn);
    auto* grid = new QGridLayout;
    layBoxes(grid, goods::searchFields(), 3, {}, findBitBtn);

    DBGrid1 = new QTableWidget(this);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    plat::fitColumns(DBGrid1);
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { DBGrid1CellClick(row); });
    // currentCellChanged covers moves by keyboard, while cellClicked above covers a click on the
    // cell that is already current. A click on another cell sends both signals.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!m_filling)
            DBGrid1CellClick(row);
    });

    addBitBtn = button(QStringLiteral("增加"));
    okBitBtn = button(QStringLiteral("存盘"));
    deleteBitBtn = button(QStringLiteral("删除"));
    firstBitBtn = button(QStringLiteral("第一条"));
    priorSpeedButton = button(QStringLiteral("上一条"));
    nextBitBtn = button(QStringLiteral("下一条"));
    lastBitBtn = button(QStringLiteral("最后一条"));
    printBitBtn = button(QStringLiteral("打印"));
    cancelBitBtn = button(QStringLiteral("取消"));
    quitBitBtn = button(QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {addBitBtn, okBitBtn, deleteBitBtn, firstBitBtn, priorSpeedButton, nextBitBtn, lastBitBtn,
                           printBitBtn, cancelBitBtn, quitBitBtn})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(findRow);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(DBGrid1, 1);

    connect(findBitBtn, &QPushButton::clicked, this, &TWzdm_cxform::findBitBtnClick);
    connect(okBitBtn, &QPushButton::clicked, this, &TWzdm_cxform::okBitBtnClick);
    connect(deleteBitBtn, &QPushButton::clicked, this, &TWzdm_cxform::deleteBitBtnClick);
    connect(firstBitBtn, &QPushButton::clicked, this, &TWzdm_cxform::firstBitBtnClick);
    connect(priorSpeedButton, &QPushButton::clicked, this, &TWzdm_cxform::priorSpeedButtonClick);
    connect(nextBitBtn, &QPushButton::clicked, this, &TWzdm_cxform::nextBitBtnClick);
    connect(lastBitBtn, &QPushButton::clicked, this, &TWzdm_cxform::lastBitBtnClick);
    // "退出" and "取消" only close.
    connect(quitBitBtn, &QPushButton::clicked, this, &TWzdm_cxform::quitBitBtnClick);
    connect(cancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TWzdm_cxform::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The flag stays set after the first showing, so a window that is minimised and restored keeps
    // its find text and its place.
    if (!m_activated)
        FormActivate();
}

void TWzdm_cxform::FormActivate()
{
    m_activated = true;
    m_search.FormActivate();
    findEdit->clear();
    refresh();
    findEdit->setFocus();
}

// The row is moved only when it differs from the search's index, which leaves the operator's
// column alone after a click; a move made here goes to column 0. An index below 0 leaves the
// grid's current row as it is. Without m_filling, setCurrentCell would call DBGrid1CellClick,
// which calls refresh again.
void TWzdm_cxform::refresh()
{
    refreshBoxes();
    okBitBtn->setEnabled(m_search.canChange());
    deleteBitBtn->setEnabled(m_search.canChange());
    if (m_search.index() >= 0 && DBGrid1->currentRow() != m_search.index()) {
        m_filling = true;
        DBGrid1->setCurrentCell(m_search.index(), 0);
        m_filling = false;
    }
}

// Takes the column count and headings from the first record, so all rows must have the same fields
// in the same order.
void TWzdm_cxform::fillGrid()
{
    m_filling = true;
    const QList<QSqlRecord>& rows = m_search.rows();
    DBGrid1->clear();
    DBGrid1->setRowCount(int(rows.size()));
    if (rows.isEmpty()) {
        DBGrid1->setColumnCount(0);
        // The early return must clear the flag too, or later row changes by keyboard would be
        // ignored.
        m_filling = false;
        return;
    }
    const QSqlRecord& first = rows.first();
    DBGrid1->setColumnCount(first.count());
    QStringList headers;
    for (int c = 0; c < first.count(); ++c)
        headers << first.fieldName(c);
    DBGrid1->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < first.count(); ++c) {
            const QVariant v = rows[r].value(c);
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
            DBGrid1->setItem(r, c, new QTableWidgetItem(v.isNull() ? QString() : number ? money::numberText(v.toDouble()) : v.toString()));
        }
    }
    m_filling = false;
}

bool TWzdm_cxform::eventFilter(QObject* o, QEvent* e)
{
    if (o == findEdit && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            findBitBtnClick();
            // Returning true ends the key press here, so neither the find box nor the dialog acts
            // on it as well.
            return true;
        }
    }
    return RecordForm::eventFilter(o, e);
}

void TWzdm_cxform::findBitBtnClick()
{
    // The grid is filled before refresh, because refresh selects the row at the search's index and
    // that row has to exist.
    m_search.findBitBtnClick(findEdit->text());
    fillGrid();
    refresh();
}

void TWzdm_cxform::okBitBtnClick()
{
    // The find text goes along with the store. When the store does not succeed the grid keeps its
    // rows, and refresh alone brings the boxes back in line.
    if (m_search.okBitBtnClick(findEdit->text()))
        fillGrid();
    refresh();
}

void TWzdm_cxform::deleteBitBtnClick()
{
    // A successful deletion closes the form as accepted; otherwise it stays open on the search's
    // current goods.
    if (m_search.deleteBitBtnClick()) {
        accept();
        return;
    }
    refresh();
}

void TWzdm_cxform::firstBitBtnClick()
{
    m_search.firstBitBtnClick();
    refresh();
}

void TWzdm_cxform::priorSpeedButtonClick()
{
    m_search.priorSpeedButtonClick();
    refresh();
}

void TWzdm_cxform::nextBitBtnClick()
{
    m_search.nextBitBtnClick();
    refresh();
}

void TWzdm_cxform::lastBitBtnClick()
{
    m_search.lastBitBtnClick();
    refresh();
}

void TWzdm_cxform::DBGrid1CellClick(int row)
{
    m_search.DBGrid1CellClick(row);
    refresh();
}

void TWzdm_cxform::quitBitBtnClick() { reject(); }
