// The trainers' mission with the trainer's nose gun against the patrol's
// leading twin: burst by burst the rounds hole its fuel tank, which leaks
// and catches fire, stop its engine and break its fuselage; it falls, and
// its kill is reported in the trainer's name.
#include "SeatedPlayer.h"
#include "PlaneWorldState.h"
#include "MissionCraft.h"
#include "WorldDoubles.h"

#include "tests/aircraft/PlaneParts.h"

#include "objects/Damage.h"

#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>

using namespace SimulationSystem;

namespace
{
constexpr const char* kFactoryConfig = "LuaScripts/WorldObjects/BatchFactory.txt";

const Collision::CConvexInstance* partOf(CPlane& plane, const char* name)
{
    return aircraft_test::placedPart(plane, name, true);
}

// A person aboard an aircraft on one of its sites; it leaves when it goes.
struct SCrewAboard
{
    SCrewAboard(ISimulationHost& thread, CPlane& plane, int32_t gid, int32_t site)
        : plane(plane), person(gid, 5, &thread, GOT_BOT)
    {
        person.setInfoFlags(BOT_INFO_ALIVE);
        person.setSeat(&plane, plane.getType());
        seated = plane.attachChild(&person, site);
    }
    ~SCrewAboard() { plane.detachChild(&person); }
    SCrewAboard(const SCrewAboard&) = delete;
    SCrewAboard& operator=(const SCrewAboard&) = delete;

