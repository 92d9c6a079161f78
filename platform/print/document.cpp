/*
 * Reads the texts of laid-out pages back in visual order, whatever order their items were placed
 * in. A page's non-empty texts are sorted by vertical middle, cut into rows, and each row is then
 * sorted by left edge. Both readers of a page start from those rows, and the document joins its
 * pages' lines. The rows hold pointers into the page's items, so they serve only while that page
 * stands unchanged.
 */
#include "platform/print/document.h"

#include <algorithm>

namespace plat::print {

namespace {

// Two texts stand in one visual row when each one's middle lies within the
// other's height.
bool sameRow(const Placed& a, const Placed& b)
{
    const double ca = a.rect.center().y();
    const double cb = b.rect.center().y();
    return ca >= b.rect.top() && ca <= b.rect.bottom() && cb >= a.rect.top() && cb <= a.rect.bottom();
}

QList<QList<const Placed*>> visualRows(const Page& page)
{
    QList<const Placed*> texts;
    for (const Placed& p : page.items) {
        if (p.kind == Placed::Kind::Text && !p.text.isEmpty())
            texts.append(&p);
    }
    // Middles are compared exactly: a tolerance here would not be a transitive order, which the
    // sort requires. sameRow() judges nearness afterwards.
    std::stable_sort(texts.begin(), texts.end(), [](const Placed* a, const Placed* b) {
        const double ya = a->rect.center().y();
        const double yb = b->rect.center().y();
        if (ya != yb)
            return ya < yb;
        return a->rect.left() < b->rect.left();
    });
    QList<QList<const Placed*>> rows;
    for (const Placed* t : texts) {
        // Compared with the row's first text, so a staircase cannot stretch a row: heights of 5
        // with middles 5, 7 and 9 give two rows, the third starting its own.
        if (!rows.isEmpty() && sameRow(*t, *rows.last().first()))
            rows.last().append(t);
        else
            rows.append({t});
    }
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(),
                         [](const Placed* a, const Placed* b) { return a->rect.left() < b->rect.left(); });
    }
    return rows;
}

QString flat(const QString& text)
{
    QString s = text;
    s.replace(u'\n', u' ');
    return s;
}

}  // namespace

QStringList Page::texts() const
{
    QStringList out;
    for (const auto& row : visualRows(*this)) {
        for (const Placed* p : row)
            out.append(p->text);
    }
    return out;
}

QStringList Page::textLines() const
{
    QStringList out;
    for (const auto& row : visualRows(*this)) {
        QStringList parts;
        for (const Placed* p : row)
            parts.append(flat(p->text));
        out.append(parts.join(u' '));
    }
    return out;
}

QStringList Document::textLines() const
{
    QStringList out;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            out.append(QString());
        out.append(pages[i].textLines());
    }
    return out;
}

}  // namespace plat::print
