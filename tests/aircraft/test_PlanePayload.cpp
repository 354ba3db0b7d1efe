// The aircraft's stores: loading from the payload variant, fuses, bay
// doors, the push out of the holder, every way a release is made, and a
// store knocked off by a hit on its holder's part.
#include "GunTestHost.h"
#include "PlaneSystemSteps.h"

#include "aircraft/BombDoor.h"
#include "aircraft/PlanePayload.h"

#include "ballistics/Ballistics.h"
#include "ballistics/ClusterBallistics.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
// These names tie three things together: the host's configs, the host's makers and the paths
// written in the Ammunition block of kStores. They have to match to the letter.
constexpr const char* kBombStore = "Stores/Bomb.txt";
constexpr const char* kRocketStore = "Stores/Rocket.txt";

// Four holders under the Pipit: 0 and 1 push their stores 1 m down, 2 sits
// in bay 1 (doors), 3 waits for 0 and lies in bay 0 (no doors); variant 1
// loads bombs on 0..2 and a rocket on 3.
constexpr const char* kStores = R"(
attach 30 { position = 0, -0.5, 0 }
attach 31 { position = 0, -0.5, 1 }
attach 32 { position = 0, -0.5, -1 }
attach 33 { position = 1, -0.5, 0 }
BombDoorPeriod0 = 2, 1e10, 2, 0
BombDoorPeriod1 = 4, 1e10, 1, 1
BombHolder 0 { AttachIdx = 30; PushRange = 0, -1, 0; ThrowSoundType = 2 }
BombHolder 1 { AttachIdx = 31; PushRange = 0, -1, 0 }
BombHolder 2 { AttachIdx = 32; BombDoor = 1 }
BombHolder 3 { AttachIdx = 33; BombDoor = 0; blockholders = 0 }
Ammunition 1 {
    name = "Bombs"
    GunAmmunition0 = 0
    GunAmmunition1 = 0
    Bomb0 = 0, "Stores/Bomb.txt"
    Bomb1 = 1, "Stores/Bomb.txt"
    Bomb2 = 2, "Stores/Bomb.txt"
    Bomb3 = 3, "Stores/Rocket.txt"
}
)";

// An armed aircraft with the holders above, or with another text in their place. Its constructor
// only selects variant 1; the stores themselves are made and hung on by the first call of
// stores().
struct SStoresPlane : SArmedPlane
{
    // withStores runs while the base's arguments are evaluated, so the host knows both stores
    // before the aircraft is built. It is static because no member exists yet at that point.
    explicit SStoresPlane(CGunHost& host, const std::string& extra = kStores) : SArmedPlane(host, withStores(host, extra))
    {
        plane->setPayloadVariant(1);
    }
    static const std::string& withStores(CGunHost& host, const std::string& extra)
    {
        host.setConfig(kBombStore, "class_name = CBallistics\nobject_name = Bomb\nMass = 50\nR = 0.1\n");
        host.setConfig(kRocketStore,
                       "class_name = CRocket\nobject_name = Rocket\nMass = 10\nR = 0.04\nEngineThrust = 3000\n");
        // The makers keep a reference to the host and may run in any later step, so the host must
        // outlive the aircraft. The tests declare it first for that reason.
        host.makers[kBombStore] = [&host](int32_t gid) { return std::make_unique<CBallistics>(gid, 0, &host); };
        host.makers[kRocketStore] = [&host](int32_t gid) { return std::make_unique<CRocket>(gid, 0, &host); };
        return extra;
    }
    // Steps of the stores, 0.02 s each.
    void stores(int32_t steps = 1)
    {
        // Fifty steps make one second; the step counts in the tests are the configured times
        // divided by 0.02.
        for (int32_t i = 0; i < steps; ++i)
            plane->storesStep(0.02);
    }
    Kestrin::CStoresRelease& release() { return *plane->getAeroplane()->getPointerToStoresRelease(); }
    Kestrin::CCockpitInstruments& cockpit() { return *plane->getAeroplane()->getPointerToCockpitInstruments(); }
    int32_t state(int32_t slot) { return plane->getPayloadSlot(slot).state; }
};
} // namespace

TEST(PlanePayload, TheVariantsStoresHangOnTheirSlotsWithinTheFirstTick)
{
    CGunHost host;
    SStoresPlane plane(host);
    // Choosing the variant has hung nothing on yet.
    for (int32_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(plane.state(slot), SLOT_EMPTY);
    plane.stores();
    const int32_t kinds[] = {STORE_OTHER, STORE_OTHER, STORE_OTHER, STORE_ROCKET};
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        const SPayloadSlotState& s = plane->getPayloadSlot(slot);
        EXPECT_EQ(s.state, SLOT_ATTACHED) << slot;
        EXPECT_EQ(s.kind, kinds[slot]) << slot;
        ASSERT_NE(s.store, nullptr);
        // A loaded store is attached to the aircraft as its parent and also marked as belonging to
        // it. The two are separate: a store in free flight has no parent any more.
        EXPECT_EQ(s.store->getParent(), plane.plane.get());
        EXPECT_EQ(s.store->getAttr().m_BelongsToID, plane->getGID());
        EXPECT_EQ(plane->getAttachInfo(s.store)->m_iAttachSiteID, 30 + slot);
    }
    // Slots 0 to 2 count, slot 3 does not.
    EXPECT_EQ(plane->getBombsCount(), 3) << "the rocket is no bomb";
    // Nothing more is made while the slots are full.
    const size_t made = host.created.size();
    plane.stores(10);
    EXPECT_EQ(host.created.size(), made);
}

