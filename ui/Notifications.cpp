// What the game tells the UI outside the UI calls: codes, the login status,
// the mission's map icons and tasks, statistics, the mission lists the
// simulation reports, shared storage and the replies of the join check and
// of the UI's own master-service requests.
#include "ui/GameInterface.h"

#include "base/SimulationInbox.h"
#include "platform/net/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace
{
// 1024 values, one byte each, after a 16-byte header.
constexpr int SHARED_STORAGE_MESSAGE_BYTES = 16 + CGameInterface::SHARED_STORAGE_SIZE;

// Status 1 marks the record as answered, which is what answerPending waits for before it clears
// it. Null text is stored as an empty list.
void setList(SUVarValues& record, const char* text)
{
    record["STATUS"] = 1;
    record["list"] = text ? text : "";
}
} // namespace

void CGameInterface::showMessage(uint32_t code)
{
    invokef("showError", "value=%i", static_cast<int>(code));
}

void CGameInterface::setLoginStatus(int32_t status)
{
    SUVarValues record;
    record["status"] = status;
    record["bl "] = m_pLink && m_pLink->hasInjectorLibrary();
    callText("setLoginStatus", record.getString(VARVAL_STRING).c_str());
}

void CGameInterface::setMapSize(double x, double y)
{
    // The lower limit of 1 keeps the divisions by these sizes in readMapCities and
    // sendMissionObjectIcons from dividing by zero.
    m_metricX = std::max(1.0, x);
    m_metricY = std::max(1.0, y);
}

// Rebuilds the stored icon and objective tables and the map rectangle around the icons, then sends
// both tables. When the link has no icons to give, it returns before clearing, so the earlier
// tables and rectangle stay.
void CGameInterface::sendMissionObjectIcons()
{
    std::vector<SMissionIcon> icons;
    std::vector<SMissionObjective> objectives;
    if (!m_pLink || !m_pLink->getMissionIcons(icons, objectives))
        return;

    // Each start begins at the far edge and each end at the near one, so the first icon inside the
    // map sets both.
    float startU = 1.0f, endU = 0.0f, startV = 1.0f, endV = 0.0f;
    m_missionObjects.clear();
    m_missionObjectives.clear();
    for (const SMissionIcon& icon : icons)
    {
        // The horizontal fraction comes from position[2] and the vertical one from position[0],
        // counted from the opposite edge: 25000 on a map of 100000 gives 0.75. position[1] plays
        // no part in the rectangle.
        const float u = static_cast<float>(icon.position[2] / m_metricX);
        const float v = static_cast<float>((m_metricY - icon.position[0]) / m_metricY);
        startU = std::min(startU, u);
        endU = std::max(endU, u);
        startV = std::min(startV, v);
        endV = std::max(endV, v);

        SUVarValuesTable coalitions;
        for (int32_t coalition : icon.coalitions)
            coalitions[-1]["coalition"] = coalition;
        SUVarValuesTable links;
        for (const SMissionIcon::SLink& link : icon.links)
        {
            SUVarValues& row = links[-1];
            row["to"] = link.to;
            row["thickness"] = link.thickness;
            row["color"] = link.colour;
        }
        SUVarValues& row = m_missionObjects[-1];
        row["id"] = icon.id;
        // The rows carry the unscaled position; the fractions above serve only the rectangle.
        row["x"] = icon.position[0];
        row["y"] = icon.position[1];
        row["z"] = icon.position[2];
        row["coalitions"] = coalitions.getString(VARVAL_STRING);
        row["type"] = icon.iconId;
        row["description"] = icon.description;
        row["name"] = icon.name;
        row["links"] = links.getString(VARVAL_STRING);
    }
    // A margin of a tenth of the span on each side, the end widened with
    // the start already moved.
    startU -= 0.1f * (endU - startU);
    startV -= 0.1f * (endV - startV);
    // For a span from 0.4 to 0.6 the start moves to 0.38, and the end then grows by a tenth of
    // 0.22 to 0.622.
    endU += 0.1f * (endU - startU);
    endV += 0.1f * (endV - startV);
    // The margin may reach past the map, so starts are held at 0 or more and ends at 1 or less.
    // onGetMapRectangle depends on this order of the four values.
    m_mapRect = {std::max(startU, 0.0f), std::min(endU, 1.0f), std::max(startV, 0.0f), std::min(endV, 1.0f)};

    for (const SMissionObjective& objective : objectives)
    {
        SUVarValues& row = m_missionObjectives[-1];
        row["id"] = objective.id;
        row["type"] = objective.taskType;
        row["ictype"] = objective.iconType;
        row["x"] = objective.position[0];
        row["y"] = objective.position[1];
        row["z"] = objective.position[2];
        row["coalition"] = objective.coalition;
        row["description"] = objective.description;
        row["name"] = objective.name;
    }
    sendTable("setMissionObjectsIcons", m_missionObjects);
    sendTable("setMissionObjectsTasks", m_missionObjectives);
}

