#pragma once
// The inventory bill kinds, registered with the bill kinds' list
// (bills/registry.h): 仓库盘点单, 领料单, 退料单, 转仓单, 报废单, 借出/借入.

namespace inventory {

// Registers them; again changes nothing.
void registerKinds();

}  // namespace inventory
