#pragma once
// The small world the vehicle AI's fuzz targets hand their orders and
// messages to: a host with a mission, a bare tank body and its driver.
#include "FuzzHost.h"

#include "ai/ground/vehicle/VehicleAI.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace vehicle_orders_fuzz
{
using namespace SimulationSystem;

class COrdersHost : public CFuzzHostBase
{
public:
    COrdersHost() { manager.createMission(); }
    MissionManagerSpace::MissionManager* getMissionManager() override { return &manager; }
    MissionManagerSpace::MissionManager manager;
};

class CTankBody : public CControlled
{
public:
    explicit CTankBody(COrdersHost& host, int32_t gid = 0x100) : CControlled(gid, 77, &host, GOT_TANK)
    {
        const std::string text = "attach 1 { }\n";
        m_Reader.ParseText(text.data(), text.size(), "tank.txt");
        CControlled::init(&m_Reader, SObjectAttr{});
    }

private:
    CFGREADER m_Reader;
};

class CDriver : public CBot
{
public:
    explicit CDriver(COrdersHost& host) : CBot(0x101, 77, &host, GOT_BOT) { CBot::init(&m_Reader, SObjectAttr{}); }

private:
    CFGREADER m_Reader;
};

// The tank's AI as the targets drive it: read from a fixed config, the
// driver seated in the tank's first site with the AI as its controller.
inline void seatDriverWithAI(CTankBody& tank, CDriver& driver, AI::CVehicleAI& ai)
{
    const std::string config = "controlledtype = GOT_TANK\nForceP = 1\nTurnP = 2\nCoeff = 1\nSearchDist = 20\n";
    CFGREADER reader;
    reader.ParseText(config.data(), config.size(), "VehicleAI.txt");
    ai.init(&reader, SObjectAttr{});
    tank.attachChild(&driver, 1);
    driver.setSeat(&tank, GOT_TANK);
    driver.addController(&ai);
    driver.selectController(true);
    ai.setCurrentType(GOT_TANK);
}

inline bool withinUnit(double v) { return std::isfinite(v) && v >= -1 && v <= 1; }
} // namespace vehicle_orders_fuzz
