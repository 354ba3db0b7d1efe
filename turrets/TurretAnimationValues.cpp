// The turret's animation values: the argument list of the owning peer, the
// argument map of a network copy, and the child render state that carries
// the turret's own rotation when its first joint turns the whole body.
#include "turrets/Turret.h"

#include "turrets/TurretMath.h"

#include "characters/BotCharacter.h"

#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// The two move deviations and the two bot deviations, each in -1..1.
constexpr int32_t kDeviationArgFirst = 660;
constexpr uint16_t kDamageArgFlags = 2;
constexpr uint16_t kFlareHatchArgFlags = 2;
constexpr float kClosedCanopy = 0.05f;
constexpr float kClosedHatchDrop = 20.0f;
// One step is 0.02 s: a turn per step is 50 times the turn per second,
// and the relative rotation runs the other way round.
constexpr float kSpinPerStep = -50.0f;

// Overwrites whatever entry the table already holds under that id, so among writers of one id the
// last call decides.
void putArg(CPhysicsBody::TArgTable& table, int32_t id, float value, uint16_t flags)
{
    table.findOrInsert(id) = SAnimationVal{id, value, 0.0f, flags, 0, 0};
}
} // namespace

// Maps each deviation from -1..1 to the argument range 0..1, so rest is 0.5 and a deviation of
// -0.4 gives (-0.4 + 1) * 0.5 = 0.3. The four ids run on from kDeviationArgFirst in the order of
// the array: move forward, move side, bot forward, bot side.
void CTurret::collectDeviationArgs(TAnimationVals& list, uint16_t flags) const
{
    const float values[4] = {m_MoveDeviation[0], m_MoveDeviation[1], m_BotDeviation[0], m_BotDeviation[1]};
    for (int i = 0; i < 4; ++i)
        addAnimationVal(list, kDeviationArgFirst + i, (values[i] + 1.0f) * 0.5f, flags);
}

// Has three outcomes: with no hand gun selected the stored hatch value goes out as it is, with a
// gun outside a closed cockpit nothing is written at all, and otherwise the canopy decides.
void CTurret::collectFlareHatchArg(TAnimationVals& list)
{
    const auto* character = characterOf(getCrewMember());
    if (!character)
        return;
    if (character->getSelectedHandGun() < 0)
    {
        addAnimationVal(list, m_iFlareHatchArg, m_fFlareHatch, kFlareHatchArgFlags);
        return;
    }
    if (!character->isGunInClosedCockpit())
        return;
    // A drawn gun fires through the hatch: it stands open unless the
    // canopy is open enough to shoot past it.
    const float open = getCanopyOpen();
    // A canopy open by 0.02 counts as closed here, and the hatch value then drops by 20 * 0.02 =
    // 0.4. From 0.05 on the stored value is sent unchanged, unless the gun is always delegated.
    const bool throughHatch = open < kClosedCanopy || character->isGunAlwaysDelegated();
    addAnimationVal(list, m_iFlareHatchArg, throughHatch ? m_fFlareHatch - kClosedHatchDrop * open : m_fFlareHatch,
                    kFlareHatchArgFlags);
}

// Appends to the list in a fixed order, base classes first. An argument id of 0 means that the
// turret has no such argument, whereas the seat arguments use -1 for that.
void CTurret::collectArgValues(TAnimationVals& list)
{
    CControlled::collectArgValues(list);
    CTacticalCodeAnimator::collectArgValues(list);
    collectPositionArgs(list);
    if (m_iColimatorHideArg != 0)
        addAnimationVal(list, m_iColimatorHideArg, m_fColimatorHide, 0);
    addAnimationVal(list, 1, 0.0f, 0);
    // The damage shown is the health lost. The cap applies only when isDestroyed reports a weight
    // above 0.001: with health 0.3 and a cap of 0.5 the value is then 0.5, and without such a
    // weight it is 0.7.
    if (m_iDamageArg != 0)
    {
        float weighted = 0, weight = 0;
        isDestroyed(&weighted, &weight);
        float value = 1.0f - getHealth();
        if (weight > 0.001f)
            value = std::clamp(value, 0.0f, m_fMaxDamageArgValue);
        addAnimationVal(list, m_iDamageArg, value, kDamageArgFlags);
    }
    if (m_iGunSightDistanceArg != 0)
        addAnimationVal(list, m_iGunSightDistanceArg, m_fGunSightDistance, 0);
    if (m_iGunSightYawArg != 0)
        addAnimationVal(list, m_iGunSightYawArg, m_fGunSightYaw, 0);
    CVisorController::collectArgValues(list);
    for (int32_t i = 0; i < getGroupCount(); ++i)
    {
        const SDamageGroup* group = CDamageGroups::getGroup(i);
        if (group->getDamageArg() != 0)
            addAnimationVal(list, group->getDamageArg(), group->getDamageLevel(), 0);
        if (group->getSmokeArg() != 0)
            addAnimationVal(list, group->getSmokeArg(), group->getLevel(), 0);
    }
    collectDeviationArgs(list, 0);
    collectFlareHatchArg(list);
    if (m_iSelfPoweredArg != 0 && m_bHasSelfPowered)
        addAnimationVal(list, m_iSelfPoweredArg, m_fSelfPowered, 0);
}

