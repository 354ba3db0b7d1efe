#pragma once
// The identity into a 4 x 4 matrix kept as sixteen doubles row by row: the
// orientation a land object or a ship's platform starts with.
#include <algorithm>

namespace SimulationSystem
{
inline void setIdentity4d(double* m)
{
    std::fill(m, m + 16, 0.0);
    m[0] = m[5] = m[10] = m[15] = 1;
}
} // namespace SimulationSystem
