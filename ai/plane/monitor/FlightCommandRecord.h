#pragma once
// The mission's command record as the flight command monitor reads it (the
// 152-byte scenario message, little-endian, fields unaligned), the kinds it
// acts on and reports, and the navigation target record it keeps for the
// player's navigation bar.
#include "world/MissionCommand.h"

#include "platform/mission/ScenarioProcessor.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace SimulationSystem
{
// Commands that leave a running attack alone.
constexpr int32_t MSPM_CMD_SET_FORMATION = 13;
constexpr int32_t MSPM_CMD_SET_CAMERA_PARAMETER = 16;
constexpr int32_t MSPM_CMD_SET_CAMERA_PATH = 45;

// Task results and aircraft events the monitor reports to the mission.
constexpr int32_t MSPM_EVENT_TAKEOF = 6;
constexpr int32_t MSPM_EVENT_LAND = 7;
constexpr int32_t MSPM_EVENT_TARGET_ATTACKED = 34;
constexpr int32_t MSPM_EVENT_AREA_ATTACKED = 35;
constexpr int32_t MSPM_EVENT_PILOT_KILLED = 49;
constexpr int32_t MSPM_EVENT_PILOT_WOUNDED = 50;
constexpr int32_t MSPM_EVENT_PLANE_CRASHED = 51;
constexpr int32_t MSPM_EVENT_PLANE_CRITICAL_DAMAGE = 52;
constexpr int32_t MSPM_EVENT_PLANE_DESTROYED = 53;
constexpr int32_t MSPM_EVENT_PLANE_BINGO_FUEL = 54;
constexpr int32_t MSPM_EVENT_PLANE_BINGO_MAINMG = 55;
constexpr int32_t MSPM_EVENT_PLANE_BINGO_BOMBS = 56;
constexpr int32_t MSPM_EVENT_PLANE_BINGO_TURRETS = 57;
constexpr int32_t MSPM_EVENT_PLANE_GUNNERS_KILLED = 58;
constexpr int32_t MSPM_EVENT_PLANE_BINGO_CARGO = 76;

// Byte offsets of the fields of a flight command; several share an offset
// and are told apart by the command's kind.
namespace FlightCommand
{
constexpr size_t kKind = 4;
constexpr size_t kObjectId = 16;        // u32: target, covered object, set-damage argument, 16-bit country
constexpr size_t kTaskByte = 20;        // set: the command is a task
constexpr size_t kSwitch = 21;          // byte: the behaviour switches' on/off
constexpr size_t kTargetPriority = 21;  // u32: attack and cover
constexpr size_t kPoint = 21;           // f64 x3: land, move-to, way-to, attack-area
constexpr size_t kWholeGroup = 25;      // byte: attack and cover mean the object's group
constexpr size_t kAreaPriority = 45;    // u32
constexpr size_t kAreaAir = 49;         // byte: attack air targets
constexpr size_t kAreaBomb = 50;        // byte: bomb; cleared once the bombing is over
constexpr size_t kAreaGround = 51;      // byte: attack ground targets
constexpr size_t kAreaRadius = 53;      // f32, metres
constexpr size_t kLandingName = 53;     // char[32]
constexpr size_t kAreaDuration = 57;    // f32, seconds left
constexpr size_t kRouteName = 57;       // char[32]
constexpr size_t kAreaName = 61;        // char[32]
constexpr size_t kRoutePriority = 97;   // u32
constexpr size_t kNameLength = 32;

// A priority word: 0 low, 1 medium, 2 high; anything above 2 reads as 0.
inline uint32_t readPriority(const MissionManagerSpace::SWorldMessage& record, size_t offset)
{
    const uint32_t value = record.get<uint32_t>(offset);
    return value > 2 ? 0 : value;
}
inline void readPoint(const MissionManagerSpace::SWorldMessage& record, double out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = record.getF64(kPoint + 8 * static_cast<size_t>(k));
}
// A name field of 32 bytes: up to its first zero byte, never past the field.
std::string readName(const MissionManagerSpace::SWorldMessage& record, size_t offset);
} // namespace FlightCommand

// An aircraft event for the mission: offset 4 the kind, offset 8 byte 1,
// every other byte 0.
MissionManagerSpace::SWorldMessage makeFlightEvent(int32_t kind);

// What the player's navigation bar points at (72 bytes, copied whole into
// the navigation message).
enum ENavigationTargetKind : int32_t
{
    NAV_TARGET_NONE = 0,
    NAV_TARGET_ROUTE_POINT = 1,
    NAV_TARGET_ATTACK = 2,
    NAV_TARGET_AREA = 3,
    NAV_TARGET_LANDING = 4,
    NAV_TARGET_COVER = 5, // a covered object or the spotter
};
struct SNavigationTarget
{
    int32_t kind = NAV_TARGET_NONE;
    char name[32] = {};
    int32_t objectId = -1;
    int32_t groupId = -1;
    int32_t reserved = 0;
    double position[3] = {0, 0, 0};

    void setName(const std::string& text);
};
static_assert(sizeof(SNavigationTarget) == 72 && offsetof(SNavigationTarget, objectId) == 36 &&
                  offsetof(SNavigationTarget, groupId) == 40 && offsetof(SNavigationTarget, position) == 48,
              "the navigation target record's layout");
} // namespace SimulationSystem
