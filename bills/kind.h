#pragma once
// A bill kind, described once: where its bills are stored and how they are
// numbered, how their lines move stock and reckon money, and what its form,
// its query, its CSV file and its printouts show.  The save (bill.h), the bill
// form (billform.h), the query (bill_query.h), the CSV file (bill_csv.h) and
// the printouts (bill_print.h) all read this one description; a kind whose
// rules go further adds a subclass of billform::BillForm on top of it.
//
// Nothing of the frame names a kind: each kind is described in the subsystem
// it belongs to.

#include "listing/spec.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <utility>

class TgrobalsForm;

namespace billform {
class BillForm;
}

namespace bill {

// A table or column name of the program's own, written in Latin-1.
inline QString col(const char* name) { return QString::fromLatin1(name); }

// ---- storage, stock and money ---------------------------------------------------

// Bills of several sub-kinds in one pair of tables (借出 / 借入 of a loan
// bill): the header and line column telling them apart, and the value of
// the sub-kind a form works on.  Unset for kinds without sub-kinds.
struct SubKind {
    QString column;  // "type1"
    QString value;   // "借出"
    // The kind's bills are those without a sub-kind: written without the
    // column, its day list and stored bills are the rows whose column is
    // empty.
    bool unmarked = false;
    bool isSet() const { return !column.isEmpty() && !unmarked; }
    // The form's day list and its stored bills are narrowed by the column.
    bool narrows() const { return !column.isEmpty(); }

    // A sub-kind the operator chooses on the form (a radio button): its
    // value, the button's name, and what the form shows and says while it
    // is chosen.  Empty texts keep the form's own.
    struct Choice {
        QString value;        // "借出", also the button's caption
        QString button;       // the radio button's object name, "loan_outButton"
        QString dateLabel;    // "借出日期"
        QString numberLabel;  // "借出单号"
        QString emptyNumber;  // the day's first bill without number: "借出单号不能为空"
        QString notFound;     // "查找单号" found none: "没有你要查找的借出单号"
        QString print;        // the print form "打印" fills: "Tloan_outprintForm"
    };
    // The sub-kinds the operator switches between (the first is chosen when
    // the form opens; `value` follows the choice).  Empty: the kind's
    // sub-kind is fixed.  The bills of switched sub-kinds share one number
    // sequence per department and day, and a number names one bill of them.
    QList<Choice> choices;
    bool switchable() const { return !choices.isEmpty(); }
    // The column a day's number sequence is counted within (empty: the
    // whole header table, for switched sub-kinds and bills without one).
    QString numberingColumn() const { return switchable() || !isSet() ? QString() : column; }
};

// How a saved bill moves the running stock (kc_name_all), and how the stock
// check, the stock rebuild and the stock detail report count its stored
// lines: the rule is the kind's one statement of both.
struct StockRule {
    enum class Type {
        None,         // no stock
        HeaderStore,  // sign x quantity at the header's warehouse
        BySubKind,    // as HeaderStore, the sign given by the bill's sub-kind
        Transfer,     // out of each line's out column into its in column (the header's, where the line has none)
    };
    // The detail report's (KC_MX) column that shows a movement, its caption,
    // and the side the column takes in the net quantity (+1 adds, -1 takes).
    struct Detail {
        QString column;   // "in1"
        QString caption;  // "进仓"
        double side = 0;
    };
    // One movement of the stored lines: the sign they carry into their
    // warehouse, the line column holding that warehouse, which lines it
    // takes and the detail column that shows them.
    struct Move {
        double sign = 0;
        QString storeColumn = QStringLiteral("store");
        // The sub-kind (type1) of the lines it takes; empty: the kind's own
        // lines (those of its sub-kind, those without one for a kind stored
        // unmarked, all for a kind without sub-kinds).
        QString subKind;
        Detail detail;
    };
    Type type = Type::None;
    // HeaderStore: the one movement; BySubKind: one per sub-kind;
    // Transfer: into the in column, then out of the out column.
    QList<Move> moves;

