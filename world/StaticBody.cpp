// The static body: placement on the landscape, the enabled state and the
// replicated transform.
#include "world/StaticBody.h"
#include "world/GroundHeight.h"

#include "collision/ConvexSet.h"
#include "collision/RigidBody.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"

#include "platform/common/BytesAt.h"
#include "platform/common/CfgReader.h"
#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetPacket.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace SimulationSystem
{
namespace
{
// The mass values of a static body's render record: far beyond anything that moves.
constexpr float kImmovable = 1e15f;
// Names in the kill message: at most this many characters and a zero.
constexpr size_t kEventNameLength = 126;

// Copies without a terminating zero, so the record must be zeroed beforehand. The name slots are
// 128 bytes apart from the next field (36 to 164, 168 to 296), which leaves at least two zero
// bytes after 126 characters.
void putName(uint8_t* record, size_t offset, const std::string& name)
{
    const std::string text = name.empty() ? "unknown" : name;
    std::memcpy(record + offset, text.data(), std::min(text.size(), kEventNameLength));
}
} // namespace

CStaticBody::CStaticBody(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CPhysicsBody(gid, networkType, owner, typeCode)
{
    setStatic(true);
    setPositionValid(true);
    setCollisionGroup(STATIC_COLLISION_GROUP);
    setCollisionMask(STATIC_COLLISION_MASK);
    setSearchClass(8);
    std::memset(&m_Transform, 0, sizeof m_Transform);
    // Indices 0, 5, 10 and 15 are the diagonal. With w = 1 below, the body starts with an identity
    // transform at the origin until it is placed.
    for (int i = 0; i < 4; ++i)
        m_Transform.matrix[i * 5] = 1.0;
    m_Transform.quaternion[3] = 1.0f;
}

CStaticBody::~CStaticBody() = default;

bool CStaticBody::init(CFGREADER* config, const SObjectAttr& attributes)
{
    // When the body's init fails, the damage part is left uninitialised.
    if (!CPhysicsBody::init(config, attributes))
        return false;
    CDamage::init(config, this);
    return true;
}

bool CStaticBody::uninit()
{
    CDamage::uninit();
    return CPhysicsBody::uninit();
}

void CStaticBody::setEnabled(bool enabled)
{
    // Read before the base call changes it; a call that repeats the current state must not cause a
    // packet.
    const bool was = isEnabled();
    CPhysicsBody::setEnabled(enabled);
    if (was == enabled)
        return;
    if (isNetReplica() || enabled)
        m_bStateChanged = true;
    else
        sendStaticState(); // a disabled body may not be updated again
}

void CStaticBody::registerPackets()
{
    const CFGREADER* config = getConfig();
    // The state is replicated by default: neither a missing configuration nor a missing "network"
    // key turns it off.
    if (config && !config->GetVarBoolean("network", true))
        return;
    registerPacketSlot(STATIC_SLOT_STATE, this, &CStaticBody::receiveStaticState, STATIC_STATE_PACKET_TYPE, true);
}

void CStaticBody::setPosition(const double position[3])
{
    const double x = position[0], z = position[2];
    // The given height is replaced by the ground height at x and z. Callers that need a turned
    // body must call setOrientation first, because placeAt reads the stored yaw.
    const double at[3] = {x, groundHeightOf(getOwner(), x, z), z};
    placeAt(at);
}

// Rebuilds the whole transform from the yaw in m_Angles[1]; the other stored angles have no effect
// on it.
void CStaticBody::placeAt(const double position[3])
{
    const float yaw = m_Angles[1];
    const Collision::Mat3f rotation = Collision::headingMatrix(yaw);
    for (int row = 0; row < 3; ++row)
    {
        // The 3 x 3 rotation goes into a matrix with rows of four, so row 1, column 2 lands at
        // index 6. The fourth column is cleared and row 3 takes the translation.
        for (int col = 0; col < 3; ++col)
            m_Transform.matrix[row * 4 + col] = rotation.m[row][col];
        m_Transform.matrix[row * 4 + 3] = 0.0;
    }
    m_Transform.matrix[12] = position[0];
    m_Transform.matrix[13] = position[1];
    m_Transform.matrix[14] = position[2];
    m_Transform.matrix[15] = 1.0;
    // Derived from the same rotation as the matrix, so both forms of the orientation agree.
    const Collision::Vec4f q = Collision::quaternionFromMatrix(rotation);
    for (int i = 0; i < 4; ++i)
        m_Transform.quaternion[i] = q[i];
}

// The flag is tested after the body and the damage part have run, so a change they mark goes out
// in this same tick. Several changes within a tick share one packet, and since the flag starts as
// true the first update sends the initial state.
void CStaticBody::update(float dt)
{
    CPhysicsBody::update(dt);
    CDamage::simulate();
    if (m_bStateChanged)
        sendStaticState();
    m_bStateChanged = false;
}

// Reports a body at rest, with no velocity and a mass and inertia so large that contacts cannot
// noticeably move it.
void CStaticBody::fillRootRenderState(SBodyRenderRecord& record)
{
    SBodyState& s = record.m_State;
    for (int i = 0; i < 3; ++i)
    {
        s.m_Position[i] = m_Transform.matrix[12 + i];
        s.m_Velocity[i] = 0.0f;
        s.m_AngularVelocity[i] = 0.0f;
        s.m_CenterOfMass[i] = 0.0f;
        s.m_Inertia[i] = kImmovable;
    }
    s.m_fMass = kImmovable;
    for (int i = 0; i < 4; ++i)
        s.m_Orientation[i] = m_Transform.quaternion[i];
}

void CStaticBody::updateImages(const double centre[3], float radius, const float offset[3])
{
    Collision::CConvexSet* set = getCollisionImage();
    if (!set)
        return;
    // Stamped on every call, even when the images themselves are not recomputed.
    set->setUpdateTick(getBodyTicks());
    if (m_bImagesDone)
        return;
    // Set after the null check, so a call made before the collision set exists does not use up the
    // single full update.
    m_bImagesDone = true;
    CPhysicsBody::updateImages(centre, radius, offset);
}

void CStaticBody::setOrientation(const float angles[4])
{
    for (int i = 0; i < 4; ++i)
        m_Angles[i] = angles[i];
}

int32_t CStaticBody::getMaterialType(const SHitPart*, const double*) { return STATIC_MATERIAL; }

// The order and types must match readStaticState exactly: sixteen doubles, four floats and one
// byte, 145 bytes in total.
void CStaticBody::writeStaticState(CNetPacket* packet)
{
    for (double v : m_Transform.matrix)
        packet->add(v);
    for (float v : m_Transform.quaternion)
        packet->add(v);
    packet->add(static_cast<uint8_t>(isEnabled() ? 1 : 0));
}

// Counts the unread bytes, so it has to be asked before anything is taken. A subclass with 10
// bytes of its own needs 155 remaining; a null packet holds nothing.
bool CStaticBody::holdsStaticState(const CNetPacket* packet, size_t own)
{
    return packet && packet->remaining() >= kStaticTransformSize + 1 + own;
}

void CStaticBody::readStaticState(CNetPacket* packet)
{
    if (!holdsStaticState(packet))
        return;
    // Read into a local first, then assigned as a whole.
    SStaticTransform received;
    for (double& v : received.matrix)
        packet->take(v);
    for (float& v : received.quaternion)
        packet->take(v);
    uint8_t enabled = 0;
    packet->take(enabled);
    // Stored before setEnabled, because disabling a body that is not a replica sends its state at
    // once, and that packet should carry the new transform.
    m_Transform = received;
    if ((enabled != 0) != isEnabled())
        setEnabled(enabled != 0);
}

bool CStaticBody::receiveStaticState(CNetPacket* packet)
{
    readStaticState(packet);
    // True is returned even when the packet was too short and the state was left unchanged.
    return true;
}

void CStaticBody::sendStaticState()
{
    // writeStaticState is virtual, so the packet includes whatever a subclass appends.
    sendSlotPacket(STATIC_SLOT_STATE, [this](CNetPacket& packet) { writeStaticState(&packet); });
}

std::string CStaticBody::getPartObjectName(int32_t partObjectId, bool& damageable) const
{
    std::string text;
    {
        // The name is copied into text while the string table's mutex is held; afterwards the copy
        // is used without the lock.
        std::lock_guard<std::recursive_mutex> lock(CHashedString::mutex());
        text = getName().c_str();
    }
    ISimulationHost* host = getOwner();
    MissionManagerSpace::MissionObject* object = missionObjectOf(host, partObjectId);
    damageable = MissionManagerSpace::asDamageableStatic(object) != nullptr;
    if (!damageable)
        return text;
    // The body's name stays when there is no cached configuration, no "object_name" or no value in
    // it. A value without text gives an empty name instead.
    if (const CFGREADER* config = host->getCachedConfig(object->getScript().c_str()))
        if (const CFGVARIABLE* name = config->GetVar("object_name"); name && name->AllVals >= 1 && name->apVal[0])
            text = name->apVal[0]->Text ? name->apVal[0]->Text : "";
    return text;
}

// Static 12 with part 3 gives "[12,3]".
std::string CStaticBody::partSuffix(int32_t partObjectId, int16_t partIndex)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "[%d,%d]", partObjectId, static_cast<int>(partIndex));
    return suffix;
}

