#pragma once
// The program's numbered controls: every control a player or an AI works
// has one id, the same in every controller's input table (aircraft,
// person, turret, vehicle and platform controllers alike), and one name
// under which it is registered with the input buffer. Each controller
// chooses which of them it registers, with its own kind and response curve.
#include <cstdint>
#include <string>
#include <vector>

namespace inputinterface
{
// The entries of every controller's input table: ids 0 .. 348.
constexpr int32_t CONTROL_TABLE_SIZE = 349;

struct SControlName
{
    int32_t id;
    const char* name;
};

// Every numbered control, in ascending id order; ids without a control
// are absent.
const std::vector<SControlName>& getControlNames();
// The name of the control with that id; "" for an id without one.
const char* getControlName(int32_t id);
// The id of the control of that name (exact spelling); -1 for none.
int32_t findControlId(const std::string& name);

// The ids the program's code reads by number.
namespace controls
{
enum EControlId : int32_t
{
    RPC_WHEEL_BRAKES = 28,
    All_Engines_Switch = 41,
    RPC_ALL_ENGINES_THROTTLES = 52,
    Canopy_Open_Close = 159,
    Canopy_Remove = 160,
    Window_Open_Close = 161,
    WindscreenWipers = 162,
    Cockpit_Lights = 166,
    Landing_Lights = 167,
    Navigation_Lights = 168,
    Formation_Lights = 169,
    Switch_Radio_Channel = 170,
    Radio_Volume_Increase = 171,
    Radio_Volume_Decrease = 172,
    TC_VISOR_YAW = 187,
    TC_VISOR_PITCH = 188,
    TC_VISOR_RESET = 189,
    AttackSiren = 190,
    BombDoors_Toggle = 233,
    TC_AIMING = 258,
    BC_HEAD_TRANS_X = 276,
    BC_HEAD_TRANS_Y = 277,
    BC_HEAD_TRANS_Z = 278,
    BC_HEAD_YAW = 279,
    BC_HEAD_PITCH = 280,
    BC_HEAD_ROLL = 281,
    BC_HEAD_ZOOM = 282,
    BC_CHANGE_ROOM = 283,
    BC_LEAVE = 284,
    BC_EJECT = 285,
    BC_TO_GET_INTO = 286,
    BC_DOWN_DOWN = 287,
    BC_DOWN_UP = 288,
    BC_LIE = 289,
    BC_RUN = 290,
    BC_GO_FORWARD = 292,
    BC_GO_BACKWARD = 293,
    BC_GO_LEFT_STRAFE = 294,
    BC_GO_RIGHT_STRAFE = 295,
    BC_GO_LEFT = 296,
    BC_GO_RIGHT = 297,
    BC_SIGNAL_GREETING = 298,
    BC_SIGNAL_LAUNCH_A_ROCKET = 299,
    BC_SIGNAL_DENOTE_ENEMY = 300,
    BC_SIGNAL_HAND_UP = 301,
    BC_SIGNAL_ATTACK = 302,
    BC_SIGNAL_FLAP_TO_HEAD = 303,
    BC_GUN0 = 324,
    BC_GUNFIRE = 330,
    VC_GAS = 331,
    VC_TURN = 332,
    VC_ENGINE_SWITCH = 333,
    VC_BRAKE = 334,
    VC_GEARUP = 335,
    VC_GEARDOWN = 336,
    MC_YAW = 337,
    MC_PITCH = 338,
    MC_ZOOM = 339,
    MC_YAW_FREE = 340,
    MC_PITCH_FREE = 341,
    BC_HEAD_FOV0 = 342,
    TC_AIM_X = 347,
};
} // namespace controls
} // namespace inputinterface
