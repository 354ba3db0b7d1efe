// The emergency maneuvers and the flight controller by their documented
// error values: the collision evasion's sense and its errors and how it
// ends, the collision watch, the spin recovery's yaw errors, the braking's
// pitch and status, the flight controller's turn away from a near
// collision and its ignition pulses. The flight's picture is a double
// behind the aircraft's command monitor, as the flight command monitor
// stands behind a real one.
#include "PilotTestHost.h"

#include "ai/plane/pilot/EmergencyManeuvers.h"
#include "ai/plane/pilot/FlightPicture.h"
#include "ai/plane/pilot/FlyInDirection.h"
#include "ai/plane/pilot/PlaneAIControls.h"
#include "ai/plane/pilot/PlaneAISettings.h"

#include "objects/CommandMonitor.h"

#include "platform/physics/Instruments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace pilot_test;
using namespace SimulationSystem;

namespace
{
// Rates are set by the tests in degrees a second and kept in radians a second; rotate() divides by
// this.
constexpr float kDegPerRad = 57.295776f;
// The monitor's maker is registered on the host under this name, and the configuration text in
// CRatedPlane's constructor spells the same name out, so the two have to change together.
constexpr const char* kMonitorPath = "TestPictureMonitor";

// Hands back whatever forecast the test has set, without looking at where the aircraft are. A test
// can therefore name a threat and a time to collision that its geometry does not give, and
// geometry then only matters to the code that reads the aircraft themselves.
class CFakePicture : public AI::IFlightTacticalPicture
{
public:
    AI::SCollisionForecast getNearestAirCollision(float refreshPeriod) override
    {
        periods.push_back(refreshPeriod);
        return forecast;
    }
    AI::SCollisionForecast getNearestGroundCollision(float refreshPeriod) override
    {
        (void)refreshPeriod;
        // An empty forecast: the ground is no danger here, so an evasion in these tests comes from
        // the air forecast alone.
        return {};
    }
    void reset() override { ++resets; }
    bool isFireConeClear(float, float, float) override { return true; }
    bool isLineOfFireClear(const float*, float, float) const override { return true; }
    AI::SCollisionForecast forecast;
    // The refresh period of every question, in order. The askers can be told apart by it: 0.02
    // from the evasion's constructor, 0.05 from its update, 0.25 from the collision watch and 0.5
    // from the flight controller.
    std::vector<float> periods;
    int resets = 0;
};

// Is a command monitor and a picture source in one object. The picture is a plain member and
// hasPicture only decides whether it is handed out, so a test can fill in the forecast while the
// pilot still finds no picture.
class CPictureMonitor : public CCommandMonitor, public AI::IFlightPictureSource
{
public:
    CPictureMonitor(int32_t gid, ISimulationHost* host) : CCommandMonitor(gid, host, 0) {}
    AI::IFlightTacticalPicture* getFlightTacticalPicture(bool build) override
    {
        // One question with <build> set makes the picture available for good: later questions
        // without it get the picture too, until a test clears the flag.
        if (build)
            hasPicture = true;
        return hasPicture ? &picture : nullptr;
    }
    bool hasPicture = false;
    CFakePicture picture;
};

// An aircraft whose rates, velocity and instruments the test sets; with a
// command monitor that keeps the picture double when asked for.
class CRatedPlane : public flight_test::CTestPlane
{
public:
    // withMonitorMaker runs while the base's arguments are evaluated, so the maker is already on
    // the host when CTestPlane's constructor begins. Both kinds of aircraft register it; the
    // configuration text alone decides whether a monitor is named.
    CRatedPlane(CPilotHost& host, int32_t gid, bool withMonitor)
        : CTestPlane(withMonitorMaker(host), gid, 101,
                     withMonitor ? "attach 0 { }\ncommandmonitor = \"TestPictureMonitor\"\n" : "attach 0 { }\n")
    {
    }
    static CPilotHost& withMonitorMaker(CPilotHost& host)
    {
        // The maker keeps a reference to the host, so the host has to outlive every use of it.
        // Each further aircraft on the same host stores an equal maker under the same name, which
        // changes nothing.
        host.makers[kMonitorPath] = [&host](int32_t id) { return std::make_unique<CPictureMonitor>(id, &host); };
        return host;
    }
    const float* getVelocity() const override { return world; }
    const float* getAngularVelocity() const override { return rates; }
    const Kestrin::SInstruments* getInstruments() const override { return &instruments; }
    // Roll and yaw rates in degrees a second (own axes are world axes here).
    void rotate(float roll, float yaw) { rates[0] = roll / kDegPerRad, rates[1] = yaw / kDegPerRad; }
    // Null for an aircraft without a monitor, such as a threat.
    CPictureMonitor* monitor() const { return dynamic_cast<CPictureMonitor*>(getCommandMonitor()); }

