// The pilot's steering by a commanded direction (the AI's desired point and
// the player's mouse steering): a plain bank-and-pull controller. The
// commanded azimuth and elevation are against the aeroplane's own axes, as
// the aircraft last set them.
#include "platform/physics/Aeroplane.h"
#include "platform/physics/PhysicsConstants.h"
#include "platform/physics/Pilot.h"

#include <algorithm>
#include <cmath>

namespace Kestrin
{
namespace
{
constexpr double kDegree = kPi / 180;
// The steepest bank flown toward an azimuth, and the azimuth error that
// asks for it.
constexpr double kMaxBank = 60 * kDegree;
constexpr double kFullBankAzimuth = 20 * kDegree;
// Gains: stick per radian of error and per rad/s of rate.
constexpr double kRollGain = 2.0, kRollDamping = 0.6;
constexpr double kPitchGain = 4.0, kPitchDamping = 1.2;
constexpr double kYawGain = 3.0, kYawDamping = 1.0;
// Beyond this azimuth error the pull turns the aeroplane regardless of the
// elevation, by this share of the error beyond it.
constexpr double kFarAzimuth = 30 * kDegree;
constexpr double kFarPull = 0.5;
// The pull is limited short of the stall; the push more gently still.
constexpr double kMaxPull = 0.7, kMaxPush = 0.4;

double limit(double value, double low, double high)
{
    return value != value ? 0.0 : std::min(std::max(value, low), high);
}

// An angle brought into -pi..pi.
double wrapped(double angle)
{
    return std::remainder(angle, 2 * kPi);
}
} // namespace

void CPilot::steerByCommandedDirection()
{
    const CDynamicBody& body = *m_pAeroplane->getPointerToDynamicBody();
    // Own axes: x forward, y up, z right. The spin is about them: +x rolls
    // right, +y turns the nose left, +z raises it.
    const double* spin = body.getAngularVelocity();
    const double worldUp[3] = {0, 1, 0};
    double up[3];
    body.calcVector_ocsByVector_bcs(worldUp, up);
    const double bank = std::atan2(-up[2], up[1]); // right wing down positive

    const double azimuth = wrapped(m_dCommandedYaw);
    const double elevation = limit(m_dCommandedPitch, -kPi / 2, kPi / 2);

    // The bank wanted grows with the azimuth error and falls back to level
    // as it closes; an error behind asks for the full bank.
    const double wantedBank = kMaxBank * limit(azimuth / kFullBankAzimuth, -1, 1);
    const double roll = kRollGain * wrapped(wantedBank - bank) - kRollDamping * spin[0];
    // The elevation is the error in the aeroplane's own vertical plane:
    // once banked toward the azimuth, pulling for it turns the nose there.
    // An azimuth far off adds a pull of its own, as the bank is reached.
    const double banked = limit(bank * (azimuth < 0 ? -1 : 1) / kMaxBank, 0, 1);
    const double farOff = std::max(0.0, std::fabs(azimuth) - kFarAzimuth);
    const double pitch = kPitchGain * (elevation + kFarPull * banked * farOff) - kPitchDamping * spin[2];
    const double yaw = kYawGain * limit(azimuth, -0.3, 0.3) + kYawDamping * spin[1];

    setRollSignal(limit(roll, -1, 1));
    setPitchSignal(limit(pitch, -kMaxPush, kMaxPull));
    setYawSignal(limit(yaw, -1, 1));
}
} // namespace Kestrin
