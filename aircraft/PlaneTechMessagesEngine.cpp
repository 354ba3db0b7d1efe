// The cockpit messages of the engines' levers and modes: altitude throttle,
// interlocks, propeller pitch, mixture, supercharger, radiators and cowls,
// ignition, the control unit's setting and the engines' overheating and
// critical modes. Which of them a type gets is its capability row.
#include "aircraft/Plane.h"

#include "aircraft/EngineAxisControllers.h"
#include "aircraft/PlaneTechMessageIds.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/CockpitInstruments.h"
#include "platform/physics/Guns.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Pilot.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
// The critical mode that manifold pressure forces on types 14, 15 and 18:
// the pressure in mm of mercury times this factor above kOverboost.
constexpr double kManifoldFactor = 0.0013614703880190605;
// A forced mode needs a pressure above about 998.9 mm of mercury, since 1.36 / 0.0013614704 is
// 998.9. The comparison is strict, so the exact limit does not force it.
constexpr double kOverboost = 1.36;
// It replaces the engine's own mode before the simple devices' overrun is added, so a forced 3 can
// still end up as 13.
constexpr int32_t kForcedCriticalMode = 3;
// What simple devices add to a mode while its time factor runs over.
constexpr int32_t kModeOverrun = 10;

// Types whose oil or water radiator has an automatic mode with a hand override.
bool hasOilManualMode(int32_t type)
{
    return isOneOf(type, {54, 57, 65});
}
// Types 54, 57 and 65 are in this list and in the oil list, so both of their radiators report a
// manual switch of their own.
bool hasWaterManualMode(int32_t type)
{
    return isOneOf(type, {2, 6, 18, 23, 34, 35, 36, 53, 54, 57, 65, 66, 67});
}
} // namespace

// The percent is a whole number, so <= 24 and < 25 split at the same place: on type 16, 24 gives
// class 0, 25 gives 1 and 75 gives 3. The input is not clamped; values beyond either end fall into
// the outer class.
int32_t mixtureClass(int32_t type, int32_t m)
{
    if (isOneOf(type, {16, 30, 31, 57}))
        return m <= 24 ? 0 : m <= 49 ? 1 : m <= 74 ? 2 : 3;
    // The order is reversed here: the lower half of the lever gives the higher class, so 49 gives
    // 5 and 50 gives 4.
    if (type == 28)
        return m < 50 ? 5 : 4;
    if (isOneOf(type, {52, 62}))
        return m <= 49 ? 0 : m <= 69 ? 1 : m <= 89 ? 2 : 3;
    // The classes are message values and need not be consecutive: 19 gives 0, 20 to 79 give 9, and
    // 80 upwards gives 11.
    if (type == 54)
        return m < 20 ? 0 : m < 80 ? 9 : 11;
    if (isOneOf(type, {58, 71}))
        return m <= 32 ? 6 : m <= 65 ? 7 : 8;
    if (type == 65)
        return m < 20 ? 0 : m < 80 ? 1 : 2;
    // A negative class tells engineControlMessages to report the percent itself, so no real class
    // may be negative.
    return -1;
}

// The bases lie at least four apart because the caller adds the engine index 0..3: base 442 covers
// ids 442 to 445. Any factor other than 1 is treated as factor 2.
int32_t overheatEndBase(int32_t type, int32_t factor)
{
    if (factor == 1)
    {
        // Type 6 is silent only for factor 1; for factor 2 it falls through to 458 like most
        // types.
        if (type == 6)
            return -1;
        if (isOneOf(type, {4, 10, 12, 19, 26, 51, 59, 80}))
            return 442;
        if (isOneOf(type, {3, 8, 13, 17, 20, 27, 29, 33, 52, 62}))
            return 446;
        return type == 63 ? 458 : 450;
    }
    return isOneOf(type, {4, 10, 12, 19, 26, 51, 59, 63, 80}) ? 454 : 458;
}

