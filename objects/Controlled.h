#pragma once
// The controlled body: the base of every crewed or controllable vehicle
// (aircraft, balloons, ground vehicles, ships, turrets, crew places). It adds
// to the physics body the cockpit (canopy and window, lights, glass, head
// boxes, protection boxes, entrances), cockpit arguments driven by command
// values of this body, its carrier or a crew-site child, the crew member
// seated in it with its controls, the local player's telemetry, the
// crew-site map that travels in the description, and the decals and oxygen
// bases.
#include "objects/DecalsContainer.h"
#include "objects/OxygenProvider.h"
#include "objects/PhysicsBody.h"

#include "platform/common/MemStream.h"
#include "platform/input/ControlValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CNetPacket;

namespace inputinterface
{
class ITelemetryDevice;
}

namespace SimulationSystem
{
class CArmorBox;
class CBot;

// Command ids a controlled body reads or writes.
constexpr int32_t CMD_STALLED = 25001;       // non-zero: the engine-driven vehicle stalled
constexpr int32_t CMD_CARRIER_RATE = 25002;  // copied from the carrier every tick
constexpr int32_t CMD_COCKPIT_ARG_BASE = 28000; // cockpit-argument position p lives in 28000 + p
constexpr int32_t kCockpitArgPositions = 2000;  // positions 0..1999
constexpr int32_t kCockpitArgWidePositions = 1000; // positions from here hold two 16-bit halves

// Mode bits of a cockpit argument.
constexpr uint16_t COCKPIT_SMOOTH_CLAMP = 0x0001;
constexpr uint16_t COCKPIT_GRANTED_SINGLE = 0x0002;
constexpr uint16_t COCKPIT_LOW_FREQ = 0x0004;
constexpr uint16_t COCKPIT_MED_FREQ = 0x0008;
constexpr uint16_t COCKPIT_HIGH_FREQ = 0x0010;
constexpr uint16_t COCKPIT_SMOOTH_WRAP = 0x0080;
constexpr uint16_t COCKPIT_PUBLISHED_MASK = 0x003E; // the replication class: published by the owner

// Sources of a cockpit argument (0 and up: the crew-site child on that site).
constexpr int16_t COCKPIT_SOURCE_NONE = -1;
constexpr int16_t COCKPIT_SOURCE_SELF = -2;
constexpr int16_t COCKPIT_SOURCE_CARRIER = -3;

// Telemetry events a controlled body sends.
constexpr int32_t TELEMETRY_EVENT_OBJECT_NAME = 0;
constexpr int32_t TELEMETRY_EVENT_CARRIER = 14;

// Image attributes a controlled body sets.
constexpr uint16_t IA_COCKPITREFLECTIONS = 0x1000;
constexpr uint16_t IA_CONTROLLED = 0x2000;

// The state packet carries each crew-site id in one byte: a site above this
// cannot be offered to other peers.
constexpr int32_t kMaxWireCrewSiteId = 255;

// Crew sites and crew: object message kinds, and the longest saved state
// that travels with a crew site.
constexpr uint32_t OBJ_MSG_SAVED_STATE = 2000; // data: a saved state
constexpr uint32_t OBJ_MSG_OVERLOAD = 4000;    // first integer: the load (float bits, m/s^2)
constexpr int32_t kMaxSavedStateLength = 2052;

class CControlled : public CPhysicsBody, public CDecalsContainer, public virtual COxygenProvider
{
public:
    // One cockpit argument, keyed by its model argument id.
    struct TCockpitArg
    {
        int16_t m_iPosition;   // 0..1999: the value lives in command 28000 + position
        uint8_t m_uByte;       // byte 0..3 below 1000, 16-bit half 0..1 from 1000
        uint8_t m_bHasValue;   // set by the first update
        int16_t m_iSource;     // COCKPIT_SOURCE_* or a crew-site id
        uint16_t m_uMode;      // COCKPIT_* mode bits
        float m_fValue;        // 0..1
        float m_fSmoothTime;   // seconds; 0: no smoothing
    };
    using TCockpitArgs = CQuickVectorMap<int32_t, TCockpitArg, 16>;

    struct SEntrance
    {
        float m_Transform[16]; // rotation from "EntranceRot", translation "EntrancePos"
        float m_JumpDir[3];
        float m_SelectorDir[3];
        uint8_t m_bGroundAligned;
        uint8_t m_bFallOutPlace;
    };

