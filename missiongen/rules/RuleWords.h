#pragma once
// What every rule factory does with the words of a template call.
#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/template/RuleFamilies.h"

#include <cstddef>

namespace MissionGeneratorSpace
{
// False, with the usage line logged, when there are fewer words than needed.
inline bool enoughWords(const Words& words, size_t needed, const char* usage)
{
    if (words.size() >= needed)
        return true;
    mgen_Log("%s", usage);
    return false;
}

// The word at that place read as a decimal number, or the default.
inline float numberWord(const Words& words, size_t at, float fallback)
{
    return at < words.size() ? readFloat(words[at].c_str()) : fallback;
}
} // namespace MissionGeneratorSpace
