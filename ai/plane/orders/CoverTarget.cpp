// The escort's cleaning of its covered objects, their centroid, the
// circling or formation leg, the stations and the attacks on reports.
#include "ai/plane/orders/CoverTarget.h"

#include "ai/plane/airattack/AttackAirTarget.h"
#include "ai/plane/attack/AttackStaticTarget.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/groundattack/AttackGroundTarget.h"
#include "ai/plane/maneuvers/Cruise.h"
#include "ai/plane/pilot/FlyAround.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"
#include "aircraft/SpeedUnits.h"

#include "objects/ObjectGroup.h"
#include "objects/PhysicsBody.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// Keeps an aircraft near the objects it covers. An update prunes the covered list, averages what
// is left into a centroid, measures the centroid's velocity about once a second, and then flies a
// leg from these values. Fighters, and aircraft covering something other than aircraft, take the
// circling leg of updateCoverRoute; the others fly a formation leg. A reported target puts an
// attack into the same m_pSubManeuver, and once that attack is finished or cancelled the next
// update builds a leg again. The station queries read the list and the weave clock without
// changing them.
constexpr float kStationSpacing = 150;
constexpr float kWeaveSpacing = 25;
constexpr float kStationStack = 100;
constexpr float kCoverHeight = 300;
// Added per update, not per second: a full swing from -1 to 1 takes 400 updates.
constexpr float kSideBlendStep = 0.005f;

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
} // namespace

CPlaneCoverTarget::CPlaneCoverTarget(CController* owner, int32_t priority, int32_t objectId, bool includeGroup)
    : CPlaneManeuver(owner, priority)
{
    CPlaneAI* ai = getAI();
    ISimulationHost* host = owner ? owner->getOwner() : nullptr;
    const CObjectRef first(host, static_cast<uint32_t>(objectId));
    if (objectId != -1 && first.getPhysicsBody())
    {
        // The named object goes to the front of the list, where getEscortedAircraft and
        // getStationPoint look for it.
        m_Covered.push_back(first);
        if (includeGroup)
            if (IObjectGroup* group = getSharedGroupOf(first.getObject()))
                for (int32_t i = 0; i < group->getGroupSize(); ++i)
                {
                    const int32_t member = group->getGroupMember(i);
                    // The named object is already in the list, and -1 marks a slot without a
                    // member; a duplicate would weigh twice in the centroid.
                    if (member != objectId && member != -1)
                        m_Covered.emplace_back(host, static_cast<uint32_t>(member));
                }
    }
    CPlane* aircraft = getAircraft();
    const SPlaneAIProfile* profile = ai ? ai->getProfile() : nullptr;
    if (aircraft && profile)
    {
        const double height = aircraft->getPosition()[1];
        const double above = aircraft->getTrueAltitude();
        // An aircraft too low at the start aims higher at once: at height 600 with 80 m below it,
        // a minimum of 100 and an approach altitude of 300, tracking starts at 600 - 80 + 300 =
        // 820.
        m_fTrackedAltitude = static_cast<float>(above >= profile->minSafeAltitude0
                                                    ? height
                                                    : height - above + profile->approachAltitude);
    }
    m_fCoverAltitude = m_fTrackedAltitude;
}

CPlaneCoverTarget::~CPlaneCoverTarget() = default;

// While weaving, the spacing swings between 125 and 175 m, one full swing taking about 25 s of the
// clock.
float CPlaneCoverTarget::stationSpacing(bool weaving, float weaveClock)
{
    return weaving ? kStationSpacing + kWeaveSpacing * std::sin(0.25f * weaveClock) : kStationSpacing;
}

// Integer division stacks the slots in pairs: 1 and 2 at 0, 3 and 4 at 100 m, 5 and 6 at 200 m.
float CPlaneCoverTarget::stationHeight(int32_t slot) { return slot >= 1 ? kStationStack * ((slot - 1) / 2) : 0; }

bool CPlaneCoverTarget::isCoverable(const CObjectRef& entry) const
{
    return entry.getId() != static_cast<uint32_t>(-1) && entry.getObject() && entry.isValidTarget() &&
           !entry.isDestroyed();
}

