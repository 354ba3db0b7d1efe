#pragma once
// The world of the platform vehicle tests: the drivetrain tests' host and
// device doubles, with the crew events, the chat radio and the object
// messages recorded; a platform truck built from configuration text with
// its driver seated, stepped as the simulation thread steps it; and crew
// places and group members that record what they are sent.
#include "tests/drivetrain/PlatformTestWorld.h"
#include "tests/support/Matching.h"

#include "vehicles/platform/PlatformVehicleClasses.h"

#include "objects/BodyReplication.h"
#include "objects/CommandMonitor.h"
#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/ObjectGroup.h"
#include "tests/support/AnimationArgs.h"

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform_vehicle_test
{
using namespace SimulationSystem;
using platform_test::CCrewBot;

struct SCrewEvent
{
    std::string key;
    int32_t speaker;
    int32_t recipients;
    bool local;
};

struct SChatRadio
{
    bool on;
    int32_t coalition;
};

class CVehicleHost : public platform_test::CPlatformHost
{
public:
    void sendCrewEvent(const char* key, int32_t speakerId, int32_t recipients, bool localOnly) override
    {
        events.push_back({key ? key : "", speakerId, recipients, localOnly});
    }
    bool setChatRadio(bool on, int32_t coalition) override
    {
        if (!hasChat)
            return false;
        radios.push_back({on, coalition});
        return true;
    }
    std::vector<std::string> eventKeys() const
    {
        std::vector<std::string> keys;
        for (const SCrewEvent& event : events)
            keys.push_back(event.key);
        return keys;
    }
    std::vector<SGui> guiOf(int32_t id) const
    {
        return matching(gui, [id](const SGui& message) { return message.id == id; });
    }

    std::vector<SCrewEvent> events;
    std::vector<SChatRadio> radios;
    bool hasChat = true;
};

// The platform truck with the object messages it receives recorded.
class CTruckProbe : public CPlatformTruck
{
public:
    using CPlatformTruck::CPlatformTruck;
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override
    {
        received.emplace_back(senderId, message ? message->m_uKind : 0u);
        CPlatformTruck::receiveCustomMessage(senderId, message);
    }
    std::vector<std::pair<int32_t, uint32_t>> received;
};

// A crew place or a group member: a controlled body with a damage part
// (its health the test sets), its configuration from text, recording the
// object messages it receives.
class CCrewPlace : public CControlled, public CDamage
{
public:
    CCrewPlace(CVehicleHost& host, int32_t gid, const std::string& config = "", int32_t type = GOT_VEHICLE_TURRET)
        : CControlled(gid, 80, &host, type), m_Host(host)
    {
        // The crew member's seat, then the test's keys.
        const std::string text = "attach 0 { }\n" + config;
        m_Reader.ParseText(text.data(), text.size(), "Place.txt");
        CControlled::init(&m_Reader, SObjectAttr{});
        CDamage::init(&m_Reader, this);
        host.add(this);
        setHealth(1.0f);
    }
    ~CCrewPlace() override
    {
        m_Host.objects.erase(getGID());
        CDamage::uninit();
        CControlled::uninit();
    }
    CFGREADER* getConfig() const override { return const_cast<CFGREADER*>(&m_Reader); }
    void setHealth(float health) { CDamage::setHealthCommand(this, health, 0); }
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override
    {
        received.emplace_back(senderId, message ? message->m_uKind : 0u);
    }
    std::vector<std::pair<int32_t, uint32_t>> received;

private:
    CVehicleHost& m_Host;
    CFGREADER m_Reader;
};

// A platform truck from configuration text, its driver seated at site 0
// (the player's when human); uninit at the end of the test.
struct SVehicle
{
    static constexpr int32_t kGid = 0x1000;
    static constexpr int32_t kDriverGid = 0x2000;

    SVehicle(CVehicleHost& host, const std::string& text, bool human = true, bool withDriver = true,
             bool replica = false)
        : host(host), body(std::make_unique<CTruckProbe>(kGid, 77u, &host))
    {
        if (replica)
            body->setNetReplica();
        // The driver's seat, then the test's keys.
        const std::string config = "attach 0 { }\n" + text;
        reader.ParseText(config.data(), config.size(), "PlatformTruck.txt");
        initialised = body->init(&reader, SObjectAttr{});
        host.add(body.get());
        if (withDriver)
        {
            driver = std::make_unique<CCrewBot>(host, kDriverGid);
            body->attachChild(driver.get(), 0);
            driver->setPlayerControlled(human);
        }
    }
    ~SVehicle()
    {
        if (driver)
            body->detachChild(driver.get());
        host.objects.erase(body->getGID());
        body->uninit();
    }
    void step(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            platform_test::stepAsThread(*body);
            // A press lasts one step.
            if (driver)
                for (auto& [id, item] : driver->items)
                    if (auto* button = inputinterface::asButton(item.get()))
                        button->setValue(static_cast<char>(button->getValue() & inputinterface::BUTTON_DOWN));
        }
    }
    // Steps until the body's tick counter reads tick.
    void stepTo(int32_t tick)
    {
        while (body->getBodyTicks() < tick)
            step();
    }
    void press(int32_t controlId)
    {
        if (driver)
            driver->setButton(controlId, true);
    }
    CTruckProbe* operator->() { return body.get(); }
    int32_t command(int32_t id) const
    {
        int32_t value = -1;
        return body->getCommand(id, &value) ? value : -1;
    }
    // A command as a float (NaN when absent).
    float commandValue(int32_t id) const { return platform_test::commandFloat(*body, id); }
    SDamageGroup* group(const char* name) const { return body->findByName(name); }
    template <class T> T* device(size_t index) const
    {
        return index < body->getDevices().size() ? dynamic_cast<T*>(body->getDevices()[index].get()) : nullptr;
    }

    CVehicleHost& host;
    CFGREADER reader;
    std::unique_ptr<CTruckProbe> body;
    std::unique_ptr<CCrewBot> driver;
    bool initialised = false;
};

// The value of an argument in a list; NaN when absent.
inline float argValue(const TAnimationVals& list, int32_t id)
{
    return test_support::argValue(list, id, std::numeric_limits<float>::quiet_NaN());
}
inline int argCount(const TAnimationVals& list, int32_t id)
{
    int count = 0;
    for (const SAnimationVal& value : list)
        count += value.m_iId == id ? 1 : 0;
    return count;
}
} // namespace platform_vehicle_test
