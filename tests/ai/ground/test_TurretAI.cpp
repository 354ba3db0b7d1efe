// The turret AI controller: its tuning and skill entries, its draws from
// the shared random state, bursts and pauses, reloading and overheating,
// the fire limits, and the commands that choose its states.
#include "TurretAITestSupport.h"

#include "platform/mission/PhysicsRandom.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SimulationSystem;
using AI::CTurretAI;

namespace
{
constexpr float kDt = 0.02f;

// The uniform value (0, 1] of one draw from state, which it advances.
float uniformFrom(uint32_t& state)
{
    // The signed draw is turned around: INT32_MIN gives 1, 0 gives 0.5 and INT32_MAX gives about
    // 2.3e-10. The division is done in double because INT32_MAX rounds up to 2^31 in float, which
    // would make the result 0 and break the open lower bound.
    const int32_t s = MissionManagerSpace::drawPhysicsRandom(state);
    return static_cast<float>(0.5 - s / 4294967296.0);
}

// The state whose next draw gives the signed value s.
uint32_t stateBefore(int32_t s)
{
    // An odd number is its own inverse modulo 8, so this start already has 3 correct low bits.
    // Each step doubles them, 6, 12, 24, 48, so the 32 bits are complete after four steps and the
    // fifth changes nothing.
    uint32_t inverse = MissionManagerSpace::kPhysicsRandomMultiplier; // odd: its inverse by Newton's steps
    for (int i = 0; i < 5; ++i)
        inverse *= 2 - MissionManagerSpace::kPhysicsRandomMultiplier * inverse;
    // Undoes state * multiplier + increment modulo 2^32. This holds only while a draw returns the
    // advanced state itself, read as signed; the unsigned cast makes the subtraction wrap instead
    // of overflowing.
    return (static_cast<uint32_t>(s) - MissionManagerSpace::kPhysicsRandomIncrement) * inverse;
}

// Ticks of dt that a timer counting up from 0 runs before it reaches length.
int ticksFor(float length)
{
    // Adds up the step in float just as a running timer does, instead of dividing, because the
    // accumulated rounding can move the crossing by one tick. A length of 0 gives 0 ticks.
    int n = 0;
    for (float t = 0; t < length; t += kDt)
        ++n;
    return n;
}
} // namespace

