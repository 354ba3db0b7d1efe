// The complex trigger: the objects in its zone and 500 m about it, gathered
// every tick; their records carried from tick to tick; the events of the
// filter reported to the mission.
#include "world/ComplexTrigger.h"

#include "world/MissionCommand.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

namespace SimulationSystem
{
namespace
{
constexpr double kOuterMargin = 500; // m beyond the radius the outer list reaches
constexpr uint32_t kNewObjectBits = CTE_DROPPED_BOMBS | CTE_FIRED_ROCKETS | CTE_FIRED_FLARE | CTE_DROPPED_CARGO |
                                    CTE_PARATROOPER_JUMPED; // 0xBC000
// update runs stateChecks only when the filter holds one of these. CTE_FINISHED_STATIONARY_ALIVE
// is included although stateChecks does not report it, because its test in update needs the alive
// and stationary times that are added up there.
constexpr uint32_t kStateBits = CTE_STATIONARY_ALIVE | CTE_FINISHED_STATIONARY_ALIVE | CTE_TOOK_OFF | CTE_DAMAGED |
                                CTE_CRITICALLY_DAMAGED | CTE_REPAIRED | CTE_KILLED | CTE_FIRED_FLARE |
                                CTE_DELIVERED_CARGO | CTE_PARATROOPER_LANDED; // 0x153F80
constexpr uint32_t kFinishedBits = CTE_FINISHED_SIMPLE | CTE_FINISHED_ALIVE | CTE_FINISHED_STATIONARY_ALIVE;
constexpr uint32_t kInfoCargoAircraft = 256; // the aircraft's own info flag: it carries cargo
constexpr int32_t kCmdFlareShots = 20006;
constexpr size_t kMaxFilterText = 255;
constexpr float kCriticalHealth = 0.9f;

enum ENewKind : uint32_t
{
    NEW_BOMB = 0,
    NEW_ROCKET = 1,
    NEW_CARGO = 3,
    NEW_PARATROOPER = 4,
};

// Gives the index of the lowest set bit, for example 13 for 0x2000. A mask of 0 ends at 31.
int bitOf(uint32_t mask)
{
    int bit = 0;
    while (bit < 31 && !(mask & (1u << bit)))
        ++bit;
    return bit;
}

bool isParatrooper(const CPhysicsBody& body)
{
    const auto* bot = dynamic_cast<const CBot*>(&body);
    return body.getType() == GOT_BOT && bot && bot->getBotSubType() == BOT_SUBTYPE_PARATROOPER;
}

bool isVehicleType(int32_t type)
{
    return (type >= GOT_AEROSTAT && type <= GOT_STATIC_VEHICLE) || type == GOT_SUBMARINE || type == GOT_PHYS_PLATFORM;
}

// Adds up the whole tree of children, so shots counted by an attached body are credited to the
// tracked one. A body that does not supply the value contributes 0.
uint32_t flareShots(const CPhysicsBody& body)
{
    int32_t shots = 0;
    uint32_t sum = body.getCommandValue(kCmdFlareShots, &shots) ? static_cast<uint32_t>(shots) : 0u;
    for (const auto& child : body.getChildren())
        sum += flareShots(*child.first);
    return sum;
}

int findId(const CComplexTrigger::TTrackedList& list, uint32_t id)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return i;
    return -1;
}

bool hasNewId(const CComplexTrigger::TNewList& list, uint32_t id)
{
    for (const CComplexTrigger::SNewObject& entry : list)
        if (entry.id == id)
            return true;
    return false;
}

template <class T, int N> void copyList(CQuickVector<T, N>& to, const CQuickVector<T, N>& from)
{
    to.clear();
    to.reserve(from.size());
    for (const T& element : from)
        to.pushBack(element);
}

float speedSquared(const CPhysicsBody& body)
{
    const float* v = body.getVelocity();
    return v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
}
} // namespace

CComplexTrigger::CComplexTrigger(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CStaticBody(gid, networkType, owner, GOT_COMPLEXTRIGGER)
{
    setStatic(false);
}

CComplexTrigger::~CComplexTrigger() = default;

bool CComplexTrigger::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CStaticBody::init(config, attributes))
        return false;
    setEnabled(true);
    return true;
}

