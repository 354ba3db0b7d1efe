/*
 * Picks between spray and dust for a point on the ground, creates the matching emitter through the
 * host and stands it on the landscape. The terrain is asked first and can settle the choice or
 * forbid the effect; the caller's water flag decides when the terrain does not report water.
 * Creation needs a host, but the choice is returned even when no emitter could be made, so the
 * result tells which effect was chosen and not whether one exists.
 */
#include "world/GroundSurfaceEmitter.h"

#include "world/StaticEmitter.h"

#include "objects/SimulationHost.h"

#include "platform/mission/Mission.h"
#include "platform/physics/Terrain.h"

namespace SimulationSystem
{
namespace
{
constexpr int32_t kWaterSurface = 1;
constexpr int32_t kNoCloudSecond = 6;
constexpr int32_t kNoCloudThird[2] = {9, 11};
constexpr const char* kEndings[4] = {"1.txt", "2.txt", "3.txt", "4.txt"};
} // namespace

std::string groundSurfaceEmitterPath(bool water, int32_t variant)
{
    std::string path = "LuaScripts/WorldObjects/Emitters/";
    path += water ? "WaterSpray" : "DustBlow";
    // Variant 0 gives the ending "1.txt" and variant 3 "4.txt". Outside 0..3 the path is returned
    // without an ending.
    if (variant >= 0 && variant < 4)
        path += kEndings[variant];
    return path;
}

bool spawnGroundSurfaceEmitter(const Kestrin::CEarth_Terrain* terrain, ISimulationHost* host,
                               const SObjectAttr& attributes, double x, double z, int32_t variant, float duration,
                               bool water)
{
    bool spray = false;
    if (terrain)
    {
        if (terrain->getTerrainSurfaceType(x, z) == kWaterSurface)
            spray = true;
        else
        {
            // Asked for dry ground alone. A forbidding value ends the call here, before the water
            // flag is looked at, so it wins even when the caller passes water as true.
            const Kestrin::CEarth_Terrain::STerrainProperties properties = terrain->getTerrainProperties(x, z);
            if (properties.m_aValues[1] == kNoCloudSecond || properties.m_aValues[2] == kNoCloudThird[0] ||
                properties.m_aValues[2] == kNoCloudThird[1])
                return false;
        }
    }
    if (!spray)
        spray = water;
    if (!host)
        return spray;
    // The cast also turns an object of another class into null, which is handled like a failed
    // creation.
    auto* emitter =
        dynamic_cast<CStaticEmitter*>(host->createObject(groundSurfaceEmitterPath(spray, variant).c_str(), 0, attributes));
    if (!emitter)
        return spray;
    // The height stays 0 when the host has no mission manager or landscape.
    double position[3] = {x, 0.0, z};
    if (MissionManagerSpace::MissionManager* missions = host->getMissionManager())
        if (const MissionManagerSpace::DBLandscape* landscape = missions->getDBLandscape())
            position[1] = landscape->getHeight(x, z, nullptr, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
    emitter->setPosition(position);
    emitter->setDuration(duration > 0 ? duration : 0.0f);
    return spray;
}
} // namespace SimulationSystem