    // A crew site as the owner of the vehicle keeps it.
    struct SCrewSite
    {
        int32_t m_iReservationTick; // 0: free
        int32_t m_iOccupant;        // GID of the player's object, -1 for none
    };
    using TCrewSiteMap = std::map<uint16_t, SCrewSite>;

    CControlled(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);
    ~CControlled() override;
    CControlled(const CControlled&) = delete;
    CControlled& operator=(const CControlled&) = delete;

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CControlled"; }
    void registerPackets() override;
    void setParent(CPhysicsBody* parent) override;
    void clearParent() override;
    void forgetDeletedChild(CPhysicsBody* child) override;
    void update(float timeStep) override;
    void collectArgValues(TAnimationVals& list) override;
    void fillChildRenderState(SBodyRenderRecord& record) override;
    void networkUpdate(float timeStep, float delay) override;
    void interpolateNetState(SBodyRenderRecord& record) override;
    void collectAnimArgs(TArgTable& table) override;
    bool applyArgsToImage(TArgBindings& bindings, Collision::CConvexSet* image, const TAnimationVals& args,
                          bool attachSitesOnly, uint32_t layout = 0) override;
    void writeNetState(CNetPacket* packet) override;
    void readNetState(CNetPacket* packet) override;
    bool attachChild(CPhysicsBody* child, int32_t siteId) override;
    void detachChild(CPhysicsBody* child) override;
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override;
    void onHierarchyChanged() override;

    // Controls of the crew member, by control id, through its active
    // controller with this body's type code.
    virtual inputinterface::IControlValue* getControlValue(int32_t controlId);
    virtual bool sendCrewCommand(int32_t controlId, const inputinterface::SControlState& value);
    virtual bool queryCrewCommand(int32_t controlId);
    // The saved state: one byte, the crew member's health x 250; subclasses
    // append their fields and return the total length.
    virtual uint16_t saveState(CMemStream& stream);
    // A saved health never raises the health of the new occupant.
    virtual void loadState(CMemStream& stream);
    virtual void setupTelemetry(inputinterface::ITelemetryDevice* device);
    virtual void outputTelemetry(inputinterface::ITelemetryDevice* device) { (void)device; }
    virtual void sendTelemetryCarrier(inputinterface::ITelemetryDevice* device);
    virtual void setDriveControl(int32_t controlId, float value)
    {
        (void)controlId;
        (void)value;
    }
    // Free crew sites in site order, at most max of them.
    virtual int32_t getFreeCrewSites(uint16_t* out, int32_t max);
    // Moves the local player to target (null: the next living crew member
    // in crew order); false when target is no living member of the crew.
    virtual bool switchCrewPosition(CBot* target);
    virtual bool canOperate() { return true; }
    // Throws the canopy off (a plane gives its flight model the command);
    // bodies without a removable canopy do nothing.
    virtual void removeCanopy() {}
    // Whether the crew member may take up aiming here (its aiming toggle
    // works only while this answers true).
    virtual bool allowsAiming() { return true; }
    virtual bool isInteriorVisible();
    // Low nibble from the first detail-level argument, high from the second.
    virtual uint8_t getDetailArgs();
    // The ids of the two detail-level arguments ("DLODArgs"), 0 for none.
    int32_t getDetailArgId(int32_t i) const { return i == 0 || i == 1 ? m_DetailArgs[i] : 0; }

    // The person attached to this body (script "GetBot"), or null. Read
    // some 200 times a tick of an aircraft: kept as the link itself, set
    // when the person is attached and cleared when it leaves or is deleted.
    CBot* getCrewMember() const { return m_pCrewMember; }
    // Where the link lies, for the asks of its readers.
    CBot* const* getCrewMemberLink() const { return &m_pCrewMember; }
    CControlled* asControlled() override { return this; }
    const CControlled* asControlled() const override { return this; }
    const std::vector<CControlled*>& getControlledChildren() const { return m_ControlledChildren; }
    CControlled* getControlledParent() const { return m_pControlledParent; }
    const TCrewSiteMap& getCrewSiteMap() const { return m_CrewSites; }
    void setCrewSitesClosed(bool closed);
    bool areCrewSitesClosed() const { return (m_uSiteFlags & 1) != 0; }
    // Rebuilds the crew-site map from the crew-site children. A site whose
    // id does not fit the state packet's byte is reported and left out.
    void resetCrewSites();
    bool isCrewSite() const { return m_bCrewSite != 0; }
    bool isPlayerControlled() const { return m_bPlayerControlled != 0; }
    // Whether body (null: this body's root) or a body below it carries a
    // player-controlled crew member.
    bool hasHumanCrew(CPhysicsBody* body);

