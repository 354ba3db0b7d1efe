#pragma once
// Installs the orders every AI pilot takes from then on.
namespace AI
{
void registerPlaneAIOrders();
} // namespace AI
