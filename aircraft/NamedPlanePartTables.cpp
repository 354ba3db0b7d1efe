// The named-part tables of the aircraft types, one per type number, each
// ending with a terminator. Item indices follow the item list of the type
// file in data/Physics (the physics engine's items of that type); the
// convex names are those of the type's hit model.
#include "aircraft/NamedPlaneParts.h"

#include <array>
#include <vector>

namespace SimulationSystem
{
namespace
{
using TTable = std::vector<SNamedPlanePart>;

// The closing row of each table. Loops over a table stop at the null name and know no count, so a
// table without this row would be read past its end. Materials 0 and 0 with weight 1.0 pass the
// constructor's checks, so building it reports nothing.
SNamedPlanePart terminator()
{
    return SNamedPlanePart(nullptr, -1, -1, false, 0, 0, 1.0);
}

// A row for a convex that belongs to the hit model but takes no hits. Without a row
// buildPlaneCollisionMap would report the convex as missing; with this one it enters the map, and
// findPlanePart answers false without a report.
SNamedPlanePart notAPart(const char* name)
{
    // These fields must stay equal to kNotAPlanePart, since findPlanePart compares the whole
    // record. With zone 0 instead of -1 the comparison would fail, and the caller would get true
    // with item -2, which is no index into the item list.
    return SNamedPlanePart(name, -2, -1, false, 0, 0, 1.0);
}

// Type 1, the single-engine trainer. Items: 0 Fuselage, 1 WingL, 2 WingR,
// 3 Tail, 4 ElevatorL, 5 ElevatorR, 6 Rudder, 7 AileronL, 8 AileronR,
// 9 FlapL, 10 FlapR, 11 Engine1, 12 Propeller1, 13 GearL, 14 GearR,
// 15 TailWheel, 16 Canopy, 17 Cockpit.
TTable makeType1()
{
    // The columns are name, item, zone, hit flag, first material, second material and the weight
    // of the first: EngCowl_Ctl_0 is zone 0 of item 11, and a hit counts as metal with chance 0.7,
    // else as structure. Convexes may share a zone, as the two guns and their ammunition share
    // zone 4 of item 0. The name doesn't decide the item: Fuse_Ctl_4 belongs to item 0 but
    // Fuse_Ctl_5 to item 3, the tail. Rows may stand in any order, because they are found by name,
    // but a name may stand only once.
    return {
        {"EngCowl_Ctl_0", 11, 0, false, 2, 1, 0.7},
        {"EngCowl_Ctl_1", 11, 1, false, 2, 1, 0.7},
        {"EngCowl_Ctl_2", 11, 2, false, 2, 1, 0.7},
        {"EngCowl_Ctl_3", 11, 3, false, 2, 1, 0.7},
        {"Fuse_Ctl_0", 0, 0, false, 4, 0, 1.0},
        {"~Instr_L", 17, 0, false, 0, 0, 1.0},
        {"Fuse_Ctl_1", 0, 0, false, 4, 0, 1.0},
        {"Fuse_Ctl_2", 0, 1, false, 4, 0, 1.0},
        {"Fuse_Ctl_3", 0, 1, false, 4, 0, 1.0},
        {"~Instr_R", 17, 0, false, 0, 0, 1.0},
        {"Fuse_Ctl_4", 0, 2, false, 4, 0, 1.0},
        {"WingL_In_0", 1, 0, true, 4, 0, 1.0},
        {"WingL_In_1", 1, 1, true, 4, 0, 1.0},
        {"WingR_In_0", 2, 0, true, 4, 0, 1.0},
        {"WingR_In_1", 2, 1, true, 4, 0, 1.0},
        {"Blister0", 16, 0, false, 6, 2, 0.9},
        {"~Instr_C", 17, 0, false, 0, 0, 1.0},
        {"Eng0_Spin0", 12, 0, false, 2, 1, 0.5},
        {"Eng0_Blade1", 12, 1, false, 2, 0, 1.0},
        {"Eng0_Blade2", 12, 2, false, 2, 0, 1.0},
        {"Eng0_Blade3", 12, 3, false, 2, 0, 1.0},
        {"~armor01", 17, 1, false, 0, 0, 1.0},
        {"~eng01", 11, 4, false, 0, 0, 1.0},
        {"~ftank02", 0, 3, false, 0, 0, 1.0},
        {"~ftank03", 0, 3, false, 0, 0, 1.0},
        {"~ftank04", 0, 3, false, 0, 0, 1.0},
        {"~gun01", 0, 4, false, 0, 0, 1.0},
        {"~gun02", 0, 4, false, 0, 0, 1.0},
        {"~gun01_ammo", 0, 4, false, 0, 0, 1.0},
        {"~gun02_ammo", 0, 4, false, 0, 0, 1.0},
        {"~htank01", 11, 4, false, 0, 0, 1.0},
        {"~ocooler01", 11, 4, false, 0, 0, 1.0},
        {"~otank01", 11, 4, false, 0, 0, 1.0},
        {"~wcooler01", 11, 4, false, 0, 0, 1.0},
        {"~wtank01", 11, 4, false, 0, 0, 1.0},
        {"Fuse_Ctl_5", 3, 0, true, 4, 0, 1.0},
        {"Fuse_Ctl_6", 3, 1, true, 4, 0, 1.0},
        {"Fuse_Ctl_7", 3, 2, true, 4, 0, 1.0},
        {"Stab_L_0", 3, 3, true, 4, 0, 1.0},
        {"Stab_R_0", 3, 4, true, 4, 0, 1.0},
        {"Fin_Ctl_0", 3, 5, true, 4, 0, 1.0},
        {"WingL_Mid_0", 1, 2, true, 4, 0, 1.0},
        {"WingL_Mid_1", 1, 4, true, 4, 0, 1.0},
        {"~ftank01", 1, 3, false, 0, 0, 1.0},
        {"WingL_Out_0", 1, 5, true, 4, 0, 1.0},
        {"WingR_Mid_0", 2, 2, true, 4, 0, 1.0},
        {"WingR_Mid_1", 2, 4, true, 4, 0, 1.0},
        {"~ftank05", 2, 3, false, 0, 0, 1.0},
        {"WingR_Out_0", 2, 5, true, 4, 0, 1.0},
        {"FlapL_0", 9, 0, true, 2, 0, 1.0},
        {"FlapL_1", 9, 1, true, 2, 0, 1.0},
        {"FlapR_0", 10, 0, true, 2, 0, 1.0},
        {"FlapR_1", 10, 1, true, 2, 0, 1.0},
        {"Ailer_L_0", 7, 0, true, 3, 2, 0.6},
        {"Ailer_R_0", 8, 0, true, 3, 2, 0.6},
        {"Fin_Ctl_1", 3, 6, true, 4, 0, 1.0},
        {"Rudder_Ctl_0", 6, 0, true, 3, 2, 0.6},
        {"Stab_L_1", 3, 7, true, 4, 0, 1.0},
        {"Stab_R_1", 3, 8, true, 4, 0, 1.0},
        {"Elev_L_0", 4, 0, true, 3, 2, 0.6},
        {"Elev_R_0", 5, 0, true, 3, 2, 0.6},
        {"Blister1", 16, 1, true, 6, 2, 0.9},
        {"GearL_0", 13, 0, true, 1, 0, 1.0},
        {"GearR_0", 14, 0, true, 1, 0, 1.0},
        {"GearL_1", 13, 1, true, 1, 0, 1.0},
        {"GearR_1", 14, 1, true, 1, 0, 1.0},
        {"WheelL_0", 13, 2, true, 7, 1, 0.7},
        {"WheelR_0", 14, 2, true, 7, 1, 0.7},
        {"GearC_0", 15, 0, true, 1, 0, 1.0},
        {"WheelC_0", 15, 1, true, 7, 1, 0.7},
        terminator(),
    };
}

// Type 2, the all-metal twin. Items: 0 Fuselage, 1 WingL, 2 WingR, 3 Tail,
// 4 ElevatorL, 5 ElevatorR, 6 Rudder, 7 AileronL, 8 AileronR, 9 FlapL,
// 10 FlapR, 11 Engine1, 12 Engine2, 13 Propeller1, 14 Propeller2, 15 GearL,
// 16 GearR, 17 NoseGear, 18 Cockpit. The gear animators take no hits.
TTable makeType2()
{
    // The two engine sides mirror each other zone by zone: items 11 and 13 on one side, 12 and 14
    // on the other. The propeller names matter beyond the lookup, because
    // getEngineNumberByPartName reads the engine from them: Eng1_Blade3, item 14 zone 3, gives
    // engine 2, and so does ~eng02_scr2, while ~eng02 in item 12 gives 0. The three notAPart rows
    // at the end let the animators be found in the table although they take no hits.
    return {
        {"Fuse_Ctl_0", 0, 0, false, 2, 0, 1.0},
        {"Fuse_Ctl_1", 0, 0, false, 2, 0, 1.0},
        {"Fuse_Ctl_2", 0, 1, false, 2, 0, 1.0},
        {"Fuse_Ctl_3", 0, 1, false, 2, 0, 1.0},
        {"Fuse_Ctl_4", 0, 2, false, 2, 0, 1.0},
        {"Fuse_Ctl_5", 0, 2, false, 2, 0, 1.0},
        {"Fuse_Ctl_6", 0, 3, false, 2, 0, 1.0},
        {"~ftank03", 0, 4, false, 0, 0, 1.0},
        {"~gun01", 0, 5, false, 0, 0, 1.0},
        {"~gun02", 0, 5, false, 0, 0, 1.0},
        {"~gun01_ammo", 0, 5, false, 0, 0, 1.0},
        {"~gun02_ammo", 0, 5, false, 0, 0, 1.0},
        {"WingL_In_0", 1, 0, true, 2, 0, 1.0},
        {"WingL_In_1", 1, 1, true, 2, 0, 1.0},
        {"WingL_Mid_0", 1, 2, true, 2, 0, 1.0},
        {"WingL_Out_0", 1, 3, true, 2, 0, 1.0},
        {"~ftank01", 1, 4, false, 0, 0, 1.0},
        {"WingR_In_0", 2, 0, true, 2, 0, 1.0},
        {"WingR_In_1", 2, 1, true, 2, 0, 1.0},
        {"WingR_Mid_0", 2, 2, true, 2, 0, 1.0},
        {"WingR_Out_0", 2, 3, true, 2, 0, 1.0},
        {"~ftank02", 2, 4, false, 0, 0, 1.0},
        {"Fuse_Ctl_7", 3, 0, true, 2, 0, 1.0},
        {"Stab_L_0", 3, 1, true, 2, 0, 1.0},
        {"Stab_R_0", 3, 2, true, 2, 0, 1.0},
        {"Fin_Ctl_0", 3, 3, true, 2, 0, 1.0},
        {"Elev_L_0", 4, 0, true, 3, 2, 0.6},
        {"Elev_R_0", 5, 0, true, 3, 2, 0.6},
        {"Rudder_Ctl_0", 6, 0, true, 3, 2, 0.6},
        {"Ailer_L_0", 7, 0, true, 3, 2, 0.6},
        {"Ailer_R_0", 8, 0, true, 3, 2, 0.6},
        {"FlapL_0", 9, 0, true, 2, 0, 1.0},
        {"FlapR_0", 10, 0, true, 2, 0, 1.0},
        {"EngNacelle_Lft_0", 11, 0, true, 2, 0, 1.0},
        {"EngCowl_Lft_0", 11, 1, false, 2, 1, 0.7},
        {"EngCowl_Lft_1", 11, 2, false, 2, 1, 0.7},
        {"~eng01", 11, 3, false, 0, 0, 1.0},
        {"~otank01", 11, 3, false, 0, 0, 1.0},
        {"~ocooler01", 11, 3, false, 0, 0, 1.0},
        {"EngNacelle_Rgt_0", 12, 0, true, 2, 0, 1.0},
        {"EngCowl_Rgt_0", 12, 1, false, 2, 1, 0.7},
        {"EngCowl_Rgt_1", 12, 2, false, 2, 1, 0.7},
        {"~eng02", 12, 3, false, 0, 0, 1.0},
        {"~otank02", 12, 3, false, 0, 0, 1.0},
        {"~ocooler02", 12, 3, false, 0, 0, 1.0},
        {"Eng0_Spin0", 13, 0, false, 2, 1, 0.5},
        {"Eng0_Blade1", 13, 1, false, 2, 0, 1.0},
        {"Eng0_Blade2", 13, 2, false, 2, 0, 1.0},
        {"Eng0_Blade3", 13, 3, false, 2, 0, 1.0},
        {"~eng01_scr1", 13, 4, false, 0, 0, 1.0},
        {"Eng1_Spin0", 14, 0, false, 2, 1, 0.5},
        {"Eng1_Blade1", 14, 1, false, 2, 0, 1.0},
        {"Eng1_Blade2", 14, 2, false, 2, 0, 1.0},
        {"Eng1_Blade3", 14, 3, false, 2, 0, 1.0},
        {"~eng02_scr2", 14, 4, false, 0, 0, 1.0},
        {"GearL_0", 15, 0, true, 1, 0, 1.0},
        {"WheelL_0", 15, 1, true, 7, 1, 0.7},
        {"GearR_0", 16, 0, true, 1, 0, 1.0},
        {"WheelR_0", 16, 1, true, 7, 1, 0.7},
        {"GearC_0", 17, 0, true, 1, 0, 1.0},
        {"WheelC_0", 17, 1, true, 7, 1, 0.7},
        {"Blister0", 18, 0, false, 6, 2, 0.9},
        {"~Instr_L", 18, 1, false, 0, 0, 1.0},
        {"~Instr_R", 18, 1, false, 0, 0, 1.0},
        {"~armor01", 18, 2, false, 0, 0, 1.0},
        notAPart("LGear_animator_1"),
        notAPart("RGear_animator_1"),
        notAPart("CGear_animator_1"),
        terminator(),
    };
}

// Type 3, the single-seat fighting biplane with a rotary engine. Items:
// 0 Fuselage, 1 WingL1, 2 WingR1, 3 WingL2, 4 WingR2 (upper and lower wing
// halves), 5 Tail, 6 ElevatorL, 7 ElevatorR, 8 Rudder, 9 AileronL,
// 10 AileronR, 11 Engine1, 12 Propeller1, 13 GearL, 14 GearR, 15 Cockpit.
// Fabric over wood, a metal cowling, wooden struts, propeller and skid.
TTable makeType3()
{
    // Fabric rows carry 3, 4, 0.7: seven hits in ten count as fabric, the rest as wood. Struts,
    // skid and blades are of wood alone, so their second material is 0 and their weight must be
    // 1.0; the constructor refuses a lower weight for a single material. The struts belong to the
    // WingL1 and WingR1 items as zone 2, while WingL2 and WingR2 have only zones 0 and 1.
    return {
        {"EngCowl_Ctl_0", 11, 0, false, 2, 1, 0.7},
        {"EngCowl_Ctl_1", 11, 1, false, 2, 1, 0.7},
        {"~eng01", 11, 2, false, 0, 0, 1.0},
        {"~otank01", 11, 2, false, 0, 0, 1.0},
        {"Fuse_Ctl_0", 0, 0, false, 3, 4, 0.7},
        {"Fuse_Ctl_1", 0, 1, false, 3, 4, 0.7},
        {"Fuse_Ctl_2", 0, 2, false, 3, 4, 0.7},
        {"~ftank01", 0, 3, false, 0, 0, 1.0},
        {"~gun01", 0, 4, false, 0, 0, 1.0},
        {"~gun02", 0, 4, false, 0, 0, 1.0},
        {"~gun01_ammo", 0, 4, false, 0, 0, 1.0},
        {"~gun02_ammo", 0, 4, false, 0, 0, 1.0},
        {"WingL1_In_0", 1, 0, true, 3, 4, 0.7},
        {"WingL1_Out_0", 1, 1, true, 3, 4, 0.7},
        {"StrutL_0", 1, 2, true, 4, 0, 1.0},
        {"WingR1_In_0", 2, 0, true, 3, 4, 0.7},
        {"WingR1_Out_0", 2, 1, true, 3, 4, 0.7},
        {"StrutR_0", 2, 2, true, 4, 0, 1.0},
        {"WingL2_In_0", 3, 0, true, 3, 4, 0.7},
        {"WingL2_Out_0", 3, 1, true, 3, 4, 0.7},
        {"WingR2_In_0", 4, 0, true, 3, 4, 0.7},
        {"WingR2_Out_0", 4, 1, true, 3, 4, 0.7},
        {"Fuse_Ctl_3", 5, 0, true, 3, 4, 0.7},
        {"Stab_L_0", 5, 1, true, 3, 4, 0.7},
        {"Stab_R_0", 5, 2, true, 3, 4, 0.7},
        {"Fin_Ctl_0", 5, 3, true, 3, 4, 0.7},
        {"Skid_0", 5, 4, true, 4, 0, 1.0},
        {"Elev_L_0", 6, 0, true, 3, 4, 0.7},
        {"Elev_R_0", 7, 0, true, 3, 4, 0.7},
        {"Rudder_Ctl_0", 8, 0, true, 3, 4, 0.7},
        {"Ailer_L_0", 9, 0, true, 3, 4, 0.7},
        {"Ailer_R_0", 10, 0, true, 3, 4, 0.7},
        {"Eng0_Spin0", 12, 0, false, 2, 1, 0.5},
        {"Eng0_Blade1", 12, 1, false, 4, 0, 1.0},
        {"Eng0_Blade2", 12, 2, false, 4, 0, 1.0},
        {"GearL_0", 13, 0, true, 1, 0, 1.0},
        {"WheelL_0", 13, 1, true, 7, 1, 0.7},
        {"GearR_0", 14, 0, true, 1, 0, 1.0},
        {"WheelR_0", 14, 1, true, 7, 1, 0.7},
        {"Blister0", 15, 0, false, 6, 2, 0.9},
        {"~Instr_C", 15, 0, false, 0, 0, 1.0},
        terminator(),
    };
}

// Type 4, the two-seat reconnaissance biplane. Items: 0 Fuselage, 1 Cockpit,
// 2 WingL1, 3 WingL2, 4 WingR1, 5 WingR2, 6 Tail, 7 ElevatorL, 8 ElevatorR,
// 9 Rudder, 10 AileronL, 11 AileronR, 12 Engine1, 13 Propeller1, 14 GearL,
// 15 GearR, 16 Gunner. The gravity tanks sit in the upper wing halves.
TTable makeType4()
{
    // Item numbers hold for one type only. WingR1 is item 4 here but item 2 in type 3, so a WingR1
    // row copied from there unchanged would put its hits on WingL1. Zones shift as well: ~ftank02
    // takes zone 2 of WingL1, which makes the strut zone 3 here and zone 2 in type 3. The inner
    // engine parts are split, ~eng01 and ~otank01 in zone 2, ~wcooler01 and ~wtank01 in zone 3.
    return {
        {"EngCowl_Ctl_0", 12, 0, false, 2, 1, 0.7},
        {"EngCowl_Ctl_1", 12, 1, false, 2, 1, 0.7},
        {"~eng01", 12, 2, false, 0, 0, 1.0},
        {"~otank01", 12, 2, false, 0, 0, 1.0},
        {"~wcooler01", 12, 3, false, 0, 0, 1.0},
        {"~wtank01", 12, 3, false, 0, 0, 1.0},
        {"Fuse_Ctl_0", 0, 0, false, 3, 4, 0.7},
        {"Fuse_Ctl_1", 0, 1, false, 3, 4, 0.7},
        {"Fuse_Ctl_2", 0, 2, false, 3, 4, 0.7},
        {"~ftank01", 0, 3, false, 0, 0, 1.0},
        {"~camera", 0, 4, false, 0, 0, 1.0},
        {"~gun01", 0, 5, false, 0, 0, 1.0},
        {"~gun01_ammo", 0, 5, false, 0, 0, 1.0},
        {"Blister0", 1, 0, false, 6, 2, 0.9},
        {"~Instr_C", 1, 0, false, 0, 0, 1.0},
        {"WingL1_In_0", 2, 0, true, 3, 4, 0.7},
        {"WingL1_Out_0", 2, 1, true, 3, 4, 0.7},
        {"~ftank02", 2, 2, false, 0, 0, 1.0},
        {"StrutL_0", 2, 3, true, 4, 0, 1.0},
        {"WingL2_In_0", 3, 0, true, 3, 4, 0.7},
        {"WingL2_Out_0", 3, 1, true, 3, 4, 0.7},
        {"WingR1_In_0", 4, 0, true, 3, 4, 0.7},
        {"WingR1_Out_0", 4, 1, true, 3, 4, 0.7},
        {"~ftank03", 4, 2, false, 0, 0, 1.0},
        {"StrutR_0", 4, 3, true, 4, 0, 1.0},
        {"WingR2_In_0", 5, 0, true, 3, 4, 0.7},
        {"WingR2_Out_0", 5, 1, true, 3, 4, 0.7},
        {"Fuse_Ctl_3", 6, 0, true, 3, 4, 0.7},
        {"Stab_L_0", 6, 1, true, 3, 4, 0.7},
        {"Stab_R_0", 6, 2, true, 3, 4, 0.7},
        {"Fin_Ctl_0", 6, 3, true, 3, 4, 0.7},
        {"Skid_0", 6, 4, true, 4, 0, 1.0},
        {"Elev_L_0", 7, 0, true, 3, 4, 0.7},
        {"Elev_R_0", 8, 0, true, 3, 4, 0.7},
        {"Rudder_Ctl_0", 9, 0, true, 3, 4, 0.7},
        {"Ailer_L_0", 10, 0, true, 3, 4, 0.7},
        {"Ailer_R_0", 11, 0, true, 3, 4, 0.7},
        {"Eng0_Spin0", 13, 0, false, 2, 1, 0.5},
        {"Eng0_Blade1", 13, 1, false, 4, 0, 1.0},
        {"Eng0_Blade2", 13, 2, false, 4, 0, 1.0},
        {"GearL_0", 14, 0, true, 1, 0, 1.0},
        {"WheelL_0", 14, 1, true, 7, 1, 0.7},
        {"GearR_0", 15, 0, true, 1, 0, 1.0},
        {"WheelR_0", 15, 1, true, 7, 1, 0.7},
        {"Blister1", 16, 0, false, 6, 2, 0.9},
        {"~gun02", 16, 1, false, 0, 0, 1.0},
        {"~gun02_ammo", 16, 1, false, 0, 0, 1.0},
        {"~gunner", 16, 2, false, 0, 0, 1.0},
        terminator(),
    };
}

// Built on first use, never changed afterwards.
const std::array<TTable, 4>& tables()
{
    // The place in this list is the type number less one, so a new type goes at the end and the
    // array size grows with it; a size above the list's length would leave an empty table without
    // a terminator. The row constructors run here, so a row that breaks a material rule is
    // reported on the first call. A static local is initialised once, even when several threads
    // arrive together.
    static const std::array<TTable, 4> all = {makeType1(), makeType2(), makeType3(), makeType4()};
    return all;
}
} // namespace

// Taken from the array itself, so the upper bound in getNamedPlaneParts follows when a type is
// added. The first call builds the tables.
int32_t getNamedPlanePartTableCount()
{
    return static_cast<int32_t>(tables().size());
}

const SNamedPlanePart* getNamedPlaneParts(int32_t planeType)
{
    // Tested before the subtraction below, so that 0, a negative number or 5 gives null and not an
    // index outside the array.
    if (planeType < 1 || planeType > getNamedPlanePartTableCount())
        return nullptr;
    // Type 1 is index 0 and type 4 is index 3. The pointer is to the first row, and the caller
    // walks on until a null name. The vectors are not changed after they are built, so the rows
    // stay where they are and the pointer remains good.
    return tables()[static_cast<size_t>(planeType - 1)].data();
}
} // namespace SimulationSystem
