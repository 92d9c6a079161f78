#pragma once
// The stock reports' printouts: Tkc_nameprintForm (库存数量表),
// Tkc_mxprintForm (库存明细表, A4 landscape), Tkc_moneyprintForm
// (库存数量金额表) and Tkc_alarmprintForm (库存告警表), each over its
// report's result rows.

#include "platform/print/print.h"

#include <QString>

class TgrobalsForm;
namespace stock_reports {
class Report;
}

namespace kc_print {

enum class Kind { Quantity, Detail, Value, Alarm };

struct Labels {
    QString titlename;   // the own company's name + the report's title
    QString store;       // the warehouse box's text
    QString soft_label;  // the footer text
    double total = 0;    // the value report's total
};

// The layout with its labels.
plat::print::Report layout(Kind kind, const Labels& labels);
// The laid-out printout of the report's rows; false when they cannot be read.
bool document(TgrobalsForm& g, Kind kind, const stock_reports::Report& report, const Labels& labels,
              plat::print::Document* doc);
// 打印: "没有数据，不能打印" before a query or over no rows; else the preview.
// True when it was shown.
bool print(TgrobalsForm& g, Kind kind, const stock_reports::Report& report, const QString& store, double total = 0);
// The labels as the print routine fills them.
Labels labels(TgrobalsForm& g, Kind kind, const QString& store, double total = 0);

}  // namespace kc_print
