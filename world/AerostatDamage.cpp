// The balloon's damage story: gas loss, fire, explosion, the fall, the
// wreck's tip-over and sinking, removal, repair, and the animation values
// and body commands that show it.
#include "world/Aerostat.h"

#include "world/GroundSurfaceEmitter.h"

#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include "objects/BatchObject.h"
#include "objects/CommandFloat.h"
#include "objects/SimulationHost.h"

#include "platform/physics/Aerostat.h"
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr const char* kExplosionDebris = "LuaScripts\\WorldObjects\\Trash\\ExplosionBalloon.txt";
constexpr float kRemovalDelay = 45.0f;
constexpr float kRepairedFire = 30.0f;
constexpr double kRepairLift = 6.5;
constexpr int32_t kInfoPeriod = 56;
constexpr float kTouchDownCloudDuration = 1.0f;
constexpr uint16_t kCommandFlags = 2;

// The 4 x 4 matrix m (row vectors) times the rotation by angle about the
// unit axis; the translation row turns with it.
void rotateMatrix(double m[16], const double axis[3], double angle)
{
    // For a right-handed turn: with axis (0,1,0) and 90 degrees, c is 0 and s is 1, so the row
    // (1,0,0) becomes (0,0,-1).
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double x = axis[0], y = axis[1], z = axis[2];
    // Rotation of a row vector v: v x R, R the transpose of the column form.
    const double r[9] = {t * x * x + c,     t * x * y + s * z, t * x * z - s * y,
                         t * x * y - s * z, t * y * y + c,     t * y * z + s * x,
                         t * x * z + s * y, t * y * z - s * x, t * z * z + c};
    for (int row = 0; row < 4; ++row)
    {
        // Each result component reads all three old ones, so the row is finished here before it is
        // written back. The fourth column stays untouched.
        double out[3];
        for (int j = 0; j < 3; ++j)
            out[j] = m[4 * row] * r[j] + m[4 * row + 1] * r[3 + j] + m[4 * row + 2] * r[6 + j];
        for (int j = 0; j < 3; ++j)
            m[4 * row + j] = out[j];
    }
}
} // namespace

void CAerostat::onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                      const double* position, const float* normal, const float* velocity, int32_t hitId)
{
    if (isVulnerable())
    {
        CDamageCommObj::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
        return;
    }
    // An invulnerable balloon still hands back a default result, so the caller doesn't read stale
    // hit data.
    if (result)
        *result = SHitResult{};
}

void CAerostat::onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                            const SHitPart* shape, const double* target, const float* normal)
{
    if (isVulnerable())
        CDamageCommObj::onExplosion(explosion, position, attackerId, shape, target, normal);
}

void CAerostat::decreaseLife(float amount)
{
    if (amount > 0)
    {
        CDamageCommObj::decreaseLife(amount);
        return;
    }
    // Written as a negated test so that NaN leaves here together with zero.
    if (!(amount < 0))
        return;
    CDamageCommObj::decreaseLife(amount);
    m_bFallen = false;
    m_bOnWater = false;
    // Timer and duration get the same value, so the fire fraction in collectArgValues starts again
    // at 1.
    m_fFireDuration = kRepairedFire;
    m_fFireTimer = kRepairedFire;
    if (m_pModel)
    {
        m_pModel->repair(1.0f);
        m_pModel->setGasLife(getLife());
    }
    // A repair too small to bring life above zero leaves the balloon exploded, with its parts
    // still switched off.
    if (getLife() > 0)
    {
        // Must run before m_bExploded is cleared below, because the lift is meant for a balloon
        // that had exploded.
        if (m_bExploded && m_pDynamicBody)
            m_pDynamicBody->lift(kRepairLift);
        m_bExploded = false;
        m_fBurn = 1;
        setPartsHidden(false);
    }
}

void CAerostat::setPartsHidden(bool hidden)
{
    if (Collision::CConvexSet* image = getCollisionImage())
        for (Collision::CConvexInstance* part : image->instances())
            part->setPartState(3, hidden ? 1.0f : 0.0f);
}

