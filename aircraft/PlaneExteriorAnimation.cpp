// The exterior shape animation: the entry that picks the argument set of
// the aeroplane's content, the rows both sets begin with, the propeller
// and extra-argument rows they share, and the aircraft's side of its record (the drawing arguments set on it,
// the binding to its aeroplane and the state its systems keep).
#include "aircraft/Plane.h"

#include "aircraft/PlaneExteriorAnimationRows.h"
#include "aircraft/PlaneExteriorAnimationMessages.h"
#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneNetCopyMessages.h"

#include "platform/core/ChangedStore.h"
#include "platform/input/Telemetry.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/ContentType.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Engine.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// A blade argument above this shows a broken blade: no blur disc then.
constexpr double kBrokenBlade = 0.001;
// The record's engines (the first `engines` of them), airscrews and sirens
// from the aeroplane.
void bindExteriorAnimationParts(SExteriorAnimationData& data, Kestrin::CAeroplane* aeroplane, int32_t cockpitEngine,
                                int32_t engines = kMaxPlaneEngines)
{
    for (int32_t e = 0; e < engines; ++e)
    {
        SExteriorEngineAnimation& engine = data.engines[static_cast<size_t>(e)];
        // Bound again every tick, mostly to what they were: written on a change.
        core::storeChanged(engine.engine, aeroplane ? aeroplane->getPointerToEngine(e) : nullptr);
        core::storeChanged(engine.pistonEngine, Kestrin::asPistonEngine(engine.engine));
        core::storeChanged(engine.airscrew, engine.engine ? engine.engine->getPointerToAirscrew() : nullptr);
        core::storeChanged(engine.cockpitExposed, cockpitEngine == e + 1 ? 1 : 0);
    }
    for (int32_t k = 0; k < kExteriorSirens; ++k)
        core::storeChanged(data.sirens[static_cast<size_t>(k)].rotor,
                           aeroplane ? aeroplane->getPointerToSiren(k + 1) : nullptr);
}
} // namespace

namespace
{
// One row's value into the list as CPlane::animationArg_push_back takes it.
inline void emit(TAnimationVals* list, int32_t id, double value, uint16_t flags)
{
    const float x = static_cast<float>(value);
    if (x >= 0.0f && x <= 1.0f)
        list->add(id, x, flags);
}
} // namespace

void CExteriorRows::push(int32_t id, double value, uint16_t flags) const
{
    CPlane::animationArg_push_back(m_Data.list, id, static_cast<float>(value), flags);
}

void CExteriorRows::mirror(int32_t id, uint16_t flags) const
{
    push(id, arg(id), flags);
}

void CExteriorRows::mirror(std::initializer_list<int32_t> ids, uint16_t flags) const
{
    if (!m_Data.list || !m_Data.aeroplane)
    {
        for (int32_t id : ids)
            mirror(id, flags);
        return;
    }
    for (int32_t id : ids)
        emit(m_Data.list, id, m_Data.aeroplane->getDrawArgument(id), flags);
}

void CExteriorRows::mirrorRange(int32_t first, int32_t last, uint16_t flags) const
{
    if (!m_Data.list || !m_Data.aeroplane)
    {
        for (int32_t id = first; id <= last; ++id)
            mirror(id, flags);
        return;
    }
    for (int32_t id = first; id <= last; ++id)
        emit(m_Data.list, id, m_Data.aeroplane->getDrawArgument(id), flags);
}

uint32_t CExteriorRows::engineCount() const
{
    return std::min<uint32_t>(m_Data.engineCount, kMaxPlaneEngines);
}

void CExteriorRows::pushCommon(bool firstWar) const
{
    push(kExteriorAlwaysArg, 1.0, 0);
    for (uint32_t e = 0; e < engineCount(); ++e)
    {
        const SExteriorEngineAnimation& engine = m_Data.engines[e];
        const int32_t i = static_cast<int32_t>(e);
        if (firstWar)
        {
            for (int32_t id : {47000 + 2 * i, 47001 + 2 * i})
                push(id, engine.smoke, 0);
            push(45300 + i, engine.fire, 0);
        }
        else
        {
            for (int32_t id : {57000 + 2 * i, 57010 + 2 * i, 57001 + 2 * i, 57011 + 2 * i, 57050 + i, 57060 + i})
                push(id, engine.smoke, 0);
            push(50300 + i, engine.fire, 0);
        }
    }
    const size_t coolers = std::min<size_t>(m_Data.coolersInUse, kExteriorCoolers);
    for (const auto* records : {&m_Data.oilCoolers, &m_Data.waterCoolers})
        for (size_t r = 0; r < coolers; ++r)
            if (const SExteriorCoolerAnimation& cooler = (*records)[r]; cooler.argument > 0)
                push(cooler.argument, cooler.value, 0);
    for (const SExteriorFuelTankAnimation& tank : m_Data.fuelTanks)
        if (tank.firstArgument > 0)
            push(tank.firstArgument, tank.firstValue, 0);
    for (const SExteriorFuelTankAnimation& tank : m_Data.fuelTanks)
        if (tank.secondArgument > 0)
            push(tank.secondArgument, tank.secondValue, 0);
    for (const auto& [id, effect] : m_Data.fuelEffects)
        push(id, effect.value, 0);
}

