#pragma once
// What the AI pilot asks of its flight's tactical picture, which the flight
// command monitor (a library above this one) owns: the nearest collision in
// the air and on the ground, and whether friends are in the way of fire. The monitor implements the source and the
// picture the questions; the pilot reaches them through its aircraft's
// command monitor.
#include "ai/plane/pilot/ObjectRef.h"

namespace AI
{
// The object a collision is forecast with (none: id kNoObject) and the time
// to it (s).
struct SCollisionForecast
{
    CObjectRef object;
    float time = 0;

    bool namesObject() const { return object.getId() != kNoObject; }
};

class IFlightTacticalPicture
{
public:
    // The nearest forecast collision of the flight's leader in the air,
    // recomputed once the previous answer is refreshPeriod seconds old.
    virtual SCollisionForecast getNearestAirCollision(float refreshPeriod) = 0;
    // The nearest forecast collision of the leader with a moving or
    // airborne aircraft on the ground, cached the same way.
    virtual SCollisionForecast getNearestGroundCollision(float refreshPeriod) = 0;
    // Expires every cached answer: the next question is answered afresh.
    virtual void reset() = 0;
    // No live friendly aircraft within range in the cone of the half angle
    // (degrees) about the leader's heading, nor touching its edge; cached
    // for the period.
    virtual bool isFireConeClear(float range, float halfAngle, float refreshPeriod) = 0;
    // No friendly target-kind object within range along the direction
    // closer to the line than the two radii and the margin (not cached).
    virtual bool isLineOfFireClear(const float direction[3], float range, float margin) const = 0;
    // Aircraft in the air near the leader, cached the same way; the centroid
    // is their mean position with the leader's (world axes). A picture that
    // tracks nobody has no friends near.
    virtual int32_t countFriendsNearLeader(float refreshPeriod)
    {
        (void)refreshPeriod;
        return 0;
    }
    virtual const float* getFriendsCentroid() const { return nullptr; }

protected:
    ~IFlightTacticalPicture() = default;
};

class IFlightPictureSource
{
public:
    // The flight's picture; built first when there is none and build is set.
    virtual IFlightTacticalPicture* getFlightTacticalPicture(bool build) = 0;

protected:
    ~IFlightPictureSource() = default;
};
} // namespace AI
