// The vehicle turret's fire on the network: the shot packet that gives the
// copies the carrier, the attach site and the barrel, and the copy's step,
// which replays the owner's rounds as visual rounds from the gun commands.
#include "vehicles/turrets/ShotPacket.h"
#include "vehicles/turrets/VehicleTurret.h"

#include "vehicles/LandObject.h"

#include "ballistics/BatchBallistics.h"

#include "platform/net/NetPacket.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr uint32_t kCarrierShown = 8; // info flag of a carrier whose rounds a copy shows

// The value starts at 0, so a command that commandFloat() leaves untouched reads as a gun at rest
// in stepReplicaGun().
float commandValue(const CPhysicsBody& body, int32_t id)
{
    float value = 0;
    commandFloat(body, id, value);
    return value;
}
} // namespace

void CVehicleTurret::registerPackets()
{
    // The body's slots; a turret keeps no saved state of the crew.
    CPhysicsBody::registerPackets();
    registerPacketSlot(kShotPacketSlot, this, &CVehicleTurret::onShotPacket, 3, true);
}

void CVehicleTurret::sendShotPacket()
{
    m_fSinceShotPacket = 0;
    sendSlotPacket(kShotPacketSlot, [this](CNetPacket& packet) {
        float x[3], y[3], z[3];
        worldAxes(x, y, z);
        CPhysicsBody* carrier = getCarrier();
        const double* own = getPosition();
        // Without a carrier the packet goes out with a zero offset, site 0 and carrier id -1.
        double offset[3] = {0, 0, 0};
        uint8_t site = 0;
        if (carrier)
        {
            const double* at = carrier->getPosition();
            for (int i = 0; i < 3; ++i)
                offset[i] = own[i] - at[i];
            // Only the low byte of the site id travels: 257 would arrive as 1.
            if (const SAttachInfo* info = carrier->getAttachInfo(this))
                site = static_cast<uint8_t>(info->m_iAttachSiteID & 0xff);
        }
        const SShotPacket shot =
            SShotPacket::make(x, m_bFuseSet, m_fFuse, site, offset, carrier ? carrier->getGID() : -1);
        uint8_t bytes[kShotPacketSize];
        shot.write(bytes);
        packet.add(sizeof bytes, bytes);
    });
}

bool CVehicleTurret::onShotPacket(CNetPacket* packet)
{
    // The bytes are taken whole before any member changes, so a null or short packet returns false
    // and leaves the turret as it was.
    uint8_t bytes[kShotPacketSize];
    if (!packet || !packet->take(sizeof bytes, bytes))
        return false;
    SShotPacket shot;
    shot.read(bytes, sizeof bytes);
    shot.decodeDirection(m_ReceivedDirection);
    double offset[3];
    shot.decodeOffset(offset);
    m_fFuse = shot.decodeFuse();
    m_bFuseSet = shot.fuse != 0;
    CPhysicsBody* carrier = getCarrier();
    const int32_t current = carrier ? carrier->getGID() : -1;
    // Both ends write -1 for no carrier, so a turret that is loose on both asks for nothing.
    if (shot.carrierId != current)
        if (ISimulationHost* host = getOwner())
            host->requestReattachment(this, shot.carrierId, shot.site);
    const double* at = carrier ? carrier->getPosition() : nullptr;
    for (int i = 0; i < 3; ++i)
        m_ReceivedOrigin[i] = (at ? at[i] : 0.0) + offset[i];
    m_bMainFired = true;
    return true;
}

