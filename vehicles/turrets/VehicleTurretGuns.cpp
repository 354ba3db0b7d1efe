// The guns of the vehicle turret: the burst-and-round cycle of a held
// trigger, the line of fire past the own carrier, the rounds as batched
// bullets with dispersion, muzzles, tracers and fuse, the blast of a low gun
// on the ground or water under it, the ammunition choice and the fuse.
#include "vehicles/turrets/VehicleTurret.h"

#include "vehicles/CommObjProperties.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchHost.h"

#include "objects/BatchObject.h"
#include "objects/Bot.h"
#include "objects/Controller.h"

#include "collision/ConvexInstance.h"

#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace SimulationSystem
{
namespace
{
constexpr float kEarly = 0.001f; // a round may come this much before its interval
constexpr float kUpright = 0.9848077f; // cos 10 degrees

// The C runtime's random number in 0 .. 32767, the range the fire values
// are scaled for.
float crtRandom() { return static_cast<float>(std::rand() & 0x7fff); }

// Two standard normal deviates by the polar method from a seed of the C
// runtime's random numbers.
void normalPair(float& g1, float& g2)
{
    // One runtime random number seeds a short 32-bit generator whose outputs, read as signed and
    // scaled by 2^-31, give a and b in [-1, 1). Pairs outside the unit circle are rejected.
    uint32_t s = static_cast<uint32_t>(std::rand());
    double a = 0, b = 0, q = 0;
    for (;;)
    {
        const uint32_t x1 = s * 1664525u + 1013904223u;
        const uint32_t x2 = x1 * 1664525u + 1013904223u;
        a = static_cast<int32_t>(x1) * 0x1p-31;
        b = static_cast<int32_t>(x2) * 0x1p-31;
        q = a * a + b * b;
        if (q <= 1)
            break;
        // Carrying x2 on gives the next try new numbers; with the old seed a rejected pair would
        // come up again for ever.
        s = x2;
    }
    // The guard keeps the logarithm and the division away from q = 0, where both deviates become
    // 0.
    const double f = q > 0 ? std::sqrt(-2 * std::log(q) / q) : 0.0;
    g1 = static_cast<float>(a * f);
    g2 = static_cast<float>(b * f);
}
} // namespace

void CVehicleTurret::worldAxes(float x[3], float y[3], float z[3]) const
{
    // The axes are the first three values of each row of four, hence the offsets 0, 4 and 8.
    const double* m = getWorldTransform();
    for (int i = 0; i < 3; ++i)
    {
        x[i] = static_cast<float>(m[i]);
        y[i] = static_cast<float>(m[4 + i]);
        z[i] = static_cast<float>(m[8 + i]);
    }
}

bool CVehicleTurret::isAmmoLimited() const
{
    // Land objects and ships carry the setting; any other carrier is limited.
    const auto* properties = dynamic_cast<const CCommObjProperties*>(getCarrier());
    return properties ? properties->isAmmoLimited() : true;
}

int32_t CVehicleTurret::getCarrierSkill() const
{
    const auto* carrier = controlledOf(getCarrier());
    const CBot* crew = carrier ? carrier->getCrewMember() : nullptr;
    const CController* controller = crew ? crew->getActiveController() : nullptr;
    // Skill 2 stands in when the carrier is not a controlled body, has no crew member or its crew
    // has no active controller.
    return controller ? controller->getSkillLevel() : 2;
}

float CVehicleTurret::nextRecharge(const SGunFireState& gun)
{
    const float skill = static_cast<float>(getCarrierSkill());
    // The recharge grows with the skill number and varies by 15 percent of the configured time.
    // With burstRecharge 10 and skill 2 the base is 12 s, and a draw in [-1, 1) puts the result
    // between 10.5 and 13.5 s.
    return (0.8f + 0.2f * skill) * gun.burstRecharge - drawSharedRandom() * 0.15f * gun.burstRecharge;
}

// The gun's one timer serves two waits: the recharge while no burst is loaded, then the interval
// between rounds. The caller must have checked kind, since it indexes kinds directly.
void CVehicleTurret::loadBurst(float timeStep, SGunFireState& gun, std::vector<SBulletKind>& kinds, int32_t kind)
{
    if (gun.burstLeft <= 0)
        gun.burstLoaded = false;
    if (gun.burstLeft > 0 && gun.burstLoaded)
        return;
    gun.roundReady = false;
    // Rounds already in the burst only need the loaded mark, with no recharge.
    if (gun.burstLeft > 0)
    {
        gun.burstLoaded = true;
        return;
    }
    if (gun.timer < gun.currentRecharge)
    {
        gun.timer += timeStep;
        return;
    }
    SBulletKind& rounds = kinds[static_cast<size_t>(kind)];
    if (isAmmoLimited())
    {
        // A short stock gives a short burst: burstSize 5 with 3 in stock loads 3 and leaves 0.
        // Only stock falls here; roundsLeft falls shot by shot in stepGun.
        const int32_t taken = std::min(gun.burstSize, rounds.stock);
        rounds.stock -= taken;
        gun.burstLeft = taken;
    }
    else
        gun.burstLeft = gun.burstSize;
    if (gun.burstLeft > 0)
    {
        gun.burstLoaded = true;
        // Starting from 0 makes the first round of the burst wait a full roundInterval. When
        // nothing was loaded the timer keeps its value, so loading is tried again without a whole
        // new recharge.
        gun.timer = 0;
    }
    gun.currentRecharge = nextRecharge(gun);
}

bool CVehicleTurret::checkLineOfFire(float timeStep, float clearDelay, float blockedDelay)
{
    if (!m_bLineOfFireCheck)
        return true;
    // After a blocked test the gun is refused without a new test until the delay has run out.
    // stepGun calls this only for a ready round under a held trigger, so the delay runs down only
    // then.
    if (!m_bLineOfFireClear && m_fLineOfFireDelay > 0)
    {
        m_fLineOfFireDelay -= timeStep;
        return false;
    }
    m_fLineOfFireDelay = clearDelay;
    CPhysicsBody* carrier = getCarrier();
    // The search starts at the root of the assembly and leaves out the carrier with everything
    // attached to it, this turret included. A carrier that is itself the root therefore never
    // blocks.
    m_bLineOfFireClear = isLineOfFireClear(carrier ? carrier->getRootBody() : nullptr, carrier);
    if (!m_bLineOfFireClear)
        m_fLineOfFireDelay = blockedDelay;
    return m_bLineOfFireClear;
}

void CVehicleTurret::stepMainGun(float timeStep) { stepGun(timeStep, 0); }

void CVehicleTurret::stepCoaxialGun(float timeStep) { stepGun(timeStep, 1); }

void CVehicleTurret::stepGun(float timeStep, int32_t index)
{
    std::vector<SBulletKind>& kinds = index ? m_CoaxialKinds : m_MainKinds;
    const int32_t kind = index ? m_iCoaxialKind : m_iMainKind;
    // A gun without a valid kind does nothing, and its sound flag and fire command stay as they
    // were.
    if (kind < 0 || kind >= static_cast<int32_t>(kinds.size()))
        return;
    SGunFireState& gun = index ? m_Coaxial : m_Main;
    bool& fired = index ? m_bCoaxialFired : m_bMainFired;
    const float trigger = index ? m_fCoaxialTrigger : m_fMainTrigger;
    loadBurst(timeStep, gun, kinds, kind);
    if (gun.soundHold != 0)
        gun.soundHold = std::max(gun.soundHold - timeStep, 0.0f);
    if (gun.burstLoaded)
    {
        // With an interval of 0.1 s and steps of 0.02 s, five steps bring the timer to about 0.1
        // and the sixth fires. kEarly keeps a rounding error in that sum from costing another
        // step.
        if (!gun.roundReady && gun.burstLeft > 0 && gun.timer >= gun.roundInterval - kEarly)
        {
            gun.roundReady = true;
            gun.timer = 0;
        }
        // The line of fire comes last because checkLineOfFire changes the delay and casts rays,
        // which should happen only for a round that would otherwise leave now.
        if (gun.roundReady && trigger != 0 && checkLineOfFire(timeStep, 0.5f, 2.5f))
        {
            // Tests whether the coming round is a tracer, for example counter 3 with nextTracer 4.
            // It has to precede the shot, because fireRound moves the counter.
            if (gun.nextTracer == gun.tracerCounter + 1 && m_fSinceShotPacket >= 1)
                sendShotPacket();
            if (index)
                fireCoaxialRound();
            else
                fireMainRound();
            if (!gun.soundLooped)
                fired = true;
            --gun.burstLeft;
            gun.roundReady = false;
            // The hold drains by the step time above and gains one interval per shot, so steady
            // fire keeps it above 0 here and a looped sound runs on without gaps until about one
            // interval after the last round.
            gun.soundHold += gun.roundInterval;
            if (isAmmoLimited())
                --kinds[static_cast<size_t>(kind)].roundsLeft;
            // A single shot publishes a random value from 0.5 to 1.
            if (!gun.soundLooped)
                setCommand(CMD_TURRET_GUN_FIRE + index, 0.5f + crtRandom() / 65534.0f, kGunCommandFlags);
        }
    }
    readyNextRound(timeStep, gun);
    if (gun.soundLooped)
    {
        fired = gun.soundHold != 0;
        const float r = crtRandom() / 32767.0f;
        // A looped gun publishes 0.4 to 0.5 while firing and 0 to 0.1 while silent, on every step.
        setCommand(CMD_TURRET_GUN_FIRE + index, fired ? 0.4f + r * 0.1f : r * 0.1f, kGunCommandFlags);
    }
}

void CVehicleTurret::readyNextRound(float timeStep, SGunFireState& gun)
{
    // The timer stands still while a ready round waits for the trigger, so waiting saves up no
    // time: after that shot the next round still takes a full interval.
    if (!gun.burstLoaded || gun.roundReady || gun.burstLeft <= 0)
        return;
    if (gun.timer >= gun.roundInterval - kEarly)
    {
        gun.roundReady = true;
        gun.timer = 0;
    }
    else if (gun.timer < gun.roundInterval)
        gun.timer += timeStep;
}

void* CVehicleTurret::launchRound(const std::string& handler, float startSpeed, const SGunFireState& gun,
                                  const SRoundFrame& frame, bool realPhysics, bool replica)
{
    auto* batch = dynamic_cast<IBatchHost*>(getOwner());
    void* item = nullptr;
    // The handler must be one that makes bullets, as the raw item is treated as an SBatchBullet
    // without a check. An owner that is no batch host, or an empty handler, gives null.
    if (batch && !handler.empty())
        item = batch->createBatchItem(handler.c_str(), CBatchBallistics::kItemSize);
    auto* bullet = static_cast<SBatchBullet*>(item);
    if (!bullet)
        return nullptr;
    CPhysicsBody* carrier = getCarrier();
    const int32_t carrierId = carrier ? carrier->getGID() : -1;
    float g1 = 0, g2 = 0;
    normalPair(g1, g2);
    const float alpha = gun.dispersionAngle;
    // g2 drives both the speed and the sideways deflection, so the two errors go together. With
    // startSpeed 800, dispersionSpeed 5 and g2 = 1 the round leaves at 795 m/s.
    const float speed = startSpeed - g2 * gun.dispersionSpeed;
    const float c = std::cos(alpha * std::sqrt(g1 * g1 + g2 * g2));
    // The deviates scale the angle off the barrel: dispersionAngle 0.002 and g1 = 1 tilt the round
    // by 2 mrad, about 2 m at 1000 m. For such small angles the direction keeps practically unit
    // length.
    const float sy = std::sin(-alpha * g1), sz = std::sin(-alpha * g2);
    float velocity[3];
    for (int i = 0; i < 3; ++i)
        velocity[i] = speed * (c * frame.x[i] + sy * frame.y[i] + sz * frame.z[i]);
    SBatchBullet::setMotion(bullet, frame.origin, velocity, velocity);
    if (replica)
        bullet->m_Header.m_uFlags |= BATCH_NETWORK_COPY;
    else
        bullet->m_Header.m_uFlags &= static_cast<uint8_t>(~BATCH_NETWORK_COPY);
    if (!realPhysics)
        bullet->m_uBulletFlags |= BULLET_BALLISTIC;
    bullet->m_uBulletFlags |= BULLET_NO_WIND;
    // The fuse never goes below the configured minimum: 0.3 with a minimum of 0.5 gives 0.5.
    if (m_bFuseSet)
        bullet->m_fExplodeTime = std::max(m_fFuse, m_fMinInputFuse);
    // The round carries the carrier's id, not the turret's, or -1 without a carrier.
    bullet->m_iShooterId = carrierId;
    bullet->m_iOwnerGroupId = carrierId;
    return bullet;
}

void CVehicleTurret::fireMainRound()
{
    if (m_iMainKind >= 0 && m_iMainKind < static_cast<int32_t>(m_MainKinds.size()))
        fireRound(m_MainKinds[static_cast<size_t>(m_iMainKind)], m_Main, true);
}

void CVehicleTurret::fireCoaxialRound()
{
    if (!m_CoaxialKinds.empty())
        fireRound(m_CoaxialKinds.front(), m_Coaxial, false);
}

void CVehicleTurret::fireRound(const SBulletKind& kind, SGunFireState& gun, bool withBlast)
{
    // A network copy makes no rounds here; the replica functions do that.
    if (isNetReplica())
        return;
    SRoundFrame frame;
    worldAxes(frame.x, frame.y, frame.z);
    const float length = std::sqrt(frame.x[0] * frame.x[0] + frame.x[1] * frame.x[1] + frame.x[2] * frame.x[2]);
    const float* m = gun.muzzles[gun.muzzle];
    // Dividing by the axis length keeps the muzzle m[0] metres out even if the axis is not of unit
    // length: 3 m on an axis of length 2 gives 1.5, and 1.5 times that axis is 3 m again.
    const double along = length > 0 ? m[0] / length : 0.0;
    const double* p = getPosition();
    for (int i = 0; i < 3; ++i)
        frame.origin[i] = p[i] + along * frame.x[i] + m[1] * frame.y[i] + m[2] * frame.z[i];
    void* item = launchRound(kind.bulletScript, kind.startSpeed, gun, frame, kind.realPhysics, false);
    auto* bullet = static_cast<SBatchBullet*>(item);
    if (bullet)
    {
        if (withBlast && m_fOnShotEffectMaxHeight > 0)
            placeShotBlast(frame.origin);
        const bool tracer = gun.nextTracer == gun.tracerCounter + 1;
        SBatchBullet::setNoTracer(bullet, !tracer);
        ++gun.tracerCounter;
        if (gun.tracerCounter >= gun.nextTracer)
        {
            gun.tracerCounter = 0;
            // The draw shortens the next tracer gap by 0 to 3 rounds, 3 only at a draw of exactly
            // -1. With period 4, a draw of 0 takes off floor(1.5) = 1 and makes the third round
            // the tracer.
            if (gun.tracerPeriod > 1)
                gun.nextTracer = gun.tracerPeriod - static_cast<int32_t>(std::floor(1.5f - 1.5f * drawSharedRandom()));
        }
        // A fuse serves one round, from whichever gun fires first, and stays set if no bullet was
        // made.
        m_bFuseSet = false;
    }
    // Muzzles take turns, 0, 1, 0 for two of them, and the floor of 1 avoids a division by zero.
    // muzzleCount must not exceed kMaxMuzzles.
    gun.muzzle = (gun.muzzle + 1) % std::max(gun.muzzleCount, 1);
    ++m_iShotCount;
}

void CVehicleTurret::placeShotBlast(const double origin[3])
{
    ISimulationHost* host = getOwner();
    MissionManagerSpace::MissionManager* missions = host ? host->getMissionManager() : nullptr;
    if (!missions)
        return;
    const MissionManagerSpace::DBLandscape* landscape = missions->getDBLandscape();
    float normal[3] = {0, 1, 0};
    const float ground =
        landscape->getHeight(origin[0], origin[2], normal, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
    const double height = origin[1] - ground;
    // Written as a negation so that a height that is not a number also ends here, along with a
    // muzzle at or below the ground.
    if (!(height > 0 && height < m_fOnShotEffectMaxHeight))
        return;
    const bool water = landscape->isWater(origin[0], origin[2]);
    // Water is level, so the slope of the ground found above is replaced by straight up.
    if (water)
        normal[0] = normal[2] = 0, normal[1] = 1;
    const std::string& name = water ? m_sOnShotWaterScript : m_sOnShotLandScript;
    // On land the blast needs ground sloping less than 10 degrees; water is exempt.
    if (name.empty() || (!water && normal[1] <= kUpright))
        return;
    CBatchObject* item = host->createBatchObject(name.c_str(), 208);
    if (!item)
        return;
    if (std::string_view(item->getBatchClassName()) == kBatchExplosionClass)
    {
        // The blast sits half a metre off the surface along its normal, for example at 12.5 over
        // level ground at 12.
        const double at[3] = {origin[0] + normal[0] * 0.5, ground + normal[1] * 0.5, origin[2] + normal[2] * 0.5};
        const float into[3] = {-normal[0], -normal[1], -normal[2]};
        item->placeExplosionItem(into, at, 0, normal);
        item->attachBatchItemToBody(this, at);
    }
    item->setFlagBit(1, true);
}

// Walks the body tree depth first and stops at the first part hit. Reaching the excluded body ends
// that branch, so its children are not tested either.
bool CVehicleTurret::isLineOfFireClear(CPhysicsBody* body, const CPhysicsBody* excluded)
{
    if (!body || body == excluded)
        return true;
    const std::vector<Collision::CConvexInstance*>* parts = body->getHitParts();
    if (parts && !parts->empty())
    {
        float x[3], y[3], z[3];
        worldAxes(x, y, z);
        const double* p = getPosition();
        const float flat = std::sqrt(x[0] * x[0] + x[2] * x[2]);
        // A level unit vector at right angles to the barrel: barrel (1, 0, 0) gives (0, 0, 1). For
        // a vertical barrel it is zero and the three lines become one.
        const double side[3] = {flat > 0 ? -x[2] / flat : -x[2], 0, flat > 0 ? x[0] / flat : x[0]};
        const Collision::Vec3d end(p[0] + 100 * x[0], p[1] + 100 * x[1], p[2] + 100 * x[2]);
        // Two lines start 1 m to either side and one at the turret, and all meet 100 m ahead, so
        // the tested strip narrows with distance.
        const Collision::Vec3d starts[3] = {{p[0] - side[0], p[1], p[2] - side[2]},
                                            {p[0] + side[0], p[1], p[2] + side[2]},
                                            {p[0], p[1], p[2]}};
        const double middle[3] = {p[0] + 50 * x[0], p[1] + 50 * x[1], p[2] + 50 * x[2]};
        // The reach of 51 around the midpoint takes in all three lines, whose outer starts lie
        // about 50.01 m from it.
        body->updateImages(middle, 51, nullptr);
        Collision::Vec3d points[4], normals[4];
        static const float kRed[4] = {1, 0, 0, 1};
        for (const Collision::Vec3d& from : starts)
            for (const Collision::CConvexInstance* part : *parts)
                if (part && part->intersectSegment(from, end, points, normals, 4, 0) > 0)
                {
                    if (ISimulationHost* host = getOwner())
                    {
                        const double a[3] = {from[0], from[1], from[2]}, b[3] = {end[0], end[1], end[2]};
                        host->drawOutlineLine(a, b, kRed);
                    }
                    return false;
                }
    }
    for (const auto& [child, info] : body->getChildren())
        if (!isLineOfFireClear(child, excluded))
            return false;
    return true;
}

int32_t CVehicleTurret::selectMainAmmunition(int32_t kind)
{
    if (kind == m_iMainKind)
        return kind;
    // Unfired rounds return to the old kind before the burst is cleared: stock 10 with 3 left
    // becomes 13. Without this, changing ammunition would lose them.
    if (m_iMainKind >= 0 && m_iMainKind < static_cast<int32_t>(m_MainKinds.size()))
        m_MainKinds[static_cast<size_t>(m_iMainKind)].stock += std::max(m_Main.burstLeft, 0);
    m_iMainKind = kind;
    m_Main.burstLeft = 0;
    m_Main.burstLoaded = false;
    m_Main.roundReady = false;
    // The new kind waits a whole recharge, of the length drawn at the last loading. Choosing the
    // current kind again returns earlier and keeps the loaded burst.
    m_Main.timer = 0;
    return 0;
}

void CVehicleTurret::setFuse(float value)
{
    // The flag follows the fuse held before: a constant fuse set again and
    // again is flagged from the second call on.
    const float before = m_fFuse;
    const bool wasSet = m_bFuseSet;
    m_bFuseSet = before > 0.0001f;
    m_fFuse = value;
    // Small changes are not sent: once flagged, going from 3.0 to 3.4 sends nothing. Setting 3
    // repeatedly from 0 sends twice, first for the jump and then for the flag, and again after a
    // fired round has cleared the flag.
    if (m_bFuseSet != wasSet || std::abs(value - before) > 0.5f)
        sendShotPacket();
}
} // namespace SimulationSystem
