// The hosted server's mission rotation: list order, plays per mission,
// shuffled orders, a named next mission.
#include "app/MissionRotation.h"

#include "platform/common/VarValues.h"
#include "ui/ServerSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{
// Drives CMissionRotation::step on settings built from scratch and checks which mission it picks.
// rotationOf lists missions M0, M1 and so on with mission 0 as the one in play, and play calls
// step repeatedly on the same settings, so the index, the plays left and the shuffled order carry
// over between calls. Random numbers come in as a function, which lets a test fix a shuffle
// exactly. Requests by name and the empty list are stepped once per fresh settings.
SServerSettings rotationOf(int missions, int32_t victoryCount, bool shuffle)
{
    SServerSettings settings;
    SUVarValuesTable table;
    for (int i = 0; i < missions; ++i)
        table[-1]["missionName"] = "Missions\\Rot\\M" + std::to_string(i) + ".Mission";
    settings.rotationMissions = table.getString();
    settings.victoryCount = victoryCount;
    settings.victoriesLeft = static_cast<uint8_t>(victoryCount); // as the first description sets it
    settings.randomRotation = shuffle;
    settings.rotationIndex = 0;
    // With -1 no place in a shuffled order is taken yet, so the first shuffled step has to draw an
    // order.
    settings.rotationPosition = -1;
    return settings;
}

// The indices the next steps choose.
std::vector<int> play(SServerSettings& settings, int steps, const CMissionRotation::Random& random)
{
    std::vector<int> chosen;
    std::string request;
    for (int i = 0; i < steps; ++i)
    {
        const std::string name = CMissionRotation::step(settings, request, random);
        // The choice comes back both as a name and as rotationIndex; the two must agree at every
        // step.
        EXPECT_EQ(name, "Missions\\Rot\\M" + std::to_string(settings.rotationIndex) + ".Mission");
        chosen.push_back(settings.rotationIndex);
    }
    return chosen;
}

} // namespace

TEST(MissionRotation, ListOrderWithPlaysPerMission)
{
    struct SCase
    {
        int missions;
        int32_t victoryCount;
        std::vector<int> sequence; // after the first mission, 0
    };
    // The mission in play uses up one of its plays at each step. With a count of 2, the first step
    // leaves one play and repeats 0, the second leaves none, moves to 1 and refills the count to
    // 2. Counts 0 and 1 both move on at every step.
    const SCase cases[] = {
        {3, 0, {1, 2, 0, 1, 2, 0}},
        {3, 1, {1, 2, 0, 1}},
        // Every mission twice, the last one included.
        {3, 2, {0, 1, 1, 2, 2, 0, 0, 1}},
        {1, 0, {0, 0, 0}},
        {1, 3, {0, 0, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        SServerSettings settings = rotationOf(c.missions, c.victoryCount, false);
        EXPECT_EQ(play(settings, static_cast<int>(c.sequence.size()), [] { return 0; }), c.sequence)
            << c.missions << " missions, victory count " << c.victoryCount;
    }
}

TEST(MissionRotation, NoRoundsLeftAdvancesWithoutWrapping)
{
    SServerSettings settings = rotationOf(3, 2, false);
    // Taking one from an unsigned 0 would give 255 and hold the rotation on mission 0.
    settings.victoriesLeft = 0;
    std::string request;
    CMissionRotation::step(settings, request, [] { return 0; });
    EXPECT_EQ(settings.rotationIndex, 1);
    EXPECT_EQ(settings.victoriesLeft, 2);
}

TEST(MissionRotation, ShuffleTakesTheOrderAndRestartsAfterTheLastIndex)
{
    // The highest random number picks the last index left each time:
    // the order is 2, 1, 0.
    SServerSettings settings = rotationOf(3, 0, true);
    // The restart hangs on the list's last index, not on the end of the order: after 2 comes 0,
    // then the order begins again with 2.
    EXPECT_EQ(play(settings, 4, [] { return 32767; }), (std::vector<int>{2, 0, 2, 0}));
    EXPECT_EQ(settings.rotationOrder, (std::vector<int32_t>{2, 1, 0}));

    // The lowest picks the first: order 0, 2, 1.
    settings = rotationOf(3, 0, true);
    // Order 0, 2, 1 shows that the last index left fills the gap of a drawn one: taking 0 from 0,
    // 1, 2 leaves 2, 1.
    EXPECT_EQ(play(settings, 3, [] { return 0; }), (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(settings.rotationOrder, (std::vector<int32_t>{0, 2, 1}));
}

TEST(MissionRotation, RandomOrdersArePermutations)
{
    std::mt19937 engine(7);
    // The engine is captured by reference, so every round continues one repeatable sequence; the
    // mask keeps each number within 0 to 32767.
    const CMissionRotation::Random random = [&engine] { return static_cast<int>(engine() & 0x7FFF); };
    for (int missions : {1, 2, 5, 17, 256})
        for (int round = 0; round < 5; ++round)
        {
            SServerSettings settings = rotationOf(missions, 0, true);
            settings.rotationIndex = 0;
            std::string request;
            CMissionRotation::step(settings, request, random);
            std::vector<int32_t> order = settings.rotationOrder;
            // Sorted, the order must read 0, 1, 2 and so on, which fails on a repeated or missing
            // index.
            std::sort(order.begin(), order.end());
            std::vector<int32_t> expected(static_cast<size_t>(missions));
            for (int i = 0; i < missions; ++i)
                expected[static_cast<size_t>(i)] = i;
            EXPECT_EQ(order, expected) << missions;
            EXPECT_LT(settings.rotationIndex, missions);
        }
    // rand() of the system may reach far above 32767: cut to the range.
    for (int i = 0; i < 100; ++i)
    {
        const int r = CMissionRotation::systemRandom();
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 32767);
    }
}

TEST(MissionRotation, NamedNextMissionAndEmptyList)
{
    struct SCase
    {
        std::string request;
        int chosen;
    };
    const SCase cases[] = {
        {"missions/rot/m2.mission", 2}, // lower case and '/' match the list's form
        {"MISSIONS\\ROT\\M0.MISSION", 0},
        {"Missions\\Rot\\M9.Mission", 1}, // not in the list: the rotation's own choice
    };
    for (const SCase& c : cases)
    {
        SServerSettings settings = rotationOf(3, 0, false);
        std::string request = c.request;
        CMissionRotation::step(settings, request, [] { return 0; });
        EXPECT_EQ(settings.rotationIndex, c.chosen) << c.request;
        EXPECT_TRUE(request.empty()) << "the request is used once";
    }

    SServerSettings settings = rotationOf(0, 2, false);
    // An index left over from a longer list must go back to 0 when the list is empty.
    settings.rotationIndex = 5;
    std::string request = "anything";
    EXPECT_EQ(CMissionRotation::step(settings, request, [] { return 0; }), "");
    EXPECT_EQ(settings.rotationIndex, 0);
    EXPECT_EQ(settings.rotationPosition, -1);
    EXPECT_TRUE(request.empty());

    EXPECT_EQ(pathNormalForm("A\\B/C.TXT", 100), "a/b/c.txt");
    // The form is cut to 127 characters here, so names that differ only beyond that come out
    // alike.
    EXPECT_EQ(pathNormalForm(std::string(300, 'X'), CMissionRotation::NAME_COMPARE), std::string(127, 'x'));
}
