/*
 * Runs a ground object that stands still: its turn onto the slope, damage from what strikes it,
 * smoke or wreck fire, and replication. Contacts go from onContact through takeContactImpulse,
 * which leaves the force in m_ContactImpulse, to applyImpactDamage, where a cooldown counted down
 * by update spaces the hits. m_bStaticSendPending makes update send the static state once;
 * m_bStateSendPending makes sendMotionState send land and static state together. m_bPlaced closes
 * alignToGround after its run until setOrientation opens it again.
 */
#include "vehicles/StaticVehicle.h"

#include "objects/BodyContact.h"
#include "objects/MathHelpers.h"
#include "objects/TypeCodes.h"

#include "world/BlocksArray.h"
#include "world/ForestBody.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/core/TickRate.h"
#include "platform/math/Angles.h"
#include "platform/net/NetPacket.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr uint16_t kImageAttributes = 16;
constexpr uint16_t kDamageArgFlags = 8;
constexpr int32_t kPlacementTick = 3;       // the slope placement waits for the ground
constexpr double kLeastContactHeight = 0.1; // a static contact counts above this
constexpr int32_t kGroundSurface = 6;
} // namespace

CStaticVehicle::CStaticVehicle(int32_t gid, uint32_t configHash, ISimulationHost* owner, int32_t typeCode)
    : CLandObject(gid, configHash, owner, typeCode)
{
    setPositionValid(true);
    addImageAttributes(kImageAttributes);
    markSerial(SERIAL_SEND, m_bStaticSendPending != 0);
}

bool CStaticVehicle::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CLandObject::init(reader, attributes))
        return false;
    float delay = 1;
    if (reader)
    {
        m_fImpulseToDestroy = reader->GetVarFloat("ImpulseToDestroy", 25000.0f);
        m_fImpulseMinimumLevel = reader->GetVarFloat("ImpulseMinimumLevel", 15000.0f);
        delay = reader->GetVarFloat("ColDamageDelay", 1.0f);
    }
    // Seconds become whole ticks, rounded by the added 0.5: at 50 ticks a second, 1 s gives 50.5
    // and so 50. A negative delay gives 0, which leaves no pause between hits.
    m_iColDamageDelay = core::limitedInt(delay * core::kTicksPerSecond + 0.5, 0, 1 << 30, 50);
    const float r = static_cast<float>(win::rand()) / 32767.0f;
    // Taking 0.1 off the count keeps the top roll inside the range: with 3 arguments, r = 1 gives
    // floor(2.9) = 2, the last offset, not 3.
    m_iSmokeArg =
        m_iSmokeArgBase + static_cast<int32_t>(std::floor(r * (static_cast<float>(m_iSmokeArgTotalNum) - 0.1f)));
    const double offsets[kContactPoints][3] = {{1, 0, -1}, {1, 0, 1}, {-1, 0, -1}, {-1, 0, 1}};
    for (int i = 0; i < kContactPoints; ++i)
        for (int k = 0; k < 3; ++k)
            m_ContactPoints[i].localOffset[k] = static_cast<float>(offsets[i][k]);
    std::fill(m_Velocity, m_Velocity + 3, 0.0);
    m_bParked = 1;
    return true;
}

void CStaticVehicle::setEnabled(bool enabled)
{
    CLandObject::setEnabled(enabled);
    if (enabled)
        setPositionValid(true);
}

void CStaticVehicle::registerPackets()
{
    CLandObject::registerPackets();
    registerPacketSlot(STATIC_VEHICLE_SLOT, this, &CStaticVehicle::receiveStaticState, STATIC_VEHICLE_PACKET_TYPE,
                       false);
}

void CStaticVehicle::update(float timeStep)
{
    if (m_iDamageCooldown > 0)
        --m_iDamageCooldown;
    CLandObject::update(timeStep);
    if (m_bStaticSendPending)
    {
        m_bStaticSendPending = 0;
        markSerial(SERIAL_SEND, false);
        sendStaticState();
    }
}

