// The network copy of an aircraft: hidden until its guns are ready and
// shown once the owner's gear and exterior arguments arrived, the engine
// values smoothed with the speed floor of a running engine, the copy's guns
// firing at the owner's quantised rate, flare commands and door arguments,
// and the smoke, fire and radiator leaks as the owner publishes them.
#include "GunTestHost.h"
#include "PipitAsType.h"
#include "PlaneItemIndex.h"
#include "PlaneSystemSteps.h"
#include "PlaneCrew.h"

#include "aircraft/PlaneFragment.h"
#include "aircraft/PlaneNetCopyMessages.h"

#include "world/SignalFlares.h"

#include "platform/net/NetIndex.h"
#include "platform/net/NetLoopback.h"
#include "platform/net/NetPacket.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/Terrain.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
// The same path is the key under which SetUp stores the flare file and the FlarePath line written
// into each copy's configuration, so the two have to stay equal for a copy to find its flares.
constexpr const char* kFlares = "LuaScripts/WorldObjects/Flares/Plane.txt";

// The trainer as a copy of another peer's aircraft, with a valid position
// and the owner's weapon mode 1 received.
struct SNetCopy
{
    // The order matters: position and weapon mode are in place before the one network update that
    // ends the constructor. A test therefore starts with an aeroplane and, when armed, with ready
    // guns. Passing armed = false leaves the weapon mode out, so that the hidden state before it
    // can be looked at.
    explicit SNetCopy(CGunHost& host, bool armed = true, const std::string& config = shippedConfig("pipit"))
        : plane(host, config + "\nFlarePath = \"" + kFlares + "\"\n", true)
    {
        plane->setPositionValid(true);
        if (armed)
            plane->setCommandValue(CMD_PLANE_WEAPON_MODE, 1, 2);
        plane->preProcessNetworkData(0.02);
    }
    CPlane* operator->() { return plane.plane.get(); }
    // One tick of the copy's own steps with the arguments it received.
    void tick(CPhysicsBody::TArgTable& args)
    {
        // Commands are taken in first and only then turned into arguments, so a command set just
        // before tick() already shows in args after the same tick. The caller owns args and passes
        // the same table again, which lets a test see what a later tick changes or leaves alone.
        plane->preProcessNetworkData(0.02);
        plane->receiveNetArguments(args);
    }
    bool receiveGunStates(const std::vector<uint8_t>& bytes) { return receiveGunStateBytes(*plane.plane, bytes); }
    SPlane plane;
};

class PlaneNetCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Colours 0 and 2 get ten flares each and colour 1 gets none. The lock time of 0 lets
        // launches follow each other from one step to the next.
        host.setConfig(kFlares, "StartSpeed = 40\nLockTime = 0\nColorIdx 0 { Count = 10 }\nColorIdx 2 { Count = 10 }\n");
    }
    CReports reports;
    CGunHost host;
};
} // namespace

TEST_F(PlaneNetCopyTest, ACopyIsHiddenUntilItsGunsAreReadyAndShownOnceGearAndExteriorArgumentsArrive)
{
    SNetCopy copy(host, false);
    ASSERT_NE(copy->getAeroplane(), nullptr) << "the first network update makes the copy's aeroplane";
    EXPECT_TRUE(copy->getSkipInQueries()) << "a copy starts hidden";
    CPhysicsBody::TArgTable args;
    copy.tick(args);
    EXPECT_TRUE(copy->isNetHidden()) << "no weapon mode yet";
    EXPECT_FALSE(copy->isNetGunsReady());
    // The fire argument is expected although the copy is still hidden: zeros are written from the
    // first tick, flagged against smoothing, so that nothing fades in from an undefined value.
    const int fire = args.findIndex(14136);
    ASSERT_GE(fire, 0) << "the effect arguments are put out";
    EXPECT_EQ(args.value(fire).m_fValue, 0.0f);
    EXPECT_EQ(args.value(fire).m_uFlags, ANIMVAL_NO_SMOOTH);

    // The weapon mode makes the guns; the copy is drawn but not yet shown.
    copy->setCommandValue(CMD_PLANE_WEAPON_MODE, 1, 2);
    copy.tick(args);
    EXPECT_TRUE(copy->isNetGunsReady());
    EXPECT_TRUE(copy->getGun(0).taken);
    EXPECT_FALSE(copy->isNetHidden());
    // Not hidden and not shown are separate states. The show state counts 0, 1, 2, and the copy
    // stays out of queries until it reaches 2.
    EXPECT_EQ(copy->getNetShowState(), 0);
    EXPECT_TRUE(copy->getSkipInQueries());

    // An exterior argument alone does not show it; with a gear leg byte it
    // does, one tick later.
    args.findOrInsert(10213) = SAnimationVal{10213, 0.5f, 0, 0, 0, 0};
    // The guns are ready and an exterior value is there, but no gear byte has come, so the state
    // has to remain 0. This proves that both kinds of argument are needed.
    copy.tick(args);
    EXPECT_EQ(copy->getNetShowState(), 0);
    copy->setCommandByte(CMD_PLANE_GEAR_LEGS, 0, 1.0f, 4);
    copy.tick(args);
    EXPECT_EQ(copy->getNetShowState(), 1);
    EXPECT_TRUE(copy->getSkipInQueries());
    // No new command is given here: the step from 1 to 2 comes from the passing of one more tick,
    // and only then do queries find the copy.
    copy.tick(args);
    EXPECT_EQ(copy->getNetShowState(), 2);
    EXPECT_FALSE(copy->getSkipInQueries());
    const int leg = args.findIndex(13300);
    ASSERT_GE(leg, 0);
    EXPECT_FLOAT_EQ(args.value(leg).m_fValue, 1.0f);

    // A lost position hides it again; it comes back with the position.
    copy->setPositionValid(false);
    // Only the position is withdrawn; guns, gear and exterior values remain. That is why a single
    // tick with a valid position is enough to bring the copy back.
    copy.tick(args);
    EXPECT_TRUE(copy->isNetHidden());
    copy->setPositionValid(true);
    copy.tick(args);
    EXPECT_FALSE(copy->isNetHidden());
}

