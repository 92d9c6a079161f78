// Rounding half to even on the 15-digit decimal form, and number text.
#include "core/money.h"

#include <QtTest>

class TestMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        QTest::newRow("1.015 up to even") << 1.015 << 2 << 1.02;
        QTest::newRow("0.125 down to even") << 0.125 << 2 << 0.12;
        QTest::newRow("0.135 up to even") << 0.135 << 2 << 0.14;
        QTest::newRow("2.675 (binary below)") << 2.675 << 2 << 2.68;
        QTest::newRow("not a tie") << 1.0151 << 2 << 1.02;
        QTest::newRow("negative tie") << -0.125 << 2 << -0.12;
        QTest::newRow("negative up") << -1.015 << 2 << -1.02;
        QTest::newRow("carry") << 9.995 << 2 << 10.0;
        QTest::newRow("whole") << 2.5 << 0 << 2.0;
        QTest::newRow("whole odd") << 3.5 << 0 << 4.0;
        QTest::newRow("three decimals") << 1.23450 << 3 << 1.234;
        QTest::newRow("tiny") << 0.004 << 2 << 0.0;
        QTest::newRow("tiny up") << 0.006 << 2 << 0.01;
        QTest::newRow("half cent tie") << 0.005 << 2 << 0.0;
        QTest::newRow("below last place") << 0.0006 << 2 << 0.0;
        QTest::newRow("exact") << 12.5 << 2 << 12.5;
        QTest::newRow("big") << 123456789.125 << 2 << 123456789.12;
        QTest::newRow("sum") << (0.1 + 0.2) << 2 << 0.3;
        QTest::newRow("four decimals") << 1.23455 << 4 << 1.2346;
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        QCOMPARE(money::roundHalfEven(value, decimals), expected);
    }

    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("sum") << (0.1 + 0.2) << QStringLiteral("0.3");
        QTest::newRow("half") << 12.5 << QStringLiteral("12.5");
        QTest::newRow("whole") << 100.0 << QStringLiteral("100");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0");
        QTest::newRow("negative") << -3.25 << QStringLiteral("-3.25");
        QTest::newRow("small") << 0.00001 << QStringLiteral("0.00001");
        QTest::newRow("large") << 123456789012.5 << QStringLiteral("123456789012.5");
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(money::numberText(value), text);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
