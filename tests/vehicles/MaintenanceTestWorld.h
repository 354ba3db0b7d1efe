#pragma once
// Doubles for the maintenance supply tests: a host with a mission (country
// 101 red, 201 blue) and a grid that answers with the bodies the test files
// in it, and maintenance vehicles configured from text.
#include "tests/objects/ControlledTestHost.h"

#include "vehicles/AttachedVehicle.h"

#include "objects/GridSearch.h"

#include "platform/common/CfgReader.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

class CMaintenanceHost : public CControlledHost, public SimulationSystem::IGridSearch
{
public:
    CMaintenanceHost()
    {
        withMission = true;
        MissionManagerSpace::Mission* mission = missions.createMission();
        mission->setCountryCoalition(101, 1);
        mission->setCountryCoalition(201, 2);
    }
    bool collectBodiesInArea(double, double, double, double,
                             CQuickVector<SimulationSystem::CPhysicsBody*>& out) override
    {
        out.clear();
        return true;
    }
    void queryGridCellAt(double x, double z, CQuickVector<SimulationSystem::CPhysicsBody*>& out,
                         uint32_t mask) override
    {
        asked = {x, z};
        askedMask = mask;
        out.clear();
        for (SimulationSystem::CPhysicsBody* body : grid)
            out.pushBack(body);
    }
    std::vector<SimulationSystem::CPhysicsBody*> grid;
    std::vector<double> asked;
    uint32_t askedMask = 0;
};

// A maintenance vehicle of a country at a point, filed in the host's grid.
struct SSupplier
{
    SSupplier(CMaintenanceHost& host, int16_t country, const double at[3], int32_t gid = 0x2000,
              const char* text = "class_name = \"CAttachedVehicle\"\n")
        : vehicle(gid, 77, &host)
    {
        reader.ParseText(text, std::strlen(text), "supplier.txt");
        SimulationSystem::SObjectAttr attributes;
        attributes.m_CountryID = country;
        vehicle.init(&reader, attributes);
        vehicle.setPosition(at);
        host.add(&vehicle);
        host.grid.push_back(&vehicle);
    }
    ~SSupplier() { vehicle.uninit(); }
    // Publishes the offer as the mission gives it: codes and radius.
    void offer(uint32_t word, uint32_t radius)
    {
        vehicle.setCommandValue(SimulationSystem::CMD_MAINTENANCE_SUPPLY, word, 2);
        vehicle.setCommandValue(SimulationSystem::CMD_MAINTENANCE_RADIUS, radius, 2);
    }
    CFGREADER reader;
    SimulationSystem::CAttachedVehicle vehicle;
};
