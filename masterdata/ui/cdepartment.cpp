/*
 * Edits a two-column code table, departments or warehouses, through a grid and two boxes that show
 * the same data. The rows, the current row and the box texts live in m_editor; handlers pass
 * clicks and typing to it and then call toedit, which repaints the widgets. m_filling marks such a
 * repaint, so that filling the grid is not taken for an edit. The kind given to the constructor
 * selects the wording and the Enter key path, and derived forms only add names.
 */
#include "masterdata/ui/cdepartment.h"

#include "core/grobals.h"
#include "masterdata/ui/cgrid_cells.h"
#include "platform/ui/widgets.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

// A kind other than Department gets the warehouse wording, so a third kind would need its own
// headers, labels and object names here.
TcodeTableForm::TcodeTableForm(TgrobalsForm& g, codes::CodeKind kind, const QString& caption, QWidget* parent)
    : QDialog(parent), m_editor(g, kind), m_caption(caption)
{
    setWindowTitle(caption);
    const bool department = kind == codes::CodeKind::Department;

    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setHorizontalHeaderLabels(department ? QStringList{QStringLiteral("部门"), QStringLiteral("简称")}
                                                  : QStringList{QStringLiteral("仓库名"), QStringLiteral("位置")});
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    plat::fitColumns(DBGrid1);

    nameEdit = new QLineEdit(this);
    secondEdit = new QLineEdit(this);
    nameEdit->setObjectName(department ? QStringLiteral("departmentEdit") : QStringLiteral("ckEdit"));
    secondEdit->setObjectName(department ? QStringLiteral("shortEdit") : QStringLiteral("placeEdit"));
    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(department ? QStringLiteral("部门 *") : QStringLiteral("仓库名称 *"), this), 0, 0);
    boxes->addWidget(nameEdit, 0, 1);
    boxes->addWidget(new QLabel(department ? QStringLiteral("简称 *") : QStringLiteral("位置"), this), 1, 0);
    boxes->addWidget(secondEdit, 1, 1);

    const auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        return b;
    };
    firstBitBtn = button(QStringLiteral("第一条"));
    priorSpeedButton = button(QStringLiteral("上一条"));
    nextBitBtn = button(QStringLiteral("下一条"));
    lastBitBtn = button(QStringLiteral("最后一条"));
    addBitBtn = button(QStringLiteral("增加"));
    deleteBitBtn = button(QStringLiteral("删除"));
    okBitBtn = button(QStringLiteral("存盘"));
    quitBitBtn = button(QStringLiteral("退出"));
    auto* navigation = new QHBoxLayout;
    for (QPushButton* b : {firstBitBtn, priorSpeedButton, nextBitBtn, lastBitBtn})
        navigation->addWidget(b);
    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {addBitBtn, deleteBitBtn, okBitBtn, quitBitBtn})
        actions->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(boxes);
    layout->addLayout(navigation);
    layout->addLayout(actions);
    resize(420, 460);

    // The filter sees a key before the box does, which lets eventFilter take Enter away from both
    // the box and the dialog.
    nameEdit->installEventFilter(this);
    secondEdit->installEventFilter(this);
    connect(nameEdit, &QLineEdit::textEdited, this, &TcodeTableForm::nameEditChange);
    connect(secondEdit, &QLineEdit::textEdited, this, &TcodeTableForm::secondEditChange);
    connect(firstBitBtn, &QPushButton::clicked, this, &TcodeTableForm::firstBitBtnClick);
    connect(priorSpeedButton, &QPushButton::clicked, this, &TcodeTableForm::priorSpeedButtonClick);
    connect(nextBitBtn, &QPushButton::clicked, this, &TcodeTableForm::nextBitBtnClick);
    connect(lastBitBtn, &QPushButton::clicked, this, &TcodeTableForm::lastBitBtnClick);
    connect(addBitBtn, &QPushButton::clicked, this, &TcodeTableForm::addBitBtnClick);
    connect(deleteBitBtn, &QPushButton::clicked, this, &TcodeTableForm::deleteBitBtnClick);
    connect(okBitBtn, &QPushButton::clicked, this, &TcodeTableForm::okBitBtnClick);
    // "退出" only closes: nothing is saved on the way out.
    connect(quitBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The editor follows clicks, not changes of the current cell, so fillGrid can call
    // setCurrentCell without coming back here.
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { DBGrid1CellClick(row); });
    onCellEdited(DBGrid1, this, &m_filling, [this](int row, int column, const QString& text) { DBGrid1CellEdited(row, column, text); });
}

// The first show loads the data; later shows of the same object keep the rows and the box texts,
// as m_activated stays set.
void TcodeTableForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_activated)
        FormActivate();
}

// Key_Return is the main key and Key_Enter the one on the keypad. Returning true swallows the key
// even where the focus does not move, for example in the warehouse name box, so it never reaches
// the dialog's own Enter handling.
bool TcodeTableForm::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter: from the department name to its short code, from the
            // warehouse location to "存盘"; the other boxes ignore it.
            if (m_editor.kind() == codes::CodeKind::Department && o == nameEdit)
                secondEdit->setFocus();
            else if (m_editor.kind() == codes::CodeKind::Warehouse && o == secondEdit)
                okBitBtn->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// The editor must be activated before toedit, which paints its rows, and the focus comes last
