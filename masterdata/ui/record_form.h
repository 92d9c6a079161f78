#pragma once
// The record editor's window: boxes laid out from the editor's fields, the
// buttons of every master-data editor, the count labels, Enter as Tab.  Each
// editor (goods, categories, partners, staff, departments, warehouses) is a
// configuration of it, plus its own reactions to boxes and its extra buttons.

#include "masterdata/record_editor.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TgrobalsForm;

class RecordEditorForm : public QDialog {
    Q_OBJECT
public:
    RecordEditorForm(TgrobalsForm& g, recedit::Config config, const QString& caption, QWidget* parent = nullptr);

    recedit::Editor& editor() { return m_editor; }
    // The box of a column: a line edit, or the line edit of a drop-down.
    QLineEdit* edit(const QString& column) const;
    QComboBox* combo(const QString& column) const { return m_combos.value(column.toLower()); }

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

    // Sets a box as the operator would (the reactions to it run).
    void typeInto(const QString& column, const QString& text);

protected:
    // A box changed by the operator: the editor's own reactions.
    virtual void boxChanged(const QString& column, const QString& text);
    // Fills a drop-down when the operator enters it.
    virtual void fillDropDown(const QString& column);
    // Extra buttons go here (查找, 打印, 导出数据, 导入数据).
    QHBoxLayout* extraButtons() const { return m_extra; }
    QPushButton* addExtraButton(const QString& caption, bool changesData);
    // Copies the editor's boxes, locks and rights into the widgets.
    void refreshBoxes();
    // Runs after every refreshBoxes(): an editor's own states of boxes and buttons.
    virtual void afterRefresh() {}
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    recedit::Editor m_editor;
    QHash<QString, QLineEdit*> m_edits;
    QHash<QString, QComboBox*> m_combos;
    QList<QPushButton*> m_changing;  // enabled only with the entry right
    QHBoxLayout* m_extra = nullptr;
    bool m_filling = false;
    bool m_activated = false;
};
