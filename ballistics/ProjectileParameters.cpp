// The projectile configuration reader and the ricochet law.
#include "ballistics/ProjectileParameters.h"

#include "ballistics/VectorMath.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/PhysicsRandom.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
using namespace BallisticsMath;

namespace
{
// Fills a projectile's parameter record from its configuration and computes how the projectile
// glances off a surface. computeRicochet depends on limits and spreads that readProjectileConfig
// stores; readFlightKeys alone does not set them. Drawn configuration values and the ricochet take
// numbers from the same win::rand sequence, so adding, dropping or reordering a draw changes later
// results.
constexpr float kRandMax = 32767.0f;

float getFloat(const CFGREADER* config, const char* key, float def)
{
    return config ? config->GetVarFloat(key, def) : def;
}

// A value with two or more entries is drawn uniformly between the first two.
float getDrawn(const CFGREADER* config, const char* key, float def)
{
    const CFGVARIABLE* var = config ? config->GetVar(key) : nullptr;
    if (!var)
        return def;
    // Entries 4 and 6 with a draw of 16383 give about 5. A random number is used up only in this
    // case, so the configuration decides how far the sequence advances.
    if (var->AllVals >= 2)
    {
        const float first = var->apVal[0]->F;
        const float second = var->apVal[1]->F;
        return first + (second - first) * static_cast<float>(win::rand()) / kRandMax;
    }
    return var->apVal[0]->F;
}

void getName(const CFGREADER* config, const char* key, char (&out)[Kestrin::BulletParameters::kNameSize])
{
    const char* text = config ? config->GetVarString(key, "") : "";
    // strncpy writes no terminator when the text fills the buffer, hence the explicit zero after
    // it. Longer names are cut to kNameSize - 1 characters.
    std::strncpy(out, text, sizeof(out) - 1);
    out[sizeof(out) - 1] = 0;
}
} // namespace

void readFlightKeys(Kestrin::BulletParameters& p, const CFGREADER* config)
{
    p.m_bNoDirection = config ? config->GetVarBoolean("NoDirecion", true) : true;
    p.m_bCalcWind = config ? config->GetVarBoolean("CalcWind", false) : false;
    p.m_fDefaultStartSpeed = getFloat(config, "DefaultStartSpeed", 745.0f);
    p.m_fMaxDistance = getFloat(config, "MaxDistance", 10000.0f);
    p.m_fMass = getFloat(config, "Mass", 0.0113f);
    p.m_fInitialMass = p.m_fMass;
    p.m_fMassDegradation = getFloat(config, "MassDegradation", 0.0f);
    p.m_iMassAnimation = config ? config->GetVarInt("MassAnimation", 0) : 0;
    p.m_iSizeArg = config ? config->GetVarInt("SizeArg", 0) : 0;
    p.m_fSizeArgValue = getFloat(config, "SizeArgVal", 0.0f);
    p.m_fMkr = getFloat(config, "Mkr", 0.73f);
    p.m_fMmax = getFloat(config, "Mmax", 1.7f);
    p.m_fCx0 = getFloat(config, "Cx_0", 0.194f);
    p.m_fCxMax = getFloat(config, "Cx_max", 0.375f);
    p.m_fCx1 = getFloat(config, "Cx_1", 0.313f);
    const float radius = getFloat(config, "R", 0.00395f);
    // The default radius of 0.00395 gives an area of about 0.000049.
    p.m_fDragArea = 3.1415927f * radius * radius;
    p.m_fTimeToDestroy = getFloat(config, "TimeToDestroy", 1.0f);
    // For a round without direction these three fields are not written and keep what the record
    // held. KJ is stored inverted: 2 becomes 0.5.
    if (!p.m_bNoDirection)
    {
        p.m_fKPhi = getFloat(config, "KPhi", 0.0f);
        p.m_fKPhiAcc = getFloat(config, "KPhiAcc", 0.0f);
        p.m_fInvKJ = 1.0f / getFloat(config, "KJ", 1.0f);
    }
    p.m_fHitDefaultDelay = getFloat(config, "HitDefaultDelay", 0.0f);
    getName(config, "HitDummy", p.m_sHitDummy);
    getName(config, "HitWater", p.m_sHitWater);
    getName(config, "HitGround", p.m_sHitGround);
    getName(config, "HitForest", p.m_sHitForest);
    getName(config, "HitBuilding", p.m_sHitBuilding);
    getName(config, "HitArmor", p.m_sHitArmor);
    getName(config, "HitMetal", p.m_sHitMetal);
    getName(config, "HitMisc", p.m_sHitMisc);
    Kestrin::CBullet::readArmorParameters(config, true, Kestrin::ARMOR_KIND_ROUND, p.m_aArmor, true);
    p.m_fChDirMinPeriod = getFloat(config, "ChDirMinPeriod", 0.0f);
    p.m_fChFreq = getFloat(config, "ChFreq", 0.0f);
    p.m_fChAmplitude = getFloat(config, "ChAmplitude", 0.0f);
}

