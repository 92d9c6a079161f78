#pragma once
// The query window of a bill kind: the stored bills of a date range, narrowed
// by the kind's filters, in the upper grid; the lines of the bill chosen there
// in the lower grid; the kind's totals; the list printed.  Every bill query is
// this window, configured by its kind's query (bill::QuerySpec).  Opened by
// the main menu and by "查找单据" of the bill forms.

#include "core/grobals.h"
#include "bills/bill_query.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tbill_cxForm : public QDialog {
    Q_OBJECT
public:
    Tbill_cxForm(TgrobalsForm& g, const bill::Kind& kind, QWidget* parent = nullptr);

    const bill::Kind& kind() const { return m_kind; }

    // The controls a kind does not offer are null.
    QDateEdit* DateTimePicker1;     // 查询日期  从
    QDateEdit* DateTimePicker2;     // 到
    QLineEdit* gfmcEdit;            // the supplier; a part of the name finds it too
    QPushButton* selegfdmBitBtn;    // 选择: the supplier picker
    QCheckBox* gfmcCheckBox;        // 供货单位
    QComboBox* storeBox = nullptr;  // kinds with a warehouse
    QCheckBox* ckCheckBox = nullptr;  // 仓库
    QComboBox* departmentBox;
    QComboBox* name1Box;            // 经手人
    QCheckBox* departmentCheckBox;  // 部门
    QComboBox* statusBox = nullptr;   // kinds with a status: typed or chosen
    QCheckBox* statusCheckBox = nullptr;  // 采购状况
    QTableWidget* DBGrid1;          // the bills found
    QTableWidget* DBGrid2;          // the lines of the chosen bill
    QLineEdit* All_MoneyEdit = nullptr;   // 合计金额 (kinds with an amount)
    QLineEdit* all_money1Edit = nullptr;  // 小计金额 (kinds with subtotals)
    QLineEdit* all_numEdit = nullptr;     // 小计数量
    QPushButton* findBitBtn;        // 查询
    QPushButton* printBitBtn;       // 打印
    QPushButton* quitBitBtn;        // 退出

    // Fresh working tables, empty grids and totals, both dates today.
    void FormActivate();
    // The lists fill when they are entered: every department, every
    // warehouse, the staff of the chosen department (nothing without one),
    // the order statuses (the typed text stays).
    void departmentBoxEnter();
    void storeBoxEnter();
    void name1BoxEnter();
    void statusBoxEnter();
    // "选择": the supplier picker; the supplier handed back goes into the box.
    void selegfdmBitBtnClick();
    // "查询": the list afresh; "没有符合条件的数据" when no bill matches.
    void findBitBtnClick();
    // A click in a list row: that bill's lines.
    void DBGrid1CellClick(int row);
    // Entering a grid (as the kind says) or leaving the list grid: the lines
    // of the list's current bill.
    void DBGrid1Enter();
    void DBGrid1Exit();
    // "打印": the list printed ("没有数据，不能打印" when it is empty).
    void printBitBtnClick();
    void quitBitBtnClick();

    const QString& listTable() const { return m_list.name(); }
    const QString& lineTable() const { return m_lines.name(); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCurrentLines();
    void all_money11();
    void showList();
    void showLines();
    void fill(QComboBox* box, const QStringList& items);

    TgrobalsForm& m_g;
    const bill::Kind& m_kind;
    WorkTable m_list;
    WorkTable m_lines;
    QStringList m_numbers;  // the bill number of each list row
    int m_shownRow = -1;    // the list row whose lines are shown
    bool m_activated = false;
};

// Puts the query form of a kind (Tbill_cxForm on it) into the registry of
// forms under the kind's query form name.  The kind must outlive the registry.
void registerBillQuery(TgrobalsForm& g, const bill::Kind& kind);
