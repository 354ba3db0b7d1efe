// The per-type systems of an aircraft (air wash, classic tanks, radiators,
// starting sound variables, wheels) and the two process-wide settings (the
// force-feedback period and the propeller blur of the VR view).
#include "PipitAsType.h"
#include "PlaneTestHost.h"
#include "tests/support/SettingsScope.h"

#include "aircraft/PlaneTypeData.h"

#include "base/CommonRecord.h"
#include "platform/settings/CommonSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace SimulationSystem;
using aircraft_test::CReports;
using aircraft_test::SPlane;

namespace
{
// Takes the global settings pointer away for the length of a scope, so that code run inside it
// sees null, and puts it back at the end. Copying is deleted because a second object would restore
// the same pointer at a moment of its own and could undo the null while it is still wanted.
class CNoSettings
{
public:
    // The initializer list saves the pointer before the body clears it. Clearing first would leave
    // nothing to restore, and later tests in the process would run without settings.
    CNoSettings() : m_previous(g_pCommonSettings) { g_pCommonSettings = nullptr; }
    ~CNoSettings() { g_pCommonSettings = m_previous; }
    CNoSettings(const CNoSettings&) = delete;
    CNoSettings& operator=(const CNoSettings&) = delete;

private:
    CCommonSettings* m_previous;
};
} // namespace

// The lookup has three answers: a filled row, a known type without a row (2), and a number that is
// no type (0, 85, 99, 101, -1). 100 is a row although its neighbours 99 and 101 are unknown, so
// the valid numbers are not one unbroken range.
TEST(PlaneSystems, AirWashRowsByType)
{
    struct SCase
    {
        int32_t type;
        std::vector<std::array<double, 4>> engines; // radius, x, y, z
    };
    const SCase cases[] = {
        {1, {{1.5, 2.706, 0, 0}}},
        {21, {{1.6, 2.608, -0.258, -2.397}, {1.6, 2.608, -0.258, 2.397}}},
        {83, {{1.6, 2.608, -0.258, -2.397}, {1.6, 2.608, -0.258, 2.397}}},
        {12, {{1.45, 3.029, -0.329, -4.136}, {1.45, 5.203, 0.285, 0}, {1.45, 3.029, -0.329, 4.136}}},
        {55, {{0, -0.592, -0.72, -2.231}, {0, -0.592, -0.72, 2.231}}},
        {71, {{2.1336, 2.178, 0.232, 0}}},
        {78, {{0, -5.33, 0.816, 0}}},
        {100, {{1.5, 0, 0, 0}}},
    };
    for (const SCase& test : cases)
    {
        // Declared inside the loop, so every type starts from a new array and the second engine of
        // a twin such as 21 cannot linger into the check of the next row.
        SEngineAirWash engines[kMaxPlaneEngines];
        ASSERT_EQ(getPlaneTypeAirWash(test.type, engines), PLANE_TYPE_ROW) << test.type;
        for (size_t i = 0; i < kMaxPlaneEngines; ++i)
        {
            // Engines past the end of the case are expected to be all zeros. Type 1 lists one
            // engine, so engine 0 must give 1.5, 2.706, 0, 0 and every further slot four zeros. A
            // zero radius alone does not mark an unused slot: type 55 has radius 0 with real
            // positions.
            const std::array<double, 4> want = i < test.engines.size() ? test.engines[i] : std::array<double, 4>{};
            EXPECT_DOUBLE_EQ(engines[i].radius, want[0]) << test.type << " engine " << i;
            for (int c = 0; c < 3; ++c)
                EXPECT_DOUBLE_EQ(engines[i].position[c], want[c + 1]) << test.type << " engine " << i;
        }
    }
    SEngineAirWash engines[kMaxPlaneEngines];
    EXPECT_EQ(getPlaneTypeAirWash(2, engines), PLANE_TYPE_NO_ROW);
    for (int32_t type : {0, 85, 99, 101, -1})
        EXPECT_EQ(getPlaneTypeAirWash(type, engines), PLANE_TYPE_UNKNOWN) << type;
}

