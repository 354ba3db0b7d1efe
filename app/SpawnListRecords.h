#pragma once
// The descriptions of airfields (with their aircraft), influence areas and
// capture flags that the simulation thread sends for the spawn and map
// screens, as the UI feeds read them. The packed records come back to back;
// each reader takes one through the unpacker of world/AirfieldInfo.h, the
// one field list the packing side writes, and fails, leaving the reader
// failed, when the record does not fit what is left. A text field reads up
// to its zero (at most its size less one).
#include "simulation/PayloadReader.h"

#include <cstdint>
#include <string>
#include <vector>

struct SAirfieldPlaneInfo
{
    int32_t number = 0; // negative: unlimited
    std::string cfg;
    int16_t payloadId = 0;
    int32_t weaponMods = 0;
    float fuel = 0.0f;
    std::string skin;
    std::string missionName;
    std::string availableMods;
    std::string availableSkins;
    std::string availablePayloads;
    std::string tacticalCode;
    std::string tacticalColours;
};

struct SAirfieldInfo
{
    int32_t coalition = 0;
    int16_t country = 0;
    int32_t id = 0;
    int32_t planeSet = 0;
    int32_t state = 0;
    std::string name;
    double position[3] = {0.0, 0.0, 0.0};
    uint8_t hydrodrome = 0;
    uint8_t balanceLock = 0;
    int32_t spawnKind = 0;
    std::vector<SAirfieldPlaneInfo> planes;
};

struct SInfluenceAreaInfo
{
    static constexpr int PLANE_COUNTS = 5;
    int32_t id = 0;
    uint8_t enabled = 0;
    int32_t country = 0;
    int16_t coalition = 0;
    uint8_t planeCounts[PLANE_COUNTS] = {};
    struct SPoint
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
    };
    // (x, 0, z) per point.
    std::vector<SPoint> boundary;
};

struct SFlagInfo
{
    int32_t id = 0;
    uint8_t enabled = 0;
    float radius = 0.0f;
    float height = 0.0f;
    int32_t country = 0;
    int32_t coalition = 0;
    float captureRate = 0.0f;
    int32_t leadingCoalition = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
};

bool readAirfieldInfo(SimulationSystem::CPayloadReader& in, SAirfieldInfo& out);
bool readInfluenceAreaInfo(SimulationSystem::CPayloadReader& in, SInfluenceAreaInfo& out);
bool readFlagInfo(SimulationSystem::CPayloadReader& in, SFlagInfo& out);
