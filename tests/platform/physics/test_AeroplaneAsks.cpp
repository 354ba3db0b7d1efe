// What the aeroplane's walks ahead ask for: of the object, the stretch a
// step touches (its parts' records before the draw arguments, what a reading
// of those touches, the cockpit's instruments up to the payload lists'
// slots, the release requests' heads) and nothing of the members a step
// does not touch, laid after them; of the engines, each up to its axes'
// ranges.
#include "FlightFixture.h"

#include "platform/physics/CacheLines.h"
#include "tests/support/AskedStretches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{
class AeroplaneAsksTest : public physics_test::FlightTest
{
};

size_t bytesBetween(const void* from, const void* to)
{
    return static_cast<size_t>(static_cast<const char*>(to) - static_cast<const char*>(from));
}

TEST_F(AeroplaneAsksTest, TheObjectWalkAsksWhatAStepTouchesAndNotTheSlotsNorTheMembersAfterThem)
{
    fly("Heron", 1000, 300);
    run(0.2);
    const Kestrin::CAeroplane& plane = *m_Plane;
    const std::vector<Kestrin::SAskedStretch> listed =
        test_support::listAsks([&](Kestrin::CLineAsks& asks) { plane.prefetchObjectLines(asks); });

    Kestrin::CCockpitInstruments& cockpit = *m_Plane->getPointerToCockpitInstruments();
    const Kestrin::SPayloadLists& lists = cockpit.getPayloadLists();
    const Kestrin::SReleaseRequest& bombs = cockpit.getBombReleaseRequest();
    const Kestrin::SReleaseRequest& rockets = cockpit.getRocketLaunchRequest();
    const struct
    {
        const char* what;
        const void* data;
        size_t bytes;
    } read[] = {
        {"the body", plane.getPointerToDynamicBody(), sizeof(Kestrin::CDynamicBody)},
        {"the controls", m_Plane->getPointerToControlSystem(), sizeof(Kestrin::CControlSystem)},
        {"the gear", plane.getPointerToLandingGear(), sizeof(Kestrin::CLandingGear)},
        {"the fuel", m_Plane->getPointerToFuelSystem(), sizeof(Kestrin::CFuelSystem)},
        {"the instruments' record", plane.getPointerToInstruments(), sizeof(Kestrin::SInstruments)},
        {"the stores", plane.getPointerToStoresRelease(), sizeof(Kestrin::CStoresRelease)},
        {"the cockpit's instrument sounds", cockpit.m_abInstrumentSounds, sizeof(cockpit.m_abInstrumentSounds)},
        {"the payload lists' counts and selectors", &lists, bytesBetween(&lists, lists.m_aBombSlots)},
        {"the bomb request's head", &bombs, bytesBetween(&bombs, bombs.m_aSlots)},
        {"the rocket request's head", &rockets, bytesBetween(&rockets, rockets.m_aSlots)},
    };
    for (const auto& block : read)
    {
        ASSERT_NE(block.data, nullptr) << block.what;
        EXPECT_TRUE(test_support::asksCover(listed, block.data, block.bytes)) << block.what;
    }
    // The heads' members themselves, whatever the order inside a head.
    for (const Kestrin::SReleaseRequest* request : {&bombs, &rockets})
    {
        EXPECT_TRUE(test_support::asksCover(listed, &request->m_nCount, sizeof(request->m_nCount)));
        EXPECT_TRUE(test_support::asksCover(listed, &request->m_iMarker, sizeof(request->m_iMarker)));
    }
    EXPECT_TRUE(test_support::asksCover(listed, &lists.m_iRocketSelector, sizeof(lists.m_iRocketSelector)));

    const struct
    {
        const char* what;
        const void* data;
        size_t bytes;
    } unread[] = {
        {"the payload lists' slots", lists.m_aBombSlots, bytesBetween(lists.m_aBombSlots, &lists + 1)},
        {"the bomb request's slots", bombs.m_aSlots, sizeof(bombs.m_aSlots)},
        // The rocket request's slots, then every member after them: those of
        // the cockpit a step does not read and the aeroplane's own rare ones.
        {"the rocket request's slots and all after them", rockets.m_aSlots, bytesBetween(rockets.m_aSlots, &plane + 1)},
    };
    for (const auto& block : unread)
        EXPECT_FALSE(test_support::asksTouch(listed, block.data, block.bytes)) << block.what;
    for (const Kestrin::SAskedStretch& stretch : listed)
    {
        EXPECT_GE(static_cast<const void*>(stretch.data), static_cast<const void*>(&plane));
        EXPECT_LE(static_cast<const char*>(stretch.data) + stretch.bytes, reinterpret_cast<const char*>(&plane + 1));
    }
}

// Of each engine the walk of the parts asks from the engine's start over
// all a step reads (its starter, its oil system), not the whole object: its
// axes' ranges, last, are read only as an axis is set.
TEST_F(AeroplaneAsksTest, TheWalkOfThePartsAsksEachEngineUpToItsAxesRanges)
{
    fly("Heron", 1000, 300);
    run(0.2);
    ASSERT_GT(m_Plane->getNumberOfEngines(), 0);
    const std::vector<Kestrin::SAskedStretch> listed =
        test_support::listAsks([&](Kestrin::CLineAsks& asks) { m_Plane->prefetchForNextStep(asks); });
    for (int32_t i = 0; i < m_Plane->getNumberOfEngines(); ++i)
    {
        Kestrin::CEngine* engine = m_Plane->getPointerToEngine(i);
        const auto own = std::find_if(listed.begin(), listed.end(),
                                      [engine](const Kestrin::SAskedStretch& s) { return s.data == engine; });
        ASSERT_NE(own, listed.end()) << "engine " << i;
        EXPECT_TRUE(test_support::asksCover(listed, engine->getPointerToStarter(), sizeof(Kestrin::CStarter)))
            << "engine " << i;
        EXPECT_TRUE(test_support::asksCover(listed, engine->getPointerToOilSystem(), sizeof(Kestrin::SOilSystem)))
            << "engine " << i;
        EXPECT_LT(own->bytes, sizeof(Kestrin::CEngine)) << "engine " << i;
    }
}
} // namespace