void CAerostat::gasLossStep(float dt)
{
    // Returning here also freezes the shown life, the fire timer, the tip-over and the sinking,
    // not just the loss of gas.
    if (!isVulnerable())
        return;
    // At or below m_fDeadLife the leak feeds itself: with the member defaults, life runs from 0.7
    // to 0 at 0.2 per second, in 3.5 s.
    if (getLife() <= m_fDeadLife)
        CDamageCommObj::decreaseLife(dt * m_fGasLossSpeed);
    if (getLife() <= 0)
        explode();
    // The shown life trails the real one so that a hit deflates the envelope gradually: a drop
    // from 1 to 0.8 takes 1 s at 0.2 per second. The next test stops the overshoot and also lifts
    // the shown life at once after a repair.
    if (m_fShownLife > getLife())
        m_fShownLife -= dt * m_fGasLossSpeed;
    if (m_fShownLife < getLife())
        m_fShownLife = getLife();
    if (m_bFallen)
    {
        m_fFireTimer -= dt;
        if (m_fBurn > 0 && m_fTipOverTime > 0)
        {
            // r is this tick's share of the tip-over: with dt 0.02 and a time of 2 s it is 0.01,
            // so m_fBurn goes from 1 to 0 in about 100 ticks.
            const float r = dt / m_fTipOverTime;
            m_fBurn = std::max(0.0f, m_fBurn - r);
            const double length = std::sqrt(m_TipAxis[0] * m_TipAxis[0] + m_TipAxis[1] * m_TipAxis[1] +
                                            m_TipAxis[2] * m_TipAxis[2]);
            // The axis is zero when the wreck already stands along the ground normal; there is
            // nothing to turn then, and the division would fail.
            if (length > 0)
            {
                const double axis[3] = {m_TipAxis[0] / length, m_TipAxis[1] / length, m_TipAxis[2] / length};
                // The axis length serves as the whole turn in radians, spread over the ticks by r.
                // A length of 0.5 turns the wreck by about 0.5 rad, or 29 degrees.
                rotateMatrix(m_WreckMatrix, axis, r * length);
            }
        }
    }
    // Sinking waits until the tip-over has used up m_fBurn. Once the depth is spent, a wreck
    // marked for deletion goes without waiting for the removal timer.
    if (m_bFallen && m_fBurn <= 0 && m_bOnWater)
    {
        if (m_fSinkDepth > 0)
        {
            const float s = dt * m_fSinkSpeed;
            m_WreckMatrix[13] -= s;
            m_fSinkDepth -= s;
        }
        else if (m_bDeleteAfterDeath)
            markForRemoval(true);
    }
}

void CAerostat::explode()
{
    // gasLossStep calls this on each step while life is at or below zero, and touchDown calls it
    // too, so the flag keeps the debris and blast to one per explosion. A repair that restores
    // life clears it.
    if (m_bExploded)
        return;
    m_bExploded = true;
    m_fBurn = 1;
    m_fShownLife = 0;
    setPartsHidden(true);

    // Debris one tick ahead of the force centre, never below the ground.
    const double* m = getWorldTransform();
    // Body point to world by row vectors: the three axis rows weighted by the point, plus the
    // translation row.
    double p[3];
    for (int j = 0; j < 3; ++j)
        p[j] = m_ForceCentre[0] * m[j] + m_ForceCentre[1] * m[4 + j] + m_ForceCentre[2] * m[8 + j] + m[12 + j];
    const TVec3f ahead = getPointVelocity(m_ForceCentre);
    for (int j = 0; j < 3; ++j)
        p[j] += ahead[j] * 0.02;
    if (m_pTerrain)
        p[1] = std::max(p[1], m_pTerrain->getGeneralSurfaceHeight(p[0], p[2]));

    // The state above is already set, so without a host the balloon still counts as exploded and
    // just spawns nothing.
    ISimulationHost* host = getOwner();
    if (!host)
        return;
    if (CBatchObject* debris = host->createBatchObject(kExplosionDebris, 0))
    {
        debris->setPosition(p);
        const float level[3] = {0, 0, 0}; // keeps the item's own orientation
        debris->setTrashOrientation(level, false);
        const TVec3f v = getAbsVelocity();
        debris->setTrashVelocity(v.data(), 0.0f);
    }
    if (!m_sExplosionPath.empty())
    {
        SObjectAttr attributes{};
        attributes.m_CountryID = 0;
        attributes.m_BelongsToID = -1;
        // The cast yields null both for a failed creation and for an object that isn't a physics
        // body; either way no position is set.
        if (auto* blast = dynamic_cast<CPhysicsBody*>(host->createObject(m_sExplosionPath.c_str(), 0, attributes)))
            blast->setPosition(getPosition());
    }
}

