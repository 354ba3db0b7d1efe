// The aircraft's state as its controllers, crew and effects ask it: the
// engines, the gun sound band, ammunition, the pilot's flag bytes, the
// controls as the aeroplane holds them, hit materials, the fuel effects and
// what the crew breathes; and the normal random numbers of the guns.
#include "aircraft/Plane.h"
#include "aircraft/PlaneMessages.h"

#include "platform/mission/PhysicsRandom.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Pilot.h"

#include "objects/TypeCodes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The firing rates (rounds a minute) at the middle of each sound band.
constexpr std::array<double, 6> kFireRateBands = {225, 293, 383, 500, 652, 850};
// A neighbouring band is taken only this far towards it.
constexpr double kBandHysteresis = 0.75;
// The aircraft type whose cockpit takes in the engine's exhaust.
constexpr int32_t kExhaustType = 71;

// Turns an engine number counted from 1 into the aeroplane's index from 0: with two engines,
// number 2 gives index 1 and number 3 gives null. A missing aeroplane gives null too, so callers
// have one test to make.
Kestrin::CEngine* engineOf(Kestrin::CAeroplane* aeroplane, int32_t engine, int32_t count)
{
    if (!aeroplane || engine < 1 || engine > count)
        return nullptr;
    return aeroplane->getPointerToEngine(engine - 1);
}
} // namespace

// The parameter is the engine's RPM; without an aeroplane or for a number out of range it is 0,
// with no error reported.
float CPlane::getEngineParameter(int32_t engine) const
{
    const Kestrin::CEngine* object = engineOf(m_pAeroplane.get(), engine, m_nEngines);
    return object ? static_cast<float>(object->getRPM()) : 0.0f;
}

// Either missing link, the engine or its rotor, gives 0.
double CPlane::getAirscrewRotation(int32_t engine) const
{
    const Kestrin::CEngine* object = engineOf(m_pAeroplane.get(), engine, m_nEngines);
    const Kestrin::CAirscrew* airscrew = object ? object->getConstPointerToRotor() : nullptr;
    return airscrew ? airscrew->getRPM() : 0.0;
}

// The throttle is asked of the aeroplane and not of the engine object, so the range test of
// engineOf is repeated here.
double CPlane::getEngineThrottle(int32_t engine) const
{
    return m_pAeroplane && engine >= 1 && engine <= m_nEngines ? m_pAeroplane->getEngineThrottle(engine - 1) : 0.0;
}

// The switch is held as a number and counts as on above 0.5; an engine without the unit reads as
// off.
bool CPlane::isEngineAECSSwitchOn(int32_t engine) const
{
    Kestrin::CEngine* object = engineOf(m_pAeroplane.get(), engine, m_nEngines);
    const Kestrin::CAECS* unit = object ? object->getPointerToAECS() : nullptr;
    return unit && unit->getSwitchValue() > 0.5;
}

Kestrin::CAirscrew* CPlane::getPointerToAirscrew(int32_t engine) const
{
    // Unlike the queries above, a number out of range is reported as an error. A valid number
    // without an aeroplane gives null silently.
    if (engine < 1 || engine > m_nEngines)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, PlaneFunction::kGetPointerToAirscrew,
                                 PlaneText::kAirscrewOutOfRange, m_nEngines, engine, getModelName().c_str());
        return nullptr;
    }
    Kestrin::CEngine* object = engineOf(m_pAeroplane.get(), engine, m_nEngines);
    return object ? object->getPointerToAirscrew() : nullptr;
}

// Finds the band nearest to the rate, then holds on to the current one near a border so that a
// wavering rate does not flip the sound. band is the caller's memory between calls and is updated
// in place.
uint32_t CPlane::selectFireRateSoundBand(double rate, uint32_t& band)
{
    // The borders lie midway between neighbours: (293 + 383) / 2 = 338, so 337 belongs to band 1
    // and 338 to band 2.
    uint32_t candidate = 0;
    while (candidate + 1 < kFireRateBands.size() &&
           rate >= (kFireRateBands[candidate] + kFireRateBands[candidate + 1]) / 2)
        ++candidate;
    // A band outside the table has no rate to compare with, so the nearest band is taken at once.
    if (band >= kFireRateBands.size())
    {
        band = candidate;
        return band;
    }
    if (candidate == band)
        return band;
    // The larger is reduced by the smaller because the bands are unsigned and a negative
    // difference would wrap round.
    const uint32_t distance = candidate > band ? candidate - band : band - candidate;
    // A jump of two bands or more is followed at once. From band 1 to band 2 the rate must move
    // more than 0.75 * 90 = 67.5 from 293: 350 stays in band 1 although 2 is nearer, and 361
    // changes over.
    if (distance >= 2 || std::abs(rate - kFireRateBands[band]) >
                             kBandHysteresis * std::abs(kFireRateBands[candidate] - kFireRateBands[band]))
        band = candidate;
    return band;
}

