/*
 * Ties text boxes and drop-downs to the columns of a record and builds the record editor's window
 * on top. In RecordForm, typing goes through typeInto(), which stores the text and then lets the
 * derived form react; refreshTexts() and refreshBoxes() carry values and locks back to the
 * widgets. RecordEditorForm hands its record buttons to m_editor and refreshes after each, so the
 * window follows the editor's state. m_filling marks changes made by the code, so that they are
 * not taken for the operator's.
 */
#include "masterdata/ui/record_form.h"

#include "core/grobals.h"
#include "platform/forms.h"
#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

QStringList sourceValues(TgrobalsForm& g, const QString& source)
{
    QStringList values;
    g.select11(source.section(u'.', 0, 0), source.section(u'.', 1), &values);
    return values;
}

// ---- the boxes of a record ---------------------------------------------------------------

RecordForm::RecordForm(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g) {}

void RecordForm::layBoxes(QGridLayout* grid, const QList<recedit::Field>& fields, int columns, const QStringList& starred,
                          QWidget* after)
{
    // Rounds up: 5 fields in 2 columns give (5 + 1) / 2 = 3 rows, so field index 3 starts the
    // second pair at row 0, grid column 2.
    const int perColumn = (int(fields.size()) + columns - 1) / columns;
    QWidget* previous = after;
    for (int i = 0; i < fields.size(); ++i) {
        recedit::Field f = fields[i];
        // The lower-case name is the key in m_edits and m_combos and is what `starred` is compared
        // with, so starred names must be given in lower case.
        f.column = f.column.toLower();
        m_fields.append(f);
        QLineEdit* e;
        QWidget* w;
        if (!f.source.isEmpty()) {
            auto* c = new QComboBox(this);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            c->installEventFilter(this);
            m_combos.insert(f.column, c);
            // An item chosen from the open list, by mouse or by key.
            connect(c, &QComboBox::textActivated, this, [this, col = f.column](const QString& t) {
                if (!m_filling)
                    typeInto(col, t);
            });
            // A drop-down's own line box goes into m_edits like a plain box, so code that walks
            // m_edits reaches every field; m_combos holds the drop-downs in addition.
            e = c->lineEdit();
            w = c;
        } else {
            e = new QLineEdit(this);
            w = e;
        }
        e->installEventFilter(this);
        m_edits.insert(f.column, e);
        connect(e, &QLineEdit::textEdited, this, [this, col = f.column](const QString& t) { typeInto(col, t); });
        // An amount is taken in whole cents: leaving its box shows it so.
        if (f.kind == recedit::Field::Money)
            connect(e, &QLineEdit::editingFinished, this, [this, e, col = f.column] {
                const QString shown = recedit::enteredMoney(e->text());
                // typeInto() runs only if the tidied amount differs from the text, so merely
                // passing through a box sets off no reaction. A read-only box is left alone.
                if (!m_filling && !e->isReadOnly() && shown != e->text())
                    typeInto(col, shown);
            });
        const QString label = starred.contains(f.column) ? f.label + QStringLiteral(" *") : f.label;
        const int row = i % perColumn, col = (i / perColumn) * 2;
        grid->addWidget(new QLabel(label, this), row, col);
        grid->addWidget(w, row, col + 1);
        // The tab order follows the field list, down one column and then the next, and not the
        // rows across. Enter uses the same order through focusNextChild().
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
}

void RecordForm::typeInto(const QString& column, const QString& text)
{
    // The value is stored before the reactions run, so boxChanged() and afterTyping() already find
    // the new text in the record.
    setBoxText(column, text);
    // When the operator typed, the box already holds the text and is not set again, as setText()
    // would move the cursor to the end. Calls from code with a new text do fill the box.
    if (QLineEdit* e = edit(column); e && e->text() != text) {
        m_filling = true;
        e->setText(text);
        m_filling = false;
    }
    boxChanged(column.toLower(), text);
    afterTyping();
}

void RecordForm::refreshTexts()
{
    m_filling = true;
    for (auto it = m_edits.constBegin(); it != m_edits.constEnd(); ++it) {
        // Only boxes whose text differs are written, which keeps the cursor and selection in the
        // others.
        const QString text = boxText(it.key());
        if (it.value()->text() != text)
            it.value()->setText(text);
    }
    m_filling = false;
}

void RecordForm::refreshBoxes()
{
    refreshTexts();
    for (auto it = m_edits.constBegin(); it != m_edits.constEnd(); ++it) {
        // A locked line box turns read-only, so its text can still be selected and copied. A
        // drop-down is disabled as well, because its list would still offer items to choose.
        it.value()->setReadOnly(boxLocked(it.key()));
        if (QComboBox* c = m_combos.value(it.key()))
            c->setEnabled(!boxLocked(it.key()));
    }
}

QStringList RecordForm::dropDownItems(const QString& column)
{
    // The comparison is exact and m_fields holds lower-case names, so callers pass the column in
    // lower case. An unknown column or one without a source gives an empty list.
    for (const recedit::Field& f : m_fields)
        if (f.column == column && !f.source.isEmpty())
            return sourceValues(m_g, f.source);
    return {};
}

void RecordForm::fillDropDown(const QString& column)
{
    QComboBox* c = combo(column);
    if (!c)
        return;
    // The list is refreshed; what the box holds stays.
    m_filling = true;
    plat::refillDropDown(c, dropDownItems(column.toLower()));
    m_filling = false;
}

bool RecordForm::eventFilter(QObject* o, QEvent* e)
{
    if (m_enterMovesOn && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter on the numeric keypad carries KeypadModifier, which is therefore ignored; Enter
        // with Shift, Ctrl or Alt is not treated as a move.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
            const auto isBox = [o](const auto& boxes) {
                return std::any_of(boxes.cbegin(), boxes.cend(), [o](const QWidget* w) { return w == o; });
            };
            // Only the record's boxes count here; on another watched widget Enter keeps its usual
            // meaning.
            if (isBox(m_edits) || isBox(m_combos)) {
                // Enter moves on exactly as Tab does.
                focusNextChild();
                return true;
            }
        }
    }
    // A drop-down is refilled when the operator enters it, not when the
    // focus comes back from its own open list or from a message box: the
    // item chosen there stays chosen.
    if (plat::isUserEntry(e))
        for (auto it = m_combos.constBegin(); it != m_combos.constEnd(); ++it)
            if (it.value() == o)
                fillDropDown(it.key());
    return QDialog::eventFilter(o, e);
}

