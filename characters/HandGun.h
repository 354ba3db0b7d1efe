#pragma once
// One hand weapon of a person: its configuration (animation names, lock
// time, spread, sight), its ammunition entries with magazine and reserve,
// and the tick counters that pace drawing, firing and reloading. A shot is
// a batched bullet. The gun counts the person's ticks of 0.02 s.
#include "characters/BotTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SimulationSystem
{
class ISimulationHost;

// What a hand gun needs of the person carrying it.
class IHandGunOwner
{
public:
    virtual ~IHandGunOwner() = default;
    // The simulation the person lives in (configurations, batched bullets);
    // may be null.
    virtual ISimulationHost* getHandGunHost() = 0;
    // The object id of the vehicle the person sits in; -1 on foot.
    virtual int32_t getShooterId() const = 0;
    // Plays the person's sound event of that slot.
    virtual void triggerSoundEvent(uint8_t slot) = 0;
};

// One ammunition entry ("clip" block).
struct SHandGunClip
{
    float startSpeed = 0.0f; // "StartSpeed", m/s
    int32_t reserve = 0;     // rounds not in the magazine
    int32_t stock = 0;       // "Ammo"
    uint8_t fireSound = 0;   // "FireSound", first value
    uint8_t fireSound2 = 255; // "FireSound", second value
    uint8_t reloadSound = 0; // "ReloadSound"
    int32_t reloadCountdown = 0; // ticks; the entry cannot fire while above 0
    int32_t reloadDelay = BOT_TICK_RATE; // "ReloadDelay" (s) in ticks
    int32_t loaded = 0;      // rounds in the magazine
    int32_t capacity = 7;    // "Capacity"
    std::string bulletName;  // "FName": batch-object name of the bullets
};

class CHandGun
{
public:
    // What happened last (takeEvent).
    enum EEvent : int32_t
    {
        EVENT_NONE = 0, // holstered
        EVENT_DRAWN = 1,
        EVENT_FIRED_FIRST = 2,
        EVENT_FIRED_OTHER = 3,
        EVENT_RELOADED_FIRST = 4,
        EVENT_RELOADED_OTHER = 5,
    };
    static constexpr int32_t DRAW_LOCK_TICKS = 25;

    explicit CHandGun(IHandGunOwner* owner);
    virtual ~CHandGun() = default;

    // Reads the gun's file from the simulation's configuration cache; with
    // no file the defaults hold and there is no entry. Always true.
    bool loadConfig(const char* fileName);
    // A shot from an entry. A replayed shot (a peer's, copied here) is not
    // locked and takes no round. spawn: a bullet is made (its velocity the
    // direction spread within the deviation cone, times the start speed,
    // plus baseVelocity); headerFlag marks it for replication.
    virtual bool fire(int32_t entry, const double position[3], const double direction[3], const float baseVelocity[3],
                      uint8_t replayed, bool headerFlag, bool spawn);
    // One tick of the drawn gun: the lock and reload countdowns, and an
    // empty magazine reloaded from the reserve (or, unlimited, from the
    // stock) once the lock has run out. dt is not used.
    virtual void update(float dt);
    virtual void setDrawn(bool drawn);

    int32_t takeEvent(bool clear);
    bool isBusy() const { return m_iLockCounter > 0; }
    int16_t getAmmoTotal(int32_t index) const;
    int32_t getLoaded(int32_t index) const;
    int32_t getCapacity(int32_t index) const;
    int32_t getStock(int32_t index) const;
    void refill();
    // Hands a count of rounds to the entries in order; reserves unchanged.
    void setRounds(int32_t rounds);
    void setUnlimited(bool unlimited) { m_bUnlimited = unlimited; }
    bool isSelfShoot() const { return m_bSelfShoot; }
    float getVisAnimValue() const { return m_fVisAnimValue; }
    void clearEntries() { m_Entries.clear(); }

    int32_t getLockCounter() const { return m_iLockCounter; }
    int32_t getLockTime() const { return m_iLockTime; }
    bool isNarrowFov() const { return m_bNarrowFov; }
    float getDeviation() const { return m_fDeviation; }
    float getFov() const { return m_fFov; }
    bool needsOpenCockpit() const { return m_bNeedOpenCockpit; }
    const std::string& getContentName() const { return m_sContentName; }
    int32_t getContentId() const { return m_iContentId; }
    int32_t getBotAimingState() const { return m_iBotAimingState; }
    // 0 aiming, 1 aiming when empty, 2 fire, 3 fire of the last round, 4 reload.
    const std::string& getAnimationName(int index) const { return m_asAnimations[index]; }
    const std::vector<std::unique_ptr<SHandGunClip>>& getEntries() const { return m_Entries; }

private:
    SHandGunClip* entryAt(int32_t index) const;
    void reloaded(int32_t index, const SHandGunClip& clip);

    int32_t m_iEvent = EVENT_NONE;
    IHandGunOwner* m_pOwner; // not owned
    int32_t m_iLockCounter = 0;
    int32_t m_iLockTime = 0;
    bool m_bSelfShoot = false;
    bool m_bUnlimited = false;
    bool m_bNarrowFov = false;
    float m_fDeviation = 0.0f;
    float m_fVisAnimValue = 0.046875f;
    std::string m_sContentName;
    int32_t m_iContentId = -1;
    std::string m_asAnimations[5] = {"aiming", "aiming_empty", "fire", "fire_last", "reload"};
    int32_t m_iBotAimingState = 0;
    std::vector<std::unique_ptr<SHandGunClip>> m_Entries;
    bool m_bNeedOpenCockpit = false;
    float m_fFov;
};
} // namespace SimulationSystem
