#include "app/NetworkServices.h"

#include "app/GameThread.h"
#include "platform/net/NetEnetRoles.h"
#include "simulation/DownloadServer.h"
#include "simulation/MissionDownloadClient.h"

namespace
{
void* startDownloadServer(int32_t port, const char* missionPath)
{
    auto* server = new SimulationSystem::nr_Server();
    // Only the hosted mission's own files are served.
    server->setServedMission(missionPath ? missionPath : "");
    if (!server->start(port))
    {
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
} // namespace

void installNetworkServices()
{
    static CNetEnetRoleMaker s_NetRoles;
    if (!getNetRoleMaker())
        setNetRoleMaker(&s_NetRoles);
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
}
