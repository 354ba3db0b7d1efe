/*
 * Creates pieces of debris from the "spawn" blocks of a body's configuration, placed and thrown
 * relative to the body or to one of its collision parts. init finds the owner and fills the
 * entries, so it has to run before the other calls. simulate then evaluates each entry's condition
 * and spawns when it turns true, while spawnById spawns on request. Both end in
 * STrashSpawn::spawn, which combines the placement prepared by the constructor with the current
 * pose of the part or owner.
 */
#include "collision/bodies/TrashSpawner.h"

#include "collision/bodies/SolidDebris.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"
#include "collision/ShapeSet.h"

#include "objects/ExpressionMan.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"
#include "platform/math/Geometry3D.h"
#include "platform/win/Rand.h"

#include "script/Converters.h"
#include "script/Value.h"

#include <cmath>
#include <cstdlib>

namespace SimulationSystem
{
namespace
{

Collision::Mat4d rotationRows(double r00, double r01, double r02, double r10, double r11, double r12, double r20,
                              double r21, double r22)
{
    Collision::Mat4d m = Collision::identity4d();
    const double rows[3][3] = {{r00, r01, r02}, {r10, r11, r12}, {r20, r21, r22}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = rows[i][j];
    return m;
}

// Rx(a) x Rz(c) x Ry(b), angles in degrees.
Collision::Mat4d spawnRotation(double a, double b, double c)
{
    a *= Math::kRadiansPerDegree;
    b *= Math::kRadiansPerDegree;
    c *= Math::kRadiansPerDegree;
    const Collision::Mat4d rx = rotationRows(1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a));
    const Collision::Mat4d rz = rotationRows(std::cos(c), std::sin(c), 0, -std::sin(c), std::cos(c), 0, 0, 0, 1);
    const Collision::Mat4d ry = rotationRows(std::cos(b), 0, std::sin(b), 0, 1, 0, -std::sin(b), 0, std::cos(b));
    // Points multiply from the left, so the turn about x acts first and the one about y last. An
    // angle b of 90 alone turns the x axis onto z, c of 90 alone turns it onto y.
    return Math::multiply(Math::multiply(rx, rz), ry);
}

Collision::Mat4d bodyMatrix(const double* m)
{
    Collision::Mat4d out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.m[i][j] = m[i * 4 + j];
    return out;
}

Collision::CConvexInstance* partInstance(const CPhysicsBody* owner, int32_t index)
{
    Collision::CConvexSet* set = owner ? owner->getCollisionImage() : nullptr;
    // Checked again at every spawn. A null result makes spawn fall back to the owner's own frame.
    if (!set || !set->getShapeSet() || index < 0)
        return nullptr;
    const auto& parts = set->getShapeSet()->parts();
    return index < static_cast<int32_t>(parts.size()) ? set->instanceOf(parts[index]) : nullptr;
}

bool rendersNothing(const CPhysicsBody* owner)
{
    // The owner must not be null here; both callers test it first.
    return !owner->getOwner() || owner->getOwner()->isDedicatedServer();
}
} // namespace

STrashSpawn::STrashSpawn(const CFGREADER* block, CPhysicsBody* owner) : m_pOwner(owner)
{
    if (owner && owner->getOwner())
        m_pExpressions = owner->getOwner()->getExpressionMan();
    m_bParentSkin = block->GetVarBoolean("ParentSkin", true) ? 1 : 0;
    // A parameter that is no number gives id 0, so spawnById(0) can find such an entry.
    m_iId = std::atoi(block->GetParam());
    m_sTrashPath = block->GetVarString("solidtrash", "");
    // The entry stays in the list, but spawn ignores it for its empty path.
    if (m_sTrashPath.empty())
        return;
    float r[3];
    if (block->GetVarFloatVector(r, 3, "rotation"))
        m_Local = spawnRotation(r[0], r[1], r[2]);
    float p[3];
    if (block->GetVarFloatVector(p, 3, "position"))
        for (int k = 0; k < 3; ++k)
            m_Local.m[3][k] = p[k];
    float d[3];
    if (block->GetVarFloatVector(d, 3, "SpawnDir"))
        m_SpawnDir = Collision::Vec3f(d[0], d[1], d[2]);
    const CFGVARIABLE* convex = block->GetVar("convex");
    Collision::CConvexSet* set = owner ? owner->getCollisionImage() : nullptr;
    if (!convex || convex->AllVals < 1 || !set || !set->getShapeSet())
        return;
    const Collision::CConvex* part = set->getShapeSet()->findPart(convex->apVal[0]->Text);
    if (!part)
        return;
    m_iPartIndex = part->getPartIndex();
    // A missing second value counts as true, meaning the owner's frame. When it is false, the
    // values are already relative to the part and are kept unchanged.
    const bool ownerFrame = convex->AllVals < 2 || convex->apVal[1]->B;
    const Collision::CConvexInstance* instance = set->instanceOf(part);
    if (!ownerFrame || !instance)
        return;
    // Given in the owner's frame: into the part's frame now.
    const Collision::Mat4f inverse = _3DMath::matrixInverse(Math::convert<float>(instance->getWorldMatrix()));
    // spawn multiplies by the part's matrix of that moment, which cancels this inverse as long as
    // the part keeps its present pose. Once the part moves, the spawn point and direction move
    // with it.
    m_Local = Math::multiply(m_Local, Math::convert<double>(inverse));
    m_SpawnDir = Math::transformDirection(m_SpawnDir, inverse);
}

void STrashSpawn::spawn()
{
    // simulate already stops on a host that renders nothing, so m_bAlways takes effect for calls
    // that come through spawnById.
    if (!m_pOwner || m_sTrashPath.empty() || (rendersNothing(m_pOwner) && !m_bAlways))
        return;
    ISimulationHost* host = m_pOwner->getOwner();
    if (!host)
        return;
    auto* debris = dynamic_cast<CPhysicsBody*>(host->createObject(m_sTrashPath.c_str(), 0, SObjectAttr{}));
    if (!debris)
        return;
    Collision::Mat4d frame = bodyMatrix(m_pOwner->getWorldTransform());
    if (m_iPartIndex >= 0)
    {
        // Must come before the part's matrix is read, so that the part is placed for the owner's
        // present position.
        m_pOwner->updateImages(m_pOwner->getPosition(), 0, nullptr);
        if (const Collision::CConvexInstance* instance = partInstance(m_pOwner, m_iPartIndex))
            frame = instance->getWorldMatrix();
    }
    const Collision::Mat4d placed = Math::multiply(m_Local, frame);
    Collision::Vec3f d = Math::transformDirection(m_SpawnDir, frame);
    double matrix[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            matrix[i * 4 + j] = placed.m[i][j];
    // A CSolidTrash takes the full placement; any other body gets only the position from row 3 and
    // no rotation.
    if (auto* trash = dynamic_cast<CSolidTrash*>(debris))
        trash->setMatrix(matrix);
    else
        debris->setPosition(&matrix[12]);
    // The length of the spawn direction is the launch speed. With a zero direction the scatter
    // below is multiplied by 0 and the piece just takes over the owner's motion.
    const float speed = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (speed > 0)
        for (int k = 0; k < 3; ++k)
            d[k] /= speed;
    const int r1 = win::rand(), r2 = win::rand(), r3 = win::rand();
    // Each axis is shifted by -0.5 for a draw of 0 up to +0.5 for 32767, then the direction is
    // normalized again. The scatter thus changes the direction but not the speed: (0, 4, 0) still
    // leaves at 4.
    float dir[3] = {d[0] + r3 / 32767.0f - 0.5f, d[1] + r2 / 32767.0f - 0.5f, d[2] + r1 / 32767.0f - 0.5f};
    const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    if (length > 0)
        for (float& c : dir)
            c /= length;
    // Taken at the spawn point rather than at the owner's centre, so a turning owner also passes
    // on the motion of that point.
    const TVec3f carried = m_pOwner->getVelocityAt(&matrix[12]);
    const float velocity[4] = {dir[0] * speed + carried[0], dir[1] * speed + carried[1], dir[2] * speed + carried[2], 0};
    debris->setVelocity(velocity);
    if (m_bParentSkin)
        debris->setSkinName(m_pOwner->getSkinName().c_str());
}

bool CTrashSpawner::init(const CFGREADER* config)
{
    m_pOwner = dynamic_cast<CPhysicsBody*>(this);
    if (!m_pOwner)
        return false;
    const CFGREADER* block = config ? config->GetBlock("trashspawner") : nullptr;
    // A body without the block is valid and just has no entries; only an object that is no
    // CPhysicsBody fails.
    if (!block)
        return true;
    for (int i = 0; i < block->GetAllBlocks(); ++i)
        if (block->GetBlockID(i, "spawn") == 0)
            m_Entries.emplace_back(block->GetBlock(i), m_pOwner);
    return true;
}

void CTrashSpawner::simulate(float dt)
{
    (void)dt;
    if (!m_pOwner || rendersNothing(m_pOwner))
        return;
    for (STrashSpawn& entry : m_Entries)
    {
        // An entry without a condition is passed over here and can still be spawned by its id.
        if (!entry.m_pCondition || !entry.m_pOwner || !entry.m_pExpressions)
            continue;
        ScriptValue value{};
        // A condition that fails to run leaves the last result as it was, so the failure does not
        // count as a change.
        if (!entry.m_pExpressions->runOnSharedInstance(entry.m_pOwner, entry.m_pCondition, &value))
            continue;
        const bool truth = scriptValueToInt(value) != 0;
        // Spawns on the change from false to true only: results of 0, 1, 1, 0, 1 spawn at the
        // second and the fifth.
        if (truth && !entry.m_bLastCondition)
            entry.spawn();
        entry.m_bLastCondition = truth ? 1 : 0;
    }
}

bool CTrashSpawner::spawnById(int32_t id)
{
    for (STrashSpawn& entry : m_Entries)
        if (entry.m_iId == id)
        {
            // The first entry with the id wins and later duplicates are not reached. True means
            // that the entry was found, even if spawn created nothing.
            entry.spawn();
            return true;
        }
    return false;
}
} // namespace SimulationSystem
