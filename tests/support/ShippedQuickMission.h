#pragma once
// The quick mission of the shipped theatre (theatre 1, the map "front"),
// generated with the quick mission screen's parameters and seeded as the
// command line seeds it. For test programs that link the generator's entry.
#include "missiongen/base/PropertyNode.h"
#include "missiongen/entry/GeneratorEntry.h"

#include "platform/win/Rand.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Generates into <output> (".mission", ".msnbin", the texts); a mission
// type, when given, picks the theatre's template of that name. What the
// generator prints goes to <log>.
inline bool generateShippedQuickMission(const std::string& output, unsigned seed, std::string& log,
                                        const std::string& missionType = {})
{
    std::vector<std::pair<std::string, std::string>> pairs{{"$loc_filename", "front"},
                                                           {"$hmap", "front"},
                                                           {"$date", "12.07.1917"},
                                                           {"$time", "10:30:00"},
                                                           {"$playersquad", "102001"}};
    if (!missionType.empty())
        pairs.emplace_back("$missiontype", missionType);
    pairs.emplace_back("$tvd", "\"scg\\1\\\"");
    MissionGeneratorSpace::PropertyNode parameters("Mission Properties", nullptr);
    for (const auto& [key, value] : pairs)
        parameters.addProperty(key, value);
    win::srand(seed);
    testing::internal::CaptureStdout();
    const bool generated = mgen_GenerateQuickMission(&parameters, output.c_str());
    log = testing::internal::GetCapturedStdout();
    return generated;
}
