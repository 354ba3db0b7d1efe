#pragma once
// The physics engine: what game objects use of its projectile model, its
// randomizer and its constants.
#include <cstdint>

class CFGREADER;

namespace Kestrin
{
// m/s² at sea level.
constexpr float g_SeaLevelGravitation = 9.81f;
constexpr float g_DegToRad = 3.14159265358979f / 180.0f;

// One point of a damage curve. For a round (kind 0) the key is a
// speed (m/s) and a round reads kSpeedPoints of them, ascending; for a blast
// (1) or its fragments (2) the key is the reach (m) and one record is read.
// Penetration is the armour (mm) pierced there, damage what an unarmoured
// target takes there; both never fall as the key rises.
struct ArmorParameters
{
    float m_fKey = 0;
    float m_fPenetration = 0;
    float m_fDamage = 0;
};

// Armour kinds: what a curve is read for.
enum : int32_t
{
    ARMOR_KIND_ROUND = 0,    // "ArmorSpeed", "ArmorPenetration", "ArmorDamage"
    ARMOR_KIND_BLAST = 1,    // "BlastReach", "BlastPenetration", "BlastDamage"
    ARMOR_KIND_FRAGMENT = 2, // "FragmentReach", "FragmentPenetration", "FragmentDamage"
};

class CBullet
{
public:
    static constexpr int kSpeedPoints = 5;

    // Reads the curve of the kind from config into params (five
    // records for a round, one for a blast or fragments). A round's three
    // variables carry one value per point (at most five, the shortest decides;
    // missing points repeat the last one); the points are sorted by speed and
    // penetration and damage made non-falling. clear zeroes the records
    // first. 0 on success; 1 when config is null, the kind unknown
    // or its variables missing (the records then stay as they were or
    // zeroed), whether or not required. Negative values read as 0.
    static int32_t readArmorParameters(const CFGREADER* config, bool required, int32_t kind,
                                       ArmorParameters* params, bool clear);

    // Damage of a round at speed (m/s) against armour (mm): the penetration
    // P and damage D at that speed are interpolated over the five points
    // (from zero at speed 0 up to the first point, held beyond the last);
    // D × (1 − armour / P) while armour < P, else 0. Non-falling in speed,
    // non-rising in armour. A null params gives 0.
    static float getDamageBySpeed(const ArmorParameters* params, float speed, float armour);

    // Damage of a blast or its fragments at distance (m) against armour:
    // with s = 1 − distance / reach (at least 0), P = s × penetration and
    // D = s × damage, D × (1 − armour / P) while armour < P, else 0.
    // Non-rising in distance and in armour. A null params gives 0.
    static float getDamageByDistance(const ArmorParameters* params, float distance, float armour);
};

// The engine's random source, one per process. getRandom gives [0, 1).
class CRandomizer
{
public:
    static CRandomizer& instance();
    // Drops the instance; the next instance() starts a fresh one.
    static void closeInstance();

    float getRandom();
    // Restarts the sequence (tests and replays).
    void setSeed(uint32_t seed) { m_uState = seed ? seed : 1; }

private:
    uint32_t m_uState = 0x12345678u;
};
} // namespace Kestrin
