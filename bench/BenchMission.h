#pragma once
// The set-up the aircraft benchmarks share: a copy of the shipped data
// folder as the working directory, a mission file of that many shipped
// trainers in flight written into it, and a simulation thread that starts
// the mission through its start request as the game does, then is stepped
// by the benchmark.
#include "aircraft/Plane.h"

#include "objects/Bot.h"
#include "objects/GameObjectFactory.h"
#include "simulation/SimulationThread.h"

#include "platform/core/GlobalError.h"
#include "platform/physics/Aeroplane.h"
#include "tests/support/StateHash.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench_mission
{
constexpr float kDt = 0.02f;
constexpr const char* kTrainer = "LuaScripts/WorldObjects/Planes/pipit.txt";
constexpr const char* kMissionName = "Missions/BenchFlight.mission";

// Counts the reports of the global error object while it lives instead of
// printing them: the benchmark times the tick, not the console. The count
// is printed with the results.
class CQuietErrors : public CError
{
public:
    CQuietErrors() : m_previous(CGlobalError::ms_pErr) { CGlobalError::ms_pErr = this; }
    ~CQuietErrors() override { CGlobalError::ms_pErr = m_previous; }
    CQuietErrors(const CQuietErrors&) = delete;
    CQuietErrors& operator=(const CQuietErrors&) = delete;
    unsigned reports() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_uReports;
    }
    // The first report's text, to show what is reported.
    std::string first() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sFirst;
    }

protected:
    void report(const std::string& function, const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_uReports;
        if (m_sFirst.empty())
            m_sFirst = function + ": " + text;
    }

private:
    CError* m_previous;
    mutable std::mutex m_mutex;
    unsigned m_uReports = 0;
    std::string m_sFirst;
};

