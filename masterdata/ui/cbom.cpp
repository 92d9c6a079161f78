/*
 * Puts the bill of materials editor on screen: m_editor holds the products, the lines and the
 * current line, and the widgets are a picture of it. A handler that may change the bill passes the
 * click or the text to m_editor and then calls toedit, which repaints boxes, grid and buttons.
 * Painting the grid raises signals of its own, so m_filling is set meanwhile and the row handler
 * ignores them. The first show activates the editor through FormActivate.
 */
#include "masterdata/ui/cbom.h"

#include "core/grobals.h"
#include "masterdata/ui/cbomprint.h"
#include "masterdata/ui/cgrid_cells.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/ui/widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

TBOMForm::TBOMForm(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_editor(g), m_g(g)
{
    setWindowTitle(QStringLiteral("产品BOM表"));
    const auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        // In a QDialog push buttons are auto-default, and Enter in a code box would click one of
        // them; switched off, Enter presses no button.
        b->setAutoDefault(false);
        return b;
    };
    const auto box = [this](bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setReadOnly(readOnly);
        return e;
    };
    wzdmEdit = box(false);
    wzmcEdit = box(true);
    remarksEdit = box(true);
    wzdm_newEdit = box(false);
    wzmc_newEdit = box(true);
    remarks_newEdit = box(true);
    select1BitBtn = button(QStringLiteral("选择"));
    selectBitBtn = button(QStringLiteral("选择"));

    auto* products = new QGridLayout;
    products->addWidget(new QLabel(QStringLiteral("原商品代码"), this), 0, 0);
    products->addWidget(wzdmEdit, 0, 1);
    products->addWidget(select1BitBtn, 0, 2);
    products->addWidget(new QLabel(QStringLiteral("原商品名称"), this), 0, 3);
    products->addWidget(wzmcEdit, 0, 4);
    products->addWidget(new QLabel(QStringLiteral("备注"), this), 0, 5);
    products->addWidget(remarksEdit, 0, 6);
    products->addWidget(new QLabel(QStringLiteral("新商品代码"), this), 1, 0);
    products->addWidget(wzdm_newEdit, 1, 1);
    products->addWidget(selectBitBtn, 1, 2);
    products->addWidget(new QLabel(QStringLiteral("新商品名称"), this), 1, 3);
    products->addWidget(wzmc_newEdit, 1, 4);
    products->addWidget(new QLabel(QStringLiteral("备注"), this), 1, 5);
    products->addWidget(remarks_newEdit, 1, 6);

    DBGrid1 = new QTableWidget(0, bom::ColumnCount, this);
    DBGrid1->setHorizontalHeaderLabels(bom::columnTitles());
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click chooses components; typing edits a cell.
    DBGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    plat::fitColumns(DBGrid1);

    okBitBtn = button(QStringLiteral("原商品存盘"));
    ok2BitBtn = button(QStringLiteral("新商品存盘"));
    addBitBtn = button(QStringLiteral("增加部件"));
    deleteBitBtn = button(QStringLiteral("删除部件"));
    firstBitBtn = button(QStringLiteral("第一张单"));
    priorSpeedButton = button(QStringLiteral("上一张单"));
    nextBitBtn = button(QStringLiteral("下一张单"));
    lastBitBtn = button(QStringLiteral("最后一张单"));
    appendBitBtn = button(QStringLiteral("增加一张单"));
    deleteBitBtn1 = button(QStringLiteral("删除本单"));
    printBitBtn = button(QStringLiteral("打印"));
    out_dateBitBtn = button(QStringLiteral("导出数据"));
    in_dataBitBtn = button(QStringLiteral("导入数据"));
    helpBitBtn = button(QStringLiteral("帮助"));
    BitBtn1 = button(QStringLiteral("退出"));
    auto* row1 = new QHBoxLayout;
    for (QPushButton* b : {okBitBtn, ok2BitBtn, addBitBtn, deleteBitBtn, appendBitBtn, deleteBitBtn1})
        row1->addWidget(b);
    auto* row2 = new QHBoxLayout;
    for (QPushButton* b : {firstBitBtn, priorSpeedButton, nextBitBtn, lastBitBtn, printBitBtn, out_dateBitBtn, in_dataBitBtn,
                           helpBitBtn, BitBtn1})
        row2->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(products);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(row1);
    layout->addLayout(row2);
    resize(900, 560);

    connect(select1BitBtn, &QPushButton::clicked, this, &TBOMForm::select1BitBtnClick);
    connect(selectBitBtn, &QPushButton::clicked, this, &TBOMForm::selectBitBtnClick);
    connect(okBitBtn, &QPushButton::clicked, this, &TBOMForm::okBitBtnClick);
    connect(ok2BitBtn, &QPushButton::clicked, this, &TBOMForm::ok2BitBtnClick);
    connect(addBitBtn, &QPushButton::clicked, this, &TBOMForm::addBitBtnClick);
    connect(deleteBitBtn, &QPushButton::clicked, this, &TBOMForm::deleteBitBtnClick);
    connect(firstBitBtn, &QPushButton::clicked, this, &TBOMForm::firstBitBtnClick);
    connect(priorSpeedButton, &QPushButton::clicked, this, &TBOMForm::priorSpeedButtonClick);
    connect(nextBitBtn, &QPushButton::clicked, this, &TBOMForm::nextBitBtnClick);
    connect(lastBitBtn, &QPushButton::clicked, this, &TBOMForm::lastBitBtnClick);
    connect(appendBitBtn, &QPushButton::clicked, this, &TBOMForm::appendBitBtnClick);
    connect(deleteBitBtn1, &QPushButton::clicked, this, &TBOMForm::deleteBitBtn1Click);
    connect(printBitBtn, &QPushButton::clicked, this, &TBOMForm::printBitBtnClick);
    connect(out_dateBitBtn, &QPushButton::clicked, this, &TBOMForm::out_dateBitBtnClick);
    connect(in_dataBitBtn, &QPushButton::clicked, this, &TBOMForm::in_dataBitBtnClick);
    connect(helpBitBtn, &QPushButton::clicked, this, &TBOMForm::helpBitBtnClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited fires for typing only, not for setText, so toedit can write to the code boxes
    // without calling these handlers again.
    connect(wzdmEdit, &QLineEdit::textEdited, this, &TBOMForm::wzdmEditChange);
    connect(wzdm_newEdit, &QLineEdit::textEdited, this, &TBOMForm::wzdm_newEditChange);
    // DBGrid1DblClick takes no row, so the editor is told which line was hit before it runs.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        m_editor.setCurrentLine(row);
        DBGrid1DblClick();
    });
    // setRowCount and setCurrentCell in toedit can move the current cell too; without the check
    // those moves would overwrite the editor's current line halfway through a repaint.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_filling)
            m_editor.setCurrentLine(row);
    });
    onCellEdited(DBGrid1, this, &m_filling, [this](int row, int column, const QString& text) { DBGrid1CellEdited(row, column, text); });
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored, and are passed over. m_activated is never set back, so showing the same object again
// keeps the editor's state, and a caller that has already run FormActivate does not get a second
// run.
void TBOMForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Once per showing: coming back from the print preview keeps the lines.
    if (!e->spontaneous() && !m_activated)
        FormActivate();
}

