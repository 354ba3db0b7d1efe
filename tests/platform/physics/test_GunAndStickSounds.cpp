// What the aircraft's sound reads of the physics engine: a gun's and a
// carriage's sounds, each reported for the tick it happens in, the shot's
// cycle value, and the speeds of the stick and the pedals.
#include "platform/physics/ControlSystem.h"
#include "platform/physics/Guns.h"

#include <gtest/gtest.h>

using namespace Kestrin;

namespace
{
constexpr double kTick = 0.02;

SGunPerformance machineGun()
{
    SGunPerformance perf;
    perf.shotRate = 600; // a round every 0.1 s
    perf.mainManuallyCockingTime = 0.1;
    perf.reserveManuallyCockingTime = 0.2;
    perf.gunSoundsIdx = 4;
    perf.shotSoundType = 2;
    return perf;
}

// A belt of live rounds, the one at misfire (-1 none) a misfire.
void fill(CAmmunitionBelt& belt, int32_t rounds, int32_t misfire = -1)
{
    ASSERT_EQ(belt.init(7.92, rounds), 0);
    for (int32_t i = 0; i < rounds; ++i)
        belt.loadElement(i, BELT_ELEMENT_ROUND, true, i == misfire);
}

// One tick in substeps of dt.
void tick(CGun& gun, double dt = kTick)
{
    for (double done = 0; done < kTick - 1e-9; done += dt)
        gun.simulation(dt);
}
} // namespace

TEST(GunSounds, ABeltLoadedOrUnloadedBetweenStepsIsHeardForTheNextTickWhateverItsSubsteps)
{
    for (const double substep : {kTick, 0.004})
    {
        SCOPED_TRACE(substep);
        CGun gun;
        gun.init(machineGun(), 0, false);
        CAmmunitionBelt belt;
        fill(belt, 10);
        EXPECT_FALSE(gun.isLoadingAmmunitionSound());
        gun.unloadAmmunitionBelt();
        ASSERT_EQ(gun.loadAmmunitionBelt(&belt, 0), 0);
        EXPECT_FALSE(gun.isLoadingAmmunitionSound()) << "from the next step on";
        tick(gun, substep);
        EXPECT_TRUE(gun.isLoadingAmmunitionSound());
        EXPECT_FALSE(gun.isUnLoadingAmmunitionSound()) << "the gun had no belt to unload";
        tick(gun, substep);
        EXPECT_FALSE(gun.isLoadingAmmunitionSound()) << "one tick only";
        gun.unloadAmmunitionBelt();
        tick(gun, substep);
        EXPECT_TRUE(gun.isUnLoadingAmmunitionSound());
        EXPECT_FALSE(gun.isLoadingAmmunitionSound());
        tick(gun, substep);
        EXPECT_FALSE(gun.isUnLoadingAmmunitionSound());
    }
    EXPECT_EQ(CGun().getGunSoundsIdx(), -1);
    CGun gun;
    gun.init(machineGun(), 0, false);
    EXPECT_EQ(gun.getGunSoundsIdx(), 4);
    EXPECT_EQ(gun.getShotSoundType(), 2);
}

