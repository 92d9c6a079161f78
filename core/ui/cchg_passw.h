#pragma once
// "修改口令": an operator changes his own password.

#include <QDialog>

class QLabel;
class QLineEdit;
class TgrobalsForm;

class Tchg_passwForm : public QDialog {
    Q_OBJECT
public:
    explicit Tchg_passwForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QLabel* userLabel;
    QLineEdit* oldEdit;
    QLineEdit* newEdit;
    QLineEdit* confirmEdit;

    void FormActivate();
    // "确定": stores the new password when the old one is right.  The form
    // closes only after a change; after a mistake it stays open to try again.
    void yesBitBtnClick();

private:
    TgrobalsForm& m_g;
};

// "设置所有用户密码": the superuser sets the employees' passwords.
class QTableWidget;

class Tchg_passw_allForm : public QDialog {
    Q_OBJECT
public:
    explicit Tchg_passw_allForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QTableWidget* grid;  // 工号, 姓名, 密码 (masked, starts empty)

    void FormActivate();
    bool namequery();
    void okBitBtnClick();
    void refreshBitBtnClick();

private:
    TgrobalsForm& m_g;
};
