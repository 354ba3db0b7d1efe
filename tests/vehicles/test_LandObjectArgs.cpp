/*
 * Checks which animation arguments and sound commands a land object sends for itself and its
 * turrets, and how a network copy rebuilds them. On the owner, collectArgValues fills a list of
 * values, while updateTurretFireArgs turns the guns' fire states into animation entries that the
 * list then includes. On a copy, collectAnimArgs corrects a received table in place, using flags
 * and commands published by the owner. The tests set the fields of turret doubles, run one of
 * these steps or a few ticks, and read the result by argument or command id.
 */
#include "LandTestWorld.h"

#include "vehicles/TurretFireArgs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <memory>
#include <vector>

using namespace SimulationSystem;

namespace
{
const double kAt[3] = {10, 0, 10};
constexpr float kTick = 0.02f;

// Gives access by id; if an id occurs twice, the last value wins. Collecting is not a pure read:
// it also lets turrets publish their resting angles, so some tests call this just for that effect
// and drop the result.
std::map<int32_t, SAnimationVal> argsOf(CLandObject& v)
{
    TAnimationVals list;
    v.collectArgValues(list);
    std::map<int32_t, SAnimationVal> out;
    for (const SAnimationVal& a : list)
        out[a.m_iId] = a;
    return out;
}

// Keeps the sending order and any duplicates, which the map of argsOf would hide.
std::vector<int32_t> idsOf(CLandObject& v)
{
    TAnimationVals list;
    v.collectArgValues(list);
    std::vector<int32_t> ids;
    for (const SAnimationVal& a : list)
        ids.push_back(a.m_iId);
    return ids;
}

float command(const CPhysicsBody& body, int32_t id)
{
    int32_t bits = 0;
    // Commands are stored as raw 32-bit integers, so the float is recovered by reinterpreting the
    // bits, not by conversion. The answer -100 stands for a command never set; no test here uses
    // it as a real value.
    return body.getCommand(id, &bits) ? std::bit_cast<float>(bits) : -100.0f;
}

// A land object with one turret on site 1.
struct SArmed
{
    explicit SArmed(const char* text = "attach 1 { }\nattach 2 { }\nattach 3 { }\n")
        : land(host, text, kAt), turret(host, 0x1100)
    {
        // An EXPECT is used because a fatal ASSERT returns from the function and cannot be used in
        // a constructor.
        EXPECT_TRUE(land.object.attachChild(&turret, 1));
    }
    ~SArmed()
    {
        // The destructor body runs before the members are destroyed, so every turret is unlinked
        // while the land object and the turrets still exist.
        for (auto& t : extra)
            land.object.detachChild(t.get());
        land.object.detachChild(&turret);
    }
    // Another turret on a site of the land object; null when it does not attach.
    CTurretDouble* addTurret(int32_t gid, int32_t site)
    {
        // Stored before attaching, so the fixture owns the turret even if the site refuses it.
        // Holding it by pointer keeps its address valid when the vector grows, which matters
        // because the land object refers to it.
        extra.push_back(std::make_unique<CTurretDouble>(host, gid));
        return land.object.attachChild(extra.back().get(), site) ? extra.back().get() : nullptr;
    }
    // Must stay the first member: the land object and the turret are constructed with it, and
    // members are destroyed in reverse order, so the host outlives both.
    CLandHost host;
    SLand<> land;
    CTurretDouble turret;
    std::vector<std::unique_ptr<CTurretDouble>> extra;
};
} // namespace