// Checks the tuning values of one station first, then walks a second station with its own skill
// entries through the levels.
TEST(TurretAI, KeyDefaultsAndTheSkillEntries)
{
    CTurretAIHost host;
    SGunStation station(host, kStationTurret, "");
    const CTurretAI& ai = station.ai;
    const AI::STurretAITuning& t = ai.getTuning();
    EXPECT_EQ(ai.getSkillLevel(), 2) << "a new gunner is of medium skill";
    struct SKey
    {
        const char* key;
        float value;
        float expected;
    };
    // Counts and flags are cast to float so that one table and one comparison serve all the keys;
    // a flag reads 1 when set and 0 when clear.
    const SKey keys[] = {
        {"ErrorCircleTime", t.errorCircleTime, 7},
        {"ErrorChangeTime", t.errorChangeTime, 3},
        {"ProjSpeedCoef", t.projSpeedCoef, 0.07f},
        {"AddCoef", t.addCoef, 0.25f},
        {"GroundTargetErrorCoeff", t.groundTargetErrorCoeff, 0.1f},
        {"BalloonTargetErrorCoeff", t.balloonTargetErrorCoeff, 0.1f},
        {"EnoughAmmoCount", static_cast<float>(t.enoughAmmoCount), 150},
        {"LowAmmoDistanceK", t.lowAmmoDistanceK, 0.333f},
        {"SearchDistanceAttackBalloon", t.searchDistanceAttackBalloon, 300},
        {"SearchDistanceAttackGround", t.searchDistanceAttackGround, 300},
        {"SearchDistanceShort", t.searchDistanceShort, 0.25f},
        {"SearchDistanceMedium", t.searchDistanceMedium, 0.5f},
        {"BackFire3DAngle", t.backFire3DAngle, 30},
        {"BackFireDistance", t.backFireDistance, 400},
        {"BackFirePlanePriorityType", static_cast<float>(t.backFirePlanePriorityType), 2},
        {"BackFireTargetResetTime", t.backFireTargetResetTime, 10},
        {"MaxBotOverload", t.maxBotOverload, 10},
        {"OverloadCoef", t.overloadCoef, 0.15f},
        {"MaxWaitTime", t.maxWaitTime, 4},
        {"FireShootTimeMin", t.fireShootTimeMin, 1},
        {"FireShootTimeMax", t.fireShootTimeMax, 1.5f},
        {"FireWaitTimeMin", t.fireWaitTimeMin, 2},
        {"FireWaitTimeMax", t.fireWaitTimeMax, 3},
        {"SearchAirTargets", t.searchAirTargets ? 1.0f : 0.0f, 1},
        {"SearchLandTargets", t.searchLandTargets ? 1.0f : 0.0f, 0},
    };
    // The check does not stop at a mismatch, so one run names each key that differs.
    for (const SKey& k : keys)
        EXPECT_FLOAT_EQ(k.value, k.expected) << k.key;
    EXPECT_FLOAT_EQ(ai.getSearchDistanceFactor(), 0.8f);
    EXPECT_FLOAT_EQ(ai.getMinSearchDistanceFactor(), 0.8f);
    EXPECT_FLOAT_EQ(ai.getAimErrorCoef(), 2);
    EXPECT_FLOAT_EQ(ai.getSearchRangeScale(), 1);
    // The counter starts 0.1 s short of the 7 s between reloads, which is what makes the first
    // reload of a new gunner come early.
    EXPECT_FLOAT_EQ(ai.getContinuousFireTime(), 6.9f);
    EXPECT_EQ(station.stateId(), AI::TURRET_STATE_DEFAULT_MED) << "the machine starts in DefaultMed";

    // Each family's entry by skill level: 1 low, 2 medium, 3 high, 4 ace,
    // and medium for every other level.
    CTurretAIHost other;
    // No value repeats within a family or between the two distance families, so an entry taken
    // from the wrong level or the wrong family shows up as a wrong number.
    SGunStation tuned(other, kStationTurret,
                      "SearchDistanceLow = 0.1\nSearchDistanceMed = 0.2\nSearchDistanceHigh = 0.3\n"
                      "SearchDistanceAce = 0.4\nSearchDistanceMinLow = 0.5\nSearchDistanceMinMed = 0.6\n"
                      "SearchDistanceMinHigh = 0.7\nSearchDistanceMinAce = 0.8\n"
                      "CoefLow = 5\nCoefMed = 6\nCoefHigh = 7\nCoefAce = 8\n");
    struct SLevel
    {
        uint8_t level;
        float search, minimum, coef;
    };
    // Levels 0, 5 and 255 lie just outside 1 to 4 and at the top of the byte, and expect the same
    // three numbers as level 2.
    const SLevel levels[] = {{0, 0.2f, 0.6f, 6},   {1, 0.1f, 0.5f, 5}, {2, 0.2f, 0.6f, 6}, {3, 0.3f, 0.7f, 7},
                             {4, 0.4f, 0.8f, 8},   {5, 0.2f, 0.6f, 6}, {255, 0.2f, 0.6f, 6}};
    for (const SLevel& l : levels)
    {
        // The level is changed on a running AI without another init, so the entries of all levels
        // have to be kept after the configuration is read.
        tuned.ai.setSkillLevel(l.level);
        // The level is printed as an int because a `uint8_t` would go to the stream as a
        // character.
        EXPECT_FLOAT_EQ(tuned.ai.getSearchDistanceFactor(), l.search) << int(l.level);
        EXPECT_FLOAT_EQ(tuned.ai.getMinSearchDistanceFactor(), l.minimum) << int(l.level);
        EXPECT_FLOAT_EQ(tuned.ai.getAimErrorCoef(), l.coef) << int(l.level);
    }
}

