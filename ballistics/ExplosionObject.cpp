// The explosion object: configuration, start packet, clock, blast wave,
// animation, sounds and removal; the artillery manager's operations.
#include "ballistics/ExplosionObject.h"

#include "ballistics/VectorMath.h"

#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetPacket.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
using namespace BallisticsMath;

namespace
{
// Runs one engine explosion as a game object from creation to removal. On the owner, the first
// root render state marks it started and the start packet due; updates then send the packet, step
// the explosion, raise the blast wave and mark the object for removal. A replica takes its start
// from that packet instead and runs the same update and sound step from its image update. The
// shared state is the engine explosion's parameter record, which exists only between init and
// uninit, so methods check for it first.
constexpr uint16_t kStartSoundFlags = 260;
constexpr uint16_t kPowerSoundFlags = 4;
} // namespace

CExplosion::CExplosion(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CPhysicsBody(gid, networkType, owner, GOT_EXPLOSION)
{
    // Fills all 16 elements. A later start packet with a direction replaces only the upper 3 × 3,
    // so the last row and column keep the values set here.
    upTurnFrame(randomTurn(), m_Orientation);
    m_Keys.m_iAnimationArg = 0;
    setPositionValid(true);
}

CExplosion::~CExplosion() = default;

bool CExplosion::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    // When the body fails, no engine explosion is created, and the methods that need one then do
    // nothing or answer zero.
    if (!CPhysicsBody::init(reader, attributes))
        return false;
    m_pExplosion = std::make_unique<Kestrin::CKestrinExplosion>();
    m_pExplosion->init();
    readBlastKeys(reader, m_Keys);
    // Only configured values are copied. Position, direction and start delay are left to the
    // creator or, on a replica, to the start packet.
    Kestrin::ExplosionParameters& p = m_pExplosion->getParameters();
    p.m_bHaveDirection = m_Keys.m_bHaveDirection;
    p.m_fRadius = m_Keys.m_fRadius;
    p.m_fLiveTime = m_Keys.m_fLiveTime;
    p.m_fAnimationTime = m_Keys.m_fAnimationTime;
    p.m_fTntEquivalent = m_Keys.m_fTntEquivalent;
    p.m_fShrapnelQuantity = m_Keys.m_fShrapnelQuantity;
    p.m_Spec1 = m_Keys.m_Spec1;
    p.m_Spec2 = m_Keys.m_Spec2;
    // The first update raises the clock to at least 0 before stepping it.
    p.m_fElapsed = Kestrin::ExplosionParameters::kNotStarted;
    m_fExplosionPower = reader ? reader->GetVarFloat("ExplosionPower", 0.0f) : 0.0f;
    // The variant is drawn at once when the entry has its four values.
    if (m_Keys.m_bRanges)
    {
        // Without an owner or a mission manager the draw gets a null mission. An entry without
        // ranges keeps variant 0.
        MissionManagerSpace::MissionManager* manager = getOwner() ? getOwner()->getMissionManager() : nullptr;
        m_iVariant = drawBlastVariant(manager ? manager->getMission() : nullptr, m_Keys.m_iRangeCount);
    }
    return true;
}

bool CExplosion::uninit()
{
    // From here on update returns at once, the radius is 0 and the position comes from the body
    // again.
    m_pExplosion.reset();
    return CPhysicsBody::uninit();
}

void CExplosion::registerPackets()
{
    CPhysicsBody::registerPackets();
    registerPacketSlot(kStartSlot, this, &CExplosion::receiveStartPacket, 4, true);
}

Kestrin::ExplosionParameters* CExplosion::getExplosionParameters()
{
    return m_pExplosion ? &m_pExplosion->getParameters() : nullptr;
}

void CExplosion::setPosition(const double position[3])
{
    // Before init there is no record to hold the position and the call has no effect, so the
    // creator must place the blast after init.
    if (m_pExplosion && position)
        std::copy(position, position + 3, m_pExplosion->getParameters().m_Position);
}

const double* CExplosion::getPosition() const
{
    return m_pExplosion ? m_pExplosion->getParameters().m_Position : CPhysicsBody::getPosition();
}

float CExplosion::getRadius(bool) const
{
    return m_pExplosion ? m_pExplosion->getParameters().m_fRadius : 0.0f;
}

