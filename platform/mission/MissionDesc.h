#pragma once
// What a mission file says about itself: its kind, texts, the map it is
// played on and when it takes place. Read without building the mission
// (the mission lists of the menus) and kept by the mission that was opened.
#include <cstdint>
#include <string>
#include <vector>

namespace MissionManagerSpace
{
// Mission kinds: 0 single player, 1 cooperative, 2 dogfight, 4 team
// play. A dogfight start takes only kinds 1, 2 and 4.
enum MissionType : int32_t
{
    MISSION_SINGLE = 0,
    MISSION_COOP = 1,
    MISSION_DOGFIGHT = 2,
    MISSION_TEAMPLAY = 4,
};

struct MissionDesc
{
    int32_t type = MISSION_SINGLE;
    std::string title;
    std::string description;
    // The configuration of the player's craft in single play, and those a
    // multiplayer mission offers.
    std::string playerConfig;
    std::vector<std::string> multiplayerConfigs;
    // The map: the key of its landscape file (see MissionManager::setMapFolder).
    std::string heightMap;
    // Date and local time of the mission's start.
    int32_t year = 1942;
    int32_t month = 6;
    int32_t day = 1;
    int32_t hour = 12;
    int32_t minute = 0;
    int32_t second = 0;
};
} // namespace MissionManagerSpace
