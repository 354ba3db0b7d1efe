#pragma once
// The small records a turret is made of besides its crew positions and
// guns: canopy and window, the movement data that scales the joint drives by
// the turret's damage, the reloader, the radio speaker of its crew and the
// bookkeeping of its gunner's reports.
#include <cstdint>

namespace SimulationSystem
{
class CTurret;
struct SDamageGroup;
struct STurretJoint;

struct STurretCanopy
{
    CTurret* m_pOwner = nullptr; // not owned; set at configuration
    uint8_t m_bAutomatic = 1;
    uint8_t m_bOpenRequest = 0;
    float m_fOpen = 0; // 0 closed .. 1 open
    float m_fPrevious = 0;
    float m_fTime = 2; // seconds for a full travel
    float m_fParentCockpitOpen = 0.95f;
    float m_fRemoveDelay = -1; // seconds; -1 never
    float m_fRemoveTimer = -1; // -1: not running
    int32_t m_iLockSoundMask = 9;
    uint8_t m_bFixed = 0;
};

struct STurretWindow
{
    CTurret* m_pOwner = nullptr; // not owned
    uint8_t m_bAutomatic = 1;
    uint8_t m_bOpenRequest = 0;
    uint8_t m_bAlignOpen = 0;
    float m_fOpen = 0;
    float m_fPrevious = 0;
    float m_fTime = 2;
    int32_t m_iLockSoundMask = 9;
    uint8_t m_bFixed = 0;
    int32_t m_iWaitCounter = -1; // -1: not waiting; else the parent's tick to open at
};

// A base of the turret: its damage groups "TurretTurnMain", "TurretTurn"
// and "GunTurn" scale the joint drives.
class CTurretMovementData
{
public:
    virtual ~CTurretMovementData() = default;

    void bindMovementGroups(CTurret* owner);
    // The drive factor of a joint (0 stops it) and whether the crew works
    // it by hand.
    float getDriveFactor(const STurretJoint& joint, bool* manual) const;
    // The joint's drive speed in rad/s: the factor, the manual or powered
    // speed and the incline of the turret.
    double getJointDriveSpeed(const STurretJoint& joint) const;
    // True without a "TurretTurn" group or while its damage exceeds 0.001.
    bool isTurnGroupIntact() const;
    // The movement state of the current crew position as bytes of command
    // 1: condition of the main traverse, the traverse and the elevation
    // (bit 7: hit within 10 ticks) and the axis codes of joints worked by
    // hand. False, and nothing filled, without a current position.
    bool getPlatformStateBytes(uint8_t* main, uint8_t* traverse, uint8_t* elevation, uint8_t* hand) const;

    SDamageGroup* getTurnMainGroup() const { return m_pTurnMain; }
    SDamageGroup* getTurnGroup() const { return m_pTurn; }
    SDamageGroup* getGunTurnGroup() const { return m_pGunTurn; }

private:
    int16_t m_iReserved = 0;
    float m_fScale = 1;
    CTurret* m_pMovementOwner = nullptr; // not owned
    SDamageGroup* m_pTurnMain = nullptr; // not owned
    SDamageGroup* m_pTurn = nullptr;
    SDamageGroup* m_pGunTurn = nullptr;
};

// The reload pass of the turret's current gun group.
struct STurretReloader
{
    explicit STurretReloader(CTurret* owner) : m_pOwner(owner) {}

    // Asks the guns of the group (or the filtered place) that need a
    // reload; the crew of a radio-reload turret type announces it.
    void reload();
    // The per-step reload requests of the current position's guns.
    void update();

    CTurret* m_pOwner; // not owned
    int8_t m_States[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int16_t m_iGunFilter = -1; // -1: every place of the group
    uint8_t m_bAutoRecharge = 0;
};

// The speaker of the crew's radio phrases.
class CTurretRadioSpeaker
{
public:
    explicit CTurretRadioSpeaker(CTurret* owner) : m_pOwner(owner) {}
    virtual ~CTurretRadioSpeaker() = default;
    CTurret* getOwner() const { return m_pOwner; }
    // The wound and gun damage phrases, each once in the turret's life.
    void update();

    uint64_t m_uSaidPhrases = 0;

private:
    CTurret* m_pOwner; // not owned
};

// What the turret's gunner last told the body carrying it, whichever
// controller works the gun: the target he announced, the one he reported
// opening fire on (-1: none) and the turret tick of his last such report
// (none yet: the first may come at once).
struct STurretGunnerReports
{
    static constexpr int32_t kNoReport = INT32_MIN;

    int32_t m_iAnnouncedTarget = -1;
    int32_t m_iFiredAtTarget = -1;
    int32_t m_iReportTick = kNoReport;

    // More than spacing turret ticks since the last report.
    bool isReportDue(int32_t tick, int32_t spacing) const
    {
        return m_iReportTick == kNoReport || static_cast<int64_t>(tick) - m_iReportTick > spacing;
    }
};
} // namespace SimulationSystem
