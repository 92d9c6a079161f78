#pragma once
// 删除单据日志: the delete log in a read-only grid, for the superuser, and
// its printed list 删除单据列表.

#include "listing/list.h"

#include <QDialog>

class QPushButton;
class TgrobalsForm;

namespace listing {
class Grid;
}

class Tdelete_recordForm : public QDialog {
    Q_OBJECT
public:
    explicit Tdelete_recordForm(TgrobalsForm& g, QWidget* parent = nullptr);

    listing::Grid* DBGrid1;
    QPushButton* firstButton;  // the navigator: first, prior, next, last
    QPushButton* priorButton;
    QPushButton* nextButton;
    QPushButton* lastButton;
    QPushButton* printBitBtn;  // 打印
    QPushButton* QuitBitBtn;   // 退出

    // Loads the log for the superuser; anyone else is told "你无权查看".
    void FormActivate();
    void printBitBtnClick();
    void QuitBitBtnClick();
    const listing::List& list() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void moveTo(int row);

    TgrobalsForm& m_g;
    listing::List m_list;
    bool m_activated = false;
};

void registerDeleteRecordForm(TgrobalsForm& g);
