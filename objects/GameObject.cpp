/*
 * Implements the state, script bindings and link bookkeeping that game objects share. Construction
 * publishes the bindings, init fills the object from a configuration reader and attributes, and
 * uninit notifies the links before letting go of the reader. Links are kept sorted by address,
 * which the binary searches in replaceLink depend on. A capsule test and a prefetch helper for
 * passes over many objects complete it.
 */
#include "objects/GameObject.h"

#include "objects/ConfigLookup.h"
#include "objects/GameObjectTypes.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/CacheLines.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// These free functions take the object as an argument, so that the constructor can pair each one
// with this object in a script binding.
int32_t getId(CGameObject* o)
{
    return o->getGID();
}
int32_t getType(CGameObject* o)
{
    return o->getType();
}
SObjectAttr* getAttr(CGameObject* o)
{
    return &o->getAttr();
}
SMissionTime* getMissionTime(CGameObject* o)
{
    return o->refreshMissionTime();
}
const char* getSeasonPrefix(CGameObject* o)
{
    ISimulationHost* owner = o->getOwner();
    return owner ? owner->getSeasonPrefix() : "";
}
// The virtual getConfig, so that a class that overrides it answers.
CFGREADER* getConfig(CGameObject* o)
{
    return o->getConfig();
}

// Null when the variable is absent, has no first value or that value has no text. The text still
// belongs to the reader.
const char* firstValue(CFGREADER* reader, const char* name)
{
    const CFGVARIABLE* var = reader->GetVar(name, 1);
    return var && var->apVal[0] && var->apVal[0]->Text ? var->apVal[0]->Text : nullptr;
}
} // namespace

CGameObject::CGameObject(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CExpDataContext(owner), m_iType(typeCode), m_iGID(gid), m_pOwner(owner)
{
    bindThisPointer(getGameObjectPointerType());
    // Bound by address: scripts reach the member itself, not a copy of its value.
    registerVariable("Id", &m_iGID, makeSharedCCint());
    registerFunction("GetID", new CDirectFuncStatic<int32_t>(this, &getId));
    // The namespace is spelled out because the plain name would find the member function of the
    // same name here; getId has no such clash.
    registerFunction("GetType", new CDirectFuncStatic<int32_t>(this, &SimulationSystem::getType));
    registerFunction("GetAttr", new CDirectFuncStatic<SObjectAttr*>(this, &SimulationSystem::getAttr));
    registerFunction("GetMissionTime", new CDirectFuncStatic<SMissionTime*>(this, &getMissionTime));
    registerFunction("GetSeasonPrefix", new CDirectFuncStatic<const char*>(this, &getSeasonPrefix));
    registerFunction("GetConfig", new CDirectFuncStatic<CFGREADER*>(this, &SimulationSystem::getConfig));
    registerFunction("GetGameObject", new CDirectFunc<ISimulationHost, CGameObject*, int32_t>(owner, &ISimulationHost::getObjectByGID));
}

CGameObject::~CGameObject() = default;

bool CGameObject::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!reader)
        return false;
    m_pConfig = reader;
    m_uConfigHash = CConfigLookup::getConfigHash(reader->GetFileName());
    // A missing name leaves the earlier one in place, while the detail type below falls back to 0
    // when it is missing or not in the table.
    if (const char* className = firstValue(reader, "class_name"))
        m_sClassName = className;
    if (const char* objectName = firstValue(reader, "object_name"))
        m_Name.set(objectName);
    m_Attr = attributes;
    m_iDetailType = 0;
    if (const char* detail = firstValue(reader, "detail_type"))
    {
        const auto& table = getDetailTypeTable();
        const auto found = table.find(detail);
        m_iDetailType = found == table.end() ? 0 : static_cast<int32_t>(found->second);
    }
    return true;
}

bool CGameObject::uninit()
{
    // A link told of our end may call replaceLink on us: walk a copy.
    std::vector<CLink*> links(m_Links.begin(), m_Links.end());
    // Emptied before the links are told, so a replaceLink made in reply finds no old entry to
    // erase.
    m_Links.clear();
    for (CLink* link : links)
        link->onObjectGone(this);
    m_pConfig = nullptr;
    return true;
}