void readProjectileConfig(Kestrin::BulletParameters& p, const CFGREADER* config)
{
    p.m_fRndWindFactor = getFloat(config, "RNDWindFactor", 0.0f);
    p.m_fRndWindChangeTimer = getFloat(config, "RNDWindChangeTimer", 0.0f);
    // Spin and engine duration may be given as a range, so two projectiles of one configuration
    // can differ.
    p.m_fSpin = getDrawn(config, "Spin", 5.0f);
    p.m_fDeviation = getFloat(config, "Deviation", 0.2f);
    p.m_iVisualArg = config ? config->GetVarInt("VisArg", 0) : 0;
    p.m_fEngineThrust = getFloat(config, "EngineThrust", 0.0f);
    p.m_fEngineDuration = getDrawn(config, "EngineDuration", 2.0f);
    p.m_fEngineEffectStopTime = std::max(getFloat(config, "EngineEffectStopTime", 8.0f), 0.1f);
    // Falls back to the deviation read above, as the reference thrust does to the engine thrust,
    // so those must be read first.
    p.m_fReferenceDeviation = getFloat(config, "ReferenceDeviation", p.m_fDeviation);
    p.m_fReferenceSpin = getFloat(config, "ReferenceSpin", 650.0f);
    p.m_fReferenceEngineThrust = getFloat(config, "ReferenceEngineThrust", p.m_fEngineThrust);
    p.m_fReferenceEngineDuration = getFloat(config, "ReferenceEngineDuration", 0.425f);
    p.m_fReferenceDistance = getFloat(config, "ReferenceDistance", 5000.0f);
    readFlightKeys(p, config);
    p.m_fTracerTime = getFloat(config, "TracerTime", 0.0f);
    p.m_fFiring0 = getFloat(config, "Firing0", 0.0f);
    p.m_fFiring1 = getFloat(config, "Firing1", 0.0f);
    p.m_fFuseArmDelay = getFloat(config, "FuseArmDelay", 0.0f);
    p.m_bArmDelay = p.m_fFuseArmDelay > 0;
    getName(config, "Targeting", p.m_sTargeting);
    p.m_fVelDecK = getFloat(config, "VelDecK", 0.0f);
    p.m_fVelDecKRnd = getFloat(config, "VelDecKRnd", 0.1f);
    // Angles are configured in degrees and stored in radians: 20 becomes about 0.349. VelPitchKRnd
    // is not converted because the ricochet uses it as a plain factor.
    p.m_fVelDirKRnd = getFloat(config, "VelDirKRnd", 20.0f) * kProjectileDegToRad;
    p.m_fVelPitchKRnd = getFloat(config, "VelPitchKRnd", 0.2f);
    p.m_fVelAngMax = getFloat(config, "VelAngMax", 30.0f) * kProjectileDegToRad;
    p.m_fVelAngMaxRnd = getFloat(config, "VelAngMaxRnd", 10.0f) * kProjectileDegToRad;
    p.m_fVelXMin = getFloat(config, "VelXMin", 10.0f);
    p.m_fVelXMinRnd = getFloat(config, "VelXMinRnd", 10.0f);
    p.m_fOrientDev = getFloat(config, "OrientDev", 30.0f) * kProjectileDegToRad;
    // The remaining fields are running state, not configuration. The trigger count must start at 0
    // for the first glance to load the burst countdown.
    p.m_bSecondFlag = false;
    p.m_iReserved = 0;
    p.m_bFuseActive = true;
    p.m_iEngineTrigger = 0;
    p.m_fEngineTriggerCountdown = 0;
    p.m_bReleaseFlag = false;
    p.m_fReleaseValue = 0;
}

