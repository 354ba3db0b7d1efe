#pragma once
// What a land object reads of the vehicle turrets on its attach sites: the
// fire and attack animation of each of a turret's guns (at most two count),
// their sounds, the turret's shot counter, its argument record and pose, the
// resting angles it publishes, and the link its AI keeps to the carrier's
// vehicle AI. The vehicle turret class answers it.
#include <cstdint>

namespace SimulationSystem
{
class CControlled;

// Body commands of a vehicle turret that the carrier reads or writes.
constexpr int32_t CMD_TURRET_GUN_FIRE = 100;  // + gun index: the gun's fire state (float)
constexpr int32_t CMD_TURRET_REST_YAW = 108;  // the resting yaw argument value
constexpr int32_t CMD_TURRET_REST_PITCH = 109; // the resting pitch argument value

// A gun's animations ("FireArgumentNum", "AttackAnimationArgNum",
// "AttackAnimationTime", "FireAnimationTime", "NumOfAnimations").
struct STurretGunAnimation
{
    int32_t fireArg = -1;
    int32_t attackArg = -1;
    float attackTime = 0;
    float fireTime = 0;
    int32_t frameCount = 1;
};

// The turret's model arguments ("PitchArgNum", "YawArgNum", "SiegeArgNum",
// "FireworksArgNum", "CoverArgNum", "PitchArgMin", "PitchArgMax",
// "YawArgMin", "YawArgMax", "PitchArgGranted"); -1: no such argument.
struct STurretArgs
{
    int32_t pitchArg = -1;
    int32_t yawArg = -1;
    int32_t siegeArg = -1;
    int32_t fireworksArg = -1;
    int32_t coverArg = -1;
    float pitchMin = 0;
    float pitchMax = 1;
    float yawMin = 0;
    float yawMax = 1;
    bool pitchGranted = false;
};

// The turret's current angles with their limits, and the values of its
// siege, fireworks and cover arguments.
struct STurretPose
{
    float pitch = 0;
    float yaw = 0;
    float pitchLow = 0;
    float pitchHigh = 1;
    float yawLow = 0;
    float yawHigh = 1;
    float siege = 0;
    float fireworks = 0;
    float cover = 0;
};

// The resting yaw and pitch argument values a turret publishes once they
// have held still for more than 300 ticks (commands 108 and 109). A new
// turret remembers 0 changed at tick -3000, neither published.
struct SRestingArgs
{
    static constexpr int32_t kStillTicks = 300;
    float value[2] = {0, 0}; // yaw, pitch
    int32_t changeTick[2] = {-3000, -3000};
    bool published[2] = {false, false};
};

// A body that is one answers asVehicleTurret() with itself.
class IVehicleTurret
{
public:
    virtual ~IVehicleTurret() = default;
    // The turret as a body on its carrier's site.
    virtual CControlled* getTurretBody() = 0;
    virtual bool hasSecondGun() const = 0;
    // The guns it carries: two with a second gun, else one.
    int32_t gunCount() const { return hasSecondGun() ? 2 : 1; }
    virtual const STurretGunAnimation& getGunAnimation(int32_t gun) const = 0;
    // "SoundNumber" and "IsSoundLooped" of a gun.
    virtual int32_t getGunSoundNumber(int32_t gun) const = 0;
    virtual bool isGunSoundLooped(int32_t gun) const = 0;
    // Set by the turret when the gun fires; the carrier clears it once it
    // has sounded the shot.
    virtual bool getFireSoundFlag(int32_t gun) const = 0;
    virtual void clearFireSoundFlag(int32_t gun) = 0;
    virtual int32_t getShotCount() const = 0;
    virtual const STurretArgs& getArgRecord() const = 0;
    virtual STurretPose getPose() const = 0;
    virtual SRestingArgs& getRestingArgs() = 0;
    // Forgets the carrier's vehicle AI.
    virtual void dropVehicleAILink() = 0;
};
} // namespace SimulationSystem