    float rates[3] = {0, 0, 0};
    Kestrin::SInstruments instruments{};
};

// The crew's aircraft and the threat: a rated aircraft put where the test
// says, at the velocity it says.
struct CFlyingPlane : CRatedPlane
{
    using CRatedPlane::CRatedPlane;
    // Sets position and velocity together, so a test can move an aircraft between two updates. The
    // velocity is in world axes, and the tests' own aircraft heads along +x with +z to its right.
    void fly(double x, double y, double z, float vx, float vy, float vz)
    {
        place(x, y, z, y);
        world[0] = vx, world[1] = vy, world[2] = vz;
    }
};

// The profile's numbers are what the expected errors below are worked out from: for example the
// stall rates 90 and 8 for the spin, 260 for the braking, and 200, 300 and 600 for the safe
// heights. Changing one here means working those results out again.
struct SCrew : flight_test::SAICrewOf<CFlyingPlane>
{
    SCrew(CPilotHost& host, int32_t gid, bool withMonitor = true)
        : SAICrewOf(host, gid, withMonitor)
    {
        plane.engines.resize(1);
        initAI("controlledtype = GOT_PLANE\n");
        pilot.addController(&ai);
        pilot.selectController(true);
        auto made = std::make_unique<AI::SPlaneAIProfile>();
        made->minAttackAngle = 10, made->maxAttackAngle = 15;
        made->minNegativeAttackAngle = -10, made->maxNegativeAttackAngle = -15;
        made->structureAlertNy = 5.5f, made->structureAlertTAS = 260;
        made->stallRollRate = 90, made->stallYawRate = 8;
        made->maxSafeAltitude0 = 200, made->maxSafeAltitude45 = 300, made->maxSafeAltitudeVP = 600;
        made->refRoll = 30, made->maxRoll = 60, made->maxRollClimb = 5, made->refAngle = 30, made->refRollFactor = 0.7f;
        made->refAltError = 150, made->refClimb = 4, made->refClimbFactor = 0.6f, made->refDive = 6;
        made->refDiveFactor = 0.6f, made->minCruiseCAS = 140, made->maxSpeed = 190;
        made->turnOffError = -30, made->turnOnError = 10, made->minRPM = 350;
        // The plain pointer has to be taken before the move, which leaves <made> empty. The AI
        // owns the profile from then on, so the pointer holds only as long as no other profile is
        // set.
        profile = made.get();
        ai.setProfile(std::move(made));
        plane.fly(0, 800, 0, 100, 0, 0);
    }
    // Only for a crew made with a monitor; for one without, monitor() is null.
    CFakePicture& picture() { return plane.monitor()->picture; }
    // The tests read the error last fed to each regulator, not the stick position that results, so
    // rate limits and filters of the controls play no part in the expected values.
    float rollError() { return ai.getRollRegulator().getLastError(); }
    float pitchError() { return ai.getPitchRegulator().getLastError(); }
    float yawError() { return ai.getYawRegulator().getLastError(); }
    float speedError() { return ai.getSpeedRegulator().getLastError(); }

    AI::SPlaneAIProfile* profile;
};

// Another aircraft in the air, the threat the forecast names.
struct SThreat : CFlyingPlane
{
    // Made without a monitor, since only its position and velocity are of interest.
    SThreat(CPilotHost& host, int32_t gid, double x, double y, double z, float vx, float vy, float vz)
        : CFlyingPlane(host, gid, false)
    {
        fly(x, y, z, vx, vy, vz);
    }
};

// The threat is named by its id on the host, so <gid> has to be that of an aircraft living on the
// same host.
AI::SCollisionForecast forecastOf(CPilotHost& host, int32_t gid, float time)
{
    return AI::SCollisionForecast{AI::CObjectRef(&host, static_cast<uint32_t>(gid)), time};
}
} // namespace

