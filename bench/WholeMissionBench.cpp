// The simulation tick of a whole mission as the AI fights it, on 2 workers:
// 256 shipped trainers in flight under their AI pilots, each flying a
// fly-to 30 km ahead at its cruise speed (BenchMission.h places them), and
// 4,096 ground objects over the same 50 km square: 3,072 trucks, each with
// its AI driver on a route of two waypoints 400 m apart that it drives to
// and fro, and 1,024 anti-aircraft pits of the other side, four under each
// trainer's first position, each a mount of the shipped 7.92 mm gun with
// its AI gunner, who fires the batched rounds at the trainers that come
// within his range. The configurations the
// shipped data lacks (the driver and his AI, the truck's command monitor,
// the manned mount and its pit with the monitor that passes the mission's
// orders on to the gunner) are written into the data copy.
//
// Printed: the mean and the worst tick as a share of the 20 ms budget
// (goal: the mean under 1.0, the worst under 2.0), over kTicks ticks after
// a warm-up of kWarmUpTicks or more (until every AI aircraft's own tick
// runs on the workers), and the cost per AI aircraft per tick (goal: at most
// 30 µs with its AI), measured as the difference between the mean tick of
// the whole mission and that of the same ground without the aircraft,
// divided by their number; beside it the same difference of the stepping
// thread's CPU time, which the other jobs of a loaded machine move less.
// Also the trucks that moved and the rounds the gunners fired, and tick by
// tick how many AI aircraft and AI pilots stepped on the workers. The gunners keep to their default state of medium
// priority, which takes targets of priority 2 or more; a trainer's
// "PriorityType" 0 gives it priority 0, so the copy's trainers are typed 1
// (a fighter, as 0 is to the AI pilots). The gunners search every 2 s
// (against 7.5 s by default: their first search, on the mission's first
// tick, finds the world not yet placed, and the run is shorter than a
// default period and the laying after it), so they fire within the run.
// Not in it yet: air combat between the flights (their AI is being built),
// take-off and landing, bombs, ships and trains.
#include "BenchMission.h"

#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "ballistics/BatchFactory.h"
#include "ballistics/BatchHandler.h"
#include "turrets/Turret.h"
#include "turrets/TurretGunModel.h"
#include "turrets/TurretsGun.h"

#include "objects/TypeCodes.h"

#include "platform/core/LimitedInt.h"
#include "tests/support/FileText.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

using namespace bench_mission;
using namespace SimulationSystem;

