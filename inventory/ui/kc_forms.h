#pragma once
// The stock windows: the verification 库存校验 (Tkc_name_allForm), and the
// four stock reports (stock_lists), shown by the list window.

#include "inventory/stock_check.h"
#include "platform/sqldb.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TgrobalsForm;

namespace listing {
class Grid;
}

class Tkc_name_allForm : public QDialog {
    Q_OBJECT
public:
    explicit Tkc_name_allForm(TgrobalsForm& g, QWidget* parent = nullptr);

    listing::Grid* DBGrid1;   // kc_name_all
    listing::Grid* diffGrid;  // what the last check found
    QLabel* tjLabel;
    QProgressBar* ProgressBar1;
    QPushButton* findBitBtn;      // 运行
    QPushButton* out_dataBitBtn;  // 导出数据
    QPushButton* quitBitBtn;      // 退出

    void FormActivate();
    void findBitBtnClick();
    void out_dataBitBtnClick();
    void quitBitBtnClick();

private:
    void kc_name_all_refresh();
    void showDifferences(const QList<stock_check::Difference>& list);

    TgrobalsForm& m_g;
    plat::Rows m_stock;  // the rows the grids show
    plat::Rows m_differences;
};

// Registers the verification and the four reports in the form registry,
// and the reports' printed lists.
void registerStockReportForms(TgrobalsForm& g);