TEST(TurretAI, EachTurretSearchesOnItsOwnPeriodAndDrawsItsFirstBurstAndPause)
{
    // Three draws at init from the mission's shared state: the search
    // period's factor 1 - 0.3 s 2^-32, then the burst and the pause.
    for (const int32_t s : {INT32_MIN, -1, 0, 12345678, INT32_MAX})
    {
        CTurretAIHost host;
        // The shared state is set before the AI exists, so the first draw in `init` returns
        // exactly s. Any draw added ahead of the search period's would shift all three values.
        host.mission().getPhysicsRandom() = stateBefore(s);
        CTurretAI ai(0x5001, &host);
        CFGREADER none;
        ai.init(&none, SObjectAttr{});
        // The factor lies in (0.85, 1.15]; the period keeps it to float
        // precision, so the nearest draw to 0.85 rounds onto it there.
        const double factor = 1 - 0.3 * s / 4294967296.0;
        // At INT32_MAX the factor is about 0.85000000007, still above the bound in double. That is
        // why the bounds are checked on the computed factor and only the nearness on the stored
        // period.
        EXPECT_GT(factor, 0.85) << s;
        EXPECT_LE(factor, 1.15) << s;
        EXPECT_NEAR(ai.getMaxSearchTime() / 7.5, factor, 1e-6) << s;
        if (s == INT32_MIN)
            EXPECT_FLOAT_EQ(ai.getMaxSearchTime(), 7.5f * 1.15f) << "the longest period is 1.15 times the key";
        // Replays the draws on a local copy: the first, already known to be s, is dropped, and the
        // next two give the burst and the pause in that order.
        uint32_t state = stateBefore(s);
        (void)MissionManagerSpace::drawPhysicsRandom(state);
        const float u = uniformFrom(state);
        const float v = uniformFrom(state);
        // With the bounds 1 to 1.5 s and 2 to 3 s, a uniform value of 0.5 would give a burst of
        // 1.25 s and a pause of 2.5 s.
        EXPECT_FLOAT_EQ(ai.getBurstLength(), 1 + u * 0.5f) << s;
        EXPECT_FLOAT_EQ(ai.getPauseLength(), 2 + v * 1.0f) << s;
        // Equal end states mean that `init` advanced the shared generator as often as the replay
        // did. An extra draw would alter the values of whatever draws from it next.
        EXPECT_EQ(host.mission().getPhysicsRandom(), state) << "exactly three draws";
        ai.uninit();
    }
}

// Follows four full cycles tick by tick, predicting each next pair of lengths before the cycle
// begins.
TEST(TurretAI, BurstsAndPausesAlternateWithOneIdleTickAndAFreshDraw)
{
    CTurretAIHost host;
    SGunStation station(host, kStationTurret,
                        "FireShootTimeMin = 0.1\nFireShootTimeMax = 0.3\nFireWaitTimeMin = 0.2\nFireWaitTimeMax = 0.5\n");
    CTurretAI& ai = station.ai;
    ai.setFireRequest(true);
    for (int burst = 0; burst < 4; ++burst)
    {
        const float burstLength = ai.getBurstLength();
        const float pauseLength = ai.getPauseLength();
        // A copy, so predicting does not advance the mission's state. The prediction holds because
        // nothing else draws from it between here and the tick that renews the lengths.
        uint32_t state = host.mission().getPhysicsRandom();
        // Minimum plus uniform times the span: 0.3 - 0.1 = 0.2 for the burst, and 0.5 - 0.2 = 0.3
        // for the pause. The burst must be drawn first, or the two would swap their uniform
        // values.
        const float nextBurst = 0.1f + uniformFrom(state) * 0.2f;
        const float nextPause = 0.2f + uniformFrom(state) * 0.3f;
        for (int i = 0; i < ticksFor(burstLength); ++i)
        {
            ai.updateFire(kDt);
            EXPECT_TRUE(station.firing()) << "burst " << burst << " tick " << i;
        }
        for (int i = 0; i < ticksFor(pauseLength); ++i)
        {
            ai.updateFire(kDt);
            EXPECT_FALSE(station.firing()) << "pause " << burst << " tick " << i;
        }
        // One more tick without fire, in which the next lengths are drawn.
        EXPECT_FLOAT_EQ(ai.getBurstLength(), burstLength);
        ai.updateFire(kDt);
        EXPECT_FALSE(station.firing());
        EXPECT_FLOAT_EQ(ai.getBurstLength(), nextBurst) << burst;
        EXPECT_FLOAT_EQ(ai.getPauseLength(), nextPause) << burst;
    }

    // A request that drops for a tick in a pause: the next tick fires at
    // once, a full burst of the current length.
    for (int i = 0; i < ticksFor(ai.getBurstLength()) + 2; ++i)
        ai.updateFire(kDt);
    // The loop ran the whole burst and two ticks more. The shortest pause is 0.2 s, about ten
    // ticks, so the gun is still inside it; the rest of the case means nothing otherwise, hence
    // the assertions.
    ASSERT_FALSE(station.firing());
    ASSERT_GT(ai.getPauseTime(), 0);
    ai.setFireRequest(false);
    ai.updateFire(kDt);
    // A single tick without a request clears both timers, so the remainder of the pause is
    // forgotten instead of being served later.
    EXPECT_FLOAT_EQ(ai.getBurstTime(), 0);
    EXPECT_FLOAT_EQ(ai.getPauseTime(), 0);
    ai.setFireRequest(true);
    ai.updateFire(kDt);
    EXPECT_TRUE(station.firing());

    // Equal bounds give every burst exactly that length.
    CTurretAIHost fixedHost;
    // With no span between the bounds the uniform value is multiplied by 0, so the draw cannot
    // affect the burst. The pause still varies.
    SGunStation fixed(fixedHost, kStationTurret, "FireShootTimeMin = 0.2\nFireShootTimeMax = 0.2\n");
    fixed.ai.setFireRequest(true);
    for (int burst = 0; burst < 3; ++burst)
    {
        EXPECT_FLOAT_EQ(fixed.ai.getBurstLength(), 0.2f);
        int fired = 0;
        // Burst, pause and the idle tick make one cycle. The pause is read before the cycle runs
        // because its last tick draws a new one.
        const int cycle = ticksFor(0.2f) + ticksFor(fixed.ai.getPauseLength()) + 1;
        for (int i = 0; i < cycle; ++i)
        {
            fixed.ai.updateFire(kDt);
            fired += fixed.firing();
        }
        EXPECT_EQ(fired, ticksFor(0.2f));
    }
}

