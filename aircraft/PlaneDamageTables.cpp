// The per-type systems damage tables (PlaneDamageTables.h).
#include "aircraft/PlaneDamageTables.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace SimulationSystem
{
namespace
{
// A row of a per-type table: the types it holds for and their entries.
template <typename Entry>
struct STypeRow
{
    // The order of the numbers has no effect, since the list is searched from end to end. A type
    // belongs in one row of a table only: rowOf stops at the first row that lists it, so entries
    // in a second row would not be reached.
    std::vector<int32_t> types;
    // Searched in order by part name, and the first match wins, so a name repeated within one row
    // would leave its later entry unused.
    std::vector<Entry> entries;
};
// Ties one named part to the number of the tank it belongs to. Several parts may share a number,
// which is how a hit on different pieces reaches the same tank.
struct STankEntry
{
    // Points at a string literal, which lasts as long as the program, so nothing here owns or
    // frees it. The lookups compare the text and not the address.
    const char* part;
    int32_t tank;
};
// Ties an ammunition part to a gun number, or to kAmmoIgnored when the part is known but stands
// for no gun. The ignored parts are listed on purpose: they answer DAMAGE_FOUND, while a part left
// out answers DAMAGE_NOT_LISTED.
struct SAmmoBoxEntry
{
    const char* part;
    int32_t gun;
    // When true, the gun number counts only if the caller's modification mask has
    // kAmmoBoxModificationBit set. Only the rows of types 13 and 17 use it.
    bool needsModification;
};
// Ties a part to a cockpit zone and a probability. Both values go to the caller as they stand; no
// random draw is made in the lookup.
struct SCockpitEntry
{
    const char* part;
    int32_t zone;
    double probability;
};
using STankRow = STypeRow<STankEntry>;
using SAmmoBoxRow = STypeRow<SAmmoBoxEntry>;
// Types 0 stands for every type without a row of its own.
using SCockpitRow = STypeRow<SCockpitEntry>;
using SDoorRow = STypeRow<SDoorEntry>;
// Differs from STypeRow in that the weight belongs to the row, so all parts named in it share one
// value. A type whose parts needed different weights would not fit this layout. It still works
// with rowOf, which asks of a row only that it has a types list.
struct SOxygenRow
{
    std::vector<int32_t> types;
    std::vector<const char*> parts;
    double weight;
};

// Each type from 1 to 84 except 75 has a row here, and findDamageTank turns 75 away before it
// searches. Tank numbers need be neither dense nor start at 0: type 67 uses 0, 2 and 3, and type
// 61 uses 1 and 2. As an example of shared tanks, "~ftank02", "~ftank03" and "~ftank04" of type 1
// all lead to tank 0, while "~ftank01" leads to tank 1.
const STankRow kTankRows[] = {
    {{1, 8, 33}, {{"~ftank02", 0}, {"~ftank03", 0}, {"~ftank04", 0}, {"~ftank01", 1}, {"~ftank05", 2}}},
    {{2, 6, 9, 13, 14, 18, 23, 24, 28, 34, 35, 36, 40, 44, 45, 46, 47, 53, 56, 66, 68, 69, 77}, {{"~ftank01", 0}, {"~ftank02", 0}}},
    {{3, 16, 20, 27, 37, 52, 62}, {{"~ftank01", 0}, {"~ftank02", 0}, {"~ftank03", 0}}},
    {{4, 5, 22}, {{"~ftank02", 0}, {"~ftank03", 0}, {"~ftank01", 1}, {"~ftank04", 2}}},
    {{7, 21}, {{"~ftank04", 0}, {"~ftank05", 0}, {"~ftank06", 0}, {"~ftank03", 1}, {"~ftank07", 2}, {"~ftank01", 3}, {"~ftank02", 3}, {"~ftank08", 4}, {"~ftank09", 4}}},
    {{10, 26}, {{"~ftank01", 0}, {"~ftank03", 1}, {"~ftank05", 2}, {"~ftank02", 3}, {"~ftank04", 4}}},
    {{11, 55, 81}, {{"~ftank01", 0}, {"~ftank02", 0}, {"~ftank03", 0}, {"~ftank04", 0}}},
    {{12}, {{"~ftank03", 1}, {"~ftank04", 1}, {"~ftank05", 1}, {"~ftank06", 1}, {"~ftank07", 1}, {"~ftank08", 2}, {"~ftank09", 2}, {"~ftank10", 2}, {"~ftank11", 2}, {"~ftank12", 2}, {"~ftank01", 3}, {"~ftank02", 3}, {"~ftank13", 4}, {"~ftank14", 4}}},
    {{15, 25, 71}, {{"~ftank01", 0}, {"~ftank02", 0}, {"~ftank03", 1}, {"~ftank04", 1}}},
    {{17}, {{"~ftank01", 0}, {"~ftank03", 0}, {"~ftank02", 1}, {"~ftank04", 2}}},
    {{19, 30, 80}, {{"~ftank02", 1}, {"~ftank03", 2}, {"~ftank01", 3}, {"~ftank04", 4}}},
    {{29, 54, 65}, {{"~ftank01", 0}, {"~ftank02", 1}, {"~ftank03", 2}}},
    {{31}, {{"~ftank01", 0}, {"~ftank02", 0}, {"~ftank03", 1}, {"~ftank04", 1}, {"~ftank05", 1}, {"~ftank06", 1}, {"~ftank07", 2}, {"~ftank08", 2}, {"~ftank09", 2}, {"~ftank10", 2}, {"~ftank11", 3}, {"~ftank12", 3}}},
    {{32}, {{"~ftank01", 0}, {"~ftank02", 1}, {"~ftank03", 2}, {"~ftank04", 3}}},
    {{38, 41, 42, 51, 70, 78, 79, 82}, {{"~ftank01", 0}}},
    {{39, 43, 48, 49, 50, 72, 73, 76, 83}, {{"~ftank01", 0}, {"~ftank02", 1}}},
    {{57}, {{"~ftank01", 1}, {"~ftank02", 2}, {"~ftank03", 2}, {"~ftank04", 2}, {"~ftank05", 3}, {"~ftank06", 3}, {"~ftank07", 3}, {"~ftank08", 4}}},
    {{58}, {{"~ftank01", 0}, {"~ftank02", 1}, {"~ftank03", 1}, {"~ftank04", 2}}},
    {{59}, {{"~ftank01", 1}, {"~ftank02", 1}, {"~ftank06", 2}, {"~ftank07", 2}, {"~ftank03", 3}, {"~ftank04", 3}, {"~ftank05", 3}, {"~ftank08", 4}, {"~ftank09", 4}, {"~ftank10", 4}}},
    {{60, 63}, {{"~ftank02", 0}, {"~ftank01", 1}, {"~ftank03", 2}}},
    {{61}, {{"~ftank01", 1}, {"~ftank02", 2}}},
    {{64}, {{"~ftank01", 1}, {"~ftank02", 1}, {"~ftank03", 2}, {"~ftank04", 2}}},
    {{67}, {{"~ftank01", 0}, {"~ftank02", 0}, {"~ftank03", 2}, {"~ftank04", 3}}},
    {{74}, {{"~ftank01", 0}, {"^2aftank02", 1}}},
    {{84}, {{"~ftank01", 1}, {"~ftank02", 1}, {"~ftank03", 1}, {"~ftank04", 1}, {"~ftank05", 1}, {"~ftank06", 2}, {"~ftank07", 2}, {"~ftank08", 2}, {"~ftank09", 2}, {"~ftank10", 2}}},
};
// The number in a part's name is not its gun number, so the pairs cannot be worked out by a
// formula: for type 2, "~gun04_ammo" and "~gun06_ammo" both feed gun 3, and "~gun05_ammo" feeds
// gun 4. Some types, such as 10 and 12, have no row, and their boxes come back as not listed.
const SAmmoBoxRow kAmmoBoxRows[] = {
    {{1, 22}, {{"~gun02_ammo", 1, false}, {"~gun01_ammo", kAmmoIgnored, false}}},
    {{2}, {{"~gun01_ammo", 2, false}, {"~gun04_ammo", 3, false}, {"~gun06_ammo", 3, false}, {"~gun05_ammo", 4, false}, {"~gun07_ammo", 4, false}, {"~gun02_ammo", kAmmoIgnored, false}, {"~gun03_ammo", kAmmoIgnored, false}}},
    {{3, 27}, {{"~gun01_ammo", 2, false}, {"~gun05_ammo", 2, false}, {"~gun07_ammo", 2, false}, {"~gun04_ammo", 3, false}, {"~gun06_ammo", 3, false}, {"~gun08_ammo", 3, false}, {"~gun02_ammo", kAmmoIgnored, false}, {"~gun03_ammo", kAmmoIgnored, false}}},
    {{4, 7, 21, 30, 59}, {{"~gun01_ammo", kAmmoIgnored, false}, {"~gun02_ammo", kAmmoIgnored, false}}},
    {{5, 18}, {{"~gun03_ammo", 2, false}, {"~gun01_ammo", kAmmoIgnored, false}, {"~gun02_ammo", kAmmoIgnored, false}}},
    {{6, 23, 34, 35, 53, 66}, {{"~gun03_ammo", 2, false}, {"~gun04_ammo", 3, false}, {"~gun05_ammo", 4, false}, {"~gun01_ammo", kAmmoIgnored, false}, {"~gun02_ammo", kAmmoIgnored, false}}},
    {{8, 33}, {{"~gun01_ammo", 0, false}, {"~gun02_ammo", 1, false}}},
    {{9}, {{"~gun02_ammo", 2, false}, {"~gun05_ammo", 3, false}, {"~gun01_ammo", 4, false}, {"~gun06_ammo", 5, false}, {"~gun03_ammo", kAmmoIgnored, false}, {"~gun04_ammo", kAmmoIgnored, false}}},
    {{11}, {{"~gun01_ammo", 2, false}, {"~gun05_ammo", 2, false}, {"~gun04_ammo", 3, false}, {"~gun06_ammo", 3, false}, {"~gun02_ammo", kAmmoIgnored, false}, {"~gun03_ammo", kAmmoIgnored, false}}},
    {{13}, {{"~gun02_ammo", kAmmoIgnored, false}, {"~gun03_ammo", kAmmoIgnored, false}, {"~gun01_ammo", 2, true}, {"~gun04_ammo", 3, true}}},
    {{14, 36}, {{"~gun01_ammo", 2, false}, {"~gun04_ammo", 3, false}, {"~gun02_ammo", kAmmoIgnored, false}, {"~gun03_ammo", kAmmoIgnored, false}}},
    {{15}, {{"~gun05_ammo", 4, false}, {"~gun06_ammo", 5, false}, {"~gun01_ammo", kAmmoIgnored, false}, {"~gun02_ammo", kAmmoIgnored, false}, {"~gun03_ammo", kAmmoIgnored, false}, {"~gun04_ammo", kAmmoIgnored, false}}},
    {{16}, {{"~gun01_ammo", kAmmoIgnored, false}, {"~gun02_ammo", kAmmoIgnored, false}, {"~gun04_ammo", kAmmoIgnored, false}, {"~gun06_ammo", kAmmoIgnored, false}}},
    {{17}, {{"~gun03_ammo", kAmmoIgnored, false}, {"~gun04_ammo", kAmmoIgnored, false}, {"~gun05_ammo", kAmmoIgnored, false}, {"~gun01_ammo", 0, true}, {"~gun02_ammo", 1, true}}},
    {{20}, {{"~gun02_ammo", 2, false}, {"~gun05_ammo", 2, false}, {"~gun03_ammo", 3, false}, {"~gun08_ammo", 3, false}, {"~gun01_ammo", kAmmoIgnored, false}, {"~gun04_ammo", kAmmoIgnored, false}, {"~gun06_ammo", kAmmoIgnored, false}, {"~gun07_ammo", kAmmoIgnored, false}}},
    {{24}, {{"~gun02_ammo", 2, false}, {"~gun04_ammo", 3, false}, {"~gun01_ammo", 4, false}, {"~gun06_ammo", 4, false}, {"~gun05_ammo", 5, false}, {"~gun07_ammo", 5, false}, {"~gun09_ammo", 6, false}, {"~gun08_ammo", 7, false}, {"~gun03_ammo", kAmmoIgnored, false}, {"~gun10_ammo", kAmmoIgnored, false}}},
    {{25}, {{"~gun05_ammo", 4, false}, {"~gun09_ammo", 4, false}, {"~gun06_ammo", 5, false}, {"~gun07_ammo", 6, false}, {"~gun08_ammo", 7, false}, {"~gun01_ammo", kAmmoIgnored, false}, {"~gun02_ammo", kAmmoIgnored, false}, {"~gun03_ammo", kAmmoIgnored, false}, {"~gun04_ammo", kAmmoIgnored, false}}},
    {{28}, {{"~gun03_ammo", 4, false}, {"~gun04_ammo", 5, false}, {"~gun01_ammo", kAmmoIgnored, false}, {"~gun02_ammo", kAmmoIgnored, false}, {"~gun05_ammo", kAmmoIgnored, false}, {"~gun06_ammo", kAmmoIgnored, false}}},
    {{29}, {{"~gun02_ammo", 2, false}, {"~gun03_ammo", 3, false}, {"~gun05_ammo", 4, false}, {"~gun06_ammo", 4, false}, {"~gun01_ammo", kAmmoIgnored, false}, {"~gun04_ammo", kAmmoIgnored, false}, {"~gun07_ammo", kAmmoIgnored, false}, {"~gun08_ammo", kAmmoIgnored, false}, {"~gun09_ammo", kAmmoIgnored, false}, {"~gun10_ammo", kAmmoIgnored, false}}},
    {{31}, {{"~gun05_ammo", 0, false}, {"~gun01_ammo", kAmmoIgnored, false}, {"~gun03_ammo", kAmmoIgnored, false}, {"~gun04_ammo", kAmmoIgnored, false}, {"~gun07_ammo", kAmmoIgnored, false}}},
    {{32}, {{"~gun02_ammo", 2, false}, {"~gun01_ammo", kAmmoIgnored, false}, {"~gun03_ammo", kAmmoIgnored, false}}},
    {{37}, {{"~gun03_ammo", 2, false}, {"~gun06_ammo", 3, false}, {"~gun01_ammo", 4, false}, {"~gun02_ammo", 4, false}, {"~gun07_ammo", 5, false}, {"~gun08_ammo", 5, false}, {"~gun04_ammo", kAmmoIgnored, false}, {"~gun05_ammo", kAmmoIgnored, false}}},
    {{51}, {{"~gun01_ammo", kAmmoIgnored, false}}},
    {{52, 62}, {{"~gun01_ammo", kAmmoIgnored, false}, {"~gun02_ammo", kAmmoIgnored, false}, {"~gun03_ammo", kAmmoIgnored, false}, {"~gun04_ammo", kAmmoIgnored, false}, {"~gun05_ammo", kAmmoIgnored, false}, {"~gun06_ammo", kAmmoIgnored, false}, {"~gun07_ammo", kAmmoIgnored, false}, {"~gun08_ammo", kAmmoIgnored, false}}},
    {{54}, {{"~gun01_ammo", kAmmoIgnored, false}, {"~gun02_ammo", kAmmoIgnored, false}, {"~gun03_ammo", kAmmoIgnored, false}, {"~gun04_ammo", kAmmoIgnored, false}, {"~gun05_ammo", kAmmoIgnored, false}, {"~gun06_ammo", kAmmoIgnored, false}}},
    {{55, 71}, {{"~gun01_ammo", 0, false}, {"~gun02_ammo", 1, false}, {"~gun03_ammo", 2, false}, {"~gun04_ammo", 3, false}}},
    {{56}, {{"~gun03_ammo", 2, false}, {"~gun04_ammo", 3, false}, {"~gun01_ammo", kAmmoIgnored, false}, {"~gun02_ammo", kAmmoIgnored, false}}},
    {{57}, {{"~gun03_ammo", 0, false}, {"~gun01_ammo", kAmmoIgnored, false}, {"~gun02_ammo", kAmmoIgnored, false}, {"~gun04_ammo", kAmmoIgnored, false}, {"~gun05_ammo", kAmmoIgnored, false}}},
    {{58}, {{"~gun02_ammo", 0, false}, {"~gun03_ammo", 1, false}, {"~gun01_ammo", 2, false}, {"~gun04_ammo", 3, false}}},
    {{60, 61}, {{"~gun02_ammo", 2, false}, {"~gun01_ammo", kAmmoIgnored, false}}},
    {{63}, {{"~gun14_ammo", 0, false}, {"~gun15_ammo", 1, false}, {"~gun13_ammo", 2, false}, {"~gun19_ammo", 2, false}, {"~gun23_ammo", 2, false}, {"~gun27_ammo", 2, false}, {"~gun16_ammo", 3, false}, {"~gun20_ammo", 3, false}, {"~gun24_ammo", 3, false}, {"~gun28_ammo", 3, false}, {"~gun01_ammo", kAmmoIgnored, false}, {"~gun02_ammo", kAmmoIgnored, false}, {"~gun03_ammo", kAmmoIgnored, false}, {"~gun04_ammo", kAmmoIgnored, false}, {"~gun05_ammo", kAmmoIgnored, false}, {"~gun06_ammo", kAmmoIgnored, false}, {"~gun07_ammo", kAmmoIgnored, false}, {"~gun08_ammo", kAmmoIgnored, false}, {"~gun09_ammo", kAmmoIgnored, false}, {"~gun10_ammo", kAmmoIgnored, false}, {"~gun11_ammo", kAmmoIgnored, false}, {"~gun12_ammo", kAmmoIgnored, false}, {"~gun17_ammo", kAmmoIgnored, false}, {"~gun18_ammo", kAmmoIgnored, false}, {"~gun21_ammo", kAmmoIgnored, false}, {"~gun22_ammo", kAmmoIgnored, false}, {"~gun25_ammo", kAmmoIgnored, false}, {"~gun26_ammo", kAmmoIgnored, false}}},
    {{65, 84}, {{"~gun01_ammo", kAmmoIgnored, false}, {"~gun02_ammo", kAmmoIgnored, false}, {"~gun03_ammo", kAmmoIgnored, false}, {"~gun04_ammo", kAmmoIgnored, false}}},
    {{67}, {{"~gun11_ammo", 10, false}, {"~gun12_ammo", 11, false}, {"~gun03_ammo", 4, false}, {"~gun06_ammo", 5, false}, {"~gun04_ammo", 8, false}, {"~gun10_ammo", 9, false}, {"~gun01_ammo", kAmmoIgnored, false}, {"~gun02_ammo", kAmmoIgnored, false}, {"~gun05_ammo", kAmmoIgnored, false}, {"~gun07_ammo", kAmmoIgnored, false}, {"~gun08_ammo", kAmmoIgnored, false}, {"~gun09_ammo", kAmmoIgnored, false}}},
    {{68}, {{"~gun01_ammo", 2, false}, {"~gun02_ammo", 3, false}, {"~gun05_ammo", 4, false}, {"~gun06_ammo", 5, false}, {"~gun03_ammo", kAmmoIgnored, false}, {"~gun04_ammo", kAmmoIgnored, false}, {"~gun07_ammo", kAmmoIgnored, false}, {"~gun08_ammo", kAmmoIgnored, false}}},
    {{75}, {{"~gun06_ammo", 0, false}, {"~gun07_ammo", 1, false}, {"~gun05_ammo", 2, false}, {"~gun08_ammo", 3, false}, {"~gun01_ammo", kAmmoIgnored, false}, {"~gun02_ammo", kAmmoIgnored, false}, {"~gun03_ammo", kAmmoIgnored, false}, {"~gun04_ammo", kAmmoIgnored, false}}},
    {{80}, {{"~gun04_ammo", 3, false}, {"~gun07_ammo", 3, false}, {"~gun05_ammo", 4, false}, {"~gun06_ammo", 5, false}, {"~gun01_ammo", kAmmoIgnored, false}, {"~gun02_ammo", kAmmoIgnored, false}, {"~gun03_ammo", kAmmoIgnored, false}}},
};
// The row for 0 is the fallback that findCockpitZone asks for by that number, and it must stay,
// because the result of that second search is used without a null test. No aircraft can match it
// directly, since types below 1 are refused earlier. A type that gets its own row stops using the
// fallback altogether, so its row has to name all of its parts.
const SCockpitRow kCockpitRows[] = {
    {{1, 5, 7, 8, 16, 17, 21}, {{"~Instr_L", 0, 0.1}, {"~Instr_C", 1, 0.1}, {"~Instr_R", 2, 0.1}}},
    {{3, 20, 27, 29, 30, 58, 59, 63, 64, 71, 75}, {{"~Instr_L", 0, 0.05}, {"~Instr_C", 1, 0.05}, {"~Instr_R", 2, 0.05}}},
    {{10, 26}, {{"Fuse_Ctl_0", 0, 0.1}, {"Fuse_Ctl_1_1", 1, 0.1}, {"Fuse_Ctl_2", 2, 0.1}}},
    {{22, 32, 33, 60, 61}, {{"~Instr_L", 0, 0.1}, {"~Instr_C", 1, 0.1}, {"~Instr_R", 2, 0.1}, {"Blister2", 3, 0.1}}},
    {{31}, {{"~Instr_C", 1, 0.05}, {"~Instr_L", 0, 0.1}, {"~Instr_R", 2, 0.1}, {"Blister3", 3, 0.1}}},
    {{51}, {{"~Instr_0_L", 0, 0.1}, {"~Instr_0_R", 1, 0.1}, {"~Instr_1_L", 2, 0.1}, {"~Instr_1_R", 3, 0.1}}},
    {{0}, {{"~Instr_C", 1, 0.05}, {"~Instr_L", 0, 0.1}, {"~Instr_R", 2, 0.1}}},
};
// Both parts of a two-part row carry the full weight, which is not split between them: for type 4,
// "Fuse_Ctl_2" and "WingR_Out_1" each give 0.03. The same name can weigh differently by type, as
// "Fuse_Ctl_5" does with 0.03 for type 7 and 0.05 for type 52.
const SOxygenRow kOxygenRows[] = {
    {{1, 2, 5, 6, 8, 9, 14, 17, 18, 22, 23, 24, 33, 34, 35, 37, 53, 66, 68}, {"Fuse_Ctl_3"}, 0.03},
    {{4}, {"Fuse_Ctl_2", "WingR_Out_1"}, 0.03},
    {{7, 21}, {"Fuse_Ctl_5"}, 0.03},
    {{10, 26}, {"Fuse_Ctl_4"}, 0.03},
    {{11, 16}, {"Fuse_Ctl_7"}, 0.03},
    {{13}, {"Fuse_Ctl_1"}, 0.03},
    {{15, 25}, {"Fuse_Ctl_9"}, 0.03},
    {{19, 80}, {"Fuse_Ctl_14", "Fuse_Ctl_15"}, 0.05},
    {{28, 32, 36, 60, 61, 67}, {"Fuse_Ctl_0"}, 0.03},
    {{30}, {"Fuse_Ctl_7", "Fuse_Ctl_11"}, 0.03},
    {{31}, {"EngCowl_Ctl_2"}, 0.03},
    {{41, 42}, {"Fuse_0"}, 0.03},
    {{52, 62}, {"Fuse_Ctl_5"}, 0.05},
    {{54}, {"^_Fuse_Ctl_7"}, 0.15},
    {{55}, {"Fuse_Ctl_14"}, 0.05},
    {{56}, {"Fuse_Ctl_2"}, 0.03},
    {{57}, {"Beam_Lft_7", "Beam_Rgt_7"}, 0.03},
    {{58}, {"EngCowl_Ctl_5"}, 0.03},
    {{59}, {"WingL_Cntr_0", "WingR_Cntr_0"}, 0.03},
    {{63}, {"~oxygen01", "~oxygen02"}, 0.03},
    {{64}, {"Fuse_Ctl_3"}, 0.05},
    {{65}, {"Fuse_Ctl_7"}, 0.15},
    {{71}, {"^EngCowl_Ctl_5"}, 0.03},
    {{75}, {"~oxygen01"}, 0.03},
    {{78}, {"~oxygen01", "~oxygen02"}, 0.1},
    {{81}, {"Fuse_Ctl_1"}, 0.05},
};
// In these rows the DOOR_FIXED entries hold 0 in the fourth place, while the DOOR_SCALED and
// DOOR_CONDITIONAL ones hold a number there. One row may mix the kinds, as types 54 and 65 do. An
// entry can list several numbers in its braces, and one number can appear under several parts: for
// type 31, 13201 stands under both "GearL_1" and "WheelL_0".
const SDoorRow kDoorRows[] = {
    {{1, 8, 33}, {{"WingL_In_0", {13200, 13201}, DOOR_SCALED, 11700, 0.4}, {"WingR_In_0", {13210, 13211}, DOOR_SCALED, 11710, 0.4}}},
    {{2, 6, 18, 23, 34, 35, 53, 66}, {{"Wing_MdlLft_5", {13210, 13211}, DOOR_SCALED, 11700, 0.4}, {"Wing_MdlRgt_5", {13220, 13221}, DOOR_SCALED, 11710, 0.4}}},
    {{3, 20}, {{"WingL_pod_0", {22005, 22105, 13200}, DOOR_SCALED, 11700, 0.3}, {"WingR_pod_0", {22205, 22305, 13210}, DOOR_SCALED, 11710, 0.3}}},
    {{5, 22}, {{"WingL_In_0", {13201}, DOOR_SCALED, 11700, 0.4}, {"WingR_In_0", {13211}, DOOR_SCALED, 11710, 0.4}}},
    {{7, 21}, {{"EngNacelle_Lft_0", {22005, 13200}, DOOR_SCALED, 14106, 0.3}, {"EngNacelle_Lft_1", {22015, 13200}, DOOR_SCALED, 14107, 0.3}, {"EngNacelle_Rgt_0", {22205, 13210}, DOOR_SCALED, 14206, 0.3}, {"EngNacelle_Rgt_1", {22215, 13210}, DOOR_SCALED, 14207, 0.3}, {"Fuse_Ctl_4", {22105, 22115}, DOOR_SCALED, 10210, 0.3}, {"Fuse_Ctl_9", {13220}, DOOR_SCALED, 10220, 0.3}}},
    {{9, 24, 37, 68}, {{"WingL_Mid_0", {13200, 13201}, DOOR_SCALED, 11120, 0.4}, {"WingR_Mid_0", {13210, 13211}, DOOR_SCALED, 11130, 0.4}}},
    {{10, 26}, {{"EngNacelle_Lft_0", {13200}, DOOR_SCALED, 11740, 0.3}, {"EngNacelle_Rgt_0", {13210}, DOOR_SCALED, 11750, 0.3}, {"Fuse_Ctl_7", {13220}, DOOR_SCALED, 10230, 0.3}}},
    {{14}, {{"WingL_Mid_0", {13210, 13211}, DOOR_SCALED, 11120, 0.2}, {"WingR_Mid_0", {13220, 13221}, DOOR_SCALED, 11130, 0.2}}},
    {{15, 25}, {{"EngNacelle_Lft_0", {13200}, DOOR_SCALED, 14106, 0.3}, {"EngNacelle_Lft_1", {13201}, DOOR_SCALED, 14107, 0.3}, {"EngNacelle_Rgt_0", {13210}, DOOR_SCALED, 14206, 0.3}, {"EngNacelle_Rgt_1", {13211}, DOOR_SCALED, 14207, 0.3}}},
    {{16}, {{"Fuse_Ctl_7", {13220}, DOOR_CONDITIONAL, 10240, 0.05}, {"WingL_pod_0", {13200}, DOOR_CONDITIONAL, 11700, 0.1}, {"WingR_pod_0", {13210}, DOOR_CONDITIONAL, 11710, 0.1}}},
    {{17}, {{"Fuse_Ctl_7", {13202, 13212}, DOOR_SCALED, 10240, 0.4}, {"WingL_In_0", {13200, 13201, 13220}, DOOR_SCALED, 11700, 0.4}, {"WingR_In_0", {13210, 13211, 13221}, DOOR_SCALED, 11710, 0.4}}},
    {{19}, {{"EngNacelle_Lft_0", {13200, 13202}, DOOR_SCALED, 14106, 0.15}, {"EngNacelle_Lft_1", {13201, 13203}, DOOR_SCALED, 14107, 0.15}, {"EngNacelle_Rgt_0", {13210, 13212}, DOOR_SCALED, 14206, 0.15}, {"EngNacelle_Rgt_1", {13211, 13213}, DOOR_SCALED, 14207, 0.15}, {"Fuse_Ctl_16", {13220, 13221}, DOOR_SCALED, 10220, 0.15}, {"Fuse_Ctl_4", {22005, 22015, 22025, 22035, 22105, 22115, 22125, 22135}, DOOR_SCALED, 10210, 0.1}}},
    {{27}, {{"WingL_pod_0", {13200}, DOOR_SCALED, 11700, 0.3}, {"WingR_pod_0", {13210}, DOOR_SCALED, 11710, 0.3}}},
    {{29}, {{"EngNacelle_Lft_1", {13201}, DOOR_SCALED, 14107, 0.3}, {"EngNacelle_Rgt_0", {13210}, DOOR_SCALED, 14206, 0.3}}},
    {{30}, {{"EngNacelle_Lft_0", {13200}, DOOR_SCALED, 14106, 0.1}, {"EngNacelle_Lft_1", {13201}, DOOR_SCALED, 14107, 0.1}, {"EngNacelle_Rgt_0", {13210}, DOOR_SCALED, 14206, 0.1}, {"EngNacelle_Rgt_1", {13211}, DOOR_SCALED, 14207, 0.1}, {"Fuse_Ctl_0", {13220, 13221}, DOOR_SCALED, 10200, 0.1}}},
    {{31}, {{"EngCowl_Ctl_3", {13220, 13221}, DOOR_FIXED, 0, 0.150390625}, {"GearL_0", {13200}, DOOR_FIXED, 0, 0.6}, {"GearL_1", {13201}, DOOR_FIXED, 0, 0.4}, {"GearR_0", {13210}, DOOR_FIXED, 0, 0.6}, {"GearR_1", {13211}, DOOR_FIXED, 0, 0.4}, {"WheelL_0", {13201}, DOOR_FIXED, 0, 0.4}, {"WheelR_0", {13211}, DOOR_FIXED, 0, 0.4}, {"WingL_In_0", {13202}, DOOR_FIXED, 0, 0.062428625808907505}, {"WingR_In_0", {13212}, DOOR_FIXED, 0, 0.062428625808907505}}},
    {{32}, {{"Fuse_Ctl_7", {13220}, DOOR_FIXED, 0, 0.07065217391304347}, {"GearL_0", {13200}, DOOR_FIXED, 0, 0.7}, {"GearL_1", {13201}, DOOR_FIXED, 0, 0.5}, {"GearR_0", {13210}, DOOR_FIXED, 0, 0.7}, {"GearR_1", {13211}, DOOR_FIXED, 0, 0.5}, {"WheelL_0", {13201}, DOOR_FIXED, 0, 0.5}, {"WheelR_0", {13211}, DOOR_FIXED, 0, 0.5}, {"WingL_In_0", {13202}, DOOR_FIXED, 0, 0.07819804504887377}, {"WingR_In_0", {13212}, DOOR_FIXED, 0, 0.07819804504887377}, {"~ocooler01", {14161}, DOOR_FIXED, 0, 0.2}, {"~wcooler01", {14181}, DOOR_FIXED, 0, 0.2}}},
    {{36}, {{"GearL_0", {13200}, DOOR_FIXED, 0, 0.4}, {"GearR_0", {13210}, DOOR_FIXED, 0, 0.4}}},
    {{52, 62}, {{"Fuse_Ctl_10", {13220}, DOOR_CONDITIONAL, 10240, 0.05}, {"WingL_Mid_0", {13200, 13201}, DOOR_CONDITIONAL, 11700, 0.05}, {"WingR_Mid_0", {13210, 13211}, DOOR_CONDITIONAL, 11710, 0.05}}},
    {{54}, {{"Fuse_Ctl_9", {13220, 13221}, DOOR_CONDITIONAL, 10240, 0.05}, {"GearL_0", {13200}, DOOR_FIXED, 0, 0.4}, {"GearR_0", {13210}, DOOR_FIXED, 0, 0.4}, {"^_WingL_In_0", {13201}, DOOR_CONDITIONAL, 11700, 0.05}, {"^_WingR_In_0", {13211}, DOOR_CONDITIONAL, 11710, 0.05}}},
    {{55}, {{"Fuse_Ctl_0", {13221}, DOOR_FIXED, 0, 0.3617963314358001}, {"Fuse_Ctl_8", {13202, 13212}, DOOR_FIXED, 0, 0.14775280898876406}, {"GearC_0", {13220}, DOOR_FIXED, 0, 0.3}, {"GearL_0", {13200}, DOOR_FIXED, 0, 0.4}, {"GearL_1", {13201}, DOOR_FIXED, 0, 0.3}, {"GearR_0", {13210}, DOOR_FIXED, 0, 0.4}, {"GearR_1", {13211}, DOOR_FIXED, 0, 0.3}, {"WheelL_0", {13201}, DOOR_FIXED, 0, 0.3}, {"WheelR_0", {13211}, DOOR_FIXED, 0, 0.3}}},
    {{56}, {{"GearL_0", {13200}, DOOR_FIXED, 0, 0.6}, {"GearL_1", {13201}, DOOR_FIXED, 0, 0.4}, {"GearR_0", {13210}, DOOR_FIXED, 0, 0.6}, {"GearR_1", {13211}, DOOR_FIXED, 0, 0.4}, {"WheelL_0", {13201}, DOOR_FIXED, 0, 0.4}, {"WheelR_0", {13211}, DOOR_FIXED, 0, 0.4}}},
    {{57}, {{"Beam_Lft_2", {13200, 13201}, DOOR_SCALED, 14106, 0.3}, {"Beam_Rgt_2", {13210, 13211}, DOOR_SCALED, 14207, 0.3}, {"Fuse_Ctl_0", {13220}, DOOR_SCALED, 10200, 0.3}}},
    {{58}, {{"Fuse_Ctl_8", {13220, 13221}, DOOR_FIXED, 0, 0.08648648648648649}, {"GearL_0", {13200}, DOOR_FIXED, 0, 0.6}, {"GearL_1", {13201}, DOOR_FIXED, 0, 0.4}, {"GearR_0", {13210}, DOOR_FIXED, 0, 0.6}, {"GearR_1", {13211}, DOOR_FIXED, 0, 0.4}, {"WheelL_0", {13201}, DOOR_FIXED, 0, 0.4}, {"WheelR_0", {13211}, DOOR_FIXED, 0, 0.4}, {"WingL_In_0", {13202}, DOOR_FIXED, 0, 0.17749529190207156}, {"WingR_In_0", {13212}, DOOR_FIXED, 0, 0.35633270321361055}}},
    {{59}, {{"EngNacelle_Lft_0", {13200}, DOOR_FIXED, 0, 0.2}, {"EngNacelle_Lft_1", {13201}, DOOR_FIXED, 0, 0.2}, {"EngNacelle_Rgt_0", {13210}, DOOR_FIXED, 0, 0.2}, {"EngNacelle_Rgt_1", {13211}, DOOR_FIXED, 0, 0.2}, {"Fuse_Ctl_0", {13220}, DOOR_FIXED, 0, 0.2}, {"Fuse_Ctl_8", {22005}, DOOR_FIXED, 0, 0.2}}},
    {{60, 61}, {{"Fuse_Ctl_7", {13220}, DOOR_FIXED, 0, 0.07065217391304347}, {"GearL_0", {13200}, DOOR_FIXED, 0, 0.7}, {"GearL_1", {13201}, DOOR_FIXED, 0, 0.5}, {"GearR_0", {13210}, DOOR_FIXED, 0, 0.7}, {"GearR_1", {13211}, DOOR_FIXED, 0, 0.5}, {"WheelL_0", {13201}, DOOR_FIXED, 0, 0.5}, {"WheelR_0", {13211}, DOOR_FIXED, 0, 0.5}, {"WingL_In_0", {13202}, DOOR_FIXED, 0, 0.07819804504887377}, {"WingR_In_0", {13212}, DOOR_FIXED, 0, 0.07819804504887377}}},
    {{65}, {{"Fuse_Ctl_9", {13220, 13221}, DOOR_CONDITIONAL, 10240, 0.05}, {"GearL_0", {13200}, DOOR_FIXED, 0, 0.4}, {"GearR_0", {13210}, DOOR_FIXED, 0, 0.4}, {"WingL_In_0", {13201}, DOOR_CONDITIONAL, 11700, 0.05}, {"WingR_In_0", {13211}, DOOR_CONDITIONAL, 11710, 0.05}}},
    {{67}, {{"Fuse_Ctl_10", {13220, 13221}, DOOR_FIXED, 0, 0.08}, {"GearL_0", {13200}, DOOR_FIXED, 0, 0.4}, {"GearR_0", {13210}, DOOR_FIXED, 0, 0.4}}},
    {{71}, {{"GearL_0", {13200}, DOOR_FIXED, 0, 0.4}, {"GearL_1", {13200}, DOOR_FIXED, 0, 0.4}, {"GearR_0", {13210}, DOOR_FIXED, 0, 0.4}, {"GearR_1", {13210}, DOOR_FIXED, 0, 0.4}, {"WheelL_0", {13200}, DOOR_FIXED, 0, 0.4}, {"WheelR_0", {13210}, DOOR_FIXED, 0, 0.4}, {"^WingL_In_0", {13202}, DOOR_FIXED, 0, 0.2}, {"^WingR_In_0", {13212}, DOOR_FIXED, 0, 0.2}}},
    {{75}, {{"EngNacelle_Lft_0", {13200}, DOOR_FIXED, 0, 0.17749529190207156}, {"EngNacelle_Lft_1", {13200}, DOOR_FIXED, 0, 0.17749529190207156}, {"EngNacelle_Rgt_0", {13210}, DOOR_FIXED, 0, 0.17749529190207156}, {"EngNacelle_Rgt_1", {13210}, DOOR_FIXED, 0, 0.17749529190207156}}},
    {{80}, {{"EngNacelle_Lft_0", {13200, 13202}, DOOR_SCALED, 14106, 0.15}, {"EngNacelle_Lft_1", {13201, 13203}, DOOR_SCALED, 14107, 0.15}, {"EngNacelle_Rgt_0", {13210, 13212}, DOOR_SCALED, 14206, 0.15}, {"EngNacelle_Rgt_1", {13211, 13213}, DOOR_SCALED, 14207, 0.15}, {"Fuse_Ctl_16", {13220, 13221}, DOOR_SCALED, 10220, 0.15}, {"Fuse_Ctl_4", {22105, 22115, 22125, 22135}, DOOR_SCALED, 10210, 0.1}}},
    {{84}, {{"^EngNacelle_Lft_0", {13200}, DOOR_SCALED, 14106, 0.1}, {"^EngNacelle_Lft_1", {13201}, DOOR_SCALED, 14107, 0.1}, {"^EngNacelle_Rgt_0", {13210}, DOOR_SCALED, 14206, 0.1}, {"^EngNacelle_Rgt_1", {13211}, DOOR_SCALED, 14207, 0.1}, {"^Fuse_Ctl_4", {13220, 13221}, DOOR_SCALED, 10200, 0.1}}},
};

// Types whose cockpit has no damage zones.
const std::vector<int32_t> kNoCockpitZones = {38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 69, 70, 72,
                                              73, 74, 76, 77, 78, 79, 82, 83, 84, 100};

// A plain linear search, so the lists need no sorting, and an empty list matches nothing.
bool listed(const std::vector<int32_t>& types, int32_t type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Null on either side gives false, even when both are null, which lets the lookups accept a null
// part and answer that it is not listed. The match is exact and includes case and any leading
// sign: "^_Fuse_Ctl_7" does not match "Fuse_Ctl_7".
bool same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// 85 to 99 are numbers of no aircraft: the tables hold them as faults.
bool isFaultType(int32_t type) { return type < 1 || type > kDamageTableTypes || (type >= 85 && type <= 99); }

// Shared by all five tables, since it needs only a types member from the row. It takes the two
// ends of the array as pointers and returns a pointer into the table itself, so nothing is copied
// and the caller has nothing to free.
template <typename Row>
const Row* rowOf(const Row* begin, const Row* end, int32_t type)
{
    for (const Row* row = begin; row != end; ++row)
        if (listed(row->types, type))
            return row;
    // Null means that no row names the type. Four of the lookups treat this as "nothing listed",
    // and the cockpit lookup answers it with its fallback row.
    return nullptr;
}
} // namespace

// Gives one of three answers: the type is not valid for this table, the part is not listed for the
// type, or it was found. The tank argument is written only in the last case, so a caller must look
// at the result before using it.
EDamageLookup findDamageTank(int32_t planeType, const char* part, int32_t& tank)
{
    // Type 75 is refused here alone; the ammunition, cockpit, oxygen and door lookups accept it
    // and have entries for it. This test comes before the search so that a bad type can be told
    // from an unknown part.
    if (planeType == 75 || isFaultType(planeType))
        return DAMAGE_BAD_TYPE;
    // The row is chosen by type first because the same part name means different tanks: "~ftank01"
    // is tank 1 for type 1, tank 0 for type 2 and tank 3 for type 7.
    if (const STankRow* row = rowOf(std::begin(kTankRows), std::end(kTankRows), planeType))
        for (const STankEntry& entry : row->entries)
            if (same(entry.part, part))
            {
                tank = entry.tank;
                return DAMAGE_FOUND;
            }
    // Reached both when the type has no row and when its row does not name the part; the caller
    // cannot tell these two cases apart.
    return DAMAGE_NOT_LISTED;
}

// Works like the tank lookup, with one more step: the aircraft's modifications can turn a listed
// gun into an ignored one. The gun argument is left as it was unless the result is DAMAGE_FOUND.
EDamageLookup findAmmunitionBox(int32_t planeType, const char* part, uint32_t modificationMask, int32_t& gun)
{
    if (isFaultType(planeType))
        return DAMAGE_BAD_TYPE;
    if (const SAmmoBoxRow* row = rowOf(std::begin(kAmmoBoxRows), std::end(kAmmoBoxRows), planeType))
        for (const SAmmoBoxEntry& entry : row->entries)
            if (same(entry.part, part))
            {
                // An entry that needs the modification falls back to kAmmoIgnored when the bit is
                // clear. For type 13, "~gun01_ammo" gives gun 2 with the bit set and kAmmoIgnored
                // without it, while "~gun02_ammo" is ignored either way. Other bits of the mask
                // have no effect.
                gun = entry.needsModification && !(modificationMask & kAmmoBoxModificationBit) ? kAmmoIgnored : entry.gun;
                // Found does not mean that there is a gun to damage: the caller still has to
                // compare gun with kAmmoIgnored before using it as a number.
                return DAMAGE_FOUND;
            }
    return DAMAGE_NOT_LISTED;
}

// Unlike the other lookups, this one gives a type without a row a default set of parts, so types
// that should have no zones must be named in kNoCockpitZones. Zone and probability are written
// together, and only when the part is found.
EDamageLookup findCockpitZone(int32_t planeType, const char* part, int32_t& zone, double& probability)
{
    if (isFaultType(planeType))
        return DAMAGE_BAD_TYPE;
    // This has to come before the row search. Without it, type 38, which has no row, would drop to
    // the fallback and report zones for "~Instr_C" and its neighbours.
    if (listed(kNoCockpitZones, planeType))
        return DAMAGE_NOT_LISTED;
    const SCockpitRow* row = rowOf(std::begin(kCockpitRows), std::end(kCockpitRows), planeType);
    // For example, type 2 has no row, so "~Instr_C" resolves to zone 1 with probability 0.05 and
    // "~Instr_L" to zone 0 with 0.1. Type 1 has its own row and gets 0.1 for both.
    if (!row)
        row = rowOf(std::begin(kCockpitRows), std::end(kCockpitRows), 0);
    for (const SCockpitEntry& entry : row->entries)
        if (same(entry.part, part))
        {
            zone = entry.zone;
            probability = entry.probability;
            return DAMAGE_FOUND;
        }
    // A part missing from a type's own row ends here; the fallback row is not tried a second time.
    // "Blister2" is thus found for type 22 but not for type 1.
    return DAMAGE_NOT_LISTED;
}

// Hands back the whole entry instead of a status and output values. The pointer leads into the
// constant table, so it stays valid until the program ends and must not be freed. The table is
// filled when the program starts up, so initialisers of static objects in other source files
// should not rely on this call.
const SDoorEntry* findDoorEntry(int32_t planeType, const char* part)
{
    // There is no separate test for a bad type here: such a number is in none of the rows, so it
    // ends in the same null as an unlisted part.
    if (const SDoorRow* row = rowOf(std::begin(kDoorRows), std::end(kDoorRows), planeType))
        for (const SDoorEntry& entry : row->entries)
            if (same(entry.part, part))
                return &entry;
    return nullptr;
}

// Follows the same three-way result as the tank lookup and leaves weight unchanged unless the part
// is found. Types that are valid but have no row, such as 3, answer DAMAGE_NOT_LISTED.
EDamageLookup findOxygenWeight(int32_t planeType, const char* part, double& weight)
{
    // Type 84 is refused by this lookup only, although it has rows in the tank, ammunition and
    // door tables. A row added for it in kOxygenRows would have no effect while this test stands.
    if (isFaultType(planeType) || planeType == 84)
        return DAMAGE_BAD_TYPE;
    if (const SOxygenRow* row = rowOf(std::begin(kOxygenRows), std::end(kOxygenRows), planeType))
        for (const char* name : row->parts)
            if (same(name, part))
            {
                // The weight comes from the row and not from the matched name, so it makes no
                // difference which of a row's parts was hit.
                weight = row->weight;
                return DAMAGE_FOUND;
            }
    return DAMAGE_NOT_LISTED;
}

// Takes no aircraft type, so the same eight names count alike for all aircraft. There is no status
// either: a result of 0 is how the caller learns that the part is not one of them, and a null part
// gives 0 as well.
double getExhaustManifoldWeight(const char* part)
{
    for (const char* name : {"EngCowl_Ctl_1", "EngCowl_Ctl_2", "Fuse_Ctl_5", "Fuse_Ctl_6"})
        if (same(name, part))
            return 0.03;
    // No name appears in both lists, so the order of the two loops does not affect the result:
    // "Fuse_Ctl_5" gives 0.03 and "Fuse_Ctl_2" gives 0.05. A name added to both would take 0.03,
    // as the first loop returns at once.
    for (const char* name : {"Fuse_Ctl_0", "Fuse_Ctl_1", "Fuse_Ctl_2", "Fuse_Ctl_3"})
        if (same(name, part))
            return 0.05;
    return 0;
}
} // namespace SimulationSystem
