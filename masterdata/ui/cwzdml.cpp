/*
 * Builds the category editor from the general record editor, with a grid of all categories that
 * have a code. The record editor holds the boxes and the position; nearly every action ends in
 * wzdmltoedit, which refreshes the boxes, checks the code and selects the matching grid row. The
 * code check lets new categories be written and keeps stored ones read-only. Whatever changes the
 * table calls fillGrid before wzdmltoedit, because the row selection relies on grid and editor
 * listing the same records in the same order.
 */
#include "masterdata/ui/cwzdml.h"

#include "core/csvtell.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "masterdata/category.h"
#include "masterdata/pinyin.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kCaption = QStringLiteral("商品类别");

}  // namespace

TwzdmlForm::TwzdmlForm(TgrobalsForm& g, QWidget* parent)
    : RecordEditorForm(g, category::editorConfig(), kCaption, parent)
{
    codeEdit = edit(QStringLiteral("code"));
    nameEdit = edit(QStringLiteral("name"));
    shortEdit = edit(QStringLiteral("short"));
    unitBox = combo(QStringLiteral("unit"));
    remarksEdit = edit(QStringLiteral("remark"));

    out_dataBitBtn = addExtraButton(QStringLiteral("导出数据"), false);
    in_dataBitBtn = addExtraButton(QStringLiteral("导入数据"), true);
    connect(out_dataBitBtn, &QPushButton::clicked, this, &TwzdmlForm::out_dataBitBtnClick);
    connect(in_dataBitBtn, &QPushButton::clicked, this, &TwzdmlForm::in_dataBitBtnClick);

    // This editor has neither "刷新", "帮助" nor "取消", and no count labels.
    refreshBitBtn->hide();
    helpBitBtn->hide();
    all_numLabel->hide();
    now_numLabel->hide();
    // The note is recognised by how its text begins. noteLabel stays null when no label matches,
    // hence the test before its text is replaced.
    noteLabel = nullptr;
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("注：")))
            noteLabel = l;
    if (noteLabel)
        noteLabel->setText(QStringLiteral("注：可以用enter 键移动光标  每次修改数据时，必须存盘，* 表示该项必须填写"));
    // The cancel button is found by its caption, so it would stay visible if that caption were
    // worded differently.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("取消"))
            b->hide();

    DBGrid1 = new QTableWidget(0, int(category::columns().size()), this);
    DBGrid1->setHorizontalHeaderLabels(category::displayLabels());
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->installEventFilter(this);
    plat::fitColumns(DBGrid1);
    if (auto* box = qobject_cast<QVBoxLayout*>(layout()))
        box->insertWidget(1, DBGrid1, 1);  // below the boxes
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { DBGrid1CellClick(row); });

    rewire(okBitBtn, &TwzdmlForm::okBitBtnClick);
    rewire(addBitBtn, &TwzdmlForm::addBitBtnClick);
    rewire(deleteBitBtn, &TwzdmlForm::deleteBitBtnClick);
    // "删除" (which asks first) is also the Esc key.
    plat::setEscapeButton(this, deleteBitBtn);
    rewire(firstBitBtn, &TwzdmlForm::firstBitBtnClick);
    rewire(priorSpeedButton, &TwzdmlForm::priorSpeedButtonClick);
    rewire(nextBitBtn, &TwzdmlForm::nextBitBtnClick);
    rewire(lastBitBtn, &TwzdmlForm::lastBitBtnClick);
    rewire(quitBitBtn, &TwzdmlForm::quitBitBtnClick);

    // What the operator types goes through the record editor first; then the
    // code check decides what may be changed and stored.
    for (const QString& c : category::columns())
        connect(edit(c), &QLineEdit::textEdited, this, &TwzdmlForm::wzdmltoedit);
    connect(unitBox, &QComboBox::textActivated, this, &TwzdmlForm::wzdmltoedit);
}

// Removes the clicked connections from the button to this form before making the new one, so that
// a click does not run the base's handler as well.
void TwzdmlForm::rewire(QPushButton* button, void (TwzdmlForm::*handler)())
{
    disconnect(button, &QPushButton::clicked, this, nullptr);
    connect(button, &QPushButton::clicked, this, handler);
}

// Text put in by code sends no textEdited, so the code check is run here by hand, as it would be
// after a keystroke.
void TwzdmlForm::typeInto(const QString& column, const QString& text)
{
    RecordEditorForm::typeInto(column, text);
    wzdmltoedit();
}

void TwzdmlForm::showEvent(QShowEvent* e)
{
    // Activation is this form's own (the plain record editor's is part of it).
    QDialog::showEvent(e);
    if (!m_shown)
        FormActivate();
}

// Runs at the first showing and again after an import. The first code is put in after the base's
// activation, which has to come first for count() to be current, and the grid is filled before
// wzdmltoedit selects a row in it.
void TwzdmlForm::FormActivate()
{
    m_shown = true;
    // Set, never appended: a second activation keeps one product title.
    setWindowTitle(kCaption + QStringLiteral("-") + TgrobalsForm::get_software_name());
    RecordEditorForm::FormActivate();
    // An empty table starts with the first code.
    if (editor().count() == 0)
        editor().setBox(QStringLiteral("code"), QStringLiteral("C00001"));
    fillGrid();
    wzdmltoedit();
}

