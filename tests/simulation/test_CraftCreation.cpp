// Craft from mission objects: the pilot's controllers, the mission's
// settings on the aircraft, the weapon modifications, the player's craft
// selection and difficulty options, the player craft's messages and the
// human-craft check.
#include "SelectionBot.h"
#include "WorldDoubles.h"

#include "simulation/CraftSelection.h"
#include "simulation/GameMessages.h"
#include "simulation/GameMission.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/common/CfgPool.h"
#include "platform/common/VarValues.h"
#include "platform/mission/MissionObject.h"
#include "platform/physics/Aeroplane.h"
#include "platform/win/MessageBox.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

using namespace SimulationSystem;

namespace
{
// The pilot: what the mission asks of his controllers.
using CCraftTestBot = CSelectionBot;

// The lambda runs during static initialisation, so the class name that writeModdedPlane puts into
// the bot's file is already registered when a test creates an aircraft. The bool exists just to
// give the call an initialiser to sit in.
const bool g_craftTestClasses = [] {
    registerCreator("TestCraftBot", &makeSimulationTestCreator<CNetCreator<CCraftTestBot>>);
    return true;
}();

constexpr const char* kModdedPlane = "LuaScripts/WorldObjects/Planes/modded.txt";
constexpr const char* kBareBot = "LuaScripts/WorldObjects/CraftBot.txt";

// The hook is a free function with no object to write to, so its texts gather here. SetUp empties
// the list, so a test sees its own boxes and none from the test before.
std::vector<std::string> boxes;
void recordBox(const char* text, const char* caption, uint32_t) { boxes.push_back(std::string(caption) + ": " + text); }

// A copy of the shipped trainer with a pilot, a weapon modification (2:
// a drawing argument and the turret of site 3) and a payload that needs it.
void writeModdedPlane()
{
    std::stringstream text;
    text << test_support::readFile("LuaScripts/WorldObjects/Planes/pipit.txt");
    // The numbers here are what the cases rely on. Modification 2 is bit 2 of a mask, so 0x5 holds
    // bits 0 and 2 and fits it, while 0x1 does not. Ammunition 1 names modification 2 as its need,
    // and the turret choice is later looked up under key 3.
    text << "attach 0 { object = \"" << kBareBot << "\" }\n"
         << "weaponmode 2 { planemodarg = 120; turretid = 3; turretdefault = \"LuaScripts/WorldObjects/t0.txt\";"
            " turretmod = \"LuaScripts/WorldObjects/t2.txt\" }\n"
         << "Ammunition 1 { name = \"Rockets\"; WeaponMods = 2 }\n";
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the pool is told to reset the path below.
    std::ofstream(kModdedPlane) << text.str();
    std::ofstream(kBareBot) << "class_name = TestCraftBot\n";
    // Reset after the writing: a configuration kept from an earlier read of the same path must not
    // stand in for the new text.
    CCFGPool::inst().resetConfig(kModdedPlane);
    CCFGPool::inst().resetConfig(kBareBot);
}

// Each test gets a freshly written aircraft, an open mission, a recording message box hook and an
// emptied outgoing queue. Tests place an aircraft with placed(), make it with create() and read
// the effects from the craft, its pilot, the thread's selection or the queue.
class CraftCreationTest : public WorldCreationTest
{
protected:
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        writeModdedPlane();
        boxes.clear();
        // Saved before the mission is opened: if that assertion fails, the test body is skipped
        // but TearDown still runs and needs the previous hook to put back.
        m_previousHook = win::setMessageBoxHook(&recordBox);
        ASSERT_NE(open("Missions/Quiet.mission"), nullptr);
        std::vector<SStructMessage> raw;
        // Messages from opening the mission are taken out and freed here, so that takeMessages()
        // reports what the craft's creation posted.
        thread.getOutQueue().PeekOutMessages(raw);
        freeMessages(raw);
    }
    void TearDown() override
    {
        win::setMessageBoxHook(m_previousHook);
        WorldCreationTest::TearDown();
    }
    // A placed aircraft of the modded configuration.
    static std::unique_ptr<MissionManagerSpace::MPlane> placed(int32_t aiLevel, const char* name = "Craft")
    {
        // The caller owns the placed object and keeps it alive over create(), which passes its
        // bare address. Country 101 is the one the mission later reports as the local player's.
        auto plane = std::make_unique<MissionManagerSpace::MPlane>();
        plane->setScript(kModdedPlane);
        plane->setName(name);
        plane->setCountry(101);
        plane->setAILevel(aiLevel);
        return plane;
    }
    // Mode -1 leaves the choice of pilot to the AI level, 0 makes an AI craft and 1 the player's,
    // whatever the level. The result is null when no aircraft came back, so callers assert on it
    // first.
    CPlane* create(const MissionManagerSpace::MPlane& plane, int8_t mode = -1)
    {
        return dynamic_cast<CPlane*>(mission->createPlane(&plane, mode, -1));
    }
    // Gives null for a null aircraft as well as for a pilot of another class, so one assertion in
    // the test covers both.
    static CCraftTestBot* pilotOf(CPlane* aircraft)
    {
        return aircraft ? dynamic_cast<CCraftTestBot*>(aircraft->getCrewMember()) : nullptr;
    }
    // The messages posted since the last call: kind and data.
    std::vector<std::pair<int32_t, std::string>> takeMessages(int32_t* payloadOfKind20 = nullptr)
    {
        std::vector<SStructMessage> raw;
        thread.getOutQueue().PeekOutMessages(raw);
        std::vector<std::pair<int32_t, std::string>> out;
        for (const SStructMessage& m : raw)
        {
            // The length is passed explicitly because the data holds zero bytes between and after
            // its texts; a plain C string would stop at the first. The bytes are copied before
            // freeMessages releases them.
            out.emplace_back(m.kind, std::string(static_cast<const char*>(m.data), m.data ? m.size : 0));
            // The target is left alone when no payload message came, so a caller that starts it at
            // -1 can tell a missing message from payload 0.
            if (payloadOfKind20 && m.kind == OUT_MSG_CRAFT_PAYLOAD)
                *payloadOfKind20 = m.param1;
        }
        freeMessages(raw);
        return out;
    }
    win::MessageBoxHook m_previousHook = nullptr;
};
} // namespace

