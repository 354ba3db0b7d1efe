/*
 * Writes small model configurations into a scratch folder, loads them through ModelDatabase and
 * checks the keys, masks, lookups and log text that come out. The fixture builds a country
 * database first, because coalition and country names in a model are resolved through it. A load
 * returns the database and leaves its console output in a string shared by the fixture; the next
 * load replaces that string, so the log has to be checked before loading again. Warnings are
 * matched as literal text, which pins their exact wording.
 */
#include "missiongen/data/ModelDatabase.h"

#include "tests/missiongen/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace MissionGeneratorSpace;

namespace
{
std::string model(const std::string& body)
{
    // The closing brace follows the body directly, so the body must bring its own indentation and
    // end with a newline.
    return "    Model\n    {\n" + body + "    }\n";
}

// Supplies the three properties a model is skipped without; "T" gives the script s\T.txt and the
// file f\T.mgm. Further property lines go in through extra, which may be empty.
std::string full(const std::string& name, const std::string& extra)
{
    return model("        Name = " + name + ";\n        Script = s\\" + name + ".txt;\n        File = f\\" + name +
                 ".mgm;\n" + extra);
}

class Models : public mgen_test::ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        // The tests rely on these numbers: Allies is mask 1 with country 101, Axis is mask 2 with
        // country 201.
        write("countries.cfg", "Coalition\n{\n    Name = Allies;\n    Mask = 1;\n    101 = Russia;\n}\n"
                               "Coalition\n{\n    Name = Axis;\n    Mask = 2;\n    201 = Germany;\n}\n");
        // Googletest allows one stdout capture at a time, so this one must end before load()
        // starts its own.
        testing::internal::CaptureStdout();
        countries = std::make_unique<CountryDatabase>("countries.cfg");
        testing::internal::GetCapturedStdout();
    }

    // The database gets a plain pointer to the countries, which the fixture owns and keeps until
    // after the test body has dropped the result.
    std::unique_ptr<ModelDatabase> load(const std::string& text, int32_t theatre = 1, bool withCountries = true)
    {
        write("models.cfg", text);
        testing::internal::CaptureStdout();
        auto db = std::make_unique<ModelDatabase>("models.cfg", withCountries ? countries.get() : nullptr, theatre);
        log = testing::internal::GetCapturedStdout();
        return db;
    }

    std::unique_ptr<CountryDatabase> countries;
    std::string log;
};

TEST_F(Models, KeysCarryOnlyTheCoalitionAndCountryTheDatabaseKnows)
{
    // Model3 names an unknown coalition, so that part is left out of its key. Its mask stays 0
    // although Germany is listed under Axis: the mask is not derived from the country.
    auto db = load("Type\n{\n    Name = Fighter;\n" + full("Model1", "        Coalition = Allies;\n        Country = Russia;\n") +
                   full("Model2", "") + full("Model3", "        Coalition = Nobody;\n        Country = Germany;\n") +
                   full("Model1", "        Coalition = Allies;\n        Country = Russia;\n") + "}\n");
    const ModelRecord* first = db->findModel("Allies:Russia:Fighter:Model1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->coalitionMask, 1);
    EXPECT_EQ(first->countryId, 101);
    EXPECT_EQ(first->typeName, "Fighter");
    EXPECT_EQ(first->script, "s\\Model1.txt");
    EXPECT_EQ(first->file, "f\\Model1.mgm");
    // Without a "Tvd" property all 32 theatre bits are set.
    EXPECT_EQ(first->theatreMask, 0xffffffffu);
    ASSERT_NE(db->findModel("Fighter:Model2"), nullptr);
    const ModelRecord* third = db->findModel("Germany:Fighter:Model3");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->coalitionMask, 0);
    // Four sections give three records, because the second Model1 has the same full key as the
    // first.
    EXPECT_EQ(db->models().size(), 3u);
    EXPECT_NE(log.find("[models]:warning: model name 'Allies:Russia:Fighter:Model1' was alredy defined, ignored\n"),
              std::string::npos);
}

