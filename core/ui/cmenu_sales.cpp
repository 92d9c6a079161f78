/*
 * The main window is generated from the tables in menu: each entry names an opener and the places,
 * as menu item, tool button or page button, from which it can be started. The constructor builds
 * these widgets and files them in maps under the text of their place; menu_ini later uses the same
 * text to find each one and apply the operator's rights. Clicks on them end in runOpener, which
 * passes the opener's name to menu::open. Closing goes through closeEvent and FormClose, where a
 * failed backup keeps the window open.
 */
#include "core/ui/cmenu_sales.h"

#include "core/backup.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/menu.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/ui/menu_icons.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/workdir.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

Tmenu_salesForm::Tmenu_salesForm(Tdm1& dm, TgrobalsForm& g, QWidget* parent) : QMainWindow(parent), m_dm(dm), m_g(g)
{
    setWindowTitle(settings::productTitle());
    menuicons::useTheme();
    buildMenus();
    buildToolBar();
    buildPages();
    resize(1024, 700);

    // Where the desktop has no tray no icon is made, which is why the destructor tests m_tray.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(menuicons::page(QStringLiteral("仓库管理")), this);
        m_tray->setToolTip(settings::productTitle().left(63));
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger)
                mousemessage();
        });
        m_tray->show();
    }
    // This comes last because it needs the filled maps and the finished pages.
    FormActivate();
}

Tmenu_salesForm::~Tmenu_salesForm()
{
    // The icon is a child of the window and is freed only after this body; hiding it takes it out
    // of the tray first.
    if (m_tray)
        m_tray->hide();
}

// Makes the item for a path whose parts are split by "|", along with the submenus it lacks. For
// "A|B|C" the loop finds or adds menu "A", then "A|B" inside it, and "C" becomes the action. A
// path without "|" goes straight onto the menu bar. A path met a second time returns the action it
// already has.
QAction* Tmenu_salesForm::addMenuItem(const QString& path)
{
    if (QAction* a = m_items.value(path))
        return a;
    const QStringList parts = path.split(u'|');
    QMenu* parent = nullptr;
    QString sofar;
    // The loop stops before the last part, which is the item itself and not a menu.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        sofar = sofar.isEmpty() ? parts[i] : sofar + u'|' + parts[i];
        QMenu* m = m_menus.value(sofar);
        if (!m) {
            m = parent ? parent->addMenu(parts[i]) : menuBar()->addMenu(parts[i]);
            m_menus.insert(sofar, m);
        }
        parent = m;
    }
    QAction* a = parent ? parent->addAction(parts.last()) : menuBar()->addAction(parts.last());
    m_items.insert(path, a);
    return a;
}

void Tmenu_salesForm::buildMenus()
{
    // The groups first, so that they stand in their order.
    for (const QString& group : menu::menuGroups())
        m_menus.insert(group, menuBar()->addMenu(group));
    for (const menu::Entry& e : menu::entries())
        for (const menu::Place& p : e.places)
            if (p.kind == menu::Place::MenuItem)
                connect(addMenuItem(p.where), &QAction::triggered, this, [this, opener = e.opener] { runOpener(opener); });
    QAction* quit = menuBar()->addAction(QStringLiteral("系统退出"));
    m_items.insert(QStringLiteral("系统退出"), quit);
    connect(quit, &QAction::triggered, this, &Tmenu_salesForm::quitmenuClick);
}

void Tmenu_salesForm::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("工具栏"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(menuicons::size());
    // The buttons follow the order of toolTips(), not that of the entries, so the openers are
    // collected by tip first. If two entries name the same tip, the later one replaces the
    // earlier.
    QHash<QString, QString> openers;
    for (const menu::Entry& e : menu::entries())
        for (const menu::Place& p : e.places)
            if (p.kind == menu::Place::ToolButton)
                openers.insert(p.where, e.opener);
    for (const QString& tip : menu::toolTips()) {
        QAction* a = m_toolBar->addAction(menuicons::function(openers.value(tip)), tip);
        a->setToolTip(tip);
        m_tools.insert(tip, a);
        connect(a, &QAction::triggered, this, [this, opener = openers.value(tip)] { runOpener(opener); });
    }
}

