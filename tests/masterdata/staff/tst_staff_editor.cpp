// The staff editor through its handlers: the checks of a save, saving a
// stored person again, deleting with the in-use guard, rights, the
// drop-downs and the CSV file.
#include "core/schema.h"
#include "masterdata/staff.h"
#include "masterdata/ui/cname.h"
#include "platform/csv.h"
#include "damaged_csv.h"
#include "testdb.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QtTest>

namespace {

// The operator under this name may change staff data without a row in empowers, as the superuser
// row of rights() shows.
const QString kSuper = QStringLiteral("超级用户");
const QString kAsk = QStringLiteral("确定存盘么,一旦存盘就不能修改该条记录了?");

// A macro and not a function, because QVERIFY2 returns from the function it stands in: here that
// has to be the test itself, so that nothing after an unmet or unexpected dialog runs.
#define DIALOGS_MET(t) QVERIFY2((t).dialogs().allMet(), qPrintable((t).dialogs().problems().join(u'\n')))

// Stores a person past the editor, with only code, name, sex and department set, so tel, remark or
// empowers stay null. A failed QVERIFY returns from this helper only; the test is marked failed
// but its next lines still run.
void addPerson(TestDb& t, const QString& code, const QString& name, const QString& department = QStringLiteral("销售部"))
{
    QVERIFY(t.exec(QStringLiteral("insert into name (code, name, sex, department) values (?, ?, '男', ?)"), {code, name, department}));
}

int people(TestDb& t) { return t.scalar(QStringLiteral("select count(*) from name")).toInt(); }

// Reads one column of the person with this code. A column name cannot be bound as a value, so it
// is put into the SQL text and must be a plain column name from the test. A null comes back as an
// empty string; where null itself matters, scalar() is asked directly.
QString of(TestDb& t, const QString& column, const QString& code)
{
    return t.scalar(QStringLiteral("select %1 from name where code=?").arg(column), {code}).toString();
}

}  // namespace

