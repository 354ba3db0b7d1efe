/*
 * Checks the vector and matrix types and the functions on plain arrays of three. Components must
 * lie in memory in order with nothing before them, since the tests copy the objects out as raw
 * floats. Much of the input is chosen to give whole results, such as 3-4-5 triangles, so exact
 * comparison is possible. Further cases cover zero length, overflow and rounding.
 */
#include "platform/math/Matrix.h"
#include "platform/math/Transform.h"
#include "platform/math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>

using Math::Matrix;
using Math::Vector;

TEST(MathVector, LayoutIsTheComponentsOnly)
{
    Vector<3, float> v(1.0f, 2.0f, 3.0f);
    float raw[3];
    std::memcpy(raw, &v, sizeof raw);
    EXPECT_EQ(raw[0], 1.0f);
    EXPECT_EQ(raw[1], 2.0f);
    EXPECT_EQ(raw[2], 3.0f);
    Vector<4, double> d;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d[i], 0.0);
    // w is the fourth double, so it starts after three components of 8 bytes each.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&d.w()) - reinterpret_cast<const unsigned char*>(&d), 24);
}

TEST(MathVector, LengthNormalizeAndNormalized)
{
    Vector<3, float> v(3.0f, 4.0f, 0.0f);
    EXPECT_EQ(v.length(), 5.0f);
    // normalize works in place and returns the vector itself, while normalized, tested below,
    // leaves its object alone and returns a new one.
    EXPECT_EQ(&v.normalize(), &v);
    EXPECT_FLOAT_EQ(v.x(), 0.6f);
    EXPECT_FLOAT_EQ(v.y(), 0.8f);

    Vector<3, double> zero;
    zero.normalize(); // length 0: unchanged, no division
    // The extra parentheses are needed: without them the macro would take the comma inside the
    // angle brackets as the end of its argument.
    EXPECT_EQ(zero, (Vector<3, double>()));

    const Vector<3, double> u(0.0, 3.0, 4.0);
    const Vector<3, double> n = u.normalized();
    EXPECT_EQ(u, (Vector<3, double>(0.0, 3.0, 4.0))); // the original stays
    EXPECT_DOUBLE_EQ(n.y(), 0.6);
    EXPECT_DOUBLE_EQ(n.z(), 0.8);

    Vector<4, float> w(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(w.length(), 2.0f);
}

TEST(MathVector, DotProduct)
{
    const Vector<3, float> a(1.0f, 2.0f, 3.0f), b(4.0f, 5.0f, 6.0f);
    // 1*4 + 2*5 + 3*6 = 32.
    EXPECT_EQ(a.dot(b), 32.0f);
    EXPECT_EQ(a.lengthSquared(), 14.0f);
    const Vector<4, double> c(1.0, 0.0, 0.0, 2.0);
    EXPECT_EQ(c.dot(c), 5.0);
}

TEST(MathArrays, LengthNormaliseAndDistanceOfThree)
{
    float v[3] = {3.0f, 0.0f, 4.0f};
    EXPECT_EQ(Math::length3(v), 5.0f);
    Math::normalise3(v);
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
    double zero[3] = {0, 0, 0};
    Math::normalise3(zero); // length 0: unchanged, no division
    EXPECT_EQ(zero[0], 0.0);
    EXPECT_EQ(zero[1], 0.0);
    EXPECT_EQ(zero[2], 0.0);

    // In double, also from a point given in floats.
    const double a[3] = {1.0e6, 2.0, 3.0};
    const double b[3] = {1.0e6 + 2.0, 5.0, 9.0};
    const float c[3] = {3.0f, 6.0f, 15.0f};
    // The differences are 2, 3 and 6, whose squares add up to 49. They stay exact in double even
    // with the first coordinate at a million.
    EXPECT_EQ(Math::distance3(a, b), 7.0);
    EXPECT_EQ(Math::distance3(b, a), 7.0);
    EXPECT_EQ(Math::distance3(a, a), 0.0);
    EXPECT_DOUBLE_EQ(Math::distance3(a, c), std::sqrt((1.0e6 - 3.0) * (1.0e6 - 3.0) + 16.0 + 144.0));
}

TEST(MathArrays, LengthInDoubleWidensFloatsBeforeSquaring)
{
    // Squared in float these overflow to infinity; widened first they do not.
    const float big[3] = {3.0e19f, 0.0f, 4.0e19f};
    // 3e19 squared is 9e38, above the largest float of about 3.4e38. In double the squares add up
    // to about 2.5e39, with a root near 5e19.
    EXPECT_TRUE(std::isinf(Math::length3(big)));
    const double expected = std::sqrt(double(3.0e19f) * double(3.0e19f) + double(4.0e19f) * double(4.0e19f));
    EXPECT_EQ(Math::length3InDouble(big), expected);
    // Small components keep the digits a float sum would round away.
    const float fine[3] = {1.0f, 1.0e-4f, 1.0e-4f};
    // Each small square is about 1e-8. Floats just above 1 are about 1.2e-7 apart, so a float sum
    // would come out as exactly 1.
    EXPECT_EQ(Math::length3InDouble(fine),
              std::sqrt(1.0 + double(1.0e-4f) * double(1.0e-4f) + double(1.0e-4f) * double(1.0e-4f)));
    const double exact[3] = {3.0, 4.0, 12.0};
    EXPECT_EQ(Math::length3InDouble(exact), 13.0);
    const float zero[3] = {0.0f, -0.0f, 0.0f};
    EXPECT_EQ(Math::length3InDouble(zero), 0.0);
}

TEST(MathArrays, HorizontalDistanceLeavesTheHeightOut)
{
    const double a[3] = {1.0, 100.0, 2.0};
    const double b[3] = {4.0, -50.0, 6.0};
    // The middle component is the height and is ignored: the 150 between the heights does not
    // count, and the differences of 3 and 4 give 5.
    EXPECT_EQ(Math::horizontalDistance(a, b), 5.0);
    EXPECT_EQ(Math::horizontalDistance(b, a), 5.0);
    // Far apart, where the squares would overflow a double.
    const double far[3] = {1.0e200, 0.0, 1.0e200};
    const double origin[3] = {0.0, 0.0, 0.0};
    // The squares would be 1e400, past the double's limit of about 1.8e308, though the distance
    // itself, about 1.41e200, fits. A plain root of the summed squares would give infinity here.
    EXPECT_DOUBLE_EQ(Math::horizontalDistance(far, origin), 1.0e200 * std::sqrt(2.0));
}

TEST(MathVector, ArithmeticAndConversion)
{
    const Vector<3, double> a(1.0, 2.0, 3.0), b(0.5, 0.5, 0.5);
    EXPECT_EQ(a - b, (Vector<3, double>(0.5, 1.5, 2.5)));
    EXPECT_EQ(a + b, (Vector<3, double>(1.5, 2.5, 3.5)));
    EXPECT_EQ(a * 2.0, (Vector<3, double>(2.0, 4.0, 6.0)));
    EXPECT_EQ(a / 2.0, (Vector<3, double>(0.5, 1.0, 1.5)));
    EXPECT_EQ(-a, (Vector<3, double>(-1.0, -2.0, -3.0)));
    // Converting to float rounds each component, so the result equals the float literals, not the
    // doubles it came from.
    const Vector<3, float> narrowed(Vector<3, double>(0.1, 0.2, 0.3));
    EXPECT_EQ(narrowed.x(), 0.1f);
    EXPECT_EQ(narrowed.z(), 0.3f);
}

TEST(MathMatrix, SetTransposeAndLayout)
{
    Matrix<4, double> m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(m(i, j), 0.0);
    m.set(1.0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(m(i, j), i == j ? 1.0 : 0.0);

    Matrix<3, float> i;
    // A nonzero element off the diagonal shows that identity clears the rest of the matrix and
    // does not merely set the diagonal.
    i.m[0][1] = 5.0f;
    EXPECT_EQ(&i.identity(), &i);
    EXPECT_EQ(i(0, 1), 0.0f);
    EXPECT_EQ(i(2, 2), 1.0f);

    Matrix<3, float> t;
    // Element (row, column) gets the value 3 * row + column, so each value tells where it started.
    for (int i = 0; i < 9; ++i)
        t.m[i / 3][i % 3] = static_cast<float>(i);
    float raw[9];
    std::memcpy(raw, &t, sizeof raw);
    EXPECT_EQ(raw[5], 5.0f); // row by row: (1, 2) is component 5
    EXPECT_EQ(&t.transpose(), &t);
    // After the transpose (1, 2) holds what was at (2, 1), which is 3 * 2 + 1 = 7. The second
    // transpose below brings the 5 back.
    EXPECT_EQ(t(1, 2), 7.0f);
    EXPECT_EQ(t(2, 1), 5.0f);
    EXPECT_EQ(t(0, 0), 0.0f);
    t.transpose();
    EXPECT_EQ(t(1, 2), 5.0f);
}
