#pragma once
// The description of a list: a query, a report or a ledger.  A list is its
// filters, its columns, its fill (the few set-based statements that make its
// rows), its totals, its printed list, its CSV file and its messages.  One
// window shows every list (listing/ui/listform.h); the routines of
// listing/list.h run it without a window.  Nothing here names a bill kind or
// a subsystem: the lists describe themselves.

#include "platform/csv.h"
#include "platform/sqldb.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <any>
#include <functional>

class TgrobalsForm;

namespace listing {

// ---- filters ----------------------------------------------------------------------------

// A filter box of the window besides the two dates.
struct Filter {
    // The box.
    enum class Box {
        List,     // a drop-down; typed text too where `typed`
        Edit,     // a line of text (a keyword)
        Partner,  // a line of text with "选择", the picker handing a partner back
        Radio,    // radio buttons, the first chosen at opening
    };
    // What a drop-down offers; refilled on the user's entry only, keeping the
    // item chosen.
    enum class Source {
        Fixed,        // `items`, filled once
        Departments,  // every department
        Stores,       // every warehouse (CK)
        Staff,        // the staff of the department chosen in `follows`
        Statuses,     // the order statuses (base.jh_status)
        Choices,      // what the list's `choices` hook gives
    };
    // When the box counts.
    enum class Gate {
        Always,       // no check box: whenever the box holds text
        CheckBox,     // its own check box, or that of the filter it follows
        OwnCheckBox,  // its own check box, though its list follows another filter
    };

    QString name;   // the key of its value in Criteria and of its print label ("store", "gfdm")
    QString label;  // the caption: "仓库", "供货单位"
    Box box = Box::List;
    Source source = Source::Fixed;
    Gate gate = Gate::Always;
    // Fixed: the items; Radio: the captions.
    QStringList items;
    // Radio: the value of each caption (empty: the captions themselves).
    QStringList values;
    // A filter this one goes with: that filter's check box gates this one
    // (this one's caption is a plain label) and a staff list is of the
    // department chosen there.
    QString follows;
    // The drop-down takes typed text besides its items.
    bool typed = false;
    // The drop-down's items begin with an empty one (no choice).
    bool blank = false;
    // The item a drop-down holds chosen when the window opens; empty: none.
    QString initial;
    // Partner: its table (code, unitname) and picker form.
    QString partnerTable;
    QString picker;
    // Partner: the party the picker hands back counts by its code (two
    // parties may share a name) as long as the box shows its name; the fill
    // finds the code in Value::code.  False: the name alone counts.
    bool byCode = false;
    // Partner: whether the operator may type into the box.
    enum class Typing {
        Free,          // always
        UntilPicked,   // until the picker handed a party back
        PickerOnly,    // never: the picker fills it
    };
    Typing typing = Typing::Free;
    // Partner: the object name of "选择"; empty: name + "PickBtn".
    QString pickName;
    // The object names of the box and of its check box ("storeBox",
    // "ckCheckBox"); empty: name + "Box" / name + "CheckBox".
    QString objectName;
    QString checkName;
    // The tool tip of the box.
    QString hint;

    QString boxName() const { return objectName.isEmpty() ? name + QStringLiteral("Box") : objectName; }
    QString checkBoxName() const { return checkName.isEmpty() ? name + QStringLiteral("CheckBox") : checkName; }
    QString pickButtonName() const { return pickName.isEmpty() ? name + QStringLiteral("PickBtn") : pickName; }
};

// The value of a filter's box as the fill receives it.
struct Value {
    bool ticked = false;  // the gate lets it count (always true for Gate::Always)
    QString text;         // the box's text; Radio: the value of the chosen button
    // A partner filter by code: the code of the party the picker handed
    // back while the box shows that party's name; else empty.
    QString code;
};

// What the operator asked: the dates and every filter's box.
struct Criteria {
    QDate from;  // both days included
    QDate to;
    QMap<QString, Value> values;  // by Filter::name

