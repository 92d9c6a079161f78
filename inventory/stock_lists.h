#pragma once
// The four stock reports as lists: 库存数量表 (Tkc_nameForm), 库存明细表
// (Tkc_mxForm), 库存金额表 (Tkc_moneyForm) and 库存告警表 (Tkc_alarmForm),
// each filled by its report of stock_reports, printed as Tkc_nameprintForm,
// Tkc_mxprintForm, Tkc_moneyprintForm and Tkc_alarmprintForm.

#include "listing/spec.h"

namespace stock_lists {

const listing::Spec& quantity();
const listing::Spec& detail();
const listing::Spec& value();
const listing::Spec& alarm();

}  // namespace stock_lists