TEST(PlanePayload, ASlotWithoutAttachSiteEndsTheListAndAnEmptiedSlotReloadsOnlyWithUnlimitedAmmunition)
{
    CGunHost host;
    // Slot 1 has no site: slots 2 and 3 are never loaded.
    std::string text = kStores;
    // The search is case-sensitive and finds the holder's entry, not the "attach 31" line. Site 0
    // stands for no site, and loading stops at the first such slot instead of skipping it.
    text.replace(text.find("AttachIdx = 31"), 14, "AttachIdx = 0");
    SStoresPlane plane(host, text);
    plane.stores();
    EXPECT_EQ(plane.state(0), SLOT_ATTACHED);
    for (int32_t slot : {1, 2, 3})
        EXPECT_EQ(plane.state(slot), SLOT_EMPTY) << slot;

    // Slot 0 released and gone: with unlimited ammunition it is loaded again
    // after its reload time (3 s), without it never.
    for (bool unlimited : {false, true})
    {
        plane->setUnlimAmmo(unlimited);
        plane->releasePayloadSlot(0, 0, false);
        plane.stores(30);
        ASSERT_EQ(plane.state(0), SLOT_EMPTY) << unlimited;
        plane.stores(100);
        EXPECT_EQ(plane.state(0), SLOT_EMPTY) << unlimited;
        plane.stores(40);
        EXPECT_EQ(plane.state(0), unlimited ? SLOT_ATTACHED : SLOT_EMPTY) << unlimited;
    }
}

TEST(PlanePayload, BombFusesFollowTheSafetyLeverWhileRocketsStayLive)
{
    CGunHost host;
    SStoresPlane plane(host);
    plane.stores();
    // Reads the fuse from the store that hangs there now. The cast also works for the rocket, but
    // the slot must hold a store, as a null result is dereferenced.
    auto fuse = [&](int32_t slot) {
        return dynamic_cast<CBallistics*>(plane->getPayloadSlot(slot).store)->getParameters()->m_bFuseActive;
    };
    for (double lever : {0.0, 0.49, 0.5, 1.0})
    {
        plane.release().setBombExplosionFusePosition(lever);
        // The lever alone changes nothing on a store; the next step carries its position to the
        // fuses. Exactly 0.5 already counts as fuses off.
        plane.stores();
        EXPECT_EQ(fuse(0), lever < 0.5) << lever;
        EXPECT_TRUE(fuse(3)) << lever;
    }
    // The safety toggle moves the lever.
    plane->press(StoreControl::kBombSafetyToggle);
    plane.stores();
    plane->idle();
    EXPECT_EQ(plane.release().getBombExplosionFusePosition(), 0.0);
}

TEST(PlanePayload, BombDoorsOpenHoldAndCloseInTheirTimes)
{
    CFGREADER config;
    // In order: the opening time, the time held open, the closing time, and whether the bay has
    // doors. A hold of 1e10 s amounts to staying open until a command closes the bay.
    const char text[] = "BombDoorPeriod0 = 4, 0.5, 2, 0\nBombDoorPeriod1 = 2, 1e10, 1, 1\n";
    config.ParseText(text, sizeof text - 1, "doors");
    CBombDoor doors;
    doors.init(config);
    ASSERT_EQ(doors.getNumStages(), 2);
    // Bay 0 with its 4 s is chosen over bay 1 with 2 s, and the phase below follows it.
    EXPECT_EQ(doors.getOpeningStage(), 0) << "the longest opening above 1 s reports";

    // -1 commands every bay at once.
    doors.openCommand(-1);
    EXPECT_TRUE(doors.simulate(1.0f)) << "doors leaving their rest";
    EXPECT_FLOAT_EQ(doors.getPosition(0), 0.25f);
    EXPECT_FLOAT_EQ(doors.getPhase(), 0.25f);
    EXPECT_TRUE(doors.isOpening());
    // What is left of the opening: 4 s times (1 - 0.25). An index that names no bay has no delay.
    EXPECT_FLOAT_EQ(doors.getDoorDelay(0), 3.0f);
    EXPECT_EQ(doors.getDoorDelay(-1), 0.0f);
    EXPECT_EQ(doors.getDoorDelay(2), 0.0f);
    // Bay 1 reaches its end here, yet the call returns false. The return value tells of doors
    // leaving their rest or closing fully; the end of an opening is told by takeOpenedEvent.
    EXPECT_FALSE(doors.simulate(1.0f));
    EXPECT_EQ(doors.getState(1), DOOR_OPEN);
    EXPECT_TRUE(doors.takeOpenedEvent());
    doors.simulate(2.0f);
    EXPECT_EQ(doors.getState(0), DOOR_OPEN);
    EXPECT_EQ(doors.getDoorDelay(0), 0.0f);
    // The bay without doors closes after its hold time; the other stays.
    doors.simulate(0.6f);
    EXPECT_EQ(doors.getState(0), DOOR_CLOSING);
    doors.simulate(1.0f);
    EXPECT_FLOAT_EQ(doors.getPosition(0), 0.5f);
    EXPECT_TRUE(doors.simulate(1.0f)) << "closed";
    EXPECT_EQ(doors.getState(0), DOOR_CLOSED);
    EXPECT_EQ(doors.getState(1), DOOR_OPEN);
    EXPECT_TRUE(doors.takeClosedEvent());

    // A blocked bay opens to 0.1 only and closes from there.
    doors.setBlocked(0, true);
    doors.openCommand(0);
    // Three of the four seconds would bring an unblocked bay to 0.75. Closing then starts from
    // 0.1, and 0.1 s of the 2 s takes off 0.05.
    doors.simulate(3.0f);
    EXPECT_FLOAT_EQ(doors.getPosition(0), CBombDoor::kBlockedPosition);
    doors.closeCommand(0);
    doors.simulate(0.1f);
    EXPECT_FLOAT_EQ(doors.getPosition(0), 0.05f);
    // Releases pass a bay without doors, a bay with doors only while it opens.
    EXPECT_TRUE(doors.admitsRelease(-1));
    EXPECT_TRUE(doors.admitsRelease(0));
    EXPECT_TRUE(doors.admitsRelease(1));
    doors.closeCommand(1);
    EXPECT_FALSE(doors.admitsRelease(1));
    EXPECT_FALSE(doors.admitsRelease(2));
}

