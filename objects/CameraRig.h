#pragma once
// What the mission's camera rigs need of the player's views, and what the
// world building hands a camera rig of the mission. The camera manager is
// the one implementation of the views; the simulation host gives it to the
// rigs (ISimulationHost::getCameraRigViews).
#include <cstdint>

namespace SimulationSystem
{
class ICameraRigViews
{
public:
    virtual ~ICameraRigViews() = default;
    // A scripted view: the camera of that type on the two objects; with the
    // lock the player's view commands are ignored until a later call
    // without it.
    virtual void selectView(int32_t cameraType, int32_t targetId, int32_t secondTargetId, bool lock) = 0;
    // The current camera's field of view (radians).
    virtual void setFov(float fov) = 0;
    // Object ids of the current camera's targets, -1 without one.
    virtual int32_t getTargetId() const = 0;
    virtual int32_t getSecondTargetId() const = 0;
    // The current camera's type, 0 without one.
    virtual int32_t getCurrentCameraType() const = 0;
    // Object id of the body the local player looks out of (the head of the
    // player's person, else the person); -1 without one.
    virtual int32_t getPlayerViewBodyId() = 0;
};

// A camera rig placed by the mission: its field of view and the coalitions
// that may watch through it, from the mission object.
class IMissionCameraRig
{
public:
    virtual ~IMissionCameraRig() = default;
    virtual void setFov(double degrees) = 0;
    virtual void addCoalition(int32_t coalition) = 0;
};
} // namespace SimulationSystem
