#include "bills/ui/bill_printout.h"

#include "core/grobals.h"
#include "core/messages.h"
#include "platform/dialogs.h"

using namespace plat::print;

namespace bill_print {

namespace {

// The width a caption needs at the given size: CJK characters a full em,
// others about half, plus the padding on both sides.
double captionWidth(const QString& caption, double points)
{
    double em = 0;
    for (QChar c : caption)
        em += c.unicode() >= 0x2E80 ? 1.0 : 0.6;
    return em * points * 25.4 / 72 + 2.0;
}

}  // namespace

void labelled(Band& band, double x, double y, double width, double height, const QString& caption, const Content& value,
              const TextStyle& style)
{
    const double cw = qMin(captionWidth(caption, style.points()), width);
    band.text(QRectF(x, y, cw, height), caption, style);
    if (width > cw)
        band.text(QRectF(x + cw, y, width - cw, height), value, style.shrink());
}

void companyRows(Band& band, double w, double y)
{
    labelled(band, 0, y, w * 0.6, 5, QStringLiteral("本单位地址："), param(QStringLiteral("address")));
    labelled(band, w * 0.6, y, w * 0.4, 5, QStringLiteral("e-mail："), param(QStringLiteral("email")));
    labelled(band, 0, y + 5.5, w * 0.6, 5, QStringLiteral("本单位电话："), param(QStringLiteral("tel")));
    labelled(band, w * 0.6, y + 5.5, w * 0.4, 5, QStringLiteral("传真："), param(QStringLiteral("fax")));
}

Report filled(Report layout, const Printout& printout)
{
    layout.setCapitals(&TgrobalsForm::SmallTOBig);
    for (auto it = printout.labels.constBegin(); it != printout.labels.constEnd(); ++it)
        layout.setParam(it.key(), it.value());
    return layout;
}

Document pages(const Report& layout, const Printout& printout)
{
    return plat::print::layout(filled(layout, printout), RowSet::fromRecords(printout.lines));
}

void tellNotLoaded(Load load)
{
    if (load == Load::NotFound)
        plat::messageBox(QStringLiteral("没有你要查找的进货单"));
    else
        plat::messageBox(msg::dbError());
}

bool preview(const Printout& printout, const Report& layout, PrintOutput& output)
{
    if (printout.lines.isEmpty()) {
        plat::messageBox(QStringLiteral("没有数据，不能打印"));
        return false;
    }
    output.preview(pages(layout, printout));
    return true;
}

}  // namespace bill_print
