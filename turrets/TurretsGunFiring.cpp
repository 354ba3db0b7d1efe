// The machine gun's step: air data and loaders for the gun model, the
// replicated fire command, the firing cycle that spawns batched bullets at
// the firing period on every copy, dispersion from the mission's shared
// random state, recoil, gas, tracers, spent cases, and the animation of the
// gun's fire and cocking arguments.
#include "turrets/TurretsMachineGun.h"

#include "turrets/Turret.h"
#include "turrets/TurretIds.h"

#include "characters/BotBody.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchHost.h"

#include "collision/bodies/SolidProperty.h"

#include "objects/BatchObject.h"
#include "objects/Controller.h"
#include "objects/Damage.h"
#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"

#include "world/TrashMotion.h"

#include "platform/core/LimitedInt.h"
#include "platform/mission/Mission.h"
#include "platform/mission/PhysicsRandom.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace SimulationSystem
{
namespace
{
// The largest draw, 32767, lands 0.1 above the base it is added to, so a command written with it
// stays within 0.1 of that base.
constexpr float kRandUnit = 3.051851e-6f; // 0.1 / 32767

// A draw of 0 to 32767, the range the fire command's bands are made for.
int32_t draw15()
{
    // The mask keeps the low 15 bits, so the range holds even where RAND_MAX is larger. These
    // draws leave the mission's shared random state alone.
    return std::rand() & 0x7FFF;
}
constexpr int32_t kBushItemSize = 112;

// The height (m) whose air a gun away from an aircraft fires in.
constexpr double kStillAirHeight = 100;

// Standard atmosphere temperature (K) at a height.
double airTemperature(double height)
{
    // The two branches meet at 11000 m: 288.15 - 71.5 = 216.65. At 100 m the result is 287.5 K.
    return height < 11000 ? 288.15 - 0.0065 * height : 216.65;
}

const CBotBody* figureOf(const CBot* bot)
{
    return botBodyOf(bot);
}

// Fit to work means alive and not fully unconscious. A crew member without a body is not fit, so
// an empty seat can be passed on from the mount as it is.
bool isAbleFigure(const CBot* bot)
{
    const CBotBody* body = figureOf(bot);
    return body && body->getHealth() > 0.001f && body->getConsciousnessLoss() < 1.0;
}
} // namespace

// A gun without a mount counts as the original, not as a copy.
bool CTurretsMachineGun::ownerIsCopy() const
{
    return m_pOwner && m_pOwner->isNetReplica();
}

bool CTurretsMachineGun::crewIsArtificial() const
{
    const CBot* bot = m_pOwner ? m_pOwner->getCrewMember() : nullptr;
    const CController* controller = bot ? bot->getActiveController() : nullptr;
    return controller && controller->isArtificial();
}

// Each gun has its own command id on the mount, offset by its index. fireCommand reads the value
// back by the same index, here and on the copies. Without a mount nothing is written.
void CTurretsMachineGun::writeFireCommand(float value)
{
    if (m_pOwner)
        m_pOwner->setCommand(CMD_TURRET_GUN_FIRE + m_iGunIndex, value, kGunFireCommandFlags);
}

// The full step, for the side that runs the gun model. The model decides whether rounds leave, the
// hold time stretches that into a fire command, and the command drives the visible cycle, which
// spawns the bullets. The model's released rounds do not spawn bullets directly.
void CTurretsMachineGun::simulate(float dt)
{
    if (m_pModel)
    {
        if (Kestrin::CAtmosphere* atmosphere = Kestrin::CAtmosphere::instance(); atmosphere && m_pOwner)
        {
            // Away from an aircraft the air is that of 100 m at 100 m/s: its
            // density and temperature are worked out once.
            static const double kDensity = Kestrin::CAtmosphere::calcSimpleAirDensity(kStillAirHeight);
            static const double kTemperature = airTemperature(kStillAirHeight);
            float wind[3] = {0, 0, 0};
            atmosphere->getWind(m_pOwner->getPosition(), 0, wind);
            const float air[3] = {wind[0] + 100.0f, wind[1], wind[2]};
            // Dynamic pressure, half the density times the speed squared. Without wind the squared
            // speed is 10000, so a wind along x changes the result most.
            const double q = 0.5 * kDensity * (air[0] * air[0] + air[1] * air[1] + air[2] * air[2]);
            m_pModel->setAirTemperatureAndDynamicPressure(kTemperature, q);
        }
        // The loaders go first, so that the model steps with this tick's completeness.
        updateLoaders(dt);
        m_pModel->simulation(dt);
    }
    decayDeviation(dt);
    // The clamp ends the countdown on exactly 0, which the comparisons with 0 below and in isQuiet
    // rely on. It runs before the renewal, so a round released this tick gets its full hold.
    if (m_fHoldTime > 0)
        m_fHoldTime = std::max(m_fHoldTime - dt, 0.0f);
    if (m_pModel && m_pModel->getReleasedBullets() > 0)
    {
        const double rate = m_pModel->getClaimedRateOfFire();
        // The seconds per round are cut to whole seconds. At 600 rounds a minute 0.1 becomes 0 and
        // the animation period decides; at 25 a minute 2.4 becomes 2, used unless the animation is
        // longer. A rate of about zero holds for 2 seconds and avoids the division.
        m_fHoldTime = rate > 0.0001 ? std::max(std::trunc(static_cast<float>(60.0 / rate)),
                                               static_cast<float>(m_pModel->getShotAnimationPeriod()))
                                    : 2.0f;
    }
    // The command as read serves the cycle too, unless it was written here.
    float value = fireCommand();
    // The command is written only when the gun passes between rest and firing. During a burst the
    // value stays as it is, because updateFireCycle takes any new value for a new command and
    // would restart the cycle.
    if (m_fHoldTime != 0 && value < kFireBandFiring)
    {
        writeFireCommand(kFireBandFiring + static_cast<float>(draw15()) * kRandUnit);
        value = fireCommand();
    }
    else if (m_fHoldTime == 0 && value > kFireBandIdleTop)
    {
        writeFireCommand(static_cast<float>(draw15()) * kRandUnit);
        value = fireCommand();
    }
    // The cycle comes before the animation, so a round fired now already shows the start of its
    // animation in this tick.
    updateFireCycle(dt, value);
    updateGunAnimation(dt);
    // Noted last, after everything in this step that may move the model, so isQuiet can answer
    // before the next tick without asking the model.
    m_uModelRest = isModelAtRest() ? kModelAtRest : kModelBusy;
}

void CTurretsMachineGun::decayDeviation(float dt)
{
    const float* velocity = m_pOwner ? m_pOwner->getVelocity() : nullptr;
    const float speed =
        velocity ? std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]) : 0.0f;
    // Recovery grows with the mount's speed and levels off at 100 m/s. With rates of 0.2 and 0.4,
    // a mount at 50 m/s recovers 0.3 a second.
    const float k = std::clamp(0.01f * speed, 0.0f, 1.0f);
    m_fDeviation -= (m_DeviationParams[4] + (m_DeviationParams[5] - m_DeviationParams[4]) * k) * dt;
    m_fDeviation = std::max(m_fDeviation, 0.0f);
}

