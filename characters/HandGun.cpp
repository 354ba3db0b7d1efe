/*
 * Paces the shots of one hand weapon in ticks and keeps count of its rounds. loadConfig turns
 * configured times into ticks and clip blocks into entries, which later calls address by index.
 * update has to run once a tick, as the lock and reload countdowns that fire checks are counted
 * down there; fire takes rounds and sets the lock, and update reloads an empty magazine. Both
 * report through a single event slot, where a newer event overwrites one that takeEvent has not
 * fetched yet.
 */
#include "characters/HandGun.h"

#include "characters/BotTypes.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchHost.h"
#include "ballistics/BatchItem.h"

#include "objects/SimulationHost.h"
#include "objects/StepRandom.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr float RAND_SCALE = 32767.0f;

// A draw of 0..32767 (the C library's range here may be wider).
float draw15()
{
    return static_cast<float>(stepRand());
}

constexpr int32_t MAX_ROUNDS = 32767; // counts travel as 16-bit values
constexpr float MAX_TICKS = 1e9f;

// Whole ticks of a time in seconds; times outside 0..2e7 s are held there.
int32_t ticksOf(float seconds)
{
    // The cast drops the fraction: with ticks of 0.02 s, 0.03 s makes 1.5 and gives 1. A NaN fails
    // the comparison and gives 0.
    const float ticks = seconds * BOT_TICKS_PER_SECOND;
    return ticks > 0.0f ? static_cast<int32_t>(std::min(ticks, MAX_TICKS)) : 0;
}

int32_t roundsOf(int value)
{
    return std::clamp(value, 0, MAX_ROUNDS);
}

std::unique_ptr<SHandGunClip> readClip(const CFGREADER& block)
{
    auto clip = std::make_unique<SHandGunClip>();
    clip->startSpeed = block.GetVarFloat("StartSpeed", 0.0f);
    clip->stock = roundsOf(block.GetVarInt("Ammo", 0));
    clip->bulletName = block.GetVarString("FName", "");
    clip->capacity = roundsOf(block.GetVarInt("Capacity", 7));
    clip->reloadDelay = ticksOf(block.GetVarFloat("ReloadDelay", 1.0f));
    if (const CFGVARIABLE* sound = block.GetVar("FireSound"); sound && sound->AllVals > 0)
    {
        clip->fireSound = static_cast<uint8_t>(sound->apVal[0]->I & 0xFF);
        if (sound->AllVals > 1)
            clip->fireSound2 = static_cast<uint8_t>(sound->apVal[1]->I & 0xFF);
    }
    clip->reloadSound = static_cast<uint8_t>(block.GetVarInt("ReloadSound", 0) & 0xFF);
    // The magazine is filled first and the rest waits in reserve: Ammo 20 and Capacity 7 give 7
    // and 13, Ammo 5 gives 5 and 0.
    clip->loaded = std::min(clip->stock, clip->capacity);
    clip->reserve = clip->stock - clip->loaded;
    return clip;
}
} // namespace

CHandGun::CHandGun(IHandGunOwner* owner) : m_pOwner(owner), m_fFov(-Math::kRadiansPerDegreeF) {}