TEST(PlanePayload, ThePilotsDoorCommandMovesTheBaysWithDoorsAndEveryDoorIsSent)
{
    CGunHost host;
    SStoresPlane plane(host);
    EXPECT_TRUE(plane->isAnyBombBayOpen() == false);
    plane->press(StoreControl::kBombDoorsOpen);
    plane.stores();
    // Ends the press, so that the following steps do not see the button again.
    plane->idle();
    EXPECT_TRUE(plane.release().getBombDoorsFlag());
    // Five seconds, longer than the 4 s bay 1 needs.
    plane.stores(250);
    EXPECT_EQ(plane->getBombDoor().getPosition(1), 1.0f);
    EXPECT_EQ(plane->getBombDoor().getPosition(0), 0.0f) << "the bay without doors waits for a release";
    EXPECT_EQ(plane.release().getBombDoorPosition(1), 1.0);
    // An index without a bay is sent as closed.
    EXPECT_EQ(plane.release().getBombDoorPosition(3), 0.0);
    EXPECT_TRUE(plane->isAnyBombBayOpen());
    plane->press(StoreControl::kBombDoorsClose);
    plane.stores();
    plane->idle();
    // 1.2 s, longer than the 1 s of closing.
    plane.stores(60);
    EXPECT_EQ(plane->getBombDoor().getState(1), DOOR_CLOSED);
    EXPECT_FALSE(plane->isAnyBombBayOpen());
}

TEST(PlanePayload, AReleasedStoreIsPushedDownItsHolderAndThenFliesFree)
{
    struct SCase
    {
        const char* name;
        double acceleration_y; // reported by the aircraft, its own axes
        // From half g t squared = 1 m follows t = 0.45 s, or 22.6 steps, rounded up to 23.
        int32_t leavesAfter;   // steps; -1 never
    } cases[] = {
        {"level flight: gravity pushes it 1 m in 0.45 s", 0, 23},
        {"falling with gravity: it stays in its holder", -Kestrin::g_SeaLevelGravitation, -1},
    };
    for (const SCase& c : cases)
    {
        CGunHost host;
        SStoresPlane plane(host);
        plane.stores();
        Kestrin::CDynamicBody& body = *plane->getAeroplane()->getPointerToDynamicBody();
        // A step of no time leaves the body where it is with that acceleration.
        body.integrate(Kestrin::Vec3(0, c.acceleration_y * body.getMass(), 0), Kestrin::Vec3(0, 0, 0), 1e-9);
        // Fetched before the release, because the slot forgets its store when it leaves.
        CAttachedObject* store = plane->getPayloadSlot(0).store;
        plane->releasePayloadSlot(0, 0, false);
        EXPECT_EQ(plane->getSoundState().storeRelease[1].event, 1) << c.name << ": sound type 2";
        int32_t steps = 0;
        // The limit of 60 steps, 1.2 s, ends the loop for the store that never leaves.
        while (plane.state(0) == SLOT_RELEASED && steps < 60)
        {
            plane.stores();
            ++steps;
        }
        if (c.leavesAfter < 0)
        {
            EXPECT_EQ(plane.state(0), SLOT_RELEASED) << c.name;
            EXPECT_EQ(store->getAttachOffset()[1], 0.0f) << c.name;
            continue;
        }
        EXPECT_NEAR(steps, c.leavesAfter, 1) << c.name;
        EXPECT_EQ(store->getParent(), nullptr) << c.name;
        // Gravity's speed after the push, straight down.
        EXPECT_NEAR(store->getVelocity()[1], -Kestrin::g_SeaLevelGravitation * 0.45, 0.3) << c.name;
    }

    // Without a push range the store leaves at once, at the aircraft's velocity.
    CGunHost host;
    SStoresPlane plane(host);
    plane.stores();
    const double forward[3] = {50, 0, 0};
    plane->getAeroplane()->getPointerToDynamicBody()->setVelocity(forward);
    // Slot 2 has no PushRange, so a single step empties it. Bay 1 is still shut: a release of a
    // named slot made this way does not wait for the doors.
    CAttachedObject* store = plane->getPayloadSlot(2).store;
    plane->releasePayloadSlot(2, 0, false);
    plane.stores();
    EXPECT_EQ(plane.state(2), SLOT_EMPTY);
    EXPECT_NEAR(store->getVelocity()[0], 50, 1e-3);
}

