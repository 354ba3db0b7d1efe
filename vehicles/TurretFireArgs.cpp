/*
 * Turns the state of a vehicle's turrets into animation arguments and sound commands. Each gun's
 * fire command starts or stops runs in SFireArgState channels, and each step advances a run
 * through one frame's share of the argument range. Poses are mapped linearly from their angle
 * limits to argument limits, and an angle that has stayed still long enough can be sent as a
 * resting command. Gun sounds go through the carrier's command variables, looped ones as on or
 * off, single shots once per raised flag.
 */
#include "vehicles/TurretFireArgs.h"

#include "vehicles/LandObject.h"

#include "objects/Controlled.h"
#include "objects/PhysicsBody.h"

#include "platform/core/LimitedInt.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr float kShotState = 0.5f;   // above: a single shot
constexpr float kBurstState = 0.4f;  // from here to kShotState: a burst
constexpr float kIdleState = 0.1f;   // at or below: no fire
// The flags of a turret's pose arguments.
constexpr uint16_t kPoseGranted = 0x82;
constexpr uint16_t kPoseSmoothed = 0x88;
constexpr float kFrameMargin = 0.01f; // the value keeps this far inside its frame
constexpr int kMaxFrameDraws = 64;    // then the frame after the current one
constexpr uint16_t kRestingFlags = 2;
constexpr float kGunShotSpread = 3.0518509e-6f; // rand() x this: 0 .. 0.1

// Draws a 1-based frame other than the current one. With 4 frames, r = 0.5 gives floor(1.95) + 1 =
// 2; taking 0.1 off the count keeps r = 1 at frame 4 instead of 5. If every draw repeats the
// current frame, the next one is taken, 4 wrapping to 1.
int32_t drawFrame(int32_t current, int32_t frameCount)
{
    if (frameCount < 2)
        return 1;
    for (int i = 0; i < kMaxFrameDraws; ++i)
    {
        const double r = static_cast<double>(win::rand()) / 32767.0;
        const int32_t frame = core::limitedInt(std::floor(r * (frameCount - 0.1)), 0, frameCount - 1, 0) + 1;
        if (frame != current)
            return frame;
    }
    return current % frameCount + 1;
}

// Maps the angle linearly without clamping, so an angle outside low..high gives a value outside
// the argument's limits. Equal limits give argMin instead of a division by zero.
float argValue(float low, float high, float angle, float argMin, float argMax)
{
    const float range = high - low;
    const float t = range != 0 ? (angle - low) / range : 0.0f;
    return argMin + t * (argMax - argMin);
}

void publishOne(CPhysicsBody* body, SRestingArgs& rest, int axis, float value, int32_t tick, int32_t command)
{
    // The comparison is exact, so even the smallest movement restarts the wait.
    if (value != rest.value[axis])
    {
        rest.value[axis] = value;
        rest.changeTick[axis] = tick;
        return;
    }
    if (rest.published[axis] || tick - rest.changeTick[axis] <= SRestingArgs::kStillTicks)
        return;
    if (body)
        body->setCommand(command, value, kRestingFlags);
    rest.published[axis] = true;
}
} // namespace

SFireArgState makeFireArgState(float duration, int32_t frameCount, int32_t shotCount)
{
    SFireArgState state;
    state.duration = duration;
    state.frameCount = frameCount;
    // Shots fired before the channel existed must not count as new ones in driveFireArg.
    state.lastShotCount = shotCount;
    return state;
}