// Modes 11 and 12 are modes 1 and 2 with the simple devices' overrun added, so each pair shares a
// branch. Only as many entries of out as the returned number are written; the caller must not read
// beyond them.
int32_t criticalModePosts(int32_t type, int32_t mode, int32_t engine, STechPost out[2])
{
    const bool first = mode == 1 || mode == 11;
    const bool second = mode == 2 || mode == 12;
    // Type 63 spreads a mode over two ids. For engine 0, mode 1 posts 462 with 100 and 466 with 4,
    // mode 11 posts 462 with 100 and 466 with 14, and mode 2 posts 466 with 100 and 462 with 2.
    // Any other mode posts only 466 with 0.
    if (type == 63)
    {
        if (first)
        {
            out[0] = {462 + engine, 100};
            out[1] = {466 + engine, static_cast<float>(mode + 3)};
            return 2;
        }
        if (second)
        {
            out[0] = {466 + engine, 100};
            out[1] = {462 + engine, static_cast<float>(mode)};
            return 2;
        }
        out[0] = {466 + engine, 0};
        return 1;
    }
    // Nothing is posted, but the caller still remembers the mode, so leaving mode 1 later counts
    // as a change and is posted.
    if (type == 6 && first)
        return 0;
    const int32_t base = isOneOf(type, {4, 10, 12, 19, 26, 51, 59, 80}) ? 462 : 466;
    // These types number the first mode two higher: mode 1 is posted as 3 and mode 11 as 13, while
    // the other modes keep their number.
    const bool plusTwo = first && isOneOf(type, {3, 8, 13, 17, 20, 27, 28, 29, 33, 52, 62});
    out[0] = {base + engine, static_cast<float>(plusTwo ? mode + 2 : mode)};
    return 1;
}

