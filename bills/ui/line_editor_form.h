#pragma once
// "编辑": the line editor of a bill form, opened by "编辑商品".  It edits the
// bill form's current line, or adds lines after "增加"; see
// billform::LineEditor.  Every kind's editor is this window, registered
// under the kind's own editor name (FormSpec::lineEditor, "Tin_inForm").

#include "bills/line_editor.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;
class TbillForm;

class TlineEditorForm : public QDialog {
    Q_OBJECT
public:
    explicit TlineEditorForm(TbillForm& bill, QWidget* parent = nullptr);

    billform::LineEditor& editor() { return m_editor; }

    QLineEdit* wz_codeEdit;
    QLineEdit* wz_nameEdit;
    QLineEdit* wz_typeEdit;
    QLineEdit* wz_unitEdit;
    QLineEdit* hw_codeEdit;
    QLineEdit* wz_numEdit;
    QLineEdit* wz_priceEdit;
    QLineEdit* rateEdit;  // the discount, for kinds with one
    QLineEdit* tax_rateEdit;
    QLineEdit* wz_moneyEdit;
    QLineEdit* tax_moneyEdit;
    QLineEdit* all_moneyEdit;
    QLineEdit* remarkEdit;
    QPushButton* seek_cxBitBtn;  // "查找"
    QPushButton* okBitBtn;       // "存盘"
    QPushButton* addBitBtn;      // "增加"
    QPushButton* deleteBitBtn;   // "取消", also Esc
    QPushButton* quitBitBtn;     // "退出"
    // The calculation modes of a discounted line (nullptr for other kinds).
    QRadioButton* rate_wz_moneyRadioButton = nullptr;   // "折扣算金额"
    QRadioButton* wz_money_rateRadioButton = nullptr;   // "金额算折扣"
    QRadioButton* wz_money_priceRadioButton = nullptr;  // "金额算单价"

    void FormActivate();
    void wz_codeEditChange();
    void wz_numEditChange();
    void wz_priceEditChange();
    void tax_rateEditChange();
    void rateEditChange();
    void wz_moneyEditChange();
    void remarkEditChange();
    void seek_cxBitBtnClick();
    void okBitBtnClick();
    void addBitBtnClick();
    void deleteBitBtnClick();

    // Sets a box as the operator types it (its reaction runs).
    void typeInto(QLineEdit* box, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void act(const std::function<void()>& handler);
    void numberChange(const QString& column);
    QLineEdit* box(const QString& column) const;
    void collect();
    void refresh();

    TbillForm& m_form;
    billform::LineEditor m_editor;
    QList<QLineEdit*> m_boxes;  // in LineEditor::columns() order
    bool m_filling = false;
};
