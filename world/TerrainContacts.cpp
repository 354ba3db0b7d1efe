// The terrain array's answers: body contacts with the ground meshes and the
// terrain surface, segment hits, the hit material and the ground marks.
#include "world/GroundContacts.h"
#include "world/TerrainArray.h"
#include "world/WorldHost.h"

#include "collision/bodies/SolidProperty.h"
#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include "objects/GameObject.h"
#include "objects/SimulationHost.h"

#include "platform/math/Angles.h"
#include "platform/mission/Mission.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// Bodies this close above the ground are tested against the ground meshes (m).
constexpr double kMeshReach = 5.0;
// Mesh parts with a radius at or below this are skipped before the pair test.
constexpr float kMinMeshPartRadius = 0.01f;
// Caps the contacts from one ground mesh part, so a body with many parts lying on it leaves room
// in the records for the other meshes.
constexpr int32_t kContactsPerMeshPart = 8;
// The ground roughness above which the ground is earth, not paving.
constexpr float kGroundRoughness = 0.1f;
// The square of 5 m, so the spacing test needs no square root.
constexpr double kMarkSpacing2 = 25.0; // squared horizontal distance between marks
constexpr float kMarkMaxHeight = 1.0f;

double distance3(const Collision::Vec3d& a, const Collision::Vec3d& b) { return (a - b).length(); }
} // namespace

uint16_t CTerrainArray::collideWith(CPhysicsBody* other, SContactPoint* contacts, int32_t max)
{
    // The count is clamped to 16 bits because a plain cast of a larger number would wrap round.
    return static_cast<uint16_t>(std::clamp(collideBody(other, contacts, max), 0, 0xFFFF));
}

// Fills the records from the front in two stages, ground meshes first and then the terrain surface
// with the child bodies. Both stages share max, so contacts with the meshes can use up the room
// for the surface. Returns the number of records written.
int32_t CTerrainArray::collideBody(CPhysicsBody* body, SContactPoint* records, int32_t max)
{
    // The pointer is loaded once, so the whole call works with one landscape even if the member
    // changes meanwhile.
    MissionManagerSpace::DBLandscape* landscape = m_pLandscape.load();
    if (!body || body == this || !records || max < 1 || !landscape || !body->getCollisionImage() ||
        body->getBodyTicks() < 1)
        return 0;
    Collision::CConvexSet* set = body->getCollisionImage();
    const TVec3d p = body->getBoundsCenterWorld(false);
    const double h = landscape->getHeight(p[0], p[1], p[2], nullptr, HEIGHT_TERRAIN_CONTACT);
    const double r = set->getBoundingRadius();
    const TVec3f sweep = getExtrusionOffset(body);
    int32_t written = 0;

    // Height is measured from the bounds centre to the ground below it. With r = 3 the meshes are
    // tested while the centre is less than 8 m up, but the surface stage further down needs 3 m or
    // less.
    if (p[1] - h < r + kMeshReach)
    {
        // The search radius grows by the length of the sweep, so meshes that the body reaches
        // along its extrusion are collected too.
        const float q = body->getRadius(false) +
                        std::sqrt(sweep[0] * sweep[0] + sweep[1] * sweep[1] + sweep[2] * sweep[2]);
        // The parts found are read from the member m_vCollected, which the recursion for the
        // children and intersectSegment also use. The loop over it must therefore end before
        // collideChildren runs.
        collectNearSphere(p.data(), q);
        if (!m_vCollected.empty())
        {
            body->updateImages(nullptr, 0.0f, sweep.data());
            const std::vector<Collision::CConvexInstance*>* own = body->getVisualParts();
            for (Collision::CConvexInstance* mesh : m_vCollected)
            {
                if (written >= max || !own)
                    break;
                if (!mesh || !(mesh->getRadius(false) > kMinMeshPartRadius) || !mesh->hasFaces())
                    continue;
                // Counted anew for each mesh part, unlike written, which runs through the whole
                // call.
                int32_t fromThisPart = 0;
                for (Collision::CConvexInstance* part : *own)
                {
                    if (written >= max || fromThisPart >= kContactsPerMeshPart)
                        break;
                    if (!part || !part->hasFaces())
                        continue;
                    // A cheap sphere test before the costly convex one: with radii 2 and 1, parts
                    // whose positions are more than 3 m apart are skipped.
                    if (distance3(mesh->getPosition(), part->getPosition()) >
                        mesh->getRadius(false) + part->getRadius(false))
                        continue;
                    Collision::Vec3d point;
                    Collision::Vec3f normal;
                    float depth = 0;
                    // A result other than 1 gives no contact, and point, normal and depth are then
                    // not used.
                    if (mesh->getConvex()->intersectConvex(*mesh, *part, point, normal, depth) != 1)
                        continue;
                    records[written++] = makeStaticContact(point, normal, depth, body, part);
                    ++fromThisPart;
                }
            }
        }
    }

    if (p[1] - h <= r && written < max)
    {
        // Each call gets the records behind those already written and the room that is left, so
        // earlier contacts are not overwritten.
        written += collideWithGround(body, landscape, records + written, max - written, sweep.data());
        // Children come back through collideBody and so get their own mesh and surface stages.
        // They are reached from here only if the parent's bounding radius touches the ground
        // height; a call with no room left returns 0 at the entry test.
        written += collideChildren(body, records + written, max - written, false,
                                   [this](CPhysicsBody* child, SContactPoint* out, int32_t room)
                                   { return collideBody(child, out, room); });
    }
    return written;
}

