// Named plane parts: the checks of a part record, the built-in tables
// against the shipped types and hit models, the collision map's messages,
// the look-ups and the propeller names.
#include "PlaneTestHost.h"

#include "aircraft/NamedPlaneParts.h"
#include "aircraft/PlaneTypeData.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"

#include "platform/physics/AeroplaneType.h"
#include "platform/physics/DebugInfo.h"

#include <gtest/gtest.h>

#include <set>

using namespace SimulationSystem;
using aircraft_test::CReports;

namespace
{
// The three constants are the leading part of report texts: class, function, a colon and a space.
// The tests append the rest and compare whole strings, so a change in a message's wording or
// spacing has to be made here as well.
const char* const kChecks = "SimulationSystem::SNamedPlanePart::SNamedPlanePart: ";
const char* const kMap = "SimulationSystem::CPlane::initCollisionMap: ";
const char* const kLookup = "SimulationSystem::CPlane::getPlanePart: ";

// Collects names up to the row whose name is null, which is left out. No length is passed, so the
// table must be non-null and end with such a row.
std::vector<std::string> namesOf(const SNamedPlanePart* table)
{
    std::vector<std::string> names;
    for (; table->name; ++table)
        names.emplace_back(table->name);
    return names;
}
} // namespace

// Each case builds one record and compares what it kept with what was passed in. The first
// material stays as given in all cases; only the second material and the weight are repaired.
TEST(NamedPlanePart, ARecordThatBreaksAMaterialRuleIsRepairedWithOneReport)
{
    struct SCase
    {
        int32_t material, material2;
        double weight;
        int32_t expected2;
        double expectedWeight;
        const char* report; // empty: none
    };
    // Three shapes pass without a report: two different materials sharing the weight, one material
    // with weight 1, and no material with weight 1. A repair depends on the fault: {2, 1, 1.0}
    // keeps both materials and gets 0.5, {2, 0, 0.7} gets 1.0, and {2, 2, 0.5} loses its second
    // material and gets 1.0.
    const SCase cases[] = {
        {2, 1, 0.7, 1, 0.7, ""},
        {2, 0, 1.0, 0, 1.0, ""},
        {0, 0, 1.0, 0, 1.0, ""},
        {2, 2, 0.5, 0, 1.0, "Invalalid parameters (result 20)"},  // the same material twice
        {0, 3, 0.5, 0, 1.0, "Invalalid parameters (result 20)"},  // a second material without a first
        {2, 1, 1.5, 1, 1.0, "Invalalid parameters (result 21)"},  // weight above 1
        {2, 1, -0.1, 1, 1.0, "Invalalid parameters (result 21)"}, // weight below 0
        {2, 1, 1.0, 1, 0.5, "Invalalid parameters (result 20)"},  // two materials, all weight on one
        {2, 0, 0.7, 0, 1.0, "Invalalid parameters (result 20)"},  // one material, weight below 1
    };
    for (const SCase& c : cases)
    {
        // Declared before the record, because the constructor itself does the reporting, and fresh
        // for each case so that one case's report cannot count for the next.
        CReports reports;
        const SNamedPlanePart part("Part", 3, 4, true, c.material, c.material2, c.weight);
        EXPECT_EQ(part.materialType, c.material);
        EXPECT_EQ(part.materialType2, c.expected2) << c.material << " " << c.material2 << " " << c.weight;
        EXPECT_EQ(part.materialWeight, c.expectedWeight) << c.material << " " << c.material2 << " " << c.weight;
        EXPECT_EQ(part.itemIdx, 3);
        EXPECT_EQ(part.zoneIdx, 4);
        EXPECT_TRUE(part.hitFlag);
        EXPECT_STREQ(part.name, "Part");
        if (*c.report)
            EXPECT_EQ(reports.texts, std::vector<std::string>{std::string(kChecks) + c.report});
        else
            EXPECT_TRUE(reports.texts.empty());
    }
}