void CExteriorRows::pushFocusArg() const
{
    const double value = arg(1);
    push(1, value >= kFocusShown ? value : (m_Data.playerFocus ? kFocusValue : 0.0), 2);
}

void CExteriorRows::pushDamageGroups() const
{
    for (int32_t t = 0; t < 10; ++t)
    {
        mirror(22000 + 100 * t, 2);
        for (int32_t k = 0; k < 10; ++k)
            pushCached(22001 + 100 * t + 10 * k, m_Data.caches.frames[static_cast<size_t>(10 * t + k)], 9);
        for (int32_t m = 0; m < 10; ++m)
            mirror(22002 + 100 * t + 10 * m, 2);
    }
}

void CExteriorRows::pushDoorGroups() const
{
    for (int32_t t = 0; t < 9; ++t)
    {
        mirror(22003 + 100 * t, 2);
        for (int32_t m = 0; m < 9; ++m)
            mirror(22005 + 100 * t + 10 * m, 2);
        if (t < kExteriorBombBayDoors)
            push(22004 + 100 * t, m_Data.caches.bombBayDoors[static_cast<size_t>(t)], 3);
    }
}

void CExteriorRows::pushCached(int32_t id, double cached, uint16_t flags) const
{
    if (cached > -0.5)
        push(id, cached, flags);
}

bool CExteriorRows::stepPropeller(uint32_t e, int32_t firstBladeArg, int32_t blades) const
{
    SExteriorEngineAnimation& engine = m_Data.engines[e];
    const Kestrin::SAirscrewBlurData* table = engine.airscrew ? engine.airscrew->getAirscrewBlurData() : nullptr;
    if (!table)
        return false;
    const bool vr = inputinterface::InputInterface::Instance().isVRActive();
    CPlane::getPropBlurCalculator().calcPropBlurPhase(vr, engine.airscrew->getRPM(), engine.airscrew->getPhaseAngle(),
                                                      *table, &engine.propTime, &engine.propPhase, &engine.propBlur);
    for (int32_t b = 0; b < blades; ++b)
        if (arg(firstBladeArg + b) > kBrokenBlade)
            engine.propBlur = 0;
    return true;
}

void CExteriorRows::applyExtraArgs(const char* function) const
{
    if (!m_Data.aeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                 PlaneExteriorText::kAirplaneNull);
        return;
    }
    for (const auto& [id, value] : m_Data.extraArgs)
    {
        m_Data.aeroplane->setDrawArgument(id, value);
        push(id, value, 2);
    }
}

int32_t CPlane::exteriorShapeAnimation(SExteriorAnimationData& data)
{
    const char* const function = PlaneExteriorFunction::kExteriorShapeAnimation;
    if (!data.list || !data.aeroplane)
        return CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, function, "%s", PlaneText::kAssert);
    switch (Kestrin::CContentType::getContentType(data.aeroplane))
    {
    case kExteriorContentWW2:
        exteriorShapeAnimation_WW2(data);
        return 0;
    case kExteriorContentWW1:
        exteriorShapeAnimation_WW1(data);
        return 0;
    default:
        return CDebugInfo::errorMessage(PlaneResult::kGunData, true, true, __LINE__, function, "%s",
                                        PlaneNetCopyText::kContentTypeNotInitialized);
    }
}

void CPlane::setAnimationArg(int32_t argument, float value)
{
    m_ExteriorAnimation.extraArgs[argument] = value;
    if (m_pAeroplane)
        m_pAeroplane->setDrawArgument(argument, value);
}

