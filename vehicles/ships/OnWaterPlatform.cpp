/*
 * Moves a floating hull by adding up forces at points and then handing over to CPlatform::step.
 * Buoyancy and weight come first, because they yield the immersion that the planing lift needs;
 * hull drag comes before that lift, which takes its longitudinal part and its point. The shallow
 * flag is set after the forces, so it changes waves and drag only from the next step.
 * getWaterHeightCached stands apart: it serves remembered heights per cell, while the forces ask
 * the water directly.
 */
#include "vehicles/ships/OnWaterPlatform.h"

#include "vehicles/ships/ShipIds.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace SimulationSystem
{
std::atomic<uint64_t> COnWaterPlatform::s_uCacheHits{0};
std::atomic<uint64_t> COnWaterPlatform::s_uCacheMisses{0};

namespace
{
constexpr double kInvTwo31 = 4.656612873077393e-10; // 2^-31
constexpr double kInvTwo32 = 2.3283064365386963e-10; // 2^-32
constexpr double kSphereRadius = 0.2387324;           // 3 / (4 pi)
constexpr double kSphereCap = 0.5235988;              // pi / 6
constexpr double kPi = 3.14159265358979;

using Math::dot;
using Math::length3;
} // namespace

void COnWaterPlatform::initWater(const CFGREADER* config, IWaterWorld* world)
{
    m_pWorld = world;
    loadConfig(config);
    m_fCx = 1000;
    m_fCwx = 5000;
    m_FrictionPos[0] = m_FrictionPos[2] = 0;
    m_FrictionPos[1] = -m_fHeight;
    if (config)
    {
        m_fCx = config->GetVarFloat("cx", 1000.0f);
        // cwx falls back to cw, and cwz to 40 times the cwx that results: cw = 6000 alone gives
        // cwx 6000 and cwz 240000.
        const float cw = config->GetVarFloat("cw", 5000.0f);
        m_fCwx = config->GetVarFloat("cwx", cw);
        m_fCwz = config->GetVarFloat("cwz", 40 * m_fCwx);
        config->GetVarFloatVector(m_FrictionPos, 3, "FrictionPos");
        m_fGlidingK = config->GetVarFloat("GlidingK", 0.0f);
        m_fGlidingPosK = config->GetVarFloat("GlidingPosK", 1.0f);
        m_bDebugInfo = config->GetVarBoolean("debuginfo", false) ? 1 : 0;
        m_fMaxWaveTime = config->GetVarFloat("MaxWaveTime", 7.0f);
        m_fWavePointSize = config->GetVarFloat("WavePointSize", 3.0f);
        m_fMaxWave = config->GetVarFloat("MaxWave", 70000.0f);
    }
    else
        m_fCwz = 40 * m_fCwx;
    // One wave point for each 40 square metres of hull plus one: 100 x 20 gives 51. The count
    // stays within 1 .. 4097.
    const double area = std::max(0.0, static_cast<double>(m_fLength) * m_fWidth * 0.025);
    const size_t count = 1 + static_cast<size_t>(std::min(area, 4096.0));
    m_WavePoints.assign(count, SWavePoint());
    for (SWavePoint& point : m_WavePoints)
    {
        placeWavePoint(point);
        point.age = static_cast<float>((0.5 - static_cast<double>(m_pWorld ? m_pWorld->drawRandom() : 0) * kInvTwo32) *
                                       m_fMaxWaveTime);
    }
    for (SWaterCacheEntry& entry : m_Cache)
        entry = SWaterCacheEntry();
}

// Maps a signed 32-bit draw to -1 .. 1 with its sign turned: 2^30 gives -0.5. Without a world it
// is 0.
double COnWaterPlatform::randomUnit()
{
    return m_pWorld ? static_cast<double>(m_pWorld->drawRandom()) * -kInvTwo31 : 0.0;
}

void COnWaterPlatform::placeWavePoint(SWavePoint& point)
{
    point.local[0] = randomUnit() * m_fLength * 0.5;
    point.local[1] = -m_fHeight * 0.5;
    point.local[2] = randomUnit() * m_fWidth * 0.5;
    point.age = 0;
}

double COnWaterPlatform::waterAt(double x, double z) const
{
    return m_pWorld && m_pWorld->hasWater() ? m_pWorld->waterHeight(x, z, WATER_WAVES) : 0.0;
}

// The given height is ignored: the platform is put on the water surface.
void COnWaterPlatform::setPlatformPosition(const double position[3])
{
    const double at[3] = {position[0], waterAt(position[0], position[2]), position[2]};
    CPlatform::setPlatformPosition(at);
}

void COnWaterPlatform::addBuoyancy(float& immersionSum)
{
    if (m_bDebugInfo)
        m_sVolumeText = "SHIP VOLUMES: ";
    bool first = true;
    for (const SBuoyancyPoint& point : m_Points)
    {
        double p[3];
        toWorld(point.local, p);
        const double h = waterAt(p[0], p[2]);
        // Each point is a sphere of its volume; the minimum radius keeps the division by 2 * r
        // below valid for a volume of 0.
        const double r = std::max(0.1, std::cbrt(point.volume * kSphereRadius));
        const double b = std::clamp(h - (p[1] - r), 0.0, 2 * r);
        immersionSum += static_cast<float>(b / (2 * r));
        if (b > 0)
        {
            // a2 is the squared radius of the circle where the water surface cuts the sphere, and
            // the next line is the volume of the cap below it. With r = 1 and b = 1, a2 is 1 and
            // the volume 2.094, half the sphere. Fully submerged, a2 is 0 and the damping
            // vanishes.
            const double a2 = std::fabs(r * r - (r - b) * (r - b));
            const double immersed = (b * b + 3 * a2) * b * kSphereCap;
            const double lift[3] = {0, immersed * kWaterDensity * kGravity, 0};
            addForce(lift, p);
            double v[3];
            velocityAt(p, v);
            const double damping[3] = {0, -m_fCx * kPi * a2 * v[1], 0};
            addForce(damping, p);
            if (m_bDebugInfo)
            {
                char text[32];
                std::snprintf(text, sizeof text, first ? "%.1f" : ",%.1f", immersed);
                m_sVolumeText += text;
                first = false;
            }
        }
        const double weight[3] = {0, -kGravity * point.massShare, 0};
        addForce(weight, p);
    }
    if (m_bDebugInfo)
        m_sVolumeText += "\n";
}

void COnWaterPlatform::addWaves(float dt)
{
    for (SWavePoint& point : m_WavePoints)
    {
        point.age += dt;
        if (point.age >= m_fMaxWaveTime)
            placeWavePoint(point);
        double p[3];
        toWorld(point.local, p);
        const double h = waterAt(p[0], p[2]);
        // Only points at least 1 m under water are pushed, and less with depth: with a size of 3
        // the factor is 0.67 at 1 m, 0.33 at 2 m and 0 from 3 m down.
        double s = 0;
        if (!(p[1] > h - 1) && m_fWavePointSize > 0)
            s = 1 - std::clamp(h - p[1], 0.0, static_cast<double>(m_fWavePointSize)) / m_fWavePointSize;
        const double q = m_fMaxWaveTime > 0 ? 2.0 * point.age / m_fMaxWaveTime : 0.0;
        // One swell up, then one down: over 7 s, w is 1 at 1.75 s, 0 at 3.5 s and -1 at 5.25 s. It
        // is 0 at both ends, so moving a point to a new place causes no jolt.
        const double w = q < 1 ? 1 - (2 * q - 1) * (2 * q - 1) : (2 * (q - 1.5)) * (2 * (q - 1.5)) - 1;
        const double push[3] = {0, m_fMaxWave * w * s, 0};
        addForce(push, p);
    }
}

void COnWaterPlatform::addHullDrag(double longitudinal[3], double dragPoint[3])
{
    const double v[3] = {m_Velocity[0], m_Velocity[1], m_Velocity[2]};
    const double speed = length3(v);
    double n[3] = {v[0], v[1], v[2]};
    if (speed > 0)
        for (double& x : n)
            x /= speed;
    const double c = dot(forward(), n);
    bool along = std::fabs(c) >= 0.5;
    if (!along)
    {
        // A hull that heaves while running ahead can fail the first test; without the vertical
        // part it still counts as moving along its heading. The limit of 0.5 stands for 60
        // degrees.
        double h[3] = {v[0], 0, v[2]};
        const double hl = length3(h);
        if (hl > 0)
        {
            for (double& x : h)
                x /= hl;
            along = std::fabs(dot(forward(), h)) >= 0.5;
        }
    }
    const bool capsized = up()[1] < 0.1;
    const double kLong = -speed * m_fCwx * m_fTotalVolume * c;
    const double kLat = -speed * m_fCwz * m_fTotalVolume * dot(side(), n);
    double f[3];
    for (int j = 0; j < 3; ++j)
    {
        longitudinal[j] = kLong * forward()[j];
        f[j] = longitudinal[j] + kLat * side()[j];
    }
    if (!along || m_bShallow || capsized)
    {
        // Broadside, in shallow water or capsized, the sideways coefficient brakes the whole
        // motion; longitudinal keeps its value for the planing lift.
        for (int j = 0; j < 3; ++j)
            f[j] = -speed * m_fCwz * m_fTotalVolume * n[j];
        if (m_bShallow)
            f[1] = 0;
    }
    const double magnitude = length3(f);
    const double cap = kMaxDragDeceleration * static_cast<double>(m_fMass);
    if (magnitude > 0 && magnitude / m_fMass > kMaxDragDeceleration)
        for (double& x : f)
            x *= cap / magnitude;
    for (int j = 0; j < 3; ++j)
        dragPoint[j] = m_Position[j] + m_FrictionPos[0] * forward()[j] + m_FrictionPos[1] * up()[j] +
                       m_FrictionPos[2] * side()[j];
    addForce(f, dragPoint);
}

void COnWaterPlatform::addPlaningLift(const double longitudinal[3], const double dragPoint[3])
{
    double n[3] = {m_Velocity[0], m_Velocity[1], m_Velocity[2]};
    const double speed = length3(n);
    if (speed > 0)
        for (double& x : n)
            x /= speed;
    const double k = 1 - forward()[1] * forward()[1];
    const double alongF = 0.5 * m_fLength * dot(forward(), n);
    const double alongS = 0.5 * m_fWidth * dot(side(), n);
    double point[3];
    for (int j = 0; j < 3; ++j)
        point[j] = m_fGlidingPosK * k * (alongF * forward()[j] + alongS * side()[j]);
    // Only x and z move to the drag point: a vertical force turns the hull the same at any height.
    point[0] += dragPoint[0];
    point[2] += dragPoint[2];
    // The immersion factor is full from one half on: 0.25 gives 0.5, 0.7 gives 1.
    const double lift[3] = {0, length3(longitudinal) * m_fGlidingK * k * 2 * std::min(m_fImmersion, 0.5f), 0};
    addForce(lift, point);
}

void COnWaterPlatform::step(float dt)
{
    float immersionSum = 0;
    addBuoyancy(immersionSum);
    // Without points the platform counts as fully immersed for the lift.
    m_fImmersion = m_Points.empty() ? 1.0f : immersionSum / static_cast<float>(m_Points.size());
    if (!m_bShallow)
        addWaves(dt);
    double longitudinal[3], dragPoint[3];
    addHullDrag(longitudinal, dragPoint);
    if (m_fGlidingK > 0.01f)
        addPlaningLift(longitudinal, dragPoint);
    if (m_pWorld && m_pWorld->hasWater())
        m_bShallow = m_pWorld->waterFactor(m_Position[0], m_Position[2]) < 1.0f ? 1 : 0;
    CPlatform::step(dt);
}

float COnWaterPlatform::getWaterHeightCached(double x, double z)
{
    // The limits keep the cast within int32_t. Division truncates towards zero, so the stretches
    // on both sides of 0 share one index.
    const int32_t cx = static_cast<int32_t>(std::clamp(x, -2e9, 2e9)) / kCacheCell;
    const int32_t cz = static_cast<int32_t>(std::clamp(z, -2e9, 2e9)) / kCacheCell;
    const int32_t now = m_pWorld ? m_pWorld->nowTick() : 0;
    const auto slotOf = [](uint32_t v) { return static_cast<int>(v & (kCacheSlots - 1)); };
    SWaterCacheEntry* slots[2] = {
        &m_Cache[slotOf(static_cast<uint32_t>(cx) * 13u + static_cast<uint32_t>(cz) * 23u)],
        &m_Cache[slotOf(static_cast<uint32_t>(cz) * 31u + static_cast<uint32_t>(cx) * 29u)]};
    // A hit returns the height of the point that filled the entry, which may lie elsewhere in the
    // cell.
    for (SWaterCacheEntry* slot : slots)
        if (slot->expiry > now && slot->cellX == cx && slot->cellZ == cz)
        {
            ++s_uCacheHits;
            return slot->height;
        }
    ++s_uCacheMisses;
    const float height = static_cast<float>(waterAt(x, z));
    // New entries live 50 to 81 ticks, spread so that they do not all expire together. When both
    // slots still hold live entries the height is returned without being stored.
    for (SWaterCacheEntry* slot : slots)
        if (slot->expiry <= now)
        {
            const int32_t r = m_pWorld ? m_pWorld->drawRandom() : 0;
            *slot = {cx, cz, height, now + 50 + (r & 31)};
            break;
        }
    return height;
}
} // namespace SimulationSystem
