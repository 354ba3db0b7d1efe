#pragma once
// Doubles for the flight command monitor tests: aircraft that record the
// messages they receive and pass them to their monitor (as a body hands its
// messages to its command monitor), a body attached to an aircraft that
// records the commands passed on to it, a player's input controller whose
// buttons the test presses, and a flight of aircraft each with its pilot,
// AI and monitor.
#include "tests/ai/plane/monitor/PictureTestHost.h"
#include "tests/support/ScratchFolder.h"

#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/controller/PlaneInputController.h"
#include "ai/plane/monitor/FokkerDr1Monitor.h"

#include "platform/input/ControlValue.h"
#include "platform/physics/Instruments.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace monitor_test
{
using namespace SimulationSystem;

// The host keeps the mission records the aircraft report, whole.
class CMonitorHost : public picture_test::CPictureHost
{
public:
    struct SReport
    {
        int32_t key;
        int32_t objectId;
        MissionManagerSpace::SWorldMessage record;
    };
    bool routeMissionMessage(int32_t kind, CGameObject* object, int32_t mspmKind, const SScenarioMessage* message) override
    {
        (void)mspmKind;
        SReport report{kind, object ? object->getGID() : -1, {}};
        std::memcpy(report.record.bytes, message, sizeof report.record.bytes);
        reports.push_back(report);
        return true;
    }
    // The kinds reported, in order.
    std::vector<int32_t> reportedKinds() const
    {
        std::vector<int32_t> kinds;
        for (const SReport& r : reports)
            kinds.push_back(r.record.getKind());
        return kinds;
    }
    int32_t getLocalPlayerCountry() const override { return playerCountry; }
    void sendPositionReport(int32_t objectId, const double position[3]) override
    {
        positionReports.push_back({objectId, position[0], position[1], position[2]});
    }
    struct SPositionReport
    {
        int32_t objectId;
        double x, y, z;
        bool operator==(const SPositionReport&) const = default;
    };
    // The radio monitor's phrases with their arguments.
    struct SChatPhrase
    {
        std::string key;
        int32_t speaker;
        int32_t addressee;
        bool hasPosition;
        double position[3];
        int32_t addressing;
    };
    void sendChatPhrase(const char* key, int32_t speakerId, int32_t addresseeId, const double relative[3],
                        int32_t addressing) override
    {
        SChatPhrase phrase{key, speakerId, addresseeId, relative != nullptr, {0, 0, 0}, addressing};
        if (relative)
            std::copy(relative, relative + 3, phrase.position);
        chatPhrases.push_back(phrase);
    }
    std::vector<SReport> reports;
    std::vector<SPositionReport> positionReports;
    std::vector<SChatPhrase> chatPhrases;
    int32_t playerCountry = 201;
};

// An aircraft that records what it is told and passes it to its monitor.
class CMonitorPlane : public picture_test::CPicturePlane
{
public:
    using CPicturePlane::CPicturePlane;
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override
    {
        received.push_back({senderId, message->m_uKind, message->m_iParam1, message->m_iParam2, {}});
        if (monitor)
            monitor->receiveCustomMessage(senderId, message);
    }
    int count(uint32_t kind) const
    {
        int n = 0;
        for (const auto& r : received)
            n += r.kind == kind;
        return n;
    }
    // Gun rounds and cargo as the test gives them: armed and loaded unless
    // it says otherwise.
    int32_t getAmmoCount() const override { return ammo; }
    bool hasCargo() const override { return cargo; }
    CFokkerDr1Monitor* monitor = nullptr;
    std::vector<flight_test::CTestPilot::SReceived> received;
    // Instruments (the fuel the laws read) only when the test turns them on.
    const Kestrin::SInstruments* getInstruments() const override { return withInstruments ? &instruments : nullptr; }
    float getEAS() const override { return eas; }
    float getFuelCapacity() const override { return fuel; }
    uint8_t isFireOnBoard() const override { return onFire ? 1 : 0; }
    double getStructureLife() const override { return structureLife; }
    float fuel = 1;
    bool onFire = false;
    double structureLife = 1;
    const SPlanePerformance& getPerformance() const override { return performance; }
    int32_t ammo = 100;
    bool cargo = true;
    bool withInstruments = false;
    Kestrin::SInstruments instruments{};
    float eas = 0;
    SPlanePerformance performance;
};

// A body attached to an aircraft (a turret, a gunner's place) that records
// the commands it is passed.
class CCarriedBody : public CPhysicsBody
{
public:
    CCarriedBody(CMonitorHost& host, int32_t gid) : CPhysicsBody(gid, 81, &host, GOT_VEHICLE_TURRET) {}
    void propagateCommand(const SScenarioMessage* command) override { kinds.push_back(command->m_iMspmKind); }
    std::vector<int32_t> kinds;
};

// The player's controller: the buttons the test holds answer the
// aircraft's control look-ups.
class CTestInputController : public CPlaneInputController
{
public:
    CTestInputController(CMonitorHost& host, int32_t gid) : CPlaneInputController(gid, &host)
    {
        const char text[] = "controlledtype = GOT_PLANE\nartificial = 0\n";
        config.ParseText(text, sizeof text - 1, "PlaneInputController.txt");
        EXPECT_TRUE(init(&config, SObjectAttr{}));
    }
    inputinterface::IControlValue* getInputItem(int32_t, int32_t controlId) override
    {
        auto found = buttons.find(controlId);
        return found == buttons.end() ? nullptr : found->second.get();
    }
    // One press since the previous step.
    void press(int32_t controlId)
    {
        auto& button = buttons[controlId];
        if (!button)
            button = std::make_unique<inputinterface::ButtonValue>(inputinterface::CONTROL_BUTTON, "test", nullptr);
        button->setValue(static_cast<char>(1 << inputinterface::BUTTON_PRESSES_SHIFT));
    }
    void releaseAll()
    {
        for (auto& [id, button] : buttons)
            button->setValue(0);
    }
    CFGREADER config;
    std::map<int32_t, std::unique_ptr<inputinterface::ButtonValue>> buttons;
};

// An aircraft with its pilot, the pilot's AI (active) and its monitor.
struct SFlightPlane : flight_test::SAICrewOf<CMonitorPlane>
{
    SFlightPlane(CMonitorHost& host, int32_t gid, int16_t country = 101)
        : SAICrewOf(host, gid, country), monitor(gid + 3, &host)
    {
        EXPECT_TRUE(initAI("controlledtype = GOT_PLANE\nartificial = 1\n"));
        ai.setSkillLevel(4);
        pilot.addController(&ai);
        EXPECT_TRUE(pilot.selectController(true));
        monitor.setOwnerBody(&plane);
        plane.monitor = &monitor;
    }
    ~SFlightPlane()
    {
        plane.monitor = nullptr;
        monitor.uninit();
    }
    // A mission command with its key.
    void command(int32_t key, const MissionManagerSpace::SWorldMessage& record)
    {
        monitor.onMissionCommand(key, reinterpret_cast<const SScenarioMessage*>(record.bytes));
    }
    // Monitor steps of dt each (the base's simulate: channels, reports).
    void run(int steps, float dt = 0.02f)
    {
        for (int i = 0; i < steps; ++i)
            monitor.simulate(dt);
    }
    void tell(uint32_t kind, int32_t a, int32_t b, int32_t sender = -1)
    {
        SObjectMessage message;
        message.m_uKind = kind;
        message.m_iParam1 = a;
        message.m_iParam2 = b;
        monitor.receiveCustomMessage(sender, &message);
    }
    CFokkerDr1Monitor monitor;
};

// A command record: kind, task byte, the object id at 16.
inline MissionManagerSpace::SWorldMessage makeCommand(int32_t kind, bool task = true, int32_t objectId = 0)
{
    MissionManagerSpace::SWorldMessage record;
    record.setKind(kind);
    record.set<uint8_t>(FlightCommand::kTaskByte, task ? 1 : 0);
    record.setI32(FlightCommand::kObjectId, objectId);
    return record;
}
inline void setPoint(MissionManagerSpace::SWorldMessage& record, double x, double y, double z)
{
    record.setF64(FlightCommand::kPoint, x);
    record.setF64(FlightCommand::kPoint + 8, y);
    record.setF64(FlightCommand::kPoint + 16, z);
}

class MonitorFixture : public ::testing::Test
{
protected:
    void SetUp() override { picture_test::enterTestMission(host, m_folder); }
    void TearDown() override { m_folder.reset(); }
    // A flight group of those aircraft, the first leading.
    std::unique_ptr<flight_test::CTestGroup> group(int32_t gid, const std::vector<CPhysicsBody*>& members)
    {
        return flight_test::CTestGroup::of(host, gid, members);
    }

    CMonitorHost host;
    std::optional<CWorkingFolder> m_folder;
};
} // namespace monitor_test
