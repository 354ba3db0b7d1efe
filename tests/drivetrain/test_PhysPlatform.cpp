// The physical platform's tick: placement, air resistance, the body
// commands, the driver's controls, the state flags, life and death, debris,
// removal, the tank commands pool and the mission's settings.
#include "HullConfig.h"
#include "PlatformTestWorld.h"

#include "ai/ground/LandObjectMonitor.h"
#include "ai/ground/TankCommandsPool.h"
#include "cameras/TurretCameraBody.h"
#include "collision/ConvexSet.h"
#include "collision/bodies/SolidDebris.h"

#include "platform/input/ControlIds.h"
#include "platform/win/Rand.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform_test;
namespace controls = inputinterface::controls;

namespace
{
// Each TEST_F gets a fresh fixture object, so a test fills in its own makers, seats and
// configuration. The host used throughout comes from CDoublesTest.
class PlatformTest : public CDoublesTest
{
};

// A carried part with a damage part split into groups, counting its deaths.
class CPartDouble : public CPhysicsBody, public CDamageGroups
{
public:
    // Both bases are initialised from the same empty reader before host.add(), so the host only
    // ever lists a finished part. The destructor undoes this in reverse: out of the host's object
    // map first, then the damage groups, then the body.
    CPartDouble(CPlatformHost& host, int32_t gid) : CPhysicsBody(gid, 79, &host, GOT_VEHICLE_TURRET), m_Host(host)
    {
        CPhysicsBody::init(&m_Reader, SObjectAttr{});
        CDamageGroups::init(&m_Reader, this);
        host.add(this);
    }
    ~CPartDouble() override
    {
        m_Host.objects.erase(getGID());
        CDamageGroups::uninit();
        CPhysicsBody::uninit();
    }
    // Counts the calls, not the deaths that succeed, and then passes on the groups' own answer. A
    // second kill() in a later tick therefore shows up in the counter even if it changes nothing
    // else.
    bool kill() override
    {
        ++kills;
        return CDamageGroups::kill();
    }
    using CPhysicsBody::uninit;
    int32_t kills = 0;

private:
    CPlatformHost& m_Host;
    CFGREADER m_Reader;
};

// Debris without a configuration of its own. Making a body may draw random
// numbers: once made, it starts the sequence again from a known seed, so
// that a test knows the draws the platform makes after it.
constexpr unsigned kAfterMaking = 77;
class CQuietTrash : public CSolidTrash
{
public:
    using CSolidTrash::CSolidTrash;
    // Calls CSolidBody::init directly and so skips the init of CSolidTrash, which is why the maker
    // needs no debris configuration. The reseeding has to come last, after any draws the body
    // itself makes.
    bool init(CFGREADER* config, const SObjectAttr& attributes) override
    {
        const bool made = CSolidBody::init(config, attributes);
        win::srand(kAfterMaking);
        return made;
    }
};

// A seed whose first draw is below (or not below) the debris threshold.
unsigned seedWithFirstDraw(bool below)
{
    // There is no upper bound: the loop ends at the first seed that fits. The test draw has
    // already been used up on return, so a caller must pass the result to win::srand() again to
    // get that draw back.
    for (unsigned seed = 1;; ++seed)
    {
        win::srand(seed);
        if ((win::rand() < 16383) == below)
            return seed;
    }
}

// The tests seat the crew at site 0 and hang parts, cameras and turrets on sites 3 and 4. A test
// that needs more sites appends them to this string.
constexpr const char* kSites = "attach 0 { }\nattach 3 { }\nattach 4 { }\n";
} // namespace

TEST_F(PlatformTest, APlatformWithoutDevicesSteps)
{
    SPlatform p(host, "");
    ASSERT_TRUE(p.initialised);
    p.step(3);
    EXPECT_EQ(p->getDustLevel(), 0.0f);
    EXPECT_EQ(p.commandValue(SND_SPEED_KMH), 0.0f);
    // A value that no device supplies reads as -1, which keeps "no wheels, no engine" apart from a
    // real 0 such as an empty tank. The platform state has no such marker and is plainly 0.
    EXPECT_EQ(p.command(CMD_WHEEL_SPINS), -1);
    EXPECT_EQ(p.command(CMD_FUEL_LEVEL), -1);
    EXPECT_EQ(p.command(CMD_ENGINE_STATE), -1);
    EXPECT_EQ(p.command(CMD_PLATFORM_STATE), 0);
    EXPECT_EQ(p.command(CMD_LIFE_STATE), PLATFORM_ALIVE);
    EXPECT_EQ(p->getLifeState(), PLATFORM_ALIVE);
    EXPECT_EQ(p.command(CMD_CHILDREN_FLAG), 0xFFFF);
    EXPECT_EQ(p->getType(), GOT_PHYS_PLATFORM);
    EXPECT_EQ(p->getSpinSmoothing(), 0.2f);
    EXPECT_TRUE(p->isOnGround());
    EXPECT_FALSE(p->isInWater());
}

