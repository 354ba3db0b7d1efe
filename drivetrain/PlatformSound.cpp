// What the platform sounds like and shows, and how it answers hits and
// contacts: its sound variables and events, the animation arguments, the
// push of a projectile, the contact sounds and the dust of the ground.
#include "drivetrain/PhysPlatform.h"

#include "drivetrain/PhysWheel.h"

#include "world/GroundSurfaceEmitter.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// Sound variable flags as the command table keeps them.
constexpr uint16_t kDispatched = CMD_DISPATCHED;             // 256
constexpr uint16_t kDispatchedState = CMD_DISPATCHED | CMD_STATE; // 258
constexpr uint16_t kEventPeriod = 8;                          // a send-period class

struct SSoundRegistration
{
    int32_t id;
    uint16_t flags;
};
// After the per-engine variables, in registration order.
constexpr SSoundRegistration kPlatformSounds[] = {
    {SND_ENGINE_HEALTH_LOSS, CMD_STATE}, {5231, kDispatched}, {5232, kDispatchedState}, {5233, kDispatchedState},
    {5234, kDispatchedState},          {5334, kDispatched}, {SND_GEAR_CHANGE_DAMAGE, 0}, {5022, kDispatchedState},
    {5028, kDispatchedState},          {5319, kDispatched}, {5323, kDispatched},      {5325, kDispatched},
    {5329, kDispatched},               {5330, kDispatched}, {5356, kDispatchedState}, {5357, kDispatchedState},
    {5285, kDispatched},               {5331, kDispatched}, {5332, kDispatched}};

constexpr int32_t kPrecipitationRain = 1;

// The test is written as x >= 0 so that a NaN fails it and comes out as 0 rather than passing
// through std::min.
float clamp01(float x) { return x >= 0.0f ? std::min(x, 1.0f) : 0.0f; }
} // namespace

void CPhysPlatform::initSound()
{
    CSolidControlled::initSound();
    // Both levels are first set to 0 with the dispatch flag and then raised to 0.8 with no flags,
    // so the order of the two pairs decides which value they end with.
    setCommand(SND_LEVEL_A, 0.0f, kDispatched);
    setCommand(SND_LEVEL_B, 0.0f, kDispatched);
    setCommand(SND_LEVEL_A, 0.8f, 0);
    setCommand(SND_LEVEL_B, 0.8f, 0);
    setCommand(SND_SPEED_KMH, 0.0f, 0);
    // Engine k uses the id base + k in each of the five families, so the bases must lie at least
    // kMaxSoundEngines apart or two variables would share an id.
    for (int32_t k = 0; k < kMaxSoundEngines; ++k)
    {
        setCommand(SND_ENGINE_WORKING_A + k, 0.0f, kDispatchedState);
        setCommand(SND_ENGINE_WORKING_B + k, 0.0f, kDispatchedState);
        setCommand(SND_ENGINE_RPM + k, 0.0f, kEventPeriod);
        setCommand(SND_ENGINE_LOAD + k, 0.0f, 0);
        setCommand(SND_ENGINE_DAMAGE + k, 0.0f, CMD_STATE);
    }
    for (const SSoundRegistration& sound : kPlatformSounds)
        setCommand(sound.id, 0.0f, sound.flags);
}

// Plays the event with a random level between calls that are far enough apart. An index outside
// kSoundEventVariables is ignored.
void CPhysPlatform::playSoundEvent(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(kSoundEventVariables.size()))
        return;
    const int32_t tick = getBodyTicks();
    // Each event has its own last tick, so a hit does not silence a contact. The gap must exceed
    // kSoundEventGate; a gap equal to it is still refused, and a refused call leaves the stored
    // tick alone, so repeated calls cannot extend the silence.
    if (tick - m_SoundEventTicks[index] <= kSoundEventGate)
        return;
    m_SoundEventTicks[index] = tick;
    setCommand(kSoundEventVariables[index], kSoundEventLevel + static_cast<float>(win::rand()) * kSoundEventSpread, 0);
}

bool CPhysPlatform::isRaining() const
{
    // Without a running mission there is no weather to read, and the answer is false.
    const MissionManagerSpace::Mission* mission = runningMissionOf(getOwner());
    if (!mission)
        return false;
    return mission->getAtmosphereProperties().precipitationType == kPrecipitationRain;
}

float CPhysPlatform::getDustLevel() const
{
    // Rain suppresses the dust altogether. The test for no wheels also protects the division by
    // their number below.
    if (isRaining() || m_Wheels.empty())
        return 0.0f;
    float sum = 0;
    // A wheel's value of 0.5 means no dust, and the distance from it counts equally in both
    // directions: 0.5 gives 0, while 0 and 1 both give 1. Two wheels at 0.5 and 1.0 average to (0
    // + 1) / 2 = 0.5.
    for (const CPhysWheel* wheel : m_Wheels)
        sum += std::fabs(wheel->getDustValue() - 0.5f) * 2.0f;
    return sum / static_cast<float>(m_Wheels.size());
}

float CPhysPlatform::getRoughness() const { return m_bOnGround ? CSolidControlled::getRoughness() : 0.0f; }