TEST(PlanePayload, ThreePressesReleaseThreeSinglesAFifthOfASecondApart)
{
    CGunHost host;
    SStoresPlane plane(host);
    plane.stores();
    // Given before the presses, since the third single finds slot 2 only if its bay is already
    // opening.
    plane.release().setBombDoorsCommand(true); // bay 1 opens for slot 2
    // One button event carries the number of presses in its upper bits, and each press becomes one
    // single release.
    plane->button(StoreControl::kThrowBombs, inputinterface::BUTTON_DOWN | (3 << inputinterface::BUTTON_PRESSES_SHIFT));
    plane.stores();
    plane->idle();
    EXPECT_EQ(plane.state(0), SLOT_RELEASED) << "the first at once";
    EXPECT_EQ(plane.state(1), SLOT_ATTACHED);
    // 0.18 s after the first release the second is still due; two more steps pass the 0.2 s.
    plane.stores(9);
    EXPECT_EQ(plane.state(1), SLOT_ATTACHED);
    plane.stores(2);
    // Not compared with SLOT_RELEASED, because a store may already have left its holder. That
    // matters for slot 2, which has no push.
    EXPECT_NE(plane.state(1), SLOT_ATTACHED) << "the second 0.2 s later";
    // Counts the singles still to come, not those made.
    EXPECT_EQ(plane->getStores().bombSeries.count, 1);
    plane.stores(10);
    EXPECT_NE(plane.state(2), SLOT_ATTACHED) << "the third in its bay";
    EXPECT_EQ(plane->getStores().bombSeries.count, 0);
    EXPECT_EQ(plane.release().getReleaseCalls(), 3);
    // The size of the last release: three calls of one store each, where a salvo is one call of
    // several.
    EXPECT_EQ(plane.release().getLastRelease(), 1);
}

TEST(PlanePayload, ASalvoOpensTheBayAndSpacesItsStoresBehindTheDoors)
{
    CGunHost host;
    SStoresPlane plane(host);
    plane.stores();
    plane.cockpit().setBombsPerRelease(4);
    // Bay 1 has doors and is shut: the salvo opens it and skips its slot.
    plane->throwBombSalvo(0);
    // The number asked for is recorded, although only two stores go.
    EXPECT_EQ(plane.release().getLastRelease(), 4);
    EXPECT_EQ(plane.state(0), SLOT_RELEASED);
    EXPECT_EQ(plane.state(1), SLOT_RELEASED);
    EXPECT_EQ(plane.state(2), SLOT_ATTACHED) << "its bay was closed";
    EXPECT_EQ(plane.state(3), SLOT_ATTACHED) << "it waits for slot 0; and rockets stay for rocket releases";
    EXPECT_FLOAT_EQ(plane->getPayloadSlot(0).releaseDelay, 0.0f);
    // Both slots are released in the same call; the spacing lies in the delay that each one waits
    // out before it is let go.
    EXPECT_FLOAT_EQ(plane->getPayloadSlot(1).releaseDelay, kSalvoSpacing);
    EXPECT_EQ(plane->getBombDoor().getState(1), DOOR_CLOSED) << "a closed bay with doors admits nothing";
    // An opening bay lets its store go after the rest of the door time.
    plane.release().setBombDoorsCommand(true);
    // One second of the 4 s opening puts bay 1 near 0.25, so about 3 s remain. The check reads the
    // true position, so it does not depend on the step in which the doors began to move.
    plane.stores(50);
    plane->throwBombSalvo(2);
    EXPECT_EQ(plane.state(2), SLOT_RELEASED);
    EXPECT_NEAR(plane->getPayloadSlot(2).releaseDelay, 4 * (1 - plane->getBombDoor().getPosition(1)), 1e-5);
}

