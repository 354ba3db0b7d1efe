#pragma once
// What the game thread reads of a hosted server for the lobby and the
// online service: the server's description and its address.
#include <array>
#include <cstdint>
#include <string>

namespace SimulationSystem
{
constexpr int32_t kDefaultServerPort = 28000;
constexpr int32_t kDescribedCoalitions = 16;

struct SServerDescription
{
    std::string serverName;
    std::string address;
    int32_t port = kDefaultServerPort;
    int32_t zero = 0;
    std::string missionName; // the mission file's name without its extension
    std::string heightMap;   // "height_map" of the mission's height-map configuration
    int32_t missionType = -1;
    int32_t stateCode = 1; // 0 lobby, 2 starting or running, 1 otherwise
    std::array<uint16_t, kDescribedCoalitions> slots{}; // assignment slots per coalition
    std::array<uint16_t, kDescribedCoalitions> taken{}; // of them taken by players
    uint8_t password = 0;                               // 1: the server asks for one
    uint8_t zeroByte = 0;
    int32_t clients = 0;
};

struct SServerAddress
{
    std::string serverName;
    std::string address;
    int32_t port = kDefaultServerPort;
    int32_t zero = 0;
};
} // namespace SimulationSystem
