#pragma once
// A person's own motion and the action states it drives: walking, crouching,
// crawling and turning on foot, falling, tumbling and landing off a vehicle,
// drowning, injuries from load and landing, the seat's stand-up and look-out
// transitions and the countdown that removes a still person.
#include "characters/BotConfig.h"
#include "characters/BotRotation.h"

#include <cstdint>
#include <utility>

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
// The walking controls of one tick: presses held down now, and the stance
// controls that went down this tick.
struct SBotWalkControls
{
    bool forward = false, backward = false;
    bool strafeLeft = false, strafeRight = false;
    bool turnLeft = false, turnRight = false;
    bool run = false;
    bool crouch = false; // "BC_DOWN_DOWN" went down
    bool stand = false;  // "BC_DOWN_UP" went down
    bool lie = false;    // "BC_LIE" went down
};

class CBotMotion
{
public:
    // landscape may be null: flat ground at height 0, no water.
    CBotMotion(const SBotConfig& config, const MissionManagerSpace::DBLandscape* landscape);

    // Stores state and argument; true only when the state changes.
    bool setActionState(int32_t state, int32_t argument = 0);
    int32_t getActionState() const { return m_iActionState; }
    int32_t getActionArgument() const { return m_iActionArgument; }

    // The on-foot controls of one tick: stance changes while healthy, then
    // walking unless airborne; a person out of health stops.
    void stepControls(const SBotWalkControls& controls, float health);
    // One walking step (forward, backward, side steps, turns, run).
    void stepWalking(bool forward, bool backward, bool strafeLeft, bool strafeRight, bool turnLeftAlt,
                     bool turnRightAlt, bool turnLeft, bool turnRight, bool run, float headingOffset);
    // A free person's body step: held on the ground, or falling with drag,
    // ground contact, landing and tumbling; then self-righting. wind may be
    // null (no atmosphere).
    void stepFree(float dt, const float wind[3]);
    // The head at that world point: drowned or buried. Counted from the
    // 50th tick of the person's life (tick is that count).
    void stepHeadDepth(float dt, const double head[3], int32_t tick);
    // Life from an acceleration (m/s^2) the body takes: k is the vehicle's
    // g-tolerance factor (1 on foot), tick the tick of this call.
    void applyLoadInjury(float acceleration, float k, int32_t tick);
    // The seat's transitions: the stand-up toggle, then with canLookout the
    // canopy's look-out hysteresis; canopyOpen is 0 without a vehicle.
    void stepSeat(bool hasVehicle, float canopyOpen, bool togglePressed);
    // Knocking out applies only seated (2, 4) and enters 3; waking returns to
    // the look-out (canopy fully open and canLookout) or to the seat.
    void setKnockedOut(bool knockedOut, float canopyOpen);
    // The seat's state on entering a vehicle with that canopy opening.
    int32_t seatedState(float canopyOpen) const;
    // Counts down while the person is dead or stands still on foot; true on
    // the tick it is to be removed.
    bool stepRemovalCountdown();

    // Life (0..1) and its state.
    float getLife() const { return m_fLife; }
    void setLife(float life);
    bool isDead() const { return m_fLife < 0.01f; }
    // Life 0 (when above 0) and the life test; true as the damage part answers.
    bool kill();
    // Stores the dead flag when it changed; a person dying on foot lies
    // down unless falling or under a parachute. True when it changed.
    bool updateLifeState(bool seated);
    bool isVulnerable() const { return m_bVulnerable; }
    void setVulnerable(bool vulnerable) { m_bVulnerable = vulnerable; }

