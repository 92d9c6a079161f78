#pragma once
// 清空数据库: the bills emptied keeping the master data, or everything.

#include <QDialog>

class QPushButton;
class TgrobalsForm;

class Tclear_db_allForm : public QDialog {
    Q_OBJECT
public:
    explicit Tclear_db_allForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QPushButton* clear_db_alltempBitBtn;  // 清空部分数据库，保留基本数据
    QPushButton* clear_db_allBitBtn;      // 清空全部数据库

    void clear_db_alltempBitBtnClick();
    void clear_db_allBitBtnClick();

private:
    TgrobalsForm& m_g;
};

void registerClearDbAllForm(TgrobalsForm& g);
