#pragma once
// "产品BOM表": the bill-of-materials editor.  The lines of the source
// product in a grid, boxes for the source product and for a target product
// (to copy a list to), navigation through the products that have a list,
// printing and a CSV file of the lines.

#include "masterdata/bom.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;
class TgrobalsForm;

class TBOMForm : public QDialog {
    Q_OBJECT
public:
    explicit TBOMForm(TgrobalsForm& g, QWidget* parent = nullptr);

    bom::BomEditor& editor() { return m_editor; }

    QLineEdit* wzdmEdit;         // "原商品代码"
    QLineEdit* wzmcEdit;         // "原商品名称"
    QLineEdit* remarksEdit;      // "备注"
    QLineEdit* wzdm_newEdit;     // "新商品代码"
    QLineEdit* wzmc_newEdit;     // "新商品名称"
    QLineEdit* remarks_newEdit;  // "备注"
    QTableWidget* DBGrid1;
    QPushButton* select1BitBtn;     // "选择" (source)
    QPushButton* selectBitBtn;      // "选择" (target)
    QPushButton* okBitBtn;          // "原商品存盘"
    QPushButton* ok2BitBtn;         // "新商品存盘"
    QPushButton* addBitBtn;         // "增加部件"
    QPushButton* deleteBitBtn;      // "删除部件"
    QPushButton* firstBitBtn;       // "第一张单"
    QPushButton* priorSpeedButton;  // "上一张单"
    QPushButton* nextBitBtn;        // "下一张单"
    QPushButton* lastBitBtn;        // "最后一张单"
    QPushButton* appendBitBtn;      // "增加一张单"
    QPushButton* deleteBitBtn1;     // "删除本单"
    QPushButton* printBitBtn;       // "打印"
    QPushButton* out_dateBitBtn;    // "导出数据"
    QPushButton* in_dataBitBtn;     // "导入数据"
    QPushButton* helpBitBtn;        // "帮助"
    QPushButton* BitBtn1;           // "退出"

    void FormActivate();
    void select1BitBtnClick();
    void selectBitBtnClick();
    void DBGrid1DblClick();
    void DBGrid1CellEdited(int row, int column, const QString& text);
    void okBitBtnClick();
    void ok2BitBtnClick();
    void addBitBtnClick();
    void deleteBitBtnClick();
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    void appendBitBtnClick();
    void deleteBitBtn1Click();
    // "打印": the lines in the print preview (saved first when they belong
    // to a product).
    void printBitBtnClick();
    void out_dateBitBtnClick();
    void in_dataBitBtnClick();
    void helpBitBtnClick();
    void wzdmEditChange(const QString& text);
    void wzdm_newEditChange(const QString& text);

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The boxes, the grid and the buttons from the editor.
    void toedit();

    bom::BomEditor m_editor;
    TgrobalsForm& m_g;
    bool m_filling = false;
    bool m_activated = false;
};