    static StockRule none() { return {}; }
    // Into (sign +1) or out of (-1) the header's warehouse, shown in the
    // detail column on the side the sign gives it, or on `side` where given.
    static StockRule store(double sign, const QString& column, const QString& caption, double side = 0)
    {
        return {Type::HeaderStore, {{sign, QStringLiteral("store"), {}, {column, caption, side != 0 ? side : sign}}}};
    }
    // A movement per sub-kind, each with its sign and detail column.
    struct SubKindMove {
        QString subKind;
        double sign = 0;
        QString column;
        QString caption;
    };
    static StockRule bySubKind(const QList<SubKindMove>& list)
    {
        StockRule r{Type::BySubKind, {}};
        for (const SubKindMove& m : list)
            r.moves.append({m.sign, QStringLiteral("store"), m.subKind, {m.column, m.caption, m.sign}});
        return r;
    }
    // From the lines' out column into their in column, each shown in a
    // detail column of its own.
    static StockRule transfer(const QString& outColumn, const Detail& out, const QString& inColumn, const Detail& in)
    {
        return {Type::Transfer, {{1, inColumn, {}, {in.column, in.caption, 1}}, {-1, outColumn, {}, {out.column, out.caption, -1}}}};
    }

    bool movesStock() const { return type != Type::None; }
    // The sign of a bill of the sub-kind given (HeaderStore: its own sign).
    double signOf(const QString& subKind) const
    {
        if (type == Type::HeaderStore && !moves.isEmpty())
            return moves.first().sign;
        if (type == Type::BySubKind)
            for (const Move& m : moves)
                if (m.subKind == subKind)
                    return m.sign;
        return 0;
    }
    // Transfer: the line columns of the warehouses it moves into and out of.
    QString inColumn() const { return type == Type::Transfer && moves.size() == 2 ? moves[0].storeColumn : QString(); }
    QString outColumn() const { return type == Type::Transfer && moves.size() == 2 ? moves[1].storeColumn : QString(); }
};

// The money of one line: amount = quantity x price to the cent; tax = the
// unrounded amount x rate / 100 to the cent; total = amount + tax.  Halves go
// to the even cent.
struct LineMoney {
    double wz_money = 0;
    double tax_money = 0;
    double all_money = 0;
};
LineMoney lineMoney(double quantity, double price, double taxRatePercent);
// The money of a discounted line: amount = quantity x price x discount / 100
// to the cent; tax = that amount x rate / 100 to the cent; total = amount +
// tax.  Halves go to the even cent.
LineMoney discountedMoney(double quantity, double price, double discountPercent, double taxRatePercent);
// The money of a line priced with its tax: quantity x price x (1 + rate /
// 100) to the cent, halves to the even cent (the purchase return's amount).
double inclusiveMoney(double quantity, double price, double taxRatePercent);

// How a line's money is computed from its quantity, price and rates.
struct MoneyRule {
    // The line columns the rule writes; a grid shows them read-only.
    QStringList computed;
    // The line column summed into the bill's total.
    QString total;
    // The line's money columns from its wz_num, wz_price and tax_rate
    // (empty values count 0).
    std::function<void(QVariantMap& line)> apply;
    // One amount that includes the tax (wz_money only), instead of amount,
    // tax and total apart.
    bool taxInAmount = false;
    // A line whose amount the operator set (the 金额 cell, 算折扣): its other
    // money columns from that amount.  Empty: the amount is always computed
    // and cannot be set.
    std::function<void(QVariantMap& line)> fromAmount;
    // Lines priced as their quantity is entered: a quantity typed into the
    // grid, or a scanned goods, gives the line its price and amount anew from
    // the goods (false: a lookup failed); a typed price gives the amount by
    // `apply`.  Set, the bill form keeps each line's money as it was given
    // rather than applying the rule to every line at every sum.
    std::function<bool(TgrobalsForm& g, QVariantMap& line)> onQuantity;
};
// Amount = quantity x price to the cent; tax = the unrounded amount x rate /
// 100 to the cent; total = amount + tax (wz_money, tax_money, all_money).
MoneyRule taxAdded();
// One amount priced with its tax: quantity x price x (1 + rate / 100) to
// the cent, in wz_money.
MoneyRule taxIncluded();
// A discounted line: amount = quantity x price x discount / 100 to the cent;
// tax = the amount x rate / 100 to the cent; total = amount + tax (wz_money,
// tax_money, all_money).  The discount is the line's rate in percent; a line
// without one is at full price (100).
MoneyRule discounted();

// ---- the bill form ------------------------------------------------------------------

// One check of the save.  The checks run in list order; a failed check that
// stops ends the run, the others show their message and the run goes on.
struct Check {
    enum Kind {
        // The header table holds the number and held it when the form last
        // read the bill's day (a number of that day stored since was taken
        // meanwhile by another workstation: the save stores the bill under
        // the next free number and tells the operator).
        NumberStored,
        Required,        // the box of `column` is empty (a box of blanks is not)
        TooLong,         // the box of `column` holds more than `limit` GBK bytes
        NumberTooShort,  // the number has fewer than 5 characters
        NumberTail,      // the number's last four characters are not a whole number
        EmptyGoodsName,  // a line holds the empty text as goods name
        Custom,          // `test` gives false
    };
    Kind kind;
    QString message;
    bool stops = true;
    QString column;  // Required, TooLong: a header column (Header::text)
    int limit = 0;   // TooLong
    std::function<bool(billform::BillForm&)> test;  // Custom: true when the check passes
    // The message when it depends on the bill on screen (its sub-kind);
    // unset: `message`.
    std::function<QString(const billform::BillForm&)> text;
};

// A column of the line grid.
struct GridColumn {
    QString column;
    QString caption;
    int width = 0;          // characters; 0 for a number column
    bool readOnly = false;  // computed by the money rule
};

// An entry of the print menu: its caption and the print form it fills.
struct PrintEntry {
    QString caption;
    QString form;
};

// A box of the bill's header: the header column it shows, its caption, the
// kind of box, the list a drop-down offers and the message a save gives when
// the box is empty.  The window lays the boxes out from the kind's list;
// the form fills the drop-downs and reads and writes bill::Header by it.
//
// The form knows a few columns by name: "code" (the number, with the button
// "查找单号"), "date1" (the bill date: the day shown follows it),
// "input_date", "name1" (the handler), "department" (a change proposes the
// number), "store" (a change may rewrite ck.txt), the kind's partner column
// (FormSpec::partnerColumn), "explain", the kind's order column (the order
// import, FormSpec::orderColumn), "all_money" (the total) and "all_num"
// (合计数量, the sum of the lines' quantities).  Any other column is one of
// the kind's own (Header::extra).
struct HeaderField {
    enum class Box {
        Line,      // a line box
        DropDown,  // an editable drop-down, its list filled as the operator enters it
        Date,      // a date picker
        Partner,   // the partner's name, shown only, with the picker button "选择"
        ReadOnly,  // a line box that only shows
        Scan,      // the barcode box "条形码扫描": stores nothing, a scan adds its goods
    };
    enum class Source {
        None,
        Departments,  // every department
        Stores,       // every warehouse
        Staff,        // the staff of the department chosen
        Fixed,        // `items`
        Sql,          // the first column of `sql`'s rows
    };
    QString column;
    QString label;
    Box box = Box::Line;
    Source source = Source::None;
    QStringList items;  // Fixed
    QString sql;        // Sql: a statement of the kind's own constants, no parameters
    // The save's message for an empty box (Check::Required); empty: the box
    // may stay empty.
    QString required;
    // The place in the header's grid: the caption at (row, at), the box right
    // of it over `span` grid columns, its button ("查找单号", "选择") after it.
    int row = 0;
    int at = 0;
    int span = 1;
    // Staff: without a department the box stays empty with no message and
    // the focus stays in it (otherwise "请先选择部门", then the department box).
    bool quiet = false;
};

// A header box from its column, caption, kind, list and place.
HeaderField field(const QString& column, const QString& label, HeaderField::Box box, HeaderField::Source source, int row, int at,
                  int span = 1);

// What the bill form of a kind shows and offers.
struct FormSpec {
    QString formClass;      // the registry's name of the form
    QString caption;        // the window title, the bill's name
    QString templateTable;  // the working table's template