void CAerostat::touchDown(double height, const Kestrin::CNormal3D& normal)
{
    const double* world = getWorldTransform();
    if (m_pDynamicBody)
    {
        // The frame the physics step just left the balloon in.
        const double* rows = m_pDynamicBody->getOrientation();
        const double* p = m_pDynamicBody->getPosition();
        for (int r = 0; r < 3; ++r)
        {
            for (int j = 0; j < 3; ++j)
                m_WreckMatrix[4 * r + j] = rows[3 * r + j];
            m_WreckMatrix[4 * r + 3] = 0;
        }
        for (int j = 0; j < 3; ++j)
            m_WreckMatrix[12 + j] = p[j];
        m_WreckMatrix[15] = 1;
    }
    else
        std::memcpy(m_WreckMatrix, world, sizeof m_WreckMatrix);
    // Just the height is set here; the x and z used for the cloud below must already be in
    // m_GroundPoint.
    m_GroundPoint[1] = height;
    float n[3];
    normal.get(n);
    const double up[3] = {m_WreckMatrix[4], m_WreckMatrix[5], m_WreckMatrix[6]};
    // The cross product of the wreck's up row and the ground normal, an axis that turns up towards
    // the normal. Up (0.5, 0.866, 0) on flat ground (0, 1, 0) gives (0, 0, 0.5).
    m_TipAxis[0] = up[1] * n[2] - up[2] * n[1];
    m_TipAxis[1] = up[2] * n[0] - up[0] * n[2];
    m_TipAxis[2] = up[0] * n[1] - up[1] * n[0];
    // rotateMatrix turns the translation row as well, so it has to be zero for the wreck to tip in
    // place. Element 13 then holds the sinking offset alone.
    m_WreckMatrix[12] = m_WreckMatrix[13] = m_WreckMatrix[14] = 0;
    m_bFallen = true;
    // m_fBurn is 1 after this call even if the balloon blew up in the air, since it shrinks only
    // once m_bFallen is set. The tip-over counts on that.
    explode();
    // The time to cover the drop height at the current sink rate: 12 m at -4 m/s gives 3 s.
    // Without downward speed the former value stays, and the clamp keeps it above zero for the
    // division in gasLossStep.
    if (m_fVerticalSpeed < 0)
        m_fTipOverTime = -m_fDropHeight / m_fVerticalSpeed;
    m_fTipOverTime = std::clamp(m_fTipOverTime, 0.1f, 5.0f);
    // The cloud at the ground point: dust on land, spray on water.
    SObjectAttr cloud;
    cloud.m_CountryID = getAttr().m_CountryID;
    cloud.m_BelongsToID = getGID();
    // A true result is taken as water. The wreck then sinks 3 m at 0.5 m/s, in 6 s, and the fire
    // starts at 4.2 / 6 = 0.7 of its full strength.
    if (spawnGroundSurfaceEmitter(m_pTerrain.get(), getOwner(), cloud, m_GroundPoint[0], m_GroundPoint[2],
                                  kGroundEmitterBalloon, kTouchDownCloudDuration, false))
    {
        m_bOnWater = true;
        m_fSinkDepth = 3.0f;
        m_fSinkSpeed = 0.5f;
        m_fFireDuration = 6.0f;
        m_fFireTimer = 4.2f;
    }
}

void CAerostat::removalAndInfoStep(float dt)
{
    // The old count is compared, so the flags are refreshed on every 58th call.
    if (m_iInfoCounter++ > kInfoPeriod)
    {
        m_iInfoCounter = 0;
        const uint32_t alive = getHealth() > 0.0001f ? AEROSTAT_INFO_ALIVE : 0;
        // Of the previous flags just the no-icon bit survives; the others are dropped.
        setInfoFlags(alive | (getInfoFlags() & AEROSTAT_INFO_NO_ICON));
    }
    if (!m_bFallen)
    {
        // Rewound while the balloon is not down, so a repaired balloon gets the full delay again
        // after its next fall.
        m_fRemovalTimer = kRemovalDelay;
        return;
    }
    if (!m_bDeleteAfterDeath)
        return;
    m_fRemovalTimer -= dt;
    if (m_fRemovalTimer <= 0)
        markForRemoval(true);
}