// The value is passed by reference and overwritten with the smoothed one, while the return code is
// 0 on success. The test rebuilds the filter by hand and compares each step.
TEST_F(PlaneNetCopyTest, TheFirstValueThroughASmoothingSlotPassesThenTwoLagsOfAFifthOfASecondFollow)
{
    SNetCopy copy(host);
    double value = 100;
    EXPECT_EQ(copy->smoothNetEngineParameter(1, 0, value), 0);
    EXPECT_EQ(value, 100);
    // Two first-order lags of 0.2 s in series, stepped at 0.02 s.
    double first = 100, second = 100;
    // The share of the remaining gap closed in one step is 1 - e^-0.1, about 0.0952. The first
    // step to 200 takes the first lag to 109.52 and the second to 100.91.
    const double share = 1 - std::exp(-0.02 / 0.2);
    for (int step = 0; step < 20; ++step)
    {
        // The call replaced value with its own output, so the input has to be set again on each
        // pass; otherwise the filter would be fed its own result.
        value = 200;
        ASSERT_EQ(copy->smoothNetEngineParameter(1, 0, value), 0);
        first += (200 - first) * share;
        // The second lag follows the first one's new value, not that of the step before. Swapping
        // these two lines would delay the expected curve by a step and break the 1e-9 match.
        second += (first - second) * share;
        EXPECT_NEAR(value, second, 1e-9) << step;
    }
    // After 20 steps, or 0.4 s, the two lags leave about 39 of the gap of 100, which puts the
    // value near 160.7.
    EXPECT_GT(value, 150);
    EXPECT_LT(value, 200);

    // The other slots keep their own filters.
    value = 7;
    // Slot 4 has not been used before, so its first value passes unchanged even though slot 0 of
    // the same engine is in the middle of its filtering.
    EXPECT_EQ(copy->smoothNetEngineParameter(1, 4, value), 0);
    EXPECT_EQ(value, 7);

    // Engine numbers count from 1 and slots from 0. With one engine, both 0 and 2 are refused, as
    // is slot 5, and each refusal gives its own report.
    struct SCase
    {
        int32_t engine, slot;
        const char* text;
    } refused[] = {{0, 0, "numEngine is out of range: [1...1]! numEngine = 0"},
                   {2, 0, "numEngine is out of range: [1...1]! numEngine = 2"},
                   {1, 5, "idx is out of range: [0...4]!\nnumEngine = 1, idx = 5"}};
    for (const SCase& c : refused)
    {
        value = 42;
        // A refused call returns 21 and must not touch the caller's value, so 42 serves as a
        // marker that would show any write.
        EXPECT_EQ(copy->smoothNetEngineParameter(c.engine, c.slot, value), 21);
        EXPECT_EQ(value, 42) << "left unchanged";
        EXPECT_EQ(reports.countOf(c.text), 1u) << c.text;
    }
}

TEST_F(PlaneNetCopyTest, ARunningEngineShowsAtLeast300AndAStoppedOnesParameterFallsAtAFifthPerSecond)
{
    SNetCopy copy(host);
    CPhysicsBody::TArgTable args;
    copy->setCommandBits(CMD_PLANE_ENGINE_BITS, 1u << kEngineRunningBit, 0, 8);
    // 200 lies below the floor of 300, so the floor decides what the running engine shows. As this
    // is the slot's first value, it passes the filter whole and the result is exactly 300.
    copy->setCommand(CMD_PLANE_ENGINE_SPEED, 200, 8);
    copy->setCommand(CMD_PLANE_ENGINE_PARAMETER1, 0.5f, 4);
    copy.tick(args);
    EXPECT_TRUE(copy->getNetEngine(0).running);
    EXPECT_EQ(copy->getNetEngine(0).parameter[0], 300) << "the floor, through the first smoothing call";
    EXPECT_DOUBLE_EQ(copy->getNetEngine(0).parameter[1], 0.5);
    const int shown = args.findIndex(14136);
    ASSERT_GE(shown, 0);
    EXPECT_FLOAT_EQ(args.value(shown).m_fValue, 0.5f);

    // Stopped: the received speed stands, parameter 1 falls linearly.
    copy->setCommandBits(CMD_PLANE_ENGINE_BITS, 0, 1u << kEngineRunningBit, 8);
    copy->setCommand(CMD_PLANE_ENGINE_SPEED, 200, 8);
    // 100 ticks make 2 s, ten time constants of the smoothing. Of the 100 between 300 and 200
    // about 0.05 is left, inside the tolerance of 0.1.
    for (int i = 0; i < 100; ++i)
        copy.tick(args);
    EXPECT_FALSE(copy->getNetEngine(0).running);
    EXPECT_NEAR(copy->getNetEngine(0).parameter[0], 200, 0.1) << "smoothed down to the received speed";
    EXPECT_NEAR(copy->getNetEngine(0).parameter[1], 0.5 - 0.4, 1e-9) << "0.2 a second for 2 s";
}

