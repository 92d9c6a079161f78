#pragma once
// "功能限制": whether issuing bills may take out more than the running stock.

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;
class TgrobalsForm;

class Tfunction_limitedForm : public QDialog {
    Q_OBJECT
public:
    explicit Tfunction_limitedForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QGroupBox* GroupBox1;          // "出库条件限制"
    QRadioButton* RadioButton1;    // may exceed the stock (ticked at first)
    QRadioButton* RadioButton2;    // may not
    QPushButton* okBitBtn;         // "存盘"
    QPushButton* quitBitBtn;       // "退出"

    // Shows the stored choice; an empty table shows "may exceed", a table
    // without the setting leaves the buttons as they are.
    void FormActivate();
    // Stores the ticked choice.  False when it was refused or failed (the
    // operator has been told).
    bool ok1();
    // Closing: on a table that is still empty the ticked choice is stored.
    void FormClose();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TgrobalsForm& m_g;
};