TEST(GunSounds, CockingShotsAndSnapsAreHeardInTheStepTheyHappen)
{
    CGun gun;
    gun.init(machineGun(), 0, false);
    CAmmunitionBelt belt;
    fill(belt, 20, 4);
    gun.loadAmmunitionBelt(&belt, 0);
    tick(gun);

    // A main cocking of 0.1 s sounds when it is done; a reserve one likewise.
    for (const bool reserve : {false, true})
    {
        gun.setReserveReloadMode(reserve);
        gun.setCockingCommand(0);
        int32_t heard = 0, ticks = 0;
        while ((gun.isMainManuallyCocking() || gun.isReserveManuallyCocking()) && ticks < 50)
        {
            tick(gun);
            ++ticks;
            heard += (reserve ? gun.isReserveCockingSound() : gun.isMainCockingSound()) ? 1 : 0;
            EXPECT_FALSE(reserve ? gun.isMainCockingSound() : gun.isReserveCockingSound());
        }
        EXPECT_NEAR(ticks, reserve ? 10 : 5, 1);
        EXPECT_EQ(heard, 1) << reserve;
        EXPECT_TRUE(reserve ? gun.isReserveCockingSound() : gun.isMainCockingSound()) << "in its last step";
        tick(gun);
        EXPECT_FALSE(gun.isMainCockingSound() || gun.isReserveCockingSound());
    }
    gun.setReserveReloadMode(false);

    // Firing (the cockings threw out rounds 0 and 1): the first round of a
    // burst has cycle value 0, the next ones the time the trigger held the
    // gun firing before their step.
    gun.setTriggerMoveCommand(1);
    tick(gun);
    EXPECT_TRUE(gun.isShotSound());
    EXPECT_EQ(gun.getShotCycleTime(), 0);
    int32_t shots = 1, ticks = 1;
    while (!gun.isMisFire() && ticks < 30)
    {
        tick(gun);
        ++ticks;
        EXPECT_FALSE(gun.isSnappingSound() && !gun.isMisFire());
        if (!gun.isShotSound())
            continue;
        ++shots;
        EXPECT_NEAR(gun.getShotCycleTime(), 0.02 * (ticks - 1), 1e-9);
    }
    EXPECT_EQ(shots, 2) << "rounds 2 and 3, one every 0.1 s, then round 4 misfires";
    EXPECT_TRUE(gun.isSnappingSound()) << "the misfire's pin strikes";
    EXPECT_TRUE(gun.isMisFire());
    tick(gun);
    EXPECT_FALSE(gun.isSnappingSound() || gun.isShotSound());

    // The trigger pulled on an empty gun snaps once.
    CGun empty;
    empty.init(machineGun(), 0, false);
    empty.setTriggerMoveCommand(1);
    tick(empty);
    EXPECT_TRUE(empty.isSnappingSound());
    tick(empty);
    EXPECT_FALSE(empty.isSnappingSound()) << "held, it does not snap again";
}

TEST(GunSounds, ACarriageSoundsTheWayItsGunSwingsAndGivesItsSoundIndex)
{
    SCarriagePerformance perf;
    perf.gunMovingSound = 1;
    perf.gunMovingTime[0] = 0.1;
    CCarriage carriage;
    carriage.init(perf, false);
    EXPECT_EQ(carriage.getGunMovingSoundIdx(), 1);
    carriage.setMoveCommand();
    carriage.simulation(kTick);
    EXPECT_FALSE(carriage.isGunMovingForwardSound()) << "a carriage without a second position does not swing";
    SGunPosition last;
    last.stage = 1;
    ASSERT_EQ(carriage.addGunPosition(last), 0);
    carriage.setMoveCommand();
    carriage.simulation(kTick);
    EXPECT_TRUE(carriage.isGunMovingForwardSound());
    EXPECT_FALSE(carriage.isGunMovingBackSound());
    carriage.simulation(kTick);
    EXPECT_FALSE(carriage.isGunMovingForwardSound()) << "heard as the swing starts";
    EXPECT_TRUE(carriage.isGunMoving());
    carriage.setMoveCommand();
    carriage.simulation(kTick);
    EXPECT_TRUE(carriage.isGunMovingBackSound());
    EXPECT_FALSE(carriage.isGunMovingForwardSound());
}

TEST(StickSounds, TheStickAndPedalsSpeedsAreTheSignalsChangeOverTheSimulatedTime)
{
    CControlSystem controls;
    using C = CControlSystem;
    controls.setStickSignal(C::CHANNEL_ROLL, 0.5);
    EXPECT_EQ(controls.getStickRollSpeed(), 0) << "a first set has no speed";
    controls.simulation(kTick);
    controls.setStickSignal(C::CHANNEL_ROLL, 0.0);
    controls.setStickSignal(C::CHANNEL_PITCH, 0.2);
    controls.setStickSignal(C::CHANNEL_YAW, -0.1);
    EXPECT_NEAR(controls.getStickRollSpeed(), -25, 1e-9);
    EXPECT_EQ(controls.getStickPitchSpeed(), 0) << "the pitch was set for the first time";
    EXPECT_EQ(controls.getPedalsSpeed(), 0);
    // A second set in the step measures from the step's start.
    controls.setStickSignal(C::CHANNEL_ROLL, 0.1);
    EXPECT_NEAR(controls.getStickRollSpeed(), -20, 1e-9);
    // Substeps: the speed is over the whole time since the last set.
    for (int i = 0; i < 5; ++i)
        controls.simulation(0.004);
    controls.setStickSignal(C::CHANNEL_ROLL, 0.1);
    controls.setStickSignal(C::CHANNEL_PITCH, 0.4);
    controls.setStickSignal(C::CHANNEL_YAW, -2); // limited to -1
    EXPECT_EQ(controls.getStickRollSpeed(), 0) << "held still";
    EXPECT_NEAR(controls.getStickPitchSpeed(), 10, 1e-6);
    EXPECT_NEAR(controls.getPedalsSpeed(), -45, 1e-6);
}