// Wakes the body, pushes it once for a new hit id, and hands the hit to the damage groups in any
// case.
void CPhysPlatform::onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                          const double* position, const float* normal, const float* velocity, int32_t hitId)
{
    unfreeze();
    // Several calls in a row may carry the same hit id. Only the first one pushes the body and may
    // sound, but each still reaches CDamageGroups::onHit at the end.
    if (hitId != m_iLastHitId)
    {
        m_iLastHitId = hitId;
        const CFGREADER* hitter = ammoConfig(shot ? shot->m_pAmmoPath : nullptr);
        if (hitter && velocity)
        {
            const float hitterMass = hitter->GetVarFloat("mass", 0.001f);
            // The reduced mass of the two bodies stays just below the lighter one: 40000 against
            // 10 gives about 9.9975.
            const float reduced = 1.0f / (1.0f / getMass() + 1.0f / hitterMass);
            const float speed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
            const float momentum = reduced * speed;
            // The speed cancels out of the impulse, which equals velocity * reduced * 50, but the
            // division needs a speed above zero.
            if (speed > 0.0f)
            {
                const float scale = momentum * 50.0f / speed;
                const float impulse[3] = {velocity[0] * scale, velocity[1] * scale, velocity[2] * scale};
                addImpulse(impulse, position);
            }
            if (momentum > kLoudHitMomentum)
                playSoundEvent(SOUND_EVENT_HIT);
        }
    }
    CDamageGroups::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
}

// Runs the base handling first, then one contact sound and, for the ground only, a puff of dust.
void CPhysPlatform::applyDamage(const SContactPoint& contact)
{
    CSolidControlled::applyDamage(contact);
    const CPhysicsBody* other = contact.m_pHitBody;
    // When two platforms touch, the one with the smaller GID leaves here, so if both are told of
    // the contact only the other one sounds. A null body is the ground and passes on, since
    // dynamic_cast of null is null.
    if (dynamic_cast<const CPhysPlatform*>(other) && other->getGID() > getGID())
        return;
    playSoundEvent(other ? SOUND_EVENT_BODY_CONTACT : SOUND_EVENT_GROUND_CONTACT);
    const int32_t tick = getBodyTicks();
    // Dust needs the ground and a tick beyond m_iNextDustTick; the sound above has already been
    // asked for either way.
    if (other || tick <= m_iNextDustTick)
        return;
    m_iNextDustTick = tick + kDustInterval;
    float difference[3];
    for (int i = 0; i < 3; ++i)
        difference[i] = contact.m_OwnVelocity[i] - contact.m_OtherVelocity[i];
    const float relative = std::sqrt(difference[0] * difference[0] + difference[1] * difference[1] +
                                     difference[2] * difference[2]);
    // The strength grows with the relative speed and is full from 10 upwards: a speed of 4 gives
    // 0.4.
    spawnGroundSurfaceEmitter(nullptr, getOwner(), SObjectAttr{}, contact.m_Point[0], contact.m_Point[2],
                              kGroundEmitterVehicle, clamp01(relative * 0.1f), false);
}

void CPhysPlatform::collectArgValues(TAnimationVals& list)
{
    CSolidControlled::collectArgValues(list);
    if (m_pIndicators)
        m_pIndicators->collectArgs(list);
    for (CPhysWheel* wheel : m_Wheels)
        wheel->collectArgs(list);
    for (int32_t i = 0; i < getGroupCount(); ++i)
    {
        // An argument number of 0 means that the group drives no animation of that kind.
        const SDamageGroup* group = getGroup(i);
        if (group && group->getDamageArg() != 0)
            addAnimationVal(list, group->getDamageArg(), group->getDamageLevel(), 0);
        if (group && group->getSmokeArg() != 0)
            addAnimationVal(list, group->getSmokeArg(), group->getLevel(), 0);
    }
    if (m_iExhaustArg != 0)
    {
        // While an engine starts (level 1) the smoke is the load alone.
        const float level = m_fExhaustLevel >= 1.0f ? 0.0f : m_fExhaustLevel;
        // The sum is kept to 0..1: a level of 0.6 with a load of 0.7 gives 1.
        addAnimationVal(list, m_iExhaustArg, clamp01(level + m_fEngineLoad), ANIMVAL_LINEAR | 8);
    }
    if (m_iDustArg != 0)
        addAnimationVal(list, m_iDustArg, getDustLevel(), ANIMVAL_LINEAR);
}

// Fills a table keyed by argument id instead of a list, so a later value replaces an earlier one
// with the same id: a wheel's value overrides the base's, and the dust overrides both.
void CPhysPlatform::collectAnimArgs(TArgTable& table)
{
    CSolidControlled::collectAnimArgs(table);
    TAnimationVals wheelArgs;
    for (CPhysWheel* wheel : m_Wheels)
        wheel->collectArgs(wheelArgs);
    for (const SAnimationVal& value : wheelArgs)
        table.findOrInsert(value.m_iId) = value;
    if (m_iDustArg != 0)
        table.findOrInsert(m_iDustArg) = SAnimationVal{m_iDustArg, getDustLevel(), 0.0f,
                                                       static_cast<uint16_t>(ANIMVAL_LINEAR | ANIMVAL_NO_SMOOTH), 0, 0};
}
} // namespace SimulationSystem
