/*
 * Pins the number tables that configuration names are turned into: object types, detail types and
 * materials, and the rules that sort types into target categories. The lookups differ in how they
 * treat letter case and unknown names, and the tests fix those differences. Many expectations are
 * plain numbers, so renumbering a constant fails here even if the code still agrees with itself.
 */
#include "objects/TypeCodes.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

TEST(TypeCodes, GameObjectTypeIgnoresLetterCaseOnly)
{
    // Anything but a whole name gives 0, which is no type's code since codes start at 1. Spaces
    // are not trimmed, a missing prefix is not supplied, and null is accepted like an unknown
    // name.
    const struct
    {
        const char* name;
        int32_t code;
    } cases[] = {
        {"GOT_PLANE", 1},
        {"GOT_STATIC", 11},
        {"GOT_STATIC_VEHICLE", 7},
        {"GOT_MOUSECONTROLCAMERAOPERATOR", 43},
        {"GOT_WIRE", 54},
        {"GOT_ROPE", 53},
        {"GoT_rOpE", 53},
        {"got_tank", 6},
        {"GOT_TANK ", 0},
        {" GOT_TANK", 0},
        {"GOT_TAN", 0},
        {"GOT_", 0},
        {"TANK", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getGameObjectTypeByName(c.name), c.code) << (c.name ? c.name : "(null)");
}

TEST(TypeCodes, EveryCodeHasItsName)
{
    // The table in code order, as configurations spell it.
    const char* const names[GOT_COUNT] = {
        "GOT_PLANE", "GOT_AEROSTAT", "GOT_AIRSHIP", "GOT_VEHICLE", "GOT_SHIP", "GOT_TANK", "GOT_STATIC_VEHICLE",
        "GOT_VEHICLE_TURRET", "GOT_BOT", "GOT_BOTHEAD", "GOT_STATIC", "GOT_CAMERAOPERATOR", "GOT_ANIMATIONOPERATOR",
        "GOT_TRASH", "GOT_DEBRIS", "GOT_AIRFIELD", "GOT_FLAG", "GOT_WINDSOCK", "GOT_COMPLEXTRIGGER", "GOT_AMMO",
        "GOT_EXPLOSION", "GOT_ROCKET", "GOT_MISSION", "GOT_GAMECHAT", "GOT_GROUP", "GOT_STATICARRAY",
        "GOT_BATCHFACTORY", "GOT_TRACK", "GOT_CAMERATRACKER", "GOT_CLOUDSKY", "GOT_BOMBAIM", "GOT_TURRETCAMERA",
        "GOT_FLAREGUN", "GOT_SPOTLIGHT", "GOT_BANNER", "GOT_SUBMARINE", "GOT_PHYS_PLATFORM",
        "GOT_ROBOTCAMERAOPERATOR", "GOT_ROCKET_FIREWORKS", "GOT_PARACHUTE", "GOT_FREEEFFECT", "GOT_SPOTTER",
        "GOT_MOUSECONTROLCAMERAOPERATOR", "GOT_GOPROCAMERA", "GOT_CARGO_CONTAINER", "GOT_EJECTION_PLACE",
        "GOT_COMMANDER_PLACE", "GOT_SELECTOR", "GOT_TANKCOMMANDSPOOL", "GOT_DISTANT_LOD", "GOT_VISORCAMERA",
        "GOT_DROP_FUEL_TANK", "GOT_ROPE", "GOT_WIRE",
    };
    // Codes start at 1 and the array at 0, hence code - 1. If GOT_COUNT grows without a new name
    // above, the spare elements are null, the lookup gives 0 and the check fails; too many names
    // do not compile.
    for (int32_t code = 1; code <= GOT_COUNT; ++code)
        EXPECT_EQ(getGameObjectTypeByName(names[code - 1]), code) << names[code - 1];
}

TEST(TypeCodes, DetailTypesAreCaseSensitive)
{
    const auto& table = getDetailTypeTable();
    ASSERT_EQ(table.size(), 12u);
    // Checked against both the constant and its number, so neither the table nor the constant can
    // change alone.
    EXPECT_EQ(table.at("DET_BUILDING"), DET_BUILDING);
    EXPECT_EQ(table.at("DET_BUILDING"), 12);
    EXPECT_EQ(table.at("DET_AAA"), 1);
    EXPECT_EQ(table.at("DET_LOCOMOTIVE"), 7);
    // count asks without inserting or throwing, whereas at would throw for a missing name.
    EXPECT_EQ(table.count("det_building"), 0u);
    EXPECT_EQ(table.count("Det_Building"), 0u);
    EXPECT_EQ(table.count("DET_BUILDING "), 0u);
    // Bytewise order: the first and last names.
    EXPECT_EQ(table.begin()->first, "DET_AAA");
    EXPECT_EQ(table.rbegin()->first, "DET_WAGON");
    // Equal addresses show that callers share one table and do not each get a copy.
    EXPECT_EQ(&table, &getDetailTypeTable()) << "one table for the program";
}

TEST(TypeCodes, MaterialsCompareExactlyAndSwitchInFlight)
{
    // Unlike object types, materials must match in letter case too. An unknown, empty or null name
    // falls back to MT_DUMMY, so the caller cannot tell it from a real "MT_DUMMY".
    const struct
    {
        const char* name;
        int32_t index;
    } names[] = {
        {"MT_DUMMY", MT_DUMMY}, {"MT_WATER", 1},          {"MT_ARMOR", 5},  {"MT_INFLIGHT_MISC", 10},
        {"mt_armor", MT_DUMMY}, {"MT_ARMOR ", MT_DUMMY}, {"", MT_DUMMY},   {nullptr, MT_DUMMY},
    };
    for (const auto& c : names)
        EXPECT_EQ(getMaterialTypeByName(c.name), c.index) << (c.name ? c.name : "(null)");

    const SMaterialType* armour = getMaterialTypeInfo(MT_INFLIGHT_ARMOR);
    ASSERT_NE(armour, nullptr);
    EXPECT_STREQ(armour->name, "MT_INFLIGHT_ARMOR");
    EXPECT_STREQ(armour->effectVar, "HitArmorEffect");
    EXPECT_STREQ(armour->decalVar, "HitArmor");
    EXPECT_STREQ(getMaterialTypeInfo(MT_FOREST)->effectVar, "HitForestEffect");
    // The index just past MT_INFLIGHT_MISC, which is 10. Indexes outside the table give null, so a
    // caller has to check before reading a name.
    EXPECT_EQ(getMaterialTypeInfo(11), nullptr);
    EXPECT_EQ(getMaterialTypeInfo(-1), nullptr);

    // Armour, metal and misc each have an in-flight twin three higher: 5 and 8, 6 and 9, 7 and 10.
    // The choice works from either twin, so applying it twice changes nothing, and
    // MT_INFLIGHT_ARMOR on the ground gives 5 again. Materials without a twin, and even the
    // unknown 42, come back unchanged.
    const struct
    {
        int32_t material;
        int32_t inFlight;
        int32_t onGround;
    } flight[] = {
        {MT_ARMOR, 8, 5}, {MT_INFLIGHT_ARMOR, 8, 5}, {MT_METAL, 9, 6}, {MT_INFLIGHT_METAL, 9, 6},
        {MT_MISC, 10, 7}, {MT_INFLIGHT_MISC, 10, 7}, {MT_WATER, 1, 1}, {MT_DUMMY, 0, 0},
        {MT_BUILDING, 4, 4}, {42, 42, 42},
    };
    for (const auto& c : flight)
    {
        EXPECT_EQ(selectFlightMaterial(c.material, true), c.inFlight) << c.material;
        EXPECT_EQ(selectFlightMaterial(c.material, false), c.onGround) << c.material;
    }
}

TEST(TypeCodes, TargetCategoriesAndGroundOrNavalCraft)
{
    // The two answers are listed side by side because neither follows from the other: GOT_BOT and
    // GOT_TRACK are ground targets but not craft. Types with no category, among them
    // GOT_VEHICLE_TURRET and the invalid codes 0 and -1, give TARGET_CATEGORY_NONE and false.
    struct SCase
    {
        int32_t type;
        int32_t category;
        bool craft;
    };
    const SCase cases[] = {{GOT_PLANE, TARGET_CATEGORY_AIR, false},       {GOT_AEROSTAT, TARGET_CATEGORY_AIR, false},
                           {GOT_AIRSHIP, TARGET_CATEGORY_AIR, false},     {GOT_VEHICLE, TARGET_CATEGORY_GROUND, true},
                           {GOT_TANK, TARGET_CATEGORY_GROUND, true},      {GOT_STATIC_VEHICLE, TARGET_CATEGORY_GROUND, true},
                           {GOT_BOT, TARGET_CATEGORY_GROUND, false},      {GOT_TRACK, TARGET_CATEGORY_GROUND, false},
                           {GOT_PHYS_PLATFORM, TARGET_CATEGORY_GROUND, true}, {GOT_SHIP, TARGET_CATEGORY_NAVAL, true},
                           {GOT_SUBMARINE, TARGET_CATEGORY_NAVAL, true},  {GOT_VEHICLE_TURRET, TARGET_CATEGORY_NONE, false},
                           {GOT_STATIC, TARGET_CATEGORY_NONE, false},     {0, TARGET_CATEGORY_NONE, false},
                           {-1, TARGET_CATEGORY_NONE, false},             {GOT_WIRE, TARGET_CATEGORY_NONE, false}};
    for (const SCase& c : cases)
    {
        EXPECT_EQ(getTargetCategory(c.type), c.category) << c.type;
        EXPECT_EQ(isGroundOrNavalVehicleType(c.type), c.craft) << c.type;
    }
}