int32_t CPlane::getAmmoCount() const
{
    // A slot never taken holds no gun: its record is not read.
    int32_t count = 0;
    // Clearing the lowest set bit on each turn visits only the taken slots: a mask of binary 1010
    // gives slots 1 and 3. A gun without a belt is left out, and a negative count of rounds adds
    // nothing.
    for (uint32_t slots = m_uGunSlotsTaken; slots != 0; slots &= slots - 1)
        if (const SPlaneGun& slot = m_aGuns[static_cast<size_t>(std::countr_zero(slots))]; slot.gun && slot.belt)
            count += std::max(slot.gun->getRoundsLeft(), 0);
    return count;
}

uint32_t CPlane::getNumBombBays() const
{
    return static_cast<uint32_t>(m_BombDoor.getNumStages());
}

uint8_t CPlane::getPilotFlag(int32_t index) const
{
    return m_pPilot ? m_pPilot->getFlag(index) : 0;
}

// ---- controls as the aeroplane holds them ---------------------------------------

bool CPlane::getGearDnCommand() const
{
    // Without an aeroplane the gear reads as commanded down, while the tail wheel lock and the air
    // brakes below read as false.
    return !m_pAeroplane || m_pAeroplane->getPointerToLandingGear()->getGearDnCommand();
}

bool CPlane::getTailWheelLockCommand() const
{
    return m_pAeroplane && m_pAeroplane->getPointerToLandingGear()->getTailWheelLockCommand();
}

bool CPlane::getAirBrakesCommand() const
{
    return m_pAeroplane && m_pAeroplane->getPointerToControlSystem()->getAirBrakesCommand();
}

// Gives the direction the flaps still have to travel, not a setting: commanded 30 and standing at
// 10 gives 1, the reverse gives -1, and 0 means the two are exactly equal.
int8_t CPlane::getFlapsCommand() const
{
    if (!m_pAeroplane)
        return 0;
    const Kestrin::CControlSystem& controls = *m_pAeroplane->getPointerToControlSystem();
    const double travel = controls.getFlapsPositionCommand() - controls.getFlapsPosition();
    return static_cast<int8_t>(travel > 0 ? 1 : (travel < 0 ? -1 : 0));
}

// The names cross here: this returns the control system's getFlapsCommand, while its
// getFlapsPositionCommand serves the direction above.
int8_t CPlane::getFlapsPositionCommand() const
{
    return m_pAeroplane ? static_cast<int8_t>(m_pAeroplane->getPointerToControlSystem()->getFlapsCommand()) : 0;
}

float CPlane::getFlapsPosition() const
{
    return m_pAeroplane ? static_cast<float>(m_pAeroplane->getPointerToControlSystem()->getFlapsPosition()) : 0.0f;
}

// As with the gear, a missing aeroplane answers true.
bool CPlane::getOpenCanopyCommand() const
{
    return !m_pAeroplane || m_pAeroplane->getPointerToControlSystem()->getOpenCanopyCommand();
}

uint8_t CPlane::getLandingLights() const
{
    // The logical and reduces the mask to 1 or 0, so callers do not see the light's bit itself.
    return m_pAeroplane && (m_pAeroplane->getPointerToControlSystem()->getLights() & Kestrin::CPilot::LIGHT_LANDING);
}

uint8_t CPlane::getNavigationLights() const
{
    return m_pAeroplane &&
           (m_pAeroplane->getPointerToControlSystem()->getLights() & Kestrin::CPilot::LIGHT_NAVIGATION);
}

uint8_t CPlane::getAttackSirenState() const
{
    return m_pPilot && m_pPilot->getAttackSirenCommand();
}

// ---- hits, effects and air ---------------------------------------------------------

int32_t CPlane::getSurfaceType(const SHitPart* hitPart) const
{
    const char* name = hitPart && hitPart->m_pName ? hitPart->m_pName : "";
    // The result of the search is not looked at. part starts as the marker for no part, and the
    // test below recognises it if the search left it unchanged.
    SPlanePart part = kNotAPlanePart;
    findPlanePart(getModelName().c_str(), m_collisionMap, name, part);
    if (part.itemIdx == kNotAPlanePart.itemIdx && part.zoneIdx == kNotAPlanePart.zoneIdx && !part.hitFlag &&
        part.materialType == 0 && part.materialType2 == 0 && part.materialWeight == 1.0)
        return MT_DUMMY;
    int32_t material = part.materialType;
    // The draw is made only for a part with a second material, so other hits use up no random
    // number. When the event occurs the first material stays.
    if (part.materialType2 != 0 && !Kestrin::CRandomizer::instance().isEvent(part.materialWeight))
        material = part.materialType2;
    // Materials 1 and 2 are metal and 3 to 7 are not. Any other number is also treated as not
    // metal, and is reported unless the part's name begins with a tilde.
    bool metal = false;
    if (material == 1 || material == 2)
        metal = true;
    else if (!(material >= 3 && material <= 7) && name[0] != '~')
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, PlaneFunction::kGetSurfaceType,
                                 PlaneText::kMaterialUndefined, getModelName().c_str());
    // A copy flies while it is off the ground; an own aircraft without an
    // aeroplane counts as flying.
    const bool inFlight = isNetReplica() ? !m_bNetOnGround : (!m_pAeroplane || m_pAeroplane->isInFlight());
    if (inFlight)
        return metal ? MT_INFLIGHT_METAL : MT_INFLIGHT_MISC;
    return metal ? MT_METAL : MT_MISC;
}

