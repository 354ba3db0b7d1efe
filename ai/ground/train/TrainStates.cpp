/*
 * Decides how the train is driven while it moves and when it stands. The moving state feeds the
 * speed error to the driver's regulator and lifts the brake demand; the standing state resets the
 * regulator on entry and demands full brake. A move ends on a missing path, on arrival or on a
 * request, and a request that is acted on goes back to -1 so that it counts once.
 */
#include "ai/ground/train/TrainStates.h"

#include <algorithm>

namespace AI
{
namespace
{
bool hasPath(const CTrainAI& ai)
{
    const MissionManagerSpace::CPathAgent* agent = ai.getPathAgent();
    return agent && agent->isRegistered() && agent->isPathSearched();
}
} // namespace

void CTrainStateMoveTo::enter(int32_t)
{
    getOwner()->searchPath();
    m_fHornTimer = kHornStart;
}

void CTrainStateMoveTo::update(double dt)
{
    CTrainAI& ai = *getOwner();
    if (!hasPath(ai) || !ai.getTrain())
        return;
    ITrainBody& train = *ai.getTrain();
    const float target = std::min(train.getTrackSpeedLimit(), ai.getSlopeLimitedSpeed());
    // With a track limit of 15, a slope-limited speed of 12 and a current speed of 10, the error
    // is 2 and the regulator receives 6.
    ai.getSpeedRegulator().update(kSpeedErrorGain * (target - train.getCurrentSpeed()), static_cast<float>(dt));
    ai.setBrakeDemand(0.0);
    if (m_fHornTimer > kHornPeriod)
    {
        train.requestHorn();
        m_fHornTimer = 0.0f;
    }
    m_fHornTimer += static_cast<float>(dt);
}

int32_t CTrainStateMoveTo::getNextStateId()
{
    CTrainAI& ai = *getOwner();
    if (!hasPath(ai) || !ai.getTrain())
        return TRAIN_STATE_IDLE;
    const TVec3 position = ai.getTrain()->getTrainPosition();
    if (horizontalDistance(position, ai.getWaypoint()) < ai.getArrivalRadius())
        return TRAIN_STATE_IDLE;
    // The track may end farther from the waypoint than the arrival radius, so reaching the path's
    // end also counts as arrival. Heights are left out, and the squares are compared: 30 m becomes
    // 900.
    MissionManagerSpace::TPathPoint end{};
    ai.getPathAgent()->getPathEnd(end);
    const TVec3 toEnd = horizontal(fromAgentPoint(end) - position);
    if (toEnd.lengthSquared() < kPathEndReach * kPathEndReach)
        return TRAIN_STATE_IDLE;
    if (m_iRequested == TRAIN_STATE_IDLE)
    {
        m_iRequested = -1;
        return TRAIN_STATE_IDLE;
    }
    return TRAIN_STATE_MOVETO;
}

void CTrainStateIdle::enter(int32_t) { getOwner()->getSpeedRegulator().reset(); }

void CTrainStateIdle::update(double) { getOwner()->setBrakeDemand(1.0); }

int32_t CTrainStateIdle::getNextStateId()
{
    if (m_iRequested == TRAIN_STATE_MOVETO)
    {
        m_iRequested = -1;
        return TRAIN_STATE_MOVETO;
    }
    return TRAIN_STATE_IDLE;
}
} // namespace AI
