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

// The first camera operator of each kind in one of the thread's object
// lists, as the input step found it. A list only grows at its end, and
// whatever leaves it moves its change count: while nothing has left since,
// the objects searched stand as they were and only those added after them
// are read.
struct SFoundCameraOperators
{
    ICameraOperator* robot = nullptr;
    ICameraOperator* mouse = nullptr;
    uint64_t changes = 0; // the list's change count when searched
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
    // The operators are bodies; objects simulated apart from the bodies
    // are searched after them.
    SFoundCameraOperators bodyOperators;
    SFoundCameraOperators simulatedOperators;
};
} // namespace SimulationSystem
