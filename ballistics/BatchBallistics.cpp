// Batched bullets: configuration, the integrator and the hit operations.
#include "ballistics/BatchBallistics.h"

#include "ballistics/BatchExplosion.h"
#include "ballistics/BatchFactory.h"
#include "ballistics/BatchHost.h"
#include "ballistics/ProjectileParameters.h"
#include "ballistics/VectorMath.h"

#include "objects/ArmorBox.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/mission/Mission.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace SimulationSystem
{
using namespace BallisticsMath;

namespace
{
constexpr float kInverseSoundSpeed = 0.0029386354f; // 1 / 340.29 m/s
constexpr float kMinMass = 0.0002f;                 // kg
// The two limits belong together: the second is the square of the first, so stepBullet can test
// the error before it takes a root.
constexpr float kMaxNoseError = 0.7853982f;
constexpr float kMaxNoseErrorSquared = 0.6168503f;
constexpr float kExplodeMargin = 0.01f;
constexpr float kEffectOffset = 0.01f; // m off the surface
constexpr float kRandMax = 32767.0f;
constexpr int32_t kExplosionItemSize = 208;

// One counter serves the bullets of all handlers. It has 16 bits, so after 65535 it starts again
// at 0 and serials repeat.
std::atomic<uint16_t> g_uBulletSerial{0};

// Stands in for a surface normal when a bullet bursts in the air.
const float kUp[3] = {0, 1, 0};

void speedOf(const float v[3], float& speed)
{
    speed = length(v);
}
} // namespace

void CBatchBallistics::setItemMotion(uint8_t* item, const double position[3], const float velocity[3])
{
    SBatchBullet::setMotion(reinterpret_cast<SBatchBullet*>(item), position, velocity, nullptr);
}

// Each null pointer leaves its part of the motion as it was, so a caller can move a bullet without
// changing its speed.
void SBatchBullet::setMotion(SBatchBullet* bullet, const double* position, const float* velocity, const float* direction)
{
    if (!bullet)
        return;
    if (position)
        for (int i = 0; i < 3; ++i)
            bullet->m_Header.m_Position[i] = position[i];
    if (velocity)
        for (int i = 0; i < 3; ++i)
        {
            bullet->m_Velocity[i] = velocity[i];
            bullet->m_BallisticVelocity[i] = velocity[i];
        }
    const float* nose = direction;
    // With no direction given, the nose follows the velocity only above 0.1 m/s and only for a
    // handler without nose dynamics. Otherwise the old nose stays, and stepBullet swings it
    // towards the new path.
    if (!nose && velocity && dot(velocity, velocity) > 0.01f)
    {
        const auto* handler = dynamic_cast<const CBatchBallistics*>(bullet->m_Header.m_pHandler);
        if (!handler || handler->getParameters().m_bNoDirection)
            nose = velocity;
    }
    if (!nose)
        return;
    // The turn rate belongs to the old nose; left in place it would go on swinging the new one.
    for (int i = 0; i < 3; ++i)
    {
        bullet->m_Nose[i] = nose[i];
        bullet->m_TurnRate[i] = 0;
    }
    normalise(bullet->m_Nose);
}

// The flag does more than hide the bullet: a hidden one gets no remaining life when it is stopped
// by a hit, and it goes at once at the end of its range.
void SBatchBullet::setNoTracer(SBatchBullet* bullet, bool on)
{
    if (!bullet)
        return;
    if (on)
        bullet->m_Header.m_uFlags |= BATCH_HIDDEN;
    else
        bullet->m_Header.m_uFlags &= ~BATCH_HIDDEN;
}

CBatchBallistics::CBatchBallistics(CBatchFactory* factory, CBatchPool* pool)
    : TBatchHandlerClass(factory, pool, GOT_AMMO), m_pHost(factory ? factory->getHost() : nullptr)
{
    readFlightKeys(m_Parameters, nullptr);
    if (MissionManagerSpace::MissionManager* manager = m_pHost ? m_pHost->getMissionManager() : nullptr)
        m_pLandscape = manager->getDBLandscape();
}

// The serial that the next initItem takes, as long as no other thread makes a bullet in between.
uint16_t CBatchBallistics::peekSerial()
{
    return g_uBulletSerial.load();
}

// A null configuration still counts as success; the flight keys are then read without one and the
// members below keep their values.
bool CBatchBallistics::loadConfig(const CFGREADER* config)
{
    if (!CBatchHandler::loadConfig(config))
        return false;
    readFlightKeys(m_Parameters, config);
    if (!config)
        return true;
    m_bDebug = config->GetVarBoolean("debug", false);
    m_iLengthArg = config->GetVarInt("LenghtArg", 0);
    m_fLengthMinSpeed = config->GetVarFloat("LenghtArgMinValSpeed", 300.0f);
    m_fLengthMaxSpeed = config->GetVarFloat("LenghtArgMaxValSpeed", 1000.0f);
    // The cap applies to the key as well as to the default, so no configured life exceeds
    // kMaxLife.
    m_fLifeTime = std::min(config->GetVarFloat("LiveTime", kMaxLife), kMaxLife);
    m_fExplodeTime = config->GetVarFloat("ExplodeTime", 0.0f);
    m_fTracerShowTime = config->GetVarFloat("TracerShowtime", 1.0f);
    m_bExplodeOnDeath = config->GetVarBoolean("ExplodeOnDeath", false);
    m_iMaxRedirections = static_cast<int8_t>(config->GetVarInt("MaxRedirections", 0));
    m_fRedirectedLifeTime = config->GetVarFloat("RedirectedLifeTime", 1.5f);
    m_bDestroyOnExplosion = config->GetVarBoolean("DestroyOnExplosion", true);
    m_fMinInjectionDepth = config->GetVarFloat("MinInjectionDepth", 0.1f);
    m_fInjectionDepth = config->GetVarFloat("InjectionDepth", SBatchBullet::kNoInjection);
    m_fCavityDelay = config->GetVarFloat("CavityDelay", 0.0f);
    // A fixed depth and a cavity delay exclude each other and the delay wins, as its depth depends
    // on the speed at impact (getInjectionDepth). A depth of zero or less means no injection, not
    // a burst at the surface.
    if (m_fInjectionDepth <= 0 || m_fCavityDelay > 0)
        m_fInjectionDepth = SBatchBullet::kNoInjection;
    return true;
}

void CBatchBallistics::initItem(uint8_t* item)
{
    CBatchHandler::initItem(item);
    auto* bullet = reinterpret_cast<SBatchBullet*>(item);
    for (int32_t& id : bullet->m_aiLastHitIds)
        id = -1;
    bullet->m_iAttachedId = -1;
    bullet->m_uSerial = g_uBulletSerial.fetch_add(1);
    bullet->m_fInjectionLeft = SBatchBullet::kNoInjection;
    // Only a starting value: the first update charges it to the life and then stores its own time
    // step.
    bullet->m_fStepLength = 0.02f;
    bullet->m_fLife = std::min(m_fLifeTime, kMaxLife);
    // A time of 0.01 s or less counts as no timer, and the field is not written.
    if (m_fExplodeTime > 0.01f)
        bullet->m_fExplodeTime = m_fExplodeTime;
    bullet->m_Header.m_Quaternion[3] = 1;
    bullet->m_fMass = m_Parameters.m_fMass;
    for (int i = 0; i < 3; ++i)
        bullet->m_Orientation[i][i] = 1;
    // Must equal the first row of the orientation set above, because updateItem turns the rows by
    // the arc from this vector to the nose.
    bullet->m_PreviousNose[0] = 1;
    bullet->m_iShooterId = -1;
}

// Moves the bullet by one step: velocity first, then position with the new velocity, then nose,
// counters and mass. It only reports a burst or the end of the range; updateItem acts on the
// result.
int32_t CBatchBallistics::stepBullet(float dt, SBatchBullet* b)
{
    const Kestrin::BulletParameters& p = m_Parameters;
    // Mass wears away in flight, so a bullet can burn up. The exact zero matters to updateItem,
    // which shows the mass argument as 0 only then.
    if (b->m_fMass < kMinMass)
    {
        b->m_fMass = 0;
        return STEP_BURST;
    }
    // A relaunch flies this one step at the old velocity, then takes the new speed in the same
    // direction. Drag, gravity, flight time and distance are left out of this step.
    if (b->m_uBulletFlags & BULLET_RELAUNCH)
    {
        for (int i = 0; i < 3; ++i)
            b->m_Header.m_Position[i] += b->m_Velocity[i] * dt;
        float unit[3] = {b->m_Velocity[0], b->m_Velocity[1], b->m_Velocity[2]};
        normalise(unit);
        for (int i = 0; i < 3; ++i)
        {
            b->m_Velocity[i] = unit[i] * b->m_fRelaunchSpeed;
            b->m_BallisticVelocity[i] = b->m_Velocity[i];
        }
        b->m_uBulletFlags &= ~BULLET_RELAUNCH;
        return STEP_FLYING;
    }

    float wind[3] = {0, 0, 0};
    if (!(b->m_uBulletFlags & BULLET_NO_WIND))
        if (const Kestrin::CAtmosphere* air = Kestrin::CAtmosphere::instance())
        {
            if (p.m_bCalcWind)
                air->getWindDetailed(b->m_Header.m_Position, true, 0, false, true, 1.0f, 0, wind);
            else
                air->getWind(b->m_Header.m_Position, static_cast<float>(b->m_iWindSampleSize) * 0.5f, wind);
        }
    // Drag and the distance flown go by the speed through the air: 800 m/s with a 10 m/s tail wind
    // counts as 790.
    const float u[3] = {b->m_Velocity[0] - wind[0], b->m_Velocity[1] - wind[1], b->m_Velocity[2] - wind[2]};
    float s = 0;
    speedOf(u, s);

    const bool ballistic = (b->m_uBulletFlags & BULLET_BALLISTIC) != 0;
    // Ballistic flight knows gravity but no drag. The result is copied to m_Velocity because the
    // hit operations and the drawing read that one.
    if (ballistic)
    {
        b->m_BallisticVelocity[1] -= dt * Kestrin::g_SeaLevelGravitation;
        for (int i = 0; i < 3; ++i)
            b->m_Velocity[i] = b->m_BallisticVelocity[i];
    }
    else
    {
        // The speed of sound is the same at every height here: 680.58 m/s is Mach 2.
        const float mach = s * kInverseSoundSpeed;
        const float cx = Kestrin::CBullet::getDragCoefficient(p, mach);
        const float rho = Kestrin::CAtmosphere::calcSimpleAirDensity(b->m_Header.m_Position[1]);
        // Deceleration, half rho s² cx A over the mass. With density 1.2, 800 m/s, cx 0.3, area
        // 0.0005 and 0.1 kg it is 576 m/s², or 11.5 m/s lost in 0.02 s. As the mass wears away,
        // the bullet brakes harder.
        const float k = rho * s * s * cx * 0.5f * p.m_fDragArea / b->m_fMass;
        // A bullet at rest in the air has no drag direction, and the division would fail.
        if (s > 0)
            for (int i = 0; i < 3; ++i)
                b->m_Velocity[i] -= u[i] / s * k * dt;
        b->m_Velocity[1] -= dt * Kestrin::g_SeaLevelGravitation;

        // The drift carries the position round a circle in the plane of the orientation's second
        // and third rows. The velocity stays untouched, so drag and impact energy don't feel it.
        if (p.m_fChDirMinPeriod > 0 && p.m_fChFreq > 0)
        {
            const float* a = b->m_Orientation[1];
            const float* c = b->m_Orientation[2];
            float phase = b->m_fDriftPhase;
            const float r = b->m_fDriftRadius;
            const float s0 = std::sin(phase), c0 = std::cos(phase);
            // The circling slows with the bullet but keeps a fifth of its rate: at the default
            // start speed the factor is 1, at half of it 0.6, at rest 0.2.
            phase += (length(b->m_Velocity) * 0.8f / p.m_fDefaultStartSpeed + 0.2f) * p.m_fChFreq * dt;
            const float s1 = std::sin(phase), c1 = std::cos(phase);
            // Adds only the way between the old and the new point on the circle, so a changed
            // radius causes no jump.
            for (int i = 0; i < 3; ++i)
                b->m_Header.m_Position[i] += r * ((s1 - s0) * a[i] + (c1 - c0) * c[i]);
            b->m_fDriftPhase = phase;
            // The new radius counts from the next step, as r was copied above. The draws come from
            // the shared randomizer, which is why stepsAlone refuses a bullet whose timer has run
            // below zero.
            if (b->m_fDriftTimer < 0)
            {
                Kestrin::CRandomizer& random = Kestrin::CRandomizer::instance();
                const float q1 = random.getRandom();
                const float q2 = random.getRandom();
                b->m_fDriftRadius = p.m_fChAmplitude * (q1 + 1) / 2;
                b->m_fDriftTimer = q2 * p.m_fChDirMinPeriod + 1;
            }
            b->m_fDriftTimer -= dt;
        }
    }

    const float* v = ballistic ? b->m_BallisticVelocity : b->m_Velocity;
    for (int i = 0; i < 3; ++i)
        b->m_Header.m_Position[i] += v[i] * dt;

    float n[3] = {b->m_Nose[0], b->m_Nose[1], b->m_Nose[2]};
    // At 0.1 m/s or less the path has no useful direction; the nose is then its own target and the
    // error is zero.
    if (dot(v, v) > 0.01f)
    {
        for (int i = 0; i < 3; ++i)
            n[i] = v[i];
        normalise(n);
    }
    if (p.m_bNoDirection)
    {
        for (int i = 0; i < 3; ++i)
            b->m_Nose[i] = n[i];
    }
    else
    {
        float e[3] = {n[0] - b->m_Nose[0], n[1] - b->m_Nose[1], n[2] - b->m_Nose[2]};
        const float e2 = dot(e, e);
        // Limits the pull on a nose far off the path. A reversed unit nose has an error of length
        // 2, scaled by 0.393 to 0.785.
        if (e2 >= kMaxNoseErrorSquared)
        {
            const float scale = kMaxNoseError / std::sqrt(e2);
            for (float& x : e)
                x *= scale;
        }
        const float v2 = dot(v, v);
        for (int i = 0; i < 3; ++i)
        {
            // A spring towards the path with a term in the turn rate, both growing with the square
            // of the speed. The rate term is added, so it damps only with a negative m_fKPhiAcc.
            // The nose moves with the rate just computed.
            b->m_TurnRate[i] += (p.m_fKPhiAcc * b->m_TurnRate[i] + p.m_fKPhi * e[i]) * v2 * p.m_fInvKJ * dt;
            b->m_Nose[i] += b->m_TurnRate[i] * dt;
        }
    }

    b->m_fFlightTime += dt;
    b->m_fDistance += s * dt;
    // Loses a share of what is left, so the mass falls ever more slowly: 0.1 kg at a rate of 0.5
    // becomes 0.099 kg after 0.02 s.
    b->m_fMass -= b->m_fMass * p.m_fMassDegradation * dt;
    // The timer is tested before the range, so a step that reaches both bursts. The margin lets a
    // 5 s timer fire once the flight time is about 4.99 s, instead of a step late through
    // rounding. Zero means no timer.
    if (b->m_fExplodeTime > 0 && b->m_fExplodeTime <= b->m_fFlightTime + kExplodeMargin)
        return STEP_BURST;
    if (b->m_fDistance > p.m_fMaxDistance)
        return STEP_RANGE;
    return STEP_FLYING;
}

// Treats a burst as a dummy hit without a body. If no dummy effect is configured, onSurfaceHit
// returns early and the bullet is neither stopped nor hidden.
void CBatchBallistics::spawnBurst(SBatchBullet* bullet, const double* point)
{
    onSurfaceHit(bullet, MT_DUMMY, point, kUp, nullptr, true);
}

bool CBatchBallistics::stepsAlone(const uint8_t* item) const
{
    // What updateItem and stepBullet would do beyond the bullet's own
    // record, told from the record before the step.
    const auto* b = reinterpret_cast<const SBatchBullet*>(item);
    const SBatchItemHeader& header = b->m_Header;
    if (m_bDebug || (header.m_iAge == 0 && (header.m_uFlags & BATCH_REPLICATE)) ||
        ((header.m_uFlags & BATCH_SOUND_ACTIVE) && header.m_pSound))
        return false;
    // These may lead to a burst, which makes an item through the host. A bullet with a timer is
    // refused for its whole flight, not just for the last step.
    if (b->m_fLife <= 0 || b->m_fMass < kMinMass || b->m_fExplodeTime > 0)
        return false;
    if (!(b->m_uBulletFlags & BULLET_STOPPED) && b->m_fInjectionLeft <= 0)
        return false;
    const Kestrin::BulletParameters& p = m_Parameters;
    // Must stay the same condition as in stepBullet, else a bullet that draws random numbers could
    // pass as stepping alone.
    const bool drifts = p.m_fChDirMinPeriod > 0 && p.m_fChFreq > 0;
    return !(drifts && b->m_fDriftTimer < 0);
}

// False ends the item. The order matters: a spent life and a pending injection burst come first,
// since a burst sets the stopped flag that decides whether the bullet still flies below.
bool CBatchBallistics::updateItem(float dt, uint8_t* item)
{
    CBatchHandler::updateItem(dt, item);
    auto* b = reinterpret_cast<SBatchBullet*>(item);
    const bool stoppedAtStart = (b->m_uBulletFlags & BULLET_STOPPED) != 0;
    // A bullet that has already stopped is only waiting out its remaining life and must not burst
    // again at the end of it.
    if (m_bExplodeOnDeath && b->m_fLife <= 0 && !stoppedAtStart)
        spawnBurst(b, b->m_Header.m_Position);
    if (b->m_fLife <= 0)
        return false;
    if (!(b->m_uBulletFlags & BULLET_STOPPED) && b->m_fInjectionLeft <= 0)
    {
        float unit[3] = {b->m_Velocity[0], b->m_Velocity[1], b->m_Velocity[2]};
        normalise(unit);
        // The depth left is negative by what was flown too far, so the burst goes back along the
        // path. With -3 m left and an overshoot of 1 m it lies 2 m behind the bullet.
        const float reach = b->m_fInjectionLeft + b->m_fInjectionOvershoot;
        const double at[3] = {b->m_Header.m_Position[0] + unit[0] * reach, b->m_Header.m_Position[1] + unit[1] * reach,
                              b->m_Header.m_Position[2] + unit[2] * reach};
        spawnBurst(b, at);
    }
    b->m_fInjectionOvershoot = 0;
    if (b->m_uBulletFlags & (BULLET_STOPPED | BULLET_REDIRECTED))
    {
        // Only a stopped bullet spends life here. A redirected one keeps the step length that
        // redirect worked out, which the next update flies and charges.
        if (b->m_uBulletFlags & BULLET_STOPPED)
        {
            b->m_fLife -= b->m_fStepLength;
            b->m_fStepLength = dt;
        }
        b->m_uBulletFlags &= ~(BULLET_REDIRECTED | BULLET_DEPTH_COUNTED);
        b->m_Header.m_auArgValue[0] = 0;
        b->m_Header.m_auArgValue[1] = 0;
        return true;
    }
    // Up to age 1 the bullet stays where it was put, though its life already runs.
    if (b->m_Header.m_iAge > 1)
    {
        // Flies the step length stored earlier, not dt, which is stored below for the next update.
        // That delay gives redirect the chance to change the length.
        const int32_t r = stepBullet(b->m_fStepLength, b);
        if (r == STEP_RANGE)
        {
            // The end of the range brings no burst. A hidden bullet goes at once; a visible one is
            // stopped and hidden and stays for m_fTimeToDestroy at most.
            if (b->m_Header.m_uFlags & BATCH_HIDDEN)
                return false;
            if (!(b->m_uBulletFlags & BULLET_STOPPED))
            {
                b->m_uBulletFlags |= BULLET_STOPPED;
                b->m_Header.m_uFlags |= BATCH_HIDDEN;
                b->m_fLife = std::min(b->m_fLife, m_Parameters.m_fTimeToDestroy);
            }
            return true;
        }
        if (r == STEP_BURST)
        {
            if (!(b->m_uBulletFlags & BULLET_STOPPED))
                spawnBurst(b, b->m_Header.m_Position);
            // A burst that took effect has set the hidden flag, so the item ends in this same
            // update.
            return (b->m_Header.m_uFlags & BATCH_HIDDEN) == 0;
        }
        // The flag marks a step whose depth is already charged; it is cleared below, so it holds
        // for one step only.
        if (b->m_fInjectionLeft < SBatchBullet::kNoInjection && !(b->m_uBulletFlags & BULLET_DEPTH_COUNTED))
            b->m_fInjectionLeft -= length(b->m_Velocity) * b->m_fStepLength;
    }
    b->m_fLife -= b->m_fStepLength;
    b->m_uBulletFlags &= ~BULLET_DEPTH_COUNTED;
    b->m_fStepLength = dt;

    float unitNose[3] = {b->m_Nose[0], b->m_Nose[1], b->m_Nose[2]};
    normalise(unitNose);
    if (m_bDebug)
    {
        float unitVelocity[3] = {b->m_Velocity[0], b->m_Velocity[1], b->m_Velocity[2]};
        normalise(unitVelocity);
        // Rounding can push the product of two unit vectors just past 1, where acos gives no
        // number.
        const float angle = std::acos(std::clamp(dot(unitNose, unitVelocity), -1.0f, 1.0f));
        char line[128];
        std::snprintf(line, sizeof(line), "BATCH_BALL DIST[%.2f] VEL[%.2f] ANG[%.2f]\n", b->m_fDistance,
                      length(b->m_Velocity), angle);
        if (IBatchHost* host = m_pFactory ? m_pFactory->getBatchHost() : nullptr)
            host->debugOutput(line);
    }

    // The drawing orientation follows the nose by the smallest turn.
    const float c = dot(b->m_Nose, b->m_PreviousNose);
    float axis[3];
    cross(b->m_PreviousNose, b->m_Nose, axis);
    const float l = length(axis);
    // Turns below about 0.8 degrees wait: m_PreviousNose stays as it is, so small turns add up
    // until they pass the limit. The test of l guards the division when the two vectors lie on one
    // line.
    if (c < 0.9999f && l > 0)
    {
        for (float& x : axis)
            x /= l;
        // Rodrigues with the cosine c and the sine l of the turn.
        for (auto& row : b->m_Orientation)
        {
            float k[3];
            cross(axis, row, k);
            const float d = dot(axis, row) * (1.0f - c);
            for (int i = 0; i < 3; ++i)
                row[i] = row[i] * c + k[i] * l + axis[i] * d;
        }
        // Taken from the turned matrix and not from the nose, so the vector and the first row stay
        // together despite rounding.
        float first[3] = {b->m_Orientation[0][0], b->m_Orientation[0][1], b->m_Orientation[0][2]};
        normalise(first);
        for (int i = 0; i < 3; ++i)
            b->m_PreviousNose[i] = first[i];
        matrixToQuaternion(b->m_Orientation, b->m_Header.m_Quaternion);
    }

    // Render arguments: the tracer while it shows, mass or size, length.
    const uint8_t t = static_cast<float>(b->m_Header.m_iAge) * 0.02f <= m_fTracerShowTime ? 255 : 0;
    b->m_Header.m_auArgNumber[0] = 1;
    b->m_Header.m_auArgNumber[1] = 1;
    b->m_Header.m_auArgNumber[2] = 2;
    // The age is counted as 0.02 s per update whatever dt is: with the default show time of 1 s
    // the tracer shows up to age 50. The slots below overwrite this value where they have their
    // own.
    for (uint8_t& value : b->m_Header.m_auArgValue)
        value = t;
    // The mass animation takes the slot before the size argument, and both work after the tracer
    // has gone out.
    if (m_Parameters.m_iMassAnimation && m_Parameters.m_fMass > 0.00001f)
    {
        b->m_Header.m_auArgNumber[1] = static_cast<uint16_t>(m_Parameters.m_iMassAnimation);
        // Half the mass gives 127; a quarter would give 63 and is raised to 100. Only a mass of
        // exactly zero gives 0.
        b->m_Header.m_auArgValue[1] =
            b->m_fMass == 0 ? 0
                            : std::max<uint8_t>(100, static_cast<uint8_t>(core::limitedInt<int32_t>(255.0f * b->m_fMass / m_Parameters.m_fMass)));
    }
    else if (m_Parameters.m_iSizeArg)
    {
        b->m_Header.m_auArgNumber[1] = static_cast<uint16_t>(m_Parameters.m_iSizeArg);
        b->m_Header.m_auArgValue[1] = static_cast<uint8_t>(core::limitedInt<int32_t>(m_Parameters.m_fSizeArgValue * 255.0f));
    }
    if (t == 255 && m_iLengthArg)
    {
        // Runs linearly between the two speeds: with the defaults of 300 and 1000 m/s, 650 m/s
        // gives 127.
        const float speed = length(b->m_Velocity);
        b->m_Header.m_auArgNumber[2] = static_cast<uint16_t>(m_iLengthArg);
        if (speed > m_fLengthMaxSpeed)
            b->m_Header.m_auArgValue[2] = 255;
        else if (speed > m_fLengthMinSpeed)
            b->m_Header.m_auArgValue[2] = static_cast<uint8_t>(
                static_cast<int32_t>(255.0f * (speed - m_fLengthMinSpeed) / (m_fLengthMaxSpeed - m_fLengthMinSpeed)));
        else
            b->m_Header.m_auArgValue[2] = 0;
    }
    return true;
}

// Kinds hit in flight share the effect of their plain kind. An empty name means no effect, and
// then onSurfaceHit does not stop the bullet either.
const char* CBatchBallistics::getHitEffectName(int32_t kind) const
{
    const Kestrin::BulletParameters& p = m_Parameters;
    switch (kind)
    {
    case MT_DUMMY:
        return p.m_sHitDummy;
    case MT_WATER:
        return p.m_sHitWater;
    case MT_GROUND:
        return p.m_sHitGround;
    case MT_FOREST:
        return p.m_sHitForest;
    case MT_BUILDING:
        return p.m_sHitBuilding;
    case MT_ARMOR:
    case MT_INFLIGHT_ARMOR:
        return p.m_sHitArmor;
    case MT_METAL:
    case MT_INFLIGHT_METAL:
        return p.m_sHitMetal;
    case MT_MISC:
    case MT_INFLIGHT_MISC:
        return p.m_sHitMisc;
    default:
        return "";
    }
}

// Places the hit effect and, with stopIt, stops the bullet. True means that this call stopped it;
// a bullet stopped earlier is refused, so its life is not cut a second time.
bool CBatchBallistics::onSurfaceHit(SBatchBullet* b, int32_t kind, const double* point, const float* normal,
                                    CPhysicsBody* body, bool stopIt)
{
    if (!b || !point || !normal || (b->m_uBulletFlags & BULLET_STOPPED) || kind < 0 || kind > MT_INFLIGHT_MISC)
        return false;
    const char* name = getHitEffectName(kind);
    if (!*name)
        return false;
    if (!(b->m_uBulletFlags & BULLET_NO_HIT_EFFECTS) && !b->m_uHitEffectSpawned)
    {
        IBatchHost* host = m_pFactory ? m_pFactory->getBatchHost() : nullptr;
        auto* effect = host ? static_cast<SBatchExplosionItem*>(host->createBatchItem(name, kExplosionItemSize)) : nullptr;
        if (effect)
        {
            effect->m_iShooterId = b->m_iShooterId;
            // The effect stands 1 cm off the surface, while the attachment to the body uses the
            // exact hit point.
            double at[3] = {point[0] + kEffectOffset * normal[0], point[1] + kEffectOffset * normal[1],
                            point[2] + kEffectOffset * normal[2]};
            double attachAt[3] = {point[0], point[1], point[2]};
            CBatchExplosionHandler::attachBatchItemToBody(body, attachAt, effect);
            const bool ground = kind == MT_WATER || kind == MT_GROUND;
            const bool inFlight = kind >= MT_INFLIGHT_ARMOR;
            // In-flight kinds are numbered from MT_INFLIGHT_ARMOR up and burst without the default
            // delay. The normal is passed on for water and ground alone.
            CBatchExplosionHandler::placeExplosionItem(effect, b->m_Nose, at, inFlight ? 0.0f : m_Parameters.m_fHitDefaultDelay,
                                                       ground ? normal : nullptr);
        }
        // Set even when no item could be made, so a later hit does not try again.
        b->m_uHitEffectSpawned = 1;
    }
    if (!stopIt)
        return false;
    if (!(b->m_uBulletFlags & BULLET_STOPPED))
    {
        // Read before the flag is set below; afterwards each bullet would look hidden and lose its
        // remaining life.
        const bool hidden = (b->m_Header.m_uFlags & BATCH_HIDDEN) != 0;
        b->m_uBulletFlags |= BULLET_STOPPED;
        b->m_Header.m_uFlags |= BATCH_HIDDEN;
        b->m_fLife = std::min(b->m_fLife, hidden ? 0.0f : m_Parameters.m_fTimeToDestroy);
    }
    return true;
}

// Sends the bullet on from the point with velocity v, or stops it there when its redirections are
// used up or v is below 10 m/s. True means stopped.
bool CBatchBallistics::redirect(SBatchBullet* b, const float v[3], const double point[3], bool count)
{
    if (!b || !v || !point)
        return false;
    if (b->m_iRedirections < m_iMaxRedirections && dot(v, v) >= 100.0f)
    {
        b->m_fLife = std::min(m_fRedirectedLifeTime, b->m_fLife);
        b->m_uBulletFlags |= BULLET_REDIRECTED;
        const double d[3] = {point[0] - b->m_Header.m_Position[0], point[1] - b->m_Header.m_Position[1],
                             point[2] - b->m_Header.m_Position[2]};
        const float travelled = static_cast<float>(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
        const float path = length(b->m_Velocity) * b->m_fStepLength;
        // The part of the step not yet flown is added to the next one. At 800 m/s and 0.02 s the
        // path is 16 m; a hit after 4 m leaves 0.75, so the next step is 0.035 s. This must come
        // before setMotion replaces position and velocity.
        const float f = path > 0 ? std::clamp(1.0f - travelled / path, 0.0f, 1.0f) : 0.0f;
        b->m_fStepLength = std::clamp((1.0f + f) * b->m_fStepLength, 0.001f, 0.04f);
        SBatchBullet::setMotion(b, point, v, nullptr);
        // An uncounted redirection uses up none of the allowance, though it is still refused once
        // that is spent.
        if (count)
            ++b->m_iRedirections;
        return false;
    }
    const bool hidden = (b->m_Header.m_uFlags & BATCH_HIDDEN) != 0;
    const float ttd = m_Parameters.m_fTimeToDestroy;
    stop(b, point, hidden ? 0.0f : (ttd > 0 ? ttd : 0.0f));
    return true;
}

// Stops without any effect. The cap can only shorten the life, and without a point the bullet
// keeps its position and velocity.
void CBatchBallistics::stop(SBatchBullet* b, const double* point, float lifeCap)
{
    if (!b || (b->m_uBulletFlags & BULLET_STOPPED))
        return;
    if (point)
    {
        for (int i = 0; i < 3; ++i)
        {
            b->m_Header.m_Position[i] = point[i];
            b->m_Velocity[i] = 0;
            b->m_BallisticVelocity[i] = 0;
        }
    }
    b->m_fLife = std::min(b->m_fLife, lifeCap);
    b->m_uBulletFlags |= BULLET_STOPPED;
    b->m_Header.m_uFlags |= BATCH_HIDDEN;
}

// Decides by chance whether the bullet glances off. Bodies without a damage part never deflect it.
bool CBatchBallistics::ricochetTest(SBatchBullet* b, const SBulletHit& hit, int32_t side)
{
    const CDamage* damage = hit.m_pBody ? getDamagePart(hit.m_pBody) : nullptr;
    if (!b || !damage)
        return false;
    float unit[3] = {b->m_Velocity[0], b->m_Velocity[1], b->m_Velocity[2]};
    normalise(unit);
    const float* normal = hit.m_Hit.m_Normal;
    const float a = dot(unit, normal);
    // Side 1 accepts a bullet flying against the normal, side -1 one flying along it. A path
    // parallel to the surface fails for both.
    if (a * static_cast<float>(side) >= 0)
        return false;
    const SEnergyLoss* loss = damage->getHitEnergyLoss(&hit.m_Hit);
    float thickness = loss ? loss->m_fArmor : 0.0f;
    const float exponent = loss ? loss->m_fExponent : 1.0f;
    // The armour box is asked only when the hit itself names no thickness, and it expects the
    // point in the body's own frame.
    if (thickness <= 0)
        if (const CArmorBox* box = damage->getReflectArmorBox())
        {
            float local[3];
            worldToFrame(hit.m_pBody->getWorldTransform(), hit.m_Hit.m_Position, local);
            thickness = box->getArmor(local);
        }
    float q;
    if (thickness > 0)
    {
        const float e = getEnergyLoss(thickness, length(b->m_Velocity));
        const float across = dot(b->m_Velocity, normal);
        // Only the speed across the surface counts. With 0.1 kg and 200 m/s across, the energy is
        // 2000 J; against a loss of 8000 J q is 0.75, and an exponent of 2 makes the chance
        // 0.5625. The lower bound on e avoids a division by zero.
        q = std::clamp(1.0f - (across * across * b->m_fMass * 0.5f) / std::max(e, 0.1f), 0.0f, 1.0f);
    }
    else
    {
        // Without armour the angle alone decides: a head-on hit gives 0, a grazing one with a
        // cosine of -0.1 gives 0.9.
        q = 1.0f - std::fabs(a);
    }
    // No chance at all needs no draw (a round through a thin skin never
    // glances off it).
    const float chance = std::pow(q, exponent);
    if (!(chance > 0))
        return false;
    return chance > static_cast<float>(drawGlance()) / kRandMax;
}

// A generator of the handler's own, with the constants of the Microsoft C rand, so other users of
// rand do not disturb its sequence. It yields 0 to 32767, which kRandMax must match; a seed of 1
// gives 41 first.
int CBatchBallistics::drawGlance()
{
    m_uGlanceSeed = m_uGlanceSeed * 214013u + 2531011u;
    return static_cast<int>((m_uGlanceSeed >> 16) & 0x7fff);
}

// Mirrors d at the surface and scatters it. Both inputs must be unit vectors. The result is the
// cosine of d to the normal, negative for a flight into the surface.
float CBatchBallistics::scatterDirection(const float n[3], const float d[3], float out[3])
{
    const float k = dot(d, n);
    const float m[3] = {d[0] - 2 * k * n[0], d[1] - 2 * k * n[1], d[2] - 2 * k * n[2]};
    // A grazing hit scatters little and a steep one more; from a cosine of about 0.36 the width
    // stays at its limit of 0.8.
    const float w = std::min(std::fabs(k) * 2.7855153f, 1.0f) * 0.8f;
    const float r1 = static_cast<float>(drawGlance());
    const float r2 = static_cast<float>(drawGlance());
    const float r3 = static_cast<float>(drawGlance());
    // The first draw goes to z and the last to x; another order would give other directions from
    // the same seed.
    float e[3] = {(2 * r3 / kRandMax - 1) * w, (2 * r2 / kRandMax - 1) * w, (2 * r1 / kRandMax - 1) * w};
    const float en = dot(e, n);
    // Takes out the part of the scatter that points into the surface, so chance does not push the
    // bullet back in.
    if (en < 0)
        for (int i = 0; i < 3; ++i)
            e[i] -= n[i] * en;
    for (int i = 0; i < 3; ++i)
        out[i] = m[i] + e[i];
    if (length(out) > 0.0001f)
        normalise(out);
    return k;
}

namespace
{
// The hit part of a body: its current hit image, else its collision image.
Collision::CConvexInstance* hitPartOf(CPhysicsBody* body, int32_t index)
{
    Collision::CConvexSet* image = body->getHitImage() ? body->getHitImage() : body->getCollisionImage();
    return image ? image->instance(index) : nullptr;
}

void matrixRows(const Collision::Mat4d& m, double out[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * r + c] = m(r, c);
}
} // namespace

// Keeps the bullet's place in the frame of the hit part, so that applyAttachment can find it again
// after the body has moved. If the part can't be found, an earlier attachment stays.
void CBatchBallistics::attachToHitPart(SBatchBullet* b, CPhysicsBody* body, int32_t partIndex)
{
    if (!b || !body)
        return;
    Collision::CConvexInstance* part = hitPartOf(body, partIndex);
    if (!part)
        return;
    double frame[16];
    matrixRows(part->getWorldMatrix(), frame);
    worldToFrame(frame, b->m_Header.m_Position, b->m_AttachOffset);
    b->m_iAttachedId = body->getGID();
    b->m_uAttachedPart = static_cast<uint16_t>(partIndex);
}

void CBatchBallistics::applyAttachment(SBatchBullet* b)
{
    if (!b || b->m_iAttachedId == -1)
        return;
    CGameObject* object = m_pHost ? m_pHost->getObjectByGID(b->m_iAttachedId) : nullptr;
    // Cleared before the checks: an attachment is used once, and a body that is gone is not looked
    // up again.
    b->m_iAttachedId = -1;
    auto* body = dynamic_cast<CPhysicsBody*>(object);
    Collision::CConvexInstance* part = body ? hitPartOf(body, b->m_uAttachedPart) : nullptr;
    if (!part || !part->hasFaces())
        return;
    // Comes before the matrix is read, so the offset is applied to the updated part.
    body->updateImages(nullptr, 0, nullptr);
    double frame[16];
    matrixRows(part->getWorldMatrix(), frame);
    frameToWorld(frame, b->m_AttachOffset, b->m_Header.m_Position);
}

// With a cavity delay the depth is the way flown in that time: 800 m/s and 0.001 s give 0.8 m.
float CBatchBallistics::getInjectionDepth(const SBatchBullet* b) const
{
    if (m_fCavityDelay > 0)
        return b ? length(b->m_Velocity) * m_fCavityDelay : 0.0f;
    return m_fInjectionDepth;
}

bool CBatchBallistics::hasInjection() const
{
    return m_fInjectionDepth < SBatchBullet::kNoInjection || m_fCavityDelay > 0;
}

float CBatchBallistics::getEnergyLoss(float thickness, float speed) const
{
    // Uses the configured mass, not the bullet's own, which may have worn away in flight.
    return Kestrin::CBullet::getEnergyLoss(m_Parameters.m_fMass, speed, m_Parameters.m_aArmor, thickness);
}
} // namespace SimulationSystem
