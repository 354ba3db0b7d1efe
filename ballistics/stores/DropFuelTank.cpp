// The drop tank: mirroring the aircraft, the drop, the free life (water,
// leak, tumbling, timers), its effect arguments, contacts and replica state.
#include "ballistics/stores/DropFuelTank.h"

#include "ballistics/BatchExplosion.h"
#include "ballistics/BatchHost.h"
#include "ballistics/StoreCarrier.h"
#include "ballistics/stores/ParachutedContainer.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/win/Rand.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Explosion.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/PipelineSystem.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Collision::Vec3f;

namespace
{
constexpr size_t kConfigTextLimit = 120;
// One step is 1/2048, and a 16-bit half tops out just under 32.
constexpr float kEffectScale = 2048.0f;
constexpr float kFxTopSpeed = 250.0f;
constexpr float kLeakSwitchSpeed = 20.0f;
constexpr float kFireSwitchSpeed = 10.0f;
// The step is per call, not per second: a full fade takes about twenty calls.
constexpr float kBlendStep = 0.05f;
constexpr float kLandDropSpeed = 10.0f;       // m/s of a contact that leaves a ground-impact object
constexpr float kBurningVehicleFire = 0.01f;  // fire intensity of a vehicle that sets a tank alight
constexpr float kMinCatchLeak = 0.01f;
constexpr float kFuelShowMass = 10.0f;        // kg below which a burning tank's fire shows from its fuel
constexpr float kDefaultDryShare = 0.25f;
constexpr uint16_t kEffectFlags = 0x201;
constexpr uint16_t kEffectsCommandFlags = 2;

// A null text becomes an empty string, so later code only has to test empty().
std::string limited(const char* text) { return std::string(text ? text : "").substr(0, kConfigTextLimit); }
} // namespace

float effectAnimationValue(float switchSpeed, float speed, float intensity)
{
    if (speed > switchSpeed)
        return std::min((speed - switchSpeed) / (kFxTopSpeed - switchSpeed), 1.0f) * intensity * 0.89f + 0.11f;
    return intensity * 0.08f + 0.01f;
}

// Leak 0.5 and fire 0.25 while burning give 1024 and 512, so the word is 0x02000400.
uint32_t packTankEffects(float leak, float fire, bool onFire)
{
    // Each half holds 0..0xFFFF: a larger value would spill into the other.
    const auto half = [](float value) {
        const float scaled = value * kEffectScale;
        // The value is made finite and clamped before the cast, because converting an out-of-range
        // float to an integer is undefined. The fraction is cut off.
        return static_cast<uint32_t>(std::clamp(std::isfinite(scaled) ? scaled : 0.0f, 0.0f, 65535.0f));
    };
    return half(leak) | (onFire ? half(fire) << 16 : 0u);
}

void unpackTankEffects(uint32_t word, float& leak, float& fire, bool& onFire)
{
    leak = static_cast<float>(word & 0xFFFFu) / kEffectScale;
    // There is no separate fire bit: anything in the upper half means burning, which is why
    // packing leaves that half zero when there is no fire.
    onFire = word > 0xFFFFu;
    fire = static_cast<float>(word >> 16) / kEffectScale;
}

CDropFuelTank::CDropFuelTank(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : TDamagedStore(gid, networkType, owner, GOT_DROP_FUEL_TANK)
{
}

CDropFuelTank::~CDropFuelTank() = default;

// The base result is kept and returned whatever follows. A null reader leaves the delays,
// arguments and masses at their member defaults.
bool CDropFuelTank::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    const bool result = TDamagedStore::init(reader, attributes);
    setWindOwner(this);
    loadWindConfig(reader);
    if (!reader)
        return result;
    // These are lengths in ticks; update() turns them into deadlines on the first free frame.
    m_iLifeDelay = storeTicks(reader->GetVarFloat("LifeTimeDelay", 600.0f));
    m_iLandedDelay = storeTicks(reader->GetVarFloat("LandedDelay", 60.0f));
    m_iLeakArg = reader->GetVarInt("LeakArg", m_iLeakArg);
    m_iFireArg = reader->GetVarInt("FireArg", m_iFireArg);
    m_fMaxVelocity = reader->GetVarFloat("MaxVelocity", m_fMaxVelocity);
    m_sLandDrop = limited(reader->GetVarString("OnDropLandScript", ""));
    m_Water.splashScript = limited(reader->GetVarString("OnDropWaterScript", ""));
    m_sExplosion = limited(reader->GetVarString("ExplosionScript", ""));
    const float mass = getConfiguredMass();
    // Dry and fuel mass always add up to the configured mass here: 400 kg splits into 100 dry and
    // 300 fuel.
    m_fDryMass = kDefaultDryShare * mass;
    m_fFuelMass = mass - m_fDryMass;
    if (reader->GetVar("DryMass"))
    {
        m_fDryMass = reader->GetVarFloat("DryMass", kDefaultDryShare * mass);
        m_fFuelMass = mass - m_fDryMass;
    }
    // Read last, so FuelMass wins when both keys are given: mass 400, DryMass 80 and FuelMass 350
    // end as 350 fuel and 50 dry.
    if (reader->GetVar("FuelMass"))
    {
        m_fFuelMass = reader->GetVarFloat("FuelMass", (1.0f - kDefaultDryShare) * mass);
        m_fDryMass = mass - m_fFuelMass;
    }
    return result;
}

