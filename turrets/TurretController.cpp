/*
 * Moves the gunner between standing at the gun and sitting by one number, m_fSitProgress, which
 * runs from 0 (standing) to 1 (seated). Requests only set flags; control carries out one of them
 * per step, passes the progress to the turret and then decides whether a new request is due.
 * setCurrentType binds the turret and its solver together, and most methods do little without
 * them. getDefaultArg blends the figure's arguments from the same progress and, as it does so,
 * refreshes the pose values that control compares with the pre-eject pose.
 */
#include "turrets/TurretController.h"

#include "turrets/Turret.h"
#include "turrets/TurretAimSolver.h"

#include "characters/BotBody.h"
#include "characters/BotTypes.h"

#include "world/CrewCommands.h"
#include "world/MissionCommand.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/EjectOrder.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// The gunner sits down once the gun lies this close (2 degrees) to its
// commanded direction, and the joints this close to their defaults.
constexpr float kSitAimError = 0.034906585f;
constexpr double kSitJointTolerance = 0.034906585;
// The bail-out check runs on every 64th step.
constexpr int32_t kEjectCheckSteps = 64;
// A turret younger than this many steps keeps its gunner standing.
constexpr int32_t kSitMinimumAge = 5;
// The eject value while bailing out; control 291 while standing.
constexpr char kEjectState = static_cast<char>(136);
constexpr char kStandingState = static_cast<char>(192);

// One head axis: its slot in the control table, and the name and curve it is registered with.
struct SHeadControl
{
    int32_t id;
    const char* name;
    const char* curve;
};
const SHeadControl kHeadControls[] = {
    {BC_HEAD_ZOOM, "BC_HEAD_ZOOM", "LuaScripts/PCCurves/DEFAULT_AXIS.cfg"},
    {BC_HEAD_ROLL, "BC_HEAD_ROLL", ""},
    {BC_HEAD_PITCH, "BC_HEAD_PITCH", "LuaScripts/PCCurves/HEAD_AXIS_PITCH.cfg"},
    {BC_HEAD_YAW, "BC_HEAD_YAW", "LuaScripts/PCCurves/HEAD_AXIS_YAW.cfg"},
    {BC_HEAD_TRANS_X, "BC_HEAD_TRANS_X", ""},
    {BC_HEAD_TRANS_Y, "BC_HEAD_TRANS_Y", ""},
    {BC_HEAD_TRANS_Z, "BC_HEAD_TRANS_Z", ""},
};

} // namespace

CTurretController::CTurretController(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CController(gid, owner, typeCode), m_EjectControl(inputinterface::CONTROL_BUTTON, "", nullptr),
      m_PreEjectPose{{22016, 0.0f}, {22001, 0.5f}, {22002, 0.5f}, {22003, 0.5f}, {22004, 0.5f},
                     {22005, 0.5f}, {22006, 0.5f}, {22007, 0.5f}}
{
}

CTurretController::~CTurretController()
{
    m_PoseOverrides.clear();
    m_PreEjectPose.clear();
}

// Succeeds even when the base class cannot set up its inputs: the table is then built with empty
// slots and the eject value alone. The gunner starts seated, with no request open.
bool CTurretController::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!initController(reader, attributes, TURRET_CONTROL_TABLE_SIZE))
    {
        // Without an input buffer the table and the own values still serve.
        inputItems().assign(TURRET_CONTROL_TABLE_SIZE, nullptr);
        inputItems()[TURRET_CONTROL_EJECT] = &m_EjectControl;
        listButtons();
    }
    m_iStandArg = TURRET_ARG_STAND;
    m_fSitProgress = 1;
    m_bSitRequest = m_bStandRequest = 0;
    // These two arguments are the ones getDefaultArg recomputes; the zeros only stand until its
    // first call for an argument other than the stand argument.
    m_PoseOverrides = {{22002, 0.0f}, {22003, 0.0f}};
    return true;
}

// The solver points at the turret without owning it, so it goes before the base class is taken
// down.
bool CTurretController::uninit()
{
    m_pSolver.reset();
    return CController::uninit();
}

// The table is only ever grown here, so slots entered by others survive. The head axes need an
// input buffer, while the eject value is a member and is entered in any case.
void CTurretController::registerControls()
{
    auto& items = inputItems();
    if (items.size() < static_cast<size_t>(TURRET_CONTROL_TABLE_SIZE))
        items.resize(TURRET_CONTROL_TABLE_SIZE, nullptr);
    if (inputinterface::InputBuffer* buffer = getInputBuffer())
        for (const SHeadControl& c : kHeadControls)
            items[static_cast<size_t>(c.id)] = buffer->regControl(inputinterface::CONTROL_STICK_AXIS, c.name, c.curve);
    items[TURRET_CONTROL_EJECT] = &m_EjectControl;
}