float CPlane::getFuelItemValue(int32_t argument) const
{
    // Looking up with find leaves the map unchanged; an argument without an effect reads 0.
    const auto found = m_fuelEffects.find(argument);
    return found == m_fuelEffects.end() ? 0.0f : static_cast<float>(found->second.intensity);
}

float CPlane::getSupply()
{
    if (isNetReplica())
    {
        // A network copy answers from the state bits it has received. Starting from 0 means no
        // oxygen unless the bit is set.
        int32_t bits = 0;
        getCommandValue(CMD_PLANE_STATE_BITS, &bits);
        return (bits & PLANE_STATE_OXYGEN) ? 1.0f : 0.0f;
    }
    const Kestrin::COxygenSystem* oxygen = m_pAeroplane ? m_pAeroplane->getPointerToOxygenSystem() : nullptr;
    return oxygen && oxygen->getOxygenFlow() > 0 ? 1.0f : 0.0f;
}

float CPlane::getGasConcentration()
{
    if (m_planeType != kExhaustType)
        return 0.0f;
    double engine = 0;
    if (isNetReplica())
    {
        int32_t bits = 0;
        getCommandValue(CMD_PLANE_STATE_BITS, &bits);
        float closed = 0;
        // Adds up ten animation arguments, 22002, 22012 and so on to 22092; a sum other than 0
        // leaves the cockpit without gas.
        for (int32_t argument = 22002; argument <= 22092; argument += 10)
            closed += getAnimationArg(argument);
        int32_t value = 0;
        if (!(bits & PLANE_STATE_ENGINE_RUNNING) || (bits & PLANE_STATE_OXYGEN) || !(bits & PLANE_STATE_COCKPIT_CLOSED) ||
            closed != 0 || !getCommandValue(CMD_PLANE_ENGINE_PARAMETER1, &value))
            return 0.0f;
        // The command carries the bits of a float inside an integer, so they are reinterpreted; a
        // numeric conversion would give a meaningless load.
        engine = std::bit_cast<float>(value);
    }
    else
    {
        const Kestrin::COxygenSystem* oxygen = m_pAeroplane ? m_pAeroplane->getPointerToOxygenSystem() : nullptr;
        // Beyond this point the aeroplane is known to exist, since the oxygen system was obtained
        // from it; the canopy query below relies on that.
        if (!oxygen)
            return 0.0f;
        // An aircraft with no engines counts as running; its load then stays 0 and the result is
        // the base of 0.4.
        const bool running = m_nEngines == 0 || getEngineState(1) == 1;
        if (!running || oxygen->getOxygenFlow() != 0 ||
            m_pAeroplane->getPointerToControlSystem()->getCanopyPosition() != 0)
            return 0.0f;
        const Kestrin::CEngine* first = engineOf(m_pAeroplane.get(), 1, m_nEngines);
        engine = first ? first->getLoad() : 0.0;
    }
    // A closed cockpit with the engine running starts at 0.4 and rises with load: 0.5 gives 0.7,
    // and from a load of 1 the result is held at 1.
    return static_cast<float>(Kestrin::CMathematics::limitValue(engine * 0.6 + 0.4, 1.0));
}

// The polar method: a point drawn inside the unit circle yields two independent normal numbers.
// The second is handed out if asked for and is otherwise lost. Each round advances state by two
// draws, and rejected points make the number of rounds vary.
float gaussianRandom(uint32_t& state, float* second)
{
    float x1 = 0, x2 = 0, s = 0;
    do
    {
        x1 = static_cast<float>(MissionManagerSpace::drawPhysicsRandom(state));
        x2 = static_cast<float>(MissionManagerSpace::drawPhysicsRandom(state));
        // The factor of 2 to the power -62 is the square of the 2 to the power -31 applied to the
        // results, so s is the squared radius of the scaled point.
        s = (x1 * x1 + x2 * x2) * 0x1p-62f;
    } while (s > 1);
    // With s at most 1 the logarithm is not positive and the root is real; s of 0 is set apart
    // because it would divide by zero. Both draws at 2 to the power 30 give s = 0.5 and f of about
    // 1.665, so each result is about -0.83.
    const float f = s > 0 ? std::sqrt(-2 * std::log(s) / s) : 0.0f;
    if (second)
        *second = x1 * f * -0x1p-31f;
    return x2 * f * -0x1p-31f;
}
} // namespace SimulationSystem
