#pragma once
// What an aircraft asks of the mission's mouse-control rig when the player
// steers it with the mouse view: the direction to steer to (world axes,
// normalised), or zeros while the rig's view is not the current one or
// its free look is held.
namespace SimulationSystem
{
class IMouseSteeringSource
{
public:
    virtual ~IMouseSteeringSource() = default;
    virtual void getSteeringDirection(double out[3]) const = 0;
};
} // namespace SimulationSystem