    // The header boxes, in the order of their save checks.  Empty: the
    // standard header (standardFields), captioned by the labels below.
    QList<HeaderField> fields;

    // Captions of the standard header's boxes that differ between kinds.
    QString dateLabel;        // the bill date
    QString numberLabel;      // the number
    QString handlerLabel;     // the handler
    QString partnerLabel;     // the partner
    QString storeLabel;       // the warehouse; empty: the kind has no warehouse
    QString departmentLabel;  // the department
    QString orderLabel;       // the order box of the standard header (orderColumn)

    // Messages of the day list and the number search.
    QString noBills;          // a day without bills: "没有" + the bill's name
    QString emptyNumber;      // the day's first bill has no number
    QString notFound;         // "查找单号" found no bill
    // "删除本单" once "查找单号" found no bill: enabled, to discard the empty
    // bill under the number typed, or off with the other editing buttons.
    bool deleteWhenNotFound = true;
    QList<Check> checks;      // cansave1
    QString nothingToSave = QStringLiteral("没有数据, 不能存盘");
    // A stored bill that is not locked may be saved again under its own
    // number ("存盘" replaces it); kinds that move no stock only.
    bool storedRewritable = false;

    QList<GridColumn> columns;

    // The partner: its table, the header column holding its code, its picker
    // (PartnerSide sets them).  An empty column: the kind's bills have no
    // partner.
    QString partnerTable;
    QString partnerColumn;
    QString partnerPicker;

