// The fuselage's ground trail by speed and surface and its trail item, the
// goggles' reasons, the crew's combat alert and the heartbeat bit, the owner
// a person aboard is credited to and the automation permissions.
#include "PlaneCrew.h"
#include "PlaneTestHost.h"
#include "TrailTestHost.h"

#include "ballistics/BatchHost.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Pilot.h"
#include "platform/physics/Terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
// A mission with a batch factory that makes fuselage trail items (unless
// told not to) and keeps the times they were asked for; the engines' trail
// items it refuses.
class CFuselageTrailHost : public CTrailHost
{
public:
    CFuselageTrailHost() { trails.only = kFuselageTrailPath; }
};

uint32_t commandBits(const CPlane& plane, int32_t id)
{
    int32_t bits = 0;
    plane.getCommandValue(id, &bits);
    return static_cast<uint32_t>(bits);
}

class PlaneGroundTrailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plane.initialised);
        ASSERT_TRUE(plane->initKestrin());
    }
    // The aircraft rolling forward at speed (m/s): its body's state as the
    // tick leaves it.
    void hold(double speed)
    {
        Kestrin::CDynamicBody* body = plane->getAeroplane()->getPointerToDynamicBody();
        const double v[3] = {speed, 0, 0};
        body->setVelocity(v);
        plane->simulate(0.0f);
        plane->rotateRenderRecords(); // the body's state follows its aeroplane
    }
    // The trail step of dt with the airframe bearing reaction times its weight.
    void trail(double reaction, double dt)
    {
        plane->getAeroplane()->setBodyGroundReaction(reaction);
        plane->setGroundTrail(dt);
    }
    // A tick of the aircraft, then the trail step.
    void scrape(double speed, double reaction, double dt)
    {
        Kestrin::CDynamicBody* body = plane->getAeroplane()->getPointerToDynamicBody();
        const double v[3] = {speed, 0, 0};
        body->setVelocity(v);
        plane->simulate(0.02f);
        hold(speed);
        trail(reaction, dt);
    }
    CReports reports;
    CFuselageTrailHost host;
    SPlane plane{host, shippedConfig("pipit"), false, 201};
};
} // namespace

TEST_F(PlaneGroundTrailTest, TheScrapeFollowsTheSpeedTheGroundReactionAndTheSurface)
{
    ASSERT_NEAR(plane->getVelocity()[0], 0.0f, 1.0f);
    struct SCase
    {
        const char* what;
        double kmh, reaction;
        Kestrin::CEarth_Terrain::STerrainProperties ground;
        bool water;
        double level, kind;
    };
    const SCase cases[] = {
        {"half speed, full reaction", 52.5, 3.0, {}, false, 0.5, 1},
        {"full speed, a third", 120.0, 1.0, {}, false, 1.0 / 3.0, 1},
        {"reaction above three counts as three", 100.0, 5.0, {}, false, 1.0, 1},
        {"no reaction", 100.0, 0.0, {}, false, 0.0, 1},
        {"walking pace", 5.0, 3.0, {}, false, 0.0, 1},
        {"loose ground", 52.5, 3.0, {{0, 0, 7}}, false, 0.5, 2},
        {"loose ground of the other kind", 52.5, 3.0, {{0, 0, 9}}, false, 0.5, 2},
        {"ground that takes no trail", 52.5, 3.0, {{0, 6, 0}}, false, 0.5, 0},
        {"water", 52.5, 3.0, {}, true, 0.5, 3},
    };
    for (const SCase& c : cases)
    {
        Kestrin::CEarth_Terrain& terrain = *plane->getTerrain(0);
        terrain.setFlat(0, c.water);
        terrain.setTerrainProperties(c.ground);
        // 0.1 s: the terrain is asked and the level reaches the target at once.
        scrape(c.kmh / 3.6, c.reaction, 0.1);
        EXPECT_NEAR(plane->getGroundTrailLevel(), c.level, 1e-5) << c.what;
        EXPECT_EQ(plane->getGroundKind(), c.level > 0 ? c.kind : 1.0) << c.what;
        EXPECT_NEAR(plane->getGroundSpeed(), std::min(c.kmh / 3.6, 60.0), 0.05) << c.what;
        // Water and ground without a trail start the smoothing afresh.
        const bool reset = c.level > 0 && (c.kind == 3 || c.kind == 0);
        EXPECT_NEAR(plane->getGroundScrapeLevel(), reset ? 0.0 : c.level, 1e-5) << c.what;
    }
    EXPECT_EQ(reports.countOf("setGroundTrail"), 0u);
}

