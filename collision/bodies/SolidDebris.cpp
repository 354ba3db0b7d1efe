// Trash and debris pieces: configuration, landing and removal, arguments,
// the clone state and the split of a debris piece.
#include "collision/bodies/SolidDebris.h"

#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/math/Angles.h"
#include "platform/net/NetPacket.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace SimulationSystem
{
namespace
{
// A debris piece's torque limit and spin limit (rad/s).
constexpr float kDebrisTorqueLimit = 40.0f;
// About 18.85 rad/s, which is three turns a second.
constexpr float kDebrisSpinLimit = 6.0f * Math::kPiF;

int32_t g_iLiveTrash = 0;

// Both ends can come out, because rand() may return RAND_MAX itself; a caller that turns the
// result into an index has to cap it.
float uniform(float low, float high)
{
    return low + (high - low) * (static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX));
}

// Overwrites the first entry with this id and appends one only when there is none, so repeated
// calls add no duplicates.
void setValue(TAnimationVals& list, int32_t id, float value)
{
    for (SAnimationVal& v : list)
        if (v.m_iId == id)
        {
            v.m_fValue = value;
            return;
        }
    addAnimationVal(list, id, value, 0);
}

void copyValues(TAnimationVals& to, const TAnimationVals& from)
{
    // The target is emptied before the source is read, so the two must be different lists.
    to.clear();
    for (const SAnimationVal& v : from)
        to.pushBack(v);
}

int16_t toShort(float value, float scale)
{
    // Infinities end at the limits, while NaN passes through clamp and becomes 0 on the next line.
    // A velocity of 3.5 at scale 100 gives 350.
    const float scaled = std::clamp(value * scale, -32767.0f, 32767.0f);
    return static_cast<int16_t>(std::isfinite(scaled) ? scaled : 0.0f);
}
} // namespace

// --- trash ---

