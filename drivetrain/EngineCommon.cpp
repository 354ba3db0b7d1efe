// The combustion engine's configuration, start sequence, gears and clients.
#include "drivetrain/EngineCommon.h"

#include "drivetrain/AxleEngines.h"
#include "drivetrain/Limits.h"
#include "drivetrain/PhysHub.h"
#include "drivetrain/PhysPlatform.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{

// Seconds to steps: int(seconds x 50 + 0.5), the absolute value when asked.
int32_t toSteps(float seconds, bool absolute)
{
    // At 50 steps a second, 1.5 seconds become 75 steps.
    const int32_t steps = limitToInt(seconds * 50.0 + 0.5, -1000000, 1000000, 0);
    return absolute ? std::abs(steps) : steps;
}

// The values of a list variable times scale, replacing out; out untouched
// when the variable is absent.
void readList(const CFGREADER* block, const char* name, float scale, std::vector<float>& out)
{
    const CFGVARIABLE* var = block->GetVar(name, 1);
    if (!var)
        return;
    // Cleared only once the variable is found, so defaults survive a missing key. A variable
    // without values leaves the list empty, which init checks for.
    out.clear();
    for (int i = 0; i < var->AllVals; ++i)
        out.push_back(var->apVal[i]->F * scale);
}

// The NaN test is needed because std::max returns its first argument when the comparison fails.
float positiveSpin(float spin) { return std::isnan(spin) ? kMinConfiguredSpin : std::max(spin, kMinConfiguredSpin); }
} // namespace

const TIndicatorNames& engineIndicatorNames()
{
    static const TIndicatorNames names =
        makeIndicatorNames("CEI_RPM, CEI_RPMPULSE, CEI_FUEL, CEI_OIL, CEI_OIL_P, CEI_OIL_T, CEI_COOLANT_T, "
                           "CEI_COOLANT_BOIL, CEI_ENGINE_T, CEI_THROTTLE, CEI_CLUTCH, CEI_BRAKE, CEI_SPEED, "
                           "CEI_IGNITION, CEI_AMBIENT_T, CEI_GEN_CURRENT");
    return names;
}

CEngineCommon::CEngineCommon(CPhysPlatform* platform) : TClonedDevice(platform)
{
    m_fBrakes = 0.0f;
    m_fClutch = 1.0f;
    m_bStarted = false;
    m_bHasClutch = true;
    m_GearsForward.assign(1, m_fGearRatio);
    m_GearsRear.assign(1, -m_fGearRatio);
    m_GearboxFriction.assign(1, kRpmToSpin);
    // The value array has room for every engine indicator from the start.
    CPhysIndicators::init(nullptr, engineIndicatorNames());
}

