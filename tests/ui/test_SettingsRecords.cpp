/*
 * Checks how the server and simulation settings records fill themselves from key=value text, how
 * presets rewrite them and how they are written back out. Text is parsed by SUVarValues and handed
 * to fromValues, while setPreset and applyPreset change a record directly. The expected values pin
 * down what an absent key means, which differs from the value a newly made record holds. They also
 * fix the order of the written keys and option characters, so reordering either breaks these
 * tests.
 */
#include "ui/ServerSettings.h"
#include "ui/SimulationSettings.h"

#include "platform/common/VarValues.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Turns the first count flags into one string, so that a failed comparison prints the table as a
// whole. Adding a flag to '0' gives a digit for values 0 to 9. Callers pass 31 to leave out
// flags[31], which holds the preset number and is checked by itself.
std::string flagBytes(const SSimulationSettings& settings, int count = 32)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<char>('0' + settings.flags[i]));
    return out;
}
} // namespace

TEST(ServerSettingsTest, NewRecordAndEmptyRecordDefaults)
{
    // The initial values of the members are not the values of an empty record: lobbyTimer starts
    // at 30000 here but becomes 30 below, and isDogfight goes from true to false.
    const SServerSettings fresh;
    EXPECT_EQ(fresh.serverName, "Game Server");
    EXPECT_EQ(fresh.lobbyTimer, 30000);
    EXPECT_EQ(fresh.preset, 1);
    EXPECT_TRUE(fresh.isDogfight);
    EXPECT_EQ(fresh.rotationPosition, -1);

    SServerSettings settings;
    // Values unlike any default go in first, which shows that fromValues resets a field whose key
    // is absent instead of keeping the old value.
    settings.rotationPosition = 4;
    settings.victoryCount = 9;
    settings.fromValues(SUVarValues());
    EXPECT_EQ(settings.preset, 1);
    EXPECT_TRUE(settings.ranked);
    EXPECT_EQ(settings.serverName, "");
    EXPECT_EQ(settings.lobbyTimer, 30);
    EXPECT_EQ(settings.penaltyTimeout, 0);
    EXPECT_EQ(settings.maxClients, 32);
    EXPECT_EQ(settings.maxClientPing, -1);
    EXPECT_FALSE(settings.isDogfight);
    EXPECT_TRUE(settings.killNotification);
    EXPECT_EQ(settings.victoryCount, 1);
    EXPECT_EQ(settings.ctfQuorum, 2);
    EXPECT_EQ(settings.rotationPosition, -1);
}

TEST(ServerSettingsTest, KeysOfTheRecord)
{
    struct Case
    {
        const char* text;
        bool ranked;
        int maxClients;
        int penaltyTimeout;
        bool killNotification;
        uint8_t preset;
    };
    // A maxClients below 1 is raised to 1, and an absent one gives 32. ranked holds when the
    // preset is not 0 and the ranked key is either absent or exactly 1, so preset=0&ranked=1 and
    // preset=1&ranked=2 both end up unranked. With preset=2 the penaltyTimeout stays 0, although
    // setPreset(2) would give 30: a loaded record takes its own values, not those of the preset.
    const Case cases[] = {
        {"maxClients=0", true, 1, 0, true, 1},
        {"maxClients=-5", true, 1, 0, true, 1},
        {"maxClients=7&penaltyTimeout=20", true, 7, 20, true, 1},
        {"preset=0&ranked=1", false, 32, 0, true, 0},
        {"preset=2&ranked=0", false, 32, 0, true, 2},
        {"preset=2", true, 32, 0, true, 2},
        {"preset=1&ranked=2&killNotification=2", false, 32, 0, false, 1},
        {"preset=1&killNotification=1", true, 32, 0, true, 1},
    };
    for (const Case& c : cases)
    {
        SServerSettings settings;
        settings.fromValues(SUVarValues(c.text));
        EXPECT_EQ(settings.ranked, c.ranked) << c.text;
        EXPECT_EQ(settings.maxClients, c.maxClients) << c.text;
        EXPECT_EQ(settings.penaltyTimeout, c.penaltyTimeout) << c.text;
        EXPECT_EQ(settings.killNotification, c.killNotification) << c.text;
        EXPECT_EQ(settings.preset, c.preset) << c.text;
    }
    SServerSettings settings;
    // The %26 must be decoded after the text is split at '&'; decoded earlier, the name would end
    // at "A".
    settings.fromValues(SUVarValues("isDogfight=1&serverName=A%26B&registry=1&postMissionTime=99&lockSkins=1"));
    EXPECT_TRUE(settings.isDogfight);
    EXPECT_EQ(settings.serverName, "A&B");
    EXPECT_TRUE(settings.registry);
    EXPECT_EQ(settings.postMissionTime, 15) << "written only";
    EXPECT_TRUE(settings.lockSkins);
}