    Criteria& set(const QString& name, const QString& text, bool ticked = true)
    {
        values.insert(name, {ticked, text, QString()});
        return *this;
    }
    // A partner filter by code: the party picked, its name shown and its code.
    Criteria& setPicked(const QString& name, const QString& text, const QString& code)
    {
        values.insert(name, {true, text, code});
        return *this;
    }
    QString text(const QString& name) const { return values.value(name).text; }
    // The picked party's code of a partner filter by code; empty when none
    // was picked or the box no longer shows its name.
    QString code(const QString& name) const { return values.value(name).code; }
    bool ticked(const QString& name) const { return values.value(name).ticked; }
    // The text where the filter counts (ticked and not empty); else empty.
    QString narrowing(const QString& name) const
    {
        const Value v = values.value(name);
        return v.ticked ? v.text : QString();
    }
};

// ---- columns and totals -------------------------------------------------------------------

// A column of the grid.
struct Column {
    QString caption;
    QString column;  // the result's column (letter case aside)
    // How a value shows: Text as it is; Number as its shortest text, or,
    // where decimals >= 0 (amounts), to `decimals` places, halves to even,
    // every place written as the printed list has it ("62.70"); Date as
    // yyyy-MM-dd.
    enum class Kind { Text, Number, Date };
    Kind kind = Kind::Text;
    int decimals = -1;
    int width = 0;  // characters; 0: as the caption and the values need
    // Right-aligned: numbers are, whatever this says.
    bool right = false;
};

// A sum of a column over the result, shown in a read-only box under the grid
// and handed to the printed list.
struct Total {
    QString column;      // the result's column summed
    QString caption;     // the box's caption: "合计金额"
    QString objectName;  // the box: "All_MoneyEdit"
    // The total itself from the rows as listed, where it is not the sum of
    // the column over every row (a value repeated on several rows counted
    // once); unset: that sum.
    std::function<double(const plat::Rows& rows)> sum;
    // The sum itself first rounded to these decimals (halves to even); -1: as summed.
    int sumDecimals = -1;
    int decimals = -1;   // on screen, halves to even; -1: the shortest text of the sum
    // The printed list's labels: the sum as figures ("￥…元" where `yuan`,
    // to printDecimals, -1 the shortest text) and in capitals; empty: none.
    QString figuresLabel;
    bool yuan = false;
    int printDecimals = -1;
    QString capitalsLabel;
};

// ---- the printed list ----------------------------------------------------------------------

// A text of a band of the printed list: its caption and beside it a value.
struct PrintText {
    enum class Value {
        None,   // the caption alone (a place to sign)
        Label,  // the label `name`: a filter's shown text, date1, date2,
                // titlename, print_day, soft_label, a total's label, a
                // label the fill set
        Sum,    // the sum of the column `name` over the printed rows
        Field,  // the column `name` of the current row (a page's first)
        PrintDate,  // the day of printing
    };
    QString caption;
    Value value = Value::None;
    QString name;
    // x and width as fractions of the printable width, y and height in mm.
    double x = 0;
    double y = 0;
    double width = 1;
    double height = 5;
    int size = 9;             // points
    bool right = false;       // right-aligned
    bool sideBySide = true;   // caption as wide as its text, the value shrunk into the rest;
                              // false: one text, caption and value run together
};

// A text at (x, y), `width` wide: `caption` and the value `value` of `name`,
// the rest as PrintText gives it.
inline PrintText placedText(const QString& caption, PrintText::Value value, const QString& name, double x, double y, double width)
{
    PrintText t;
    t.caption = caption;
    t.value = value;
    t.name = name;
    t.x = x;
    t.y = y;
    t.width = width;
    return t;
}

// A column of the printed list.
struct PrintColumn {
    QString caption;
    QString column;
    double width = 0;  // mm
    Column::Kind kind = Column::Kind::Text;
    int decimals = -1;  // Number: to these decimals; -1 as stored
    bool right = false;
};

struct Print {
    QString form;   // the registry's name of the printed list ("Tin_cxprintForm"); empty: none
    QString name;   // the preview's caption: "进仓单查询"
    QString title;  // after the own company's name in titlename
    bool withCompany = true;
    // The own company's address, telephone, e-mail and fax as the labels
    // address, tel, email and fax (empty without a company row).
    bool companyDetails = false;
    bool landscape = false;
    // The title over the rows: large, bold, in 黑体 where `blackFont`; in
    // the page header (repeated on every page) or only once.
    bool titleOnEveryPage = true;
    // With the title on every page: the heading under it on every page too.
    bool headingOnEveryPage = false;
    bool blackFont = true;
    // The title's font by name ("隶书"); empty: as blackFont says.
    QString titleFont;
    double titleHeight = 12;  // the title's text 2 mm less
    // The band under the title: the dates and the filters of the shown
    // result, the print date, ...
    QList<PrintText> heading;
    double headingHeight = 13;
    QList<PrintColumn> columns;
    int cellSize = 9;
    // The summary after the rows.
    QList<PrintText> summary;
    double summaryHeight = 8;
    // The summary's x and width are fractions of the table's width, not the page's.
    bool summaryAcrossTable = false;
    // The footer's page number caption.
    QString pageCaption;
};

// ---- the CSV file --------------------------------------------------------------------------

struct Csv {
    QStringList header;  // the captions
    QStringList columns;  // the result's columns, in file order; empty: no export
    // The file's value of a result value; empty: text as it is, numbers as
    // numbers.
    std::function<plat::CsvValue(const QVariant& value, const QString& column)> value;
};

// ---- the fill ------------------------------------------------------------------------------

// How a query ended.
struct Outcome {
    enum State {
        Done,     // the rows are the result
        Refused,  // a choice is missing or wrong: `message` says which, nothing ran
        Blocked,  // nothing computed: `message` says why (shown in the status and a box)
        Failed,   // a statement failed: `error` is the database's message; no result
    };
    State state = Done;
    QString message;
    QString error;
    // Said after the rows are shown, before the list's done message.
    QStringList notes;
    // Labels for the printed list besides the frame's own.
    QVariantMap labels;

