// The aircraft's payload at run time: the payload variant, the fuses of the
// stores aboard, the bomb-bay doors, the loading of empty slots from the
// variant, the push of a released store out of its holder into free flight,
// holders that have gone, and the stores' place in the physics aeroplane's
// mass model and instrument record.
#include "aircraft/Plane.h"
#include "aircraft/PlaneAssert.h"

#include "aircraft/PlaneMessages.h"

#include "ballistics/AttachedObject.h"
#include "ballistics/Ballistics.h"
#include "ballistics/stores/DropFuelTank.h"
#include "ballistics/stores/ParachutedContainer.h"

#include "objects/GameObjectTypes.h"
#include "objects/SimulationHost.h"

#include "platform/core/ChangedStore.h"
#include "platform/math/Angles.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/ContentType.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// Drawing argument that shows the payload variant (variant / 128).
constexpr int32_t kPayloadArgument = 2043;
// A push range shorter than this (m) has no push.
constexpr float kShortestPush = 0.01f;
// The share of a rocket motor's thrust that pushes it along its holder.
constexpr double kPushThrustShare = 0.2;
// Force-feedback events of a store leaving: a rocket, any other store.
constexpr int32_t kFeedbackRocketGone = 5;
constexpr int32_t kFeedbackStoreGone = 4;

float lengthOf(const float v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// An aiming aid shows a prediction: its valid byte and its point.
void copyImpact(const SImpactPrediction& prediction, SAimingImpact& aid)
{
    aid.valid = prediction.valid;
    std::copy(prediction.point, prediction.point + 3, aid.point);
}

// An aid without a prediction, as every tick begins: written only where it
// showed one, so that the aids of an aircraft not aiming stay clean.
void clearImpact(SAimingImpact& aid)
{
    static constexpr double kNowhere[3] = {0, 0, 0};
    core::storeChanged(aid.valid, false);
    core::storeChanged(aid.point, kNowhere);
}

// The first matching type wins. A store that is none of the three, such as a plain bomb, is
// STORE_OTHER.
int32_t storeKindOf(const CAttachedObject& store)
{
    if (dynamic_cast<const CParachutedContainer*>(&store))
        return STORE_CONTAINER;
    if (dynamic_cast<const CRocket*>(&store))
        return STORE_ROCKET;
    if (dynamic_cast<const CDropFuelTank*>(&store))
        return STORE_DROP_TANK;
    return STORE_OTHER;
}
} // namespace

// Turns a vector from the site's axes into the aircraft's. The translation in elements 12 to 14 is
// left out, so this suits directions and offsets; a position needs it added, as pushReleasedStore
// does. Without a site the vector is copied unchanged.
void siteVector(const SAttachSite* site, const float in[3], double out[3])
{
    for (int j = 0; j < 3; ++j)
        out[j] = site ? in[0] * site->m_CurrentTransform[j] + in[1] * site->m_CurrentTransform[4 + j] +
                            in[2] * site->m_CurrentTransform[8 + j]
                      : in[j];
}

// An index out of range is reported and becomes variant 0; a variant without a name becomes 0
// silently. The result tells whether a variant was ever set here, not whether this call changed
// it.
bool CPlane::setPayloadVariant(int32_t variant)
{
    if (variant < 0 || variant >= kPayloadVariants)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, PlaneFunction::kSetPayloadVariant,
                                 PlaneText::kPayloadOutOfRange, kPayloadVariants - 1, variant, getModelName().c_str());
        variant = 0;
    }
    if (m_Config.payloadVariants[static_cast<size_t>(variant)].name.empty())
        variant = 0;
    // Choosing the current variant again does nothing, so the slots are not selected anew and no
    // command is sent.
    if (variant != m_iPayloadVariant)
    {
        selectPayloadVariant(variant);
        m_bPayloadSet = true;
        m_bConvergenceDone = false;
        // A network replica shows the variant through its drawing argument but does not publish
        // it. Both carry the same fraction: with 128 variants, number 32 goes out as 0.25.
        if (!isNetReplica())
            setCommandByte(CMD_PLANE_PAYLOAD, 0, std::min(1.0f, static_cast<float>(variant) / kPayloadVariants), 2);
        setAnimationArg(kPayloadArgument, std::min(1.0f, static_cast<float>(variant) / kPayloadVariants));
        markChanged();
    }
    return m_bPayloadSet;
}