// Ties the tank to its place on the aircraft: the item index goes with the push of a hit, the part
// name addresses hits in the fuel system, and the two argument indices are what update() reads
// while the tank hangs.
void CDropFuelTank::setCarrierBinding(int32_t itemIndex, const char* tankPartName, int32_t leakArgIndex,
                                      int32_t fireArgIndex)
{
    m_iCarrierItem = itemIndex;
    m_sTankPartName = tankPartName ? tankPartName : "";
    m_iCarrierLeakArg = leakArgIndex;
    m_iCarrierFireArg = fireArgIndex;
}

// Hands the aircraft's last figures to the tank for its free life. With 300 kg of fuel, 100 kg dry
// and an amount of 0.5, the body weighs 250 kg.
bool CDropFuelTank::setDropState(float fuelMass, float fuelAmount, float leak, float fire)
{
    m_fFuelMass = fuelMass;
    // The amount is the share of a full tank that is left, as the leak step
    // and the render mass read it.
    m_fFuelAmount = std::clamp(std::isfinite(fuelAmount) ? fuelAmount : 0.0f, 0.0f, 1.0f);
    m_fLeak = leak;
    setFire(fire, fire > 0.0f);
    setConfiguredMass(m_fFuelMass * m_fFuelAmount + m_fDryMass);
    // Replicas take the amount from this command, in updateReplicaImage().
    setCommand(CMD_TANK_FUEL_AMOUNT, m_fFuelAmount, 0);
    // From here on update() no longer copies leak and fire from the aircraft, even while the
    // parent is still set.
    m_bReleased = true;
    return true;
}

// Flag and intensity live in the water state, so the terrain's water contact works on the same
// fire as the tank.
void CDropFuelTank::setFire(float fire, bool onFire)
{
    m_Water.fireIntensity = fire;
    m_Water.burning = onFire ? 1 : 0;
}

