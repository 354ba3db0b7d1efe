// Instructions per second of the script machine on hand-assembled code: a
// counting loop, and a loop that calls a two-argument script function. The
// "result" counter is the loop's final value and must not change.
#include "tests/script/Assembler.h"

#include "script/ExeInst.h"
#include "script/ReferenceCreator.h"
#include "script/VM.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32_t kIterations = 100000;

// i = 0; while (i < kIterations) { body; i += 1; }  i
// 8 instructions per iteration without a body.
void assembleLoop(CTestAssembler& a, bool withCall)
{
    if (withCall)
        a.addFunction(); // add(a, b) { return a + b; }
    a.ldi(0);
    a.declare(REF_LOCAL, "i");
    a.label("loop");
    a.emit(OP_LDS, 1);
    a.ldi(kIterations);
    a.op(OP_LESS);
    a.jump(OP_BRZ_ER, "end");
    if (withCall)
    {
        // add(i, 1); the result is dropped.
        a.ldi(1);
        a.emit(OP_PUSH_ARG);
        a.emit(OP_LDS, 1);
        a.emit(OP_PUSH_ARG);
        a.call("add");
        a.emit(OP_ADD_SP, 2);
        a.emit(OP_REDUCE_EP);
    }
    a.ldi(1);
    a.emit(OP_LDS, 1);
    a.emit(OP_ASSIGN_ADD, 2);
    a.jump(OP_JUMP, "loop");
    a.label("end");
    a.emit(OP_LDS, 1);
    a.finish();
}

void runLoop(benchmark::State& state, bool withCall, int64_t instructionsPerIteration)
{
    CReferenceCreator compiler;
    CECodeUnit unit(&compiler);
    unit.m_includes.push_back({"bench.scr", 0, 0});
    CTestAssembler a(unit);
    assembleLoop(a, withCall);
    CExeInst instance(&unit);
    CExpVM vm;
    ScriptValue result{};
    for (auto _ : state)
    {
        if (!vm.evaluate(&unit, &instance, &result))
            state.SkipWithError("the script failed");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kIterations * instructionsPerIteration);
    state.counters["result"] = static_cast<double>(result.m_uPayload);
}

void BM_CountingLoop(benchmark::State& state) { runLoop(state, false, 8); }
// The loop's 8 plus 7 for the call site and 12 in the function.
void BM_CallLoop(benchmark::State& state) { runLoop(state, true, 8 + 7 + 12); }
} // namespace

BENCHMARK(BM_CountingLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallLoop)->Unit(benchmark::kMillisecond);
