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
    using CTestTruck::ageContacts;
    using CTestTruck::setCachedHealth;
};

// A contact from above with the body, as the pair test registers it.
SContactPoint contactWith(CPhysicsBody* other)
{
    SContactPoint contact{};
    contact.m_Normal[1] = -1;
    contact.m_pHitBody = other;
    return contact;
}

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
        {"a contact with another body (until it ages out)",
         [&] { truck.object.registerContact(contactWith(&crew)); },
         [&] {
             for (int tick = 0; tick < 20 && !truck.object.getContactMarks().empty(); ++tick)
                 truck.object.ageContacts();
         }},
    };
    for (const auto& c : cases)
    {
        c.make();
        EXPECT_EQ(truck.object.getUpdateGroup(), kSerial) << c.what;
        c.undo();
        EXPECT_EQ(truck.object.getUpdateGroup(), kApart) << "undone: " << c.what;
    }
}

namespace
{
// A truck whose pending first send the test sees.
class CSendingTruck : public CTestTruck
{
public:
    using CTestTruck::CTestTruck;
    using CTestTruck::m_bStaticSendPending;
};

// The reasons as the flags and values they stand for give them.
uint8_t reasonsOf(const CSendingTruck& t)
{
    const float h = t.getCachedHealth();
    uint8_t reasons = 0;
    const struct
    {
        bool holds;
        uint8_t reason;
    } parts[] = {
        {t.isDead(), CLandObject::SERIAL_DEAD},
        {t.isSunk(), CLandObject::SERIAL_SUNK},
        {t.isInWater(), CLandObject::SERIAL_IN_WATER},
        {!t.isOnGround(), CLandObject::SERIAL_AIRBORNE},
        {h < CLandObject::kIntactHealth || h <= t.getMinFiringHealth(), CLandObject::SERIAL_HEALTH},
        {t.getFlag(), CLandObject::SERIAL_ESCAPE},
        {t.m_bStaticSendPending != 0, CLandObject::SERIAL_SEND},
    };
    for (const auto& part : parts)
        if (part.holds)
            reasons |= part.reason;
    return reasons;
}
} // namespace

// The test to step apart reads the land object's reasons instead of the
// flags: each writer of a flag or of the health moves its reason with it,
// through damage, repair, a fall, the crew's escape, death, revival and
// drowning.
TEST(VehicleSerialReasonsTest, EachWriterMovesItsReasonWithTheFlag)
{
    CLandHost host;
    host.landscape().setFlatMap(0, false);
    SLand<CSendingTruck> truck{host,
                               "Mass = 2000\nMaxEngineForce = 10000\nMinFiringHealth = 0.1\nEscapeHealth = 0.9\n"
                               "dmgelement hull { }\ndmgelement engine { }\n",
                               kOrigin};
    CSendingTruck& t = truck.object;
    ASSERT_TRUE(truck.initialised);
    EXPECT_EQ(t.getSerialReasons(), CLandObject::SERIAL_SEND) << "its first send is still to come";
    // Driving: a parked vehicle leaves its ground contact as it was.
    t.setDriveInput(CONTROL_BRAKE, 0);
    t.setDriveInput(CONTROL_THROTTLE, 0.5f);
    const struct
    {
        const char* what;
        std::function<void()> make;
        std::function<bool()> happened;
    } events[] = {
        {"the first step", [&] { truck.step(); }, [&] { return t.m_bStaticSendPending == 0; }},
        {"a damaged engine", [&] { t.decreaseLife(0.5f); truck.step(); },
         [&] { return t.getCachedHealth() < CLandObject::kIntactHealth; }},
        {"the crew's escape", [&] { truck.step(3); }, [&] { return t.getFlag(); }},
        {"a repair", [&] { t.decreaseLife(-1); truck.step(); }, [&] { return t.getCachedHealth() == 1; }},
        {"thrown up", [&] { t.m_Position[1] = 10; truck.step(); }, [&] { return !t.isOnGround(); }},
        {"landed", [&] { truck.step(100); }, [&] { return t.isOnGround(); }},
        {"killed", [&] { t.kill(); truck.step(); }, [&] { return t.isDead(); }},
        {"repaired from death", [&] { t.decreaseLife(-1); truck.step(); }, [&] { return !t.isDead(); }},
        {"placed in deep water",
         [&] {
             host.landscape().setFlatMap(0, true);
             host.landscape().setWaterDepth(5);
             t.setPosition(kOrigin);
             truck.step(2); // sunk, then sinking
         },
         [&] { return t.isInWater() && t.isSunk() && t.isDead(); }},
    };
    for (const auto& e : events)
    {
        e.make();
        EXPECT_TRUE(e.happened()) << e.what;
        EXPECT_EQ(t.getSerialReasons(), reasonsOf(t)) << e.what;
    }
}
