#pragma once
// The motion a person's head adds to the look inputs in first-person view:
// the shake oscillators the aircraft sets, the inertial model (the head
// lags, tilts and turns under the accelerations and rotations of the
// person), the resulting view angles and offset relative to the person,
// the tilt of the visible gun and the blinking cue. All angles of the look
// inputs and the view are radians; the springs work in degrees.
#include <cstdint>

namespace SimulationSystem
{
// A set of three sine oscillators: output = sin(phase) x amplitude x 0.5,
// the phase advancing by 2 pi x frequency x dt and never wrapped.
struct SHeadShake
{
    float output[3] = {};
    float amplitude[3] = {};
    float frequency[3] = {};
    float phase[3] = {};
    void step(float dt);
};

// A spring-damper (degrees): rate += ((target - value) x 50 - rate x 12) dt,
// then value += rate x dt with the new rate.
struct SHeadSpring
{
    double value = 0.0;
    double rate = 0.0;
    void step(double target, float dt);
};

// What the inertial model reads of the person each tick: its world
// velocity, angular velocity (x, y, z) and the rows of its world rotation
// (forward, up, right).
struct SHeadBodyMotion
{
    double velocity[3] = {};
    float angularVelocity[3] = {};
    float rows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

class CBotHeadMotion
{
public:
    // The eye position in the person's frame (m).
    void setLocalPosition(const double position[3]);
    const double* getLocalPosition() const { return m_LocalPosition; }
    void setLookAngles(float roll, float yaw, float pitch);
    float getLookRoll() const { return m_fLookRoll; }
    float getLookYaw() const { return m_fLookYaw; }
    float getLookPitch() const { return m_fLookPitch; }
    // Amplitude in metres, frequency in Hz.
    void setPositionShake(const float amplitude[3], const float frequency[3]);
    // Amplitude in degrees (kept in radians), frequency in Hz.
    void setRotationShake(const float amplitude[3], const float frequency[3]);
    void stepShake(float dt);
    const SHeadShake& getPositionShake() const { return m_PositionShake; }
    const SHeadShake& getRotationShake() const { return m_RotationShake; }

    // One tick of the inertial model; dizziness (yaw, pitch, roll in
    // degrees) is added to the view when given. A dt of 0 or less leaves
    // everything as it was (the accelerations would be infinite).
    void stepInertia(const SHeadBodyMotion& body, float dt, const float* dizziness = nullptr);

    float getViewRoll() const { return m_fViewRoll; }
    float getViewYaw() const { return m_fViewYaw; }
    float getViewPitch() const { return m_fViewPitch; }
    const float* getViewOffset() const { return m_ViewOffset; }
    // Acceleration in the person's frame over 30 m/s^2, smoothed, -1..1.
    const float* getSmoothedAccel() const { return m_SmoothedAccel; }
    const SHeadSpring& getYawSpring() const { return m_YawSpring; }
    const SHeadSpring& getPitchSpring() const { return m_PitchSpring; }
    const SHeadSpring& getRollSpring() const { return m_RollSpring; }
    // The visible gun's tilt arguments from the smoothed acceleration.
    float gunZAxisValue() const { return 0.5f - 0.5f * m_SmoothedAccel[1]; }
    float gunYAxisValue() const { return (m_SmoothedAccel[2] + 1.0f) * 0.5f; }

    // The blinking cue at cue level q on tick `tick`: above 0.1 it flips
    // once the tick count passes the last flip + 300 - trunc(250 q) and
    // reads q while on, else 0; at 0.1 or less it reads 0.
    float stepBlink(float cue, int32_t tick);

private:
    double m_LocalPosition[3] = {};
    float m_fLookRoll = 0.0f, m_fLookYaw = 0.0f, m_fLookPitch = 0.0f;
    float m_fViewRoll = 0.0f, m_fViewYaw = 0.0f, m_fViewPitch = 0.0f;
    float m_ViewOffset[3] = {};
    float m_SmoothedAccel[3] = {};
    SHeadShake m_PositionShake;
    SHeadShake m_RotationShake;
    double m_PreviousVelocity[3] = {};
    float m_PreviousAngularVelocity[3] = {};
    double m_TranslationLag[3] = {};
    SHeadSpring m_YawSpring, m_PitchSpring, m_RollSpring;
    bool m_bBlinkOn = false;
    int32_t m_iLastBlinkTick = 0;
};

// The water-drop factor of a canopy opening c: clamp((c - 0.9) x 10, 0, 1).
float headDropsFactor(float canopyOpen);
} // namespace SimulationSystem
