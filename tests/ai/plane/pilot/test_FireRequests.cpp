// The fire requests: timed presses of the weapon controls, one at a time,
// in the exact button values a player's button would give.
#include "PilotTestHost.h"

#include "ai/plane/pilot/PlaneAIControls.h"

#include <vector>

using namespace pilot_test;

namespace
{
namespace C = AI::AIControl;

struct FireRequestTest : PilotFixture
{
    void SetUp() override
    {
        PilotFixture::SetUp();
        crew = std::make_unique<SPilotedPlane>(host, 100);
        crew->plane.place(0, 0, 0, 0); // parked: no standby circle
        crew->ai.getFireRequests().clear(); // the activation's cease fire
    }
    // The button values of a control over the steps, and the requests left
    // after each.
    std::vector<int> press(int32_t control, int steps, std::vector<size_t>* left = nullptr)
    {
        std::vector<int> values;
        for (int i = 0; i < steps; ++i)
        {
            crew->run(1);
            values.push_back(crew->button(control));
            if (left)
                left->push_back(crew->ai.getFireRequests().size());
        }
        return values;
    }
    std::unique_ptr<SPilotedPlane> crew;
};
} // namespace

TEST_F(FireRequestTest, ARequestPressesForItsTimeThenReleasesTwiceAndLeaves)
{
    struct SCase
    {
        uint32_t kind;
        int32_t control;
    } cases[] = {{AI::FIRE_GUN_TRIGGERS, C::kGunFire1},       {AI::FIRE_GUN_TRIGGERS, C::kGunFire1 + 11},
                 {AI::FIRE_GUN_RELOAD, C::kGunReload1 + 5},  {AI::FIRE_GUN_SAFETY, C::kGunSafetyLock1 + 3},
                 {AI::FIRE_BOMB_DOORS, C::kBombDoors},       {AI::FIRE_BOMB_MODE, C::kThrowBombsMode},
                 {AI::FIRE_DROP_BOMBS, C::kThrowBombs},      {AI::FIRE_ROCKET_MODE, C::kRocketsMode},
                 {AI::FIRE_LAUNCH_ROCKETS, C::kRockets}};
    for (const SCase& c : cases)
    {
        crew->ai.addFireRequest(c.kind, 0.05f);
        std::vector<size_t> left;
        EXPECT_EQ(press(c.control, 5, &left), (std::vector<int>{136, 192, 65, 65, 65})) << c.kind;
        EXPECT_EQ(left, (std::vector<size_t>{1, 1, 1, 0, 0})) << "removed on its second release";
    }
    // A pause presses nothing for its time and its two release steps; the
    // next request starts on the step after it leaves, with a press even
    // when its time is shorter than a step.
    crew->ai.addFireRequest(AI::FIRE_PAUSE, 0.03f);
    crew->ai.addFireRequest(AI::FIRE_DROP_BOMBS, 0.01f);
    crew->ai.getControls().setButton(C::kThrowBombs, 0);
    std::vector<size_t> left;
    EXPECT_EQ(press(C::kThrowBombs, 7, &left), (std::vector<int>{0, 0, 0, 136, 65, 65, 65}));
    EXPECT_EQ(left, (std::vector<size_t>{2, 2, 1, 1, 1, 0, 0}));
    EXPECT_TRUE(crew->ai.getFireRequests().empty());
}