// Draws this impact's limits, rejects steep or slow impacts, then turns the velocity about the
// normal, lifts it off the surface and slows it. The outgoing direction gets a random tumble of
// its own. Both early returns also skip the fuse step at the end.
void computeRicochet(Kestrin::BulletParameters& p, const float v[3], const float n[3], float outVelocity[3],
                     float outDirection[3])
{
    for (int i = 0; i < 3; ++i)
        outVelocity[i] = 0;
    outDirection[0] = 1;
    outDirection[1] = 0;
    outDirection[2] = 0;
    // Returns before any draw, so a munition that cannot glance leaves the random sequence
    // untouched.
    if (p.m_fVelDecK == 0)
        return;

    const int r1 = win::rand();
    const int r2 = win::rand();
    // The kept share of speed lies between VelDecK - VelDecKRnd and VelDecK: 0.6 and 0.1 give 0.5
    // to 0.6.
    float k = p.m_fVelDecK - static_cast<float>(r2) / kRandMax * p.m_fVelDecKRnd;
    const uint32_t l1 = MissionManagerSpace::advancePhysicsRandom(static_cast<uint32_t>(r1));
    const uint32_t l2 = MissionManagerSpace::advancePhysicsRandom(l1);
    constexpr float kNegInv31 = -1.0f / 2147483648.0f;
    // The signed 32-bit value over 2^31 lies within -1 .. 1, so the yaw stays within VelDirKRnd to
    // either side.
    const float yaw = static_cast<float>(static_cast<int32_t>(l1)) * kNegInv31 * p.m_fVelDirKRnd;
    // The clamp keeps the factor 2 - pitch used below between 1.1 and 2.9.
    const float pitch = std::clamp(static_cast<float>(static_cast<int32_t>(l2)) * kNegInv31 * p.m_fVelPitchKRnd, -0.9f, 0.9f);
    // Limits of 30 and 10 degrees put this impact's steepest glancing angle between 20 and 30
    // degrees.
    const float maxAngle = p.m_fVelAngMax - static_cast<float>(win::rand()) / kRandMax * p.m_fVelAngMaxRnd;
    const float minSpeed = p.m_fVelXMin - static_cast<float>(win::rand()) / kRandMax * p.m_fVelXMinRnd;

    float unit[3] = {v[0], v[1], v[2]};
    normalise(unit);
    // The angle between path and surface, positive when moving into it. A path 10 degrees into the
    // surface makes 100 degrees with the normal, and 100 - 90 = 10.
    const float grazing = std::acos(std::clamp(dot(unit, n), -1.0f, 1.0f)) - 1.5707964f;
    // Only the horizontal speed counts, so a fast but nearly vertical fall can still be too slow
    // to glance.
    if (grazing >= maxAngle || std::sqrt(v[0] * v[0] + v[2] * v[2]) <= minSpeed)
        return;

    float va[3];
    // Turning about the normal changes the heading along the surface but not the grazing angle
    // computed above.
    rotate(v, n, -yaw, va);
    float axis[3];
    cross(va, n, axis);
    normalise(axis);
    float vb[3];
    // The axis turns the path towards the normal. At 10 degrees of grazing, pitch 0 turns it by 20
    // degrees and it leaves at 10, a mirror reflection; pitch 0.5 turns it by 15 and it leaves at
    // 5.
    rotate(va, axis, (2.0f - pitch) * grazing, vb);
    if (maxAngle != 0)
        k *= 1.0f - std::clamp(grazing / p.m_fVelAngMax, 0.01f, 1.0f);
    for (int i = 0; i < 3; ++i)
        outVelocity[i] = vb[i] * k;
    float d[3] = {outVelocity[0], outVelocity[1], outVelocity[2]};
    normalise(d);

    // The tumble after the glance.
    float side[3] = {-d[2], 0, d[0]};
    // When the horizontal part is below 0.9, the z axis replaces the level side vector. The
    // direction cannot lie along z here, as its horizontal part would then be 1, so the cross
    // product below does not vanish.
    if (std::sqrt(d[2] * d[2] + d[0] * d[0]) < 0.9f)
    {
        side[0] = 0;
        side[1] = 0;
        side[2] = 1;
    }
    else
    {
        normalise(side);
    }
    float third[3];
    cross(side, d, third);
    normalise(third);
    // Both tumble angles are uniform within OrientDev to either side: a draw of 0 gives
    // -OrientDev, 32767 gives +OrientDev.
    const float t1 = static_cast<float>(win::rand()) * p.m_fOrientDev * 2.0f / kRandMax - p.m_fOrientDev;
    const float t2 = static_cast<float>(win::rand()) * p.m_fOrientDev * 2.0f / kRandMax - p.m_fOrientDev;
    float turned[3];
    // Only the direction is tumbled; outVelocity keeps the glancing path, so the body may point
    // away from its motion.
    rotate(d, side, -t1, turned);
    rotate(turned, third, -t2, outDirection);

    // Delayed burst of an armed fuse.
    const bool armed = (p.m_bArmed && !p.m_bArmDelay) || (p.m_fFuseArmDelay <= 0 && p.m_bArmDelay);
    // m_bArmed counts only without an arm delay. With one, the remaining delay must have come down
    // to 0 or less.
    if (armed)
    {
        // Only the first glance loads the countdown; later ones just raise the count and do not
        // restart the delay.
        if (p.m_iEngineTrigger == 0)
            p.m_fEngineTriggerCountdown = p.m_fHitDefaultDelay;
        ++p.m_iEngineTrigger;
    }
}
} // namespace SimulationSystem