TEST(LandObjectArgs, WithoutTurretsOnlyDestructionCrewDamageFireAndSeasonArgumentsAreShown)
{
    CLandHost host;
    SLand<> land(host, "DestructArg = 70\nEscapeVisArg = 71", kAt);
    // The order is part of the check. 70 and 71 come from the two keys in the text; the remaining
    // three are sent without any key. The season value of 0.66 below is the one an owner shows in
    // summer.
    const std::vector<int32_t> expected = {70, 71, ARG_SMOKE_FLAG, ARG_FIRE_FLAG, ARG_SEASON};
    EXPECT_EQ(idsOf(land.object), expected);
    std::map<int32_t, SAnimationVal> args = argsOf(land.object);
    EXPECT_EQ(args[70].m_uFlags, 2);
    EXPECT_FLOAT_EQ(args[71].m_fValue, 1) << "the crew sits inside";
    EXPECT_FLOAT_EQ(args[ARG_SEASON].m_fValue, 0.66f);

    // An attached vehicle adds its own smoke and its fire.
    CMaintenanceHost plain;
    SSupplier truck(plain, 101, kAt, 0x2000, "class_name = \"CAttachedVehicle\"\nSmokeArgBase = 400\nFiringArg = 500\n");
    TAnimationVals list;
    truck.vehicle.collectArgValues(list);
    std::vector<int32_t> ids;
    for (const SAnimationVal& a : list)
        ids.push_back(a.m_iId);
    // The text sets neither DestructArg nor EscapeVisArg, so their defaults 281 and 1000 appear.
    // The vehicle's smoke and fire arguments stand between these and the common flags.
    const std::vector<int32_t> withDamage = {281, 1000, 400, 500, ARG_SMOKE_FLAG, ARG_FIRE_FLAG, ARG_SEASON};
    EXPECT_EQ(ids, withDamage);
}

TEST(LandObjectArgs, TurretAnglesAreShownWithinTheirLimitsWithTheirFlags)
{
    SArmed a;
    CTurretDouble& t = a.turret;
    t.args = {10, 11, 12, 13, 14, 0.0f, 1.0f, 0.0f, 0.5f, true};
    // Each angle is placed within its limits and then scaled to its argument range. Pitch 30 in
    // 0..60 is 0.5 of the range 0..1. Yaw -45 in -90..90 is a quarter of the way, and a quarter of
    // the range 0..0.5 gives 0.125.
    t.pose = {30, -45, 0, 60, -90, 90, 0.25f, 0.75f, 1.0f};
    std::map<int32_t, SAnimationVal> args = argsOf(a.land.object);
    EXPECT_FLOAT_EQ(args[10].m_fValue, 0.5f);
    EXPECT_EQ(args[10].m_uFlags, 0x82);
    EXPECT_FLOAT_EQ(args[11].m_fValue, 0.125f);
    EXPECT_EQ(args[11].m_uFlags, 0x88);
    EXPECT_FLOAT_EQ(args[12].m_fValue, 0.25f);
    EXPECT_EQ(args[13].m_uFlags, 0x200);
    EXPECT_FLOAT_EQ(args[14].m_fValue, 1.0f);
    // Without the grant the pitch changes its flags from 0x82 to 0x88, the same as the yaw.
    // Argument numbers of -1 mean that the turret has no such argument, and these are left out
    // instead of being sent as 0.
    t.args.pitchGranted = false;
    t.args.siegeArg = t.args.fireworksArg = t.args.coverArg = -1;
    args = argsOf(a.land.object);
    EXPECT_EQ(args[10].m_uFlags, 0x88);
    EXPECT_EQ(args.count(12) + args.count(13) + args.count(14), 0u);

}

TEST(LandObjectArgs, ATurretPublishesEachRestingAngleOnceItHasHeldStill)
{
    // The yaw value holds still from the first look: published 301 turret
    // ticks later. The pitch value is 0, the value a new turret remembers
    // from long ago: published at once.
    SArmed a;
    CTurretDouble& t = a.turret;
    t.args = {10, 11, -1, -1, -1, 0.0f, 1.0f, 0.0f, 0.5f, false};
    t.pose = {0, -45, 0, 60, -90, 90, 0, 0, 0};
    EXPECT_EQ(command(t, CMD_TURRET_REST_YAW), -100.0f);
    // This first look starts the wait for the yaw; the missing value just before shows that
    // nothing is published until the arguments are collected.
    argsOf(a.land.object);
    EXPECT_FLOAT_EQ(command(t, CMD_TURRET_REST_PITCH), 0.0f);
    EXPECT_EQ(command(t, CMD_TURRET_REST_YAW), -100.0f);
    int32_t yawTick = -1;
    // The turret's tick count has to advance before each look, because the holding time is
    // measured in its ticks. The bound of 400 ends the loop if nothing is ever published, and
    // yawTick then stays -1.
    for (int tick = 0; tick < 400 && yawTick < 0; ++tick)
    {
        t.simulate(kTick);
        argsOf(a.land.object);
        if (command(t, CMD_TURRET_REST_YAW) != -100.0f)
            yawTick = t.getBodyTicks();
    }
    // The first look was at tick 0, so holding still for 300 ticks is not yet enough and the next
    // look publishes.
    EXPECT_EQ(yawTick, 301);
    EXPECT_FLOAT_EQ(command(t, CMD_TURRET_REST_YAW), 0.125f);
    // A value that keeps changing is never published; a published one stays.
    for (int tick = 0; tick < 400; ++tick)
    {
        t.pose.yaw = static_cast<float>(tick % 2);
        t.pose.pitch = static_cast<float>(tick % 3);
        t.simulate(kTick);
        argsOf(a.land.object);
    }
    EXPECT_FLOAT_EQ(command(t, CMD_TURRET_REST_YAW), 0.125f) << "published once in the turret's life";
    EXPECT_FLOAT_EQ(command(t, CMD_TURRET_REST_PITCH), 0.0f);
}

