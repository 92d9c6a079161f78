#include "core/ui/cmenu_sales.h"

#include "core/backup.h"
#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "core/settings.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/workdir.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QStyle>
#include <QSystemTrayIcon>

Tmenu_salesForm::Tmenu_salesForm(Tdm1& dm, TgrobalsForm& g, QWidget* parent) : QMainWindow(parent), m_dm(dm), m_g(g)
{
    setWindowTitle(settings::productTitle());
    m_systemMenu = menuBar()->addMenu(QStringLiteral("系统维护"));
    m_systemMenu->addAction(QStringLiteral("系统退出"), this, &Tmenu_salesForm::quitmenuClick);
    auto* help = menuBar()->addMenu(QStringLiteral("帮助"));
    help->addAction(QStringLiteral("如何初始化"), this, [] { plat::forms().showModal(QStringLiteral("TexplainBox")); });
    help->addAction(QStringLiteral("关于"), this, [] { plat::forms().showModal(QStringLiteral("TAbout_salesBox")); });
    auto* label = new QLabel(settings::productTitle(), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(1000, 700);

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
        m_tray->setToolTip(settings::productTitle().left(63));
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger)
                mousemessage();
        });
        m_tray->show();
    }
    TgrobalsForm::notsystembottom();
}

Tmenu_salesForm::~Tmenu_salesForm()
{
    if (m_tray)
        m_tray->hide();
}

void Tmenu_salesForm::quitmenuClick()
{
    if (!plat::confirm(QStringLiteral("确定要退出菜单吗?"), msg::hintCaption()))
        return;
    close();
}

bool Tmenu_salesForm::FormClose()
{
    QFile::remove(plat::workFile(QStringLiteral("code.txt")));
    TgrobalsForm::yessystembottom();
    QString error;
    if (!backup::backup2(m_dm, settings::backupFolder(), QDate::currentDate(), &m_lastBackup, &error)) {
        plat::messageBox(QStringLiteral("数据库备份出错: ") + error, QStringLiteral("错误"), plat::Ok, plat::Icon::Critical);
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
    showNormal();
    raise();
    activateWindow();
}
