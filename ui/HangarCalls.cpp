// The hangar calls of the main host: what may be chosen for an aircraft
// (paint schemes from its skin folder, ammunition loadouts from its
// configuration or its turret's, the aircraft list), the player's current
// choice with the aircraft's tactical code characters, storing a new choice
// into the game's object settings record and showing it on the hangar
// scene.
#include "ui/FileCalls.h"
#include "ui/GameInterface.h"

#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"
#include "platform/common/Packages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
constexpr uint32_t MESSAGE_PAINT_SCHEME_REFUSED = 10034;
constexpr int32_t DEFAULT_TACTICAL_CHARS = 4;
// The class name of a configuration counts with this many characters.
constexpr size_t CLASS_NAME_CHARS = 32;

// The names of the content values, in the record's order.
constexpr const char* CONTENT_NAMES[SUserObjectSettings::CONTENT_COUNT] = {
    "whiteScarf",      "coloredScarf",   "defaultHandgun", "baseHandgun", "planeBanner",
    "weaponMode",      "advancedHandgun", "advancedBanner", "customPhoto",
};

std::string text(const SUVarValues& arguments, const char* key)
{
    const SUVarVal* value = arguments.find(key);
    return value ? value->getString() : std::string();
}

// A text field of the record, which need not hold its terminator.
template <size_t N> std::string fieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Cut to the field, terminator included.
template <size_t N> void storeText(char (&field)[N], const std::string& value)
{
    std::snprintf(field, N, "%s", value.c_str());
}

