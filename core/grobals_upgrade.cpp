// The start-up schema upgrade: a fixed list of guarded steps, each of which
// changes nothing on a database that already has what it adds.
#include "core/grobals.h"
#include "core/schema.h"

namespace {

// One row of the upgrade list. addfield() runs the rows from top to bottom, so the order counts:
// step 120 makes the table color and step 121 adds a column to it, which would be skipped if the
// table were not there yet.
struct Step {
    // Selects the method that addfield() calls for the row, and with it the meaning of column and
    // width.
    enum Kind { AddText, AddFloat, AddDate, ChangeText, Copy };
    // Used only as a label in the report; the order of execution is the order of the rows.
    int number;
    const char* table;
    const char* column;  // for Copy: the table copied
    Kind kind;
    // Handed to the add and change methods, which ignore it, so changing a width here has no
    // effect on the database. Date and copy rows carry 0.
    int width;
};

// Text columns are added without a storage limit (the forms check the
// widths), number columns as double precision.
const Step kSteps[] = {
    {1, "mycompany", "bankname2", Step::AddText, 30},
    {2, "mycompany", "bankcode2", Step::AddText, 20},
    {3, "gfdm", "bankname2", Step::AddText, 30},
    {4, "gfdm", "bankcode2", Step::AddText, 20},
    {5, "xfdm", "bankname2", Step::AddText, 30},
    {6, "xfdm", "bankcode2", Step::AddText, 20},
    {7, "base", "gzjj_type", Step::AddText, 10},
    {8, "base_sc", "gzjj_type", Step::AddText, 10},
    {9, "wzdm", "hw_code", Step::AddText, 12},
    {10, "wzdm", "units2", Step::AddText, 12},
    {11, "wzdmtemp", "hw_code", Step::AddText, 12},
    {12, "show1", "n_code", Step::AddText, 4},
    {13, "show1", "txm_code", Step::AddText, 16},
    {14, "wzdm", "tax_rate_show", Step::AddFloat, 8},
    {15, "chg_name", "jg_money", Step::AddFloat, 8},
    {16, "in_all", "rate", Step::AddFloat, 8},
    {17, "in_all", "all_money", Step::AddFloat, 8},
    {18, "in_all", "wz_money", Step::AddFloat, 8},
    {19, "in_alltemp", "rate", Step::AddFloat, 8},
    {20, "in_alltemp", "all_money", Step::AddFloat, 8},
    {21, "in_alltemp", "wz_money", Step::AddFloat, 8},
    {22, "in1", "rate", Step::AddFloat, 8},
    {23, "in1", "hw_code", Step::AddText, 12},
    {24, "in1", "store", Step::AddText, 20},
    {25, "in1", "n_code", Step::AddText, 4},
    {26, "gfdm_mx", "rate", Step::AddFloat, 8},
    {27, "in_price", "rate", Step::AddFloat, 8},
    {28, "check_all", "wz_money", Step::AddFloat, 8},
    {29, "togf_all", "rate", Step::AddFloat, 8},
    {30, "togf_all", "all_money", Step::AddFloat, 8},
    {31, "togf_all", "wz_money", Step::AddFloat, 8},
    {32, "togf1", "rate", Step::AddFloat, 8},
    {33, "in_name", "all_money", Step::AddFloat, 8},
    {34, "show_name", "all_money", Step::AddFloat, 8},
    {35, "show_name", "wz_money", Step::AddFloat, 8},
    {36, "show_alltemp", "all_money", Step::AddFloat, 8},
    {37, "in_alltemp", "gfdm", Step::AddText, 16},
    {38, "show_alltemp", "xfdm", Step::AddText, 16},
    {39, "togf_name", "all_money", Step::AddFloat, 8},
    {40, "toxf_name", "all_money", Step::AddFloat, 8},
    {41, "toxf_all", "wz_money", Step::AddFloat, 8},
    {42, "base", "jh_status", Step::AddText, 12},
    {43, "wzdm", "produce_ph", Step::AddText, 16},
    {44, "show_price", "code", Step::AddText, 20},
    {45, "in_price", "code", Step::AddText, 20},
    {46, "show_cx", "department", Step::AddText, 20},
    {47, "show_all", "type1", Step::AddText, 12},
    {48, "show_alltemp", "type1", Step::AddText, 12},
    {49, "show_alltemp", "reshow_code", Step::AddText, 20},
    {50, "show_alltemp", "buy1_code", Step::AddText, 20},
    {51, "in_all", "type1", Step::AddText, 12},
    {52, "show_all", "buy1_code", Step::AddText, 20},
    {53, "in_alltemp", "type1", Step::AddText, 12},
    {54, "wzdm", "pf_show", Step::AddFloat, 8},
    {55, "out1", "wz_price", Step::AddFloat, 8},
    {56, "out1", "wz_money", Step::AddFloat, 8},
    {57, "out_all", "wz_money", Step::AddFloat, 8},
    {58, "out_all", "wz_price", Step::AddFloat, 8},
    {59, "turn1", "wz_price", Step::AddFloat, 8},
    {60, "turn_all", "wz_price", Step::AddFloat, 8},
    {61, "turn_all", "wz_money", Step::AddFloat, 8},
    {62, "in_lsz", "department", Step::AddText, 18},
    {63, "in_lsz", "name1", Step::AddText, 18},
    {64, "in_lsz", "explain", Step::AddText, 200},
    {65, "out_lsz", "department", Step::AddText, 18},
    {66, "out_lsz", "name1", Step::AddText, 18},
    {67, "out_lsz", "explain", Step::AddText, 200},
    {68, "show_lsz", "department", Step::AddText, 18},
    {69, "show_lsz", "name1", Step::AddText, 18},
    {70, "show_lsz", "explain", Step::AddText, 200},
    {71, "show_lsz", "reshow_code", Step::AddText, 18},
    {72, "show_lsz", "reshow_date1", Step::AddText, 10},
    {73, "show_lsz", "reshow_date", Step::AddDate, 0},
    {74, "turn_lsz", "department", Step::AddText, 18},
    {75, "turn_lsz", "name1", Step::AddText, 18},
    {76, "turn_lsz", "explain", Step::AddText, 200},
    {77, "bad1", "code", Step::AddText, 18},
    {78, "buy1", "a2", Step::AddText, 8},
    {79, "in_name", "buy1_code", Step::AddText, 18},
    {80, "in1", "a2", Step::AddText, 8},
    {81, "check1", "a2", Step::AddText, 8},
    {82, "bad1", "a2", Step::AddText, 8},
    {83, "chg1", "a2", Step::AddText, 8},
    {84, "chg_name", "jd_status", Step::AddText, 12},
    {85, "chg_cx", "jd_status", Step::AddText, 12},
    {86, "chg_lsz", "jd_status", Step::AddText, 12},
    {87, "out1", "a2", Step::AddText, 8},
    {88, "turn1", "a2", Step::AddText, 8},
    {89, "loan1", "a2", Step::AddText, 8},
    {90, "reshow1", "a2", Step::AddText, 8},
    {91, "show1", "a2", Step::AddText, 8},
    {92, "togf1", "a2", Step::AddText, 8},
    {93, "tj_scjj", "a1", Step::AddText, 30},
    {94, "gz_scjj_alltemp", "a1", Step::AddText, 30},
    {95, "show_name", "sk_department", Step::AddText, 12},
    {96, "show_name", "reshow_code", Step::AddText, 18},
    {97, "togf_name", "in_code", Step::AddText, 18},
    {98, "toxf_name", "show_code", Step::AddText, 18},
    {99, "buy1_cx", "status", Step::AddText, 12},
    {100, "reshow_cx", "status", Step::AddText, 12},
    {101, "turn1", "wz_money", Step::AddFloat, 8},
    {102, "wzdm", "num2", Step::AddFloat, 8},
    {103, "show_cx", "xfmc", Step::ChangeText, 60},
    {104, "reshow_cx", "xfmc", Step::ChangeText, 60},
    {105, "toxf_cx", "xfmc", Step::ChangeText, 60},
    {106, "in_cx", "gfmc", Step::ChangeText, 60},
    {107, "buy1_cx", "gfmc", Step::ChangeText, 60},
    {108, "togf_cx", "gfmc", Step::ChangeText, 60},
    {109, "show_lsz", "explain", Step::ChangeText, 200},
    {110, "in_lsz", "explain", Step::ChangeText, 200},
    {111, "out_lsz", "explain", Step::ChangeText, 200},
    {112, "show_sk_cx", "code", Step::ChangeText, 18},
    {113, "show_sk_cx", "show_code", Step::ChangeText, 18},
    {114, "in_fk_cx", "code", Step::ChangeText, 18},
    {115, "in_fk_cx", "in_code", Step::ChangeText, 18},
    {116, "bad1", "code", Step::ChangeText, 18},
    {117, "margin_xf4", "margin_xf", Step::Copy, 0},
    {118, "margin_xf4", "type", Step::AddText, 34},
    {119, "margin_xf", "type", Step::AddText, 34},
    {120, "color", "code", Step::Copy, 0},
    {121, "color", "color", Step::AddText, 12},
    {122, "function_limited", "temp", Step::Copy, 0},
    {123, "function_limited", "function1", Step::AddText, 18},
    {124, "function_limited", "yes1", Step::AddText, 2},
    {125, "kc_money", "price1", Step::AddFloat, 8},
    {126, "show1", "tax_rate", Step::AddFloat, 8},
    {127, "show1", "tax_money", Step::AddFloat, 8},
    {128, "show1", "all_money", Step::AddFloat, 8},
    {129, "show_all", "tax_rate", Step::AddFloat, 8},
    {130, "show_all", "tax_money", Step::AddFloat, 8},
    {131, "show_all", "all_money", Step::AddFloat, 8},
    {132, "show_name", "fpdm", Step::AddText, 12},
    {133, "show_name", "fphm", Step::AddText, 12},
    {134, "show_lsz", "fpdm", Step::AddText, 12},
    {135, "show_lsz", "fphm", Step::AddText, 12},
    {136, "show_lsz", "tax_rate", Step::AddFloat, 8},
    {137, "show_lsz", "tax_money", Step::AddFloat, 8},
    {138, "show_lsz", "all_money", Step::AddFloat, 8},
    {139, "reshow1", "tax_rate", Step::AddFloat, 8},
    {140, "reshow1", "tax_money", Step::AddFloat, 8},
    {141, "reshow1", "all_money", Step::AddFloat, 8},
    {142, "reshow_all", "tax_rate", Step::AddFloat, 8},
    {143, "reshow_all", "tax_money", Step::AddFloat, 8},
    {144, "reshow_all", "all_money", Step::AddFloat, 8},
    // The tax of a sales return's credit.
    {145, "toxf_all", "tax_rate", Step::AddFloat, 8},
    {146, "toxf_all", "tax_money", Step::AddFloat, 8},
    {147, "toxf1", "tax_rate", Step::AddFloat, 8},
    {148, "toxf1", "tax_money", Step::AddFloat, 8},
    {149, "toxf1", "all_money", Step::AddFloat, 8},
    {150, "toxf_temp", "tax_rate", Step::AddFloat, 8},
    {151, "toxf_temp", "tax_money", Step::AddFloat, 8},
    {152, "toxf_temp", "all_money", Step::AddFloat, 8},
};

}  // namespace

