#include "inventory/check_bill.h"

#include "bills/billform.h"
#include "core/grobals.h"
#include "inventory/typed_bill.h"

namespace inventory {

namespace {

const QString kGain = QStringLiteral("盘赢");
const QString kLoss = QStringLiteral("盘亏");

QString col(const char* name) { return QString::fromLatin1(name); }

double number(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

const bill::Kind& stocktake()
{
    static const bill::Kind k = [] {
        using bill::Check;
        using B = bill::HeaderField::Box;
        using S = bill::HeaderField::Source;
        bill::Kind k;
        k.headerTable = col("check_name");
        k.lineTable = col("check_all");
        k.rightsKey = col("check");
        k.word = QStringLiteral("盘点单号");
        k.headerColumns = typedHeaderColumns();
        k.lineColumns = {col("wz_code"), col("wz_price"), col("wz_num"), col("wz_money"), col("remark")};
        k.subKind.column = col("type1");
        k.subKind.value = kGain;
        k.subKind.choices = {
            {kGain, col("check_winButton"), QString(), QStringLiteral("盘赢单号"), QString(), QStringLiteral("没有你要查找的盘赢单号"),
             col("Tcheck_winprintForm")},
            {kLoss, col("check_lossButton"), QString(), QStringLiteral("盘亏单号"), QString(), QStringLiteral("没有你要查找的盘亏单号"),
             col("Tcheck_lossprintForm")},
        };
        k.stock = bill::StockRule::bySubKind({{kGain, 1.0}, {kLoss, -1.0}});
        // A line's amount is its price x quantity as it comes; the bill's
        // total is their sum.
        k.money.computed = {col("wz_money")};
        k.money.total = col("wz_money");
        k.money.apply = [](QVariantMap& line) {
            line.insert(QStringLiteral("wz_money"), number(line.value(QStringLiteral("wz_price"))) * number(line.value(QStringLiteral("wz_num"))));
        };

        bill::FormSpec& c = k.form;
        c.formClass = QStringLiteral("TcheckForm");
        c.caption = QStringLiteral("仓库盘点单");
        c.templateTable = col("check1");
        c.fields = {
            field("date1", QStringLiteral("盘点日期"), B::Date, S::None, 0, 0),
            field("code", QStringLiteral("盘赢单号"), B::Line, S::None, 0, 2),
            field("name1", QStringLiteral("经手人"), B::DropDown, S::Staff, 0, 5),
            field("input_date", QStringLiteral("录入日期"), B::Date, S::None, 1, 0),
            field("store", QStringLiteral("盘点仓库"), B::DropDown, S::Stores, 1, 2),
            field("all_num", QStringLiteral("合计数量"), B::ReadOnly, S::None, 1, 5),
            field("explain", QStringLiteral("说明"), B::Line, S::None, 2, 0, 3),
            field("department", QStringLiteral("盘点部门"), B::DropDown, S::Departments, 2, 5),
            field("all_money", QStringLiteral("合计金额"), B::ReadOnly, S::None, 3, 0),
            field("txm_code", QStringLiteral("条形码扫描"), B::Scan, S::None, 3, 2, 2),
        };
        c.dateLabel = QStringLiteral("盘点日期");
        c.numberLabel = QStringLiteral("盘赢单号");
        c.handlerLabel = QStringLiteral("经手人");
        c.storeLabel = QStringLiteral("盘点仓库");
        c.departmentLabel = QStringLiteral("盘点部门");
        c.noBills = QStringLiteral("没有盘点单");
        c.emptyNumber = QStringLiteral("盘点单号不能为空");
        c.notFound = QStringLiteral("没有你要查找的盘赢单号");
        // A typed warehouse that the warehouse list does not hold is
        // refused: its stock would go at the next stock verification.
        Check knownStore{Check::Custom, QStringLiteral("盘点仓库不在仓库列表中，不能存盘"), true};
        knownStore.test = [](billform::BillForm& f) {
            const Lookup l = f.g().seek11(QStringLiteral("ck"), QStringLiteral("storename"), f.header().store);
            return !l.failed() && l.found();
        };
        c.checks = {
            {Check::Required, QStringLiteral("盘点部门空，不能存盘"), true, col("department")},
            {Check::Required, QStringLiteral("盘点仓库空，不能存盘"), true, col("store")},
            knownStore,
            {Check::Required, QStringLiteral("盘点单号空，不能存盘"), true, col("code")},
            {Check::NumberStored, QStringLiteral("此盘点单号已经存在，不能存盘")},
            {Check::Required, QStringLiteral("经手人空，不能存盘"), true, col("name1")},
        };
        c.checks += bill::tailChecks(QStringLiteral("盘点单号长度必须大于4位"), QStringLiteral("盘点单号最后4位必须为数字"), false);
        c.columns = {
            {col("wz_code"), QStringLiteral("商品代码"), 18},
            {col("wz_name"), QStringLiteral("商品名称"), 16},
            {col("wz_type"), QStringLiteral("规格/型号"), 18},
            {col("wz_unit"), QStringLiteral("计量单位"), 8},
            {col("wz_price"), QStringLiteral("价格")},
            {col("wz_num"), QStringLiteral("数量")},
            {col("wz_money"), QStringLiteral("金额"), 0, true},
            {col("remark"), QStringLiteral("备注"), 30},
            {col("code"), QStringLiteral("单号"), 12},
        };
        c.partnerColumn.clear();
        // A scanned goods comes without quantity.
        c.scanQuantity = 0;
        c.bomPicker.clear();
        c.csv = false;
        c.helpForm.clear();
        c.lineEditor = QStringLiteral("Tcheck_inForm");
        c.queryForm = QStringLiteral("Tcheck_cxForm");
        c.editorBoxes = {col("wz_code"), col("wz_name"), col("wz_type"),  col("wz_unit"), col("hw_code"),
                         col("wz_num"),  col("wz_price"), col("wz_money"), col("remark")};
        c.prints = {{QStringLiteral("打印"), col("Tcheck_winprintForm")}};

        k.query.formName = QStringLiteral("Tcheck_cxForm");

        k.print.headerColumns = typedPrintHeader();
        k.print.lineColumns = {col("wz_code"),  col("wz_name"),  col("wz_type"), col("wz_unit"),
                               col("wz_num"),   col("wz_price"), col("wz_money"), col("remark")};
        k.print.amountColumn = col("wz_money");
        k.print.workingOrder = col("a2");
        return k;
    }();
    return k;
}

}  // namespace inventory
