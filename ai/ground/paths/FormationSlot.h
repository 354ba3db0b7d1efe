#pragma once
// Where a formation member is to be: its offset around the leader, turned
// with the leader's heading, led ahead by the leader's speed so that the
// member keeps pace instead of trailing its slot.
#include "ai/ground/paths/FollowGeometry.h"

namespace AI
{
// Within this many metres of its slot a member stands with brake demand 4.
constexpr double kFormationSlotReach = 3.0;
// The lead of the slot: this many seconds of the leader's speed, the speed
// counted up to kFormationLeadSpeed (at most 15 m).
constexpr double kFormationLeadTime = 1.5;
constexpr double kFormationLeadSpeed = 10.0;

// The leader's horizontal speed, 0 when its velocity points against its
// (possibly reversed) direction D.
double formationLeaderSpeed(const TVec3& leaderVelocity, const TVec3& direction);

// The slot: leader position + the offset (ox along the leader's heading,
// oz across it, towards +z when the leader heads along +x) turned by the
// leader's heading angle + D x 1.5 x min(V, 10). heading is the leader's
// own unit heading (never reversed), direction D the one it drives.
TVec3 formationSlot(const TVec3& leaderPosition, const TVec3& heading, const TVec3& direction, double leaderSpeed,
                    double offsetX, double offsetZ);

// Whether the member has reached its slot and is to stand.
bool isAtFormationSlot(const TVec3& slot, const TVec3& position);
} // namespace AI
