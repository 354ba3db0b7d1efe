// The draft team's hub and the group hub.
#include "drivetrain/HubDraft.h"

#include "drivetrain/AxleEngines.h"
#include "drivetrain/EngineCommon.h"
#include "drivetrain/Limits.h"
#include "drivetrain/PhysPlatform.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr int32_t kDrownCheckPeriod = 128;
constexpr double kDrownDepth = 1.25; // m of water over the hub
} // namespace

// A null block leaves the member defaults: both maps all zero, a shift ratio of 0.7 and automatic
// balance on.
void CHubDraft::init(CFGREADER* block)
{
    CPhysHub::init(block);
    if (!block)
        return;
    readControlMapRows(block, "ThrottleMapRow", m_ThrottleMap);
    readControlMapRows(block, "BalanceMapRow", m_BalanceMap);
    m_fShiftSpinRatio = block->GetVarFloat("ShiftSpinRatio", 0.7f);
    m_bAutoBalance = block->GetVarBoolean("AutoBalance", true);
}

// Only records the wish; simulate hands it to the engines on its next pass. Repeating the current
// state raises no flag, and a start and stop between two steps reach the engines as the final
// state alone.
void CHubDraft::setEngineStarted(bool started)
{
    const bool on = !m_bDrowned && started;
    if (on != m_bStarted)
    {
        m_bStarted = on;
        m_bStartedChanged = true;
    }
}

float CHubDraft::throttleValue() const
{
    return CEngineCommon::evaluateControlMap(m_ThrottleMap, getInput(0), getInput(1));
}

