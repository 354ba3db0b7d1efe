#pragma once
// The numbers of the camera subsystem: camera types, view command ids,
// switcher keys, axis indexes, target filters and the message that tells the
// game thread the visibility mode.
#include <cstdint>

namespace SimulationSystem
{
// Camera types: the key of the manager's camera map and the first byte of
// every view record a camera fills.
enum ECameraType : int32_t
{
    CAMERA_NONE = 0,
    CAMERA_COCKPIT = 1,
    CAMERA_EXT_FREE = 2,
    CAMERA_EXT_FIXED = 3,
    CAMERA_FLYBY = 4,
    CAMERA_EXT_CHASE = 5,
    CAMERA_FREE = 6,
    CAMERA_FIXED = 7,
    CAMERA_PADLOCK = 8,
    CAMERA_DEATH = 9,
    CAMERA_SIGHT = 10,
    CAMERA_TRACK = 11,
    CAMERA_BOMBAIM = 12,
    CAMERA_HEAD_FREE = 13,
    CAMERA_TURRET = 14,
    CAMERA_MAP_LIMIT = 15,
    CAMERA_MOUSE_CONTROL = 16,
    CAMERA_GOPRO = 17,
    CAMERA_VISOR = 18,
};
constexpr int32_t CAMERA_TYPE_COUNT = 18;

// The configuration file each camera type reads when it is created.
const char* getCameraConfigPath(int32_t cameraType);

// Switcher keys: the view a switcher serves, the key of the manager's
// switcher map.
enum ESwitcherKey : int32_t
{
    SWITCHER_COCKPIT = 1,
    SWITCHER_EXT_FREE = 2,
    SWITCHER_EXT_FIXED = 3,
    SWITCHER_FLYBY = 4,
    SWITCHER_EXT_CHASE = 5,
    SWITCHER_FREE = 6,
    SWITCHER_FIXED = 7,
    SWITCHER_PADLOCK = 8,
    SWITCHER_DEATH = 9,
    SWITCHER_SIGHT = 10,
    SWITCHER_TRACK = 11,
    SWITCHER_BOMBAIM = 12,
    SWITCHER_DEFAULT_OP = 13,
    SWITCHER_HEAD_FREE = 14,
    SWITCHER_TURRET = 15,
    SWITCHER_VISOR = 16,
    SWITCHER_COMMON = 17,
    SWITCHER_MAP_LIMIT = 18,
    SWITCHER_MOUSE_CONTROL = 19,
    SWITCHER_GOPRO = 20,
};

// View command ids (0 to 47); the controls that raise them are in
// CameraControls.cpp.
enum ECameraCommand : int32_t
{
    CMD_COCKPIT_SELF = 0,
    CMD_EXT_FREE_SELF = 1,
    CMD_EXT_FREE_BOMB_ENEMY = 9,
    CMD_SIGHT_TARGET = 10,
    CMD_EXT_FIXED_FIRST = 11,
    CMD_EXT_FIXED_LAST = 15,
    CMD_FLYBY_TARGET = 16,
    CMD_FLYBY_SELF = 17,
    CMD_CHASE_ENEMY_AIR = 22,
    CMD_CHASE_ENEMY_AIR_DANGER = 23,
    CMD_CHASE_ALLIED_AIR = 24,
    CMD_CHASE_ENEMY_LAND = 25,
    CMD_CHASE_ALLIED_LAND = 26,
    CMD_FREE = 30,
    CMD_DEFAULT_OPPOSITE = 31,
    CMD_DEFAULT_ORDER = 32,
    CMD_EXT_FREE_RESET = 33,
    CMD_EXT_FREEPOI_MODE = 34,
    CMD_EXT_FREEPOI_RESET = 35,
    CMD_TRACK = 37,
    CMD_BOMBAIM = 38,
    CMD_BOMBAIM_VIZIR = 39,
    CMD_BOMBAIM_AIM = 40,
    CMD_HEAD_FREE = 41,
    CMD_FREE_SLOW_MODE = 42,
    CMD_TURRET = 43,
    CMD_MC_FAR = 44,
    CMD_MC_CLOSE = 45,
    CMD_GOPRO = 46,
    CMD_VISOR = 47,
};

// Indexes of the manager's axis values that the cameras read.
enum ECameraAxis : int32_t
{
    AXIS_ROTATE_PITCH = 0,
    AXIS_ROTATE_YAW = 1,
    AXIS_TRANS_FB = 3,
    AXIS_TRANS_LR = 4,
    AXIS_TRANS_UD = 5,
    AXIS_ZOOM = 6,
    AXIS_ROTATE_EXT_YAW = 7,
    AXIS_ROTATE_EXT_PITCH = 8,
    AXIS_ROTATE_EXTPOI_YAW = 9,
    AXIS_ROTATE_EXTPOI_PITCH = 10,
    AXIS_TURRET_PITCH = 11,
    AXIS_TURRET_YAW = 12,
    AXIS_ROTATE_HF_PITCH = 13,
    AXIS_ROTATE_HF_YAW = 14,
    AXIS_ROTATE_HF_ROLL = 15,
    AXIS_ROTATE_GOPRO_YAW = 16,
};

// Target filters of a view request and of the camera-target search.
enum ETargetFilter : int8_t
{
    FILTER_ANY = -2,
    FILTER_PLAYER = -1,
    FILTER_ALLIED = 0,
    FILTER_ENEMY = 1,
};

// Bits of the manager's init flags.
constexpr int32_t CAMERA_INIT_EXTERNAL_VIEWS = 0x1; // every view command is accepted
constexpr int32_t CAMERA_INIT_NO_FREE_CAMERA = 0x2; // the free camera's controls are not registered

// The player's state as the switchers read it.
enum EPlayerState : int32_t
{
    PLAYER_IN_PLAY = 0,
    PLAYER_DEAD = 2,
    PLAYER_BAILED_OUT = 3,
};

// States of the point-of-interest marker.
enum EPoiMarkerState : int32_t
{
    POI_MARKER_NONE = 0,
    POI_MARKER_SEARCHING = 1,
    POI_MARKER_FOUND = 2,
};

// The outgoing message that carries the visibility-mode name (with its
// terminating zero) to the game thread.
constexpr int32_t OUT_MSG_VISIBILITY_MODE = 18;
constexpr int32_t VISIBILITY_MODE_PARAM = 10;
} // namespace SimulationSystem