TEST_F(PilotFixture, TheEvasionChoosesItsSenseOnceAndFeedsItsErrors)
{
    struct SCase
    {
        const char* what;
        double at[3];
        float own[3], threat[3];
        float side, roll, pitch;
    };
    const SCase cases[] = {
        // Level with it to the right wing (+z): bank left, nose down gently.
        {"level, to one side", {200, 800, 100}, {100, 0, 0}, {-100, 0, 0}, 1, -10, -5},
        {"above, climbing", {200, 900, 100}, {100, 20, 0}, {-100, 0, 0}, 1, -10, -15},
        {"below, the other side", {200, 700, -100}, {100, 0, 0}, {-100, 0, 0}, -1, 10, 15},
        // Straight ahead in the vertical plane of the heading: no bank.
        {"above, dead ahead", {200, 900, 0}, {100, 0, 0}, {-100, 0, 0}, 0, 0, -5},
        {"in a steep dive", {200, 800, 100}, {70, -80, 0}, {-100, 0, 0}, 0, 0, 15},
        {"flying away along the line", {200, 800, 0}, {100, 0, 0}, {100, 0, 0}, 0, 0, 15},
    };
    for (const SCase& c : cases)
    {
        // Crew and threat are made anew for each case, because an evasion keeps the sense it first
        // chose. Both leave the host at the end of the turn, which frees ids 100 and 200 for the
        // next case.
        SCrew crew(host, 100);
        SThreat threat(host, 200, c.at[0], c.at[1], c.at[2], c.threat[0], c.threat[1], c.threat[2]);
        crew.plane.fly(0, 800, 0, c.own[0], c.own[1], c.own[2]);
        crew.plane.monitor()->getFlightTacticalPicture(true)->reset();
        // The forecast has to stand before the evasion is made: its constructor already asks for
        // the threat.
        crew.picture().forecast = forecastOf(host, 200, 0.8f);
        AI::CPlaneCollisionEvasion evasion(&crew.ai, 0);
        evasion.update(0.02);
        EXPECT_TRUE(evasion.isStarted()) << c.what;
        // Only the signs are compared, as the size of the side value is not part of what is
        // tested.
        EXPECT_EQ(c.side > 0 ? 1 : (c.side < 0 ? -1 : 0), evasion.getSide() > 0 ? 1 : (evasion.getSide() < 0 ? -1 : 0))
            << c.what;
        EXPECT_FLOAT_EQ(crew.rollError(), c.roll) << c.what << ": limited to 10 degrees";
        EXPECT_FLOAT_EQ(crew.pitchError(), c.pitch) << c.what;
        EXPECT_FLOAT_EQ(crew.yawError(), 0) << c.what;
        // The same in every case: whatever the sense, the evasion asks for less speed.
        EXPECT_FLOAT_EQ(crew.speedError(), -1) << c.what;
        EXPECT_TRUE(crew.ai.isVerticalSpeedMode()) << c.what;
        EXPECT_EQ(evasion.status(), AI::MANEUVER_RUNNING) << c.what;
    }
}

