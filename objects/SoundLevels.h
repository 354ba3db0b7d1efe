#pragma once
// The two levels of a switched sound variable (command CMD_SOUND_BASE + n):
// at kSoundOn or above its sound plays; kSoundOff lets it end. Every body
// that switches its sounds writes these.
namespace SimulationSystem
{
inline constexpr float kSoundOn = 0.75f;
inline constexpr float kSoundOff = 0.5f;
} // namespace SimulationSystem
