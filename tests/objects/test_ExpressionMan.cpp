/*
 * Tests CExpressionMan, which compiles script sources into .scb units or reads finished ones,
 * depending on the flag given at construction. The fixture's buildUnits fills LuaScripts/scb, and
 * the tests check the files, the collected errors and the compiler's settings. Errors wait in the
 * manager until flushCompileErrors hands them out. The last case needs no files: it runs one
 * assembled unit for two owners in turn on the manager's shared instance.
 */
#include "objects/ExpressionMan.h"
#include "objects/GameScript.h"
#include "objects/ScriptCompiler.h"

#include "ScriptedFixture.h"

#include "base/CommonRecord.h"

#include "script/Preprocessor.h"

#include "tests/script/Assembler.h"
#include "tests/support/SettingsScope.h"


using namespace SimulationSystem;
namespace fs = std::filesystem;

TEST_F(ScriptedObjectTest, Mode7CompilesAndWritesEveryConfigurationsScriptsAndTheirDevices)
{
    buildUnits();
    for (const char* unit : {"scripted", "param_update", "failing", "body", "gearbox", "clutch"})
        EXPECT_TRUE(fs::exists(fs::path("LuaScripts/scb") / (std::string(unit) + ".scb"))) << unit;
    // Blocks of another kind are not entered.
    EXPECT_FALSE(fs::exists("LuaScripts/scb/engine.scb"));
}

TEST_F(ScriptedObjectTest, Mode2ReadsUnitsOnlyAndReportsAMissingUnitOnce)
{
    CExpressionMan reading(true);
    // Objects find their manager through the host, so it has to be set before the first create.
    host.expressionMan = &reading;
    CSimulated* object = create(kScripted);
    ASSERT_NE(object, nullptr);
    // A missing unit does not stop the object from being created; it just has no script instance.
    EXPECT_EQ(object->getScriptInstance(), nullptr);
    CSimulated* same = create("LuaScripts/WorldObjects/SameScript.txt");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->getScriptInstance(), nullptr);
    std::string text = "untouched";
    // Two objects lacked the unit, but one line is reported. The flush replaces the text, and the
    // second one finds nothing, returns false and leaves its argument alone.
    ASSERT_TRUE(reading.flushCompileErrors(text));
    EXPECT_EQ(text, "file not found: 'LuaScripts\\scb\\scripted.scb'\n");
    EXPECT_EQ(readFile("exp.log"), "file not found: 'LuaScripts\\scb\\scripted.scb'\n");
    // Reading must not fall back to compiling, which would have left this file behind.
    EXPECT_FALSE(fs::exists("LuaScripts/scb/scripted.scb"));
    text = "untouched";
    EXPECT_FALSE(reading.flushCompileErrors(text));
    EXPECT_EQ(text, "untouched");
}

TEST_F(ScriptedObjectTest, DebugSwitchPredefinesDebugAndMakesOlderUnitsStale)
{
    buildUnits();
    const std::string before = readFile("LuaScripts/scb/scripted.scb");
    CSettingsScope store;
    CCommonRecord<int> debug("system\\sdebug", 0);
    // The switch takes effect when precompileConfigs runs, so it is set before that call.
    debug.setValue(1);
    CExpressionMan compiling(false);
    compiling.precompileConfigs(configPaths());
    EXPECT_EQ(compiling.getScriptCompiler()->preprocessor().m_PredefinedMacros.count("_DEBUG"), 1u);
    std::string errors;
    EXPECT_FALSE(compiling.flushCompileErrors(errors)) << errors;
    // Compiled again with another definitions stamp.
    EXPECT_NE(readFile("LuaScripts/scb/scripted.scb"), before);

    // Switched off again, the next precompile starts from no definitions.
    debug.setValue(0);
    // The empty list names no configuration, yet the macros are still set up anew, so _DEBUG is
    // gone.
    compiling.precompileConfigs({});
    EXPECT_TRUE(compiling.getScriptCompiler()->preprocessor().m_PredefinedMacros.empty());
}

TEST_F(ScriptedObjectTest, ManagerFoldersModesAndVersion)
{
    CExpressionMan reading(true), compiling(false);
    EXPECT_EQ(reading.getMode(), 2u);
    EXPECT_EQ(compiling.getMode(), 7u);
    EXPECT_EQ(reading.getUnitFolder(), "LuaScripts\\scb\\");
    EXPECT_EQ(reading.getScriptCompiler()->preprocessor().includeFolder(), "LuaScripts\\scommon\\");
    EXPECT_EQ(reading.getScriptCompiler()->getVersion(), 9493);
    // A stamp of 0 stands for a source that does not exist.
    EXPECT_EQ(reading.getScriptCompiler()->getSourceStamp("LuaScripts/no/such.txt"), 0u);
    EXPECT_NE(reading.getScriptCompiler()->getSourceStamp("LuaScripts/Scripts/body.txt"), 0u);
    EXPECT_EQ(reading.getScriptCompiler()->openSource("LuaScripts/no/such.txt"), nullptr);
    // Backslashes and different case still find the body.txt stamped above.
    EXPECT_NE(reading.getScriptCompiler()->openSource("luascripts\\scripts\\BODY.txt"), nullptr);
    EXPECT_FALSE(reading.callScriptFunction(nullptr, 0, nullptr, nullptr, 0));
}

TEST_F(ScriptedObjectTest, SharedInstanceRunsAUnitForItsOwnerAndKeepsIt)
{
    CExpressionMan man(true);
    CTestSimObject first(5 << 10, &host), second(6 << 10, &host);
    // Units read or compiled by the manager bind externals to the running owner.
    CECodeUnit unit(man.getScriptCompiler());
    unit.m_includes.push_back({"scripts\\condition.scr", 0, 0});
    CTestAssembler a(unit);
    a.ref(REF_EXTERN_VAR, "Id");
    a.finish();
    ScriptValue result{};
    // The run makes first the owner, so Id yields 5120. The owner stays set until the next run
    // replaces it, and the same unit then yields 6144.
    ASSERT_TRUE(man.runOnSharedInstance(&first, &unit, &result));
    EXPECT_EQ(result.m_uPayload, static_cast<uint64_t>(5 << 10));
    EXPECT_EQ(man.getSharedInstance()->getOwner(), &first);
    ASSERT_TRUE(man.runOnSharedInstance(&second, &unit, &result));
    EXPECT_EQ(result.m_uPayload, static_cast<uint64_t>(6 << 10));
    // The owner's caches are its own per unit: each object resolved index 0 once.
    EXPECT_EQ(first.getVariableCacheSize(&unit), 1);
    EXPECT_EQ(second.getVariableCacheSize(&unit), 1);
    // A null unit is refused with false, even with a valid owner.
    EXPECT_FALSE(man.runOnSharedInstance(&first, nullptr, &result));
}
