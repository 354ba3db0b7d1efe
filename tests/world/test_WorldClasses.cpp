// The world's classes in the object factory's table.
#include "tests/objects/TestHost.h"

#include "world/WorldClasses.h"

#include "ballistics/BatchFactory.h"
#include "ballistics/BatchHandler.h"

#include "objects/GameObjectFactory.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

TEST(WorldClasses, TheFactoryCreatesThemByClassName)
{
    registerWorldClasses();
    // The second call must leave the tables usable, since each test here registers again and may
    // share a process with the other.
    registerWorldClasses(); // again: nothing changes
    CTestHost host;
    CGameObjectFactory factory(&host, GAME_TEST_FILE("/tactical/"));
    for (const char* name : {"CBanner", "CDistantLOD", "CDummyObject", "CForestBody", "CTrash", "CTrashAnimated",
                             "CFlareGun", "CGoProCamera", "CComplexTrigger", "CAIPoi", "CAIPoiMonitor"})
        EXPECT_TRUE(factory.hasCreator(name)) << name;
}

TEST(WorldClasses, EveryBatchFactoryKnowsTheDebrisAndEffectHandlers)
{
    // Comes before the batch factory is built, whose prototypes are checked below with no further
    // registration.
    registerWorldClasses();
    CTestHost host;
    CBatchFactory factory(7 << 10, 0, &host);
    for (const char* name : {"CBatchTrash", "CBatchTrashAnimated", "CBatchRocketFireworks", "CBatchFreeEffect",
                             "CBatchBallistics", "CBatchExplosion"})
        EXPECT_EQ(factory.getPrototypes().count(name), 1u) << name;
    // The exact size catches a duplicate as well as a handler missing from the list above, so a
    // newly registered handler needs both its name and this count updated.
    EXPECT_EQ(factory.getPrototypes().size(), 6u) << "registering twice adds nothing";
}
