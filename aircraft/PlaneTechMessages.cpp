// The cockpit message reporter: at most eight passes a second of wall-clock
// time while the player is aboard, each comparing the cockpit with what it
// last reported and posting one in-game message per change, then the
// flight tips with the simulation time the pass covers.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneTechMessageIds.h"

#include "objects/Bot.h"
#include "objects/SimulationHost.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/CockpitInstruments.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Pilot.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{

// Switch memories cleared while the aircraft is this young, so that a new
// aircraft announces their states.
constexpr double kAnnounceAge = 2.0;
constexpr int32_t kAnnouncedSwitches[] = {8, 9, 390, 377, 409, 472};

constexpr int32_t kParkingBrakeTypes[] = {12, 16, 30, 31, 52, 54, 57, 62, 64, 65};

// A bomb selector position's message: id and value.
struct SSelectorMessage
{
    int32_t id;
    float value;
};
struct SBombSelectorRow
{
    std::initializer_list<int32_t> types;
    std::initializer_list<SSelectorMessage> positions; // by position; id 0: none
};
const SBombSelectorRow kBombSelectors[] = {
    {{1, 2, 6, 8, 9, 11, 14, 16, 18, 23, 29, 33, 34, 35, 66}, {{497, 1}}},
    {{3, 13, 17, 20, 27}, {{497, 1}, {497, 2}, {497, 4}}},
    {{7, 21, 30, 59}, {{497, 1}, {497, 2}, {497, 4}, {497, 0}}},
    {{54, 65}, {{497, 1}, {499, 0}}},
    {{4}, {{498, 0}, {497, 0}, {499, 1}, {499, 2}, {499, 0}}},
    {{5, 22, 31, 32}, {{497, 0}}},
    {{10}, {{498, 0}, {498, 1}, {498, 2}, {500, 1}, {500, 2}, {500, 4}, {500, 8}, {500, 0}, {500, 0}}},
    {{26}, {{498, 0}, {498, 1}, {498, 2}, {500, 1}, {500, 2}, {500, 4}, {500, 8}, {500, 16}, {500, 0}}},
    {{15, 25}, {{498, 0}, {498, 2}, {498, 10}, {499, 1}, {499, 2}, {499, 0}}},
    {{19, 80}, {{499, 1}, {499, 2}, {499, 0}, {500, 0}, {500, 8}, {500, 4}, {500, 2}, {500, 1}}},
    {{24}, {{498, 0}, {499, 2}, {499, 4}}},
    {{37}, {{502, 1}, {502, 2}, {502, 3}}},
    {{51}, {{497, 1}, {497, 2}, {499, 0}, {498, 0}, {498, 2}}},
    {{52, 62}, {{497, 1}, {498, 0}, {499, 0}}},
    {{57}, {{501, 1}, {501, 2}, {501, 0}}},
    {{58, 63, 71}, {{497, 1}, {497, 0}}},
    {{68}, {{498, 1}, {501, 3}, {501, 4}, {497, 0}}},
    {{12, 53, 56, 100}, {}},
};
// Types whose rows list only position 0: their other positions post nothing.
constexpr int32_t kBombSelectorFirstOnly[] = {1, 2, 6, 8, 9, 11, 14, 16, 18, 23, 29, 33, 34, 35, 66, 5, 22, 31, 32};

struct SRocketSelectorRow
{
    std::initializer_list<int32_t> types;
    std::initializer_list<float> positions;
};
const SRocketSelectorRow kRocketSelectors[] = {
    {{1, 3, 5, 7, 13, 16, 17, 20, 21, 27, 35, 63, 66}, {1, 2, 4}},
    {{37, 71}, {2, 12}},
    {{52, 54, 57, 62, 65}, {1, 2, 3, 12}},
    {{55, 56}, {6, 12}},
};

} // namespace

void reportTechAssert(int32_t line)
{
    CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, line, kTechnochat, "%s", PlaneText::kAssert);
}

