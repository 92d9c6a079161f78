// What every list window prints and exports, held against files kept beside
// this test (expected/<form>.pdf.txt and expected/<form>.csv): the bill
// queries, the four stock reports and the requisition journal, each opened
// by its registered name over one small world of bills and driven through
// its widgets found by name only, as the operator would: the dates, the
// choices a list needs, 查询, 打印 and 导出数据.  The same files serve
// both databases.  JXC_WRITE_EXPECTED=1 writes the files instead of comparing.
#include "app/kinds/all_kinds.h"
#include "app/app_forms.h"
#include "bill_fixture.h"
#include "core/schema.h"
#include "inventory/stock_check.h"
#include "platform/forms.h"
#include "platform/print/output.h"
#include "window_events.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringDecoder>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace ptest;

namespace {

// Far from any day the test runs on, so that no date of a bill reads as
// today's once today's date is masked.
const QDate kDay1{2025, 3, 10};
const QDate kDay2 = kDay1.addDays(1);
const QDate kLater = kDay1.addDays(5);  // outside the period listed
const QString kToday = QStringLiteral("<今天>");

// ---- the world --------------------------------------------------------------------------------

// A row written with those of its columns the table has: the header and
// line tables of the kinds share most names and differ in the rest.
bool insert(TestDb& t, const QString& table, const QVariantMap& values)
{
    const schema::Table* def = schema::find(table);
    if (!def) {
        qWarning() << "no table" << table;
        return false;
    }
    QStringList columns, marks;
    QVariantList binds;
    for (const schema::Column& c : def->columns) {
        const auto it = values.constFind(c.name.toLower());
        if (it == values.constEnd())
            continue;
        columns << c.name.toLower();
        marks << QStringLiteral("?");
        binds << it.value();
    }
    return t.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(u','), marks.join(u',')), binds);
}

struct Line {
    QString goods;
    double num;
    double price;
    QString remark;
};

struct Bill {
    QString number;
    QDate date;
    QString store;       // the receiving warehouse of a transfer
    QString otherStore;  // the sending warehouse of a transfer
    QString department;
    QString handler;
    QString partner;  // supplier or customer code
    QString type;     // loan and stocktake: the sub-kind
    QString status;   // orders
    QList<Line> lines;
};

// One bill of a kind (tables <kind>_name and <kind>_all): its lines' money
// the quantity times the price, the header's total their sum.
bool storeBill(TestDb& t, const QString& kind, const Bill& b)
{
    double total = 0;
    for (const Line& l : b.lines) {
        const double money = l.num * l.price;
        total += money;
        if (!insert(t, kind + QStringLiteral("_all"),
                    {{"code", b.number},       {"date1", b.date},           {"wz_code", l.goods},       {"wz_num", l.num},
                     {"wz_price", l.price},    {"wz_money", money},         {"all_money", money},       {"tax_rate", 0},
                     {"tax_money", 0},         {"rate", 100},               {"remark", l.remark},       {"store", b.store},
                     {"in_store", b.store},    {"out_store", b.otherStore},
                     {"type1", kind == u"show" ? QStringLiteral("销售") : b.type}}))
            return false;
    }
    return insert(t, kind + QStringLiteral("_name"),
                  {{"code", b.number},
                   {"date1", b.date},
                   {"input_date", b.date},
                   {"name1", b.handler},
                   {"input_name", kSuper},
                   {"store", b.store},
                   {"in_store", b.store},
                   {"out_store", b.otherStore},
                   {"gfdm", b.partner},
                   {"xfdm", b.partner},
                   {"explain", QStringLiteral("说明") + b.number},
                   {"department", b.department},
                   {"all_money", total},
                   {"wz_money", total},
                   {"type1", kind == u"show" ? QStringLiteral("销售") : b.type},
                   {"status", b.status}});
}

