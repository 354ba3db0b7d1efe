#pragma once
// What a turret tells the game thread about its station: one status entry
// per gun and the crew interface record that carries them. Both are wire
// layouts (little-endian) the game thread reads byte for byte.
#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
constexpr int32_t kMaxStatusGuns = 8;
constexpr int32_t kMaxStatusSets = 8;
constexpr int32_t kMaxPublishedPlaces = 4;

enum ETurretGunState : uint8_t
{
    GUN_STATE_NONE = 0,
    GUN_STATE_READY = 1,
    GUN_STATE_RELOADING = 2,
};

struct STurretGunStatus
{
    uint8_t m_uState;             // 0: ETurretGunState
    int8_t m_iSetCount;           // 1: at most 8
    uint8_t m_uCurrentSet;        // 2
    uint8_t m_bInPosition;        // 3: in the current crew position's list
    uint8_t m_bCurrent;           // 4: the gun at the current place
    uint8_t m_bNeedsReload;       // 5: needs a reload now and has rounds for it
    uint8_t m_bWantsMessages;     // 6
    uint8_t m_uReserved;          // 7
    int16_t m_Rounds[kMaxStatusSets];           // 8: per set, with the reserve
    int16_t m_RoundsPerMagazine[kMaxStatusSets]; // 24
    float m_fRepeat;              // 40: always 0
    float m_fDamage;              // 44: 0..1
};
static_assert(sizeof(STurretGunStatus) == 48);
static_assert(offsetof(STurretGunStatus, m_Rounds) == 8);
static_assert(offsetof(STurretGunStatus, m_RoundsPerMagazine) == 24);
static_assert(offsetof(STurretGunStatus, m_fDamage) == 44);

struct STurretCrewInterface
{
    uint8_t m_bPlayer;       // 0: a player's crew and the turret enabled
    uint8_t m_bCanopyOpen;   // 1: opening above 0.5
    uint8_t m_Reserved[2];   // 2
    int32_t m_iConfigHash;   // 4
    int32_t m_iAttachSite;   // 8: -1 without an attach record on the parent
    int32_t m_iPosition;     // 12: current crew position
    int32_t m_iGunCount;     // 16: entries that follow, 0 to 8
    STurretGunStatus m_Guns[kMaxStatusGuns]; // 20
    int32_t m_iStatusSlots;  // 404: slots of the turrets before this one
    float m_fLoad;           // 408: vertical load of the crew, 1 without
    float m_fLoadFilter;     // 412: the physiology's filter of it, 1 without
};
static_assert(sizeof(STurretCrewInterface) == 416);
static_assert(offsetof(STurretCrewInterface, m_Guns) == 20);
static_assert(offsetof(STurretCrewInterface, m_iStatusSlots) == 404);
static_assert(offsetof(STurretCrewInterface, m_fLoadFilter) == 412);
} // namespace SimulationSystem
