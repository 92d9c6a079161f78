/*
 * Produces the slip of one entry in three steps: slipReport draws the layout with named
 * parameters, slipDocument fills them, and printEntry previews the result or reports a database
 * error. An entry can come straight from the entry window, or from the table when a registered
 * print form is opened with a number. Both ways end in printEntry. The parameter names tie the
 * layout to the filling, so a name changed in one function must change in the other.
 */
#include "settlement/ui/other_money_print.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/print/print.h"
#include "settlement/other_money.h"

#include <QDebug>

namespace other_money {

using namespace plat::print;

Report slipReport(const Side& side)
{
    Report r(PageSetup::a4());
    r.setName(side.printCaption);
    const double w = r.width();
    // The slip's name from about a third of the width.
    r.pageHeader(12).text({w / 3, 0, w * 2 / 3, 10}, param(QStringLiteral("titlename")), TextStyle(14).font(QStringLiteral("华文隶书")));

    // A ruled box of three rows: the captions, the values, the remark.
    const QList<double> at = {0, 0.11, 0.48, 0.64, 0.75, 0.88, 1};
    // captions, labels and at belong together by position: six columns need six captions, six
    // labels and seven edges.
    const QStringList captions = {QStringLiteral("日期"), QStringLiteral("摘要"), QStringLiteral("单号"), side.amountLabel,
                                  QStringLiteral("部门"), QStringLiteral("经手人")};
    const QStringList labels = {QStringLiteral("date1"), QStringLiteral("brief"), QStringLiteral("code"), side.amountColumn,
                                QStringLiteral("department"), QStringLiteral("name1")};
    const double row = 8;
    // Three rows of 8 and 2 to spare make a band 26 high.
    Band& box = r.title(3 * row + 2);
    const TextStyle caption = TextStyle(10).box().center();
    const TextStyle value = TextStyle(10).box().shrink();
    for (int i = 0; i < captions.size(); ++i) {
        // The edges are shares of the width. For 摘要, i is 1, so its cell starts at 0.11 of the
        // width and takes 0.48 - 0.11 = 0.37 of it.
        const QRectF cell(at[i] * w, 0, (at[i + 1] - at[i]) * w, row);
        box.text(cell, captions[i], caption);
        // The same cell moved down by one row, so each value stands right under its caption.
        box.text(cell.translated(0, row), param(labels[i]), value);
    }
    // The remark's caption is as wide as the first column, and its text takes the remaining 0.89
    // of the width.
    box.text({0, 2 * row, at[1] * w, row}, QStringLiteral("备注"), caption);
    box.text({at[1] * w, 2 * row, (1 - at[1]) * w, row}, param(QStringLiteral("remarks")), value);
    pageNumberFooter(r, QStringLiteral("页码 "));
    return r;
}

bool slipDocument(TgrobalsForm& g, const Side& side, const recedit::Values& entry, Document* doc)
{
    QVariant company;
    // On failure doc is left untouched and only the log is written; telling the operator is left
    // to the caller.
    if (!g.db().scalar(QStringLiteral("select userunit from userunit"), {}, &company)) {
        qWarning().noquote() << "database error on userunit:" << g.db().lastError();
        return false;
    }
    Report r = slipReport(side);
    r.setParam(QStringLiteral("titlename"), company.toString() + side.printTitle);
    r.setParam(QStringLiteral("date1"), entry.value(QString::fromLatin1(kDate)));
    r.setParam(QStringLiteral("department"), entry.value(QString::fromLatin1(kDepartment)));
    r.setParam(QStringLiteral("brief"), entry.value(QString::fromLatin1(kBrief)));
    r.setParam(QStringLiteral("code"), entry.value(QString::fromLatin1(kCode)));
    r.setParam(QStringLiteral("name1"), entry.value(QString::fromLatin1(kHandler)));
    r.setParam(QStringLiteral("remarks"), entry.value(QString::fromLatin1(kRemarks)));
    // The parameter bears the name of the side's amount column, as in slipReport. The text 12.50
    // prints as ￥12.50元, and an empty amount still prints ￥元.
    r.setParam(side.amountColumn, QStringLiteral("￥") + entry.value(side.amountColumn) + QStringLiteral("元"));
    *doc = layout(r, RowSet());
    return true;
}

bool printEntry(TgrobalsForm& g, const Side& side, const recedit::Values& entry, PrintOutput& output)
{
    Document doc;
    if (!slipDocument(g, side, entry, &doc)) {
        plat::messageBox(msg::dbError());
        return false;
    }
    // True means that the preview was called, not that anything reached a printer.
    output.preview(doc);
    return true;
}

void registerSlipPrints(TgrobalsForm& g)
{
    for (const Side* side : {&incomeSide(), &expenseSide()})
        plat::forms().add(side->printForm, [&g, side](const QVariantMap& args) {
            const QString code = args.value(QStringLiteral("code")).toString();
            const Lookup l = g.seek11(side->table, QString::fromLatin1(kCode), code);
            if (l.failed()) {
                plat::messageBox(msg::dbError());
                return 0;
            }
            // A number that is not stored ends quietly with 0. Only a failed statement, handled
            // above, brings a message.
            if (l.rows.isEmpty())
                return 0;
            // Turns the stored row into box texts, the form slipDocument takes. Should several
            // rows bear the number, the first one found is printed.
            recedit::Values entry;
            for (const recedit::Field& f : config(*side).fields)
                entry[f.column] = recedit::shownText(f, l.rows.first().value(f.column));
            return printEntry(g, *side, entry) ? 1 : 0;
        });
}

}  // namespace other_money