    // Goods: the picker, the goods columns that price a new line, the
    // quantity a scanned goods gets (0: none), the BOM picker and its price.
    QString goodsPicker = QStringLiteral("TwzdmselForm3");
    // Empty: a new line has no price from its goods.
    QString goodsPriceColumn;
    // The goods column the line editor prices a goods at; empty: the one
    // above.
    QString editorPriceColumn;
    // Empty: a goods chosen keeps the line's tax rate.
    QString goodsTaxRateColumn;
    // The goods column of a new line's discount percent (the line's rate);
    // 0 or nothing there counts as full price, 100.  Empty: no discount.
    QString goodsDiscountColumn;
    double scanQuantity = 1;
    bool barcode = true;  // the standard header has the barcode box
    bool gridPicker = true;      // a double-click on the grid opens the goods picker
    bool codeLookup = true;      // a goods code typed into the grid is looked up
    bool blankAfterCode = true;  // ... and a blank line follows for the next goods
    bool addGoods = true;        // "增加商品"
    // "删除商品" removes every line of the current line's goods with its
    // quantity (of the goods, whatever the quantity, when that is 0 or
    // empty), where a bill may hold a goods on several lines; a line without
    // goods stays.  Unset: the current line alone.
    bool deleteByGoods = false;
    // "统计": the totals, then the first line priced again (MoneyRule::onQuantity).
    bool tally = false;
    QString bomPicker = QStringLiteral("TbomselForm");  // empty: no BOM import
    QString bomPriceColumn;  // the BOM column a BOM line is priced at
    bool bomTaxRateZero = false;  // BOM lines get tax rate 0
    bool storeWritesCk = true;  // a change of the warehouse box rewrites ck.txt
    // The header box whose warehouse the goods picker is given (code1.txt).
    QString pickerStoreColumn = QStringLiteral("store");
    bool csv = true;            // "导出数据" and "导入数据"

    // The order import: the header column (and box) holding the number of
    // the order the bill's lines came from, and the order's tables.  An
    // empty column: the kind imports no order.  Orders offered: the
    // partner's, not yet shipped.
    QString orderColumn;
    QString orderHeaderTable;
    QString orderLineTable;
    QString orderShippedStatus = QStringLiteral("已发货");
    QString orderClosedStatus;  // a further status not offered; empty: none