TEST_F(CraftCreationTest, TheModeAndTheAILevelDecideWhoFlies)
{
    struct SCase
    {
        int32_t aiLevel;
        int8_t mode;
        bool player;
        // One entry per choice made, compared as a whole list: {false} also proves that the
        // controller was chosen once and not changed afterwards.
        std::vector<bool> selections; // true: the artificial controller
    } cases[] = {
        {0, -1, true, {false}},   // world creation: level 0 is the player's
        {3, -1, false, {true}},   // any other level the AI's
        {0, 0, false, {true}},    // message 2 with b = 1: an AI craft
        {3, 1, true, {false}},    // message 2 with b = 0: the player's
    };
    for (const SCase& c : cases)
    {
        auto plane = placed(c.aiLevel);
        // The first and last cases both put a player's craft into the same mission; the recording
        // hook takes the box that a second one raises, so the loop runs on.
        CPlane* aircraft = create(*plane, c.mode);
        CCraftTestBot* pilot = pilotOf(aircraft);
        ASSERT_NE(pilot, nullptr) << c.aiLevel << " " << int(c.mode);
        EXPECT_EQ(pilot->isPlayerControlled(), c.player) << c.aiLevel << " " << int(c.mode);
        EXPECT_EQ(pilot->selections, c.selections) << c.aiLevel << " " << int(c.mode);
        // The level reaches the controllers before and after the choice.
        EXPECT_EQ(pilot->skills, (std::vector<int>{c.aiLevel, c.aiLevel}));
        EXPECT_NE(aircraft->getAeroplane(), nullptr);
    }
    // The player's craft tells the mission the local player's country and
    // the coalition of that country.
    EXPECT_EQ(mission->getPlayerCountry(), 101);
    EXPECT_EQ(mission->getLocalCoalition(), 1);
}