// Copies the editor's state to the widgets. m_filling has to cover the whole body and be cleared
// at the end: a return added in the middle would leave it set, and the editor would no longer hear
// of row changes.
void TBOMForm::toedit()
{
    m_filling = true;
    // setText moves the cursor to the end and drops the undo history, so a box is written only
    // when its text differs. Someone typing in the middle of a code keeps their place as long as
    // the editor holds the same text.
    const auto set = [](QLineEdit* e, const QString& text) {
        if (e->text() != text)
            e->setText(text);
    };
    set(wzdmEdit, m_editor.wzdmEdit);
    set(wzmcEdit, m_editor.wzmcEdit);
    set(remarksEdit, m_editor.remarksEdit);
    set(wzdm_newEdit, m_editor.wzdm_newEdit);
    set(wzmc_newEdit, m_editor.wzmc_newEdit);
    set(remarks_newEdit, m_editor.remarks_newEdit);
    wzdmEdit->setReadOnly(m_editor.sourceLocked);
    wzdm_newEdit->setReadOnly(m_editor.targetLocked);

    const QList<bom::Line>& lines = m_editor.lines();
    // Shrinking deletes the surplus items; growing adds cells without items, for which item()
    // returns null until the loop creates them.
    DBGrid1->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r)
        for (int c = 0; c < bom::ColumnCount; ++c) {
            QTableWidgetItem* item = DBGrid1->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                DBGrid1->setItem(r, c, item);
            }
            // The amounts follow quantity and prices.
            const bool editable = c != bom::InMoney && c != bom::ShowMoney;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (editable ? Qt::ItemIsEditable : Qt::NoItemFlags));
            // Relies on the column order: a column added after WzNum is right-aligned as well, so
            // a text column belongs before it.
            if (c >= bom::WzNum)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setText(bom::cellText(lines[r], c));
        }
    // currentColumn is -1 while no cell is current, and qMax turns that into column 0; otherwise
    // the user stays in the same column, say 4, when the line changes. Without a current line the
    // grid's cell is left alone.
    if (m_editor.currentLine() >= 0)
        DBGrid1->setCurrentCell(m_editor.currentLine(), qMax(DBGrid1->currentColumn(), 0));

    const bool change = m_editor.canChange();
    // Saving the source product has a condition of its own, while the four buttons in the loop
    // share canChange.
    okBitBtn->setEnabled(m_editor.ok1Enabled());
    for (QPushButton* b : {ok2BitBtn, addBitBtn, deleteBitBtn, deleteBitBtn1})
        b->setEnabled(change);
    m_filling = false;
}