// A hung tank copies its leak and fire from the aircraft; a free one runs water, leak and timers.
// Both then publish the effects word and run the base update, except when the free tank is marked
// for removal, which returns first.
void CDropFuelTank::update(float dt)
{
    if (getParent())
    {
        if (IStoreCarrier* carrier = carrierOf(*this); carrier && !m_bReleased)
        {
            if (m_iCarrierLeakArg >= 0)
                m_fLeak = carrier->getArgumentValue(m_iCarrierLeakArg);
            if (m_iCarrierFireArg != 0)
            {
                const float fire = carrier->getArgumentValue(m_iCarrierFireArg);
                setFire(fire, fire > 0.0f);
            }
        }
    }
    else
    {
        // burst() only sets the flag during a contact; the tank itself goes here, in its next free
        // update.
        if (m_bExploded)
        {
            markForRemoval(true);
            return;
        }
        // Comes before the leak step, which must see whether the tank is in water: no fuel is lost
        // there.
        updateDropTankWaterContact(*this, *this, m_Water);
        if (!m_Water.inWater && m_fLeak > 0.0f && m_fFuelAmount > 0.0f)
        {
            // The leak is a share of the full tank per second: leak 0.02 over 0.5 s takes 0.01,
            // which is 3 kg of a 300 kg filling. The amount stops at zero.
            m_fFuelAmount = std::max(m_fFuelAmount - m_fLeak * dt, 0.0f);
            setConfiguredMass(m_fFuelMass * m_fFuelAmount + m_fDryMass);
            updateMassProperties();
        }
        const int32_t tick = getBodyTicks();
        // -1 means not set yet, so each deadline is fixed once, counted in body ticks from the
        // first free frame.
        if (m_iRemovalTick < 0)
            m_iRemovalTick = tick + m_iLifeDelay;
        // For the first kStoreWakeTicks ticks after release a frozen or disabled body is woken
        // again, so the tank cannot stay asleep in the air.
        if (m_iWakeTick < 0)
            m_iWakeTick = tick + kStoreWakeTicks;
        else if (tick < m_iWakeTick && (isFrozen() || !isEnabled()))
            unfreeze();
        // Set on the first free frame whatever the speed: a tank goes the
        // landed delay after its release.
        if (m_iLandedTick < 0)
            m_iLandedTick = tick + m_iLandedDelay;
        // Whichever deadline passes first removes the tank. The test is strict: a deadline of 3100
        // removes it at tick 3101.
        if ((m_iLandedTick >= 1 && m_iLandedTick < tick) || (m_iRemovalTick >= 1 && m_iRemovalTick < tick))
        {
            markForRemoval(true);
            return;
        }
    }
    // Sent while hung as well as free, since a replica takes its leak and fire from this word
    // alone.
    setCommandValue(CMD_TANK_EFFECTS, packTankEffects(m_fLeak, m_Water.fireIntensity, m_Water.burning != 0),
                    kEffectsCommandFlags);
    CSolidAttachedObject::update(dt);
}

// Runs as the tank's wind step: damping in water, then the tumble, then the ordinary drag, which
// is applied in any case.
void CDropFuelTank::applyLeakDrag(float dt)
{
    Collision::SRigidState& state = getState();
    if (m_Water.inWater)
    {
        // The factors act per call and do not depend on dt: ten calls leave about 60% of the
        // velocity.
        state.spin = state.spin * 0.99f;
        const float damped[4] = {state.velocity[0] * 0.95f, state.velocity[1] * 0.95f, state.velocity[2] * 0.95f, 0};
        setVelocity(damped);
    }
    const float s = state.velocity.lengthSquared();
    // s is the squared speed, so the tumble needs more than 1 m/s. A tumble rate of zero turns it
    // off.
    if (s > 1.0f && m_fTumbleRate > 0.001f)
    {
        // The direction starts as zero, so nothing tumbles until the timer first passes the
        // period; after that a new direction is drawn each time it does.
        if (m_fTumbleTimer > m_fTumblePeriod)
        {
            // Three draws are spent before the direction's own three.
            for (int i = 0; i < 3; ++i)
                (void)win::rand();
            // A draw of 0 gives -0.5 and one of 32767 gives 0.5, so the tumble can go either way
            // on each axis.
            for (float& component : m_TumbleDirection)
                component = static_cast<float>(win::rand()) / 32767.0f - 0.5f;
            m_fTumbleTimer = 0.0f;
        }
        m_fTumbleTimer += dt;
        // Grows with the square of the speed and as the tank empties: at 100 kg of a full 400 the
        // root is 2, so it tumbles twice as hard. At 50 m/s, rate 1 and dt 0.02 the scale is then
        // 0.1. The floor of 1 kg keeps the divisor from reaching zero.
        const float scale =
            s * m_fTumbleRate * dt * 0.001f * std::sqrt((m_fDryMass + m_fFuelMass) / std::max(state.mass, 1.0f));
        for (int i = 0; i < 3; ++i)
            state.spin[i] += m_TumbleDirection[i] * scale;
    }
    applyDrag(dt);
}

