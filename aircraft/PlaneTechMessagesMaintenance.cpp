// The cockpit messages of the cargo's unloading and of the airfield's
// services (refuel, rearm, repair): available, waiting for the crew,
// running with the fuel level, the stores being loaded and the part being
// repaired, stopped and done; then the engines' condition.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneTechMessageIds.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/InjectionSystem.h"
#include "platform/physics/PipelineSystem.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
// Cargo states.
constexpr int32_t kCargoNone = 0;
constexpr int32_t kCargoWaiting = 2;
constexpr int32_t kCargoUnloading = 3;
constexpr int32_t kCargoUnloaded = 4;
constexpr int32_t kUnloadedValue = 101;

// A service's state as reported: 1 nothing to do, 2 waiting for the
// crew, 3 running, 4 stopped while running, 5 done.
constexpr int32_t kReportIdle = 1;
constexpr int32_t kReportWaiting = 2;
constexpr int32_t kReportRunning = 3;
constexpr int32_t kReportStopped = 4;
constexpr int32_t kReportDone = 5;
constexpr int32_t kRefuel = 0;
constexpr int32_t kRearm = 1;
constexpr int32_t kRepair = 2;
// The maintenance states of the aircraft: 3 running, 4 done.
constexpr int32_t kStateRunning = 3;
constexpr int32_t kStateDone = 4;

// The repair stages of one engine's parts, whose items name the engine.
constexpr int32_t kFirstEngineStage = 5;
constexpr int32_t kLastEngineStage = 10;
constexpr int32_t kEngineItemOffset = 11;
// Engine damage is not reported while the engines themselves or the
// oxygen system are being repaired.
constexpr int32_t kRepairEngines = 5;
constexpr int32_t kRepairOxygen = 15;
constexpr double kInjectionSpill = 0.01;
} // namespace

int32_t normalisedMaintenanceState(int32_t state, int32_t memory)
{
    int32_t n = state <= 1 ? kReportIdle
                : state == 2 ? kReportWaiting
                : state == kStateRunning ? kReportRunning
                : state == kStateDone ? kReportDone
                                      : 0;
    if (memory == kReportRunning && state < kStateRunning)
        n = kReportStopped;
    return n;
}

int32_t cargoUnloadingValue(int32_t state, double elapsed, double duration)
{
    switch (state)
    {
    case kCargoWaiting:
        return 0;
    case kCargoUnloading:
        return duration > 0 ? static_cast<int32_t>(elapsed / duration * 99 + 1) : 1;
    case kCargoUnloaded:
        return kUnloadedValue;
    case kCargoNone:
    case 1:
        return -1;
    default:
        return -2;
    }
}

bool CPlane::techChatFuel(double& quantity, double& capacity)
{
    quantity = capacity = 0;
    if (const Kestrin::CFuelSystem* fuel = m_pAeroplane->getPointerToFuelSystem())
    {
        quantity = fuel->getFuel();
        capacity = fuel->getFuelSystemCapacity();
        return true;
    }
    if (const Kestrin::CPipelineSystem* pipeline = m_pAeroplane->getPointerToPipelineFuelSystem())
    {
        quantity = pipeline->getQuantity();
        capacity = pipeline->getCapacity();
        return true;
    }
    Kestrin::CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, kTechnochat,
                                      PlaneText::kFuelSystemNull, getModelName().c_str());
    return false;
}

void CPlane::maintenanceMessages()
{
    SPlaneTechChat& memory = *m_TechChat;
    // The cargo: on a change of state, and on every pass while unloading.
    if (m_iCargoState != kCargoNone && (m_iCargoState != memory.cargoState || m_iCargoState == kCargoUnloading))
    {
        const int32_t value = cargoUnloadingValue(m_iCargoState, m_dCargoUnloadTimer, m_dCargoUnloadTime);
        if (value >= 0)
            postTechMessage(TechId::kCargoUnloading, static_cast<float>(value));
        else if (value == -2)
            reportTechAssert(__LINE__);
    }
    memory.cargoState = m_iCargoState;

    const int32_t states[3] = {m_uRefuelState, m_uRearmState, m_uRepairState};
    const bool available = std::all_of(std::begin(states), std::end(states), [](int32_t s) { return s <= 1; }) &&
                           std::any_of(std::begin(states), std::end(states), [](int32_t s) { return s == 1; });
    switchReport(TechId::kMaintenanceAvailable, available);
    for (int32_t k = 0; k < 3; ++k)
        serviceMessages(k, states[k]);
}