CSolidTrash::CSolidTrash(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CSolidBody(gid, networkType, owner, GOT_TRASH)
{
    // Replaces the group that the solid owner's constructor has just set.
    setCollisionGroup(TRASH_COLLISION_GROUP);
    setCollisionMask(TRASH_COLLISION_MASK);
}

CSolidTrash::~CSolidTrash() = default;

bool CSolidTrash::canSpawnMore() { return g_iLiveTrash < kMaxLiveTrash; }

void CSolidTrash::adjustLiveCount(int32_t delta)
{
    // The sum is made in 64 bits so that it can't overflow before it is limited to 0..INT_MAX.
    const int64_t next = static_cast<int64_t>(g_iLiveTrash) + delta;
    g_iLiveTrash = static_cast<int32_t>(std::clamp<int64_t>(next, 0, INT_MAX));
}

int32_t CSolidTrash::getLiveCount() { return g_iLiveTrash; }

bool CSolidTrash::init(CFGREADER* config, const SObjectAttr& attributes)
{
    const bool result = CSolidBody::init(config, attributes);
    if (config)
    {
        m_iImageArg = config->GetVarInt("ImageArg", 0);
        // At least 1, because the image phase below divides by it.
        m_iImagesCount = std::max(config->GetVarInt("ImagesCount", 3), 1);
        m_iAnimArg = config->GetVarInt("AnimArg", 0);
        // The lower bound keeps the division by the duration in update defined.
        m_fAnimDuration = std::clamp(config->GetVarFloat("AnimDuration", 1.0f), 0.001f, 100.0f);
        m_fDestroyDelay = std::clamp(config->GetVarFloat("DestroyDelay", 8.0f), 0.0f, 120.0f);
        // clamp lets NaN through, so it is caught afterwards and replaced by the default.
        if (!std::isfinite(m_fAnimDuration))
            m_fAnimDuration = 1.0f;
        if (!std::isfinite(m_fDestroyDelay))
            m_fDestroyDelay = 8.0f;
    }
    // Scales the duration by a random factor from 0.5 to 1, so pieces of one kind don't animate in
    // step: a configured 2 s becomes 1 to 2 s.
    m_fAnimDuration *= 0.5f + static_cast<float>(std::rand()) / (2.0f * static_cast<float>(RAND_MAX));
    if (const CFGVARIABLE* phase = config ? config->GetVar("ImagePhase", 1) : nullptr)
        m_fImagePhase = phase->apVal[0]->F;
    else
    {
        // Picks an image at random and aims at the middle of its share of 0..1: with 3 images, k =
        // 1 gives 1.5 / 3 = 0.5. The min covers a draw of exactly 1, which would give k = 3.
        const int32_t k = std::min(static_cast<int32_t>(uniform(0.0f, 1.0f) * m_iImagesCount), m_iImagesCount - 1);
        m_fImagePhase = (static_cast<float>(k) + 0.5f) / static_cast<float>(m_iImagesCount);
    }
    if (!config || config->GetVarBoolean("Spin", true))
        getState().spin = Collision::Vec3f(uniform(-Math::kPiF, Math::kPiF), uniform(-Math::kPiF, Math::kPiF),
                                           uniform(-Math::kPiF, Math::kPiF));
    m_bNetworkClone = config && config->GetVarBoolean("networkclone", false);
    setPositionValid(true);
    // The flag makes a repeated init count the piece once, and uninit take it off once.
    if (!m_bCounted)
    {
        m_bCounted = true;
        adjustLiveCount(1);
    }
    if (config && config->GetVarBoolean("Collide", false))
        setCollisionGroup(static_cast<uint32_t>(TRASH_WIDE_COLLISION_GROUP));
    return result;
}

bool CSolidTrash::uninit()
{
    if (m_bCounted)
    {
        m_bCounted = false;
        adjustLiveCount(-1);
    }
    return CSolidBody::uninit();
}

void CSolidTrash::scheduleRemoval(int32_t ticks)
{
    // The first schedule stands and later calls change nothing. Tick 0 means none is set, and a
    // delay of 0 turns removal off.
    if (m_iDestroyTick == 0 && m_fDestroyDelay > 0.0f)
        m_iDestroyTick = getBodyTicks() + ticks;
}

void CSolidTrash::update(float dt)
{
    CSolidBody::update(dt);
    // Sent from the first tick only, and not by a piece that itself came from a received state.
    if (m_bNetworkClone && getBodyTicks() == 1 && !m_bStateReceived && !isNetReplica())
        sendCloneState();
    // Runs from 0 to 1 and stays there; at dt 0.02 and a duration of 0.5 s each tick adds 0.04.
    m_fAnimPhase = std::clamp(m_fAnimPhase + dt / m_fAnimDuration, 0.0f, 1.0f);
    if (m_iDestroyTick != 0 && m_iDestroyTick < getBodyTicks())
        markForRemoval(true);
}

bool CSolidTrash::onContact(SContactPoint& contact)
{
    const CPhysicsBody* other = contact.m_pHitBody;
    // Hitting nothing known, a fixed body, or anything while a partner is set counts as landing.
    // Seconds become ticks at 50 a second, so 8 s gives 400.
    if (!other || other->isFixed() || getPartnerId() != -1)
        scheduleRemoval(core::limitedInt<int32_t>(m_fDestroyDelay * 50.0f + 0.5f));
    return CSolidBody::onContact(contact);
}

// The call itself is the signal; repeating it is harmless because the first schedule stands.
void CSolidTrash::collectContacts(float, std::vector<SContactPoint>&) { scheduleRemoval(kTrashGroundTicks); }

void CSolidTrash::collectArgValues(TAnimationVals& list)
{
    // The piece's own values go in first, so the animation and image phases win where they share
    // an id. An argument id of 0 means not configured.
    copyValues(list, m_ArgValues);
    if (m_iAnimArg != 0)
        setValue(list, m_iAnimArg, m_fAnimPhase);
    if (m_iImageArg != 0)
        setValue(list, m_iImageArg, m_fImagePhase);
}

void CSolidTrash::registerPackets()
{
    registerPacketSlot(TRASH_SLOT_CLONE_STATE, this, &CSolidTrash::receiveCloneState, TRASH_CLONE_PACKET_TYPE, true);
}

void CSolidTrash::setArgValues(const TAnimationVals& values)
{
    // split passes the member list itself, which copyValues would empty before reading.
    if (&values != &m_ArgValues)
        copyValues(m_ArgValues, values);
    applyArgs(m_ArgValues, false);
}

void CSolidTrash::writeCloneState(CNetPacket* packet) const
{
    const Collision::SRigidState& st = getState();
    // Field order and widths must match receiveCloneState. Spin is not sent, so the receiver keeps
    // its own.
    for (int i = 0; i < 3; ++i)
        packet->add(st.position[i]);
    // Hundredths in 16 bits, so each component is limited to 327.67 either way.
    for (int i = 0; i < 3; ++i)
        packet->add(toShort(st.velocity[i], 100.0f));
    const Collision::Vec4f q = Collision::quaternionFromMatrix(st.orientation);
    for (int i = 0; i < 4; ++i)
        packet->add(toShort(q[i], 32767.0f));
    // The count travels in one byte; entries past the first 255 are left out.
    const int count = std::min(m_ArgValues.size(), 255);
    packet->add(static_cast<uint8_t>(count));
    for (int i = count - 1; i >= 0; --i)
    {
        const SAnimationVal& v = m_ArgValues[i];
        // Only 0..1 can be carried: 0.5 is sent as 32768 and comes back as about 0.50001.
        const float value = std::clamp(v.m_fValue, 0.0f, 1.0f);
        packet->add(static_cast<uint16_t>(v.m_iId));
        packet->add(core::limitedInt<uint16_t>(value * 65535.0f + 0.5f));
    }
}

void CSolidTrash::sendCloneState()
{
    sendSlotPacket(TRASH_SLOT_CLONE_STATE, [this](CNetPacket& packet) { writeCloneState(&packet); });
}

bool CSolidTrash::receiveCloneState(CNetPacket* packet)
{
    if (!packet)
        return true;
    // Nothing is applied of a state that is not whole.
    double position[3];
    int16_t velocity[3], q[4];
    uint8_t count = 0;
    for (double& v : position)
        if (!packet->take(v) || !std::isfinite(v))
            return true;
    for (int16_t& v : velocity)
        if (!packet->take(v))
            return true;
    for (int16_t& v : q)
        if (!packet->take(v))
            return true;
    // Each value takes 4 bytes, so a count of 3 needs 12 left. With this checked, the takes in the
    // loop below can't run short.
    if (!packet->take(count) || packet->remaining() < static_cast<size_t>(count) * 4)
        return true;
    Collision::SRigidState& st = getState();
    st.position = Collision::Vec3d(position[0], position[1], position[2]);
    st.velocity = Collision::Vec3f(velocity[0] * 0.01f, velocity[1] * 0.01f, velocity[2] * 0.01f);
    st.orientation = Collision::matrixFromQuaternion(
        Collision::Vec4f(q[0] / 32767.0f, q[1] / 32767.0f, q[2] / 32767.0f, q[3] / 32767.0f), true);
    // This matrix depends on the orientation and must be rebuilt whenever that is replaced.
    st.worldInverseInertia = Collision::worldInverseInertia(st.orientation, st.bodyInverseInertia);
    m_ArgValues.clear();
    for (int i = 0; i < count; ++i)
    {
        uint16_t id = 0, value = 0;
        packet->take(id);
        packet->take(value);
        addAnimationVal(m_ArgValues, id, static_cast<float>(value) / 65535.0f, 0);
    }
    *netReplicaFlag() = false; // every peer steps its own copy from here on
    // With the replica flag cleared, this is what stops update from sending the state out again.
    m_bStateReceived = true;
    return true;
}

// --- debris ---

CSolidDebris::CSolidDebris(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CSolidTrash(gid, networkType, owner)
{
}

CSolidDebris::~CSolidDebris() = default;

bool CSolidDebris::init(CFGREADER* config, const SObjectAttr& attributes)
{
    const bool result = CSolidTrash::init(config, attributes);
    setTorqueLimit(kDebrisTorqueLimit);
    setSpinLimit(kDebrisSpinLimit);
    static const SCFGList partArg("PartArg:2");
    for (int i = 0; config && i < config->GetAllVars(); ++i)
    {
        if (config->GetVarID(i, partArg) != 0)
            continue;
        const CFGVARIABLE* var = config->GetVar(i);
        const int32_t key = var->apVal[0]->I, id = var->apVal[1]->I;
        bool known = false;
        // An id already listed is skipped, so it belongs to the first key that names it.
        for (const SAnimationVal& v : m_ArgValues)
            known = known || v.m_iId == id;
        if (known)
            continue;
        m_Parts[key].pushBack(id);
        addAnimationVal(m_ArgValues, id, 1.0f, 0);
    }
    m_bSplit = false;
    return result;
}

void CSolidDebris::setOrientation(const float angles[4])
{
    // The base class uses only the heading, so all four angles are kept for split to hand to new
    // pieces.
    std::copy(angles, angles + 4, m_Angles.begin());
    CSolidTrash::setOrientation(angles);
}

void CSolidDebris::split(int32_t key)
{
    if (m_bSplit)
        return;
    // Taken before any value is changed, so new pieces start from the values before the split. For
    // a key with ids 10, 11 and 12, this piece sets 10 to 0, one new piece gets 11 at 0 and
    // another gets 12 at 0.
    TAnimationVals copy;
    copyValues(copy, m_ArgValues);
    auto part = m_Parts.find(key);
    if (part != m_Parts.end())
    {
        const TPartArgs& ids = part->second;
        for (int i = 0; i < ids.size(); ++i)
        {
            const int32_t id = ids[i];
            if (i == 0)
            {
                for (SAnimationVal& v : m_ArgValues)
                    if (v.m_iId == id)
                        v.m_fValue = 0.0f;
                continue;
            }
            // Asked again for each part, as the live count can change while pieces are made.
            if (!canSpawnMore() || !getOwner())
                break;
            CGameObject* made = getOwner()->createObject(getConfigFileName(), 0, SObjectAttr{});
            auto* body = dynamic_cast<CPhysicsBody*>(made);
            if (!body)
                continue;
            const Collision::Vec3d& at = getState().position;
            const double position[3] = {at[0], at[1], at[2]};
            body->setPosition(position);
            body->setOrientation(m_Angles.data());
            if (auto* piece = dynamic_cast<CSolidDebris*>(body))
            {
                setValue(copy, id, 0.0f);
                piece->setArgValues(copy);
                // Put back to 1, the value init gave it, so the next piece differs only in its own
                // id.
                setValue(copy, id, 1.0f);
            }
        }
    }
    setArgValues(m_ArgValues);
    // Set for an unknown key too, so the first call uses up the split whatever it finds.
    m_bSplit = true;
}
} // namespace SimulationSystem
