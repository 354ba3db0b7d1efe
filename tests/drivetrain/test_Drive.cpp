// A device-driven truck and tank on flat ground, driven by their crew's
// controls.
#include "HullConfig.h"
#include "WheelTestWorld.h"

#include "tests/support/DriveConfigs.h"

#include "drivetrain/AxleEngines.h"
#include "drivetrain/HubAuto.h"

#include "platform/input/ControlIds.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace platform_test;
namespace controls = inputinterface::controls;

namespace
{
std::string truck() { return hullConfig(drive_configs::truckDevices()); }

// The crew member in the driver's seat, driving; the platform at the origin,
// settled on its springs, its wiring intact.
bool seat(SPlatform& p, CCrewBot& crew)
{
    if (!p.initialised || !p.seatPlayer(crew))
        return false;
    const double start[3] = {0, 0, 0};
    p->setPosition(start);
    p.step(100);
    p->setCommandBits(CMD_PLATFORM_STATE, PLATFORM_WIRING_INTACT, PLATFORM_WIRING_INTACT, CMD_STATE);
    return true;
}
// The engine started; true once it works (within 4 s).
bool startEngine(SPlatform& p, CEngineCommon& engine)
{
    if (!engine.setStarted(true))
        return false;
    for (int i = 0; i < 200 && !engine.isWorking(); ++i)
        p.step();
    return engine.isWorking();
}
// A driven platform: its crew member, the platform of a configuration, and
// its hub (device 0) and engine (device 1) once the crew is seated.
struct SDriven
{
    SDriven(CPlatformHost& host, const std::string& config) : crew(host, 0x2000), p(host, config) {}
    CCrewBot crew;
    SPlatform p;
    CHubAuto* hub = nullptr;
    CEngineCommon* engine = nullptr;
};
// The crew seated (as seat does), the hub and the engine found; a fatal
// failure says what is missing.
void seatAtDevices(SDriven& d)
{
    ASSERT_TRUE(seat(d.p, d.crew));
    d.hub = d.p.device<CHubAuto>(0);
    d.engine = d.p.device<CEngineCommon>(1);
    ASSERT_NE(d.hub, nullptr);
    ASSERT_NE(d.engine, nullptr);
}
} // namespace

TEST_F(WheelTest, ATruckUnparksDrivesAndShiftsUnderItsCrewsGas)
{
    SDriven driven(host, truck());
    ASSERT_NO_FATAL_FAILURE(seatAtDevices(driven));
    auto& [crew, p, hub, engine] = driven;
    ASSERT_EQ(p->getWheels().size(), 4u);
    ASSERT_TRUE(engine->canRun()) << p->getState().position[1] << " up " << p->getWorldTransform()[5];
    ASSERT_TRUE(startEngine(p, *engine));
    EXPECT_TRUE(hub->isParked());
    for (const CPhysWheel* wheel : p->getWheels())
        EXPECT_TRUE(wheel->isInContact());

    crew.setAxis(controls::VC_GAS, 1.0);
    int16_t highest = 0;
    for (int i = 0; i < 1000; ++i)
    {
        p.step();
        highest = std::max(highest, engine->getGear());
    }
    EXPECT_FALSE(hub->isParked());
    EXPECT_GT(hub->getClutch(), 0.5f);
    EXPECT_LE(engine->getGear(), hub->getGearLimit());
    const Collision::Vec3d& at = p->getState().position;
    EXPECT_GT(std::fabs(at[0]), 5.0) << "x " << at[0] << " z " << at[2];
    EXPECT_GT(highest, 1);
}

namespace
{
std::string tank() { return hullConfig(drive_configs::tankDevices()); }
} // namespace

