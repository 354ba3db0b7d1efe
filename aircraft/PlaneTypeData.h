#pragma once
// Per-type data of the aircraft built into the system and chosen by the
// aircraft type number: how many engines a type has, which engine the
// cockpit belongs to, and the sound variables that a second and a third
// engine start with, and the wheel table.
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Kestrin
{
class CItem;
struct SAeroplaneType;
}

namespace SimulationSystem
{
// The engine records count from 1 to this.
constexpr int32_t kMaxPlaneEngines = 4;

// 3 for type 12, 2 for the twins, 1 for every other number.
int32_t getPlaneTypeEngineCount(int32_t planeType);

// The engine record (1 or 2) that carries the cockpit-engine flag, 0 for a
// type with none, -1 for a number that is no type (0, 85 to 99, above 100).
int32_t getPlaneTypeCockpitEngine(int32_t planeType);

// A body command (sound variable) and the value and flags it starts with.
struct SInitialSoundVariable
{
    int32_t id;
    float value;
    uint16_t flags;
};

// The sound variables of engine 2 or 3 (empty for any other), in the order
// they are set; count receives their number. Both lists are drawn from the
// table of sound variables (PlaneSoundVariables.cpp).
const SInitialSoundVariable* getEngineSoundVariables(int32_t engine, int32_t& count);

// The sound variables of the first engine and the aircraft, in the order
// they are set by the aircraft's sound set-up; count receives their number.
const SInitialSoundVariable* getInitialSoundVariables(int32_t& count);

// The propeller wash of one engine: its radius (m; 0: no wash) and the
// source's position in the aircraft's axes (m).
struct SEngineAirWash
{
    double radius = 0;
    double position[3] = {0, 0, 0};
};

// How a type table answers.
enum EPlaneTypeRow : int32_t
{
    PLANE_TYPE_ROW = 0,          // the table gives the type's row
    PLANE_TYPE_NO_ROW = 1,       // a known type whose row is the model's own data
    PLANE_TYPE_UNKNOWN = 2,      // no aircraft type of that number
};

// The air-wash sources of engines 1 to 4 of the type, where the built-in
// table has them (the others are left as they are).
EPlaneTypeRow getPlaneTypeAirWash(int32_t planeType, SEngineAirWash (&engines)[kMaxPlaneEngines]);

constexpr int32_t kClassicFuelTanks = 5;
// A tank of the classic fuel system: the aircraft part it sits in (-1: no
// tank), the two effect commands that show its leak and its fire (-1: none;
// both -1: no tank), then its run-time state: hits and leaking holes (the
// damage effects count them), the fire level (0 or at least 0.01), the
// smoothed leak level, the effect values made of them, and whether the
// aeroplane's burning tanks lit it (the airflow then does not knock it down).
// The fuel step keeps the part's item as the aeroplane's item list gave it
// for the part itemPart (kFuelTankItemUnknown: not looked up since that
// list was bound; a part beyond the key's range is looked up each time),
// so that the tick does not ask the part for it again. Sixty-four bytes.
constexpr int16_t kFuelTankItemUnknown = INT16_MIN;
struct SClassicFuelTank
{
    int32_t part = -1;
    int32_t commandIds[2] = {-1, -1};
    int32_t hits = 0;
    int32_t holes = 0;
    int16_t itemPart = kFuelTankItemUnknown;
    bool tanksFire = false;
    Kestrin::CItem* item = nullptr;
    double fireLevel = 0;
    double leakLevel = 0;
    double fireValue = 0;
    double leakValue = 0;