// The aeroplane, m_TechChat and m_EngineAxes must exist before this runs, as they are used
// unchecked. A missing pilot is accepted: every flag then reads as off, which selects the manual
// reports.
void CPlane::engineControlMessages(uint32_t caps)
{
    Kestrin::CAeroplane* aeroplane = m_pAeroplane.get();
    Kestrin::CPilot* pilot = m_pPilot.get();
    auto flag = [pilot](int32_t index) -> bool { return pilot && pilot->getFlag(index) != 0; };
    // The per-engine arrays of the memory hold four entries, so an aircraft with more engines
    // reports only its first four.
    const int32_t count = std::min(m_nEngines, kTechChatEngines);
    auto engine = [&](int32_t e) { return aeroplane->getPointerToEngine(e); };
    auto piston = [&](int32_t e) { return dynamic_cast<Kestrin::CPistonEngine*>(engine(e)); };
    auto pitchControl = [&](int32_t e) -> const Kestrin::CPropPitchControl* {
        const Kestrin::CAirscrew* screw = engine(e) ? engine(e)->getConstPointerToRotor() : nullptr;
        return screw ? screw->getPointerToPitchControl() : nullptr;
    };
    // The pilot sets the blades directly while the pitch control's mode is on.
    auto directPitch = [&](int32_t e) {
        const Kestrin::CPropPitchControl* control = pitchControl(e);
        return control && control->getMode() != 0;
    };

    if (caps & TECH_ALTITUDE_THROTTLE)
        for (int32_t e = 0; e < count; ++e)
            if (Kestrin::CPistonEngine* p = piston(e))
                changeReport(TechId::kAltitudeThrottle + e, techPercent(p->getAltitudeThrottle()));
    if (caps & TECH_INTERLOCKS)
        for (int32_t e = 0; e < count; ++e)
        {
            if (!engine(e))
                continue;
            // The interlock records take engine numbers from 1, while the message ids and the
            // memory count from 0; hence e + 1 in the lookup but ids[i] + e for the post.
            const int32_t axes[2] = {kAxisTurbosupercharger, kAxisPropPitch};
            const int32_t ids[2] = {TechId::kFirstInterlock, TechId::kSecondInterlock};
            for (int32_t i = 0; i < 2; ++i)
            {
                // 0 not engaged, 1 engaged, 2 engaged and active: posted as halves.
                const SInterlockRecord& record = m_EngineAxes->interlock(e + 1, axes[i]);
                // An active record that is not engaged still counts as 0. The states 0, 1 and 2
                // are posted as 0, 0.5 and 1, but the memory keeps the whole number for an exact
                // comparison.
                const int32_t state = record.engaged ? (record.active ? 2 : 1) : 0;
                int32_t& memory = m_TechChat->values[static_cast<size_t>(ids[i] + e)];
                // A memory of -1 marks the first sample, which is stored without a message.
                if (memory != -1 && memory != state)
                    postTechMessage(ids[i] + e, static_cast<float>(state * 0.5));
                memory = state;
            }
        }
    // This block comes before the pitch position reports because they read the switch memory of
    // kPitchFlag + e; running it later would make them use the state of the previous pass.
    if (caps & TECH_PITCH_FLAG)
        for (int32_t e = 0; e < count; ++e)
            if (pitchControl(e))
                switchReport(TechId::kPitchFlag + e, directPitch(e));
    if (caps & (TECH_PITCH_POSITION | TECH_BLADE_ANGLE))
    {
        switchReport(TechId::kAutoPropPitch, flag(kPilotAutoPropPitch));
        // The automatic switch is reported in either state, but its flag in the loop condition
        // keeps all lever reports silent while it is on.
        for (int32_t e = 0; e < count && !flag(kPilotAutoPropPitch); ++e)
        {
            const Kestrin::CPropPitchControl* control = pitchControl(e);
            if (!control)
                continue;
            const double lever = engine(e)->getAxis(Kestrin::ENGINE_AXIS_PROP_PITCH);
            if (caps & TECH_BLADE_ANGLE)
            {
                // In direct mode the blades follow their own setting, so that is tested in place
                // of the lever. The limit is inclusive: a setting of 0.3 counts as fine pitch on
                // most types but not on type 11.
                const double setting = directPitch(e) ? control->getDirectPitch() : lever;
                switchReport(TechId::kFinePitch + e, setting <= (m_planeType == 11 ? 0.25 : 0.5));
            }
            if ((caps & TECH_PITCH_POSITION) && !m_TechChat->switches[static_cast<size_t>(TechId::kPitchFlag + e)])
                changeReport(TechId::kPitchPosition + e, static_cast<int32_t>(lever * 100 + Kestrin::g_NQ));
        }
    }
    if (caps & TECH_MIXTURE)
    {
        // Unlike the automatic pitch, the automatic mixture does not silence the reports below;
        // the mixture is sampled in both states.
        switchReport(TechId::kAutoMixture, flag(kPilotAutoMixture));
        for (int32_t e = 0; e < count; ++e)
        {
            const Kestrin::CPistonEngine* p = piston(e);
            if (!p)
                continue;
            const int32_t percent = techPercent(p->getMixtureControl());
            const int32_t mixture = mixtureClass(m_planeType, percent);
            if (mixture < 0)
            {
                changeReport(TechId::kMixture + e, percent);
                continue;
            }
            // The class is posted whenever it changes, the first sample included.
            int32_t& memory = m_TechChat->mixtureClass[static_cast<size_t>(e)];
            if (memory != mixture)
                postTechMessage(TechId::kMixtureClass + e, static_cast<float>(mixture));
            memory = mixture;
        }
    }
    // The turbo-supercharger's lever: this model's engines carry none.
    if ((caps & (TECH_SUPERCHARGER_401 | TECH_SUPERCHARGER_405)) && !flag(kPilotSuperchargerAuto))
    {
        // A type with both bits set reports under the 401 ids only.
        const int32_t base = (caps & TECH_SUPERCHARGER_401) ? TechId::kSupercharger401 : TechId::kSupercharger405;
        for (int32_t e = 0; e < count; ++e)
            if (piston(e))
                changeReport(base + e, piston(e)->getSuperchargerStage());
    }
    if (caps & TECH_RADIATORS)
    {
        bool automatic = false;
        // One set flag in the range is enough to count as automatic, and it silences the radiator
        // and cowl reports of all engines, not just one.
        for (int32_t b = kPilotFirstRadiator; b <= kPilotLastRadiator; ++b)
            automatic = automatic || flag(b);
        switchReport(TechId::kAutoRadiators, automatic);
        if (!automatic)
            for (int32_t e = 0; e < count; ++e)
                if (engine(e))
                    radiatorMessages(caps, e);
    }
    // The control unit's state query is not part of this model's start system.
    Kestrin::CCockpitInstruments* cockpit = aeroplane->getPointerToCockpitInstruments();
    // Ignition switch n (1..) is engine n - 1's.
    if ((caps & TECH_IGNITION_SWITCHES) && cockpit)
        for (int32_t n = 1; n <= count; ++n)
            changeReport(TechId::kIgnitionSwitch + n, cockpit->getEngineIgnitionSwitchPosition(n - 1) > 0.5 ? 1 : 0);
    // This model's engines have no ignition mode switch.
    if (caps & TECH_UNIT_SETTING)
        for (int32_t e = 0; e < count; ++e)
            if (engine(e))
                changeReport(TechId::kUnitSetting + e, engine(e)->getPointerToAECS()->getSwitchValue() > 0.5 ? 1 : 0);
    // No capability bit guards this call, so overheating and critical modes are followed on every
    // type, even with caps at 0.
    for (int32_t e = 0; e < count; ++e)
        if (engine(e))
            engineModeMessages(e);
}

