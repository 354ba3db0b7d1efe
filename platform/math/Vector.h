#pragma once
// Fixed-size vectors of the engine's math library. The layout is exactly N
// consecutive components and nothing else: script types and native code
// share these bytes, so no member may be added.
#include <cmath>
#include <cstddef>
#include <type_traits>

namespace Math
{
template <int N, class T>
class Vector
{
    static_assert(N >= 2 && N <= 4, "vectors have 2 to 4 components");
    static_assert(std::is_floating_point_v<T>, "vector components are float or double");

public:
    using value_type = T;
    static constexpr int size = N;

    // All components 0.
    constexpr Vector() : m_a{} {}
    constexpr Vector(T x, T y) requires(N == 2) : m_a{x, y} {}
    constexpr Vector(T x, T y, T z) requires(N == 3) : m_a{x, y, z} {}
    constexpr Vector(T x, T y, T z, T w) requires(N == 4) : m_a{x, y, z, w} {}
    // Each component converted to T (narrowed or widened).
    template <class U>
    constexpr explicit Vector(const Vector<N, U>& other)
    {
        for (int i = 0; i < N; ++i)
            m_a[i] = static_cast<T>(other[i]);
    }

    constexpr T& operator[](int i) { return m_a[i]; }
    constexpr const T& operator[](int i) const { return m_a[i]; }
    constexpr T& x() { return m_a[0]; }
    constexpr T& y() { return m_a[1]; }
    constexpr T& z() requires(N >= 3) { return m_a[2]; }
    constexpr T& w() requires(N >= 4) { return m_a[3]; }
    constexpr const T& x() const { return m_a[0]; }
    constexpr const T& y() const { return m_a[1]; }
    constexpr const T& z() const requires(N >= 3) { return m_a[2]; }
    constexpr const T& w() const requires(N >= 4) { return m_a[3]; }
    T* data() { return m_a; }
    const T* data() const { return m_a; }

    // y*y + x*x + z*z + w*w, summed in exactly that order in T.
    T lengthSquared() const
    {
        T s = m_a[1] * m_a[1] + m_a[0] * m_a[0];
        for (int i = 2; i < N; ++i)
            s += m_a[i] * m_a[i];
        return s;
    }
    // The square root is taken in double and narrowed for float vectors.
    T length() const { return static_cast<T>(std::sqrt(static_cast<double>(lengthSquared()))); }
    // Scales to unit length; a vector of length 0 is left as it is.
    Vector& normalize()
    {
        const T len = length();
        if (len > T(0))
            for (int i = 0; i < N; ++i)
                m_a[i] /= len;
        return *this;
    }
    Vector normalized() const
    {
        Vector copy = *this;
        copy.normalize();
        return copy;
    }
    // y*y' + x*x' + z*z' + w*w', in that order.
    T dot(const Vector& other) const
    {
        T s = m_a[1] * other.m_a[1] + m_a[0] * other.m_a[0];
        for (int i = 2; i < N; ++i)
            s += m_a[i] * other.m_a[i];
        return s;
    }

    Vector& operator+=(const Vector& other)
    {
        for (int i = 0; i < N; ++i)
            m_a[i] += other.m_a[i];
        return *this;
    }
    Vector& operator-=(const Vector& other)
    {
        for (int i = 0; i < N; ++i)
            m_a[i] -= other.m_a[i];
        return *this;
    }
    Vector& operator*=(T scalar)
    {
        for (int i = 0; i < N; ++i)
            m_a[i] *= scalar;
        return *this;
    }
    // Division by 0 follows the floating-point rules.
    Vector& operator/=(T scalar)
    {
        for (int i = 0; i < N; ++i)
            m_a[i] /= scalar;
        return *this;
    }
    Vector operator-() const
    {
        Vector r;
        for (int i = 0; i < N; ++i)
            r.m_a[i] = -m_a[i];
        return r;
    }
    friend Vector operator+(Vector a, const Vector& b) { return a += b; }
    friend Vector operator-(Vector a, const Vector& b) { return a -= b; }
    friend Vector operator*(Vector a, T scalar) { return a *= scalar; }
    friend Vector operator/(Vector a, T scalar) { return a /= scalar; }
    friend bool operator==(const Vector& a, const Vector& b)
    {
        for (int i = 0; i < N; ++i)
            if (!(a.m_a[i] == b.m_a[i]))
                return false;
        return true;
    }

private:
    T m_a[N];
};

static_assert(sizeof(Vector<3, float>) == 12 && sizeof(Vector<3, double>) == 24);
static_assert(sizeof(Vector<4, float>) == 16 && sizeof(Vector<4, double>) == 32);
static_assert(std::is_standard_layout_v<Vector<3, float>> && std::is_trivially_copyable_v<Vector<3, float>>);
} // namespace Math