// Decides from the fire command whether a run starts, goes on or ends. A value between kIdleState
// and kBurstState changes nothing, so a run in progress carries on.
void driveFireArg(SFireArgState& state, float fireState, int32_t shotCount)
{
    const float f = fireState;
    // A single shot is recognised by a changed value, so a command held at 0.8 starts one run, not
    // one per step.
    if (f > kShotState && f != state.lastCommand)
    {
        state.active = 1;
        state.loop = 0;
        state.elapsed = 0;
        state.lastCommand = f;
    }
    else if (f >= kBurstState && f <= kShotState && shotCount != state.lastShotCount)
    {
        // In a burst the shot count marks new shots. One that arrives during a run lets it
        // continue, so fast fire does not keep throwing the animation back to its start.
        if (!state.active)
        {
            state.active = 1;
            state.elapsed = 0;
        }
        state.loop = 0;
        state.lastCommand = f;
        state.lastShotCount = shotCount;
    }
    else if (f <= kIdleState)
    {
        // Storing the idle value lets the same shot value count as new afterwards: 0.8, 0, 0.8
        // starts a run at each 0.8.
        if (state.lastCommand != f && state.lastCommand > kIdleState)
        {
            state.active = 1;
            state.loop = 0;
            state.elapsed = 0;
            state.lastCommand = f;
        }
        else
            state.active = 0;
    }
}

// Must follow driveFireArg within a step, so that a run started there already shows its value in
// the same step.
void advanceFireArg(SFireArgState& state, float timeStep)
{
    if (!state.active)
    {
        state.value = 0;
        return;
    }
    state.elapsed += timeStep;
    if (state.elapsed <= state.duration)
    {
        const float count = static_cast<float>(state.frameCount > 0 ? state.frameCount : 1);
        // Each frame owns an equal slice of 0..1. Frame 2 of 4 runs from 0.26 to 0.49 and stands
        // at 0.375 halfway through; the margin keeps it clear of the neighbouring slices.
        const float low = static_cast<float>(state.frame - 1) / count + kFrameMargin;
        const float high = static_cast<float>(state.frame) / count - kFrameMargin;
        state.value = low + (high - low) * state.elapsed / state.duration;
        return;
    }
    if (state.loop)
        state.elapsed -= state.duration;
    else
        state.active = 0;
    // Picks the frame for the next run now; the value rests at 0 until that run is advanced.
    state.frame = drawFrame(state.frame, state.frameCount);
    state.value = 0;
}

float turretPitchArgValue(const STurretArgs& args, const STurretPose& pose)
{
    return argValue(pose.pitchLow, pose.pitchHigh, pose.pitch, args.pitchMin, args.pitchMax);
}

float turretYawArgValue(const STurretArgs& args, const STurretPose& pose)
{
    return argValue(pose.yawLow, pose.yawHigh, pose.yaw, args.yawMin, args.yawMax);
}

void addTurretPoseArgs(TAnimationVals& list, const std::vector<IVehicleTurret*>& turrets, uint16_t fireworksFlags,
                       bool publishResting)
{
    for (IVehicleTurret* turret : turrets)
    {
        const STurretArgs& args = turret->getArgRecord();
        const STurretPose pose = turret->getPose();
        const float pitch = turretPitchArgValue(args, pose);
        const float yaw = turretYawArgValue(args, pose);
        addAnimationVal(list, args.pitchArg, pitch, args.pitchGranted ? kPoseGranted : kPoseSmoothed);
        addAnimationVal(list, args.yawArg, yaw, kPoseSmoothed);
        // A negative number marks a part the turret does not have, here and for the fireworks and
        // the cover.
        if (args.siegeArg >= 0)
            addAnimationVal(list, args.siegeArg, pose.siege, kPoseGranted);
        if (args.fireworksArg >= 0)
            addAnimationVal(list, args.fireworksArg, pose.fireworks, fireworksFlags);
        if (args.coverArg >= 0)
            addAnimationVal(list, args.coverArg, pose.cover, kPoseGranted);
        if (publishResting)
            publishRestingAngles(*turret, yaw, pitch);
    }
}

