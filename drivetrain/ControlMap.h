#pragma once
// The 3x3 control maps of the drivetrain's devices (rows follow the throttle
// axis from +1 to -1, columns the steering axis from -1 to +1), read from the
// keys prefix0 .. prefix2 of a configuration block.
class CFGREADER;

namespace SimulationSystem
{
// Row r from the key prefix + r when it has leastValues values or more (of a
// row shorter than three only the values it has); a row not read, and every
// row without a block, stays as it was.
void readControlMapKeys(const CFGREADER* block, const char* prefix, float map[3][3], int leastValues = 1);
} // namespace SimulationSystem