// A copy replays the gun from the command alone. It neither steps the model nor writes a command,
// so its shots follow the value the mount holds.
void CTurretsMachineGun::simulateCopy(float dt)
{
    decayDeviation(dt);
    updateFireCycle(dt, fireCommand());
    updateGunAnimation(dt);
}

float CTurretsMachineGun::fireCommand() const
{
    // Without a mount the value is 0, the lowest that simulate writes for a gun at rest.
    return m_pOwner ? m_pOwner->gunFireCommand(m_iGunIndex, 0.0f) : 0.0f;
}

void CTurretsMachineGun::updateFireCycle(float dt, float v)
{
    // Any different value is a new command, even within the same band. Resetting the elapsed time
    // to 0 makes the first round leave in this same call.
    if (v != m_fLastCommand)
    {
        m_bCycleActive = v > kFireBandIdleTop;
        // Up to the single band's top the cycle repeats. A value above it is active too, but ends
        // after one round.
        m_bCycleRepeat = v > kFireBandIdleTop && v <= kFireBandSingle;
        m_fLastCommand = v;
        m_fCycleElapsed = 0;
    }
    // A gun without a firing period never cycles.
    if (!m_bCycleActive || !(m_fFiringPeriod > 0))
        return;
    bool fire = false;
    // At most one round leaves per call, and the overshoot is dropped, not carried over. With a
    // period of 0.1 and ticks of 0.02, a round fires at 0 and the next at 0.12, since 0.10 is
    // still short of 0.1001.
    if (m_fCycleElapsed >= m_fFiringPeriod + 0.0001f)
    {
        m_fCycleElapsed = 0;
        fire = true;
    }
    else if (m_fCycleElapsed == 0)
        fire = true;
    if (fire)
    {
        fireRound(0);
        int32_t k = 1;
        // Draws again until the animation differs from the last one, so none plays twice running.
        // The 0.1 keeps the top draw in range: with four, floor(3.9) + 1 is 4. With one animation
        // the loop could not end, so it is skipped.
        if (m_iAnimationCount >= 2)
            do
                k = static_cast<int32_t>(std::floor(static_cast<float>(draw15()) / 32767.0f *
                                                    (static_cast<float>(m_iAnimationCount) - 0.1f))) +
                    1;
            while (k == m_iCurrentAnimation);
        m_iCurrentAnimation = k;
        m_fAnimationElapsed = 0;
        m_bAnimationRunning = 1;
        // Set whether or not fireRound spawned a bullet; takeFiredEvent clears it.
        m_bFiredEvent = 1;
    }
    // Time is added after the shot, so an elapsed time of 0 marks a fresh command. A single shot
    // closes the cycle here while its animation runs on.
    if (m_bCycleRepeat)
        m_fCycleElapsed += dt;
    else
        m_bCycleActive = 0;
}

