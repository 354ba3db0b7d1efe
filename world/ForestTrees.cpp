// The forest's reactions: the contact material of trees, leaning, breaking
// and falling trees with their poses in the forest database, crown debris,
// the replicated list of broken trees and the energy loss of bullets.
#include "world/BatchTrash.h"
#include "world/ForestBody.h"
#include "world/WorldHost.h"

#include "ballistics/BatchHost.h"
#include "ballistics/BatchItem.h"

#include "objects/SimulationHost.h"

#include "platform/core/LimitedInt.h"
#include "platform/math/Geometry3D.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetPacket.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Every tree contact with a part starts from this rebound, and a wide crown subtracts from it. The
// friction below survives only when the part or the contact is null; otherwise the result is 0.
constexpr float kBaseRebound = 0.1f;
constexpr float kBaseFriction = 0.9f;
constexpr float kHalfPi = 1.5707963f;
// Per replicated record at most: index word, column, row, yaw, time.
constexpr size_t kBrokenRecordMax = 2 + 2 + 2 + 2 + 4;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Both halves pass through uint16_t so that a negative column can't sign-extend into the row bits.
// Row 2, column 3 gives 0x00020003.
int32_t packBlock(int16_t column, int16_t row)
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(row)) << 16) |
                                static_cast<uint16_t>(column));
}
} // namespace

// False when the owner gives no world host or the host has no time. breakTree ignores the result
// and starts from a stamp of 0, while readStaticState gives up without a time.
bool CForestBody::getMissionStamp(float& seconds) const
{
    IWorldHost* world = worldHostOf(getOwner());
    return world && world->getMissionTime(seconds);
}

// Takes the part's position as the middle of the tree, so the full height is twice its height
// above ground. With the middle 6 m up, a contact at 3 m gives 3 * 0.5 / 6 = 0.25. A middle at or
// below the ground gives 1, which callers treat as crown.
float CForestBody::getContactHeightFraction(const Collision::CConvexInstance* part, const double point[3]) const
{
    if (!part || !point)
        return 0.0f;
    const Collision::Vec3d p = part->getPosition();
    const double ground = groundHeight(p[0], p[2]);
    const double above = p[1] - ground;
    if (!(above > 0))
        return 1.0f;
    return clamp01(static_cast<float>((point[1] - ground) * 0.5 / above));
}

float CForestBody::getTreeStrength(const SForestBlock& block, int32_t rotation) const
{
    // Seeded trees come first in the block's list, so a rotation index counts from seededCount.
    const int32_t index = block.seededCount + rotation;
    if (rotation < 0 || index < 0 || index >= block.treeCount)
        return 0.1f;
    const STreeRecord& t = block.trees[static_cast<size_t>(index)];
    const float h = t.height / 32.0f, w = t.width / 32.0f;
    if (!(h > 0))
        return 0.0f;
    // Zero for trees up to 12 m high or no wider than half their height. At 20 m by 15 m the
    // factors are 1 and 2 * 15 / 20 - 1 = 0.5, so the strength is 0.25. Squaring keeps middling
    // trees weak.
    const float s = clamp01((h - 12.0f) * 0.2f) * clamp01(2.0f * w / h - 1.0f);
    return s * s;
}

