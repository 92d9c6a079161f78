#pragma once
// "商品名称": the goods editor.  A record editor over wzdm with the goods'
// own reactions (name -> short, category -> unit, short and proposed code),
// its showing rules and the buttons "查找", "打印", "导出数据" and "导入数据".

#include "masterdata/ui/record_form.h"

class QLabel;
class QPushButton;
class TgrobalsForm;

class TWzdmform : public RecordEditorForm {
    Q_OBJECT
public:
    explicit TWzdmform(TgrobalsForm& g, QWidget* parent = nullptr);

    QPushButton* seek_cxBitBtn;   // "查找"
    QPushButton* printBitBtn;     // "打印"
    QPushButton* out_dataBitBtn;  // "导出数据"
    QPushButton* in_dataBitBtn;   // "导入数据"

    // The members of the record editor, with the goods' showing rules applied
    // to what they show.
    void FormActivate();
    void okBitBtnClick();
    void addBitBtnClick();
    void deleteBitBtnClick();
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    void refreshBitBtnClick();

    // "查找": the search form; afterwards the editor shows the table as it now is.
    void seek_cxBitBtnClick();
    // "打印": the goods list ("没有数据，不能打印" for an empty table).
    void printBitBtnClick();
    // "导出数据": every goods to a CSV file chosen in the save dialog.
    void out_dataBitBtnClick();
    // "导入数据": the goods of a CSV file that are not yet stored.
    void in_dataBitBtnClick();

    // The name typed: the short box becomes the pinyin initials of the name.
    void wzmcEditChange(const QString& text);
    // The category chosen or typed.
    void wzdmlBoxChange(const QString& text);

protected:
    void boxChanged(const QString& column, const QString& text) override;
    void showEvent(QShowEvent* e) override;

private:
    // A stored discount of 0 shows as 100; then the widgets follow the boxes.
    void wzdmtoedit();
    void rewire(QPushButton* button, void (TWzdmform::*handler)());
};

// Registers TWzdmform, TWzdm_cxform, TWzdm_addform and TwzdmprintForm with the
// registry of forms.
void registerGoodsForms(TgrobalsForm& g);
