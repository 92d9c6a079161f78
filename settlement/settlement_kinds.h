#pragma once
// The settlement slips, registered with the bill kinds' list
// (bills/registry.h): 进仓付款单 and 销售收款单.

namespace settlement {

// Registers them; again changes nothing.
void registerKinds();

}  // namespace settlement
