// Career assembly: the squadrons near the route's start on the career date
// into the career variables, its shortage report and fill-up, the forty
// names of every slot and the career date.
#include "missiongen/pipeline/MissionGenerator.h"

#include "missiongen/data/LocationDatabase.h"
#include "missiongen/data/LocationTypes.h"
#include "platform/win/Rand.h"
#include "tests/missiongen/base/TreeBuilder.h"
#include "tests/missiongen/pipeline/GeneratorFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace MissionGeneratorSpace;

namespace
{
// Two opposing coalitions with one country each. The player's squadron 101001 belongs to country
// 101, which makes 101 the friendly side and 201 the enemy.
const char* const kCountries = "Coalition\n{\n    Name = Allies;\n    Mask = 1;\n    101 = Russia*;\n}\n"
                               "Coalition\n{\n    Name = Axis;\n    Mask = 2;\n    201 = Germany*;\n}\n";

struct Squadron
{
    // The country times 1000 plus the squadron's number: 101003 is number 3 of country 101.
    int32_t id;
    int32_t type;
    float z; // the airfield's distance from the route's start
};

// Packs a date into the number the airfield records carry: 1 January 1918 gives 1918 * 366 + 31 +
// 1 = 702020, and 31 December 1918 gives 702391.
uint32_t key(int year, int month, int day)
{
    return static_cast<uint32_t>(year * 366 + month * 31 + day);
}

class CareerAssembly : public mgen_test::GeneratorFixture
{
protected:
    void SetUp() override
    {
        GeneratorFixture::SetUp();
        std::filesystem::create_directories("scg/0");
        write("scg/0/countries.cfg", kCountries);
        // One first name and one last name per country, so a drawn name is known in advance: Ivan
        // Petrov for 101, Hans Huber for 201.
        write("scg/0/PilotNames.cfg", "name 101 Ivan\nlname 101 Petrov\nname 201 Hans\nlname 201 Huber\n");
        win::srand(3);
    }

    // The squadrons into "squadrons.cfg" (plane <id>.txt from 1918) and the
    // location database (one airfield each, 1 km apart per unit of z).
    void station(const std::vector<Squadron>& squadrons)
    {
        // Each squadron goes into two files that have to agree: its definition with type, period
        // and plane, and the airfield record that places it on the map. Both name the airfield
        // F<id>. Call this before assemble(), which reads them.
        std::string definitions;
        std::vector<LocationRecord> airfields;
        for (const Squadron& squadron : squadrons)
        {
            const std::string id = std::to_string(squadron.id);
            definitions += "Squadron " + id + "\ntype " + std::to_string(squadron.type) +
                           "\nperiod\nperiod 1918.01.01 1918.12.31\nplane LuaScripts\\WorldObjects\\Planes\\p" + id +
                           ".txt\nairfield F" + id + "\nend\nend\n";
            LocationRecord airfield;
            airfield.name = "F" + id;
            airfield.z = squadron.z * 1000.0f;
            airfield.type = LOCATION_AIRFIELD;
            // The record holds the country and the number apart, 101003 becoming 101 and 3; the
            // whole id would not fit into 16 bits.
            airfield.squadrons.push_back({static_cast<uint16_t>(squadron.id / 1000),
                                          static_cast<uint16_t>(squadron.id % 1000), key(1918, 1, 1),
                                          key(1918, 12, 31)});
            airfields.push_back(airfield);
        }
        write("scg/0/squadrons.cfg", definitions);
        write("scg/0/map.ldb", writeLdb(airfields));
    }

    void assemble(std::initializer_list<std::pair<const char*, const char*>> extra = {})
    {
        parameters = mgen_test::makeRoot({{"$tvd", "scg\\0\\"}, {"$playersquad", "101001"}});
        // The extra values are set on top of the two basic ones, so a test can add a date or
        // override the player's squadron.
        for (const auto& [name, value] : extra)
            parameters->setProperty(name, value);
        generator = std::make_unique<MissionGenerator>(nullptr, stages);
        generator->setParameters(parameters.get());
        EXPECT_TRUE(logged([&] { return generator->runMainPass("", "", "", nullptr); }));
        // The career is assembled only after the main pass has run. Being the later captured call,
        // its output is what the log holds for the tests.
        logged([&] { generator->assembleCareer("scg/0/map.ldb", ""); });
    }

