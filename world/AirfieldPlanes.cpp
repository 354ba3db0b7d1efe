// The airfield's plane supply: its plane entries and their counts, renewal,
// taking and returning planes, spawn points and the spawn records.
#include "world/Airfield.h"
#include "world/MissionCommand.h"

#include "collision/Convex.h"
#include "collision/ConvexSet.h"
#include "collision/ShapeSet.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace SimulationSystem
{
namespace
{
// Added to m_dClock when a point is handed out: one taken at clock 100 is offered again once the
// clock has passed 120.
constexpr double kReservation = 20.0; // s a spawn point stays reserved
constexpr double kClearance = 1.1;
constexpr uint8_t kMaxCallNum = 20;
constexpr size_t kMaxPathLength = 511;
// A renewalStart below this counts as a stopped timer. planeRenewal writes 0 when an entry is full
// again, and takePlane then starts the timer anew.
constexpr double kRenewalStarted = 0.001;

// Body types that keep a spawn point occupied. A body of another type may stand on the point
// without blocking it.
bool blocksSpawn(int32_t type)
{
    return type == GOT_PLANE || type == GOT_AEROSTAT || type == GOT_AIRSHIP || type == GOT_BOT ||
           (type >= GOT_VEHICLE && type <= 7) || type == GOT_SUBMARINE || type == GOT_PHYS_PLATFORM;
}

// Brings a path to one form so that two spellings of the same script compare equal:
// "Scripts\A.lua" and "scripts/a.lua" both give "scripts/a.lua". Only the first kMaxPathLength
// characters take part.
std::string comparablePath(const std::string& path)
{
    std::string out = path.substr(0, kMaxPathLength);
    // The cast to unsigned char matters, because std::tolower is undefined for negative values
    // other than EOF, which a plain char above 127 can be.
    for (char& c : out)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void report(CPhysicsBody& body, int32_t kind)
{
    SMissionEvent event;
    event.m_iHeader = 0;
    event.m_iMspmKind = kind;
    body.reportToMission(-1, &event);
}
} // namespace

// Copies the mission's plane entries and builds one state for each, in the same order. The rest of
// the class relies on this pairing: index i means the same entry in m_vPlanes and m_vPlaneStates.
void CAirfield::loadPlanes(int32_t missionId)
{
    // A second call must not refill the counts of an airfield that has already given planes away.
    if (!m_vPlanes.empty())
        return;
    auto* airfield = missionObjectOf<MissionManagerSpace::MAirfield>(getOwner(), missionId);
    if (!airfield)
        return;
    m_vPlanes = airfield->getPlanes();
    m_vPlaneStates.clear();
    for (const MissionManagerSpace::PlaneDesc& plane : m_vPlanes)
        m_vPlaneStates.push_back({plane.Number, m_dClock, plane.Callnum});
}

// Gives back at most one plane per entry and call, once RenewTime has passed since renewalStart.
// With Number 4, 2 available, RenewTime 60 and a start at 100, the count becomes 3 at 160 and 4 at
// 220, where the timer stops.
void CAirfield::planeRenewal()
{
    for (size_t i = 0; i < m_vPlanes.size() && i < m_vPlaneStates.size(); ++i)
    {
        const MissionManagerSpace::PlaneDesc& plane = m_vPlanes[i];
        SPlaneState& state = m_vPlaneStates[i];
        // A negative Number means an unlimited supply, so there is nothing to renew; a full entry
        // is passed over as well.
        if (!plane.Renewable || plane.Number < 0 || state.available >= plane.Number)
            continue;
        if (m_dClock - state.renewalStart < static_cast<double>(plane.RenewTime))
            continue;
        // The timer restarts from the present clock, not from the moment the plane fell due, so a
        // late call does not lead to several planes in a row.
        state.renewalStart = m_dClock;
        ++state.available;
        report(*this, MSPM_EVENT_PLANE_ADDED);
        if (state.available >= plane.Number)
        {
            state.available = plane.Number;
            state.renewalStart = 0;
        }
        markStateChanged();
    }
}

// Turns the caller's n, which counts only entries of the active set, into an index into m_vPlanes.
// With set indices 0, 1, 1 and active set 1, n = 1 gives index 2. The result is -1 when n is
// negative or past the last such entry.
int32_t CAirfield::activeEntry(int32_t n) const
{
    for (size_t i = 0; i < m_vPlanes.size(); ++i)
        if (m_vPlanes[i].SetIndex == m_iActiveSet && n-- == 0)
            return static_cast<int32_t>(i);
    return -1;
}

// Uses up one plane of an entry and reports it to the mission. It fails without any report or
// change when the index is out of range, the entry is not in the active set or none is available.
bool CAirfield::takePlane(int32_t entry)
{
    if (entry < 0 || entry >= static_cast<int32_t>(m_vPlanes.size()) ||
        entry >= static_cast<int32_t>(m_vPlaneStates.size()) ||
        m_vPlanes[static_cast<size_t>(entry)].SetIndex != m_iActiveSet)
        return false;
    SPlaneState& state = m_vPlaneStates[static_cast<size_t>(entry)];
    if (state.available == 0)
        return false;
    report(*this, MSPM_EVENT_PLANE_SPAWNED);
    // An unlimited entry is never counted down, so neither its timer nor the out-of-planes check
    // is needed.
    if (state.available < 0)
        return true;
    // A timer that is already running is left alone; otherwise planes taken in quick succession
    // would keep pushing the next renewal back.
    if (state.renewalStart < kRenewalStarted)
        state.renewalStart = m_dClock;
    --state.available;
    bool left = false;
    // Looks at the whole active set after the count went down. An unlimited entry has a negative
    // count, which differs from 0 and so counts as planes left.
    for (size_t i = 0; i < m_vPlanes.size() && i < m_vPlaneStates.size(); ++i)
        left = left || (m_vPlanes[i].SetIndex == m_iActiveSet && m_vPlaneStates[i].available != 0);
    if (!left)
        report(*this, MSPM_EVENT_OUT_OF_PLANES);
    markStateChanged();
    return true;
}

// Builds the spawn points from marker shapes in the collision model. It does so only while the
// list is empty, so reservations survive later calls; a model without markers is searched again
// each time.
void CAirfield::collectSpawnPoints()
{
    Collision::CConvexSet* image = getCollisionImage();
    if (!m_vSpawnPoints.empty() || isNetReplica() || !getVisualParts() || !image || !image->getShapeSet())
        return;
    const SStaticTransform& t = getStaticTransform();
    Collision::Mat4d world;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            world.m[r][c] = t.matrix[r * 4 + c];
    MissionManagerSpace::MissionManager* manager = missionManagerOf(getOwner());
    const Collision::CShapeSet& shapes = *image->getShapeSet();
    for (const std::vector<Collision::CConvex*>* list : {&shapes.parts(), &shapes.dummies()})
        for (const Collision::CConvex* part : *list)
        {
            // A marker is a shape without faces whose name contains "m_"; shapes with faces are
            // real geometry.
            if (!part || !part->faces().empty() || part->getName().find("m_") == std::string::npos)
                continue;
            // Matrices act on row vectors here: the shape's own matrix comes first, then the world
            // one, and row 3 of the product is the position.
            const Collision::Mat4d m = Math::multiply(Math::convert<double>(part->getModelMatrix()), world);
            auto point = std::make_unique<SSpawnPoint>();
            point->position[0] = m.m[3][0];
            point->position[2] = m.m[3][2];
            // With a mission manager the point is put on the landscape's height, whatever height
            // the marker has in the model.
            point->position[1] =
                manager ? manager->getDBLandscape()->getHeight(m.m[3][0], m.m[3][2], nullptr, STATIC_HEIGHT_FLAGS)
                        : m.m[3][1];
            // The marker's first axis (x, y, z) turned a quarter about the vertical to (z, y, -x):
            // an unrotated marker, (1, 0, 0), gives the direction (0, 0, -1).
            point->direction[0] = m.m[0][2];
            point->direction[1] = m.m[0][1];
            point->direction[2] = -m.m[0][0];
            m_vSpawnPoints.push_back(std::move(point));
        }
}

void CAirfield::releaseSpawnPoints()
{
    for (auto& point : m_vSpawnPoints)
        if (point->reservedUntil != 0 && point->reservedUntil < m_dClock)
            point->reservedUntil = 0;
}

// Picks the first point that is neither reserved nor blocked, reserves it and writes its position
// and direction. On failure both outputs stay untouched.
bool CAirfield::findFreeSpawnPoint(float objectRadius, double position[3], double direction[3])
{
    const CQuickVector<CPhysicsBody*>* bodies = getOwner() ? getOwner()->getBodyList() : nullptr;
    for (auto& point : m_vSpawnPoints)
    {
        if (point->reservedUntil != 0)
            continue;
        bool blocked = false;
        for (int i = 0; bodies && !blocked && i < bodies->size(); ++i)
        {
            CPhysicsBody* body = (*bodies)[i];
            if (!body || body == this || !blocksSpawn(body->getType()))
                continue;
            float centre[3];
            body->getBoundsCenter(false, centre);
            const double* at = body->getPosition();
            double d2 = 0;
            for (int k = 0; k < 3; ++k)
            {
                // The bounds centre is added as an offset to the body's position, so the distance
                // runs to the middle of its bounds rather than to its origin.
                const double d = point->position[k] - (at[k] + centre[k]);
                d2 += d * d;
            }
            // Radii of 10 and 8 with the factor 1.1 need 19.8 between the centres: a body 19 away
            // blocks the point, one 20 away does not.
            blocked = std::sqrt(d2) < (body->getRadius(false) + objectRadius) * kClearance;
        }
        if (blocked)
            continue;
        std::copy(point->position, point->position + 3, position);
        std::copy(point->direction, point->direction + 3, direction);
        point->reservedUntil = m_dClock + kReservation;
        return true;
    }
    return false;
}

// Fills the part of the record that comes from the airfield and the plane entry. Position and
// direction are not set here; the spawn methods add them afterwards.
void CAirfield::fillRecord(const MissionManagerSpace::PlaneDesc& plane, uint8_t callNum, SSpawnPlaneRecord& record,
                           bool withTacticalCode) const
{
    record.airfieldId = getGID();
    record.spawnKind = m_iSpawnKind;
    record.one = 1;
    copyField(record.config, sizeof record.config, plane.Script.c_str());
    record.country = getAttr().m_CountryID;
    record.aiLevel = plane.AILevel;
    record.startInAir = plane.StartInAir;
    record.zero = 0;
    record.unit = 1.0f;
    record.fifty = 50.0f;
    record.engageable = plane.Engageable;
    record.vulnerable = plane.Vulnerable;
    record.limitAmmo = plane.LimitAmmo;
    record.payloadId = plane.PayloadId;
    record.fuel = plane.Fuel;
    copyField(record.name, sizeof record.name, plane.Name.c_str());
    copyField(record.skin, sizeof record.skin, plane.Skin.c_str());
    record.routeTime = plane.RouteTime;
    record.aiRtbDecision = plane.AIRTBDecision;
    record.callSign = plane.Callsign;
    record.callNum = callNum;
    record.spotter = plane.Spotter;
    if (withTacticalCode)
    {
        copyField(record.tcode, sizeof record.tcode, plane.TCode.c_str());
        copyField(record.tcodecolors, sizeof record.tcodecolors, plane.TCodeColor.c_str());
    }
}

namespace
{
// The spawn steps both airfield classes share up to the record; the entry
// index, or a negative result code.
int32_t prepareSpawn(CAirfield& airfield, int32_t n, int32_t entry, const std::vector<CAirfield::SPlaneState>& states,
                     bool coalitionSet, double position[3], double direction[3])
{
    (void)n;
    // The refusals are tested before anything is changed. Codes go back negated so that they share
    // the return value with entry indices, which start at 0.
    if (!coalitionSet)
        return -SPAWN_NO_COALITION;
    if (airfield.getBalanceLock())
        return -SPAWN_BALANCE_LOCK;
    if (entry < 0)
        return -SPAWN_NO_ENTRY;
    if (states[static_cast<size_t>(entry)].available == 0)
        return -SPAWN_NONE_AVAILABLE;
    const MissionManagerSpace::PlaneDesc& plane = airfield.getPlanes()[static_cast<size_t>(entry)];
    float radius = airfield.getDefaultObjectRadius();
    // The script's own ObjectRadius decides how much room the plane needs; the airfield's default
    // serves when there is no owner, no configuration or no such key.
    if (ISimulationHost* host = airfield.getOwner())
        if (CFGREADER* config = host->getCachedConfig(plane.Script.c_str()))
            radius = config->GetVarFloat("ObjectRadius", radius);
    // The point is secured before the plane is taken, so a full airfield does not cost a plane.
    if (!airfield.findFreeSpawnPoint(radius, position, direction))
        return -SPAWN_NO_FREE_POINT;
    airfield.takePlane(entry);
    return entry;
}
} // namespace

int32_t CAirfield::spawnPlane(int32_t n, SSpawnPlaneRecord& record)
{
    collectSpawnPoints();
    releaseSpawnPoints();
    double position[3], direction[3];
    const int32_t entry =
        prepareSpawn(*this, n, activeEntry(n), m_vPlaneStates, coalition() != 0, position, direction);
    // Position and direction hold values only after a successful preparation, so they must not be
    // read before this test.
    if (entry < 0)
        return -entry;
    const MissionManagerSpace::PlaneDesc& plane = m_vPlanes[static_cast<size_t>(entry)];
    SPlaneState& state = m_vPlaneStates[static_cast<size_t>(entry)];
    fillRecord(plane, state.nextCallNum, record, true);
    std::copy(position, position + 3, record.position);
    std::copy(direction, direction + 3, record.direction);
    if (plane.StartInAir == 0)
        record.position[1] = plane.Altitude;
    // The record already holds the current number; this one is for the next plane. After 20 comes
    // 1, and an entry that starts at 0 stays at 0.
    if (state.nextCallNum != 0 && ++state.nextCallNum > kMaxCallNum)
        state.nextCallNum = 1;
    return SPAWN_OK;
}

// Describes an entry without spawning: it takes no plane, reserves no point and shows the
// configured call number, not the advanced one. The result is 1 when n names no entry, otherwise
// 0.
int32_t CAirfield::describePlane(int32_t n, SSpawnPlaneRecord& record)
{
    const int32_t entry = activeEntry(n);
    if (entry < 0)
        return 1;
    const MissionManagerSpace::PlaneDesc& plane = m_vPlanes[static_cast<size_t>(entry)];
    fillRecord(plane, plane.Callnum, record, true);
    return 0;
}

int32_t CBotField::spawnPlane(int32_t n, SSpawnPlaneRecord& record)
{
    collectSpawnPoints();
    releaseSpawnPoints();
    double position[3], direction[3];
    const int32_t entry =
        prepareSpawn(*this, n, activeEntry(n), getPlaneStates(), coalition() != 0, position, direction);
    if (entry < 0)
        return -entry;
    const MissionManagerSpace::PlaneDesc& plane = getPlanes()[static_cast<size_t>(entry)];
    fillRecord(plane, getPlaneStates()[static_cast<size_t>(entry)].nextCallNum, record, false);
    std::copy(position, position + 3, record.position);
    std::copy(direction, direction + 3, record.direction);
    if (plane.StartInAir != 0)
        record.position[1] = plane.Altitude;
    return SPAWN_OK;
}

int32_t CBotField::describePlane(int32_t n, SSpawnPlaneRecord& record)
{
    const int32_t entry = activeEntry(n);
    if (entry < 0)
        return 1;
    const MissionManagerSpace::PlaneDesc& plane = getPlanes()[static_cast<size_t>(entry)];
    fillRecord(plane, plane.Callnum, record, false);
    return 0;
}

// Puts a plane back into the first entry of the active set that has the same script and is below
// its Number. Full entries are passed over, so a later entry with the same script can still take
// it.
bool CAirfield::returnPlane(const char* configPath)
{
    if (isNetReplica() || !m_bReturnPlanes || !configPath)
        return false;
    const std::string wanted = comparablePath(configPath);
    for (size_t i = 0; i < m_vPlanes.size() && i < m_vPlaneStates.size(); ++i)
    {
        const MissionManagerSpace::PlaneDesc& plane = m_vPlanes[i];
        SPlaneState& state = m_vPlaneStates[i];
        if (plane.SetIndex != m_iActiveSet || plane.Number < 0 || state.available >= plane.Number ||
            comparablePath(plane.Script) != wanted)
            continue;
        ++state.available;
        markStateChanged();
        return true;
    }
    return false;
}

// Unlike the check in takePlane, an empty entry that is renewable still counts as supply here. An
// airfield without a coalition has none, whatever its counts.
bool CAirfield::isOutOfPlanes() const
{
    if (coalition() == 0 || m_vPlanes.empty())
        return true;
    for (size_t i = 0; i < m_vPlanes.size() && i < m_vPlaneStates.size(); ++i)
        if (m_vPlanes[i].SetIndex == m_iActiveSet && (m_vPlaneStates[i].available != 0 || m_vPlanes[i].Renewable))
            return false;
    return true;
}
} // namespace SimulationSystem
