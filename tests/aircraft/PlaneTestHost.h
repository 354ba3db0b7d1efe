#pragma once
// Aircraft tests run in a scratch copy of the shipped aircraft data (object
// configurations, AI profiles, hit models) with the shipped physics types
// loaded; a recorder keeps every fault report; an aircraft under test is
// built from configuration text as the factory builds it.
#include "tests/objects/DamageTestHost.h"
#include "tests/support/ScratchFolder.h"

#include "aircraft/Plane.h"

#include "platform/common/CfgPool.h"
#include "platform/core/GlobalError.h"
#include "platform/physics/AeroplaneType.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace aircraft_test
{
inline std::filesystem::path shippedData()
{
    return std::filesystem::path(GAME_TEST_DATA) / "../../../data";
}

using test_support::readFile;

inline std::string fixture(const char* name)
{
    return readFile(std::filesystem::path(GAME_TEST_DATA) / name);
}

// Keeps every report of the global error object while it lives, as
// "function: text (result code)".
class CReports : public CError
{
public:
    CReports() : m_previous(CGlobalError::ms_pErr) { CGlobalError::ms_pErr = this; }
    ~CReports() override { CGlobalError::ms_pErr = m_previous; }
    CReports(const CReports&) = delete;
    CReports& operator=(const CReports&) = delete;
    size_t countOf(const std::string& part) const
    {
        return static_cast<size_t>(std::count_if(texts.begin(), texts.end(),
                                                 [&](const std::string& t) { return t.find(part) != std::string::npos; }));
    }
    std::vector<std::string> texts;

protected:
    void report(const std::string& function, const std::string& text) override { texts.push_back(function + ": " + text); }

private:
    CError* m_previous;
};

// The scratch data folder for the whole run, with the shipped types loaded.
class CAircraftDataEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        // One folder per test program run: ctest runs several at once.
        m_scratch.emplace(fs::path(::testing::TempDir()) / ("aircraft_data_" + std::to_string(std::random_device{}())));
        const fs::path shipped = shippedData();
        for (const char* folder : {"LuaScripts/WorldObjects/Planes", "LuaScripts/AI", "graphics/Planes"})
        {
            fs::create_directories(folder);
            fs::copy(shipped / folder, folder, fs::copy_options::recursive);
        }
        std::string error;
        ASSERT_TRUE(Kestrin::CAeroplaneTypes::instance().loadTypes((shipped / "Physics").c_str(), error)) << error;
    }
    void TearDown() override
    {
        Kestrin::CAeroplaneTypes::instance().clear();
        m_scratch.reset();
    }

private:
    std::optional<CScratchFolder> m_scratch;
};

inline const bool g_environment =
    (::testing::AddGlobalTestEnvironment(new CAircraftDataEnvironment), true);

// The shipped configuration of a type ("pipit", "heron") as text.
inline std::string shippedConfig(const char* name)
{
    return readFile(std::string("LuaScripts/WorldObjects/Planes/") + name + ".txt");
}

// An aircraft from configuration text, registered with the host; uninit
// runs when it goes.
struct SPlane
{
    SPlane(CDamageHost& host, const std::string& text, bool replica = false, int16_t country = 101,
           int32_t gid = 0x1400)
        : host(host), plane(std::make_unique<SimulationSystem::CPlane>(gid, 77, &host))
    {
        reader.ParseText(text.data(), text.size(), "Plane.txt");
        if (replica)
            plane->setNetReplica();
        SimulationSystem::SObjectAttr attributes;
        attributes.m_CountryID = country;
        initialised = plane->init(&reader, attributes);
        host.add(plane.get());
    }
    ~SPlane()
    {
        host.objects.erase(plane->getGID());
        plane->uninit();
    }
    SPlane(const SPlane&) = delete;
    SPlane& operator=(const SPlane&) = delete;
    SimulationSystem::CPlane* operator->() { return plane.get(); }

    CDamageHost& host;
    CFGREADER reader;
    std::unique_ptr<SimulationSystem::CPlane> plane;
    bool initialised = false;
};
} // namespace aircraft_test
