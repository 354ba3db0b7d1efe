// Field maintenance of an aircraft: the service rate of a level, the
// service states and their conditions, the re-arm stages, the order of the
// repair stages and the filter of the published word.
#include "GunTestHost.h"
#include "PlaneSystemSteps.h"

#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace SimulationSystem;
using aircraft_test::CGunHost;
using aircraft_test::CReports;
using aircraft_test::SArmedPlane;

namespace
{
// Level n of service k in a maintenance word.
constexpr uint32_t service(int32_t k, uint32_t n)
{
    // Each service owns four bits, so service(3, 8) is 8 << 12 = 0x8000. A level above 15 would
    // spill into the bits of the next service.
    return n << (4 * k);
}
// Positions within the word: re-arm sits in bits 8 to 11, refuel in 12 to 15 and repair in 16 to
// 19.
constexpr int32_t kRearm = 2, kRefuel = 3, kRepair = 4;
constexpr double kDt = 0.02;

// The word the damage component hands over, then maintenance steps.
void offer(SArmedPlane& plane, uint32_t word)
{
    // The filtered word that comes back is dropped on purpose. The plane keeps the unfiltered one,
    // and the maintenance steps that follow work from that.
    plane->filterMaintenanceState(word);
}

// A running engine spins down first.
void stopEngines(SArmedPlane& plane) { aircraft_test::stopEngines(*plane->getAeroplane()); }

// Warm engines, so that warming is not part of the repair.
void warmEngines(SArmedPlane& plane)
{
    Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
    for (int32_t e = 0; e < aeroplane.getNumberOfEngines(); ++e)
    {
        aeroplane.getPointerToEngine(e)->getPointerToOilSystem()->warming(1);
        // The cooling system is tested for null, so an engine without one is passed over and only
        // its oil is warmed.
        if (Kestrin::CCoolingSystem* cooling = aeroplane.getPointerToEngine(e)->getPointerToCoolingSystem())
            cooling->warming(1);
    }
}
} // namespace

TEST(PlaneFieldMaintenance, TheServiceRateGrowsTenfoldOverSevenLevels)
{
    const struct
    {
        // From level 1 up the values follow 10^((n - 1) / 7): level 8 gives 10^1 and level 15
        // gives 10^2. Level 0 lies off that curve and means no service at all.
        uint32_t level;
        double rate;
    } cases[] = {{0, 0}, {1, 1}, {8, 10}, {15, 100}};
    // The tolerance grows with the rate, about 0.01 at 100. The added 1 keeps it above zero for
    // the rate of 0.
    for (const auto& c : cases)
        EXPECT_NEAR(CPlane::calcServiceRate(service(kRepair, c.level), kRepair), c.rate, 1e-4 * (c.rate + 1))
            << c.level;
}

TEST(PlaneFieldMaintenance, AWordOfZeroResetsEveryServiceAndTheRepairStatus)
{
    CGunHost host;
    SArmedPlane plane(host);
    // Requests and stages are set to non-zero values first, the aeroplane's own repair status
    // included. Otherwise the zeros checked below would hold even if the step reset nothing.
    plane->setRefuelRequest(true);
    plane->setRearmRequest(true);
    plane->setRepairStage(5);
    plane->getAeroplane()->setRepairStatus(5, 2);
    offer(plane, 0);
    // A word that offers nothing makes the step return 5. The refuel test gets 0 while a service
    // is on offer.
    EXPECT_EQ(plane->maintenanceStep(kDt), 5);
    EXPECT_EQ(plane->getRefuelState(), 0);
    EXPECT_EQ(plane->getRearmState(), 0);
    EXPECT_EQ(plane->getRepairState(), 0);
    EXPECT_FALSE(plane->isRefuelRequested());
    EXPECT_FALSE(plane->isRearmRequested());
    EXPECT_EQ(plane->getRepairStage(), 0);
    EXPECT_EQ(plane->getAeroplane()->getRepairStage(), 0);
}