// A negative rebound marks a tree part that gives way, and onContact starts a lean only on that
// sign. The upper half is judged by height and crown width, the lower half by the tree's strength.
void CForestBody::getContactMaterial(const Collision::CConvexInstance* part, const SContactPoint* contact,
                                     float out[2]) const
{
    out[0] = kBaseRebound;
    out[1] = kBaseFriction;
    if (!part || !contact)
        return;
    out[1] = 0.0f;
    const float f = getContactHeightFraction(part, contact->m_Point);
    const Collision::Vec3d centre = part->getPosition();
    double e = 0;
    // The largest reach from the centre along x or z; twice that stands for the width, which the
    // crown test compares with 3.15 m.
    for (const Collision::Vec3d& v : part->m_vWorldVertices)
        e = std::max({e, std::fabs(v[0] - centre[0]), std::fabs(v[2] - centre[2])});
    if (f >= 0.5f)
    {
        // The rebound falls from 0.1 at mid-height towards 0.1 - 1.099 = -0.999 at the top. The
        // power shapes the curve: a small one such as 0.1 makes most of the drop just above the
        // middle. Narrower trees keep 0.1.
        if (2.0 * e > 3.15)
            out[0] = kBaseRebound - std::pow(2.0f * f - 1.0f, m_fGradientPower) * 1.099f;
        return;
    }
    STouchedTree tree;
    if (!treeOfPart(part, tree) || tree.rotation < 0)
        return;
    // The cache is the forest's own; looking a block up only reorders it.
    if (SForestBlock* block = const_cast<CForestBody*>(this)->getBlock(tree.column, tree.row))
        out[0] = getTreeStrength(*block, tree.rotation) - 1.0f;
}

void CForestBody::getContactCoefficients(const void* part, const void* contact, float* out) const
{
    if (!out)
        return;
    getContactMaterial(static_cast<const Collision::CConvexInstance*>(part), static_cast<const SContactPoint*>(contact),
                       out);
}

// The returned pointer stays valid while other trees are added, because map nodes don't move; it
// ends when stepFallingTrees erases the expired motion.
CForestBody::STreeMotion* CForestBody::findOrMakeMotion(const STreeKey& key)
{
    auto found = m_FallingTrees.find(key);
    if (found != m_FallingTrees.end())
        return &found->second;
    STreeMotion motion;
    motion.packedBlock = packBlock(key.column, key.row);
    motion.rotation = key.rotation;
    if (SForestBlock* block = getBlock(key.column, key.row))
    {
        motion.strength = getTreeStrength(*block, key.rotation);
        const int32_t index = block->seededCount + key.rotation;
        if (key.rotation >= 0 && index < block->treeCount)
        {
            const STreeRecord& t = block->trees[static_cast<size_t>(index)];
            // Block corner plus the record's offset in 1/32 m, giving the foot of the trunk in
            // world metres. onContact measures its lever arm from this point.
            const double x = static_cast<double>(block->size) * block->column + t.x / 32.0;
            const double z = static_cast<double>(block->size) * block->row + t.z / 32.0;
            motion.base[0] = x;
            motion.base[1] = groundHeight(x, z);
            motion.base[2] = z;
        }
    }
    // Strengths of 0 to 1 give inertias of 0.2 to 0.4, so a stronger tree answers the same torque
    // more slowly.
    motion.inertia = (motion.strength + 1.0f) * 0.2f;
    return &m_FallingTrees.emplace(key, motion).first->second;
}

