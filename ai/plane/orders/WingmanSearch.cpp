// The lost-wingman search: its checks, its decision rounds and its end.
#include "ai/plane/orders/WingmanSearch.h"

#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/pilot/FlyAround.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "objects/ObjectGroup.h"

#include "platform/core/Print.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// Works in doubles on the world positions and includes the difference in height.
double distanceBetween(const CPlane& a, const CPlane& b)
{
    const double* p = a.getPosition();
    const double* q = b.getPosition();
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}
} // namespace

// The timer starts with a full interval, so the first check does not come with the first tick.
CWingmanSearch::CWingmanSearch(CPlaneAI& ai) : m_AI(ai), m_fTimer(ai.getSettings().wingmanSearchT) {}

// The search timer runs only while the pilot follows nobody, but one already below 0 still
// triggers a step. isQuiet() repeats this test, so the two must be changed together.
void CWingmanSearch::tick(float dt, bool followsNobody)
{
    if (followsNobody)
        m_fTimer -= dt;
    if (m_fTimer < 0)
        step();
    // The idle value of 2800 lies above the mark of 2000, so this clock stands still until a
    // search sets it to 1800.
    if (m_fReSearchTimer < kReSearchRunning)
        m_fReSearchTimer -= dt;
}

void CWingmanSearch::step()
{
    const SPlaneAISettings& settings = m_AI.getSettings();
    CPlane* own = m_AI.getAircraft();
    IObjectGroup* group = own ? getPlaneSharedGroup(own) : nullptr;
    // Splitting the interval by the group's size makes a whole round last one interval. With 20 s
    // and four aircraft a step comes every 5 s: three checks, then a decision.
    const int32_t count = group ? group->getGroupSize() : 0;
    // Without a group the timer still restarts, or the step would run every tick.
    m_fTimer = count > 0 ? settings.wingmanSearchT / static_cast<float>(count) : settings.wingmanSearchT;
    // Raised before use, so slot 0 is never checked. In a group of four the cursor visits 1, 2 and
    // 3, and at 4 the round is over.
    ++m_iCursor;
    if (m_iCursor < count)
    {
        CPlane* member = m_AI.getGroupPlane(m_iCursor);
        if (!member || !own)
            return;
        // The first check of a member creates its entry with both counters at 0.
        SMember& entry = m_Members[member->getGID()];
        // One check within range, or a player aboard, wipes out earlier misses, so only misses in
        // a row add up.
        if (member->getCrewMember() && member->isPlayerPresent())
            entry.misses = 0;
        else if (distanceBetween(*member, *own) <= settings.wingmanSearchDMax)
            entry.misses = 0;
        else
            ++entry.misses;
        return;
    }
    m_iCursor = 0;
    decide();
}

// Runs once a round. The two round counters tell the phase: loitering, flying back, or neither, in
// which case a new search may start.
void CWingmanSearch::decide()
{
    // Each time the clock runs out, every member is forgiven one search, so old searches do not
    // count towards a drop for good.
    if (m_fReSearchTimer < 0)
    {
        for (auto& [id, entry] : m_Members)
            if (entry.searches > 0)
                --entry.searches;
        m_fReSearchTimer = kReSearchRestart;
    }
    const CManeuver* current = m_AI.getMainSchedule().getCurrent();
    const SPlaneAIProfile* profile = m_AI.getProfile();
    // Only a leader searches: a wingman whose timer ran out while it had
    // no leader for a moment goes on following. Nobody leaves his landing
    // for a straggler: neither a leader's own nor the landing a wingman
    // flies after the aircraft ahead of him (he leads what is left of the
    // flight once that one has touched down and left it).
    if (m_AI.pickLeaderOrTarget() || !current || current->getPriority() >= 2 || !profile || profile->skillLevel <= 1 ||
        current->getKind() == EManeuverKind::LANDING || current->getKind() == EManeuverKind::LAND_AFTER_TARGET)
        return;
    CPlane* own = m_AI.getAircraft();
    if (!own)
        return;
    IObjectGroup* group = getPlaneSharedGroup(own);
    const SPlaneAISettings& settings = m_AI.getSettings();
    if (m_iLoiterRounds > 0)
    {
        // Slot 0 or less means nobody to wait for, which ends the search.
        const int32_t slot = m_AI.findFarthestWingman();
        CPlane* straggler = slot > 0 ? m_AI.getGroupPlane(slot) : nullptr;
        if (!straggler)
            return endSearch();
        // Counts from 1, set when the circle began. With a wait of 3, the next two decisions keep
        // circling and the third goes on.
        if (++m_iLoiterRounds <= settings.wingmanSearchWait)
            return;
        auto found = m_Members.find(straggler->getGID());
        if (found == m_Members.end())
            return;
        // Searches are counted when the leader turns back, not when he starts to circle. After the
        // third, the next wait that runs out drops the member.
        if (found->second.searches < kSearchesBeforeDrop)
        {
            ++found->second.searches;
            // Starts the clock only if it is idle. One already running is not set back by a
            // further search.
            if (m_fReSearchTimer > kReSearchRunning)
                m_fReSearchTimer = kReSearchRestart;
            const double* at = straggler->getPosition();
            // Flies at the greater of the two heights, so the leader does not descend to a low
            // straggler.
            const float height = static_cast<float>(std::max(at[1], own->getPosition()[1]));
            CPlaneSchedule* tasks = m_AI.getTaskSchedule();
            if (!tasks)
                tasks = &m_AI.createTaskSchedule();
            // The circle must come off before the flight back goes on, and the counters change
            // phase with it.
            tasks->pop();
            m_iLoiterRounds = 0;
            m_iFlyToRounds = 1;
            const float point[3] = {static_cast<float>(at[0]), height, static_cast<float>(at[2])};
            tasks->push(std::make_unique<CPlaneFlyTo>(&m_AI, 0, point, profile->maxSpeed, 150));
            m_AI.setFlightTask(FLIGHT_TASK_COVER_LEADER);
            CGPrintf("AI %d: back to wingman %d (search %d)\n", own->getGID(), straggler->getGID(),
                     found->second.searches);
            return;
        }
        // The id is copied because the erase makes found invalid.
        const int32_t id = found->first;
        m_Members.erase(found);
        if (group)
            group->excludeMember(id);
        CGPrintf("AI %d: wingman %d dropped from the flight\n", own->getGID(), id);
        return endSearch();
    }
    if (m_iFlyToRounds > 0)
    {
        const int32_t rounds = m_iFlyToRounds++;
        // With a length of 4, decisions 1 to 3 fly on and the fourth ends the search. It ends
        // earlier once no wingman is found behind.
        if (rounds < settings.wingmanSearchLength && m_AI.findFarthestWingman() > 0)
            return;
        return endSearch();
    }
    startSearch();
}

