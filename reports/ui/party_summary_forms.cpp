#include "reports/ui/party_summary_forms.h"

#include "core/grobals.h"
#include "core/settings.h"
#include "listing/ui/listform.h"
#include "reports/party_summaries.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace {

using party_summaries::Side;

// The party's name takes the grid's width left over by the figures.
void wideNames(listing::ListForm& form)
{
    QHeaderView* header = form.DBGrid1->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

// The sales summary's status line says it counts until a run finds rows;
// the credit line under it.
void salesStatus(listing::ListForm& form)
{
    wideNames(form);
    const QString running = form.spec().runningStatus;
    form.tjLabel->setText(running);
    // After the window's own handler of 查询: a refused run or one that
    // found nothing leaves the status saying it counts.
    QObject::connect(form.findBitBtn, &QPushButton::clicked, &form, [&form, running] {
        const listing::Result& r = form.list().result();
        if (!r.ran || r.rows.isEmpty())
            form.tjLabel->setText(running);
        else if (form.tjLabel->text().isEmpty())
            form.tjLabel->setText(form.spec().doneStatus);
    });
    auto* credit = new QLabel(QStringLiteral("软件设计：") + settings::credit(), &form);
    credit->setObjectName(QStringLiteral("creditLabel"));
    form.addBelowGrid(credit);
}

}  // namespace

void registerPartySummaryForms(TgrobalsForm& g)
{
    for (Side side : {Side::Supplier, Side::Customer})
        listing::registerList(g, party_summaries::detailSpec(side));
    listing::registerList(g, party_summaries::totalSpec(Side::Supplier), wideNames);
    listing::registerList(g, party_summaries::totalSpec(Side::Customer), salesStatus);
}
