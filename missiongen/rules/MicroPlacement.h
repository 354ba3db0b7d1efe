#pragma once
// The micro-placements of a phase's group inside its location's area (the
// genrule word of a "phase" statement whose rule is "random" or "at"). Each
// writes the phase's placement angle and its two offsets, along the area's
// length and along its width; the group placement then turns the group by
// the angle and moves it to the location shifted by the offsets, turned by
// the location's orientation (the offsets (p, q) land at
// x + q cos o - p sin o, z + q sin o + p cos o).
//
//     clone_location  on the centre, with the location's heading
//     random          anywhere its diagonal circle fits, any heading
//     random_pos      the same, within 30 degrees of the location's heading
//     rear_board      along the area's rear edge
//     in_range        the part of the area within the phase's "range" check
//     along_range     as in_range, facing the range check's reference
#include "missiongen/base/Keywords.h"
#include "missiongen/template/RuleFamilies.h"

#include <memory>

namespace MissionGeneratorSpace
{
// Each rule is its own class with its own place().
#define MISSIONGEN_DECLARE_MICRO(Class)                                                               \
    class Class : public GeoMicro                                                                     \
    {                                                                                                 \
    public:                                                                                           \
        bool place(const LocationRecord& location, Phase& phase, LocationManager& locations) override; \
    };

MISSIONGEN_DECLARE_MICRO(GeoCloneLocation) // "clone_location"
MISSIONGEN_DECLARE_MICRO(GeoRandom)        // "random"
MISSIONGEN_DECLARE_MICRO(GeoRandomPos)     // "random_pos"
MISSIONGEN_DECLARE_MICRO(GeoRearBoard)     // "rear_board"
MISSIONGEN_DECLARE_MICRO(GeoRange)         // "in_range"
MISSIONGEN_DECLARE_MICRO(GeoAlongRange)    // "along_range"

#undef MISSIONGEN_DECLARE_MICRO

// The micro-placement of a genrule keyword code; null for any other code.
std::unique_ptr<GeoMicro> createGeoMicro(int32_t kind);
} // namespace MissionGeneratorSpace
