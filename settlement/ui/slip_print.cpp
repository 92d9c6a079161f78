/*
 * Turns a slip's working table and header into a printout and hands it to the preview. printSlip
 * finds the layout by the print form's name, slipPrintout fills it through workingPrintout, and
 * the result goes on to bill_print::preview. registerSlipPrints opens two ways into that path: the
 * print hook of a slip on screen, and one registry entry per layout that loads a stored slip by
 * its number without opening its form. The layouts are built once and then shared.
 */
#include "settlement/ui/slip_print.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "settlement/slip.h"

#include <QSqlField>

namespace settlement {

using bill_print::Layout;
using bill_print::Paper;
using bill_print::Title;

namespace {

Layout slipLayout(const Side& s, const QString& form, const Paper& paper, const QString& openCaption)
{
    Layout l;
    l.form = form;
    l.name = s.slipName + QStringLiteral("打印");
    l.paper = paper;
    l.title = {Title::Company::UserUnit, s.printTitle, s.titlePoints, 10, 8};
    l.head = {7,
              {{s.partnerPrint, QStringLiteral("unitname"), 1, 0, 0.42},
               {s.numberPrint, QStringLiteral("code"), 1, 0.5, 0.28},
               {s.datePrint, QStringLiteral("date1"), 1, 0.78, 0.22}}};
    // The six columns match kPrinted, which slipPrintout passes on as the line columns; a column
    // added to one has to be added to the other, or the layout names a value the lines may lack.
    l.lines = {{{s.billPrint, QStringLiteral("code"), 20},
                {s.billDatePrint, QStringLiteral("date1"), 16},
                {s.duePrint, QStringLiteral("all_money"), 16, Qt::AlignRight},
                {s.paidPrint, QStringLiteral("moneyed"), 16, Qt::AlignRight},
                {openCaption, QStringLiteral("unmoney"), 16, Qt::AlignRight},
                {s.nowPrint, QStringLiteral("sfk_money"), 16, Qt::AlignRight}},
               7,
               6,
               true};
    l.summary = {18,
                 {{s.sumPrint, QStringLiteral("all_money1"), 1, 0, 0.3},
                  {QStringLiteral("大写金额："), QStringLiteral("all_money2"), 1, 0.3, 0.45},
                  {QStringLiteral("打印日期："), QStringLiteral("print_daylabel"), 1, 0.75, 0.25},
                  {QStringLiteral("开单人："), QStringLiteral("input_name"), 7, 0, 0.3},
                  {QStringLiteral("经手人："), QStringLiteral("name1"), 7, 0.3, 0.3},
                  {QStringLiteral("备注："), QStringLiteral("remark"), 7, 0.6, 0.4},
                  {QString(), QStringLiteral("soft_label"), 12.5, 0, 1, true}}};
    return l;
}

QList<Layout> makeLayouts(const Side& s)
{
    return {slipLayout(s, s.printA4, {Paper::A4}, s.openPrint),
            slipLayout(s, s.print9, {Paper::A4Width, 90}, s.openPrint),
            slipLayout(s, s.print14, {Paper::A4Width, 140}, s.openPrint14)};
}

const QStringList kPrinted = {QStringLiteral("code"),    QStringLiteral("date1"),   QStringLiteral("all_money"),
                              QStringLiteral("moneyed"), QStringLiteral("unmoney"), QStringLiteral("sfk_money")};

}  // namespace

// Both lists are built on the first call and live until the program ends, so pointers into them
// stay good. The side is told by its address: a copy of receiptSide() would get the payment
// layouts.
const QList<Layout>& slipLayouts(const Side& side)
{
    static const QList<Layout> payment = makeLayouts(paymentSide());
    static const QList<Layout> receipt = makeLayouts(receiptSide());
    return &side == &receiptSide() ? receipt : payment;
}

const Layout* slipLayout(const Side& side, const QString& printForm)
{
    for (const Layout& l : slipLayouts(side))
        if (l.form == printForm)
            return &l;
    return nullptr;
}

// Works on a copy of the slip's kind, so the columns and the order set for printing do not stay
// with the slip. Use out only when this returns true.
bool slipPrintout(SlipBill& slip, const Layout& layout, bill_print::Printout* out)
{
    bill::Kind kind = slip.kind();
    kind.print.lineColumns = kPrinted;
    kind.print.workingOrder = QStringLiteral("a2");
    if (!bill_print::workingPrintout(slip.g(), kind, layout, slip.workTable(), slip.header(), out))
        return false;
    // Dates print as days, amounts as the list holds them.
    for (QSqlRecord& r : out->lines)
        r.setValue(QStringLiteral("date1"), plat::toDate(r.value(QStringLiteral("date1"))).toString(layout.dateFormat));
    return true;
}

bool printSlip(SlipBill& slip, const QString& printForm, plat::print::PrintOutput& output)
{
    const Layout* layout = slipLayout(slip.side(), printForm);
    if (!layout) {
        plat::messageBox(msg::dbError());
        return false;
    }
    bill_print::Printout p;
    if (!slipPrintout(slip, *layout, &p)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    return bill_print::preview(p, bill_print::report(*layout, p), output);
}

void registerSlipPrints(TgrobalsForm& g)
{
    for (const Side* side : {&paymentSide(), &receiptSide()}) {
        // "打印" of the slip on screen, once stored.
        billform::hooks(side->formClass).printBill = [side](billform::BillForm& b, const QString& printForm, const QString&) {
            auto* slip = dynamic_cast<SlipBill*>(&b);
            return slip && printSlip(*slip, printForm);
        };
        // A stored slip by its number.
        for (const Layout& l : slipLayouts(*side)) {
            // The name is copied into the closure, while g is held by reference and has to outlive
            // the registry's entry.
            const QString form = l.form;
            plat::forms().add(form, [&g, side, form](const QVariantMap& args) {
                SlipBill slip(g, *side);
                if (!slip.FormActivate())
                    return 0;
                // The number goes into the header first, since the search takes no argument. Only
                // a slip that ends up Stored is printed, and once FormActivate has succeeded
                // FormClose runs either way.
                slip.header().number = args.value(QStringLiteral("code")).toString();
                slip.findBitBtnClick();
                const bool shown = slip.state() == billform::BillForm::State::Stored && printSlip(slip, form);
                slip.FormClose();
                return shown ? 1 : 0;
            });
        }
    }
}

}  // namespace settlement
