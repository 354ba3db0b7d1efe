#pragma once
// The fire and attack animations a land object plays for the guns of its
// turrets, and the turret argument values it shows: each animation argument
// runs through frames of frameCount, one frame per shot or burst, driven by
// the gun's fire state (command 100 + gun) and the turret's shot counter.
#include "vehicles/VehicleTurretLink.h"

#include "objects/AnimationVal.h"

#include <cstdint>
#include <map>
#include <vector>

namespace SimulationSystem
{
class CPhysicsBody;
struct SFireArgState
{
    float elapsed = 0;
    float duration = 0;
    int32_t frame = 1; // 1-based
    int32_t frameCount = 1;
    float value = 0;
    uint8_t loop = 0;
    uint8_t active = 0;
    float lastCommand = 0;
    int32_t lastShotCount = 0;
};

// A fresh entry of an animation of that length over that many frames.
SFireArgState makeFireArgState(float duration, int32_t frameCount, int32_t shotCount);
// The gun's fire state f: above 0.5 and new, a shot starts; 0.4 .. 0.5 with
// a new shot count, a burst goes on; 0.1 or less stops it (a last start
// when it falls from above 0.1); between 0.1 and 0.4 nothing changes.
void driveFireArg(SFireArgState& state, float fireState, int32_t shotCount);
// Advances an entry by dt: the value runs from just above the frame's start
// to just below its end; at the end the next frame is drawn at random (a
// different one when there are two or more) and the value drops to 0.
void advanceFireArg(SFireArgState& state, float timeStep);
// One gun's fire and attack animations in `channels` (by argument
// number): entered when first seen, then driven by the gun's fire state and
// advanced by dt; nothing more while the turret has no body or the gun no
// fire state.
void driveGunAnimations(std::map<int32_t, SFireArgState>& channels, IVehicleTurret& turret, int32_t gun,
                        float timeStep);

// The turret's pitch and yaw argument values from its angles within their
// limits (the low end for a range of no width).
float turretPitchArgValue(const STurretArgs& args, const STurretPose& pose);
float turretYawArgValue(const STurretArgs& args, const STurretPose& pose);
// Remembers the argument values; a value that has held still for more than
// 300 ticks of the turret goes to its command 108 (yaw) or 109 (pitch),
// once in the turret's life.
void publishRestingAngles(IVehicleTurret& turret, float yawValue, float pitchValue);
// The pose arguments of the carrier's turrets into its list: pitch and yaw
// (the pitch granted or smoothed as the turret says), then siege, fireworks
// (with fireworksFlags) and cover where a turret has them. With
// publishResting each turret's resting angles are published too.
void addTurretPoseArgs(TAnimationVals& list, const std::vector<IVehicleTurret*>& turrets, uint16_t fireworksFlags,
                       bool publishResting);
// The carrier's gun sounds (sound variable of each turret sound number): a
// looped one plays while any turret whose same gun loops on that variable
// fires; a single shot sounds once and clears the turret's fired mark.
void soundTurretGuns(CPhysicsBody& carrier, const std::vector<IVehicleTurret*>& turrets,
                     const std::map<int32_t, int32_t>& sounds);

// A carrier's gun sounds: the sound variable of each turret sound number,
// none until the carrier's init sets the table every carrier uses.
class CTurretGunSounds
{
public:
    // Turret sound numbers 1, 2, 5 and 6 on variables 381, 382, 379 and 380.
    void setStandard() { m_Variables = {{1, 381}, {2, 382}, {5, 379}, {6, 380}}; }
    // As soundTurretGuns does, on this table.
    void sound(CPhysicsBody& carrier, const std::vector<IVehicleTurret*>& turrets) const
    {
        soundTurretGuns(carrier, turrets, m_Variables);
    }
    // Every variable of the table to the silent value.
    void silence(CPhysicsBody& carrier) const;
    const std::map<int32_t, int32_t>& variables() const { return m_Variables; }

private:
    std::map<int32_t, int32_t> m_Variables;
};
} // namespace SimulationSystem
