// Time per call of an exported script function. A script file is compiled
// through the code-unit manager (no cache), its top-level code runs once,
// and the function is called the given number of times.
//
//   bench_ScriptCallsBench [benchmark flags] [script file [function [calls]]]
//
// Without a script file every sample of bench/scripts/ runs its "Run". The
// "result" counter is the last call's value and must not change.
#include "bench/ScriptRunner.h"
#include "platform/win/HugePageHeap.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
struct SScriptCall
{
    std::string m_sPath;
    std::string m_sFunction;
    int64_t m_iCalls;
};

void callScript(benchmark::State& state, const SScriptCall& call)
{
    CBenchScript script;
    std::string error;
    if (!script.load(call.m_sPath, call.m_sFunction, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    ScriptValue result{};
    for (auto _ : state)
    {
        if (!script.call(result))
        {
            state.SkipWithError("call failed");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.counters["result"] = CBenchScript::numberOf(result);
}
} // namespace

int main(int argc, char** argv)
{
    win::startWithHeapOnHugePages(argv);
    benchmark::AddCustomContext("heap", win::heapPagesText());
    benchmark::Initialize(&argc, argv);
    std::vector<SScriptCall> calls;
    if (argc > 1)
    {
        const std::string function = argc > 2 ? argv[2] : "Run";
        const int64_t count = argc > 3 ? std::atoll(argv[3]) : 0;
        calls.push_back({argv[1], function, count});
    }
    else
    {
        CBenchScript::enterSamplesFolder();
        const char* const samples[] = {"fib.txt",    "calls4.txt",  "loops.txt",   "shifts.txt", "floats.txt",
                                       "mixed.txt",  "arrays.txt",  "sort.txt",    "structs.txt", "strings.txt",
                                       "switch.txt", "grid.txt",    "native.txt",  "callee.txt", "empty.txt"};
        for (const char* sample : samples)
            calls.push_back({sample, "Run", 0});
    }
    for (const SScriptCall& call : calls)
    {
        auto* registered = benchmark::RegisterBenchmark(
            (std::filesystem::path(call.m_sPath).stem().string() + "/" + call.m_sFunction).c_str(),
            [call](benchmark::State& state) { callScript(state, call); });
        registered->Unit(benchmark::kMicrosecond);
        if (call.m_iCalls > 0)
            registered->Iterations(call.m_iCalls);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
