// Scripts run twice: compiled fresh (which writes their .scb) and read back
// from that file by a new compiler, as on the next start of the game. Both
// runs must leave the same value of the same kind and the same run-time
// error lines; the value is also checked against what the script computes.
#include "script/CodeMan.h"
#include "script/Compiler.h"
#include "script/ExeInst.h"
#include "script/VM.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

// One run's outcome, copied out so that it outlives the compiler, units and machine, which are
// gone when runScript returns.
struct SRun
{
    bool m_bLoaded = false;
    bool m_bCalled = false;
    uint8_t m_uKind = 0;
    // The raw 64 bits, so two runs agree only when a real result matches to the last bit.
    uint64_t m_uPayload = 0;
    std::string m_sErrors;
};

// Loads the script with the given flags, runs its top-level code and its
// "Run", and keeps what came out.
SRun runScript(const std::string& name, uint32_t flags)
{
    const std::string log = (fs::current_path() / "exp.log").string();
    // Compiler, units and machine are local to each call, so only files on disk carry over from
    // the first run to the second.
    CExpCompiler compiler(log.c_str());
    CECodeMan units(&compiler, flags);
    CExpVM vm;
    vm.setLogPath(log);
    SRun run;
    CECodeUnit* unit = units.loadCode(name, flags);
    // Taken before the null check, so a failed load still returns with its messages for the
    // assertion to print.
    compiler.flushErrors(&run.m_sErrors);
    if (!unit)
        return run;
    run.m_bLoaded = true;
    CExeInst instance(unit);
    const int32_t entry = unit->findFunction("Run", 0);
    ScriptValue result{};
    // Code at 0 is the top level and goes first. If it fails, or "Run" was not found (a negative
    // entry), "Run" is not called and m_bCalled stays false.
    run.m_bCalled = vm.call(&instance, 0, nullptr, nullptr, 0) && entry >= 0 && vm.call(&instance, entry, &result, nullptr, 0);
    run.m_uKind = result.m_uKind;
    run.m_uPayload = result.m_uPayload;
    vm.flushErrors(false, &run.m_sErrors);
    return run;
}

struct SScript
{
    const char* m_pName;
    bool m_bCompletes;
    uint8_t m_uKind;
    double m_dValue; // what Run answers, when it completes
};

class VMCachedRuns : public testing::TestWithParam<SScript>
{
protected:
    // Each script gets an emptied folder of its own, so a .scb left by an earlier, interrupted
    // test cannot pass for one the fresh run wrote.
    void SetUp() override
    {
        m_folder = fs::path(testing::TempDir()) / (std::string("vm_cached_") + GetParam().m_pName);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        fs::copy_file(fs::path(GAME_TEST_DATA) / "runs" / (std::string(GetParam().m_pName) + ".txt"),
                      m_folder / (std::string(GetParam().m_pName) + ".txt"));
        m_previous = fs::current_path();
        fs::current_path(m_folder);
    }
    void TearDown() override
    {
        // Step out before deleting: Windows refuses to remove a process's current directory.
        fs::current_path(m_previous);
        fs::remove_all(m_folder);
    }

    // Reads a payload as a number. Signed integers use all 64 bits, so they must arrive
    // sign-extended: -130700 is 0xFFFFFFFFFFFE0174, while its low 32 bits alone would give
    // 4294836596.
    static double numberOf(uint8_t kind, uint64_t payload)
    {
        ScriptValue value{};
        value.m_uKind = kind;
        value.m_uPayload = payload;
        switch (value.kind())
        {
        case VK_FLOAT: return value.getFloat();
        case VK_DOUBLE: return value.getDouble();
        default:
            return value.isUnsigned() ? static_cast<double>(static_cast<uint32_t>(payload))
                                      : static_cast<double>(static_cast<int64_t>(payload));
        }
    }

    fs::path m_folder;
    fs::path m_previous;
};

TEST_P(VMCachedRuns, FreshAndCachedUnitsRunAlike)
{
    const SScript& script = GetParam();
    const std::string source = std::string(script.m_pName) + ".txt";
    const SRun fresh = runScript(source, LF_COMPILE | LF_WRITE_CACHE);
    ASSERT_TRUE(fresh.m_bLoaded) << fresh.m_sErrors;
    // The folder started without a .scb, so finding one shows that the first run wrote it.
    ASSERT_TRUE(fs::exists(std::string(script.m_pName) + ".scb"));
    const SRun cached = runScript(source, LF_READ_CACHE);
    ASSERT_TRUE(cached.m_bLoaded) << cached.m_sErrors;

    EXPECT_EQ(fresh.m_bCalled, script.m_bCompletes) << fresh.m_sErrors;
    EXPECT_EQ(cached.m_bCalled, fresh.m_bCalled);
    EXPECT_EQ(cached.m_sErrors, fresh.m_sErrors);
    if (!script.m_bCompletes)
    {
        // The reason is checked too, so a script that stops for some other error does not pass.
        // There is no result to compare after that.
        EXPECT_NE(fresh.m_sErrors.find("integer division by zero"), std::string::npos) << fresh.m_sErrors;
        return;
    }
    EXPECT_EQ(fresh.m_uKind, script.m_uKind);
    EXPECT_EQ(cached.m_uKind, fresh.m_uKind);
    EXPECT_EQ(cached.m_uPayload, fresh.m_uPayload);
    // Allows a few units in the last place, as the expected value is a decimal literal; the two
    // runs were compared exactly above.
    EXPECT_DOUBLE_EQ(numberOf(fresh.m_uKind, fresh.m_uPayload), script.m_dValue);
}

// The name picks the source file and also ends the test's name, so it must be unique and hold only
// letters, digits and underscores. For "divide", the kind and value are never read.
INSTANTIATE_TEST_SUITE_P(Scripts, VMCachedRuns,
                         testing::Values(SScript{"fib", true, VK_INT, 610}, SScript{"shifts", true, VK_INT, 13365582},
                                         SScript{"arrays", true, VK_INT, 1499500}, SScript{"loops", true, VK_INT, -130700},
                                         SScript{"strings", true, VK_INT, 690}, SScript{"native", true, VK_DOUBLE, 502503.75},
                                         SScript{"mixed", true, VK_DOUBLE, 6666.4721357452563}, SScript{"divide", false, VK_NULL, 0},
                                         SScript{"calls", true, VK_DOUBLE, 83878.0}, SScript{"reals", true, VK_DOUBLE, -569402.507579602},
                                         SScript{"tables", true, VK_DOUBLE, 37732.5}, SScript{"members", true, VK_DOUBLE, 1504.0},
                                         SScript{"cases", true, VK_INT, 1052}, SScript{"switches", true, VK_INT, 45768}),
                         [](const testing::TestParamInfo<SScript>& info) { return std::string(info.param.m_pName); });
} // namespace
