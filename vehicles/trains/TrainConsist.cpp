// The consist of a train car: coupling, the lists of the cars behind,
// uncoupling, placing on the route and the consist-state record.
#include "vehicles/trains/Train.h"
#include "vehicles/trains/TrainTrack.h"

#include "objects/Damage.h"
#include "objects/SimulationHost.h"

#include "platform/net/NetPacket.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
constexpr int32_t kGroundGrace = 50;
constexpr double kHeadSnapDistanceSq = 400; // 20 m from the route
constexpr double kPlaceRadius = 50;
} // namespace

// Stores ids, not pointers, with -1 for none. It does not enter the car in the lead's rear list;
// buildConsist does that separately with appendRearCar.
bool CTrain::setCoupling(const CTrain* front, const CTrain* lead, int32_t index, float distance)
{
    m_iFrontCarId = front ? front->getGID() : -1;
    m_iLeadId = lead ? lead->getGID() : -1;
    m_iConsistIndex = index;
    m_fDistanceBehindLead = distance;
    return true;
}

// Looks in the lead's rear list, which leaves out the lead itself, so the first car gets -1 and
// not the lead's id. With {11, 12, 13}, car 12 gets 11 and car 11 gets -1; a car not yet listed
// gets the last one, 13.
int32_t CTrain::getCarAheadId() const
{
    const CTrain* lead = resolveCar(m_iLeadId);
    if (!lead || lead->getRearCars().empty())
        return -1;
    const std::vector<int32_t>& cars = lead->getRearCars();
    auto it = std::find(cars.begin(), cars.end(), getGID());
    if (it == cars.end())
        return cars.back();
    return it == cars.begin() ? -1 : *(it - 1);
}

int32_t CTrain::getCarBehindId() const
{
    const CTrain* lead = resolveCar(m_iLeadId);
    if (!lead || lead->getRearCars().size() < 2)
        return -1;
    const std::vector<int32_t>& cars = lead->getRearCars();
    auto it = std::find(cars.begin(), cars.end(), getGID());
    if (it == cars.end())
        return cars.back();
    return it + 1 == cars.end() ? -1 : *(it + 1);
}

// Gives each car the ids that follow its own: from {11, 12, 13}, car 11 gets {12, 13}, car 12 gets
// {13} and car 13 nothing. A car cut loose later thus already knows the group it will head.
void CTrain::buildConsistLists()
{
    for (size_t k = 0; k < m_RearCars.size(); ++k)
        if (CTrain* car = resolveCar(m_RearCars[k]))
            for (size_t j = k + 1; j < m_RearCars.size(); ++j)
                car->appendRearCar(m_RearCars[j]);
    // Taken only after all the lists are filled, in a pass of its own.
    snapshotRemovalList();
    for (int32_t id : m_RearCars)
        if (CTrain* car = resolveCar(id))
            car->snapshotRemovalList();
}

void CTrain::getTailPosition(double out[3]) const
{
    const CTrain* tail = m_RearCars.empty() ? nullptr : resolveCar(m_RearCars.back());
    const double* p = tail ? tail->getPosition() : getPosition();
    std::copy(p, p + 3, out);
}

// Judges only the cars behind, not this one. A car that is gone, disabled, at an invalid position
// or at no more than 0.0001 health counts as destroyed, so an empty list gives true.
bool CTrain::isConsistDestroyed() const
{
    for (int32_t id : m_RearCars)
        if (const CTrain* car = resolveCar(id))
            if (car->isEnabled() && car->isPositionValid() && CDamage::getBodyHealth(car) > 0.0001f)
                return false;
    return true;
}

void CTrain::resetGroundGrace()
{
    m_iGroundGrace = kGroundGrace;
    for (int32_t id : m_RearCars)
        if (CTrain* car = resolveCar(id))
            car->resetGroundGrace();
}

// --- uncoupling ---

void CTrain::detachFromFront()
{
    // The cut is made by the car in front, whose uncoupleRear also corrects the lists further
    // ahead.
    if (resolveCar(m_iLeadId))
        if (CTrain* front = resolveCar(m_iFrontCarId))
            front->uncoupleRear();
    // Cleared last, because becomeHead, reached through the call above, still needs the front car
    // to work out the gap to it.
    m_iFrontCarId = -1;
}

// Cuts the train behind this car. If head 10 lists {11, 12, 13} and car 11 uncouples, car 12
// becomes head of {13}, the list of 10 shrinks to {11} and that of 11 is emptied.
void CTrain::uncoupleRear()
{
    if (!m_RearCars.empty())
    {
        const int32_t first = m_RearCars.front();
        if (CTrain* car = resolveCar(first))
            car->becomeHead();
        if (CTrain* front = resolveCar(m_iFrontCarId))
            front->truncateConsistFrom(first);
    }
    m_RearCars.clear();
}

void CTrain::truncateConsistFrom(int32_t id)
{
    auto it = std::find(m_RearCars.begin(), m_RearCars.end(), id);
    if (it != m_RearCars.end())
        m_RearCars.erase(it, m_RearCars.end());
    // Goes on towards the head even when the id was not found here, and stops at the car whose
    // front no longer resolves.
    if (CTrain* front = resolveCar(m_iFrontCarId))
        front->truncateConsistFrom(id);
}