TEST_F(PlaneGroundTrailTest, TheLevelIsSmoothedAndOnWaterEachStepPublishesOneStepOfIt)
{
    hold(52.5 / 3.6);
    trail(3.0, 0.02); // a fifth of the way to 0.5
    EXPECT_NEAR(plane->getGroundTrailLevel(), 0.1, 1e-5);
    trail(3.0, 0.02);
    EXPECT_NEAR(plane->getGroundTrailLevel(), 0.1 + 0.4 * 0.2, 1e-5);
    // Below 5 km/h the level drops to 0 at once.
    hold(1.0);
    trail(3.0, 0.02);
    EXPECT_EQ(plane->getGroundTrailLevel(), 0.0);

    plane->getTerrain(0)->setFlat(0, true);
    hold(52.5 / 3.6);
    trail(3.0, 0.1); // the terrain is asked again
    for (int i = 0; i < 10; ++i)
    {
        trail(3.0, 0.02);
        EXPECT_NEAR(plane->getGroundTrailLevel(), 0.1, 1e-5) << i;
        EXPECT_EQ(plane->getGroundKind(), 3.0) << i;
    }
}

TEST_F(PlaneGroundTrailTest, TheTrailItemLiesUnderTheAircraftWithTheScrapeAndGoesWithTheFactory)
{
    plane->getTerrain(0)->setFlat(12.0f, false);
    scrape(52.5 / 3.6, 3.0, 0.1);
    ASSERT_EQ(host.trails.items.size(), 1u);
    EXPECT_EQ(host.trails.asked.front(), kFuselageTrailPath);
    const SPlaneTrailItem& item = host.trails.items.front();
    EXPECT_EQ(plane->getFuselageTrailItem(), &item);
    EXPECT_EQ(item.m_fEndTime, 30.0f);
    const double zero[3] = {0, 0, 0};
    double origin[3];
    plane->getDynamicBody()->calcPosition_bcsByPosition_ocs(zero, origin);
    EXPECT_NEAR(item.m_Header.m_Position[0], origin[0], 1e-6);
    EXPECT_NEAR(item.m_Header.m_Position[2], origin[2], 1e-6);
    EXPECT_NEAR(item.m_Header.m_Position[1], 12.0, 1e-6);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(item.m_Header.m_auArgNumber[k], 50460);
        EXPECT_EQ(item.m_Header.m_auArgValue[k], 127); // 0.5 x 255 rounded down
    }
    const double q = std::sqrt(item.m_Header.m_Quaternion[0] * item.m_Header.m_Quaternion[0] +
                               item.m_Header.m_Quaternion[1] * item.m_Header.m_Quaternion[1] +
                               item.m_Header.m_Quaternion[2] * item.m_Header.m_Quaternion[2] +
                               item.m_Header.m_Quaternion[3] * item.m_Header.m_Quaternion[3]);
    EXPECT_NEAR(q, 1.0, 1e-5);
    // One item for the aircraft's whole life while the factory lasts.
    scrape(1.0, 0.0, 0.1);
    EXPECT_EQ(host.trails.items.size(), 1u);
    EXPECT_EQ(item.m_Header.m_auArgValue[0], 0);

    // Without a factory the reference goes; a refused item is told once.
    host.withFactory = false;
    scrape(1.0, 0.0, 0.1);
    EXPECT_EQ(plane->getFuselageTrailItem(), nullptr);
    host.withFactory = true;
    host.trails.makeItems = false;
    const size_t asked = host.trails.asked.size();
    trail(0.0, 0.1);
    trail(0.0, 0.1);
    EXPECT_EQ(host.trails.asked.size(), asked + 2);
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::setGroundTrail: ASSERTE!"), 1u);
}

TEST_F(PlaneGroundTrailTest, TheGogglesWantARunningEngineFlightOrRolling)
{
    // On the ground, engines stopped, standing.
    EXPECT_FALSE(plane->checkReasonToPutOnProtectiveGlasses());
    Kestrin::CDynamicBody* body = plane->getAeroplane()->getPointerToDynamicBody();
    struct SCase
    {
        double speed;
        bool reason;
    };
    for (const SCase& c : {SCase{0.9, false}, SCase{1.1, true}})
    {
        const double v[3] = {c.speed, 0, 0};
        body->setVelocity(v);
        plane->simulate(0.0f);
        plane->rotateRenderRecords();
        EXPECT_EQ(plane->checkReasonToPutOnProtectiveGlasses(), c.reason) << c.speed;
    }
    const double still[3] = {0, 0, 0};
    body->setVelocity(still);
    plane->simulate(0.0f);
    plane->rotateRenderRecords();
    plane->getAeroplane()->getPointerToEngine(0)->setRunning(0.8);
    EXPECT_TRUE(plane->checkReasonToPutOnProtectiveGlasses());

    // A copy: an engine its owner says runs, or off the ground.
    SPlane copy{host, shippedConfig("pipit"), true, 201, 0x1500};
    copy->setNetOnGround(true);
    EXPECT_FALSE(copy->checkReasonToPutOnProtectiveGlasses());
    copy->setCommandValue(CMD_PLANE_ENGINE_BITS, 1u << kEngineRunningBit, CMD_STATE);
    EXPECT_TRUE(copy->checkReasonToPutOnProtectiveGlasses());
    copy->setCommandValue(CMD_PLANE_ENGINE_BITS, 0, CMD_STATE);
    copy->setNetOnGround(false);
    EXPECT_TRUE(copy->checkReasonToPutOnProtectiveGlasses());
    // Once its owner's state bits are in, the copy wears what the reason says.
    copy->startNetCrewCues();
    EXPECT_TRUE(copy->areProtectiveGlassesOn());
}

