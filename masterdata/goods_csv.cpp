// The goods CSV file: export of every goods, import of the goods not yet stored.
#include "masterdata/goods.h"

#include "core/csv_value.h"
#include "core/grobals.h"
#include "core/money.h"
#include "platform/csv.h"

#include <QDebug>
#include <optional>

namespace goods {

namespace {

// A null that still has the type double, so an empty number is stored as NULL and not as 0.
QVariant nullNumber() { return QVariant(QMetaType(QMetaType::Double)); }

// Amounts kept to four decimals, as the editor stores them.
bool isCurrency(const QString& column)
{
    // Consulted only for columns that isNumber() already accepts; an imported column listed here
    // alone would be bound as text.
    static const QStringList c = {QStringLiteral("ck_inprice"), QStringLiteral("ck_show"), QStringLiteral("num2"),
                                  QStringLiteral("pf_show")};
    return c.contains(column);
}

bool isNumber(const QString& column)
{
    // An imported column missing here is bound as raw text, without a test of its value. Five of
    // the names, such as jj_inprice and store_num, are turned away by importsColumn() before an
    // import asks about them.
    static const QStringList c = {
        QStringLiteral("ck_inprice"),  QStringLiteral("jj_inprice"),       QStringLiteral("ck_show"),
        QStringLiteral("jj_show"),     QStringLiteral("rate_show"),        QStringLiteral("rate_in"),
        QStringLiteral("store_up"),    QStringLiteral("store_down"),       QStringLiteral("alarm_point"),
        QStringLiteral("store_num"),   QStringLiteral("alarm_point_hight"), QStringLiteral("rate_jg"),
        QStringLiteral("pf_show"),     QStringLiteral("num2"),             QStringLiteral("tax_rate_show")};
    return c.contains(column);
}

void logDbError(TgrobalsForm& g) { qWarning().noquote() << "database error on wzdm:" << g.db().lastError(); }

}  // namespace

// Position links the file, the database and the captions: the export reads record value i as
// column i, and the import names a bad value by caption i. Index 7 is ck_inprice here and 参考进价 in
// csvHeader(), so a change in one list needs the same change at the same place in the other. The
// code has to stay at 0, where the import looks for it.
const QStringList& csvColumns()
{
    static const QStringList c = {
        QStringLiteral("code"),        QStringLiteral("name"),       QStringLiteral("type"),
        QStringLiteral("short"),       QStringLiteral("shape"),      QStringLiteral("units"),
        QStringLiteral("area"),        QStringLiteral("ck_inprice"), QStringLiteral("jj_inprice"),
        QStringLiteral("ck_show"),     QStringLiteral("jj_show"),    QStringLiteral("rate_show"),
        QStringLiteral("rate_in"),     QStringLiteral("store_up"),   QStringLiteral("store_down"),
        QStringLiteral("alarm_point"), QStringLiteral("store_num"),  QStringLiteral("information"),
        QStringLiteral("comment"),     QStringLiteral("txm_code"),   QStringLiteral("pz_code"),
        QStringLiteral("trademark"),   QStringLiteral("drug"),       QStringLiteral("term"),
        QStringLiteral("production"),  QStringLiteral("alarm_point_hight"), QStringLiteral("produce_ph"),
        QStringLiteral("rate_jg"),     QStringLiteral("pf_show"),    QStringLiteral("hw_code"),
        QStringLiteral("units2"),      QStringLiteral("num2"),       QStringLiteral("tax_rate_show"),
    };
    return c;
}

QString csvHeader()
{
    return QStringLiteral("商品代码,商品名称,商品类别,商品简称,商品规格,计量单位,商品产地,参考进价,进货均价,") +
           QStringLiteral("参考售价,销售均价,销售折扣,进货税率,库存上限,库存下限,库存下限告警点,库存数量,") +
           QStringLiteral("供货信息,用户注解,条形码,批准文号,商标,剂型,有效期,生产厂家,库存上限告警点,生产批号,") +
           QStringLiteral("加工价格,批发价,货位,计量单位2,单位换算,销售税率");
}

const QStringList& csvCaptions()
{
    // Split from the header line, so the two cannot differ. A caption must not contain a comma, or
    // every later one would shift.
    static const QStringList c = csvHeader().split(u',');
    return c;
}

bool importsColumn(const QString& column)
{
    // With these five dropped, 28 of the 33 columns are imported. A name outside csvColumns()
    // gives false as well.
    static const QStringList notImported = {QStringLiteral("jj_inprice"), QStringLiteral("jj_show"), QStringLiteral("store_up"),
                                            QStringLiteral("store_down"), QStringLiteral("store_num")};
    return csvColumns().contains(column) && !notImported.contains(column);
}

plat::CsvResult exportCsv(TgrobalsForm& g, const QString& path)
{
    plat::CsvResult r;
    QList<QSqlRecord> records;
    // The select lists the columns in csvColumns() order, which is what makes reading by index
    // below correct.
    if (!g.db().select(QStringLiteral("select %1 from %2 order by code").arg(csvColumns().join(u','), g.db().tableSql(table())), {},
                       &records)) {
        logDbError(g);
        return r.fail(plat::CsvResult::DbError, g.db().lastError());
    }
    QList<plat::CsvRow> rows;
    rows.reserve(records.size());
    for (const QSqlRecord& rec : records) {
        plat::CsvRow values;
        for (int i = 0; i < csvColumns().size(); ++i)
            values << csv_value::stored(rec.value(i));
        rows << values;
    }
    return plat::exportCsv(path, csvCaptions(), rows);
}

plat::CsvResult importCsv(TgrobalsForm& g, const QString& path)
{
    plat::CsvResult r;
    plat::CsvTable file;
    if (!plat::readCsv(path, csvCaptions(), &file, &r))
        return r;

    // The statement and the binds of each row pass the same importsColumn() filter in the same
    // order; if they differed, values would land in the wrong columns.
    QStringList columns;
    for (const QString& c : csvColumns())
        if (importsColumn(c))
            columns << c;
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert =
        QStringLiteral("insert into %1 (%2) values (%3)").arg(g.db().tableSql(table()), columns.join(u','), marks.join(u','));
    const QString exists = QStringLiteral("select count(*) from %1 where code=?").arg(g.db().tableSql(table()));
    const int width = int(csvColumns().size());
    const auto failed = [&] {
        logDbError(g);
        return r.fail(plat::CsvResult::DbError, g.db().lastError());
    };

    // One transaction spans all rows. A refused row is skipped and the loop goes on, while a
    // database failure leaves through failed() without a commit.
    plat::Transaction tx(g.db());
    if (!tx.ok())
        return failed();
    for (qsizetype row = 0; row < file.rows.size(); ++row) {
        const QStringList& values = file.rows[row];
        const int line = file.lines[row];
        // Only the code is trimmed, and the trimmed form is looked up, stored and named in the
        // skip list, so 001 with blanks around it counts as 001. value(0) gives an empty string
        // for a row without values.
        const QString code = values.value(0).trimmed();
        if (code.isEmpty()) {
            r.skip(line, code, plat::CsvSkip::Refused, QStringLiteral("商品代码不能为空"));
            continue;
        }
        std::optional<plat::CsvSkip::Reason> refused;
        QString why;
        QVariantList binds;
        // Ends at the first bad value, and the binds gathered so far are dropped with the row. A
        // row that passes has one bind per imported column, as each branch that does not refuse
        // adds exactly one.
        for (int i = 0; !refused && i < width; ++i) {
            const QString column = csvColumns()[i];
            if (!importsColumn(column))
                continue;
            const QString text = values.value(i);
            if (i == 0) {
                binds << code;
            } else if (isNumber(column)) {
                double v = 0;
                switch (money::entered(text, &v)) {
                case money::Entry::Empty:
                    binds << nullNumber();
                    break;
                case money::Entry::Number:
                    // 12.34567 is stored as 12.3457 in ck_inprice, but unrounded in rate_in.
                    binds << (isCurrency(column) ? money::roundHalfEven(v, 4) : v);
                    break;
                case money::Entry::NotNumber:
                    refused = plat::CsvSkip::BadValue;
                    // For abc in ck_inprice the reason reads 参考进价不是数字.
                    why = csvCaptions()[i] + QStringLiteral("不是数字");
                    break;
                case money::Entry::OutOfRange:
                    refused = plat::CsvSkip::OutOfRange;
                    break;
                }
            } else {
                binds << text;
            }
        }
        if (refused) {
            // A number out of range is named with the others out of range.
            r.skip(line, code, *refused, why);
            continue;
        }
        QVariant n;
        // Asked inside the transaction, so it also sees rows inserted from this file: if a new
        // code stands on two good lines, the first is stored and the second is skipped as a
        // repeat.
        if (!g.db().scalar(exists, {code}, &n))
            return failed();
        if (n.toInt() > 0) {  // a stored goods stays as it is
            r.skip(line, code, plat::CsvSkip::Refused, codeRepeated());
            continue;
        }
        if (!g.db().exec(insert, binds))
            return failed();  // rolled back: nothing of the file is stored
        ++r.rows;
    }
    if (!tx.commit())
        return failed();
    return r;
}

}  // namespace goods
