#include "platform/physics/LandingGear.h"

#include "platform/core/ChangedStore.h"
#include "platform/physics/ControlSystem.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <strings.h>

namespace Kestrin
{
namespace
{
// Water carries a point far more softly than ground and drags it hard.
constexpr double kWaterStiffness = 0.15;
constexpr double kWaterDrag = 0.8;
// Beyond its stroke a leg bottoms out on a stop this many times stiffer.
constexpr double kBottomStiffness = 10;
// Friction grows with slip up to this speed (m/s), then stays at its limit.
constexpr double kSlipSpeed = 0.3;
// A tyre scrubbing across slower than this (m/s), as on a touch-down with
// a little drift, takes its side load in its rubber and the leg's spring;
// skidding faster it digs in, and a side load beyond the leg's limit folds it.
constexpr double kSideSkidSpeed = 2.0;

// Where a body point meets the surface: its depth below it, the surface's
// normal and the point's world velocity.
struct SProbe
{
    bool touching = false;
    bool water = false;
    double depth = 0;
    Vec3 normal{0, 1, 0};
    Vec3 point{0, 0, 0};
    Vec3 velocity{0, 0, 0};
};

// A point higher than this above the terrain's highest point touches
// nothing: its height query is left out.
constexpr double kProbeClearance = 1.0;

// A point out of touch: no contact, no push, no strike. Each field is
// written only when it changes, so that the points of an aeroplane in the
// air leave their lines clean step after step.
void leaveUntouched(SContactPoint& point)
{
    core::storeChanged(point.contact, false);
    core::storeChanged(point.water, false);
    core::storeChanged(point.normal, 0.0);
    core::storeChanged(point.strike, 0.0);
}

SProbe probe(const CDynamicBody& body, const CEarth_Terrain& terrain, double clearAbove, const Vec3& r_ocs)
{
    SProbe p;
    p.point = body.getPositionVector() + body.toWorld(r_ocs);
    if (p.point[1] > clearAbove)
        return p;
    float n[3];
    const double height = terrain.getHeight(p.point[0], p.point[2], n);
    p.depth = height - p.point[1];
    if (!(p.depth > 0))
        return p;
    p.touching = true;
    p.water = terrain.isWater(p.point[0], p.point[2]);
    p.normal = Vec3(n[0], n[1], n[2]);
    p.depth *= p.normal[1]; // depth along the normal
    p.velocity = body.toWorld(body.calcSpeed_ocsInPoint_ocs(r_ocs));
    return p;
}

// The mass a push along the world normal at the body point r meets: the
// body's own and its turning about the principal axes.
double effectiveMass(const CDynamicBody& body, const Vec3& r_ocs, const Vec3& normal_wcs)
{
    const Vec3 arm = Math::cross(r_ocs, body.toBody(normal_wcs));
    const double* inertia = body.getInertia();
    double inverse = 1 / body.getMass();
    for (int i = 0; i < 3; ++i)
        inverse += arm[i] * arm[i] / inertia[i];
    return 1 / inverse;
}

Vec3 alongSurface(const Vec3& v, const Vec3& normal)
{
    return v - normal * v.dot(normal);
}

double slipFactor(double speed)
{
    return CMathematics::limitValue(speed / kSlipSpeed, -1, 1);
}

void addAt(const CDynamicBody& body, const Vec3& r_ocs, const Vec3& force_wcs, Vec3& force_ocs, Vec3& moment_ocs)
{
    const Vec3 f = body.toBody(force_wcs);
    force_ocs += f;
    moment_ocs += Math::cross(r_ocs, f);
}
} // namespace

void CLandingGear::init(const SAeroplaneType& type, const bool* partsPresent)
{
    m_pPartsPresent = partsPresent;
    m_bStrikes = false;
    m_Posts.assign(type.wheels.size(), CGearPost());
    for (size_t i = 0; i < m_Posts.size(); ++i)
    {
        CWheel& wheel = m_Posts[i].m_Wheel;
        const SWheelSpec& spec = type.wheels[i];
        wheel.m_pSpec = &spec;
        wheel.m_pPost = &m_Posts[i];
        wheel.m_bRetractable = spec.retractable;
        wheel.m_fRadius = spec.radius;
        std::copy(std::begin(spec.position), std::end(spec.position), wheel.m_Position);
    }
    m_Contacts.assign(type.contacts.size(), SContactPoint());
    for (size_t i = 0; i < m_Contacts.size(); ++i)
    {
        SContactPoint& point = m_Contacts[i];
        point.spec = &type.contacts[i];
        std::copy(std::begin(point.spec->position), std::end(point.spec->position), point.position);
        point.item = type.items.empty() ? -1 : 0;
        for (size_t k = 0; k < type.items.size(); ++k)
            if (strcasecmp(type.items[k].c_str(), point.spec->part.c_str()) == 0)
                point.item = static_cast<int32_t>(k);
    }
    m_dGearTime = type.gearTime;
    m_bDown = true;
    m_dLife = 1;
}

void CLandingGear::settle()
{
    for (CGearPost& post : m_Posts)
        if (post.m_Wheel.m_bRetractable)
            post.m_dPhase = m_bDown ? 1 : 0;
}

bool CLandingGear::isRetractionGear() const
{
    for (const CGearPost& post : m_Posts)
        if (post.m_Wheel.m_bRetractable)
            return true;
    return false;
}

void CLandingGear::simulateRetraction(double dt)
{
    for (CGearPost& post : m_Posts)
    {
        if (!post.m_Wheel.m_bRetractable)
            continue;
        // A post carrying weight does not fold.
        if (!m_bDown && post.m_Wheel.m_bContact)
            continue;
        CLinearFilter::linearIncrement(post.m_dPhase, m_bDown ? 1 : 0, m_dGearTime, dt);
    }
}

CGearPost* CLandingGear::getPointerToGearPost(int32_t i)
{
    return i >= 0 && i < getNumGearItems() ? &m_Posts[static_cast<size_t>(i)] : nullptr;
}

double CLandingGear::getGearPosition() const
{
    double sum = 0;
    int count = 0;
    for (const CGearPost& post : m_Posts)
        if (post.m_Wheel.m_bRetractable)
        {
            sum += post.m_dPhase;
            ++count;
        }
    return count ? sum / count : 1;
}

bool CLandingGear::anyTouches(bool CWheel::*wheelFlag, bool SContactPoint::*pointFlag) const
{
    for (const CGearPost& post : m_Posts)
        if (post.m_Wheel.*wheelFlag)
            return true;
    for (const SContactPoint& point : m_Contacts)
        if (point.*pointFlag)
            return true;
    return false;
}

bool CLandingGear::isAnyContact() const
{
    return anyTouches(&CWheel::m_bContact, &SContactPoint::contact);
}

bool CLandingGear::isTouchingWater() const
{
    return anyTouches(&CWheel::m_bWater, &SContactPoint::water);
}

void CLandingGear::calcContactForces(const CDynamicBody& body, const double cog[3], const CEarth_Terrain& terrain,
                                     const CControlSystem& controls, double dt, Vec3& force_ocs, Vec3& moment_ocs)
{
    const Vec3 cg(cog[0], cog[1], cog[2]);
    const double clearAbove = static_cast<double>(terrain.getHighestHeight()) + kProbeClearance;
    // A leg that carries nothing this step, written as a point out of touch.
    const auto leaveUnloaded = [](CGearPost& post) {
        core::storeChanged(post.m_Wheel.m_bContact, false);
        core::storeChanged(post.m_Wheel.m_bWater, false);
        core::storeChanged(post.m_Wheel.m_dNormal, 0.0);
        core::storeChanged(post.m_dCompression, 0.0);
    };
    for (CGearPost& post : m_Posts)
    {
        CWheel& wheel = post.m_Wheel;
        const SWheelSpec& spec = *wheel.m_pSpec;
        // Only a leg that is down and locked carries the aeroplane; a leg
        // on its way folds under the load, a broken one carries nothing.
        if (post.m_dPhase < 0.999 || post.m_bBroken)
        {
            leaveUnloaded(post);
            core::storeChanged(wheel.m_dRPM, CAperiodicFilter::lag(wheel.m_dRPM, 0, 2, dt));
            continue;
        }
        const Vec3 centre = Vec3(wheel.m_Position[0], wheel.m_Position[1], wheel.m_Position[2]) - cg;
        const Vec3 bottom = centre - Vec3(0, wheel.m_fRadius, 0);
        const SProbe hit = probe(body, terrain, clearAbove, bottom);
        if (!hit.touching)
        {
            leaveUnloaded(post);
            core::storeChanged(wheel.m_dRPM, CAperiodicFilter::lag(wheel.m_dRPM, 0, 8, dt));
            continue;
        }
        const double stroke = spec.travel;
        double spring = spec.stiffness * std::fmin(hit.depth, stroke);
        if (hit.depth > stroke)
            spring += spec.stiffness * kBottomStiffness * (hit.depth - stroke);
        const double closing = hit.velocity.dot(hit.normal);
        if (spec.sinkLimit > 0 && -closing > spec.sinkLimit && !hit.water)
        {
            leaveUnloaded(post);
            breakLeg(post);
            continue;
        }
        double normal = spring - spec.damping * closing;
        if (hit.water)
            normal = spring * kWaterStiffness - spec.damping * kWaterStiffness * closing;
        if (!(normal > 0))
            normal = 0;
        wheel.m_bContact = true;
        wheel.m_bWater = hit.water;
        wheel.m_Properties = terrain.getTerrainProperties(hit.point[0], hit.point[2]);
        if (hit.water)
            wheel.m_Properties.m_aValues[0] = 1;
        wheel.m_dNormal = normal;
        post.m_dCompression = CMathematics::limitValue(hit.depth / stroke, 0, 1);

        // The wheel's rolling direction: the aircraft's x turned by the steering.
        double steer = 0;
        const bool castor = spec.castor && !m_bTailWheelLock;
        if (spec.steering > 0)
            steer = spec.steering * controls.getSurface(CControlSystem::CHANNEL_YAW);
        // Steering right turns the wheel's front towards +z.
        const Vec3 heading_ocs(std::cos(steer), 0, std::sin(steer));
        Vec3 forward = alongSurface(body.toWorld(heading_ocs), hit.normal).normalized();
        const Vec3 side = Math::cross(forward, hit.normal); // to the wheel's right
        const Vec3 slide = alongSurface(hit.velocity, hit.normal);
        const double vLong = slide.dot(forward);
        const double vSide = slide.dot(side);
        wheel.m_dGroundSpeed = vLong;
        wheel.m_dRPM = vLong / (spec.radius * 6.283185307179586) * 60.0;

        Vec3 friction(0, 0, 0);
        if (hit.water)
            friction = slide * (-kWaterDrag * normal / (slide.length() + kSlipSpeed));
        else
        {
            // Brakes: each side's pedal on the wheels of its side, both on the centre line.
            double brake = 0;
            if (spec.brake > 0)
            {
                const double z = spec.position[2];
                brake = z > 0.05 ? controls.getBrake(1)
                        : z < -0.05 ? controls.getBrake(0)
                                    : 0.5 * (controls.getBrake(0) + controls.getBrake(1));
                brake *= spec.brake;
            }
            const double longitudinal = -(spec.rolling + brake * spec.grip) * normal * slipFactor(vLong);
            const double lateral = -(castor ? 0.05 : 1.0) * spec.grip * normal * slipFactor(vSide);
            friction = forward * longitudinal + side * lateral;
            const double limit = spec.grip * normal;
            const double size = friction.length();
            if (size > limit && size > 0)
                friction *= limit / size;
            if (spec.sideLimit > 0 && std::fabs(vSide) > kSideSkidSpeed && std::fabs(friction.dot(side)) > spec.sideLimit)
            {
                breakLeg(post);
                continue;
            }
        }
        addAt(body, bottom, hit.normal * normal + friction, force_ocs, moment_ocs);
    }
    for (SContactPoint& point : m_Contacts)
    {
        if (m_pPartsPresent && point.item >= 0 && !m_pPartsPresent[point.item])
        {
            leaveUntouched(point);
            continue;
        }
        const Vec3 r = Vec3(point.position[0], point.position[1], point.position[2]) - cg;
        const SProbe hit = probe(body, terrain, clearAbove, r);
        if (!hit.touching)
        {
            leaveUntouched(point);
            continue;
        }
        const SContactPointSpec& spec = *point.spec;
        const double closing = hit.velocity.dot(hit.normal);
        if (!hit.water)
            noteStrike(point, -closing);
        const double scale = hit.water ? kWaterStiffness : 1.0;
        double normal = scale * (spec.stiffness * hit.depth - spec.damping * closing);
        // Within one step the push at most lifts the point out of the ground:
        // over a long step, at the end of a long lever (a wing tip, the
        // tail), the stiff spring would throw it back faster than it came.
        if (dt > 0)
            normal = std::fmin(normal, effectiveMass(body, r, hit.normal) * (hit.depth / dt - closing) / dt);
        if (!(normal > 0))
            normal = 0;
        point.contact = true;
        point.water = hit.water;
        point.normal = normal;
        const Vec3 slide = alongSurface(hit.velocity, hit.normal);
        const double speed = slide.length();
        const double mu = hit.water ? kWaterDrag : spec.friction;
        Vec3 friction(0, 0, 0);
        if (speed > 0)
            friction = slide * (-mu * normal * slipFactor(speed) / speed);
        addAt(body, r, hit.normal * normal + friction, force_ocs, moment_ocs);
    }
}

double CLandingGear::calcStrikeDamage(double speed, double limit)
{
    if (!(limit > 0) || !(speed > limit))
        return 0;
    return (speed * speed - limit * limit) / (3 * limit * limit);
}

void CLandingGear::noteStrike(SContactPoint& point, double speed)
{
    if (!(speed > point.strike))
        return;
    const double limit = point.spec->strikeLimit;
    const double damage = calcStrikeDamage(speed, limit) - calcStrikeDamage(point.strike, limit);
    point.strike = speed;
    if (damage > 0)
    {
        point.damage += damage;
        m_bStrikes = true;
    }
}

void CLandingGear::breakLeg(CGearPost& post)
{
    post.m_bBroken = true;
    post.m_dCompression = 0;
    post.m_Wheel.m_bContact = false;
    post.m_Wheel.m_dNormal = 0;
    const double share = m_Posts.empty() ? 1 : 1.0 / static_cast<double>(m_Posts.size());
    m_dLife = std::max(0.0, m_dLife - share);
}

int32_t CLandingGear::getBrokenLegs() const
{
    return static_cast<int32_t>(
        std::count_if(m_Posts.begin(), m_Posts.end(), [](const CGearPost& post) { return post.m_bBroken; }));
}

bool CLandingGear::isTailWheelLockable() const
{
    return std::any_of(m_Posts.begin(), m_Posts.end(),
                       [](const CGearPost& post) { return post.m_Wheel.m_pSpec && post.m_Wheel.m_pSpec->castor; });
}

bool CLandingGear::isTailWheelControllable() const
{
    return std::any_of(m_Posts.begin(), m_Posts.end(),
                       [](const CGearPost& post) { return post.m_Wheel.m_pSpec && post.m_Wheel.m_pSpec->steering > 0; });
}
} // namespace Kestrin
