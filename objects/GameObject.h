#pragma once
// The game object base: what every object of a running mission has (its
// object id, owning simulation thread, type code, configuration and its
// hash, class and object names, detail type, attributes, and the links that
// point at it) and the life cycle through which the simulation thread
// brings it to life and retires it: construction by a creator of the
// factory, init, a step per tick, uninit, destruction by the creator.
#include "objects/ExpDataContext.h"
#include "objects/HashedString.h"
#include "objects/Link.h"
#include "objects/ObjectAttr.h"
#include "objects/QuickVector.h"

#include <cstdint>
#include <string>

class CFGREADER;

namespace Kestrin
{
class CLineAsks;
}

namespace SimulationSystem
{
class ISimulationHost;
class CPhysicsBody;

class CGameObject : public CExpDataContext
{
public:
    // Publishes "thisptr", "Id" and the functions "GetID", "GetType",
    // "GetAttr", "GetMissionTime", "GetSeasonPrefix", "GetConfig" and
    // "GetGameObject" to the object's scripts.
    CGameObject(int32_t gid, ISimulationHost* owner, int32_t typeCode);
    ~CGameObject() override;

    // Keeps the reader (not owned: the factory's configuration cache keeps
    // it alive), computes the configuration hash, reads "class_name",
    // "object_name" and "detail_type" and copies the attributes. False, with
    // nothing changed, for a null reader. Derived classes run their base's
    // init first and fail when it fails.
    virtual bool init(CFGREADER* reader, const SObjectAttr& attributes);
    // Tells every link that the object is gone, drops them and forgets the
    // reader. Names, hashes and attributes stay.
    virtual bool uninit();
    virtual void setName(const char* name);
    // A mark tells the owner too.
    virtual void markForRemoval(bool remove);
    virtual void setEnabled(bool enabled) { m_bEnabled = enabled; }
    // The reader's file name, or "" without a reader.
    virtual const char* getConfigFileName() const;
    virtual CFGREADER* getConfig() const { return m_pConfig; }
    // Takes the old link out (telling it the object is gone, whether or not
    // it was held) and puts the new one in, once.
    virtual void replaceLink(CLink* oldLink, CLink* newLink);
    // The object as a physics body, null for any other kind: the look-ups by
    // id that the collision pass and the AI make many times a tick, without
    // a cast down the hierarchy.
    virtual CPhysicsBody* asPhysicsBody() { return nullptr; }

    const char* getRuntimeClassName() const override { return "class SimulationSystem::CGameObject"; }

    int32_t getGID() const { return m_iGID; }
    int32_t getType() const { return m_iType; }
    int32_t getDetailType() const { return m_iDetailType; }
    uint32_t getConfigHash() const { return m_uConfigHash; }
    const std::string& getClassName() const { return m_sClassName; }
    const CHashedString& getName() const { return m_Name; }
    SObjectAttr& getAttr() { return m_Attr; }
    const SObjectAttr& getAttr() const { return m_Attr; }
    bool isMarkedForRemoval() const { return m_bRemove; }
    bool isEnabled() const { return m_bEnabled; }
    // Asks for the line of the enabled flag and the type, which every pass
    // over the objects and every reader of this one's kind reads first.
    void prefetchPassLine(Kestrin::CLineAsks& asks) const;
    ISimulationHost* getOwner() const { return m_pOwner; }
    const CQuickVector<CLink*, 4>& getLinks() const { return m_Links; }
    // The object's record of the mission clock, refreshed by every
    // "GetMissionTime" of its scripts.
    SMissionTime* refreshMissionTime();

private:
    // What set-up and the scripts read first; the passes over every body
    // read the members at the end, which share a cache line with those of
    // the simulated object that follow them.
    CHashedString m_Name{""};
    std::string m_sClassName;
    CFGREADER* m_pConfig = nullptr; // not owned
    uint32_t m_uConfigHash = 0;
    int32_t m_iDetailType = 0;
    SObjectAttr m_Attr;
    CQuickVector<CLink*, 4> m_Links; // ascending addresses, no duplicates
    SMissionTime m_MissionTime;
    int32_t m_iType;
    int32_t m_iGID;
    ISimulationHost* m_pOwner; // not owned
    bool m_bRemove = false;
    bool m_bEnabled = true;
};

// True when point lies within radius of the segment from start to end, the
// end points included.
bool isPointInCapsule(const double start[3], const double end[3], const double point[3], double radius);
} // namespace SimulationSystem
