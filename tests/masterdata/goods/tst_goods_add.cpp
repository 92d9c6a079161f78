// The goods quick-add dialog: one goods stored with the checks of every
// goods, its code handed back alone in code.txt, or nothing.
#include "masterdata/picker.h"
#include "masterdata/ui/cwzdm.h"
#include "masterdata/ui/cwzdm_add.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "testdb.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStringEncoder>
#include <QtTest>

namespace {

// Expands inside the test slot, so a failed check leaves that slot at once and lists what went
// wrong with the dialogs.
#define DIALOGS_MET(t) QVERIFY2((t).dialogs().allMet(), qPrintable((t).dialogs().problems().join(u'\n')))

// Gives the raw bytes of the hand-back file, so encoding and line end can be compared too. A file
// that cannot be opened gives <missing>, which keeps it apart from one that is there and empty: a
// comparison with an empty QByteArray passes only for the latter.
QByteArray handBackBytes()
{
    QFile f(picker::handBackFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The operator in the quick-add dialog: fills it and saves, or leaves it.
int fillAndSave(QDialog* d)
{
    // The modal runner is handed a plain QDialog; the cast reaches the boxes and slots of the
    // quick-add form.
    auto* f = qobject_cast<TWzdm_addform*>(d);
    f->FormActivate();
    // The category goes in before the code, because it fills the code box with a proposal that the
    // next line replaces.
    f->typeInto(QStringLiteral("type"), QStringLiteral("五金"));  // proposes 五金-00001
    f->typeInto(QStringLiteral("code"), QStringLiteral("N-1"));    // the operator's own code
    f->typeInto(QStringLiteral("name"), QStringLiteral("新"));
    f->okBitBtnClick();
    return f->result();
}

// Types a code and then quits, so a code taken from the box without a save would show up in the
// hand-back.
int fillAndLeave(QDialog* d)
{
    auto* f = qobject_cast<TWzdm_addform*>(d);
    f->FormActivate();
    f->typeInto(QStringLiteral("code"), QStringLiteral("N-1"));
    f->quitBitBtnClick();
    return f->result();
}

}  // namespace

// The tests follow one rule from several sides: the hand-back file holds a code only after a goods
// was stored. Each leaves the file in a known state before its dialog opens, because the file is
// not part of the test database.
class TestGoodsAdd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aSavedGoodsIsHandedBack()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // The category brings the unit 把 and the short GJ. The goods 工具-00001 stored next makes
        // 工具-00002 the following code.
        QVERIFY(t.exec(QStringLiteral("insert into wzdml (code, name, short, unit) values ('C00001', '工具', 'GJ', '把')")));
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name) values ('工具-00001', '锤子')")));
        // Removes what an earlier run may have handed back, so the bytes read below come from this
        // save.
        QVERIFY(picker::clearHandBack());
        TWzdm_addform f(t.g());
        f.FormActivate();
        QCOMPARE(f.all_numLabel->text(), QStringLiteral("产品目录总数：1"));
        QCOMPARE(f.edit(QStringLiteral("rate_show"))->text(), QStringLiteral("100"));
        // Typing the category sets off the form's reaction: it proposes the code and fills unit
        // and short from the category row.
        f.typeInto(QStringLiteral("type"), QStringLiteral("工具"));
        QCOMPARE(f.edit(QStringLiteral("code"))->text(), QStringLiteral("工具-00002"));
        QCOMPARE(f.edit(QStringLiteral("units"))->text(), QStringLiteral("把"));
        // The short is not derived from the name here.
        QCOMPARE(f.edit(QStringLiteral("short"))->text(), QStringLiteral("GJ"));
        f.typeInto(QStringLiteral("name"), QStringLiteral("螺丝刀"));
        f.typeInto(QStringLiteral("ck_show"), QStringLiteral("12.5"));
        f.okBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // GB18030, CR LF, the code alone.
        QCOMPARE(handBackBytes(), QByteArray(QStringEncoder("GB18030").encode(QStringLiteral("工具-00002"))) + "\r\n");
        // Reading through the picker decodes the text and drops the line end, leaving a list of
        // one code.
        QCOMPARE(picker::readHandBack(), QStringList{QStringLiteral("工具-00002")});
        QCOMPARE(t.scalar(QStringLiteral("select name from wzdm where code='工具-00002'")).toString(), QStringLiteral("螺丝刀"));
        QCOMPARE(t.scalar(QStringLiteral("select ck_show from wzdm where code='工具-00002'")).toDouble(), 12.5);
        // Columns the dialog does not have stay unset.
        QVERIFY(t.scalar(QStringLiteral("select tax_rate_show from wzdm where code='工具-00002'")).isNull());
    }

    // The first failed check stops the others; nothing is stored or handed back.
    void aFailedSaveHandsBackNothing_data()
    {
        // Each entry is column=text and they are set in order, so a later entry for the same
        // column wins: ok has name=新, and adding name=旧 leaves 旧 in the box.
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("message");
        const QStringList ok = {"code=N-1", "name=新", "type=五金"};
        // The price is wrong and the category is missing as well, but only the message about the
        // code is expected.
        QTest::newRow("no code") << QStringList{"name=新", "ck_inprice=x"} << "商品代码不能为空";
        QTest::newRow("no name") << QStringList{"code=N-1", "type=五金"} << "商品名称不能为空";
        QTest::newRow("no category") << QStringList{"code=N-1", "name=新"} << "商品类别不能为空";
        QTest::newRow("purchase price") << ok + QStringList{"ck_inprice=x"} << "请输入正确的参考进价";
        QTest::newRow("sales price") << ok + QStringList{"ck_show=x"} << "请输入正确的参考售价";
        QTest::newRow("alarm") << ok + QStringList{"alarm_point=x"} << "请输入正确的库存告警点";
        QTest::newRow("tax") << ok + QStringList{"rate_in=x"} << "请输入正确的预定税率";
        QTest::newRow("discount") << ok + QStringList{"rate_show=x"} << "请输入正确的预定折扣";
        // The discount is set first and the tax second, yet the tax is reported: the order of the
        // checks decides, not the order of the input.
        QTest::newRow("tax before discount") << ok + QStringList{"rate_show=x", "rate_in=y"} << "请输入正确的预定税率";
        // The stored code is OLD-1, so old-1 counts as the same code; letter case makes no
        // difference. The model A against a and the barcode tx9 against TX9 test the same rule.
        QTest::newRow("code in lower case") << QStringList{"code=old-1", "name=新", "type=五金"} << "商品代码重复，请重新输入商品代码";
        QTest::newRow("name and model") << ok + QStringList{"name=旧", "shape=A"} << "商品名称+规格重复,请重新输入";
        QTest::newRow("barcode") << ok + QStringList{"txm_code=tx9"} << "条形码重复，请输入正确的条形码";
    }
    void aFailedSaveHandsBackNothing()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, txm_code) values ('OLD-1', '旧', 'a', 'TX9')")));
        // Leaves the hand-back file present but empty, which is what handBackBytes() must still
        // find after the failed save.
        QVERIFY(picker::writeHandBack({}));
        TWzdm_addform f(t.g());
        f.FormActivate();
        // Splits at the first equals sign only, so the text may hold more of them. setBox is used
        // in place of typeInto: 五金 is not a stored category here, and no message about that is
        // expected.
        for (const QString& b : boxes)
            f.quickAdd().setBox(b.section(u'=', 0, 0), b.section(u'=', 1));
        t.dialogs().expect(message);
        f.okBitBtnClick();
        DIALOGS_MET(t);
        // Rejected is also the result a QDialog starts with, so this only says that the dialog was
        // not accepted; the file and the row count show that nothing was done.
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(handBackBytes(), QByteArray());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdm")).toInt(), 1);
    }

    void leavingWithoutSavingHandsBackNothing()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(picker::writeHandBack({}));
        TWzdm_addform f(t.g());
        f.FormActivate();
        // Code, name and category are all given, so the input would pass the checks and only the
        // quitting keeps it from being stored.
        f.quickAdd().setBox(QStringLiteral("code"), QStringLiteral("N-1"));
        f.quickAdd().setBox(QStringLiteral("name"), QStringLiteral("新"));
        f.quickAdd().setBox(QStringLiteral("type"), QStringLiteral("五金"));
        f.quitBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(handBackBytes(), QByteArray());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdm")).toInt(), 0);
    }

    // "增加" of the goods picker: its caller receives the new code alone, or nothing.
    void thePickersCallerReceivesTheNewGoods_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("left") << false;
    }
    void thePickersCallerReceivesTheNewGoods()
    {
        QFETCH(bool, save);
        TestDb t;
        TESTDB_VERIFY(t);
        // With the category stored, typing 五金 in fillAndSave gets its proposal without a message
        // about an unknown category.
        QVERIFY(t.exec(QStringLiteral("insert into wzdml (code, name, short, unit) values ('C00001', '五金', 'WJ', '个')")));
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name) values ('OLD-1', '旧')")));
        QVERIFY(picker::writeHandBack({QStringLiteral("OLD-1")}));  // a former answer
        // The picker's add opens the quick-add dialog through the form registry, so the goods
        // forms have to be registered first.
        registerGoodsForms(t.g());
        // The chosen function runs in place of the dialog's own modal loop, which would wait for a
        // person. Its return value stands as the dialog's result.
        plat::setModalRunner(save ? &fillAndSave : &fillAndLeave);
        picker::Picker p(t.g(), picker::goodsConfig());
        QVERIFY(p.open());
        QVERIFY(p.add());
        // The runner and the registered forms are taken back before the checks below, because a
        // failing check leaves the slot at once and would skip this.
        plat::setModalRunner(nullptr);
        for (const char* n : {"TWzdmform", "TWzdm_cxform", "TWzdm_addform", "TwzdmprintForm"})
            plat::forms().remove(QString::fromLatin1(n));
        DIALOGS_MET(t);
        // After a save the answer is the typed N-1, not the proposed 五金-00001. After leaving, it
        // is empty, so the former OLD-1 must be gone too.
        QCOMPARE(picker::readHandBack(), save ? QStringList{QStringLiteral("N-1")} : QStringList{});
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdm")).toInt(), save ? 2 : 1);
    }
};

// The dialogs are widgets and need the application object made here.
QTEST_MAIN(TestGoodsAdd)
#include "tst_goods_add.moc"
