#pragma once
// "商品类别": the goods-category editor.  A record editor over wzdml in which
// a stored category is shown read-only and cannot be saved over; new ones get
// the next code "C" + five digits.  A grid lists every category; the
// categories can be exported to and imported from a CSV file.

#include "masterdata/ui/record_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TgrobalsForm;

class TwzdmlForm : public RecordEditorForm {
    Q_OBJECT
public:
    explicit TwzdmlForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QLineEdit* codeEdit;
    QLineEdit* nameEdit;
    QLineEdit* shortEdit;
    QComboBox* unitBox;
    QLineEdit* remarksEdit;
    QTableWidget* DBGrid1;            // every category
    QPushButton* out_dataBitBtn;      // "导出数据"
    QPushButton* in_dataBitBtn;       // "导入数据"
    QLabel* noteLabel;

    // Caption, rights, the table reread; the first category shown, or on an
    // empty table a new one with code "C00001".
    void FormActivate();
    // "存盘": the checks, then the new category is stored.  Never changes a
    // stored category.
    void okBitBtnClick();
    // "增加": blank boxes and the next free code.
    void addBitBtnClick();
    // "删除" (also Esc): after confirmation, unless a goods carries the name.
    void deleteBitBtnClick();
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    // The grid row clicked (or the grid entered): that category is shown.
    void DBGrid1CellClick(int row);
    void DBGrid1Enter();
    // The unit drop-down lists the units.
    void unitBoxEnter();
    // "导出数据" / "导入数据".
    void out_dataBitBtnClick();
    void in_dataBitBtnClick();
    void quitBitBtnClick();

    // Sets a box as the operator would (the reactions to it run).
    void typeInto(const QString& column, const QString& text);

    // Whether "存盘" would store what the boxes hold now.
    bool saveAllowed() const { return m_saveAllowed; }

protected:
    void boxChanged(const QString& column, const QString& text) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // The code box decides: a new code may be stored (boxes writable), a
    // stored one may not (boxes read-only); without the entry right nothing
    // may be stored.
    void codeEditChange();
    void nameEditChange(const QString& text);
    void canwrite();
    void cannotwrite();
    // The grid reread from the table, the current category selected.
    void fillGrid();
    void selectGridRow();
    // After every handler: the widgets, the code check and the grid follow.
    void wzdmltoedit();
    void proposeCode();
    void rewire(QPushButton* button, void (TwzdmlForm::*handler)());

    bool m_saveAllowed = false;
    bool m_shown = false;
};

// Registers TwzdmlForm with the registry of forms.
void registerCategoryForms(TgrobalsForm& g);
