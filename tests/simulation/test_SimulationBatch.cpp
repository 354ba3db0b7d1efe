// The batch factory in the step: items made through the thread, their ids
// among the removed objects in the step they end, the render copies.
#include "simulation/SimulationThread.h"

#include "SimulationNeighbourDoubles.h"

#include "ballistics/BatchExplosion.h"
#include "ballistics/BatchFactory.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
// A single test takes one puff item from creation to removal. Creation is refused while there is
// no factory and for a type that is no bullet. Once made, the item ages with the ticks, and by the
// third its id has joined the thread's removed objects.
constexpr const char* kFactory = "LuaScripts/WorldObjects/BatchFactory.txt";
constexpr const char* kPuff = "LuaScripts/WorldObjects/Puff.txt";
using SimulationBatchTest = SimulationClockTest;
} // namespace

TEST_F(SimulationBatchTest, ItemsLiveInTheStepAndTheirIdsAreRemovedWhenTheyEnd)
{
    CRegistryThread thread;
    EXPECT_EQ(thread.createBatchItem(kPuff, 208), nullptr) << "no factory between missions";
    startRunning(thread);
    auto* factory = dynamic_cast<CBatchFactory*>(thread.createObject(kFactory));
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(thread.getBatchFactory(), factory);
    EXPECT_EQ(thread.createBatchItem(kPuff, 288), nullptr) << "an explosion is no bullet";
    auto* item = static_cast<SBatchExplosionItem*>(thread.createBatchItem(kPuff, 208));
    ASSERT_NE(item, nullptr);
    CBatchHandler* handler = factory->getHandlerByName(kPuff);
    // The id is worked out while the item still exists, because the handler is empty by the time
    // the id is compared.
    const int32_t gid = handler->makeGlobalId(0);
    // The removed list may already hold ids, so the check is for growth by exactly one, with the
    // new id last.
    const int32_t removedBefore = thread.getRemovedBodies().size();
    const uint32_t start = thread.getTickCount();
    runTo(thread, start + 1);
    ASSERT_EQ(handler->getItemCount(), 1);
    EXPECT_EQ(reinterpret_cast<SBatchItemHeader*>(handler->getItemAddress(0, 0))->m_iAge, 1) << "the render copy is fresh";
    runTo(thread, start + 3);
    EXPECT_EQ(handler->getItemCount(), 0);
    const CQuickVector<int32_t>& removed = thread.getRemovedBodies();
    ASSERT_EQ(removed.size(), removedBefore + 1);
    EXPECT_EQ(removed[removed.size() - 1], gid);
}