TEST(NamedPlanePart, TheTablesFitTheShippedTypesAndHitModels)
{
    ASSERT_EQ(getNamedPlanePartTableCount(), 4);
    // 0 and 5 lie just outside the four tables. 100 is a type with engine data of its own, yet it
    // has no parts table, so callers must allow for null.
    EXPECT_EQ(getNamedPlaneParts(0), nullptr);
    EXPECT_EQ(getNamedPlaneParts(5), nullptr);
    EXPECT_EQ(getNamedPlaneParts(100), nullptr);
    for (const char* className : {"Pipit", "Heron", "Shrike", "Curlew"})
    {
        // The type number ties the two sources together: it selects both the physics record and
        // the parts table, so row indices can be checked against that type's items.
        const int32_t type = Kestrin::CAeroplaneTypes::instance().getTypeNumber(className);
        const Kestrin::SAeroplaneType* physics = Kestrin::CAeroplaneTypes::instance().getType(type);
        ASSERT_NE(physics, nullptr) << className;
        const SNamedPlanePart* table = getNamedPlaneParts(type);
        ASSERT_NE(table, nullptr) << className;
        // A set, because several rows may name the same item and only distinct items are counted.
        std::set<int32_t> items;
        for (const SNamedPlanePart* row = table; row->name; ++row)
        {
            // Every row is one the checks keep as it is.
            const SNamedPlanePart again(row->name, row->itemIdx, row->zoneIdx, row->hitFlag, row->materialType,
                                        row->materialType2, row->materialWeight);
            // The row was passed through the checking constructor again. A repair would change the
            // material or the weight, and the two base records would then differ. The cast leaves
            // the name out of the comparison.
            EXPECT_EQ(static_cast<const SPlanePart&>(again), static_cast<const SPlanePart&>(*row)) << row->name;
            // Rows with item -2 belong to no item, so the range and material checks below do not
            // apply to them and they must not enter the set.
            if (row->itemIdx == -2)
                continue;
            EXPECT_GE(row->itemIdx, 0) << row->name;
            EXPECT_LT(row->itemIdx, static_cast<int32_t>(physics->items.size())) << row->name;
            items.insert(row->itemIdx);
            // A leading '~' and material 0 go together in both directions: a '~' row has no
            // material, and a row without the '~' must have one.
            EXPECT_EQ(row->materialType == 0, row->name[0] == '~') << row->name;
        }
        // Every item of the type has a part that can be hit.
        EXPECT_EQ(items.size(), physics->items.size()) << className;
        // The terminator.
        const SNamedPlanePart* end = table;
        while (end->name)
            ++end;
        // Apart from its null name, the terminator holds the same values that a look-up hands back
        // for an absent convex.
        EXPECT_EQ(static_cast<const SPlanePart&>(*end), kAbsentPlanePart);
    }
}

TEST(NamedPlanePart, TheCollisionMapReportsEveryMissingAndDoubledNameExactly)
{
    // Faults placed on purpose: "Wing" has two rows and "Lost" has no convex in the list below.
    // The rows themselves obey the material rules.
    const SNamedPlanePart table[] = {
        {"Wing", 0, 0, true, 2, 0, 1.0},     {"Tail", 1, 0, true, 3, 2, 0.6}, {"Wing", 2, 5, false, 4, 0, 1.0},
        {"~tank", 0, 1, false, 0, 0, 1.0},   {"Lost", 3, 0, true, 2, 0, 1.0}, {"Animator", -2, -1, false, 0, 0, 1.0},
        {nullptr, -1, -1, false, 0, 0, 1.0},
    };
    // Created after the table, so that it collects only what building the map reports.
    CReports reports;
    TPlaneCollisionMap map;
    // The 6 is the index printed as aaNamedPlaneParts[6], not a row count. The Heron, type 2, is
    // built with 1 in the tests below.
    buildPlaneCollisionMap({"Wing", "Tail", "Stranger", "Tail", "~tank", "Animator"}, table, 6, "Tester", map);
    const std::string m = kMap;
    // The order is part of the check: first the doubled row of the table, then the faults of the
    // convex list in list order, and last the rows that no convex matched.
    EXPECT_EQ(reports.texts,
              (std::vector<std::string>{
                  m + "Duplicate of the same PlanePart Name found in the aaNamedPlaneParts[6]!\n\nAirplane class name: "
                      "\"Tester\"\nPlanePart Name: \"Wing\" (result 26)",
                  m + "PlanePart Name \"Stranger\"\nis present in the HitConvices\nbut not found in the "
                      "aaNamedPlaneParts[6]!\n\nAirplane class name: \"Tester\" (result 24)",
                  m + "Duplicate of the same PlanePart Name found in the HitConvices!\n\nAirplane class name: "
                      "\"Tester\"\nPlanePart Name: \"Tail\" (result 26)",
                  m + "PlanePart Name \"Lost\"\nis present in the aaNamedPlaneParts[6]\nbut not found in the "
                      "HitConvices!\n\nAirplane class name: \"Tester\" (result 24)",
              }));
    // The first row of a name wins; a convex without a row has no entry.
    ASSERT_EQ(map.size(), 4u);
    // Item 0 comes from the first "Wing" row; the second would have given item 2. The size of 4 is
    // the six convex names less "Stranger" and the repeated "Tail".
    EXPECT_EQ(map.at("Wing"), (SPlanePart{0, 0, true, 2, 0, 1.0}));
    EXPECT_EQ(map.at("Tail"), (SPlanePart{1, 0, true, 3, 2, 0.6}));
    // The row with item -2 is stored as an entry of its own, which lets a look-up tell it from a
    // name that is missing.
    EXPECT_EQ(map.at("Animator"), kNotAPlanePart);
    EXPECT_EQ(map.count("Stranger"), 0u);
    EXPECT_EQ(map.count("Lost"), 0u);
}

