// Fuzz target of the AI profile's reader: the bytes are an aircraft's AI
// file (and, from the same bytes, the common skill file), loaded at every
// skill level. Whatever the text, the load reports on the error channel and
// the record keeps its limits: a skill level of 1 to 4, never a single flaps
// position, the shallow dive within 10..80 degrees, at most 127 entries in a
// weapon-set list and the gain tables sorted by a finite airspeed.
#include "FuzzScratch.h"
#include "FuzzCheck.h"

#include "ai/plane/pilot/PlaneAIProfile.h"

#include "platform/common/CfgPool.h"
#include "platform/core/Print.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace
{
void checkTable(const TCurve4& table)
{
    for (size_t i = 0; i < table.size(); ++i)
    {
        check(std::isfinite(table[i].x));
        check(i == 0 || table[i - 1].x < table[i].x);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    core::setPrintQuiet(true);
    static FuzzScratch scratch("fuzz_ai_profile", "LuaScripts/AI/Fuzz.txt");
    static const bool entered = [] {
        std::filesystem::create_directories(scratch.folder / "LuaScripts" / "AI");
        std::filesystem::current_path(scratch.folder);
        return true;
    }();
    (void)entered;
    for (const char* name : {"Fuzz", "CAeroplane"})
    {
        std::ofstream(scratch.folder / "LuaScripts" / "AI" / (std::string(name) + ".txt"), std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        CCFGPool::inst().free((std::string("LuaScripts\\AI\\") + name + ".txt").c_str());
    }
    for (int32_t level : {-1, 0, 1, 2, 3, 4, 9})
    {
        const AI::SPlaneAIProfile p = AI::SPlaneAIProfile::load("Fuzz", level);
        check(p.skillLevel >= 1 && p.skillLevel <= 4);
        check(p.flapsPosQuantity != 1 && p.flapsPosQuantity >= 0);
        check(p.shallowDiveAngle >= 10 && p.shallowDiveAngle <= 80);
        for (const auto* list : {&p.deepDiveWeaponSet, &p.shallowDiveWeaponSet, &p.salvoAllWeaponSet,
                                 &p.salvo2WeaponSet, &p.salvo4WeaponSet})
            check(list->size() <= AI::SPlaneAIProfile::kWeaponSetListMax);
        for (const TCurve4* table : {&p.rollTable, &p.pitchTable, &p.pitchVyTable, &p.yawTable, &p.speedTable})
            checkTable(*table);
    }
    return 0;
}
