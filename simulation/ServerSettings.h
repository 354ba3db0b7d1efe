#pragma once
// The hosted-server settings: the record the game thread parses from the
// server settings text and assigns to the simulation thread in a hold. The
// comments give each value's key in that text.
#include <cstdint>
#include <string>

namespace SimulationSystem
{
struct SServerSettings
{
    int32_t maxClients = 0;             // "maxClients"
    std::string password;               // "password"
    std::string serverName;             // "serverName"
    std::string srsCommServer;          // "srsCommServer": the companion-radio server address
    int32_t maxClientPing = 0;          // "maxClientPing", ms; 0 or less: no ping limit
    int32_t idleKickTimeout = 0;        // "idleKickTimeout", s; below 10: no idle limit
    uint8_t killNotification = 0;       // "killNotification"
    int32_t coopQuorum = 0;             // "coopQuorum"
    int32_t lobbyTimer = 0;             // "lobbyTimer", s: the lobby countdown
    int32_t tdmPointsPerRound = 0;      // "tdmPointsPerRound"
    int32_t tdmRoundsPerMission = 1;    // "tdmRoundsPerMission"
    int32_t tdmRoundTime = 3600;        // "tdmRoundTime", s
    int32_t missionEndTimeout = 60;     // "missionEndTimeout", s
    uint8_t coalitionsBalancer = 1;     // "coalitionsBalancer"
    int32_t respawnTimeout = 10;        // "respawnTimeout", s
    int32_t penaltyTimeout = 0;         // "penaltyTimeout", s
    int32_t coalitionChangeTimeout = 10; // "coalitionChangeTimeout", s
    uint8_t friendlyFireReturn = 1;      // "friendlyFireReturn": a friendly hit damages the attacker
    // Set by the parser whatever the text says.
    int32_t spawnAllowance = 1;
    int32_t quorumSize = 2;
};
} // namespace SimulationSystem
