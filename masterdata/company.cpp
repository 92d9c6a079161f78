/*
 * Loads, seeds and replaces the single row of mycompany behind an editor of twelve text boxes.
 * fields() fixes the column order, and the select, the boxes and the insert are built from it.
 * Activation reads the right to save, stores a default row if the table is empty and fills the
 * boxes; a save then tests that right and rewrites the row in one transaction. m_shown ties the
 * two together: it holds the row as last read or stored, and a save compares the table with it
 * before writing.
 */
#include "masterdata/company.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "core/settings.h"
#include "masterdata/codes.h"
#include "platform/dialogs.h"
#include "platform/sqldb.h"

namespace company {

// The order matters beyond the form: companeytoedit() reads values by their position in this list,
// so position 0 is unitname in the select and in the boxes. A column added here must exist in
// mycompany, since it goes into both the select and the insert.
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
    // Clearing first drops keys that setBox() may have added outside fields().
    m_boxes.clear();
    for (const Field& f : fields())
        m_boxes[f.column] = QString();
}

bool CompanyEditor::FormActivate()
{
    plat::Db& db = m_g.db();
    // Kept for okBitBtnClick(), which tests it without asking again; until the form is activated
    // it is false and nothing can be saved.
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

namespace {

QStringList columns()
{
    QStringList c;
    for (const Field& f : fields())
        c << f.column;
    return c;
}

}  // namespace

bool CompanyEditor::companeytoedit()
{
    plat::Db& db = m_g.db();
    m_shown = recedit::Shown{columns(), {}};
    if (!recedit::readShown(db, QStringLiteral("mycompany"), QString(), {}, false, &m_shown)) {
        m_g.error_db(QStringLiteral("mycompany"));
        plat::messageBox(msg::dbError());
        return false;
    }
    // Emptied only after the read succeeded, so a failed read does not itself wipe the boxes.
    editfirst();
    if (m_shown.rows.isEmpty())
        return true;
    // The table holds one row; should it hold more, the first is shown.
    for (int i = 0; i < fields().size(); ++i)
        m_boxes[fields()[i].column] = m_shown.rows.first().value(i).toString();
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
    // company name changes with it or not at all.  It is replaced only while
    // it is as the boxes were filled from it.
    plat::Transaction tx(db);
    bool ok = tx.ok();
    recedit::WriteOutcome outcome = recedit::WriteOutcome::Saved;
    if (ok) {
        outcome = recedit::refusal(recedit::recheck(db, QStringLiteral("mycompany"), QString(), {}, m_shown));
        ok = outcome != recedit::WriteOutcome::Failed;
    }
    if (ok && recedit::tellChangedMeanwhile(outcome))
        return false;
    // The delete has no condition, so a table with three rows ends with one. The chain stops at
    // the first failure, and leaving without commit() undoes the delete.
    ok = ok && db.exec(QStringLiteral("delete from mycompany")) &&
         db.exec(QStringLiteral("insert into mycompany (%1) values (%2)").arg(columns.join(u','), marks.join(u',')), values);
    // Handled apart from the chain so that the log names userunit rather than mycompany.
    if (ok && !(ok = db.exec(QStringLiteral("update userunit set userunit=?"), {m_boxes.value(QStringLiteral("unitname"))}))) {
        m_g.error_db(QStringLiteral("userunit"));
        plat::messageBox(msg::saveFailed(db));
        return false;
    }
    // The card as stored is what the next save expects.
    recedit::Shown stored{m_shown.columns, {}};
    // Read before the commit, while m_shown takes the result only after it: a failed commit leaves
    // the old row as the one the next save compares with.
    if (ok)
        ok = recedit::readShown(db, QStringLiteral("mycompany"), QString(), {}, false, &stored) && tx.commit();
    if (!ok) {
        m_g.error_db(QStringLiteral("mycompany"));
        plat::messageBox(msg::saveFailed(db));
        return false;
    }
    m_shown = stored;
    return true;
}

bool CompanyEditor::okBitBtnClick()
{
    if (!m_canSave)
        return false;
    return edittomycompany();
}

}  // namespace company
