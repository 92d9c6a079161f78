#include "inventory/typed_bill.h"

namespace inventory {

bill::HeaderField field(const char* column, const QString& label, bill::HeaderField::Box box,
                        bill::HeaderField::Source source, int row, int at, int span)
{
    bill::HeaderField f;
    f.column = QString::fromLatin1(column);
    f.label = label;
    f.box = box;
    f.source = source;
    f.row = row;
    f.at = at;
    f.span = span;
    return f;
}

QStringList typedHeaderColumns()
{
    return {QStringLiteral("input_date"), QStringLiteral("name1"),   QStringLiteral("input_name"),
            QStringLiteral("store"),      QStringLiteral("explain"), QStringLiteral("department")};
}

QStringList typedPrintHeader()
{
    return {QStringLiteral("code"),    QStringLiteral("date1"),      QStringLiteral("store"), QStringLiteral("name1"),
            QStringLiteral("explain"), QStringLiteral("department"), QStringLiteral("input_name")};
}

}  // namespace inventory
