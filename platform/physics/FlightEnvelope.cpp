#include "platform/physics/FlightEnvelope.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Filters.h"
#include "platform/physics/PhysicsConstants.h"
#include "platform/physics/Pilot.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Kestrin
{
namespace
{
constexpr double kTick = 0.02;
constexpr int kGroundSubsteps = 5;
constexpr double kRadToDeg = 57.29577951308232;

double limit(double v)
{
    return CMathematics::limitValue(v, -1, 1);
}

// One aeroplane of the type and the test pilot who flies it.
class CTestFlight
{
public:
    explicit CTestFlight(int32_t type) : m_pPlane(CAeroplane::createAeroplane(type))
    {
        if (!m_pPlane)
            return;
        m_pPlane->setTerrain(&m_Ground);
        m_Pilot.setAeroplane(m_pPlane.get());
    }
    bool valid() const { return m_pPlane != nullptr; }
    CAeroplane& plane() { return *m_pPlane; }

    bool fly(double altitude, double kmh)
    {
        const double at[3] = {0, altitude, 0};
        return m_pPlane->setInTheFlight(at, 0, kmh / 3.6) == 0;
    }

    void throttle(double value)
    {
        for (int e = 1; e <= m_pPlane->getNumberOfEngines(); ++e)
            m_Pilot.setEngineAxisSignal(e, ENGINE_AXIS_THROTTLE, value);
    }
    double trimmedThrottle() const { return m_pPlane->getNumberOfEngines() ? m_pPlane->getEngineThrottle(0) : 0; }

    void tick()
    {
        const bool contact = m_pPlane->getPointerToLandingGear()->isAnyContact();
        const int substeps = contact ? kGroundSubsteps : 1;
        for (int i = 0; i < substeps; ++i)
        {
            m_Pilot.simulation(kTick / substeps);
            m_pPlane->simulation(kTick / substeps);
        }
        m_dTime += kTick;
    }

    // Readings.
    const CDynamicBody& body() const { return *m_pPlane->getPointerToDynamicBody(); }
    double height() const { return body().getPosition()[1]; }
    double tas() const { return m_pPlane->getVectorTAS_ocs().length(); }
    double ias() const
    {
        return tas() * std::sqrt(m_pPlane->getPointerToInstruments()->m_fAirDensity / kSeaLevelDensity);
    }
    double vario() const { return body().getVelocity()[1]; }
    void attitude(double& heading, double& pitch, double& roll) const
    {
        double yaw;
        body().getYawPitchRoll(yaw, pitch, roll);
        heading = -yaw;
    }
    double sideslip() const
    {
        const Vec3 v = m_pPlane->getVectorTAS_ocs();
        const double speed = v.length();
        return speed > 1 ? std::asin(limit(v[2] / speed)) : 0;
    }
    double time() const { return m_dTime; }

    // The holds, each one tick's signal.
    // Roll: towards a bank (rad, right wing down positive).
    void holdBank(double bank)
    {
        double heading, pitch, roll;
        attitude(heading, pitch, roll);
        const double p = body().getAngularVelocity()[0];
        m_Pilot.setRollSignal(limit(2.0 * (bank - roll) - 0.6 * p));
    }
    // Yaw: the ball in the middle.
    void holdBall() { m_Pilot.setYawSignal(limit(3.0 * sideslip())); }
    // Pitch: towards a pitch attitude (rad), the integral finding the trim
    // (not on the ground, where the tail or the wheels may hold the nose).
    void holdPitch(double target, bool integrate = true)
    {
        double heading, pitch, roll;
        attitude(heading, pitch, roll);
        const double q = body().getAngularVelocity()[2];
        const double error = target - pitch;
        if (integrate)
            m_dPitchIntegral = CMathematics::limitValue(m_dPitchIntegral + 1.0 * error * kTick, -1, 1);
        m_Pilot.setPitchSignal(limit(5.0 * error - 1.0 * q + m_dPitchIntegral));
    }
    // The stick the pitch hold starts from.
    void presetPitchStick(double stick) { m_dPitchIntegral = CMathematics::limitValue(stick, -1, 1); }
    // Height through the pitch attitude.
    void holdHeight(double target)
    {
        const double error = target - height();
        m_dOuterIntegral = CMathematics::limitValue(m_dOuterIntegral + 0.0005 * error * kTick, -0.2, 0.2);
        holdPitch(CMathematics::limitValue(0.01 * error - 0.06 * vario() + m_dOuterIntegral, -0.35, 0.5));
    }
    // Indicated airspeed (m/s) through the pitch attitude: faster, nose up.
    void holdSpeed(double target)
    {
        const double error = ias() - target;
        m_dOuterIntegral = CMathematics::limitValue(m_dOuterIntegral + 0.004 * error * kTick, -0.3, 0.5);
        const double accel = body().getAcceleration_ocs()[0];
        holdPitch(CMathematics::limitValue(0.03 * error + 0.03 * accel + m_dOuterIntegral, -0.3, 0.6));
    }
    // On the ground: the heading (rad) with the rudder.
    void holdHeading(double target)
    {
        double heading, pitch, roll;
        attitude(heading, pitch, roll);
        const double r = -body().getAngularVelocity()[1];
        m_Pilot.setYawSignal(limit(8.0 * (target - heading) - 2.0 * r));
    }
    CPilot& pilot() { return m_Pilot; }
    // Held where it stands for that long (s), as chocks hold it.
    void holdInPlace(double seconds)
    {
        CDynamicBody& held = *m_pPlane->getPointerToDynamicBody();
        const Vec3 at = held.getPositionVector();
        const Quat attitude = held.getOrientationQuaternion();
        for (int n = static_cast<int>(seconds * 50 + 0.5); n > 0; --n)
        {
            tick();
            held.setPosition(at);
            held.setOrientation(attitude);
            held.setVelocity(Vec3(0, 0, 0));
            held.setAngularVelocity(Vec3(0, 0, 0));
        }
    }

private:
    CEarth_Terrain m_Ground;
    std::unique_ptr<CAeroplane> m_pPlane;
    CPilot m_Pilot;
    double m_dTime = 0;
    double m_dPitchIntegral = 0;
    double m_dOuterIntegral = 0;
};

// The speed at which the type stalls in 1 g flight at sea level, from its
// data: a first guess for the flights that look for the real figures.
double estimatedStallSpeed(int32_t typeNumber)
{
    const SAeroplaneType* type = CAeroplaneTypes::loaded().getType(typeNumber);
    if (!type)
        return 100;
    const double mass = type->emptyMass + type->fuel;
    return std::sqrt(2 * mass * kGravity / (kSeaLevelDensity * type->wingArea * type->clMax)) * 3.6;
}
} // namespace

double CFlightEnvelope::topSpeed(int32_t typeNumber, double altitude)
{
    // The fastest speed at which the trim asks no more than full throttle,
    // then flown level at full throttle until the speed settles.
    // "Sea level" is flown at 100 m, clear of the ground's effect.
    const double flown = std::max(altitude, 100.0);
    double low = estimatedStallSpeed(typeNumber) * 1.3, high = 1200;
    for (int i = 0; i < 30; ++i)
    {
        CTestFlight flight(typeNumber);
        if (!flight.valid())
            return 0;
        const double mid = 0.5 * (low + high);
        (flight.fly(flown, mid) && flight.trimmedThrottle() < 0.999 ? low : high) = mid;
    }
    CTestFlight flight(typeNumber);
    flight.fly(flown, low);
    flight.throttle(1);
    double sum = 0;
    int samples = 0;
    for (int n = 0; n < 60 * 50; ++n)
    {
        flight.holdBank(0);
        flight.holdBall();
        flight.holdHeight(flown);
        flight.tick();
        if (n >= 40 * 50)
        {
            sum += flight.tas();
            ++samples;
        }
    }
    return sum / samples * 3.6;
}

double CFlightEnvelope::drift(int32_t typeNumber, double altitude, double speed, double seconds)
{
    CTestFlight flight(typeNumber);
    if (!flight.valid() || !flight.fly(altitude, speed))
        return 0;
    double worst = 0;
    for (int n = static_cast<int>(seconds * 50 + 0.5); n > 0; --n)
    {
        flight.tick();
        worst = std::max(worst, std::fabs(flight.height() - altitude));
    }
    return worst;
}

double CFlightEnvelope::bestClimb(int32_t typeNumber, double& speed)
{
    // Each speed flown 40 s at full throttle near sea level, the rate of
    // the last 15 s; the best speed by golden-section search (the rate has
    // one top between the stall and the top speed) to within 2 km/h.
    auto rateAt = [typeNumber](double kmh) {
        CTestFlight flight(typeNumber);
        if (!flight.valid() || !flight.fly(300, kmh))
            return -1e9;
        flight.throttle(1);
        double start = 0;
        for (int n = 0; n < 40 * 50; ++n)
        {
            flight.holdBank(0);
            flight.holdBall();
            flight.holdSpeed(kmh / 3.6);
            flight.tick();
            if (n == 25 * 50)
                start = flight.height();
        }
        return (flight.height() - start) / 15.0;
    };
    constexpr double kGolden = 0.6180339887498949;
    const double stall = estimatedStallSpeed(typeNumber);
    double low = stall * 1.2, high = stall * 3.2;
    double a = high - kGolden * (high - low), b = low + kGolden * (high - low);
    double rateA = rateAt(a), rateB = rateAt(b);
    while (high - low > 2)
    {
        if (rateA > rateB)
        {
            high = b;
            b = a;
            rateB = rateA;
            a = high - kGolden * (high - low);
            rateA = rateAt(a);
        }
        else
        {
            low = a;
            a = b;
            rateA = rateB;
            b = low + kGolden * (high - low);
            rateB = rateAt(b);
        }
    }
    speed = rateA > rateB ? a : b;
    return std::max(rateA, rateB);
}

double CFlightEnvelope::timeToHeight(int32_t typeNumber, double speed, double height)
{
    CTestFlight flight(typeNumber);
    if (!flight.valid() || !flight.fly(20, speed))
        return 0;
    flight.throttle(1);
    for (int n = 0; n < 3600 * 50; ++n)
    {
        if (flight.height() >= height)
            return flight.time();
        flight.holdBank(0);
        flight.holdBall();
        flight.holdSpeed(speed / 3.6);
        flight.tick();
    }
    return flight.time();
}

double CFlightEnvelope::stallSpeed(int32_t typeNumber)
{
    // Level at 1000 m, idle, holding the height as the speed bleeds off:
    // the indicated speed when the wing stalls.
    CTestFlight flight(typeNumber);
    if (!flight.valid() || !flight.fly(1000, estimatedStallSpeed(typeNumber) * 1.6))
        return 0;
    flight.throttle(0);
    for (int n = 0; n < 180 * 50; ++n)
    {
        flight.holdBank(0);
        flight.holdBall();
        flight.holdHeight(1000);
        flight.tick();
        if (flight.plane().isStalled())
            return flight.ias() * 3.6;
    }
    return 0;
}

STakeOff CFlightEnvelope::takeOff(int32_t typeNumber)
{
    STakeOff run;
    CTestFlight flight(typeNumber);
    if (!flight.valid())
        return run;
    CAeroplane& plane = flight.plane();
    for (int e = 1; e <= plane.getNumberOfEngines(); ++e)
        flight.pilot().startEngine(e);
    for (int n = 0; n < 20 * 50; ++n)
        flight.tick();
    // The run starts at full power: the chocks (or the brakes) hold the
    // aeroplane while the engine runs up.
    flight.throttle(1);
    flight.holdInPlace(5);
    const double* start = flight.body().getPosition();
    const double x0 = start[0], z0 = start[2];
    double heading0, pitch0, roll0;
    flight.attitude(heading0, pitch0, roll0);
    (void)pitch0;
    // The pilot runs nearly level (the tail up, little drag) to just below
    // the stall speed, then rotates to the attitude at which the wing lifts
    // the aeroplane at about 1.1 times its stall speed; he keeps straight
    // with the rudder and the wings level.
    const SAeroplaneType& type = plane.getType();
    const double liftOff = (0.82 * type.clMax - type.cl0) / type.clAlpha;
    const double rotate = 0.9 * estimatedStallSpeed(typeNumber) / 3.6;
    constexpr double kRunAttitude = 0.04;
    // The stick that holds the lift-off attitude against the wing's and the
    // tail's pitching moment.
    const double rotateStick = (-type.cm0 - type.cmAlpha * std::sin(liftOff)) / (type.cmElevator * type.elevatorMax);
    bool rotated = false;
    for (int n = 0; n < 120 * 50; ++n)
    {
        flight.holdHeading(heading0);
        flight.holdBank(0);
        if (!rotated && flight.tas() > rotate)
        {
            rotated = true;
            flight.presetPitchStick(rotateStick);
        }
        flight.holdPitch(rotated ? liftOff : kRunAttitude, rotated);
        flight.tick();
        double heading, pitch, roll;
        flight.attitude(heading, pitch, roll);
        double error = heading - heading0;
        error -= 2 * kPi * std::round(error / (2 * kPi));
        run.headingError = std::max(run.headingError, std::fabs(error) * kRadToDeg);
        const double* p = flight.body().getPosition();
        // The run's line: along the heading it started with.
        const double across = -(p[0] - x0) * std::sin(heading0) + (p[2] - z0) * std::cos(heading0);
        run.sideways = std::max(run.sideways, std::fabs(across));
        bool wheels = false;
        for (const CGearPost& post : plane.getPointerToLandingGear()->getGearPosts())
            wheels = wheels || post.getPointerToWheel()->isInContact();
        if (!plane.getPointerToLandingGear()->isAnyContact() && !wheels)
        {
            run.liftOffSpeed = flight.tas() * 3.6;
            run.distance = std::hypot(p[0] - x0, p[2] - z0);
            return run;
        }
    }
    return run;
}

double CFlightEnvelope::rollRate(int32_t typeNumber, double speed)
{
    CTestFlight flight(typeNumber);
    if (!flight.valid() || !flight.fly(1000, speed))
        return 0;
    double best = 0;
    flight.pilot().setRollSignal(1);
    for (int n = 0; n < 3 * 50; ++n)
    {
        flight.tick();
        best = std::max(best, flight.body().getAngularVelocity()[0] * kRadToDeg);
    }
    return best;
}

double CFlightEnvelope::turnTime(int32_t typeNumber, double speed, double bankDegrees)
{
    CTestFlight flight(typeNumber);
    if (!flight.valid() || !flight.fly(1000, speed))
        return 0;
    flight.throttle(1);
    double heading, pitch, roll;
    flight.attitude(heading, pitch, roll);
    double turned = 0, last = heading;
    for (int n = 0; n < 300 * 50; ++n)
    {
        flight.holdBank(bankDegrees / kRadToDeg);
        flight.holdBall();
        flight.holdHeight(1000);
        flight.tick();
        flight.attitude(heading, pitch, roll);
        double step = heading - last;
        step -= 2 * kPi * std::round(step / (2 * kPi));
        turned += step;
        last = heading;
        if (std::fabs(turned) >= 2 * kPi)
            return flight.time();
    }
    return 0;
}

SFlightEnvelope CFlightEnvelope::measure(int32_t typeNumber)
{
    SFlightEnvelope e;
    if (!CAeroplaneTypes::loaded().getType(typeNumber))
        return e;
    e.topSpeedSeaLevel = topSpeed(typeNumber, 0);
    e.topSpeed3000 = topSpeed(typeNumber, 3000);
    e.cruiseSpeed = 0.85 * topSpeed(typeNumber, 1000);
    e.driftMetres = drift(typeNumber, 1000, e.cruiseSpeed, 60);
    e.bestClimbRate = bestClimb(typeNumber, e.bestClimbSpeed);
    e.timeTo3000 = timeToHeight(typeNumber, e.bestClimbSpeed, 3000);
    e.stallSpeed = stallSpeed(typeNumber);
    const STakeOff run = takeOff(typeNumber);
    e.takeOffRoll = run.distance;
    e.liftOffSpeed = run.liftOffSpeed;
    e.rollRate = rollRate(typeNumber, 150);
    e.turnTime = turnTime(typeNumber, std::max(e.bestClimbSpeed, 1.6 * e.stallSpeed), 60);
    return e;
}
} // namespace Kestrin
