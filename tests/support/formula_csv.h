#pragma once
// Texts a spreadsheet would run as formulas, for the export and import
// tests: formulaTextsData() adds the columns and rows of a test's _data
// function:
//   text    a text value as stored
//   inFile  the value as the exported file holds it (unquoted): behind an
//           apostrophe where a spreadsheet would take it for a formula

#include <QString>
#include <QtTest>

namespace csvtest {

inline void formulaTextsData()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inFile");
    QTest::newRow("equals") << QStringLiteral("=1+1") << QStringLiteral("'=1+1");
    QTest::newRow("a link") << QStringLiteral("=HYPERLINK(\"http://a.cn\",\"点\")") << QStringLiteral("'=HYPERLINK(\"http://a.cn\",\"点\")");
    QTest::newRow("plus") << QStringLiteral("+86 138 0013 8000") << QStringLiteral("'+86 138 0013 8000");
    QTest::newRow("minus") << QStringLiteral("-2+3") << QStringLiteral("'-2+3");
    QTest::newRow("at") << QStringLiteral("@x") << QStringLiteral("'@x");
    QTest::newRow("a leading tab") << QStringLiteral("\t加急") << QStringLiteral("'\t加急");
    QTest::newRow("a leading carriage return") << QStringLiteral("\r加急") << QStringLiteral("'\r加急");
    QTest::newRow("an apostrophe before equals") << QStringLiteral("'=x") << QStringLiteral("''=x");
    QTest::newRow("an apostrophe before a letter") << QStringLiteral("'x") << QStringLiteral("'x");
    QTest::newRow("plain") << QStringLiteral("加急") << QStringLiteral("加急");
}

}  // namespace csvtest