TEST(NamedPlanePart, AnEmptyHitListReportsEveryRowAndLeavesTheMapEmpty)
{
    CReports reports;
    TPlaneCollisionMap map;
    const SNamedPlanePart* table = getNamedPlaneParts(2);
    // With no convex names at all, each row counts as missing from the hit model and gets its own
    // report.
    buildPlaneCollisionMap({}, table, 1, "Heron", map);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(reports.texts.size(), namesOf(table).size());
    // The total and the count of this one message both equal the number of rows, so no other kind
    // of message was given.
    EXPECT_EQ(reports.countOf("but not found in the HitConvices!"), namesOf(table).size());
    EXPECT_EQ(reports.texts.front(), std::string(kMap) + "PlanePart Name \"Fuse_Ctl_0\"\nis present in the "
                                                         "aaNamedPlaneParts[1]\nbut not found in the HitConvices!\n\n"
                                                         "Airplane class name: \"Heron\" (result 24)");
}

TEST(NamedPlanePart, LookUpsAnswerParts_NotAParts_AndAbsentConvexes)
{
    TPlaneCollisionMap map;
    {
        // Building the map must be silent. The front() in the message is evaluated only when the
        // check fails, so it is not called on an empty vector.
        CReports quiet;
        // Feeding the table its own names gives each row exactly one convex, a map without faults
        // for the look-ups.
        buildPlaneCollisionMap(namesOf(getNamedPlaneParts(2)), getNamedPlaneParts(2), 1, "Heron", map);
        EXPECT_TRUE(quiet.texts.empty()) << quiet.texts.front();
    }
    CReports reports;
    SPlanePart part;
    EXPECT_TRUE(findPlanePart("Heron", map, "WheelL_0", part));
    EXPECT_EQ(part, (SPlanePart{15, 1, true, 7, 1, 0.7}));
    EXPECT_TRUE(findPlanePart("Heron", map, "~eng02", part));
    EXPECT_EQ(part.itemIdx, 12);

    // A part that takes no hits: no message.
    part = SPlanePart{1, 1, true, 1, 0, 1.0};
    // The result is false as for an absent convex, but without a report. The record was filled
    // with plausible values first, so the comparison shows that it was overwritten.
    EXPECT_FALSE(findPlanePart("Heron", map, "LGear_animator_1", part));
    EXPECT_EQ(part, kNotAPlanePart);
    EXPECT_TRUE(reports.texts.empty());

    // Names match whole and by case.
    for (const char* absent : {"wheell_0", "WheelL_", "WheelL_00", ""})
    {
        CReports one;
        part = SPlanePart{1, 1, true, 1, 0, 1.0};
        EXPECT_FALSE(findPlanePart("Heron", map, absent, part)) << absent;
        // For an unknown name the record is replaced by the absent part, so old values cannot be
        // taken for an answer.
        EXPECT_EQ(part, kAbsentPlanePart);
        EXPECT_EQ(one.texts, std::vector<std::string>{std::string(kLookup) + "Convex \"" + absent +
                                                      "\" is absent in the collision-map!\n\nAirplane model name: "
                                                      "\"Heron\" (result 25)"});
    }

    // An instance without a convex: a message, the record untouched.
    CReports null;
    part = SPlanePart{7, 7, true, 2, 0, 1.0};
    // The cast selects the overload that takes a convex instance rather than a name.
    EXPECT_FALSE(findPlanePart("Heron", map, static_cast<const Collision::CConvexInstance*>(nullptr), part));
    EXPECT_EQ(part, (SPlanePart{7, 7, true, 2, 0, 1.0}));
    EXPECT_EQ(null.texts, std::vector<std::string>{std::string(kLookup) +
                                                   "Input pointer to the Object Convex is NULL! (result 16)"});
}

