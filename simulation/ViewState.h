#pragma once
// The view record that the cameras fill and the simulation thread shares
// with the world queries, the sound listener and the network position.
#include <cstdint>

namespace SimulationSystem
{
struct SViewState
{
    uint8_t cameraKind = 0;  // kind number of the current camera
    int32_t value = -1;
    double position[3] = {};
    // First row: the view direction; last row: the translation.
    double matrix[16] = {};
    float fieldOfView = 1.0471976f; // radians (60 degrees)
    double lookVector[3] = {};      // the orbit camera's eye-to-centre vector
    float cameraValues[4] = {};
    uint8_t absoluteSnap = 0; // handed to the player input buffer every step
    uint8_t extra = 0;
    // Stereo hints of the view's camera: align to the right eye, one eye only.
    uint8_t alignRightEye = 0;
    uint8_t singleEye = 0;
    uint8_t sight = 0;       // the eye looks through a gun sight
    uint8_t rightEyeAim = 0;
    uint8_t viewMode = 0;    // the mouse-control rig's mode
};
} // namespace SimulationSystem
