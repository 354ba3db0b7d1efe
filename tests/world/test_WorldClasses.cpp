// The world's classes in the object factory's table.
#include "tests/objects/TestHost.h"

#include "world/WorldClasses.h"

#include "objects/GameObjectFactory.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

TEST(WorldClasses, TheFactoryCreatesThemByClassName)
{
    registerWorldClasses();
    registerWorldClasses(); // again: nothing changes
    CTestHost host;
    CGameObjectFactory factory(&host, GAME_TEST_FILE("/tactical/"));
    for (const char* name : {"CBanner", "CDistantLOD", "CDummyObject"})
        EXPECT_TRUE(factory.hasCreator(name)) << name;
}
