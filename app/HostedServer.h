#pragma once
// The hosted server as the root object reports it to the online service:
// the description the simulation thread gives of the running server, the
// rows of the player list that travel with a report, and the calls through
// which the root object reads the description and adds a banned profile to
// the running mission.
//
// The calls are installed by whoever provides them (the simulation side of a
// hosted mission); without them the description is empty, as for a server
// without a mission, and a ban reaches no list.
#include <cstdint>
#include <string>

namespace SimulationSystem
{
class CSimulationThread;
} // namespace SimulationSystem

struct SHostedServerDescription
{
    static constexpr int COALITIONS = 16;

    std::string name;
    std::string address;
    int32_t port = 0;
    uint8_t switches[2] = {0, 0};
    // The mission file cut before its last ".".
    std::string missionPath;
    std::string heightMap;
    int32_t missionType = -1; // -1: no mission
    // 0 lobby, 2 started, 1 any other server state.
    int32_t serverState = 1;
    uint8_t furtherSwitches[2] = {0, 0};
    int32_t number = 0;
    std::string texts[2];
    int16_t coalitionTotal[COALITIONS] = {};
    int16_t coalitionReserved[COALITIONS] = {};
    int32_t clientCount = 0;
};

// One player of the root object's player list, as a server report sends it.
struct SReportedPlayer
{
    int32_t countrySide = 0;
    bool isServer = false;
    std::string name;
    std::string userId;
    std::string personageId;
    float streak = 0.0f;
};

struct SHostedServerCalls
{
    // Fills the description of the server the simulation thread hosts;
    // false leaves it empty.
    bool (*describe)(SimulationSystem::CSimulationThread& simulation, SHostedServerDescription& description);
    // Adds a profile id to the running mission's list of banned profiles.
    void (*addBannedProfile)(SimulationSystem::CSimulationThread& simulation, const char* personageId);
};
void setHostedServerCalls(const SHostedServerCalls* calls);
const SHostedServerCalls* getHostedServerCalls();
