#pragma once
// The cloth of windsocks and capture flags: a natural oscillation, a
// heading that turns into the wind, a roll oscillation and an elevation
// that lifts with the wind speed, all from the wind at the cloth's height
// (the physics engine's atmosphere; calm without one). The windsock tracks
// the wind quickly with a jitter; the flag turns slowly and relaxes slowly.
#include <cstdint>

class CFGREADER;

namespace SimulationSystem
{
struct SClothState
{
    enum EKind
    {
        WINDSOCK,
        FLAG,
    };

    EKind kind = WINDSOCK;
    float phase = 0;    // natural oscillation, 0..1
    float rotation = 0; // animation value of the heading, 0..0.999
    float heading = 0;  // radians, world
    float delta = 0;    // the last wind direction minus the heading
    float rotationJitter[2] = {0, 0};
    float roll = 0;
    float rollPhase[2] = {0, 0};
    float elevation = 0;
    float elevationJitter[2] = {0, 0};
    double wind[3] = {0, 0, 0};
    // Animation argument ids.
    int16_t argNaturalOsc = 0, argTexture = 1, argRotation = 2, argHeight = 3, argElevation = 4, argRoll = 5;
    float podHeight = 15;

    explicit SClothState(EKind kind = WINDSOCK);
    // The argument ids and pod height of a configuration.
    void read(const CFGREADER& config);
    // One step: samples the wind at point and moves the cloth; yaw is the
    // object's own heading (the rotation value is relative to it).
    void step(float dt, const double point[3], float yaw);

    void sampleWind(const double point[3]);
    void stepNaturalOscillation(float s, float dt);
    void stepRotation(float s, float dt, float yaw);
    void stepRoll(float s, float dt);
    void stepElevation(float s, float dt);
};
} // namespace SimulationSystem
