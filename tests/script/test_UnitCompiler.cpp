// End to end: sources under LuaScripts\ are preprocessed, compiled, cached in
// LuaScripts\scb\, read back from the cache on the next start, and run.
#include "script/CodeMan.h"
#include "script/Compiler.h"
#include "script/ExeInst.h"
#include "script/Preprocessor.h"
#include "script/UnitCompiler.h"
#include "script/VM.h"

#include "tests/support/ScratchFolder.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Spelled with forward slashes and a capital, while the cached file checked below is plane.scb in
// lower case.
const char* const kPlane = "LuaScripts/WorldObjects/Plane.txt";

// The script manager of one start of the game: compiler, units and machine.
struct SScriptHost
{
    // The mode passed here limits what later loadCode calls may do, whatever flags they pass.
    // Folders and predefines are set in the body because they must be in place before the first
    // unit is loaded.
    explicit SScriptHost(int32_t sdebug, uint32_t mode = LF_COMPILE | LF_READ_CACHE | LF_WRITE_CACHE)
        : compiler((fs::current_path() / "exp.log").string().c_str()), units(&compiler, mode)
    {
        units.setUnitFolder("LuaScripts\\scb\\");
        compiler.preprocessor().setIncludeFolder("LuaScripts\\scommon");
        setScriptPredefines(compiler, sdebug);
        vm.setLogPath((fs::current_path() / "exp.log").string());
    }

    // Finds a static by the hash of its name and returns the low 32 bits of its payload. It
    // returns -1 when no entry with a value matches, so a static that really holds -1 looks the
    // same as a missing one.
    int32_t global(CExeInst& instance, const char* name)
    {
        const uint64_t hash = makeHashedName(name).hash();
        for (const CExeInst::SStatic& entry : instance.getStatics())
            if (entry.m_uKey == hash && entry.m_pValue)
            {
                // Works on a copy: fetchValue rewrites the value it is given, and the instance's
                // own static must stay as it is.
                ScriptValue value = *entry.m_pValue;
                if (value.kind() == VK_TYPED && value.m_pType)
                    value.m_pType->fetchValue(vm.getContext(), value);
                return int32_t(uint32_t(value.m_uPayload));
            }
        return -1;
    }

    // Declared before units, which is constructed with its address; members are destroyed in
    // reverse order, so the compiler also outlives the units.
    CExpCompiler compiler;
    CECodeMan units;
    CExpVM vm;
};

class UnitCompilerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The running test's name goes into the folder name, so the tests of this fixture don't
        // see each other's cache files.
        m_scratch.emplace(fs::path(testing::TempDir()) / (std::string("units_") + info->name()));
        fs::copy(fs::path(GAME_TEST_DATA) / "units", m_scratch->path(), fs::copy_options::recursive);
        fs::create_directories(m_scratch->path() / "LuaScripts" / "scb");
    }
    void TearDown() override { m_scratch.reset(); }

    std::optional<CScratchFolder> m_scratch;
};

