// The till when the server's session ends under it.  A sale scanned and
// dropped by "增加一张单" or "显示面板" as the session has ended: one box,
// the next customer's sale starts empty and stores only its own goods.  A
// sale whose work after the commit fails (the session ended right after
// it, or the working table takes no more writes as on a full disk): one box
// telling the sale stored, the sale on screen read-only, the next scan
// starting the next customer's sale without the goods of the one before;
// each sale, its receipt row and its stock stored once.
#include "platform/print/output.h"
#include "lost_session.h"
#include "retail_window.h"
#include "window_events.h"

#include <QPushButton>
#include <QSqlRecord>
#include <QTableWidget>

using namespace ptest;
using namespace rtest;
using namespace lostsession;
using billform::BillForm;

namespace {

// The grid's lines as "name quantity", as the cashier reads them.
QStringList gridLines(Tshow_lsForm& f)
{
    QStringList out;
    for (int r = 0; r < f.DBGrid1->rowCount(); ++r)
        out << f.DBGrid1->item(r, 0)->text() + u' ' + f.DBGrid1->item(r, 3)->text();
    return out;
}

// The stored lines of a sale as "code quantity", in code order.
QStringList storedGoods(TestDb& t, const QString& number)
{
    QList<QSqlRecord> rows;
    if (!t.db().select(QStringLiteral("select wz_code, wz_num from show_all where code=? order by wz_code"), {number}, &rows))
        return {QStringLiteral("not read")};
    QStringList out;
    for (const QSqlRecord& r : std::as_const(rows))
        out << r.value(0).toString() + u' ' + QString::number(r.value(1).toDouble());
    return out;
}

int retailSales(TestDb& t) { return t.scalar(QStringLiteral("select count(*) from show_name where type1='零售'")).toInt(); }

int receipts(TestDb& t, const QString& number)
{
    return t.scalar(QStringLiteral("select count(*) from show_sk where show_code=?"), {number}).toInt();
}

// 存盘 clicked, the boxes answered; the number of the sale stored, empty
// when none was.
QString saveByClick(TestDb& t, Tshow_lsForm& f)
{
    const QString before = f.bill().lastSave().number;
    QTest::mouseClick(f.okBitBtn, Qt::LeftButton);
    if (!settled(t) || !f.bill().lastSave().ok || f.bill().lastSave().number == before)
        return {};
    return f.bill().lastSave().number;
}

}  // namespace

