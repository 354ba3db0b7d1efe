#pragma once
// The local player's controls of the running mission as the simulation
// thread's input step reads them: the autopilot, the crew positions, the
// camera operators' zoom and head, free look and the head-tracking keys.
#include "platform/input/ControlValue.h"

#include <cstdint>

namespace SimulationSystem
{
class ICameraOperator;

constexpr int32_t kPlayerCrewPositions = 10;

// The first camera operator of each kind among the simulated objects, as
// the input step found them. The list only grows at its end and counts
// every object that leaves it: while none has left since, the objects
// searched stand as they were, and only those added after them are read.
struct SFoundCameraOperators
{
    ICameraOperator* robot = nullptr;
    ICameraOperator* mouse = nullptr;
    uint32_t erased = 0;  // the list's count of objects gone when searched
    int32_t searched = 0; // the objects searched, from the list's start
};

// Null: not registered, or of another value type.
struct SPlayerControls
{
    inputinterface::ButtonValue* autopilot = nullptr;
    inputinterface::ButtonValue* switchPilot = nullptr;
    inputinterface::ButtonValue* gunPositions[kPlayerCrewPositions] = {};
    inputinterface::AxisValue* robotZoom = nullptr;
    inputinterface::AxisValue* robotHead = nullptr;
    inputinterface::AxisValue* mouseZoom = nullptr;
    inputinterface::ButtonValue* freeLook = nullptr;
    inputinterface::ButtonValue* headModes = nullptr;
    inputinterface::ButtonValue* headSnaps = nullptr;
    SFoundCameraOperators operators;
};
} // namespace SimulationSystem
