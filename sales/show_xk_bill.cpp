#include "sales/show_xk_bill.h"

#include "bills/bill.h"
#include "core/grobals.h"
#include "platform/sqldb.h"
#include "sales/receipt.h"

namespace sales {

using bill::col;

namespace {

// The print menu: each entry prints the sales bill's layout its caption
// names.  The empty-bill message of each entry, where it has one.
struct CashPrint {
    const char* caption;
    const char* form;
    const char* empty;
};
const CashPrint kPrints[] = {
    {"打印(A4)", "TshowprintForm", "没有数据, 不能打印"},
    {"打印(22X14)", "Tshowprint2Form", "没有数据, 不能打印"},
    {"打印(22X9)", "Tshowprint3Form", "没有数据, 不能打印"},
    {"打印(22X15)", "Tshowprint22Form", "没有数据, 不能打印"},
    {"打印(英文)", "Tshow_eprintForm", "没有数据,不能打印"},
    {"打印(含税)", "Tshow_taxprintForm", nullptr},
    {"打印(22X14_1)", "Tshowprint22x14_mdForm", "没有数据,不能打印"},
};

}  // namespace

const bill::Kind& cashSale()
{
    static const bill::Kind k = [] {
        using bill::Check;
        bill::Kind k = sale();
        k.rightsKey = col("show_xk");
        k.numberPrefix = QStringLiteral("xk");
        k.subKind = {col("type1"), QStringLiteral("现款")};
        // Received at once: the save writes the bill's own receipt row.
        k.ownReceipt = true;
        // No order link: a cash sale keeps no number of the order its lines
        // came from.
        k.headerColumns.removeAll(col("reshow_code"));

        bill::FormSpec& c = k.form;
        c.formClass = QStringLiteral("Tshow_xkForm");
        c.caption = QStringLiteral("现款销售单");
        c.noBills = QStringLiteral("没有现款销售单");
        c.nothingToSave = QStringLiteral("没有数据,不能存盘");
        for (Check& check : c.checks) {
            if (check.kind == Check::NumberStored)
                check.message = QStringLiteral("此现款销售单号已经存在，不能存盘");
            else if (check.kind == Check::Required && check.column == u"code")
                check.message = QStringLiteral("现款销售单号不能为空");
        }
        // A goods chosen is priced and discounted from the goods master; the
        // line keeps its tax rate.
        c.goodsTaxRateColumn.clear();
        c.bomPicker.clear();
        c.priceForm.clear();
        c.moreForms = {{QStringLiteral("库存数量"), QStringLiteral("Tkc_nameForm"), col("kc_name"), true}};
        c.lineEditor = QStringLiteral("Tshow_xk_inForm");
        c.editorPriceMode = false;
        c.prints.clear();
        for (const CashPrint& p : kPrints)
            c.prints.append({QString::fromUtf8(p.caption), QString::fromLatin1(p.form)});
        return k;
    }();
    return k;
}

CashSaleBill::CashSaleBill(TgrobalsForm& g) : SalesBill(g, cashSale()) {}

void CashSaleBill::departmentBoxChange()
{
    if (editable() && header().department.isEmpty()) {
        tell(QStringLiteral("部门不能为空"));
        header().number.clear();
        return;
    }
    SalesBill::departmentBoxChange();
}

bool CashSaleBill::printBill(const QString& printForm)
{
    QList<billform::Line> ls;
    if (!readLines(&ls))
        return dbFailed();
    if (ls.isEmpty()) {
        for (const CashPrint& p : kPrints)
            if (printForm == QLatin1String(p.form) && p.empty) {
                tell(QString::fromUtf8(p.empty));
                return false;
            }
    }
    return SalesBill::printBill(printForm);
}

void CashSaleBill::prepareBill(bill::Bill& b)
{
    SalesBill::prepareBill(b);
    Receipt r;
    r.skDate = b.date;
    r.skLx = header().extra.value(col("sfk")).toString();
    r.skType = r.skLx;
    r.skCheck = header().extra.value(col("check_code")).toString();
    r.remark = header().explain;
    r.name1 = header().handler;
    r.inputName = g().get_Operator();
    r.showDate = b.date;
    // The receipt's entry date is the bill's date.
    r.inputDate = b.date;
    r.department = b.department;
    r.xfdm = header().partnerCode;
    TgrobalsForm* gp = &g();
    const QString headerTable = kind().headerTable;
    const QString totalColumn = kind().headerTotalColumn;
    b.afterWrite = [gp, r, headerTable, totalColumn](const QString& number) mutable {
        // The whole total with tax, as the header stores it.
        plat::Db& db = gp->db();
        QVariant total;
        if (!db.scalar(QStringLiteral("select %1 from %2 where code=?").arg(db.columnSql(totalColumn), db.tableSql(headerTable)),
                       {number}, &total))
            return false;
        r.code = number;
        r.total = total.toDouble();
        return writeReceipt(*gp, r);
    };
}

}  // namespace sales
