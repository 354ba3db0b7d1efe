// Contacts and rest: the marks of recently touched bodies, the rest check,
// freezing a quiet body on the frozen bodies below it, and waking it and
// everything resting on it.
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr uint16_t kRestChecks = 50;        // quiet checks before a body may freeze
constexpr uint16_t kRefusedRestCounter = 25; // a refused freeze retries 25 checks later
constexpr float kRestSpeed = 0.5f;           // m/s, smoothed
constexpr float kRestSpin = 0.3f;            // rad/s, smoothed
constexpr float kAwakeSpeed = 100.0f;        // smoothed speed of a body just woken

constexpr uint8_t KIND_BOTH = SContactMark::KIND_NORMAL_DOWN | SContactMark::KIND_NORMAL_UP;

using Math::length3;
} // namespace

void CPhysicsBody::registerContact(const SContactPoint& contact)
{
    if (isNetReplica() || m_bStatic || !contact.m_pHitBody || contact.m_pHitBody->isStatic())
        return;
    SContactMark& mark = m_ContactMarks[contact.m_pHitBody->getGID()];
    setSerialMark(SERIAL_RESTING, true);
    if (contact.m_Normal[1] < 0)
    {
        mark.m_uKinds |= SContactMark::KIND_NORMAL_DOWN;
        mark.m_uCountdowns = static_cast<uint16_t>((mark.m_uCountdowns & 0xFF00) | SContactMark::kLifetime);
    }
    else
    {
        mark.m_uKinds |= SContactMark::KIND_NORMAL_UP;
        mark.m_uCountdowns = static_cast<uint16_t>((mark.m_uCountdowns & 0x00FF) | (SContactMark::kLifetime << 8));
    }
}

void CPhysicsBody::ageContacts()
{
    // Every writer of the marks moves SERIAL_RESTING (markResting): a body
    // without it has none, and the mark lies on a line the tick has read.
    if (!(getSerialMarks() & SERIAL_RESTING) || m_ContactMarks.empty())
        return;
    for (auto it = m_ContactMarks.begin(); it != m_ContactMarks.end();)
    {
        SContactMark& mark = it->second;
        uint8_t low = static_cast<uint8_t>(mark.m_uCountdowns & 0xFF);
        uint8_t high = static_cast<uint8_t>(mark.m_uCountdowns >> 8);
        if (low != 0 && --low == 0)
            mark.m_uKinds &= static_cast<uint8_t>(~SContactMark::KIND_NORMAL_DOWN);
        if (high != 0 && --high == 0)
            mark.m_uKinds &= static_cast<uint8_t>(~SContactMark::KIND_NORMAL_UP);
        mark.m_uCountdowns = static_cast<uint16_t>(low | (high << 8));
        if (low == 0 && high == 0)
            it = m_ContactMarks.erase(it);
        else
            ++it;
    }
    markResting();
}

bool CPhysicsBody::checkAtRest(float timeStep)
{
    (void)timeStep;
    const TVec3f v = getAbsVelocity();
    m_fSmoothedSpeed += (length3(v.data()) - m_fSmoothedSpeed) * 0.5f;
    const float* w = getAngularVelocity();
    for (int i = 0; i < 3; ++i)
        m_SmoothedAngularVelocity[i] += (w[i] - m_SmoothedAngularVelocity[i]) * 0.1f;
    if (m_fSmoothedSpeed >= kRestSpeed || length3(m_SmoothedAngularVelocity) >= kRestSpin)
    {
        m_uRestCounter = 0;
        return false;
    }
    m_uRestCounter = std::min<uint16_t>(static_cast<uint16_t>(m_uRestCounter + 1), kRestChecks);
    return m_uRestCounter == kRestChecks;
}

void CPhysicsBody::freezeStep(float timeStep)
{
    // A static body never moves: there is nothing to freeze.
    if (m_bStatic)
        return;
    const bool atRest = checkAtRest(timeStep);
    if (atRest == m_bFrozen)
        return;
    if (m_bFrozen)
    {
        unfreeze();
        return;
    }

    ISimulationHost* host = getOwner();
    auto bodyOf = [host](int32_t gid) -> CPhysicsBody* {
        return host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(gid)) : nullptr;
    };
    // A body pressed from below by an awake body, or touched both ways by one
    // neighbour, would only be woken again: it stays awake for now.
    for (const auto& [gid, mark] : m_ContactMarks)
    {
        bool refuses = mark.m_uKinds == KIND_BOTH;
        if (mark.m_uKinds == SContactMark::KIND_NORMAL_DOWN)
        {
            const CPhysicsBody* other = bodyOf(gid);
            refuses = other && other->isEnabled() && !other->isFrozen();
        }
        if (refuses)
        {
            m_uRestCounter = kRefusedRestCounter;
            return;
        }
    }

    m_bFrozen = true;
    for (const auto& [gid, mark] : m_ContactMarks)
    {
        if (mark.m_uKinds != SContactMark::KIND_NORMAL_DOWN)
            continue;
        CPhysicsBody* support = bodyOf(gid);
        if (!support || support == this)
            continue;
        m_Supports.insert(support);
        support->m_Dependents.insert(this);
        support->markResting();
    }
    m_ContactMarks.clear();
    markResting();
}

void CPhysicsBody::unfreeze()
{
    const bool wasFrozen = m_bFrozen;
    m_bFrozen = false;
    m_fSmoothedSpeed = kAwakeSpeed;
    m_uRestCounter = 0;
    if (!wasFrozen)
        return;
    // Everything resting on this body wakes with it, and on down the stack.
    while (!m_Dependents.empty())
    {
        CPhysicsBody* dependent = *m_Dependents.begin();
        dependent->m_Supports.erase(this);
        m_Dependents.erase(m_Dependents.begin());
        dependent->markResting();
        dependent->unfreeze();
    }
    for (CPhysicsBody* support : m_Supports)
    {
        support->m_Dependents.erase(this);
        support->markResting();
    }
    m_Supports.clear();
    markResting();
}
} // namespace SimulationSystem