// Drops the old solver first, since it refers to the turret being left. A seat that is not a
// CTurret leaves both the turret and the solver null.
void CTurretController::setCurrentType(int32_t typeCode)
{
    CController::setCurrentType(typeCode);
    m_pSolver.reset();
    CBot* bot = getControlledBody();
    if (typeCode == GOT_VEHICLE_TURRET)
    {
        m_pTurret = bot ? dynamic_cast<CTurret*>(bot->getSeat()) : nullptr;
        if (m_pTurret)
            m_pSolver = std::make_unique<CTurretAimSolver>(m_pTurret);
        return;
    }
    // Must come before the pointer is cleared, because ceaseFire reaches the turret through it;
    // otherwise the triggers would stay pressed.
    ceaseFire();
    m_pTurret = nullptr;
}

// Deactivation returns the cycle to seated and drops the sit and stand requests, but not a
// bail-out request. Activation takes over the turret's own progress, so a gunner who finds the
// station half raised goes on from there.
void CTurretController::onActivationChanged(bool active)
{
    if (!active)
    {
        m_fSitProgress = 1;
        m_bSitRequest = m_bStandRequest = 0;
    }
    if (m_pTurret)
    {
        ceaseFire();
        if (active)
            m_fSitProgress = m_pTurret->getSeatedProgress();
    }
    CController::onActivationChanged(active);
}

void CTurretController::resetInputs()
{
    m_EjectControl.setValue(0);
    ceaseFire();
}

void CTurretController::ceaseFire()
{
    if (m_pTurret)
        m_pTurret->ceaseFire();
}

// The two requests exclude each other, so both are written each time.
void CTurretController::standUp()
{
    m_bStandRequest = 1;
    m_bSitRequest = 0;
    if (m_pTurret)
        m_pTurret->requestDefaultPosition();
}

void CTurretController::sitDown()
{
    m_bSitRequest = 1;
    m_bStandRequest = 0;
    if (m_pTurret)
        m_pTurret->requestIdlePosition();
}

// Ignored while bailing out, which runs its own stand-up, and when the gunner already stands.
void CTurretController::requestStand()
{
    if (m_bEjectRequest || m_fSitProgress <= 0)
        return;
    standUp();
}

// Accepted only from full standing; a stand-up under way is not turned back by this.
void CTurretController::requestSit()
{
    if (m_fSitProgress <= 0)
        sitDown();
}

// The recorded flag is set before the checks, so a first call that finds nobody is final too and
// leaves the GID at -1.
void CTurretController::captureRootCrew()
{
    if (m_bRecorded)
        return;
    m_bRecorded = 1;
    CPhysicsBody* top = m_pTurret ? m_pTurret->getRootBody() : nullptr;
    auto* controlled = controlledOf(top);
    if (!controlled || !((top->getInfoFlags() & 1) || (top->getLocalFlags() & 0x10)))
        return;
    if (const CBot* crew = controlled->getCrewMember(); crew && crew->isPlayerControlled())
        m_iRecordedCrewGID = crew->getGID();
}

// One step of the station cycle. Standing up goes before sitting down, and sitting down before the
// pre-eject blend; the decisions for the next step follow after the progress has been given to the
// turret.
void CTurretController::control(float dt)
{
    CTurret* const turret = m_pTurret;
    float& P = m_fSitProgress;
    if (m_bStandRequest && turret)
    {
        P -= dt / turret->getStandDuration();
        // Written as a negation so that a progress that is not a number also ends at 0 instead of
        // keeping the request open forever.
        if (!(P > 0))
        {
            P = 0;
            m_bStandRequest = 0;
        }
    }
    else if (m_bSitRequest && !m_bEjectRequest)
    {
        // Sitting waits until the turret has finished its return to the idle position and the
        // joints are near their defaults; until then the request stays open with the progress
        // unchanged.
        const bool toIdle = turret && turret->isReturningToIdle() && turret->hasIdlePosition();
        const STurretPosition* position = turret ? turret->getCurrentPosition() : nullptr;
        if (!toIdle && position && position->isNearDefault(kSitJointTolerance) && P < 1)
            P += dt / turret->getSitDuration();
        if (P >= 1)
        {
            P = 1;
            m_bSitRequest = 0;
        }
    }
    else if (m_bEjectRequest)
    {
        // A bail-out from the seat first stands the gunner up: standUp sets the request, the first
        // branch brings the progress to 0 over the next steps, and only then does the pre-eject
        // blend begin.
        if (P > 0)
            standUp();
        else
        {
            m_fPreEjectProgress += turret ? dt / turret->getPreEjectDuration() : 1.0f;
            // Only ids present in both maps count, which are 22002 and 22003. If both are already
            // within 0.001 of their pose value of 0.5, there is nothing to blend and the progress
            // jumps to 1.
            bool matches = true;
            for (const auto& [id, value] : m_PreEjectPose)
            {
                const auto it = m_PoseOverrides.find(id);
                if (it != m_PoseOverrides.end() && std::fabs(it->second - value) > 0.001f)
                    matches = false;
            }
            if (matches)
                m_fPreEjectProgress = 1;
            m_fPreEjectProgress = std::min(m_fPreEjectProgress, 1.0f);
        }
    }
    if (turret)
        turret->setSeatedProgress(P);
    const auto& items = getInputItems();
    if (items.size() > static_cast<size_t>(TURRET_CONTROL_CHARACTER))
        if (auto* character = inputinterface::asButton(items[TURRET_CONTROL_CHARACTER]))
            character->setValue(P <= 0 ? kStandingState : 0);

    ++m_iSteps;
    CBot* bot = getControlledBody();
    // Bailing out begins when the order for this turret is 0 and either no crew member was
    // recorded or the recorded one still exists as an object. Once the request is set the check is
    // not made again.
    if (turret && m_iSteps % kEjectCheckSteps == 0 && !m_bEjectRequest && bot &&
        controlledOf(bot->getRootBody()) && getEjectOrder(turret, false) == 0)
    {
        ISimulationHost* host = getOwner();
        if (m_iRecordedCrewGID == -1 || (host && host->getObjectByGID(m_iRecordedCrewGID)))
        {
            m_bEjectRequest = 1;
            m_EjectControl.setValue(kEjectState);
        }
    }

    const auto* figure = botBodyOf(bot);
    if (turret && figure && figure->isAiming())
    {
        // An aiming gunner who may aim is kept standing, and the return skips the sit-down test
        // below. A kept user direction counts as leave to aim only while no bail-out runs.
        if (turret->isAimingAllowed() || (!m_bEjectRequest && turret->holdsKeptUserDirection()))
        {
            if (!m_bEjectRequest && P > 0)
                standUp();
            return;
        }
        if (m_bEjectRequest)
            return;
    }

    double pitch = 0, yaw = 0;
    // A solver exists only together with a turret, so the turret needs no test of its own here. An
    // open stand request, including one made earlier in this step, blocks sitting down.
    if (!m_bEjectRequest && !m_bStandRequest && m_pSolver && m_pSolver->getCurrentAim(&pitch, &yaw) &&
        turret->getBodyTicks() > kSitMinimumAge && static_cast<float>(std::fabs(yaw)) < kSitAimError &&
        static_cast<float>(std::fabs(pitch)) < kSitAimError && P <= 0)
        sitDown();
}

