#pragma once
// A temporary copy of the scripted fixtures as the working directory, so
// that compiled units and logs are written there, with a factory over its
// configuration folder and a recording host.
#include "objects/ExpressionMan.h"
#include "objects/GameObjectFactory.h"
#include "objects/Simulated.h"

#include "TestHost.h"
#include "TestObjects.h"

#include "platform/win/MessageBox.h"

#include "tests/support/TestScratchFolder.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace scripted_fixture
{
using namespace SimulationSystem;
namespace fs = std::filesystem;

inline constexpr const char* kScripted = "LuaScripts/WorldObjects/Scripted.txt";

using test_support::readFile;

inline void noBox(const char*, const char*, uint32_t) {}

// Works in a temporary copy of the scripted fixtures, so that units and
// logs are written there.
class ScriptedObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch.emplace(testScratchPath("scripted_"));
        m_folder = m_scratch->path();
        fs::copy(std::string(GAME_TEST_DATA) + "/scripted", m_folder, fs::copy_options::recursive);
        // The installation's folder of compiled units.
        fs::create_directories("LuaScripts/scb");
        m_previousHook = win::setMessageBoxHook(noBox);
        factory = std::make_unique<CGameObjectFactory>(&host, "LuaScripts/WorldObjects/");
    }
    void TearDown() override
    {
        factory.reset();
        host.expressionMan = nullptr;
        win::setMessageBoxHook(m_previousHook);
        m_scratch.reset();
    }
    std::vector<std::string> configPaths() const
    {
        std::vector<std::string> paths;
        for (const auto& [hash, path] : factory->getConfigPaths())
            paths.push_back(path);
        return paths;
    }
    // Compiles every configuration's scripts into the unit folder.
    void buildUnits()
    {
        CExpressionMan compiling(false);
        compiling.precompileConfigs(configPaths());
        std::string errors;
        EXPECT_FALSE(compiling.flushCompileErrors(errors)) << errors;
    }
    CSimulated* create(const char* path)
    {
        SObjectAttr attributes;
        return dynamic_cast<CSimulated*>(factory->create(path, &attributes, nullptr));
    }

    CTestHost host;
    std::unique_ptr<CGameObjectFactory> factory;
    fs::path m_folder;

private:
    std::optional<CScratchFolder> m_scratch;
    win::MessageBoxHook m_previousHook = nullptr;
};
} // namespace scripted_fixture

using scripted_fixture::ScriptedObjectTest;
using scripted_fixture::kScripted;
using scripted_fixture::readFile;
