// The printed goods list: through "打印" of the goods editor into the
// preview, and as a PDF whose text holds every goods.
#include "masterdata/ui/cwzdm.h"
#include "masterdata/ui/cwzdmprint.h"
#include "platform/forms.h"
#include "testdb.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// A macro, not a function: QVERIFY2 then returns from the test itself and reports the line of the
// test, with the dialog problems joined as its message.
#define DIALOGS_MET(t) QVERIFY2((t).dialogs().allMet(), qPrintable((t).dialogs().problems().join(u'\n')))

// Goods 1 to n with values worked out from the number: goods 3 is G0003, 商品3号, at 3.25 and 6.0.
void addGoods(TestDb& t, int n)
{
    // A failed insert returns from this helper only; the calling test goes on, already marked as
    // failed.
    for (int i = 1; i <= n; ++i)
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, type, units, ck_inprice, ck_show) values (?, ?, '五金', '个', ?, ?)"),
                       {QStringLiteral("G%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("商品%1号").arg(i), i + 0.25, i * 2.0}));
}

}  // namespace

// The tests share no state: each makes its own TestDb, so they can run alone or in any order. The
// first two press the editor's print button and look at a recorded job, the last drives the print
// form directly.
class TestGoodsPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anEmptyTableIsNotPrinted()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        plat::print::RecordingPrintOutput out;
        // Declared after `out`, so it is destroyed first and does not outlive the recorder it
        // points to.
        plat::print::PrintOutputScope scope(&out);
        TWzdmform f(t.g());
        f.FormActivate();
        // Put in place before the click; DIALOGS_MET checks afterwards that it was shown.
        t.dialogs().expect(QStringLiteral("没有数据，不能打印"));
        f.printBitBtnClick();
        DIALOGS_MET(t);
        QVERIFY(out.jobs().isEmpty());
    }

    void theEditorPreviewsTheListWithTheCompanysTitle()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addGoods(t, 3);
        // The company name the title starts with: 华东五金 followed by 商品资料 gives the heading looked
        // for below.
        QVERIFY(t.exec(QStringLiteral("insert into userunit (userunit) values ('华东五金')")));
        t.g().setOperator(QStringLiteral("超级用户"));
        plat::print::RecordingPrintOutput out;
        plat::print::PrintOutputScope scope(&out);
        // Answers when the editor opens the form of this name: the list is printed at once into
        // `out`, and the result is 1 or 0 as printing went.
        plat::FormStandIn print(QStringLiteral("TwzdmprintForm"), [&](const QVariantMap&) { return printGoodsList(t.g()) ? 1 : 0; });
        TWzdmform f(t.g());
        f.FormActivate();
        f.printBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(out.jobs().size(), 1);
        const QStringList text = out.last().doc.textLines();
        QVERIFY2(text.first().contains(QStringLiteral("华东五金商品资料")), qPrintable(text.join(u'\n')));
        QVERIFY(text.join(u'\n').contains(QStringLiteral("G0003 商品3号 五金")));
        QVERIFY(text.join(u'\n').contains(QStringLiteral("页码：1")));
    }

    void thePdfHoldsEveryGoodsOnAsManyPagesAsNeeded_data()
    {
        QTest::addColumn<int>("goods");
        QTest::newRow("one") << 1;
        // At about 25 lines a page, 70 goods fill two pages and part of a third, so page breaks
        // and a short last page are covered.
        QTest::newRow("many") << 70;
    }
    void thePdfHoldsEveryGoodsOnAsManyPagesAsNeeded()
    {
        QFETCH(int, goods);
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        TestDb t;
        TESTDB_VERIFY(t);
        addGoods(t, goods);
        TwzdmprintForm p(t.g());
        p.titlename = QStringLiteral("本公司商品资料");
        p.soft_label = QStringLiteral("进销存管理系统");
        QVERIFY(p.load());
        // Taken after load(), and kept so that the pages of the written file can be counted
        // against it.
        const plat::print::Document doc = p.document();
        // About 25 lines fit a landscape A4 page.
        QCOMPARE(doc.pageCount(), goods == 1 ? 1 : 3);
        const QString path = t.dir() + QStringLiteral("/list.pdf");
        QString error;
        QVERIFY2(p.writePdf(path, &error), qPrintable(error));

        QProcess run;
        run.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QVERIFY(run.waitForFinished(60000));
        const QString text = QString::fromUtf8(run.readAllStandardOutput());
        // pdftotext ends each page with a form feed, so the split leaves an empty part after the
        // last one, which must not count as a page.
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), doc.pageCount());
        QVERIFY(pages.first().contains(QStringLiteral("本公司商品资料")));
        // The closing 号 keeps the match exact: 商品1号 is not found inside 商品11号.
        for (int i = 1; i <= goods; ++i) {
            const QString code = QStringLiteral("G%1").arg(i, 4, 10, QChar(u'0'));
            QVERIFY2(text.contains(code), qPrintable(code));
            QVERIFY2(text.contains(QStringLiteral("商品%1号").arg(i)), qPrintable(code));
        }
        // The captions on every page, the page number at each foot, the label once at the end.
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY2(pages[i].contains(QStringLiteral("商品代码")), qPrintable(pages[i]));
            QVERIFY2(pages[i].contains(QStringLiteral("页码：%1").arg(i + 1)), qPrintable(pages[i]));
        }
        QVERIFY(pages.last().contains(QStringLiteral("进销存管理系统")));
    }
};

QTEST_MAIN(TestGoodsPrint)
#include "tst_goods_print.moc"