// Turns the gun's command value into rounds by comparing it with the last step's value. With a
// looped gun, 0, 0.7, 0.7, 0, 0 means: rest, a round at once, more rounds at the gun's interval,
// the closing round, then stop. A value between 0.1 and 0.4, or an unchanged one above 0.5, leaves
// the firing state as it is.
void CVehicleTurret::stepReplicaGun(float timeStep, int32_t index)
{
    SReplicaGun& replica = m_Replica[index];
    const SGunFireState& gun = gunState(index);
    const float v = commandValue(*this, CMD_TURRET_GUN_FIRE + index);
    const float p = replica.previous;
    if (v > 0.5f && v != p)
        replica.firing = true, replica.timer = 0;
    else if (v >= 0.4f && v <= 0.5f)
    {
        replica.firing = true;
        if (v != p)
            replica.timer = 0;
    }
    else if (v >= 0 && v <= 0.1f && p > 0.1f)
        replica.firing = true, replica.timer = 0; // the closing round
    else if (v <= 0.1f)
        replica.firing = false, replica.timer = 0;
    replica.previous = v;
    if (!replica.firing)
        return;
    // A timer of exactly 0 means fire now. The 0.001 absorbs rounding in the summed steps: with an
    // interval of 0.1 and steps of 0.05 a round leaves every second step. The timer restarts from
    // 0, so one step gives at most one round per gun.
    if (replica.timer >= gun.roundInterval - 0.001f || replica.timer == 0)
    {
        replica.timer = 0;
        if (index)
            fireCoaxialReplicaRound();
        else
            fireMainReplicaRound();
    }
    // A gun without a looped sound drops its firing state after the round and needs the command to
    // raise it again.
    if (gun.soundLooped)
        replica.timer += timeStep;
    else
        replica.firing = false;
}

void CVehicleTurret::updateReplicaImage(float timeStep)
{
    stepReplicaGun(timeStep, 0);
    if (m_bCoaxialPresent)
        stepReplicaGun(timeStep, 1);
    m_Siege.value = getProgressCommand();
}

float CVehicleTurret::getProgressCommand() const { return commandValue(*this, CMD_TURRET_PROGRESS); }

void CVehicleTurret::fireReplicaRound(const std::vector<SBulletKind>& kinds, const SBulletKind& speedKind,
                                      SGunFireState& gun, bool& fired)
{
    if (!isNetReplica() || kinds.empty())
        return;
    CPhysicsBody* carrier = getCarrier();
    if (carrier && (carrier->getInfoFlags() & kCarrierShown) == 0)
        return;
    ++m_iShotCount;
    SRoundFrame frame;
    const float* d = m_ReceivedDirection;
    // Builds the round's axes from the received direction alone. For d = (1, 0, 0) side is (0, 0,
    // 1) and up is (0, 1, 0). A vertical direction makes flat and length 0, and the tests on them
    // keep the divisions from giving NaN.
    const float flat = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    const float side[3] = {flat > 0 ? -d[2] / flat : -d[2], 0, flat > 0 ? d[0] / flat : d[0]};
    float up[3] = {side[1] * d[2] - side[2] * d[1], side[2] * d[0] - side[0] * d[2], side[0] * d[1] - side[1] * d[0]};
    const float length = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
    float ownX[3], ownY[3], ownZ[3];
    worldAxes(ownX, ownY, ownZ);
    const float* m = gun.muzzles[gun.muzzle];
    for (int i = 0; i < 3; ++i)
    {
        if (length > 0)
            up[i] /= length;
        frame.x[i] = d[i];
        frame.y[i] = up[i];
        frame.z[i] = side[i];
        // The muzzle's forward offset runs along the received direction, the other two along the
        // turret's own axes on this peer.
        frame.origin[i] = m_ReceivedOrigin[i] + m[0] * d[i] + m[1] * ownY[i] + m[2] * ownZ[i];
    }
    const SBulletKind& first = kinds.front();
    launchRound(first.bulletScript, speedKind.startSpeed, gun, frame, first.realPhysics, true);
    // Barrels take turns: with three the index runs 0, 1, 2, 0. The max() keeps a count of 0 from
    // dividing by zero.
    gun.muzzle = (gun.muzzle + 1) % std::max(gun.muzzleCount, 1);
    m_bFuseSet = false;
    fired = false;
}

void CVehicleTurret::fireMainReplicaRound()
{
    if (m_MainKinds.empty())
        return;
    // A kind index outside the list falls back to 0. The selected kind gives only the start speed;
    // the bullet script comes from the first kind.
    const size_t selected = m_iMainKind >= 0 && m_iMainKind < static_cast<int32_t>(m_MainKinds.size())
                                ? static_cast<size_t>(m_iMainKind)
                                : 0;
    fireReplicaRound(m_MainKinds, m_MainKinds[selected], m_Main, m_bMainFired);
}

void CVehicleTurret::fireCoaxialReplicaRound()
{
    // The test must come before front(), which is undefined on an empty vector.
    if (!m_CoaxialKinds.empty())
        fireReplicaRound(m_CoaxialKinds, m_CoaxialKinds.front(), m_Coaxial, m_bCoaxialFired);
}
} // namespace SimulationSystem
