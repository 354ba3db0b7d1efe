#pragma once
// How the AI pilot turns its regulators' outputs into control positions:
// rudder, elevator and ailerons in -1..1, throttle and wheel brakes in
// 0..1, and the boost button. The stick may move only so fast (more
// tightly at low airspeed, the elevator faster away from an angle of
// attack near its limit), the throttle opens and closes at limited rates,
// and the wheel brakes are held back while the tail is up. A value that is
// no finite number becomes 0.
//
// Positions here are the AI's: a positive roll banks the right wing down,
// a positive pitch raises the nose, a positive yaw turns the nose right.
// The aircraft's stick axes read roll and pitch the other way round (a
// player's stick to the right and forward); the AI pilot writes them so.
#include <cstdint>

namespace AI
{
struct SControlOutputInputs
{
    float dt = 0.02f;
    // The regulators' outputs.
    float roll = 0, pitch = 0, yaw = 0, speed = 0;
    float brakes = 0, brakeLeft = 0, brakeRight = 0;
    // The output scales of the settings.
    float rollRange = 180, yawRange = 90, pitchRange = 180, speedRange = 1;
    // The profile.
    bool needFilter = false;
    float minStickMoveTime = 0.2f, maxStickMoveTime = 1.5f, minStickMoveCAS = 100, maxStickMoveCAS = 350;
    float minAttackAngle = 0, maxAttackAngle = 0, minNegativeAttackAngle = 0, maxNegativeAttackAngle = 0;
    float brakePitchMax = 12, brakePitchMin = 7, brakeLimMin = 0.5f;
    float pitchLead = 0; // s
    // The aircraft: calibrated airspeed (km/h), angle of attack (degrees)
    // and its mean rate, roll rate, pitch and pitch rate (degrees, deg/s).
    float cas = 0, attackAngle = 0, attackAngleRate = 0;
    float rollRate = 0, pitchAngle = 0, pitchRate = 0;
    bool boostOn = false;
    // The throttle limits of the situation.
    float throttleLower = 0, throttleUpper = 1;
    bool boostAllowed = false, throttleRateLimited = false;
    // The taxiing gains (no filter), an emergency maneuver (no roll and yaw filter).
    bool groundGains = false;
    bool emergency = false;
};

struct SControlPositions
{
    float roll = 0, yaw = 0, pitch = 0, throttle = 0;
    char boost = 0;
    float brakes = 0, brakeLeft = 0, brakeRight = 0;
};

// The new positions from the inputs and the positions of the last step
// (last's roll, yaw, pitch and throttle are read).
SControlPositions computeControlOutputs(const SControlOutputInputs& in, const SControlPositions& last);
// The largest change of a stick position in one step (a fraction of its travel).
float stickStepLimit(const SControlOutputInputs& in);

// The aircraft's stick axes against the AI's positions.
constexpr float kRollAxisSign = -1;
constexpr float kPitchAxisSign = -1;
} // namespace AI