// The expected count follows from the rate that survives the byte, not from the owner's 600: 15 /
// 255 gives about 588 rounds a minute, one round every 0.102 s. The first leaves at once and nine
// more follow by 0.918 s; the eleventh would be due at 1.02 s, after the 50 steps.
TEST_F(PlaneNetCopyTest, TheCopyFiresAtTheOwnersQuantisedRateTheFirstRoundAtOnce)
{
    SNetCopy copy(host);
    ASSERT_TRUE(copy->isNetGunsReady());
    copy->setCommandByte(CMD_PLANE_PAYLOAD, 0, 0.0f, 2);
    // 600 rounds a minute travel as the byte round(0.06 x 255) = 15.
    copy->setCommandByte(CMD_PLANE_GUN_SHOT, 0, 600 * kShotRateScale, 4);
    ASSERT_TRUE(copy.receiveGunStates({1, 1, 0}));
    copy->netGunsSimulate(0.02);
    EXPECT_EQ(host.bullets.size(), 1u) << "the first round at once";
    for (int i = 1; i < 50; ++i)
        copy->netGunsSimulate(0.02);
    EXPECT_NEAR(copy->getNetGunRate(0), 15 / 255.0 / kShotRateScale, 0.01);
    EXPECT_EQ(copy->getNetGunRate(1), 0) << "gun slot 1 does not fire";
    EXPECT_EQ(host.bullets.size(), 10u) << "588 rounds a minute for 1 s";
    // Each round carries the network copy flag, which tells it apart from a round fired by the
    // owner's own aircraft.
    for (const SBatchBullet& bullet : host.bullets)
        EXPECT_NE(bullet.m_Header.m_uFlags & BATCH_NETWORK_COPY, 0u);

    // Nothing heard of the aircraft's entry for 10 s: the firing is over.
    copy->setNetFiringTimer(9.99);
    const size_t before = host.bullets.size();
    copy->netGunsSimulate(0.02);
    copy->netGunsSimulate(0.02);
    EXPECT_EQ(host.bullets.size(), before);
    EXPECT_EQ(copy->getNetGunRate(0), 0);

    // Without command 2043 the step ends before the guns.
    SNetCopy bare(host);
    ASSERT_TRUE(bare.receiveGunStates({1, 1, 0}));
    bare->netGunsSimulate(0.02);
    EXPECT_EQ(host.bullets.size(), before);
}

TEST_F(PlaneNetCopyTest, FlareCommandsLaunchOncePerNewLaunchNumber)
{
    SNetCopy copy(host);
    // The command is launch number x 10 + colour + 1. So 11 is launch 1 of colour 0, and its
    // repeat does nothing; 21 is launch 2 of colour 0. 23 names another colour but again launch 2
    // and is ignored, 33 is launch 3 of colour 2, and 0 launches nothing.
    struct SStep
    {
        float command;
        int32_t colour0, colour2; // flares left after it
    } steps[] = {{11, 9, 10}, {11, 9, 10}, {21, 8, 10}, {23, 8, 10}, {33, 8, 9}, {0, 8, 9}};
    for (const SStep& s : steps)
    {
        copy->setCommand(CMD_PLANE_FLARE, s.command, 2);
        copy->preProcessNetworkData(0.02);
        EXPECT_EQ(copy->getSignalFlaresCount(0), s.colour0) << s.command;
        EXPECT_EQ(copy->getSignalFlaresCount(2), s.colour2) << s.command;
    }
    // The closing command 0 does not reset the last number seen, so an old launch cannot be
    // repeated after it.
    EXPECT_EQ(copy->getNetFlaresSeen(), 3);

    // The owner publishes its launches: number x 10 + colour + 1, and the count.
    SPlane own(host, shippedConfig("pipit") + "\nFlarePath = \"" + kFlares + "\"\n", false, 101, 0x1800);
    ASSERT_TRUE(own->initKestrin());
    // The file holds ten flares of colour 2, so the launch fails for want of a pilot and not for
    // want of flares. A refused launch leaves the launch count command unset, which is why reading
    // it fails below.
    EXPECT_FALSE(own->launchSignalFlare(0.02, 2)) << "nobody in the pilot's seat";
    int32_t launched = 0;
    EXPECT_FALSE(own->getCommandI(CMD_PLANE_FLARES_LAUNCHED, &launched));
}

// Both the argument number and its value decide. Numbers ending in 5 count in the range from 22005
// but not in the one from 13200, and 13204 has a fitting number but only 0.9 for a value.
TEST_F(PlaneNetCopyTest, AnAccessDoorArgumentAtOneBreaksThatDoorOff)
{
    SNetCopy copy(host);
    CPhysicsBody::TArgTable args;
    for (int32_t id : {13203, 13205, 22015, 13204})
        args.findOrInsert(id) = SAnimationVal{id, id == 13204 ? 0.9f : 1.0f, 0, 0, 0, 0};
    copy.tick(args);
    EXPECT_EQ(copy->getAnimationArg(13203), 1.0f) << "last digit 0..4 in 13200..13294";
    EXPECT_EQ(copy->getAnimationArg(22015), 1.0f) << "last digit 5 in 22005..22995";
    EXPECT_EQ(copy->getAnimationArg(13205), 0.0f) << "last digit 5 is not a door of the first range";
    EXPECT_EQ(copy->getAnimationArg(13204), 0.0f) << "below 0.999";
}