TEST(PlaneFieldMaintenance, RefuelWaitsForTheRequestRunsAtTheRateAndStopsAtTheCapacity)
{
    CGunHost host;
    SArmedPlane plane(host);
    stopEngines(plane);
    Kestrin::CFuelSystem& fuel = *plane->getAeroplane()->getPointerToFuelSystem();
    // One unit of room takes five steps of 0.2, so the ten further steps below run past the full
    // tank and show that the fuel stops exactly at the capacity.
    fuel.setFuel(fuel.getFuelSystemCapacity() - 1.0);
    offer(plane, service(kRefuel, 8));
    // Offered but not yet requested: the state is 2 and no fuel flows until the request is set.
    EXPECT_EQ(plane->maintenanceStep(kDt), 0);
    EXPECT_EQ(plane->getRefuelState(), 2);
    plane->setRefuelRequest(true);
    const double before = fuel.getFuel();
    plane->maintenanceStep(kDt);
    EXPECT_EQ(plane->getRefuelState(), 3);
    // Rate 10 x "ReFuelFlow" 1 x 0.02 s.
    EXPECT_NEAR(fuel.getFuel() - before, 0.2, 1e-6);
    for (int i = 0; i < 10; ++i)
        plane->maintenanceStep(kDt);
    EXPECT_DOUBLE_EQ(fuel.getFuel(), fuel.getFuelSystemCapacity());
    EXPECT_FALSE(plane->isRefuelRequested());
    plane->maintenanceStep(kDt);
    EXPECT_EQ(plane->getRefuelState(), 4);
}

TEST(PlaneFieldMaintenance, ARunningEngineTurnsEveryOfferedServiceToItsFirstStateAndDropsTheRequests)
{
    CGunHost host;
    SArmedPlane plane(host);
    // One running engine is enough to fail the conditions for the whole aircraft.
    plane->getAeroplane()->getPointerToEngine(0)->setRunning(0.5);
    EXPECT_FALSE(plane->checkConditionsForMaintain());
    plane->setRefuelRequest(true);
    plane->setRearmRequest(true);
    offer(plane, service(kRefuel, 8) | service(kRearm, 8) | service(kRepair, 8));
    plane->maintenanceStep(kDt);
    EXPECT_EQ(plane->getRefuelState(), 1);
    EXPECT_EQ(plane->getRearmState(), 1);
    EXPECT_EQ(plane->getRepairState(), 1);
    EXPECT_FALSE(plane->isRefuelRequested());
    EXPECT_FALSE(plane->isRearmRequested());
    // No new word is offered here. The plane still holds the earlier one, so stopping the engines
    // is all it takes to leave state 1.
    stopEngines(plane);
    plane->maintenanceStep(kDt);
    EXPECT_NE(plane->getRefuelState(), 1);
}

TEST(PlaneFieldMaintenance, AGunIsUnloadedAtHalfItsReArmTimeAndLoadedAtItsEnd)
{
    CGunHost host;
    SArmedPlane plane(host);
    stopEngines(plane);
    SPlaneGun& gun = plane->getGun(0);
    ASSERT_TRUE(gun.taken);
    gun.reArmTime = 1.0;
    plane->getGun(1).reArmTime = -1; // not re-armed
    const int32_t full = gun.rounds;
    ASSERT_GT(full, 0);
    gun.rounds = full - 100;
    // The result is a code, not a yes or no: 0 means the gun needs re-arming, 5 that there is
    // nothing to do for it.
    EXPECT_EQ(plane->isGunNeedToReArm(0), 0);
    EXPECT_EQ(plane->isGunNeedToReArm(1), 5);
    offer(plane, service(kRearm, 1)); // rate 1
    plane->maintenanceStep(kDt);
    EXPECT_EQ(plane->getRearmState(), 2);
    plane->setRearmRequest(true);

    // A gun busy cocking is waited for.
    gun.serviceState = 3;
    // These 0.2 s must not count. The stage is already 1 but the progress stays at 0, so the
    // timing below starts from zero.
    for (int i = 0; i < 10; ++i)
        plane->maintenanceStep(kDt);
    EXPECT_EQ(plane->getRearmStep(), 1);
    EXPECT_DOUBLE_EQ(plane->getRearmProgress(), 0);
    gun.serviceState = kServiceIdle;

    // Half of the 1.0 s is 25 steps; one more keeps the check clear of rounding at the boundary.
    // Unloading also takes out the rounds that were left, hence 0 and not full - 100.
    for (int i = 0; i < 26; ++i) // 0.52 s
        plane->maintenanceStep(kDt);
    EXPECT_FALSE(gun.ammunitionLoaded);
    EXPECT_EQ(gun.rounds, 0);
    // Together with the 26 steps above this makes 1.02 s, just past the full re-arm time.
    for (int i = 0; i < 25; ++i)
        plane->maintenanceStep(kDt);
    EXPECT_TRUE(gun.ammunitionLoaded);
    EXPECT_EQ(gun.rounds, full);
    EXPECT_EQ(plane->isGunNeedToReArm(0), 5);
    // No stores: the stages run out, the request drops, the state is done.
    plane->maintenanceStep(kDt);
    EXPECT_FALSE(plane->isRearmRequested());
    EXPECT_EQ(plane->getRearmStep(), 0);
    plane->maintenanceStep(kDt);
    EXPECT_EQ(plane->getRearmState(), 4);
}

