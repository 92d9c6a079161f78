#include "masterdata/company.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "core/settings.h"
#include "masterdata/codes.h"
#include "platform/dialogs.h"
#include "platform/sqldb.h"

namespace company {

const QList<Field>& fields()
{
    static const QList<Field> list = {
        {QStringLiteral("unitname"), QStringLiteral("公司名称"), true},
        {QStringLiteral("tel"), QStringLiteral("电话"), true},
        {QStringLiteral("fax"), QStringLiteral("传真")},
        {QStringLiteral("address"), QStringLiteral("地址"), true},
        {QStringLiteral("post"), QStringLiteral("邮编")},
        {QStringLiteral("email"), QStringLiteral("电子邮箱")},
        {QStringLiteral("unitnet"), QStringLiteral("单位网址")},
        {QStringLiteral("bankname"), QStringLiteral("开户银行1")},
        {QStringLiteral("bankcode"), QStringLiteral("银行账号1")},
        {QStringLiteral("bankname2"), QStringLiteral("开户银行2")},
        {QStringLiteral("bankcode2"), QStringLiteral("银行账号2")},
        {QStringLiteral("taxcode"), QStringLiteral("纳税号")},
    };
    return list;
}

CompanyEditor::CompanyEditor(TgrobalsForm& g) : m_g(g) { editfirst(); }

void CompanyEditor::editfirst()
{
    m_boxes.clear();
    for (const Field& f : fields())
        m_boxes[f.column] = QString();
}

bool CompanyEditor::FormActivate()
{
    plat::Db& db = m_g.db();
    m_canSave = codes::entryRight(m_g, QStringLiteral("mycompany"));
    editfirst();
    QVariant n;
    if (!db.scalar(QStringLiteral("select count(*) from mycompany"), {}, &n)) {
        m_g.error_db(QStringLiteral("mycompany"));
        plat::messageBox(msg::dbError());
        return false;
    }
    if (n.toInt() == 0) {
        // The first opening stores the installation's company name, so the
        // card exists before anything is typed.
        plat::Transaction tx(db);
        if (!tx.ok() || !db.exec(QStringLiteral("insert into mycompany (unitname) values (?)"), {settings::defaultCompany()}) ||
            !tx.commit()) {
            m_g.error_db(QStringLiteral("mycompany"));
            plat::messageBox(msg::dbError());
            return false;
        }
    }
    return companeytoedit();
}

bool CompanyEditor::companeytoedit()
{
    plat::Db& db = m_g.db();
    QList<QSqlRecord> rows;
    const QString order = db.backend() == plat::Backend::Sqlite ? QStringLiteral(" order by rowid") : QString();
    if (!db.select(QStringLiteral("select * from mycompany") + order, {}, &rows)) {
        m_g.error_db(QStringLiteral("mycompany"));
        plat::messageBox(msg::dbError());
        return false;
    }
    editfirst();
    if (rows.isEmpty())
        return true;
    for (const Field& f : fields())
        m_boxes[f.column] = rows.first().value(f.column).toString();
    return true;
}

bool CompanyEditor::edittomycompany()
{
    plat::Db& db = m_g.db();
    QStringList columns, marks;
    QVariantList values;
    for (const Field& f : fields()) {
        columns << db.columnSql(f.column);
        marks << QStringLiteral("?");
        values << m_boxes.value(f.column);
    }
    // The card is replaced whole; the table never stays empty, and the own
    // company name changes with it or not at all.
    plat::Transaction tx(db);
    bool ok = tx.ok() && db.exec(QStringLiteral("delete from mycompany")) &&
              db.exec(QStringLiteral("insert into mycompany (%1) values (%2)").arg(columns.join(u','), marks.join(u',')), values);
    if (ok && !(ok = db.exec(QStringLiteral("update userunit set userunit=?"), {m_boxes.value(QStringLiteral("unitname"))}))) {
        m_g.error_db(QStringLiteral("userunit"));
        plat::messageBox(msg::dbError());
        return false;
    }
    if (ok)
        ok = tx.commit();
    if (!ok) {
        m_g.error_db(QStringLiteral("mycompany"));
        plat::messageBox(msg::dbError());
        return false;
    }
    return true;
}

bool CompanyEditor::okBitBtnClick()
{
    if (!m_canSave)
        return false;
    return edittomycompany();
}

}  // namespace company
