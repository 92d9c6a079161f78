// Pinyin initials of names, and the flags for whole syllables, marks, other
// characters and blanks.
#include "masterdata/pinyin.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestPinyin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Ordinary names, one letter per character.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("person") << u"张三"_s << u"ZS"_s;
        QTest::newRow("city") << u"北京"_s << u"BJ"_s;
        QTest::newRow("tool") << u"螺丝刀"_s << u"LSD"_s;
        QTest::newRow("tweezers") << u"镊子"_s << u"NZ"_s;
        QTest::newRow("four characters") << u"进销存货"_s << u"JXCH"_s;
        QTest::newRow("u with diaeresis") << u"吕女"_s << u"LN"_s;
        // GB2312 level two, and GBK beyond GB2312 (extension areas,
        // compatibility ideographs, extension A characters of the two-byte area).
        QTest::newRow("gb2312 level two") << u"亍鼗豳犟"_s << u"CTBJ"_s;
        QTest::newRow("gbk only") << u"犇囧龘"_s << u"BJD"_s;
        QTest::newRow("compatibility ideograph") << u"\uFA0C"_s << u"W"_s;
        QTest::newRow("extension a") << u"\u3447"_s << u"Z"_s;
        // ASCII letters upper-cased and digits kept in place; the rest dropped.
        QTest::newRow("latin lower") << u"abc"_s << u"ABC"_s;
        QTest::newRow("latin upper") << u"XYZ"_s << u"XYZ"_s;
        QTest::newRow("digits") << u"0123456789"_s << u"0123456789"_s;
        QTest::newRow("mixed") << u"不锈钢螺丝 M6-20mm"_s << u"BXGLSM620MM"_s;
        QTest::newRow("ascii symbols") << u" !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\t"_s << QString();
        QTest::newRow("chinese punctuation") << u"、。，（）《》“”【】￥＄"_s << QString();
        // Full-width letters and digits keep their case.
        QTest::newRow("full-width") << u"ＡＢｃｄ１２"_s << u"ABcd12"_s;
        QTest::newRow("full-width symbols") << u"！＃％＆＊＋"_s << QString();
        QTest::newRow("full-width mixed") << u"型号ｘ１"_s << u"XHx1"_s;
        // Numbered symbols give the digits of their number.
        QTest::newRow("circled ten") << u"⑩"_s << u"10"_s;
        QTest::newRow("numbered symbols") << u"ⅰ⒛⑴①㈩Ⅻ"_s << u"120111012"_s;
        // Greek letters in Latin, capitals and small letters alike.
        QTest::newRow("greek") << u"αΒθΘψΩ"_s << u"ABTHTHPSO"_s;
        // No reading: kana, Cyrillic, pinyin letters, box drawing, and
        // characters outside GBK.
        QTest::newRow("no reading") << u"アяé─"_s << QString();
        QTest::newRow("outside gbk") << u"À\U0001F600\U00020000"_s << QString();
    }
    void initials()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(chinese_to_pinyin(text), expected);
    }

    void flags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole syllables") << u"张三庄"_s << 1 << u"ZHANGSANZHUANG"_s;
        QTest::newRow("whole syllable with v") << u"吕"_s << 1 << u"LV"_s;
        QTest::newRow("whole greek either way") << u"θ"_s << 0 << u"TH"_s;
        QTest::newRow("mark unknown") << u"张、三─"_s << 2 << u"Z?S?"_s;
        QTest::newRow("mark outside gbk") << u"a\U0001F600b"_s << 2 << u"A?B"_s;
        QTest::newRow("mark not for numbered row") << u"€⑩"_s << 2 << u"10"_s;
        QTest::newRow("mark not for full-width") << u"！"_s << 2 << QString();
        QTest::newRow("keep others") << u"a-b c"_s << 4 << u"A-B C"_s;
        QTest::newRow("keep full-width others") << u"！ａ￥"_s << 4 << u"!a$"_s;
        QTest::newRow("keep others, chinese punctuation still dropped") << u"王、李"_s << 4 << u"WL"_s;
        QTest::newRow("blank after double-byte") << u"张三a1"_s << 8 << u"Z S A1"_s;
        QTest::newRow("blank after symbol too") << u"、"_s << 8 << u" "_s;
        QTest::newRow("syllables and blanks") << u"北京"_s << (1 | 8) << u"BEI JING "_s;
        QTest::newRow("all flags") << u"北-、"_s << 15 << u"BEI -? "_s;
        QTest::newRow("negative") << u"张三"_s << -1 << QString();
    }
    void flags()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(QString, expected);
        QCOMPARE(chinese_to_pinyin(text, flags), expected);
    }

    // Every ideograph of the CJK block that GBK holds in full gives one letter
    // that can begin a syllable, except the few with no Mandarin reading at all.
    void everyUnifiedIdeographGivesOneInitial()
    {
        const QString valid = u"ABCDEFGHJKLMNOPQRSTWXYZ"_s;
        const QString withoutReading = u"兙兡嗧桛烪瓧瓰瓱瓼甅"_s;
        int letters = 0;
        for (char16_t c = 0x4E00; c <= 0x9FA5; ++c) {
            const QString ch(QChar{c});
            const QString p = chinese_to_pinyin(ch);
            if (withoutReading.contains(ch)) {
                QVERIFY2(p.isEmpty(), qPrintable(ch));
                continue;
            }
            QVERIFY2(p.size() == 1 && valid.contains(p), qPrintable(ch + u" -> "_s + p));
            const QString whole = chinese_to_pinyin(ch, PinyinWholeSyllable);
            QVERIFY2(whole.size() <= 6 && whole.startsWith(p), qPrintable(ch + u" -> "_s + whole));
            ++letters;
        }
        QCOMPARE(letters, 0x9FA5 - 0x4E00 + 1 - withoutReading.size());
    }
};

QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
