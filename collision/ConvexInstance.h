#pragma once
// A convex placed in one body: the per-body state the shared convex cannot
// hold (animation state, local and world matrices, world geometry, centres,
// extruded points, anchors, mass data).
#include <map>
#include <vector>

#include "collision/Animation.h"
#include "collision/Types.h"

namespace Collision
{
class CConvex;
class CConvexSet;

struct TAnchorPoint
{
    int32_t tick = 0;  // the set's update tick when the anchor was made
    Vec3f localPosition;
    Vec3f localDirection;
    Vec3f worldDirection;
    Vec3d worldPosition;
};

struct STrackedPoint
{
    Vec3f local;
    Vec3d world;
};

class CConvexInstance
{
public:
    static constexpr int kMaxTrackedPoints = 8;

    CConvexInstance(CConvexSet* set, CConvex* convex);
    virtual ~CConvexInstance() = default;
    CConvexInstance(const CConvexInstance&) = delete;
    CConvexInstance& operator=(const CConvexInstance&) = delete;

    virtual void drawOutline(const Vec4f& colour) const;
    virtual Vec3d getPosition() const { return m_Position; }
    virtual Vec3f getBodyCentre() const { return m_BodyCentre; }
    virtual Vec3d getWorldCentre() const { return m_Position; }
    virtual void setPosition(const Vec3d& position) { m_Position = position; }
    virtual void setBodyCentre(const Vec3f& centre) { m_BodyCentre = centre; }
    virtual float getRadius(bool withExtrusion) const;
    virtual int intersectSegment(const Vec3d& from, const Vec3d& to, Vec3d* pointsOut, Vec3d* normalsOut, int capacity,
                                 int8_t side) const;
    virtual float distanceToPoint(const Vec3d& point, float radius, Vec3d& pointOut, Vec3f& normalOut) const;

    // A convex with geometry whose part is enabled and not hidden.
    bool hasFaces() const;
    const Mat4f& getLocalMatrix() const { return m_Local; }
    const Mat4d& getWorldMatrix() const { return m_World; }

    // The argument feed: slot -1 looks the slot up in the animation.
    void setArgument(int id, float value, int slot = -1);
    void setPartState(int slot, float value);
    void markChanged(bool activityChanged);
    // Binds animation (null: the convex's default) and resets the pose.
    void resetAnimation(const CCAnim* animation);
    void resetContactCache();

    int32_t addAnchor(const Vec3d& worldPoint, const Vec3f& worldDirection);
    const TAnchorPoint* findAnchor(int32_t id) const;
    void removeAnchor(int32_t id);
    void updateAnchors();

    // Clears the mass data from this instance up to the set's record.
    void invalidateMassUpward();

    // The instance of the convex's parent part in the same set, or null at
    // the top of the part tree.
    CConvexInstance* getParentInstance() const;

    int32_t getSerial() const { return m_iSerial; }
    CConvexSet* getSet() const { return m_pSet; }
    CConvex* getConvex() const { return m_pConvex; }
    const CCAnim* getAnimation() const { return m_pAnim; }
    TPartState& partState() { return m_State; }
    const TPartState& partState() const { return m_State; }
    uint64_t getUserValue() const { return m_uUser; }
    void setUserValue(uint64_t value) { m_uUser = value; }
    int trackedCount() const { return m_iTracked; }

    // Filled by the convex and the solver.
    std::vector<Vec3f> m_vWorldFaceNormals;
    std::vector<Vec3f> m_vWorldEdgeNormals;
    std::vector<Vec3d> m_vWorldVertices;
    std::vector<Vec3d> m_vExtruded;
    Mat4d m_World = identity4d();
    Mat4f m_Local;
    uint8_t m_bNeedsUpdate = 1;
    // Mass data in the part frame, sub-parts included.
    float m_fVolume = 0;
    Mat3f m_Inertia;
    Vec3f m_Centroid;
    uint8_t m_bMassValid = 0;

private:
    int32_t m_iSerial;
    CConvexSet* m_pSet;
    CConvex* m_pConvex;
    int16_t m_iTracked = 0;
    STrackedPoint m_aTracked[kMaxTrackedPoints];
    std::map<int32_t, TAnchorPoint> m_Anchors;
    TPartState m_State;
    const CCAnim* m_pAnim;
    Vec3d m_Position;
    Vec3f m_BodyCentre;
    uint64_t m_uUser = 0;
};

// A tree's instance, with a radius of its own (-1: the convex's).
class CForestConvexInstance : public CConvexInstance
{
public:
    using CConvexInstance::CConvexInstance;
    float getRadius(bool withExtrusion) const override;
    void setRadius(float radius) { m_fOwnRadius = radius; }

private:
    float m_fOwnRadius = -1;
};

// Serials key the pair caches; each new instance, and each contact-cache
// reset, takes the next one.
int32_t nextInstanceSerial();
} // namespace Collision
