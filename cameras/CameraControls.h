#pragma once
// The camera controls of the input library: the analogue axes, each with a
// response curve, and the switch controls, most of which raise a view
// command. The tables are in registration order.
#include <cstdint>

namespace SimulationSystem
{
struct SCameraAxisControl
{
    const char* name;
    int32_t kind;      // the input library's control kind
    const char* curve; // response curve file, "" for none
    int32_t axis;      // index in the manager's axis values
};

struct SCameraSwitchControl
{
    const char* name;
    int32_t command;       // view command id, -1 for a control read by name
    bool needsFreeCamera;  // left out when the mission disables the free camera
};

// The view a command asks for: the camera type and the types and filters of
// the targets (type 0: none).
struct SViewRequest
{
    int32_t cameraType;
    int32_t primaryType;
    int32_t secondaryType;
    int8_t primaryFilter;
    int8_t secondaryFilter;
};

struct SViewRequestRow
{
    int32_t command;
    SViewRequest request;
    bool needsFreeCamera;
};

// A zoom button held: its factor and blend value.
struct SZoomButton
{
    const char* name;
    float factor;
    float blend;
};

constexpr int32_t CAMERA_SWITCH_KIND = 3;
constexpr int32_t CAMERA_AXIS_COUNT = 16;
constexpr int32_t CAMERA_SWITCH_COUNT = 42;
constexpr int32_t CAMERA_VIEW_REQUEST_COUNT = 22;
constexpr int32_t CAMERA_ZOOM_BUTTON_COUNT = 5;

extern const SCameraAxisControl kCameraAxisControls[CAMERA_AXIS_COUNT];
extern const SCameraSwitchControl kCameraSwitchControls[CAMERA_SWITCH_COUNT];
// In the order the manager fills its map.
extern const SViewRequestRow kViewRequests[CAMERA_VIEW_REQUEST_COUNT];
extern const SZoomButton kZoomButtons[CAMERA_ZOOM_BUTTON_COUNT];
// Axis indexes the manager creates at init, with value 0, in this order.
extern const int32_t kInitialAxes[15];

constexpr const char* CONTROL_CAM_RESET = "CAM_RESET";
constexpr const char* CONTROL_CAM_SWITCH_SNAP = "CAM_SWITCH_SNAP";
} // namespace SimulationSystem
