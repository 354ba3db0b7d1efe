#pragma once
// Square matrices of the engine's math library, stored row by row: element
// (i, j) is component i * N + j. Points are row vectors multiplied from the
// left. The layout is exactly N x N components: script types share it.
#include "platform/math/Vector.h"

#include <utility>

namespace Math
{
template <int N, class T>
class Matrix
{
    static_assert(N >= 2 && N <= 4, "matrices are 2 x 2 to 4 x 4");
    static_assert(std::is_floating_point_v<T>, "matrix components are float or double");

public:
    using value_type = T;
    static constexpr int size = N;

    // All components 0.
    constexpr Matrix() : m{} {}

    // diagonal on the diagonal, 0 elsewhere: set(1) makes the identity.
    Matrix& set(T diagonal)
    {
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                m[i][j] = i == j ? diagonal : T(0);
        return *this;
    }
    // The identity matrix: set(1).
    Matrix& identity() { return set(T(1)); }
    // Transposes in place.
    Matrix& transpose()
    {
        for (int i = 0; i < N; ++i)
            for (int j = i + 1; j < N; ++j)
                std::swap(m[i][j], m[j][i]);
        return *this;
    }

    constexpr T& operator()(int row, int column) { return m[row][column]; }
    constexpr const T& operator()(int row, int column) const { return m[row][column]; }
    friend bool operator==(const Matrix& a, const Matrix& b)
    {
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                if (!(a.m[i][j] == b.m[i][j]))
                    return false;
        return true;
    }

    T m[N][N];
};

static_assert(sizeof(Matrix<3, float>) == 36 && sizeof(Matrix<3, double>) == 72);
static_assert(sizeof(Matrix<4, float>) == 64 && sizeof(Matrix<4, double>) == 128);
static_assert(std::is_standard_layout_v<Matrix<4, double>> && std::is_trivially_copyable_v<Matrix<4, double>>);
} // namespace Math
