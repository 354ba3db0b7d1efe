/*
 * Creates game objects from configurations, keeps them findable by id and destroys them through
 * the creator that made them. Both create overloads resolve a class name from a configuration and
 * meet in makeObject, which finds the creator, builds the object and registers it. The object list
 * and the id map are changed together, in registerObject and eraseObj. Erasing an object with this
 * client's index puts its serial into a quarantine queue, from which allocateGID takes it again
 * later. Diagnostics about duplicate ids wait in a bounded message stack.
 */
#include "objects/GameObjectFactory.h"

#include "objects/NetSimulated.h"
#include "objects/Simulated.h"

#include "platform/common/CfgReader.h"
#include "platform/core/GlobalError.h"
#include "platform/core/Vararg.h"
#include "platform/net/NetIndex.h"
#include "platform/net/NetObject.h"
#include "platform/win/Time.h"

namespace SimulationSystem
{
namespace
{
constexpr const char* kCreateFunction = "SimulationSystem::CGameObjectFactory::create";
constexpr const char* kEraseFunction = "SimulationSystem::CGameObjectFactory::eraseObj";

const char* classNameOf(CFGREADER* reader)
{
    const CFGVARIABLE* var = reader ? reader->GetVar("class_name", 1) : nullptr;
    return var && var->apVal[0] && var->apVal[0]->Text ? var->apVal[0]->Text : nullptr;
}
} // namespace

// The base creator makes nothing and destroys nothing; makeObject treats the null as a failed
// creation.
CGameObject* CCreator::create(const std::string&, ISimulationHost*, int32_t, uint32_t)
{
    return nullptr;
}

bool CCreator::destroy(CGameObject*)
{
    return false;
}

// Passes null through, so a creator can wrap its result without a check. Class "Tank" with id 5123
// becomes "Tank_5123".
CGameObject* named(CGameObject* object, const std::string& className, int32_t gid)
{
    if (object)
        object->setName(CVararg("%s_%d", className.c_str(), gid));
    return object;
}

CGameObjectFactory::CGameObjectFactory(ISimulationHost* owner, const char* folder) : CConfigLookup(folder), m_pOwner(owner)
{
    // The first maker listed for a name wins; a later one with the same name is not even run.
    for (const auto& [name, maker] : getCreatorTable())
        if (!m_mCreators.count(name))
            m_mCreators[name] = maker();
}

CGameObjectFactory::~CGameObjectFactory()
{
    // Owners uninit and erase their objects first; what is left is only destroyed.
    for (auto it = m_mObjects.begin(); it != m_mObjects.end(); it = m_mObjects.erase(it))
        if (it->second.object && it->second.creator)
            it->second.creator->destroy(it->second.object);
    // The creators are cleared only after the loop above, because the entries hold plain pointers
    // to them.
    m_vObjects.clear();
    m_lFreed.clear();
    m_iNextSerial = kFirstSerial;
    m_mCreators.clear();
    // The configuration cache goes last, with the base.
}

CCreator* CGameObjectFactory::findCreator(const std::string& className) const
{
    const auto found = m_mCreators.find(className);
    return found == m_mCreators.end() ? nullptr : found->second.get();
}

// Freeing a serial and checking its age must both use this clock, or the difference between the
// two stamps means nothing.
uint32_t CGameObjectFactory::quarantineNow() const
{
    return m_QuarantineClock ? m_QuarantineClock() : GetTickCount();
}

// Prefers a serial whose quarantine is over, then a fresh one. It fails, leaving gid untouched,
// only when the fresh serials are used up and no freed one has waited long enough.
bool CGameObjectFactory::allocateGID(int32_t& gid)
{
    const int16_t index = CGNetIndex::sm_p->get();
    const uint32_t now = quarantineNow();
    // eraseObj adds at the front, so the back is the oldest. The unsigned difference survives a
    // wrap of the clock: freed at 0xFFFFFF00 and looked at 0x100 gives 512 ms.
    int32_t serial = -1;
    // Only the serial freed longest ago is looked at.
    if (!m_lFreed.empty() && static_cast<uint32_t>(now - m_lFreed.back().freedAt) > kQuarantineMs)
    {
        serial = m_lFreed.back().serial;
        m_lFreed.pop_back();
    }
    else if (m_iNextSerial <= kLastSerial)
        serial = m_iNextSerial++;
    else
        return false;
    // The low ten bits carry the client index, the bits above them the serial: serial 5 with index
    // 3 gives 5 * 1024 + 3 = 5123. The shift is done unsigned so that large serials do not
    // overflow a signed value.
    gid = static_cast<int32_t>((static_cast<uint32_t>(serial) << 10) | (static_cast<uint16_t>(index) & 0x3FFu));
    return true;
}

// Makes an object with a newly allocated id. Without attributes init is not run, and the caller
// has to do it with the reader delivered through out. out is written only on success.
CGameObject* CGameObjectFactory::create(const char* path, const SObjectAttr* attributes, CFGREADER** out)
{
    CFGREADER* reader = path ? getConfig(path) : nullptr;
    const char* className = classNameOf(reader);
    // A null path ends here too, since it gives no reader and so no class name; the hash below
    // therefore gets a real path.
    if (!className)
        return nullptr;
    const std::string name = className;
    const uint32_t hash = getConfigHash(path);
    if (!getConfigPaths().count(hash))
        return nullptr;
    // Allocated after the configuration checks, so that a bad path or a configuration without a
    // class uses up no serial.
    int32_t gid = -1;
    if (!allocateGID(gid))
    {
        CGlobalError::ms_pErr->message(kCreateFunction, "Can`t create object: no free object id! [class name - \"%s\"]", name.c_str());
        return nullptr;
    }
    CGameObject* object = makeObject(name, gid, hash, path, 0);
    if (!object)
        return nullptr;
    if (attributes)
        object->init(reader, *attributes);
    if (out)
        *out = reader;
    return object;
}

// Makes an object under an id the caller already has, so nothing is allocated. The hash must be
// one whose path is known. init is left to the caller, who gets the reader through out.
CGameObject* CGameObjectFactory::create(uint32_t configHash, int32_t gid, CFGREADER** out)
{
    const std::string& path = getConfigPath(configHash);
    if (path.empty())
        return nullptr;
    CFGREADER* reader = getConfig(path.c_str());
    const char* className = classNameOf(reader);
    if (!className)
        return nullptr;
    const std::string name = className;
    CGameObject* object = makeObject(name, gid, configHash, reader->GetFileName(), 1);
    if (!object)
        return nullptr;
    // Marked before the caller receives the object, and so before the caller can run init on it.
    if (CSimulated* simulated = dynamic_cast<CSimulated*>(object))
        simulated->setNetReplica();
    if (out)
        *out = reader;
    return object;
}

CGameObject* CGameObjectFactory::makeObject(const std::string& name, int32_t gid, uint32_t configHash,
                                            const char* source, uint8_t kind)
{
    CCreator* creator = findCreator(name);
    if (!creator)
    {
        CGlobalError::ms_pErr->message(kCreateFunction, "Can`t create undefined object! [class name - \"%s\"]", name.c_str());
        return nullptr;
    }
    CGameObject* object = creator->create(name, m_pOwner, gid, configHash);
    if (!object)
        return nullptr;
    // A refused object is in neither container, so it goes straight back to its creator; eraseObj
    // would not find it.
    if (!registerObject(object, creator, source, kind))
    {
        creator->destroy(object);
        return nullptr;
    }
    if (CNetObject* net = dynamic_cast<CNetObject*>(object))
        net->setObjType(configHash);
    return object;
}

// The first holder of an id keeps it. On a duplicate nothing is stored, a message describes both
// sides, and the new object remains the caller's to destroy. source and kind serve that message
// only.
bool CGameObjectFactory::registerObject(CGameObject* object, CCreator* creator, const char* source, uint8_t kind)
{
    if (!object)
        return false;
    const auto found = m_mObjects.find(object->getGID());
    if (found == m_mObjects.end())
    {
        m_vObjects.push_back(object);
        m_mObjects[object->getGID()] = SEntry{object, creator};
        return true;
    }
    const CGameObject* held = found->second.object;
    const auto* net = dynamic_cast<const CNetSimulated*>(held);
    // The tick count of a held physics body; objects below the body report -1.
    const int32_t bodyTicks = -1;
    // The first group describes the held object: configuration file, replica flag, removal mark
    // and ticks. The source and kind of the refused one follow the arrow.
    postMessage(CVararg("Duplicate GID #%x: '%s' (%i, %i, %i) <= '%s' (%i)", static_cast<unsigned>(object->getGID()),
                        held->getConfigFileName(), net && net->isNetReplica() ? 1 : 0, held->isMarkedForRemoval() ? 1 : 0,
                        bodyTicks, source ? source : "", static_cast<int>(kind)));
    return false;
}

bool CGameObjectFactory::eraseObj(CGameObject* object)
{
    if (!object)
    {
        CGlobalError::ms_pErr->message(kEraseFunction, "Attemtioon deleting for NULL pointer!");
        return false;
    }
    if (m_mObjects.empty())
        return false;
    // Searched by address rather than by id: an unknown pointer is only compared, not
    // dereferenced, and another object with the same id is not mistaken for the held one.
    auto entry = m_mObjects.begin();
    while (entry != m_mObjects.end() && entry->second.object != object)
        ++entry;
    if (entry == m_mObjects.end())
    {
        CGlobalError::ms_pErr->message(kEraseFunction, "Cannot find object pointer %p!", static_cast<void*>(object));
        return false;
    }
    // Done while the object is still registered and whole.
    if (CNetObject* net = dynamic_cast<CNetObject*>(object))
        net->deinit();
    const int32_t gid = entry->first;
    // Only serials under this client's own index return to the queue, as allocateGID builds ids
    // with that index alone. 5123 >> 10 gives back serial 5.
    if (clientIndexOf(gid) == CGNetIndex::sm_p->get())
        m_lFreed.push_front(SFreed{gid >> 10, quarantineNow()});
    // Read before the erase, which invalidates the entry.
    CCreator* creator = entry->second.creator;
    m_mObjects.erase(entry);
    bool listed = false;
    for (auto it = m_vObjects.begin(); it != m_vObjects.end(); ++it)
        if (*it == object)
        {
            m_vObjects.erase(it);
            listed = true;
            break;
        }
    if (!listed)
        CGlobalError::ms_pErr->message(kEraseFunction, "Cannot find object pointer %p!", static_cast<void*>(object));
    // The creator's answer is the result; without a creator the object is unregistered but not
    // destroyed.
    return creator && creator->destroy(object);
}

CGameObject* CGameObjectFactory::findObject(int32_t gid) const
{
    const auto found = m_mObjects.find(gid);
    return found == m_mObjects.end() ? nullptr : found->second.object;
}

void CGameObjectFactory::postMessage(const char* text)
{
    // Once the store is full, new messages are dropped and the earlier ones stay.
    if (!text || !*text || m_vMessages.size() >= kMaxMessages)
        return;
    m_vMessages.emplace_back(text);
}

bool CGameObjectFactory::popMessage(std::string& out)
{
    if (m_vMessages.empty())
        return false;
    // Taken from the back, so the newest message comes out first. out is unchanged when there is
    // none.
    out = std::move(m_vMessages.back());
    m_vMessages.pop_back();
    return true;
}
} // namespace SimulationSystem
