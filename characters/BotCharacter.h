#pragma once
// A person with an animated figure, as the player and the other peers see
// it: the keyframe animators chosen by the kind of vehicle it sits in and
// the animation of each action state, the figure's visible details (face
// gear, armour, dirt, scarf, clothing, the gun in the hand, arguments
// copied from the cockpit), their replication (commands 0 and 1, packet
// slot 6), hand signals, the wounded crew member's GUI message and the
// sound events of its hand guns. Bailing out with the parachute descent
// (BotBailOut.cpp) and the hand guns (CharacterHandGuns.cpp) are
// operations of this class too.
#include "characters/BotBody.h"
#include "characters/HandGun.h"
#include "characters/KeptCommand.h"
#include "characters/Parachute.h"

#include "collision/bodies/CrewEjector.h"

#include "objects/QuickVector.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CNetPacket;

namespace SimulationSystem
{
class CCharacterAnimator;
class CParachute;

// What a spawn hands a person (the mission's description of it).
struct SBotDesc
{
    virtual ~SBotDesc() = default;
};
struct SCharacterDesc : SBotDesc
{
    uint16_t allowedHandGuns = 0xFFFF;   // bit i: gun i may be drawn
    uint16_t unlimitedHandGuns = 0;      // bit i: gun i never runs out
};

// Body commands and packet slot of the figure.
constexpr int32_t CHARACTER_CMD_ACTION = 0;    // tick << 24 | argument << 16 | tumbling << 8 | state
constexpr int32_t CHARACTER_CMD_ANIMATION = 1; // the body's animation id
constexpr int32_t CHARACTER_CMD_SHOT = 2;      // float: 10 gun + counter + 100 owner + 1000 direct
constexpr int32_t CHARACTER_CMD_SHOT_COUNT = 20006;
constexpr int32_t CHARACTER_SLOT_ANIMATION = 6;
constexpr uint8_t CHARACTER_ANIMATION_PACKET_TYPE = 4;
constexpr int32_t CHARACTER_SIGNAL_NONE = 3;
constexpr int32_t GUI_MESSAGE_CREW_HEALTH = 696;
constexpr uint32_t MISSION_MESSAGE_BAIL_OUT = 18;    // character id, vehicle id, 3 doubles
constexpr uint32_t MISSION_MESSAGE_HAND_GUN = 56;    // SHandGunReport
constexpr int32_t CAMERA_PLAYER_BAILING_OUT = 3;     // the camera manager's view state
constexpr uint32_t CHARACTER_LOCAL_BAILING_OUT = 0x8; // local flag of that view
constexpr int32_t CMD_VEHICLE_CREW_GEAR = 20012;     // bit 0 goggles, bit 1 armour
constexpr int32_t HAND_GUN_SOUND_SLOTS = 24;

// The gun display's record (84 bytes, little-endian).
struct SHandGunReport
{
    char name[64];
    int32_t contentName;
    int32_t selected;
    int32_t capacity;
    int32_t rounds;
    uint8_t delegated;
    uint8_t pad[3];
};
static_assert(sizeof(SHandGunReport) == 84, "the gun report is 84 bytes");

class CBotCharacter : public CBotBody,
                      public CParachuteHook,
                      public CWindForce,
                      public IHandGunOwner,
                      public ICrewFigure
{
public:
    struct SReplicatedArg
    {
        int32_t id = 0;
        int32_t cachedIndex = -1;
        float defaultValue = 0.0f;
        bool useInLookout = true;
        bool useWhenOut = false;
    };
    struct SClothGroup
    {
        int32_t argumentId = 0;
        int16_t selected = 0;
        std::vector<std::pair<std::string, float>> variants;
    };
    struct SAnimatorEntry
    {
        int32_t objectType = 0;
        int32_t delayTicks = 0;
        std::unique_ptr<CCharacterAnimator> animator;
    };
    struct SEjectDelay
    {
        float climbOutTime = 0.0f; // s, never negative
        float exponent = 1.0f;
    };

    CBotCharacter(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    ~CBotCharacter() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBotCharacter"; }
    const CBotCharacter* getCharacter() const override { return this; }
    // The body's step (the physiology's has its own arguments).
    using CPhysicsBody::simulate;

    // The person's init, the wind and the "parachute" block, the keys, the
    // flare store's path, the repeated "cloth", "animator", "gun",
    // "replicatedarg" and "ejectdelay" entries (the first animator becomes
    // current), then "HeavyGunner", "JupmRandomK", "ReArmTime".
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // Animators and hand guns go, then the person's uninit.
    bool uninit() override;
    // A local living person standing or lying, driven by the player: the
    // mission re-sends the player's state first.
    void markForRemoval(bool remove) override;
    void registerPackets() override;
    void setParent(CPhysicsBody* parent) override;
    void clearParent() override;
    void update(float timeStep) override;
    void prefetchObjectLines(Kestrin::CLineAsks& asks) const override;
    void networkUpdate(float timeStep, float delay) override;
    void collectArgValues(TAnimationVals& list) override;
    void setPlayerControlled(bool controlled) override;

    // Action states and their animations.
    // The person's state; a change is published (and its animation played).
    bool setCharacterActionState(int32_t state, int32_t argument);
    // The animation of a state, the argument's digits appended when it is not 0.
    static std::string getActionAnimationName(int32_t state, int32_t argument);
    // Channel -1 plays on every active channel of the current animator.
    void playCharacterAnimation(const char* name, int32_t channel, float factor);
    // Commands 0 and 1 of a local person (the argument held to its 8 bits),
    // then the state's animation on every active channel.
    void publishActionState(int32_t state, int32_t argument);
    // A local person standing, seated or looking out plays the name and
    // sends it with the next animation commands.
    void queueAnimationCommand(int32_t channel, const char* name);
    float getAnimatorValue(const char* name) const;
    void chooseAnimator(int32_t objectType, bool immediate);
    void switchAnimator(int32_t entry, bool immediate);
    void selectVariant(int16_t group, int32_t index);
    // Slot 0..23: its sound command flips between 0.8 and 0.85.
    void triggerSoundEvent(uint8_t slot) override;
    static int32_t soundEventCommand(int32_t slot);
    void sendAnimationCommands();
    bool onAnimationCommands(CNetPacket* packet);
    // The figure's state after a remote copy read commands 0 and 1.
    void readActionCommands();

    // Bail-out and the parachute descent.
    bool isBailingOut() const override;
    // The crew ejector's call: a forced bail-out skips the checks and the climb.
    bool startLeave(bool force) override { return startBailOut(force); }
    bool startBailOut(bool forced);
    bool canBailOut() const override;
    void stepExitPath();
    bool jumpOut();
    void stepParachute(float dt);
    // The canopy opens once its time has come and the speed allows it.
    void stepCanopyOpening();
    void getHookPoint(double out[3]) const override;

    // Hand guns.
    bool selectHandGun(int32_t index);
    void handleHandGunControls(float dt);
    void fireHandGun(float dt, int32_t index);
    void shootHandGun(float dt, int32_t index, bool ownerShot, bool fromNetwork, bool direct);
    void updateHandGuns(float dt);
    void applyDescription(const SBotDesc* description);
    CHandGun* getCurrentHandGun() const;
    int32_t getSelectedHandGun() const { return m_iSelectedHandGun; }
    int32_t getHandGunCount() const { return static_cast<int32_t>(m_HandGuns.size()); }
    int32_t getHandGunRounds(int16_t index) const;
    int32_t getHandGunStock(int16_t index) const;
    void setHandGunRounds(int16_t index, int32_t rounds);
    bool needsHandGunReArm() const;
    // The gun display's record of the drawn gun.
    SHandGunReport makeHandGunReport() const;
    bool isHandGunUsable(int32_t index) const;
    bool isHandGunShotDirect() const;
    bool isHandGunDelegated() const { return m_bHandGunDelegated; }
    bool isGunInClosedCockpit() const { return m_bGunInClosedCockpit; }
    bool isGunAlwaysDelegated() const { return m_bGunAlwaysDelegated; }
    int32_t getAimingPose() const { return m_iAimingPose; }
    float getReArmProgress() const { return m_fReArmProgress; }
    const std::vector<int16_t>& getHandGunSlots() const { return m_HandGunSlots; }
    CHandGun* getHandGun(int32_t index) const;

    // IHandGunOwner.
    ISimulationHost* getHandGunHost() override { return getOwner(); }
    int32_t getShooterId() const override;

    // Queries.
    bool isHeavyGunner() const { return m_bHeavyGunner; }
    bool hasArmor() const { return m_iArmorArg != 0; }
    CCharacterAnimator* getCurrentAnimator() const { return m_pCurrentAnimator; }
    int32_t getAnimatorCount() const { return static_cast<int32_t>(m_Animators.size()); }
    int32_t getCurrentAnimatorIndex() const;
    int32_t getPendingAnimator() const { return m_iPendingAnimator; }
    const std::map<int32_t, std::string>& getPendingAnimationCommands() const { return m_PendingCommands; }
    int32_t getPendingSignal() const { return m_iPendingSignal; }
    void setPendingSignal(int32_t signal) { m_iPendingSignal = signal; }
    const std::map<int16_t, SClothGroup>& getClothGroups() const { return m_ClothGroups; }
    const CQuickVectorMap<int32_t, SReplicatedArg, 4>& getReplicatedArgs() const { return m_ReplicatedArgs; }
    const std::vector<SEjectDelay>& getEjectDelays() const { return m_EjectDelays; }
    int32_t getEjectCountdown() const { return m_iEjectCountdown; }
    int32_t getExitEndTick() const { return m_iExitEndTick; }
    int32_t getParachuteOpenTick() const { return m_iParachuteOpenTick; }
    int32_t getCurrentEjectDelay() const { return m_iCurrentEjectDelay; }
    bool isExitNearGround() const { return m_bExitNearGround; }
    // The canopy object while it exists (looked up by its id).
    CParachute* getParachute() const;
    float getParachuteTime() const { return m_fParachuteTime; }
    float getMaxParachuteSpeed() const { return m_fMaxParachuteSpeed; }
    float getMinEjectAlt() const { return m_fMinEjectAlt; }
    int32_t getEjectTryTimeoutTicks() const { return m_iEjectTryTimeoutTicks; }
    int32_t getParachuteDelayTicks() const { return m_iParachuteDelayTicks; }
    float getJumpRandomK() const { return m_fJumpRandomK; }
    float getGlassesValue() const { return m_fGlassesValue; }
    float getMaskValue() const { return m_fMaskValue; }
    float getArmorValue() const { return m_fArmorValue; }
    float getDirt() const { return m_fDirt; }
    float getLastReportedHealth() const { return m_fLastReportedHealth; }
    const float* getScarfDirection() const { return m_afScarfDirection; }
    float getScarfPhase() const { return m_fScarfPhase; }
    int32_t getGuiHealthMessage() const { return m_iGuiHealthMessage; }
    const std::string& getFlarePath() const { return m_sFlarePath; }
    int32_t getStep() const { return m_iStep; }
    // The character's ticks (the simulation's tick for this person).
    void setStep(int32_t step) { m_iStep = step; }
    // The three angles of the figure's head that replicas aim by (rad).
    void setRemoteHeadAngles(float yaw, float pitch) { m_afRemoteHeadAngles[0] = yaw, m_afRemoteHeadAngles[1] = pitch; }

    // The person's world velocity: its seat point's when seated, its own on foot.
    TVec3f personVelocity() const;

protected:
    const float* freeWind() override;

private:
    void readEntries(CFGREADER* reader);
    // The first entry of the animator's own id; -1 when none matches.
    int32_t animatorIndexOf(uint32_t animationId) const;
    void playOnActiveChannels(const char* name);
    void stepAnimator(float dt);
    void stepScarf(float dt);
    // The goggles, mask and armour by the seat's crew gear bits (goggles 1,
    // armour 2), read once for both; gear is null without them.
    void stepGear();
    void stepFaceGear(const int32_t* gear);
    void stepArmor(const int32_t* gear);
    void stepHealthCheck();
    void stepDirt(float dt);
    // Whether updateHandGuns would do nothing: a person of this machine with
    // no hand gun (most crew), none delegated, no news for the gun display
    // and no head to show a sight.
    bool handGunsIdle() const
    {
        return m_HandGuns.empty() && !m_bHandGunDelegated && !m_bHandGunStateChanged && !isNetReplica() && !getHead();
    }
    void stepHandSignals();
    void stepBailOutRequest();
    void stepAimingPose();
    void stepPlayerBailOutView();
    void syncActionState();
    void replicatedArgValue(SReplicatedArg& arg, float& value, uint16_t& flags);
    // The exit's pose in the vehicle's frame (4x4 double, rows).
    void exitPose(double out[16]) const;
    // The terrain height below a point, queried from 1 m above (flags 7).
    double terrainHeight(const double at[3], float normal[3]) const;
    // The person's world frame (rows forward, up, right) and place.
    void characterFrame(double rows[9], double position[3]) const;
    void postHandGunReport();

    CQuickVectorMap<int32_t, SReplicatedArg, 4> m_ReplicatedArgs;
    std::map<int32_t, std::string> m_PendingCommands;
    int32_t m_iPendingSignal = CHARACTER_SIGNAL_NONE;
    std::string m_sFlarePath;
    int32_t m_iParachuteId = -1;
    int32_t m_iEjectCountdown = 0;
    float m_fParachuteTime = 0.0f;
    float m_fMaxParachuteSpeed = 70.0f;
    float m_fMinEjectAlt = 10.0f;
    bool m_bForcedBailOut = false;
    std::map<int16_t, SClothGroup> m_ClothGroups;
    bool m_bGunInClosedCockpit = false;
    bool m_bEjectWithoutCanopy = false;
    bool m_bGunAlwaysDelegated = false;
    bool m_bHandGunStateChanged = false;
    bool m_abSoundToggles[HAND_GUN_SOUND_SLOTS] = {};
    std::vector<std::unique_ptr<CHandGun>> m_HandGuns;
    std::vector<std::string> m_HandGunNames;
    std::vector<int16_t> m_HandGunSlots;
    int16_t m_iAimingPose = -1;
    int32_t m_iLastAimingChangeTick = 0;
    int32_t m_iExitEndTick = 0;
    int32_t m_iEjectTryTimeoutTicks = 400;
    int32_t m_iParachuteDelayTicks = 150;
    int32_t m_iParachuteOpenTick = 0;
    std::vector<SEjectDelay> m_EjectDelays;
    int32_t m_iCurrentEjectDelay = -1; // index into m_EjectDelays, -1 for none
    bool m_bExitNearGround = false;
    int32_t m_iLastGunEvent = 0;
    int32_t m_iLastGunRounds = -1;
    int16_t m_iShotCounter = 0;
    int16_t m_iLastReceivedShot = 0;
    float m_fLastDt = BOT_TICK;
    // What the argument output reads every tick, together on two lines.
    int32_t m_iScarfAxisYArg = 10, m_iScarfAxisZArg = 11, m_iScarfPhaseArg = 12;
    float m_afScarfDirection[3] = {0.0f, -1.0f, 0.0f};
    float m_fScarfPhase = 0.0f;
    float m_fDirt = 0.0f;
    CCharacterAnimator* m_pCurrentAnimator = nullptr; // one of m_Animators
    int32_t m_iPendingAnimator = -1;
    int32_t m_iPendingAnimatorTick = 0;
    int32_t m_iVehicleAnimatorIndex = 0;
    int32_t m_iGlassesArg = 24, m_iMaskArg = 25, m_iArmorArg = 0, m_iFaceArg = 0, m_iDirtArg = 333;
    int32_t m_iGuiHealthMessage = 0;
    float m_fGlassesValue = 0.0f, m_fMaskValue = 0.0f;
    float m_fFacePhase = 0.0f;
    float m_fLastReportedHealth = 1.0f;
    float m_fArmorValue = 0.0f;
    int32_t m_iGunVisArg = 0;
    int16_t m_iSelectedHandGun = -1;
    bool m_bHandGunDelegated = false;
    uint16_t m_uAllowedHandGuns = 0xFFFF;
    float m_fReArmProgress = 0.0f;
    float m_fReArmRate = 1.0f / 60.0f;
    // The seat's gear and the carrier's dirt rate, read every tick (in the
    // hole before the vector).
    CKeptCommand<CMD_VEHICLE_CREW_GEAR> m_CrewGear;
    CKeptCommand<CMD_CARRIER_RATE> m_CarrierRate;
    std::vector<SAnimatorEntry> m_Animators;
    bool m_bGlassesWanted = false, m_bMaskWanted = false, m_bArmorWanted = false;
    bool m_bHeavyGunner = false;
    float m_fJumpRandomK = 1.0f;
    float m_fWindFloat[3] = {0.0f, 0.0f, 0.0f};
    // The character's own steps, and the state its motion last reported.
    int32_t m_iStep = 0;
    int32_t m_iSeenState = -1;
    int32_t m_iSeenArgument = 0;
    bool m_bSeenDead = false;
    float m_afRemoteHeadAngles[2] = {0.0f, 0.0f};
};
} // namespace SimulationSystem
