#pragma once
// The shipped aeroplane types of the physics engine for the benchmarks that
// fly them: read from data/Physics beside the build folder (build/data
// links to data/), else below the working folder.
#include "platform/physics/AeroplaneType.h"

#include <filesystem>
#include <string>

namespace bench
{
inline bool loadShippedTypes()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path candidates[] = {exe.parent_path() / ".." / "data" / "Physics", "data/Physics"};
    for (const auto& folder : candidates)
    {
        std::string error;
        if (Kestrin::CAeroplaneTypes::instance().loadTypes(folder.string().c_str(), error))
            return true;
    }
    return false;
}
} // namespace bench