// Contacts only gather torque here; the pose changes later in stepTreeMotion. The lower half of a
// tree can lean and the upper half can shed debris. The result is true in every case.
bool CForestBody::onContact(SContactPoint& contact)
{
    const Collision::CConvexInstance* part = contact.m_pOwnPart;
    STouchedTree tree;
    if (!part || !treeOfPart(part, tree))
        return true;
    const float f = getContactHeightFraction(part, contact.m_Point);
    if (f <= 0.5f && tree.rotation >= 0)
    {
        float material[2];
        getContactMaterial(part, &contact, material);
        if (material[0] < 0.0f)
        {
            STreeMotion* motion = findOrMakeMotion({tree.column, tree.row, tree.rotation});
            // Each new push restarts the countdown, also for a tree that is already falling.
            motion->life = kTreeLife;
            const double r[3] = {contact.m_Point[0] - motion->base[0], contact.m_Point[1] - motion->base[1],
                                 contact.m_Point[2] - motion->base[2]};
            // Penetration depth serves as the size of the force, so a deeper contact pushes
            // harder.
            const float n[3] = {contact.m_fDepth * contact.m_Normal[0], contact.m_fDepth * contact.m_Normal[1],
                                contact.m_fDepth * contact.m_Normal[2]};
            // Adds the cross product of arm and force. stepTreeMotion turns the trunk the opposite
            // way round this axis, so the tree leans against the contact normal. The contact count
            // lets that step average the sum.
            motion->torque[0] += static_cast<float>(r[1] * n[2] - r[2] * n[1]);
            motion->torque[1] += static_cast<float>(r[2] * n[0] - r[0] * n[2]);
            motion->torque[2] += static_cast<float>(r[0] * n[1] - r[1] * n[0]);
            ++motion->contacts;
        }
    }
    // Replicas make no crown debris. The budget rises by one per item and sinks by one per update,
    // so after a burst of eight about one item per tick gets through.
    if (f > 0.5f && !isNetReplica() && !m_sDebrisBatch.empty() && m_iDebrisBudget < kDebrisBudget)
    {
        const float* v = contact.m_OtherVelocity;
        if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > kDebrisSpeed2)
        {
            makeTrashItem(m_sDebrisBatch, contact.m_Point, v);
            const int32_t body = contact.m_pHitBody ? contact.m_pHitBody->getGID() : -1;
            // One sound per body until update drops its entry after 26 ticks. The tick isn't
            // renewed by further contacts, so a body that keeps ploughing through crowns is heard
            // again. Contacts without a body share the id -1.
            if (!m_RecentlyHit.count(body))
            {
                makeTrashItem(m_sDebrisSoundBatch, contact.m_Point, v);
                m_RecentlyHit[body] = getBodyTicks();
            }
            ++m_iDebrisBudget;
        }
    }
    return true;
}

void CForestBody::makeTrashItem(const std::string& name, const double point[3], const float velocity[3])
{
    if (name.empty())
        return;
    auto* host = dynamic_cast<IBatchHost*>(getOwner());
    // The item is raw storage of kTrashItemSize bytes that begins with the batch header; a host
    // that can't make batch items, or returns none, ends the call quietly.
    auto* item = host ? static_cast<uint8_t*>(host->createBatchItem(name.c_str(), kTrashItemSize)) : nullptr;
    if (!item)
        return;
    auto* header = reinterpret_cast<SBatchItemHeader*>(item);
    std::memcpy(header->m_Position, point, sizeof header->m_Position);
    setTrashVelocity(item, velocity, 1.0f);
}

void CForestBody::update(float dt)
{
    CStaticBody::update(dt);
    if (m_iDebrisBudget > 0)
        --m_iDebrisBudget;
    const int32_t now = getBodyTicks();
    for (auto it = m_RecentlyHit.begin(); it != m_RecentlyHit.end();)
        it = now - it->second >= kDebrisSoundTicks ? m_RecentlyHit.erase(it) : std::next(it);
    stepFallingTrees(dt);
}

void CForestBody::networkUpdate(float timeStep, float delay)
{
    CPhysicsBody::networkUpdate(timeStep, delay);
    stepFallingTrees(timeStep);
}

// Map order keeps trees of one block together, so the rotations are fetched once per block rather
// than per tree. Stepping a tree may add to m_BrokenTrees but must not touch m_FallingTrees, which
// is being walked here.
void CForestBody::stepFallingTrees(float dt)
{
    MissionManagerSpace::SDBTreeRotations* rotations = nullptr;
    // Block (0, 0) packs to 0, the starting value of lastBlock, so a separate flag is needed to
    // force the first lookup.
    bool first = true;
    int32_t lastBlock = 0;
    const int32_t height = m_pForest ? m_pForest->getRenderHeight() : 0;
    for (auto& [key, motion] : m_FallingTrees)
    {
        const int32_t block = packBlock(key.column, key.row);
        if (first || block != lastBlock)
        {
            // The database counts rows from the opposite edge: with a height of 256, row 0 here is
            // row 255 there.
            rotations = m_pForest ? m_pForest->getBlockTreeRot(key.column, height - 1 - key.row, true) : nullptr;
            lastBlock = block;
            first = false;
        }
        if (rotations)
            stepTreeMotion(key, motion, *rotations, dt);
    }
    // Expired motions go in a second pass, since erasing inside the range loop would invalidate
    // its iterator. The last pose stays in the database.
    for (auto it = m_FallingTrees.begin(); it != m_FallingTrees.end();)
        it = it->second.life <= 0 ? m_FallingTrees.erase(it) : std::next(it);
}

