// The landscape surface against the downward vertices of a body's parts.
#include "world/GroundContacts.h"

#include "collision/bodies/SolidProperty.h"
#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include "objects/GameObject.h"
#include "objects/PhysicsBody.h"

#include "platform/mission/Mission.h"

#include <algorithm>
#include <vector>

namespace SimulationSystem
{
// Cheap rejections come first, then the part images are refreshed, then each part's downward
// vertices are tested one by one. The result is the number of records filled from the start of the
// array, and 0 when an early test ends the work.
int32_t collideWithGround(CPhysicsBody* body, MissionManagerSpace::DBLandscape* landscape, SContactPoint* records,
                          int32_t max, const float* sweep)
{
    if (!body || !landscape || !records || max < 1 || body->getBodyTicks() < 1)
        return 0;
    Collision::CConvexSet* set = body->getCollisionImage();
    if (!set)
        return 0;
    const TVec3d centre = body->getBoundsCenterWorld(false);
    const float h = landscape->getHeight(centre[0], centre[1], centre[2], nullptr, HEIGHT_TERRAIN_CONTACT);
    // With the centre 12 above the ground and a radius of 10 even the lowest point of the sphere
    // is clear of it, so the costlier image update below is skipped.
    if (centre[1] - h > set->getBoundingRadius())
        return 0;

    // Stays 0 when the body's command table has no roughness entry.
    float roughness = 0.0f;
    const auto& commands = body->getCommandTable();
    const int index = commands.findIndex(CMD_GROUND_ROUGHNESS);
    if (index >= 0)
        roughness = commands.value(index).m_fValue;
    // Must run before the parts are read, since the world vertices and face normals used below
    // belong to these images.
    body->updateImages(nullptr, 0.0f, sweep);
    const std::vector<Collision::CConvexInstance*>* parts = body->getVisualParts();
    if (!parts)
        return 0;

    int32_t written = 0;
    // Writes at most one record and does not check the room itself, so the caller has to make sure
    // that written is below max before each call.
    auto touch = [&](const Collision::Vec3d& p, Collision::CConvexInstance* part) {
        float normal[4] = {0, 1, 0, 0};
        const float g =
            getDistortedGroundHeight(landscape, roughness, p[0], p[2], normal, HEIGHT_TERRAIN_CONTACT) +
            kGroundContactSkin;
        // The skin is already in g. With ground at 10.00, g is 10.05: a vertex at 10.03 gives a
        // record of depth 0.02, one at 10.06 gives none.
        if (g - p[1] < 0.0)
            return;
        SContactPoint& r = records[written++];
        // Clears whatever the caller's array held, so the fields not set below, such as the own
        // part, have their defaults.
        r = SContactPoint{};
        r.m_Point[0] = p[0];
        // The contact lies on the raised surface and not at the vertex, while the velocity below
        // is taken at the vertex itself.
        r.m_Point[1] = g;
        r.m_Point[2] = p[2];
        for (int k = 0; k < 3; ++k)
            r.m_Normal[k] = normal[k];
        r.m_fDepth = static_cast<float>(g - p[1]);
        const double at[3] = {p[0], p[1], p[2]};
        const TVec3f velocity = body->getVelocityAt(at);
        for (int k = 0; k < 3; ++k)
            r.m_OtherVelocity[k] = velocity[k];
        r.m_pHitPart = part;
        r.m_pHitBody = body;
    };

    // One flag per vertex of the current part. Neighbouring faces share vertices, and marking them
    // first gives a corner of three downward faces one record instead of three.
    std::vector<uint8_t> marks;
    for (Collision::CConvexInstance* part : *parts)
    {
        if (written >= max)
            break;
        if (!part || !part->hasFaces() || part->m_vWorldVertices.empty())
            continue;
        const auto& faces = part->getConvex()->faces();
        const auto& vertices = part->m_vWorldVertices;
        marks.assign(vertices.size(), 0);
        // Faces and world normals are matched by index, so the loop stops at the shorter of the
        // two lists.
        for (size_t f = 0; f < faces.size() && f < part->m_vWorldFaceNormals.size(); ++f)
        {
            // A vertical face, with a normal y of exactly 0, does not count as downward; neither
            // does a normal that is not a number, because the test is negated.
            if (!(part->m_vWorldFaceNormals[f][1] < 0.0f))
                continue;
            for (const int16_t v : {faces[f].a, faces[f].b, faces[f].c})
                if (v >= 0 && static_cast<size_t>(v) < marks.size())
                    marks[v] = 1;
        }
        // The room is checked again for each vertex, since a single part can fill the array.
        for (size_t v = 0; v < vertices.size() && written < max; ++v)
            if (marks[v])
                touch(vertices[v], part);
    }
    return written;
}

// The body must not be null, as its velocity is read without a test; both parts are just stored.
SContactPoint makeStaticContact(const Collision::Vec3d& point, const Collision::Vec3f& normal, float depth,
                                CPhysicsBody* body, Collision::CConvexInstance* hitPart,
                                Collision::CConvexInstance* ownPart)
{
    SContactPoint c{};
    for (int k = 0; k < 3; ++k)
    {
        c.m_Point[k] = point[k];
        c.m_Normal[k] = normal[k];
    }
    c.m_fDepth = depth;
    // With a point at height 2, an upward normal and a depth of 0.5 the velocity is taken at
    // height 1.5, while the record keeps the point at 2.
    const double back[3] = {point[0] - depth * normal[0], point[1] - depth * normal[1], point[2] - depth * normal[2]};
    const TVec3f v = body->getVelocityAt(back);
    for (int k = 0; k < 3; ++k)
        c.m_OtherVelocity[k] = v[k];
    c.m_pOwnPart = ownPart;
    c.m_pHitPart = hitPart;
    c.m_pHitBody = body;
    return c;
}

int32_t segmentHitsOfPart(Collision::CConvexInstance* part, const double from[3], const double to[3], int8_t flag,
                          SContactPoint* hits, int32_t room, CPhysicsBody* hitBody)
{
    constexpr int32_t kHitsPerPart = 2;
    const Collision::Vec3d c = part->getPosition();
    const double centre[3] = {c[0], c[1], c[2]};
    // The capsule is the segment widened by the part's radius. A part whose centre lies outside it
    // cannot be reached, and the exact intersection is saved.
    if (room < 1 || !isPointInCapsule(from, to, centre, part->getRadius(false)))
        return 0;
    const Collision::Vec3d a(from[0], from[1], from[2]), b(to[0], to[1], to[2]);
    Collision::Vec3d points[kHitsPerPart], normals[kHitsPerPart];
    // Limits the request to the size of the two local arrays as well as to the caller's room: room
    // for 5 becomes 2, room for 1 stays 1.
    room = std::min(kHitsPerPart, room);
    const int32_t found = std::min(part->intersectSegment(a, b, points, normals, room, flag), room);
    for (int32_t k = 0; k < found; ++k)
    {
        SContactPoint& hit = hits[k];
        hit = SContactPoint{};
        for (int i = 0; i < 3; ++i)
        {
            hit.m_Point[i] = points[k][i];
            hit.m_Normal[i] = static_cast<float>(normals[k][i]);
        }
        hit.m_pHitBody = hitBody;
    }
    // A negative count from the intersection skips the loop above and is reported as no hits.
    return std::max(found, 0);
}

// Children share one array: with max 8 and a first child that writes 3, the second starts at
// record 3 with room for 5. The callback must not write or report more than its room, since its
// result is added unchecked.
int32_t collideChildren(CPhysicsBody* body, SContactPoint* records, int32_t max, bool clearPart,
                        const std::function<int32_t(CPhysicsBody*, SContactPoint*, int32_t)>& collideChild)
{
    int32_t written = 0;
    for (const auto& [child, info] : body->getChildren())
    {
        if (written >= max)
            break;
        const int32_t start = written;
        written += collideChild(child, records + written, max - written);
        // Touches just the records of this child, so those of earlier children are not gone over
        // again.
        for (int32_t i = start; i < written; ++i)
        {
            records[i].m_pHitBody = body;
            if (clearPart)
                records[i].m_pHitPart = nullptr;
        }
    }
    return written;
}
} // namespace SimulationSystem