TEST(ServerSettingsTest, PresetsSetTheirRuleSets)
{
    SServerSettings settings;
    // These two values differ from those of preset 2, so the checks below see that the preset
    // overwrites them.
    settings.lockSkins = true;
    settings.respawnTimeout = 99;
    settings.setPreset(2);
    EXPECT_TRUE(settings.ranked);
    EXPECT_FALSE(settings.lockSkins);
    EXPECT_EQ(settings.respawnTimeout, 10);
    EXPECT_TRUE(settings.finishMissionIfLanded);
    EXPECT_EQ(settings.penaltyTimeout, 30);
    EXPECT_EQ(settings.coalitionChangeTimeout, 30);
    // Going from preset 2 to preset 1 has to undo the stricter rules: penaltyTimeout drops from 30
    // to 10 instead of staying as it was.
    settings.setPreset(1);
    EXPECT_FALSE(settings.finishMissionIfLanded);
    EXPECT_EQ(settings.penaltyTimeout, 10);

    settings.lockSkins = true;
    settings.setPreset(0);
    EXPECT_FALSE(settings.ranked);
    EXPECT_TRUE(settings.lockSkins) << "preset 0 sets only the preset and ranked";
    // A number without a rule set is stored as it is and counts as ranked. lockSkins stays true,
    // whereas preset 2 would have cleared it.
    settings.setPreset(7);
    EXPECT_TRUE(settings.ranked);
    EXPECT_EQ(settings.preset, 7);
    EXPECT_TRUE(settings.lockSkins);
}

TEST(ServerSettingsTest, TextFormKeysInOrder)
{
    // The names are compared as a sequence, so a new key must be added at the same place here and
    // in toText.
    const std::vector<std::string> common = {
        "preset", "isDogfight", "serverName", "serverDesc", "srsCommServer", "victoryCount", "ranked",
        "postMissionTime", "lobbyTimer", "coopQuorum", "password", "randomRotation", "rotationMissions",
        "maxClients", "maxClientPing", "externalIp", "killNotification", "friendlyFireReturn",
        "finishMissionIfLanded", "finishMissionTimeout", "idleKickTimeout", "lockPayloads", "lockFuelLoads",
        "lockSkins", "lockWeaponModes", "lockPlayerTankAIaimAtObj", "lockInjectors", "banTimeout"};
    // These keys are written while isDogfight is true, between the common keys and the closing
    // allowMouseJoy.
    const std::vector<std::string> dogfight = {
        "penaltyDeaths", "penaltyTimeout", "respawnTimeout", "coalitionChangeTimeout", "missionEndTimeout",
        "tdmPointsPerRound", "tdmRoundsPerMission", "tdmRoundTime", "ctfQuorum", "coalitionsBalancer",
        "allowMarshals", "useMarshalsRestriction", "allowedMarshals"};

    SServerSettings settings;
    // The password contains both separators of the text form. Written without escaping, it would
    // be split into "p" and a further pair.
    settings.password = "p&=w";
    std::vector<std::string> expected = common;
    expected.insert(expected.end(), dogfight.begin(), dogfight.end());
    expected.push_back("allowMouseJoy");
    const SUVarValues text(settings.toText());
    EXPECT_EQ(text.getVarNames(), expected);
    EXPECT_EQ(text.find("password")->getString(), "p&=w");
    EXPECT_EQ(text.find("isDogfight")->getString(), "1");
    EXPECT_EQ(text.find("lobbyTimer")->getString(), "30000");

    settings.isDogfight = false;
    expected = common;
    expected.push_back("allowMouseJoy");
    const SUVarValues single(settings.toText());
    EXPECT_EQ(single.getVarNames(), expected);
    EXPECT_FALSE(single.hasvalue("respawnTimeout"));
    EXPECT_FALSE(single.hasvalue("allowMarshals"));
    EXPECT_FALSE(single.hasvalue("registry"));

    // Both sides are compared as text, so the comparison covers the fields toText writes.
    // isDogfight goes back to true first; otherwise respawnTimeout=33 would not be written and
    // could not come back.
    SServerSettings back;
    settings.isDogfight = true;
    settings.maxClients = 12;
    settings.respawnTimeout = 33;
    back.fromValues(SUVarValues(settings.toText()));
    EXPECT_EQ(back.toText(), settings.toText()) << "the text form reads back to the same record";
}

TEST(SimulationSettingsTest, PresetsSetTheFlagTable)
{
    SSimulationSettings settings;
    // The bytes behind the flags are filled with 7, a value that would show a preset clearing or
    // overwriting them.
    std::memset(settings.further, 7, sizeof(settings.further));
    settings.applyPreset(1);
    EXPECT_EQ(flagBytes(settings), "11111011100100000000101110111111");
    settings.applyPreset(2);
    EXPECT_EQ(flagBytes(settings, 31), "0100000100000000000010000010101");
    EXPECT_EQ(settings.flags[31], 2);
    EXPECT_EQ(settings.tdmPointsPerRound, 500);
    EXPECT_EQ(settings.tdmRoundsPerMission, 1);
    EXPECT_EQ(settings.further[63], 7) << "the further bytes are kept";

    // After preset 2 these three flags are 0, 1 and 1, so each is turned round here. Preset 0 then
    // sets flags 20 and 30 again but leaves flag 4 alone.
    settings.flags[4] = 1;
    settings.flags[20] = 0;
    settings.flags[30] = 0;
    settings.applyPreset(0);
    EXPECT_EQ(settings.flags[4], 1) << "preset 0 keeps the option flags";
    EXPECT_EQ(settings.flags[20], 1);
    EXPECT_EQ(settings.flags[30], 1);
    EXPECT_EQ(settings.flags[31], 0);
}

