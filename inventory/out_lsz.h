#pragma once
// "领料流水账": the requisition journal.  Every stored requisition line and
// every stored material return line of a period, the returns with their
// quantity and amount negated, so that the sums show the net goods the
// departments took.  The journal reads the bills and stores nothing; its
// rows live in a working table (a copy of out_lsz) while its form is open.
// The window is ui/cout_lsz.h.

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class TgrobalsForm;
class WorkTable;

namespace out_lsz {

// The choices of the journal's form.
struct Filter {
    QDate from;
    QDate to;
    QString store;       // 仓库 ticked with a warehouse chosen; empty: every warehouse
    QString department;  // 部门 ticked with a department chosen; empty: every department
    QString handler;     // 经手人, with the department only
    QString item;        // 查询项目: "商品代码", "商品名称", "规格/型号", "条形码"
    QString text;        // 查询商品: contained in the item's goods value, case ignored
    QString sort;        // 排序方式: "商品代码" or "备注"
};

// The items of 查询项目 and of 排序方式.
QStringList items();
QStringList sorts();

// The export file's captions.
QStringList exportCaptions();

class Journal {
public:
    explicit Journal(TgrobalsForm& g);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // The working table; false when it could not be made (the operator has
    // been told).
    bool FormActivate();
    QString workTable() const;

    // "查询": the lines of the period into the working table, ordered by
    // date and then by goods code or remark.  Without a sort order
    // "请选择排序方式" and nothing changes.  False when a statement failed
    // (the operator has been told; the table holds what was gathered).
    bool findBitBtnClick(const Filter& filter);
    // The rows in the journal's order.
    bool rows(QList<QSqlRecord>* rows);
    // 合计金额 (to the cent) and 合计数量, as the form shows them.
    QString allMoney() const { return m_allMoney; }
    QString allNum() const { return m_allNum; }
    // The money total of the printout: to 4 decimals.
    double printMoney() const { return m_printMoney; }
    const Filter& lastFilter() const { return m_filter; }

    // "导出数据": the rows to a file; false when nothing was written.
    bool out_dataBitBtnClick();

    void FormClose();

private:
    bool totals();

    TgrobalsForm& m_g;
    std::unique_ptr<WorkTable> m_work;
    Filter m_filter;
    QString m_order;
    QString m_allMoney = QStringLiteral("0");
    QString m_allNum = QStringLiteral("0");
    double m_printMoney = 0;
};

// The printout's labels: titlename (the own company + "领料流水账"), date1,
// date2, store (the warehouse box's text), print_day, all_num1, all_money1
// ("￥…元") and all_money2 (in capitals), soft_label.
QVariantMap printLabels(TgrobalsForm& g, const Journal& journal, const QString& storeText);

}  // namespace out_lsz
