#pragma once
// The maneuver classes the schedule and the AI pilot tell apart. Every
// maneuver class answers its own kind; a subclass that does not answer one
// of its own counts as its base, as a run-time type test would.
#include <cstdint>

namespace AI
{
enum class EManeuverKind : int32_t
{
    OTHER = 0,
    // Route maneuvers.
    FLY_TO,
    FLY_AROUND,
    FLY_FOR,
    CRUISE,
    // What the schedule parks, rather than replaces, for a new maneuver.
    LANDING,
    LAND_AFTER_TARGET,
    ATTACK_AREA,
    COVER_TARGET,
    ATTACK_AIR_TARGET,
    FALL_BEHIND,
    // Exempt from the cruise throttle limits, or given boost.
    TAKE_OFF_AGAINST_WIND,
    TAKE_OFF_FROM_AIRFIELD,
    ATTACK_STATIC_TARGET,
    ATTACK_GROUND_TARGET,
    TAXIING,
    TAXIING_ASIDE,
    TAXIING_TO_HANGAR,
    // Emergency maneuvers.
    COLLISION_EVASION,
    BRAKING,
    SPIN_RECOVERY,
    // The schedule itself.
    SCHEDULE,
};

// Fly to, fly around, fly for and cruise.
inline bool isRouteKind(EManeuverKind kind)
{
    return kind == EManeuverKind::FLY_TO || kind == EManeuverKind::FLY_AROUND || kind == EManeuverKind::FLY_FOR ||
           kind == EManeuverKind::CRUISE;
}

// The attacks on one target: an aircraft, a static target or a ground
// target.
inline bool isTargetAttackKind(EManeuverKind kind)
{
    return kind == EManeuverKind::ATTACK_AIR_TARGET || kind == EManeuverKind::ATTACK_STATIC_TARGET ||
           kind == EManeuverKind::ATTACK_GROUND_TARGET;
}
} // namespace AI
