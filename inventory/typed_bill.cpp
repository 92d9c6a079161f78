/*
 * Fills in a bill kind from table names, captions and a money flag: the stored header columns, the
 * header boxes on their grid, the labels and what printouts read. The kind is returned by value,
 * so a caller can go on changing its own copy.
 */
#include "inventory/typed_bill.h"

namespace inventory {

namespace {

// Lets the box table pass column names as plain literals. fromLatin1 suits these ASCII names,
// while labels arrive as QString because they hold Chinese text.
bill::HeaderField field(const char* column, const QString& label, bill::HeaderField::Box box, bill::HeaderField::Source source,
                        int row, int at, int span = 1)
{
    return bill::field(QString::fromLatin1(column), label, box, source, row, at, span);
}

}  // namespace

bill::Kind typedKind(const QString& headerTable, const QString& lineTable, const QString& rightsKey, const QString& formClass,
                     const QString& caption, const QString& templateTable, const QString& queryForm, const TypedCaptions& captions,
                     bool money)
{
    using B = bill::HeaderField::Box;
    using S = bill::HeaderField::Source;
    bill::Kind k;
    k.headerTable = headerTable;
    k.lineTable = lineTable;
    k.rightsKey = rightsKey;
    k.headerColumns = {QStringLiteral("input_date"), QStringLiteral("name1"),   QStringLiteral("input_name"),
                       QStringLiteral("store"),      QStringLiteral("explain"), QStringLiteral("department")};
    k.subKind.column = QStringLiteral("type1");

    bill::FormSpec& c = k.form;
    c.formClass = formClass;
    c.caption = caption;
    c.templateTable = templateTable;
    // The closing numbers are row, starting column and span, the span being 1 where left out. On
    // row 2, explain starts at column 0 with span 3 and department follows at column 5.
    c.fields = {
        field("date1", captions.date, B::Date, S::None, 0, 0),
        field("code", captions.number, B::Line, S::None, 0, 2),
        field("name1", QStringLiteral("经手人"), B::DropDown, S::Staff, 0, 5),
        field("input_date", QStringLiteral("录入日期"), B::Date, S::None, 1, 0),
        field("store", captions.store, B::DropDown, S::Stores, 1, 2),
        field("all_num", QStringLiteral("合计数量"), B::ReadOnly, S::None, 1, 5),
        field("explain", QStringLiteral("说明"), B::Line, S::None, 2, 0, 3),
        field("department", captions.department, B::DropDown, S::Departments, 2, 5),
    };
    if (money)
        c.fields << field("all_money", QStringLiteral("合计金额"), B::ReadOnly, S::None, 3, 0);
    // The scan box shares row 3 with the money total. With money it starts at column 2 with span
    // 2, beside 合计金额 at column 0; without, it takes column 0 with span 3.
    c.fields << field("txm_code", QStringLiteral("条形码扫描"), B::Scan, S::None, 3, money ? 2 : 0, money ? 2 : 3);
    c.dateLabel = captions.date;
    c.numberLabel = captions.number;
    c.handlerLabel = QStringLiteral("经手人");
    c.storeLabel = captions.store;
    c.departmentLabel = captions.department;
    // A goods chosen brings its purchase price and tax rate.
    c.goodsPriceColumn = QStringLiteral("ck_inprice");
    c.goodsTaxRateColumn = QStringLiteral("rate_in");
    c.scanQuantity = 0;
    c.bomPicker.clear();
    c.csv = false;
    c.helpForm.clear();
    c.queryForm = queryForm;
    k.query.formName = queryForm;

    // Unlike the stored header list above, this one must name code and date1 itself.
    k.print.headerColumns = {QStringLiteral("code"),    QStringLiteral("date1"),      QStringLiteral("store"),
                             QStringLiteral("name1"),   QStringLiteral("explain"),    QStringLiteral("department"),
                             QStringLiteral("input_name")};
    k.print.workingOrder = QStringLiteral("a2");
    return k;
}

}  // namespace inventory
