#pragma once
// The numbers the turret AI shares with its states, its carrier and the
// mission: the sixteen state ids, the gunner messages a turret's carrier
// receives, the mission commands it takes and the byte layout of their
// records and of the AI events that carry them to a state.
#include "ai/ground/platformturret/CommandPriority.h"

#include <cstddef>
#include <cstdint>

namespace AI
{
// State ids of the turret AI's machine. Three of the families come in a
// High, Med and Low variant, chosen by a command's priority.
enum ETurretStateId : int32_t
{
    TURRET_STATE_DEFAULT_HIGH = 1,
    TURRET_STATE_DEFAULT_MED = 2,
    TURRET_STATE_DEFAULT_LOW = 3,
    TURRET_STATE_ATTACK_TARGET_HIGH = 4,
    TURRET_STATE_ATTACK_TARGET_MED = 5,
    TURRET_STATE_ATTACK_TARGET_LOW = 6,
    TURRET_STATE_ATTACK_AREA_HIGH = 7,
    TURRET_STATE_ATTACK_AREA_MED = 8,
    TURRET_STATE_ATTACK_AREA_LOW = 9,
    TURRET_STATE_COVER_HIGH = 10,
    TURRET_STATE_COVER_MED = 11,
    TURRET_STATE_COVER_LOW = 12,
    TURRET_STATE_CEASE_FIRE = 13,
    TURRET_STATE_ATTACK_BALLOONS = 14,
    TURRET_STATE_ATTACK_GROUND = 15,
    TURRET_STATE_BACK_FIRE = 16,
};


// The state of a High/Med/Low triple whose High variant is highId (the
// ids of a triple run High, Med, Low) for a priority already limited to
// 0..2.
constexpr int32_t stateForPriority(int32_t highId, int32_t priority)
{
    return highId + (kPriorityHigh - priority);
}

// Object messages (no data, the first integer an object id) that the
// gunner sends to the body carrying his turret. The ammunition kinds add
// the gun group (0 to 7).
constexpr uint32_t GUNNER_MSG_TARGET_DESTROYED = 0xEAAC0000;
constexpr uint32_t GUNNER_MSG_FIRING = 0xEAAC0001;
constexpr uint32_t GUNNER_MSG_TARGET_LOST = 0xEAAC0002;
constexpr uint32_t GUNNER_MSG_WOUNDED = 0xEAAC0003;
constexpr uint32_t GUNNER_MSG_TURRET_DAMAGED = 0xEAAC0004;
constexpr uint32_t GUNNER_MSG_FIRE_ON_BOARD = 0xEAAC0005;
constexpr uint32_t GUNNER_MSG_ENGINE_ON_FIRE = 0xEAAC0006;
constexpr uint32_t GUNNER_MSG_TARGET_SPOTTED = 0xEAAC0007;
constexpr uint32_t GUNNER_MSG_OUT_OF_AMMO = 0xEAAC0008;
constexpr uint32_t GUNNER_MSG_AMMO_RESTORED = 0xEAAC0010;
constexpr int32_t kReportedGunGroups = 8;
// Turret ticks that must pass between two announcements of a target
// (spotted, opening fire).
constexpr int32_t kGunnerReportSpacing = 750;

// The skill command of the mission: the level rides as the parameter.
constexpr int32_t MSPM_CMD_BEHAVIOUR_AILEVEL = 23;

// Byte offsets of the fields the turret AI reads in the mission's command
// record (the 152-byte scenario message); several share an offset and are
// told apart by the command's kind.
namespace TurretCommand
{
constexpr size_t kKind = 4;              // i32
constexpr size_t kObjectId = 16;         // i32: attacked or covered object
constexpr size_t kPriority = 21;         // i32: take-off, attack, cover
constexpr size_t kSkill = 21;            // i32: the skill command's level
constexpr size_t kWholeGroup = 25;       // byte: the object's whole group
constexpr size_t kAreaCentre = 21;       // f64 x3: area attack
constexpr size_t kAreaPriority = 45;     // i32
constexpr size_t kAreaAir = 49;          // byte
constexpr size_t kAreaGround = 50;       // byte
constexpr size_t kAreaRadius = 53;       // f32, m
constexpr size_t kAreaDuration = 57;     // f32, s
constexpr size_t kMovePriority = 97;     // i32: move-to and way-to
} // namespace TurretCommand

// Byte offsets in the AI event that carries an attack, area or cover
// order to its state: the state id first, the payload after it.
namespace TurretEvent
{
constexpr size_t kStateId = 0;     // i32
constexpr size_t kObjectId = 4;    // i32
constexpr size_t kWholeGroup = 8;  // byte
constexpr size_t kAreaX = 4;       // f64
constexpr size_t kAreaY = 12;      // f64
constexpr size_t kAreaZ = 20;      // f64
constexpr size_t kAreaAir = 28;    // byte
constexpr size_t kAreaGround = 29; // byte
constexpr size_t kAreaRadius = 32; // f32
constexpr size_t kAreaDuration = 36; // f32
} // namespace TurretEvent
} // namespace AI
