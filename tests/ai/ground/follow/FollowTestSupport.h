#pragma once
// Vehicles driven by the vehicle AI with its follow states, on a test
// host: each tick the vehicle moves as a simple body would under the
// AI's throttle, brake and steering (up to 2 m/s per second of pull, 6 of
// braking, a turn rate of 0.6 rad/s at full lock), then the AI steps.
#include "tests/ai/ground/vehicle/VehicleAITestSupport.h"

#include "ai/ground/follow/FollowStates.h"
#include "ai/ground/follow/ColumnStates.h"

#include "objects/CommandMonitor.h"
#include "objects/ObjectGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

inline const char* kFollowAIConfig = "controlledtype = GOT_TANK\ncontrolledtype = GOT_VEHICLE\n"
                                     "ForceP = 1\nTurnP = 1\nSearchDist = 20\nCoeff = 1\n";

// A vehicle's configuration with a plain command monitor (the group and
// the cruise speeds are found through it).
inline const char* kMonitored = "commandmonitor = monitors/plain.txt\n";
inline void addMonitorMaker(CBodyTestHost& host)
{
    host.makers["monitors/plain.txt"] = [&host](int32_t gid) {
        return std::make_unique<SimulationSystem::CCommandMonitor>(gid, &host, 0);
    };
}

// The follow states are made for every vehicle AI while it lives.
struct SFollowStatesInstalled
{
    SFollowStatesInstalled() { AI::setFollowStatesMaker(&AI::addFollowStates); }
    ~SFollowStatesInstalled() { AI::setFollowStatesMaker(nullptr); }
};

// A mission on the host, plain monitors to be made, the follow states in.
class CFollowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.manager.createMission();
        addMonitorMaker(host);
    }
    SFollowStatesInstalled installed;
    CGroundTestHost host;
};

inline void moveByInputs(SDrivenVehicle& v, double dt)
{
    const auto& in = v.ai->getMissionInputs();
    const double throttle = std::clamp(static_cast<double>(in.throttle.getValue()), 0.0, 1.0);
    const double brake = std::clamp(static_cast<double>(in.brake.getValue()), 0.0, 1.0);
    const double steering = std::clamp(static_cast<double>(in.steering.getValue()), -1.0, 1.0);
    double speed = std::hypot(v.vehicle.velocity[0], v.vehicle.velocity[2]);
    speed = std::clamp(speed + (2.0 * throttle - 6.0 * brake) * dt, 0.0, 20.0);
    v.vehicle.heading += static_cast<float>(0.6 * steering * dt * std::min(1.0, speed));
    v.vehicle.at[0] += speed * std::cos(v.vehicle.heading) * dt;
    v.vehicle.at[2] += speed * std::sin(v.vehicle.heading) * dt;
    v.vehicle.setSpeed(static_cast<float>(speed));
}

inline AI::CVehicleState* followState(const SDrivenVehicle& v)
{
    auto* moveTo = dynamic_cast<AI::CVehicleStateMoveTo*>(v.ai->getDriveMachine()->findState(AI::VEHICLE_STATE_MOVETO));
    return moveTo ? moveTo->getCurrentState() : nullptr;
}

inline int32_t followStateId(const SDrivenVehicle& v)
{
    const AI::CVehicleState* state = followState(v);
    return state ? state->getId() : -1;
}

inline double distanceTo(const SDrivenVehicle& v, double x, double z) { return std::hypot(v.vehicle.at[0] - x, v.vehicle.at[2] - z); }
inline double speedOf(const SDrivenVehicle& v) { return std::hypot(v.vehicle.velocity[0], v.vehicle.velocity[2]); }
