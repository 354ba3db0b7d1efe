// The model, skin and country actions: weighted and unique model picks,
// dictated and career models, their failure lines, skins and countries.
#include "missiongen/actions/CountryActions.h"
#include "missiongen/actions/ModelActions.h"

#include "platform/win/Rand.h"
#include "tests/missiongen/actions/ActionFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace MissionGeneratorSpace;

namespace
{
// Adds seeded draws and empty unique pools to the generator of the base fixture.
class ChoiceActions : public mgen_test::ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        // The pools are reached through free functions and not through the generator, so picks
        // left by one test would change what the next one can draw.
        clearUniqueModelPools();
        win::srand(17);
    }
    // A key reads coalition:country:type:name, with the type as the models file spells it.
    const ModelRecord* key(const char* name) const { return generator->getModels()->findModel(name); }
    // The order matters: the tests read the running sums by index, with f1 first, f2 second and f3
    // last.
    ModelList fighters() const
    {
        return {key("Allies:Britain:Fighter a/c:f1"), key("Allies:Russia:Fighter a/c:f2"),
                key("Allies:Russia:Fighter a/c:f3")};
    }
    // Runs the choice alone: no object is handed over, so nothing is written to a plane. The lines
    // it prints are left in log for the caller to compare.
    const ModelRecord* choose(const char* type, const char* model)
    {
        SetModelAction action(type, model);
        return logged([&] { return action.chooseModel(phase, *generator); });
    }
};

// Weights 40 and 60 give f1 a share of 0.4, so about 400 picks in 1000. The standard deviation is
// about 15.5, which puts the tolerance of 60 nearly four deviations out. The pick also leaves the
// running sum in each record's reserved field: 40 after f1, 40 + 60 = 100 after f2.
TEST_F(ChoiceActions, WeightedPicksFollowAvailabilityAtTheDate)
{
    const ModelList candidates = fighters();
    ASSERT_EQ(candidates.size(), 3u);
    for (const ModelRecord* record : candidates)
        ASSERT_NE(record, nullptr);
    std::map<std::string, int> counts;
    for (int n = 0; n < 1000; ++n)
        counts[pickWeightedModel(candidates, generator->getMissionDate(), generator->getObjectStore())->key]++;
    EXPECT_EQ(counts.count("Allies:Russia:Fighter a/c:f3"), 0u); // out of its period
    EXPECT_NEAR(counts["Allies:Britain:Fighter a/c:f1"], 400, 60);
    EXPECT_EQ(candidates[1]->reserved, 100u); // the running sums 40, 100

    // Nothing available: uniform over all candidates.
    const ModelList outOfPeriod = {key("Allies:Russia:Fighter a/c:f3"), key("Allies:Britain:Fighter a/c:f1")};
    // The date 1900 lies before the period of both models, so no weight applies. Both must still
    // turn up, and 100 even draws make missing one of them practically impossible.
    std::set<std::string> seen;
    for (int n = 0; n < 100; ++n)
        seen.insert(pickWeightedModel(outOfPeriod, {1900, 1, 1}, generator->getObjectStore())->key);
    EXPECT_EQ(seen.size(), 2u);
    // An empty list gives null, while a list of one gives its model.
    EXPECT_EQ(pickWeightedModel({}, generator->getMissionDate(), generator->getObjectStore()), nullptr);
    EXPECT_EQ(pickWeightedModel({candidates[0]}, generator->getMissionDate(), generator->getObjectStore()),
              candidates[0]);
}

