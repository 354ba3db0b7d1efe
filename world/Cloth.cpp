// The cloth model of windsocks and flags, with its two parameter sets.
#include "world/Cloth.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"
#include "platform/math/Geometry3D.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr float kTwoPi = 2 * Math::kPiF;
constexpr float kSecondJitter = 2.1991148f; // 0.7 pi
constexpr float kFlagTurn = 0.62831855f;    // 0.2 pi per second
constexpr float kInverseTwoPi = 0.15915494f;

struct SConstants
{
    float a, b; // natural oscillation
    float f, g; // roll
};
constexpr SConstants kWindsock{3, 2.8f, 5, 4.99f};
constexpr SConstants kFlag{5, 4.8f, 12, 11.99f};

const SConstants& constantsOf(SClothState::EKind kind) { return kind == SClothState::FLAG ? kFlag : kWindsock; }

// Wraps downwards only, which suffices because the rates passed to advancePhases stay above zero
// in any wind.
void wrapPhase(float& phase)
{
    while (phase > kTwoPi)
        phase -= kTwoPi;
}

// Two phases of a jitter, turning at rate times pi and 0.7 pi a second.
void advancePhases(float phase[2], float rate, float dt)
{
    phase[0] += Math::kPiF * rate * dt;
    phase[1] += kSecondJitter * rate * dt;
    wrapPhase(phase[0]);
    wrapPhase(phase[1]);
}
} // namespace

SClothState::SClothState(EKind clothKind) : kind(clothKind), podHeight(clothKind == FLAG ? 35.0f : 15.0f) {}

void SClothState::read(const CFGREADER& config)
{
    argNaturalOsc = static_cast<int16_t>(config.GetVarInt("argNaturalOsc", 0));
    argTexture = static_cast<int16_t>(config.GetVarInt("argTexture", 1));
    argRotation = static_cast<int16_t>(config.GetVarInt("argRotation", 2));
    argHeight = static_cast<int16_t>(config.GetVarInt("argHeight", 3));
    argElevation = static_cast<int16_t>(config.GetVarInt("argElevation", 4));
    argRoll = static_cast<int16_t>(config.GetVarInt("argRollOsc", 5));
    podHeight = config.GetVarFloat("podHeight", kind == FLAG ? 35.0f : 15.0f);
}

void SClothState::sampleWind(const double point[3])
{
    float out[3] = {0, 0, 0};
    if (const Kestrin::CAtmosphere* air = Kestrin::CAtmosphere::instance())
        air->getWind(point, 0.0f, out);
    for (int k = 0; k < 3; ++k)
        wind[k] = out[k];
}

void SClothState::stepNaturalOscillation(float s, float dt)
{
    const SConstants& c = constantsOf(kind);
    // In calm air both kinds run at 0.2 * 0.8333, about 0.17 cycles a second. In strong wind the
    // windsock nears 2.5 and the flag about 4.2.
    phase += (c.a - c.b / (0.01f * s * s * s + 1)) * dt * 0.8333333f;
    while (phase > 1)
        phase -= 1;
}

void SClothState::stepRotation(float s, float dt, float yaw)
{
    if (s != 0)
    {
        float target = _3DMath::Get2DAngle(static_cast<float>(wind[2]), static_cast<float>(wind[0]));
        if (target < 0)
            target += kTwoPi;
        // Takes the shorter way round: with a target of 0.2 and a heading of 6.0 the difference is
        // -5.8, which becomes about 0.48.
        float d = target - heading;
        if (d > Math::kPiF)
            d -= kTwoPi;
        else if (d < -Math::kPiF)
            d += kTwoPi;
        // Kept for the flag's stepElevation, so the rotation has to be stepped before the
        // elevation.
        delta = d;
        if (kind == FLAG)
        {
            // The turn rate grows with wind speed and with the angle to the wind: at speed 10 and
            // a quarter turn off, k is about 1.91, or 1.2 radians a second.
            const float k = 2 - 1 / (0.1f * s * s + 1) - std::cos(std::fabs(d));
            heading += (d >= 0 ? 1 : -1) * k * kFlagTurn * dt;
            if (heading < 0)
                heading += kTwoPi;
        }
        else
        {
            heading += d * kTwoPi * dt;
            const float h = 10 - 9.8f / (0.05f * s * s + 1);
            advancePhases(rotationJitter, h, dt);
            const float b = 0.0055f / (0.01f * s * s + 1) + 0.0005f;
            // This jitter is added per step, not scaled by dt; only its phases advance with time.
            heading += b * std::sin(rotationJitter[0]) + 0.7f * b * std::sin(rotationJitter[1]);
            while (heading < 0)
                heading += kTwoPi;
            while (heading > kTwoPi)
                heading -= kTwoPi;
        }
    }
    else if (kind == FLAG)
        heading = 0;
    float d = heading - yaw;
    if (d > Math::kPiF)
        d -= kTwoPi;
    else if (d < -Math::kPiF)
        d += kTwoPi;
    // Maps the heading relative to the object from -pi..pi to 0..1, so a cloth in line with the
    // yaw gives 0.5.
    rotation = d * kInverseTwoPi + 0.5f;
    if (rotation > 1)
        rotation = 0.999f;
    else if (rotation < 0)
        rotation = 0;
}

void SClothState::stepRoll(float s, float dt)
{
    const SConstants& c = constantsOf(kind);
    const float f = c.f - c.g / (0.005f * s * s * s + 1);
    advancePhases(rollPhase, f, dt);
    // The swing shrinks as the wind rises, from 0.04 in calm air towards 0.005, while the
    // frequency above goes up. Roll stays centred on 0.5.
    const float a = 0.035f / (0.02f * s * s * s + 1) + 0.005f;
    roll = 0.5f + a * std::sin(rollPhase[0]) + 0.7f * a * std::sin(rollPhase[1]);
}

void SClothState::stepElevation(float s, float dt)
{
    if (kind == FLAG)
    {
        const float e = 1 - 1 / (0.05f * s * s + 1);
        // The factor times pi is 0.2, so a flag in line with the wind aims for 0.5 * e and one
        // pointing the opposite way only for 0.3 * e.
        const float target = (0.5f - 0.06366198f * std::fabs(delta)) * e;
        elevation = std::clamp(elevation + (target - elevation) * dt, 0.0f, 0.5f);
        return;
    }
    // Rises linearly to speed 5 (speed 4 gives 0.4). Above that the target sits just over the
    // clamp, so the value can actually reach 0.5 instead of only creeping towards it.
    const float target = s > 5 ? 0.505f : 0.1f * s;
    const float v = std::clamp(elevation + (target - elevation) * 5 * dt, 0.0f, 0.5f);
    const float h = 10 - 9.8f / (0.05f * s * s + 1);
    advancePhases(elevationJitter, h, dt);
    const float c = 0.00095f / (0.01f * s * s + 1) + 0.0005f;
    // The jitter is added after the clamp, so the result may stray slightly outside 0 to 0.5; the
    // next step clamps it again.
    elevation = v + c * std::sin(elevationJitter[0]) + 0.7f * c * std::sin(elevationJitter[1]);
}

void SClothState::step(float dt, const double point[3], float yaw)
{
    sampleWind(point);
    const float s = static_cast<float>(std::sqrt(wind[0] * wind[0] + wind[1] * wind[1] + wind[2] * wind[2]));
    stepNaturalOscillation(s, dt);
    stepRotation(s, dt, yaw);
    stepRoll(s, dt);
    stepElevation(s, dt);
}
} // namespace SimulationSystem