// The caller has checked that engine e exists and that no radiator automation is on; the engine is
// dereferenced here without another test.
void CPlane::radiatorMessages(uint32_t caps, int32_t e)
{
    Kestrin::CEngine& engine = *m_pAeroplane->getPointerToEngine(e);
    if (caps & TECH_INLET_COWL)
        changeReport(TechId::kInletCowl + e, techPercent(engine.getInCowlShutterControl()));
    if (caps & TECH_OUTLET_COWL)
        changeReport(TechId::kOutletCowl + e, techPercent(engine.getOutCowlShutterControl()));
    // The shutters' lever is their position in this model.
    const Kestrin::COilSystem* oil = engine.getPointerToOilSystem();
    if ((caps & TECH_OIL_RADIATOR) && oil)
    {
        const int32_t shutter = techPercent(engine.getAxis(Kestrin::ENGINE_AXIS_OIL_RADIATOR));
        if (!hasOilManualMode(m_planeType))
            changeReport(TechId::kOilShutter + e, shutter);
        else
        {
            // The switch is reported in both modes, but the shutter only under manual control, so
            // movements made by the automatic mode are not posted.
            switchReport(TechId::kOilManual + e, oil->manualMode);
            if (oil->manualMode)
                changeReport(TechId::kOilShutter + e, shutter);
        }
    }
    const Kestrin::CCoolingSystem* cooling = engine.getPointerToCoolingSystem();
    if ((caps & TECH_WATER_RADIATOR) && cooling)
    {
        const int32_t position = techPercent(engine.getAxis(Kestrin::ENGINE_AXIS_WATER_RADIATOR));
        // The separate id of type 56 is needed only in this branch, because that type is not in
        // the manual list.
        if (!hasWaterManualMode(m_planeType))
            changeReport((m_planeType == 56 ? TechId::kWaterPosition56 : TechId::kWaterPosition) + e, position);
        else
        {
            switchReport(TechId::kWaterManual + e, cooling->manualMode);
            if (cooling->manualMode)
                changeReport(TechId::kWaterPosition + e, position);
        }
    }
}

void CPlane::engineModeMessages(int32_t e)
{
    const Kestrin::CEngine& engine = *m_pAeroplane->getPointerToEngine(e);
    auto& latches = m_TechChat->overheat[static_cast<size_t>(e)];
    const double factors[2] = {engine.getDamageTimeFactor(1), engine.getDamageTimeFactor(2)};
    for (int32_t f = 0; f < 2; ++f)
    {
        // The latch is set above 1 and released only at exactly 0; values between leave it alone.
        // A factor going 1.2, 0.6, 1.1, 0 therefore posts one end message, not two.
        if (factors[f] > 1)
            latches[static_cast<size_t>(f)] = 1;
        else if (factors[f] == 0 && latches[static_cast<size_t>(f)])
        {
            // The latch is cleared before the base is looked up, so a type without an end message
            // does not keep it set.
            latches[static_cast<size_t>(f)] = 0;
            const int32_t base = overheatEndBase(m_planeType, f + 1);
            if (base >= 0)
                postTechMessage(base + e, 0.0f);
        }
    }
    int32_t mode = engine.getCriticalMode();
    if (isOneOf(m_planeType, {14, 15, 18}) &&
        engine.getManifoldPressure() / Kestrin::g_HgToPascals * kManifoldFactor > kOverboost)
        mode = kForcedCriticalMode;
    if (m_Assists.simpleDevices)
    {
        // Factor 1 governs modes 1 and 3, factor 2 only mode 2: mode 1 with factor 1 at 1.3
        // becomes 11. When the factor drops to 1 or below the mode returns to 1, which is again a
        // change and is posted.
        if (factors[0] > 1 && (mode == 1 || mode == 3))
            mode += kModeOverrun;
        else if (factors[1] > 1 && mode == 2)
            mode += kModeOverrun;
    }
    // The critical mode is remembered at 466 + e, where most types report it.
    int32_t& memory = m_TechChat->values[static_cast<size_t>(466 + e)];
    // The comparison uses the mode after forcing and overrun, not the posted value, which
    // criticalModePosts may shift. The first sample is silent.
    if (memory != -1 && memory != mode)
    {
        STechPost posts[2];
        const int32_t n = criticalModePosts(m_planeType, mode, e, posts);
        for (int32_t i = 0; i < n; ++i)
            postTechMessage(posts[i].id, posts[i].value);
    }
    // Stored even when nothing was posted, so that the same mode is not taken for a change on the
    // next pass.
    memory = mode;
}
} // namespace SimulationSystem