void CEngineCommon::init(CFGREADER* block)
{
    CPhysEngine::init(block);
    // Seeded after the base part, so a block without gear lists gets one gear each way from the
    // ratio the base left.
    m_GearsForward.assign(1, m_fGearRatio);
    m_GearsRear.assign(1, -m_fGearRatio);
    if (!block)
    {
        CPhysIndicators::init(nullptr, engineIndicatorNames());
        return;
    }
    m_iReserveStarts = limitToInt(block->GetVarFloat("ReserveStarts", 0.0f), 0, 1000000, 0);
    m_fMaxEngineT = block->GetVarFloat("MaxEngineT", 200.0f);
    m_fTempDamageP = block->GetVarFloat("TempDamageP", 0.1f);
    m_fSpinSmoothK = block->GetVarFloat("SpinSmoothK", 1.0f);
    m_fMaxTorque = block->GetVarFloat("MaxTorque", 12000.0f);
    const float maxRpm = block->GetVarFloat("MaxRPM", 500.0f);
    m_fMaxSpin = positiveSpin(maxRpm * kRpmToSpin);
    m_fMaxPowerSpin = positiveSpin(block->GetVarFloat("MaxHPRPM", maxRpm) * kRpmToSpin);
    m_fMaxPower = block->GetVarFloat("MaxHP", 100.0f);
    m_fCurveDistortion = block->GetVarFloat("CurveDistortion", 1.0f);
    // A share of the maximum spin, which must be set before this line: the defaults of 300 and 500
    // give 0.6.
    m_fIdleFraction = block->GetVarFloat("IdleRPM", 300.0f) * kRpmToSpin / m_fMaxSpin;
    m_fCutoffSpin = positiveSpin(block->GetVarFloat("CutoffRPM", 300.0f) * kRpmToSpin);
    m_iStartDuration = toSteps(block->GetVarFloat("StartDuration", 1.5f), false);
    // These two durations are made positive because setStarted gives them their sign: plus for
    // starting, minus for stopping.
    m_iStartingDuration = toSteps(block->GetVarFloat("StartingDuration", 1.0f), true);
    m_iStoppingDuration = toSteps(block->GetVarFloat("StoppingDuration", 2.0f), true);
    m_GearboxFriction.assign(1, kRpmToSpin);
    readList(block, "GearboxFriction", kRpmToSpin, m_GearboxFriction);
    if (m_GearboxFriction.empty())
        m_GearboxFriction.assign(1, 0.0f);
    m_fFrictionAfterMin = block->GetVarFloat("FrictionAfterGearboxMin", 1.0f) * kRpmToSpin;
    m_fFrictionAfterMax = block->GetVarFloat("FrictionAfterGearboxMax", 1.0f) * kRpmToSpin;
    m_fBalanceSpeed = block->GetVarFloat("BalanceSpeed", 0.02f);
    readControlMap(block, m_ControlMap);
    readList(block, "GearsForward", 1.0f, m_GearsForward);
    // Rear ratios are written positive and stored negative: 2.5 becomes -2.5. One written negative
    // ends up at -0.01 after the clamp below.
    readList(block, "GearsRear", -1.0f, m_GearsRear);
    // An empty list would leave no ratio to take.
    if (m_GearsForward.empty())
        m_GearsForward.assign(1, m_fGearRatio);
    if (m_GearsRear.empty())
        m_GearsRear.assign(1, -m_fGearRatio);
    // Every ratio divides the wheels' torques: kept away from 0 as the
    // engine's own ratio is.
    for (float& ratio : m_GearsForward)
        ratio = std::isnan(ratio) ? 1.0f : std::clamp(ratio, 0.01f, 100.0f);
    for (float& ratio : m_GearsRear)
        ratio = std::isnan(ratio) ? -1.0f : std::clamp(ratio, -100.0f, -0.01f);
    // The crankshaft's inertia divides the step's torques: at least a little.
    m_fInertia = std::max(block->GetVarFloat("inertia", 1.0f) * m_fMaxTorque * 0.001f, 0.001f);
    if (std::isnan(m_fInertia))
        m_fInertia = 0.001f;
    // Both start at 1, so that a missing key still gives a friction; the default torque then
    // scales each by 20.
    m_Frictions[0] = m_Frictions[1] = 1.0f;
    block->GetVarFloatVector(m_Frictions, 2, "frictions_off_on");
    m_Frictions[0] *= m_fMaxTorque / 600.0f;
    m_Frictions[1] *= m_fMaxTorque / 600.0f;
    m_fColdFrictionK = block->GetVarFloat("ColdFrictionK", 1.0f);
    m_iGear = 1;
    // Has to follow the clamping of the lists, since it copies the first forward ratio into
    // m_fGearRatio.
    setGear(1);
    CPhysIndicators::init(block, engineIndicatorNames());
}

void CEngineCommon::uninit()
{
    // A copy: an axle that leaves during the walk must not disturb it.
    const std::vector<CPhysDevice*> clients = getClients();
    for (CPhysDevice* client : clients)
        if (auto* axle = dynamic_cast<CEngineCommonAxle*>(client))
            axle->forgetCommonEngine(this);
    // By now the axles have dropped their pointers, so an axle's later uninit no longer calls
    // removeClient on this engine.
    CPhysDevice::uninit();
}

bool CEngineCommon::canRun() const { return CPhysEngine::canRun() && getIndicator(CEI_FUEL) > 0.0f; }

// Clients that are no engines count neither in the sum nor in the divisor; without any engine
// client the caller's fallback is returned instead of dividing by 0.
float CEngineCommon::meanOverEngineClients(float (CPhysEngine::*value)() const, float none) const
{
    float sum = 0.0f;
    int32_t engines = 0;
    for (const CPhysDevice* client : getClients())
        if (const auto* engine = dynamic_cast<const CPhysEngine*>(client))
        {
            sum += (engine->*value)();
            ++engines;
        }
    return engines ? sum / static_cast<float>(engines) : none;
}

