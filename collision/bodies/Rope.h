#pragma once
// Ropes and wires: links with a rest length. A rope does nothing while its
// attach points are within its slack range; stretched beyond its length (or
// pressed below its minimum length) it gives the contact code a record that
// pulls the attached body back. It places its own model between the two
// attach points every tick. A wire is a rope with a short collision piece
// that slides along it to the body asking, and breaks under a hard enough
// sideways hit.
#include "collision/bodies/PhysicsLink.h"

#include "objects/TypeCodes.h"

#include <cstdint>

namespace SimulationSystem
{
// Contact flags of a rope's record (kept out of the persistent points).
constexpr uint8_t ROPE_CONTACT_FLAGS = 6;
// Collision mask of a wire.
constexpr uint32_t WIRE_COLLISION_MASK = 64;

class CRope : public CPhysicsLink
{
public:
    CRope(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode = GOT_ROPE);
    ~CRope() override;

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    void update(float dt) override;
    void networkUpdate(float dt, float delay) override;
    void collectArgValues(TAnimationVals& list) override;
    // Half the animated length.
    float getRadius(bool hitImage) const override;
    void getBoundsCenter(bool hitImage, float out[3]) const override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    bool constrainContact(CPhysicsBody* body, CPhysicsBody* otherBody, SContactPoint& contact,
                          int16_t maxContacts) override;
    // The link's connect; then, with "RepositionOnLink", the lighter body is
    // moved in to rope length.
    bool connect(CPhysicsBody* bodyA, int partA, const float* offsetA, CPhysicsBody* bodyB, int partB,
                 const float* offsetB) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CRope"; }

    // Orientation, midpoint and size argument from the attach points.
    virtual void updatePlacement();
    // With apply, on the owner: length = max(minimum length, length).
    virtual void setLength(float length, bool apply);

    float getSpringK() const { return m_fSpringK; }
    void setSpringK(float k) { m_fSpringK = k; }
    float getLength() const { return m_fLength; }
    float getMinLength() const { return m_fMinLength; }
    float getReplicaStretch() const { return m_fReplicaStretch; }
    float getSpringD() const { return m_fSpringD; }
    float getSizeValue() const { return m_fSizeValue; }
    uint32_t getSizeArg() const { return m_uSizeArg; }
    bool getRepositionOnLink() const { return m_bRepositionOnLink; }
    bool getDebugDraw() const { return m_bDebugDraw; }
    const float* getOrientation() const { return m_Orientation; }
    const double* getMidpoint() const { return m_Midpoint; }

protected:
    // The attach points of both ends; false, and the rope left out of the
    // queries, while an end is not valid.
    bool placementEnds(TVec3d& a, TVec3d& b);
    void setRepositionOnLink(bool reposition) { m_bRepositionOnLink = reposition; }
    // Brings the images of the bodies that are not fixed up to date at their
    // own position.
    static void refreshEndImages(CPhysicsBody* a, CPhysicsBody* b);
    // The frame of a rope along the unit x with its y axis towards the
    // reference (a reference along x falls back on the z, then x axis).
    static void frameAlong(const float x[3], const float reference[3], float y[3], float z[3]);
    // The body's world axis row (0 x, 1 y, 2 z).
    void worldAxisOf(int row, float out[3]) const;
    // Stores orientation (rows x, y, z) and midpoint and size from A and B.
    void place(const TVec3d& a, const TVec3d& b, const float x[3], const float y[3], const float z[3]);
    // Draws a line through the host's outliner.
    void drawLine(const TVec3d& from, const TVec3d& to, const float colour[4]) const;

    uint32_t m_uSizeArg = 20;
    float m_fSizeValue = 0;
    float m_fSizeRangeStart = 0;
    float m_fSizeRangeSize = 0;
    float m_fLength = 5;
    float m_fMinLength = 0;
    float m_fReplicaStretch = 1.2f;
    bool m_bRepositionOnLink = true;
    bool m_bDebugDraw = false;
    float m_fSpringK = 0;
    float m_fSpringD = 1;
    float m_Orientation[4] = {0, 0, 0, 1};
    double m_Midpoint[3] = {0, 0, 0};
};

class CWireRope : public CRope
{
public:
    CWireRope(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CWireRope() override;

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    // The stress fades; the length gives way by the smoothed stress.
    void update(float dt) override;
    // Later ticks reach a new length through update.
    void setLength(float length, bool apply) override;
    // Contacts with the wire are never kept as persistent points.
    uint16_t collideWith(CPhysicsBody* other, SContactPoint* contacts, int32_t max) override;
    // The break test: the other body's momentum across the wire.
    bool onContact(SContactPoint& contact) override;
    // Slides the collision piece to the point along the wire nearest centre.
    void updateImages(const double centre[3], float radius, const float offset[3]) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CWireRope"; }

    float getStress() const { return m_fStress; }
    float getSmoothedStress() const { return m_fSmoothedStress; }
    float getRequestedLength() const { return m_fRequestedLength; }
    float getImpulseToDestroy() const { return m_fImpulseToDestroy; }
    float getWireThickness() const { return m_fWireThickness; }

private:
    float m_fWireThickness = 0.005f;
    float m_fStress = 0;
    float m_fSmoothedStress = 0;
    float m_fRequestedLength = 5;
    float m_fImpulseToDestroy = 250000;
};
} // namespace SimulationSystem
