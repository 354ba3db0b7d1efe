/*
 * Checks how the game fills its hangar and main menu scenes and the player's craft record from the
 * profile, the UI's values and mission files. The tests write small config and mission files under
 * relative paths, call the game object, then read back the scene, the record and the counters of
 * the test doubles. A choice made in the hangar, from a mission or from a lobby slot lands in
 * m_userObject and is shown by the hangar scene; mission and slot choices are also copied to the
 * simulation. The hangar scene is created before the calls that change it, and pointers to local
 * objects are cleared before those objects go away.
 */
#include "MissionLoadTestSupport.h"
#include "SimulationDoubles.h"

#include "base/CommonRecord.h"
#include "platform/common/CfgPool.h"
#include "platform/graphics/Models.h"
#include "platform/mission/Mission.h"
#include "platform/render/RenderApi.h"
#include "simulation/SimulationThread.h"
#include "ui/MenuScene.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace gametest;

namespace
{
class MenuScenesTest : public GameThreadTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the steps of this class run
        // inside its lifetime. The config pool is a singleton that outlives a single test, so it
        // is emptied on both sides and a test starts from the files it writes itself.
        GameThreadTest::SetUp();
        CCFGPool::inst().destroy();
        std::filesystem::create_directories("cfg");
        std::filesystem::create_directories("Missions");
    }
    void TearDown() override
    {
        CCFGPool::inst().destroy();
        GameThreadTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next statement reads it. Nothing reports a failed open: the directory has to exist already,
    // which is why SetUp creates cfg and Missions.
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
};

// The two Country lines map country 101 to coalition 1 and country 201 to coalition 2, which the
// coalition checks below depend on. The season wi is what turns the hangar scene's season value to
// 0.0.
const char* const MISSION_HEADER = "Mission\n{\n    Version = 1\n    Type = 0\n    Season = wi\n    Country = 101, 1\n"
                                   "    Country = 201, 2\n}\n";

// Builds one object block of a mission file, with kind as the block's name. An aiLevel of 0 marks
// the player's own craft, and index is the number a lobby slot refers to. The fixed skin, code,
// payload 3, mask 5 and fuel 0.5 are compared again after the selection, so a change here has to
// be made there too.
std::string craft(const char* kind, int index, int aiLevel, const char* config, int country)
{
    return std::string(kind) + "\n{\n    Index = " + std::to_string(index) + "\n    Name = \"c\"\n    Script = \"" + config +
           "\"\n    Country = " + std::to_string(country) + "\n    AILevel = " + std::to_string(aiLevel) +
           "\n    Skin = \"s.dds\"\n    TCode = \"12\"\n    TCodeColor = \"red\"\n    PayloadId = 3\n    WMMask = 5\n"
           "    Fuel = 0.5\n}\n";
}
} // namespace

TEST_F(MenuScenesTest, TheSeasonValueIsWinterOnlyForWi)
{
    struct SCase
    {
        const char* season;
        float value;
    };
    // "win" gives 1.0 although it begins with "wi": the whole string has to match. An empty season
    // counts as not winter.
    for (const SCase& c : {SCase{"wi", 0.0f}, SCase{"win", 1.0f}, SCase{"su", 1.0f}, SCase{"", 1.0f}})
    {
        // The season is set before both scenes are created, because creating a scene is what
        // carries the profile's season into it.
        m_game.m_profilePlane.season = c.season;
        EXPECT_EQ(m_game.createHangarScene()->season, c.value) << c.season;
        EXPECT_EQ(m_game.createMainScene()->season, c.value) << c.season;
    }
    EXPECT_EQ(m_game.m_pHangarScene->getScenePath(), "graphics\\scene\\hangar.txt");
    EXPECT_EQ(m_game.m_pMainScene->getScenePath(), "graphics\\scene\\main.txt");
}