TEST_F(CraftCreationTest, TheMissionsSettingsReachTheAircraft)
{
    // Level 2 with the default mode makes an AI craft, so the player's selection and options stay
    // out of it and the mission's own values are what is read back.
    auto plane = placed(2);
    plane->setStartInAir(1);
    plane->setEngageable(false);
    plane->setVulnerable(false);
    plane->setLimitAmmo(false);
    plane->setFuel(0.5);
    plane->setSkin("desert");
    plane->setCallSign(7);
    plane->setCallNum(2);
    plane->setDeleteAfterDeath(true);
    plane->setRouteTime(600);
    plane->setAiRTBDecision(true);
    plane->setTCode("42");
    plane->setTCodeColor("12");
    CPlane* aircraft = create(*plane);
    ASSERT_NE(aircraft, nullptr);
    EXPECT_EQ(aircraft->getStartMode(), 1);
    EXPECT_FALSE(aircraft->isEngageable());
    // The single vulnerable switch of the mission clears two factors: false gives 0.0 for both the
    // vulnerable and the damageable one.
    EXPECT_EQ(aircraft->getMissionVulnerable(), 0.0);
    EXPECT_EQ(aircraft->getMissionDamageable(), 0.0);
    EXPECT_TRUE(aircraft->isUnlimAmmo());
    EXPECT_NEAR(aircraft->getFuelCapacity(), 0.5f, 1e-6);
    EXPECT_STREQ(aircraft->getSkinName().c_str(), "desert");
    EXPECT_EQ(aircraft->getCallSign(), 7);
    EXPECT_EQ(aircraft->getCallNum(), 2);
    EXPECT_TRUE(aircraft->getDeleteAfterDeath());
    EXPECT_EQ(aircraft->getRouteTime(), 600);
    EXPECT_TRUE(aircraft->getAiRTBDecision());
    // No message of a player's craft.
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(CraftCreationTest, AnAICraftTakesTheMissionsWeaponModificationsOrTheBasicSet)
{
    struct SCase
    {
        // Bit n of the mask stands for modification n: 0x9 is bits 0 and 3, and since the
        // configuration has no modification 3 the whole choice drops to 0x1, payload 0.
        uint32_t mask;
        int32_t payload;
        uint32_t weaponMode;
        int32_t variant;
        float argument;
        const char* turret;
    } cases[] = {
        {0x5, 1, 0x5, 1, 1.0f, "LuaScripts/WorldObjects/t2.txt"}, // modification 2 and the payload it allows
        {0x1, 0, 0x1, 0, 0.0f, "LuaScripts/WorldObjects/t0.txt"}, // the basic set: the default turret
        {0x9, 1, 0x1, 0, 0.0f, "LuaScripts/WorldObjects/t0.txt"}, // modification 3 is not there
        {0x1, 1, 0x1, 0, 0.0f, "LuaScripts/WorldObjects/t0.txt"}, // the payload needs modification 2
    };
    for (const SCase& c : cases)
    {
        auto plane = placed(2);
        plane->setWMMask(c.mask);
        plane->setPayloadId(c.payload);
        CPlane* aircraft = create(*plane);
        ASSERT_NE(aircraft, nullptr);
        EXPECT_EQ(aircraft->getWeaponMode(), c.weaponMode) << c.mask;
        // The same mask must also be held as command 20013. The default of -1 turns into
        // 0xFFFFFFFF in the cast, which no case expects, so a command that was not set fails here.
        EXPECT_EQ(static_cast<uint32_t>(aircraft->getCommandOrDefault(20013, -1)), c.weaponMode) << c.mask;
        EXPECT_EQ(aircraft->getCurrentPayloadVariant(), c.variant) << c.mask;
        EXPECT_EQ(aircraft->getAnimationArg(120, -1), c.argument) << c.mask;
        // Checked before at(), which throws on a missing key; the assertion ends the test with the
        // mask in its message instead.
        ASSERT_EQ(aircraft->getTurretConfigs().count(3), 1u) << c.mask;
        EXPECT_EQ(aircraft->getTurretConfigs().at(3), c.turret) << c.mask;
        // The payload shows through its drawing argument.
        EXPECT_FLOAT_EQ(aircraft->getAnimationArg(2043, -1), static_cast<float>(c.variant) / 128.0f);
    }
}

TEST_F(CraftCreationTest, ThePlayersSelectionAndOptionsReachHisAircraft)
{
    // A reference to the thread's own record, so the edits below take effect in place. They must
    // come before create(), which reads them for the aircraft of this path.
    SCraftSelection& selection = thread.getCraftSelection(kModdedPlane);
    selection.skinChosen = 1;
    std::strcpy(selection.skin, "winter");
    selection.convergence = 2000; // beyond the gunsight's 1000 m
    selection.fuel = 0.25f;
    selection.payload = 1;
    selection.weaponMods = 0x5;
    // 0x103 is 0x100 + 3: the banner number read back is 3, and with the 0x100 part set the
    // advanced banner is off.
    selection.banner = 0x103;
    selection.optionFlag = 1;
    selection.secondValue = 0.75f;
    std::strcpy(selection.tacticalCode, "7");
    std::strcpy(selection.tacticalColours, "3");
    // The braces zero the switches, so options outside the list, such as 14, are off and the
    // checks for absent assists mean something.
    SSimulationSettings settings{};
    for (int32_t on : {15, 18, 19, 22, 10})
        settings.switches[on] = 1;
    thread.storeCommand(CMD_IDLE);
    thread.requestSimulationSettings(settings); // not started: the hold returns at once

    auto plane = placed(0);
    plane->setTCode("42");
    CPlane* aircraft = create(*plane);
    ASSERT_NE(aircraft, nullptr);
    EXPECT_EQ(aircraft->getWeaponMode(), 0x5u);
    EXPECT_EQ(aircraft->getCurrentPayloadVariant(), 1);
    EXPECT_EQ(aircraft->getAnimationArg(120, -1), 1.0f);
    EXPECT_NEAR(aircraft->getFuelCapacity(), 0.25f, 1e-6);
    EXPECT_EQ(aircraft->getParallaxDistance(), 1000.0);
    EXPECT_STREQ(aircraft->getSkinName().c_str(), "winter");
    EXPECT_EQ(aircraft->getBanner(), 3);
    EXPECT_FALSE(aircraft->isAdvancedBanner());
    EXPECT_TRUE(aircraft->getOptionFlag());
    EXPECT_EQ(aircraft->getSecondValue(), 0.75f);
    // Options 15 (invulnerability), 18, 19 (unlimited ammunition, fuel),
    // 22 (mixture automation), 10 (easy flight); 14 (no break) is off.
    EXPECT_EQ(aircraft->getOptionsVulnerable(), 0.0);
    EXPECT_EQ(aircraft->getOptionsDamageable(), 1.0);
    EXPECT_TRUE(aircraft->isUnlimAmmo());
    EXPECT_TRUE(aircraft->isUnlimFuel());
    const CPlane::SAssists& assists = aircraft->getAssists();
    // Entries 0 and 3 are both checked, so mixture automation that reached just the first entry
    // would fail.
    EXPECT_TRUE(assists.autoMix[0] && assists.autoMix[3] && assists.easyFlight);
    EXPECT_FALSE(assists.autoRadiator[0] || assists.autoPilot || assists.noMisfire);
}

TEST_F(CraftCreationTest, AnInvalidSelectionFallsBackToTheBasicSetForGood)
{
    struct SCase
    {
        // The mask 0x4 in the last row lacks bit 0 and is still kept as 4: a valid choice does not
        // have the basic bit added to it.
        uint32_t mask;
        int16_t payload;
        uint32_t keptMask;
        int16_t keptPayload;
    } cases[] = {
        {0x9, 1, 1, 0},   // modification 3 is not there: payload 0 too
        {0x1, 1, 1, 0},   // the payload needs modification 2
        {0x4, 1, 4, 1},   // valid as chosen
    };
    for (const SCase& c : cases)
    {
        SCraftSelection& selection = thread.getCraftSelection(kModdedPlane);
        // Both fields are set anew for each case, because creating the previous craft may have
        // rewritten them in this same record.
        selection.weaponMods = c.mask;
        selection.payload = c.payload;
        auto plane = placed(0);
        CPlane* aircraft = create(*plane);
        ASSERT_NE(aircraft, nullptr);
        EXPECT_EQ(aircraft->getWeaponMode(), c.keptMask) << c.mask;
        EXPECT_EQ(aircraft->getCurrentPayloadVariant(), c.keptPayload) << c.mask;
        // Read from the thread's record and not from the aircraft: the fallback is written back,
        // so 0x9 with payload 1 is stored as 1 with payload 0 and the next craft starts from that.
        EXPECT_EQ(selection.weaponMods, c.keptMask) << c.mask;
        EXPECT_EQ(selection.payload, c.keptPayload) << c.mask;
    }
}

TEST_F(CraftCreationTest, ThePlayersCraftTellsTheGameThreadAndASecondOneIsShown)
{
    SCraftSelection& selection = thread.getCraftSelection(kModdedPlane);
    // No skin is chosen in the selection, so the messages below name the mission's "desert"; with
    // skinChosen at 1 the selection's skin would win, as in the options test.
    selection.payload = 0;
    auto plane = placed(0, "Mine");
    plane->setTCode("42");
    plane->setTCodeColor("1");
    plane->setSkin("desert");
    CPlane* aircraft = create(*plane);
    ASSERT_NE(aircraft, nullptr);
    EXPECT_TRUE(boxes.empty());
    int32_t payload = -1;
    const auto messages = takeMessages(&payload);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].first, OUT_MSG_CRAFT_PAYLOAD);
    EXPECT_EQ(messages[0].second, std::string(kModdedPlane) + std::string(1, '\0'));
    EXPECT_EQ(payload, 0);
    EXPECT_EQ(messages[1].first, OUT_MSG_CRAFT_SKIN);
    const std::string file = aircraft->getConfigFileName();
    // Two texts back to back, each with its own closing zero, so the expected string is built with
    // both zeros and compared by length.
    EXPECT_EQ(messages[1].second, file + std::string(1, '\0') + "desert" + std::string(1, '\0'));
    EXPECT_EQ(messages[2].first, OUT_MSG_CRAFT_SETTINGS);
    SUVarValues outer;
    ASSERT_TRUE(outer.setString(messages[2].second));
    SUVarValues inner;
    // The settings are nested: the outer list holds one text value which is itself a list and has
    // to be parsed a second time. Numbers such as the country travel in it as text.
    ASSERT_TRUE(inner.setString(outer["list"].getString()));
    EXPECT_EQ(inner["planeSkin"].getString(), "desert");
    EXPECT_EQ(inner["planeMgm"].getString(), file);
    EXPECT_EQ(inner["planeAmmunition"].getString(), "0");
    // The selection names no code: the mission's.
    EXPECT_EQ(inner["tcode"].getString(), "42");
    EXPECT_EQ(inner["tcolors"].getString(), "1");
    EXPECT_EQ(inner["country"].getString(), "101");
    EXPECT_EQ(inner["season"].getString(), "su");

    // A second player craft in the mission: shown, and still made.
    auto second = placed(0, "Again");
    EXPECT_NE(create(*second), nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>{"!!! AHTUNG !!!: Double human plane created"});
}

