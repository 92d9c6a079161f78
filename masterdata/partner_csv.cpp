// The CSV files of suppliers and customers, and the table export and import
// that the staff file shares.
#include "masterdata/partner.h"

#include "core/csv_value.h"
#include "core/grobals.h"
#include "platform/csv.h"

namespace partner {

namespace {

QStringList list(std::initializer_list<const char*> texts)
{
    QStringList l;
    for (const char* t : texts)
        l << QString::fromUtf8(t);
    return l;
}

}  // namespace

// Position i here, caption i in csvCaptions and cell i of a CSV row stand for the same field. For
// customers, position 5 is card_rate and its caption is 会员折扣. A column added or moved here needs
// the same change there, or values land in the wrong field.
const QStringList& csvColumns(Kind kind)
{
    static const QStringList suppliers = list({"code", "unitname", "short", "name", "address", "region", "tel", "mobil",
                                               "fax", "email", "qq", "unitnet", "post", "bankname", "bankcode",
                                               "taxcode", "remark", "bankname2", "bankcode2"});
    static const QStringList customers = list({"code", "unitname", "short", "name", "card", "card_rate", "address",
                                               "region", "tel", "mobil", "fax", "email", "qq", "unitnet", "post",
                                               "bankname", "bankcode", "taxcode", "remark", "bankname2", "bankcode2"});
    return kind == Kind::Supplier ? suppliers : customers;
}

const QStringList& csvCaptions(Kind kind)
{
    static const QStringList suppliers =
        list({"供应商代码", "供应商名称", "简称", "联系人", "地址", "所属地区", "电话", "移动电话", "传真", "电子邮箱",
              "qq号", "单位网址", "邮编", "开户银行", "银行账号", "纳税号", "备注", "开户银行2", "银行账号2"});
    static const QStringList customers =
        list({"客户代码", "客户名称", "简称", "联系人", "会员卡号", "会员折扣", "地址", "所属地区", "电话", "移动电话",
              "传真", "电子邮箱", "qq号", "单位网址", "邮编", "开户银行", "银行账号", "纳税号", "备注", "开户银行2",
              "银行账号2"});
    return kind == Kind::Supplier ? suppliers : customers;
}

plat::CsvResult exportTable(TgrobalsForm& g, const QString& table, const QStringList& columns, const QStringList& captions,
                            const QString& orderColumn, const QString& path)
{
    plat::CsvResult r;
    plat::Db& db = g.db();
    QStringList cs;
    for (const QString& c : columns)
        cs << db.columnSql(c);
    QList<QSqlRecord> records;
    // An empty text from columnSql marks a name it does not accept. The test stands first so that
    // one such column ends the export before a select with a gap in its list is sent.
    if (cs.contains(QString()) ||
        !db.select(QStringLiteral("select %1 from %2 order by %3").arg(cs.join(u','), db.tableSql(table), db.columnSql(orderColumn)), {},
                   &records)) {
        g.error_db(table);
        return r.fail(plat::CsvResult::DbError, db.lastError());
    }
    QList<plat::CsvRow> rows;
    for (const QSqlRecord& rec : records) {
        plat::CsvRow values;
        // The select lists the columns in the order of columns, so field i of the record belongs
        // under caption i.
        for (int i = 0; i < columns.size(); ++i)
            values << csv_value::stored(rec.value(i));
        rows << values;
    }
    return plat::exportCsv(path, captions, rows);
}

// Inserts the file's rows in one transaction, with judge deciding on each. Every error return
// comes before tx.commit(), so a database error at the 50th row does not commit the 49 before it.
plat::CsvResult importTable(TgrobalsForm& g, const QString& table, const QStringList& columns, const QStringList& captions,
                            const QString& path, const std::function<RowVerdict(recedit::Values&, QString* why)>& judge)
{
    plat::CsvResult r;
    plat::CsvTable file;
    if (!plat::readCsv(path, captions, &file, &r))
        return r;
    plat::Db& db = g.db();
    const auto failed = [&] {
        g.error_db(table);
        return r.fail(plat::CsvResult::DbError, db.lastError());
    };
    // Rows are named by their code.
    const qsizetype codeAt = qMax<qsizetype>(0, columns.indexOf(QStringLiteral("code")));
    plat::Transaction tx(db);
    if (!tx.ok())
        return failed();
    for (qsizetype row = 0; row < file.rows.size(); ++row) {
        const QStringList& line = file.rows[row];
        recedit::Values values;
        // value(i) gives an empty text where a line has fewer cells than there are columns.
        for (int i = 0; i < columns.size(); ++i)
            values[columns[i]] = line.value(i);
        QString why;
        // judge gets the values by reference and may change them or add columns; the insert stores
        // what it leaves. It runs after the earlier rows were inserted, in the same transaction.
        switch (judge(values, &why)) {
        case RowVerdict::Failed:
            return failed();
        case RowVerdict::Skip:
            // Without a code column indexOf gives -1, which codeAt raises to 0, so the first cell
            // names the row.
            r.skip(file.lines[row], line.value(codeAt), plat::CsvSkip::Refused, why);
            continue;
        case RowVerdict::Take:
            break;
        }
        QStringList cs, marks;
        QVariantList binds;
        // The statement follows the keys of values, not columns, so that fields added by judge are
        // stored too. One pass fills all three lists, which keeps each mark in step with its bind.
        // Names become part of the SQL text and so go through columnSql first.
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            const QString c = db.columnSql(it.key());
            if (c.isEmpty()) {
                db.setError(QStringLiteral("not a column name: %1").arg(it.key()));
                return failed();
            }
            cs << c;
            marks << QStringLiteral("?");
            binds << it.value();
        }
        if (!db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(db.tableSql(table), cs.join(u','), marks.join(u',')), binds))
            return failed();
        ++r.rows;
    }
    if (!tx.commit())
        return failed();
    return r;
}

plat::CsvResult exportCsv(TgrobalsForm& g, Kind kind, const QString& path)
{
    return exportTable(g, table(kind), csvColumns(kind), csvCaptions(kind), QStringLiteral("code"), path);
}

plat::CsvResult importCsv(TgrobalsForm& g, Kind kind, const QString& path)
{
    return importTable(g, table(kind), csvColumns(kind), csvCaptions(kind), path, [&](recedit::Values& values, QString* why) {
        // The checks see the discount as the file has it, so that one out of
        // range leaves its row out; an empty one or one that is no number is
        // stored as the full price.
        const Verdict v = check(g, kind, values, QString());
        // Tested before ok(): a failed check ends the whole import as a database error, while
        // complaints about a row only leave that row out.
        if (v.failed)
            return RowVerdict::Failed;
        if (!v.ok()) {
            *why = v.messages.join(QStringLiteral("，"));
            return RowVerdict::Skip;
        }
        if (kind == Kind::Customer)
            values[QStringLiteral("card_rate")] = cardRateStored(values.value(QStringLiteral("card_rate")));
        // These three fields are not in csvColumns, so the file cannot supply them. They are added
        // after the check and reach the table because the insert is built from the keys of values.
        if (kind == Kind::Supplier)
            for (const char* yard : {"hc_tel", "hc_address", "hc_unitname"})
                values[QString::fromLatin1(yard)] = QStringLiteral("");
        return RowVerdict::Take;
    });
}

}  // namespace partner
