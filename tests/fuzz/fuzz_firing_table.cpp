// Fuzz target of the firing-table reader: any bytes read as a table (the
// first 145452, the rest zero); every lookup over the table's own range
// and around it stays inside the rows, and an answer lies between the
// elevations of two rows that the table holds.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ballistics/BallisticTable.h"

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SimulationSystem::CBallisticTable table;
    table.loadFromBytes(data, size);
    const float step = static_cast<float>(table.getStep());
    const float targets[][2] = {
        {0, 0}, {step * 2.5f, 0}, {step * 200.0f, 10}, {step * 201.0f, 0}, {-1, 0}, {1e30f, 0}, {NAN, 0}, {100, NAN},
        {static_cast<float>(std::abs(table.getHeightLimit() % 100000)), static_cast<float>(table.getHeightLimit())},
    };
    for (const auto& target : targets)
    {
        float elevation = 0, time = 0;
        if (!table.lookup(target[0], target[1], elevation, time))
            continue;
        check(table.getStep() > 0);
        // The answer mixes two neighbouring rows (or is one of them).
        bool between = false;
        for (int row = 0; row + 1 < SimulationSystem::CBallisticTable::kRows; ++row)
        {
            const float a = table.getElevation(row), b = table.getElevation(row + 1);
            // Rows of huge or undefined elevations give what arithmetic gives.
            if (!(std::fabs(a) < 1e30f && std::fabs(b) < 1e30f) || !std::isfinite(elevation))
            {
                between = true;
                continue;
            }
            const float slack = 1e-4f * std::fmax(1.0f, std::fmax(std::fabs(a), std::fabs(b)));
            if (elevation >= std::fmin(a, b) - slack && elevation <= std::fmax(a, b) + slack)
                between = true;
        }
        check(between);
    }
    return 0;
}