TEST(TurretAI, TheFirstBurstReloadsAfterATenthOfASecondThenEverySevenSecondsOfFire)
{
    CTurretAIHost host;
    // A burst of 100 s outlasts the 360 ticks, or 7.2 s, fired here, so no pause interrupts the
    // count of continuous fire.
    SGunStation station(host, kStationTurret, "FireShootTimeMin = 100\nFireShootTimeMax = 100\n");
    station.gun().reloadable = true;
    station.ai.setFireRequest(true);
    int firstReload = -1;
    // 300 ticks are 6 s. After a reload at about 0.1 s some 5.9 s have been counted again, which
    // is still short of 7.
    for (int tick = 1; tick <= 300; ++tick)
    {
        station.ai.updateFire(kDt);
        if (station.gun().reloads == 1 && firstReload < 0)
            firstReload = tick;
    }
    // 6.9 s counted at the start: the reload comes once 0.1 s more have been fired.
    EXPECT_GE(firstReload, 5);
    EXPECT_LE(firstReload, 6);
    EXPECT_EQ(station.gun().reloads, 1) << "the next only after 7 s more";
    EXPECT_LT(station.ai.getContinuousFireTime(), 7.0f);
    // 60 more ticks bring the total to 7.2 s, just past the second reload, due at about 7.1 s.
    for (int tick = 0; tick < 60; ++tick)
        station.ai.updateFire(kDt);
    EXPECT_EQ(station.gun().reloads, 2);
    // Without a request the time stands still.
    station.ai.setFireRequest(false);
    // The counter is held, not cleared, when the request ends, unlike the burst and pause timers.
    const float held = station.ai.getContinuousFireTime();
    station.ai.updateFire(kDt);
    EXPECT_FLOAT_EQ(station.ai.getContinuousFireTime(), held);
}

TEST(TurretAI, HotGunsRestFromNinetyPercentHeatUntilBelowTwenty)
{
    CTurretAIHost host;
    // The long burst rules out a pause, so a silent tick in this test can only come from the heat.
    SGunStation station(host, kStationTurret, "FireShootTimeMin = 100\nFireShootTimeMax = 100\n");
    CTurretAI& ai = station.ai;
    ai.setFireRequest(true);
    struct SHeat
    {
        float heat;
        bool hold;
        bool firing;
    };
    // The rows depend on their order, since the hold remembers: heat 0.5 fires in the first row
    // but is silent after 0.9. Both limits are tested on the value itself: 0.9 already starts the
    // hold, and 0.2 does not yet end it.
    const SHeat steps[] = {
        {0.5f, false, true},  {0.89f, false, true}, {0.9f, true, false}, {0.5f, true, false},
        {0.2f, true, false},  {0.19f, false, false}, // cleared, but nothing else that tick
        {0.19f, false, true}, {0.95f, true, false},
    };
    for (const SHeat& s : steps)
    {
        // The heat is set before the update because the same tick has to react to it.
        station.gun().deviation = s.heat;
        ai.updateFire(kDt);
        EXPECT_EQ(ai.isOverheatHold(), s.hold) << s.heat;
        EXPECT_EQ(station.firing(), s.firing) << s.heat;
    }
}

