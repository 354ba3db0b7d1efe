/*
 * Checks how a country file becomes coalitions and countries, and how friends, foes and random
 * picks follow from the coalition masks. The tests write small files to the scratch folder, load
 * them into a database and compare its answers. The enemy coalition of the first pick is
 * remembered in static state shared by all databases, so it is reset, and the random numbers are
 * seeded, before each test.
 */
#include "missiongen/data/CountryDatabase.h"

#include "platform/win/Rand.h"
#include "tests/missiongen/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace MissionGeneratorSpace;

namespace
{
class Countries : public mgen_test::ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        // The remembered coalition would otherwise outlive a test and bind the enemy picks of the
        // next one.
        CountryDatabase::resetEnemyCoalition();
        win::srand(7);
    }

    std::unique_ptr<CountryDatabase> load(const std::string& text)
    {
        write("countries.cfg", text);
        testing::internal::CaptureStdout();
        auto database = std::make_unique<CountryDatabase>("countries.cfg");
        log = testing::internal::GetCapturedStdout();
        return database;
    }

    std::string log;
};

// Masks 1, 2 and 4 give each side two enemy coalitions, so a random pick has a real choice. The
// star marks a selectable country and is not part of the name.
const char* const kThreeSides = "Coalition\n{\n    Name = Allies;\n    Mask = 1;\n    101 = Russia*;\n"
                                "    102 = Britain*;\n}\n"
                                "Coalition\n{\n    Name = Axis;\n    Mask = 2;\n    201 = Germany*;\n    202 = Austria*;\n}\n"
                                "Coalition\n{\n    Name = East;\n    Mask = 4;\n    301 = Ottoman*;\n}\n";

TEST_F(Countries, ReadsCoalitionsAndCountriesWithTheSelectableMark)
{
    // A star alone is taken as the name, not as a mark, so country 102 is not selectable. 103 is
    // listed under masks 1 and 2 and ends with 2.
    auto db = load("Coalition\n{\n    Name = Allies;\n    Mask = 1;\n    101 = Russia*;\n    102 = *;\n"
                   "    103 = France;\n}\n"
                   "Coalition\n{\n    Name = Axis;\n    Mask = 2;\n    201 = Germany;\n    103 = France;\n}\n");
    EXPECT_NE(log.find("[countries]: processing coalition 'Allies'\n"), std::string::npos);
    EXPECT_NE(log.find("[countries]: processing coalition 'Axis'\n"), std::string::npos);

    const Country* russia = db->findCountryById(101);
    ASSERT_NE(russia, nullptr);
    EXPECT_EQ(russia->name, "Russia");
    EXPECT_EQ(russia->coalitionMask, 1);
    EXPECT_EQ(russia->selectable, 1);

    const Country* star = db->findCountryById(102);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->name, "*");
    EXPECT_EQ(star->selectable, 0);

    // Listed by both coalitions: the later one holds it.
    EXPECT_EQ(db->getCountryCoalition(103), 2);
    EXPECT_EQ(db->getCoalitionMask("Allies"), 1);
    EXPECT_EQ(db->getCoalitionMask("Axis"), 2);
    EXPECT_EQ(db->getCoalitionMask("Nobody"), 0);
    EXPECT_EQ(db->getCountryId("Germany"), 201);
    EXPECT_EQ(db->getCountryId("germany"), 0);
}

TEST_F(Countries, SkipsBrokenSectionsAndSurvivesAMissingFile)
{
    // The nameless section is dropped together with its country 301, and reading goes on with the
    // section after it.
    auto db = load("Country\n{\n    Name = X;\n}\nCoalition\n{\n    Mask = 3;\n    301 = Lost;\n}\n"
                   "Coalition\n{\n    Name = Allies;\n    Mask = 1;\n    101 = Russia;\n}\n");
    EXPECT_NE(log.find("[countries]:warning: unexpected section 'Country' in country configuration, ignoring\n"),
              std::string::npos);
    EXPECT_NE(log.find("[countries]:warning: no name for coalition, ignoring\n"), std::string::npos);
    EXPECT_EQ(db->findCountryById(301), nullptr);
    EXPECT_EQ(db->countries().size(), 1u);

    testing::internal::CaptureStdout();
    CountryDatabase missing("absent.cfg");
    const std::string missingLog = testing::internal::GetCapturedStdout();
    EXPECT_NE(missingLog.find("[countries]:error: failed to read country definition file 'absent.cfg'\n"),
              std::string::npos);
    EXPECT_TRUE(missing.countries().empty());
    EXPECT_EQ(missing.getCountryName(101), "");
    EXPECT_EQ(missing.randomEnemyCountry(101), 0);
    EXPECT_EQ(missing.randomFriendlyCountry(101), 0);
}

