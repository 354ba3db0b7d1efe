/*
 * Registers a maker function that builds a CPlaneAIOrders for a given CPlaneAI and hands it out as
 * IPlaneAIOrders.
 */
#include "ai/plane/orders/PlaneAIOrderClasses.h"

#include "ai/plane/orders/PlaneAIOrders.h"

#include "ai/plane/pilot/PlaneAI.h"

namespace AI
{
namespace
{
std::unique_ptr<IPlaneAIOrders> makeOrders(CPlaneAI& ai) { return std::make_unique<CPlaneAIOrders>(ai); }
} // namespace

void registerPlaneAIOrders() { setPlaneAIOrdersMaker(&makeOrders); }
} // namespace AI