namespace
{
constexpr char kFragmentPath[] = "LuaScripts/WorldObjects/Planes/Fragments/AeroplaneFragment.txt";

// Each part has its own argument, the base number plus its item index. The level runs from 0 for
// whole to 1 for destroyed, the reverse of the part's life: level 0.25 leaves a life of 0.75.
void damageArgument(CPhysicsBody::TArgTable& args, int32_t item, float level)
{
    const int32_t id = Kestrin::CAeroplane::kNetDamageArgument + item;
    args.findOrInsert(id) = SAnimationVal{id, level, 0, 0, 0, 0};
}
} // namespace

TEST_F(PlaneNetCopyTest, TheOwnersPartDamageReachesTheCopysPartsAndADestroyedPartFallsAsAFragment)
{
    // The maker and the file have to be known to the host before a part is destroyed, because the
    // copy asks its host for the fragment. What the host makes ends up in host.owned, which the
    // test counts.
    host.makers[kFragmentPath] = [this](int32_t gid) { return std::make_unique<CAeroplaneFragment>(gid, 0, &host); };
    host.setConfig(kFragmentPath, readFile(kFragmentPath).c_str());
    SNetCopy copy(host);
    CPhysicsBody::TArgTable args;
    copy.tick(args);
    const int32_t wing = itemIndex(*copy.plane.plane, "WingL");
    ASSERT_GT(wing, 0);
    auto* part = dynamic_cast<Kestrin::CItem*>(copy->getAeroplane()->getPointersToItems()[static_cast<size_t>(wing)]);
    EXPECT_FALSE(copy->getAeroplane()->isAllItemsInSystem()) << "a copy's parts are out of the physics";

    // A damaged wing: its life follows the owner's, nothing comes off.
    damageArgument(args, wing, 0.25f);
    // A full damage level for index 63 comes along with the wing's. It must not produce a fragment
    // or disturb the wing, as the empty host.owned shows below.
    const int32_t nowhere = Kestrin::CAeroplane::kNetDamageArgument + 63;
    args.findOrInsert(nowhere) = SAnimationVal{nowhere, 1.0f, 0, 0, 0, 0};
    copy.tick(args);
    EXPECT_DOUBLE_EQ(part->getLife(), 0.75);
    EXPECT_TRUE(host.owned.empty());
    EXPECT_FLOAT_EQ(copy->getAeroplane()->getDrawArgument(Kestrin::CAeroplane::kNetDamageArgument + wing), 0.25f)
        << "the model draws the damage";

    // Shot off: the copy lets its wing fall as a fragment of its own, once.
    damageArgument(args, wing, 1.0f);
    copy.tick(args);
    ASSERT_EQ(host.owned.size(), 1u);
    auto* fragment = dynamic_cast<CAeroplaneFragment*>(host.owned.back().get());
    ASSERT_NE(fragment, nullptr);
    ASSERT_NE(fragment->getAeroplane(), nullptr);
    // The part changes sides: it is present in the fragment's aeroplane and gone from the copy's,
    // so it is never drawn or hit twice.
    EXPECT_TRUE(fragment->getAeroplane()->isItemPresent(wing));
    EXPECT_EQ(fragment->getBodyOwnerId(), copy->getGID());
    EXPECT_FALSE(copy->getAeroplane()->isItemPresent(wing));
    EXPECT_EQ(copy->getAeroplane()->getDrawArgument(Kestrin::CAeroplane::kNetDamageArgument + wing), 1.0);
    // The damage argument still reads 1.0 in args, so this tick meets the same order again. The
    // part is already gone, and no second fragment may appear.
    copy.tick(args);
    EXPECT_EQ(host.owned.size(), 1u) << "a part comes off once";
}

TEST_F(PlaneNetCopyTest, OnADedicatedServerTheCopysDestroyedPartGoesWithoutAFragment)
{
    // Set before the copy is made. The part still has to leave the copy's aeroplane here, so that
    // the server agrees with the other peers about what is left of the aircraft; only the falling
    // piece is saved.
    host.dedicated = true;
    SNetCopy copy(host);
    CPhysicsBody::TArgTable args;
    copy.tick(args);
    const int32_t wing = itemIndex(*copy.plane.plane, "WingR");
    damageArgument(args, wing, 1.0f);
    copy.tick(args);
    EXPECT_FALSE(copy->getAeroplane()->isItemPresent(wing));
    EXPECT_TRUE(host.owned.empty());
}

TEST_F(PlaneNetCopyTest, TheCopysSirenTurnsAtTheOwnersSpeedAndBlursAboveItsBand)
{
    struct SHeronCopy : SNetCopy
    {
        explicit SHeronCopy(CGunHost& host) : SNetCopy(host, true, shippedConfig("heron")) {}
    } copy(host);
    CPhysicsBody::TArgTable args;
    copy.tick(args);
    ASSERT_NE(copy->getSiren(0).siren, nullptr) << "the Heron's nose siren";
    EXPECT_EQ(args.value(args.findIndex(20002)).m_fValue, 0.0f) << "not running";
    // The phase reached so far is kept as the starting point, because the expected value is this
    // plus one tick's turn.
    const float still = args.value(args.findIndex(20001)).m_fValue;

    // Running at 3000 RPM (its upper blur speed) with 6 blades.
    copy->setCommandBits(CMD_PLANE_STATE_BITS, PLANE_STATE_SIREN_1, PLANE_STATE_SIREN_1, 8);
    copy->setCommand(CMD_PLANE_SIREN_SPEED, 3000.0f, 17);
    copy.tick(args);
    // The phase is a fraction that wraps at 1, and the speed is divided by the blade count. The
    // rad/s to RPM factor times two pi is 60, so one tick adds 3000 / (6 x 60) x 0.02, about
    // 0.167.
    double expected = still + 3000.0 / (6 * Kestrin::g_RotationSpeedToRPM * Kestrin::g_Pi2) * 0.02;
    expected -= std::floor(expected);
    EXPECT_NEAR(args.value(args.findIndex(20001)).m_fValue, expected, 1e-5);
    EXPECT_EQ(args.value(args.findIndex(20002)).m_fValue, 0.5f);
    EXPECT_EQ(args.value(args.findIndex(20003)).m_fValue, copy->getSiren(1).phase) << "siren 2 is there as an argument";

    // Stopped: no blur, the phase stays.
    copy->setCommandBits(CMD_PLANE_STATE_BITS, 0, PLANE_STATE_SIREN_1, 8);
    copy.tick(args);
    EXPECT_EQ(args.value(args.findIndex(20002)).m_fValue, 0.0f);
    EXPECT_NEAR(args.value(args.findIndex(20001)).m_fValue, expected, 1e-5);
}