void CPlane::serviceMessages(int32_t k, int32_t state)
{
    int32_t& memory = m_TechChat->maintenance[static_cast<size_t>(k)];
    if (state > kStateDone)
        reportTechAssert(__LINE__);
    const int32_t n = normalisedMaintenanceState(state, memory);
    if (n == kReportRunning && memory == kReportRunning)
    {
        // Forgotten, so that the running service reports again next pass.
        memory = 0;
        return;
    }
    if (n == memory)
        return;
    auto fuelLevel = [this]() {
        double quantity = 0, capacity = 0;
        techChatFuel(quantity, capacity);
        const int32_t percent = capacity > 0 ? static_cast<int32_t>(quantity * 100 / capacity) : 0;
        postTechMessage(TechId::kFuelLevel, static_cast<float>(percent), static_cast<float>(quantity));
    };
    auto clearRepairItem = [this]() {
        postTechMessage(TechId::kRepairItem, 0.0f);
        postTechMessage(TechId::kRepairItemDone, 0.0f);
    };
    switch (n)
    {
    case kReportWaiting:
        if (k != kRepair)
            postTechMessage(TechId::kServiceWaiting + k, 1.0f);
        break;
    case kReportRunning:
    {
        postTechMessage(TechId::kServiceWaiting + k, 0.0f);
        // Rearming names the stores it loads: 10..13 beyond the guns.
        const int32_t selection = m_uRearmStage;
        const int32_t code = k == kRearm && selection >= 2 && selection <= 5 ? 8 + selection : 1;
        postTechMessage(TechId::kServiceState + k, static_cast<float>(code));
        if (k == kRefuel)
            fuelLevel();
        else if (k == kRepair)
            repairItemMessages();
        break;
    }
    case kReportStopped:
        postTechMessage(TechId::kServiceState + k, 2.0f);
        if (k == kRefuel)
            fuelLevel();
        else if (k == kRepair)
            clearRepairItem();
        break;
    case kReportDone:
        if (k != kRepair)
            postTechMessage(TechId::kServiceWaiting + k, 0.0f);
        else
            m_TechChat->repairSelection = 0;
        postTechMessage(TechId::kServiceState + k, k == kRepair ? 4.0f : 3.0f);
        if (k == kRefuel)
            fuelLevel();
        else if (k == kRepair)
            clearRepairItem();
        break;
    default:
        break;
    }
    memory = n;
}

void CPlane::repairItemMessages()
{
    int32_t& previous = m_TechChat->repairSelection;
    const int32_t current = m_iRepairStage;
    // An engine's parts are named with their engine on a multi-engine aircraft.
    const bool perEngine = m_nEngines >= 2 && previous >= kFirstEngineStage && previous <= kLastEngineStage;
    if (current == previous)
    {
        if (perEngine)
            postTechMessage(TechId::kRepairItem, static_cast<float>(current + kEngineItemOffset),
                            static_cast<float>(m_uRepairIndex + 1));
        else
            postTechMessage(TechId::kRepairItem, static_cast<float>(current));
        return;
    }
    if (previous != 0)
    {
        postTechMessage(TechId::kRepairItem, 0.0f);
        postTechMessage(TechId::kRepairItemDone, static_cast<float>(perEngine ? previous + kEngineItemOffset : previous));
    }
    previous = current;
}

void CPlane::engineConditionMessages()
{
    Kestrin::CAeroplane* aeroplane = m_pAeroplane.get();
    const int32_t count = std::min(m_nEngines, kTechChatEngines);
    for (int32_t e = 0; e < count; ++e)
    {
        const Kestrin::CEngine* engine = aeroplane->getPointerToEngine(e);
        if (!engine)
            continue;
        // The control unit's level is not part of this model's start system.
        // The engine's working share is its life: 0.5 damaged, 1 dead.
        const double efficiency = engine->getLife();
        if (efficiency < 1 && m_iRepairStage != kRepairEngines && m_iRepairStage != kRepairOxygen)
        {
            const int32_t code = efficiency != 0 ? 1 : 2;
            int32_t& memory = m_TechChat->values[static_cast<size_t>(TechId::kEngineDamaged + e)];
            if (memory != code)
                postTechMessage(TechId::kEngineDamaged + e, code * 0.5f);
            memory = code;
        }
        // This model's engines carry no turbo-supercharger.
        oneShotReport(TechId::kWaterLeak + e, engine->getWaterLeak() > 0);
        oneShotReport(TechId::kOilLeak + e, engine->getOilLeak() > 0);
    }
    if (const Kestrin::CInjectionSystem* injection = aeroplane->getPointerToInjectionSystem())
        oneShotReport(TechId::kInjectionSpill, injection->getFluidSpill() > kInjectionSpill);
}
} // namespace SimulationSystem
