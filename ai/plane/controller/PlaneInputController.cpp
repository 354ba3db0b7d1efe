// The player's aircraft controller: the registration of the numbered
// controls and the head-view snap keys.
#include "ai/plane/controller/PlaneInputController.h"

#include "platform/core/LimitedInt.h"
#include "platform/input/ControlIds.h"
#include "platform/input/InputBuffer.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
// Short names for the four control kinds, which keep each table row on one line. The kind goes
// unchanged to the input buffer's regControl; the snap keys, which have no row in the table, are
// registered with this one too.
constexpr int32_t kButton = inputinterface::CONTROL_BUTTON;
constexpr int32_t kStick = inputinterface::CONTROL_STICK_AXIS;
constexpr int32_t kLever = inputinterface::CONTROL_LEVER_AXIS;
// Used for the yaw and pitch of the MC_ controls and their _FREE forms; MC_ZOOM is registered as a
// stick axis instead.
constexpr int32_t kCamera = inputinterface::CONTROL_CAMERA_AXIS;

// The controls the aircraft's player registers: name, kind and response
// curve; the number is the program's id of the name.
struct SRegistration
{
    // The name is the key for everything done with a row: finding its number, registering the
    // control and releasing it. It has to match the spelling the control ids use, including odd
    // capitals such as "All_Guns_reLoad".
    const char* name;
    // One of the four kinds named above. It must suit the way the control is read:
    // isHeadViewSnapHeld, for one, passes over a control that asButton does not give back as a
    // button.
    int32_t kind;
    // The response curve's file, handed to regControl. Many rows share one file: the four wheel
    // brake levers use PC_WHEEL_BRAKES.cfg and the engine levers, from throttles to radiator
    // shutters, use PC_ENGINE_AXIS.cfg, so editing such a file changes all the controls that name
    // it.
    const char* curve;
};
// The order of the rows decides just the order of registration and release. The place of a control
// in the input items comes from its number, so rows can be moved or added anywhere without
// shifting the others. A name entered twice would be registered twice and the later result would
// take the item. Rows for engines come as one for all engines followed by those for engines 1 to
// 4. The head-view snap keys are kept out of this table because they get no item.
const SRegistration kRegistrations[] = {
    {"AutoLevelFlight", kButton, ""},
    {"AutoLevelFlight_to_Left", kButton, ""},
    {"AutoLevelFlight_to_Right", kButton, ""},
    {"RPC_YAW", kStick, "LuaScripts/PCCurves/PC_YAW.cfg"},
    {"RPC_PITCH", kStick, "LuaScripts/PCCurves/PC_PITCH.cfg"},
    {"RPC_ROLL", kStick, "LuaScripts/PCCurves/PC_ROLL.cfg"},
    {"Yaw_Reset", kButton, ""},
    {"RPC_YAW_TRIM", kStick, "LuaScripts/PCCurves/PC_YAW_TRIM.cfg"},
    {"RPC_PITCH_TRIM", kStick, "LuaScripts/PCCurves/PC_PITCH_TRIM.cfg"},
    {"RPC_ROLL_TRIM", kStick, "LuaScripts/PCCurves/PC_ROLL_TRIM.cfg"},
    {"Yaw_Trim_Switch_Left", kButton, ""},
    {"Yaw_Trim_Switch_Right", kButton, ""},
    {"Pitch_Trim_Switch_Up", kButton, ""},
    {"Pitch_Trim_Switch_Dn", kButton, ""},
    {"Roll_Trim_Switch_Left", kButton, ""},
    {"Roll_Trim_Switch_Right", kButton, ""},
    {"Trims_Reset", kButton, ""},
    {"RPC_ADJUSTABLE_STABILIZER", kStick, "LuaScripts/PCCurves/PC_ADJUSTABLE_STABILIZER.cfg"},
    {"Adjustable_Stabilizer_Up", kButton, ""},
    {"Adjustable_Stabilizer_Dn", kButton, ""},
    {"DiveSystem", kButton, ""},
    {"AirBrakes", kButton, ""},
    {"Flaps_Up", kButton, ""},
    {"Flaps_Dn", kButton, ""},
    {"Gear", kButton, ""},
    {"Gear_Up", kButton, ""},
    {"Gear_Dn", kButton, ""},
    {"TailWheel_Lock", kButton, ""},
    {"RPC_WHEEL_BRAKES", kLever, "LuaScripts/PCCurves/PC_WHEEL_BRAKES.cfg"},
    {"RPC_WHEEL_BRAKES_LEFT", kLever, "LuaScripts/PCCurves/PC_WHEEL_BRAKES.cfg"},
    {"RPC_WHEEL_BRAKES_RIGHT", kLever, "LuaScripts/PCCurves/PC_WHEEL_BRAKES.cfg"},
    {"RPC_WHEEL_BRAKES_CENTRAL", kLever, "LuaScripts/PCCurves/PC_WHEEL_BRAKES.cfg"},
    {"Parking_Brakes", kButton, ""},
    {"AutoRpmLimiter", kButton, ""},
    {"AutoAltitudinalCorrection", kButton, ""},
    {"AutoRadiators", kButton, ""},
    {"Select_All_Engines", kButton, ""},
    {"Select_Engine_1", kButton, ""},
    {"Select_Engine_2", kButton, ""},
    {"Select_Engine_3", kButton, ""},
    {"Select_Engine_4", kButton, ""},
    {"All_Engines_Switch", kButton, ""},
    {"Engine_1_Switch", kButton, ""},
    {"Engine_2_Switch", kButton, ""},
    {"Engine_3_Switch", kButton, ""},
    {"Engine_4_Switch", kButton, ""},
    {"All_Engines_Ignition", kButton, ""},
    {"Engine_1_Ignition", kButton, ""},
    {"Engine_2_Ignition", kButton, ""},
    {"Engine_3_Ignition", kButton, ""},
    {"Engine_4_Ignition", kButton, ""},
    {"Engine_Blip_Switch", kButton, ""},
    {"RPC_ALL_ENGINES_THROTTLES", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_1_THROTTLE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_2_THROTTLE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_3_THROTTLE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_4_THROTTLE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ALL_ENGINES_ALTITUDE_THROTTLES", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_1_ALTITUDE_THROTTLE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_2_ALTITUDE_THROTTLE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_3_ALTITUDE_THROTTLE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_4_ALTITUDE_THROTTLE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ALL_ENGINES_MIXTURES", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_1_MIXTURE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_2_MIXTURE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_3_MIXTURE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_4_MIXTURE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"All_Engines_Boost", kButton, ""},
    {"Engine_1_Boost", kButton, ""},
    {"Engine_2_Boost", kButton, ""},
    {"Engine_3_Boost", kButton, ""},
    {"Engine_4_Boost", kButton, ""},
    {"All_Engines_Superchargers", kButton, ""},
    {"Engine_1_Supercharger", kButton, ""},
    {"Engine_2_Supercharger", kButton, ""},
    {"Engine_3_Supercharger", kButton, ""},
    {"Engine_4_Supercharger", kButton, ""},
    {"RPC_ALL_ENGINES_TURBOSUPERCHARGERS", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_1_TURBOSUPERCHARGER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_2_TURBOSUPERCHARGER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_3_TURBOSUPERCHARGER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_4_TURBOSUPERCHARGER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"Engine_Interconnect_Turbo", kButton, ""},
    {"Engine_Interconnect_Prop", kButton, ""},
    {"RPC_ALL_ENGINES_PROPS_PITCH", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_1_PROP_PITCH", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_2_PROP_PITCH", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_3_PROP_PITCH", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_4_PROP_PITCH", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"All_Engines_Props_Pitch_Control_Mode", kButton, ""},
    {"Engine_1_Prop_Pitch_Control_Mode", kButton, ""},
    {"Engine_2_Prop_Pitch_Control_Mode", kButton, ""},
    {"Engine_3_Prop_Pitch_Control_Mode", kButton, ""},
    {"Engine_4_Prop_Pitch_Control_Mode", kButton, ""},
    {"All_Engines_Props_Pitch_Increase", kButton, ""},
    {"Engine_1_Prop_Pitch_Increase", kButton, ""},
    {"Engine_2_Prop_Pitch_Increase", kButton, ""},
    {"Engine_3_Prop_Pitch_Increase", kButton, ""},
    {"Engine_4_Prop_Pitch_Increase", kButton, ""},
    {"All_Engines_Props_Pitch_Decrease", kButton, ""},
    {"Engine_1_Prop_Pitch_Decrease", kButton, ""},
    {"Engine_2_Prop_Pitch_Decrease", kButton, ""},
    {"Engine_3_Prop_Pitch_Decrease", kButton, ""},
    {"Engine_4_Prop_Pitch_Decrease", kButton, ""},
    {"All_Engines_Props_Feathering", kButton, ""},
    {"Engine_1_Prop_Feathering", kButton, ""},
    {"Engine_2_Prop_Feathering", kButton, ""},
    {"Engine_3_Prop_Feathering", kButton, ""},
    {"Engine_4_Prop_Feathering", kButton, ""},
    {"RPC_ALL_ENGINES_IN_COWLS_SHUTTERS", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_1_IN_COWL_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_2_IN_COWL_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_3_IN_COWL_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_4_IN_COWL_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ALL_ENGINES_OUT_COWLS_SHUTTERS", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_1_OUT_COWL_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_2_OUT_COWL_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_3_OUT_COWL_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_4_OUT_COWL_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ALL_ENGINES_OIL_RADIATORS_SHUTTERS", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_1_OIL_RADIATOR_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_2_OIL_RADIATOR_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_3_OIL_RADIATOR_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_4_OIL_RADIATOR_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"All_Engines_Oil_Radiators_Control_Mode", kButton, ""},
    {"Engine_1_Oil_Radiator_Control_Mode", kButton, ""},
    {"Engine_2_Oil_Radiator_Control_Mode", kButton, ""},
    {"Engine_3_Oil_Radiator_Control_Mode", kButton, ""},
    {"Engine_4_Oil_Radiator_Control_Mode", kButton, ""},
    {"All_Engines_Oil_Radiators_Open", kButton, ""},
    {"Engine_1_Oil_Radiator_Open", kButton, ""},
    {"Engine_2_Oil_Radiator_Open", kButton, ""},
    {"Engine_3_Oil_Radiator_Open", kButton, ""},
    {"Engine_4_Oil_Radiator_Open", kButton, ""},
    {"All_Engines_Oil_Radiators_Close", kButton, ""},
    {"Engine_1_Oil_Radiator_Close", kButton, ""},
    {"Engine_2_Oil_Radiator_Close", kButton, ""},
    {"Engine_3_Oil_Radiator_Close", kButton, ""},
    {"Engine_4_Oil_Radiator_Close", kButton, ""},
    {"RPC_ALL_ENGINES_WATER_RADIATORS_SHUTTERS", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_1_WATER_RADIATOR_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_2_WATER_RADIATOR_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_3_WATER_RADIATOR_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"RPC_ENGINE_4_WATER_RADIATOR_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
    {"All_Engines_Water_Radiators_Control_Mode", kButton, ""},
    {"Engine_1_Water_Radiator_Control_Mode", kButton, ""},
    {"Engine_2_Water_Radiator_Control_Mode", kButton, ""},
    {"Engine_3_Water_Radiator_Control_Mode", kButton, ""},
    {"Engine_4_Water_Radiator_Control_Mode", kButton, ""},
    {"All_Engines_Water_Radiators_Open", kButton, ""},
    {"Engine_1_Water_Radiator_Open", kButton, ""},
    {"Engine_2_Water_Radiator_Open", kButton, ""},
    {"Engine_3_Water_Radiator_Open", kButton, ""},
    {"Engine_4_Water_Radiator_Open", kButton, ""},
    {"All_Engines_Water_Radiators_Close", kButton, ""},
    {"Engine_1_Water_Radiator_Close", kButton, ""},
    {"Engine_2_Water_Radiator_Close", kButton, ""},
    {"Engine_3_Water_Radiator_Close", kButton, ""},
    {"Engine_4_Water_Radiator_Close", kButton, ""},
    {"Canopy_Open_Close", kButton, ""},
    {"Canopy_Remove", kButton, ""},
    {"Window_Open_Close", kButton, ""},
    {"Set_Altimeter_Reference_Pressure", kButton, ""},
    {"Contact_Altimeter_Target_Altitude_Increase", kButton, ""},
    {"Contact_Altimeter_Target_Altitude_Decrease", kButton, ""},
    {"Cockpit_Lights", kButton, ""},
    {"Landing_Lights", kButton, ""},
    {"Navigation_Lights", kButton, ""},
    {"Formation_Lights", kButton, ""},
    {"Switch_Radio_Channel", kButton, ""},
    {"Radio_Volume_Increase", kButton, ""},
    {"Radio_Volume_Decrease", kButton, ""},
    {"Select_Fuel_Selector", kButton, ""},
    {"Turn_Fuel_Selector", kButton, ""},
    {"Select_Fuel_Pump", kButton, ""},
    {"Switch_Fuel_Pump", kButton, ""},
    {"Fuel_Dumping", kButton, ""},
    {"Jettison_FuelTank", kButton, ""},
    {"Switch_Fuel_Indicator", kButton, ""},
    {"Gunsight_Mode", kButton, ""},
    {"Gunsight_Adjustment", kButton, ""},
    {"Gunsight_Filter", kButton, ""},
    {"GS_DISTANCE", kStick, "LuaScripts/PCCurves/GC_AXIS.cfg"},
    {"GS_YAW", kStick, "LuaScripts/PCCurves/GC_AXIS.cfg"},
    {"GS_RESET", kButton, ""},
    {"TC_VISOR_YAW", kStick, "LuaScripts/PCCurves/VC_VISOR.cfg"},
    {"TC_VISOR_PITCH", kStick, "LuaScripts/PCCurves/VC_VISOR.cfg"},
    {"TC_VISOR_RESET", kButton, ""},
    {"AttackSiren", kButton, ""},
    {"TC_GUARD", kButton, ""},
    {"Gun_1_SafetyLock", kButton, ""},
    {"Gun_2_SafetyLock", kButton, ""},
    {"Gun_3_SafetyLock", kButton, ""},
    {"Gun_4_SafetyLock", kButton, ""},
    {"Gun_5_SafetyLock", kButton, ""},
    {"Gun_6_SafetyLock", kButton, ""},
    {"Gun_7_SafetyLock", kButton, ""},
    {"Gun_8_SafetyLock", kButton, ""},
    {"Gun_9_SafetyLock", kButton, ""},
    {"Gun_10_SafetyLock", kButton, ""},
    {"Gun_11_SafetyLock", kButton, ""},
    {"Gun_12_SafetyLock", kButton, ""},
    {"All_Guns_Fire", kButton, ""},
    {"Weapon_Group_1_Fire", kButton, ""},
    {"Weapon_Group_2_Fire", kButton, ""},
    {"Weapon_Group_3_Fire", kButton, ""},
    {"Gun_1_Fire", kButton, ""},
    {"Gun_2_Fire", kButton, ""},
    {"Gun_3_Fire", kButton, ""},
    {"Gun_4_Fire", kButton, ""},
    {"Gun_5_Fire", kButton, ""},
    {"Gun_6_Fire", kButton, ""},
    {"Gun_7_Fire", kButton, ""},
    {"Gun_8_Fire", kButton, ""},
    {"Gun_9_Fire", kButton, ""},
    {"Gun_10_Fire", kButton, ""},
    {"Gun_11_Fire", kButton, ""},
    {"Gun_12_Fire", kButton, ""},
    {"All_Guns_reLoad", kButton, ""},
    {"Gun_1_reLoad", kButton, ""},
    {"Gun_2_reLoad", kButton, ""},
    {"Gun_3_reLoad", kButton, ""},
    {"Gun_4_reLoad", kButton, ""},
    {"Gun_5_reLoad", kButton, ""},
    {"Gun_6_reLoad", kButton, ""},
    {"Gun_7_reLoad", kButton, ""},
    {"Gun_8_reLoad", kButton, ""},
    {"Gun_9_reLoad", kButton, ""},
    {"Gun_10_reLoad", kButton, ""},
    {"Gun_11_reLoad", kButton, ""},
    {"Gun_12_reLoad", kButton, ""},
    {"BombDoors_Toggle", kButton, ""},
    {"BombDoors_Open", kButton, ""},
    {"BombDoors_Close", kButton, ""},
    {"BombSafety_Toggle", kButton, ""},
    {"Throw_Bombs_Mode", kButton, ""},
    {"Throw_Bombs_Delay", kButton, ""},
    {"Throw_Bombs", kButton, ""},
    {"Throw_Bombs_Command", kButton, ""},
    {"Launch_Rockets_Mode", kButton, ""},
    {"Launch_Rockets", kButton, ""},
    {"Launch_Rockets_Command", kButton, ""},
    {"Jettison_Stores_Command", kButton, ""},
    {"Toggle_Repair", kButton, ""},
    {"Toggle_Refuel", kButton, ""},
    {"Toggle_Rearm", kButton, ""},
    {"TEST_COMMAND_Action", kButton, ""},
    {"TEST_COMMAND_ReservedAction", kButton, ""},
    {"TEST_COMMAND_IncreaseAltitude", kButton, ""},
    {"TEST_COMMAND_HoldSpeedMode", kButton, ""},
    {"TEST_COMMAND_DM_Animation_TestMode", kButton, ""},
    {"TEST_COMMAND_ContactPoints_ViewMode", kButton, ""},
    {"TEST_COMMAND_Aerodynamics_ViewMode", kButton, ""},
    {"TEST_COMMAND_ASS_Record", kButton, ""},
    {"TEST_COMMAND_ResetRecorderMemory", kButton, ""},
    {"AI_TURRET_CEASE_FIRE", kButton, ""},
    {"AI_TURRET_ACT_BY_YOURSELF", kButton, ""},
    {"AI_TURRET_ATTACK_BALLOONS", kButton, ""},
    {"AI_TURRET_ATTACK_GROUND", kButton, ""},
    {"AI_TURRET_SHORT_DISTANCE", kButton, ""},
    {"AI_TURRET_MEDIUM_DISTANCE", kButton, ""},
    {"AI_TURRET_NORMAL_DISTANCE", kButton, ""},
    {"AI_TURRET_CEASE_HEAVY_FIRE", kButton, ""},
    {"AI_TURRET_BACK_FIRE", kButton, ""},
    {"BC_HEAD_TRANS_X", kStick, ""},
    {"BC_HEAD_TRANS_Y", kStick, ""},
    {"BC_HEAD_TRANS_Z", kStick, ""},
    {"BC_HEAD_YAW", kStick, "LuaScripts/PCCurves/HEAD_AXIS_YAW.cfg"},
    {"BC_HEAD_PITCH", kStick, "LuaScripts/PCCurves/HEAD_AXIS_PITCH.cfg"},
    {"BC_HEAD_ROLL", kStick, ""},
    {"BC_HEAD_ZOOM", kStick, "LuaScripts/PCCurves/DEFAULT_AXIS.cfg"},
    {"BC_CHANGE_ROOM", kButton, ""},
    {"BC_LEAVE", kButton, ""},
    {"BC_EJECT", kButton, ""},
    {"BC_TO_GET_INTO", kButton, ""},
    {"BC_SIGNAL_GREETING", kButton, ""},
    {"BC_SIGNAL_LAUNCH_A_ROCKET", kButton, ""},
    {"BC_SIGNAL_DENOTE_ENEMY", kButton, ""},
    {"BC_SIGNAL_HAND_UP", kButton, ""},
    {"BC_SIGNAL_ATTACK", kButton, ""},
    {"BC_SIGNAL_FLAP_TO_HEAD", kButton, ""},
    {"BC_SIGNAL_DO_LIKE_ME", kButton, ""},
    {"BC_SIGNAL_BACK_TO_MISSION", kButton, ""},
    {"BC_SIGNAL_HOLD_FORMATION", kButton, ""},
    {"BC_SIGNAL_STAY_HERE", kButton, ""},
    {"BC_SIGNAL_PATROL", kButton, ""},
    {"BC_SIGNAL_PATROL_AIR", kButton, ""},
    {"BC_SIGNAL_PATROL_GROUND", kButton, ""},
    {"BC_SIGNAL_ATTACK_NEAREST_AIR_TARGET", kButton, ""},
    {"BC_SIGNAL_ATTACK_NEAREST_GROUND_TARGET", kButton, ""},
    {"BC_SIGNAL_LEAVE_GROUP", kButton, ""},
    {"BC_SIGNAL_RETURN_TO_BASE", kButton, ""},
    {"BC_SIGNAL_FORMATION_V", kButton, ""},
    {"BC_SIGNAL_FORMATION_COLUMN", kButton, ""},
    {"BC_SIGNAL_FORMATION_RIGHT_ARROW", kButton, ""},
    {"BC_SIGNAL_FORMATION_LEFT_ARROW", kButton, ""},
    {"BC_GUN0", kButton, ""},
    {"BC_GUN1", kButton, ""},
    {"BC_GUN2", kButton, ""},
    {"BC_GUN3", kButton, ""},
    {"BC_GUN4", kButton, ""},
    {"BC_GUN5", kButton, ""},
    {"BC_GUNFIRE", kButton, ""},
    {"MC_YAW", kCamera, "LuaScripts/PCCurves/CAM_ROTATE_YAW.cfg"},
    {"MC_PITCH", kCamera, "LuaScripts/PCCurves/CAM_ROTATE_PITCH.cfg"},
    {"MC_ZOOM", kStick, "LuaScripts/PCCurves/DEFAULT_AXIS.cfg"},
    {"MC_YAW_FREE", kCamera, "LuaScripts/PCCurves/CAM_ROTATE_YAW.cfg"},
    {"MC_PITCH_FREE", kCamera, "LuaScripts/PCCurves/CAM_ROTATE_PITCH.cfg"},
    {"BC_HEAD_FOV0", kButton, ""},
    {"BC_HEAD_FOV1", kButton, ""},
    {"BC_HEAD_FOV2", kButton, ""},
    {"BC_HEAD_FOV3", kButton, ""},
    {"BC_HEAD_FOV4", kButton, ""},
};
} // namespace

