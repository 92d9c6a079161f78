#pragma once
// "公司信息": the own company's card, twelve boxes over the one row of
// mycompany, and the buttons "存盘", "刷新" and "退出".

#include "masterdata/company.h"

#include <QDialog>
#include <QHash>

class QLineEdit;
class QPushButton;
class TgrobalsForm;

class TmycompanyForm : public QDialog {
    Q_OBJECT
public:
    explicit TmycompanyForm(TgrobalsForm& g, QWidget* parent = nullptr);

    company::CompanyEditor& editor() { return m_editor; }
    // The box of a column (unitnameEdit, telEdit, ... taxcodeEdit).
    QLineEdit* edit(const QString& column) const { return m_edits.value(column); }

    QLineEdit* unitnameEdit;
    QLineEdit* telEdit;
    QLineEdit* faxEdit;
    QLineEdit* addressEdit;
    QLineEdit* postEdit;
    QLineEdit* emailEdit;
    QLineEdit* unitnetEdit;
    QLineEdit* banknameEdit;
    QLineEdit* bankcodeEdit;
    QLineEdit* bankname2Edit;
    QLineEdit* bankcode2Edit;
    QLineEdit* taxcodeEdit;
    QPushButton* okBitBtn;       // "存盘"
    QPushButton* refreshBitBtn;  // "刷新"
    QPushButton* quitBitBtn;     // "退出"

    void FormActivate();
    void okBitBtnClick();
    void refreshBitBtnClick();
    void editfirst();
    void companeytoedit();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void toBoxes();

    company::CompanyEditor m_editor;
    QHash<QString, QLineEdit*> m_edits;
    bool m_activated = false;
};
