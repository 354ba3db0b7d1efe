/*
 * Turns a direction in the body frame into an armour thickness. The constructors read two angles
 * and six thicknesses from a configuration block, falling back to defaults without one. getSide
 * scales the vector by factors derived from the angles and compares its components; getArmor uses
 * the resulting index in the thickness table.
 */
#include "objects/ArmorBox.h"

#include <cmath>

#include "platform/common/CfgReader.h"
#include "platform/core/GlobalError.h"
#include "platform/math/Transform.h"

namespace SimulationSystem
{
namespace
{
constexpr float DEFAULT_FOV = 90.0f;
constexpr double DEG_TO_RAD = 3.14159265358979323846 / 180.0;

// Armour keys by side index.
const char* const g_armorKeys[SIDE_COUNT] = {"ArmorTop", "ArmorBottom", "ArmorFront", "ArmorRight", "ArmorBack", "ArmorLeft"};

float readFov(const CFGREADER* block, const char* key)
{
    const float fov = block ? block->GetVarFloat(key, DEFAULT_FOV) : DEFAULT_FOV;
    // The half angle's tangent divides: 0 or 180 degrees (or NaN) would turn
    // every vector into infinities.
    if (!(fov > 0.0f && fov < 180.0f))
    {
        // The default of 90 passes the range check, so this point is reached only with a value
        // read from a block, and block is not null.
        CGlobalError::ms_pErr->message("CSideBox::CSideBox", "%s %g in '%s' is outside 0..180, 90 is used", key,
                                       static_cast<double>(fov), block->GetFileName());
        return DEFAULT_FOV;
    }
    return fov;
}
} // namespace

CSideBox::CSideBox(const CFGREADER* block)
{
    const float tanV = static_cast<float>(std::tan(readFov(block, "FovV") * DEG_TO_RAD / 2.0));
    const float tanH = static_cast<float>(std::tan(readFov(block, "FovH") * DEG_TO_RAD / 2.0));
    Math::setIdentity4(m_Scale);
    // With FovV 60, tan 30 is about 0.577 and y grows by 1.73, so in the x-y plane the top side
    // begins 30 degrees above the horizontal instead of 45.
    m_Scale[1 * 4 + 1] = 1.0f / tanV;
    m_Scale[2 * 4 + 2] = 1.0f / tanH;
}

int CSideBox::getSide(const float* v) const
{
    float s[3];
    for (int i = 0; i < 3; ++i)
        s[i] = v[0] * m_Scale[0 * 4 + i] + v[1] * m_Scale[1 * 4 + i] + v[2] * m_Scale[2 * 4 + i];
    const float x = s[0], y = s[1], z = s[2];
    const float ax = std::fabs(x), az = std::fabs(z);
    // Strict comparisons leave ties to the horizontal tests: with both angles at 90, (1, 1, 0) is
    // front, not top.
    if (y > ax && y > az)
        return SIDE_TOP;
    if (y < -ax && y < -az)
        return SIDE_BOTTOM;
    if (x > az)
        return SIDE_FRONT;
    if (x < -az)
        return SIDE_BACK;
    // Equal |x| and |z| also end here, so (1, 0, 1) is right.
    return z >= 0.0f ? SIDE_RIGHT : SIDE_LEFT;
}

CArmorBox::CArmorBox(const CFGREADER* block) : CSideBox(block)
{
    for (int i = 0; i < SIDE_COUNT; ++i)
        m_fArmor[i] = block ? block->GetVarFloat(g_armorKeys[i], 0.0f) : 0.0f;
}

float CArmorBox::getArmor(const float* v) const
{
    return m_fArmor[getSide(v)];
}
} // namespace SimulationSystem
