/*
 * Holds the fixed data that ties control names to axis slots and commands, commands to view
 * requests, and camera types to configuration files. A switch name gives a command in
 * kCameraSwitchControls, and that command is the key into kViewRequests, whose row states the
 * camera type and targets wanted. Rows with command -1 skip that step and are matched by name, as
 * kZoomButtons does for the five BC_HEAD_FOV buttons. The tables are constant and carry no state,
 * so what has to be kept in step is the names and numbers they share.
 */
#include "cameras/CameraControls.h"

#include "cameras/CameraIds.h"

#include "objects/TypeCodes.h"

namespace SimulationSystem
{
// The last number, not the row's place, identifies an axis: the first row feeds slot 11. The slots
// are all different, and slot 2 does not occur. In the EXT and EXTPOI pairs pitch has the higher
// slot (8 and 10) and yaw the lower (7 and 9), the reverse of the turret, rotate and head pairs,
// so a slot cannot be inferred from its neighbour. With the array bound fixed, a removed row would
// leave a zeroed entry with a null name at the end, while an extra row does not compile.
const SCameraAxisControl kCameraAxisControls[CAMERA_AXIS_COUNT] = {
    {"CAM_TURRET_PITCH", 8, "LuaScripts/PCCurves/CAM_TURRET_PITCH.cfg", 11},
    {"CAM_TURRET_YAW", 8, "LuaScripts/PCCurves/CAM_TURRET_YAW.cfg", 12},
    {"CAM_ROTATE_PITCH", 4, "LuaScripts/PCCurves/CAM_ROTATE_PITCH.cfg", 0},
    {"CAM_ROTATE_YAW", 4, "LuaScripts/PCCurves/CAM_ROTATE_YAW.cfg", 1},
    {"CAM_ROTATE_HF_PITCH", 1, "LuaScripts/PCCurves/HEAD_AXIS_PITCH.cfg", 13},
    {"CAM_ROTATE_HF_YAW", 1, "LuaScripts/PCCurves/HEAD_AXIS_YAW.cfg", 14},
    {"CAM_ROTATE_GOPRO_YAW", 9, "LuaScripts/PCCurves/CAM_ROTATE_GOPRO_YAW.cfg", 16},
    {"CAM_ROTATE_HF_ROLL", 1, "", 15},
    {"CAM_TRANS_FB", 4, "LuaScripts/PCCurves/CAM_TRANS_FB.cfg", 3},
    {"CAM_TRANS_LR", 4, "LuaScripts/PCCurves/CAM_TRANS_LR.cfg", 4},
    {"CAM_TRANS_UD", 4, "LuaScripts/PCCurves/CAM_TRANS_UD.cfg", 5},
    {"CAM_ZOOM", 1, "LuaScripts/PCCurves/DEFAULT_AXIS.cfg", 6},
    {"CAM_ROTATE_EXT_PITCH", 4, "LuaScripts/PCCurves/CAM_ROTATE_EXT_PITCH.cfg", 8},
    {"CAM_ROTATE_EXT_YAW", 4, "LuaScripts/PCCurves/CAM_ROTATE_EXT_YAW.cfg", 7},
    {"CAM_ROTATE_EXTPOI_PITCH", 4, "LuaScripts/PCCurves/CAM_ROTATE_EXTPOI_PITCH.cfg", 10},
    {"CAM_ROTATE_EXTPOI_YAW", 4, "LuaScripts/PCCurves/CAM_ROTATE_EXTPOI_YAW.cfg", 9},
};

// Commands 1 to 9 are plain numbers here and again in kViewRequests, so both tables must change
// together. For example CAM_SWITCH_EXT_FREE_LAND_ENEMY raises 6, and row 6 there asks for
// CAMERA_EXT_FREE on an enemy vehicle. Some commands, such as CMD_FREE_SLOW_MODE and
// CMD_EXT_FREE_RESET, have no row in that table.
const SCameraSwitchControl kCameraSwitchControls[CAMERA_SWITCH_COUNT] = {
    {"CAM_SWITCH_EXT_FREE_SELF", 1, false},
    {"CAM_SWITCH_EXT_FREE_ALLIED", 2, false},
    {"CAM_SWITCH_EXT_FREE_ENEMY", 3, false},
    {"CAM_SWITCH_EXT_FREE_LAND_ALL", 4, false},
    {"CAM_SWITCH_EXT_FREE_LAND_ALLIED", 5, false},
    {"CAM_SWITCH_EXT_FREE_LAND_ENEMY", 6, false},
    {"CAM_SWITCH_EXT_FREE_BOMB_ALL", 7, false},
    {"CAM_SWITCH_EXT_FREE_BOMB_ALLIED", 8, false},
    {"CAM_SWITCH_EXT_FREE_BOMB_ENEMY", 9, false},
    {"CAM_SWITCH_SIGHT_TARGET", CMD_SIGHT_TARGET, false},
    {"CAM_SWITCH_FLYBY_TARGET", CMD_FLYBY_TARGET, false},
    {"CAM_SWITCH_TRACK", CMD_TRACK, false},
    {"CAM_SWITCH_BOMBAIM", CMD_BOMBAIM, false},
    {"CAM_SWITCH_BOMBAIM_VIZIR", CMD_BOMBAIM_VIZIR, false},
    {"CAM_SWITCH_BOMBAIM_AIM", CMD_BOMBAIM_AIM, false},
    {"CAM_SWITCH_HEAD_FREE", CMD_HEAD_FREE, false},
    {"CAM_SWITCH_EXT_CHASE_ALLIED_AIR", CMD_CHASE_ALLIED_AIR, false},
    {"CAM_SWITCH_EXT_CHASE_ENEMY_AIR", CMD_CHASE_ENEMY_AIR, false},
    {"CAM_SWITCH_EXT_CHASE_ENEMY_AIR_DANGER", CMD_CHASE_ENEMY_AIR_DANGER, false},
    {"CAM_SWITCH_EXT_CHASE_ALLIED_LAND", CMD_CHASE_ALLIED_LAND, false},
    {"CAM_SWITCH_EXT_CHASE_ENEMY_LAND", CMD_CHASE_ENEMY_LAND, false},
    {"CAM_SWITCH_FREE", CMD_FREE, true},
    {"CAM_FREE_SLOW_MODE", CMD_FREE_SLOW_MODE, true},
    {"CAM_SWITCH_COCKPITVIEW_SELF", CMD_COCKPIT_SELF, false},
    {"CAM_SWITCH_DEFAULT_OPPOSITE", CMD_DEFAULT_OPPOSITE, false},
    {"CAM_SWITCH_DEFAULT_ORDER", CMD_DEFAULT_ORDER, false},
    {CONTROL_CAM_RESET, -1, false},
    {"BC_HEAD_FOV0", -1, false},
    {"BC_HEAD_FOV1", -1, false},
    {"BC_HEAD_FOV2", -1, false},
    {"BC_HEAD_FOV3", -1, false},
    {"BC_HEAD_FOV4", -1, false},
    {CONTROL_CAM_SWITCH_SNAP, -1, false},
    {"CAM_EXT_FREE_RESET", CMD_EXT_FREE_RESET, false},
    {"CAM_EXT_FREEPOI_MODE", CMD_EXT_FREEPOI_MODE, false},
    {"CAM_EXT_FREEPOI_RESET", CMD_EXT_FREEPOI_RESET, false},
    {"CAM_SWITCH_FLYBY", -1, false},
    {"CAM_SWITCH_TURRET", CMD_TURRET, false},
    {"CAM_SWITCH_VISOR", CMD_VISOR, false},
    {"CAM_SWITCH_GOPRO", CMD_GOPRO, false},
    {"CAM_SWITCH_MC_FAR", CMD_MC_FAR, false},
    {"CAM_SWITCH_MC_CLOSE", CMD_MC_CLOSE, false},
};

// Within a request the two target types come first and the two filters after them.
// CMD_CHASE_ENEMY_LAND therefore reads as the player's plane followed and an enemy vehicle chased.
// Where the second type is 0 there is no second target, and the FILTER_PLAYER in the last place
// only fills the field. CMD_FREE is marked as needing the free camera here as well as in its
// switch row, and the two flags have to agree.
const SViewRequestRow kViewRequests[CAMERA_VIEW_REQUEST_COUNT] = {
    {CMD_GOPRO, {CAMERA_GOPRO, 0, 0, FILTER_ALLIED, FILTER_PLAYER}, false},
    {CMD_MC_FAR, {CAMERA_MOUSE_CONTROL, 44, 0, FILTER_PLAYER, FILTER_PLAYER}, false},
    {CMD_MC_CLOSE, {CAMERA_MOUSE_CONTROL, 45, 0, FILTER_PLAYER, FILTER_PLAYER}, false},
    {CMD_TURRET, {CAMERA_TURRET, GOT_TURRETCAMERA, 0, FILTER_PLAYER, FILTER_PLAYER}, false},
    {CMD_VISOR, {CAMERA_VISOR, GOT_VISORCAMERA, 0, FILTER_PLAYER, FILTER_PLAYER}, false},
    {1, {CAMERA_EXT_FREE, GOT_PLANE, 0, FILTER_PLAYER, FILTER_PLAYER}, false},
    {2, {CAMERA_EXT_FREE, GOT_PLANE, 0, FILTER_ALLIED, FILTER_PLAYER}, false},
    {3, {CAMERA_EXT_FREE, GOT_PLANE, 0, FILTER_ENEMY, FILTER_PLAYER}, false},
    {CMD_FLYBY_SELF, {CAMERA_FLYBY, GOT_PLANE, 0, FILTER_PLAYER, FILTER_PLAYER}, false},
    {CMD_FREE, {CAMERA_FREE, 0, 0, FILTER_ALLIED, FILTER_PLAYER}, true},
    {CMD_COCKPIT_SELF, {CAMERA_COCKPIT, GOT_BOT, 0, FILTER_PLAYER, FILTER_PLAYER}, false},
    {CMD_HEAD_FREE, {CAMERA_HEAD_FREE, GOT_BOT, 0, FILTER_PLAYER, FILTER_PLAYER}, false},
    {CMD_CHASE_ALLIED_AIR, {CAMERA_EXT_CHASE, GOT_PLANE, GOT_PLANE, FILTER_PLAYER, FILTER_ALLIED}, false},
    {CMD_CHASE_ENEMY_AIR, {CAMERA_EXT_CHASE, GOT_PLANE, GOT_PLANE, FILTER_PLAYER, FILTER_ENEMY}, false},
    {CMD_CHASE_ALLIED_LAND, {CAMERA_EXT_CHASE, GOT_PLANE, GOT_VEHICLE, FILTER_PLAYER, FILTER_ALLIED}, false},
    {CMD_CHASE_ENEMY_LAND, {CAMERA_EXT_CHASE, GOT_PLANE, GOT_VEHICLE, FILTER_PLAYER, FILTER_ENEMY}, false},
    {4, {CAMERA_EXT_FREE, GOT_VEHICLE, 0, FILTER_ANY, FILTER_PLAYER}, false},
    {5, {CAMERA_EXT_FREE, GOT_VEHICLE, 0, FILTER_ALLIED, FILTER_PLAYER}, false},
    {6, {CAMERA_EXT_FREE, GOT_VEHICLE, 0, FILTER_ENEMY, FILTER_PLAYER}, false},
    {7, {CAMERA_EXT_FREE, GOT_AMMO, 0, FILTER_ANY, FILTER_PLAYER}, false},
    {8, {CAMERA_EXT_FREE, GOT_AMMO, 0, FILTER_ALLIED, FILTER_PLAYER}, false},
    {9, {CAMERA_EXT_FREE, GOT_AMMO, 0, FILTER_ENEMY, FILTER_PLAYER}, false},
};

// The names repeat rows of kCameraSwitchControls and must stay spelled the same. Factor falls from
// 0.75 to 0 while blend rises from -1 to 1, and neither moves in equal steps, so the blend cannot
// be computed from the factor.
const SZoomButton kZoomButtons[CAMERA_ZOOM_BUTTON_COUNT] = {
    {"BC_HEAD_FOV0", 0.75f, -1.0f},
    {"BC_HEAD_FOV1", 0.5f, -0.33f},
    {"BC_HEAD_FOV2", 0.25f, 0.0f},
    {"BC_HEAD_FOV3", 0.125f, 0.5f},
    {"BC_HEAD_FOV4", 0.0f, 1.0f},
};

// These are slots, not row numbers of kCameraAxisControls. They follow that table's order but
// leave out slot 16, the one of CAM_ROTATE_GOPRO_YAW.
const int32_t kInitialAxes[15] = {11, 12, 0, 1, 13, 14, 15, 3, 4, 5, 6, 8, 7, 10, 9};

// Camera types count from 1. The returned text has static lifetime, so the caller must not free it
// and may keep the pointer.
const char* getCameraConfigPath(int32_t cameraType)
{
    // The position in the list is the type number minus one, so the order is fixed by the camera
    // ids. Several types share a file: 6, 7 and 9 give CameraFree.cfg, and 1, 11 and 16 give
    // CameraCockpit.cfg. A larger CAMERA_TYPE_COUNT without a new path would leave a null entry.
    static const char* const kPaths[CAMERA_TYPE_COUNT] = {
        "LuaScripts/Cameras/CameraCockpit.cfg",  "LuaScripts/Cameras/CameraExtFree.cfg",
        "LuaScripts/Cameras/CameraExtFixed.cfg", "LuaScripts/Cameras/CameraFlyBy.cfg",
        "LuaScripts/Cameras/CameraExtChase.cfg", "LuaScripts/Cameras/CameraFree.cfg",
        "LuaScripts/Cameras/CameraFree.cfg",     "LuaScripts/Cameras/CameraPadlock.cfg",
        "LuaScripts/Cameras/CameraFree.cfg",     "LuaScripts/Cameras/CameraSight.cfg",
        "LuaScripts/Cameras/CameraCockpit.cfg",  "LuaScripts/Cameras/CameraBombAim.cfg",
        "LuaScripts/Cameras/CameraHeadFree.cfg", "LuaScripts/Cameras/CameraTurret.cfg",
        "LuaScripts/Cameras/CameraFlyBy.cfg",    "LuaScripts/Cameras/CameraCockpit.cfg",
        "LuaScripts/Cameras/CameraGoPro.cfg",    "LuaScripts/Cameras/CameraVisor.cfg",
    };
    // Type 0 would otherwise read the entry before the array, and a type above the count one past
    // its end.
    if (cameraType < 1 || cameraType > CAMERA_TYPE_COUNT)
        return "";
    return kPaths[cameraType - 1];
}
} // namespace SimulationSystem
