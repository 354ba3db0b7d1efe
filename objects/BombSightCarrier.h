#pragma once
// What a bomb sight asks of the aircraft it hangs on: the aircraft's sight
// solution (where a bomb released now would fall, relative to the release
// point, world axes), the roll the sight levels against, the true airspeed
// of the sight's settings, whether a person who is not the player flies it,
// and where the sight's angles go back (two normalised outputs per kind of
// sight: the player's own angles, or the aircraft's solution).
namespace SimulationSystem
{
class IBombSightCarrier
{
public:
    virtual ~IBombSightCarrier() = default;
    // False while there is no solution (out keeps what it had).
    virtual bool getBombSightSolution(double out[3]) const = 0;
    // Radians, right wing down positive.
    virtual double getBombSightRoll() const = 0;
    // The true airspeed of an equivalent airspeed (m/s) at a height (m).
    virtual double getBombSightTAS(double altitude, double eas) const = 0;
    // True when the aircraft's pilot exists and the player does not fly it.
    virtual bool isPilotNotPlayer() const = 0;
    // playerAngles: the outputs of a sight the player aims; otherwise the
    // outputs of a sight the solution aims, with the airspeed of the settings.
    virtual void setBombSightOutputs(bool playerAngles, float vertical, float lateral) = 0;
    virtual void setBombSightAirspeed(float tas) = 0;
};
} // namespace SimulationSystem
