/*
 * Offers two buttons that both end in clearing::clear, called with the same globals and the same
 * backup folder. The depth argument alone tells them apart: KeepMasterData empties the bills and
 * leaves the basic data, Everything spares nothing. The folder is asked of settings at the click,
 * not when the window is built, so the value in force at that moment is used.
 */
#include "maintenance/ui/cclear_db_all.h"

#include "core/grobals.h"
#include "core/settings.h"
#include "maintenance/clearing.h"
#include "platform/ui/qtdialogs.h"

#include <QPushButton>
#include <QVBoxLayout>

Tclear_db_allForm::Tclear_db_allForm(TgrobalsForm& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setWindowTitle(QStringLiteral("清空数据库-") + TgrobalsForm::get_software_name());
    clear_db_alltempBitBtn = new QPushButton(QStringLiteral("清空部分数据库，保留基本数据"), this);
    clear_db_alltempBitBtn->setObjectName(QStringLiteral("clear_db_alltempBitBtn"));
    // With auto-default off, Enter does not press a clearing button that merely has the focus; it
    // takes a click or the space bar.
    clear_db_alltempBitBtn->setAutoDefault(false);
    clear_db_allBitBtn = new QPushButton(QStringLiteral("清空全部数据库"), this);
    clear_db_allBitBtn->setObjectName(QStringLiteral("clear_db_allBitBtn"));
    clear_db_allBitBtn->setAutoDefault(false);
    connect(clear_db_alltempBitBtn, &QPushButton::clicked, this, &Tclear_db_allForm::clear_db_alltempBitBtnClick);
    connect(clear_db_allBitBtn, &QPushButton::clicked, this, &Tclear_db_allForm::clear_db_allBitBtnClick);
    auto* v = new QVBoxLayout(this);
    v->addWidget(clear_db_alltempBitBtn);
    v->addWidget(clear_db_allBitBtn);
    resize(360, 140);
}

void Tclear_db_allForm::clear_db_alltempBitBtnClick()
{
    clearing::clear(m_g, clearing::Depth::KeepMasterData, settings::backupFolder());
}

void Tclear_db_allForm::clear_db_allBitBtnClick() { clearing::clear(m_g, clearing::Depth::Everything, settings::backupFolder()); }

void registerClearDbAllForm(TgrobalsForm& g) { plat::registerModalForm<Tclear_db_allForm>(QStringLiteral("Tclear_db_allForm"), g); }
