#pragma once
// A timed press of weapon controls: the AI fires guns, opens bomb doors and
// releases stores only through such presses of the same controls a player
// uses, queued in its fire-request list and worked one at a time.
#include <cstdint>

namespace AI
{
class CPlaneAIControls;

enum EFireRequestKind : uint32_t
{
    FIRE_PAUSE = 0,        // presses nothing
    FIRE_CEASE = 1,        // every gun safety lock, trigger and reload released
    FIRE_GUN_RELOAD = 2,   // "Gun_1_reLoad" .. "Gun_12_reLoad"
    FIRE_GUN_SAFETY = 3,   // "Gun_1_SafetyLock" .. "Gun_12_SafetyLock"
    FIRE_GUN_TRIGGERS = 4, // "Gun_1_Fire" .. "Gun_12_Fire"
    FIRE_BOMB_DOORS = 5,   // "BombDoors_Toggle"
    FIRE_BOMB_MODE = 6,    // "Throw_Bombs_Mode"
    FIRE_DROP_BOMBS = 7,   // "Throw_Bombs"
    FIRE_ROCKET_MODE = 8,  // "Launch_Rockets_Mode"
    FIRE_LAUNCH_ROCKETS = 9, // "Launch_Rockets"
};

struct SFireRequest
{
    uint32_t kind = FIRE_PAUSE;
    float timeLeft = 0;        // s; counts down while the request is first in the list
    uint32_t started = 0;      // 1 after the first step
    uint32_t releaseCount = 0; // steps run after the time ran out

    // One step of the first request: its time runs down; its controls get
    // 136 on its first step, then 192 while time is left, then 65 (and the
    // release count grows). A request therefore presses for its time, sends
    // the released value on two further steps and leaves the list after the
    // second of them.
    void step(float dt, const CPlaneAIControls& controls);
    // Whether the list may drop it: the time run out and released twice.
    bool isDone() const { return timeLeft < 0 && releaseCount > 1; }
};
} // namespace AI
