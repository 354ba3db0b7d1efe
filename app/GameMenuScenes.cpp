// The menu scenes of the root object (the main-menu scene and the hangar),
// the operations that change what they show, the render season, and the
// player's object settings with their three sources: the hangar choice of
// the UI, a slot of the mission's slot list and the player's own object of
// a single-player mission.
#include "app/GameThread.h"

#include "app/TextFields.h"
#include "platform/common/CfgPool.h"
#include "platform/common/VarValues.h"
#include "platform/landscape/ChunkSystem.h"
#include "platform/common/CfgReader.h"
#include "platform/common/Strings.h"
#include "platform/math/Angles.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"
#include "platform/render/RenderApi.h"
#include "simulation/SimulationThread.h"
#include "ui/GameInterface.h"
#include "ui/MenuScene.h"
#include "ui/ServiceTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
const char* const HANGAR_SCENE_FILE = "graphics\\scene\\hangar.txt";
const char* const MAIN_SCENE_FILE = "graphics\\scene\\main.txt";
const char* const DEFAULT_MENU_AIRCRAFT = "LuaScripts\\WorldObjects\\Planes\\Pellionm42.txt";
const char* const WEAPON_MODE_BLOCK = "weaponmode";
const char* const PARALLAX_DISTANCE = "parallaxdistance";
// The content list row whose "value" is the weapon-modification mask.
constexpr int CONTENT_LIST_MASK_ROW = 5;

// The value of the last "parallaxdistance" with a value in the
// configuration; false when there is none.
bool readParallaxDistance(const char* config, float& distance)
{
    // On every false return the distance is left alone, so a caller that ignores the result keeps
    // its former value.
    if (!config || !*config)
        return false;
    SSmartPtr<CFGREADER> reader = CCFGPool::inst().getConfig(config);
    bool found = false;
    for (int i = 0; reader && i < reader->GetAllVars(); ++i)
    {
        const CFGVARIABLE* variable = reader->GetVar(i);
        // No break after a match, so later entries overwrite earlier ones: 300 followed by 450
        // gives 450. The count is tested first because a variable without values has no first one
        // to read.
        if (variable && variable->AllVals >= 1 && sameTextIgnoringCase(variable->Name, PARALLAX_DISTANCE))
        {
            distance = variable->apVal[0]->F;
            found = true;
        }
    }
    return found;
}

// The craft's settings into the record (kind, configuration, skin, fuel,
// payload, mask, tactical code and colours, country).
void fillFromCraft(SUserObjectSettings& record, const MissionManagerSpace::MCraftObject& craft, int32_t kind)
{
    // The callers pass 3 for an aircraft and 2 for a vehicle. The parallax distance is not part of
    // this copy; takeCraft reads it separately.
    record.kind = kind;
    copyTextField(record.config, craft.getScript());
    copyTextField(record.skin, craft.getSkin());
    record.fuel = static_cast<float>(craft.getFuel());
    record.payload = static_cast<uint16_t>(craft.getPayloadId());
    record.weaponMods = craft.getWMMask();
    copyTextField(record.tacticalCode, craft.getTCode());
    copyTextField(record.tacticalColours, craft.getTCodeColor());
    record.country = craft.getCountry();
}
} // namespace

// Builds the scene at the first call and returns the same one until deleteHangarScene. The root
// object owns it; the caller must not delete it or keep the pointer past that call.
CMenuScene* CGameThread::createHangarScene()
{
    if (!m_pHangarScene)
    {
        m_pHangarScene = new CMenuScene(&m_uiLink);
        m_pHangarScene->loadSceneFile(HANGAR_SCENE_FILE);
    }
    // Set at every call, so a change of the profile's season reaches a scene that already exists.
    m_pHangarScene->season = CMenuScene::seasonValue(m_profilePlane.season);
    return m_pHangarScene;
}

