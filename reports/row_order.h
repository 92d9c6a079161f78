#pragma once
// The order in which a report's result rows stand.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace plat {
class Rows;
}

namespace reports {

// The positions of the rows in their order: by `keys` (character by
// character), rows of the same key by `spelt`; rows alike in both keep the
// order given.
QList<qsizetype> rowOrder(const QStringList& keys, const QStringList& spelt);

// The positions of the rows in goods code order: by the code in column
// `codeAt` with its letters folded, one code's spellings by the code as
// spelt; rows of the same code keep the order given.
QList<qsizetype> foldedCodeOrder(const plat::Rows& rows, int codeAt);

}  // namespace reports
