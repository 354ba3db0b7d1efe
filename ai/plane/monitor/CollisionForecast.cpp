// When two tracked movers will collide: stepped over the horizon, each
// stretch solved exactly for the first touch of the swept radius, which
// grows from the two radii at contact to the radius factor times them at
// the horizon, so that far traffic counts as wider than near.
#include "ai/plane/monitor/GroupTacticalPicture.h"
#include "ai/plane/monitor/PictureMath.h"

#include "aircraft/Plane.h"

#include "objects/PhysicsBody.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
constexpr float kDefaultRadius = 5;
// The ground forecast's stretches last at most this long (s).
constexpr float kLongestGroundStretch = 1;

struct SMover
{
    float p[3] = {0, 0, 0};
    float v[3] = {0, 0, 0};
    float a[3] = {0, 0, 0};
    float r = kDefaultRadius;
};

void fill(SMover& m, const CPlane* plane, const STrackedObject& track)
{
    for (int k = 0; k < 3; ++k)
        m.p[k] = static_cast<float>(plane->getPosition()[k]);
    plane->getVelocity_wcs(m.v);
    std::copy(track.acceleration, track.acceleration + 3, m.a);
    m.r = collisionRadius(plane);
}

void fill(SMover& m, const CObjectRef& ref, const STrackedObject& track)
{
    ref.getPosition(m.p);
    ref.getVelocity(m.v);
    std::copy(track.acceleration, track.acceleration + 3, m.a);
    m.r = collisionRadius(ref.getPhysicsBody());
}

float dot(const float a[3], const float b[3], int dims)
{
    float sum = 0;
    for (int k = 0; k < dims; ++k)
        sum += a[k] * b[k];
    return sum;
}

// Keeps the components the forecast works in: all three, or x and z in
// the first two.
void project(SMover& m, bool horizontal)
{
    if (!horizontal)
        return;
    for (float* v : {m.p, m.v, m.a})
        v[1] = v[2], v[2] = 0;
}

// The first time (s) from now the separation d, changing at w, reaches the
// swept radius for the stretch: 0 within it, kNever when separating or
// passing wide, kNever beyond the horizon.
float stretchTime(const float d[3], const float w[3], int dims, float horizon, float radiusFactor, float radii)
{
    const float d2 = dot(d, d, dims), distance = std::sqrt(d2);
    if (distance > horizon)
        return kNever;
    const float u = std::clamp(distance / horizon, 0.0f, 1.0f);
    const float swept = (u * radiusFactor + 1 - u) * radii;
    if (d2 < swept * swept)
        return 0;
    const float closing = dot(d, w, dims);
    if (closing >= 0)
        return kNever;
    const float a = dot(w, w, dims), c = d2 - swept * swept;
    const float discriminant = closing * closing - a * c;
    if (discriminant < 0 || !(a > 0))
        return kNever;
    return (-closing - std::sqrt(discriminant)) / a;
}

// Both movers stepped through the stretches; ground: the horizontal
// forecast, which ends with the elapsed time once they are close.
float forecast(SMover a, SMover b, float horizon, float radiusFactor, int32_t steps, bool ground)
{
    if (steps <= 0 || !(horizon > 0))
        return kNever;
    const int dims = ground ? 2 : 3;
    project(a, ground);
    project(b, ground);
    float relative[3];
    for (int k = 0; k < 3; ++k)
        relative[k] = b.v[k] - a.v[k];
    float stretch = horizon / std::sqrt(dot(relative, relative, dims)) / static_cast<float>(steps);
    if (ground)
        stretch = std::clamp(stretch, 0.0f, kLongestGroundStretch);
    const float radii = a.r + b.r;
    float best = kNever;
    for (int32_t i = 0; i < steps; ++i)
    {
        const float elapsed = i == 0 ? 0.0f : static_cast<float>(i) * stretch;
        float d[3], w[3];
        for (int k = 0; k < 3; ++k)
            d[k] = b.p[k] - a.p[k], w[k] = b.v[k] - a.v[k];
        const float t = stretchTime(d, w, dims, horizon, radiusFactor, radii);
        if (t != kNever)
            best = std::min(best, t + elapsed);
        if (ground && std::sqrt(dot(d, d, dims)) < 2 * b.r + a.r)
            return elapsed;
        // Movers at rest relative to each other never change the answer.
        if (!std::isfinite(stretch))
            break;
        for (int k = 0; k < dims; ++k)
        {
            a.p[k] += a.v[k] * stretch;
            b.p[k] += b.v[k] * stretch;
            if (!ground)
                a.v[k] += a.a[k] * stretch, b.v[k] += b.a[k] * stretch;
        }
    }
    return best;
}
} // namespace

float CGroupTacticalPicture::collisionTimePlanes(const CPlane* a, const CPlane* b, float horizon, float radiusFactor,
                                                 int32_t steps) const
{
    return forecastPlanes(a, b, horizon, radiusFactor, steps, false);
}

float CGroupTacticalPicture::groundCollisionTime(const CPlane* a, const CPlane* b, float horizon, float radiusFactor,
                                                 int32_t steps) const
{
    return forecastPlanes(a, b, horizon, radiusFactor, steps, true);
}

float CGroupTacticalPicture::forecastPlanes(const CPlane* a, const CPlane* b, float horizon, float radiusFactor,
                                            int32_t steps, bool ground) const
{
    const STrackedObject* ta = a ? findTrack(a->getGID()) : nullptr;
    const STrackedObject* tb = b ? findTrack(b->getGID()) : nullptr;
    if (!ta || !tb)
        return kNever;
    SMover ma, mb;
    fill(ma, a, *ta);
    fill(mb, b, *tb);
    return forecast(ma, mb, horizon, radiusFactor, steps, ground);
}

float CGroupTacticalPicture::collisionTimeAerostat(const CObjectRef& aerostat, const CObjectRef& aircraft,
                                                   float horizon, float radiusFactor, int32_t steps) const
{
    const STrackedObject* ta = findTrack(static_cast<int32_t>(aerostat.getId()));
    const STrackedObject* tb = findTrack(static_cast<int32_t>(aircraft.getId()));
    if (!ta || !tb || !aerostat.getPhysicsBody() || !aircraft.getPhysicsBody())
        return kNever;
    SMover ma, mb;
    fill(ma, aerostat, *ta);
    fill(mb, aircraft, *tb);
    return forecast(ma, mb, horizon, radiusFactor, steps, false);
}
} // namespace AI
