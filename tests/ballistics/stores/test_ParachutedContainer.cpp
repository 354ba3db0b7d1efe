// The parachuted container: the opening, the slings and canopy, the canopy
// drag, the release limits, the aiming time and the removal.
#include "SolidStoreTestSupport.h"

#include "ballistics/stores/ParachutedContainer.h"

#include "platform/physics/Terrain.h"

#include <cmath>

using namespace SimulationSystem;
using namespace SolidNames;
using StoreTest::findArg;

namespace
{
// Height and speed shared by the tests below. Where a container must start at rest, kFast is still
// passed as the third vector of setMotionWithRoll, so changing it touches those tests too.
const double kHigh[3] = {0, 2000, 0};
const float kFast[3] = {30, 0, 0};

// Steps the container and the objects it made until the parachute opens.
int32_t untilOpened(SSolidFixture& f, CParachutedContainer* box, int limit = 1000)
{
    // Returns the number of steps taken. The limit ends the loop for a container that never opens,
    // so callers check isOpened() or the parachute themselves.
    int32_t steps = 0;
    while (!box->isOpened() && steps < limit)
    {
        // The container steps first, so a canopy it makes in this step gets its own first step
        // straight away in tickMade().
        f.tick(box);
        f.tickMade();
        ++steps;
    }
    return steps;
}
} // namespace

TEST(ParachutedContainer, TheParachuteOpensTheDelayAfterTheFallIsFastEnough)
{
    SSolidFixture f;
    auto* box = f.make<CParachutedContainer>(kContainer, 0, f.aircraft.getGID());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParachuteDelay(), 150);
    ASSERT_TRUE(f.aircraft.hang(box));
    f.release(box, kHigh, kFast);
    f.tick(box);
    // The first free step only sets the opening tick. It holds -1 while nothing is scheduled, then
    // a body tick, and 0 once the parachute is open.
    const int32_t scheduled = box->getOpeningTick();
    EXPECT_EQ(scheduled, box->getBodyTicks() + 150);
    const int32_t steps = untilOpened(f, box);
    // Opening needs a body tick beyond the scheduled one. With the schedule made at tick T for T +
    // 150, the container opens at T + 151, which is 151 steps after the scheduling step.
    EXPECT_EQ(box->getBodyTicks(), scheduled + 1);
    EXPECT_EQ(steps, 151);
    EXPECT_EQ(box->getOpeningTick(), 0);
    CParachute* canopy = box->getParachute();
    ASSERT_NE(canopy, nullptr);
    EXPECT_EQ(canopy->getHookedBodyId(), box->getGID());
    // The canopy is owned by the container, not by the aircraft that dropped it.
    EXPECT_EQ(f.host.created.back().owner, box->getGID());
    EXPECT_FLOAT_EQ(box->m_fCanopyRadius, 0.5f);
    EXPECT_FLOAT_EQ(box->m_fSlingLength, 1.0f);

    TAnimationVals args;
    box->collectArgValues(args);
    const SAnimationVal* hide = findArg(args, box->getParachuteHideArg());
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(hide->m_fValue, 1.0f);
    EXPECT_EQ(hide->m_uFlags, 128);
    const SAnimationVal* locks = findArg(args, box->getAttachLocksArg());
    ASSERT_NE(locks, nullptr);
    EXPECT_EQ(locks->m_fValue, 1.0f);
    EXPECT_EQ(locks->m_uFlags, 0x201);
}

TEST(ParachutedContainer, ADelayShorterThanATickOpensOnTheNextStep)
{
    SSolidFixture f;
    // 0.015 s is 0.75 of a 0.02 s tick and is cut down to 0, not rounded up to 1.
    auto* box = f.makeFromText<CParachutedContainer>("object_name = Box\nmass = 200\nParachuteDelay = 0.015\n");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParachuteDelay(), 0);
    box->setMotionWithRoll(kHigh, kFast, kFast, 0.0f);
    f.tick(box);
    // The opening is set for the current tick, but it has to be passed, so even a zero delay costs
    // one more step.
    EXPECT_EQ(box->getOpeningTick(), box->getBodyTicks());
    EXPECT_FALSE(box->isOpened());
    f.tick(box);
    // Without a "parachute" block: opened all the same, but no canopy.
    EXPECT_TRUE(box->isOpened());
    EXPECT_EQ(box->getParachute(), nullptr);
    EXPECT_TRUE(f.host.created.empty());
}

