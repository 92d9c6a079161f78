// The requisition and the material return below their forms: lines priced
// as their quantity is entered, the save's checks and question, the
// stock-out setting inside the save (one workstation and two at once), the
// lines stored under the number the bill was saved as, the print of a bill
// not yet stored, and the CSV file of their lines.
#include "bill_fixture.h"
#include "bills/line_editor.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "inventory/out_bill.h"
#include "inventory/turn_bill.h"
#include "platform/csv.h"
#include "platform/forms.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QtTest>
#include <memory>

using namespace ptest;

namespace {

const QString kStore = QStringLiteral("总仓");
const QString kAsk = QStringLiteral("确定存盘么,一旦存盘就不能修改该单据了,如果要更改,只能补单处理?");
const QString kHint = QStringLiteral("操作提示");

std::unique_ptr<billform::BillForm> makeForm(TestDb& t, const QString& kind)
{
    if (kind == u"out")
        return std::make_unique<inventory::RequisitionBill>(t.g());
    return std::make_unique<inventory::MaterialReturnBill>(t.g());
}

QString headerTable(const QString& kind) { return kind + QStringLiteral("_name"); }
QString lineTable(const QString& kind) { return kind + QStringLiteral("_all"); }

// The bill forms' world, and G1 bought twice so that its average price is
// 12.345 (24.69 for 2); G2 was never bought.
bool seedWorld(TestDb& t)
{
    return seed(t, billForms()) &&
           t.exec(QStringLiteral("insert into in_all (code, wz_code, wz_num, wz_price, wz_money, all_money) values "
                                 "('JC1', 'G1', 1, 12, 12, 12), ('JC2', 'G1', 1, 12.69, 12.69, 12.69)"));
}

bool setStockOut(TestDb& t, const QString& setting)
{
    if (setting == u"-")
        return true;
    return t.exec(QStringLiteral("insert into function_limited (function1, yes1) values ('can_out', ?)"), {setting});
}


// The header of a new bill of the department 采购部 by 张三 out of 总仓.
void newBill(TestDb& t, billform::BillForm& f)
{
    open(t, f);
    f.appendBitBtnClick();
    fillHeader(f);
}

bool setStock(TestDb& t, const QString& goods, double num)
{
    return t.exec(QStringLiteral("insert into kc_name_all (code1, store, num) values (?, ?, ?)"), {goods, kStore, num});
}

// The world (with the stock of G1 in 总仓 where one is given) and a new
// bill of the kind on the form.
std::unique_ptr<billform::BillForm> startBill(TestDb& t, const QString& kind, double stockOfG1 = 0)
{
    if (!seedWorld(t) || (stockOfG1 != 0 && !setStock(t, QStringLiteral("G1"), stockOfG1)))
        return nullptr;
    auto f = makeForm(t, kind);
    newBill(t, *f);
    return f;
}

// 存盘 answered OK to its question.
bool saveConfirmed(TestDb& t, billform::BillForm& f)
{
    t.dialogs().expect(kAsk, plat::Ok, kHint);
    return f.okBitBtnClick();
}

double num(const QVariant& v) { return v.toDouble(); }

// A row for each kind.
void kindRows()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("requisition") << "out";
    QTest::newRow("return") << "turn";
}

}  // namespace