// Goods G1 六角螺丝, G2 100%棉布 (a percent sign), G3 平垫圈 and g3 弹簧垫圈
// (a code differing from another's in letter case only), with alarm points;
// warehouses 总仓 and 二号仓; departments 采购部 (张三) and 销售部 (李四);
// two suppliers, two customers; the own unit 本公司.  Every kind of bill:
// four each, three over two days and one later, over both warehouses and
// departments; the running stock rebuilt from their lines.
bool seedWorld(TestDb& t)
{
    MasterData m;
    m.goods = {{"G1", "六角螺丝", "M6", "个", 2.5, 0.0, "690001"},
               {"G2", "100%棉布", "C1", "米", 1.2, 0.0},
               {"G3", "平垫圈", "D8", "片", 0.5, 0.0},
               {"g3", "弹簧垫圈", "D8", "片", 0.6, 0.0}};
    m.departments = {{"采购部", "cg"}, {"销售部", "xs"}};
    m.staff = {{"张三", "采购部"}, {"李四", "销售部"}};
    m.stores = {"总仓", "二号仓"};
    m.suppliers = {{"C00001", "华东五金有限公司"}, {"C00002", "华南电子公司"}};
    m.ownUnit = QStringLiteral("本公司");
    if (!seed(t, m) ||
        !t.exec(QStringLiteral("insert into xfdm (code, unitname) values ('K00001', '东方百货'), ('K00002', '西城商行')")) ||
        !t.exec(QStringLiteral("update wzdm set alarm_point = 100, alarm_point_hight = 1 where code = 'G1'")) ||
        !t.exec(QStringLiteral("update wzdm set alarm_point = 2 where code = 'G2'")))
        return false;

    struct Kind {
        const char* table;
        const char* prefix;
        bool customers;
        double scale;       // the quantities of the lines below times this
        QStringList types;  // the sub-kinds of the four bills
    };
    const QList<Kind> kinds = {
        {"in", "JC", false, 10, {}},   {"buy1", "DD", false, 2, {}}, {"togf", "TH", false, 1, {}},  {"show", "XS", true, 3, {}},
        {"reshow", "XD", true, 1, {}}, {"toxf", "XT", true, 0.5, {}}, {"out", "LL", false, 3, {}},  {"turn", "TL", false, 1, {}},
        {"bad", "BF", false, 0.5, {}}, {"chg", "ZC", false, 1, {}},
        {"loan", "JY", false, 1, {"借出", "借入", "借出", "借入"}},
        {"check", "PD", false, 1, {"盘赢", "盘亏", "盘赢", "盘亏"}},
    };
    for (const Kind& k : kinds) {
        const QString kind = QString::fromLatin1(k.table);
        const QString prefix = QString::fromLatin1(k.prefix);
        const QString partner1 = k.customers ? QStringLiteral("K00001") : QStringLiteral("C00001");
        const QString partner2 = k.customers ? QStringLiteral("K00002") : QStringLiteral("C00002");
        const QList<Bill> bills = {
            {prefix + "0001", kDay1, "总仓", "二号仓", "采购部", "张三", partner1, k.types.value(0), "未完成",
             {{"G1", 10, 2.5, "首批"}, {"G2", 3, 1.2, ""}}},
            {prefix + "0002", kDay1, "二号仓", "总仓", "销售部", "李四", partner2, k.types.value(1), "已完成",
             {{"G3", 4, 0.5, "小件"}, {"g3", 2, 0.625, ""}}},
            {prefix + "0003", kDay2, "总仓", "二号仓", "销售部", "李四", partner1, k.types.value(2), "未完成",
             {{"G1", 1, 2.345, "补货"}, {"G2", 0.5, 1.2, ""}}},
            {prefix + "0004", kLater, "总仓", "二号仓", "采购部", "张三", partner2, k.types.value(3), "未完成",
             {{"G1", 7, 1, "以后"}}},
        };
        for (Bill b : bills) {
            for (Line& l : b.lines)
                l.num *= k.scale;
            if (!storeBill(t, kind, b))
                return false;
        }
    }
    const stock_check::Outcome rebuilt = stock_check::rebuild(t.g());
    if (rebuilt.state != stock_check::Outcome::Done) {
        qWarning() << "stock not rebuilt:" << rebuilt.error;
        return false;
    }
    return true;
}

// ---- what a list gives ------------------------------------------------------------------------------

// The printed list as text: its page count and paper, then each page's
// lines as pdftotext lays them out, blanks removed; today's date masked.
QString printedText(const pdftext::Pdf& pdf, const QString& path, QString* failure)
{
    if (!pdf.failure.isEmpty()) {
        *failure = pdf.failure;
        return {};
    }
    const QString layout = pdftext::run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}, failure);
    if (!failure->isEmpty())
        return {};
    QStringList out = {QStringLiteral("pages: %1").arg(pdf.pages),
                       QStringLiteral("paper: %1 x %2 mm").arg(qRound(pdf.pageMm.width())).arg(qRound(pdf.pageMm.height()))};
    const QStringList pages = layout.split(u'\f');
    for (int p = 0; p < pdf.pages && p < pages.size(); ++p) {
        out << QStringLiteral("== page %1").arg(p + 1);
        for (const QString& line : pages.at(p).split(u'\n')) {
            const QString squeezed = pdftext::squeezed(line);
            if (!squeezed.isEmpty())
                out << squeezed;
        }
    }
    return out.join(u'\n').replace(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), kToday) + u'\n';
}

