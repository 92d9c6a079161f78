#pragma once
// The slip of one other income or other expense entry (Tzj2_inprintForm,
// Tzj2_outprintForm): the own company's name and the slip's name, a ruled
// box of the entry's day, 摘要, 单号, amount, 部门, 经手人 and 备注, the
// page number.

#include "masterdata/record_editor.h"
#include "platform/print/output.h"
#include "platform/print/report.h"

class TgrobalsForm;

namespace other_money {

struct Side;

// The layout, its labels (titlename, date1, department, brief, code, the
// amount column's name, name1, remarks) still to be set.
plat::print::Report slipReport(const Side& side);
// The entry's slip laid out: its labels from the entry's boxes, the amount
// as "￥…元".  False when the own company's name could not be read.
bool slipDocument(TgrobalsForm& g, const Side& side, const recedit::Values& entry, plat::print::Document* doc);
// The slip previewed; the operator is told when a statement failed.
bool printEntry(TgrobalsForm& g, const Side& side, const recedit::Values& entry,
                plat::print::PrintOutput& output = plat::print::printOutput());
// The slips of stored entries, registered under the sides' print forms (the
// argument "code": the entry's number).
void registerSlipPrints(TgrobalsForm& g);

}  // namespace other_money