TEST(PlaneFieldMaintenance, RepairVisitsItsStagesInOrderAndEndsWithTheWarming)
{
    CGunHost host;
    SArmedPlane plane(host);
    CReports reports;
    stopEngines(plane);
    Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
    aeroplane.getPointerToLandingGear()->setLife(0.5);                                     // 2
    // The cast is used unchecked, so item 1 has to be a CItem. The numbers at the line ends here
    // are the repair stages each kind of damage calls for.
    dynamic_cast<Kestrin::CItem*>(aeroplane.getPointersToItems()[1])->setLife(0.5);         // 4
    aeroplane.getPointerToEngine(0)->setLife(0.5);                                          // 5
    ASSERT_NE(aeroplane.getPointerToOxygenSystem(), nullptr);
    aeroplane.getPointerToOxygenSystem()->hit();                                            // 15
    // Set after the oxygen damage although its stage comes before it: the order of the repair does
    // not depend on the order of the damage.
    plane->setWindscreenOil(0.5);                                                           // 14
    EXPECT_TRUE(plane->isNeedToRepair());
    offer(plane, service(kRepair, 15)); // rate 100: the 280 s repair takes 2.8 s
    std::vector<int32_t> stages;
    int32_t ticks = 0;
    // 2.8 s is 140 steps. The limit of 2000 only ends the loop if state 4 is never reached, and
    // the state check after it then fails.
    for (; ticks < 2000 && plane->getRepairState() != 4; ++ticks)
    {
        plane->maintenanceStep(kDt);
        // Only changes of stage are recorded, and 0 is left out. A stage that begins and ends
        // within one step is never seen here, which is why 4 is missing from the expected order.
        if (plane->getRepairStage() != 0 && (stages.empty() || stages.back() != plane->getRepairStage()))
            stages.push_back(plane->getRepairStage());
        EXPECT_EQ(aeroplane.getRepairStage(), plane->getRepairStage());
    }
    // The skin of one item takes less than a tick.
    const std::vector<int32_t> order = {2, 5, 14, 15, 8, 10};
    // Nothing was damaged for stages 8 and 10. They appear because this test does not call
    // warmEngines, so warming remains part of the repair.
    EXPECT_EQ(stages, order);
    EXPECT_DOUBLE_EQ(dynamic_cast<Kestrin::CItem*>(aeroplane.getPointersToItems()[1])->getLife(), 1);
    EXPECT_DOUBLE_EQ(aeroplane.getPointerToLandingGear()->getLife(), 1);
    EXPECT_DOUBLE_EQ(aeroplane.getPointerToEngine(0)->getLife(), 1);
    EXPECT_FALSE(aeroplane.getPointerToOxygenSystem()->isNeedToRepair());
    EXPECT_DOUBLE_EQ(plane->getWindscreenOil(), 0);
    EXPECT_EQ(plane->getRepairState(), 4);
    EXPECT_EQ(reports.countOf("RPS_Type"), 0u);
}

