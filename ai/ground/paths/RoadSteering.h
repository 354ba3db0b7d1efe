#pragma once
// How hard a road follower may steer at speed, and the speed it keeps to
// make a sharp turn: a device-driven vehicle's steering limit falls from
// 1.5 at 15 percent of its road top speed to 0.14 at 60 percent.
namespace AI
{
constexpr double kRoadSteerLimit = 1.5;
constexpr double kRoadSteerLimitFast = 0.14;

// The steering limit Q at the current speed; a simulated vehicle (not
// device-driven) always has 1.5. roadTopSpeed is "PrioritySpeedRoad".
double roadSteerLimit(double roadTopSpeed, double speed, bool deviceDriven);

// The speed to keep for the turn command x: v when |x| is within the
// limit Q, else v capped (either way) at the speed where Q would allow
// the turn.
double roadTurnSpeed(double speed, double turnCommand, double limit, double roadTopSpeed);
} // namespace AI
