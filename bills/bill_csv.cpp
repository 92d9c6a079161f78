#include "bills/bill_csv.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "core/money.h"
#include "platform/csv.h"
#include "platform/dialogs.h"
#include "bills/bill.h"
#include "bills/billform.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlRecord>

namespace bill_csv {

namespace {

// Values of the file in column order.
enum Field { Code, Name, Type, Unit, Price, Num, Money, Rate, Tax, Total, Remark, FieldCount };

// Goods codes looked up per statement, well within every engine's bound values.
constexpr int kCodesPerLookup = 500;
// Lines written per insert statement (13 values each).
constexpr int kLinesPerInsert = 1000;

// The bill form's row key of its working lines.  The grid shows the lines
// in key order; the server's physical row order changes with every update
// of a row, so the file follows the key where the table has one.
const QString kRowKey = QStringLiteral("a2");

QString rowKeyText(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

QString fieldText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return money::numberText(v.toDouble());
    default:
        return v.toString();
    }
}

void logDbError(TgrobalsForm& g, const QString& table)
{
    qWarning().noquote() << "database error on" << table << ":" << g.db().lastError();
}

struct Line {
    QString code;
    QString name, type, unit, remark;
    double price = 0, num = 0, rate = 0;
};

// An empty value is 0; false when the text is not a number.
bool number(const QString& text, double* value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *value = 0;
        return true;
    }
    if (!TgrobalsForm::isfloat(t))
        return false;
    *value = t.toDouble();
    return true;
}

// The goods master's spelling of each code it holds, by the code in lower case.
bool knownGoods(TgrobalsForm& g, const QStringList& codes, QHash<QString, QString>* known)
{
    for (qsizetype from = 0; from < codes.size(); from += kCodesPerLookup) {
        const QStringList part = codes.mid(from, kCodesPerLookup);
        QVariantList binds;
        for (const QString& c : part)
            binds << c;
        QList<QSqlRecord> rows;
        const QString marks = QStringList(part.size(), QStringLiteral("?")).join(u',');
        if (!g.db().select(QStringLiteral("select code from wzdm where code in (%1)").arg(marks), binds, &rows))
            return false;
        for (const QSqlRecord& r : rows) {
            const QString code = r.value(0).toString();
            known->insert(code.toLower(), code);
        }
    }
    return true;
}

}  // namespace

const QStringList& captions()
{
    static const QStringList c = QStringLiteral("商品代码,商品名称,商品规格,计量单位,单价,数量,金额,税率(％),税额,小计,备注").split(u',');
    return c;
}

const QStringList& columns()
{
    static const QStringList c = {QStringLiteral("wz_code"),  QStringLiteral("wz_name"),   QStringLiteral("wz_type"),
                                  QStringLiteral("wz_unit"),  QStringLiteral("wz_price"),  QStringLiteral("wz_num"),
                                  QStringLiteral("wz_money"), QStringLiteral("tax_rate"),  QStringLiteral("tax_money"),
                                  QStringLiteral("all_money"), QStringLiteral("remark")};
    return c;
}

ExportResult exportLines(TgrobalsForm& g, const QString& workTable, const QString& path)
{
    ExportResult r;
    plat::Db& db = g.db();
    const QString t = db.tableSql(workTable);
    if (t.isEmpty()) {
        r.outcome = ExportResult::DbError;
        r.error = QStringLiteral("not a table name: %1").arg(workTable);
        return r;
    }
    QList<QSqlRecord> records;
    const QString order = db.columnExists(workTable, kRowKey) ? kRowKey + QStringLiteral(", ") + db.rowOrderColumn() : db.rowOrderColumn();
    if (!db.select(QStringLiteral("select %1 from %2 order by %3").arg(columns().join(u','), t, order), {}, &records)) {
        logDbError(g, workTable);
        r.outcome = ExportResult::DbError;
        r.error = db.lastError();
        return r;
    }
    if (records.isEmpty()) {
        r.outcome = ExportResult::Empty;
        return r;
    }
    QList<QStringList> rows;
    rows.reserve(records.size());
    for (const QSqlRecord& rec : records) {
        QStringList values;
        for (int i = 0; i < FieldCount; ++i)
            values << fieldText(rec.value(i));
        rows << values;
    }
    if (!plat::writeCsv(path, captions(), rows, &r.error)) {
        r.outcome = ExportResult::FileError;
        return r;
    }
    r.lines = int(rows.size());
    return r;
}