// A type's tanks take their command ids in pairs from a base of 50600 or 45600, two apart: tank 3
// of type 12 has 50604 and 50605. Several tanks may share one part, as four do on type 84. Unlike
// the air wash, number 85 is not refused here and gets one tank in part 0.
TEST(PlaneSystems, ClassicTanksByType)
{
    struct SCase
    {
        int32_t type;
        // Both lists are indexed up to kClassicFuelTanks without a bounds check, so a new case
        // must spell out every tank, with -1 for the unused ones. A part does not imply a command:
        // tank 2 of type 72 sits in part 7 but has no id.
        std::vector<int32_t> parts;      // tanks 1 to 5, -1 none
        std::vector<int32_t> firstIds;   // the first command of each tank
    };
    const SCase cases[] = {
        {1, {0, 2, 4, -1, -1}, {50600, 50602, 50604, -1, -1}},
        {12, {0, 2, 5, 3, 6}, {50600, 50602, 50604, 50606, 50608}},
        {15, {2, 5, -1, -1, -1}, {50600, 50602, -1, -1, -1}},
        {31, {2, 0, 0, 4, -1}, {50600, 50602, 50604, 50606, -1}},
        {84, {1, 1, 1, 1, 2}, {50600, 50602, 50604, 50606, 50608}},
        {2, {0, -1, -1, -1, -1}, {50600, -1, -1, -1, -1}},
        {85, {0, -1, -1, -1, -1}, {50600, -1, -1, -1, -1}},
        {38, {0, -1, -1, -1, -1}, {45600, -1, -1, -1, -1}},
        {43, {0, 9, -1, -1, -1}, {45600, 45602, -1, -1, -1}},
        {83, {0, 4, -1, -1, -1}, {45600, 45602, -1, -1, -1}},
        {72, {0, 7, -1, -1, -1}, {45600, -1, -1, -1, -1}},
    };
    for (const SCase& test : cases)
    {
        SClassicFuelTank tanks[kClassicFuelTanks];
        getPlaneTypeFuelTanks(test.type, tanks);
        for (int32_t k = 0; k < kClassicFuelTanks; ++k)
        {
            EXPECT_EQ(tanks[k].part, test.parts[k]) << test.type << " tank " << k + 1;
            EXPECT_EQ(tanks[k].commandIds[0], test.firstIds[k]) << test.type << " tank " << k + 1;
            // The second id follows the first, except that an absent first id stays absent. Adding
            // 1 without the test would turn -1 into 0, which would then be expected as an id.
            EXPECT_EQ(tanks[k].commandIds[1], test.firstIds[k] < 0 ? -1 : test.firstIds[k] + 1)
                << test.type << " tank " << k + 1;
        }
    }
}

namespace
{
// One expected answer of the oil or the water table. The return value and the list are separate
// facts: type 12 is in range for water yet has no water radiators, while type 78 is out of range
// for oil but in range for water.
struct SRadiatorCase
{
    int32_t type;
    bool oil;
    bool inRange;
    // part, command id, engine, animated, convexes
    std::vector<std::tuple<int32_t, int32_t, int32_t, bool, std::vector<std::string>>> radiators;
};

// The order of the rows inside a case matters, because they are compared slot by slot. Radiators
// may share part and engine and still have their own command ids: type 2 has water radiators 50650
// and 50651, both on part 0 and engine 1.
std::vector<SRadiatorCase> radiatorCases()
{
    return {
        {1, true, true, {{0, 50610, 1, true, {"~ocooler01", "~otank01"}}}},
        {12,
         true,
         true,
         {{2, 50610, 1, false, {"~ocooler01", "~otank01"}},
          {0, 50611, 2, true, {"~ocooler02", "~otank02"}},
          {5, 50612, 3, false, {"~ocooler03", "~otank03"}}}},
        {9,
         true,
         true,
         {{0, 50610, 1, true,
           {"~ocooler02", "~ocooler03", "~ocooler04", "~ocooler05", "~ocooler06", "~ocooler07", "~otank02", "~otank03",
            "~otank04", "~otank05", "~otank06", "~otank07"}}}},
        {44, true, true, {{0, 45610, 1, true, {"~otank01"}}}},
        {83, true, true, {{25, 45610, 1, false, {"~otank01"}}, {26, 45611, 2, false, {"~otank02"}}}},
        {100, true, true, {}},
        {78, true, false, {}},
        {90, true, false, {}},
        {0, true, false, {}},
        {1, false, true, {{0, 50650, 1, false, {"~wtank01", "~wcooler01"}}}},
        {2, false, true, {{0, 50650, 1, false, {"~wcooler01"}}, {0, 50651, 1, false, {"~wcooler02"}}}},
        {7,
         false,
         true,
         {{3, 50650, 1, false, {"~wcooler01"}},
          {2, 50651, 1, false, {"~wcooler02", "~wtank01"}},
          {5, 50652, 2, false, {"~wcooler03", "~wtank02"}},
          {6, 50653, 2, false, {"~wcooler04"}}}},
        {15,
         false,
         true,
         {{3, 50650, 1, false, {"~wcooler01", "~wtank01", "~wtank02", "~wtank03"}},
          {6, 50651, 2, false, {"~wcooler02", "~wtank04", "~wtank05", "~wtank06"}}}},
        {72, false, true, {{0, 45650, 1, false, {"~^2awtank01", "~^2awcooler01"}}}},
        {12, false, true, {}},
        {78, false, true, {}},
        {100, false, true, {}},
        {85, false, false, {}},
        {101, false, false, {}},
    };
}
} // namespace

