#pragma once
// The physics engine's guns: the ammunition belt a gun feeds from, the gun
// itself (safety lock, trigger, cocking, reloading, rate of fire, barrel
// heat, misfires, dispersion and speed loss) and the carriage that carries
// it and can swing it between positions. A gun counts what it released
// (bullets, spent cases, live cartridges thrown out by cocking) until its
// owner takes the counts. Deterministic: no clock, no random source.
#include "platform/physics/DynamicBody.h"
#include "platform/physics/SoundEvent.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrin
{
// A tolerance of comparisons with a "not given" value.
constexpr double g_NQ = 1e-6;
// Degrees Celsius to kelvin: t - g_AbsoluteNullTemperature.
constexpr double g_AbsoluteNullTemperature = -273.15;
constexpr double g_FeetToMeters = 0.3048;

// Element kinds of a belt.
constexpr uint8_t BELT_ELEMENT_EMPTY = 0;
constexpr uint8_t BELT_ELEMENT_ROUND = 1;
constexpr uint8_t BELT_ELEMENT_BOUNDARY = 255; // the end of a magazine
// Status of a belt element's cartridge.
constexpr uint8_t CARTRIDGE_NONE = 0;  // cleared, or a boundary
constexpr uint8_t CARTRIDGE_SPENT = 1; // fired or thrown out
constexpr uint8_t CARTRIDGE_LIVE = 2;

class CAmmunitionBelt
{
public:
    // A belt of elements elements, all empty; -1 for none.
    int32_t init(double caliber, int32_t elements);
    // Element index takes a kind; a round is live when loaded, and may
    // misfire. -1 for an index outside the belt.
    int32_t loadElement(int32_t index, uint8_t kind, bool loaded, bool misfire);
    // The element no longer holds anything: 0, -1 outside the belt.
    int32_t clearElement(int32_t index);
    int32_t getNumberOfElements() const { return static_cast<int32_t>(m_Elements.size()); }
    double getCaliber() const { return m_dCaliber; }
    uint8_t getElementKind(int32_t index) const;
    uint8_t getCartridgeStatus(int32_t index) const;
    bool isMisFire(int32_t index) const;
    // The live rounds from element first to the end.
    int32_t countLiveRounds(int32_t first = 0) const;
    // Takes the round at index: it becomes spent.
    void spend(int32_t index);
    // The magazines from element first to the end that still hold a live
    // round, and the live rounds from first to the end of its magazine.
    int32_t getNumMagazines(int32_t first = 0) const;
    int32_t getNumCartridgesInMagazine(int32_t first = 0) const;

private:
    struct SElement
    {
        uint8_t kind = BELT_ELEMENT_EMPTY;
        uint8_t status = CARTRIDGE_NONE;
        bool misfire = false;
    };
    double m_dCaliber = 0;
    std::vector<SElement> m_Elements;
    // Counts over the belt are asked every tick and change only when an
    // element does: the last answer is kept with the revision it read.
    uint32_t m_uRevision = 0;
    void touch();
    struct SCount
    {
        uint32_t revision = ~0u;
        int32_t first = 0;
        int32_t count = 0;
    };
    mutable SCount m_LiveCount;

public:
    // Changes whenever an element changes.
    uint32_t getRevision() const { return m_uRevision; }
};

// What a gun type is (the keys of a gun type file and of the gun's block).
struct SGunPerformance
{
    std::string name;
    double gage = 0;
    double mass = 0;
    double massPosition[3] = {0, 0, 0};
    double moi[6] = {0, 0, 0, 0, 0, 0};
    double snappingTime = 0;
    double mainManuallyCockingTime = 0;
    double reserveManuallyCockingTime = 0;
    double autoCockingTime = 0;
    double shotAnimationPeriod = 0;
    double fireUnLockedSafetyLockPosition = 0;
    double fireLockedSafetyLockPosition = 1;
    double fireLockedMaxTriggerPosition = 0;
    double firingPinKeys[4][2] = {};       // revolver, main manual, reserve manual, auto cocking
    double ammunitionMovingKeys[4][2] = {}; // the same cocking kinds
    bool ammunitionMovingIfCocked = false;
    bool cockBeforeReload = false;
    bool mainCockingSoundAtAutoCocking = false;
    bool loadersRequired = false;
    double caseReleasePhase[3] = {0, 0, 0}; // main manual, reserve manual, auto cocking
    double ejectionPosition[3] = {0, 0, 0}; // gun axes
    double ejectionSpeed[3] = {0, 0, 0};
    double barrelTemperatureIncreasePerShot = 0;
    // Below data[2] (K) the dispersion is data[0] (rad), data[1] above
    // data[2] + data[3] (K), linear between.
    double bulletDispersionAngleData[4] = {0, 0, 0, 0};
    // The speed coefficient loses data[0] a kelvin above data[1] (K), down
    // to data[2]; the other two are kept.
    double bulletSpeedReducingData[5] = {0, 0, 1, 0, 0};
    double cockingPauseIfNoLoader = 0;
    double cockingArgPausePhase = 0;
    // From the gun block of the carrier.
    double reLoadingStagesTime[4] = {0, 0, 0, 0};
    double barrelCoolingCorrection[3] = {0, 0, 0}; // the third a dynamic pressure
    double carriageAdditionalDispersion[2] = {0, 0}; // rad
    int32_t safetyLockArg = -1, triggerArg = -1, firingPinArg = -1, ammunitionMovingArg = -1;
    int32_t roundsInMagazineArg = -1, hideAmmunitionArg = -1, reloadingArg = -1;
    int32_t azimuthDeviationArg = -1, elevationDeviationArg = -1, gunSoundsIdx = -1, shotSoundType = -1;
    // Read by every step of the gun, with the arguments and sound indices
    // above that the aeroplane reads every tick: kept last, so that they
    // share a line with the gun's own state (CGun keeps it right after).
    int32_t shotRate = 0; // rounds a minute
    double fireTriggerPosition = 0.5;
    double barrelTemperatureDecreaseCoefficient = 0;
};

// One point of a synchroniser: a blade angle (rad) and the share of the
// turn after it in which the gun may not fire.
struct SSynchronizerPoint
{
    double bladeAngle = 0;
    double value = 0;
};

class CAirscrew;

// Keeps a gun from firing through its propeller: the points are kept; the
// propeller's phase is not modelled, so it never holds a shot back.
class CSynchronizer
{
public:
    void setAirscrew(CAirscrew* airscrew) { m_pAirscrew = airscrew; }
    CAirscrew* getAirscrew() const { return m_pAirscrew; }
    // -1 for a negative RPM.
    int32_t setMinRPM(double rpm);
    // -1 for an angle that is not a number.
    int32_t addSynchronizerPoint(const SSynchronizerPoint& point);
    const std::vector<SSynchronizerPoint>& getPoints() const { return m_Points; }
    double getMinRPM() const { return m_dMinRPM; }

private:
    CAirscrew* m_pAirscrew = nullptr;
    double m_dMinRPM = 0;
    std::vector<SSynchronizerPoint> m_Points;
};

// An object id as the engine keeps it: 0 or more.
class CID
{
public:
    // -1 for a negative id (the id is kept as it was).
    int32_t setID(int32_t id)
    {
        if (id < 0)
            return -1;
        m_iID = id;
        return 0;
    }
    int32_t getID() const { return m_iID; }

private:
    int32_t m_iID = -1;
};

// The modes in which a gun's parts move, as its draw animations name them.
enum EGunMode : int32_t
{
    GUN_MODE_SNAPPING = 0,
    GUN_MODE_AUTO_COCKING = 1,
    GUN_MODE_MAIN_MANUALLY_COCKING = 2,
    GUN_MODE_RESERVE_MANUALLY_COCKING = 3,
    GUN_MODE_RELOADING = 4,
};

// One key of a draw animation: in that mode, at a phase of the mode's
// motion (0..1), the animated model argument takes the value.
struct SGunDrawAnimationPoint
{
    int32_t mode = GUN_MODE_SNAPPING;
    double phase = 0;
    double value = 0;
};

// A model argument a gun drives through the phases of its modes.
class CGunDrawAnimation : public CID
{
public:
    void setSmoothAsPeriodic(bool on) { m_bSmoothAsPeriodic = on; }
    bool isSmoothAsPeriodic() const { return m_bSmoothAsPeriodic; }
    void setRePlayIfCocked(bool on) { m_bRePlayIfCocked = on; }
    bool isRePlayIfCocked() const { return m_bRePlayIfCocked; }
    // -1 for a mode outside the gun's modes or a phase outside 0..1.
    int32_t addPoint(const SGunDrawAnimationPoint& point);
    const std::vector<SGunDrawAnimationPoint>& getPoints() const { return m_Points; }
    // The keys of a mode on either side of a phase: the last at or before
    // it and the first at or after it (null where there is none).
    struct SKeys
    {
        const SGunDrawAnimationPoint* before = nullptr;
        const SGunDrawAnimationPoint* after = nullptr;
    };
    SKeys keysAround(int32_t mode, double phase) const;
    void setDrawArgumentIdx(int32_t argument) { m_iDrawArgument = argument; }
    int32_t getDrawArgumentIdx() const { return m_iDrawArgument; }

private:
    bool m_bSmoothAsPeriodic = false;
    bool m_bRePlayIfCocked = false;
    int32_t m_iDrawArgument = -1;
    std::vector<SGunDrawAnimationPoint> m_Points;
};

class CGun
{
public:
    // -1 without a rate of fire (the gun is kept and never fires).
    int32_t init(const SGunPerformance& performance, int32_t mode, bool replica);
    const SGunPerformance& getPerformance() const { return m_Perf; }
    const std::string& getModelName() const { return m_Perf.name; }
    void setElectroTrigger(bool on) { m_bElectroTrigger = on; }
    bool isElectroTrigger() const { return m_bElectroTrigger; }

    // The belt (not owned) fed from element start: its round there is in
    // the chamber. -1 without a belt or with a start outside it.
    int32_t loadAmmunitionBelt(CAmmunitionBelt* belt, int32_t start);
    void unloadAmmunitionBelt();
    CAmmunitionBelt* getAmmunitionBelt() const { return m_pBelt; }
    // The element in the chamber (the next to fire); 0 without a belt.
    int32_t getCurrentBeltElement() const { return m_pBelt ? m_iElement : 0; }
    int32_t getRoundsLeft() const { return m_pBelt ? m_pBelt->countLiveRounds(m_iElement) : 0; }
    // The chamber holds a boundary: the magazine is used up.
    bool isMagazineFinished() const;
    // Live rounds from the chamber to the end of its magazine.
    int32_t getCartridgesInCurrentMagazine() const;
    // A magazine after the one in use holds a live round.
    bool hasNextMagazine() const;

    // Safety lock: a positive command locks it, a negative one unlocks.
    void setSafetyLockMoveCommand(double command) { m_dSafetyCommand = command; }
    double getSafetyLockMoveCommand() const { return m_dSafetyCommand; }
    double getSafetyLockPosition() const { return m_dSafetyPosition; }
    // Trigger: positive pulls, negative lets go (over 0.01 s).
    void setTriggerMoveCommand(double command) { m_dTriggerCommand = command; }
    double getTriggerPosition() const { return m_dTriggerPosition; }

    // Cocking: a misfired or a chambered round is thrown out live, the next
    // chambered, over the main (or, in reserve reload mode, the reserve)
    // manual cocking time after the delay.
    void setCockingCommand(double delay);
    // Reloading: past a magazine's boundary to the next magazine.
    void setReLoadCommand();
    void setReserveReloadMode(bool on) { m_bReserveReload = on; }
    bool isReserveReloadMode() const { return m_bReserveReload; }
    bool getCockingMethodFlag() const { return m_bCockingMethodFlag; }
    void setCockingMethodFlag(bool on) { m_bCockingMethodFlag = on; }

    bool isMainManuallyCocking() const { return m_Action == ACTION_MAIN_COCKING; }
    bool isReserveManuallyCocking() const { return m_Action == ACTION_RESERVE_COCKING; }
    bool isReloading() const { return m_Action == ACTION_RELOADING; }
    // How far the running cocking or reloading has gone, 0..1; 0 at rest.
    double getActionPhase() const;
    bool isReCockingAnimation() const { return false; }
    int32_t getMode() const { return 0; }
    double getFiringPinPosition() const { return m_dFiringPin; }
    bool isMisFire() const { return m_bMisfire; }
    // A live round in the chamber, nothing in the way.
    bool isReadyForFire() const;
    bool isFiring() const { return m_bFiring; }

    double getRateOfFire() const { return m_Perf.shotRate; }
    // Sounds (CSoundEvent, SoundEvent.h): a belt unloaded or loaded, a main or a
    // reserve manual cocking done, the firing pin snapping on an empty or
    // a misfiring chamber, a round fired. The shot's cycle value: how long
    // (s) the trigger had held the gun firing when its latest round went,
    // 0 for the first round of a burst.
    bool isUnLoadingAmmunitionSound() const { return m_Sounds[SOUND_UNLOADING].isOn(); }
    bool isLoadingAmmunitionSound() const { return m_Sounds[SOUND_LOADING].isOn(); }
    bool isMainCockingSound() const { return m_Sounds[SOUND_MAIN_COCKING].isOn(); }
    bool isReserveCockingSound() const { return m_Sounds[SOUND_RESERVE_COCKING].isOn(); }
    bool isSnappingSound() const { return m_Sounds[SOUND_SNAPPING].isOn(); }
    bool isShotSound() const { return m_Sounds[SOUND_SHOT].isOn(); }
    double getShotCycleTime() const { return m_dShotCycleTime; }
    // The carrier's sound index ("GunSoundsIdx") and shot sound type
    // ("ShotSoundType"); -1 when not given.
    int32_t getGunSoundsIdx() const { return m_Perf.gunSoundsIdx; }
    int32_t getShotSoundType() const { return m_Perf.shotSoundType; }
    double getBarrelTemperature() const { return m_dBarrelTemperature; }
    double getBulletDispersionAngle() const;
    double getBulletSpeedReducingCoefficient() const;
    void getCartridgeCasesEjectionData(double position[3], double speed[3]) const;

    // The gun's life, 0..1: a gun at 0 no longer fires.
    double getLife() const { return m_dLife; }
    void applyDamage(double amount) { m_dLife = std::clamp(m_dLife - std::max(amount, 0.0), 0.0, 1.0); }
    // A hit on the gun (its damage convex or its ammunition box): that much life lost.
    virtual void hit(double damage) { applyDamage(damage); }
    void repair(double amount) { m_dLife = std::clamp(m_dLife + std::max(amount, 0.0), 0.0, 1.0); }
    // Field repair: value 0..1 raises the life to it.
    bool isNeedToRepair() const { return m_dLife < 1; }
    void repairTo(double value) { m_dLife = std::max(m_dLife, std::clamp(value, 0.0, 1.0)); }

    // Released since the owner last took them.
    int32_t getReleasedBullets() const { return m_nBullets; }
    int32_t getReleasedLiveCartridges() const { return m_nLive; }
    int32_t getReleasedCases() const { return m_nCases; }
    void clearReleased() { m_nBullets = m_nLive = m_nCases = 0; }

    CSynchronizer* createSynchronizer();
    CSynchronizer* getSynchronizer() const { return m_pSynchronizer.get(); }

    // Draw animations, owned; -1 (the animation dropped) for one without
    // an id or with the id of one the gun has.
    int32_t addGunDrawAnimation(std::unique_ptr<CGunDrawAnimation> animation);
    int32_t getGunDrawAnimationCount() const { return static_cast<int32_t>(m_DrawAnimations.size()); }
    CGunDrawAnimation* getGunDrawAnimation(int32_t index) const
    {
        return index >= 0 && index < getGunDrawAnimationCount() ? m_DrawAnimations[static_cast<size_t>(index)].get()
                                                                 : nullptr;
    }
    // The animation of that id, or null.
    CGunDrawAnimation* findGunDrawAnimation(int32_t id) const;

    // One step of dt s at the air temperature (K).
    void simulation(double dt, double airTemperature = 288.15);

    // What the carrier shows of the gun on its model, each 0..1 unless
    // said: the belt's travel (the running cocking's ammunition-moving keys
    // over its phase, 0 at rest), the magazine's follower for a magazine of
    // maxRounds loaded with rounds (0 full .. 1 empty), the ammunition
    // hidden (1 without a belt or once the magazine in use is spent), the
    // reloading (its phase), the aim's deviation from the gun's axis (rad;
    // this model's guns keep to their axis) and draw animation i at the
    // gun's present motion (its points of the running mode over the
    // phase; 0 without points for the mode or for an index that is none).
    double getAmmunitionMovingPosition() const;
    double getCartridgesInMagazineArg(int32_t maxRounds, int32_t rounds) const;
    double getHideAmmunitionArg() const;
    double getReLoadingPosition() const { return isReloading() ? getActionPhase() : 0.0; }
    double getAzimuthDeviation() const { return 0.0; }
    double getElevationDeviation() const { return 0.0; }
    double getGunDrawAnimationValue(int32_t index) const;

private:
    enum EAction
    {
        ACTION_NONE,
        ACTION_MAIN_COCKING,
        ACTION_RESERVE_COCKING,
        ACTION_RELOADING,
    };
    void finishAction();
    void chamberNext();

    SGunPerformance m_Perf;
    // What every step and the aeroplane's every tick read and write lies
    // here, right after the performance's own per-step values: some four
    // lines a gun. What only an action, a reload or a new magazine reads
    // follows.
    bool m_bInitialised = false;
    bool m_bElectroTrigger = false;
    bool m_bReserveReload = false;
    bool m_bCockingMethodFlag = false;
    EAction m_Action = ACTION_NONE;
    CAmmunitionBelt* m_pBelt = nullptr;
    int32_t m_iElement = 0;
    bool m_bMisfire = false;
    bool m_bFiring = false;
    double m_dSafetyCommand = -0.5;
    double m_dSafetyPosition = 0;
    double m_dTriggerCommand = -0.001;
    double m_dTriggerPosition = 0;
    double m_dFiringPin = 0;
    double m_dShotTimer = 0;
    double m_dBarrelTemperature = 288.15;
    double m_dLife = 1;
    double m_dFiringTime = 0; // s the trigger has held the gun firing
    double m_dShotCycleTime = 0;
    int32_t m_nBullets = 0, m_nLive = 0, m_nCases = 0;
    // Sounds.
    enum EGunSound
    {
        SOUND_UNLOADING,
        SOUND_LOADING,
        SOUND_MAIN_COCKING,
        SOUND_RESERVE_COCKING,
        SOUND_SNAPPING,
        SOUND_SHOT,
        GUN_SOUNDS,
    };
    CSoundEvent m_Sounds[GUN_SOUNDS];
    std::vector<std::unique_ptr<CGunDrawAnimation>> m_DrawAnimations;
    // The last answer of getCartridgesInCurrentMagazine, with what it read.
    struct SMagazineCount
    {
        const CAmmunitionBelt* belt = nullptr;
        uint32_t revision = ~0u;
        int32_t element = -1;
        int32_t count = 0;
    };
    mutable SMagazineCount m_MagazineCount;
    double m_dActionDelay = 0;
    double m_dActionTime = 0;
    double m_dActionLength = 0;
    std::unique_ptr<CSynchronizer> m_pSynchronizer;
};

// A carriage position of the gun: the stage and the pose on the carriage.
struct SGunPosition
{
    int32_t stage = 0;
    double position[3] = {0, 0, 0};
    double yawPitchRoll[3] = {0, 0, 0}; // rad
    double cxaS = 0;
    double dragPosition[3] = {0, 0, 0};
};

struct SCarriagePerformance
{
    double position[3] = {0, 0, 0};     // on the part
    double yawPitchRoll[3] = {0, 0, 0}; // rad
    double mass = 0;
    double massPosition[3] = {0, 0, 0};
    double moi[6] = {0, 0, 0, 0, 0, 0};
    double cxaS = 0;
    double dragPosition[3] = {0, 0, 0};
    SGunPosition defaultGun;           // stage 0
    int32_t gunPositionArg = -1;
    double gunPositionArgKeys[2] = {0, 1}; // the argument at the default and at the last position
    int32_t gunMovingSound = -1;
    double gunMovingTime[3] = {0, 0, 0}; // the first: seconds for a swing
};

class CCarriage
{
public:
    // -1 for a negative mass (the carriage is kept).
    int32_t init(const SCarriagePerformance& performance, bool replica);
    // -1 for a stage not above those there.
    int32_t addGunPosition(const SGunPosition& position);
    // Not owned. -1 without a gun.
    int32_t attachGun(CGun* gun);
    CGun* getGun() const { return m_pGun; }
    const SCarriagePerformance& getPerformance() const { return m_Perf; }

    // The gun swings between its default and its last position.
    bool isGunMovable() const { return !m_Positions.empty(); }
    void setMoveCommand();
    // The position the gun is going to (1) or at rest in the default (0).
    bool getGunMovingCommand() const { return m_bMoveTarget; }
    bool isGunMoving() const { return m_dPhase != (m_bMoveTarget ? 1.0 : 0.0); }
    // The gun-position argument: the first key at the default position,
    // the second at the last.
    double getGunPositionArgument() const;
    // The gun's pose in the part's axes (the carriage's pose times the
    // gun's on it); once asked, the moved flag is clear until it moves again.
    const CStaticObject& getGunPositionAndOrientation() const { return m_GunPose; }
    bool isGunMoved();
    void simulation(double dt);
    // The swing's sounds (CSoundEvent, SoundEvent.h): a swing towards the last
    // position (forward) or back to the default was commanded; the
    // carriage's sound index ("GunMovingSound", -1 when not given).
    bool isGunMovingForwardSound() const { return m_ForwardSound.isOn(); }
    bool isGunMovingBackSound() const { return m_BackSound.isOn(); }
    int32_t getGunMovingSoundIdx() const { return m_Perf.gunMovingSound; }

private:
    void updatePose();

    SCarriagePerformance m_Perf;
    std::vector<SGunPosition> m_Positions;
    CGun* m_pGun = nullptr;
    bool m_bMoveTarget = false;
    double m_dPhase = 0;
    bool m_bMoved = false;
    CStaticObject m_GunPose;
    CSoundEvent m_ForwardSound, m_BackSound;
};

// Rows of a yaw (about y), pitch (about z) and roll (about x) turn, radians:
// the x row is the direction the yaw and pitch point.
void orientationByYawPitchRoll(const double ypr[3], double rows[9]);
} // namespace Kestrin