TEST(PlaneFieldMaintenance, FiresComeFirstAndTheWindscreenIsWipedAtItsOwnPace)
{
    CGunHost host;
    SArmedPlane plane(host);
    stopEngines(plane);
    warmEngines(plane);
    Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
    aeroplane.getPointerToEngine(0)->setLife(0.5);
    offer(plane, service(kRepair, 1)); // rate 1
    plane->maintenanceStep(kDt);
    EXPECT_EQ(plane->getRepairStage(), 5);
    // A fire: the next call starts at the fires stage.
    plane->setEngineFireIntensity(1, 0.8);
    plane->setEngineFire(true);
    plane->fireSimulation(0);
    // Without a burning plane the jump to stage 1 below would prove nothing, so the test stops
    // here if the fire did not take.
    ASSERT_TRUE(plane->isBurning());
    plane->maintenanceStep(kDt);
    EXPECT_EQ(plane->getRepairStage(), 1);
    // Engine 1 is the sixth component (after five tanks) of a 10 s stage.
    for (int i = 0; i < 90; ++i)
        plane->maintenanceStep(kDt);
    // With the step before the loop this is 91 steps, or 1.82 s at rate 1. The stage ends as soon
    // as no fire is left, well short of its 10 s, and the interrupted engine repair takes over
    // again.
    EXPECT_DOUBLE_EQ(plane->getEngineFireIntensity(1), 0);
    EXPECT_FALSE(plane->isBurning());
    EXPECT_EQ(plane->getRepairStage(), 5);

    // The windscreen: 5 zones x dt / (280 x 2 / 28) per step at any rate.
    SArmedPlane other(host);
    stopEngines(other);
    warmEngines(other);
    other->setWindscreenOil(1);
    offer(other, service(kRepair, 1));
    other->maintenanceStep(kDt);
    const double slow = 1 - other->getWindscreenOil();
    // The oil is put back to 1 so that both steps are measured from the same start. Each wipes
    // 0.005; if the rate of 100 counted, the second would take off 0.5.
    other->setWindscreenOil(1);
    offer(other, service(kRepair, 15));
    other->maintenanceStep(kDt);
    EXPECT_NEAR(1 - other->getWindscreenOil(), slow, 1e-12);
    EXPECT_NEAR(slow, 5 * kDt / 20.0, 1e-9);
}

TEST(PlaneFieldMaintenance, TheFilterPassesReArmingOnlyWhileReArmingAndHealingOnlyWithEnginesStopped)
{
    CGunHost host;
    SArmedPlane plane(host);
    stopEngines(plane);
    EXPECT_EQ(plane->filterMaintenanceState(0), 0u);
    // 0x0F00 is re-arm level 15. It is held back from the returned word because no re-arming is
    // under way, yet the plane stores it in full, as the next check shows.
    EXPECT_EQ(plane->filterMaintenanceState(0x0F00), 0u);
    EXPECT_EQ(plane->getMaintenanceWord(), 0x0F00u);
    // 0x00F0 is level 15 of service 1, the healing. The same word is blocked below once an engine
    // runs.
    EXPECT_EQ(plane->filterMaintenanceState(0x00F0), 0x00F0u);
    plane->getAeroplane()->getPointerToEngine(0)->setRunning(0.5);
    EXPECT_EQ(plane->filterMaintenanceState(0x00F0), 0u);
    stopEngines(plane);

    // While re-arming the re-arm level goes through.
    plane->getGun(0).reArmTime = 1000;
    plane->getGun(0).rounds -= 1;
    offer(plane, service(kRearm, 1));
    plane->setRearmRequest(true);
    // The offer and the request alone do not change the state. This step brings it to 3, which the
    // filter needs before it lets the level through.
    plane->maintenanceStep(kDt);
    ASSERT_EQ(plane->getRearmState(), 3);
    EXPECT_EQ(plane->filterMaintenanceState(0x0F00), 0x0F00u);
}