TEST(LandObjectArgs, AGunsFireStateStartsStopsAndContinuesItsAnimation)
{
    struct SCase
    {
        const char* name;
        float lastCommand;
        bool active;
        int32_t lastShots;
        float f;
        int32_t shots;
        bool activeAfter;
        bool restarted; // elapsed back to 0
        float lastCommandAfter;
    };
    // Two things start an animation: a changed single-shot or stop value, and a new round counted
    // while a burst is not yet animated. A new round in a running burst continues without a
    // restart. The value 0.2 belongs to no state, so the last command stays 0.6 and the animation
    // runs on, even though the shot count changed.
    const SCase cases[] = {
        {"a new shot", 0, false, 0, 0.6f, 0, true, true, 0.6f},
        {"the same shot again", 0.6f, true, 0, 0.6f, 0, true, false, 0.6f},
        {"a burst's next round", 0.45f, true, 4, 0.45f, 5, true, false, 0.45f},
        {"a burst starting", 0, false, 4, 0.45f, 5, true, true, 0.45f},
        {"a burst without a new round", 0.45f, false, 5, 0.45f, 5, false, false, 0.45f},
        {"the fire stopping", 0.6f, false, 0, 0.05f, 0, true, true, 0.05f},
        {"no fire", 0.05f, true, 0, 0.05f, 0, false, false, 0.05f},
        {"between the states", 0.6f, true, 0, 0.2f, 3, true, false, 0.6f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SFireArgState s = makeFireArgState(1, 3, c.lastShots);
        s.lastCommand = c.lastCommand;
        s.active = c.active;
        // A start value away from 0 makes a restart visible, since a restart puts the elapsed time
        // back to 0.
        s.elapsed = 0.5f;
        driveFireArg(s, c.f, c.shots);
        EXPECT_EQ(s.active != 0, c.activeAfter);
        EXPECT_EQ(s.elapsed == 0, c.restarted);
        EXPECT_FLOAT_EQ(s.lastCommand, c.lastCommandAfter);
    }

    // A frame's value runs inside its share of 0..1; at its end another
    // frame is drawn and the value drops to 0.
    SFireArgState s = makeFireArgState(0.1f, 4, 0);
    s.active = 1;
    s.frame = 2;
    advanceFireArg(s, 0.05f);
    // Frame 2 of 4 owns 0.25..0.5. With a margin of 0.01 at both ends the value starts at 0.26 and
    // spans 0.23; half of the 0.1 s has passed, so it is 0.375.
    EXPECT_NEAR(s.value, 0.26f + 0.23f * 0.5f, 1e-6f);
    advanceFireArg(s, 0.051f);
    EXPECT_FALSE(s.active);
    EXPECT_FLOAT_EQ(s.value, 0);
    EXPECT_NE(s.frame, 2);
    EXPECT_GE(s.frame, 1);
    EXPECT_LE(s.frame, 4);
    // A loop carries the overshoot over: 0.15 s into a 0.1 s animation leaves 0.05 s. With a
    // single frame there is no other one to draw, so it stays 1.
    SFireArgState single = makeFireArgState(0.1f, 1, 0);
    single.active = single.loop = 1;
    advanceFireArg(single, 0.15f);
    EXPECT_TRUE(single.active) << "a looping animation goes on";
    EXPECT_NEAR(single.elapsed, 0.05f, 1e-6f);
    EXPECT_EQ(single.frame, 1);
}

TEST(LandObjectArgs, TheTurretsGunsDriveTheCarriersFireArgumentsOnOwnerAndCopy)
{
    SArmed a;
    CTurretDouble& t = a.turret;
    t.secondGun = true;
    t.animation[0] = {500, 501, 0.2f, 0.1f, 1};
    t.animation[1] = {502, 503, 0.2f, 0.1f, 1};
    CLandObject& v = a.land.object;
    // Two guns with two arguments each make four entries. They exist from the first update on, so
    // a gun that never fired still has an inactive entry that can be looked up.
    v.updateTurretFireArgs(kTick);
    EXPECT_EQ(v.getFireArgs().size(), 4u) << "entries are made before any fire state";
    t.setFireState(0, 0.6f);
    v.updateTurretFireArgs(kTick);
    EXPECT_TRUE(v.getFireArgs().at(500).active);
    // One tick is 0.02 of 0.1 s, so a fifth of the way. A single frame owns the whole range less
    // the margins, which gives 0.01 + 0.98 x 0.2 = 0.206.
    EXPECT_NEAR(v.getFireArgs().at(500).value, 0.01f + 0.98f * 0.2f, 1e-5f);
    EXPECT_FALSE(v.getFireArgs().at(502).active) << "the second gun has no fire state";
    std::map<int32_t, SAnimationVal> args = argsOf(v);
    EXPECT_FLOAT_EQ(args[500].m_fValue, v.getFireArgs().at(500).value);
    EXPECT_EQ(args[500].m_uFlags, 0);
    // With the tick above this makes six ticks, 0.12 s: past the shot's 0.1 s but still within the
    // attack's 0.2 s.
    for (int tick = 0; tick < 5; ++tick)
        v.updateTurretFireArgs(kTick);
    EXPECT_FALSE(v.getFireArgs().at(500).active) << "the shot's 0.1 s are over";
    EXPECT_TRUE(v.getFireArgs().at(501).active) << "the attack lasts 0.2 s";

    // A copy shows the same entries and takes the turret's resting angles.
    SLand<> copy(a.host, "attach 1 { }\n", kAt, 0x1800, true);
    CTurretDouble copyTurret(a.host, 0x1900);
    copyTurret.args.pitchArg = 20;
    copyTurret.args.yawArg = 21;
    copyTurret.args.fireworksArg = 22;
    copyTurret.pose.fireworks = 0.4f;
    copyTurret.animation[0] = {600, 601, 0.2f, 0.1f, 1};
    // Stands for the resting yaw published by the owner. The pitch gets no such command, so it
    // must be missing from the copy's table.
    copyTurret.setCommand(CMD_TURRET_REST_YAW, 0.7f, 2);
    ASSERT_TRUE(copy.object.attachChild(&copyTurret, 1));
    copy.object.updateReplicaImage(kTick);
    CPhysicsBody::TArgTable table;
    copy.object.collectAnimArgs(table);
    EXPECT_FLOAT_EQ(table.findOrInsert(21).m_fValue, 0.7f);
    // Absence has to be tested with findIndex, because findOrInsert would create the very entry
    // that is being looked for.
    EXPECT_LT(table.findIndex(20), 0) << "no pitch published";
    EXPECT_EQ(table.findOrInsert(22).m_uFlags, 0x200);
    EXPECT_GE(table.findIndex(600), 0);
    EXPECT_FLOAT_EQ(table.findOrInsert(ARG_SEASON).m_fValue, 1.0f);
    EXPECT_FLOAT_EQ(table.findOrInsert(1000).m_fValue, 1.0f);
    copy.object.detachChild(&copyTurret);
}

// The fire arguments are driven while a turret hangs on the object,
// however the children came and went: beside a child that is no turret,
// after a second turret left, after the turret left and came back, and
// not after the last turret was deleted while still attached.
TEST(LandObjectArgs, TheGunsDriveTheFireArgumentsWhileATurretIsAmongTheChildren)
{
    SArmed a;
    CLandObject& v = a.land.object;
    CTurretDouble& t = a.turret;
    t.animation[0] = {500, 501, 0.2f, 0.1f, 1};
    SLand<> rider(a.host, "", kAt, 0x2100);
    ASSERT_TRUE(v.attachChild(&rider.object, 2));
    CTurretDouble* second = a.addTurret(0x2200, 3);
    ASSERT_NE(second, nullptr);
    second->animation[0] = {510, 511, 0.2f, 0.1f, 1};

    struct SCase
    {
        const char* name;
        void (*change)(SArmed&, CTurretDouble&);
        bool turretChild;
        bool driven;    // the first turret's shot shows in its fire argument
        size_t turrets; // those held, each once, each a child
    };
    // The rows build on each other: the second turret leaves and stays away, then the first leaves
    // and comes back. The rider remains attached throughout, so being a child is not enough to
    // count as a turret.
    const SCase cases[] = {
        {"two turrets and a rider", [](SArmed&, CTurretDouble&) {}, true, true, 2},
        {"the second turret left", [](SArmed& s, CTurretDouble& other) { s.land.object.detachChild(&other); }, true,
         true, 1},
        {"the turret left", [](SArmed& s, CTurretDouble&) { s.land.object.detachChild(&s.turret); }, false, false, 0},
        {"the turret came back", [](SArmed& s, CTurretDouble&) { EXPECT_TRUE(s.land.object.attachChild(&s.turret, 1)); },
         true, true, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.change(a, *second);
        EXPECT_EQ(v.hasTurretChild(), c.turretChild);
        ASSERT_EQ(v.getTurrets().size(), c.turrets);
        for (const IVehicleTurret* held : v.getTurrets())
            EXPECT_TRUE(std::any_of(v.getChildList().begin(), v.getChildList().end(),
                                    [&](const auto& entry) { return entry.first->asVehicleTurret() == held; }));
        // This update comes before the shot so that a returned turret has its entry made first;
        // the shot that follows is then seen as a change.
        v.updateTurretFireArgs(kTick);
        t.setFireState(0, 0.6f);
        v.updateTurretFireArgs(kTick);
        const auto found = v.getFireArgs().find(500);
        EXPECT_EQ(found != v.getFireArgs().end() && found->second.active, c.driven);
        t.setFireState(0, 0);
        // Twenty ticks make 0.4 s, longer than the 0.2 s attack, so that no animation is left
        // running that the next row could mistake for its own.
        for (int tick = 0; tick < 20; ++tick)
            v.updateTurretFireArgs(kTick);
    }
    v.detachChild(&rider.object);

    // A turret deleted while attached leaves the children at once.
    SLand<> carrier(a.host, "attach 1 { }\n", kAt, 0x2300);
    auto lone = std::make_unique<CTurretDouble>(a.host, 0x2400);
    ASSERT_TRUE(carrier.object.attachChild(lone.get(), 1));
    EXPECT_TRUE(carrier.object.hasTurretChild());
    EXPECT_EQ(carrier.object.getTurrets().size(), 1u);
    // Deletes the turret without detaching it first. The carrier must drop it from its children
    // and its turret list, or the update below would use a dangling pointer.
    lone.reset();
    EXPECT_FALSE(carrier.object.hasTurretChild());
    EXPECT_TRUE(carrier.object.getTurrets().empty()) << "a deleted turret is not held";
    carrier.object.updateTurretFireArgs(kTick);
    EXPECT_TRUE(carrier.object.getFireArgs().empty());
}

TEST(LandObjectArgs, ACopyShowsSmokeAndFireFromTheOwnersFlags)
{
    struct SCase
    {
        float smokeFlag, fireFlag, firing; // received
        float smokeAfter, firingAfter;
    };
    const SCase cases[] = {
        {0, 0, 0.5f, 0, 0},       // neither: both off
        {1, 1, 0.5f, 0.3f, 0.5f}, // burning with a value: kept
        {1, 1, 0, 0.3f, 0.1f},    // burning without a value yet: 0.1
        {0.6f, 0, 0.5f, 0, 0},    // a flag below 1 counts as 0 for the smoke
    };
    for (const SCase& c : cases)
    {
        CLandHost host;
        SLand<> copy(host, "SmokeArgBase = 300\nSmokeArgTotalNum = 2\nFiringArg = 310", kAt, 0x1800, true);
        CPhysicsBody::TArgTable table;
        // The entry's id is written by the helper itself instead of relying on the insertion to
        // fill it.
        auto set = [&](int32_t id, float value) {
            SAnimationVal& e = table.findOrInsert(id);
            e.m_iId = id;
            e.m_fValue = value;
        };
        set(ARG_SMOKE_FLAG, c.smokeFlag);
        set(ARG_FIRE_FLAG, c.fireFlag);
        set(300, 0.3f);
        set(301, 0.3f);
        set(310, c.firing);
        // Rewrites the received table in place. With a base of 300 and a count of 2 the smoke
        // covers arguments 300 and 301, and both must follow the smoke flag. The fire argument 310
        // follows its own flag and gets at least a visible 0.1 when burning starts before its
        // value has arrived.
        copy.object.collectAnimArgs(table);
        EXPECT_FLOAT_EQ(table.findOrInsert(300).m_fValue, c.smokeAfter);
        EXPECT_FLOAT_EQ(table.findOrInsert(301).m_fValue, c.smokeAfter);
        EXPECT_FLOAT_EQ(table.findOrInsert(310).m_fValue, c.firingAfter);
    }
}

TEST(LandObjectArgs, FireExplosionAndGunSoundsFollowTheObjectAndItsTurrets)
{
    SArmed a;
    CLandObject& v = a.land.object;
    CTurretDouble& single = a.turret;
    CTurretDouble* first = a.addTurret(0x1200, 2);
    CTurretDouble* second = a.addTurret(0x1300, 3);
    ASSERT_TRUE(first && second);
    CTurretDouble& loopA = *first;
    CTurretDouble& loopB = *second;
    single.sound[0] = 1; // variable 381
    loopA.sound[0] = loopB.sound[0] = 5; // both on variable 379
    loopA.looped[0] = loopB.looped[0] = true;
    // Runs after the sound numbers are assigned, so that the guns are set up with the variables
    // chosen above.
    v.initSound();

    v.simulateLocal(kTick);
    // Command ids are 5000 plus the sound variable, so variable 381 is command 5381. A value of
    // 0.5 is silence for fire and looped sounds, while a living object's single shot rests at 0.
    EXPECT_FLOAT_EQ(command(v, 5377), 0.5f);
    EXPECT_FLOAT_EQ(command(v, 5379), 0.5f) << "no looped gun fires";
    EXPECT_FLOAT_EQ(command(v, 5381), 0.0f) << "a shot sounds only when it is fired";

    single.fired[0] = true;
    loopB.fired[0] = true;
    v.simulateLocal(kTick);
    // The level of a shot is checked as a range and not as one value; the explosion further down
    // uses the same range.
    EXPECT_GE(command(v, 5381), 0.75f);
    EXPECT_LE(command(v, 5381), 0.85f);
    EXPECT_FALSE(single.fired[0]) << "the carrier takes the shot's flag";
    ASSERT_EQ(v.getTurrets().size(), 3u);
    EXPECT_FLOAT_EQ(command(v, 5379), 0.75f) << "one of the two looping guns fires";
    EXPECT_TRUE(loopB.fired[0]) << "a looped sound leaves the flag to its turret";

    // The order matters: updateDeathState marks the explosion sound as pending, and the next
    // simulateLocal sends it and clears the mark, so it sounds once.
    v.setCachedHealth(0);
    v.updateDeathState();
    v.updateFireAndSmoke(kTick);
    v.simulateLocal(kTick);
    const float explosion = command(v, 5375);
    EXPECT_GE(explosion, 0.75f);
    EXPECT_LE(explosion, 0.85f);
    EXPECT_FALSE(v.isExplosionSoundPending());
    for (int32_t id : {5379, 5380, 5381, 5382})
        EXPECT_FLOAT_EQ(command(v, id), 0.5f) << "a dead object's guns are silent: " << id;

    // Disabling silences the guns too.
    v.setCachedHealth(1);
    v.updateDeathState();
    v.setCommand(5381, 0.8f, 0);
    v.setEnabled(false);
    EXPECT_FLOAT_EQ(command(v, 5381), 0.5f);
    v.setEnabled(true);
}
