#pragma once
// The two small clocks of each engine that turn its shaft speed into
// animation and sound: a rotation phase (0..1) and two streams of pulse
// events, one each time the shaft has turned another third of a
// revolution, at most one per 0.2 s per stream, the second stream half a
// period behind the first.
#include <array>
#include <cstdint>

namespace SimulationSystem
{
constexpr double kEnginePulsePeriod = 2.0943951023931953;     // rad: a third of a revolution
constexpr double kEnginePulseStart = 0.17453292519943295;     // rad: 10 degrees
constexpr double kEnginePulseMinInterval = 0.2;               // s between two events of a stream
constexpr double kEngineRotationMaxRPM = 500;                 // the phase turns no faster
constexpr double kEngineRotationScale = 1.0 / 120.0;          // phase cycles per rpm-second

struct SEnginePulseStream
{
    double angle = 0; // rad turned since the stream's last event
    double timer = 0; // s since the stream's last event
    uint8_t event = 0;  // set here, cleared by the engine sound step
    uint8_t toggle = 0; // flipped by the sound step at each event
};

struct SEngineRotation
{
    double speed = 0;  // rpm, stored each tick with the engine's state byte
    uint8_t state = 0; // while set no pulses come
    double phase = 0;
    double period = kEnginePulsePeriod;
    std::array<SEnginePulseStream, 2> streams;
};

// The start values of engine n (1..4): the timers of the engines start
// 0.1 s apart to keep them out of step.
inline SEngineRotation engineRotationStart(int32_t engine)
{
    SEngineRotation r;
    r.streams[0].angle = kEnginePulseStart;
    r.streams[1].angle = kEnginePulsePeriod / 2 + kEnginePulseStart;
    r.streams[0].timer = r.streams[1].timer = 0.1 * (engine - 1);
    return r;
}
} // namespace SimulationSystem