void CExplosion::update(float timeStep)
{
    if (!m_pExplosion)
        return;
    Kestrin::ExplosionParameters& p = m_pExplosion->getParameters();
    if (m_bStartPending)
    {
        // The seven floats must keep the order that receiveStartPacket reads: position, direction,
        // delay, 7 × 4 = 28 bytes. The double position is narrowed to float, so a replica's blast
        // can lie slightly off the owner's.
        if (const SPacketSlot* slot = getPacketSlot(kStartSlot); slot->packet)
        {
            const float packet[7] = {static_cast<float>(p.m_Position[0]),  static_cast<float>(p.m_Position[1]),
                                     static_cast<float>(p.m_Position[2]),  static_cast<float>(p.m_Direction[0]),
                                     static_cast<float>(p.m_Direction[1]), static_cast<float>(p.m_Direction[2]),
                                     p.m_fStartDelay};
            slot->packet->open();
            slot->packet->add(sizeof packet, packet);
            slot->packet->close();
            sendPacket(*slot, -1, kDelivery);
        }
        // Cleared even when the slot has no packet, so the start is tried once and not repeated.
        m_bStartPending = false;
    }
    p.m_fElapsed = std::max(p.m_fElapsed, 0.0f);
    m_pExplosion->update(timeStep);
    // The wave waits until the clock is strictly past the delay. The flag is set even if the
    // atmosphere returns no wave, which prevents a retry every step; without an atmosphere it
    // stays clear and the next update tries again.
    if (!m_bBlastWaveStarted && p.m_fTntEquivalent > 0 && p.m_fElapsed > p.m_fStartDelay)
        if (Kestrin::IAtmosphere* air = Kestrin::CAtmosphere::instance())
        {
            if (Kestrin::CBlastWave* wave = air->createBlastWave(p.m_Position))
                wave->init(p.m_Position, p.m_fTntEquivalent, 0);
            m_bBlastWaveStarted = true;
        }
    // With a delay of 0.5 s and a live time of 3 s the owner goes once the clock passes 3.5 s, a
    // replica once it passes 4.5 s.
    if (p.m_fElapsed > p.m_fStartDelay + p.m_fLiveTime + (isNetReplica() ? kCopyGrace : 0.0f))
        markForRemoval(true);
}

float CExplosion::getAnimationValue() const
{
    if (!m_pExplosion)
        return 0;
    const Kestrin::ExplosionParameters& p = m_pExplosion->getParameters();
    // The negated test also answers 0 when either time is not a number.
    if (!(p.m_fElapsed > p.m_fStartDelay))
        return 0;
    // Works on a copy because the animation time is taken from the engine record, so a change made
    // there after init takes effect.
    SBlastKeys keys = m_Keys;
    keys.m_fAnimationTime = p.m_fAnimationTime;
    return blastAnimationValue(keys, m_iVariant, p.m_fElapsed - p.m_fStartDelay);
}

void CExplosion::collectArgValues(TAnimationVals& list)
{
    addAnimationVal(list, m_Keys.m_iAnimationArg, getAnimationValue(), 0);
}

void CExplosion::collectAnimArgs(TArgTable& table)
{
    table.findOrInsert(m_Keys.m_iAnimationArg) =
        SAnimationVal{m_Keys.m_iAnimationArg, getAnimationValue(), 0.0f, 0, 0, 0};
}

