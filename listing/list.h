#pragma once
// A list while its window is open: its working table, its last result (the
// rows and the criteria they were found with), its totals, its printout's
// labels and its CSV rows.  The window (listing/ui/listform.h) is a thin
// form over it; tests run it without one.  Also the pieces most fills are
// made of: the date range, a bound exact match, a partner by exact name
// else by part of the name, a keyword over columns.

#include "listing/spec.h"

#include <memory>
#include <optional>

class WorkTable;

namespace listing {

// The result of the last query.
struct Result {
    bool ran = false;   // a query has run and its rows are here
    Criteria criteria;  // what it was asked with: the print and CSV show these
    plat::Rows rows;
    QList<double> totals;  // of Spec::totals, in their order
    QVariantMap labels;    // the fill's own labels (Outcome::labels)
};

class List {
public:
    List(TgrobalsForm& g, const Spec& spec);
    ~List();
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    const Spec& spec() const { return m_spec; }
    TgrobalsForm& g() const { return m_g; }
    // Makes the working table where the list has a result template; false when it
    // could not be made.
    bool open();
    QString table() const;

    // Runs the fill.  Done: the result holds the rows, in order, and their
    // totals.  Refused leaves the result as it was; Blocked and Failed leave
    // it empty (no partial result).
    Outcome run(const Criteria& criteria);
    const Result& result() const { return m_result; }
    // Empties the result.
    void clear();
    // The state the list's fill keeps between queries.
    std::any& state() { return m_state; }

    // A total's text as the window shows it: "0" for an empty result.
    QString totalText(int i) const;
    // The labels of the printed list: titlename, date1, date2, each filter's
    // shown text under its name (a radio's caption), print_day, soft_label,
    // the totals' labels, the fill's labels.  False when a statement failed.
    bool printLabels(QVariantMap* labels) const;
    // The CSV file's rows of the result.
    QList<plat::CsvRow> csvRows() const;
    // The CSV file's row of the result's row i (every one: result().rows.size()).
    plat::CsvRow csvRow(qsizetype i) const;
    // Writes the result to a CSV file, a row at a time.
    plat::CsvResult exportCsv(const QString& path) const;
    // The items of a drop-down; `department` is the text of the filter a
    // staff list follows.  False when a statement failed.
    bool choices(const Filter& filter, const QString& department, QStringList* items) const;
    // The partner whose code a picker handed back (code.txt): its code and
    // name, both empty when nothing was handed back or no partner has that
    // code.  False when the statement failed (*error says why).
    struct Party {
        QString code;
        QString name;
    };
    bool pickedPartner(const Filter& filter, Party* party, QString* error) const;

private:
    // Each CSV column's place in the result's rows (-1: none).
    QList<int> csvColumns() const;
    plat::CsvRow csvRow(qsizetype i, const QList<int>& at) const;

    TgrobalsForm& m_g;
    const Spec& m_spec;
    std::unique_ptr<WorkTable> m_table;
    std::any m_state;
    Result m_result;
};

// ---- what fills are made of ----------------------------------------------------------------

// The condition of a list's statement and its bound values, in their order.
struct Where {
    QString sql = QStringLiteral("1=1");
    QVariantList binds;

    // column between the two days, both included, whatever time a date carries.
    Where& dates(const QString& column, const QDate& from, const QDate& to);
    // column = text (letter case aside, as every text compares); nothing for empty text.
    Where& exact(const QString& column, const QString& text);
    // column holds the code of a partner named `text` (exactly so: every
    // partner of that name; when none is, the one named so with letter case
    // folded); when no partner has that name, of the partners whose name
    // contains it (its % and _ taken as they are).  Several named so with
    // letter case folded and none exactly: Twins, nothing added (the fill
    // answers Outcome::twins).  Failed when a statement failed.
    enum class Named { Done, Twins, Failed };
    Named partner(TgrobalsForm& g, const QString& column, const QString& partnerTable, const QString& text);
    // One of `columns` contains the keyword, letter case aside, its % and _
    // taken as they are; nothing for an empty keyword.
    Where& keyword(const QStringList& columns, const QString& text);
    // Any condition of the caller's, its values bound in order.
    Where& also(const QString& condition, const QVariantList& binds = {});
};

// Reads the list's working table back, every column, ordered by `order`
// ("code1, store"; empty: as the rows lie).  False when the read failed.
bool readTable(Context& ctx, const QString& order, plat::Rows* rows);

// The text of a value as a column shows it.
QString cellText(const QVariant& value, const Column& column);

}  // namespace listing
