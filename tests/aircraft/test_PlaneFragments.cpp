// Broken-off parts: a wing shot off becomes a fragment that owns its own
// physics aeroplane, falls in fine sub-steps near the ground, raises one
// cloud of dust and goes after its life span; an engine that comes off
// burning lets its fire die away in 20 s and its leaks in 3 s; a repaired
// part takes its fragment away; without a record, on a dedicated server or
// with a configuration of another class no aeroplane is left behind.
#include "PlaneTestHost.h"

#include "aircraft/PlaneFragment.h"

#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
constexpr char kFragmentPath[] = "LuaScripts/WorldObjects/Planes/Fragments/AeroplaneFragment.txt";
constexpr char kDust[] = "LuaScripts/WorldObjects/Emitters/DustBlow1.txt";

class PlaneFragmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.makers[kFragmentPath] = [this](int32_t gid) {
            return std::make_unique<CAeroplaneFragment>(gid, 0, &host);
        };
        host.setConfig(kFragmentPath, readFile(kFragmentPath).c_str());
        ASSERT_TRUE(plane.initialised);
        ASSERT_TRUE(plane->initKestrin());
        ASSERT_EQ(plane->getPlaneConfig().fragmentPath, kFragmentPath);
        const double start[3] = {0, 400, 0};
        ASSERT_EQ(plane->getAeroplane()->setInTheFlight(start, 0, 60), 0);
        plane->simulate(0.02f);
    }
    Kestrin::CItem* item(const char* name)
    {
        for (Kestrin::CSimpleObject* object : plane->getAeroplane()->getPointersToItems())
            if (auto* part = dynamic_cast<Kestrin::CItem*>(object); part && part->getName() == name)
                return part;
        return nullptr;
    }
    int32_t itemIndex(const char* name)
    {
        const auto& items = plane->getAeroplane()->getPointersToItems();
        for (size_t i = 0; i < items.size(); ++i)
            if (auto* part = dynamic_cast<Kestrin::CItem*>(items[i]); part && part->getName() == name)
                return static_cast<int32_t>(i);
        return -1;
    }
    // Shoots the part off and ticks the aircraft: the fragment made of it.
    CAeroplaneFragment* breakOff(const char* name)
    {
        Kestrin::CItem* part = item(name);
        if (!part)
            return nullptr;
        part->setLife(0);
        const size_t before = host.owned.size();
        plane->simulate(0.02f);
        if (host.owned.size() != before + 1)
            return nullptr;
        return dynamic_cast<CAeroplaneFragment*>(host.owned.back().get());
    }
    size_t made(const char* path) const
    {
        return static_cast<size_t>(std::count(host.created.begin(), host.created.end(), path));
    }
    CReports reports;
    CDamageHost host;
    SPlane plane{host, shippedConfig("pipit"), false, 201};
};
} // namespace

TEST_F(PlaneFragmentTest, AWingShotOffFallsRaisesOneCloudAndGoesAfterItsLifeSpan)
{
    const int32_t planes = Kestrin::g_nNumPlanes;
    const int32_t wing = itemIndex("WingL");
    CAeroplaneFragment* fragment = breakOff("WingL");
    ASSERT_NE(fragment, nullptr);
    EXPECT_FALSE(plane->getAeroplane()->isItemPresent(wing));
    EXPECT_EQ(Kestrin::g_nNumPlanes, planes + 1); // the fragment's own aeroplane
    ASSERT_NE(fragment->getAeroplane(), nullptr);
    EXPECT_TRUE(fragment->getAeroplane()->isItemPresent(wing));
    EXPECT_FALSE(fragment->getAeroplane()->isItemPresent(0));
    EXPECT_EQ(fragment->getType(), GOT_DEBRIS);
    EXPECT_EQ(fragment->getAttr().m_CountryID, 201);
    EXPECT_EQ(fragment->getAttr().m_Flags0, 7);
    EXPECT_EQ(fragment->getBodyOwnerId(), plane->getGID());
    EXPECT_EQ(fragment->getNamedParts().size(), plane->getCollisionMap().size());
    // A second part breaks off only when it has been shot off as well.
    plane->simulate(0.02f);
    EXPECT_EQ(made(kFragmentPath), 1u);

    const double span = fragment->getLifeSpan();
    const double distance = fragment->getAeroplane()->getContactDistance();
    EXPECT_DOUBLE_EQ(span, 20 + 40 * std::min(0.2 * distance, 1.0));
    const double startHeight = fragment->getDynamicBody()->getPosition()[1];
    bool coarse = false;
    int ticks = 0;
    while (!fragment->isMarkedForRemoval() && ticks < 50 * 70)
    {
        fragment->simulate(0.02f);
        ++ticks;
        if (ticks == 25)
            EXPECT_EQ(fragment->getPhysicsStep(), CAeroplaneFragment::kFineStep) << "the first second";
        if (ticks == 75 && fragment->getDynamicBody()->getPosition()[1] > startHeight - 200)
            coarse = fragment->getPhysicsStep() == 0.02f;
    }
    EXPECT_TRUE(coarse) << "free fall high above the ground in whole ticks";
    EXPECT_LT(fragment->getDynamicBody()->getPosition()[1], 5.0); // it came down
    EXPECT_EQ(fragment->getPhysicsStep(), CAeroplaneFragment::kFineStep); // on the ground
    ASSERT_TRUE(fragment->isMarkedForRemoval());
    EXPECT_NEAR(fragment->getLifeTime(), span, 0.021);
    EXPECT_TRUE(fragment->isDustMade());
    EXPECT_EQ(made(kDust), 1u);

    // Removing the fragment deletes its aeroplane.
    host.removeObject(fragment);
    EXPECT_EQ(Kestrin::g_nNumPlanes, planes);
    EXPECT_EQ(reports.texts.size(), 0u) << reports.texts.front();
}

