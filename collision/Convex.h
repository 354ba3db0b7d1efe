#pragma once
// One convex part of a shape: a closed triangle mesh with its faces, edges
// and planes, a pivot that places it in its parent, a centre and a radius,
// and its own parts. Convexes are shared by every body that uses their shape
// file; what differs per body lives in the CConvexInstance passed to each
// operation.
#include <string>
#include <vector>

#include "collision/Types.h"

class CFGREADER;

namespace Collision
{
class CShapeSet;
class CConvexInstance;
class CCAnim;

// Indices are 16-bit: at most 32767 vertices and faces.
constexpr int kMaxConvexIndex = 32766;
// Contacts are reported from this distance on (a contact skin).
constexpr float kContactSkin = 0.05f;

struct SConvexFace
{
    int16_t a = 0, b = 0, c = 0;
    Vec3f normal; // unit (zero for a degenerate face)
    float area = 0;
};

struct SConvexEdge
{
    int16_t low = 0, high = 0;  // vertex indices, low < high
    int16_t first = 0, second = -1; // faces; second -1 for an edge of one face
    Vec3f normal; // outward unit normal
};

class CConvex
{
public:
    // From a shape file's "object" block (both may be null: a prototype).
    CConvex(CShapeSet* shapeSet, const CFGREADER* block);
    virtual ~CConvex() = default;
    CConvex(const CConvex&) = delete;
    CConvex& operator=(const CConvex&) = delete;

    // Appends a child part; returns the new count.
    virtual int addPart(CConvex* part);
    virtual void updateInstance(const Mat4d& parentWorld, CConvexInstance& instance) const;
    // The part's local matrix from its animation state (when marked for update).
    virtual void updateAnimation(CConvexInstance& instance) const;
    // A new convex of the same class; the companion is not used.
    virtual CConvex* clone(CShapeSet* shapeSet, const CFGREADER* block, const CFGREADER* companion) const;
    virtual void updateWorldGeometry(const Mat4d& parentWorld, CConvexInstance& instance) const;
    // Extruded points: the convex swept along +-extrusion.
    virtual void collectWorldPoints(const Vec3f& extrusion, CConvexInstance& instance) const;
    virtual void transformInstance(const Mat4f& parentMatrix, CConvexInstance& instance) const;
    // Bakes the pivots: geometry goes from the model frame to the part frame.
    virtual void setMatrix(const Mat4f& parentMatrix);
    virtual void drawOutline(const CConvexInstance& instance, const Vec4f& colour) const;
    virtual Vec3f getCentre() const { return m_Centre; }
    virtual Vec3f getModelCentre() const { return m_ModelCentre; }
    virtual const Mat4f& getPivotMatrix() const { return m_Pivot; }
    virtual float getRadius() const { return m_fRadius; }
    // 1 for a contact (point on A, normal from A towards B, depth inside the
    // contact skin), 0 for none, -1 when this convex has no face.
    virtual int intersectConvex(const CConvexInstance& a, const CConvexInstance& b, Vec3d& pointOut, Vec3f& normalOut,
                                float& depthOut) const;
    // Up to two (and capacity) crossings of the segment with the faces; side
    // +1 keeps entry faces, -1 exit faces, 0 both.
    virtual int intersectSegment(const Vec3d& from, const Vec3d& to, Vec3d* pointsOut, Vec3d* normalsOut, int capacity,
                                 const CConvexInstance& instance, int8_t side) const;
    // Signed distance from the sphere (point, radius) to the part.
    virtual float distanceToPoint(const Vec3d& point, float radius, Vec3d& pointOut, Vec3f& normalOut,
                                  const CConvexInstance* instance) const;

    // The rest matrix from the part frame to the model frame.
    Mat4f getModelMatrix() const;

    // Volume and unit-density inertia about the centre, computed on first use.
    void computeInertia();
    float getVolume();
    const Mat3f& getInertia();
    // The instance's mass data, sub-parts included.
    void computeMassProperties(CConvexInstance& instance);

    const std::vector<Vec3f>& vertices() const { return m_vVertices; }
    const std::vector<SConvexFace>& faces() const { return m_vFaces; }
    const std::vector<SConvexEdge>& edges() const { return m_vEdges; }
    const std::vector<int16_t>& planes() const { return m_vPlanes; }
    float getSurfaceArea() const { return m_fSurface; }
    const std::string& getName() const { return m_sName; }
    uint64_t getNameHash() const { return m_uNameHash; }
    const std::vector<CConvex*>& parts() const { return m_vParts; }
    CConvex* getParent() const { return m_pParent; }
    const CCAnim* getDefaultAnimation() const { return m_pDefaultAnim; }
    CShapeSet* getShapeSet() const { return m_pShapeSet; }
    int getPartIndex() const { return m_iPartIndex; }
    void setPartIndex(int index) { m_iPartIndex = index; }

private:
    void readGeometry(const CFGREADER& block);
    void buildFaces();
    void computeBounds();
    void buildEdges();
    void buildEdgeNormals();
    // The instance of a sub-part in the same set, or null.
    CConvexInstance* partInstance(const CConvexInstance& instance, const CConvex* part) const;

    std::vector<Vec3f> m_vVertices;
    std::vector<SConvexFace> m_vFaces;
    std::vector<SConvexEdge> m_vEdges;
    std::vector<int16_t> m_vPlanes;
    Mat4f m_Pivot = identity4f();
    Vec3f m_Centre;
    Vec3f m_ModelCentre;
    Mat3f m_Inertia;
    float m_fRadius = 0;
    float m_fVolume = -1;
    float m_fSurface = 0;
    std::string m_sName;
    uint64_t m_uNameHash = kFnv64OffsetBasis;
    std::vector<CConvex*> m_vParts; // owned by the shape set
    CConvex* m_pParent = nullptr;
    const CCAnim* m_pDefaultAnim;
    CShapeSet* m_pShapeSet;
    int m_iPartIndex = -1;
};
} // namespace Collision