TEST(PlaneSystems, RadiatorTablesByType)
{
    for (const SRadiatorCase& test : radiatorCases())
    {
        SPlaneRadiator radiators[kPlaneRadiators];
        const bool inRange = test.oil ? getPlaneTypeOilRadiators(test.type, radiators)
                                      : getPlaneTypeWaterRadiators(test.type, radiators);
        const std::string what = std::string(test.oil ? "oil " : "water ") + std::to_string(test.type);
        EXPECT_EQ(inRange, test.inRange) << what;
        for (size_t i = 0; i < kPlaneRadiators; ++i)
        {
            // A part of -1 is what marks a slot as unused, so the other fields of such a slot are
            // not checked. The continue also keeps the lookup below from reading past the end of
            // the expected list.
            if (i >= test.radiators.size())
            {
                EXPECT_EQ(radiators[i].part, -1) << what << " radiator " << i;
                continue;
            }
            // The names bind by position. The first three values are all int32_t, so rows with
            // part, id and engine in another order would still build and only fail in the
            // comparisons.
            const auto& [part, id, engine, animated, convexes] = test.radiators[i];
            EXPECT_EQ(radiators[i].part, part) << what << " radiator " << i;
            EXPECT_EQ(radiators[i].effectCommandId, id) << what << " radiator " << i;
            EXPECT_EQ(radiators[i].engine, engine) << what << " radiator " << i;
            EXPECT_EQ(radiators[i].animated, animated) << what << " radiator " << i;
            EXPECT_EQ(radiators[i].convexNames, convexes) << what << " radiator " << i;
        }
    }
}

TEST(PlaneSystems, EveryNumberedTypeHasARadiatorAnswer)
{
    // Each type 1 to 84 and 100 is in range for both tables except 78's oil.
    for (int32_t type = 1; type <= 100; ++type)
    {
        SPlaneRadiator oil[kPlaneRadiators];
        SPlaneRadiator water[kPlaneRadiators];
        // This holds only because the loop starts at 1. Type 0 would also pass the test for at
        // most 84, although both tables must not know it as a type; numbers 85 to 99 come out
        // false and 100 true.
        const bool numbered = type <= 84 || type == 100;
        EXPECT_EQ(getPlaneTypeOilRadiators(type, oil), numbered && type != 78) << type;
        EXPECT_EQ(getPlaneTypeWaterRadiators(type, water), numbered) << type;
    }
}

