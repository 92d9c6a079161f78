#pragma once
// The stock windows: the verification 库存校验 (Tkc_name_allForm) and the
// four stock reports, 库存数量表 (Tkc_nameForm), 库存明细表 (Tkc_mxForm),
// 库存金额表 (Tkc_moneyForm) and 库存告警表 (Tkc_alarmForm), which share
// one window: filter boxes, 查询, the result grid, 打印, 导出数据, 退出.

#include "inventory/stock_check.h"
#include "inventory/stock_reports.h"
#include "inventory/ui/kc_print.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TgrobalsForm;

class TstockReportForm : public QDialog {
    Q_OBJECT
public:
    ~TstockReportForm() override;

    QComboBox* storeBox;        // 仓库名
    QLineEdit* nameEdit;        // 查询商品
    QTableWidget* DBGrid1;
    QLabel* tjLabel;
    QProgressBar* ProgressBar1;
    QPushButton* findBitBtn;      // 查询
    QPushButton* printBitBtn;     // 打印
    QPushButton* quitBitBtn;      // 退出
    QPushButton* out_dataBitBtn;  // 导出数据

    void storeBoxEnter();
    void findBitBtnClick();
    void printBitBtnClick();
    void out_dataBitBtnClick();
    void quitBitBtnClick();

    stock_reports::Report& report() { return *m_report; }
    // "正在统计，清稍候．．", shown while a query runs (the detail and the
    // value report); null without one.
    QWidget* waitPanel = nullptr;

protected:
    struct GridColumn {
        QString column;
        QString caption;
        bool number = false;
    };
    TstockReportForm(TgrobalsForm& g, std::unique_ptr<stock_reports::Report> report, kc_print::Kind kind,
                     const QString& caption, QList<GridColumn> columns, QWidget* parent);
    // A labelled choose-only drop-down in the filter row.
    QComboBox* addChoiceBox(const QString& label, const QStringList& items);
    void addFilter(const QString& label, QWidget* w);
    // The wait panel, laid out under the grid by finishLayout().
    void addWaitPanel();
    // Lays the window out; the subclass calls it after adding its boxes.
    void finishLayout(QWidget* below = nullptr);
    virtual QStringList storeChoices();
    virtual stock_reports::Outcome runQuery() = 0;
    // After a query that ran: the closing messages.
    virtual void finished();
    virtual double printTotal() const { return 0; }
    bool eventFilter(QObject* o, QEvent* e) override;
    void fillGrid();

    TgrobalsForm& m_g;
    std::unique_ptr<stock_reports::Report> m_report;
    kc_print::Kind m_kind;
    QList<GridColumn> m_columns;
    QGridLayout* m_filters;
    int m_filterCount = 0;
};

class Tkc_nameForm : public TstockReportForm {
    Q_OBJECT
public:
    explicit Tkc_nameForm(TgrobalsForm& g, QWidget* parent = nullptr);
    QComboBox* sortComboBox;  // 排序方式

protected:
    stock_reports::Outcome runQuery() override;
};

class Tkc_mxForm : public TstockReportForm {
    Q_OBJECT
public:
    explicit Tkc_mxForm(TgrobalsForm& g, QWidget* parent = nullptr);
    QComboBox* seleBox;  // 查询项目

protected:
    QStringList storeChoices() override;
    stock_reports::Outcome runQuery() override;
    void finished() override;
};

class Tkc_moneyForm : public TstockReportForm {
    Q_OBJECT
public:
    explicit Tkc_moneyForm(TgrobalsForm& g, QWidget* parent = nullptr);
    QComboBox* sortComboBox;   // 排序方式
    QLineEdit* all_moneyEdit;  // 合计金额

protected:
    stock_reports::Outcome runQuery() override;
    void finished() override;
    double printTotal() const override;
};

class Tkc_alarmForm : public TstockReportForm {
    Q_OBJECT
public:
    explicit Tkc_alarmForm(TgrobalsForm& g, QWidget* parent = nullptr);
    QComboBox* seek_typeBox;  // 查询方式
    QComboBox* num_typeBox;   // 数量形式

protected:
    stock_reports::Outcome runQuery() override;
};

class Tkc_name_allForm : public QDialog {
    Q_OBJECT
public:
    explicit Tkc_name_allForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QTableWidget* DBGrid1;   // kc_name_all
    QTableWidget* diffGrid;  // what the last check found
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
};

// Registers the five windows in the form registry.
void registerStockReportForms(TgrobalsForm& g);
