// Numbers out of the range the program takes, wherever a bill gets them:
// typed into the grid and into the line editor (real keys), read from a
// CSV file of lines, and handed to the save itself.  Each table runs over a
// stock-moving kind of each subsystem.
#include "bills/bill_csv.h"
#include "bills/ui/billform.h"
#include "bills/ui/line_editor_form.h"
#include "bill_fixture.h"
#include "core/money.h"
#include "inventory/chg_bill.h"
#include "inventory/out_bill.h"
#include "purchasing/stockin_bill.h"
#include "sales/show_bill.h"
#include "waits.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTableView>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>

using billform::BillForm;
using namespace ptest;

// Drives numbers at and past the limit through four ways into a bill and checks the message shown
// or returned, the value left in the bill's line and, after a refusal, that the tables are empty.
// One table of typed texts feeds the grid, line editor and CSV tests, while typed amounts and the
// direct save have tables of their own. Data rows carry a kind as a bare pointer, which Qt Test
// can hold only as a declared metatype. Each test run builds its own TestDb, seeds it, acts, and
// then reads the dialogs recorded by that same object.
Q_DECLARE_METATYPE(const bill::Kind*)

namespace {

const QString kOutOfRange = QStringLiteral("数值超出范围");
// Eleven digits before the point and three after. The grid test compares it as text, so the cell
// has to show all three decimals.
const QString kLargest = QStringLiteral("99999999999.999");
constexpr double kInf = std::numeric_limits<double>::infinity();

bool seed(TestDb& t)
{
    MasterData m = billForms();
    // A second store, because the save test names 分仓 as in_store beside 总仓 as out_store.
    m.stores << QStringLiteral("分仓");
    return ptest::seed(t, m);
}

// The kinds whose lines an operator types: the stock-in bill, the sales
// bill and the requisition.
QList<std::pair<const char*, const bill::Kind*>> typedKinds()
{
    // The table rows keep only these addresses and read them when a test runs, so the kinds must
    // outlive the building of the table.
    return {{"进仓单", &purchasing::stockIn()}, {"销售单", &sales::sale()}, {"领料单", &inventory::requisition()}};
}

// The texts an operator may type where a number goes, over the kinds: each
// refused with "数值超出范围" but the largest number taken.  A price goes
// into the price column, a quantity into the quantity column.
void typedTexts()
{
    // Names and types here must match the QFETCH calls in typed(), which looks the columns up by
    // name.
    QTest::addColumn<const bill::Kind*>("kind");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    struct Typed {
        const char* name;
        const char* text;
        const char* column;
        bool taken;
    };
    // 1e400 is beyond a double, whose largest value is about 1.8e308, while 1e308 still fits one
    // and can only be caught by a range check. -1e13 tries the negative side. 100000000000 lies
    // just 0.001 above the largest number taken, so the last two rows pin the limit from both
    // sides.
    const Typed texts[] = {
        {"1e400", "1e400", "wz_num", false},
        {"1e308", "1e308", "wz_num", false},
        {"-1e13", "-1e13", "wz_num", false},
        {"a 20-digit price", "12345678901234567890", "wz_price", false},
        {"inf", "inf", "wz_num", false},
        {"nan", "nan", "wz_num", false},
        {"12 digits", "100000000000", "wz_num", false},
        {"the largest", "99999999999.999", "wz_num", true},
    };
    // Three kinds by eight texts give 24 rows, and the kind in the row name keeps the names
    // distinct.
    for (const auto& [kindName, kind] : typedKinds())
        for (const Typed& t : texts)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(kindName), QString::fromLatin1(t.name))))
                << kind << QString::fromLatin1(t.column) << QString::fromLatin1(t.text) << t.taken;
}

// The window of a new bill of the kind, shown and active, with a line of
// G1: two at 5.
std::unique_ptr<TbillForm> openWindow(TestDb& t, const bill::Kind& kind, QString* key)
{
    // A failed seed or window gives null and leaves the key unset, so callers verify the pointer
    // before using either.
    if (!seed(t))
        return nullptr;
    auto w = shownWindow(t, kind);
    if (!w)
        return nullptr;
    *key = typeLine(w->bill(), QStringLiteral("G1"), 2, 5);
    // The line was typed into the bill rather than through the window, so the window is refreshed
    // before a test reads or clicks its cells.
    w->refresh();
    return w;
}

// Nothing of a bill is stored and no stock moved.
QString nothingStored(TestDb& t, const bill::Kind& kind)
{
    // Gives the first table that holds rows, or an empty text when all three are empty. This works
    // only as long as seed() itself puts nothing into them, kc_name_all included.
    for (const QString& table : {kind.headerTable, kind.lineTable, QStringLiteral("kc_name_all")})
        if (count(t, table) != 0)
            return table + QStringLiteral(" holds rows");
    return {};
}