void CTrain::becomeHead()
{
    m_iLeadId = -1;
    m_bStateDirty = 1;
    // Remembered before the agent is replaced, since the route to carry on with is read from it.
    MissionManagerSpace::CPathAgent* previous = m_pPathAgent;
    std::unique_ptr<MissionManagerSpace::CPathAgent> keep;
    if (m_pOwnAgent && previous == m_pOwnAgent.get())
    {
        // The old agent is this car's own: keep its route while the new one
        // takes it.
        if (m_pOwnAgent->isRegistered())
            if (MissionManagerSpace::CPathManager* manager = pathManager())
                manager->unregisterAgent(m_pOwnAgent.get());
        keep = std::move(m_pOwnAgent);
        m_pPathAgent = nullptr;
    }
    createOwnPathAgent();
    // The new agent takes over the old route, so the cut-off group stays on the track it was
    // running on.
    if (previous)
        TrainTrack::copyRoute(*m_pPathAgent, *previous);
    const CTrain* front = resolveCar(m_iFrontCarId);
    m_fDistanceBehindLead = front ? front->getLengthBack() + getLengthFront() : 0.0f;
    // Adds up lengths from this car's reference point: its back, then for each car the front
    // before its distance is stored and the back after. With 7 everywhere the cars stand at 14 and
    // 28.
    double x = m_dLengthBack;
    for (int32_t id : m_RearCars)
        if (CTrain* car = resolveCar(id))
        {
            // The cars behind still point to the former lead's agent and id; both must change
            // together, or they would keep following the train they were cut from.
            car->setPathAgent(m_pPathAgent);
            car->m_iLeadId = car->m_iAssignedLeadId = getGID();
            x += car->m_dLengthFront;
            car->m_fDistanceBehindLead = static_cast<float>(x);
            car->m_bStateDirty = 1;
            x += car->m_dLengthBack;
        }
    // Called last, so an override finds the agent, the lead ids and the distances already settled.
    onBecameHead();
}

// --- placing on the route ---

void CTrain::placeOnPath(const float point[2], const float direction[2])
{
    if (!m_pPathAgent || !m_pPathAgent->isRegistered())
        return;
    const MissionManagerSpace::TPathPoint p{point[0], point[1]};
    const MissionManagerSpace::TPathPoint t{direction[0], direction[1]};
    // The route's (z, x) points stand as (x, 0, z).
    auto standAt = [this](const MissionManagerSpace::TPathPoint& at, const MissionManagerSpace::TPathPoint& along) {
        m_Position[0] = at[1];
        m_Position[1] = 0;
        m_Position[2] = at[0];
        m_Direction[0] = along[1];
        m_Direction[1] = 0;
        m_Direction[2] = along[0];
    };
    auto offPath = [&] {
        m_bOnPath = 0;
        standAt(p, t);
    };
    // Without a usable route the car stands exactly at the given point and counts as off the path.
    if (!TrainTrack::place(*m_pPathAgent, p, t))
    {
        offPath();
        return;
    }
    TrainTrack::nearest(*m_pPathAgent, p, m_PathPos, m_PathDir);
    const bool inPath = m_pPathAgent->isPosInPath(p, kPlaceRadius, kPlaceRadius);
    const double dz = p[0] - m_PathPos[0], dx = p[1] - m_PathPos[1];
    // A car with a lead goes to the route whatever the distance, while a head must be near it: 15
    // m off gives 225 < 400 and it snaps, 25 m gives 625 and it stays at the given point, off the
    // path.
    if (m_iLeadId >= 0 || (inPath && dx * dx + dz * dz < kHeadSnapDistanceSq))
    {
        m_bOnPath = 1;
        standAt(m_PathPos, m_PathDir);
    }
    else
        offPath();
}

// --- replication ---

SConsistState CTrain::consistState() const
{
    if (!m_bOnPath)
        return {};
    // A follower sends its distance and its lead's id, and a head its two edges with -1 as the
    // third field, so the receiver can work out a follower's place from its lead.
    if (resolveCar(m_iLeadId))
        return {-1, packConsistDistance(m_fDistanceBehindLead), m_iLeadId};
    return {m_iPreviousEdge, m_iCurrentEdge, -1};
}

void CTrain::sendConsistState()
{
    sendSlotPacket(TRAIN_SLOT_CONSIST, [this](CNetPacket& packet) { writeConsistState(packet, consistState()); });
}

bool CTrain::receiveConsistState(CNetPacket* packet)
{
    SConsistState s;
    if (!packet || !readConsistState(*packet, s))
        return false;
    m_bNetStateReceived = 1;
    switch (classifyConsistState(s))
    {
    case EConsistRecord::Malformed:
        return false;
    case EConsistRecord::OffTrack:
        m_iLeadId = -1;
        m_bOnPath = 0;
        if (m_pPathAgent)
            m_pPathAgent->clearPath();
        return true;
    case EConsistRecord::Follower:
    {
        m_bOnPath = 1;
        // The old lead is dropped before the new one is looked up, so a record naming an unknown
        // lead leaves the car with none instead of the former one.
        m_iLeadId = -1;
        ISimulationHost* host = getOwner();
        CGameObject* lead = host ? host->getObjectByGID(s.c) : nullptr;
        // A car is never its own lead: it would run after itself.
        if (!lead || lead == this)
            return false;
        // The distance travels as whole thousandths: 15250 becomes 15.25.
        m_fDistanceBehindLead = static_cast<float>(s.b * 0.001);
        m_iLeadId = s.c;
        return dynamic_cast<CTrain*>(lead) != nullptr;
    }
    case EConsistRecord::Head:
        break;
    }
    m_bOnPath = 1;
    // A car that followed a lead may still use that lead's agent. It needs its own before
    // clearPath below, which would otherwise wipe the lead's route.
    if (resolveCar(m_iLeadId) || !m_pPathAgent)
        createOwnPathAgent();
    if (!m_pPathAgent->isRegistered())
        return false;
    m_pPathAgent->clearPath();
    m_iPreviousEdge = s.a;
    m_iCurrentEdge = s.b;
    m_iLeadId = -1;
    return true;
}
} // namespace SimulationSystem