namespace
{
struct SCapabilityRow
{
    std::initializer_list<int32_t> types;
    uint32_t caps;
};
constexpr uint32_t PP = TECH_PITCH_POSITION, PB = TECH_BLADE_ANGLE, PF = TECH_PITCH_FLAG, MX = TECH_MIXTURE,
                   RA = TECH_RADIATORS, S1 = TECH_SUPERCHARGER_401, S5 = TECH_SUPERCHARGER_405, TS = TECH_TURBO,
                   IC = TECH_INLET_COWL, OC = TECH_OUTLET_COWL, OR = TECH_OIL_RADIATOR, WR = TECH_WATER_RADIATOR,
                   AE = TECH_UNIT_STATE, IS = TECH_IGNITION_SWITCHES, IM = TECH_IGNITION_MODE,
                   AX = TECH_UNIT_SETTING, SW = TECH_INTERLOCKS, AT = TECH_ALTITUDE_THROTTLE;
// Types 24 and 68 get the unit setting only with some weapon modes, types
// 36 and 67 the supercharger base by weapon mode 8: see below.
const SCapabilityRow kCapabilities[] = {
    {{1, 5, 21, 22, 32, 60, 61}, PP | MX | S5 | RA | OR | WR},
    {{3, 17, 20, 27}, PP | MX | RA | OR | WR},
    {{4}, PP | S1 | RA | OR | WR},
    {{7, 58, 71}, PP | MX | S5 | RA | WR},
    {{8}, PP | MX | S5 | RA | IC | OC | OR | AX},
    {{10, 26}, PF | PP | S1 | RA | OR | WR},
    {{11}, PB | RA | OR | WR | AX},
    {{14}, PB | RA | OR | WR},
    {{2, 6, 18, 23, 34, 35, 53, 66}, PB | RA | WR},
    {{9}, PB},
    {{12}, MX | RA | IC | OR},
    {{13}, PP | MX | S5 | RA | IC | OR | AX},
    {{15, 25}, PF | PB | RA | OR | WR},
    {{16}, PB | PP | MX | RA | OC},
    {{19, 80}, PF | PP | S1 | RA | OC},
    {{24}, PB | RA | OC},
    {{28}, PP | MX | RA | WR | AX},
    {{29}, PF | PB | MX | AX},
    {{30}, PF | PP | MX | S5 | RA | IC | OC},
    {{31}, PB | PP | MX | RA | OR | WR},
    {{33}, PP | S5 | RA | IC | OC | OR},
    {{36, 67}, PP | RA | WR},
    {{37}, PB | RA | OC | AX},
    {{38, 44, 51, 70, 73, 79}, MX},
    {{39, 43, 45, 46, 47, 74, 76, 77, 83}, MX | RA | WR},
    {{40, 41, 48, 49, 50}, RA | WR},
    {{42, 72}, AT | RA | WR},
    {{52}, SW | PB | PP | MX | TS | RA | IC | OC | OR | AX},
    {{62}, SW | PP | MX | TS | RA | IC | OC | OR | AX},
    {{54}, PP | MX | S1 | RA | OR | WR},
    {{65}, PP | MX | S1 | RA | OR | WR | AX},
    {{55, 78, 81}, AE | IS},
    {{56}, RA | WR | AE | AX},
    {{57}, PF | PB | PP | MX | S1 | RA | OR | WR},
    {{59}, PF | PP | MX | S5 | RA | OC | OR},
    {{63, 75}, PP | S5 | RA | WR | AX},
    {{64}, PF | PP | MX | S1 | RA | OC | OR},
    {{68}, PB | RA | OC},
    {{69}, MX | IM},
    {{82, 84, 100}, 0},
};
} // namespace

bool findTechCapabilities(int32_t type, uint32_t weaponMode, bool weaponMode8, uint32_t& caps)
{
    caps = 0;
    for (const SCapabilityRow& row : kCapabilities)
        if (isOneOf(type, row.types))
        {
            caps = row.caps;
            auto bit = [weaponMode](int n) { return (weaponMode & (1u << n)) != 0; };
            if ((type == 24 && bit(6)) || (type == 68 && (bit(2) || bit(3))))
                caps |= AX;
            if (type == 36 || type == 67)
                caps |= weaponMode8 ? S5 : S1;
            return true;
        }
    return false;
}

SPlaneTechChat::SPlaneTechChat() : lastPass(GetTickCount() * 0.001)
{
    values.fill(-1);
    // The control units' state and the engines' damage start known.
    std::fill_n(values.begin() + TechId::kUnitState, kTechChatEngines, 0);
    std::fill_n(values.begin() + TechId::kEngineDamaged, kTechChatEngines, 0);
    for (auto& engine : startTips)
        engine.fill(-1);
}