bool CHandGun::loadConfig(const char* fileName)
{
    m_iContentId = -1;
    ISimulationHost* host = m_pOwner ? m_pOwner->getHandGunHost() : nullptr;
    const CFGREADER* reader = host && fileName ? host->getCachedConfig(fileName) : nullptr;
    if (!reader)
        return true;
    const CFGREADER& r = *reader;
    m_bNarrowFov = r.GetVarBoolean("NarrowFOV", false);
    m_iBotAimingState = r.GetVarInt("BotAimingState", 0);
    const char* keys[5] = {"Anim_Aim", "Anim_AimEmpty", "Anim_Fire", "Anim_FireLast", "Anim_Reload"};
    const char* defaults[5] = {"aiming", "aiming_empty", "fire", "fire_last", "reload"};
    for (int i = 0; i < 5; ++i)
        m_asAnimations[i] = r.GetVarString(keys[i], defaults[i]);
    m_fVisAnimValue = r.GetVarFloat("VisAnimVal", 0.046875f);
    m_iLockTime = ticksOf(r.GetVarFloat("LockTime", 0.0f));
    m_bSelfShoot = r.GetVarBoolean("SelfShoot", false);
    m_fDeviation = r.GetVarFloat("Deviation", 0.0f) * Math::kRadiansPerDegreeF;
    m_bNeedOpenCockpit = r.GetVarBoolean("NeedOpenCockpit", false);
    m_fFov = r.GetVarFloat("FOV", -1.0f) * Math::kRadiansPerDegreeF;
    // Variables are walked by index, not looked up by name, so the last ContentName with a value
    // wins. One without a second value puts the id back to -1.
    for (int i = 0; i < r.GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = r.GetVar(i);
        if (std::strcmp(var->Name, "ContentName") != 0 || var->AllVals < 1)
            continue;
        m_sContentName = var->apVal[0]->Text;
        m_iContentId = var->AllVals > 1 ? var->apVal[1]->I : -1;
    }
    // The order of the clip blocks is the entry index that fire and the getters use. Entries are
    // appended, so those of an earlier load stay in front unless clearEntries ran.
    for (int i = 0; i < r.GetAllBlocks(); ++i)
        if (const CFGREADER* block = r.GetBlock(i); std::strcmp(block->GetName(), "clip") == 0)
            m_Entries.push_back(readClip(*block));
    return true;
}

SHandGunClip* CHandGun::entryAt(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Entries.size())
        return nullptr;
    return m_Entries[static_cast<size_t>(index)].get();
}

bool CHandGun::fire(int32_t entry, const double position[3], const double direction[3], const float baseVelocity[3],
                    uint8_t replayed, bool headerFlag, bool spawn)
{
    if (!replayed && m_iLockCounter > 0)
        return false;
    // The lock starts before the entry and its rounds are checked, so a refused pull on an empty
    // magazine is paced like a shot.
    m_iLockCounter = m_iLockTime;
    SHandGunClip* clip = entryAt(entry);
    if (!clip)
        return false;
    if (!replayed)
    {
        // The magazine is filled when a reload begins, so loaded alone would not hold a shot back
        // until the reload ends; the countdown does.
        if (clip->reloadCountdown > 0 || clip->loaded <= 0)
            return false;
        --clip->loaded;
    }
    if (spawn)
    {
        ISimulationHost* host = m_pOwner ? m_pOwner->getHandGunHost() : nullptr;
        auto* batch = dynamic_cast<IBatchHost*>(host);
        auto* bullet = batch ? static_cast<SBatchBullet*>(batch->createBatchItem(clip->bulletName.c_str(),
                                                                                 CBatchBallistics::kItemSize))
                             : nullptr;
        if (!bullet)
            return false;
        // Separate declarators are evaluated left to right, so a bullet takes its four draws in a
        // fixed order. Merged into one expression they could be drawn in another.
        const float r1 = draw15(), r2 = draw15(), r3 = draw15(), r4 = draw15();
        float u[3] = {2.0f * r1 / RAND_SCALE - 1.0f, 2.0f * r2 / RAND_SCALE - 1.0f, 2.0f * r3 / RAND_SCALE - 1.0f};
        const float length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        if (length > 0.0f)
            for (float& x : u)
                x /= length;
        // The unit vector is scaled to at most the tangent of the deviation and added to the
        // direction, which is taken to have length 1. For 1 degree that is up to 0.0175, about 1.7
        // cm sideways per metre.
        const float spread = std::tan(m_fDeviation) * (r4 / RAND_SCALE);
        float velocity[3];
        for (int i = 0; i < 3; ++i)
            velocity[i] = (static_cast<float>(direction[i]) + spread * u[i]) * clip->startSpeed + baseVelocity[i];
        SBatchBullet::setMotion(bullet, position, velocity, nullptr);
        bullet->m_uBulletFlags |= replayed;
        bullet->m_iShooterId = m_pOwner ? m_pOwner->getShooterId() : -1;
        if (headerFlag)
            bullet->m_Header.m_uFlags |= BATCH_REPLICATE;
    }
    if (m_pOwner)
    {
        m_pOwner->triggerSoundEvent(clip->fireSound);
        m_pOwner->triggerSoundEvent(clip->fireSound2);
    }
    m_iEvent = entry == 0 ? EVENT_FIRED_FIRST : EVENT_FIRED_OTHER;
    return true;
}

