#pragma once
// The object factory: the one place where game objects are born and die.
// It holds the creators of every creatable class under its class-name text,
// gives each object its id (GID), builds objects from a configuration path
// (objects of this peer) or from a configuration hash and a GID received
// from another peer (replicas), keeps every living object with the creator
// that built it, and erases objects again, recycling the serials of this
// peer's objects after a quarantine of 30000 ms.
//
// GID (32 bits): serial << 10 | (own network index & 0x3FF). Serials start
// at 5, so the first object of peer 0 gets 0x1400.
//
// Used by one thread (no lock of its own). It does not step objects,
// enter them in the simulation thread's tables or, unless attributes are
// passed, initialise them: its callers do.
#include "objects/ConfigLookup.h"
#include "objects/GameObject.h"
#include "objects/ObjectAttr.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CFGREADER;

namespace SimulationSystem
{
class ISimulationHost;

// Names a new object "%s_%d" (class name, GID); answers it.
CGameObject* named(CGameObject* object, const std::string& className, int32_t gid);

// Builds and destroys the objects of one class.
class CCreator
{
public:
    virtual ~CCreator() = default;
    // A new object (the base builds none).
    virtual CGameObject* create(const std::string& className, ISimulationHost* owner, int32_t gid, uint32_t configHash);
    // Destroys an object this creator built; the base destroys nothing.
    virtual bool destroy(CGameObject* object);
};

// Network-replicated classes: T (GID, configuration hash, owner), the hash
// becoming the object's network type. Objects are named "%s_%d" (class
// name, GID).
template <class T>
class CNetCreator : public CCreator
{
public:
    CGameObject* create(const std::string& className, ISimulationHost* owner, int32_t gid, uint32_t configHash) override
    {
        return named(new T(gid, configHash, owner), className, gid);
    }
    bool destroy(CGameObject* object) override;
};

// Local-only classes: T (GID, owner).
template <class T>
class CSimCreator : public CCreator
{
public:
    CGameObject* create(const std::string& className, ISimulationHost* owner, int32_t gid, uint32_t) override
    {
        return named(new T(gid, owner), className, gid);
    }
    bool destroy(CGameObject* object) override;
};

// The one table of creatable classes, by class-name text (exact bytes).
// Classes enter it as their subsystems deliver them; every factory builds
// its creators from it at construction.
using CreatorMaker = std::unique_ptr<CCreator> (*)();
// The maker of a creator type: registerCreator("CName", &makeCreator<CNetCreator<CName>>).
template <class Creator> std::unique_ptr<CCreator> makeCreator()
{
    return std::make_unique<Creator>();
}
const std::vector<std::pair<std::string, CreatorMaker>>& getCreatorTable();
// Adds a class to the table before factories are made (a later entry of a
// name replaces nothing: the first one stays). Used by the table itself
// and by test programs for their own classes.
void registerCreator(const char* className, CreatorMaker maker);

class CGameObjectFactory : public CConfigLookup
{
public:
    static constexpr int32_t kFirstSerial = 5;
    // The highest serial handed out; above it no GID is free. Serial
    // 0x3FFFFF is left out: with peer index -1 it would make GID -1, the id
    // of no object.
    static constexpr int32_t kLastSerial = 0x3FFFFE;
    // A freed serial is reused only after this many milliseconds of the
    // quarantine clock.
    static constexpr uint32_t kQuarantineMs = 30000;
    static constexpr size_t kMaxMessages = 8;

    // folder: the configuration folder to scan, or null.
    CGameObjectFactory(ISimulationHost* owner, const char* folder);
    ~CGameObjectFactory();

    // Builds the object of a scanned configuration: class from
    // "class_name", a new GID. With attributes the object's init runs here;
    // out (when given) receives the reader. Null when the path is not
    // scanned, has no "class_name", names an unknown class (reported), no
    // serial is free (reported) or the GID is taken (message list).
    CGameObject* create(const char* path, const SObjectAttr* attributes, CFGREADER** out);
    // Builds the replica of another peer's object: the path of the hash,
    // the GID as given, no init; the object is marked a replica.
    CGameObject* create(uint32_t configHash, int32_t gid, CFGREADER** out);
    // Destroys a registered object through its creator; a serial of this
    // peer goes into quarantine. False (reported) for null or an object
    // the factory does not hold.
    bool eraseObj(CGameObject* object);

    // Every registered object, in registration order.
    const std::vector<CGameObject*>& getObjects() const { return m_vObjects; }
    CGameObject* findObject(int32_t gid) const;

    // The message list: at most 8 texts, taken newest first.
    void postMessage(const char* text);
    bool popMessage(std::string& out);
    size_t getMessageCount() const { return m_vMessages.size(); }

    ISimulationHost* getOwner() const { return m_pOwner; }
    bool hasCreator(const std::string& className) const { return m_mCreators.count(className) != 0; }
    int32_t getNextSerial() const { return m_iNextSerial; }
    // Moves the serial counter (restoring a saved factory; tests of the
    // last serials).
    void setNextSerial(int32_t serial) { m_iNextSerial = serial; }
    size_t getFreedSerialCount() const { return m_lFreed.size(); }
    // The milliseconds the quarantine counts: the real clock until an owner
    // that steps the world gives its own time, so that which serial an
    // object gets follows the world and not how fast the machine ran it.
    // Null: the real clock again.
    void setQuarantineClock(std::function<uint32_t()> clock) { m_QuarantineClock = std::move(clock); }

private:
    struct SEntry
    {
        CGameObject* object;
        CCreator* creator;
    };
    struct SFreed
    {
        int32_t serial;
        uint32_t freedAt;
    };

    // The next GID of this peer, or false when no serial is free.
    bool allocateGID(int32_t& gid);
    // The object of the class by its creator, registered under the GID and
    // typed by the configuration's hash; null when the class is unknown, its
    // creator makes none or the GID is taken (the object then destroyed).
    CGameObject* makeObject(const std::string& name, int32_t gid, uint32_t configHash, const char* source,
                            uint8_t kind);
    // False, with the duplicate message posted, when the GID is taken.
    bool registerObject(CGameObject* object, CCreator* creator, const char* source, uint8_t kind);
    CCreator* findCreator(const std::string& className) const;
    uint32_t quarantineNow() const;

    std::vector<std::string> m_vMessages;
    ISimulationHost* m_pOwner; // not owned
    std::map<std::string, std::unique_ptr<CCreator>> m_mCreators;
    std::map<int32_t, SEntry> m_mObjects;
    std::vector<CGameObject*> m_vObjects;
    std::list<SFreed> m_lFreed; // newest at the front
    int32_t m_iNextSerial = kFirstSerial;
    std::function<uint32_t()> m_QuarantineClock;
};

// Objects are destroyed through their virtual destructor.
template <class T>
bool CNetCreator<T>::destroy(CGameObject* object)
{
    delete object;
    return object != nullptr;
}

template <class T>
bool CSimCreator<T>::destroy(CGameObject* object)
{
    delete object;
    return object != nullptr;
}
} // namespace SimulationSystem
