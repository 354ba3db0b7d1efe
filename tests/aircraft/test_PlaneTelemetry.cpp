// The telemetry output of the player's aircraft: every value channel is
// written each call, with the engine and gear slots as the aircraft has them.
#include "GunTestHost.h"

#include "platform/input/Telemetry.h"
#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace SimulationSystem;
using aircraft_test::CGunHost;
using aircraft_test::SArmedPlane;

TEST(PlaneTelemetry, EveryChannelIsWrittenEachCall)
{
    CGunHost host;
    SArmedPlane plane(host);
    inputinterface::CTelemetryDevice device;
    plane->outputTelemetry(nullptr); // nothing without a device
    for (int call = 1; call <= 2; ++call)
    {
        plane->outputTelemetry(&device);
        std::multiset<int32_t> channels;
        for (const auto& write : device.getWrites())
            channels.insert(write.channel);
        for (int32_t channel = 0; channel <= 12; ++channel)
            EXPECT_EQ(channels.count(channel), static_cast<size_t>(call)) << channel;
    }
    const int32_t engines = plane->getNumEngines();
    EXPECT_EQ(device.getChannel(0).size(), static_cast<size_t>(engines));
    EXPECT_EQ(device.getChannel(8).size(), 3u);
    EXPECT_EQ(device.getChannel(9).size(), 2u);
    EXPECT_EQ(device.getChannel(4).size(),
              static_cast<size_t>(plane->getAeroplane()->getPointerToLandingGear()->getNumGearItems()));
}

TEST(PlaneTelemetry, AnEngineAtFiftyRPMSendsAQuarterOfTheTableAmplitude)
{
    CGunHost host;
    SArmedPlane plane(host);
    plane->getAeroplane()->getPointerToLandingGear();
    Kestrin::CEngine& engine = *plane->getAeroplane()->getPointerToEngine(0);
    // Spin it up, then let it run down to about 50 RPM.
    engine.setRunning(0.1);
    engine.stopEngine();
    for (int i = 0; i < 20000 && std::fabs(engine.getRPM()) > 50; ++i)
        engine.simulation(0.002, 1.225, 0, 0);
    const double r = engine.getRPM();
    ASSERT_GT(std::fabs(r), 0.0);
    ASSERT_LT(std::fabs(r), 100.0);
    inputinterface::CTelemetryDevice device;
    plane->outputTelemetry(&device);
    // Below 200 RPM the table holds its first point: 0.02 and 8 Hz.
    EXPECT_NEAR(device.getChannel(3).at(0), 0.02 * r * r * 0.0001, 1e-7);
    EXPECT_NEAR(device.getChannel(2).at(0), 8.0, 1e-5);
    EXPECT_NEAR(device.getChannel(0).at(0), r, 1e-3);
}

TEST(PlaneTelemetry, FlightStateChannelsCarryTheirUnits)
{
    CGunHost host;
    SArmedPlane plane(host);
    Kestrin::SInstruments& instruments = *plane->getAeroplane()->getPointerToInstruments();
    instruments.m_fEAS = 360;
    instruments.m_fAngleOfAttack = 10;
    inputinterface::CTelemetryDevice device;
    plane->outputTelemetry(&device);
    EXPECT_NEAR(device.getChannel(6).at(0), 100.0, 1e-3);
    EXPECT_NEAR(device.getChannel(7).at(0), 10 * 3.14159265 / 180, 1e-5);
    // A fixed-gear post reports it is down.
    for (float phase : device.getChannel(4))
        EXPECT_GE(phase, 0.0f);
}