TEST_F(Models, BrokenGroupsAreSkippedWithTheirWarnings)
{
    // "Lost" is complete in itself but goes with its nameless type. The three bad models in Tank
    // lack one property each, and "Good" comes last to show that reading goes on after them.
    auto db = load("Type\n{\n" + full("Lost", "") + "}\nVehicle\n{\n    Name = X;\n}\nType\n{\n    Name = Tank;\n" +
                   model("        Script = a;\n        File = b;\n") +
                   model("        Name = NoScript;\n        File = b;\n") +
                   model("        Name = NoFile;\n        Script = a;\n") + full("Good", "") + "}\n");
    const char* expected[] = {"[models]:warning: 'Type' section has no 'Name' property, ignored\n",
                              "[models]:warning: 'Vehicle' is not allowed in model congiguration\n",
                              "[models]:warning: 'Model' section has no 'Name' property, ignored\n",
                              "[models]:warning: model 'Tank:NoScript' section has no 'Script' property, ignored\n",
                              "[models]:warning: model 'Tank:NoFile' section has no 'File' property, ignored\n"};
    for (const char* line : expected)
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(db->models().size(), 1u);
    EXPECT_NE(db->findModel("Tank:Good"), nullptr);
}

TEST_F(Models, TheatreMasksFromTheTvdText)
{
    struct Case
    {
        const char* tvd;
        // The numbers in the text are bit positions: "1, 2" gives 2 + 4 = 0x6. Positions wrap at
        // 32, so 33 sets bit 1 and 4294967296 sets bit 0. Text without a number gives 0, unlike a
        // missing property.
        uint32_t mask;
    } cases[] = {{"1, 2", 0x6u}, {"33", 0x2u}, {"none", 0u}, {"0/31", 0x80000001u}, {"4294967296", 1u << 0}};
    for (const Case& c : cases)
    {
        auto db = load("Type\n{\n    Name = Tank;\n" + full("T", std::string("        Tvd = ") + c.tvd + ";\n") + "}\n");
        const ModelRecord* record = db->findModel("Tank:T");
        ASSERT_NE(record, nullptr) << c.tvd;
        EXPECT_EQ(record->theatreMask, c.mask) << c.tvd;
    }
}

TEST_F(Models, CollectByCoalitionTheatreAndType)
{
    // B differs from A in theatre, C in coalition and E in type, while D has no coalition and so a
    // mask of 0.
    auto db = load("Type\n{\n    Name = Fighter;\n" + full("A", "        Coalition = Allies;\n        Tvd = 1;\n") +
                       full("B", "        Coalition = Allies;\n        Tvd = 2;\n") +
                       full("C", "        Coalition = Axis;\n") + full("D", "        Tvd = 1;\n") +
                       "}\nType\n{\n    Name = Bomber;\n" + full("E", "        Coalition = Allies;\n") + "}\n",
                   1);
    std::vector<const ModelRecord*> list;
    db->collectModels(1, "Fighter", list, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->key, "Allies:Fighter:A");

    list.clear();
    // With false the theatre given at load no longer counts, so B, which is for theatre 2, joins
    // A.
    db->collectModels(1, "Fighter", list, false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->key, "Allies:Fighter:B");

    // A Bomber already in the list goes too; a coalition mask of 0 finds nothing.
    list = {db->findModel("Allies:Bomber:E")};
    db->collectModels(2, "Fighter", list, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->key, "Axis:Fighter:C");
    list.clear();
    // D is not found either, though its own mask is 0: a match needs a common bit, not equal
    // masks.
    db->collectModels(0, "Fighter", list, false);
    EXPECT_TRUE(list.empty());
}

TEST_F(Models, NothingIsReadWithoutCountriesOrFile)
{
    // The text is valid, so the empty result comes from the null country pointer alone.
    auto none = load("Type\n{\n    Name = Tank;\n" + full("T", "") + "}\n", 1, false);
    EXPECT_NE(log.find("[models]:error: model db init failed\n"), std::string::npos);
    EXPECT_TRUE(none->models().empty());

    testing::internal::CaptureStdout();
    ModelDatabase missing("absent.cfg", countries.get(), 1);
    const std::string missingLog = testing::internal::GetCapturedStdout();
    // Both messages form one search string, so the general error must follow the file error
    // directly.
    EXPECT_NE(missingLog.find("[models]:error: failed to load model configuration file 'absent.cfg'\n"
                              "[models]:error: model db init failed\n"),
              std::string::npos);
    EXPECT_EQ(missing.findModel("Tank:T"), nullptr);
}
} // namespace
