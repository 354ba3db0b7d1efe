#pragma once
// The reader of an aircraft's "FUEL_SYSTEM" block: it builds the physics
// engine's pipeline fuel system in three passes (the elements, then the
// quantity sensors and the automatic controller, then the block's own
// keys: pipes, fittings, filling points, density), places every element on
// an aircraft part by its convex or its engine, and discards the system
// with a report when anything failed. A network copy reads the same tanks
// for their leak and fire effects only.
#include "aircraft/NamedPlaneParts.h"

#include <cstdint>
#include <map>
#include <string>

class CFGREADER;
struct CFGVARIABLE;

namespace Kestrin
{
class CAeroplane;
class CPipelineSystem;
class CValveDescription;
struct SConnection;
} // namespace Kestrin

namespace SimulationSystem
{
struct SClassicFuelTank;

// One fuel effect of the aircraft: kind (1 leak, 2 fire), its ordinal
// among the effects of its kind, the aircraft part, the intensity and the
// effect value.
struct SFuelEffect
{
    int32_t kind = 0;
    int32_t ordinal = 0;
    int32_t part = -1;
    double intensity = 0;
    double value = 0;
};
constexpr int32_t kFuelEffectLeak = 1;
constexpr int32_t kFuelEffectFire = 2;
// By effect argument id.
using TFuelEffects = std::map<int32_t, SFuelEffect>;

// What the builders work on.
struct SFuelSystemContext
{
    Kestrin::CAeroplane& aeroplane;
    const TPlaneCollisionMap& collisionMap;
    std::string modelName;
    Kestrin::CPipelineSystem* system = nullptr;
};

// How a read ended.
enum EFuelSystemRead : int32_t
{
    FUEL_SYSTEM_NONE = 0,   // no block, or a block whose own keys failed: the classic system stays
    FUEL_SYSTEM_BUILT = 1,  // the pipeline system works
    FUEL_SYSTEM_FAILED = 2, // built and discarded: the aircraft has no fuel system
};

// Reads "FUEL_SYSTEM" of config into a new pipeline system of the
// aeroplane; the classic tanks are reset before anything is built and the
// refuelling flow is set when the block gives it.
EFuelSystemRead readFuelSystem(CFGREADER* config, SFuelSystemContext& context,
                               SClassicFuelTank (&classicTanks)[5], float& reFuelFlow);

// A "Valve" line (limitation type, pressure, units) into spec: 0 or the code.
int32_t readValveDescription(const CFGVARIABLE& line, Kestrin::CValveDescription& spec);

// Placement on the part of a convex, or of the connection's engine; the
// position in the aircraft's axes lands in the part's. 0 or the code.
int32_t setPositionByCollisionName(const SFuelSystemContext& context, const char* convexName, const double position_acs[3],
                                   Kestrin::SConnection& connection);
int32_t setPositionByEngine(const SFuelSystemContext& context, const double* position_acs,
                            Kestrin::SConnection& connection);

// A "TANK" block for a network copy: its leak and fire effects into
// effects. 0, or the code of the check or of a convex that fails.
int32_t initNetTank(const TPlaneCollisionMap& collisionMap, const CFGREADER* tank, bool dockingTank, TFuelEffects& effects);
} // namespace SimulationSystem
