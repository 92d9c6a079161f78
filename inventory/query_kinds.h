#pragma once
// The inventory kinds whose bill forms live elsewhere, as far as their
// queries read them: tables, rights key, the number's name and the query.
// The query forms of the requisition, the material return, the loan and
// the stocktake are registered on these.

#include "bills/kind.h"

namespace inventory {

// The kind a query form lists ("Tout_cxForm", "Tturn_cxForm",
// "Tloan_cxForm", "Tcheck_cxForm"); nullptr for any other name.
const bill::Kind* queryKind(const QString& formName);

}  // namespace inventory