void CComplexTrigger::setPosition(const double position[3])
{
    placeAt(position);
}

// The scripts, names and countries are appended to what is already there, while the scalar
// settings are overwritten. An ID that does not lead to a complex trigger changes nothing.
void CComplexTrigger::bindMissionObject(int32_t missionObjectId)
{
    const auto* trigger =
        missionObjectOf<const MissionManagerSpace::MCU_TR_ComplexTrigger>(getOwner(), missionObjectId);
    if (!trigger)
        return;
    m_iMissionObjectId = missionObjectId;
    m_vScripts.insert(m_vScripts.end(), trigger->getObjectScripts().begin(), trigger->getObjectScripts().end());
    m_vNames.insert(m_vNames.end(), trigger->getObjectNames().begin(), trigger->getObjectNames().end());
    m_vCountries.insert(m_vCountries.end(), trigger->getCountries().begin(), trigger->getCountries().end());
    m_bCylinder = trigger->getCylinder();
    m_dRadius = trigger->getRadius();
    // The mission gives a percentage: 25 becomes 0.25, the scale on which stateChecks compares
    // health.
    m_fDamageReport = static_cast<float>(trigger->getDamageReport()) * 0.01f;
    m_bDamageThreshold = trigger->getDamageThreshold();
    m_bCheckVehicles = trigger->getCheckVehicles();
    m_bCheckPlanes = trigger->getCheckPlanes();
    m_uEventsFilter = trigger->getEventsFilter();
}

// Clears only the pointer and keeps the record, so the next update can still report the object as
// finished from its ID and last health. stateChecks skips records with a null object.
void CComplexTrigger::forgetObject(uint32_t objectId)
{
    for (TTrackedList* list : {&m_Inner, &m_Outer, &m_PrevInner, &m_PrevOuter})
        for (STracked& record : *list)
            if (record.id == objectId)
                record.object = nullptr;
}

