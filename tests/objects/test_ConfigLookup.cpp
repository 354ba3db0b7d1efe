#include "objects/ConfigLookup.h"

#include "platform/win/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using SimulationSystem::CConfigLookup;

namespace
{
// The factory derives from the look-up; so does the test's stand-in.
class CLookup : public CConfigLookup
{
public:
    using CConfigLookup::CConfigLookup;
};

struct SBox
{
    std::string text;
    std::string caption;
    uint32_t type;
};
std::vector<SBox> g_boxes;

void recordBox(const char* text, const char* caption, uint32_t type)
{
    g_boxes.push_back({text, caption, type});
}

// Runs in a data folder of the fixtures (scans list relative paths, as the
// game's working directory is its data folder) and records message boxes.
class ConfigLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousDir = std::filesystem::current_path();
        g_boxes.clear();
        m_previousHook = win::setMessageBoxHook(recordBox);
    }
    void TearDown() override
    {
        win::setMessageBoxHook(m_previousHook);
        std::filesystem::current_path(m_previousDir);
    }
    static void enter(const std::string& folder) { std::filesystem::current_path(std::string(GAME_TEST_DATA) + folder); }

    std::filesystem::path m_previousDir;
    win::MessageBoxHook m_previousHook = nullptr;
};

constexpr uint32_t GAME_MISSION_HASH = 0x6C893D0D;
constexpr uint32_t AIR_BULLET_HASH = 0x51B31872;
constexpr uint32_t COLLISION_HASH = 0x5ECA4E47;
} // namespace

TEST(ConfigHash, SpellingsOfOnePathGiveOneHash)
{
    const struct
    {
        const char* path;
        uint32_t hash;
    } cases[] = {
        {"", 0x811C9DC5},
        {"a", 0x050C5D7E},
        {"A", 0x050C5D7E},
        {"LuaScripts/WorldObjects/GameMission.txt", GAME_MISSION_HASH},
        {"luascripts/worldobjects/gamemission.txt", GAME_MISSION_HASH},
        {"LuaScripts\\WorldObjects\\GameMission.txt", GAME_MISSION_HASH},
        {"LuaScripts\\\\WorldObjects//GameMission.txt", GAME_MISSION_HASH},
        {"LuaScripts/WorldObjects/Flags/Banner5.txt", 0x5BF19392},
        {"LuaScripts\\WorldObjects\\Trash\\AirBullet.txt", AIR_BULLET_HASH},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CConfigLookup::getConfigHash(c.path), c.hash) << c.path;
    EXPECT_EQ(CConfigLookup::getConfigHash(nullptr), 0x811C9DC5u);
}

TEST(ConfigHash, HashNameIsFnv1OfTheTextAsWritten)
{
    EXPECT_EQ(hashName(nullptr), 0u);
    EXPECT_EQ(hashName(""), CONFIG_HASH_BASIS);
    EXPECT_EQ(hashName("a"), 0x050C5D7Eu);
    EXPECT_EQ(hashName("A"), 0x050C5D7Eu);
    EXPECT_NE(hashName("A", true), 0x050C5D7Eu) << "keep case hashes the capital";
    EXPECT_EQ(hashName("LuaScripts/WorldObjects/GameMission.txt"), GAME_MISSION_HASH);
    // Separators are not unified here: configuration paths use getConfigHash.
    EXPECT_NE(hashName("LuaScripts\\WorldObjects\\GameMission.txt"), GAME_MISSION_HASH);
    // The start value continues a hash.
    EXPECT_EQ(hashName("Mission.txt", false, hashName("LuaScripts/WorldObjects/Game")), GAME_MISSION_HASH);
}

TEST(ConfigHash, LongPathsHashEveryCharacter)
{
    for (size_t length : {511u, 512u, 513u, 4000u})
    {
        std::string path = "LuaScripts/WorldObjects/" + std::string(length - 24 - 4, 'x') + ".txt";
        ASSERT_EQ(path.size(), length);
        std::string other = path;
        other[length - 5] = 'y'; // differs only near the end
        EXPECT_NE(CConfigLookup::getConfigHash(path.c_str()), CConfigLookup::getConfigHash(other.c_str())) << length;
        EXPECT_NE(hashName(path.c_str()), hashName(other.c_str())) << length;
        const std::string head = path.substr(0, 300);
        EXPECT_EQ(hashName(path.c_str()), hashName(path.c_str() + 300, false, hashName(head.c_str()))) << length;
        EXPECT_EQ(CConfigLookup::getConfigHash(path.c_str()), hashName(path.c_str())) << length;
    }
}

TEST(ConfigHash, NormalizeConfigPathLowersAndTurnsBackslashes)
{
    const struct
    {
        const char* path;
        const char* normal;
    } cases[] = {
        {"Missions\\Quick\\A.Mission", "missions/quick/a.mission"},
        {"missions/quick/a.mission", "missions/quick/a.mission"},
        {"Tracks\\\\X.trk", "tracks//x.trk"},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeConfigPath(c.path), c.normal) << (c.path ? c.path : "(null)");
    const std::string longPath(3000, 'Q');
    EXPECT_EQ(normalizeConfigPath(longPath.c_str()), std::string(2047, 'q'));
}