TEST(ParachutedContainer, TheSlingsPayOutThenTheCanopyGrowsAndItsDragHoldsTheDescent)
{
    SSolidFixture f;
    auto* box = f.make<CParachutedContainer>(kContainer);
    ASSERT_NE(box, nullptr);
    box->setMotionWithRoll(kHigh, kFast, kFast, 0.0f);
    untilOpened(f, box);
    ASSERT_NE(box->getParachute(), nullptr);
    // Slings from 1 m at 6 m/s to 5.4 m (90 % of 6): 37 steps; the canopy
    // keeps "MinRad" until then.
    int slingSteps = 0;
    while (box->m_fSlingLength < 5.4f && slingSteps < 100)
    {
        // Each step pays out 6 x 0.02 = 0.12 m. The missing 4.4 m take 36.7 steps, so the 37th
        // passes the mark at 5.44 m. The radius is not checked on that step, because the canopy
        // may already grow in it.
        f.tick(box);
        f.tickMade();
        ++slingSteps;
        if (box->m_fSlingLength < 5.4f)
            EXPECT_FLOAT_EQ(box->m_fCanopyRadius, 0.5f);
    }
    EXPECT_EQ(slingSteps, 37);
    // Then from 0.5 to 2.9 m at 2.9 / 0.3 m/s: about 0.25 s.
    int canopySteps = 1;
    while (box->m_fCanopyRadius < 2.9f && canopySteps < 100)
    {
        f.tick(box);
        f.tickMade();
        ++canopySteps;
    }
    // 2.4 m at 9.67 m/s take 0.248 s, which whole steps can only meet to within one tick; hence
    // the tolerance of just over 0.02 s.
    EXPECT_NEAR(canopySteps * 0.02f, 0.25f, 0.021f);
    // The slings go on paying out while the canopy grows, and stop at their full length instead of
    // overshooting it.
    EXPECT_FLOAT_EQ(box->m_fSlingLength, 6.0f);
    // Under the full canopy the descent settles where 0.72 pi r^2 v^2 (and
    // the body's own drag) carry the weight: about 10.1 m/s for 200 kg.
    for (int i = 0; i < 500; ++i)
    {
        f.tick(box);
        f.tickMade();
    }
    const float terminal = std::sqrt(200.0f * 9.8f / (2.2619469f * 2.9f * 2.9f + 0.25f * kDragAreaFactor * 0.194f));
    EXPECT_NEAR(-box->getState().velocity[1], terminal, 0.2f);
    EXPECT_NEAR(box->getParachuteTime(), (37 + canopySteps - 1 + 500) * 0.02f, 0.05f);
}

TEST(ParachutedContainer, ASlowContainerNeverOpensAndGoesAfterLandingOrItsLife)
{
    SSolidFixture f;
    auto* box = f.makeFromText<CParachutedContainer>("object_name = Box\nmass = 200\nGravityK = 0\n");
    // Without gravity the container stays at rest in the air, so it never gets fast enough to
    // schedule an opening.
    ASSERT_NE(box, nullptr);
    const float still[3] = {0, 0, 0};
    box->setMotionWithRoll(kHigh, still, kFast, 0.0f);
    f.tick(box);
    const int32_t release = box->getBodyTicks();
    EXPECT_EQ(box->getOpeningTick(), -1);
    // With no delays in the text the defaults apply: 30000 ticks are 600 s of life, 3000 ticks are
    // 60 s after landing.
    EXPECT_EQ(box->getRemovalTick(), release + 30000);
    // Landing is judged by the lack of speed, not by a contact: this container is 2000 m up and
    // still counts as landed.
    EXPECT_EQ(box->getLandedTick(), release + 3000);
    // Moving again clears the landed tick; at rest it is set anew.
    const float moving[4] = {5, 0, 0, 0};
    box->setVelocity(moving);
    f.tick(box);
    EXPECT_EQ(box->getLandedTick(), -1);
    EXPECT_EQ(box->getOpeningTick(), -1);

    auto* quick = f.makeFromText<CParachutedContainer>("object_name = Box\nGravityK = 0\nLandedDelay = 0.1\n");
    ASSERT_NE(quick, nullptr);
    quick->setMotionWithRoll(kHigh, still, kFast, 0.0f);
    // 0.1 s are 5 ticks. The first step sets the landed tick to T + 5, the sixth reaches it, and
    // only the seventh passes it and marks the container.
    f.tick(quick, 6);
    EXPECT_FALSE(quick->isMarkedForRemoval());
    f.tick(quick);
    EXPECT_TRUE(quick->isMarkedForRemoval());
}

