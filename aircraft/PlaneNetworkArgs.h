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
