#pragma once
// "进仓单据查询": the stored stock-in bills of a date range, narrowed to a
// supplier, a warehouse and a department with its handler, in the upper grid;
// the lines of the bill chosen there in the lower grid; the totals; the list
// printed.  Opened by the main menu and by "查找单据" of the stock-in bill.

#include "core/grobals.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tin_cxForm : public QDialog {
    Q_OBJECT
public:
    explicit Tin_cxForm(TgrobalsForm& g, QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;   // 查询日期  从
    QDateEdit* DateTimePicker2;   // 到
    QLineEdit* gfmcEdit;          // the supplier; a part of the name finds it too
    QPushButton* selegfdmBitBtn;  // 选择: the supplier picker
    QCheckBox* gfmcCheckBox;      // 供货单位
    QComboBox* storeBox;
    QCheckBox* ckCheckBox;        // 仓库
    QComboBox* departmentBox;
    QComboBox* name1Box;          // 经手人
    QCheckBox* departmentCheckBox;  // 部门
    QTableWidget* DBGrid1;        // the bills found
    QTableWidget* DBGrid2;        // the lines of the chosen bill
    QLineEdit* All_MoneyEdit;     // 合计金额
    QLineEdit* all_money1Edit;    // 小计金额
    QLineEdit* all_numEdit;       // 小计数量
    QPushButton* findBitBtn;      // 查询
    QPushButton* printBitBtn;     // 打印
    QPushButton* quitBitBtn;      // 退出

    // Fresh working tables, empty grids and totals, both dates today.
    void FormActivate();
    // The lists fill when they are entered: every department, every
    // warehouse, the staff of the chosen department (nothing without one).
    void departmentBoxEnter();
    void storeBoxEnter();
    void name1BoxEnter();
    // "选择": the supplier picker; the supplier handed back goes into the box.
    void selegfdmBitBtnClick();
    // "查询": the list afresh; "没有符合条件的数据" when no bill matches.
    void findBitBtnClick();
    // A click in a list row (and entering either grid): that bill's lines.
    void DBGrid1CellClick(int row);
    void DBGrid1Enter();
    // "打印": the list printed ("没有数据，不能打印" when it is empty).
    void printBitBtnClick();
    void quitBitBtnClick();

    const QString& listTable() const { return m_list.name(); }
    const QString& lineTable() const { return m_lines.name(); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void all_money11();
    void showList();
    void showLines();
    void fill(QComboBox* box, const QStringList& items);

    TgrobalsForm& m_g;
    WorkTable m_list;
    WorkTable m_lines;
    bool m_activated = false;
};

// Puts the stock-in query form "Tin_cxForm" and the print forms of the
// stock-in bill ("TinprintForm", "Tinprint1Form", "Tinprint3Form": the
// argument "code" names the stored bill) into the registry of forms.
void registerStockInPrintForms(TgrobalsForm& g);