// Index 1 is the fire, any other index the leak. An intensity is picked, weighted by the fire
// blend and mapped by speed. The two weights add up to 1, so the leak effect fades out as the fire
// effect fades in.
float CDropFuelTank::getEffectArgValue(int32_t index) const
{
    const bool fire = index == 1;
    const bool onFire = m_Water.burning != 0;
    // Without this return a tank that does not leak would still show the lowest value of the
    // mapping.
    if (!fire && m_fLeak == 0.0f)
        return 0.0f;
    float speed = 0.0f;
    if (const CPhysicsBody* parent = getParent())
    {
        const float* v = parent->getVelocity();
        speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    }
    else
        speed = airVelocity().length();
    // Depends on whether the tank burns, not on which argument is asked for.
    const float switchSpeed = onFire ? kFireSwitchSpeed : kLeakSwitchSpeed;
    float intensity = 0.0f, weight = 0.0f;
    if (!getParent())
    {
        // The fuel left in kg limits what a free tank shows. Not burning, it shows ten times the
        // leak, but 4 kg left caps that at 0.4. Burning with 3 kg left, a fire of 0.8 shows as
        // 0.3; with 1 kg left the floor raises 0.1 to 0.2.
        const float fuel = m_fFuelMass * m_fFuelAmount;
        if (!onFire)
            intensity = std::min(fuel * 0.1f, m_fLeak * 10.0f);
        else if (fuel < kFuelShowMass)
            intensity = std::max(std::min(fuel * 0.1f, m_Water.fireIntensity), 0.2f);
        else
            intensity = m_Water.fireIntensity;
        weight = fire ? m_fFireBlend : 1.0f - m_fFireBlend;
    }
    else if (fire)
    {
        // A hung tank shows the intensities as the aircraft gave them, without the fuel limits of
        // the free branch.
        intensity = onFire ? m_Water.fireIntensity : 0.0f;
        weight = m_fFireBlend;
    }
    else
    {
        intensity = m_fLeak;
        weight = 1.0f - m_fFireBlend;
    }
    const float d = weight * intensity;
    // Once a fire is out and its blend has faded, the argument drops to exactly 0 instead of
    // resting on the mapping's floor.
    if (fire && !onFire && d < 0.001f)
        return 0.0f;
    // The clamp is needed because ten times the leak can exceed 1: a leak of 0.3 gives 3.
    return effectAnimationValue(switchSpeed, speed, std::clamp(d, 0.0f, 1.0f));
}

void CDropFuelTank::stepFireBlend()
{
    const float towards = m_Water.burning ? kBlendStep : -kBlendStep;
    m_fFireBlend = std::clamp(m_fFireBlend + towards, 0.0f, 1.0f);
}

// Does not move the blend itself; the caller steps it first.
void CDropFuelTank::addEffectArgs(TAnimationVals& list) const
{
    addAnimationVal(list, m_iLeakArg, getEffectArgValue(0), kEffectFlags);
    addAnimationVal(list, m_iFireArg, getEffectArgValue(1), kEffectFlags);
}

void CDropFuelTank::collectArgValues(TAnimationVals& list)
{
    CSolidAttachedObject::collectArgValues(list);
    if (getParent())
    {
        // Under a parent that is not a store carrier the tank adds no effect arguments, and its
        // blend stands still.
        if (!carrierOf(*this))
            return;
        // Stepped before the test of the argument numbers, so the blend keeps up with the fire
        // even when neither effect is shown.
        stepFireBlend();
        if (m_iLeakArg < 0 && m_iFireArg < 0)
            return;
    }
    else
    {
        if (getAttachLocksArg() >= 0)
            addAnimationVal(list, getAttachLocksArg(), getAttachLocksValue(), kEffectFlags);
        stepFireBlend();
        if (m_iLeakArg < 0)
            return;
    }
    addEffectArgs(list);
}

void CDropFuelTank::collectAnimArgs(TArgTable& table)
{
    CAttachedObject::collectAnimArgs(table);
    const auto set = [&table](int32_t id, float value) {
        // The entry is overwritten whole: one already in the table loses its old value and flags.
        SAnimationVal& entry = table.findOrInsert(id);
        entry = SAnimationVal{id, value, 0.0f, kEffectFlags, 0, 0};
    };
    set(getAttachLocksArg(), getAttachLocksValue());
    stepFireBlend();
    if (m_iLeakArg < 0 && m_iFireArg == 0)
        return;
    set(m_iLeakArg, getEffectArgValue(0));
    set(m_iFireArg, getEffectArgValue(1));
}