    // Forms the buttons open (empty: the kind has no such button).
    QString lineEditor;       // "编辑商品"
    QString queryForm;        // "查找单据"
    QString paymentForm;      // its button: paymentCaption
    QString paymentCaption;
    QString priceForm;        // the price history: priceCaption
    QString priceCaption;
    QString priceRightsKey;   // its rights key, either level
    // Further forms, each a button of its own after the price history,
    // open to the superuser and to holders of the rights key ("查询" or
    // "录入"; "查询" alone where queryOnly).
    struct Opener {
        QString caption;
        QString form;
        QString rightsKey;
        bool queryOnly = false;
    };
    QList<Opener> moreForms;
    QString helpForm = QStringLiteral("TremarksForm");
    // The boxes the line editor shows, by the line column they show
    // (billform::LineEditor::columns()).  Empty: every box, but for tax and total where the amount
    // includes the tax (MoneyRule::taxInAmount).
    QStringList editorBoxes;
    // The line editor gives a line's amount to these decimals (halves to
    // the even digit), and the bill keeps it as given (MoneyRule::fromAmount)
    // until the grid changes its quantity or price.  -1: the amount as the
    // money rule computes it.
    int editorAmountDecimals = -1;
    // The line editor of a discounted line offers "金额算单价" besides
    // "折扣算金额" and "金额算折扣".
    bool editorPriceMode = true;
    // The print menu; one entry is printed by "打印" directly.  With
    // printButtons every entry is a button of its own.
    QList<PrintEntry> prints;
    bool printButtons = false;
    // A print whose save is refused still shows the bill on screen.
    bool printUnsaved = false;
    // A day without bills shows a new bill numbered as a department change
    // numbers it (the day's first number of the department box; of no
    // department: YYMMDD0001).  Unset: a blank bill without number.
    bool blankDayNumbered = false;
    // The question "存盘" asks (caption "操作提示") once the checks passed,
    // before anything is written; Cancel writes nothing.  Empty: none.
    QString confirmSave;
};

// The side of the trade a kind's bills are on: who the partner is and what
// follows from it, the goods prices a new line is given (the buying or the
// selling price) and the captions of the payment and price-history buttons.
struct PartnerSide {
    QString table;           // the partner table
    QString column;          // the header column holding the partner's code
    QString picker;          // the partner picker
    QString goodsPrice;      // FormSpec::goodsPriceColumn
    QString goodsTaxRate;    // FormSpec::goodsTaxRateColumn
    QString bomPrice;        // FormSpec::bomPriceColumn
    QString paymentCaption;  // FormSpec::paymentCaption
    QString priceCaption;    // FormSpec::priceCaption
    // Puts the side into a kind's form.
    void applyTo(FormSpec& form) const;
};

// The same from a column in Latin-1 and a caption in UTF-8.
HeaderField field(const char* column, const char* label, HeaderField::Box box, HeaderField::Source source, int row, int at,
                  int span = 1);

// The checks of a bill number, their messages from the kind's word (Kind::word,
// "进仓单号"): its length ("进仓单号长度必须大于4位"), then its last four
// characters ("进仓单号最后4位必须为数字").  Neither stops the run.
QList<Check> numberChecks(const QString& word);
// The checks a kind's save ends with: the explain's length in GBK bytes
// ("说明超过80个字符，不能存盘" for the limit 80, stopping the run where
// explainStops), the number's checks from the kind's word (numberChecks) and
// goods names ("商品名称不能为空").
QList<Check> tailChecks(const QString& word, bool explainStops, int explainLimit = 80);
// The Required checks of the header boxes that must not stay empty, in the
// order of the list.
QList<Check> requiredChecks(const QList<HeaderField>& fields);

// ---- the bill query ---------------------------------------------------------------
// The query of a kind is a list of the list frame (listing/spec.h), made from
// the kind by bill::listSpec (bills/bill_query.h); what only a bill has (the
// lines of the list's current bill under the list) extends its window.

// A column of a query grid: its caption and the list's or the line table's
// column.
using QueryColumn = listing::Column;

// A labelled field of a printout: the caption, and beside it the label's
// value, in a row 5 mm high at y mm from the band's top, from x to x + width
// (fractions of the printable width).  No label: the caption alone (a place
// to sign).  No caption: the label's value alone in small print (the footer
// text, the label soft_label), right-aligned where `right` is set.
struct PrintField {
    QString caption;
    QString label;
    double y = 0;
    double x = 0;
    double width = 0;
    bool right = false;
};

// A column of the printed list: caption, list column, width in mm.
struct QueryPrintColumn {
    QString caption;
    QString column;
    double width = 0;
    bool rightAligned = false;
};

// What the list's money1 holds.
enum class ListMoney {
    None,         // the list carries no amount, and there are no totals
    HeaderTotal,  // the bill's stored total (Kind::headerTotalColumn, all_money where none)
    LineTotal,    // the sum of the bill's lines' all_money (tax included);
                  // a bill without lines keeps its stored total
};

// When the lower grid shows the lines of the list's current bill (besides a
// click in a list cell).
enum class LinesShown {
    OnEnteringEitherGrid,
    OnEnteringList,
    OnLeavingList,  // and when the current row of the list changes
    OnClickOnly,    // a click in a list cell alone
};

// A filter of the query: its box on the window (the list frame's filter,
// named by the header column it narrows: the partner column, "store",
// "department", "name1", "status") and how its text narrows the bills.  Ticked with a box
// that is not empty, it narrows the list; the query's list carries the
// column (a partner's name for a partner) whatever the filter.
struct QueryFilter {
    // How the box's text narrows the list.
    enum class Match {
        Exact,    // the header column holds the text
        Partner,  // the column holds the code of a partner of that name; when
                  // no partner has exactly that name, of those whose name
                  // contains the text (its % and _ taken as they are)
        ListOnly,  // nothing: the box only gives the list of the filter that
                   // follows it (a department for its handlers)
        // As Exact, unless a filter that follows this one has a value (a
        // handler chosen replaces the department)
        ExactUnlessFollowed,
    };
    listing::Filter box;
    Match match = Match::Exact;
    // A partner: the list column that shows its name.
    QString nameColumn;
    // The list carries the column (false: the list has no such column).
    bool listed = true;

