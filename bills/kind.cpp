/*
 * Turns quantities, prices and rates into rounded line money, and builds the ready-made pieces a
 * bill kind's description is assembled from: money rules, save checks, header boxes, query
 * filters, grids and the CSV layout. The money functions work on plain numbers; the rules wrap
 * them in lambdas that read a line's map by column name and write the results back into it. The
 * builders return fresh values and share no state, so a kind can adjust what it receives.
 * headerFields and editorBoxes work the other way round, deriving what to show from a finished
 * Kind.
 */
#include "bills/kind.h"

#include "bills/line_editor.h"
#include "core/money.h"

namespace bill {

namespace {

double number(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

// Tax is taken from the unrounded amount, so it can differ by a cent from discountedMoney. For 2 x
// 0.597 at 13%, the amount 1.194 becomes 1.19, the tax 0.15522 becomes 0.16 and the total is 1.35;
// discountedMoney at 100% taxes the rounded 1.19, gets 0.15 and totals 1.34.
LineMoney lineMoney(double quantity, double price, double taxRatePercent)
{
    LineMoney m;
    const double amount = quantity * price;
    m.wz_money = money::roundHalfEven(amount, 2);
    m.tax_money = money::roundHalfEven(amount * taxRatePercent / 100.0, 2);
    // Both parts are already whole cents; rounding again only removes the binary residue of adding
    // two doubles.
    m.all_money = money::roundHalfEven(m.wz_money + m.tax_money, 2);
    return m;
}

LineMoney discountedMoney(double quantity, double price, double discountPercent, double taxRatePercent)
{
    // Whole cents first: quantity x price x discount is the amount in cents.
    LineMoney m;
    m.wz_money = money::roundHalfEven(quantity * price * discountPercent, 0) / 100.0;
    // The rate in percent times the amount is already in cents, so 1.19 x 13 = 15.47 rounds to 15
    // cents, or 0.15.
    m.tax_money = money::roundHalfEven(m.wz_money * taxRatePercent, 0) / 100.0;
    m.all_money = money::roundHalfEven(m.wz_money + m.tax_money, 2);
    return m;
}

// Rounds once, after the tax is multiplied in: 3 x 10 at 13% gives 33.90. The tax share is not
// kept separately.
double inclusiveMoney(double quantity, double price, double taxRatePercent)
{
    return money::roundHalfEven(quantity * price * (1 + taxRatePercent / 100.0), 2);
}

// Leaves fromAmount and onQuantity unset, so under this rule the amount follows from quantity,
// price and tax rate alone.
MoneyRule taxAdded()
{
    MoneyRule r;
    r.computed = {QStringLiteral("wz_money"), QStringLiteral("tax_money"), QStringLiteral("all_money")};
    r.total = QStringLiteral("all_money");
    r.apply = [](QVariantMap& line) {
        const LineMoney m = lineMoney(number(line.value(QStringLiteral("wz_num"))), number(line.value(QStringLiteral("wz_price"))),
                                      number(line.value(QStringLiteral("tax_rate"))));
        line.insert(QStringLiteral("wz_money"), m.wz_money);
        line.insert(QStringLiteral("tax_money"), m.tax_money);
        line.insert(QStringLiteral("all_money"), m.all_money);
    };
    return r;
}

MoneyRule taxIncluded()
{
    MoneyRule r;
    r.computed = {QStringLiteral("wz_money")};
    r.total = QStringLiteral("wz_money");
    // editorBoxes reads this flag to leave out the tax and total boxes, which this rule never
    // fills.
    r.taxInAmount = true;
    r.apply = [](QVariantMap& line) {
        line.insert(QStringLiteral("wz_money"),
                    inclusiveMoney(number(line.value(QStringLiteral("wz_num"))), number(line.value(QStringLiteral("wz_price"))),
                                   number(line.value(QStringLiteral("tax_rate")))));
    };
    return r;
}

// Starts from taxAdded because the computed columns and the total are the same; only the
// arithmetic is replaced and fromAmount added. A column added to taxAdded's list must therefore be
// written by both lambdas here too.
MoneyRule discounted()
{
    MoneyRule r = taxAdded();
    r.apply = [](QVariantMap& line) {
        // "rate" is the discount and "tax_rate" the tax. Null must be told apart from 0 here, so
        // number() is not used: no discount means full price (100), while an entered 0 makes the
        // amount 0.
        const QVariant discount = line.value(QStringLiteral("rate"));
        const LineMoney m = discountedMoney(number(line.value(QStringLiteral("wz_num"))), number(line.value(QStringLiteral("wz_price"))),
                                            discount.isNull() ? 100.0 : discount.toDouble(),
                                            number(line.value(QStringLiteral("tax_rate"))));
        line.insert(QStringLiteral("wz_money"), m.wz_money);
        line.insert(QStringLiteral("tax_money"), m.tax_money);
        line.insert(QStringLiteral("all_money"), m.all_money);
    };
    // Takes wz_money as it stands, neither rounding it nor adjusting the discount to match. An
    // amount of 9 at 13% gives 117 cents of tax, 1.17, and a total of 10.17.
    r.fromAmount = [](QVariantMap& line) {
        const double amount = number(line.value(QStringLiteral("wz_money")));
        const double tax = money::roundHalfEven(amount * number(line.value(QStringLiteral("tax_rate"))), 0) / 100.0;
        line.insert(QStringLiteral("tax_money"), tax);
        line.insert(QStringLiteral("all_money"), money::roundHalfEven(amount + tax, 2));
    };
    return r;
}

// Overwrites all eight form fields, even with empty texts, so a kind's own deviations must be set
// after this call. The partner's label is not among them.
void PartnerSide::applyTo(FormSpec& form) const
{
    form.partnerTable = table;
    form.partnerColumn = column;
    form.partnerPicker = picker;
    form.goodsPriceColumn = goodsPrice;
    form.goodsTaxRateColumn = goodsTaxRate;
    form.bomPriceColumn = bomPrice;
    form.paymentCaption = paymentCaption;
    form.priceCaption = priceCaption;
}

HeaderField field(const char* column, const char* label, HeaderField::Box box, HeaderField::Source source, int row, int at,
                  int span)
{
    return field(QString::fromLatin1(column), QString::fromUtf8(label), box, source, row, at, span);
}

// The false in each entry lets the run go on, so one save can report both faults.
QList<Check> numberChecks(const QString& word)
{
    return {
        {Check::NumberTooShort, word + QStringLiteral("长度必须大于4位"), false},
        {Check::NumberTail, word + QStringLiteral("最后4位必须为数字"), false},
    };
}

// List order is run order: with explainStops set, an overlong explain ends the run before the
// number and goods name checks are reached. The limit goes in twice, once into the message and
// once as the value tested.
QList<Check> tailChecks(const QString& word, bool explainStops, int explainLimit)
{
    QList<Check> checks = {
        {Check::TooLong, QStringLiteral("说明超过%1个字符，不能存盘").arg(explainLimit), explainStops, QStringLiteral("explain"),
         explainLimit},
    };
    checks += numberChecks(word);
    checks << Check{Check::EmptyGoodsName, QStringLiteral("商品名称不能为空"), false};
    return checks;
}

HeaderField field(const QString& column, const QString& label, HeaderField::Box box, HeaderField::Source source, int row, int at,
                  int span)
{
    HeaderField f;
    f.column = column;
    f.label = label;
    f.box = box;
    f.source = source;
    f.row = row;
    f.at = at;
    f.span = span;
    return f;
}

// The column is stored with the message so that the check knows which box to test. Boxes with no
// message yield no check, and these checks stop the save.
QList<Check> requiredChecks(const QList<HeaderField>& fields)
{
    QList<Check> checks;
    for (const HeaderField& f : fields)
        if (!f.required.isEmpty())
            checks << Check{Check::Required, f.required, true, f.column};
    return checks;
}

// A kind with its own list gets exactly that list; no standard box is merged in and the form's
// labels are ignored. Otherwise boxes are appended in list order, which is not screen order: row
// and at alone place them.
QList<HeaderField> headerFields(const Kind& kind)
{
    const FormSpec& c = kind.form;
    if (!c.fields.isEmpty())
        return c.fields;
    using Box = HeaderField::Box;
    using Source = HeaderField::Source;
    // Hides the namespace's field() inside this function and takes the source last. The three
    // empty braces are items, sql and required, so requiredChecks finds nothing to demand in a
    // standard header.
    auto field = [](const QString& column, const QString& label, Box box, int row, int at, int span = 1,
                    Source source = Source::None) { return HeaderField{column, label, box, source, {}, {}, {}, row, at, span}; };
    QList<HeaderField> fields;
    fields << field(QStringLiteral("date1"), c.dateLabel, Box::Date, 0, 0)
           << field(QStringLiteral("code"), c.numberLabel, Box::Line, 0, 2)
           << field(QStringLiteral("name1"), c.handlerLabel, Box::DropDown, 0, 5, 1, Source::Staff);
    if (!c.partnerColumn.isEmpty())
        fields << field(c.partnerColumn, c.partnerLabel, Box::Partner, 1, 0, 3);
    fields << field(QStringLiteral("input_date"), QStringLiteral("录入日期"), Box::Date, 1, 5);
    // A transfer shows two warehouse boxes, out above in, and ignores storeLabel. Their columns
    // come from the stock rule, which returns empty names unless it holds exactly two moves.
    if (kind.stock.type == StockRule::Type::Transfer) {
        fields << field(kind.stock.outColumn(), QStringLiteral("转出仓库"), Box::DropDown, 3, 5, 1, Source::Stores)
               << field(kind.stock.inColumn(), QStringLiteral("转入仓库"), Box::DropDown, 4, 5, 1, Source::Stores);
    } else if (!c.storeLabel.isEmpty()) {
        fields << field(QStringLiteral("store"), c.storeLabel, Box::DropDown, 3, 5, 1, Source::Stores);
    }
    fields << field(QStringLiteral("all_money"), QStringLiteral("合计金额"), Box::Line, 2, 0)
           << field(QStringLiteral("explain"), QStringLiteral("说明"), Box::Line, 2, 2, 2)
           << field(QStringLiteral("department"), c.departmentLabel, Box::DropDown, 2, 5, 1, Source::Departments);
    if (!c.orderColumn.isEmpty())
        fields << field(c.orderColumn, c.orderLabel, Box::DropDown, 3, 0);
    if (c.barcode)
        fields << field(QStringLiteral("txm_code"), QStringLiteral("条形码扫描"), Box::Scan, 3, 2, 2);
    return fields;
}

// The result points into the caller's list, so that list must outlive it and stay unchanged.
// Passing the temporary from headerFields(kind) leaves a dangling pointer once the statement ends.
// Case is ignored and the first match wins.
const HeaderField* findField(const QList<HeaderField>& fields, const QString& column)
{
    for (const HeaderField& f : fields)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QStringList editorBoxes(const Kind& kind)
{
    QStringList boxes;
    for (const QString& c : billform::LineEditor::columns()) {
        // A kind's own list decides alone, acting as a set: its order has no effect and names the
        // editor lacks are dropped. Without one, tax and total go when the amount includes tax,
        // and the discount box appears only if the goods have a discount column.
        const bool listed = kind.form.editorBoxes.isEmpty()
                                ? !(kind.money.taxInAmount && (c == u"tax_money" || c == u"all_money")) &&
                                      (c != u"rate" || !kind.form.goodsDiscountColumn.isEmpty())
                                : kind.form.editorBoxes.contains(c);
        if (listed)
            boxes << c;
    }
    return boxes;
}

// Captions and columns pair up by position, eleven of each, so a change to one list needs the same
// change in the other. The split is on the plain comma, which no caption may contain.
CsvSpec taxedCsv()
{
    CsvSpec c;
    c.captions = QStringLiteral("商品代码,商品名称,商品规格,计量单位,单价,数量,金额,税率(％),税额,小计,备注").split(u',');
    c.columns = {QStringLiteral("wz_code"),  QStringLiteral("wz_name"),  QStringLiteral("wz_type"),   QStringLiteral("wz_unit"),
                 QStringLiteral("wz_price"), QStringLiteral("wz_num"),   QStringLiteral("wz_money"),  QStringLiteral("tax_rate"),
                 QStringLiteral("tax_money"), QStringLiteral("all_money"), QStringLiteral("remark")};
    return c;
}

QList<QueryColumn> queryColumns(std::initializer_list<std::pair<const char*, const char*>> columns)
{
    QList<QueryColumn> out;
    for (const auto& [caption, column] : columns)
        out << QueryColumn{QString::fromUtf8(caption), QString::fromUtf8(column)};
    return out;
}

// The common base of the other filters, which change the box type afterwards and keep the check
// box gate.
QueryFilter listFilter(const QString& column, const QString& label, listing::Filter::Source source, QueryFilter::Match match)
{
    QueryFilter f;
    f.box.name = column;
    f.box.label = label;
    f.box.box = listing::Filter::Box::List;
    f.box.source = source;
    f.box.gate = listing::Filter::Gate::CheckBox;
    // A status is typed or chosen.
    f.box.typed = source == listing::Filter::Source::Statuses;
    f.match = match;
    return f;
}

QueryFilter partnerFilter(const QString& column, const QString& label, const QString& partnerTable, const QString& picker,
                          const QString& nameColumn)
{
    // Fixed is only a neutral source that leaves typed false; the box becomes a partner box on the
    // next line, which also makes listColumn() return nameColumn instead of the code column.
    QueryFilter f = listFilter(column, label, listing::Filter::Source::Fixed, QueryFilter::Match::Partner);
    f.box.box = listing::Filter::Box::Partner;
    f.box.partnerTable = partnerTable;
    f.box.picker = picker;
    f.box.hint = QStringLiteral("可以按关键字查找");
    f.nameColumn = nameColumn;
    return f;
}

// Captions and values go into two parallel lists, so entry n of one belongs to entry n of the
// other.
QueryFilter choiceFilter(const QString& column, const QString& label, const QList<std::pair<QString, QString>>& choices)
{
    QueryFilter f = listFilter(column, label, listing::Filter::Source::Fixed);
    f.box.box = listing::Filter::Box::Radio;
    for (const auto& [caption, value] : choices) {
        f.box.items << caption;
        f.box.values << value;
    }
    return f;
}

QList<QueryFilter> departmentFilters(QueryFilter::Match department)
{
    const QString departmentColumn = QStringLiteral("department");
    QueryFilter handler = listFilter(QStringLiteral("name1"), QStringLiteral("经手人"), listing::Filter::Source::Staff);
    // The link is by name and must equal the department filter's column, hence the shared
    // variable.
    handler.box.follows = departmentColumn;
    return {listFilter(departmentColumn, QStringLiteral("部门"), listing::Filter::Source::Departments, department), handler};
}

// Carries the bill number but not the goods name, type or unit, which taxedQueryGrid does show;
// those three need another source than the copied columns.
QStringList taxedQueryLine()
{
    return {QStringLiteral("code"), QStringLiteral("wz_code"), QStringLiteral("wz_num"), QStringLiteral("wz_price"),
            QStringLiteral("wz_money"), QStringLiteral("tax_rate"), QStringLiteral("tax_money"), QStringLiteral("all_money"),
            QStringLiteral("remark")};
}

QList<QueryColumn> taxedQueryGrid()
{
    return queryColumns({{"商品代码", "wz_code"}, {"商品名称", "wz_name"}, {"商品规格", "wz_type"}, {"计量单位", "wz_unit"},
                         {"数量", "wz_num"}, {"价格", "wz_price"}, {"金额", "wz_money"}, {"税率", "tax_rate"},
                         {"税款", "tax_money"}, {"小计", "all_money"}, {"备注", "remark"}});
}

// Leaves out code, date1 and store, which the save writes besides a kind's line columns.
QStringList taxedLineColumns()
{
    return {QStringLiteral("wz_code"), QStringLiteral("wz_num"),   QStringLiteral("wz_price"),  QStringLiteral("tax_rate"),
            QStringLiteral("remark"),  QStringLiteral("wz_money"), QStringLiteral("tax_money"), QStringLiteral("all_money")};
}

// The read-only flags are fixed here and match what taxAdded and discounted compute. A kind with
// another money rule has to align them itself.
QList<GridColumn> taxedGrid()
{
    return {
        {QStringLiteral("wz_code"), QStringLiteral("商品代码"), 18},
        {QStringLiteral("wz_name"), QStringLiteral("商品名称"), 16},
        {QStringLiteral("wz_type"), QStringLiteral("商品规格"), 18},
        {QStringLiteral("wz_unit"), QStringLiteral("计量单位"), 10},
        {QStringLiteral("wz_num"), QStringLiteral("数量")},
        {QStringLiteral("wz_price"), QStringLiteral("价格")},
        {QStringLiteral("wz_money"), QStringLiteral("金额"), 0, true},
        {QStringLiteral("tax_rate"), QStringLiteral("税率")},
        {QStringLiteral("tax_money"), QStringLiteral("税款"), 0, true},
        {QStringLiteral("all_money"), QStringLiteral("小计"), 0, true},
        {QStringLiteral("remark"), QStringLiteral("备注"), 30},
        {QStringLiteral("code"), QStringLiteral("单号"), 18},
    };
}

}  // namespace bill