TEST(PlanePayload, AnAutomaticSequenceReleasesOneEntryPerIntervalAndEndsAQuarterSecondLater)
{
    struct SCase
    {
        double interval;
        // 0.5 s make 25 steps. With an interval of 0 both entries leave in the same step, so the
        // loop below does not run.
        int32_t stepsToSecond; // until slot 1 leaves
    } cases[] = {{0.5, 25}, {0, 0}};
    for (const SCase& c : cases)
    {
        CGunHost host;
        SStoresPlane plane(host);
        plane.stores();
        // A reference into the instruments: the test writes the request there, and the aircraft
        // clears it in the same place when the sequence is over.
        Kestrin::SReleaseRequest& request = plane.cockpit().getBombReleaseRequest();
        request.m_nCount = 2;
        request.m_dInterval = c.interval;
        request.m_aSlots[0] = 0;
        request.m_aSlots[1] = 1;
        // Any value other than -1, so that the clearing shows.
        request.m_iMarker = 7;
        plane.stores();
        EXPECT_EQ(plane.state(0), SLOT_RELEASED) << c.interval;
        int32_t steps = 0;
        while (plane.state(1) == SLOT_ATTACHED && steps < 100)
        {
            plane.stores();
            ++steps;
        }
        EXPECT_NEAR(steps, c.stepsToSecond, 1) << c.interval;
        // -1 stands for a sequence whose entries are all released but which has not ended; 0
        // stands for none running.
        EXPECT_EQ(plane->getStores().bombSequence.remaining, -1) << c.interval;
        // 0.24 s, just short of the quarter second; two steps more make 0.28 s and pass it.
        plane.stores(12);
        EXPECT_EQ(request.m_nCount, 2) << "still ending";
        plane.stores(2);
        EXPECT_EQ(request.m_nCount, 0) << c.interval;
        EXPECT_EQ(request.m_iMarker, -1);
        EXPECT_EQ(plane->getStores().bombSequence.remaining, 0);
    }
}

TEST(PlanePayload, RocketsLeaveByTheirOwnControlsAndSalvos)
{
    CGunHost host;
    SStoresPlane plane(host);
    plane.stores();
    // -1 releases every bomb in one call.
    plane->releasePayloadSlot(-1, 0, false);
    EXPECT_EQ(plane.state(3), SLOT_ATTACHED) << "bomb releases leave rockets alone";
    plane->idle();
    plane->press(StoreControl::kLaunchRockets);
    plane.stores();
    EXPECT_EQ(plane.state(3), SLOT_RELEASED) << "wait lists do not hold rockets";
}

TEST(PlanePayload, ALaunchedRocketBelongsToTheAircraftAndRaisesTheReleaseTriggerOfItsSlotsSoundType)
{
    struct SCase
    {
        int32_t soundType;
        // The array of triggers starts at 0 and the sound types at 1. Types 0 and 6 lie outside
        // and raise nothing.
        int32_t trigger; // 0..4 for sound types 1..5, -1 none
    } cases[] = {{5, 4}, {1, 0}, {6, -1}, {0, -1}};
    for (const SCase& c : cases)
    {
        CGunHost host;
        std::string text = kStores;
        const std::string holder = "BombDoor = 0; blockholders = 0";
        // Writes the sound type into the block of holder 3, the only one that contains this text.
        text.replace(text.find(holder), holder.size(), holder + "; ThrowSoundType = " + std::to_string(c.soundType));
        SStoresPlane plane(host, text);
        plane.stores();
        CAttachedObject* rocket = plane->getPayloadSlot(3).store;
        ASSERT_NE(rocket, nullptr);
        // Overwrites the owner set at loading, so that the check below proves the launch itself
        // sets it.
        rocket->getAttr().m_BelongsToID = -1;
        // -1 launches from every rocket slot, here only slot 3. It goes although slot 0, for which
        // it waits, still holds its bomb. No step follows before the checks, so the delay is still
        // the full 0.3 s and no push has begun.
        plane->launchRockets(-1, 0.3f);
        const SPayloadSlotState& slot = plane->getPayloadSlot(3);
        EXPECT_EQ(slot.state, SLOT_RELEASED) << c.soundType;
        EXPECT_EQ(slot.releaseDelay, 0.3f);
        EXPECT_EQ(slot.pushSpeed, 0.0f);
        EXPECT_EQ(slot.pushDistance, 0.0f);
        EXPECT_EQ(rocket->getAttr().m_BelongsToID, plane->getGID());
        for (int32_t k = 0; k < kSoundReleaseTypes; ++k)
            EXPECT_EQ(plane->getSoundState().storeRelease[static_cast<size_t>(k)].event, k == c.trigger ? 1 : 0)
                << "sound type " << c.soundType << ", trigger " << k;
        EXPECT_EQ(plane.state(0), SLOT_ATTACHED) << "the bombs stay";
    }
}

TEST(PlanePayload, StoresAreLeftToReleaseWhileASlotHoldsOneAndARocketSlotOnlyWhileItsStoreCarriesALoad)
{
    CGunHost host;
    SStoresPlane plane(host);
    EXPECT_FALSE(plane->hasStoresToRelease()) << "nothing hangs there before the first step";
    plane.stores();
    EXPECT_TRUE(plane->hasStoresToRelease());
    // Takes the bombs of slots 0 to 2, so the answer now depends on the rocket slot alone.
    plane->releasePayloadSlot(-1, 0, false);
    EXPECT_TRUE(plane->hasStoresToRelease()) << "the rocket is still there";
    // A rocket slot counts only while the store on its site carries a load.
    struct CEmptyRocket : CRocket
    {
        using CRocket::CRocket;
        int32_t getItemCount() const override { return 0; }
    };
    CGunHost other;
    SStoresPlane empty(other);
    // Has to stand between the constructor and the first step: the constructor registers the
    // ordinary rocket under this name, and the first step makes the stores.
    other.makers[kRocketStore] = [&other](int32_t gid) { return std::make_unique<CEmptyRocket>(gid, 0, &other); };
    empty.stores();
    // The slot still reports a rocket attached, so the false answer below comes from the empty
    // load and not from a missing store.
    ASSERT_EQ(empty.state(3), SLOT_ATTACHED);
    empty->releasePayloadSlot(-1, 0, false);
    EXPECT_FALSE(empty->hasStoresToRelease());
}

