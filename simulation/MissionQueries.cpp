// The game thread's queries of the running mission: the lobby record, the
// lobby statistics and the hosted server's description and address. Each
// query holds the simulation thread while it reads the mission object.
#include "simulation/SimulationThread.h"

#include "simulation/GameMission.h"
#include "simulation/HeightMapValue.h"

#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr size_t kLobbyText = 128;
constexpr int32_t kServerPortField = 16; // the port's 32-bit value in the network info bytes

// A text into a lobby field; false (field untouched) when it is too long.
bool copyLobbyText(char (&field)[kLobbyText], const std::string& text)
{
    // The terminating zero needs a byte as well, so 127 characters fit and 128 are refused.
    if (text.size() >= kLobbyText)
        return false;
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

// The first value of object_name in the script's config. An empty script, a script without a
// config and a variable without values all give an empty text, so callers need only one test.
std::string objectNameOf(const std::string& script)
{
    if (script.empty())
        return {};
    SSmartPtr<CFGREADER> config = CCFGPool::inst().getConfig(script.c_str());
    const CFGVARIABLE* name = config ? config->GetVar("object_name") : nullptr;
    return name && name->AllVals > 0 ? name->apVal[0]->Text : std::string();
}

// The server's own address and port as the network library reports them.
void readServerAddress(const CServerThread* server, std::string& address, int32_t& port)
{
    if (!server)
        return;
    address = server->getMyIp();
    const SNetInfo& info = server->getNetInfo();
    // The port is the word at index 16, bytes 64 to 67, so at least (16 + 1) * 4 = 68 bytes must
    // be there. With fewer, a nonzero info.port is taken, and otherwise the caller's port keeps
    // its value.
    if (info.bytes.size() >= (kServerPortField + 1) * 4)
        std::memcpy(&port, info.bytes.data() + kServerPortField * 4, 4);
    else if (info.port)
        port = info.port;
}

bool inLobbyStates(int32_t state)
{
    // A range test that relies on the order of the enum: 1 to 4 pass, while idle (0) and
    // everything from the report (5) on do not.
    return state >= GMS_LOBBY && state <= GMS_STARTED;
}
} // namespace

void CSimulationThread::fillLobbyRecord(SLobbyRecord& record) const
{
    // Cleared before the early return, so a caller that gets no lobby finds no slots to read.
    record.slotCount = 0;
    if (!m_pMission || !inLobbyStates(m_pMission->getServerState()))
        return;
    record.state = m_pMission->getServerState();
    const CCraftSlot* slots = m_pMission->getCraftSlots();
    // The clamp keeps the count within the record's fixed arrays, and a null slot array counts as
    // empty, so the copy below then moves nothing.
    const int16_t count = slots ? std::clamp<int16_t>(m_pMission->getCraftSlotCount(), 0, kMaxCraftSlots) : 0;
    std::copy(slots, slots + count, record.slots);
    record.slotCount = count;
    if (!m_pMissionManager)
        return;
    const MissionManagerSpace::Mission* mission = m_pMissionManager->getMission();
    for (int16_t i = 0; i < count; ++i)
    {
        // A slot whose object is not found keeps these three empty texts; its country and
        // coalition entries are not written.
        record.objectNames[i][0] = 0;
        record.paths[i][0] = 0;
        record.names[i][0] = 0;
        const MissionManagerSpace::MissionObject* object = m_pMissionManager->getObjectByID(slots[i].missionObjectId);
        if (!object)
            continue;
        const std::string& script = object->getScript();
        // A path that is too long is cut to 127 characters, whereas copyLobbyText leaves a name
        // that is too long empty.
        std::memcpy(record.paths[i], script.c_str(), std::min(script.size(), kLobbyText - 1));
        record.paths[i][std::min(script.size(), kLobbyText - 1)] = 0;
        copyLobbyText(record.objectNames[i], objectNameOf(script));
        const auto* craft = dynamic_cast<const MissionManagerSpace::MCraftObject*>(object);
        if (!craft)
            continue;
        record.countries[i] = craft->getCountry();
        if (mission)
            record.coalitions[i] = mission->getMissionCountryCoalition(craft->getCountry());
        copyLobbyText(record.names[i], craft->getName());
    }
}

