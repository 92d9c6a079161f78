/*
 * Builds the pieces from which the sales kinds put their descriptions together: the customer side,
 * the stored line columns, the grid and the CSV layout. Each call returns a fresh value, so a kind
 * can change its copy without touching the others. The grid and the CSV layout name more than the
 * stored columns: the goods' name, type and unit are missing from salesLineColumns().
 */
#include "sales/sales_family.h"

namespace sales {

bill::PartnerSide customerSide()
{
    // The values go by position and are all texts, so two that change places still compile.
    return {QStringLiteral("xfdm"),       QStringLiteral("xfdm"),     QStringLiteral("TxfdmselForm"),
            QStringLiteral("ck_show"),    QStringLiteral("tax_rate_show"), QStringLiteral("show_price"),
            QStringLiteral("销售收款"), QStringLiteral("销售单价查询")};
}

using bill::col;

QStringList salesLineColumns()
{
    return {col("wz_code"), col("wz_num"),   col("wz_price"),  col("rate"),     col("remark"),
            col("wz_money"), col("tax_rate"), col("tax_money"), col("all_money")};
}

QList<bill::GridColumn> salesGrid()
{
    return {
        {col("wz_code"), QStringLiteral("商品代码"), 18},
        {col("wz_name"), QStringLiteral("商品名称"), 16},
        {col("wz_type"), QStringLiteral("规格/型号"), 18},
        {col("wz_unit"), QStringLiteral("计量单位"), 8},
        {col("wz_num"), QStringLiteral("数量")},
        {col("wz_price"), QStringLiteral("价格")},
        {col("rate"), QStringLiteral("折扣(%)")},
        {col("wz_money"), QStringLiteral("金额")},
        {col("tax_rate"), QStringLiteral("税率(%)")},
        {col("tax_money"), QStringLiteral("税款"), 0, true},
        {col("all_money"), QStringLiteral("小计"), 0, true},
        {col("remark"), QStringLiteral("备注"), 30},
        {col("code"), QStringLiteral("单号"), 18},
    };
}

bill::CsvSpec salesCsv()
{
    // The discount besides the taxed layout; every line of a goods is taken.
    bill::CsvSpec csv;
    // Captions and columns pair up by position, twelve of each. Here the price stands before the
    // quantity, the reverse of the grid, and the discount's caption has a full-width ％.
    csv.captions = QStringLiteral("商品代码,商品名称,商品规格,计量单位,单价,数量,折扣(％),金额,税率,税金,小计,备注").split(u',');
    csv.columns = {col("wz_code"),  col("wz_name"),  col("wz_type"),  col("wz_unit"),   col("wz_price"),  col("wz_num"),
                   col("rate"),     col("wz_money"), col("tax_rate"), col("tax_money"), col("all_money"), col("remark")};
    csv.repeats = true;
    return csv;
}

}  // namespace sales
