/*
 * Steers a circle around a fixed point by supplying the direction, altitude and speed for the
 * fly-in-direction maneuver it extends. The direction blends a tangent to the circle with a line
 * toward the centre, weighted by distance, so the aircraft closes in from afar and then goes
 * round. The altitude follows the centre unless the terrain reported by the pilot's vision is
 * higher.
 */
#include "ai/plane/pilot/FlyAround.h"

#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAIVision.h"

#include "ai/regulator/Curves.h"

#include "ai/plane/controller/FlightMessages.h"

#include "aircraft/Plane.h"

#include "objects/MathHelpers.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// Over terrain above the centre the circle is flown this much higher.
constexpr float kTerrainMargin = 200;

} // namespace

CPlaneFlyAround::CPlaneFlyAround(CController* owner, int32_t priority, const float centre[3], float speed,
                                 float radius)
    : CPlaneFlyInDirection(owner, priority), m_vCenter{centre[0], centre[1], centre[2]}, m_fSpeed(speed),
      m_fRadius(radius)
{
}

void CPlaneFlyAround::setCenter(const float centre[3])
{
    std::copy(centre, centre + 3, m_vCenter);
}

void CPlaneFlyAround::update(double dt)
{
    const CPlane* aircraft = getAircraft();
    // When this check fails neither the base maneuver nor the clock advances, so m_fTime counts
    // only steps actually flown.
    if (!aircraft || !isPlaneMovingOrAirborne(aircraft))
        return;
    CPlaneFlyInDirection::update(dt);
    m_fTime += static_cast<float>(dt);
}

void CPlaneFlyAround::handleEvent(uint32_t senderId, const SAIEvent& event)
{
    (void)senderId;
    if (event.m_uKind == FLIGHT_TASK_THREAT_ALERT)
        m_bWeave = event.m_iParam1 != 0;
}

void CPlaneFlyAround::getTargetDirection(float out[3])
{
    const CPlane* aircraft = getAircraft();
    if (!aircraft)
    {
        out[0] = 1, out[1] = 0, out[2] = 0;
        return;
    }
    const double* at = aircraft->getPosition();
    const float dx = m_vCenter[0] - static_cast<float>(at[0]), dz = m_vCenter[2] - static_cast<float>(at[2]);
    const float d = std::sqrt(dx * dx + dz * dz);
    // Directly over the centre there is no line to it to normalise, so the present heading is held
    // level.
    if (!(d > 0))
    {
        aircraft->getHeadingVectorHorizontal(out);
        return;
    }
    float h[3];
    aircraft->getHeadingVector(h);
    // For a radius of 1000 m, v is 0 up to 1000 m, 0.5 at 2000 and 1 from 3000 on.
    const float v = clamp01((d - m_fRadius) / (2 * m_fRadius));
    // The offsets are in metres, so this reaches 1 once the centre is a metre ahead and is 0 when
    // it is abeam or behind.
    const float facing = clamp01(dx * h[0] + dz * h[2]);
    // The aim point moves along the wing axis while the centre lies ahead,
    // so that the aircraft comes in onto the circle.
    const double* m = aircraft->getWorldTransform();
    float lateral[3] = {static_cast<float>(m[8]), static_cast<float>(m[9]), static_cast<float>(m[10])};
    normalize3f(lateral);
    const float k = m_fRadius * facing * v;
    const float aim[3] = {dx - k * lateral[0], -k * lateral[1], dz - k * lateral[2]};
    // The horizontal offset turned by 90 degrees, which fixes one sense of rotation for the
    // circle.
    float tangent[3] = {aim[2], 0, -aim[0]};
    normalize3f(tangent);
    float radial[3] = {aim[0], aim[1], aim[2]};
    normalize3f(radial);
    for (int i = 0; i < 3; ++i)
        out[i] = (1 - v) * tangent[i] + v * radial[i];
    normalize3f(out);
}

float CPlaneFlyAround::getTargetAltitude()
{
    CPlaneAI* ai = getAI();
    const CPlaneAI::CVision* vision = ai ? ai->getVision() : nullptr;
    // Without vision the terrain counts as height 0. A centre at 100 m over terrain at 150 gives
    // 350.
    const float terrain = vision ? vision->getHighestHeight() : 0.0f;
    return m_vCenter[1] < terrain ? terrain + kTerrainMargin : m_vCenter[1];
}
} // namespace AI
