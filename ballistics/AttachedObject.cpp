// Stores on carriers: the pose on the carrier, the release, and the thrust,
// flame and pylon-lock arguments.
#include "ballistics/AttachedObject.h"

#include "ballistics/VectorMath.h"

#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/core/TickRate.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using namespace BallisticsMath;

namespace
{
constexpr float kThrustFadeRate = 0.125f; // per second: the thrust fades out over 8 s
constexpr float kFlameThreshold = 0.5f;
constexpr float kFlameStep = 0.05f;
constexpr float kFlameRestart = 0.1f;
constexpr float kYoungSeconds = 1.0f;
constexpr float kNearlyVertical = 0.9999f;
constexpr uint16_t kAttachLocksFlags = 0x201;

// A null host, manager or landscape simply gives null. The constructor may get that result, and
// initStore then asks again.
MissionManagerSpace::DBLandscape* landscapeOf(ISimulationHost* host)
{
    MissionManagerSpace::MissionManager* manager = host ? host->getMissionManager() : nullptr;
    return manager ? manager->getDBLandscape() : nullptr;
}
} // namespace

// Builds three perpendicular axes with the direction as the first, turns the other two about it by
// the roll, and converts them to a unit quaternion. The direction need not be normalised.
void orientationFromDirection(const float direction[3], float roll, float out[4])
{
    float x[3] = {direction[0], direction[1], direction[2]};
    // A zero or non-finite direction is replaced by the first axis, so the steps below work on a
    // usable vector.
    if (normalise(x) == 0 || !std::isfinite(x[0] + x[1] + x[2]))
    {
        x[0] = 1;
        x[1] = x[2] = 0;
    }
    float y[3], z[3];
    if (std::fabs(x[1]) < kNearlyVertical)
    {
        // A level vector at right angles to the direction: for (1, 0, 0) it is (0, 0, 1), and the
        // cross product then gives (0, 1, 0).
        z[0] = -x[2];
        z[1] = 0;
        z[2] = x[0];
        normalise(z);
        cross(z, x, y);
    }
    else
    {
        // Close to vertical the level vector above would shrink towards zero length and lose its
        // direction, so the second axis is formed first: (0, 1, 0) gives (-1, 0, 0).
        y[0] = -x[1];
        y[1] = x[0];
        y[2] = 0;
        normalise(y);
        cross(x, y, z);
    }
    const float c = std::cos(roll), s = std::sin(roll);
    float m[9];
    for (int i = 0; i < 3; ++i)
    {
        m[i] = x[i];
        m[3 + i] = y[i] * c + z[i] * s;
        m[6 + i] = z[i] * c - y[i] * s;
    }
    quaternionFromRotation3f(m, out);
    float n = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2] + out[3] * out[3]);
    // Written as a negated test so that a NaN length is caught as well as zero.
    if (!(n > 0))
        n = 1;
    for (int i = 0; i < 4; ++i)
        out[i] /= n;
}

CAttachedObject::CAttachedObject(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CPhysicsBody(gid, networkType, owner, typeCode), m_pLandscape(landscapeOf(owner))
{
}

bool CAttachedObject::initStore(CFGREADER* reader, const SObjectAttr& attributes)
{
    // Read first: the body's init registers the packet slots.
    m_bProcessNetwork = reader && reader->GetVarBoolean("ProcessNetwork", false);
    if (!CPhysicsBody::init(reader, attributes))
        return false;
    // A missing name fails the init, and so does a null reader. Past this check, here and in init,
    // the reader can be used without a test.
    const char* name = reader ? reader->GetVarString("object_name", "") : "";
    if (!name || !*name)
        return false;
    if (!m_pLandscape)
        m_pLandscape = landscapeOf(getOwner());
    m_bDebug = reader->GetVarBoolean("debug", false);
    m_iThrustArg = reader->GetVarInt("ThrustArg", kDefaultThrustArg);
    m_iFlameArg = reader->GetVarInt("FlameArg", kDefaultFlameArg);
    // Starts with no rotation and no offset. A pose set before this call is lost, so
    // setAttachDirection and setAttachOffset belong after it.
    std::fill(m_AttachOrientation, m_AttachOrientation + 3, 0.0f);
    m_AttachOrientation[3] = 1;
    std::fill(m_AttachOffset, m_AttachOffset + 3, 0.0f);
    return true;
}

bool CAttachedObject::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!initStore(reader, attributes))
        return false;
    m_iAttachLocksArg = reader->GetVarInt("AttachLocksArg", kDefaultAttachLocksArg);
    return true;
}

void CAttachedObject::registerPackets()
{
    if (m_bProcessNetwork)
        CPhysicsBody::registerPackets();
}

void CAttachedObject::setParent(CPhysicsBody* parent)
{
    CPhysicsBody::setParent(parent);
    m_bAttached = true;
}