TEST_F(MenuScenesTest, TheMainSceneShowsTheProfileAircraftOrTheDefault)
{
    write("cfg/plane.txt", "weaponmode 2 { planemodarg = 40 }\n");
    CMenuScene* scene = m_game.createMainScene();
    // The profile has no aircraft yet, so the scene falls back to the default model and to country
    // -1.
    EXPECT_EQ(scene->getModel(), "LuaScripts\\WorldObjects\\Planes\\Pellionm42.txt");
    EXPECT_EQ(scene->getCountry(), -1);

    SProfilePlane& plane = m_game.m_profilePlane;
    plane.config = "cfg/plane.txt";
    plane.skin = "skin.dds";
    plane.country = 201;
    plane.ammunition = 4;
    plane.tacticalColours = "blue";
    plane.arguments = {{7, 0.5f}};
    // Row 5 of the content list holds the mask: bit 2 set.
    SUVarValuesTable content;
    // Index -1 appends a row, so the five fillers take rows 0 to 4 and the next append becomes row
    // 5. Its value 4 is 1 << 2, which switches on weaponmode 2 of cfg/plane.txt and so sets
    // argument 40 to 1.0. One filler more or less would move the mask out of its row.
    for (int row = 0; row < 5; ++row)
        content[-1]["value"] = 100 + row;
    content[-1]["value"] = 4;
    plane.contentList = content.getString();
    scene = m_game.createMainScene();
    EXPECT_EQ(scene->getModel(), "cfg/plane.txt");
    EXPECT_EQ(scene->getSkin(), "skin.dds");
    EXPECT_EQ(scene->getCountry(), 201);
    EXPECT_EQ(scene->getAmmunition(), 4);
    // The profile holds the colours "blue" but no tactical code, and colours are handed on only
    // together with a code.
    EXPECT_EQ(scene->getTacticalColours(), "") << "no colours without a tactical code";
    EXPECT_EQ(scene->getAnimations().at(7), 0.5f);
    // The count is asserted first because at() throws on a missing key, which would hide the real
    // reason for a failure.
    ASSERT_EQ(scene->getAnimations().count(40), 1u);
    EXPECT_EQ(scene->getAnimations().at(40), 1.0f) << "the content list's mask";

    // A season other than the renderer's rebuilds the scene.
    const uint32_t drops = m_scene.getSceneDrops();
    plane.season = "wi";
    EXPECT_NE(m_game.createMainScene(), nullptr);
    EXPECT_EQ(m_render.getSeason(), "wi");
    EXPECT_EQ(m_scene.getSceneDrops(), drops + 1);
    m_game.setRenderSeason("wi");
    EXPECT_EQ(m_scene.getSceneDrops(), drops + 1) << "the same season twice flushes nothing";
}

TEST_F(MenuScenesTest, TheViewAngleWrapsIntoOneTurn)
{
    // Has to run before createHangarScene: without a scene there is nothing to turn, and the call
    // returns 0 rather than the 30 degrees passed in.
    EXPECT_EQ(m_game.setHangarViewAngle(30.0f), 0.0f) << "no hangar scene";
    m_game.createHangarScene();
    struct SCase
    {
        float degrees;
        float radians;
        float returned;
    };
    // The angle is replaced, not added to: all cases use the same scene, and 720 after -90 gives
    // 0, where a sum would give 270. For -90 the wrap is -90 + 360 = 270 degrees, or 4.712389
    // radians.
    for (const SCase& c : {SCase{-90.0f, 4.712389f, 270.0f}, SCase{720.0f, 0.0f, 0.0f}, SCase{90.0f, 1.5707964f, 90.0f},
                           SCase{-360.0f, 0.0f, 0.0f}})
    {
        EXPECT_NEAR(m_game.setHangarViewAngle(c.degrees), c.returned, 1e-3) << c.degrees;
        EXPECT_NEAR(m_game.m_pHangarScene->viewAngle, c.radians, 1e-5) << c.degrees;
        // EXPECT_NEAR alone would let a tiny negative angle pass for 0. These two bounds hold the
        // stored angle to the half-open range from 0 up to, but not including, a full turn.
        EXPECT_GE(m_game.m_pHangarScene->viewAngle, 0.0f);
        EXPECT_LT(m_game.m_pHangarScene->viewAngle, 6.2831855f);
    }
    // The UI's camera rotation turns the hangar.
    EXPECT_NEAR(m_game.m_uiLink.setCameraRotation(-90.0f), 270.0f, 1e-3);
}

