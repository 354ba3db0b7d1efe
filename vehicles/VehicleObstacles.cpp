// The ground vehicle's memory of the block obstacles it touched (walls of
// buildings, bridges and other block arrays): up to three records of the
// touched convex's base, which the vehicle AI asks for a corner to drive
// around.
#include "vehicles/Vehicle.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace SimulationSystem
{
namespace
{
// A normal counts as a wall's when it is nearly level: its vertical part below 0.3 and at least
// one horizontal part above 0.3.
constexpr float kWallNormalY = 0.3f;
constexpr float kWallNormalSide = 0.3f;
constexpr double kBaseHeight = 0.3;
constexpr double kSameVertex = 0.02;
constexpr double kSameConvex = 0.1;
constexpr int32_t kStaleTicks = 50;
constexpr int32_t kRecentTicks = 100;

// Recognises a convex by its size and place, not by pointer: radius and each centre coordinate
// must agree within 0.1.
bool holds(const SObstacleContact& record, const SObstacleShape& shape)
{
    if (!record.active || std::fabs(record.radius - shape.radius) > kSameConvex)
        return false;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(record.centre[i] - shape.centre[i]) > kSameConvex)
            return false;
    return true;
}

// Parts whose names start with '#' or '~#' are not obstacles.
bool ignoredPart(const char* name) { return name[0] == '#' || (name[0] == '~' && name[1] == '#'); }

// Replaces the whole record, keeping only the base corners of the convex. Local and world
// positions share one index, which findObstacleCorner relies on.
void refill(SObstacleContact& record, const SContactPoint& contact, const SObstacleShape& shape)
{
    std::copy(contact.m_Point, contact.m_Point + 3, record.point);
    std::copy(contact.m_Normal, contact.m_Normal + 3, record.normal);
    record.active = 1;
    record.radius = shape.radius;
    std::copy(shape.centre, shape.centre + 3, record.centre);
    record.vertexCount = 0;
    for (int32_t v = 0; v < shape.vertexCount && record.vertexCount < SObstacleContact::kMaxVertices; ++v)
    {
        const std::array<float, 3>& own = shape.local[v];
        // Only vertices within 0.3 of height zero in the convex's own frame belong to its base.
        if (!(std::fabs(own[1]) < kBaseHeight))
            continue;
        // Compares in plan only, so two vertices above one another, at heights 0 and 0.2 say, are
        // stored as one corner.
        bool known = false;
        for (int j = 0; j < record.vertexCount && !known; ++j)
            known = std::fabs(own[0] - record.local[j][0]) < kSameVertex &&
                    std::fabs(own[2] - record.local[j][2]) < kSameVertex;
        if (known)
            continue;
        for (int i = 0; i < 3; ++i)
        {
            record.local[record.vertexCount][i] = own[i];
            record.world[record.vertexCount][i] = shape.world[v][i];
        }
        ++record.vertexCount;
    }
}
} // namespace

// The result tells feedObstacle whether to move on to the next record. A null contact clears the
// record instead of filling it.
bool CVehicle::recordObstacleContact(SObstacleContact& record, const SContactPoint* contact,
                                     const SObstacleShape* shape, int32_t tick)
{
    if (!contact)
    {
        record.active = 0;
        return false;
    }
    const float* n = contact->m_Normal;
    const bool wall =
        std::fabs(n[1]) < kWallNormalY && (std::fabs(n[0]) > kWallNormalSide || std::fabs(n[2]) > kWallNormalSide);
    if (!wall || !shape || !shape->partName)
        return true;
    if (ignoredPart(shape->partName))
        return false;
    // Within one tick the larger convex keeps the record, and a smaller one leaves it unchanged.
    if (record.updateTick == tick)
    {
        if (shape->radius > record.radius)
            refill(record, *contact, *shape);
        return true;
    }
    record.updateTick = tick;
    refill(record, *contact, *shape);
    return true;
}

