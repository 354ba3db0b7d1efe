#pragma once
// The armour of an aircraft's hit convexes: an armour value against direct
// hits, a protection against explosions and, optionally, a box of six
// directional protections (back, front, bottom, top, left, right) chosen by
// the direction the fragments come from through three cones about the
// aircraft's axes. Read from the top-level "PlanePartProtection" blocks.
#include <cstdint>
#include <map>
#include <string>

class CFGREADER;

namespace SimulationSystem
{
constexpr int32_t kProtectionBoxSides = 6;

struct SPlanePartProtection
{
    float DirectHitArmor = 0;      // never negative
    float SphereHitProtection = 0; // never negative; where no box value applies
    // Back, front, bottom, top, left, right; -1 not given.
    float ExplosionHitProtectionBox[kProtectionBoxSides] = {-1, -1, -1, -1, -1, -1};
    // Cosines of the cone half-angles about the longitudinal, vertical and
    // lateral axes; 0 is a cone of 90 degrees.
    float axisCos[3] = {0, 0, 0};
    bool hasBox = false;
};

// Convex name to its protection; the first block of a name wins.
using TPlanePartProtectionMap = std::map<std::string, SPlanePartProtection>;

// Reads every "PlanePartProtection" block of config into out, in file
// order; each fault is reported and leaves its field as it was.
void readPlanePartsProtection(const CFGREADER& config, TPlanePartProtectionMap& out);

// The explosion protection of a part with a box against a hit from
// direction (world axes, any length), with the aircraft's axes as the rows
// of axes (forward, up, right).
float getBoxProtection(const SPlanePartProtection& protection, const float direction[3], const double axes[3][3]);
} // namespace SimulationSystem
