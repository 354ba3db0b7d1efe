// The browser calls of the main host: the mission tree text of a folder, the
// folder listings of the mission, campaign and track trees, the tree file of
// "Missions/", and the shared storage of a multiplayer mission.
#include "ui/GameInterface.h"

#include "base/SimulationInbox.h"
#include "platform/common/FileReplace.h"
#include "platform/common/Packages.h"
#include "platform/mission/Mission.h"
#include "platform/net/LittleEndian.h"
#include "ui/ContentTree.h"
#include "ui/FileCalls.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Online-service message of a mission tree with states (the campaign
// progress request).
constexpr uint32_t SERVICE_MSG_TREE = 43;
// Four little-endian int32 values, size, id, -1 and coalition, at offsets 0, 4, 8 and 12; the
// storage values follow from byte 16, one byte each.
constexpr int STORAGE_HEADER = 16;
// The lower-cased copy of a file name the tree text looks at.
constexpr size_t TREE_NAME_LIMIT = 2047;

// A tree with states waits for the service's campaign progress: the first
// call asks for it and STATUS stays 0 until the service's reply sets it (1
// when answered); a tree without states is ready at once. The request
// carries the player's personage.
bool treeStatesReady(SUVarValues& status, IUIServiceLink* service, SUVarValues& arguments, bool states)
{
    // Written into the caller's arguments before the request below, which sends them whole.
    arguments["personageId"] = service ? service->getPersonageId() : std::string();
    if (!states)
        status["STATUS"] = 1;
    else if (!status.hasvalue("STATUS"))
    {
        // Posted only while STATUS is absent; the 0 set afterwards keeps repeated calls from
        // asking again until the status is cleared.
        if (service)
            service->postServiceMessage(SERVICE_MSG_TREE, arguments.getString());
        status["STATUS"] = 0;
    }
    return status["STATUS"].getInt() == 1;
}

bool flag(const SUVarValues& arguments, const char* key, bool fallback)
{
    const SUVarVal* value = arguments.find(key);
    return value ? value->getBool() : fallback;
}

// A key that is present but empty counts as missing and gives the fallback, as in intOr().
std::string textOr(const SUVarValues& arguments, const char* key, const char* fallback)
{
    const SUVarVal* value = arguments.find(key);
    return value && !value->empty() ? value->getString() : std::string(fallback);
}

int32_t intOr(const SUVarValues& arguments, const char* key, int32_t fallback)
{
    const SUVarVal* value = arguments.find(key);
    return value && !value->empty() ? value->getInt() : fallback;
}
} // namespace

// Lists a folder recursively as nested brackets: a folder becomes "name[...],", a mission
// "name[state title description]," with just the parts the flags ask for. With all flags off, a
// folder "A" holding only "01.mission" gives "A[01[],],"; the comma after the last item stays. The
// text is empty for an empty or unconfined folder and for one that cannot be listed.
std::string CGameInterface::buildMissionTreeText(const std::string& folder, int depth, bool titles, bool states,
                                                 bool descriptions) const
{
    // Names come from UI scripts: the tree never leaves the data folder.
    if (folder.empty() || !uifile::isConfinedPath(folder))
        return std::string();
    const std::string base = folder.back() == '/' || folder.back() == '\\' ? folder : folder + "/";
    std::unique_ptr<CFindInfo> found(PACKMAN->find((base + "*").c_str()));
    if (!found)
        return std::string();
    std::string out;
    std::vector<std::string> written;
    while (const CFileInfo* entry = found->next())
    {
        const std::string name = entry->getName();
        if (name == "." || name == "..")
            continue;
        if (entry->isDir())
        {
            out += name + "[" + buildMissionTreeText(base + name + "/", depth + 1, titles, states, descriptions) + "],";
            continue;
        }
        const std::string lower = name.substr(0, TREE_NAME_LIMIT);
        size_t at = std::string::npos;
        for (const char* extension : {".mission", ".msnbin", ".cmpbin"})
            if ((at = lower.find(extension)) != std::string::npos)
                break;
        if (at == std::string::npos)
            continue;
        const std::string baseName = name.substr(0, at);
        // The same mission may exist under several extensions; the first one the listing returns
        // is written, and its file supplies the title and description.
        if (std::find(written.begin(), written.end(), baseName) != written.end())
            continue;
        written.push_back(baseName);
        out += baseName + "[";
        // The number at the start of the name picks the state: "07" asks for mission 7, a name
        // without leading digits for 0.
        if (states)
            out += std::to_string(campaignMissionState(base, std::atoi(baseName.c_str()))) + " ";
        MissionManagerSpace::MissionDesc desc;
        // Skipped for a plain listing, which needs nothing but the names.
        if (titles || descriptions)
            MissionManagerSpace::MissionManager::getMissionDescription(desc, base + name);
        if (titles)
            out += SUVarValues::stringToURI(desc.title);
        if (descriptions)
            out += " " + SUVarValues::stringToURI(desc.description);
        out += "],";
    }
    return out;
}

