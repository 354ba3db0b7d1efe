// Terrain following of land objects: the object is kinematic, its height,
// fall, landing, drowning and tilt come from cached terrain probes. The
// moving subclasses run these steps; static ones replace some of them.
#include "vehicles/LandObject.h"

#include "objects/MathHelpers.h"

#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr int kSecondProbePeriod = 100; // ticks between two steps of probe 1
constexpr int kWaterCheckPeriod = 100;
constexpr double kCornerDrop = 8;       // a corner is looked for this far below the object
constexpr double kForceQueryMargin = 0.05;
constexpr float kLeastAlignFactor = 0.025f;
constexpr float kAlignScale = 0.25f;
constexpr double kWaterLine = 0.01;
constexpr float kWaterValue = 0.2f;     // the landscape's water value from which it is water
constexpr double kBedMargin = 0.25;
constexpr float kImpactRestitution = 1.1f;
constexpr float kRoughnessSmoothing = 0.1f;
constexpr float kTipDelay = 0.1f;       // airborne this long, the object tips over
constexpr double kGroundSideKeep = 0.975;
constexpr float kSinkKeep = 0.7f;       // of the velocity per tick while sinking
constexpr float kSinkPull = 0.3f;       // of the diving speed per tick
constexpr double kWaterLookAhead = 25;
constexpr double kSunkRemovalDepth = 3; // times the critical water level

void normalized(const double* v, double* out)
{
    out[0] = v[0];
    out[1] = v[1];
    out[2] = v[2];
    normalize3d(out);
}

// out := normalised (a x + b y).
void blend(double a, const double* x, double b, const double* y, double* out)
{
    for (int i = 0; i < 3; ++i)
        out[i] = a * x[i] + b * y[i];
    normalize3d(out);
}

// Two unit axes square to a kept one: first = hint x kept, then second =
// kept x first.
void squareTo(const double* kept, const double* hint, double* first, double* second)
{
    cross3d(hint, kept, first);
    normalize3d(first);
    cross3d(kept, first, second);
    normalize3d(second);
}

// The axes of m from the unit forward and a lateral hint: up = lateral x
// forward, then the lateral axis again square to both.
void setUprightRows(double* m, const double* lateralHint, const double* forward)
{
    double up[3], lateral[3];
    squareTo(forward, lateralHint, up, lateral);
    setAxisRows(m, forward, up, lateral);
}

double meanHeight(const double corners[4][3])
{
    return (corners[0][1] + corners[1][1] + corners[2][1] + corners[3][1]) / 4;
}
} // namespace

void setAxisRows(double* m, const double* x, const double* y, const double* z)
{
    const double* axes[3] = {x, y, z};
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 3; ++i)
            m[row * 4 + i] = axes[row][i];
}

void CLandObject::getCornerPoints(double corners[4][3]) const
{
    double forward[3], up[3], side[3];
    normalized(m_Orientation, forward);
    normalized(m_Orientation + 4, up);
    cross3d(forward, up, side);
    normalize3d(side);
    // A 4 m by 2 m footprint: front left, front right, back right, back left.
    const double f[4] = {2, 2, -2, -2};
    const double s[4] = {-1, 1, 1, -1};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 3; ++i)
            corners[c][i] = m_Position[i] + f[c] * forward[i] + s[c] * side[i];
}

void CLandObject::initGroundProbes()
{
    MissionManagerSpace::DBLandscape* land = landscape();
    if (land)
        m_Position[1] = land->getHeight(m_Position[0], m_Position[2], nullptr, SURFACE_WATER);
    updateCornerPoints();
    for (auto& corner : m_Corners)
        corner[1] = std::max(corner[1] - kCornerDrop, landscapeHeight(corner[0], corner[2], SURFACE_FOOTPRINT, corner[1]));
    m_Position[1] = std::max(m_Position[1], meanHeight(m_Corners));
    const int32_t kinds[kProbes] = {SURFACE_MAIN_GROUND, SURFACE_SECOND_GROUND, SURFACE_WATER, SURFACE_SOLID_BED};
    m_bProbesBound = 0;
    for (int i = 0; i < kProbes; ++i)
    {
        m_Probes[i].landscape = land;
        m_Probes[i].thread = getOwner();
        resetTerrainProbe(m_Probes[i], m_Position[0], m_Position[1], m_Position[2], kinds[i]);
    }
    m_dSecondGroundHeight = m_Probes[1].height;
}

