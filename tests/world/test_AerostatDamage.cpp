// The balloon's damage story: gas loss and fire, the explosion, the fall
// and touch-down, tip-over, sinking, removal, repair, the mission commands
// and the animation values that show it.
#include "BalloonTestHost.h"

#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include "world/AerostatMonitor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>

using namespace SimulationSystem;

namespace
{
constexpr const char* kBlast = "LuaScripts\\WorldObjects\\Explosions\\Balloon.txt";

// An explosion object as the balloon makes it: a body placed by position.
class CBlastDouble : public CPhysicsBody
{
public:
    CBlastDouble(int32_t gid, ISimulationHost* host) : CPhysicsBody(gid, 77, host, GOT_EXPLOSION) {}
    void setPosition(const double p[3]) override
    {
        // Keeps the point and the fact of the call apart, since a point of zeros alone would not
        // show whether the balloon placed the object.
        std::memcpy(at, p, sizeof at);
        placed = true;
    }
    double at[3] = {0, 0, 0};
    bool placed = false;
};

class AerostatDamageTest : public ::testing::Test
{
protected:
    AerostatDamageTest()
    {
        // The host is declared further down but is already built here, as members are constructed
        // before the constructor's body runs.
        host.makers[kBlast] = [this](int32_t gid) { return std::make_unique<CBlastDouble>(gid, &host); };
    }
    // Looks at the first collision instance and takes it for the whole balloon.
    bool partsCollide(SBalloon& b) { return b->getCollisionImage()->instance(0)->hasFaces(); }
    // Commands are handed out as 32 raw bits that hold a float, so the bits are copied, not
    // converted: a conversion would turn 1.0f into 1065353216.
    float command(SBalloon& b, int32_t id)
    {
        int32_t bits = 0;
        b->getCommand(id, &bits);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // Goes through a monitor, as a mission would. With the flag the command harms, without it the
    // command repairs.
    void setDamage(SBalloon& b, int32_t level, bool flag)
    {
        CAerostatMonitor monitor(0x600, &host);
        monitor.setOwnerBody(b.body.get());
        SMissionCommand c;
        c.m_iMspmKind = MSPM_CMD_SETDAMAGE;
        c.m_iArgument = level;
        c.m_uFlag = flag ? 1 : 0;
        monitor.onMissionCommand(0, &c);
    }
    CBalloonHost host;
};
} // namespace

TEST_F(AerostatDamageTest, BelowItsDeadLifeABalloonBurnsDownAndExplodes)
{
    SBalloon balloon(host, balloonConfig(), 400);
    balloon.step();
    // 1 - 0.29 = 0.71, just above the limit of 0.7, so two seconds of ticks must cost nothing.
    balloon->decreaseLife(0.29f); // 0.71
    balloon.step(100);
    EXPECT_NEAR(balloon->getLife(), 0.71f, 1e-6f); // above the dead life: no loss
    // Now 0.69, below the limit. At 0.2 a second the gas lasts 0.69 / 0.2 = 3.45 s.
    balloon->decreaseLife(0.02f);
    const float seconds = balloon.runUntil([&] { return balloon->isExploded(); }, 10);
    EXPECT_NEAR(seconds, 3.45f, 0.03f);
    EXPECT_EQ(balloon->getLife(), 0.0f);
    EXPECT_EQ(balloon->getShownLife(), 0.0f);
    EXPECT_FALSE(partsCollide(balloon));
    // Debris and the explosion object at the balloon.
    ASSERT_EQ(host.effects.size(), 1u);
    EXPECT_NEAR(host.effects[0]->position[0], 100, 1);
    EXPECT_GT(host.effects[0]->position[1], 300);
    // Asserted before the first owned object is read, since indexing an empty list is undefined.
    ASSERT_EQ(host.owned.size(), 1u);
    auto* blast = dynamic_cast<CBlastDouble*>(host.owned[0].get());
    ASSERT_NE(blast, nullptr);
    EXPECT_TRUE(blast->placed);
    EXPECT_NEAR(blast->at[2], -200, 1);
    // It explodes once.
    balloon.step(10);
    EXPECT_EQ(host.effects.size(), 1u);

    // A hit to exactly the dead life starts the burning too.
    SBalloon other(host, balloonConfig(), 400, 0x501);
    other->decreaseLife(0.3f);
    other.step(50);
    // One second of burning from 0.7: 0.7 - 0.2 = 0.5.
    EXPECT_NEAR(other->getLife(), 0.5f, 1e-3f);
    // The shown life trails behind the real one and may not run ahead of it; the small margin is
    // for rounding.
    EXPECT_GT(other->getShownLife(), other->getLife() - 1e-6f);
}

TEST_F(AerostatDamageTest, FireIsShownFromOneHundredthOnAndTheDamagedLookFollowsTheShownLife)
{
    struct SCase
    {
        float life;
        float fire;     // argument 53850
        float fireCmd;  // command 0
    };
    // The fire is (0.7 - life) / 0.7. Life 0.35 gives 0.5 and 0.69 gives about 0.014, while 0.6965
    // gives 0.005, which is under one hundredth and shows as no fire at all. The command is a
    // plain switch, 1 as soon as fire is shown.
    for (const SCase& c : {SCase{0.69f, 0.01f / 0.7f, 1}, SCase{0.6965f, 0, 0}, SCase{1, 0, 0}, SCase{0.35f, 0.5f, 1}})
    {
        CBalloonHost h;
        SBalloon b(h, balloonConfig("DecreaseLifeSpeed = 0\n"), 400);
        b->decreaseLife(1 - c.life);
        TAnimationVals list;
        b->collectArgValues(list);
        EXPECT_NEAR(argOf(list, AEROSTAT_ARG_FIRE), c.fire, 1e-4f) << c.life;
        float bits;
        int32_t raw = 0;
        b->getCommand(AEROSTAT_CMD_FIRE, &raw);
        std::memcpy(&bits, &raw, sizeof bits);
        EXPECT_EQ(bits, c.fireCmd) << c.life;
        EXPECT_EQ(argOf(list, AEROSTAT_ARG_EXPLODED), 0.0f);
        EXPECT_EQ(argOf(list, AEROSTAT_ARG_BURN), 1.0f);
    }
    // The damaged look: 1 - shown life, which drops no faster than the gas.
    SBalloon b(host, balloonConfig("DecreaseLifeSpeed = 0.1\n"), 400);
    // Life 0.8 stays above the limit, so nothing burns and only the shown life moves, at 0.1 a
    // second from 1 to 0.9.
    b->decreaseLife(0.2f);
    b.step(50); // one second: the shown life 0.9
    TAnimationVals list;
    b->collectArgValues(list);
    EXPECT_NEAR(argOf(list, AEROSTAT_ARG_DAMAGE), 0.1f, 1e-3f);
    // The intact command is already off at this light damage, long before the balloon explodes.
    EXPECT_EQ(command(b, AEROSTAT_CMD_INTACT), 0.0f);
}

TEST_F(AerostatDamageTest, AnExplodedBalloonFallsTouchesDownTipsOverAndIsRemovedAsItsSettingsSay)
{
    for (bool deleteAfterDeath : {true, false})
    {
        CBalloonHost h;
        h.makers[kBlast] = [&h](int32_t gid) { return std::make_unique<CBlastDouble>(gid, &h); };
        SBalloon balloon(h, balloonConfig(), 200);
        balloon->setDeleteAfterDeath(deleteAfterDeath);
        balloon.step();
        balloon->decreaseLife(1);
        // Taking all life does not explode the balloon by itself; the tick does.
        balloon.step();
        ASSERT_TRUE(balloon->isExploded());
        const float fall = balloon.runUntil([&] { return balloon->hasFallen(); }, 60);
        ASSERT_TRUE(balloon->hasFallen());
        EXPECT_GT(fall, 3.0f); // 150 m under drag
        EXPECT_LT(balloon->getVerticalSpeed(), -5.0f);
        // The harder it lands, the faster it tips over: at -20 m/s it takes 10 / 20 = 0.5 s. The
        // clamp keeps the time between 0.1 and 5 s.
        EXPECT_NEAR(balloon->getTipOverTime(), std::clamp(-10.0f / balloon->getVerticalSpeed(), 0.1f, 5.0f), 1e-5f);
        EXPECT_NEAR(balloon->getGroundPoint()[1], 50, 1e-6);
        EXPECT_FALSE(balloon->isOnWater());
        // One cloud of dust where it came down.
        EXPECT_EQ(h.createdOf("LuaScripts/WorldObjects/Emitters/DustBlow4.txt"), 1);
        // The wreck lies at the ground point: its bottom point on the ground.
        balloon.step();
        const SBodyState& s = balloon->getRenderRecord(false).m_State;
        // The origin is 8 m above the lowest point, so on ground of height 50 it comes to 58.
        EXPECT_NEAR(s.m_Position[1], 58, 0.5);
        EXPECT_EQ(s.m_Velocity[1], 0.0f);
        const double heightAfterFall = balloon->getDynamicBody()->getPosition()[1];
        balloon.step(50 * 6);
        EXPECT_EQ(balloon->getDynamicBody()->getPosition()[1], heightAfterFall); // no longer stepped
        EXPECT_EQ(balloon->getBurn(), 0.0f);
        // About six seconds have gone from the 30 the fire starts with.
        EXPECT_LT(balloon->getFireTimer(), 30.0f - 5.9f);
        // Some 42 s after touch-down the wreck must still be there, and some 46 s after it must be
        // marked. The two checks enclose the moment of removal.
        balloon.step(50 * 36);
        EXPECT_FALSE(balloon->isMarkedForRemoval());
        balloon.step(50 * 4);
        EXPECT_EQ(balloon->isMarkedForRemoval(), deleteAfterDeath);
        // Clears the mark by hand. With the setting it has to come back, so the balloon does not
        // mark itself just once.
        balloon.body->markForRemoval(false);
        balloon.step(50 * 60);
        EXPECT_EQ(balloon->isMarkedForRemoval(), deleteAfterDeath) << "removed only with the setting";
    }
}

TEST_F(AerostatDamageTest, OnWaterTheWreckSinksThreeMetresAndGoes)
{
    // Flat water at height 0 instead of the ground at 50.
    host.missions.getDBLandscape()->setFlatMap(0.0f, true);
    SBalloon balloon(host, balloonConfig(), 150);
    balloon->setDeleteAfterDeath(true);
    balloon.step();
    balloon->decreaseLife(1);
    balloon.runUntil([&] { return balloon->hasFallen(); }, 60);
    ASSERT_TRUE(balloon->isOnWater());
    EXPECT_EQ(host.createdOf("LuaScripts/WorldObjects/Emitters/WaterSpray4.txt"), 1);
    EXPECT_FLOAT_EQ(balloon->getFireTimer(), 4.2f);
    EXPECT_FLOAT_EQ(balloon->getFireDuration(), 6.0f);
    balloon.step();
    // Taken one tick after touch-down, when the record shows the wreck, as the level from which
    // the sinking is measured.
    const double floating = balloon->getRenderRecord(false).m_State.m_Position[1];
    const float sinking = balloon.runUntil([&] { return balloon->isMarkedForRemoval(); }, 30);
    // The tip-over takes 5 s at most and the sinking 3 / 0.5 = 6 s, with 0.1 s to spare for whole
    // ticks.
    EXPECT_LT(sinking, 6.0f + 5.0f + 0.1f); // tip-over, then 3 m at 0.5 m/s
    EXPECT_GT(sinking, 6.0f);
    EXPECT_NEAR(balloon->getWreckMatrix()[13], -3.0, 0.02);
    balloon.step();
    EXPECT_NEAR(balloon->getRenderRecord(false).m_State.m_Position[1], floating - 3.0, 0.05);
}

TEST_F(AerostatDamageTest, ASetDamageCommandWithoutTheFlagRepairsAnExplodedBalloon)
{
    SBalloon balloon(host, balloonConfig(), 200);
    balloon.step();
    setDamage(balloon, 2, true);
    // Level 2 takes 0.5 of the life. That is below 0.7, so the balloon then burns down and falls
    // without further help.
    EXPECT_NEAR(balloon->getLife(), 0.5f, 1e-6f);
    setDamage(balloon, 7, true); // unknown level: nothing
    EXPECT_NEAR(balloon->getLife(), 0.5f, 1e-6f);
    balloon.runUntil([&] { return balloon->hasFallen(); }, 60);
    ASSERT_TRUE(balloon->isExploded());
    ASSERT_FALSE(partsCollide(balloon));
    const double lying = balloon->getDynamicBody()->getPosition()[1];

    setDamage(balloon, 2, false);
    // Repair is a negative loss: level 2 gives back a whole life, from 0 to 1.
    EXPECT_FLOAT_EQ(balloon->getLife(), 1.0f);
    EXPECT_FALSE(balloon->isExploded());
    EXPECT_FALSE(balloon->hasFallen());
    EXPECT_TRUE(partsCollide(balloon));
    EXPECT_FLOAT_EQ(balloon->getFireTimer(), 30);
    // Repair lifts the balloon 6.5 m at once, with no tick between the two readings.
    EXPECT_NEAR(balloon->getDynamicBody()->getPosition()[1], lying + 6.5, 1e-9);
    // It flies again: up on its cord.
    balloon.step(50 * 20);
    EXPECT_GT(balloon->getHeightAboveGround(), 100);
    EXPECT_FALSE(balloon->isExploded());

    struct SCase
    {
        int32_t level;
        bool flag;
        float amount;
    };
    // Positive amounts are taken from the life, negative ones given back. Levels outside 0 to 2
    // give 0, which leaves the life as it is.
    for (const SCase& c : {SCase{0, true, 0.01f}, SCase{1, true, 0.19f}, SCase{2, true, 0.5f}, SCase{0, false, -0.1f},
                           SCase{1, false, -0.5f}, SCase{2, false, -1}, SCase{3, true, 0}, SCase{-1, false, 0}})
        EXPECT_FLOAT_EQ(CAerostatMonitor::setDamageAmount(c.level, c.flag), c.amount) << c.level << c.flag;
}

TEST_F(AerostatDamageTest, TheMonitorSetsTheBehaviourAndCountryAndAnInvulnerableBalloonIsNotHarmed)
{
    SBalloon balloon(host, balloonConfig(), 400);
    CAerostatMonitor monitor(0x600, &host);
    monitor.setOwnerBody(balloon.body.get());
    auto send = [&](int32_t kind, int32_t argument, uint8_t flag) {
        SMissionCommand c;
        c.m_iMspmKind = kind;
        c.m_iArgument = argument;
        c.m_uFlag = flag;
        monitor.onMissionCommand(0, &c);
    };
    send(MSPM_CMD_BEHAVIOUR_ENGAGEABLE, 0, 0);
    EXPECT_FALSE(balloon->isEngageable());
    send(MSPM_CMD_BEHAVIOUR_LIMITAMMO, 0, 0);
    EXPECT_FALSE(balloon->getLimitAmmo());
    // The country is kept in 16 bits: 0x10065 loses its top bit and becomes 0x65, that is 101.
    send(MSPM_CMD_BEHAVIOUR_COUNTRY, 0x10065, 0);
    EXPECT_EQ(balloon->getAttr().m_CountryID, 0x65);
    send(MSPM_CMD_BEHAVIOUR_VULNERABLE, 0, 0);
    EXPECT_FALSE(balloon->isVulnerable());

    // Not vulnerable: no gas loss, no contact damage, no hits.
    balloon->decreaseLife(0.5f);
    balloon.step(100);
    EXPECT_FLOAT_EQ(balloon->getLife(), 0.5f);
    SContactPoint hard{};
    // An impulse of 1e7 x 0.02 = 200000, many times what would take the whole life of a vulnerable
    // balloon.
    hard.m_Force[1] = 1e7f;
    balloon->onContact(hard);
    EXPECT_FLOAT_EQ(balloon->getLife(), 0.5f);
    SHitResult result;
    result.m_fValues[0] = 3;
    balloon->onHit(&result, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    // The hit's value is set to zero in the caller's own result, so the caller can see that
    // nothing was done.
    EXPECT_EQ(result.m_fValues[0], 0.0f);
    send(MSPM_CMD_BEHAVIOUR_VULNERABLE, 0, 1);
    EXPECT_TRUE(balloon->isVulnerable());
    // Life 0.5 is below the limit, so burning resumes as soon as the balloon is vulnerable again.
    balloon.step(50);
    EXPECT_LT(balloon->getLife(), 0.5f);

    // A monitor of some other body only does its own part.
    CPhysicsBody plain(0x700, 77, &host, 12);
    CAerostatMonitor stray(0x601, &host);
    // The owner is not a balloon, so the monitor must check its type before it applies damage; a
    // null command has to be accepted too.
    stray.setOwnerBody(&plain);
    SMissionCommand c;
    c.m_iMspmKind = MSPM_CMD_SETDAMAGE;
    stray.onMissionCommand(0, &c);
    stray.onMissionCommand(0, nullptr);
}

TEST_F(AerostatDamageTest, TheInfoFlagsKeepTheNoIconBitAndShowLifeEveryFiftyEightUpdates)
{
    SBalloon balloon(host, balloonConfig(), 400);
    balloon->setInfoFlags(AEROSTAT_INFO_NO_ICON | 0x4);
    // One update short of 58, so the flags are still exactly as set. On the next one the 0x4 bit
    // is dropped and the alive bit comes in.
    balloon.step(57);
    EXPECT_EQ(balloon->getInfoFlags(), AEROSTAT_INFO_NO_ICON | 0x4u);
    balloon.step();
    EXPECT_EQ(balloon->getInfoFlags(), AEROSTAT_INFO_NO_ICON | AEROSTAT_INFO_ALIVE);
    balloon->decreaseLife(1);
    balloon.step(58);
    EXPECT_EQ(balloon->getInfoFlags(), AEROSTAT_INFO_NO_ICON);
}

TEST_F(AerostatDamageTest, ACopyShowsTheReplicatedCommandsThroughItsArgumentMap)
{
    SBalloon copy(host, balloonConfig(), 0, 0x501, true);
    CPhysicsBody::TArgTable table;
    // The owner's switches outrank the values in the table: intact forces the damage from 0.4 to
    // 0, and fire lifts 0.05 to 0.1.
    copy->setCommand(AEROSTAT_CMD_INTACT, 1.0f, 2);
    copy->setCommand(AEROSTAT_CMD_FIRE, 1.0f, 2);
    SAnimationVal damage{AEROSTAT_ARG_DAMAGE, 0.4f, 0, 8, 0, 0};
    SAnimationVal fire{AEROSTAT_ARG_FIRE, 0.05f, 0, 4, 0, 0};
    table.insert(AEROSTAT_ARG_DAMAGE, damage);
    table.insert(AEROSTAT_ARG_FIRE, fire);
    copy->collectAnimArgs(table);
    EXPECT_EQ(table.value(table.findIndex(AEROSTAT_ARG_DAMAGE)).m_fValue, 0.0f);
    EXPECT_FLOAT_EQ(table.value(table.findIndex(AEROSTAT_ARG_FIRE)).m_fValue, 0.1f);
    // The anchor is known: the cord is shown at its angles.
    EXPECT_EQ(table.value(table.findIndex(AEROSTAT_ARG_CORD_HIDDEN)).m_fValue, 0.0f);
    EXPECT_TRUE(copy->areCordAnglesValid());
    // The owner's values hide it.
    table.value(table.findIndex(AEROSTAT_ARG_CORD_HIDDEN)).m_fValue = 1.0f;
    copy->setCommand(AEROSTAT_CMD_FIRE, 0.0f, 2);
    // The same table goes in again with the results of the first call, so the fire of 0.1 has to
    // be put out and the hidden cord left as the owner set it.
    copy->collectAnimArgs(table);
    EXPECT_EQ(table.value(table.findIndex(AEROSTAT_ARG_FIRE)).m_fValue, 0.0f);
    EXPECT_EQ(table.value(table.findIndex(AEROSTAT_ARG_CORD_HIDDEN)).m_fValue, 1.0f);
    EXPECT_FALSE(copy->areCordAnglesValid());
}
