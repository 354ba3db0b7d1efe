/*
 * Drives a tracked vehicle and animates its running gear, on the owner's side and on a network
 * copy. On the owner, drive turns the inputs into steering angle, engine force and motion, then
 * advances m_fTrackOffset and m_fWheelAngle by the distance covered. On a copy, networkUpdate
 * advances the same two fields from the observed motion, smoothed in m_ReplicaVelocity.
 * collectArgValues and collectAnimArgs turn them into animation arguments through the shared
 * putRunningGearArgs. init must come first, since it makes the track distance positive, and both
 * paths divide by it.
 */
#include "vehicles/Tank.h"

#include "objects/AnimationValRun.h"
#include "objects/MathHelpers.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// Share of the track distance one tick may add. Under one half, the repeating pattern cannot seem
// to run the wrong way, and a single correction is enough to wrap the offset.
constexpr float kTrackStepLimit = 0.49f;
constexpr float kEngineOn = 0.001f;
constexpr double kStoppedSpeed = 0.01;
constexpr float kReplicaSmoothing = 0.1f;

// The tracks' arguments and, on a tank that has them, the road wheels',
// through put(id, value, flags): the owner's list and a copy's table alike.
template <class Put> void putRunningGearArgs(Put&& put, float track, bool wheels, float wheelValue, uint16_t flags)
{
    put(ARG_TRACK_LEFT, track, flags);
    put(ARG_TRACK_RIGHT, track, flags);
    if (wheels)
    {
        put(ARG_WHEELS, wheelValue, flags);
        put(ARG_WHEELS_RIGHT, wheelValue, flags);
    }
}
} // namespace

CTank::CTank(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CDrivenVehicle(gid, configHash, owner, GOT_TANK)
{
    m_fStartEngineForce = 4000;
    m_fMaxEngineForce = 10000;
    m_fSpeedLow = m_fSpeedHigh = m_fPrioritySpeed;
    m_Drive.turnShift = 1.3f;
}

bool CTank::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CVehicle::init(reader, attributes))
        return false;
    // Reset ahead of readDriveConfig, so that nothing read into the drive state is lost.
    m_Drive = SDriveState{};
    if (reader)
    {
        readDriveConfig(*reader, {.maxEngineForce = 10000.0f, .cBraking = 1.0f, .wheelRadius = 0.0f, .turnShift = 3.0f});
        m_fWidthTrack = reader->GetVarFloat("WidthTrack", 3.0f);
        m_fLengthTrack = reader->GetVarFloat("LengthTrack", 5.0f);
        m_fStartEngineForce = reader->GetVarFloat("StartEngineForce", 4000.0f);
        m_fTrackDistance = reader->GetVarFloat("TrackDistance", 0.3f);
        m_fTransmissionK2 = reader->GetVarFloat("MaxTransmissionKoeff2", 1.0f);
        m_fThresholdK2 = limitThreshold(reader->GetVarFloat("TransmissionTresholdSpeedK2", 0.1f));
        m_fTurnAngleLow = 20 * Math::kRadiansPerDegreeF;
        // Entries 0 and 1 are the angles at low and high speed, 3 and 4 the speeds as shares of
        // the priority speed; entry 2 is not read. With 20, 10, 0, 0.25, 0.8 and a priority speed
        // of 10, the angle is 20 degrees up to 2.5, 10 above 8, and 15 at 5.25.
        if (const CFGVARIABLE* angles = reader->GetVar("MaxTurningAngle"); angles && angles->AllVals >= 1)
        {
            const int count = std::min<int>(angles->AllVals, 5);
            const float p = m_fPrioritySpeed;
            m_fTurnAngleLow = m_fTurnAngleHigh = angles->apVal[0]->F * Math::kRadiansPerDegreeF;
            if (count >= 2)
                m_fTurnAngleHigh = angles->apVal[1]->F * Math::kRadiansPerDegreeF;
            m_fSpeedHigh = p;
            m_fSpeedLow = 0.25f * p;
            float low = 0.25f;
            if (count >= 4)
            {
                low = std::clamp(angles->apVal[3]->F, 0.0f, 1.0f);
                m_fSpeedLow = p * low;
            }
            // The low share is the lower bound here, so the two speeds cannot change places.
            if (count >= 5)
                m_fSpeedHigh = p * std::clamp(angles->apVal[4]->F, low, 1.0f);
        }
    }
    // The wheel angle is a distance divided by the radius, so a zero radius must mean no wheels.
    m_bHasWheels = m_fWheelRadius != 0 ? 1 : 0;
    if (!(m_fTrackDistance > 0))
        m_fTrackDistance = 0.3f;
    m_ContactPoints[0].localOffset[0] = m_fLengthTrack / 2;
    m_ContactPoints[1].localOffset[0] = -m_fLengthTrack / 2;
    // Observation starts from the present pose, so the first network step does not measure a jump
    // from an older one.
    m_Observed.reset(getPosition(), m_Orientation);
    return true;
}

float CTank::turningAngleAt(float g) const
{
    if (g > m_fSpeedHigh)
        return m_fTurnAngleHigh;
    if (g > m_fSpeedLow && m_fSpeedHigh > m_fSpeedLow)
        return m_fTurnAngleLow +
               (m_fTurnAngleHigh - m_fTurnAngleLow) * (g - m_fSpeedLow) / (m_fSpeedHigh - m_fSpeedLow);
    return m_fTurnAngleLow;
}