// Starts at most one search, for the first member in id order with enough misses, and tidies the
// list on the way to it.
void CWingmanSearch::startSearch()
{
    CPlane* own = m_AI.getAircraft();
    IObjectGroup* group = own ? getPlaneSharedGroup(own) : nullptr;
    const SPlaneAIProfile* profile = m_AI.getProfile();
    for (auto it = m_Members.begin(); it != m_Members.end();)
    {
        // Entries of members who left the group go. Without an own aircraft the group is null too,
        // so every entry is erased here and the code below can rely on own.
        if (!group || group->getGroupSlot(it->first) < 0)
        {
            it = m_Members.erase(it);
            continue; // the visit goes on from the next entry, as from the first
        }
        if (it->second.misses < kMissesBeforeSearch)
        {
            ++it;
            continue;
        }
        // A member who has used up his searches is dropped without another circle.
        if (it->second.searches >= kSearchesBeforeDrop)
        {
            group->excludeMember(it->first);
            CGPrintf("AI %d: wingman %d dropped from the flight\n", own->getGID(), it->first);
            it = m_Members.erase(it);
            continue;
        }
        // The circle runs through the aircraft.
        const float radius = m_AI.getSettings().standByRadius / 2;
        // The centre lies one radius to the side, along the transform's third axis laid flat. With
        // a standByRadius of 2000 it is 1000 away and the circle's radius is 1000 as well. If that
        // axis points straight up, the offset is 0.
        const double* m = own->getWorldTransform();
        double side[3] = {m[8], 0, m[10]};
        const double length = std::hypot(side[0], side[2]);
        if (length > 0)
            side[0] /= length, side[2] /= length;
        const double* at = own->getPosition();
        const float centre[3] = {static_cast<float>(at[0] + side[0] * radius), static_cast<float>(at[1]),
                                 static_cast<float>(at[2] + side[2] * radius)};
        CPlaneSchedule* tasks = m_AI.getTaskSchedule();
        if (!tasks)
            tasks = &m_AI.createTaskSchedule();
        tasks->push(std::make_unique<CPlaneFlyAround>(&m_AI, 0, centre, profile ? profile->minCruiseCAS : 0, radius));
        m_iLoiterRounds = 1;
        m_AI.setFlightTask(FLIGHT_TASK_COVER_LEADER);
        CGPrintf("AI %d: circles for wingman %d\n", own->getGID(), it->first);
        return;
    }
}

// Returns the pilot to his main schedule by clearing the flight task and destroying the task
// schedule. The members' counters stay, so one who is still far away can set off a new search in a
// later round.
void CWingmanSearch::endSearch()
{
    CPlaneSchedule* tasks = m_AI.getTaskSchedule();
    if (!tasks)
        return;
    m_iLoiterRounds = m_iFlyToRounds = 0;
    tasks->pop();
    m_AI.setFlightTask(0);
    m_AI.destroyTaskSchedule();
}
} // namespace AI