    // Crew sites and crew.
    // A client asks the owner of this vehicle for a site; the answer goes
    // to the mission. True when granted.
    bool reserveCrewSite(int32_t clientIndex, uint16_t siteId);
    // The crew in crew order: this body's crew member (when a human
    // controller serves this body), then the controlled children by object
    // name. aliveOnly leaves out the dead.
    void collectCrewOrdered(std::vector<CBot*>& out, bool aliveOnly);
    // The living, enabled crew members below this body, children map order.
    void collectCrew(std::vector<CBot*>& out);
    // The saved state to the other peers (refused when it is longer than
    // kMaxSavedStateLength); nothing from a site on a vehicle of this peer.
    void sendSavedState();
    // The vehicle keeps a copy of each crew-site child's saved state.
    void collectSiteStates();
    // The kept state of site to body as an object message of kind 2000.
    void sendSiteState(uint16_t siteId, CPhysicsBody* body);
    const std::map<uint16_t, CMemStream>& getSiteStates() const { return m_SiteStates; }
    int32_t getLastSentStateLength() const { return m_iLastSentStateLength; }
    const uint8_t* getLastSentState() const { return m_LastSentState; }
    // Root bodies: the last load vector of every crew member of the vehicle.
    using TCrewLoads = CQuickVectorMap<CBot*, TVec3f, 16>;
    const TCrewLoads& getCrewLoads() const { return m_CrewLoads; }

    float getCanopyOpen() const { return m_fCanopy; }
    // The site whose occupant's position this body takes ("CopyPosAttachID"); -1 none.
    int32_t getCopyPosSite() const { return m_iCopyPosSite; }
    float getWindowOpen() const { return m_fWindow; }
    void setCanopyOpen(float x);
    void setWindowOpen(float x);
    // Light factor of the cockpit (canopy) or the window at the mission's
    // daylight.
    float getCockpitLight() const;
    float getWindowLight() const;

    bool getCommandByte(int32_t id, int32_t byteIndex, float* out) const;
    // Byte byteIndex (0 .. 3) of a command's word as getCommandByte reads
    // it: 0 .. 255 as 0 .. 1.
    static float commandByteOf(int32_t word, int32_t byteIndex)
    {
        return static_cast<float>((static_cast<uint32_t>(word) >> (8 * byteIndex)) & 255u) * 0.003921569f;
    }
    bool setCommandByte(int32_t id, int32_t byteIndex, float x, uint16_t flags);
    void setArgCommandByte(int32_t position, int32_t byteIndex, float x);
    // setArgCommandByte for count consecutive fields from firstByte (at most
    // four), on one look-up of the command; a field beyond the position's
    // last ends them.
    void setArgCommandBytes(int32_t position, int32_t firstByte, const float* values, int count);
    // setArgCommandBytes of count fields as a write of plan: the fields the
    // position takes (0, and nothing added, for a slot it does not have).
    // The plan's word of the write then holds argCommandField of each value,
    // the first at the write's first shift, the next width bits above.
    int addArgCommandWrite(CCommandWritePlan& plan, int32_t position, int32_t firstByte, int count) const;
    // x (0..1, NaN as 0) as a cockpit field of width bits (8 or 16), in the
    // lowest bits.
    static uint32_t argCommandField(int width, float x)
    {
        return withScaledField(0, 0, width == 16 ? 0xFFFFu : 0xFFu, x);
    }
    bool isStalled() const;
    void setStalled(bool stalled);

    const SEntrance& getEntrance(int32_t index) const;
    int32_t getEntranceCount() const { return m_Entrances.size(); }
    int32_t chooseEntrance(const float* direction, bool fallOut) const;
    float getProtection(const float* direction) const;
    float getArmorAtPoint(const CPhysicsBody* body, const CArmorBox* box, const float* direction) const;

