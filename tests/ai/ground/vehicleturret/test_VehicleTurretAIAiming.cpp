// The vehicle turret AI's aiming: the firing solution and its capped lead
// (table at the selected gun, else the physics engine), the start error
// halved burst by burst and reset by time or a moved target, the short
// shot, the fire delay by skill, and reach.
#include "VehicleTurretAITestWorld.h"

#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace SimulationSystem;
using namespace AI;

namespace
{
class VehicleTurretAIAimingTest : public VehicleTurretAITest
{
};
} // namespace

TEST_F(VehicleTurretAIAimingTest, TheLeadSettlesWithinSixPassesOrGivesNoSolution)
{
    SGunCrew<> crew(host, "LandPriority = 1\n", kOrigin);
    crew.step();
    double muzzle[3];
    crew.ai.getMuzzlePoint(muzzle);
    const float speed = crew.gun.turret.getMainMuzzleSpeed();
    ASSERT_GT(speed, 0);
    const struct
    {
        double x, z;
        float vx, vz;
        bool solved;
    } cases[] = {
        {1000, 0, 0, 0, true},       // still: settles in the second pass
        {1000, 500, 0, -15, true},   // crossing
        {1500, 0, 700, 0, false},    // running away at nearly the round's speed: never settles
    };
    for (const auto& c : cases)
    {
        const double aim[3] = {muzzle[0] + c.x, muzzle[1], muzzle[2] + c.z};
        const float v[3] = {c.vx, 0, c.vz};
        SFiringSolution solution;
        const bool solved = crew.ai.computeFiringSolution(aim, v, true, solution);
        EXPECT_EQ(solved, c.solved) << c.x << " " << c.vx;
        EXPECT_LE(solution.passes, CVehicleTurretAI::kLeadPasses);
        if (!solved)
            continue;
        EXPECT_NEAR(solution.distance, std::hypot(c.x, c.z), 1e-3) << "the distance before the lead";
        // The lead point: where the target is after the flight time, within
        // the settling tolerance of the last pass.
        const double led[3] = {aim[0] + v[0] * solution.flightTime, aim[1], aim[2] + v[2] * solution.flightTime};
        double sine = 0;
        float time = 0;
        ASSERT_TRUE(Kestrin::CBullet::calcParamsToFire(muzzle, led, speed, sine, time, false));
        EXPECT_NEAR(time, solution.flightTime, 0.25f + 1e-3);
        // The barrel at rest points along +x: the yaw turns toward the lead.
        const double yaw = std::atan2(-(led[2] - muzzle[2]), led[0] - muzzle[0]);
        EXPECT_NEAR(solution.yaw, yaw, 0.01) << c.x << " " << c.vz;
        EXPECT_NEAR(solution.pitch, std::asin(sine), 0.01);
    }
}

TEST_F(VehicleTurretAIAimingTest, ATableOutsideTheSelectedGunFallsBackToThePhysicsSolution)
{
    SGunCrew<> crew(host, "LandPriority = 1\n", kOrigin);
    crew.step();
    double muzzle[3];
    crew.ai.getMuzzlePoint(muzzle);
    const double aim[3] = {muzzle[0] + 800, muzzle[1], muzzle[2]};
    const float still[3] = {0, 0, 0};
    SFiringSolution reference;
    ASSERT_TRUE(crew.ai.computeFiringSolution(aim, still, true, reference));

    // An empty table at index 0: a lookup there fails, so the table is used
    // only while the selected gun names it.
    crew.ai.m_Tables.push_back(std::make_unique<CBallisticTable>());
    for (const int32_t gun : {-1, 1, 7})
    {
        crew.ai.setSelectedGun(gun);
        SFiringSolution solution;
        ASSERT_TRUE(crew.ai.computeFiringSolution(aim, still, true, solution)) << "gun " << gun;
        EXPECT_NEAR(solution.pitch, reference.pitch, 1e-5) << "gun " << gun;
    }
    crew.ai.setSelectedGun(0);
    SFiringSolution solution;
    EXPECT_FALSE(crew.ai.computeFiringSolution(aim, still, true, solution)) << "the table's failed lookup";
}

TEST_F(VehicleTurretAIAimingTest, TheStartErrorIsHalvedEachBurstAndResetByTimeOrDistance)
{
    SGunCrew<> crew(host, "LandPriority = 1\nStartAimErr = 1, 2, 4\n", kOrigin);
    const double at[3] = {1000, 0, 0};
    CTargetDouble tank(host, 0x7000, GOT_TANK, at);
    crew.ai.setTargetId(tank.getGID());
    crew.ai.m_iTick = 1000;
    std::srand(7);
    crew.ai.resetStartAimError(tank.getGID());
    // The first refinement finds the target far from the position of the
    // last reset (none was stored: the reset was due by time) and draws
    // afresh; it remembers the target and its position.
    crew.ai.refineAimError();
    EXPECT_EQ(crew.ai.getHalvings(), 0);
    const float start = crew.ai.getYawError();
    const float e = 2 * 0.017453292f; // medium
    EXPECT_GE(start, e * 0.2f - 1e-6);
    EXPECT_LE(start, e * 2.2f + 1e-6);
    for (int burst = 1; burst <= 3; ++burst)
    {
        crew.ai.m_iTick += 100;
        crew.ai.refineAimError();
        EXPECT_NEAR(crew.ai.getYawError(), start / std::pow(2.0f, burst), 1e-7) << "burst " << burst;
        EXPECT_EQ(crew.ai.getHalvings(), burst);
    }
    // Within the interval nothing is due; past it a fresh error is drawn.
    // The truck carries the turret's gun: 500 ticks and 50 times its 4.1 s
    // a round.
    crew.ai.m_iTick += 705;
    crew.ai.resetStartAimError(tank.getGID());
    EXPECT_EQ(crew.ai.getHalvings(), 3);
    crew.ai.m_iTick += 1;
    crew.ai.resetStartAimError(tank.getGID());
    EXPECT_EQ(crew.ai.getHalvings(), 0) << "reset after the interval";
    EXPECT_GE(crew.ai.getYawError(), e * 0.2f - 1e-6);

    // A target that moved more than 100 m restores the start error at once.
    crew.ai.refineAimError();
    ASSERT_EQ(crew.ai.getHalvings(), 1);
    tank.position[0] += 101;
    crew.ai.refineAimError();
    EXPECT_EQ(crew.ai.getHalvings(), 0) << "reset after 100 m";
}

