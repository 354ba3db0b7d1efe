// The explosion of the whole aircraft, chosen by where it ends (in the air,
// on or along the ground or the water), the explosion of its fuel tanks
// with the fuel on board, and explosion points kept above the terrain.
#include "aircraft/Plane.h"

#include "aircraft/PlaneDamageMessages.h"
#include "aircraft/PlaneMessages.h"

#include "objects/BatchObject.h"
#include "objects/SimulationHost.h"

#include "platform/math/Angles.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Kestrin.h"

#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// Two steps ahead of the recorded velocity.
constexpr double kExplosionLead = 0.04;
// The comparison is strict: a led point exactly 5 above the surface still counts as an air
// explosion.
constexpr double kAirHeight = 5;
constexpr int32_t kSurfaceWater = 1;
// Differs from kSurfaceWater, so a missing terrain is handled as ground and not as water.
constexpr int32_t kNoSurface = 5;
// In radians, the unit in which the two elevations are compared.
constexpr double kAlongAngle = 45 * Math::kPi / 180;
constexpr double kHighExplosion = 2;
// The square of 20, compared with the squared airspeed so that no root is needed.
constexpr double kFastExplosionSquare = 400;
constexpr double kLeastFuelShare = 0.2;
enum : int32_t
{
    // These values index DamageObject::kExplosionTrash and DamageObject::kExplosionDetonation, so
    // their order must match both tables.
    KIND_AIR = 0,
    KIND_ALONG_GROUND = 1,
    KIND_GROUND = 2,
    KIND_ALONG_WATER = 3,
    KIND_WATER = 4,
};
} // namespace

// Copies the vector that explosionAirplane reads for its lead, its orientation and the fireballs,
// so it has to be set before that call to have an effect.
void CPlane::setExplosionVelocity(const double velocity[3])
{
    for (int i = 0; i < 3; ++i)
        m_ExplosionVelocity[i] = velocity[i];
}