// Each side has a pool that is filled from the candidates when empty and loses the model picked.
// With two candidates, the first pick leaves one, the second leaves none, and the third fills the
// pool again and leaves one. The enemy pool stays empty throughout, since the picks are for the
// friendly side.
TEST_F(ChoiceActions, UniquePicksNeverRepeatUntilThePoolRefills)
{
    const ModelList candidates = {key("Allies:Britain:Fighter a/c:f1"), key("Allies:Russia:Fighter a/c:f2")};
    const auto& date = generator->getMissionDate();
    const ObjectsCFGParser& weights = generator->getObjectStore();
    const ModelRecord* first = pickUniqueModel(candidates, MODEL_SIDE_FRIENDLY, date, weights);
    const ModelRecord* second = pickUniqueModel(candidates, MODEL_SIDE_FRIENDLY, date, weights);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(uniqueModelPool(MODEL_SIDE_FRIENDLY).empty());
    EXPECT_NE(pickUniqueModel(candidates, MODEL_SIDE_FRIENDLY, date, weights), nullptr); // refilled
    EXPECT_EQ(uniqueModelPool(MODEL_SIDE_FRIENDLY).size(), 1u);
    EXPECT_TRUE(uniqueModelPool(MODEL_SIDE_ENEMY).empty());

    // A single candidate: always it, the pools untouched.
    clearUniqueModelPools();
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(pickUniqueModel({candidates[1]}, MODEL_SIDE_ENEMY, date, weights), candidates[1]);
    EXPECT_TRUE(uniqueModelPool(MODEL_SIDE_ENEMY).empty());

    // Nothing available: every candidate weighs 100.
    const ModelList stale = {key("Allies:Russia:Fighter a/c:f3"), key("Allies:Britain:Fighter a/c:f1")};
    // Unlike the weighted pick, this one shows its fallback in the sums: 100 for the first
    // candidate and 100 + 100 = 200 for the second. One of the two is then taken, which leaves a
    // pool of one.
    EXPECT_NE(pickUniqueModel(stale, MODEL_SIDE_ENEMY, {1900, 1, 1}, weights), nullptr);
    EXPECT_EQ(stale[0]->reserved, 100u);
    EXPECT_EQ(stale[1]->reserved, 200u);
    EXPECT_EQ(uniqueModelPool(MODEL_SIDE_ENEMY).size(), 1u);
    EXPECT_EQ(pickUniqueModel({}, MODEL_SIDE_ENEMY, date, weights), nullptr);
}

// Four Allied planes are available, so four picks must all differ and empty the pool; a fifth
// would fill it again. insert().second turns false on the first repeat.
TEST_F(ChoiceActions, UniquePlanesOfOneSideShareTheirPool)
{
    std::set<const ModelRecord*> chosen;
    // The Allies' planes: recon r1, bomber b1, fighters f1 and f2 (f3 out of period).
    for (int n = 0; n < 4; ++n)
    {
        const ModelRecord* record = choose("unique random plane", "random friendly");
        ASSERT_NE(record, nullptr) << log;
        EXPECT_TRUE(chosen.insert(record).second) << record->key;
    }
    EXPECT_TRUE(uniqueModelPool(MODEL_SIDE_FRIENDLY).empty());
    // Now two different types are asked in turn. If the plane pick takes f1, the fighter pick must
    // give f2, because it draws from the pool the plane pick has already reduced.
    clearUniqueModelPools();
    const ModelRecord* plane = choose("unique random plane", "random friendly");
    const ModelRecord* fighter = choose("unique random fighter", "random friendly");
    ASSERT_NE(fighter, nullptr) << log;
    EXPECT_NE(plane, fighter);
}

