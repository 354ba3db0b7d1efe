#include "ai/plane/maneuvers/BoxLandingApproach.h"

#include "ai/plane/maneuvers/AircraftSwitches.h"
#include "ai/plane/maneuvers/Cruise.h"
#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/pilot/HorizontalMath.h"
#include "ai/plane/pilot/PilotMath.h"

#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneReadings.h"

#include "ai/plane/controller/AirfieldDialogue.h"
#include "ai/plane/controller/FlightMessages.h"

#include "aircraft/Plane.h"

#include "objects/MissionLookup.h"
#include "objects/ObjectGroup.h"
#include "objects/SimulationHost.h"

#include "platform/mission/Mission.h"
#include "platform/physics/Aeroplane.h"

#include "world/Airfield.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The first target: this far before the threshold (m), this high (m) plus
// the place's kPlaceStep.
constexpr float kFirstTargetBack = 3000, kFirstTargetHeight = 200, kPlaceStep = 40;
// Queueing: within kQueueRange of the reference point (m), at the front
// within kFrontRange below kFrontHeight over the field; kept within
// kKeepRange; only flying aircraft (m/s, m above the terrain).
constexpr float kQueueRange = 4000, kFrontRange = 2500, kFrontHeight = 350, kKeepRange = 6000;
constexpr float kFlyingSpeed = 20, kFlyingHeight = 10;
// A corner closer than this (m) is taken as it is.
constexpr float kNearCorner = 500;
// Within this distance (m) of the touch-down point the pattern is joined
// along the heading, and holding ends.
constexpr float kNearField = 3000;
// More aircraft steps than this without an update: the pattern is joined anew.
constexpr int32_t kResumeSteps = 100;
// Corners are reached within kCornerReached (m); the last turn is begun at
// "StartTurnBeforeGlissadeDistance".
constexpr float kCornerReached = 250;
// Over the last corner the holding ends within this distance (m).
constexpr float kLastTurnRange = 2000;
// The final leg aims this far along the runway from the threshold, this high (m).
constexpr float kFinalAhead = 4500, kFinalHeight = 190;
// Finished within this distance (m) of the threshold, flying at it within
// the angle of this cosine.
constexpr float kFinishRange = 2000, kFinishAlignment = 0.965f;
// A holding aircraft's landing goes on on final when it has turned towards
// the runway and the threshold lies ahead along the runway's line within the
// angle of this cosine.
// Closer to the threshold than kOnFinalRange (m) it is too late to come down
// to the glide path from the holding height, and it joins the pattern anew.
constexpr float kOnFinalAlignment = 0.9f, kOnFinalRange = 3500;
// A holding wingman's downwind and base lie further back along the approach
// so that he comes round this much later (s) than the aircraft ahead of him
// for each place behind his leader: about the time the one ahead needs from
// asking the tower on final to having rolled out and cleared the runway;
// his far corners stay this far (m) inside the map's edges.
constexpr float kHoldLag = 150, kMapMargin = 1000;
// The queue spacing of a following aircraft over the last corner (m).
constexpr float kFollowerStep = 150;
// The own racetrack without the dialogue's data (m).
constexpr float kTrackFar = 4000, kTrackSide = 2000, kTrackTurn = 3000, kTrackNear = 1000, kTrackHeight = 300;

float distanceTo(const CPlane& aircraft, const float point[3])
{
    return std::hypot(point[0] - positionOf(aircraft, 0), point[2] - positionOf(aircraft, 2));
}
bool isFlying(const CPlane& aircraft)
{
    const auto v = aircraft.getAbsVelocity();
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) > kFlyingSpeed &&
           aircraft.getTrueAltitude() > kFlyingHeight;
}
void raised(const float point[3], float height, float out[3])
{
    out[0] = point[0], out[1] = point[1] + height, out[2] = point[2];
}
} // namespace