void fillKinematicRecord(const CLandObject& object, SBodyRenderRecord& record)
{
    SBodyState& s = record.m_State;
    double quaternion[4];
    matrixToQuaternion(object.getOrientationRows(), quaternion);
    for (int i = 0; i < 3; ++i)
    {
        s.m_Position[i] = object.getPosition()[i];
        s.m_Velocity[i] = static_cast<float>(object.getLandVelocity()[i]);
    }
    for (int i = 0; i < 4; ++i)
        s.m_Orientation[i] = static_cast<float>(quaternion[i]);
    s.m_fMass = object.getLandMass();
}

void CStaticVehicle::interpolateNetState(SBodyRenderRecord& record) { fillKinematicRecord(*this, record); }

void CStaticVehicle::sendMotionState(SBodyRenderRecord& record)
{
    (void)record;
    if (!m_bStateSendPending)
        return;
    sendLandState();
    sendStaticState();
    m_bStateSendPending = 0;
}

void CStaticVehicle::setOrientation(const float angles[4])
{
    CLandObject::setOrientation(angles);
    // The new turn knows nothing of the ground, so the placement has to run again from this
    // heading.
    m_bPlaced = 0;
}

void CStaticVehicle::sendStaticState()
{
    sendSlotPacket(STATIC_VEHICLE_SLOT, [this](CNetPacket& packet) {
        packet.add(m_uCallSign);
        packet.add(static_cast<uint16_t>(m_uBeaconChannel));
    });
}

bool CStaticVehicle::receiveStaticState(CNetPacket* packet)
{
    if (!packet || packet->remaining() < kStaticStateSize)
        return false;
    uint16_t callSign = 0;
    uint8_t channel = 0, spare = 0;
    packet->take(callSign);
    packet->take(channel);
    // The sender widens the channel to 16 bits; the spare byte takes the upper half, so that all 4
    // bytes are consumed.
    packet->take(spare);
    m_uCallSign = callSign;
    m_uBeaconChannel = channel;
    return true;
}

// --- contacts and impact damage ---

bool CStaticVehicle::takeContactImpulse(SContactPoint& contact)
{
    // Bridges and forests return early and leave m_ContactImpulse at its previous value; only a
    // separating contact zeroes it. A contact without a body passes both tests and is felt.
    CPhysicsBody* other = contact.m_pHitBody;
    if (other && other->getType() == GOT_STATICARRAY)
        if (auto* blocks = dynamic_cast<CBlocksArray*>(other); blocks && blocks->getKind() == BLOCKS_KIND_BRIDGES)
            return false;
    if (dynamic_cast<CForestBody*>(other))
        return false;
    if (contactForce(contact, m_ContactImpulse))
        return true;
    std::fill(m_ContactImpulse, m_ContactImpulse + 3, 0.0f); // separating
    return false;
}

bool CStaticVehicle::onContact(SContactPoint& contact)
{
    if (!takeContactImpulse(contact) || !isVulnerable())
        return true;
    CPhysicsBody* other = contact.m_pHitBody;
    if (other && (other->getType() == GOT_STATICARRAY || other->getType() == GOT_STATIC))
    {
        double height = 0;
        // Projects the offset from the object's origin onto its own up axis (row 1), so the ground
        // it rests on does no damage even on a slope.
        for (int i = 0; i < 3; ++i)
            height += (contact.m_Point[i] - m_Position[i]) * m_Orientation[4 + i];
        if (height < kLeastContactHeight)
            return true;
    }
    const float* f = m_ContactImpulse;
    applyImpactDamage(std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]), &contact);
    return true;
}