TEST_F(PilotFixture, TheEvasionStartsAfreshAndCeasesFire)
{
    SCrew crew(host, 100);
    SThreat threat(host, 200, 200, 800, 100, -100, 0, 0);
    AI::SFireRequest fire;
    fire.kind = AI::FIRE_GUN_TRIGGERS;
    // A burst with two seconds still to fire, so that the zero expected below can only come from
    // the evasion.
    fire.timeLeft = 2;
    crew.ai.getFireRequests().clear(); // whatever the activation queued
    crew.ai.getFireRequests().push_back(fire);
    // Takes the picture away again, so the evasion has to ask for it to be built. The forecast can
    // still be set, as the double itself stays in the monitor.
    crew.plane.monitor()->hasPicture = false;
    crew.picture().forecast = forecastOf(host, 200, 0.8f);
    AI::CPlaneCollisionEvasion evasion(&crew.ai, 0);
    // Nothing has been updated yet: building, resetting and the first question all belong to the
    // constructor.
    EXPECT_TRUE(crew.plane.monitor()->hasPicture) << "the picture is built when missing";
    EXPECT_EQ(crew.picture().resets, 1) << "asked afresh";
    EXPECT_EQ(crew.picture().periods, (std::vector<float>{0.02f}));
    EXPECT_EQ(evasion.getThreat().object.getId(), 200u);
    const auto& requests = crew.ai.getFireRequests();
    // The running request is not removed but has its time set to zero, and a reload request is
    // queued behind it.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.front().timeLeft, 0) << "the guns cease fire";
    EXPECT_EQ(requests.back().kind, AI::FIRE_GUN_RELOAD);
    EXPECT_FLOAT_EQ(requests.back().timeLeft, 0.1f);
    evasion.update(0.02);
    EXPECT_EQ(crew.picture().periods.back(), 0.05f);
}

TEST_F(PilotFixture, TheEvasionGoesOnForTheTimeToCollisionThenEnds)
{
    SCrew crew(host, 100);
    SThreat threat(host, 200, 200, 800, 100, -100, 0, 0);
    crew.picture().forecast = forecastOf(host, 200, 0.5f);
    crew.plane.monitor()->hasPicture = true;
    AI::CPlaneCollisionEvasion evasion(&crew.ai, 0);
    evasion.update(0.02);
    // The update that sees a forecast takes over its time whole; the countdown begins with the
    // next one.
    EXPECT_FLOAT_EQ(evasion.getTimeLeft(), 0.5f);
    // The forecast clears: roll and pitch neutral while the time runs out.
    crew.picture().forecast = AI::SCollisionForecast{};
    int ticks = 0;
    // The limit of 100 ticks turns an evasion that never ends into a failed count instead of a
    // test that hangs.
    while (evasion.status() == AI::MANEUVER_RUNNING && ticks < 100)
    {
        evasion.update(0.02);
        EXPECT_EQ(crew.rollError(), 0);
        EXPECT_EQ(crew.pitchError(), 0);
        ++ticks;
    }
    EXPECT_EQ(ticks, 25) << "0.5 s of 0.02 s ticks";
    EXPECT_EQ(evasion.status(), AI::MANEUVER_FINISHED);
}

TEST_F(PilotFixture, TheEvasionEndsAtOnceWhenTheThreatIsBehindOrLanded)
{
    for (const bool landed : {false, true})
    {
        SCrew crew(host, 100);
        SThreat threat(host, 200, 200, 800, 100, -100, 0, 0);
        crew.plane.monitor()->hasPicture = true;
        // Five seconds, so that the countdown cannot be what ends the evasion after two ticks: the
        // end has to come from where the threat is.
        crew.picture().forecast = forecastOf(host, 200, 5);
        AI::CPlaneCollisionEvasion evasion(&crew.ai, 0);
        evasion.update(0.02);
        ASSERT_EQ(evasion.status(), AI::MANEUVER_RUNNING);
        crew.picture().forecast = AI::SCollisionForecast{};
        if (landed)
            threat.fly(200, 0, 100, 0, 0, 0);
        else
            threat.fly(-200, 800, 100, -100, 0, 0);
        evasion.update(0.02);
        EXPECT_EQ(evasion.status(), AI::MANEUVER_FINISHED) << (landed ? "landed" : "behind");
    }
    // Without a monitor the forecast stays empty: finished at the first question.
    SCrew lonely(host, 300, false);
    // With no picture to ask there is no threat and no time to run down, so one update leaves the
    // roll neutral and the evasion over.
    AI::CPlaneCollisionEvasion evasion(&lonely.ai, 0);
    evasion.update(0.02);
    EXPECT_EQ(lonely.rollError(), 0);
    EXPECT_EQ(evasion.status(), AI::MANEUVER_FINISHED);
    // Without an AI the evasion cannot run, whereas the spin recovery and the braking below report
    // themselves finished in the same case.
    AI::CPlaneCollisionEvasion orphan(nullptr, 0);
    EXPECT_EQ(orphan.status(), AI::MANEUVER_CANNOT_RUN);
}

