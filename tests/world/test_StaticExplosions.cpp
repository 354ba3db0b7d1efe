// Ambient explosions ahead of the viewer and the cloud layer's drift.
#include "tests/world/WorldTestHost.h"

#include "world/StaticExplosions.h"

#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

using namespace SimulationSystem;

namespace
{

// Runs ambient explosions and the cloud layer on a test host, without a renderer. The fixture
// registers makers for three object files, two of which record where their bodies are placed, and
// sets a viewer away from the origin; make then builds an explosions object from a text and run
// ticks it. The tests judge it by the recorded places and by the host's list of created objects.
// The cloud test works without the fixture and compares the sky's offset with wind and mission
// time.
class StaticExplosionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* path : {"boom.txt", "splash.txt"})
            host.makers[path] = [this, path](int32_t gid) -> std::unique_ptr<CGameObject> {
                return std::make_unique<CPlacedBody>(gid, &host, &placed[path]);
            };
        host.makers["plain.txt"] = [this](int32_t gid) -> std::unique_ptr<CGameObject> {
            return std::make_unique<CPlainObject>(gid, &host);
        };
        host.view.position[0] = 1000;
        host.view.position[2] = 500;
    }
    std::unique_ptr<CStaticExplosions> make(const std::string& text)
    {
        reader = std::make_unique<CFGREADER>();
        reader->ParseText(text.data(), text.size(), "Explosions.txt");
        auto object = std::make_unique<CStaticExplosions>(0x700, 0, &host);
        EXPECT_TRUE(object->init(reader.get(), SObjectAttr{}));
        return object;
    }
    static void run(CStaticExplosions& object, int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            object.simulate(0.02f);
    }

    CWorldTestHost host;
    std::unique_ptr<CFGREADER> reader;
    std::map<std::string, std::vector<std::array<double, 3>>> placed;
};
} // namespace

TEST_F(StaticExplosionsTest, ACertainEmitterFiresEveryTenthTickAheadOfTheViewer)
{
    host.manager.getDBLandscape()->setFlatMap(7.0f, false);
    auto object = make("renderid = -1\nemitter { p = 1; object = boom.txt; range = 100, 200; alt = 50 }\n"
                       "emitter { p = 0; object = boom.txt }\n");
    ASSERT_EQ(object->getEmitters().size(), 2u);
    // Emitters are tried on every tenth tick, so nine ticks give nothing and the 21 after them
    // reach ticks 10, 20 and 30.
    run(*object, 9);
    EXPECT_TRUE(placed["boom.txt"].empty());
    run(*object, 21);
    ASSERT_EQ(placed["boom.txt"].size(), 3u); // ticks 10, 20, 30; the second emitter never
    for (const auto& p : placed["boom.txt"])
    {
        const double dx = p[0] - 1000, dz = p[2] - 500;
        const double dist = std::sqrt(dx * dx + dz * dz);
        EXPECT_GE(dist, 100 - 1e-6);
        EXPECT_LE(dist, 200 + 1e-6);
        // The view runs along +x, where this angle is 0. The limit is pi/4, about 0.7854, rounded
        // up a little.
        EXPECT_LE(std::fabs(std::atan2(dz, dx)), 0.786); // within 45 degrees of the view
        // The flat ground is at 7 and alt is 50, so the lowest height is 57; up to 10 more may be
        // added.
        EXPECT_GE(p[1], 7 + 50);
        EXPECT_LE(p[1], 7 + 60 + 1e-6);
    }
}

TEST_F(StaticExplosionsTest, KeysTakeTheirDefaultsAndTheRenderIdIsAByte)
{
    auto object = make("renderid = 200\nemitter { range = 5 }\n");
    ASSERT_EQ(object->getEmitters().size(), 1u);
    const auto& e = object->getEmitters()[0];
    EXPECT_FLOAT_EQ(e.probability, 1.0f);
    EXPECT_FLOAT_EQ(e.rangeMin, 0.0f); // one value: the default range
    EXPECT_FLOAT_EQ(e.rangeMax, 1000.0f);
    EXPECT_TRUE(e.object.empty());
    // The id is kept as a signed byte, so 200 becomes 200 - 256 = -56.
    EXPECT_EQ(object->getRenderId(), -56);
    // Without an object nothing is made.
    run(*object, 10);
    EXPECT_TRUE(host.created.empty());
}

