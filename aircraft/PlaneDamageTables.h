#pragma once
// The per-type tables of the aircraft's systems damage, by aircraft type
// number: which classic tank record a fuel-tank part belongs to, which gun's
// ammunition box a part is, the cockpit damage zones, the access doors and
// panels that a hit on a structural part may break off, and the parts whose
// hits reach the oxygen system.
#include <cstdint>
#include <vector>

namespace SimulationSystem
{
// Types 1..100 have a row (some rows are empty); other numbers none.
constexpr int32_t kDamageTableTypes = 100;

// How a type table answers a part name.
enum EDamageLookup : int32_t
{
    DAMAGE_FOUND = 0,
    DAMAGE_NOT_LISTED = 1,
    DAMAGE_BAD_TYPE = 2, // a number no table has: "ASSERTE!"
};

// The classic tank record (0..4) of a fuel-tank part.
EDamageLookup findDamageTank(int32_t planeType, const char* part, int32_t& tank);

// An ammunition box: the gun record (0..11) whose ammunition it holds, or
// ignored (the dispatch ends there). Entries flagged by the modification
// bit 0x20 are a gun with that bit set and ignored without it.
constexpr int32_t kAmmoIgnored = -1;
constexpr uint32_t kAmmoBoxModificationBit = 0x20;
EDamageLookup findAmmunitionBox(int32_t planeType, const char* part, uint32_t modificationMask, int32_t& gun);

// A cockpit damage zone of the aeroplane and the chance of a hit there.
EDamageLookup findCockpitZone(int32_t planeType, const char* part, int32_t& zone, double& probability);

// How a door's chance is made: the struck section's damage draw argument
// (limited to 1 after less 0.125) times the value, the value itself, or the
// value when that argument is above 0.25.
enum EDoorChance : int32_t
{
    DOOR_SCALED = 0,
    DOOR_FIXED = 1,
    DOOR_CONDITIONAL = 2,
};
struct SDoorEntry
{
    const char* part;
    std::vector<int32_t> doors; // draw argument ids, tried in this order
    EDoorChance chance;
    int32_t argument;
    double value;
};
// The entry of a structural part of the type; null for none.
const SDoorEntry* findDoorEntry(int32_t planeType, const char* part);

// The weight of a hit on a part for the oxygen system; 0 when not listed.
EDamageLookup findOxygenWeight(int32_t planeType, const char* part, double& weight);

// Exhaust-manifold weights of the turbocharged types 52 and 62 (0 for a
// part not listed).
double getExhaustManifoldWeight(const char* part);
} // namespace SimulationSystem