TEST_F(MenuScenesTest, TheWeaponModMaskChoosesTurretsAndArguments)
{
    // Each weaponmode block is tied to one bit of the mask. A set bit picks turretmod and sets
    // planemodarg to 1, a clear bit picks turretdefault and sets it to 0. The number 35 is 32 + 3
    // and so shares bit 3 with block 3. The second block swaps its two turret keys to show that
    // their order does not matter.
    write("cfg/mods.txt", "weaponmode 3 { turretid = 1; planemodarg = 10; turretmod = m.txt; turretdefault = d.txt }\n"
                          "weaponmode 35 { turretid = 2; planemodarg = 11; turretdefault = d2.txt; turretmod = m2.txt }\n"
                          "weaponmode 4 { planemodarg = 12; PayloadAdditionalArg = 20 }\n"
                          "weaponmode 5 { planemodarg = 13; PayloadAdditionalArg = 21 }\n"
                          "weaponmode 6 { turretid = 3; turretmod = m3.txt }\n");
    CMenuScene scene;
    // Site 3 starts with a model so that the test can see it removed: bit 6 is clear, block 6
    // names no turretdefault, and an empty choice erases the entry instead of leaving "old.txt".
    scene.setTurretModel(3, "old.txt");
    // Bits 3, 4 and 5 set: 35 tests bit 3 too.
    m_game.applyWeaponModMask(&scene, "cfg/mods.txt", (1u << 3) | (1u << 4) | (1u << 5));
    const std::map<int32_t, std::string> turrets = {{1, "m.txt"}, {2, "m2.txt"}};
    EXPECT_EQ(scene.getTurretModels(), turrets) << "site 3 cleared: its chosen default is empty";
    const std::map<int32_t, float> arguments = {{10, 1.0f}, {11, 1.0f}, {12, 1.0f}, {13, 1.0f}, {20, 1.0f}};
    EXPECT_EQ(scene.getAnimations(), arguments) << "only the first additional argument is set";

    // Off: the defaults and zero.
    CMenuScene off;
    m_game.applyWeaponModMask(&off, "cfg/mods.txt", 0);
    EXPECT_EQ(off.getTurretModels(), (std::map<int32_t, std::string>{{1, "d.txt"}, {2, "d2.txt"}}));
    // With the bits off, both additional arguments 20 and 21 are written as 0. With bits 4 and 5
    // on, 20 becomes 1 and 21 is left out of the map altogether.
    EXPECT_EQ(off.getAnimations(),
              (std::map<int32_t, float>{{10, 0.0f}, {11, 0.0f}, {12, 0.0f}, {13, 0.0f}, {20, 0.0f}, {21, 0.0f}}));

    // Nothing to read, or no scene: nothing changes.
    CMenuScene untouched;
    // All bits are set, so blocks would certainly apply if there were any; the file does not exist
    // and the scene stays empty. The null scene after it has no result to compare and only has to
    // return.
    m_game.applyWeaponModMask(&untouched, "cfg/none.txt", ~0u);
    EXPECT_TRUE(untouched.getAnimations().empty());
    m_game.applyWeaponModMask(nullptr, "cfg/mods.txt", ~0u);
}

TEST_F(MenuScenesTest, HangarChoicesFillTheRecordAndTheScene)
{
    // The repeated parallaxdistance shows that the last value in the file wins, even with a
    // weaponmode block between the two.
    write("cfg/p.txt", "parallaxdistance = 90\nweaponmode 1 { planemodarg = 5 }\nparallaxdistance = 120\n");
    write("cfg/q.txt", "name = q\n");
    m_game.createHangarScene();
    SUVarValues values;
    values["cfg"] = "cfg/p.txt";
    values["skin"] = "k.dds";
    // 65537 is 0x10001, one more than 16 bits can hold apart from the low bit, so the record and
    // the scene both end up with payload 1.
    values["payloadId"] = 65537;
    values["fuel"] = 0.25f;
    // A mask of 2 is 1 << 1, which switches on weaponmode 1 and gives argument 5 the value 1.0 in
    // the hangar scene.
    values["WMMask"] = 2;
    values["tcode"] = "77";
    values["tcodecolors"] = "green";
    m_game.applyHangarSelection(3, values.getString());
    // A reference, not a copy, so the checks after the later selections see the record as those
    // calls left it.
    const SUserObjectSettings& record = m_game.m_userObject;
    EXPECT_EQ(record.kind, 3);
    EXPECT_EQ(record.parallaxDistance, 120.0f) << "the last one";
    EXPECT_EQ(record.payload, 1) << "16 bits";
    EXPECT_EQ(record.fuel, 0.25f);
    EXPECT_STREQ(record.config, "cfg/p.txt");
    EXPECT_STREQ(record.skin, "k.dds");
    EXPECT_EQ(record.weaponMods, 2u);
    EXPECT_STREQ(record.tacticalCode, "77");
    EXPECT_STREQ(record.tacticalColours, "green");
    CMenuScene& hangar = *m_game.m_pHangarScene;
    EXPECT_EQ(hangar.getModel(), "cfg/p.txt");
    EXPECT_EQ(hangar.getSkin(), "k.dds");
    EXPECT_EQ(hangar.getAmmunition(), 1);
    EXPECT_EQ(hangar.getTacticalCode(), "77");
    EXPECT_EQ(hangar.getAnimations().at(5), 1.0f);

    // No parallax distance: the previous one stays; a long path is cut.
    values["cfg"] = "cfg/q.txt";
    m_game.applyHangarSelection(3, values.getString());
    EXPECT_EQ(record.parallaxDistance, 120.0f);
    // The path is longer than the record's field. Only 255 characters are kept and the text is
    // still terminated, or building a string from it would run past the field.
    values["cfg"] = std::string(300, 'c');
    m_game.applyHangarSelection(2, values.getString());
    EXPECT_EQ(record.kind, 2);
    EXPECT_EQ(std::string(record.config), std::string(255, 'c'));
}