int32_t startUpTipId(int32_t tip, int32_t engine)
{
    static constexpr int32_t kLastBases[] = {164, 188, 168, 192, 172, 184}; // tips 74..79
    int32_t base = -1;
    if (tip >= 0 && tip <= 33)
        base = 28 + 4 * tip;
    else if (tip == 34)
        base = 176;
    else if (tip >= 35 && tip <= 73)
        base = 56 + 4 * tip;
    else if (tip >= 74 && tip < kStartUpTips)
        base = kLastBases[tip - 74];
    return base < 0 ? -1 : base + engine;
}

int32_t findStartUpTip(int32_t type, int32_t step, double progressA, double progressB)
{
    (void)progressA;
    if (type >= 85 && type <= 99)
    {
        reportTechAssert(__LINE__);
        return -1;
    }
    if (type == 66)
    {
        struct SStep
        {
            std::initializer_list<int32_t> steps;
            int32_t tip;
        };
        static const SStep kType66[] = {
            {{2, 218}, 19},      {{3, 217}, 21},  {{4, 216}, 27}, {{5, 215}, 22},  {{6, 214}, 59},
            {{7, 101, 219}, 0},  {{8}, 34},       {{9}, 13},      {{10, 102, 207}, 29}, {{11}, 9},
            {{18}, 32},          {{19}, 33},      {{22, 213}, 26}, {{24, 211}, 44}, {{26, 209}, 56},
            {{203, 301}, 14},    {{206}, 37},     {{302}, 29},    {{303}, 0},
        };
        for (const SStep& s : kType66)
            if (isOneOf(step, s.steps))
                return s.tip;
        return -1;
    }
    if (isOneOf(type, {2, 6, 18, 23, 34, 35}))
    {
        // The crank's progress picks the tip, rising (step 2) or falling (201).
        static constexpr double kThresholds[] = {0.9, 0.75, 0.6, 0.45, 0.3, 0.15};
        static constexpr int32_t kTips[] = {44, 30, 22, 26, 27, 21};
        if (step == 2)
        {
            for (int i = 0; i < 6; ++i)
                if (progressB > kThresholds[i])
                    return kTips[i];
            return -1;
        }
        if (step == 201)
        {
            for (int i = 5; i >= 0; --i)
                if (progressB < kThresholds[i])
                    return kTips[i];
            return -1;
        }
    }
    return -1;
}

void CPlane::technochat(double dt)
{
    SPlaneTechChat& memory = *m_TechChat;
    memory.accumulated += dt;
    const double now = GetTickCount() * 0.001;
    if (now - memory.lastPass < kTechChatPeriod)
        return;
    memory.lastPass = now;
    const double elapsed = memory.accumulated;
    memory.accumulated = 0;
    if (m_age < kAnnounceAge)
        for (const int32_t id : kAnnouncedSwitches)
            memory.switches[static_cast<size_t>(id)] = 0;
    if (getCrewMember())
        technicalMessages();
    tipsInTechnochat(elapsed);
}

void CPlane::postTechMessage(int32_t id, float value, float param)
{
    if (ISimulationHost* host = getOwner())
        host->postGuiMessage(id, value, param);
}

void CPlane::switchReport(int32_t id, bool on)
{
    uint8_t& memory = m_TechChat->switches[static_cast<size_t>(id)];
    if (memory == (on ? 1 : 0))
        return;
    memory = on ? 1 : 0;
    postTechMessage(id, on ? 1.0f : 0.0f);
}

void CPlane::changeReport(int32_t id, int32_t value)
{
    int32_t& memory = m_TechChat->values[static_cast<size_t>(id)];
    if (memory != -1 && memory != value)
        postTechMessage(id, static_cast<float>(value));
    memory = value;
}