// Writes the hits on mesh parts first, then at most one hit on the terrain surface if room is
// left. The hits are not sorted by distance here, and the unnamed float is ignored.
uint16_t CTerrainArray::intersectSegment(const double from[3], const double to[3], SContactPoint* hits, int32_t max,
                                         float, int8_t flag)
{
    MissionManagerSpace::DBLandscape* landscape = m_pLandscape.load();
    if (!from || !to || !hits || max < 1 || !landscape)
        return 0;
    float nF[3], nT[3];
    const double hF = landscape->getHeight(from[0], from[2], nF, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
    const double hT = landscape->getHeight(to[0], to[2], nT, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
    int32_t written = 0;

    // The meshes are skipped only if both ends are at least kMeshReach above the ground; one low
    // end is enough to search them.
    if (!(from[1] - hF >= kMeshReach && to[1] - hT >= kMeshReach))
    {
        collectNearSegment(from, to);
        for (Collision::CConvexInstance* part : m_vCollected)
        {
            if (written >= max)
                break;
            if (!part || !part->hasFaces())
                continue;
            written += segmentHitsOfPart(part, from, to, flag, hits + written, max - written, this);
        }
    }

    // The surface is hit when the segment starts on or above the ground and ends below it. The
    // test looks at the two ends alone, so ground rising between two clear ends gives no hit.
    if (written < max && hT > to[1] && !(hF > from[1]))
    {
        // Bisect down to half a grid spacing; each end keeps its ground.
        double lower[3] = {to[0], to[1], to[2]}, upper[3] = {from[0], from[1], from[2]};
        double hL = hT, hU = hF;
        float nL[3] = {nT[0], nT[1], nT[2]}, nU[3] = {nF[0], nF[1], nF[2]};
        const double half = landscape->getPixelSize() / 2.0;
        // Each pass halves the horizontal distance: 1000 m falls below 5 m after 8 passes. A
        // vertical segment leaves at once and is solved by the interpolation below. The guard
        // bounds the loop should the distance never get down to half.
        for (int guard = 0; guard < 200; ++guard)
        {
            const double dx = upper[0] - lower[0], dz = upper[2] - lower[2];
            if (!(std::sqrt(dx * dx + dz * dz) > half))
                break;
            const double mid[3] = {(lower[0] + upper[0]) / 2, (lower[1] + upper[1]) / 2, (lower[2] + upper[2]) / 2};
            float nM[3];
            const double hM = landscape->getHeight(mid[0], mid[2], nM, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
            // A midpoint on or under the ground replaces the lower end, any other the upper end,
            // so the crossing stays between them. The ground height and normal must move with the
            // end, as the interpolation pairs them.
            double* end = mid[1] <= hM ? lower : upper;
            std::copy(mid, mid + 3, end);
            if (end == lower)
            {
                hL = hM;
                std::copy(nM, nM + 3, nL);
            }
            else
            {
                hU = hM;
                std::copy(nM, nM + 3, nU);
            }
        }
        const double rise = upper[1] - lower[1], ground = hU - hL;
        // Equal rises mean that segment and ground run parallel between the ends, and the division
        // would be by zero.
        if (rise != ground)
        {
            // Treats the ground as straight between the ends. With lower at 8 over ground 10 and
            // upper at 14 over ground 11, t = 2 / (6 - 1) = 0.4, and both lines are at 10.4 there.
            const double t = (hL - lower[1]) / (rise - ground);
            SContactPoint& hit = hits[written++];
            hit = SContactPoint{};
            float n[3];
            double length = 0;
            for (int k = 0; k < 3; ++k)
            {
                hit.m_Point[k] = lower[k] + (upper[k] - lower[k]) * t;
                n[k] = static_cast<float>(nL[k] + t * (nU[k] - nL[k]));
                length += static_cast<double>(n[k]) * n[k];
            }
            length = std::sqrt(length);
            // Blending two unit normals shortens them, hence the division by the length; a zero
            // vector becomes straight up.
            for (int k = 0; k < 3; ++k)
                hit.m_Normal[k] = length > 0 ? static_cast<float>(n[k] / length) : (k == 1 ? 1.0f : 0.0f);
            hit.m_pHitBody = this;
        }
    }
    return static_cast<uint16_t>(written);
}

// Water is tested first, so it wins over roughness. Smooth ground counts as building material, and
// without a landscape or a position the answer is plain ground.
int32_t CTerrainArray::getMaterialType(const SHitPart*, const double* position)
{
    MissionManagerSpace::DBLandscape* landscape = m_pLandscape.load();
    if (!landscape || !position)
        return MT_GROUND;
    if (landscape->isWater(position[0], position[2]))
        return MT_WATER;
    if (landscape->getDBSurface()->getSurfaceRoughness(position[0], position[2], false) > kGroundRoughness)
        return MT_GROUND;
    return MT_BUILDING;
}

void CTerrainArray::addGroundMark(const char* name, const double point[3])
{
    MissionManagerSpace::DBLandscape* landscape = m_pLandscape.load();
    IWorldHost* world = worldHostOf(getOwner());
    if (!point || !world || (landscape && landscape->isWater(point[0], point[2])))
        return;
    // A mark nearer than 5 m suppresses the new one: offsets 3 and 3 give 18 and drop it, 3 and 4
    // give 25 and let it through. Ids without a position are passed over but still count towards
    // the limit.
    for (int32_t id : m_vGroundMarks)
    {
        double at[3];
        if (!world->getMissionObjectPosition(id, at))
            continue;
        const double dx = at[0] - point[0], dz = at[2] - point[2];
        if (dx * dx + dz * dz < kMarkSpacing2)
            return;
    }
    // New ids go to the back, so the front is the oldest mark and makes room for the new one.
    if (m_vGroundMarks.size() >= kMaxGroundMarks)
    {
        world->removeMissionStatic(m_vGroundMarks.front());
        m_vGroundMarks.erase(m_vGroundMarks.begin());
    }
    const float yaw = static_cast<float>(win::rand() * Math::kTwoPi / 32767.0);
    const int32_t id = world->placeGroundStatic(GROUND_MARK_KIND, name ? name : "", point, 0.0f, yaw, kMarkMaxHeight);
    // An id of -1 is not kept, as there is no object to measure from or remove later.
    if (id != -1)
        m_vGroundMarks.push_back(id);
}
} // namespace SimulationSystem
