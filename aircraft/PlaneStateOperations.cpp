// Small state operations other subsystems ask of an aircraft: the hit
// material of its parts in flight, and the signed angle between two
// directions that the turrets and vehicles share.
#include "aircraft/Plane.h"

#include "objects/TypeCodes.h"

#include "platform/physics/Aeroplane.h"

#include <cmath>

namespace SimulationSystem
{
namespace
{
// The single-precision pi the angle takes for opposite directions.
constexpr double kPiSingle = 3.1415927410125732;
} // namespace

int32_t CPlane::getInFlightMaterial(int32_t material) const
{
    // A network copy keeps no ground contact of its own yet: it counts as in
    // flight, as a local aircraft without an aeroplane does.
    const bool inFlight = isNetReplica() || !m_pAeroplane || m_pAeroplane->isInFlight();
    return ::selectFlightMaterial(material, inFlight);
}

double calcSignedAngleBetweenVectors(const double a[3], const double b[3], const double reference[3])
{
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const double angle = dot > 1 ? 0.0 : (dot < -1 ? kPiSingle : std::acos(dot));
    const double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double triple = cross[0] * reference[0] + cross[1] * reference[1] + cross[2] * reference[2];
    if (triple == 0)
        return 0.0;
    return triple > 0 ? -angle : angle;
}
} // namespace SimulationSystem
