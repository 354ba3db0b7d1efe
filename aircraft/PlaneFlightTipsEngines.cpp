// The flight tips of the engines (damage and leaks once for the aircraft's
// life, temperatures re-armed 5 degrees below their limits, the mixture
// and the injector), of a leaking fuel tank and of a damaged oxygen
// system. Temperatures are compared in degrees Celsius.
#include "aircraft/Plane.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Damage.h"
#include "platform/physics/Engine.h"
#include "platform/physics/Guns.h"
#include "platform/physics/Pilot.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace SimulationSystem
{
namespace
{
namespace TipId
{
constexpr int32_t kEngineDead = 590;
constexpr int32_t kPropellerPitch = 594;
constexpr int32_t kEngineDamaged = 598;
constexpr int32_t kWaterLeak = 602;
constexpr int32_t kOilLeak = 606;
constexpr int32_t kOilHot = 610;
constexpr int32_t kWaterHot = 614;
constexpr int32_t kCylinderHeadsHot = 618;
constexpr int32_t kInjector = 631;
constexpr int32_t kTankLeak = 635;
constexpr int32_t kOxygenDamaged = 636;
} // namespace TipId

// Below this efficiency the engine gives nothing; below kDamagedEfficiency
// it is damaged.
constexpr double kDeadEfficiency = 0.2;
constexpr double kDamagedEfficiency = 0.88;
// A dead engine's propeller pitch-control setting below this is worth a tip.
constexpr double kDeadPitchSetting = 0.9;
// A temperature tip comes again once the temperature has fallen this far
// below its limit (degrees).
constexpr double kRearmMargin = 5;
// The mixture: a mismatch above kMixtureMismatch is told, and withdrawn
// below kMixtureMatch; the tip repeats after kMixtureRepeat seconds.
constexpr double kMixtureMismatch = 0.2;
constexpr double kMixtureMatch = 0.1;
constexpr double kMixtureRepeat = 60;
constexpr int32_t kPilotAutoMixture = 5;
// The injector runs lean below this normalised flow above kInjectorRpm,
// for longer than kInjectorTime seconds.
constexpr double kInjectorLeanFlow = 0.7;
constexpr double kInjectorRpm = 2650;
constexpr double kInjectorTime = 2.5;
// The oxygen system counts as damaged below this life.
constexpr double kOxygenDamagedLife = 0.1;

bool positive(float limit) { return limit > 0; }
} // namespace

void CPlane::engineFlightTips(double elapsed, double height)
{
    SPlaneFlightTips& tips = *m_FlightTips;
    const SFlightLimits& limits = m_Config.limits;
    auto once = [this, &tips](int32_t id) {
        uint8_t& shown = tips.shown[static_cast<size_t>(id)];
        if (shown)
            return false;
        shown = 1;
        postTechMessage(id, 1.0f);
        return true;
    };
    // A tip told once the reading is above its limit, again once it has
    // fallen below rearm first.
    auto rearmed = [&once, &tips](int32_t id, bool hot, bool cool) {
        if (hot)
            once(id);
        else if (cool)
            tips.shown[static_cast<size_t>(id)] = 0;
    };
    const bool autoMixture = m_pPilot && m_pPilot->getFlag(kPilotAutoMixture) != 0;
    const int32_t engines = std::min(m_nEngines, kTechChatEngines);
    std::array<bool, kTechChatEngines> lean{};
    for (int32_t e = 0; e < engines; ++e)
    {
        Kestrin::CEngine* engine = m_pAeroplane->getPointerToEngine(e);
        if (!engine)
            continue;
        auto* piston = dynamic_cast<Kestrin::CPistonEngine*>(engine);
        const double efficiency = std::min(engine->getEfficiency(), 1.0);
        if (height > 10)
        {
            if (efficiency < kDeadEfficiency)
            {
                if (once(TipId::kEngineDead + e))
                {
                    const Kestrin::CAirscrew* propeller = engine->getConstPointerToRotor();
                    const Kestrin::CPropPitchControl* pitch = propeller ? propeller->getPointerToPitchControl() : nullptr;
                    if (pitch && pitch->getControlFlag() && pitch->getDirectPitch() < kDeadPitchSetting)
                        once(TipId::kPropellerPitch + e);
                }
            }
            else if (efficiency < kDamagedEfficiency)
                once(TipId::kEngineDamaged + e);
            const Kestrin::SCoolingSystem* cooling = engine->getPointerToCoolingSystem();
            if (cooling && cooling->leak > 0)
                once(TipId::kWaterLeak + e);
            if (engine->getPointerToOilSystem()->leak > 0)
                once(TipId::kOilLeak + e);
        }

        // Temperatures, a missing reading counting as 0 K.
        const double g = Kestrin::g_AbsoluteNullTemperature;
        const Kestrin::SCoolingSystem* cooling = piston ? engine->getPointerToCoolingSystem() : nullptr;
        const double oil = (piston ? engine->getPointerToOilSystem()->getOilTemperature() : 0) + g;
        const double water = (cooling ? cooling->temperature : 0) + g;
        const double heads = (piston ? engine->getCylindersHeadTemperature() : 0) + g;
        const double exhaust = (piston ? 0 : engine->getEngineTemperature()) + g;
        if (positive(limits.oilMaxTemperature))
            rearmed(TipId::kOilHot + e, oil > limits.oilMaxTemperature,
                    oil < limits.oilMaxTemperature - kRearmMargin);
        if (cooling && positive(limits.waterMaxTemperature))
        {
            const double limit =
                (limits.waterMaxTemperature - g) * cooling->getBoilingTemperatureCorrectionCoefficient() + g;
            rearmed(TipId::kWaterHot + e, water > limit - 1, water < limit - kRearmMargin);
        }
        else if (positive(limits.cylinderHeadMaxTemperature))
            rearmed(TipId::kCylinderHeadsHot + e, heads > limits.cylinderHeadMaxTemperature,
                    heads < limits.cylinderHeadMaxTemperature - kRearmMargin);
        else if (positive(limits.exhaustMaxTemperature))
        {
            uint8_t& hot = tips.exhaustHot[static_cast<size_t>(e)];
            if (exhaust > limits.exhaustMaxTemperature)
                hot = 1;
            else if (exhaust < limits.exhaustMaxTemperature - kRearmMargin)
                hot = 0;
        }

        // The mixture against what the engine wants.
        if (piston && piston->isMixtureHandOperated() && hasMixtureTip(m_planeType))
        {
            const double mismatch = std::fabs(piston->getReferenceMixture() - piston->getMixture());
            const bool started = engine->getPointerToAECS()->getLastEngineCommand() == 1;
            double& timer = tips.mixtureTimers[static_cast<size_t>(e)];
            int32_t& id = tips.mixtureTipIds[static_cast<size_t>(e)];
            if (timer > 0 && (autoMixture || !started || mismatch < kMixtureMatch))
            {
                postTechMessage(id, 0.0f);
                timer = 0;
            }
            else if (timer == 0 && !autoMixture && started && mismatch > kMixtureMismatch)
            {
                id = mixtureTipId(m_nEngines, e, getEngineState(e + 1) == 1);
                postTechMessage(id, 1.0f);
                timer = kMixtureRepeat;
            }
            else
                timer = std::max(timer - elapsed, 0.0);
        }

        // The intake manifold injector running lean at high rpm.
        if (hasInjectorTip(m_planeType))
            if (const Kestrin::CIntakeManifoldInjector* injector = engine->getPointerToIntakeManifoldInjector())
                lean[static_cast<size_t>(e)] = injector->getNormalizedFluidFlow() < kInjectorLeanFlow &&
                                               engine->getRPM() > kInjectorRpm;
    }
    // One timer for the injectors: past its time it flags every lean
    // engine and starts again.
    if (std::find(lean.begin(), lean.end(), true) == lean.end())
        tips.injectorTimer = 0;
    else
    {
        tips.injectorTimer += elapsed;
        if (tips.injectorTimer > kInjectorTime)
        {
            tips.injectorTimer = 0;
            for (int32_t e = 0; e < engines; ++e)
                if (lean[static_cast<size_t>(e)])
                    tips.flags[static_cast<size_t>(TipId::kInjector + e)] = 1;
        }
    }
    for (int32_t e = 0; e < engines; ++e)
    {
        uint8_t& flag = tips.flags[static_cast<size_t>(TipId::kInjector + e)];
        if (flag)
        {
            postTechMessage(TipId::kInjector + e, 1.0f);
            flag = 0;
        }
    }
}

void CPlane::tankAndOxygenTips(const Kestrin::CFuelSystem* classic, const Kestrin::CPipelineSystem* pipeline)
{
    SPlaneFlightTips& tips = *m_FlightTips;
    uint8_t& tankLeakShown = tips.shown[static_cast<size_t>(TipId::kTankLeak)];
    if (classic)
    {
        if (!tankLeakShown)
            for (const SClassicFuelTank& tank : m_aFuelTanks)
                if ((tank.commandIds[0] >= 0 || tank.commandIds[1] >= 0) && tank.holes > 0)
                {
                    tankLeakShown = 1;
                    postTechMessage(TipId::kTankLeak, 1.0f);
                    break;
                }
    }
    else if (pipeline && tips.pipelineTankDamaged)
    {
        tips.pipelineTankDamaged = false;
        postTechMessage(TipId::kTankLeak, 1.0f);
    }
    uint8_t& oxygenShown = tips.shown[static_cast<size_t>(TipId::kOxygenDamaged)];
    const Kestrin::COxygenSystem* oxygen = m_pAeroplane->getPointerToOxygenSystem();
    if (!oxygenShown && oxygen && oxygen->getSupply() < kOxygenDamagedLife)
    {
        oxygenShown = 1;
        postTechMessage(TipId::kOxygenDamaged, 1.0f);
    }
}
} // namespace SimulationSystem