// In the "Eng" names the engine digit counts from 0 and the result from 1, so "Eng3_Blade7" gives
// 4. The "~eng" names already count from 1, so "~eng02_scr2" gives 2. The result 0 means that the
// name is no propeller.
TEST(NamedPlanePart, PropellerNamesGiveTheirEngine)
{
    struct SCase
    {
        const char* name;
        int32_t engine;
    };
    // The zero cases mark the limits: blade 8 and engine digit 4 are too high, "01" has a digit
    // too many, and in the "~eng" form both numbers must agree.
    for (const SCase& c : {SCase{"Eng0_Spin0", 1}, SCase{"~eng01_scr1", 1}, SCase{"Eng0_Blade3", 1},
                           SCase{"Eng1_Spin0", 2}, SCase{"~eng02_scr2", 2}, SCase{"Eng3_Blade7", 4},
                           SCase{"Eng2_Blade1", 3}, SCase{"Eng0_Blade8", 0}, SCase{"Eng4_Spin0", 0},
                           SCase{"Eng0_Blade01", 0}, SCase{"~eng01_scr2", 0}, SCase{"~eng02_scr1", 0},
                           SCase{"eng0_spin0", 0}, SCase{"Eng0_Spin0 ", 0}, SCase{"", 0}})
        EXPECT_EQ(getEngineNumberByPartName(c.name), c.engine) << c.name;
    EXPECT_EQ(getEngineNumberByPartName(nullptr), 0);
}

TEST(PlaneTypeData, EngineCountsCockpitEnginesAndSoundVariablesGoByType)
{
    struct SCase
    {
        int32_t type, engines, cockpit;
    };
    // Unknown types answer one engine and cockpit engine -1, while known types such as 7 answer 0,
    // so the two can be told apart. 85, 99 and 101 are neighbours of known types.
    for (const SCase& c : {SCase{1, 1, 1}, SCase{2, 1, 1}, SCase{7, 2, 0}, SCase{12, 3, 2}, SCase{31, 1, 0},
                           SCase{82, 1, 1}, SCase{84, 2, 0}, SCase{100, 1, 0}, SCase{0, 1, -1}, SCase{85, 1, -1},
                           SCase{99, 1, -1}, SCase{101, 1, -1}, SCase{-3, 1, -1}})
    {
        EXPECT_EQ(getPlaneTypeEngineCount(c.type), c.engines) << c.type;
        EXPECT_EQ(getPlaneTypeCockpitEngine(c.type), c.cockpit) << c.type;
    }
    // Starts at -1 so that the 0 below must have been written by the call.
    int32_t count = -1;
    EXPECT_EQ(getEngineSoundVariables(1, count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(getEngineSoundVariables(4, count), nullptr);
    struct SVariable
    {
        int32_t engine, index, id;
        float value;
        uint16_t flags;
    };
    // The samples sit at the ends of the lists and where the flags or values change. Engine 3's
    // ids are no fixed step from engine 2's: index 0 goes from 5023 to 5024, index 39 from 5065 to
    // 5067.
    for (const SVariable& v : {SVariable{2, 0, 5023, 0, 0x100}, SVariable{2, 18, 5135, 0, 0x100},
                               SVariable{2, 19, 5026, 0, 0}, SVariable{2, 37, 5141, 0, 0}, SVariable{2, 38, 5064, 1, 0},
                               SVariable{2, 39, 5065, 1, 0}, SVariable{3, 0, 5024, 0, 0x100},
                               SVariable{3, 19, 5027, 0, 0}, SVariable{3, 39, 5067, 1, 0}})
    {
        const SInitialSoundVariable* list = getEngineSoundVariables(v.engine, count);
        // Stops the test before the list is indexed, as the samples reach up to index 39.
        ASSERT_EQ(count, 40);
        EXPECT_EQ(list[v.index].id, v.id) << v.engine << " " << v.index;
        EXPECT_EQ(list[v.index].value, v.value) << v.id;
        EXPECT_EQ(list[v.index].flags, v.flags) << v.id;
    }
}