TEST_F(PilotFixture, TheCollisionWatchStartsAnEvasionUnlessNoseDownLow)
{
    host.withInput = true;
    SCrew crew(host, 100);
    SThreat threat(host, 200, 200, 800, 100, -100, 0, 0);
    crew.plane.monitor()->hasPicture = true;
    crew.picture().forecast = forecastOf(host, 200, 0.5f); // within the 1.15 s threshold
    crew.ai.control(0.02f);
    // The forecast alone would be near enough, so only the switch holds the evasion back.
    EXPECT_EQ(crew.ai.getEmergencyManeuver(), nullptr) << "the watch is off";
    crew.ai.setCollisionWatch(true);
    crew.picture().forecast = forecastOf(host, 200, 2);
    crew.ai.control(0.02f);
    EXPECT_EQ(crew.ai.getEmergencyManeuver(), nullptr) << "beyond the threshold";
    crew.picture().forecast = forecastOf(host, 200, 0.5f);
    crew.ai.control(0.02f);
    ASSERT_NE(crew.ai.getEmergencyManeuver(), nullptr);
    EXPECT_EQ(crew.ai.getEmergencyManeuver()->getKind(), AI::EManeuverKind::COLLISION_EVASION);
    // The first period is looked at, not the last, because the evasion has since asked with its
    // own.
    EXPECT_EQ(crew.picture().periods.front(), 0.25f);

    // The safe heights: level 200 m, 300 m at 45 degrees of bank, toward
    // 600 m from 15 to 45 degrees of dive.
    const AI::SPlaneAIProfile& p = *crew.profile;
    // The arguments after the profile are bank and pitch. The sign of the bank does not count and
    // a climb adds nothing: -22.5 degrees is half of 45, giving 200 + 0.5 x 100 = 250. A dive of
    // 30 degrees is half way from 15 to 45, giving 200 + 0.5 x 400 = 400; past 45 degrees the
    // height stays at 600.
    EXPECT_FLOAT_EQ(AI::CPlaneAI::safeHeight(p, 0, 0), 200);
    EXPECT_FLOAT_EQ(AI::CPlaneAI::safeHeight(p, 45, 0), 300);
    EXPECT_FLOAT_EQ(AI::CPlaneAI::safeHeight(p, -22.5f, 5), 250);
    EXPECT_FLOAT_EQ(AI::CPlaneAI::safeHeight(p, 0, -30), 400);
    EXPECT_FLOAT_EQ(AI::CPlaneAI::safeHeight(p, 0, -60), 600);

    SCrew low(host, 300);
    low.plane.fly(0, 150, 0, 100, 0, 0);
    low.plane.monitor()->hasPicture = true;
    // The same forecast that started an evasion at 800 m, so the height makes the difference.
    low.picture().forecast = forecastOf(host, 200, 0.5f);
    low.ai.setCollisionWatch(true);
    low.ai.control(0.02f);
    EXPECT_EQ(low.ai.getEmergencyManeuver(), nullptr) << "150 m is below the level safe height";
}

