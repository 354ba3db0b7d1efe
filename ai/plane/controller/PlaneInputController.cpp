// The player's aircraft controller: the registration of the numbered
// controls and the head-view snap keys.
#include "ai/plane/controller/PlaneInputController.h"

#include "platform/core/LimitedInt.h"
#include "platform/input/InputBuffer.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
constexpr int32_t kButton = inputinterface::CONTROL_BUTTON;
constexpr int32_t kStick = inputinterface::CONTROL_STICK_AXIS;
constexpr int32_t kLever = inputinterface::CONTROL_LEVER_AXIS;
constexpr int32_t kCamera = inputinterface::CONTROL_CAMERA_AXIS;
} // namespace

const std::vector<CPlaneInputController::SControlEntry>& CPlaneInputController::getControlTable()
{
    static const std::vector<SControlEntry> table = {
        {0, "AutoLevelFlight", kButton, ""},
        {1, "AutoLevelFlight_to_Left", kButton, ""},
        {2, "AutoLevelFlight_to_Right", kButton, ""},
        {3, "RPC_YAW", kStick, "LuaScripts/PCCurves/PC_YAW.cfg"},
        {4, "RPC_PITCH", kStick, "LuaScripts/PCCurves/PC_PITCH.cfg"},
        {5, "RPC_ROLL", kStick, "LuaScripts/PCCurves/PC_ROLL.cfg"},
        {6, "Yaw_Reset", kButton, ""},
        {7, "RPC_YAW_TRIM", kStick, "LuaScripts/PCCurves/PC_YAW_TRIM.cfg"},
        {8, "RPC_PITCH_TRIM", kStick, "LuaScripts/PCCurves/PC_PITCH_TRIM.cfg"},
        {9, "RPC_ROLL_TRIM", kStick, "LuaScripts/PCCurves/PC_ROLL_TRIM.cfg"},
        {10, "Yaw_Trim_Switch_Left", kButton, ""},
        {11, "Yaw_Trim_Switch_Right", kButton, ""},
        {12, "Pitch_Trim_Switch_Up", kButton, ""},
        {13, "Pitch_Trim_Switch_Dn", kButton, ""},
        {14, "Roll_Trim_Switch_Left", kButton, ""},
        {15, "Roll_Trim_Switch_Right", kButton, ""},
        {16, "Trims_Reset", kButton, ""},
        {17, "RPC_ADJUSTABLE_STABILIZER", kStick, "LuaScripts/PCCurves/PC_ADJUSTABLE_STABILIZER.cfg"},
        {18, "Adjustable_Stabilizer_Up", kButton, ""},
        {19, "Adjustable_Stabilizer_Dn", kButton, ""},
        {20, "DiveSystem", kButton, ""},
        {21, "AirBrakes", kButton, ""},
        {22, "Flaps_Up", kButton, ""},
        {23, "Flaps_Dn", kButton, ""},
        {24, "Gear", kButton, ""},
        {25, "Gear_Up", kButton, ""},
        {26, "Gear_Dn", kButton, ""},
        {27, "TailWheel_Lock", kButton, ""},
        {28, "RPC_WHEEL_BRAKES", kLever, "LuaScripts/PCCurves/PC_WHEEL_BRAKES.cfg"},
        {29, "RPC_WHEEL_BRAKES_LEFT", kLever, "LuaScripts/PCCurves/PC_WHEEL_BRAKES.cfg"},
        {30, "RPC_WHEEL_BRAKES_RIGHT", kLever, "LuaScripts/PCCurves/PC_WHEEL_BRAKES.cfg"},
        {31, "RPC_WHEEL_BRAKES_CENTRAL", kLever, "LuaScripts/PCCurves/PC_WHEEL_BRAKES.cfg"},
        {32, "Parking_Brakes", kButton, ""},
        {33, "AutoRpmLimiter", kButton, ""},
        {34, "AutoAltitudinalCorrection", kButton, ""},
        {35, "AutoRadiators", kButton, ""},
        {36, "Select_All_Engines", kButton, ""},
        {37, "Select_Engine_1", kButton, ""},
        {38, "Select_Engine_2", kButton, ""},
        {39, "Select_Engine_3", kButton, ""},
        {40, "Select_Engine_4", kButton, ""},
        {41, "All_Engines_Switch", kButton, ""},
        {42, "Engine_1_Switch", kButton, ""},
        {43, "Engine_2_Switch", kButton, ""},
        {44, "Engine_3_Switch", kButton, ""},
        {45, "Engine_4_Switch", kButton, ""},
        {46, "All_Engines_Ignition", kButton, ""},
        {47, "Engine_1_Ignition", kButton, ""},
        {48, "Engine_2_Ignition", kButton, ""},
        {49, "Engine_3_Ignition", kButton, ""},
        {50, "Engine_4_Ignition", kButton, ""},
        {51, "Engine_Blip_Switch", kButton, ""},
        {52, "RPC_ALL_ENGINES_THROTTLES", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {53, "RPC_ENGINE_1_THROTTLE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {54, "RPC_ENGINE_2_THROTTLE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {55, "RPC_ENGINE_3_THROTTLE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {56, "RPC_ENGINE_4_THROTTLE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {57, "RPC_ALL_ENGINES_ALTITUDE_THROTTLES", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {58, "RPC_ENGINE_1_ALTITUDE_THROTTLE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {59, "RPC_ENGINE_2_ALTITUDE_THROTTLE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {60, "RPC_ENGINE_3_ALTITUDE_THROTTLE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {61, "RPC_ENGINE_4_ALTITUDE_THROTTLE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {62, "RPC_ALL_ENGINES_MIXTURES", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {63, "RPC_ENGINE_1_MIXTURE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {64, "RPC_ENGINE_2_MIXTURE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {65, "RPC_ENGINE_3_MIXTURE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {66, "RPC_ENGINE_4_MIXTURE", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {67, "All_Engines_Boost", kButton, ""},
        {68, "Engine_1_Boost", kButton, ""},
        {69, "Engine_2_Boost", kButton, ""},
        {70, "Engine_3_Boost", kButton, ""},
        {71, "Engine_4_Boost", kButton, ""},
        {72, "All_Engines_Superchargers", kButton, ""},
        {73, "Engine_1_Supercharger", kButton, ""},
        {74, "Engine_2_Supercharger", kButton, ""},
        {75, "Engine_3_Supercharger", kButton, ""},
        {76, "Engine_4_Supercharger", kButton, ""},
        {77, "RPC_ALL_ENGINES_TURBOSUPERCHARGERS", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {78, "RPC_ENGINE_1_TURBOSUPERCHARGER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {79, "RPC_ENGINE_2_TURBOSUPERCHARGER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {80, "RPC_ENGINE_3_TURBOSUPERCHARGER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {81, "RPC_ENGINE_4_TURBOSUPERCHARGER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {82, "Engine_Interconnect_Turbo", kButton, ""},
        {83, "Engine_Interconnect_Prop", kButton, ""},
        {84, "RPC_ALL_ENGINES_PROPS_PITCH", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {85, "RPC_ENGINE_1_PROP_PITCH", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {86, "RPC_ENGINE_2_PROP_PITCH", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {87, "RPC_ENGINE_3_PROP_PITCH", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {88, "RPC_ENGINE_4_PROP_PITCH", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {89, "All_Engines_Props_Pitch_Control_Mode", kButton, ""},
        {90, "Engine_1_Prop_Pitch_Control_Mode", kButton, ""},
        {91, "Engine_2_Prop_Pitch_Control_Mode", kButton, ""},
        {92, "Engine_3_Prop_Pitch_Control_Mode", kButton, ""},
        {93, "Engine_4_Prop_Pitch_Control_Mode", kButton, ""},
        {94, "All_Engines_Props_Pitch_Increase", kButton, ""},
        {95, "Engine_1_Prop_Pitch_Increase", kButton, ""},
        {96, "Engine_2_Prop_Pitch_Increase", kButton, ""},
        {97, "Engine_3_Prop_Pitch_Increase", kButton, ""},
        {98, "Engine_4_Prop_Pitch_Increase", kButton, ""},
        {99, "All_Engines_Props_Pitch_Decrease", kButton, ""},
        {100, "Engine_1_Prop_Pitch_Decrease", kButton, ""},
        {101, "Engine_2_Prop_Pitch_Decrease", kButton, ""},
        {102, "Engine_3_Prop_Pitch_Decrease", kButton, ""},
        {103, "Engine_4_Prop_Pitch_Decrease", kButton, ""},
        {104, "All_Engines_Props_Feathering", kButton, ""},
        {105, "Engine_1_Prop_Feathering", kButton, ""},
        {106, "Engine_2_Prop_Feathering", kButton, ""},
        {107, "Engine_3_Prop_Feathering", kButton, ""},
        {108, "Engine_4_Prop_Feathering", kButton, ""},
        {109, "RPC_ALL_ENGINES_IN_COWLS_SHUTTERS", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {110, "RPC_ENGINE_1_IN_COWL_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {111, "RPC_ENGINE_2_IN_COWL_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {112, "RPC_ENGINE_3_IN_COWL_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {113, "RPC_ENGINE_4_IN_COWL_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {114, "RPC_ALL_ENGINES_OUT_COWLS_SHUTTERS", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {115, "RPC_ENGINE_1_OUT_COWL_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {116, "RPC_ENGINE_2_OUT_COWL_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {117, "RPC_ENGINE_3_OUT_COWL_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {118, "RPC_ENGINE_4_OUT_COWL_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {119, "RPC_ALL_ENGINES_OIL_RADIATORS_SHUTTERS", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {120, "RPC_ENGINE_1_OIL_RADIATOR_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {121, "RPC_ENGINE_2_OIL_RADIATOR_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {122, "RPC_ENGINE_3_OIL_RADIATOR_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {123, "RPC_ENGINE_4_OIL_RADIATOR_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {124, "All_Engines_Oil_Radiators_Control_Mode", kButton, ""},
        {125, "Engine_1_Oil_Radiator_Control_Mode", kButton, ""},
        {126, "Engine_2_Oil_Radiator_Control_Mode", kButton, ""},
        {127, "Engine_3_Oil_Radiator_Control_Mode", kButton, ""},
        {128, "Engine_4_Oil_Radiator_Control_Mode", kButton, ""},
        {129, "All_Engines_Oil_Radiators_Open", kButton, ""},
        {130, "Engine_1_Oil_Radiator_Open", kButton, ""},
        {131, "Engine_2_Oil_Radiator_Open", kButton, ""},
        {132, "Engine_3_Oil_Radiator_Open", kButton, ""},
        {133, "Engine_4_Oil_Radiator_Open", kButton, ""},
        {134, "All_Engines_Oil_Radiators_Close", kButton, ""},
        {135, "Engine_1_Oil_Radiator_Close", kButton, ""},
        {136, "Engine_2_Oil_Radiator_Close", kButton, ""},
        {137, "Engine_3_Oil_Radiator_Close", kButton, ""},
        {138, "Engine_4_Oil_Radiator_Close", kButton, ""},
        {139, "RPC_ALL_ENGINES_WATER_RADIATORS_SHUTTERS", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {140, "RPC_ENGINE_1_WATER_RADIATOR_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {141, "RPC_ENGINE_2_WATER_RADIATOR_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {142, "RPC_ENGINE_3_WATER_RADIATOR_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {143, "RPC_ENGINE_4_WATER_RADIATOR_SHUTTER", kLever, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
        {144, "All_Engines_Water_Radiators_Control_Mode", kButton, ""},
        {145, "Engine_1_Water_Radiator_Control_Mode", kButton, ""},
        {146, "Engine_2_Water_Radiator_Control_Mode", kButton, ""},
        {147, "Engine_3_Water_Radiator_Control_Mode", kButton, ""},
        {148, "Engine_4_Water_Radiator_Control_Mode", kButton, ""},
        {149, "All_Engines_Water_Radiators_Open", kButton, ""},
        {150, "Engine_1_Water_Radiator_Open", kButton, ""},
        {151, "Engine_2_Water_Radiator_Open", kButton, ""},
        {152, "Engine_3_Water_Radiator_Open", kButton, ""},
        {153, "Engine_4_Water_Radiator_Open", kButton, ""},
        {154, "All_Engines_Water_Radiators_Close", kButton, ""},
        {155, "Engine_1_Water_Radiator_Close", kButton, ""},
        {156, "Engine_2_Water_Radiator_Close", kButton, ""},
        {157, "Engine_3_Water_Radiator_Close", kButton, ""},
        {158, "Engine_4_Water_Radiator_Close", kButton, ""},
        {159, "Canopy_Open_Close", kButton, ""},
        {160, "Canopy_Remove", kButton, ""},
        {161, "Window_Open_Close", kButton, ""},
        {163, "Set_Altimeter_Reference_Pressure", kButton, ""},
        {164, "Contact_Altimeter_Target_Altitude_Increase", kButton, ""},
        {165, "Contact_Altimeter_Target_Altitude_Decrease", kButton, ""},
        {166, "Cockpit_Lights", kButton, ""},
        {167, "Landing_Lights", kButton, ""},
        {168, "Navigation_Lights", kButton, ""},
        {169, "Formation_Lights", kButton, ""},
        {170, "Switch_Radio_Channel", kButton, ""},
        {171, "Radio_Volume_Increase", kButton, ""},
        {172, "Radio_Volume_Decrease", kButton, ""},
        {173, "Select_Fuel_Selector", kButton, ""},
        {174, "Turn_Fuel_Selector", kButton, ""},
        {175, "Select_Fuel_Pump", kButton, ""},
        {176, "Switch_Fuel_Pump", kButton, ""},
        {177, "Fuel_Dumping", kButton, ""},
        {178, "Jettison_FuelTank", kButton, ""},
        {179, "Switch_Fuel_Indicator", kButton, ""},
        {181, "Gunsight_Mode", kButton, ""},
        {182, "Gunsight_Adjustment", kButton, ""},
        {183, "Gunsight_Filter", kButton, ""},
        {184, "GS_DISTANCE", kStick, "LuaScripts/PCCurves/GC_AXIS.cfg"},
        {185, "GS_YAW", kStick, "LuaScripts/PCCurves/GC_AXIS.cfg"},
        {186, "GS_RESET", kButton, ""},
        {187, "TC_VISOR_YAW", kStick, "LuaScripts/PCCurves/VC_VISOR.cfg"},
        {188, "TC_VISOR_PITCH", kStick, "LuaScripts/PCCurves/VC_VISOR.cfg"},
        {189, "TC_VISOR_RESET", kButton, ""},
        {190, "AttackSiren", kButton, ""},
        {191, "TC_GUARD", kButton, ""},
        {192, "Gun_1_SafetyLock", kButton, ""},
        {193, "Gun_2_SafetyLock", kButton, ""},
        {194, "Gun_3_SafetyLock", kButton, ""},
        {195, "Gun_4_SafetyLock", kButton, ""},
        {196, "Gun_5_SafetyLock", kButton, ""},
        {197, "Gun_6_SafetyLock", kButton, ""},
        {198, "Gun_7_SafetyLock", kButton, ""},
        {199, "Gun_8_SafetyLock", kButton, ""},
        {200, "Gun_9_SafetyLock", kButton, ""},
        {201, "Gun_10_SafetyLock", kButton, ""},
        {202, "Gun_11_SafetyLock", kButton, ""},
        {203, "Gun_12_SafetyLock", kButton, ""},
        {204, "All_Guns_Fire", kButton, ""},
        {205, "Weapon_Group_1_Fire", kButton, ""},
        {206, "Weapon_Group_2_Fire", kButton, ""},
        {207, "Weapon_Group_3_Fire", kButton, ""},
        {208, "Gun_1_Fire", kButton, ""},
        {209, "Gun_2_Fire", kButton, ""},
        {210, "Gun_3_Fire", kButton, ""},
        {211, "Gun_4_Fire", kButton, ""},
        {212, "Gun_5_Fire", kButton, ""},
        {213, "Gun_6_Fire", kButton, ""},
        {214, "Gun_7_Fire", kButton, ""},
        {215, "Gun_8_Fire", kButton, ""},
        {216, "Gun_9_Fire", kButton, ""},
        {217, "Gun_10_Fire", kButton, ""},
        {218, "Gun_11_Fire", kButton, ""},
        {219, "Gun_12_Fire", kButton, ""},
        {220, "All_Guns_reLoad", kButton, ""},
        {221, "Gun_1_reLoad", kButton, ""},
        {222, "Gun_2_reLoad", kButton, ""},
        {223, "Gun_3_reLoad", kButton, ""},
        {224, "Gun_4_reLoad", kButton, ""},
        {225, "Gun_5_reLoad", kButton, ""},
        {226, "Gun_6_reLoad", kButton, ""},
        {227, "Gun_7_reLoad", kButton, ""},
        {228, "Gun_8_reLoad", kButton, ""},
        {229, "Gun_9_reLoad", kButton, ""},
        {230, "Gun_10_reLoad", kButton, ""},
        {231, "Gun_11_reLoad", kButton, ""},
        {232, "Gun_12_reLoad", kButton, ""},
        {233, "BombDoors_Toggle", kButton, ""},
        {234, "BombDoors_Open", kButton, ""},
        {235, "BombDoors_Close", kButton, ""},
        {236, "BombSafety_Toggle", kButton, ""},
        {237, "Throw_Bombs_Mode", kButton, ""},
        {238, "Throw_Bombs_Delay", kButton, ""},
        {239, "Throw_Bombs", kButton, ""},
        {240, "Throw_Bombs_Command", kButton, ""},
        {241, "Launch_Rockets_Mode", kButton, ""},
        {242, "Launch_Rockets", kButton, ""},
        {243, "Launch_Rockets_Command", kButton, ""},
        {244, "Jettison_Stores_Command", kButton, ""},
        {245, "Toggle_Repair", kButton, ""},
        {246, "Toggle_Refuel", kButton, ""},
        {247, "Toggle_Rearm", kButton, ""},
        {248, "TEST_COMMAND_Action", kButton, ""},
        {249, "TEST_COMMAND_ReservedAction", kButton, ""},
        {250, "TEST_COMMAND_IncreaseAltitude", kButton, ""},
        {251, "TEST_COMMAND_HoldSpeedMode", kButton, ""},
        {252, "TEST_COMMAND_DM_Animation_TestMode", kButton, ""},
        {253, "TEST_COMMAND_ContactPoints_ViewMode", kButton, ""},
        {254, "TEST_COMMAND_Aerodynamics_ViewMode", kButton, ""},
        {255, "TEST_COMMAND_ASS_Record", kButton, ""},
        {256, "TEST_COMMAND_ResetRecorderMemory", kButton, ""},
        {267, "AI_TURRET_CEASE_FIRE", kButton, ""},
        {268, "AI_TURRET_ACT_BY_YOURSELF", kButton, ""},
        {269, "AI_TURRET_ATTACK_BALLOONS", kButton, ""},
        {270, "AI_TURRET_ATTACK_GROUND", kButton, ""},
        {271, "AI_TURRET_SHORT_DISTANCE", kButton, ""},
        {272, "AI_TURRET_MEDIUM_DISTANCE", kButton, ""},
        {273, "AI_TURRET_NORMAL_DISTANCE", kButton, ""},
        {274, "AI_TURRET_CEASE_HEAVY_FIRE", kButton, ""},
        {275, "AI_TURRET_BACK_FIRE", kButton, ""},
        {276, "BC_HEAD_TRANS_X", kStick, ""},
        {277, "BC_HEAD_TRANS_Y", kStick, ""},
        {278, "BC_HEAD_TRANS_Z", kStick, ""},
        {279, "BC_HEAD_YAW", kStick, "LuaScripts/PCCurves/HEAD_AXIS_YAW.cfg"},
        {280, "BC_HEAD_PITCH", kStick, "LuaScripts/PCCurves/HEAD_AXIS_PITCH.cfg"},
        {281, "BC_HEAD_ROLL", kStick, ""},
        {282, "BC_HEAD_ZOOM", kStick, "LuaScripts/PCCurves/DEFAULT_AXIS.cfg"},
        {283, "BC_CHANGE_ROOM", kButton, ""},
        {284, "BC_LEAVE", kButton, ""},
        {285, "BC_EJECT", kButton, ""},
        {286, "BC_TO_GET_INTO", kButton, ""},
        {298, "BC_SIGNAL_GREETING", kButton, ""},
        {299, "BC_SIGNAL_LAUNCH_A_ROCKET", kButton, ""},
        {300, "BC_SIGNAL_DENOTE_ENEMY", kButton, ""},
        {301, "BC_SIGNAL_HAND_UP", kButton, ""},
        {302, "BC_SIGNAL_ATTACK", kButton, ""},
        {303, "BC_SIGNAL_FLAP_TO_HEAD", kButton, ""},
        {304, "BC_SIGNAL_DO_LIKE_ME", kButton, ""},
        {305, "BC_SIGNAL_BACK_TO_MISSION", kButton, ""},
        {306, "BC_SIGNAL_HOLD_FORMATION", kButton, ""},
        {307, "BC_SIGNAL_STAY_HERE", kButton, ""},
        {308, "BC_SIGNAL_PATROL", kButton, ""},
        {309, "BC_SIGNAL_PATROL_AIR", kButton, ""},
        {310, "BC_SIGNAL_PATROL_GROUND", kButton, ""},
        {311, "BC_SIGNAL_ATTACK_NEAREST_AIR_TARGET", kButton, ""},
        {312, "BC_SIGNAL_ATTACK_NEAREST_GROUND_TARGET", kButton, ""},
        {313, "BC_SIGNAL_LEAVE_GROUP", kButton, ""},
        {314, "BC_SIGNAL_RETURN_TO_BASE", kButton, ""},
        {315, "BC_SIGNAL_FORMATION_V", kButton, ""},
        {316, "BC_SIGNAL_FORMATION_COLUMN", kButton, ""},
        {317, "BC_SIGNAL_FORMATION_RIGHT_ARROW", kButton, ""},
        {318, "BC_SIGNAL_FORMATION_LEFT_ARROW", kButton, ""},
        {324, "BC_GUN0", kButton, ""},
        {325, "BC_GUN1", kButton, ""},
        {326, "BC_GUN2", kButton, ""},
        {327, "BC_GUN3", kButton, ""},
        {328, "BC_GUN4", kButton, ""},
        {329, "BC_GUN5", kButton, ""},
        {330, "BC_GUNFIRE", kButton, ""},
        {337, "MC_YAW", kCamera, "LuaScripts/PCCurves/CAM_ROTATE_YAW.cfg"},
        {338, "MC_PITCH", kCamera, "LuaScripts/PCCurves/CAM_ROTATE_PITCH.cfg"},
        {339, "MC_ZOOM", kStick, "LuaScripts/PCCurves/DEFAULT_AXIS.cfg"},
        {340, "MC_YAW_FREE", kCamera, "LuaScripts/PCCurves/CAM_ROTATE_YAW.cfg"},
        {341, "MC_PITCH_FREE", kCamera, "LuaScripts/PCCurves/CAM_ROTATE_PITCH.cfg"},
        {342, "BC_HEAD_FOV0", kButton, ""},
        {343, "BC_HEAD_FOV1", kButton, ""},
        {344, "BC_HEAD_FOV2", kButton, ""},
        {345, "BC_HEAD_FOV3", kButton, ""},
        {346, "BC_HEAD_FOV4", kButton, ""},
    };
    return table;
}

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
}

void CPlaneInputController::createInputs()
{
    inputinterface::InputBuffer* buffer = getInputBuffer();
    std::vector<inputinterface::IControlValue*>& items = inputItems();
    for (const SControlEntry& entry : getControlTable())
        if (entry.number >= 0 && static_cast<size_t>(entry.number) < items.size())
            items[static_cast<size_t>(entry.number)] = buffer->regControl(entry.kind, entry.name, entry.curve);
    m_iSnapCounter = 0;
    m_bSnapCounted = false;
    m_SnapControls.clear();
    for (const std::string& name : getSnapControlNames())
        m_SnapControls.push_back(buffer->regControl(kButton, name));
    m_pRegisteredBuffer = buffer;
}

bool CPlaneInputController::uninit()
{
    CPlaneController::uninit();
    if (inputinterface::InputBuffer* buffer = m_pRegisteredBuffer)
    {
        for (const SControlEntry& entry : getControlTable())
            buffer->unRegControl(entry.name);
        for (const std::string& name : getSnapControlNames())
            buffer->unRegControl(name);
    }
    m_pRegisteredBuffer = nullptr;
    m_SnapControls.clear();
    std::fill(inputItems().begin(), inputItems().end(), nullptr);
    return true;
}

bool CPlaneInputController::isHeadViewSnapHeld()
{
    // The presses and releases of one input step count once, however many
    // items are asked for in that step.
    const uint32_t step = m_pRegisteredBuffer ? m_pRegisteredBuffer->getUpdateCount() : 0;
    if (m_bSnapCounted && step == m_uSnapStep)
        return m_iSnapCounter != 0;
    m_bSnapCounted = true;
    m_uSnapStep = step;
    for (inputinterface::IControlValue* control : m_SnapControls)
    {
        const inputinterface::ButtonValue* button = inputinterface::asButton(control);
        if (!button)
            continue;
        const auto state = static_cast<uint8_t>(button->hasCurve() ? core::limitedInt<int32_t>(button->getCurvedValue())
                                                                   : button->getValue());
        if (state & inputinterface::BUTTON_PRESSES)
            ++m_iSnapCounter;
        if (state & inputinterface::BUTTON_RELEASES)
            --m_iSnapCounter;
    }
    return m_iSnapCounter != 0;
}

inputinterface::IControlValue* CPlaneInputController::getInputItem(int32_t typeCode, int32_t controlId)
{
    // The snap keys are counted on every request, so that a step's presses
    // and releases are seen whichever control is asked for first.
    isHeadViewSnapHeld();
    return CPlaneController::getInputItem(typeCode, controlId);
}
} // namespace SimulationSystem