TEST(CraftSelection, TheRecordIsReadWholeAndResetForAnotherCraft)
{
    SCraftSelection record;
    uint8_t bytes[sizeof(SCraftSelection)];
    // Filling every byte with 'x' leaves no closing zero in any text field, so the lengths checked
    // below come from read() ending the texts itself. The country is then placed at its offset,
    // 600, by memcpy, since the byte array has no alignment to rely on.
    std::memset(bytes, 'x', sizeof(bytes));
    const int32_t country = 201;
    std::memcpy(bytes + 600, &country, sizeof(country));
    // One byte short: nothing is read.
    EXPECT_FALSE(record.read(bytes, sizeof(bytes) - 1));
    // Still the value of a fresh record, which shows that the refused read did not touch it.
    EXPECT_EQ(record.country, -1);
    ASSERT_TRUE(record.read(bytes, sizeof(bytes)));
    EXPECT_EQ(record.country, 201);
    // Every text ends within its field.
    EXPECT_EQ(std::strlen(record.config), 255u);
    EXPECT_EQ(std::strlen(record.skin), 255u);
    EXPECT_EQ(std::strlen(record.tacticalCode), 15u);
    EXPECT_EQ(std::strlen(record.tacticalColours), 15u);

    record.skinChosen = 5;
    record.weaponMods = 7;
    // A path of 300 characters is cut to 255, leaving room for the closing zero in the field.
    record.resetFor(std::string(300, 'p').c_str());
    EXPECT_EQ(record.skinChosen, 0);
    EXPECT_EQ(std::string(record.config), std::string(255, 'p'));
    EXPECT_EQ(record.payload, 0);
    EXPECT_EQ(record.fuel, 1.0f);
    EXPECT_STREQ(record.tacticalCode, "");
    EXPECT_STREQ(record.tacticalColours, "");
    EXPECT_EQ(record.country, -1);
    EXPECT_EQ(record.weaponMods, 7u); // kept: only the named fields are reset
}

TEST_F(CraftCreationTest, TheThreadsSelectionIsResetOnlyForAnotherPath)
{
    SCraftSelection copied;
    // The copy must carry this path, or the first lookup below would take it for another craft's
    // and reset the payload to 0.
    copied.resetFor(kModdedPlane);
    copied.payload = 3;
    thread.storeCommand(CMD_IDLE);
    thread.requestSyncCopy(&copied); // not started: the hold returns at once
    EXPECT_EQ(thread.getCraftSelection(kModdedPlane).payload, 3);
    // The four lookups work on one record, so their order matters. An empty path does not count as
    // another craft and keeps payload 3; the heron path does and resets it.
    EXPECT_EQ(thread.getCraftSelection("").payload, 3);
    EXPECT_EQ(thread.getCraftSelection("LuaScripts/WorldObjects/Planes/heron.txt").payload, 0);
    // A null path keeps the record too, and the path read here shows that the lookup before stored
    // the new craft's name.
    EXPECT_STREQ(thread.getCraftSelection(nullptr).config, "LuaScripts/WorldObjects/Planes/heron.txt");
}
