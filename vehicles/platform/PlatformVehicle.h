#pragma once
// The crewed vehicle a device platform drives (wheeled trucks, tracked
// vehicles and the tanks built on them). The platform moves the body
// through its devices and keeps its state; this class adds what the crew
// sees, hears and says: the driver's voice events, two-stage fire
// extinguishers, the radio with its radioman, radio mode and volume, the
// head light and the two electric interior lights, the cabin, suspension,
// tyre, tilt, photo and weapon-modification animation arguments, the
// status record the game thread builds the instrument panel from, and the
// life state from the driver and the crew parts.
//
// PlatformVehicle.cpp: construction, configuration, the ticks, the
// extinguishers, the life state; PlatformCrew.cpp: the crew step (radio,
// lights), the radio mode and the radioman; PlatformCrewEvents.cpp: the
// driver's events and the guid groups; PlatformStatus.cpp: the status
// record; PlatformAnimations.cpp: the cabin, the tilt, the suspension and
// the animation arguments.
#include "vehicles/platform/WeaponModAnimator.h"

#include "drivetrain/PhysPlatform.h"
#include "vehicles/MovingObjProperties.h"
#include "vehicles/VehicleMaintenance.h"
#include "vehicles/VisorController.h"

#include "collision/bodies/CrewEjector.h"
#include "world/TacticalCodeAnimator.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace SimulationSystem
{
class CEngineCommon;
class CHeadShake;
class IObjectGroup;

// Body commands of the platform vehicle.
constexpr int32_t CMD_TYRE_DAMAGE = 4;       // nibble i: tyre entry i's damage 0..15
constexpr int32_t CMD_GUID_GROUP_COUNT = 5;  // entries of the guid groups
constexpr int32_t CMD_GUID_GROUP_STATES = 6; // and onward: eight condition nibbles a word
constexpr int32_t CMD_FIRE_FLAG = 25001;
constexpr int32_t CMD_SMOKE_LEVEL = 25002;
constexpr int32_t CMD_WEAPON_MODS = 20013;
// Bits of CMD_PLATFORM_STATE the vehicle writes.
constexpr uint32_t PLATFORM_RADIO_USABLE = 0x4;
constexpr uint32_t PLATFORM_RADIO_LOST = 0x8;
// The object message a vehicle sends when its radio goes (to itself once,
// to the members of the group it leads on every crew step it stays out).
constexpr uint32_t MSG_RADIO_LOST = 0xBABA0004u;
// GUI messages.
constexpr int32_t GUI_WIRING_LOST = 685;
constexpr int32_t GUI_ON_FIRE = 686;
constexpr int32_t GUI_RADIO_MODE = 687;

// The driver's events, one latch each; the tank adds its own after them.
enum EDriverLatch : int32_t
{
    LATCH_WOUNDED = 0,
    LATCH_FUEL_EMPTY,
    LATCH_FUEL_FILLED,
    LATCH_FUEL_LOW,
    LATCH_ENGINE_TEMPERATURE,
    LATCH_OIL,
    LATCH_OIL_EMPTY,
    LATCH_COOLANT,
    LATCH_FUEL_SYSTEM,
    LATCH_GEAR,
    LATCH_TRANSMISSION,
    LATCH_ENGINE,
    LATCH_STEERING,
    LATCH_LEFT_TRACK,
    LATCH_RIGHT_TRACK,
    kDriverLatches,
};
constexpr int32_t kMaxEventLatches = 24; // room for the tank's

class CPlatformVehicle : public CPhysPlatform,
                         public CVehicleMaintenance,
                         public CVisorController,
                         public CWeaponModAnimator,
                         public CTacticalCodeAnimator,
                         public CMovingObjProperties,
                         public CCrewEjector
{
public:
    struct SSpringAnim
    {
        float x = 0, y = 0, z = 0; // body frame
        float travel = 0;          // metres
        float state = 0;           // 0..1
        int32_t argument = 0;
    };
    struct STireAnim
    {
        float state = 0;
        float scale = 0;
        int32_t argument = 0;
    };

    static constexpr int32_t kStatusKind = 62;
    static constexpr int32_t kStatusSize = 72;
    static constexpr int32_t kMaxCrewEntries = 8;
    static constexpr int32_t kMaxGroupStates = 16;

    // As the object factory builds it (GOT_PHYS_PLATFORM).
    CPlatformVehicle(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    ~CPlatformVehicle() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPlatformVehicle"; }

    // --- The body ---
    using CPhysPlatform::simulate;
    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    bool uninit() override;
    void update(float dt) override;
    void simulateLocal(float dt) override;
    void networkUpdate(float dt, float delay) override;
    void initSound() override;
    void collectArgValues(TAnimationVals& list) override;
    void collectAnimArgs(TArgTable& table) override;

    // --- The platform's steps ---
    // The life state: every 64th tick from the driver and the crew parts.
    void updateLifeState(float dt) override;
    // The crew step after the platform's flag: radio, wiring, lights.
    void updateEngineRunningFlag(float dt) override;
    // The running gear, then the suspension animation.
    void simulateWheels(float dt) override;

    // --- The damage part ---
    float getLocalHealth() override;
    // Also needs an engine that is not running.
    bool isReadyForRepair() override;

    // --- What the vehicle AI reads ---
    // 1 tracks, 2 wheels.
    int32_t getVehicleKind() const override { return m_iChassisType; }
    int32_t getChassisType() const { return m_iChassisType; }

    // --- The status record and the crew events (the tank extends them) ---
    virtual int32_t getStatusMessageKind() const { return kStatusKind; }
    virtual int32_t getStatusMessageSize() const { return kStatusSize; }
    virtual void fillStatusMessage(uint8_t* record);
    virtual void fillMaintenanceFlags(uint8_t* record);
    virtual bool isStatusMessageDue();
    virtual void raiseCrewEvents();
    virtual void raiseDriverEvents();

    // --- Radio, lights, photo ---
    // Only with a human driver and a game chat.
    void setRadioMode(int32_t mode);
    void updateRadioman(float dt);
    bool hasDeadCrewPart() const;
    void setLightsOff() { m_iLightMode = 0; }
    void setPointLight() { m_iLightMode = m_iPointLightArg ? 1 : m_iLightMode; }
    void setFloodLight() { m_iLightMode = m_iFloodLightArg ? 2 : m_iLightMode; }
    void setCustomPhotoShown(bool shown) { m_bCustomPhotoShown = shown ? 1 : 0; }
    // The guid groups into commands 5 and 6 onward.
    void publishGuidGroups();

    // --- Animations ---
    void updateDriverCabin(float dt);
    void updateTiltDeviation(float dt);
    void updateSuspensionAnimation();

    // --- State, for the tank and the tests ---
    int32_t getRadioMode() const { return m_iRadioMode; }
    float getRadioVolume() const { return m_fRadioVolume; }
    int32_t getRadiomanId() const { return m_iRadiomanId; }
    bool wasRadioUp() const { return m_bRadioWasUp != 0; }
    int32_t getLightMode() const { return m_iLightMode; }
    float getHeadLightTarget() const { return m_fHeadLightTarget; }
    float getHeadLightLevel() const { return m_fHeadLightLevel; }
    float getPointLevel() const { return m_fPointLevel; }
    float getFloodLevel() const { return m_fFloodLevel; }
    float getWiringLevel() const { return m_fWiringLevel; }
    int32_t getFireExCount(int32_t stage) const { return stage == 0 || stage == 1 ? m_FireExCount[stage] : 0; }
    int32_t getExtinguisherDelay() const { return m_iExtinguisherDelay; }
    int32_t getDischargeLeft() const { return m_iDischargeLeft; }
    int32_t getDischargeTotal() const { return m_iDischargeTotal; }
    float getDischargeFraction() const { return m_fDischargeFraction; }
    int16_t getLeverSlots() const { return m_iLeverSlots; }
    int16_t getShownGear() const { return m_iShownGear; }
    int16_t getTargetGear() const { return m_iTargetGear; }
    float getLeverPos() const { return m_fLeverPos; }
    float getDirTilt() const { return m_fDirTilt; }
    float getSideTilt() const { return m_fSideTilt; }
    float getBotDirTilt() const { return m_fBotDirTilt; }
    float getBotSideTilt() const { return m_fBotSideTilt; }
    CEngineCommon* getEngine() const { return m_pEngine; }
    const std::vector<SSpringAnim>& getSpringAnims() const { return m_SpringAnims; }
    const std::vector<STireAnim>& getTireAnims() const { return m_TireAnims; }
    const std::vector<SDamageGroup*>& getGuidGroups() const { return m_GuidGroups; }
    const std::vector<uint8_t>& getStatusBuffer() const { return m_StatusBuffer; }
    uint8_t getEventLatch(int32_t index) const
    {
        return index >= 0 && index < kMaxEventLatches ? m_EventLatches[static_cast<size_t>(index)] : 0;
    }
    // Whether the wiring (or the radio) is there: no group, or its
    // remaining value above 0.
    bool isWiringIntact() const;
    bool isRadioIntact() const;
    // The driver when one is seated.
    CBot* getDriver() const { return getCrewMember(); }

protected:
    // The crew events start this many ticks into the vehicle's life; their
    // recipients are every player, or nobody beyond the own crew.
    static constexpr int32_t kFirstEventTick = 100;
    static constexpr int32_t ALL_PLAYERS = 0;
    static constexpr int32_t NOBODY = -1;
    // The fire's sound variables: the loop (0.8 burning, else 0.5) and its level.
    static constexpr int32_t SND_BURNING = 5377;
    static constexpr int32_t SND_BURNING_LEVEL = 5378;

    // Who speaks the driver's events and whether a human hears them.
    struct SCrewVoices
    {
        int32_t driver;
        int32_t vehicle;
        bool human;
    };
    // One latch: set by raise (the event posted for every crew when
    // everyCrew, else for a human crew only), cleared by repaired (the
    // repair event fix, when given, posted by the driver for a human crew).
    void stepEventLatch(const SCrewVoices& voices, int32_t index, bool raise, bool repaired, const char* key,
                        bool everyCrew, int32_t speaker, int32_t recipients, bool local, const char* fix);
    // Posts a crew event: the key to the chat, spoken by speaker.
    void postCrewEvent(const char* key, int32_t speakerId, int32_t recipients, bool localOnly);
    uint8_t& eventLatch(int32_t index) { return m_EventLatches[static_cast<size_t>(index)]; }
    // The shared part of the status record (everything but the maintenance word).
    void fillCommonStatus(uint8_t* record);
    // The nibble of a guid group entry (0 for none).
    int32_t guidGroupNibble(const SDamageGroup* group) const;
    // The number of other live platform vehicles of the group this one leads.
    int32_t countLedMembers() const;
    // The group this vehicle leads (null when it leads none).
    const IObjectGroup* ledGroup() const;

private:
    void readVehicleConfig(CFGREADER* config);
    void sizeStatusBuffer();
    void stepExtinguishers(float dt);
    void postStatusRecord();
    int32_t extinguisherStage() const { return m_FireExCount[0] != 0 ? 0 : 1; }
    void updateTiltPair(float dt, CHeadShake* shake, float dirK, float dirSmooth, float sideK, float sideSmooth,
                        float prioritySpeed, float verticalSign, float last[3], float& dirTilt, float& sideTilt);
    void stepGearLever(float dt);
    void raiseEngineEvents(const SCrewVoices& voices);
    void raiseTrackEvents(const SCrewVoices& voices);

    std::vector<SSpringAnim> m_SpringAnims;
    std::vector<STireAnim> m_TireAnims;
    std::vector<SDamageGroup*> m_GuidGroups; // null entries for unknown names
    std::unique_ptr<CHeadShake> m_pHeadShake;
    std::unique_ptr<CHeadShake> m_pBotHeadShake;
    float m_fAccelDirK = 0.3f, m_fAccelDirSmooth = 0.05f, m_fAccelSideK = 0.3f, m_fAccelSideSmooth = 0.05f;
    float m_fAccelBotDirK = 0.3f, m_fAccelBotDirSmooth = 0.15f, m_fAccelBotSideK = 0.3f,
          m_fAccelBotSideSmooth = 0.15f;
    float m_fPriorityBotSpeed = 1.0f;
    float m_fDirTilt = 0, m_fSideTilt = 0, m_fBotDirTilt = 0, m_fBotSideTilt = 0;
    float m_LastVelocity[3] = {};
    float m_LastBotVelocity[3] = {};
    int32_t m_iTiltArgBase = 660;
    int32_t m_iChassisType = 1;
    SDamageGroup* m_pWiringGroup = nullptr; // not owned
    SDamageGroup* m_pRadioGroup = nullptr;  // not owned
    uint8_t m_bHaveRadio = 1;
    int32_t m_iRadioMode = 0;
    float m_fRadioVolume = 1.0f;
    int32_t m_iRadiomanId = 0;
    float m_fRadiomanTimer = 0;
    uint8_t m_bRadioWasUp = 1;
    int32_t m_iHeadLightArg = 0, m_iFloodLightArg = 0, m_iPointLightArg = 0;
    int32_t m_iLightMode = 0;
    float m_fHeadLightTarget = 0, m_fHeadLightLevel = 0;
    float m_fFloodLevel = 0, m_fPointLevel = 0;
    float m_fWiringLevel = 0;
    int32_t m_iGearArg = 0;
    int16_t m_iLeverSlots = 0, m_iReverseGears = 0;
    int16_t m_iShownGear = 0, m_iTargetGear = -100;
    float m_fLeverPos = 0;
    CEngineCommon* m_pEngine = nullptr; // not owned; refreshed every tick
    std::vector<uint8_t> m_StatusBuffer;
    int32_t m_FireExCount[2] = {1, 1};
    float m_FireExTimeout[2] = {2, 5};
    float m_FireExDuration[2] = {4, 10};
    int32_t m_iFireExArg = 0;
    int32_t m_iExtinguisherDelay = -1;
    int32_t m_iDischargeLeft = 0, m_iDischargeTotal = 0;
    float m_fDischargeFraction = 0;
    int32_t m_iCustomPhotoArg = -1;
    uint8_t m_bCustomPhotoShown = 0;
    uint32_t m_uLastPlatformState = 0; // command 20011 at the previous crew step
    std::array<uint8_t, kMaxEventLatches> m_EventLatches{};
};
} // namespace SimulationSystem
