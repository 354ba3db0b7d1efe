#pragma once
// The numbers every part of a person agrees on: action states and their
// stances, the control ids a person reads from its active controller, and
// the fixed step the per-tick rates assume.
#include "platform/core/TickRate.h"
#include "platform/input/ControlIds.h"

#include <cstdint>

namespace SimulationSystem
{
// Action states (one int, with an argument the figure may use).
enum EBotActionState : int32_t
{
    BOT_STAND = 0,
    BOT_STAND_IN_SEAT = 1,
    BOT_SEATED = 2,
    BOT_SEATED_KNOCKED_OUT = 3,
    BOT_SEATED_LOOKOUT = 4,
    BOT_CROUCHED = 5,
    BOT_LYING = 6,
    BOT_FALLING = 7,
    BOT_LEAVING = 8,
    BOT_IDLE = 9,
    BOT_PARACHUTE = 10,
    BOT_CRAWL_FORWARD = 11,
    BOT_CRAWL_BACKWARD = 12,
    BOT_CRAWL_LEFT = 13,
    BOT_CRAWL_RIGHT = 14,
    BOT_LYING_TURN_LEFT = 15,
    BOT_LYING_TURN_RIGHT = 16,
    BOT_CROUCH_FORWARD = 17,
    BOT_CROUCH_BACKWARD = 18,
    BOT_CROUCH_LEFT = 19,
    BOT_CROUCH_RIGHT = 20,
    BOT_CROUCH_TURN_LEFT = 21,
    BOT_CROUCH_TURN_RIGHT = 22,
    BOT_RUN_FORWARD = 23,
    BOT_RUN_BACKWARD = 24,
    BOT_RUN_LEFT = 25,
    BOT_RUN_RIGHT = 26,
    BOT_WALK_FORWARD = 27,
    BOT_WALK_BACKWARD = 28,
    BOT_WALK_LEFT = 29,
    BOT_WALK_RIGHT = 30,
    BOT_TURN_LEFT = 31,
    BOT_TURN_RIGHT = 32,
    BOT_AIMING1 = 33,
    BOT_AIMING2 = 34,
    BOT_AIMING3 = 35,
};

// Stances of the action states.
enum EBotStance : int32_t
{
    BOT_STANCE_NONE = 0,
    BOT_STANCE_LYING = 1,
    BOT_STANCE_CROUCHED = 2,
    BOT_STANCE_STANDING = 3,
};

// 3 for standing and its moves, 2 crouched, 1 lying, 0 for every other state.
int32_t getStance(int32_t state);
// Falling, leaving the vehicle and hanging under a parachute: no walking.
bool isAirborneState(int32_t state);
// Seated in the vehicle (stood up in it, seated, knocked out, looking out).
bool isSeatedState(int32_t state);

// Control ids: the slot of each control in a controller's input table, the
// program's ids of the controls (platform/input/ControlIds.h).
enum EBotControl : int32_t
{
    BC_AIMING = inputinterface::controls::TC_AIMING,
    BC_HEAD_TRANS_X = inputinterface::controls::BC_HEAD_TRANS_X,
    BC_HEAD_TRANS_Y = inputinterface::controls::BC_HEAD_TRANS_Y,
    BC_HEAD_TRANS_Z = inputinterface::controls::BC_HEAD_TRANS_Z,
    BC_HEAD_YAW = inputinterface::controls::BC_HEAD_YAW,
    BC_HEAD_PITCH = inputinterface::controls::BC_HEAD_PITCH,
    BC_HEAD_ROLL = inputinterface::controls::BC_HEAD_ROLL,
    BC_HEAD_ZOOM = inputinterface::controls::BC_HEAD_ZOOM,
    BC_CHANGE_ROOM = inputinterface::controls::BC_CHANGE_ROOM,
    BC_LEAVE = inputinterface::controls::BC_LEAVE,
    BC_EJECT = inputinterface::controls::BC_EJECT,
    BC_TO_GET_INTO = inputinterface::controls::BC_TO_GET_INTO,
    BC_DOWN_DOWN = inputinterface::controls::BC_DOWN_DOWN,
    BC_DOWN_UP = inputinterface::controls::BC_DOWN_UP,
    BC_LIE = inputinterface::controls::BC_LIE,
    BC_RUN = inputinterface::controls::BC_RUN,
    BC_SEAT_TOGGLE = 291, // stand up in, or sit back into, the seat; no control is registered here
    BC_GO_FORWARD = inputinterface::controls::BC_GO_FORWARD,
    BC_GO_BACKWARD = inputinterface::controls::BC_GO_BACKWARD,
    BC_GO_LEFT_STRAFE = inputinterface::controls::BC_GO_LEFT_STRAFE,
    BC_GO_RIGHT_STRAFE = inputinterface::controls::BC_GO_RIGHT_STRAFE,
    BC_GO_LEFT = inputinterface::controls::BC_GO_LEFT,
    BC_GO_RIGHT = inputinterface::controls::BC_GO_RIGHT,
    BC_SIGNAL_GREETING = inputinterface::controls::BC_SIGNAL_GREETING,
    BC_SIGNAL_LAUNCH_A_ROCKET = inputinterface::controls::BC_SIGNAL_LAUNCH_A_ROCKET,
    BC_SIGNAL_DENOTE_ENEMY = inputinterface::controls::BC_SIGNAL_DENOTE_ENEMY,
    BC_SIGNAL_HAND_UP = inputinterface::controls::BC_SIGNAL_HAND_UP,
    BC_SIGNAL_ATTACK = inputinterface::controls::BC_SIGNAL_ATTACK,
    BC_SIGNAL_FLAP_TO_HEAD = inputinterface::controls::BC_SIGNAL_FLAP_TO_HEAD,
    BC_GUN0 = inputinterface::controls::BC_GUN0,
    BC_GUNFIRE = inputinterface::controls::BC_GUNFIRE,
    MC_YAW = inputinterface::controls::MC_YAW,
    MC_PITCH = inputinterface::controls::MC_PITCH,
    MC_YAW_FREE = inputinterface::controls::MC_YAW_FREE,
    MC_PITCH_FREE = inputinterface::controls::MC_PITCH_FREE,
};

// The size of every controller's input table.
constexpr int32_t BOT_INPUT_TABLE_SIZE = inputinterface::CONTROL_TABLE_SIZE;

// What the person tells the running mission.
constexpr uint32_t MISSION_MESSAGE_PLAYER_VEHICLE = 54; // the player's vehicle id (int32)
constexpr int32_t MISSION_EVENT_BOT_GONE = 16;          // a player's person removed

// The fixed simulation step the per-tick rates assume (s).
constexpr int32_t BOT_TICK_RATE = core::kTicksPerSecond; // steps per second
constexpr float BOT_TICKS_PER_SECOND = BOT_TICK_RATE;
constexpr float BOT_TICK = 1.0f / BOT_TICKS_PER_SECOND;
constexpr float BOT_GRAVITY = 9.80665f;
} // namespace SimulationSystem
