// The ground vehicle's update group: a truck under an AI driver that holds
// no button, whole and on its ground, steps on the workers (group 3); each
// thing that would reach past it and its crew keeps it in the serial group.
#include "GroundTestWorld.h"

#include "characters/BotTypes.h"
#include "objects/Controller.h"

#include "platform/common/CfgReader.h"
#include "platform/input/ControlIds.h"
#include "platform/input/ControlValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace SimulationSystem;

namespace
{
const double kOrigin[3] = {0, 0, 0};
constexpr int32_t kApart = 3;
constexpr int32_t kSerial = 2;
// The crew's way out; the lights are the truck's own.
constexpr int32_t kOut = inputinterface::controls::BC_EJECT;
constexpr int32_t kLights = inputinterface::controls::Landing_Lights;

class CDriverAI : public CController
{
public:
    CDriverAI(int32_t gid, ISimulationHost* host, const char* config) : CController(gid, host, GOT_VEHICLE)
    {
        CFGREADER reader;
        reader.ParseText(config, std::strlen(config), "driver.txt");
        initController(&reader, SObjectAttr{}, 0);
        inputItems().assign(inputinterface::CONTROL_TABLE_SIZE, nullptr);
        inputItems()[kOut] = &out;
        inputItems()[kLights] = &lights;
    }
    void createInputs() override {}
    inputinterface::ButtonValue out{inputinterface::CONTROL_BUTTON, "BC_EJECT", nullptr};
    inputinterface::ButtonValue lights{inputinterface::CONTROL_BUTTON, "Landing_Lights", nullptr};
};

class CDamagedTruck : public CTestTruck
{
public:
    using CTestTruck::CTestTruck;
    using CTestTruck::setCachedHealth;
};

class VehicleUpdateGroupTest : public ::testing::Test
{
protected:
    VehicleUpdateGroupTest()
    {
        crew.setInfoFlags(crew.getInfoFlags() | BOT_INFO_ALIVE);
        crew.setActionState(BOT_SEATED);
        EXPECT_TRUE(truck.object.attachChild(&crew, 0));
        crew.setSeat(&truck.object, GOT_VEHICLE);
        crew.addController(&ai);
        crew.addController(&human);
        EXPECT_TRUE(crew.selectController(true));
    }
    ~VehicleUpdateGroupTest() override
    {
        crew.removeController(&ai);
        crew.removeController(&human);
        truck.object.detachChild(&crew);
    }
    CLandHost host;
    SLand<CDamagedTruck> truck{host, "Mass = 2000\nMaxEngineForce = 10000\nattach 0 { }\n", kOrigin};
    CCrewDouble crew{host, 0x2400};
    CDriverAI ai{0x2500, &host, "artificial = 1\ncontrolledtype = GOT_VEHICLE\n"};
    CDriverAI human{0x2600, &host, "artificial = 0\ncontrolledtype = GOT_VEHICLE\n"};
};
} // namespace

TEST_F(VehicleUpdateGroupTest, AQuietTruckUnderItsAIDriverStepsOnTheWorkersAfterItsFirstTicks)
{
    truck.step(2);
    EXPECT_EQ(truck.object.getUpdateGroup(), kSerial) << "its first ticks set it up";
    truck.step();
    EXPECT_EQ(truck.object.getUpdateGroup(), kApart);
    // It stays there while it drives on.
    truck.step(50);
    EXPECT_EQ(truck.object.getUpdateGroup(), kApart);
}

TEST_F(VehicleUpdateGroupTest, WhatReachesPastTheTruckAndItsCrewKeepsItSerial)
{
    truck.step(3);
    ASSERT_EQ(truck.object.getUpdateGroup(), kApart);
    // The lights are the truck's own: their button keeps it on the workers.
    ai.lights.setValue(static_cast<char>(inputinterface::BUTTON_DOWN));
    EXPECT_EQ(truck.object.getUpdateGroup(), kApart);
    ai.lights.setValue(0);
    const struct
    {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
    } cases[] = {
        {"the crew let out (the button held)",
         [&] { ai.out.setValue(static_cast<char>(inputinterface::BUTTON_DOWN)); }, [&] { ai.out.setValue(0); }},
        {"the crew let out (the button pressed since the last step)",
         [&] { ai.out.setValue(static_cast<char>(1 << inputinterface::BUTTON_PRESSES_SHIFT)); },
         [&] { ai.out.setValue(0); }},
        {"a person at the wheel", [&] { crew.selectController(false); }, [&] { crew.selectController(true); }},
        {"nobody at the wheel", [&] { crew.deselectController(); }, [&] { crew.selectController(true); }},
        {"a driver out of his seat", [&] { crew.setActionState(BOT_STAND); }, [&] { crew.setActionState(BOT_SEATED); }},
        {"a damaged truck", [&] { truck.object.setCachedHealth(0.5f); }, [&] { truck.object.setCachedHealth(1.0f); }},
        {"a network game", [&] { host.networkMode = 1; }, [&] { host.networkMode = 0; }},
        {"a truck marked for removal", [&] { truck.object.markForRemoval(true); },
         [&] { truck.object.markForRemoval(false); }},
    };
    for (const auto& c : cases)
    {
        c.make();
        EXPECT_EQ(truck.object.getUpdateGroup(), kSerial) << c.what;
        c.undo();
        EXPECT_EQ(truck.object.getUpdateGroup(), kApart) << "undone: " << c.what;
    }
}
