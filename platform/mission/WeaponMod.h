#pragma once
// The weapon modifications of a craft: the "weaponmode" blocks of its game
// object configuration, each named by its number n (bit n of a mask; bit 0
// is the basic set every craft carries). A mask is checked against them, and
// a payload variant against the modifications it needs.
//
//     weaponmode 2 { planemodarg = 120; turretid = 3; turretdefault = ""; turretmod = "LuaScripts/..." }
//     Ammunition 4 { name = "Rockets"; WeaponMods = 2 }     // variant 4 needs modification 2
#include <cstdint>
#include <string>

class CFGREADER;

namespace MissionManagerSpace
{
class MPlaneWeaponMod
{
public:
    // The modifications of the configuration (none for null).
    explicit MPlaneWeaponMod(const CFGREADER* config);

    // Whether every bit of the mask names a modification of the craft; bit
    // 0, the basic set, always does.
    bool checkWMMask(uint32_t mask) const;
    // The modification numbers of the mask, ascending, comma-separated
    // ("0,2"); "" for 0.
    static std::string getMaskByInt(uint32_t mask);
    // Whether the payload variant can be carried with the modifications of
    // the list: the configuration has the variant's "Ammunition" block
    // (variant 0 also when it has none at all) and each modification its
    // "WeaponMods" names is in the list.
    static bool isValidAmmunition(const CFGREADER* config, int32_t payload, const std::string& maskText);
    uint32_t getAvailableMask() const { return m_uAvailable; }

private:
    uint32_t m_uAvailable = 1;
};
} // namespace MissionManagerSpace