// Makes paths comparable whatever their case or slashes: "Planes\P1.TXT" becomes "planes/p1.txt".
// Text is cut to 255 characters first, so longer strings that differ only beyond that compare
// equal.
std::string CComplexTrigger::normalised(const char* text)
{
    std::string out(text ? text : "");
    if (out.size() > kMaxFilterText)
        out.resize(kMaxFilterText);
    for (char& c : out)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const double* CComplexTrigger::zoneCentre() const
{
    // Elements 12 to 14 of the matrix are the translation, so the returned pointer leads to x, y
    // and z inside the transform and is not a copy.
    return getStaticTransform().matrix + 12;
}

bool CComplexTrigger::passesCountry(const CPhysicsBody& body) const
{
    const int32_t country = static_cast<int16_t>(body.getAttr().m_CountryID);
    return m_vCountries.empty() || std::find(m_vCountries.begin(), m_vCountries.end(), country) != m_vCountries.end();
}

// An empty filter lets everything pass. Otherwise, one entry must equal the whole text after both
// are normalised; a partial match is not enough.
bool CComplexTrigger::passesText(const std::vector<std::string>& filter, const char* text)
{
    if (filter.empty())
        return true;
    const std::string own = normalised(text);
    for (const std::string& entry : filter)
        if (normalised(entry.c_str()) == own)
            return true;
    return false;
}

bool CComplexTrigger::isWithin(const CPhysicsBody& body, double distance) const
{
    const double* p = body.getPosition();
    const double* c = zoneCentre();
    const double dx = p[0] - c[0], dz = p[2] - c[2];
    // A cylinder ignores height altogether. With a radius of 100, a body 60 away on the ground
    // plane and 90 up is inside the cylinder, but about 108 from the centre and so outside the
    // sphere.
    const double dy = m_bCylinder ? 0.0 : p[1] - c[1];
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= distance;
}

CComplexTrigger::STracked CComplexTrigger::freshRecord(CPhysicsBody& body) const
{
    const float health = CDamage::getBodyHealth(&body);
    // The stamps start at -1, which stands for not yet reported. The health at the last report
    // starts at the present health, so damage taken before entering is not counted.
    return STracked{static_cast<uint32_t>(body.getGID()), &body, 0, 0, 0.0f, 0.0f, health, -1.0, health, -1.0,
                    flareShots(body)};
}

std::vector<CPhysicsBody*> CComplexTrigger::candidateBodies() const
{
    const CQuickVector<CPhysicsBody*>* bodies = getOwner() ? getOwner()->getBodyList() : nullptr;
    if (!bodies)
        return {};
    return std::vector<CPhysicsBody*>(bodies->begin(), bodies->end());
}

// Used with two distances by update, once for the outer list and once for the zone. Disabled
// bodies and those with a tick count of 0 are left out.
void CComplexTrigger::collectObjects(double distance, TTrackedList& out) const
{
    out.clear();
    for (CPhysicsBody* body : candidateBodies())
    {
        if (!body || !body->isEnabled())
            continue;
        const int32_t type = body->getType();
        bool counts = false;
        // With the landing event in the filter, bots are judged here by country and kind alone,
        // without the script and name filters. Below, scripts are checked only for planes, and
        // names for vehicles and planes alike.
        if ((m_uEventsFilter & CTE_PARATROOPER_LANDED) && type == GOT_BOT)
            counts = body->getBodyTicks() != 0 && isWithin(*body, distance) && passesCountry(*body) &&
                     isParatrooper(*body);
        else if ((isVehicleType(type) && m_bCheckVehicles) || (type == GOT_PLANE && m_bCheckPlanes))
            counts = body->getBodyTicks() != 0 && isWithin(*body, distance) && passesCountry(*body) &&
                     (type != GOT_PLANE || passesText(m_vScripts, body->getConfigFileName())) &&
                     passesText(m_vNames, body->getTitle().c_str());
        if (counts)
            out.pushBack(freshRecord(*body));
    }
}

// Needs this tick's m_Inner, because ammunition, rockets and cargo count only if their owner is
// inside the zone. Bodies that still have a parent are skipped, so a bomb on its rack is not
// listed until it is released. Paratroopers are listed without the owner test.
void CComplexTrigger::collectNewObjects(TNewList& out) const
{
    out.clear();
    for (CPhysicsBody* body : candidateBodies())
    {
        if (!body || body->getParent())
            continue;
        const int32_t type = body->getType();
        const auto id = static_cast<uint32_t>(body->getGID());
        const auto owner = static_cast<uint32_t>(body->getAttr().m_BelongsToID);
        if (type == GOT_AMMO || type == GOT_ROCKET || type == GOT_CARGO_CONTAINER)
        {
            if (findId(m_Inner, owner) < 0)
                continue;
            const uint32_t kind = type == GOT_AMMO ? NEW_BOMB : type == GOT_ROCKET ? NEW_ROCKET : NEW_CARGO;
            out.pushBack({id, owner, kind});
        }
        else if (isParatrooper(*body))
            out.pushBack({id, owner, NEW_PARATROOPER});
    }
}

// The filter is applied here, so callers may report a code without first asking whether the
// mission wants it.
void CComplexTrigger::report(uint32_t bit)
{
    if (!(m_uEventsFilter & bit))
        return;
    SComplexTriggerEvent event;
    event.m_iHeader = 0;
    event.m_iMspmKind = MSPM_EVENT_COMPLEX_TRIGGER;
    event.m_iEventCode = complexTriggerCode(bitOf(bit));
    CPhysicsBody::reportToMission(-1, &event);
}

// Compares each object in the zone with its record of the tick before. Events are counted first
// and sent at the end, so the mission receives them grouped by code and not by object.
void CComplexTrigger::stateChecks(float dt)
{
    // The codes in the order they are sent, each for every record that qualified.
    static constexpr uint32_t kOrder[] = {CTE_STATIONARY_ALIVE, CTE_PARATROOPER_LANDED, CTE_TOOK_OFF,
                                          CTE_DAMAGED,          CTE_FIRED_FLARE,        CTE_CRITICALLY_DAMAGED,
                                          CTE_REPAIRED,         CTE_KILLED,             CTE_DELIVERED_CARGO};
    int counts[std::size(kOrder)] = {};
    auto count = [&](uint32_t bit) {
        for (size_t i = 0; i < std::size(kOrder); ++i)
            if (kOrder[i] == bit)
                ++counts[i];
    };
    const double now = getOwner() ? getOwner()->getCurrentTime() : 0.0;
    for (STracked& r : m_Inner)
    {
        const int previous = findId(m_PrevInner, r.id);
        // An object in its first tick inside has nothing to be compared with, so its changes are
        // judged from the second tick on. The null test covers bodies dropped by forgetObject.
        if (previous < 0 || !r.object)
            continue;
        const STracked& p = m_PrevInner[previous];
        CPhysicsBody& body = *r.object;
        const bool plane = body.getType() == GOT_PLANE;
        r.health = CDamage::getBodyHealth(&body);
        r.flareCount = flareShots(body);
        // Stationary means slower than 1 and not attached to a parent. The state stays 1 after the
        // body moves off again, so it tells that the body has stood still at some time, not that
        // it does so now.
        if (!body.getParent() && speedSquared(body) < 1.0f)
        {
            r.stationaryTime += dt;
            r.state = 1;
        }
        else
        {
            r.stationaryTime = 0;
            r.stationaryStamp = -1;
        }
        if (r.health > 0)
            r.aliveTime += dt;
        else
        {
            r.aliveTime = 0;
            r.stationaryStamp = -1;
        }
        // Sent once per stop: the stamp blocks repeats until movement, attachment or death resets
        // it to -1. Both times must have reached one second, so a brief halt does not count.
        if (r.stationaryTime >= 1.0f && r.aliveTime >= 1.0f && r.stationaryStamp < 0)
        {
            r.stationaryStamp = now;
            count(CTE_STATIONARY_ALIVE);
        }
        const auto* controlled = dynamic_cast<const CControlled*>(&body);
        if (plane && r.state == 1 && controlled && controlled->isMaintenanceRequested())
        {
            r.state = 2;
            count(CTE_TOOK_OFF);
        }
        // Two modes. With the threshold, health must fall past the set level: at 0.25, a drop from
        // 0.30 to 0.20 reports. Without it, the loss since the last report counts: from 1.0, a
        // fall to 0.70 reports, and the next report then needs health below 0.45.
        const bool damaged = m_bDamageThreshold ? (p.health >= m_fDamageReport && m_fDamageReport > r.health)
                                                : (r.healthAtReport - r.health > m_fDamageReport);
        if (damaged)
        {
            r.healthAtReport = r.health;
            count(CTE_DAMAGED);
        }
        if (p.flareCount < r.flareCount)
            count(CTE_FIRED_FLARE);
        // This and the repair test below compare both ticks with 0.9, so each reports once on the
        // crossing and not while health remains on one side.
        if (p.health >= kCriticalHealth && r.health < kCriticalHealth)
            count(CTE_CRITICALLY_DAMAGED);
        if (p.health < kCriticalHealth && r.health >= kCriticalHealth)
            count(CTE_REPAIRED);
        if (p.health > 0 && r.health <= 0)
            count(CTE_KILLED);
        const bool cargo = plane && (body.getInfoFlags() & kInfoCargoAircraft);
        // Remembers whether the plane carries cargo now, so that the next tick can spot the loss
        // of the flag. A fresh record has kind 0, so a plane that arrives empty does not report a
        // delivery.
        r.kind = cargo ? 2 : 1;
        if (p.kind == 2 && plane && !cargo)
            count(CTE_DELIVERED_CARGO);
        // The paratrooper must be alive and still for over three seconds. The stamp is not reset
        // on moving, so the landing is reported once for as long as the record is carried along.
        if (r.health > 0 && r.state == 1 && r.stationaryTime > 3.0f && isParatrooper(body) && r.landingStamp < 0)
        {
            r.landingStamp = now;
            count(CTE_PARATROOPER_LANDED);
        }
    }
    for (size_t i = 0; i < std::size(kOrder); ++i)
        for (int n = 0; n < counts[i]; ++n)
            report(kOrder[i]);
}

// An object crossed the border if it is in the first list, was or is nearby in the other tick, and
// is missing from that tick's zone. The nearby condition separates entering from spawning and
// leaving from vanishing, which are reported elsewhere. An object with health left reports both
// codes.
void CComplexTrigger::reportCrossings(const TTrackedList& from, const TTrackedList& near, const TTrackedList& other,
                                      uint32_t simple, uint32_t alive)
{
    if (!(m_uEventsFilter & (simple | alive)))
        return;
    for (const STracked& record : from)
        if (findId(near, record.id) >= 0 && findId(other, record.id) < 0)
        {
            report(simple);
            if (record.health > 0)
                report(alive);
        }
}

void CComplexTrigger::update(float dt)
{
    CStaticBody::update(dt);
    if (!isEnabled())
        return;
    // The old lists must be saved before the collecting below clears them; the later comparisons
    // all depend on the two ticks being kept apart.
    copyList(m_PrevInner, m_Inner);
    copyList(m_PrevOuter, m_Outer);
    copyList(m_PrevNew, m_New);
    collectObjects(m_dRadius + kOuterMargin, m_Outer);
    collectObjects(m_dRadius, m_Inner);
    if (m_uEventsFilter & kNewObjectBits)
        collectNewObjects(m_New);
    // Carried over: times, stamps and state; the object is the live one.
    for (STracked& record : m_Inner)
        if (const int previous = findId(m_PrevInner, record.id); previous >= 0)
        {
            CPhysicsBody* live = record.object;
            // Overwrites the fresh record, including its health and flare count, with the old one.
            // stateChecks then reads the current values again, so it has to run after this. The
            // live pointer is put back because the old record's may have been cleared by
            // forgetObject.
            record = m_PrevInner[previous];
            record.object = live;
        }
    // Appeared inside without having been within 500 m the tick before.
    for (const STracked& record : m_Inner)
        if (findId(m_PrevOuter, record.id) < 0)
            report(CTE_SPAWNED);
    // Runs before the finish and crossing reports, so the entering events below see health as it
    // is now, while leaving and finishing ones use the record of the tick before.
    if (m_uEventsFilter & kStateBits)
        stateChecks(dt);
    if (m_uEventsFilter & kFinishedBits)
        for (const STracked& record : m_PrevInner)
            if (findId(m_Outer, record.id) < 0)
            {
                // The object is missing even from the outer list, for example because it was
                // removed or disabled, or no longer passes the filters. The last code needs more
                // than ten seconds both alive and stationary at the end.
                report(CTE_FINISHED_SIMPLE);
                if (record.health > 0)
                    report(CTE_FINISHED_ALIVE);
                if (record.aliveTime > 10.0f && record.stationaryTime > 10.0f)
                    report(CTE_FINISHED_STATIONARY_ALIVE);
            }
    // Entering looks from this tick back to the last one; leaving, on the next line, swaps the
    // roles and looks from the last tick to this one.
    reportCrossings(m_Inner, m_PrevOuter, m_PrevInner, CTE_ENTERED_SIMPLE, CTE_ENTERED_ALIVE);
    reportCrossings(m_PrevInner, m_Outer, m_Inner, CTE_LEFT_SIMPLE, CTE_LEFT_ALIVE);
    if (m_uEventsFilter & kNewObjectBits)
        for (const SNewObject& entry : m_New)
        {
            // An object stays listed for as long as it exists and qualifies, so only an ID absent
            // in the tick before is reported, once per release.
            if (hasNewId(m_PrevNew, entry.id))
                continue;
            switch (entry.kind)
            {
            case NEW_BOMB:
                report(CTE_DROPPED_BOMBS);
                break;
            case NEW_ROCKET:
                report(CTE_FIRED_ROCKETS);
                break;
            case NEW_CARGO:
                report(CTE_DROPPED_CARGO);
                break;
            case NEW_PARATROOPER:
                report(CTE_PARATROOPER_JUMPED);
                break;
            default:
                break;
            }
        }
}
} // namespace SimulationSystem