// The order matters: payloadSimulation may load a slot or let a store go, and checkPayLoad then
// brings the physics aeroplane's mass model in line within the same step.
void CPlane::storesStep(double dt)
{
    if (isNetReplica() || !m_pAeroplane)
        return;
    bombsControl();
    rocketsControl();
    payloadSimulation(dt);
    checkPayLoad();
    setWeaponInfoToAeroplaneInstruments();
    bombsThrowSimulation(dt);
    rocketsLaunchSimulation(dt);
}

// A slot waits while a slot on its blockHolders list is still attached. A blocker that is released
// but still sliding out no longer counts.
bool CPlane::isPayloadSlotWaiting(int32_t slot) const
{
    if (slot < 0 || slot >= kPayloadSlots)
        return false;
    for (const int32_t other : m_Config.payloadSlots[static_cast<size_t>(slot)].blockHolders)
    {
        // The first index out of range ends the list; entries after it are not looked at.
        if (other < 0 || other >= kPayloadSlots)
            break;
        if (m_Stores->slots[static_cast<size_t>(other)].state == SLOT_ATTACHED)
            return true;
    }
    return false;
}

// One step of the stores: fuses, bay doors, then a pass over the slots that drops lost holders,
// finds the aiming predictions and advances release and reload. Without a stores release object,
// bombs count as live, the doors are told to close and an assert is reported.
void CPlane::payloadSimulation(double dt)
{
    Kestrin::CStoresRelease* release = m_pAeroplane ? m_pAeroplane->getPointerToStoresRelease() : nullptr;
    // Fuses: a bomb is live while the safety lever is below half; a rocket always.
    const bool safe = release && release->getBombExplosionFusePosition() >= 0.5;
    // Stores are loaded into the slots in use only.
    for (int32_t s = 0; s < m_Config.payloadSlotsInUse; ++s)
    {
        SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
        if (slot.state != SLOT_ATTACHED || !slot.store)
            continue;
        if (auto* ballistic = dynamic_cast<CBallistics*>(slot.store); ballistic && ballistic->getParameters())
            ballistic->getParameters()->m_bFuseActive = ballistic->getType() == GOT_ROCKET || !safe;
        // A negative fuseDelay leaves the stores' own hit delay untouched.
        if (m_Stores->fuseDelay >= 0)
            slot.store->setHitDelay(m_Stores->fuseDelay);
    }
    // A bay is blocked while a slot in it waits for another still aboard.
    for (const int32_t s : m_Config.payloadDoorSlots)
        m_BombDoor.setBlocked(m_Config.payloadSlots[static_cast<size_t>(s)].bombDoor, isPayloadSlotWaiting(s));
    // The pilot's door command moves the bays that have doors.
    const bool doorsOpen = release && release->getBombDoorsFlag();
    for (int32_t bay = 0; bay < m_BombDoor.getNumStages(); ++bay)
        if (m_BombDoor.hasDoors(bay))
            m_BombDoor.setState(bay, doorsOpen ? DOOR_OPENING : DOOR_CLOSING);
    if (doorsOpen)
        m_BombDoor.markChanged();
    // Hidden flags are refreshed only when simulate returns true. An attached store is hidden
    // while its bay is valid and at position 0 or less, so it appears as soon as the doors begin
    // to open.
    if (m_BombDoor.simulate(static_cast<float>(dt)))
        for (const int32_t s : m_Config.payloadHiddenSlots)
        {
            SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
            const SPayloadSlot& config = m_Config.payloadSlots[static_cast<size_t>(s)];
            if (slot.state == SLOT_ATTACHED)
                slot.hidden = m_BombDoor.isValid(config.bombDoor) && m_BombDoor.getPosition(config.bombDoor) <= 0;
        }
    if (release)
        for (int32_t door = 0; door < kBombDoors; ++door)
            release->setBombDoorPosition(door, m_BombDoor.getPosition(door));
    else
        reportPlaneAssert(PlaneFunction::kSendBombDoorPosition, __LINE__);
    // Cleared before the slot pass, which fills an aid again only if it finds a suitable store.
    // Otherwise the last point would stay on show after the store had gone.
    clearImpact(m_AimingRecord->bombImpact);
    clearImpact(m_AimingRecord->rocketImpact);
    clearImpact(m_AimingRecord->bombsightImpact);

    // The first attached bomb and the first attached rocket get the
    // impact predictions, while the bomb targeting is on.
    bool bombSearch = m_bBombTargeting;
    // Rockets and bombs are searched apart, so a rocket in an early slot does not use up the bomb
    // prediction. Each flag drops at the first attached store of its kind.
    bool rocketSearch = m_bBombTargeting;
    for (int32_t s = 0; isPayloadSlotInUse(m_Config, s); ++s)
    {
        SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
        // Only the slot a search is still open for keeps its prediction.
        const bool rocket = slot.store && slot.store->getType() == GOT_ROCKET;
        // A slot without a store counts with the bombs here. Slots after the chosen one lose their
        // prediction, so an old point does not linger in them.
        if (!(rocket ? rocketSearch : bombSearch))
            slot.impact.valid = false;
        // A holder whose part has gone takes its store with it, for good.
        if (const Collision::CConvexInstance* holder = getPayloadSlotConvex(s))
        {
            // The holder's part has gone with the airframe item it sits on.
            SPlanePart part;
            // The index is checked against the array before it is used. A part that cannot be
            // found, or that belongs to no item, does not count as gone.
            const bool gone = getPlanePart(holder, part) && part.itemIdx >= 0 && m_abItemExists &&
                              part.itemIdx < m_nItems && !m_abItemExists[part.itemIdx];
            if (gone)
            {
                if (slot.state != SLOT_EMPTY && slot.store && !m_bEffectsStopped)
                    slot.store->markForRemoval(true);
                // holderLost bars the slot from reloading for good, both in loadPayloadSlot and
                // where the reload timer is started. The switch below already sees this slot as
                // empty in the same pass.
                slot.state = SLOT_EMPTY;
                slot.impact.valid = false;
                slot.holderLost = true;
                slot.store = nullptr;
                m_PayloadConvexes[static_cast<size_t>(s)] = nullptr;
            }
        }
        switch (slot.state)
        {
        case SLOT_ATTACHED:
            if (slot.store && slot.store->getType() == GOT_ROCKET)
            {
                if (rocketSearch)
                {
                    rocketSearch = false;
                    calcRocketTargeting(s, dt);
                    if (m_bPlayerAboard && m_bImpactMarkers)
                        copyImpact(slot.impact, m_AimingRecord->rocketImpact);
                }
            }
            else if (bombSearch)
            {
                bombSearch = false;
                calcBombTargeting(s, dt);
                if (m_bPlayerAboard && m_bImpactMarkers && slot.impact.valid)
                    copyImpact(slot.impact, m_AimingRecord->bombImpact);
                const SSightSettings sight = getOwner() ? getOwner()->getSightSettings() : SSightSettings();
                // A sight setting of exactly 0 is passed as 1; other values go through unchanged.
                auto orOne = [](float value) { return value == 0 ? 1.0f : value; };
                calcBombsightTargeting(s, dt, orOne(sight.height), orOne(sight.speed), orOne(sight.windDirection),
                                       orOne(sight.windSpeed));
                // Unlike the two impact markers above, the bombsight point is copied whether or
                // not the player is aboard or the markers are on.
                copyImpact(slot.bombsight, m_AimingRecord->bombsightImpact);
            }
            break;
        case SLOT_RELEASED:
            slot.impact.valid = false;
            slot.hidden = false;
            // The delay is clamped to exactly 0, which this test relies on. With a delay of 0.05 s
            // and steps of 0.02 s it goes 0.03, 0.01, 0, and the push begins in the fourth step.
            if (slot.releaseDelay != 0)
            {
                slot.releaseDelay = std::max(0.0f, slot.releaseDelay - static_cast<float>(dt));
                break;
            }
            pushReleasedStore(s, dt);
            break;
        case SLOT_EMPTY:
            slot.impact.valid = false;
            // Loading happens in the step in which the timer runs out. A timer already at 0 does
            // not load, so a reloadTime of 0 gives no reload.
            if (slot.reloadTimer > 0)
            {
                slot.reloadTimer = std::max(0.0f, slot.reloadTimer - static_cast<float>(dt));
                if (slot.reloadTimer <= 0)
                    loadPayloadSlot(s);
            }
            // Starts the wait for the next store, also after a failed load, which is thereby tried
            // again. If the load has just succeeded, the timer is set too but stands still, since
            // it counts down only while the slot is empty; the next reload then takes the full
            // time.
            if (slot.reloadTimer <= 0 && m_bUnlimitedAmmo && !slot.holderLost)
                slot.reloadTimer = m_Config.payloadSlots[static_cast<size_t>(s)].reloadTime;
            break;
        default:
            break;
        }
    }
}

