/*
 * Moves a bill's lines between the bill form's working table and a CSV file. The button functions
 * hold the dialogs and messages and leave the work to exportLines and importLines, which show
 * nothing and report through a CsvResult. An import runs in three steps: the file is parsed and
 * its lines filtered, the goods codes are looked up in the master, and then the table's lines are
 * replaced in one transaction. Lines left out on the way are recorded in the result, from which
 * skippedText builds the message for the operator.
 */
#include "bills/bill_csv.h"
#include "platform/sqldb.h"

#include "core/csv_value.h"
#include "core/csvtell.h"
#include "core/grobals.h"
#include "core/masters.h"
#include "core/messages.h"
#include "core/money.h"
#include "platform/dialogs.h"

#include <QDebug>
#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <optional>

namespace bill_csv {

namespace {

// Values bound per insert statement, within SQLite's 32766.
constexpr int kValuesPerInsert = 30000;

// The bill form's row key of its working lines.  The grid shows the lines
// in key order; the server's physical row order changes with every update
// of a row, so the file follows the key where the table has one.
const QString kRowKey = QStringLiteral("a2");
const QString kGoodsCode = QStringLiteral("wz_code");

// Zero-padding makes the keys sort as text in number order: 2 gives 000002 and 10 gives 000010,
// where a plain 10 would come before 2. Six digits hold this up to 999999.
QString rowKeyText(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

// The line columns that hold numbers: what the money rules read and write.
bool isNumber(const bill::Kind& kind, const QString& column)
{
    static const QStringList numbers = {QStringLiteral("wz_num"),   QStringLiteral("wz_price"),  QStringLiteral("rate"),
                                        QStringLiteral("tax_rate"),
                                        QStringLiteral("wz_money"), QStringLiteral("tax_money"), QStringLiteral("all_money")};
    // The columns of the kind's money rule count as numbers too, so a kind that computes further
    // columns needs no entry in the list above.
    return numbers.contains(column) || kind.money.computed.contains(column);
}

// The working lines that hold a goods: the grid's empty entry line is none.
QString withGoods(plat::Db& db) { return QStringLiteral("where trim(%1) <> ''").arg(db.columnSql(kGoodsCode)); }

// Reads the last error, so it has to be called straight after the failure, before another
// statement can replace that text. Returning r lets a caller log, record and leave in one line.
plat::CsvResult& dbFailed(TgrobalsForm& g, const QString& table, plat::CsvResult& r)
{
    qWarning().noquote() << "database error on" << table << ":" << g.db().lastError();
    return r.fail(plat::CsvResult::DbError, g.db().lastError());
}

// A value of a number column: an empty value is 0; anything but a number
// within range leaves the row out for that reason.
std::optional<plat::CsvSkip::Reason> number(const QString& text, double* value)
{
    *value = 0;
    switch (money::entered(text, value)) {
    case money::Entry::Empty:
    case money::Entry::Number:
        return std::nullopt;
    case money::Entry::NotNumber:
        return plat::CsvSkip::BadValue;
    case money::Entry::OutOfRange:
        break;
    }
    return plat::CsvSkip::OutOfRange;
}

}  // namespace

plat::CsvResult exportLines(TgrobalsForm& g, const bill::Kind& kind, const QString& workTable, const QString& path)
{
    plat::CsvResult r;
    plat::Db& db = g.db();
    const QString t = db.tableSql(workTable);
    QStringList cols;
    for (const QString& c : kind.csv.columns)
        cols << db.columnSql(c);
    // Table and column names cannot be bound as parameters and go into the SQL text, so an empty
    // result from tableSql or columnSql stops the export before a statement is built.
    if (t.isEmpty() || cols.contains(QString()))
        return r.fail(plat::CsvResult::DbError, QStringLiteral("not a table or column name: %1").arg(workTable));
    QList<QSqlRecord> records;
    // The row order column breaks ties between equal keys, and is the whole order where the table
    // has no a2.
    const QString order = db.columnExists(workTable, kRowKey) ? kRowKey + QStringLiteral(", ") + db.rowOrderColumn() : db.rowOrderColumn();
    if (!db.select(QStringLiteral("select %1 from %2 %3 order by %4").arg(cols.join(u','), t, withGoods(db), order), {}, &records))
        return dbFailed(g, workTable, r);
    QList<plat::CsvRow> rows;
    rows.reserve(records.size());
    for (const QSqlRecord& rec : records) {
        plat::CsvRow values;
        // Values are read by position: the select lists the kind's columns in order, so value i
        // belongs under caption i.
        for (int i = 0; i < cols.size(); ++i)
            values << csv_value::stored(rec.value(i));
        rows << values;
    }
    return plat::exportCsv(path, kind.csv.captions, rows);
}

// Nothing is written before the file is parsed and the codes are looked up, so a failure in either
// leaves the table untouched. From the delete on, a failure returns before the commit.
plat::CsvResult importLines(TgrobalsForm& g, const bill::Kind& kind, const QString& workTable, const QString& path,
                            const QString& billNumber)
{
    plat::CsvResult r;
    plat::Db& db = g.db();
    const QString t = db.tableSql(workTable);
    const QStringList& fileColumns = kind.csv.columns;
    const qsizetype codeAt = fileColumns.indexOf(kGoodsCode);
    if (t.isEmpty() || codeAt < 0)
        return r.fail(plat::CsvResult::DbError, QStringLiteral("not a bill line table or file: %1").arg(workTable));
    plat::CsvTable file;
    if (!plat::readCsv(path, kind.csv.captions, &file, &r, true))
        return r;

    // The lines worth taking, first of each goods code unless the kind takes repeats.
    struct Taken {
        QVariantMap values;
        // The file's line number travels with the values because an unknown goods is found after
        // the parsing loop and is still reported by its line.
        int line = 0;
    };
    QList<Taken> lines;
    QSet<QString> taken;
    for (qsizetype row = 0; row < file.rows.size(); ++row) {
        const QStringList& values = file.rows[row];
        const QString code = values.value(codeAt).trimmed();
        if (code.isEmpty())
            continue;
        // Codes are compared folded, so ab1 repeats AB1. A kind without nameRepeats drops the
        // repeat with no entry in the result.
        if (!kind.csv.repeats && taken.contains(plat::foldCase(code))) {
            if (kind.csv.nameRepeats)
                r.skip(file.lines[row], code, plat::CsvSkip::Refused);
            continue;
        }
        QVariantMap l;
        std::optional<plat::CsvSkip::Reason> refused;
        // The order of the branches matters: an empty rate must be caught before the number
        // branch, which would store it as 0.
        for (qsizetype i = 0; i < fileColumns.size(); ++i) {
            const QString& column = fileColumns[i];
            if (i == codeAt) {
                l.insert(column, code);
            } else if (kind.csv.recompute && kind.money.computed.contains(column)) {
                // Passed over before the number check, so whatever the file holds in a computed
                // column cannot refuse the line.
                continue;
            } else if (column == u"rate" && values[i].trimmed().isEmpty()) {
                // No discount given: the full price, as a goods without one.
                l.insert(column, 100.0);
            } else if (isNumber(kind, column)) {
                double v = 0;
                const std::optional<plat::CsvSkip::Reason> bad = number(values[i], &v);
                // The first bad column gives the reason; later ones do not change it, and the line
                // is reported once.
                if (bad && !refused)
                    refused = bad;
                l.insert(column, v);
            } else {
                l.insert(column, values[i]);
            }
        }
        if (refused) {
            r.skip(file.lines[row], code, *refused);
            continue;
        }
        // The rule works on the finished line, so it runs after the column loop, and it writes its
        // results into l.
        if (kind.csv.recompute && kind.money.apply)
            kind.money.apply(l);
        // Money past its range, as the file gives it or as the rule makes it.
        bool moneyInRange = true;
        for (const QString& c : kind.money.computed)
            moneyInRange = moneyInRange && money::storableMoney(l.value(c).toDouble());
        if (!moneyInRange) {
            r.skip(file.lines[row], code, plat::CsvSkip::OutOfRange);
            continue;
        }
        // Recorded only once the line has passed its checks. If the first line of A1 has x as its
        // quantity and a later one has 5, the first is reported as a bad value and the later one
        // is still taken.
        taken.insert(plat::foldCase(code));
        lines << Taken{l, file.lines[row]};
    }

    QStringList codes;
    for (const Taken& l : lines)
        codes << l.values.value(kGoodsCode).toString();
    // One lookup serves all the lines; its result is keyed by the folded code.
    QHash<QString, QString> known;
    if (!masters::spellings(g.db(), QStringLiteral("wzdm"), codes, &known))
        return dbFailed(g, QStringLiteral("wzdm"), r);
    QList<QVariantMap> kept;
    for (Taken& l : lines) {
        const QString code = l.values.value(kGoodsCode).toString();
        const auto it = known.constFind(plat::foldCase(code));
        if (it == known.constEnd()) {
            r.skip(l.line, code, plat::CsvSkip::Unknown);
            continue;
        }
        // The master's spelling replaces the file's: ab1 in the file is stored as AB1 when the
        // master has it so.
        l.values.insert(kGoodsCode, *it);
        kept << l.values;
    }

    // Replace the lines, all or nothing.
    plat::Transaction tx(db);
    if (!tx.ok() || !db.exec(QStringLiteral("delete from %1").arg(t)))
        return dbFailed(g, workTable, r);
    // A recomputing kind also stores computed columns that the file does not carry; their values
    // come from the line's map.
    QStringList cols = fileColumns;
    for (const QString& c : kind.csv.recompute ? kind.money.computed : QStringList())
        if (!cols.contains(c))
            cols << c;
    // The lines keyed in the file's order, where the table has the key.
    const bool keyed = db.columnExists(workTable, kRowKey);
    // The column list and the bound values must keep one order: the bill number, then cols, then
    // the row key.
    QStringList colsSql = {db.columnSql(QStringLiteral("code"))};
    for (const QString& c : cols)
        colsSql << db.columnSql(c);
    if (keyed)
        colsSql << kRowKey;
    if (colsSql.contains(QString())) {
        // Sets the text first because dbFailed reports the database's last error, and no statement
        // has failed here.
        db.setError(QStringLiteral("not a column name in %1").arg(cols.join(u',')));
        return dbFailed(g, workTable, r);
    }
    const QString rowMarks = u'(' + QStringList(colsSql.size(), QStringLiteral("?")).join(u',') + u')';
    // With 12 columns a statement takes 30000 / 12 = 2500 lines, so 6000 lines go in as 2500, 2500
    // and 1000. The lower bound of 1 keeps the loop advancing.
    const qsizetype perInsert = qMax<qsizetype>(1, kValuesPerInsert / colsSql.size());
    for (qsizetype from = 0; from < kept.size(); from += perInsert) {
        const qsizetype to = qMin(kept.size(), from + perInsert);
        QStringList rows;
        QVariantList binds;
        for (qsizetype i = from; i < to; ++i) {
            const QVariantMap& l = kept[i];
            rows << rowMarks;
            binds << billNumber;
            for (const QString& c : cols)
                binds << l.value(c);
            // i counts over the whole import, not the batch, so the keys run on: after a first
            // batch of 2500 lines the next key is 002501.
            if (keyed)
                binds << rowKeyText(int(i) + 1);
        }
        if (!db.exec(QStringLiteral("insert into %1 (%2) values %3").arg(t, colsSql.join(u','), rows.join(u',')), binds))
            return dbFailed(g, workTable, r);
    }
    if (!tx.commit())
        return dbFailed(g, workTable, r);
    r.rows = int(kept.size());
    return r;
}

// ---- the bill form's buttons ---------------------------------------------------

bool out_dataBitBtnClick(TgrobalsForm& g, const bill::Kind& kind, const QString& workTable)
{
    // Counts with the same filter the export uses, so a bill with nothing to write ends before the
    // file dialog opens.
    QVariant rows;
    const QString t = g.db().tableSql(workTable);
    if (t.isEmpty() || !g.db().scalar(QStringLiteral("select count(*) from %1 %2").arg(t, withGoods(g.db())), {}, &rows)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    if (rows.toInt() == 0)
        return false;
    const QString path = plat::askCsvSaveFile(QStringLiteral("导出数据"));
    if (path.isEmpty())
        return false;
    const plat::CsvResult r = exportLines(g, kind, workTable, path);
    msg::tellExport(r);
    return r.done();
}

QString skippedText(const plat::CsvResult& r)
{
    QStringList parts;
    const QStringList unknown = r.skippedNames(plat::CsvSkip::Unknown);
    if (!unknown.isEmpty())
        parts << QStringLiteral("以下商品代码在商品资料中不存在，没有导入：") + unknown.join(QStringLiteral("，"));
    // importLines gives Refused to repeated goods alone, so the reason can be worded as a repeat
    // here.
    const QStringList repeated = r.skippedNames(plat::CsvSkip::Refused);
    if (!repeated.isEmpty())
        parts << QStringLiteral("以下商品代码重复，只导入了第一行：") + repeated.join(QStringLiteral("，"));
    const QStringList bad = r.skippedNames(plat::CsvSkip::BadValue);
    if (!bad.isEmpty())
        parts << QStringLiteral("以下商品的单价、数量或税率不是数字，没有导入：") + bad.join(QStringLiteral("，"));
    return parts.join(u'\n');
}

bool in_dataBitBtnClick(TgrobalsForm& g, const bill::Kind& kind, const QString& workTable, const QString& billNumber)
{
    if (kind.csv.ask) {
        // An unset result is a failed count and is told to the operator. A count of 0 ends
        // quietly, as an empty master would leave out each line as unknown.
        const std::optional<int> goods = g.all_num(QStringLiteral("wzdm"));
        if (!goods) {
            plat::messageBox(msg::dbError());
            return false;
        }
        if (*goods == 0)
            return false;
        if (!plat::confirm(QStringLiteral("确定要导入数据吗?"), msg::hintCaption()))
            return false;
        plat::messageBox(QStringLiteral("提示：导入数据后，请运行 系统维护-〉库存校验"));
    }
    const QString path = plat::askCsvOpenFile(QStringLiteral("导入数据"));
    if (path.isEmpty())
        return false;
    const plat::CsvResult r = importLines(g, kind, workTable, path, billNumber);
    msg::tellCsv(r, kind.csv.done, skippedText(r));
    return r.done();
}

}  // namespace bill_csv