void CLandObject::bindGroundProbes(const MissionManagerSpace::DBLandscape* terrain)
{
    // Once every probe has its landscape, binding changes nothing until the
    // probes are set up again; the probes a tick does not step (the second
    // ground and the water) are then not read for it.
    if (m_bProbesBound)
        return;
    bool bound = true;
    for (STerrainProbe& probe : m_Probes)
    {
        bindTerrainProbe(probe, terrain, getOwner());
        bound = bound && probe.landscape;
    }
    m_bProbesBound = bound ? 1 : 0;
}

float CLandObject::getSurfaceHeightDifference() const
{
    return static_cast<float>(m_Probes[0].height - m_dSecondGroundHeight);
}

void CLandObject::stepSecondGroundProbe(float dt, const double* p, float* plane, bool fine)
{
    stepTerrainProbe(m_Probes[1], dt, p[0], p[1], p[2], plane, fine);
    m_dSecondGroundHeight = m_Probes[1].height;
}

// The parts of the ground contact most ticks leave out (the water, the
// ground's roughness after a query, a landing) lie out of line: their code
// then stays off the lines the common tick runs through.
bool CLandObject::stepWaterSurface(float dt, bool fine, double& ground, double bed)
{
    const double* p = m_Position;
    stepTerrainProbe(m_Probes[2], dt, p[0], p[1], p[2], nullptr, fine);
    const double surface = m_Probes[2].height;
    if (surface + kWaterLine < ground || surface + kWaterLine < p[1])
        return false;
    const MissionManagerSpace::DBLandscape* land = landscape();
    const bool water = land && (land->getWater(p[0], p[2]) > kWaterValue || (land->getSeaDesc().m_bSea && p[1] < 0));
    if (!water)
        return false;
    ground = bed;
    if (!m_bInWater && std::fabs(m_fLastGroundHeight - p[1]) > 0.1 * m_fCriticalHeightLevel)
        spawnWaterDropObject(static_cast<float>(m_fLastGroundHeight - p[1]));
    if (surface - bed > m_fCriticalWaterLevel)
        setSunk();
    return true;
}

void CLandObject::takeSurfaceRoughness()
{
    m_Probes[0].queried = 0;
    MissionManagerSpace::DBLandscape* land = landscape();
    const MissionManagerSpace::CDBSurface* surface = land ? land->getDBSurface() : nullptr;
    m_fSurfaceRoughness =
        surface ? surface->getSurfaceRoughness(m_Probes[0].hitPoint[0], m_Probes[0].hitPoint[2], false) : 0.0f;
}

void CLandObject::landOnGround(double ground, double bed, bool inWater, float dt)
{
    if (!inWater && !(ground - kBedMargin > bed))
        spawnLandDropObject(static_cast<float>(m_fLastGroundHeight - m_Position[1]));
    const double vy = m_Velocity[1];
    const float impulse = vy <= 0 && dt > 0 ? std::fabs(kImpactRestitution * m_fMass * static_cast<float>(vy)) / dt : 0.0f;
    applyImpactDamage(impulse, nullptr);
}

