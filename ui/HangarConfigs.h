#pragma once
// What the hangar reads of an aircraft's configurations: its ammunition
// loadouts (its own, or its turret object's) and the tactical code choices
// of its visual configuration. Files come from the configuration pool; a
// file that does not open reads as an empty one.
#include "platform/common/VarValues.h"

#include <cstdint>
#include <string>

namespace hangarconfig
{
constexpr int32_t DEFAULT_TACTICAL_CHARS = 4;

// The rows "id", "name" and (with the block's "weaponmodes") "weaponModes"
// of the configuration's loadouts; an aircraft ("CPlane") has "Ammunition"
// blocks, any other object the "Ammunition<n>" blocks of its turret. Empty
// for an empty path or one outside the data folder.
SUVarValuesTable ammunitionSchemes(const std::string& config);

// The characters and textures an aircraft's visual configuration offers for
// its tactical code, and how many characters the code has.
struct STacticalChoices
{
    int32_t count = DEFAULT_TACTICAL_CHARS;
    SUVarValuesTable characters; // "num", "country", "tacticalchars" (URI form), "tacticalcolors"
    SUVarValuesTable textures;   // "country", "texture"
};
STacticalChoices tacticalChoices(const std::string& config);
} // namespace hangarconfig
