// The single-mission and track start requests of the root object, the
// dated name of a recorded track and the content browser trees.
#include "app/GameThread.h"
#include "app/TextFields.h"

#include "platform/common/Packages.h"
#include "platform/core/LowerCase.h"
#include "platform/core/Print.h"
#include "base/CommonRecord.h"
#include "ui/ContentTree.h"
#include "ui/SimulationSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The simulation-settings bytes a played track switches.
constexpr int FLAG_ALLOW_SPECTATOR = 8;
constexpr int FLAG_TECH_CHAT_MESSAGES = 28;
constexpr int FLAG_TECH_CHAT_ADVICES = 29;
// The cut happens before the comparison with a known extension, so an overlong one is shortened
// and cannot match by accident of length.
constexpr size_t EXTENSION_MAX = 15;

} // namespace

// Takes what follows the last dot of the whole string, in lower case, so "Patrol.CmpBin" gives
// "cmpbin" and callers can compare with a lower-case literal. Without a dot the result is empty.
std::string CGameThread::missionExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    return core::lowerCase(path.substr(dot + 1, EXTENSION_MAX));
}

// False means the player could not be passed to the simulation, or the mission is compiled and the
// mode is not the campaign. True does not mean that loading began: it is also the answer outside
// the main menu, when the path cannot be stored and when the mission is not found. Only the last
// path through the method changes the thread state.
bool CGameThread::loadMission(const std::string& name, int32_t mode)
{
    if (!passPlayerToSimulation())
        return false;
    if (m_iGameState != GTS_MAIN_MENU)
        return true;
    const std::string path = resolveMissionPath(name);
    if (mode != MM_CAMPAIGN && missionExtension(path) == "cmpbin")
        return false;
    if (!storeMissionPath(path.c_str()))
        return true;
    m_iMissionSource = 0;
    m_iStartDirectly = 0;
    if (path.empty() || !m_pPackages || !m_pPackages->exists(m_szMissionPath))
    {
        CGPrintf("Mission not found: %s\n", m_szMissionPath);
        return true;
    }
    CGPrintf("LOADING IN PROGRESS %s...\n", m_szMissionPath);
    m_iLoadStage = 0;
    // The rules go back to their defaults first, so nothing from an earlier game carries over. The
    // friendly-fire rule has to be set after this reset, which would overwrite it, and before the
    // settings are handed over.
    m_serverSettings.rules = SServerSettings();
    m_serverSettings.rules.friendlyFireReturn = true;
    handOverSettings();
    setMissionMode(mode);
    SetThreadState(GTS_MISSION_LOADING);
    return true;
}

// Both names are replaced together as soon as one of them is empty, so the pair always comes from
// one source. With an empty login id nothing changes.
void CGameThread::flyAsLoginUserWithoutProfile(const char* caller)
{
    if ((m_sPersonageId.empty() || m_sNickName.empty()) && !m_sUserId.empty())
    {
        CGPrintf("%s: no pilot profile is chosen; the mission is flown as %s\n", caller, m_sUserId.c_str());
        m_sPersonageId = m_sUserId;
        m_sNickName = m_sUserId;
    }
}

// False means the request was refused: not in the main menu, no path, a path that cannot be
// stored, or a kind other than 2 and 3. A track that is missing from the packages is only logged
// and still answers true.
bool CGameThread::requestTrackPlayback(const char* path, int32_t kind)
{
    if (m_iGameState != GTS_MAIN_MENU || !path)
        return false;
    if (!storeTrackPath(path))
        return false;
    if (kind != 2 && kind != 3)
        return false;
    m_iMissionSource = 0;
    m_iTrackMode = kind;
    if (!m_pPackages || !m_pPackages->exists(m_szTrackFile))
    {
        CGPrintf("Track not found: %s\n", m_szTrackFile);
        return true;
    }
    CGPrintf("LOADING IN PROGRESS %s...\n", m_szTrackFile);
    setMissionMode(MM_TRACK);
    m_iLoadStage = 0;
    // The settings are read, changed and written back whole, so flags not named here keep the
    // player's values.
    SSimulationSettings settings = m_uiLink.getSimulationSettings();
    for (int flag : {SSimulationSettings::FLAG_OBJECT_ICONS, SSimulationSettings::FLAG_MAP_ICONS,
                     SSimulationSettings::FLAG_NAVIGATION_ICONS, SSimulationSettings::FLAG_SIMPLE_DEVICES,
                     FLAG_ALLOW_SPECTATOR, FLAG_TECH_CHAT_MESSAGES})
        settings.flags[flag] = 1;
    settings.flags[FLAG_TECH_CHAT_ADVICES] = 0;
    m_uiLink.setSimulationSettings(settings);
    m_serverSettings.rules = SServerSettings();
    handOverSettings();
    SetThreadState(GTS_MISSION_LOADING);
    return true;
}

void CGameThread::makeTrackFileName()
{
    if (m_szTrackFile[0] == '\0')
        return;
    std::string name = fieldText(m_szTrackFile, sizeof(m_szTrackFile));
    // The cut is at the first dot, not the last, so a stamp added by an earlier call goes too and
    // stamps do not pile up: both "duel.trk" and a stamped "duel" start again from "duel".
    name = name.substr(0, name.find('.'));
    const std::time_t now = std::time(nullptr);
    // std::localtime may return null, and its result lies in a shared buffer. The zeroed copy
    // keeps the fields defined in the first case and independent of later calls in the second.
    std::tm local = {};
    if (const std::tm* converted = std::localtime(&now))
        local = *converted;
    char suffix[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions: a tm_year of 100 prints
    // as 2000 and a tm_mon of 0 as 01.
    std::snprintf(suffix, sizeof(suffix), ".%d-%02d-%02d_%02d-%02d-%02d_.trk", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    name += suffix;
    std::snprintf(m_szTrackFile, sizeof(m_szTrackFile), "%.255s", name.c_str());
}

namespace
{
struct STreeSpec
{
    int32_t kind;
    const char* cacheName;
    std::vector<const char*> roots;
};
} // namespace

// Existing trees are always released and deleted first, so a call with true rebuilds from scratch
// and a call with false only tears down, leaving the three pointers null.
void CGameThread::buildContentTrees(bool build)
{
    // Each tree writes its cache as it goes, under the language it was
    // built for.
    for (CContentTree** tree : {&m_pMissionTree, &m_pTrackTree, &m_pCampaignTree})
    {
        if (*tree)
            (*tree)->release();
        delete *tree;
        *tree = nullptr;
    }
    if (!build)
        return;
    // Read anew for each build, so a changed interface language takes effect with the next
    // rebuild.
    const std::string language = CCommonRecord<std::string>("interface\\language", "eng").getValue();
    const STreeSpec specs[] = {{CContentTree::TREE_MISSIONS, "mtreecache", {"missions", "Multiplayer", "Demo"}},
                               {CContentTree::TREE_TRACKS, "ttreecache", {"Tracks"}},
                               {CContentTree::TREE_CAMPAIGNS, "ctreecache", {"Campaigns"}}};
    // The order must match the rows of specs, because one index picks both the description and the
    // pointer that receives the tree.
    CContentTree** trees[] = {&m_pMissionTree, &m_pTrackTree, &m_pCampaignTree};
    for (size_t i = 0; i < std::size(specs); ++i)
    {
        *trees[i] = new CContentTree(language, specs[i].kind, specs[i].cacheName);
        for (const char* root : specs[i].roots)
            (*trees[i])->addRootFolder(root);
    }
}