namespace
{
constexpr int kAircraft = 256;
constexpr int kTrucks = 3072;
constexpr int kPits = 1024;
constexpr int kWorkers = 2;
constexpr int kBeginTicks = 1000;
constexpr int kWarmUpTicks = 100;
// The warm-up goes on past kWarmUpTicks until every AI aircraft's tick runs
// on the workers (its first seconds in flight set it up and keep it
// serial), for at most this many ticks.
constexpr int kLongestWarmUp = 600;
constexpr int kTicks = 300;
constexpr double kBudgetMs = 20.0;

// The timed ticks: kTicks, or fewer as WHOLE_MISSION_TICKS asks. Under
// callgrind (bench/callgrind_aircraft.sh) only the timed ticks are counted,
// those of each mission apart: the instructions per AI aircraft per tick,
// which no other job on the machine moves.
int timedTicks()
{
    const char* asked = std::getenv("WHOLE_MISSION_TICKS");
    const int ticks = asked ? core::limitedInt<int>(std::atof(asked)) : kTicks;
    return std::clamp(ticks, 1, kTicks);
}

constexpr const char* kDriver = "LuaScripts/WorldObjects/Bots/bench_driver.txt";
constexpr const char* kDriverAI = "LuaScripts/WorldObjects/Controllers/BenchVehicleAI.txt";
constexpr const char* kMonitor = "LuaScripts/WorldObjects/BenchVehicleMonitor.txt";
constexpr const char* kTruck = "LuaScripts/WorldObjects/Vehicles/bench_truck.txt";
constexpr const char* kGunner = "LuaScripts/WorldObjects/Bots/bench_gunner.txt";
constexpr const char* kGunnerAI = "LuaScripts/WorldObjects/Controllers/BenchTurretAI.txt";
constexpr const char* kMount = "LuaScripts/WorldObjects/Turrets/bench_aa_mount.txt";
constexpr const char* kPit = "LuaScripts/WorldObjects/Blocks/bench_aa_pit.txt";
constexpr const char* kPitMonitor = "LuaScripts/WorldObjects/BenchLandObjectMonitor.txt";
constexpr const char* kShippedTruck = "LuaScripts/WorldObjects/Vehicles/truck.txt";
constexpr const char* kShippedMount = "LuaScripts/WorldObjects/Turrets/aa_mg_7_92.txt";
constexpr const char* kTrainerProfile = "LuaScripts/AI/Pipit.txt";
constexpr const char* kShippedRound = "LuaScripts/WorldObjects/Bullets/b_7_92.txt";

bool writeText(const char* path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

// The crews and their machines: the shipped truck with a driver and a
// command monitor, the shipped mount with a gunner in its empty seat, on a
// pit with a command monitor.
bool writeConfigs()
{
    std::string truck = test_support::readFile(kShippedTruck);
    std::string mount = test_support::readFile(kShippedMount);
    const std::string emptySeat = "attach 0 { }";
    const size_t seat = mount.find(emptySeat);
    if (truck.empty() || seat == std::string::npos)
        return false;
    // The trainers are weighed as fighters (priority type 1, still a
    // fighter to the AI as 0 is), so that the gunners' default state, which
    // takes targets of priority 2 or more, takes them: a trainer's type 0
    // has priority 0.
    std::string profile = test_support::readFile(kTrainerProfile);
    const std::string trainerType = "PriorityType = 0";
    const size_t type = profile.find(trainerType);
    if (type == std::string::npos)
        return false;
    profile.replace(type, trainerType.size(), "PriorityType = 1");
    if (!writeText(kTrainerProfile, profile))
        return false;
    truck += std::string("\ncommandmonitor = \"") + kMonitor + "\"\nattach 0 {\n    object = \"" + kDriver + "\"\n}\n";
    mount.replace(seat, emptySeat.size(), std::string("attach 0 {\n    object = \"") + kGunner + "\"\n}");
    mount += "\nAttackDistanceTrgAir = 1000\nStandDuration = 0.5\nSitDuration = 1\n";
    return writeText(kTruck, truck) && writeText(kMount, mount) &&
           writeText(kDriver, std::string("class_name = \"CBotCharacter\"\nobject_name = \"Driver\"\ncontroller = \"") +
                                  kDriverAI + "\"\n") &&
           writeText(kDriverAI, "class_name = \"CVehicleAI\"\nobject_name = \"VehicleAI\"\nartificial = 1\n"
                                "controlledtype = GOT_TANK\ncontrolledtype = GOT_VEHICLE\n"
                                "ForceP = 1\nTurnP = 1\nSearchDist = 40\nCoeff = 1\n") &&
           writeText(kMonitor, "class_name = \"CVehicleMonitor\"\nobject_name = \"VehicleMonitor\"\n") &&
           writeText(kGunner, std::string("class_name = \"CBotCharacter\"\nobject_name = \"AA gunner\"\ncontroller = \"") +
                                  kGunnerAI + "\"\n") &&
           writeText(kGunnerAI, "class_name = \"CTurretAI\"\nobject_name = \"AA gunner AI\"\nartificial = 1\n"
                                "controlledtype = GOT_VEHICLE_TURRET\nCoefLow = 0\nCoefMed = 0\nCoefHigh = 0\n"
                                "CoefAce = 0\nMaxSearchTime = 2\nMaxWaitTime = 1\nFireShootTimeMin = 2\nFireShootTimeMax = 3\n"
                                "FireWaitTimeMin = 0.5\nFireWaitTimeMax = 1\n") &&
           writeText(kPitMonitor, "class_name = \"CLandObjectMonitor\"\nobject_name = \"LandObjectMonitor\"\n") &&
           writeText(kPit, std::string("class_name = \"CStaticBlock\"\nobject_name = \"AA pit\"\ncommandmonitor = \"") +
                               kPitMonitor + "\"\nattach 0 {\n    position = 0, 0.5, 0\n    object = \"" + kMount +
                               "\"\n}\n");
}

// The ground of the mission, after the aircraft BenchMission.h wrote: the
// trucks on a 64 x 48 grid over the 50 km square, each sent at the mission's
// begin to a waypoint 400 m east and from there back, to and fro; the pits
// on a 32 x 32 grid between them, of the other side.
bool writeGround()
{
    // The pits' side beside the trainers' in the mission's header.
    std::string mission = test_support::readFile(kMissionName);
    const std::string side = "Country = 101, 1\n";
    const size_t at = mission.find(side);
    if (!writeConfigs() || at == std::string::npos)
        return false;
    mission.insert(at + side.size(), "    Country = 201, 2\n");
    if (!writeText(kMissionName, mission))
        return false;
    std::ofstream out(kMissionName, std::ios::app);
    char block[1024];
    for (int k = 0; k < kTrucks; ++k)
    {
        const int base = 10000 + 10 * k;
        const double x = 1000.0 + (k % 64) * 760.0, z = 1500.0 + (k / 64) * 1010.0;
        std::snprintf(block, sizeof block,
                      "Vehicle\n{\n    Index = %d\n    Name = \"Truck %d\"\n    Script = \"%s\"\n"
                      "    Position = %.1f, 0, %.1f\n    Orientation = 0, 0, 0\n    Country = 101\n    AILevel = 2\n}\n"
                      "MCU_TR_Entity { Index = %d; MisObjID = %d; Enabled = 1 }\n"
                      "MCU_Waypoint { Index = %d; Position = %.1f, 0, %.1f; Area = 15; Speed = 30; Objects = %d; "
                      "Targets = %d }\n"
                      "MCU_Waypoint { Index = %d; Position = %.1f, 0, %.1f; Area = 15; Speed = 30; Objects = %d; "
                      "Targets = %d }\n",
                      base, k, kTruck, x, z, base + 1, base, base + 3, x + 400, z, base + 1, base + 4, base + 4, x, z,
                      base + 1, base + 3);
        out << block;
    }
    // The trucks set off in 16 slices a tenth of a second apart (the
    // scenario hands out 1024 orders an update and carries the rest over):
    // each slice's timer names its trucks' first waypoints, 16 to a line.
    constexpr int kSlices = 16, kPerSlice = kTrucks / kSlices, kPerLine = 16;
    out << "MCU_TR_MissionBegin { Index = 9000; Targets = 9001";
    for (int slice = 1; slice < kSlices; ++slice)
        out << ", " << 9001 + slice;
    out << " }\n";
    for (int slice = 0; slice < kSlices; ++slice)
    {
        out << "MCU_Timer\n{\n    Index = " << 9001 + slice << "\n    Time = " << 0.1 * (slice + 1);
        for (int i = 0; i < kPerSlice; ++i)
            out << (i % kPerLine ? ", " : "\n    Targets = ") << 10000 + 10 * (slice * kPerSlice + i) + 3;
        out << "\n}\n";
    }
    // Four pits under each trainer's first position, 300 m to each side:
    // the low ones fly into their guns' reach at once.
    for (int g = 0; g < kPits; ++g)
    {
        const int base = 50000 + 2 * g;
        double above[3];
        double heading = 0;
        flightPosition(g % 256, above, heading);
        const int corner = g / 256;
        const double x = above[0] + (corner % 2 ? 300.0 : -300.0), z = above[2] + (corner / 2 ? 300.0 : -300.0);
        std::snprintf(block, sizeof block,
                      "Block\n{\n    Index = %d\n    Name = \"AA pit %d\"\n    Script = \"%s\"\n"
                      "    Position = %.1f, 0, %.1f\n    Orientation = 0, 0, 0\n    Country = 201\n}\n"
                      "MCU_TR_Entity { Index = %d; MisObjID = %d; Enabled = 1 }\n",
                      base, g, kPit, x, z, base + 1, base);
        out << block;
    }
    return static_cast<bool>(out);
}

// Each AI pilot flies on 30 km ahead at his cruise speed.
int sendOnSortie(const std::vector<CPlane*>& planes)
{
    int sent = 0;
    for (CPlane* plane : planes)
    {
        AI::CPlaneAI* ai = AI::findPlaneAI(plane);
        if (!ai)
            continue;
        float heading[3];
        plane->getHeadingVectorHorizontal(heading);
        const double* at = plane->getPosition();
        const float point[3] = {static_cast<float>(at[0] + 30000 * heading[0]), static_cast<float>(at[1]),
                                static_cast<float>(at[2] + 30000 * heading[2])};
        const float speed = ai->getProfile() ? ai->getProfile()->cruiseCAS : 300.0f;
        ai->getMainSchedule().clear();
        ai->getMainSchedule().push(std::make_unique<AI::CPlaneFlyTo>(ai, 0, point, speed, 200));
        ++sent;
    }
    return sent;
}

// The rounds the batch factory holds in flight now.
int roundsInFlight(CSimulationThread& thread)
{
    auto* factory = dynamic_cast<CBatchFactory*>(thread.getBatchFactory());
    CBatchHandler* handler = factory ? factory->getHandlerByName(kShippedRound) : nullptr;
    return handler ? handler->getItemCount() : 0;
}

struct SGround
{
    std::vector<CPhysicsBody*> trucks;
    std::vector<CTurret*> mounts;
    std::vector<double> startX;
};

SGround findGround(CSimulationThread& thread)
{
    SGround ground;
    for (CGameObject* object : thread.getFactory()->getObjects())
    {
        auto* body = dynamic_cast<CPhysicsBody*>(object);
        if (!body)
            continue;
        if (body->getType() == GOT_VEHICLE)
        {
            ground.trucks.push_back(body);
            ground.startX.push_back(body->getPosition()[0]);
        }
        else if (auto* mount = dynamic_cast<CTurret*>(body))
            ground.mounts.push_back(mount);
    }
    return ground;
}

int roundsLeft(const CTurret& mount)
{
    const CTurretsGun* gun = mount.getGun(0);
    const ITurretGunModel* model = gun ? gun->getGunModel() : nullptr;
    const ITurretAmmunitionBelt* belt = model ? model->getLoadedBelt() : nullptr;
    return belt ? belt->getRoundsLeft() : 0;
}

// The user-space instructions each thread of the process executes, read
// tick by tick: the work of a tick, which the load does not move (the
// stepping thread's waits for the workers count a little: a yield a turn).
// Empty where the system does not count them.
class CThreadInstructions
{
public:
    // The calling thread first, then every other thread there is now.
    void open()
    {
        close();
        const auto self = static_cast<pid_t>(::syscall(SYS_gettid));
        add(self);
        if (DIR* tasks = ::opendir("/proc/self/task"))
        {
            while (const dirent* entry = ::readdir(tasks))
                if (const pid_t tid = static_cast<pid_t>(std::atoi(entry->d_name)); tid > 0 && tid != self)
                    add(tid);
            ::closedir(tasks);
        }
        if (m_vCounters.empty() || m_vCounters.front() < 0)
            close();
    }
    void close()
    {
        for (int fd : m_vCounters)
            if (fd >= 0)
                ::close(fd);
        m_vCounters.clear();
    }
    ~CThreadInstructions() { close(); }
    bool counting() const { return !m_vCounters.empty(); }
    // The counts so far: [0] the calling thread's, then the others'.
    std::vector<double> read() const
    {
        std::vector<double> counts;
        for (int fd : m_vCounters)
        {
            uint64_t value = 0;
            counts.push_back(fd >= 0 && ::read(fd, &value, sizeof value) == sizeof value ? static_cast<double>(value) : 0);
        }
        return counts;
    }

private:
    void add(pid_t tid)
    {
        perf_event_attr attr{};
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_HARDWARE;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        m_vCounters.push_back(static_cast<int>(::syscall(SYS_perf_event_open, &attr, tid, -1, -1, 0)));
    }
    std::vector<int> m_vCounters;
};

// The CPU time so far (ms) of the calling thread or of the whole process.
double cpuMs(clockid_t clock)
{
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}
double threadCpuMs() { return cpuMs(CLOCK_THREAD_CPUTIME_ID); }
double processCpuMs() { return cpuMs(CLOCK_PROCESS_CPUTIME_ID); }

struct SRun
{
    bool ok = false;
    std::string error;
    double meanMs = 0, worstMs = 0;
    // The CPU time of the thread that steps, its mean over the timed ticks:
    // what the other jobs of a loaded machine take from the tick is not in it.
    double cpuMeanMs = 0;
    // The same of every other thread of the process (the workers of the
    // body steps and of the passes, their waits included).
    double workersCpuMeanMs = 0;
    int aircraft = 0, trucks = 0, mounts = 0, moved = 0, roundsFired = 0, roundsFlying = 0;
    // The bodies whose tick the workers took at the end (by their own
    // group: roots of pool groups), of the aircraft and the ground; the
    // calls out of those ticks that reached the rest of the world.
    int apartAircraft = 0, apartGround = 0;
    unsigned apartCalls = 0;
    std::string firstApartCall;
    // The controllers (and other simulated objects) of the last tick whose
    // step ran on the workers, and those that stepped on this thread.
    size_t apartControllers = 0, serialControllers = 0, aheadControllers = 0;
    // The AI aircraft whose own tick ran on the workers, and the AI pilots
    // whose step did, tick by tick over the timed ticks: the mean and the
    // fewest.
    double apartAircraftMean = 0, apartPilotsMean = 0;
    int apartAircraftFewest = 0, apartPilotsFewest = 0;
    int warmUpTicks = 0;
    unsigned reports = 0;
    // The stepping thread's mean time a tick in each pass (ms).
    double passMs[CSimulationThread::PASS_COUNT] = {};
    // The worst ticks, the worst first: which timed tick, its time and
    // its passes (ms), and the ticks over two budgets.
    struct STick
    {
        int index = 0;
        double ms = 0;
        double passMs[CSimulationThread::PASS_COUNT] = {};
        // Millions of instructions: the stepping thread's, the other
        // threads' in all and the busiest other thread's.
        double ownMi = 0, othersMi = 0, busiestMi = 0;
    };
    // The same counts' means over the timed ticks and the stepping
    // thread's most in a tick (0: not counted).
    double ownMi = 0, othersMi = 0, busiestMi = 0, ownMostMi = 0;
    int ownMostTick = 0;
    std::vector<STick> worstTicks;
    int ticksOverTwo = 0;
};

// Keeps the kWorstShown dearest ticks, the dearest first.
constexpr size_t kWorstShown = 5;
void keepIfWorst(std::vector<SRun::STick>& worst, const SRun::STick& tick)
{
    const auto at = std::find_if(worst.begin(), worst.end(), [&](const SRun::STick& t) { return t.ms < tick.ms; });
    if (at == worst.end() && worst.size() >= kWorstShown)
        return;
    worst.insert(at, tick);
    if (worst.size() > kWorstShown)
        worst.pop_back();
}

// The passes as the print names them, in the step's order.
constexpr const char* kPassNames[CSimulationThread::PASS_COUNT] = {
    "input",     "mission",          "collisions",         "groups formed",     "bodies serial", "bodies on the pool",
    "placement", "controllers serial", "controllers apart", "post",             "render copy",
};

// What stepped apart in the tick just over: the AI aircraft on the workers'
// group and the pilots whose step the controllers' pass gave the workers
// (their pass mark stays the one of a step apart).
void countApart(const std::vector<CPlane*>& planes, const std::vector<AI::CPlaneAI*>& pilots, int& aircraft,
                int& stepped)
{
    constexpr uint8_t kSteppedApart = 1;
    aircraft = 0;
    stepped = 0;
    for (const CPlane* plane : planes)
        aircraft += plane->stepsOnPool();
    for (const AI::CPlaneAI* pilot : pilots)
        stepped += pilot->getPassMark() == kSteppedApart;
}

// One mission of `aircraft` trainers over the ground, stepped on the
// workers: warm-up, then kTicks timed ticks.
SRun runMission(int aircraft)
{
    SRun run;
    CFlightMission mission(aircraft, &writeGround);
    if (!mission.started(aircraft))
    {
        // Why, as the thread posted it for the game's log.
        std::vector<SStructMessage> posted;
        mission.thread().getOutQueue().PeekOutMessages(posted);
        run.error = "the mission did not start";
        for (const SStructMessage& m : posted)
            if (m.data && m.size > 0)
                run.error += ": " + std::string(static_cast<const char*>(m.data), ::strnlen(static_cast<const char*>(m.data), m.size));
        freeMessages(posted);
        return run;
    }
    CSimulationThread& thread = mission.thread();
    // The mission begins as it does for a player who takes his seat: the
    // groups are formed, the scenario starts and sends the trucks off.
    IGameMission* game = thread.getMission();
    if (!game)
    {
        run.error = "the mission has no mission object";
        return run;
    }
    game->startSinglePlayerCraft();
    for (int i = 0; i < kBeginTicks && game->getServerState() != GMS_STARTED; ++i)
        thread.simulateStep(kDt);
    if (game->getServerState() != GMS_STARTED)
    {
        run.error = "the mission did not begin";
        return run;
    }
    run.aircraft = sendOnSortie(mission.planes());
    SGround ground = findGround(thread);
    run.trucks = static_cast<int>(ground.trucks.size());
    run.mounts = static_cast<int>(ground.mounts.size());
    if (run.trucks != kTrucks || run.mounts != kPits)
    {
        run.error = "the mission made " + std::to_string(run.trucks) + " trucks and " + std::to_string(run.mounts) +
                    " mounts of " + std::to_string(thread.getFactory()->getObjects().size()) + " objects; first report: " +
                    mission.errors().first();
        return run;
    }
    // The rounds in the belts the mounts came loaded with.
    std::vector<int> loaded;
    for (CTurret* mount : ground.mounts)
        loaded.push_back(roundsLeft(*mount));
    thread.startWorkers(kWorkers);
    // The mission steps as the simulation thread steps it; the AI pilots
    // stay at the controls (BenchMission.h's step would take them off).
    std::vector<AI::CPlaneAI*> pilots;
    for (CPlane* plane : mission.planes())
        if (AI::CPlaneAI* pilot = AI::findPlaneAI(plane))
            pilots.push_back(pilot);
    for (int i = 0; i < kLongestWarmUp; ++i)
    {
        thread.simulateStep(kDt);
        ++run.warmUpTicks;
        int apartAircraft = 0, apartPilots = 0;
        countApart(mission.planes(), pilots, apartAircraft, apartPilots);
        if (i + 1 >= kWarmUpTicks && apartAircraft == static_cast<int>(mission.planes().size()))
            break;
    }
    run.apartAircraftFewest = static_cast<int>(mission.planes().size());
    run.apartPilotsFewest = static_cast<int>(pilots.size());
    double total = 0;
    const int ticks = timedTicks();
    const double cpuStart = threadCpuMs();
    const double processStart = processCpuMs();
    double passStart[CSimulationThread::PASS_COUNT];
    for (int p = 0; p < CSimulationThread::PASS_COUNT; ++p)
        passStart[p] = thread.getPassSeconds(static_cast<CSimulationThread::EPass>(p));
    CALLGRIND_START_INSTRUMENTATION;
    SRun::STick tick;
    for (int p = 0; p < CSimulationThread::PASS_COUNT; ++p)
        tick.passMs[p] = passStart[p];
    CThreadInstructions instructions;
    instructions.open();
    std::vector<double> counted = instructions.read();
    for (int i = 0; i < ticks; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        thread.simulateStep(kDt);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        total += ms;
        run.worstMs = std::max(run.worstMs, ms);
        run.ticksOverTwo += ms > 2 * kBudgetMs;
        // The passes of this tick: the totals' moves since the tick before.
        SRun::STick passes;
        passes.index = i;
        passes.ms = ms;
        for (int p = 0; p < CSimulationThread::PASS_COUNT; ++p)
        {
            const double seconds = thread.getPassSeconds(static_cast<CSimulationThread::EPass>(p));
            passes.passMs[p] = (seconds - tick.passMs[p]) * 1000.0;
            tick.passMs[p] = seconds;
        }
        if (instructions.counting())
        {
            const std::vector<double> counts = instructions.read();
            passes.ownMi = (counts[0] - counted[0]) / 1e6;
            for (size_t t = 1; t < counts.size(); ++t)
            {
                const double mi = (counts[t] - counted[t]) / 1e6;
                passes.othersMi += mi;
                passes.busiestMi = std::max(passes.busiestMi, mi);
            }
            counted = counts;
            run.ownMi += passes.ownMi / ticks;
            run.othersMi += passes.othersMi / ticks;
            run.busiestMi += passes.busiestMi / ticks;
            if (passes.ownMi > run.ownMostMi)
            {
                run.ownMostMi = passes.ownMi;
                run.ownMostTick = i;
            }
        }
        keepIfWorst(run.worstTicks, passes);
        int apartAircraft = 0, apartPilots = 0;
        countApart(mission.planes(), pilots, apartAircraft, apartPilots);
        run.apartAircraftMean += static_cast<double>(apartAircraft) / ticks;
        run.apartPilotsMean += static_cast<double>(apartPilots) / ticks;
        run.apartAircraftFewest = std::min(run.apartAircraftFewest, apartAircraft);
        run.apartPilotsFewest = std::min(run.apartPilotsFewest, apartPilots);
    }
    CALLGRIND_DUMP_STATS_AT(aircraft > 0 ? "whole mission" : "ground alone");
    CALLGRIND_STOP_INSTRUMENTATION;
    run.cpuMeanMs = (threadCpuMs() - cpuStart) / ticks;
    run.workersCpuMeanMs = (processCpuMs() - processStart) / ticks - run.cpuMeanMs;
    for (int p = 0; p < CSimulationThread::PASS_COUNT; ++p)
        run.passMs[p] = (thread.getPassSeconds(static_cast<CSimulationThread::EPass>(p)) - passStart[p]) * 1000.0 / ticks;
    thread.stopWorkers();
    for (CPlane* plane : mission.planes())
        run.apartAircraft += plane->getUpdateGroup() != 2;
    for (CPhysicsBody* truck : ground.trucks)
        run.apartGround += truck->getUpdateGroup() != 2;
    for (CTurret* mount : ground.mounts)
    {
        const CPhysicsBody* pit = mount->getRootBody();
        run.apartGround += (pit ? pit : mount)->getUpdateGroup() != 2;
    }
    run.apartCalls = thread.getApartCalls();
    run.firstApartCall = thread.getFirstApartCall();
    run.apartControllers = thread.getApartSimulatedCount();
    run.serialControllers = thread.getSerialSimulatedCount();
    run.aheadControllers = thread.getAheadSimulatedCount();
    run.meanMs = total / ticks;
    for (size_t i = 0; i < ground.trucks.size(); ++i)
        if (std::fabs(ground.trucks[i]->getPosition()[0] - ground.startX[i]) > 5.0)
            ++run.moved;
    for (size_t i = 0; i < ground.mounts.size(); ++i)
        run.roundsFired += std::max(0, loaded[i] - roundsLeft(*ground.mounts[i]));
    run.roundsFlying = roundsInFlight(thread);
    run.reports = mission.errors().reports();
    run.ok = true;
    return run;
}

void BM_WholeMissionTick(benchmark::State& state)
{
    SRun full, ground;
    for (auto _ : state)
    {
        full = runMission(kAircraft);
        ground = runMission(0);
    }
    if (!full.ok || !ground.ok)
    {
        state.SkipWithError((full.ok ? ground.error : full.error).c_str());
        return;
    }
    const double perAircraftUs = (full.meanMs - ground.meanMs) * 1000.0 / std::max(1, full.aircraft);
    const double perAircraftCpuUs = (full.cpuMeanMs - ground.cpuMeanMs) * 1000.0 / std::max(1, full.aircraft);
    state.counters["mean_share"] = full.meanMs / kBudgetMs;
    state.counters["worst_share"] = full.worstMs / kBudgetMs;
    state.counters["aircraft_us"] = perAircraftUs;
    state.counters["aircraft_cpu_us"] = perAircraftCpuUs;
    state.counters["ground_mean_ms"] = ground.meanMs;
    state.counters["rounds_fired"] = full.roundsFired;
    state.counters["trucks_moved"] = full.moved;
    state.counters["reports"] = full.reports;
    state.counters["apart_aircraft"] = full.apartAircraft;
    state.counters["apart_ground"] = full.apartGround;
    state.counters["apart_calls"] = full.apartCalls;
    state.counters["apart_controllers"] = static_cast<double>(full.apartControllers);
    state.counters["apart_aircraft_mean"] = full.apartAircraftMean;
    state.counters["apart_pilots_mean"] = full.apartPilotsMean;
    state.counters["workers_cpu_ms"] = full.workersCpuMeanMs;
    std::printf("whole mission, %d workers, %d ticks: %d AI aircraft, %d trucks, %d AA mounts\n", kWorkers, timedTicks(),
                full.aircraft, full.trucks, full.mounts);
    std::printf("  warm-up: %d ticks (until every AI aircraft steps on the workers, at least %d), the ground alone %d\n",
                full.warmUpTicks, kWarmUpTicks, ground.warmUpTicks);
    std::printf("  tick mean %.2f ms (%.2f of the 20 ms budget, goal under 1.0), worst %.2f ms (%.2f, goal under 2.0)\n",
                full.meanMs, full.meanMs / kBudgetMs, full.worstMs, full.worstMs / kBudgetMs);
    std::printf("  the ground alone: mean %.2f ms, worst %.2f ms; per AI aircraft %.1f us a tick (goal at most 30)\n",
                ground.meanMs, ground.worstMs, perAircraftUs);
    std::printf("  the stepping thread's CPU time: mean %.2f ms, the ground alone %.2f ms; per AI aircraft %.1f us a tick\n",
                full.cpuMeanMs, ground.cpuMeanMs, perAircraftCpuUs);
    std::printf("  the other threads' CPU time (the workers): mean %.2f ms, the ground alone %.2f ms\n",
                full.workersCpuMeanMs, ground.workersCpuMeanMs);
    std::printf("  %d of %d trucks moved, %d rounds fired (%d in flight at the end), %u error reports\n", full.moved,
                full.trucks, full.roundsFired, full.roundsFlying, full.reports);
    std::printf("  on the workers at the end: %d of %d aircraft, %d of %d trucks and pits; %u calls out of their ticks%s%s\n",
                full.apartAircraft, full.aircraft, full.apartGround, full.trucks + full.mounts, full.apartCalls,
                full.apartCalls ? ", the first " : "", full.firstApartCall.c_str());
    std::printf("  controllers and monitors in the last tick: %zu on the workers, %zu stepped ahead in the marks' pass,"
                " %zu on the stepping thread\n",
                full.apartControllers, full.aheadControllers, full.serialControllers);
    std::printf("  the stepping thread's passes, ms a tick (the ground alone):");
    for (int p = 0; p < CSimulationThread::PASS_COUNT; ++p)
        std::printf("%s %s %.2f (%.2f)", p ? "," : "", kPassNames[p], full.passMs[p], ground.passMs[p]);
    std::printf("\n");
    if (full.ownMi > 0)
        std::printf("  instructions a tick (millions; the ground alone): the stepping thread %.1f (%.1f), most %.1f in tick "
                    "%d (%.1f); the other threads %.1f (%.1f), the busiest of them %.1f (%.1f)\n",
                    full.ownMi, ground.ownMi, full.ownMostMi, full.ownMostTick, ground.ownMostMi, full.othersMi,
                    ground.othersMi, full.busiestMi, ground.busiestMi);
    std::printf("  ticks over 2 budgets: %d of %d; the worst, with the passes over their mean by 0.5 ms or more:\n",
                full.ticksOverTwo, timedTicks());
    for (const SRun::STick& tick : full.worstTicks)
    {
        std::printf("    tick %d: %.2f ms (%.2f), instructions %.1f M here, %.1f M the others", tick.index, tick.ms,
                    tick.ms / kBudgetMs, tick.ownMi, tick.othersMi);
        for (int p = 0; p < CSimulationThread::PASS_COUNT; ++p)
            if (tick.passMs[p] >= full.passMs[p] + 0.5)
                std::printf(", %s %.2f", kPassNames[p], tick.passMs[p]);
        std::printf("\n");
    }
    std::printf("  AI aircraft on the workers a tick: mean %.1f, fewest %d of %d; their AI pilots on the workers: mean %.1f, "
                "fewest %d\n",
                full.apartAircraftMean, full.apartAircraftFewest, full.aircraft, full.apartPilotsMean,
                full.apartPilotsFewest);
}
BENCHMARK(BM_WholeMissionTick)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
