/*
 * Turns doubles and database variants into CSV cells; each number form takes its text from
 * money::numberText, and stored() chooses between number and text by the variant's type.
 */
#include "core/csv_value.h"

#include "core/money.h"

namespace csv_value {

plat::CsvValue number(double value) { return plat::CsvValue::number(money::numberText(value)); }

plat::CsvValue number(const QVariant& value) { return value.isNull() ? plat::CsvValue::number({}) : number(value.toDouble()); }

plat::CsvValue stored(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return plat::CsvValue();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return number(value.toDouble());
    default:
        return plat::CsvValue(value.toString());
    }
}

}  // namespace csv_value
