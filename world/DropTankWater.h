#pragma once
// The water contact of a dropped fuel tank: once per tick of a free tank,
// whether it is in water; at the first tick in water its fire goes out, its
// velocity is damped with a rebound of a fast fall and a fast tank makes
// its splash object; every tick in water a buoyancy force that grows with
// the depth (capped) pushes it up. The drop tank's own update calls it.
#include <cstdint>
#include <string>

namespace SimulationSystem
{
class CPhysicsBody;
class CSolidProperty;

// The surface lies this far above the landscape height (m).
constexpr double kTankWaterSurface = 0.15;
// Water values above this count as water.
constexpr float kTankWaterValue = 0.2f;
// Squared speed from which the first contact makes the splash object ((m/s)^2).
constexpr float kTankSplashSpeed2 = 100.0f;
constexpr float kTankWaterDamping = 0.65f;
constexpr float kTankRebound = -0.25f;
constexpr float kTankMinRebound = 1.0f; // m/s
constexpr double kTankMaxDepth = 0.3;  // m
constexpr double kTankBuoyancy = 5024.0001497268695; // N per metre of depth
constexpr double kTankBuoyancyLever = 0.2;           // m along the tank's up axis

// What the step reads and writes of its tank.
struct SDropTankWater
{
    uint8_t inWater = 0;
    uint8_t burning = 0;
    float fireIntensity = 0.0f;
    std::string splashScript; // "OnDropWaterScript"
};

// One tick of the water contact of tank, whose solid property is solid;
// nothing while the tank hangs under its aircraft (has a parent).
void updateDropTankWaterContact(CPhysicsBody& tank, CSolidProperty& solid, SDropTankWater& state);
} // namespace SimulationSystem
