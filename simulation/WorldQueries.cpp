// The world queries of cameras, AI and sights: the next or nearest body to
// look at by target category, coalition, distance and view range; the next
// body of one type; the colour a side is drawn in; a line against a circle.
#include "simulation/SimulationThread.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/MathHelpers.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/core/LimitedInt.h"
#include "platform/input/ControlValue.h"
#include "platform/input/ResponseCurve.h"
#include "platform/mission/Mission.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/Kestrin.h"
#include "base/CommonRecord.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// Info flags: a craft under a player's control, read by the targets of
// players, and a craft without a map icon.
constexpr uint32_t INFO_PLAYER_CRAFT = 0x1;
constexpr uint32_t INFO_PLAYER_TARGET = 0x8;
constexpr uint32_t INFO_NO_ICON = 0x10;
// Stands in for a negative maxDistance as the starting best distance in the nearest searches, so
// that any closer body can replace it.
constexpr double kNoLimit = 4294967295.0;

double distanceBetween(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

int32_t CSimulationThread::getForcesColor(int32_t objectCoalition, int32_t viewerCoalition)
{
    return forcesColor(objectCoalition, viewerCoalition, CCommonRecord<int>("interface\\forces_color_mode", 0).getValue());
}

// Viewer coalition 0 gives colour 0 in each mode. Modes 0 and 1 depend on whether the object is on
// the viewer's side; mode 2 ties the colour to the coalition, so 1 draws as 1 and 2 as 2 for both
// sides.
int32_t CSimulationThread::forcesColor(int32_t objectCoalition, int32_t viewerCoalition, int32_t mode)
{
    if (viewerCoalition == 0)
        return 0;
    const bool own = objectCoalition == viewerCoalition;
    switch (mode)
    {
    case 0:
        return own ? 2 : 1;
    case 1:
        return own ? 1 : 2;
    case 2:
        // An object of neither side takes the opponent's colour: with coalition 0 it is 2 for
        // viewer 1 and 1 for viewer 2. A viewer of some other coalition gets 0.
        if (viewerCoalition == 1)
            return objectCoalition == 1 ? 1 : 2;
        if (viewerCoalition == 2)
            return objectCoalition == 2 ? 2 : 1;
        return 0;
    default:
        return 0;
    }
}

// Returns 1 when the line cuts or touches the circle. On a miss the sign of e tells on which side
// of x = 0 the line comes closest to the centre: 3 for x at or below 0, 0 for x above it.
int32_t CSimulationThread::classifyLineCircle(double a, double b, double c, double d)
{
    // The line y = a (x + b) against the circle of radius d around (0, c).
    const double k = a * b - c;
    // Putting the line into the circle gives (a² + 1)x² + ex + (k² - d²) = 0, whose discriminant
    // is tested next. For a = 1, b = 0, c = 5, d = 1: k = -5, e = -10, and 100 - 4 * 24 * 2 = -92,
    // a miss with result 0; the closest point lies at x = 2.5.
    const double e = 2 * a * k;
    if (e * e - 4 * (k * k - d * d) * (a * a + 1) >= 0)
        return 1;
    return e >= 0 ? 3 : 0;
}

int32_t CSimulationThread::readControlValue(const inputinterface::ButtonValue& control)
{
    // Through a response the byte is signed; raw it reads 0..255.
    const char value = control.getValue();
    if (const inputinterface::CResponseCurve* curve = control.getCurve())
        return core::limitedInt<int32_t>(curve->evaluate(static_cast<float>(static_cast<int8_t>(value))));
    // The cast to unsigned matters where char is signed: the byte 200 would otherwise widen to
    // -56.
    return static_cast<uint8_t>(value);
}

// Types 1 to 10, 36 and 37 need a player flag and must not be marked as having no icon: flags 0x8
// pass, 0x18 and 0 fail. Other types pass whatever their flags are.
bool CSimulationThread::isSelectableTarget(const CPhysicsBody* body)
{
    const int32_t type = body->getType();
    if ((type >= 1 && type <= 10) || type == 36 || type == 37)
    {
        const uint32_t flags = body->getInfoFlags();
        return !(flags & INFO_NO_ICON) && (flags & (INFO_PLAYER_CRAFT | INFO_PLAYER_TARGET));
    }
    return true;
}

// Without a manager or a mission each body has coalition 0, which then equals a viewer coalition
// of 0 and counts as own in the target tests.
int32_t CSimulationThread::getCoalitionOf(const CPhysicsBody* body) const
{
    const MissionManagerSpace::Mission* mission = m_pMissionManager ? m_pMissionManager->getMission() : nullptr;
    return mission ? mission->getMissionCountryCoalition(body->getAttr().m_CountryID) : 0;
}

// Without a manager or known limits every body counts as inside. The height is not tested, and a
// body exactly on a border is outside.
bool CSimulationThread::isInsideMapLimits(const CPhysicsBody* body) const
{
    double minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    if (!m_pMissionManager || !m_pMissionManager->getDBLandscape()->getMapLimits(minX, minZ, maxX, maxZ))
        return true;
    const double* p = body->getPosition();
    return minX < p[0] && p[0] < maxX && minZ < p[2] && p[2] < maxZ;
}

bool CSimulationThread::isMarkedDestroyed(const CPhysicsBody* body)
{
    // The damage component's test changes nothing; it is only not const.
    CDamage* damage = getDamagePart(const_cast<CPhysicsBody*>(body));
    // A body without a damage part counts as not destroyed.
    return damage && damage->isDestroyed(nullptr, nullptr);
}

CPhysicsBody* CSimulationThread::findLocalPlayerObject(int32_t type) const
{
    CPhysicsBody* found = nullptr;
    // Only the bodies that may carry a player's flag, in registration order.
    for (CPhysicsBody* body : m_LocalPlayerCandidates.of(m_vBodies, m_uBodyListChanges))
    {
        // The player's flags first: the other tests, the map limits above
        // all, are asked of the few bodies that carry one.
        if (!(body->getLocalFlags() & (BOT_LOCAL_PLAYER_INPUT | BOT_LOCAL_PLAYER)))
            continue;
        if (!body->isEnabled() || (body->getInfoFlags() & INFO_NO_ICON) || !isInsideMapLimits(body))
            continue;
        // A body with the input flag ends the search at once and replaces one found earlier by the
        // other flag.
        if (body->getLocalFlags() & BOT_LOCAL_PLAYER_INPUT)
        {
            found = body;
            break;
        }
        // The loop goes on after this match, so without an input body the last flagged one in
        // registration order is kept.
        if (body->getLocalFlags() & BOT_LOCAL_PLAYER)
            found = body;
    }
    if (!found)
        return nullptr;
    // A bot asks for the person: the craft's crew member when it has one;
    // anything else for the craft the player sits in.
    if (type == GOT_BOT)
    {
        // A body that is not a CControlled, or has no crew member, is returned itself, so the
        // result is null only when no player body was found.
        const CControlled* craft = dynamic_cast<const CControlled*>(found);
        CBot* crew = craft ? craft->getCrewMember() : nullptr;
        return crew ? static_cast<CPhysicsBody*>(crew) : found;
    }
    return found->getParent() ? found->getParent() : found;
}

// The tests on the body alone, shared by the walk and the nearest search; distance, view range and
// side follow in passesTargetTests. A body attached to a parent does not qualify.
bool CSimulationThread::qualifiesAsTarget(const CPhysicsBody* body, int32_t type) const
{
    return body->isEnabled() && !body->getParent() && isSameTargetCategory(body->getRenderType(), type) &&
           !isMarkedDestroyed(body) && body->isPositionValid() && !(body->getInfoFlags() & INFO_NO_ICON) &&
           isInsideMapLimits(body);
}

bool CSimulationThread::passesTargetTests(const CPhysicsBody* body, const CPhysicsBody* reference,
                                          const double* point, int8_t mode, double maxDistance, bool viewRange,
                                          double* distanceOut) const
{
    // Without a point the distance is 0, so any positive limit passes and the view range test
    // hardly restricts.
    const double d = point ? distanceBetween(body->getPosition(), point) : 0.0;
    // Written before the tests, so the caller gets the distance of a rejected body too.
    if (distanceOut)
        *distanceOut = d;
    // A negative limit switches the test off, and a limit of 0 rejects each body. The comparison
    // is in float: 9999.9999 against a limit of 10000 rounds to 10000 and is rejected.
    if (maxDistance >= 0 && !(static_cast<float>(d) < static_cast<float>(maxDistance)))
        return false;
    // Larger bodies are seen from farther: a radius of 10 with a divisor of 0.005 gives a range of
    // 2000.
    if (viewRange && !(d < body->getRadius(false) / getViewRangeDivisor()))
        return false;
    // The camera's coalition has priority; the reference's side counts only when there is no
    // camera manager.
    const int32_t viewer = m_pCameraManager ? m_pCameraManager->getViewerCoalition()
                                            : (reference ? getCoalitionOf(reference) : 0);
    const bool own = getCoalitionOf(body) == viewer;
    // Mode -2 takes both sides, 1 the bodies not of the viewer's side, 0 the viewer's own. Any
    // other mode, -1 included, admits none, so callers handle -1 before they get here.
    return mode == -2 || (mode == 1 && !own) || (mode == 0 && own);
}

CPhysicsBody* CSimulationThread::findNextTarget(int32_t startAfterGid, const int32_t* types, int32_t count, int8_t mode,
                                                double maxDistance, bool viewRange, const double* point)
{
    if (!types || count <= 0 || types[0] == 0)
        return nullptr;
    // The first type alone decides whether the player is sought as a person or as a craft.
    CPhysicsBody* player = findLocalPlayerObject(types[0]);
    if (mode == -1)
        return player;
    // A found player is skipped by the walk and its position replaces the caller's point, which
    // serves only when there is no player.
    return walkToNextTarget(startAfterGid, types, count, mode, maxDistance, viewRange, player,
                            player ? player->getPosition() : point);
}

CPhysicsBody* CSimulationThread::findNextTargetFrom(CPhysicsBody* reference, int32_t startAfterGid, int32_t type,
                                                    int8_t mode, double maxDistance, bool viewRange,
                                                    const double* point)
{
    if (type == 0)
        return nullptr;
    if (mode == -1)
    {
        // A bot asks for a person: the players' crafts would only become the
        // reference, and the walk then admits no coalition, so none.
        if (type == GOT_BOT)
            return nullptr;
        // Unlike findLocalPlayerObject, this takes the first body with BOT_LOCAL_PLAYER; the input
        // flag alone is not enough.
        for (CPhysicsBody* body : m_LocalPlayerCandidates.of(m_vBodies, m_uBodyListChanges))
            if ((body->getLocalFlags() & BOT_LOCAL_PLAYER) && body->isEnabled() &&
                !(body->getInfoFlags() & INFO_NO_ICON) && isInsideMapLimits(body))
                return body->getParent() ? body->getParent() : body;
        return nullptr;
    }
    return walkToNextTarget(startAfterGid, &type, 1, mode, maxDistance, viewRange, reference,
                            reference ? reference->getPosition() : point);
}

// Goes once round the body list from the one after startAfterGid and returns the first that
// passes. The starting body comes last, so it is returned again when no other fits and it is not
// the reference.
CPhysicsBody* CSimulationThread::walkToNextTarget(int32_t startAfterGid, const int32_t* types, int32_t count,
                                                  int8_t mode, double maxDistance, bool viewRange,
                                                  const CPhysicsBody* reference, const double* point) const
{
    const int32_t size = m_vBodies.size();
    int32_t start = 0;
    // A negative id, or one that no enabled body has, leaves the start at index 0.
    if (startAfterGid >= 0)
        for (int32_t i = 0; i < size; ++i)
            if (m_vBodies[i]->isEnabled() && m_vBodies[i]->getGID() == startAfterGid)
            {
                // Wraps past the end: in a list of 5, a match at index 4 starts the walk at 0.
                start = (i + 1) % size;
                break;
            }
    for (int32_t n = 0; n < size; ++n)
    {
        CPhysicsBody* body = m_vBodies[(start + n) % size];
        if (body == reference)
            continue;
        bool category = false;
        for (int32_t t = 0; t < count && !category; ++t)
            category = qualifiesAsTarget(body, types[t]);
        if (!category || !passesTargetTests(body, reference, point, mode, maxDistance, viewRange, nullptr))
            continue;
        // The first type alone switches this test on; GOT_AMMO later in the list does not.
        if (types[0] == GOT_AMMO && !isFreeProjectile(body))
            continue;
        return body;
    }
    return nullptr;
}

CPhysicsBody* CSimulationThread::findCameraTarget(int32_t startAfterGid, int32_t type, int8_t mode, double maxDistance,
                                                  bool viewRange, const double* point)
{
    if (type == 0)
        return nullptr;
    return findNextTarget(startAfterGid, &type, 1, mode, maxDistance, viewRange, point);
}

CPhysicsBody* CSimulationThread::findNearestTarget(CPhysicsBody* reference, const int32_t* types, int32_t count,
                                                   int8_t mode, double maxDistance, bool viewRange, const double* point)
{
    if (!types || count <= 0)
        return nullptr;
    const double* from = reference ? reference->getPosition() : point;
    // The limit is the first best distance, which is why passesTargetTests gets -1 below and does
    // no distance test of its own.
    double best = maxDistance >= 0 ? maxDistance : kNoLimit;
    CPhysicsBody* nearest = nullptr;
    for (CPhysicsBody* body : m_vBodies)
    {
        if (body == reference)
            continue;
        bool category = false;
        for (int32_t t = 0; t < count && !category; ++t)
            category = qualifiesAsTarget(body, types[t]);
        double d = 0;
        if (!category || !passesTargetTests(body, reference, from, mode, -1, viewRange, &d))
            continue;
        // A body at distance 0 is passed over, so with neither reference nor point nothing is
        // found. On equal distances the earlier body in the list stays.
        if (d > 0 && d < best)
        {
            best = d;
            nearest = body;
        }
    }
    return nearest;
}

// The line runs on beyond both a and b, so bodies behind a count too. maxDistance works twice: it
// limits the distance from the reference or point, and it is the first best offset from the line.
CPhysicsBody* CSimulationThread::findTargetNearestLine(const float a[3], const float b[3], CPhysicsBody* reference,
                                                      int32_t type, int8_t mode, double maxDistance, bool viewRange,
                                                      const double* point)
{
    const double* from = reference ? reference->getPosition() : point;
    const double line[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double lineLength = std::sqrt(line[0] * line[0] + line[1] * line[1] + line[2] * line[2]);
    float best = static_cast<float>(maxDistance >= 0 ? maxDistance : kNoLimit);
    CPhysicsBody* nearest = nullptr;
    for (CPhysicsBody* body : m_vBodies)
    {
        if (body == reference || body->getParent() || !isSameTargetCategory(body->getRenderType(), type) ||
            !isSelectableTarget(body) || !isInsideMapLimits(body) ||
            !passesTargetTests(body, reference, from, mode, maxDistance, viewRange, nullptr))
            continue;
        // Distance from the line: |(P - A) x (B - A)| / |B - A|.
        const double* p = body->getPosition();
        const double w[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
        const double c[3] = {w[1] * line[2] - w[2] * line[1], w[2] * line[0] - w[0] * line[2],
                             w[0] * line[1] - w[1] * line[0]};
        // With a at the origin, b = (10, 0, 0) and a body at (5, 3, 0), the cross product has
        // length 30, and 30 / 10 = 3. When a and b coincide there is no direction, and the
        // distance from a is used instead of dividing by zero.
        const double across = lineLength > 0 ? std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / lineLength
                                              : std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        const float e = static_cast<float>(across);
        if (e > 0 && e < best)
        {
            best = e;
            nearest = body;
        }
    }
    return nearest;
}

// Scores each candidate by how directly it flies at the reference and how near it is; the lowest
// score wins.
CPhysicsBody* CSimulationThread::findBestAimedTarget(CPhysicsBody* reference, int32_t type, int8_t mode,
                                                    double maxDistance, bool viewRange)
{
    if (!reference)
        return nullptr;
    const double* r = reference->getPosition();
    CPhysicsBody* bestBody = nullptr;
    double bestScore = 0;
    for (CPhysicsBody* body : m_vBodies)
    {
        double d = 0;
        if (!body->isEnabled() || body->getParent() || body == reference ||
            !isSameTargetCategory(body->getRenderType(), type) || !isSelectableTarget(body) ||
            !isInsideMapLimits(body) || !passesTargetTests(body, reference, r, mode, maxDistance, viewRange, &d))
            continue;
        // The angle between its flight and the direction from it to the reference.
        const float* v = body->getVelocity();
        const double* p = body->getPosition();
        // The factor 100 cancels out in the division by lf and does not change the angle.
        const double flight[3] = {v[0] * 100.0, v[1] * 100.0, v[2] * 100.0};
        const double to[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
        const double lf = std::sqrt(flight[0] * flight[0] + flight[1] * flight[1] + flight[2] * flight[2]);
        const double lt = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
        double angle = 0;
        // A body that stands still, or is at the reference's position, keeps angle 0 as if it flew
        // straight at it. The clamp keeps a cosine rounded just past 1 from making acos return
        // NaN.
        if (lf > 0 && lt > 0)
            angle = std::acos(std::clamp((flight[0] * to[0] + flight[1] * to[1] + flight[2] * to[2]) / (lf * lt), -1.0,
                                         1.0)) *
                    57.29577791868204;
        // 30 degrees weigh as much as 150 units of distance. A body at 300 flying straight in
        // scores 0 + 2 = 2 and beats one at 150 flying across at 90 degrees, with 3 + 1 = 4.
        const double score = angle / 30 + d / 150;
        // Testing bestBody first lets the first candidate in, since the initial score of 0 would
        // beat it.
        if (!bestBody || score < bestScore)
        {
            bestScore = score;
            bestBody = body;
        }
    }
    return bestBody;
}

// Cycles through the matching bodies in list order: of A, B and C, B leads to C and C back to A.
// The previous body is compared by address and not read through the pointer.
CPhysicsBody* CSimulationThread::findNextObjectOfType(int32_t type, const CPhysicsBody* previous) const
{
    CPhysicsBody* first = nullptr;
    bool passed = previous == nullptr;
    for (CPhysicsBody* body : m_vBodies)
    {
        if (!body->isEnabled() || body->getRenderType() != type || isMarkedDestroyed(body))
            continue;
        if (passed)
            return body;
        if (!first)
            first = body;
        if (body == previous)
            passed = true;
    }
    // Reached when previous was the last match or no longer matches; the cycle then restarts at
    // the first match, which is previous itself if it is the only one, or null if there is none.
    return first;
}

namespace
{
// At or above this sky visibility a body shows.
constexpr float kSkyVisible = 0.25f;
// Closer than this (m²) a body is always seen.
constexpr double kAlwaysSeenSquared = 10000.0;

// The sky's visibility of the target's root from the observer's root; 1
// without a sky.
float skyVisibility(MissionManagerSpace::MissionManager* manager, CPhysicsBody* observer, CPhysicsBody* target,
                    float factor)
{
    MissionManagerSpace::CDBSky* sky = manager ? manager->getDBSky() : nullptr;
    if (!sky)
        return 1.0f;
    // Attached bodies are judged by their roots, so parts of one craft share its visibility.
    CPhysicsBody* from = observer->getRootBody();
    CPhysicsBody* to = target->getRootBody();
    return sky->getVisibility(from->getGID(), from->getPosition(), to->getGID(), to->getPosition(), factor);
}
} // namespace

float CSimulationThread::getVisibility(CPhysicsBody* observer, CPhysicsBody* target, float factor)
{
    if (!observer || !target)
        return 0.0f;
    const double* a = observer->getPosition();
    const double* b = target->getPosition();
    double squared = 0;
    for (int i = 0; i < 3; ++i)
        squared += (b[i] - a[i]) * (b[i] - a[i]);
    // Comparing squares avoids the root, and the sky is not asked at close range. An offset of
    // (60, 0, 80) gives exactly 10000, which is no longer close.
    if (squared < kAlwaysSeenSquared)
        return 1.0f;
    if (skyVisibility(m_pMissionManager, observer, target, factor) < kSkyVisible)
        return 0.0f;
    // The detection factor is the mission's daylight: no body here has
    // lights of its own to show at night, and no searchlight finds it.
    return getDaylightFactor();
}

// Has no close-range exception, so it can report a body as hidden where getVisibility returns 1.
// With either body missing nothing is hidden.
bool CSimulationThread::isHiddenBySky(CPhysicsBody* observer, CPhysicsBody* target, float factor)
{
    return observer && target && skyVisibility(m_pMissionManager, observer, target, factor) < kSkyVisible;
}

TVec3f CSimulationThread::getAirRelativeVelocity(const CPhysicsBody* body, const double* bodyPoint) const
{
    if (!body)
        return {0, 0, 0};
    TVec3f v = body->getPointVelocity(bodyPoint);
    const Kestrin::CAtmosphere* air = Kestrin::CAtmosphere::instance();
    if (!air)
        return v;
    // Through the air: less the wind there, scaled to equivalent airspeed
    // by the density at that height against sea level's.
    double at[3] = {body->getPosition()[0], body->getPosition()[1], body->getPosition()[2]};
    // Wind and density are taken at the given point in the world; without a point they are taken
    // at the body's position.
    if (bodyPoint)
        transformPoint3d(at, body->getWorldTransform(), bodyPoint, 1.0);
    float wind[3] = {0, 0, 0};
    air->getWind(at, 0.0f, wind);
    // At a quarter of sea level density the scale is 0.5: a speed of 200 with a tailwind of 20
    // becomes (200 - 20) * 0.5 = 90. The wind is subtracted before scaling, as both are true
    // speeds.
    const float scale = std::sqrt(Kestrin::CAtmosphere::calcSimpleAirDensity(at[1]) / Kestrin::g_AirDensity);
    for (int i = 0; i < 3; ++i)
        v[i] = (v[i] - wind[i]) * scale;
    return v;
}
} // namespace SimulationSystem
