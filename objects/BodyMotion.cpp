// Replica motion smoothing: how a network copy turns the last two received
// motion states into a state for every tick, how it smooths received
// arguments, how an argument is packed for sending and how a copy
// estimates its owner's tick.
#include "objects/PhysicsBody.h"

#include "objects/BodyReplication.h"
#include "objects/SimulationHost.h"

#include "platform/core/LimitedInt.h"
#include "platform/math/Quaternion.h"
#include "platform/net/NetIndex.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
using TQuat = Math::Vector<4, float>;

constexpr float kIntervalSmoothing = 0.2f;      // mean packet interval, per packet
constexpr float kTickOffsetSmoothing = 0.005f;  // tick offset, per packet
constexpr float kAccelerationSmoothing = 0.1f;  // smoothed acceleration, per tick
constexpr float kMaxPrediction = 0.3f;          // seconds a packet is predicted ahead or back
constexpr float kMinSpin = 0.0001f;             // below: no turn
constexpr float kArgumentSmoothing = 0.08f;     // per tick
constexpr float kCyclicWrap = 1.001f;           // the step across the wrap of a cyclic argument

TQuat toQuat(const float* q)
{
    return TQuat(q[0], q[1], q[2], q[3]);
}

void store(float* out, const TQuat& q)
{
    for (int i = 0; i < 4; ++i)
        out[i] = q[i];
}

float length3(const float* v)
{
    return Math::Vector<3, float>(v[0], v[1], v[2]).length();
}

// The rotation by -|spin| x time about the spin's direction; the identity
// for a spin too small to have one.
TQuat spinStep(const float* spin, float time)
{
    const float rate = length3(spin);
    if (rate <= kMinSpin)
        return TQuat(0, 0, 0, 1);
    const float half = -rate * time * 0.5f;
    const float s = std::sin(half) / rate;
    return TQuat(spin[0] * s, spin[1] * s, spin[2] * s, std::cos(half));
}

// c a step of 0.08 from a toward b; a cyclic value goes the shorter way
// across 1 and stays in 0..1.
float smoothArgument(float a, float b, bool cyclic)
{
    if (cyclic)
    {
        if (b <= a && a - b >= b + 1.0f - a)
        {
            const float c = a + (b + kCyclicWrap - a) * kArgumentSmoothing;
            return c > 1.0f ? c - 1.0f : c;
        }
        if (b > a && b - a >= a + 1.0f - b)
        {
            const float c = a - (a + kCyclicWrap - b) * kArgumentSmoothing;
            return c < 0.0f ? c + 1.0f : c;
        }
    }
    return a + (b - a) * kArgumentSmoothing;
}
} // namespace

void CPhysicsBody::predictReceivedMotion()
{
    SReplicaMotion& r = m_ReplicaMotion;
    SBodyState& received = r.m_Received;
    const float dt = getOwner() ? getOwner()->getTimeStep() : 0.02f;
    const double now = getOwner() ? getOwner()->getCurrentTime() : 0.0;
    // No data before: the copy jumps to this packet. Neither the time since
    // the last packet (which may be the whole game) nor the stale shown
    // state may enter the blend.
    const bool restart = !m_bPositionValid;

    if (!restart)
        r.m_fMeanPacketInterval += (static_cast<float>(now - r.m_dLastPacketTime) - r.m_fMeanPacketInterval) * kIntervalSmoothing;
    r.m_dLastPacketTime = now;

    const float offset = static_cast<float>(r.m_iPacketTick - m_iTickCounter);
    if (r.m_fTickOffset == 0.0f)
        r.m_fTickOffset = offset;
    else
        r.m_fTickOffset += (offset - r.m_fTickOffset) * kTickOffsetSmoothing;

    float previousAcceleration[3];
    for (int i = 0; i < 3; ++i)
    {
        previousAcceleration[i] = restart ? 0.0f : r.m_Acceleration[i];
        r.m_Acceleration[i] = 0;
    }
    const double previousPacketTime = r.m_dPacketTime;
    r.m_dPacketTime = static_cast<double>(r.m_iPacketTick) * dt;
    const double ownerNow = (static_cast<double>(m_iTickCounter) + r.m_fTickOffset) * dt;

    if (r.m_bHasVelocity)
    {
        const SBodyState& applied = r.m_Applied;
        if (!restart && r.m_dPacketTime != previousPacketTime)
        {
            const float span = static_cast<float>(r.m_dPacketTime - previousPacketTime);
            for (int i = 0; i < 3; ++i)
                r.m_Acceleration[i] = (received.m_Velocity[i] - applied.m_Velocity[i]) / span;
        }
        // The owner's body is ahead of the packet by the tick offset; never
        // believe that further than a few ticks of extrapolation.
        const float w = std::clamp(static_cast<float>(ownerNow - r.m_dPacketTime), -kMaxPrediction, kMaxPrediction);
        for (int i = 0; i < 3; ++i)
            received.m_Position[i] += received.m_Velocity[i] * w + r.m_Acceleration[i] * w * w * 0.5f;
    }

    if (restart || !r.m_bHasVelocity)
    {
        r.m_Applied = received;
        r.m_iAppliedTick = r.m_iPacketTick;
        r.m_bAppliedHasVelocity = r.m_bHasVelocity;
        r.m_bAppliedResetRequest = r.m_bResetRequest;
        r.m_bAppliedNewPacket = r.m_bNewPacket;
        for (int i = 0; i < 3; ++i)
            r.m_BasePosition[i] = r.m_DisplayedPosition[i] = received.m_Position[i];
        for (int i = 0; i < 4; ++i)
            r.m_TargetOrientation[i] = r.m_BaseOrientation[i] = received.m_Orientation[i];
    }
    else
    {
        // The blend starts one step ahead of what was shown last.
        const SBodyState& applied = r.m_Applied;
        for (int i = 0; i < 3; ++i)
            r.m_BasePosition[i] =
                r.m_DisplayedPosition[i] + (applied.m_Velocity[i] + previousAcceleration[i] * dt * 0.5f) * dt;
        const TQuat target = Math::quaternionProduct(toQuat(r.m_BaseOrientation), spinStep(applied.m_AngularVelocity, dt));
        store(r.m_TargetOrientation, target);
    }

    r.m_bNewPacket = 0;
    if (restart)
        m_uImageGeneration = 0;
    m_bPositionValid = true;
}

