#pragma once
// The object messages aircraft, their pilots, command monitors, spotters and
// gunners tell each other about flying in company: flight tasks for an AI
// pilot (0xFAAC00nn), flight orders between monitors (0xCEFF00nn), flight,
// radio and dialogue events (0xDEED00nn), maneuver signals (0xADDA00nn) and
// the gunners' reports (0xEAAC00nn). The airfield dialogue's own exchange
// with the tower uses the tower kinds 4096 to 4103 (world/Airfield.h).
// Every one travels with no payload except the two named below.
#include "objects/BodyReplication.h"

#include <cstdint>

namespace SimulationSystem
{
enum EFlightMessage : uint32_t
{
    // Flight tasks, to a pilot (first and second integer as noted).
    FLIGHT_TASK_ATTACK = 0xFAAC0001,          // target id, close in (0 or 1)
    FLIGHT_TASK_CANCEL_ATTACK = 0xFAAC0002,   // 0 (or the runaway target id to the aircraft)
    FLIGHT_TASK_COVER_TARGET = 0xFAAC0003,    // object id
    FLIGHT_TASK_DROP_AREA_ATTACK = 0xFAAC0004,
    FLIGHT_TASK_RELEASE_BOMBS = 0xFAAC0005,
    FLIGHT_TASK_DROP_ORDERS = 0xFAAC0006,
    FLIGHT_TASK_COVER_LEADER = 0xFAAC0007,
    FLIGHT_TASK_FOLLOW_ME = 0xFAAC0008,
    FLIGHT_TASK_HOLD_POSITION = 0xFAAC0009,
    FLIGHT_TASK_PATROL = 0xFAAC0010,
    FLIGHT_TASK_RETURN_TO_BASE = 0xFAAC0011,  // 0, 1 when fuel is the reason
    FLIGHT_TASK_FORMATION = 0xFAAC0012,       // formation (0 column, 1 vee, 2, 3 echelons)
    FLIGHT_TASK_THREAT_ALERT = 0xFAAC0013,    // 1 on, 0 off
    FLIGHT_TASK_BOMB_DOORS = 0xFAAC0014,      // 1 open, 0 closed
    FLIGHT_TASK_RELEASE_ALL_STORES = 0xFAAC0015,
    FLIGHT_TASK_ATTACK_POI = 0xFAAC0017,      // point of interest id, the order's second integer
    FLIGHT_TASK_CHECK_FORMATION = 0xFAAC0019, // leader id, 1
    FLIGHT_TASK_SPIRAL_CLIMB = 0xFAAC0020,    // side (-1 or +1), hold altitude (whole metres)

    // Flight orders, to an aircraft; a kind in [first order, last order] is an order.
    FLIGHT_ORDER_ATTACK = 0xCEFF0001,          // target id, 1 close in
    FLIGHT_ORDER_COVER = 0xCEFF0002,           // object id
    FLIGHT_ORDER_BACK_TO_MISSION = 0xCEFF0003,
    FLIGHT_ORDER_FOLLOW_ME = 0xCEFF0004,
    FLIGHT_ORDER_COVER_LEADER = 0xCEFF0005,
    FLIGHT_ORDER_HOLD_POSITION = 0xCEFF0006,
    FLIGHT_ORDER_PATROL = 0xCEFF0007,          // target kind (0 ground, 1 air, 2 both), priority
    FLIGHT_ORDER_RETURN_TO_BASE = 0xCEFF0008,  // 0, 1 when fuel is the reason
    FLIGHT_ORDER_ATTACK_POI = 0xCEFF0009,      // point of interest id
    FLIGHT_ORDER_RETURN_CRUISE = 0xCEFF000A,   // 1, the payload length; the return-cruise record
    FLIGHT_ORDER_END_RETURN_CRUISE = 0xCEFF000B,
    FLIGHT_ORDER_FOLLOW_SPOTTER = 0xCEFF000C,  // spotter id, 1
    FLIGHT_ORDER_SPOTTER_TARGET = 0xCEFF000D,  // target id, spotter id
    FLIGHT_ORDER_JOIN_FORMATION = 0xCEFF000E,  // leader id