TEST_F(PlaneNetCopyTest, ACopysWheelOffTheGroundRunsDownToRestAndTheDetailAndGunArgumentsAreWritten)
{
    struct SDetailCopy : SNetCopy
    {
        explicit SDetailCopy(CGunHost& host) : SNetCopy(host, true, shippedConfig("pipit") + "\nDLODArgs = 777, 778\n") {}
    } copy(host);
    // Lowered before the first tick, so the wheels never touch the ground and the copy has to slow
    // them by itself.
    copy->getTerrain(0)->setFlat(-500, false); // far below its wheels
    CPhysicsBody::TArgTable args;
    copy.tick(args);
    ASSERT_GT(copy->getNumWheels(), 0);
    SPlaneWheel& wheel = copy->getWheel(0);
    ASSERT_FALSE(wheel.inContact);
    wheel.rollingRate = -1.0;
    copy.tick(args);
    // The deceleration is 2 pi per second squared, so a tick of 0.02 s takes off about 0.126 and
    // leaves -0.874. The eighth tick would pass zero, and the remaining ones check that the rate
    // stops there.
    EXPECT_NEAR(wheel.rollingRate, -1.0 + 2 * M_PI * 0.02, 1e-12) << "slowed by its deceleration";
    for (int i = 0; i < 10; ++i)
        copy.tick(args);
    EXPECT_EQ(wheel.rollingRate, 0.0) << "at rest, not turning back";

    // 777 and 778 exist only because DLODArgs names them; its order decides which effect each
    // shows, the fire level first and the condensation trail second.
    for (int32_t id : {777, 778, 60220, 60230, 60240, 60250, 60260, 60270, 10})
    {
        const int at = args.findIndex(id);
        ASSERT_GE(at, 0) << id;
        EXPECT_EQ(args.value(at).m_uFlags, 0) << id;
    }
    EXPECT_EQ(args.value(args.findIndex(777)).m_fValue, static_cast<float>(copy->getFireEffectLevel()));
    EXPECT_EQ(args.value(args.findIndex(778)).m_fValue, static_cast<float>(copy->getCondensationTrailLevel()));
    EXPECT_EQ(args.value(args.findIndex(10)).m_fValue, 1.0f);
}

TEST_F(PlaneNetCopyTest, APropellerWithABlurTableShowsItsBlurAndPhaseAndOneWithoutShowsNone)
{
    CPhysicsBody::TArgTable args;
    {
        // The altered type stands only within this block. The second copy, made after it, uses the
        // shipped configuration and so has no blur table.
        CPipitAsType blurred(3, [](Kestrin::SAeroplaneType& type) {
            type.engines[0].hasPropBlur = true;
            type.engines[0].propBlur = Kestrin::SAirscrewBlurData{0.1, {300, 600, 1200, 1800}};
        });
        SNetCopy copy(host, true, CPipitAsType::config());
        ASSERT_EQ(copy->getPlaneType(), 3);
        copy->setCommandBits(CMD_PLANE_ENGINE_BITS, 1u << kEngineRunningBit, 1u << kEngineRunningBit, 4);
        // 2000 is above the last band limit of 1800, so the blur level is full. As the first value
        // through the filter, it is also taken whole, which lets rotation be compared exactly.
        copy->setCommand(CMD_PLANE_ENGINE_SPEED, 2000.0f, 8);
        copy.tick(args);
        copy.tick(args);
        const CPlane::SNetEngine& engine = copy->getNetEngine(0);
        EXPECT_EQ(engine.rotation, 2000.0);
        // 2000 RPM is about 209.4 rad/s, so two ticks turn 8.378 rad. Less one full turn that is
        // 2.094, a third of a turn, and the phase argument shows it as about 0.333.
        EXPECT_NEAR(engine.phase, std::fmod(2 * 2000.0 / Kestrin::g_RotationSpeedToRPM * 0.02, 2 * M_PI), 1e-9);
        const int level = args.findIndex(14134), phase = args.findIndex(14130);
        ASSERT_GE(level, 0);
        ASSERT_GE(phase, 0);
        EXPECT_EQ(args.value(level).m_fValue, 1.0f) << "above the last band: a full blur";
        EXPECT_NEAR(args.value(phase).m_fValue, engine.phase / (2 * M_PI), 1e-6) << "the true phase outside VR";
        // The phase jumps from 1 back to 0 at each full turn; the cyclic flag marks it as such a
        // value, so the jump is not taken for a long way back.
        EXPECT_EQ(args.value(phase).m_uFlags, ANIMVAL_CYCLIC);
        EXPECT_GE(engine.blurTimer, 0) << "drawn on first use";
        // This physics model's engines have no rotor of their own: reported once.
        EXPECT_EQ(reports.countOf("Rotor #%1 of Engine 1 not found!"), 1u);
    }
    CPhysicsBody::TArgTable plain;
    SNetCopy copy(host);
    copy->setCommandBits(CMD_PLANE_ENGINE_BITS, 1u << kEngineRunningBit, 1u << kEngineRunningBit, 4);
    copy->setCommand(CMD_PLANE_ENGINE_SPEED, 2000.0f, 8);
    copy.tick(plain);
    EXPECT_EQ(copy->getNetEngine(0).rotation, 0.0) << "no blur table, no rotation value";
    // A negative index means that the argument was never put into the table, which is stricter
    // than finding it there with a value of 0.
    EXPECT_LT(plain.findIndex(14134), 0);
    // The reports are shared with the block above, so a count still at 1 means that the second
    // copy added none.
    EXPECT_EQ(reports.countOf("Rotor #%1"), 1u);
}

