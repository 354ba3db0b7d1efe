// Ground dust and spray: the emitter chosen by the surface, the terrain
// properties that forbid a cloud, the water flag without terrain, the
// emitter set on the ground with its duration, and a configuration that
// makes another kind of object.
#include "tests/world/WorldTestHost.h"

#include "world/GroundSurfaceEmitter.h"
#include "world/StaticEmitter.h"

#include "platform/physics/Terrain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// Makes an emitter (or, for configurations it is told of, a plain body) for
// every path it is asked for and keeps what it made.
class CEmitterHost : public CWorldTestHost
{
public:
    // The path and attributes are noted before the kind of object is chosen, so a test can check
    // the request in either mode. The host keeps ownership: the returned pointer is good for as
    // long as the host lives, and growth of the vectors moves only the unique_ptrs, not the
    // objects.
    CGameObject* createObject(const char* path, int32_t, const SObjectAttr& attributes) override
    {
        paths.push_back(path);
        attributes_.push_back(attributes);
        if (plainBodies)
        {
            // The id is taken from the size before the push, so the first body is 0x2000 and the
            // next 0x2001; emitters count up from 0x1000 in the same way.
            bodies.push_back(std::make_unique<CPhysicsBody>(0x2000 + static_cast<int32_t>(bodies.size()), 0, this, 0));
            return bodies.back().get();
        }
        emitters.push_back(std::make_unique<CStaticEmitter>(0x1000 + static_cast<int32_t>(emitters.size()), 0, this));
        CFGREADER empty;
        // The emitter is initialised from an empty configuration, so the duration checked later is
        // the one set by spawnGroundSurfaceEmitter.
        emitters.back()->init(&empty, attributes);
        return emitters.back().get();
    }
    std::vector<std::string> paths;
    std::vector<SObjectAttr> attributes_;
    std::vector<std::unique_ptr<CStaticEmitter>> emitters;
    std::vector<std::unique_ptr<CPhysicsBody>> bodies;
    bool plainBodies = false;
};
} // namespace

// Variants 0 to 3 give the file numbers 1 to 4. An index outside that range adds neither number
// nor extension, which leaves a bare path.
TEST(GroundSurfaceEmitterTest, PathsOfTheVariants)
{
    EXPECT_EQ(groundSurfaceEmitterPath(false, 0), "LuaScripts/WorldObjects/Emitters/DustBlow1.txt");
    EXPECT_EQ(groundSurfaceEmitterPath(true, 3), "LuaScripts/WorldObjects/Emitters/WaterSpray4.txt");
    EXPECT_EQ(groundSurfaceEmitterPath(false, 4), "LuaScripts/WorldObjects/Emitters/DustBlow");
    EXPECT_EQ(groundSurfaceEmitterPath(true, -1), "LuaScripts/WorldObjects/Emitters/WaterSpray");
}