TEST_F(PlaneFragmentTest, AnEngineThatComesOffBurningBurnsOutInTwentySecondsAndItsLeaksInThree)
{
    plane->setEngineFireIntensity(1, 1.0);
    const int32_t engineItem = itemIndex("Engine1");
    CAeroplaneFragment* fragment = breakOff("Engine1");
    ASSERT_NE(fragment, nullptr);
    SFuelEffect leak;
    leak.kind = kFuelEffectLeak;
    leak.part = engineItem;
    leak.intensity = 1;
    fragment->getEffects().fuelEffects[777] = leak;
    leak.part = itemIndex("WingR"); // a part the fragment did not take
    fragment->getEffects().fuelEffects[778] = leak;

    fragment->simulate(0.02f);
    fragment->rotateRenderRecords();
    ASSERT_TRUE(fragment->isAnimationInitialised());
    EXPECT_TRUE(fragment->isBurningMarked());
    const SFragmentEngineEffects& engine = fragment->getEffects().engines[0];
    EXPECT_NE(engine.engine, nullptr);
    EXPECT_NE(engine.airscrew, nullptr);
    EXPECT_TRUE(engine.engine->isFuelDisconnected());
    EXPECT_EQ(fragment->getEffects().fuelEffects.count(778), 0u); // cleared, then dropped

    // The animation values every fragment shows: second-world-war set.
    const SBodyRenderRecord& shown = fragment->getRenderRecord(false);
    auto has = [&](int32_t id) {
        return std::any_of(shown.m_Args.begin(), shown.m_Args.end(), [&](const SAnimationVal& v) { return v.m_iId == id; });
    };
    EXPECT_TRUE(has(20100));
    EXPECT_TRUE(has(14139));
    EXPECT_TRUE(has(50400));
    EXPECT_FALSE(has(45400));

    auto runFor = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02)); ++i)
            fragment->simulate(0.02f);
    };
    runFor(2.0);
    ASSERT_TRUE(fragment->getEffects().fuelEffects.count(777));
    EXPECT_GT(fragment->getEffects().fuelEffects.at(777).intensity, 0.0);
    runFor(1.1);
    EXPECT_EQ(fragment->getEffects().fuelEffects.count(777), 0u); // died away and dropped
    EXPECT_NEAR(engine.fireIntensity, 1.0 - 3.1 / 20.0, 0.03);
    runFor(17.0);
    EXPECT_EQ(engine.fireIntensity, 0.0);
    EXPECT_EQ(engine.fireValue, 0.0);
}

TEST_F(PlaneFragmentTest, ARepairedPartTakesItsFragmentAway)
{
    CAeroplaneFragment* fragment = breakOff("Tail");
    ASSERT_NE(fragment, nullptr);
    for (int i = 0; i < 5; ++i)
        fragment->simulate(0.02f);
    EXPECT_FALSE(fragment->isMarkedForRemoval());
    item("Tail")->reConnectToBaseItem();
    fragment->simulate(0.02f);
    EXPECT_TRUE(fragment->isMarkedForRemoval());
    EXPECT_TRUE(fragment->isReConnected());
    EXPECT_EQ(fragment->getDynamicBody(), nullptr);
}

TEST_F(PlaneFragmentTest, WithoutARecordOnADedicatedServerOrAnotherClassNoAeroplaneIsLeft)
{
    const int32_t planes = Kestrin::g_nNumPlanes;
    Kestrin::CItem* tail = item("Tail");
    tail->setLife(0);
    EXPECT_TRUE(plane->createAeroplaneFragments(plane->getAeroplane(), nullptr));
    EXPECT_TRUE(tail->isSystemHidden());
    EXPECT_TRUE(tail->isSystemDeleted());
    EXPECT_EQ(made(kFragmentPath), 0u);
    // Nothing more to let go.
    EXPECT_FALSE(plane->createAeroplaneFragments(plane->getAeroplane(), plane->createAeroplaneFragmentsInitData()));

    host.dedicated = true;
    Kestrin::CItem* rudder = item("Rudder");
    rudder->setLife(0);
    plane->simulate(0.02f);
    EXPECT_TRUE(rudder->isSystemDeleted());
    EXPECT_EQ(made(kFragmentPath), 0u);
    host.dedicated = false;

    // A configuration of another class is made and left as it is; the
    // aeroplane made for it goes.
    host.makers[kFragmentPath] = [this](int32_t gid) { return std::make_unique<CPhysicsBody>(gid, 0, &host, 0); };
    item("AileronL")->setLife(0);
    plane->simulate(0.02f);
    EXPECT_EQ(made(kFragmentPath), 1u);
    EXPECT_EQ(Kestrin::g_nNumPlanes, planes);
    EXPECT_EQ(plane->getFragmentRecord()->aeroplane, nullptr);
    EXPECT_EQ(reports.texts.size(), 0u) << reports.texts.front();
}