TEST_F(PlaneNetCopyTest, ByteArgumentsMoveOnlyBeyondAThousandthAndTheCockpitFollowsItsBits)
{
    SNetCopy copy(host);
    CPhysicsBody::TArgTable args;
    copy->setCommandByte(CMD_PLANE_EXTERIOR, 1, 0.5f, 4);
    copy.tick(args);
    int at = args.findIndex(13101);
    ASSERT_GE(at, 0);
    EXPECT_EQ(args.value(at).m_uFlags, ANIMVAL_NO_SMOOTH) << "the first write";
    // Planting a foreign value reveals any write: if the unchanged byte were written again, 0.25
    // would turn back into about 0.5.
    args.value(at).m_fValue = 0.25f; // a value the smoothing left
    copy.tick(args);
    EXPECT_EQ(args.value(args.findIndex(13101)).m_fValue, 0.25f) << "unchanged byte, nothing written";
    copy->setCommandByte(CMD_PLANE_EXTERIOR, 1, 0.6f, 4);
    copy.tick(args);
    at = args.findIndex(13101);
    // One step of a byte is about 0.0039, so rounding can be off by half of that at most, and
    // 0.003 leaves room for it.
    EXPECT_NEAR(args.value(at).m_fValue, 0.6f, 0.003f);
    // The first write jumps straight to its value, since there is nothing to move from; later
    // writes are marked linear so that the part travels.
    EXPECT_EQ(args.value(at).m_uFlags, ANIMVAL_LINEAR);

    copy->setCommandBits(CMD_PLANE_STATE_BITS, PLANE_STATE_COCKPIT_OPEN, 0, 8);
    copy.tick(args);
    for (int32_t id : {22001, 22501, 22991})
        EXPECT_EQ(args.value(args.findIndex(id)).m_fValue, 1.0f) << id;
    // The open bit is not cleared, so both bits are set at once. This is the case that shows which
    // of them has priority.
    copy->setCommandBits(CMD_PLANE_STATE_BITS, PLANE_STATE_COCKPIT_CLOSED, 0, 8);
    copy.tick(args);
    EXPECT_EQ(args.value(args.findIndex(22001)).m_fValue, 0.0f) << "closed wins";
}

TEST_F(PlaneNetCopyTest, Type69sIgnitionModeLeavesItsTurboSuperchargerValueAlone)
{
    CPipitAsType type(69);
    SNetCopy copy(host, true, CPipitAsType::config());
    ASSERT_EQ(copy->getPlaneType(), 69);
    CPhysicsBody::TArgTable args;
    copy->setCommandBits(CMD_PLANE_ENGINE_BITS, 1u << kEngineRunningBit, 0, 8);
    // 2.7 becomes mode 2, so the fraction is cut off and not rounded. For this type the value goes
    // to the ignition mode and must not turn up in parameter 2, where the turbo-supercharger value
    // is kept.
    copy->setCommand(CMD_PLANE_ENGINE_WHOLE_VALUE, 2.7f, 8);
    copy.tick(args);
    EXPECT_EQ(copy->getNetEngine(0).parameter[2], 0.0) << "no turbo-supercharger value received";
    EXPECT_EQ(copy->getSoundState().engines[0].ignitionMode, 2);
    // A mode outside 0..3 leaves the copy's mode as it was.
    for (float bad : {-1.0f, 4.0f, 3.0e38f})
    {
        copy->setCommand(CMD_PLANE_ENGINE_WHOLE_VALUE, bad, 8);
        copy.tick(args);
        EXPECT_EQ(copy->getSoundState().engines[0].ignitionMode, 2) << bad;
    }
}

