#pragma once
// "商品名称": the goods search form behind "查找" of the goods editor.  A find
// box, the goods found in a grid and one of them in boxes, stepping through
// them, storing the shown goods and deleting it.

#include "masterdata/goods_search.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TgrobalsForm;

class TWzdm_cxform : public QDialog {
    Q_OBJECT
public:
    explicit TWzdm_cxform(TgrobalsForm& g, QWidget* parent = nullptr);

    goods::SearchEditor& search() { return m_search; }
    // The box of a column: a line edit, or the line edit of a drop-down.
    QLineEdit* edit(const QString& column) const { return m_edits.value(column.toLower()); }

    QLineEdit* findEdit;         // "查找"
    QPushButton* findBitBtn;     // "开始查找"
    QTableWidget* DBGrid1;       // every column of the goods found
    QPushButton* addBitBtn;      // "增加" (does nothing)
    QPushButton* okBitBtn;       // "存盘"
    QPushButton* deleteBitBtn;   // "删除"
    QPushButton* firstBitBtn;
    QPushButton* priorSpeedButton;
    QPushButton* nextBitBtn;
    QPushButton* lastBitBtn;
    QPushButton* printBitBtn;    // "打印" (does nothing)
    QPushButton* cancelBitBtn;   // "取消"
    QPushButton* quitBitBtn;     // "退出"

    void FormActivate();
    void findBitBtnClick();
    void okBitBtnClick();
    void deleteBitBtnClick();
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    void DBGrid1CellClick(int row);
    void quitBitBtnClick();

    // Sets a box as the operator would.
    void typeInto(const QString& column, const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The boxes, the grid and the buttons follow the search.
    void refresh();
    void fillGrid();
    void fillDropDown(const QString& column);

    goods::SearchEditor m_search;
    QHash<QString, QLineEdit*> m_edits;
    QHash<QString, QComboBox*> m_combos;
    bool m_filling = false;
    bool m_activated = false;
};