// The angles live in the database, the spin in the motion: each step unpacks the pose, turns it
// and packs it back. Contact torque counts only until the tree breaks; after that the fall alone
// drives it.
void CForestBody::stepTreeMotion(const STreeKey& key, STreeMotion& m, MissionManagerSpace::SDBTreeRotations& rotations,
                                 float dt)
{
    float ta[3] = {0, 0, 0};
    if (!m.broken && m.contacts > 0)
        for (int i = 0; i < 3; ++i)
            ta[i] = m.torque[i] / m.contacts;
    float yaw = 0, tilt = 0, sway = 0;
    MissionManagerSpace::SDBTreeRotations::unpack(rotations.getAngle(m.rotation), yaw, tilt, sway);
    float r[3][3];
    tiltMatrix(yaw, tilt, r);
    // Row 1 of the matrix is the direction of the trunk.
    const float u[3] = {r[1][0], r[1][1], r[1][2]};
    if (m.broken)
    {
        // Towards 10 degrees above the horizon in the fall direction, four
        // times harder once past the resting tilt.
        const float t[3] = {std::cos(m.fallYaw) * 0.9848078f, 0.1736481f, std::sin(m.fallYaw) * 0.9848078f};
        const float k = tilt > kFallenTilt ? 4.0f : 1.0f;
        const float e[3] = {t[0] - u[0], t[1] - u[1], t[2] - u[2]};
        // The cross product of the error and the trunk direction, in the order that suits the
        // row-wise turn below; swapping the operands would drive the tree away from its target.
        ta[0] += (e[1] * u[2] - e[2] * u[1]) * k;
        ta[1] += (e[2] * u[0] - e[0] * u[2]) * k;
        ta[2] += (e[0] * u[1] - e[1] * u[0]) * k;
    }
    else if (u[1] < 0.999f)
    {
        ta[0] += 0.5f * u[2];
        ta[2] -= 0.5f * u[0];
    }
    for (int i = 0; i < 3; ++i)
    {
        m.omega[i] += ta[i] * dt / m.inertia;
        // Damping is per step and doesn't scale with dt, so changing the step rate changes how
        // quickly a tree settles.
        m.omega[i] *= 0.95f;
    }
    const float w2 = m.omega[0] * m.omega[0] + m.omega[1] * m.omega[1] + m.omega[2] * m.omega[2];
    // Caps the spin at 2 rad/s while keeping its axis.
    if (w2 > 4.0f)
    {
        const float s = 2.0f / std::sqrt(w2);
        for (float& w : m.omega)
            w *= s;
    }
    const float w = std::sqrt(m.omega[0] * m.omega[0] + m.omega[1] * m.omega[1] + m.omega[2] * m.omega[2]);
    if (w > 0)
    {
        const float n[3] = {m.omega[0] / w, m.omega[1] / w, m.omega[2] / w};
        const float theta = w * dt, c = std::cos(theta), s = std::sin(theta), q = 1.0f - c;
        // Axis-angle rotation by the spin of this step. The guard above keeps the axis from being
        // divided by zero. Multiplying the rows of r by it turns them by minus theta, which is why
        // the torques are signed as they are.
        const float rot[3][3] = {{c + q * n[0] * n[0], q * n[0] * n[1] - s * n[2], q * n[0] * n[2] + s * n[1]},
                                 {q * n[1] * n[0] + s * n[2], c + q * n[1] * n[1], q * n[1] * n[2] - s * n[0]},
                                 {q * n[2] * n[0] - s * n[1], q * n[2] * n[1] + s * n[0], c + q * n[2] * n[2]}};
        float turned[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                turned[i][j] = r[i][0] * rot[0][j] + r[i][1] * rot[1][j] + r[i][2] * rot[2][j];
        std::memcpy(r, turned, sizeof r);
    }
    const float up[3] = {r[1][0], r[1][1], r[1][2]};
    // An exactly upright trunk has no heading, so yaw keeps its earlier value and only the tilt is
    // reset.
    if (up[1] < 1.0f)
    {
        tilt = kHalfPi - std::asin(std::clamp(up[1], -1.0f, 1.0f));
        yaw = _3DMath::Get2DAngle(up[2], up[0]);
    }
    else
    {
        tilt = 0;
    }
    // Must come before the pose is packed, so that the broken flag goes out in the same step.
    // Replicas don't decide breaks themselves; they get them through readStaticState.
    if (!isNetReplica() && !m.broken && tilt > kBreakTilt)
        breakTree(key, m, yaw, true);
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    // Compares the current spin with its slow average across the lean direction. Each term is
    // clamped to 1 either way, so the sway stays within -2 to 2. The average must be updated only
    // afterwards, or the lag measured here would shrink.
    sway = std::clamp(2.0f * ((m.smoothedOmega[2] - m.omega[2]) * cy - (m.smoothedOmega[0] - m.omega[0]) * sy), -1.0f,
                      1.0f) -
           std::clamp(m.smoothedOmega[2] * cy - m.smoothedOmega[0] * sy, -1.0f, 1.0f);
    rotations.setAngle(m.rotation, MissionManagerSpace::SDBTreeRotations::pack(yaw, tilt, sway, m.broken != 0));
    for (int i = 0; i < 3; ++i)
    {
        m.smoothedOmega[i] += (m.omega[i] - m.smoothedOmega[i]) * 0.025f;
        // Torque and contacts are cleared together, so the next step averages only the pushes that
        // arrive after this one.
        m.torque[i] = 0;
    }
    if (m.life > 0)
        --m.life;
    m.contacts = 0;
}

// The fall direction is taken over on every call, but the sound and the record belong to the first
// break alone. A replica adds no record here; its list is filled from packets.
void CForestBody::breakTree(const STreeKey& key, STreeMotion& motion, float yaw, bool broken)
{
    motion.fallYaw = yaw;
    if (!motion.broken && broken)
    {
        const float still[3] = {0, 0, 0};
        makeTrashItem(m_sBreakSoundBatch, motion.base, still);
        if (!isNetReplica() && !m_BrokenTrees.count(key))
        {
            float stamp = 0;
            getMissionStamp(stamp);
            // 162.8155 is 1023 / 2 pi, the inverse of kYawUnit: a yaw of 1 rad becomes 163.3 with
            // the rounding half, and 163 reads back as about 1.001 rad.
            m_BrokenTrees[key] = {key.column, key.row, key.rotation,
                                  core::limitedInt<int16_t>(yaw * 162.8155f + 0.5f), stamp};
            markStateChanged();
        }
    }
    motion.broken = broken ? 1 : 0;
}

void CForestBody::writeStaticState(CNetPacket* packet)
{
    if (!packet)
        return;
    // The records that fit one packet after the count; the count says how
    // many follow.
    size_t room = CNetPacket::kMaxSize - packet->size() - sizeof(uint16_t);
    uint16_t count = 0;
    // Each record is charged the full 12 bytes, though one that shares its block with the previous
    // record takes only 8. With 100 bytes of room, eight records are counted. The count goes out
    // first, so it has to be settled before any record is written.
    for (auto it = m_BrokenTrees.begin(); it != m_BrokenTrees.end() && count < 0xFFFF; ++it, ++count)
    {
        if (room < kBrokenRecordMax)
            break;
        room -= kBrokenRecordMax;
    }
    packet->add(count);
    bool first = true;
    int16_t column = 0, row = 0;
    uint16_t written = 0;
    for (const auto& [key, tree] : m_BrokenTrees)
    {
        if (written++ >= count)
            break;
        // Key order puts the trees of a block side by side, so column and row are sent only when
        // they change. Rotation 5 opening a block is sent as 0x4005, the next tree 6 as plain
        // 0x0006.
        const bool newBlock = first || tree.column != column || tree.row != row;
        uint16_t word = static_cast<uint16_t>(tree.rotation & ~kNewBlockBit & 0xFFFF);
        if (newBlock)
            word |= kNewBlockBit;
        packet->add(word);
        if (newBlock)
        {
            packet->add(tree.column);
            packet->add(tree.row);
        }
        packet->add(tree.yaw);
        packet->add(tree.time);
        first = false;
        column = tree.column;
        row = tree.row;
    }
}

// Reads the layout of writeStaticState, field for field. The packet replaces the whole list, and a
// packet that ends early keeps the records read so far. Without a mission time the old list stays,
// since the age of a break couldn't be judged.
void CForestBody::readStaticState(CNetPacket* packet)
{
    float stamp = 0;
    if (!packet || !getMissionStamp(stamp))
        return;
    m_BrokenTrees.clear();
    uint16_t count = 0;
    if (!packet->take(count))
        return;
    bool haveBlock = false;
    int16_t column = 0, row = 0;
    for (uint16_t i = 0; i < count; ++i)
    {
        uint16_t word = 0;
        if (!packet->take(word))
            break;
        if (word & kNewBlockBit)
        {
            if (!packet->take(column) || !packet->take(row))
                break;
            haveBlock = true;
        }
        int16_t yaw = 0;
        float time = 0;
        // A record before any block names no tree: the rest is not read.
        if (!haveBlock || !packet->take(yaw) || !packet->take(time))
            break;
        const STreeKey key{column, row, static_cast<int16_t>(word & ~kNewBlockBit)};
        auto motion = m_FallingTrees.find(key);
        // A break less than 3 s from now gets a motion and is seen falling; an older one is stored
        // and posed as lying. A tree already in motion breaks whatever the age of the record.
        if (motion == m_FallingTrees.end() && std::fabs(time - stamp) < kReplayWindow)
        {
            findOrMakeMotion(key);
            motion = m_FallingTrees.find(key);
        }
        if (motion != m_FallingTrees.end())
            breakTree(key, motion->second, yaw * kYawUnit, true);
        else
            m_BrokenTrees[key] = {key.column, key.row, key.rotation, yaw, time};
    }
    const int32_t height = m_pForest ? m_pForest->getRenderHeight() : 0;
    // Writes the final pose at once, with 80 degrees of tilt and no sway, for each tree in the
    // list.
    for (const auto& [key, tree] : m_BrokenTrees)
        if (MissionManagerSpace::SDBTreeRotations* rotations =
                m_pForest ? m_pForest->getBlockTreeRot(key.column, height - 1 - key.row, true) : nullptr)
            rotations->setAngle(key.rotation,
                                MissionManagerSpace::SDBTreeRotations::pack(tree.yaw * kYawUnit, kFallenTilt, 0, true));
}

// The result points to one member that the next call overwrites, so use or copy it before asking
// again. A null hit gets the plain default loss.
const SEnergyLoss* CForestBody::getHitEnergyLoss(const SHitRecord* hit) const
{
    m_EnergyLoss = m_DefaultLoss;
    if (!hit)
        return &m_EnergyLoss;
    const double h = hit->m_Position[1] - groundHeight(hit->m_Position[0], hit->m_Position[2]);
    const float e = m_fEnergyLossHeight;
    // Full loss up to the set height, then a linear fall to none at twice that height. With 3 m, a
    // hit at 4.5 m gives 1 - 0.5 = 0.5.
    const float k = 1.0f - clamp01(static_cast<float>((h - e) / e));
    // The added 0.1 doesn't fade with height, so the armour part keeps that much even far above
    // the ground.
    m_EnergyLoss.m_fArmor = k * m_DefaultLoss.m_fArmor + 0.1f;
    m_EnergyLoss.m_fSecond = k * m_DefaultLoss.m_fSecond;
    return &m_EnergyLoss;
}
} // namespace SimulationSystem