// Walks the sources a model can come from, in one test because later steps build on the parameters
// and the plane set by earlier ones.
TEST_F(ChoiceActions, DictatedCareerAndKeyedModels)
{
    parameters->setProperty("$player_model", "graphics\\p.mgm");
    parameters->setProperty("$player_script", "LuaScripts\\p.txt");
    // The type "player model" decides here; the model word 'x' is only logged as the template's
    // wish. The record gets a fixed key and the file from the parameters.
    const ModelRecord* dictated = choose("player model", "x");
    ASSERT_NE(dictated, nullptr);
    EXPECT_EQ(dictated->file, "graphics\\p.mgm");
    EXPECT_EQ(dictated->key, "Server specified model");
    EXPECT_EQ(log, "   template wants model 'x'\n   server chose model 'graphics\\p.mgm'\n");

    // The words of the type become the parameter names: "enemy model 2" looks for enemy_model_2
    // and enemy_script_2. Neither is set, so the choice is null.
    EXPECT_EQ(choose("enemy model 2", "x"), nullptr);
    EXPECT_EQ(log, "   template wants model 'x'\n"
                   "[action]:error: no enemy_model_2 or enemy_script_2 in mission parameters\n");

    parameters->setProperty("$squad_model", "graphics\\planes\\x\\x.mgm");
    PropertyNode* plane = object({{"Name", "\"lead\""}});
    // Career variables give only the model file. The script is derived from its base name: x.mgm
    // becomes LuaScripts\WorldObjects\Planes\x.txt.
    SetModelAction career("by career squadrons", "$squad_model");
    ASSERT_TRUE(logged([&] { return career.apply(*phase, *plane, *generator); }));
    EXPECT_EQ(plane->getString("Model"), "graphics\\planes\\x\\x.mgm");
    EXPECT_EQ(plane->getString("Script"), "LuaScripts\\WorldObjects\\Planes\\x.txt");
    EXPECT_NE(log.find("   choosed model 'Model specified by Career variables' for 'lead' in phase 'p'\n"),
              std::string::npos)
        << log;

    // A model without its script is refused; the same call succeeds once $use_script is set as
    // well.
    parameters->setProperty("$use_model", "m.mgm");
    EXPECT_EQ(choose("any", "server decides"), nullptr) << log;
    EXPECT_NE(log.find("[action]:error: no use_model or use_script in mission parameters\n"), std::string::npos);
    parameters->setProperty("$use_script", "m.txt");
    ASSERT_NE(choose("any", "server decides"), nullptr);
    EXPECT_NE(log.find("   server choosed model 'm.mgm'\n"), std::string::npos);

    // A full key picks that very record, even though the type word is "any".
    EXPECT_EQ(choose("any", "Allies:Britain:Bomber a/c:b1"), key("Allies:Britain:Bomber a/c:b1"));
    EXPECT_NE(log.find("   choosing 'Allies:Britain:Bomber a/c:b1' model in phase p... OK\n"), std::string::npos);

    // A failed choice must leave the objects as they were: the plane still has the career model
    // afterwards.
    SetModelAction unknown("any", "nothing");
    EXPECT_FALSE(logged([&] { return unknown.applyToAll(*phase, *generator, {plane}); }));
    EXPECT_EQ(log, "   template wants model 'nothing'\n[action]:error: model 'nothing' is unknown\n"
                   "   choosing 'NO_MODEL' model in phase p... FAILED\n   failed to set model 'nothing'\n");
    EXPECT_EQ(plane->getString("Model"), "graphics\\planes\\x\\x.mgm");

    // Country 999 belongs to no coalition, so it can't be told which side is friendly.
    parameters->setProperty("$playercountryid", "999");
    EXPECT_EQ(choose("Fighter a/c", "random friendly"), nullptr);
    EXPECT_NE(log.find("[action]:error: player coalition is unknown\n"), std::string::npos) << log;
    // A null phase ends in an error line and a null result, not in a crash.
    EXPECT_EQ(logged([&] { return SetModelAction("a", "b").chooseModel(nullptr, *generator); }), nullptr);
    EXPECT_NE(log.find("[action]:error: phase is not valid\n"), std::string::npos);
}

// The model is chosen once for the whole group, and e1 is the one Axis fighter. The choice is also
// stored as a parameter named after the type and side, so later rules can read it. An object
// without a Name is logged as '<invalid>' but gets its model all the same.
TEST_F(ChoiceActions, RandomEnemyGroupsGetOneModelAndThePlaneTypeParameter)
{
    PropertyNode* a = object({{"Name", "\"a\""}});
    PropertyNode* b = object({});
    SetModelAction enemy("Fighter a/c", "random enemy");
    ASSERT_TRUE(logged([&] { return enemy.applyToAll(*phase, *generator, {a, b}); })) << log;
    EXPECT_EQ(a->getString("Model"), "graphics\\e1\\e1.mgm");
    EXPECT_EQ(b->getString("Script"), "LuaScripts\\e1.txt");
    EXPECT_NE(log.find("for '<invalid>' in phase 'p'\n"), std::string::npos) << log;
    EXPECT_EQ(parameters->getString("$fighterplanestype_enemy"), "graphics\\e1\\e1.mgm");
    EXPECT_NE(log.find("   update property $fighterplanestype_enemy = graphics\\e1\\e1.mgm\n"), std::string::npos);
    // Country 101 is Allied, so with it as the foe the Axis fighter must no longer be the answer.
    parameters->setProperty("$foecountryid", "101");
    EXPECT_NE(choose("Fighter a/c", "random enemy"), key("Axis:Germany:Fighter a/c:e1"));
}

