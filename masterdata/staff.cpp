// The staff: boxes, checks, store, delete with its in-use guard, CSV file.
#include "masterdata/staff.h"

#include "core/grobals.h"

namespace staff {

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// What the editor and the import say of a missing or repeated code or name.
QString codeMissing() { return S("工号不能为空"); }
QString nameMissing() { return S("姓名不能为空"); }
QString codeRepeated() { return S("工号重复,请重新输入"); }
QString nameRepeated() { return S("姓名重复,请重新输入"); }

recedit::Field field(const char* column, const char* label, bool chinese = false, const char* source = nullptr)
{
    recedit::Field f;
    f.column = QString::fromLatin1(column);
    f.label = S(label);
    f.chinese = chinese;
    if (source)
        f.source = QString::fromLatin1(source);
    return f;
}

// Another person than self holds the value in the column.  std::nullopt: failed.
std::optional<bool> heldByAnother(TgrobalsForm& g, const QString& column, const QString& value, const QString& self)
{
    plat::Db& db = g.db();
    QString sql = QStringLiteral("select count(*) from %1 where %2=?").arg(db.tableSql(table()), db.columnSql(column));
    QVariantList binds{value};
    if (!self.isEmpty()) {
        sql += QStringLiteral(" and (code is null or code<>?)");
        binds << self;
    }
    QVariant n;
    if (!db.scalar(sql, binds, &n))
        return std::nullopt;
    return n.toInt() > 0;
}

}  // namespace

QString table() { return QStringLiteral("name"); }

QList<recedit::Field> fields()
{
    return {
        field("name", "姓名", true),
        field("code", "工号"),
        field("duty", "职务", true),
        field("post", "岗位", true),
        field("special", "专业", true),
        field("tel", "电话"),
        field("mobil", "移动电话"),
        field("email", "电子邮件"),
        field("native", "籍贯", true),
        field("idcard", "身份证"),
        field("address", "住址", true),
        field("workdate", "入职时间"),
        field("remark", "备注", true),
        field("sex", "性别", false, "base.sex"),
        field("department", "部门", false, "department.department"),
        field("exprience", "学历", false, "base.experience"),
        field("call", "职称", false, "base.dutycall"),
    };
}

recedit::Config editorConfig()
{
    using recedit::Check;
    recedit::Config c;
    c.table = table();
    c.keyColumn = QStringLiteral("code");
    c.rightsKey = QStringLiteral("name");
    c.countCaption = S("员工总数：");
    c.fields = fields();
    Check code{Check::Unique, {QStringLiteral("code")}, codeRepeated()};
    code.onlyWhenFilled = true;
    Check name{Check::Unique, {QStringLiteral("name")}, nameRepeated()};
    name.onlyWhenFilled = true;
    c.checks = {
        {Check::Required, {QStringLiteral("code")}, codeMissing()},
        {Check::Required, {QStringLiteral("name")}, nameMissing()},
        {Check::Required, {QStringLiteral("department")}, S("部门不能为空")},
        {Check::Required, {QStringLiteral("sex")}, S("性别不能为空")},
        code,
        name,
    };
    c.stopAtFirstFailure = false;
    c.saveNeedsKey = false;
    // The bills name a person, not his code.  "删除" is disabled for a person
    // in use; staff::remove() tests again, by the stored name.
    c.usedBy = usedBy();
    c.usedByColumn = QStringLiteral("name");
    c.inUseMessage = inUseText();
    return c;
}

QList<QPair<QString, QString>> usedBy()
{
    QList<QPair<QString, QString>> list;
    for (const char* t : {"in_name", "buy1_name", "togf_name", "show_name", "show_ls_name", "reshow_name", "toxf_name",
                          "out_name", "turn_name", "chg_name", "bad_name", "loan_name", "check_name", "in_fk", "show_sk",
                          "togf_fk", "toxf_fk", "togf_sk"}) {
        list << qMakePair(QString::fromLatin1(t), QStringLiteral("name1"));
        list << qMakePair(QString::fromLatin1(t), QStringLiteral("input_name"));
    }
    list << qMakePair(QStringLiteral("zj2_in_all"), QStringLiteral("name1"));
    list << qMakePair(QStringLiteral("zj2_out_all"), QStringLiteral("name1"));
    list << qMakePair(QStringLiteral("empowers"), QStringLiteral("name"));
    return list;
}

