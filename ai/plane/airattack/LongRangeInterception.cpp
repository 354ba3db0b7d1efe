/*
 * Steers toward a distant target by answering two questions of the flight controller base class:
 * which way to head and how high to fly. Both answers look the target up by its id on each call
 * and are worked out from current positions, with nothing kept between calls. Distances are
 * weighed against the profile's engageDistance, and when target or profile is missing the aircraft
 * holds its own heading and altitude.
 */
#include "ai/plane/airattack/LongRangeInterception.h"

#include "ai/plane/airattack/AttackMath.h"
#include "ai/plane/pilot/HorizontalMath.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAIVision.h"

#include "aircraft/Plane.h"
#include "objects/MathHelpers.h"

#include <algorithm>
#include <cmath>

using SimulationSystem::CPlane;

namespace AI
{
using namespace attack;

namespace
{
// The speed (m/s) the time to a far target is reckoned at along the nose.
constexpr float kFarClosingSpeed = 800;
} // namespace

CPlaneLongRangeInterception::CPlaneLongRangeInterception(SimulationSystem::CController* owner, int32_t priority,
                                                         uint32_t targetId)
    : CPlaneFlyInDirection(owner, priority), m_nTargetID(targetId)
{
}

void CPlaneLongRangeInterception::getTargetDirection(float out[3])
{
    CPlaneAI* ai = getAI();
    const CPlane* own = getAircraft();
    out[0] = out[1] = out[2] = 0;
    if (!own)
        return;
    float H[3];
    own->getHeadingVector(H);
    const CPlane* target = CObjectRef(own->getOwner(), m_nTargetID).getPlane();
    const SPlaneAIProfile* profile = ai->getProfile();
    if (!target || !profile)
    {
        own->getHeadingVectorHorizontal(out);
        return;
    }
    float Ht[3], Vo[3], Vt[3], D[3];
    target->getHeadingVector(Ht);
    own->getVelocity_wcs(Vo);
    target->getVelocity_wcs(Vt);
    difference(target->getPosition(), own->getPosition(), D);
    const float d = length3(D);
    float L[3] = {D[0], D[1], D[2]};
    normalise3(L);
    const float E = profile->engageDistance;

    // The closing time on the relative velocity near, at 800 m/s along the
    // nose far; never longer than the own speed needs.
    const float f = E > 0 ? clamp01((d - E) / E) : 1.0f;
    const float rel[3] = {Vo[0] - Vt[0], Vo[1] - Vt[1], Vo[2] - Vt[2]};
    const float nose[3] = {kFarClosingSpeed * H[0] - Vt[0], kFarClosingSpeed * H[1] - Vt[1],
                           kFarClosingSpeed * H[2] - Vt[2]};
    const float relSpeed = length3(rel), noseSpeed = length3(nose), ownSpeed = length3(Vo);
    // With E = 2000 m, a target at 3000 m weighs both times by half. At 100 m/s relative and 600
    // m/s nose speed that is 15 + 2.5 = 17.5 s, which an own speed of 200 m/s cuts to 15.
    float t = (relSpeed > 0 ? (1 - f) * d / relSpeed : 0) + (noseSpeed > 0 ? f * d / noseSpeed : 0);
    if (ownSpeed > 0)
        t = std::min(t, d / ownSpeed);

    const double* Pt = target->getPosition();
    const float X[3] = {static_cast<float>(Pt[0]) + Vt[0] * t, static_cast<float>(Pt[1]) + Vt[1] * t,
                        static_cast<float>(Pt[2]) + Vt[2] * t};
    // Pure pursuit with both on one line and the target on the nose, lead
    // toward the intercept point otherwise.
    const float o = clamp01((1 - dot(H, L)) * 3.4129696f);
    // r is 1 for straight pursuit and 0 for full lead. Parallel and opposite courses both count as
    // one line, and the share falls to nothing once the target is 45 degrees off the nose.
    const float r = (1 - clamp01(1 - std::fabs(dot(Ht, H)))) * (1 - o);
    const double* Po = own->getPosition();
    float toQ[3];
    for (int i = 0; i < 3; ++i)
        toQ[i] = r * static_cast<float>(Pt[i]) + (1 - r) * X[i] - static_cast<float>(Po[i]);
    float A[3], Lh[3];
    horizontalUnit(toQ, A);
    horizontalUnit(L, Lh);
    const float a = signedAngleDeg(A, Lh, kUp);
    const float limit = profile->forestallingAngle;
    if (std::fabs(a) > limit)
    {
        // Only the excess is turned back: 40 degrees of lead under a limit of 30 is turned by 10.
        horizontal::turn(A, (std::fabs(a) - limit) * signOf(a));
        normalise3(A);
    }
    std::copy(A, A + 3, out);
}

float CPlaneLongRangeInterception::getTargetAltitude()
{
    CPlaneAI* ai = getAI();
    const CPlane* own = getAircraft();
    if (!own)
        return 100;
    const CPlane* target = CObjectRef(own->getOwner(), m_nTargetID).getPlane();
    const SPlaneAIProfile* profile = ai->getProfile();
    if (!target || !profile)
        return static_cast<float>(own->getPosition()[1]);
    float D[3];
    difference(target->getPosition(), own->getPosition(), D);
    const float g = std::hypot(D[0], D[2]);
    const float E = profile->engageDistance;
    float L[3] = {D[0], D[1], D[2]}, Lh[3], H[3], W[3];
    normalise3(L);
    horizontalUnit(L, Lh);
    own->getHeadingVectorHorizontal(H);
    transformRow(own->getWorldTransform(), 2, W);

    // 1 out to E, then falling to 0 at 2.5 E: for E = 2000 m, a ground distance of 3500 m gives
    // 0.5.
    const float near = E > 0 ? 1 - clamp01((g - E) / (1.5f * E)) : 1.0f;
    const float e = signedAngleDeg(L, Lh, W);
    const float below = 1 - clamp01((e + 20) * 0.2f);
    const float bearing = clamp01(angleBetween(Lh, H) / 15);
    // The largest of the three wins, so a short distance, the target's elevation angle or a
    // bearing 15 degrees off the nose is each enough by itself to take away the extra height.
    const float k = clamp01(std::max({near, below, bearing}));
    const float targetAltitude = static_cast<float>(target->getPosition()[1]);
    float altitude = targetAltitude + (1 - k) * profile->forestallingAltitude +
                     5.0f * static_cast<float>(ai->getPositionInGroup());
    // Without an order and with the target ahead, this replaces the altitude above, group spacing
    // included, by 50 m under the target at E and 50 m over it from 2 E.
    if (!ai->isOrderReceived() && dot(Lh, H) > 0)
        altitude = ramp(E > 0 ? (g - E) / E : 1.0f, 0, targetAltitude - 50, 1, targetAltitude + 50);
    altitude += profile->interceptAltitudeAdvance;
    // The terrain the vision reports; before its first look, the terrain below.
    const CPlaneAI::CVision* vision = ai->getVision();
    const double* at = own->getPosition();
    const float terrain = vision ? vision->getHighestHeight()
                                 : CPlaneAI::CVision::terrainHeight(*own, static_cast<float>(at[0]),
                                                                    static_cast<float>(at[2]));
    // Applied last, so that no earlier term can ask for less than 100 m above that terrain.
    altitude = std::max(altitude, terrain + 100);
    return altitude;
}
} // namespace AI