// Joins each registration row with the number found for its name. The result is shared by all
// controllers of this class and does not change once built; createInputs walks it to register the
// controls and uninit walks it again to release them by name.
const std::vector<CPlaneInputController::SControlEntry>& CPlaneInputController::getControlTable()
{
    // A local static is filled on the first call and C++ guarantees that this happens once, even
    // with several threads. The ids are therefore looked up at first use, not during start-up
    // before main, and a number found then stays in force for the rest of the run.
    static const std::vector<SControlEntry> table = [] {
        std::vector<SControlEntry> entries;
        for (const SRegistration& r : kRegistrations)
            entries.push_back({inputinterface::findControlId(r.name), r.name, r.kind, r.curve});
        return entries;
    }();
    return table;
}

// Names of the snap keys: eight that carry an angle from 0 to 315 in steps of 45, and three that
// end in a letter. They are registered by name alone and have no number, so createInputs puts them
// in m_SnapControls and not among the input items. Their order does not matter to the count, which
// treats all of them alike.
const std::vector<std::string>& CPlaneInputController::getSnapControlNames()
{
    static const std::vector<std::string> names = {"BC_HEAD_CV0",  "BC_HEAD_CV45",  "BC_HEAD_CV90",  "BC_HEAD_CV135",
                                                   "BC_HEAD_CV180", "BC_HEAD_CV225", "BC_HEAD_CV270", "BC_HEAD_CV315",
                                                   "BC_HEAD_CVU",  "BC_HEAD_CVD",   "BC_HEAD_CVA"};
    return names;
}