TEST(PlanePayload, RacksOfTheModificationsCarryTheirStores)
{
    // A rack is found by the aircraft type together with its modification bits, and the answer is
    // the first slot and the number of stores one behind the other. Type 35 shows that the bit
    // matters: 0x20 finds a rack, 0x10 and 0x2000 do not.
    struct SCase
    {
        int32_t type;
        uint32_t modifications;
        int32_t first;
        int32_t depth;
    } cases[] = {
        {35, 0x20, 5, 4}, {37, 0x08, 13, 4}, {52, 0x10, 5, 3}, {62, 0x110, 5, 3}, {54, 0x20, 4, 3},
        {56, 0x10, 6, 4}, {57, 0x10, 14, 3}, {65, 0x02, 8, 3}, {66, 0x20, 5, 4}, {68, 0x20, 12, 4},
        {35, 0x10, -1, 0}, {35, 0x2000, -1, 0}, {1, 0xFF, -1, 0},
    };
    for (const SCase& c : cases)
    {
        // Starts at 0 so that the -1 written when no rack is found can be told from an untouched
        // value.
        int32_t first = 0;
        EXPECT_EQ(findPayloadRack(c.type, c.modifications, first), c.depth) << c.type;
        EXPECT_EQ(first, c.first) << c.type;
    }
}

TEST(PlanePayload, APayloadVariantOutOfRangeOrWithoutNameIsVariantZero)
{
    CGunHost host;
    CReports reports;
    SStoresPlane plane(host);
    EXPECT_EQ(plane->getCurrentPayloadVariant(), 1);
    // The call succeeds even though the number is replaced; the report and the current variant
    // show the replacement.
    EXPECT_TRUE(plane->setPayloadVariant(200));
    EXPECT_EQ(plane->getCurrentPayloadVariant(), 0);
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::setPayloadVariant: Payload Variant is out of range: "
                              "[0...127]!\nPayloadVariant = 200 and will be set to 0!\n\nAirplane model name: \"Pipit\""),
              1u);
    reports.texts.clear();
    // A number within the range but without a block is no fault, unlike one outside the range.
    plane->setPayloadVariant(5); // no such block: silently 0
    plane->setPayloadVariant(-1);
    EXPECT_EQ(plane->getCurrentPayloadVariant(), 0);
    EXPECT_EQ(reports.texts.size(), 1u) << "only the negative one is reported";
    int32_t value = 0;
    plane->setPayloadVariant(1);
    ASSERT_TRUE(plane->getCommand(CMD_PLANE_PAYLOAD, &value));
    // The variant is sent as a fraction of 128 in one byte: 255 / 128 is 1.99, which rounds to 2,
    // where cutting off would give 1.
    EXPECT_EQ(value & 0xFF, 2) << "1 / 128 of 255";
}

TEST(PlanePayload, AClusterContainerRipplesTheRestOfItsBayAtEachSlotsInterval)
{
    CGunHost host;
    host.setConfig("Stores/Cluster.txt", "class_name = CClusterBallistics\nobject_name = Cluster\nMass = 100\nR = 0.2\n");
    host.makers["Stores/Cluster.txt"] = [&host](int32_t gid) { return std::make_unique<CClusterBallistics>(gid, 0, &host); };
    // Replaces kStores. All three holders share bay 0, which has no doors, and none has a push
    // range, so a released store leaves at once when its delay is over.
    SStoresPlane plane(host, R"(
attach 30 { position = 0, -0.5, 0 }
attach 31 { position = 0, -0.5, 1 }
attach 32 { position = 0, -0.5, -1 }
BombDoorPeriod0 = 0.5, 1e10, 0.5, 0
BombHolder 0 { AttachIdx = 30; BombDoor = 0 }
BombHolder 1 { AttachIdx = 31; BombDoor = 0; BombThrowDelay = 0.1 }
BombHolder 2 { AttachIdx = 32; BombDoor = 0; BombThrowDelay = 0.3 }
Ammunition 1 {
    name = "Cluster"
    Bomb0 = 0, "Stores/Cluster.txt"
    Bomb1 = 1, "Stores/Bomb.txt"
    Bomb2 = 2, "Stores/Bomb.txt"
}
)");
    plane.stores();
    Kestrin::SReleaseRequest& request = plane.cockpit().getBombReleaseRequest();
    // Only the container is requested. Slots 1 and 2 follow because it is a container, not because
    // they were asked for.
    request.m_nCount = 1;
    request.m_aSlots[0] = 0;
    plane.stores();
    EXPECT_EQ(plane.state(0), SLOT_RELEASED);
    // The next slot of bay 0 to go. The wait before it is its own BombThrowDelay, 0.1 s for slot
    // 1, and not that of the slot before.
    EXPECT_EQ(plane->getStores().rippleSlot[0], 1);
    EXPECT_FLOAT_EQ(plane->getBombDoor().getHoldTimer(0), 0.1f) << "the bay is held for the next slot";
    std::vector<int32_t> leftAt;
    for (int32_t step = 0; step < 40; ++step)
    {
        plane.stores();
        // The order of the two checks lets the list hold slot 1's step first and slot 2's second,
        // each recorded once.
        if (plane.state(1) != SLOT_ATTACHED && leftAt.empty())
            leftAt.push_back(step);
        if (plane.state(2) != SLOT_ATTACHED && leftAt.size() == 1)
            leftAt.push_back(step);
    }
    ASSERT_EQ(leftAt.size(), 2u);
    EXPECT_NEAR(leftAt[0], 5, 1) << "0.1 s after the container";
    EXPECT_NEAR(leftAt[1] - leftAt[0], 15, 1) << "slot 2's own 0.3 s later";
    // 0 serves as the mark for none, the ripple having gone on to higher slots.
    EXPECT_EQ(plane->getStores().rippleSlot[0], 0) << "the bay has no further slot";
}

