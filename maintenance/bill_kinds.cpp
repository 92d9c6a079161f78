/*
 * Ties each bill name the operator sees to the tables its bills are stored in, and answers lookups
 * in both directions. findBillKind goes from a name to its entry; kindName goes back from a header
 * table and sub-kind to a name, asking tablesOf about each entry in turn. An entry with a
 * `registered` name gets its tables from the bill registry at each call, while one with that field
 * empty carries its own table and key column.
 */
#include "maintenance/bill_kinds.h"

#include "bills/registry.h"

namespace maintenance {

namespace {

BillKind registered(const char* name, const char* kind, const QString& column = {}, const QStringList& values = {})
{
    BillKind k;
    k.name = QString::fromUtf8(name);
    k.registered = QString::fromUtf8(kind);
    k.narrowColumn = column;
    k.values = values;
    return k;
}

BillKind oneTable(const char* name, const char* table, const char* key)
{
    BillKind k;
    k.name = QString::fromUtf8(name);
    k.table = QString::fromLatin1(table);
    k.keyColumn = QString::fromLatin1(key);
    return k;
}

}  // namespace

const QList<BillKind>& billKinds()
{
    const QString type1 = QStringLiteral("type1");
    // Built on the first call and kept until the program ends, so the pointers findBillKind
    // returns into it stay valid. The order counts: kindName returns the first entry that fits.
    static const QList<BillKind> list = {
        // The industrial stock-in bills share the stock-in bill's tables.
        registered("进仓单", "进仓单"),
        registered("报废单", "报废单"),
        registered("转仓单", "转仓单"),
        registered("进仓退货退款单", "进货退货退款单"),
        registered("领料单", "领料单"),
        registered("退料单", "退料单"),
        // The header's own sub-kind, 借出 or 借入.
        registered("借出/归还单", "借出/借入"),
        // The sales bills and the weight bills (stored without type1, their
        // window captioned 销售单 as well).
        registered("销售单", "销售单", type1, {QStringLiteral("销售"), QString()}),
        registered("销售退货退款单", "销售退货退款单"),
        // The header's own sub-kind, 盘赢 or 盘亏.
        registered("仓库盘点单", "仓库盘点单"),
        registered("进仓付款单", "进仓付款单"),
        registered("销售收款单", "销售收款单"),
        registered("现款销售单", "现款销售单", type1, {QStringLiteral("现款")}),
        registered("前台零售单", "前台零售", type1, {QStringLiteral("零售")}),
        registered("进货订单", "采购订购单"),
        registered("销售订单", "销售订单"),
        oneTable("其它收入单", "zj2_in_all", "Code1"),
        oneTable("其它支出单", "zj2_out_all", "Code1"),
    };
    return list;
}

const BillKind* findBillKind(const QString& name)
{
    for (const BillKind& k : billKinds())
        if (k.name == name)
            return &k;
    return nullptr;
}

QString kindName(const QString& table, const QString& subKind)
{
    for (const BillKind& k : billKinds()) {
        QString header, lines;
        if (!tablesOf(k, &header, &lines) || header.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        // An entry without a narrowing column takes any sub-kind. For a narrowed one the value
        // decides: "零售" is not among 销售单's values and goes on to 前台零售单, while an empty sub-kind
        // equals the QString() listed for 销售单.
        if (k.narrowColumn.isEmpty() || k.values.contains(subKind))
            return k.name;
    }
    return {};
}

bool tablesOf(const BillKind& kind, QString* headerTable, QString* lineTable)
{
    if (kind.registered.isEmpty()) {
        *headerTable = kind.table;
        lineTable->clear();
        return true;
    }
    const bill::KindEntry* e = bill::findKind(kind.registered);
    // A name missing from the registry leaves both outputs untouched, and kindName passes over
    // such an entry.
    if (!e || !e->kind)
        return false;
    *headerTable = e->kind->headerTable;
    *lineTable = e->kind->lineTable.compare(e->kind->headerTable, Qt::CaseInsensitive) == 0 ? QString() : e->kind->lineTable;
    return true;
}

}  // namespace maintenance
