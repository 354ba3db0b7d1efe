// The later stages of the systems damage, which act through per-type tables
// and chance rather than through holes: guns, stores, ammunition boxes,
// cockpit zones, access panels, the oxygen system and the turbochargers;
// the door breaking and the release order of the payload slots.
#include "aircraft/Plane.h"

#include "aircraft/PlaneDamageMessages.h"
#include "aircraft/PlaneDamageTables.h"
#include "aircraft/PlaneMessages.h"

#include "ballistics/AttachedObject.h"

#include "objects/BatchObject.h"
#include "objects/SimulationHost.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
constexpr float kGunHitDamage = 50;
constexpr float kAmmoBoxDamage = 80;
// The slope of the rise from kAmmoBoxDamage to full effect, about 1/920, so the full effect is
// reached at a damage of about 1000.
constexpr double kAmmoBoxScale = 0.0010869565;
constexpr double kLeastAmmoBoxFill = 0.1;
constexpr double kAmmoBoxChance = 0.03;
constexpr float kCockpitDamage = 10;
constexpr float kOxygenDamage = 20;
constexpr float kTurboDamage = 100;
constexpr float kManifoldDamage = 60;
// A door whose animation argument is above this counts as fully open or gone.
constexpr double kDoorOpen = 0.99;
// The break-up sound a panel breaking off makes.
constexpr double kPanelBreakUpSound = 0.5;
constexpr double kDoorThreshold = 0.25;
// Taken off the draw argument before it scales a door's chance, so a door has to be open by more
// than this to gain any.
constexpr double kDoorArgumentOffset = 0.125;
constexpr int32_t kSlotLimit = 99;

// A null part name matches nothing.
bool same(const char* a, const std::string& b) { return a && b == a; }

bool chance(double p) { return Kestrin::CRandomizer::instance().isEvent(p); }
} // namespace

