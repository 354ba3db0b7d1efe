// The rangefinder, torpedo and rocket turret AIs: the rangefinder points at
// one target after another and never fires, the torpedo AI takes only heavy
// ships and keeps its target unless another is more than 10 % nearer, the
// rocket AI aims along the flatter gravity arc or not at all.
#include "VehicleTurretAITestWorld.h"

#include "vehicles/turrets/RangefinderTurret.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;
using namespace AI;

namespace
{
class VehicleTurretAIVariantsTest : public VehicleTurretAITest
{
protected:
    VehicleTurretAIVariantsTest() : VehicleTurretAITest(true) {}
};
} // namespace

TEST_F(VehicleTurretAIVariantsTest, TheRangefinderPointsAtItsTargetsAndNeverFires)
{
    using CRangefinder = CTriggerRecorder<CVehicleRangefinderTurret>;
    using CGun = CTriggerRecorder<CVehicleTurret>;
    const char* ai = "LandPriority = 1\nCanFreeSearchTargets = 1\nminSearchTime = 1\nminSeekTime = 1\n";
    const double pa[3] = {500, 0, 100}, pb[3] = {500, 0, -100};
    CTargetDouble a(host, 0x7000, GOT_TANK, pa), b(host, 0x7001, GOT_TANK, pb);
    SGunCrew<CVehicleRangefinderTurretAI, CRangefinder> finder(host, ai, kOrigin);
    // The carrier tells its turret from its other children as a cast would.
    SimulationSystem::CPhysicsBody& turretBody = finder.gun.turret;
    EXPECT_EQ(turretBody.asVehicleTurret(), dynamic_cast<SimulationSystem::IVehicleTurret*>(&turretBody));
    EXPECT_EQ(finder.carrier.object.asVehicleTurret(), nullptr);
    ASSERT_EQ(finder.carrier.object.getTurrets().size(), 1u);
    MissionManagerSpace::SWorldMessage way = commandRecord(11);
    way.set<int32_t>(97, 0);
    finder.ai.propagateCommand(asScenario(way));
    std::vector<int32_t> seen;
    for (int i = 0; i < 6000; ++i)
    {
        finder.step();
        const int32_t t = finder.ai.getTargetId();
        if (t >= 0 && (seen.empty() || seen.back() != t))
            seen.push_back(t);
    }
    EXPECT_EQ(finder.gun.turret.mainHigh, 0) << "never a trigger";
    EXPECT_EQ(finder.gun.turret.getShotCount(), 0);
    EXPECT_FLOAT_EQ(finder.ai.getYawError(), 0) << "no aiming errors drawn";
    ASSERT_GE(seen.size(), 3u) << "one target after another";
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(finder.ai.chooseGunForTarget(&a), -1);

    // The same place with a gun: it fires.
    CVehicleTurretAIHost other;
    other.addConfig("shell.txt", "ArmorSpeed = 800\nArmorPenetration = 120\nArmorDamage = 0.4\n");
    CTargetDouble c(other, 0x7000, GOT_TANK, pa);
    SGunCrew<CVehicleTurretAI, CGun> gunner(other, "LandPriority = 1\nCanFreeSearchTargets = 1\nMaxSearchTime = 1\n",
                                            kOrigin);
    gunner.ai.propagateCommand(asScenario(way));
    gunner.step(3000);
    EXPECT_EQ(gunner.gun.turret.mainHigh, 1);
    EXPECT_GT(gunner.gun.turret.getShotCount(), 0);
}