TEST_F(PilotFixture, SpinRecoveryYawsAgainstTheRotationUnevenly)
{
    SCrew crew(host, 100);
    AI::CPlaneSpinRecovery recovery(&crew.ai, 0);
    struct SCase
    {
        float roll, yaw, eYaw, eRoll;
    };
    // m = 2: both rates at or past their limits (90 and 8 deg/s).
    for (const SCase c : {SCase{100, 10, -5.0f / 3, 5}, SCase{100, -10, -5.0f / 9, 5}, SCase{-100, 10, -5.0f / 3, -5}})
    {
        crew.plane.rotate(c.roll, c.yaw);
        // Each rate counts as its share of the limit, at most 1: 100 / 90 and 10 / 8 both count 1,
        // together 2.
        EXPECT_FLOAT_EQ(AI::CPlaneSpinRecovery::spinMeasure(c.roll, c.yaw, 90, 8, nullptr, nullptr), 2);
        recovery.update(0.02);
        EXPECT_NEAR(crew.yawError(), c.eYaw, 1e-5) << c.roll << ", " << c.yaw;
        // The roll error takes the sign of the roll rate, while the yaw error stays at -5/3 when
        // only the roll is reversed.
        EXPECT_FLOAT_EQ(crew.rollError(), c.eRoll) << c.roll << ", " << c.yaw;
        EXPECT_FLOAT_EQ(crew.speedError(), -1);
        EXPECT_FALSE(crew.ai.isVerticalSpeedMode());
        EXPECT_EQ(recovery.status(), AI::MANEUVER_RUNNING);
    }
    // Both rates below half their limits and the nose level: over.
    crew.plane.rotate(40, 3);
    // There is no update in between: the status is worked out from the present rates, here 40 / 90
    // = 0.44 and 3 / 8 = 0.38. It is not kept either, so a faster roll, 50 / 90 = 0.56, makes the
    // recovery run again.
    EXPECT_EQ(recovery.status(), AI::MANEUVER_FINISHED);
    crew.plane.rotate(50, 3);
    EXPECT_EQ(recovery.status(), AI::MANEUVER_RUNNING) << "the roll rate above 52.5 % of its limit";
    AI::CPlaneSpinRecovery orphan(nullptr, 0);
    EXPECT_EQ(orphan.status(), AI::MANEUVER_FINISHED);
}

TEST_F(PilotFixture, BrakingLevelsOffOrClimbsLowAndEndsBelowNinetyPercent)
{
    SCrew crew(host, 100);
    AI::CPlaneBraking braking(&crew.ai, 0);
    crew.plane.rotate(0, 8);
    // Just above the 234 at which braking ends; 233 further down is just below it.
    crew.plane.instruments.cas = 250; // 0.9 x 260 = 234
    braking.update(0.02);
    EXPECT_FLOAT_EQ(crew.pitchError(), 0) << "level already, high up";
    EXPECT_FLOAT_EQ(crew.rollError(), 0);
    EXPECT_FLOAT_EQ(crew.yawError(), -1) << "-0.125 x the yaw rate";
    EXPECT_FLOAT_EQ(crew.speedError(), -1);
    EXPECT_EQ(braking.status(), AI::MANEUVER_RUNNING);
    // Only the height above ground changes; the aircraft still flies level at the same speed, so
    // the new pitch error comes from being low.
    crew.plane.agl = 300;
    braking.update(0.02);
    EXPECT_FLOAT_EQ(crew.pitchError(), 15) << "toward 45 degrees up below 500 m, at most 15";
    crew.plane.instruments.cas = 233;
    EXPECT_EQ(braking.status(), AI::MANEUVER_FINISHED);
    AI::CPlaneBraking orphan(nullptr, 0);
    EXPECT_EQ(orphan.status(), AI::MANEUVER_FINISHED);
}

namespace
{
// Straight ahead at 800 m and 150 km/h.
class CStraightOn : public AI::CPlaneFlyInDirection
{
public:
    using CPlaneFlyInDirection::CPlaneFlyInDirection;
    // Direction, altitude and speed are those the crew already flies once a test sets the airspeed
    // to 150. The normal errors are then zero, and anything else in a regulator comes from what
    // the test is about.
    void getTargetDirection(float out[3]) override { out[0] = 1, out[1] = 0, out[2] = 0; }
    float getTargetAltitude() override { return 800; }
    float getTargetSpeed() override { return 150; }
};
} // namespace

TEST_F(PilotFixture, TheFlightControllerBanksAwayFromANearCollision)
{
    SCrew crew(host, 100);
    SThreat threat(host, 200, 200, 800, 100, -100, 0, 0); // to the +z wing
    crew.plane.instruments.cas = 150;
    CStraightOn controller(&crew.ai, 0);
    controller.update(0.02);
    EXPECT_FLOAT_EQ(crew.rollError(), 0) << "no picture";
    crew.plane.monitor()->hasPicture = true;
    crew.picture().forecast = forecastOf(host, 200, 12);
    controller.update(0.02);
    EXPECT_FLOAT_EQ(crew.rollError(), 0) << "10 s or more away";
    EXPECT_EQ(crew.picture().periods.back(), 0.5f);
    // 2 s away: 0.8 of a 30 degree bank away from it, limited to 5 degrees.
    crew.picture().forecast = forecastOf(host, 200, 2);
    // The weight falls to nothing at 10 s: 1 - 2 / 10 = 0.8, and 0.8 x 30 = 24 degrees, which the
    // limit cuts to 5.
    controller.update(0.02);
    EXPECT_FLOAT_EQ(crew.rollError(), -5);
    // The mirror image of the first position, so the bank has to change its sign and nothing else.
    threat.fly(200, 800, -100, -100, 0, 0);
    controller.update(0.02);
    EXPECT_FLOAT_EQ(crew.rollError(), 5) << "the threat on the other wing";
}

