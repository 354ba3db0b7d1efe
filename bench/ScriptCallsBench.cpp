// Time per call of an exported script function. A script file is compiled
// through the code-unit manager (no cache), its top-level code runs once,
// and the function is called the given number of times.
//
//   bench_ScriptCallsBench [benchmark flags] [script file [function [calls]]]
//
// Without a script file every sample of bench/scripts/ runs its "Run". The
// "result" counter is the last call's value and must not change.
#include "script/CodeMan.h"
#include "script/Compiler.h"
#include "script/ExeInst.h"
#include "script/VM.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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

// The value a call left, as a number for the counter.
double numberOf(const ScriptValue& value)
{
    switch (value.kind())
    {
    case VK_FLOAT: return value.getFloat();
    case VK_DOUBLE: return value.getDouble();
    default: return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(value.m_uPayload)));
    }
}

void callScript(benchmark::State& state, const SScriptCall& call)
{
    CExpCompiler compiler((std::filesystem::temp_directory_path() / "bench_exp.log").string().c_str());
    CECodeMan units(&compiler, LF_COMPILE);
    CExpVM vm;
    vm.setLogPath((std::filesystem::temp_directory_path() / "bench_exp.log").string());

    // Source paths are relative to the working folder, as in the game.
    const std::string path = std::filesystem::relative(call.m_sPath).string();
    CECodeUnit* unit = units.loadCode(path, LF_COMPILE);
    std::string errors;
    compiler.flushErrors(&errors);
    if (!unit)
    {
        state.SkipWithError(("compile failed: " + path + "\n" + errors).c_str());
        return;
    }
    CExeInst instance(unit);
    if (!vm.call(&instance, 0, nullptr, nullptr, 0))
    {
        state.SkipWithError("top-level code failed");
        return;
    }
    const int32_t entry = unit->findFunction(call.m_sFunction.c_str(), 0);
    if (entry < 0)
    {
        state.SkipWithError(("no function " + call.m_sFunction + "() without arguments").c_str());
        return;
    }

    ScriptValue result{};
    for (auto _ : state)
    {
        if (!vm.call(&instance, entry, &result, nullptr, 0))
        {
            state.SkipWithError("call failed");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.counters["result"] = numberOf(result);
}

std::filesystem::path samplesFolder()
{
    return std::filesystem::path(__FILE__).parent_path() / "scripts";
}
} // namespace

int main(int argc, char** argv)
{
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
        const char* const samples[] = {"fib.txt", "loops.txt", "arrays.txt", "strings.txt", "native.txt"};
        for (const char* sample : samples)
            calls.push_back({(samplesFolder() / sample).string(), "Run", 0});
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
