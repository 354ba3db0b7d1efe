#pragma once
// Row r (0 the x axis, 1 the y axis, 2 the z axis) of a world matrix, kept
// as sixteen doubles, as a single-precision vector: the wheels take their
// axes from the platform's matrix this way.
#include "collision/Types.h"

namespace SimulationSystem
{
inline Collision::Vec3f matrixRow(const double* m, int r)
{
    return Collision::Vec3f(float(m[r * 4]), float(m[r * 4 + 1]), float(m[r * 4 + 2]));
}
} // namespace SimulationSystem