TEST_F(MenuScenesTest, HidingTheHangarResetsTheTexturesOnlyBeforeAMissionView)
{
    struct SCase
    {
        int32_t state;
        bool resets;
    };
    for (const SCase& c : {SCase{GTS_MAIN_MENU, false}, SCase{GTS_BRIEFING, false}, SCase{GTS_SINGLE_GAME, true},
                           SCase{GTS_JOINED_LOBBY, true}, SCase{GTS_TRACK_PLAYBACK, true}})
    {
        m_game.m_iGameState = c.state;
        m_game.setHangarSceneShown(true);
        // Read after the scene is shown, so that only the hiding is counted. The second hide
        // proves that the reset belongs to the change from shown to hidden and not to the call
        // itself.
        const uint32_t before = m_landscape.getTextureResets();
        m_game.setHangarSceneShown(false);
        EXPECT_EQ(m_landscape.getTextureResets(), before + (c.resets ? 1 : 0)) << c.state;
        m_game.setHangarSceneShown(false);
        EXPECT_EQ(m_landscape.getTextureResets(), before + (c.resets ? 1 : 0)) << "hidden already";
        EXPECT_EQ(m_game.m_bHangarShown, 0);
    }
}

namespace
{
// Adds a mission manager to the mission-loading fixture, so that a test can open its own mission
// file and pass the manager to the game's selection calls.
class PlayerSelectionTest : public MissionLoadTest
{
protected:
    void openMission(const std::string& objects)
    {
        std::ofstream("Missions/s.mission") << MISSION_HEADER << objects;
        // A failed ASSERT in a helper leaves only the helper, so the calling test goes on and
        // reports its own failures as well.
        ASSERT_EQ(m_manager.openMission("Missions/s.mission"), 0) << m_manager.getLastError();
    }
    SUserObjectSettings copiedRecord() const
    {
        SUserObjectSettings copied;
        // The simulation's selection is copied byte for byte, which holds only while
        // SUserObjectSettings stays trivially copyable and both sides use the same layout.
        std::memcpy(&copied, m_simulation.getCraftSelection(), sizeof(copied));
        return copied;
    }
    MissionManagerSpace::MissionManager m_manager;
};
} // namespace