void CAttachedObject::clearParent()
{
    CPhysicsBody::clearParent();
    // A store that was frozen or disabled is woken on release, once the base class has dropped the
    // parent.
    if (isFrozen() || !isEnabled())
        unfreeze();
    m_bAttached = false;
}

float CAttachedObject::nextFlame(float flame)
{
    // The step is per call and not scaled by time. The value climbs and then drops back: 0.5 goes
    // to 0.55, while 0.98 would pass 1 and restarts at 0.1.
    flame += kFlameStep;
    return flame > 1.0f ? kFlameRestart : flame;
}

void CAttachedObject::update(float timeStep)
{
    if (m_bStopped)
    {
        m_fThrustValue = m_fFlameValue = 0;
        return;
    }
    if (m_bEngineOn)
        m_fThrustValue = 1;
    else
    {
        // With the engine off, thrust falls from 1 to 0.5 in 4 seconds, where the flame goes out,
        // and reaches 0 after 8. Until then the flame keeps cycling.
        m_fThrustValue = std::clamp(m_fThrustValue - timeStep * kThrustFadeRate, 0.0f, 1.0f);
        if (!(m_fThrustValue > kFlameThreshold))
        {
            m_fFlameValue = 0;
            return;
        }
    }
    m_fFlameValue = nextFlame(m_fFlameValue);
}

void CAttachedObject::addYoungStoreArg(TAnimationVals& list) const
{
    // The argument is 1 for the first second of the body's ticks, limit included, and 0
    // afterwards.
    addAnimationVal(list, kYoungStoreArg, getBodyTicks() * core::kTickSeconds <= kYoungSeconds ? 1.0f : 0.0f, 0);
}

void CAttachedObject::collectArgValues(TAnimationVals& list)
{
    addYoungStoreArg(list);
    addAnimationVal(list, m_iAttachLocksArg, getAttachLocksValue(), kAttachLocksFlags);
}

void CAttachedObject::fillChildRenderState(SBodyRenderRecord& record)
{
    // The base class fills the record first; its position and orientation are then replaced by the
    // pose relative to the carrier. The reverse order could lose that pose.
    CPhysicsBody::fillChildRenderState(record);
    SBodyState& s = record.m_State;
    for (int i = 0; i < 3; ++i)
        s.m_Position[i] = m_AttachOffset[i];
    std::copy(m_AttachOrientation, m_AttachOrientation + 4, s.m_Orientation);
}

void CAttachedObject::networkUpdate(float timeStep, float delay)
{
    CPhysicsBody::networkUpdate(timeStep, delay);
}

void CAttachedObject::collectAnimArgs(TArgTable& table)
{
    CPhysicsBody::collectAnimArgs(table);
    const int32_t thrust = table.findIndex(m_iThrustArg);
    // Only a network replica goes on, and only if the table holds a thrust entry and a flame
    // argument is configured.
    if (!isNetReplica() || thrust < 0 || m_iFlameArg == 0)
        return;
    // The flame follows the thrust found in the table, not m_fThrustValue. It is read before
    // findOrInsert, which may add an entry, so the index is not used after the table has changed.
    m_fFlameValue = table.value(thrust).m_fValue > kFlameThreshold ? nextFlame(m_fFlameValue) : 0.0f;
    SAnimationVal& flame = table.findOrInsert(m_iFlameArg);
    flame = SAnimationVal{m_iFlameArg, m_fFlameValue, 0.0f, 0, 0, 0};
}

float CAttachedObject::getAttachLocksValue() const
{
    return getParent() ? 0.0f : 1.0f;
}

void CAttachedObject::setAttachDirection(const float direction[3], float roll)
{
    orientationFromDirection(direction, roll, m_AttachOrientation);
}

void CAttachedObject::setAttachOffset(const float offset[3])
{
    std::copy(offset, offset + 3, m_AttachOffset);
}

bool CAttachedObject::detachFromCarrier()
{
    CPhysicsBody* carrier = getParent();
    if (!carrier)
        return false;
    // The carrier does the detaching. The true result says only that there was a carrier to ask.
    carrier->detachChild(this);
    return true;
}

int32_t CAttachedObject::setMotionWithRoll(const double[3], const float[3], const float[3], float)
{
    return 0;
}

int32_t CAttachedObject::setMotion(const double[3], const float[3], const float[3])
{
    return 0;
}

bool CAttachedObject::aimAt(float[3], const double[3], const double[3], const Kestrin::CEarth_Terrain*, float*, float)
{
    // Reports success without writing to its arguments, so a caller finds in them what it passed
    // in. predictImpact does the same.
    return true;
}

bool CAttachedObject::predictImpact(double[3], const Kestrin::CEarth_Terrain*, float)
{
    return true;
}

void CAttachedObject::setInert(bool inert, bool, float)
{
    m_bInert = inert;
}

void CAttachedObject::stop(const double[3], float)
{
    // Only sets the flag; the next update sees it and puts thrust and flame to 0, even with the
    // engine on.
    m_bStopped = true;
}
} // namespace SimulationSystem
