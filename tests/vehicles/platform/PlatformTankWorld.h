#pragma once
// The world of the platform tank tests: the platform vehicle tests' host,
// a platform tank built from configuration text with its driver seated and
// attach sites 1 to 4 for its turrets and crew places, turrets with fake
// guns, and ejection places with a crew member.
#include "tests/turrets/TurretTestDoubles.h"
#include "tests/vehicles/platform/PlatformVehicleWorld.h"

#include "vehicles/platform/CrewPlaces.h"
#include "vehicles/platform/EjectorController.h"
#include "vehicles/platform/PlatformTank.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace platform_tank_test
{
using namespace SimulationSystem;
using platform_test::CCrewBot;
using platform_vehicle_test::CVehicleHost;

using CTankProbe = CPlatformTank;

// The vehicle tests' host that also keeps the arguments of crew events.
class CTankHost : public CVehicleHost
{
public:
    void sendCrewEventWith(const char* key, int32_t speakerId, int32_t recipients, bool localOnly,
                           const char* arguments) override
    {
        sendCrewEvent(key, speakerId, recipients, localOnly);
        eventArguments.emplace_back(arguments ? arguments : "");
    }
    void sendCommandPhrase(const char* text, int32_t speakerId, int32_t addresseeId, const float position[4],
                           const char* values) override
    {
        phrases.push_back({text ? text : "", speakerId, addresseeId, {position[0], position[1], position[2]},
                           values ? values : ""});
    }
    struct SPhrase
    {
        std::string text;
        int32_t speaker;
        int32_t addressee;
        std::array<float, 3> position;
        std::string values;
    };
    std::vector<std::string> eventArguments;
    std::vector<SPhrase> phrases;
};

// A fake gun that records the ammunition blocks a set loads into it.
class CAmmoGun : public CFakeGun
{
public:
    void loadAmmoConfig(const CFGREADER* const* blocks, int32_t count) override
    {
        (void)blocks;
        loads.push_back(count);
    }
    std::vector<int32_t> loads;
};
inline std::unique_ptr<CTurretsGun> makeAmmoGun() { return std::make_unique<CAmmoGun>(); }

// A turret whose configuration is its text.
class CTextTurret : public CTurret
{
public:
    CTextTurret(int32_t gid, ISimulationHost* host, CFGREADER& reader) : CTurret(gid, 7u, host), m_Reader(reader) {}
    CFGREADER* getConfig() const override { return &m_Reader; }

private:
    CFGREADER& m_Reader;
};

// A turret on the tank: its configuration from text, fake guns, a crew
// member on its seat when asked.
struct STankTurret
{
    STankTurret(CVehicleHost& host, int32_t gid, const std::string& text = "TurretsPos { }\nTurretsGun { }\n")
        : host(host)
    {
        setTurretGunMaker(&makeAmmoGun);
        const std::string withSites = text + "\nattach 0 { }\nattach 1 { }\n";
        reader.ParseText(withSites.c_str(), withSites.size(), "turret.txt");
        body = std::make_unique<CTextTurret>(gid, &host, reader);
        body->init(&reader, SObjectAttr{});
        host.add(body.get());
    }
    ~STankTurret()
    {
        if (crew)
            body->detachChild(crew.get());
        host.objects.erase(body->getGID());
        body->uninit();
        setTurretGunMaker(nullptr);
    }
    CCrewBot& seat(int32_t gid, bool human)
    {
        crew = std::make_unique<CCrewBot>(host, gid);
        body->attachChild(crew.get(), 0);
        crew->setPlayerControlled(human);
        return *crew;
    }
    void set(int32_t id, uint32_t value) { body->setCommandValue(id, value, 0); }
    CAmmoGun& gun(int32_t index) { return *static_cast<CAmmoGun*>(body->getGun(index)); }
    CTurret* operator->() { return body.get(); }

    CVehicleHost& host;
    CFGREADER reader;
    std::unique_ptr<CTurret> body;
    std::unique_ptr<CCrewBot> crew;
};

// An ejection place from text with a crew member on its seat.
struct SEjectionPlace
{
    SEjectionPlace(CVehicleHost& host, int32_t gid, const std::string& text = "") : host(host)
    {
        const std::string config = "attach 0 { }\n" + text;
        reader.ParseText(config.data(), config.size(), "EjectionPlace.txt");
        body = std::make_unique<CEjectionPlace>(gid, 9u, &host);
        initialised = body->init(&reader, SObjectAttr{});
        host.add(body.get());
        crew = std::make_unique<CCrewBot>(host, gid + 1);
        body->attachChild(crew.get(), 0);
    }
    ~SEjectionPlace()
    {
        body->detachChild(crew.get());
        host.objects.erase(body->getGID());
        body->uninit();
    }
    CEjectionPlace* operator->() { return body.get(); }

    CVehicleHost& host;
    CFGREADER reader;
    std::unique_ptr<CEjectionPlace> body;
    std::unique_ptr<CCrewBot> crew;
    bool initialised = false;
};

// A platform tank from configuration text, its driver seated at site 0
// (the player's when human) and sites 1 to 4 free unless its text declares them.
struct STank
{
    static constexpr int32_t kGid = 0x1000;
    static constexpr int32_t kDriverGid = 0x2000;

    STank(CVehicleHost& host, const std::string& text = "", bool human = true)
        : host(host), body(std::make_unique<CTankProbe>(kGid, 77u, &host))
    {
        // The test's keys before the free sites: its own site blocks win.
        const std::string config = "attach 0 { }\n" + text + "\nattach 1 { }\nattach 2 { }\nattach 3 { }\nattach 4 { }\n";
        reader.ParseText(config.data(), config.size(), "PlatformTank.txt");
        initialised = body->init(&reader, SObjectAttr{});
        host.add(body.get());
        driver = std::make_unique<CCrewBot>(host, kDriverGid);
        body->attachChild(driver.get(), 0);
        driver->setPlayerControlled(human);
    }
    ~STank()
    {
        for (CPhysicsBody* child : attached)
            body->detachChild(child);
        body->detachChild(driver.get());
        host.objects.erase(body->getGID());
        body->uninit();
    }
    void attach(CPhysicsBody* child, int32_t site)
    {
        body->attachChild(child, site);
        attached.push_back(child);
    }
    void detach(CPhysicsBody* child)
    {
        body->detachChild(child);
        std::erase(attached, child);
    }
    void step(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            body->simulate(0.02f);
            body->updateWorldTransforms();
            body->rotateRenderRecords();
            body->updateImages(nullptr, 0.0f, nullptr);
        }
    }
    void stepTo(int32_t tick)
    {
        while (body->getBodyTicks() < tick)
            step();
    }
    CTankProbe* operator->() { return body.get(); }
    CPhysDevice* device(size_t index) const
    {
        return index < body->getDevices().size() ? body->getDevices()[index].get() : nullptr;
    }
    // The last status record of the tank's kind posted to the game thread.
    std::string lastRecord() const
    {
        const auto outs = host.outsOf(CPlatformTank::kTankStatusKind);
        return outs.empty() ? std::string() : outs.back().data;
    }

    CVehicleHost& host;
    CFGREADER reader;
    std::unique_ptr<CTankProbe> body;
    std::unique_ptr<CCrewBot> driver;
    std::vector<CPhysicsBody*> attached;
    bool initialised = false;
};

template <class T> T read(const std::string& record, size_t at)
{
    T value{};
    if (record.size() >= at + sizeof(T))
        std::memcpy(&value, record.data() + at, sizeof(T));
    return value;
}
} // namespace platform_tank_test