// Runs the stages in turn. Guns, stores, cockpit, doors and oxygen do not end the run, so one hit
// can work on several of them. Ammunition boxes and turbochargers can claim the hit, which sets
// claimed and returns at once. Without a claim the result is kNotExists.
int32_t CPlane::hitLaterStages(int32_t attackerId, const char* part, int32_t count, float damage,
                               const Kestrin::SDirectHitToArmored* direct,
                               const Kestrin::SExplosionHitToArmored* explosion, bool& claimed)
{
    (void)direct;
    (void)explosion;
    // Cleared first, so the caller's old value cannot pass for a claim.
    claimed = false;
    const char* const function = DamageFunction::kHitSystems;
    // 7. Guns whose damage convex is the part.
    for (int32_t g = 0; g < kPlaneGuns; ++g)
    {
        const SPlaneGun& gun = m_aGuns[static_cast<size_t>(g)];
        // Guns without a damage convex are skipped. Several guns may name the same convex, and
        // each then makes its own draw.
        if (gun.damageConvex.empty() || !same(part, gun.damageConvex))
            continue;
        // A missing gun is reported whatever the damage, with its number counted from 1. Otherwise
        // the damage must be above 50 before the chance is drawn.
        if (!gun.gun)
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, DamageText::kGunNull, g + 1);
        else if (damage > kGunHitDamage && chance(m_dVulnerable * gun.probabilityOfHit))
            gun.gun->hit(1.0);
    }
    // 8. Stores hanging on the part.
    for (int32_t s = 0; s < kPayloadSlots; ++s)
    {
        const SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
        const SPayloadSlot& config = m_Config.payloadSlots[static_cast<size_t>(s)];
        // Both attached and released slots can lose their store here, but only where the slot's
        // push chance is above 0.
        if ((slot.state != SLOT_ATTACHED && slot.state != SLOT_RELEASED) || !(config.damagedPushProp > 0) ||
            !same(part, config.convex))
            continue;
        // The draw is held within 0 to 1, so a slot with a push chance of 1 loses its store on
        // every hit.
        const float r = std::clamp(static_cast<float>(std::rand()) / 32767.0f, 0.0f, 1.0f);
        if (r <= config.damagedPushProp)
            knockOffStore(s);
    }
    // 9. Ammunition boxes.
    int32_t gun = kAmmoIgnored;
    const EDamageLookup box = findAmmunitionBox(m_planeType, part, m_uWeaponMode, gun);
    if (box == DAMAGE_BAD_TYPE)
        CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, function, "%s", DamageText::kAssert);
    else if (box == DAMAGE_FOUND)
    {
        // A box takes the hit whether or not it goes off, so the cockpit, door, oxygen and
        // turbocharger stages are passed over. With kAmmoIgnored the result is 0 and no gun
        // suffers.
        claimed = true;
        return gun == kAmmoIgnored ? 0 : detonateAmmunitionBox(attackerId, gun, damage);
    }
    // 10. Cockpit zones.
    int32_t zone = 0;
    double probability = 0;
    // The table gives the zone and its weight. The weight only decides whether the zone is hit;
    // the zone then receives the damage in full.
    const EDamageLookup cockpit = findCockpitZone(m_planeType, part, zone, probability);
    if (cockpit == DAMAGE_BAD_TYPE)
        CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, function, "%s", DamageText::kAssert);
    else if (cockpit == DAMAGE_FOUND && damage > kCockpitDamage && m_pAeroplane &&
             chance(m_dDamageable * probability))
        m_pAeroplane->addCockpitDamage(zone, damage);
    // 11. Access doors and panels.
    if (const SDoorEntry* doors = findDoorEntry(m_planeType, part))
    {
        // A fixed door uses its table value as the chance. A scaled one multiplies it by how far
        // the draw argument has gone: 0.625 less 0.125 gives half the value. A conditional one
        // uses the full value, but only with the argument above 0.25.
        double p = doors->value;
        bool tried = true;
        // Without an aeroplane the argument counts as 0, which makes a scaled chance 0 and leaves
        // conditional doors untried.
        const double argument = doors->chance == DOOR_FIXED || !m_pAeroplane ? 0 : m_pAeroplane->getDrawArgument(doors->argument);
        if (doors->chance == DOOR_SCALED)
            p = argument > 0 ? Kestrin::CMathematics::limitValue(argument - kDoorArgumentOffset, 1.0) * doors->value : 0;
        else if (doors->chance == DOOR_CONDITIONAL)
            tried = argument > kDoorThreshold;
        // One part may belong to several doors, and each door draws for itself with the same
        // chance.
        for (size_t d = 0; tried && d < doors->doors.size(); ++d)
            accessDoorDamage(doors->doors[d], p);
    }
    // 12. The oxygen system.
    double weight = 0;
    const EDamageLookup oxygen = findOxygenWeight(m_planeType, part, weight);
    if (oxygen == DAMAGE_BAD_TYPE)
        CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, function, "%s", DamageText::kAssert);
    else if (oxygen == DAMAGE_FOUND)
    {
        // A missing system is reported only when the part has an oxygen weight, and whatever the
        // damage. After that each of the count hits makes its own draw, so one call can hit the
        // system several times.
        Kestrin::COxygenSystem* system = m_pAeroplane ? m_pAeroplane->getPointerToOxygenSystem() : nullptr;
        if (!system)
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                     DamageText::kOxygenNull);
        else if (damage > kOxygenDamage)
            for (int32_t i = 0; i < count; ++i)
                if (chance(m_dDamageable * weight))
                    system->hit();
    }
    // 13. Turbochargers and exhaust manifolds.
    auto turboOf = [this](int32_t engine) -> Kestrin::CTurboSupercharger* {
        // Engines count from 1 in this stage and from 0 in the physics engine. An engine that is
        // not a piston engine gives null, just as a missing aeroplane does.
        auto* piston = m_pAeroplane ? dynamic_cast<Kestrin::CPistonEngine*>(m_pAeroplane->getPointerToEngine(engine - 1))
                                    : nullptr;
        return piston ? piston->getPointerToTurboSupercharger() : nullptr;
    };
    if (m_planeType == 52 || m_planeType == 62)
    {
        // For these two types the stage claims every part that gets this far, even when the damage
        // is too small to hurt anything; the result is still kNotExists.
        claimed = true;
        Kestrin::CTurboSupercharger* turbo = turboOf(1);
        if (!turbo)
            return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                            DamageText::kTurboNull);
        if (std::strcmp(part, "~turbocomp") == 0)
        {
            if (damage > kTurboDamage)
                turbo->turboSuperchargerHit();
        }
        else if (damage > kManifoldDamage && chance(m_dDamageable * getExhaustManifoldWeight(part)))
            turbo->exhaustManifoldHit();
        return PlaneResult::kNotExists;
    }
    if (m_planeType == 57)
    {
        // The compressor's name gives the engine directly, 1 or 2, and 0 means that the part is no
        // compressor. The beams stand for the exhaust manifolds, left for engine 1 and right for
        // engine 2.
        const int32_t compressor = std::strcmp(part, "~turbocomp01") == 0 ? 1 : std::strcmp(part, "~turbocomp02") == 0 ? 2 : 0;
        const bool left = std::strcmp(part, "Beam_Lft_0") == 0 || std::strcmp(part, "Beam_Lft_1") == 0;
        const bool right = std::strcmp(part, "Beam_Rgt_0") == 0 || std::strcmp(part, "Beam_Rgt_1") == 0;
        const int32_t engine = compressor ? compressor : left ? 1 : right ? 2 : 0;
        if (engine == 0)
            return PlaneResult::kNotExists;
        Kestrin::CTurboSupercharger* turbo = turboOf(engine);
        // Unlike the types above, type 57 claims the hit only when the turbocharger really
        // suffers. A compressor hit of 100 or less falls through to kNotExists, unclaimed.
        if (compressor && damage > kTurboDamage)
        {
            claimed = true;
            if (!turbo)
                return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                                DamageText::kTurboNull);
            turbo->turboSuperchargerHit();
            return 0;
        }
        // The chance is drawn before the turbocharger is checked, so a missing one is reported
        // only when it would have been hit.
        if (!compressor && damage > kManifoldDamage && chance(m_dDamageable * 0.03))
        {
            claimed = true;
            if (!turbo)
                return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                                DamageText::kTurboNull);
            turbo->exhaustManifoldHit();
            return 0;
        }
    }
    return PlaneResult::kNotExists;
}