ImportResult importLines(TgrobalsForm& g, const QString& workTable, const QString& path, const QString& billNumber, bool repeats)
{
    ImportResult r;
    plat::Db& db = g.db();
    const QString t = db.tableSql(workTable);
    if (t.isEmpty()) {
        r.outcome = ImportResult::DbError;
        r.error = QStringLiteral("not a table name: %1").arg(workTable);
        return r;
    }
    plat::CsvTable file;
    if (!plat::readCsv(path, &file, &r.error)) {
        r.outcome = ImportResult::FileError;
        return r;
    }
    // A spreadsheet may add empty cells after the last caption.
    QStringList header = file.header;
    while (header.size() > FieldCount && header.last().trimmed().isEmpty())
        header.removeLast();
    if (!plat::csvHeaderMatches(header, captions())) {
        r.outcome = ImportResult::WrongFormat;
        return r;
    }

    // The lines worth taking, first of each goods code.
    QList<Line> lines;
    QSet<QString> taken;
    for (QStringList values : file.rows) {
        if (values.size() < 2)
            continue;  // not a bill line
        // An older file wrote the remark bare: its commas made more values.
        if (values.size() > FieldCount) {
            const QString remark = values.mid(Remark).join(u',');
            values = values.mid(0, Remark);
            values << remark;
        }
        Line l;
        l.code = values.value(Code).trimmed();
        if (l.code.isEmpty() || (!repeats && taken.contains(l.code.toLower())))
            continue;
        if (!number(values.value(Price), &l.price) || !number(values.value(Num), &l.num) ||
            !number(values.value(Rate), &l.rate)) {
            if (!r.badNumbers.contains(l.code))
                r.badNumbers << l.code;
            continue;
        }
        l.name = values.value(Name);
        l.type = values.value(Type);
        l.unit = values.value(Unit);
        l.remark = values.value(Remark);
        taken.insert(l.code.toLower());
        lines << l;
    }

    QStringList codes;
    for (const Line& l : lines)
        codes << l.code;
    QHash<QString, QString> known;
    if (!knownGoods(g, codes, &known)) {
        logDbError(g, QStringLiteral("wzdm"));
        r.outcome = ImportResult::DbError;
        r.error = db.lastError();
        return r;
    }
    QList<Line> kept;
    for (Line l : lines) {
        const auto it = known.constFind(l.code.toLower());
        if (it == known.constEnd()) {
            r.unknownGoods << l.code;
            continue;
        }
        l.code = *it;
        kept << l;
    }

    // Replace the lines, all or nothing.
    plat::Transaction tx(db);
    if (!tx.ok() || !db.exec(QStringLiteral("delete from %1").arg(t))) {
        logDbError(g, workTable);
        r.outcome = ImportResult::DbError;
        r.error = db.lastError();
        return r;
    }
    QStringList cols = {QStringLiteral("code"),      QStringLiteral("wz_code"),   QStringLiteral("wz_name"),
                        QStringLiteral("wz_type"),   QStringLiteral("wz_unit"),   QStringLiteral("wz_num"),
                        QStringLiteral("wz_price"),  QStringLiteral("wz_money"),  QStringLiteral("tax_rate"),
                        QStringLiteral("tax_money"), QStringLiteral("all_money"), QStringLiteral("remark")};
    // The lines keyed in the file's order, where the table has the key.
    const bool keyed = db.columnExists(workTable, kRowKey);
    if (keyed)
        cols << kRowKey;
    const QString rowMarks = u'(' + QStringList(cols.size(), QStringLiteral("?")).join(u',') + u')';
    for (qsizetype from = 0; from < kept.size(); from += kLinesPerInsert) {
        const qsizetype to = qMin(kept.size(), from + kLinesPerInsert);
        QStringList rows;
        QVariantList binds;
        for (qsizetype i = from; i < to; ++i) {
            const Line& l = kept[i];
            const bill::LineMoney m = bill::lineMoney(l.num, l.price, l.rate);
            rows << rowMarks;
            binds << billNumber << l.code << l.name << l.type << l.unit << l.num << l.price << m.wz_money << l.rate << m.tax_money
                  << m.all_money << l.remark;
            if (keyed)
                binds << rowKeyText(int(i) + 1);
        }
        if (!db.exec(QStringLiteral("insert into %1 (%2) values %3").arg(t, cols.join(u','), rows.join(u',')), binds)) {
            logDbError(g, workTable);
            r.outcome = ImportResult::DbError;
            r.error = db.lastError();
            return r;
        }
    }
    if (!tx.commit()) {
        logDbError(g, workTable);
        r.outcome = ImportResult::DbError;
        r.error = db.lastError();
        return r;
    }
    r.lines = int(kept.size());
    return r;
}