void CPlaneCoverTarget::update(double dt)
{
    CPlaneAI* ai = getAI();
    CPlane* aircraft = getAircraft();
    if (!aircraft)
        return;
    // Back to 0 when weaving stops, so the next weave starts from the plain 150 m spacing without
    // a jump.
    m_fWeaveClock = m_bWeave ? m_fWeaveClock + static_cast<float>(dt) : 0;
    if (m_Covered.empty())
        return;
    for (auto it = m_Covered.begin(); it != m_Covered.end(); ++it)
    {
        m_bCoveredAircraft = it->getPlane() != nullptr;
        if (!isCoverable(*it))
        {
            // Erasing invalidates the iterator, so the loop must end here. One entry goes per
            // update; others that fail the check are skipped in the sum below until their turn
            // comes.
            m_Covered.erase(it);
            break;
        }
    }
    float sum[3] = {0, 0, 0};
    int32_t counted = 0;
    for (const CObjectRef& entry : m_Covered)
    {
        if (!isCoverable(entry))
            continue;
        if (const CPlane* plane = entry.getPlane(); plane && plane->isPlayerPresent())
        {
            // A player who flies in a flight led by another aircraft is not counted.
            IObjectGroup* group = getPlaneSharedGroup(plane);
            const int32_t leader = group ? group->getGroupLeader() : -1;
            if (leader != -1 && leader != static_cast<int32_t>(plane->getGID()))
                continue;
        }
        float p[3];
        entry.getPosition(p);
        for (int k = 0; k < 3; ++k)
            sum[k] += p[k];
        ++counted;
    }
    // With nothing counted the centroid is set to 0 rather than divided by 0.
    for (int k = 0; k < 3; ++k)
        m_vCentroid[k] = counted ? sum[k] / static_cast<float>(counted) : 0;
    m_fVelocityTimer += static_cast<float>(dt);
    // Sampling over more than a second smooths the velocity, and dividing by the time really
    // elapsed keeps it true: 60 m in 1.2 s is 50 m/s.
    if (m_fVelocityTimer > 1)
    {
        // Previous coordinates summing to exactly 0 are taken as no sample yet; without this the
        // first velocity would be measured from the world's origin.
        const bool first = m_vPreviousCentroid[0] + m_vPreviousCentroid[1] + m_vPreviousCentroid[2] == 0;
        for (int k = 0; k < 3; ++k)
        {
            m_vCentroidVelocity[k] = first ? 0 : (m_vCentroid[k] - m_vPreviousCentroid[k]) / m_fVelocityTimer;
            m_vPreviousCentroid[k] = m_vCentroid[k];
        }
        m_fVelocityTimer = 0;
    }
    if (aircraft->isFighter() || !m_bCoveredAircraft)
    {
        updateCoverRoute(dt);
        return;
    }
    if (!m_pSubManeuver)
        m_pSubManeuver = std::make_unique<CPlaneFlyFor>(ai, 0);
    if (m_pSubManeuver->status() == MANEUVER_FINISHED)
        m_pSubManeuver.reset();
    else
        m_pSubManeuver->update(dt);
}

