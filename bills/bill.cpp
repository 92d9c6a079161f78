#include "bills/bill.h"

#include "core/grobals.h"
#include "core/masters.h"
#include "core/money.h"
#include "core/schema.h"

#include <QSet>
#include <QSqlRecord>
#include <optional>
#include <utility>

namespace bill {

namespace {

// The member of the header that holds a column; nullptr for the dates and a
// kind's own column (Header::extra).
QString Header::*member(const Header& h, const QString& column)
{
    const QString c = column.toLower();
    if (c == u"code")
        return &Header::number;
    if (c == u"name1")
        return &Header::handler;
    if (c == u"input_name")
        return &Header::inputName;
    if (c == u"store")
        return &Header::store;
    if (c == u"explain")
        return &Header::explain;
    if (c == u"department")
        return &Header::department;
    if (c == u"all_money")
        return &Header::total;
    if (!h.partnerColumn.isEmpty() && c.compare(h.partnerColumn, Qt::CaseInsensitive) == 0)
        return &Header::partnerCode;
    if (!h.orderColumn.isEmpty() && c.compare(h.orderColumn, Qt::CaseInsensitive) == 0)
        return &Header::orderCode;
    return nullptr;
}

}  // namespace

Header::Header(const Kind& kind) : partnerColumn(kind.form.partnerColumn), orderColumn(kind.form.orderColumn) {}

QVariant Header::value(const QString& column) const
{
    const QString c = column.toLower();
    if (c == u"date1")
        return date;
    if (c == u"input_date")
        return inputDate;
    if (QString Header::*m = member(*this, c))
        return this->*m;
    return extra.value(c);
}

void Header::setValue(const QString& column, const QVariant& value)
{
    const QString c = column.toLower();
    if (c == u"date1")
        date = plat::toDate(value);
    else if (c == u"input_date")
        inputDate = plat::toDate(value);
    else if (QString Header::*m = member(*this, c))
        this->*m = value.toString();
    else
        extra.insert(c, value);
}

QString Header::text(const QString& column) const
{
    if (!partnerColumn.isEmpty() && column.compare(partnerColumn, Qt::CaseInsensitive) == 0)
        return partner;
    return value(column).toString();
}

bool Header::isExtra(const QString& column) const
{
    const QString c = column.toLower();
    return c != u"date1" && c != u"input_date" && member(*this, c) == nullptr;
}

namespace {

// Rows per insert statement: within SQLite's 32766 bound values.
constexpr int kMaxValuesPerStatement = 30000;

bool numberTaken(plat::Db& db, const QString& table, const QString& number, bool* taken)
{
    QVariant n;
    if (!db.scalar(QStringLiteral("select count(*) from %1 where code=?").arg(table), {number}, &n))
        return false;
    *taken = n.toInt() > 0;
    return true;
}

// The running stock of a saved bill, as the kind's rule says.
bool moveStock(TgrobalsForm& g, const Kind& kind, const QString& number, const Bill& bill)
{
    switch (kind.stock.type) {
    case StockRule::Type::None:
        return true;
    case StockRule::Type::HeaderStore:
        return g.cacu_kc_name_all1(kind.lineTable, number, bill.store, kind.stock.signOf(bill.subKind));
    case StockRule::Type::BySubKind:
        return g.cacu_kc_name_all2(kind.lineTable, number, bill.store, kind.stock.signOf(bill.subKind), bill.subKind);
    case StockRule::Type::Transfer:
        return g.cacu_kc_name_all_chg(kind.lineTable, kind.stock.inColumn(), kind.stock.outColumn(), number, 1);
    }
    return false;
}

// The numbers of a line as stored: quantities (a weighed line's weights
// among them) within the range of entered numbers, money within its own,
// any other number finite and within the money range.  Lines are named by
// their place on the bill.
const QStringList kQuantities = {QStringLiteral("wz_num"), QStringLiteral("jz_num"), QStringLiteral("kz_num")};
const QStringList kMoney = {QStringLiteral("wz_money"), QStringLiteral("tax_money"), QStringLiteral("all_money")};

bool isNumber(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::Double || t == QMetaType::Float || t == QMetaType::Int || t == QMetaType::LongLong;
}

// What is out of range in the line at `place` (1 the first line of the
// bill); empty when nothing is.
QString lineOutOfRange(const Kind& kind, const QVariantMap& line, int place)
{
    QString what;
    // Quantities first: the money of a quantity out of range is out of
    // range as well.
    for (bool quantities : {true, false})
        for (auto it = line.constBegin(); it != line.constEnd() && what.isEmpty(); ++it) {
            const QString c = it.key().toLower();
            if (!isNumber(it.value()) || kQuantities.contains(c) != quantities)
                continue;
            const double v = it.value().toDouble();
            if (quantities && !money::enterable(v))
                what = QStringLiteral("数量超出范围");
            else if (!quantities && !money::storableMoney(v))
                what = kMoney.contains(c) || c == kind.money.total || kind.money.computed.contains(c) ? QStringLiteral("金额超出范围")
                                                                                                  : money::outOfRange();
        }
    if (what.isEmpty())
        return {};
    return QStringLiteral("第%1行(%2)%3，不能存盘").arg(place).arg(line.value(QStringLiteral("wz_code")).toString(), what);
}

// The warehouses a bill moves stock in or out of, in the order they are
// checked, each with what a warehouse that is not one of CK's is told.
QList<QPair<QString, QString>> movedStores(const Kind& kind, const Bill& bill, const QList<QVariantMap>& lines)
{
    QList<QPair<QString, QString>> stores;
    switch (kind.stock.type) {
    case StockRule::Type::None:
        break;
    case StockRule::Type::HeaderStore:
    case StockRule::Type::BySubKind:
        stores.append({bill.store, QStringLiteral("仓库不存在")});
        break;
    case StockRule::Type::Transfer:
        for (const QVariantMap& l : lines) {
            stores.append({l.value(kind.stock.inColumn()).toString(), QStringLiteral("转入仓库不存在")});
            stores.append({l.value(kind.stock.outColumn()).toString(), QStringLiteral("转出仓库不存在")});
        }
        break;
    }
    return stores;
}

// Each warehouse the bill moves stock in or out of is one of CK's (letter
// case aside, as the table compares its names); the warehouses named stay
// until the save ends.  False with the first refusal in *refused, or with
// nothing there when a statement failed.
bool storesKnown(plat::Db& db, const QList<QPair<QString, QString>>& stores, QString* refused)
{
    const QString sql = QStringLiteral("select storename from ck where storename=?") +
                        (db.backend() == plat::Backend::Postgres ? QStringLiteral(" for share") : QString());
    QSet<QString> known;
    for (const auto& [store, message] : stores) {
        if (known.contains(plat::foldCase(store)))
            continue;
        QList<QSqlRecord> rows;
        if (!db.select(sql, {store}, &rows))
            return false;
        if (rows.isEmpty()) {
            *refused = message;
            return false;
        }
        known.insert(plat::foldCase(store));
    }
    return true;
}

// The goods that the goods master does not hold (letter case aside, as the
// table compares its codes), each once, in the order given; on the server
// the goods found are held until the save ends, so that no other
// workstation deletes them meanwhile.  False when a statement failed.
bool goodsMissing(plat::Db& db, const QStringList& goods, QStringList* missing)
{
    QStringList codes;
    QSet<QString> listed;
    for (const QString& code : goods) {
        if (!code.isEmpty() && !listed.contains(plat::foldCase(code))) {
            listed.insert(plat::foldCase(code));
            codes << code;
        }
    }
    QHash<QString, QString> known;
    if (!masters::spellings(db, QStringLiteral("wzdm"), codes, &known, true))
        return false;
    for (const QString& code : std::as_const(codes))
        if (!known.contains(plat::foldCase(code)))
            *missing << code;
    return true;
}

// `count` rows into `table` (its columns `cols`), as many to a statement as
// the engines take; `values` appends row i's values in the columns' order.
bool insertMany(plat::Db& db, const QString& table, const QStringList& cols, int count,
                const std::function<void(int i, QVariantList* values)>& values)
{
    const int perRow = int(cols.size());
    const QString rowMarks = u'(' + QStringList(perRow, QStringLiteral("?")).join(u',') + u')';
    const int rowsPerStatement = qMax(1, kMaxValuesPerStatement / perRow);
    for (int from = 0; from < count; from += rowsPerStatement) {
        const int to = qMin(count, from + rowsPerStatement);
        QStringList rows;
        QVariantList binds;
        for (int i = from; i < to; ++i) {
            rows << rowMarks;
            values(i, &binds);
        }
        if (!db.exec(QStringLiteral("insert into %1 (%2) values %3").arg(table, cols.join(u','), rows.join(u',')), binds))
            return false;
    }
    return true;
}

// The rows of a bill stored as rows of one table (RowStorage), many to a
// statement.
bool insertRows(plat::Db& db, const Kind& kind, const Bill& bill, const QString& number, const QList<QVariantMap>& stored)
{
    const QString table = db.tableSql(kind.lineTable);
    QStringList cols = {QStringLiteral("code"), db.columnSql(kind.rows.dateColumn)};
    for (const QString& c : kind.headerColumns)
        cols << db.columnSql(c);
    for (const auto& [column, working] : kind.rows.lineColumns)
        cols << db.columnSql(column);
    if (table.isEmpty() || cols.contains(QString()))
        return false;
    return insertMany(db, table, cols, int(stored.size()), [&](int i, QVariantList* values) {
        *values << number << bill.date;
        for (const QString& c : kind.headerColumns)
            *values << (c == u"department" ? QVariant(bill.department) : bill.header.value(c));
        for (const auto& [column, working] : kind.rows.lineColumns)
            *values << stored[i].value(column);
    });
}

}  // namespace

Saved save(TgrobalsForm& g, const Kind& kind, Bill bill)
{
    Saved r;
    plat::Db& db = g.db();
    const QString header = db.tableSql(kind.headerTable);
    const QString lines = db.tableSql(kind.lineTable);
    if (header.isEmpty() || lines.isEmpty()) {
        r.error = QStringLiteral("not a table name");
        return r;
    }
    // Lines worth storing: with goods and a quantity; a kind stored as rows,
    // those with an amount of at least a cent.
    const RowStorage& rowStorage = kind.rows;
    QList<QVariantMap> stored;
    double total = 0;
    for (qsizetype i = 0; i < bill.lines.size(); ++i) {
        QVariantMap l = bill.lines[i];
        if (rowStorage.isSet()) {
            // The amount is stored in whole cents, however it came.
            const double amount = money::wholeCents(l.value(rowStorage.amountColumn).toDouble());
            if (money::cents(amount) == 0)
                continue;
            l.insert(rowStorage.amountColumn, amount);
            for (const QVariant& v : std::as_const(l))
                if (isNumber(v) && !money::storableMoney(v.toDouble())) {
                    r.refused << QStringLiteral("第%1行金额超出范围，不能存盘").arg(i + 1);
                    return r;
                }
            stored.append(l);
            total += amount;
            continue;
        }
        if (l.value(QStringLiteral("wz_code")).toString().isEmpty() || l.value(QStringLiteral("wz_num")).toDouble() == 0)
            continue;
        // Nothing is stored of a bill holding a number out of range.
        const QString outOfRange = lineOutOfRange(kind, l, int(i) + 1);
        if (!outOfRange.isEmpty()) {
            r.refused << outOfRange;
            return r;
        }
        // A transfer's lines move between the header's two warehouses.
        if (kind.stock.type == StockRule::Type::Transfer)
            for (const QString& c : {kind.stock.outColumn(), kind.stock.inColumn()})
                if (l.value(c).toString().isEmpty())
                    l.insert(c, bill.header.value(c));
        stored.append(l);
        total += l.value(kind.money.total).toDouble();
    }
    r.total = money::roundHalfEven(total, 2);
    if (!kind.headerTotalColumn.isEmpty())
        bill.header.insert(kind.headerTotalColumn, r.total);
    bool headerInRange = money::storableMoney(r.total);
    for (const QVariant& v : std::as_const(bill.header))
        headerInRange = headerInRange && (!isNumber(v) || money::storableMoney(v.toDouble()));
    if (!headerInRange) {
        r.refused << QStringLiteral("合计金额超出范围，不能存盘");
        return r;
    }
    if (rowStorage.isSet() && stored.isEmpty()) {
        r.refused << kind.form.nothingToSave;
        return r;
    }

    plat::Transaction tx(db);
    if (!tx.ok()) {
        r.error = db.lastError();
        return r;
    }
    // Workstations saving the same kind on the server take turns, so a
    // number cannot be given twice; SQLite's writing transaction does the same.
    if (!plat::takeTurns(db, kind.headerTable)) {
        r.error = db.lastError();
        return r;
    }
    // Stock moves only between the warehouses of CK.
    QString unknownStore;
    if (!stored.isEmpty() && !storesKnown(db, movedStores(kind, bill, stored), &unknownStore)) {
        if (unknownStore.isEmpty())
            r.error = db.lastError();
        else
            r.refused << unknownStore;
        return r;
    }
    // The goods of the lines are still there.
    if (!bill.knownGoods.isEmpty()) {
        QStringList missing;
        if (!goodsMissing(db, bill.knownGoods, &missing)) {
            r.error = db.lastError();
            return r;
        }
        if (!missing.isEmpty()) {
            r.refused << goodsGone(missing);
            return r;
        }
    }
    if (bill.guard) {
        QStringList problems;
        if (!bill.guard(&problems)) {
            r.refused = problems;
            if (problems.isEmpty())
                r.error = g.lastError().isEmpty() ? db.lastError() : g.lastError();
            return r;
        }
    }
    QString number = bill.number;
    bool taken = false;
    if (bill.replace) {
        // The stored bill goes and this one takes its number.
        if (kind.stock.movesStock()) {
            r.error = QStringLiteral("a bill that moves stock is never replaced");
            return r;
        }
        if (!db.exec(QStringLiteral("delete from %1 where code=?").arg(lines), {number}) ||
            !db.exec(QStringLiteral("delete from %1 where code=?").arg(header), {number})) {
            r.error = db.lastError();
            return r;
        }
    } else if (!numberTaken(db, header, number, &taken)) {
        r.error = db.lastError();
        return r;
    }
    if (taken) {
        // The next free number of the department's day among the kind's own
        // bills, free among every bill of the table.
        QString next = number;
        if (bill.renumber) {
            next = bill.renumber(number);
            if (next.isEmpty()) {
                r.error = g.lastError().isEmpty() ? db.lastError() : g.lastError();
                return r;
            }
        } else if (!g.codenext_table(kind.headerTable, bill.department, bill.date, &next, kind.subKind.numberingColumn(), bill.subKind,
                                     kind.dateColumn())) {
            r.error = g.lastError();
            return r;
        }
        if (next.isEmpty() || next.compare(number, Qt::CaseInsensitive) == 0)
            next = TgrobalsForm::codenext(number);
        for (int i = 0; i < 1000 && !next.isEmpty(); ++i) {
            if (!numberTaken(db, header, next, &taken)) {
                r.error = db.lastError();
                return r;
            }
            if (!taken)
                break;
            next = bill.renumber ? bill.renumber(next) : TgrobalsForm::codenext(next);
        }
        if (next.isEmpty() || taken) {
            r.error = QStringLiteral("no free number after %1").arg(number);
            return r;
        }
        number = next;
        r.renumbered = true;
    }

    if (rowStorage.isSet()) {
        // One row per line: the number, the date, the header's columns and
        // the line's own.
        if (!insertRows(db, kind, bill, number, stored)) {
            r.error = db.lastError();
            return r;
        }
    } else {
        // Header.
        QStringList cols = {QStringLiteral("code"), QStringLiteral("date1")};
        QVariantList binds = {number, bill.date};
        if (kind.subKind.isSet()) {
            cols << kind.subKind.column;
            binds << bill.subKind;
        }
        for (const QString& c : kind.headerColumns) {
            cols << c;
            binds << (c == u"store" ? QVariant(bill.store) : c == u"department" ? QVariant(bill.department) : bill.header.value(c));
        }
        QStringList marks(cols.size(), QStringLiteral("?"));
        if (!db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(header, cols.join(u','), marks.join(u',')), binds)) {
            r.error = db.lastError();
            return r;
        }

        // Lines, many to a statement, numbered 1..n in the bill's order.
        QStringList lineCols = {QStringLiteral("code"), schema::lineNumberColumn()};
        if (kind.lineDate)
            lineCols << QStringLiteral("date1");
        if (kind.lineStore)
            lineCols << QStringLiteral("store");
        if (kind.subKind.isSet())
            lineCols << kind.subKind.column;
        lineCols << kind.lineColumns;
        const bool lined = insertMany(db, lines, lineCols, int(stored.size()), [&](int i, QVariantList* values) {
            *values << number << i + 1;
            if (kind.lineDate)
                *values << bill.date;
            if (kind.lineStore)
                *values << bill.store;
            if (kind.subKind.isSet())
                *values << bill.subKind;
            for (const QString& c : kind.lineColumns)
                *values << stored[i].value(c);
        });
        if (!lined) {
            r.error = db.lastError();
            return r;
        }

        // Stock.
        if (kind.stock.movesStock() && !stored.isEmpty() && !moveStock(g, kind, number, bill)) {
            r.error = g.lastError();
            return r;
        }
    }
    if (bill.afterWrite && !bill.afterWrite(number)) {
        r.error = g.lastError().isEmpty() ? db.lastError() : g.lastError();
        return r;
    }
    if (!tx.commit()) {
        r.error = db.lastError();
        return r;
    }
    r.ok = true;
    r.number = number;
    return r;
}

QString goodsGone(const QStringList& codes)
{
    return QStringLiteral("商品代码%1已不存在,不能存盘").arg(codes.join(QStringLiteral("、")));
}

std::function<bool(QStringList* problems)> stockOutGuard(TgrobalsForm& g, const Bill& b, bool always)
{
    QList<QPair<QString, double>> wanted;
    for (const QVariantMap& l : b.lines)
        wanted.append({l.value(QStringLiteral("wz_code")).toString(), l.value(QStringLiteral("wz_num")).toDouble()});
    TgrobalsForm* gp = &g;
    const QString store = b.store;
    return [gp, wanted, store, always](QStringList* problems) {
        if (!always) {
            const std::optional<bool> checked = gp->stock_out_checked();
            if (!checked)
                return false;
            if (!*checked)
                return true;
        }
        QString shortage;
        if (gp->check_stock(wanted, store, &shortage))
            return true;
        if (!shortage.isEmpty())
            problems->append(shortage);
        return false;
    };
}

}  // namespace bill
