// Cost per object per tick of the simulation thread's real step
// (simulateStep: groups, transforms, state flags, the other objects,
// statistics, removal pass, render copy) over 10,000 idle scripted objects
// (an "OnUpdate" that returns at once) and over 10,000 physics bodies at
// rest (frozen). The "object_tick" counter is the time of one object's
// share of a tick. The world is built in a temporary folder with its own
// configurations and script.
#include "simulation/SimulationThread.h"

#include "objects/GameObjectFactory.h"
#include "objects/PhysicsBody.h"
#include "objects/Simulated.h"
#include "objects/TypeCodes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace SimulationSystem;

namespace
{
constexpr int kObjects = 10000;
constexpr float kDt = 0.02f;
// An isolated body comes to rest within this many steps.
constexpr int kStepsToRest = 300;

class CBenchScripted : public CSimulated
{
public:
    CBenchScripted(int32_t gid, ISimulationHost* owner) : CSimulated(gid, owner, GOT_STATIC) {}
};

class CBenchBody : public CPhysicsBody
{
public:
    CBenchBody(int32_t gid, uint32_t hash, ISimulationHost* owner) : CPhysicsBody(gid, hash, owner, GOT_TRASH) {}
};

template <class Creator> std::unique_ptr<CCreator> make()
{
    return std::make_unique<Creator>();
}

// A folder with the two configurations and the idle script, the working
// directory while it lives.
class CBenchFolder
{
public:
    CBenchFolder()
    {
        m_previous = std::filesystem::current_path();
        m_folder = std::filesystem::temp_directory_path() / ("simulation_tick_bench_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "LuaScripts/WorldObjects");
        std::filesystem::create_directories(m_folder / "LuaScripts/Scripts");
        std::filesystem::create_directories(m_folder / "LuaScripts/scb");
        std::filesystem::current_path(m_folder);
        write("LuaScripts/Scripts/idle.txt", "export auto OnUpdate()\n{\n    return 0;\n}\n");
        write("LuaScripts/WorldObjects/Idle.txt",
              "class_name = BenchScripted\nobject_name = Idle\nscript = LuaScripts\\Scripts\\idle.txt\n");
        write("LuaScripts/WorldObjects/Rest.txt", "class_name = BenchBody\nobject_name = Rest\n");
        registerCreator("BenchScripted", &make<CSimCreator<CBenchScripted>>);
        registerCreator("BenchBody", &make<CNetCreator<CBenchBody>>);
    }
    ~CBenchFolder()
    {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_folder);
    }

private:
    static void write(const char* path, const char* text) { std::ofstream(path) << text; }
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

void reportPerObjectTick(benchmark::State& state, int objects)
{
    const double objectTicks = static_cast<double>(state.iterations()) * objects;
    state.SetItemsProcessed(static_cast<int64_t>(objectTicks));
    state.counters["object_tick"] =
        benchmark::Counter(objectTicks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A mission of kObjects objects of the configuration; false (reported)
// when one could not be made.
bool fill(benchmark::State& state, CSimulationThread& thread, const char* path)
{
    thread.createObjectFactory();
    for (int i = 0; i < kObjects; ++i)
        if (!thread.createObject(path))
        {
            state.SkipWithError("an object could not be created");
            return false;
        }
    return true;
}

void BM_IdleScriptedObjects(benchmark::State& state)
{
    CBenchFolder folder;
    CSimulationThread thread(true);
    if (!fill(state, thread, "LuaScripts/WorldObjects/Idle.txt"))
        return;
    for (auto _ : state)
        thread.simulateStep(kDt);
    reportPerObjectTick(state, kObjects);
    state.counters["objects"] = static_cast<double>(thread.getObjectCount());
    thread.stopMission();
}
BENCHMARK(BM_IdleScriptedObjects)->Unit(benchmark::kMillisecond);

void BM_FrozenBodies(benchmark::State& state)
{
    CBenchFolder folder;
    CSimulationThread thread(true);
    if (!fill(state, thread, "LuaScripts/WorldObjects/Rest.txt"))
        return;
    for (int i = 0; i < kStepsToRest; ++i)
        thread.simulateStep(kDt);
    int frozen = 0;
    for (CPhysicsBody* body : thread.getRootBodies())
        frozen += body->isFrozen() ? 1 : 0;
    if (frozen != kObjects)
    {
        state.SkipWithError("the bodies did not come to rest");
        return;
    }
    for (auto _ : state)
        thread.simulateStep(kDt);
    reportPerObjectTick(state, kObjects);
    state.counters["frozen"] = frozen;
    thread.stopMission();
}
BENCHMARK(BM_FrozenBodies)->Unit(benchmark::kMillisecond);
} // namespace
