/*
 * Fires rockets one by one from rails on the carrier and keeps their count on the owner and its
 * replicas. The rails come from the carrier's configuration, read once its model exists. On the
 * owner, stepMainGun times reloads and rounds and calls fireMainRound, which queues the damaging
 * shell, picks a loaded rail and codes the launch into body commands. A replica watches the count
 * in updateReplicaImage and, when it falls, decodes those commands into a visible rocket through
 * launchBatchRocket.
 */
#include "vehicles/turrets/RocketTurret.h"

#include "vehicles/LandObject.h"

#include "world/BatchEffects.h"

#include "ballistics/BatchHost.h"

#include "objects/Damage.h"

#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"
#include "collision/ShapeSet.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/math/Transform.h"
#include "platform/net/NetPacket.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr uint16_t kRocketCommandFlags = 2;
constexpr uint16_t kLaunchFireFlags = 256;

// Maps an offset of -5 to 5 m onto 0 to 1, so 2 m becomes 0.7. launchBatchRocket undoes it with
// times 10 less 5, and the two must change together.
float positionCode(double p) { return static_cast<float>(std::clamp(p, -5.0, 5.0) * 0.1 + 0.5); }
// The same for -500 to 500 m/s: 250 becomes 0.75, and faster speeds are held at the ends.
float velocityCode(double v) { return static_cast<float>(std::clamp(v, -500.0, 500.0) * 0.001 + 0.5); }
} // namespace

CVehicleRocketTurret::CVehicleRocketTurret(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CVehicleExplosionTurret(gid, networkType, owner)
{
}

bool CVehicleRocketTurret::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CVehicleExplosionTurret::init(reader, attributes))
        return false;
    if (reader)
    {
        m_sRocketConfig = limitedScriptPath(reader->GetVarString("BatchRocketConfig", ""));
        m_fRocketSpeed = reader->GetVarFloat("BatchRocketSpeed", 500);
        const CFGVARIABLE* loads = reader->GetVar("BatchRocketLoads");
        m_iLoadsLeft = loads && loads->AllVals > 0 ? core::limitedInt(loads->apVal[0]->F, 0, 1000000, 5) : 5;
    }
    return true;
}

void CVehicleRocketTurret::registerPackets()
{
    CVehicleExplosionTurret::registerPackets();
    registerPacketSlot(kRocketCountSlot, this, &CVehicleRocketTurret::onRocketCountPacket, 3, false);
}

bool CVehicleRocketTurret::isMainBurstLoaded() const
{
    // A salvo under way does not count as loaded: with 8 slots, 8 or 0 rockets left can pass, 3
    // cannot.
    return m_Main.burstLoaded && (m_iRocketsLeft == 0 || m_iRocketsLeft == m_iSlotCount);
}

float CVehicleRocketTurret::getShellFlightTime() const
{
    const double* p = getPosition();
    const double* target = getTargetPoint();
    const double e = m_fRocketSpeed;
    const double f = std::sqrt((target[0] - p[0]) * (target[0] - p[0]) + (target[2] - p[2]) * (target[2] - p[2]));
    const double dy = target[1] - p[1];
    if (e == 0 || f == 0)
        return 0;
    // With T the tangent of the launch angle, the drop over distance f is h * (1 + T * T), so
    // hitting a point dy higher means h * T * T - f * T + dy + h = 0. For f = 1000 m, e = 100 m/s
    // and dy = 0, h is 490, disc is 39600 and the tangents are about 1.22 and 0.82, giving 15.8 s
    // and 12.9 s; the shorter time is returned.
    const double h = 9.8 * f * f / (2 * e * e);
    const double disc = f * f - 4 * h * (dy + h);
    if (disc < 0)
        return 0; // out of reach: it bursts at once
    auto timeAt = [&](double theta) {
        const double c = std::cos(theta);
        return c != 0 ? f / (c * e) : 0.0;
    };
    const double t1 = timeAt(std::atan((f + std::sqrt(disc)) / (2 * h)));
    const double t2 = timeAt(std::atan((f - std::sqrt(disc)) / (2 * h)));
    return static_cast<float>(std::min(t1, t2));
}