TEST_F(PlatformTest, ConfigurationKeysAndDefaults)
{
    struct SCase
    {
        const char* text;
        int32_t countdown;
        bool deleteAfterDeath;
        float brakesSpeed;
        float airMul;
        bool engageable;
    };
    // The delay is given in seconds and kept in ticks, 50 to the second: 2 becomes 100, and the
    // default of 750 is 15 seconds. A negative delay gives 0, and 1e30 stops at INT32_MAX instead
    // of overflowing the integer.
    const SCase cases[] = {
        {"", 750, true, 5.0f, 1.0f, true},
        {"DestroyDelay = 2; DeleteAfterDeath = 0; SndBrakesMinSpeed = 3; AirResistanceMul = 4; Engageable = 0",
         100, false, 3.0f, 4.0f, false},
        {"DestroyDelay = -3", 0, true, 5.0f, 1.0f, true},
        {"DestroyDelay = 1e30", INT32_MAX, true, 5.0f, 1.0f, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        SPlatform p(host, c.text);
        EXPECT_EQ(p->getDestroyCountdown(), c.countdown);
        EXPECT_EQ(p->isDeleteAfterDeath(), c.deleteAfterDeath);
        EXPECT_EQ(p->getBrakesSoundSpeed(), c.brakesSpeed);
        EXPECT_EQ(p->getAirResistanceFactor(), c.airMul);
        EXPECT_EQ(p->isEngageable(), c.engageable);
    }
    // Only entries with exactly a site and a path count. For site 3 the first line wins; site 4
    // has no path and site 6 has a third field, so both are dropped; 70000 does not fit the
    // int16_t key. A quoted empty path is kept, meaning a part that comes off without debris.
    SPlatform parts(host, "DetachPart = 3, Trash/a.txt\nDetachPart = 3, Trash/b.txt\nDetachPart = 4\n"
                          "DetachPart = 5, \"\"\nDetachPart = 6, Trash/c.txt, extra\nDetachPart = 70000, x\n");
    EXPECT_EQ(parts->getDetachParts(), (std::map<int16_t, std::string>{{3, "Trash/a.txt"}, {5, ""}}));
    // The mission's flag goes to the platform's own byte.
    parts->setDeleteAfterDeath(0);
    EXPECT_FALSE(parts->isDeleteAfterDeath());
}

TEST_F(PlatformTest, APositionBeforeTheFirstTickLandsOneAndAQuarterMetresUp)
{
    SPlatform p(host, hullConfig());
    const double position[3] = {100, 500, -40};
    // The requested height of 500 is ignored here and replaced by the ground height plus 1.25; x
    // and z are taken as given.
    p->setPosition(position);
    const Collision::Vec3d& placed = p->getState().position;
    EXPECT_DOUBLE_EQ(placed[0], 100);
    EXPECT_FLOAT_EQ(static_cast<float>(placed[1]), CPlatformHost::kGround + 1.25f);
    EXPECT_DOUBLE_EQ(placed[2], -40);
    p.step();
    // The same call now keeps the height of 500. The state holds the centre of mass, so the
    // expected y is 500 plus that centre's own height.
    p->setPosition(position); // after the first tick the height is kept
    EXPECT_NEAR(p->getState().position[1], 500 + p->getCenterOfMass()[1], 1e-3);
}

TEST_F(PlatformTest, AirResistanceOpposesTheVelocityBySquares)
{
    // Gravity is switched off so that the force read below holds the air resistance alone.
    SPlatform p(host, hullConfig("GravityK = 0\nAirResistanceMul = 2\n"));
    const float velocity[4] = {3, 0, -4, 0};
    p->setVelocity(velocity);
    p.step(2); // the second tick sees the first one's velocity
    const float radius = p->getCollisionImage()->getBoundingRadius();
    // The speed is 5, since 9 + 16 = 25, and that square is the 25 in the product; the final 2 is
    // AirResistanceMul. The direction is minus the velocity over its length, (-0.6, 0, 0.8), which
    // gives the signs checked next. The tolerance scales with the force, which depends on the
    // hull's radius.
    const float expected = 1.5456637f * radius * radius * 25.0f * 2.0f;
    const Collision::Vec3f& force = p->getState().force;
    EXPECT_NEAR(force[0], -expected * 0.6f, expected * 1e-5f);
    EXPECT_NEAR(force[1], 0.0f, 1e-3f);
    EXPECT_NEAR(force[2], expected * 0.8f, expected * 1e-5f);

    // A body at rest has no direction to oppose. Comparing with exactly 0 also catches a division
    // by a zero speed, because a NaN equals nothing. The second platform needs its own id while
    // the first is still alive.
    SPlatform still(host, hullConfig("GravityK = 0\n"), 0x1400);
    still.step(2);
    EXPECT_EQ(still->getState().force[0], 0.0f);
    EXPECT_EQ(still->getState().force[2], 0.0f);
}

TEST_F(PlatformTest, BodyCommandsOfWheelsAndEngines)
{
    SPlatform p(host, "device CWheelCar { }\ndevice CWheelCar { }\ndevice CWheelCar { }\ndevice CWheelCar { }\n"
                      "device CWheelCar { }\ndevice CEngineCommonSystems { }\n");
    // The four published spins are packed with the first wheel in the lowest byte. For the spin of
    // 40: 40 x 0.005 + 0.5 = 0.7, and 255 x 0.7 + 0.5 gives 179, or 0xB3. The fifth wheel at 500
    // would raise the speed to 900 km/h if it were counted, so the 180 expected below rules it out
    // too.
    const float spins[5] = {0, 100, -100, 40, 500}; // the fifth wheel is not published
    for (int i = 0; i < 5; ++i)
    {
        p.device<CWheelDouble>(i)->setSpin(spins[i]);
        p.device<CWheelDouble>(i)->setRadius(0.5f);
    }
    auto* engine = p.device<CSystemsEngineDouble>(5);
    engine->setFuelFraction(0.5f);
    engine->setOil(4.0f); // a tenth of the tank
    // Bit 0x10 is set beforehand to show that the tick rewrites only its own bits of the engine
    // state and leaves the others alone.
    p->setCommandValue(CMD_ENGINE_STATE, 0x10, CMD_STATE);
    p.step();
    // byte i = int(255 x clamp(spin x 0.005 + 0.5) + 0.5)
    EXPECT_EQ(static_cast<uint32_t>(p.command(CMD_WHEEL_SPINS)), 0xB300FF80u); // 179, 0, 255, 128
    EXPECT_EQ(p.command(CMD_FUEL_LEVEL), 128);
    EXPECT_EQ(p.command(CMD_ENGINE_STATE), 0x10 | 0x4); // not working, low oil, other bits kept
    EXPECT_EQ(p.command(CMD_PLATFORM_STATE) & 1, 0);
    EXPECT_FLOAT_EQ(p.commandValue(SND_SPEED_KMH), 50.0f * 3.6f); // the fourth wheel at most: 100 x 0.5

    // With the engine running and the oil at 40, bit 0x2 replaces bit 0x4, and bit 0 of the
    // platform state goes up. Stopping the engine must clear that bit again on the next tick.
    ASSERT_TRUE(engine->setStarted(true));
    engine->setOil(40.0f);
    engine->setFuelFraction(1.0f);
    p.step();
    EXPECT_EQ(p.command(CMD_FUEL_LEVEL), 255);
    EXPECT_EQ(p.command(CMD_ENGINE_STATE), 0x10 | 0x2);
    EXPECT_EQ(p.command(CMD_PLATFORM_STATE) & 1, 1);
    engine->setStarted(false);
    p.step();
    EXPECT_EQ(p.command(CMD_PLATFORM_STATE) & 1, 0);

    // The children flag.
    p->setVulnerable(false);
    EXPECT_EQ(p.command(CMD_CHILDREN_FLAG) & 0xFFFF, 0);
    p->setVulnerable(true);
    EXPECT_EQ(p.command(CMD_CHILDREN_FLAG) & 0xFFFF, 0xFFFF);
}

TEST_F(PlatformTest, EngineSoundsLoadExhaustAndGearChanges)
{
    SPlatform p(host, "dgroup Engine { }\ndgroup Gearbox { }\n"
                      "device CEngineDraft { }\ndevice CEngineCommonSystems { dgroup = Engine }\n");
    // Registers the sound variables, so that the gear change variable 5334 reads as 0 until it
    // sounds; a sound variable that was never set would read as NaN.
    p->initSound();
    p.device<CPhysEngine>(0)->setStarted(false); // the draft engine stays off
    auto* engine = p.device<CSystemsEngineDouble>(1);
    engine->setGearboxGroup(p->findByName("Gearbox"));
    p->findByName("Gearbox")->applyDamage(-1, 0.25f);
    engine->getDamageGroup()->applyDamage(-1, 0.5f);
    engine->setGearRatio(2.0f);
    // The reported load is the square root of the engine's own figure: 0.25 gives 0.5.
    engine->load = 0.25f;
    // One turn a second backwards. The revolutions are reported without the sign, hence +60.
    engine->spin = -6.2831855f; // 60 revolutions per minute
    ASSERT_TRUE(engine->setStarted(true));
    p.step();
    // Engine 1 (the draft engine answers no engine arguments).
    EXPECT_FLOAT_EQ(p.commandValue(SND_ENGINE_WORKING_A + 1), 0.8f);
    EXPECT_FLOAT_EQ(p.commandValue(SND_ENGINE_WORKING_B + 1), 0.8f);
    EXPECT_NEAR(p.commandValue(SND_ENGINE_RPM + 1), 60.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.commandValue(SND_ENGINE_LOAD + 1), 0.5f);
    EXPECT_FLOAT_EQ(p.commandValue(SND_ENGINE_DAMAGE + 1), 0.5f);
    EXPECT_FLOAT_EQ(p.commandValue(SND_ENGINE_WORKING_A), 0.0f);
    EXPECT_FLOAT_EQ(p.commandValue(SND_ENGINE_HEALTH_LOSS), 0.25f);
    EXPECT_NEAR(p->getEngineRPM(), 60.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p->getEngineLoad(), 0.5f);
    // The first gear ratio (from 0) plays nothing.
    EXPECT_FLOAT_EQ(p.commandValue(5334), 0.0f);
    EXPECT_FLOAT_EQ(p.commandValue(SND_GEAR_CHANGE_DAMAGE), 0.0f);
    // Working, not starting: the smoke level is held at 0.1 at least.
    EXPECT_FLOAT_EQ(p->getExhaustLevel(), 0.1f);

    // Going from 2 to 3 is a real gear change and does sound. The damage value that goes with it
    // is the gearbox group's 0.25, not the engine group's 0.5.
    engine->setGearRatio(3.0f);
    p.step(60);
    EXPECT_GE(p.commandValue(5334), 0.76f);
    EXPECT_FLOAT_EQ(p.commandValue(SND_GEAR_CHANGE_DAMAGE), 0.25f);

    engine->load = 0.0f;
    engine->setStarted(false);
    // One tick after the stop the smoke level is 0.1 x 0.99 = 0.099: it decays by a hundredth of
    // itself a tick, and the floor of 0.1 holds only while an engine works.
    p.step();
    EXPECT_FLOAT_EQ(p->getEngineLoad(), 0.0f);
    EXPECT_FLOAT_EQ(p.commandValue(SND_ENGINE_WORKING_A + 1), 0.5f);
    EXPECT_NEAR(p->getExhaustLevel(), 0.099f, 1e-6f);
}

TEST_F(PlatformTest, StartsAndStopsSoundOncePerChange)
{
    SPlatform p(host, "device CEngineCommon { }\ndevice CEngineCommon { }\n");
    p->initSound();
    auto* a = p.device<CCommonEngineDouble>(0);
    auto* b = p.device<CCommonEngineDouble>(1);
    p.step(60);
    // Both engines begin in the same tick, and the platform answers with one start, which sets
    // 5022 and 5028 together and lifts the smoke level to 1.
    a->starting = b->starting = true;
    p.step();
    const float start3 = p.commandValue(5022), start4 = p.commandValue(5028);
    EXPECT_GE(start3, 0.76f);
    EXPECT_GE(start4, 0.76f);
    EXPECT_FLOAT_EQ(p->getExhaustLevel(), 1.0f);
    a->starting = false; // one still starting: no new change
    // Sixty ticks are longer than the 51 an event must wait before it may sound again, so it is
    // not that wait which keeps the start silent. Each sounding draws a new random level, so an
    // unchanged value means it was not played again.
    p.step(60);
    EXPECT_EQ(p.commandValue(5022), start3);
    b->starting = false;
    a->stopping = true;
    p.step();
    EXPECT_GE(p.commandValue(5356), 0.76f);
    EXPECT_GE(p.commandValue(5357), 0.76f);
    EXPECT_EQ(p.commandValue(5022), start3);
}

TEST_F(PlatformTest, DriverControlsGoToTheLastHubWheelsAndEngines)
{
    CCrewBot crew(host, 0x2000);
    SPlatform p(host, std::string(kSites) + "device CHubAuto { name = first }\ndevice CHubAuto { name = last }\n"
                                             "device CWheelCar { }\ndevice CEngineCommon { }\n");
    ASSERT_TRUE(p->attachChild(&crew, 0));
    crew.setAxis(controls::VC_GAS, 0.75);
    crew.setAxis(controls::VC_TURN, -0.5);
    crew.setButton(controls::VC_GEARUP, true);
    crew.setButton(controls::All_Engines_Switch, true);
    auto* first = p.device<CHubDouble>(0);
    auto* last = p.device<CHubDouble>(1);
    // The hub double reports a running engine, so the switch is a request to stop and is recorded
    // as false.
    last->engineWorking = true;
    p.step();
    EXPECT_EQ(last->getInput(0), -0.5f);
    EXPECT_EQ(last->getInput(1), 0.75f);
    EXPECT_EQ(first->getInput(1), 0.0f);
    EXPECT_EQ(last->gearLimitChanges, (std::vector<int32_t>{0}));
    EXPECT_EQ(last->engineStarts, (std::vector<bool>{false}));
    EXPECT_TRUE(first->engineStarts.empty());
    EXPECT_EQ(p.device<CWheelDouble>(2)->getControlInput(0), -0.5f);
    EXPECT_EQ(p.device<CWheelDouble>(2)->getControlInput(1), 0.75f);
    auto* engine = p.device<CCommonEngineDouble>(3);
    EXPECT_EQ(engine->getControl(0), -0.5f);
    EXPECT_EQ(engine->getControl(1), 0.75f);
    EXPECT_FALSE(engine->isWorking()); // with hubs the switch goes to the last hub only

    // Releasing one gear button and pressing the other adds a single entry: up is recorded as 0
    // and down as 1. Input 0 above is the turn axis and input 1 the gas.
    crew.setButton(controls::VC_GEARUP, false);
    crew.setButton(controls::VC_GEARDOWN, true);
    p.step();
    EXPECT_EQ(last->gearLimitChanges, (std::vector<int32_t>{0, 1}));
}

TEST_F(PlatformTest, WithoutHubsTheSwitchTogglesEveryEngineAndMovingWakesThePlatform)
{
    CCrewBot crew(host, 0x2000);
    SPlatform p(host, std::string(kSites) + "device CEngineCommon { }\ndevice CEngineDraft { }\n");
    ASSERT_TRUE(p->attachChild(&crew, 0));
    crew.setButton(controls::All_Engines_Switch, true);
    p.step();
    EXPECT_TRUE(p.device<CPhysEngine>(0)->isWorking());
    EXPECT_FALSE(p.device<CPhysEngine>(1)->isWorking()); // a draft engine starts switched on
    // Letting go of the switch must not toggle anything, so the engine stays on. The gas item is
    // erased as well, to run a tick with a crew that offers no such axis.
    crew.setButton(controls::All_Engines_Switch, false);
    crew.items.erase(controls::VC_GAS);
    p.step();
    EXPECT_TRUE(p.device<CPhysEngine>(0)->isWorking());
}

TEST_F(PlatformTest, StateFlagsFollowTheCrewAndTheDamage)
{
    CCrewBot crew(host, 0x2000);
    SPlatform p(host, std::string(kSites));
    p->setInfoFlags(0x40);
    // Unlike the information flags, where a foreign bit survives, the local flags are built anew
    // each tick: 0x21 is gone after one step with no crew aboard.
    p->setLocalFlags(0x21);
    p.step();
    EXPECT_EQ(p->getInfoFlags(), 0x40u | 0x8u); // alive; bit 6 kept
    EXPECT_EQ(p->getLocalFlags(), 0u);
    ASSERT_TRUE(p.seatPlayer(crew));
    // The object information goes out on the fifth tick, so this run must end exactly there; the
    // sixth tick below adds no second entry. Of the local flags, 0x2 lasts as long as the player
    // controls the crew, while 0x10 stays once set.
    p.step(4); // ticks 2..5
    EXPECT_EQ(p->getInfoFlags(), 0x40u | 0x8u | 0x80u | 0x1u);
    EXPECT_EQ(p->getLocalFlags(), 0x12u);
    EXPECT_TRUE(p->isCrewPlayerControlled());
    EXPECT_TRUE(p->isPlayerDriven());
    EXPECT_EQ(host.objectInfos, (std::vector<int32_t>{SPlatform::kGid})); // on tick 5 only
    crew.setPlayerControlled(false);
    p.step();
    EXPECT_EQ(p->getLocalFlags(), 0x10u); // the player was here once
    EXPECT_EQ(p->getInfoFlags() & 0x1u, 0u);
    EXPECT_EQ(host.objectInfos.size(), 1u);
}

TEST_F(PlatformTest, TheGroupsLeaderSaysSoInItsInformationFlags)
{
    host.makers["monitors/vehicle.txt"] = [this](int32_t gid) { return std::make_unique<CVehicleMonitor>(gid, &host); };
    SPlatform p(host, "commandmonitor = monitors/vehicle.txt\n");
    CCommandMonitor* monitor = p->getCommandMonitor();
    ASSERT_NE(monitor, nullptr);
    CGroupDouble group(host, 0x3000, {SPlatform::kGid, 0x1010});
    monitor->setGroup(0x3000);
    // The monitor works out its leadership in simulate(), and the platform's tick then turns it
    // into the flag. The order is therefore monitor first, platform second, here and after the
    // change of leader.
    monitor->simulate(0.02f);
    ASSERT_TRUE(monitor->isGroupLeader());
    p.step();
    EXPECT_EQ(p->getInfoFlags() & 0x2u, 0x2u);
    group.leader = 0x1010;
    monitor->simulate(0.02f);
    p.step();
    EXPECT_EQ(p->getInfoFlags() & 0x2u, 0u);
    // Done by hand while both the group and the platform still exist; the group is destroyed first
    // at the end of the test.
    monitor->uninit();
}

TEST_F(PlatformTest, LifeStatesAndTheDeathActions)
{
    host.makers["Trash/wheel.txt"] = [this](int32_t gid) { return std::make_unique<CQuietTrash>(gid, 77u, &host); };
    // Declared before the platform so that it outlives it: locals are destroyed in reverse order,
    // and the platform never holds a child that is already gone.
    CPartDouble turret(host, 0x2100);
    SPlatform p(host, std::string(kSites) + "dgroup Body { IsCritical = 1 }\ndgroup Engine { }\n"
                                             "dgroup Spare { AutokillWithBody = 0 }\n"
                                             "device CEngineCommon { dgroup = Engine }\n"
                                             "DetachPart = 3, Trash/wheel.txt\n");
    ASSERT_TRUE(p->attachChild(&turret, 4));
    p.step();
    ASSERT_EQ(p->getLifeState(), PLATFORM_ALIVE);
    EXPECT_FLOAT_EQ(p->getHealth(), 1.0f);

    // Leaves the body 0.005 of its life, which already counts as dead. The tick only issues the
    // life state command; the state and the death actions follow a tick later.
    p->getBodyGroup()->applyDamage(-1, 0.995f);
    p.step();
    EXPECT_EQ(p.command(CMD_LIFE_STATE), PLATFORM_DESTROYED); // the state itself follows on the next tick
    EXPECT_EQ(p->getLifeState(), PLATFORM_ALIVE);
    p->getBodyGroup()->applyDamage(-1, 1.0f); // the critical group down: no health left
    p->markDirty();                           // as a hit does
    // The change to destroyed kills the Engine group and the attached turret, while Spare, with
    // AutokillWithBody = 0, keeps its full life. The next tick finds the state unchanged and must
    // not kill the turret again.
    p.step();
    EXPECT_EQ(p->getLifeState(), PLATFORM_DESTROYED);
    EXPECT_EQ(p->findByName("Engine")->getLife(), 0.0f);
    EXPECT_FLOAT_EQ(p->findByName("Spare")->getLife(), 1.0f);
    EXPECT_EQ(turret.kills, 1);
    EXPECT_EQ(p->getLocalHealth(), 0.0f);
    p.step();
    EXPECT_EQ(p->getHealth(), 0.0f);
    EXPECT_EQ(turret.kills, 1); // once per change
}

TEST_F(PlatformTest, ADisabledPlatformHasNoHealthAndACopyOnlyFollowsTheState)
{
    SPlatform p(host, "dgroup Body { }\n");
    p->setLifeState(PLATFORM_DISABLED);
    p.step();
    EXPECT_EQ(p->getLifeState(), PLATFORM_DISABLED);
    EXPECT_EQ(p->getLocalHealth(), 0.0f);
    p->findByName("Body")->applyDamage(-1, 1.0f);
    p.step();
    EXPECT_EQ(p.command(CMD_LIFE_STATE), PLATFORM_DESTROYED); // disabled platforms die too

    CPartDouble part(host, 0x2100);
    // The last argument makes this platform a copy, whose life is decided elsewhere. Its body is
    // fully damaged, yet it issues no death, and when the destroyed state is set from outside it
    // takes that over without killing its parts.
    SPlatform copy(host, std::string(kSites) + "dgroup Body { }\n", 0x1400, true);
    ASSERT_TRUE(copy->attachChild(&part, 4));
    copy->findByName("Body")->applyDamage(-1, 1.0f);
    copy.step();
    EXPECT_EQ(copy.command(CMD_LIFE_STATE), PLATFORM_ALIVE); // a copy never decides its death
    copy->setLifeState(PLATFORM_DESTROYED); // as the owner's state arrives
    copy.step();
    EXPECT_EQ(copy->getLifeState(), PLATFORM_DESTROYED);
    EXPECT_EQ(part.kills, 0);
}

TEST_F(PlatformTest, DebrisIsThrownWithProbabilityOneHalfFromLocalEnabledParts)
{
    host.makers["Trash/wheel.txt"] = [this](int32_t gid) { return std::make_unique<CQuietTrash>(gid, 77u, &host); };
    host.makers["Trash/notrash.txt"] = [this](int32_t gid) { return std::make_unique<CPlainObject>(gid, &host); };
    CPartDouble wheel(host, 0x2100), hatch(host, 0x2200), gone(host, 0x2300), far(host, 0x2400);
    // Each site stands for one case: 3 has proper debris, 4 has an empty path, 5 holds a part
    // already marked for removal, and 6 names an object that is not solid debris.
    SPlatform p(host, std::string(kSites) + "attach 5 { }\nattach 6 { }\n"
                                             "DetachPart = 3, Trash/wheel.txt\nDetachPart = 4, \"\"\n"
                                             "DetachPart = 5, Trash/wheel.txt\nDetachPart = 6, Trash/notrash.txt\n");
    ASSERT_TRUE(p->attachChild(&wheel, 3));
    ASSERT_TRUE(p->attachChild(&hatch, 4));
    ASSERT_TRUE(p->attachChild(&gone, 5));
    ASSERT_TRUE(p->attachChild(&far, 6));
    gone.markForRemoval(true);

    // With a first draw of 16383 or more the call detaches nothing and makes nothing, although
    // three of the four parts could come off.
    win::srand(seedWithFirstDraw(false));
    p->spawnDetachedParts();
    EXPECT_EQ(p->getChildren().size(), 4u);
    EXPECT_TRUE(host.created.empty());

    // Works out in advance the draws that follow CQuietTrash::init, so this must come before the
    // seed for the throw is set. Separate declarators fix the order of the three calls.
    win::srand(kAfterMaking);
    const float u1 = win::rand() / 32767.0f, u2 = win::rand() / 32767.0f, u3 = win::rand() / 32767.0f;
    win::srand(seedWithFirstDraw(true));
    p->spawnDetachedParts();
    // The wheel, the hatch (without debris) and the part whose debris is no
    // solid piece come off; the part being removed stays.
    EXPECT_EQ(p->getChildren().size(), 1u);
    EXPECT_EQ(p->getChildren().count(&gone), 1u);
    EXPECT_EQ(host.created, (std::vector<std::string>{"Trash/wheel.txt", "Trash/notrash.txt"}));
    auto* trash = dynamic_cast<CSolidTrash*>(host.owned.at(0).get());
    ASSERT_NE(trash, nullptr);
    // The first draw gives z, the second y and the third x. The ranges are -4 to 4 for x, 0 to 7
    // for y and -2 to 6 for z, so the debris never starts downwards.
    const Collision::Vec3f& v = trash->getState().velocity;
    EXPECT_FLOAT_EQ(v[0], u3 * 8 - 4);
    EXPECT_FLOAT_EQ(v[1], u2 * 7);
    EXPECT_FLOAT_EQ(v[2], u1 * 8 - 2);
    EXPECT_DOUBLE_EQ(trash->getState().position[0], wheel.getWorldTransform()[12]);
}

TEST_F(PlatformTest, RemovalAfterSevenHundredFiftyTicksWithoutCrew)
{
    CCrewBot crew(host, 0x2000);
    SPlatform p(host, std::string(kSites));
    ASSERT_TRUE(p->attachChild(&crew, 0));
    p.step(100); // with a crew the countdown waits
    EXPECT_EQ(p->getDestroyCountdown(), 750);
    p->detachChild(&crew);
    // 750 - 400 leaves 350. The crew's return freezes the countdown there without restoring it, so
    // 349 more empty ticks leave 1 and the one after that marks the platform.
    p.step(400);
    ASSERT_TRUE(p->attachChild(&crew, 0));
    p.step(50);
    EXPECT_EQ(p->getDestroyCountdown(), 350); // never reset
    p->detachChild(&crew);
    p.step(349);
    EXPECT_FALSE(p->isMarkedForRemoval());
    p.step();
    EXPECT_TRUE(p->isMarkedForRemoval());

    // A delay of 0.1 seconds is 5 ticks. With DeleteAfterDeath off the countdown does not even
    // run, so it still stands at 5 after 20 ticks.
    SPlatform kept(host, "DeleteAfterDeath = 0\nDestroyDelay = 0.1\n", 0x1400);
    kept.step(20);
    EXPECT_FALSE(kept->isMarkedForRemoval());
    EXPECT_EQ(kept->getDestroyCountdown(), 5);
}

TEST_F(PlatformTest, TheTankCommandsPoolKnowsTheLocalPlatforms)
{
    CFGREADER config;
    CTankCommandsPool pool(0x4000, 77u, &host);
    ASSERT_TRUE(pool.init(&config, SObjectAttr{}));
    // The pool has to be in the host before a platform is made, because the test expects the
    // platform's entry to exist straight after construction. The inner scope ends the platform's
    // life while the pool is still there, to show that the entry goes with it.
    host.add(&pool);
    CCrewBot crew(host, 0x2000);
    {
        SPlatform p(host, std::string(kSites));
        EXPECT_NE(pool.getDeliveredOrders(SPlatform::kGid), nullptr);
        ASSERT_TRUE(p.seatPlayer(crew));
        p.step();
        EXPECT_EQ(pool.getOrdersViewer(), SPlatform::kGid);
        SPlatform copy(host, "", 0x1400, true);
        EXPECT_EQ(pool.getDeliveredOrders(0x1400), nullptr);
    }
    EXPECT_EQ(pool.getDeliveredOrders(SPlatform::kGid), nullptr);
    host.objects.erase(pool.getGID());
    pool.uninit();
}

TEST_F(PlatformTest, SurfaceStateOnWaterAndRiverIce)
{
    MissionManagerSpace::DBLandscape* landscape = host.manager.getDBLandscape();
    landscape->setFlatMap(3.0f, true);
    landscape->setWaterDepth(2.0f);
    SPlatform p(host, hullConfig());
    p.step();
    EXPECT_TRUE(p->isOnGround());
    EXPECT_TRUE(p->isInWater());
    // Ice turns the same spot from water into a surface to stand on. The forced call is needed
    // because a change of the landscape alone does not reach the stored state.
    landscape->setRiversIce(true);
    p->updateSurfaceState(true);
    EXPECT_TRUE(p->isOnRiverIce());
    EXPECT_FALSE(p->isInWater());
    // Unforced the state is refreshed only every 64th tick while moving.
    landscape->setRiversIce(false);
    p->updateSurfaceState(false);
    EXPECT_TRUE(p->isOnRiverIce());
}

TEST_F(PlatformTest, VisorCamerasAreOnWhileTheLocalPlayerDrivesWithTheHatchShut)
{
    CFGREADER empty;
    CVisorCamera visor(0x3000, 80u, &host);
    visor.init(&empty, SObjectAttr{});
    CCrewBot crew(host, 0x2000);
    // The hatch starts shut, so the only thing missing for the camera in the first tick is a
    // player. Opening the hatch halfway, to 0.5, is already enough to switch the camera off again.
    SPlatform p(host, std::string(kSites) + "NoVisorCameraWhenOpened = 1\nCanopyOpenByDefault = 0\n");
    ASSERT_TRUE(p->attachChild(&visor, 3));
    ASSERT_TRUE(p->attachChild(&crew, 0));
    EXPECT_EQ(p->getVisorCameras(), (std::vector<CVisorCamera*>{&visor}));
    p.step();
    EXPECT_FALSE(visor.isEnabled());
    crew.setPlayerControlled(true);
    p.step();
    EXPECT_TRUE(visor.isEnabled());
    p->setCanopyOpen(0.5f);
    p.step();
    EXPECT_FALSE(visor.isEnabled());
    p->detachChild(&visor);
    EXPECT_TRUE(p->getVisorCameras().empty());
    visor.uninit();
}

TEST_F(PlatformTest, MissionSettingsWarmTheEnginesAndFillTheTanks)
{
    CCrewBot crew(host, 0x2000);
    SPlatform p(host, std::string(kSites) + "device CEngineCommonSystems { }\ndevice CEngineDraft { }\n");
    auto* engine = p.device<CSystemsEngineDouble>(0);
    // Gives the engine its list of gauges, so that the temperatures can be read back through
    // getIndicator() below.
    engine->init(nullptr, makeIndicatorNames("CEI_RPM, CEI_RPMPULSE, CEI_FUEL, CEI_OIL, CEI_OIL_P, CEI_OIL_T, "
                                             "CEI_COOLANT_T, CEI_COOLANT_BOIL, CEI_ENGINE_T"));
    ASSERT_TRUE(p.seatPlayer(crew));
    SPlatformSettings settings;
    settings.fuel = 0.25f;
    settings.callSign = 7;
    settings.callNumber = 3;
    // Without the realism settings the player's engine stays at 0 degrees, while the fuel share,
    // call sign and number are applied all the same.
    p->applyMissionSettings(settings); // the player's engines start cold
    EXPECT_EQ(engine->getIndicator(CEI_OIL_T), 0.0f);
    EXPECT_FLOAT_EQ(engine->getFuelFraction(), 0.25f);
    EXPECT_EQ(p->getCallSign(), 7);
    EXPECT_EQ(p->getCallNumber(), 3);
    settings.hasRealism = settings.warmEngines = true;
    // Twice a full tank is cut to 1. In the same call the warm start sets oil and coolant to 50
    // and the engine itself to 100.
    settings.fuel = 2.0f;
    p->applyMissionSettings(settings);
    EXPECT_EQ(engine->getIndicator(CEI_OIL_T), 50.0f);
    EXPECT_EQ(engine->getIndicator(CEI_COOLANT_T), 50.0f);
    EXPECT_EQ(engine->getIndicator(CEI_ENGINE_T), 100.0f);
    EXPECT_FLOAT_EQ(engine->getFuelFraction(), 1.0f);
}
