#pragma once
// The steps a static block and a block array share when a part of a
// mission static falls: the debris it throws, the emitter it starts, the
// parts standing on it and the random choice of the set-damage command.
// Levels are those of the mission static: 0 intact, from the debris-spawn
// level on the part counts as fallen.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CFGREADER;

namespace Collision
{
class CConvexInstance;
}

namespace SimulationSystem
{
class CBatchExplosion;
class ISimulationHost;
struct SContactPoint;
struct SExplosionExposure;
struct SHitPart;
struct SStaticBlockConfig;
struct SStaticEmitterRef;

// Mission static type codes.
constexpr int32_t STATIC_TYPE_BLOCK = 1;
constexpr int32_t STATIC_TYPE_BRIDGE = 5;
// The damage part's material code of buildings, MT_BUILDING.
constexpr int32_t BUILDING_MATERIAL = 4;
// Parts above this number take no damage.
constexpr int32_t kMaxDamagedPart = 127;
// A part byte from this value on is a destroyed part.
constexpr uint8_t kDestroyedPartByte = 128;
// The part-state slot of a convex instance that shows its part destroyed.
constexpr int kDestroyedStateSlot = 3;
// A part whose level passes this has been killed (its kill message posted).
constexpr float kPartKillLevel = 0.5f;

// Contacts of bodies of this collision mask (debris) break nothing.
constexpr uint32_t kDebrisCollisionMask = 32;
// A part whose contact strength reaches this never breaks by contact.
constexpr float kNoContactBreak = 0.999f;
// The damage of a hit or blast on a part without a durability to divide by.
constexpr float kUnknownDamage = 0.15f;
// The ticks the fall of a part with debris is deferred (without debris:
// the crash delay).
constexpr int32_t kDebrisDelay = 2;
// Parts smaller than this (radius, m) start no emitter.
constexpr float kMinEmitterRadius = 1.0f;

// Whether a hard contact breaks the static's part: deeper than the
// configuration's destroy penetration, or pressing (the other body's mass
// times its approach speed over the host's time step, 0.02 s without a
// host) harder than the part's strength; never for a part whose strength
// reaches kNoContactBreak.
bool contactBreaksPart(const SStaticBlockConfig& config, const SContactPoint& contact,
                       const Collision::CConvexInstance& part, const ISimulationHost* host);

// The (rebound, friction) of a contact with a static's part: 0.1 and 0.9;
// a destructible part (config given) whose strength stays below
// kNoContactBreak rebounds by its strength less 1.
void partContactCoefficients(const SStaticBlockConfig* config, const Collision::CConvexInstance* part, float* out);

// Hands a part's new level to the running mission (the world host's
// setStaticDamage); a host without world services writes it into the
// mission static under the mission library's lock. False between missions.
bool writeStaticLevel(ISimulationHost* host, int32_t staticId, int32_t part, float level);

// The share of a part a bullet takes: the damage the ammunition's armour
// table (its configuration, or none) gives at the speed against the
// shield, over the part's scaled durability; kUnknownDamage when that
// durability is not above 0.
float bulletPartDamage(CFGREADER* ammo, float speed, float shield, float scaledDurability);
// The share of a part an explosion takes: the blast's damage at the
// exposure's distance over the part's durability (kUnknownDamage when that
// is not above 0; 0 without a blast table), plus, for a durability scaled
// by durabilityK above 0, the fragments' damage times the fragments that
// reach the shape along the direction, over the scaled durability.
float explosionPartDamage(const CBatchExplosion& explosion, const SExplosionExposure& exposure, const SHitPart* shape,
                          const float* direction, float durability, float durabilityK, float shield);

// The byte kept and replicated for a level: trunc(level x 255).
uint8_t partDamageByte(float level);

// The debris a fallen part throws: the configuration's path with the part as
// its variant, unless a single debris holds the part (its own path, yaw
// offset and the part's variant; it also places the piece at the part).
struct SDebrisChoice
{
    std::string path;
    float addRot = 0;
    int32_t variant = 0;
    bool single = false;
};
SDebrisChoice chooseDebris(const SStaticBlockConfig& config, int32_t part);

// Creates the debris at the static's position (y, and for a single debris x
// and z, from the part's world centre when one is given), turned by the
// static's yaw plus the offset, split by its variant. Nothing on a dedicated
// server, at the debris limit or for an empty path.
void spawnPartDebris(ISimulationHost* host, const SDebrisChoice& choice, const double staticPosition[3],
                     double staticYaw, const double* partPosition);

// The entry whose size is nearest to the radius (the first of equal ones), or null.
const SStaticEmitterRef* nearestEmitter(const std::vector<SStaticEmitterRef>& list, float radius);
// The list a part's emitter is chosen from: the configuration's, or that of
// the single debris holding the part when it has one (only for a static id
// other than -1 and a part not negative).
const std::vector<SStaticEmitterRef>& partEmitterList(const SStaticBlockConfig& config, int32_t staticId,
                                                      int32_t part);
// Creates the emitter and, when it is a static emitter, places it at the point.
void createEmitterAt(ISimulationHost* host, const SStaticEmitterRef& entry, const double point[3]);

// A deferred hit of amount on a part at level f joins its pending record
// (accumulated, due). When level and pending cross the debris threshold with
// this hit the part falls: fall() spawns its debris. The record is due at
// once (ticks - 1) when the part stood fallen already or stays below the
// threshold; else, unless a fall is already scheduled, schedule() sets its
// due tick and spawns the emitters.
struct SDeferredHit
{
    bool fell = false;
    bool scheduled = false;
};
template <class Record, class Fall, class Schedule>
SDeferredHit addDeferredHit(Record& record, float f, float amount, float threshold, int32_t ticks, Fall fall,
                            Schedule schedule)
{
    SDeferredHit hit;
    const float h = record.accumulated;
    record.accumulated = h + amount;
    if (h + f < threshold && threshold <= h + f + amount)
    {
        fall();
        hit.fell = true;
    }
    if (f >= threshold || h + f + amount < threshold)
        record.due = ticks - 1;
    else if (record.due == 0 || record.due == ticks - 1)
    {
        schedule();
        hit.scheduled = true;
    }
    return hit;
}

// Whether a dependant may fall: with destroyedBuildings above 1, at least
// that many of its dependOn parts must be fallen (level plus pending
// damage at least the threshold).
bool dependantMayFall(const SStaticBlockConfig& config, int32_t dependant,
                      const std::function<float(int32_t)>& levelWithPending, float threshold);

// The parts the set-damage command changes (code > 0 destroys, < 0 repairs,
// |code| - 1 the amount): candidates are (part, instance) pairs in order,
// total the distinct parts seen; the chosen candidates are handed to apply
// one by one.
struct SPartCandidate
{
    int32_t part;
    Collision::CConvexInstance* instance;
};
void damageRandomCandidates(int32_t code, std::vector<SPartCandidate> candidates, int32_t total,
                            const std::function<void(const SPartCandidate&, float)>& apply);
} // namespace SimulationSystem