TEST_F(FireRequestTest, ACeaseFireJumpsTheQueueAndTheInterruptedBurstStartsAfresh)
{
    crew->ai.addFireRequest(AI::FIRE_GUN_TRIGGERS, 0.11f);
    EXPECT_EQ(press(C::kGunFire1, 2), (std::vector<int>{136, 192}));
    crew->ai.addFireRequest(AI::FIRE_CEASE, 0.01f);
    ASSERT_EQ(crew->ai.getFireRequests().size(), 2u);
    EXPECT_EQ(crew->ai.getFireRequests().front().kind, AI::FIRE_CEASE);
    EXPECT_EQ(crew->ai.getFireRequests().back().started, 0u);
    // The cease fire releases every gun control, whatever its phase.
    crew->ai.getControls().setButton(C::kGunSafetyLock1 + 7, AI::AIButton::kHeld);
    std::vector<int> reload, safety;
    const std::vector<int> fire = [&] {
        std::vector<int> values;
        for (int i = 0; i < 3; ++i)
        {
            crew->run(1);
            values.push_back(crew->button(C::kGunFire1));
            reload.push_back(crew->button(C::kGunReload1 + 2));
            safety.push_back(crew->button(C::kGunSafetyLock1 + 7));
        }
        return values;
    }();
    EXPECT_EQ(fire, (std::vector<int>{65, 65, 65}));
    EXPECT_EQ(reload, fire);
    EXPECT_EQ(safety, fire);
    // Then the burst again, with a fresh press and the time it had left (0.07 s).
    EXPECT_EQ(press(C::kGunFire1, 6), (std::vector<int>{136, 192, 192, 65, 65, 65}));
    EXPECT_TRUE(crew->ai.getFireRequests().empty());
}

TEST_F(FireRequestTest, ABurstCutShortGoesToItsReleases)
{
    crew->ai.addFireRequest(AI::FIRE_GUN_TRIGGERS, 1.0f);
    crew->ai.addFireRequest(AI::FIRE_DROP_BOMBS, 0.5f);
    EXPECT_EQ(press(C::kGunFire1, 2), (std::vector<int>{136, 192}));
    crew->ai.cancelGunBurst();
    EXPECT_EQ(press(C::kGunFire1, 2), (std::vector<int>{65, 65}));
    ASSERT_EQ(crew->ai.getFireRequests().size(), 1u);
    EXPECT_EQ(crew->ai.getFireRequests().front().kind, AI::FIRE_DROP_BOMBS);
    // A cut of a request whose time has run out changes nothing.
    crew->ai.getFireRequests().front().timeLeft = -1;
    crew->ai.cancelGunBurst();
    EXPECT_EQ(crew->ai.getFireRequests().front().timeLeft, -1);
    crew->ai.getFireRequests().clear();
    crew->ai.cancelGunBurst(); // an empty list: nothing
}

TEST_F(FireRequestTest, GunReloadRequestsComeAtMostEveryTwentySeconds)
{
    struct SCase
    {
        double time;
        size_t requests;
    };
    const SCase cases[] = {{0, 0}, {0.5, 1}, {10, 1}, {20.5, 1}, {20.6, 2}, {30, 2}, {41, 3}};
    for (const SCase& c : cases)
    {
        host.time = c.time;
        crew->ai.requestGunReload();
        EXPECT_EQ(crew->ai.getFireRequests().size(), c.requests) << c.time;
    }
    EXPECT_EQ(crew->ai.getFireRequests().front().kind, AI::FIRE_GUN_RELOAD);
    EXPECT_FLOAT_EQ(crew->ai.getFireRequests().front().timeLeft, 0.1f);
}

TEST_F(FireRequestTest, TakingOverTheAircraftReleasesTheGunsAndResetsTheTrims)
{
    crew->ai.addFireRequest(AI::FIRE_GUN_TRIGGERS, 1.0f);
    crew->run(3);
    crew->pilot.selectController(true); // a fresh activation
    ASSERT_EQ(crew->ai.getFireRequests().size(), 2u);
    EXPECT_EQ(crew->ai.getFireRequests().front().kind, AI::FIRE_CEASE);
    EXPECT_FLOAT_EQ(crew->ai.getFireRequests().front().timeLeft, 0.1f);
    EXPECT_EQ(crew->ai.getFireRequests().back().started, 0u);
    EXPECT_EQ(crew->button(C::kTrimsReset), 136);
    crew->pilot.deselectController();
    EXPECT_EQ(crew->button(C::kTrimsReset), 0);
}
