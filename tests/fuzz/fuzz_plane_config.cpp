// Fuzz target of the aircraft's configuration readers: the bytes are read
// as an aircraft configuration and as an AI profile (its "performance" and
// "cruise" blocks), as an own aircraft and as a network copy. Whatever the
// text, the values keep their limits: the initial speed within 200..700,
// a repair time of at least 1 s split into stages that add up to it, the
// payload records within their counts and name lengths, and every altitude
// table of a profile with a performance block holding at least two points,
// none below 0.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>

#include "aircraft/PlaneConfig.h"

#include "platform/common/CfgReader.h"
#include "platform/core/Print.h"

#include "FuzzCheck.h"

namespace
{
void checkTable(const SimulationSystem::CAltitudeTable& table)
{
    check(table.size() >= 2);
    for (const auto& [x, y] : table.points())
        check(x >= 0 && y >= 0);
    for (float x : {-1.0f, 0.0f, 500.0f, 1e9f, NAN})
        (void)table.interpolate(x);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace SimulationSystem;
    core::setPrintQuiet(true);
    CFGREADER reader;
    reader.ParseText(reinterpret_cast<const char*>(data), size, "fuzz.txt");

    SPlaneConfig config;
    readPlaneConfig(reader, config);
    check(config.initialSpeedInAir >= 200 && config.initialSpeedInAir <= 700);
    check(config.repairTime >= 1);
    if (std::isfinite(config.repairTime) && config.repairTime < 1e30f)
    {
        const float sum = std::accumulate(config.repairStages.begin(), config.repairStages.end(), 0.0f);
        check(std::fabs(sum - config.repairTime) <= config.repairTime * 1e-4f);
    }
    check(config.reFuelFlow >= 0 && config.bombHolderReArmTime >= 0);
    check(config.flarePath.size() <= kPlanePathLength && config.fuelTankExplosionFastAndHigh.size() <= kPlanePathLength &&
          config.fuelTankExplosionSlowOrLow.size() <= kPlanePathLength);
    check(config.payloadSlots.size() == static_cast<size_t>(kPayloadSlots));
    check(config.payloadVariants.size() == static_cast<size_t>(kPayloadVariants));
    for (const SPayloadSlot& slot : config.payloadSlots)
        check(slot.blockHolders.size() <= static_cast<size_t>(kPayloadSlots) && slot.convex.size() <= kConvexNameLength);
    for (const SPayloadVariant& variant : config.payloadVariants)
    {
        check(variant.name.size() <= kVariantNameLength);
        for (const SVariantBomb& bomb : variant.bombs)
            check(bomb.name.size() <= kBombNameLength);
    }
    check(config.bombDoors.size() <= static_cast<size_t>(kBombDoors));
    check(config.bombDoorReportIndex >= 0 &&
          (config.bombDoors.empty() ? config.bombDoorReportIndex == 0
                                    : config.bombDoorReportIndex < static_cast<int32_t>(config.bombDoors.size())));

    for (bool replica : {false, true})
    {
        SPlanePerformance performance;
        readPlanePerformance(&reader, replica, performance);
        if (!reader.GetBlock("performance"))
        {
            check(performance.maxAltTAS.size() == 0 && performance.climbTime.size() == 0);
            continue;
        }
        checkTable(performance.maxAltTAS);
        checkTable(performance.climbTime);
        checkTable(performance.turnTimeAlt);
        checkTable(performance.turnOptimalCASAlt);
    }
    return 0;
}
