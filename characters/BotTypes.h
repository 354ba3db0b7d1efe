#pragma once
// The numbers every part of a person agrees on: action states and their
// stances, the control ids a person reads from its active controller, and
// the fixed step the per-tick rates assume.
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

// Control ids: the slot of each control in a controller's input table.
enum EBotControl : int32_t
{
    BC_AIMING = 258, // "TC_AIMING"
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
    BC_SEAT_TOGGLE = 291, // stand up in, or sit back into, the seat; no control is registered here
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
    MC_YAW = 337,
    MC_PITCH = 338,
    MC_YAW_FREE = 340,
    MC_PITCH_FREE = 341,
};

// The size of every controller's input table.
constexpr int32_t BOT_INPUT_TABLE_SIZE = 349;

// What the person tells the running mission.
constexpr uint32_t MISSION_MESSAGE_PLAYER_VEHICLE = 54; // the player's vehicle id (int32)
constexpr int32_t MISSION_EVENT_BOT_GONE = 16;          // a player's person removed

// The fixed simulation step the per-tick rates assume (s).
constexpr float BOT_TICK = 0.02f;
constexpr float BOT_TICKS_PER_SECOND = 50.0f;
constexpr float BOT_GRAVITY = 9.80665f;
} // namespace SimulationSystem