TEST(PlanePayload, AnAircraftWithoutBayDoorsAlwaysHasItsBaysOpen)
{
    CGunHost host;
    // The only bay has its door flag at 0. It counts as open before any step or command, where the
    // aircraft with kStores, whose bay 1 has doors, starts shut.
    SStoresPlane plane(host, "BombDoorPeriod0 = 2, 1e10, 2, 0\n");
    EXPECT_TRUE(plane->isAnyBombBayOpen());
}

TEST(PlanePayload, AHolderWhosePartHasGoneTakesItsStoreAndIsNeverLoadedAgain)
{
    CGunHost host;
    std::string text = kStores;
    // Binds holder 1 to the left aileron; the other holders name no part and cannot lose one.
    text.replace(text.find("AttachIdx = 31;"), 15, "AttachIdx = 31; Convex = \"Ailer_L_0\";");
    SStoresPlane plane(host, text);
    // Rules out that the slot stays empty merely for want of ammunition.
    plane->setUnlimAmmo(true);
    plane.stores();
    ASSERT_EQ(plane.state(1), SLOT_ATTACHED);
    ASSERT_NE(plane->getPayloadSlotConvex(1), nullptr);
    SPlanePart part;
    // The holder names a convex, but parts are removed by item index, so the name has to be looked
    // up first.
    ASSERT_TRUE(plane->getPlanePart(plane->getPayloadSlotConvex(1), part));
    CAttachedObject* store = plane->getPayloadSlot(1).store;
    plane->getAeroplane()->setItemExists(part.itemIdx, false);
    plane.stores();
    EXPECT_EQ(plane.state(1), SLOT_EMPTY);
    EXPECT_TRUE(plane->getPayloadSlot(1).holderLost);
    // The store goes with the part instead of being released, so it does not fly free.
    EXPECT_TRUE(store->isMarkedForRemoval());
    EXPECT_EQ(plane->getPayloadSlotConvex(1), nullptr);
    // Four seconds, past the 3 s reload time. holderLost is what keeps the slot empty.
    plane.stores(200);
    EXPECT_EQ(plane.state(1), SLOT_EMPTY) << "not even with unlimited ammunition";
    EXPECT_EQ(plane.state(0), SLOT_ATTACHED);
}

TEST(PlanePayload, ADropTankMustHangOnItsFuelTanksPartAndOnlyADropTankIsDropped)
{
    CGunHost host;
    CReports reports;
    // Tank 2 can be dropped and sits in the fuselage; holder 0 hangs on the
    // left aileron, holder 1 on no part.
    SStoresPlane plane(host, std::string(kStores) + R"(
BombHolder 0 { AttachIdx = 30; Convex = "Ailer_L_0"; DropTankID = 2 }
BombHolder 1 { AttachIdx = 31; DropTankID = 2 }
FUEL_SYSTEM {
    TANK 1 { Collision = "~ftank02"; Volume_CoG = 100, 0, 0, 0 }
    TANK 2 { Collision = "~ftank02"; Volume_CoG = 50, 0, 0, 0; DropCommandID = 7 }
    Pipe = 1, 10, 1, 0, 2, 0
    BingoFuel = 1
    Filling = 1, 1
    Filling = 2, 1
    ReFuelFlow = 1
    DefaultDensity = 0.8
}
)");
    // Stops here if the fuel system was not built, since the expected text below calls through
    // this pointer.
    ASSERT_NE(plane->getAeroplane()->getPointerToPipelineFuelSystem(), nullptr);
    // Drops what the loading reported, so that only the calls below are counted.
    reports.texts.clear();
    SPlanePart part;
    ASSERT_TRUE(plane->getPlanePart(plane->getPayloadSlotConvex(0), part));
    // The tank's item and the item of the holder's convex differ, so the tank is refused. The
    // report names both items, and the expected text asks the aircraft for them instead of fixing
    // their numbers.
    EXPECT_EQ(plane->attachDropFuelTank(0), 20);
    const std::string function = "SimulationSystem::CPlane::attachDropFuelTank: ";
    EXPECT_EQ(reports.countOf(function + "DropTank can not belong to different Aircraft Parts!\n\nAttachToItem in the "
                                         "FuelSystem = " +
                              std::to_string(plane->getAeroplane()->getPointerToPipelineFuelSystem()->getTankItemID(2)) +
                              "\nConvex \"Ailer_L_0\" is on the Item with ID = " +
                              std::to_string(part.itemIdx)),
              1u)
        << (reports.texts.empty() ? "" : reports.texts.front());
    // Holder 1 has no part to bind to, and carries a bomb, no drop tank.
    plane.stores();
    EXPECT_EQ(plane->attachDropFuelTank(1), 24);
    EXPECT_EQ(plane->dropFuelTank(1), 24);
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::dropFuelTank: This BombHolder does not have a DropTank!\n"
                              "iBombHolder = 1\nAirplane model name: \"Pipit\""),
              1u);
    // The refused drop leaves the bomb hanging.
    EXPECT_EQ(plane.state(1), SLOT_ATTACHED);
    // A number that belongs to no holder gets another result than a holder without a drop tank.
    EXPECT_EQ(plane->dropFuelTank(100), 21);
}

