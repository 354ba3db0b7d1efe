#pragma once
// The objects a mission file places: every object has a class (its
// ObjectType), a mission id (the file's "Index"), a name, a script (the
// game object configuration it becomes), a position and an orientation.
// Placed objects (CommonMissionObject) add a model, a skin, a description
// and a country; groups hold other objects; logic objects (MCUObject) add
// the enabled flag and their links to other objects and targets.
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
    OT_GROUP = 6,
    OT_AIRFIELD = 9,
    OT_MCU_TR_CAMERAOPERATOR = 31,
    OT_MCU_TR_SUBTITLE = 33,
    OT_MCU_ICON = 35,
    OT_MCU_TR_INFLUENCEAREA = 37,
};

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
    // World position (m) and orientation angles (radians: x, y, z).
    virtual const double* getPosition() const { return m_Position; }
    virtual void setPosition(const double position[3]);
    virtual const double* getOrientation() const { return m_Orientation; }
    virtual void setOrientation(const double angles[3]);
    // The line of the mission file the object starts on (0: made in code).
    int32_t getSourceLine() const { return m_iLine; }
    void setSourceLine(int32_t line) { m_iLine = line; }

private:
    ObjectType m_eType;
    int32_t m_iId = 0;
    std::string m_sName;
    std::string m_sScript;
    double m_Position[3] = {};
    double m_Orientation[3] = {};
    int32_t m_iLine = 0;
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
    void setCountry(int16_t country) { m_iCountry = country; }

private:
    std::string m_sDesc;
    std::string m_sModel;
    std::string m_sSkin;
    int16_t m_iCountry = 0;
};

// A named set of objects; the objects belong to the mission, the group
// keeps their ids in file order.
class MGroup : public MissionObject
{
public:
    MGroup() : MissionObject(OT_GROUP) {}
    const std::vector<int32_t>& getMembers() const { return m_vMembers; }
    void addMember(int32_t id) { m_vMembers.push_back(id); }

private:
    std::vector<int32_t> m_vMembers;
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
    void addTarget(int32_t id) { m_vTargets.push_back(id); }

private:
    bool m_bEnabled = true;
    std::vector<int32_t> m_vObjects;
    std::vector<int32_t> m_vTargets;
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