TEST_F(ConfigLookupTest, ScanListsEveryTextFileUnderItsHash)
{
    enter("");
    CLookup lookup("LuaScripts/WorldObjects/");
    EXPECT_TRUE(g_boxes.empty());
    const std::map<uint32_t, std::string> expected = {
        {GAME_MISSION_HASH, "LuaScripts/WorldObjects/GameMission.txt"},
        {0x5BF19392, "LuaScripts/WorldObjects/Flags/Banner5.txt"},
        {AIR_BULLET_HASH, "LuaScripts/WorldObjects/Trash/AirBullet.txt"},
        {CConfigLookup::getConfigHash("LuaScripts/WorldObjects/Trash/Empty.txt"), "LuaScripts/WorldObjects/Trash/Empty.txt"},
    };
    EXPECT_EQ(lookup.getConfigPaths(), expected) << "Notes.cfg is not a configuration";

    // Objects are created from any spelling of a listed path.
    EXPECT_EQ(lookup.getConfigPath(CConfigLookup::getConfigHash("LuaScripts\\WorldObjects\\Trash\\AirBullet.txt")),
              "LuaScripts/WorldObjects/Trash/AirBullet.txt");
    EXPECT_EQ(lookup.getConfigPath(CConfigLookup::getConfigHash("luascripts/worldobjects/gamemission.txt")),
              "LuaScripts/WorldObjects/GameMission.txt");
    EXPECT_EQ(lookup.getConfigPath(12345), "");
    EXPECT_EQ(&lookup.getConfigPath(12345), &lookup.getConfigPath(54321)) << "one empty path, owned by the table";

    // The folder may be written with backslashes.
    CLookup backslashed("LuaScripts\\WorldObjects\\");
    EXPECT_EQ(backslashed.getConfigPaths(), expected);

    CLookup none;
    EXPECT_TRUE(none.getConfigPaths().empty());
}

TEST_F(ConfigLookupTest, CollidingPathsAreReportedAndTheLaterKeepsTheHash)
{
    enter("/collision");
    ASSERT_EQ(CConfigLookup::getConfigHash("LuaScripts/WorldObjects/Collide/ggvzfm.txt"), COLLISION_HASH);
    ASSERT_EQ(CConfigLookup::getConfigHash("LuaScripts/WorldObjects/Collide/to38kn.txt"), COLLISION_HASH);

    CLookup lookup("LuaScripts/WorldObjects/");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "Same hash for configs: 'LuaScripts/WorldObjects/Collide/to38kn.txt' and "
                               "'LuaScripts/WorldObjects/Collide/ggvzfm.txt'\nPlease rename file(s) name");
    EXPECT_EQ(g_boxes[0].caption, "Error");
    EXPECT_EQ(g_boxes[0].type, MB_ICONERROR);
    // The scan went on past the collision.
    EXPECT_EQ(lookup.getConfigPaths().size(), 2u);
    EXPECT_EQ(lookup.getConfigPath(COLLISION_HASH), "LuaScripts/WorldObjects/Collide/to38kn.txt");
    EXPECT_EQ(lookup.getConfigPath(CConfigLookup::getConfigHash("LuaScripts/WorldObjects/Tank.txt")),
              "LuaScripts/WorldObjects/Tank.txt");
}

TEST_F(ConfigLookupTest, ConfigCacheKeepsOneEntryPerReader)
{
    const std::string root = std::string(GAME_TEST_DATA) + "/LuaScripts/WorldObjects/";
    const std::string banner = root + "Flags/Banner5.txt";
    const std::string bannerOtherCase = root + "Flags/BANNER5.TXT";
    CCFGPool::inst().free(banner.c_str());
    {
        CLookup lookup;
        CFGREADER* reader = lookup.getConfig(banner.c_str());
        ASSERT_NE(reader, nullptr);
        EXPECT_STREQ(reader->GetVarString("object_name"), "Banner5");
        EXPECT_EQ(lookup.getConfig(bannerOtherCase.c_str()), reader) << "the pool hands out one reader";
        // The pool's hold, the cache's single copy and this probe.
        EXPECT_EQ(CCFGPool::inst().getConfig(banner.c_str()).useCount(), 3);
        EXPECT_TRUE(g_boxes.empty());

        // The cache keeps the reader when the pool lets it go; the pool then
        // parses the file anew, and the new reader is cached beside it.
        CCFGPool::inst().free(banner.c_str());
        EXPECT_STREQ(reader->GetVarString("class_name"), "CBanner");
        CFGREADER* fresh = lookup.getConfig(bannerOtherCase.c_str());
        EXPECT_NE(fresh, reader);
        EXPECT_STREQ(reader->GetVarString("class_name"), "CBanner");
        EXPECT_EQ(CCFGPool::inst().getConfig(banner.c_str()).useCount(), 3);
    }
    // Gone with the look-up: a new request parses the file anew.
    EXPECT_EQ(CCFGPool::inst().getConfig(banner.c_str()).useCount(), 2);
}

TEST_F(ConfigLookupTest, EmptyOrMissingConfigIsReportedOnceAndStillReturned)
{
    const std::string root = std::string(GAME_TEST_DATA) + "/LuaScripts/WorldObjects/";
    const std::string paths[] = {root + "Trash/Empty.txt", root + "Trash/Missing.txt"};
    CLookup lookup;
    for (const std::string& path : paths)
    {
        g_boxes.clear();
        CFGREADER* reader = lookup.getConfig(path.c_str());
        ASSERT_NE(reader, nullptr) << path;
        EXPECT_EQ(reader->GetAllVars(), 0);
        ASSERT_EQ(g_boxes.size(), 1u) << path;
        EXPECT_EQ(g_boxes[0].text, path);
        EXPECT_EQ(g_boxes[0].caption, "Object undefined");
        EXPECT_EQ(g_boxes[0].type, MB_OK);
        // Asked again, in any spelling, as objects ask every tick: the same
        // reader and no second report.
        std::string otherSpelling = path;
        for (char& c : otherSpelling)
            c = c == '/' ? '\\' : c;
        for (const std::string& again : {path, otherSpelling, path})
            EXPECT_EQ(lookup.getConfig(again.c_str()), reader) << again;
        EXPECT_EQ(g_boxes.size(), 1u) << "reported once per name";
    }
}