// ---- the bill form's buttons ---------------------------------------------------

namespace {

QString fileErrorText(const QString& detail) { return QStringLiteral("文件读写出错: ") + detail; }

}  // namespace

bool out_dataBitBtnClick(TgrobalsForm& g, const QString& workTable)
{
    QVariant rows;
    const QString t = g.db().tableSql(workTable);
    if (t.isEmpty() || !g.db().scalar(QStringLiteral("select count(*) from %1").arg(t), {}, &rows)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    if (rows.toInt() == 0)
        return false;
    const QString path = plat::askCsvSaveFile(QStringLiteral("导出数据"));
    if (path.isEmpty())
        return false;
    const ExportResult r = exportLines(g, workTable, path);
    switch (r.outcome) {
    case ExportResult::Written:
        plat::messageBox(QStringLiteral("数据导出完毕"));
        return true;
    case ExportResult::Empty:
        return false;
    case ExportResult::FileError:
        plat::messageBox(fileErrorText(r.error));
        return false;
    case ExportResult::DbError:
        plat::messageBox(msg::dbError());
        return false;
    }
    return false;
}

QString skippedText(const ImportResult& r)
{
    QStringList parts;
    if (!r.unknownGoods.isEmpty())
        parts << QStringLiteral("以下商品代码在商品资料中不存在，没有导入：") + r.unknownGoods.join(QStringLiteral("，"));
    if (!r.badNumbers.isEmpty())
        parts << QStringLiteral("以下商品的单价、数量或税率不是数字，没有导入：") + r.badNumbers.join(QStringLiteral("，"));
    return parts.join(u'\n');
}

bool in_dataBitBtnClick(TgrobalsForm& g, const QString& workTable, const QString& billNumber, const ImportOptions& options)
{
    if (options.ask) {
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
    const ImportResult r = importLines(g, workTable, path, billNumber, options.repeats);
    switch (r.outcome) {
    case ImportResult::Imported:
        break;
    case ImportResult::WrongFormat:
        plat::messageBox(QStringLiteral("你导入的文件的格式不正确"));
        return false;
    case ImportResult::FileError:
        plat::messageBox(fileErrorText(r.error));
        return false;
    case ImportResult::DbError:
        plat::messageBox(msg::dbError());
        return false;
    }
    const QString skipped = skippedText(r);
    if (!skipped.isEmpty())
        plat::messageBox(skipped, msg::hintCaption());
    plat::messageBox(options.done);
    return true;
}

ImportOptions ImportOptions::of(const bill::CsvSpec& csv)
{
    ImportOptions o;
    o.ask = csv.ask;
    o.repeats = csv.repeats;
    o.done = csv.done;
    return o;
}

void useForBills(const bill::Kind& kind) { useForBills(kind.form.formClass, ImportOptions::of(kind.csv)); }

void useForBills(const QString& formClass, const ImportOptions& options)
{
    billform::Hooks& hooks = billform::hooks(formClass);
    hooks.exportLines = [](billform::BillForm& b) { return out_dataBitBtnClick(b.g(), b.workTable()); };
    hooks.importLines = [options](billform::BillForm& b) {
        return in_dataBitBtnClick(b.g(), b.workTable(), b.header().number, options);
    };
}

}  // namespace bill_csv
