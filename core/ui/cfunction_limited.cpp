/*
 * The form offers one yes-or-no setting as two radio buttons, with RadioButton1 standing for "may
 * exceed". FormActivate sets the buttons from function_limited::readSetting, and ok1 writes the
 * choice back through storeSetting. Closing passes through done, which gives FormClose the chance
 * to store a choice in an empty table before the dialog goes away.
 */
#include "core/ui/cfunction_limited.h"

#include "core/function_limited.h"
#include "core/grobals.h"
#include "core/messages.h"
#include "platform/dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

Tfunction_limitedForm::Tfunction_limitedForm(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setWindowTitle(QStringLiteral("功能限制"));
    GroupBox1 = new QGroupBox(QStringLiteral("出库条件限制"), this);
    RadioButton1 = new QRadioButton(QStringLiteral("出仓数量多于库存数量可以出仓"), GroupBox1);
    RadioButton2 = new QRadioButton(QStringLiteral("出仓数量多于库存数量不可以出仓"), GroupBox1);
    // Radio buttons with the same parent exclude each other, so ticking one clears the other and
    // RadioButton1 alone tells the choice.
    RadioButton1->setChecked(true);
    auto* choices = new QVBoxLayout(GroupBox1);
    choices->addWidget(RadioButton1);
    choices->addWidget(RadioButton2);

    okBitBtn = new QPushButton(QStringLiteral("存盘"), this);
    quitBitBtn = new QPushButton(QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okBitBtn);
    buttons->addWidget(quitBitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);

    connect(okBitBtn, &QPushButton::clicked, this, [this] { ok1(); });
    connect(quitBitBtn, &QPushButton::clicked, this, &QDialog::close);
}

void Tfunction_limitedForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Rereading on a spontaneous show, such as a restore from minimised, would overwrite a choice
    // not yet stored.
    if (!event->spontaneous())
        FormActivate();
}

void Tfunction_limitedForm::FormActivate()
{
    const function_limited::Setting s = function_limited::readSetting(m_g);
    switch (s.state) {
    case function_limited::Setting::Failed:
        plat::messageBox(msg::dbError());
        return;
    case function_limited::Setting::Empty:
        RadioButton1->setChecked(true);
        return;
    case function_limited::Setting::NotStored:
        return;
    case function_limited::Setting::Stored:
        (s.canExceed ? RadioButton1 : RadioButton2)->setChecked(true);
        return;
    }
}

bool Tfunction_limitedForm::ok1()
{
    switch (function_limited::storeSetting(m_g, RadioButton1->isChecked())) {
    case rights::Outcome::Saved:
        return true;
    case rights::Outcome::Refused:
        plat::messageBox(QStringLiteral("对不起,你无权使用"));
        return false;
    case rights::Outcome::DeleteFailed:
    case rights::Outcome::Failed:
        plat::messageBox(msg::dbError());
        return false;
    }
    // Each case above returns; this line serves only a value outside them.
    return false;
}

void Tfunction_limitedForm::FormClose()
{
    // Only the Empty state stores anything here. A stored setting is not overwritten by an unsaved
    // choice, and a failed read writes nothing.
    if (function_limited::readSetting(m_g).state == function_limited::Setting::Empty)
        ok1();
}

void Tfunction_limitedForm::done(int result)
{
    // ok1 may have to show a message, so this runs before the base class hides the dialog. Its
    // result is not used: a refusal does not keep the form open.
    FormClose();
    QDialog::done(result);
}
