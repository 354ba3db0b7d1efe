#pragma once
// An aircraft double crewed by a test pilot whose controller is the plane
// AI: the pilot sits in the aircraft's seat 0 from the start; the AI's
// configuration, skill, profile and when the pilot takes it on are the
// crew's own (`initAI` reads a configuration text into the crew's reader
// and initialises the AI with it). At the end the AI leaves the pilot, then
// the pilot leaves the aircraft.
#include "tests/ai/plane/controller/FlightTestHost.h"

#include "ai/plane/pilot/PlaneAI.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace flight_test
{
template <class TPlane> struct SAICrewOf
{
    // The aircraft takes the host, <gid> and <planeArgs>; the pilot is
    // gid + 1, the AI gid + 2.
    template <class THost, class... TPlaneArgs>
    SAICrewOf(THost& host, int32_t gid, TPlaneArgs&&... planeArgs)
        : plane(host, gid, std::forward<TPlaneArgs>(planeArgs)...), pilot(host, gid + 1), ai(gid + 2, &host)
    {
        EXPECT_TRUE(plane.attachChild(&pilot, 0));
        pilot.setSeat(&plane, GOT_PLANE);
    }
    ~SAICrewOf()
    {
        pilot.removeController(&ai);
        plane.detachChild(&pilot);
    }
    SAICrewOf(const SAICrewOf&) = delete;
    SAICrewOf& operator=(const SAICrewOf&) = delete;

    bool initAI(const char* text)
    {
        aiConfig.ParseText(text, std::strlen(text), "PlaneAI.txt");
        return ai.init(&aiConfig, SimulationSystem::SObjectAttr{});
    }

    CFGREADER aiConfig;
    TPlane plane;
    CTestPilot pilot;
    AI::CPlaneAI ai;
};
} // namespace flight_test