TEST_F(WheelTest, ATankDrivesAndBrakesASideToTurn)
{
    SDriven driven(host, tank());
    ASSERT_NO_FATAL_FAILURE(seatAtDevices(driven));
    auto& [crew, p, hub, engine] = driven;
    ASSERT_EQ(p->getWheels().size(), 2u);
    ASSERT_TRUE(startEngine(p, *engine));
    crew.setAxis(controls::VC_GAS, 1.0);
    p.step(300);
    EXPECT_FALSE(hub->isParked());
    const double straight = p->getState().position[0];
    EXPECT_GT(std::fabs(straight), 2.0);

    // Full turn: one side brakes, the hull yaws.
    crew.setAxis(controls::VC_TURN, 1.0);
    float braked = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        p.step();
        for (size_t d = 2; d < p->getDevices().size(); ++d)
            if (const auto* side = dynamic_cast<const CEngineCommonAxle*>(p->getDevices()[d].get()))
                braked = std::max(braked, side->getBrakes());
    }
    EXPECT_GT(braked, 0.0f);
    EXPECT_GT(std::fabs(p->getAngularVelocity()[1]) + std::fabs(p->getState().position[2]), 0.05)
        << "spin " << p->getAngularVelocity()[1] << " z " << p->getState().position[2];
}

namespace
{
// The tank with tracks of the mass of their links and wheels, steering on
// the spot without gas.
std::string heavyTrackTank()
{
    std::string text = drive_configs::tankDevices();
    const auto replace = [&text](const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    replace("wheelrad = 0.4;", "wheelrad = 0.4; Mass = 1000;");
    replace("ThrottleMapRow0 = 1, 1, 1;", "ThrottleMapRow0 = 1, 1, 1; ThrottleMapRow1 = 1, 0, 1;");
    return hullConfig(text);
}
double headingOf(const CPhysicsBody& body) { return std::atan2(body.getWorldTransform()[2], body.getWorldTransform()[0]); }
double speedOf(const CPhysicsBody& body) { return std::hypot(body.getVelocity()[0], body.getVelocity()[2]); }
} // namespace

// Gas off, the brakes of both sides close: the tracks' spin settles into the
// static hold and the tank stops within a few metres and stays. Steering
// without gas then turns it on the spot.
TEST_F(WheelTest, ATanksHeavyTracksHaltItUnderTheBrakesAndTurnItOnTheSpot)
{
    SDriven driven(host, heavyTrackTank());
    ASSERT_NO_FATAL_FAILURE(seatAtDevices(driven));
    auto& [crew, p, hub, engine] = driven;
    std::vector<const CEngineCommonAxle*> sides;
    for (const auto& device : p->getDevices())
        if (const auto* side = dynamic_cast<const CEngineCommonAxle*>(device.get()))
            sides.push_back(side);
    ASSERT_EQ(sides.size(), 2u);
    ASSERT_TRUE(startEngine(p, *engine));

    crew.setAxis(controls::VC_GAS, 1.0);
    for (int i = 0; i < 1000 && speedOf(*p.body) < 6.0; ++i)
        p.step();
    ASSERT_GT(speedOf(*p.body), 6.0) << "the tank drives off";
    crew.setAxis(controls::VC_GAS, 0.0);
    const Collision::Vec3d off = p->getState().position;
    int steps = 0;
    while (steps < 250 && !(speedOf(*p.body) < 0.5 && sides[0]->isStaticBraking() && sides[1]->isStaticBraking()))
    {
        p.step();
        ++steps;
    }
    EXPECT_LT(steps, 250) << "speed " << speedOf(*p.body) << ", holds " << sides[0]->isStaticBraking() << " "
                          << sides[1]->isStaticBraking();
    const Collision::Vec3d stop = p->getState().position;
    EXPECT_LT(std::hypot(stop[0] - off[0], stop[2] - off[2]), 8.0) << "it ran on under the brakes";
    p.step(100);
    EXPECT_LT(std::hypot(p->getState().position[0] - stop[0], p->getState().position[2] - stop[2]), 1.0)
        << "the halted tank crept";
    for (const CEngineCommonAxle* side : sides)
        EXPECT_FLOAT_EQ(side->getBrakes(), 1.0f);

    // A quarter turn on the spot, in under ten seconds.
    const double heading = headingOf(*p.body);
    crew.setAxis(controls::VC_TURN, 1.0);
    double turned = 0;
    for (steps = 0; steps < 500 && turned < 80 * std::numbers::pi / 180; ++steps)
    {
        p.step();
        turned = std::fabs(std::remainder(headingOf(*p.body) - heading, 2 * std::numbers::pi));
    }
    EXPECT_LT(steps, 500) << "turned by " << turned << " rad";
    EXPECT_LT(std::hypot(p->getState().position[0] - stop[0], p->getState().position[2] - stop[2]), 5.0)
        << "it turned on the spot";
}