void CExplosion::fillState(SBodyRenderRecord& record) const
{
    SBodyState& s = record.m_State;
    const double* at = getPosition();
    for (int i = 0; i < 3; ++i)
    {
        s.m_Position[i] = at[i];
        s.m_Velocity[i] = 0;
        s.m_AngularVelocity[i] = 0;
    }
    // Packs the upper 3 × 3 of the 4 × 4 rows into nine floats: row 1, column 2 moves from index 6
    // to index 5.
    float rotation[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rotation[r * 3 + c] = m_Orientation[r * 4 + c];
    quaternionFromRotation3f(rotation, s.m_Orientation);
}

void CExplosion::fillRootRenderState(SBodyRenderRecord& record)
{
    fillState(record);
    // Later calls only fill the record. A replica already started by its packet does not make a
    // new packet due either.
    if (!m_bStarted)
    {
        m_bStarted = true;
        m_bStartPending = true;
    }
}

void CExplosion::interpolateNetState(SBodyRenderRecord& record)
{
    fillState(record);
}

bool CExplosion::receiveStartPacket(CNetPacket* packet)
{
    // Ignored packets also answer true, so the result does not tell whether the start was taken.
    // The started check keeps a repeated packet from moving a running blast.
    if (m_bStarted || !m_pExplosion || !packet)
        return true;
    float values[7];
    if (packet->remaining() < kStartPacketSize || !packet->take(sizeof values, values))
        return true;
    for (float v : values)
        if (!std::isfinite(v))
            return true; // a start that could never be shown
    Kestrin::ExplosionParameters& p = m_pExplosion->getParameters();
    for (int i = 0; i < 3; ++i)
    {
        p.m_Position[i] = values[i];
        p.m_Direction[i] = values[3 + i];
    }
    p.m_fStartDelay = values[6];
    // A blast without direction keeps the random heading from the constructor.
    if (p.m_bHaveDirection)
    {
        float x[3] = {values[3], values[4], values[5]};
        // normalise answers the length before scaling, so a zero direction skips the frame and
        // cannot spoil the orientation.
        if (normalise(x) > 0)
        {
            // Any frame with x along the direction, turned about it at random.
            const float helper[3] = {std::fabs(x[1]) < 0.9f ? 0.0f : 1.0f, std::fabs(x[1]) < 0.9f ? 1.0f : 0.0f, 0.0f};
            float z[3], y[3];
            // The helper is the up axis unless x lies within about 26 degrees of it (|x.y| of 0.9
            // or more); then it is the x axis. That keeps this product from vanishing.
            cross(x, helper, z);
            normalise(z);
            cross(z, x, y);
            // One angle serves both axes, which keeps them perpendicular. It is not part of the
            // packet, so each replica has its own roll about the direction.
            const float a = randomTurn();
            float y2[3], z2[3];
            rotate(y, x, a, y2);
            rotate(z, x, a, z2);
            const float* rows[3] = {x, y2, z2};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    m_Orientation[r * 4 + c] = rows[r][c];
        }
    }
    // Set after the record is complete, since updateReplicaImage starts stepping the blast as soon
    // as it sees this flag.
    m_bStarted = true;
    return true;
}

void CExplosion::updateReplicaImage(float timeStep)
{
    CPhysicsBody::updateReplicaImage(timeStep);
    if (!m_bStarted)
        return;
    // Must come before simulateLocal, which compares the clock moved here with the start delay.
    update(timeStep);
    simulateLocal(timeStep);
}

void CExplosion::initSound()
{
    CPhysicsBody::initSound();
    setCommand(kSoundStart, 0.0f, kStartSoundFlags);
    setCommand(kSoundPower, 0.0f, kPowerSoundFlags);
}

void CExplosion::simulateLocal(float timeStep)
{
    CPhysicsBody::simulateLocal(timeStep);
    if (!m_bStarted || !m_pExplosion)
        return;
    const Kestrin::ExplosionParameters& p = m_pExplosion->getParameters();
    // Also true when clock and delay are equal, whereas the wave and the animation need the clock
    // to be past the delay.
    if (!(p.m_fStartDelay > p.m_fElapsed))
    {
        setCommand(kSoundStart, kSoundStartValue, kStartSoundFlags);
        setCommand(kSoundPower, m_fExplosionPower, kPowerSoundFlags);
    }
}

Kestrin::CKestrinArtilleryExplosionManager* makeArtilleryExplosionManager(int32_t count, float a, float b)
{
    // The caller owns the result and hands it back through releaseArtilleryExplosionManager.
    auto* manager = new Kestrin::CKestrinArtilleryExplosionManager(count, 0.01f, 0.003f);
    manager->setRangeSpread(a);
    manager->setLateralSpread(b);
    return manager;
}

void getArtilleryExplosionPos(Kestrin::CKestrinArtilleryExplosionManager* manager, const float from[3],
                              const float target[3], const MissionManagerSpace::DBLandscape* landscape, double out[3])
{
    // Without a manager the output position is left untouched.
    if (manager)
        manager->getArtilleryExplosionPos(from, target, landscape, out);
}

void releaseArtilleryExplosionManager(Kestrin::CKestrinArtilleryExplosionManager* manager)
{
    delete manager;
}
} // namespace SimulationSystem