bool inUse(TgrobalsForm& g, const QString& name, bool* used)
{
    *used = false;
    if (name.isEmpty())
        return true;
    for (const auto& [t, column] : usedBy()) {
        const Lookup l = g.seek11(t, column, name);
        if (l.failed())
            return false;
        if (l) {
            *used = true;
            return true;
        }
    }
    return true;
}

recedit::Write recordWrite(const recedit::Values& boxes, const QString& self)
{
    recedit::Write w;
    w.table = table();
    w.keyColumn = QStringLiteral("code");
    w.fields = fields();
    w.boxes = boxes;
    w.self = self;
    w.unique = {{QStringLiteral("code")}, {QStringLiteral("name")}};
    return w;
}

QString repeatText(int takenGroup)
{
    return takenGroup == 0 ? S("工号重复，请输入正确的工号") : S("姓名重复，请输入正确的姓名");
}

QString inUseText() { return S("该员工已经使用过，不能删除"); }

DeleteOutcome remove(TgrobalsForm& g, const QString& code, QString* error)
{
    plat::Db& db = g.db();
    const auto failed = [&] {
        if (error)
            *error = db.lastError();
        g.error_db(table());
        return DeleteOutcome::Failed;
    };
    plat::Transaction tx(db);
    if (!tx.ok())
        return failed();
    // The stored name counts, whatever the boxes hold now.
    const Lookup person = g.seek11(table(), QStringLiteral("code"), code);
    if (person.failed())
        return failed();
    for (const QSqlRecord& r : person.rows) {
        bool used = false;
        if (!inUse(g, r.value(QStringLiteral("name")).toString(), &used))
            return failed();
        if (used)
            return DeleteOutcome::InUse;
    }
    if (!g.deletefromtable3(table(), QStringLiteral("code"), code) || !tx.commit())
        return failed();
    return DeleteOutcome::Deleted;
}

QString codeBefore(TgrobalsForm& g, const QString& code)
{
    QVariant v;
    if (!g.db().scalar(QStringLiteral("select code from name where code<? order by code desc limit 1"), {code}, &v))
        return {};
    return v.toString();
}

// ---- CSV ---------------------------------------------------------------------------------

const QStringList& csvColumns()
{
    static const QStringList c = {
        QStringLiteral("name"),   QStringLiteral("code"),    QStringLiteral("sex"),     QStringLiteral("department"),
        QStringLiteral("duty"),   QStringLiteral("post"),    QStringLiteral("exprience"), QStringLiteral("special"),
        QStringLiteral("tel"),    QStringLiteral("mobil"),   QStringLiteral("email"),   QStringLiteral("native"),
        QStringLiteral("call"),   QStringLiteral("idcard"),  QStringLiteral("address"), QStringLiteral("workdate"),
        QStringLiteral("remark"),
    };
    return c;
}

const QStringList& csvCaptions()
{
    static const QStringList c = (QStringLiteral("姓名,工号,性别,部门,职务,岗位,学历,专业,电话,移动电话,") +
                                  QStringLiteral("电子邮件,籍贯,职称,身份证,住址,入职时间,备注"))
                                     .split(u',');
    return c;
}

plat::CsvResult exportCsv(TgrobalsForm& g, const QString& path)
{
    return partner::exportTable(g, table(), csvColumns(), csvCaptions(), QStringLiteral("code"), path);
}

plat::CsvResult importCsv(TgrobalsForm& g, const QString& path)
{
    return partner::importTable(g, table(), csvColumns(), csvCaptions(), path, [&](recedit::Values& values, QString* why) {
        const QString code = values.value(QStringLiteral("code"));
        const QString name = values.value(QStringLiteral("name"));
        if (code.trimmed().isEmpty() || name.trimmed().isEmpty()) {
            *why = code.trimmed().isEmpty() ? codeMissing() : nameMissing();
            return partner::RowVerdict::Skip;
        }
        const QList<QPair<QString, QString>> unique = {{QStringLiteral("code"), codeRepeated()}, {QStringLiteral("name"), nameRepeated()}};
        for (const auto& [column, repeated] : unique) {
            const std::optional<bool> held = heldByAnother(g, column, values.value(column), QString());
            if (!held)
                return partner::RowVerdict::Failed;
            if (*held) {
                *why = repeated;
                return partner::RowVerdict::Skip;
            }
        }
        values[QStringLiteral("secu")] = QStringLiteral("");
        values[QStringLiteral("empowers")] = QStringLiteral("");
        return partner::RowVerdict::Take;
    });
}

}  // namespace staff
