#pragma once
// A camera of a track being played back, as the track view looks through
// it: the body the played camera track moves (recording/ implements it).
namespace SimulationSystem
{
class IRecordedCamera
{
public:
    virtual ~IRecordedCamera() = default;
    // The recorded field of view, radians.
    virtual float getRecordedFov() const = 0;
    // The recorded view was a first-person one.
    virtual bool isRecordedFirstPerson() const = 0;
};
} // namespace SimulationSystem
