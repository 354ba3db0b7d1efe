#pragma once
// Named plane parts: for every hit convex of an aircraft's collision model,
// the item of the physics aeroplane it belongs to, its zone within that
// item, the flag its hits carry and what it is made of. One table per
// aircraft type, built into the program; an aircraft checks its hit
// convexes against its type's table and keeps the result as its collision
// map, which every hit and contact asks by convex name.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Collision
{
class CConvexInstance;
}

namespace SimulationSystem
{
// Material codes of a part (5 is not used).
enum EPlanePartMaterial : int32_t
{
    PPM_NONE = 0,    // internal parts and parts that take no hits
    PPM_STRUCT = 1,  // legs, struts, racks, cylinders
    PPM_METAL = 2,   // metal skin
    PPM_FABRIC = 3,
    PPM_WOOD = 4,
    PPM_GLASS = 6,
    PPM_TYRE = 7,
};

// What the collision map keeps of a named part.
struct SPlanePart
{
    int32_t itemIdx = -1;  // index into the aeroplane's item list; -2 for a part that takes no hits
    int32_t zoneIdx = -1;  // zone of the convex within its item
    bool hitFlag = false;  // handed to the item's hit calls
    int32_t materialType = 0;
    int32_t materialType2 = 0; // 0 when the part is of one material
    double materialWeight = 1.0; // chance that a hit counts as the primary material

    bool operator==(const SPlanePart&) const = default;
};

// The record of a convex missing from a collision map, and of the rows
// that keep a convex in the map without taking hits.
constexpr SPlanePart kAbsentPlanePart{-1, -1, false, 0, 0, 1.0};
constexpr SPlanePart kNotAPlanePart{-2, -1, false, 0, 0, 1.0};

// A part record with the convex's name. The constructor checks the
// materials and repairs a record that breaks a rule (with a report).
struct SNamedPlanePart : SPlanePart
{
    SNamedPlanePart(const char* name, int32_t itemIdx, int32_t zoneIdx, bool hitFlag, int32_t materialType,
                    int32_t materialType2, double materialWeight);

    const char* name = nullptr; // null in the terminator
};

// Convex name to part, ordered by name.
using TPlaneCollisionMap = std::map<std::string, SPlanePart>;

// The number of types with a table: types 1 to this.
int32_t getNamedPlanePartTableCount();
// The table of a type, ending with a row whose name is null; null for a
// type without one.
const SNamedPlanePart* getNamedPlaneParts(int32_t planeType);

// Builds map from the hit convexes' names against table (the table of
// type tableIndex + 1), with every message of a missing or doubled name;
// nothing inserted is taken back.
void buildPlaneCollisionMap(const std::vector<std::string>& hitConvexNames, const SNamedPlanePart* table,
                            int32_t tableIndex, const char* className, TPlaneCollisionMap& map);

// The part of a convex name in map; false (with out the absent record and
// a report) when it is missing, false (without report) for a part that
// takes no hits.
bool findPlanePart(const char* modelName, const TPlaneCollisionMap& map, const char* convexName, SPlanePart& out);
// The same for a convex instance; false with a report and out untouched
// when the instance or its convex is null.
bool findPlanePart(const char* modelName, const TPlaneCollisionMap& map, const Collision::CConvexInstance* instance,
                   SPlanePart& out);

// 1 to 4 for a propeller convex of that engine, 0 for any other name.
int32_t getEngineNumberByPartName(const char* name);
} // namespace SimulationSystem
