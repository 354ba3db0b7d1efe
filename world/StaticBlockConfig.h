#pragma once
// The damage configuration of a kind of static block: collision strengths,
// durabilities, debris, emitters and the parts that fall with others. Read
// once per block (or per block type of a block array) from its configuration.
//
// Part marks in shape names: the number after the first '_' is the part;
// '~' first marks a destructible part, '#' second a weak one.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CFGREADER;

namespace Collision
{
class CConvexInstance;
}

namespace MissionManagerSpace
{
class MissionManager;
}

namespace SimulationSystem
{
// The digits after the first '_' of a name (at most 31, read as a decimal
// number), or -1 when there is no '_' or no digit follows it.
int32_t parseNumberAfter(const char* name);
bool isDestructiblePartName(const std::string& name);
bool isWeakPartName(const std::string& name);

struct SStaticEmitterRef
{
    std::string path;
    float size = 0;
};

struct SSingleDebris
{
    std::string solidDebris;
    float addRot = 0; // radians
    // Part number -> debris variant; a later entry for a part replaces the earlier.
    std::vector<std::pair<int32_t, int32_t>> blockRefs;
    std::vector<SStaticEmitterRef> emitters;

    // The variant of a part, or null when the part has no entry.
    const int32_t* findBlockRef(int32_t part) const;
};

struct SDestroyDependance
{
    int32_t singleDebris = -1;      // index into singleDebris, -1 for none
    int32_t destroyedBuildings = 1; // parts of dependOn that must fall first
    std::vector<int32_t> dependOn;  // the parts this one stands on
    std::vector<int32_t> dependants; // the parts that stand on this one
};

struct SStaticBlockConfig
{
    float collisionStrength[2] = {0, 0};
    float collisionWeakStrength[2] = {0, 0};
    float weakDurability = 500;
    std::string solidDebris;
    std::vector<SSingleDebris> singleDebris;
    std::map<int32_t, SDestroyDependance> dependencies;
    std::vector<SStaticEmitterRef> emitters;
    MissionManagerSpace::MissionManager* missionManager = nullptr;
    float destroyPenetration = 0.5f;

    // The record of a configuration (missing keys keep their defaults).
    static SStaticBlockConfig read(const CFGREADER& config, MissionManagerSpace::MissionManager* manager);

    // Whether a fallen part throws debris: a debris path or a single debris.
    bool hasDebris() const { return !solidDebris.empty() || !singleDebris.empty(); }
    // The weak pair for a weak part, else the normal pair.
    const float* getStrength(const Collision::CConvexInstance& part) const;
    // weakDurability for a weak part; else the static's average durability
    // (0 without mission manager or damageable static).
    float getPartDurability(const Collision::CConvexInstance& part, int32_t staticId) const;
    // The first single debris whose blockRefs hold the part; null for none
    // or a negative part.
    const SSingleDebris* findSingleDebris(int32_t part) const;
};
} // namespace SimulationSystem