    // Placement and motion.
    const double* getPosition() const { return m_adPosition; }
    void setPosition(const double position[3]);
    const float* getVelocity() const { return m_afVelocity; }
    void setVelocity(const float velocity[3]);
    const double* getWalkVelocity() const { return m_adWalkVelocity; }
    const float* getPushVelocity() const { return m_afPushVelocity; }
    float getHeading() const { return m_fHeading; }
    void setHeading(float heading) { m_fHeading = heading; }
    const SBotQuat& getYawRotation() const { return m_YawRotation; }
    void setYawRotation(const SBotQuat& yaw) { m_YawRotation = yaw; }
    const SBotQuat& getTiltRotation() const { return m_TiltRotation; }
    void setTiltRotation(const SBotQuat& tilt) { m_TiltRotation = tilt; }
    SBotQuat getOrientation() const { return multiply(m_YawRotation, m_TiltRotation); }
    bool isTumbling() const { return m_bTumbling; }
    void setTumbling(bool tumbling) { m_bTumbling = tumbling; }
    const float* getTumbleRate() const { return m_afTumbleRate; }
    void setTumbleRate(const float rate[3])
    {
        for (int i = 0; i < 3; ++i)
            m_afTumbleRate[i] = rate[i];
    }
    float getUnderwaterTime() const { return m_fUnderwaterTime; }
    int32_t getDestroyCountdown() const { return m_iDestroyCountdown; }
    float getLastCanopyOpen() const { return m_fLastCanopyOpen; }
    bool isSplashed() const { return m_bSplashed; }
    // Whether this fall's splash was marked since the last call, and the
    // surface height there (the mark is taken once).
    bool takeSplash(float& surfaceHeight)
    {
        surfaceHeight = m_fSplashHeight;
        return std::exchange(m_bSplashPending, false);
    }
    bool wantsWake() const { return m_bWake; }
    float getMass() const { return MASS; }
    float getInertia() const { return MASS * 0.25083333f; }
    const SBotConfig& getConfig() const { return m_Config; }
    // The terrain flags: 5 when rivers carry ice, else 1.
    void setLandscapeFlags(int32_t flags) { m_iLandscapeFlags = flags; }
    float getLastDt() const { return m_fLastDt; }
    void setLastDt(float dt) { m_fLastDt = dt; }

    static constexpr float MASS = 70.0f;
    static constexpr float DEADLY_LANDING_SPEED_SQUARED = 225.0f; // 15 m/s
    static constexpr float FALLING_SPEED_SQUARED = 25.0f;         // 5 m/s

private:
    // The ground height and normal under the person (queried from 1 m above).
    float groundHeight(float normal[3]) const;
    void alignTiltWithGround(const float normal[3]);
    void selfRight(float dt);
    void tumble(float dt);

    SBotConfig m_Config;
    const MissionManagerSpace::DBLandscape* m_pLandscape;
    int32_t m_iLandscapeFlags = 1;
    int32_t m_iActionState = 0;
    int32_t m_iActionArgument = 0;
    float m_fLife = 1.0f;
    // The configuration's safe load, kept on the line of the life the tick
    // reads: the crew's load, heard every tick, is most often below it.
    float m_fLoadSafe;
    bool m_bDead = false;
    bool m_bVulnerable = true;
    bool m_bTumbling = false;
    bool m_bSplashed = false;
    bool m_bSplashPending = false;
    float m_fSplashHeight = 0.0f;
    bool m_bWake = false;
    double m_adPosition[3] = {0.0, 0.0, 0.0};
    double m_adWalkVelocity[3] = {0.0, 0.0, 0.0};
    float m_afVelocity[3] = {0.0f, 0.0f, 0.0f};
    float m_afPushVelocity[3] = {0.0f, 0.0f, 0.0f};
    float m_afTumbleRate[3] = {0.0f, 0.0f, 0.0f};
    float m_fHeading = 0.0f;
    SBotQuat m_YawRotation;
    SBotQuat m_TiltRotation;
    float m_fLastDt = BOT_TICK;
    float m_fUnderwaterTime = 0.0f;
    float m_fLoadFilter = 0.0f;
    int32_t m_iLoadFilterTick = -2;
    int32_t m_iDestroyCountdown = -1;
    float m_fLastCanopyOpen = 0.0f;
};
} // namespace SimulationSystem
