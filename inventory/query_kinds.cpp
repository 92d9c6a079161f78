/*
 * Finds the kind behind a query form by the form's name. The kinds made here carry just the
 * tables, the key, the word and the query.
 */
#include "inventory/query_kinds.h"

#include "inventory/inventory_query.h"

#include <QList>

namespace inventory {

namespace {

bill::Kind described(const char* header, const char* lines, const char* rightsKey, const char* word, bill::QuerySpec query)
{
    bill::Kind k;
    k.headerTable = QString::fromLatin1(header);
    k.lineTable = QString::fromLatin1(lines);
    k.rightsKey = QString::fromLatin1(rightsKey);
    k.word = QString::fromUtf8(word);
    k.query = std::move(query);
    return k;
}

}  // namespace

const bill::Kind* queryKind(const QString& formName)
{
    static const QList<bill::Kind> kinds = {
        described("out_name", "out_all", "out", "领料单号", outQuery()),
        described("turn_name", "turn_all", "turn", "退料单号", turnQuery()),
        described("loan_name", "loan_all", "loan", "单号", loanQuery()),
        described("check_name", "check_all", "check", "盘点单号", checkQuery()),
    };
    // The name compared is the one in the kind's query spec. The list is static and constant, so
    // the pointer returned stays valid until the program ends.
    for (const bill::Kind& k : kinds)
        if (k.query.formName == formName)
            return &k;
    return nullptr;
}

}  // namespace inventory
