/*
 * Checks which scene preloads and which configuration pool entries preloadMissionObjects produces
 * for small missions written on the spot. A test opens such a mission with its own MissionManager
 * and passes it to the game directly, without a load running. Results are read from the requests
 * the scene double recorded and from the size of CCFGPool. That pool is a singleton, so it is
 * emptied around each test and again wherever a count has to start from zero.
 */
#include "GameThreadTestSupport.h"

#include "platform/common/CfgPool.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"
#include "platform/scene/SceneManager.h"

#include <filesystem>
#include <fstream>

using namespace gametest;

namespace
{
class MissionPreloadTest : public GameThreadTest
{
protected:
    void SetUp() override
    {
        GameThreadTest::SetUp();
        CCFGPool::inst().destroy();
        std::filesystem::create_directories("Missions");
        std::filesystem::create_directories("cfg");
        // The first configuration names both bodies, the hit body without an extension; the second
        // names neither and so stands for the plain case.
        std::ofstream("cfg/a.txt") << "collisionbody = graphics/x/col.msh\nhitbody = graphics/x/hit\n";
        std::ofstream("cfg/b.txt") << "name = b\n";
    }
    void TearDown() override
    {
        CCFGPool::inst().destroy();
        GameThreadTest::TearDown();
    }
    // Opens a mission of these objects (mission file text after the header).
    void open(const std::string& objects)
    {
        // PlayerConfig in the header is what adds the player craft to the end of an aircraft
        // preload. The temporary stream closes at the end of this statement, so the file is
        // complete before openMission reads it.
        std::ofstream("Missions/p.mission") << "Mission\n{\n    Version = 1\n    Type = 0\n    PlayerConfig = \"cfg/player.txt\"\n}\n" << objects;
        ASSERT_EQ(m_manager.openMission("Missions/p.mission"), 0) << m_manager.getLastError();
    }
    std::vector<std::string> preloads() const
    {
        std::vector<std::string> out;
        for (const sm::ISceneManager::SPreload& preload : m_scene.getPreloads())
            out.push_back(preload.path + " " + std::to_string(preload.level) + (preload.placed ? " placed" : ""));
        return out;
    }

    MissionManagerSpace::MissionManager m_manager;
};

// The text holds no entity. A test links one by adding an MCU_TR_Entity whose MisObjID is this
// index.
std::string plane(int index, const char* config)
{
    return "Plane\n{\n    Index = " + std::to_string(index) + "\n    Name = \"p\"\n    Script = \"" + config +
           "\"\n    Country = 101\n}\n";
}
} // namespace

TEST_F(MissionPreloadTest, AircraftTypesAreAskedForOnceAtTheHighLevelAndSpawnedOnesAreNotPlaced)
{
    // Plane 2 has entity 5, which the spawner lists, so it is requested without being placed.
    // Plane 3 has entity 6, which no spawner lists, and stays placed; planes 1 and 4 have no
    // entity and are placed too.
    open(plane(1, "cfg/a.txt") + plane(2, "cfg/a.txt") + plane(3, "cfg/b.txt") + plane(4, "cfg/b.txt") +
         "MCU_TR_Entity { Index = 5; MisObjID = 2; Enabled = 1 }\n"
         "MCU_TR_Entity { Index = 6; MisObjID = 3; Enabled = 1 }\n"
         "MCU_Spawner { Index = 7; Enabled = 1; Objects = 5 }\n");
    m_game.preloadMissionObjects(&m_manager, MissionManagerSpace::OT_PLANE);
    EXPECT_EQ(preloads(), (std::vector<std::string>{
                              "cfg/a.txt 2 placed",
                              "cfg/a.txt 65535",        // its entity is one the spawner lists
                              "cfg/b.txt 2 placed",     // its entity is not
                              "cfg/b.txt 65535 placed", // no entity at all
                              "cfg/player.txt 65535 placed",
                          }));

    // Vehicles never take the high level, and the mission's own craft are
    // asked for only with the aircraft.
    m_scene.onMissionGone();
    m_game.preloadMissionObjects(&m_manager, MissionManagerSpace::OT_VEHICLE);
    EXPECT_TRUE(preloads().empty());
    m_game.preloadMissionObjects(nullptr, MissionManagerSpace::OT_PLANE);
    EXPECT_TRUE(preloads().empty()) << "no mission, nothing to preload";
}

TEST_F(MissionPreloadTest, CollisionAndHitBodiesGoIntoThePoolWithTheirTextTwins)
{
    std::filesystem::create_directories("graphics/x");
    std::ofstream("graphics/x/col.msh") << "allobjects = 0\n";
    std::ofstream("graphics/x/col.txt") << "defarg = -1, 0\n";
    std::ofstream("graphics/x/hit") << "allobjects = 0\n";
    open(plane(1, "cfg/a.txt"));
    // Measured after the mission is opened, so that only entries made by the preload are counted.
    const size_t before = CCFGPool::inst().size();
    m_game.preloadMissionObjects(&m_manager, MissionManagerSpace::OT_PLANE);
    // The configuration itself, col.msh and its twin col.txt, hit (which has
    // no twin: hit.txt is not looked for in the pool).
    EXPECT_EQ(CCFGPool::inst().size(), before + 4);

    CCFGPool::inst().destroy();
    m_game.preloadConfigPair("");
    EXPECT_EQ(CCFGPool::inst().size(), 0u) << "an empty path preloads nothing";
    m_game.preloadConfigPair("graphics/x/col.msh");
    EXPECT_EQ(CCFGPool::inst().size(), 2u);
    // Both files are in the pool already, and asking again adds no second entry.
    m_game.preloadConfigPair("graphics/x/col.txt");
    EXPECT_EQ(CCFGPool::inst().size(), 2u) << "its twin is itself";
    // This test writes hit, not hit.msh, yet the pool grows by one for the path itself, while
    // hit.txt adds nothing.
    m_game.preloadConfigPair("graphics/x/hit.msh");
    EXPECT_EQ(CCFGPool::inst().size(), 3u) << "a body without a twin preloads itself alone";

    // A configuration without either body adds only itself.
    CCFGPool::inst().destroy();
    // This mission has no PlayerConfig and one plane using cfg/b.txt, so the emptied pool must end
    // with exactly one entry.
    MissionManagerSpace::MissionManager other;
    std::ofstream("Missions/q.mission") << "Mission\n{\n    Version = 1\n    Type = 0\n}\n" << plane(1, "cfg/b.txt");
    ASSERT_EQ(other.openMission("Missions/q.mission"), 0);
    m_game.preloadMissionObjects(&other, MissionManagerSpace::OT_PLANE);
    EXPECT_EQ(CCFGPool::inst().size(), 1u);
}
