#pragma once
// The fixture of the aircraft tests that fly a shipped type with a player at
// the controls: the aircraft made from its shipped configuration, its
// aeroplane made, the crew person seated in the pilot's site as the player
// and the aircraft set flying level from a start height and speed. `tick`
// steps it and uses up the buttons the test pressed.
#include "PlaneCrew.h"
#include "PlaneTestHost.h"

#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

namespace aircraft_test
{
// Where the aircraft starts: the height above the origin and the speed.
struct SLevelStart
{
    double height = 1000;
    double speed = 60;
};

template <class Host = CDamageHost>
class TCrewedPlaneTest : public ::testing::Test
{
protected:
    explicit TCrewedPlaneTest(const char* type = "pipit", SLevelStart start = {})
        : plane{host, shippedConfig(type)}, m_start(start)
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(plane.initialised);
        ASSERT_TRUE(plane->initKestrin());
        ASSERT_TRUE(crew.board(*plane.plane, true));
        const double start[3] = {0, m_start.height, 0};
        plane->getAeroplane()->setInTheFlight(start, 0, m_start.speed);
    }
    void TearDown() override { plane->detachChild(&crew); }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            plane->simulate(0.02f);
            crew.controller.clearButtons();
        }
    }

    CReports reports;
    Host host;
    SPlane plane;
    CCrewPerson crew{host, 0x3000, false};

private:
    SLevelStart m_start;
};

using CCrewedPlaneTest = TCrewedPlaneTest<>;
} // namespace aircraft_test
