// The air forces on the airframe and what the engines add to them.
//
// The wing is four spanwise panels, each lifting at its own angle of attack
// (the body's roll and yaw turn the flow over it) and dragging where its
// flow separates. A stalled panel thus drops its wing, a wing that drops
// stalls deeper (autorotation) and the drag of the stalled wing yaws the
// aeroplane into a spin. Past the stall the elevator, ailerons and fin lose
// power, and the wing's centre of pressure moves back (the nose-down
// break).
//
// A propeller pulls along the aircraft's x axis and gives back the engine's
// torque to the airframe; its turning parts resist a change of their axis
// (the gyroscopic moment); its descending blade pulls harder when the air
// meets the disc at an angle; its wash blows over the tail (control power
// at low speed) and, turning, pushes on the fin.
#include "platform/physics/Aeroplane.h"

#include "platform/physics/Filters.h"

#include <algorithm>
#include <cmath>

namespace Kestrin
{
namespace
{
constexpr double kMinAirspeed = 1.0; // below it the air exerts nothing
constexpr double kFlatPlateLift = 1.1;
constexpr double kFlatPlateDrag = 1.2;
// The wing's panels: their centres along the span (share of the span from
// the centre line, left negative); each carries a quarter of the area and
// of the lift at the centre of gravity's dynamic pressure.
constexpr double kPanelCentres[4] = {-0.375, -0.125, 0.125, 0.375};
constexpr double kPanelShare = 0.25;
// The ailerons sit on the outer panels (0 and 3).
constexpr int kOuterPanels[2] = {0, 3};
// The panels' roll damping per unit of lift slope, Cl_p / cl_alpha, in
// attached flow: twice the sum of their shares times their arms squared
// (arms over the span).
constexpr double kPanelRollDamping = 2 * 0.25 * (0.375 * 0.375 + 0.125 * 0.125) * 2;
// The swirl of the wash on the fin: a share of the engine's torque, times
// the tail's share in the wash.
constexpr double kSwirlYaw = 0.5;
// The blades' asymmetric pull: the thrust's offset (share of the radius)
// per radian of the air's angle to the disc.
constexpr double kPFactor = 0.25;
// The tailplane stalls this much (rad) past the wing (it flies in the
// wing's downwash); beyond it the elevator's power falls off as the wing's
// lift does past its stall.
constexpr double kTailStallMargin = 0.1;

// The lift coefficient past the stall falls from the stall's own towards a
// flat plate's; separated: 0 attached .. 1 fully separated. Out of line and
// cold: a panel in flight is mostly attached, and its hot path stays short.
[[gnu::noinline, gnu::cold]] double separatedLift(double alpha, double clZero, double clAlpha, double alphaTop,
                                                  double alphaBottom, double stallFall, double& separated)
{
    const double beyond = alpha > alphaTop ? alpha - alphaTop : alphaBottom - alpha;
    const double edge = clZero + clAlpha * (alpha > alphaTop ? alphaTop : alphaBottom);
    const double flat = kFlatPlateLift * std::sin(2 * alpha);
    const double keep = std::exp(-stallFall * beyond);
    separated = 1 - keep;
    return flat + (edge - flat) * keep;
}

// The lift coefficient of a panel at alpha: linear between the stalls, past
// them as separatedLift gives.
double stalledLift(double alpha, double clZero, double clAlpha, double alphaTop, double alphaBottom, double stallFall,
                   double& separated)
{
    separated = 0;
    if (alpha <= alphaTop && alpha >= alphaBottom) [[likely]]
        return clZero + clAlpha * alpha;
    return separatedLift(alpha, clZero, clAlpha, alphaTop, alphaBottom, stallFall, separated);
}

// The induced drag near the ground over its value far from it, by the
// wing's height over its span.
double groundEffect(double height, double span)
{
    if (!(height > 0) || !(span > 0))
        return height > 0 ? 1.0 : 0.0;
    const double h = 16 * height / span;
    return h * h / (1 + h * h);
}
} // namespace

double CAeroplane::calcStallAngle() const
{
    const double flaps = m_Controls.getFlapsPosition();
    const SAeroplaneType& t = *m_pType;
    return (t.clMax - t.cl0 - 0.3 * t.clFlaps * flaps) / t.clAlpha + t.stallFlaps * flaps;
}

CAeroplane::SAeroForces CAeroplane::calcAerodynamics(const Vec3& v, double rho, double washPressure) const
{
    SAeroForces out;
    const SAeroplaneType& t = *m_pType;
    const double aileron = m_Controls.getSurface(CControlSystem::CHANNEL_ROLL);
    const double elevator = m_Controls.getSurface(CControlSystem::CHANNEL_PITCH) * t.elevatorMax;
    const double rudder = m_Controls.getSurface(CControlSystem::CHANNEL_YAW);
    const double speed = v.length();
    if (!(speed > kMinAirspeed)) [[unlikely]]
    {
        // Standing, only the propeller's wash moves the tail's surfaces.
        const double wash = washPressure * t.wingArea;
        out.moment = Vec3(0, -wash * t.wingSpan * t.cnRudder * rudder, wash * t.chord * t.cmElevator * elevator);
        out.force = Vec3(0, 0, wash * t.cyRudder * rudder);
        return out;
    }
    double alpha = 0, beta = 0;
    calcAirAngles(v, alpha, beta);
    const double q = 0.5 * rho * speed * speed;
    const double qS = q * t.wingArea;
    const double flaps = m_Controls.getFlapsPosition();
    const Vec3 w = m_Body.getAngularVelocityVector();

    // The wing's lift curve: linear up to the stall.
    const double clZero = t.cl0 + t.clFlaps * flaps;
    const double clTop = t.clMax + t.clFlaps * flaps * 0.7;
    const double alphaTop = (clTop - clZero) / t.clAlpha + t.stallFlaps * flaps;
    const double alphaBottom = (-0.8 * t.clMax - clZero) / t.clAlpha;
    const Vec3 along = v / speed;

    // The panels, each at its own angle of attack (the body's roll and yaw
    // turn the flow over it), lift across its own flow and, where the flow
    // separates, drag along it at its own speed. The type's roll damping
    // (cl_p) is that of the attached wing: the panels' lift coefficients
    // differ from their mean by that damping's share of what strips of the
    // wing would give, so that a fully separated wing damps no roll (its
    // lift no longer grows with the angle) and one just past the stall
    // autorotates; what the panels cannot give of it stays linear.
    const double panelWeight = CMathematics::limitValue(-t.clP / (kPanelRollDamping * t.clAlpha), 0, 1);
    const double clPRest = t.clP + panelWeight * kPanelRollDamping * t.clAlpha;
    struct SPanel
    {
        Vec3 lift{0, 0, 0}, drag{0, 0, 0};
        double cl = 0, separatedDrag = 0;
    } panels[4];
    double clMean = 0, separatedArea = 0, separatedOuter = 0;
    for (int i = 0; i < 4; ++i)
    {
        const double z = kPanelCentres[i] * t.wingSpan;
        // The panel's velocity through the air: the body's plus its turning.
        const Vec3 vp(v[0] + w[1] * z, v[1] - w[0] * z, v[2]);
        const double panelSpeed = std::sqrt(vp[0] * vp[0] + vp[1] * vp[1]);
        SPanel& panel = panels[i];
        if (!(panelSpeed > kMinAirspeed))
            continue;
        const double a = std::atan2(-vp[1], vp[0]);
        double separated = 0;
        panel.cl = stalledLift(a, clZero, t.clAlpha, alphaTop, alphaBottom, t.stallFall, separated);
        panel.lift = Vec3(-vp[1], vp[0], 0) / panelSpeed; // z x (vx, vy, 0), normalised
        panel.drag = Vec3(vp[0], vp[1], 0) / panelSpeed;
        if (separated > 0) [[unlikely]]
        {
            const double s = std::sin(a);
            panel.separatedDrag = 0.5 * rho * (panelSpeed * panelSpeed + vp[2] * vp[2]) * t.wingArea * kPanelShare *
                                  kFlatPlateDrag * s * s * separated;
        }
        clMean += kPanelShare * panel.cl;
        separatedArea += kPanelShare * separated;
        if (i == kOuterPanels[0] || i == kOuterPanels[1])
            separatedOuter += 0.5 * separated;
    }
    // A destroyed aeroplane (its life 0: a wing or its tail shot away, its
    // fuselage broken) flies no more: its wings give it no lift.
    const double lifting = m_bTyped && getLife() <= 0 ? 0.0 : 1.0;
    Vec3 panelForce(0, 0, 0), panelMoment(0, 0, 0);
    for (int i = 0; i < 4; ++i)
    {
        const SPanel& panel = panels[i];
        const double z = kPanelCentres[i] * t.wingSpan;
        const double cl = lifting * (clMean + panelWeight * (panel.cl - clMean));
        const Vec3 f = panel.lift * (qS * kPanelShare * cl) - panel.drag * panel.separatedDrag;
        panelForce += f;
        panelMoment += Vec3(-z * f[1], z * f[0], 0);
    }
    const double cl = clMean;
    const double induced = t.k * groundEffect(m_dHeightAboveGround, t.wingSpan);
    const double gear = t.cdGear * (m_Gear.isRetractionGear() ? m_Gear.getGearPosition() : 0);
    const double sinBeta = std::sin(beta);
    const double cd = t.cd0 + induced * cl * cl + t.cdFlaps * flaps + gear +
                      t.cdAirBrakes * m_Controls.getAirBrakesPosition() + 0.5 * sinBeta * sinBeta;
    // The tail in the wash: its dynamic pressure over the free stream's. The
    // tail gives the elevator and rudder their power and most of the
    // weathercock stability and damping in pitch and yaw, so all of these
    // grow with it.
    const double tail = 1 + washPressure / q;
    const double fin = 1 - t.finStall * separatedArea;
    const double cy = t.cyBeta * beta + t.cyRudder * rudder * tail;
    out.force = panelForce - along * (qS * cd) + Vec3(0, 0, qS * cy);

    // Moments: rates made non-dimensional by the span or the chord.
    const double p = w[0], r = -w[1], pitchRate = w[2];
    const double hb = t.wingSpan / (2 * speed), hc = t.chord / (2 * speed);
    const double roll =
        t.clBeta * beta + clPRest * p * hb + t.clR * r * hb + t.clAileron * aileron * (1 - 0.7 * separatedOuter);
    const double yaw = (t.cnBeta * beta + t.cnR * r * hb + t.cnRudder * rudder) * tail * fin + t.cnAileron * aileron;
    const double tailBeyond = std::max(alpha - (alphaTop + kTailStallMargin), (alphaBottom - kTailStallMargin) - alpha);
    const double tailPlane = tailBeyond > 0 ? std::exp(-t.stallFall * tailBeyond) : 1.0;
    // The wing's separated wake blankets the tailplane: its stability and
    // its elevator lose power together.
    const double wake = 1 - t.elevatorStall * separatedArea;
    const double pitch = t.cm0 + (t.cmAlpha * std::sin(alpha) * wake + t.cmQ * pitchRate * hc) * tail +
                         t.cmElevator * elevator * tail * wake * tailPlane + t.cmFlaps * flaps -
                         t.stallPitch * separatedArea;
    out.moment = Vec3(qS * t.wingSpan * roll, -qS * t.wingSpan * yaw, qS * t.chord * pitch) + panelMoment;
    return out;
}

Vec3 CAeroplane::calcRotorAngularMomentum() const
{
    double h = 0;
    for (const std::unique_ptr<CEngine>& engine : m_Engines)
        h += engine->getRotorAngularMomentum();
    return Vec3(h, 0, 0);
}

void CAeroplane::addEngineForces(const Vec3& vAir, Vec3& force, Vec3& moment, double& washPressure) const
{
    const Vec3 cg(m_pType->centreOfGravity[0], m_pType->centreOfGravity[1], m_pType->centreOfGravity[2]);
    // The air's angles to the discs (all along the aircraft's x axis).
    double alpha = 0, beta = 0;
    calcAirAngles(vAir, alpha, beta);
    for (const std::unique_ptr<CEngine>& engine : m_Engines)
    {
        const SEngineSpec& spec = engine->getSpec();
        const Vec3 at = Vec3(spec.position[0], spec.position[1], spec.position[2]) - cg;
        const double thrust = engine->getThrust();
        force += Vec3(thrust, 0, 0);
        moment += Math::cross(at, Vec3(thrust, 0, 0));
        if (spec.kind != ENGINE_PISTON)
            continue;
        const double sense = engine->getRotationSense();
        const double torque = engine->getShaftTorque();
        const double share = engine->getSlipstreamShare();
        const double radius = 0.5 * spec.propDiameter;
        // The airframe takes the engine's torque back; the wash's swirl
        // pushes the fin aside (a right-hand propeller's yaws the nose left).
        moment += Vec3(-sense * torque, sense * kSwirlYaw * share * torque, 0);
        // The descending blade: air from below pulls the nose away from it.
        moment += Vec3(0, sense * kPFactor * thrust * radius * alpha, -sense * kPFactor * thrust * radius * beta);
        washPressure += engine->getSlipstreamPressure();
    }
}
} // namespace Kestrin