void CTank::drive(float dt)
{
    SDriveState& d = m_Drive;
    readDriveInputs(d);
    // Steering and throttle settle before updateParking, which decides from the resulting engine
    // and brake whether this tick moves at all.
    d.beginStep(m_bDead != 0, getCrewMember() != nullptr, dt);
    d.followSteering(dt);
    d.followThrottle(dt);
    d.engine = std::clamp(d.engine, -1.0f, 1.0f);
    updateParking(d.engine, d.brake);
    if (!m_bParked)
    {
        // Speed is taken before integrateMotion, so angle, transmission, force and track step all
        // rest on the speed at the start of the tick.
        const float g = length3f(getVelocity());
        m_fTurnAngle = turningAngleAt(g) * d.steer;
        m_fTransmission = transmissionAt(g);
        const float force = engineForce(d.engine, m_fStartEngineForce, m_fMaxEngineForce, m_fTransmission);
        const float radius = turningRadiusOf(m_fLengthTrack, m_fTurnAngle);
        float sigma = 1;
        integrateMotion(dt, force, radius, m_fCBraking * d.brake, sigma);
        const float step =
            std::clamp(sigma * g * dt, -kTrackStepLimit * m_fTrackDistance, kTrackStepLimit * m_fTrackDistance);
        // The offset stays from 0 up to the track distance. At 0.3, a speed of 10 over 0.02 s
        // would add 0.2; the limit makes it 0.147, and from 0.25 the offset wraps to 0.097.
        m_fTrackOffset += step;
        if (m_fTrackOffset >= m_fTrackDistance)
            m_fTrackOffset -= m_fTrackDistance;
        if (m_fTrackOffset < 0)
            m_fTrackOffset += m_fTrackDistance;
        if (m_bHasWheels)
            m_fWheelAngle = wrapInto(m_fWheelAngle + g / m_fWheelRadius * sigma * dt, Math::kTwoPiF);
    }
    // Runs while parked too, so the engine state stays current. The request to keep running lasts
    // one tick and must be set again for the next.
    updateEngineState(*this, m_EngineSlots, m_SoundSlots, d, m_bKeepEngineRunning != 0, dt);
    m_bKeepEngineRunning = 0;
}

bool CTank::isStopped() const
{
    // Forward throttle counts as moving even while the speed is still zero, as when the tank is
    // about to pull away.
    if (m_Drive.engine > kEngineOn)
        return false;
    return !(landSpeed() > kStoppedSpeed);
}

void CTank::getCornerPoints(double corners[4][3]) const { footprintCorners(m_fLengthTrack, m_fWidthTrack, corners); }

void CTank::collectArgValues(TAnimationVals& list)
{
    CVehicle::collectArgValues(list);
    // Eight is the full load: steering, two tracks, two wheel arguments, two for dust, one for
    // engine load. Another argument needs a larger run.
    TArgRun<8> run;
    // Straight ahead is 0.5; 20 degrees of steering angle gives about 0.556.
    run.put(ARG_STEERING, m_fTurnAngle / Math::kTwoPiF + 0.5f, 0);
    const auto put = [&run](int32_t id, float value, uint16_t flags) { run.put(id, value, flags); };
    putRunningGearArgs(put, m_fTrackOffset / m_fTrackDistance, m_bHasWheels, m_fWheelAngle / Math::kTwoPiF, kCyclicArgFlags);
    float dust[2];
    dustArgValues(landSpeed(), dust);
    run.put(ARG_DUST, dust[0], 0);
    run.put(m_iWheelSmokeArg, dust[1], 0);
    run.put(ARG_ENGINE_LOAD, engineLoadArgNow(), 0);
    run.flush(list);
}

void CTank::networkUpdate(float timeStep, float delay)
{
    CVehicle::networkUpdate(timeStep, delay);
    if (!(timeStep > 0))
        return;
    m_Observed.observe(getPosition(), getWorldTransform(), timeStep, m_fLengthBetweenAxis, true);
    const float* ve = m_Observed.velocity;
    const float sigma = headingAgainst(m_Observed.heading, ve) ? -1.0f : 1.0f;
    // Read before the smoothing below, so the gear turns at the speed smoothed up to the previous
    // step.
    const float replicaSpeed = length3f(m_ReplicaVelocity);
    const float limit = kTrackStepLimit * m_fTrackDistance;
    m_fTrackOffset =
        wrapInto(m_fTrackOffset + std::clamp(replicaSpeed * sigma * timeStep, -limit, limit), m_fTrackDistance);
    if (m_bHasWheels)
        m_fWheelAngle = wrapInto(m_fWheelAngle + sigma / m_fWheelRadius * replicaSpeed * timeStep, Math::kTwoPiF);
    // Each step closes a tenth of the gap, whatever its length: towards an observed 10, the value
    // goes 0, 1, 1.9, 2.71. This evens out jerks in the received positions.
    for (int i = 0; i < 3; ++i)
        m_ReplicaVelocity[i] += (ve[i] - m_ReplicaVelocity[i]) * kReplicaSmoothing;
}

void CTank::collectAnimArgs(TArgTable& table)
{
    CVehicle::collectAnimArgs(table);
    const auto set = [&table](int32_t id, float value, uint16_t flags) { setArg(table, id, value, flags); };
    putRunningGearArgs(set, m_fTrackOffset / m_fTrackDistance, m_bHasWheels, m_fWheelAngle / Math::kTwoPiF,
                       kReplicaCyclicArgFlags);
    if (m_bHasWheels)
        setArg(table, ARG_STEERING, m_Observed.visualSteer / Math::kPiF + 0.5f, 0);
    setReplicaDustArgs(table, length3f(m_ReplicaVelocity), m_iWheelSmokeArg);
    setArg(table, ARG_ENGINE_LOAD, engineLoadArg(*this), 0);
}
} // namespace SimulationSystem
