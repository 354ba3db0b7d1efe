#pragma once
// The vector and matrix types of the collision code. Shape data is single
// precision; world positions and world matrices are double.
#include <cstdint>

#include "platform/math/Transform.h"
#include "script/TypesHash.h"

namespace Collision
{
using Vec3f = Math::Vector<3, float>;
using Vec3d = Math::Vector<3, double>;
using Vec4f = Math::Vector<4, float>;
using Mat3f = Math::Matrix<3, float>;
using Mat4f = Math::Matrix<4, float>;
using Mat4d = Math::Matrix<4, double>;

// The vector of the three numbers at v (positions and directions kept as
// plain arrays).
inline Vec3f toVec3f(const float* v) { return Vec3f(v[0], v[1], v[2]); }
inline Vec3d toVec3d(const double* v) { return Vec3d(v[0], v[1], v[2]); }

inline Mat4f identity4f()
{
    Mat4f m;
    return m.identity();
}

inline Mat4d identity4d()
{
    Mat4d m;
    return m.identity();
}

// Part names are found by the 64-bit FNV-1a hash of their bytes.
struct SNameHash
{
    size_t operator()(const std::string& name) const { return static_cast<size_t>(fnv1a64Hash(name)); }
};
} // namespace Collision