TEST_F(StaticExplosionsTest, TheForestRendererIdChoosesWhereAndWaterItsOwnObject)
{
    // Water everywhere; every forest block has renderer id 3.
    std::ostringstream text;
    // The ground lies at 0 and the water at 1, so every point is under water. The forest is a grid
    // of 10 by 10, which is why 100 values follow, and then 100 renderer ids.
    text << "landscape 1\nsize 1 1\nheights 0\nwater 1\nforest 1000 10 10\n";
    for (int i = 0; i < 100; ++i)
        text << "1 ";
    text << "\nforestids\n";
    for (int i = 0; i < 100; ++i)
        text << "3 ";
    std::string error;
    ASSERT_TRUE(host.loadLandscape(text.str(), error)) << error;
    {
        auto object = make("renderid = 0\nemitter { object = boom.txt; waterobject = splash.txt }\n");
        // Twenty ticks would fire twice, but renderer id 0 does not match the 3 of the forest
        // blocks, so nothing is created.
        run(*object, 20);
        EXPECT_TRUE(host.created.empty());
    }
    {
        auto object = make("renderid = 3\nemitter { object = boom.txt; waterobject = splash.txt }\n");
        run(*object, 20);
        // The id matches now, and over water the waterobject takes the place of the object in both
        // firings.
        EXPECT_EQ(placed["splash.txt"].size(), 2u);
        EXPECT_TRUE(placed["boom.txt"].empty());
    }
    {
        // Something that is no body is removed at once.
        host.created.clear();
        // Render id -1 fires whatever the forest id is, so the object is made even though no id 3
        // is asked for.
        auto object = make("renderid = -1\nemitter { object = plain.txt }\n");
        run(*object, 10);
        ASSERT_EQ(host.created.size(), 1u);
        ASSERT_FALSE(host.owned.empty());
        EXPECT_TRUE(host.owned.back()->isMarkedForRemoval());
    }
}

TEST(CloudSkyTest, TheSkyDriftsWithTheWindAtTheCloudHeight)
{
    CWorldTestHost host;
    MissionManagerSpace::MAtmosphere atmosphere;
    atmosphere.cloudLevel = 1500;
    host.manager.createMission()->setAtmosphereProperties(atmosphere);
    host.missionRunning = true;
    host.missionTime = 10;
    CFGREADER config;
    {
        // Without an atmosphere the offset stays at zero.
        CCloudSky sky(0x800, 0, &host);
        // No atmosphere exists yet, so init finds no wind to take a drift from.
        ASSERT_TRUE(sky.init(&config, SObjectAttr{}));
        sky.simulate(0.02f);
        EXPECT_EQ(sky.getOffset()[0], 0.0);
        EXPECT_EQ(host.manager.getDBSky()->getOffset()[2], 0.0);
        sky.uninit();
    }
    // The atmosphere and its wind must be in place before the sky's init, as the drift is already
    // set when init returns.
    Kestrin::CAtmosphere* air = Kestrin::CAtmosphere::create();
    const float wind[3] = {3, 0, -1};
    air->setWind(wind);
    CCloudSky sky(0x801, 0, &host);
    ASSERT_TRUE(sky.init(&config, SObjectAttr{}));
    EXPECT_FLOAT_EQ(sky.getDrift()[0], 3.0f);
    sky.simulate(0.02f);
    // The offset is the drift times the mission time, not a sum over ticks: after a single tick it
    // is 3 * 10 = 30 in x and -1 * 10 = -10 in z.
    EXPECT_DOUBLE_EQ(host.manager.getDBSky()->getOffset()[0], 30.0);
    EXPECT_DOUBLE_EQ(host.manager.getDBSky()->getOffset()[2], -10.0);
    SBodyRenderRecord record;
    sky.fillRootRenderState(record);
    EXPECT_DOUBLE_EQ(record.m_State.m_Position[0], 30.0);
    EXPECT_FLOAT_EQ(record.m_State.m_fMass, 1.0f);
    // Between missions the offset is left alone.
    host.missionRunning = false;
    // At time 20 a running mission would give 60, so the 30 below shows that the offset was not
    // touched.
    host.missionTime = 20;
    sky.simulate(0.02f);
    EXPECT_DOUBLE_EQ(host.manager.getDBSky()->getOffset()[0], 30.0);
    sky.uninit();
    // The atmosphere is one shared instance. Left open, it would give a wind to later code that
    // expects none, as the first block of this test does.
    Kestrin::CAtmosphere::closeInstance();
}
