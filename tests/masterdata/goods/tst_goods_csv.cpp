// The goods CSV file through the goods editor's "导出数据" and "导入数据".
#include "masterdata/goods.h"
#include "masterdata/ui/cwzdm.h"
#include "damaged_csv.h"
#include "formula_csv.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QtTest>

namespace {

// A macro so that QVERIFY2 returns from the test slot and not from a helper; the joined problems
// become the failure text.
#define DIALOGS_MET(t) QVERIFY2((t).dialogs().allMet(), qPrintable((t).dialogs().problems().join(u'\n')))

QString header() { return goods::csvHeader(); }

// Replaces the file with exactly these bytes. An open that fails gives false before write is
// reached, and so does a write that takes fewer bytes than were given.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// GB18030 extends GBK to all of Unicode, so characters that GBK lacks can be encoded as well.
QByteArray gbk(const QString& text) { return QStringEncoder("GB18030").encode(text); }

// A file line of the values given, the others empty: the header's number of values.
QString line(const QString& values)
{
    // A goods has 33 columns and so 32 commas. For "g-1,新", which has one comma, 33 - 1 - 1 = 31
    // commas are added. Every comma counts as a separator, so a quoted value with a comma inside
    // does not fit here.
    return values + QString(goods::csvColumns().size() - 1 - values.count(u','), u',') + QStringLiteral("\r\n");
}

// The columns of every goods, in code order, as text (a file cannot tell an
// empty value from a missing one).
QList<QStringList> table(TestDb& t)
{
    // Each row lists its values in the order of csvColumns(), so an index means the same column
    // here and in the file. A select that fails gives an empty list, which cannot equal a table
    // with goods in it.
    QList<QStringList> out;
    QList<QSqlRecord> rows;
    if (!t.db().select(QStringLiteral("select %1 from wzdm order by code").arg(goods::csvColumns().join(u',')), {}, &rows))
        return out;
    for (const QSqlRecord& r : rows) {
        QStringList values;
        for (int i = 0; i < r.count(); ++i)
            values << (r.value(i).isNull() ? QString() : r.value(i).toString());
        out << values;
    }
    return out;
}

// A whole goods row: a price, a tax rate and a barcode among its values.
QStringList goodsRow(const QString& code, const QString& name)
{
    // Starts with one empty text per column and fills by position: 7 is ck_inprice, 12 is rate_in
    // and 19 is txm_code. The barcode contains the code, as in 690G-1, so no two goods share one.
    QStringList values(goods::csvColumns().size());
    values[0] = code;
    values[1] = name;
    values[7] = QStringLiteral("1.5");
    values[12] = QStringLiteral("13");
    values[19] = QStringLiteral("690") + code;
    return values;
}

}  // namespace

