// The per-type tables of the aircraft's systems built into the program: the
// engines' propeller wash, the classic fuel-tank layout, the oil and water
// radiators and the wheels; and the wheels of the types the physics engine
// reads from their type files.
#include "aircraft/NamedPlaneParts.h"
#include "aircraft/PlaneTypeData.h"

#include "platform/physics/AeroplaneType.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace SimulationSystem
{
namespace
{
// Types run from 1 to this without a gap. Adding a type means raising it, or isKnownType turns the
// new number away.
constexpr int32_t kLastNumberedType = 84;
constexpr int32_t kSpecialType = 100;
// The radiator tables run over types 1 to this.
constexpr int32_t kLastRadiatorType = 100;

// Accepts 1 to 84 and 100; 0, 85 and 99 are all unknown.
bool isKnownType(int32_t type)
{
    return (type >= 1 && type <= kLastNumberedType) || type == kSpecialType;
}

bool listed(std::initializer_list<int32_t> types, int32_t type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// ---- Air wash ---------------------------------------------------------------

struct SAirWashRow
{
    // An initializer_list only points at its array, which lives as long as the row it was written
    // into. Rows therefore belong in static tables; a copy of a row shares the array and does not
    // own it.
    std::initializer_list<int32_t> types;
    std::initializer_list<SEngineAirWash> engines;
};

// The position of an entry in its row is the engine's index. For type 7 engines[0] gets the entry
// with -2.397 and engines[1] the one with 2.397. A row may hold no more than kMaxPlaneEngines
// entries, because the copy does not check.
const SAirWashRow kAirWashRows[] = {
    {{1}, {{1.5, {2.706, 0, 0}}}},
    {{7, 21, 83}, {{1.6, {2.608, -0.258, -2.397}}, {1.6, {2.608, -0.258, 2.397}}}},
    {{12}, {{1.45, {3.029, -0.329, -4.136}}, {1.45, {5.203, 0.285, 0}}, {1.45, {3.029, -0.329, 4.136}}}},
    {{55}, {{0, {-0.592, -0.72, -2.231}}, {0, {-0.592, -0.72, 2.231}}}},
    {{58, 71}, {{2.1336, {2.178, 0.232, 0}}}},
    {{78}, {{0, {-5.33, 0.816, 0}}}},
    {{100}, {{1.5, {0, 0, 0}}}},
};

// ---- Classic fuel tanks -------------------------------------------------------

struct SFuelTankRow
{
    std::initializer_list<int32_t> types;
    std::initializer_list<int32_t> parts;
};

// The order of the parts is the order of the tanks, and the command ids follow from it, so
// reordering a row changes which commands a tank gets. A part may repeat: type 33 has three
// separate tanks, all in part 0.
const SFuelTankRow kFuelTankRows[] = {
    {{1, 4, 5, 8, 17, 22, 58, 63, 71}, {0, 2, 4}},
    {{7, 10, 12, 19, 21, 26, 80}, {0, 2, 5, 3, 6}},
    {{15, 25}, {2, 5}},
    {{29}, {0, 2, 5}},
    {{30}, {0, 1, 4, 2, 5}},
    {{31}, {2, 0, 0, 4}},
    {{32}, {2, 0, 0, 3}},
    {{33, 54, 60, 61, 65}, {0, 0, 0}},
    {{57}, {0, 3, 1, 4, 6}},
    {{59}, {0, 2, 3, 2, 3}},
    {{64}, {0, 2, 6}},
    {{75}, {3, 2, 0, 5, 6}},
    {{84}, {1, 1, 1, 1, 2}},
};

// Types whose tanks are shown by the commands from 45600: one tank, or a
// second tank in the part given.
struct SSecondTankRow
{
    std::initializer_list<int32_t> types;
    int32_t secondPart; // -1: one tank
    // False leaves the second tank with the default command ids, as for type 72, whose second tank
    // is in part 7.
    bool secondIds;
};

// This table is searched before kFuelTankRows, so a type listed in both would take its tanks from
// here.
const SSecondTankRow kLateFuelTankRows[] = {
    {{38, 40, 41, 42, 44, 45, 46, 47, 69, 70, 79, 82}, -1, false},
    {{39, 50}, 7, true},
    {{43}, 9, true},
    {{48, 49}, 3, true},
    {{73, 76, 83}, 4, true},
    {{74}, 5, true},
    {{72}, 7, false},
};

// Each tank takes two consecutive ids from its base: tank 0 has 50600 and 50601, tank 1 has 50602
// and 50603.
constexpr int32_t kTankCommandBase = 50600;
constexpr int32_t kLateTankCommandBase = 45600;

// ---- Radiators ------------------------------------------------------------------

struct SRadiatorSpec
{
    int32_t part;
    // Only the oil table's value is used; fillRadiators clears it for water radiators.
    bool animated;
    int32_t commandId;
    // Counts from 1. Several radiators may serve the same engine.
    int32_t engine;
    // The damage convexes that belong to this one radiator, so several names can lead to the same
    // entry.
    std::vector<std::string> convexes;
};

// An empty list of radiators is a valid row: the type is known and has none.
struct SRadiatorRow
{
    std::vector<int32_t> types;
    std::vector<SRadiatorSpec> radiators;
};

// "~ocooler02" to "~ocooler07": every name of the stem with the numbers in
// between, two digits each.
std::vector<std::string> names(std::initializer_list<const char*> plain)
{
    return std::vector<std::string>(plain.begin(), plain.end());
}

// Both ends are included, and a first above last adds nothing. The number is padded to two digits,
// so 2 becomes "02", which the names in the model tables need in order to match.
void appendRange(std::vector<std::string>& out, const char* stem, int first, int last)
{
    for (int n = first; n <= last; ++n)
    {
        // snprintf cuts the text at 63 characters, so stems have to stay well below that.
        char text[64];
        std::snprintf(text, sizeof text, "%s%02d", stem, n);
        out.emplace_back(text);
    }
}

// The stems are worked through in turn, not interleaved: "~wcooler" 1 to 2 and "~wtank" 1 to 3
// give two cooler names followed by three tank names.
std::vector<std::string> ranges(std::initializer_list<std::pair<const char*, std::pair<int, int>>> parts)
{
    std::vector<std::string> out;
    for (const auto& [stem, span] : parts)
        appendRange(out, stem, span.first, span.second);
    return out;
}

// Both ends are included, so span(38, 38) is the single type 38.
std::vector<int32_t> span(int32_t first, int32_t last)
{
    std::vector<int32_t> out;
    for (int32_t t = first; t <= last; ++t)
        out.push_back(t);
    return out;
}

// Lists are put end to end in the order given; duplicates are kept, which does no harm to a search
// for membership.
std::vector<int32_t> join(std::initializer_list<std::vector<int32_t>> lists)
{
    std::vector<int32_t> out;
    for (const auto& list : lists)
        out.insert(out.end(), list.begin(), list.end());
    return out;
}

// The rows are built once, on the first call, and then shared by reference. That also keeps the
// strings and vectors out of the program's start-up. The lookup stops at the first row holding the
// type, so a type should stand in one row only.
const std::vector<SRadiatorRow>& oilRows()
{
    // The order of the radiators in a row is their index in the caller's array, and their command
    // ids rise with it: type 12 has 50610, 50611 and 50612 for engines 1, 2 and 3. Type 39 stands
    // apart from the span 40 to 50 because it has a cooler convex besides the tank.
    static const std::vector<SRadiatorRow> rows = {
        {{1, 2, 3, 4, 5, 6, 8, 11, 14, 16, 18, 20, 22, 23, 27, 32, 33, 34, 35, 51, 53, 58, 60, 61, 63, 66, 71},
         {{0, true, 50610, 1, names({"~ocooler01", "~otank01"})}}},
        {{7, 10, 15, 19, 21, 25, 26, 29, 75},
         {{2, false, 50610, 1, names({"~ocooler01", "~otank01"})}, {5, false, 50611, 2, names({"~ocooler02", "~otank02"})}}},
        {{9, 24, 37, 68}, {{0, true, 50610, 1, ranges({{"~ocooler", {2, 7}}, {"~otank", {2, 7}}})}}},
        {{12},
         {{2, false, 50610, 1, names({"~ocooler01", "~otank01"})},
          {0, true, 50611, 2, names({"~ocooler02", "~otank02"})},
          {5, false, 50612, 3, names({"~ocooler03", "~otank03"})}}},
        {{13, 56}, {{0, true, 50610, 1, names({"~ocooler01", "~otank01", "~otank02"})}}},
        {{17}, {{0, true, 50610, 1, names({"~ocooler01", "~ocooler02", "~otank01", "~otank02"})}}},
        {{28, 36, 67}, {{2, false, 50610, 1, names({"~ocooler01", "~otank01"})}}},
        {{30},
         {{1, false, 50610, 1, names({"~ocooler01", "~otank01"})}, {4, false, 50611, 2, names({"~ocooler02", "~otank02"})}}},
        {{31}, {{0, false, 50610, 1, names({"~ocooler01", "~ocooler02", "~otank02"})}}},
        {join({span(38, 38), span(40, 50), {69, 70, 72, 73, 74, 76, 77, 79, 82}}),
         {{0, true, 45610, 1, names({"~otank01"})}}},
        {{39}, {{0, true, 45610, 1, names({"~ocooler01", "~otank01"})}}},
        {{52, 62}, {{0, true, 50610, 1, names({"~ocooler01", "~ocooler02", "~otank01"})}}},
        {{54, 65}, {{0, true, 50610, 1, names({"~ocooler01", "~otank01"})}}},
        {{57},
         {{1, false, 50610, 1, names({"~ocooler01", "~ocooler02", "~otank01"})},
          {4, false, 50611, 2, names({"~ocooler03", "~ocooler04", "~otank02"})}}},
        {{59},
         {{4, false, 50610, 1, names({"~ocooler01", "~ocooler02", "~otank01"})},
          {5, false, 50611, 2, names({"~ocooler03", "~ocooler04", "~otank02"})}}},
        {{64},
         {{2, false, 50610, 1, names({"~ocooler01", "~otank01"})}, {6, false, 50611, 2, names({"~ocooler02", "~otank02"})}}},
        {{80},
         {{2, false, 50610, 1, names({"~ocooler01", "~otank01", "~otank03"})},
          {5, false, 50611, 2, names({"~ocooler02", "~otank02"})}}},
        {{83}, {{25, false, 45610, 1, names({"~otank01"})}, {26, false, 45611, 2, names({"~otank02"})}}},
        {{84},
         {{1, false, 50610, 1, names({"~ocooler01", "~otank01"})}, {5, false, 50611, 2, names({"~ocooler02", "~otank02"})}}},
        {{55, 81, 100}, {}},
    };
    return rows;
}

// Built once like the oil rows and searched in the same way. The types in the last row are listed
// with no radiators, and type 78 is among them, so water answers true for it where oil answers
// false.
const std::vector<SRadiatorRow>& waterRows()
{
    // Radiator index and engine are separate things. Type 7 has four radiators: the first two, in
    // parts 3 and 2, belong to engine 1, the last two, in parts 5 and 6, to engine 2.
    static const std::vector<SRadiatorRow> rows = {
        {{1, 5, 11, 17, 22, 31, 32, 60, 61}, {{0, false, 50650, 1, names({"~wtank01", "~wcooler01"})}}},
        {{2, 6, 18, 23, 34, 35, 53, 66},
         {{0, false, 50650, 1, names({"~wcooler01"})}, {0, false, 50651, 1, names({"~wcooler02"})}}},
        {{3, 20, 27}, {{0, false, 50650, 1, names({"~wcooler01"})}}},
        {{4}, {{0, false, 50650, 1, names({"~wtank01", "~wcooler01"})}, {0, false, 50651, 1, names({"~wcooler02"})}}},
        {{7, 21},
         {{3, false, 50650, 1, names({"~wcooler01"})},
          {2, false, 50651, 1, names({"~wcooler02", "~wtank01"})},
          {5, false, 50652, 2, names({"~wcooler03", "~wtank02"})},
          {6, false, 50653, 2, names({"~wcooler04"})}}},
        {{10, 26, 75}, {{2, false, 50650, 1, names({"~wcooler01"})}, {5, false, 50651, 2, names({"~wcooler02"})}}},
        {{14}, {{2, false, 50650, 1, names({"~wcooler01"})}, {3, false, 50651, 1, names({"~wcooler02"})}}},
        {{15, 25},
         {{3, false, 50650, 1, ranges({{"~wcooler", {1, 1}}, {"~wtank", {1, 3}}})},
          {6, false, 50651, 2, ranges({{"~wcooler", {2, 2}}, {"~wtank", {4, 6}}})}}},
        {{16}, {{0, false, 50650, 1, names({"~wcooler02", "~wtank01", "~wcooler01"})}}},
        {{19, 80},
         {{2, false, 50650, 1, ranges({{"~wcooler", {1, 4}}})}, {5, false, 50651, 2, ranges({{"~wcooler", {5, 8}}})}}},
        {{28}, {{4, false, 50650, 1, names({"~wcooler01", "~wtank01"})}}},
        {{36, 67}, {{2, false, 50650, 1, names({"~wcooler01"})}, {4, false, 50651, 1, names({"~wcooler02", "~wtank01"})}}},
        {{39}, {{7, false, 45650, 1, names({"~wcooler01", "~wtank01"})}}},
        {{40, 50}, {{7, false, 45650, 1, names({"~wtank01"})}}},
        {{41, 42, 46, 47, 77, 82}, {{0, false, 45650, 1, names({"~wcooler01"})}}},
        {{43}, {{0, false, 45650, 1, names({"~wcooler01", "~wtank01"})}}},
        {{45},
         {{0, false, 45650, 1, names({"~wtank01"})},
          {0, false, 45651, 1, names({"~wcooler01"})},
          {0, false, 45652, 1, names({"~wcooler02"})}}},
        {{48, 49}, {{3, false, 45650, 1, names({"~wcooler01"})}}},
        {{54, 65}, {{0, false, 50650, 1, ranges({{"~wcooler", {1, 1}}, {"~wtank", {1, 6}}})}}},
        {{56}, {{0, false, 50650, 1, ranges({{"~wcooler", {1, 4}}, {"~wtank", {1, 2}}})}}},
        {{57},
         {{1, false, 50650, 1, ranges({{"~wcooler", {1, 2}}, {"~wtank", {1, 3}}})},
          {4, false, 50651, 2, ranges({{"~wcooler", {3, 4}}, {"~wtank", {4, 6}}})}}},
        {{58, 63, 71}, {{0, false, 50650, 1, ranges({{"~wcooler", {1, 4}}, {"~wtank", {1, 1}}})}}},
        {{72}, {{0, false, 45650, 1, names({"~^2awtank01", "~^2awcooler01"})}}},
        {{73, 76}, {{4, false, 45650, 1, names({"~wcooler01", "~wtank01"})}}},
        {{74}, {{0, false, 45650, 1, names({"~fcooler01"})}}},
        {{83}, {{25, false, 45650, 1, names({"~fcooler01"})}, {26, false, 45651, 2, names({"~fcooler02"})}}},
        {{8, 9, 12, 13, 24, 29, 30, 33, 37, 38, 44, 51, 52, 55, 59, 62, 64, 68, 69, 70, 78, 79, 81, 84, 100}, {}},
    };
    return rows;
}

// The types 85 to 99 are numbers without aircraft; the oil table holds 78
// as out of range too.
bool fillRadiators(const std::vector<SRadiatorRow>& rows, int32_t type, bool oil, SPlaneRadiator (&out)[kPlaneRadiators])
{
    // False means that the number is out of range and out is untouched. True with nothing written
    // means a type without radiators. Thus 90 gives false, 100 gives true and no entries, and 78
    // gives false for oil only.
    if (type < 1 || type > kLastRadiatorType || (type > kLastNumberedType && type < kSpecialType) || (oil && type == 78))
        return false;
    for (const SRadiatorRow& row : rows)
    {
        if (std::find(row.types.begin(), row.types.end(), type) == row.types.end())
            continue;
        // Only as many entries are written as the row has; the rest of out keeps what the caller
        // put there, so the caller passes in cleared entries. A row may hold no more than
        // kPlaneRadiators radiators.
        size_t i = 0;
        for (const SRadiatorSpec& spec : row.radiators)
        {
            SPlaneRadiator& radiator = out[i++];
            radiator.convexNames = spec.convexes;
            radiator.effectCommandId = spec.commandId;
            radiator.part = spec.part;
            radiator.engine = spec.engine;
            // A water radiator is not animated, whatever its row says.
            radiator.animated = oil && spec.animated;
        }
        return true;
    }
    // A known type the tables do not list has no radiator.
    return true;
}

// ---- Wheels -----------------------------------------------------------------

// Types that have no wheels; the last one's exterior animation has a wheel
// set of its own.
constexpr int32_t kWheellessType = 78;

struct SWheelRow
{
    // The wheel's item in the damage model, the same kind of index that findNamedPartItem returns.
    int32_t item;
    double radius;
    // The wheel's place with the strut pushed fully in. Component 1 is height and component 2 runs
    // across the aircraft, negative on the left.
    double compressed[3];
    // The wheel's place with the strut fully out, which is the lower of the two in these rows.
    double extended[3];
};

// A wheel within this of the centre line stands on it (m).
constexpr double kCentreLineWidth = 0.024;

// Turns a table row into the caller's wheel. The strut's travel is not stored in the rows but
// worked out from the two end positions, so it cannot disagree with them.
void fillWheel(SPlaneWheel& wheel, const SWheelRow& row)
{
    wheel.itemIdx = row.item;
    wheel.radius = row.radius;
    std::copy(row.compressed, row.compressed + 3, wheel.posCompressed);
    std::copy(row.extended, row.extended + 3, wheel.posExtended);
    // The travel is the straight distance between the ends. For type 30's main wheel only the
    // height differs, from -1.344 to -1.571, which gives 0.227.
    double square = 0;
    for (int c = 0; c < 3; ++c)
        square += (row.compressed[c] - row.extended[c]) * (row.compressed[c] - row.extended[c]);
    wheel.strutTravel = std::sqrt(square);
}

// The item of a named part of the type, -1 when its table has none.
int32_t findNamedPartItem(int32_t planeType, const char* name)
{
    // The table ends at an entry with a null name. A type without a table takes the same way out
    // and gives -1.
    for (const SNamedPlanePart* part = getNamedPlaneParts(planeType); part && part->name; ++part)
        if (std::strcmp(part->name, name) == 0)
            return part->itemIdx;
    return -1;
}

// The wheels of one or more types, in the order in which they are handed out.
struct SWheelSet
{
    std::vector<int32_t> types;
    std::vector<SWheelRow> wheels;
};

// The same wheel on the other side of the plane of symmetry.
SWheelRow mirrored(const SWheelRow& wheel, int32_t item)
{
    SWheelRow out = wheel;
    out.item = item;
    // Only the sideways component changes sign; height, length and radius stay. Type 1's main
    // wheel at -1.355 has its twin at 1.355. The item must be given anew, as each wheel is its own
    // part.
    out.compressed[2] = -wheel.compressed[2];
    out.extended[2] = -wheel.extended[2];
    return out;
}

// Built once on the first call by the lambda, which lets the mirrored wheels be derived from the
// named ones. Changing a main wheel here therefore changes both sides.
const std::vector<SWheelSet>& wheelSets()
{
    static const std::vector<SWheelSet> sets = [] {
        const SWheelRow type1Main{23, 0.329, {0.598, -1.295, -1.355}, {0.646, -1.452, -1.354}};
        const SWheelRow type30Main{26, 0.562, {-0.648, -1.344, -2.589}, {-0.648, -1.571, -2.589}};
        const SWheelRow type38Main{33, 0.343, {0.289, -1.159, -0.773}, {0.289, -1.253, -0.773}};
        const SWheelRow type83Inner{41, 0.45, {0.635, -2.597, -0.899}, {0.635, -2.699, -0.899}};
        const SWheelRow type83Outer{42, 0.45, {0.635, -2.597, -2.176}, {0.635, -2.699, -2.176}};
        // The order in a set is the index of the wheel for the caller. Type 83 has inner and outer
        // on the left, then inner and outer on the right, items 41 to 44. The last set is empty on
        // purpose: its types are found and get a count of 0 rather than PLANE_TYPE_NO_ROW.
        return std::vector<SWheelSet>{
            {{1}, {type1Main, mirrored(type1Main, 24), {27, 0.149, {-4.489, -0.354, 0}, {-4.518, -0.415, 0}}}},
            {{30}, {type30Main, mirrored(type30Main, 27), {30, 0.331, {3.577, -1.766, 0}, {3.621, -2.015, 0}}}},
            {{38}, {type38Main, mirrored(type38Main, 29)}},
            {{83}, {type83Inner, type83Outer, mirrored(type83Inner, 43), mirrored(type83Outer, 44)}},
            {{kWheellessType, kSpecialType}, {}},
        };
    }();
    return sets;
}
} // namespace

// Three answers are possible: an unknown number, a known type without a row, and a row. Only the
// last writes to engines, and only as many entries as the row has, so the caller's other entries
// remain. Type 2 gives PLANE_TYPE_NO_ROW, type 90 PLANE_TYPE_UNKNOWN.
EPlaneTypeRow getPlaneTypeAirWash(int32_t planeType, SEngineAirWash (&engines)[kMaxPlaneEngines])
{
    if (!isKnownType(planeType))
        return PLANE_TYPE_UNKNOWN;
    for (const SAirWashRow& row : kAirWashRows)
    {
        if (!listed(row.types, planeType))
            continue;
        size_t i = 0;
        for (const SEngineAirWash& engine : row.engines)
            engines[i++] = engine;
        return PLANE_TYPE_ROW;
    }
    return PLANE_TYPE_NO_ROW;
}

// Fills the whole array for any number, with no check that the type is known. A type in neither
// table gets one tank in part 0 with the commands 50600 and 50601.
void getPlaneTypeFuelTanks(int32_t planeType, SClassicFuelTank (&tanks)[kClassicFuelTanks])
{
    // The clearing comes first because the array may hold another type's tanks, and a leftover
    // part would count as a tank.
    for (SClassicFuelTank& tank : tanks)
        tank = SClassicFuelTank();
    // The default first tank. A row of kFuelTankRows overwrites it, as for type 15, whose first
    // tank is in part 2; the late types keep it.
    tanks[0].part = 0;
    for (const SSecondTankRow& row : kLateFuelTankRows)
    {
        if (!listed(row.types, planeType))
            continue;
        tanks[0].commandIds[0] = kLateTankCommandBase;
        tanks[0].commandIds[1] = kLateTankCommandBase + 1;
        if (row.secondPart >= 0)
        {
            tanks[1].part = row.secondPart;
            if (row.secondIds)
            {
                tanks[1].commandIds[0] = kLateTankCommandBase + 2;
                tanks[1].commandIds[1] = kLateTankCommandBase + 3;
            }
        }
        // Leaving here matters: the loop at the end would replace the ids from 45600 by those from
        // 50600.
        return;
    }
    for (const SFuelTankRow& row : kFuelTankRows)
    {
        if (!listed(row.types, planeType))
            continue;
        // A row may list no more than kClassicFuelTanks parts.
        size_t i = 0;
        for (int32_t part : row.parts)
            tanks[i++].part = part;
        break;
    }
    // The ids go by tank index, not by part. For type 15 the tank in part 5 has index 1 and gets
    // 50602 and 50603. Tanks without a part keep their default ids.
    for (int32_t k = 0; k < kClassicFuelTanks; ++k)
        if (tanks[k].part >= 0)
        {
            tanks[k].commandIds[0] = kTankCommandBase + 2 * k;
            tanks[k].commandIds[1] = kTankCommandBase + 1 + 2 * k;
        }
}

// The oil flag makes type 78 out of range and lets the animated marks through.
bool getPlaneTypeOilRadiators(int32_t planeType, SPlaneRadiator (&radiators)[kPlaneRadiators])
{
    return fillRadiators(oilRows(), planeType, true, radiators);
}

// The same search without the oil flag, so no radiator comes out animated.
bool getPlaneTypeWaterRadiators(int32_t planeType, SPlaneRadiator (&radiators)[kPlaneRadiators])
{
    return fillRadiators(waterRows(), planeType, false, radiators);
}

// The count and the special mark are set on every path, even for an unknown number. Wheels from
// count upwards are not touched, so the caller must go by count. Type 1 gives three wheels, type
// 78 a row with none.
EPlaneTypeRow getPlaneTypeWheels(int32_t planeType, SPlaneWheel (&wheels)[kPlaneWheels], int32_t& count,
                                 bool& special)
{
    count = 0;
    // Only type 100 is special. It has an empty row, so it is reported together with a count of 0.
    special = planeType == kSpecialType;
    if (!isKnownType(planeType))
        return PLANE_TYPE_UNKNOWN;
    for (const SWheelSet& set : wheelSets())
    {
        if (std::find(set.types.begin(), set.types.end(), planeType) == set.types.end())
            continue;
        for (const SWheelRow& row : set.wheels)
            fillWheel(wheels[count++], row);
        return PLANE_TYPE_ROW;
    }
    return PLANE_TYPE_NO_ROW;
}

// Here the wheels come from the physics engine's type data and only the item numbers from the
// named parts. The result has the same form as that of getPlaneTypeWheels, but no answer tells why
// the count is 0.
void getOwnTypeWheels(const Kestrin::SAeroplaneType& type, int32_t planeType, SPlaneWheel (&wheels)[kPlaneWheels],
                      int32_t& count)
{
    // The wheels by side (left of the centre line, on it, right of it), in
    // the file's order.
    std::vector<const Kestrin::SWheelSpec*> sides[3];
    // Only pointers into type.wheels are kept, for the length of this call, so the specs are not
    // copied.
    for (const Kestrin::SWheelSpec& spec : type.wheels)
    {
        const double z = spec.position[2];
        // The limits themselves count as the centre: -0.5 goes left, 0.01 and 0.024 stand on the
        // line, 0.5 goes right.
        sides[z < -kCentreLineWidth ? 0 : z > kCentreLineWidth ? 2 : 1].push_back(&spec);
    }
    // The main wheels in left and right pairs first, then those on the
    // centre line.
    std::vector<std::pair<const Kestrin::SWheelSpec*, std::string>> ordered;
    // Numbers start at 0 on each side separately, giving "WheelL_0", "WheelR_0" and "WheelC_0".
    // The names must match the part table to the letter.
    auto named = [](char side, size_t n) { return std::string("Wheel") + side + "_" + std::to_string(n); };
    // The longer side sets the length of the loop, so uneven sides lose nothing: two left wheels
    // and one right one give L_0, R_0, L_1.
    for (size_t n = 0; n < std::max(sides[0].size(), sides[2].size()); ++n)
    {
        if (n < sides[0].size())
            ordered.emplace_back(sides[0][n], named('L', n));
        if (n < sides[2].size())
            ordered.emplace_back(sides[2][n], named('R', n));
    }
    for (size_t n = 0; n < sides[1].size(); ++n)
        ordered.emplace_back(sides[1][n], named('C', n));
    count = 0;
    for (const auto& [spec, convex] : ordered)
    {
        // Wheels beyond the array's size are dropped. Since the centre line comes last, its wheels
        // are the first to go.
        if (count >= kPlaneWheels)
            break;
        // A wheel that is skipped takes no place in the result, but its number stays used: without
        // "WheelL_0" in the table, "WheelL_1" still keeps its own name and moves up to the front.
        const int32_t item = findNamedPartItem(planeType, convex.c_str());
        if (item < 0)
            continue; // a wheel the hit model does not name is no item of ours
        SWheelRow row{item, spec->radius, {}, {}};
        for (int c = 0; c < 3; ++c)
            row.compressed[c] = row.extended[c] = spec->position[c];
        // The type gives one position, taken as the extended one; compression lifts the wheel by
        // the travel. A height of -1.5 with a travel of 0.2 gives -1.3 compressed, and fillWheel
        // then gets 0.2 back as the strut travel.
        row.compressed[1] += spec->travel;
        fillWheel(wheels[count++], row);
    }
}
} // namespace SimulationSystem