// The receiving side of the two commands: the fuel amount sent at the drop and the effects word
// sent by update().
void CDropFuelTank::updateReplicaImage(float timeStep)
{
    CPhysicsBody::updateReplicaImage(timeStep);
    // Taken once, when the tank is free. The flag keeps later calls from putting the amount back
    // to its value at the drop.
    if (!m_bAmountReceived && !getParent())
    {
        // This integer only shows that the command has come; the share itself is the float read
        // from the table below.
        int32_t amount = -1;
        if (getCommand(CMD_TANK_FUEL_AMOUNT, &amount) && amount >= 0)
        {
            // What a peer sent is a share of a full tank: held to 0..1.
            const int i = getCommandTable().findIndex(CMD_TANK_FUEL_AMOUNT);
            const float amount = i < 0 ? 0.0f : getCommandTable().value(i).m_fValue;
            m_fFuelAmount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
            m_bAmountReceived = true;
        }
    }
    int32_t word = 0;
    // Without a word the leak and fire are cleared, not left at their last values.
    if (!getCommandValue(CMD_TANK_EFFECTS, &word))
        word = 0;
    bool onFire = false;
    float fire = 0.0f;
    unpackTankEffects(static_cast<uint32_t>(word), m_fLeak, fire, onFire);
    setFire(fire, onFire);
}

void CDropFuelTank::fillRootRenderState(SBodyRenderRecord& record)
{
    CSolidAttachedObject::fillRootRenderState(record);
    record.m_State.m_fMass = m_fFuelAmount * m_fFuelMass + getState().mass;
}

void CDropFuelTank::fillChildRenderState(SBodyRenderRecord& record)
{
    CSolidAttachedObject::fillChildRenderState(record);
    record.m_State.m_fMass = m_fFuelAmount * m_fFuelMass + getState().mass;
}

float CDropFuelTank::getAttachLocksValue() const { return getParent() && isAttached() ? 0.0f : 1.0f; }

// Works on the velocity relative to the body that was hit. Fire is caught before the burst is
// tested, so a tank set alight by this contact can burst in it.
bool CDropFuelTank::resolveContact(SContactPoint& contact)
{
    Vec3f v = getState().velocity;
    const Vec3f n(contact.m_Normal[0], contact.m_Normal[1], contact.m_Normal[2]);
    CPhysicsBody* other = contact.m_pHitBody;
    Vec3f otherVelocity;
    if (other)
    {
        const float* ov = other->getVelocity();
        otherVelocity = Vec3f(ov[0], ov[1], ov[2]);
        v = v - otherVelocity;
        const auto* land = dynamic_cast<const IBurningVehicle*>(other);
        // The fire starts with the strength of the leak, which is raised to at least 0.01 first,
        // so a tank that did not leak begins with both at 0.01.
        if (land && land->getFireIntensity() > kBurningVehicleFire && !m_Water.burning)
        {
            m_fLeak = std::max(m_fLeak, kMinCatchLeak);
            setFire(m_fLeak, true);
        }
    }
    // The whole relative speed counts, not just the part along the normal, so a fast glancing
    // contact passes the limits too.
    const float speed = v.length();
    ISimulationHost* host = getOwner();
    if (speed > kLandDropSpeed && !m_Water.inWater && host && !m_sLandDrop.empty())
        if (auto* body = dynamic_cast<CPhysicsBody*>(host->createObject(m_sLandDrop.c_str(), 1, SObjectAttr{})))
            body->setPosition(contact.m_Point);
    // The flag allows one burst only: further contacts may come before the next update removes the
    // tank.
    if (m_Water.burning && !m_bExploded && speed > m_fMaxVelocity)
        burst(contact);
    if (speed > m_fMaxVelocity)
    {
        const Vec3f vHat = speed > 0.0f ? v / speed : v;
        if (n.dot(vHat) > 0.0f)
        {
            // Halves the velocity and turns back the part along the normal. At 20 m/s straight
            // along n with a limit of 10, a is 10 and b is 4, so 10 - 14 leaves 4 m/s the other
            // way.
            const float a = 0.5f * v.dot(n);
            const float b = std::min(std::max(0.5f * a - 1.0f, 0.0f), m_fMaxVelocity);
            v = v * 0.5f - n * (a + b);
            getState().spin[2] = 0.25f * v.length() + 0.5f * getState().spin[2];
        }
        // The bounce was worked out relative to the other body, so its velocity is added back
        // before the result is stored.
        if (other)
            v = v + otherVelocity;
        // The contact record gets the same velocity as the body, so the two agree when the solid
        // contact runs.
        for (int i = 0; i < 3; ++i)
            contact.m_OwnVelocity[i] = v[i];
        const float set[4] = {v[0], v[1], v[2], 0.0f};
        setVelocity(set);
    }
    return CSolidAttachedObject::resolveContact(contact);
}

