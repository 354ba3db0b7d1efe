#pragma once
// Readers of the online service's reply texts that the root object acts on:
// the profile aircraft, the statistics result for the simulation thread and
// the kill-streak record of a ban-state reply. Texts come from the master
// service: every reader takes any bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class SUVarValues;

// The aircraft of the logged-in profile, as the service keeps it.
struct SProfilePlane
{
    std::string config;
    std::string skin;
    int32_t ammunition = 0;
    std::map<int32_t, float> arguments; // animation argument id to value
    std::string contentList;            // table text, kept whole
    std::string season;
    std::string tacticalCode;
    std::string tacticalColours;
    int32_t country = -1;
};

// The aircraft record ("planeMgm", "planeSkin", "planeAmmunition",
// "planeArgs" rows of "arg" and "value" where a later id replaces an earlier
// one, "contentList", "country" (-1 when absent), "tcolors", "tcode",
// "season").
SProfilePlane readProfilePlane(const SUVarValues& list);

// The text a statistics report's result reaches the simulation thread as:
// the reply's own, or with "STATUS" 2 added when it has none.
std::string statisticsResult(const std::string& replyText);

// The kill-streak payload: the profile id (cut so that all fits), its zero,
// the streak as a 32-bit float, zeros after.
constexpr size_t STREAK_PAYLOAD = 64;
void streakPayload(const std::string& personageId, float streak, uint8_t (&payload)[STREAK_PAYLOAD]);
