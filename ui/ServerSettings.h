#pragma once
// The rules of a hosted multiplayer server as the UI, the game thread and the
// online service exchange them. The UI edits them as a key/value record;
// fromValues turns that record into this one and toText turns it back into
// the text sent under "serverData".
#include <cstdint>
#include <string>
#include <vector>

class SUVarValues;

struct SServerSettings
{
    bool isDogfight = true;
    std::string serverName = "Game Server";
    std::string serverDesc;
    std::string srsCommServer;
    int32_t victoryCount = 1;
    bool ranked = true;
    int32_t postMissionTime = 15; // s
    int32_t lobbyTimer = 30000;   // s
    int32_t coopQuorum = 0;
    int32_t maxClients = 32;
    int32_t maxClientPing = -1; // -1: no limit
    std::string password;
    bool randomRotation = false;
    std::string rotationMissions; // a table text of the missions to rotate
    bool externalIp = false;
    bool registry = false;
    bool killNotification = true;
    bool friendlyFireReturn = true;
    bool finishMissionIfLanded = false;
    int32_t finishMissionTimeout = 15; // s
    int32_t idleKickTimeout = 300;     // s
    bool lockPayloads = false;
    bool lockSkins = false;
    bool lockWeaponModes = false;
    bool lockPlayerTankAIaimAtObj = false;
    bool lockInjectors = false;
    int32_t banTimeout = 900; // s
    bool lockFuelLoads = false;
    bool coalitionsBalancer = true;
    bool allowMouseJoy = true;
    int32_t penaltyDeaths = 1;
    int32_t penaltyTimeout = 10;         // s
    int32_t respawnTimeout = 10;         // s
    int32_t coalitionChangeTimeout = 10; // s
    int32_t missionEndTimeout = 60;      // s
    int32_t tdmPointsPerRound = 500;
    int32_t tdmRoundsPerMission = 1;
    int32_t tdmRoundTime = 3600; // s
    int32_t ctfQuorum = 2;
    // The mission rotation the hosting code runs; never exchanged.
    uint8_t rotationEnabled = 1;
    uint8_t rotationIndex = 0;
    uint8_t victoriesLeft = 0;
    std::vector<int32_t> rotationOrder;
    int32_t rotationPosition = -1; // -1: shuffle again
    bool allowMarshals = true;
    bool useMarshalsRestriction = true;
    std::string allowedMarshals;
    uint8_t preset = 1; // 0 custom, 1 and 2 fixed rule sets

    // Stores the preset and ranked = kind != 0; kinds 1 and 2 also set their
    // rule set.
    void setPreset(uint8_t kind);
    // Every member from its key, or its default when the key is absent.
    void fromValues(const SUVarValues& values);
    // The record text sent to the UI and the online service; the team and
    // marshal keys only for a dogfight server.
    std::string toText() const;
};