TEST_F(PilotFixture, AStoppedEngineWithoutAutoStartIsPulsedEveryQuarterSecond)
{
    namespace C = AI::AIControl;
    SCrew crew(host, 100);
    crew.plane.instruments.cas = 150;
    CStraightOn controller(&crew.ai, 0);
    std::vector<int> clicks;
    // One controller serves both start modes and the running engine after them. Forty ticks are
    // 0.8 s, longer than three pulse periods, so a pulse due in any of the runs would show.
    for (const uint32_t startMode : {0u, 1u})
    {
        crew.plane.engines[0].state = 0;
        crew.plane.engines[0].startMode = startMode;
        clicks.clear();
        for (int tick = 0; tick < 40; ++tick)
        {
            // The button has to be cleared before each update; otherwise the value of one pulse
            // would be read again on the ticks after it.
            crew.ai.getControls().setButton(C::kAllEnginesSwitch, 0); // as the control step does
            controller.update(0.02);
            if (crew.ai.getControls().button(C::kAllEnginesSwitch)->getValue() == 73)
                clicks.push_back(tick);
        }
        // A quarter second is 12.5 ticks of 0.02 s, so the next pulse falls on the 13th tick after
        // the last one.
        if (startMode == 0)
            EXPECT_EQ(clicks, (std::vector<int>{0, 13, 26, 39}));
        else
            EXPECT_TRUE(clicks.empty()) << "its control unit starts it";
    }
    crew.plane.engines[0].state = 1;
    // Back to the mode that was pulsed above, so that only the running state keeps the button at
    // rest.
    crew.plane.engines[0].startMode = 0;
    for (int tick = 0; tick < 40; ++tick)
    {
        crew.ai.getControls().setButton(C::kAllEnginesSwitch, 0);
        controller.update(0.02);
        EXPECT_EQ(crew.ai.getControls().button(C::kAllEnginesSwitch)->getValue(), 0) << "running";
    }
}

TEST_F(PilotFixture, TheTestModeStepsTheBankThroughItsCycle)
{
    SCrew crew(host, 100);
    crew.plane.instruments.cas = 150;
    CStraightOn controller(&crew.ai, 0);
    controller.update(0.02);
    EXPECT_EQ(crew.rollError(), 0) << "the normal errors while the switch is off";
    EXPECT_FLOAT_EQ(crew.speedError(), 0);
    // A static switch shared by all pilots. It has to be turned off again below, or later tests in
    // the same process would fly in test mode; the checks in between are EXPECTs, so a failed one
    // does not skip that line.
    AI::SPlaneAISettings::s_bShowAIDebugInfo = true;
    // "testTimer" 1: b + v for the first second of the 4 s cycle, then b,
    // b - v, b; the speed error toward "testSpeed".
    std::vector<float> rolls;
    // 200 ticks of 0.02 s make one whole cycle of 4 s.
    for (int tick = 0; tick < 200; ++tick)
    {
        controller.update(0.02);
        // One sample in each second, at ticks 10, 60, 110 and 160: well away from the changes at
        // whole seconds, where rounding of the summed time could pick either side.
        if (tick % 50 == 10)
            rolls.push_back(crew.rollError());
        EXPECT_EQ(crew.pitchError(), 0);
        EXPECT_FLOAT_EQ(crew.speedError(), 50);
    }
    AI::SPlaneAISettings::s_bShowAIDebugInfo = false;
    // With b = 0 and v = 10 the four seconds give 10, 0, -10 and 0.
    EXPECT_EQ(rolls, (std::vector<float>{10, 0, -10, 0}));
    EXPECT_FALSE(crew.ai.isVerticalSpeedMode());
}
