// Skins and pilot names: the two files, the ordinary and ace picks, the
// names and their renewal.
#include "missiongen/data/SkinsCFGParser.h"

#include "platform/win/Rand.h"
#include "tests/missiongen/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

using LocationManagerSpace::LDate;

namespace
{
// Squadron 101001 has two ordinary skins for one plane whose paths differ in case and slashes, an
// ace skin for the same plane, and a skin for another plane that leaves out name, type and weight.
// Squadron 102001 has its skin section ahead of the dates.
constexpr const char* kSkins = R"(squadron 101001
period
period 1917.01.01 1917.12.31
skin
skin a.dds
plane LuaScripts\WorldObjects\Planes\Scout.txt
probweight 1
end
skin
skin b.dds
plane luascripts/worldobjects/planes/scout.txt
name Painted
probweight 3
end
skin
skin ace.dds
plane LuaScripts\WorldObjects\Planes\Scout.txt
name Hero
type 1
probweight 5
end
skin
skin other.dds
plane LuaScripts\WorldObjects\Planes\Other.txt
end
end
end
squadron 102001
period
skin
skin lost.dds
end
period 1917.01.01 1917.12.31
end
end
)";

// Country 101 has two first names and one last name, so just two full names can be composed.
// Country 102 lacks a last name. The final two lines, an unknown word and a name line without a
// name, must add nothing.
constexpr const char* kNames = "name 101 John\nname 101 Karl\nlname 101 Smith\nname 102 Solo\nbad 101 x\nname 101\n";
constexpr const char* kScout = "LuaScripts\\WorldObjects\\Planes\\Scout.txt";

class Skins : public mgen_test::ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        read("skins.cfg", kSkins, true);
        read("names.cfg", kNames, false);
        // Seeding before each test makes the random picks repeat, so the counts checked below do
        // not change from run to run.
        win::srand(5);
    }

    // Both kinds of file feed the same store, because a skin pick also composes a pilot name. The
    // opened file lives only until the parser returns.
    void read(const char* path, const char* text, bool skins)
    {
        write(path, text);
        std::unique_ptr<CPackageFile> file(PACKMAN->open(path));
        if (skins)
            store.parseSkins(file.get());
        else
            store.parsePilotNames(file.get());
    }

    SkinsCFGParser store;
};

TEST_F(Skins, FilesIntoTheStore)
{
    const auto& periods = store.skins().at(101001);
    // The outer "period" opens a section and the inner one carries its dates, so the two lines
    // make a single period.
    ASSERT_EQ(periods.size(), 1u);
    EXPECT_EQ(periods[0].period.start.year, 1917);
    EXPECT_EQ(periods[0].period.end.month, 12);
    ASSERT_EQ(periods[0].entries.size(), 4u);
    EXPECT_EQ(periods[0].entries[1].name, "Painted");
    EXPECT_EQ(periods[0].entries[1].weight, 3);
    EXPECT_TRUE(periods[0].entries[2].ace);
    EXPECT_FALSE(periods[0].entries[3].ace);
    EXPECT_EQ(periods[0].entries[3].weight, 1); // no "probweight": 1
    // A skin section before any period changes nothing.
    ASSERT_EQ(store.skins().at(102001).size(), 1u);
    EXPECT_TRUE(store.skins().at(102001)[0].entries.empty());
    EXPECT_EQ(store.firstNames().at(101), (std::vector<std::string>{"John", "Karl"}));
    EXPECT_EQ(store.lastNames().at(101), (std::vector<std::string>{"Smith"}));
    // A null file must be tolerated; the check here is simply that both calls return.
    store.parseSkins(nullptr);
    store.parsePilotNames(nullptr);
}

TEST_F(Skins, OrdinarySkinsByWeightWithCaseAndSlashFreeConfigs)
{
    std::map<std::string, int> seen;
    for (int i = 0; i < 400; ++i)
    {
        // The pick changes skin and name in place. Starting from the default each round means a
        // round without a pick would be counted under "default.dds" and break the sum of 400
        // below.
        std::string skin = "default.dds";
        std::string name;
        store.pickSkin(101001, LDate(1917, 6, 1), "luascripts/WORLDOBJECTS/planes/scout.txt", skin, name);
        ++seen[skin];
        // The name of a taken entry, then a composed name with rank.
        EXPECT_TRUE(name.rfind("John Smith,101001,", 0) == 0 || name.rfind("Karl Smith,101001,", 0) == 0) << name;
        // "John" and "Karl" are equally long, so this length leaves room for exactly one rank
        // character.
        EXPECT_EQ(name.size(), std::string("John Smith,101001,0").size());
    }
    // The ace entry has the largest weight, 5, and still must not take part in the ordinary draw.
    EXPECT_EQ(seen.count("ace.dds"), 0u);
    // Running weights 1 and 4: a draw modulo 4 of 0 or 1 takes the first.
    EXPECT_GT(seen["a.dds"], 150);
    // Draws of 2 and 3 go to the second, so each skin is expected about 200 times in 400; 150
    // leaves room for chance.
    EXPECT_GT(seen["b.dds"], 150);
    EXPECT_EQ(seen["a.dds"] + seen["b.dds"], 400);

    // Outside the periods no skin: the skin stays, the name gets the suffix.
    std::string skin = "default.dds";
    std::string name = "Old Name";
    // One day after the period ends. "Old Name" is replaced all the same, since country 101 can
    // compose a full name.
    store.pickSkin(101001, LDate(1918, 1, 1), kScout, skin, name);
    EXPECT_EQ(skin, "default.dds");
    EXPECT_TRUE(name.rfind("John Smith,101001,", 0) == 0 || name.rfind("Karl Smith,101001,", 0) == 0) << name;
    // A single candidate is taken whatever its weight.
    store.pickSkin(101001, LDate(1917, 6, 1), "LuaScripts\\WorldObjects\\Planes\\Other.txt", skin, name);
    EXPECT_EQ(skin, "other.dds");
}