// Empties the slot and sends its store off with the aircraft's own motion plus a push. Without a
// dynamic body the store starts at rest.
void CPlane::knockOffStore(int32_t s)
{
    SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
    const SPayloadSlot& config = m_Config.payloadSlots[static_cast<size_t>(s)];
    double velocity[3] = {0, 0, 0};
    if (m_pDynamicBody)
    {
        // The speed is worked out at the body's origin, not at the slot, and turned into world
        // axes before the push is added in the same axes.
        const Kestrin::Vec3 v = m_pDynamicBody->toWorld(m_pDynamicBody->calcSpeed_ocsInPoint_ocs(Kestrin::Vec3(0, 0, 0)));
        const float* p = config.pushRange;
        const double length = std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]);
        // The push range gives only the direction; its length is divided out, and pushSpeed sets
        // the strength. A range of (0, -3, 4) becomes (0, -0.6, 0.8). A zero range is passed on as
        // it is, to avoid dividing by 0, and gives no push.
        const Kestrin::Vec3 push =
            m_pDynamicBody->toWorld(length > 0 ? Kestrin::Vec3(p[0] / length, p[1] / length, p[2] / length)
                                               : Kestrin::Vec3(p[0], p[1], p[2]));
        for (int i = 0; i < 3; ++i)
            velocity[i] = v[i] + slot.pushSpeed * push[i];
    }
    // The pointer is saved before the slot is cleared. A slot without a store is marked empty all
    // the same.
    CAttachedObject* store = slot.store;
    slot.state = SLOT_EMPTY;
    slot.hidden = false;
    slot.store = nullptr;
    if (!store)
        return;
    // The store leaves where it hangs, as it points now.
    double position[3];
    // Position and direction are read while the store still hangs on its carrier, and the position
    // is copied because getPosition gives only a pointer. Detaching comes next, and the motion is
    // set on the free store.
    std::copy(store->getPosition(), store->getPosition() + 3, position);
    const double* m = store->getWorldTransform();
    const float direction[3] = {static_cast<float>(m[0]), static_cast<float>(m[1]), static_cast<float>(m[2])};
    store->detachFromCarrier();
    const float v[3] = {static_cast<float>(velocity[0]), static_cast<float>(velocity[1]), static_cast<float>(velocity[2])};
    store->setMotion(position, v, direction);
}

