// The goods picker as a caller meets it: shown through the registry of forms,
// answered through code.txt.
#include "masterdata/picker.h"
#include "masterdata/ui/cgfdmsel.h"
#include "masterdata/ui/cwzdmsel3.h"
#include "platform/forms.h"
#include "platform/ui/qtdialogs.h"
#include "testdb.h"
#include "waits.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <functional>

namespace {

// Pads the number to three digits, so 7 becomes "G007" and the codes sort as text in number order
// up to 999.
QString goodsCode(int i) { return QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')); }

// Inserts goods 1 to n and stops at the first insert that fails, so callers wrap the call in
// QVERIFY.
bool addGoods(TestDb& t, int n)
{
    for (int i = 1; i <= n; ++i)
        if (!t.exec(QStringLiteral("insert into wzdm (code, name, units) values (?, ?, ?)"),
                    {goodsCode(i), QStringLiteral("商品%1").arg(i), QStringLiteral("个")}))
            return false;
    return true;
}

// What the operator does in the shown picker.
std::function<void(TwzdmselForm3&)> g_operator;

// Takes the place of a modal loop: it shows the picker, lets g_operator act on it and returns its
// result. The negative values cannot be mistaken for the 0 and 1 of a closed dialog: -1 is a
// dialog of another type, -2 a picker the steps left open.
int runPicker(QDialog* dialog)
{
    auto* form = qobject_cast<TwzdmselForm3*>(dialog);
    if (!form)
        return -1;
    form->show();  // the opening steps
    g_operator(*form);
    // A dialog nobody has closed would still report a result, so visibility is checked first.
    // Hiding it keeps the window from lingering into the next data row.
    if (form->isVisible()) {
        form->hide();
        return -2;  // still open
    }
    return form->result();
}

// Clicks on a button, a grid row or a key, as the operator gives them:
// "row N" clicks data row N, "Esc" presses Esc, anything else is a button caption.
void operate(TwzdmselForm3& f, const QStringList& steps)
{
    for (const QString& s : steps) {
        if (s.startsWith(u"row ")) {
            const int row = s.mid(4).toInt();
            // Rows count from 0, so "row 4" is the fifth row of the current page. The rectangle is
            // in viewport coordinates, which is why the click goes to the viewport and not to the
            // grid.
            const QRect cell = f.wzdmGrid->visualRect(f.wzdmGrid->model()->index(row, 2));
            QTest::mouseClick(f.wzdmGrid->viewport(), Qt::LeftButton, {}, cell.center());
        } else if (s == u"Esc") {
            QTest::keyClick(&f, Qt::Key_Escape);
        } else {
            QPushButton* b = nullptr;
            for (QPushButton* candidate : f.findChildren<QPushButton*>())
                if (candidate->text() == s)
                    b = candidate;
            // A failed check returns only from operate: the remaining steps are skipped, the
            // failure is recorded, and runPicker still goes on to read the form's state.
            QVERIFY2(b, qPrintable(s));
            b->click();
        }
    }
}

}  // namespace

class TestPickerForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init and cleanup around each test function and again for each data row, so
    // every row starts with the runner set.
    void init() { plat::setModalRunner(&runPicker); }
    void cleanup()
    {
        plat::setModalRunner(nullptr);
        // The form is registered with the TestDb of one row; removing it keeps that registration
        // from outliving the database object.
        plat::forms().remove(QStringLiteral("TwzdmselForm3"));
    }

