// A cruise's course (its sub-maneuver) and the AI pilot's count of the
// cruises still without one: a cruise waits from its making until its
// first step or the first message it hears makes the course, and again
// when a course other than the fly-to ends.
#include "ai/plane/maneuvers/Cruise.h"

#include "ai/plane/controller/FlightMessages.h"

#include "tests/ai/plane/monitor/PictureTestHost.h"

#include "objects/Controlled.h"

#include <gtest/gtest.h>

#include <memory>

using namespace picture_test;
using namespace SimulationSystem;

namespace
{
struct CruiseCourse : ::testing::Test
{
    CruiseCourse() : crew(host, 100, 101), leader(host, 200, 101)
    {
        crew.plane.engines.resize(1);
        crew.plane.fly(-400, 900, 0, 60, 0, 0);
        leader.fly(0, 1000, 0, 60, 0, 0);
    }
    std::unique_ptr<AI::CPlaneCruise> cruise()
    {
        const float point[3] = {5000, 900, 5000};
        return std::make_unique<AI::CPlaneCruise>(&crew.ai, 0, point, 300, 50);
    }
    static AI::EManeuverKind courseOf(const AI::CPlaneCruise& cruise)
    {
        return cruise.getSubManeuver() ? cruise.getSubManeuver()->getKind() : AI::EManeuverKind::OTHER;
    }

    CPictureHost host;
    SAIPlane crew;
    CPicturePlane leader;
};
} // namespace

TEST_F(CruiseCourse, ThePilotCountsTheCruisesWithoutACourse)
{
    EXPECT_EQ(crew.ai.getWaitingCruises(), 0);
    auto alone = cruise();
    {
        auto dropped = cruise();
        EXPECT_EQ(crew.ai.getWaitingCruises(), 2) << "made without a course";
    }
    EXPECT_EQ(crew.ai.getWaitingCruises(), 1) << "a waiting cruise that goes";
    alone->update(0.02);
    EXPECT_EQ(courseOf(*alone), AI::EManeuverKind::FLY_TO) << "nobody to follow";
    EXPECT_EQ(crew.ai.getWaitingCruises(), 0);

    // A wingman's cruise flies for its leader until the flight has none.
    auto flight = flight_test::CTestGroup::of(host, 900, {&leader, &crew.plane});
    auto wingman = cruise();
    EXPECT_EQ(crew.ai.getWaitingCruises(), 1);
    wingman->update(0.02);
    ASSERT_EQ(courseOf(*wingman), AI::EManeuverKind::FLY_FOR);
    EXPECT_EQ(crew.ai.getWaitingCruises(), 0);
    flight->members.clear();
    wingman->update(0.02);
    EXPECT_EQ(courseOf(*wingman), AI::EManeuverKind::OTHER) << "the fly-for ended with the leader";
    EXPECT_EQ(crew.ai.getWaitingCruises(), 1) << "waiting again";
    wingman->update(0.02);
    EXPECT_EQ(courseOf(*wingman), AI::EManeuverKind::FLY_TO);
    EXPECT_EQ(crew.ai.getWaitingCruises(), 0);
    alone.reset();
    wingman.reset();
    EXPECT_EQ(crew.ai.getWaitingCruises(), 0) << "cruises with a course leave the count as it is";

    // Any message makes the course as the step would, the crew's load too.
    for (uint32_t kind : {OBJ_MSG_OVERLOAD, 0x12345678u})
    {
        auto heard = cruise();
        heard->handleEvent(1, makeFlightMessage(kind, 0, 0));
        EXPECT_EQ(courseOf(*heard), AI::EManeuverKind::FLY_TO) << kind;
        EXPECT_EQ(crew.ai.getWaitingCruises(), 0) << kind;
    }
}
