// The flight model of one projectile and the engine's explosions.
#include "platform/physics/Explosion.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Terrain.h"

#include "platform/mission/Mission.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kestrin;

namespace
{
// A model with a round of 10 kg that has no drag unless given an area.
struct SFlight
{
    explicit SFlight(const CEarth_Terrain* terrain = nullptr, float dragArea = 0)
    {
        // The parameters are written after init, the same order the lead test keeps when it starts
        // the model anew.
        model.init(terrain);
        BulletParameters& p = *model.getBulletParameters();
        p.m_fMass = 10;
        p.m_fDragArea = dragArea;
        // Three equal coefficients make the drag curve flat, so drag then depends on speed and
        // area but not on Mach number.
        p.m_fCx0 = p.m_fCxMax = p.m_fCx1 = 0.3f;
        p.m_fMkr = 0.8f;
        p.m_fMmax = 1.5f;
        // Far beyond what these flights cover, so range ends a flight only in the test that lowers
        // it.
        p.m_fMaxDistance = 100000;
        p.m_fSpin = 2;
        p.m_fDefaultStartSpeed = 300;
    }
    // Steps the model by 0.02 s and stops at the first result other than FLIGHT_ON, so a flight
    // that has ended is not stepped further by this call.
    int32_t fly(float seconds)
    {
        int32_t result = CBullet::FLIGHT_ON;
        // Adding a half rounds to the nearest step count. A quotient that comes out just under a
        // whole number would otherwise lose a step in the cast: 0.6 s must give 30.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f) && result == CBullet::FLIGHT_ON; ++i)
            result = model.simulation(0.02f);
        return result;
    }
    CBullet model;
};

double speedOf(const CBullet& model)
{
    const double* v = model.getSpeed();
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}
} // namespace

TEST(KestrinProjectile, AFreeFlightFallsUnderGravityWithTheNoseAlongItsPathAndItsRollTurning)
{
    SFlight f;
    const double start[3] = {100, 1000, -50};
    const float v[3] = {200, 0, 0};
    f.model.setPositionAndVelocity(start, v, nullptr, 0.5f);
    EXPECT_FLOAT_EQ(f.model.getDirection()[0], 1.0f) << "without a direction the nose follows the velocity";
    EXPECT_EQ(f.fly(2.0f), CBullet::FLIGHT_ON);
    const double* p = f.model.getPosition();
    // Without drag nothing acts along x, so the speed of 200 holds for all 100 steps.
    EXPECT_NEAR(p[0], 100 + 200 * 2.0, 1e-4);
    // Semi-implicit steps: y falls g dt² n (n + 1) / 2 over n steps.
    EXPECT_NEAR(p[1], 1000 - 9.81 * 0.0004 * 100 * 101 / 2, 1e-3);
    EXPECT_NEAR(f.model.getSpeed()[1], -9.81 * 2.0, 1e-3);
    const float* d = f.model.getDirection();
    // The nose has turned with the velocity: after 2 s its slope is -19.62 / 200 = -0.098.
    EXPECT_NEAR(d[1] / d[0], -9.81 * 2.0 / 200.0, 1e-4);
    // The angle starts at the 0.5 given on placing and grows by the spin of 2 per second, to 4.5.
    // It is not wrapped.
    EXPECT_NEAR(f.model.getAngle(), 0.5f + 2 * 2.0f, 1e-4);
    EXPECT_NEAR(f.model.getFlightTime(), 2.0f, 1e-4);
    // The fall of about 20 m adds a little to the 400 m flown level, but less than a metre.
    EXPECT_GT(f.model.getDistance(), 400.0f);
    EXPECT_LT(f.model.getDistance(), 402.0f);
    EXPECT_FLOAT_EQ(f.model.getEngineEffect(), 0.0f);
}

