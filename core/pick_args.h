#pragma once
// What a form tells a picker it opens (the arguments of
// plat::forms().showModal): the list restricted to the rows whose column
// holds a value (letter case folded, as texts compare), so that the operator
// chooses among those alone.  A picker opened without them lists every row.

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace pick {

inline QVariantMap only(const QString& column, const QVariant& value)
{
    return {{QStringLiteral("onlyColumn"), column}, {QStringLiteral("onlyValue"), value}};
}
// The restriction the arguments carry; false when they carry none.
inline bool restriction(const QVariantMap& args, QString* column, QVariant* value)
{
    *column = args.value(QStringLiteral("onlyColumn")).toString();
    *value = args.value(QStringLiteral("onlyValue"));
    return !column->isEmpty();
}

}  // namespace pick