// Returns 0 whenever the box does not go off, and also when it does; other results come only from
// a bad gun item. There must be a gun with rounds left and a damage above 80.
int32_t CPlane::detonateAmmunitionBox(int32_t attackerId, int32_t g, float damage)
{
    const char* const function = DamageFunction::kHitSystems;
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(g)];
    if (!gun.gun || gun.gun->getRoundsLeft() <= 0 || !(damage > kAmmoBoxDamage))
        return 0;
    // Rises from 0 at a damage of 80 to 1 at about 1000; 540 gives about 0.5.
    const double s = std::min((damage - kAmmoBoxDamage) * kAmmoBoxScale, 1.0);
    const int32_t belt = getGunAmmunitionIndex(g);
    if (belt < 0 || belt >= kGunAmmunitionKinds)
    {
        // A negative index is passed over quietly, as a gun without a belt; one past the end is
        // reported.
        if (belt >= kGunAmmunitionKinds)
            CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, function, "%s", DamageText::kAssert);
        return 0;
    }
    const SGunAmmunition& ammunition = m_aGunAmmunition[static_cast<size_t>(belt)];
    // The magazine in use counts along with the reserve: 200 rounds and 2 reserved magazines make
    // 600.
    const int32_t capacity = ammunition.roundsInMagazine * (ammunition.reservedMagazines + 1);
    // A capacity of 0 gives a fill of 0, which ends the matter at the next test. 300 rounds left
    // of 600 give 0.5.
    const double fill = capacity > 0 ? double(gun.gun->getRoundsLeft()) / capacity : 0;
    if (fill <= kLeastAmmoBoxFill)
        return 0;
    // A fuller box and a harder hit both raise the chance. A fill of 0.5 and a strength of 0.5
    // give 0.0075, times the aircraft's vulnerability.
    if (!chance(fill * s * kAmmoBoxChance * m_dVulnerable))
        return 0;
    // The gun is hit before the item is checked, so it suffers even if no detonation can be shown.
    gun.gun->hit(1.0);
    const int32_t item = gun.ammunitionItem;
    if (item < 0 || item >= m_nItems)
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                        DamageText::kAmmoItemOutOfRange, m_nItems - 1, item, g, getModelName().c_str());
    if (!m_apItems || !(*m_apItems)[static_cast<size_t>(item)])
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                        DamageText::kAmmoItemNull, item, getModelName().c_str());
    double point[3];
    // The box's position is held relative to its item, so it follows the item wherever that now
    // is.
    itemToWorld(item, gun.ammunitionPosition, point);
    int32_t size = 1;
    if (m_iContentType == 1 && m_planeType != 51)
    {
        const double r = Kestrin::CRandomizer::instance().getRandom();
        // With r between 0 and 1 the size grows with the fill and shrinks as r nears 1. A fill of
        // 1 and r of 0.5 give 1 + 2 = 3; a fill of 0.5 gives 1 + 1 = 2. The upper limit of 3 keeps
        // size - 1 within the sizes meant for kAmmoBox.
        size = std::min(1 - static_cast<int32_t>(std::trunc((r * r - 1) * fill * 3)), 3);
    }
    // With this set no detonation object is made, though the gun has already been hit.
    if (m_bExplosion)
        return 0;
    explosionPositionCorrection(point);
    ISimulationHost* host = getOwner();
    CBatchObject* detonation = host ? host->createBatchObject(DamageObject::kAmmoBox[size - 1], 0) : nullptr;
    if (!detonation)
        return 0;
    const TVec3f v = getAbsVelocity();
    // The detonation points against the direction of flight.
    const float direction[3] = {-v[0], -v[1], -v[2]};
    // The object is placed first, then given the attacker, then tied to the aircraft at the same
    // point so that it travels along.
    detonation->placeExplosionItem(direction, point, 0.0f, nullptr);
    detonation->setAttackerId(attackerId);
    detonation->attachBatchItemToBody(this, point);
    return 0;
}

