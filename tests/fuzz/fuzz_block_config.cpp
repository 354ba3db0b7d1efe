// Fuzz target of the block damage configuration: the input is a
// configuration text; once it parses, the record is read from it and its
// links checked (every single-debris index in range, every dependant named
// by a dependency of its own).
#include <cstdint>
#include <cstdlib>

#include "platform/common/CfgReader.h"
#include "world/StaticBlockConfig.h"

#include "FuzzCheck.h"

using namespace SimulationSystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFGREADER config;
    config.ParseText(reinterpret_cast<const char*>(data), size, "fuzz.txt");
    const SStaticBlockConfig block = SStaticBlockConfig::read(config, nullptr);
    for (const auto& [part, record] : block.dependencies)
    {
        check(record.singleDebris >= -1 && record.singleDebris < static_cast<int32_t>(block.singleDebris.size()));
        check(record.destroyedBuildings >= 0);
        for (int32_t dependant : record.dependants)
            check(block.dependencies.count(dependant) == 1);
        for (int32_t base : record.dependOn)
            check(base != part);
    }
    for (const SSingleDebris& debris : block.singleDebris)
        for (const auto& ref : debris.blockRefs)
            check(block.findSingleDebris(ref.first) != nullptr);
    return 0;
}