TEST_F(PlayerSelectionTest, TheMissionsPlayerObjectIsTheLastFoundOfAircraftThenVehicle)
{
    // Object 1 is skipped for its AI level of 2. Object 2 is the player's aircraft, but vehicles
    // are searched after aircraft, so object 3 overwrites it: kind 2, country 101 and, through the
    // header, coalition 1.
    openMission(craft("Plane", 1, 2, "cfg/ai.txt", 201) + craft("Plane", 2, 0, "cfg/player.txt", 201) +
                craft("Vehicle", 3, 0, "cfg/tank.txt", 101));
    m_game.createHangarScene();
    m_game.selectPlayerObjectFromMission(&m_manager);
    const SUserObjectSettings& record = m_game.m_userObject;
    EXPECT_EQ(record.kind, 2) << "a player vehicle replaces the player aircraft";
    EXPECT_STREQ(record.config, "cfg/tank.txt");
    EXPECT_STREQ(record.skin, "s.dds");
    EXPECT_EQ(record.payload, 3);
    EXPECT_EQ(record.weaponMods, 5u);
    EXPECT_EQ(record.fuel, 0.5f);
    EXPECT_STREQ(record.tacticalCode, "12");
    EXPECT_STREQ(record.tacticalColours, "red");
    EXPECT_EQ(record.country, 101);
    EXPECT_EQ(m_game.m_iPlayerCoalition, 1);
    EXPECT_EQ(m_game.m_pHangarScene->season, 0.0f) << "the mission's winter";
    EXPECT_EQ(m_game.m_pHangarScene->getModel(), "cfg/tank.txt");
    EXPECT_STREQ(copiedRecord().config, "cfg/tank.txt");

    // Only the aircraft: kind 3 with its coalition.
    MissionManagerSpace::MissionManager planes;
    // The same game takes a second mission without a player vehicle, so the aircraft stays chosen:
    // kind 3, and country 201 gives coalition 2. The values of the tank have to be replaced, not
    // kept.
    std::ofstream("Missions/t.mission") << MISSION_HEADER << craft("Plane", 2, 0, "cfg/player.txt", 201);
    ASSERT_EQ(planes.openMission("Missions/t.mission"), 0);
    m_game.selectPlayerObjectFromMission(&planes);
    EXPECT_EQ(record.kind, 3);
    EXPECT_EQ(m_game.m_iPlayerCoalition, 2);
}

TEST_F(PlayerSelectionTest, ASlotOutsideTheListChangesNothingButTheRecordIsStillHandedOver)
{
    openMission(craft("Plane", 1, 2, "cfg/ai.txt", 201));
    // The record is filled by hand, so that a selection which finds no slot has something it could
    // wrongly overwrite.
    std::strcpy(m_game.m_userObject.config, "cfg/before.txt");
    m_game.m_userObject.kind = 3;
    m_game.createHangarScene();
    // The simulation thread's mission offers no slot list outside a lobby.
    m_game.selectPlayerSlot(&m_manager, 0);
    EXPECT_STREQ(m_game.m_userObject.config, "cfg/before.txt");
    EXPECT_EQ(m_game.m_pHangarScene->getModel(), "cfg/before.txt") << "the scene is refreshed";
    EXPECT_STREQ(copiedRecord().config, "cfg/before.txt") << "and the record copied";
    m_game.selectPlayerSlot(nullptr, 0);
    EXPECT_STREQ(m_game.m_userObject.config, "cfg/before.txt");
}

namespace
{
// A lobby whose two slots stand for mission objects 2 and 3.
class CSlotLobby : public CLobbyMission
{
public:
    CSlotLobby()
    {
        slots[0].missionObjectId = 2;
        slots[1].missionObjectId = 3;
    }
    const SimulationSystem::CCraftSlot* getCraftSlots() const override { return slots; }
    // Has to equal the size of the slots array, since callers index the returned pointer up to
    // this count.
    int16_t getCraftSlotCount() const override { return 2; }
    SimulationSystem::CCraftSlot slots[2];
};
} // namespace

TEST_F(PlayerSelectionTest, ASlotOfTheLobbyTakesItsCraft)
{
    // Unlike the menu fixture, this class does not create cfg in a SetUp of its own, so the test
    // does it before writing the config.
    std::filesystem::create_directories("cfg");
    std::ofstream("cfg/player.txt") << "parallaxdistance = 70\n";
    // Both objects have AI level 2, so neither would be taken as the mission's player object. Slot
    // 0 finds the aircraft and slot 1 the vehicle only through missionObjectId, which matches the
    // Index of the block.
    openMission(craft("Plane", 2, 2, "cfg/player.txt", 201) + craft("Vehicle", 3, 2, "cfg/tank.txt", 101));
    CSlotLobby lobby;
    m_simulation.setMission(&lobby); // read only inside the requests
    m_game.selectPlayerSlot(&m_manager, 0);
    EXPECT_EQ(m_game.m_userObject.kind, 3);
    EXPECT_STREQ(m_game.m_userObject.config, "cfg/player.txt");
    EXPECT_EQ(m_game.m_userObject.parallaxDistance, 70.0f);
    EXPECT_EQ(m_game.m_iPlayerCoalition, 2);
    m_game.selectPlayerSlot(&m_manager, 1);
    EXPECT_EQ(m_game.m_userObject.kind, 2);
    EXPECT_STREQ(m_game.m_userObject.config, "cfg/tank.txt");
    EXPECT_EQ(m_game.m_userObject.parallaxDistance, 70.0f) << "a vehicle has none";
    // Valid slots are 0 and 1, so 2 is the first index beyond the end; the tank chosen before
    // stays in the record and in the simulation's copy.
    m_game.selectPlayerSlot(&m_manager, 2);
    EXPECT_STREQ(m_game.m_userObject.config, "cfg/tank.txt") << "the slot count is out of range";
    EXPECT_STREQ(copiedRecord().config, "cfg/tank.txt");
    // The lobby is a local object, so the simulation has to let go of it before the test returns.
    m_simulation.setMission(nullptr);
}