TEST_F(Countries, FriendAndFoeNeedBothCountriesKnown)
{
    auto db = load(kThreeSides);
    // 999 is unknown and has coalition 0. It is not even its own ally, while 101 is, so two equal
    // coalition values alone are not enough.
    struct Case
    {
        int32_t a, b;
        bool enemies, allies;
    } cases[] = {{101, 102, false, true}, {101, 201, true, false}, {201, 301, true, false},
                 {101, 999, false, false}, {999, 999, false, false}, {101, 101, false, true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(db->areEnemies(c.a, c.b), c.enemies) << c.a << " " << c.b;
        EXPECT_EQ(db->areAllies(c.a, c.b), c.allies) << c.a << " " << c.b;
    }
    EXPECT_EQ(db->getCountryCoalition(999), 0);
    EXPECT_EQ(db->getCountryName(301), "Ottoman");
}

TEST_F(Countries, TheFirstEnemyPickFixesTheCoalitionUntilReset)
{
    auto db = load(kThreeSides);
    for (unsigned seed = 1; seed < 20; ++seed)
    {
        win::srand(seed);
        CountryDatabase::resetEnemyCoalition();
        const int32_t first = db->randomEnemyCountry(101);
        ASSERT_NE(first, 0);
        const int32_t coalition = db->getCountryCoalition(first);
        EXPECT_NE(coalition, 1);
        EXPECT_EQ(CountryDatabase::rememberedEnemyCoalition(), coalition);
        // 102 shares the mask of 101, and the coalition remembered from the pick for 101 also
        // binds the picks for 102. If East was drawn, they are all 301; if Axis, they are 201 or
        // 202.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(db->getCountryCoalition(db->randomEnemyCountry(102)), coalition);
    }
    EXPECT_EQ(db->randomEnemyCountry(999), 0);
}

TEST_F(Countries, NoSelectableEnemyGivesNoneUnlessTheLastCandidateHasMaskMinusOne)
{
    // Germany has no star, so there is no one to pick, and the memory keeps its unset value -1.
    auto db = load("Coalition\n{\n    Name = Allies;\n    Mask = 1;\n    101 = Russia*;\n}\n"
                   "Coalition\n{\n    Name = Axis;\n    Mask = 2;\n    201 = Germany;\n}\n");
    EXPECT_EQ(db->randomEnemyCountry(101), 0);
    EXPECT_EQ(CountryDatabase::rememberedEnemyCoalition(), -1);

    // The mask -1 equals that unset value, and Zeta is returned though it has no star.
    auto odd = load("Coalition\n{\n    Name = Allies;\n    Mask = 1;\n    101 = Russia*;\n}\n"
                    "Coalition\n{\n    Name = Rebels;\n    Mask = -1;\n    401 = Zeta;\n}\n");
    EXPECT_EQ(odd->randomEnemyCountry(101), 401);
}

TEST_F(Countries, FriendlyPicksStayInTheCoalitionAndMayBeTheCountryItself)
{
    auto db = load(kThreeSides);
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i)
    {
        const int32_t friendly = db->randomFriendlyCountry(101);
        EXPECT_TRUE(db->areAllies(101, friendly));
        seen.insert(friendly);
    }
    // The fixed seed repeats the same 200 draws on each run, and they meet both members. Ottoman
    // stands alone in its coalition and so gets itself.
    EXPECT_EQ(seen, (std::set<int32_t>{101, 102}));
    EXPECT_EQ(db->randomFriendlyCountry(301), 301);
}
} // namespace
