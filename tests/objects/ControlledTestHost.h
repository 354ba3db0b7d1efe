#pragma once
// Doubles for tests of controlled bodies: a host with a mission (weather,
// countries, landscape) and a daylight factor, a crew member whose control
// look-ups the test answers, a controlled body configured from text whose
// motion the test sets, and the telemetry device installed for a test.
#include "BodyTestHost.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/TypeCodes.h"

#include "platform/input/ControlValue.h"
#include "platform/input/Telemetry.h"
#include "platform/mission/Mission.h"
#include "tests/support/FileText.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class CControlledHost : public CBodyTestHost
{
public:
    MissionManagerSpace::MissionManager* getMissionManager() override { return withMission ? &missions : nullptr; }
    float getDaylightFactor() const override { return daylight; }

    // The texts of the configuration errors the bodies posted.
    std::vector<std::string> errorTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& [kind, text] : messages)
            if (kind == SimulationSystem::OUT_MSG_TEXT)
                texts.push_back(text);
        return texts;
    }

    // Crew-site answers, as the mission would send them to the clients.
    struct SSiteAnswer
    {
        int32_t code;
        SimulationSystem::SCrewSiteAnswer record;
    };
    void answerCrewSiteRequest(int32_t code, const SimulationSystem::SCrewSiteAnswer& record) override
    {
        siteAnswers.push_back({code, record});
    }

    MissionManagerSpace::MissionManager missions;
    bool withMission = false;
    float daylight = 1.0f;
    std::vector<SSiteAnswer> siteAnswers;
};

// A crew member whose active controller the test plays: items by control
// id, and every look-up recorded with the type code it came with.
class CCrewDouble : public SimulationSystem::CBot
{
public:
    struct SLookup
    {
        int32_t typeCode;
        int32_t controlId;
    };
    CCrewDouble(CControlledHost& host, int32_t gid) : CBot(gid, 78, &host, GOT_BOT) {}

    inputinterface::IControlValue* getControl(int32_t typeCode, int32_t controlId) override
    {
        lookups.push_back({typeCode, controlId});
        auto found = items.find(controlId);
        return found == items.end() ? nullptr : found->second;
    }
    bool writeControlValue(int32_t typeCode, int32_t controlId, const inputinterface::SControlState& value) override
    {
        writes.push_back({typeCode, controlId});
        written.push_back(value);
        return true;
    }
    bool readControlValue(int32_t typeCode, int32_t controlId) override
    {
        reads.push_back({typeCode, controlId});
        return readAnswer;
    }

    std::map<int32_t, inputinterface::IControlValue*> items;
    std::vector<SLookup> lookups, writes, reads;
    std::vector<inputinterface::SControlState> written;
    bool readAnswer = true;
};

// Attach sites every configured test body has.
constexpr const char* kTestSites = "attach 0 { }\nattach 1 { }\nattach 2 { }\nattach 3 { }\nattach 5 { }\nattach 6 { }\n";

// A controlled body from configuration text (or none) with the test sites,
// registered with the host; the test sets its root motion. uninit runs at
// the end of the test.
class CTestControlled : public SimulationSystem::CControlled, public STestPose
{
public:
    CTestControlled(CControlledHost& host, const char* text, int32_t gid = 0x1000, bool replica = false,
                    int32_t typeCode = GOT_PLANE)
        : CControlled(gid, 77, &host, typeCode), host(host)
    {
        if (replica)
            setNetReplica();
        if (text)
        {
            const std::string withSites = std::string(kTestSites) + text;
            reader.ParseText(withSites.c_str(), withSites.size(), "Controlled.txt");
        }
        init(text ? &reader : nullptr, SimulationSystem::SObjectAttr{});
        host.add(this);
    }
    ~CTestControlled() override
    {
        host.objects.erase(getGID());
        uninit();
    }
    void fillRootRenderState(SimulationSystem::SBodyRenderRecord& record) override { fillRoot(record); }

    CControlledHost& host;
    CFGREADER reader;
};

// A fixture file of tests/objects/data/controlled as text.
inline std::string controlledFixture(const char* name)
{
    return test_support::readFile(std::string(GAME_TEST_DATA) + "/controlled/" + name);
}

// Installs a recording telemetry device for its lifetime.
struct STelemetryInstalled
{
    STelemetryInstalled() { inputinterface::InputInterface::Instance().setTelemetryDevice(&device); }
    ~STelemetryInstalled() { inputinterface::InputInterface::Instance().setTelemetryDevice(nullptr); }
    inputinterface::CTelemetryDevice device;
};