void CPhysicsBody::blendReplicaMotion(SBodyState& state)
{
    SReplicaMotion& r = m_ReplicaMotion;
    const SBodyState& received = r.m_Received;
    const SBodyState& applied = r.m_Applied;
    const double now = getOwner() ? getOwner()->getCurrentTime() : 0.0;
    const float latency = getNetLatency();

    const float k = static_cast<float>(now - r.m_dLastPacketTime);
    const float m = r.m_fMeanPacketInterval > 0 ? std::clamp(k / r.m_fMeanPacketInterval, 0.0f, 1.0f) : 0.0f;

    state = received;
    for (int i = 0; i < 3; ++i)
    {
        const double blended = r.m_BasePosition[i] + (received.m_Position[i] - r.m_BasePosition[i]) * m;
        state.m_Position[i] = blended + received.m_Velocity[i] * k + r.m_Acceleration[i] * k * k * 0.5f;
        r.m_DisplayedPosition[i] = state.m_Position[i];

        r.m_SmoothedVelocity[i] = applied.m_Velocity[i] + (received.m_Velocity[i] - applied.m_Velocity[i]) * m;
        r.m_SmoothedAcceleration[i] += (r.m_Acceleration[i] - r.m_SmoothedAcceleration[i]) * kAccelerationSmoothing;
        state.m_Position[i] += r.m_SmoothedVelocity[i] * latency + r.m_SmoothedAcceleration[i] * latency * latency * 0.5f;

        r.m_SmoothedSpin[i] =
            applied.m_AngularVelocity[i] + (received.m_AngularVelocity[i] - applied.m_AngularVelocity[i]) * m;
    }

    const TQuat blended = Math::slerp(toQuat(r.m_TargetOrientation), toQuat(received.m_Orientation), m);
    TQuat orientation = Math::quaternionProduct(blended, spinStep(received.m_AngularVelocity, k));
    store(r.m_BaseOrientation, orientation);
    if (m_fRotPredict > 0)
        orientation = Math::quaternionProduct(orientation, spinStep(r.m_SmoothedSpin, latency * m_fRotPredict));
    store(state.m_Orientation, orientation);
}

void CPhysicsBody::smoothReceivedArguments(SBodyRenderRecord& record)
{
    record.m_Args.clear();
    int n = 0;
    for (int i = 0; i < m_ReceivedArgs.size(); ++i)
    {
        const SAnimationVal& argument = m_ReceivedArgs.value(i);
        const uint16_t flags = argument.m_uFlags;
        if ((flags & ANIMVAL_NO_SMOOTH) || !(flags & (ANIMVAL_LINEAR | ANIMVAL_CYCLIC)))
        {
            record.m_Args.pushBack(argument);
            continue;
        }
        if (m_SmoothedArgs.size() <= n)
            m_SmoothedArgs.pushBack(argument);
        else if (m_SmoothedArgs[n].m_iId != argument.m_iId)
            m_SmoothedArgs[n] = argument;
        SAnimationVal& smoothed = m_SmoothedArgs[n++];
        const float a = smoothed.m_fValue;
        const bool cyclic = (flags & ANIMVAL_CYCLIC) && !(flags & ANIMVAL_LINEAR);
        smoothed.m_fPrevValue = a;
        smoothed.m_fValue = smoothArgument(a, argument.m_fValue, cyclic);
        record.m_Args.pushBack(smoothed);
    }
}

uint32_t CPhysicsBody::packArgument(const SAnimationVal& argument)
{
    // NaN packs as 0, as any value below the range does.
    const float clamped = argument.m_fValue > 0.0f ? std::min(argument.m_fValue, 1.0f) : 0.0f;
    const uint32_t value = static_cast<uint32_t>(clamped * static_cast<float>(PACKED_VALUE_MASK));
    uint32_t kind = 0;
    if (argument.m_uFlags & ANIMVAL_LINEAR)
        kind = PACKED_LINEAR;
    else if (argument.m_uFlags & ANIMVAL_CYCLIC)
        kind = PACKED_CYCLIC;
    return static_cast<uint32_t>(argument.m_iId) << 16 | kind | value;
}

float CPhysicsBody::getNetLatency() const
{
    const ISimulationHost* host = getOwner();
    if (!host)
        return 0;
    return host->getPeerLatency(clientIndexOf(getGID())) + host->getPeerLatency(-1);
}

int32_t CPhysicsBody::getTickWithLatency(bool withLatency) const
{
    if (!isNetReplica())
        return m_iTickCounter;
    double tick = static_cast<double>(m_iTickCounter) + m_ReplicaMotion.m_fTickOffset + 0.5;
    if (withLatency)
    {
        const float dt = getOwner() ? getOwner()->getTimeStep() : 0.02f;
        if (dt > 0.0f)
            tick += getNetLatency() / dt;
    }
    // A corrupt offset or latency must not overflow the conversion.
    return core::limitedInt<int32_t>(tick, INT32_MIN);
}
} // namespace SimulationSystem
