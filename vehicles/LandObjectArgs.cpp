// The land object's animation arguments (owner and network copy), the fire
// and attack animations of its turrets' guns, and its sound variables.
#include "vehicles/LandObject.h"

#include "objects/AnimationValRun.h"

#include "vehicles/VehicleDrive.h"
#include "vehicles/VehicleTurretLink.h"

#include "world/Spotlight.h"

#include "platform/win/Rand.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace SimulationSystem
{
namespace
{
constexpr float kBurning = 0.01f; // fire and smoke count from here
constexpr float kShotSoundSpread = 3.0518509e-6f; // rand() x this: 0 .. 0.1
constexpr float kFadingFireLow = 0.001f;
constexpr float kFadingFireHigh = 0.99f;
constexpr float kReplicaFiringValue = 0.1f;

// Argument flags.
constexpr uint16_t kArgState = 2;
constexpr uint16_t kArgGranted = 0x82;
constexpr uint16_t kArgSmoothed = 0x88;
constexpr uint16_t kArgUnsmoothed = 0x200;

float shotSound() { return kSoundOn + static_cast<float>(win::rand()) * kShotSoundSpread; }
} // namespace

bool commandFloat(const CPhysicsBody& body, int32_t id, float& out)
{
    int32_t bits = 0;
    if (!body.getCommand(id, &bits))
        return false;
    out = std::bit_cast<float>(bits);
    return true;
}

bool commandFloat(const CPhysicsBody& body, CCommandSlots& slots, int32_t id, float& out)
{
    int32_t bits = 0;
    if (!body.getCommandInSlots(slots, id, &bits))
        return false;
    out = std::bit_cast<float>(bits);
    return true;
}

void setSlotCommand(CPhysicsBody& body, CCommandSlots& slots, int32_t id, float value, uint16_t flags)
{
    body.setCommandInSlots(slots, id, std::bit_cast<uint32_t>(value), flags);
}

// --- the turrets' fire and attack animations ---

void CLandObject::updateTurretFireArgs(float timeStep)
{
    // Most land objects carry no turret (a truck's child is its driver):
    // they then read no child's line for it.
    if (!m_bTurretChild)
        return;
    for (const auto& [child, info] : getChildList())
    {
        (void)info;
        IVehicleTurret* turret = child->asVehicleTurret();
        if (!turret)
            continue;
        for (int32_t gun = 0; gun < turret->gunCount(); ++gun)
            driveGunFireArgs(*turret, gun, timeStep);
    }
}

void CLandObject::driveGunFireArgs(IVehicleTurret& turret, int32_t gun, float timeStep)
{
    driveGunAnimations(m_FireArgs, turret, gun, timeStep);
}

// --- arguments of the owner ---

void CLandObject::collectFireFlags(TAnimationVals& list)
{
    const SArgOut flags[] = {{ARG_SMOKE_FLAG, m_fSmokeIntensity > kBurning ? 1.0f : 0.0f, kArgState},
                             {ARG_FIRE_FLAG, m_fFireIntensity > kBurning ? 1.0f : 0.0f, kArgState}};
    addAnimationVals(list, flags, 2);
}

void CLandObject::collectTurretArgs(TAnimationVals& list)
{
    addTurretPoseArgs(list, m_Turrets, kArgUnsmoothed, true);
}

void CLandObject::collectArgValues(TAnimationVals& list)
{
    CControlled::collectArgValues(list);
    const SArgOut own[] = {{m_iDestructArg, m_fDestructArgValue, kArgState},
                           {getEscapeVisArg(), getFlag() ? 0.0f : 1.0f, 0}};
    addAnimationVals(list, own, 2);
    collectDamageArgs(list);
    collectFireFlags(list);
    collectTurretArgs(list);
    // Only bodies with spotlights or guns have these: out of the common path.
    if (!m_Spotlights.empty() || !m_FireArgs.empty())
        [this, &list]() __attribute__((noinline)) {
            for (CSpotlight* spotlight : m_Spotlights)
                if (spotlight->getSiegeArgNum() >= 0)
                    addAnimationVal(list, spotlight->getSiegeArgNum(), spotlight->getSiegeValue(), kArgGranted);
            for (const auto& [number, state] : m_FireArgs)
                addAnimationVal(list, number, state.value, 0);
        }();
    const SArgOut season{ARG_SEASON, m_fSeasonValue, 0};
    addAnimationVals(list, &season, 1);
}

// --- arguments of a network copy ---

void CLandObject::collectAnimArgs(TArgTable& table)
{
    CControlled::collectAnimArgs(table);
    for (IVehicleTurret* turret : m_Turrets)
    {
        const STurretArgs& args = turret->getArgRecord();
        CControlled* body = turret->getTurretBody();
        float rest = 0;
        // The owner's turret publishes its resting angles once; a copy
        // that has not seen the arguments takes them from there.
        if (body && table.findIndex(args.pitchArg) < 0 && commandFloat(*body, CMD_TURRET_REST_PITCH, rest))
            setArg(table, args.pitchArg, rest, 0);
        if (body && table.findIndex(args.yawArg) < 0 && commandFloat(*body, CMD_TURRET_REST_YAW, rest))
            setArg(table, args.yawArg, rest, 0);
        if (args.fireworksArg >= 0)
            setArg(table, args.fireworksArg, turret->getPose().fireworks, kArgUnsmoothed);
    }
    for (const auto& [number, state] : m_FireArgs)
        setArg(table, number, state.value, 0);
    setArg(table, ARG_SEASON, m_fSeasonValue, 0);
    setArg(table, getEscapeVisArg(), getFlag() ? 0.0f : 1.0f, 0);

    // The owner sends the smoke and fire flags; the copy shows them.
    const float smoke = table.findOrInsert(ARG_SMOKE_FLAG).m_fValue;
    const float fire = table.findOrInsert(ARG_FIRE_FLAG).m_fValue;
    table.findOrInsert(m_iSmokeArg).m_iId = m_iSmokeArg;
    SAnimationVal& firing = table.findOrInsert(m_iFiringArg);
    firing.m_iId = m_iFiringArg;
    if (static_cast<int32_t>(smoke) == 0)
        for (int32_t i = 0; i < m_iSmokeArgTotalNum; ++i)
            setArg(table, m_iSmokeArgBase + i, 0, 0);
    if (fire == 0)
        setArg(table, m_iFiringArg, 0, 0);
    else if (!(table.findOrInsert(m_iFiringArg).m_fValue > 0))
        setArg(table, m_iFiringArg, kReplicaFiringValue, 0);
}

// --- sound variables ---

void CLandObject::initSound()
{
    CControlled::initSound();
    setCommand(CMD_SOUND_EXPLOSION, 0, 0x104);
    setCommand(CMD_SOUND_FIRE_LOOP, 0, 0x104);
    setCommand(CMD_SOUND_FIRE_LEVEL, 0, 0);
    for (int32_t id = 5379; id <= 5382; ++id)
        setCommand(id, 0, 0x108);
}

void CLandObject::simulateLocal(float timeStep)
{
    CControlled::simulateLocal(timeStep);
    const bool fading = m_bDead && m_fFireIntensity > kFadingFireLow && m_fFireIntensity < kFadingFireHigh;
    setSlotCommand(*this, m_SoundSlots, CMD_SOUND_FIRE_LOOP, fading ? kSoundOn : kSoundOff, 0);
    setSlotCommand(*this, m_SoundSlots, CMD_SOUND_FIRE_LEVEL, m_fFireIntensity, 0);
    if (m_bExplosionSoundPending)
    {
        setSlotCommand(*this, m_SoundSlots, CMD_SOUND_EXPLOSION, shotSound(), 0);
        m_bExplosionSoundPending = 0;
    }
    if (m_bDead)
    {
        m_GunSounds.silence(*this);
        return;
    }
    m_GunSounds.sound(*this, m_Turrets);
}

} // namespace SimulationSystem