// The common path of the addfield_ methods and addlineno(). Applied means that the statement ran,
// Unchanged that the column was there, Skipped that the table does not exist, and Failed that
// m_lastError tells the reason.
TgrobalsForm::StepOutcome TgrobalsForm::addColumn(const QString& table, const QString& column, const QString& type)
{
    const QString t = db().tableSql(table);
    const QString c = db().columnSql(column);
    // Working tables are refused as well: they are temporary copies of templates, and a column has
    // to be added to the stored table.
    if (t.isEmpty() || c.isEmpty() || plat::isWorkTableName(table)) {
        fail(table, QStringLiteral("not a name: %1.%2").arg(table, column));
        return StepOutcome::Failed;
    }
    // A missing table is no error: addfield() leaves Skipped out of its report, so a database
    // without this table still upgrades cleanly.
    if (!db().tableExists(table))
        return StepOutcome::Skipped;
    // On SQLite this is the only guard, since its ADD COLUMN knows no IF NOT EXISTS. It also makes
    // a second run of the upgrade report nothing for this column.
    if (db().columnExists(table, column))
        return StepOutcome::Unchanged;
    // Several workstations may start at once; on the server the guard is
    // part of the statement.
    const QString ifNot = db().backend() == plat::Backend::Postgres ? QStringLiteral("IF NOT EXISTS ") : QString();
    // For step 9 on PostgreSQL this reads alter table wzdm add column IF NOT EXISTS hw_code,
    // followed by the text type. If another workstation added the column just after the check
    // above, the statement still succeeds and the outcome is Applied.
    if (!run(table, QStringLiteral("alter table %1 add column %2%3 %4").arg(t, ifNot, c, type), {}))
        return StepOutcome::Failed;
    return StepOutcome::Applied;
}

