#pragma once
// 数据校验及升级: the stored money worked out again and corrected, and the
// columns of the upgrade made sure of.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TgrobalsForm;

class Tdatabase_checkForm : public QDialog {
    Q_OBJECT
public:
    explicit Tdatabase_checkForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QPushButton* database_checkBitBtn;  // 数据校验
    QPushButton* updateBitBtn;          // 升级
    QLabel* tjLabel;
    QProgressBar* ProgressBar1;

    void database_checkBitBtnClick();
    void updateBitBtnClick();

private:
    TgrobalsForm& m_g;
};

void registerDatabaseCheckForm(TgrobalsForm& g);
