// Ending the aircraft's trail items: both items of an engine, every engine,
// the smoke generators on their payload slots, the range check, the
// mission without a batch factory and the uninit that ends them all.
#include "PlaneTestHost.h"

#include "aircraft/PlaneContactMessages.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
// A mission host whose batch factory is any object the test names.
class CTrailHost : public CDamageHost
{
public:
    CGameObject* getBatchFactory() const override { return factory; }
    // Null until SetUp points it at the aircraft. These tests need it to be non-null, and one sets
    // it back to null to take the other path.
    CGameObject* factory = nullptr;
};

// The remaining time (4) differs from the end time (0.5) on purpose: were they equal, isEnded
// could not tell a shortened life from an untouched one. The empty braces zero the other fields,
// m_uReleased among them.
SPlaneTrailItem runningItem()
{
    SPlaneTrailItem item{};
    item.m_fRemainingTime = 4;
    item.m_fEndTime = 0.5f;
    item.m_auEmission[0] = item.m_auEmission[1] = item.m_auEmission[2] = 1;
    return item;
}

// An ended item has its remaining time cut to its end time, its release flag set and its three
// emissions off. A fresh runningItem() fails each part: 4 is not 0.5, 0 is not 1, 1 is not 0. The
// exact float comparison holds because the one value is expected to be a copy of the other.
bool isEnded(const SPlaneTrailItem& item)
{
    return item.m_fRemainingTime == item.m_fEndTime && item.m_uReleased == 1 && item.m_auEmission[0] == 0 &&
           item.m_auEmission[1] == 0 && item.m_auEmission[2] == 0;
}

class PlaneTrailRemovalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plane.initialised);
        ASSERT_TRUE(plane->initKestrin());
        host.factory = plane.plane.get();
    }
    CReports reports;
    // Declared before the aircraft, which takes it in its initialiser and so must be built after
    // it and destroyed before it.
    CTrailHost host;
    SPlane plane{host, shippedConfig("heron")};
};
} // namespace

TEST_F(PlaneTrailRemovalTest, AnEngineEndsBothItemsAndTheOthersKeepTheirs)
{
    ASSERT_EQ(plane->getNumEngines(), 2);
    SPlaneTrailItem items[2][2] = {{runningItem(), runningItem()}, {runningItem(), runningItem()}};
    // Engines count from 1 but the array from 0, so engine 2's items are items[1].
    for (int32_t engine = 1; engine <= 2; ++engine)
        for (int32_t which = 0; which < kEngineTrailItems; ++which)
            plane->setEngineTrailItem(engine, which, &items[engine - 1][which]);

    plane->deleteEngineTrailsEffects(2);
    EXPECT_TRUE(isEnded(items[1][0]));
    EXPECT_TRUE(isEnded(items[1][1]));
    EXPECT_EQ(plane->getEngineTrailItem(2, kEngineAirWashItem), nullptr);
    EXPECT_EQ(plane->getEngineTrailItem(2, kEngineCondensationItem), nullptr);
    EXPECT_FALSE(isEnded(items[0][0]));
    EXPECT_EQ(plane->getEngineTrailItem(1, kEngineAirWashItem), &items[0][0]);

    // Engine 3 of a twin: reported, nothing cleared.
    plane->deleteEngineTrailsEffects(3);
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::deleteEngineTrailsEffects: Engine number is out of range: "
                              "[1...2]!\nnumEngine = 3\nAirplane model name: \"Heron\" (result 21)"),
              1u);
    EXPECT_EQ(plane->getEngineTrailItem(1, kEngineCondensationItem), &items[0][1]);

    // Without a number it covers every engine. Engine 2's references are already null here, so
    // this also passes over empty ones, and the report count stays at the one from engine 3.
    plane->deleteEngineTrailsEffects();
    EXPECT_TRUE(isEnded(items[0][0]));
    EXPECT_TRUE(isEnded(items[0][1]));
    EXPECT_EQ(plane->getEngineTrailItem(1, kEngineCondensationItem), nullptr);
    EXPECT_EQ(reports.countOf("deleteEngineTrailsEffects"), 1u);
}

TEST_F(PlaneTrailRemovalTest, WithoutABatchFactoryTheReferencesAreOnlyDropped)
{
    host.factory = nullptr;
    SPlaneTrailItem wash = runningItem(), smoke = runningItem();
    plane->setEngineTrailItem(1, kEngineAirWashItem, &wash);
    plane->setSmokeGenerator(0, 12, &smoke);
    plane->deleteEngineTrailsEffects(1);
    plane->deleteSmokeGeneratorTrailsEffects();
    EXPECT_EQ(plane->getEngineTrailItem(1, kEngineAirWashItem), nullptr);
    EXPECT_EQ(plane->getSmokeGeneratorTrailItem(0), nullptr);
    // The references are gone, yet the items still run: their remaining time is 4 and their
    // emissions are on.
    EXPECT_FALSE(isEnded(wash));
    EXPECT_FALSE(isEnded(smoke));
}

TEST_F(PlaneTrailRemovalTest, SmokeGeneratorsOnPayloadSlotsAreEndedAndUninitEndsEverything)
{
    SPlaneTrailItem smoke[3] = {runningItem(), runningItem(), runningItem()};
    plane->setSmokeGenerator(0, 20, &smoke[0]);
    plane->setSmokeGenerator(1, -1, &smoke[1]); // rides on no payload slot: kept
    plane->setSmokeGenerator(2, 22, &smoke[2]);
    plane->deleteSmokeGeneratorTrailsEffects();
    EXPECT_TRUE(isEnded(smoke[0]));
    EXPECT_TRUE(isEnded(smoke[2]));
    EXPECT_FALSE(isEnded(smoke[1]));
    EXPECT_EQ(plane->getSmokeGeneratorTrailItem(0), nullptr);
    EXPECT_EQ(plane->getSmokeGeneratorTrailItem(1), &smoke[1]);

    // Fresh items, since smoke[0] has already ended and would pass the check whatever uninit did.
    // Generator 0 takes a new one because its reference was cleared above.
    SPlaneTrailItem wash = runningItem(), trail = runningItem(), again = runningItem();
    plane->setEngineTrailItem(2, kEngineAirWashItem, &wash);
    plane->setEngineTrailItem(1, kEngineCondensationItem, &trail);
    plane->setSmokeGenerator(0, 20, &again);
    plane->uninit();
    EXPECT_TRUE(isEnded(wash));
    EXPECT_TRUE(isEnded(trail));
    EXPECT_TRUE(isEnded(again));
    EXPECT_EQ(reports.countOf("deleteEngineTrailsEffects"), 0u);
}