TEST_F(PlaneNetCopyTest, TheCopyShowsTheSmokeFireAndLeaksItsOwnerPublishes)
{
    // The owner: a worn engine smoking lightly, on fire, its oil radiator holed three times.
    SPlane owner(host, shippedConfig("pipit"), false, 101, 0x1800);
    ASSERT_TRUE(owner->initKestrin());
    Kestrin::CEngine& engine = *owner->getAeroplane()->getPointerToEngine(0);
    engine.setRunning(0);
    engine.setLife(0.7);
    engine.getPointerToDamageModel()->setFire(0.5);
    holeOilRadiator(*owner.plane, 3);
    ASSERT_EQ(owner->getOilRadiatorDamage(0).holes, 3);

    SNetCopy copy(host);
    CPhysicsBody::TArgTable args;
    // No network is involved: the loop carries the published commands across by hand, as raw 32
    // bits. The owner's steps run first, so the copy works on values of the same tick, and 2 s
    // give the filters on both sides time to settle.
    for (int i = 0; i < 100; ++i)
    {
        // The owner's systems step: its engine effects, then its fire step.
        owner->enginesEffects(0.02);
        owner->fireSimulation(0.02);
        for (int32_t id : {CMD_PLANE_ENGINE_BITS, CMD_PLANE_RADIATOR_BITS, CMD_PLANE_ENGINE_SMOKE_BYTES,
                           CMD_PLANE_ENGINE_FIRE_BYTES, CMD_PLANE_OIL_LEAK_BYTES})
            copy->setCommandValue(id, static_cast<uint32_t>(owner->getCommandOrDefault(id, 0)), 4);
        copy.tick(args);
    }
    // Both stand still on the ground: the same levels, within a byte, and values.
    const SExteriorAnimationData& mine = owner->getExteriorAnimationData();
    const SExteriorAnimationData& shown = copy->getExteriorAnimationData();
    EXPECT_NEAR(shown.engines[0].filteredSmoke, mine.engines[0].filteredSmoke, 0.005);
    EXPECT_NEAR(shown.engines[0].smoke, mine.engines[0].smoke, 0.005);
    // Checks like this one keep the comparisons from passing with zeros on both sides.
    EXPECT_GT(shown.engines[0].smoke, 0.01);
    EXPECT_NEAR(shown.engines[0].filteredFire, mine.engines[0].filteredFire, 0.005);
    EXPECT_NEAR(shown.engines[0].fire, mine.engines[0].fire, 0.005);
    EXPECT_GT(shown.engines[0].fire, 0.0);
    EXPECT_TRUE(copy->isEngineFire());
    EXPECT_NEAR(shown.oilCoolers[0].leakRate, mine.oilCoolers[0].leakRate, 0.005);
    EXPECT_NEAR(shown.oilCoolers[0].value, mine.oilCoolers[0].value, 0.005);
    EXPECT_GT(shown.oilCoolers[0].value, 0.0);
    // The drawn arguments have to match the copy's own effect state. The leak's number is not
    // fixed but comes from the radiator's data.
    for (const auto& [id, value] : {std::pair{57000, shown.engines[0].smoke}, std::pair{50300, shown.engines[0].fire},
                                    std::pair{copy->getOilRadiator(0).effectCommandId, shown.oilCoolers[0].value}})
    {
        const int at = args.findIndex(id);
        ASSERT_GE(at, 0) << id;
        EXPECT_FLOAT_EQ(args.value(at).m_fValue, static_cast<float>(value)) << id;
    }
}

namespace
{
// A peer's host: its own clock and network mode.
class CPeerHost : public CGunHost
{
public:
    // The owner's host runs in mode 1 and the copy's in mode 2. Each clock is a plain field that
    // the test advances, so a run does not depend on real time.
    explicit CPeerHost(int32_t mode) { networkMode = mode; }
    double getCurrentTime() const override { return now; }
    double now = 0;
};
} // namespace