// Builds the scene if needed and applies the whole profile aircraft again at each call. A change
// of season replaces the scene, so pointers from earlier calls are then stale.
CMenuScene* CGameThread::createMainScene()
{
    const std::string currentSeason = m_pRenderApi ? m_pRenderApi->getSeason() : std::string();
    if (m_profilePlane.season != currentSeason)
    {
        // The scene is built again in the new season.
        deleteMainScene();
        // Comes after the delete, because it drops the scene resources of the old season, which
        // the old scene would still be using.
        setRenderSeason(m_profilePlane.season);
    }
    if (!m_pMainScene)
    {
        m_pMainScene = new CMenuScene(&m_uiLink);
        m_pMainScene->loadSceneFile(MAIN_SCENE_FILE);
    }
    CMenuScene& scene = *m_pMainScene;
    const SProfilePlane& plane = m_profilePlane;
    if (!plane.config.empty())
    {
        scene.loadPlaneModel(plane.config.c_str());
        scene.setCountry(plane.country);
        scene.setSkinTexture(plane.skin.c_str());
        // Colours count only together with a code; without one both texts are cleared.
        const bool marked = !plane.tacticalCode.empty();
        scene.loadPlaneMarkings(marked ? plane.tacticalCode.c_str() : "", marked ? plane.tacticalColours.c_str() : "");
        // Goes before the weapon modifications, which may set the same arguments and then have the
        // last word.
        for (const auto& [argument, value] : plane.arguments)
            scene.setAnimation(argument, value);
        const SUVarValuesTable content(plane.contentList);
        // Stays 0 when the row or its value is missing, which shows every modification as off.
        uint32_t mask = 0;
        if (const SUVarValues* row = content.getRow(CONTENT_LIST_MASK_ROW))
            if (const SUVarVal* value = row->find("value"))
                mask = static_cast<uint32_t>(value->getInt());
        applyWeaponModMask(&scene, plane.config.c_str(), mask);
        scene.setAmmunition(plane.ammunition);
    }
    else
    {
        // The scene may still show an earlier profile aircraft, so skin, markings and country are
        // reset one by one and not just left out.
        scene.loadPlaneModel(DEFAULT_MENU_AIRCRAFT);
        scene.setSkinTexture("");
        scene.loadPlaneMarkings("", "");
        scene.setCountry(-1);
    }
    scene.season = CMenuScene::seasonValue(plane.season);
    return m_pMainScene;
}

// Works without a scene too. The null pointer afterwards turns the other hangar operations into
// no-ops and makes createHangarScene build anew.
void CGameThread::deleteHangarScene()
{
    if (m_pHangarScene)
        m_pHangarScene->clear();
    delete m_pHangarScene;
    m_pHangarScene = nullptr;
}

void CGameThread::deleteMainScene()
{
    if (m_pMainScene)
        m_pMainScene->clear();
    delete m_pMainScene;
    // createMainScene takes the null as the sign to build.
    m_pMainScene = nullptr;
}

// Clears skin, markings and country with the new model, so callers must load the model first and
// set these afterwards. Payload and animations are not touched here.
void CGameThread::loadHangarModel(const char* config)
{
    if (!m_pHangarScene)
        return;
    m_pHangarScene->loadPlaneModel(config ? config : "");
    setHangarSkin("");
    setHangarMarkings("", "");
    setHangarCountry(-1);
}

void CGameThread::setHangarSkin(const char* skin)
{
    if (m_pHangarScene)
        m_pHangarScene->setSkinTexture(skin);
}

void CGameThread::setHangarMarkings(const char* code, const char* colours)
{
    if (m_pHangarScene)
        m_pHangarScene->loadPlaneMarkings(code, colours);
}

void CGameThread::setHangarCountry(int32_t country)
{
    if (m_pHangarScene)
        m_pHangarScene->setCountry(country);
}

void CGameThread::setHangarAmmunition(int32_t payload)
{
    if (m_pHangarScene)
        m_pHangarScene->setAmmunition(payload);
}

// Sets only the arguments in the map; others keep the value they had.
void CGameThread::applyHangarAnimations(const std::map<int32_t, float>& arguments)
{
    if (!m_pHangarScene)
        return;
    for (const auto& [argument, value] : arguments)
        m_pHangarScene->setAnimation(argument, value);
}

// Returns the angle in use, brought into 0 to 360 degrees: -90 gives 270 and 450 gives 90. Without
// a scene it returns 0.
float CGameThread::setHangarViewAngle(float degrees)
{
    if (!m_pHangarScene)
        return 0.0f;
    float angle = degrees * Math::kRadiansPerDegreeF;
    // The floor rounds down for negative angles as well: -90 degrees is -0.25 turns, the floor is
    // -1, and taking that away adds one full turn.
    angle -= std::floor(angle / Math::kTwoPiF) * Math::kTwoPiF;
    // Rounding may land exactly on a full turn.
    if (angle >= Math::kTwoPiF || angle < 0.0f)
        angle = 0.0f;
    m_pHangarScene->setCameraYaw(angle);
    return angle * Math::kDegreesPerRadianF;
}