class TestOutBill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A typed quantity (or a scan) prices the line at the average price:
    // the requisition's amount unrounded to the cent (4 decimals), the
    // return's to the cent; a typed price gives the amount to the cent; a
    // later quantity prices the line at the average again.
    void lineMoney_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("goods");
        QTest::addColumn<QString>("how");  // "num", "price" (num 2 then the price), "scan", "num after price"
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("total");
        QTest::newRow("requisition: 3 at the average") << "out" << "G1" << "num" << "3" << 12.345 << 37.035 << "37.04";
        QTest::newRow("requisition: goods never bought") << "out" << "G2" << "num" << "3" << 0.0 << 0.0 << "0";
        QTest::newRow("requisition: typed price to the cent") << "out" << "G1" << "price" << "1.005" << 1.005 << 2.01 << "2.01";
        QTest::newRow("requisition: a scan is 1 at the average") << "out" << "G1" << "scan" << "G1" << 12.345 << 12.345 << "12.34";
        QTest::newRow("requisition: a quantity after a typed price") << "out" << "G1" << "num after price" << "4" << 12.345 << 49.38
                                                                     << "49.38";
        QTest::newRow("return: 3 at the average, to the cent") << "turn" << "G1" << "num" << "3" << 12.345 << 37.04 << "37.04";
        QTest::newRow("return: typed 12.3456") << "turn" << "G1" << "price" << "12.3456" << 12.3456 << 24.69 << "24.69";
        QTest::newRow("return: goods never bought") << "turn" << "G2" << "num" << "5" << 0.0 << 0.0 << "0";
    }
    void lineMoney()
    {
        QFETCH(QString, kind);
        QFETCH(QString, goods);
        QFETCH(QString, how);
        QFETCH(QString, value);
        TestDb t;
        TESTDB_VERIFY(t);
        auto f = startBill(t, kind);
        QVERIFY(f);
        QString key;
        if (how == u"scan") {
            QVERIFY(f->txm_codeEditReturn(value));
            key = keyOf(*f, goods);
            QCOMPARE(num(lineOf(*f, key).value(QStringLiteral("wz_num"))), 1.0);
        } else {
            key = typeLine(*f, goods, QVariant());
            // Picked or typed, a goods has no price before its quantity.
            QCOMPARE(num(lineOf(*f, key).value(QStringLiteral("wz_price"))), 0.0);
            if (how == u"num") {
                QVERIFY(f->setCell(key, QStringLiteral("wz_num"), value));
            } else if (how == u"price") {
                QVERIFY(f->setCell(key, QStringLiteral("wz_num"), QStringLiteral("2")));
                QVERIFY(f->setCell(key, QStringLiteral("wz_price"), value));
            } else {
                QVERIFY(f->setCell(key, QStringLiteral("wz_num"), QStringLiteral("2")));
                QVERIFY(f->setCell(key, QStringLiteral("wz_price"), QStringLiteral("5")));
                QVERIFY(f->setCell(key, QStringLiteral("wz_num"), value));
            }
        }
        const billform::Line l = lineOf(*f, key);
        QTEST(num(l.value(QStringLiteral("wz_price"))), "price");
        QTEST(num(l.value(QStringLiteral("wz_money"))), "amount");
        QTEST(f->header().total, "total");
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // The line editor prices a goods at its purchase price (ck_inprice), its
    // amount to the cent: 2 x 1.005 = 2.01.
    void theEditorPricesAtThePurchasePrice_data()
    {
        kindRows();
    }
    void theEditorPricesAtThePurchasePrice()
    {
        QFETCH(QString, kind);
        TestDb t;
        TESTDB_VERIFY(t);
        auto f = startBill(t, kind);
        QVERIFY(f);
        billform::LineEditor e(*f);
        e.FormActivate();
        e.setBox(QStringLiteral("wz_code"), QStringLiteral("G1"));
        e.wz_codeEditChange();
        QCOMPARE(e.box(QStringLiteral("wz_price")), QStringLiteral("2.5"));
        e.setBox(QStringLiteral("wz_num"), QStringLiteral("2"));
        e.setBox(QStringLiteral("wz_price"), QStringLiteral("1.005"));
        QVERIFY(e.numberEditChange(QStringLiteral("wz_price")));
        QCOMPARE(e.box(QStringLiteral("wz_money")), QStringLiteral("2.01"));
        QVERIFY(e.okBitBtnClick());
        const billform::Line l = lineOf(*f, keyOf(*f, QStringLiteral("G1")));
        QCOMPARE(num(l.value(QStringLiteral("wz_price"))), 1.005);
        QCOMPARE(num(l.value(QStringLiteral("wz_money"))), 2.01);
        QCOMPARE(f->header().total, QStringLiteral("2.01"));
    }

    // The material return stores prices to 3 decimals and amounts to the
    // cent, whatever its lines hold; the requisition stores them as they are.
    void storedMoney_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("amount");
        QTest::newRow("requisition") << "out" << 12.345 << 37.035;
        QTest::newRow("return") << "turn" << 12.345 << 37.04;
    }
    void storedMoney()
    {
        QFETCH(QString, kind);
        TestDb t;
        TESTDB_VERIFY(t);
        auto f = startBill(t, kind, 10);
        QVERIFY(f);
        typeLine(*f, QStringLiteral("G1"), QStringLiteral("3"));
        QVERIFY(saveConfirmed(t, *f));
        QTEST(t.scalar(QStringLiteral("select wz_price from %1").arg(lineTable(kind))).toDouble(), "price");
        QTEST(t.scalar(QStringLiteral("select wz_money from %1").arg(lineTable(kind))).toDouble(), "amount");
        // A price typed with 4 decimals on a return: stored to 3.
        auto g = makeForm(t, kind);
        newBill(t, *g);
        // The department proposes its day's first number, which is stored.
        g->header().number = TgrobalsForm::codenext(g->header().number);
        const QString key = typeLine(*g, QStringLiteral("G1"), QStringLiteral("2"), QStringLiteral("12.3456"));
        QVERIFY(!key.isEmpty());
        const QString number = g->header().number;
        QVERIFY(saveConfirmed(t, *g));
        const double stored = t.scalar(QStringLiteral("select wz_price from %1 where code=?").arg(lineTable(kind)), {number}).toDouble();
        QCOMPARE(stored, kind == u"turn" ? 12.346 : 12.3456);
        QCOMPARE(t.scalar(QStringLiteral("select wz_money from %1 where code=?").arg(lineTable(kind)), {number}).toDouble(), 24.69);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // The checks in their order: the first group stops at its first failure,
    // the last three always run; several messages can come from one save.
    // A bill refused by its checks asks nothing and stores nothing.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<bool>("blankName");  // a line whose goods name is empty
        QTest::addColumn<QStringList>("messages");
        for (const auto& [kind, word] : {std::pair{"out", "领料"}, std::pair{"turn", "退料"}}) {
            const QString w = QString::fromUtf8(word);
            const QString k = QString::fromLatin1(kind);
            auto row = [&](const char* name) { return &QTest::newRow(qPrintable(k + u' ' + QString::fromUtf8(name))); };
            *row("number stored") << k << columns({{"code", QStringLiteral("STORED0001")}}) << false
                                  << QStringList{QStringLiteral("此") + w + QStringLiteral("单号已经存在，不能存盘")};
            *row("handler, and the chain stops") << k << columns({{"name1", QString()}, {"store", QString()}}) << false
                                                 << QStringList{w + QStringLiteral("人不能为空")};
            *row("department") << k << columns({{"department", QString()}}) << false << QStringList{w + QStringLiteral("部门不能为空")};
            *row("warehouse") << k << columns({{"store", QString()}}) << false << QStringList{w + QStringLiteral("仓库不能为空")};
            *row("explain over 80 bytes") << k << columns({{"explain", QString(41, u'说')}}) << false
                                        << QStringList{QStringLiteral("说明超过80个字符，不能存盘")};
            *row("the chain, then the tail") << k << columns({{"name1", QString()}, {"code", QStringLiteral("ab")}}) << true
                                             << QStringList{w + QStringLiteral("人不能为空"), w + QStringLiteral("单号长度必须大于4位"), w + QStringLiteral("单号最后4位必须为数字"),
                                                            QStringLiteral("商品名称不能为空")};
            *row("short number with digits") << k << columns({{"code", QStringLiteral("1234")}}) << false
                                             << QStringList{w + QStringLiteral("单号长度必须大于4位")};
            *row("number without 4 digits") << k << columns({{"code", QStringLiteral("CG-26121400x1")}}) << false
                                            << QStringList{w + QStringLiteral("单号最后4位必须为数字")};
        }
    }
    void saveChecks()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, change);
        QFETCH(bool, blankName);
        QFETCH(QStringList, messages);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(t.exec(QStringLiteral("insert into %1 (code, date1) values ('STORED0001', ?)").arg(headerTable(kind)), {kDay}));
        auto f = makeForm(t, kind);
        newBill(t, *f);
        typeLine(*f, QStringLiteral("G1"), QStringLiteral("1"));
        if (blankName) {
            const QString key = keyOf(*f, QStringLiteral("G1"));
            QVERIFY(f->updateLine(key, {{QStringLiteral("wz_name"), QStringLiteral("")}}));
        }
        PTEST_VERIFY(expectChecks(*f, change, messages));
        QCOMPARE(count(t, lineTable(kind)), 0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from kc_name_all")).toInt(), 0);
    }

    // Cancel on the question writes nothing and keeps the bill on screen.
    void cancelWritesNothing_data()
    {
        kindRows();
    }
    void cancelWritesNothing()
    {
        QFETCH(QString, kind);
        TestDb t;
        TESTDB_VERIFY(t);
        auto f = startBill(t, kind);
        QVERIFY(f);
        typeLine(*f, QStringLiteral("G1"), QStringLiteral("1"));
        const QString number = f->header().number;
        t.dialogs().expect(kAsk, plat::Cancel, kHint);
        QVERIFY(!f->okBitBtnClick());
        QCOMPARE(count(t, headerTable(kind)), 0);
        QCOMPARE(count(t, lineTable(kind)), 0);
        QCOMPARE(count(t, QStringLiteral("kc_name_all")), 0);
        QCOMPARE(f->header().number, number);
        QCOMPARE(goodsOf(*f), QStringList{QStringLiteral("G1")});
        QVERIFY(f->editable());
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // The stock-out setting inside the save: no row or "Y" lets the stock
    // go below zero; "N" refuses goods beyond the warehouse's stock, the
    // quantities of one goods summed over the bill, after the question.  A
    // refusal leaves no header, line or stock change and the bill on screen.
    void stockOut_data()
    {
        QTest::addColumn<QString>("setting");  // "-": no row
        QTest::addColumn<QStringList>("quantities");  // lines of G1
        QTest::addColumn<bool>("saved");
        QTest::addColumn<double>("after");
        for (const char* s : {"-", "Y", "N"}) {
            const QString setting = QString::fromLatin1(s);
            const bool checked = setting == u"N";
            QTest::newRow(qPrintable(setting + QStringLiteral(" within"))) << setting << QStringList{"4"} << true << 1.0;
            QTest::newRow(qPrintable(setting + QStringLiteral(" all of it"))) << setting << QStringList{"5"} << true << 0.0;
            QTest::newRow(qPrintable(setting + QStringLiteral(" over"))) << setting << QStringList{"6"} << !checked << (checked ? 5.0 : -1.0);
            QTest::newRow(qPrintable(setting + QStringLiteral(" two lines over together")))
                << setting << QStringList{"3", "3"} << !checked << (checked ? 5.0 : -1.0);
        }
    }
    void stockOut()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, quantities);
        QFETCH(bool, saved);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(setStockOut(t, setting));
        QVERIFY(setStock(t, QStringLiteral("G1"), 5));
        inventory::RequisitionBill f(t.g());
        newBill(t, f);
        // A second line of one goods comes by the line editor's table.
        for (const QString& q : quantities) {
            QString key;
            QVERIFY(f.insertLine({{QStringLiteral("wz_code"), QStringLiteral("G1")}, {QStringLiteral("code"), f.header().number}}, &key));
            QVERIFY(f.lookupGoods(key, QStringLiteral("G1")));
            QVERIFY(f.setCell(key, QStringLiteral("wz_num"), q));
        }
        t.dialogs().expect(kAsk, plat::Ok, kHint);
        if (!saved)
            t.dialogs().expect(QStringLiteral("代码G1数量超出库存,不能存盘"));
        QCOMPARE(f.okBitBtnClick(), saved);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
        QTEST(stock(t, QStringLiteral("G1")), "after");
        QCOMPARE(count(t, QStringLiteral("out_name")), saved ? 1 : 0);
        QCOMPARE(count(t, QStringLiteral("out_all")), saved ? int(quantities.size()) : 0);
        if (!saved) {
            QVERIFY(f.editable());
            QCOMPARE(f.lines().size(), quantities.size());
        }
    }

    // The material return tests no stock: any quantity is stored and raises
    // the stock.
    void aReturnSavesAnyQuantity()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(setStockOut(t, QStringLiteral("N")));
        inventory::MaterialReturnBill f(t.g());
        newBill(t, f);
        typeLine(f, QStringLiteral("G1"), QStringLiteral("500"));
        QVERIFY(saveConfirmed(t, f));
        QCOMPARE(stock(t, QStringLiteral("G1")), 500.0);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // Two workstations requisition 6 of a goods of stock 10 at once under
    // "N": one is stored, the other refused, the stock ends at 4.
    void twoWorkstationsAtOnce()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(setStockOut(t, QStringLiteral("N")));
        QVERIFY(setStock(t, QStringLiteral("G1"), 10));
        struct Outcome {
            bool stored = false;
            QStringList refused;
            QString error;
        };
        auto writer = [](int w, Outcome* out) {
            Tdm1 dm(QStringLiteral("desk%1").arg(w));
            if (!dm.connect(&out->error))
                return;
            TgrobalsForm g(dm);
            bill::Bill b;
            b.number = QStringLiteral("cg2612140001");
            b.department = QStringLiteral("采购部");
            b.date = kDay;
            b.store = kStore;
            b.header = {{QStringLiteral("input_date"), kDay}, {QStringLiteral("name1"), QStringLiteral("张三")},
                        {QStringLiteral("input_name"), QStringLiteral("李四")}, {QStringLiteral("explain"), QString()}};
            b.lines = {{{QStringLiteral("wz_code"), QStringLiteral("G1")}, {QStringLiteral("wz_num"), 6.0},
                        {QStringLiteral("remark"), QString()}, {QStringLiteral("wz_price"), 0.0}, {QStringLiteral("wz_money"), 0.0}}};
            b.guard = bill::stockOutGuard(g, b);
            const bill::Saved s = bill::save(g, inventory::requisition(), b);
            out->stored = s.ok;
            out->refused = s.refused;
            if (!s.ok && s.refused.isEmpty())
                out->error = s.error;
        };
        Outcome outcomes[2];
        QThread* a = QThread::create(writer, 0, &outcomes[0]);
        QThread* b = QThread::create(writer, 1, &outcomes[1]);
        a->start();
        b->start();
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        delete a;
        delete b;
        for (const Outcome& o : outcomes)
            QVERIFY2(o.error.isEmpty(), qPrintable(o.error));
        QCOMPARE(int(outcomes[0].stored) + int(outcomes[1].stored), 1);
        const Outcome& refused = outcomes[0].stored ? outcomes[1] : outcomes[0];
        QCOMPARE(refused.refused, QStringList{QStringLiteral("代码G1数量超出库存,不能存盘")});
        QCOMPARE(stock(t, QStringLiteral("G1")), 4.0);
        QCOMPARE(count(t, QStringLiteral("out_name")), 1);
        QCOMPARE(count(t, QStringLiteral("out_all")), 1);
    }

    // A line made before the department changed (and with it the number) is
    // stored under the number the bill is saved as and lowers the stock.
    void aLineMadeBeforeTheNumberChangedIsStored()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        QVERIFY(t.exec(QStringLiteral("insert into department (department, short) values ('工程部', 'gc')")));
        QVERIFY(t.exec(QStringLiteral("insert into name (name, department) values ('王五', '工程部')")));
        inventory::RequisitionBill f(t.g());
        newBill(t, f);
        typeLine(f, QStringLiteral("G1"), QStringLiteral("2"));
        const QString before = f.header().number;
        f.header().department = QStringLiteral("工程部");
        f.departmentBoxChange();
        f.header().handler = QStringLiteral("王五");
        QVERIFY(f.header().number != before);
        typeLine(f, QStringLiteral("G2"), QStringLiteral("1"));
        const QString number = f.header().number;
        QVERIFY(saveConfirmed(t, f));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from out_all where code=?"), {number}).toInt(), 2);
        QCOMPARE(stock(t, QStringLiteral("G1")), -2.0);
        QCOMPARE(stock(t, QStringLiteral("G2")), -1.0);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // 查找单号 of a number that is not stored says so in the kind's words.
    void anUnknownNumberIsNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("requisition") << "out" << "没有你要查找的领料单";
        QTest::newRow("return") << "turn" << "没有你要查找的退料单";
    }
    void anUnknownNumberIsNamed()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        auto f = makeForm(t, kind);
        open(t, *f);
        f->header().number = QStringLiteral("XX9999");
        t.dialogs().expect(message);
        f->findBitBtnClick();
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // Printing a bill not yet stored runs the whole 存盘 first (checks,
    // question, stock test) and prints only what was stored; a stored bill
    // prints as stored and writes nothing.
    void printingANewBill_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("valid");
        QTest::newRow("requisition 打印3") << "out" << "Toutprint3Form" << true;
        QTest::newRow("requisition failing a check") << "out" << "ToutprintForm" << false;
        QTest::newRow("return 打印(A4)") << "turn" << "TturnprintForm" << true;
        QTest::newRow("return failing a check") << "turn" << "Tturnprint3Form" << false;
    }
    void printingANewBill()
    {
        QFETCH(QString, kind);
        QFETCH(QString, form);
        QFETCH(bool, valid);
        TestDb t;
        TESTDB_VERIFY(t);
        auto f = startBill(t, kind, 10);
        QVERIFY(f);
        typeLine(*f, QStringLiteral("G1"), QStringLiteral("2"));
        QStringList printed;
        plat::FormStandIn print(form, [&printed](const QVariantMap& args) {
            printed << args.value(QStringLiteral("code")).toString();
            return 1;
        });
        if (!valid) {
            f->header().handler.clear();
            t.dialogs().expect(QString());
            QVERIFY(!f->printBill(form));
            QVERIFY(printed.isEmpty());
            QCOMPARE(count(t, headerTable(kind)), 0);
            QCOMPARE(stock(t, QStringLiteral("G1")), 10.0);
            return;
        }
        const QString number = f->header().number;
        t.dialogs().expect(kAsk, plat::Ok, kHint);
        QVERIFY(f->printBill(form));
        QCOMPARE(printed, QStringList{number});
        const double after = kind == u"out" ? 8.0 : 12.0;
        QCOMPARE(stock(t, QStringLiteral("G1")), after);
        // The stored bill is on screen: a second print writes nothing.
        QCOMPARE(f->state(), billform::BillForm::State::Stored);
        QVERIFY(f->printBill(form));
        QCOMPARE(printed, (QStringList{number, number}));
        QCOMPARE(count(t, headerTable(kind)), 1);
        QCOMPARE(stock(t, QStringLiteral("G1")), after);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }

    // The lines' CSV file: written and read back as they were (a remark with
    // a comma, prices and amounts as the file has them); a file of another
    // kind is refused and a cancelled dialog keeps the lines.
    void csvRoundTrip()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        inventory::RequisitionBill f(t.g());
        newBill(t, f);
        typeLine(f, QStringLiteral("G1"), QStringLiteral("3"));
        const QString key = typeLine(f, QStringLiteral("G2"), QStringLiteral("2"), QStringLiteral("1.005"));
        QVERIFY(f.setCell(key, QStringLiteral("remark"), QStringLiteral("左,右")));
        const QString path = QDir(t.dir()).filePath(QStringLiteral("lines.csv"));
        t.dialogs().expectSaveFile(path);
        t.dialogs().expect(QStringLiteral("数据导出完毕"));
        f.out_dataBitBtnClick();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        QString text;
        QVERIFY(plat::csvDecode(bytes, &text));
        QCOMPARE(text.section(u'\n', 0, 0).trimmed(), QStringLiteral("商品代码,商品名称,商品规格,计量单位,单价,数量,金额,备注"));
        QVERIFY(text.contains(QStringLiteral("G1,螺丝,M6,个,12.345,3,37.035,")));
        QVERIFY(text.contains(QStringLiteral("G2,螺母,M6,个,1.005,2,2.01,\"左,右\"")));

        // Read back into a new bill: the same lines, the same money.
        inventory::RequisitionBill g(t.g());
        newBill(t, g);
        t.dialogs().expectOpenFile(path);
        t.dialogs().expect(QStringLiteral("数据导入完毕"));
        g.in_dataBitBtnClick();
        QCOMPARE(goodsOf(g), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
        const billform::Line g1 = lineOf(g, keyOf(g, QStringLiteral("G1")));
        const billform::Line g2 = lineOf(g, keyOf(g, QStringLiteral("G2")));
        QCOMPARE(num(g1.value(QStringLiteral("wz_money"))), 37.035);
        QCOMPARE(num(g2.value(QStringLiteral("wz_price"))), 1.005);
        QCOMPARE(g2.value(QStringLiteral("remark")).toString(), QStringLiteral("左,右"));
        QCOMPARE(g1.value(QStringLiteral("code")).toString(), g.header().number);
        QCOMPARE(g.header().total, QStringLiteral("39.04"));

        // A file of another kind: refused, the lines stay.
        const QString other = QDir(t.dir()).filePath(QStringLiteral("other.csv"));
        QVERIFY(plat::writeCsv(other, QStringList{QStringLiteral("商品代码"), QStringLiteral("数量")},
                               {QStringList{QStringLiteral("G1"), QStringLiteral("1")}}));
        t.dialogs().expectOpenFile(other);
        t.dialogs().expect(QStringLiteral("你导入的文件的格式不正确"));
        g.in_dataBitBtnClick();
        QCOMPARE(goodsOf(g), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
        // A cancelled dialog: nothing changes.
        t.dialogs().expectOpenFile(QString());
        g.in_dataBitBtnClick();
        QCOMPARE(goodsOf(g), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
        QVERIFY(QFile::exists(path));
        // Repeats after the first and unknown goods are left out and named.
        const QString repeats = QDir(t.dir()).filePath(QStringLiteral("repeats.csv"));
        const QStringList first = {QStringLiteral("G1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个"),
                                QStringLiteral("1"),  QStringLiteral("1"),    QStringLiteral("1"),  QString()};
        QStringList again = first;
        again[5] = QStringLiteral("9");
        QStringList unknown = first;
        unknown[0] = QStringLiteral("G9");
        QVERIFY(plat::writeCsv(repeats, inventory::requisition().csv.captions, {first, again, unknown}));
        t.dialogs().expectOpenFile(repeats);
        t.dialogs().expect(QStringLiteral("以下商品代码在商品资料中不存在，没有导入：G9\n以下商品代码重复，只导入了第一行：G1"));
        t.dialogs().expect(QStringLiteral("数据导入完毕"));
        g.in_dataBitBtnClick();
        QCOMPARE(goodsOf(g), QStringList{QStringLiteral("G1")});
        QCOMPARE(num(lineOf(g, keyOf(g, QStringLiteral("G1"))).value(QStringLiteral("wz_num"))), 1.0);
        QVERIFY2(t.dialogs().allMet(), qPrintable(problems(t)));
    }
};

QTEST_GUILESS_MAIN(TestOutBill)
#include "tst_out_bill.moc"
