// The road from the login to a retail bill and its slip: log in, open
// "超市零售" from the menu past the rights and the master-data gate, fill
// the header, scan three times, give a quantity and the money received,
// 打印; the bill, its lines, its receipt row and the lowered stock are
// stored, and the recorded slip reads right.
#include "core/menu.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "platform/ui/qtdialogs.h"
#include "sales/ui/cshow_ls.h"
#include "bill_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The modal runner is a plain function that gets just the dialog, so these variables carry its
// results to the test: the bill's number, the text of a failed check, and how often the till was
// opened.
QString g_saved;
QString g_failure;
int g_shown = 0;

void scan(Tshow_lsForm& f, const QString& code)
{
    QTest::keyClicks(f.txm_codeEdit, code);
    QTest::keyClick(f.txm_codeEdit, Qt::Key_Return);
}

// The cashier at the till.
int operate(QDialog* dialog)
{
    // Any other dialog is turned away with 0 and not counted, so g_shown being 1 proves that the
    // menu entry led to the till, and once.
    auto* f = qobject_cast<Tshow_lsForm*>(dialog);
    if (!f)
        return 0;
    ++g_shown;
    f->FormActivate();
    // The texts match rows inserted by masterData: department, store, payment type, and the
    // account with its source.
    f->sfk_lxBox->setEditText(QStringLiteral("现金收款"));
    f->departmentBox->setEditText(QStringLiteral("门店"));
    f->storeBox->setEditText(QStringLiteral("总仓"));
    f->sfkBox->setEditText(QStringLiteral("现金"));
    f->sfk_sourceBox->setEditText(QStringLiteral("前台"));
    // Card 8888 belongs to customer K00001, which the test later finds in the stored bill.
    QTest::keyClicks(f->cardEdit, QStringLiteral("8888"));
    QTest::keyClick(f->cardEdit, Qt::Key_Return);
    // Read before 打印, as the form shows the next bill's number once this one is stored.
    g_saved = f->codeEdit->text();
    scan(*f, QStringLiteral("6901"));
    scan(*f, QStringLiteral("6902"));
    scan(*f, QStringLiteral("6901"));
    // Three of the goods last scanned.
    QTest::keyClick(f->txm_codeEdit, Qt::Key_Return);
    f->wz_numEdit->selectAll();
    QTest::keyClicks(f->wz_numEdit, QStringLiteral("3"));
    QTest::keyClick(f->wz_numEdit, Qt::Key_Return);
    // A failed check is noted as text, since the QtTest macros return without a value and cannot
    // be used in a function that returns int. Leaving with 0 here means nothing is saved or
    // printed.
    if (f->all_moneyEdit->text() != QStringLiteral("16.5")) {
        g_failure = QStringLiteral("total: ") + f->all_moneyEdit->text();
        return 0;
    }
    f->sk_moneyEdit->selectAll();
    QTest::keyClicks(f->sk_moneyEdit, QStringLiteral("20"));
    QTest::keyClick(f->sk_moneyEdit, Qt::Key_Return);
    QTest::mouseClick(f->printBitBtn, Qt::LeftButton);
    return 1;
}

// The shop's own rows; every other master table the gate counts gets one.
void masterData(TestDb& t)
{
    // The barcodes 6901 and 6902 lead to A01 and B01. A01 has a discount of 0 and sells at its
    // full 2.5, while B01 at 90 sells for 9. Both start with a stock of 10, which the stock checks
    // at the end build on.
    const QStringList rows = {
        QStringLiteral("insert into department (department, short) values ('门店', 'md')"),
        QStringLiteral("insert into ck (storename) values ('总仓')"),
        QStringLiteral("insert into wzdm (code, name, shape, units, type, ck_show, rate_show, txm_code) values "
                       "('A01', '可乐', '', '瓶', '食品', 2.5, 0, '6901'), ('B01', '薯片', '', '袋', '食品', 10, 90, '6902')"),
        QStringLiteral("insert into xfdm (code, unitname, card) values ('K00001', '北方商贸', '8888')"),
        QStringLiteral("insert into sfk (sfk_name, bank_name) values ('现金', '前台')"),
        QStringLiteral("insert into base (sk_type) values ('现金收款')"),
        QStringLiteral("insert into kc_name_all (code1, store, num) values ('A01', '总仓', 10), ('B01', '总仓', 10)"),
        QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', 'N')"),
    };
    for (const QString& sql : rows)
        QVERIFY2(t.exec(sql), qPrintable(sql));
    QVERIFY(fillMasterData(t));
}

}  // namespace

// One test covers the whole road, because each step needs what the one before left behind: login,
// master data, menu, bill, slip.
class TestRetailRoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromTheLoginToAPrintedSlip()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        ptest::logInAsSuperuser(t);
        masterData(t);

        plat::print::RecordingPrintOutput out;
        plat::print::PrintOutputScope scope(&out);
        registerRetailForms(g);
        // From here a modal dialog is handed to operate, so the menu call returns only after the
        // whole sale has been typed and printed.
        plat::setModalRunner(&operate);
        const menu::Opened opened = menu::open(g, QStringLiteral("show_ls1"));
        // Reset before the first check, because a failing check leaves the function at once and
        // the runner would stay set.
        plat::setModalRunner(nullptr);
        QCOMPARE(opened, menu::Opened::Shown);
        QCOMPARE(g_shown, 1);
        QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));

        QCOMPARE(g_saved, "MD-ls1" + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + "001");
        QCOMPARE(t.scalar(QStringLiteral("select type1 from show_name where code=?"), {g_saved}).toString(), QStringLiteral("零售"));
        QCOMPARE(t.scalar(QStringLiteral("select xfdm from show_name where code=?"), {g_saved}).toString(), QStringLiteral("K00001"));
        // 2 x 2.5 + 1 x 10 at 90%, then three of A01: 7.5 + 9.
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from show_name where code=?"), {g_saved}).toDouble(), 16.5);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from show_all where code=?"), {g_saved}).toInt(), 2);
        // The receipt row carries the bill's number in both code columns, and its money is the
        // 16.5 of the sale, not the 20 received.
        QCOMPARE(t.scalar(QStringLiteral("select sk_money from show_sk where code=? and show_code=?"), {g_saved, g_saved}).toDouble(), 16.5);
        // 10 - 3 = 7 and 10 - 1 = 9: the stock follows the final quantities, not the number of
        // scans.
        QCOMPARE(ptest::stock(t, QStringLiteral("A01")), 7.0);
        QCOMPARE(ptest::stock(t, QStringLiteral("B01")), 9.0);
        QCOMPARE(out.jobs().size(), 1);
        QStringList slip;
        for (const plat::print::Placed& i : out.last().doc.pages.first().items)
            slip << i.text;
        QCOMPARE(slip.value(1), QStringLiteral("台号:1 收银:超级用户 核价:超级用户"));
        // The name is padded to 13 columns with a Chinese character counting as two, and the
        // quantity to 7, hence 9 and 6 blanks.
        QCOMPARE(slip.value(5), QStringLiteral("可乐") + QString(9, u' ') + "3" + QString(6, u' ') + "7.5");
        QCOMPARE(slip.value(6), QStringLiteral("薯片") + QString(9, u' ') + "1" + QString(6, u' ') + "9");
        QCOMPARE(slip.value(9), QStringLiteral(" 实收:20元   找款:3.5元"));
        // The form registry is shared by the whole program, so the entry made by
        // registerRetailForms is taken out again.
        plat::forms().remove(QStringLiteral("Tshow_lsForm"));
    }
};

QTEST_MAIN(TestRetailRoad)
#include "tst_retail_road.moc"