void CAerostat::collectArgValues(TAnimationVals& list)
{
    CControlled::collectArgValues(list);
    addAnimationVal(list, AEROSTAT_ARG_EXPLODED, m_bExploded ? 1.0f : 0.0f, 2);
    float f, e;
    if (!m_bExploded)
    {
        addAnimationVal(list, AEROSTAT_ARG_BURN, 1.0f, 8);
        f = 1.0f - m_fShownLife;
        // The fire grows as life falls below the dead mark: life 0.35 with a mark of 0.7 gives
        // 0.5.
        e = getLife() < m_fDeadLife && m_fDeadLife > 0 ? (m_fDeadLife - getLife()) / m_fDeadLife : 0.0f;
    }
    else
    {
        addAnimationVal(list, AEROSTAT_ARG_BURN, m_fBurn, 8);
        f = m_fBurn;
        // The timer runs down only after the fall, so a balloon that exploded in the air keeps its
        // fire strength until it lands.
        e = m_fFireTimer > 0 && m_fFireDuration > 0 ? m_fFireTimer / m_fFireDuration : 0.0f;
    }
    addAnimationVal(list, AEROSTAT_ARG_DAMAGE, f, 8);
    setCommand(AEROSTAT_CMD_INTACT, f <= 0.01f ? 1.0f : 0.0f, kCommandFlags);
    // The same threshold decides value and command, so the command is on exactly when a nonzero
    // fire value is sent.
    if (e < 0.01f)
        e = 0;
    setCommand(AEROSTAT_CMD_FIRE, e >= 0.01f ? 1.0f : 0.0f, kCommandFlags);
    addAnimationVal(list, AEROSTAT_ARG_FIRE, e, 4);
    if (m_bAnchorKnown && m_bCordAnglesValid)
    {
        addAnimationVal(list, AEROSTAT_ARG_CORD_ANGLE_0, static_cast<float>(m_CordAngles[0]), 0);
        addAnimationVal(list, AEROSTAT_ARG_CORD_ANGLE_1, static_cast<float>(m_CordAngles[1]), 0);
        addAnimationVal(list, AEROSTAT_ARG_CORD_HIDDEN, 0.0f, 2);
    }
    else
        addAnimationVal(list, AEROSTAT_ARG_CORD_HIDDEN, 1.0f, 2);
}

void CAerostat::collectAnimArgs(TArgTable& table)
{
    CControlled::collectAnimArgs(table);
    if (commandFloatOr(this, AEROSTAT_CMD_INTACT, 0.0f) > 0.5f)
        setArg(table, AEROSTAT_ARG_DAMAGE, 0.0f, 0);
    m_bCordAnglesValid = false;
    if (m_bAnchorKnown)
    {
        const int at = table.findIndex(AEROSTAT_ARG_CORD_HIDDEN);
        if (at < 0)
            setArg(table, AEROSTAT_ARG_CORD_HIDDEN, 0.0f, 0);
        // A table without the entry counts as a visible cord; testing at first also keeps value()
        // from being called with a negative index.
        m_bCordAnglesValid = at < 0 || table.value(at).m_fValue == 0.0f;
        if (m_bCordAnglesValid)
            m_bCordAnglesValid = computeCordAngles();
    }
    // The angles are written even when they aren't valid; the hidden argument below tells whether
    // the cord is to be drawn.
    setArg(table, AEROSTAT_ARG_CORD_ANGLE_0, static_cast<float>(m_CordAngles[0]), 0);
    setArg(table, AEROSTAT_ARG_CORD_ANGLE_1, static_cast<float>(m_CordAngles[1]), 0);
    setArg(table, AEROSTAT_ARG_CORD_HIDDEN, m_bCordAnglesValid ? 0.0f : 1.0f, 0);
    const int fire = table.findIndex(AEROSTAT_ARG_FIRE);
    if (commandFloatOr(this, AEROSTAT_CMD_FIRE, 0.0f) > 0.5f)
    {
        // While the fire command is on, a weak fire is raised to 0.1 so that it stays visible.
        // With no fire entry in the table, none is added.
        if (fire >= 0 && table.value(fire).m_fValue < 0.1f)
            table.value(fire).m_fValue = 0.1f;
    }
    else
        setArg(table, AEROSTAT_ARG_FIRE, 0.0f, fire >= 0 ? table.value(fire).m_uFlags : 0);
}
} // namespace SimulationSystem