void CTurretsMachineGun::computeShot(bool disperse, float speed, double position[3], float velocity[3])
{
    float g1 = 0, g2 = 0;
    if (disperse)
    {
        ISimulationHost* h = host();
        MissionManagerSpace::Mission* mission = runningMissionOf(h);
        uint32_t local = 0;
        // The draws advance the mission's state through the reference. Without a mission the
        // sequence starts from 0 on each call.
        uint32_t& s = mission ? mission->getPhysicsRandom() : local;
        float a = 0, b = 0;
        double r = 0;
        // The polar method for two normal deviates. Taken in units of 2^31, pairs outside the unit
        // circle are rejected, so the number of draws varies from shot to shot and other users of
        // the shared state depend on the order of shots.
        do
        {
            a = static_cast<float>(MissionManagerSpace::drawPhysicsRandom(s));
            b = static_cast<float>(MissionManagerSpace::drawPhysicsRandom(s));
            r = (static_cast<double>(a) * a + static_cast<double>(b) * b) * 0x1p-62;
        } while (r > 1);
        // A pair at exactly zero would take the logarithm of 0 and divide by it, so it gives no
        // scatter instead.
        const double f = r > 0 ? std::sqrt(-2 * std::log(r) / r) : 0.0;
        g1 = static_cast<float>(-a * f * 0x1p-31);
        g2 = static_cast<float>(-b * f * 0x1p-31);
    }
    // Sigma is a sideways speed, not an angle: 0.8 on a round of 800 m/s spreads it by about 1
    // milliradian. It runs from the first parameter to the second as the deviation goes from 0 to
    // 1.
    const float sigma = m_DeviationParams[0] + (m_DeviationParams[1] - m_DeviationParams[0]) * m_fDeviation;
    // Deviation also costs speed: at 0.5 with a parameter of 0.02 the round keeps 99 percent.
    const float s = (1 - m_fDeviation * m_DeviationParams[2]) * speed;
    static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float* m = m_iCurrentSet < static_cast<int32_t>(m_Sets.size())
                         ? m_Sets[static_cast<size_t>(m_iCurrentSet)].m_ParallaxRotation
                         : kIdentity;
    const double local[3] = {m[0] * s, sigma * g1 - m[1] * s, sigma * g2 - m[2] * s};
    const float* carrier = m_pCarrier ? m_pCarrier->getVelocity() : nullptr;
    for (int i = 0; i < 3; ++i)
    {
        // The mount's axes lie in elements 0, 4 and 8 and its origin in 12. The carrier's own
        // motion is added, so the result is a world velocity and not the speed relative to the
        // muzzle.
        velocity[i] = static_cast<float>(local[0] * m_Mount[i] + local[1] * m_Mount[4 + i] + local[2] * m_Mount[8 + i]) +
                      (carrier ? carrier[i] : 0.0f);
        position[i] = m_Displacement[0] * m_Mount[i] + m_Displacement[1] * m_Mount[4 + i] +
                      m_Displacement[2] * m_Mount[8 + i] + m_Mount[12 + i];
    }
}