TEST(KestrinProjectile, DragSlowsByTheMachLawAndTheWindCarriesTheProjectile)
{
    struct SCase
    {
        float mach;
        float cx;
    } cases[] = {{0.5f, 0.2f}, {0.8f, 0.2f}, {0.9f, 0.3f}, {1.0f, 0.4f}, {1.25f, 0.3f}, {1.5f, 0.2f}, {3.0f, 0.2f}};
    // The coefficient is flat up to m_fMkr, rises to its peak at Mach 1, falls until m_fMmax and
    // is flat again. Mach 0.9 lies halfway from 0.8 to 1, which gives 0.2 + 0.5 * 0.2 = 0.3; Mach
    // 1.25 lies halfway down to 1.5 and gives 0.3 too.
    BulletParameters p;
    p.m_fCx0 = 0.2f;
    p.m_fCxMax = 0.4f;
    p.m_fCx1 = 0.2f;
    p.m_fMkr = 0.8f;
    p.m_fMmax = 1.5f;
    for (const SCase& c : cases)
        EXPECT_NEAR(CBullet::getDragCoefficient(p, c.mach), c.cx, 1e-5f) << c.mach;

    // The two rounds differ only in their drag area, so any gap between them is due to drag.
    SFlight still(nullptr, 0.01f), vacuum;
    const double start[3] = {0, 500, 0};
    const float v[3] = {300, 0, 0};
    still.model.setPositionAndVelocity(start, v, nullptr, 0);
    vacuum.model.setPositionAndVelocity(start, v, nullptr, 0);
    still.fly(1.0f);
    vacuum.fly(1.0f);
    EXPECT_LT(still.model.getPosition()[0], vacuum.model.getPosition()[0] - 1.0);
    EXPECT_LT(still.model.getSpeed()[0], 300.0);

    // The model is never handed this atmosphere; it finds the shared instance by itself. It must
    // therefore be closed at the end, or its wind would blow in the tests that follow.
    CAtmosphere* air = CAtmosphere::create();
    // The wind blows across the flight along x, so any speed along z can only come from it.
    const float wind[3] = {0, 0, 20};
    air->setWind(wind);
    SFlight windy(nullptr, 0.01f);
    windy.model.setPositionAndVelocity(start, v, nullptr, 0);
    windy.fly(1.0f);
    EXPECT_GT(windy.model.getSpeed()[2], 0.0) << "the air moving past pushes it along";
    CAtmosphere::closeInstance();
}

TEST(KestrinProjectile, ARocketThrustsAlongItsNoseWhileItsEngineBurnsAndAVerticalLaunchClimbsStraight)
{
    SFlight f;
    BulletParameters& p = *f.model.getBulletParameters();
    p.m_fEngineThrust = 500; // N: 50 m/s² on 10 kg
    p.m_fEngineDuration = 1.0f;
    const double pad[3] = {0, 0.5, 0};
    const float zero[3] = {0, 0, 0};
    // With no velocity to take the nose from, the direction has to be given. It need not have unit
    // length: 2 comes back as 1.
    const float up[3] = {0, 2, 0};
    f.model.setPositionAndVelocity(pad, zero, up, 0);
    // The engine counts as burning from the moment of placing, before the first step.
    EXPECT_FLOAT_EQ(f.model.getEngineEffect(), 1.0f);
    f.fly(0.5f);
    EXPECT_FLOAT_EQ(f.model.getEngineEffect(), 1.0f);
    // Thrust less gravity leaves 40.19 m/s², so 0.5 s gives about 20.1 m/s.
    EXPECT_NEAR(f.model.getSpeed()[1], (50 - 9.81) * 0.5, 1e-3);
    // Exactly zero, since neither thrust nor gravity has a sideways part in a vertical launch.
    EXPECT_DOUBLE_EQ(f.model.getPosition()[0], 0.0);
    EXPECT_DOUBLE_EQ(f.model.getPosition()[2], 0.0);
    EXPECT_FLOAT_EQ(f.model.getDirection()[1], 1.0f);
    f.fly(0.5f);
    EXPECT_FLOAT_EQ(f.model.getEngineEffect(), 0.0f) << "burnt out after its duration";
    const double top = f.model.getSpeed()[1];
    // One step of thrust is worth 50 * 0.02 = 1 m/s, so this tolerance shows that the engine burnt
    // for exactly the 50 steps of its second, none more or fewer.
    EXPECT_NEAR(top, (50 - 9.81) * 1.0, 1e-3);
    f.fly(1.0f);
    EXPECT_NEAR(f.model.getSpeed()[1], top - 9.81, 1e-3) << "coasting";
    // Placed again (a ricochet), it does not burn again.
    f.model.setPositionAndVelocity(pad, zero, up, 0);
    EXPECT_FLOAT_EQ(f.model.getEngineEffect(), 0.0f);
}

