#include "inventory/out_lsz.h"

#include "core/csv_value.h"
#include "core/grobals.h"
#include "core/masters.h"
#include "core/messages.h"
#include "core/money.h"
#include "platform/csv.h"
#include "platform/dialogs.h"
#include "platform/sqldb.h"
#include "core/csvtell.h"

#include <tuple>

namespace out_lsz {

namespace {

const QString kTemplate = QStringLiteral("out_lsz");

// The columns the journal fills, in the working table's terms.
const QStringList kColumns = {QStringLiteral("date1"),    QStringLiteral("wz_code"),  QStringLiteral("wz_name"),
                              QStringLiteral("wz_type"),  QStringLiteral("wz_unit"),  QStringLiteral("wz_num"),
                              QStringLiteral("wz_price"), QStringLiteral("wz_money"), QStringLiteral("txm_code"),
                              QStringLiteral("store"),    QStringLiteral("code"),     QStringLiteral("department"),
                              QStringLiteral("name1"),    QStringLiteral("explain"),  QStringLiteral("remark")};

// The goods column of each 查询项目.
QString itemColumn(const QString& item)
{
    if (item == u"商品代码")
        return QStringLiteral("g.code");
    if (item == u"商品名称")
        return QStringLiteral("g.name");
    if (item == u"规格/型号")
        return QStringLiteral("g.shape");
    if (item == u"条形码")
        return QStringLiteral("g.txm_code");
    return {};
}

}  // namespace

QStringList items()
{
    return {QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("规格/型号"), QStringLiteral("条形码")};
}

QStringList sorts() { return {QStringLiteral("商品代码"), QStringLiteral("备注")}; }

QStringList exportCaptions()
{
    return QStringLiteral("出仓日期,备注,商品代码,商品名称,规格/型号,计量单位,数量,单价,金额,出仓仓库,进仓单号,部门,经手人,说明").split(u',');
}

Journal::Journal(TgrobalsForm& g) : m_g(g) {}

Journal::~Journal() = default;

bool Journal::FormActivate()
{
    m_work = std::make_unique<WorkTable>(m_g, kTemplate);
    if (!m_work->ok()) {
        plat::messageBox(msg::dbError());
        return false;
    }
    return true;
}

QString Journal::workTable() const { return m_work ? m_work->name() : QString(); }

bool Journal::findBitBtnClick(const Filter& f)
{
    if (f.sort.isEmpty()) {
        plat::messageBox(QStringLiteral("请选择排序方式"));
        return false;
    }
    plat::Db& db = m_g.db();
    const QString t = db.tableSql(workTable());
    if (t.isEmpty())
        return false;
    m_filter = f;
    m_order = f.sort == u"备注" ? QStringLiteral("remark") : QStringLiteral("wz_code");
    if (!m_g.db_clear(workTable())) {
        plat::messageBox(msg::dbError());
        return false;
    }
    // Both days included, whatever time of day a date carries.
    QString where = QStringLiteral("a.date1 >= ? and a.date1 < ?");
    QVariantList binds = {f.from, f.to.addDays(1)};
    const QString goods = itemColumn(f.item);
    if (!f.text.isEmpty() && !goods.isEmpty()) {
        where += QStringLiteral(" and ") + plat::containsSql(goods);
        binds << plat::containsPattern(f.text);
    }
    if (!f.store.isEmpty()) {
        where += QStringLiteral(" and h.store = ?");
        binds << f.store;
    }
    if (!f.department.isEmpty()) {
        where += QStringLiteral(" and h.department = ?");
        binds << f.department;
        if (!f.handler.isEmpty()) {
            where += QStringLiteral(" and h.name1 = ?");
            binds << f.handler;
        }
    }
    // Requisitions as stored, returns negated; the goods' names and barcode
    // from the goods master.
    const QString cols = QStringLiteral("date1,wz_code,wz_name,wz_type,wz_unit,wz_num,wz_price,wz_money,txm_code,store,code,"
                                        "department,name1,explain,remark");
    // Each line once, named from its goods' one master row.
    const QString goodsRows = masters::firstRows(db, QStringLiteral("wzdm"),
                                                 {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("shape"),
                                                  QStringLiteral("units"), QStringLiteral("txm_code")});
    bool ok = true;
    for (const auto& [header, lines, sign] : {std::tuple{"out_name", "out_all", 1}, std::tuple{"turn_name", "turn_all", -1}}) {
        const QString s = sign < 0 ? QStringLiteral("-") : QString();
        const QString sql =
            QStringLiteral("insert into %1 (%2) select a.date1, a.wz_code, g.name, g.shape, g.units, %3coalesce(a.wz_num,0), "
                           "a.wz_price, %3coalesce(a.wz_money,0), g.txm_code, a.store, a.code, h.department, h.name1, h.explain, "
                           "a.remark from %4 a join %5 h on h.code = a.code join (%6) g on g.fcode = %7 where %8")
                .arg(t, cols, s, db.tableSql(QString::fromLatin1(lines)), db.tableSql(QString::fromLatin1(header)), goodsRows,
                     masters::folded(db, QStringLiteral("a.wz_code")), where);
        if (!db.exec(sql, binds)) {
            m_g.error_db(QString::fromLatin1(lines));
            ok = false;
        }
    }
    return totals() && ok;
}

bool Journal::totals()
{
    QList<QSqlRecord> r;
    if (!m_g.db().select(QStringLiteral("select sum(wz_money), sum(wz_num) from %1").arg(m_g.db().tableSql(workTable())), {}, &r) ||
        r.isEmpty()) {
        m_g.error_db(workTable());
        return false;
    }
    const double sum = r.first().value(0).toDouble();
    m_allMoney = money::numberText(money::roundHalfEven(sum, 2));
    m_allNum = money::numberText(r.first().value(1).toDouble());
    m_printMoney = money::roundHalfEven(sum, 4);
    return true;
}

bool Journal::rows(QList<QSqlRecord>* rows)
{
    rows->clear();
    plat::Db& db = m_g.db();
    const QString t = db.tableSql(workTable());
    if (t.isEmpty())
        return false;
    const QString order = m_order.isEmpty() ? QStringLiteral("wz_code") : m_order;
    QStringList sel;
    for (const QString& c : kColumns)
        sel << c;
    // Equal keys in the order the rows were gathered.
    return db.select(QStringLiteral("select %1 from %2 order by date1, %3, %4")
                         .arg(sel.join(u','), t, order, db.rowOrderColumn()),
                     {}, rows);
}

bool Journal::out_dataBitBtnClick()
{
    QList<QSqlRecord> rs;
    if (!rows(&rs)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    if (rs.isEmpty())
        return false;
    const QString path = plat::askCsvSaveFile(QStringLiteral("导出数据"));
    if (path.isEmpty())
        return false;
    QList<plat::CsvRow> lines;
    for (const QSqlRecord& r : rs) {
        const QDate d = plat::toDate(r.value(QStringLiteral("date1")));
        const auto text = [&](const char* column) { return plat::CsvValue(r.value(QLatin1String(column)).toString()); };
        const auto number = [&](const char* column) { return csv_value::number(r.value(QLatin1String(column))); };
        lines << plat::CsvRow{plat::CsvValue(d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString()),
                              text("remark"), text("wz_code"), text("wz_name"), text("wz_type"), text("wz_unit"),
                              number("wz_num"), number("wz_price"), number("wz_money"),
                              text("store"), text("code"), text("department"), text("name1"), text("explain")};
    }
    const plat::CsvResult r = plat::exportCsv(path, exportCaptions(), lines);
    msg::tellCsv(r, QStringLiteral("数据导出完毕"));
    return r.done();
}

void Journal::FormClose() { m_work.reset(); }

QVariantMap printLabels(TgrobalsForm& g, const Journal& journal, const QString& storeText)
{
    QVariant company;
    if (!g.db().scalar(QStringLiteral("select userunit from userunit"), {}, &company))
        company = QString();
    const QString figures = money::numberText(journal.printMoney());
    const Filter& f = journal.lastFilter();
    return {{QStringLiteral("titlename"), company.toString() + QStringLiteral("领料流水账")},
            {QStringLiteral("date1"), f.from.toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("date2"), f.to.toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("store"), storeText},
            {QStringLiteral("print_day"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("all_num1"), journal.allNum()},
            {QStringLiteral("all_money1"), QStringLiteral("￥") + figures + QStringLiteral("元")},
            {QStringLiteral("all_money2"), TgrobalsForm::SmallTOBig(journal.printMoney())},
            {QStringLiteral("soft_label"), TgrobalsForm::get_print_label()}};
}

}  // namespace out_lsz