// Keeps the full statistics in m_missionStat and splits them into a four-key summary, the players
// and the coalitions. The full and short records stay stored for onGetMissionStat and
// onGetMissionStatistics.
void CGameInterface::sendStatistics(const char* text)
{
    m_missionStat.setString(text ? text : "");
    m_missionStatistics.clear();
    for (const char* key : {"objectives", "missionStatus", "coalitions", "STATUS"})
    {
        // A key missing from the text is still written, as an empty string, so the summary has all
        // four keys.
        const SUVarVal* value = m_missionStat.find(key);
        m_missionStatistics[key] = value ? value->getString() : std::string();
    }
    const SUVarVal* players = m_missionStat.find("players");
    m_statPlayers.setString(players ? players->getString() : std::string());
    const SUVarVal* coalitions = m_missionStat.find("coalitions");
    m_coalitions.setString(coalitions ? coalitions->getString() : std::string());

    sendTable("setStatPlayers", m_statPlayers);
    sendTable("setStatCoalitions", m_coalitions);
    callText("setStat", m_missionStatistics.getString(VARVAL_STRING).c_str());
    // The notice goes out last, after the players, coalitions and summary have been sent.
    callText("setNewStatAvailable", "STATUS=1");
}

void CGameInterface::setAirfieldList(const char* text)
{
    setList(m_airfields, text);
}

void CGameInterface::setFlagList(const char* text)
{
    setList(m_flags, text);
}

void CGameInterface::setInfluenceAreaList(const char* text)
{
    setList(m_influenceAreas, text);
}

void CGameInterface::setSpawnerList(const char* text)
{
    // The new text replaces the whole list, including objects that setSpawnerObjects had added to
    // its rows.
    setList(m_spawners, text);
}

// Stores the objects twice: as the answer onGetSpawnerInfo sends, and in the spawner's own row,
// where onDogfightHangar looks for them.
void CGameInterface::setSpawnerObjects(const char* text, int32_t spawnerId)
{
    const std::string objects = text ? text : "";
    m_spawnerInfo["STATUS"] = 1;
    m_spawnerInfo["objects"] = objects;
    const SUVarVal* list = m_spawners.find("list");
    // Without a spawner list there is no row to fill, but the answer above is already stored.
    if (!list)
        return;
    SUVarValuesTable spawners(list->getString(), VARVAL_STRING);
    for (int i = 0; i < spawners.size(); ++i)
    {
        const SUVarVal* id = spawners.getRow(i)->find("id");
        if (id && id->getInt() == spawnerId)
        {
            spawners[i]["list"] = objects;
            // The table was parsed from the list's text and is a separate copy, so the changed row
            // counts only once the text is written back.
            m_spawners["list"] = spawners.getString(VARVAL_STRING);
            return;
        }
    }
}

void CGameInterface::setSpawnRequestStatus(const char* text)
{
    m_spawnRequestStatus.setString(text ? text : "");
    // Set after the text is parsed, so it overrides a "STATUS" in the text. The simulation's
    // decision is read from "requestStatus" instead.
    m_spawnRequestStatus["STATUS"] = 1;
}

void CGameInterface::forwardSharedStorage(int32_t storageId, int32_t targetPeer)
{
    std::vector<SUVarVal> values(SHARED_STORAGE_SIZE);
    const int read = readTableColumn("setSharedStorage", std::to_string(storageId), values.data(), SHARED_STORAGE_SIZE);
    // An empty or failed read sends nothing, while a partly filled column still goes out as a
    // full-size message.
    if (read <= 0 || !m_pLink)
        return;
    uint8_t message[SHARED_STORAGE_MESSAGE_BYTES] = {};
    // The header is four little-endian 32-bit numbers: the value count at offset 0, the storage id
    // at 4, the target peer at 8 and the coalition at 12.
    LittleEndian::write<int32_t>(message, SHARED_STORAGE_SIZE);
    LittleEndian::write<int32_t>(message + 4, storageId);
    LittleEndian::write<int32_t>(message + 8, targetPeer);
    LittleEndian::write<int32_t>(message + 12, -1); // no coalition
    // Each value is cut to its low eight bits, so 300 would be sent as 44.
    for (int i = 0; i < SHARED_STORAGE_SIZE; ++i)
        message[16 + i] = static_cast<uint8_t>(values[static_cast<size_t>(i)].getInt());
    m_pLink->postSimulationMessage(SimulationSystem::IN_MSG_RELAY, message, sizeof(message));
}

void CGameInterface::notifySharedStorageReady()
{
    callText("sharedStorageReady", "");
}

void CGameInterface::completePreConnect()
{
    const SUVarValues record(m_preConnectText);
    const SUVarVal* serverId = record.find("serverId");
    const SUVarVal* password = record.find("password");
    const int32_t result = m_pLink ? m_pLink->requestPreConnectData(serverId ? serverId->getString() : std::string(),
                                                                     password ? password->getString() : std::string())
                                   : -1;
    // The link's result 0 means success and is reported to the UI as 1. Any other result,
    // including the -1 used without a link, is reported as 0.
    invokef("setServerPreConnect", "serverPreConnect=%i", result == 0 ? 1 : 0);
}

void CGameInterface::storeMasterServiceReply(const char* text)
{
    SUVarValues reply(text ? text : "");
    const SUVarVal* action = reply.find("MS_ACTION");
    // A reply is matched to its request by "MS_ACTION" alone, and one that matches no pending
    // request is dropped.
    const auto stored = m_pendingRequests.find(action ? action->getString() : std::string());
    if (stored == m_pendingRequests.end())
        return;
    const SUVarVal* actionId = stored->second.find("MS_ACTION_ID");
    // The id comes from the stored request and replaces one in the reply. It must be copied before
    // the next line, which overwrites the record that actionId points into.
    reply["MS_ACTION_ID"] = actionId ? actionId->getString() : std::string();
    stored->second = reply;
}