// The tank's state changes first, so it counts as exploded and is removed even when no explosion
// can be made.
void CDropFuelTank::burst(const SContactPoint& contact)
{
    m_bExploded = true;
    m_fLeak = 1.0f;
    m_fFuelAmount = 0.0f;
    m_Water.fireIntensity = 0.0f;
    auto* host = dynamic_cast<IBatchHost*>(getOwner());
    // Room for a whole explosion item is asked for, because the header is cast to that type below.
    auto* item = host && !m_sExplosion.empty() ? static_cast<SBatchItemHeader*>(host->createBatchItem(
                                                     m_sExplosion.c_str(), sizeof(SBatchExplosionItem)))
                                               : nullptr;
    if (!item)
        return;
    // The script may name a batch of another kind; only an explosion item is placed.
    if (dynamic_cast<CBatchExplosionHandler*>(item->m_pHandler))
    {
        const float* n = contact.m_Normal;
        const float down[3] = {-n[0], -n[1], -n[2]};
        const float none[3] = {0.0f, 0.0f, 0.0f};
        // Half a unit from the contact point along its normal: height 10 on level ground becomes
        // 10.5.
        const double at[3] = {contact.m_Point[0] + 0.5 * n[0], contact.m_Point[1] + 0.5 * n[1],
                              contact.m_Point[2] + 0.5 * n[2]};
        // Only a nearly upright normal, within about 18 degrees, passes a direction; otherwise it
        // is a zero vector.
        CBatchExplosionHandler::placeExplosionItem(reinterpret_cast<SBatchExplosionItem*>(item),
                                                   n[1] > 0.95f ? down : none, at, 0.0f, nullptr);
    }
    item->m_uFlags |= BATCH_REPLICATE;
}
// --- hits: handed on to the aircraft's fuel system ---

namespace
{
// Shell types that carry an explosive filling.
bool isShell(int32_t type) { return type == 1 || type == 2 || type == 3 || type == 7 || type == 8; }
} // namespace

// The damage part takes the hit first, whether the tank hangs or not. Only under a carrier does
// the hit go further, as a push on the aircraft and as a record for its fuel system.
void CDropFuelTank::onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                          const double* position, const float* normal, const float* velocity, int32_t hitId)
{
    if (result)
        *result = SHitResult{};
    if (!hit)
        return;
    CDamage::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
    Kestrin::ArmorParameters params[Kestrin::CBullet::kSpeedPoints] = {};
    const CFGREADER* ammo = shot ? ammoConfig(shot->m_pAmmoPath) : nullptr;
    Kestrin::CBullet::readArmorParameters(ammo, false, Kestrin::ARMOR_KIND_ROUND, params, true);
    // Without an ammo configuration the mass is 0, so there is no push, and the type falls back to
    // 2, which counts as a shell.
    const float mass = ammo ? ammo->GetVarFloat("Mass", 0.0f) : 0.0f;
    // An R of 0.01 gives a calibre of 20.
    const float calibre = ammo ? ammo->GetVarFloat("R", 0.0f) * 2000.0f : 0.0f;
    const int32_t shellType = ammo ? ammo->GetVarInt("shellType", 2) : 2;
    IStoreCarrier* carrier = carrierOf(*this);
    if (!carrier || !position || !velocity)
        return;
    const TVec3f own = getVelocityAt(position);
    // Taken relative to the struck point of the tank, so the aircraft's own motion changes both
    // push and damage.
    const float u[3] = {velocity[0] - own[0], velocity[1] - own[1], velocity[2] - own[2]};
    const float m = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (m > 0.1f && mass > 0.0f)
    {
        // Half the round's momentum: 0.1 kg at 800 m/s gives 40. This comes before the
        // vulnerability test, so an invulnerable aircraft is still pushed.
        const float push[3] = {0.5f * mass * u[0], 0.5f * mass * u[1], 0.5f * mass * u[2]};
        carrier->addExternalForce(m_iCarrierItem, position, push);
    }
    // Written as a negated comparison so that a NaN factor stops here too.
    if (!(carrier->getVulnerabilityFactor() > 0.0f))
        return;
    Kestrin::CPipelineSystem* fuel = carrier->getFuelSystem();
    if (!fuel)
    {
        Kestrin::CDebugInfo::errorMessage(kTankNullPointerResult, true, true, __LINE__, kTankBeamHitFunction,
                                          kTankNoFuelSystemText, carrier->getModelName());
        return;
    }
    Kestrin::SDirectHitToArmored record;
    record.m_iHitId = hitId;
    record.m_iAttackerId = attackerId;
    record.m_iShell = isShell(shellType) ? 1 : 0;
    record.m_fCalibre = calibre;
    for (int i = 0; i < 3; ++i)
        record.m_Velocity[i] = u[i];
    record.m_fDamage = Kestrin::CBullet::getDamageBySpeed(params, m, 0.0f);
    record.m_fDamage2 = record.m_fDamage;
    fuel->directHit(m_sTankPartName.c_str(), record);
}

