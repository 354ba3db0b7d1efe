// The player's vehicle turret controller: the three driving controls lay
// and fire the turret the crew member occupies, the trigger's presses and
// releases in the order they happened; nothing without a vehicle turret.
#include "tests/vehicles/LandTestWorld.h"

#include "vehicles/controllers/VehicleTurretInputController.h"
#include "vehicles/turrets/VehicleTurret.h"

#include "platform/input/InputBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace SimulationSystem;

namespace
{
class CInputHost : public CLandHost
{
public:
    inputinterface::InputBuffer* getInputBuffer() override { return &input; }
    inputinterface::InputBuffer input;
};

// A vehicle turret that records the commands it is given, in order.
class CTurretRecorder : public CVehicleTurret
{
public:
    CTurretRecorder(CInputHost& host, int32_t gid) : CVehicleTurret(gid, 79, &host) {}
    void setYawCommand(float value) override { calls.emplace_back("yaw", value); }
    void setPitchCommand(float value) override { calls.emplace_back("pitch", value); }
    void setMainTrigger(float value) override { calls.emplace_back("trigger", value); }
    std::vector<std::pair<std::string, float>> calls;
};

constexpr uint8_t press(int n) { return static_cast<uint8_t>(n << inputinterface::BUTTON_PRESSES_SHIFT); }
} // namespace

TEST(VehicleTurretInputController, TheDrivingControlsLayAndFireTheTurret)
{
    CInputHost host;
    CCrewDouble crew(host, 0x2400);
    CFGREADER reader;
    CVehicleTurretInputController controller(0x5000, &host);
    ASSERT_TRUE(controller.init(&reader, SObjectAttr{}));
    EXPECT_EQ(host.input.getOrder(), (std::vector<std::string>{"VC_GAS", "VC_TURN", "VC_BRAKE"}));
    controller.attach(&crew);
    CTurretRecorder turret(host, 0x3000);

    crew.setSeat(&turret, 0);
    controller.setCurrentType(GOT_TANK);
    EXPECT_EQ(controller.getTurret(), nullptr) << "a tank is no vehicle turret";
    controller.control(0.02f);
    EXPECT_TRUE(turret.calls.empty());

    controller.setCurrentType(GOT_VEHICLE_TURRET);
    ASSERT_EQ(controller.getTurret(), &turret);
    host.input.setControl("VC_TURN", 0.5f, 0);
    host.input.setControl("VC_GAS", -0.25f, 0);
    host.input.setControl("VC_BRAKE", 0, press(1) | 1);
    controller.control(0.02f);
    const std::vector<std::pair<std::string, float>> expected = {
        {"yaw", 0.5f}, {"pitch", -0.25f}, {"trigger", 1.0f}, {"trigger", 0.0f}};
    EXPECT_EQ(turret.calls, expected);

    controller.uninit();
    EXPECT_TRUE(host.input.getOrder().empty());
}
