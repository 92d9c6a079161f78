#pragma once
// The main menu: the program's working window after the login.  Its exit asks
// for confirmation and writes the exit backup; the notification icon lives
// as long as it does.

#include <QMainWindow>

class QMenu;
class QSystemTrayIcon;
class TgrobalsForm;
class Tdm1;

class Tmenu_salesForm : public QMainWindow {
    Q_OBJECT
public:
    Tmenu_salesForm(Tdm1& dm, TgrobalsForm& g, QWidget* parent = nullptr);
    ~Tmenu_salesForm() override;

    // "系统退出": asks "确定要退出菜单吗?" and closes the menu on OK.
    void quitmenuClick();
    // Every closing of the menu: removes code.txt and writes the exit backup.
    // False when the backup failed: the menu then stays open.
    bool FormClose();
    // Left click on the notification icon: bring the menu back.
    void mousemessage();

    QMenu* systemMenu() const { return m_systemMenu; }
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    QString lastBackup() const { return m_lastBackup; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Tdm1& m_dm;
    TgrobalsForm& m_g;
    QMenu* m_systemMenu = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QString m_lastBackup;
    bool m_closing = false;
};
