// The show-smoke generators an aircraft carries on its payload slots: which
// slots hold one and whether it is still aboard (published for the copies),
// the smoke switch's intensity, and the trail item behind each generator.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneTrailMessages.h"

#include "objects/SimulationHost.h"

#include "platform/physics/DebugInfo.h"
#include "platform/physics/Filters.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
constexpr double kStepSeconds = 0.02; // a tick, for the aircraft's age

// The configuration field isSmokeGenerator holds a kind number, not a flag, and both ends of the
// range count as generators.
bool isSmokeGeneratorKind(int32_t kind)
{
    return kind >= kSmokeGeneratorFirstKind && kind <= kSmokeGeneratorLastKind;
}
} // namespace

// The search for generators runs on the first call only, while the loss check and the publishing
// run on every call. A store put on a slot after that first call is therefore not found, so the
// stores' kinds must be set before it.
void CPlane::calcSmokeGeneratorBombholderlData()
{
    // A slot that has carried a store keeps the kind of its store: the mark
    // that a store was there.
    auto carriedStore = [this](int32_t slot) {
        return m_Stores->slots[static_cast<size_t>(slot)].kind != STORE_UNKNOWN;
    };
    if (!m_bSmokeGeneratorScanDone)
    {
        m_bSmokeGeneratorScanDone = true;
        size_t found = 0;
        for (int32_t slot = 0; slot < kPayloadSlots; ++slot)
        {
            // The slot must have carried a store and also be configured as a smoke generator;
            // either one alone is not enough.
            if (!carriedStore(slot) || !isSmokeGeneratorKind(m_Config.payloadSlots[static_cast<size_t>(slot)].isSmokeGenerator))
                continue;
            // Only the first kSmokeGenerators matches in slot order are kept. One more is
            // reported, and the search ends there, so the report comes once.
            if (found == static_cast<size_t>(kSmokeGenerators))
            {
                CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, TrailFunction::kSmokeGeneratorData,
                                         "%s", PlaneText::kAssert);
                break;
            }
            SSmokeGeneratorTrail& generator = m_aSmokeGeneratorTrails[found++];
            generator.payloadSlot = slot;
            generator.active = true;
        }
    }
    // A generator whose store has left its slot smokes no more.
    if (m_bSmokeTrailsCreated)
        for (SSmokeGeneratorTrail& generator : m_aSmokeGeneratorTrails)
            if (generator.payloadSlot >= 0 && generator.payloadSlot < kPayloadSlots && carriedStore(generator.payloadSlot) &&
                m_Stores->slots[static_cast<size_t>(generator.payloadSlot)].state == SLOT_EMPTY)
                generator.active = false;
    // The release command works the smoke switch while a generator is aboard.
    m_Stores->smokeGenerators = std::any_of(m_aSmokeGeneratorTrails.begin(), m_aSmokeGeneratorTrails.end(),
                                           [](const SSmokeGeneratorTrail& generator) { return generator.active; });
    // Unused generators are published too, so index g means the same generator here and in
    // netCopySmokeGenerators.
    for (int32_t g = 0; g < kSmokeGenerators; ++g)
    {
        const SSmokeGeneratorTrail& generator = m_aSmokeGeneratorTrails[static_cast<size_t>(g)];
        setCommandValue(CMD_PLANE_SMOKE_GENERATOR_SLOTS + g, static_cast<uint32_t>(generator.payloadSlot), CMD_STATE);
        setCommand(CMD_PLANE_SMOKE_GENERATOR_SWITCHES + g, generator.active ? 1.0f : 0.0f, CMD_STATE);
    }
}

// Step of the aircraft that owns the switch. It reads the active flags and slots that
// calcSmokeGeneratorBombholderlData leaves in the trail records.
void CPlane::smokeGeneratorsStep(double dt)
{
    if (m_bSmokeTrailsCreated)
    {
        // The intensity ramps up while the switch is on and down while it is off, so smoke swells
        // and fades instead of jumping. It starts to move only on the step after the trails were
        // created, because creation comes last in this method.
        const double step = (m_Stores->smokeSwitch ? kSmokeIntensityRate : -kSmokeIntensityRate) * dt;
        m_dSmokeIntensity = Kestrin::CMathematics::increaseValue(m_dSmokeIntensity, step, 1.0);
        setCommand(CMD_PLANE_SMOKE_GENERATOR, static_cast<float>(m_dSmokeIntensity), CMD_STATE);
    }
    // The records are copied into plain arrays so that the same effect method serves both local
    // values and those from the network.
    std::array<uint8_t, kSmokeGenerators> active{};
    std::array<int32_t, kSmokeGenerators> slots{};
    for (size_t g = 0; g < static_cast<size_t>(kSmokeGenerators); ++g)
    {
        active[g] = m_aSmokeGeneratorTrails[g].active ? 1 : 0;
        slots[g] = m_aSmokeGeneratorTrails[g].payloadSlot;
    }
    createSmokeGeneratorTrailsEffects(static_cast<float>(m_dSmokeIntensity), active, slots);
}