CPlaneBoxLandingApproach::CPlaneBoxLandingApproach(CController* owner, int32_t priority, const float touchDown[3],
                                                   float heading, bool holdOnly)
    : CPlaneManeuver(owner, priority), m_bHoldOnly(holdOnly), m_vTouchDown{touchDown[0], touchDown[1], touchDown[2]},
      m_bStretched(holdOnly)
{
    // (1, 0, 0) turned about the up axis by the heading.
    const float h = heading * kDegToRad;
    m_vRunway[0] = std::cos(h), m_vRunway[1] = 0, m_vRunway[2] = -std::sin(h);
    CPlaneAI* ai = getAI();
    const SPlaneAIProfile* profile = ai ? ai->getProfile() : nullptr;
    const float touchDownDistance = profile ? profile->touchDownDistance : 0.0f;
    for (int i = 0; i < 3; ++i)
        m_vThreshold[i] = m_vTouchDown[i] - touchDownDistance * m_vRunway[i];
    const int32_t place = ai ? ai->getPositionInGroup() : 0;
    for (int i = 0; i < 3; ++i)
        m_vTarget[i] = m_vThreshold[i] - kFirstTargetBack * m_vRunway[i];
    m_vTarget[1] += kFirstTargetHeight + kPlaceStep * static_cast<float>(place);
    if (profile)
        flyTo(m_vTarget, profile->cruiseCAS, 100, true);
    if (ai)
    {
        if (const CPlane* aircraft = ai->getAircraft())
            m_iLastStep = aircraft->getBodyTicks();
        ai->setCollisionWatch(true);
    }
}

CPlaneBoxLandingApproach::~CPlaneBoxLandingApproach() = default;

void CPlaneBoxLandingApproach::handleEvent(uint32_t senderId, const SAIEvent& event)
{
    if (m_pSubManeuver)
        m_pSubManeuver->handleEvent(senderId, event);
}

bool CPlaneBoxLandingApproach::isFollowing() const
{
    CPlaneAI* ai = getAI();
    const CPlane* leader = ai ? ai->pickLeaderOrTarget() : nullptr;
    return leader && leader != ai->getAircraft();
}

void CPlaneBoxLandingApproach::flyTo(const float point[3], float speed, float radius, bool ignition)
{
    m_pSubManeuver.reset();
    auto fly = std::make_unique<CPlaneFlyTo>(getOwner(), getPriority(), point, speed, radius);
    if (ignition)
        if (const SPlaneAIProfile* profile = getAI() ? getAI()->getProfile() : nullptr)
            fly->m_bIgnitionControl = profile->landingRoundIgnition;
    m_pSubManeuver = std::move(fly);
}

CPlane* CPlaneBoxLandingApproach::getQueueEntryPlane(ISimulationHost* host, int32_t id)
{
    CGameObject* object = host && id != -1 ? host->getObjectByGID(id) : nullptr;
    if (!object)
        return nullptr;
    if (auto* aircraft = dynamic_cast<CPlane*>(object))
        return aircraft;
    if (const auto* group = dynamic_cast<const IObjectGroup*>(object))
        return dynamic_cast<CPlane*>(host->getObjectByGID(group->getGroupLeader()));
    return nullptr;
}

float CPlaneBoxLandingApproach::queueSpacing(CPlane& aircraft, CAirfield& airfield, const float reference[3])
{
    ISimulationHost* host = aircraft.getOwner();
    IObjectGroup* group = getPlaneSharedGroup(&aircraft);
    const auto* groupObject = dynamic_cast<const CGameObject*>(group);
    const int32_t entry = groupObject ? groupObject->getGID() : aircraft.getGID();
    const CPlane* standing = group ? getQueueEntryPlane(host, entry) : &aircraft;
    if (!standing)
        standing = &aircraft;
    const double* at = standing->getPosition();
    const float d = std::hypot(static_cast<float>(at[0]) - reference[0], static_cast<float>(at[2]) - reference[2]);
    if (d < kQueueRange)
    {
        const int32_t* ids = nullptr;
        const int32_t count = airfield.getLandingQueue(&ids);
        const CPlane* first = count > 0 ? getQueueEntryPlane(host, ids[0]) : nullptr;
        if (d < kFrontRange && !group && at[1] - airfield.getPosition()[1] < kFrontHeight && first &&
            at[1] < first->getPosition()[1])
            airfield.pushLandingQueueFront(entry);
        else
            airfield.pushLandingQueueBack(entry);
    }
    if (airfield.beginLandingQueueTick())
    {
        const int32_t* ids = nullptr;
        const int32_t count = airfield.getLandingQueue(&ids);
        std::vector<int32_t> kept;
        for (int32_t i = 0; i < count; ++i)
        {
            const CPlane* plane = getQueueEntryPlane(host, ids[i]);
            if (plane && isFlying(*plane) && std::hypot(static_cast<float>(plane->getPosition()[0]) - reference[0],
                                                        static_cast<float>(plane->getPosition()[2]) - reference[2]) <=
                                                 kKeepRange)
                kept.push_back(ids[i]);
        }
        if (static_cast<int32_t>(kept.size()) != count)
        {
            airfield.setLandingQueueSize(0);
            for (int32_t id : kept)
                airfield.pushLandingQueueBack(id);
        }
    }
    const int32_t* ids = nullptr;
    const int32_t count = airfield.getLandingQueue(&ids);
    float spacing = 0;
    for (int32_t i = 0; i < count && ids[i] != entry; ++i)
    {
        const CGameObject* object = host ? host->getObjectByGID(ids[i]) : nullptr;
        if (const auto* other = dynamic_cast<const IObjectGroup*>(object))
            spacing += kGroupSpacing + kMemberSpacing * static_cast<float>(std::max(other->getGroupSize() - 1, 0));
        else
            spacing += kPlaneSpacing;
    }
    return spacing;
}

