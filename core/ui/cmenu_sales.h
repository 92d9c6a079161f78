#pragma once
// The main menu: the program's working window after the login.  Every
// function is offered through a menu bar, a tool bar and pages of large
// buttons, all built from the one table of openers; governed items and
// buttons are shown by the operator's rights.  Its exit asks for confirmation
// and writes the exit backup; the notification icon lives as long as it does.

#include <QHash>
#include <QMainWindow>

class QAbstractButton;
class QAction;
class QMenu;
class QStackedWidget;
class QSystemTrayIcon;
class QToolBar;
class TgrobalsForm;
class Tdm1;

class Tmenu_salesForm : public QMainWindow {
    Q_OBJECT
public:
    Tmenu_salesForm(Tdm1& dm, TgrobalsForm& g, QWidget* parent = nullptr);
    ~Tmenu_salesForm() override;

    // When the menu opens: caption, rights-driven set-up, the 进仓管理 page.
    void FormActivate();
    // Shows or hides the governed items and buttons for the operator.
    void menu_ini();
    // Runs an opener (rights, gate, form) by its name.
    void runOpener(const QString& opener);

    // "系统退出": asks "确定要退出菜单吗?" and closes the menu on OK.
    void quitmenuClick();
    // Every closing of the menu: removes code.txt and writes the exit backup
    // (none when the session ended under it for a restore).
    // False when the backup failed: the menu then stays open.
    bool FormClose();
    // Left click on the notification icon: bring the menu back.
    void mousemessage();

    // The pages: the strip's buttons switch them on mouse-over and click.
    void showPage(const QString& page);
    QString currentPage() const;

    QAction* menuItem(const QString& path) const { return m_items.value(path); }
    QAction* toolButton(const QString& tip) const { return m_tools.value(tip); }
    QAbstractButton* pageButton(const QString& pageAndCaption) const { return m_pageButtons.value(pageAndCaption); }
    QAbstractButton* stripButton(const QString& caption) const { return m_strip.value(caption); }
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    QString lastBackup() const { return m_lastBackup; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildPages();
    QAction* addMenuItem(const QString& path);

    Tdm1& m_dm;
    TgrobalsForm& m_g;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QAction*> m_items;
    QHash<QString, QAction*> m_tools;
    QHash<QString, QAbstractButton*> m_pageButtons;
    QHash<QString, QAbstractButton*> m_strip;
    QStackedWidget* m_pages = nullptr;
    QToolBar* m_toolBar = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QString m_lastBackup;
};