void CHandGun::reloaded(int32_t index, const SHandGunClip& clip)
{
    if (m_pOwner)
        m_pOwner->triggerSoundEvent(clip.reloadSound);
    m_iEvent = index == 0 ? EVENT_RELOADED_FIRST : EVENT_RELOADED_OTHER;
}

void CHandGun::update(float dt)
{
    (void)dt;
    if (m_iLockCounter > 0)
        --m_iLockCounter;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        SHandGunClip& clip = *m_Entries[i];
        // Counted down before the reload check, so a reload begun in this tick keeps its full
        // delay.
        if (clip.reloadCountdown > 0)
            --clip.reloadCountdown;
        // A magazine reloads only when it is empty and the lock is at 0, so the last shot's lock
        // runs out first.
        if (m_iLockCounter != 0 || static_cast<uint16_t>(clip.loaded) != 0)
            continue;
        if (static_cast<uint16_t>(clip.reserve) != 0)
        {
            // The rounds move at once and the countdown then bars firing. With stock 20 and
            // capacity 7 the reloads bring 7, then 6, and the reserve is empty.
            const int32_t n = std::min(clip.reserve, clip.capacity);
            clip.loaded = n;
            clip.reserve -= n;
            if (n > 0)
            {
                clip.reloadCountdown = clip.reloadDelay;
                reloaded(static_cast<int32_t>(i), clip);
            }
        }
        else if (m_bUnlimited)
        {
            clip.reloadCountdown = 0;
            const int32_t n = std::min(clip.stock, clip.capacity);
            clip.loaded = n;
            clip.reserve = clip.stock - n;
            // With nothing to reload (a stock of 0) there is no reload to
            // hear or report.
            if (n > 0)
            {
                clip.reloadCountdown = clip.reloadDelay;
                reloaded(static_cast<int32_t>(i), clip);
            }
        }
    }
}

void CHandGun::setDrawn(bool drawn)
{
    if (drawn)
    {
        // Replaces whatever was left of the lock; 25 ticks of 0.02 s are half a second. Holstering
        // leaves the lock as it stands.
        m_iLockCounter = DRAW_LOCK_TICKS;
        m_iEvent = EVENT_DRAWN;
    }
    else
        m_iEvent = EVENT_NONE;
}

int32_t CHandGun::takeEvent(bool clear)
{
    const int32_t event = m_iEvent;
    if (clear)
        m_iEvent = EVENT_NONE;
    return event;
}

int16_t CHandGun::getAmmoTotal(int32_t index) const
{
    // The index is cut to 16 bits here and in the getters below, unlike in fire. Without such an
    // entry the answer is 0.
    const SHandGunClip* clip = entryAt(static_cast<int16_t>(index));
    return clip ? static_cast<int16_t>(clip->loaded + clip->reserve) : 0;
}

int32_t CHandGun::getLoaded(int32_t index) const
{
    const SHandGunClip* clip = entryAt(static_cast<int16_t>(index));
    return clip ? clip->loaded : 0;
}

int32_t CHandGun::getCapacity(int32_t index) const
{
    const SHandGunClip* clip = entryAt(static_cast<int16_t>(index));
    return clip ? clip->capacity : 0;
}

int32_t CHandGun::getStock(int32_t index) const
{
    const SHandGunClip* clip = entryAt(static_cast<int16_t>(index));
    return clip ? clip->stock : 0;
}

void CHandGun::refill()
{
    for (auto& clip : m_Entries)
    {
        clip->loaded = std::min(clip->stock, clip->capacity);
        clip->reserve = clip->stock - clip->loaded;
        clip->reloadCountdown = clip->loaded > 0 ? clip->reloadDelay : 0;
    }
}

void CHandGun::setRounds(int32_t rounds)
{
    for (auto& clip : m_Entries)
    {
        // The bound is the stock, not the capacity, so a magazine can get more than one normal
        // load. With stocks of 20 and 7, 24 rounds give 20 and 4; a count of 0 or less empties
        // them all.
        const int32_t n = rounds > 0 ? std::max(0, std::min(rounds, clip->stock)) : 0;
        clip->loaded = n;
        rounds -= n;
    }
}
} // namespace SimulationSystem