void CLandObject::updateGroundContact(double timeStep)
{
    if (m_bParked || m_bSunk)
        return;
    const float dt = static_cast<float>(timeStep);
    const double* p = m_Position;
    const bool fine = !m_bOnGround;
    // Asked once for the probes and the corners below.
    const MissionManagerSpace::DBLandscape* terrain = landscape();
    bindGroundProbes(terrain);
    if (getBodyTicks() % kSecondProbePeriod == 0)
        stepSecondGroundProbe(dt, p, m_GroundPlane, fine);
    stepTerrainProbe(m_Probes[0], dt, p[0], p[1], p[2], m_GroundPlane, fine);
    stepTerrainProbe(m_Probes[3], dt, p[0], p[1], p[2], nullptr, fine);
    double ground = m_Probes[0].height;
    const double bed = m_Probes[3].height;
    const float clearance = getGroundClearance();

    if (m_bUseDistortions)
    {
        // The footprint's corners: the ground under them, the deepest drop.
        m_bDistortionActive = 1;
        updateCornerPoints();
        double drop = 0;
        for (auto& corner : m_Corners)
        {
            const double below = terrain ? terrain->getHeight(corner[0], corner[2], nullptr, SURFACE_FOOTPRINT) : corner[1];
            const double lowered = std::max(corner[1] - kCornerDrop, below);
            drop = std::max(drop, corner[1] - lowered);
            corner[1] = lowered;
        }
        const double mean = meanHeight(m_Corners);
        m_fAlignFactor = drop >= clearance ? std::max(kAlignScale * clearance / static_cast<float>(drop), kLeastAlignFactor)
                                           : 1.0f;
        ground = std::max(mean, ground);
        if (mean < ground - clearance - kForceQueryMargin)
            m_Probes[0].forceQuery = 1;
    }

    // Water: the bed lies below the ground and the object is at the water
    // surface there.
    const bool inWater = ground > bed && stepWaterSurface(dt, fine, ground, bed);
    setInWater(inWater);

    if (m_bOnGround)
    {
        m_fAirborneTime = 0;
        m_fLastGroundHeight = static_cast<float>(p[1]);
        if (m_Probes[0].queried)
            takeSurfaceRoughness();
    }
    else
        m_fSurfaceRoughness = 0;
    m_fRoughness += kRoughnessSmoothing * (m_fSurfaceRoughness - m_fRoughness);

    if (m_Position[1] > ground + clearance)
    {
        setOnGround(false);
        m_fAirborneTime += dt;
        return;
    }
    // Landing or standing.
    if (!m_bOnGround && std::fabs(m_fLastGroundHeight - m_Position[1]) > m_fCriticalHeightLevel)
        landOnGround(ground, bed, inWater, dt);
    m_Position[1] = ground;
    setOnGround(true);
    m_fAirborneTime = 0;
}

void CLandObject::placeContactProbe(SGroundContactPoint& point)
{
    const double* w = point.worldPoint;
    point.probe.landscape = landscape();
    point.probe.thread = getOwner();
    resetTerrainProbe(point.probe, w[0], w[1], w[2], SURFACE_MAIN_GROUND);
    point.probeInWater = 0;
}

void CLandObject::updateContactPoints(double timeStep)
{
    if (m_bParked || m_bSunk)
        return;
    const float clearance = getGroundClearance();
    for (int c = 0; c < 2; ++c)
    {
        SGroundContactPoint& point = m_ContactPoints[c];
        const double offset[3] = {point.localOffset[0], point.localOffset[1], point.localOffset[2]};
        for (int i = 0; i < 3; ++i)
            point.worldPoint[i] = m_Position[i] + offset[0] * m_Orientation[i] + offset[1] * m_Orientation[4 + i] +
                                  offset[2] * m_Orientation[8 + i];
        const double* w = point.worldPoint;
        if (point.plane[0] == 0 && point.plane[1] == 0 && point.plane[2] == 0 && point.plane[3] == 0)
            placeContactProbe(point);
        const uint8_t inWater = m_bInWater ? 1 : 0;
        if (point.probeInWater != inWater)
        {
            point.probe.surfaceKind = inWater ? SURFACE_WATER : SURFACE_MAIN_GROUND;
            point.probeInWater = inWater;
        }
        stepTerrainProbe(point.probe, static_cast<float>(timeStep), w[0], w[1], w[2], point.plane, !m_bOnGround);
        point.airborne = w[1] > clearance + point.probe.height ? 1 : 0;
        if (!point.airborne)
            point.worldPoint[1] = point.probe.height;
    }
}