TEST_F(MenuScenesTest, APaintSchemeIsJudgedByTheSkinTableTheMissionModeAndTheServer)
{
    // The file starts with a UTF-8 byte order mark, which must not spoil the first row. The third
    // column is the bit the profile's mask needs: 3 stands for 1 << 3 = 8. The second column is
    // empty for known.dds, while bad.dds carries a value there and is refused even with its bit
    // set.
    uitest::writeText("graphics/Skins/skins.tab.eng", "\xEF\xBB\xBF"
                                                      "\"graphics/Skins/yak/known.dds\" \"\" \"3\" \"cfg/yak.txt\" \"K\" \"\"\n"
                                                      "\"graphics/Skins/yak/bad.dds\" \"00000000\" \"3\" \"cfg/yak.txt\" \"B\" \"\"\n");
    uitest::writeText("graphics/Skins/yak/known.dds", "known");
    uitest::writeText("graphics/Skins/yak/bad.dds", "bad");
    // Runs before useMainUI on purpose, since this is the case in which no skin table is
    // available.
    EXPECT_FALSE(m_game.acceptPaintScheme("cfg/yak.txt", "yak/known.dds")) << "no table, mode 0";
    useMainUI();

    struct SCase
    {
        const char* skin;
        int32_t mode;
        int modes;
        uint8_t preset;
        bool ranked;
        int mask;
        bool accepted;
    };
    // An empty or null skin is accepted everywhere. An unlisted skin passes in single, campaign
    // and generated missions; in the join and host rows it is refused only where a non-zero preset
    // meets a ranked server. A listed skin needs its bit, so mask 8 passes and 7, which has bits 0
    // to 2, does not. A modes value of 1 overrides all of these refusals.
    const SCase cases[] = {
        {"", MM_NONE, 0, 1, true, 0, true},
        {nullptr, MM_NONE, 0, 1, true, 0, true},
        {"yak/mine.dds", MM_SINGLE, 0, 1, true, 0, true},
        {"yak/mine.dds", MM_CAMPAIGN, 0, 1, true, 0, true},
        {"yak/mine.dds", MM_GENERATED, 0, 1, true, 0, true},
        {"yak/mine.dds", MM_JOIN, 0, 1, true, 0, false},
        {"yak/mine.dds", MM_JOIN, 0, 0, true, 0, true},
        {"yak/mine.dds", MM_HOST, 0, 2, false, 0, true},
        {"yak/mine.dds", MM_NONE, 0, 0, false, 0, false},
        {"yak/mine.dds", MM_TRACK, 0, 0, false, 0, false},
        {"yak/mine.dds", MM_NONE, 1, 1, true, 0, true},
        {"yak/known.dds", MM_SINGLE, 0, 0, false, 8, true},
        {"yak/known.dds", MM_SINGLE, 0, 0, false, 7, false},
        {"yak/known.dds", MM_SINGLE, 0, 0, false, -1, false},
        {"yak/bad.dds", MM_SINGLE, 0, 0, false, 8, false},
        {"yak/bad.dds", MM_SINGLE, 1, 0, false, 0, true},
    };
    for (const SCase& c : cases)
    {
        // A std::string must not be built from a null pointer, and one case has a null skin.
        SCOPED_TRACE(std::string(c.skin ? c.skin : "(null)") + " mode " + std::to_string(c.mode) + " mask " +
                     std::to_string(c.mask));
        m_game.m_iMissionMode = c.mode;
        m_game.m_settings.m_modes.setValue(c.modes);
        m_game.m_serverSettings.rules.preset = c.preset;
        m_game.m_serverSettings.rules.ranked = c.ranked;
        // The profile's mask is that of the aircraft's row (-1: no row).
        SUVarValuesTable planes;
        // The row of another aircraft comes first, so the mask has to be found by config path and
        // not by position. With mask -1 it is the only row.
        planes[-1]["planeCfg"] = "cfg/other.txt";
        if (c.mask >= 0)
        {
            SUVarValues& row = planes[-1];
            row["planeCfg"] = "cfg/yak.txt";
            row["skinBitMask"] = c.mask;
        }
        m_game.m_uiLink.replacePlaneList(planes);
        // The path differs from the table and the plane list in case and slash, so the comparison
        // has to ignore both.
        EXPECT_EQ(m_game.acceptPaintScheme("CFG\\Yak.txt", c.skin), c.accepted);
    }
    // The last case leaves the modes at 1, which would let later checks accept skins they should
    // refuse.
    m_game.m_settings.m_modes.setValue(0);
}

