#include "reports/ui/party_summary_forms.h"

#include "core/grobals.h"
#include "core/menu.h"
#include "core/settings.h"
#include "listing/ui/listform.h"
#include "masterdata/picker.h"
#include "platform/forms.h"
#include "reports/party_summaries.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using party_summaries::Side;

// 选择 of a summary per goods: the picked party's code counts while the box
// shows its name; a cancelled picker changes nothing.
void partyPicker(listing::ListForm& form, Side side)
{
    const listing::Filter& party = form.spec().filters.first();
    QPushButton* pick = form.pickButton(party.name);
    if (!pick)
        return;
    pick->setObjectName(side == Side::Supplier ? QStringLiteral("NewgfdmBitBtn") : QStringLiteral("NewxfdmBitBtn"));
    QObject::disconnect(pick, &QPushButton::clicked, &form, nullptr);
    QObject::connect(pick, &QPushButton::clicked, &form, [&form, &party] {
        picker::clearHandBack();
        if (!plat::forms().showModal(party.picker)) {
            menu::notAvailable(party.picker);
            return;
        }
        const QStringList codes = picker::readHandBack();
        if (codes.isEmpty())
            return;
        const Lookup l = form.list().g().seek11(party.partnerTable, QStringLiteral("code"), codes.first());
        if (!l.found())
            return;
        const QString name = l.text(QStringLiteral("unitname"));
        form.list().state() = party_summaries::Pick{l.text(QStringLiteral("code")), name};
        if (QLineEdit* box = form.editBox(party.name))
            box->setText(name);
    });
}

// The sales summary's status line says it counts until a run finds rows;
// the credit line under it.
// The party's name takes the grid's width left over by the figures.
void wideNames(listing::ListForm& form)
{
    QHeaderView* header = form.DBGrid1->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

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
        listing::registerList(g, party_summaries::detailSpec(side), [side](listing::ListForm& f) { partyPicker(f, side); });
    listing::registerList(g, party_summaries::totalSpec(Side::Supplier), wideNames);
    listing::registerList(g, party_summaries::totalSpec(Side::Customer), salesStatus);
}
