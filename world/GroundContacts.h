#pragma once
// Contacts of a moving body with the landscape surface: the vertices of the
// downward faces of its collision parts that reach the ground (with the
// surface distortion of the body's ground roughness) become contact
// records. The records are written from the ground's side: the ground body
// is self, the moving body is the other, and its velocity goes into the
// other velocity.
#include "collision/Types.h"
#include "objects/BodyContact.h"

#include <cstdint>
#include <functional>

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
class CPhysicsBody;

// Records above the surface by this much count as touching (m).
constexpr float kGroundContactSkin = 0.05f;
// At most max records for body on landscape; the body's images are brought
// up to date with sweep (null: none) first. Nothing for a body without a
// collision image, not yet stepped, or higher above the ground than its
// radius.
int32_t collideWithGround(CPhysicsBody* body, MissionManagerSpace::DBLandscape* landscape, SContactPoint* records,
                          int32_t max, const float* sweep = nullptr);
// The record of a convex test between a static's part (ownPart, may be null)
// and hitPart of the moving body, written from the static's side like the
// ground's: the point, normal and depth of the test, and the body's velocity
// at the point moved back by the depth as the other velocity.
SContactPoint makeStaticContact(const Collision::Vec3d& point, const Collision::Vec3f& normal, float depth,
                                CPhysicsBody* body, Collision::CConvexInstance* hitPart,
                                Collision::CConvexInstance* ownPart = nullptr);
// The contacts of body's children, each child's found by collideChild
// (records, room: how many it wrote), at most max in all, as contacts of
// body itself: the hit body becomes body and, with clearPart, the hit part
// null. How many were written.
int32_t collideChildren(CPhysicsBody* body, SContactPoint* records, int32_t max, bool clearPart,
                        const std::function<int32_t(CPhysicsBody*, SContactPoint*, int32_t)>& collideChild);
// The hits of the segment from..to on one static part (none when the segment
// misses the part's bounding capsule): at most room records, at most two,
// each with its point and normal and hitBody as the body hit.
int32_t segmentHitsOfPart(Collision::CConvexInstance* part, const double from[3], const double to[3], int8_t flag,
                          SContactPoint* hits, int32_t room, CPhysicsBody* hitBody);
} // namespace SimulationSystem
