#pragma once
// Doubles for the AI pilot's tests: the flight host with an input buffer,
// an aircraft whose flight state the test sets with its pilot and that
// pilot's AI pilot (initialised, serving aircraft, active), and a fixture
// with the working folder at this test folder's data ("LuaScripts\AI\":
// the settings, the skill blocks and the test fighter's own file).
#include "tests/ai/plane/controller/FlightTestHost.h"

#include "ai/plane/pilot/PlaneAI.h"

#include "platform/common/CfgPool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace pilot_test
{
using namespace SimulationSystem;

// The flight host with a clock the test sets.
class CPilotHost : public flight_test::CFlightHost
{
public:
    double getCurrentTime() const override { return time; }
    double time = 0;
};

// The AI pilot's own files, which the configuration pool keeps by name.
inline void forgetAIFiles()
{
    for (const char* file : {"LuaScripts\\AI\\CPlaneAI.txt", "LuaScripts\\AI\\CAeroplane.txt",
                             "LuaScripts\\AI\\TestFighter.txt"})
        CCFGPool::inst().free(file);
}

struct SPilotedPlane
{
    SPilotedPlane(CPilotHost& host, int32_t gid, const char* types = "controlledtype = GOT_PLANE\n",
                  bool active = true)
        : plane(host, gid), pilot(host, gid + 1), ai(gid + 2, &host)
    {
        plane.engines.resize(1); // one engine, running
        reader.ParseText(types, std::strlen(types), "PlaneAI.txt");
        ai.init(&reader, SObjectAttr{});
        EXPECT_TRUE(plane.attachChild(&pilot, 0));
        pilot.setSeat(&plane, GOT_PLANE);
        ai.setSkillLevel(2);
        pilot.addController(&ai);
        if (active)
            pilot.selectController(true);
    }
    ~SPilotedPlane()
    {
        pilot.removeController(&ai);
        plane.detachChild(&pilot);
    }
    // A profile of the test fighter (its own file and the normal skill block).
    void giveProfile() { ai.setProfile(std::make_unique<AI::SPlaneAIProfile>(AI::SPlaneAIProfile::load("TestFighter", 2))); }
    void run(int steps, float dt = 0.02f)
    {
        for (int i = 0; i < steps; ++i)
            ai.control(dt);
    }
    uint8_t button(int32_t control) const
    {
        return static_cast<uint8_t>(ai.getControls().button(control)->getValue());
    }

    flight_test::CTestPlane plane;
    flight_test::CTestPilot pilot;
    CFGREADER reader;
    AI::CPlaneAI ai;
};

class PilotFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(GAME_TEST_DATA);
        forgetAIFiles();
        host.withInput = true;
    }
    void TearDown() override
    {
        forgetAIFiles();
        std::filesystem::current_path(m_previous);
    }

    CPilotHost host;
    std::filesystem::path m_previous;
};
} // namespace pilot_test
