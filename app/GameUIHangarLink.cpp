// The game thread's side of the UI's hangar calls: the player's object
// settings record, the paint scheme rule, the hangar scene's operations and
// the aircraft list's update, and the country the menu scenes pick the
// tactical code's characters with.
#include "app/GameUILink.h"

#include "app/GameThread.h"
#include "app/TextFields.h"

#include <cstring>

// The caller gets a pointer to the non-const record rather than a copy, so edits go into the
// record itself. showCurrentVehicle dereferences the same pointer with no null test, so a record
// has to be there on every call.
SUserObjectSettings* CGameUILink::getUserObjectSettings()
{
    return m_game.getUserObjectSettings();
}

int32_t CGameUILink::getMenuSceneCountry() const
{
    return m_game.m_profilePlane.country;
}

bool CGameUILink::hasHangarScene() const
{
    return m_game.m_pHangarScene != nullptr;
}

bool CGameUILink::acceptPaintScheme(const std::string& config, const std::string& scheme)
{
    return m_game.acceptPaintScheme(config.c_str(), scheme.c_str());
}

void CGameUILink::setHangarSkin(const std::string& scheme)
{
    m_game.setHangarSkin(scheme.c_str());
}

void CGameUILink::setHangarAmmunition(int32_t scheme)
{
    m_game.setHangarAmmunition(scheme);
}

void CGameUILink::setHangarWeaponMods(const std::string& config, uint32_t mask)
{
    m_game.setHangarWeaponMods(config.c_str(), mask);
}

void CGameUILink::setHangarMarkings(const std::string& code, const std::string& colours)
{
    m_game.setHangarMarkings(code.c_str(), colours.c_str());
}

void CGameUILink::setHangarCountry(int32_t country)
{
    m_game.setHangarCountry(country);
}

void CGameUILink::applyUserObjectSettings()
{
    m_game.applyUserObjectSettings();
}

void CGameUILink::setHangarSceneShown(bool shown)
{
    m_game.setHangarSceneShown(shown);
}

void CGameUILink::requestPlanesUpdate()
{
    m_game.getPlanesDataRequest();
}

void CGameUILink::setupHangarObject(int32_t spawnType, const std::string& objectText)
{
    m_game.applyHangarSelection(spawnType, objectText);
}

// The answer comes from a static function of CGameThread, so it does not depend on the state of
// the game object this link holds.
std::string CGameUILink::getDefaultAircraft() const
{
    return CGameThread::getDefaultAircraft();
}

void CGameUILink::showCurrentVehicle()
{
    const SUserObjectSettings* settings = m_game.getUserObjectSettings();
    // sizeof gives the field's capacity only while config is an array member; with a pointer it
    // would give the pointer's size.
    const std::string config = fieldText(settings->config, sizeof(settings->config));
    // Repeated calls with an unchanged configuration end here, so the model is not loaded again.
    // The remembered name starts empty, so an empty configuration on the first call loads nothing
    // either.
    if (config == m_shownVehicle)
        return;
    // The name is stored before the load, whose outcome is not looked at, so the next call with
    // the same configuration does not load again.
    m_shownVehicle = config;
    m_game.loadHangarModel(config.c_str());
}