    void forgetItem()
    {
        itemPart = kFuelTankItemUnknown;
        item = nullptr;
    }
};
static_assert(sizeof(SClassicFuelTank) == 64, "a classic tank fills one line");

// Tanks 1 to 5 of the type: parts, then command ids (the rest as new).
void getPlaneTypeFuelTanks(int32_t planeType, SClassicFuelTank (&tanks)[kClassicFuelTanks]);

constexpr int32_t kPlaneRadiators = 8;
// What the tick reads of an oil or water radiator, every tick: the effect
// command that shows its leak, the aircraft part (-1: no radiator), the
// engine it cools (from 1) and, for oil radiators, whether the exterior
// animation counts it. Sixteen bytes: the aircraft's sixteen on four lines.
struct SPlaneRadiatorSite
{
    int32_t effectCommandId = -1;
    int32_t part = -1;
    int32_t engine = 0;
    bool animated = false;
};
// A radiator of the type: its site and the convexes whose hits damage it
// (read by the hits alone).
struct SPlaneRadiator : SPlaneRadiatorSite
{
    std::vector<std::string> convexNames;
};

// What hits leave of a radiator: hits and holes.
struct SPlaneRadiatorDamage
{
    int32_t hits = 0;
    int32_t holes = 0;
};

// The radiators of the type from the first record on; false (records
// untouched) for a type the tables hold as out of range.
bool getPlaneTypeOilRadiators(int32_t planeType, SPlaneRadiator (&radiators)[kPlaneRadiators]);
bool getPlaneTypeWaterRadiators(int32_t planeType, SPlaneRadiator (&radiators)[kPlaneRadiators]);

constexpr int32_t kPlaneWheels = 4;
// A wheel of the aircraft: the aeroplane item that is the wheel, its tyre
// radius and the wheel centre with the strut fully compressed (the higher
// place) and fully extended (m, aircraft axes), the strut's travel between
// the two, then what the network copy's ground contact keeps (how long
// since its terrain point was refreshed, whether it touches, how far it is
// compressed).
struct SPlaneWheel
{
    int32_t itemIdx = 0;
    double radius = 0;
    double posCompressed[3] = {0, 0, 0};
    double posExtended[3] = {0, 0, 0};
    double strutTravel = 0;
    double contactTimer = 0.2;
    bool inContact = false;
    double compression = 0;
    // The terrain points of the contact check: the surface below, and the
    // second surface under water.
    std::unique_ptr<Kestrin::CTerrainPoint> terrainPoint = std::make_unique<Kestrin::CTerrainPoint>();
    std::unique_ptr<Kestrin::CTerrainPoint> waterPoint = std::make_unique<Kestrin::CTerrainPoint>();
    // The wheel's rolling rate (rad/s), and how fast (rad/s²) a copy's wheel
    // off the ground runs down.
    double rollingRate = 0;
    double deceleration = 6.283185307179586;
    // A network copy's rotation phase of the wheel, 0..1.
    double phase = 0;
};

// The wheels of the type from the first record on (main wheels 0 and 1,
// mirror images of each other; a third on the centre line, or a second
// mirrored pair) and their number; special is set for the type whose
// exterior animation has a wheel set of its own; each wheel's strut travel
// is the distance between its two places. A row for a type with no wheels
// gives count 0.
EPlaneTypeRow getPlaneTypeWheels(int32_t planeType, SPlaneWheel (&wheels)[kPlaneWheels], int32_t& count,
                                 bool& special);
// The wheels of one of our own types, which the physics engine reads from
// its type file: each wheel at its extended place, the compressed one its
// leg's travel higher, on the item the type's named parts give the wheel
// ("WheelL_n" left of the centre line, "WheelC_n" on it, "WheelR_n" right
// of it, n counted per side in the file's order); the left and right
// wheels first, pair by pair, then those on the centre line. A wheel
// without such a part is left out.
void getOwnTypeWheels(const Kestrin::SAeroplaneType& type, int32_t planeType, SPlaneWheel (&wheels)[kPlaneWheels],
                      int32_t& count);

// Whether a type number is one of a list of types.
inline bool isPlaneTypeOneOf(int32_t planeType, std::initializer_list<int32_t> types)
{
    return std::find(types.begin(), types.end(), planeType) != types.end();
}
} // namespace SimulationSystem
