/*
 * Builds report texts through one function, printed(), so placement, alignment and layout are
 * settled there for labels and bare captions alike.
 */
#include "reports/print_texts.h"

namespace reports {

using listing::PrintText;

PrintText printed(const QString& caption, PrintText::Value value, const QString& name, double x, double y, double width, bool right)
{
    // Alignment and layout are not among placedText's arguments, so both are set on its result.
    PrintText t = listing::placedText(caption, value, name, x, y, width);
    t.right = right;
    t.sideBySide = false;
    return t;
}

PrintText label(const QString& caption, const QString& name, double x, double y, double width, bool right)
{
    return printed(caption, PrintText::Value::Label, name, x, y, width, right);
}

PrintText fixedText(const QString& caption, double x, double y, double width, bool right)
{
    return printed(caption, PrintText::Value::None, {}, x, y, width, right);
}

}  // namespace reports
