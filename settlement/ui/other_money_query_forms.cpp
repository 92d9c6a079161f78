/*
 * Adapts the shared list window to the two queries, income and expense. extendOtherMoneyQuery adds
 * the row navigator, places a second total box beside the side's own and makes the list run by
 * itself. A changed date calls findBitBtnClick directly, while FillAtOpening calls it once after
 * the first show. The placing of the second box depends on finding the layout that holds the
 * first, which is the work of holder.
 */
#include "settlement/ui/other_money_query_forms.h"

#include "listing/ui/listform.h"
#include "settlement/other_money.h"
#include "settlement/other_money_queries.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace other_money;

namespace {

// Runs the query once, when the window is first shown (after the frame's
// own opening, which the Show event starts).
class FillAtOpening : public QObject {
public:
    // Being a child of the form, the filter is deleted with it, so nobody has to keep the pointer.
    explicit FillAtOpening(listing::ListForm* form) : QObject(form), m_form(form) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // m_done keeps a window that is hidden and shown again from running the query anew.
        if (o == m_form && e->type() == QEvent::Show && !m_done) {
            m_done = true;
            // A filter sees the Show event before the form does. The queued call waits for the
            // event loop, so the form has handled its own showing by then.
            QMetaObject::invokeMethod(m_form, [f = m_form] { f->findBitBtnClick(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(o, e);
    }

private:
    listing::ListForm* m_form;
    bool m_done = false;
};

// The box layout that holds a widget, below a top layout.
QBoxLayout* holder(QLayout* top, QWidget* w)
{
    // Items that hold a widget or a spacer have no layout, so the recursion arrives here with null
    // for them.
    if (!top)
        return nullptr;
    // indexOf looks only at direct items and gives -1 when the widget is not among them. Layouts
    // of another type are not returned themselves but are still searched below.
    if (auto* box = qobject_cast<QBoxLayout*>(top); box && box->indexOf(w) >= 0)
        return box;
    for (int i = 0; i < top->count(); ++i)
        if (QBoxLayout* found = holder(top->itemAt(i)->layout(), w))
            return found;
    return nullptr;
}

}  // namespace

void extendOtherMoneyQuery(listing::ListForm& f, const Side& side)
{
    // Closed by the window's frame.
    f.quitBitBtn->hide();

    // The navigator over the rows.
    auto* navigator = new QWidget(&f);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto* row = new QHBoxLayout(navigator);
    row->setContentsMargins(0, 0, 0, 0);
    const QList<std::pair<QString, QString>> steps = {{QStringLiteral("|<"), QStringLiteral("第一条记录")},
                                                      {QStringLiteral("<"), QStringLiteral("上一条记录")},
                                                      {QStringLiteral(">"), QStringLiteral("下一条记录")},
                                                      {QStringLiteral(">|"), QStringLiteral("最后一条记录")}};
    for (int i = 0; i < steps.size(); ++i) {
        auto* b = new QToolButton(navigator);
        b->setText(steps[i].first);
        b->setToolTip(steps[i].second);
        row->addWidget(b);
        QObject::connect(b, &QToolButton::clicked, &f, [&f, i] {
            const int count = f.DBGrid1->rowCount();
            if (count == 0)
                return;
            const int at = f.DBGrid1->currentRow();
            // i follows the order of steps. With 5 rows, next on row 4 gives min(4, 5) = 4; with
            // no current row (-1), both prior and next go to row 0.
            const int to = i == 0 ? 0 : i == 1 ? qMax(0, at - 1) : i == 2 ? qMin(count - 1, at + 1) : count - 1;
            f.DBGrid1->setCurrentRow(to);
        });
    }
    row->addStretch();
    f.addBelowGrid(navigator);

    // Both total boxes, 合计收入 first; only the side's own is filled.
    QLineEdit* own = f.totalBox(side.amountColumn);
    auto* other = new QLineEdit(&f);
    other->setObjectName(side.otherBox);
    other->setReadOnly(true);
    other->setAlignment(Qt::AlignRight);
    QBoxLayout* totals = holder(f.layout(), own);
    // Only when the other box is 合计收入 must it go ahead of the side's own.
    if (side.otherBox == QStringLiteral("all_inEdit") && totals) {
        const int at = totals->indexOf(own) - 1;  // before the own box's caption
        // If the own caption is at 2 and its box at 3, at is 2. The new box goes in at 2, then its
        // caption at 2 pushes it to 3, which gives caption, box, own caption, own box.
        totals->insertWidget(at, other);
        totals->insertWidget(at, new QLabel(side.otherCaption, &f));
    } else {
        // The other side's box is simply added after the own one. This also serves when no layout
        // holding the own box was found.
        f.addTotalBox(side.otherCaption, other);
    }
    QObject::connect(&f, &listing::ListForm::resultShown, own, [&f, own] {
        if (f.list().result().rows.isEmpty())
            own->clear();
    });

    // A date changed refills the list at once; so does the opening.
    for (QDateEdit* d : {f.DateTimePicker1, f.DateTimePicker2})
        QObject::connect(d, &QDateEdit::dateChanged, &f, [&f] { f.findBitBtnClick(); });
    new FillAtOpening(&f);
}

void registerOtherMoneyQueryForms(TgrobalsForm& g)
{
    // Query and side must match, because the extension looks up the total box by the side's amount
    // column.
    listing::registerList(g, incomeQuery(), [](listing::ListForm& f) { extendOtherMoneyQuery(f, incomeSide()); });
    listing::registerList(g, expenseQuery(), [](listing::ListForm& f) { extendOtherMoneyQuery(f, expenseSide()); });
}
