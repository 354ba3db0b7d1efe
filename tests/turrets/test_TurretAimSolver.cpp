#include "TurretGunDoubles.h"

#include "turrets/TurretAimSolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "objects/MathHelpers.h"
#include "turrets/TurretMath.h"

using namespace SimulationSystem;

namespace
{
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// A pedestal mount: all round about the vertical, the cradle 0 to 85
// degrees up; the gun at rest points along x.
const char* kMount = "TurretsPos {\n defaultDirection = 1, 0, 0\n SightPosition = 0, 1.2, 0\n"
                     " Joint { Axis = 0, 1, 0; SectorAngleMin = -180; SectorAngleMax = 180; IsCycled = 1;"
                     " AngularSpeed = 60; PrecisionAngle = 2 }\n"
                     " Joint { Point = 0, 1.2, 0; Axis = 0, 0, -1; SectorAngleMin = 0; SectorAngleMax = 85;"
                     " AngularSpeed = 45; DefaultPos = 0 }\n}\n";

// A turret with an AI gunner whose controller owns the solver.
struct SManned
{
    explicit SManned(const std::string& text = kMount, bool artificial = true)
        : t(text), bot(0x5000, 5u, &t.host, GOT_BOT), controller(0x5001, &t.host)
    {
        const std::string c = std::string("artificial = ") + (artificial ? "1" : "0") +
                              "\ncontrolledtype = GOT_VEHICLE_TURRET\n";
        reader.ParseText(c.c_str(), c.size(), "controller.txt");
        controller.init(&reader, SObjectAttr{});
        bot.addController(&controller);
        t->attachChild(&bot, 0);
        t->update(0.02f);
    }
    ~SManned()
    {
        t->detachChild(&bot);
        bot.removeController(&controller);
    }
    CTurretAimSolver& solver() { return *controller.getAimSolver(); }
    // Steps of the solver and the turret with a fixed target.
    int lay(const double point[3], int steps, const float* velocity = nullptr)
    {
        static const float kStill[3] = {0, 0, 0};
        for (int i = 0; i < steps; ++i)
        {
            solver().setTarget(point, velocity ? velocity : kStill, GOT_PLANE);
            solver().update(0.02f);
            t->update(0.02f);
            if (solver().isLaid())
                return i;
        }
        return -1;
    }
    double gunLineAngleTo(const double point[3])
    {
        const double* f = t->getCurrentPosition()->m_AimFrame;
        double d[3] = {point[0] - f[12], point[1] - f[13], point[2] - f[14]};
        const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const double g = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
        return std::acos((d[0] * f[0] + d[1] * f[1] + d[2] * f[2]) / l / g);
    }
    SGunTurret t;
    CBotBody bot;
    CTestTurretController controller;
    CFGREADER reader;
};
} // namespace

TEST(TurretAimSolver, TheControllerMakesASolverForItsTurret)
{
    SManned m;
    ASSERT_EQ(m.controller.getTurret(), m.t.turret.get());
    ASSERT_NE(m.controller.getAimSolver(), nullptr);
    EXPECT_FALSE(m.solver().isLaid());
    const double* aim = m.solver().getAimDirection();
    EXPECT_EQ(aim[0], -1);
    EXPECT_EQ(aim[1], 0);
    EXPECT_EQ(aim[2], 0);
}

TEST(TurretAimSolver, AnAITurretLaysOnTargetsAllRoundAndReportsLaid)
{
    // Behind, to both sides and high: the pedestal turns the short way and
    // the cradle lifts the gun; laid once no joint moves.
    const double targets[][3] = {{100, 50, 0}, {-300, 200, 40}, {20, 400, -300}, {0, 30, 500}, {-50, 10, -500}};
    for (const auto& target : targets)
    {
        SManned m;
        const int tick = m.lay(target, 400);
        EXPECT_GE(tick, 0) << target[0] << ", " << target[1] << ", " << target[2];
        EXPECT_LT(m.gunLineAngleTo(target), 0.3 * kDeg);
        double pitch = 1, yaw = 1;
        ASSERT_TRUE(m.solver().getCurrentAim(&pitch, &yaw));
        EXPECT_LT(std::fabs(yaw), 0.3 * kDeg);
        EXPECT_LT(std::fabs(pitch), 0.3 * kDeg);
        // Laid holds while the target stays.
        EXPECT_EQ(m.lay(target, 1), 0);
    }
}

