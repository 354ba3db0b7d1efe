/*
 * Works out what a round, blast or fragment does to armour, and supplies air, wind and random
 * numbers. readArmorParameters turns three configuration lists into a curve; the speed queries
 * interpolate it through curveAtSpeed, the distance query scales its first record by nearness, and
 * damageThrough takes the armour off for both. The atmosphere and the shared randomizer are
 * process-wide, each under its own mutex. CAtmosphere::create must run before
 * CAtmosphere::instance gives a pointer, while the randomizer is made at first use.
 */
#include "platform/physics/Kestrin.h"
#include "platform/physics/ThreadRandomizer.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

namespace Kestrin
{
namespace
{
struct SKindKeys
{
    const char* key;
    const char* penetration;
    const char* damage;
};
// Indexed directly by armour kind, so the rows must stay in the order of the ARMOR_KIND values.
constexpr SKindKeys kKindKeys[] = {
    {"ArmorSpeed", "ArmorPenetration", "ArmorDamage"},
    {"BlastReach", "BlastPenetration", "BlastDamage"},
    {"FragmentReach", "FragmentPenetration", "FragmentDamage"},
};

float nonNegative(float x)
{
    return x > 0 ? x : 0; // NaN reads as 0 too
}

// D × (1 − armour / P) while armour < P.
float damageThrough(float penetration, float damage, float armour)
{
    armour = nonNegative(armour);
    // Settles a zero penetration before the division. Otherwise, with P 20, D 100 and armour 5,
    // the result is 100 × (1 − 5/20) = 75.
    if (penetration <= 0 || armour >= penetration)
        return 0;
    return damage * (1.0f - armour / penetration);
}

// Guards the shared pointer and also every draw in getRandom.
std::mutex g_RandomizerMutex;
std::unique_ptr<CRandomizer> g_pRandomizer;
std::mutex g_AtmosphereMutex;
std::unique_ptr<CAtmosphere> g_pAtmosphere;
// Read by every projectile every step: kept beside the owner for a lock-free read.
std::atomic<CAtmosphere*> g_pAtmosphereRead{nullptr};

// Penetration and damage of a round's five points at a speed: from zero at
// speed 0 up to the first point, linear between points, held beyond the last.
void curveAtSpeed(const ArmorParameters* params, float speed, float& penetration, float& damage)
{
    // The last point is the answer unless the loop finds a point faster than speed.
    penetration = params[CBullet::kSpeedPoints - 1].m_fPenetration;
    damage = params[CBullet::kSpeedPoints - 1].m_fDamage;
    float lowKey = 0, lowPenetration = 0, lowDamage = 0;
    for (int i = 0; i < CBullet::kSpeedPoints; ++i)
    {
        const ArmorParameters& point = params[i];
        // Earlier points were not above speed, so lowKey <= speed < m_fKey and the divisor below
        // is positive. Points with equal keys, such as repeats of the last one, are passed over
        // together.
        if (speed < point.m_fKey)
        {
            // With a first point of 500 m/s and 20 mm, a speed of 250 gives t = 0.5 from the zero
            // start, hence 10 mm.
            const float t = (speed - lowKey) / (point.m_fKey - lowKey);
            penetration = lowPenetration + t * (point.m_fPenetration - lowPenetration);
            damage = lowDamage + t * (point.m_fDamage - lowDamage);
            return;
        }
        lowKey = point.m_fKey;
        lowPenetration = point.m_fPenetration;
        lowDamage = point.m_fDamage;
    }
}
} // namespace

int32_t CBullet::readArmorParameters(const CFGREADER* config, bool required, int32_t kind,
                                     ArmorParameters* params, bool clear)
{
    (void)required; // a missing curve is the caller's to judge by the answer
    // The range check also keeps kind a valid index into kKindKeys.
    if (!params || kind < ARMOR_KIND_ROUND || kind > ARMOR_KIND_FRAGMENT)
        return 1;
    const int records = kind == ARMOR_KIND_ROUND ? kSpeedPoints : 1;
    // Clearing comes before the configuration is looked at, so a failed read leaves zeroes rather
    // than an older curve.
    if (clear)
        std::fill(params, params + records, ArmorParameters{});
    if (!config)
        return 1;
    const SKindKeys& names = kKindKeys[kind];
    const CFGVARIABLE* keys = config->GetVar(names.key);
    const CFGVARIABLE* penetrations = config->GetVar(names.penetration);
    const CFGVARIABLE* damages = config->GetVar(names.damage);
    if (!keys || !penetrations || !damages)
        return 1;
    const int count = std::min({static_cast<int>(keys->AllVals), static_cast<int>(penetrations->AllVals),
                                static_cast<int>(damages->AllVals), records});
    // Points are gathered and put in order here first; params is not written until the curve is
    // finished.
    ArmorParameters read[kSpeedPoints];
    for (int i = 0; i < count; ++i)
        read[i] = {nonNegative(keys->apVal[i]->F), nonNegative(penetrations->apVal[i]->F),
                   nonNegative(damages->apVal[i]->F)};
    // Whole records move, so each penetration and damage stays with its speed. curveAtSpeed
    // depends on this ascending order.
    std::sort(read, read + count, [](const ArmorParameters& a, const ArmorParameters& b) { return a.m_fKey < b.m_fKey; });
    // A running maximum: penetrations 10, 8, 12 become 10, 10, 12.
    for (int i = 1; i < count; ++i)
    {
        read[i].m_fPenetration = std::max(read[i].m_fPenetration, read[i - 1].m_fPenetration);
        read[i].m_fDamage = std::max(read[i].m_fDamage, read[i - 1].m_fDamage);
    }
    // Three points given fill five records as 0, 1, 2, 2, 2, since curveAtSpeed reads all five.
    for (int i = 0; i < records; ++i)
        params[i] = read[std::min(i, count - 1)];
    return 0;
}

float CBullet::getDamageBySpeed(const ArmorParameters* params, float speed, float armour)
{
    if (!params)
        return 0;
    float penetration = 0, damage = 0;
    curveAtSpeed(params, nonNegative(speed), penetration, damage);
    return damageThrough(penetration, damage, armour);
}

float CBullet::getPenetrationBySpeed(const ArmorParameters* params, float speed)
{
    if (!params)
        return 0;
    float penetration = 0, damage = 0;
    curveAtSpeed(params, nonNegative(speed), penetration, damage);
    return penetration;
}

float CBullet::getEnergyLoss(float mass, float speed, const ArmorParameters* params, float thickness)
{
    mass = nonNegative(mass);
    speed = nonNegative(speed);
    thickness = nonNegative(thickness);
    if (!params || thickness == 0 || mass == 0 || speed == 0)
        return 0;
    const float energy = 0.5f * mass * speed * speed;
    float penetration = 0, damage = 0;
    curveAtSpeed(params, speed, penetration, damage);
    // Stops a round that cannot get through, and keeps a zero penetration out of the division. A
    // 3200 J round with P 20 against 5 mm loses 800 J.
    if (!(penetration > thickness))
        return energy;
    return energy * thickness / penetration;
}

CAtmosphere* CAtmosphere::instance()
{
    return g_pAtmosphereRead.load(std::memory_order_acquire);
}

CAtmosphere* CAtmosphere::create()
{
    std::lock_guard<std::mutex> lock(g_AtmosphereMutex);
    if (!g_pAtmosphere)
        g_pAtmosphere = std::make_unique<CAtmosphere>();
    // Published after construction; the release store pairs with the acquire load in instance, so
    // a reader that sees the pointer sees a complete object.
    g_pAtmosphereRead.store(g_pAtmosphere.get(), std::memory_order_release);
    return g_pAtmosphere.get();
}

void CAtmosphere::closeInstance()
{
    std::lock_guard<std::mutex> lock(g_AtmosphereMutex);
    // Unpublished before destruction, so instance stops handing out the pointer first. Pointers
    // obtained earlier end with the object.
    g_pAtmosphereRead.store(nullptr, std::memory_order_release);
    g_pAtmosphere.reset();
}

float CAtmosphere::calcSimpleAirDensity(double height)
{
    // Single precision: every projectile asks every step.
    constexpr float kSeaLevel = 1.225f;
    constexpr float kTropopause = 11000.0f;
    // (1 − L h / T0)^(g M / (R L) − 1) with the standard lapse rate.
    constexpr float kLapse = 2.25577e-5f;
    constexpr float kExponent = 4.2559f;
    constexpr float kScaleHeight = 6341.6f; // above the tropopause
    float h = static_cast<float>(height);
    // Written as a negation so that NaN also lands on -500.
    if (!(h > -500.0f))
        h = -500.0f;
    if (h <= kTropopause)
        return kSeaLevel * std::pow(1.0f - kLapse * h, kExponent);
    // The density at 11000 m by the same power law, about 0.364, so the two branches meet without
    // a step.
    const float top = kSeaLevel * std::pow(1.0f - kLapse * kTropopause, kExponent);
    return top * std::exp(-(h - kTropopause) / kScaleHeight);
}

void CAtmosphere::getAirState(double height, float& temperature, float& pressure, float& density,
                              float& soundSpeed) const
{
    constexpr float kLapseRate = 0.0065f; // K/m
    constexpr float kGasConstant = 287.053f; // J/(kg K)
    float h = static_cast<float>(height);
    if (!(h > -500.0f))
        h = -500.0f;
    // The cap holds the temperature at 288.15 − 71.5 = 216.65 K from 11000 m up.
    temperature = g_AirTemperature - kLapseRate * std::min(h, 11000.0f);
    density = calcSimpleAirDensity(h);
    // The ideal gas law, so the three values agree: 1.225 × 287.053 × 288.15 gives about 101325 Pa
    // at sea level.
    pressure = density * kGasConstant * temperature;
    soundSpeed = std::sqrt(1.4f * kGasConstant * temperature);
}

void CWindField::setWind(const float wind[3])
{
    for (int i = 0; i < 3; ++i)
        m_Wind[i] = wind ? wind[i] : 0.0f;
    m_Layers.clear();
}

int32_t CWindField::setLayer(double height, float speed, float direction)
{
    // Checked before anything changes. A NaN height would also break the ordering that the search
    // below needs.
    if (!std::isfinite(height) || !std::isfinite(speed) || !std::isfinite(direction) || speed < 0)
        return -1;
    SLayer layer{height, {speed * std::cos(direction), 0.0f, speed * std::sin(direction)}};
    // Finds the first layer not below height: either the one to replace or the place to insert,
    // which keeps m_Layers ascending for getWind.
    auto at = std::lower_bound(m_Layers.begin(), m_Layers.end(), height,
                               [](const SLayer& l, double h) { return l.height < h; });
    if (at != m_Layers.end() && at->height == height)
        *at = layer;
    else
        m_Layers.insert(at, layer);
    return static_cast<int32_t>(m_Layers.size());
}

void CWindField::getWind(const double position[3], float out[3]) const
{
    const float* wind = m_Wind;
    if (!m_Layers.empty())
    {
        // The highest layer at or below the position, the lowest below all.
        const double height = position ? position[1] : 0.0;
        wind = m_Layers.front().wind;
        // Ascending order makes the last match the highest. With layers at 0, 1000 and 2000, a
        // height of 1500 takes the 1000 layer unblended, and -50 keeps the lowest.
        for (const SLayer& layer : m_Layers)
            if (layer.height <= height)
                wind = layer.wind;
    }
    for (int i = 0; i < 3; ++i)
        out[i] = wind[i];
}

void CAtmosphere::prepareLocalArea(const double position[3], float radius, bool, bool, const CEarth_Terrain*)
{
    for (int i = 0; i < 3; ++i)
        m_LocalCentre[i] = position ? position[i] : 0.0;
    m_fLocalRadius = radius;
    m_bLocalArea = true;
}

void CAtmosphere::getWind(const double position[3], float radius, float out[3]) const
{
    (void)radius;
    m_WindField.getWind(position, out);
}

void CAtmosphere::getWindDetailed(const double position[3], bool gusts, int32_t seed, bool turbulence,
                                  bool heightProfile, float scale, int32_t layer, float out[3]) const
{
    (void)gusts;
    (void)seed;
    (void)turbulence;
    (void)heightProfile;
    (void)layer;
    getWind(position, 0, out);
    for (int i = 0; i < 3; ++i)
        out[i] *= scale;
}

float CBullet::getDamageByDistance(const ArmorParameters* params, float distance, float armour)
{
    if (!params || params->m_fKey <= 0)
        return 0;
    // At half the reach s is 0.5, so P 20 and D 100 become 10 and 50, and armour 5 leaves 25. At
    // or beyond the reach both are 0.
    const float s = nonNegative(1.0f - nonNegative(distance) / params->m_fKey);
    return damageThrough(s * params->m_fPenetration, s * params->m_fDamage, armour);
}

namespace
{
thread_local CRandomizer* t_pThreadRandomizer = nullptr;
}

// Affects the calling thread alone and takes no ownership: the object must outlive its use here,
// and null returns the thread to the shared randomizer.
void setThreadRandomizer(CRandomizer* randomizer)
{
    t_pThreadRandomizer = randomizer;
}

CRandomizer& CRandomizer::instance()
{
    if (t_pThreadRandomizer)
        return *t_pThreadRandomizer;
    // Released on return, which matters because getRandom locks the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(g_RandomizerMutex);
    if (!g_pRandomizer)
        g_pRandomizer = std::make_unique<CRandomizer>();
    return *g_pRandomizer;
}

// References from an earlier instance() call to the shared object end here; a thread's own
// randomizer is untouched.
void CRandomizer::closeInstance()
{
    std::lock_guard<std::mutex> lock(g_RandomizerMutex);
    g_pRandomizer.reset();
}

float CRandomizer::getRandom()
{
    std::lock_guard<std::mutex> lock(g_RandomizerMutex);
    // xorshift32: never 0 from a non-zero state.
    m_uState ^= m_uState << 13;
    m_uState ^= m_uState >> 17;
    m_uState ^= m_uState << 5;
    // Keeps the top 24 bits, which a float holds exactly, so the largest result is
    // 16777215/16777216 and rounding cannot reach 1.
    return static_cast<float>(m_uState >> 8) * (1.0f / 16777216.0f);
}
} // namespace Kestrin