TEST(PlaneSystems, WheelTablesByType)
{
    struct SWheelCase
    {
        int32_t item;
        double radius;
        // The length of the whole move between the two strut places, not just its height. For the
        // main wheels of type 1 the offsets 0.048, 0.157 and 0.001 give the root of 0.026954,
        // about 0.1642.
        double travel;
        // The height is left out on purpose of the case: the loop checks only that the compressed
        // place lies above the extended one.
        double x, z; // the extended place
    };
    struct SCase
    {
        int32_t type;
        EPlaneTypeRow row;
        bool special;
        std::vector<SWheelCase> wheels;
    };
    const SCase cases[] = {
        // A mirrored main pair and a tail wheel.
        {1, PLANE_TYPE_ROW, false,
         {{23, 0.329, std::sqrt(0.048 * 0.048 + 0.157 * 0.157 + 0.001 * 0.001), 0.646, -1.354},
          {24, 0.329, std::sqrt(0.048 * 0.048 + 0.157 * 0.157 + 0.001 * 0.001), 0.646, 1.354},
          {27, 0.149, std::hypot(0.029, 0.061), -4.518, 0}}},
        {30, PLANE_TYPE_ROW, false,
         {{26, 0.562, 0.227, -0.648, -2.589}, {27, 0.562, 0.227, -0.648, 2.589},
          {30, 0.331, std::hypot(0.044, 0.249), 3.621, 0}}},
        {38, PLANE_TYPE_ROW, false, {{33, 0.343, 0.094, 0.289, -0.773}, {29, 0.343, 0.094, 0.289, 0.773}}},
        // Two mirrored pairs: wheel 0 with 2, wheel 1 with 3.
        {83, PLANE_TYPE_ROW, false,
         {{41, 0.45, 0.102, 0.635, -0.899}, {42, 0.45, 0.102, 0.635, -2.176}, {43, 0.45, 0.102, 0.635, 0.899},
          {44, 0.45, 0.102, 0.635, 2.176}}},
        {78, PLANE_TYPE_ROW, false, {}},
        {100, PLANE_TYPE_ROW, true, {}},
        // A known type whose wheels are not built in, and numbers that are no type.
        {50, PLANE_TYPE_NO_ROW, false, {}},
        {2, PLANE_TYPE_NO_ROW, false, {}},
        {0, PLANE_TYPE_UNKNOWN, false, {}},
        {85, PLANE_TYPE_UNKNOWN, false, {}},
        {120, PLANE_TYPE_UNKNOWN, false, {}},
    };
    {
        // Type 1's strut travels, as the table gives them.
        SPlaneWheel wheels[kPlaneWheels];
        // The expected travels in the cases below are computed by formula. These rounded literals
        // check type 1 independently, so a slip in an offset there does not go unnoticed.
        int32_t count = 0;
        bool special = false;
        ASSERT_EQ(getPlaneTypeWheels(1, wheels, count, special), PLANE_TYPE_ROW);
        ASSERT_EQ(count, 3);
        EXPECT_NEAR(wheels[0].strutTravel, 0.1642, 1e-4);
        EXPECT_NEAR(wheels[1].strutTravel, 0.1642, 1e-4);
        EXPECT_NEAR(wheels[2].strutTravel, 0.0675, 1e-4);
    }
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.type);
        SPlaneWheel wheels[kPlaneWheels];
        // Both outputs start at values that no case expects, -1 and the opposite of the wanted
        // flag. The call must therefore write them even when it finds nothing: type 120 has to
        // come back with a count of 0 and the flag false.
        int32_t count = -1;
        bool special = !c.special;
        EXPECT_EQ(getPlaneTypeWheels(c.type, wheels, count, special), c.row);
        EXPECT_EQ(special, c.special);
        // Stops the test on a mismatch, because the loop below uses the returned count to index
        // the expected wheels.
        ASSERT_EQ(count, static_cast<int32_t>(c.wheels.size()));
        for (int32_t i = 0; i < count; ++i)
        {
            const SPlaneWheel& wheel = wheels[i];
            const SWheelCase& expected = c.wheels[static_cast<size_t>(i)];
            EXPECT_EQ(wheel.itemIdx, expected.item) << i;
            EXPECT_DOUBLE_EQ(wheel.radius, expected.radius) << i;
            EXPECT_NEAR(wheel.strutTravel, expected.travel, 1e-12) << i;
            EXPECT_DOUBLE_EQ(wheel.posExtended[0], expected.x) << i;
            EXPECT_DOUBLE_EQ(wheel.posExtended[2], expected.z) << i;
            // The compressed place is the higher one, on the same side.
            EXPECT_GT(wheel.posCompressed[1], wheel.posExtended[1]) << i;
            // The compressed place may shift sideways a little, as the 0.001 in type 1's travel
            // shows. The tolerance of 0.002 lets that pass, while a mirrored wheel with the wrong
            // sign would be off by about 2.7.
            EXPECT_NEAR(wheel.posCompressed[2], expected.z, 0.002) << i;
            EXPECT_EQ(wheel.contactTimer, 0.2) << i;
            EXPECT_FALSE(wheel.inContact) << i;
        }
    }
}

