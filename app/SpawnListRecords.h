#pragma once
// The packed descriptions of airfields (with their aircraft), influence areas
// and capture flags that the simulation thread sends for the spawn and map
// screens, records back to back (little-endian, no padding). Each reader
// takes one record from the bounded payload reader and fails, leaving the
// reader failed, when the record does not fit what is left.
//
// Airfield (182 + 432 x n bytes): coalition, country (low 16 bits of a
// 32-bit word), id, active plane set, state, name (128), x, y, z (doubles),
// hydrodrome, balance lock (bytes), spawn kind, n; then n aircraft of 432
// bytes: number, cfg (128), payload id (16-bit), weapon-modification mask,
// fuel (float), skin (128), mission name (32), AvM (18), AvS (40), AvP (40),
// tactical code (16), its colours (16).
// Influence area (20 + 8 x n bytes): id, enabled (byte), country, coalition
// (16-bit), five plane counts (bytes), n, then n points x, z (floats).
// Flag (41 bytes): id, enabled (byte), radius, height, country, coalition,
// capture rate, leading coalition, x, y, z (32-bit words, floats but the
// integers country and the two coalitions).
#include "simulation/PayloadReader.h"

#include <cstdint>
#include <string>
#include <vector>

struct SAirfieldPlaneInfo
{
    static constexpr size_t PACKED_SIZE = 432;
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
    static constexpr size_t PACKED_HEADER = 182;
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
    static constexpr size_t PACKED_HEADER = 20;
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
    static constexpr size_t PACKED_SIZE = 41;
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
// A fixed-size text field: the characters before its first zero byte (all
// of them when it has none); the reader moves past the whole field.
std::string readTextField(SimulationSystem::CPayloadReader& in, size_t size);