// As with a hit, the damage part comes first and a free tank goes no further. Under a carrier the
// blast point and wave are registered, then blast and fragment damage go to the fuel system in one
// record.
void CDropFuelTank::onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                                const SHitPart* shape, const double* target, const float* normal)
{
    if (!explosion || !position || !shape || !target || !normal)
        return;
    const Kestrin::ArmorParameters* blast = explosion->getArmorParametersSpec1();
    const Kestrin::ArmorParameters* fragments = explosion->getArmorParametersSpec2();
    if (!blast && !fragments)
        return;
    CDamage::onExplosion(explosion, position, attackerId, shape, target, normal);
    IStoreCarrier* carrier = carrierOf(*this);
    if (!carrier || carrier->getVulnerabilityFactor() == 0.0f)
        return;
    // Comes before the explosion counter is read for the record further down.
    carrier->registerExplosionPoint(position);
    // A replica carrier makes no blast wave, nor does an explosion without TNT equivalent. A
    // missing atmosphere is reported but does not stop the fuel system's hit.
    if (!carrier->isCarrierReplica() && explosion->getTntEquivalent() > 0.0f)
    {
        if (Kestrin::IAtmosphere* air = Kestrin::CAtmosphere::instance())
        {
            if (Kestrin::CBlastWave* wave = air->createBlastWave(position))
                wave->init(position, explosion->getTntEquivalent(), 0.0f);
        }
        else
            Kestrin::CDebugInfo::errorMessage(kTankNullPointerResult, true, true, __LINE__, kTankSphereHitFunction,
                                              kTankNoAtmosphereText, carrier->getModelName());
    }
    Kestrin::CPipelineSystem* fuel = carrier->getFuelSystem();
    if (!fuel)
    {
        Kestrin::CDebugInfo::errorMessage(kTankNullPointerResult, true, true, __LINE__, kTankSphereHitFunction,
                                          kTankNoFuelSystemText, carrier->getModelName());
        return;
    }
    const SExplosionExposure exposure = computeExplosionExposure(position, target, normal);
    Kestrin::SExplosionHitToArmored record;
    // Scaled to a hundredth: a table value of 50 is passed on as 0.5.
    record.m_fBlastDamage = blast ? Kestrin::CBullet::getDamageByDistance(blast, exposure.m_fDistance, 0.0f) * 0.01f : 0.0f;
    if (fragments)
    {
        record.m_iFragments = countFragmentHits(explosion, exposure, shape, normal);
        // When no fragment strikes, the fragment damage and mass are not filled in.
        if (record.m_iFragments != 0)
        {
            record.m_fFragmentDamage = Kestrin::CBullet::getDamageByDistance(fragments, exposure.m_fDistance, 0.0f);
            if (const auto* type = dynamic_cast<const CBatchExplosionHandler*>(explosion))
                record.m_fFragmentMass = type->getFragmentMass();
        }
    }
    if (record.m_fBlastDamage == 0.0f && record.m_fFragmentDamage == 0.0f)
        return;
    record.m_iExplosion = carrier->getExplosionCounter();
    record.m_iAttackerId = attackerId;
    record.m_fBlastDamage2 = record.m_fBlastDamage;
    record.m_fFragmentDamage2 = record.m_fFragmentDamage;
    fuel->explosionHit(m_sTankPartName.c_str(), record);
}
} // namespace SimulationSystem