TEST_F(Skins, AceSkinsOfAliveAcesOnly)
{
    std::string aceSkin = "a.dds";
    std::string aceName = "John Smith,101001,0";
    // The list of living aces does not contain Hero, so the skin and name from the ordinary pick
    // must survive.
    store.pickAceSkin(101001, LDate(1917, 6, 1), kScout, "name=Other\n", aceSkin, aceName);
    EXPECT_EQ(aceSkin, "a.dds");
    store.pickAceSkin(101001, LDate(1917, 6, 1), kScout, "", aceSkin, aceName);
    EXPECT_EQ(aceName, "John Smith,101001,0");
    // The config is compared exactly for aces.
    store.pickAceSkin(101001, LDate(1917, 6, 1), "luascripts/worldobjects/planes/scout.txt", "name=Hero\n", aceSkin,
                      aceName);
    EXPECT_EQ(aceSkin, "a.dds");
    // Hero stands on the second line, so the whole list has to be searched, not just its start.
    store.pickAceSkin(101001, LDate(1917, 6, 1), kScout, "name=Other\nname=Hero\n", aceSkin, aceName);
    EXPECT_EQ(aceSkin, "ace.dds");
    // An ace gets rank 9, outside the 0 to 5 that ordinary pilots draw.
    EXPECT_EQ(aceName, "Hero,101001,9");
}

TEST_F(Skins, PilotNamesAndTheirRenewal)
{
    struct Case
    {
        const char* what;
        int32_t squadron;
        std::string name;
        std::string prefix; // of the result
        // A suffix adds two commas, one before the squadron and one before the rank. The last case
        // starts with a suffix already in its name and gets another: 2 + 2 = 4.
        size_t commas;
    };
    const Case cases[] = {
        {"composed", 101002, "x", "", 2},
        // Country 102 has first names only: the old name stays.
        {"only first names", 102005, "Old", "Old,102005,", 2},
        {"no names at all", 103001, "Old,103001,1", "Old,103001,1,103001,", 4},
    };
    for (const Case& c : cases)
    {
        std::string name = c.name;
        store.makePilotName(c.squadron, name);
        // Searching backwards from position 0 tests the start of the string only; the empty prefix
        // fits any name.
        EXPECT_EQ(name.rfind(c.prefix, 0), 0u) << c.what << ": " << name;
        EXPECT_EQ(static_cast<size_t>(std::count(name.begin(), name.end(), ',')), c.commas) << c.what;
        const char rank = name.back();
        EXPECT_TRUE(rank >= '0' && rank <= '5') << c.what;
    }
    // The squadron is taken from the name itself: 101003 leads to the names of country 101, and
    // the rank is drawn anew.
    std::string renewed = "Karl Smith,101003,4";
    store.renewPilotName(renewed);
    EXPECT_TRUE(renewed.rfind("John Smith,101003,", 0) == 0 || renewed.rfind("Karl Smith,101003,", 0) == 0)
        << renewed;
    // Without two commas the text is not in the form name, squadron, rank, and it must come back
    // as it was.
    for (std::string unchanged : {"player plane name", "one,comma"})
    {
        std::string name = unchanged;
        store.renewPilotName(name);
        EXPECT_EQ(name, unchanged);
    }
    // The ranks come out at about half, a third, ... of the draws.
    std::map<char, int> ranks;
    for (int i = 0; i < 2000; ++i)
    {
        std::string name;
        // Country 104 has no names, so the empty name just gets its suffix and only the rank
        // varies.
        store.makePilotName(104001, name);
        ++ranks[name.back()];
    }
    EXPECT_GT(ranks['0'], 850);
    EXPECT_GT(ranks['1'], ranks['2']);
    EXPECT_GT(ranks['2'], ranks['4']);
}
} // namespace