float CPlaneBoxLandingApproach::cornerSpeed(int32_t index) const
{
    const SPlaneAIProfile& p = *getAI()->getProfile();
    return index == 3 ? p.landRoundCAS1 : p.landRoundCAS0;
}

void CPlaneBoxLandingApproach::configureForLanding(CPlane& aircraft, bool down)
{
    CPlaneAI* ai = getAI();
    Kestrin::CAeroplane* aeroplane = aircraft.getAeroplane();
    ai->setFlapsDemand(down ? ai->getProfile()->landingFlapsAngle : 0.0f);
    setGearDown(aircraft, down);
    if (!down && aeroplane && aircraft.getLandingLights())
        aeroplane->switchLandingLightsCommand();
    switchLightsOn(aircraft, true, down);
}

float CPlaneBoxLandingApproach::holdStretch(const CAirfieldDialogue& dialogue) const
{
    CPlaneAI* ai = getAI();
    const int32_t place = ai ? ai->getPositionInGroup() : 0;
    const SPlaneAIProfile* profile = ai ? ai->getProfile() : nullptr;
    if (!m_bStretched || place < 2 || !profile)
        return 0;
    // Out along the approach and back again: half the lag's way per place.
    float stretch = static_cast<float>(place - 1) * kHoldLag * profile->landRoundCAS0 / kMsToKmhF / 2;
    // The far corners stay on the map, a margin inside its edges.
    const CPlane* aircraft = ai->getAircraft();
    MissionManagerSpace::MissionManager* manager = missionManagerOf(aircraft ? aircraft->getOwner() : nullptr);
    double limits[4];
    if (!manager || !manager->getDBLandscape() ||
        !manager->getDBLandscape()->getMapLimits(limits[0], limits[1], limits[2], limits[3]))
        return stretch;
    for (int32_t c = 2; c < 4; ++c)
        for (int axis = 0; axis < 3; axis += 2)
        {
            const float back = -m_vRunway[axis];
            const double low = limits[axis == 0 ? 0 : 1] + kMapMargin, high = limits[axis == 0 ? 2 : 3] - kMapMargin;
            const double at = dialogue.m_Pattern[c][axis];
            if (back > 1e-3f)
                stretch = std::min(stretch, static_cast<float>(std::max((high - at) / back, 0.0)));
            else if (back < -1e-3f)
                stretch = std::min(stretch, static_cast<float>(std::max((low - at) / back, 0.0)));
        }
    return stretch;
}

void CPlaneBoxLandingApproach::cornerPoint(const CAirfieldDialogue& dialogue, int32_t index, float height,
                                           float out[3]) const
{
    raised(dialogue.m_Pattern[index], height, out);
    if (index != 2 && index != 3)
        return;
    const float back = holdStretch(dialogue);
    out[0] -= back * m_vRunway[0];
    out[2] -= back * m_vRunway[2];
}

