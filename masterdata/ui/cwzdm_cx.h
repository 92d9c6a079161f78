#pragma once
// "商品名称": the goods search form behind "查找" of the goods editor.  A find
// box, the goods found in a grid and one of them in boxes, stepping through
// them, storing the shown goods and deleting it.

#include "masterdata/goods_search.h"
#include "masterdata/ui/record_form.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class TgrobalsForm;

class TWzdm_cxform : public RecordForm {
    Q_OBJECT
public:
    explicit TWzdm_cxform(TgrobalsForm& g, QWidget* parent = nullptr);

    goods::SearchEditor& search() { return m_search; }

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

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    QString boxText(const QString& column) const override { return m_search.box(column); }
    void setBoxText(const QString& column, const QString& text) override { m_search.setBox(column, text); }
    bool boxLocked(const QString& column) const override { return m_search.locked(column); }

private:
    // The boxes, the grid and the buttons follow the search.
    void refresh();
    void fillGrid();

    goods::SearchEditor m_search;
    bool m_filling = false;
    bool m_activated = false;
};