// The first line where two texts in `encoding` differ, with both lines
// (their bytes in hex where only those differ); empty when equal.
QString firstDifference(const QByteArray& expected, const QByteArray& actual, const char* encoding)
{
    if (expected == actual)
        return {};
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    for (qsizetype i = 0; i < qMax(e.size(), a.size()); ++i) {
        if (e.value(i) == a.value(i))
            continue;
        QString expectedLine = QStringDecoder(encoding).decode(e.value(i));
        QString actualLine = QStringDecoder(encoding).decode(a.value(i));
        if (expectedLine == actualLine) {
            expectedLine = QString::fromLatin1(e.value(i).toHex(' '));
            actualLine = QString::fromLatin1(a.value(i).toHex(' '));
        }
        return QStringLiteral("line %1:\n  expected: %2\n  actual:   %3").arg(i + 1).arg(expectedLine, actualLine);
    }
    return QStringLiteral("the same lines, other bytes");
}

bool writing() { return qEnvironmentVariableIntValue("JXC_WRITE_EXPECTED") == 1; }

// Held against (or written to) expected/<name>; what differs, empty when nothing.
QString matchExpected(const QString& name, const QByteArray& actual, const char* encoding)
{
    // The test's environment names the folder of the files held against.
    const QString folder = qEnvironmentVariable("JXC_LIST_EXPECTED_DIR");
    if (folder.isEmpty())
        return QStringLiteral("JXC_LIST_EXPECTED_DIR names no folder");
    const QString path = QDir(folder).filePath(name);
    if (writing()) {
        QDir().mkpath(folder);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(actual) != actual.size())
            return QStringLiteral("cannot write ") + path;
        return {};
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("no expected file %1 (JXC_WRITE_EXPECTED=1 writes it)").arg(path);
    const QString diff = firstDifference(f.readAll(), actual, encoding);
    return diff.isEmpty() ? QString() : name + QStringLiteral(" differs at ") + diff;
}

// ---- the window driven -----------------------------------------------------------------------------

struct Drive {
    QString form;
    bool dated = false;     // the list has the period boxes
    QStringList choices;    // "box=item": chosen by mouse, in this order
    QStringList messages;   // what 查询 says, each answered Ok
    bool exports = false;   // the window has 导出数据
};

struct Outputs {
    QString pdf;
    QByteArray csv;
};

template <class W>
W* named(QWidget* d, const char* name, QStringList* missing)
{
    W* w = d->findChild<W*>(QString::fromLatin1(name));
    if (!w)
        *missing << QString::fromLatin1(name);
    return w;
}

QString problemsOf(TestDb& t, const char* step)
{
    const QStringList p = t.dialogs().problems();
    t.dialogs().reset();
    return p.isEmpty() ? QString() : QString::fromLatin1(step) + QStringLiteral(": ") + p.join(u'\n');
}

// The open window driven through a query, its printout and its file; what
// went wrong, empty when nothing did.
QString driveWindow(QWidget* d, TestDb& t, const Drive& drive, plat::print::RecordingPrintOutput& printed, Outputs* out)
{
    d->activateWindow();
    if (!QTest::qWaitForWindowActive(d, testwait::limitMs()))
        return QStringLiteral("the window did not become active");
    QStringList missing;
    auto* find = named<QPushButton>(d, "findBitBtn", &missing);
    auto* print = named<QPushButton>(d, "printBitBtn", &missing);
    auto* quit = named<QPushButton>(d, "quitBitBtn", &missing);
    QPushButton* exportButton = drive.exports ? named<QPushButton>(d, "out_dataBitBtn", &missing) : nullptr;
    if (drive.dated) {
        auto* from = named<QDateEdit>(d, "DateTimePicker1", &missing);
        auto* to = named<QDateEdit>(d, "DateTimePicker2", &missing);
        if (from && to) {
            from->setDate(kDay1);
            to->setDate(kDay2);
        }
    }
    if (!missing.isEmpty())
        return QStringLiteral("no widget named ") + missing.join(QStringLiteral(", "));
    for (const QString& choice : drive.choices) {
        const QString box = choice.section(u'=', 0, 0), item = choice.section(u'=', 1);
        auto* combo = d->findChild<QComboBox*>(box);
        if (!combo)
            return QStringLiteral("no box named ") + box;
        if (!chooseByMouse(combo, item))
            return QStringLiteral("%1 did not offer %2 (it has: %3)").arg(box, item, items(combo).join(u','));
    }

    t.dialogs().reset();
    for (const QString& m : drive.messages)
        t.dialogs().expect(m);
    QTest::mouseClick(find, Qt::LeftButton);
    if (QString p = problemsOf(t, "查询"); !p.isEmpty())
        return p;

    printed.clear();
    QTest::mouseClick(print, Qt::LeftButton);
    if (QString p = problemsOf(t, "打印"); !p.isEmpty())
        return p;
    if (printed.jobs().size() != 1 || printed.last().kind != plat::print::RecordingPrintOutput::Job::Kind::Preview)
        return QStringLiteral("打印 gave %1 jobs, not one preview").arg(printed.jobs().size());
    const QString pdfPath = QDir(t.dir()).filePath(drive.form + QStringLiteral(".pdf"));
    QString failure;
    out->pdf = printedText(pdftext::read(printed.last().doc, pdfPath), pdfPath, &failure);
    if (!failure.isEmpty())
        return failure;

    if (exportButton) {
        const QString csvPath = QDir(t.dir()).filePath(drive.form + QStringLiteral(".csv"));
        t.dialogs().expectSaveFile(csvPath).expect(QStringLiteral("数据导出完毕"));
        QTest::mouseClick(exportButton, Qt::LeftButton);
        if (QString p = problemsOf(t, "导出数据"); !p.isEmpty())
            return p;
        QFile f(csvPath);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("导出数据 wrote no file");
        out->csv = f.readAll();
    }

    QTest::mouseClick(quit, Qt::LeftButton);
    if (d->isVisible())
        return QStringLiteral("退出 left the window open");
    return {};
}

}  // namespace

