// Volume, centroid and unit-density inertia of convexes, of their instances
// with the current pose, and of whole convex sets.
#include <vector>

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"
#include "collision/MassProperties.h"
#include "collision/ShapeSet.h"

using Collision::Mat3f;
using Collision::Mat4f;
using Collision::Vec3f;

// With R the upper 3x3 of matrix, forms transpose(R) * T * R, which fits row vectors (p' = p * R).
// The rest of the matrix is ignored, and R has to be a pure rotation, since a scale would distort
// the tensor.
void rotateInertiaTensor(Mat3f& tensor, const Mat4f& matrix)
{
    Mat3f r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = matrix.m[i][j];
    tensor = Math::multiply(Math::multiply(Math::transpose(r), tensor), r);
}

// Parallel-axis shift: adds mass * (|d|^2 * I - d * transpose(d)), so the tensor must be about the
// body's own centroid beforehand. The sign of d does not matter. Mass 2 with d = (3, 0, 0) gives s
// = 18: xx loses 18 and gets it back, while yy and zz grow by 18.
void shiftInertiaTensor(Mat3f& tensor, float mass, const Vec3f& d)
{
    const float s = mass * d.lengthSquared();
    if (s == 0)
        return;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            tensor.m[i][j] -= mass * d[i] * d[j];
    for (int i = 0; i < 3; ++i)
        tensor.m[i][i] += s;
}

namespace Collision
{
namespace
{
// One contributor to a sum: its tensor is about its own centroid, with axes and centroid in the
// frame of the part or set above.
struct SPartMass
{
    Mat3f tensor;
    Vec3f centroid;
    float volume;
};

// Adds a child's (or root's) data, turned into the frame above by local.
void collect(const CConvexInstance& inst, const Mat4f& local, std::vector<SPartMass>& parts, Vec3f& moment, float& volume)
{
    if (inst.m_fVolume <= 0)
        return;
    SPartMass p;
    p.tensor = inst.m_Inertia;
    rotateInertiaTensor(p.tensor, local);
    p.centroid = Math::transformPoint(inst.m_Centroid, local);
    p.volume = inst.m_fVolume;
    // The moment is the volume-weighted sum of centroids; the callers divide it by the total
    // volume to get the joint centroid.
    moment += p.centroid * p.volume;
    volume += p.volume;
    parts.push_back(p);
}
} // namespace

// Sums signed tetrahedra spanned by m_Centre and a face. det is six times the signed volume, so
// faces turned the other way subtract. Corners (1,0,0), (0,1,0), (0,0,1) give det 1: volume 1/6
// and an x-squared integral of 1/60. The tensor is about m_Centre.
void CConvex::computeInertia()
{
    double v = 0, sxx = 0, syy = 0, szz = 0, sxy = 0, sxz = 0, syz = 0;
    auto p = [](double a, double b, double c) { return a * a + b * b + c * c + a * b + a * c + b * c; };
    auto q = [](double ua, double ub, double uc, double wa, double wb, double wc) {
        return 2 * (ua * wa + ub * wb + uc * wc) + ua * wb + ub * wa + ua * wc + uc * wa + ub * wc + uc * wb;
    };
    for (const SConvexFace& f : m_vFaces)
    {
        const Vec3d a(m_vVertices[f.a] - m_Centre), b(m_vVertices[f.b] - m_Centre), c(m_vVertices[f.c] - m_Centre);
        const double det = a.dot(Math::cross(b, c));
        v += det;
        sxx += det * p(a[0], b[0], c[0]);
        syy += det * p(a[1], b[1], c[1]);
        szz += det * p(a[2], b[2], c[2]);
        sxy += det * q(a[0], b[0], c[0], a[1], b[1], c[1]);
        sxz += det * q(a[0], b[0], c[0], a[2], b[2], c[2]);
        syz += det * q(a[1], b[1], c[1], a[2], b[2], c[2]);
    }
    const double ixx = sxx / 60, iyy = syy / 60, izz = szz / 60;
    const double pxy = sxy / -120, pxz = sxz / -120, pyz = syz / -120;
    const double rows[3][3] = {{iyy + izz, pxy, pxz}, {pxy, ixx + izz, pyz}, {pxz, pyz, ixx + iyy}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m_Inertia.m[i][j] = static_cast<float>(rows[i][j]);
    // Zero also records that the work is done, since getVolume and getInertia take a negative
    // volume as not yet computed.
    m_fVolume = v > 0 ? static_cast<float>(v / 6) : 0.0f;
}

float CConvex::getVolume()
{
    if (m_fVolume < 0)
        computeInertia();
    return m_fVolume;
}

const Mat3f& CConvex::getInertia()
{
    if (m_fVolume < 0)
        computeInertia();
    return m_Inertia;
}

void CConvex::computeMassProperties(CConvexInstance& instance)
{
    if (instance.m_bMassValid)
        return;
    updateAnimation(instance);
    float own = 0;
    Vec3f moment;
    Mat3f tensor;
    if (instance.hasFaces())
    {
        // getVolume has to run before m_Inertia is read, because it fills both on first use.
        own = getVolume();
        moment = m_Centre * own;
        tensor = m_Inertia;
    }
    float volume = own;
    std::vector<SPartMass> parts;
    for (CConvex* part : m_vParts)
    {
        CConvexInstance* child = instance.getSet() ? instance.getSet()->instance(part->getPartIndex()) : nullptr;
        if (!child)
            continue;
        part->computeMassProperties(*child);
        collect(*child, child->getLocalMatrix(), parts, moment, volume);
    }
    instance.m_Centroid = volume > 0 ? moment / volume : Vec3f();
    // The joint centroid must be final before any tensor is moved to it. Two parts of volume 1 at
    // x = 0 and x = 2 meet at x = 1, and each shift adds 1 to yy and zz.
    shiftInertiaTensor(tensor, own, instance.m_Centroid - m_Centre);
    for (SPartMass& p : parts)
    {
        shiftInertiaTensor(p.tensor, p.volume, p.centroid - instance.m_Centroid);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                tensor.m[i][j] += p.tensor.m[i][j];
    }
    instance.m_fVolume = volume;
    instance.m_Inertia = tensor;
    instance.m_bMassValid = 1;
}

const SMassProperties& CConvexSet::computeMassProperties()
{
    if (m_Mass.valid)
        return m_Mass;
    m_Mass = SMassProperties();
    std::vector<SPartMass> parts;
    Vec3f moment;
    float total = 0;
    if (m_pShapeSet)
        for (CConvex* root : m_pShapeSet->roots())
        {
            CConvexInstance* inst = instance(root->getPartIndex());
            if (!inst)
                continue;
            root->computeMassProperties(*inst);
            collect(*inst, inst->getLocalMatrix(), parts, moment, total);
        }
    // A set without volume keeps the default centre and is still marked valid, so it is not summed
    // again until the record is cleared.
    if (total > 0)
        m_Mass.centreOfMass = moment / total;
    for (SPartMass& p : parts)
    {
        shiftInertiaTensor(p.tensor, p.volume, p.centroid - m_Mass.centreOfMass);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m_Mass.inertia.m[i][j] += p.tensor.m[i][j];
    }
    m_Mass.volume = total;
    m_Mass.valid = 1;
    return m_Mass;
}
} // namespace Collision