// The code check follows the refresh of the boxes, so its decision on read-only boxes and the
// store button is the one that stands.
void TwzdmlForm::wzdmltoedit()
{
    refreshBoxes();
    codeEditChange();
    selectGridRow();
}

// Decides whether the shown category may be stored. A lookup that fails counts as found, so an
// unreadable table blocks storing; an empty code is not looked up and counts as free. For example,
// when C00007 is typed for a new category and already exists, the boxes lock and the store button
// goes grey, but the code box is reopened. Changing it to a free C00008 opens all four boxes and
// the button again.
void TwzdmlForm::codeEditChange()
{
    recedit::Editor& ed = editor();
    // Only a new category is ever stored; a stored one is only shown.
    const bool adding = ed.storesNew();
    const QString code = ed.box(QStringLiteral("code"));
    bool stored = false;
    if (!code.isEmpty()) {
        const Lookup l = ed.g().seek11(QString::fromLatin1(category::kTable), QStringLiteral("code"), code);
        stored = !l.found() ? l.failed() : true;
    }
    m_saveAllowed = ed.canChange() && adding && !stored;
    if (m_saveAllowed)
        canwrite();
    else
        cannotwrite();
    // While adding, the code box stays open, so that a code found stored can
    // be corrected without starting again.
    if (ed.canChange() && adding)
        codeEdit->setReadOnly(false);
    okBitBtn->setEnabled(m_saveAllowed);
}

// Opens the four line edits; the unit box is a combo box and is not touched here or in
// cannotwrite.
void TwzdmlForm::canwrite()
{
    for (QLineEdit* e : {codeEdit, nameEdit, shortEdit, remarksEdit})
        e->setReadOnly(false);
}

void TwzdmlForm::cannotwrite()
{
    for (QLineEdit* e : {codeEdit, nameEdit, shortEdit, remarksEdit})
        e->setReadOnly(true);
}

void TwzdmlForm::boxChanged(const QString& column, const QString& text)
{
    if (column == u"name")
        nameEditChange(text);
}

// Sets the editor's box and not the widget; the new short appears with the refresh in wzdmltoedit,
// which typing and typeInto both reach.
void TwzdmlForm::nameEditChange(const QString& text) { editor().setBox(QStringLiteral("short"), chinese_to_pinyin(text, 0)); }

void TwzdmlForm::fillGrid()
{
    const Lookup l = editor().g().orderby1(QString::fromLatin1(category::kTable), QStringLiteral("code"));
    if (l.failed())
        plat::messageBox(msg::dbError());
    // Keeps the grid's signals from its listeners until the method returns, while rows are removed
    // and added.
    const QSignalBlocker block(DBGrid1);
    DBGrid1->clearContents();
    DBGrid1->setRowCount(0);
    // The rows the editor steps through: those with a code.
    QList<QSqlRecord> rows;
    // Rows with a null code are left out so that grid row i stays the editor's position i + 1, as
    // selectGridRow expects. An empty but non-null code is kept.
    for (const QSqlRecord& r : l.rows)
        if (!r.value(QStringLiteral("code")).isNull())
            rows << r;
    DBGrid1->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < category::columns().size(); ++c)
            DBGrid1->setItem(i, c, new QTableWidgetItem(rows[i].value(category::columns()[c]).toString()));
}

void TwzdmlForm::selectGridRow()
{
    const QSignalBlocker block(DBGrid1);
    const recedit::Editor& ed = editor();
    // Positions count from 1 and grid rows from 0: position 3 selects row 2. While adding, or at
    // position 0, the row is -1 and the selection is cleared, as it also is for a position beyond
    // the grid.
    const int row = ed.adding() ? -1 : ed.position() - 1;
    if (row >= 0 && row < DBGrid1->rowCount())
        DBGrid1->selectRow(row);
    else
        DBGrid1->clearSelection();
}

void TwzdmlForm::proposeCode()
{
    editor().setBox(QStringLiteral("code"), editor().g().codenext_gxfdm(QString::fromLatin1(category::kTable)));
}

// Stores a new category or finishes reading back one already stored. In the second branch the
// conditions run from left to right, so edittotable1 is reached only after cansave1 has agreed.
// The grid is refilled only once the read-back succeeds, while wzdmltoedit runs on every path and
// sets the boxes' state anew.
void TwzdmlForm::okBitBtnClick()
{
    recedit::Editor& ed = editor();
    const bool adding = ed.storesNew();
    if (ed.storedUnread()) {
        // Stored and not read back: read back, never stored again.
        if (ed.okBitBtnClick())
            fillGrid();
    } else if (ed.canChange() && adding && ed.cansave1() && ed.edittotable1()) {
        // A stored category is never saved over.
        if (ed.reloadStored(ed.box(QStringLiteral("code"))))
            fillGrid();
    }
    wzdmltoedit();
}