void CTurretsMachineGun::fireRound(float timeOffset)
{
    if (!m_pCarrier || !m_pModel)
        return;
    ISimulationHost* h = host();
    // A dedicated server spawns no bullet for a gun that is itself a copy.
    if (h && h->isDedicatedServer() && ownerIsCopy())
        return;
    if (m_iCurrentSet >= static_cast<int32_t>(m_Sets.size()))
        return;
    const STurretAmmunitionSet& set = m_Sets[static_cast<size_t>(m_iCurrentSet)];
    // The cursor wraps before use, so the set's bullet kinds repeat in order. It also covers a
    // switch to a set with a shorter list.
    if (m_iBulletCursor >= static_cast<int32_t>(set.m_BulletConfigs.size()))
        m_iBulletCursor = 0;
    if (set.m_BulletConfigs.empty())
        return;
    // The kick is added before the shot is computed, so even the first round of a burst flies with
    // it. The cap at 1 keeps the blends in computeShot within their end values.
    m_fDeviation = std::min(m_fDeviation + m_DeviationParams[3], 1.0f);
    const std::string& config = set.m_BulletConfigs[static_cast<size_t>(m_iBulletCursor)];
    auto* batch = dynamic_cast<IBatchHost*>(h);
    auto* bullet = batch ? static_cast<SBatchBullet*>(batch->createBatchItem(config.c_str(), CBatchBallistics::kItemSize))
                         : nullptr;
    // Advanced even when the host gave no bullet, so the order of the belt keeps pace with the
    // shots.
    ++m_iBulletCursor;
    if (!bullet)
        return;
    const float speed = m_pModel->getBulletSpeed(config.c_str()) *
                        static_cast<float>(m_pModel->getBulletSpeedReducingCoefficient());
    double p[3];
    float u[3];
    computeShot(true, speed, p, u);
    if (timeOffset != 0)
        for (int i = 0; i < 3; ++i)
            p[i] += u[i] * timeOffset;

    CPhysicsBody* top = m_pCarrier->getRootBody();
    if (top && !top->isNetReplica())
    {
        if (auto* solid = dynamic_cast<CSolidProperty*>(top))
        {
            const float length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
            const float M = top->getMass();
            const float m = bullet->m_fMass;
            if (length > 0 && M > 0 && m > 0)
            {
                top->unfreeze();
                // The length cancels out, which leaves the reduced mass of body and bullet times
                // 50, against the shot. With 10000 kg and 0.05 kg the scale is about -2.5, so 800
                // m/s gives about 2000. Applied at the muzzle, it also turns the body.
                const float scale = -length / (1 / M + 1 / m) * 50 / length;
                const float force[3] = {u[0] * scale, u[1] * scale, u[2] * scale};
                solid->addImpulse(force, p);
            }
        }
        if (m_fPoisoningForce > 0.001f)
            if (auto* controlled = controlledOf(top))
                controlled->addGasEmission(m_pOwner, m_fPoisoningForce);
    }
    bullet->m_iShooterId = m_pOwner ? m_pOwner->getGID() : -1;
    const TVec3f c = m_pCarrier->getAbsVelocity();
    // The start point is moved along by 0.02 s of the carrier's motion: 4 m at 200 m/s. This comes
    // after the recoil, which needs the point on the gun itself.
    for (int i = 0; i < 3; ++i)
        p[i] += c[i] * 0.02f;
    SBatchBullet::setMotion(bullet, p, u, u);
    MissionManagerSpace::MissionManager* manager = h ? h->getMissionManager() : nullptr;
    const double ground = manager ? manager->getDBLandscape()->getHeight(p[0], p[2], nullptr,
                                                                         MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND)
                                  : 0.0;
    // The ground height is kept in half metres, rounded: 120.3 gives 241. Without a mission
    // manager it is 0.
    m_iLastGroundRef = static_cast<int16_t>(core::limitedInt<int32_t>(2 * ground + 0.5));
    const bool artificial = crewIsArtificial();
    if (artificial)
        bullet->m_iOwnerGroupId = top ? top->getGID() : -1;
    // A round a network copy spawns is that peer's shot replayed here.
    if (ownerIsCopy())
        bullet->m_Header.m_uFlags |= BATCH_NETWORK_COPY;
    else
        bullet->m_Header.m_uFlags &= static_cast<uint8_t>(~BATCH_NETWORK_COPY);
    const int32_t n = set.m_iRoundsPerTracer;
    // Each round adds its share and a tracer leaves when the sum reaches 1. With n = 4 that is
    // every fourth round. The rest is carried over, so a change of set does not restart the count.
    // Zero or less means no tracers.
    if (n > 0)
        m_fTracerAccumulator += 1.0f / static_cast<float>(n);
    if (n <= 0 || m_fTracerAccumulator < 1)
        SBatchBullet::setNoTracer(bullet, true);
    else
        m_fTracerAccumulator -= 1;
    if (!m_sBushConfig.empty() && h)
        if (CBatchObject* bush = h->createBatchObject(m_sBushConfig.c_str(), kBushItemSize))
        {
            double at[3];
            float velocity[3];
            for (int i = 0; i < 3; ++i)
            {
                // The case leaves from its own point in the mount frame, with the same 0.02 s lead
                // as the bullet, so the two stay in place relative to each other on a fast
                // carrier.
                at[i] = m_BushCoord[0] * m_Mount[i] + m_BushCoord[1] * m_Mount[4 + i] + m_BushCoord[2] * m_Mount[8 + i] +
                        m_Mount[12 + i] + c[i] * 0.02f;
                velocity[i] = static_cast<float>(m_BushSpeed[0] * m_Mount[i] + m_BushSpeed[1] * m_Mount[4 + i] +
                                                 m_BushSpeed[2] * m_Mount[8 + i]);
            }
            bush->setPosition(at);
            bush->setTrashVelocity(velocity, 0.3f);
        }
    if (top && !top->isNetReplica())
        if (CDamage* damage = getDamagePart(top))
            damage->raiseDetectionLevel(true);
}

