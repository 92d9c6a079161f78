// The road from the login to a printed and found stock-in bill: log in, open
// "进仓单" from the menu past the rights and the master-data gate, enter and
// save a bill, print it, and find it with the stock-in query.
#include "core/menu.h"
#include "masterdata/picker.h"
#include "pdf_text.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "platform/ui/qtdialogs.h"
#include "purchasing/stockin_bill.h"
#include "purchasing/ui/cin_cx.h"
#include "purchasing/ui/cin_store.h"
#include "bill_fixture.h"
#include "pictures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace {

QString g_saved;      // the number the bill was stored under
QString g_failure;    // what went wrong inside the form
int g_formsShown = 0;

// The operator at the stock-in bill form.
int operate(QDialog* dialog)
{
    auto* f = qobject_cast<TinForm*>(dialog);
    if (!f)
        return 0;
    ++g_formsShown;
    f->FormActivate();
    f->departmentBox->setEditText(QStringLiteral("采购部"));
    f->name1Box->setEditText(QStringLiteral("张三"));
    f->storeBox->setEditText(QStringLiteral("总仓"));
    ptest::pickSupplier(*f, {QStringLiteral("C00001")});
    ptest::pickGoods(*f, {QStringLiteral("G1"), QStringLiteral("G2")});
    if (f->linesModel()->rowCount() != 2) {
        g_failure = QStringLiteral("lines: %1").arg(f->linesModel()->rowCount());
        return 0;
    }
    ptest::typeCell(*f, 0, QStringLiteral("wz_num"), QStringLiteral("10"));
    ptest::typeCell(*f, 1, QStringLiteral("wz_num"), QStringLiteral("4"));
    g_saved = f->CodeEdit->text();
    f->okBitBtnClick();
    return 1;
}

void masterData(TestDb& t)
{
    QVERIFY(ptest::seedRoad(t, QStringLiteral("采购部"), QStringLiteral("cg")));
    const QStringList rows = {
        QStringLiteral("insert into wzdm (code, name, shape, units, type, ck_inprice, rate_in) values "
                       "('G1', '螺丝', 'M6', '个', '五金', 2.5, 17), ('G2', '螺母', 'M6', '个', '五金', 1.25, 0)"),
        QStringLiteral("insert into xfdm (code, unitname) values ('C00001', '北方商贸')"),
    };
    for (const QString& sql : rows)
        QVERIFY2(t.exec(sql), qPrintable(sql));
}

}  // namespace

class TestRoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromTheLoginToAFoundBill()
    {
        TestDb t(false);
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        ptest::logInAsSuperuser(t);
        masterData(t);

        registerStockInForms(g);
        registerStockInPrintForms(g);
        plat::setModalRunner(&operate);
        const menu::Opened opened = menu::open(g, QStringLiteral("in1"));
        plat::setModalRunner(nullptr);
        QCOMPARE(opened, menu::Opened::Shown);
        QCOMPARE(g_formsShown, 1);
        QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
        QVERIFY2(t.dialogs().allMet(), qPrintable(ptest::problems(t)));

        // What was entered is stored, and the stock rose.
        QVERIFY(g_saved.startsWith(QStringLiteral("CG-")));
        QCOMPARE(t.scalar(QStringLiteral("select gfdm from in_name where code=?"), {g_saved}).toString(), QStringLiteral("C00001"));
        QCOMPARE(t.scalar(QStringLiteral("select input_name from in_name where code=?"), {g_saved}).toString(), QStringLiteral("超级用户"));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from in_all where code=?"), {g_saved}).toInt(), 2);
        // 10 x 2.5 + 17% tax = 29.25; 4 x 1.25 = 5.
        QCOMPARE(t.scalar(QStringLiteral("select all_money from in_name where code=?"), {g_saved}).toDouble(), 34.25);
        QCOMPARE(ptest::stock(t, QStringLiteral("G1")), 10.0);
        QCOMPARE(ptest::stock(t, QStringLiteral("G2")), 4.0);

        // The stored bill prints: its number, lines and amount in capitals.
        plat::print::RecordingPrintOutput out;
        {
            plat::print::PrintOutputScope scope(&out);
            QVERIFY(plat::forms().showModal(QStringLiteral("TinprintForm"), {{QStringLiteral("code"), g_saved}}).has_value());
        }
        QCOMPARE(out.jobs().size(), 1);
        const pdftext::Pdf pdf = pdftext::read(out.last().doc, QDir(ptest::outputFolder()).filePath(QStringLiteral("road_bill.pdf")));
        QVERIFY2(pdf.failure.isEmpty(), qPrintable(pdf.failure));
        PTEST_VERIFY(pdftext::missing(pdf.text, {g_saved, QStringLiteral("螺丝"), QStringLiteral("螺母"), QStringLiteral("叁拾肆元贰角伍分")}));

        // The stock-in query finds it.
        listing::Criteria c;
        c.from = QDate::currentDate();
        c.to = QDate::currentDate();
        plat::Rows rows;
        QVERIFY(ptest::listRows(g, purchasing::stockIn(), c, &rows));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.value(0, QStringLiteral("code")).toString(), g_saved);
        QCOMPARE(rows.value(0, QStringLiteral("gfmc")).toString(), QStringLiteral("华南五金"));
        plat::forms().remove(QStringLiteral("TinForm"));
    }
};

QTEST_MAIN(TestRoad)
#include "tst_road.moc"