    // The header column.
    const QString& column() const { return box.name; }
    // The list column the filter fills: the partner's name, or the column.
    QString listColumn() const { return box.box == listing::Filter::Box::Partner ? nameColumn : box.name; }
};

// A filter on a header column with a drop-down (a status typed too).
QueryFilter listFilter(const QString& column, const QString& label, listing::Filter::Source source,
                       QueryFilter::Match match = QueryFilter::Match::Exact);
// The partner filter: a name typed or picked, matched as Match::Partner.
QueryFilter partnerFilter(const QString& column, const QString& label, const QString& partnerTable, const QString& picker,
                          const QString& nameColumn);
// A filter by radio buttons, (caption, the column's value) each, the first
// chosen at opening.
QueryFilter choiceFilter(const QString& column, const QString& label, const QList<std::pair<QString, QString>>& choices);
// 部门 (department) with 经手人 (name1), the staff of the department chosen,
// ticked by the department's check box.  `department`: whether the
// department narrows the list itself (Exact) or only gives the staff
// (ListOnly).
QList<QueryFilter> departmentFilters(QueryFilter::Match department);

// The query of a kind's stored bills (its header and line tables).
struct QuerySpec {
    QString formName;      // the registry's name of the query form; empty: none
    QString caption;       // its window title
    QString listTemplate;  // the result template of the list: its columns, in their order
    QString lineTemplate;  // the template of the line table
    // Columns copied from a stored line into the line table.
    QStringList lineColumns;
    ListMoney money = ListMoney::HeaderTotal;
    // 合计金额 on screen: the list's sum rounded to this many decimals.
    int totalDecimals = 4;
    // 小计金额 and 小计数量: the sums of the shown lines.
    bool subtotals = false;
    // The line column 小计金额 sums.
    QString subtotalColumn = QStringLiteral("all_money");
    // The filters besides the dates, in the form's order.
    QList<QueryFilter> filters;
    LinesShown linesShown = LinesShown::OnEnteringEitherGrid;
    QList<QueryColumn> listGrid;
    QList<QueryColumn> lineGrid;

