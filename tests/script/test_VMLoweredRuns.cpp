// Whole scripts run by the lowered form and with every instruction run by
// its handler: each run's outcome, its value, the run-time error lines and
// the statics the script left must be the same. Run is called three times,
// so that the later calls enter blocks specialised by the first (and those
// whose checks failed, specialised again).
#include "script/CodeMan.h"
#include "script/Compiler.h"
#include "script/ExeInst.h"
#include "script/Types.h"
#include "script/VM.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct SCallOutcome
{
    bool m_bCalled = false;
    uint8_t m_uKind = 0;
    // Holds 0 for a typed result, so the defaulted comparison then decides on m_bCalled and the
    // kind alone.
    uint64_t m_uPayload = 0;
    bool operator==(const SCallOutcome&) const = default;
};

struct SScriptOutcome
{
    bool m_bTopLevel = false;
    std::vector<SCallOutcome> m_calls;
    std::string m_sErrors;
    // Each static's storage, byte for byte.
    std::vector<std::vector<uint8_t>> m_statics;
};

// Builds its own compiler, unit manager, VM and instance, so two calls share no script state in
// memory. If the unit does not load, the default outcome comes back: m_bTopLevel false, everything
// else empty.
SScriptOutcome runScript(const std::string& name, bool handlersOnly)
{
    const std::string log = (fs::current_path() / "exp.log").string();
    CExpCompiler compiler(log.c_str());
    CECodeMan units(&compiler, LF_COMPILE);
    CExpVM vm;
    vm.setLogPath(log);
    vm.setHandlersOnly(handlersOnly);
    SScriptOutcome outcome;
    CECodeUnit* unit = units.loadCode(name, LF_COMPILE);
    if (!unit)
        return outcome;
    CExeInst instance(unit);
    // Entry 0 is the script's top level, run before any Run call. When it fails, the loop below
    // makes no calls, but errors and statics are still gathered.
    outcome.m_bTopLevel = vm.call(&instance, 0, nullptr, nullptr, 0);
    const int32_t entry = unit->findFunction("Run", 0);
    // A negative entry means there is no Run, which leaves m_calls empty. The rounds share one
    // instance, so a static changed in round 0 is seen in round 1. A failed call is recorded and
    // does not end the loop.
    for (int round = 0; outcome.m_bTopLevel && entry >= 0 && round < 3; ++round)
    {
        ScriptValue result{};
        SCallOutcome call;
        call.m_bCalled = vm.call(&instance, entry, &result, nullptr, 0);
        call.m_uKind = result.m_uKind;
        call.m_uPayload = result.kind() == VK_TYPED ? 0 : result.m_uPayload;
        outcome.m_calls.push_back(call);
    }
    vm.flushErrors(false, &outcome.m_sErrors);
    for (const CExeInst::SStatic& entry : instance.getStatics())
    {
        const ScriptValue* record = entry.m_pValue;
        std::vector<uint8_t> bytes;
        // A static without an address, storage or type still adds an empty vector, which keeps
        // index i on the same static in both outcomes.
        if (record && record->isAddress() && record->m_uPayload && record->m_pType)
        {
            bytes.resize(static_cast<size_t>(record->m_pType->getSize()));
            std::memcpy(bytes.data(), record->address<const void>(), bytes.size());
        }
        outcome.m_statics.push_back(bytes);
    }
    return outcome;
}

class VMLoweredRuns : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        m_folder = fs::path(testing::TempDir()) / (std::string("vm_lowered_") + GetParam());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        fs::copy_file(fs::path(GAME_TEST_DATA) / "runs" / (std::string(GetParam()) + ".txt"),
                      m_folder / (std::string(GetParam()) + ".txt"));
        // Saved before the switch so TearDown can return. Scripts are loaded by bare file name and
        // exp.log is placed in the current folder, so both depend on this change.
        m_previous = fs::current_path();
        fs::current_path(m_folder);
    }
    void TearDown() override
    {
        // Leave the folder first: some platforms refuse to delete the current directory.
        fs::current_path(m_previous);
        fs::remove_all(m_folder);
    }

    fs::path m_folder;
    fs::path m_previous;
};

TEST_P(VMLoweredRuns, LeaveWhatTheHandlersLeave)
{
    const std::string source = std::string(GetParam()) + ".txt";
    const SScriptOutcome handlers = runScript(source, true);
    const SScriptOutcome lowered = runScript(source, false);
    // Without this, two runs that both failed to load would compare equal and pass.
    ASSERT_TRUE(handlers.m_bTopLevel) << handlers.m_sErrors;
    EXPECT_EQ(lowered.m_bTopLevel, handlers.m_bTopLevel);
    // Fatal on mismatch, because the loop indexes both vectors by the handlers' size.
    ASSERT_EQ(lowered.m_calls.size(), handlers.m_calls.size());
    for (size_t i = 0; i < handlers.m_calls.size(); ++i)
        EXPECT_EQ(lowered.m_calls[i], handlers.m_calls[i]) << "call " << i;
    EXPECT_EQ(lowered.m_sErrors, handlers.m_sErrors);
    EXPECT_EQ(lowered.m_statics, handlers.m_statics);
}

// Each name is both the stem of a .txt file under runs and the test's suffix, so it must be unique
// and use only characters gtest accepts in names.
INSTANTIATE_TEST_SUITE_P(Scripts, VMLoweredRuns,
                         testing::Values("fib", "shifts", "arrays", "loops", "strings", "native", "mixed", "divide", "calls",
                                         "reals", "tables", "members", "cases", "switches", "bounds"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace
