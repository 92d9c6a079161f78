#pragma once
// The purchasing bill kinds, registered with the bill kinds' list
// (bills/registry.h): 进仓单, 工业进仓单, 采购订购单, 进货退货退款单.

namespace purchasing {

// Registers them; again changes nothing.
void registerKinds();

}  // namespace purchasing