void CPlane::technicalMessages()
{
    Kestrin::CAeroplane* aeroplane = m_pAeroplane.get();
    Kestrin::CPilot* pilot = m_pPilot.get();
    if (!aeroplane)
        return;
    auto flag = [pilot](int32_t index) -> uint8_t { return pilot ? pilot->getFlag(index) : 0; };
    uint32_t caps = 0;
    const bool knownType = findTechCapabilities(m_planeType, m_uWeaponMode, (aeroplane->getWeaponMode() & (1u << 8)) != 0, caps);

    switchReport(TechId::kLevelFlight, flag(kPilotLevelFlight) != 0);
    switchReport(TechId::kRpmLimiter, flag(kPilotRpmLimiter) != 0);
    engineSelectionMessages();
    engineStartMessages();
    for (int32_t e = 0; e < std::min(m_nEngines, kTechChatEngines); ++e)
        if (const Kestrin::CEngine* engine = aeroplane->getPointerToEngine(e))
            changeReport(TechId::kThrottle + e, static_cast<int32_t>(engine->getThrottle() * 100));
    if (!knownType)
        reportTechAssert(__LINE__);
    engineControlMessages(caps);
    gearMessages();
    if (pilot && std::find(std::begin(kParkingBrakeTypes), std::end(kParkingBrakeTypes), m_planeType) !=
                     std::end(kParkingBrakeTypes))
        switchReport(TechId::kParkingBrakes, pilot->getParkingBrakesCommand());
    controlSystemMessages();
    selectorMessages();
    gunsightMessages();
    cockpitSwitchMessages();
    maintenanceMessages();
    engineConditionMessages();
    damageMessages();
    gunMessages();
    oxygenMessages();
}

void CPlane::engineSelectionMessages()
{
    Kestrin::CAeroplane* aeroplane = m_pAeroplane.get();
    const int32_t count = std::min(m_nEngines, kTechChatEngines);
    if (count < 2 || !aeroplane->getPointerToEngine(1))
        return;
    SPlaneTechChat& memory = *m_TechChat;
    auto hasEntry = [&](int32_t e) { return aeroplane->getPointerToEngine(e) != nullptr; };
    if (m_EngineAxes->isAllEnginesMode())
    {
        if (memory.selection == 1)
            return;
        memory.selection = 1;
        for (int32_t e = 0; e < count; ++e)
            if (hasEntry(e))
            {
                memory.engineSelection[static_cast<size_t>(e)] = -1;
                postTechMessage(TechId::kSelection + 1 + e, 0.5f);
            }
        postTechMessage(TechId::kSelection, 1.0f);
        return;
    }
    bool any = false;
    for (int32_t e = 0; e < count; ++e)
        any = any || (hasEntry(e) && m_EngineAxes->isEngineSelectionFlag(e + 1));
    if (any)
    {
        for (int32_t e = 0; e < count; ++e)
        {
            if (!hasEntry(e))
                continue;
            int32_t& engine = memory.engineSelection[static_cast<size_t>(e)];
            if (m_EngineAxes->isEngineSelectionFlag(e + 1))
            {
                memory.selection = -1;
                if (engine != 1)
                {
                    engine = 1;
                    postTechMessage(TechId::kSelection + 1 + e, 1.0f);
                    postTechMessage(TechId::kSelection, 0.5f);
                }
            }
            else if (engine != 0)
            {
                engine = 0;
                postTechMessage(TechId::kSelection + 1 + e, 0.0f);
            }
        }
        return;
    }
    if (memory.selection == 0)
        return;
    memory.selection = 0;
    for (int32_t e = 0; e < count; ++e)
        if (hasEntry(e))
        {
            memory.engineSelection[static_cast<size_t>(e)] = 0;
            postTechMessage(TechId::kSelection + 1 + e, 0.5f);
        }
    postTechMessage(TechId::kSelection, 0.0f);
}

