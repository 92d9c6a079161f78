// The own company's card: the first opening, saving and reading it back,
// the own company name that follows it, a failing save, rights.
#include "core/settings.h"
#include "masterdata/company.h"
#include "masterdata/ui/cmycompany.h"
#include "testdb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The operator name used where a test has to save. Those tests store no row in empowers, yet the
// form lets this operator write; the last test uses another name to show the limited right.
const QString kSuper = QStringLiteral("超级用户");

// Makes sure userunit holds a row before a form opens. The insert runs only when the count is 0,
// since || stops at a true left side, so a row already there keeps its own name and the result is
// still true.
bool ownCompanyRow(TestDb& t, const QString& name)
{
    return t.scalar(QStringLiteral("select count(*) from userunit")).toInt() > 0 ||
           t.exec(QStringLiteral("insert into userunit (userunit) values (?)"), {name});
}

// Reads one column of the card as text. A column name cannot be bound to a placeholder, so it is
// put into the statement itself. There is no where clause, so the answer is definite only while
// mycompany holds a single row.
QString stored(TestDb& t, const QString& column)
{
    return t.scalar(QStringLiteral("select %1 from mycompany").arg(column)).toString();
}

// A macro and not a function, because QVERIFY2 returns from the function it stands in: written
// this way, a dialog problem ends the test slot itself and prints the recorded problems.
#define VERIFY_DIALOGS(t) QVERIFY2((t).dialogs().allMet(), qPrintable((t).dialogs().problems().join(u'\n')))

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name. Each test makes its own TestDb and sets the operator before it builds a
// form.
class TestMyCompany : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theFirstOpeningStoresTheDefaultName()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        // Proves that the table starts empty, so the one row counted after FormActivate was stored
        // by the opening.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from mycompany")).toInt(), 0);
        TmycompanyForm f(t.g());
        f.FormActivate();
        QCOMPARE(f.windowTitle(), QStringLiteral("公司信息"));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from mycompany")).toInt(), 1);
        QCOMPARE(stored(t, QStringLiteral("unitname")), settings::defaultCompany());
        QCOMPARE(f.unitnameEdit->text(), settings::defaultCompany());
        for (const company::Field& field : company::fields())
            if (field.column != QStringLiteral("unitname"))
                QVERIFY2(f.edit(field.column)->text().isEmpty(), qPrintable(field.column));
        QVERIFY(f.okBitBtn->isEnabled());
        VERIFY_DIALOGS(t);
    }

    // The second row starts from two stored cards and still expects one after the save; the third
    // shows that an empty name is accepted and stored as it is.
    void savedAndReadBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rowsBefore");
        QTest::newRow("a full card") << "华信贸易有限公司" << 1;
        QTest::newRow("over two stored rows") << "华信贸易" << 2;
        QTest::newRow("an empty name") << "" << 1;
    }
    void savedAndReadBack()
    {
        QFETCH(QString, name);
        QFETCH(int, rowsBefore);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        QVERIFY(ownCompanyRow(t, QStringLiteral("旧公司")));
        // The rows are alike, so the form shows the same name whichever of them it reads.
        for (int i = 0; i < rowsBefore; ++i)
            QVERIFY(t.exec(QStringLiteral("insert into mycompany (unitname, tel) values ('旧公司', '1')")));
        TmycompanyForm f(t.g());
        f.FormActivate();
        QCOMPARE(f.unitnameEdit->text(), QStringLiteral("旧公司"));
        // Remembers what went into each box. The text is built from the field's label, such as the
        // label followed by -值, so a value saved under the wrong column shows up.
        QMap<QString, QString> card;
        for (const company::Field& field : company::fields()) {
            const QString text = field.column == QStringLiteral("unitname") ? name : field.label + QStringLiteral("-值");
            f.edit(field.column)->setText(text);
            card[field.column] = text;
        }
        f.okBitBtnClick();
        VERIFY_DIALOGS(t);
        // Checked before the columns are read, because stored() takes its value without saying
        // which row it wants.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from mycompany")).toInt(), 1);
        for (auto it = card.constBegin(); it != card.constEnd(); ++it)
            QCOMPARE(stored(t, it.key()), it.value());
        // The save also writes the name to userunit, where 旧公司 stood before, even when the name is
        // empty.
        QCOMPARE(t.scalar(QStringLiteral("select userunit from userunit")).toString(), name);

        // A second form has none of the first one's box contents, so its texts can only come from
        // the database.
        TmycompanyForm again(t.g());
        again.FormActivate();
        for (auto it = card.constBegin(); it != card.constEnd(); ++it)
            QCOMPARE(again.edit(it.key())->text(), it.value());
    }

    void aFailingSaveKeepsTheStoredCard()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        QVERIFY(ownCompanyRow(t, QStringLiteral("旧公司")));
        TmycompanyForm f(t.g());
        f.FormActivate();
        f.unitnameEdit->setText(QStringLiteral("旧公司"));
        f.telEdit->setText(QStringLiteral("010-1"));
        // This save succeeds and sets the state to fall back to: 旧公司 with 010-1.
        f.okBitBtnClick();
        // The own company name can no longer be written: nothing of the save stays.
        QVERIFY(t.exec(QStringLiteral("drop table userunit")));
        f.unitnameEdit->setText(QStringLiteral("新公司"));
        f.telEdit->setText(QStringLiteral("020-2"));
        // The message is queued before the click, since the dialog comes up while the slot is
        // running.
        t.dialogs().expect(QStringLiteral("数据库出错,恢复原来数据库"));
        f.okBitBtnClick();
        VERIFY_DIALOGS(t);
        // Name and telephone must both be the earlier ones. A card changed to 020-2 would mean
        // that the write to mycompany was kept although the one to userunit failed.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from mycompany")).toInt(), 1);
        QCOMPARE(stored(t, QStringLiteral("unitname")), QStringLiteral("旧公司"));
        QCOMPARE(stored(t, QStringLiteral("tel")), QStringLiteral("010-1"));
        QCOMPARE(f.unitnameEdit->text(), QStringLiteral("新公司"));  // the operator's input stays
    }

    void refreshKeepsTheBoxes()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        TmycompanyForm f(t.g());
        f.FormActivate();
        f.faxEdit->setText(QStringLiteral("123"));
        // The 123 was never saved, and the card just created has an empty fax, so reading the card
        // again would have emptied the box.
        f.refreshBitBtnClick();
        QCOMPARE(f.faxEdit->text(), QStringLiteral("123"));
    }

    void theQueryRightCannotSave()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(ownCompanyRow(t, QStringLiteral("旧公司")));
        QVERIFY(t.exec(QStringLiteral("insert into mycompany (unitname) values ('旧公司')")));
        // Gives this operator the right 查询 on the menu entry mycompany. The row is in place before
        // the operator is set and the form opens.
        QVERIFY(t.exec(QStringLiteral("insert into empowers (name, menu2, empowers) values ('张三', 'mycompany', '查询')")));
        t.g().setOperator(QStringLiteral("张三"));
        TmycompanyForm f(t.g());
        f.FormActivate();
        QCOMPARE(f.unitnameEdit->text(), QStringLiteral("旧公司"));
        QVERIFY(!f.okBitBtn->isEnabled());
        f.unitnameEdit->setText(QStringLiteral("新公司"));
        // Calls the slot directly, past the disabled button, so the slot has to refuse the save by
        // itself. Both tables must keep 旧公司.
        f.okBitBtnClick();
        QCOMPARE(stored(t, QStringLiteral("unitname")), QStringLiteral("旧公司"));
        QCOMPARE(t.scalar(QStringLiteral("select userunit from userunit")).toString(), QStringLiteral("旧公司"));
        VERIFY_DIALOGS(t);
    }
};

// Makes the application object that widgets need and runs the slots. The moc include after it is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMyCompany)
#include "tst_mycompany.moc"