// Counts as broken when there is no platform or the platform does not answer the command.
bool CEngineCommon::isWiringIntact() const
{
    int32_t state = 0;
    const CPhysPlatform* platform = getPlatform();
    return platform && platform->getCommandValue(CMD_PLATFORM_STATE, &state) &&
           (static_cast<uint32_t>(state) & PLATFORM_WIRING_INTACT) != 0;
}

// Reserve starts stand in for broken wiring, but not for missing fuel. They are only tested here,
// not used up.
bool CEngineCommon::canStart() const { return canRun() && (isWiringIntact() || m_iReserveStarts != 0); }

bool CEngineCommon::setStarted(bool on)
{
    // A count other than 0 means that a start or stop is still under way; until it is back at 0,
    // requests of both kinds are refused.
    if (m_iStartStopSteps != 0)
        return false;
    if (!on)
    {
        m_iStarterSteps = 0;
        // Stopping counts from below 0, -100 steps by default, and the base is switched off at
        // once.
        m_iStartStopSteps = -m_iStoppingDuration;
        CPhysEngine::setStarted(false);
        return true;
    }
    if (!canStart())
        return false;
    // A start only loads the counter, 50 steps by default; true means that the sequence was
    // accepted, not that the engine runs.
    m_iStartStopSteps = m_iStartingDuration;
    return true;
}

float CEngineCommon::getAxesThrottle() const
{
    return evaluateControlMap(m_ControlMap, m_afControlAxis[0], m_afControlAxis[1]);
}

// A client's place in the list is also the index of its share. The current ratio carries the sign,
// so a rear gear reverses the torque; a stranger gets 0.
float CEngineCommon::getClientTorque(const CPhysDevice* client) const
{
    const auto& clients = getClients();
    const auto at = std::find(clients.begin(), clients.end(), client);
    if (at == clients.end())
        return 0.0f;
    return getClientShare(static_cast<size_t>(at - clients.begin())) * m_fGearRatio;
}

void CEngineCommon::addClient(CPhysDevice* device)
{
    CClientsCollection::addClient(device);
    const size_t index = getClients().size() - 1;
    // Clears what an earlier client may have left in the slot. Clients beyond kMaxShares have no
    // slot.
    if (index < kMaxShares)
        m_Shares[index] = 0.0f;
}

uint32_t CEngineCommon::removeClient(CPhysDevice* device)
{
    const uint32_t index = CClientsCollection::removeClient(device);
    if (index != kNotAClient && index < kMaxShares)
    {
        // The later shares move down with their clients: removing the second of 10, 20, 30 leaves
        // 10, 30, 0. Without this each later axle would take its neighbour's torque.
        std::copy(m_Shares.begin() + index + 1, m_Shares.end(), m_Shares.begin() + index);
        m_Shares.back() = 0.0f;
    }
    return index;
}

// Limits the gear to the ones the lists hold and takes over its ratio. With two rear gears, -3
// becomes -2 and reads the second rear entry. Gear 0 is stored as 0 but keeps the first forward
// ratio, so the divisions by the ratio stay valid.
void CEngineCommon::setGear(int32_t gear)
{
    const auto rear = static_cast<int32_t>(m_GearsRear.size());
    const auto forward = static_cast<int32_t>(m_GearsForward.size());
    if (gear < 0)
    {
        gear = std::max(gear, -rear);
        if (gear < 0)
            m_fGearRatio = m_GearsRear[-gear - 1];
    }
    else
    {
        gear = std::min(gear, forward);
        if (forward > 0)
            m_fGearRatio = m_GearsForward[std::max(gear - 1, 0)];
    }
    m_iGear = static_cast<int16_t>(std::clamp(gear, -32768, 32767));
}

// Blends linearly between the centre and the edges, first along b, then along a. With a centre of
// 0, map[0][1] = 1, map[1][2] = 0.2 and map[0][2] = 0.6, a = b = 0.5 gives p = 0.5, q = 0.4 and a
// result of 0.45. Inputs beyond 1 in size are not clamped and extrapolate.
float CEngineCommon::evaluateControlMap(const float map[3][3], float a, float b)
{
    const int row = b > 0.0f ? 0 : 2;
    const float weight = b > 0.0f ? b : -b;
    const int side = a > 0.0f ? 2 : 0;
    const float p = map[1][1] + (map[row][1] - map[1][1]) * weight;
    const float q = map[1][side] + (map[row][side] - map[1][side]) * weight;
    return p + (q - p) * std::fabs(a);
}
} // namespace SimulationSystem
