/*
 * Keeps a tank's turret roles, ammunition set, steering levers and crew kills in step with its
 * attachments, engine and commands. Attaching or detaching a child marks the roles dirty, and the
 * next getTurretsByRole call rebuilds the cached turret pointers. The ammunition set lives in a
 * body command: setAmmunitionSet writes it and applyToMainTurret reads it back for the turret.
 * update moves two lever values, which collectArgValues hands to the animation. The ammunition
 * part must be bound before the default set is chosen, and is released before the base class shuts
 * down.
 */
#include "vehicles/platform/PlatformTank.h"

#include "vehicles/platform/CrewPlaces.h"

#include "drivetrain/EngineCommon.h"
#include "drivetrain/PlatformIds.h"
#include "turrets/Turret.h"

#include "objects/BodyReplication.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr float kLeverRate = 0.1f;
constexpr uint16_t kLeverFlags = 1;
constexpr int32_t kMainSite = 1;
constexpr int32_t kSecondSite = 2;
constexpr int32_t kThirdSite = 3;
} // namespace

// ---- ammunition ---------------------------------------------------------------------

void CPhysPlatformAmmunition::initAmmunition(CFGREADER* config, CPlatformTank* tank)
{
    (void)config;
    m_pOwner = tank;
}

// The command is the source here, not m_iAmmunitionSet; a failed command read gives 0.
int32_t CPhysPlatformAmmunition::getAmmunitionSet() const
{
    int32_t set = 0;
    if (!m_pOwner || !m_pOwner->getCommand(CMD_AMMUNITION_SET, &set))
        return 0;
    return set;
}

bool CPhysPlatformAmmunition::setAmmunitionSet(int32_t n)
{
    // A rejected number changes neither the member nor the command; init relies on the false
    // result to fall back to set 0.
    if (n < 0 || n > kMaxSet)
        return false;
    m_iAmmunitionSet = n;
    if (m_pOwner)
        m_pOwner->setCommandValue(CMD_AMMUNITION_SET, static_cast<uint32_t>(n), 2);
    return true;
}

// Searches the children itself instead of using the cached roles, and does nothing when no turret
// sits on the main site.
void CPhysPlatformAmmunition::applyToMainTurret()
{
    if (!m_pOwner)
        return;
    for (CControlled* child : m_pOwner->getControlledChildren())
    {
        auto* turret = dynamic_cast<CTurret*>(child);
        const SAttachInfo* info = turret ? m_pOwner->getAttachInfo(turret) : nullptr;
        if (info && info->m_iAttachSiteID == kMainSite)
        {
            turret->selectAmmunitionSet(getAmmunitionSet());
            return;
        }
    }
}

// ---- the tank ------------------------------------------------------------------------