void CGameObject::markForRemoval(bool remove)
{
    m_bRemove = remove;
    // Taking a mark back is not reported to the owner.
    if (remove && m_pOwner)
        m_pOwner->noteRemovalMark();
}

void CGameObject::setName(const char* name)
{
    m_Name.set(name);
}

const char* CGameObject::getConfigFileName() const
{
    return m_pConfig ? m_pConfig->GetFileName() : "";
}

void CGameObject::replaceLink(CLink* oldLink, CLink* newLink)
{
    if (oldLink)
    {
        // lower_bound gives the first entry not below the link, so equality must still be checked.
        // The vector erases and inserts by index, hence the subtraction.
        auto at = std::lower_bound(m_Links.begin(), m_Links.end(), oldLink);
        if (at != m_Links.end() && *at == oldLink)
            m_Links.erase(static_cast<int>(at - m_Links.begin()));
        oldLink->onObjectGone(this);
    }
    if (newLink)
    {
        // Searched anew, since the erase above may have shifted the entries. Inserting at this
        // position keeps the order: with links at 0x10 and 0x30, 0x20 goes in at index 1.
        auto at = std::lower_bound(m_Links.begin(), m_Links.end(), newLink);
        if (at == m_Links.end() || *at != newLink)
            m_Links.insert(static_cast<int>(at - m_Links.begin()), newLink);
    }
}

SMissionTime* CGameObject::refreshMissionTime()
{
    // Without an owner the clock keeps its default values. The returned record is a member, so the
    // next call overwrites it.
    SMissionClock clock;
    if (m_pOwner)
        m_pOwner->getMissionClock(clock);
    m_MissionTime.uYear = static_cast<uint16_t>(clock.year);
    m_MissionTime.uMonth = static_cast<uint16_t>(clock.month);
    m_MissionTime.uDay = static_cast<uint16_t>(clock.day);
    m_MissionTime.uHour = static_cast<uint8_t>(clock.hour);
    m_MissionTime.uMin = static_cast<uint8_t>(clock.minute);
    // Adding a half before truncating rounds to the nearest second: 12.4 gives 12, 12.5 gives 13.
    m_MissionTime.uSec = static_cast<uint8_t>(static_cast<int32_t>(clock.seconds + 0.5f));
    return &m_MissionTime;
}

bool isPointInCapsule(const double a[3], const double b[3], const double p[3], double r)
{
    double ap[3], ab[3];
    double ap2 = 0, bp2 = 0, len2 = 0;
    for (int i = 0; i < 3; ++i)
    {
        ap[i] = p[i] - a[i];
        ab[i] = b[i] - a[i];
        ap2 += ap[i] * ap[i];
        bp2 += (p[i] - b[i]) * (p[i] - b[i]);
        len2 += ab[i] * ab[i];
    }
    // The end spheres are tested first. They alone decide for a segment of zero length, where t
    // and len are both 0 and the last test fails.
    if (std::sqrt(ap2) <= r || std::sqrt(bp2) <= r)
        return true;
    const double len = std::sqrt(len2);
    double t = 0;
    for (int i = 0; i < 3; ++i)
        t += ap[i] * (len > 0 ? ab[i] / len : ab[i]);
    // t is the distance along the axis, so Pythagoras leaves the squared distance from it. For a
    // segment from (0,0,0) to (10,0,0), point (4,3,0) and radius 3: ap2 is 25, t is 4, q is 9,
    // which is inside.
    const double q = ap2 - t * t;
    return q <= r * r && t >= 0 && t < len;
}
void CGameObject::prefetchPassLine(Kestrin::CLineAsks& asks) const
{
    // The span runs from the type through the last byte of the enabled flag, so m_iType must stay
    // declared before m_bEnabled; the other order would make the size wrap to a huge value.
    const char* type = reinterpret_cast<const char*>(&m_iType);
    asks.add(type, static_cast<size_t>(reinterpret_cast<const char*>(&m_bEnabled) + 1 - type));
}
} // namespace SimulationSystem
