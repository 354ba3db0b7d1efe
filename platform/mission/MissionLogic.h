/*
 * Holds settings for the scenario's logic and runs none of it; the setters store what they get
 * without a range check. Every logic class passes its own type tag to the MCUObject base, and
 * settings that several classes need come in as extra bases. The mission file writer finds an
 * object's class by dynamic_cast and reads it through the getters. Ids and enumerations stay bare
 * numbers that nothing here compares with a mission.
 */
#pragma once
// The scenario's logic objects beside the entity, timer and command
// (MissionObject.h, which also holds the complex trigger and the AI point
// of interest): the triggers that watch the world (check zones,
// proximities, counters), the translators that show or play
// something (subtitles, icons, media, camera and animation operators), the
// waypoints and camera points, the AI's commands, and the helpers of the
// mission generator. Each keeps the settings a mission gives it; the
// enumerations are kept as their numbers.
#include "platform/mission/MissionObject.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace MissionManagerSpace
{
// A list of coalitions (0 neutral, 1 and 2 the two sides, 3 and 4 more).
using COALITION = int32_t;

// Keeps the coalitions in the order they were added and does not drop repeats: adding 1, 2 and 1
// gives a list of three. The file writer leaves the Coalitions key out when the list is empty.
class CoalitionVector
{
public:
    void clear() { m_vCoalitions.clear(); }
    void addCoalition(COALITION coalition) { m_vCoalitions.push_back(coalition); }
    // Refers to the stored list, so a later addCoalition or clear can invalidate iterators taken
    // from it.
    const std::vector<COALITION>& getCoalitions() const { return m_vCoalitions; }

private:
    std::vector<COALITION> m_vCoalitions;
};

// What the logic's displays share: the coalitions that see them.
class MCoalitions
{
public:
    // Virtual so that an object can be destroyed through this base and the class is open to
    // dynamic_cast; the shared parts below do likewise.
    virtual ~MCoalitions() = default;
    // Gives the list itself, so callers edit it in place and no setter is needed.
    CoalitionVector& getCoalitions() { return m_Coalitions; }
    const CoalitionVector& getCoalitions() const { return m_Coalitions; }

private:
    CoalitionVector m_Coalitions;
};

// A colour of the logic's displays, 0..255 a channel.
class MColour
{
public:
    virtual ~MColour() = default;
    uint32_t getR() const { return m_uR; }
    // Stored as given in 32 bits: 300 stays 300, so keeping within 0..255 is up to the caller.
    void setR(uint32_t r) { m_uR = r; }
    uint32_t getG() const { return m_uG; }
    void setG(uint32_t g) { m_uG = g; }
    uint32_t getB() const { return m_uB; }
    void setB(uint32_t b) { m_uB = b; }

private:
    uint32_t m_uR = 255, m_uG = 255, m_uB = 255;
};

// How a subtitle shows: its text id, font, colour, alignment and time (s).
struct SubtitleInfo
{
    int16_t fontSize = 20;
    // One byte a channel here, unlike the 32 bits of MColour, so 256 would wrap to 0.
    uint8_t r = 255, g = 255, b = 255;
    int16_t hAlign = 0;
    int16_t vAlign = 0;
    float duration = 5.0f;
    int32_t textId = 0;
};

// There is no setter for the single fields; callers change the struct through the reference that
// getSubtitleInfo gives.
class MCU_TR_Subtitle : public MCUObject, public MCoalitions
{
public:
    // The file writer names an object's block after its type, so each class has to pass the tag
    // that is its own.
    MCU_TR_Subtitle() : MCUObject(OT_MCU_TR_SUBTITLE) {}
    SubtitleInfo& getSubtitleInfo() { return m_Info; }
    const SubtitleInfo& getSubtitleInfo() const { return m_Info; }

private:
    SubtitleInfo m_Info;
};

// A map icon: its kind, line to the next icon, colour, texts and who sees it.
class MCU_Icon : public MCUObject, public MColour, public MCoalitions
{
public:
    MCU_Icon() : MCUObject(OT_MCU_ICON) {}
    int32_t getIconId() const { return m_iIconId; }
    void setIconId(int32_t id) { m_iIconId = id; }
    int32_t getLineType() const { return m_iLineType; }
    void setLineType(int32_t type) { m_iLineType = type; }
    // The name and the description are held as number ids, not as texts, and both are 0 until set.
    int32_t getLCNameId() const { return m_iLCName; }
    void setLCNameId(int32_t id) { m_iLCName = id; }
    int32_t getLCDescId() const { return m_iLCDesc; }
    void setLCDescId(int32_t id) { m_iLCDesc = id; }

private:
    int32_t m_iIconId = 0;
    int32_t m_iLineType = 0;
    int32_t m_iLCName = 0;
    int32_t m_iLCDesc = 0;
};

// A camera operator: which camera, on which objects, its field of view (deg)
// and speed, and who sees through it.
class MCU_TR_CameraOperator : public MCUObject, public MCoalitions
{
public:
    MCU_TR_CameraOperator() : MCUObject(OT_MCU_TR_CAMERAOPERATOR) {}
    int32_t getCameratype() const { return m_iCameraType; }
    void setCameratype(int32_t type) { m_iCameraType = type; }
    // Both ids are plain numbers and no pointer is kept, so the objects they name need not exist
    // when the ids are set.
    int32_t getFirstid() const { return m_iFirst; }
    void setFirstid(int32_t id) { m_iFirst = id; }
    int32_t getSecondid() const { return m_iSecond; }
    void setSecondid(int32_t id) { m_iSecond = id; }
    double getFov() const { return m_dFov; }
    void setFov(double fov) { m_dFov = fov; }
    double getSpeed() const { return m_dSpeed; }
    void setSpeed(double speed) { m_dSpeed = speed; }

private:
    int32_t m_iCameraType = 0;
    int32_t m_iFirst = 0, m_iSecond = 0;
    double m_dFov = 90, m_dSpeed = 0;
};

// What check zones and proximities share: closer or farther, and the
// coalitions of planes and vehicles that count.
class MZoneCheck
{
public:
    virtual ~MZoneCheck() = default;
    bool getCloser() const { return m_bCloser; }
    void setCloser(bool on) { m_bCloser = on; }
    // The two lists are separate, so a coalition meant for planes and vehicles alike goes into
    // each. There is no const overload, so code with a const object cannot read them.
    CoalitionVector& getPlaneCoalitions() { return m_Planes; }
    CoalitionVector& getVehicleCoalitions() { return m_Vehicles; }

private:
    // Closer is the default, so a check for farther has to be set explicitly.
    bool m_bCloser = true;
    CoalitionVector m_Planes, m_Vehicles;
};

// The zone is a double, so 1000.5 metres is kept exactly, whereas MCU_Proximity holds whole
// metres.
class MCU_CheckZone : public MCUObject, public MZoneCheck
{
public:
    MCU_CheckZone() : MCUObject(OT_MCU_CHECKZONE) {}
    bool getCylinder() const { return m_bCylinder; }
    void setCylinder(bool on) { m_bCylinder = on; }
    double getZone() const { return m_dZone; }
    void setZone(double metres) { m_dZone = metres; }

private:
    bool m_bCylinder = false;
    double m_dZone = 1000;
};

class MCU_Proximity : public MCUObject, public MZoneCheck
{
public:
    MCU_Proximity() : MCUObject(OT_MCU_PROXIMITY) {}
    uint32_t getDistance() const { return m_uDistance; }
    // Unsigned whole metres: by the language's conversions 1500.7 arrives as 1500 and -1 as
    // 4294967295.
    void setDistance(uint32_t metres) { m_uDistance = metres; }

private:
    uint32_t m_uDistance = 1000;
};

// Fires its targets after it was fired the number of times (once with
// drop count set, again after each further run of that many otherwise).
class MCU_Counter : public MCUObject
{
public:
    MCU_Counter() : MCUObject(OT_MCU_COUNTER) {}
    uint32_t getCounter() const { return m_uCounter; }
    void setCounter(uint32_t count) { m_uCounter = count; }
    bool getDropcount() const { return m_bDrop; }
    void setDropcount(bool on) { m_bDrop = on; }

private:
    // This is the number to reach; the class keeps no count of how often it was fired so far.
    uint32_t m_uCounter = 1;
    bool m_bDrop = false;
};

// What the AI's route points share: the priority of the order.
class MPriority
{
public:
    // The attack, area attack, cover and force complete commands derive from this as well as the
    // waypoint, so a change here touches all five.
    virtual ~MPriority() = default;
    uint32_t getPriority() const { return m_uPriority; }
    void setPriority(uint32_t priority) { m_uPriority = priority; }

private:
    uint32_t m_uPriority = 1;
};

class MCU_Waypoint : public MCUObject, public MPriority
{
public:
    MCU_Waypoint() : MCUObject(OT_MCU_WAYPOINT) {}
    double getArea() const { return m_dArea; }
    // The area is stored before placesChanged is called, so whatever that call looks at already
    // has the new value. No other setter here makes this call, so code that changes the area has
    // to go through this method.
    void setArea(double metres)
    {
        m_dArea = metres;
        placesChanged();
    }
    double getSpeed() const { return m_dSpeed; }
    void setSpeed(double speed) { m_dSpeed = speed; }

private:
    double m_dArea = 100, m_dSpeed = 0;
};

// Has the same two view settings and defaults as the camera operator, but the accessor is getFOV
// here and getFov there, so a template cannot treat both alike.
class MCU_CameraPoint : public MCUObject
{
public:
    MCU_CameraPoint() : MCUObject(OT_MCU_CAMERAPOINT) {}
    double getFOV() const { return m_dFov; }
    void setFOV(double fov) { m_dFov = fov; }
    double getSpeed() const { return m_dSpeed; }
    void setSpeed(double speed) { m_dSpeed = speed; }

private:
    double m_dFov = 90, m_dSpeed = 0;
};

// All zeros by default, which is no calendar date because months and days start at 1, so an unset
// date can be told from a real one.
struct MDate
{
    int32_t year = 0, month = 0, day = 0;
};
// The default 0:00:00 is midnight, a valid time, so unlike with MDate an unset value cannot be
// told from a chosen one.
struct MTime
{
    int32_t hour = 0, minute = 0, second = 0;
};

// Sets or checks the mission's date and time.
class MCU_DateTime : public MCUObject
{
public:
    MCU_DateTime() : MCUObject(OT_MCU_DATETIME) {}
    const std::string& getConfig() const { return m_sConfig; }
    void setConfig(const std::string& config) { m_sConfig = config; }
    int32_t getDateTimeType() const { return m_iType; }
    // The type is stored apart from the date and the time, and both keep their values whatever
    // type is set.
    void setDateTimeType(int32_t type) { m_iType = type; }
    const MDate& getDate() const { return m_Date; }
    void setDate(const MDate& date) { m_Date = date; }
    const MTime& getTime() const { return m_Time; }
    void setTime(const MTime& time) { m_Time = time; }

private:
    std::string m_sConfig;
    int32_t m_iType = 0;
    MDate m_Date;
    MTime m_Time;
};

// Shows a picture or film over the view.
class MCU_TR_Media : public MCUObject, public MColour
{
public:
    MCU_TR_Media() : MCUObject(OT_MCU_TR_MEDIA) {}
    const std::string& getConfig() const { return m_sConfig; }
    void setConfig(const std::string& config) { m_sConfig = config; }
    int32_t getMediaType() const { return m_iType; }
    void setMediaType(int32_t type) { m_iType = type; }
    uint32_t getOpacity() const { return m_uOpacity; }
    void setOpacity(uint32_t opacity) { m_uOpacity = opacity; }
    float getExpandTime() const { return m_fExpand; }
    void setExpandTime(float t) { m_fExpand = t; }
    float getFadeTime() const { return m_fFade; }
    void setFadeTime(float t) { m_fFade = t; }
    float getTotalTime() const { return m_fTotal; }
    // The total is stored on its own and is not worked out from the expand and fade times, so
    // setting those leaves it unchanged.
    void setTotalTime(float t) { m_fTotal = t; }

private:
    std::string m_sConfig;
    int32_t m_iType = 0;
    uint32_t m_uOpacity = 100;
    float m_fExpand = 0, m_fFade = 0, m_fTotal = 0;
};

class MCU_TR_AnimationOperator : public MCUObject
{
public:
    MCU_TR_AnimationOperator() : MCUObject(OT_MCU_TR_ANIMATIONOPERATOR) {}
    bool getConfigIsFile() const { return m_bFile; }
    void setConfigIsFile(bool on) { m_bFile = on; }
    const std::string& getSoundConfig() const { return m_sSound; }
    void setSoundConfig(const std::string& config) { m_sSound = config; }
    double getSpeed() const { return m_dSpeed; }
    void setSpeed(double speed) { m_dSpeed = speed; }

private:
    bool m_bFile = false;
    std::string m_sSound;
    // Starts at 1, whereas the speeds of the cameras and the waypoint above start at 0.
    double m_dSpeed = 1;
};

class MCU_TR_NextMission : public MCUObject
{
public:
    MCU_TR_NextMission() : MCUObject(OT_MCU_TR_NEXTMISSION) {}
    // Refers to the stored string; copy it if it must outlast the object or the next call of the
    // setter.
    const std::string& getNextMissionName() const { return m_sName; }
    void setNextMissionName(const std::string& name) { m_sName = name; }

private:
    std::string m_sName;
};

// The generator's description of a preset: its kind and text.
class MCU_H_PresetDescription : public MCUObject
{
public:
    MCU_H_PresetDescription() : MCUObject(OT_MCU_H_PRESETDESCRIPTION) {}
    int32_t getPresetType() const { return m_iType; }
    void setPresetType(int32_t type) { m_iType = type; }
    int32_t getLCTextId() const { return m_iText; }
    void setLCTextId(int32_t id) { m_iText = id; }

private:
    int32_t m_iType = 0;
    int32_t m_iText = 0;
};

// Adds its data to the parameter of its objects that the index names.
class MCUModifierAddValObject : public MCUObject
{
public:
    MCUModifierAddValObject() : MCUObject(OT_MCU_MODIFIER_ADDVAL) {}
    int32_t getParamIndex() const { return m_iParam; }
    void setParamIndex(int32_t index) { m_iParam = index; }
    // Returns a copy, so changing an element of the result changes nothing here: read the array,
    // edit it and hand it back through setData.
    std::array<float, 4> getData() const { return m_Data; }
    void setData(const std::array<float, 4>& data) { m_Data = data; }

private:
    int32_t m_iParam = 0;
    // The braces zero all four floats; without them a new object would hold indeterminate values.
    std::array<float, 4> m_Data{};
};

// --- the AI's commands ---

class MCU_CMD_Effect : public MCUObject
{
public:
    MCU_CMD_Effect() : MCUObject(OT_MCU_CMD_EFFECT) {}
    int32_t getActionType() const { return m_iAction; }
    void setActionType(int32_t action) { m_iAction = action; }

private:
    int32_t m_iAction = 0;
};

// Changes how its objects behave: AI level, whether they can be engaged or
// hurt, their ammunition and country.
class MCU_CMD_Behaviour : public MCUObject, public MAIBehaviour
{
public:
    MCU_CMD_Behaviour() : MCUObject(OT_MCU_CMD_BEHAVIOUR) {}
    // A mask that starts with no bit set. The other settings are stored whatever the mask holds,
    // so the two have to be set separately.
    uint32_t getFilter() const { return m_uFilter; }
    void setFilter(uint32_t mask) { m_uFilter = mask; }
    float getFloatParam() const { return m_fParam; }
    void setFloatParam(float value) { m_fParam = value; }
    int32_t getCountry() const { return m_iCountry; }
    void setCountry(int32_t country) { m_iCountry = country; }

private:
    uint32_t m_uFilter = 0;
    float m_fParam = 0;
    int32_t m_iCountry = 0;
};

class MCU_CMD_PlayAnimation : public MCUObject
{
public:
    MCU_CMD_PlayAnimation() : MCUObject(OT_MCU_CMD_PLAYANIMATION) {}
    const std::string& getAnimationName() const { return m_sName; }
    void setAnimationName(const std::string& name) { m_sName = name; }

private:
    std::string m_sName;
};

// The three target switches are independent and all start false, so a fresh order has none of them
// on until a caller sets one.
class MCU_CMD_AttackArea : public MCUObject, public MPriority
{
public:
    MCU_CMD_AttackArea() : MCUObject(OT_MCU_CMD_ATTACKAREA) {}
    bool getAttackAir() const { return m_bAir; }
    void setAttackAir(bool on) { m_bAir = on; }
    bool getAttackGround() const { return m_bGround; }
    void setAttackGround(bool on) { m_bGround = on; }
    bool getAttackGroundTargets() const { return m_bTargets; }
    void setAttackGroundTargets(bool on) { m_bTargets = on; }
    double getArea() const { return m_dArea; }
    // Unlike the waypoint's setter of the same name, this one only stores the value and does not
    // call placesChanged.
    void setArea(double metres) { m_dArea = metres; }
    uint32_t getTime() const { return m_uTime; }
    void setTime(uint32_t seconds) { m_uTime = seconds; }

private:
    bool m_bAir = false, m_bGround = false, m_bTargets = false;
    double m_dArea = 1000;
    uint32_t m_uTime = 0;
};

// MCU_CMD_Cover has the same shape, one switch beside the priority, but its own tag and accessor
// names, so neither can stand in for the other.
class MCU_CMD_Attack : public MCUObject, public MPriority
{
public:
    MCU_CMD_Attack() : MCUObject(OT_MCU_CMD_ATTACK) {}
    bool getAttackGroup() const { return m_bGroup; }
    void setAttackGroup(bool on) { m_bGroup = on; }

private:
    bool m_bGroup = false;
};

class MCU_CMD_Flare : public MCUObject
{
public:
    MCU_CMD_Flare() : MCUObject(OT_MCU_CMD_FLARE) {}
    int32_t getColor() const { return m_iColour; }
    // A single number, not the three channels of MColour.
    void setColor(int32_t colour) { m_iColour = colour; }

private:
    int32_t m_iColour = 0;
};

class MCU_CMD_Cover : public MCUObject, public MPriority
{
public:
    MCU_CMD_Cover() : MCUObject(OT_MCU_CMD_COVER) {}
    bool getCoverGroup() const { return m_bGroup; }
    void setCoverGroup(bool on) { m_bGroup = on; }

private:
    bool m_bGroup = false;
};

class MCU_CMD_Damage : public MCUObject
{
public:
    MCU_CMD_Damage() : MCUObject(OT_MCU_CMD_DAMAGE) {}
    int32_t getDamageLevel() const { return m_iLevel; }
    void setDamageLevel(int32_t level) { m_iLevel = level; }
    bool getDamageType() const { return m_bType; }
    // A bool despite its name, so a number passed in collapses to true or false: 2 reads back as
    // true.
    void setDamageType(bool type) { m_bType = type; }

private:
    int32_t m_iLevel = 0;
    bool m_bType = false;
};

class MCU_CMD_Formation : public MCUObject
{
public:
    MCU_CMD_Formation() : MCUObject(OT_MCU_CMD_FORMATION) {}
    int32_t getFormationType() const { return m_iType; }
    void setFormationType(int32_t type) { m_iType = type; }
    int32_t getFormationDensity() const { return m_iDensity; }
    void setFormationDensity(int32_t density) { m_iDensity = density; }

private:
    int32_t m_iType = 0, m_iDensity = 0;
};

class MCU_CMD_ForceComplete : public MCUObject, public MPriority
{
public:
    MCU_CMD_ForceComplete() : MCUObject(OT_MCU_CMD_FORCECOMPLETE) {}
    bool getEmergencyOrdnanceDrop() const { return m_bDrop; }
    void setEmergencyOrdnanceDrop(bool on) { m_bDrop = on; }

private:
    bool m_bDrop = false;
};

class MCU_CMD_PlaySound : public MCUObject
{
public:
    MCU_CMD_PlaySound() : MCUObject(OT_MCU_CMD_PLAYSOUND) {}
    const std::string& getSoundName() const { return m_sName; }
    void setSoundName(const std::string& name) { m_sName = name; }
    float getVolume() const { return m_fVolume; }
    // Not clamped: a volume above 1, the default, or below 0 is kept as given.
    void setVolume(float volume) { m_fVolume = volume; }

private:
    std::string m_sName;
    float m_fVolume = 1;
};

class MCU_CMD_TakeOff : public MCUObject
{
public:
    MCU_CMD_TakeOff() : MCUObject(OT_MCU_CMD_TAKEOFF) {}
    int32_t getNoTaxiTakeoff() const { return m_iNoTaxi; }
    // An integer and not a switch, so 2 reads back as 2 and goes into the file as 2.
    void setNoTaxiTakeoff(int32_t value) { m_iNoTaxi = value; }

private:
    int32_t m_iNoTaxi = 0;
};

// The landing order (kind 2): its objects touch down at its position, on
// the runway its orientation's yaw gives.
class MCU_CMD_Land : public MCUObject
{
public:
    // Needs no fields, since position and orientation are in the base object. The file writer puts
    // those out for every object, so it needs no branch for this class.
    MCU_CMD_Land() : MCUObject(OT_MCU_CMD_LAND) {}
};

// --- the scenario's end, objectives and spawners ---

class MCU_TR_MissionEnd : public MCUObject
{
public:
    MCU_TR_MissionEnd() : MCUObject(OT_MCU_TR_MISSIONEND) {}
    bool getSucceeded() const { return m_bSucceeded; }
    void setSucceeded(bool on) { m_bSucceeded = on; }

private:
    // True by default, so an end meant as a failure has to be set to false explicitly.
    bool m_bSucceeded = true;
};

class MCU_TR_MissionObjective : public MCUObject
{
public:
    MCU_TR_MissionObjective() : MCUObject(OT_MCU_TR_MISSIONOBJECTIVE) {}
    bool getSuccess() const { return m_bSuccess; }
    void setSuccess(bool on) { m_bSuccess = on; }
    int32_t getTaskType() const { return m_iTask; }
    void setTaskType(int32_t type) { m_iTask = type; }
    int32_t getIconType() const { return m_iIcon; }
    void setIconType(int32_t type) { m_iIcon = type; }
    int32_t getCoalition() const { return m_iCoalition; }
    // A single number and not a CoalitionVector, so an objective that concerns two coalitions
    // takes two objects.
    void setCoalition(int32_t coalition) { m_iCoalition = coalition; }
    int32_t getLCNameId() const { return m_iLCName; }
    void setLCNameId(int32_t id) { m_iLCName = id; }
    int32_t getLCDescId() const { return m_iLCDesc; }
    void setLCDescId(int32_t id) { m_iLCDesc = id; }

private:
    bool m_bSuccess = true;
    int32_t m_iTask = 0, m_iIcon = 0, m_iCoalition = 0, m_iLCName = 0, m_iLCDesc = 0;
};

class MCU_Spawner : public MCUObject
{
public:
    MCU_Spawner() : MCUObject(OT_MCU_SPAWNER) {}
    bool getSpawnAtMe() const { return m_bAtMe; }
    // Off until set, and stored as a plain switch; the position itself stays in the base object.
    void setSpawnAtMe(bool on) { m_bAtMe = on; }

private:
    bool m_bAtMe = false;
};
} // namespace MissionManagerSpace
