// The exterior argument set of the second-world-war models, in its fixed
// order: control surfaces, damage groups, engines, propellers and rotors,
// doors and panels, airframe parts, gear, flaps, lights and the sirens.
#include "aircraft/Plane.h"

#include "aircraft/PlaneExteriorAnimationMessages.h"
#include "aircraft/PlaneExteriorAnimationRows.h"

#include "objects/AnimationVal.h"

#include "platform/math/Angles.h"
#include "platform/physics/Damage.h"
#include "platform/physics/Engine.h"

namespace SimulationSystem
{
namespace
{
// Blades of a model's propellers.
int32_t propellerBlades(uint32_t type)
{
    return type == 67 ? 5 : (type == 71 ? 7 : 4);
}

// The keys of the stretches of rows that mirror nothing but draw arguments
// (from kStretchDoorGroups on: draw arguments and the draw-argument caches).
enum EStretch : uint32_t
{
    // Each stretch needs a key of its own, since the key and the revision are all that the list is
    // given to recognise the rows by. These values have to stay below kStretchEngineStep: with two
    // engines the engine stretches use 3 + 32 = 35 and 4 + 32 = 36, which no plain key can reach.
    kStretchControlSurfaces = 1,
    kStretchDamageGroups,
    kStretchEngineParts,
    kStretchEngineSystems,
    kStretchPanels,
    kStretchAirframe,
    kStretchGear,
    kStretchDoorGroups,
    kStretchCachedBlocks,
    kStretchCachedGear,
};
// The engine stretches' keys count the engines as well.
constexpr uint32_t kStretchEngineStep = 16;

// The flag of the animation value that is cyclic and sent every 2 ticks.
constexpr uint16_t kCyclicSent = ANIMVAL_CYCLIC | 8;
constexpr double kHalfPi = Math::kPi / 2;

// Control surfaces and their hinges: rows of four values, some with three more.
void pushControlSurfaces(const CExteriorRows& rows, uint32_t type)
{
    // These two types have one block of nine rows, 10200 to 10283, in which rows 2 and 3 carry the
    // extra three values (10224 to 10226 and 10234 to 10236). They send nothing from the 10300 and
    // 10400 blocks.
    if (type == 51 || type == 57)
    {
        for (int32_t q = 0; q < 9; ++q)
        {
            rows.mirrorRange(10200 + 10 * q, 10203 + 10 * q, 2);
            if (q == 2 || q == 3)
                rows.mirrorRange(10204 + 10 * q, 10206 + 10 * q, 3);
        }
        return;
    }
    for (int32_t block : {10200, 10300, 10400})
        for (int32_t r = 0; r < 7; ++r)
        {
            rows.mirrorRange(block + 10 * r, block + 10 * r + 3, 2);
            if (r == 2)
                rows.mirrorRange(block + 24, block + 26, 3);
        }
}

void pushEngines(const CExteriorRows& rows, uint32_t type)
{
    // The engine rows are split in three. The parts before and after mirror draw arguments only
    // and can be kept as stretches; the loops between them read propeller, pitch and rotor state,
    // which the draw-argument revision does not cover, so they run on every call.
    SExteriorAnimationData& data = rows.data();
    const uint32_t engines = rows.engineCount();
    const int32_t blades = propellerBlades(type);
    rows.stretch(kStretchEngineParts + kStretchEngineStep * engines, false, [&] {
        for (uint32_t e = 0; e < engines; ++e)
        {
            // Engines are numbered from 1 in this set's offsets, so the first engine's 14000 + n
            // is 14100. The blade range is inclusive: four blades give 15101 to 15104, five give
            // 15101 to 15105.
            const int32_t n = 100 * static_cast<int32_t>(e + 1);
            rows.mirrorRange(14000 + n, 14007 + n, 2);
            rows.mirror({14010 + n, 14008 + n}, 2);
            rows.mirrorRange(15001 + n, 15000 + n + blades, 2);
        }
    });
    for (uint32_t e = 0; e < engines; ++e)
    {
        const int32_t n = 100 * static_cast<int32_t>(e + 1);
        if (!rows.stepPropeller(e, 15001 + n, blades))
            continue;
        const SExteriorEngineAnimation& engine = data.engines[e];
        rows.push(14030 + n, engine.propPhase, ANIMVAL_CYCLIC);
        rows.push(14034 + n, engine.propBlur, 0);
        // The pitch angle is mapped from a quarter turn either way onto 0..1: minus 90 degrees
        // gives 0, no pitch gives 0.5, 45 degrees gives 0.75 and 90 degrees gives 1.
        if (engine.airscrew->hasPitchMechanism())
            rows.push(14032 + n, (engine.airscrew->getBladePitchAngle() / kHalfPi + 1) * 0.5, 8);
    }
    for (uint32_t e = 0; e < engines; ++e)
    {
        const SExteriorEngineAnimation& engine = data.engines[e];
        // An engine slot without a physics engine sends no rotor values and skips its 16070 row as
        // well.
        if (!engine.engine)
            continue;
        CPlane::pushRotationAnimationArgs(data.list, engine.engine->getConstPointerToRotor(1));
        if (engine.pistonEngine)
            if (const Kestrin::CTurboSupercharger* turbo = engine.pistonEngine->getPointerToTurboSupercharger())
                CPlane::pushRotationAnimationArgs(data.list, turbo->getConstPointerToRotor());
        rows.mirror(16070 + 100 * static_cast<int32_t>(e + 1), 8);
    }
    rows.stretch(kStretchEngineSystems + kStretchEngineStep * engines, false, [&] {
        for (uint32_t e = 0; e < engines; ++e)
        {
            const int32_t n = 100 * static_cast<int32_t>(e + 1);
            // The part number is the outer loop, so the six bases alternate in the list: for the
            // first engine 14140, 14150 up to 14190, then 14141, 14151 and so on.
            for (int32_t s = 0; s < 9; ++s)
                for (int32_t base : {14040, 14050, 14060, 14070, 14080, 14090})
                    rows.mirror(base + n + s, 2);
        }
        for (uint32_t e = 0; e < engines; ++e)
        {
            const int32_t n = 100 * static_cast<int32_t>(e + 1);
            rows.mirror({14019 + n, 14020 + n}, 8);
            rows.mirrorRange(14011 + n, 14014 + n, 8);
            rows.mirror({14037 + n, 14038 + n}, 8);
            rows.mirrorRange(14015 + n, 14018 + n, 8);
            rows.mirror(14040 + n, 8);
        }
    });
}

// A cached damage block of 20 values.
void pushCachedBlock(const CExteriorRows& rows, int32_t first, const std::array<double, 20>& cache)
{
    // Entries that have not been read stay at -1 and are dropped by pushCached, so a block can put
    // fewer than 20 values on the list.
    for (int32_t i = 0; i < 20; ++i)
        rows.pushCached(first + i, cache[static_cast<size_t>(i)], 9);
}
} // namespace

void CPlane::exteriorShapeAnimation_WW2(SExteriorAnimationData& data)
{
    const CExteriorRows rows(data);
    const uint32_t type = data.aircraftType;
    rows.pushCommon(false);

    // When the list can keep a stretch, its rows are not run. Code placed inside must therefore do
    // nothing but push values that depend on the draw arguments. The aircraft type is used inside
    // but is not part of the key, so one list has to serve one type.
    rows.stretch(kStretchControlSurfaces, false, [&] { pushControlSurfaces(rows, type); });
    rows.pushFocusArg();
    // The second argument is true because the damage groups also read the cached frames. If those
    // were read at another draw-argument revision, the rows are run instead of kept.
    rows.stretch(kStretchDamageGroups, true, [&] { rows.pushDamageGroups(); });
    pushEngines(rows, type);
    if (type == 78)
        rows.mirror(14230, ANIMVAL_CYCLIC);
    // The door values come from the caches, which can change while the draw arguments do not, so
    // this stretch is tied to the revision of the cached values.
    rows.cachedStretch(kStretchDoorGroups, [&] { rows.pushDoorGroups(); });
    rows.stretch(kStretchPanels, false, [&] {
        // The two inner loops are separate on purpose of order: group 0 sends 22006, then 22008 to
        // 22098 in tens, and only then 22007 to 22097. Merging them would interleave the values.
        for (int32_t t = 0; t < 10; ++t)
        {
            rows.mirror(22006 + 100 * t, 2);
            for (int32_t m = 0; m < 10; ++m)
                rows.mirror(22008 + 100 * t + 10 * m, 2);
            for (int32_t m = 0; m < 10; ++m)
                rows.mirror(22007 + 100 * t + 10 * m, 9);
        }
        for (int32_t m = 0; m < 10; ++m)
            rows.mirror(22009 + 10 * m, 2);
        for (int32_t g = 0; g < 90; ++g)
            rows.mirror({11100 + 10 * g, 11101 + 10 * g}, 2);
        for (int32_t block : {11104, 11204, 11304})
            for (int32_t r = 0; r < 8; ++r)
                rows.mirrorRange(block + 10 * r, block + 10 * r + 2, 3);
        rows.mirrorRange(12650, 12669, 2);
    });
    rows.cachedStretch(kStretchCachedBlocks, [&] {
        pushCachedBlock(rows, 12600, data.caches.block12600);
        rows.mirrorRange(12670, 12689, 2);
        pushCachedBlock(rows, 12620, data.caches.block12620);
        rows.mirrorRange(12840, 12859, 2);
        pushCachedBlock(rows, 12860, data.caches.block12860);
    });

    rows.stretch(kStretchAirframe, false, [&] {
        rows.mirror({12240, 12241, 12245, 12246, 12250, 12253}, 2);
        rows.mirrorInverted(12200, 9);
        rows.mirrorInverted(12201, 9);
        rows.mirror({12220, 12221}, 9);
        rows.mirrorInverted(12205, 9);
        rows.mirror(12225, 9);
        rows.mirror(10620, 2);
        rows.mirrorRange(10600, 10607, 2);
        if (type == 57)
            rows.mirror({10608, 10609}, 2);
        rows.mirror({10650, 10680, 10710, 10651, 10681, 10711}, 3);
        rows.mirror({12000, 12001, 12002}, 9);
        rows.mirror({12050, 12053, 12056}, 2);
        rows.mirror({12005, 12008, 12011}, 9);
        rows.mirror({12065, 12068, 12071}, 2);
        rows.mirror({12020, 12023, 12026}, 9);
        rows.mirrorRange(10800, 10803, 2);
        rows.mirror({10805, 10806}, 2);
        if (type == 57)
            rows.mirror({10804, 10807}, 2);
        rows.mirror({10810, 10811}, 2);
        rows.mirror({12450, 12453, 12456}, 2);
        for (int32_t id : {12400, 12401, 12402})
            rows.mirrorInverted(id, 9);
        rows.mirror({12459, 12462, 12465}, 2);
        rows.mirror({12412, 12415, 12418}, 9);
        for (int32_t g = 0; g < 10; ++g)
        {
            rows.mirrorRange(13200 + 10 * g, 13204 + 10 * g, 2);
            rows.mirror(13304 + 10 * g, 2);
            rows.mirrorRange(13500 + 10 * g, 13504 + 10 * g, 2);
            rows.mirrorRange(13700 + 10 * g, 13709 + 10 * g, 2);
        }
        rows.mirrorRange(13306, 13308, 3);
        rows.mirrorRange(13316, 13318, 3);
        rows.mirror({13800, 13810}, 2);
    });
    rows.cachedStretch(kStretchCachedGear, [&] {
        // The exterior cache holds five values for each gear group, one group after another: group
        // 3, value 2 is entry 17 and goes out as argument 13132.
        for (int32_t g = 0; g < 10; ++g)
        {
            rows.pushCached(13300 + 10 * g, data.caches.gearLegs[static_cast<size_t>(g)], 9);
            for (int32_t m = 0; m < 5; ++m)
                rows.pushCached(13100 + 10 * g + m, data.caches.exterior[static_cast<size_t>(5 * g + m)], 9);
        }
    });
    rows.stretch(kStretchGear, false, [&] {
        for (int32_t g = 0; g < 10; ++g)
            rows.mirror(13301 + 10 * g, kCyclicSent);
        for (int32_t g = 0; g < 10; ++g)
            rows.mirror(13302 + 10 * g, ANIMVAL_LINEAR);
        rows.mirrorRange(13400, 13499, ANIMVAL_CYCLIC);
        rows.mirror({18000, 9204}, 2);
    });
    // Siren values come from the record and not from draw arguments, so they are pushed on every
    // call: 20001 and 20002 for the first siren, 20003 and 20004 for the second.
    for (int32_t k = 0; k < kExteriorSirens; ++k)
    {
        const SExteriorSirenAnimation& siren = data.sirens[static_cast<size_t>(k)];
        rows.push(20001 + 2 * k, siren.phase, ANIMVAL_CYCLIC);
        rows.push(20002 + 2 * k, siren.flicker, ANIMVAL_CYCLIC);
    }

    rows.applyExtraArgs(PlaneExteriorFunction::kExteriorShapeAnimationWW2);
}
} // namespace SimulationSystem
