// What the flight's tactical picture reads of an aircraft: the performance
// of its AI profile, its role, its stores and the view from its cockpit.
#include "PlaneTestHost.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;
using aircraft_test::SPlane;

TEST(PlaneTacticalQueries, PerformanceComesFromTheProfileAndTheViewFromTheSectorLimits)
{
    CDamageHost host;
    // Behind and to the right (azimuth 100 to 180 degrees) only what lies
    // between 10 degrees below and 30 above the horizon can be seen.
    SPlane plane(host, aircraft_test::shippedConfig("pipit") + "\nSectorLimits = 100, 180, -10, 30\n");
    EXPECT_EQ(plane->getMaxAltitude(), 6000);
    EXPECT_EQ(plane->getMaxClimbCAS(), 145);
    EXPECT_EQ(plane->getMaxClimbRate(), 11);
    EXPECT_EQ(plane->getPriorityType(), 0);
    EXPECT_FLOAT_EQ(plane->getMaxTAS(1500), 316.5);
    EXPECT_FLOAT_EQ(plane->getClimbTime(2000), 206);
    EXPECT_EQ(plane->getBombsCount(), 0);
    EXPECT_EQ(plane->getRocketsCount(), 0);

    struct SCase
    {
        double direction[3]; // forward, up, right: the aircraft stands in the world's axes
        bool visible;
    };
    const SCase cases[] = {
        {{1, 0, 0}, true},       // ahead
        {{-1, 0, 0.5}, true},    // behind right, level
        {{-1, -1, 0.5}, false},  // behind right, well below
        {{-1, 1, 0.5}, false},   // behind right, well above
        {{-1, -1, -0.5}, true},  // behind left: no sector there
    };
    for (const SCase& c : cases)
    {
        double d[3] = {c.direction[0], c.direction[1], c.direction[2]};
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (double& v : d)
            v /= length;
        EXPECT_EQ(plane->getHorizontalAxesPosition(d), c.visible)
            << c.direction[0] << " " << c.direction[1] << " " << c.direction[2];
    }
}
