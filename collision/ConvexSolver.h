#pragma once
// The convex distance and penetration solver: a distance search over the
// difference set A - B on a simplex of one to four points, warm-started from
// the last simplex of the pair, and, once the simplex encloses the origin, an
// expanding-polytope stage that finds the face of A - B nearest the origin.
// One workspace serves the process: queries run one at a time.
#include <vector>

#include "collision/Types.h"

namespace Collision
{
class CConvexInstance;

// Any solve result above this counts as failed.
constexpr float kSolverFailed = 1e10f;
constexpr float kSolverFailLimit = 1e9f;

// The last simplex of one pair: support keys (B index << 16 | A index).
struct SSimplexCache
{
    uint32_t keys[4] = {0, 0, 0, 0};
    int8_t count = 0;
};

struct SSolverFace
{
    uint8_t valid = 1;
    float distance = kSolverFailed;
    Vec3f normal;
    uint16_t points[3] = {0, 0, 0};
    uint32_t links[3] = {0, 0, 0}; // face index | its edge << 16
};

class CConvexSolver
{
public:
    static CConvexSolver& instance();

    // The instances' extruded points when their set is extruded, else their
    // world vertices; the search starts along A's position minus B's.
    float distanceBetween(const CConvexInstance& a, const CConvexInstance& b, SSimplexCache* cache, Vec3f& normalOut,
                          Vec3d& pointOut);
    // Apart: the distance, the unit normal from B towards A and the nearest
    // point on B. Overlapping: minus the depth, the direction in which A
    // leaves B and the point on B under the deepest face. 0 when the
    // penetration stage finds no usable face (outputs untouched).
    float distance(const Vec3d* pointsA, int countA, const Vec3d* pointsB, int countB, const Vec3f& startDirection,
                   SSimplexCache* cache, Vec3f& normalOut, Vec3d& pointOut);

    // Steps of the solve, open for tests.
    static uint16_t supportIndex(const Vec3d* points, int count, const Vec3f& direction, double& projection);
    static bool simplexWeights(const Vec3f* points, int count, float* weights);
    static float closestOnSimplex(const Vec3f* points, int count, float* weights, Vec3f& v);
    int iterations() const { return m_iIterations; }

private:
    float testFace(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2, float sign, float* weights, Vec3f& v) const;
    void reduceSimplex(Vec3f& v);
    float penetration(const Vec3d* pointsA, int countA, const Vec3d* pointsB, int countB, Vec3f& normalOut,
                      Vec3d& pointOut);
    void updateFacePlane(SSolverFace& face) const;
    void collectHorizon(uint32_t face, uint32_t edge, const Vec3f& w);
    void faceWeights(const SSolverFace& face, float& u, float& v) const;
    bool hasKey(uint32_t key) const;
    bool growToTetrahedron(const Vec3d* pointsA, int countA, const Vec3d* pointsB, int countB);
    float enclosedPenetration(const Vec3d* pointsA, int countA, const Vec3d* pointsB, int countB, SSimplexCache* cache,
                              Vec3f& normalOut, Vec3d& pointOut);
    void keep(std::initializer_list<int> indices, const float* weights);
    void writeCache(SSimplexCache* cache) const;

    std::vector<Vec3f> m_vPoints;
    std::vector<uint32_t> m_vKeys;
    float m_aWeights[4] = {1, 0, 0, 0};
    int16_t m_iIterations = 0;
    std::vector<SSolverFace> m_vFaces;
    std::vector<uint32_t> m_vHorizon;
};

float determinant3f(const Vec3f& r0, const Vec3f& r1, const Vec3f& r2);
} // namespace Collision
