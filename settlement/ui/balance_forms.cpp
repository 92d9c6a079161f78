/*
 * Fits the shared list window to four lists. The two summaries get a row navigator and a print
 * button that can close the window; the two ledgers get a default date range and three total
 * boxes. registerBalanceForms pairs each list with its extension function, which works on the
 * ListForm it is handed. Both kinds go through roomForStatus for the status line and the column
 * widths. The total boxes are refilled from the list's result each time the form signals
 * resultShown.
 */
#include "settlement/ui/balance_forms.h"

#include "core/grobals.h"
#include "listing/ui/list_print.h"
#include "listing/ui/listform.h"
#include "settlement/balances.h"
#include "settlement/ledger.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QPushButton>

namespace {

QPushButton* navButton(QWidget* parent, const QString& text, const char* name, const QString& hint)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Enter pressed elsewhere in a dialog would otherwise trigger one of these buttons.
    b->setAutoDefault(false);
    b->setToolTip(hint);
    b->setMaximumWidth(36);
    return b;
}

// The status line keeps room for its whole text beside the progress bar.
void roomForStatus(listing::ListForm& form)
{
    form.tjLabel->setMinimumWidth(form.tjLabel->fontMetrics().horizontalAdvance(QStringLiteral("正在统计，请稍候...")) + 8);
    // The progress bar may be null and is tested; the label and the grid are used untested and
    // must exist before an extension runs.
    if (form.ProgressBar1)
        form.ProgressBar1->setMaximumWidth(160);
    // Few columns: they share the grid's width.
    form.DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void extendSummary(listing::ListForm& form)
{
    addNavigator(form);
    roomForStatus(form);
    // The summary closes once its printout's preview has closed.
    if (QPushButton* print = form.printBitBtn) {
        // Drops the clicked connections whose receiver is the form. A print handler of the frame
        // connected that way would otherwise run too and print a second time.
        QObject::disconnect(print, &QPushButton::clicked, &form, nullptr);
        QObject::connect(print, &QPushButton::clicked, &form, [&form] {
            // The form is accepted only when print returns true, so after a false the list stays
            // open.
            if (listing::print(form.list()))
                form.accept();
        });
    }
}

const ledgers::Description& ledgerOf(const listing::ListForm& form)
{
    // Whatever is not the receivables ledger counts as payables, so call this only for the two
    // ledger windows.
    return form.spec().form == ledgers::receivables().form ? ledgers::receivables() : ledgers::payables();
}

}  // namespace

void addNavigator(listing::ListForm& form)
{
    auto* bar = new QWidget(&form);
    bar->setObjectName(QStringLiteral("DBNavigator1"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    listing::Grid* grid = form.DBGrid1;
    // Targets are clamped to the rows: with 5 rows, next on row 4 asks for 5 and stays on 4, and
    // prior on row 0 asks for -1 and stays on 0. An empty grid is left alone, because the upper
    // bound would be -1, below the lower one.
    const auto go = [grid](int to) {
        const int n = grid->rowCount();
        if (n > 0)
            grid->setCurrentRow(qBound(0, to, n - 1));
    };
    QPushButton* first = navButton(bar, QStringLiteral("|◀"), "firstBtn", QStringLiteral("第一条"));
    QPushButton* prior = navButton(bar, QStringLiteral("◀"), "priorBtn", QStringLiteral("上一条"));
    QPushButton* next = navButton(bar, QStringLiteral("▶"), "nextBtn", QStringLiteral("下一条"));
    QPushButton* last = navButton(bar, QStringLiteral("▶|"), "lastBtn", QStringLiteral("最后一条"));
    QObject::connect(first, &QPushButton::clicked, bar, [go] { go(0); });
    QObject::connect(prior, &QPushButton::clicked, bar, [go, grid] { go(grid->currentRow() - 1); });
    QObject::connect(next, &QPushButton::clicked, bar, [go, grid] { go(grid->currentRow() + 1); });
    QObject::connect(last, &QPushButton::clicked, bar, [go, grid] { go(grid->rowCount() - 1); });
    for (QPushButton* b : {first, prior, next, last})
        row->addWidget(b);
    row->addStretch();
    form.addBelowGrid(bar);
}

void extendLedger(listing::ListForm& form)
{
    const ledgers::Description& d = ledgerOf(form);
    const settlement::Side& side = *d.slip;
    form.DateTimePicker1->setDate(QDate::currentDate().addDays(-1000));
    form.DateTimePicker2->setDate(QDate::currentDate());
    // The range runs 从 … 至 ….
    for (QLabel* l : form.findChildren<QLabel*>())
        if (l->text() == u"到")
            l->setText(QStringLiteral("至"));
    roomForStatus(form);

    // The totals as their captions say: 应付/应收 and 未付/未收 over every
    // date whatever the range and the status, 已付/已收 over the lines shown.
    const bool receipt = side.slipTable == settlement::receiptSide().slipTable;
    // Box i takes its caption from d.totals at the same position, so this order and that of the
    // ledger's description must change together.
    const QList<std::pair<QString, QString>> boxes = {
        {QStringLiteral("all_moneyEdit"), ledgers::dueTotal()},
        {receipt ? QStringLiteral("sk_moneyEdit") : QStringLiteral("fk_moneyEdit"), ledgers::paidTotal()},
        {QStringLiteral("un_moneyEdit"), ledgers::openTotal()}};
    QList<std::pair<QLineEdit*, QString>> shown;
    for (int i = 0; i < boxes.size(); ++i) {
        auto* box = new QLineEdit(&form);
        box->setObjectName(boxes.at(i).first);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        form.addTotalBox(d.totals.value(i), box);
        shown << std::make_pair(box, boxes.at(i).second);
    }
    // shown is captured by value because the local list is gone when the signal fires. A result
    // that did not run blanks the boxes, so totals of an earlier run do not remain.
    QObject::connect(&form, &listing::ListForm::resultShown, &form, [&form, shown] {
        const listing::Result& r = form.list().result();
        for (const auto& [box, label] : shown)
            box->setText(r.ran ? r.labels.value(label).toString() : QString());
    });
}

void registerBalanceForms(TgrobalsForm& g)
{
    listing::registerList(g, balances::payablesSpec(), extendSummary);
    listing::registerList(g, balances::receivablesSpec(), extendSummary);
    // extendLedger finds its description through the form's own list, so it fits only the two
    // ledgers.
    listing::registerList(g, ledgers::payablesSpec(), extendLedger);
    listing::registerList(g, ledgers::receivablesSpec(), extendLedger);
}