// The counterpart on a copy: intensity, switches and slots come from the published commands. The
// starting values stand for no smoke, switched off and no slot.
void CPlane::netCopySmokeGenerators()
{
    double intensity = 0;
    getNetFloat(CMD_PLANE_SMOKE_GENERATOR, intensity);
    std::array<uint8_t, kSmokeGenerators> active{};
    std::array<int32_t, kSmokeGenerators> slots{};
    for (int32_t g = 0; g < kSmokeGenerators; ++g)
    {
        double on = 0;
        getNetFloat(CMD_PLANE_SMOKE_GENERATOR_SWITCHES + g, on);
        // Switches are published as 1 or 0, so the halfway value parts on from off.
        active[static_cast<size_t>(g)] = on >= 0.5 ? 1 : 0;
        int32_t slot = -1;
        getCommandI(CMD_PLANE_SMOKE_GENERATOR_SLOTS + g, &slot);
        slots[static_cast<size_t>(g)] = slot;
    }
    createSmokeGeneratorTrailsEffects(static_cast<float>(std::clamp(intensity, 0.0, 1.0)), active, slots);
}

// Works in three stages on every call: create the items while the aircraft is young, drop them if
// the trail factory is gone, then move and shade those that remain.
void CPlane::createSmokeGeneratorTrailsEffects(float intensity, const std::array<uint8_t, kSmokeGenerators>& active,
                                               const std::array<int32_t, kSmokeGenerators>& slots)
{
    // A slot number from the network may be anything.
    auto generatorSlot = [this](int32_t slot) -> const SPayloadSlot* {
        // The range test must come before the array access. A slot of another kind gives null as
        // well, so callers need only one check.
        if (slot < 0 || slot >= kPayloadSlots)
            return nullptr;
        const SPayloadSlot& config = m_Config.payloadSlots[static_cast<size_t>(slot)];
        return isSmokeGeneratorKind(config.isSmokeGenerator) ? &config : nullptr;
    };
    ISimulationHost* host = getOwner();
    // Only young aircraft get their smoke.
    if (!m_bSmokeTrailsCreated && getTickCount() * kStepSeconds < kSmokeTrailCreationAge)
    {
        const bool factory = hasPlaneTrailFactory(host);
        for (size_t g = 0; g < static_cast<size_t>(kSmokeGenerators); ++g)
        {
            SSmokeGeneratorTrail& generator = m_aSmokeGeneratorTrails[g];
            // A generator that already has an item is left alone, so no second trail is made for
            // it.
            if (!active[g] || generator.item || !generatorSlot(slots[g]))
                continue;
            if (factory)
            {
                generator.item = createTrailItem(kSmokeGeneratorTrailPath, TrailFunction::kSmokeGeneratorTrails);
                // The generator's slot, also on a copy: the trail removal ends it by it.
                if (generator.item)
                    generator.payloadSlot = slots[g];
            }
            // Set once an active generator with a valid slot is found, even if no item could be
            // made. With a factory present a failed creation is thus not tried again; without one
            // the flag is cleared below and the next call may retry while the aircraft is young
            // enough.
            m_bSmokeTrailsCreated = true;
        }
    }
    if (!m_bSmokeTrailsCreated)
        return;
    const bool anyItem = std::any_of(m_aSmokeGeneratorTrails.begin(), m_aSmokeGeneratorTrails.end(),
                                     [](const SSmokeGeneratorTrail& generator) { return generator.item != nullptr; });
    // Clearing the flag also stops the intensity ramp in smokeGeneratorsStep until trails are
    // created again.
    if (!hasPlaneTrailFactory(host))
    {
        deleteSmokeGeneratorTrailsEffects();
        m_bSmokeTrailsCreated = false;
        return;
    }
    if (!anyItem)
        return;
    // The speed term rises linearly with true airspeed and is capped at 1, so at full intensity
    // the level never exceeds kSmokeSpeedShare + kSmokeLeastShare.
    const double speed = std::min(getTAS() * kSmokeSpeedSlope - kSmokeSpeedOffset, 1.0);
    const double level = (kSmokeSpeedShare * speed + kSmokeLeastShare) * static_cast<double>(intensity);
    float airflow[3];
    getTrueAirSpeed_wcs(airflow);
    for (size_t g = 0; g < static_cast<size_t>(kSmokeGenerators); ++g)
    {
        SSmokeGeneratorTrail& generator = m_aSmokeGeneratorTrails[g];
        if (!generator.item)
            continue;
        // A generator that has gone leaves no smoke hanging where it was.
        if (!active[g])
        {
            // The pointer is cleared once the trail has been ended, so later steps skip this
            // generator. As the created flag stays set, it gets no new item while that flag holds.
            endPlaneTrailItem(*generator.item);
            generator.item = nullptr;
            continue;
        }
        const SPayloadSlot* config = generatorSlot(slots[g]);
        // The item is kept but not moved in a step whose slot number is not a valid generator
        // slot.
        if (!config)
            continue;
        // The smoke leaves from the slot's attachment point, shifted along the first two own axes
        // only, and is then turned into world axes.
        const double point[3] = {config->attachPos[0] + config->smokePositionShift[0],
                                 config->attachPos[1] + config->smokePositionShift[1], config->attachPos[2]};
        double at[3];
        calcPosition_wcsByPosition_ocs(point, at);
        SBatchItemHeader& header = generator.item->m_Header;
        // Sets the point back along the air velocity by the distance flown in kSmokeLag: at 100
        // along one axis, it moves back 100 * kSmokeLag on that axis.
        for (int k = 0; k < 3; ++k)
            header.m_Position[k] = at[k] - kSmokeLag * airflow[k];
        // The kind was checked by generatorSlot, so the subtraction works on a number within the
        // generator range.
        header.m_auArgNumber[0] = static_cast<uint16_t>(config->isSmokeGenerator - kSmokeCodeOffset);
        header.m_auArgValue[0] = planeTrailLevelByte(level);
    }
}
} // namespace SimulationSystem
