#pragma once
// The bridge between a body's plain matrices (16 values row by row,
// translation in the fourth row) and the collision library's matrix types.
#include "collision/Types.h"

#include <cstring>

namespace SimulationSystem
{
inline Collision::Mat4d toCollisionMatrix(const double* m)
{
    Collision::Mat4d out;
    std::memcpy(out.m, m, sizeof out.m);
    return out;
}

inline double* fromCollisionMatrix(double* out, const Collision::Mat4f& m)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            out[row * 4 + col] = m.m[row][col];
    return out;
}
} // namespace SimulationSystem
