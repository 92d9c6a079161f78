#pragma once
// The query window of a bill kind: the stored bills of a date range, narrowed
// by the kind's filters (a check box and a box each, in the kind's order), in
// the upper grid; the lines of the bill chosen there in the lower grid; the
// kind's totals; the list printed.  Every kind's query is this window,
// configured by its bill::Kind.  Opened by the main menu and by "查找单据" of
// the bill forms.

#include "core/grobals.h"
#include "bills/bill_query.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class Tbill_cxForm : public QDialog {
    Q_OBJECT
public:
    Tbill_cxForm(TgrobalsForm& g, const bill::Kind& kind, QWidget* parent = nullptr);

    const bill::Kind& kind() const { return m_kind; }

    // The boxes of one of the kind's filters (bill::QueryFilter).
    struct FilterBoxes {
        const bill::QueryFilter* filter = nullptr;
        QCheckBox* check = nullptr;   // its caption; null where another filter's ticks it
        QLabel* caption = nullptr;    // its caption where it has no check box
        QComboBox* list = nullptr;    // a filter with a list: chosen (a status typed too)
        QLineEdit* edit = nullptr;    // a partner's name; a part of the name finds it too
        QPushButton* pick = nullptr;  // 选择: the partner picker
        QList<QRadioButton*> choices;  // a choice's radio buttons
        QWidget* choiceBox = nullptr;  // ... and the panel holding them
    };

    QDateEdit* DateTimePicker1;     // 查询日期  从
    QDateEdit* DateTimePicker2;     // 到
    QTableWidget* DBGrid1;          // the bills found
    QTableWidget* DBGrid2;          // the lines of the chosen bill
    QLineEdit* All_MoneyEdit = nullptr;   // 合计金额 (kinds with an amount)
    QLineEdit* all_money1Edit = nullptr;  // 小计金额 (kinds with subtotals)
    QLineEdit* all_numEdit = nullptr;     // 小计数量
    QPushButton* findBitBtn;        // 查询
    QPushButton* printBitBtn;       // 打印
    QPushButton* quitBitBtn;        // 退出

    // The filters' boxes in the kind's order.
    const QList<FilterBoxes>& filters() const { return m_filters; }
    // The boxes of the filter on a header column; null when the kind offers
    // none.
    const FilterBoxes* filter(const QString& column) const;
    // The check box that ticks a column's filter (its own, or that of the
    // filter it goes with), its list, its name box; null where none.
    QCheckBox* filterCheck(const QString& column) const;
    QComboBox* filterList(const QString& column) const;
    QLineEdit* filterEdit(const QString& column) const;
    // The text of a column's box, typed or chosen (a choice: the value of
    // its radio button chosen).
    QString filterText(const QString& column) const;
    // Whether a column's filter counts: ticked, or without check box.
    bool filterTicked(const QString& column) const;

    // Fresh working tables, empty grids and totals, both dates today.
    void FormActivate();
    // Entering a filter's list fills it: every department, every warehouse,
    // the staff of the department chosen (nothing without one), the order
    // statuses (the typed text stays).
    void filterListEnter(const QString& column);
    // "选择" of a partner filter: its picker; the partner handed back goes
    // into its box.
    void pickClick(const QString& column);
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
    void addFilterBoxes(const bill::QueryFilter& f);
    void showCurrentLines();
    void all_money11();
    void showRows(const QList<QSqlRecord>& rows);
    void showLines();
    void fill(QComboBox* box, const QStringList& items);

    TgrobalsForm& m_g;
    const bill::Kind& m_kind;
    QList<FilterBoxes> m_filters;
    WorkTable m_list;
    WorkTable m_lines;
    QStringList m_numbers;  // the bill number of each list row
    int m_shownRow = -1;    // the list row whose lines are shown
    bool m_activated = false;
};

// Puts the query form of a kind (Tbill_cxForm on it) into the registry of
// forms under the kind's query form name.  The kind must outlive the registry.
void registerBillQuery(TgrobalsForm& g, const bill::Kind& kind);