class TestListOutputs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The world's stock is rebuilt from the lines of every kind registered.
    void initTestCase() { registerAllKinds(); }

    void outputs_data()
    {
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("exports");
        for (const char* form : {"Tin_cxForm", "Tbuy1_cxForm", "Ttogf_cxForm", "Tshow_cxForm", "Treshow_cxForm", "Ttoxf_cxForm",
                                 "Tout_cxForm", "Tturn_cxForm", "Tbad_cxForm", "Tchg_cxForm", "Tloan_cxForm", "Tcheck_cxForm"})
            QTest::newRow(form) << true << QStringList{} << QStringList{} << false;
        const QString done = QStringLiteral("统计完毕");
        QTest::newRow("Tkc_nameForm") << false << QStringList{"storeBox=全部仓库明细", "sortComboBox=按商品代码排序"}
                                      << QStringList{done} << true;
        QTest::newRow("Tkc_mxForm") << false << QStringList{"storeBox=全部仓库", "seleBox=商品代码"} << QStringList{} << true;
        QTest::newRow("Tkc_moneyForm") << false << QStringList{"storeBox=全部仓库明细", "sortComboBox=按商品代码排序"}
                                       << QStringList{done} << true;
        QTest::newRow("Tkc_alarmForm") << false
                                       << QStringList{"seek_typeBox=下限告警", "storeBox=全部仓库明细", "num_typeBox=数量包含0"}
                                       << QStringList{done} << true;
        QTest::newRow("Tout_lszForm") << true << QStringList{"sortBox=商品代码"} << QStringList{} << true;
    }

    void outputs()
    {
        Drive drive;
        drive.form = QString::fromLatin1(QTest::currentDataTag());
        QFETCH(bool, dated);
        QFETCH(QStringList, choices);
        QFETCH(QStringList, messages);
        QFETCH(bool, exports);
        drive.dated = dated;
        drive.choices = choices;
        drive.messages = messages;
        drive.exports = exports;

        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seedWorld(t));
        registerAllForms(t.dm(), t.g());
        plat::print::RecordingPrintOutput printed;
        plat::print::PrintOutputScope printScope(&printed);

        // The window is driven from the event loop of its own modal run.
        struct State {
            bool driven = false;
            QDeadlineTimer until{testwait::limitMs()};
            QString failure;
            Outputs out;
            std::function<void()> poll;
        };
        auto state = std::make_shared<State>();
        std::weak_ptr<State> weak = state;
        state->poll = [weak, &t, &printed, drive] {
            const std::shared_ptr<State> s = weak.lock();
            if (!s)
                return;
            QWidget* d = QApplication::activeModalWidget();
            if (!d || !d->isVisible()) {
                if (!s->until.hasExpired())
                    QTimer::singleShot(10, s->poll);
                return;
            }
            s->driven = true;
            s->failure = driveWindow(d, t, drive, printed, &s->out);
            if (d->isVisible())
                d->close();
        };
        QTimer::singleShot(0, state->poll);
        const std::optional<int> shown = plat::forms().showModal(drive.form);
        state->poll = nullptr;
        QVERIFY2(shown.has_value(), qPrintable(drive.form + QStringLiteral(" is not registered")));
        QVERIFY2(state->driven, "the window never showed");
        QVERIFY2(state->failure.isEmpty(), qPrintable(state->failure));

        PTEST_VERIFY(matchExpected(drive.form + QStringLiteral(".pdf.txt"), state->out.pdf.toUtf8(), "UTF-8"));
        // The exports are GB18030, as the program writes them.
        if (drive.exports)
            PTEST_VERIFY(matchExpected(drive.form + QStringLiteral(".csv"), state->out.csv, "GB18030"));
    }
};

QTEST_MAIN(TestListOutputs)
#include "tst_list_outputs.moc"