    // The printed list.
    QString printName;    // the preview's caption
    QString printTitle;   // the title after the company's name
    QList<PrintField> printLabels;  // the title band besides the two dates (rows at 0 and 6 mm)
    QList<QueryPrintColumn> printColumns;
    // The summary's sum in figures and in capitals (the caption of each);
    // empty: no sum is printed.
    QString totalCaption;
    QString capitalsCaption;
    bool softLabel = false;  // the footer text of printouts in the summary
    // Said when no bill matches; empty: nothing is said.
    QString nothingFound = QStringLiteral("没有符合条件的数据");
    // The line view's wz_price and wz_money rounded to these decimals
    // (halves to even); -1: as stored.
    int linePriceDecimals = -1;
    int lineMoneyDecimals = -1;
};

// ---- printouts and the CSV file ----------------------------------------------------

// What a printout reads of a stored bill: the header columns (the total among
// them) and the line columns of a printed line, in their order.  Of the
// lines, wz_name, wz_type and wz_unit are named from the goods master by
// wz_code, the others are read as stored; amountColumn is the line column
// whose sum stands in for a header stored without total.  The bill on
// screen prints the lines of its working table ordered by workingOrder
// first, where one is given, then as entered.
struct PrintSpec {
    QStringList headerColumns;
    QStringList lineColumns;
    QString amountColumn;
    QString workingOrder;
};

// The bill CSV file of "导出数据" / "导入数据": its header captions and the
// working-table columns, in file order, and how the import asks and answers.
struct CsvSpec {
    QStringList captions;
    QStringList columns;
    bool ask = true;       // the confirmation and the stock-check hint first
    bool repeats = false;  // every line of a goods, not only its first
    bool nameRepeats = false;  // the repeats left out are named to the operator
    // The money rule's columns are computed afresh; false: prices and
    // amounts are taken as the file has them.
    bool recompute = true;
    QString done = QStringLiteral("数据导入完毕，请运行 系统维护-〉库存校验");
};

// ---- the kind ------------------------------------------------------------------------

// A kind whose bills are stored as rows of one table sharing the number,
// without header table (Kind::headerTable and Kind::lineTable both name
// it): every row carries the header's columns (Kind::headerColumns) and the
// bill's date in a column of its own, besides the columns of one line.  Its
// lines are not goods: the grid shows the kind's columns and takes input
// in one amount alone, in whole cents; the save writes one row per line
// whose amount is not 0 cents, the amount rounded to whole cents.
struct RowStorage {
    QString dateColumn;  // the bill's date on every row: "fk_date"
    // The stored column of the amount typed ("fk_money"), in whole cents
    // (half to even); a line whose amount is 0 cents is not stored.
    QString amountColumn;
    // The stored columns of a line and the working columns they come from
    // (stored, working), the amount among them.
    QList<std::pair<QString, QString>> lineColumns;
    // Said when the amount typed is not a number: "现付金额错，请重新输入".
    QString amountWrong;
    // The working column of a stored column (empty: none).
    QString working(const QString& stored) const
    {
        for (const auto& [s, w] : lineColumns)
            if (s.compare(stored, Qt::CaseInsensitive) == 0)
                return w;
        return {};
    }
    QString workingAmount() const { return working(amountColumn); }
    bool isSet() const { return !dateColumn.isEmpty(); }
};

struct Kind {
    QString headerTable;  // the bills' header rows
    QString lineTable;    // their lines
    QString rightsKey;    // the rights of the kind's forms
    QString word;         // the number's name in messages
    // Put before the number a department change proposes.
    QString numberPrefix;
    // Header columns written besides code and date1, in statement order.
    QStringList headerColumns;
    QString headerTotalColumn;  // computed from the lines ("all_money"); empty: none
    // Line columns written besides code, date1 and store, in statement order.
    QStringList lineColumns;
    bool lineDate = true;   // lines carry the bill's date1
    bool lineStore = true;  // lines carry the bill's warehouse
    SubKind subKind;
    // Set: bills stored as rows of one table (RowStorage).
    RowStorage rows;
    // The stored column of the bill's date: date1, or the rows' own.
    QString dateColumn() const { return rows.isSet() ? rows.dateColumn : QStringLiteral("date1"); }
    StockRule stock;
    MoneyRule money = taxAdded();
    // The save writes the bill's own receipt row with it (show_sk, numbered
    // as the bill, its whole total received): a bill paid at once.  That row
    // goes with the bill wherever the bill goes (bill::isOwnReceipt).
    bool ownReceipt = false;

    FormSpec form;
    QuerySpec query;
    PrintSpec print;
    CsvSpec csv;
};

// The header boxes of a kind: its own list, or the standard header from the
// captions of its form.  The standard header: the date, the number and the
// handler; the partner (where the kind has one) and the entry date; the
// total, the explain and the department; the warehouse (a transfer: the
// warehouses it moves out of and into), the order import and the barcode
// box, each where the kind has it.
QList<HeaderField> headerFields(const Kind& kind);
// The box of a column in a list of boxes; nullptr when there is none.
const HeaderField* findField(const QList<HeaderField>& fields, const QString& column);
// The boxes the kind's line editor shows, in LineEditor::columns() order.
QStringList editorBoxes(const Kind& kind);

// The stock-in bill's CSV layout, which every purchasing kind shares:
// 商品代码, 商品名称, 商品规格, 计量单位, 单价, 数量, 金额, 税率(％), 税额, 小计, 备注.
CsvSpec taxedCsv();

}  // namespace bill

namespace bill {

// Query columns from (caption, column) pairs.
QList<QueryColumn> queryColumns(std::initializer_list<std::pair<const char*, const char*>> columns);
// The line table of a query over lines with their tax: its columns and grid.
QStringList taxedQueryLine();
QList<QueryColumn> taxedQueryGrid();

// The stored columns of a line with its tax (amount, tax and total apart)
// and the bill form's grid over them, the bill number last.
QStringList taxedLineColumns();
QList<GridColumn> taxedGrid();

}  // namespace bill
