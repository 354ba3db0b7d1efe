#pragma once
// The AI pilot's lines on the print channel (and the trace log): what its
// watches and its bail-out decide, once per event, with the aircraft's
// object id and type.
namespace AI
{
namespace PlaneAIText
{
constexpr const char* kStandby = "AI %d (%s): standby circle around (%.0f, %.0f, %.0f), radius %.0f m, %.0f km/h\n";
constexpr const char* kWreck = "AI %d (%s): wrecked on the ground, engines off\n";
constexpr const char* kStructureAlert =
    "AI %d (%s): structure alert (Ny %.2f, CAS %.0f km/h, Mach %.2f): braking\n";
constexpr const char* kCollision = "AI %d (%s): collision with %u forecast in %.2f s: collision evasion\n";
constexpr const char* kSpin = "AI %d (%s): spin (roll rate %.0f, yaw rate %.0f deg/s): spin recovery\n";
constexpr const char* kEmergencyEnd = "AI %d (%s): %s over\n";
constexpr const char* kBailOutArmed = "AI %d (%s): aircraft lost, bail-out in %.1f s\n";
// A pilot killed at his controls: the aircraft's end, or the pilot's after it.
constexpr const char* kPilotKilled = "AI %d (%s): aircraft lost, the pilot is dead\n";
constexpr const char* kPilotKilledAfterLoss = "AI %d (%s): the pilot is dead\n";
constexpr const char* kBailOut = "AI %d (%s): bail-out\n";
constexpr const char* kBailOutRefused = "AI %d (%s): no bail-out (%s)\n";
constexpr const char* kBailOutTooLow = "below 100 m";
constexpr const char* kBailOutNoPilot = "the pilot is dead";
constexpr const char* kBailOutGoing = "already bailing out";
// The flight's phases, each once when the pilot enters it.
constexpr const char* kPhase = "AI %d (%s): %s\n";
constexpr const char* kPhaseFormation = "AI %d (%s): formation on %d\n";
} // namespace PlaneAIText
} // namespace AI