// because boxesWritable depends on the activated editor. The title joins caption and software name
// with a hyphen.
void TcodeTableForm::FormActivate()
{
    m_activated = true;
    setWindowTitle(m_caption + QStringLiteral("-") + TgrobalsForm::get_software_name());
    imefirst();
    m_editor.FormActivate();
    toedit();
    if (m_editor.boxesWritable())
        nameEdit->setFocus();
}

// Must run with m_filling set, as toedit does, because setText on an item raises the same change
// signal as a user's edit. Existing items are reused; item() is null only for cells added by a
// larger row count.
void TcodeTableForm::fillGrid()
{
    const auto& rows = m_editor.rows();
    DBGrid1->setRowCount(int(rows.size()));
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | (m_editor.canChange() ? Qt::ItemIsEditable : Qt::NoItemFlags);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 2; ++c) {
            QTableWidgetItem* item = DBGrid1->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                DBGrid1->setItem(r, c, item);
            }
            item->setFlags(flags);
            item->setText(rows[r].value(c));
        }
    // Editing is barred twice without the right to change: the items lose their editable flag and
    // the grid has no trigger to open an editor.
    DBGrid1->setEditTriggers(m_editor.canChange() ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                        QAbstractItemView::AnyKeyPressed
                                                  : QAbstractItemView::NoEditTriggers);
    // A negative row means that no record is current, and the highlight is removed so that the
    // grid does not point at a row the editor has not chosen. Otherwise the column is kept, with
    // -1 raised to 0.
    const int current = m_editor.currentRow();
    if (current >= 0)
        DBGrid1->setCurrentCell(current, qMax(DBGrid1->currentColumn(), 0));
    else
        DBGrid1->clearSelection();
}

// The boxes are compared before writing because setText would throw the cursor to the end while
// someone is typing. fillGrid has to stay between the two assignments of m_filling.
void TcodeTableForm::toedit()
{
    m_filling = true;
    const QString name = m_editor.box(m_editor.nameColumn());
    const QString second = m_editor.box(m_editor.secondColumn());
    if (nameEdit->text() != name)
        nameEdit->setText(name);
    if (secondEdit->text() != second)
        secondEdit->setText(second);
    const bool writable = m_editor.boxesWritable();
    nameEdit->setReadOnly(!writable);
    secondEdit->setReadOnly(!writable);
    okBitBtn->setEnabled(m_editor.saveEnabled());
    addBitBtn->setEnabled(m_editor.canChange());
    deleteBitBtn->setEnabled(m_editor.deleteEnabled());
    fillGrid();
    m_filling = false;
}

void TcodeTableForm::addBitBtnClick()
{
    m_editor.addBitBtnClick();
    toedit();
    // Comes after toedit, which has by then set whether the box can be written to, so the new name
    // can be typed at once.
    nameEdit->setFocus();
}

void TcodeTableForm::okBitBtnClick()
{
    m_editor.okBitBtnClick();
    toedit();
}

void TcodeTableForm::deleteBitBtnClick()
{
    m_editor.deleteBitBtnClick();
    toedit();
}

void TcodeTableForm::firstBitBtnClick()
{
    m_editor.firstBitBtnClick();
    toedit();
}

void TcodeTableForm::priorSpeedButtonClick()
{
    m_editor.priorSpeedButtonClick();
    toedit();
}

void TcodeTableForm::nextBitBtnClick()
{
    m_editor.nextBitBtnClick();
    toedit();
}

void TcodeTableForm::lastBitBtnClick()
{
    m_editor.lastBitBtnClick();
    toedit();
}

// The row is handed to the editor first; toedit then brings that record into the boxes and sets
// the buttons to match.
void TcodeTableForm::DBGrid1CellClick(int row)
{
    m_editor.gridClick(row);
    toedit();
}

// The edit goes to the editor and not straight to the boxes; the repaint then shows its result in
// the grid and the boxes alike.
void TcodeTableForm::DBGrid1CellEdited(int row, int column, const QString& text)
{
    m_editor.gridEdit(row, column, text);
    toedit();
}

// The column name comes from the editor, so the same handler serves departments and warehouses.
// The repaint also updates the save button while the user types.
void TcodeTableForm::nameEditChange(const QString& text)
{
    m_editor.setBox(m_editor.nameColumn(), text);
    toedit();
}

void TcodeTableForm::secondEditChange(const QString& text)
{
    m_editor.setBox(m_editor.secondColumn(), text);
    toedit();
}

TdepartmentForm::TdepartmentForm(TgrobalsForm& g, QWidget* parent)
    : TcodeTableForm(g, codes::CodeKind::Department, QStringLiteral("部门资料"), parent)
{
    // These are second names for the base form's boxes, not new widgets, and the base constructor
    // has already created them and set their object names.
    departmentEdit = nameEdit;
    shortEdit = secondEdit;
}