// Handlers are called directly on a form that is never shown. The tests with a form follow one
// order: a fresh TestDb, the operator set before the form is built, FormActivate() to load, the
// expected dialogs queued before the handler that raises them, then DIALOGS_MET, and only then the
// stored rows. A dialog queued after its handler would come too late to answer it.
class TestStaffEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty messages list means the save succeeds. The messages stand as the checks run: the
    // empty fields first, with department before sex, then the repeats.
    void checksOfANewPerson_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("fine") << "003" << "王五" << "男" << "销售部" << QStringList{};
        QTest::newRow("all empty") << "" << "" << "" << ""
                                   << QStringList{"工号不能为空", "姓名不能为空", "部门不能为空", "性别不能为空"};
        QTest::newRow("sex missing") << "003" << "王五" << "" << "销售部" << QStringList{"性别不能为空"};
        // The test stores "A01", so "a01" is refused only if codes are compared without regard to
        // case; the next row asks the same of names with "tom" and "Tom".
        QTest::newRow("code, other case") << "a01" << "王五" << "男" << "销售部" << QStringList{"工号重复,请重新输入"};
        QTest::newRow("name, other case") << "003" << "tom" << "男" << "销售部" << QStringList{"姓名重复,请重新输入"};
        // The sex is empty here as well, so this row also shows that a failed check for an empty
        // field does not end the save before the repeats are looked up.
        QTest::newRow("both repeated, both said") << "A01" << "Tom" << "" << "销售部"
                                                  << QStringList{"性别不能为空", "工号重复,请重新输入", "姓名重复,请重新输入"};
    }
    void checksOfANewPerson()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, sex);
        QFETCH(QString, department);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        // Two persons are there beforehand, which gives the counts below: 3 after a successful
        // save, 2 after a refused one.
        addPerson(t, QStringLiteral("A01"), QStringLiteral("Tom"));
        addPerson(t, QStringLiteral("002"), QStringLiteral("李四"));
        t.g().setOperator(kSuper);
        TNameForm f(t.g());
        QCOMPARE(f.windowTitle(), QStringLiteral("员工资料"));
        f.FormActivate();
        f.addBitBtnClick();
        f.typeInto(QStringLiteral("code"), code);
        f.typeInto(QStringLiteral("name"), name);
        f.typeInto(QStringLiteral("sex"), sex);
        f.typeInto(QStringLiteral("department"), department);
        // Eighteen digits, read back in full after the save, so the number has to be kept as text
        // and not rounded as a number.
        f.typeInto(QStringLiteral("idcard"), QStringLiteral("110101199001011234"));
        // The question is expected in every row, also in those that are refused: the checks run
        // only after it has been answered with OK.
        t.dialogs().expect(kAsk, plat::Ok, QStringLiteral("操作提示"));
        for (const QString& m : messages)
            t.dialogs().expect(m);
        f.okBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(people(t), messages.isEmpty() ? 3 : 2);
        if (messages.isEmpty()) {
            QCOMPARE(f.editor().currentKey(), code);
            QCOMPARE(of(t, QStringLiteral("idcard"), code), QStringLiteral("110101199001011234"));
            QCOMPARE(f.all_numLabel->text(), QStringLiteral("员工总数：3"));
            // No password and no login right come from here.
            QVERIFY(t.scalar(QStringLiteral("select empowers from name where code=?"), {code}).isNull());
        } else {
            // A refused save leaves the form on the new record with the typed text in place, so
            // the clerk can correct it and save again.
            QVERIFY(f.editor().adding());
            QCOMPARE(f.edit(QStringLiteral("name"))->text(), name);
        }
    }

    // The table is empty and the add button is not used: typing into the freshly activated form is
    // enough to make a save ask. Cancel must leave both the table and the typed name as they were.
    void cancellingTheQuestionStoresNothing()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        TNameForm f(t.g());
        f.FormActivate();
        f.typeInto(QStringLiteral("name"), QStringLiteral("王五"));
        t.dialogs().expect(kAsk, plat::Cancel);
        f.okBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(people(t), 0);
        QCOMPARE(f.edit(QStringLiteral("name"))->text(), QStringLiteral("王五"));
    }

    // Three saves in a row on one form, each building on the one before: first a plain field, then
    // the key itself, then a name that belongs to somebody else.
    void aStoredPersonIsSavedAgain()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addPerson(t, QStringLiteral("001"), QStringLiteral("张三"));
        addPerson(t, QStringLiteral("002"), QStringLiteral("李四"));
        t.g().setOperator(kSuper);
        TNameForm f(t.g());
        f.FormActivate();
        // The form opens on the first person, 001 and not 002, and the saves below rely on that.
        QCOMPARE(f.editor().currentKey(), QStringLiteral("001"));
        // Unchanged code and name are no repeats of itself.
        f.typeInto(QStringLiteral("tel"), QStringLiteral("12345"));
        t.dialogs().expect(kAsk);
        f.okBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(of(t, QStringLiteral("tel"), QStringLiteral("001")), QStringLiteral("12345"));
        // Code and name changed: the same row is rewritten.
        f.typeInto(QStringLiteral("code"), QStringLiteral("009"));
        f.typeInto(QStringLiteral("name"), QStringLiteral("张三丰"));
        t.dialogs().expect(kAsk);
        f.okBitBtnClick();
        DIALOGS_MET(t);
        // Still two persons, so the change from 001 to 009 made no new row. The tel saved earlier
        // is found under 009, and the editor now has 009 as its key, which a later save needs to
        // find the row.
        QCOMPARE(people(t), 2);
        QCOMPARE(of(t, QStringLiteral("name"), QStringLiteral("009")), QStringLiteral("张三丰"));
        QCOMPARE(of(t, QStringLiteral("tel"), QStringLiteral("009")), QStringLiteral("12345"));
        QCOMPARE(f.editor().currentKey(), QStringLiteral("009"));
        // Another person's name is a repeat.
        f.typeInto(QStringLiteral("name"), QStringLiteral("李四"));
        t.dialogs().expect(kAsk).expect(QStringLiteral("姓名重复,请重新输入"));
        f.okBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(of(t, QStringLiteral("name"), QStringLiteral("009")), QStringLiteral("张三丰"));
    }

    // A row with usedIn set answers OK and still expects no deletion, so it is the guard that
    // stops it and not the answer. The answer travels as an int and is cast back to plat::Button
    // where the dialog is queued.
    void deleting_data()
    {
        QTest::addColumn<QString>("usedIn");  // "table.column" naming 李四; empty: nothing
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("cancelled") << "" << int(plat::Cancel) << false;
        QTest::newRow("deleted") << "" << int(plat::Ok) << true;
        // These tables name the clerk in differently called columns (name1, input_name, name), so
        // the guard cannot work with one fixed column name.
        for (const QString& used : {QStringLiteral("in_name.name1"), QStringLiteral("show_name.input_name"),
                                    QStringLiteral("buy1_name.name1"), QStringLiteral("in_fk.input_name"),
                                    QStringLiteral("zj2_in_all.name1"), QStringLiteral("empowers.name")})
            QTest::newRow(qPrintable(used)) << used << int(plat::Ok) << false;
    }
    void deleting()
    {
        QFETCH(QString, usedIn);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        TestDb t;
        TESTDB_VERIFY(t);
        addPerson(t, QStringLiteral("001"), QStringLiteral("张三"));
        addPerson(t, QStringLiteral("002"), QStringLiteral("李四"));
        // With a person on either side of 002, the test can tell which neighbour is shown after
        // the deletion: it must be 001, not 003.
        addPerson(t, QStringLiteral("003"), QStringLiteral("王五"));
        if (!usedIn.isEmpty())
            QVERIFY(t.exec(QStringLiteral("insert into %1 (%2) values ('李四')").arg(usedIn.section(u'.', 0, 0), usedIn.section(u'.', 1))));
        t.g().setOperator(kSuper);
        TNameForm f(t.g());
        f.FormActivate();
        f.nextBitBtnClick();
        QCOMPARE(f.editor().currentKey(), QStringLiteral("002"));
        // For a person in use the button is already disabled on arrival. The handler is called all
        // the same further down, so it has to refuse by itself and not lean on the button.
        QCOMPARE(f.deleteBitBtn->isEnabled(), usedIn.isEmpty());
        // What the boxes hold does not matter: the stored name is guarded.
        f.typeInto(QStringLiteral("name"), QStringLiteral("另一个"));
        // The question comes before the guard speaks, so a person in use gets two dialogs: the
        // question, answered OK, and then the refusal.
        t.dialogs().expect(QStringLiteral("确定要删除吗?"), plat::Button(answer), QStringLiteral("操作提示"));
        if (!usedIn.isEmpty())
            t.dialogs().expect(QStringLiteral("该员工已经使用过，不能删除"));
        f.deleteBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(people(t), deleted ? 2 : 3);
        if (deleted) {
            // The person before the deleted one is shown.
            QCOMPARE(f.editor().currentKey(), QStringLiteral("001"));
            QCOMPARE(f.all_numLabel->text(), QStringLiteral("员工总数：2"));
        }
    }

    // With nobody left to show, the form must empty its boxes and count 0 instead of keeping the
    // deleted person on display.
    void deletingTheOnlyPerson()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        addPerson(t, QStringLiteral("001"), QStringLiteral("张三"));
        t.g().setOperator(kSuper);
        TNameForm f(t.g());
        f.FormActivate();
        t.dialogs().expect(QStringLiteral("确定要删除吗?"));
        f.deleteBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(people(t), 0);
        QCOMPARE(f.edit(QStringLiteral("name"))->text(), QString());
        QCOMPARE(f.all_numLabel->text(), QStringLiteral("员工总数：0"));
    }

    // Compares the guard's list with the schema in both directions and needs no database. A new
    // table with an input_name column that is not a template fails here until staff::usedBy()
    // lists it; otherwise a person named in it could be deleted.
    void theGuardCoversEveryBill()
    {
        // Every (table, column) the guard reads exists.
        QSet<QString> guarded;
        for (const auto& [t, column] : staff::usedBy()) {
            const schema::Table* table = schema::find(t);
            QVERIFY2(table && schema::findColumn(*table, column), qPrintable(t + u'.' + column));
            // The name goes in as usedBy() spells it, while the loop below looks it up in lower
            // case. An entry written with capitals would therefore count as missing.
            guarded.insert(t);
        }
        // Every stored table with a clerk column is a bill the guard reads.
        for (const schema::Table& t : schema::tables())
            if (!t.isTemplate && schema::findColumn(t, QStringLiteral("input_name")))
                QVERIFY2(guarded.contains(t.name.toLower()), qPrintable(t.name));
    }

    // An empty level stands for the superuser; the other levels are stored in empowers for an
    // ordinary operator.
    void rights_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("changes");
        QTest::newRow("superuser") << "" << true;
        QTest::newRow("录入") << "录入" << true;
        QTest::newRow("查询") << "查询" << false;
    }
    void rights()
    {
        QFETCH(QString, level);
        QFETCH(bool, changes);
        TestDb t;
        TESTDB_VERIFY(t);
        addPerson(t, QStringLiteral("001"), QStringLiteral("张三"));
        const QString who = level.isEmpty() ? kSuper : QStringLiteral("赵六");
        if (!level.isEmpty())
            QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('9', ?, 'x', 'name', ?)"),
                           {who, level}));
        t.g().setOperator(who);
        TNameForm f(t.g());
        f.FormActivate();
        // Adding, saving and importing all change data and share one right. Export only reads, so
        // it stays enabled at each level tested here.
        for (QPushButton* b : {f.addBitBtn, f.okBitBtn, f.in_dataBitBtn})
            QCOMPARE(b->isEnabled(), changes);
        QCOMPARE(f.deleteBitBtn->isEnabled(), changes);
        QVERIFY(f.out_dataBitBtn->isEnabled());
        // The handlers refuse as the buttons do.
        f.typeInto(QStringLiteral("tel"), QStringLiteral("1"));
        // Without the right no dialog is queued: the save handler has to give up silently, before
        // it even asks its question. The tel then stays null, which of() returns as an empty
        // string.
        if (changes)
            t.dialogs().expect(kAsk);
        f.okBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(of(t, QStringLiteral("tel"), QStringLiteral("001")), changes ? QStringLiteral("1") : QString());
    }

    // Entering a drop-down fills its list. That must neither change the text of the record nor add
    // the entries again on a second visit.
    void enteringADropDownKeepsItsText()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(t.exec(QStringLiteral("insert into department (department) values ('销售部'), ('采购部')")));
        addPerson(t, QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("采购部"));
        t.g().setOperator(kSuper);
        TNameForm f(t.g());
        f.FormActivate();
        for (const auto& [column, count, text] : {std::tuple{QStringLiteral("sex"), 2, QStringLiteral("男")},
                                                  std::tuple{QStringLiteral("department"), 2, QStringLiteral("采购部")}}) {
            QComboBox* box = f.combo(column);
            QVERIFY(box);
            // The event is sent twice on purpose: a list that is appended to instead of refilled
            // would hold 4 entries after the second one, not 2. Sending it directly spares the
            // test a shown and active window.
            QFocusEvent in(QEvent::FocusIn);
            QCoreApplication::sendEvent(box, &in);
            QCoreApplication::sendEvent(box, &in);
            QCOMPARE(box->count(), count);
            QCOMPARE(box->currentText(), text);
        }
    }

    // Exports three persons, empties the table, imports the same file and compares. Every exported
    // column must come back unchanged, and the file itself must survive its import.
    void csvRoundTrip()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        const QStringList& columns = staff::csvColumns();
        for (int i = 1; i <= 3; ++i) {
            QStringList marks;
            QVariantList binds;
            for (const QString& c : columns) {
                // One placeholder is added for each value, so marks and binds stay in the order of
                // columns.
                marks << QStringLiteral("?");
                // The comma inside the remark forces the writer to quote the field; unquoted, it
                // would split into two values when read back.
                if (c == QLatin1String("remark"))
                    binds << QStringLiteral("备注,含逗号%1").arg(i);
                else if (c == QLatin1String("idcard"))
                    binds << QStringLiteral("11010119900101123%1").arg(i);
                else
                    binds << QStringLiteral("%1值%2").arg(c).arg(i);
            }
            // secu and empowers are filled although they are not among the CSV columns. Only then
            // does finding them empty after the import prove that the file did not carry them.
            QVERIFY(t.exec(QStringLiteral("insert into name (%1, secu, empowers) values (%2, 'hash', '是')").arg(columns.join(u','), marks.join(u',')),
                           binds));
        }
        // Reads all CSV columns in code order, so two snapshots can be compared whatever order the
        // rows were stored in. Null and empty text look the same in it.
        const auto snapshot = [&] {
            QList<QStringList> all;
            QList<QSqlRecord> records;
            t.db().select(QStringLiteral("select %1 from name order by code").arg(columns.join(u',')), {}, &records);
            for (const QSqlRecord& r : records) {
                QStringList row;
                for (int c = 0; c < r.count(); ++c)
                    row << r.value(c).toString();
                all << row;
            }
            return all;
        };
        const QList<QStringList> before = snapshot();
        t.g().setOperator(kSuper);
        TNameForm f(t.g());
        f.FormActivate();
        const QString path = t.dir() + QStringLiteral("/staff.csv");
        t.dialogs().expectSaveFile(path).expect(QStringLiteral("数据导出完毕"));
        f.out_dataBitBtnClick();
        DIALOGS_MET(t);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Closed here because the same QFile is opened again after the import, and opening a file
        // that is already open fails.
        file.close();
        plat::CsvTable table;
        QString text;
        QVERIFY(plat::csvDecode(bytes, &text));
        QVERIFY(plat::parseCsv(text, &table));
        QCOMPARE(table.header.join(u','), QStringLiteral("姓名,工号,性别,部门,职务,岗位,学历,专业,电话,移动电话,"
                                                         "电子邮件,籍贯,职称,身份证,住址,入职时间,备注"));
        QCOMPARE(table.rows.size(), 3);

        // Without this each row of the file would be refused as a repeated code, and nothing would
        // be imported.
        QVERIFY(t.exec(QStringLiteral("delete from name")));
        t.dialogs().expectOpenFile(path).expect(QStringLiteral("数据导入完毕：导入3条，跳过0条"));
        f.in_dataBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(snapshot(), before);
        // Imported persons have no password and cannot log in.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from name where secu='' and empowers=''")).toInt(), 3);
        // Importing must leave its source byte for byte as it was, and no second file whose name
        // starts with "staff." may remain beside it.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        QCOMPARE(QDir(t.dir()).entryList({QStringLiteral("staff.*")}, QDir::Files), QStringList{QStringLiteral("staff.csv")});
        QCOMPARE(f.all_numLabel->text(), QStringLiteral("员工总数：3"));
    }

    // A damaged file stores no person of its damaged row.
    void aDamagedFileStoresNothingWrong_data()
    {
        // Builds a full row with only the name and the code set. The positions follow
        // staff::csvColumns(), where the name comes first and the code second; a change of that
        // order has to be followed here.
        const auto person = [](const char* name, const char* code) {
            QStringList v(staff::csvColumns().size());
            v[0] = QString::fromUtf8(name);
            v[1] = QString::fromUtf8(code);
            return v;
        };
        csvtest::damagedCsvData(staff::csvCaptions(), {person("张三丰", "001"), person("李四光", "002"), person("王五", "003")});
    }
    void aDamagedFileStoresNothingWrong()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, refusedAt);
        QFETCH(QStringList, kept);  // names
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(kSuper);
        TNameForm f(t.g());
        f.FormActivate();
        // Each damaged file loses exactly one row. With two names kept, the message reads
        // 导入2条，跳过1条.
        const QString done = QStringLiteral("数据导入完毕：导入%1条，跳过1条").arg(kept.size());
        // The helper gets the click as a callback and returns a description of what went wrong, or
        // an empty string. It is checked here because a QVERIFY inside the helper could not end
        // this test.
        const QString problem =
            csvtest::importDamaged(t.dir(), t.dialogs(), bytes, refusedAt, {done}, [&](const QString&) { f.in_dataBitBtnClick(); });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QStringList names;
        QList<QSqlRecord> rows;
        QVERIFY(t.db().select(QStringLiteral("select name from name order by code"), {}, &rows));
        for (const QSqlRecord& r : rows)
            names << r.value(0).toString();
        QCOMPARE(names, kept);
    }

    void importRefusals_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("stored");  // codes, in code order
        const QByteArray header = staff::csvCaptions().join(u',').toUtf8() + "\r\n";
        // Rows of the header's 17 values.
        const auto row = [](const QByteArray& values) { return values + QByteArray(16 - values.count(','), ',') + "\r\n"; };
        // A header that does not fit refuses the whole file with a single message: no row is tried
        // and no closing count appears. The same holds for the next case, where the code column is
        // there but the others are not.
        QTest::newRow("a header without 工号") << QByteArray("姓名,性别\r\n张三,男\r\n") << QStringList{"你导入的文件的格式不正确"}
                                             << QStringList{"001"};
        QTest::newRow("a header that only contains 工号") << QByteArray("工号\r\n007\r\n") << QStringList{"你导入的文件的格式不正确"}
                                                       << QStringList{"001"};
        // "王五,003,男" holds 2 commas, so row() appends 14 more to reach the 16 that separate 17
        // values. The padded fields arrive empty.
        QTest::newRow("three values") << header + row("王五,003,男") << QStringList{"数据导入完毕：导入1条，跳过0条"}
                                      << QStringList{"001", "003"};
        QTest::newRow("stored code, stored name, no code, no name")
            << header + row("赵六,001") + row("张三,004") + row("钱七,") + row(",005")
            << QStringList{"以下各行没有导入：\n第2行（001）：工号重复,请重新输入\n第3行（004）：姓名重复,请重新输入\n第4行：工号不能为空\n"
                           "第5行（005）：姓名不能为空",
                           "数据导入完毕：导入0条，跳过4条"}
            << QStringList{"001"};
        QTest::newRow("repeated within the file") << header + row("王五,003") + row("王五,004")
                                                  << QStringList{"以下各行没有导入：\n第3行（004）：姓名重复,请重新输入", "数据导入完毕：导入1条，跳过1条"}
                                                  << QStringList{"001", "003"};
    }
    void importRefusals()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, stored);
        TestDb t;
        TESTDB_VERIFY(t);
        // This is the person that the rows with code 001 and with the name 张三 collide with, and
        // the one that must remain after each refusal.
        addPerson(t, QStringLiteral("001"), QStringLiteral("张三"));
        const QString path = t.dir() + QStringLiteral("/in.csv");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        // Closing writes out what is still buffered; the form opens the file by its path and would
        // otherwise find it incomplete.
        out.close();
        t.g().setOperator(kSuper);
        TNameForm f(t.g());
        f.FormActivate();
        t.dialogs().expectOpenFile(path);
        for (const QString& m : messages)
            t.dialogs().expect(m);
        f.in_dataBitBtnClick();
        DIALOGS_MET(t);
        QStringList codes;
        QList<QSqlRecord> rows;
        QVERIFY(t.db().select(QStringLiteral("select code, sex, remark from name order by code"), {}, &rows));
        for (const QSqlRecord& r : rows)
            codes << r.value(0).toString();
        QCOMPARE(codes, stored);
        // Only this case looks beyond the codes: it shows that the values land in their own
        // columns and that a padded field is stored as empty. Comparing with a QByteArray compares
        // the text of the tag, not its address.
        if (QTest::currentDataTag() == QByteArrayLiteral("three values")) {
            QCOMPARE(of(t, QStringLiteral("name"), QStringLiteral("003")), QStringLiteral("王五"));
            QCOMPARE(of(t, QStringLiteral("sex"), QStringLiteral("003")), QStringLiteral("男"));
            QCOMPARE(of(t, QStringLiteral("remark"), QStringLiteral("003")), QString());
        }
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so its generated moc
// code has to be included at the end.
QTEST_MAIN(TestStaffEditor)
#include "tst_staff_editor.moc"