void CStaticVehicle::applyImpactDamage(float force, const SContactPoint* contact)
{
    if (!isVulnerable() || m_iDamageCooldown > 0)
        return;
    // The cooldown starts before the threshold test, so a touch too weak to do damage starts it as
    // well.
    m_iDamageCooldown = m_iColDamageDelay;
    const float impulse = force * core::kTickSeconds;
    // With the default levels and a 0.02 s tick, a force of 1,000,000 is an impulse of 20000,
    // above 15000, and damages by 20000 / 25000 = 0.8; a force of 500,000 gives 10000 and does
    // nothing. An ImpulseToDestroy of zero or less turns impact damage off and keeps the division
    // valid.
    if (m_fImpulseMinimumLevel < impulse && m_fImpulseToDestroy > 0)
        damageElementsByImpact(impulse / m_fImpulseToDestroy, contact);
}

// --- fire, smoke and arguments ---

void CStaticVehicle::collectDamageArgs(TAnimationVals& list)
{
    collectSmokeAndFire(list, m_iSmokeArg, kDamageArgFlags);
}

void CStaticVehicle::updateFireAndSmoke(float timeStep)
{
    if (m_bDead)
        fadeWreckFire(timeStep, false);
    else
    {
        smokeByHealth(health());
        m_fFireIntensity = 0;
    }
}

// --- the one-time placement on the slope ---

void CStaticVehicle::alignToGround(float timeStep)
{
    (void)timeStep;
    if (m_bPlaced || getBodyTicks() < kPlacementTick)
        return;
    const CFGREADER* config = getConfig();
    const float maxSlope = config ? config->GetVarFloat("MaxSlope", 90.0f) : 90.0f;
    // Written as a negation so that not a number also ends here: the turn stays as it was set and
    // counts as placed.
    if (!(maxSlope > 0))
    {
        m_bPlaced = 1;
        return;
    }
    double* m = m_Orientation;
    const double* p = m_Position;
    // Ground heights under the origin and one step along the forward and side axes; their
    // differences give two tangents of the slope.
    const double h0 = landscapeHeight(p[0], p[2], kGroundSurface, p[1]);
    const double h1 = landscapeHeight(p[0] + m[0], p[2] + m[2], kGroundSurface, p[1]);
    const double h2 = landscapeHeight(p[0] + m[8], p[2] + m[10], kGroundSurface, p[1]);
    double f[3] = {m[0], h1 - h0, m[2]};
    double s[3] = {m[8], h2 - h0, m[10]};
    normalize3d(f);
    normalize3d(s);
    double up[3], side[3];
    cross3d(s, f, up);
    normalize3d(up);
    // The sampled tangents need not be at right angles, so the side axis is rebuilt from forward
    // and up.
    cross3d(f, up, side);
    const double limit = maxSlope * Math::kPi / 180.0;
    // The clamp keeps a rounding excess such as 1.0000001 from making acos return not a number.
    if (std::acos(std::clamp(up[1], -1.0, 1.0)) > limit)
    {
        double horizontal[3] = {up[0], 0, up[2]};
        normalize3d(horizontal);
        // Keeps the direction of the lean but cuts its angle: at a MaxSlope of 30 on a 45 degree
        // slope, up becomes 0.5 horizontal and 0.866 vertical.
        const double limited[3] = {std::sin(limit) * horizontal[0], std::cos(limit), std::sin(limit) * horizontal[2]};
        // A level vector square to the heading; crossing the limited up axis with it tilts the
        // forward axis without turning the vehicle off its course.
        double q[3] = {-f[2], 0, f[0]};
        normalize3d(q);
        double row0[3], row2[3];
        cross3d(limited, q, row0);
        normalize3d(row0);
        cross3d(row0, limited, row2);
        normalize3d(row2);
        setAxisRows(m, row0, limited, row2);
    }
    else
    {
        setAxisRows(m, f, up, side);
    }
    // Both stored quaternions must follow the matrix, or they would still hold the turn from
    // before the placement.
    matrixToQuaternion(m_Orientation, m_OrientationQuaternion);
    std::copy(m_OrientationQuaternion, m_OrientationQuaternion + 4, m_OrientationQuaternionCopy);
    m_bPlaced = 1;
}
} // namespace SimulationSystem
