#pragma once
// Doubles for the ship tests: a ship or submarine from a fixture file of
// tests/vehicles/ships/data on the land test host, on a sea 200 m deep or on
// a map of the test's, stepped as the simulation thread steps a root body;
// and a water world of the test's for the floating platform alone.
#include "tests/vehicles/LandTestWorld.h"

#include "vehicles/ships/OnWaterPlatform.h"
#include "vehicles/ships/Ship.h"
#include "vehicles/ships/Submarine.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/PhysicsRandom.h"
#include "tests/support/FileText.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

inline std::string shipFixture(const char* name)
{
    return test_support::readFile(GAME_TEST_FILE(name));
}

// A command's value as a float; NaN when the body has none.
inline float shipCommand(const SimulationSystem::CPhysicsBody& body, int32_t id)
{
    float value = std::nanf("");
    SimulationSystem::commandFloat(body, id, value);
    return value;
}

// The fixture with keys put into one section's block.
inline std::string withSectionKeys(std::string text, const char* section, const std::string& keys)
{
    const std::string head = std::string("Section ") + section + "\n{\n";
    const size_t at = text.find(head);
    if (at != std::string::npos)
        text.insert(at + head.size(), keys);
    return text;
}

// The last value of an argument in the list (-1: none).
inline float argOf(const SimulationSystem::TAnimationVals& list, int32_t id)
{
    float value = -1;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].m_iId == id)
            value = list[i].m_fValue;
    return value;
}

// The land test host with a list of bodies of the test's.
class CShipHost : public CLandHost
{
public:
    const CQuickVector<SimulationSystem::CPhysicsBody*>* getBodyList() const override { return &bodies; }
    CQuickVector<SimulationSystem::CPhysicsBody*> bodies;
};

// An aircraft where the test puts it, of a country, alive.
class CPlaneDouble : public SimulationSystem::CPhysicsBody
{
public:
    CPlaneDouble(CShipHost& host, int32_t gid, int16_t country, double x, double y, double z)
        : CPhysicsBody(gid, 77, &host, GOT_PLANE), host(host), at{x, y, z}
    {
        SimulationSystem::SObjectAttr attributes;
        attributes.m_CountryID = country;
        init(&reader, attributes);
        setInfoFlags(8);
        host.add(this);
        host.bodies.pushBack(this);
    }
    ~CPlaneDouble() override
    {
        host.objects.erase(getGID());
        uninit();
    }
    const double* getPosition() const override { return at; }
    CShipHost& host;
    CFGREADER reader;
    double at[3];
};

// The host on the open sea: a flat water map 200 m deep.
struct SShipHost
{
    SShipHost()
    {
        host.landscape().setFlatMap(0, true);
        host.landscape().setWaterDepth(200);
    }
    CShipHost host;
};

template <class T = SimulationSystem::CShip>
struct SShipRig : SShipHost
{
    // Extra lines before the fixture file's text (the first of a key wins).
    explicit SShipRig(const std::string& extra = "", const char* file = "/ship.txt", const char* section = "hull",
                      const std::string& sectionKeys = "", int16_t country = 101)
        : ship(0x3000, 77, &host)
    {
        const std::string text = extra + "\n" + withSectionKeys(shipFixture(file), section, sectionKeys);
        reader.ParseText(text.c_str(), text.size(), "ship.txt");
        SimulationSystem::SObjectAttr attributes;
        attributes.m_CountryID = country;
        initialised = ship.init(&reader, attributes);
        const double at[3] = {0, 0, 0};
        ship.setPosition(at);
        host.add(&ship);
    }
    ~SShipRig()
    {
        host.objects.erase(ship.getGID());
        ship.uninit();
    }
    void step(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            SimulationSystem::CPhysicsBody& body = ship;
            body.simulate(0.02f);
            ship.updateWorldTransforms();
            ship.rotateRenderRecords();
        }
    }
    double tilt() const { return std::acos(std::clamp(ship.up()[1], -1.0, 1.0)) * 57.29578; }
    double heading() const { return std::atan2(ship.forward()[2], ship.forward()[0]) * 57.29578; }

    CFGREADER reader;
    T ship;
    bool initialised = false;
};

// Water of the test's: a level surface, open water, a random sequence of
// the mission's kind and a tick the test sets.
class CFlatWater : public SimulationSystem::IWaterWorld
{
public:
    bool hasWater() const override { return true; }
    double waterHeight(double, double, int32_t) const override
    {
        ++queries;
        return level;
    }
    float waterFactor(double, double) const override { return factor; }
    int32_t drawRandom() override { return MissionManagerSpace::drawPhysicsRandom(random); }
    int32_t nowTick() const override { return tick; }

    double level = 0;
    float factor = 1;
    uint32_t random = 12345;
    int32_t tick = 0;
    mutable int queries = 0;
};

// A floating platform from configuration text.
struct SPlatformRig
{
    explicit SPlatformRig(const char* text)
    {
        reader.ParseText(text, std::strlen(text), "platform.txt");
        platform.initWater(&reader, &water);
    }
    CFGREADER reader;
    CFlatWater water;
    SimulationSystem::COnWaterPlatform platform;
};
