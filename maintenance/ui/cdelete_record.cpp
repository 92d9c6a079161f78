/*
 * Shows the log of deleted bills in a grid with buttons to step through and print it. The list
 * object m_list holds the rows and the grid is given a pointer to them, so the two have to be
 * changed in a fixed order: grid emptied, list cleared, list run, grid filled. FormActivate does
 * this once, at the first show, and for the superuser alone. The navigator buttons all go through
 * moveTo, which keeps the row within the grid.
 */
#include "maintenance/ui/cdelete_record.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "listing/ui/grid.h"
#include "listing/ui/list_print.h"
#include "maintenance/deletion.h"
#include "platform/dialogs.h"
#include "platform/ui/qtdialogs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* button(QWidget* parent, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The list and the grid are both built from deletion::logList(), so the columns of the grid match
// the rows the list delivers. Giving one of them another definition would break that match.
Tdelete_recordForm::Tdelete_recordForm(TgrobalsForm& g, QWidget* parent)
    : QDialog(parent), m_g(g), m_list(g, deletion::logList())
{
    setWindowTitle(QStringLiteral("删除单据日志-") + TgrobalsForm::get_software_name());
    DBGrid1 = new listing::Grid(deletion::logList().columns, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    firstButton = button(this, QStringLiteral("|<"), "firstButton");
    priorButton = button(this, QStringLiteral("<"), "priorButton");
    nextButton = button(this, QStringLiteral(">"), "nextButton");
    lastButton = button(this, QStringLiteral(">|"), "lastButton");
    firstButton->setToolTip(QStringLiteral("第一条"));
    priorButton->setToolTip(QStringLiteral("上一条"));
    nextButton->setToolTip(QStringLiteral("下一条"));
    lastButton->setToolTip(QStringLiteral("最后一条"));
    printBitBtn = button(this, QStringLiteral("打印"), "printBitBtn");
    QuitBitBtn = button(this, QStringLiteral("退出"), "QuitBitBtn");
    connect(firstButton, &QPushButton::clicked, this, [this] { moveTo(0); });
    // The row may fall outside the grid here, as with -1 on the first line; moveTo brings it back.
    connect(priorButton, &QPushButton::clicked, this, [this] { moveTo(DBGrid1->currentRow() - 1); });
    connect(nextButton, &QPushButton::clicked, this, [this] { moveTo(DBGrid1->currentRow() + 1); });
    connect(lastButton, &QPushButton::clicked, this, [this] { moveTo(DBGrid1->rowCount() - 1); });
    connect(printBitBtn, &QPushButton::clicked, this, &Tdelete_recordForm::printBitBtnClick);
    connect(QuitBitBtn, &QPushButton::clicked, this, &Tdelete_recordForm::QuitBitBtnClick);
    auto* v = new QVBoxLayout(this);
    v->addWidget(DBGrid1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {firstButton, priorButton, nextButton, lastButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(printBitBtn);
    buttons->addWidget(QuitBitBtn);
    v->addLayout(buttons);
    resize(760, 480);
}

void Tdelete_recordForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Later show events skip the load, so the log is not read again and the operator's place in it
    // is kept.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void Tdelete_recordForm::FormActivate()
{
    // The grid lets go of the rows before the list drops them; the other way round it would point
    // at rows already cleared.
    DBGrid1->setRows(nullptr);
    m_list.clear();
    // The window stays open after a refusal, with an empty grid, since the list has been cleared
    // and is not run.
    if (m_g.get_Operator() != msg::superUser()) {
        plat::messageBox(QStringLiteral("你无权查看"));
        return;
    }
    const listing::Outcome o = m_list.run({});
    if (o.state == listing::Outcome::Failed) {
        plat::messageBox(msg::failed(msg::dbError(), o.error));
        return;
    }
    // The pointer leads into m_list, a member of this window, so the rows last as long as the grid
    // uses them.
    DBGrid1->setRows(&m_list.result().rows);
}

void Tdelete_recordForm::moveTo(int row)
{
    // With no rows the upper bound below would be -1, less than the lower bound 0, which qBound
    // does not allow.
    if (DBGrid1->rowCount() == 0)
        return;
    // With 10 rows, next on row 9 asks for 10 and stays at 9, and prior on row 0 asks for -1 and
    // stays at 0.
    DBGrid1->setCurrentRow(qBound(0, row, DBGrid1->rowCount() - 1));
}

void Tdelete_recordForm::printBitBtnClick() { listing::print(m_list); }

void Tdelete_recordForm::QuitBitBtnClick() { reject(); }

void registerDeleteRecordForm(TgrobalsForm& g) { plat::registerModalForm<Tdelete_recordForm>(QStringLiteral("Tdelete_recordForm"), g); }