void TBOMForm::FormActivate()
{
    m_activated = true;
    m_editor.FormActivate();
    toedit();
}

void TBOMForm::select1BitBtnClick()
{
    m_editor.select1BitBtnClick();
    toedit();
}

void TBOMForm::selectBitBtnClick()
{
    m_editor.selectBitBtnClick();
    toedit();
}

void TBOMForm::DBGrid1DblClick()
{
    m_editor.DBGrid1DblClick();
    toedit();
}

// The repaint writes the editor's version of the cells back over the typed text. That brings the
// amounts up to date and shows the stored value if the editor kept something else.
void TBOMForm::DBGrid1CellEdited(int row, int column, const QString& text)
{
    m_editor.setCell(row, column, text);
    toedit();
}

void TBOMForm::okBitBtnClick()
{
    m_editor.ok1();
    toedit();
}

void TBOMForm::ok2BitBtnClick()
{
    m_editor.ok2();
    toedit();
}

void TBOMForm::addBitBtnClick()
{
    m_editor.addBitBtnClick();
    toedit();
    // With the focus in the grid the next key opens the current cell for editing, because
    // AnyKeyPressed is among the edit triggers.
    DBGrid1->setFocus();
}

void TBOMForm::deleteBitBtnClick()
{
    m_editor.deleteBitBtnClick();
    toedit();
}

void TBOMForm::firstBitBtnClick()
{
    m_editor.firstBitBtnClick();
    toedit();
}

void TBOMForm::priorSpeedButtonClick()
{
    m_editor.priorSpeedButtonClick();
    toedit();
}

void TBOMForm::nextBitBtnClick()
{
    m_editor.nextBitBtnClick();
    toedit();
}

void TBOMForm::lastBitBtnClick()
{
    m_editor.lastBitBtnClick();
    toedit();
}

void TBOMForm::appendBitBtnClick()
{
    m_editor.appendBitBtnClick();
    toedit();
}

void TBOMForm::deleteBitBtn1Click()
{
    m_editor.deleteBitBtn1Click();
    toedit();
}

// Takes the print data from the editor, whereas printBom loads it from storage. The form is
// repainted even when beforePrint refuses, since that call may have changed the editor.
void TBOMForm::printBitBtnClick()
{
    if (!m_editor.beforePrint()) {
        toedit();
        return;
    }
    TbomprintForm p(m_g);
    p.titlename = bom::printTitle(m_g);
    p.code = m_editor.wzdmEdit;
    p.name = m_editor.wzmcEdit;
    p.remark = m_editor.remarksEdit;
    p.soft_label = TgrobalsForm::get_print_label();
    p.setLines(m_editor.linesWithCode());
    p.preview();
    toedit();
}

// Without lines to write, the file dialog is not opened. The suggested name comes from the product
// code: A100 gives A100.csv, an empty code gives bom.csv.
void TBOMForm::out_dateBitBtnClick()
{
    if (m_editor.linesWithCode().isEmpty())
        return;
    const QString path = plat::askCsvSaveFile(QStringLiteral("导出数据"),
                                              (m_editor.wzdmEdit.isEmpty() ? QStringLiteral("bom") : m_editor.wzdmEdit) + QStringLiteral(".csv"));
    if (!path.isEmpty())
        m_editor.exportCsv(path);
}

void TBOMForm::in_dataBitBtnClick()
{
    const QString path = plat::askCsvOpenFile(QStringLiteral("导入数据"));
    if (path.isEmpty())
        return;  // a cancelled dialog changes nothing
    m_editor.importCsv(path);
    toedit();
}

void TBOMForm::helpBitBtnClick() { plat::forms().showModal(QStringLiteral("TremarksForm")); }

// Runs for each keystroke, so the editor sees unfinished codes too: typing A10 sends A, then A1,
// then A10.
void TBOMForm::wzdmEditChange(const QString& text)
{
    m_editor.wzdmEditChange(text);
    toedit();
}

void TBOMForm::wzdm_newEditChange(const QString& text)
{
    m_editor.wzdm_newEditChange(text);
    toedit();
}