TEST(KestrinProjectile, AFlightEndsPastItsRangeOrAfterAWholeStepUnderTheGround)
{
    CEarth_Terrain ground;
    ground.init();
    ground.setFlat(10, false);
    SFlight f(&ground);
    // At 100 m/s the round passes 50 m after about half a second, still some 89 m above the
    // ground, so range alone ends this flight.
    f.model.getBulletParameters()->m_fMaxDistance = 50;
    const double start[3] = {0, 100, 0};
    const float fast[3] = {100, 0, 0};
    f.model.setPositionAndVelocity(start, fast, nullptr, 0);
    EXPECT_EQ(f.fly(0.6f), CBullet::FLIGHT_OVER);
    EXPECT_GT(f.model.getDistance(), 50.0f);

    // The long range is restored so that only the ground can end the next flight.
    f.model.getBulletParameters()->m_fMaxDistance = 100000;
    // Half a metre above the ground and falling 2 m per step, the round ends its first step at
    // about 8.5 m, below the surface at 10.
    const double low[3] = {0, 10.5, 0};
    const float down[3] = {0, -100, 0};
    f.model.setPositionAndVelocity(low, down, nullptr, 0);
    EXPECT_EQ(f.model.simulation(0.02f), CBullet::FLIGHT_ON) << "the step that goes under is the hit pass's to see";
    EXPECT_LT(f.model.getPosition()[1], 10.0);
    // The model detonates on the step that starts under the ground, not on the one that goes
    // under. It then puts the round back on the surface and stops it.
    EXPECT_EQ(f.model.simulation(0.02f), CBullet::FLIGHT_DETONATE);
    EXPECT_DOUBLE_EQ(f.model.getPosition()[1], 10.0) << "on the surface";
    EXPECT_DOUBLE_EQ(speedOf(f.model), 0.0);
}

TEST(KestrinProjectile, ThePredictedImpactLiesWhereTheFlightMeetsTheGroundAndLeavesTheModelAlone)
{
    CEarth_Terrain ground;
    ground.init();
    ground.setFlat(0, false);
    // The model itself has no terrain. The ground is handed to AimSimulation alone.
    SFlight f;
    const double start[3] = {0, 500, 0};
    const float v[3] = {100, 0, 0};
    f.model.setPositionAndVelocity(start, v, nullptr, 0);
    double impact[3] = {0, 0, 0};
    ASSERT_TRUE(f.model.AimSimulation(impact, &ground, 5000));
    // The fall from 500 m takes about 10.1 s, so the impact lies near x = 1010. That is within the
    // limit of 5000 and beyond the 500 tried below.
    const double t = std::sqrt(2 * 500 / 9.81);
    EXPECT_NEAR(impact[0], 100 * t, 3.0);
    EXPECT_NEAR(impact[1], 0.0, 1e-6);
    EXPECT_DOUBLE_EQ(f.model.getPosition()[0], 0.0) << "the model is not moved";
    EXPECT_FALSE(f.model.AimSimulation(impact, &ground, 500)) << "beyond the limit";
    EXPECT_FALSE(f.model.AimSimulation(impact, nullptr, 5000));
}