// The quotes of the parameter are dropped before the skin is stored. A missing parameter is logged
// as an error, yet apply() still succeeds and replaces the earlier camo.dds with an empty skin.
TEST_F(ChoiceActions, SkinsFromTheParameters)
{
    PropertyNode* a = object({{"Name", "\"a\""}});
    PropertyNode* b = object({});
    SetSkinAction skin("$skin_a");
    ASSERT_TRUE(logged([&] { return skin.applyToAll(*phase, *generator, {a, b}); }));
    EXPECT_EQ(a->getString("Skin"), "camo.dds");
    EXPECT_EQ(b->getString("Skin"), "camo.dds");
    EXPECT_EQ(log, "   server chose skin 'camo.dds'\n   chose skin 'camo.dds' for 'a' in phase 'p'\n"
                   "   chose skin 'camo.dds' for '<invalid>' in phase 'p'\n");
    SetSkinAction missing("$nothing");
    ASSERT_TRUE(logged([&] { return missing.apply(*phase, *a, *generator); }));
    EXPECT_EQ(a->getString("Skin"), "");
    EXPECT_EQ(log, "[action]:error: no proper skin in mission parameters\n   failed to set model '$nothing'\n"
                   "   chose skin '' for 'a' in phase 'p'\n");
}

// Covers each way a country text is resolved, with 105 as the answer when nothing fits. The result
// is 16 bits wide.
TEST_F(ChoiceActions, CountriesByText)
{
    parameters->setProperty("$use_country", "201");
    parameters->setProperty("$their", "70000");
    // The squadron's country is the thousands of the second field: 101004 gives 101. The text
    // friendly_fighter_1 leads to this parameter, its number moving behind squadron_name.
    parameters->setProperty("$by_friendly_fighter_squadron_name_1", "\"x,101004,y\"");
    parameters->setProperty("$by_enemy_squadron_name_2", "\"only,one\"");
    struct Case
    {
        const char* text;
        std::set<uint16_t> countries;
    };
    // Sets are used because "friendly" may draw either Allied country. 70000 doesn't fit 16 bits
    // and wraps to 70000 - 65536 = 4464. The second field "one" holds no number, so enemy_2 falls
    // back to 105.
    const Case cases[] = {
        {"enemy", {201}},
        {"friendly", {101, 102}},
        {"from_server", {201}},
        {"$playercountryid", {102}},
        {"$their", {70000 & 0xffff}},
        {"$missing", {105}},
        {"friendly_fighter_1", {101}},
        {"enemy_2", {105}},
        {"nounderscore", {105}},
    };
    for (const Case& c : cases)
    {
        SetCountryAction action(c.text);
        uint16_t country = 0;
        EXPECT_TRUE(logged([&] { return action.chooseCountry(*phase, *generator, country); })) << c.text << log;
        EXPECT_EQ(c.countries.count(country), 1u) << c.text << " " << country;
    }
    // The foe of another coalition is taken without a draw.
    parameters->setProperty("$foecountryid", "201");
    SetCountryAction enemy("enemy");
    uint16_t country = 0;
    // Shows that no random number was used: the value after the choice must equal the first one
    // after the same seed. A draw inside the action would have made it the second.
    win::srand(8);
    ASSERT_TRUE(enemy.chooseCountry(*phase, *generator, country));
    const int next = win::rand();
    win::srand(8);
    EXPECT_EQ(win::rand(), next);
    EXPECT_EQ(country, 201);

    PropertyNode* a = object({{"Name", "\"a\""}});
    PropertyNode* b = object({});
    SetCountryAction server("from_server");
    ASSERT_TRUE(logged([&] { return server.applyToAll(*phase, *generator, {a, b}); }));
    EXPECT_EQ(log, "   choosed country 'Germany' (id: 201) for 'a' in phase 'p'\n"
                   "   choosed country 'Germany' (id: 201) for '<invalid>' in phase 'p'\n");
    EXPECT_EQ(b->getString("Country"), "201");
    // Copying the country needs a location on the phase and a country in its list. The steps add
    // these one at a time, and each lack has its own error line.
    SetCountryAction clone("clone_location");
    EXPECT_FALSE(logged([&] { return clone.apply(*phase, *a, *generator); }));
    EXPECT_EQ(log, "[action]:error: cannot set country by location. Location is not set.\n");
    LocationRecord location;
    phase->setLocation(&location, 0, 0, 0);
    EXPECT_FALSE(logged([&] { return clone.apply(*phase, *a, *generator); }));
    EXPECT_EQ(log, "[action]:error: cannot set country by location. Location has no country list.\n");
    // The phase keeps a pointer to the location, so this change is seen without another
    // setLocation().
    location.countries = {102};
    ASSERT_TRUE(logged([&] { return clone.apply(*phase, *a, *generator); }));
    EXPECT_EQ(log, "  choosed country 'Britain' (id: 102) for 'a' in phase 'p'\n");
    EXPECT_EQ(a->getString("Country"), "102");
}
} // namespace
