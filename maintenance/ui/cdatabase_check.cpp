/*
 * Runs the two upkeep jobs of data_check from a small window: working the stored data through
 * database_check1, and adding the upgrade's columns through addfield. The check takes the backup
 * folder from settings, and its boolean result drives both the label and the progress bar. The
 * upgrade button passes on the globals alone and leaves label and bar as they were.
 */
#include "maintenance/ui/cdatabase_check.h"

#include "core/grobals.h"
#include "core/settings.h"
#include "maintenance/data_check.h"
#include "platform/ui/qtdialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

Tdatabase_checkForm::Tdatabase_checkForm(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setWindowTitle(QStringLiteral("数据校验及升级-") + TgrobalsForm::get_software_name());
    database_checkBitBtn = new QPushButton(QStringLiteral("数据校验"), this);
    database_checkBitBtn->setObjectName(QStringLiteral("database_checkBitBtn"));
    database_checkBitBtn->setAutoDefault(false);
    updateBitBtn = new QPushButton(QStringLiteral("升级"), this);
    updateBitBtn->setObjectName(QStringLiteral("updateBitBtn"));
    updateBitBtn->setAutoDefault(false);
    tjLabel = new QLabel(QStringLiteral("正在运行，请稍候..."), this);
    tjLabel->setObjectName(QStringLiteral("tjLabel"));
    ProgressBar1 = new QProgressBar(this);
    // The bar has three states rather than a measure of work: 0 for idle or not corrected, 1 while
    // the check runs, 2 once it has succeeded.
    ProgressBar1->setRange(0, 2);
    ProgressBar1->setValue(0);
    connect(database_checkBitBtn, &QPushButton::clicked, this, &Tdatabase_checkForm::database_checkBitBtnClick);
    connect(updateBitBtn, &QPushButton::clicked, this, &Tdatabase_checkForm::updateBitBtnClick);
    auto* v = new QVBoxLayout(this);
    v->addWidget(tjLabel);
    v->addWidget(ProgressBar1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(database_checkBitBtn);
    buttons->addWidget(updateBitBtn);
    buttons->addStretch();
    v->addLayout(buttons);
    resize(420, 160);
}

void Tdatabase_checkForm::database_checkBitBtnClick()
{
    tjLabel->setText(QStringLiteral("正在数据校验"));
    ProgressBar1->setValue(1);
    // False means the data was not corrected; the bar then falls back from 1 to 0, so it does not
    // look half finished.
    const bool ok = data_check::database_check1(m_g, settings::backupFolder());
    ProgressBar1->setValue(ok ? 2 : 0);
    tjLabel->setText(ok ? QStringLiteral("数据校验完毕") : QStringLiteral("数据未校正"));
}

void Tdatabase_checkForm::updateBitBtnClick() { data_check::addfield(m_g); }

void registerDatabaseCheckForm(TgrobalsForm& g)
{
    plat::registerModalForm<Tdatabase_checkForm>(QStringLiteral("Tdatabase_checkForm"), g);
}