// The type comes from the backend alone; the width is accepted so that the call matches the step
// list.
TgrobalsForm::StepOutcome TgrobalsForm::addfield_str(const QString& table, const QString& column, int width)
{
    Q_UNUSED(width);
    return addColumn(table, column, db().textType());
}

// As with text, the precision has no influence: the backend's number type decides.
TgrobalsForm::StepOutcome TgrobalsForm::addfield_float(const QString& table, const QString& column, int precision)
{
    Q_UNUSED(precision);
    return addColumn(table, column, db().numberType());
}

TgrobalsForm::StepOutcome TgrobalsForm::addfield_date(const QString& table, const QString& column)
{
    return addColumn(table, column, db().dateType());
}

// Turns an existing column into text. Only the kind of the column is examined, so a column that is
// text already counts as done whatever width the step names.
TgrobalsForm::StepOutcome TgrobalsForm::chgfield_str(const QString& table, const QString& column, int width)
{
    Q_UNUSED(width);
    const QString t = db().tableSql(table);
    const QString c = db().columnSql(column);
    if (t.isEmpty() || c.isEmpty()) {
        fail(table, QStringLiteral("not a name: %1.%2").arg(table, column));
        return StepOutcome::Failed;
    }
    if (!db().tableExists(table))
        return StepOutcome::Skipped;
    for (const plat::ColumnInfo& info : db().columns(table)) {
        // Compared without regard to case, because the catalogue may spell the name differently
        // from the step list.
        if (info.name.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        if (info.kind == plat::ColumnKind::Text)
            return StepOutcome::Unchanged;  // text has no storage limit here
        if (db().backend() == plat::Backend::Postgres) {
            // USING converts the stored values along with the type, so a number 5 becomes the text
            // 5. Both uses of %2 are filled by the one column argument.
            if (!run(table, QStringLiteral("alter table %1 alter column %2 type %3 using %2::text").arg(t, c, db().textType()), {}))
                return StepOutcome::Failed;
            return StepOutcome::Applied;
        }
        // SQLite cannot change a column's type in place.
        fail(table, QStringLiteral("column %1.%2 is not text and cannot be changed on SQLite").arg(table, column));
        // Only this step is lost: addfield() records the message and goes on with the next one.
        return StepOutcome::Failed;
    }
    // Reached when no column of that name exists. This method never adds one; that is left to the
    // AddText steps.
    return StepOutcome::Skipped;
}

// Makes a stored, not a temporary, copy of source under the new name, rows included.
TgrobalsForm::StepOutcome TgrobalsForm::tonewtable1(const QString& source, const QString& newTable)
{
    // Tested before the source, so that a copy made earlier counts as done even if the table it
    // came from is gone by now.
    if (db().tableExists(newTable))
        return StepOutcome::Unchanged;
    if (!db().tableExists(source))
        return StepOutcome::Skipped;
    bool made = false;
    if (!copyTable(source, newTable, false, &made))
        return StepOutcome::Failed;
    // False when the table appeared between the check above and the one inside copyTable(), for
    // instance from another workstation; then there was nothing left to do here.
    return made ? StepOutcome::Applied : StepOutcome::Unchanged;
}

// Adds the line number column to a table of bill lines and numbers the lines already stored. Both
// happen in one transaction, so the column is never left behind without its numbers.
TgrobalsForm::StepOutcome TgrobalsForm::addlineno(const QString& table)
{
    const QString t = db().tableSql(table);
    const QString column = schema::lineNumberColumn();
    if (t.isEmpty() || !schema::isLineTable(table)) {
        fail(table, QStringLiteral("not a line table: %1").arg(table));
        return StepOutcome::Failed;
    }
    if (!db().tableExists(table))
        return StepOutcome::Skipped;
    // The mere presence of the column is taken as proof that the old lines are numbered. That is
    // why it must not be committed before the UPDATE below has succeeded: a later start would stop
    // here and leave the numbers NULL.
    if (db().columnExists(table, column))
        return StepOutcome::Unchanged;
    // The column comes with the numbers of the lines stored so far: each
    // bill's lines 1..n in the physical order they were read in until now.
    plat::Transaction tx(db());
    if (!tx.ok()) {
        fail(table, db().lastError());
        return StepOutcome::Failed;
    }
    const StepOutcome added = addColumn(table, column, db().numberType());
    // Leaving without commit() also covers Unchanged and Skipped, which addColumn() can return if
    // the table changed after the checks above.
    if (added != StepOutcome::Applied)
        return added;  // rolled back
    // The physical position of a row, by which the lines are ranked below.
    const QString row = db().rowOrderColumn();
    // Each line gets the count of lines of its own bill that stand at or before it. With three
    // lines under one code the second finds itself and the first and becomes 2. A line whose code
    // is NULL equals no other and gets 0. PostgreSQL moves the rows it updates, but the subquery
    // keeps seeing the positions from the start of the statement, so the ranks do not shift.
    if (!run(table,
             QStringLiteral("update %1 set %2 = (select count(*) from %1 b where b.code = %1.code and b.%3 <= %1.%3) "
                            "where %2 is null")
                 .arg(t, column, row),
             {}))
        return StepOutcome::Failed;
    // Until this succeeds neither the column nor the numbers are kept, and the next start tries
    // the table again.
    if (!tx.commit()) {
        fail(table, db().lastError());
        return StepOutcome::Failed;
    }
    return StepOutcome::Applied;
}

// Lists the tables that the upgrade itself can create, which are the targets of the Copy steps:
// margin_xf4, color and function_limited.
QStringList TgrobalsForm::upgradeTables()
{
    QStringList out;
    for (const Step& s : kSteps)
        if (s.kind == Step::Copy)
            out << QString::fromLatin1(s.table);
    return out;
}

// Runs every step, then numbers the line tables. A failure is noted and does not stop the rest.
// There is no transaction around the whole, so what has been applied stays, and the guards in each
// method let the next start repeat only what is still open.
UpgradeReport TgrobalsForm::addfield()
{
    UpgradeReport report;
    // Unchanged and Skipped leave no trace, so an up-to-date database gives an empty report.
    // m_lastError has to be read here, straight after the step, because the next failure
    // overwrites it.
    const auto note = [&](StepOutcome o, const QString& what) {
        if (o == StepOutcome::Applied)
            report.applied.append(what);
        else if (o == StepOutcome::Failed)
            report.failed.append(what + QStringLiteral(" - ") + m_lastError);
    };
    for (const Step& s : kSteps) {
        const QString table = QString::fromLatin1(s.table);
        const QString column = QString::fromLatin1(s.column);
        StepOutcome o = StepOutcome::Unchanged;
        switch (s.kind) {
        case Step::AddText: o = addfield_str(table, column, s.width); break;
        case Step::AddFloat: o = addfield_float(table, column, s.width); break;
        case Step::AddDate: o = addfield_date(table, column); break;
        case Step::ChangeText: o = chgfield_str(table, column, s.width); break;
        // The arguments change places: a Copy row names the new table first and its source in the
        // column field. Step 120 thus calls tonewtable1 with code as the source and color as the
        // new table.
        case Step::Copy: o = tonewtable1(column, table); break;
        }
        // The first arg() fills %1 with the number and the second fills the two that remain, which
        // gives 9: wzdm.hw_code for step 9. For a Copy step the part after the point is the source
        // table.
        note(o, QStringLiteral("%1: %2.%3").arg(s.number).arg(table, column));
    }
    // Stored lines keep their entry order through their line number.
    for (const QString& table : schema::lineTables())
        note(addlineno(table), QStringLiteral("line number: %1.%2").arg(table, schema::lineNumberColumn()));
    return report;
}
