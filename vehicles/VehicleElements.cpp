// The ground vehicle's named damage elements: its health as their weighted
// product, movement and the steering bias, mission and collision damage,
// the ammunition's fire and explosion, smoke, and the element states of
// network copies (command 103).
#include "vehicles/Vehicle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace SimulationSystem
{
namespace
{
// Health at or below this counts as gone, both for the published state bits and for movement.
constexpr float kDestroyed = 0.001f;
constexpr uint16_t kStateFlags = 2;
constexpr uint16_t kReplicaFlags = 0x200;
constexpr int kStateBits = 32;

// Indexed by EElement, so the order here must follow the enum; resolveElements matches the names
// without regard to case.
const char* const kElementNames[CVehicle::EL_COUNT] = {"hull",     "track_l",  "track_r",  "wheel_fl",
                                                       "wheel_fr", "wheel_rl", "wheel_rr", "engine",
                                                       "ammo",     "crew",     "turret",   "gun"};

// An element the vehicle does not have is never destroyed, so callers can pass a null slot of
// m_Named directly.
bool destroyed(const CVehicleDmgElement* e) { return e && !(e->getElementHealth() > kDestroyed); }
float healthOr(const CVehicleDmgElement* e, float fallback) { return e ? e->getElementHealth() : fallback; }

// A zero vector stays zero instead of being divided by its length.
void unit(const double* v, double* out)
{
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        out[i] = l > 0 ? v[i] / l : 0.0;
}
} // namespace

// Fills m_Named with plain pointers into the element list, which keeps ownership. It has to run
// again whenever that list changes, or the named slots would point at freed elements.
void CVehicle::resolveElements()
{
    std::fill(m_Named, m_Named + EL_COUNT, nullptr);
    // A name given twice: the last element wins.
    for (const auto& e : getElements())
        for (int i = 0; i < EL_COUNT; ++i)
            if (strcasecmp(e->getElementName().c_str(), kElementNames[i]) == 0)
                m_Named[i] = e.get();
    // One track or wheel is enough to set this. Without it, getLocalHealth and canMove leave the
    // running gear out altogether.
    m_bHasRunningGear = 0;
    for (int i = EL_TRACK_L; i <= EL_WHEEL_RR; ++i)
        if (m_Named[i])
            m_bHasRunningGear = 1;
    publishElementStates();
    markHealthDirty();
}

void CVehicle::publishElementStates()
{
    // Bit i stands for element i in list order, so owner and copy must hold the same list. Healths
    // 1, 0 and 0.5 give binary 101, which is 5.
    uint32_t bits = 0;
    const auto& elements = getElements();
    for (size_t i = 0; i < elements.size() && i < kStateBits; ++i)
        if (elements[i]->getElementHealth() > kDestroyed)
            bits |= 1u << i;
    setCommandValue(CMD_ELEMENT_STATES, bits, kStateFlags);
}

float CVehicle::getLocalHealth()
{
    if (!isHealthDirty())
        return getCachedHealth();
    clearHealthDirty();
    if (getElements().empty())
    {
        setCachedHealth(1);
        return 1;
    }
    // Publishing here ties command 103 to the recalculation: a changed health reaches the copies
    // once the dirty flag has brought the code this far.
    publishElementStates();
    auto h0 = [this](EElement which) { return healthOr(m_Named[which], 1); };
    float h = 1;
    // Hull, turret and gun only weaken the vehicle. A hull at 0.5 gives the factor 0.9 and at 0
    // still 0.8, while a turret or gun at 0 leaves 0.4.
    if (m_Named[EL_HULL])
        h *= 0.2f * h0(EL_HULL) + 0.8f;
    if (m_Named[EL_TURRET])
        h *= 0.6f * h0(EL_TURRET) + 0.4f;
    if (m_Named[EL_GUN])
        h *= 0.6f * h0(EL_GUN) + 0.4f;
    // Ammunition, engine and crew can each bring the health to 0 alone. The square root softens
    // partial damage to the first two: an engine at 0.25 counts as 0.5, a crew at 0.25 as 0.25.
    for (EElement rooted : {EL_AMMO, EL_ENGINE, EL_CREW})
    {
        if (!m_Named[rooted])
            continue;
        const float x = h0(rooted);
        if (x > 0)
            h *= rooted == EL_CREW ? x : std::sqrt(x);
        else
        {
            h = 0;
            if (rooted != EL_ENGINE)
                cancelCrewEscape();
        }
    }
    if (m_bHasRunningGear)
    {
        const CVehicleDmgElement* l = m_Named[EL_TRACK_L];
        const CVehicleDmgElement* r = m_Named[EL_TRACK_R];
        // Two tracks add up to 2 when intact; a single one counts by its own health, and none
        // counts as 1.
        const float tracks = l && r ? l->getElementHealth() + r->getElementHealth() : l ? l->getElementHealth()
                                                                                : r ? r->getElementHealth()
                                                                                    : 1.0f;
        const float fl = h0(EL_WHEEL_FL), fr = h0(EL_WHEEL_FR), rl = h0(EL_WHEEL_RL), rr = h0(EL_WHEEL_RR);
        // The wheels enter as sums over the rear axle, front axle, left side and right side, so
        // losing both wheels of one axle or side gives 0. Everything intact gives 2 x 2 x 2 x 2 x
        // 2 = 32, hence the division. One lost front wheel gives 2 x 1 x 1 x 2 x 2 = 8, a factor
        // of sqrt(8 / 32) = 0.5.
        const float p = std::max(0.0f, (rr + rl) * (fr + fl) * (rl + fl) * (rr + fr) * tracks);
        h = p > 0 ? h * std::sqrt(p / 32) : 0.0f;
    }
    setCachedHealth(h);
    return h;
}

void CVehicle::decreaseLife(float amount)
{
    const float c = std::clamp(amount, -1.0f, 1.0f);
    // A positive amount harms only ammunition and engine; a negative one repairs every element, so
    // -0.3 adds 0.3 to each, up to 1.
    if (c > 0)
    {
        for (EElement which : {EL_AMMO, EL_ENGINE})
            if (CVehicleDmgElement* e = m_Named[which])
                e->setElementHealth(std::clamp(e->getElementHealth() - c, 0.0f, 1.0f));
    }
    else
        for (const auto& e : getElements())
            e->setElementHealth(std::clamp(e->getElementHealth() - c, 0.0f, 1.0f));
    // The flag must be set first, since getLocalHealth would otherwise return the cached value.
    markHealthDirty();
    getLocalHealth();
}

int32_t CVehicle::applyCollisionDamageAt(float amount, const double* point)
{
    bool changed = false;
    for (EElement which : {EL_HULL, EL_ENGINE, EL_AMMO, EL_CREW, EL_TURRET, EL_GUN})
        if (CVehicleDmgElement* e = m_Named[which])
            changed |= e->applyElementCollisionDamage(amount);
    float shares[EL_WHEEL_RR + 1] = {};
    // Without an impact point each track and wheel takes the full amount.
    if (!point)
        std::fill(shares + EL_TRACK_L, shares + EL_WHEEL_RR + 1, amount);
    else
    {
        const double* p = getPosition();
        const double toPoint[3] = {point[0] - p[0], point[1] - p[1], point[2] - p[2]};
        double d[3];
        unit(toPoint, d);
        const double* f = m_Orientation;
        const double* s = m_Orientation + 8;
        // The share is the amount times the cosine between the direction to the impact and the
        // element's direction, a along the forward row and b along the side row. A hit straight
        // from the right gives the right track all of it and the right wheels about 0.71 of it.
        auto share = [&](double a, double b) {
            const double v[3] = {a * f[0] + b * s[0], a * f[1] + b * s[1], a * f[2] + b * s[2]};
            double u[3];
            unit(v, u);
            return static_cast<float>(amount * (d[0] * u[0] + d[1] * u[1] + d[2] * u[2]));
        };
        shares[EL_TRACK_L] = share(0, -1);
        shares[EL_TRACK_R] = share(0, 1);
        shares[EL_WHEEL_FL] = share(1, -1);
        shares[EL_WHEEL_FR] = share(1, 1);
        shares[EL_WHEEL_RL] = share(-1, -1);
        shares[EL_WHEEL_RR] = share(-1, 1);
    }
    // Elements facing away from the impact have a negative share and are spared. A point exactly
    // at the vehicle's position makes every share 0.
    for (int which = EL_TRACK_L; which <= EL_WHEEL_RR; ++which)
        if (m_Named[which] && shares[which] > 0)
            changed |= m_Named[which]->applyElementCollisionDamage(shares[which]);
    if (changed)
        markHealthDirty();
    // This is the number of elements the vehicle has, not of those damaged.
    return static_cast<int32_t>(getElements().size());
}

bool CVehicle::canMove() const
{
    const float disable = getDisableHealth();
    if (!(getHealth() > disable))
        return false;
    // The element test is remembered for one disable limit, compared bit by bit; the overall
    // health above is checked on every call.
    if (!m_MoveMemo.valid || std::memcmp(&m_MoveMemo.limit, &disable, sizeof disable) != 0)
    {
        bool movable = !(m_Named[EL_ENGINE] && !(m_Named[EL_ENGINE]->getElementHealth() > disable));
        // A single destroyed track or wheel is enough to stop the vehicle.
        if (movable && m_bHasRunningGear)
            for (int which = EL_TRACK_L; which <= EL_WHEEL_RR; ++which)
                if (destroyed(m_Named[which]))
                    movable = false;
        m_MoveMemo.limit = disable;
        m_MoveMemo.valid = 1;
        m_MoveMemo.movable = movable ? 1 : 0;
    }
    return m_MoveMemo.movable != 0;
}

float CVehicle::getSteeringBias() const
{
    if (m_MoveMemo.biasValid)
        return m_MoveMemo.bias;
    // The rear wheels have no say in the bias.
    const std::pair<EElement, float> counted[] = {
        {EL_TRACK_L, -1.0f}, {EL_TRACK_R, 1.0f}, {EL_WHEEL_FL, -1.0f}, {EL_WHEEL_FR, 1.0f}};
    int count = 0;
    float bias = 0;
    for (const auto& [which, value] : counted)
        if (destroyed(m_Named[which]))
        {
            // A second loss cancels the bias whichever side it is on: the left track alone gives
            // -1, the left track with a front wheel gives 0.
            if (++count == 2)
            {
                bias = 0;
                break;
            }
            bias += value;
        }
    m_MoveMemo.bias = bias;
    m_MoveMemo.biasValid = 1;
    return bias;
}

// Without a gun element the last calculated vehicle health stands in, and no recalculation is
// started.
float CVehicle::getGunHealth() const { return healthOr(m_Named[EL_GUN], getCachedHealth()); }

float CVehicle::getTurretHealth() const { return healthOr(m_Named[EL_TURRET], getCachedHealth()); }

// --- death, the ammunition's fire, smoke ---

void CVehicle::updateDeathState()
{
    if (!checkDeath())
        return;
    const CVehicleDmgElement* ammo = m_Named[EL_AMMO];
    // The flag lets the explosion happen once per death. A sunk vehicle sets it too, but without
    // sound or effect.
    if (!m_bDestroyedEffectsDone && ammo && ammo->getElementHealth() <= 0)
    {
        if (!m_bSunk)
        {
            m_bExplosionSoundPending = 1;
            cancelCrewEscape();
            spawnDestructionEffect();
        }
        m_bDestroyedEffectsDone = 1;
    }
    if (!m_bSunk && m_bDestroyedEffectsDone)
        m_fDestructArgValue = 1;
    // Health back above 0 revives the vehicle and clears the flag, so that a later death explodes
    // again.
    if (health() > 0)
    {
        setDead(false);
        m_bDestroyedEffectsDone = 0;
        m_fFireElapsed = 0;
    }
}

void CVehicle::applyFireDamage(float timeStep)
{
    CVehicleDmgElement* ammo = m_Named[EL_AMMO];
    if (!ammo || m_bSunk || !(getFiring() > 0))
        return;
    const float h = ammo->getElementHealth();
    // The fire eats only ammunition that has already fallen to the firing limit and is not yet
    // used up.
    if (h > m_fMinFiringHealth || !(h > 0))
        return;
    // A firing rate of 0.05 over a step of 2 s takes 0.1 off the health, never going below 0.
    ammo->setElementHealth(std::max(h - getFiring() * timeStep, 0.0f));
    markHealthDirty();
    getLocalHealth();
}

void CVehicle::updateFireAndSmoke(float timeStep)
{
    if (m_bDead && m_bDestroyedEffectsDone)
    {
        fadeWreckFire(timeStep, false);
        return;
    }
    if (!m_bDead)
    {
        m_fDestructArgValue = 0;
        m_fFireIntensity = 0;
    }
    const float e = healthOr(m_Named[EL_ENGINE], health());
    // Smoke sets in with a jump: with a start health of 0.5, an engine at 0.6 gives none and one
    // at 0.3 gives 0.7.
    m_fSmokeIntensity = e > m_fSmokeStartHealth ? 0.0f : 1 - e;
}

// --- element arguments and the copies' element states ---

void CVehicle::collectElementArgs(TAnimationVals& list) const
{
    // The owner's argument is a plain 0 or 1, with no steps for partial damage.
    for (const auto& e : getElements())
        if (e->getElementDamageArg() > 0)
            addAnimationVal(list, e->getElementDamageArg(), e->getElementHealth() < kDestroyed ? 1.0f : 0.0f, 0);
}

void CVehicle::collectReplicaElementArgs(TArgTable& table) const
{
    for (const auto& e : getElements())
        if (e->getElementDamageArg() >= 1)
        {
            // Elements sharing an argument write to the same entry, so the last in the list
            // decides its value.
            SAnimationVal& entry = table.findOrInsert(e->getElementDamageArg());
            entry.m_iId = e->getElementDamageArg();
            entry.m_fValue = std::clamp(1 - e->getElementHealth(), 0.0f, 1.0f);
            entry.m_uFlags = kReplicaFlags;
        }
}

void CVehicle::takeElementStates()
{
    int32_t bits = 0;
    if (!getCommandValue(CMD_ELEMENT_STATES, &bits))
        return;
    const auto& elements = getElements();
    // Only whole or destroyed survives the transfer: a word of 5 sets elements 0 and 2 to 1 and
    // the rest to 0.
    for (size_t i = 0; i < elements.size(); ++i)
        elements[i]->setElementHealth(i < kStateBits && (static_cast<uint32_t>(bits) >> i & 1u) ? 1.0f : 0.0f);
    markHealthDirty();
}
} // namespace SimulationSystem
