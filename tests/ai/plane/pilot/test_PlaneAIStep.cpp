// The AI pilot's control step on a test aircraft: the random throttle of
// its first ten steps, an emergency maneuver that runs instead of the
// schedule until it finishes, the standby circle only for a moving
// aircraft in the air, and the aircraft's height read once a step and,
// with its health, anew by the next.
#include "PilotTestHost.h"

#include "ai/plane/pilot/FlyAround.h"
#include "ai/plane/pilot/PlaneAIControls.h"
#include "ai/plane/pilot/PlaneSchedule.h"

#include "platform/win/MessageBox.h"

#include <cmath>
#include <set>

using namespace pilot_test;

namespace
{
namespace C = AI::AIControl;

int s_boxes = 0;
void countBox(const char*, const char*, uint32_t) { ++s_boxes; }

// An emergency maneuver that counts its steps and finishes when told.
class CCountingManeuver : public AI::CPlaneManeuver
{
public:
    CCountingManeuver(int* steps, bool* finished) : CPlaneManeuver(nullptr, 0), m_pSteps(steps), m_pFinished(finished)
    {
    }
    int32_t status() override { return *m_pFinished ? AI::MANEUVER_FINISHED : AI::MANEUVER_RUNNING; }
    void update(double) override { ++*m_pSteps; }

private:
    int* m_pSteps;
    bool* m_pFinished;
};

// An aircraft that counts the reads of its height above the terrain.
class CHeightCountingPlane : public flight_test::CTestPlane
{
public:
    using CTestPlane::CTestPlane;
    double getTrueAltitude() const override
    {
        ++heightReads;
        return CTestPlane::getTrueAltitude();
    }
    mutable int heightReads = 0;
};
} // namespace

TEST_F(PilotFixture, TheFirstTenStepsGiveARandomThrottleInHundredths)
{
    SPilotedPlane crew(host, 100);
    crew.plane.place(0, 0, 0, 0);
    std::set<double> seen;
    for (int i = 0; i < 10; ++i)
    {
        crew.run(1);
        const double throttle = crew.ai.getControls().axis(C::kThrottle)->getValue();
        EXPECT_GE(throttle, 0);
        EXPECT_LE(throttle, 0.99);
        EXPECT_NEAR(throttle * 100, std::round(throttle * 100), 1e-6) << "whole hundredths";
        seen.insert(throttle);
    }
    EXPECT_GT(seen.size(), 1u) << "not one fixed value";
    // From the eleventh step the outputs decide: no speed error, a closed throttle.
    crew.run(1);
    EXPECT_EQ(crew.ai.getControls().axis(C::kThrottle)->getValue(), 0);
}

TEST_F(PilotFixture, AnEmergencyManeuverSuspendsTheScheduleUntilItFinishes)
{
    SPilotedPlane crew(host, 100);
    crew.plane.place(0, 500, 0, 500);
    crew.plane.own[0] = 50;
    crew.run(1);
    AI::CManeuver* standby = crew.ai.getCurrentManeuver();
    ASSERT_NE(dynamic_cast<AI::CPlaneFlyAround*>(standby), nullptr) << "airborne with nothing to do: the circle";

    int steps = 0;
    bool finished = false;
    crew.ai.setEmergencyManeuver(std::make_unique<CCountingManeuver>(&steps, &finished));
    crew.run(5);
    EXPECT_EQ(steps, 5);
    EXPECT_NE(crew.ai.getEmergencyManeuver(), nullptr);
    EXPECT_EQ(crew.ai.getCurrentManeuver(), standby) << "the schedule waits";
    finished = true;
    crew.run(1);
    EXPECT_EQ(steps, 6) << "stepped once more, then destroyed";
    EXPECT_EQ(crew.ai.getEmergencyManeuver(), nullptr);
    EXPECT_EQ(crew.ai.getCurrentManeuver(), standby);
}