// Shows each "weaponmode" block of the configuration as on or off according to its bit in the
// mask. It walks the blocks twice: first to empty all their turrets, then to set arguments and
// models.
void CGameThread::applyWeaponModMask(CMenuScene* scene, const char* config, uint32_t mask)
{
    if (!scene || !config || !*config)
        return;
    SSmartPtr<CFGREADER> reader = CCFGPool::inst().getConfig(config);
    if (!reader)
        return;
    std::vector<const CFGREADER*> blocks;
    for (int i = 0; i < reader->GetAllBlocks(); ++i)
        if (const CFGREADER* block = reader->GetBlock(i); block && sameTextIgnoringCase(block->GetName(), WEAPON_MODE_BLOCK))
            blocks.push_back(block);

    // All turrets are emptied before any is filled; done inside the second loop, a later block
    // could wipe the model an earlier one had just set on a shared turret.
    for (const CFGREADER* block : blocks)
        if (const int turret = block->GetVarInt("turretid", -1); turret >= 0)
            scene->setTurretModel(turret, nullptr);

    // Once a modification with an additional argument is on, later blocks
    // leave that argument alone.
    float additional = 0.0f;
    for (const CFGREADER* block : blocks)
    {
        // The block's parameter is its bit number: 3 is on when the mask contains 8.
        const int number = std::atoi(block->GetParam());
        const int planeArgument = block->GetVarInt("planemodarg", -1);
        const int turret = block->GetVarInt("turretid", -1);
        const std::string defaultModel = block->GetVarString("turretdefault", "");
        const std::string modModel = block->GetVarString("turretmod", "");
        int additionalArgument = -1;
        // Read only while no such modification is on. With blocks 0, 1 and 2 sharing an argument
        // and only block 1 on, block 0 writes 0, block 1 writes 1, and block 2 gets -1 and writes
        // nothing.
        if (additional < 0.5f)
            additionalArgument = block->GetVarInt("PayloadAdditionalArg", -1);
        // The remainder keeps the shift below 32, as a shift by the full width is undefined;
        // number 33 would test bit 1.
        const bool on = (mask >> (static_cast<uint32_t>(number) % 32u)) & 1u;
        const std::string& model = on ? modModel : defaultModel;
        const float value = on ? 1.0f : 0.0f;
        if (on && additionalArgument >= 0)
            additional = 1.0f;
        // Blocks that are off write 0 too, which undoes what an earlier mask had set.
        if (planeArgument >= 0)
            scene->setAnimation(planeArgument, value);
        if (additionalArgument >= 0)
            scene->setAnimation(additionalArgument, additional);
        // Without a model name the turret stays as it is, empty from the first pass unless an
        // earlier block filled it. When blocks share a turret, the last one with a name wins.
        if (turret >= 0 && !model.empty())
        {
            scene->setTurretModel(turret, nullptr);
            scene->setTurretModel(turret, model.c_str());
        }
    }
}

// Without a hangar scene the null goes through and applyWeaponModMask returns at once.
void CGameThread::setHangarWeaponMods(const char* config, uint32_t mask)
{
    applyWeaponModMask(m_pHangarScene, config, mask);
}