void TwzdmlForm::addBitBtnClick()
{
    RecordEditorForm::addBitBtnClick();
    // The code is proposed after the base has handled the add, and not at all when the editor
    // permits no change.
    if (editor().canChange())
        proposeCode();
    wzdmltoedit();
}

void TwzdmlForm::deleteBitBtnClick()
{
    recedit::Editor& ed = editor();
    // Nothing is asked when there is no stored category to delete, which matters because Esc leads
    // here too.
    if (!ed.canChange() || ed.adding() || ed.position() <= 0 || ed.count() == 0)
        return;
    if (!msg::askDelete())
        return;
    // Removal goes by the stored key, not by the text in the code box. If the category is in use
    // or the removal fails, the method returns before the reload, leaving editor and grid as they
    // were.
    switch (category::remove(ed.g(), ed.currentKey())) {
    case category::Removal::InUse:
        plat::messageBox(QStringLiteral("该代码已经在商品资料里使用过，不能删除"));
        return;
    case category::Removal::Failed:
        plat::messageBox(msg::dbError());
        return;
    case category::Removal::Removed:
        break;
    }
    // The category now at the same place is shown.
    ed.reload();
    fillGrid();
    wzdmltoedit();
}

void TwzdmlForm::firstBitBtnClick()
{
    RecordEditorForm::firstBitBtnClick();
    wzdmltoedit();
}

void TwzdmlForm::priorSpeedButtonClick()
{
    RecordEditorForm::priorSpeedButtonClick();
    wzdmltoedit();
}

void TwzdmlForm::nextBitBtnClick()
{
    if (editor().count() == 0)
        return;
    RecordEditorForm::nextBitBtnClick();
    wzdmltoedit();
}

void TwzdmlForm::lastBitBtnClick()
{
    const recedit::Editor& ed = editor();
    if (ed.count() == 0)
        return;
    // With five categories, position 5 gives the message and stays. While a category is being
    // added the test is passed over, so the button still leads to the last stored one.
    if (!ed.adding() && ed.position() == ed.count()) {
        plat::messageBox(QStringLiteral("这是最后一条记录"));
        return;
    }
    RecordEditorForm::lastBitBtnClick();
    wzdmltoedit();
}

void TwzdmlForm::DBGrid1CellClick(int row)
{
    if (row < 0 || row >= DBGrid1->rowCount() || !DBGrid1->item(row, 0))
        return;
    recedit::Editor& ed = editor();
    // The key is read from column 0, so the code must remain the first of category::columns().
    ed.showKey(DBGrid1->item(row, 0)->text());
    // A count that differs from the grid's rows means the two no longer list the same records. The
    // grid is refilled before wzdmltoedit selects by position.
    if (ed.count() != DBGrid1->rowCount())
        fillGrid();
    wzdmltoedit();
}

void TwzdmlForm::DBGrid1Enter()
{
    if (DBGrid1->rowCount() == 0)
        return;
    // currentRow is -1 when no cell is current; qMax turns that into the first row.
    DBGrid1CellClick(qMax(DBGrid1->currentRow(), 0));
}

void TwzdmlForm::unitBoxEnter() { fillDropDown(QStringLiteral("unit")); }

void TwzdmlForm::out_dataBitBtnClick()
{
    // An empty table ends the export before a file name is asked for, without a message.
    if (editor().count() == 0)
        return;
    const QString path = plat::askCsvSaveFile(QStringLiteral("导出数据"), QStringLiteral("wzdml.csv"));
    if (path.isEmpty())
        return;
    msg::tellExport(category::exportCsv(editor().g(), path));
}

void TwzdmlForm::in_dataBitBtnClick()
{
    if (!editor().canChange())
        return;
    const QString path = plat::askCsvOpenFile(QStringLiteral("导入数据"));
    if (path.isEmpty())
        return;
    const plat::CsvResult r = category::importCsv(editor().g(), path);
    // The result is told whether or not the import was done; only a finished one activates the
    // form again, which refills the grid with the new categories.
    msg::tellCsv(r, category::importDoneText(r));
    if (!r.done())
        return;
    FormActivate();
}

void TwzdmlForm::quitBitBtnClick() { reject(); }

bool TwzdmlForm::eventFilter(QObject* o, QEvent* e)
{
    // Events of the grid go on to QDialog's filter, passing over the record editor's. Entering the
    // grid shows its current row, and the event is still handed on afterwards.
    if (o == DBGrid1) {
        if (plat::isUserEntry(e))
            DBGrid1Enter();
        return QDialog::eventFilter(o, e);
    }
    if (e->type() == QEvent::KeyPress && o == remarksEdit) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the last box goes to "存盘".
            okBitBtn->setFocus();
            return true;
        }
    }
    return RecordEditorForm::eventFilter(o, e);
}

void registerCategoryForms(TgrobalsForm& g)
{
    plat::registerModalForm<TwzdmlForm>(QStringLiteral("TwzdmlForm"), g);
}