// The aircraft's name: the text after its last separator, without its
// extension.
std::string baseName(const std::string& plane)
{
    const size_t separator = plane.find_last_of("/\\");
    std::string name = separator == std::string::npos ? plane : plane.substr(separator + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

bool isSkinFile(const std::string& name)
{
    return name.size() >= 4 && (name.find(".dds") != std::string::npos || name.find(".DDS") != std::string::npos);
}

// The value's text, empty past the variable's last value.
std::string valueText(const CFGVARIABLE& variable, int index)
{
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
            if (const CFGVARIABLE* object = config.GetBlock(i)->GetVar("object"))
                return valueText(*object, 0);
            break;
        }
    for (int i = 0; i < config.GetAllBlocks(); ++i)
        if (config.GetBlockID(i, "WeaponMode") == 0 && config.GetBlock(i)->GetVarInt("TurretID", -1) == 1)
            return config.GetBlock(i)->GetVarString("TurretDefault", "");
    return std::string();
}

SUVarValuesTable ammunitionSchemes(const std::string& plane)
{
    SUVarValuesTable list;
    if (plane.empty() || !uifile::isConfinedPath(plane))
        return list;
    const SSmartPtr<CFGREADER> config = CCFGPool::inst().getConfig(plane.c_str());
    const std::string className = std::string(config->GetVarString("class_name", "")).substr(0, CLASS_NAME_CHARS);
    if (className == "CPlane")
    {
        for (int i = 0; i < config->GetAllBlocks(); ++i)
            if (config->GetBlockID(i, "Ammunition") == 0)
                addAmmunitionRow(list, std::atoi(config->GetBlock(i)->GetParam()), *config->GetBlock(i));
        return list;
    }
    const std::string turret = turretConfig(*config);
    if (turret.empty())
        return list;
    const SSmartPtr<CFGREADER> turretFile = CCFGPool::inst().getConfig(turret.c_str());
    for (int32_t n = 0;; ++n)
    {
        const CFGREADER* block = turretFile->GetBlock(("Ammunition" + std::to_string(n)).c_str());
        if (!block)
            break;
        addAmmunitionRow(list, n, *block);
    }
    return list;
}

// The tactical code choices of an aircraft: the characters and textures its
// visual configuration offers, and how many characters the code has.
struct STacticalChoices
{
    int32_t count = DEFAULT_TACTICAL_CHARS;
    SUVarValuesTable characters;
    SUVarValuesTable textures;
};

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
    if (image.empty())
        return choices;
    const size_t dot = image.rfind('.');
    const std::string visualPath = (dot == std::string::npos ? image : image.substr(0, dot)) + ".txt";
    const SSmartPtr<CFGREADER> visual = CCFGPool::inst().getConfig(visualPath.c_str());
    if (!visual->GetVar("TacticalChars", 0))
        return choices;
    choices.count = visual->GetVarInt("TacticalCharsNum", DEFAULT_TACTICAL_CHARS);
    for (int i = 0; i < visual->GetAllVars(); ++i)
    {
        const CFGVARIABLE& entry = *visual->GetVar(i);
        if (visual->GetVarID(i, "tacticalchars:1") == 0)
        {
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
} // namespace

void CGameInterface::onGetPaintSchemes(SUVarValues& arguments)
{
    const std::string plane = text(arguments, "plane");
    const bool custom = arguments["custom"].getInt() != 0;
    SUVarValuesTable list;
    if (!custom)
    {
        SUVarValues& row = list[-1];
        row["id"] = "";
        row["name"] = "<default>";
    }
    const std::string base = baseName(plane);
    const std::string folder = m_skinDir.getValue() + base;
    std::unique_ptr<CFindInfo> found(!plane.empty() && uifile::isConfinedPath(folder)
                                         ? PACKMAN->find((folder + "\\*").c_str())
                                         : nullptr);
    while (const CFileInfo* entry = found ? found->next() : nullptr)
    {
        const std::string name = entry->getCaseName();
        if (name == "." || name == ".." || entry->isDir() || !isSkinFile(name))
            continue;
        const std::string key = folder + "/" + name;
        const char* displayName = m_pSkinTable->getDisplayName(key.c_str());
        // The default list shows the table's skins, the custom list the others.
        if (custom == (displayName != nullptr))
            continue;
        const SSkinEntry* skin = m_pSkinTable->findByPath(key.c_str());
        SUVarValues& row = list[-1];
        row["id"] = base + "/" + name;
        row["name"] = displayName ? displayName : "";
        row["desc"] = skin ? skin->description : std::string();
    }
    SUVarValues reply;
    reply["list"] = list.getString();
    reply["STATUS"] = 1;
    callText(custom ? "setCustomPaintSchemes" : "setPaintSchemes", reply.getString().c_str());
}

void CGameInterface::onGetCustomPaintSchemes(SUVarValues& arguments)
{
    arguments["custom"] = 1;
    onGetPaintSchemes(arguments);
}

void CGameInterface::onGetAmmoSchemes(SUVarValues& arguments)
{
    SUVarValues reply;
    reply["list"] = ammunitionSchemes(text(arguments, "plane")).getString();
    reply["STATUS"] = 1;
    callText("setAmmoSchemes", reply.getString().c_str());
}

void CGameInterface::onGetUserObjectSettings(SUVarValues& /*arguments*/)
{
    SUserObjectSettings* record = m_pLink ? m_pLink->getUserObjectSettings() : nullptr;
    m_userObjectConfig = record ? fieldText(record->config) : std::string();
    if (m_userObjectConfig.empty())
    {
        callText("setUserObjectSettings", "");
        return;
    }
    SUVarValues reply;
    reply["objectCfg"] = m_userObjectConfig;
    reply["paintScheme"] = fieldText(record->skin);
    reply["convergence"] = record->parallaxDistance;
    reply["fuelAmount"] = record->fuel;
    reply["ammoScheme"] = static_cast<int32_t>(record->payload);
    reply["weaponMods"] = record->weaponMods;
    reply["bombsTimer"] = record->bombsTimer;
    const STacticalChoices choices = tacticalChoices(m_userObjectConfig);
    reply["tacticalcharsnum"] = choices.count;
    reply["tacticalchars"] = choices.characters.getString();
    reply["tacticaltextures"] = choices.textures.getString();
    reply["tcode"] = SUVarValues::stringToURI(fieldText(record->tacticalCode));
    reply["tcolors"] = fieldText(record->tacticalColours);
    reply["country"] = record->country;
    reply["STATUS"] = 1;
    callText("setUserObjectSettings", reply.getString().c_str());
}

void CGameInterface::onSetUserObjectSettings(SUVarValues& arguments)
{
    SUserObjectSettings* record = m_pLink && m_pLink->hasHangarScene() ? m_pLink->getUserObjectSettings() : nullptr;
    if (!record)
        return;
    record->kind = 3;
    storeText(record->tacticalCode, SUVarValues::uriToString(text(arguments, "tcode")));
    storeText(record->tacticalColours, text(arguments, "tcolors"));
    // The scheme is judged as it would be stored.
    std::string scheme = text(arguments, "paintScheme");
    scheme = scheme.substr(0, sizeof(record->skin) - 1);
    if (m_pLink->acceptPaintScheme(fieldText(record->config), scheme))
        storeText(record->skin, scheme);
    else
    {
        record->skin[0] = '\0';
        showMessage(MESSAGE_PAINT_SCHEME_REFUSED);
    }
    record->fuel = arguments["fuelAmount"].getFloat();
    record->parallaxDistance = arguments["convergence"].getFloat();
    record->bombsTimer = arguments["bombsTimer"].getFloat();
    record->payload = static_cast<uint16_t>(arguments["ammoScheme"].getInt());
    // A content value no row names keeps what it was.
    const SUVarValuesTable content(text(arguments, "content"));
    for (size_t i = 0; i < SUserObjectSettings::CONTENT_COUNT; ++i)
        for (int row = 0; row < content.size(); ++row)
        {
            const SUVarVal* name = content.getRow(row)->find("name");
            if (!name || name->getString() != CONTENT_NAMES[i])
                continue;
            const SUVarVal* value = content.getRow(row)->find("value");
            record->contentValue(i) = static_cast<uint32_t>(value ? value->getInt() : 0);
            break;
        }
    // "args" carries animation arguments of the hangar model; the scene
    // takes none from this call.
    const std::string config = fieldText(record->config);
    m_pLink->setHangarSkin(fieldText(record->skin));
    m_pLink->setHangarAmmunition(record->payload);
    m_pLink->setHangarWeaponMods(config, record->weaponMods);
    m_pLink->setHangarMarkings(fieldText(record->tacticalCode), fieldText(record->tacticalColours));
    m_pLink->setHangarCountry(record->country);
    m_pLink->applyUserObjectSettings();
}

void CGameInterface::onSetShowHangarScene(SUVarValues& arguments)
{
    if (m_pLink)
        m_pLink->setHangarSceneShown(arguments["show"].getInt() != 0);
}

void CGameInterface::onGetPlanes(SUVarValues& /*arguments*/)
{
    SUVarValues reply;
    reply["list"] = m_pService ? m_pService->getPlaneList().getString() : std::string();
    reply["STATUS"] = 1;
    callText("setPlanes", reply.getString().c_str());
}

void CGameInterface::onGetUpdatePlanesData(SUVarValues& /*arguments*/)
{
    if (m_pService && m_pService->isOfflineMode())
    {
        SUVarValues reply;
        reply["list"] = m_pService->getPlaneList().getString();
        reply["STATUS"] = 1;
        callText("setUpdatePlanesData", reply.getString().c_str());
        return;
    }
    answerPending("setUpdatePlanesData", m_planesUpdate, [this] {
        if (m_pService)
            m_pService->requestPlanesUpdate();
    }, false);
}
