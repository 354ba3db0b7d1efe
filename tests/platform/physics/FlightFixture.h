#pragma once
// The shipped aeroplane types loaded once, a pilot bound to an aeroplane,
// and stepping as the aircraft does: one 0.02 s step in the air, five
// 0.004 s substeps while anything touches the ground.
#include "platform/physics/Aeroplane.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Pilot.h"
#include "tests/support/StateHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace physics_test
{
inline std::string shippedTypes()
{
    return std::string(GAME_TEST_DATA) + "/../../../../data/Physics";
}

class FlightTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(Kestrin::CAeroplaneTypes::instance().loadTypes(shippedTypes().c_str(), error)) << error;
    }

    void create(const char* className)
    {
        const int32_t type = Kestrin::CAeroplane::getPlaneType(className);
        ASSERT_GT(type, 0) << className;
        m_Plane.reset(Kestrin::CAeroplane::createAeroplane(type));
        ASSERT_NE(m_Plane, nullptr);
        m_Plane->setTerrain(&m_Terrain);
        m_Pilot.setAeroplane(m_Plane.get());
    }

    void fly(const char* className, double altitude, double kmh)
    {
        create(className);
        const double position[3] = {0, altitude, 0};
        m_Plane->setInTheFlight(position, 0, kmh / 3.6);
    }

    // One tick of 0.02 s.
    void tick()
    {
        const bool contact = m_Plane->getPointerToLandingGear()->isAnyContact();
        const int substeps = contact ? 5 : 1;
        for (int i = 0; i < substeps; ++i)
        {
            m_Pilot.simulation(0.02 / substeps);
            m_Plane->simulation(0.02 / substeps);
        }
    }

    void run(double seconds)
    {
        for (int n = static_cast<int>(seconds * 50 + 0.5); n > 0; --n)
            tick();
    }

    // The heading (rad, clockwise seen from above as the instruments run),
    // and the pedals that keep it on the ground (the run's torque swings it).
    double headingRadians() const
    {
        double yaw, pitch, roll;
        m_Plane->getPointerToDynamicBody()->getYawPitchRoll(yaw, pitch, roll);
        return -yaw;
    }
    void holdHeading(double target)
    {
        const double r = -m_Plane->getPointerToDynamicBody()->getAngularVelocity()[1];
        const double signal = 12.0 * (target - headingRadians()) - 3.0 * r;
        m_Pilot.setYawSignal(signal < -1 ? -1 : (signal > 1 ? 1 : signal));
    }
    double pitchDegrees() const { return m_Plane->getPointerToInstruments()->m_fPitch; }
    double rollDegrees() const { return m_Plane->getPointerToInstruments()->m_fRoll; }
    double altitude() const { return m_Plane->getPointerToDynamicBody()->getPosition()[1]; }
    double kmh() const { return m_Plane->getPointerToInstruments()->m_fTAS; }
    bool wheelsTouch() const
    {
        for (const auto& post : m_Plane->getPointerToLandingGear()->getGearPosts())
            if (post.getPointerToWheel()->isInContact())
                return true;
        return false;
    }

    // FNV-1a over the body's state, the engines and the fuel.
    uint64_t stateHash() const
    {
        uint64_t h = test_support::kHashStart;
        auto mix = [&h](const void* data, size_t size) { test_support::hashBytes(h, data, size); };
        const Kestrin::CDynamicBody& body = *m_Plane->getPointerToDynamicBody();
        mix(body.getPosition(), sizeof(double) * 3);
        mix(body.getOrientation(), sizeof(double) * 9);
        mix(body.getVelocity(), sizeof(double) * 3);
        mix(body.getAngularVelocity(), sizeof(double) * 3);
        for (int i = 0; i < m_Plane->getNumberOfEngines(); ++i)
        {
            const double rpm = m_Plane->getPointerToEngine(i)->getRPM();
            mix(&rpm, sizeof rpm);
        }
        const double fuel = m_Plane->getPointerToFuelSystem()->getFuel();
        mix(&fuel, sizeof fuel);
        return h;
    }

    Kestrin::CEarth_Terrain m_Terrain;
    std::unique_ptr<Kestrin::CAeroplane> m_Plane;
    Kestrin::CPilot m_Pilot;
};
} // namespace physics_test
