// Vehicle turrets in a mission: the anti-aircraft truck and the field gun
// of the red side, laid and fired by the test as their gunners' AI would,
// hit an enemy twin flying straight over the truck and an enemy hangar
// with the real batched shells of the shipped 20 mm round.
#include "PlaneWorldState.h"
#include "ThreadBodies.h"
#include "TurretLaying.h"
#include "WorldDoubles.h"

#include "vehicles/StaticVehicle.h"
#include "vehicles/Truck.h"
#include "vehicles/turrets/VehicleTurret.h"

#include "world/StaticBlock.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"
#include "objects/Damage.h"

#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
constexpr const char* kFactoryConfig = "LuaScripts/WorldObjects/BatchFactory.txt";
constexpr const char* kGunsMission = "Missions/VehicleTurrets.mission";
constexpr double kShellSpeed = 720;
constexpr double kGravity = 9.81;

CVehicleTurret* turretOn(CPhysicsBody* carrier)
{
    for (const auto& [child, info] : carrier->getChildren())
        if (auto* turret = dynamic_cast<CVehicleTurret*>(child))
            return turret;
    return nullptr;
}

// The gunner's part: lays the gun on the point the shell meets the target
// (the target's motion over the shell's time of flight, the drop of the
// shell over it) and holds the trigger while the barrel lies within a
// degree of that and the target is within reach. True while it fires.
bool layAndFire(CVehicleTurret& turret, const double target[3], const float velocity[3], double reach)
{
    const double* m = turret.getWorldTransform();
    double d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = target[i] - m[12 + i];
    const double range = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double flight = range / kShellSpeed;
    for (int i = 0; i < 3; ++i)
        d[i] += velocity[i] * flight;
    d[1] += 0.5 * kGravity * flight * flight;
    double local[3];
    inCarrierFrame(turret, d, local);
    const double pitch = std::atan2(local[1], std::hypot(local[0], local[2])) - turret.getPitchCentre();
    turret.setYawCommand(yawCommandToward(turret, local));
    turret.setPitchCommand(static_cast<float>(pitch / turret.getPitchMax()));
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double along = (m[0] * d[0] + m[1] * d[1] + m[2] * d[2]) / length;
    const bool firing = along > std::cos(1.0 * M_PI / 180) && range < reach;
    turret.setMainTrigger(firing ? 1.0f : 0.0f);
    return firing;
}

} // namespace

TEST_F(WorldCreationTest, AnAATruckAndAFieldGunHitATwinAndAHangarWithTheirShells)
{
    ASSERT_NE(open(kGunsMission), nullptr);
    ASSERT_NE(thread.createObject(kFactoryConfig), nullptr);
    CTruck* truck = lastBodyOf<CTruck>(thread);
    CStaticVehicle* field = lastBodyOf<CStaticVehicle>(
        thread, [](const CStaticVehicle& vehicle) { return dynamic_cast<const CTruck*>(&vehicle) == nullptr; });
    CPlane* heron = lastBodyOf<CPlane>(thread, [](const CPlane& plane) { return plane.getPlaneClassName() == "Heron"; });
    CStaticBlock* hangar = lastBodyOf<CStaticBlock>(thread);
    ASSERT_NE(truck, nullptr);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(heron, nullptr);
    ASSERT_NE(hangar, nullptr);
    CVehicleTurret* aa = turretOn(truck);
    CVehicleTurret* gun = turretOn(field);
    ASSERT_NE(aa, nullptr) << "the truck's gun from its attach block";
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(aa->getCrewMember(), nullptr) << "manned";
    ASSERT_NE(gun->getCrewMember(), nullptr);
    ASSERT_NE(heron->getAeroplane(), nullptr);
    if (heron->getCrewMember())
        heron->getCrewMember()->selectController(false);
    const CDamage* hangarDamage = getDamagePart(hangar);
    ASSERT_NE(hangarDamage, nullptr);

    // From the east at 150 m and 250 km/h, straight over the truck.
    const double start[3] = {2500, 150, 2000};
    heron->getAeroplane()->setInTheFlight(start, M_PI, 250 / 3.6);
    const float still[3] = {0, 0, 0};
    int aaFiring = 0, gunFiring = 0, heronHit = -1, hangarHit = -1;
    for (int tick = 0; tick < 1500; ++tick) // 30 s
    {
        writeWorldState(*heron);
        thread.simulateStep(0.02f);
        const double* v = heron->getAeroplane()->getPointerToDynamicBody()->getVelocity();
        const float velocity[3] = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
        aaFiring += layAndFire(*aa, heron->getPosition(), velocity, 1200);
        // The hangar's middle, 3 m up (the block takes its place in the step).
        const double hangarAt[3] = {hangar->getPosition()[0], hangar->getPosition()[1] + 3, hangar->getPosition()[2]};
        gunFiring += layAndFire(*gun, hangarAt, still, 1000);
        if (heronHit < 0 && heron->getLastAttacker() == truck->getGID())
            heronHit = tick;
        if (hangarHit < 0 && hangarDamage->getLastAttacker() == field->getGID())
            hangarHit = tick;
    }
    const int32_t aaRounds = 600 - aa->getMainBulletKinds()[0].roundsLeft;
    const int32_t gunRounds = 40 - gun->getMainBulletKinds()[0].roundsLeft;
    EXPECT_GT(aaFiring, 500) << "the AA gun lay on the twin";
    EXPECT_GT(aaRounds, 20) << "the AA gun fired bursts at the twin";
    EXPECT_GT(gunFiring, 1000) << "the field gun lay on the hangar";
    EXPECT_GT(gunRounds, 3) << "the field gun fired at the hangar";
    EXPECT_GE(heronHit, 0) << "a shell of the truck's gun hit the twin";
    EXPECT_GE(hangarHit, 0) << "a shell of the field gun hit the hangar";
}
