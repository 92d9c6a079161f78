// The bill form's window and the query window as the operator meets them,
// through real keys and clicks: the header's entry checks and drop-downs
// across real message boxes and open lists, Esc on the lines, and grids
// wide enough for what they show.
#include "app/kinds/all_kinds.h"
#include "bills/registry.h"
#include "core/grobals.h"
#include "purchasing/buy1_bill.h"
#include "purchasing/stockin_bill.h"
#include "purchasing/togf_bill.h"
#include "sales/show_bill.h"
#include "sales/show_xk_bill.h"
#include "sales/toxf_bill.h"
#include "bills/ui/line_editor_form.h"
#include "bills/billform.h"
#include "platform/forms.h"
#include "bills/ui/billform.h"
#include "bill_fixture.h"
#include "window_events.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>
#include <memory>

using billform::BillForm;
using namespace ptest;

Q_DECLARE_METATYPE(const bill::Kind*)

namespace {

bool seed(TestDb& t)
{
    MasterData m = billForms();
    m.departments << Department{"仓储部", ""};
    m.staff << Person{"李四", "采购部"} << Person{"王五", "仓储部"};
    return ptest::seed(t, m);
}

// Answers every message box that opens while it lives, as `answer` says,
// and hands the activation back to `window` afterwards, as the window
// system does.  Past `limit` boxes, `atLimit` runs first (to end a loop of
// boxes the test would otherwise never leave).
class EveryBox : public QObject {
public:
    EveryBox(QWidget* window, std::function<void(QMessageBox*)> answer, int limit = 5, std::function<void()> atLimit = {})
        : m_window(window), m_answer(std::move(answer)), m_limit(limit), m_atLimit(std::move(atLimit))
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    QStringList texts;

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_last)
            return;
        m_last = box;
        texts << box->text();
        if (texts.size() >= m_limit && m_atLimit)
            m_atLimit();
        box->activateWindow();
        QApplication::processEvents();
        m_answer(box);
        QPointer<QWidget> w = m_window;
        QTimer::singleShot(0, [w] {
            if (w)
                w->activateWindow();
        });
    }

    QPointer<QWidget> m_window;
    std::function<void(QMessageBox*)> m_answer;
    int m_limit;
    std::function<void()> m_atLimit;
    QPointer<QMessageBox> m_last;
    QTimer m_timer;
};

void press(QMessageBox* box, Qt::Key key)
{
    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
}

// The window of a new bill of the kind over the master data, shown and
// active, with lines of these goods and quantities typed in.
std::unique_ptr<TbillForm> openWindow(TestDb& t, const bill::Kind& kind, const QList<QPair<QString, double>>& lines = {})
{
    if (!seed(t))
        return nullptr;
    auto w = shownWindow(t, kind);
    if (!w)
        return nullptr;
    for (const auto& l : lines)
        typeLine(w->bill(), l.first, l.second);
    w->refresh();
    return w;
}

// Clicks a cell of the grid.
void clickCell(QTableView* grid, int row, int column)
{
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

}  // namespace

class TestBillWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QApplication::setActiveWindow(nullptr); }

    // ---- the header ---------------------------------------------------------------------
    // Entering the handler before the department is told once, however the
    // message is closed, and the operator goes on in the department box.
    void handlerBeforeDepartmentIsToldOnce_data()
    {
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("进仓单, Enter") << &purchasing::stockIn() << "enter" << false;
        QTest::newRow("进仓单, Esc") << &purchasing::stockIn() << "esc" << false;
        QTest::newRow("进仓单, 确定 clicked") << &purchasing::stockIn() << "click" << false;
        QTest::newRow("进仓单, box clicked, Enter") << &purchasing::stockIn() << "enter" << true;
        QTest::newRow("采购订购单, Enter") << &purchasing::purchaseOrder() << "enter" << false;
        QTest::newRow("采购订购单, Esc") << &purchasing::purchaseOrder() << "esc" << false;
    }
    void handlerBeforeDepartmentIsToldOnce()
    {
        QFETCH(const bill::Kind*, kind);
        QFETCH(QString, answer);
        QFETCH(bool, byMouse);
        TestDb t;
        TESTDB_VERIFY(t);
        RealMessageBoxes real;
        auto w = openWindow(t, *kind);
        QVERIFY(w);
        QVERIFY(w->name1Box && w->departmentBox);
        QVERIFY(w->departmentBox->currentText().isEmpty());
        QPointer<QComboBox> handler = w->name1Box;
        EveryBox boxes(
            w.get(),
            [answer](QMessageBox* box) {
                if (answer == u"click")
                    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                else
                    press(box, answer == u"esc" ? Qt::Key_Escape : Qt::Key_Return);
            },
            3, [handler] { handler->setEnabled(false); });  // ends an endless round
        if (byMouse) {
            QTest::mouseClick(w->name1Box, Qt::LeftButton);
            w->name1Box->hidePopup();
        } else {
            QWidget* before = tabBefore(w->name1Box);
            QVERIFY(before);
            before->setFocus();
            QTest::keyClick(before, Qt::Key_Tab);
        }
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, testwait::limitMs());
        QTest::qWait(300);  // time for another round, if one came
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("请先选择部门")});
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), w->departmentBox, testwait::limitMs());
        QVERIFY(w->name1Box->isEnabled());
        // The department box has its list.
        QCOMPARE(items(w->departmentBox), (QStringList{QStringLiteral("采购部"), QStringLiteral("仓储部")}));
    }

    // A choice from an open list stays: the department by mouse, then the
    // handler by Alt+Down and Return.
    void choicesFromTheOpenListStay_data()
    {
        QTest::addColumn<const bill::Kind*>("kind");
        QTest::newRow("进仓单") << &purchasing::stockIn();
        QTest::newRow("采购订购单") << &purchasing::purchaseOrder();
    }
    void choicesFromTheOpenListStay()
    {
        QFETCH(const bill::Kind*, kind);
        TestDb t;
        TESTDB_VERIFY(t);
        RealMessageBoxes real;
        auto w = openWindow(t, *kind);
        QVERIFY(w);
        EveryBox boxes(w.get(), [](QMessageBox* box) { press(box, Qt::Key_Return); });
        QVERIFY(chooseByMouse(w->departmentBox, QStringLiteral("仓储部")));
        QTRY_COMPARE_WITH_TIMEOUT(w->departmentBox->currentText(), QStringLiteral("仓储部"), testwait::limitMs());
        QTest::qWait(50);
        QCOMPARE(w->departmentBox->currentText(), QStringLiteral("仓储部"));
        QVERIFY(w->CodeEdit->text().startsWith(kind->numberPrefix));  // the department proposed a number
        QVERIFY(chooseByKeys(nullptr, w->name1Box, QStringLiteral("王五")));
        QTest::qWait(50);
        QCOMPARE(w->name1Box->currentText(), QStringLiteral("王五"));
        QCOMPARE(w->departmentBox->currentText(), QStringLiteral("仓储部"));
        w->collect();
        QCOMPARE(w->bill().header().department, QStringLiteral("仓储部"));
        QCOMPARE(w->bill().header().handler, QStringLiteral("王五"));
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(u'\n')));
    }

    // The line editor opened on the second line by its button: typing the
    // first line's goods, an unknown goods or letters in 数量 and clicking
    // 存盘 is refused each time, and the bill's lines stay as they were.
    void editorRefusalsKeepTheLines_data()
    {
        // Every registered kind whose bill form has the line editor.
        registerAllKinds();
        QTest::addColumn<const bill::Kind*>("kind");
        for (const bill::KindEntry& e : bill::kinds())
            if (!e.kind->form.lineEditor.isEmpty())
                QTest::newRow(qPrintable(e.name)) << e.kind;
    }
    void editorRefusalsKeepTheLines()
    {
        QFETCH(const bill::Kind*, kind);
        TestDb t;
        TESTDB_VERIFY(t);
        auto w = openWindow(t, *kind, {{QStringLiteral("G1"), 1}, {QStringLiteral("G2"), 2}});
        QVERIFY(w);
        registerBillForm(*kind, [] { return std::unique_ptr<TbillForm>(); });
        const auto unregister = qScopeGuard([kind] {
            plat::forms().remove(kind->form.formClass);
            plat::forms().remove(kind->form.lineEditor);
        });
        clickCell(w->DBGrid1, 1, 0);
        t.dialogs().reset();
        ScriptedLineEditor editor;
        editor.edit = [](TlineEditorForm& d) {
            QCOMPARE(d.wz_codeEdit->text(), QStringLiteral("G2"));
            auto retype = [](QLineEdit* e, const QString& text) {
                e->selectAll();
                QTest::keyClicks(e, text);
            };
            retype(d.wz_codeEdit, QStringLiteral("G1"));
            QTest::mouseClick(d.okBitBtn, Qt::LeftButton);
            retype(d.wz_codeEdit, QStringLiteral("NOSUCH"));
            QTest::mouseClick(d.okBitBtn, Qt::LeftButton);
            retype(d.wz_codeEdit, QStringLiteral("G2"));
            retype(d.wz_numEdit, QStringLiteral("x"));
            QTest::mouseClick(d.okBitBtn, Qt::LeftButton);
        };
        QTest::mouseClick(w->writeBitBtn, Qt::LeftButton);
        QCOMPARE(editor.shown, 1);
        const QStringList texts = t.dialogs().shownTexts();
        QVERIFY2(texts.size() >= 3, qPrintable(texts.join(u'\n')));
        QCOMPARE(texts.first(), QStringLiteral("商品重复,不能存盘"));
        QVERIFY(texts.contains(QStringLiteral("商品代码NOSUCH不存在,不能存盘")));
        QCOMPARE(texts.last(), QStringLiteral("请输入数字"));
        QStringList goods = goodsOf(w->bill());
        goods.removeAll(QString());  // the blank line kinds keep for typing
        QCOMPARE(goods, (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
        QCOMPARE(lineOf(w->bill(), keyOf(w->bill(), QStringLiteral("G2"))).value(QStringLiteral("wz_num")).toDouble(), 2.0);
    }

    // ---- the lines ------------------------------------------------------------------------
    // Esc on the grid asks first, "否"/"取消" the default; Esc in a header box
    // neither asks nor deletes.
    void escOnTheLines_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("grid, Enter") << "grid" << "enter" << true << QStringList{"G1", "G2", ""};
        QTest::newRow("grid, Esc") << "grid" << "esc" << true << QStringList{"G1", "G2", ""};
        QTest::newRow("grid, 确定") << "grid" << "ok" << true << QStringList{"G1", ""};
        QTest::newRow("explain box") << "explain" << "ok" << false << QStringList{"G1", "G2", ""};
        QTest::newRow("department box") << "department" << "ok" << false << QStringList{"G1", "G2", ""};
    }
    void escOnTheLines()
    {
        QFETCH(QString, where);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(QStringList, left);
        TestDb t;
        TESTDB_VERIFY(t);
        RealMessageBoxes real;
        auto w = openWindow(t, purchasing::stockIn(), {{"G1", 2}, {"G2", 3}});
        QVERIFY(w);
        QCOMPARE(goodsOf(w->bill()), (QStringList{"G1", "G2", ""}));
        QString defaultButton;
        EveryBox boxes(w.get(), [&](QMessageBox* box) {
            if (QPushButton* d = box->defaultButton())
                defaultButton = d->text();
            if (answer == u"ok") {
                QAbstractButton* yes = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->button(QMessageBox::Yes);
                QTest::mouseClick(yes, Qt::LeftButton);
            } else {
                press(box, answer == u"esc" ? Qt::Key_Escape : Qt::Key_Return);
            }
        });
        QWidget* target = nullptr;
        if (where == u"grid") {
            clickCell(w->DBGrid1, 1, 0);
            QCOMPARE(w->bill().currentLine(), keyOf(w->bill(), QStringLiteral("G2")));
            target = w->DBGrid1;
        } else {
            target = where == u"explain" ? static_cast<QWidget*>(w->ExplainEdit) : w->departmentBox;
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, target->height() / 2));
            if (auto* c = qobject_cast<QComboBox*>(target))
                c->hidePopup();
            w->bill().setCurrentLine(keyOf(w->bill(), QStringLiteral("G2")));
        }
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), target, testwait::limitMs());
        QTest::keyClick(target, Qt::Key_Escape);
        if (asked)
            QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, testwait::limitMs());
        QTest::qWait(100);
        QCOMPARE(boxes.texts, asked ? QStringList{QStringLiteral("确定要删除这一行商品吗?")} : QStringList());
        if (asked)
            QVERIFY2(defaultButton == QStringLiteral("取消") || defaultButton == QStringLiteral("否"), qPrintable(defaultButton));
        QTRY_COMPARE_WITH_TIMEOUT(goodsOf(w->bill()), left, testwait::limitMs());
        QCOMPARE(w->linesModel()->rowCount(), left.size());
        QVERIFY(w->isVisible());  // Esc does not close the form
    }

    // "删除本单" asks with the cancelling button the default.
    void deletingTheBillDefaultsToCancel()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        RealMessageBoxes real;
        auto w = openWindow(t, purchasing::stockIn(), {{"G1", 2}});
        QVERIFY(w);
        QVERIFY(w->deleteBitBtn1->isEnabled());
        auto seen = answerNextBox(Qt::Key_Return);
        QTest::mouseClick(w->deleteBitBtn1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(seen->shown, testwait::limitMs());
        QCOMPARE(seen->text, QStringLiteral("确定要删除吗?"));
        QCOMPARE(seen->defaultButton, QStringLiteral("取消"));
        QCOMPARE(goodsOf(w->bill()), (QStringList{"G1", ""}));
    }

    // ---- grids ----------------------------------------------------------------------------
    // Every column of the line grid shows its caption and its texts whole.
    void theLineGridFitsItsTexts()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        RealMessageBoxes real;
        auto w = openWindow(t, purchasing::stockIn());
        QVERIFY(w);
        typeLine(w->bill(), QStringLiteral("G1"), 123456789.5, 98765.4321);
        w->refresh();
        QTRY_VERIFY2_WITH_TIMEOUT(clippedCells(w->DBGrid1).isEmpty(), qPrintable(clippedCells(w->DBGrid1).join(u'\n')), testwait::limitMs());
        QVERIFY(w->DBGrid1->horizontalHeader()->stretchLastSection());
    }

    // The query window's two grids show bill numbers and every text whole.
    void theQueryGridsFitTheirTexts()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        QVERIFY(seed(t));
        const bill::Kind& kind = purchasing::stockIn();
        const QString number = QStringLiteral("采购-2612140001");
        QList<QVariantMap> lines = {line(QStringLiteral("G1"), 1234567, 2.5, 17), line(QStringLiteral("G2"), 3, 1.22)};
        for (QVariantMap& l : lines)
            kind.money.apply(l);
        bill::Bill b = enteredBill(number, kDay, QStringLiteral("总仓"), lines);
        b.department = QStringLiteral("采购部");
        QVERIFY(storeBill(t.g(), kind, b));
        t.g().setOperator(kSuper);
        QueryWindow w(t.g(), kind);
        listing::ListForm& f = w.form;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f, testwait::limitMs()));
        showDays(f, kDay, kDay);
        QCOMPARE(f.DBGrid1->rowCount(), 1);
        clickCell(f.DBGrid1, 0, 0);
        QTRY_COMPARE_WITH_TIMEOUT(w.lines->DBGrid2->rowCount(), 2, testwait::limitMs());
        bool found = false;
        for (int c = 0; c < f.DBGrid1->columnCount(); ++c)
            found = found || f.DBGrid1->text(0, c) == number;
        QVERIFY(found);
        QTRY_VERIFY2_WITH_TIMEOUT(clippedCells(f.DBGrid1).isEmpty(), qPrintable(clippedCells(f.DBGrid1).join(u'\n')), testwait::limitMs());
        QTRY_VERIFY2_WITH_TIMEOUT(clippedCells(w.lines->DBGrid2).isEmpty(), qPrintable(clippedCells(w.lines->DBGrid2).join(u'\n')), testwait::limitMs());
    }
};

QTEST_MAIN(TestBillWindow)
#include "tst_bill_window.moc"
