#pragma once
// 系统维护工具: one stored bill of a chosen kind deleted by its number, with
// a reason for the delete log.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TgrobalsForm;

class Tdelete_codeForm : public QDialog {
    Q_OBJECT
public:
    explicit Tdelete_codeForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QComboBox* functionBox;  // 单据名称
    QLineEdit* codeEdit;     // 单据号
    QLineEdit* remarksEdit;  // 删除原因
    QPushButton* okBitBtn;   // 执行删除
    QPushButton* quitBitBtn; // 退出

    void FormActivate();
    // Fills the kind list when the operator first enters the box; later
    // entries keep the list and the kind chosen.
    void functionBoxEnter();
    void okBitBtnClick();
    void quitBitBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TgrobalsForm& m_g;
    bool m_filled = false;
};

void registerDeleteCodeForm(TgrobalsForm& g);