CPlaneInputController::CPlaneInputController(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CPlaneController(gid, owner, typeCode)
{
    // While the base constructor runs, a virtual call reaches the base's hearsCrewLoad, which
    // answers true. The kept answer is therefore taken again here, where the call resolves to the
    // version this class uses. A class derived from this one that overrides hearsCrewLoad has to
    // do the same in its own constructor.
    noteCrewLoadHearing();
}

// Registers the table's controls with the input buffer and stores each result under its number,
// then registers the snap keys in a list of their own and starts their count afresh. The input
// buffer must exist and the item list must already have its full size, since this method fills
// places and does not add any. What is registered here stays so until uninit releases it.
void CPlaneInputController::createInputs()
{
    inputinterface::InputBuffer* buffer = getInputBuffer();
    // A reference to the controller's own list, so the writes below are what later look-ups
    // through getInputItem find.
    std::vector<inputinterface::IControlValue*>& items = inputItems();
    // Rows whose number has no place in the list are passed over and not registered. With the 349
    // items that init asks for, numbers 0 to 348 are taken and 349 would be skipped. The sign is
    // tested before the cast, because a negative number turned into size_t becomes a huge one.
    for (const SControlEntry& entry : getControlTable())
        if (entry.number >= 0 && static_cast<size_t>(entry.number) < items.size())
            items[static_cast<size_t>(entry.number)] = buffer->regControl(entry.kind, entry.name, entry.curve);
    // A count left from an earlier registration would make a snap key look held with none pressed.
    m_iSnapCounter = 0;
    // Clearing this mark makes the next request count, even if the buffer's update count happens
    // to equal the step remembered from before.
    m_bSnapCounted = false;
    // Without this, running createInputs a second time would list each snap key twice, and one
    // press would add two to the count.
    m_SnapControls.clear();
    for (const std::string& name : getSnapControlNames())
        m_SnapControls.push_back(buffer->regControl(kButton, name));
    // The buffer is remembered, not owned. uninit releases the controls from this same buffer, and
    // isHeadViewSnapHeld takes its step number from it, so both keep to the buffer in which the
    // controls were registered.
    m_pRegisteredBuffer = buffer;
}

// Undoes createInputs: after the base's own clean-up it releases the controls and snap keys by
// name, then drops each pointer to them. A later createInputs can register everything anew.
bool CPlaneInputController::uninit()
{
    CPlaneController::uninit();
    // Null when createInputs has not run or when uninit has already been here. In both cases the
    // release is skipped, so a second call does not release a name twice, which matters if another
    // user has registered it meanwhile.
    if (inputinterface::InputBuffer* buffer = m_pRegisteredBuffer)
    {
        for (const SControlEntry& entry : getControlTable())
            buffer->unRegControl(entry.name);
        // The snap keys are not in the control table and need this loop of their own; a key added
        // to getSnapControlNames is covered here without further change.
        for (const std::string& name : getSnapControlNames())
            buffer->unRegControl(name);
    }
    // Marks the controls as released. From here until the next createInputs, isHeadViewSnapHeld
    // uses step 0 and has no keys to read.
    m_pRegisteredBuffer = nullptr;
    // The list holds plain pointers to controls that have just been released, so it must be
    // emptied before anything counts the keys again.
    m_SnapControls.clear();
    // The items are set to null but the list keeps its length, so numbers still index it and a
    // look-up meets null in place of a released control. On an empty list the fill does nothing.
    std::fill(inputItems().begin(), inputItems().end(), nullptr);
    return true;
}

// Keeps a running count of snap keys that are down, one up for a press and one down for a release,
// and answers whether it differs from zero. Press one key in step 10 and the count is 1; press a
// second in step 12 and it is 2; release the first in step 15 and it is 1, still held; release the
// other and it is 0. The count lives on changes alone, so this must be called in each step that
// brings a press or release.
bool CPlaneInputController::isHeadViewSnapHeld()
{
    // The presses and releases of one input step count once, however many
    // items are asked for in that step.
    const uint32_t step = m_pRegisteredBuffer ? m_pRegisteredBuffer->getUpdateCount() : 0;
    // Answers from the count already made in this step; counting again would take one press for
    // two. The flag is needed beside the step number because 0 is a valid step: without it, a
    // first request in step 0 could pass for one already counted.
    if (m_bSnapCounted && step == m_uSnapStep)
        return m_iSnapCounter != 0;
    m_bSnapCounted = true;
    // The step is remembered before the keys are read, so all further requests until the buffer's
    // next update take the short way above.
    m_uSnapStep = step;
    for (inputinterface::IControlValue* control : m_SnapControls)
    {
        // A registered control that is not given back as a button has no press or release flags to
        // read and adds nothing to the count.
        const inputinterface::ButtonValue* button = inputinterface::asButton(control);
        if (!button)
            continue;
        // The state is a set of flags. A button with a curve has it read from the curved value,
        // made an integer first; one without a curve gives it directly. The cast keeps the low
        // eight bits, so a curved value of 259 leaves 3.
        const auto state = static_cast<uint8_t>(button->hasCurve() ? core::limitedInt<int32_t>(button->getCurvedValue())
                                                                   : button->getValue());
        // Any press flag adds one, however many of its bits are set.
        if (state & inputinterface::BUTTON_PRESSES)
            ++m_iSnapCounter;
        // Tested on its own and not as an else, so a key pressed and released within one step goes
        // up and down again: from 0 to 1 and back to 0. Such a quick tap leaves the count as it
        // was and is not reported as held.
        if (state & inputinterface::BUTTON_RELEASES)
            --m_iSnapCounter;
    }
    return m_iSnapCounter != 0;
}

// Every request for a control passes through here, which makes it the place to keep the snap count
// up to date. The call below is made for its counting and its answer is dropped; after the first
// request of a step it costs no more than a comparison.
inputinterface::IControlValue* CPlaneInputController::getInputItem(int32_t typeCode, int32_t controlId)
{
    // The snap keys are counted on every request, so that a step's presses
    // and releases are seen whichever control is asked for first.
    isHeadViewSnapHeld();
    // The look-up itself is the base's and is not affected by the snap keys. Whoever wants to know
    // whether one is held asks isHeadViewSnapHeld.
    return CPlaneController::getInputItem(typeCode, controlId);
}
} // namespace SimulationSystem