    void opening()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addGoods(t, 31));
        TwzdmselForm3 f(t.g());
        f.FormActivate();
        QCOMPARE(f.windowTitle(), QStringLiteral("选择商品"));
        QStringList captions;
        for (int c = 0; c < f.wzdmGrid->columnCount(); ++c)
            captions << f.wzdmGrid->horizontalHeaderItem(c)->text();
        QCOMPARE(captions, (QStringList{"", "商品代码", "商品名称", "规格", "单位", "库存数量"}));
        // Each column shows its caption and its widest cell whole; the last
        // one is stretched.
        QVERIFY(f.wzdmGrid->horizontalHeader()->stretchLastSection());
        // Covers columns 1 to 4: column 0 holds the tick and has no caption, and the last column
        // is stretched instead of fitted.
        for (int c = 1; c + 1 < f.wzdmGrid->columnCount(); ++c) {
            int widest = f.wzdmGrid->horizontalHeader()->sectionSizeHint(c);
            for (int r = 0; r < f.wzdmGrid->rowCount(); ++r)
                widest = qMax(widest, f.wzdmGrid->fontMetrics().horizontalAdvance(f.wzdmGrid->item(r, c)->text()));
            // Retries while events are processed, since the widths need not be final right after
            // FormActivate.
            QTRY_VERIFY2_WITH_TIMEOUT(f.wzdmGrid->columnWidth(c) >= widest, qPrintable(captions[c]), testwait::limitMs());
        }
        // 31 goods at 30 to a page leave exactly one for page 2, G031.
        QCOMPARE(f.wzdmGrid->rowCount(), 30);
        QCOMPARE(f.wzdmGrid->item(29, 1)->text(), QStringLiteral("G030"));
        QCOMPARE(f.page_alllabel->text(), QStringLiteral("共2页"));
        QCOMPARE(f.page_nowlabel->text(), QStringLiteral("第1页"));

        f.nextBitBtnClick();
        QCOMPARE(f.wzdmGrid->item(0, 1)->text(), QStringLiteral("G031"));
        // Rows past the last good keep empty items, so reading their text is valid.
        QCOMPARE(f.wzdmGrid->item(1, 1)->text(), QString());
        QCOMPARE(f.page_nowlabel->text(), QStringLiteral("第2页"));
        f.wzdmGridClick(0);
        QCOMPARE(f.wzdmGrid->item(0, 0)->text(), QStringLiteral("√"));
        f.allSpeedButtonClick();
        // Selecting all ticks even the blank rows of a short page; row 29 holds no good here.
        QCOMPARE(f.wzdmGrid->item(29, 0)->text(), QStringLiteral("√"));
        f.not_allSpeedButtonClick();
        QCOMPARE(f.wzdmGrid->item(0, 0)->text(), QString());
    }

    void theHandBack_data()
    {
        QTest::addColumn<int>("goods");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("quickAddSaves");  // empty: the quick-add is left without saving
        // 1 is accepted, 0 is rejected, and -2 is runPicker's value for a picker still open.
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("取消") << 5 << QStringList{"取消"} << QString() << 0 << QStringList{} << QStringList{};
        QTest::newRow("Esc") << 5 << QStringList{"row 1", "Esc"} << QString() << 0 << QStringList{} << QStringList{};
        // Rows are clicked out of order, yet the codes come back in grid order: rows 1, 4 and 9
        // are G002, G005 and G010.
        QTest::newRow("three ticks") << 40 << QStringList{"row 4", "row 1", "row 9", "确定"} << QString() << 1
                                     << QStringList{"G002", "G005", "G010"} << QStringList{};
        // 42 goods leave 12 on page 2. The blank rows below them add no codes to the answer.
        QTest::newRow("全选 on a last page of 12") << 42 << QStringList{"下一页", "全选", "确定"} << QString() << 1
                                                 << QStringList{"G031", "G032", "G033", "G034", "G035", "G036", "G037",
                                                                "G038", "G039", "G040", "G041", "G042"}
                                                 << QStringList{};
        QTest::newRow("确定 without a tick stays open") << 5 << QStringList{"确定"} << QString() << -2 << QStringList{}
                                                    << QStringList{"没有选择商品"};
        // The tick on G001 does not survive the page change, so the first 确定 only brings the
        // message. Row 2 of page 2 is then good 30 + 3, G033.
        QTest::newRow("a tick lost on 下一页") << 40 << QStringList{"row 0", "下一页", "确定", "row 2", "确定"} << QString() << 1
                                            << QStringList{"G033"} << QStringList{"没有选择商品"};
        // The code saved by the quick-add becomes the whole answer; the ticked G001 is not in it.
        QTest::newRow("增加, saved") << 5 << QStringList{"row 0", "增加"} << QStringLiteral("螺丝-00001") << 1
                                   << QStringList{"螺丝-00001"} << QStringList{};
        // Leaving the quick-add closes the picker as well: the result is 0, not -2, and the tick
        // is dropped.
        QTest::newRow("增加, left") << 5 << QStringList{"row 0", "增加"} << QString() << 0 << QStringList{} << QStringList{};
    }
    void theHandBack()
    {
        QFETCH(int, goods);
        QFETCH(QStringList, steps);
        QFETCH(QString, quickAddSaves);
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addGoods(t, goods));
        // No data row expects "OLD" back, so a stale answer shows up even where nothing is picked.
        QVERIFY(picker::writeHandBack({QStringLiteral("OLD")}));  // the last pick's answer
        plat::FormStandIn quickAdd(QStringLiteral("TWzdm_addform"), [&](const QVariantMap&) {
            if (quickAddSaves.isEmpty())
                return 0;
            picker::writeHandBack({quickAddSaves});
            return 1;
        });
        registerPickerForms(t.g());
        // Must be set before showModal, which reaches it through runPicker. It refers to the local
        // steps, so it is good only while this function runs.
        g_operator = [&](TwzdmselForm3& f) { operate(f, steps); };
        QVERIFY(picker::writeCodeFile1(QString()));
        const std::optional<int> result = plat::forms().showModal(QStringLiteral("TwzdmselForm3"));
        QVERIFY(result.has_value());
        QTEST(*result, "result");
        QTEST(picker::readHandBack(), "codes");
        QTEST(t.dialogs().shownTexts(), "messages");
    }

    void enterPicksAsOkDoes_data()
    {
        QTest::addColumn<bool>("inTheList");  // Enter in the list, else in the find box
        QTest::newRow("Enter in the find box") << false;
        QTest::newRow("Enter in the list") << true;
    }
    void enterPicksAsOkDoes()
    {
        QFETCH(bool, inTheList);
        TestDb t;
        TESTDB_VERIFY(t);
        for (const char* c : {"C00001", "C00002", "C00003"})
            QVERIFY(t.exec(QStringLiteral("insert into gfdm (code, unitname) values (?, ?)"),
                           {QString::fromLatin1(c), QStringLiteral("单位") + QString::fromLatin1(c)}));
        TgfdmselForm f(t.g());
        QVERIFY(f.okBitBtn->isDefault());
        f.show();
        // Focus and key handling depend on the window being active, so the checks below wait for
        // it.
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        QCOMPARE(QApplication::focusWidget(), f.findEdit);
        QTest::keyClicks(f.findEdit, QStringLiteral("C00002"));
        if (inTheList) {
            // Row 0 holds C00002 only if the typed text has narrowed the list; unfiltered, the
            // click could land on C00001.
            const QRect cell = f.wzdmGrid->visualRect(f.wzdmGrid->model()->index(0, 0));
            QTest::mouseClick(f.wzdmGrid->viewport(), Qt::LeftButton, {}, cell.center());
            QCOMPARE(QApplication::focusWidget(), f.wzdmGrid);
        }
        // Sent to whichever widget has focus, so one line serves both data rows.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(picker::readHandBack(), QStringList{QStringLiteral("C00002")});
    }

    void enterInTheGoodsPickerTakesTheTicked()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(addGoods(t, 3));
        TwzdmselForm3 f(t.g());
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        const QRect cell = f.wzdmGrid->visualRect(f.wzdmGrid->model()->index(1, 2));
        QTest::mouseClick(f.wzdmGrid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(f.wzdmGrid->item(1, 0)->text(), QStringLiteral("√"));
        QTest::keyClick(f.wzdmGrid, Qt::Key_Return);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // Grid row 1 is the second good, hence goodsCode(2), "G002".
        QCOMPARE(picker::readHandBack(), QStringList{goodsCode(2)});
    }
};

// The forms are widgets, so this main must create a QApplication.
QTEST_MAIN(TestPickerForm)
#include "tst_picker_form.moc"