// Works in two passes: the first makes every page with its button in the strip, the second spreads
// the entries' buttons over the pages. The second needs the grids of the first.
void Tmenu_salesForm::buildPages()
{
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    auto* strip = new QVBoxLayout;
    m_pages = new QStackedWidget(central);
    row->addLayout(strip);
    row->addWidget(m_pages, 1);
    setCentralWidget(central);

    QHash<QString, QGridLayout*> grids;
    QHash<QString, int> counts;
    auto* pageGroup = new QButtonGroup(central);
    pageGroup->setExclusive(true);
    for (const QString& page : menu::pages()) {
        auto* w = new QWidget(m_pages);
        // currentPage() reads the page's name back from here.
        w->setObjectName(page);
        auto* v = new QVBoxLayout(w);
        auto* title = new QLabel(page, w);
        QFont f = title->font();
        f.setPointSize(f.pointSize() + 6);
        f.setBold(true);
        title->setFont(f);
        v->addWidget(title);
        auto* grid = new QGridLayout;
        v->addLayout(grid);
        grids.insert(page, grid);
        if (page == u"进仓管理" || page == u"销售管理") {
            auto* box = new QGroupBox(QStringLiteral("库存信息"), w);
            auto* h = new QHBoxLayout(box);
            for (const auto& [caption, opener] : menu::stockInfoRow()) {
                auto* b = new QPushButton(menuicons::function(opener), caption, box);
                b->setIconSize(menuicons::size());
                h->addWidget(b);
                // The key has the same "page|caption" form as a place's text, so menu_ini can find
                // the button, and the same caption on both pages gives two separate keys.
                m_pageButtons.insert(page + u'|' + caption, b);
                connect(b, &QPushButton::clicked, this, [this, opener = opener] { runOpener(opener); });
            }
            v->addWidget(box);
        }
        v->addStretch();
        m_pages->addWidget(w);

        auto* s = new QToolButton(central);
        s->setText(page);
        s->setIcon(menuicons::page(page));
        s->setIconSize(menuicons::size());
        s->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        s->setAutoRaise(true);
        s->setMinimumWidth(88);
        // The page shown is the strip's checked button.
        s->setCheckable(true);
        pageGroup->addButton(s);
        s->installEventFilter(this);
        // Without tracking, move events would come only while a mouse button is held down.
        s->setMouseTracking(true);
        strip->addWidget(s);
        m_strip.insert(page, s);
        connect(s, &QToolButton::clicked, this, [this, page] { showPage(page); });
    }
    // This button is neither checkable nor in pageGroup, so pressing it leaves the mark on the
    // current page's button.
    auto* quit = new QToolButton(central);
    quit->setText(QStringLiteral("系统退出"));
    quit->setIcon(menuicons::page(QStringLiteral("系统退出")));
    quit->setIconSize(menuicons::size());
    quit->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    quit->setAutoRaise(true);
    strip->addWidget(quit);
    strip->addStretch();
    m_strip.insert(QStringLiteral("系统退出"), quit);
    connect(quit, &QToolButton::clicked, this, &Tmenu_salesForm::quitmenuClick);

    for (const menu::Entry& e : menu::entries()) {
        for (const menu::Place& p : e.places) {
            if (p.kind != menu::Place::PageButton)
                continue;
            const QString page = p.where.section(u'|', 0, 0);
            // The caption is everything after the first "|", so "A|B|C" means page "A" and caption
            // "B|C".
            const QString caption = p.where.section(u'|', 1);
            QGridLayout* grid = grids.value(page);
            // A place on a page that does not exist gets no button.
            if (!grid)
                continue;
            // Pages were added to m_pages in the order of menu::pages(), so an index in that list
            // is also the index of the widget. showPage depends on the same match.
            auto* b = new QToolButton(m_pages->widget(menu::pages().indexOf(page)));
            b->setText(caption);
            b->setIcon(menuicons::function(e.opener));
            b->setIconSize(menuicons::size());
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setMinimumSize(110, 80);
            // A page's count starts at 0, and five buttons fill a row: n = 7 gives row 1, column
            // 2. The cell is fixed before rights are applied, so a hidden button does not shift
            // the others.
            const int n = counts[page]++;
            grid->addWidget(b, n / 5, n % 5);
            m_pageButtons.insert(p.where, b);
            connect(b, &QToolButton::clicked, this, [this, opener = e.opener] { runOpener(opener); });
        }
    }
}

// The event is always passed on, so the buttons still react to hovering and clicks as usual.
bool Tmenu_salesForm::eventFilter(QObject* o, QEvent* e)
{
    // The page strip switches pages when the mouse moves over it.
    if (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove)
        for (auto it = m_strip.constBegin(); it != m_strip.constEnd(); ++it)
            if (it.value() == o && it.key() != u"系统退出")
                showPage(it.key());
    return QMainWindow::eventFilter(o, e);
}