TEST_F(VehicleTurretAIAimingTest, ALowErrorOfMoreThanAMetreBringsTheShotShort)
{
    SGunCrew<> crew(host, "", kOrigin);
    crew.step();
    const double* T = crew.gun.turret.getPosition();
    const float still[3] = {0, 0, 0};
    crew.ai.m_fYawError = 0;
    crew.ai.m_fPitchSign = -1;

    crew.ai.m_fPitchError = 0.0005f; // 0.5 m low at 1000 m
    double A[3] = {T[0] + 1000, T[1], T[2]};
    crew.ai.applyAngularError(A, still);
    EXPECT_NEAR(A[1], T[1] - std::sin(0.0005) * 1000, 1e-6);
    EXPECT_NEAR(A[0], T[0] + 1000, 1e-6);

    crew.ai.m_fPitchError = 0.002f; // 2 m low: short instead
    double B[3] = {T[0] + 1000, T[1], T[2]};
    crew.ai.applyAngularError(B, still);
    EXPECT_NEAR(B[1], T[1] - 1, 1e-6);
    EXPECT_NEAR(B[0], T[0] + 1000 - 5 * 0.002 * 1000, 1e-3) << "10 m in front";

    crew.ai.m_fPitchSign = 1; // high errors just raise the point
    double C[3] = {T[0] + 1000, T[1], T[2]};
    crew.ai.applyAngularError(C, still);
    EXPECT_NEAR(C[1], T[1] + std::sin(0.002) * 1000, 1e-6);

    // The lateral error grows with the target's crossing speed only.
    crew.ai.m_fPitchError = 0;
    crew.ai.m_fYawError = 0.01f;
    crew.ai.m_fYawSign = 1;
    const float crossing[3] = {0, 0, 10}, along[3] = {10, 0, 0};
    double D[3] = {T[0] + 1000, T[1], T[2]}, E[3] = {T[0] + 1000, T[1], T[2]};
    crew.ai.applyAngularError(D, crossing);
    crew.ai.applyAngularError(E, along);
    EXPECT_NEAR(D[2] - T[2], -1000 * std::sin(10 * 0.01 * 0.2), 1e-6);
    EXPECT_NEAR(E[2] - T[2], 0, 1e-9);
}

TEST_F(VehicleTurretAIAimingTest, TheFireDelayDependsOnTheSkill)
{
    SGunCrew<> crew(host, "", kOrigin);
    const struct
    {
        uint8_t level;
        float low, high;
    } cases[] = {{1, 2, 3.5f}, {2, 1, 2.5f}, {3, 0, 1.5f}, {0, 0, 1.5f}, {4, 0, 1.5f}};
    for (const auto& c : cases)
    {
        crew.ai.setSkillLevel(c.level);
        float low = 100, high = -100;
        for (int i = 0; i < 2000; ++i)
        {
            const float d = crew.ai.drawFireDelay();
            low = std::min(low, d);
            high = std::max(high, d);
        }
        EXPECT_GE(low, c.low) << "level " << int(c.level);
        EXPECT_LE(high, c.high) << "level " << int(c.level);
        EXPECT_LT(low, c.low + 0.05f);
        EXPECT_GT(high, c.high - 0.05f);
    }
}

TEST_F(VehicleTurretAIAimingTest, YawReachWrapsByTheArcWidth)
{
    SGunCrew<> full(host, "", kOrigin);
    EXPECT_TRUE(full.ai.isYawReachable(3.14159f)) << "half a turn on a full circle";
    EXPECT_TRUE(full.ai.isYawReachable(-3.14159f));
    CVehicleTurretAIHost other;
    SGunCrew<> limited(other, "", kOrigin, 0x1000, 101,
                       "AngleYawMin = -30\nAngleYawMax = 30\nAnglePitchMin = -10\nAnglePitchMax = 30\n");
    EXPECT_TRUE(limited.ai.isYawReachable(0.4f));
    EXPECT_TRUE(limited.ai.isYawReachable(0.6f)) << "wrapped by the arc width into the arc";
    EXPECT_FALSE(limited.ai.isYawReachable(1.6f));
    EXPECT_FALSE(limited.ai.isYawReachable(-1.6f));
    EXPECT_TRUE(limited.ai.isPitchReachable(0.5f));
    EXPECT_FALSE(limited.ai.isPitchReachable(0.6f));
}