namespace
{
// The item of a named part in the type's table, -1 when it has none.
int32_t namedPartItem(int32_t type, const char* name)
{
    // The loop ends at a null table as well as at the entry whose name is null, so a type without
    // named parts gives -1 rather than a crash. The first entry of a given name wins.
    for (const SNamedPlanePart* part = getNamedPlaneParts(type); part && part->name; ++part)
        if (std::string(part->name) == name)
            return part->itemIdx;
    return -1;
}
} // namespace

TEST(PlaneSystems, OurTypesTakeTheirWheelsFromTheirPhysicsTypesAndNamedParts)
{
    for (int32_t type : {1, 2})
    {
        SCOPED_TRACE(type);
        const Kestrin::SAeroplaneType* physics = Kestrin::CAeroplaneTypes::instance().getType(type);
        ASSERT_NE(physics, nullptr);
        SPlaneWheel wheels[kPlaneWheels];
        int32_t count = 0;
        getOwnTypeWheels(*physics, type, wheels, count);
        // Every wheel of the physics type has to find its named part, so equal counts mean none
        // was dropped. The names below cover three wheels; a type with more would need more names
        // before the loop could index them.
        ASSERT_EQ(static_cast<size_t>(count), physics->wheels.size());
        const char* const convexes[] = {"WheelL_0", "WheelR_0", "WheelC_0"};
        for (int32_t i = 0; i < count; ++i)
        {
            const SPlaneWheel& wheel = wheels[i];
            EXPECT_EQ(wheel.itemIdx, namedPartItem(type, convexes[i])) << i;
            // The source wheel is searched by its position instead of its index, because the
            // result is ordered by part name, left, right, centre, and the physics type need not
            // list its wheels in that order.
            const auto spec = std::find_if(physics->wheels.begin(), physics->wheels.end(), [&](const auto& w) {
                // The type file's numbers are read as floats.
                for (int c = 0; c < 3; ++c)
                    if (std::abs(w.position[c] - wheel.posExtended[c]) > 1e-6)
                        return false;
                return true;
            });
            ASSERT_NE(spec, physics->wheels.end()) << i;
            EXPECT_NEAR(wheel.radius, spec->radius, 1e-6) << i;
            EXPECT_NEAR(wheel.strutTravel, spec->travel, 1e-6) << i;
            // The wheels of these types travel straight up: the height difference alone equals the
            // full travel, unlike the table's type 1, where the strut also moves along the other
            // axes.
            EXPECT_NEAR(wheel.posCompressed[1] - wheel.posExtended[1], spec->travel, 1e-6) << i;
        }
    }
    // A wheel the named parts do not name is left out.
    Kestrin::SAeroplaneType extra = *Kestrin::CAeroplaneTypes::instance().getType(1);
    Kestrin::SWheelSpec outer = extra.wheels.front();
    outer.position[2] = -3;
    // The changed list belongs to a copy, so the shared type data stays as it was. The extra wheel
    // goes in right behind the first left one, where a lookup by plain index would put it in
    // result slot 1. It must be dropped and the right wheel must move up, leaving 3 of the 4.
    extra.wheels.insert(extra.wheels.begin() + 1, outer);
    SPlaneWheel wheels[kPlaneWheels];
    int32_t count = 0;
    getOwnTypeWheels(extra, 1, wheels, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(wheels[1].itemIdx, namedPartItem(1, "WheelR_0")) << "the second left wheel has no WheelL_1";
}

namespace
{
// The host is a member so that it outlives the aircraft, which are locals of the test bodies and
// keep working with it until they are destroyed.
class PlaneSystemsTest : public ::testing::Test
{
protected:
    CDamageHost host;
};
} // namespace

TEST_F(PlaneSystemsTest, ANumberWithoutNamedPartsOfOursTakesTheTablesWheels)
{
    CReports reports; // the copy's number is no type of the other tables
    aircraft_test::CPipitAsType wheelless(78);
    SPlane copy(host, aircraft_test::CPipitAsType::config());
    // A precondition: with any other number the zero wheels below would say nothing about the
    // table's row 78.
    ASSERT_EQ(copy->getPlaneType(), 78);
    EXPECT_EQ(copy->getNumWheels(), 0) << "the table's 78 has no wheels, whatever its physics type has";
}

TEST_F(PlaneSystemsTest, AnAircraftSetsItsSystemsOnceByType)
{
    CReports reports;
    SPlane pipit(host, aircraft_test::shippedConfig("pipit"));
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
    // The process's propeller-blur calculator is set by the first aircraft.
    EXPECT_TRUE(CPlane::getPropBlurCalculator().isInitialized());
    EXPECT_DOUBLE_EQ(pipit->getEngineAirWash(0).radius, 1.5);
    EXPECT_DOUBLE_EQ(pipit->getEngineAirWash(0).position[0], 2.706);
    EXPECT_EQ(pipit->getClassicFuelTank(2).part, 4);
    EXPECT_EQ(pipit->getOilRadiator(0).part, 0);
    EXPECT_EQ(pipit->getWaterRadiator(0).convexNames, (std::vector<std::string>{"~wtank01", "~wcooler01"}));
    ASSERT_EQ(pipit->getNumWheels(), 3);
    // Item 15 comes from the aircraft's named parts; the table's row for type 1 would give 27 for
    // the third wheel. The travel below tells the two sources apart in the same way, 0.2 against
    // about 0.164.
    EXPECT_EQ(pipit->getWheel(2).itemIdx, 15);
    EXPECT_NEAR(pipit->getWheel(0).strutTravel, 0.2, 1e-6) << "its own type's wheels, not the table's type 1";
    EXPECT_FALSE(pipit->isSpecialWheelSet());
    // A second call changes nothing, even with another reader.
    CFGREADER other;
    pipit->initOilRadiators(&other);
    pipit->initWaterRadiators(&other);
    EXPECT_EQ(pipit->getOilRadiator(0).part, 0);
    EXPECT_EQ(pipit->getOilRadiator(1).part, -1);
    EXPECT_EQ(pipit->getWaterRadiator(1).part, -1);

    // The twin has no built-in air wash: its propellers come from its type data.
    SPlane heron(host, aircraft_test::shippedConfig("heron"));
    const Kestrin::SAeroplaneType* type = Kestrin::CAeroplaneTypes::instance().getType(heron->getPlaneType());
    ASSERT_NE(type, nullptr);
    // The loop reads two engines of the type data, so fewer than two must stop the test here. The
    // radius is half the propeller diameter, and the slot after the last engine stays at 0.
    ASSERT_GE(type->engines.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_DOUBLE_EQ(heron->getEngineAirWash(static_cast<int32_t>(i)).radius, 0.5 * type->engines[i].propDiameter);
        EXPECT_DOUBLE_EQ(heron->getEngineAirWash(static_cast<int32_t>(i)).position[2], type->engines[i].position[2]);
    }
    EXPECT_EQ(heron->getEngineAirWash(2).radius, 0);

    // The systems are already set, yet a null reader is still reported, so the null check comes
    // before the check for a repeated call. Comparing the whole list also shows that building both
    // aircraft and the repeated calls above reported nothing.
    pipit->initOilRadiators(nullptr);
    pipit->initWaterRadiators(nullptr);
    EXPECT_EQ(reports.texts,
              (std::vector<std::string>{
                  "SimulationSystem::CPlane::initOilRadiators: The pointer to the CFG-file is NULL! (result 16)",
                  "SimulationSystem::CPlane::initWaterRadiators: Error inside CPlane::initWaterRadiators(pCFG):\n\nthe "
                  "pointer to the CFG-file is NULL! (result 16)",
              }));
}

TEST_F(PlaneSystemsTest, TheStartingSoundVariablesAreSetWithTheirFlags)
{
    int32_t count = 0;
    const SInitialSoundVariable* variables = getInitialSoundVariables(count);
    std::set<int32_t> ids;
    // Inserting into the set fails on an id already seen, so each duplicate is named. Without
    // this, a repeated id could hide a forgotten one in the total of 231.
    for (int32_t i = 0; i < count; ++i)
        EXPECT_TRUE(ids.insert(variables[i].id).second) << variables[i].id;
    // 159 flagged at 0, 36 plain at 0 (the radio volume 5004 and the wheel
    // rolling value 5371 among them), 6 + 4 + 3 with their own flags, 8 at 1,
    // 15 at 3.
    EXPECT_EQ(count, 159 + 36 + 6 + 4 + 3 + 8 + 15);

    SPlane plane(host, aircraft_test::shippedConfig("pipit"));
    plane->initSound();
    struct SCase
    {
        int32_t id;
        float value;
        uint16_t flags;
    };
    const auto& table = plane->getCommandTable();
    for (const SCase test : {SCase{5022, 0, 0x100}, SCase{5180, 0, 0x100}, SCase{5229, 0, 0x100},
                             SCase{5296, 0, 0x100}, SCase{5369, 0, 0x100}, SCase{5370, 0, 0}, SCase{5025, 0, 0},
                             SCase{5149, 0, 0x102}, SCase{5146, 0, 0x4}, SCase{5353, 0, 0x8}, SCase{5062, 1, 0},
                             SCase{5004, 0, 0},     SCase{5371, 0, 0},     SCase{5318, 0, 0x100},
                             SCase{5251, 1, 0}, SCase{5212, 3, 0}, SCase{5230, 3, 0}, SCase{5249, 3, 0}})
    {
        const int i = table.findIndex(test.id);
        ASSERT_GE(i, 0) << test.id;
        EXPECT_EQ(table.value(i).m_fValue, test.value) << test.id;
        // Only the low nine bits are compared, bits above them are ignored. An expected 0x102
        // means that both 0x100 and 0x2 are set, and 0 means that none of the nine is.
        EXPECT_EQ(table.value(i).m_uFlags & 0x1FF, test.flags) << test.id;
    }
    // These ids lie next to ones that are set: 5296 is present but 5295 and 5297 are not, and 5230
    // is present but 5231 is not. A table filled by whole ranges would fail here.
    for (int32_t absent : {5295, 5297, 5231, 5232, 5311})
    {
        int32_t raw = 0;
        EXPECT_FALSE(plane->getCommand(absent, &raw)) << absent;
    }
}

// The setting is a frequency and the result its inverse, after limiting to 0.5 to 10. 20 becomes
// 10 and gives 0.1, 0.2 becomes 0.5 and gives 2.0, and 4 gives 0.25. The limits themselves are
// allowed: 0.5 is accepted without a report.
TEST(PlaneSettings, TheForceFeedbackPeriodIsLimitedAndReadOnce)
{
    struct SCase
    {
        const char* setting; // null: not set
        double period;
        const char* report;  // null: none
    };
    const SCase cases[] = {
        {nullptr, 0.1, nullptr},
        {"20", 0.1, "Frequency = 20.000000 and will be limited to 10.0!"},
        {"0.2", 2.0, "Frequency = 0.200000 and will be limited to 0.5!"},
        {"4", 0.25, nullptr},
        {"0.5", 2.0, nullptr},
    };
    for (const SCase& test : cases)
    {
        CReports reports;
        CSettingsScope settings;
        if (test.setting)
            CCommonRecord<double>("force_feedback\\update_freq", 10.0).setValue(std::stod(test.setting));
        CPlane::CFFBUpdatePeriod period;
        EXPECT_EQ(period.getPeriod(), -1);
        EXPECT_TRUE(period.init());
        EXPECT_DOUBLE_EQ(period.getPeriod(), test.period) << (test.setting ? test.setting : "none");
        if (test.report)
        {
            ASSERT_EQ(reports.texts.size(), 1u);
            EXPECT_EQ(reports.texts[0],
                      std::string("SimulationSystem::CPlane::initFFB_updateRealTimePeriod: Error inside "
                                  "CPlane::initFFB_updateRealTimePeriod():\n\nThe FFB updates frequency in "
                                  "\"startup.cfg\" file is out of range: [0.5 ... 10.0]!\n") +
                          test.report + " (result 21)");
        }
        else
            EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
        // Read once: a changed setting waits for the next start.
        CCommonRecord<double>("force_feedback\\update_freq", 10.0).setValue(1.0);
        // Had the changed setting of 1.0 been read, the period would now be 1.0. The repeated call
        // still answers true, so callers need not know whether it did any work.
        EXPECT_TRUE(period.init());
        EXPECT_DOUBLE_EQ(period.getPeriod(), test.period);
    }
    CReports reports;
    // Without settings the period is 2.0, the inverse of the lowest allowed frequency, and not the
    // 0.1 that an unset record gives. That also produces a report, which is why the refusal of 0
    // below is the second one.
    CNoSettings none;
    CPlane::CFFBUpdatePeriod period;
    period.init();
    EXPECT_DOUBLE_EQ(period.getPeriod(), 2.0);
    // A refused value leaves the earlier period in place, so nobody who divides by it can meet a
    // zero.
    EXPECT_FALSE(period.setPeriod(0));
    EXPECT_DOUBLE_EQ(period.getPeriod(), 2.0);
    ASSERT_EQ(reports.texts.size(), 2u);
    EXPECT_EQ(reports.texts[1], "SimulationSystem::CPlane::setFFB_updateRealTimePeriod: Error inside "
                                "CPlane::setFFB_updateRealTimePeriod(realTimePeriod):\n\nReal-time period should be > "
                                "0! realTimePeriod = 0.000000 (result 20)");
    // The process-wide period may have been set earlier in the same run, under other settings, so
    // only its being positive can be checked here and no exact number.
    EXPECT_TRUE(CPlane::initFFB_updateRealTimePeriod());
    EXPECT_GT(CPlane::getFFB_updateRealTimePeriod(), 0);
}

TEST(PlaneSettings, ThePropellerBlurScaleFollowsItsSettingWithinItsLimits)
{
    // The reference speed at 200 rpm is one over the square of 200 A - B. The scale is the limited
    // setting in turns per second divided by that speed: an unset record gives 155 / 60, about
    // 2.583, over speed200.
    const double base = 200 * CPlane::CPropBlurCalculator_forVR::kDefaultA - CPlane::CPropBlurCalculator_forVR::kDefaultB;
    const double speed200 = 1 / (base * base);
    struct SCase
    {
        int setting;
        // When false, the setting is not written and its number in the case is ignored, which
        // separates an unset record (155) from an explicit 0, which is raised to the lower limit
        // of 23.25.
        bool set;
        bool valid;
        double rpm; // the limited setting
    };
    const SCase cases[] = {
        {0, false, true, 155}, {300, true, true, 300}, {1000, true, true, 310},
        {10, true, true, 23.25}, {0, true, true, 23.25}, {-1, true, false, 0},
    };
    for (const SCase& test : cases)
    {
        CReports reports;
        CSettingsScope settings;
        if (test.set)
            CCommonRecord<int>("graphics\\prop_blur_max_rpm_for_vr", 155).setValue(test.setting);
        CPlane::CPropBlurCalculator_forVR calculator;
        EXPECT_EQ(calculator.getScale(), -1);
        EXPECT_EQ(calculator.init(), 0);
        EXPECT_TRUE(calculator.isInitialized());
        // A negative setting is not limited like 0 or 10 but makes the calculator invalid, with
        // the scale left at -1. The init still returns 0 and counts as done, so the second call
        // below answers 5 for that case too.
        EXPECT_EQ(calculator.isValid(), test.valid) << test.setting;
        if (test.valid)
            EXPECT_NEAR(calculator.getScale(), (test.rpm / 60) / speed200, 1e-12) << test.setting;
        else
            EXPECT_EQ(calculator.getScale(), -1);
        EXPECT_TRUE(reports.texts.empty());
        EXPECT_EQ(calculator.init(), 5);
        EXPECT_EQ(reports.texts, (std::vector<std::string>{
                                     "SimulationSystem::CPlane::CPropBlurCalculator_forVR::init: PropBlurCalculator is "
                                     "allready initialized (result 5)"}));
    }

    // Declared outside the block so that it outlives the null settings: it is initialized without
    // them and used after they are back. It then holds the scale of the lower limit, 23.25, not
    // that of the default 155.
    CPlane::CPropBlurCalculator_forVR calculator;
    {
        CNoSettings none;
        ASSERT_EQ(calculator.init(), 0);
    }
    EXPECT_TRUE(calculator.isValid());
    EXPECT_NEAR(calculator.getScale(), (23.25 / 60) / speed200, 1e-12);
    double out = 0;
    // The sign of the rotation is carried over to the result while the size depends on the
    // absolute value, so -200 gives exactly the negative of the speed at 200.
    EXPECT_EQ(calculator.calcPropBlurRelativeRotationSpeed_default(-200, out), 0);
    EXPECT_NEAR(out, -speed200, 1e-12);
    // At zero only B is left in the formula, so the result is 1 / (B * B): a positive number and
    // not zero. Callers cannot take a result of 0 as the sign of a standing propeller.
    EXPECT_EQ(calculator.calcPropBlurRelativeRotationSpeed_default(0, out), 0);
    EXPECT_NEAR(out, 1 / (CPlane::CPropBlurCalculator_forVR::kDefaultB * CPlane::CPropBlurCalculator_forVR::kDefaultB),
                1e-9);
}