// ---- the record editor's window ------------------------------------------------------------

RecordEditorForm::RecordEditorForm(TgrobalsForm& g, recedit::Config config, const QString& caption, QWidget* parent)
    : RecordForm(g, parent), m_editor(g, std::move(config))
{
    setWindowTitle(caption);
    auto* grid = new QGridLayout;
    // The boxes are laid here and not in the base constructor, because the field list comes from
    // m_editor, which is built after the base class.
    layBoxes(grid, m_editor.config().fields, 2);

    all_numLabel = new QLabel(this);
    now_numLabel = new QLabel(this);
    auto* labels = new QHBoxLayout;
    labels->addWidget(all_numLabel);
    labels->addStretch();
    labels->addWidget(now_numLabel);

    const auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        // A QPushButton in a dialog is an auto-default button unless told otherwise, and Enter
        // could then press it.
        b->setAutoDefault(false);
        return b;
    };
    addBitBtn = button(QStringLiteral("增加"));
    okBitBtn = button(QStringLiteral("存盘"));
    deleteBitBtn = button(QStringLiteral("删除"));
    firstBitBtn = button(QStringLiteral("第一条"));
    priorSpeedButton = button(QStringLiteral("上一条"));
    nextBitBtn = button(QStringLiteral("下一条"));
    lastBitBtn = button(QStringLiteral("最后一条"));
    refreshBitBtn = button(QStringLiteral("刷新"));
    helpBitBtn = button(QStringLiteral("帮助"));
    quitBitBtn = button(QStringLiteral("退出"));
    auto* cancel = button(QStringLiteral("取消"));
    // These buttons are enabled only while the editor allows changes; refreshBoxes() applies that,
    // and addExtraButton() can add more to the list.
    m_changing = {addBitBtn, okBitBtn, deleteBitBtn};

    auto* row1 = new QHBoxLayout;
    for (QPushButton* b : {addBitBtn, okBitBtn, deleteBitBtn, firstBitBtn, priorSpeedButton, nextBitBtn, lastBitBtn})
        row1->addWidget(b);
    m_extra = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    row2->addLayout(m_extra);
    row2->addStretch();
    for (QPushButton* b : {refreshBitBtn, helpBitBtn, cancel, quitBitBtn})
        row2->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    if (!m_editor.config().note.isEmpty())
        layout->addWidget(new QLabel(m_editor.config().note, this));
    layout->addLayout(labels);
    layout->addLayout(row1);
    layout->addLayout(row2);

    // Buttons are matched by caption, so a caption changed above must be changed in hiddenButtons
    // too, or the button shows again. Buttons added later by addExtraButton() do not pass this
    // check.
    for (QPushButton* b : {addBitBtn, okBitBtn, deleteBitBtn, firstBitBtn, priorSpeedButton, nextBitBtn, lastBitBtn, refreshBitBtn,
                           helpBitBtn, quitBitBtn, cancel})
        if (m_editor.config().hiddenButtons.contains(b->text()))
            b->hide();
    connect(addBitBtn, &QPushButton::clicked, this, &RecordEditorForm::addBitBtnClick);
    connect(okBitBtn, &QPushButton::clicked, this, &RecordEditorForm::okBitBtnClick);
    connect(deleteBitBtn, &QPushButton::clicked, this, &RecordEditorForm::deleteBitBtnClick);
    connect(firstBitBtn, &QPushButton::clicked, this, &RecordEditorForm::firstBitBtnClick);
    connect(priorSpeedButton, &QPushButton::clicked, this, &RecordEditorForm::priorSpeedButtonClick);
    connect(nextBitBtn, &QPushButton::clicked, this, &RecordEditorForm::nextBitBtnClick);
    connect(lastBitBtn, &QPushButton::clicked, this, &RecordEditorForm::lastBitBtnClick);
    connect(refreshBitBtn, &QPushButton::clicked, this, &RecordEditorForm::refreshBitBtnClick);
    connect(helpBitBtn, &QPushButton::clicked, this, &RecordEditorForm::helpBitBtnClick);
    // "退出" and "取消" only close: nothing is stored, no check runs.
    connect(quitBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The click is left for the caller to connect. With changesData the button joins m_changing and
// from the next refresh is greyed out along with "存盘".
QPushButton* RecordEditorForm::addExtraButton(const QString& caption, bool changesData)
{
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    m_extra->addWidget(b);
    if (changesData)
        m_changing.append(b);
    return b;
}

void RecordEditorForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first showing activates the editor; a later one keeps the record on screen.
    // FormActivate() sets the flag itself, so calling it before the window is shown prevents a
    // second run.
    if (!m_activated)
        FormActivate();
}

