// The platform's life state and death: the state in body command 0, the
// destruction of what it carries and the parts it throws off, and the
// damage part's answers that follow the state.
#include "drivetrain/PhysPlatform.h"

#include "drivetrain/PhysDevice.h"

#include "collision/bodies/SolidDebris.h"

#include "objects/DamageVariants.h"
#include "objects/SimulationHost.h"

#include "platform/win/Rand.h"

#include <vector>

namespace SimulationSystem
{
namespace
{
// Debris is thrown off only when a draw of rand() falls below this.
constexpr int32_t kDebrisDraw = 16383;

// The part of a child that the platform's death kills: the damage of a
// land object or of a body split into groups; none for anything else.
CDamage* killablePart(CPhysicsBody* body)
{
    if (!body || body->isNetReplica())
        return nullptr;
    CDamage* part = getDamagePart(body);
    return dynamic_cast<CDamageCommObj*>(part) || dynamic_cast<CDamageGroups*>(part) ? part : nullptr;
}

std::vector<CPhysicsBody*> childrenOf(const CPhysicsBody* body)
{
    std::vector<CPhysicsBody*> children;
    for (const auto& [child, info] : body->getChildren())
        children.push_back(child);
    return children;
}

float unitDraw() { return static_cast<float>(win::rand()) / 32767.0f; }
} // namespace

void CPhysPlatform::setLifeState(int32_t state)
{
    setCommandValue(CMD_LIFE_STATE, static_cast<uint32_t>(state), CMD_STATE);
}

void CPhysPlatform::updateLifeState(float)
{
    int32_t state = m_iLifeState;
    if (getCommand(CMD_LIFE_STATE, &state) && state != m_iLifeState)
        onLifeStateChanged(state);
    if (isNetReplica())
        return;
    if ((m_iLifeState == PLATFORM_ALIVE || m_iLifeState == PLATFORM_DISABLED) && m_pBodyGroup &&
        m_pBodyGroup->getLife() < kBodyDeathLife)
        setLifeState(PLATFORM_DESTROYED);
}

void CPhysPlatform::onLifeStateChanged(int32_t state)
{
    if (!isNetReplica() && state == PLATFORM_DESTROYED && !(getHealth() > 0.0f))
    {
        for (const auto& device : getDevices())
            device->destroyDamageGroup();
        for (int32_t i = 0; i < getGroupCount(); ++i)
            if (SDamageGroup* group = getGroup(i); group && group->m_bAutokillWithBody)
                group->kill();
        killAttached();
        spawnDetachedParts();
    }
    m_iLifeState = state;
}

void CPhysPlatform::killAttached()
{
    // Killing may change what is attached: walk copies of the lists.
    for (CPhysicsBody* child : childrenOf(this))
    {
        CDamage* part = killablePart(child);
        if (!part)
            continue;
        part->kill();
        for (CPhysicsBody* grandchild : childrenOf(child))
            if (CDamage* inner = killablePart(grandchild))
                inner->kill();
    }
}

void CPhysPlatform::spawnDetachedParts()
{
    if (win::rand() >= kDebrisDraw)
        return;
    for (const auto& [site, path] : getDetachParts())
    {
        CPhysicsBody* part = nullptr;
        for (const auto& [child, info] : getChildren())
            if (info.m_iAttachSiteID == site && !child->isNetReplica() && child->isEnabled() &&
                !child->isMarkedForRemoval())
            {
                part = child;
                break;
            }
        if (!part)
            continue;
        CGameObject* made = path.empty() || !getOwner() ? nullptr : getOwner()->createObject(path.c_str(), 0, SObjectAttr{});
        if (auto* trash = dynamic_cast<CSolidTrash*>(made))
        {
            double matrix[16];
            const double* world = part->getWorldTransform();
            for (int i = 0; i < 16; ++i)
                matrix[i] = world[i];
            // The piece's solid position is its centre of gravity.
            const Collision::Vec3f& cog = trash->getState().centreOfMass;
            for (int j = 0; j < 3; ++j)
                matrix[12 + j] += cog[0] * world[j] + cog[1] * world[4 + j] + cog[2] * world[8 + j];
            trash->setMatrix(matrix);
            const float u1 = unitDraw();
            const float u2 = unitDraw();
            const float u3 = unitDraw();
            const float velocity[4] = {u3 * 8.0f - 4.0f, u2 * 7.0f, u1 * 8.0f - 2.0f, 0.0f};
            trash->setVelocity(velocity);
            trash->setArgValues(part->getRenderRecord(false).m_Args);
        }
        detachChild(part);
    }
}

float CPhysPlatform::getLocalHealth()
{
    if (m_iLifeState == PLATFORM_DISABLED || m_iLifeState == PLATFORM_DESTROYED)
        return 0.0f;
    return CDamageGroups::getLocalHealth();
}

void CPhysPlatform::setVulnerable(bool vulnerable)
{
    CDamageGroups::setVulnerable(vulnerable);
    const float flag = vulnerable ? 1.0f : 0.0f;
    setCommandByte(CMD_CHILDREN_FLAG, 0, flag, CMD_STATE);
    setCommandByte(CMD_CHILDREN_FLAG, 1, flag, CMD_STATE);
}
} // namespace SimulationSystem