TEST_F(UnitCompilerTest, CompiledCachedReadBackAndRun)
{
    {
        // This host lives in its own block, so it is gone before the next one starts and only the
        // file on disk can carry the unit over.
        SScriptHost first(0);
        CECodeUnit* unit = first.units.loadCode(kPlane, LF_COMPILE | LF_READ_CACHE | LF_WRITE_CACHE);
        std::string errors;
        first.compiler.flushErrors(&errors);
        ASSERT_NE(unit, nullptr) << errors;
        EXPECT_EQ(unit->m_uFormat, 0) << "compiled, not read";
        EXPECT_TRUE(fs::exists("LuaScripts/scb/plane.scb"));
        // Nothing reaches unused, and only unused reached helper.
        EXPECT_EQ(unit->findFunction("unused", -1), -1);
        EXPECT_EQ(unit->findFunction("helper", -1), -1);
        EXPECT_GT(unit->findFunction("scaled", 1), 0);
    }

    // The next start takes the unit from the cache.
    SScriptHost next(0);
    // Without LF_COMPILE a unit can only come from the cache, so a failed write above would show
    // here as null.
    CECodeUnit* unit = next.units.loadCode(kPlane, LF_READ_CACHE);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->m_uFormat, 4) << "read from the cached file";
    CExeInst instance(unit);
    // Entry 0 runs the unit's top-level code. It comes before the statics are read and before
    // OnUpdate is called.
    ASSERT_TRUE(next.vm.call(&instance, 0, nullptr, nullptr, 0));
    EXPECT_EQ(next.global(instance, "debugMode"), 0);

    const int32_t entry = unit->findFunction("OnUpdate", 1);
    ASSERT_GT(entry, 0);
    ScriptValue result{};
    const ScriptValue dt{3, VK_INT, nullptr};
    ASSERT_TRUE(next.vm.call(&instance, entry, &result, &dt, 1));
    EXPECT_EQ(int32_t(uint32_t(result.m_uPayload)), 6);
    // The same argument gives 6 and then 12, because the instance keeps its statics between calls.
    ASSERT_TRUE(next.vm.call(&instance, entry, &result, &dt, 1));
    EXPECT_EQ(int32_t(uint32_t(result.m_uPayload)), 12);
    EXPECT_EQ(next.global(instance, "calls"), 2);
    EXPECT_EQ(next.compiler.flushErrors(), 0);
}

TEST_F(UnitCompilerTest, DebugSettingMakesTheCacheStale)
{
    {
        SScriptHost first(0);
        ASSERT_NE(first.units.loadCode(kPlane, LF_COMPILE | LF_READ_CACHE | LF_WRITE_CACHE), nullptr);
    }
    SScriptHost debug(1);
    CECodeUnit* unit = debug.units.loadCode(kPlane, LF_COMPILE | LF_READ_CACHE | LF_WRITE_CACHE);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->m_uFormat, 0) << "compiled again under _DEBUG";
    CExeInst instance(unit);
    ASSERT_TRUE(debug.vm.call(&instance, 0, nullptr, nullptr, 0));
    EXPECT_EQ(debug.global(instance, "debugMode"), 1);

    // Cache only: the rewritten unit is used as it is.
    SScriptHost cacheOnly(0, LF_READ_CACHE);
    // The call asks for compiling too, but the host was made with LF_READ_CACHE alone. Its own
    // setting is 0, so reading debugMode as 1 proves both that the debug host rewrote the file and
    // that nothing was compiled here.
    CECodeUnit* cached = cacheOnly.units.loadCode(kPlane, LF_COMPILE | LF_READ_CACHE | LF_WRITE_CACHE);
    ASSERT_NE(cached, nullptr);
    CExeInst cachedInstance(cached);
    ASSERT_TRUE(cacheOnly.vm.call(&cachedInstance, 0, nullptr, nullptr, 0));
    EXPECT_EQ(cacheOnly.global(cachedInstance, "debugMode"), 1);
}

TEST_F(UnitCompilerTest, ErrorsReachTheLog)
{
    SScriptHost host(0);
    host.compiler.clearLog();
    EXPECT_EQ(host.units.loadCode("LuaScripts/WorldObjects/Broken.txt", LF_COMPILE | LF_READ_CACHE | LF_WRITE_CACHE),
              nullptr);
    EXPECT_EQ(host.units.loadCode("LuaScripts/WorldObjects/Missing.txt", LF_READ_CACHE), nullptr);
    // Both failed loads are still pending here, one from compiling and one from the cache lookup.
    // The flush has to come before the log is read, and the log was cleared first so that its
    // whole text can be compared.
    EXPECT_EQ(host.compiler.flushErrors(), 2);
    EXPECT_EQ(test_support::readFile("exp.log"), "worldobjects\\broken.txt (2): illegal break\n"
                          "file not found: 'LuaScripts\\scb\\missing.scb'\n");
}
} // namespace