TEST(ParachutedContainer, AnAircraftMayReleaseOnlyFastAndHighEnough)
{
    SSolidFixture f;
    auto* box = f.make<CParachutedContainer>(kContainer);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isReleaseAllowed()); // no carrier
    ASSERT_TRUE(f.aircraft.hang(box));
    const struct
    {
        float speed, altitude;
        bool allowed;
    } cases[] = {{60, 10, true}, {60, 4, false}, {60, 5, false}, {20, 100, false}, {21, 100, true}};
    for (const auto& c : cases)
    {
        f.aircraft.velocity[0] = c.speed;
        f.aircraft.altitude = c.altitude;
        EXPECT_EQ(box->isReleaseAllowed(), c.allowed) << c.speed << " m/s at " << c.altitude << " m";
    }
    // A carrier that is no aircraft lets it go.
    f.aircraft.detachChild(box);
    CTestCarrier truck(81 << 10, &f.host);
    ASSERT_TRUE(truck.hang(box));
    EXPECT_TRUE(box->isReleaseAllowed());
    // The locks value is 0 while the container hangs on any carrier and 1 when it is loose.
    EXPECT_EQ(box->getAttachLocksValue(), 0.0f);
    // The truck is destroyed before the fixture, so the container must be off it by then.
    truck.detachChild(box);
    EXPECT_EQ(box->getAttachLocksValue(), 1.0f);
}

TEST(ParachutedContainer, TheAimingTimeIsTheDescentAtFiveMetresASecond)
{
    SSolidFixture f;
    auto* box = f.make<CParachutedContainer>(kContainer);
    ASSERT_NE(box, nullptr);
    Kestrin::CEarth_Terrain terrain;
    terrain.init();
    terrain.setFlat(20.0f, false);
    float direction[3] = {}, time = -1;
    const double from[3] = {0, 500, 0};
    const double above[3] = {100, 120, 0};
    EXPECT_TRUE(box->aimAt(direction, from, above, &terrain, &time, 0.0f));
    // (120 - 20) / 5 = 20 s: the height of the second point above the terrain counts, not the 500
    // m of the first.
    EXPECT_FLOAT_EQ(time, 20.0f);
    const double below[3] = {100, 10, 0};
    // This point is 10 m under the terrain. A negative last argument refuses it; a positive one
    // accepts it and gives the negative time (10 - 20) / 5 = -2 s.
    EXPECT_FALSE(box->aimAt(direction, from, below, &terrain, &time, -1.0f));
    EXPECT_TRUE(box->aimAt(direction, from, below, &terrain, &time, 1.0f));
    EXPECT_FLOAT_EQ(time, -2.0f);
}

TEST(ParachutedContainer, ACanopyThatIsNoParachuteIsRemovedAndTheTimersRunOn)
{
    SSolidFixture f;
    auto* box = f.makeFromText<CParachutedContainer>(
        "object_name = Box\nmass = 200\nParachuteDelay = 0\n"
        "parachute { VisibleParachute = LuaScripts/WorldObjects/Parachutes/NotACanopy.txt }\n");
    ASSERT_NE(box, nullptr);
    box->setMotionWithRoll(kHigh, kFast, kFast, 0.0f);
    f.tick(box, 2);
    EXPECT_TRUE(box->isOpened());
    // The object is made first and its type is looked at afterwards, so one creation is followed
    // by one removal through the host.
    EXPECT_EQ(f.host.created.size(), 1u);
    EXPECT_EQ(f.host.removed, 1);
    EXPECT_EQ(box->getParachute(), nullptr);
    EXPECT_GT(box->getRemovalTick(), 0);
}