bool CPlaneBoxLandingApproach::continueOnFinal(CPlane& aircraft)
{
    // Past the last turn (or in it), short of the threshold on its line.
    const float offset[3] = {m_vThreshold[0] - positionOf(aircraft, 0), 0, m_vThreshold[2] - positionOf(aircraft, 2)};
    float toThreshold[3], heading[3];
    aircraft.getHeadingVectorHorizontal(heading);
    if (std::hypot(offset[0], offset[2]) < kOnFinalRange || !horizontal::unit(offset, toThreshold) ||
        toThreshold[0] * m_vRunway[0] + toThreshold[2] * m_vRunway[2] < kOnFinalAlignment ||
        heading[0] * m_vRunway[0] + heading[2] * m_vRunway[2] <= 0)
        return false;
    m_iPointIndex = 0;
    m_bOnFinal = true;
    m_bHolding = false;
    for (int i = 0; i < 3; ++i)
        m_vTarget[i] = m_vThreshold[i] + kFinalAhead * m_vRunway[i];
    m_vTarget[1] += kFinalHeight;
    configureForLanding(aircraft, true);
    flyTo(m_vTarget, getAI()->getProfile()->landingApproachCAS, 30, true);
    return true;
}

void CPlaneBoxLandingApproach::joinPattern(CPlane& aircraft)
{
    CPlaneAI* ai = getAI();
    const CAirfieldDialogue& dialogue = *ai->getAirfieldDialogue();
    std::copy(dialogue.m_PatternOrigin, dialogue.m_PatternOrigin + 3, m_vTouchDown);
    std::copy(dialogue.m_RunwayDirection, dialogue.m_RunwayDirection + 3, m_vRunway);
    std::copy(dialogue.m_RunwayPoint, dialogue.m_RunwayPoint + 3, m_vThreshold);
    m_bAirfieldData = true;
    const int32_t continued = std::exchange(m_iContinueCorner, -1);
    if (continued == 0 && continueOnFinal(aircraft))
        return;
    const bool near = distanceTo(aircraft, m_vTouchDown) < kNearField;
    float h[3];
    if (near)
        aircraft.getHeadingVectorHorizontal(h);
    else
    {
        const float offset[3] = {m_vTouchDown[0] - positionOf(aircraft, 0), 0, m_vTouchDown[2] - positionOf(aircraft, 2)};
        horizontal::unit(offset, h);
    }
    // Downwind at C0 or C1: the near one, else the one whose inbound leg runs most our way.
    int32_t choice = 0;
    float best = -1;
    for (int32_t c = 0; c < 2; ++c)
    {
        const float* corner = dialogue.m_Pattern[c];
        if (distanceTo(aircraft, corner) < kNearCorner)
        {
            choice = c;
            continue;
        }
        const float* from = dialogue.m_Pattern[c == 0 ? 3 : 0];
        const float leg[3] = {corner[0] - from[0], 0, corner[2] - from[2]};
        float inbound[3];
        horizontal::unit(leg, inbound);
        const float dot = h[0] * inbound[0] + h[2] * inbound[2];
        if (dot > best)
            choice = c, best = dot;
    }
    if (continued > 0)
        choice = continued;
    if (near)
        m_bHolding = false;
    m_iPointIndex = choice;
    const float place = static_cast<float>(ai->getPositionInGroup());
    cornerPoint(dialogue, choice, kPlaceStep * place + m_fSpacing, m_vTarget);
    const float speed = cornerSpeed(choice);
    if (isFollowing())
    {
        m_pSubManeuver.reset();
        if (CPhysicsBody* pilot = dialogue.getBody())
        {
            m_pSubManeuver = std::make_unique<CPlaneFlyFor>(getOwner(), getPriority());
            SObjectMessage formation;
            formation.m_uKind = FLIGHT_TASK_FORMATION;
            formation.m_iParam1 = 4, formation.m_iParam2 = 2;
            pilot->sendMessage(pilot, formation);
        }
    }
    else
        flyTo(m_vTarget, speed, 50, true);
}

