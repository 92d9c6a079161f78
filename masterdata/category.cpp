/*
 * Sets up goods categories for the shared record editor and handles what that editor does not: a
 * delete that first looks for goods, and the category file. editorConfig supplies the boxes, the
 * checks and the capitalised short, while remove and importCsv talk to the database themselves,
 * each inside one transaction that is committed only at the very end. The column order given by
 * columns() is shared by the boxes, the exported rows and the insert of an import.
 */
#include "masterdata/category.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "platform/csv.h"
#include "platform/dialogs.h"
#include "platform/sqldb.h"

namespace category {

namespace {

QString tableName() { return QString::fromLatin1(kTable); }

}  // namespace

// importCsv reads a file row by position, v[0] as the code up to v[4] as the remark, and inserts
// it under these names. A change of order or count here must therefore be made in csvHeader,
// displayLabels and the insert's five placeholders as well.
const QStringList& columns()
{
    static const QStringList list = {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("short"),
                                     QStringLiteral("unit"), QStringLiteral("remark")};
    return list;
}

const QStringList& displayLabels()
{
    static const QStringList list = {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("简称"),
                                     QStringLiteral("计量单位"), QStringLiteral("备注")};
    return list;
}

// Kept as one string and split at the commas for both export and import, so a title cannot itself
// contain a comma.
QString csvHeader() { return QStringLiteral("商品类别代码,商品类别名称,简称,计量单位,备注"); }

recedit::Config editorConfig()
{
    using recedit::Check;
    using recedit::Field;
    recedit::Config c;
    c.table = tableName();
    c.keyColumn = QStringLiteral("code");
    c.rightsKey = QString::fromLatin1(kRightsKey);
    c.countCaption = QStringLiteral("商品类别总数：");

    // A stored category is shown read-only; only its unit box stays usable.
    Field code{QStringLiteral("code"), QStringLiteral("代码")};
    code.keyLocked = true;
    Field name{QStringLiteral("name"), QStringLiteral("名称")};
    name.keyLocked = true;
    name.chinese = true;
    Field shortName{QStringLiteral("short"), QStringLiteral("简称")};
    shortName.keyLocked = true;
    Field unit{QStringLiteral("unit"), QStringLiteral("单位")};
    unit.source = QStringLiteral("units.units");
    Field remark{QStringLiteral("remark"), QStringLiteral("备注")};
    remark.keyLocked = true;
    remark.chinese = true;
    c.fields = {code, name, shortName, unit, remark};

    // Name, code and short form one chain: only the first missing one is named.
    Check required{Check::Custom};
    // The test shows its own message, because only the loop knows which box is missing, and so the
    // check carries no message. Blanks count as empty: with the name "  " and no code, just the
    // name is told.
    required.test = [](TgrobalsForm&, const recedit::Values& v, bool) {
        const std::pair<const char*, QString> chain[] = {
            {"name", QStringLiteral("名称不能为空")},
            {"code", QStringLiteral("单号不能为空")},
            {"short", QStringLiteral("简称不能为空")},
        };
        for (const auto& [column, message] : chain)
            if (v.value(QString::fromLatin1(column)).trimmed().isEmpty()) {
                plat::messageBox(message);
                return false;
            }
        return true;
    };
    // Any stored category with this code is a repeat, whatever the letter case.
    Check unique{Check::Unique, {QStringLiteral("code")}, QStringLiteral("单号重复,请重新输入一个单号")};
    unique.onlyWhenFilled = true;
    Check firstDigit{Check::Custom};
    firstDigit.message = QStringLiteral("单号第一位不能为0");
    // An empty code passes here, since it does not start with 0; the required chain has already
    // refused it.
    firstDigit.test = [](TgrobalsForm&, const recedit::Values& v, bool) {
        return !v.value(QStringLiteral("code")).startsWith(u'0');
    };
    c.checks = {required, unique, firstDigit};
    c.stopAtFirstFailure = false;

    // importCsv bypasses this hook and capitalises the short itself, so that both ways in store it
    // alike. A change here belongs there too.
    c.beforeStore = [](recedit::Values& v) { v[QStringLiteral("short")] = v.value(QStringLiteral("short")).toUpper(); };
    return c;
}

bool inUse(TgrobalsForm& g, const QString& name, bool* used)
{
    *used = true;
    const Lookup l = g.seek11(QStringLiteral("wzdm"), QStringLiteral("type"), name);
    if (l.failed())
        return false;
    *used = l.found();
    return true;
}

// Goods refer to a category by name while the delete goes by code, so the rows of the code are
// read first and the name of each is looked up among the goods. One name in use keeps all rows of
// that code. Lookups and delete share the transaction, and a return before the commit leaves
// nothing deleted.
Removal remove(TgrobalsForm& g, const QString& code)
{
    plat::Transaction tx(g.db());
    if (!tx.ok())
        return Removal::Failed;
    const Lookup rows = g.seek11(tableName(), QStringLiteral("code"), code);
    if (rows.failed())
        return Removal::Failed;
    for (const QSqlRecord& r : rows.rows) {
        bool used = true;
        if (!inUse(g, r.value(QStringLiteral("name")).toString(), &used))
            return Removal::Failed;
        if (used)
            return Removal::InUse;
    }
    if (!g.deletefromtable3(tableName(), QStringLiteral("code"), code) || !tx.commit())
        return Removal::Failed;
    return Removal::Removed;
}

// ---- the category file ------------------------------------------------------

QString importDoneText(const plat::CsvResult& result)
{
    return QStringLiteral("数据导入完毕\n导入 %1 条，跳过 %2 条（代码或名称已经存在，或者为空）").arg(result.rows).arg(result.skippedCount());
}

plat::CsvResult exportCsv(TgrobalsForm& g, const QString& path)
{
    plat::CsvResult r;
    const Lookup l = g.orderby1(tableName(), QStringLiteral("code"));
    if (l.failed())
        return r.fail(plat::CsvResult::DbError, l.error);
    QList<QStringList> rows;
    for (const QSqlRecord& rec : l.rows) {
        QStringList values;
        for (const QString& c : columns())
            values << rec.value(c).toString();
        rows << values;
    }
    return plat::exportCsv(path, csvHeader().split(u','), rows);
}

plat::CsvResult importCsv(TgrobalsForm& g, const QString& path)
{
    plat::CsvResult r;
    plat::CsvTable file;
    if (!plat::readCsv(path, csvHeader().split(u','), &file, &r))
        return r;

    plat::Db& db = g.db();
    const QString t = db.tableSql(tableName());
    QStringList cols;
    for (const QString& c : columns())
        cols << db.columnSql(c);
    const QString insert = QStringLiteral("insert into %1 (%2) values (?,?,?,?,?)").arg(t, cols.join(u','));

    // Puts the database error into the result and hands that back, so that a failing step can
    // report and leave in one statement. Leaving this way skips the commit, and with it the rows
    // inserted so far.
    const auto failed = [&](const QString& error) { return r.fail(plat::CsvResult::DbError, error); };
    plat::Transaction tx(db);
    if (!tx.ok())
        return failed(db.lastError());
    for (qsizetype row = 0; row < file.rows.size(); ++row) {
        // A copy, because the short is capitalised in it further down. code and name refer into
        // this list, so its length must not change while they are in use.
        QStringList v = file.rows[row];
        const QString& code = v[0];
        const QString& name = v[1];
        if (code.trimmed().isEmpty() || name.trimmed().isEmpty()) {
            r.skip(file.lines[row], code, plat::CsvSkip::Refused);
            continue;
        }
        // A code or a name that is stored already (letter case ignored, rows
        // of this file included) leaves the line out.
        bool repeat = false;
        // The lookups run while the import's own transaction is open, which is how earlier lines
        // of the file count too: of two lines with code C00001 the first is inserted and the
        // second is then found and skipped.
        for (const QString& column : {QStringLiteral("code"), QStringLiteral("name")}) {
            const Lookup l = g.seek11(tableName(), column, column == u"code" ? code : name);
            if (l.failed())
                return failed(l.error);
            repeat = repeat || l.found();
        }
        if (repeat) {
            r.skip(file.lines[row], code, plat::CsvSkip::Refused);
            continue;
        }
        v[2] = v[2].toUpper();
        if (!db.exec(insert, {v[0], v[1], v[2], v[3], v[4]}))
            return failed(db.lastError());
        // Counts inserted rows, which are stored for good only once the commit below succeeds; a
        // failed commit returns through failed instead.
        ++r.rows;
    }
    if (!tx.commit())
        return failed(db.lastError());
    return r;
}

}  // namespace category
