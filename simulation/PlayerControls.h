#pragma once
// The local player's controls of the running mission as the simulation
// thread's input step reads them: the autopilot, the crew positions, the
// camera operators' zoom and head, free look and the head-tracking keys.
#include "platform/input/ControlValue.h"

#include <cstdint>

namespace SimulationSystem
{
constexpr int32_t kPlayerCrewPositions = 10;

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
};
} // namespace SimulationSystem
