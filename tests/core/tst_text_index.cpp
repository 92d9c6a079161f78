// Texts numbered as first added and found again by their exact spelling.

#include "core/text_index.h"

#include <QTest>

class TestTextIndex : public QObject {
    Q_OBJECT

private slots:
    // Numbers follow the order of first addition; adding a text again gives
    // its number back; spellings differing in letter case, or only by a
    // character beyond the first ones, are different texts.
    void numbersAndSpellings_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("repeats") << QStringList{"a", "b", "a", "c", "b"} << QList<int>{0, 1, 0, 2, 1};
        QTest::newRow("letter case") << QStringList{"WJ-1", "wj-1", "WJ-1"} << QList<int>{0, 1, 0};
        QTest::newRow("empty and null") << QStringList{QString(), "", "x"} << QList<int>{0, 0, 1};
        QTest::newRow("last character") << QStringList{"仓库1", "仓库2", "仓库1"} << QList<int>{0, 1, 0};
        QTest::newRow("surrogates") << QStringList{"𠀀", "𠀁", "𠀀"} << QList<int>{0, 1, 0};
    }
    void numbersAndSpellings()
    {
        QFETCH(QStringList, added);
        QFETCH(QList<int>, numbers);
        TextIndex index;
        for (int i = 0; i < added.size(); ++i)
            QCOMPARE(index.add(added[i]), numbers[i]);
        for (int i = 0; i < added.size(); ++i) {
            QCOMPARE(index.find(added[i]), numbers[i]);
            QCOMPARE(index.text(numbers[i]), added[i]);
        }
        QCOMPARE(index.find(QStringLiteral("not there")), -1);
    }

    // Growing past its table, or reserved beforehand, it keeps every number.
    void manyTexts_data()
    {
        QTest::addColumn<int>("reserved");
        QTest::newRow("grown") << 0;
        QTest::newRow("reserved") << 70000;
        QTest::newRow("reserved after some") << -1;
    }
    void manyTexts()
    {
        QFETCH(int, reserved);
        TextIndex index;
        if (reserved > 0)
            index.reserve(reserved);
        const int n = 60000;
        for (int i = 0; i < n; ++i) {
            if (reserved < 0 && i == 100)
                index.reserve(n);
            QCOMPARE(index.add(QStringLiteral("WJ-%1").arg(i, 5, 10, QLatin1Char('0'))), i);
        }
        QCOMPARE(index.size(), n);
        for (int i = 0; i < n; i += 7)
            QCOMPARE(index.find(QStringLiteral("WJ-%1").arg(i, 5, 10, QLatin1Char('0'))), i);
        QCOMPARE(index.find(QStringLiteral("WJ-%1").arg(n)), -1);
        QCOMPARE(index.find(QStringLiteral("wj-00001")), -1);
    }
};

QTEST_GUILESS_MAIN(TestTextIndex)
#include "tst_text_index.moc"
