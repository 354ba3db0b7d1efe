#pragma once
// What an aircraft sends the other peers of a network game beside its body
// commands: the packet slot of its gun states.
#include <cstdint>

namespace SimulationSystem
{
// Packet slot 31: one byte per gun-state entry present (entry 0 the
// aircraft's firing counter, then one per occupied gun slot in slot order),
// no header of its own; packet type 4, flag 0.
constexpr int32_t PLANE_SLOT_GUN_STATES = 31;
constexpr uint8_t kGunStatePacketType = 4;
constexpr uint32_t kGunStateDelivery = 500;
// Entries of the gun-state packet: the aircraft, then gun slots 0..11.
constexpr int32_t kGunStateEntries = 13;
// A copy takes firing as over this long after the aircraft's entry last changed.
constexpr double kNetFiringTimeout = 10.0;

} // namespace SimulationSystem

namespace SimulationSystem
{
// The body commands an aircraft publishes for its network copies. Bytes
// are value x 255, bits as given.
// 2002: bits 0..2 start sequence of engines 1..3, 3..5 smoke ramp, 6..8
// running, 9..11 smoke, 12..14 fire, 15..17 turbojet stall.
constexpr int32_t CMD_PLANE_ENGINE_BITS = 2002;
constexpr int32_t kEngineStartBit = 0;
constexpr int32_t kEngineSmokeRampBit = 3;
constexpr int32_t kEngineRunningBit = 6;
constexpr int32_t kEngineSmokeBit = 9;
constexpr int32_t kEngineFireBit = 12;
constexpr int32_t kEngineStallBit = 15;
// 2003: bits 0..7 oil radiators leaking, 8..15 water radiators leaking.
constexpr int32_t CMD_PLANE_RADIATOR_BITS = 2003;
// 2004: bits 0..7 leak of fuel effect 0..7, 8..15 its fire; 2031/2032 the
// fire bytes of effects 0..3 and 4..7, 2033/2034 the leak bytes.
constexpr int32_t CMD_PLANE_FUEL_EFFECT_BITS = 2004;
constexpr int32_t CMD_PLANE_FUEL_FIRE_BYTES = 2031;
constexpr int32_t CMD_PLANE_FUEL_LEAK_BYTES = 2033;
// Floats of engines 1..3 (engine n at id + n - 1).
constexpr int32_t CMD_PLANE_ENGINE_SPEED = 2006;       // engine parameter 0
constexpr int32_t CMD_PLANE_ENGINE_PARAMETER1 = 2009;  // only while running
constexpr int32_t CMD_PLANE_ENGINE_STALL_PERIOD = 2012; // s, only while positive
constexpr int32_t CMD_PLANE_ENGINE_START_VALUE = 2015;  // only while starting
constexpr int32_t CMD_PLANE_ENGINE_PARAMETER2 = 2018;  // the turbo-supercharger rotor
constexpr int32_t CMD_PLANE_ENGINE_WHOLE_VALUE = 2021; // type 69, engine 1
constexpr int32_t CMD_PLANE_ENGINE_PARAMETER4 = 2022;
// Bytes 0..2: engine smoke and fire intensities of engines 1..3.
constexpr int32_t CMD_PLANE_ENGINE_SMOKE_BYTES = 2025;
constexpr int32_t CMD_PLANE_ENGINE_FIRE_BYTES = 2026;
// Bytes 0..3 each: oil radiator leaks 0..3 and 4..7, water likewise.
constexpr int32_t CMD_PLANE_OIL_LEAK_BYTES = 2027;
constexpr int32_t CMD_PLANE_WATER_LEAK_BYTES = 2029;
// Bytes 0..3: gear legs 0..3; 2036..2039 exterior groups 0..3; 2040..2042
// further exterior positions.
constexpr int32_t CMD_PLANE_GEAR_LEGS = 2035;
constexpr int32_t CMD_PLANE_EXTERIOR = 2036;
constexpr int32_t CMD_PLANE_EXTERIOR_PAIRS = 2040;
constexpr int32_t CMD_PLANE_GROUND_TRAIL = 2057;
// Launch number x 10 + colour + 1 of the last signal flare; 20006 the
// flares launched.
constexpr int32_t CMD_PLANE_FLARE = 2060;
constexpr int32_t CMD_PLANE_FLARES_LAUNCHED = 20006;
constexpr int32_t kFlareLaunchNumbers = 100;
// Smoke generator: intensity, three switches (on from 0.5), three values.
constexpr int32_t CMD_PLANE_SMOKE_GENERATOR = 2061;
// Generators 1..3: 1.0 while aboard, else 0.0; their payload slots (-1 none).
constexpr int32_t CMD_PLANE_SMOKE_GENERATOR_SWITCHES = 2062;
constexpr int32_t CMD_PLANE_SMOKE_GENERATOR_SLOTS = 2065;
constexpr int32_t CMD_PLANE_WEAPON_MODE = 20013;
// Bits of 2001 beyond the in-flight bit 0: wheel effects of wheels 0..3
// (bits 1..4), exterior effect groups 0..2 (5..7), ground trail (8), cockpit
// fully open (9) and closed (10).
constexpr int32_t kStateWheelEffectBit = 1;
constexpr int32_t kStateExteriorEffectBit = 5;
constexpr uint32_t PLANE_STATE_GROUND_TRAIL = 0x100;
constexpr uint32_t PLANE_STATE_COCKPIT_OPEN = 0x200;
constexpr uint32_t PLANE_STATE_TOGGLE_20S = 0x8000;
// Body command 2000: byte 0 the combined damageability, byte 1 the combined
// vulnerability, each as round(value x 255).
constexpr int32_t CMD_PLANE_FACTORS = 2000;
// The factors reach the physics aeroplane from this tick on.
constexpr int32_t kPlaneFactorTick = 150;
// Information flags of an aircraft: the player is aboard, the aircraft leads
// its shared group.
constexpr uint32_t PLANE_INFO_PLAYER_ABOARD = 0x1;
constexpr uint32_t PLANE_INFO_GROUP_LEADER = 0x2;
// The aircraft carries cargo to drop whatever its slots hold.
constexpr uint32_t PLANE_INFO_DROPPABLE_CARGO = 0x100;
// Body command 2001, the aircraft's state bits as its copies read them:
// engines running, cockpit closed, oxygen flowing.
constexpr int32_t CMD_PLANE_STATE_BITS = 2001;
constexpr uint32_t PLANE_STATE_ENGINE_RUNNING = 0x40;
constexpr uint32_t PLANE_STATE_COCKPIT_CLOSED = 0x400;
constexpr uint32_t PLANE_STATE_OXYGEN = 0x2000;
// Body commands 20003..20005: the radio call sign, call number and byte;
// 20012 bit 0 the crew's protective glasses on.
constexpr int32_t CMD_PLANE_CALL_SIGN = 20003;
constexpr int32_t CMD_PLANE_CALL_NUMBER = 20004;
constexpr int32_t CMD_PLANE_CALL_BYTE = 20005;
constexpr int32_t CMD_PLANE_EQUIPMENT = 20012;
constexpr uint32_t PLANE_EQUIPMENT_GLASSES = 0x1;
constexpr uint32_t PLANE_EQUIPMENT_TIMER = 0x2;
// Bits 11 and 12 of 2001: sirens 1 and 2 run; 2058, 2059 their speeds.
constexpr uint32_t PLANE_STATE_SIREN_1 = 0x800;
constexpr int32_t CMD_PLANE_SIREN_SPEED = 2058;
constexpr uint16_t kSirenSpeedFlags = 17;
} // namespace SimulationSystem