void CPlane::bindExteriorAnimationData()
{
    SExteriorAnimationData& data = m_ExteriorAnimation;
    data.aeroplane = m_pAeroplane.get();
    bindExteriorAnimationParts(data, m_pAeroplane.get(), m_iCockpitEngine);
    // What was set before the aeroplane existed reaches it now.
    if (m_pAeroplane)
        for (const auto& [argument, value] : data.extraArgs)
            m_pAeroplane->setDrawArgument(argument, value);
}


void CPlane::refreshExteriorAnimationData()
{
    SExteriorAnimationData& data = m_ExteriorAnimation;
    // Engines leave the aeroplane when their part breaks off: the record's
    // pointers are taken again every time. A new aeroplane binds all four
    // records; the same one binds those of its own engines, whose number
    // it keeps from its making: the records after them still hold the
    // none the whole binding left.
    if (data.aeroplane != m_pAeroplane.get())
        bindExteriorAnimationData();
    else if (m_pAeroplane)
        bindExteriorAnimationParts(data, m_pAeroplane.get(), m_iCockpitEngine,
                                   std::min(m_pAeroplane->getNumberOfEngines(), kMaxPlaneEngines));
    for (int32_t k = 0; k < kExteriorSirens; ++k)
    {
        const SSirenRecord& siren = m_aSirens[static_cast<size_t>(k)];
        SExteriorSirenAnimation& shown = data.sirens[static_cast<size_t>(k)];
        // The copies are taken every tick and mostly hold what they held:
        // each is written on a change only, the record's lines left clean.
        core::storeChanged(shown.rotor, siren.siren);
        core::storeChanged(shown.spinning, siren.running ? 1 : 0);
        core::storeChanged(shown.rpm, siren.rpm);
        core::storeChanged(shown.phase, siren.phase);
        core::storeChanged(shown.flicker, siren.blur);
        core::storeChanged(shown.flickerTimer, siren.flicker);
        core::storeChanged(shown.normalisedSpeed, siren.normalisedSpeed);
    }
    // A radiator of neither kind set up from a slot on binds no cooler from
    // it on: those records keep the none they were made with.
    const auto bindsCooler = [](const SPlaneRadiatorSite& site) { return site.effectCommandId != -1 || site.animated; };
    int32_t coolers = 0;
    for (int32_t r = 0; r < kExteriorCoolers; ++r)
        if (bindsCooler(m_aOilRadiators[r]) || bindsCooler(m_aWaterRadiators[r]))
            coolers = r + 1;
    data.coolersInUse = static_cast<uint8_t>(coolers);
    for (int32_t r = 0; r < coolers; ++r)
    {
        core::storeChanged(data.oilCoolers[static_cast<size_t>(r)].argument, m_aOilRadiators[r].effectCommandId);
        core::storeChanged(data.oilCoolers[static_cast<size_t>(r)].active, m_aOilRadiators[r].animated ? 1 : 0);
        core::storeChanged(data.waterCoolers[static_cast<size_t>(r)].argument, m_aWaterRadiators[r].effectCommandId);
    }
    for (int32_t t = 0; t < kExteriorFuelTanks; ++t)
    {
        const SClassicFuelTank& tank = m_aFuelTanks[t];
        SExteriorFuelTankAnimation& shown = data.fuelTanks[static_cast<size_t>(t)];
        core::storeChanged(shown.firstArgument, tank.commandIds[0]);
        core::storeChanged(shown.firstValue, tank.leakValue);
        core::storeChanged(shown.secondArgument, tank.commandIds[1]);
        core::storeChanged(shown.secondValue, tank.fireValue);
    }
    if (!m_fuelEffects.empty() || !data.fuelEffects.empty())
        data.fuelEffects = m_fuelEffects;
}

void CPlane::exteriorAnimationStep(TAnimationVals& list)
{
    refreshExteriorAnimationData();
    SExteriorAnimationData& data = m_ExteriorAnimation;
    data.aircraftType = static_cast<uint32_t>(std::max(m_planeType, 0));
    data.engineCount = static_cast<uint32_t>(std::clamp(m_nEngines, 0, kMaxPlaneEngines));
    data.playerFocus = hasPlayerFocus() ? 1 : 0;
    const TVec3f velocity = getAbsVelocity();
    data.speed = std::sqrt(double(velocity[0]) * velocity[0] + double(velocity[1]) * velocity[1] +
                           double(velocity[2]) * velocity[2]);
    data.list = &list;
    exteriorShapeAnimation(data);
    data.list = nullptr;
}
} // namespace SimulationSystem