class TestRetailLost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A stored sale (可乐), then the next customer's 薯片 and 糖1 scanned;
    // the session ends; the new-sale button drops them.
    void aSaleDroppedAsTheSessionEnded_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("增加一张单") << QStringLiteral("appendBitBtn");
        QTest::newRow("显示面板") << QStringLiteral("seeBitBtn");
    }
    void aSaleDroppedAsTheSessionEnded()
    {
        QFETCH(QString, button);
        if (TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the embedded database has no server whose session could end");
        TestDb t;
        TESTDB_VERIFY(t);
        RealMessageBoxes real;
        Tshow_lsForm f(t.g());
        openWindow(t, f);
        Boxes boxes;
        BillForm& b = f.bill();
        auto* newSale = f.findChild<QPushButton*>(button);
        QVERIFY(newSale);

        scan(f, QStringLiteral("A01"));
        const QString first = saveByClick(t, f);
        QVERIFY2(!first.isEmpty(), qPrintable(boxes.texts().join(u'\n')));
        scan(f, QStringLiteral("6902"));
        scan(f, QStringLiteral("P1"));
        QCOMPARE(gridLines(f), (QStringList{QStringLiteral("薯片 1"), QStringLiteral("糖1 1")}));
        QCOMPARE(boxes.failures(b), QStringList());

        QVERIFY(endSessionOnServer(t));
        QTest::mouseClick(newSale, Qt::LeftButton);
        QVERIFY(boxes.failureShown(b));
        QVERIFY(settled(t));
        QCOMPARE(boxes.failures(b), QStringList{plat::lostText()});
        // The sale dropped, nothing of it on screen.
        QCOMPARE(gridLines(f), QStringList());
        QCOMPARE(f.all_moneyEdit->text(), QStringLiteral("0"));
        QVERIFY(b.editable());

        // The next customer: 矿泉水 scanned by its barcode, 存盘.
        boxes.clear();
        scan(f, QStringLiteral("69011234"));
        QCOMPARE(gridLines(f), QStringList{QStringLiteral("矿泉水 1")});
        const QString second = saveByClick(t, f);
        QVERIFY2(!second.isEmpty(), qPrintable(boxes.texts().join(u'\n')));
        QCOMPARE(boxes.failures(b), QStringList());
        QVERIFY(second.compare(first, Qt::CaseInsensitive) != 0);
        QCOMPARE(storedGoods(t, first), QStringList{QStringLiteral("A01 1")});
        QCOMPARE(storedGoods(t, second), QStringList{QStringLiteral("D01 1")});
        QCOMPARE(retailSales(t), 2);
        QCOMPARE(receipts(t, first), 1);
        QCOMPARE(receipts(t, second), 1);
        // Each sale moved its stock once; the goods dropped none.
        QCOMPARE(stock(t, QStringLiteral("A01")), 999.0);
        QCOMPARE(stock(t, QStringLiteral("D01")), 999.0);
        QCOMPARE(stock(t, QStringLiteral("B01")), 1000.0);
        QCOMPARE(stock(t, QStringLiteral("P1")), 1000.0);
    }

    // The sale stored by 存盘 or by 打印 (which prints its slip too); the
    // working table emptied for the next customer meets the session's end
    // ("cut", PostgreSQL) or no room ("no room", both databases).
    void aSaleStoredIsToldStored_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("cut");
        for (const char* road : {"存盘", "打印"})
            for (bool cut : {false, true})
                QTest::addRow("%s, %s", road, cut ? "cut" : "no room") << QString::fromUtf8(road) << cut;
    }
    void aSaleStoredIsToldStored()
    {
        QFETCH(QString, road);
        QFETCH(bool, cut);
        if (cut && TestDb::backend() != plat::Backend::Postgres)
            QSKIP("the embedded database has no server whose session could end");
        TestDb t;
        TESTDB_VERIFY(t);
        plat::print::RecordingPrintOutput out;
        plat::print::PrintOutputScope scope(&out);
        RealMessageBoxes real;
        Tshow_lsForm f(t.g());
        openWindow(t, f);
        Boxes boxes;
        BillForm& b = f.bill();
        scan(f, QStringLiteral("A01"));
        scan(f, QStringLiteral("6902"));
        const QStringList typed{QStringLiteral("可乐 1"), QStringLiteral("薯片 1")};
        QCOMPARE(gridLines(f), typed);
        QCOMPARE(boxes.failures(b), QStringList());

        QVERIFY(failWorkingWrites(t, b, cut, Meets::Delete));
        QTest::mouseClick(road == u"打印" ? f.printBitBtn : f.okBitBtn, Qt::LeftButton);
        QVERIFY(boxes.failureShown(b));
        QVERIFY(settled(t));
        QVERIFY(b.lastSave().ok);
        const QString number = b.lastSave().number;
        QCOMPARE(boxes.failures(b), QStringList{msg::storedBut(b.kind().word + number, afterCommitCause(cut))});
        QCOMPARE(retailSales(t), 1);
        QCOMPARE(storedGoods(t, number), (QStringList{QStringLiteral("A01 1"), QStringLiteral("B01 1")}));
        QCOMPARE(receipts(t, number), 1);

        // The stored sale on screen, read-only, with the goods it was stored with.
        QCOMPARE(b.state(), BillForm::State::Stored);
        QCOMPARE(f.codeEdit->text(), number);
        QCOMPARE(gridLines(f), typed);
        QVERIFY(!f.okBitBtn->isEnabled());
        QVERIFY(f.wz_numEdit->isReadOnly());

        // The next customer's scan starts a sale of its own.
        if (!cut)
            QVERIFY(roomAgain(t, b));
        boxes.clear();
        scan(f, QStringLiteral("69011234"));
        QVERIFY(settled(t));
        QCOMPARE(gridLines(f), QStringList{QStringLiteral("矿泉水 1")});
        QVERIFY(b.editable());
        QVERIFY(f.codeEdit->text().compare(number, Qt::CaseInsensitive) != 0);
        const QString next = saveByClick(t, f);
        QVERIFY2(!next.isEmpty(), qPrintable(boxes.texts().join(u'\n')));
        QCOMPARE(boxes.failures(b), QStringList());
        QCOMPARE(storedGoods(t, next), QStringList{QStringLiteral("D01 1")});
        QCOMPARE(retailSales(t), 2);
        QCOMPARE(receipts(t, number), 1);
        QCOMPARE(stock(t, QStringLiteral("A01")), 999.0);
        QCOMPARE(stock(t, QStringLiteral("B01")), 999.0);
        QCOMPARE(stock(t, QStringLiteral("D01")), 999.0);
    }
};

QTEST_MAIN(TestRetailLost)
#include "tst_retail_lost.moc"