// Makes the store that the current variant names for slot s and hangs it on the holder. On failure
// the slot stays empty without a message.
void CPlane::loadPayloadSlot(int32_t s)
{
    SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
    if (slot.holderLost || m_iPayloadVariant < 0 || !getOwner())
        return;
    const SPayloadVariant& variant = m_Config.payloadVariants[static_cast<size_t>(m_iPayloadVariant)];
    // Entries are matched by their own index field, not by their place in the list, so a variant
    // may leave slots out.
    const auto entry = std::find_if(variant.bombs.begin(), variant.bombs.end(),
                                    [s](const SVariantBomb& bomb) { return bomb.index == s; });
    if (entry == variant.bombs.end() || entry->name.empty())
        return;
    SObjectAttr attributes;
    attributes.m_CountryID = getAttr().m_CountryID;
    attributes.m_BelongsToID = getGID();
    CGameObject* made = getOwner()->createObject(entry->name.c_str(), 0, attributes);
    // A null object also ends up as a null store, so a failed creation and an object of the wrong
    // type share the branch below.
    auto* store = dynamic_cast<CAttachedObject*>(made);
    if (!store)
    {
        // Nobody would own what is not a store.
        if (made)
            made->markForRemoval(true);
        return;
    }
    const SPayloadSlot& config = m_Config.payloadSlots[static_cast<size_t>(s)];
    // The new object has no carrier yet if this fails, so it is marked for removal instead of
    // being left loose in the world.
    if (!attachChild(store, config.attachIdx))
    {
        store->markForRemoval(true);
        return;
    }
    store->setAttachDirection(config.direction, config.rotation);
    slot.state = SLOT_ATTACHED;
    slot.store = store;
    slot.hidden = config.hideAttachedAmmo;
    slot.impact.timer = slot.bombsight.timer = 0;
    // Set at the first load and kept when the store leaves, so checkPayLoad can still tell a
    // rocket from a bomb once slot.store is null.
    if (slot.kind == STORE_UNKNOWN)
        slot.kind = storeKindOf(*store);
}

