#include "platform/math/Quaternion.h"
#include "platform/math/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

using Q = Math::Vector<4, float>;

namespace
{
void expectQuat(const Q& q, double x, double y, double z, double w)
{
    EXPECT_NEAR(q[0], x, 1e-6);
    EXPECT_NEAR(q[1], y, 1e-6);
    EXPECT_NEAR(q[2], z, 1e-6);
    EXPECT_NEAR(q[3], w, 1e-6);
}
} // namespace

TEST(MathQuaternion, ProductComposesRotations)
{
    const float s = std::sqrt(0.5f);
    const Q quarterY(0, s, 0, s);
    // Two quarter turns about y are a half turn.
    expectQuat(Math::quaternionProduct(quarterY, quarterY), 0, 1, 0, 0);
    // a x b: about x first, then y in x's frame: i x j = k.
    expectQuat(Math::quaternionProduct(Q(1, 0, 0, 0), Q(0, 1, 0, 0)), 0, 0, 1, 0);
    expectQuat(Math::quaternionProduct(Q(0, 1, 0, 0), Q(1, 0, 0, 0)), 0, 0, -1, 0);
    expectQuat(Math::quaternionProduct(Q(0, 0, 0, 1), quarterY), 0, s, 0, s);
}

TEST(MathQuaternion, SlerpAlongTheShorterArc)
{
    const Q identity(0, 0, 0, 1);
    const float s = std::sqrt(0.5f);
    const Q quarterY(0, s, 0, s);
    struct SCase
    {
        Q to;
        float t;
        double y, w;
    };
    const SCase cases[] = {
        {quarterY, 0.0f, 0, 1},
        {quarterY, 1.0f, s, s},
        {quarterY, 0.5f, std::sin(M_PI / 8), std::cos(M_PI / 8)},
        {quarterY, -2.0f, 0, 1}, // outside 0..1: the nearer end
        {quarterY, 3.0f, s, s},
        {-quarterY, 0.5f, std::sin(M_PI / 8), std::cos(M_PI / 8)}, // the same rotation, other sign
        {Q(0, 0.0001f, 0, 1), 0.5f, 0.00005, 1},                  // nearly equal: blended
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.t);
        expectQuat(Math::slerp(identity, c.to, c.t), 0, c.y, 0, c.w);
    }
}

TEST(MathRotation, EulerAnglesOfOrderThreeTurnAboutXThenZThenY)
{
    const float h = std::sqrt(0.5f);
    struct SCase
    {
        float a, b, c;
        float q[4];
    };
    const SCase cases[] = {
        {1.5707964f, 0, 0, {h, 0, 0, h}},
        {0, 1.5707964f, 0, {0, 0, h, h}},
        {0, 0, 1.5707964f, {0, h, 0, h}},
        // x first, then y: the Hamilton product of the x turn by the y turn.
        {1.5707964f, 0, 1.5707964f, {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const SCase& c : cases)
    {
        const Math::Rotation3<float> r = Math::Rotation3<float>::setEulerAngles(3, c.a, c.b, c.c);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(r.q[i], c.q[i], 1e-6f) << c.a << " " << c.b << " " << c.c << " [" << i << "]";
    }
    const Math::Rotation3<float> other = Math::Rotation3<float>::setEulerAngles(1, 1, 2, 3);
    EXPECT_EQ(other.q[3], 1.0f);
}