void CVehicleRocketTurret::sendShotPacket()
{
    sendSlotPacket(kRocketCountSlot, [this](CNetPacket& packet) { packet.add(m_iRocketsLeft); });
    m_fSinceShotPacket = 0;
    CVehicleExplosionTurret::sendShotPacket();
}

bool CVehicleRocketTurret::onRocketCountPacket(CNetPacket* packet)
{
    if (!isNetReplica() || !packet)
        return false;
    int32_t left = 0;
    if (!packet->take(left))
        return false;
    m_iRocketsLeft = left;
    return true;
}

void CVehicleRocketTurret::discoverRocketSlots()
{
    // A slot count of -1 means the rails are still to be found, so each call tries again until the
    // carrier and its collision image exist; after that even a count of 0 is final.
    CPhysicsBody* carrier = getCarrier();
    if (m_iSlotCount != -1 || !carrier || !carrier->getCollisionImage())
        return;
    m_iSlotCount = 0;
    carrier->updateImages(carrier->getPosition(), 0, nullptr);
    const Collision::CShapeSet* shapes = carrier->getCollisionImage()->getShapeSet();
    const CFGREADER* config = carrier->getConfig();
    if (shapes && config)
        for (int i = 0; i < config->GetAllVars() && static_cast<int32_t>(m_Slots.size()) < kMaxSlots; ++i)
        {
            // One value names the part and three give the offset, hence at least 4; a name the
            // model lacks takes no slot.
            const CFGVARIABLE* var = config->GetVar(i);
            if (!var || std::strcmp(var->Name, "rocket") != 0 || var->AllVals < 4)
                continue;
            if (!shapes->findPart(var->apVal[0]->Text))
                continue;
            SRocketSlot slot;
            slot.part = std::string(var->apVal[0]->Text).substr(0, 63);
            for (int k = 0; k < 3; ++k)
                slot.offset[k] = var->apVal[1 + k]->F;
            m_Slots.push_back(std::move(slot));
        }
    m_iSlotCount = static_cast<int32_t>(m_Slots.size());
    m_iRocketsLeft = m_iSlotCount;
}

bool CVehicleRocketTurret::getRocketLaunchPose(int32_t index, double point[3])
{
    CPhysicsBody* carrier = getCarrier();
    if (!carrier || index < 0 || index >= static_cast<int32_t>(m_Slots.size()) || !carrier->getCollisionImage())
        return false;
    // The image must follow the carrier first, or the part's world matrix could be that of an
    // earlier step.
    carrier->updateImages(carrier->getPosition(), 0, nullptr);
    const Collision::CConvexSet* image = carrier->getCollisionImage();
    const Collision::CShapeSet* shapes = image->getShapeSet();
    const SRocketSlot& slot = m_Slots[static_cast<size_t>(index)];
    const Collision::CConvex* part = shapes ? shapes->findPart(slot.part) : nullptr;
    const Collision::CConvexInstance* instance = part ? image->instanceOf(part) : nullptr;
    if (!instance)
        return false;
    const Collision::Vec3d world = Math::transformPoint(
        Collision::Vec3d(slot.offset[0], slot.offset[1], slot.offset[2]), instance->getWorldMatrix());
    for (int i = 0; i < 3; ++i)
        point[i] = world[i];
    return true;
}

bool CVehicleRocketTurret::carrierFrame(float axes[3][3], const double*& position) const
{
    const CPhysicsBody* carrier = getCarrier();
    if (!carrier)
        return false;
    const double* m = carrier->getWorldTransform();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            axes[row][col] = static_cast<float>(m[row * 4 + col]);
    position = carrier->getPosition();
    return true;
}

void CVehicleRocketTurret::newFireValue()
{
    setCommand(CMD_TURRET_GUN_FIRE, 0.5f + static_cast<float>(std::rand() & 0x7fff) / 65534.0f, kLaunchFireFlags);
}

