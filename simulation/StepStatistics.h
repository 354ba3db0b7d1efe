#pragma once
// What the simulation thread measures of its steps: the parts whose
// decayed maxima it keeps and the passes whose seconds it adds up.
#include <cstdint>

namespace SimulationSystem
{
// Decayed maxima of the step's parts (seconds): whole step, input and
// network, mission, update groups, statistics and removal, render copy.
enum EStepTiming : int32_t
{
    TIME_STEP,
    TIME_INPUT,
    TIME_MISSION,
    TIME_GROUPS,
    TIME_POST,
    TIME_RENDER,
    TIME_COUNT
};

// The seconds the stepping thread spent in each pass of the steps so far
// (its wall time: a wait for the workers counts where it falls).
enum EStepPass : int32_t
{
    PASS_INPUT,           // input and network
    PASS_MISSION,         // the mission and its scenario
    PASS_COLLISIONS,      // contacts and attach requests
    PASS_GROUPS,          // forming the update groups
    PASS_BODIES_SERIAL,   // groups 0 and 1 dispatched, the serial group
    PASS_BODIES_POOL,     // this thread's share of groups 3 and 4, the wait
    PASS_PLACEMENT,       // world transforms, bounds, state packets
    PASS_CONTROLS_SERIAL, // the controllers that step here
    PASS_CONTROLS_APART,  // those on the workers, this thread's share, the wait
    PASS_POST,            // statistics, debris cap, removal
    PASS_RENDER,          // the render copy
    PASS_COUNT
};
} // namespace SimulationSystem