TEST(KestrinProjectile, AimGivesTheFlattestDirectionThatReachesTheTarget)
{
    SFlight f(nullptr, 0.005f);
    const BulletParameters& p = *f.model.getBulletParameters();
    const double from[3] = {0, 0, 0};
    const double to[3] = {2000, 100, 1000};
    float direction[3] = {0, 0, 0};
    float time = 0;
    ASSERT_TRUE(CBullet::Aim(direction, p, from, to, nullptr, &time, 400));
    EXPECT_GT(direction[1], 0.0f);
    EXPECT_LT(direction[1], 0.3f) << "the flat solution, not the lob";
    // Whatever its elevation, the direction must lie in the vertical plane through the target:
    // 1000 / 2000 = 0.5.
    EXPECT_NEAR(direction[2] / direction[0], 0.5f, 1e-5f);
    // Flying it passes the target.
    const float v[3] = {direction[0] * 400, direction[1] * 400, direction[2] * 400};
    f.model.setPositionAndVelocity(from, v, nullptr, 0);
    // The closest point of the flight and its time are sought over 1000 steps, or 20 s. No terrain
    // is set, so the ground cannot cut the search short.
    double nearest = 1e9;
    float at = 0;
    for (int i = 0; i < 1000; ++i)
    {
        f.model.simulation(0.02f);
        const double* q = f.model.getPosition();
        const double d = std::sqrt((q[0] - to[0]) * (q[0] - to[0]) + (q[1] - to[1]) * (q[1] - to[1]) +
                                   (q[2] - to[2]) * (q[2] - to[2]));
        if (d < nearest)
        {
            nearest = d;
            at = f.model.getFlightTime();
        }
    }
    // At up to 400 m/s a step covers up to 8 m, so even a perfect hit may be sampled 4 m away.
    EXPECT_LT(nearest, 5.0);
    EXPECT_NEAR(time, at, 0.05f);
    // Out of reach, and on the spot.
    const double far[3] = {200000, 0, 0};
    EXPECT_FALSE(CBullet::Aim(direction, p, from, far, nullptr, &time, 400));
    // From a point to itself there is no direction to give, so Aim returns false.
    EXPECT_FALSE(CBullet::Aim(direction, p, from, from, nullptr, &time, 400));
}