    // Flight, radio and dialogue events.
    FLIGHT_EVENT_ENGAGEABLE = 0xDEED0001,         // aircraft id, engageable flag
    FLIGHT_EVENT_NEW_LEADER = 0xDEED0002,
    FLIGHT_EVENT_LEADER_GOES_HOME = 0xDEED0003,
    FLIGHT_EVENT_AI_TAKES_CONTROL = 0xDEED0004,
    FLIGHT_EVENT_ENGAGE_REQUEST = 0xDEED0005,
    FLIGHT_EVENT_WINGMAN_GOES_HOME = 0xDEED0006,  // 0, 1 bingo fuel / 0 out of ammunition
    FLIGHT_EVENT_START_TAKEOFF = 0xDEED0007,      // the pilot to itself
    FLIGHT_EVENT_MATE_READY = 0xDEED0008,         // mate's id: lined up
    FLIGHT_EVENT_START_LANDING = 0xDEED0009,      // 1 with an order, the payload length; the landing order
    FLIGHT_EVENT_TAXI_STARTED = 0xDEED000A,       // aircraft id
    FLIGHT_EVENT_COVER_SPOTTER = 0xDEED000B,      // group id of the covering flight
    FLIGHT_EVENT_SPOTTER_TAKES = 0xDEED000C,      // spotter id, 1
    FLIGHT_EVENT_SPOTTER_RELEASES = 0xDEED000D,   // spotter id, 0 or 1
    FLIGHT_EVENT_ASK_SPOTTER = 0xDEED000F,        // group id of the asking flight
    FLIGHT_EVENT_TARGET_DESTROYED = 0xDEED0010,   // destroyed target id

    // Maneuver signals and gunners' reports.
    FLIGHT_SIGNAL_TAKEOFF = 0xADDA0002,           // id of the aircraft taking off
    GUNNER_REPORT_FIRST = 0xEAAC0000,             // gun or crew member id
    GUNNER_REPORT_LAST = 0xEAAC0017,

    // The gunners' reports, each with the gunner's id first.
    GUNNER_TARGET_DESTROYED = 0xEAAC0000,
    GUNNER_FIRING = 0xEAAC0001,
    GUNNER_TARGET_FAR_AWAY = 0xEAAC0002,
    GUNNER_WOUNDED = 0xEAAC0003,
    GUNNER_DAMAGE = 0xEAAC0004,
    GUNNER_FIRE_ON_BOARD = 0xEAAC0005,
    GUNNER_ENGINE_FIRE = 0xEAAC0006,
    GUNNER_UNDER_ATTACK = 0xEAAC0007,
    GUNNER_OUT_OF_AMMO_FIRST = 0xEAAC0008, // one code per gun, to ..0F
    GUNNER_OUT_OF_AMMO_LAST = 0xEAAC000F,
    GUNNER_AMMO_BACK_FIRST = 0xEAAC0010,   // one code per gun, to ..17
    GUNNER_AMMO_BACK_LAST = 0xEAAC0017,
};

constexpr uint32_t FLIGHT_ORDER_FIRST = 0xCEFF0001;
constexpr uint32_t FLIGHT_ORDER_LAST = 0xCEFFFFFE;
// The return-cruise record of FLIGHT_ORDER_RETURN_CRUISE.
constexpr uint32_t kReturnCruiseRecordSize = 80;
// The landing order of FLIGHT_EVENT_START_LANDING: the mission command's
// parameter block (landing point as three f64, then the heading as f32, radians).
constexpr uint32_t kLandingOrderSize = 128;

// A message of that kind and integers, with the payload when there is one.
inline SObjectMessage makeFlightMessage(uint32_t kind, int32_t first, int32_t second, const uint8_t* data = nullptr,
                                        uint32_t length = 0)
{
    SObjectMessage message;
    message.m_uKind = kind;
    message.m_iParam1 = first;
    message.m_iParam2 = second;
    message.m_pData = data;
    message.m_uLength = data ? length : 0;
    return message;
}

inline bool isFlightOrder(uint32_t kind) { return kind >= FLIGHT_ORDER_FIRST && kind <= FLIGHT_ORDER_LAST; }
inline bool isGunnerReport(uint32_t kind) { return kind >= GUNNER_REPORT_FIRST && kind <= GUNNER_REPORT_LAST; }

// One code of the vocabulary: its name and the payload it travels with.
struct SFlightMessageInfo
{
    uint32_t kind;
    const char* name;
    uint32_t payloadSize; // the most bytes it carries; 0 none
};
// The entry of a code, or null for a code not listed (a gunner report
// answers with the range's entry).
const SFlightMessageInfo* findFlightMessage(uint32_t kind);
// Every listed code in code order.
const SFlightMessageInfo* getFlightMessages(int32_t& count);
} // namespace SimulationSystem