void RecordEditorForm::refreshBoxes()
{
    RecordForm::refreshBoxes();
    all_numLabel->setText(m_editor.allNumText());
    now_numLabel->setText(m_editor.nowNumText());
    for (QPushButton* b : m_changing)
        b->setEnabled(m_editor.canChange());
    // Has to follow the loop: deleteBitBtn is in m_changing too, and canDelete() must have the
    // last word on it.
    deleteBitBtn->setEnabled(m_editor.canDelete());
    // Runs last, so that a derived form can adjust the texts, locks and buttons just set.
    afterRefresh();
}

void RecordEditorForm::FormActivate()
{
    m_activated = true;
    m_editor.FormActivate();
    refreshBoxes();
}

void RecordEditorForm::okBitBtnClick()
{
    // The refresh follows whether or not the record was stored, since the editor's state may have
    // changed either way.
    m_editor.okBitBtnClick();
    refreshBoxes();
}

// While storedUnread() holds, the editor's okBitBtnClick() is run once more. True says only that
// this case was met and handled here, not that the second run succeeded.
bool RecordEditorForm::readBackStored()
{
    if (!m_editor.storedUnread())
        return false;
    m_editor.okBitBtnClick();
    refreshBoxes();
    return true;
}

void RecordEditorForm::addBitBtnClick()
{
    m_editor.addBitBtnClick();
    refreshBoxes();
    // The focus goes to the first field, ready for typing; the test keeps first() from being
    // called on an empty list.
    if (!m_editor.config().fields.isEmpty())
        edit(m_editor.config().fields.first().column)->setFocus();
}

void RecordEditorForm::deleteBitBtnClick()
{
    m_editor.deleteBitBtnClick();
    refreshBoxes();
}

// As with the other moves and "刷新", the editor decides which record is current, and the refresh
// then brings texts, locks, counters and buttons into line with it.
void RecordEditorForm::firstBitBtnClick()
{
    m_editor.firstBitBtnClick();
    refreshBoxes();
}

void RecordEditorForm::priorSpeedButtonClick()
{
    m_editor.priorSpeedButtonClick();
    refreshBoxes();
}

void RecordEditorForm::nextBitBtnClick()
{
    m_editor.nextBitBtnClick();
    refreshBoxes();
}

void RecordEditorForm::lastBitBtnClick()
{
    m_editor.lastBitBtnClick();
    refreshBoxes();
}

void RecordEditorForm::refreshBitBtnClick()
{
    m_editor.refreshBitBtnClick();
    refreshBoxes();
}

// The help form is found by its registered name, so this file needs no header for it, but the name
// must match the one it was registered under.
void RecordEditorForm::helpBitBtnClick() { plat::forms().showModal(QStringLiteral("TremarksForm")); }
