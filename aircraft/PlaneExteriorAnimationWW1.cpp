// The exterior argument set of the first-world-war models, in its fixed
// order: control surfaces and wires, damage groups, engines and
// propellers, doors, airframe parts, struts, gear, lights and the rest.
#include "aircraft/Plane.h"

#include "aircraft/PlaneExteriorAnimationMessages.h"
#include "aircraft/PlaneExteriorAnimationRows.h"

#include "objects/AnimationVal.h"

namespace SimulationSystem
{
namespace
{
bool isOneOf(uint32_t type, std::initializer_list<uint32_t> types)
{
    for (uint32_t t : types)
        if (t == type)
            return true;
    return false;
}

// The first-world-war models' propellers have four blades.
constexpr int32_t kBlades = 4;
} // namespace

// Nothing here is wrapped in a stretch, so every row is run on each call and the values reach the
// list in the order of the statements below. Moving a statement moves its values in the list.
void CPlane::exteriorShapeAnimation_WW1(SExteriorAnimationData& data)
{
    const CExteriorRows rows(data);
    const uint32_t type = data.aircraftType;
    rows.pushCommon(true);

    for (int32_t g = 0; g < 7; ++g)
        for (int32_t k = 0; k < 7; ++k)
            rows.mirror(10210 + 10 * g + k, k <= 3 ? 2 : 3);
    rows.mirror({11304, 11307}, 2);
    rows.pushFocusArg();
    rows.pushDamageGroups();

    const uint32_t engines = rows.engineCount();
    for (uint32_t e = 0; e < engines; ++e)
    {
        // The first engine has offset 0 here, so its smoothly numbered rows start at 14100 and the
        // second engine's at 14200.
        const int32_t n = 100 * static_cast<int32_t>(e);
        rows.mirror({14100 + n, 15100 + n, 14111 + n, 14112 + n, 14113 + n}, 2);
    }
    for (uint32_t e = 0; e < engines; ++e)
    {
        const int32_t n = 100 * static_cast<int32_t>(e);
        // The step has to come before the two pushes, because it writes the phase and blur they
        // read. When it returns false, neither 14130 nor 14134 is sent for that engine.
        if (!rows.stepPropeller(e, 15101 + n, kBlades))
            continue;
        rows.push(14130 + n, data.engines[e].propPhase, ANIMVAL_CYCLIC);
        rows.push(14134 + n, data.engines[e].propBlur, 0);
    }
    for (uint32_t e = 0; e < engines; ++e)
        rows.mirror(14137 + 100 * static_cast<int32_t>(e), 8);
    rows.mirror(14120, 2);

    rows.pushDoorGroups();
    for (int32_t g = 0; g < 40; ++g)
        for (int32_t o = 0; o < 5; ++o)
            rows.mirror(11100 + 10 * g + o, o == 0 || o == 4 ? 2 : 3);
    rows.mirror({11611, 11613}, 2);
    rows.mirror({12005, 12008, 12006, 12009}, 9);
    rows.mirror({12050, 12053, 12059, 12062}, 2);
    for (int32_t id : {12200, 12201, 12202})
        rows.mirrorInverted(id, 9);
    rows.mirror({12220, 12221, 12222}, 9);
    rows.mirror({12240, 12241, 12245, 12246, 12242, 12247}, 2);

    // Argument 12400 by model: inverted, or its middle half stretched over the range.
    if (type == 83)
    {
        rows.mirrorInverted(12401, 9);
        rows.mirrorInverted(12402, 9);
        rows.mirror({12453, 12456}, 2);
    }
    else if (isOneOf(type, {46, 47, 73, 76, 82}))
    {
        // Only arguments from 0.25 to 0.75 send a value, and it runs backwards: 0.25 gives 1.5 -
        // 0.5 = 1, 0.5 gives 0.5 and 0.75 gives 0. Outside that span 12400 is not pushed at all.
        const double doubled = 2 * rows.arg(12400);
        if (doubled >= 0.5 && doubled <= 1.5)
            rows.push(12400, 1.5 - doubled, 9);
    }
    else
        rows.mirrorInverted(12400, 9);

    if (type == 77)
    {
        for (int32_t block = 0; block < 2; ++block)
            for (int32_t l = 0; l < 3; ++l)
            {
                // The two blocks use cache entries 0 to 2 and 10 to 12 for arguments 12600 to
                // 12602 and 12610 to 12612. An entry still at -1 has not been read and is left
                // out, while its 12650 partner is mirrored regardless.
                const double cached = data.caches.block12600[static_cast<size_t>(10 * block + l)];
                if (cached >= 0)
                    rows.push(12600 + 10 * block + l, cached, 9);
                rows.mirror(12650 + 10 * block + l, 2);
            }
    }
    rows.mirror(10600, 2);
    rows.mirror({10650, 10680, 10710}, 3);
    rows.mirror(10601, 2);
    rows.mirror({10651, 10681, 10711}, 3);
    rows.mirror(10610, 2);
    if (isOneOf(type, {43, 46, 47, 74, 79}))
        rows.mirror({12001, 12002}, 2);
    rows.mirror({10800, 12450, 12800, 10828, 10830}, 2);
    // For type 79 this value follows argument 12400 instead of its own, reversed and reduced to
    // about a third around the middle: 0 gives 0.665, 0.5 gives 0.5 and 1 gives 0.335.
    rows.push(13321, type == 79 ? 0.5 - 0.33 * (rows.arg(12400) - 0.5) : rows.arg(13321), 9);
    rows.push(13342, 0.0, 2);
    rows.mirror({13100, 13302, 13312, 13322, 13332}, ANIMVAL_LINEAR);
    rows.mirrorRange(13400, 13403, ANIMVAL_CYCLIC);
    if (type == 83)
        rows.mirror({13411, 13420, 13431}, ANIMVAL_CYCLIC);
    rows.mirror({13304, 13314, 13324, 13334, 13344, 11108, 11109}, 3);
    // For 13306 this covers 13305, then 13306 to 13308, then 13700 and 13701; for 13316 it covers
    // the same pattern ten higher.
    for (int32_t b : {13306, 13316})
    {
        rows.mirror(b - 1, 2);
        rows.mirrorRange(b, b + 2, 3);
        rows.mirror({b + 394, b + 395}, 2);
    }
    if (type == 77)
        rows.push(22010, data.caches.bombBayDoors[1], 3);
    rows.mirror(20001, ANIMVAL_CYCLIC);
    rows.mirror(20002, 0);

    rows.applyExtraArgs(PlaneExteriorFunction::kExteriorShapeAnimationWW1);
}
} // namespace SimulationSystem