// Opens the door for good, sounds the break and throws off a panel. The result is kNotExists when
// the draw fails or the door is already open, and 0 only when the panel has been made.
int32_t CPlane::accessDoorDamage(int32_t door, double probability)
{
    const char* const function = DamageFunction::kAccessDoorDamage;
    if (!m_pAeroplane)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, DamageText::kAirplaneNull,
                                        getPlaneClassName().c_str());
    if (!chance(probability) || getAnimationArg(door) > kDoorOpen)
        return PlaneResult::kNotExists;
    // Setting the argument to 1 also keeps a later hit from breaking the same door again, since
    // the test above then turns it away.
    setAnimationArg(door, 1.0f);
    // The break-up sound the sound collection polls, at most once a poll period.
    SPlaneSoundState& sound = m_SoundState;
    // Several doors broken by one hit share a single sound: the first sets the timer back to 0,
    // and the others find it too low.
    if (sound.breakUpTimer > sound.breakUpPeriod)
    {
        sound.breakUpTimer = 0;
        sound.breakUpValue = kPanelBreakUpSound;
    }
    double position[3], velocity[3];
    // From here on the door stays open and the sound stays set even if no panel can be made.
    if (m_pAeroplane->getLeafTrashPositionAndVelocity(door, position, velocity) != 0)
        return PlaneResult::kCannotCreate;
    ISimulationHost* host = getOwner();
    CBatchObject* panel = host ? host->createBatchObject(DamageObject::kPanel, 0) : nullptr;
    if (!panel)
        return PlaneResult::kCannotCreate;
    panel->setPosition(position);
    const float v[3] = {static_cast<float>(velocity[0]), static_cast<float>(velocity[1]), static_cast<float>(velocity[2])};
    panel->setTrashVelocity(v, 0.0f);
    // The panel is turned by the same velocity it flies off with.
    panel->setTrashOrientation(v, true);
    return 0;
}

// A slot is blocked while any slot in its blockHolders list still has its store attached; released
// and empty ones do not hold it back. A slot number out of range counts as not blocked.
bool CPlane::isPayloadSlotBlocked(int32_t slot) const
{
    if (slot < 0 || slot > kSlotLimit)
        return false;
    const std::vector<int32_t>& before = m_Config.payloadSlots[static_cast<size_t>(slot)].blockHolders;
    for (size_t i = 0; i < before.size() && i < static_cast<size_t>(kPayloadSlots); ++i)
    {
        // The first entry outside 0 to 99 ends the list, so nothing behind it is read: with 3, -1,
        // 5 only slot 3 can block.
        if (before[i] > kSlotLimit || before[i] < 0)
            break;
        if (m_Stores->slots[static_cast<size_t>(before[i])].state == SLOT_ATTACHED)
            return true;
    }
    return false;
}
} // namespace SimulationSystem