TEST(PlaneNetCopyPeers, TheOwnersAircraftReachesItsCopyOnTheSecondPeer)
{
    CReports reports;
    CPeerHost ownerHost(1), copyHost(2);
    // A flare is a bullet item of the flare's file.
    const std::string flares = std::string("StartSpeed = 40\nLockTime = 0\nColorIdx 1 { Count = 5; FName = \"") +
                               kBullet + "\" }\n";
    copyHost.setConfig(kFlares, flares.c_str());
    ownerHost.setConfig(kFlares, flares.c_str());
    SArmedPlane owner(ownerHost, std::string("\nFlarePath = \"") + kFlares + "\"\n");
    SPlane copy(copyHost, shippedConfig("pipit") + "\nFlarePath = \"" + kFlares + "\"\n", true);
    CNetLoopback medium;
    CNetLoopbackPeer* ownerPeer = medium.addPeer(0);
    CNetLoopbackPeer* copyPeer = medium.addPeer(1);
    // Two peers share one process but the net index is global. The test switches it before each
    // peer's part of a tick and keeps the earlier one to put back at the end.
    CNetIndex* const savedIndex = CGNetIndex::sm_p;
    ASSERT_TRUE(ownerPeer->attach(*owner.plane));
    ASSERT_TRUE(copyPeer->attach(*copy.plane));
    copyPeer->receive();

    // A pilot in the owner's seat; the test holds its controls.
    CCrewPerson pilot(ownerHost, 0x1c00, true);
    ownerHost.add(&pilot);
    ASSERT_TRUE(pilot.board(*owner.plane, false));
    const double field[3] = {0, 0, 0};
    owner->setPosition(field);
    // One tick of both peers in a fixed order: the owner simulates and sends, then the copy
    // receives and simulates, so that it works on messages from the same tick. The net index is
    // switched before each half, and both clocks advance by the same 0.02 s.
    auto step = [&](int32_t ticks) {
        for (int32_t i = 0; i < ticks; ++i)
        {
            CGNetIndex::sm_p = &ownerPeer->getIndex();
            owner->simulate(0.02f);
            owner->updateWorldTransforms();
            // The aircraft's state goes out only when something changed and the flag was taken,
            // whereas the gun state packet is sent on every tick.
            if (owner->takeChangedFlag())
                owner->sendNetworkState();
            owner->sendGunStatePacket();
            owner->rotateRenderRecords();
            ownerHost.now += 0.02;
            CGNetIndex::sm_p = &copyPeer->getIndex();
            copyPeer->receive();
            copy->simulate(0.02f);
            copy->updateWorldTransforms();
            copy->rotateRenderRecords();
            copyHost.now += 0.02;
        }
    };
    step(1);
    EXPECT_TRUE(copy->getSkipInQueries()) << "hidden before its owner's looks arrived";

    // The weapon mode makes the copy's guns; the owner's own gear and
    // exterior values have arrived by then, so the ready copy shows.
    step(50);
    EXPECT_TRUE(copy->isNetGunsReady());
    EXPECT_TRUE(copy->getGun(0).taken);
    EXPECT_FALSE(copy->getSkipInQueries());

    // The trigger held: the copy fires its own rounds at the owner's rate.
    const size_t before = copyHost.bullets.size();
    // A press, a hold and a release are separate control states, so each gets at least one tick of
    // its own before the next replaces it.
    owner->press(GunControl::kAllGunsFire + 1);
    step(1);
    owner->hold(GunControl::kAllGunsFire + 1);
    step(50);
    EXPECT_TRUE(copy->isNetGunFiring(1));
    EXPECT_GT(copy->getNetGunRate(0), 0);
    EXPECT_GT(copyHost.bullets.size(), before + 10);
    owner->release(GunControl::kAllGunsFire + 1);
    step(1);
    owner->idle();
    // Ten ticks let the last messages and rounds through before the count is taken; the next ten
    // must then add nothing.
    step(10);
    const size_t after = copyHost.bullets.size();
    step(10);
    EXPECT_EQ(copyHost.bullets.size(), after) << "the copy stopped with its owner";

    // The gear and an exterior argument show it.
    owner->setCommandByte(CMD_PLANE_GEAR_LEGS, 0, 1.0f, 4);
    owner->exterior[10200] = 0.5f;
    step(100);
    EXPECT_EQ(copy->getNetShowState(), 2);
    EXPECT_FALSE(copy->getSkipInQueries());
    EXPECT_FALSE(copy->isNetHidden());

    // A flare of the owner's is launched once on the copy.
    ASSERT_TRUE(owner->launchSignalFlare(0.02, 1));
    EXPECT_EQ(owner->getSignalFlaresCount(1), 4);
    EXPECT_EQ(owner->getCommandOrDefault(CMD_PLANE_FLARES_LAUNCHED, 0), 1);
    int32_t bits = 0;
    ASSERT_TRUE(owner->getCommandI(CMD_PLANE_FLARE, &bits));
    // The command holds the bits of a float, so it is read as an integer and cast back: 1 x 10 + 1
    // + 1 = 12.
    EXPECT_EQ(std::bit_cast<float>(bits), 12.0f) << "launch 1 of colour 1";
    step(20);
    EXPECT_EQ(copy->getSignalFlaresCount(1), 4) << "launched once";

    // It follows its owner's flight: level at 60 m/s, 500 m up.
    Kestrin::CDynamicBody& flight = *owner->getAeroplane()->getPointerToDynamicBody();
    const double start[3] = {0, 500, 0}, velocity[3] = {60, 0, 0};
    flight.setPosition(start);
    flight.setVelocity(velocity);
    // 40 ticks are 0.8 s, about 48 m at 60 m/s. The copy may be up to 30 m away, half a second of
    // flight, but must itself have passed 30 m, so one left at the start would fail.
    step(40);
    const double* own = owner->getPosition();
    const double* seen = copy->getPosition();
    // The copy looks ahead by the latency of both peers.
    EXPECT_NEAR(seen[0], own[0], 30.0);
    EXPECT_NEAR(seen[1], own[1], 5.0);
    EXPECT_GT(seen[0], 30) << "it moved along";

    // The owner's wing shot off falls from the copy too.
    for (CPeerHost* peer : {&ownerHost, &copyHost})
    {
        // Each maker captures its own peer by value, so a fragment belongs to the host on which it
        // fell, and the pointer stays valid after the loop variable is gone.
        peer->makers[kFragmentPath] = [peer](int32_t gid) { return std::make_unique<CAeroplaneFragment>(gid, 0, peer); };
        peer->setConfig(kFragmentPath, readFile(kFragmentPath).c_str());
    }
    const int32_t wing = itemIndex(*owner.plane, "WingL");
    ASSERT_GT(wing, 0);
    // Only the owner's part is touched. The copy's wing can fall only through the damage argument
    // that the network brings.
    dynamic_cast<Kestrin::CItem*>(owner->getAeroplane()->getPointersToItems()[static_cast<size_t>(wing)])->setLife(0);
    step(30);
    EXPECT_EQ(ownerHost.owned.size(), 1u) << "the owner's own fragment";
    ASSERT_EQ(copyHost.owned.size(), 1u) << "the copy's fragment";
    EXPECT_NE(dynamic_cast<CAeroplaneFragment*>(copyHost.owned.back().get()), nullptr);
    EXPECT_FALSE(copy->getAeroplane()->isItemPresent(wing));

    // The order counts: the host holds a pointer to this local pilot and outlives it, so the pilot
    // leaves the host's table first. The aircraft are detached while the peers still exist, since
    // the medium is destroyed before them.
    pilot.uninit();
    ownerHost.objects.erase(pilot.getGID());
    copyPeer->detach(*copy.plane);
    ownerPeer->detach(*owner.plane);
    CGNetIndex::sm_p = savedIndex;
}