std::string CStaticBody::getPartName(int32_t partObjectId, int16_t partIndex) const
{
    bool damageable = false;
    const std::string text = getPartObjectName(partObjectId, damageable);
    return damageable ? text + partSuffix(partObjectId, partIndex) : text;
}

// Fills a zeroed record at fixed byte offsets. Without a position, the three doubles at 56, 64 and
// 72 remain zero.
void CStaticBody::postPartDamageEvent(int32_t attackerId, int32_t victimId, float damage, const double* position,
                                      int32_t partObjectId, int16_t partIndex)
{
    if (!getBody() || !getOwner())
        return;
    uint8_t record[kEventRecordSize] = {};
    writeAt<int32_t>(record, 0, kDamageEventKind);
    writeAt<int32_t>(record, 32, attackerId);
    writeAt<int32_t>(record, 36, victimId);
    writeAt<int32_t>(record, 40, partObjectId);
    writeAt<int16_t>(record, 44, partIndex);
    writeAt<float>(record, 48, damage);
    for (int i = 0; position && i < 3; ++i)
        writeAt<double>(record, 56 + 8 * i, position[i]);
    getOwner()->sendGameMissionMessage(GMM_DAMAGE_EVENT, record, kEventRecordSize);
}

// Uses the same message id as the damage event; the kind in the first four bytes tells the two
// apart. Unlike that event it carries names next to the ids, so the layouts differ after offset
// 36.
void CStaticBody::postPartKillEvent(int32_t attackerId, int32_t victimId, const double* position,
                                    int32_t partObjectId, int16_t partIndex)
{
    ISimulationHost* host = getOwner();
    if (!getBody() || !host)
        return;
    uint8_t record[kEventRecordSize] = {};
    writeAt<int32_t>(record, 0, kKillEventKind);
    writeAt<int32_t>(record, 32, attackerId);
    std::string attacker;
    // An id that resolves to no physics body leaves the name empty, and putName then writes
    // "unknown".
    if (const auto* body = dynamic_cast<const CPhysicsBody*>(host->getObjectByGID(attackerId)))
    {
        std::lock_guard<std::recursive_mutex> lock(CHashedString::mutex());
        attacker = body->getName().c_str();
    }
    putName(record, 36, attacker);
    writeAt<int32_t>(record, 164, victimId);
    std::string victim;
    // The victim is asked through the virtual getPartName, so the name can include the part
    // suffix. An object that is not a static body also ends up as "unknown".
    if (const auto* body = dynamic_cast<const CStaticBody*>(host->getObjectByGID(victimId)))
        victim = body->getPartName(partObjectId, partIndex);
    putName(record, 168, victim);
    writeAt<int32_t>(record, 296, partObjectId);
    writeAt<int16_t>(record, 300, partIndex);
    for (int i = 0; position && i < 3; ++i)
        writeAt<double>(record, 304 + 8 * i, position[i]);
    host->sendGameMissionMessage(GMM_DAMAGE_EVENT, record, kEventRecordSize);
}
} // namespace SimulationSystem