TEST_F(MenuScenesTest, TheScenesTakeTheProfileCountryForTheCodeAndPostTheirEventsToTheSimulation)
{
    std::filesystem::create_directories("graphics/scene");
    std::filesystem::create_directories("models");
    write("models/box.mdl", "arguments = 8\n");
    write("models/plane.mdl", "arguments = 64\n");
    // Entry -1 is the default texture and has no character set; entry 104 lists the letter A. The
    // country passed to the scene decides which of the two applies. The model has 64 arguments, so
    // argument 40 exists.
    write("models/plane.txt", "TacticalCharsNum = 1\nTacticalCharArg0 = 40\n"
                              "TacticalCodeTexture = -1, t.dds\nTacticalCodeTexture = 104, t.dds, A\n");
    write("cfg/coded.txt", "VisualImage = x, models\\plane.mdl\n");
    write("graphics/scene/box.txt", "model = models\\box.mdl\n");
    write("graphics/scene/main.txt", "model = graphics\\scene\\box.txt\n");

    // Country 104's character set holds the letter: the high half.
    SProfilePlane& plane = m_game.m_profilePlane;
    plane.config = "cfg/coded.txt";
    plane.tacticalCode = "A";
    plane.tacticalColours = "0";
    plane.country = 104;
    EXPECT_EQ(m_game.m_uiLink.getMenuSceneCountry(), 104);
    CMenuScene* scene = m_game.createMainScene();
    ASSERT_NE(scene->getAircraftState(), nullptr);
    // 33 * 8 / 1024 is 0.2578125, so the expected value is 0.75830078125 for country 104. Country
    // 5 uses the default entry and drops the 0.5, which leaves 0.25830078125.
    EXPECT_FLOAT_EQ(scene->getAircraftState()->getArg(40), 0.50048828125f + (33 * 8) / 1024.0f);
    plane.country = 5;
    scene = m_game.createMainScene();
    EXPECT_FLOAT_EQ(scene->getAircraftState()->getArg(40), 0.00048828125f + (33 * 8) / 1024.0f)
        << "the default entry has no set";

    // A scene model's event reaches the simulation thread as message 1.
    SimulationSystem::CSimulationThread idle;
    // The test makes no call to run this thread object, so the message stays queued until
    // drainPosts collects it.
    m_game.m_pSimulationThread = &idle;
    RendAPI::pRenderApi = &m_render;
    CCommonRecord<int>("graphics\\MultiSampling", 2).setValue(0);
    ASSERT_EQ(scene->getSceneModels().size(), 1u);
    // The scene hands out its models as const, and the test has to plant an event in one that
    // render will then pass on.
    auto* character = const_cast<model::CAnimatedCharacter*>(scene->getSceneModels()[0].character.get());
    character->setLastEvent(2, "door");
    character->setAnimationProperty("door", "open3");
    scene->render(0, nullptr, false);
    const auto posts = drainPosts(idle);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].first, 1u);
    const float minusOne = -1.0f;
    // The message is eight bytes: the integer 3 in little-endian order, then the float -1.0, whose
    // bytes are copied over the last four zeros.
    std::vector<uint8_t> payload = {3, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(payload.data() + 4, &minusOne, 4);
    EXPECT_EQ(posts[0].second, payload);
    RendAPI::pRenderApi = nullptr;
    // The scene goes first, while the thread its events are posted to is still set. The pointer is
    // then cleared because idle is a local object.
    m_game.deleteMainScene();
    m_game.m_pSimulationThread = nullptr;
}