// One timer serves two waits: the reload while the launcher is empty and the interval between
// rounds while rockets remain. It goes back to 0 when a load is put on or a round becomes ready.
void CVehicleRocketTurret::stepMainGun(float timeStep)
{
    SGunFireState& gun = m_Main;
    if (m_iRocketsLeft < 1)
        gun.burstLoaded = false;
    CPhysicsBody* carrier = getCarrier();
    const CDamage* damage = carrier ? getDamagePart(carrier) : nullptr;
    // Returning here freezes the timer too, so a destroyed part stops the reload as well as the
    // fire.
    if (damage && damage->getHealth() < 0.0001f)
        return;
    if (!gun.burstLoaded)
    {
        gun.roundReady = false;
        if (m_iRocketsLeft > 0)
            gun.burstLoaded = true;
        else if (gun.timer >= gun.currentRecharge)
        {
            if (!isAmmoLimited() || m_iLoadsLeft != 0)
            {
                m_iRocketsLeft = std::max(m_iSlotCount, 0);
                for (SRocketSlot& slot : m_Slots)
                    slot.loaded = true;
                --m_iLoadsLeft;
                gun.burstLoaded = true;
                gun.timer = 0;
            }
            gun.currentRecharge = nextRecharge(gun);
        }
        else
            gun.timer += timeStep;
    }
    // The trigger is needed only for the first rocket: with 8 slots, 8 left waits for it, and 7
    // down to 1 left go on without it.
    const bool salvoGoing = m_iRocketsLeft > 0 && m_iRocketsLeft < m_iSlotCount;
    if (gun.roundReady && (m_fMainTrigger != 0 || salvoGoing) && checkLineOfFire(timeStep, 5, 25))
    {
        // The packet must carry the count before the launch. A replica starts its rocket when the
        // count command falls below the count it holds, so a count already lowered here could hide
        // the launch from it.
        sendShotPacket();
        fireMainRound();
        if (!gun.soundLooped)
            m_bMainFired = true;
        gun.roundReady = false;
        gun.soundHold += gun.roundInterval;
        newFireValue();
    }
    if (gun.burstLoaded && !gun.roundReady && m_iRocketsLeft >= 1)
    {
        if (gun.timer >= gun.roundInterval - 0.001f)
        {
            gun.roundReady = true;
            gun.timer = 0;
        }
        else if (gun.timer < gun.roundInterval)
            gun.timer += timeStep;
    }
}

void CVehicleRocketTurret::fireMainRound()
{
    if (isNetReplica() || m_iRocketsLeft < 1)
        return;
    queueShell();
    int32_t index = -1;
    // The search runs from the last slot down, so 8 full rails empty in the order 7, 6 and so on
    // to 0.
    for (int32_t i = static_cast<int32_t>(m_Slots.size()) - 1; i >= 0 && index < 0; --i)
        if (m_Slots[static_cast<size_t>(i)].loaded)
            index = i;
    float axes[3][3];
    const double* at = nullptr;
    double point[3];
    if (index < 0 || !carrierFrame(axes, at) || !getRocketLaunchPose(index, point))
        return;
    CPhysicsBody* root = getCarrier()->getRootBody();
    const float* ancestor = root ? root->getVelocity() : nullptr;
    float barrel[3], up[3], side[3];
    worldAxes(barrel, up, side);
    float position[3], velocity[3], carrierVelocity[3];
    for (int k = 0; k < 3; ++k)
    {
        double local = 0, along = 0, drift = 0;
        for (int i = 0; i < 3; ++i)
        {
            // The dot products with the carrier's axes turn the offset, the barrel and the root
            // body's velocity into the carrier's frame, so a replica can rebuild them on its own
            // carrier's pose. The separate carrier velocity is coded in world axes.
            local += (point[i] - at[i]) * axes[k][i];
            along += barrel[i] * axes[k][i];
            drift += (ancestor ? ancestor[i] : 0.0f) * axes[k][i];
        }
        position[k] = positionCode(local);
        velocity[k] = velocityCode(along * m_fRocketSpeed + drift);
        carrierVelocity[k] = velocityCode(ancestor ? ancestor[k] : 0.0f);
    }
    launchBatchRocket(position, velocity, carrierVelocity);
    m_Slots[static_cast<size_t>(index)].loaded = false;
    // Slot 7 of 8 gives 1 and slot 0 gives 0; a single slot would divide by 0 and takes 0.
    const float fraction = m_iSlotCount > 1 ? static_cast<float>(index) / static_cast<float>(m_iSlotCount - 1) : 0.0f;
    const int32_t ids[3] = {CMD_ROCKET_CARRIER_VELOCITY, CMD_ROCKET_POSITION, CMD_ROCKET_VELOCITY};
    const float* codes[3] = {carrierVelocity, position, velocity};
    for (int c = 0; c < 3; ++c)
    {
        for (int b = 0; b < 3; ++b)
            setCommandByte(ids[c], b, codes[c][b], kRocketCommandFlags);
        setCommandByte(ids[c], 3, fraction, kRocketCommandFlags);
    }
    --m_iRocketsLeft;
}

