#pragma once
// Damaged CSV files for the import tests: a file of a header and three whole
// rows, spoiled at its second row (file line 3) the ways a file gets damaged:
// cut short in the middle of a row or inside a character, a byte that is no
// character in GBK or in UTF-8, a value too many, a quote left open.
//
// damagedCsvData() adds the columns and rows of a test's _data function:
//   bytes      the file
//   refusedAt  the line at which the whole file is refused (0: it is read and
//              its damaged row left out)
//   kept       the first values of the rows an import may store when the
//              damaged row is left out

#include "platform/dialogs.h"

#include <QByteArray>
#include <QFile>
#include <functional>
#include <QList>
#include <QStringEncoder>
#include <QStringList>
#include <QtTest>

namespace csvtest {

inline QByteArray gbkBytes(const QString& text) { return QStringEncoder("GB18030").encode(text); }

inline QString csvText(const QStringList& values) { return values.join(u','); }

// rows: three whole rows; a value of the second one holds at least two
// Chinese characters.
inline void damagedCsvData(const QStringList& header, const QList<QStringList>& rows)
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("refusedAt");
    QTest::addColumn<QStringList>("kept");
    const QString crlf = QStringLiteral("\r\n");
    const QString head = csvText(header) + crlf + csvText(rows[0]) + crlf;
    const QStringList& spoiled = rows[1];
    qsizetype at = 0;  // the value with Chinese characters
    while (at < spoiled.size() - 1 && spoiled[at].toLatin1() == spoiled[at].toUtf8())
        ++at;
    const QString name = spoiled[at];
    const QString last = csvText(rows[2]) + crlf;
    const QStringList firstAndLast{rows[0][0], rows[2][0]};

    QTest::newRow("cut in the middle of a row") << gbkBytes(head + csvText(spoiled.mid(0, at + 1))) << 0 << QStringList{rows[0][0]};
    QTest::newRow("a value too many") << gbkBytes(head + csvText(spoiled) + QStringLiteral(",多余") + crlf + last) << 0 << firstAndLast;
    QTest::newRow("cut inside a character")
        << gbkBytes(head + csvText(spoiled.mid(0, at)) + (at ? QStringLiteral(",") : QString())) + gbkBytes(name.left(1)).left(1) << 3
        << QStringList();
    QStringList withByte = spoiled;
    withByte[at] = QStringLiteral("\x01");  // stands for the byte
    const QStringList parts = csvText(withByte).split(QStringLiteral("\x01"));
    QTest::newRow("an invalid byte in a GBK value")
        << gbkBytes(head + parts[0] + name.left(1)) + QByteArray("\xFF") + gbkBytes(name.mid(1) + parts[1] + crlf + last) << 3
        << QStringList();
    QTest::newRow("an invalid byte in a UTF-8 value")
        << (head + parts[0] + name.left(1)).toUtf8() + QByteArray("\xFF") + (name.mid(1) + parts[1] + crlf + last).toUtf8() << 3
        << QStringList();
    QStringList open = spoiled;
    open[at] = u'"' + name;
    QTest::newRow("a quoted value left open") << gbkBytes(head + csvText(open) + crlf + last) << 3 << QStringList();
}

// What is wrong with the texts an import of such a file showed (empty when
// nothing): the refusal naming its line, or the damaged row named and then
// the import's closing text `done` (none when empty).
inline QString damagedImportProblem(const QStringList& shown, int refusedAt, const QString& done)
{
    QStringList expected;
    if (refusedAt) {
        const QString refusal = QStringLiteral("你导入的文件已损坏：第%1行").arg(refusedAt);
        if (shown.size() == 1 && shown[0].startsWith(refusal) && shown[0].endsWith(QStringLiteral("没有导入任何数据")))
            return {};
        expected << refusal + QStringLiteral("…");
    } else {
        expected << QStringLiteral("以下各行的数据个数与标题行不同，文件可能已损坏，没有导入：第3行");
        if (!done.isEmpty())
            expected << done;
        if (shown == expected)
            return {};
    }
    return QStringLiteral("shown: [%1], expected: [%2]").arg(shown.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));
}

// Writes the file into the folder, has the import read it (through the
// open-file dialog where `dialog`) and gives what is wrong with the texts the
// dialogs showed, as damagedImportProblem(); an import of the whole file or
// nothing (`wholeFile`) refuses a file of a damaged row as well.
struct DamagedImport {
    QString done;            // the import's closing text
    bool dialog = true;      // the file is chosen in the open-file dialog
    bool wholeFile = false;  // the import takes the whole file or nothing
};
inline QString importDamaged(const QString& folder, plat::ScriptedDialogs& dialogs, const QByteArray& bytes, int refusedAt,
                             const DamagedImport& how, const std::function<void(const QString&)>& import)
{
    const QString path = folder + QStringLiteral("/damaged.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QStringLiteral("cannot write ") + path;
    file.close();
    dialogs.reset();
    if (how.dialog)
        dialogs.expectOpenFile(path);
    import(path);
    return damagedImportProblem(dialogs.shownTexts(), refusedAt || !how.wholeFile ? refusedAt : 3, how.done);
}

}  // namespace csvtest