TEST(KestrinProjectile, ALeadSolutionMeetsAMovingTargetWhenFlownAndGivesUpOutOfReach)
{
    SFlight f(nullptr, 0.005f);
    // A copy, not a reference as in the test above: the loop starts the same model anew and then
    // writes these values back into it.
    const BulletParameters p = *f.model.getBulletParameters();
    const double from[3] = {0, 1000, 0};
    const float start[3] = {600, 0, 0};
    const double target[3] = {500, 1050, 100};
    const float velocity[3] = {0, 0, -80};
    // Only AimSpherical takes an acceleration, so only its case adds the quadratic term to the
    // target's path.
    const float accelerating[3] = {0, 0, 20};
    struct SCase
    {
        const char* name;
        bool spherical;
    };
    for (const SCase& c : {SCase{"to target", false}, SCase{"spherical", true}})
    {
        double aim[3] = {0, 0, 0}, predicted[3] = {0, 0, 0};
        float time = 0;
        if (c.spherical)
            ASSERT_TRUE(CBullet::AimSpherical(p, from, start, target, velocity, accelerating, 5, aim, &time)) << c.name;
        else
            ASSERT_TRUE(CBullet::AimToTarget(p, nullptr, from, start, target, velocity, aim, predicted, &time, 5000))
                << c.name;
        const double t = time;
        // Where the target should be after the flight time found. After 1 s, for example, its z
        // would have gone from 100 to 20, or to 30 with the acceleration.
        const double where[3] = {target[0], target[1] + 0.0,
                                 target[2] + velocity[2] * t + (c.spherical ? 0.5 * accelerating[2] * t * t : 0.0)};
        if (!c.spherical)
        {
            EXPECT_NEAR(predicted[0], where[0], 1e-4) << c.name;
            EXPECT_NEAR(predicted[2], where[2], 1e-4) << c.name;
        }
        EXPECT_GT(aim[1], where[1]) << c.name << ": the aim point lies above, for the drop";
        // Fired at the aim point with the start speed, the round passes the
        // target where it then is.
        const double d[3] = {aim[0] - from[0], aim[1] - from[1], aim[2] - from[2]};
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const float v[3] = {static_cast<float>(d[0] / length * 600), static_cast<float>(d[1] / length * 600),
                            static_cast<float>(d[2] / length * 600)};
        // Each case starts the model anew, in the order init, parameters, placing, so nothing of
        // the previous flight carries over.
        f.model.init(nullptr);
        *f.model.getBulletParameters() = p;
        f.model.setPositionAndVelocity(from, v, nullptr, 0);
        double nearest = 1e9;
        for (int i = 0; i < 1000; ++i)
        {
            // At 600 m/s a step of 0.001 s covers 0.6 m, fine enough for the 1 m allowed below.
            // The 0.02 s used elsewhere would skip 12 m at a time.
            f.model.simulation(0.001f);
            const double* at = f.model.getPosition();
            // The target is moved by the round's own flight time. Passing through the right place
            // too early or too late therefore does not count as a hit.
            const double s = f.model.getFlightTime();
            const double there[3] = {target[0], target[1],
                                     target[2] + velocity[2] * s + (c.spherical ? 0.5 * accelerating[2] * s * s : 0.0)};
            nearest = std::min(nearest, std::sqrt((at[0] - there[0]) * (at[0] - there[0]) +
                                                  (at[1] - there[1]) * (at[1] - there[1]) +
                                                  (at[2] - there[2]) * (at[2] - there[2])));
        }
        EXPECT_LT(nearest, 1.0) << c.name;
    }
    double aim[3], predicted[3];
    float time = 0;
    // The target is over 500 m away, so a limit of 400 cannot be met. In the next call 0.5 s at
    // 600 m/s covers at most 300 m.
    EXPECT_FALSE(CBullet::AimToTarget(p, nullptr, from, start, target, velocity, aim, predicted, &time, 400))
        << "beyond the distance limit";
    EXPECT_FALSE(CBullet::AimSpherical(p, from, start, target, velocity, accelerating, 0.5f, aim, &time))
        << "beyond the time limit";
    const float still[3] = {0, 0, 0};
    EXPECT_FALSE(CBullet::AimToTarget(p, nullptr, from, still, target, velocity, aim, predicted, &time, 5000))
        << "a round without speed";
}

TEST(KestrinProjectile, SpeedAndTimeOfFlightFollowTheDrag)
{
    SFlight free;
    float speed = 0, time = 0;
    // 1000 m at a steady 500 m/s take 2 s.
    ASSERT_TRUE(CBullet::BulletSpeedAndTime(*free.model.getBulletParameters(), 500, 1000, &speed, &time));
    EXPECT_NEAR(time, 2.0, 0.01) << "without drag the speed holds";
    SFlight dragged(nullptr, 0.005f);
    float slowSpeed = 0, slowTime = 0;
    ASSERT_TRUE(CBullet::BulletSpeedAndTime(*dragged.model.getBulletParameters(), 500, 1000, &slowSpeed, &slowTime));
    EXPECT_LT(slowSpeed, 500.0f);
    EXPECT_GT(slowTime, 2.0f);
    // A round without speed never covers the distance, so the call reports failure.
    EXPECT_FALSE(CBullet::BulletSpeedAndTime(*dragged.model.getBulletParameters(), 0, 1000, &speed, &time));
}