// Blends the turret's value for an argument with the seated progress P, the death progress d and
// the pre-eject progress E.
float CTurretController::getDefaultArg(int32_t argId)
{
    const float P = m_fSitProgress;
    const float E = m_fPreEjectProgress;
    const float d = m_pTurret ? m_pTurret->getDeathProgress() : 0.0f;
    if (argId == m_iStandArg)
        return d * (1 - P) + P;
    // All overrides are refreshed on each call, not just the one asked for, because control reads
    // them from the map. They fold towards the neutral 0.5 as the gunner sits or dies: a turret
    // value of 0.9 at P = 0.5 and d = 0 gives 0.5 * 0.4 + 0.5 = 0.7.
    for (auto& [id, value] : m_PoseOverrides)
    {
        const float v = m_pTurret ? m_pTurret->getBotArgValue(id) : 0.0f;
        value = (1 - P) * (v - 0.5f) * (1 - d) + 0.5f;
    }
    float value = 0;
    if (const auto it = m_PoseOverrides.find(argId); it != m_PoseOverrides.end())
        value = it->second;
    else if (m_pTurret)
        value = m_pTurret->getBotArgValue(argId);
    // Moves the value towards the pose by the fraction E: from 0.9 to a pose value of 0.5 with E =
    // 0.25 gives 0.8. Arguments outside the pose are left alone.
    if (E > 0)
        if (const auto it = m_PreEjectPose.find(argId); it != m_PreEjectPose.end())
            value += (it->second - value) * E;
    return value;
}

uint16_t CTurretController::getArgFlags(int32_t argId)
{
    constexpr uint16_t kFollow = 130, kOwn = 136, kSwitch = 2;
    if (argId == m_iStandArg)
        return kFollow;
    // Tested before the turret's own ids, so an overridden argument keeps these flags even if the
    // turret uses the same id, and the lines below can rely on having a turret.
    if (m_PoseOverrides.count(argId) || !m_pTurret)
        return kOwn;
    if (argId == m_pTurret->getBotSwitchArg())
        return kSwitch;
    if (argId == m_pTurret->getBotRotationArg() || argId == m_pTurret->getBotDisplAnimArgX() ||
        argId == m_pTurret->getBotDisplAnimArgY() || argId == m_pTurret->getBotDisplAnimArgZ() ||
        argId == m_pTurret->getBotRotationArgZ())
        return kFollow;
    return kOwn;
}

// The flag is read only for the two kinds handled here. applyCrewCommand still gets every command,
// including those two.
void CTurretController::propagateCommand(const SScenarioMessage* command)
{
    CController::propagateCommand(command);
    if (!command)
        return;
    const auto* c = static_cast<const SMissionCommand*>(command);
    if (m_pTurret && command->m_iMspmKind == MSPM_CMD_BEHAVIOUR_VULNERABLE)
        m_pTurret->setVulnerable(c->m_uFlag != 0);
    else if (m_pTurret && command->m_iMspmKind == MSPM_CMD_BEHAVIOUR_LIMITAMMO)
        m_pTurret->setLimitAmmo(c->m_uFlag != 0);
    applyCrewCommand(*this, command);
}
} // namespace SimulationSystem
