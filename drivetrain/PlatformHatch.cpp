// The platform's hatch and window, and its gun-gas poisoning.
#include "drivetrain/PlatformHatch.h"

#include "drivetrain/Limits.h"
#include "drivetrain/PhysPlatform.h"

#include "objects/Bot.h"
#include "platform/common/CfgReader.h"
#include "platform/input/ControlIds.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
namespace controls = inputinterface::controls;

// Moves the platform's hatch and window between 0 (shut) and 1 (open), and times the gas left by
// its guns. Each opening has a direction of +1 or -1: a control or the AI crew flips it, and
// simulate moves the opening that way step by step. The openings themselves are stored in the
// platform, where the gas part reads the hatch as ventilation. The hatch's init takes its
// directions from those openings, so they must be set before it runs.
constexpr float kEjectPush = 0.05f;
constexpr int32_t kWindowUnlockTicks = 1000;
constexpr int32_t kFirstLockTick = 11;

// Decides whether a reversal is heard: one made in mid-travel, from 0.25 to 0.75, is silent.
bool nearAnEnd(float opening) { return opening < 0.25f || opening > 0.75f; }
} // namespace

void CPlatformHatch::init(CFGREADER* config)
{
    if (config)
    {
        // Both times are divisors in simulate; the floor of 0.01 keeps them off zero.
        m_fWindowTime = std::max(config->GetVarFloat("WindowTime", 1.0f), 0.01f);
        m_fHatchTime = std::max(config->GetVarFloat("HatchTime", 1.0f), 0.01f);
        m_bFixedHatch = config->GetVarBoolean("FixedHatch", false) ? 1 : 0;
        m_bFixedWindow = config->GetVarBoolean("FixedWindow", false) ? 1 : 0;
    }
    if (!m_pPlatform)
        return;
    // An opening of exactly 0.5 counts as shut, so it starts out closing.
    const bool hatchOpen = m_pPlatform->getCanopyOpen() > 0.5f;
    m_fHatchDirection = hatchOpen ? 1.0f : -1.0f;
    m_bHoldOpen = hatchOpen ? 1 : 0;
    m_fWindowDirection = m_pPlatform->getWindowOpen() > 0.5f ? 1.0f : -1.0f;
}

void CPlatformHatch::updateWindowLock()
{
    CPhysPlatform& p = *m_pPlatform;
    bool inAction = false;
    // Each of these exits leaves the lock as it was. The base isMainGunInAction returns false, so
    // without an override the lock never changes.
    if (!p.getCrewMember() || p.hasHumanCrew(&p) || !isMainGunInAction(inAction))
        return;
    const int32_t tick = p.getBodyTicks();
    if (tick < kFirstLockTick)
        return;
    if (inAction)
    {
        m_iUnlockTick = 0;
        m_bWindowLocked = 1;
    }
    else if (m_iUnlockTick == -1)
        m_bWindowLocked = 0;
    else if (m_iUnlockTick == 0)
    {
        // First step after the gun comes to rest: the countdown starts here. At rest from tick
        // 500, the window stays locked through tick 1499 and is released at 1500. New action sets
        // the tick back to 0 and restarts the whole wait.
        m_iUnlockTick = tick + kWindowUnlockTicks;
        m_bWindowLocked = 1;
    }
    else
        m_bWindowLocked = tick < m_iUnlockTick ? 1 : 0;
}

void CPlatformHatch::simulate(float dt)
{
    if (!m_pPlatform)
        return;
    CPhysPlatform& p = *m_pPlatform;
    CBot* crew = p.getCrewMember();
    const bool player = crew && crew->isPlayerControlled();
    bool toggle = false;
    float push = 0.0f;
    // Bail-out works only on a hatch that is shut or closing, so it can't reverse one already
    // opening. It also sets the hold, otherwise an AI crew would close the hatch again.
    if (crew && p.ctrlDown(controls::BC_EJECT) && m_fHatchDirection < 0.0f && !m_bFixedHatch)
    {
        toggle = true;
        push = kEjectPush;
        m_bHoldOpen = 1;
    }
    if (!m_bFixedHatch && crew && !player)
    {
        // For an AI crew m_bHoldOpen is the wanted state. A toggle is raised only while the
        // direction disagrees with it, so the hatch doesn't flip back on the next step.
        if (m_bHoldOpen)
        {
            toggle = toggle || m_fHatchDirection < 0.0f;
            push = kEjectPush;
        }
        else
        {
            m_bOpenRequest = 0;
            toggle = toggle || m_fHatchDirection > 0.0f;
        }
    }
    updateWindowLock();

    const bool pressed = player && p.ctrlDown(controls::Canopy_Open_Close);
    // A toggle and a key press in the same step flip the direction once, not twice.
    if (!m_bFixedHatch && (toggle || pressed))
    {
        const float old = m_fHatchDirection;
        m_fHatchDirection = -old;
        // Only a plain key press rewrites the hold, matching it to the new direction; bail-out and
        // the AI branch have already settled it.
        if (!toggle)
        {
            m_bOpenRequest = 0;
            m_bHoldOpen = old < 0.0f ? 1 : 0;
        }
        if (nearAnEnd(p.getCanopyOpen()))
            p.playSoundEvent(m_fHatchDirection > 0.0f ? 10 : 11);
    }
    // A fixed hatch snaps to its nearer end. Otherwise the direction only gives the step its sign:
    // with dt 0.1, time 2 and direction -1 the step is -0.05, so 0.6 becomes 0.55.
    const float hatch = p.getCanopyOpen();
    if (m_bFixedHatch)
        p.setCanopyOpen(hatch > 0.5f ? 1.0f : 0.0f);
    else if ((m_fHatchDirection > 0.0f && hatch < 1.0f) || (m_fHatchDirection < 0.0f && hatch > 0.0f))
        p.setCanopyOpen(std::clamp(hatch + dt / (m_fHatchTime * m_fHatchDirection), 0.0f, 1.0f) + push);

    if (!m_bFixedWindow && !m_bWindowLocked && player && p.ctrlDown(controls::Window_Open_Close))
    {
        m_fWindowDirection = -m_fWindowDirection;
        if (nearAnEnd(p.getWindowOpen()))
            p.playSoundEvent(m_fWindowDirection > 0.0f ? 12 : 13);
    }
    if (m_bFixedWindow)
        return;
    const float window = p.getWindowOpen();
    // The lock shuts the window at once but keeps its direction, so a window that was opening
    // starts again from 0 when released. A fixed window has returned above and ignores the lock.
    if (m_bWindowLocked)
        p.setWindowOpen(0.0f);
    else if ((m_fWindowDirection > 0.0f && window < 1.0f) || (m_fWindowDirection < 0.0f && window > 0.0f))
        p.setWindowOpen(std::clamp(window + dt / (m_fWindowTime * m_fWindowDirection), 0.0f, 1.0f));
}