// Moves a released store one step along its holder or, once it has covered the push range, sets it
// free. The slot stays SLOT_RELEASED during the push, so this is called again each step. A slot
// whose store is missing simply becomes empty.
void CPlane::pushReleasedStore(int32_t s, double dt)
{
    SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
    const SPayloadSlot& config = m_Config.payloadSlots[static_cast<size_t>(s)];
    CAttachedObject* store = slot.store;
    if (!store)
    {
        slot.state = SLOT_EMPTY;
        return;
    }
    const float* p = config.pushRange;
    const float length = lengthOf(p);
    const int32_t bay = config.bombDoor;
    if (m_BombDoor.isValid(bay) && m_BombDoor.isPushedByStores(bay) && length >= kShortestPush)
    {
        // The store pushes the doors open as far as it has moved itself: 0.5 m along a range of 2
        // m gives 0.25. Doors already further open are left alone, so a store does not pull them
        // shut.
        const float f = slot.pushDistance / length;
        if (f > m_BombDoor.getPosition(bay))
        {
            if (m_BombDoor.getState(bay) < DOOR_OPEN && f > 1)
                m_BombDoor.setState(bay, DOOR_OPEN);
            // Marked as changed only when the doors leave the closed position, not at each step of
            // the push.
            if (m_BombDoor.getPosition(bay) <= 0)
                m_BombDoor.markChanged();
            m_BombDoor.setPosition(bay, std::clamp(f, 0.0f, 1.0f));
        }
    }
    // d is the push range turned into the aircraft's axes, still with its length in metres, so it
    // is divided by length wherever a unit direction is needed.
    const SAttachSite* site = getAttachSite(store);
    double d[3];
    siteVector(site, p, d);
    if (slot.pushDistance < length && length >= kShortestPush)
    {
        // Along the holder under the aircraft's acceleration, gravity and
        // a share of the store's own thrust.
        const Kestrin::Vec3& a = m_pDynamicBody->getAcceleration_ocs();
        // Gravity enters as an upward vector that is added to the aircraft's acceleration: the sum
        // is how the holder accelerates against a freely falling store.
        const double up[3] = {0, Kestrin::g_SeaLevelGravitation, 0};
        double g[3];
        m_pDynamicBody->calcVector_ocsByVector_bcs(up, g);
        double t[3] = {0, 0, 0};
        // Thrust counts only for a ballistic store with a positive mass, which also guards the
        // division. Other stores slide out under the aircraft's acceleration and gravity alone.
        if (const auto* ballistic = dynamic_cast<const CBallistics*>(store))
            if (const Kestrin::BulletParameters* bp = ballistic->getParameters(); bp && bp->m_fMass > 0)
                for (int i = 0; i < 3; ++i)
                    t[i] = d[i] * kPushThrustShare * bp->m_fEngineThrust / bp->m_fMass;
        float along = 0;
        for (int i = 0; i < 3; ++i)
            along += static_cast<float>((a[i] + g[i] - t[i]) * d[i]);
        // In steady level flight with a push of 1 m straight down and no thrust, along is about
        // -9.81, so a step of 0.02 s adds about 0.196 m/s. The distance below uses this new speed.
        // With an upward push the sign turns and the store is held back.
        slot.pushSpeed -= along / length * static_cast<float>(dt);
        slot.pushDistance += static_cast<float>(dt) * slot.pushSpeed;
        store->setAttachDirection(config.direction, config.rotation);
        // The store is pressed back against its holder, for instance in inverted flight. Speed and
        // distance return to 0 so that no backward speed builds up; the slot stays released and
        // tries again in the next step.
        if (slot.pushDistance < 0)
        {
            slot.pushSpeed = slot.pushDistance = 0;
            const float zero[3] = {0, 0, 0};
            store->setAttachOffset(zero);
        }
        else
        {
            // The offset follows p, in the holder's own axes, and not d: siteVector turns it into
            // the aircraft's axes later, and turning it twice would send it astray.
            const float offset[3] = {slot.pushDistance * p[0] / length, slot.pushDistance * p[1] / length,
                                     slot.pushDistance * p[2] / length};
            store->setAttachOffset(offset);
        }
        // The step that covers the last of the range ends here too; the store goes free in the
        // next call.
        return;
    }
    // Pushed out: the store flies free from where it hangs, at the
    // aircraft's velocity there plus its push.
    if (m_BombDoor.isValid(bay) && m_BombDoor.isPushedByStores(bay))
    {
        if (m_BombDoor.getState(bay) < DOOR_OPEN)
            m_BombDoor.setState(bay, DOOR_OPEN);
        if (m_BombDoor.getPosition(bay) <= 0)
            m_BombDoor.markChanged();
        // The doors are set fully open even where no push ran, as with a range shorter than
        // kShortestPush, so the store does not leave through closed doors.
        m_BombDoor.setPosition(bay, 1);
    }
    // The place is the site's translation plus the turned offset. Without a site it is the origin
    // of the aircraft's axes.
    double at_ocs[3] = {0, 0, 0};
    if (site)
    {
        const float* offset = store->getAttachOffset();
        double turned[3];
        siteVector(site, offset, turned);
        for (int i = 0; i < 3; ++i)
            at_ocs[i] = site->m_CurrentTransform[12 + i] + turned[i];
    }
    double at[3], v[3];
    m_pDynamicBody->calcPosition_bcsByPosition_ocs(at_ocs, at);
    pointVelocity(at, v);
    // d / length is the unit direction of the push, so pushSpeed adds exactly that speed. A range
    // too short has no usable direction and adds nothing.
    if (length >= kShortestPush)
    {
        double push_wcs[3];
        m_pDynamicBody->calcVector_bcsByVector_ocs(d, push_wcs);
        for (int i = 0; i < 3; ++i)
            v[i] += slot.pushSpeed * push_wcs[i] / length;
    }
    double heading_ocs[3];
    siteVector(site, config.direction, heading_ocs);
    double heading[3];
    m_pDynamicBody->calcVector_bcsByVector_ocs(heading_ocs, heading);
    // The store keeps the aircraft's bank: r from the orientation's rows.
    const double* m = m_pDynamicBody->getOrientation();
    // The clamp keeps asin from returning NaN when rounding takes the element slightly beyond 1.
    // asin covers only -90 to 90 degrees, so a negative m[4], the aircraft upside down, selects
    // the other half: 30 degrees becomes 150.
    double r = std::asin(std::clamp(m[7], -1.0, 1.0));
    if (m[4] < 0)
        r = Math::kPi - r;
    // Position, velocity and heading were worked out above, while the store still hung on its
    // site. If it does not come off, the slot returns to attached and the motion is not applied.
    if (store->detachFromCarrier())
    {
        slot.state = SLOT_EMPTY;
        slot.impact.valid = false;
        const float velocity[3] = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
        const float direction[3] = {static_cast<float>(heading[0]), static_cast<float>(heading[1]),
                                    static_cast<float>(heading[2])};
        store->setMotionWithRoll(at, velocity, direction, static_cast<float>(-r));
        slot.store = nullptr;
        // Cleared so that the next store loaded into this slot starts its push from rest at the
        // holder.
        slot.pushSpeed = slot.pushDistance = 0;
    }
    else
    {
        slot.state = SLOT_ATTACHED;
        slot.hidden = config.hideAttachedAmmo;
    }
}

