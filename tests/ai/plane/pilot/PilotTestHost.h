#pragma once
// Doubles for the AI pilot's tests: the flight host with an input buffer,
// an aircraft whose flight state the test sets with its pilot and that
// pilot's AI pilot (initialised, serving aircraft, active), and a fixture
// with the working folder at this test folder's data ("LuaScripts\AI\":
// the settings, the skill blocks and the test fighter's own file).
#include "tests/ai/plane/pilot/AICrew.h"
#include "tests/support/ScratchFolder.h"

#include "ai/plane/pilot/PlaneAI.h"

#include "platform/common/CfgPool.h"
#include "platform/core/GlobalError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// Keeps every report of the error channel (function: text) while it lives.
class CErrorLog : public CError
{
public:
    CErrorLog() : m_pPrevious(CGlobalError::ms_pErr) { CGlobalError::ms_pErr = this; }
    ~CErrorLog() override { CGlobalError::ms_pErr = m_pPrevious; }
    CErrorLog(const CErrorLog&) = delete;
    CErrorLog& operator=(const CErrorLog&) = delete;
    std::vector<std::string> texts;
    std::vector<std::string> functions;

protected:
    void report(const std::string& function, const std::string& text) override
    {
        functions.push_back(function);
        texts.push_back(text);
    }

private:
    CError* m_pPrevious;
};

// The AI pilot's own files, which the configuration pool keeps by name.
inline void forgetAIFiles()
{
    for (const char* file : {"LuaScripts\\AI\\CPlaneAI.txt", "LuaScripts\\AI\\CAeroplane.txt",
                             "LuaScripts\\AI\\TestFighter.txt"})
        CCFGPool::inst().free(file);
}

// TPlane: the aircraft double (a flight_test::CTestPlane or one made from it).
template <class TPlane> struct SPilotedPlaneOf : flight_test::SAICrewOf<TPlane>
{
    using flight_test::SAICrewOf<TPlane>::plane;
    using flight_test::SAICrewOf<TPlane>::pilot;
    using flight_test::SAICrewOf<TPlane>::ai;
    SPilotedPlaneOf(CPilotHost& host, int32_t gid, const char* types = "controlledtype = GOT_PLANE\n",
                    bool active = true)
        : flight_test::SAICrewOf<TPlane>(host, gid)
    {
        plane.engines.resize(1); // one engine, running
        this->initAI(types);
        ai.setSkillLevel(2);
        pilot.addController(&ai);
        if (active)
            pilot.selectController(true);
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
};
using SPilotedPlane = SPilotedPlaneOf<flight_test::CTestPlane>;

class PilotFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.emplace(GAME_TEST_DATA);
        forgetAIFiles();
        host.withInput = true;
    }
    void TearDown() override
    {
        forgetAIFiles();
        m_folder.reset();
    }

    CPilotHost host;
    std::optional<CWorkingFolder> m_folder;
};
} // namespace pilot_test