void CPlaneBoxLandingApproach::nextCorner(CPlane& aircraft)
{
    CPlaneAI* ai = getAI();
    const SPlaneAIProfile& p = *ai->getProfile();
    const CAirfieldDialogue& dialogue = *ai->getAirfieldDialogue();
    ++m_iPointIndex;
    float speed = p.landingApproachCAS;
    const bool first = m_fSpacing < 1;
    configureForLanding(aircraft, m_iPointIndex >= 3 && !m_bHoldOnly && first);
    const float place = static_cast<float>(ai->getPositionInGroup());
    if (m_iPointIndex == 4 && !m_bHolding && !m_bHoldOnly && first)
    {
        m_iPointIndex = 0;
        m_bOnFinal = true;
        for (int i = 0; i < 3; ++i)
            m_vTarget[i] = m_vThreshold[i] + kFinalAhead * dialogue.m_RunwayDirection[i];
        m_vTarget[1] += kFinalHeight;
    }
    else if (m_bAirfieldData)
    {
        if (m_iPointIndex >= 4)
            m_iPointIndex = 0;
        speed = cornerSpeed(m_iPointIndex);
        cornerPoint(dialogue, m_iPointIndex,
                    kPlaceStep * place + m_fSpacing + (isFollowing() ? kFollowerStep : 0.0f), m_vTarget);
    }
    else
    {
        const float* t = m_vThreshold;
        const float* r = m_vRunway;
        if (m_iPointIndex == 2)
            for (int i = 0; i < 3; ++i)
                m_vTarget[i] = t[i] - kTrackFar * r[i] + kTrackSide * (i == 0 ? r[2] : i == 2 ? -r[0] : 0.0f);
        else if (m_iPointIndex == 3)
            for (int i = 0; i < 3; ++i)
                m_vTarget[i] = t[i] - kTrackTurn * r[i];
        else
        {
            m_iPointIndex = 1;
            for (int i = 0; i < 3; ++i)
                m_vTarget[i] = t[i] - kTrackNear * r[i];
        }
        m_vTarget[1] += kTrackHeight + kPlaceStep * place;
    }
    flyTo(m_vTarget, speed, 30, true);
    if (first)
        m_bHolding = false;
}

void CPlaneBoxLandingApproach::update(double dt)
{
    const auto [ai, aircraft, profile] = getAIPilot();
    CAirfieldDialogue* dialogue = ai ? ai->getAirfieldDialogue() : nullptr;
    if (!aircraft || !profile || !dialogue)
        return;
    if (dialogue->m_uFlags & DIALOGUE_LANDING_CLEARED)
        m_bHolding = false, m_bOnFinal = true;
    if (!m_bFirstStep)
    {
        m_bFirstStep = true;
        std::copy(dialogue->m_Pattern[1], dialogue->m_Pattern[1] + 3, m_vTarget);
    }
    CAirfield* airfield = dialogue->getAirfield();
    m_fSpacing = airfield && isFlying(*aircraft) ? queueSpacing(*aircraft, *airfield, dialogue->m_PatternOrigin) : 0.0f;

    const auto* flyFor = dynamic_cast<CPlaneFlyFor*>(m_pSubManeuver.get());
    if (dialogue->m_bPatternReady && ((flyFor && m_pSubManeuver->status() == MANEUVER_FINISHED) || !m_bAirfieldData ||
                                      aircraft->getBodyTicks() - m_iLastStep > kResumeSteps))
        joinPattern(*aircraft);
    m_iLastStep = aircraft->getBodyTicks();

    if (m_pSubManeuver)
        m_pSubManeuver->update(dt);
    const float place = static_cast<float>(ai->getPositionInGroup());
    if (m_iPointIndex == 3 && !m_bHoldOnly && m_bHolding && distanceTo(*aircraft, m_vTarget) < kLastTurnRange &&
        m_vTarget[1] - positionOf(*aircraft, 1) > -100)
    {
        m_bHolding = false;
        if (isFollowing() || m_fSpacing >= 1)
            cornerPoint(*dialogue, 3,
                        (place >= 1 ? kPlaceStep * place + kFollowerStep : 0.0f) + m_fSpacing, m_vTarget);
        else
        {
            cornerPoint(*dialogue, 3, m_fSpacing, m_vTarget);
            configureForLanding(*aircraft, true);
        }
        flyTo(m_vTarget, profile->landingApproachCAS, 30, false);
    }
    const float reach = m_iPointIndex == 3 ? profile->startTurnBeforeGlissadeDistance : kCornerReached;
    if (distanceTo(*aircraft, m_vTarget) < reach)
        nextCorner(*aircraft);

    if (m_bOnFinal && !m_bHoldOnly && m_iPointIndex == 0 && distanceTo(*aircraft, m_vThreshold) < kFinishRange)
    {
        const float offset[3] = {m_vThreshold[0] - positionOf(*aircraft, 0), 0, m_vThreshold[2] - positionOf(*aircraft, 2)};
        const auto velocity = aircraft->getAbsVelocity();
        const float v[3] = {velocity[0], 0, velocity[2]};
        float toThreshold[3], track[3];
        if (horizontal::unit(offset, toThreshold) && horizontal::unit(v, track) &&
            toThreshold[0] * track[0] + toThreshold[2] * track[2] > kFinishAlignment)
            m_bFinished = true;
    }
}
} // namespace AI
