#pragma once
// The sales bill kinds, registered with the bill kinds' list
// (bills/registry.h): 销售单, 现款销售单, 磅单, 销售订单, 前台零售,
// 销售退货退款单.

namespace sales {

// Registers them; again changes nothing.
void registerKinds();

}  // namespace sales