void CLandObject::alignToGround(float timeStep)
{
    keepPreviousRows();
    double* m = m_Orientation;
    if (m_bOnGround)
    {
        if (m_ContactPoints[0].airborne && m_ContactPoints[1].airborne)
            return;
        if (!m_bUseDistortions)
        {
            // Along the line of the two contact points, up their planes' mean.
            m_fAirborneTime = 0;
            const double* a = m_ContactPoints[0].worldPoint;
            const double* b = m_ContactPoints[1].worldPoint;
            const float* na = m_ContactPoints[0].plane;
            const float* nb = m_ContactPoints[1].plane;
            double along[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
            double up[3] = {static_cast<double>(na[0]) + nb[0], static_cast<double>(na[1]) + nb[1],
                            static_cast<double>(na[2]) + nb[2]};
            double side[3], forward[3];
            normalize3d(along);
            normalize3d(up);
            squareTo(up, along, side, forward);
            setAxisRows(m, forward, up, side);
            std::copy(side, side + 3, m_GroundSide);
            return;
        }
        // The footprint's corners, blended with the current axes.
        double side[3], forward[3];
        for (int i = 0; i < 3; ++i)
        {
            side[i] = (m_Corners[1][i] + m_Corners[2][i]) / 2 - (m_Corners[0][i] + m_Corners[3][i]) / 2;
            forward[i] = (m_Corners[0][i] + m_Corners[1][i]) / 2 - (m_Corners[2][i] + m_Corners[3][i]) / 2;
        }
        normalize3d(side);
        normalize3d(forward);
        std::copy(side, side + 3, m_GroundSide);
        const double a = m_fAlignFactor;
        double n[3], f[3];
        blend(a, side, 1 - a, m + 8, n);
        blend(a, forward, 1 - a, m, f);
        setUprightRows(m, n, f);
        return;
    }
    alignInAir(timeStep);
}

void CLandObject::alignInAir(float timeStep)
{
    // In the air: the lateral axis keeps toward the ground's.
    double* m = m_Orientation;
    const double a = m_fAlignFactor;
    double n[3], forward[3];
    blend(a, m_GroundSide, 1 - a, m + 8, n);
    normalized(m, forward);
    setUprightRows(m, n, forward);
    if (m_fAirborneTime > kTipDelay)
    {
        // Tips about the horizontal axis across its heading.
        double axis[3] = {-m[2], 0, m[0]};
        normalize3d(axis);
        double rotation[16];
        axisAngleToMatrix4d(rotation, axis, timeStep * airborneTipRate());
        double turned[16];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                turned[r * 4 + c] = m[r * 4] * rotation[c] + m[r * 4 + 1] * rotation[4 + c] + m[r * 4 + 2] * rotation[8 + c];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r * 4 + c] = turned[r * 4 + c];
        blend(kGroundSideKeep, m_GroundSide, 1 - kGroundSideKeep, m + 8, m_GroundSide);
    }
}

void CLandObject::updateReplicaGround(double timeStep)
{
    const float dt = static_cast<float>(timeStep);
    const double* p = getPosition();
    float scratch[4];
    bindGroundProbes(landscape());
    stepTerrainProbe(m_Probes[0], dt, p[0], p[1], p[2], scratch, false);
    stepTerrainProbe(m_Probes[3], dt, p[0], p[1], p[2], nullptr, false);
    if (getBodyTicks() % kSecondProbePeriod == 0)
        stepSecondGroundProbe(dt, p, nullptr, false);
}

void CLandObject::sink(float timeStep)
{
    setCachedHealth(0);
    setDead(true);
    m_Velocity[0] *= kSinkKeep;
    m_Velocity[2] *= kSinkKeep;
    m_Velocity[1] = kSinkKeep * m_Velocity[1] - kSinkPull * m_fDivingSpeed;
    for (int i = 0; i < 3; ++i)
        m_Position[i] += m_Velocity[i] * timeStep;
    if (std::fabs(m_Probes[2].height - m_Position[1]) > kSunkRemovalDepth * m_fCriticalWaterLevel)
        markForRemoval(true);
}

void CLandObject::checkWaterNearby()
{
    if (getBodyTicks() % kWaterCheckPeriod != 0)
        return;
    const MissionManagerSpace::DBLandscape* land = landscape();
    if (!land)
        return;
    const double* p = m_Position;
    const bool here = land->isWater(p[0], p[2]);
    const double speed = std::sqrt(m_Velocity[0] * m_Velocity[0] + m_Velocity[2] * m_Velocity[2] + m_Velocity[1] * m_Velocity[1]);
    bool ahead = here;
    if (speed > 0)
        ahead = land->isWater(p[0] + kWaterLookAhead * m_Velocity[0] / speed, p[2] + kWaterLookAhead * m_Velocity[2] / speed);
    // Set while either holds, cleared once neither does.
    m_bWaterNearby = here || ahead ? 1 : 0;
}
} // namespace SimulationSystem
