#pragma once
// The mission's command record as the ground monitors read it (the 152-byte
// scenario message, little-endian, fields unaligned) and the events they
// report when a task completes.
#include "world/MissionCommand.h"

#include "platform/mission/ScenarioProcessor.h"

#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
// Results of completed movement tasks.
constexpr int32_t MSPM_EVENT_MOVETO = 8;
constexpr int32_t MSPM_EVENT_MOORED = 79;

// Byte offsets of the fields of a ground command; several share an offset
// and are told apart by the command's kind.
namespace GroundCommand
{
constexpr size_t kDoneByte = 8;          // byte: set to 1 in a result record
constexpr size_t kObjectId = 16;         // i32: attack target; set-damage level; country (low 16 bits)
constexpr size_t kSwitch = 21;           // byte: the behaviour's on/off; set-damage: damage (set) or repair
constexpr size_t kWholeGroup = 25;       // byte: attack the target's whole group
constexpr size_t kAreaDuration = 57;     // f32: seconds an area attack lasts
constexpr size_t kGoal = 21;             // f64 x3: way-to goal x, y, z (world, y up)
constexpr size_t kArrivalRadius = 89;    // f32: way-to arrival radius (m)

// A result: a copy of the task's record with the kind replaced and the
// done byte set.
inline MissionManagerSpace::SWorldMessage makeResult(const MissionManagerSpace::SWorldMessage& task, int32_t kind)
{
    MissionManagerSpace::SWorldMessage result = task;
    result.setKind(kind);
    result.set<uint8_t>(kDoneByte, 1);
    return result;
}
} // namespace GroundCommand

class CPhysicsBody;
// The commands a ground monitor applies to its owner itself: vulnerable
// (20, passed to the children's damage parts), engageable (21), set-damage
// (42, by the monitor's table of levels: damageOf(level, damage) gives the
// amount, 0 none) and country (59, the low 16 bits, for the owner and its
// children). False for any other command. (LandObjectMonitor.cpp)
bool applyOwnerCommand(CPhysicsBody* owner, const MissionManagerSpace::SWorldMessage& command,
                       float (*damageOf)(int32_t level, bool damage));
} // namespace SimulationSystem
