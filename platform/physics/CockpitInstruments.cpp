/*
 * Builds a cockpit's elements and an instrument's indicators from descriptions, checking each
 * before anything is stored. createElement first matches the description to the kind, then checks
 * its numbers, then the id, and only then adds to the map. An instrument starts without
 * indicators; createIndicator adds them bare, and each waits for its own init to take its limits.
 * A refusal goes through CDebugInfo::errorMessage and leaves the maps and indicators as they were.
 */
#include "platform/physics/CockpitInstruments.h"

#include "platform/physics/DebugInfo.h"

#include <cmath>

namespace Kestrin
{
namespace
{
constexpr int32_t kBadParameter = 20;
constexpr int32_t kDuplicate = 26;

// Refuses infinity as well as NaN; the >= 0 tests below would let positive infinity through.
bool isNumber(float value)
{
    return std::isfinite(value);
}

// The variant alternative each element kind carries.
bool descriptionFits(const SCockpitElement& element)
{
    // A default SCockpitElement has kind 0 and ends in the default branch, so it is refused
    // although its variant already holds a toggle.
    switch (element.m_iKind)
    {
    case COCKPIT_ELEMENT_TOGGLE:
        return std::holds_alternative<SToggleDescription>(element.m_Description);
    case COCKPIT_ELEMENT_LEVER:
        return std::holds_alternative<SLeverDescription>(element.m_Description);
    case COCKPIT_ELEMENT_RETURN_LEVER:
        return std::holds_alternative<SReturnLeverDescription>(element.m_Description);
    case COCKPIT_ELEMENT_INSTRUMENT:
        return std::holds_alternative<SCockpitElementDescription>(element.m_Description);
    default:
        return false;
    }
}

bool descriptionValid(const SCockpitElement& element)
{
    // At most one of these get_if calls finds its alternative. Times may be 0 but not negative; a
    // starting position need only be finite, its range is not tested here.
    if (const auto* toggle = std::get_if<SToggleDescription>(&element.m_Description))
        return toggle->m_nPositions >= 1 && isNumber(toggle->m_fMoveTime) && toggle->m_fMoveTime >= 0 &&
               isNumber(toggle->m_fInitialPosition);
    if (const auto* lever = std::get_if<SLeverDescription>(&element.m_Description))
        return lever->m_nNotches >= 0 && isNumber(lever->m_fMoveTime) && lever->m_fMoveTime >= 0 &&
               isNumber(lever->m_fInitialPosition);
    if (const auto* lever = std::get_if<SReturnLeverDescription>(&element.m_Description))
        return lever->m_nNotches >= 0 && isNumber(lever->m_fMoveTime) && lever->m_fMoveTime >= 0 &&
               isNumber(lever->m_fReturnTime) && lever->m_fReturnTime >= 0 && isNumber(lever->m_fRestPosition) &&
               isNumber(lever->m_fInitialPosition);
    // Reached for an instrument, whose name is not checked.
    return true;
}
} // namespace

int32_t CCockpitInstruments::getEngineIgnitionSwitchPosition(int32_t engine) const
{
    return engine >= 0 && engine < 4 ? m_aiIgnition[engine] : 0;
}

void CCockpitInstruments::setEngineIgnitionSwitchPosition(int32_t engine, int32_t position)
{
    // Any nonzero position is stored as 1, so 2 and -1 both read back as 1; an engine outside 0..3
    // is ignored, and reads as 0.
    if (engine >= 0 && engine < 4)
        m_aiIgnition[engine] = position ? 1 : 0;
}

int32_t CCockpitInstruments::createElement(const SCockpitElement& element)
{
    const char* const function = "Kestrin::CCockpitInstruments::createElement";
    if (!descriptionFits(element) || !descriptionValid(element))
        return CDebugInfo::errorMessage(kBadParameter, true, true, __LINE__, function,
                                        "Invalid Cockpit Element! (Kind = %i, ID = %i)", element.m_iKind,
                                        element.m_iId);
    if (m_Elements.count(element.m_iId))
        return CDebugInfo::errorMessage(kDuplicate, true, true, __LINE__, function,
                                        "Cockpit Element ID = %i already exists!", element.m_iId);
    // std::get cannot throw here, since descriptionFits has tied the kind to its alternative. An
    // instrument keeps only the name, a control a copy of the whole element.
    if (element.m_iKind == COCKPIT_ELEMENT_INSTRUMENT)
        m_Elements[element.m_iId] = std::make_unique<CCockpitInstrument>(
            element.m_iId, std::get<SCockpitElementDescription>(element.m_Description).m_sName);
    else
        m_Elements[element.m_iId] = std::make_unique<CCockpitControl>(element.m_iKind, element.m_iId, element);
    return 0;
}

// The map keeps ownership; the pointer stays good while later elements are added.
CCockpitElement* CCockpitInstruments::getPointerToElement(int32_t id)
{
    const auto found = m_Elements.find(id);
    return found == m_Elements.end() ? nullptr : found->second.get();
}

int32_t CCockpitInstrument::createIndicator(int32_t id, int32_t kind)
{
    const char* const function = "Kestrin::CCockpitInstrument::createIndicator";
    // The id is tested before the kind, so a used id with an unknown kind gives 26, not 20;
    // createElement tests the other way round.
    if (m_Indicators.count(id))
        return CDebugInfo::errorMessage(kDuplicate, true, true, __LINE__, function,
                                        "Indicator ID = %i already exists!\n\nInstrument: \"%s\"", id,
                                        m_sName.c_str());
    if (kind == INDICATOR_LAMP)
        m_Indicators[id] = std::make_unique<CLampIndicator>();
    else if (kind == INDICATOR_LINEAR)
        m_Indicators[id] = std::make_unique<CLinearIndicator>();
    else
        return CDebugInfo::errorMessage(kBadParameter, true, true, __LINE__, function,
                                        "Unknown Indicator kind = %i!\n\nInstrument: \"%s\"", kind, m_sName.c_str());
    return 0;
}

CIndicator* CCockpitInstrument::getPointerToIndicator(int32_t id)
{
    const auto found = m_Indicators.find(id);
    return found == m_Indicators.end() ? nullptr : found->second.get();
}

int32_t CLampIndicator::init(const CIndicatorDescription& description, bool reset)
{
    // The pointer form of dynamic_cast gives null for another kind's description, where the
    // reference form would throw.
    const auto* lamp = dynamic_cast<const CLampDescription*>(&description);
    if (!lamp || !isNumber(lamp->m_fOnLevel) || !isNumber(lamp->m_fOffLevel))
        return CDebugInfo::errorMessage(kBadParameter, true, true, __LINE__, "Kestrin::CLampIndicator::init",
                                        "Invalalid parameters");
    m_Spec = *lamp;
    // Without reset a lit lamp stays lit under its new levels.
    if (reset)
        m_bLit = false;
    m_bInitialized = true;
    return 0;
}

int32_t CLinearIndicator::init(const CIndicatorDescription& description, bool reset)
{
    const auto* linear = dynamic_cast<const CLinearIndicatorDescription*>(&description);
    if (!linear || !isNumber(linear->m_fLowerLimit) || !isNumber(linear->m_fUpperLimit))
        return CDebugInfo::errorMessage(kBadParameter, true, true, __LINE__, "Kestrin::CLinearIndicator::init",
                                        "Invalalid parameters");
    m_Spec = *linear;
    // Must follow the copy into m_Spec: with new limits 10 to 50 a reset shows 10, not the old
    // lower limit. Without reset the shown value is left alone.
    if (reset)
        m_fValue = m_Spec.m_fLowerLimit;
    m_bInitialized = true;
    return 0;
}
} // namespace Kestrin
