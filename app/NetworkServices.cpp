/*
 * Connects the game thread to the simulation's network classes through tables of plain function
 * pointers, so the callers handle only opaque pointers or base types. The helpers in the unnamed
 * namespace create, destroy or query the concrete objects behind those pointers.
 * installNetworkServices registers the tables, and each one is checked separately, so replacing
 * one service leaves the others at their defaults.
 */
#include "app/NetworkServices.h"

#include <algorithm>
#include <cstdint>

#include "app/GameThread.h"
#include "platform/net/NetEnetRoles.h"
#include "simulation/DownloadServer.h"
#include "simulation/MissionDownloadClient.h"
#include "simulation/ServerDescription.h"
#include "simulation/SimulationThread.h"

namespace
{
void* startDownloadServer(int32_t port, const char* missionPath)
{
    // The caller owns the returned handle and gives it back to stopDownloadServer. The served
    // mission is set before start, so it is in place when the server begins to run.
    auto* server = new SimulationSystem::nr_Server();
    // Only the hosted mission's own files are served.
    server->setServedMission(missionPath ? missionPath : "");
    if (!server->start(port))
    {
        // A failed start leaves nothing to stop: the object is freed here and the caller gets
        // null.
        delete server;
        return nullptr;
    }
    return server;
}

void stopDownloadServer(void* server)
{
    // Destruction stops its worker first.
    delete static_cast<SimulationSystem::nr_Server*>(server);
}
// The hosted server as the simulation thread describes it, for the root
// object's reports to the online service.
bool describeHostedServer(SimulationSystem::CSimulationThread& simulation, SHostedServerDescription& out)
{
    // The server's identity holds before its mission does.
    SimulationSystem::SServerAddress identity;
    simulation.requestServerAddress(identity);
    SimulationSystem::SServerDescription described;
    simulation.requestServerDescription(described);
    // Resetting first leaves default values in the coalitions for which the description has no
    // slots.
    out = SHostedServerDescription();
    out.name = identity.serverName;
    out.address = identity.address;
    out.port = identity.port;
    out.missionPath = described.missionName;
    out.heightMap = described.heightMap;
    out.missionType = described.missionType;
    out.serverState = described.stateCode;
    for (int i = 0; i < SHostedServerDescription::COALITIONS && i < static_cast<int>(described.slots.size()); ++i)
    {
        // The counts are unsigned 16-bit but reported signed, so they are capped: 40000 becomes
        // 32767 instead of a negative number.
        out.coalitionTotal[i] = static_cast<int16_t>(std::min<uint16_t>(described.slots[i], INT16_MAX));
        out.coalitionReserved[i] = static_cast<int16_t>(std::min<uint16_t>(described.taken[i], INT16_MAX));
    }
    out.clientCount = described.clients;
    return true;
}

void addBannedProfile(SimulationSystem::CSimulationThread& simulation, const char* personageId)
{
    simulation.requestAddBannedPersonage(personageId);
}
} // namespace

void installNetworkServices()
{
    // This object and the tables below are static because the setters receive their addresses,
    // which must stay valid after this function returns.
    static CNetEnetRoleMaker s_NetRoles;
    if (!getNetRoleMaker())
        setNetRoleMaker(&s_NetRoles);
    // The queue passed to the second and third calls must come from the first, since both cast it
    // back to CMissionDownloadClient.
    static const SMissionDownloadCalls s_Download = {
        [](const char* address, int32_t port, const char* missionPath, uint32_t crc) -> CAsyncMessageQueue* {
            return new SimulationSystem::CMissionDownloadClient(address, port, missionPath, crc);
        },
        [](CAsyncMessageQueue* client) { static_cast<SimulationSystem::CMissionDownloadClient*>(client)->update(); },
        [](CAsyncMessageQueue* client) { delete static_cast<SimulationSystem::CMissionDownloadClient*>(client); },
    };
    if (!getMissionDownloadCalls())
        setMissionDownloadCalls(&s_Download);
    static const SMissionDownloadServerCalls s_DownloadServer = {startDownloadServer, stopDownloadServer};
    if (!getMissionDownloadServerCalls())
        setMissionDownloadServerCalls(&s_DownloadServer);
    static const SHostedServerCalls s_HostedServer = {describeHostedServer, addBannedProfile};
    if (!getHostedServerCalls())
        setHostedServerCalls(&s_HostedServer);
}