    // Direction (3 floats, unit or zero) then the angle in radians.
    const float* getCockpitFocus() const { return m_CockpitFocus; }
    float getCockpitFocusExtra() const { return m_fCockpitFocusExtra; }
    const float* getHeadBoxClosedMin() const { return m_HeadBoxClosed; }
    const float* getHeadBoxClosedMax() const { return m_HeadBoxClosed + 3; }
    const float* getHeadBoxOpenMin() const { return m_HeadBoxOpen; }
    const float* getHeadBoxOpenMax() const { return m_HeadBoxOpen + 3; }
    void getHeadBoxMin(float out[3]) const;
    void getHeadBoxMax(float out[3]) const;
    float getCameraRestrict() const { return m_fCameraRestrict; }
    float getCockpitSafetyRate() const { return m_fCockpitSafetyRate; }
    bool getEjectInOrder() const { return m_bEjectInOrder != 0; }
    bool getToggleUserAI() const { return m_bToggleUserAI != 0; }
    int32_t getPoseVariant() const { return m_iPoseVariant; }
    void setPoseVariant(int32_t variant) { m_iPoseVariant = variant; }
    // Which of its animators a crew member takes here (a turret position's
    // "BotAnimatorIndex"); 0 unless set.
    int32_t getBotAnimatorIndex() const { return m_iBotAnimatorIndex; }
    void setBotAnimatorIndex(int32_t index) { m_iBotAnimatorIndex = index; }
    float getDropsLevel() const { return m_fDropsLevel; }
    float getHumidityLevel() const { return m_fHumidityLevel; }
    float getFireLevel() const { return m_fFireLevel; }
    const TCockpitArgs& getCockpitArgs() const { return m_CockpitArgs; }
    const CQuickVector<int32_t, 16>& getBlockedControls() const { return m_BlockedControls; }
    // The saved state and whether one was handed to this body.
    bool hasReceivedState() const { return m_bStateReceived != 0; }
    CMemStream& getSavedState() { return m_SavedState; }
    // The saved state sent by the owner of a crew-site object (the handler
    // of packet slot 7): state-received byte, 16-bit length, the bytes.
    bool receiveSavedState(CNetPacket* packet);
    // Only while the local player sits here: to the telemetry device.
    void sendFeedbackEvent(int32_t kind, const void* data, uint32_t size);

    // The cockpit arguments from their sources, smoothed (useSites: read
    // crew-site children too).
    void updateCockpitArgs(bool useSites);
    // Drops, humidity and fire levels of one tick.
    void updateGlass();

    // The airborne flag of an aircraft: the mission sets it when the
    // aircraft takes off and clears it when it lands.
    bool isMaintenanceRequested() const { return m_bAirborne; }
    void setMaintenanceRequested(bool airborne) { m_bAirborne = airborne; }

    // Script functions.
    bool ctrlDown(int32_t controlId);
    bool ctrlPressed(int32_t controlId);
    float ctrlAxis(int32_t controlId);

private:
    bool m_bAirborne = false;
    void registerScriptFunctions();
    void copyCarrierRate();
    // word with the field (mask at shift) replaced by x (0..1, NaN as 0)
    // scaled to the field's range and rounded.
    static uint32_t withScaledField(uint32_t word, int shift, uint32_t mask, float x)
    {
        // NaN fails both comparisons and reads as 0.
        const float unit = x >= 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
        const uint32_t field = static_cast<uint32_t>(unit * static_cast<float>(mask) + 0.5f);
        return (word & ~(mask << shift)) | (field << shift);
    }
    void readConfig(CFGREADER* reader);
    void readEntrances(CFGREADER* reader);
    void readCockpitArgs(CFGREADER* reader);
    void fillWriteModes();
    // The fields of count from firstByte that a cockpit position takes.
    static int argCommandFields(int32_t position, int32_t firstByte, int count);
    // The flags of a cockpit position's entry: its write mode.
    uint16_t argCommandFlags(int32_t position) const;
    void readLightArg(CFGREADER* reader, const char* key, int32_t& id, float& closed, float& half, float& open);
    void publishCockpitArgs(const TAnimationVals& args, uint32_t layout);
    // The record of the body whose position this one borrows.
    void borrowSitePosition(SBodyRenderRecord& record);
    inputinterface::ITelemetryDevice* telemetryDevice() const;
    int16_t missionCoalition(int16_t country) const;
    // Crew sites and crew.
    void expireCrewSiteReservations();
    void refreshSavedState();
    void updateCrewLoads();
    void crewLoadStep(float timeStep);
    // The first child on site (children map order), or null.
    CPhysicsBody* childOnSite(int32_t siteId) const;

