#pragma once
// The stock reports: quantity (kc_name_all as it stands), detail (every
// movement of the stored lines and their net), value (the stock at the
// weighted average purchase price) and alarm (stock at or beyond the goods'
// alarm points).  Each works its rows out and hands them to its list
// (stock_lists): the quantity and alarm reports, and the value report where
// its statement values every figure exactly, read them straight from one
// statement; the detail report, and the value report row by row, write them
// into the working table, a copy of the report's template, first.

#include "core/grobals.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <optional>

namespace stock_reports {

inline const QString kAllSummary = QStringLiteral("全部仓库汇总");
inline const QString kAllDetail = QStringLiteral("全部仓库明细");
inline const QString kAll = QStringLiteral("全部仓库");

// The warehouse box: the two all-warehouse views, then every warehouse of CK.
QStringList viewChoices(TgrobalsForm& g);
// The sort box and the column each choice sorts by (empty: none chosen).
QStringList sortChoices();
QString sortColumn(const QString& choice);

struct Outcome {
    enum State {
        Done,     // the rows are in the result table
        Refused,  // a choice is missing: message says which, nothing ran
        Blocked,  // kc_lastnum holds rows: nothing computed
        Failed,   // a statement failed: error, the result empty
    };
    State state = Done;
    QString message;
    QString error;
    bool done() const { return state == Done; }
};

// The selection of kc_name_all the quantity, value and alarm reports share:
// rows with a goods code, of one warehouse unless the view is an
// all-warehouse one, whose code, name or model hold the keyword (letters
// folded, every character as itself), each distinct row once.
struct Selection {
    QString view;
    QString keyword;
};

// A report's working table and the order its rows are read in.
class Report {
public:
    Report(TgrobalsForm& g, const QString& templateTable);
    virtual ~Report() = default;
    bool ok() const { return m_table.ok(); }
    const QString& table() const { return m_table.name(); }
    // True once a query has filled the table.
    bool ran() const { return m_ran; }
    // The result rows in the report's order; false when the read failed.
    bool rows(plat::Rows* rows) const;
    int rowCount() const;
    // The sum of a number column over the result.
    double sum(const QString& column) const;

protected:
    // Empties the result; Blocked when kc_lastnum has rows.
    Outcome start();
    // A warehouse view and a sort chosen: the column sorted by in *sort, then start().
    Outcome startSorted(const Selection& s, const QString& sortChoice, QString* sort);
    Outcome fail(const QString& error);
    bool write(const QStringList& columns, const QList<QVariantList>& rows, QString* error);
    // The result: the rows of `select` (its columns named as the report's)
    // in `order` ("order by" of those names), read straight, as rows() hands
    // them on.  `indexed`: the select reads its rows in that order along an
    // index, so PostgreSQL keeps that order rather than sorting by the
    // folded texts.
    Outcome fill(const QString& select, const QVariantList& binds, const QString& order, bool indexed = false);
    // The rows of `select` in `order` (as fill() orders them), read straight
    // into *rows without passing through the table.
    Outcome collect(const QString& select, const QVariantList& binds, const QString& order, bool indexed, plat::Rows* rows);

    TgrobalsForm& m_g;
    WorkTable m_table;
    // The result's rows once a report has read them itself (rows() hands
    // them on rather than reading them again); emptied with the result.
    std::optional<plat::Rows> m_read;
    QString m_order;  // "order by" of the rows as rows() reads them (empty: as they lie)
    bool m_ran = false;
};

class QuantityReport : public Report {
public:
    explicit QuantityReport(TgrobalsForm& g);
    Outcome run(const Selection& s, const QString& sortChoice);
};

class DetailReport : public Report {
public:
    explicit DetailReport(TgrobalsForm& g);
    static QStringList columnChoices();  // 商品代码, 商品名称, 规格/型号
    // store: 全部仓库 or a warehouse; the keyword applies to the column chosen.
    Outcome run(const QString& store, const QString& keyword, const QString& columnChoice);
};

class ValueReport : public Report {
public:
    explicit ValueReport(TgrobalsForm& g);
    Outcome run(const Selection& s, const QString& sortChoice);
    // The sum of money1 after the last query.
    double total() const { return m_total; }
    // Goods codes of the result the goods master lacks.
    const QStringList& unknownGoods() const { return m_unknown; }
    // Average purchase prices per goods (letters folded) from one grouped statement.
    static bool prices(plat::Db& db, QHash<QString, double>* prices, QString* error);

private:
    // The rows of one warehouse or of every warehouse valued by one
    // statement; false in *done when the stock or the purchases hold figures
    // that statement cannot value exactly (the caller then values row by row).
    Outcome runInSql(const Selection& s, bool* done);

    double m_total = 0;
    QStringList m_unknown;
};

class AlarmReport : public Report {
public:
    explicit AlarmReport(TgrobalsForm& g);
    static QStringList kindChoices();  // 上限告警, 下限告警
    static QStringList zeroChoices();  // 数量包含0, 数量不包含0, 数量为0
    Outcome run(const QString& kind, const Selection& s, const QString& zeroChoice);
};

}  // namespace stock_reports
