/*
 * Builds the texts that report a CSV import or export and shows them in message boxes. tellCsv
 * branches on the outcome; for a finished run it joins the lists of skipped rows and the caller's
 * note into one hint box, then shows the closing text. A list builder returns an empty text when
 * it has no rows, and tellCsv relies on that to leave the list out.
 */
#include "core/csvtell.h"

#include "core/messages.h"
#include "core/money.h"
#include "platform/dialogs.h"

#include <QStringList>
#include <algorithm>

namespace msg {

QString importCounts(const plat::CsvResult& r)
{
    return QStringLiteral("数据导入完毕：导入%1条，跳过%2条").arg(r.rows).arg(r.skippedCount());
}

namespace {

// "第n行" of each row left out for the reason, after the lead; empty when
// there is none.
QString rowsText(const plat::CsvResult& r, plat::CsvSkip::Reason reason, const QString& lead)
{
    QStringList lines;
    for (int line : r.skippedLines(reason))
        lines << QStringLiteral("第%1行").arg(line);
    if (lines.isEmpty())
        return {};
    return lead + lines.join(QStringLiteral("，"));
}

}  // namespace

QString damagedRowsText(const plat::CsvResult& r)
{
    return rowsText(r, plat::CsvSkip::Damaged, QStringLiteral("以下各行的数据个数与标题行不同，文件可能已损坏，没有导入："));
}

QString outOfRangeRowsText(const plat::CsvResult& r)
{
    return rowsText(r, plat::CsvSkip::OutOfRange, QStringLiteral("以下各行") + money::outOfRange() + QStringLiteral("，没有导入："));
}

QString refusedRowsText(const plat::CsvResult& r)
{
    // In file order: the reader's refusals come before the import's own.
    QList<plat::CsvSkip> told;
    for (const plat::CsvSkip& s : r.skipped)
        if (!s.why.isEmpty())
            told << s;
    // The sort is stable, so two refusals on the same line keep the order in which they were
    // recorded.
    std::stable_sort(told.begin(), told.end(), [](const plat::CsvSkip& a, const plat::CsvSkip& b) { return a.line < b.line; });
    QStringList lines;
    for (const plat::CsvSkip& s : told) {
        QString row = QStringLiteral("第%1行").arg(s.line);
        // A name of blanks only counts as none, and the brackets are dropped with it.
        if (!s.name.trimmed().isEmpty())
            row += QStringLiteral("（%1）").arg(s.name);
        lines << row + QStringLiteral("：") + s.why;
    }
    if (lines.isEmpty())
        return {};
    return QStringLiteral("以下各行没有导入：\n") + lines.join(u'\n');
}

void tellCsv(const plat::CsvResult& r, const QString& done, const QString& note)
{
    switch (r.outcome) {
    case plat::CsvResult::Done: {
        QStringList notes;
        // This order is the order inside the box; empty texts are dropped so that joining leaves
        // no blank lines.
        for (const QString& n : {damagedRowsText(r), outOfRangeRowsText(r), refusedRowsText(r), note})
            if (!n.isEmpty())
                notes << n;
        if (!notes.isEmpty())
            plat::messageBox(notes.join(u'\n'), hintCaption());
        if (!done.isEmpty())
            plat::messageBox(done);
        return;
    }
    case plat::CsvResult::Empty:
        return;
    case plat::CsvResult::FileError:
        plat::messageBox(fileError(r.error));
        return;
    case plat::CsvResult::WrongFormat:
        plat::messageBox(QStringLiteral("你导入的文件的格式不正确"));
        return;
    case plat::CsvResult::Damaged:
        plat::messageBox(QStringLiteral("你导入的文件已损坏：第%1行%2，没有导入任何数据").arg(r.line).arg(r.error));
        return;
    case plat::CsvResult::DbError:
        plat::messageBox(dbError());
        return;
    }
}

// The text is used for Done only; the other outcomes are told as tellCsv tells them.
void tellExport(const plat::CsvResult& r) { tellCsv(r, QStringLiteral("数据导出完毕")); }

}  // namespace msg