void CPlaneCoverTarget::updateCoverRoute(double dt)
{
    CPlaneAI* ai = getAI();
    CPlane* aircraft = ai->getAircraft();
    const SPlaneAIProfile* profile = ai->getProfile();
    if (!profile)
        return;
    const int32_t n = ai->getPositionInGroup();
    const float* C = m_vCentroid;
    const float* W = m_vCentroidVelocity;
    const float speedW = std::sqrt(W[0] * W[0] + W[1] * W[1] + W[2] * W[2]);
    float w[2] = {0, 0};
    // Below 1 m/s the direction stays zero, so small shifts of the centroid are not taken for a
    // course.
    if (speedW * speedW >= 1)
        w[0] = W[0], w[1] = W[2];
    // Positions in the group circle on separate radii, 550, 600, 650 m and so on, and the wanted
    // height below rises by 100 m per position.
    const float circle = 550.0f + 50.0f * static_cast<float>(n);
    // Without an ordered cover altitude the height follows the centroid: position 2 over a
    // centroid at 1200 wants 200 + 1200 + 300 = 1700.
    const float wanted = ai->getCoverAltitude() > 0 ? 100.0f * n + static_cast<float>(ai->getCoverAltitude())
                                                    : 100.0f * n + C[1] + kCoverHeight;
    const float height = static_cast<float>(aircraft->getPosition()[1]);
    const float climb = static_cast<float>(dt) * profile->maxClimbRate;
    // The tracked altitude moves by at most one update's climb, and min and max stop it from
    // overshooting the wanted height.
    if (height < wanted)
        m_fTrackedAltitude = std::min(m_fTrackedAltitude + climb, wanted);
    else if (height > wanted)
        m_fTrackedAltitude = std::max(m_fTrackedAltitude - climb, wanted);
    const float centroid[3] = {C[0], C[1], C[2]};
    const float ground = C[1] - static_cast<float>(aircraft->getTrueAltitude(centroid));
    const float Y = m_fTrackedAltitude - ground + kCoverHeight;
    // Matches the speed of the covered objects in km/h, but not below the slowest cruise: 50 m/s
    // becomes 180.
    const float S = std::max(kMsToKmhF * speedW, profile->minCruiseCAS);
    if (!m_pSubManeuver)
    {
        const float centre[3] = {C[0], Y, C[2]};
        m_pSubManeuver =
            std::make_unique<CPlaneFlyAround>(ai, getPriority(), centre, S, m_bCoveredAircraft ? 50.0f : circle);
    }
    const double* at = aircraft->getPosition();
    // An attack fails this cast, so the cover geometry does not disturb it.
    if (auto* leg = dynamic_cast<CPlaneFlyAround*>(m_pSubManeuver.get()))
    {
        float centre[3];
        float k = 0;
        if (m_bCoveredAircraft)
        {
            const float pl = std::hypot(w[0], w[1]);
            // The unit vector across the centroid's course; it is zero when the centroid stands
            // still.
            const float p[2] = {pl > 0 ? -w[1] / pl : 0, pl > 0 ? w[0] / pl : 0};
            float u[2] = {static_cast<float>(C[0] - at[0]), static_cast<float>(C[2] - at[2])};
            const float ul = std::hypot(u[0], u[1]);
            if (ul > 0)
                u[0] /= ul, u[1] /= ul;
            const float towards = m_iTurnDirection == -1 ? -1.0f : 1.0f;
            m_fSideBlend = std::clamp(m_fSideBlend + towards * kSideBlendStep, -1.0f, 1.0f);
            const float* c = leg->getCenter();
            const float D = static_cast<float>(std::hypot(at[0] - c[0], at[2] - c[2]));
            // The centre shifts sideways by up to 0.3 of the circle. The shift is full within 100
            // m of the old centre and gone at 1000 m; at 550 m half of it is left.
            const float X = 0.3f * m_fSideBlend * (1 - clamp01((D - 100) / 900));
            centre[0] = C[0] + X * circle * p[0];
            centre[1] = Y;
            centre[2] = C[2] + X * circle * p[1];
            // The side changes once the centroid no longer lies on the side being flown to. With a
            // still centroid p is zero, so the sign flips every update, but the shift is
            // multiplied by the same zero and the centre stays put.
            if (static_cast<float>(m_iTurnDirection) * (p[0] * u[0] + p[1] * u[1]) <= 0)
                m_iTurnDirection = m_iTurnDirection == -1 ? 1 : -1;
            const float distance = static_cast<float>(std::hypot(at[0] - centre[0], at[2] - centre[2]));
            // 0 on the circle and 1 at 2500 m: with a circle of 600, a distance of 1550 gives 0.5,
            // a speed halfway between the cover speed and the maximum.
            k = clamp01((distance - circle) / (2500 - circle));
        }
        else
        {
            centre[0] = C[0] + 750 * w[0];
            centre[1] = Y;
            centre[2] = C[2] + 750 * w[1];
            const float distance = static_cast<float>(std::hypot(at[0] - centre[0], at[2] - centre[2]));
            k = clamp01((distance - 150) / 2350);
        }
        leg->setCenter(centre);
        leg->setSpeed((1 - k) * S + k * profile->maxSpeed);
    }
    else if (m_pSubManeuver->getKind() == EManeuverKind::FLY_FOR && ai->pickLeaderOrTarget())
        m_pSubManeuver.reset();
    if (!m_pSubManeuver)
        return;
    if (m_pSubManeuver->status() == MANEUVER_FINISHED)
        m_pSubManeuver.reset();
    else
        m_pSubManeuver->update(dt);
}