    // Refused because the typed name of the partner filter `choose` names
    // several partners whose names differ from it in letter case only, none
    // exactly: the window opens the filter's picker with just those and
    // asks again with the one chosen.
    QString choose;

    static Outcome refused(const QString& message) { return {Refused, message, {}, {}, {}, {}}; }
    static Outcome twins(const QString& filter, const QString& name)
    {
        Outcome o = refused(QStringLiteral("有多个名称与“%1”只是大小写不同，请按“选择”选定").arg(name));
        o.choose = filter;
        return o;
    }
    static Outcome blocked(const QString& message) { return {Blocked, message, {}, {}, {}, {}}; }
    static Outcome failed(const QString& error) { return {Failed, {}, error, {}, {}, {}}; }
};

struct Spec;

// What a fill works with: the database, its list's working table (a copy of
// the list's result template while the list is open; empty without one) and
// the state a list keeps between its queries.
struct Context {
    TgrobalsForm& g;
    const Spec& spec;
    QString table;
    std::any& state;
};

// Makes the rows of a query: a fixed few statements whatever the rows, the
// values bound.  Rows go straight into *rows, or into ctx.table and are read
// back (listing::readTable).
using Fill = std::function<Outcome(Context& ctx, const Criteria& criteria, plat::Rows* rows)>;

// ---- the list ------------------------------------------------------------------------------

struct Spec {
    QString form;     // the registry's name of the window: "Tin_cxForm"
    QString caption;  // the window title
    bool withSoftwareName = false;  // the title followed by "-" and the software's name
    QString findCaption = QStringLiteral("查询");  // the query button: 查询, 统计
    bool dates = true;  // the two dates 查询日期 从 … 到 …; false: none
    QString datesCaption = QStringLiteral("查询日期  从");
    QList<Filter> filters;
    int filtersPerRow = 3;
    QList<Column> columns;
    QString resultTemplate;  // the template the working table copies; empty: none
    Fill fill;
    // The rows' order after the fill, where it leaves one to the frame: a
    // comparison of two rows (true: a before b).  Empty: as the fill gives.
    std::function<bool(const plat::Rows& rows, qsizetype a, qsizetype b)> order;
    QList<Total> totals;
    Print print;
    Csv csv;

    // Messages: when a query finds nothing (empty: nothing said), when it is
    // done (the status line, and a box where doneBox), printing an empty
    // result.
    QString nothingFound;
    QString doneStatus;
    bool doneBox = false;
    QString runningStatus;  // the status while the query runs: "正在统计，请稍候..."
    QString noPrint = QStringLiteral("没有数据，不能打印");
    // 打印 after a query that found nothing prints the layout without rows.
    bool printEmpty = false;
    // A failed statement: this line (empty: "数据库出错,恢复原来数据库"),
    // the database's message kept in the log; a session ended by a restore
    // or a lost connection says so in its place.
    QString failedLead;
    // A panel "正在统计，清稍候．．" while the query runs, and a progress bar.
    bool waitPanel = false;
    bool progressBar = false;
    // A note under the grid.
    QString note;
    // A drop-down of Source::Choices: its items; false when a statement failed.
    std::function<bool(TgrobalsForm& g, const Filter& filter, QStringList* items)> choices;
    // Window size.
    int width = 900;
    int height = 600;
};

}  // namespace listing