TEST(TurretAimSolver, TheAimErrorsFollowTheCommandedDirectionAndTheGunLine)
{
    // Asked twice a step while the gun lays on a target behind and high: the
    // errors are those of the directions of that moment, large at first,
    // none once laid.
    SManned m;
    double pitch = 1, yaw = 1;
    ASSERT_TRUE(m.solver().getCurrentAim(&pitch, &yaw));
    ASSERT_TRUE(m.solver().getCurrentAim(&pitch, &yaw));
    EXPECT_LT(std::fabs(yaw) + std::fabs(pitch), 1e-9) << "at rest along its default direction";
    const double target[3] = {-300, 200, 40};
    const float still[3] = {0, 0, 0};
    double largest = 0;
    bool laid = false;
    for (int step = 0; step < 400 && !laid; ++step)
    {
        m.solver().setTarget(target, still, GOT_PLANE);
        m.solver().update(0.02f);
        ASSERT_TRUE(m.solver().getCurrentAim(&pitch, &yaw));
        double again[2] = {0, 0};
        ASSERT_TRUE(m.solver().getCurrentAim(&again[0], &again[1]));
        EXPECT_EQ(again[0], pitch);
        EXPECT_EQ(again[1], yaw);
        largest = std::max(largest, std::fabs(yaw));
        m.t->update(0.02f);
        laid = m.solver().isLaid();
    }
    ASSERT_TRUE(laid);
    EXPECT_GT(largest, 90 * kDeg) << "the target behind: the gun had more than a quarter turn to go";
    ASSERT_TRUE(m.solver().getCurrentAim(&pitch, &yaw));
    EXPECT_LT(std::fabs(yaw), 0.3 * kDeg);
    EXPECT_LT(std::fabs(pitch), 0.3 * kDeg);
}

TEST(TurretAimSolver, AimingAtTheRestDirectionSendsTheJointsHome)
{
    SManned m;
    STurretPosition& p = *m.t->getCurrentPosition();
    p.m_Joints[0].m_dPosition = 0.52;
    p.m_Joints[1].m_dPosition = 0.01;
    const double ahead[3] = {1000, 1.2, 0};
    EXPECT_GE(m.lay(ahead, 200), 0);
    EXPECT_NEAR(p.m_Joints[0].m_dPosition, 0.5, 1e-5);
    EXPECT_NEAR(p.m_Joints[1].m_dPosition, 0.0, 1e-5);
}

TEST(TurretAimSolver, InsideThePrecisionBandAJointSlowsAndLandsExactly)
{
    SManned m;
    STurretPosition& p = *m.t->getCurrentPosition();
    // 1.1 degrees beside the pedestal's line (beyond the 1 degree of the
    // rest direction), inside its 2 degree precision band: the command is
    // the share of the band, and the joint closes in until one step lands
    // on the solution.
    const double a = 1.1 * kDeg;
    const double point[3] = {1000 * std::cos(a), 1.2, -1000 * std::sin(a)};
    const float still[3] = {0, 0, 0};
    m.solver().setTarget(point, still, GOT_PLANE);
    m.solver().update(0.02f);
    EXPECT_NEAR(std::fabs(p.m_RateCommands[0]), 1.1 / 2, 1e-4);
    int steps = 0;
    for (; steps < 100 && p.m_RateCommands[0] != 0; ++steps)
    {
        m.t->update(0.02f);
        m.solver().update(0.02f);
        EXPECT_LE(std::fabs(p.m_RateCommands[0]), 1.1 / 2);
    }
    EXPECT_LT(steps, 100);
    EXPECT_LT(m.gunLineAngleTo(point), 0.001 * kDeg);
    // A fast target switches the band off for the AI: full speed.
    SManned again;
    const float fast[3] = {100, 0, 0};
    again.solver().setTarget(point, fast, GOT_PLANE);
    again.solver().update(0.02f);
    EXPECT_NEAR(std::fabs(again.t->getCurrentPosition()->m_RateCommands[0]), 1.1 / 1.2, 1e-4)
        << "no band: the step's share of the way";
}