void CTurretsMachineGun::updateLoaders(float dt)
{
    if (!m_pModel || !m_pModel->isNeedLoader())
        return;
    m_fLoaderCountdown -= dt;
    if (m_fLoaderCountdown <= 0)
    {
        CPhysicsBody* top = m_pOwner ? m_pOwner->getRootBody() : nullptr;
        ISimulationHost* h = host();
        // The kept list passes only while it fills the most places ever seen. A crew that is short
        // is therefore looked up again at each check, which is how a replacement gets noticed.
        bool valid = m_iAbleLoaders != 0 && m_iAbleLoaders >= m_iMostLoaderPlaces;
        for (int32_t i = 0; valid && i < m_iAbleLoaders && i < kMaxLoaders; ++i)
        {
            auto* bot = h ? dynamic_cast<CBotBody*>(h->getObjectByGID(m_Loaders[i])) : nullptr;
            // A loader who has died, left his seat or moved to another vehicle makes the whole
            // list stale.
            valid = bot && bot->isEnabled() && bot->getParent() && bot->getRootBody() == top &&
                    bot->getHealth() >= 0.001f && bot->getConsciousnessLoss() != 1.0;
        }
        if (!valid)
        {
            int32_t places = 0, able = 0;
            std::fill(m_Loaders, m_Loaders + kMaxLoaders, -1);
            if (top)
                for (const auto& [child, info] : top->getChildren())
                {
                    auto* place = dynamic_cast<CTurret*>(child);
                    if (!place || !place->isLoaderPlace())
                        continue;
                    ++places;
                    const CBot* crew = place->getCrewMember();
                    // Places are counted past the limit of the list, but only as many loaders as
                    // it can hold are entered.
                    if (isAbleFigure(crew) && able < kMaxLoaders)
                        m_Loaders[able++] = crew->getGID();
                }
            m_iAbleLoaders = able;
            // This count only grows, so a place that is lost still weighs on the result: with
            // three places seen and two able loaders, the completeness stays at 0.67.
            m_iMostLoaderPlaces = std::max(m_iMostLoaderPlaces, places);
            m_iLoaderPlaces = places;
            // A vehicle that has shown no loader places counts as fully served, which also avoids
            // dividing by zero.
            m_fLoaderCompleteness =
                m_iMostLoaderPlaces == 0 ? 1.0f : static_cast<float>(able) / static_cast<float>(m_iMostLoaderPlaces);
        }
        m_fLoaderCountdown = 1;
    }
    // Passed on every tick, though the crew is looked at only about once a second.
    m_pModel->setCompletenessLoaders(m_fLoaderCompleteness);
}

