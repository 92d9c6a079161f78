#include "settlement/settlement_kinds.h"

namespace settlement {

void registerKinds() {}

}  // namespace settlement