void CPlaneCoverTarget::handleEvent(uint32_t senderId, const SAIEvent& event)
{
    switch (event.m_uKind)
    {
    case FLIGHT_TASK_ATTACK: engageTarget(event); break;
    case FLIGHT_TASK_CANCEL_ATTACK:
        // A cancel ends attacks only; a cover leg in progress is kept.
        if (m_pSubManeuver && isTargetAttackKind(m_pSubManeuver->getKind()))
            m_pSubManeuver.reset();
        break;
    case FLIGHT_TASK_THREAT_ALERT:
        // The alert switches weaving on or off for the station spacing, and the sub-maneuver still
        // gets to see it.
        m_bWeave = event.m_iParam1 != 0;
        if (m_pSubManeuver)
            m_pSubManeuver->handleEvent(senderId, event);
        break;
    default: break;
    }
}

void CPlaneCoverTarget::engageTarget(const SAIEvent& event)
{
    CPlaneAI* ai = getAI();
    if (!ai || !ai->getAircraft() || event.m_iParam1 == -1)
        return;
    const CObjectRef target(ai->getOwner(), static_cast<uint32_t>(event.m_iParam1));
    if (!target.isValidTarget())
        return;
    // Unlike the area attack, a plane gets the air attack whether or not it is moving, and the
    // second parameter is not read.
    if (target.getPlane())
        m_pSubManeuver = std::make_unique<CPlaneAttackAirTarget>(ai, getPriority(), static_cast<uint32_t>(event.m_iParam1));
    else if (target.getAerostat())
        m_pSubManeuver = std::make_unique<CPlaneAttackStaticTarget>(ai, getPriority(), event.m_iParam1);
    else
        m_pSubManeuver = std::make_unique<CPlaneAttackGroundTarget>(ai, getPriority(), event.m_iParam1);
}

CPlane* CPlaneCoverTarget::getEscortedAircraft() const
{
    return m_Covered.empty() ? nullptr : m_Covered.front().getPlane();
}

bool CPlaneCoverTarget::getEscortStation(float out[3]) const
{
    // On false the caller's array is left untouched.
    if (!m_bCoveredAircraft)
        return false;
    getStationPoint(out);
    return true;
}

void CPlaneCoverTarget::getStationPoint(float out[3]) const
{
    CPlaneAI* ai = getAI();
    CPlane* aircraft = getAircraft();
    if (!aircraft)
    {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    const double* own = aircraft->getPosition();
    if (m_Covered.empty())
    {
        // With nothing to cover, the station is 10 m ahead on the aircraft's own heading, which
        // keeps it flying straight.
        float h[3];
        aircraft->getHeadingVectorHorizontal(h);
        for (int k = 0; k < 3; ++k)
            out[k] = static_cast<float>(own[k] + 10 * h[k]);
        return;
    }
    const CPlane* lead = m_Covered.front().getPlane();
    // Stations are measured from the first member of the covered aircraft's group, so escorts
    // given different aircraft of one flight still share a reference. A disabled lead is not
    // exchanged.
    if (lead && !isObjectDisabled(lead))
        if (IObjectGroup* group = getPlaneSharedGroup(lead); group && group->getGroupSize() > 0)
            if (const CObjectRef first(ai->getOwner(), static_cast<uint32_t>(group->getGroupMember(0))); first.getPlane())
                lead = first.getPlane();
    if (!lead)
    {
        for (int k = 0; k < 3; ++k)
            out[k] = static_cast<float>(own[k]);
        return;
    }
    float h[3];
    lead->getHeadingVectorHorizontal(h);
    // The heading turned a quarter circle in the horizontal plane: {1, 0, 0} gives {0, 0, 1}.
    const float side[3] = {-h[2], 0, h[0]};
    const float d = stationSpacing(m_bWeave, m_fWeaveClock);
    const int32_t n = ai->getPositionInGroup();
    // Odd positions and 0 take one side, the other even ones the opposite side: without weaving,
    // position 4 stands 150 m out on the negative side and 100 m above the lead.
    const float sign = (n == 0 || (n % 2) != 0) ? 1.0f : -1.0f;
    const double* at = lead->getPosition();
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(at[k] + sign * d * side[k]);
    out[1] += stationHeight(n);
}
} // namespace AI
