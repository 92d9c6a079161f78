/*
 * Sets up the sales and purchase journals as list windows and opens the sales journal's second
 * printed list. Registration hands each list window to extend, which changes only the sales one: a
 * reminder on the handler box and a two-entry print menu. The second layout is reached from that
 * menu with the window's list, or by form name with arguments, when printFromArguments first runs
 * a list of its own. Both paths end in printSecond, which needs a list that has already run.
 */
#include "reports/ui/journal_forms.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "listing/ui/list_print.h"
#include "listing/ui/listform.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/print/report.h"
#include "platform/print/rowset.h"
#include "platform/ui/widgets.h"
#include "reports/journals.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QPushButton>

namespace journals {

namespace {

// The sales journal's 经手人 entered with no department chosen: "请先选择部门".
class HandlerEntry : public QObject {
public:
    HandlerEntry(QComboBox* department, QObject* parent) : QObject(parent), m_department(department) {}

protected:
    // Only tells: the event then goes to the base filter, which does not consume it, so the entry
    // still reaches the box. A null department box turns the reminder off.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (plat::isUserEntry(event) && m_department && m_department->currentText().isEmpty())
            plat::messageBox(QStringLiteral("请先选择部门"));
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* m_department;
};

void extend(listing::ListForm& f, Side side)
{
    if (side != Side::Sales)
        return;
    if (QComboBox* handler = f.listBox(QStringLiteral("name1")))
        handler->installEventFilter(new HandlerEntry(f.listBox(QStringLiteral("department")), handler));
    // 打印: a menu just below the button with the two layouts.
    if (QPushButton* print = f.printBitBtn) {
        auto* menu = new QMenu(&f);
        menu->setObjectName(QStringLiteral("PopupMenu1"));
        QAction* first = menu->addAction(QStringLiteral("打印1"));
        first->setObjectName(QStringLiteral("print_a4menu"));
        QAction* second = menu->addAction(QStringLiteral("打印2"));
        second->setObjectName(QStringLiteral("print1menu"));
        QObject::connect(first, &QAction::triggered, &f, [&f] { listing::print(f.list()); });
        QObject::connect(second, &QAction::triggered, &f, [&f] { printSecond(f.list()); });
        // Drops the button's existing connections to the window, so a click no longer starts them.
        // This must come before the connect below, whose receiver is also the window and which
        // would be dropped with them.
        print->disconnect(&f);
        QObject::connect(print, &QPushButton::clicked, &f,
                         [print, menu] { menu->popup(print->mapToGlobal(QPoint(0, print->height()))); });
    }
}

// The printed list named by `printForm`: the list run with the arguments
// (date1, date2 and the filters' names) and previewed.
int printFromArguments(TgrobalsForm& g, const listing::Spec& spec, const QVariantMap& args, bool second)
{
    // A fresh list, separate from any open window, lives only for this call. A filter missing from
    // the arguments stays unset instead of being set to an empty text.
    listing::List list(g, spec);
    listing::Criteria c;
    c.from = args.value(QStringLiteral("date1")).toDate();
    c.to = args.value(QStringLiteral("date2")).toDate();
    for (const listing::Filter& f : spec.filters)
        if (args.contains(f.name))
            c.set(f.name, args.value(f.name).toString());
    const listing::Outcome o = list.run(c);
    if (o.state == listing::Outcome::Refused || o.state == listing::Outcome::Blocked) {
        plat::messageBox(o.message);
        return 0;
    }
    if (o.state == listing::Outcome::Failed) {
        plat::messageBox(msg::failed(spec.failedLead, o.error));
        return 0;
    }
    return (second ? printSecond(list) : listing::print(list)) ? 1 : 0;
}

}  // namespace

bool printSecond(const listing::List& list, plat::print::PrintOutput& output)
{
    if (!list.result().ran || list.result().rows.isEmpty()) {
        plat::messageBox(list.spec().noPrint);
        return false;
    }
    QVariantMap labels;
    // The labels are read before the layout is built, so a failure here shows the connection's
    // error and no preview.
    if (!list.printLabels(&labels)) {
        plat::messageBox(msg::failed(list.spec().failedLead, list.g().db().lastError()));
        return false;
    }
    plat::print::Report r = listing::printLayout(secondSalesLayout());
    for (auto it = labels.constBegin(); it != labels.constEnd(); ++it)
        r.setParam(it.key(), it.value());
    const plat::Rows& rows = list.result().rows;
    output.preview(plat::print::layout(r, plat::print::RowSet(rows)));
    return true;
}

}  // namespace journals

void registerJournalForms(TgrobalsForm& g)
{
    using journals::Side;
    listing::registerList(g, journals::spec(Side::Sales), [](listing::ListForm& f) { journals::extend(f, Side::Sales); });
    listing::registerList(g, journals::spec(Side::Purchase), [](listing::ListForm& f) { journals::extend(f, Side::Purchase); });
    const listing::Spec& second = journals::secondSalesLayout();
    // Runs the sales journal's own spec; only the printed layout differs. The handler keeps a
    // reference to g, which must outlive the registration.
    plat::forms().add(second.print.form, [&g](const QVariantMap& args) {
        return journals::printFromArguments(g, journals::spec(Side::Sales), args, true);
    });
}