TEST(PlanePayload, AHitOnAHoldersPartKnocksItsStoreOffWithTheAirframesVelocity)
{
    CGunHost host;
    // Holders 0 and 1 hang on the left aileron and always let go when it is
    // struck; holder 2 hangs there too but never lets go.
    std::string text = kStores;
    // With a DamagedPushProp of 1 or 0 the outcome is fixed and does not depend on chance.
    text.replace(text.find("AttachIdx = 30;"), 15, "AttachIdx = 30; Convex = \"Ailer_L_0\"; DamagedPushProp = 1;");
    text.replace(text.find("AttachIdx = 31;"), 15, "AttachIdx = 31; Convex = \"Ailer_L_0\"; DamagedPushProp = 1;");
    text.replace(text.find("AttachIdx = 32;"), 15, "AttachIdx = 32; Convex = \"Ailer_L_0\"; DamagedPushProp = 0;");
    SStoresPlane plane(host, text);
    plane.stores();
    const double forward[3] = {50, 0, 10};
    plane->getAeroplane()->getPointerToDynamicBody()->setVelocity(forward);
    // Holder 0's store is being pushed down out of it.
    plane->releasePayloadSlot(0, 0, false);
    // 0.1 s of the 0.45 s the push takes, so the store is moving but still in its holder.
    plane.stores(5);
    ASSERT_EQ(plane.state(0), SLOT_RELEASED);
    // Saved now, as the hit empties the slot. It must not be 0, or the two stores could not be
    // told apart by their velocities.
    const float pushSpeed = plane->getPayloadSlot(0).pushSpeed;
    ASSERT_NE(pushSpeed, 0.0f);
    CAttachedObject* pushed = plane->getPayloadSlot(0).store;
    CAttachedObject* hanging = plane->getPayloadSlot(1).store;
    CAttachedObject* kept = plane->getPayloadSlot(2).store;
    ASSERT_NE(pushed, nullptr);
    ASSERT_NE(hanging, nullptr);
    // Still includes slot 0's store, which counts until it has left, so the hit lowers the number
    // by 2.
    const int32_t bombs = plane->getBombsCount();

    const Kestrin::SDirectHitToArmored hit = rifleRound(1);
    plane->hitSystems(0x2400, unitPart("Ailer_L_0"), &hit, nullptr);

    for (int32_t slot : {0, 1})
    {
        SCOPED_TRACE(slot);
        EXPECT_EQ(plane.state(slot), SLOT_EMPTY);
        EXPECT_EQ(plane->getPayloadSlot(slot).store, nullptr) << "the slot forgets its store";
    }
    for (CAttachedObject* store : {pushed, hanging})
    {
        EXPECT_EQ(store->getParent(), nullptr) << "it flies free";
        // Here the part is struck and not gone: the stores live on as free bodies, where a holder
        // whose part has vanished takes its store with it.
        EXPECT_FALSE(store->isMarkedForRemoval());
    }
    // The airframe's velocity, plus the push a store had along its holder.
    EXPECT_NEAR(hanging->getVelocity()[0], 50, 1e-3);
    EXPECT_NEAR(hanging->getVelocity()[1], 0, 1e-3);
    EXPECT_NEAR(hanging->getVelocity()[2], 10, 1e-3);
    EXPECT_NEAR(pushed->getVelocity()[0], 50, 1e-3);
    // pushSpeed is a size along the holder's PushRange of 0, -1, 0, hence the minus sign. The
    // store that was only hanging gets no downward speed from the hit.
    EXPECT_NEAR(pushed->getVelocity()[1], -pushSpeed, 1e-3);
    EXPECT_NEAR(pushed->getVelocity()[2], 10, 1e-3);
    EXPECT_EQ(plane.state(2), SLOT_ATTACHED) << "a holder that never lets go keeps its store";
    EXPECT_EQ(kept->getParent(), plane.plane.get());
    EXPECT_EQ(plane->getBombsCount(), bombs - 2) << "both are gone from the count";
}
