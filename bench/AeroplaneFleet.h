#pragma once
// The aeroplanes beside which the ground benchmarks time their vehicles:
// shipped types in flight over the physics engine's flat earth, at spread
// heights, headings and speeds, each flown by the engine's pilot, stepped
// as one tick of the flight model.
#include "platform/physics/Aeroplane.h"
#include "platform/physics/Pilot.h"

#include <memory>
#include <vector>

namespace bench
{
struct SFlight
{
    std::unique_ptr<Kestrin::CAeroplane> plane;
    Kestrin::CPilot pilot;
};

class CAeroplaneFleet
{
public:
    explicit CAeroplaneFleet(int count) : m_Flights(static_cast<size_t>(count))
    {
        for (int i = 0; i < count; ++i)
        {
            SFlight& f = m_Flights[static_cast<size_t>(i)];
            f.plane.reset(Kestrin::CAeroplane::createAeroplane(1 + i % 2));
            f.plane->setTerrain(&m_Ground);
            f.pilot.setAeroplane(f.plane.get());
            const double position[3] = {i * 200.0, 500.0 + (i * 37) % 2500, (i % 16) * 300.0};
            f.plane->setInTheFlight(position, (i % 8) * 0.785, (200.0 + (i * 13) % 250) / 3.6);
        }
    }
    void step(float dt)
    {
        for (SFlight& f : m_Flights)
        {
            f.pilot.simulation(dt);
            f.plane->simulation(dt);
        }
    }

private:
    Kestrin::CEarth_Terrain m_Ground;
    std::vector<SFlight> m_Flights;
};
} // namespace bench
