// The hangar calls of the main host: what may be chosen for an aircraft
// (paint schemes from its skin folder, ammunition loadouts from its
// configuration or its turret's, the aircraft list), the player's current
// choice with the aircraft's tactical code characters, storing a new choice
// into the game's object settings record and showing it on the hangar
// scene.
#include "ui/CallArguments.h"
#include "ui/FileCalls.h"
#include "ui/GameInterface.h"
#include "ui/HangarConfigs.h"

#include "platform/common/Packages.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
using uicall::textOf;

constexpr uint32_t MESSAGE_PAINT_SCHEME_REFUSED = 10034;

// The names of the content values, in the record's order.
constexpr const char* CONTENT_NAMES[SUserObjectSettings::CONTENT_COUNT] = {
    "whiteScarf",      "coloredScarf",   "defaultHandgun", "baseHandgun", "planeBanner",
    "weaponMode",      "advancedHandgun", "advancedBanner", "customPhoto",
};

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

} // namespace

void CGameInterface::onGetPaintSchemes(SUVarValues& arguments)
{
    const std::string plane = textOf(arguments, "plane");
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
    answerList(custom ? "setCustomPaintSchemes" : "setPaintSchemes", list.getString());
}

void CGameInterface::onGetCustomPaintSchemes(SUVarValues& arguments)
{
    arguments["custom"] = 1;
    onGetPaintSchemes(arguments);
}

void CGameInterface::onGetAmmoSchemes(SUVarValues& arguments)
{
    answerList("setAmmoSchemes", hangarconfig::ammunitionSchemes(textOf(arguments, "plane")).getString());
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
    const hangarconfig::STacticalChoices choices = hangarconfig::tacticalChoices(m_userObjectConfig);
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
    storeText(record->tacticalCode, SUVarValues::uriToString(textOf(arguments, "tcode")));
    storeText(record->tacticalColours, textOf(arguments, "tcolors"));
    // The scheme is judged as it would be stored.
    std::string scheme = textOf(arguments, "paintScheme");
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
    const SUVarValuesTable content(textOf(arguments, "content"));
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
    answerList("setPlanes", m_pService ? m_pService->getPlaneList().getString() : std::string());
}

void CGameInterface::onGetUpdatePlanesData(SUVarValues& /*arguments*/)
{
    if (m_pService && m_pService->isOfflineMode())
    {
        answerList("setUpdatePlanesData", m_pService->getPlaneList().getString());
        return;
    }
    answerPending("setUpdatePlanesData", m_planesUpdate, [this] {
        if (m_pService)
            m_pService->requestPlanesUpdate();
    }, false);
}