void CHubDraft::simulate(float dt)
{
    CPhysHub::simulate(dt);
    CPhysPlatform* platform = getPlatform();
    if (platform && !m_bDrowned && getUpdateCount() % kDrownCheckPeriod == 0)
        if (const MissionManagerSpace::DBLandscape* landscape = platform->getLandscape())
        {
            const double* m = getWorldMatrix();
            const float water =
                landscape->getHeight(m[12], m[14], nullptr, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
            // The depth is measured from the hub's own origin: at height 10 a landscape height of
            // 11.25 still passes, while 11.3 drowns the team.
            if (m[13] + kDrownDepth < water)
            {
                // The flag ends further checks and turns later start requests into stops. The stop
                // queued here reaches the engines in the loop below, within the same step.
                m_bDrowned = true;
                setEngineStarted(false);
            }
        }
    for (CPhysDevice* client : getClients())
    {
        auto* engine = dynamic_cast<CEngineCommon*>(client);
        if (!engine)
            continue;
        const float r = engine->getFeedbackSpin() / engine->getMaxSpin();
        float u = engine->getControlThrottle();
        // A released throttle counts as forward, so the last branches bring a neutral or reverse
        // gear up to first, one shift a step.
        if (std::fabs(u) < 0.1f)
            u = 0.0f;
        const int32_t n = engine->getGear();
        // One ratio gives both thresholds. At 0.7 a forward gear goes up above 0.7 and down below
        // 0.28, and the gap between them keeps the gears from swinging back and forth.
        const float ratio = m_fShiftSpinRatio;
        if (!engine->isWorking())
        {
            if (n != 0)
                engine->setGear(0);
        }
        else if (u < 0.0f)
        {
            // Reverse throttle with a ratio of 0.7: a forward or neutral gear waits until the spin
            // ratio is under 0.2, then steps down. A reverse gear goes deeper above 0.7, holds
            // between 0.28 and 0.7, and below 0.28 returns toward -1.
            if ((r >= 0.2f && n >= 0) || (r <= ratio && n < 0))
            {
                if (r < 0.4f * ratio && n < -1)
                    engine->shiftGear(+1);
            }
            else
                engine->shiftGear(-1);
        }
        else if (r > ratio || n < 1)
            engine->shiftGear(+1);
        else if (r < 0.4f * ratio && n > 1)
            engine->shiftGear(-1);
        // Sent after the shift, so the gear choice above still used the engine's state from before
        // this command.
        if (m_bStartedChanged)
            engine->setStarted(m_bStarted);
    }
    // Cleared after the loop, not inside it, so that each common engine gets the command.
    m_bStartedChanged = false;
}

float CHubDraft::getControlValue(int32_t kind, const CPhysDevice* device) const
{
    switch (kind)
    {
    case HUB_VALUE_THROTTLE:
        return throttleValue();
    case HUB_VALUE_BRAKES:
        return brakesFor(device);
    case HUB_VALUE_CLUTCH:
        return 1.0f;
    case HUB_VALUE_BALANCE:
        // -1 is a marker for automatic balance, which brakesFor recognises by its sign. The manual
        // map value is turned round into 0..1: -1 gives 1, 0 gives 0.5 and 1 gives 0.
        return m_bAutoBalance
                   ? -1.0f
                   : clamp01(0.5f - CEngineCommon::evaluateControlMap(m_BalanceMap, getInput(0), getInput(1)) * 0.5f);
    default:
        return 0.0f;
    }
}

float CHubDraft::brakesFor(const CPhysDevice* device) const
{
    if (const auto* engine = dynamic_cast<const CEngineCommon*>(device))
    {
        const float u = std::fabs(throttleValue());
        const float target = u * engine->getMaxSpin();
        // The share of the target spin still lacking. At a target of 500, standing still gives 1.0
        // and no brakes, while a spin of -100 gives 1.2 and full brakes, as does a throttle below
        // 0.1.
        const float ratio = u <= 0.01f ? 0.0f : (target - engine->getFeedbackSpin()) / target;
        return u >= 0.1f && ratio <= 1.1f ? 0.0f : 1.0f;
    }
    const auto* axle = dynamic_cast<const CEngineCommonAxle*>(device);
    if (!axle)
        return 0.0f;
    const CEngineCommon* common = axle->getCommonEngine();
    const float balance = getControlValue(HUB_VALUE_BALANCE, device);
    if (balance < 0.0f)
        return common ? common->getBrakes() : 0.0f;
    const float b = axle->getName() == "left" ? balance : 1.0f - balance;
    // Doubling before the limit slows one side without speeding up the other: a balance of 0.25
    // gives left half the throttle and the other side all of it.
    const float sideThrottle = throttleValue() * clamp01(2.0f * b);
    const float gears = common ? std::fabs(common->getGearRatio()) : 0.0f;
    // The engine's spin is brought down to the axle by the gear ratio: side throttle 0.4, maximum
    // 1000 and ratio 4 give 100. Without an engine or a ratio the target is 0, which also avoids
    // the division below.
    const float target = common && gears > 0.0f ? sideThrottle * common->getMaxSpin() / gears : 0.0f;
    const float ratio =
        std::fabs(sideThrottle) <= 0.01f || target == 0.0f ? 0.0f : (target - axle->getFeedbackSpin()) / target;
    // Brakes grow with the overspeed: at a target of 100, a spin of 50 gives 0, 150 gives 0.5 and
    // 200 or more gives 1. Turning the wrong way faster than a tenth of the target brakes fully.
    return std::fabs(sideThrottle) >= 0.1f && ratio <= 1.1f ? clamp01(-ratio) : 1.0f;
}

void CHubGroup::init(CFGREADER* block)
{
    CPhysDevice::init(block);
    CPhysPlatform* platform = getPlatform();
    if (!block || !platform)
        return;
    for (int i = 0; i < block->GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = block->GetVar(i);
        if (!var || block->GetVarID(i, "addhub") != 0)
            continue;
        for (int v = 0; v < var->AllVals; ++v)
        {
            auto* hub = dynamic_cast<CPhysHub*>(platform->findDevice(var->apVal[v]->Text, "CHub"));
            // A group inside itself would forward its calls to itself without end, and a hub
            // listed twice would hold each client twice.
            if (!hub || hub == this || std::find(m_Members.begin(), m_Members.end(), hub) != m_Members.end())
                continue;
            m_Members.push_back(hub);
            hub->addClient(this);
            hub->setEnabled(0);
        }
    }
    if (!m_Members.empty())
    {
        // Chosen after the loop has disabled the members, so one hub alone is left enabled.
        m_iCurrent = 0;
        m_pCurrent = m_Members.front();
        m_pCurrent->setEnabled(1);
    }
}

void CHubGroup::uninit()
{
    for (CPhysHub* member : m_Members)
    {
        for (CPhysDevice* client : getClients())
            member->removeClient(client);
        member->removeClient(this);
    }
    // With no members and no current hub, later calls on the group fall back to zero results and
    // its own client list.
    m_Members.clear();
    m_pCurrent = nullptr;
    m_iCurrent = -1;
    CPhysHub::uninit();
}

void CHubGroup::selectNextHub()
{
    if (m_Members.empty())
        return;
    m_pCurrent->setEnabled(0);
    // Wraps round: with three members, index 2 is followed by 0. A single member is disabled and
    // enabled again.
    m_iCurrent = (m_iCurrent + 1) % static_cast<int32_t>(m_Members.size());
    m_pCurrent = m_Members[static_cast<size_t>(m_iCurrent)];
    m_pCurrent->setEnabled(1);
}

void CHubGroup::onDeviceRemoved(const CPhysDevice* device)
{
    const auto at = std::find(m_Members.begin(), m_Members.end(), device);
    if (!device || at == m_Members.end())
        return;
    // Read before the erase, which invalidates the iterator. The removed hub is only compared by
    // address.
    const bool wasCurrent = *at == m_pCurrent;
    m_Members.erase(at);
    if (m_Members.empty())
    {
        m_pCurrent = nullptr;
        m_iCurrent = -1;
        return;
    }
    if (wasCurrent)
    {
        // After the erase the old index already names the following member; the remainder matters
        // when the last one left, as 2 of three becomes 0. Otherwise the index is looked up again,
        // since an earlier removal shifts it down.
        m_iCurrent %= static_cast<int32_t>(m_Members.size());
        m_pCurrent = m_Members[static_cast<size_t>(m_iCurrent)];
        m_pCurrent->setEnabled(1);
    }
    else
        m_iCurrent = static_cast<int32_t>(std::find(m_Members.begin(), m_Members.end(), m_pCurrent) - m_Members.begin());
}

void CHubGroup::setInput(int32_t index, float value)
{
    // Inputs are stored by the current hub, not by the group, so a switch does not carry them
    // over.
    if (m_pCurrent)
        m_pCurrent->setInput(index, value);
}

float CHubGroup::getInput(int32_t index) const { return m_pCurrent ? m_pCurrent->getInput(index) : 0.0f; }

float CHubGroup::getControlValue(int32_t kind, const CPhysDevice* device) const
{
    return m_pCurrent ? m_pCurrent->getControlValue(kind, device) : 0.0f;
}

void CHubGroup::setEngineStarted(bool started)
{
    if (m_pCurrent)
        m_pCurrent->setEngineStarted(started);
}

bool CHubGroup::isEngineWorking() const { return m_pCurrent && m_pCurrent->isEngineWorking(); }

void CHubGroup::addClient(CPhysDevice* device)
{
    CPhysHub::addClient(device);
    // Disabled members get the client too, so selectNextHub can switch without registering
    // anything again.
    for (CPhysHub* member : m_Members)
        member->addClient(device);
}

uint32_t CHubGroup::removeClient(CPhysDevice* device)
{
    for (CPhysHub* member : m_Members)
        member->removeClient(device);
    return CPhysHub::removeClient(device);
}
} // namespace SimulationSystem
