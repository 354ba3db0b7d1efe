// Propeller strikes: what a propeller suffers when it strikes something
// (by the strike class of the aircraft type and the propeller's speed), and
// the strike a part of the airframe takes from another aircraft's propeller.
#include "aircraft/Plane.h"

#include "aircraft/PlaneContactMessages.h"
#include "aircraft/PlaneMessages.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Filters.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// Aircraft types whose propellers break at the lower limit.
constexpr std::array<int32_t, 34> kFirstStrikeClassTypes{4,  10, 19, 26, 28, 36, 38, 39, 40, 41, 42, 43,
                                                          44, 45, 46, 47, 48, 49, 50, 51, 56, 63, 67, 69,
                                                          70, 72, 73, 74, 76, 77, 79, 80, 82, 83};
// Paired with kRestShare: 2000 * 0.0005 = 1, so a propeller at rest gives exactly 1 in
// calcPropStrikeLimit. Change one and the other must follow.
constexpr double kRestRPM = 2000.0;
constexpr double kRestShare = 0.0005;
constexpr double kWearPerRPM = 0.00004;
constexpr double kEngineDamagePerRPM = 0.0000013333333;
constexpr double kStrikeStep = 0.02;
} // namespace

bool CPlane::isFirstPropStrikeClass(int32_t type)
{
    return std::find(kFirstStrikeClassTypes.begin(), kFirstStrikeClassTypes.end(), type) !=
           kFirstStrikeClassTypes.end();
}

// The strike a propeller withstands before it breaks; the limit falls as the speed rises, and the
// sign of rpm does not matter.
double CPlane::calcPropStrikeLimit(int32_t type, double rpm)
{
    // v falls from 1 at rest to 0 at 2000 rpm. At 1000 rpm it is 0.5, so the limit is 3 * 0.5 + 4
    // = 5.5 for the first class and 15 * 1.5 = 22.5 for the other types.
    const double v = Kestrin::CMathematics::limitValue((kRestRPM - std::fabs(rpm)) * kRestShare, 1.0);
    return isFirstPropStrikeClass(type) ? 3.0 * v + 4.0 : 15.0 * (v + 1.0);
}

int32_t CPlane::damageAirscrew(int32_t airscrew, double strike, double surface)
{
    // Tested before the index, so an aircraft that takes no damage returns quietly even for a bad
    // airscrew number.
    if (m_dDamageable == 0)
        return PlaneResult::kNotExists;
    // Airscrews are numbered from 1 here, while the aeroplane's engines are fetched from 0.
    if (airscrew < 1 || airscrew > m_nEngines)
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, ContactFunction::kDamageAirscrew,
                                        ContactText::kDamageAirscrewOutOfRange, m_nEngines, airscrew,
                                        getModelName(true).c_str());
    // A missing aeroplane or engine is passed on as null; the overload below reports it.
    Kestrin::CEngine* engine = m_pAeroplane ? m_pAeroplane->getPointerToEngine(airscrew - 1) : nullptr;
    return damageAirscrew(m_planeType, engine, engine ? engine->getPointerToAirscrew() : nullptr, strike, surface);
}

// A strike above the limit breaks the propeller and ends there; a weaker one harms the engine and,
// in the first class, also wears the propeller.
int32_t CPlane::damageAirscrew(int32_t type, Kestrin::CEngine* engine, Kestrin::CAirscrew* airscrew, double strike,
                               double surface)
{
    if (!engine)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, ContactFunction::kDamageAirscrew,
                                        "%s", ContactText::kDamageAirscrewEngineNull);
    if (!airscrew)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, ContactFunction::kDamageAirscrew,
                                        "%s", ContactText::kDamageAirscrewAirscrewNull);
    // The surface scales the strike: 0 leaves it whole, -0.5 halves it.
    const double s = Kestrin::CMathematics::limitValue(surface + 1.0, 1.0);
    const double rpm = std::fabs(airscrew->getRPM());
    // The comparison is strict, so a strike equal to the limit does not break the propeller.
    if (s * strike > calcPropStrikeLimit(type, rpm))
    {
        airscrew->damageProp();
        return 0;
    }
    if (isFirstPropStrikeClass(type))
        airscrew->collisionDamage(rpm * kWearPerRPM);
    // Uses the engine's own speed, not the airscrew's: 3000 rpm adds about 0.004.
    engine->getPointerToDamageModel()->damage(std::fabs(engine->getRPM()) * kEngineDamagePerRPM);
    return 0;
}

// Resolves the struck convex to an item of this aircraft, then leaves the airscrew's null check
// and the strike itself to the overload below.
int32_t CPlane::collisionByAirscrew(const Collision::CConvexInstance* struck, Kestrin::CAirscrew* airscrew)
{
    if (m_dDamageable == 0)
        return PlaneResult::kNotExists;
    SPlanePart part;
    if (!getPlanePart(struck, part))
        return PlaneResult::kAbsent;
    const char* const function = ContactFunction::kCollisionByAirscrew;
    if (part.itemIdx < 0 || part.itemIdx >= m_nItems)
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                        ContactText::kItemOutOfRange, m_nItems - 1, part.itemIdx,
                                        getModelName().c_str());
    // A missing item array, an empty entry and an entry of another class all end as null and share
    // one report.
    auto* item = m_apItems ? dynamic_cast<Kestrin::CItem*>((*m_apItems)[static_cast<size_t>(part.itemIdx)]) : nullptr;
    if (!item)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                        ContactText::kItemNullModel, part.itemIdx, getModelName().c_str());
    return collisionByAirscrew(item, part.zoneIdx, part.hitFlag, airscrew);
}

int32_t CPlane::collisionByAirscrew(Kestrin::CItem* item, int32_t partCode, bool piercing, Kestrin::CAirscrew* airscrew)
{
    (void)piercing; // the struck part's own code decides how the strike cuts
    const char* const function = ContactFunction::kCollisionByAirscrew;
    if (!item)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                        ContactText::kItemNull);
    if (!airscrew)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                        ContactText::kAirscrewNull);
    const double arc = airscrew->calcPropArc();
    // Too slow a propeller does nothing to the item; this is a plain result without an error
    // message.
    if (arc < 360.0 / Kestrin::g_RotationSpeedToRPM)
        return PlaneResult::kNotExists;
    // The strike grows with the arc: an arc of 500 hands over 10. Any nonzero part code also sets
    // the flag.
    return item->airRamming(partCode, partCode != 0, arc * kStrikeStep);
}
} // namespace SimulationSystem
