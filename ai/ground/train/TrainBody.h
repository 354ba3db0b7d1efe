#pragma once
// What the train's driver needs of the train it drives: the locomotive
// with its cars, its path agent along the track and its controls.
#include "ai/ground/paths/FollowGeometry.h"

#include <cstdint>

namespace AI
{
// The locomotive's control inputs the driver writes.
constexpr int32_t TRAIN_INPUT_THROTTLE = 331;
constexpr int32_t TRAIN_INPUT_STEERING = 332;
constexpr int32_t TRAIN_INPUT_BRAKE = 334;

class ITrainBody
{
public:
    virtual ~ITrainBody() = default;
    // The train's agent along the track (owned by the train); may be null.
    virtual MissionManagerSpace::CPathAgent* getPathAgent() = 0;
    // m/s along the track.
    virtual float getCurrentSpeed() const = 0;
    // The y component of the locomotive's forward axis: the slope, negative
    // on a descent.
    virtual float getForwardSlope() const = 0;
    // The speed the track allows where the train is (m/s).
    virtual float getTrackSpeedLimit() const = 0;
    // The position of the leading car and of the locomotive.
    virtual TVec3 getLeadPosition() const = 0;
    virtual TVec3 getTrainPosition() const = 0;
    // Every car refreshes where it stands on the track.
    virtual void requestCarRefresh() = 0;
    virtual void setControlInput(int32_t input, float value) = 0;
    // One sounding of the horn.
    virtual void requestHorn() = 0;
    // Whether the train can drive at all: false once its health is not
    // above its minimum movement health (a train without damage or
    // properties always can).
    virtual bool canMove() const = 0;
};
} // namespace AI