TEST(TurretAimSolver, AimingStepsAndTheWayRoundASector)
{
    struct SCase
    {
        const char* joint;
        double start;  // position
        double target; // degrees about the joint's axis, absolute
        double wanted; // position the solver wants, before clamping
    };
    // Sectors of 300 degrees (-150..150) leave a gap of 60: a target in the
    // gap past its middle is reached from the other end, through the sector;
    // a cycled joint turns the short way. The joint turns 300 degrees a step,
    // so the command is the wanted change itself.
    const char* kSector = "SectorAngleMin = -150; SectorAngleMax = 150; AngularSpeed = 15000";
    const std::string stepped = std::string(kSector) + "; AimingStep = 5";
    const std::string cycled = std::string(kSector) + "; IsCycled = 1";
    const SCase cases[] = {
        {kSector, 0.5, 12, 0.5 + 12.0 / 300},
        {stepped.c_str(), 0.5, 12, 0.5 + 10.0 / 300},
        {stepped.c_str(), 0.5, -12, 0.5 - 10.0 / 300},
        {kSector, 0.5, -155, 0},                     // 5 degrees outside the minimum: to the minimum
        {kSector, 0.9, -165, 0},                     // from near the maximum: the long way
        {cycled.c_str(), 0.9, -165, 0.9 + 75.0 / 300}, // cycled: across
    };
    for (const SCase& c : cases)
    {
        const std::string text = std::string("TurretsPos { defaultDirection = 0, 0, 1\n Joint { Axis = 0, 1, 0; ") +
                                 c.joint + " }\n}\n";
        SManned m(text, false);
        STurretPosition& p = *m.t->getCurrentPosition();
        STurretJoint& joint = p.m_Joints[0];
        joint.m_dPosition = c.start;
        joint.setPosition(c.start);
        p.updateJoints(0);
        double probe[16], direction[3];
        axisAngleToMatrix4d(probe, joint.m_Axis, c.target * kDeg);
        const double x[3] = {1, 0, 0};
        transform3d(direction, x, probe, 0.0);
        m.solver().setAimDirection(direction);
        m.solver().update(0.02f);
        EXPECT_NEAR(p.m_RateCommands[0], c.wanted - c.start, 1e-5) << c.joint << " from " << c.start << " to "
                                                                    << c.target;
    }
}