    CQuickVector<uint8_t, 16> m_WriteModesLow;
    CQuickVector<uint8_t, 16> m_WriteModesHigh;
    CQuickVector<int32_t, 16> m_BlockedControls; // sorted, no duplicates
    struct SImageArgCache
    {
        int32_t m_iArgId;
        int32_t m_iCockpitIndex; // -1: not published
    };
    CQuickVector<SImageArgCache, 16> m_ImageArgCache;
    // The layout stamp the cache was last walked with (0: none) and, for a
    // list of that layout, the list positions it publishes with their cache
    // entries.
    uint32_t m_uImageArgLayout = 0;
    struct SPublishedArg
    {
        int32_t m_iPosition;
        int32_t m_iCacheIndex;
    };
    std::vector<SPublishedArg> m_PublishedArgs;
    std::unique_ptr<CArmorBox> m_pOpenProtection;
    std::unique_ptr<CArmorBox> m_pClosedProtection;
    int32_t m_iLastSentStateLength = 0;
    int32_t m_iOpenCockpitHint = -1;
    float m_fCockpitLightHalf = 0.5f;
    float m_fWindowLightHalf = 0.5f;
    float m_fCockpitLightClosed = 0.6f;
    float m_fCockpitLightOpen = 0.6f;
    float m_fWindowLightClosed = 0.6f;
    float m_fWindowLightOpen = 0.6f;
    uint8_t m_LastSentState[kMaxSavedStateLength] = {};
    uint8_t m_bStateReceived = 0;
    CMemStream m_SavedState;
    std::map<uint16_t, CMemStream> m_SiteStates;
    CControlled* m_pControlledParent = nullptr; // not owned
    std::vector<CControlled*> m_ControlledChildren; // in attach order, not owned
    uint8_t m_bToggleUserAI = 0;
    uint8_t m_bSetCockpitArgs = 0;
    uint8_t m_bTransparentCockpit = 1;
    uint8_t m_bWindowOpenByDefault = 0;
    float m_fHitProtection = 0.0f;
    float m_fCameraRestrict = 1.0f;
    TCrewSiteMap m_CrewSites;
    uint8_t m_uSiteFlags = 0;
    uint8_t m_bRiverDrops = 1;
    int32_t m_iPoseVariant = 0;
    CQuickVector<SEntrance, 2> m_Entrances;
    float m_CockpitFocus[4] = {0, 0, 0, 0}; // direction, angle (radians)
    float m_fCockpitFocusExtra = 0.4f;
    uint8_t m_bEjectInOrder = 1;
    int32_t m_DetailArgs[2] = {0, 0};
    TCockpitArgs m_CockpitArgs;
    int32_t m_iCopyPosSite = -1;
    bool m_bBorrowing = false; // inside borrowSitePosition
    // Crew sites and crew.
    TCrewLoads m_CrewLoads;
    // What every tick reads, behind the crew loads' count, which shares
    // their line: the previous motion, the decal countdown and the flags,
    // then the crew member, the published arguments and their levels.
    float m_PrevVelocity[3] = {0, 0, 0};
    float m_PrevAngularVelocity[3] = {0, 0, 0};
    int32_t m_iDecalCountdown = -1;
    uint8_t m_bCrewSite = 0;
    uint8_t m_bCanopyChanged = 0;
    uint8_t m_bWindowChanged = 0;
    uint8_t m_bHasSiteArgs = 0;
    uint8_t m_bPlayerControlled = 0;
    uint8_t m_bLongStateReported = 0; // a too long saved state was reported
    CBot* m_pCrewMember = nullptr;    // not owned
    int32_t m_iDropsArg = 0;
    int32_t m_iHumidityArg = 0;
    int32_t m_iFireArg = 0;
    int32_t m_iCockpitLightArg = 0;
    int32_t m_iWindowLightArg = 0;
    int32_t m_iOpenCockpitArg = 0;
    int32_t m_iOpenWindowArg = 0;
    float m_fDropsLevel = 0;
    float m_fHumidityLevel = 0;
    float m_fFireLevel = 0;
    float m_fCanopy = 1.0f;
    float m_fWindow = 1.0f;
    // Read by the crew every tick: the load limit's factor and the pose.
    float m_fCockpitSafetyRate = 1.0f;
    int32_t m_iBotAnimatorIndex = 0;
    // The head boxes, read when a seated head steps, close the object:
    // where they lie keeps the crew loads' count at the start of a line.
    float m_HeadBoxClosed[6] = {-1, -1, -1, 1, 1, 1};
    float m_HeadBoxOpen[6] = {-1, -1, -1, 1, 1, 1};
};
} // namespace SimulationSystem