// Sorts the explosion into one of the five kinds from the led point, the surface and the angle of
// the path, then creates the objects for that kind. It takes effect once per aircraft; later calls
// return at once.
void CPlane::explosionAirplane(int32_t attackerId)
{
    if (m_bExplosion)
        return;
    m_bExplosion = true;
    // Set here so that a later explosionFuelTanks returns early and adds no second blast. The
    // reverse does not hold: tanks that exploded first do not stop this method.
    m_bFuelTanksExploded = true;
    const char* const function = DamageFunction::kExplosionAirplane;
    // The physics body's place where there is one (a network copy has its body's).
    const double* position = m_pDynamicBody ? m_pDynamicBody->getPosition() : getPosition();
    double point[3] = {position[0], position[1], position[2]};
    // Without a terrain pair these defaults stand: the surface is at the body's own height and
    // level.
    double surface = point[1];
    float normal[3] = {0, 1, 0};
    Kestrin::CEarth_Terrain* terrain = m_pTerrain[0].get();
    if (terrain && m_pTerrainPoint)
    {
        m_pTerrainPoint->setPosition(point);
        double below[3];
        Kestrin::CNormal3D n;
        terrain->getGeneralSurfacePoint(point, below, n);
        n.get(normal);
        surface = below[1];
    }
    else
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, DamageText::kTerrainPairNull,
                                 getModelName().c_str());
    // A body below the surface explodes from the surface.
    point[1] = std::max(point[1], surface);
    const double* v = m_ExplosionVelocity;
    // At a vertical speed of -100 the lead lowers the point by 4, so a body 8 above the surface is
    // tested at 4 and counts as having hit it.
    for (int i = 0; i < 3; ++i)
        point[i] += v[i] * kExplosionLead;
    double azimuth = 0, elevation = 0;
    Kestrin::CDirectionMethods::calcAzimuthAndElevationByVector3D(v, azimuth, elevation);
    int32_t kind = KIND_AIR;
    if (m_pTerrainPoint)
    {
        // The lead may carry the point below the surface; the negative difference passes this test
        // too, and the point is then put back on the surface.
        if (point[1] - surface < kAirHeight)
        {
            const int32_t type = terrain ? terrain->getTerrainSurfaceType(point[0], point[2]) : kNoSurface;
            point[1] = surface;
            kind = type == kSurfaceWater ? KIND_WATER : KIND_GROUND;
            // Guards the division below and leaves out vertical or overhanging faces, which keep
            // the plain ground or water kind.
            if (normal[1] > 0)
            {
                // Keeps the horizontal velocity and solves the vertical part so that the vector is
                // perpendicular to the normal, that is, lies in the surface.
                const double tangent[3] = {v[0], -(normal[0] * v[0] + normal[2] * v[2]) / normal[1], v[2]};
                double tangentAzimuth = 0, tangentElevation = 0;
                Kestrin::CDirectionMethods::calcAzimuthAndElevationByVector3D(tangent, tangentAzimuth, tangentElevation);
                // On level ground the tangent's elevation is 0. A velocity of (100, -50, 0)
                // descends at about 27 degrees and goes along the ground; (50, -100, 0) descends
                // at about 63 and stays a plain ground hit.
                if (std::fabs(tangentElevation - elevation) < kAlongAngle)
                {
                    // The wreckage matrix built below then follows the slope instead of pointing
                    // into it.
                    elevation = tangentElevation;
                    kind = type == kSurfaceWater ? KIND_ALONG_WATER : KIND_ALONG_GROUND;
                }
            }
        }
    }
    else
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, DamageText::kTerrainPointNull,
                                 getModelName().c_str());
    m_iExplosionKind = kind;
    ISimulationHost* host = getOwner();
    if (CBatchObject* trash = host ? host->createBatchObject(DamageObject::kExplosionTrash[kind], 0) : nullptr)
    {
        trash->setPosition(point);
        // The plain ground and water kinds get a position only, with no matrix set from the flight
        // path.
        if (kind == KIND_AIR || kind == KIND_ALONG_GROUND || kind == KIND_ALONG_WATER)
        {
            double rows[9];
            Kestrin::COrientationMethods::calcMatrixRotationByYawPitchRoll(azimuth, elevation, 0, rows);
            float matrix[3][3];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    matrix[r][c] = static_cast<float>(rows[r * 3 + c]);
            trash->setTrashMatrix(matrix);
        }
    }
    if (kind == KIND_AIR)
    {
        const double speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // Truncation is towards zero: a draw of 0.6 gives -2.4, then -2, and so 4 fireballs. A
        // draw below 0.25 gives the least, 2.
        const int32_t fireballs = 2 - static_cast<int32_t>(std::trunc(-4 * Kestrin::CRandomizer::instance().getRandom()));
        for (int32_t i = 0; i < fireballs; ++i)
            if (CBatchObject* ball = host ? host->createBatchObject(DamageObject::kFireball, 0) : nullptr)
            {
                ball->setPosition(point);
                const float velocity[3] = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
                ball->setTrashVelocity(velocity, static_cast<float>(speed * 0.5));
            }
    }
    // A network replica shows the wreckage and fireballs but creates no detonation, the only
    // object here that carries the attacker's id.
    if (isNetReplica())
        return;
    if (CBatchObject* detonation = host ? host->createBatchObject(DamageObject::kExplosionDetonation[kind], 0) : nullptr)
    {
        const float direction[3] = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
        detonation->placeExplosionItem(direction, point, 0.0f, nullptr);
        detonation->setAttackerId(attackerId);
    }
}