TEST_F(VehicleTurretAIVariantsTest, TorpedoesGoOnlyAtHeavyShipsAndTheTargetIsKeptUnlessAnotherIsFarNearer)
{
    SGunCrew<CVehicleTorpedoTurretAI> crew(host, "LandPriority = 1\nminTargetMass = 500000\n", kOrigin);
    crew.step();
    EXPECT_FLOAT_EQ(crew.ai.getMinTargetMass(), 500000);
    const double p1[3] = {1000, 0, 0}, p2[3] = {1500, 0, 0}, p3[3] = {600, 0, 0}, p4[3] = {500, 0, 0},
                 p5[3] = {400, 300, 0};
    CTargetDouble heavyFar(host, 0x7000, GOT_SHIP, p1), heavy(host, 0x7001, GOT_SUBMARINE, p2),
        light(host, 0x7002, GOT_SHIP, p3), tank(host, 0x7003, GOT_TANK, p4), plane(host, 0x7004, GOT_PLANE, p5);
    heavyFar.mass = 600000;
    heavy.mass = 500000;
    light.mass = 499999;
    tank.mass = 1e7f;
    plane.mass = 1e7f;
    const TVehicleTurretTargets list{&plane, &tank, &light, &heavy, &heavyFar};
    float score = 0;
    EXPECT_EQ(crew.ai.chooseBestTarget(list, score), heavyFar.getGID()) << "the nearest heavy ship";
    EXPECT_EQ(crew.ai.chooseBestTarget({&plane, &tank, &light}, score), -1);
    EXPECT_FLOAT_EQ(score, CVehicleTurretAI::kNoScore);

    // Tracking the submarine at 1500 m: a ship at 1400 m is not 10 % nearer.
    crew.ai.setTargetId(heavy.getGID());
    heavyFar.position[0] = 1400;
    EXPECT_EQ(crew.ai.chooseBestTarget(list, score), heavy.getGID());
    heavyFar.position[0] = 1300;
    EXPECT_EQ(crew.ai.chooseBestTarget(list, score), heavyFar.getGID());

    // Pitch is never a limit; the solution always answers with the lead.
    EXPECT_TRUE(crew.ai.isPitchReachable(10));
    const double aim[3] = {1000, 0, 0};
    const float crossing[3] = {0, 0, 6};
    SFiringSolution solution;
    ASSERT_TRUE(crew.ai.computeFiringSolution(aim, crossing, true, solution));
    EXPECT_FLOAT_EQ(solution.pitch, 0);
    EXPECT_LT(solution.yaw, 0) << "led toward +z, where the target goes";
}

TEST(VehicleRocketArcTest, TheFlatterRootOrNoneForANegativeDiscriminant)
{
    double theta = 0;
    EXPECT_FALSE(rocketArcElevation(1000, 0, 0, theta)) << "no speed";
    EXPECT_FALSE(rocketArcElevation(1000, 0, 50, theta)) << "beyond v^2 / g = 255 m";
    EXPECT_FALSE(rocketArcElevation(200, 100, 50, theta)) << "too high";
    const struct
    {
        double w, dy, v;
    } cases[] = {{1000, 0, 200}, {1500, 100, 200}, {800, -50, 150}, {250, 0, 50}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(rocketArcElevation(c.w, c.dy, c.v, theta)) << c.w;
        // The arc passes through the point...
        const double t = c.w / (c.v * std::cos(theta));
        EXPECT_NEAR(c.v * std::sin(theta) * t - 0.5 * 9.8 * t * t, c.dy, 1e-6 * c.w) << c.w;
        // ...and is the flatter of the two.
        EXPECT_LT(theta, 0.7854 + 1e-3) << c.w;
    }
}

TEST_F(VehicleTurretAIVariantsTest, TheRocketAIAimsAtThePresentPositionAlongTheArc)
{
    SGunCrew<CVehicleRocketTurretAI> crew(host, "LandPriority = 1\n", kOrigin);
    crew.step();
    const double* T = crew.gun.turret.getPosition();
    const double aim[3] = {T[0] + 2000, T[1], T[2]};
    const float moving[3] = {0, 0, 20};
    SFiringSolution solution;
    ASSERT_TRUE(crew.ai.computeFiringSolution(aim, moving, true, solution));
    EXPECT_NEAR(solution.yaw, 0, 1e-6) << "no lead: the present position";
    double theta = 0;
    ASSERT_TRUE(rocketArcElevation(2000, 0, 800, theta));
    // From the barrel's present absolute elevation (the pitch centre plus the pitch).
    EXPECT_NEAR(solution.pitch, theta - (crew.gun.turret.getPitch() + crew.gun.turret.getPitchCentre()), 1e-3);
    const double beyond[3] = {T[0] + 80000, T[1], T[2]};
    EXPECT_FALSE(crew.ai.computeFiringSolution(beyond, moving, true, solution)) << "out of the arc's reach";
}