// Brings the physics aeroplane's list of stores in line with the slots, and sends the player's
// force feedback when a store leaves.
void CPlane::checkPayLoad()
{
    if (!m_pAeroplane)
    {
        reportPlaneAssert(PlaneFunction::kCheckPayLoad, __LINE__);
        return;
    }
    // Nothing is registered during the first ticks; slots attached by then are picked up from tick
    // 2 on.
    if (getTickCount() < 2)
        return;
    Kestrin::CStoresRelease& release = *m_pAeroplane->getPointerToStoresRelease();
    // Asked again until it gives -1, so several tanks dropped since the last step are all handled
    // in this one.
    for (int32_t holder = release.getDroppedFuelTankHolderIdx(); holder != -1;
         holder = release.getDroppedFuelTankHolderIdx())
        dropFuelTank(holder);
    for (int32_t s = 0; isPayloadSlotInUse(m_Config, s); ++s)
    {
        const Collision::CConvexInstance* holder = getPayloadSlotConvex(s);
        if (!holder)
            continue;
        SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
        const SPayloadSlot& config = m_Config.payloadSlots[static_cast<size_t>(s)];
        SPlanePart part;
        if (!getPlanePart(holder, part))
        {
            reportPlaneAssert(PlaneFunction::kCheckPayLoad, __LINE__);
            continue;
        }
        Kestrin::SDropObject object;
        object.m_iItem = part.itemIdx;
        for (int i = 0; i < 3; ++i)
            object.m_Position[i] = config.attachPos[i];
        object.m_dCxaS = config.attachedBombCxaS;
        // Ballistic stores take their mass from their parameters, others from the object itself.
        // Without a store the mass stays at the default of SDropObject.
        if (slot.store)
        {
            if (const auto* ballistic = dynamic_cast<const CBallistics*>(slot.store))
            {
                if (const Kestrin::BulletParameters* bp = ballistic->getParameters())
                    object.m_dMass = bp->m_fMass;
                else
                    reportPlaneAssert(PlaneFunction::kCheckPayLoad, __LINE__);
            }
            else
            {
                object.m_dMass = slot.store->getMass();
                if (slot.kind == STORE_DROP_TANK)
                    object.m_iDropTank = config.dropTankID;
            }
        }
        if (slot.state == SLOT_ATTACHED)
        {
            // holderRegistered keeps the holder's own mass and drag from being added a second
            // time. It is set only once the element is accepted.
            if (slot.holderRegistered || release.attachDropObject(s, object) != 0)
                continue;
            if (slot.kind == STORE_DROP_TANK)
                attachDropFuelTank(s);
            Kestrin::SAdditionalElement element;
            element.m_iAttachPart = part.itemIdx;
            for (int i = 0; i < 3; ++i)
                element.m_Position[i] = config.attachPos[i];
            element.m_dMass = config.bombHolderMass;
            element.m_dCxaS = config.bombHolderCxaS;
            if (m_pAeroplane->attachAdditionalElement(element) < 0)
                reportPlaneAssert(PlaneFunction::kCheckPayLoad, __LINE__);
            else
                slot.holderRegistered = true;
        }
        else if (release.detachDropObject(s) == 0 && isPlayerControlled())
        {
            // The store's place, mass and whether it was a rocket (18 bytes).
            const bool rocket = slot.kind == STORE_ROCKET;
            // Reached by slots that are not attached, including one whose store is still sliding
            // out, when detachDropObject returns 0. Four floats fill bytes 0 to 15 and the rocket
            // word bytes 16 and 17. They are copied in one by one because a struct of these fields
            // would usually be padded to 20 bytes.
            uint8_t event[18] = {};
            const float values[4] = {config.attachPos[0], config.attachPos[1], config.attachPos[2],
                                     static_cast<float>(object.m_dMass)};
            std::memcpy(event, values, sizeof values);
            const uint16_t word = rocket ? 1 : 0;
            std::memcpy(event + 16, &word, sizeof word);
            sendFeedbackEvent(rocket ? kFeedbackRocketGone : kFeedbackStoreGone, event, sizeof event);
        }
    }
    if (Kestrin::SInstruments* instruments = m_pAeroplane->getPointerToInstruments())
    {
        instruments->bombDoors = m_BombDoor.getPhase();
        instruments->minSpeed = static_cast<float>(m_Config.minCAS);
        instruments->maxSpeed = static_cast<float>(m_Config.maxCAS);
    }
}

// Null when there is no physics aeroplane, when the selector points outside the slots, or when the
// selected slot holds no store, so callers must check the result.
CAttachedObject* CPlane::getSelectedPayloadObject() const
{
    if (!m_pAeroplane)
        return nullptr;
    const int32_t slot = m_pAeroplane->getPointerToCockpitInstruments()->getPayloadLists().m_iBombSelector;
    return slot >= 0 && slot < kPayloadSlots ? m_Stores->slots[static_cast<size_t>(slot)].store : nullptr;
}
} // namespace SimulationSystem