TEST(TurretAI, AMuzzleBelowTheTerrainNeverFires)
{
    struct SCase
    {
        float ground;
        bool fires;
    };
    // The two cases differ only in the height of the ground. The low one shows that the gunner
    // does engage this target, so the silence in the other comes from the terrain.
    for (const SCase c : {SCase{-5, true}, SCase{50, false}})
    {
        CTurretAIHost host;
        // The flat ground is laid before the station is built and stays unchanged while it runs.
        host.manager.getDBLandscape()->setFlatMap(c.ground, false);
        SGunStation station(host);
        CTargetPlane plane(host, 0x7000);
        plane.place(300, 100, 50);
        int fired = 0;
        // 250 ticks are 5 s, time for the gunner to find the target, aim and open fire when he
        // may.
        for (int tick = 0; tick < 250; ++tick)
        {
            station.step();
            fired += station.firing();
        }
        EXPECT_EQ(fired > 0, c.fires) << "ground at " << c.ground << ": " << fired << " ticks of fire";
        EXPECT_EQ(station.ai.isFireAllowed(), c.fires);
    }
}

TEST(TurretAI, PrioritiesChooseTheStatesAndTheRecordIsNeverWritten)
{
    CTurretAIHost host;
    SGunStation station(host);
    CGroundTarget target(host, 0x7100);
    target.place(200, 0, 0);
    // Each row names the field in which its command carries the priority, as the kinds do not
    // share one, and the High state of its family.
    const STurretOrderCommand commands[] = {
        {MSPM_CMD_TAKEOFF, AI::TurretCommand::kPriority, AI::TURRET_STATE_DEFAULT_HIGH},
        {MSPM_CMD_MOVETO, AI::TurretCommand::kMovePriority, AI::TURRET_STATE_DEFAULT_HIGH},
        {MSPM_CMD_WAYTO, AI::TurretCommand::kMovePriority, AI::TURRET_STATE_DEFAULT_HIGH},
        {MSPM_CMD_ATTACK, AI::TurretCommand::kPriority, AI::TURRET_STATE_ATTACK_TARGET_HIGH},
        {MSPM_CMD_ATTACK_AREA, AI::TurretCommand::kAreaPriority, AI::TURRET_STATE_ATTACK_AREA_HIGH},
        {MSPM_CMD_COVER, AI::TurretCommand::kPriority, AI::TURRET_STATE_COVER_HIGH},
    };
    // 0 low, 1 medium, 2 high; anything else, negative too, low.
    const std::pair<int32_t, int32_t> priorities[] = {{0, 2}, {1, 1}, {2, 0}, {3, 2}, {7, 2}, {-1, 2}, {INT32_MIN, 2}};
    // One station takes all the commands in turn, so each must also replace the state left by the
    // one before it.
    for (const STurretOrderCommand& c : commands)
        for (const auto& [priority, below] : priorities)
        {
            MissionManagerSpace::SWorldMessage record = c.record(priority);
            if (c.kind == MSPM_CMD_ATTACK || c.kind == MSPM_CMD_COVER)
                record.setI32(AI::TurretCommand::kObjectId, target.getGID());
            // The 60 s keep the area order alive through the step below; an area order that runs
            // out falls back to a Default state.
            if (c.kind == MSPM_CMD_ATTACK_AREA)
                record.set<float>(AI::TurretCommand::kAreaDuration, 60);
            // The whole record is copied and compared byte by byte, so a write to any field would
            // show, not just one to the priority.
            const MissionManagerSpace::SWorldMessage before = record;
            station.ai.propagateCommand(asScenario(record));
            EXPECT_EQ(std::memcmp(before.bytes, record.bytes, sizeof record.bytes), 0)
                << "the record other receivers see is unchanged";
            station.step();
            EXPECT_EQ(station.stateId(), c.highState + below) << c.kind << " priority " << priority;
        }

    // Idle and the gunner orders.
    struct SOrder
    {
        int32_t kind;
        int32_t state;
    };
    // The order of the rows matters: the last two expect the state that return fire left, and each
    // row before them expects a different state from its predecessor, so an ignored order cannot
    // pass.
    const SOrder orders[] = {
        {GunnerOrder::kCeaseFire, AI::TURRET_STATE_CEASE_FIRE},
        {MissionManagerSpace::MSPM_CMD_IDLE, AI::TURRET_STATE_DEFAULT_MED},
        {GunnerOrder::kAttackBalloons, AI::TURRET_STATE_ATTACK_BALLOONS},
        {GunnerOrder::kFireAtWill, AI::TURRET_STATE_DEFAULT_MED},
        {GunnerOrder::kAttackGround, AI::TURRET_STATE_ATTACK_GROUND},
        {GunnerOrder::kReturnFire, AI::TURRET_STATE_BACK_FIRE},
        {GunnerOrder::kCeaseHeavyFire, AI::TURRET_STATE_BACK_FIRE}, // not a heavy gunner: nothing
        {99, AI::TURRET_STATE_BACK_FIRE},                          // unknown: nothing
    };
    for (const SOrder& o : orders)
    {
        station.ai.propagateCommand(asScenario(commandRecord(o.kind)));
        station.step();
        EXPECT_EQ(station.stateId(), o.state) << o.kind;
    }
    // The aircraft's orders arrive through its interface as the same codes.
    SGunnerCommand order;
    order.code = GunnerOrder::kCeaseFire;
    station.ai.handleCommand(order);
    station.step();
    // The station was returning fire until now, so this state can only come from the order just
    // handled.
    EXPECT_EQ(station.stateId(), AI::TURRET_STATE_CEASE_FIRE);
    EXPECT_EQ(station.ai.getServedType(), GOT_VEHICLE_TURRET);

    // The range orders scale the search, and the normal one restores it.
    const std::pair<int32_t, float> ranges[] = {{GunnerOrder::kShortDistance, 0.25f},
                                                {GunnerOrder::kMediumDistance, 0.5f},
                                                {GunnerOrder::kNormalDistance, 1.0f},
                                                {GunnerOrder::kShortDistance, 0.25f},
                                                {GunnerOrder::kNormalDistance, 1.0f}};
    for (const auto& [kind, scale] : ranges)
    {
        station.ai.propagateCommand(asScenario(commandRecord(kind)));
        // Read without a step in between, so the scale has to change as soon as the command
        // arrives.
        EXPECT_FLOAT_EQ(station.ai.getSearchRangeScale(), scale) << kind;
    }

    // A heavy gunner ceases fire on the heavy order.
    CTurretAIHost heavyHost;
    // Differs from the station above in its last argument, which makes the gunner heavy, so the
    // order that did nothing there now takes effect.
    SGunStation heavy(heavyHost, kStationTurret, kExactGunner, true);
    heavy.ai.propagateCommand(asScenario(commandRecord(GunnerOrder::kCeaseHeavyFire)));
    heavy.step();
    EXPECT_EQ(heavy.stateId(), AI::TURRET_STATE_CEASE_FIRE);
}

