/*
 * Turns pooled configuration files into the tables the hangar calls send to the interface.
 * ammunitionSchemes lists an aircraft's own loadouts; for other classes it first has turretConfig
 * find the turret's file and reads the loadouts there, with addAmmunitionRow building the rows in
 * both cases. tacticalChoices goes from the aircraft's configuration to its visual one and gathers
 * characters and textures. Nothing is kept between calls, and whatever is not found leaves the
 * result empty or at its defaults.
 */
#include "ui/HangarConfigs.h"

#include "ui/FileCalls.h"

#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"

#include <cstdlib>

namespace hangarconfig
{
namespace
{
// The class name of a configuration counts with this many characters.
constexpr size_t CLASS_NAME_CHARS = 32;

// The value's text, empty past the variable's last value.
std::string valueText(const CFGVARIABLE& variable, int index)
{
    // A null slot also reads as empty, so callers can ask for fixed positions of a short entry
    // without checking its length.
    return index < variable.AllVals && variable.apVal[index] ? variable.apVal[index]->Text : std::string();
}

// One ammunition row: its id, the block's "name" and, when the block has a
// "weaponmodes" entry, one row per value.
void addAmmunitionRow(SUVarValuesTable& list, int32_t id, const CFGREADER& block)
{
    SUVarValues& row = list[-1];
    row["id"] = id;
    row["name"] = block.GetVarString("name", "");
    if (const CFGVARIABLE* modes = block.GetVar("weaponmodes", 0))
    {
        // The modes travel as a table serialised into one field: an entry with three values gives
        // three rows holding just "id". Without the entry the field is left out.
        SUVarValuesTable weaponModes;
        for (int i = 0; i < modes->AllVals; ++i)
            weaponModes[-1]["id"] = valueText(*modes, i);
        row["weaponModes"] = weaponModes.getString();
    }
}

// The configuration of the object's turret: the "object" of its first
// attach point 1, else the default turret of its first weapon mode of turret
// 1; empty when there is neither.
std::string turretConfig(const CFGREADER& config)
{
    for (int i = 0; i < config.GetAllBlocks(); ++i)
        if (config.GetBlockID(i, "attach") == 0 && std::atoi(config.GetBlock(i)->GetParam()) == 1)
        {
            // An "object" entry settles the answer even when its text is empty; the weapon modes
            // are then not consulted.
            if (const CFGVARIABLE* object = config.GetBlock(i)->GetVar("object"))
                return valueText(*object, 0);
            // Later blocks for attach point 1 are not tried; the search moves on to the weapon
            // modes.
            break;
        }
    // The default of -1 keeps a mode without "TurretID" from matching turret 1.
    for (int i = 0; i < config.GetAllBlocks(); ++i)
        if (config.GetBlockID(i, "WeaponMode") == 0 && config.GetBlock(i)->GetVarInt("TurretID", -1) == 1)
            return config.GetBlock(i)->GetVarString("TurretDefault", "");
    return std::string();
}

} // namespace

SUVarValuesTable ammunitionSchemes(const std::string& plane)
{
    SUVarValuesTable list;
    if (plane.empty() || !uifile::isConfinedPath(plane))
        return list;
    const SSmartPtr<CFGREADER> config = CCFGPool::inst().getConfig(plane.c_str());
    const std::string className = std::string(config->GetVarString("class_name", "")).substr(0, CLASS_NAME_CHARS);
    if (className == "CPlane")
    {
        // Ids come from the block parameters, so they may have gaps and follow file order; a
        // parameter that is not a number gives id 0.
        for (int i = 0; i < config->GetAllBlocks(); ++i)
            if (config->GetBlockID(i, "Ammunition") == 0)
                addAmmunitionRow(list, std::atoi(config->GetBlock(i)->GetParam()), *config->GetBlock(i));
        return list;
    }
    const std::string turret = turretConfig(*config);
    if (turret.empty())
        return list;
    const SSmartPtr<CFGREADER> turretFile = CCFGPool::inst().getConfig(turret.c_str());
    // Numbering must run from 0 without gaps: with Ammunition0, Ammunition1 and Ammunition3, the
    // list ends after id 1.
    for (int32_t n = 0;; ++n)
    {
        const CFGREADER* block = turretFile->GetBlock(("Ammunition" + std::to_string(n)).c_str());
        if (!block)
            break;
        addAmmunitionRow(list, n, *block);
    }
    return list;
}

STacticalChoices tacticalChoices(const std::string& config)
{
    STacticalChoices choices;
    const SSmartPtr<CFGREADER> aircraft = CCFGPool::inst().getConfig(config.c_str());
    bool imageOfLodZero = false;
    for (int i = 0; i < aircraft->GetAllVars(); ++i)
        if (aircraft->GetVarID(i, "visualimage:1") == 0 && aircraft->GetVar(i)->apVal[0]->I == 0)
            imageOfLodZero = true;
    const CFGVARIABLE* first = aircraft->GetVar("visualimage", 0);
    const std::string image = imageOfLodZero && first ? valueText(*first, 1) : std::string();
    // Also reached when no "visualimage" entry has 0 as its first value; the caller then gets the
    // default count and two empty tables.
    if (image.empty())
        return choices;
    // The visual configuration lies beside the image under the same name: "a/b.tga" leads to
    // "a/b.txt".
    const size_t dot = image.rfind('.');
    const std::string visualPath = (dot == std::string::npos ? image : image.substr(0, dot)) + ".txt";
    const SSmartPtr<CFGREADER> visual = CCFGPool::inst().getConfig(visualPath.c_str());
    if (!visual->GetVar("TacticalChars", 0))
        return choices;
    // Read before the loop, which checks character numbers against it.
    choices.count = visual->GetVarInt("TacticalCharsNum", DEFAULT_TACTICAL_CHARS);
    for (int i = 0; i < visual->GetAllVars(); ++i)
    {
        const CFGVARIABLE& entry = *visual->GetVar(i);
        if (visual->GetVarID(i, "tacticalchars:1") == 0)
        {
            // With a count of 4, numbers 0 to 3 are kept, while -1 and 4 are skipped.
            const int32_t number = entry.apVal[0]->I;
            if (number < 0 || number >= choices.count)
                continue;
            SUVarValues& row = choices.characters[-1];
            row["num"] = valueText(entry, 0);
            row["country"] = valueText(entry, 1);
            row["tacticalchars"] = SUVarValues::stringToURI(valueText(entry, 2));
            row["tacticalcolors"] = valueText(entry, 3);
        }
        else if (visual->GetVarID(i, "tacticalcodetexture") == 0)
        {
            SUVarValues& row = choices.textures[-1];
            row["country"] = valueText(entry, 0);
            row["texture"] = valueText(entry, 1);
        }
    }
    return choices;
}
} // namespace hangarconfig