void CTurretsMachineGun::updateGunAnimation(float dt)
{
    // Cleared first, so that both early returns below leave the arguments at rest.
    clearAnimation();
    float C = m_fCockingDuration;
    const float P = static_cast<float>(m_pModel ? m_pModel->getCockingArgPausePhase() : 0.1) * C;
    float E = P;
    const bool missing = m_pModel && m_pModel->isNeedLoader() && m_pModel->getCompletenessLoaders() < 1;
    // Missing loaders insert a wait into the cocking at P. With a 1 s cocking, a pause phase of
    // 0.1, half the loaders and a full pause of 4 s, the wait runs from 0.1 to 2.1 and the cocking
    // ends at 3.
    if (missing)
    {
        const float pause =
            (1 - m_pModel->getCompletenessLoaders()) * static_cast<float>(m_pModel->getCockingPauseIfNoLoader());
        E = P + pause;
        C += pause;
    }
    if (!m_bAnimationRunning)
        return;
    const float t = m_fAnimationElapsed;
    const float D = m_fFireDuration;
    // The animation ends when both the fire and the cocking part are over, or at once if neither
    // has a length.
    if ((t >= D && t >= C) || (D < 1e-6f && m_fCockingDuration < 1e-6f))
    {
        m_bAnimationRunning = 0;
        return;
    }
    const float N = static_cast<float>(std::max(m_iAnimationCount, 1));
    const float k = static_cast<float>(m_iCurrentAnimation);
    // The fire argument is split into equal bands, one per animation: the second of four runs from
    // 0.251 to 0.499. The margin keeps an end value out of the neighbouring band.
    const float hi = k / N - 0.001f, lo = (k - 1) / N + 0.001f;
    if (t >= D)
    {
        m_fFireValue = hi;
        m_fFirePhase = 1;
    }
    else
    {
        m_fFirePhase = t / D;
        m_fFireValue = lo + (hi - lo) * t / D;
    }
    if (t >= C)
    {
        m_fCockingValue = 0.9999f;
        m_fCockingPhase = 1;
    }
    else
    {
        float tc = t;
        // Cuts the wait back out of the time: in the example above, t = 1 stands at 0.1 and t =
        // 2.5 gives 0.5.
        if (missing)
            tc = t > P && t < E ? P : (t >= E ? t - E + P : t);
        m_fCockingPhase = m_fCockingDuration > 0 ? tc / m_fCockingDuration : 1.0f;
        m_fCockingValue = m_fCockingPhase * 0.9998f + 0.0001f;
    }
    const CBot* bot = m_pOwner ? m_pOwner->getCrewMember() : nullptr;
    // With loaders missing, the time runs on only while the gunner himself is fit; otherwise the
    // cocking stops where it is and resumes later.
    if (!missing || isAbleFigure(bot))
        m_fAnimationElapsed += dt;
}

float CTurretsMachineGun::getTotalFraction() const
{
    const TBelts& belts = activeBelts();
    int64_t sum = 0;
    for (size_t i = 0; i < belts.size(); ++i)
    {
        const ITurretAmmunitionBelt* belt = belts[i].get();
        if (!belt)
            continue;
        int64_t r = belt->getRoundsLeft();
        // The spare magazines count as full: 50 rounds left with three magazines of 100 make 250.
        if (belt->getMagazineCount() > 1)
            r += static_cast<int64_t>(belt->getMagazineCount() - 1) * belt->getCartridgesPerMagazine();
        if (static_cast<int32_t>(i) == m_iCurrentSet && r > 0)
            --r;
        sum += r;
    }
    if (m_iMaxRoundsTotal < 2)
        return 0;
    const double scale = m_iMaxRoundsTotal;
    // Runs from nearly 0 when full to nearly 1 when empty, in the middle of each step. With a
    // maximum of 99, a full gun gives 0.005 and an empty one 0.995. A sum above the maximum counts
    // as full.
    return static_cast<float>(1 - (std::min<double>(scale, static_cast<double>(sum)) + 0.5) / (scale + 1));
}

