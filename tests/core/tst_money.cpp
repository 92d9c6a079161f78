// Rounding half to even on the 15-digit decimal form, and number text.
#include "core/grobals.h"
#include "core/money.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <limits>

// Checks money rounding, the Chinese capitals of an amount, number text and the reading of typed
// numbers against expected results. The table tests come in pairs: Qt Test runs the slot ending in
// _data first, then calls its partner once for each row, and QFETCH picks the columns by name, so
// the names and types on both sides must agree. One test instead compares the rounding with a
// second implementation over generated values. The tests share no state, so their order does not
// matter. The thread through them is a value's fifteen-digit decimal form, which decides ties,
// ranges and text.
class TestMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected values follow the decimal figures as written, not the exact binary value behind
    // them. QCOMPARE compares doubles with a small relative tolerance and takes -0.0 as equal to
    // 0.0, so exact equality and the sign of zero are left to roundHalfEvenIsTheDecimalRounding.
    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        QTest::newRow("1.015 up to even") << 1.015 << 2 << 1.02;
        QTest::newRow("0.125 down to even") << 0.125 << 2 << 0.12;
        QTest::newRow("0.135 up to even") << 0.135 << 2 << 0.14;
        // The nearest double to 2.675 lies slightly below it, so rounding the binary value would
        // give 2.67. At fifteen digits it is exactly 2.675, a tie, and 267 is odd, so it goes up
        // to 268.
        QTest::newRow("2.675 (binary below)") << 2.675 << 2 << 2.68;
        QTest::newRow("not a tie") << 1.0151 << 2 << 1.02;
        QTest::newRow("negative tie") << -0.125 << 2 << -0.12;
        QTest::newRow("negative up") << -1.015 << 2 << -1.02;
        // The tie after 999 goes up because 999 is odd, and the carry runs through every kept
        // digit: 999 becomes 1000, that is 10.00.
        QTest::newRow("carry") << 9.995 << 2 << 10.0;
        QTest::newRow("whole") << 2.5 << 0 << 2.0;
        QTest::newRow("whole odd") << 3.5 << 0 << 4.0;
        QTest::newRow("three decimals") << 1.23450 << 3 << 1.234;
        QTest::newRow("tiny") << 0.004 << 2 << 0.0;
        QTest::newRow("tiny up") << 0.006 << 2 << 0.01;
        // Nothing is kept before the 5, and that zero counts as even, so the tie goes down.
        QTest::newRow("half cent tie") << 0.005 << 2 << 0.0;
        QTest::newRow("below last place") << 0.0006 << 2 << 0.0;
        QTest::newRow("exact") << 12.5 << 2 << 12.5;
        QTest::newRow("big") << 123456789.125 << 2 << 123456789.12;
        // The sum is 0.30000000000000004 in binary, and the stray tail is gone at fifteen digits.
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

    // Whatever path a value takes, its result is the rounding of its
    // fifteen-digit decimal form: values near and far from halves, of
    // products of quantities and prices, small and large.
    void roundHalfEvenIsTheDecimalRounding()
    {
        // The decimal form's rounding, digit by digit.
        const auto reference = [](double value, int decimals) {
            // Fourteen places after the leading digit make fifteen significant digits. The sign is
            // dropped here and put back at the end, so a tie is judged the same way on both sides
            // of zero.
            const QString e = QString::number(std::abs(value), 'e', 14);  // d.dddddddddddddde±x
            QString digits = e.left(1) + e.mid(2, 14);
            // How many leading digits survive: the exponent plus one counts those before the
            // point, and decimals adds those after it. For 1.015 to 2 places that is 0 + 2 + 1 =
            // 3, which splits the digits into 101 and 500000000000.
            const int keep = e.mid(e.indexOf(u'e') + 1).toInt() + decimals + 1;
            // All fifteen digits lie at or before the last wanted place, so there is nothing to
            // round and the value comes back bit for bit.
            if (keep >= digits.size())
                return value;
            // The first digit stands at least two places past the last one wanted, so the value is
            // under a tenth of a unit and can't reach a half. 0.0006 to 2 places gives -4 + 2 + 1
            // = -1. The zero keeps the value's sign.
            if (keep < 0)
                return value < 0 ? -0.0 : 0.0;
            const QString rest = digits.mid(keep);
            qint64 kept = keep == 0 ? 0 : digits.left(keep).toLongLong();
            // A tie is a 5 followed by zeros alone. The rest can't be empty here, since keep is
            // below the digit count.
            const bool half = rest[0] == u'5' && rest.mid(1).count(u'0') == rest.size() - 1;
            // Goes up when past the half, or on a tie when the last kept digit is odd; 101 becomes
            // 102, while 12 from 0.125 stays.
            if (rest[0] > u'5' || (rest[0] == u'5' && !half) || (half && kept % 2 == 1))
                ++kept;
            // Parsing text such as 102e-2 gives the double nearest to the decimal result. Dividing
            // by a power of ten stored inexactly could miss it by a bit, and the comparison below
            // is exact.
            const double r = QStringLiteral("%1e-%2").arg(kept).arg(decimals).toDouble();
            return value < 0 ? -r : r;
        };
        // The fixed seed gives the same values on each run, so a failure can be repeated.
        QRandomGenerator rnd(2026);
        QList<double> values;
        for (int i = 0; i < 20000; ++i) {
            const double num = double(int(rnd.bounded(2000000)) - 1000000) / 1000;
            const double price = double(rnd.bounded(10000000)) / 1000;
            // The mix aims at the hard spots: products and sevenths with long tails, ties at three
            // places (i / 1000 + 0.0005), ties at two places reached both by division and by
            // multiplication, which may differ in the last bit, and negatives below 1. From 1e13
            // up, fifteen digits leave a single decimal, so only rounding to 0 places changes
            // anything.
            values << num * price << num / 7 << double(i) / 1000 + 0.0005 << double(i) / 200 << rnd.generateDouble() * 1e9
                   << -rnd.generateDouble() << double(i) * 0.005 << 1e13 + double(i) / 1000;
        }
        // The signs are compared as well because -0.0 == 0.0 holds. Seventeen digits in the
        // message identify the failing double exactly.
        for (const double v : values)
            for (const int d : {0, 2, 3, 4})
                QVERIFY2(money::roundHalfEven(v, d) == reference(v, d) &&
                             std::signbit(money::roundHalfEven(v, d)) == std::signbit(reference(v, d)),
                         qPrintable(QStringLiteral("%1 to %2 places: %3, not %4")
                                        .arg(v, 0, 'g', 17)
                                        .arg(d)
                                        .arg(money::roundHalfEven(v, d), 0, 'g', 17)
                                        .arg(reference(v, d), 0, 'g', 17)));
    }

    // An empty text in the last column means that the amount has no capitals. 整 closes amounts in
    // whole 元 only, and the 元 part is left out when it is zero but there are 角 or 分.
    void capitals_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << QStringLiteral("零元整");
        QTest::newRow("0.05") << 0.05 << QStringLiteral("伍分");
        QTest::newRow("0.3") << 0.3 << QStringLiteral("叁角");
        QTest::newRow("100") << 100.0 << QStringLiteral("壹佰元整");
        QTest::newRow("10") << 10.0 << QStringLiteral("壹拾元整");
        // A run of zeros inside the number is written as a single 零, however long: the three zeros
        // of 10005 give one.
        QTest::newRow("10005.3") << 10005.3 << QStringLiteral("壹万零伍元叁角");
        // The lower group of four digits is all zeros and adds neither digits nor a 零.
        QTest::newRow("1000000") << 1000000.0 << QStringLiteral("壹佰万元整");
        QTest::newRow("1234.5") << 1234.5 << QStringLiteral("壹仟贰佰叁拾肆元伍角");
        // The 零 before 柒分 stands for the missing 角. None follows 万, since the next group starts
        // with a digit that isn't zero.
        QTest::newRow("105000.07") << 105000.07 << QStringLiteral("壹拾万伍仟元零柒分");
        QTest::newRow("1005") << 1005.0 << QStringLiteral("壹仟零伍元整");
        QTest::newRow("1050") << 1050.0 << QStringLiteral("壹仟零伍拾元整");
        QTest::newRow("100010") << 100010.0 << QStringLiteral("壹拾万零壹拾元整");
        QTest::newRow("100000001") << 100000001.0 << QStringLiteral("壹亿零壹元整");
        QTest::newRow("123456789") << 123456789.0 << QStringLiteral("壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元整");
        QTest::newRow("negative") << -12.34 << QStringLiteral("负壹拾贰元叁角肆分");
        // Rounding comes before writing: 1.015 becomes 1.02, and its empty 角 place is written as
        // 零.
        QTest::newRow("rounded half even") << 1.015 << QStringLiteral("壹元零贰分");
        QTest::newRow("largest") << 999999999999.99
                                 << QStringLiteral("玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
        QTest::newRow("ten thousand yi") << 1000000000000.0 << QStringLiteral("壹万亿元整");
        // The edges: 亿 counted up to 玖仟玖佰玖拾玖万, 15 significant digits.
        const QString largest = QStringLiteral("玖仟玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾元整");
        QTest::newRow("largest writable") << 9999999999999990.0 << largest;
        QTest::newRow("largest writable, negative") << -9999999999999990.0 << QStringLiteral("负") + largest;
        QTest::newRow("cents at the fifteenth digit") << 9999999999999.99
                                                      << QStringLiteral("玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
        // At fifteen digits this is 1.00000000000000e16, one step past the largest writable
        // amount, so the limit applies to the rounded value and not to the one passed in.
        QTest::newRow("rounds up to 亿亿") << 9999999999999996.0 << QString();
        QTest::newRow("亿亿") << 1e16 << QString();
        QTest::newRow("1e17") << 1e17 << QString();
        QTest::newRow("-1e17") << -1e17 << QString();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QString();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << QString();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QString();
        // Rounds to zero, and zero takes no 负.
        QTest::newRow("negative below a cent") << -0.001 << QStringLiteral("零元整");
    }
    void capitals()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(money::capitals(amount), text);
    }

    // The printouts' capitals place: the capitals, or the figures of an
    // amount that has none.
    void smallToBig_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("capitals") << 10005.3 << QStringLiteral("壹万零伍元叁角");
        QTest::newRow("largest writable") << 9999999999999990.0
                                          << QStringLiteral("玖仟玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾元整");
        // From here on the amounts have no capitals, and the figures stand in, with an exponent at
        // this size.
        QTest::newRow("亿亿") << 1e16 << QStringLiteral("1e+16");
        QTest::newRow("1e17") << 1e17 << QStringLiteral("1e+17");
        QTest::newRow("negative") << -2.5e17 << QStringLiteral("-2.5e+17");
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QStringLiteral("inf");
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << QStringLiteral("-inf");
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("nan");
    }
    void smallToBig()
    {
        // Checks the wrapper used for printouts. Once the first comparison has passed, the
        // expected text and the result are the same, so the second one ties the fallback to
        // numberText.
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(TgrobalsForm::SmallTOBig(amount), text);
        // The same text as the figures beside it, where there are no capitals.
        if (money::capitals(amount).isEmpty())
            QCOMPARE(text, money::numberText(amount));
    }

    void cents()
    {
        QCOMPARE(money::cents(0.1 + 0.2), qint64(30));
        // A tie after 100, which is even, so it stays at -100 and does not become -101.
        QCOMPARE(money::cents(-1.005), qint64(-100));
        // The two doubles differ in their last bits, so == would call them different; sameMoney
        // does not. One cent apart is already different money.
        QVERIFY(money::sameMoney(0.1 + 0.2, 0.3));
        QVERIFY(!money::sameMoney(0.3, 0.31));
    }

    // The text is the shortest one for the fifteen-digit value: no trailing zeros and no point
    // after a whole number.
    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("sum") << (0.1 + 0.2) << QStringLiteral("0.3");
        QTest::newRow("half") << 12.5 << QStringLiteral("12.5");
        QTest::newRow("whole") << 100.0 << QStringLiteral("100");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0");
        QTest::newRow("negative") << -3.25 << QStringLiteral("-3.25");
        // Written out in full, where the usual 'g' format would switch to 1e-05.
        QTest::newRow("small") << 0.00001 << QStringLiteral("0.00001");
        QTest::newRow("large") << 123456789012.5 << QStringLiteral("123456789012.5");
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(money::numberText(value), text);
    }

    // An amount with every place written, as printed and shown in amount
    // columns.
    void fixedText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("cents written") << 62.7 << 2 << QStringLiteral("62.70");
        QTest::newRow("whole") << 80.0 << 2 << QStringLiteral("80.00");
        QTest::newRow("sum") << (0.1 + 0.2) << 2 << QStringLiteral("0.30");
        QTest::newRow("half to even down") << 0.125 << 2 << QStringLiteral("0.12");
        QTest::newRow("half to even up") << 1.015 << 2 << QStringLiteral("1.02");
        // Rounding alone leaves -0.0 here, which would print as -0.00, so the sign has to go
        // before the text is made.
        QTest::newRow("no negative zero") << -0.004 << 2 << QStringLiteral("0.00");
        QTest::newRow("negative") << -3.5 << 2 << QStringLiteral("-3.50");
        QTest::newRow("three places") << 2.5 << 3 << QStringLiteral("2.500");
        QTest::newRow("large") << 123456789012.5 << 2 << QStringLiteral("123456789012.50");
    }
    void fixedText()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(money::fixedText(value, decimals), text);
    }

    // A text typed where a number goes: a number within range, or refused
    // as no number, or as out of range.
    void entered_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("entry");
        QTest::addColumn<double>("value");
        // The enum travels as int, so it needs no registration as a column type and can be
        // compared directly.
        const int number = int(money::Entry::Number), out = int(money::Entry::OutOfRange);
        QTest::newRow("empty") << QString() << int(money::Entry::Empty) << 0.0;
        QTest::newRow("blanks") << QStringLiteral("  ") << int(money::Entry::Empty) << 0.0;
        QTest::newRow("letters") << QStringLiteral("abc") << int(money::Entry::NotNumber) << 0.0;
        QTest::newRow("comma") << QStringLiteral("1,5") << int(money::Entry::NotNumber) << 0.0;
        QTest::newRow("blanks around") << QStringLiteral(" 12.5 ") << number << 12.5;
        QTest::newRow("exponent") << QStringLiteral("1e3") << number << 1000.0;
        QTest::newRow("the largest") << QStringLiteral("99999999999.999") << number << 99999999999.999;
        QTest::newRow("the largest below 0") << QStringLiteral("-99999999999.999") << number << -99999999999.999;
        QTest::newRow("12 digits") << QStringLiteral("100000000000") << out << 0.0;
        // Its whole part has 11 digits, but at fifteen significant digits it reads
        // 100000000000.000, so the range is judged after that rounding.
        QTest::newRow("rounding to 12 digits") << QStringLiteral("99999999999.99999999") << out << 0.0;
        QTest::newRow("-1e13") << QStringLiteral("-1e13") << out << 0.0;
        QTest::newRow("1e308") << QStringLiteral("1e308") << out << 0.0;
        // Too large for a double, so the conversion itself overflows. It must still be reported as
        // out of range and not as text that is no number, and the same goes for the spelled-out
        // inf and nan below.
        QTest::newRow("1e400") << QStringLiteral("1e400") << out << 0.0;
        QTest::newRow("20 digits") << QStringLiteral("12345678901234567890") << out << 0.0;
        QTest::newRow("inf") << QStringLiteral("inf") << out << 0.0;
        QTest::newRow("-Infinity") << QStringLiteral("-Infinity") << out << 0.0;
        QTest::newRow("nan") << QStringLiteral("nan") << out << 0.0;
        QTest::newRow("NaN") << QStringLiteral("NaN") << out << 0.0;
    }
    void entered()
    {
        QFETCH(QString, text);
        QFETCH(int, entry);
        QFETCH(double, value);
        // Starts at 0 because a refused text is expected to leave 0 here.
        double v = 0;
        QCOMPARE(int(money::entered(text, &v)), entry);
        QCOMPARE(v, value);
        if (entry == int(money::Entry::Number))
            QVERIFY(money::enterable(v));
    }

    // An amount typed: taken in whole cents, and refused when the cents it
    // comes to are out of range, so that nothing stored is a value refused
    // when typed.
    void enteredAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("entry");
        QTest::addColumn<double>("value");
        const int number = int(money::Entry::Number), out = int(money::Entry::OutOfRange);
        QTest::newRow("empty") << QString() << int(money::Entry::Empty) << 0.0;
        QTest::newRow("letters") << QStringLiteral("abc") << int(money::Entry::NotNumber) << 0.0;
        // 1234 is even, so the tie goes down; in the next row 1235 is odd and goes up to 1236.
        QTest::newRow("cents") << QStringLiteral(" 12.345 ") << number << 12.34;
        QTest::newRow("half a cent up to even") << QStringLiteral("12.355") << number << 12.36;
        QTest::newRow("the largest") << QStringLiteral("99999999999.99") << number << 99999999999.99;
        QTest::newRow("rounded down to the largest") << QStringLiteral("99999999999.994") << number << 99999999999.99;
        // The tie follows an odd 9, so the cents carry up to 100000000000.00, which has 12 digits
        // and is refused.
        QTest::newRow("rounded up to 12 digits") << QStringLiteral("99999999999.995") << out << 0.0;
        QTest::newRow("rounded up to 12 digits, more places") << QStringLiteral("99999999999.9951") << out << 0.0;
        // entered accepts this same text. Here it is refused, because in whole cents it becomes
        // 100000000000.00.
        QTest::newRow("a number the entry takes") << QStringLiteral("99999999999.999") << out << 0.0;
        QTest::newRow("12 digits") << QStringLiteral("100000000000") << out << 0.0;
        QTest::newRow("the largest below 0") << QStringLiteral("-99999999999.99") << number << -99999999999.99;
        QTest::newRow("rounded to the largest below 0") << QStringLiteral("-99999999999.994") << number << -99999999999.99;
        QTest::newRow("rounded to 12 digits below 0") << QStringLiteral("-99999999999.995") << out << 0.0;
        QTest::newRow("no negative zero") << QStringLiteral("-0.004") << number << 0.0;
        QTest::newRow("inf") << QStringLiteral("inf") << out << 0.0;
    }
    void enteredAmount()
    {
        QFETCH(QString, text);
        QFETCH(int, entry);
        QFETCH(double, value);
        double v = 0;
        QCOMPARE(int(money::enteredAmount(text, &v)), entry);
        QCOMPARE(v, value);
        if (entry == int(money::Entry::Number)) {
            QVERIFY(money::enterable(v));
            // QCOMPARE can't tell -0.0 from 0.0, so the sign of a zero is checked separately.
            QVERIFY(v != 0 || !std::signbit(v));
            // What is stored is typed again unchanged.
            double again = 1;
            // Writes the amount as fixedText shows it and reads it back. again starts at 1, so a
            // zero left unwritten would be noticed.
            QCOMPARE(int(money::enteredAmount(money::fixedText(v, 2), &again)), int(money::Entry::Number));
            QCOMPARE(again, v);
        }
    }

    // The money range: below 10,000,000,000,000, finite.
    void storableMoney()
    {
        // Stored money may have 13 digits before the point, against 11 for a typed number, so sums
        // can grow past what may be typed. The limit itself, 1e13, is already outside.
        QVERIFY(money::storableMoney(9999999999999.99));
        QVERIFY(money::storableMoney(-9999999999999.99));
        QVERIFY(!money::storableMoney(1e13));
        QVERIFY(!money::storableMoney(-1e13));
        QVERIFY(!money::storableMoney(std::numeric_limits<double>::infinity()));
        // Each ordered comparison with NaN is false, so a check that only asks whether the value
        // is too large would let it in.
        QVERIFY(!money::storableMoney(std::numeric_limits<double>::quiet_NaN()));
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
