// The runway slope the landing fixes for the touch-down: the rise of the
// runway's far end over the run between its two ends.
#include "tests/ai/plane/controller/FlightTestHost.h"

#include "ai/plane/pilot/RunwaySlope.h"

#include "tests/collision/bodies/SolidTestHost.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RunwaySlope, TheRiseOverTheRunIsTheSlopeEitherWayUp)
{
    struct SCase
    {
        double a[3], b[3];
        float degrees;
    };
    const SCase cases[] = {
        {{0, 10, 0}, {1000, 10, 0}, 0},
        {{0, 0, 0}, {1000, 1000 * std::tan(1.0 / 57.29577951308232), 0}, 1},
        {{0, 17.4550649, 0}, {0, 0, -1000}, 1}, // downhill counts the same
        {{5, 0, 5}, {5, 30, 5}, 0},             // no run: no slope
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(AI::slopeBetween(c.a, c.b), c.degrees, 1e-4) << c.b[1];
}

TEST(RunwaySlope, AnAirfieldOnTheFlatMapHasALevelRunwayAndOneWithoutARunwayNone)
{
    flight_test::CFlightHost host;
    host.hasMission = true;
    std::string error;
    ASSERT_TRUE(host.openMission(flight_test::kMission, error)) << error;
    STextSolid<SimulationSystem::CAirfield> field(host, "AcceptingObjectTypes = \"GOT_PLANE\"\n", 0x4000);
    const double at[3] = {1000, 0, 1000};
    field->setPosition(at);
    EXPECT_FLOAT_EQ(AI::runwaySlopeOf(*field.body), 0) << "no chart loaded yet";
    field->loadFromMission(5);
    ASSERT_GE(field->getRunwayPoints().size(), 2u);
    EXPECT_FLOAT_EQ(AI::runwaySlopeOf(*field.body), 0);
}