void CGameInterface::onGetMissionTree(SUVarValues& arguments)
{
    const std::string rootDir = arguments["rootdir"].getString();
    const bool titles = flag(arguments, "titles", false);
    const bool states = flag(arguments, "states", false);
    // Descriptions default to the titles flag: a call that sets only titles gets both.
    const bool descriptions = flag(arguments, "desc", titles);
    const bool ready = treeStatesReady(m_serviceStatus, m_pService, arguments, states);
    if (ready)
        m_serviceStatus["treeMenu"] = "[" + buildMissionTreeText(rootDir, 0, titles, states, descriptions) + "]";
    // The status goes out in either case; while the service has not answered, it carries STATUS 0.
    invokef("setMissionTree", "%s", m_serviceStatus.getString().c_str());
    // The cleared status has no STATUS any more, so the next call with states posts a new request.
    if (ready)
        m_serviceStatus.clear();
}

void CGameInterface::onGetFileTree(SUVarValues& arguments)
{
    const std::string rootDir = textOr(arguments, "rootdir", "Missions/");
    const int32_t states = intOr(arguments, "states", 0);
    const int32_t campaigns = intOr(arguments, "cmpBinaries", 0);
    if (treeStatesReady(m_serviceStatus, m_pService, arguments, states != 0))
    {
        // Without a link or a tree the listing starts out empty, but the reply still goes out.
        CContentTree* tree = m_pLink ? m_pLink->getContentTree(campaigns != 0 ? CContentTree::TREE_CAMPAIGNS
                                                                              : CContentTree::TREE_MISSIONS)
                                     : nullptr;
        std::string listing = tree ? tree->getFolderListing(rootDir) : std::string();
        if (states != 0)
            listing = markCampaignMissionStates(rootDir, listing);
        m_serviceStatus["subFolder"] = listing;
    }
    invokef("setFileTree", "%s", m_serviceStatus.getString().c_str());
    // Cleared for any positive STATUS, also one above 1 that brought no listing; 0 is kept because
    // the request is still pending.
    if (m_serviceStatus["STATUS"].getInt() > 0)
        m_serviceStatus.clear();
}

// No mission states are involved here, so the reply is built and sent at once, without
// m_serviceStatus.
void CGameInterface::onGetTrackTree(SUVarValues& arguments)
{
    const std::string rootDir = textOr(arguments, "rootdir", "Tracks/");
    CContentTree* tree = m_pLink ? m_pLink->getContentTree(CContentTree::TREE_TRACKS) : nullptr;
    SUVarValues reply;
    reply["subFolder"] = tree ? tree->getFolderListing(rootDir) : std::string();
    invokef("setTrackTree", "%s", reply.getString().c_str());
}

// Writes names only: with the three flags off each mission appears as "name[],".
void CGameInterface::onGetFolderContents(SUVarValues& /*arguments*/)
{
    const std::string text = "&treeMenu=[" + buildMissionTreeText("Missions/", 0, false, false, false) + "]&";
    replaceFile(TREE_FORMAT_FILE, text);
}

// Reads one block of values from the movie and relays it to the simulation as a single message; a
// missing id or size becomes -1 and fails the check below.
void CGameInterface::saveSharedStorage(SUVarValues& arguments)
{
    const int32_t id = intOr(arguments, "id", -1);
    const int32_t size = intOr(arguments, "size", -1);
    const int32_t coalition = intOr(arguments, "coalitionId", -1);
    // A block is 0..15 and holds at most 1024 values; anything else is no
    // block to send.
    if (id < 0 || id >= SHARED_STORAGE_BANKS || size < 0 || size > SHARED_STORAGE_SIZE || !m_pLink)
        return;
    // At least one element, so data() is a usable pointer even for size 0.
    std::vector<SUVarVal> values(static_cast<size_t>(std::max(size, 1)));
    const int read = readTableColumn("setSharedStorage", std::to_string(id), values.data(), size);
    if (read <= 0)
        return;
    // Size 3 gives 19 bytes, 16 of header and 3 of values; the length follows the size asked for,
    // not the count read. A value keeps only its low eight bits: 300 is sent as 44.
    std::vector<uint8_t> payload(static_cast<size_t>(STORAGE_HEADER + size), 0);
    LittleEndian::write<int32_t>(payload.data(), size);
    LittleEndian::write<int32_t>(payload.data() + 4, id);
    LittleEndian::write<int32_t>(payload.data() + 8, -1);
    LittleEndian::write<int32_t>(payload.data() + 12, coalition);
    // Values beyond the movie's array count as 0.
    for (int i = 0; i < std::min(read, size); ++i)
        payload[static_cast<size_t>(STORAGE_HEADER + i)] = static_cast<uint8_t>(values[static_cast<size_t>(i)].getInt());
    m_pLink->postSimulationMessage(SimulationSystem::IN_MSG_RELAY, payload.data(),
                                   static_cast<uint32_t>(payload.size()));
}

// Sends a request of two int32 values, the id and -1; the call itself returns no stored values.
void CGameInterface::loadSharedStorage(SUVarValues& arguments)
{
    const int32_t id = intOr(arguments, "id", -1);
    if (id < 0 || !m_pLink)
        return;
    std::vector<uint8_t> payload(8, 0);
    LittleEndian::write<int32_t>(payload.data(), id);
    LittleEndian::write<int32_t>(payload.data() + 4, -1);
    m_pLink->postSimulationMessage(SimulationSystem::IN_MSG_SERVER_VALUE, payload.data(),
                                   static_cast<uint32_t>(payload.size()));
}
