#pragma once
// The texts of the reports' printed lists in their common face: 5 mm high,
// 9 points, the caption above its value rather than beside it.

#include "listing/spec.h"

#include <QString>

namespace reports {

// A text of that kind: its caption and the value `name` (see PrintText).
listing::PrintText printed(const QString& caption, listing::PrintText::Value value, const QString& name, double x, double y,
                           double width, bool right = false);

// The label `name` under its caption.
listing::PrintText label(const QString& caption, const QString& name, double x, double y, double width, bool right = false);

// The caption alone.
listing::PrintText fixedText(const QString& caption, double x, double y, double width, bool right = false);

}  // namespace reports
