#pragma once
// What the simulation thread keeps for the game thread and the render
// side: the frame statistics it posts once a second (message 35), a GUI
// message held until it expires, and the header of a render frame.
#include <cstdint>

namespace SimulationSystem
{
// The frame statistics posted once a second as message 35 (16 bytes).
struct SFrameRecord
{
    float stepsPerSecond = 0;
    float smoothedStep = 0; // seconds
    float shortest = 0;     // since the last post, 0 = none yet
    float longest = 0;
};
static_assert(sizeof(SFrameRecord) == 16, "the frame record is 16 bytes");

// A held GUI message: its value and the simulation time it was held at.
struct SHeldGui
{
    float value;
    double stamp;
};

// One of the render frame pair: the one being filled and the published one.
struct SRenderFrame
{
    int32_t listCounts[8] = {};
    uint8_t flag = 0;
};
} // namespace SimulationSystem