void Tmenu_salesForm::showPage(const QString& page)
{
    const int i = int(menu::pages().indexOf(page));
    // An unknown name leaves the current page as it is.
    if (i < 0)
        return;
    m_pages->setCurrentIndex(i);
    // A page shown by hovering or from code has had no click to check its button. Checking it here
    // clears the previous one through the exclusive group, and since setChecked raises no clicked
    // signal, showPage is not called again.
    if (QAbstractButton* b = m_strip.value(page))
        b->setChecked(true);
}

QString Tmenu_salesForm::currentPage() const { return m_pages->currentWidget() ? m_pages->currentWidget()->objectName() : QString(); }

void Tmenu_salesForm::FormActivate()
{
    TgrobalsForm::notsystembottom();
    setWindowTitle(settings::productTitle());
    menu_ini();
    showPage(QStringLiteral("进仓管理"));
}

void Tmenu_salesForm::menu_ini()
{
    // Rights are read once here; the openers read them again at every use.
    QHash<QString, bool> known;
    // A place without a governKey is open to everyone. For the others placeVisible is asked once
    // per key and the answer is reused, so a menu item, a tool button and a page button with the
    // same key cost one lookup. This holds only while places that share a key also share the
    // answer.
    const auto visible = [&](const menu::Place& p) {
        if (p.governKey.isEmpty())
            return true;
        if (!known.contains(p.governKey))
            known.insert(p.governKey, menu::placeVisible(m_g, p));
        return known.value(p.governKey);
    };
    for (const menu::Entry& e : menu::entries()) {
        for (const menu::Place& p : e.places) {
            const bool v = visible(p);
            if (p.kind == menu::Place::MenuItem) {
                if (QAction* a = m_items.value(p.where)) {
                    a->setVisible(v);
                    a->setEnabled(v);
                }
            } else if (p.kind == menu::Place::ToolButton) {
                if (QAction* a = m_tools.value(p.where)) {
                    a->setVisible(v);
                    a->setEnabled(v);
                }
            } else if (QAbstractButton* b = m_pageButtons.value(p.where)) {
                b->setVisible(v);
                b->setEnabled(v);
            }
        }
    }
    // Items of the superuser alone stay visible, disabled for everyone else.
    const bool super = m_g.get_Operator() == msg::superUser();
    // This has to follow the loop above, which sets the enabled state of the same actions and
    // would otherwise overwrite it.
    for (const QString& path : menu::superUserItems())
        if (QAction* a = m_items.value(path))
            a->setEnabled(super);
}

void Tmenu_salesForm::runOpener(const QString& opener)
{
    // This opener shows the configured web address in the browser and does not go through
    // menu::open; with no address set it does nothing.
    if (opener == u"netwaremenuClick") {
        if (!settings::web().isEmpty())
            QDesktopServices::openUrl(QUrl(settings::web()));
        return;
    }
    menu::open(m_g, opener);
}

// Only the menu and strip commands ask this question. Closing by the window frame goes directly to
// closeEvent.
void Tmenu_salesForm::quitmenuClick()
{
    if (!plat::confirm(QStringLiteral("确定要退出菜单吗?"), msg::hintCaption()))
        return;
    // close() leads to closeEvent, which can still refuse.
    close();
}

// True lets the window close. A database restored elsewhere skips the backup and counts as
// success; otherwise the result of backup2 decides.
bool Tmenu_salesForm::FormClose()
{
    // The result is not looked at, so a missing file does not hinder closing.
    QFile::remove(plat::workFile(QStringLiteral("code.txt")));
    TgrobalsForm::yessystembottom();
    // Another workstation restored the database under this session: there
    // is nothing of it to back up.
    if (m_dm.ADOConnection1.sessionEnd() == plat::SessionEnd::Restored)
        return true;
    QString error;
    if (!backup::backup2(m_dm, settings::backupFolder(), QDate::currentDate(), &m_lastBackup, &error)) {
        plat::messageBox(QStringLiteral("数据库备份出错: ") + error, QStringLiteral("错误"), plat::Ok, plat::Icon::Critical);
        // The window stays open after a failed backup, and closing it again repeats the attempt.
        return false;
    }
    return true;
}

void Tmenu_salesForm::closeEvent(QCloseEvent* e)
{
    if (!FormClose()) {
        e->ignore();
        return;
    }
    e->accept();
}

void Tmenu_salesForm::mousemessage()
{
    // showNormal brings the window back from being minimised; raise and activateWindow then put it
    // in front and ask for the focus, which showing alone does not ensure.
    showNormal();
    raise();
    activateWindow();
}