void CTurretsMachineGun::collectAnimArgs(TTurretArgMap& map)
{
    CTurretsGun::collectAnimArgs(map);
    // A copy's model is not stepped, so it publishes just the base class's values.
    if (!m_pModel || !m_pOwner || ownerIsCopy())
        return;
    auto put = [&](int32_t id, float value, uint16_t flags) {
        // An id of 0 or below means the gun has no such argument. An id already in the map is
        // overwritten.
        if (id > 0)
            map[id] = SAnimationVal{id, value, 0, flags, 0, 0};
    };
    const STurretGunModelArgs& ids = m_pModel->getArgIds();
    const STurretAmmunitionSet* set =
        m_iCurrentSet < static_cast<int32_t>(m_Sets.size()) ? &m_Sets[static_cast<size_t>(m_iCurrentSet)] : nullptr;
    put(ids.m_iSafetyLock, m_pModel->getSafetyLockPosition(), ANIMVAL_LINEAR);
    put(ids.m_iTrigger, m_pModel->getTriggerPosition(), ANIMVAL_LINEAR);
    put(ids.m_iFiringPin, static_cast<float>(m_pModel->getFiringPinPosition()), ANIMVAL_LINEAR);
    put(ids.m_iAmmunitionMoving, m_pModel->getLoadedBelt() ? m_pModel->getAmmunitionMovingValue() : 0.0f,
        ANIMVAL_CYCLIC);
    put(ids.m_iRoundsInMagazine,
        m_pModel->getCartridgesInMagazineArg(set ? set->m_iMaxRoundsPerMagazine : 0,
                                             set ? set->m_iRoundsPerMagazine : 0),
        ANIMVAL_CYCLIC);
    put(ids.m_iHideAmmunition, m_pModel->getHideAmmunitionArg(), ANIMVAL_CYCLIC);
    constexpr float kDegrees = 57.29578f;
    // Turns an angle into an argument centred on 0.5, where 60 degrees either way reaches 0 or 1;
    // 12 degrees gives 0.6.
    put(ids.m_iAzimuthDeviation, m_pModel->getAzimuthDeviation() * kDegrees * 3 / 360 + 0.5f, ANIMVAL_LINEAR);
    put(ids.m_iElevationDeviation, m_pModel->getElevationDeviation() * kDegrees * 3 / 360 + 0.5f, ANIMVAL_LINEAR);
    put(ids.m_iReLoading, m_pModel->getReLoadingValue(), ANIMVAL_CYCLIC);
    const STurretGunDrawAnimation* draws = nullptr;
    const int32_t count = m_pModel->getDrawAnimations(&draws);
    for (int32_t i = 0; i < count && draws; ++i)
        put(draws[i].m_iArg, draws[i].m_fValue, draws[i].m_bPeriodic ? ANIMVAL_CYCLIC : ANIMVAL_LINEAR);
    if (m_iReserveMagazinesArg > 0 && set)
    {
        const int32_t m = set->m_iMaxReserveMagazines;
        float value = 1;
        if (m > 0)
        {
            const float w = 1.0f / static_cast<float>(m + 1);
            const ITurretAmmunitionBelt* belt = m_pModel->getLoadedBelt();
            // The loaded magazine is taken off the count. With four in reserve, five left give 0.1
            // and one left gives 0.9, the same as with no belt loaded.
            value = belt ? 1 - (static_cast<float>(belt->getMagazinesLeft()) - 1 + 0.5f) * w : 1 - 0.5f * w;
        }
        put(m_iReserveMagazinesArg, value, ANIMVAL_CYCLIC);
    }
    if (m_iCartridgesTotalArg >= 1)
        put(m_iCartridgesTotalArg, getTotalFraction(), ANIMVAL_LINEAR);
}
} // namespace SimulationSystem

namespace SimulationSystem
{
bool CTurretsMachineGun::isModelAtRest() const
{
    // Without a model this is false, so such a gun is never quiet.
    return m_pModel && m_pModel->isAtRest();
}

bool CTurretsMachineGun::isQuiet() const
{
    // The gun's own flags come first, being the cheapest to read; one of them set settles the
    // answer without touching the model or the mount.
    if (m_bTriggerPulled || m_bCycleActive || m_fHoldTime != 0 || m_bReloadRequest)
        return false;
    // A gun no step has run since a command (or ever: one outside the
    // current group) asks its model.
    if (m_uModelRest == kModelRestUnknown)
        m_uModelRest = isModelAtRest() ? kModelAtRest : kModelBusy;
    if (m_uModelRest != kModelAtRest)
        return false;
    // The cycle flag knows only the command of the last step. A value that has arrived since would
    // start firing in the coming tick, so it is read afresh.
    return fireCommand() <= kFireBandIdleTop;
}
} // namespace SimulationSystem
