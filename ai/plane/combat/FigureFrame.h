#pragma once
// The frame every combat figure shares: the flight state a figure reads
// once a tick, the building blocks it forms its errors from, the geometry
// helpers, and the base class whose update reads the state, gives up for
// the tick without aircraft, instruments or profile, and hands the rest to
// the figure's own step. A figure feeds the AI pilot's roll, pitch, yaw and
// throttle regulators with errors, never the controls.
#include "ai/plane/pilot/Maneuver.h"
#include "ai/plane/pilot/PilotMath.h"

#include "platform/math/Transform.h"

#include <cstdint>

namespace SimulationSystem
{
class CPlane;
}

namespace AI
{
struct SPlaneAIProfile;

namespace figure
{
// Heading + 180, less 360 above 360.
float reverseHeading(float yaw);

// The profile's three safe-height pairs, the bank factor c and the
// vertical-path factor V.
struct SSafeBand
{
    float hMin = 0, hMax = 0;
};
// Bank factor of the standard band: 0 up to 45 degrees of bank, 1 at 90.
float standardBankFactor(float roll);
// The bank factor the turn family and some others use: 1 from 45 degrees on.
float steepBankFactor(float roll);
SSafeBand safeBand(const SPlaneAIProfile& p, float bankFactor, float vpFactor);
// Vertical-path factor of the standard band: 0 at -40 m/s, 1 from 0 up.
float vpFactor(float vp);
// No bank at or below hMin, up to 90 at hMax, any bank above 1.1 hMax.
float bandRollLimit(float h, const SSafeBand& band);
// Roll-error limiter: small errors kept small, large ones one for one, the
// channel closed as the roll rate nears the stall roll rate.
float limitRoll(float e, float base, float rollRate, float stallRollRate);
// The limit itself, F ((1 - w) base + w |e|).
float rollErrorLimit(float e, float base, float rollRate, float stallRollRate);
// The base 5q and 10q of the limiter, q = clamp01(|e| / 15).
float rollBase(float e, float scale);
// Load-factor fade: 1 up to f times the alert load factor, 0 at it.
float loadFade(double ny, float f, float alert);
// Nose-up demand near the ground: up to 15 degrees below hMin, fully at 30 m.
float groundAvoidance(float e, float vp, float h, float cas, float p, const SSafeBand& band);
// Altitude-hold shaping of a pitch error with its limit L0: the shaped
// error and the limit it is held within.
struct SShapedError
{
    float error = 0, limit = 0;
};
SShapedError altitudeHoldShape(float e, float l0, float refNoseAngle);
float altitudeHold(float e, float l0, float refNoseAngle);
// The turn family's altitude term of an altitude error J (m).
float altitudeTerm(float vp, float j);

// The length of v's horizontal part (x and z).
float horizontalLength(const float v[3]);
// Horizontal unit direction from a to b (left as is when of zero length).
void horizontalDirection(const double a[3], const double b[3], float out[3]);
// The horizontal unit direction of a velocity, the heading when it has no
// horizontal part; returns the horizontal speed.
float horizontalTrack(const float velocity[3], const float heading[3], float out[3]);
// The signed angle (degrees) between unit vectors about the axis n.
float signedAngle(const float u[3], const float v[3], const float n[3]);
// An angle beyond +-90 brought into the front half: a - 180 sgn(a), or
// (180 - |a|) sgn(a).
float subtractingFold(float a);
float mirroringFold(float a);
// a wrapped into 0..360.
float wrapHeading(float a);
// The turn from the yaw to a wanted heading, within -180..180 and signed as
// the roll that flies it (a positive roll turns to the right, where the yaw
// falls); the yaw reads -180..180, a wanted heading 0..360.
float headingError(float wanted, float yaw);
using Math::cross;
extern const float kUp[3];
extern const float kDown[3];
} // namespace figure

// What a figure reads of its aircraft in one step (degrees, deg/s, km/h, m,
// m/s; world y up).
struct SFigureInputs
{
    CPlaneAI* ai = nullptr;
    SimulationSystem::CPlane* aircraft = nullptr;
    const SPlaneAIProfile* profile = nullptr;
    // Predicted pitch, roll, yaw and sideslip; the attitude as it is.
    float P = 0, R = 0, Y = 0, S = 0;
    float pitch = 0, roll = 0, yaw = 0;
    float pitchRate = 0, rollRate = 0, yawRate = 0;
    float cas = 0;
    // Angle of attack and its rate: A(x) = aoa + x rate.
    float aoa = 0, aoaRate = 0;
    double ny = 0;    // normal load factor
    float na = 0;     // alert load factor
    double position[3] = {0, 0, 0};
    float vy = 0;       // of the true airspeed
    float groundVy = 0; // of the ground velocity
    float vp = 0;       // pitch rate x pitch lead + vy
    float h = 0;        // above the terrain
    float heading[3] = {1, 0, 0};  // horizontal
    float bodyUp[3] = {0, 0, 0};   // body-up azimuth
    float altitude() const { return static_cast<float>(position[1]); }
    float A(float x) const { return aoa + x * aoaRate; }
    // The attack-angle bounds of the side A(0.1) lies on.
    float aMin() const;
    float aMax() const;
    // The standard safe band at this state: its bank and vertical path.
    figure::SSafeBand standardBand() const;
    // The AI pilot's pitch regulator's last error.
    float lastPitchError() const;
};

// The base of the combat figures.
class CPlaneFigure : public CPlaneManeuver
{
public:
    using CPlaneManeuver::CPlaneManeuver;

    // Reads the flight state and steps the figure; nothing this tick
    // without AI pilot, aircraft, instruments or profile.
    void update(double dt) override;
    // One step on a read flight state (the figure's own logic).
    virtual void fly(const SFigureInputs& in, double dt) = 0;

    // The flight state of the AI pilot's aircraft; false when a figure
    // cannot step on it (no instruments counts only when they are needed).
    static bool readInputs(CPlaneAI* ai, SFigureInputs& out, bool needInstruments = true);
    // The aircraft of an id, or null (-1 or no aircraft).
    static SimulationSystem::CPlane* findAircraft(const SFigureInputs& in, int32_t id);

protected:
    // The break-away flies without the instrument record.
    virtual bool needsInstruments() const { return true; }
    // The four errors to the regulators in their order: roll, pitch, yaw,
    // throttle.
    static void feed(const SFigureInputs& in, float roll, float pitch, float yaw, float throttle, double dt);
    // The standard yaw error: YC(-S; 5).
    static float coordinatedYaw(const SFigureInputs& in, float s, float k);
    // FA(a0): closes a pull as the angle of attack nears the minimum.
    static float attackFade(const SFigureInputs& in, float a0);
    // The gear up at a first step when its down command is set.
    static void raiseGear(const SFigureInputs& in);
    // Status 2 without AI pilot or aircraft, else -1 (the figure decides).
    int32_t missingStatus() const;
};

// A figure flown in phases from its first step on, until its holder
// replaces it: it never ends by itself.
class CPlaneHeldFigure : public CPlaneFigure
{
public:
    using CPlaneFigure::CPlaneFigure;
    int32_t status() override { return MANEUVER_RUNNING; }
    int32_t getPhase() const { return m_iPhase; }

protected:
    bool m_bStarted = false; // the first step has taken the start state
    int32_t m_iPhase = 0;
};

// Full throttle: the throttle regulator saturates.
constexpr float kFullThrottle = 1000;
} // namespace AI