TEST(SimulationSettingsTest, RecordsOfTheUI)
{
    // The shared starting point carries two marks, flags[9] and 7 points, which tell whether a
    // record was applied on top of the old flags or replaced them.
    SSimulationSettings start;
    start.applyPreset(2);
    start.flags[9] = 1;
    start.tdmPointsPerRound = 7;

    SSimulationSettings custom = start;
    custom.fromValues(SUVarValues("preset=0&aimingHelp=1"));
    SSimulationSettings expected = start;
    expected.flags[4] = 1;
    expected.flags[31] = 0;
    expected.tdmPointsPerRound = 500;
    // Comparing the bytes of the whole record also catches a change to something not listed above,
    // such as flags[9], which a custom preset must keep.
    EXPECT_EQ(std::memcmp(&custom, &expected, sizeof(custom)), 0) << flagBytes(custom);

    SSimulationSettings icons = start;
    // Both icon flags are switched on first, because the single key objectIcons has to clear the
    // two of them.
    icons.flags[0] = icons.flags[2] = 1;
    icons.fromValues(SUVarValues("preset=0&objectIcons=0&autoPilot=2"));
    EXPECT_EQ(icons.flags[0], 0);
    EXPECT_EQ(icons.flags[2], 0);
    EXPECT_EQ(icons.flags[11], 0) << "only the value 1 switches an option on";

    // A server value without a preset brings in the flags of preset 1, including the 1 in
    // flags[31], and the mark in flags[9] is lost. The points go back to 500 because their key is
    // absent.
    SSimulationSettings server = start;
    server.fromValues(SUVarValues("tdmRoundsPerMission=3"));
    SSimulationSettings preset1;
    preset1.applyPreset(1);
    EXPECT_EQ(flagBytes(server), flagBytes(preset1));
    EXPECT_EQ(server.tdmPointsPerRound, 500);
    EXPECT_EQ(server.tdmRoundsPerMission, 3);

    SSimulationSettings points = start;
    points.fromValues(SUVarValues("preset=2&tdmPointsPerRound=900&tdmRoundsPerMission=4&aimingHelp=1"));
    EXPECT_EQ(points.tdmPointsPerRound, 900);
    EXPECT_EQ(points.tdmRoundsPerMission, 4);
    EXPECT_EQ(points.flags[4], 0) << "a record with server values changes only them";

    // With no preset and no server value the flags are again those of preset 1, so aimingHelp=0
    // leaves flags[4] at 1.
    SSimulationSettings plain = start;
    plain.fromValues(SUVarValues("aimingHelp=0"));
    EXPECT_EQ(flagBytes(plain, 31), flagBytes(preset1, 31)) << "without a preset: the preset-1 flags";
    EXPECT_EQ(plain.flags[31], 0) << "then the absent preset reads as 0";
}

TEST(SimulationSettingsTest, OptionStringOrder)
{
    SSimulationSettings settings;
    EXPECT_EQ(settings.toOptionString(), "0000000000100000000000000000000");
    // Pairs of flag index and place in the option string. The two differ for most flags here, for
    // example flag 22 is written at place 7, so the string is not a plain copy of the table.
    const std::pair<int, int> flagToPosition[] = {{1, 1}, {22, 7}, {23, 9}, {8, 23}, {7, 24}, {30, 25}, {29, 30}, {5, 26}};
    for (const auto& [flag, position] : flagToPosition)
    {
        SSimulationSettings one;
        one.flags[flag] = 1;
        const std::string text = one.toOptionString();
        ASSERT_EQ(text.size(), 31u);
        // One flag is set at a time and the whole string is checked, which also catches a flag
        // written to a second place. Place 10 is '1' even when no flag is set.
        for (int i = 0; i < 31; ++i)
            EXPECT_EQ(text[static_cast<size_t>(i)], i == position || i == 10 ? '1' : '0') << flag << " at " << i;
    }
    SSimulationSettings icons;
    icons.flags[0] = 1;
    const std::string text = icons.toOptionString();
    EXPECT_EQ(text[0], '1');
    EXPECT_EQ(text[2], '1') << "position 2 repeats position 0";
    // flags[2] has no influence on place 2, which follows flags[0].
    icons.flags[0] = 0;
    icons.flags[2] = 1;
    EXPECT_EQ(icons.toOptionString()[2], '0');
}
