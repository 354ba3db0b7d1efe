/*
 * Numeric helpers for turret frames, angles, packed commands and configuration reads, mostly thin
 * wrappers over the math library. They keep no state, and singular matrices, zero directions and
 * out-of-range indices get a fixed answer instead of an error.
 */
#include "turrets/TurretMath.h"

#include "objects/PhysicsBody.h"

#include "platform/common/CfgReader.h"
#include "platform/common/CfgValues.h"
#include "platform/math/Angles.h"
#include "platform/math/Geometry3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
void identity4d(double* m)
{
    Math::setIdentity4(m);
}

void inverse4d(double* out, const double* m)
{
    // The adjugate goes to a local buffer and out is written last, so out may be the same array as
    // m.
    double inv[16];
    const double det = _3DMath::adjugate4x4(m, inv);
    if (det == 0 || !std::isfinite(det))
    {
        identity4d(out);
        return;
    }
    for (int i = 0; i < 16; ++i)
        out[i] = inv[i] / det;
}

double length3d(const double* v)
{
    return Math::length3(v);
}

double angleBetweenUnits(const double* a, const double* b)
{
    const double x = Math::dot(a, b);
    return x > 1 ? 0.0 : (x < -1 ? 3.1415927 : std::acos(x));
}

double signedAngleAroundAxisd(const double* a, const double* b, const double* axis)
{
    const double angle = angleBetweenUnits(a, b);
    double c[3];
    // With a along x, b along z and axis y the cross product is -y, so side is -1 and the result
    // is +pi/2.
    Math::cross(a, b, c);
    const double side = Math::dot(c, axis);
    const double sign = side > 0 ? 1.0 : (side < 0 ? -1.0 : 0.0);
    return -sign * angle;
}

float signedAngleAroundAxis(const float* a, const float* b, const float* axis)
{
    const double ad[3] = {a[0], a[1], a[2]};
    const double bd[3] = {b[0], b[1], b[2]};
    const double nd[3] = {axis[0], axis[1], axis[2]};
    return static_cast<float>(signedAngleAroundAxisd(ad, bd, nd));
}

float angleOfVector(float x, float z)
{
    // atan2 would give pi for a negative zero x, so the zero vector is answered first.
    if (x == 0 && z == 0)
        return 0;
    double a = std::atan2(static_cast<double>(z), static_cast<double>(x));
    if (a < 0)
        a += Math::kTwoPi;
    return static_cast<float>(a);
}

double wrapTurn(double a)
{
    a = std::fmod(a, Math::kTwoPi);
    if (a < 0)
        a += Math::kTwoPi;
    // A tiny negative a plus a full turn can round to exactly 2 pi, which the half-open range
    // excludes.
    return a >= Math::kTwoPi ? 0.0 : a;
}

int32_t readPackedSignedByte(const CPhysicsBody* body, int32_t kind, int32_t k)
{
    if (!body || k < 0 || k > 7)
        return 0;
    // Kind 2 with k = 5 reads bits 16 to 23 of command 26 and takes the sign from the low half of
    // command 7.
    const int32_t c = (kind >= 1 && kind <= 3) ? kind : 0;
    const uint32_t word = static_cast<uint32_t>(body->getCommandOrDefault(21 + 2 * c + (k >= 4 ? 1 : 0), 0));
    const int32_t value = static_cast<int32_t>((word >> (8 * (3 - k % 4))) & 0xFF);
    const uint32_t signWord = static_cast<uint32_t>(body->getCommandOrDefault(5 + k / 2, 0));
    const uint32_t half = (k % 2 != 0) ? (signWord & 0xFFFF) : (signWord >> 16);
    return half != 0 ? value : -value;
}

bool readFloatValues(const CFGREADER* reader, const char* key, float* out, int count)
{
    return readValues(reader, key, out, count);
}

bool readDoubleValues(const CFGREADER* reader, const char* key, double* out, int count)
{
    return readValues(reader, key, out, count);
}
} // namespace SimulationSystem