// A row of typedTexts().
struct Typed {
    const bill::Kind* kind;
    QString column;
    QString text;
    bool taken;
};
// QFETCH reads the current data row, so this can be called only from a test whose _data function
// is typedTexts().
Typed typed()
{
    QFETCH(const bill::Kind*, kind);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    return {kind, column, text, taken};
}

QByteArray gbk(const QString& text)
{
    QStringEncoder e("GB18030");
    return e.encode(text);
}

}  // namespace

class TestNumberRanges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A text typed into a cell of the grid and ended with Return.
    void theGridRefusesNumbersOutOfRange_data() { typedTexts(); }
    // Edits the cell as an operator would, by click, F2, typing and Return, then checks both the
    // text shown in the cell and the number held by the bill.
    void theGridRefusesNumbersOutOfRange()
    {
        const auto [kind, column, text, taken] = typed();
        TestDb t;
        TESTDB_VERIFY(t);
        QString key;
        auto w = openWindow(t, *kind, &key);
        QVERIFY(w);
        const QString before = cell(*w, 0, column);
        // Forgets whatever was shown while the window opened, so the list compared below holds
        // only messages caused by the typing.
        t.dialogs().reset();
        const QModelIndex at = w->linesModel()->index(0, ptest::column(*w, column));
        QVERIFY(at.flags() & Qt::ItemIsEditable);
        // A view gets its mouse events on the viewport, and visualRect() gives viewport
        // coordinates, so the click has to go there.
        QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, w->DBGrid1->visualRect(at).center());
        QTest::keyClick(w->DBGrid1, Qt::Key_F2);
        // The view creates its cell editor on demand, so it is found through the focus. That needs
        // the window to be active.
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit*>(editor));
        // Selects the old value so that the typed text replaces it instead of being added to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        if (taken) {
            QTRY_COMPARE_WITH_TIMEOUT(cell(*w, 0, column), kLargest, testwait::limitMs());
            QCOMPARE(shown(t), QString());
        } else {
            // The whole list is compared, so a second message for the same text would fail the
            // test too.
            QTRY_COMPARE_WITH_TIMEOUT(t.dialogs().shownTexts(), QStringList{kOutOfRange}, testwait::limitMs());
            QCOMPARE(cell(*w, 0, column), before);
            // 2 and 5 are the quantity and price openWindow() typed.
            QCOMPARE(lineOf(w->bill(), key).value(column).toDouble(), column == u"wz_num" ? 2.0 : 5.0);
        }
        PTEST_VERIFY(nothingStored(t, *kind));
    }

    // An amount typed into the sales bill's amount cell is taken in whole
    // cents, its range checked on them: half a cent below the limit comes
    // to 100000000000.00 and is refused as that is when typed.
    void theGridChecksATypedAmountOnItsCents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("taken");  // empty: refused
        QTest::newRow("the largest") << QStringLiteral("99999999999.99") << QStringLiteral("99999999999.99");
        QTest::newRow("rounded down to the largest") << QStringLiteral("99999999999.994") << QStringLiteral("99999999999.99");
        // Half a cent rounds away from zero here, giving 100000000000.00, and -100000000000.00 in
        // the next row. A double cannot hold .995 exactly, so these rows also depend on the
        // rounding coping with that.
        QTest::newRow("rounded up to 12 digits") << QStringLiteral("99999999999.995") << QString();
        QTest::newRow("rounded up, below 0") << QStringLiteral("-99999999999.995") << QString();
    }
    void theGridChecksATypedAmountOnItsCents()
    {
        QFETCH(QString, text);
        QFETCH(QString, taken);
        TestDb t;
        TESTDB_VERIFY(t);
        QString key;
        auto w = openWindow(t, sales::sale(), &key);
        QVERIFY(w);
        const QString column = QStringLiteral("wz_money");
        const QString before = cell(*w, 0, column);
        t.dialogs().reset();
        const QModelIndex at = w->linesModel()->index(0, ptest::column(*w, column));
        QVERIFY(at.flags() & Qt::ItemIsEditable);
        QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, w->DBGrid1->visualRect(at).center());
        QTest::keyClick(w->DBGrid1, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit*>(editor));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        if (!taken.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(cell(*w, 0, column), taken, testwait::limitMs());
            QCOMPARE(shown(t), QString());
            // QCOMPARE of doubles allows about one part in 10^12, which is 0.1 at this size. The
            // exact cent is settled by the cell text compared above.
            QCOMPARE(lineOf(w->bill(), key).value(column).toDouble(), taken.toDouble());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(t.dialogs().shownTexts(), QStringList{kOutOfRange}, testwait::limitMs());
            QCOMPARE(cell(*w, 0, column), before);
            // The untouched line's amount, 2 at 5.
            QCOMPARE(lineOf(w->bill(), key).value(column).toDouble(), 10.0);
        }
        PTEST_VERIFY(nothingStored(t, sales::sale()));
    }

    // A text typed into a box of the line editor, then its 存盘 clicked:
    // refused, the bill's line keeps its value.
    void theLineEditorRefusesNumbersOutOfRange_data() { typedTexts(); }
    void theLineEditorRefusesNumbersOutOfRange()
    {
        const auto [kind, column, text, taken] = typed();
        TestDb t;
        TESTDB_VERIFY(t);
        QString key;
        auto w = openWindow(t, *kind, &key);
        QVERIFY(w);
        // The factory hands out no window, as the test already has its own. The guard takes both
        // entries out of the shared registry even when a QVERIFY returns early, so the next row
        // starts without them.
        registerBillForm(*kind, [] { return std::unique_ptr<TbillForm>(); });
        const auto unregister = qScopeGuard([kind] {
            plat::forms().remove(kind->form.formClass);
            plat::forms().remove(kind->form.lineEditor);
        });
        // A kind whose line editor has no price box gets the text in its quantity box instead. The
        // 20-digit price is out of range there as well.
        const QString boxColumn = bill::editorBoxes(*kind).contains(column) ? column : QStringLiteral("wz_num");
        const double before = lineOf(w->bill(), key).value(boxColumn).toDouble();
        // Clicks the first line before the button is pressed, so that this line is the one opened
        // for editing.
        QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {},
                          w->DBGrid1->visualRect(w->linesModel()->index(0, 0)).center());
        t.dialogs().reset();
        ScriptedLineEditor editor;
        // Runs while the editor is open, inside the click on writeBitBtn below, so it must be set
        // before that click. A QVERIFY failing in here leaves only the lambda; the test itself
        // goes on.
        editor.edit = [&](TlineEditorForm& d) {
            QLineEdit* box = boxColumn == u"wz_num" ? d.wz_numEdit : d.wz_priceEdit;
            QVERIFY(!box->isHidden() && !box->isReadOnly());
            QTest::keyClick(box, Qt::Key_End);
            // Empties the box by real keys. The loop ends only if Backspace works, which is why a
            // read-only box is ruled out first.
            while (!box->text().isEmpty())
                QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, text);
            QTest::mouseClick(d.okBitBtn, Qt::LeftButton);
        };
        QTest::mouseClick(w->writeBitBtn, Qt::LeftButton);
        QCOMPARE(editor.shown, 1);
        const QStringList texts = t.dialogs().shownTexts();
        if (taken) {
            QVERIFY2(texts.isEmpty(), qPrintable(texts.join(u'\n')));
            QCOMPARE(lineOf(w->bill(), key).value(boxColumn).toDouble(), 99999999999.999);
        } else {
            // Told as the box is typed, and again by 存盘.
            QVERIFY(!texts.isEmpty());
            QCOMPARE(texts.last(), kOutOfRange);
            QCOMPARE(lineOf(w->bill(), key).value(boxColumn).toDouble(), before);
        }
        // The edit must change the line in place, not add a second line of G1.
        QCOMPARE(goodsOf(w->bill()).count(QStringLiteral("G1")), 1);
        PTEST_VERIFY(nothingStored(t, *kind));
    }

    // "导入数据" of a file whose line holds the text: the line is left out
    // and named by its line in the file.
    void aCsvImportLeavesOutNumbersOutOfRange_data() { typedTexts(); }
    void aCsvImportLeavesOutNumbersOutOfRange()
    {
        const auto [kind, column, text, taken] = typed();
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        BillForm f(t.g(), *kind);
        open(t, f);
        QVERIFY(f.config().csv);
        QStringList values;
        // Values follow the order of the kind's columns, so they line up with the captions. The
        // text is matched before the default quantity: a price row reads G2, quantity 1 and the
        // text as price, while a quantity row has the text in place of the 1.
        for (const QString& c : kind->csv.columns)
            values << (c == u"wz_code" ? QStringLiteral("G2") : c == column ? text : c == u"wz_num" ? QStringLiteral("1") : QString());
        const QString path = QDir(t.dir()).filePath(QStringLiteral("lines.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(gbk(kind->csv.captions.join(u',') + QStringLiteral("\r\n") + values.join(u',') + QStringLiteral("\r\n")));
        file.close();
        // Only kinds that ask show these two dialogs. The answers have to be queued before the
        // import starts.
        if (kind->csv.ask)
            t.dialogs()
                .expect(QStringLiteral("确定要导入数据吗?"), plat::Ok, QStringLiteral("操作提示"))
                .expect(QStringLiteral("提示：导入数据后，请运行 系统维护-〉库存校验"));
        t.dialogs().expectOpenFile(path);
        f.in_dataBitBtnClick();
        const QStringList texts = t.dialogs().shownTexts();
        if (taken) {
            QVERIFY2(!texts.join(u'\n').contains(kOutOfRange), qPrintable(texts.join(u'\n')));
            QCOMPARE(lineOf(f, keyOf(f, QStringLiteral("G2"))).value(column).toDouble(), 99999999999.999);
        } else {
            QVERIFY2(texts.contains(QStringLiteral("以下各行数值超出范围，没有导入：第2行")), qPrintable(texts.join(u'\n')));
            QVERIFY(!goodsOf(f).contains(QStringLiteral("G2")));
        }
        // An import fills only the open bill, so even the accepted line leaves the tables empty.
        PTEST_VERIFY(nothingStored(t, *kind));
    }

    // The save's last guard: a bill holding a number out of range is
    // refused as a whole, the line named; nothing is stored, no stock moves.
    void theSaveRefusesNumbersOutOfRange_data()
    {
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::addColumn<QList<QVariantMap>>("lines");
        QTest::addColumn<QString>("refusal");  // empty: saved
        const QVariantMap g1 = line(QStringLiteral("G1"), 1, 1);
        const QList<std::pair<const char*, const bill::Kind*>> kinds = {
            {"进仓单", &purchasing::stockIn()}, {"销售单", &sales::sale()}, {"转仓单", &inventory::transfer()}};
        for (const auto& [name, kind] : kinds) {
            const auto row = [name = name](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(name), QString::fromLatin1(what))));
            };
            row("infinite quantity") << kind << QList<QVariantMap>{line(QStringLiteral("G1"), kInf, 1)}
                                     << QStringLiteral("第1行(G1)数量超出范围，不能存盘");
            row("quantity not a number") << kind << QList<QVariantMap>{line(QStringLiteral("G1"), std::nan(""), 1)}
                                         << QStringLiteral("第1行(G1)数量超出范围，不能存盘");
            // At price 0 the line's money is 0, so the quantity alone can cause the refusal. The
            // largest quantity below uses price 0 to be accepted for the same reason.
            row("12 digits of quantity") << kind << QList<QVariantMap>{line(QStringLiteral("G1"), 1e11, 0)}
                                         << QStringLiteral("第1行(G1)数量超出范围，不能存盘");
            row("the second line named") << kind << QList<QVariantMap>{g1, line(QStringLiteral("G2"), -kInf, 1)}
                                         << QStringLiteral("第2行(G2)数量超出范围，不能存盘");
            row("the largest quantity") << kind << QList<QVariantMap>{line(QStringLiteral("G1"), 99999999999.999, 0)} << QString();
            // Kinds without computed money have no sums to check and skip the last two rows.
            if (kind->money.computed.isEmpty())
                continue;
            // Quantity and price are each in range, but their product is about 1.00001e13.
            row("a line's money") << kind << QList<QVariantMap>{g1, line(QStringLiteral("G2"), 99999999999.999, 100.001)}
                                  << QStringLiteral("第2行(G2)金额超出范围，不能存盘");
            // Each line comes to 6e12, which passes by itself, and only the total of 1.2e13 is
            // refused. Computed money may thus go well beyond the limit for typed numbers.
            row("the bill's money")
                << kind << QList<QVariantMap>{line(QStringLiteral("G1"), 60000000000, 100), line(QStringLiteral("G2"), 60000000000, 100)}
                << QStringLiteral("合计金额超出范围，不能存盘");
        }
    }
    void theSaveRefusesNumbersOutOfRange()
    {
        QFETCH(const bill::Kind*, kind);
        QFETCH(QList<QVariantMap>, lines);
        QFETCH(QString, refusal);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        // Calls the save without any window, so no check made while typing can catch the number
        // first. Both stores are given for every kind, though only a transfer moves goods between
        // two.
        const bill::Saved s =
            bill::save(t.g(), *kind,
                       enteredBill(QStringLiteral("CG-2612140001"), kDay, QStringLiteral("总仓"), lines,
                                   {{QStringLiteral("out_store"), QStringLiteral("总仓")}, {QStringLiteral("in_store"), QStringLiteral("分仓")}}));
        if (refusal.isEmpty()) {
            QVERIFY2(s.ok, qPrintable(s.error + s.refused.join(u'\n')));
            QCOMPARE(count(t, kind->headerTable), 1);
            return;
        }
        QVERIFY(!s.ok);
        // Exactly one refusal is expected, so a bad line must not bring a message about the total
        // as well.
        QCOMPARE(s.refused, QStringList{refusal});
        PTEST_VERIFY(nothingStored(t, *kind));
    }
};

// Creates the QApplication that the windows and key events need. The moc include has to follow
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestNumberRanges)
#include "tst_number_ranges.moc"
