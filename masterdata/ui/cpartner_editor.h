#pragma once
// The supplier and customer editors' shared window: a record editor over
// gfdm or xfdm with the parties' own reactions (full name -> short name, the
// proposed code), their save with its checks, and the buttons "查找",
// "导出数据" and "导入数据".  TgfdmForm (cgfdmedit) and TxfdmForm (cxfdmedit)
// are its two configurations.

#include "masterdata/partner.h"
#include "masterdata/ui/record_form.h"

class QLabel;
class QPushButton;
class TgrobalsForm;

class TpartnerEditorForm : public RecordEditorForm {
    Q_OBJECT
public:
    TpartnerEditorForm(TgrobalsForm& g, partner::Kind kind, QWidget* parent = nullptr);

    partner::Kind kind() const { return m_kind; }

    QPushButton* seek_cxBitBtn;   // "查找"
    QPushButton* out_dataBitBtn;  // "导出数据"
    QPushButton* in_dataBitBtn;   // "导入数据"
    QLabel* noteLabel;            // the supplier editor's note; none in the customer editor

    // Opening (also "刷新"): the first party, or on an empty table blank
    // boxes with the code "C00001".
    void FormActivate();
    void refreshBitBtnClick();
    // "增加": blank boxes and the next free code.
    void addBitBtnClick();
    // "存盘": the checks, then the party is stored in one transaction and
    // shown; the boxes keep what was typed when a check refuses.
    void okBitBtnClick();
    // "查找": the search form, for holders of "查询" ("对不起,你无权使用"
    // otherwise); afterwards the shown party is read again.
    void seek_cxBitBtnClick();
    // "导出数据": every party to a CSV file chosen in the save dialog.
    void out_dataBitBtnClick();
    // "导入数据": the parties of a CSV file that are not yet stored.
    void in_dataBitBtnClick();
    // The full name typed: the short name becomes its pinyin initials.
    void unitnameEditChange(const QString& text);

protected:
    void boxChanged(const QString& column, const QString& text) override;
    void showEvent(QShowEvent* e) override;
    // Esc is the key of "删除".

private:
    void rewire(QPushButton* button, void (TpartnerEditorForm::*handler)());

    partner::Kind m_kind;
    bool m_opened = false;
};
