#pragma once
// The gross margin windows: 毛利分析表 (Tmargin_xf2Form), one window over
// the five groupings' lists, its grid, totals, printout and file those of
// the grouping last run; 客户销售明细汇总表 (Tmargin_xf1Form), the list
// window with its customer chosen through the customer picker.

#include "listing/list.h"
#include "listing/ui/grid.h"
#include "reports/margin.h"

#include <QDialog>

#include <array>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class Tmargin_xf2Form : public QDialog {
    Q_OBJECT
public:
    Tmargin_xf2Form(TgrobalsForm& g, QWidget* parent = nullptr);
    ~Tmargin_xf2Form() override;

    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QComboBox* queryComboBox = nullptr;   // 查询方式
    QLineEdit* findEdit = nullptr;        // 查询商品
    QRadioButton* inButton = nullptr;     // 按加权平均值计算成本
    QRadioButton* wzdmButton = nullptr;   // 按商品资料计算成本
    listing::Grid* DBGrid1 = nullptr;     // the shown grouping's columns
    QLineEdit* all_moneyEdit = nullptr;
    QLineEdit* all_inEdit = nullptr;
    QLineEdit* all_marginEdit = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* signer = nullptr;
    QPushButton* findBitBtn = nullptr;
    QPushButton* printBitBtn = nullptr;
    QPushButton* out_dataBitBtn = nullptr;
    QPushButton* quitBitBtn = nullptr;

    // What the boxes say now.
    listing::Criteria criteria() const;
    // The grouping whose result is shown; false before any.
    bool shownMode(margin::Mode* mode) const;
    listing::List& list(margin::Mode mode) { return *m_lists[size_t(mode)]; }

    void findBitBtnClick();
    void printBitBtnClick();
    void out_dataBitBtnClick();
    void quitBitBtnClick();

private:
    void showResult(margin::Mode mode);

    TgrobalsForm& m_g;
    std::array<std::unique_ptr<listing::List>, 5> m_lists;
    QVBoxLayout* m_layout = nullptr;
    int m_gridAt = 0;
    int m_shown = -1;
};

// Registers both windows and the customer summary's printed list.
void registerMarginForms(TgrobalsForm& g);
