#pragma once
// The objects a mission file places: every object has a class (its
// ObjectType), a mission id (the file's "Index"), a name, a script (the
// game object configuration it becomes), a position and an orientation.
// Placed objects (CommonMissionObject) add a model, a skin, a description
// and a country; damageable statics, airfields, vehicles and planes add
// their own settings; groups hold other objects; logic objects (MCUObject)
// add the enabled flag and their links to other objects and targets. An
// entity (MCU_TR_Entity) is the logic's handle of one placed object.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace MissionManagerSpace
{
// The classes of mission objects. The numbers are part of what other code
// compares against; a new class takes a new number, never an old one.
enum ObjectType : int32_t
{
    OT_INVALID = -1,
    OT_BLOCK = 1,
    OT_VEHICLE = 2,
    OT_PLANE = 3,
    OT_BRIDGE = 5,
    OT_GROUP = 6,
    OT_GROUND = 7,
    OT_AIRFIELD = 9,
    OT_MCU_TR_ENTITY = 30,
    OT_MCU_TR_CAMERAOPERATOR = 31,
    OT_MCU_TR_SUBTITLE = 33,
    OT_MCU_ICON = 35,
    OT_MCU_TR_MISSIONOBJECTIVE = 36,
    OT_MCU_TR_INFLUENCEAREA = 37,
    OT_FLAG = 39,
    OT_MCU_SPAWNER = 48,
    // The scenario's triggers and commands.
    OT_MCU_TIMER = 50,
    OT_MCU_ACTIVATE = 51,
    OT_MCU_DEACTIVATE = 52,
    OT_MCU_COMMAND = 53,
    OT_MCU_DELETE = 54,
    OT_MCU_TR_MISSIONBEGIN = 55,
    OT_MCU_TR_MISSIONEND = 56,
    OT_MCU_TR_SERVERINPUT = 57,
    // Placed classes made by the mission generator.
    OT_TRAIN = 10,
    OT_SHIP = 11,
    OT_AEROSTAT = 12,
    // Logic objects that stand in the world as game objects.
    OT_MCU_TR_COMPLEXTRIGGER = 58,
    OT_MCU_TR_AI_POI = 59,
    // The rest of the scenario's triggers, commands and helpers
    // (MissionLogic.h); 60 and 68 are not used.
    OT_MCU_CHECKZONE = 61,
    OT_MCU_PROXIMITY = 62,
    OT_MCU_COUNTER = 63,
    OT_MCU_WAYPOINT = 64,
    OT_MCU_CAMERAPOINT = 65,
    OT_MCU_DATETIME = 66,
    OT_MCU_TR_MEDIA = 67,
    OT_MCU_TR_ANIMATIONOPERATOR = 69,
    OT_MCU_TR_NEXTMISSION = 70,
    OT_MCU_H_PRESETDESCRIPTION = 71,
    OT_MCU_MODIFIER_ADDVAL = 72,
    OT_MCU_CMD_EFFECT = 80,
    OT_MCU_CMD_BEHAVIOUR = 81,
    OT_MCU_CMD_PLAYANIMATION = 82,
    OT_MCU_CMD_ATTACKAREA = 83,
    OT_MCU_CMD_ATTACK = 84,
    OT_MCU_CMD_FLARE = 85,
    OT_MCU_CMD_COVER = 86,
    OT_MCU_CMD_DAMAGE = 87,
    OT_MCU_CMD_FORMATION = 88,
    OT_MCU_CMD_FORCECOMPLETE = 89,
    OT_MCU_CMD_PLAYSOUND = 90,
    OT_MCU_CMD_TAKEOFF = 91,
    OT_MCU_CMD_LAND = 92,
};

// Brings an angle (radians) into -pi..pi, the range orientations keep.
void validateAngleInRadiands(double& angle);

class MissionObject
{
public:
    explicit MissionObject(ObjectType type) : m_eType(type) {}
    virtual ~MissionObject() = default;
    MissionObject(const MissionObject&) = delete;
    MissionObject& operator=(const MissionObject&) = delete;

    virtual ObjectType getType() const { return m_eType; }
    // The mission id, unique in its mission; 0 until one is given.
    int32_t getId() const { return m_iId; }
    void setIdUnchecked(int32_t id) { m_iId = id; }
    const std::string& getName() const { return m_sName; }
    void setName(const std::string& name) { m_sName = name; }
    // The game object configuration this object becomes ("" for none).
    virtual const std::string& getScript() const { return m_sScript; }
    virtual void setScript(const std::string& script) { m_sScript = script; }
    // The entity that stands for the object; only placed objects keep it.
    virtual void setLinkedTranslatorId(int32_t) {}
    // World position (m) and orientation angles (radians: x, y, z).
    virtual const double* getPosition() const { return m_Position; }
    virtual void setPosition(const double position[3]);
    // Counts every position set on any object, and every area set on a
    // waypoint: a copy of them taken holds while the count stands.
    static uint32_t getPlacesGeneration() { return s_uPlacesGeneration.load(std::memory_order_acquire); }
    virtual const double* getOrientation() const { return m_Orientation; }
    virtual void setOrientation(const double angles[3]);
    // The object's resource: the low 32 bits are its index in the mission's
    // model table (-1 until the mission gives it one).
    int64_t getResourceID() const { return m_iResourceId; }
    void setResourceID(int64_t id) { m_iResourceId = id; }
    // The line of the mission file the object starts on (0: made in code).
    int32_t getSourceLine() const { return m_iLine; }
    void setSourceLine(int32_t line) { m_iLine = line; }

protected:
    static void placesChanged() { s_uPlacesGeneration.fetch_add(1, std::memory_order_acq_rel); }

private:
    static inline std::atomic<uint32_t> s_uPlacesGeneration{0};
    ObjectType m_eType;
    int32_t m_iId = 0;
    std::string m_sName;
    std::string m_sScript;
    double m_Position[3] = {};
    double m_Orientation[3] = {};
    int32_t m_iLine = 0;
    int64_t m_iResourceId = -1;
};

// An object that stands in the world: blocks, vehicles, planes, airfields.
class CommonMissionObject : public MissionObject
{
public:
    using MissionObject::MissionObject;

    const std::string& getDesc() const { return m_sDesc; }
    void setDesc(const std::string& desc) { m_sDesc = desc; }
    const std::string& getModelFilename() const { return m_sModel; }
    void setModelFilename(const std::string& model) { m_sModel = model; }
    const std::string& getSkin() const { return m_sSkin; }
    virtual void setSkin(const std::string& skin) { m_sSkin = skin; }
    int16_t getCountry() const { return m_iCountry; }
    // The mission id of the entity that stands for it (0: none).
    int32_t getLinkTrId() const { return m_iLinkTrId; }
    void setLinkTrId(int32_t id) { m_iLinkTrId = id; }
    void setLinkedTranslatorId(int32_t id) override { m_iLinkTrId = id; }
    void setCountry(int32_t country) { m_iCountry = static_cast<int16_t>(country); }

private:
    std::string m_sDesc;
    std::string m_sModel;
    std::string m_sSkin;
    int16_t m_iCountry = 0;
    int32_t m_iLinkTrId = 0;
};

// How a placed object's game object reports its damage.
class MDamageSettings
{
public:
    virtual ~MDamageSettings() = default;
    // Whether damage is reported only past the threshold.
    bool getDamageThreshold() const { return m_bDamageThreshold; }
    void setDamageThreshold(bool threshold) { m_bDamageThreshold = threshold; }
    // The damage report step in percent (0 to 100).
    int32_t getDamageReport() const { return m_iDamageReport; }
    void setDamageReport(int32_t percent) { m_iDamageReport = percent; }

private:
    bool m_bDamageThreshold = true;
    int32_t m_iDamageReport = 50;
};

// The radio call sign and number of airfields and craft.
class MCallSign
{
public:
    virtual ~MCallSign() = default;
    int16_t getCallSign() const { return m_iCallSign; }
    void setCallSign(int16_t sign) { m_iCallSign = sign; }
    int16_t getCallNum() const { return m_iCallNum; }
    void setCallNum(int16_t number) { m_iCallNum = number; }

private:
    int16_t m_iCallSign = 0;
    int16_t m_iCallNum = 0;
};

// A placed object that takes damage: blocks, bridges and airfields.
// A mission static that takes damage part by part: buildings, bridges,
// airfield and ground objects. Parts are numbered 0..127; each holds a
// damage level in 0..1 (0 intact, from 0.5 destroyed). The static's average
// durability is what one part withstands; the loader of the mission sets it.
// (DamageableStatic.cpp)
class MDamageableStatic : public CommonMissionObject, public MDamageSettings
{
public:
    static constexpr int32_t kPartCount = 128;

    using CommonMissionObject::CommonMissionObject;

    // The level of a part; 0 for a part outside 0..127.
    float getDamageLevel(int32_t part) const;
    // Stores the level clamped to 0..1 (NaN as 0); a part outside 0..127 is
    // ignored.
    void setDamageLevel(int32_t part, float level);
    float getAverageDurability() const { return m_fAverageDurability; }
    void setAverageDurability(float durability) { m_fAverageDurability = durability; }
    // Whether any part holds a level above 0.
    bool hasDamagedObjects() const;
    bool getDeleteAfterDeath() const { return m_bDeleteAfterDeath; }
    void setDeleteAfterDeath(bool remove) { m_bDeleteAfterDeath = remove; }

private:
    std::array<float, kPartCount> m_Levels{};
    bool m_bDeleteAfterDeath = false;
    float m_fAverageDurability = 0;
};

// A ground object: a damageable static on the ground.
class MGround : public MDamageableStatic
{
public:
    MGround() : MDamageableStatic(OT_GROUND) {}
};

// One plane entry of an airfield's plane sets: which aircraft, how many
// (negative: unlimited), how it starts and whether it comes back over time.
// An entry of type OT_VEHICLE is a vehicle slot instead.
struct PlaneDesc
{
    PlaneDesc() = default;
    explicit PlaneDesc(ObjectType type) : Type(type) {}

    ObjectType Type = OT_PLANE;
    int32_t SetIndex = 0;
    int32_t Number = -1;
    int32_t AILevel = 2;
    int32_t StartInAir = 2;
    uint8_t Engageable = 1;
    uint8_t Vulnerable = 1;
    uint8_t LimitAmmo = 1;
    uint8_t AIRTBDecision = 0;
    uint8_t Renewable = 0;
    int32_t PayloadId = 0;
    int32_t WMMask = 1;
    float Fuel = 1.0f;
    int32_t RouteTime = 0;
    int32_t RenewTime = 1800; // s
    double Altitude = 0;      // m
    uint8_t Callsign = 0;
    uint8_t Callnum = 0;
    int32_t BeaconChannel = 0;
    int32_t Spotter = -1;
    std::string Model;
    std::string Script;
    std::string Name;
    std::string Skin;
    std::string TCode;
    std::string TCodeColor;
    std::string AvMods;
    std::string AvSkins;
    std::string AvPayloads;
};

// What an airfield or a service vehicle does for friendly craft near it:
// repair, heal, rearm and refuel, each taking its time, within its radius.
class MServices
{
public:
    virtual ~MServices() = default;
    bool getRepairFriendlies() const { return m_bRepair; }
    void setRepairFriendlies(bool on) { m_bRepair = on; }
    bool getRehealFriendlies() const { return m_bHeal; }
    void setRehealFriendlies(bool on) { m_bHeal = on; }
    bool getRearmFriendlies() const { return m_bRearm; }
    void setRearmFriendlies(bool on) { m_bRearm = on; }
    bool getRefuelFriendlies() const { return m_bRefuel; }
    void setRefuelFriendlies(bool on) { m_bRefuel = on; }
    float getRepairTime() const { return m_fRepairTime; }
    void setRepairTime(float t) { m_fRepairTime = t; }
    float getRehealTime() const { return m_fHealTime; }
    void setRehealTime(float t) { m_fHealTime = t; }
    float getRearmTime() const { return m_fRearmTime; }
    void setRearmTime(float t) { m_fRearmTime = t; }
    float getRefuelTime() const { return m_fRefuelTime; }
    void setRefuelTime(float t) { m_fRefuelTime = t; }
    int32_t getMaintenanceRadius() const { return m_iMaintenanceRadius; }
    void setMaintenanceRadius(int32_t r) { m_iMaintenanceRadius = r; }

private:
    bool m_bRepair = false, m_bHeal = false, m_bRearm = false, m_bRefuel = false;
    float m_fRepairTime = 4, m_fHealTime = 1, m_fRearmTime = 1, m_fRefuelTime = 1;
    int32_t m_iMaintenanceRadius = 0;
};

// An airfield of the mission: its chart (runway points and others), its
// services to friendly craft and the plane entries of its plane sets.
class MAirfield : public MDamageableStatic, public MCallSign, public MServices
{
public:
    // A chart point in the airfield's frame: x and z on the map (y 0), its
    // type (2 a runway point, 0 and 1 other points).
    struct VPPPoint
    {
        double x = 0, y = 0, z = 0;
        int32_t type = 0;
    };

    MAirfield() : MDamageableStatic(OT_AIRFIELD) {}

    // The chart's points are given as map x and z in the first two
    // coordinates (the third 0), as a mission file holds them.
    const std::vector<VPPPoint>& getVPP() const { return m_vVPP; }
    std::vector<VPPPoint>& getVPP() { return m_vVPP; }
    void addVPP(const VPPPoint& point) { m_vVPP.push_back(point); }
    // Whether the airfield has a chart.
    bool checkVPP() const { return !m_vVPP.empty(); }
    const std::vector<PlaneDesc>& getPlanes() const { return m_vPlanes; }
    std::vector<PlaneDesc>& getPlanes() { return m_vPlanes; }
    void addPlane(const PlaneDesc& plane) { m_vPlanes.push_back(plane); }

    bool getReturnPlanes() const { return m_bReturnPlanes; }
    void setReturnPlanes(bool on) { m_bReturnPlanes = on; }
    bool getHydrodrome() const { return m_bHydrodrome; }
    void setHydrodrome(bool on) { m_bHydrodrome = on; }

private:
    std::vector<VPPPoint> m_vVPP;
    std::vector<PlaneDesc> m_vPlanes;
    bool m_bReturnPlanes = false;
    bool m_bHydrodrome = false;
};

// How the AI treats an object, as crafts, balloons and the behaviour
// command give it: its AI level (0: a player's craft; 1 low to 4 ace:
// flown or driven by the AI), whether it can be damaged, whether the AI
// engages it, and whether its ammunition is limited.
class MAIBehaviour
{
public:
    virtual ~MAIBehaviour() = default;
    int32_t getAILevel() const { return m_iAILevel; }
    void setAILevel(int32_t level) { m_iAILevel = level; }
    bool getVulnerable() const { return m_bVulnerable; }
    void setVulnerable(bool vulnerable) { m_bVulnerable = vulnerable; }
    bool getEngageable() const { return m_bEngageable; }
    void setEngageable(bool engageable) { m_bEngageable = engageable; }
    bool getLimitAmmo() const { return m_bLimitAmmo; }
    void setLimitAmmo(bool limited) { m_bLimitAmmo = limited; }

private:
    int32_t m_iAILevel = 2;
    bool m_bVulnerable = true;
    bool m_bEngageable = true;
    bool m_bLimitAmmo = true;
};

// What vehicles and planes share: who flies or drives it, its place in
// its formation and what it carries.
class MCraftObject : public CommonMissionObject, public MDamageSettings, public MCallSign, public MAIBehaviour
{
public:
    using CommonMissionObject::CommonMissionObject;

    // A cooperative mission offers it to the players.
    bool getCoopStart() const { return m_bCoopStart; }
    void setCoopStart(bool coop) { m_bCoopStart = coop; }
    // Its number in its formation; negative: none.
    int32_t getNumberInFormation() const { return m_iNumberInFormation; }
    void setNumberInFormation(int32_t number) { m_iNumberInFormation = number; }
    int32_t getSpotter() const { return m_iSpotter; }
    void setSpotter(int32_t spotter) { m_iSpotter = spotter; }
    int32_t getBeaconChannel() const { return m_iBeaconChannel; }
    void setBeaconChannel(int32_t channel) { m_iBeaconChannel = channel; }
    bool getDeleteAfterDeath() const { return m_bDeleteAfterDeath; }
    void setDeleteAfterDeath(bool remove) { m_bDeleteAfterDeath = remove; }
    int32_t getPayloadId() const { return m_iPayloadId; }
    void setPayloadId(int32_t payload) { m_iPayloadId = payload; }
    // Weapon modifications: bit n selects modification n.
    uint32_t getWMMask() const { return m_uWMMask; }
    void setWMMask(uint32_t mask) { m_uWMMask = mask; }
    // Fuel load, 0 to 1 of the capacity.
    double getFuel() const { return m_dFuel; }
    void setFuel(double fuel) { m_dFuel = fuel; }
    const std::string& getTCode() const { return m_sTCode; }
    virtual void setTCode(const std::string& code) { m_sTCode = code; }
    const std::string& getTCodeColor() const { return m_sTCodeColor; }
    virtual void setTCodeColor(const std::string& colours) { m_sTCodeColor = colours; }

private:
    bool m_bCoopStart = false;
    int32_t m_iNumberInFormation = -1;
    int32_t m_iSpotter = -1;
    int32_t m_iBeaconChannel = 0;
    bool m_bDeleteAfterDeath = false;
    int32_t m_iPayloadId = 0;
    uint32_t m_uWMMask = 1;
    double m_dFuel = 1.0;
    std::string m_sTCode;
    std::string m_sTCodeColor;
};

// A vehicle; a service vehicle also serves friendly craft near it.
class MVehicle : public MCraftObject, public MServices
{
public:
    explicit MVehicle(ObjectType type = OT_VEHICLE) : MCraftObject(type) {}
};

// A train: its engine and, in order, the configurations of its carriages.
class MTrain : public MVehicle
{
public:
    MTrain() : MVehicle(OT_TRAIN) {}
    std::vector<std::string>& getCarriages() { return m_vCarriages; }
    const std::vector<std::string>& getCarriages() const { return m_vCarriages; }

private:
    std::vector<std::string> m_vCarriages;
};

class MShip : public MVehicle
{
public:
    MShip() : MVehicle(OT_SHIP) {}
};

// An observation balloon: crewed like a craft, it watches over its radius.
class MAerostat : public CommonMissionObject, public MDamageSettings, public MAIBehaviour
{
public:
    MAerostat() : CommonMissionObject(OT_AEROSTAT) {}
    bool getDeleteAfterDeath() const { return m_bDeleteAfterDeath; }
    void setDeleteAfterDeath(bool remove) { m_bDeleteAfterDeath = remove; }
    int32_t getPayloadId() const { return m_iPayloadId; }
    void setPayloadId(int32_t payload) { m_iPayloadId = payload; }
    double getObservationRadius() const { return m_dRadius; }
    void setObservationRadius(double radius) { m_dRadius = radius; }
    // Whether it starts up in the air (else on its winch at the ground).
    bool getStartInAir() const { return m_bStartInAir; }
    void setStartInAir(bool on) { m_bStartInAir = on; }
    float getFuel() const { return m_fFuel; }
    void setFuel(float fuel) { m_fFuel = fuel; }

private:
    bool m_bDeleteAfterDeath = false;
    int32_t m_iPayloadId = 0;
    double m_dRadius = 0;
    bool m_bStartInAir = false;
    float m_fFuel = 1.0f;
};

class MPlane : public MCraftObject
{
public:
    MPlane() : MCraftObject(OT_PLANE) {}
    // 0 in flight, 1 on the ground with the engine running, 2 cold.
    int32_t getStartInAir() const { return m_iStartInAir; }
    void setStartInAir(int32_t start) { m_iStartInAir = start; }
    // Seconds the AI keeps to its route (0: no limit).
    int32_t getRouteTime() const { return m_iRouteTime; }
    void setRouteTime(int32_t seconds) { m_iRouteTime = seconds; }
    // Whether the AI decides itself to return to base.
    bool getAiRTBDecision() const { return m_bAiRTBDecision; }
    void setAiRTBDecision(bool decides) { m_bAiRTBDecision = decides; }

private:
    int32_t m_iStartInAir = 0;
    int32_t m_iRouteTime = 0;
    bool m_bAiRTBDecision = false;
};

// A named set of objects; the objects belong to the mission, the group
// keeps their ids in file order.
// A member added as an object (MissionManager::addObject) is named by the
// id it has when asked, so ids given after the adding count.
class MGroup : public MissionObject
{
public:
    MGroup() : MissionObject(OT_GROUP) {}
    std::vector<int32_t> getMembers() const;
    void addMember(int32_t id) { m_vMembers.push_back({id, nullptr}); }
    void addMember(const MissionObject* object) { m_vMembers.push_back({0, object}); }

private:
    struct SMember
    {
        int32_t id;
        const MissionObject* object; // owned by the mission
    };
    std::vector<SMember> m_vMembers;
};

// A logic object of the scenario: triggers, commands, icons.
class MCUObject : public MissionObject
{
public:
    using MissionObject::MissionObject;

    virtual bool getEnabled() const { return m_bEnabled; }
    virtual void setEnabled(bool enabled) { m_bEnabled = enabled; }
    // The objects it acts on and the logic objects it fires, by mission id.
    int32_t getObjectCount() const { return static_cast<int32_t>(m_vObjects.size()); }
    int32_t getObjectByIndex(int32_t index) const;
    int32_t getTargetCount() const { return static_cast<int32_t>(m_vTargets.size()); }
    int32_t getTargetByIndex(int32_t index) const;
    void addObject(int32_t id) { m_vObjects.push_back(id); }
    // As the generator adds links; the flag changes nothing here.
    void addObject(int32_t id, bool) { addObject(id); }
    void addTarget(int32_t id) { m_vTargets.push_back(id); }

private:
    bool m_bEnabled = true;
    std::vector<int32_t> m_vObjects;
    std::vector<int32_t> m_vTargets;
};

// One event of an object: the scenario message kind it reports and the
// logic object that fires then.
struct MCUOnEvent
{
    int32_t kind;
    int32_t target;
};

class MCUOnEventVector
{
public:
    std::vector<MCUOnEvent>& getEvents() { return m_vEvents; }
    const std::vector<MCUOnEvent>& getEvents() const { return m_vEvents; }
    // Appends an event; the new record.
    MCUOnEvent& addNew(int32_t kind, int32_t target) { return m_vEvents.emplace_back(MCUOnEvent{kind, target}); }

private:
    std::vector<MCUOnEvent> m_vEvents;
};

// One report of an entity: what its object reports (the report kind) after
// a command, and the logic object it fires then.
struct MCUOnReport
{
    int32_t kind;
    int32_t command;
    int32_t target;
};

class MCUOnReportVector
{
public:
    std::vector<MCUOnReport>& getReports() { return m_vReports; }
    const std::vector<MCUOnReport>& getReports() const { return m_vReports; }
    MCUOnReport& addNew(int32_t kind, int32_t command, int32_t target)
    {
        return m_vReports.emplace_back(MCUOnReport{kind, command, target});
    }

private:
    std::vector<MCUOnReport> m_vReports;
};

// A logic object whose events fire other logic objects.
class MCU_TRanslatorWithEvents : public MCUObject
{
public:
    using MCUObject::MCUObject;
    MCUOnEventVector& getOnEvents() { return m_Events; }
    const MCUOnEventVector& getOnEvents() const { return m_Events; }
    // The logic objects an event (its kind or code) fires.
    const std::vector<MCUOnEvent>& getEvents() const { return m_Events.getEvents(); }
    void addEvent(int32_t kind, int32_t target) { m_Events.addNew(kind, target); }

private:
    MCUOnEventVector m_Events;
};

// The logic's handle of one placed object. Its targets name the entity of
// the object's leader; its events name the logic objects that an event of
// the object (a scenario message kind it reports) fires; its reports those
// that its object's reports fire.
class MCU_TR_Entity : public MCU_TRanslatorWithEvents
{
public:
    using SEvent = MCUOnEvent;

    MCU_TR_Entity() : MCU_TRanslatorWithEvents(OT_MCU_TR_ENTITY) {}
    MCUOnReportVector& getOnReports() { return m_Reports; }
    const MCUOnReportVector& getOnReports() const { return m_Reports; }
    // The placed object it stands for; null until the mission links it.
    CommonMissionObject* getMissionObjectPointer() const { return m_pObject; }
    int32_t getMisObjID() const { return m_iMisObjID; }
    void setMisObjID(int32_t id) { m_iMisObjID = id; }
    void setMissionObjectID(int32_t id) { m_iMisObjID = id; }
    void setMissionObjectPointer(CommonMissionObject* object) { m_pObject = object; }

private:
    int32_t m_iMisObjID = 0;
    CommonMissionObject* m_pObject = nullptr; // owned by the mission
    MCUOnReportVector m_Reports;
};

// A timer: fired, it waits its time (seconds of mission time), then fires
// its targets.
class MCU_Timer : public MCUObject
{
public:
    MCU_Timer() : MCUObject(OT_MCU_TIMER) {}
    double getTime() const { return m_dTime; }
    void setTime(double seconds) { m_dTime = seconds; }
    // The chance in percent that it fires its targets when its time is up.
    uint8_t getRandom() const { return m_uRandom; }
    void setRandom(uint8_t percent) { m_uRandom = percent; }

private:
    double m_dTime = 0;
    uint8_t m_uRandom = 100;
};

// A command: fired, it sends the scenario message of its kind, with its
// argument, to each of its objects (entities), then fires its targets.
class MCU_Command : public MCUObject
{
public:
    MCU_Command() : MCUObject(OT_MCU_COMMAND) {}
    int32_t getCommand() const { return m_iCommand; }
    void setCommand(int32_t kind) { m_iCommand = kind; }
    int32_t getArgument() const { return m_iArgument; }
    void setArgument(int32_t argument) { m_iArgument = argument; }

private:
    int32_t m_iCommand = 0;
    int32_t m_iArgument = 0;
};

// A capture flag: how it starts and how fast and by what it is taken.
class MFlag : public CommonMissionObject
{
public:
    MFlag() : CommonMissionObject(OT_FLAG) {}
    // The height on the staff at the start, 0..1.
    float getStartHeight() const { return m_fStartHeight; }
    void setStartHeight(float height) { m_fStartHeight = height; }
    float getSpeedFactor() const { return m_fSpeedFactor; }
    void setSpeedFactor(float factor) { m_fSpeedFactor = factor; }
    // The height below which the flag counts as blocked.
    float getBlockThreshold() const { return m_fBlockThreshold; }
    void setBlockThreshold(float threshold) { m_fBlockThreshold = threshold; }
    double getRadius() const { return m_dRadius; }
    void setRadius(double radius) { m_dRadius = radius; }
    // 0: a sphere of the radius; 1: a cylinder; 2: a cylinder of objects at rest.
    int32_t getFlagType() const { return m_iFlagType; }
    void setFlagType(int32_t type) { m_iFlagType = type; }
    bool getCountPlanes() const { return m_bCountPlanes; }
    void setCountPlanes(bool on) { m_bCountPlanes = on; }
    bool getCountVehicles() const { return m_bCountVehicles; }
    void setCountVehicles(bool on) { m_bCountVehicles = on; }

private:
    float m_fStartHeight = 1;
    float m_fSpeedFactor = 1;
    float m_fBlockThreshold = 0.5f;
    double m_dRadius = 1000;
    int32_t m_iFlagType = 0;
    bool m_bCountPlanes = true;
    bool m_bCountVehicles = true;
};

// An influence area: a polygon of the map (x, z) that belongs to a country.
class MCU_TR_InfluenceArea : public MCUObject
{
public:
    MCU_TR_InfluenceArea() : MCUObject(OT_MCU_TR_INFLUENCEAREA) {}
    int16_t getCountry() const { return m_iCountry; }
    void setCountry(int32_t country) { m_iCountry = static_cast<int16_t>(country); }
    // The polygon's corners as (x, z), in order.
    const std::vector<std::array<double, 2>>& getBoundary() const { return m_vBoundary; }
    std::vector<std::array<double, 2>>& getBoundary() { return m_vBoundary; }
    void addBoundaryPoint(double x, double z) { m_vBoundary.push_back({x, z}); }
    // Whether the point's (x, z) lies inside the polygon (even-odd rule).
    bool isPointInsideBoundary(const double position[3]) const;

private:
    int16_t m_iCountry = 0;
    std::vector<std::array<double, 2>> m_vBoundary;
};

// A complex trigger: a sphere (or, with the cylinder flag, a vertical
// cylinder) of the radius about its position that watches the vehicles,
// aircraft and paratroopers in it and reports what happens to them as event
// codes 57..78; the events filter chooses which (bit n: code 57 + n up to
// bit 16, 58 + n from bit 17). Its events fire logic objects by code.
class MCU_TR_ComplexTrigger : public MCU_TRanslatorWithEvents, public MDamageSettings
{
public:
    MCU_TR_ComplexTrigger() : MCU_TRanslatorWithEvents(OT_MCU_TR_COMPLEXTRIGGER) {}
    // Configuration file names an aircraft must have, object names, and
    // countries an object must have; empty: any.
    const std::vector<std::string>& getObjectScripts() const { return m_vScripts; }
    std::vector<std::string>& getObjectScripts() { return m_vScripts; }
    void addObjectScript(const std::string& script) { m_vScripts.push_back(script); }
    const std::vector<std::string>& getObjectNames() const { return m_vNames; }
    std::vector<std::string>& getObjectNames() { return m_vNames; }
    void addObjectName(const std::string& name) { m_vNames.push_back(name); }
    const std::vector<int32_t>& getCountries() const { return m_vCountries; }
    std::vector<int32_t>& getCountries() { return m_vCountries; }
    void addCountry(int32_t country) { m_vCountries.push_back(country); }
    bool getCylinder() const { return m_bCylinder; }
    void setCylinder(bool on) { m_bCylinder = on; }
    double getRadius() const { return m_dRadius; }
    void setRadius(double radius) { m_dRadius = radius; }
    bool getCheckVehicles() const { return m_bCheckVehicles; }
    void setCheckVehicles(bool on) { m_bCheckVehicles = on; }
    bool getCheckPlanes() const { return m_bCheckPlanes; }
    void setCheckPlanes(bool on) { m_bCheckPlanes = on; }
    uint32_t getEventsFilter() const { return m_uEventsFilter; }
    void setEventsFilter(uint32_t filter) { m_uEventsFilter = filter; }
    // The names of the events filter's 21 bits, in bit order, and the
    // code each bit reports.
    static const char* const kEventsFilterNames[21];
    static int32_t eventCodeOfBit(int32_t bit) { return bit < 17 ? 57 + bit : 58 + bit; }

private:
    std::vector<std::string> m_vScripts;
    std::vector<std::string> m_vNames;
    std::vector<int32_t> m_vCountries;
    bool m_bCylinder = false;
    double m_dRadius = 1000;
    bool m_bCheckVehicles = true;
    bool m_bCheckPlanes = true;
    uint32_t m_uEventsFilter = 0;
};

// The kinds of an AI point of interest.
enum AIPOI_TYPE : int32_t
{
    AIPOI_TYPE_COMMON = 0,
};

// An AI point of interest: a place with a radius that AI flights look for
// targets about, or that attracts planes and vehicles, with a priority.
class MCU_TR_AI_Poi : public MCUObject
{
public:
    MCU_TR_AI_Poi() : MCUObject(OT_MCU_TR_AI_POI) {}
    int16_t getCountry() const { return m_iCountry; }
    void setCountry(int16_t country) { m_iCountry = country; }
    bool getAttractVehicles() const { return m_bAttractVehicles; }
    void setAttractVehicles(bool on) { m_bAttractVehicles = on; }
    bool getAttractPlanes() const { return m_bAttractPlanes; }
    void setAttractPlanes(bool on) { m_bAttractPlanes = on; }
    bool getAttackGround() const { return m_bAttackGround; }
    void setAttackGround(bool on) { m_bAttackGround = on; }
    bool getAttackAir() const { return m_bAttackAir; }
    void setAttackAir(bool on) { m_bAttackAir = on; }
    bool getAttackGroundTargets() const { return m_bAttackGroundTargets; }
    void setAttackGroundTargets(bool on) { m_bAttackGroundTargets = on; }
    uint32_t getPriority() const { return m_uPriority; }
    void setPriority(uint32_t priority) { m_uPriority = priority; }
    double getRadius() const { return m_dRadius; }
    void setRadius(double radius) { m_dRadius = radius; }
    AIPOI_TYPE getPOIType() const { return m_eType; }
    void setPOIType(AIPOI_TYPE type) { m_eType = type; }

private:
    int16_t m_iCountry = 0;
    bool m_bAttractVehicles = false;
    bool m_bAttractPlanes = false;
    bool m_bAttackGround = false;
    bool m_bAttackAir = false;
    bool m_bAttackGroundTargets = false;
    uint32_t m_uPriority = 1;
    double m_dRadius = 1000;
    AIPOI_TYPE m_eType = AIPOI_TYPE_COMMON;
};

// The classes by their names in a mission file.
struct MissionStuff
{
    // The class a mission file names ("Block", "MCU_Icon", ...), compared
    // exactly; OT_INVALID for a name that is no class.
    static ObjectType getObjectTypeByName(const std::string& name);
    // The name of a class; "" for none.
    static const char* getObjectTypeName(ObjectType type);
    // Whether objects of that class stand in the world as game objects
    // (and so must name their configuration).
    static bool isPlacedType(ObjectType type);
    static bool isLogicType(ObjectType type);
    // A new object of the class; null for OT_INVALID.
    static std::unique_ptr<MissionObject> createObject(ObjectType type);
};
} // namespace MissionManagerSpace