TEST(KestrinExplosion, TheClockRunsOnlyOnceStartedAndTheAtmosphereKeepsTheNewestBlastWaves)
{
    CKestrinExplosion blast;
    blast.init();
    // A negative elapsed time means not started, and update leaves it as it is. Setting it to 0
    // starts the clock.
    EXPECT_FLOAT_EQ(blast.getParameters().m_fElapsed, -100.0f);
    blast.update(0.02f);
    EXPECT_FLOAT_EQ(blast.getParameters().m_fElapsed, -100.0f);
    blast.getParameters().m_fElapsed = 0;
    blast.update(0.5f);
    EXPECT_FLOAT_EQ(blast.getParameters().m_fElapsed, 0.5f);

    CAtmosphere* air = CAtmosphere::create();
    const double at[3] = {1, 2, 3};
    // Five waves more than the atmosphere keeps. Each carries its number as its TNT equivalent, so
    // the survivors can be told apart: 0 to 4 are gone and index 0 holds 5.
    for (int i = 0; i < CAtmosphere::kMaxBlastWaves + 5; ++i)
    {
        CBlastWave* wave = air->createBlastWave(at);
        ASSERT_NE(wave, nullptr);
        wave->init(at, static_cast<float>(i), 0);
    }
    ASSERT_EQ(air->getBlastWaveCount(), CAtmosphere::kMaxBlastWaves);
    EXPECT_FLOAT_EQ(air->getBlastWave(0)->getTntEquivalent(), 5.0f) << "the oldest went first";
    // The valid indices end one below the count; the count itself gives null.
    EXPECT_EQ(air->getBlastWave(CAtmosphere::kMaxBlastWaves), nullptr);
    // The front travels at the speed of sound, 340.29 m/s, so that is its radius after one second.
    EXPECT_NEAR(air->getBlastWave(0)->getFrontRadius(1.0f), 340.29f, 0.01f);
    EXPECT_DOUBLE_EQ(air->getBlastWave(0)->getCentre()[2], 3.0);
    CAtmosphere::closeInstance();
    CBlastWave idle;
    // A wave that was never given a place by init has no front.
    EXPECT_FLOAT_EQ(idle.getFrontRadius(1.0f), 0.0f);
}

TEST(KestrinExplosion, ArtilleryShellsBurstWithinTheSpreadsOnTheGround)
{
    MissionManagerSpace::DBLandscape landscape;
    landscape.setFlatMap(25, false);
    CKestrinArtilleryExplosionManager manager(6, 0.01f, 0.003f);
    // The setters replace the spreads passed to the constructor. Both are fractions of the range:
    // at 1000 m, 0.02 allows 20 m along the line of fire and 0.01 allows 10 m across it.
    manager.setRangeSpread(0.02f);
    manager.setLateralSpread(0.01f);
    EXPECT_EQ(manager.getCount(), 6);
    const float from[3] = {0, 0, 0};
    const float target[3] = {0, 0, 1000}; // fired along +z
    double minAlong = 1e9, maxAlong = -1e9;
    for (int i = 0; i < 200; ++i)
    {
        double out[3];
        // The line of fire is +z, so the error in range shows in z and the lateral one in x.
        manager.getArtilleryExplosionPos(from, target, &landscape, out);
        EXPECT_LE(std::fabs(out[2] - 1000), 20.0 + 1e-6);
        EXPECT_LE(std::fabs(out[0]), 10.0 + 1e-6);
        // The height comes from the landscape, not from the target, whose own height is 0. Without
        // a landscape it is 0, as checked below.
        EXPECT_DOUBLE_EQ(out[1], 25.0);
        minAlong = std::min(minAlong, out[2]);
        maxAlong = std::max(maxAlong, out[2]);
        manager.getArtilleryExplosionPos(from, target, nullptr, out);
        EXPECT_DOUBLE_EQ(out[1], 0.0);
    }
    // The bounds in the loop would also hold if every shell fell on the target. These two checks
    // show that the shells really scatter, both short and long, by more than 5 m.
    EXPECT_LT(minAlong, 995.0);
    EXPECT_GT(maxAlong, 1005.0);
}