void publishRestingAngles(IVehicleTurret& turret, float yawValue, float pitchValue)
{
    CControlled* body = turret.getTurretBody();
    const int32_t tick = body ? body->getBodyTicks() : 0;
    SRestingArgs& rest = turret.getRestingArgs();
    // Axis 0 is yaw and axis 1 is pitch; each waits for stillness on its own, so one can be sent
    // while the other still moves.
    publishOne(body, rest, 0, yawValue, tick, CMD_TURRET_REST_YAW);
    publishOne(body, rest, 1, pitchValue, tick, CMD_TURRET_REST_PITCH);
}

void CTurretGunSounds::silence(CPhysicsBody& carrier) const
{
    for (const auto& [number, variable] : m_Variables)
    {
        (void)number;
        carrier.setCommand(CMD_SOUND_BASE + variable, kSoundOff, 0);
    }
}

// The map leads from a gun's sound number to the carrier's sound variable; guns without an entry
// stay silent.
void soundTurretGuns(CPhysicsBody& carrier, const std::vector<IVehicleTurret*>& turrets,
                     const std::map<int32_t, int32_t>& sounds)
{
    std::vector<int32_t> handled;
    for (IVehicleTurret* turret : turrets)
        for (int32_t gun = 0; gun < turret->gunCount(); ++gun)
        {
            const auto sound = sounds.find(turret->getGunSoundNumber(gun));
            if (sound == sounds.end())
                continue;
            const int32_t variable = sound->second;
            if (turret->isGunSoundLooped(gun))
            {
                // Several guns may share a variable. The first looped one settles it for all
                // turrets, and later ones must not send it again in this call.
                if (std::find(handled.begin(), handled.end(), variable) != handled.end())
                    continue;
                // A looped sound plays while any turret whose same gun
                // loops on the same variable fires.
                const bool firing = std::any_of(turrets.begin(), turrets.end(), [&](IVehicleTurret* other) {
                    // Turrets may carry different numbers of guns, so the index is checked before
                    // anything is asked of the other gun.
                    if (gun >= other->gunCount() || !other->isGunSoundLooped(gun))
                        return false;
                    const auto same = sounds.find(other->getGunSoundNumber(gun));
                    return same != sounds.end() && same->second == variable && other->getFireSoundFlag(gun);
                });
                carrier.setCommand(CMD_SOUND_BASE + variable, firing ? kSoundOn : kSoundOff, 0);
                handled.push_back(variable);
            }
            else if (turret->getFireSoundFlag(gun))
            {
                // The random part of 0 to 0.1 makes successive shots rarely send the same value.
                // Clearing the flag afterwards keeps one shot from sounding again on the next
                // call.
                carrier.setCommand(CMD_SOUND_BASE + variable, kSoundOn + static_cast<float>(win::rand()) * kGunShotSpread, 0);
                turret->clearFireSoundFlag(gun);
            }
        }
}
void driveGunAnimations(std::map<int32_t, SFireArgState>& channels, IVehicleTurret& turret, int32_t gun,
                        float timeStep)
{
    const STurretGunAnimation& animation = turret.getGunAnimation(gun);
    const int32_t shots = turret.getShotCount();
    // Channels are keyed by argument number and created on first use. emplace leaves an attack
    // channel that already exists as it is; a new one has a single frame, so its value runs from
    // 0.01 to 0.99.
    if (channels.find(animation.fireArg) == channels.end())
    {
        channels[animation.fireArg] = makeFireArgState(animation.fireTime, animation.frameCount, shots);
        channels.emplace(animation.attackArg, makeFireArgState(animation.attackTime, 1, shots));
    }
    float fireState = 0;
    CControlled* body = turret.getTurretBody();
    // Without a body or a fire command the channels are not advanced and keep their last values.
    if (!body || !commandFloat(*body, CMD_TURRET_GUN_FIRE + gun, fireState))
        return;
    for (const int32_t arg : {animation.fireArg, animation.attackArg})
    {
        SFireArgState& state = channels[arg];
        driveFireArg(state, fireState, shots);
        advanceFireArg(state, timeStep);
    }
}
} // namespace SimulationSystem
