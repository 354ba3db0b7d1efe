#pragma once
// The numbers the platform turret's gunner shares with its commander, its
// platform and its driver: the ids of the gun machine's and the commander
// machine's states in the order the machines are built, the tank orders it
// obeys and the object messages it sends and takes.
#include "ai/ground/platformturret/CommandPriority.h"
#include "ai/ground/vehicle/VehicleAIIds.h"

#include <cstdint>

namespace AI
{
// The commander machine's states (the gun machine keeps the turret
// states' ids 1 to 16; the commander machine also holds a DefaultLow, 3).
enum EPlatformCommanderStateId : int32_t
{
    PLATFORM_COMMANDER_ATTACK_MY = 17,
    PLATFORM_COMMANDER_ATTACK_MY_TARGET = 18,
    PLATFORM_COMMANDER_ATTACK_TARGET = 19,
    PLATFORM_COMMANDER_ATTACK_POINT = 20,
    PLATFORM_COMMANDER_ATTACK_POINT_NOT_DIR = 21,
    PLATFORM_COMMANDER_IDLE = 22,
};

// The states of both machines, in the order they are added; each machine
// starts in its first entry's state named here.
constexpr int32_t kGunMachineOrder[16] = {2, 1, 3, 5, 4, 6, 8, 7, 9, 11, 10, 12, 13, 14, 15, 16};
constexpr int32_t kGunMachineStart = 2;
constexpr int32_t kCommanderMachineOrder[7] = {22, 17, 18, 19, 20, 21, 3};
constexpr int32_t kCommanderMachineStart = 22;

// Requests the gunner hands his commander machine (codes, not state ids).
enum EPlatformCommanderRequest : int32_t
{
    COMMANDER_REQUEST_DEFAULT = 3,
    COMMANDER_REQUEST_ATTACK_MY = 18,
    COMMANDER_REQUEST_ATTACK_MY_TARGET = 19,
    COMMANDER_REQUEST_ATTACK_TARGET = 20,
    COMMANDER_REQUEST_ATTACK_POINT = 21,
    COMMANDER_REQUEST_ATTACK_DIRECTION = 22,
    COMMANDER_REQUEST_IDLE = 23,
};


// Tank orders the gunner obeys (their low 16 bits).
enum EPlatformTurretOrder : int32_t
{
    ORDER_FIRE_AT_TARGET = 101,
    ORDER_FIRE_AT_POINT = 102,
    ORDER_FIRE_AT_WILL = 103,
    ORDER_SEARCH_GROUND = 104,
    ORDER_SEARCH_AIR = 105,
    ORDER_FIRE_AT_MY_TARGET = 106,
    ORDER_FIRE_ON_ORDER = 107,
    ORDER_HOLD_FIRE = 108,
    ORDER_FULL_HALT = 109,
    ORDER_SHORT_HALT = 110,
    ORDER_FIRE_ON_MOVE = 111,
    ORDER_SHELL = 112,
    ORDER_FIRE_IN_DIRECTION = 113,
    ORDER_CANOPY_OPEN = 205,
    ORDER_CANOPY_CLOSE = 206,
    ORDER_FIRE = 213,
    ORDER_FIRST = 101,
    ORDER_LAST = 213,
};

// Fire control: free, held, or only after an order to fire.
enum EFireControl : int32_t
{
    FIRE_CONTROL_FREE = 0,
    FIRE_CONTROL_HOLD = 1,
    FIRE_CONTROL_ON_ORDER = 2,
};

// The halt rule before the main gun fires.
enum EFireMode : int32_t
{
    FIRE_MODE_DEFAULT = 0,
    FIRE_MODE_FULL_HALT = 1,
    FIRE_MODE_SHORT_HALT = 2,
    FIRE_MODE_ON_MOVE = 3,
    FIRE_MODE_SLOW = 4,
};

// Search overrides: the configuration's answer, off, or on.
constexpr int32_t kSearchByConfiguration = 1;
constexpr int32_t kSearchOff = 0;
constexpr int32_t kSearchOn = 2;

// Shell types the gunner knows by number; 8 is the secondary weapon only.
constexpr int32_t kShellNone = -1;
constexpr int32_t kShellSoftPreferred = 6;
constexpr int32_t kShellSoftSecond = 5;
constexpr int32_t kShellSecondaryOnly = 8;

// Object messages: the driver's are the vehicle AI's own.
constexpr uint32_t MSG_DRIVER_SPEED_LIMIT = VehicleMessage::kTimedSpeedLimit; // limit in mm/s, 0
constexpr uint32_t MSG_DRIVER_TURN_HULL = VehicleMessage::kHullAim;            // heading in degrees, turret id
constexpr uint32_t MSG_END_COMMANDER_MODE = VehicleMessage::kRelease;
constexpr uint32_t MSG_DRIVER_TOGGLE_ENGINE = VehicleMessage::kEngineSwitch;
constexpr uint32_t MSG_GUNNER_SHELL_SPOTTED = 0xEAAC0018u; // target id, shell type

// An order to fire allows fire for so many turret ticks (5 s).
constexpr int32_t kFireOrderTicks = 250;
} // namespace AI