TEST_F(PlaneGroundTrailTest, TheCombatAlertNeedsThreeSecondsEachWay)
{
    const auto run = [&](uint8_t alert, int steps) {
        plane->setCombatAlert(alert);
        for (int i = 0; i < steps; ++i)
            plane->stepEquipmentTimer(0.02);
    };
    run(1, 100); // 2 s
    run(0, 1);
    EXPECT_FALSE(plane->isCombatAlertOn());
    run(1, 152);
    EXPECT_TRUE(plane->isCombatAlertOn());
    EXPECT_EQ(commandBits(*plane.plane, CMD_PLANE_EQUIPMENT) & PLANE_EQUIPMENT_TIMER, PLANE_EQUIPMENT_TIMER);
    EXPECT_EQ(commandBits(*plane.plane, CMD_PLANE_EQUIPMENT) & PLANE_EQUIPMENT_GLASSES, 0u);
    // Off some 3 s after the alert ends (the first step restarts the timer).
    run(0, 150);
    EXPECT_TRUE(plane->isCombatAlertOn());
    run(0, 2);
    EXPECT_FALSE(plane->isCombatAlertOn());
    EXPECT_EQ(commandBits(*plane.plane, CMD_PLANE_EQUIPMENT) & PLANE_EQUIPMENT_TIMER, 0u);

    // A copy that joins during an alert shows it at once.
    SPlane copy{host, shippedConfig("pipit"), true, 201, 0x1500};
    copy->setCommandValue(CMD_PLANE_EQUIPMENT, PLANE_EQUIPMENT_TIMER, CMD_STATE);
    copy->startNetCrewCues();
    EXPECT_TRUE(copy->isCombatAlertOn());
}

TEST_F(PlaneGroundTrailTest, TheHeartbeatFlipsEveryTwentySecondsAndACopyReadsIt)
{
    // The steps at which the bit flips over some 60 s: every 1000 (the
    // summed steps may reach 20 s one step late).
    std::vector<int> flips;
    bool shown = false;
    for (int i = 1; i <= 3100; ++i)
    {
        plane->stepHeartbeatBit(0.02);
        const bool now = (commandBits(*plane.plane, CMD_PLANE_STATE_BITS) & PLANE_STATE_TOGGLE_20S) != 0;
        if (now != shown)
            flips.push_back(i);
        shown = now;
        EXPECT_EQ(plane->getHeartbeatState(), now);
    }
    ASSERT_EQ(flips.size(), 3u);
    for (size_t k = 0; k < flips.size(); ++k)
        EXPECT_NEAR(flips[k], 1000 * int(k + 1), 3) << k;
    // The other bits of 2001 stay.
    plane->setCommandBits(CMD_PLANE_STATE_BITS, PLANE_STATE_OXYGEN, PLANE_STATE_OXYGEN, CMD_STATE);
    for (int i = 0; i < 1001; ++i)
        plane->stepHeartbeatBit(0.02);
    EXPECT_EQ(commandBits(*plane.plane, CMD_PLANE_STATE_BITS), PLANE_STATE_OXYGEN);

    SPlane copy{host, shippedConfig("pipit"), true, 201, 0x1500};
    copy->stepHeartbeatBit(0.02);
    EXPECT_FALSE(copy->getHeartbeatState());
    copy->setCommandValue(CMD_PLANE_STATE_BITS, PLANE_STATE_TOGGLE_20S, CMD_STATE);
    copy->stepHeartbeatBit(0.02);
    EXPECT_TRUE(copy->getHeartbeatState());
    EXPECT_EQ(commandBits(*copy.plane, CMD_PLANE_STATE_BITS), PLANE_STATE_TOGGLE_20S);
}

TEST_F(PlaneGroundTrailTest, APersonAttachedIsCreditedToTheAircraftsOwner)
{
    CCrewPerson pilot(host, 0x2000, true);
    ASSERT_TRUE(plane->attachChild(&pilot, 1));
    EXPECT_EQ(pilot.getBodyOwnerId(), plane->getGID());
    plane->detachChild(&pilot);
    plane->setBodyOwnerId(0x3300);
    ASSERT_TRUE(plane->attachChild(&pilot, 1));
    EXPECT_EQ(pilot.getBodyOwnerId(), 0x3300);
    plane->detachChild(&pilot);
}

TEST_F(PlaneGroundTrailTest, APermissionSwitchesItsAidOnButNeverOff)
{
    Kestrin::CPilot& pilot = *plane->getPilot();
    plane->allowPilotAutomation4(1);
    EXPECT_EQ(plane->isAutomationAllowed(4), 1);
    EXPECT_EQ(pilot.getFlag(4), 1);
    EXPECT_EQ(pilot.getFlag(0), 1);
    plane->allowPilotAutomation9(3);
    EXPECT_EQ(pilot.getFlag(9), 3);
    plane->allowPilotAutomation4(0);
    EXPECT_EQ(plane->isAutomationAllowed(4), 0);
    EXPECT_EQ(pilot.getFlag(4), 1);
}