void CVehicleRocketTurret::launchBatchRocket(const float positionCode[3], const float velocityCode[3],
                                             const float carrierVelocityCode[3])
{
    auto* batch = dynamic_cast<IBatchHost*>(getOwner());
    float axes[3][3];
    const double* at = nullptr;
    if (!batch || m_sRocketConfig.empty() || !carrierFrame(axes, at))
        return;
    auto* item = static_cast<uint8_t*>(batch->createBatchItem(m_sRocketConfig.c_str(), kItemSize));
    if (!item)
        return;
    auto* header = reinterpret_cast<SBatchItemHeader*>(item);
    float velocity[4] = {0, 0, 0, 0}, carrierVelocity[3];
    for (int i = 0; i < 3; ++i)
    {
        double p = at[i];
        for (int k = 0; k < 3; ++k)
        {
            // Undoes positionCode, 0.7 back to 2 m, and adds each part along its carrier axis to
            // get a world position; the velocity goes the same way.
            p += (positionCode[k] * 10.0 - 5.0) * axes[k][i];
            velocity[i] += (velocityCode[k] * 1000.0f - 500.0f) * axes[k][i];
        }
        header->m_Position[i] = p;
        carrierVelocity[i] = carrierVelocityCode[i] * 1000.0f - 500.0f;
    }
    (void)carrierVelocity; // the rocket's own thrust runs along its launch
    CBatchRocketFireworks::launchItem(item, velocity, 0.1f, nullptr);
}

void CVehicleRocketTurret::publishFireworks()
{
    // The added half keeps the value off 0 and 1: with 8 slots a full launcher gives 8.5 / 9,
    // about 0.94, and an empty one 0.5 / 9, about 0.06.
    m_fFireworksValue =
        m_iSlotCount >= 1 ? (static_cast<float>(m_iRocketsLeft) + 0.5f) / static_cast<float>(m_iSlotCount + 1) : 0.001f;
}

void CVehicleRocketTurret::updateReplicaImage(float timeStep)
{
    CVehicleTurret::updateReplicaImage(timeStep);
    discoverRocketSlots();
    float count = 0;
    commandFloat(*this, CMD_ROCKETS_LEFT, count);
    const int32_t c = core::limitedInt(count, -1000000, 1000000, 0);
    // Any fall starts a single rocket, even one from 8 to 5; a rise is a reload and starts none.
    if (c < m_iRocketsLeft)
    {
        float codes[3][3] = {};
        const int32_t ids[3] = {CMD_ROCKET_POSITION, CMD_ROCKET_VELOCITY, CMD_ROCKET_CARRIER_VELOCITY};
        for (int k = 0; k < 3; ++k)
            for (int b = 0; b < 3; ++b)
                getCommandByte(ids[k], b, &codes[k][b]);
        if (CPhysicsBody* carrier = getCarrier())
            carrier->updateImages(carrier->getPosition(), 0, nullptr);
        launchBatchRocket(codes[0], codes[1], codes[2]);
        newFireValue();
    }
    m_iRocketsLeft = c;
    publishFireworks();
}

void CVehicleRocketTurret::update(float timeStep)
{
    // The rails have to be looked for before the gun steps, since discovery fills the rocket
    // count.
    discoverRocketSlots();
    CVehicleExplosionTurret::update(timeStep);
    setCommand(CMD_ROCKETS_LEFT, static_cast<float>(m_iRocketsLeft), kRocketCommandFlags);
    publishFireworks();
}
} // namespace SimulationSystem