// A copy of the shipped data folder, the working directory while it lives,
// so that nothing a run writes lands in the shipped one.
class CDataCopy
{
public:
    CDataCopy()
    {
        namespace fs = std::filesystem;
        m_previous = fs::current_path();
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        fs::path shipped = exe.parent_path() / ".." / "data";
        if (!fs::exists(shipped / kTrainer))
            shipped = m_previous / "data";
        m_folder = fs::temp_directory_path() /
                   ("bench_mission_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::copy(shipped, m_folder, fs::copy_options::recursive, ec);
        m_bReady = !ec && fs::exists(m_folder / kTrainer);
        if (m_bReady)
            fs::current_path(m_folder);
    }
    ~CDataCopy()
    {
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
        std::filesystem::remove_all(m_folder, ec);
    }
    CDataCopy(const CDataCopy&) = delete;
    CDataCopy& operator=(const CDataCopy&) = delete;
    bool ready() const { return m_bReady; }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
    bool m_bReady = false;
};

// Where trainer i flies: spread over a 50 km square, 500 to 3000 m high,
// eight headings, 200 to 450 km/h as the mission's start speed gives it.
inline void flightPosition(int i, double out[3], double& heading)
{
    out[0] = 1000.0 + (i % 16) * 3000.0 + (i / 16) * 170.0;
    out[1] = 500.0 + (i * 37) % 2500;
    out[2] = 1000.0 + (i / 16) * 3000.0 + (i % 16) * 130.0;
    heading = (i % 8) * 45.0;
}

// The mission file: the flat map, fair weather, `count` trainers in flight
// under the AI (which CFlightMission takes off after the first tick).
inline bool writeFlightMission(int count)
{
    std::ofstream out(kMissionName);
    out << "Mission\n{\n    Version = 1\n    Type = 0\n    Title = \"Bench\"\n    Map = \"flat\"\n"
           "    Date = 1942, 6, 15\n    Time = 7, 30, 0\n    Season = su\n    Country = 101, 1\n"
           "    Atmosphere\n    {\n        Wind = 0, 90, 2.5\n        Turbulence = 0\n        Temperature = 18\n"
           "        Pressure = 760\n    }\n}\n";
    for (int i = 0; i < count; ++i)
    {
        double position[3];
        double heading = 0;
        flightPosition(i, position, heading);
        const int index = 100 + 2 * i;
        char block[512];
        std::snprintf(block, sizeof block,
                      "Plane\n{\n    Index = %d\n    Name = \"Trainer %d\"\n    Script = \"%s\"\n"
                      "    Position = %.1f, %.1f, %.1f\n    Orientation = 0, %.1f, 0\n    Country = 101\n"
                      "    AILevel = 2\n    StartInAir = 0\n    NumberInFormation = 1\n}\n"
                      "MCU_TR_Entity { Index = %d; MisObjID = %d; Enabled = 1 }\n",
                      index, i, kTrainer, position[0], position[1], position[2], heading, index + 1, index);
        out << block;
    }
    return static_cast<bool>(out);
}

// A simulation thread with the mission started on it (not running: the
// benchmark steps it). After the first tick nobody is at the controls: the
// pilots sit with their AI off and the trainers cruise on their trim, as
// the measured figures have always had them (the AI pilot reads the world
// and keeps its aircraft's tick on the simulation thread).
class CFlightMission
{
public:
    // prepare, when given, runs in the data copy before the mission starts.
    explicit CFlightMission(int count, bool (*prepare)() = nullptr)
    {
        // The C library's sequence, which the sound pass draws from, as a
        // fresh process has it: every run in one process flies alike.
        std::srand(1);
        if (!m_data.ready() || !writeFlightMission(count) || (prepare && !prepare()))
            return;
        m_thread.createObjectFactory();
        SimulationSystem::SMissionStartRecord record;
        std::snprintf(record.missionPath, sizeof record.missionPath, "%s", kMissionName);
        m_thread.requestStartMission(&record);
        m_thread.stepCommand();
        if (m_thread.getResult() != 1 || !m_thread.getFactory())
            return;
        for (SimulationSystem::CGameObject* object : m_thread.getFactory()->getObjects())
            if (auto* plane = dynamic_cast<SimulationSystem::CPlane*>(object); plane && plane->getAeroplane())
                m_planes.push_back(plane);
    }
    ~CFlightMission() { m_thread.stopMission(); }
    CFlightMission(const CFlightMission&) = delete;
    CFlightMission& operator=(const CFlightMission&) = delete;

    bool started(int count) const { return static_cast<int>(m_planes.size()) == count; }
    SimulationSystem::CSimulationThread& thread() { return m_thread; }
    const std::vector<SimulationSystem::CPlane*>& planes() const { return m_planes; }
    void step()
    {
        m_thread.simulateStep(kDt);
        if (m_bPilotsOff)
            return;
        for (SimulationSystem::CPlane* plane : m_planes)
            if (SimulationSystem::CBot* crew = plane->getCrewMember())
                crew->deselectController();
        m_bPilotsOff = true;
    }
    const CQuietErrors& errors() const { return m_errors; }

private:
    CQuietErrors m_errors;
    CDataCopy m_data;
    SimulationSystem::CSimulationThread m_thread{true};
    std::vector<SimulationSystem::CPlane*> m_planes;
    bool m_bPilotsOff = false;
};

using test_support::hashBytes;

// Position, velocity and spin of every aeroplane, in order.
inline uint64_t hashAeroplanes(uint64_t h, const std::vector<SimulationSystem::CPlane*>& planes)
{
    for (SimulationSystem::CPlane* plane : planes)
    {
        const Kestrin::CDynamicBody& body = *plane->getAeroplane()->getPointerToDynamicBody();
        hashBytes(h, body.getPosition(), 3 * sizeof(double));
        hashBytes(h, body.getVelocity(), 3 * sizeof(double));
        hashBytes(h, body.getAngularVelocity(), 3 * sizeof(double));
    }
    return h;
}
} // namespace bench_mission