// Decides in three steps: no skin, or a modes value other than 0, is accepted; a skin outside the
// table is judged by mission mode and server rules; a skin in the table must be unlocked for this
// aircraft and pass its file check.
bool CGameThread::acceptPaintScheme(const char* plane, const char* skin) const
{
    if (!skin || !*skin || m_settings.m_modes.getValue() != 0)
        return true;
    // The table's paths have '/' separators, and its file checks compare
    // paths as they are.
    std::string path = CCommonRecord<std::string>("system\\skin_dir", "graphics\\Skins\\").getValue() + skin;
    std::replace(path.begin(), path.end(), '\\', '/');
    const CSkinTable* table = m_pMainUI ? &m_pMainUI->getSkinTable() : nullptr;
    // Without a main UI there is no table, and every skin counts as one outside it.
    if (!table || !table->findByPath(path.c_str()))
    {
        if (m_iMissionMode == MM_SINGLE || m_iMissionMode == MM_CAMPAIGN || m_iMissionMode == MM_GENERATED)
            return true;
        const SServerSettings& rules = m_serverSettings.rules;
        // In multiplayer a skin outside the table is refused only when the server is ranked and
        // has a preset other than 0. Mission modes not named here refuse it.
        return (m_iMissionMode == MM_JOIN || m_iMissionMode == MM_HOST) && !(rules.preset != 0 && rules.ranked);
    }
    // The profile's mask of the aircraft's row in the aircraft list.
    const std::string wanted = servicetexts::planeConfigForm(plane ? plane : "");
    // Stays 0 when the aircraft is not in the list or its row has no mask; the table then judges
    // with no bit set.
    uint32_t mask = 0;
    const SUVarValuesTable& planes = m_uiLink.getPlaneList();
    for (int row = 0; row < planes.size(); ++row)
    {
        const SUVarVal* config = planes.getRow(row)->find("planeCfg");
        // Both names go through the same form, so differences in spelling that it removes do not
        // matter. The first matching row ends the search, even without a mask.
        if (config && servicetexts::planeConfigForm(config->getString()) == wanted)
        {
            // Read as 64 bits and then narrowed, so a mask with its top bit set survives:
            // 4294967295 becomes all 32 bits.
            if (const SUVarVal* bits = planes.getRow(row)->find("skinBitMask"))
                mask = static_cast<uint32_t>(bits->getInt64());
            break;
        }
    }
    return table->isUnlocked(mask, plane ? plane : "", path.c_str()) && table->checkFile(path.c_str());
}

// On a real change, scene and effect resources are dropped while the old season is still set, so
// what loads afterwards belongs to the new one. The same season again drops nothing.
void CGameThread::setRenderSeason(const std::string& season)
{
    if (!m_pRenderApi)
        return;
    if (m_pRenderApi->getSeason() != season)
    {
        if (m_pSceneManager)
            m_pSceneManager->dropSceneResources();
        flushEffectResources();
    }
    m_pRenderApi->setSeason(season);
}

void CGameThread::setHangarSceneShown(bool shown)
{
    // Must look at the old flag before it is overwritten: the landscape's texture cache is reset
    // only on the step from shown to hidden during a mission.
    if (m_bHangarShown && !shown && isMissionState(m_iGameState) && m_pLandscape)
        m_pLandscape->resetTextureCache();
    m_bHangarShown = shown ? 1 : 0;
}

// The model goes first because loading it clears skin, markings and country, which are then set
// from the record.
void CGameThread::applyUserObjectToHangar()
{
    const SUserObjectSettings& record = m_userObject;
    loadHangarModel(record.config);
    applyWeaponModMask(m_pHangarScene, record.config, record.weaponMods);
    setHangarAmmunition(record.payload);
    setHangarSkin(record.skin);
    setHangarMarkings(record.tacticalCode, record.tacticalColours);
    setHangarCountry(record.country);
}

// Common end of all three ways to choose an object. It also runs when nothing was taken, and the
// record as it stands is then shown and sent again.
void CGameThread::finishPlayerSelection(MissionManagerSpace::MissionManager* missionManager)
{
    applyUserObjectToHangar();
    // The mission's season replaces the profile's season that createHangarScene had set.
    if (m_pHangarScene && missionManager && missionManager->getMission())
        m_pHangarScene->season = CMenuScene::seasonValue(missionManager->getMission()->getSeasonPrefix());
    applyUserObjectSettings();
}

void CGameThread::applyUserObjectSettings()
{
    if (m_pSimulationThread)
    {
        // Reported with the mission name; the call itself drops out unless this is a registered
        // server.
        reportServerState(0);
        // Passes the address of the member, not of a local, so the record still exists after this
        // method returns.
        m_pSimulationThread->requestSyncCopy(&m_userObject);
    }
}

void CGameThread::applyHangarSelection(int32_t kind, const std::string& values)
{
    // Missing keys read as empty texts.
    SUVarValues record(values);
    // A copy of the text, because the lookups below work on the same record and its entries may
    // change.
    const std::string config = record["cfg"].getString();
    loadHangarModel(config.c_str());
    SUserObjectSettings& out = m_userObject;
    out.kind = kind;
    // 2 is a vehicle and 3 an aircraft, as in takeCraft. For another kind only the kind changes
    // and the rest of the former choice remains. The country is not among the values read here.
    if (kind == 2 || kind == 3)
    {
        // Without such an entry in the configuration the former distance stays.
        if (kind == 3)
            readParallaxDistance(config.c_str(), out.parallaxDistance);
        out.payload = static_cast<uint16_t>(record["payloadId"].getInt());
        out.fuel = record["fuel"].getFloat();
        copyTextField(out.config, config);
        copyTextField(out.skin, record["skin"].getString());
        out.weaponMods = static_cast<uint32_t>(record["WMMask"].getInt());
        copyTextField(out.tacticalCode, record["tcode"].getString());
        copyTextField(out.tacticalColours, record["tcodecolors"].getString());
    }
    finishPlayerSelection(simulationMissionManager());
}