    CPlane& plane;
    CBot person;
    bool seated = false;
};

// The hit parts of the shipped models lie side by side in one layer: seen
// from above each stands alone, so the trainer fires straight down.
constexpr double kLevel[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr double kNoseDown[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};

void holdAtRest(CPlane& plane, const double* orientation = kLevel)
{
    Kestrin::CDynamicBody& body = *plane.getAeroplane()->getPointerToDynamicBody();
    const double still[3] = {0, 0, 0};
    body.setVelocity(still);
    body.setAngularVelocity(still);
    body.setOrientation(orientation);
}
} // namespace

TEST_F(WorldCreationTest, TheTrainersGunHolesTheTwinWhichBurnsFallsAndIsReportedKilled)
{
    ASSERT_NE(open("Missions/Trainers.mission"), nullptr);
    ASSERT_NE(thread.createObject(kFactoryConfig), nullptr);
    mission->startSinglePlayerCraft();
    CPlane* pipit = nullptr;
    CPlane* heron = nullptr;
    ASSERT_NO_FATAL_FAILURE(findTrainers(thread, pipit, heron));
    SSeatedPlayer player(thread, *pipit, 0x7F001);
    ASSERT_TRUE(player.seated);
    // The twin's crew, on its one attach site: an aircraft nobody flies
    // counts as lost.
    ASSERT_FALSE(heron->getAttachSites().empty());
    SCrewAboard crew(thread, *heron, 0x7F101, heron->getAttachSites().begin()->first);
    ASSERT_TRUE(crew.seated);
    auto step = [&] {
        writeWorldState(*pipit);
        writeWorldState(*heron);
        thread.simulateStep(0.02f);
    };
    pipit->setWeaponMode(1);
    pipit->applyPayloadVariant(0);
    pipit->resetWeaponInstruments();
    ASSERT_TRUE(pipit->getGun(0).ammunitionLoaded);

    const double start[3] = {3000, 1500, 3000};
    pipit->getAeroplane()->getPointerToDynamicBody()->setPosition(start);
    const double height = 1500;
    // One burst at a part: the twin is placed 40 m below the trainer's nose,
    // the part on the gun's line, both held at rest, and the gun fires for
    // half a second.
    auto burstAt = [&](const char* part) {
        holdAtRest(*pipit, kNoseDown);
        holdAtRest(*heron);
        const double ahead[3] = {start[0], height - 40, start[2]};
        heron->getAeroplane()->getPointerToDynamicBody()->setPosition(ahead);
        for (int fix = 0; fix < 3; ++fix)
        {
            step();
            SGunMuzzleState muzzle;
            pipit->getGunMuzzleState(muzzle);
            const double speed = std::sqrt(muzzle.velocity[0] * muzzle.velocity[0] + muzzle.velocity[1] * muzzle.velocity[1] +
                                           muzzle.velocity[2] * muzzle.velocity[2]);
            const Collision::CConvexInstance* target = partOf(*heron, part);
            ASSERT_NE(target, nullptr) << part;
            ASSERT_GT(speed, 0);
            const Collision::Vec3d centre = target->getWorldCentre();
            Kestrin::CDynamicBody& body = *heron->getAeroplane()->getPointerToDynamicBody();
            double at[3];
            for (int i = 0; i < 3; ++i)
                at[i] = body.getPosition()[i] + muzzle.position[i] + muzzle.velocity[i] / speed * 40 - centre[i];
            body.setPosition(at);
            holdAtRest(*heron);
            holdAtRest(*pipit, kNoseDown);
        }
        pipit->getGun(0).fireCommand = true;
        for (int tick = 0; tick < 25; ++tick)
        {
            step();
            holdAtRest(*heron);
            holdAtRest(*pipit, kNoseDown);
        }
        pipit->getGun(0).fireCommand = false;
        for (int tick = 0; tick < 10; ++tick)
            step();
    };

    // The left wing's tank: holed, leaking, and by its leak alight.
    for (int burst = 0; burst < 6 && heron->getClassicFuelTank(0).fireLevel < 0.01; ++burst)
        burstAt("~ftank01");
    EXPECT_GT(heron->getClassicFuelTank(0).hits, 0);
    EXPECT_GT(heron->getClassicFuelTank(0).holes, 0);
    EXPECT_GT(heron->getAeroplane()->getPointerToFuelSystem()->getFuelLeak(), 0);
    EXPECT_GE(heron->getClassicFuelTank(0).fireLevel, 0.01);
    step();
    EXPECT_TRUE(heron->isFireOnBoard());
    EXPECT_EQ(heron->getLastAttacker(), pipit->getGID());

    // The left engine: seized and stopped.
    for (int burst = 0; burst < 3 && heron->getAeroplane()->getPointerToEngine(0)->getLife() > 0; ++burst)
        burstAt("~eng01");
    EXPECT_EQ(heron->getAeroplane()->getPointerToEngine(0)->getLife(), 0.0);
    EXPECT_NE(heron->getAeroplane()->getPointerToEngine(0)->getState(), Kestrin::CEngine::STATE_RUNNING);

    // The fuselage: broken, and the aircraft with it.
    for (int burst = 0; burst < 3 && heron->getLocalHealth() > 0; ++burst)
        burstAt("Fuse_Ctl_0");
    EXPECT_EQ(heron->getLocalHealth(), 0.0f);
    // It falls.
    const double before = heron->getAeroplane()->getPointerToDynamicBody()->getPosition()[1];
    for (int tick = 0; tick < 50; ++tick)
        step();
    EXPECT_LT(heron->getAeroplane()->getPointerToDynamicBody()->getPosition()[1], before - 1);
    EXPECT_LT(heron->getAeroplane()->getPointerToDynamicBody()->getVelocity()[1], -5);
    // The kill in the trainer's name: the kill event the damage part posts
    // (kind 3, attacker, victim).
    int kills = 0;
    for (const std::vector<uint8_t>& record : log.events)
        kills += record.size() >= kEventRecordSize && CWorldTestLog::at<int32_t>(record, 0) == kKillEventKind &&
                 CWorldTestLog::at<int32_t>(record, 32) == pipit->getGID() &&
                 CWorldTestLog::at<int32_t>(record, 164) == heron->getGID();
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(heron->getHealth(), 0.0f);
}