void CPlane::engineStartMessages()
{
    Kestrin::CAeroplane* aeroplane = m_pAeroplane.get();
    SPlaneTechChat& memory = *m_TechChat;
    const int32_t count = std::min(m_nEngines, kTechChatEngines);
    auto unit = [&](int32_t e) -> const Kestrin::CAECS* {
        const Kestrin::CEngine* engine = aeroplane->getPointerToEngine(e);
        return engine ? engine->getPointerToAECS() : nullptr;
    };
    // Start command failures: all engines together, or one by one.
    int32_t failed[kTechChatEngines] = {};
    bool together = true;
    bool anyUnit = false;
    for (int32_t e = 0; e < count; ++e)
    {
        const Kestrin::CAECS* aecs = unit(e);
        if (!aecs)
            continue;
        anyUnit = true;
        failed[e] = aecs->isStartEngineCommandFailed() ? 1 : 0;
        const int32_t remembered = memory.values[static_cast<size_t>(TechId::kStartFailed + e)];
        if (remembered != -1 && failed[e] == remembered)
            together = false;
        if (e > 0 && unit(e - 1) && remembered != memory.values[static_cast<size_t>(TechId::kStartFailed + e - 1)])
            together = false;
    }
    if (anyUnit)
    {
        if (together)
        {
            const int32_t all = unit(0) ? failed[0] : 0;
            if (memory.allStartFailed != -1 && memory.allStartFailed != all)
                postTechMessage(TechId::kAllStartFailed, static_cast<float>(all));
            memory.allStartFailed = all;
        }
        for (int32_t e = 0; e < count; ++e)
        {
            if (!unit(e))
                continue;
            int32_t& remembered = memory.values[static_cast<size_t>(TechId::kStartFailed + e)];
            if (!together && remembered != -1 && remembered != failed[e])
                postTechMessage(TechId::kStartFailed + e, static_cast<float>(failed[e]));
            remembered = failed[e];
        }
    }
    Kestrin::CCockpitInstruments* cockpit = aeroplane->getPointerToCockpitInstruments();
    for (int32_t e = 0; e < count; ++e)
    {
        const Kestrin::CAECS* aecs = unit(e);
        if (!aecs)
            continue;
        changeReport(TechId::kEngineFailure + e, aecs->isEngineFailure() ? 1 : 0);
        // The last start command: the first sample is silent.
        int32_t& command = memory.values[static_cast<size_t>(TechId::kStartCommand + e)];
        const bool on = aecs->getLastEngineCommand() != 0 && !aecs->isStartEngineCommandFailed();
        if (command == -1)
            command = on ? 1 : 0;
        else if (on && command != 1)
        {
            command = 1;
            postTechMessage(TechId::kStartCommand + e, 1.0f);
        }
        else if (!on && command != 0)
        {
            command = 0;
            postTechMessage(TechId::kStartCommand + e, 0.0f);
        }
        // The start-up tip of the sequence's step.
        if (m_planeType < 1 || m_planeType > 100 || !cockpit)
            continue;
        const int32_t tip = findStartUpTip(m_planeType, aecs->getStartAnimationMode(), cockpit->getStartProgress(0),
                                           cockpit->getStartProgress(1));
        if (tip < 0)
            continue;
        int8_t& shown = memory.startTips[static_cast<size_t>(e)][static_cast<size_t>(tip)];
        const uint32_t mode = aecs->getStartMode();
        if (mode >= 1 && mode <= 199 && shown != 1)
        {
            shown = 1;
            postTechMessage(startUpTipId(tip, e), 1.0f);
        }
        else if (mode >= 200 && mode <= 399 && shown != 0)
        {
            shown = 0;
            postTechMessage(startUpTipId(tip, e), 0.0f);
        }
    }
}

void CPlane::gearMessages()
{
    const Kestrin::CLandingGear* gear = m_pAeroplane->getPointerToLandingGear();
    if (!gear || !gear->isRetractionGear())
        return;
    const double position = gear->getGearPosition();
    double state = m_TechChat->gear;
    if (gear->getGearDnCommand())
        state = position >= 1 ? 1.0 : 0.75;
    else
        state = position <= 0 ? 0.0 : 0.25;
    if (state != m_TechChat->gear)
    {
        m_TechChat->gear = state;
        postTechMessage(TechId::kGear, static_cast<float>(state));
    }
}

int32_t findBombSelectorMessage(int32_t type, int32_t position, int32_t& id, float& value)
{
    const SBombSelectorRow* found = nullptr;
    for (const SBombSelectorRow& row : kBombSelectors)
        if (isOneOf(type, row.types))
            found = &row;
    if (!found)
        return -1;
    if (position >= 0 && position < static_cast<int32_t>(found->positions.size()))
    {
        id = found->positions.begin()[position].id;
        value = found->positions.begin()[position].value;
        return 1;
    }
    const bool firstOnly = std::find(std::begin(kBombSelectorFirstOnly), std::end(kBombSelectorFirstOnly), type) !=
                           std::end(kBombSelectorFirstOnly);
    return firstOnly || found->positions.size() == 0 ? 0 : -1;
}

int32_t findRocketSelectorValue(int32_t type, int32_t position, float& value)
{
    for (const SRocketSelectorRow& row : kRocketSelectors)
        if (isOneOf(type, row.types))
        {
            if (position < 0 || position >= static_cast<int32_t>(row.positions.size()))
                return -1;
            value = row.positions.begin()[position];
            return 1;
        }
    return 0;
}

