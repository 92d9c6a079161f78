#pragma once
// The picker dialog: a grid of one page of the list, a find box, a category
// box, page labels and the buttons "全选", "全不选", "增加", "确定", "取消"
// (also Esc), "上一页" and "下一页".  Every showing starts from the whole list,
// page 1, no ticks, and empties code.txt; the caller reads its answer with
// picker::readHandBack() after the modal call returns.

#include "masterdata/picker.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TgrobalsForm;

class TpickerForm : public QDialog {
    Q_OBJECT
public:
    TpickerForm(TgrobalsForm& g, picker::Config config, QWidget* parent = nullptr);

    picker::Picker& list() { return m_picker; }

    QTableWidget* wzdmGrid;          // header row + one row a list row of the page
    QLineEdit* findEdit;             // "查找"
    QLabel* wzdmlLabel;              // the category box's label
    QComboBox* wzdmlBox;             // the category box (absent from the layout when not configured)
    QLabel* page_alllabel;           // "共N页"
    QLabel* page_nowlabel;           // "第N页"
    QPushButton* allSpeedButton;     // "全选"
    QPushButton* not_allSpeedButton; // "全不选"
    QPushButton* addBitBtn;          // "增加"
    QPushButton* okBitBtn;           // "确定"
    QPushButton* cancelBitBtn;       // "取消"
    QPushButton* priorSpeedButton;   // "上一页"
    QPushButton* nextBitBtn;         // "下一页"

    // Opening: code.txt emptied, the whole list on page 1, the focus in the
    // find box.  Runs each time the picker is shown, not when it merely
    // regains focus after a dialog it opened.
    void FormActivate();
    void wzdmlBoxEnter();     // refills the category items from the typed text
    void wzdmlBoxClick();     // lists the chosen category
    void findEditChange();
    void wzdmGridClick(int row);
    void allSpeedButtonClick();
    void not_allSpeedButtonClick();
    void nextBitBtnClick();
    void priorSpeedButtonClick();
    void okBitBtnClick();
    bool ok1();               // writes the answer; true when the picker may close
    void cancelBitBtnClick();
    void addBitBtnClick();

    // Blanks every data row of the grid, ticks included.
    void wzdmgridCellsfirst();
    // Fills one grid row (0 = the first data row) from the page shown.
    void towzdmgridCells(int row);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showList();   // the grid and both labels from the page shown
    int tickColumn() const { return m_picker.config().multiple ? 0 : -1; }
    int firstDataColumn() const { return m_picker.config().multiple ? 1 : 0; }

    picker::Picker m_picker;
};