TEST(TurretAimSolver, SectorLimitsHoldTheAimAboveTheirFloor)
{
    // Ahead (yaw -45..45 degrees) nothing below 10 degrees up, with the 0.1
    // degree tolerance.
    const std::string text = std::string(kMount) + "SectorLimits = -45, 45, 10, 90\n";
    struct SCase
    {
        double pitch, expected;
    };
    const SCase cases[] = {{30, 30}, {10.05, 10.05}, {9.95, 9.95}, {9.8, 10}, {2, 10}, {-20, 10}};
    for (const SCase& c : cases)
    {
        SManned m(text);
        // The gun itself inside the sector, 20 degrees up.
        STurretPosition& position = *m.t->getCurrentPosition();
        position.m_Joints[1].m_dPosition = 20.0 / 85;
        position.m_Joints[1].setPosition(20.0 / 85);
        position.updateJoints(0);
        const double p = c.pitch * kDeg;
        const double direction[3] = {std::cos(p), std::sin(p), 0};
        m.solver().setAimDirection(direction);
        m.solver().update(0.02f);
        const double* aim = m.solver().getAimDirection();
        EXPECT_NEAR(std::asin(aim[1]) / kDeg, c.expected, 1e-6) << c.pitch;
        EXPECT_NEAR(aim[2], 0, 1e-9);
    }
    // While the gun lies below the floor the aim is held at the floor.
    SManned m(text);
    const double level[3] = {1, 0, 0};
    m.solver().setAimDirection(level);
    m.solver().update(0.02f);
    EXPECT_NEAR(std::asin(m.solver().getAimDirection()[1]) / kDeg, 10, 1e-6);
    // A point below the floor ahead cannot be aimed at, one above it can.
    const double low[3] = {1000, 1.2, 0}, high[3] = {1000, 600, 0};
    EXPECT_FALSE(m.solver().aimAnyGun(low));
    EXPECT_TRUE(m.solver().aimAnyGun(high));
    EXPECT_EQ(m.solver().selectGunIndexForTarget(low), 0) << "one position: always it";
    EXPECT_EQ(m.solver().selectGunForTarget(low), m.t->getCurrentPosition());
}

TEST(TurretAimSolver, PeersWithOneRandomStateDrawTheSameAimErrors)
{
    // Two peers' solvers with the same shared random state shift a target
    // alike; a target set every step keeps drawing nothing new.
    double shifted[2][3];
    for (int peer = 0; peer < 2; ++peer)
    {
        SManned m;
        m.t.host.manager.getMission()->getPhysicsRandom() = 12345u;
        m.solver().updateAimError(2.0f);
        const double target[3] = {300, 300, 0};
        const float velocity[3] = {0, 0, 80};
        for (int i = 0; i < 10; ++i)
        {
            m.solver().setTarget(target, velocity, GOT_PLANE);
            m.solver().update(0.02f);
        }
        std::memcpy(shifted[peer], m.solver().getTargetPosition(), sizeof shifted[peer]);
        EXPECT_EQ(m.t.host.manager.getMission()->getPhysicsRandom(), 12345u * 1664525u * 1664525u +
                                                                           1013904223u * 1664525u + 1013904223u);
        const double d[3] = {shifted[peer][0] - 300, shifted[peer][1] - 300, shifted[peer][2]};
        const double miss = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        EXPECT_GT(miss, 0.01);
        EXPECT_LT(miss, 424.0 * std::tan((80 * 0.07 + 0.25) * 2 * kDeg * 1.5));
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shifted[0][i], shifted[1][i]);
}

TEST(TurretAimSolver, TheSightFrameTheTurretCameraFollowsLooksAlongTheLaidGun)
{
    SManned m;
    // Laid on a point off to the side, the eye frame kept for the turret
    // camera looks along the gun line (the turret stands at the origin).
    const double point[3] = {0, 300, -1000};
    ASSERT_GE(m.lay(point, 500), 0);
    m.t->update(0.02f);
    float frame[16];
    ASSERT_TRUE(m.t->getCurrentSightFrame(frame));
    EXPECT_EQ(std::memcmp(frame, m.t->getTurretCameraFrame(), sizeof(frame)), 0);
    const double* aim = m.t->getCurrentPosition()->m_AimFrame;
    const double look[3] = {frame[0], frame[1], frame[2]};
    const double toward[3] = {point[0] - aim[12], point[1] - aim[13], point[2] - aim[14]};
    const double cosine = (look[0] * toward[0] + look[1] * toward[1] + look[2] * toward[2]) /
                          std::sqrt(look[0] * look[0] + look[1] * look[1] + look[2] * look[2]) /
                          std::sqrt(toward[0] * toward[0] + toward[1] * toward[1] + toward[2] * toward[2]);
    EXPECT_GT(cosine, std::cos(0.5 * kDeg));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(frame[12 + i], aim[12 + i], 1e-4);
}
