// The main menu: the openers' rights gate, the governed items and buttons,
// the pages.
#include "core/menu.h"
#include "core/rights.h"
#include "core/ui/cmenu_sales.h"
#include "core/ui/menu_icons.h"
#include "platform/forms.h"
#include "testdb.h"
#include "pictures.h"
#include "waits.h"

#include <QAbstractButton>
#include <QAction>
#include <QSet>
#include <QToolButton>
#include <QtTest>

namespace {

// Gives one operator one right: key goes to menu2 and level to empowers, while the code and menu1
// are mere fillers. Calls add rows, so an operator can hold several rights. A failed QVERIFY here
// leaves only this helper; the failure is recorded, but the calling test runs on.
void grant(TestDb& t, const QString& who, const QString& key, const QString& level)
{
    QVERIFY(t.exec(QStringLiteral("insert into empowers (code, name, menu1, menu2, empowers) values ('001', ?, 'x', ?, ?)"),
                   {who, key, level}));
}

}  // namespace

// Checks the menu from two sides: menu::open() with only the globals, for what an opener permits,
// and a built Tmenu_salesForm, for what the operator sees. The operator is set before the form is
// built.
class TestMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Looks at the static tables alone, without a database or a window.
    void theTableIsConsistent()
    {
        // Remembers the openers already met, since menu::open() is given an opener's name and
        // needs it to be unique.
        QSet<QString> openers;
        const QStringList tipList = menu::toolTips();
        // A set for quick lookup. placedTips gathers the tips that entries really use, and at the
        // end the two must be equal, so no button is left without a function.
        const QSet<QString> tips(tipList.cbegin(), tipList.cend());
        QSet<QString> placedTips;
        for (const menu::Entry& e : menu::entries()) {
            QVERIFY2(!openers.contains(e.opener), qPrintable(e.opener));
            openers.insert(e.opener);
            // Both rules look up a right by its key, so an empty key would leave them nothing to
            // test.
            if (e.rule == menu::Rule::EitherLevel || e.rule == menu::Rule::QueryOnly)
                QVERIFY2(!e.key.isEmpty(), qPrintable(e.opener));
            for (const menu::Place& p : e.places) {
                if (p.kind == menu::Place::ToolButton) {
                    QVERIFY2(tips.contains(p.where), qPrintable(p.where));
                    placedTips.insert(p.where);
                }
                // Other places are paths whose first part names a page or a menu group: 资料管理|仓库资料
                // is looked up as 资料管理.
                if (p.kind != menu::Place::ToolButton)
                    QVERIFY2(menu::pages().contains(p.where.section(u'|', 0, 0)) || menu::menuGroups().contains(p.where.section(u'|', 0, 0)),
                             qPrintable(p.where));
            }
        }
        // Every key an opener tests has its box in the rights form, but the
        // data check, which the superuser alone runs in practice.
        QStringList missing;
        // Collects every missing key before failing, so one run names them all.
        for (const menu::Entry& e : menu::entries())
            if (!e.key.isEmpty() && !rights::rightsKey(e.key) && e.key != u"database_check")
                missing << e.key;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
        // Every form an opener shows has its caption.
        for (const menu::Entry& e : menu::entries())
            if (!e.form.isEmpty() && !e.form.startsWith(u"Tchg_passw") && !e.form.startsWith(u"TEmpowers") &&
                !e.form.startsWith(u"Tempower1") && !e.form.startsWith(u"Tfunction") && !e.form.startsWith(u"Texplain") &&
                !e.form.startsWith(u"TAbout"))
                QVERIFY2(!menu::formCaption(e.form).isEmpty(), qPrintable(e.form));
        // Every tool-bar button starts something.
        QCOMPARE(placedTips, tips);
        // The number is fixed on purpose: whoever adds or drops a tool button has to change it
        // here and in everyFunctionShowsItsOwnPicture().
        QCOMPARE(menu::toolTips().size(), 30);
    }

    // The superuser gets no rows in empowers here, so everything seen comes from the name alone.
    void theSuperuserSeesEverything()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        Tmenu_salesForm m(t.dm(), t.g());
        for (const menu::Entry& e : menu::entries())
            for (const menu::Place& p : e.places)
                if (p.kind == menu::Place::MenuItem) {
                    // Tested for null first, so that a missing item is reported by its path
                    // instead of crashing the next line.
                    QVERIFY2(m.menuItem(p.where), qPrintable(p.where));
                    QVERIFY2(m.menuItem(p.where)->isVisible() && m.menuItem(p.where)->isEnabled(), qPrintable(p.where));
                }
        // The same items are visible but disabled for others, as
        // governedItemsFollowTheOperatorsRights() checks.
        for (const QString& item : menu::superUserItems())
            QVERIFY(m.menuItem(item)->isEnabled());
        QCOMPARE(m.currentPage(), QStringLiteral("进仓管理"));
        QCOMPARE(m.windowTitle(), QStringLiteral("进销存管理系统"));

        // A picture of the menu to look at.
        m.resize(1024, 700);
        const QString png = QDir(ptest::outputFolder()).absoluteFilePath(QStringLiteral("main_menu.png"));
        // Only the saving is checked; the picture is not compared with anything.
        QVERIFY(m.grab().save(png));
    }

    void governedItemsFollowTheOperatorsRights()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // One right of each level, so that both the query and the entry level are seen to bring up
        // a governed function.
        grant(t, QStringLiteral("张三"), QStringLiteral("in_cx"), QStringLiteral("查询"));
        grant(t, QStringLiteral("张三"), QStringLiteral("kc_name"), QStringLiteral("录入"));
        t.g().setOperator(QStringLiteral("张三"));
        // Built only now, after the rights are stored and the operator is set, so that its items
        // reflect both.
        Tmenu_salesForm m(t.dm(), t.g());
        // Governed: hidden without a right, shown with either level.
        QVERIFY(!m.menuItem(QStringLiteral("资料管理|收付款方式"))->isVisible());
        QVERIFY(!m.menuItem(QStringLiteral("资料管理|仓库资料"))->isVisible());
        // A page button without a right stays in its place but is disabled, whereas the menu item
        // is hidden.
        QVERIFY(!m.pageButton(QStringLiteral("资料管理|仓库资料"))->isEnabled());
        QVERIFY(m.menuItem(QStringLiteral("进仓管理|进仓|进仓单据查询"))->isVisible());
        QVERIFY(m.toolButton(QStringLiteral("库存数量"))->isVisible());
        QVERIFY(!m.toolButton(QStringLiteral("毛利"))->isVisible());
        // Not governed: always there; the opener decides.
        QVERIFY(m.menuItem(QStringLiteral("进仓管理|进仓|进仓单"))->isVisible());
        // 张三 holds no right to this one, yet it shows; a refusal would come only on opening it.
        QVERIFY(m.menuItem(QStringLiteral("资料管理|颜色资料"))->isVisible());
        QVERIFY(m.pageButton(QStringLiteral("系统维护|清空数据库"))->isEnabled());
        // The superuser's items: visible but disabled.
        for (const QString& item : menu::superUserItems()) {
            QVERIFY(m.menuItem(item)->isVisible());
            QVERIFY(!m.menuItem(item)->isEnabled());
        }
    }

    void openersTestRightsGateAndForm()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        TgrobalsForm& g = t.g();
        int shown = 0;
        plat::FormStandIn stock(QStringLiteral("TinForm"), [&](const QVariantMap&) { return ++shown; });
        plat::FormStandIn units(QStringLiteral("TunitsForm"), [&](const QVariantMap&) { return ++shown; });
        // This form must stay closed in this test. If it opened after all, the final count would
        // be 5 instead of 4.
        plat::FormStandIn ledger(QStringLiteral("Tshow_sk_mxForm"), [&](const QVariantMap&) { return ++shown; });
        g.setOperator(QStringLiteral("张三"));

        // No right: the refusal, nothing shown.
        t.dialogs().expect(QStringLiteral("对不起,你无权使用"));
        // 张三 has no row in empowers yet, so the rights test fails before the gate is reached.
        QCOMPARE(menu::open(g, QStringLiteral("in1")), menu::Opened::Refused);
        // The query right alone opens the bill form, once the master data exists.
        grant(t, QStringLiteral("张三"), QStringLiteral("in"), QStringLiteral("查询"));
        // Every empty master table is named (the option lists come seeded).
        for (const TgrobalsForm::GateEntry& e : TgrobalsForm::gateEntries())
            if (t.scalar(QStringLiteral("select count(*) from %1").arg(e.table)).toInt() == 0)
                t.dialogs().expect(e.message);
        // The right is there now, but empty master tables stop the opener. Each message was
        // announced beforehand, as the dialogs come up inside this call.
        QCOMPARE(menu::open(g, QStringLiteral("in1")), menu::Opened::Gated);
        QCOMPARE(shown, 1);  // the gate showed the units form
        // With the tables filled the same call gets through the gate, which shows that only the
        // missing data had held it back.
        QVERIFY(fillMasterData(t));
        QCOMPARE(menu::open(g, QStringLiteral("in1")), menu::Opened::Shown);
        QCOMPARE(shown, 2);
        // Master-data editors run no gate.
        grant(t, QStringLiteral("张三"), QStringLiteral("units"), QStringLiteral("录入"));
        // The entry level is enough here, unlike for the ledger below. This is the third form
        // shown.
        QCOMPARE(menu::open(g, QStringLiteral("units1")), menu::Opened::Shown);
        // "查询" only: the entry right alone is not enough.
        grant(t, QStringLiteral("张三"), QStringLiteral("show_sk_mx"), QStringLiteral("录入"));
        t.dialogs().expect(QStringLiteral("对不起,你无权使用"));
        QCOMPARE(menu::open(g, QStringLiteral("show_sk_mx1")), menu::Opened::Refused);
        // The superuser's entries, with their refusals.
        t.dialogs().expect(QStringLiteral("对不起,你无权使用"));
        // Refused with the usual text, while the opener for the rights themselves has a message of
        // its own.
        QCOMPARE(menu::open(g, QStringLiteral("clear_db_all1")), menu::Opened::Refused);
        t.dialogs().expect(QStringLiteral("你无权修改授权权限"));
        QCOMPARE(menu::open(g, QStringLiteral("empowers1")), menu::Opened::Refused);
        // A function whose form does not exist yet says so.
        grant(t, QStringLiteral("张三"), QStringLiteral("kc_alarm"), QStringLiteral("查询"));
        t.dialogs().expect(QStringLiteral("库存告警表：此功能尚未提供"));
        // The right was granted first, so that the answer is about the missing form and not a
        // refusal.
        QCOMPARE(menu::open(g, QStringLiteral("kc_alarm1")), menu::Opened::NotAvailable);
        QVERIFY2(t.dialogs().allMet(), qPrintable(t.dialogs().problems().join(u'\n')));
        // The superuser passes every test without rows.
        g.setOperator(QStringLiteral("超级用户"));
        QCOMPARE(menu::open(g, QStringLiteral("in1")), menu::Opened::Shown);
        // The count so far: the units form from the gate, the bill form, the units form from its
        // own opener and now the bill form again. Refusals and the unavailable function added
        // nothing.
        QCOMPARE(shown, 4);
    }

    // The same globals object is used for both openings and nobody logs in again, so a right kept
    // in memory would show up as a wrong second result.
    void rightsAreReadAtEveryOpening()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        // Filled first, so that the gate cannot interfere and only the rights decide.
        QVERIFY(fillMasterData(t));
        plat::FormStandIn stock(QStringLiteral("TinForm"), [](const QVariantMap&) { return 1; });
        t.g().setOperator(QStringLiteral("张三"));
        grant(t, QStringLiteral("张三"), QStringLiteral("in"), QStringLiteral("录入"));
        QCOMPARE(menu::open(t.g(), QStringLiteral("in1")), menu::Opened::Shown);
        QVERIFY(t.exec(QStringLiteral("delete from empowers")));
        t.dialogs().expect(QStringLiteral("对不起,你无权使用"));
        QCOMPARE(menu::open(t.g(), QStringLiteral("in1")), menu::Opened::Refused);
        QVERIFY(t.dialogs().allMet());
    }

    void thePageStripSwitchesPages()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        Tmenu_salesForm m(t.dm(), t.g());
        // The window is not shown here, so the pointer's arrival is sent as an event. Hovering
        // alone has to switch the page; the click below is the second way.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(m.stripButton(QStringLiteral("统计管理")), &enter);
        QCOMPARE(m.currentPage(), QStringLiteral("统计管理"));
        m.stripButton(QStringLiteral("资料管理"))->click();
        QCOMPARE(m.currentPage(), QStringLiteral("资料管理"));
        // The quit button asks first.
        t.dialogs().expect(QStringLiteral("确定要退出菜单吗?"), plat::Cancel);
        // The question is answered with Cancel, so the click only has to ask.
        m.stripButton(QStringLiteral("系统退出"))->click();
        QVERIFY(t.dialogs().allMet());
    }

    // Uses a window on screen and mouse events, where thePageStripSwitchesPages() sends its event
    // straight to the button.
    void theStripHighlightsThePageShown()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        Tmenu_salesForm m(t.dm(), t.g());
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m, testwait::limitMs()));
        // Returns every page whose button is checked. Comparing the whole list with one name
        // proves at once that this page is lit and that no other still is.
        const auto highlighted = [&] {
            QStringList on;
            for (const QString& page : menu::pages())
                if (m.stripButton(page)->isChecked())
                    on << page;
            return on;
        };
        QCOMPARE(highlighted(), QStringList{QStringLiteral("进仓管理")});
        // The pointer over a page's button shows that page, highlighted.
        QAbstractButton* stats = m.stripButton(QStringLiteral("统计管理"));
        QTest::mouseMove(stats, stats->rect().center());
        // The mouse move may be delivered later, so this waits for the page to change before the
        // highlight is compared.
        QTRY_COMPARE_WITH_TIMEOUT(m.currentPage(), QStringLiteral("统计管理"), testwait::limitMs());
        QCOMPARE(highlighted(), QStringList{QStringLiteral("统计管理")});
        QAbstractButton* data = m.stripButton(QStringLiteral("资料管理"));
        QTest::mouseClick(data, Qt::LeftButton, {}, data->rect().center());
        QCOMPARE(m.currentPage(), QStringLiteral("资料管理"));
        QCOMPARE(highlighted(), QStringList{QStringLiteral("资料管理")});
        // A second click leaves it highlighted.
        QTest::mouseClick(data, Qt::LeftButton, {}, data->rect().center());
        // A plain checkable button would switch itself off on the second click and leave this list
        // empty.
        QCOMPARE(highlighted(), QStringList{QStringLiteral("资料管理")});
        m.hide();
    }

    void everyFunctionShowsItsOwnPicture()
    {
        TestDb t;
        TESTDB_VERIFY(t);
        t.g().setOperator(QStringLiteral("超级用户"));
        Tmenu_salesForm m(t.dm(), t.g());
        // The one size that tool, strip and page buttons share.
        const QSize size = menuicons::size();
        QStringList toolNames;
        for (const QString& tip : menu::toolTips()) {
            QAction* a = m.toolButton(tip);
            QVERIFY2(a && !a->icon().isNull(), qPrintable(tip));
            // An icon can carry a name and still have no image to draw; asking for a pixmap at the
            // real size finds that out.
            QVERIFY2(!a->icon().pixmap(size).isNull(), qPrintable(tip));
            toolNames << a->icon().name();
        }
        QCOMPARE(toolNames.size(), 30);
        // The pictures come from the installed theme, one of its own for
        // every tool button.
        QVERIFY2(!toolNames.contains(QString()), qPrintable(toolNames.join(u' ')));
        // A set drops doubles, so equal sizes mean that no two tool buttons share a picture: 30
        // names must stay 30.
        QCOMPARE(QSet<QString>(toolNames.cbegin(), toolNames.cend()).size(), toolNames.size());
        QStringList stripNames;
        // The quit button sits on the strip but is not among the pages, so it is added by hand.
        for (const QString& page : menu::pages() + QStringList{QStringLiteral("系统退出")}) {
            // The cast gives null for a missing button and for one of another class; both fail on
            // the next line.
            auto* b = qobject_cast<QToolButton*>(m.stripButton(page));
            QVERIFY2(b && !b->icon().name().isEmpty(), qPrintable(page));
            QCOMPARE(b->iconSize(), size);
            stripNames << b->icon().name();
        }
        QCOMPARE(QSet<QString>(stripNames.cbegin(), stripNames.cend()).size(), stripNames.size());
        // The page buttons show their function's picture, at the same size.
        for (const menu::Entry& e : menu::entries())
            for (const menu::Place& p : e.places)
                if (p.kind == menu::Place::PageButton) {
                    QAbstractButton* b = m.pageButton(p.where);
                    QVERIFY2(b && !b->icon().name().isEmpty(), qPrintable(p.where));
                    QCOMPARE(b->iconSize(), size);
                    // Icons have no comparison of their own, so the theme names are compared. This
                    // ties the button to its opener's picture, which may well appear in the tool
                    // bar too.
                    QCOMPARE(b->icon().name(), menuicons::function(e.opener).name());
                }
    }
};

// Supplies a main() with a QApplication, without which no menu form could be built.
QTEST_MAIN(TestMenu)
#include "tst_menu.moc"