// Fills the table by id, so each later step replaces what an earlier one wrote under the same id.
// Unlike collectPositionArgs, which visits the guns of all positions, this takes the guns of the
// current position alone.
void CTurret::collectAnimArgs(TArgTable& table)
{
    CControlled::collectAnimArgs(table);
    CTacticalCodeAnimator::update(table);
    if (const STurretPosition* position = getCurrentPosition())
    {
        const std::vector<int32_t>& group = getCurrentGroup();
        const std::vector<SGunAnimation>& animations = position->m_GunAnimations;
        TTurretArgMap guns;
        for (size_t place = 0; place < group.size() && place < animations.size(); ++place)
            if (CTurretsGun* gun = getGun(group[place]))
            {
                // The ids belong to the gun's place in this position, so they must be set before
                // the gun writes its values under them.
                gun->setAnimArgIds(animations[place]);
                gun->collectAnimArgs(guns);
            }
        for (const auto& [id, value] : guns)
            table.findOrInsert(id) = value;
    }
    // Seat values go out for all positions, not just the current one, so a seat that is no longer
    // in use still gets its value.
    for (const auto& position : m_Positions)
        if (position->m_iSeatArg != -1)
            putArg(table, position->m_iSeatArg, position->m_fSeatValue, 0);
    TAnimationVals lights;
    collectFireLightArgs(lights);
    for (int i = 0; i < lights.size(); ++i)
        table.findOrInsert(lights[i].m_iId) = lights[i];
    CTrashSpawner::simulate(getOwner() ? getOwner()->getTimeStep() : 0.02f);
    TAnimationVals deviations;
    // The same deviations as in collectArgValues, but flagged against smoothing; deviationStep has
    // already smoothed them.
    collectDeviationArgs(deviations, ANIMVAL_NO_SMOOTH);
    for (int i = 0; i < deviations.size(); ++i)
        table.findOrInsert(deviations[i].m_iId) = deviations[i];
}

// Adds the turret's own turn to the record the base class filled. The turn comes from the current
// position's first joint, and the orientation of the last call is kept in m_ChildOrientation to
// derive the angular velocity.
void CTurret::fillChildRenderState(SBodyRenderRecord& record)
{
    CControlled::fillChildRenderState(record);
    // With a copy-position site the base class's record stands as it is.
    if (getCopyPosSite() >= 0)
        return;
    SBodyState& state = record.m_State;
    double local[16];
    identity4d(local);
    const STurretPosition* position = getCurrentPosition();
    if (m_bLocalPosRot && position && !position->m_Joints.empty())
    {
        // The first joint's rotation about the position's point.
        const double* rotation = position->m_Joints.front().m_RotationStore;
        const double* p = position->m_Position;
        double moved[16], back[16], turned[16];
        identity4d(moved);
        identity4d(back);
        for (int i = 0; i < 3; ++i)
        {
            moved[12 + i] = -p[i];
            back[12 + i] = p[i];
        }
        // Shift the point to the origin, rotate, shift back: the position's point itself stays
        // where it is while the rest of the body turns round it.
        multiply4d(turned, moved, rotation);
        multiply4d(local, turned, back);
        float now[9];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                now[r * 3 + c] = static_cast<float>(local[r * 4 + c]);
        quaternionFromRotation3f(now, state.m_Orientation);
        // Before the second tick m_ChildOrientation may not yet hold an earlier orientation, and
        // the difference would show as a false spin.
        if (getBodyTicks() >= 2)
        {
            float before[9];
            quaternionToRotation3f(m_ChildOrientation, before);
            // The relative turn before^T x now, row by row.
            float d[9];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                {
                    float sum = 0;
                    for (int k = 0; k < 3; ++k)
                        sum += before[k * 3 + r] * now[k * 3 + c];
                    d[r * 3 + c] = sum;
                }
            // Half the difference of the mirrored matrix elements is the sine of the turn times
            // its axis. A turn of 0.02 rad in one step about a single axis gives about 0.02 here,
            // and asin times kSpinPerStep makes it -1 rad/s. The clamp keeps rounding from pushing
            // asin out of its domain; turns past a quarter circle per step cannot be told from
            // smaller ones.
            const float half[3] = {(d[5] - d[7]) * 0.5f, (d[6] - d[2]) * 0.5f, (d[1] - d[3]) * 0.5f};
            for (int i = 0; i < 3; ++i)
                state.m_AngularVelocity[i] = std::asin(std::clamp(half[i], -1.0f, 1.0f)) * kSpinPerStep;
        }
        // Stored after the difference is taken; done earlier, the relative turn would always be
        // zero.
        std::copy(state.m_Orientation, state.m_Orientation + 4, m_ChildOrientation);
    }
    // Without a joint rotation the local matrix is still the identity, so the position becomes
    // zero and the orientation stays as the base class left it.
    for (int i = 0; i < 3; ++i)
        state.m_Position[i] = local[12 + i];
}
} // namespace SimulationSystem