TEST(TurretAI, TheSkillCommandSetsTheLevelAndZeroMeansHigh)
{
    CTurretAIHost host;
    SGunStation station(host);
    // Values beyond a byte are clamped, not cut: 300 becomes 255, where truncation would give 44,
    // and -5 becomes 0, where it would give 251. The special meaning of 0 applies to the value as
    // sent, so -5 ends at level 0 and not at 3.
    const std::pair<int32_t, uint8_t> levels[] = {{1, 1}, {4, 4}, {0, 3}, {2, 2}, {300, 255}, {-5, 0}};
    for (const auto& [value, level] : levels)
    {
        MissionManagerSpace::SWorldMessage record = commandRecord(AI::MSPM_CMD_BEHAVIOUR_AILEVEL);
        record.setI32(AI::TurretCommand::kSkill, value);
        station.ai.propagateCommand(asScenario(record));
        EXPECT_EQ(station.ai.getSkillLevel(), level) << value;
        // The 0 that stands for High is replaced only in what the gunner keeps; the message still
        // says 0.
        EXPECT_EQ(record.getI32(AI::TurretCommand::kSkill), value) << "the record keeps its value";
    }
    // Relies on the last row, -5, having left the level at 0, so a row added after it would change
    // what is tested here.
    EXPECT_FLOAT_EQ(station.ai.getSearchDistanceFactor(), 0.8f) << "level 0 is not a level: the medium entry";
}