TEST(GroundSurfaceEmitterTest, TheSurfaceChoosesDustOrSpray)
{
    Kestrin::CEarth_Terrain land, water;
    land.setFlat(0, false);
    water.setFlat(0, true);
    Kestrin::CEarth_Terrain::STerrainProperties noCloud[3];
    noCloud[0].m_aValues[1] = 6;
    noCloud[1].m_aValues[2] = 9;
    noCloud[2].m_aValues[2] = 11;
    // The result says whether the surface counted as water, not whether something was made: the
    // dust rows return false and still have a path. Either a water terrain or the flag is enough
    // for spray, but properties that forbid a cloud win over the flag. The 3 in each path comes
    // from kGroundEmitterPlane.
    const struct
    {
        const Kestrin::CEarth_Terrain* terrain;
        const Kestrin::CEarth_Terrain::STerrainProperties* properties;
        bool waterFlag;
        bool result;
        const char* path; // nullptr: nothing made
    } cases[] = {
        {&water, nullptr, false, true, "LuaScripts/WorldObjects/Emitters/WaterSpray3.txt"},
        {&land, nullptr, false, false, "LuaScripts/WorldObjects/Emitters/DustBlow3.txt"},
        {&land, nullptr, true, true, "LuaScripts/WorldObjects/Emitters/WaterSpray3.txt"},
        {&land, &noCloud[0], true, false, nullptr},
        {&land, &noCloud[1], false, false, nullptr},
        {&land, &noCloud[2], true, false, nullptr},
        {nullptr, nullptr, false, false, "LuaScripts/WorldObjects/Emitters/DustBlow3.txt"},
        {nullptr, nullptr, true, true, "LuaScripts/WorldObjects/Emitters/WaterSpray3.txt"},
    };
    for (const auto& c : cases)
    {
        // A new host for each case, so the count of one path below covers this call alone.
        CEmitterHost host;
        Kestrin::CEarth_Terrain terrain;
        const Kestrin::CEarth_Terrain* used = c.terrain;
        if (c.properties)
        {
            // The properties go on a terrain local to the case, which leaves the shared land
            // without any for the other rows.
            terrain.setFlat(0, false);
            terrain.setTerrainProperties(*c.properties);
            used = &terrain;
        }
        SObjectAttr attributes;
        attributes.m_CountryID = 201;
        attributes.m_BelongsToID = 0x1400;
        EXPECT_EQ(spawnGroundSurfaceEmitter(used, &host, attributes, 10, 20, kGroundEmitterPlane, 1.0f, c.waterFlag),
                  c.result);
        if (!c.path)
        {
            EXPECT_TRUE(host.paths.empty());
            continue;
        }
        ASSERT_EQ(host.paths.size(), 1u);
        EXPECT_EQ(host.paths[0], c.path);
        EXPECT_EQ(host.attributes_[0].m_CountryID, 201);
        EXPECT_EQ(host.attributes_[0].m_BelongsToID, 0x1400);
        const CStaticEmitter& emitter = *host.emitters[0];
        // Elements 12 and 14 of the matrix are the x and z of the position, here the 10 and 20
        // passed in.
        EXPECT_EQ(emitter.getStaticTransform().matrix[12], 10);
        EXPECT_EQ(emitter.getStaticTransform().matrix[14], 20);
        EXPECT_EQ(emitter.getDuration(), 1.0f);
    }
}

TEST(GroundSurfaceEmitterTest, DurationsOfTheCallersAndAnotherKindOfObject)
{
    CEmitterHost host;
    // A vehicle at 4 m/s: 0.4 s; a duration not above 0 runs for 0.
    for (float duration : {0.4f, 1.0f, -2.0f})
        spawnGroundSurfaceEmitter(nullptr, &host, SObjectAttr{}, 0, 0, kGroundEmitterVehicle, duration, false);
    // One host collects all three emitters in call order, so index 2 belongs to the duration of
    // -2, which ends up as 0.
    ASSERT_EQ(host.emitters.size(), 3u);
    EXPECT_FLOAT_EQ(host.emitters[0]->getDuration(), 0.4f);
    EXPECT_FLOAT_EQ(host.emitters[1]->getDuration(), 1.0f);
    EXPECT_FLOAT_EQ(host.emitters[2]->getDuration(), 0.0f);

    host.plainBodies = true;
    // The host now returns a body that is not an emitter. The call still reports water because of
    // the flag, but it neither moves the body to x = 5 nor gives it a duration.
    EXPECT_TRUE(spawnGroundSurfaceEmitter(nullptr, &host, SObjectAttr{}, 5, 5, kGroundEmitterBalloon, 1.0f, true));
    ASSERT_EQ(host.bodies.size(), 1u);
    EXPECT_EQ(host.bodies[0]->getPosition()[0], 0); // left as made
    // With no host there is nobody to ask for an object, and the call returns false. Dust would
    // return false too, so what this line adds is that a null host is accepted.
    EXPECT_FALSE(spawnGroundSurfaceEmitter(nullptr, nullptr, SObjectAttr{}, 5, 5, 0, 1.0f, false));
}