void CSimulationThread::requestAddBannedPersonage(const char* personageId)
{
    holdFor([&] {
        if (auto* mission = m_pGameMission)
            mission->addBannedPersonage(personageId);
    });
}

void CSimulationThread::requestLobbyStats(SServerDescription& description)
{
    if (getCommand() != CMD_IDLE)
        holdFor([] {});
    description = SServerDescription{};
    SLobbyRecord lobby;
    // Only the copy is made under the hold; the counting below works on the local record.
    holdFor([&] { fillLobbyRecord(lobby); });
    for (int16_t i = 0; i < lobby.slotCount; ++i)
    {
        const int32_t coalition = lobby.coalitions[i];
        // Tested before the cast, since a negative coalition would become a huge index. With
        // coalition 1, a slot of player 5 adds one to slots[1] and to taken[1], a free slot (-1)
        // only to slots[1].
        if (coalition < 0 || coalition >= kDescribedCoalitions)
            continue;
        ++description.slots[static_cast<size_t>(coalition)];
        if (lobby.slots[i].playerIndex >= 0)
            ++description.taken[static_cast<size_t>(coalition)];
    }
}

void CSimulationThread::requestServerDescription(SServerDescription& description)
{
    bool haveMission = false;
    holdFor([&] { haveMission = m_pMission != nullptr; });
    if (!haveMission)
    {
        description = SServerDescription{};
        return;
    }
    SServerDescription local;
    // Comes before the other fields are filled, because it resets the description it is given. It
    // takes holds of its own, so it is called between the holds here and not inside one.
    requestLobbyStats(local);
    holdFor([&] {
        local.serverName = m_ServerSettings.serverName;
        readServerAddress(m_pServer.get(), local.address, local.port);
        if (m_pServer)
            local.clients = m_pServer->getNumActivClients();
        const std::string path = fieldText(m_MissionRecord.missionPath);
        // Only the text from the last dot on is dropped: "a.b.c" becomes "a.b".
        const size_t dot = path.find_last_of('.');
        local.missionName = dot == std::string::npos ? path : path.substr(0, dot);
        if (const MissionManagerSpace::Mission* mission = m_pMissionManager ? m_pMissionManager->getMission() : nullptr)
        {
            local.missionType = mission->getMissionType();
            local.heightMap = readHeightMapValue(mission);
        }
        // Looked up anew, since this is a later hold than the one that found the mission.
        const int32_t state = m_pMission ? m_pMission->getServerState() : 0;
        // Lobby gives 0, states 2 to 4 give 2, and all the others, no mission included, give 1.
        local.stateCode = state == GMS_LOBBY ? 0 : (state >= GMS_STARTED_ASSIGNS && state <= GMS_STARTED ? 2 : 1);
        // Tells only whether a password is set, not its text.
        local.password = m_ServerSettings.password.empty() ? 0 : 1;
    });
    description = local;
}

void CSimulationThread::requestCraftSlotObjectName(int32_t index, char* buffer, size_t size)
{
    holdFor([&] {
        if (!m_pMission || !buffer || size == 0 || index < 0 || index >= m_pMission->getCraftSlotCount() ||
            !m_pMissionManager)
            return;
        const CCraftSlot* slots = m_pMission->getCraftSlots();
        const MissionManagerSpace::MissionObject* object =
            slots ? m_pMissionManager->getObjectByID(slots[index].missionObjectId) : nullptr;
        // With no object or no name the buffer stays as the caller passed it.
        if (!object)
            return;
        const std::string name = objectNameOf(object->getScript());
        if (name.empty())
            return;
        // A name that does not fit leaves the buffer empty.
        if (name.size() + 1 > size)
            buffer[0] = 0;
        else
            std::memcpy(buffer, name.c_str(), name.size() + 1);
        buffer[size - 1] = 0;
    });
}

void CSimulationThread::requestServerAddress(SServerAddress& address)
{
    holdFor([&] {
        address = SServerAddress{};
        address.serverName = m_ServerSettings.serverName;
        readServerAddress(m_pServer.get(), address.address, address.port);
    });
}
} // namespace SimulationSystem