CPlatformTank::CPlatformTank(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CPlatformTracks(gid, configHash, owner)
{
    // The wiring latch starts set, as if intact, so sound wiring raises nothing at first while
    // broken wiring is reported. The other two start clear, with nothing announced yet.
    eventLatch(LATCH_START) = 0;
    eventLatch(LATCH_FIRE) = 0;
    eventLatch(LATCH_WIRING) = 1;
}

CPlatformTank::~CPlatformTank() = default;

bool CPlatformTank::init(CFGREADER* config, const SObjectAttr& attributes)
{
    CPlatformTracks::init(config, attributes);
    // Binding comes before setAmmunitionSet below; without an owner the set would not reach the
    // command.
    initAmmunition(config, this);
    if (ISimulationHost* host = getOwner())
    {
        host->attachCameras(this, config);
        for (const auto& [child, info] : getChildren())
        {
            (void)info;
            if (child)
                host->attachCameras(child, child->getConfig());
        }
    }
    // Stands in for a null configuration so that the lookups below need no null checks. It must
    // outlive c, which may refer to it.
    CFGREADER empty;
    const CFGREADER& c = config ? *config : empty;
    // A configured 200 is above kMaxSet and is refused, so the tank starts with set 0.
    if (!setAmmunitionSet(c.GetVarInt("DefaultAmmunition", 0)))
        setAmmunitionSet(0);
    // With fewer than two values both arguments stay 0, which collectArgValues takes as no lever
    // to animate.
    if (const CFGVARIABLE* levers = c.GetVar("leverargs"); levers && levers->AllVals >= 2)
        for (int i = 0; i < 2; ++i)
            m_LeverArgs[i] = levers->apVal[i] ? levers->apVal[i]->I : 0;
    return true;
}

bool CPlatformTank::uninit()
{
    releaseAmmunition();
    // The turrets are not owned, so the pointers are dropped before the base class shuts down.
    m_pMainTurret = m_pSecondTurret = m_pThirdTurret = nullptr;
    m_bRolesDirty = 1;
    return CPlatformTracks::uninit();
}

bool CPlatformTank::attachChild(CPhysicsBody* child, int32_t siteId)
{
    m_bRolesDirty = 1;
    return CPlatformTracks::attachChild(child, siteId);
}

void CPlatformTank::detachChild(CPhysicsBody* child)
{
    m_bRolesDirty = 1;
    // Losing one role clears all three, since the dirty flag has them rebuilt together; no pointer
    // to the detached turret stays behind.
    if (child == m_pMainTurret || child == m_pSecondTurret || child == m_pThirdTurret)
        m_pMainTurret = m_pSecondTurret = m_pThirdTurret = nullptr;
    CPlatformTracks::detachChild(child);
}

// Catches turrets that were marked for removal or lost their initialised state without a
// detachChild call.
bool CPlatformTank::isRoleCacheStale() const
{
    for (const CTurret* turret : {m_pMainTurret, m_pSecondTurret, m_pThirdTurret})
        if (turret && (turret->isMarkedForRemoval() || !turret->isInitialised()))
            return true;
    return false;
}

void CPlatformTank::refreshRoles()
{
    if (!m_bRolesDirty && !isRoleCacheStale())
        return;
    m_pMainTurret = m_pSecondTurret = m_pThirdTurret = nullptr;
    CTurret** slots[3] = {&m_pMainTurret, &m_pSecondTurret, &m_pThirdTurret};
    for (CControlled* child : getControlledChildren())
    {
        if (!child || child->isMarkedForRemoval() || !child->isInitialised() || child->getType() != GOT_VEHICLE_TURRET)
            continue;
        auto* turret = dynamic_cast<CTurret*>(child);
        const SAttachInfo* info = turret ? getAttachInfo(turret) : nullptr;
        if (!info)
            continue;
        const int32_t site = info->m_iAttachSiteID;
        // Site 2 maps to slots[1], the second turret. If two turrets share a site, the later child
        // wins.
        if (site >= kMainSite && site <= kThirdSite)
            *slots[site - kMainSite] = turret;
    }
    m_bRolesDirty = 0;
}

void CPlatformTank::getTurretsByRole(CTurret** main, CTurret** second, CTurret** third)
{
    refreshRoles();
    if (main)
        *main = m_pMainTurret;
    if (second)
        *second = m_pSecondTurret;
    if (third)
        *third = m_pThirdTurret;
}

CTurret* CPlatformTank::getMainTurret()
{
    CTurret* main = nullptr;
    getTurretsByRole(&main, nullptr, nullptr);
    return main;
}

void CPlatformTank::update(float dt)
{
    CPlatformTracks::update(dt);
    const CEngineCommon* engine = getEngine();
    // Without an engine the levers hold their last values.
    if (!engine)
        return;
    // Standing still gives a = 0 and p = 0.5; a product of 0.1 gives a = 0.4 and p = 0.7. At
    // balance 0.5, b is 0 and both levers head for p. At balance 1, b is 1, so the left heads for
    // 1 and the right for 0.
    const float a = std::clamp(std::fabs(engine->getSpin() * engine->getGearRatio()) * 4.0f, 0.0f, 1.0f);
    const float p = (a + 1.0f) * 0.5f;
    const float b = 2.0f * engine->getBalance() - 1.0f;
    // Each call closes a tenth of the remaining gap whatever dt is: from 0 towards 1 the lever
    // goes 0.1, 0.19, 0.271.
    m_fLeverLeft += (std::clamp(b + p, 0.0f, 1.0f) - m_fLeverLeft) * kLeverRate;
    m_fLeverRight += (std::clamp(p - b, 0.0f, 1.0f) - m_fLeverRight) * kLeverRate;
}

void CPlatformTank::collectArgValues(TAnimationVals& list)
{
    CPlatformTracks::collectArgValues(list);
    if (m_LeverArgs[0] != 0)
        addAnimationVal(list, m_LeverArgs[0], m_fLeverLeft, kLeverFlags);
    if (m_LeverArgs[1] != 0)
        addAnimationVal(list, m_LeverArgs[1], m_fLeverRight, kLeverFlags);
}

// The kill message goes out before the base step, so the life state tested is the one from before
// that step.
void CPlatformTank::updateLifeState(float dt)
{
    int32_t state = 0;
    getCommand(CMD_LIFE_STATE, &state);
    if ((state == PLATFORM_ALIVE || state == PLATFORM_DISABLED) && hasDeadCrewPart())
    {
        float weighted = 0, weight = 0;
        if (isDestroyed(&weighted, &weight) || getCondition() <= 0.0f)
            sendKillCrew();
    }
    CPlatformTracks::updateLifeState(dt);
}

void CPlatformTank::sendKillCrew()
{
    SObjectMessage message;
    message.m_uKind = MSG_KILL_CREW;
    // A null child fails both casts and is skipped.
    for (const auto& [child, info] : getChildren())
    {
        (void)info;
        if (dynamic_cast<CTurret*>(child) || dynamic_cast<CEjectionPlace*>(child))
            sendMessage(child, message);
    }
}
} // namespace SimulationSystem