    std::string value(const std::string& name) const
    {
        return parameters->hasProperty(name) ? parameters->getString(name) : "<none>";
    }
    // The day the career stands at, checked field by field.
    void expectCareerDate(int year, int month, int day) const
    {
        const LocationManagerSpace::LDate date = generator->getCareerDate();
        EXPECT_EQ(date.year, year);
        EXPECT_EQ(date.month, month);
        EXPECT_EQ(date.day, day);
    }
};

TEST_F(CareerAssembly, NearestSquadronsFillTheSlotsAndThePlayerTakesNone)
{
    // The player's squadron is nearest; three more friendly fighters, one enemy bomber.
    station({{101001, 1, 0.5f}, {101003, 1, 3}, {101002, 1, 2}, {101004, 1, 4}, {201001, 2, 1}});
    // The squadrons were listed out of order, at 3, 2 and 4 km, so slots 1 to 3 holding 101002,
    // 101003 and 101004 shows they are filled by distance.
    assemble({{"$date", "01.06.1918"}});
    const std::string fighter = "$by_friendly_fighter_squadron_";
    // The model path is derived from the plane script: p101002.txt becomes a folder and a file of
    // that name under graphics\planes.
    EXPECT_EQ(value(fighter + "1"), "graphics\\planes\\p101002\\p101002.mgm");
    EXPECT_EQ(value(fighter + "2"), "graphics\\planes\\p101003\\p101003.mgm");
    EXPECT_EQ(value(fighter + "3"), "graphics\\planes\\p101004\\p101004.mgm");
    EXPECT_EQ(value(fighter + "skin_1"), "p101002\\101002.dds");
    EXPECT_EQ(value(fighter + "country_1"), "101");
    // rfind with position 0 tests for a prefix; what follows the id in the name is left open.
    EXPECT_EQ(value(fighter + "name_1").rfind("Ivan Petrov,101002,", 0), 0u) << value(fighter + "name_1");
    EXPECT_EQ(value(fighter + "ace_name_1"), value(fighter + "name_1")); // no ace skins
    EXPECT_EQ(value("$by_enemy_bomber_squadron_1"), "graphics\\planes\\p201001\\p201001.mgm");
    EXPECT_EQ(value("$by_enemy_bomber_squadron_country_1"), "201");
    // Everything else is short: reported, then filled with the texts in hand.
    EXPECT_TRUE(logHas("[core]:error: cannot find enough squadrons for career variables!\n")) << log;
    // The counts are those found before the fill-up, so they show the real shortage even though
    // the slots hold values afterwards.
    EXPECT_TRUE(logHas("found 3 friendly fighters\n")) << log;
    EXPECT_TRUE(logHas("found 1 enemy bombers\n")) << log;
    EXPECT_TRUE(logHas("found 0 enemy night_lignt_bombers\n")) << log;
    // The second bomber slot repeats the first's plane with a fresh name.
    EXPECT_EQ(value("$by_enemy_bomber_squadron_2"), value("$by_enemy_bomber_squadron_1"));
    EXPECT_EQ(value("$by_enemy_bomber_squadron_name_2").rfind("Hans Huber,201001,", 0), 0u);
    // The fill-up writes no country for the slot it repeats.
    EXPECT_EQ(value("$by_enemy_bomber_squadron_country_2"), "<none>");
    // A category without any squadron takes the working texts as they stand.
    EXPECT_NE(value("$by_friendly_recon_squadron_1"), "<none>");
    EXPECT_EQ(value("$by_friendly_recon_squadron_ace_name_1"), "<none>");
    expectCareerDate(1918, 6, 1);
}

TEST_F(CareerAssembly, FortyNamesForEverySlot)
{
    // One squadron is enough, since the names must exist for the slots that had to be filled up as
    // well.
    station({{101002, 1, 1}});
    assemble({{"$date", "01.06.1918"}});
    int slots = 0;
    for (const char* side : {"friendly", "enemy"})
        for (const char* category : {"fighter", "bomber", "recon", "transport", "attack", "heavy_fighter",
                                     "night_fighter", "light_bomber", "communication", "frontline_spotter",
                                     "jet_fighter", "jet_bomber", "night_bomber", "night_lignt_bomber"})
        {
            // Fighters have three slots and the other 13 categories two, so both sides together
            // make 2 * (3 + 13 * 2) = 58.
            const int count = std::string(category) == "fighter" ? 3 : 2;
            for (int slot = 1; slot <= count; ++slot, ++slots)
                for (int i = 1; i <= 40; ++i)
                {
                    char suffix[8];
                    // The suffix has two digits, from _01 to _40.
                    std::snprintf(suffix, sizeof(suffix), "_%02d", i);
                    const std::string name = std::string("$by_") + side + "_" + category + "_squadron_name_" +
                                             std::to_string(slot) + suffix;
                    ASSERT_TRUE(parameters->hasProperty(name)) << name;
                }
        }
    EXPECT_EQ(slots, 58);
    EXPECT_EQ(value("$by_friendly_fighter_squadron_name_1_07").rfind("Ivan Petrov,101002,", 0), 0u);
}

TEST_F(CareerAssembly, FullCategoriesGiveNoShortageAndDatesAreDayFirst)
{
    std::vector<Squadron> squadrons;
    float z = 1;
    for (int32_t side : {101, 201})
        for (int32_t type = 1; type <= 14; ++type)
            for (int32_t n = 0; n < (type == 1 ? 3 : 2); ++n)
                squadrons.push_back({side * 1000 + type * 10 + n, type, z++});
    station(squadrons);
    // A squadron of an unknown type and one of an unknown id take no slot.
    assemble({{"$date", "24.12.1918"}});
    EXPECT_FALSE(logHas("cannot find enough squadrons")) << log;
    EXPECT_EQ(value("$by_enemy_night_lignt_bomber_squadron_2"), "graphics\\planes\\p201141\\p201141.mgm");
    EXPECT_EQ(value("$by_friendly_fighter_squadron_3"), "graphics\\planes\\p101012\\p101012.mgm");
    // Only day-first reading makes sense of "24.12.1918", as there is no month 24.
    expectCareerDate(1918, 12, 24);
}

TEST_F(CareerAssembly, MissingFilesAndTheDefaultDate)
{
    // Both files are written but list nothing, so no squadron is found although the squadron file
    // and the map exist.
    station({});
    std::filesystem::remove("scg/0/PilotNames.cfg");
    // No date is passed, so the career falls back to 6 June 1918.
    assemble();
    EXPECT_TRUE(logHas("[core]:error: can't open skins configuration file\n")) << log;
    EXPECT_TRUE(logHas("[core]:error: can't open pilot names configuration file\n")) << log;
    expectCareerDate(1918, 6, 6);
    // Nothing found: the starting texts everywhere, names never renewed.
    EXPECT_EQ(value("$by_friendly_fighter_squadron_1"), "Graphics\\Planes\\Nieuport28\\nieuport28.mgm");
    EXPECT_EQ(value("$by_enemy_bomber_squadron_name_2"), "player plane name");
    // The numbered names are still written up to the fortieth, all with the starting text.
    EXPECT_EQ(value("$by_enemy_bomber_squadron_name_2_40"), "player plane name");
}

TEST(CareerSlots, ReplacementPastTheSlots)
{
    mgen_test::RecordingStages stages;
    MissionGenerator generator(nullptr, stages);
    auto parameters = mgen_test::makeRoot();
    generator.setParameters(parameters.get());
    win::srand(9);
    int replaced = 0;
    const int runs = 1200;
    for (int run = 0; run < runs; ++run)
    {
        // Starts past the three slots, as if they were already taken. It is set anew in each run
        // because the call changes it, and a move from 4 to 5 is counted as a replacement.
        int32_t counter = 4;
        generator.fillCareerSlot(counter, 3, "$p_", "m", "s", "n", "as", "an", 101001);
        replaced += counter == 5 ? 1 : 0;
    }
    // A fourth squadron replaces one of three with probability 9/12.
    EXPECT_GT(replaced, runs * 70 / 100);
    EXPECT_LT(replaced, runs * 80 / 100);
    // While slots are free there is no draw: the squadron goes into slot 1 and the counter moves
    // on to 2. The country is the id divided by 1000, 201005 giving 201.
    int32_t counter = 1;
    generator.fillCareerSlot(counter, 3, "$q_", "model", "skin", "name", "aceskin", "acename", 201005);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(parameters->getString("$q_1"), "model");
    EXPECT_EQ(parameters->getString("$q_ace_skin_1"), "aceskin");
    EXPECT_EQ(parameters->getString("$q_country_1"), "201");
}
} // namespace
