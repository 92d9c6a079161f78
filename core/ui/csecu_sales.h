#pragma once
// The login form "用户注册": the program's main window.  Its first activation
// brings the database up; "确定" tests the password and opens the main menu.

#include "core/login.h"
#include "platform/sessions.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Tdm1;
class TgrobalsForm;

class Tsecu_salesForm : public QWidget {
    Q_OBJECT
public:
    Tsecu_salesForm(Tdm1& dm, TgrobalsForm& g, QWidget* parent = nullptr);
    ~Tsecu_salesForm() override;

    QComboBox* nameBox;
    QLineEdit* SecuEdit;
    QComboBox* ComboBox1;
    QPushButton* YesBitBtn;
    QPushButton* aboutBitBtn;

    // The start-up sequence; runs once, at the first activation.
    void FormActivate();
    void nameBoxEnter();
    void ComboBox1Change();
    void yesBitBtnClick();
    void aboutBitBtnClick();

    bool started() const { return m_started; }
    bool databaseReady() const { return m_ready; }
    // True once the program is to end (the third wrong password or the end
    // of the main menu).
    bool ending() const { return m_ending; }

    // Another workstation restored the database and ended this session: the
    // operator is told "数据库已被恢复,请重新登录" (once any message he is
    // reading has been answered), every window above the login closes, and
    // the login starts again on a fresh connection.
    void sessionRestored();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void end();
    // Back at the login after a restore: no operator, the start-up again.
    void restart();

    Tdm1& m_dm;
    TgrobalsForm& m_g;
    login::Session m_session;
    plat::SessionEndHandler m_previousHandler;
    bool m_started = false;
    bool m_ready = false;
    bool m_ending = false;
    bool m_inMenu = false;
    bool m_returning = false;
    // The failed statement's own message said already that the database was
    // restored: it is not said twice.
    bool m_restoreTold = false;
    bool m_restoreRunning = false;
};