TEST_F(PilotFixture, TheStandbyCircleIsOnlyForAMovingAircraftInTheAir)
{
    struct SCase
    {
        double height;
        float speed;
        bool circles;
    } cases[] = {{500, 50, true}, {500, 0.5f, false}, {8, 50, false}, {0, 0, false}, {11, 1.5f, true}};
    for (const SCase& c : cases)
    {
        SPilotedPlane crew(host, 100);
        crew.plane.place(0, c.height, 0, c.height);
        crew.plane.own[0] = c.speed;
        crew.run(2);
        EXPECT_EQ(crew.ai.getCurrentManeuver() != nullptr, c.circles) << c.height << " m, " << c.speed << " m/s";
        if (!c.circles)
            continue;
        // The circle runs through the aircraft: its centre the radius off
        // along the horizontal lateral axis, at the aircraft's height.
        auto* circle = dynamic_cast<AI::CPlaneFlyAround*>(crew.ai.getCurrentManeuver());
        ASSERT_NE(circle, nullptr);
        const float* centre = circle->getCenter();
        EXPECT_NEAR(std::hypot(centre[0], centre[2]), crew.ai.getSettings().standByRadius, 1e-3);
        EXPECT_NEAR(centre[1], c.height, 1e-3);
    }
}

TEST_F(PilotFixture, AProfileMissingItsFileIsReportedAndTheStepFliesOnWithoutABox)
{
    SPilotedPlane crew(host, 100); // its aircraft names no AI file
    crew.plane.place(0, 0, 0, 0);
    CErrorLog log;
    s_boxes = 0;
    const auto hook = win::setMessageBoxHook(countBox);
    crew.run(3);
    win::setMessageBoxHook(hook);
    EXPECT_EQ(s_boxes, 0);
    std::vector<std::string> profileTexts;
    for (size_t i = 0; i < log.texts.size(); ++i)
        if (log.functions[i] == "AI::SPlaneAIProfile::load")
            profileTexts.push_back(log.texts[i]);
    // Loaded once: the test folder's skill file lacks the normal block.
    EXPECT_EQ(profileTexts, (std::vector<std::string>{"Block \"normal\" is missing in CAeroplane.txt",
                                                      "Missing configuration file: "}));
    EXPECT_EQ(crew.ai.getTickCount(), 3u); // every step ran
    ASSERT_NE(crew.ai.getProfile(), nullptr);
    EXPECT_EQ(crew.ai.getProfile()->cruiseThrottleLimit, 1); // the defaults fly it
}

TEST_F(PilotFixture, AStepReadsItsAircraftOnceAndTheNextStepReadsItAnew)
{
    SPilotedPlaneOf<CHeightCountingPlane> crew(host, 100);
    crew.giveProfile();
    crew.plane.place(0, 0, 0, 0);
    crew.run(AI::CPlaneAI::kRandomThrottleTicks);
    // Standing on the ground: nothing to circle.
    EXPECT_EQ(crew.ai.getCurrentManeuver(), nullptr);
    // Lifted and moving between two steps: the next step flies from the new
    // height (a reading kept from the step before would leave it parked).
    crew.plane.place(0, 500, 0, 500);
    crew.plane.own[0] = 50;
    crew.plane.heightReads = 0;
    crew.run(1);
    EXPECT_EQ(crew.plane.heightReads, 1) << "the watches, gains and phase log share one reading";
    auto* circle = dynamic_cast<AI::CPlaneFlyAround*>(crew.ai.getCurrentManeuver());
    ASSERT_NE(circle, nullptr) << "airborne with nothing to do: the circle";
    EXPECT_NEAR(circle->getCenter()[1], 500, 1e-3);
    // Destroyed between two steps: the next step arms the bail-out.
    EXPECT_EQ(crew.ai.getBailOutTimer(), AI::CPlaneAI::kBailOutIdle);
    crew.plane.setHealth(0);
    crew.run(1);
    EXPECT_GT(crew.ai.getBailOutTimer(), 0) << "the health read anew";
    // Outside a step every ask reads the aircraft.
    crew.plane.place(0, 300, 0, 300);
    crew.plane.heightReads = 0;
    EXPECT_EQ(crew.ai.getOwnHeight(), 300);
    crew.plane.place(0, 8, 0, 8);
    EXPECT_EQ(crew.ai.getOwnHeight(), 8);
    EXPECT_EQ(crew.plane.heightReads, 2);
}