void CPlatformPoisoningProvider::init(CPhysicsBody* owner, CFGREADER* reader)
{
    COxygenProvider::init(owner, reader);
    m_pGasPlatform = dynamic_cast<CPhysPlatform*>(owner);
    const CFGVARIABLE* var = reader ? reader->GetVar("GunGasPoisoning", 1) : nullptr;
    if (!var)
        return;
    // Values are read by position, so a short list leaves the later settings at their defaults.
    float* const speeds[3] = {&m_fPoisoningSpeed, &m_fSecondsPerForce, &m_fRecoverySpeed};
    for (int i = 0; i < 3 && i < var->AllVals; ++i)
        *speeds[i] = var->apVal[i]->F;
    if (var->AllVals > 3)
        m_bEngineVentilates = var->apVal[3]->I != 0 ? 1 : 0;
    if (var->AllVals > 4)
        m_bElectricsVentilate = var->apVal[4]->I != 0 ? 1 : 0;
    // Resetting the count makes a repeated init replace the hatch list instead of extending it.
    // Sites beyond kMaxHatches are dropped.
    m_iHatchCount = 0;
    for (int i = 5; i < var->AllVals && m_iHatchCount < kMaxHatches; ++i)
        m_Hatches[m_iHatchCount++] = limitToInt(var->apVal[i]->F, INT32_MIN, INT32_MAX, 0);
}

float CPlatformPoisoningProvider::getVentilation()
{
    if (!m_pGasPlatform)
        return 0.0f;
    const auto state = static_cast<uint32_t>(m_pGasPlatform->getCommandOrDefault(CMD_PLATFORM_STATE, 0));
    if (m_bEngineVentilates && (state & PLATFORM_ENGINE_RUNNING))
        return 1.0f;
    if (m_bElectricsVentilate && (state & PLATFORM_WIRING_INTACT))
        return 1.0f;
    for (int i = 0; i < m_iHatchCount; ++i)
    {
        // Site 0 stands for the platform's own hatch; other numbers are matched against the attach
        // sites of its children. Any opening other than 0 counts in full.
        if (m_Hatches[i] == 0)
        {
            if (m_pGasPlatform->getCanopyOpen() != 0.0f)
                return 0.5f;
            continue;
        }
        for (const auto& [child, info] : m_pGasPlatform->getChildren())
            if (info.m_iAttachSiteID == m_Hatches[i])
                if (const auto* controlled = dynamic_cast<const CControlled*>(child);
                    controlled && controlled->getCanopyOpen() != 0.0f)
                    return 0.5f;
    }
    return 0.25f;
}

float CPlatformPoisoningProvider::getGasConcentration()
{
    if (m_pGasPlatform &&
        (static_cast<uint32_t>(m_pGasPlatform->getCommandOrDefault(CMD_PLATFORM_STATE, 0)) & PLATFORM_GUN_GAS))
        return 1.0f;
    // The sign tells the two cases apart: 1 while there is gas, zero or below while there is none.
    return -getVentilation();
}

int32_t CPlatformPoisoningProvider::addGasEmission(const void*, float force)
{
    if (getVentilation() > 0.25f)
        return 0;
    // Shots don't add up; the longer time wins. At 10 seconds per force, a force of 0.5 asks for 5
    // s, so a timer at 8 stays at 8.
    m_fGasTimer = std::max(m_fGasTimer, force * m_fSecondsPerForce);
    return limitToInt(m_fGasTimer, 0, INT32_MAX, 0);
}

void CPlatformPoisoningProvider::simulate(float dt)
{
    if (!m_pGasPlatform)
        return;
    if (getVentilation() > 0.25f)
        m_fGasTimer = 0.0f;
    else if (m_fGasTimer > 0.0f)
        m_fGasTimer = std::max(m_fGasTimer - dt, 0.0f);
    // addGasEmission sets only the timer; the state bit follows here, in the next simulate. The
    // mask leaves the other state bits alone.
    m_pGasPlatform->setCommandBits(CMD_PLATFORM_STATE, m_fGasTimer > 0.0f ? PLATFORM_GUN_GAS : 0u, PLATFORM_GUN_GAS,
                                   CMD_STATE);
}
} // namespace SimulationSystem