void CPlane::explosionFuelTanks(int32_t attackerId)
{
    if (m_bFuelTanksExploded)
        return;
    const char* const function = DamageFunction::kExplosionFuelTanks;
    // This return comes before the flag is set, so a call made once the aeroplane exists can still
    // explode the tanks.
    if (!m_pAeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, DamageText::kAirplaneNull,
                                 getPlaneClassName().c_str());
        return;
    }
    m_bFuelTanksExploded = true;
    // A pipeline fuel system explodes its own tanks, and the single blast computed below is
    // skipped.
    if (Kestrin::CPipelineSystem* pipeline = m_pAeroplane->getPointerToPipelineFuelSystem())
    {
        pipeline->explodeTanks(0);
        return;
    }
    Kestrin::CFuelSystem* fuel = m_pAeroplane->getPointerToFuelSystem();
    if (!fuel)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, DamageText::kFuelSystemNull,
                                 getModelName().c_str());
        return;
    }
    const double centre[3] = {m_Config.ftCoord[0], m_Config.ftCoord[1], m_Config.ftCoord[2]};
    // The configured centre is in body axes; it is used unconverted when there is no dynamic body.
    double point[3] = {centre[0], centre[1], centre[2]};
    if (m_pDynamicBody)
        m_pDynamicBody->calcPosition_bcsByPosition_ocs(centre, point);
    // Nearly empty tanks still explode as if one fifth full: with a capacity of 1000, 50 left
    // counts as 200, while 600 left stays 600.
    const double mass = std::max(kLeastFuelShare * fuel->getFuelSystemCapacity(), fuel->getFuel());
    const double tnt = fuel->getFuelDensity() * mass * Kestrin::g_PetrolTNT;
    // The strength is worked out from the fuel on board before the fuel system is told of the
    // explosion.
    spawnFuelTankExplosion(point, static_cast<float>(tnt), attackerId);
    fuel->explosion();
}

// Places one detonation at the corrected point, with the item and direction chosen by altitude and
// airspeed. The caller's point is left unchanged, as the correction works on a copy.
void CPlane::spawnFuelTankExplosion(const double at[3], float tntEquivalent, int32_t attackerId)
{
    double point[3] = {at[0], at[1], at[2]};
    explosionPositionCorrection(point);
    float direction[3] = {0, -1, 0};
    const char* name = m_Config.fuelTankExplosionSlowOrLow.c_str();
    // Stays zero without an aeroplane, which selects the slow or low explosion pointing straight
    // down.
    Kestrin::Vec3 tas(0, 0, 0);
    if (m_pAeroplane)
        tas = m_pAeroplane->getVectorTAS_wcs();
    // Both limits must be exceeded; a fast aircraft at an altitude of 2 or less still gets the
    // slow or low item.
    if (getTrueAltitude() > kHighExplosion && tas.dot(tas) > kFastExplosionSquare)
    {
        name = m_Config.fuelTankExplosionFastAndHigh.c_str();
        // Points against the airspeed, so the blast trails behind the aircraft.
        for (int i = 0; i < 3; ++i)
            direction[i] = static_cast<float>(-tas[i]);
    }
    ISimulationHost* host = getOwner();
    CBatchObject* detonation = host ? host->createBatchObject(name, 0) : nullptr;
    if (!detonation)
        return;
    detonation->placeExplosionItem(direction, point, 0.0f, nullptr);
    detonation->setTntEquivalent(tntEquivalent);
    detonation->setAttackerId(attackerId);
    detonation->attachBatchItemToBody(this, point);
}

// Only ever raises the point: with the surface at 120, a height of 115 becomes 120 and 130 is
// kept. Without terrain it reports an error and leaves the point as it was.
void CPlane::explosionPositionCorrection(double point[3])
{
    Kestrin::CEarth_Terrain* terrain = m_pTerrain[0].get();
    if (!terrain || !m_pTerrainPoint)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, DamageFunction::kExplosionPositionCorrection,
                                 DamageText::kTerrainNull, getModelName().c_str());
        return;
    }
    // The height is asked for at this terrain point, so it must be moved first.
    m_pTerrainPoint->setPosition(point);
    const double height = terrain->getGeneralSurfaceHeight(*m_pTerrainPoint);
    if (height > point[1])
        point[1] = height;
}
} // namespace SimulationSystem
