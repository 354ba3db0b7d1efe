// The script machine against Lua 5.4's interpreter on the same kinds of
// work (bench/README.md lists them). Each kind runs its bench/scripts/
// sample here and its bench/lua/ twin in the lua5.4 program (LUA names
// another one), which times its own calls; both sides count processor time
// (clock), as Lua's os.clock does, so waiting for a loaded machine counts on
// neither. "lua_us" is Lua's time per call and "ratio" ours over Lua's.
// "result" must equal "lua_result".
#include "bench/ScriptRunner.h"
#include "platform/win/HugePageHeap.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
struct SWork
{
    const char* m_pName;
    int m_iLuaCalls; // enough for a tenth of a second or so
};

const SWork kWork[] = {{"fib", 20},     {"calls4", 200}, {"shifts", 1000}, {"floats", 200},
                       {"mixed", 200},  {"arrays", 200}, {"sort", 30},      {"structs", 200},
                       {"strings", 2000}, {"switch", 200}, {"grid", 200},   {"native", 200}};

// Seconds per call and the last result of the Lua twin, or false when the
// interpreter cannot be run.
bool timeLua(const SWork& work, double& secondsPerCall, double& result)
{
    const char* lua = std::getenv("LUA");
    const std::filesystem::path script = CBenchScript::benchFolder() / "lua" / (std::string(work.m_pName) + ".lua");
    const std::string command = std::string(lua ? lua : "lua5.4") + " '" + script.string() + "' " + std::to_string(work.m_iLuaCalls) + " timed";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    const int read = std::fscanf(pipe, "%lf %lf", &result, &secondsPerCall);
    return pclose(pipe) == 0 && read == 2;
}

void compare(benchmark::State& state, const SWork& work)
{
    CBenchScript script;
    std::string error;
    if (!script.load(std::string(work.m_pName) + ".txt", "Run", error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    ScriptValue result{};
    double seconds = 0.0;
    for (auto _ : state)
    {
        const std::clock_t start = std::clock();
        if (!script.call(result))
        {
            state.SkipWithError("call failed");
            return;
        }
        seconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        benchmark::DoNotOptimize(result);
    }
    double luaSeconds = 0.0;
    double luaResult = 0.0;
    if (!timeLua(work, luaSeconds, luaResult) || luaSeconds <= 0.0)
    {
        state.SkipWithError("lua5.4 could not be run (set LUA to the interpreter)");
        return;
    }
    const double ours = seconds / static_cast<double>(state.iterations());
    state.counters["result"] = CBenchScript::numberOf(result);
    state.counters["lua_result"] = luaResult;
    state.counters["lua_us"] = luaSeconds * 1e6;
    state.counters["ratio"] = ours / luaSeconds;
}
} // namespace

int main(int argc, char** argv)
{
    win::startWithHeapOnHugePages(argv);
    benchmark::AddCustomContext("heap", win::heapPagesText());
    benchmark::Initialize(&argc, argv);
    CBenchScript::enterSamplesFolder();
    for (const SWork& work : kWork)
        benchmark::RegisterBenchmark(work.m_pName, [&work](benchmark::State& state) { compare(state, work); })
            ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
