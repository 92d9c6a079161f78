#pragma once
// The record forms.  RecordForm is the plumbing every form of one record's
// boxes shares: boxes laid out from the record's fields, each showing and
// taking the text of its column, drop-downs refilled from their source when
// the operator enters them (keeping what they hold), Enter moving on as Tab
// does.  The search forms and quick-add dialogs of goods and partners are
// built on it, and so is RecordEditorForm, the record editor's window: the
// buttons of every master-data editor and its count labels.  Each editor
// (goods, categories, partners, staff, departments, warehouses) is a
// configuration of it, plus its own reactions to boxes and its extra buttons.

#include "masterdata/record_editor.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TgrobalsForm;

// The values a field's drop-down offers: the column of its source
// ("table.column"), every value in table order; none when the lookup failed.
QStringList sourceValues(TgrobalsForm& g, const QString& source);

class RecordForm : public QDialog {
    Q_OBJECT
public:
    explicit RecordForm(TgrobalsForm& g, QWidget* parent = nullptr);

    // The box of a column: a line edit, or the line edit of a drop-down.
    QLineEdit* edit(const QString& column) const { return m_edits.value(column.toLower()); }
    QComboBox* combo(const QString& column) const { return m_combos.value(column.toLower()); }

    // Sets a box as the operator would (the reactions to it run).
    void typeInto(const QString& column, const QString& text);
    // Refills a drop-down from its field's source (as entering it does),
    // keeping what it holds.
    void fillDropDown(const QString& column);

protected:
    TgrobalsForm& g() const { return m_g; }
    // Lays the boxes of the fields out in a grid of label and box pairs,
    // `columns` pairs side by side, column after column: a line box per
    // field, an editable drop-down for a field with a source.  The labels of
    // the `starred` columns end in " *"; the tab order follows the fields,
    // after `after` when given.
    void layBoxes(QGridLayout* grid, const QList<recedit::Field>& fields, int columns, const QStringList& starred = {},
                  QWidget* after = nullptr);
    // Enter in a box moves on as Tab does (on unless switched off).
    void setEnterMovesOn(bool on) { m_enterMovesOn = on; }

    // Where the boxes' texts live.
    virtual QString boxText(const QString& column) const = 0;
    virtual void setBoxText(const QString& column, const QString& text) = 0;
    // A locked box is read-only (a locked drop-down disabled).
    virtual bool boxLocked(const QString& column) const { return false; }
    // A box changed by the operator: the form's own reactions.
    virtual void boxChanged(const QString& column, const QString& text) {}
    // The items of a drop-down the operator enters: its field's source.
    virtual QStringList dropDownItems(const QString& column);
    // Copies the texts and locks into the boxes.
    virtual void refreshBoxes();
    // Copies the texts alone.
    void refreshTexts();
    // After the operator's typing and its reactions: the texts follow (the
    // locks stay as the last refreshBoxes() left them).
    virtual void afterTyping() { refreshTexts(); }

    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TgrobalsForm& m_g;
    QList<recedit::Field> m_fields;
    QHash<QString, QLineEdit*> m_edits;
    QHash<QString, QComboBox*> m_combos;
    bool m_filling = false;
    bool m_enterMovesOn = true;
};

class RecordEditorForm : public RecordForm {
    Q_OBJECT
public:
    RecordEditorForm(TgrobalsForm& g, recedit::Config config, const QString& caption, QWidget* parent = nullptr);

    recedit::Editor& editor() { return m_editor; }

    QLabel* all_numLabel;
    QLabel* now_numLabel;
    QPushButton* addBitBtn;
    QPushButton* okBitBtn;
    QPushButton* deleteBitBtn;
    QPushButton* firstBitBtn;
    QPushButton* priorSpeedButton;
    QPushButton* nextBitBtn;
    QPushButton* lastBitBtn;
    QPushButton* refreshBitBtn;
    QPushButton* helpBitBtn;
    QPushButton* quitBitBtn;

    // The members of every editor; each brings the boxes up to date.
    void FormActivate();
    void okBitBtnClick();
    void addBitBtnClick();
    void deleteBitBtnClick();
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    void refreshBitBtnClick();
    void helpBitBtnClick();

protected:
    // Extra buttons go here (查找, 打印, 导出数据, 导入数据).
    QHBoxLayout* extraButtons() const { return m_extra; }
    QPushButton* addExtraButton(const QString& caption, bool changesData);
    // Copies the editor's boxes, locks and rights into the widgets.
    void refreshBoxes() override;
    // Runs after every refreshBoxes(): an editor's own states of boxes and buttons.
    virtual void afterRefresh() {}
    // An editor's own "存盘" first: a record stored and not read back
    // (recedit::Editor::storedUnread) is read back, never stored again, and
    // true; false when there is none.
    bool readBackStored();
    void afterTyping() override { refreshBoxes(); }
    void showEvent(QShowEvent* e) override;

    QString boxText(const QString& column) const override { return m_editor.box(column); }
    void setBoxText(const QString& column, const QString& text) override { m_editor.setBox(column, text); }
    bool boxLocked(const QString& column) const override { return m_editor.locked(column); }

private:
    recedit::Editor m_editor;
    QList<QPushButton*> m_changing;  // enabled only with the entry right
    QHBoxLayout* m_extra = nullptr;
    bool m_activated = false;
};