void CVehicle::feedObstacle(const SContactPoint& contact)
{
    const Collision::CConvexInstance* instance = contact.m_pHitPart;
    if (!instance)
    {
        feedObstacle(contact, nullptr);
        return;
    }
    SObstacleShape shape;
    shape.radius = instance->getRadius(false);
    const Collision::Vec3d centre = instance->getWorldCentre();
    std::copy(centre.data(), centre.data() + 3, shape.centre);
    const Collision::CConvex* convex = instance->getConvex();
    // The shape only points into these two vectors, so they have to live until the call at the end
    // returns.
    std::vector<std::array<float, 3>> local;
    std::vector<std::array<double, 3>> world;
    if (convex)
    {
        shape.partName = convex->getName().c_str();
        // Both lists are read by the same index, so the shorter one sets the limit.
        const size_t count = std::min(convex->vertices().size(), instance->m_vWorldVertices.size());
        for (size_t i = 0; i < count; ++i)
        {
            const auto& own = convex->vertices()[i];
            const auto& at = instance->m_vWorldVertices[i];
            local.push_back({own[0], own[1], own[2]});
            world.push_back({at[0], at[1], at[2]});
        }
        shape.vertexCount = static_cast<int32_t>(local.size());
        shape.local = local.data();
        shape.world = world.data();
    }
    feedObstacle(contact, &shape);
}

void CVehicle::feedObstacle(const SContactPoint& contact, const SObstacleShape* shape)
{
    // A convex already held is left as it is; otherwise steady contact with one wall would fill
    // all the records and push out the others.
    if (shape)
        for (const SObstacleContact& record : m_Obstacles)
            if (holds(record, *shape))
                return;
    // The records form a ring, so a new obstacle overwrites the oldest slot in turn.
    if (recordObstacleContact(m_Obstacles[m_iObstacleNext], &contact, shape, getBodyTicks()))
        m_iObstacleNext = (m_iObstacleNext + 1) % kObstacles;
}

// Picks one corner per record, then one record. Outputs are written only when the result is true.
bool CVehicle::findObstacleCorner(const double query[3], float& radius, double centre[3], double direction[3],
                                  double corner[3])
{
    const int32_t now = getBodyTicks();
    int latest = -1, nearest = -1;
    int best[kObstacles] = {-1, -1, -1};
    float bestScore[kObstacles] = {0, 0, 0};
    for (int r = 0; r < kObstacles; ++r)
    {
        SObstacleContact& record = m_Obstacles[r];
        if (!record.active)
            continue;
        for (int j = 0; j < record.vertexCount; ++j)
        {
            // The score is negative when the corner, seen from the convex's middle, lies on the
            // query's side. With z equal, a corner 10 ahead with local x -2 scores -20, and the
            // far one 14 ahead with local x 2 scores 28 and is passed over.
            const float u = static_cast<float>(record.world[j][0] - query[0]) * static_cast<float>(record.local[j][0]) +
                            static_cast<float>(record.world[j][2] - query[2]) * static_cast<float>(record.local[j][2]);
            if (u < 0 && (best[r] < 0 || u < bestScore[r]))
            {
                best[r] = j;
                bestScore[r] = u;
            }
        }
        if (best[r] < 0)
        {
            // A record with no corner on the query's side is kept for 50 ticks after its last
            // fill, then dropped.
            if (now - record.updateTick > kStaleTicks)
                record.active = 0;
            continue;
        }
        if (latest < 0 || record.updateTick > m_Obstacles[latest].updateTick)
            latest = r;
        // Scores here are all negative, so the greatest is the one closest to zero.
        if (nearest < 0 || bestScore[r] > bestScore[nearest])
            nearest = r;
    }
    if (nearest < 0)
        return false;
    int used = nearest;
    // A fresh touch overrides the nearest record if it is under 100 ticks old and over 50 ticks
    // newer. At tick 1000, a latest of 950 beats a nearest of 880, but not one of 920.
    if (latest >= 0 && latest != nearest && now - m_Obstacles[latest].updateTick < kRecentTicks &&
        m_Obstacles[latest].updateTick - m_Obstacles[nearest].updateTick > kStaleTicks)
        used = latest;
    const SObstacleContact& record = m_Obstacles[used];
    const int j = best[used];
    radius = record.radius;
    for (int i = 0; i < 3; ++i)
    {
        centre[i] = record.centre[i];
        // The negated local position points from the corner back to the convex's own origin.
        direction[i] = -record.local[j][i];
        corner[i] = record.world[j][i];
    }
    return true;
}

void CVehicle::forgetObstaclesNear(const double point[3], double distance)
{
    for (SObstacleContact& record : m_Obstacles)
    {
        // Height is ignored, and the limit is half the squared distance: a distance of 10 forgets
        // records whose centres lie within about 7.07.
        const double dx = record.centre[0] - point[0], dz = record.centre[2] - point[2];
        if (record.active && dx * dx + dz * dz < 0.5 * distance * distance)
            record.active = 0;
    }
}
} // namespace SimulationSystem
