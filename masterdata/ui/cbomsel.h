#pragma once
// "选择bom商品": the BOM component picker of the bill forms ("从BOM导入").
// The operator chooses a product with "选择" (the goods picker), sees the
// components of its stored bill of materials with their stock in the
// warehouse of code1.txt, ten a page, ticks the ones wanted and hands their
// codes back through code.txt.  Closing it any other way than "确定" hands
// nothing back.
//
// "选择bom": a picker over the products that have a bill of materials.

#include "masterdata/ui/picker_form.h"

class QLineEdit;
class QPushButton;
class TgrobalsForm;

class TbomselForm : public TpickerForm {
    Q_OBJECT
public:
    explicit TbomselForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QLineEdit* wzdmEdit;           // "商品代码": the product
    QLineEdit* wzmcEdit;           // "商品名称"
    QPushButton* NewgfdmBitBtn;    // "选择"

    // Opening: code.txt emptied, no product, an empty list.
    void FormActivate();
    // "选择": the product chosen with the goods picker and its components listed.
    void NewwfdmBitBtnClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    TgrobalsForm& m_g;
};

class TbomselForm1 : public TpickerForm {
    Q_OBJECT
public:
    // workTable: a working table holding the product codes (see openBomPicker1).
    TbomselForm1(TgrobalsForm& g, const QString& workTable, QWidget* parent = nullptr);
};

// The picker's configurations.
picker::Config bomComponentPicker(TgrobalsForm& g);
picker::Config bomProductPicker(const QString& workTable);
// Shows "选择bom" over the products of table bom; the chosen code is in code.txt.
int openBomPicker1(TgrobalsForm& g);
