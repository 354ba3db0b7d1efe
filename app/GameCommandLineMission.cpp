// The mission named on the command line ("mission=<name>", with
// "mission_time=<ms>", 5000 by default): once the main menu is reached the
// root object loads it through the single-mission path, starts it from the
// briefing, lets it run on the simulation thread for that much mission time
// (mission_time / 20 ticks of 0.02 s) and ends it, back in the main menu;
// each step is traced. The simulation pauses itself at tick 125: the run
// resumes it as the player does, with the pause control. Without a chosen
// pilot profile the run flies as the logged-in user. With "record=<track>"
// the flight is recorded from its start (GameCommandLineRoad.cpp).
//
// "quick_mission=<record>" generates a quick mission first, as the quick
// mission screen asks for one (the record in the UI's key/value form, e.g.
// "tvd=1&loc_filename=front"), into "Generated/quick" (".mission",
// ".msnbin" and its texts), with the random sequence seeded by
// "quick_seed=<n>" when given; then that mission is played as above, in the
// same frame, so that the menu never shows between the two.
//
// A mission that is not there, does not load or is not generated ends the
// run with one line and the exit status EXIT_COMMAND_LINE_FAILED: the run
// never goes on to fly something else.
#include "app/CommandLine.h"
#include "app/GameThread.h"

#include "platform/common/CfgReader.h"
#include "platform/common/Packages.h"
#include "platform/core/Print.h"
#include "platform/core/Vararg.h"
#include "platform/win/Rand.h"
#include "platform/win/Time.h"
#include "simulation/SimulationThread.h"

#include <cstdarg>

namespace
{
const char* const KEY_MISSION = "mission";
const char* const KEY_MISSION_TIME = "mission_time";
const char* const KEY_QUICK_MISSION = "quick_mission";
const char* const KEY_QUICK_SEED = "quick_seed";
const char* const QUICK_MISSION_FILE = "Generated/quick";
constexpr int DEFAULT_MISSION_TIME_MS = 5000;
constexpr uint32_t MS_PER_TICK = 20;

enum ECommandLineStep : int32_t
{
    CLM_WAIT_MENU = 0,
    CLM_LOADING = 1,
    CLM_RUNNING = 2,
    CLM_DONE = 3,
    CLM_GENERATE = 4,
};
} // namespace

void CGameThread::stepCommandLineMission()
{
    if (m_iCommandLineMissionStep == CLM_DONE)
        return;
    if (m_iCommandLineMissionStep == CLM_WAIT_MENU && m_sCommandLineMission.empty())
    {
        const char* name = m_pCommandLine ? m_pCommandLine->GetVarString(KEY_MISSION, "") : "";
        const char* quick = m_pCommandLine ? m_pCommandLine->GetVarString(KEY_QUICK_MISSION, "") : "";
        if ((!name || !*name) && (!quick || !*quick))
        {
            m_iCommandLineMissionStep = CLM_DONE;
            return;
        }
        if (name && *name)
            m_sCommandLineMission = name;
        else
        {
            m_sCommandLineMission = QUICK_MISSION_FILE;
            m_iCommandLineMissionStep = CLM_GENERATE;
        }
        const int time = m_pCommandLine->GetVarInt(KEY_MISSION_TIME, DEFAULT_MISSION_TIME_MS);
        m_uCommandLineMissionMs = static_cast<uint32_t>(time > 0 ? time : 0);
    }

    switch (m_iCommandLineMissionStep)
    {
    case CLM_GENERATE:
    {
        if (m_iGameState != GTS_MAIN_MENU)
            return;
        const char* record = m_pCommandLine->GetVarString(KEY_QUICK_MISSION, "");
        const int seed = m_pCommandLine->GetVarInt(KEY_QUICK_SEED, -1);
        if (seed >= 0)
            win::srand(static_cast<unsigned int>(seed));
        CGPrintf("Command line: quick mission %s into %s\n", record, QUICK_MISSION_FILE);
        if (!runMissionGenerator(record, QUICK_MISSION_FILE))
        {
            m_iCommandLineMissionStep = CLM_DONE;
            failCommandLine("the quick mission was not generated (the generator's log says why); the run ends");
            return;
        }
        m_iCommandLineMissionStep = CLM_WAIT_MENU;
    }
        [[fallthrough]];
    case CLM_WAIT_MENU:
    {
        if (m_iGameState != GTS_MAIN_MENU)
            return;
        const std::string path = resolveMissionPath(m_sCommandLineMission);
        if (!m_pPackages || !m_pPackages->exists(path.c_str()))
        {
            m_iCommandLineMissionStep = CLM_DONE;
            failCommandLine("no mission %s (no %s.msnbin, .mission or .cmpbin); the run ends",
                            m_sCommandLineMission.c_str(), m_sCommandLineMission.c_str());
            return;
        }
        CGPrintf("Command line: mission %s for %u ms\n", m_sCommandLineMission.c_str(), m_uCommandLineMissionMs);
        armCommandLineTrack();
        flyAsLoginUserWithoutProfile("Command line");
        loadMission(m_sCommandLineMission, MM_SINGLE);
        if (m_iGameState != GTS_MISSION_LOADING)
        {
            m_iCommandLineMissionStep = CLM_DONE;
            failCommandLine("mission %s did not start; the run ends", m_sCommandLineMission.c_str());
            return;
        }
        m_iCommandLineMissionStep = CLM_LOADING;
        break;
    }
    case CLM_LOADING:
        if (m_iGameState == GTS_BRIEFING)
        {
            beginMissionRun();
            SetThreadState(GTS_SINGLE_GAME);
            startCommandLineRecording();
            m_uCommandLineMissionStart = timeGetTime();
            m_iCommandLineMissionStep = CLM_RUNNING;
        }
        else if (m_iGameState != GTS_MISSION_LOADING)
        {
            m_iCommandLineMissionStep = CLM_DONE;
            failCommandLine("mission %s did not load; the run ends", m_sCommandLineMission.c_str());
        }
        break;
    case CLM_RUNNING:
    {
        if (m_iGameState != GTS_SINGLE_GAME)
        {
            m_iCommandLineMissionStep = CLM_DONE;
            break;
        }
        resumeCommandLinePause();
        const uint32_t ticks = m_pSimulationThread ? m_pSimulationThread->getTickCount() : 0u;
        if (m_pSimulationThread && ticks < m_uCommandLineMissionMs / MS_PER_TICK)
            break;
        CGPrintf("Command line: the mission ran %u ms, %u ticks; ending it\n", timeGetTime() - m_uCommandLineMissionStart,
                 ticks);
        m_iCommandLineMissionStep = CLM_DONE;
        SetThreadState(GTS_MAIN_MENU);
        CGPrintf("Command line: mission ended\n");
        break;
    }
    default:
        break;
    }
}

void CGameThread::failCommandLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = CVararg::format(format, args);
    va_end(args);
    CGPrintf("Command line: %s\n", text.c_str());
    m_iExitStatus = EXIT_COMMAND_LINE_FAILED;
    m_bExitRequest = 1;
}
