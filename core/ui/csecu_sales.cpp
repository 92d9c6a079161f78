#include "core/ui/csecu_sales.h"

#include "core/datamodel1.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/ui/widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

Tsecu_salesForm::Tsecu_salesForm(Tdm1& dm, TgrobalsForm& g, QWidget* parent) : QWidget(parent), m_dm(dm), m_g(g)
{
    setWindowTitle(QStringLiteral("用户注册"));
    nameBox = new QComboBox(this);
    nameBox->setEditable(false);
    nameBox->installEventFilter(this);
    SecuEdit = new QLineEdit(this);
    SecuEdit->setEchoMode(QLineEdit::Password);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    // What is typed there is kept in ime.txt, not added to the list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    YesBitBtn = new QPushButton(QStringLiteral("确定"), this);
    YesBitBtn->setDefault(true);
    aboutBitBtn = new QPushButton(QStringLiteral("&关于"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操作员"), nameBox);
    form->addRow(QStringLiteral("密码"), SecuEdit);
    form->addRow(QStringLiteral("输入法"), ComboBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(YesBitBtn);
    buttons->addWidget(aboutBitBtn);
    auto* note = new QLabel(QStringLiteral("注：初始操作员为超级用户   初始密码为空"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons);
    setTabOrder(nameBox, SecuEdit);
    setTabOrder(SecuEdit, ComboBox1);
    setTabOrder(ComboBox1, YesBitBtn);
    setTabOrder(YesBitBtn, aboutBitBtn);
    resize(360, 200);

    connect(YesBitBtn, &QPushButton::clicked, this, &Tsecu_salesForm::yesBitBtnClick);
    connect(aboutBitBtn, &QPushButton::clicked, this, &Tsecu_salesForm::aboutBitBtnClick);
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &Tsecu_salesForm::ComboBox1Change);
    // Enter in any box presses "确定", the form's default button (an open
    // list takes its Enter itself, to choose an item).
    for (QWidget* box : {static_cast<QWidget*>(nameBox), static_cast<QWidget*>(SecuEdit), static_cast<QWidget*>(ComboBox1)})
        box->installEventFilter(this);

    // Told on the thread of the statement that found the session ended;
    // handled here, once that statement's routine has finished.
    m_previousHandler = plat::setSessionEndHandler([this](plat::Db& db, plat::SessionEnd why) {
        if (&db == &m_dm.ADOConnection1 && why == plat::SessionEnd::Restored)
            QMetaObject::invokeMethod(this, &Tsecu_salesForm::sessionRestored, Qt::QueuedConnection);
    });
}

Tsecu_salesForm::~Tsecu_salesForm() { plat::setSessionEndHandler(std::move(m_previousHandler)); }

void Tsecu_salesForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_started)
        QTimer::singleShot(0, this, &Tsecu_salesForm::FormActivate);
}

bool Tsecu_salesForm::eventFilter(QObject* o, QEvent* e)
{
    // The list is rebuilt when the operator enters the box, not when the
    // focus comes back from its open list or from a message box.
    if (o == nameBox && plat::isUserEntry(e))
        nameBoxEnter();
    if (e->type() == QEvent::KeyPress && (o == nameBox || o == SecuEdit || o == ComboBox1)) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
            if (YesBitBtn->isEnabled())
                YesBitBtn->click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void Tsecu_salesForm::FormActivate()
{
    if (m_started)
        return;
    m_started = true;
    // The input methods: the system's own, and the one Qt was told to use;
    // the workstation's last choice is shown (else the system's own), so the
    // first login is "超级用户", an empty password and Enter.
    ComboBox1->blockSignals(true);
    ComboBox1->clear();
    ComboBox1->addItems(login::inputMethods());
    const QString ime = login::preselectedIme();
    ComboBox1->setCurrentIndex(ComboBox1->findText(ime));
    if (ComboBox1->currentIndex() < 0)
        ComboBox1->setEditText(ime);
    ComboBox1->blockSignals(false);
    // The box has changed to it: ime.txt holds what the box shows.
    ComboBox1Change();

    const DatabaseStart start = login::startup(m_dm, m_g);
    m_ready = start.ok();
    m_restoreRunning = !m_ready && m_dm.ADOConnection1.restoreRunning();
    nameBox->setEnabled(m_ready);
    SecuEdit->setEnabled(m_ready);
    if (m_restoreRunning) {
        // "确定" tries again.
        plat::messageBox(plat::restoringText());
        return;
    }
    if (!m_ready) {
        // An address that leads nowhere, or a database that could not be
        // made ready: each says what failed.
        plat::messageBox(start.message());
        return;
    }
    nameBoxEnter();
}

void Tsecu_salesForm::nameBoxEnter()
{
    if (!m_ready)
        return;
    QStringList names;
    if (!login::operatorList(m_g, &names)) {
        plat::messageBox(msg::dbError());
        return;
    }
    nameBox->clear();
    nameBox->addItems(names);
    nameBox->setCurrentIndex(-1);
}

void Tsecu_salesForm::ComboBox1Change()
{
    // Input methods switch by themselves here; the choice is kept for the
    // other forms.
    login::writeIme(ComboBox1->currentText());
}

void Tsecu_salesForm::yesBitBtnClick()
{
    if (!m_ready) {
        if (m_restoreRunning) {
            m_started = false;
            FormActivate();
        }
        return;
    }
    const login::Outcome o = m_session.ok1(m_g, ComboBox1->currentText(), nameBox->currentText(), SecuEdit->text());
    switch (o) {
    case login::Outcome::NeedIme:
        plat::messageBox(QStringLiteral("请选择输入法"));
        return;
    case login::Outcome::NeedOperator:
        plat::messageBox(QStringLiteral("请选择操作员"));
        return;
    case login::Outcome::Wrong:
        SecuEdit->clear();
        plat::messageBox(QStringLiteral("密码错误,无权使用"));
        return;
    case login::Outcome::WrongEnd:
        plat::messageBox(QStringLiteral("密码错误,无权使用"));
        end();
        return;
    case login::Outcome::Failed:
        plat::messageBox(msg::dbError());
        return;
    case login::Outcome::FileFailed:
        plat::messageBox(m_session.error());
        return;
    case login::Outcome::Success:
        break;
    }
    SecuEdit->clear();
    hide();
    m_inMenu = true;
    plat::forms().showModal(QStringLiteral("Tmenu_salesForm"));
    m_inMenu = false;
    if (m_returning) {
        restart();
        return;
    }
    // The main menu has ended: so does the program.
    end();
}

void Tsecu_salesForm::sessionRestored()
{
    if (m_returning || m_ending)
        return;
    // The failed statement's own message is read first.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        if (box->text().startsWith(plat::restoredText()))
            m_restoreTold = true;
        connect(
            box, &QDialog::finished, this,
            [this] { QMetaObject::invokeMethod(this, &Tsecu_salesForm::sessionRestored, Qt::QueuedConnection); },
            Qt::SingleShotConnection);
        return;
    }
    m_returning = true;
    if (!m_restoreTold)
        plat::messageBox(plat::restoredText());
    m_restoreTold = false;
    // The windows above the login close (the main menu without its exit
    // backup); their loops end as this returns.
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (w != this && w->isVisible() && !w->close())
            w->hide();
    // From the main menu, the login goes on once the menu has closed.
    if (!m_inMenu)
        restart();
}

void Tsecu_salesForm::restart()
{
    m_returning = false;
    m_g.setOperator(QString());
    SecuEdit->clear();
    nameBox->clear();
    show();
    raise();
    activateWindow();
    m_started = false;
    FormActivate();
}

void Tsecu_salesForm::aboutBitBtnClick() { plat::forms().showModal(QStringLiteral("TAbout_salesBox")); }

void Tsecu_salesForm::end()
{
    m_ending = true;
    close();
    if (qApp)
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}
