#pragma once
// A tank commander's order (STankCommand) and the header that names who
// orders whom (STankCommandHeader), as the tank commands pool stores and
// delivers them and as clients send them to the server. Both are plain
// little-endian records, copied whole.
#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
// The order slots of a tank: one order in force per slot.
constexpr int32_t kTankOrderSlots = 8;
// Most arguments an order carries.
constexpr int32_t kTankCommandArguments = 4;

// Object messages from the pool to a tank: an order coming into force
// (first int the order code, second the slot, data the 32-byte command)
// and an order withdrawn (the old code, the slot, no data).
constexpr uint32_t TANK_ORDER_IN_FORCE = 0xCFCFCF00u;
constexpr uint32_t TANK_ORDER_WITHDRAWN = 0xCFCFCF01u;

// Argument kinds: an index into the argument names.
enum ETankArgumentKind : uint8_t
{
    TANK_ARG_ROAD = 0,
    TANK_ARG_SPEED = 1,
    TANK_ARG_ANGLE_NUM = 2,
    TANK_ARG_DIRECTION = 3,
    TANK_ARG_INTERVAL = 4,
    TANK_ARG_AMMO = 5,
    TANK_ARG_FORMATION = 6,
    TANK_ARG_WHO = 7,
    TANK_ARG_KINDS = 8,
};

// The order as issued and as delivered.
struct STankCommand
{
    int16_t code = 0; // 0 marks an empty slot
    int8_t values[kTankCommandArguments] = {};
    uint8_t kinds[kTankCommandArguments] = {};
    uint8_t count = 0;  // arguments in use, 0..4
    uint8_t serial = 0; // given by the pool when it stores the order
    uint8_t squad = 0;  // 1: for the issuer's whole group
    uint8_t reserved[3] = {};
    int32_t targetId = -1;
    float position[3] = {0, 0, 0}; // all 0: none

    bool hasPosition() const { return position[0] != 0 || position[1] != 0 || position[2] != 0; }
};
static_assert(sizeof(STankCommand) == 32, "the command is 32 bytes");
static_assert(offsetof(STankCommand, targetId) == 16 && offsetof(STankCommand, position) == 20, "command layout");

// Who orders whom. The slot's top bit asks for delivery at once without
// storing; in a removal, negative fields mean any.
struct STankCommandHeader
{
    int32_t issuer = -1;    // the issuing body (commander's seat or vehicle)
    int32_t addressee = -1; // a tank or a shared group
    int16_t code = -1;
    int8_t slot = -1;        // 0..7
    int8_t subPriority = -1; // negative refuses an addition
};
static_assert(sizeof(STankCommandHeader) == 12, "the header is 12 bytes");
static_assert(offsetof(STankCommandHeader, code) == 8 && offsetof(STankCommandHeader, subPriority) == 11,
              "header layout");

// An empty slot as the pool keeps and delivers it: every byte 0.
constexpr STankCommand kEmptyCommand = [] {
    STankCommand c;
    c.targetId = 0;
    return c;
}();

constexpr uint8_t kDirectDeliveryBit = 0x80;

// The value of the first argument of that kind among the command's
// arguments in use; false when there is none.
bool findCommandArgument(const STankCommand& command, uint8_t kind, int8_t& value);
// "road", "speed", "angleNum", "direction", "interval", "ammo",
// "formation", "who"; "" for any other kind.
const char* getCommandArgumentName(uint8_t kind);
} // namespace SimulationSystem
