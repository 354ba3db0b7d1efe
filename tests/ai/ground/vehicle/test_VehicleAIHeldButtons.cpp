// The vehicle AI's held buttons as bits: after every write of its buttons
// (its own steps, the crew's messages, the commander's switch, the
// generic table write, the mode switch) the bits say what the
// table's buttons hold.
#include "CrewedPlatformTestSupport.h"
#include "VehicleAITestSupport.h"

#include "platform/input/ControlValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace SimulationSystem;
using namespace AI;

namespace
{
constexpr uint8_t kActing = inputinterface::BUTTON_DOWN | inputinterface::BUTTON_PRESSES;

// The table's held buttons read place by place, beside the kept bits.
::testing::AssertionResult bitsMatchTable(const CVehicleAI& ai)
{
    const uint64_t* bits = ai.getHeldButtons();
    if (!bits)
        return ::testing::AssertionFailure() << "no bits kept";
    const std::vector<inputinterface::IControlValue*>& items = ai.getInputItems();
    const int32_t words = ai.getHeldButtonWords();
    for (size_t id = 0; id < items.size(); ++id)
    {
        const inputinterface::IControlValue* item = items[id];
        const bool held = item && item->getKind() == inputinterface::CONTROL_BUTTON && (item->get().state & kActing);
        const bool bit = static_cast<int32_t>(id / 64) < words && ((bits[id / 64] >> (id % 64)) & 1) != 0;
        if (held != bit)
            return ::testing::AssertionFailure() << "id " << id << ": table " << held << ", bit " << bit;
    }
    return ::testing::AssertionSuccess();
}

bool anyBit(const CVehicleAI& ai)
{
    for (int32_t w = 0; w < ai.getHeldButtonWords(); ++w)
        if (ai.getHeldButtons()[w] != 0)
            return true;
    return false;
}

inputinterface::SControlState buttonState(uint8_t state)
{
    inputinterface::SControlState s;
    s.state = state;
    return s;
}

class VehicleAIHeldButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override { host.manager.createMission(); }
    CGroundTestHost host;
};
} // namespace

TEST_F(VehicleAIHeldButtonsTest, EveryWriterLeavesTheBitsEqualToTheTable)
{
    SDrivenVehicle tank(host, 0x100);
    CVehicleAI& ai = *tank.ai;
    ASSERT_EQ(ai.getHeldButtons(), ai.heldButtons().data());
    ASSERT_TRUE(bitsMatchTable(ai));
    ASSERT_FALSE(anyBit(ai));
    auto write = [&](int32_t id, uint8_t state) {
        return tank.driver.writeControlValue(GOT_TANK, id, buttonState(state));
    };
    SObjectMessage engine;
    engine.m_uKind = VehicleMessage::kEngineSwitch;
    struct
    {
        const char* what;
        std::function<void()> act;
        bool held; // whether a button of the table is held after it
    } const cases[] = {
        {"the table's engine start pressed", [&] { write(VehicleInput::kEngineStart, 0x80); }, true},
        {"released under its other id", [&] { write(VehicleInput::kEngineStartVehicle, 0); }, false},
        {"lights pressed since the step", [&] { write(VehicleInput::kLights, 0x08); }, true},
        {"lights released", [&] { write(VehicleInput::kLights, 0); }, false},
        {"the crew action written", [&] { write(VehicleInput::kCrewAction, 0x80); }, true},
        {"the crew action released", [&] { write(VehicleInput::kCrewAction, 0); }, false},
        {"a bit outside the acting ones", [&] { write(VehicleInput::kLights, 0x01); }, false},
        {"lights held in the mission set", [&] { write(VehicleInput::kLights, 0x80); }, true},
        {"the commander set plugged", [&] { ai.setCommanderMode(true); }, false},
        {"the commander engine switch", [&] { ai.setCommanderEngineSwitch(VehicleInput::kPressed); }, true},
        {"the mission set plugged again", [&] { ai.setCommanderMode(false); }, true},
        {"the commander switch off unplugged", [&] { ai.setCommanderEngineSwitch(0); }, true},
        {"the mission lights off", [&] { write(VehicleInput::kLights, 0); }, false},
        {"the crew's engine switch message", [&] { ai.receiveCustomMessage(-1, &engine); }, true},
        {"a step of the AI", [&] { tank.tick(); }, false}, // held or not: the step decides
    };
    for (const auto& c : cases)
    {
        c.act();
        EXPECT_TRUE(bitsMatchTable(ai)) << c.what;
        if (std::strcmp(c.what, "a step of the AI") != 0)
            EXPECT_EQ(anyBit(ai), c.held) << c.what;
    }
}

// The AI's own steps write the engine start pulse of a platform with its
// engine off; the bits follow it on every tick, pressed and released.
TEST_F(VehicleAIHeldButtonsTest, TheEngineStartPulseMovesTheBitsEveryTick)
{
    SDrivenVehicle platform(host, 0x100, GOT_PHYS_PLATFORM);
    CVehicleAI& ai = *platform.ai;
    platform.command(waypointOrder(300, 0, 25, 36));
    platform.tick();
    platform.command(formationOrder(FormationOrder::kStopOnHeading, -1, 1.5707964f));
    int pressed = 0;
    for (int i = 0; i < 300; ++i)
    {
        platform.tick();
        ASSERT_TRUE(bitsMatchTable(ai)) << "tick " << i;
        pressed += ai.getMissionInputs().engineStart.getValue() == VehicleInput::kPressed;
    }
    EXPECT_GE(pressed, 2) << "the pulse was written";
}

// The bail-out writes the crew action on the step its timer runs out.
TEST_F(VehicleAIHeldButtonsTest, TheBailOutSetsTheCrewActionsBit)
{
    SCrewedPlatform crewed(host);
    CVehicleAI& ai = crewed.ai;
    ASSERT_TRUE(crewed.attached);
    crewed.platform.setHealth(0);
    int ticks = 0;
    while (ai.getCrewAction().getValue() == 0 && ticks < 800)
    {
        crewed.tick();
        ASSERT_TRUE(bitsMatchTable(ai)) << "tick " << ticks;
        ++ticks;
    }
    ASSERT_NE(ai.getCrewAction().getValue(), 0) << "the crew bailed out";
    const uint64_t* bits = ai.getHeldButtons();
    ASSERT_NE(bits, nullptr);
    EXPECT_NE((bits[VehicleInput::kCrewAction / 64] >> (VehicleInput::kCrewAction % 64)) & 1, 0u);
}