// Most tests work through the editor form: the operator is set, the form is activated, the file
// dialog's answer and the messages are queued, then the button's slot is called. The queue comes
// first because the dialogs are answered while the slot runs.
class TestGoodsCsv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportAndImportGiveTheSameGoods()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // Every column filled; a name with a comma, one with quotes, a
        // remark across two lines, and a character GBK lacks.
        const QString insert = QStringLiteral(
            "insert into wzdm (code, name, type, short, shape, units, area, ck_inprice, jj_inprice, ck_show, jj_show, rate_show, "
            "rate_in, store_up, store_down, alarm_point, store_num, information, comment, txm_code, pz_code, trademark, drug, "
            "term, production, alarm_point_hight, produce_ph, rate_jg, pf_show, hw_code, units2, num2, tax_rate_show) values "
            "(?, ?, '五金', 'LS', 'M6', '个', '上海', 1.5, 1.4, 2.25, 2.2, 95, 13, 100, 1, 5, 50, '供货', ?, 'AB1', 'PZ', "
            "'商标', '片剂', '2年', '厂家', 9000, 'PH1', 0.5, 1.8, 'H-01', '箱', 12, 6)");
        QVERIFY(t.exec(insert, {QStringLiteral("G-1"), QStringLiteral("螺丝,十字"), QStringLiteral("第一行\r\n第二行")}));
        // Unlike G-1, this goods has an empty remark, while G-3 leaves most columns unset. Both
        // goods filled by this statement carry the barcode AB1 and both are expected back, so a
        // repeated barcode does not keep a row out of the import.
        QVERIFY(t.exec(insert, {QStringLiteral("G-2"), QStringLiteral("\"好\"扳手 𠀀"), QStringLiteral("")}));
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name) values ('G-3', '空')")));
        // Taken before the table is emptied; it is what the import is measured against.
        const QList<QStringList> before = table(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdmform f(t.g());
        f.FormActivate();

        const QString path = t.dir() + QStringLiteral("/goods");  // the default extension is added
        // The first entry answers the file dialog with this path, the second is the message that
        // follows once the file is written.
        t.dialogs().expectSaveFile(path).expect(QStringLiteral("数据导出完毕"));
        f.out_dataBitBtnClick();
        DIALOGS_MET(t);
        QFile file(path + QStringLiteral(".csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Compares raw bytes, so encoding, line end and quoting are all covered. The name with the
        // comma is put in quotes, while 五金 and the numbers stand bare.
        QVERIFY(bytes.startsWith(gbk(header() + QStringLiteral("\r\nG-1,\"螺丝,十字\",五金,LS,M6,个,上海,1.5,1.4,2.25,"))));
        // The name has quotes around 好. Each of them is doubled and the whole value is quoted,
        // which gives three quotes in front of 好 and two after it.
        QVERIFY(bytes.contains(gbk(QStringLiteral("\r\nG-2,\"\"\"好\"\"扳手 𠀀\","))));

        // The rows are deleted without the form knowing, so it is activated again to show the
        // empty table before the import.
        QVERIFY(t.exec(QStringLiteral("delete from wzdm")));
        f.FormActivate();
        t.dialogs().expectOpenFile(path + QStringLiteral(".csv")).expect(QStringLiteral("数据导入完毕：导入3条，跳过0条"));
        f.in_dataBitBtnClick();
        DIALOGS_MET(t);
        // The editor has read the imported goods by itself and stands on the first by code.
        QCOMPARE(f.editor().count(), 3);
        QCOMPARE(f.editor().currentKey(), QStringLiteral("G-1"));

        // Every column comes back but the averages and stock figures.
        QList<QStringList> expected = before;
        // Blanks the columns the import leaves alone. They are unset in the imported rows, and
        // table() turns unset values into empty texts, so the two sides can be compared directly.
        for (QStringList& row : expected)
            for (int i = 0; i < row.size(); ++i)
                if (!goods::importsColumn(goods::csvColumns()[i]))
                    row[i] = QString();
        QCOMPARE(table(t), expected);
        // The file was read where it is: nothing was written beside it.
        QCOMPARE(QDir(t.dir()).entryList({QStringLiteral("goods*")}, QDir::Files), QStringList{QStringLiteral("goods.csv")});
    }

    // Texts a spreadsheet would run as formulas go to the file behind an
    // apostrophe and come back as they were; numbers are written as they are.
    void formulaTextsComeBackAsTheyWere_data()
    {
        // Fills the columns text and inFile: what is stored in the database, and how the same text
        // has to look in the file.
        csvtest::formulaTextsData();
    }
    void formulaTextsComeBackAsTheyWere()
    {
        QFETCH(QString, text);
        QFETCH(QString, inFile);
        TestDb t;
        TESTDB_VERIFY(t);
        // The text as name, model and remark; a negative price and tax rate.
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, shape, comment, ck_inprice, tax_rate_show) "
                                      "values ('G-1', ?, ?, ?, -5, -2.5)"),
                       {text, text, text}));
        // Kept for the comparison at the end, since the goods is deleted between export and
        // import.
        const QList<QStringList> before = table(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdmform f(t.g());
        f.FormActivate();
        const QString path = t.dir() + QStringLiteral("/goods.csv");
        t.dialogs().expectSaveFile(path).expect(QStringLiteral("数据导出完毕"));
        f.out_dataBitBtnClick();
        DIALOGS_MET(t);
        // Reading through the CSV reader undoes the quoting, so an apostrophe put in front of the
        // text is the only difference left to see.
        plat::CsvTable file;
        QVERIFY(plat::readCsv(path, &file));
        QCOMPARE(file.rows.size(), 1);
        const QStringList& row = file.rows.first();
        // Positions in csvColumns(), counted from 0; 32 is the last of the 33 columns.
        const int name = 1, shape = 4, price = 7, comment = 18, rate = 32;
        QCOMPARE(row.value(name), inFile);
        QCOMPARE(row.value(shape), inFile);
        QCOMPARE(row.value(comment), inFile);
        // A minus sign can start a formula too, but price and tax rate are number columns and must
        // reach the file without an apostrophe.
        QCOMPARE(row.value(price), QStringLiteral("-5"));
        QCOMPARE(row.value(rate), QStringLiteral("-2.5"));

        QVERIFY(t.exec(QStringLiteral("delete from wzdm")));
        f.FormActivate();
        t.dialogs().expectOpenFile(path).expect(QStringLiteral("数据导入完毕：导入1条，跳过0条"));
        f.in_dataBitBtnClick();
        DIALOGS_MET(t);
        // The rows can be compared whole, with nothing blanked first, because the insert above
        // names none of the columns that the import leaves out.
        QCOMPARE(table(t), before);
    }

    void storedGoodsAndBadLinesAreSkippedAndCounted()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // The name 旧 and the code in capitals matter: the file offers g-1 under another name, and
        // the stored goods must win.
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name, ck_inprice) values ('G-1', '旧', 7)")));
        const QString path = t.dir() + QStringLiteral("/in.csv");
        QByteArray body = gbk(header() + QStringLiteral("\r\n"));
        body += gbk(line(QStringLiteral("g-1,新")));             // stored already (letter case aside)
        // Seven commas stand before 十元, which puts it at position 7, ck_inprice.
        body += gbk(line(QStringLiteral("G-2,价格,,,,,,十元")));  // a price that is no number
        body += gbk(line(QStringLiteral(",无代码")));            // no code
        body += gbk(line(QStringLiteral("G-3,空值")));           // empty values are empty
        body += gbk(line(QStringLiteral("G-3,重复")));           // the same code twice in the file
        QVERIFY(writeBytes(path, body));
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdmform f(t.g());
        f.FormActivate();
        // Each row left out is named, with why.
        t.dialogs()
            .expectOpenFile(path)
            .expect(QStringLiteral("以下各行没有导入：\n第2行（g-1）：商品代码重复,请重新输入\n第3行（G-2）：参考进价不是数字\n"
                                   "第4行：商品代码不能为空\n第6行（G-3）：商品代码重复,请重新输入"))
            .expect(QStringLiteral("数据导入完毕：导入1条，跳过4条"));
        // Of the five lines one is stored and four are named, so the counts of the last message
        // add up to the whole file.
        f.in_dataBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(t.scalar(QStringLiteral("select name from wzdm where code='G-1'")).toString(), QStringLiteral("旧"));
        // Of the two lines with G-3 the first is kept and the second is the repeat.
        QCOMPARE(t.scalar(QStringLiteral("select name from wzdm where code='G-3'")).toString(), QStringLiteral("空值"));
        // An empty value for a number column is stored as NULL, not as 0.
        QVERIFY(t.scalar(QStringLiteral("select tax_rate_show from wzdm where code='G-3'")).isNull());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdm")).toInt(), 2);
    }

    // A damaged file stores no goods of its damaged row: a row cut short or
    // of a value too many is left out and named, a file with bytes of no
    // character or an open quote is refused whole.
    void aDamagedFileStoresNothingWrong_data()
    {
        // Only the values of G-2 are missing from the expectations further down, so in the cases
        // that keep some rows it is the one to be damaged, with an intact row before and after it.
        csvtest::damagedCsvData(goods::csvCaptions(), {goodsRow(QStringLiteral("G-1"), QStringLiteral("螺丝")),
                                                       goodsRow(QStringLiteral("G-2"), QStringLiteral("六角螺母")),
                                                       goodsRow(QStringLiteral("G-3"), QStringLiteral("垫片"))});
    }
    void aDamagedFileStoresNothingWrong()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, refusedAt);
        QFETCH(QStringList, kept);
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdmform f(t.g());
        f.FormActivate();
        // Used when the damage costs a single row: with G-1 and G-3 kept the message says 2
        // imported and 1 skipped.
        const QString done = QStringLiteral("数据导入完毕：导入%1条，跳过1条").arg(kept.size());
        // The helper brings the damaged file to the form through the queued dialogs and returns an
        // empty text when all went as expected. The lambda ignores its argument, because the form
        // asks the open-file dialog for the path.
        const QString problem =
            csvtest::importDamaged(t.dir(), t.dialogs(), bytes, refusedAt, {done}, [&](const QString&) { f.in_dataBitBtnClick(); });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QList<QStringList> expected;
        for (const QString& code : kept)
            expected << goodsRow(code, code == u"G-1" ? QStringLiteral("螺丝") : QStringLiteral("垫片"));
        const QList<QStringList> stored = table(t);
        // The sizes are compared first, so the loop can use the same index in both lists.
        QCOMPARE(stored.size(), expected.size());
        for (int i = 0; i < stored.size(); ++i) {
            QCOMPARE(stored[i].value(0), expected[i].value(0));
            QCOMPARE(stored[i].value(1), expected[i].value(1));
            // Price and tax rate are compared as numbers, so it does not matter whether the
            // database gives 13 or 13.0000 as text.
            QCOMPARE(stored[i].value(7).toDouble(), 1.5);
            QCOMPARE(stored[i].value(12).toDouble(), 13.0);
            QCOMPARE(stored[i].value(19), expected[i].value(19));
        }
    }

    // A file of another kind is refused and nothing is said to be imported.
    void aFileOfAnotherKindIsRefused_data()
    {
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("categories") << "商品类别代码,商品类别名称,简称,计量单位,备注";
        // Sections 0 to 31 are the first 32 of the 33 captions, so just the last one is missing.
        QTest::newRow("one caption short") << header().section(u',', 0, 31);
        // Takes the header from its third caption on and puts the first two in front in reverse.
        // The number of captions is right and only their order is wrong.
        QTest::newRow("captions swapped") << QStringLiteral("商品名称,商品代码,") + header().section(u',', 2);
        // Here the first line is blank, and the goods line follows it as in the other cases.
        QTest::newRow("empty file") << "";
    }
    void aFileOfAnotherKindIsRefused()
    {
        QFETCH(QString, firstLine);
        TestDb t;
        TESTDB_VERIFY(t);
        const QString path = t.dir() + QStringLiteral("/other.csv");
        // A good goods line follows the wrong header. If the header were let through, a goods
        // could be stored, which is what the count of 0 at the end rules out.
        QVERIFY(writeBytes(path, gbk(firstLine + QStringLiteral("\r\n") + line(QStringLiteral("G-1,螺丝")))));
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdmform f(t.g());
        f.FormActivate();
        t.dialogs().expectOpenFile(path).expect(QStringLiteral("你导入的文件的格式不正确"));
        f.in_dataBitBtnClick();
        DIALOGS_MET(t);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdm")).toInt(), 0);
    }

    void gbkAndUtf8FilesAreRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // All three cases hold this same text, so they differ in encoding, byte order mark and
        // line ends alone.
        const QString text = header() + QStringLiteral("\r\n") + line(QStringLiteral("G-1,螺丝刀,五金,LSD"));
        QTest::newRow("GBK") << gbk(text);
        QTest::newRow("UTF-8") << text.toUtf8();
        // Puts the three bytes of the UTF-8 byte order mark in front and turns CR LF into LF. A
        // mark left in the text would make the first caption differ from the expected one.
        QTest::newRow("UTF-8 with BOM, LF") << QByteArray("\xEF\xBB\xBF") + QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8();
    }
    void gbkAndUtf8FilesAreRead()
    {
        QFETCH(QByteArray, bytes);
        TestDb t;
        TESTDB_VERIFY(t);
        const QString path = t.dir() + QStringLiteral("/g.csv");
        QVERIFY(writeBytes(path, bytes));
        // Calls the import function itself, without form, operator or dialogs, so outcome and row
        // count can be checked directly.
        const plat::CsvResult r = goods::importCsv(t.g(), path);
        QCOMPARE(r.outcome, plat::CsvResult::Done);
        QCOMPARE(r.rows, 1);
        QCOMPARE(t.scalar(QStringLiteral("select name from wzdm where code='G-1'")).toString(), QStringLiteral("螺丝刀"));
        QCOMPARE(t.scalar(QStringLiteral("select short from wzdm where code='G-1'")).toString(), QStringLiteral("LSD"));
    }

    void aFailedImportStoresNothingAndSaysSo()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // The server refuses the third goods of the file.
        if (TestDb::backend() == plat::Backend::Sqlite) {
            // In SQLite the condition and the refusal fit in the trigger; raise(abort) makes the
            // insert of G-3 fail.
            QVERIFY(t.exec(QStringLiteral("create trigger refuse before insert on wzdm when new.code = 'G-3' "
                                          "begin select raise(abort, 'refused'); end")));
        } else {
            // PostgreSQL needs a function first, which the trigger then names. Returning new lets
            // the other goods pass, since a null from a before trigger would skip the row.
            QVERIFY(t.exec(QStringLiteral("create function refuse() returns trigger language plpgsql as $$ begin "
                                          "if new.code = 'G-3' then raise exception 'refused'; end if; return new; end $$")));
            QVERIFY(t.exec(QStringLiteral("create trigger refuse before insert on wzdm for each row execute function refuse()")));
        }
        const QString path = t.dir() + QStringLiteral("/in.csv");
        // G-3 has goods on both sides, so the refusal comes in the middle of the file and not at
        // its start or end.
        QVERIFY(writeBytes(path, gbk(header() + QStringLiteral("\r\n") + line(QStringLiteral("G-1,a")) + line(QStringLiteral("G-2,b")) +
                                     line(QStringLiteral("G-3,c")) + line(QStringLiteral("G-4,d")))));
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdmform f(t.g());
        f.FormActivate();
        t.dialogs().expectOpenFile(path).expect(QStringLiteral("数据库出错,恢复原来数据库"));
        f.in_dataBitBtnClick();
        DIALOGS_MET(t);
        // The trigger lets G-1 and G-2 through, so a count of 0 means that the failure of one
        // insert takes back the whole import.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wzdm")).toInt(), 0);
    }

    void cancelledDialogsAndAnEmptyTableDoNothing()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        TWzdmform f(t.g());
        f.FormActivate();
        // No goods: no export, no dialog.
        f.out_dataBitBtnClick();
        // An empty file name is what a cancelled file dialog returns; no message is queued after
        // it.
        t.dialogs().expectOpenFile(QString());
        f.in_dataBitBtnClick();
        // With a goods stored, the export gets as far as its file dialog. The form is not
        // activated again, so the export has to see the new row in the table itself.
        QVERIFY(t.exec(QStringLiteral("insert into wzdm (code, name) values ('G-1', 'a')")));
        t.dialogs().expectSaveFile(QString());
        f.out_dataBitBtnClick();
        DIALOGS_MET(t);
        // Looks for any CSV file in the test's directory, so one written under another name would
        // be found too.
        QCOMPARE(QDir(t.dir()).entryList({QStringLiteral("*.csv")}, QDir::Files), QStringList{});
    }
};

// Starts the application object for the forms and runs the slots; the moc include is there because
// the class is declared in this same .cpp file.
QTEST_MAIN(TestGoodsCsv)
#include "tst_goods_csv.moc"