// Copies an aircraft or vehicle of the mission into the player's record and takes over its
// coalition. For a missing object or another type it returns false and changes nothing.
bool CGameThread::takeCraft(MissionManagerSpace::MissionManager& missionManager, int32_t objectId)
{
    using namespace MissionManagerSpace;
    // Held until the copy is done, since the object is used by reference. There is no return
    // before the unlock, and none may be added.
    missionManager.lockObjects();
    MissionObject* object = missionManager.getObjectByID(objectId);
    bool taken = false;
    if (object && object->getType() == OT_PLANE)
    {
        const auto& plane = static_cast<const MPlane&>(*object);
        // Without a mission the player's coalition keeps its former value.
        if (Mission* mission = missionManager.getMission())
            m_iPlayerCoalition = mission->getMissionCountryCoalition(plane.getCountry());
        readParallaxDistance(plane.getScript().c_str(), m_userObject.parallaxDistance);
        fillFromCraft(m_userObject, plane, 3);
        taken = true;
    }
    else if (object && object->getType() == OT_VEHICLE)
    {
        const auto& vehicle = static_cast<const MVehicle&>(*object);
        if (Mission* mission = missionManager.getMission())
            m_iPlayerCoalition = mission->getMissionCountryCoalition(vehicle.getCountry());
        fillFromCraft(m_userObject, vehicle, 2);
        taken = true;
    }
    missionManager.unlockObjects();
    return taken;
}

// An index that does not fit, or a lobby that cannot be read, takes nothing, yet the selection is
// still finished with the former record.
void CGameThread::selectPlayerSlot(MissionManagerSpace::MissionManager* missionManager, int32_t index)
{
    if (m_pSimulationThread && missionManager)
    {
        auto lobby = std::make_unique<SimulationSystem::SLobbyRecord>();
        // The request fills the record, so it must succeed before slotCount is read. The index is
        // held against the count and also against the size of the array.
        if (m_pSimulationThread->requestMissionPlayers(lobby.get()) && index >= 0 && index < lobby->slotCount &&
            index < SimulationSystem::kMaxCraftSlots)
            takeCraft(*missionManager, lobby->slots[index].missionObjectId);
    }
    finishPlayerSelection(missionManager);
}

void CGameThread::selectPlayerObjectFromMission(MissionManagerSpace::MissionManager* missionManager)
{
    using namespace MissionManagerSpace;
    if (missionManager)
    {
        // The first player aircraft, then the first player vehicle, which
        // replaces it.
        int32_t planeId = -1;
        int32_t vehicleId = -1;
        missionManager->lockObjects();
        // Looks only for the ids; the objects themselves are copied later by takeCraft.
        for (int32_t i = 0; i < missionManager->getObjectCount(); ++i)
        {
            const MissionObject* object = missionManager->getObjectByIndex(i);
            if (!object || (object->getType() != OT_PLANE && object->getType() != OT_VEHICLE))
                continue;
            // The cast relies on the type test above: only aircraft and vehicles get this far.
            // Level 0 marks an object flown or driven by a player.
            if (static_cast<const MCraftObject&>(*object).getAILevel() != 0)
                continue;
            // The reference selects which id to fill, and a filled one is kept. Aircraft 7 and 9
            // with vehicle 12 give 7 and 12, and the record ends with vehicle 12.
            int32_t& id = object->getType() == OT_PLANE ? planeId : vehicleId;
            if (id < 0)
                id = object->getId();
        }
        // Released here because takeCraft takes the lock itself.
        missionManager->unlockObjects();
        if (planeId >= 0)
            takeCraft(*missionManager, planeId);
        if (vehicleId >= 0)
            takeCraft(*missionManager, vehicleId);
    }
    finishPlayerSelection(missionManager);
}
