#pragma once
// "领料流水账": the requisition journal's window over out_lsz::Journal, and
// its printout "领料流水帐" (A4, the period, the warehouse, the lines and
// their totals).

#include "inventory/out_lsz.h"
#include "platform/print/print.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TgrobalsForm;

class Tout_lszForm : public QDialog {
    Q_OBJECT
public:
    explicit Tout_lszForm(TgrobalsForm& g, QWidget* parent = nullptr);
    ~Tout_lszForm() override;

    out_lsz::Journal& journal() { return m_journal; }

    QDateEdit* DateTimePicker1;  // 从
    QDateEdit* DateTimePicker2;  // 到
    QCheckBox* ckCheckBox;       // 仓库
    QComboBox* storeBox;
    QCheckBox* departmentCheckBox;  // 部门
    QComboBox* departmentBox;
    QComboBox* name1Box;  // 经手人
    QComboBox* sortBox;   // 排序方式
    QComboBox* seleBox;   // 查询项目
    QLineEdit* nameEdit;  // 查询商品
    QTableWidget* DBGrid1;
    QLineEdit* All_MoneyEdit;
    QLineEdit* all_numEdit;
    QLabel* tjLabel;
    QPushButton* findBitBtn;
    QPushButton* printBitBtn;
    QPushButton* out_dataBitBtn;
    QPushButton* quitBitBtn;

    void FormActivate();
    void departmentBoxChange();
    // The choices of the boxes.
    out_lsz::Filter filter() const;
    void findBitBtnClick();
    void printBitBtnClick();
    void out_dataBitBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showRows();

    TgrobalsForm& m_g;
    out_lsz::Journal m_journal;
    bool m_activated = false;
};

namespace out_lsz {
// The printout's layout, its labels still to be set.
plat::print::Report printLayout();
// "打印": the journal's rows previewed; "没有数据，不能打印" when there are none.
bool print1(TgrobalsForm& g, Journal& journal, const QString& storeText,
            plat::print::PrintOutput& output = plat::print::printOutput());
}  // namespace out_lsz

// Registers "Tout_lszForm".
void registerOutLszForm(TgrobalsForm& g);