void CPlane::selectorMessages()
{
    const Kestrin::SPayloadLists& lists = m_pAeroplane->getPointerToCockpitInstruments()->getPayloadLists();
    SPlaneTechChat& memory = *m_TechChat;
    const int32_t bomb = lists.m_iBombSelector;
    if (bomb != memory.bombSelector && memory.bombSelector != -1 && bomb >= 0)
    {
        int32_t id = 0;
        float value = 0;
        const int32_t found = findBombSelectorMessage(m_planeType, bomb, id, value);
        if (found > 0)
            postTechMessage(id, value);
        else if (found < 0)
            reportTechAssert(__LINE__);
    }
    memory.bombSelector = bomb;

    const int32_t rocket = lists.m_iRocketSelector;
    if (rocket != memory.rocketSelector && memory.rocketSelector != -1 && rocket >= 0)
    {
        float value = 0;
        const int32_t found = findRocketSelectorValue(m_planeType, rocket, value);
        if (found > 0)
            postTechMessage(TechId::kRocketSelector, value);
        else if (found < 0)
            reportTechAssert(__LINE__);
    }
    memory.rocketSelector = rocket;
}

int32_t gunsightReadings(int32_t type, uint32_t weaponMode, double distance, double base, double angle, int32_t mode,
                         SGunsightReading out[kMaxGunsightReadings])
{
    auto bit = [weaponMode](int n) { return (weaponMode & (1u << n)) != 0; };
    const bool sightA = isOneOf(type, {28, 58, 63, 71}) || (type == 36 && !bit(4)) || (type == 65 && bit(2)) ||
                        (type == 67 && !bit(7));
    const bool sightB = (type == 36 && bit(4)) || (type == 52 && bit(5)) || (type == 54 && bit(6)) ||
                        (type == 65 && bit(3)) || (type == 67 && bit(7));
    const bool sightC = (type == 55 && bit(1)) || (type == 56 && bit(6));
    int32_t n = 0;
    auto add = [&](int32_t id, int32_t slot, double value) { out[n++] = {id, slot, value, 0}; };
    if (sightA)
    {
        add(TechId::kGunsightDistanceA, 0, distance * 0.5 * 550 + 425);
        add(TechId::kGunsightBaseA, 1, base * 0.5 * 70 + 65);
    }
    if (sightB)
    {
        add(TechId::kGunsightDistanceA, 0, distance * 0.5 * 600 + 500);
        add(TechId::kGunsightBaseA, 1, base * 0.5 * 90 + 75);
        add(TechId::kGunsightMode, 2, mode);
    }
    if (sightC)
    {
        add(TechId::kGunsightDistanceC, 0, distance * 0.5 * 920 + 540);
        add(TechId::kGunsightBaseC, 1, base * 0.5 * 30 + 25);
        add(TechId::kGunsightMode, 2, mode == 1 ? 2 : mode);
    }
    if (type == 71 && !bit(4))
    {
        // The angle's integer part, and its first decimal as the parameter.
        const double a = -2.505 - angle * 0.5 * 5.01;
        add(TechId::kGunsightAngle, 3, a);
        out[n - 1].param = static_cast<int32_t>(std::fabs(a) * 10) % 10;
    }
    return n;
}

void CPlane::gunsightMessages()
{
    const Kestrin::CCockpitInstruments& cockpit = *m_pAeroplane->getPointerToCockpitInstruments();
    SGunsightReading readings[kMaxGunsightReadings];
    const int32_t n = gunsightReadings(m_planeType, m_uWeaponMode, cockpit.getGunsightDistance(),
                                       cockpit.getGunsightBase(), cockpit.getGunsightAngle(),
                                       cockpit.getGunsightMode(), readings);
    // Each value is posted truncated whenever it differs from what it was,
    // the first pass included.
    for (int32_t i = 0; i < n; ++i)
    {
        const SGunsightReading& r = readings[i];
        auto& memory = m_GunsightMemory[static_cast<size_t>(r.slot)];
        if (memory.known && memory.value == r.value)
            continue;
        memory.known = true;
        memory.value = r.value;
        postTechMessage(r.id, static_cast<float>(static_cast<int32_t>(r.value)), static_cast<float>(r.param));
    }
}
} // namespace SimulationSystem
