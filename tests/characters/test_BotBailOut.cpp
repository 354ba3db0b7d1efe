#include "CharacterTestFixture.h"

#include <cmath>
#include <memory>

using namespace SimulationSystem;

namespace
{
constexpr float G = 9.80665f;

// A crew member of a vehicle flying high, with canopy objects made on request.
class BailOutTest : public CharacterTest
{
protected:
    BailOutTest()
    {
        host.creator = [this](const std::string& path, const SObjectAttr& attributes) -> CGameObject* {
            if (path != "canopy.txt")
                return nullptr;
            auto canopy = std::make_unique<CParachute>(0x5000 + static_cast<int32_t>(canopies.size()), 7, &host);
            parse(canopyReader, "StringsLength = 8.4\n");
            canopy->init(&canopyReader, attributes);
            host.objects[canopy->getGID()] = canopy.get();
            canopies.push_back(std::move(canopy));
            return canopies.back().get();
        };
        vehicle.at[1] = 1000.0;
    }
    ~BailOutTest() override
    {
        for (auto& canopy : canopies)
            canopy->uninit();
    }
    void initCrew(const std::string& extra = "")
    {
        initBot("parachute { VisibleParachute = canopy.txt }\nanimator = " + free + "\n" + extra);
        seat();
        tick(5); // the load is measured from the third step on
    }
    // The world's step: every body as the simulation steps it.
    void worldTick()
    {
        host.buffer.update(0.02f);
        if (bot.getParent())
            vehicle.step();
        bot.simulate(0.02f);
        bot.rotateRenderRecords();
        for (auto& canopy : canopies)
            if (!canopy->isMarkedForRemoval())
            {
                canopy->simulate(0.02f);
                canopy->rotateRenderRecords();
            }
        if (!bot.getParent())
            bot.updateWorldTransforms();
    }
    double speed() const
    {
        const float* v = bot.getMotion().getVelocity();
        return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    }

    CFGREADER canopyReader;
    std::vector<std::unique_ptr<CParachute>> canopies;
};
} // namespace

TEST_F(BailOutTest, TheRequestWaitsForTheCanopyUntilItsTimeOut)
{
    initCrew();
    vehicle.setCanopyOpen(0.0f);
    tick();
    ASSERT_EQ(bot.getMotion().getActionState(), BOT_SEATED);
    tap("BC_EJECT");
    EXPECT_EQ(bot.getEjectCountdown(), 399);
    EXPECT_TRUE(bot.isBailingOut());
    tick(398);
    EXPECT_EQ(bot.getEjectCountdown(), 1);
    tick();
    EXPECT_EQ(bot.getEjectCountdown(), 0);
    EXPECT_FALSE(bot.isBailingOut());
    EXPECT_EQ(bot.getParent(), &vehicle);

    // Opening the canopy while it waits starts the bail-out.
    tap("BC_EJECT");
    tick(100);
    vehicle.setCanopyOpen(1.0f);
    tick();
    EXPECT_EQ(bot.getMotion().getActionState(), BOT_LEAVING);
    EXPECT_NE(bot.getEjectCountdown(), 0); // left as it was: bailing out for good
    EXPECT_TRUE(bot.isBailingOut());
}

TEST_F(BailOutTest, WhoMayBailOut)
{
    initCrew();
    EXPECT_TRUE(bot.canBailOut());
    vehicle.at[1] = 9.0; // below "MinEjectAlt" over the ground
    tick();
    EXPECT_FALSE(bot.canBailOut());
    EXPECT_FALSE(bot.startBailOut(false));
    EXPECT_TRUE(bot.startBailOut(true)); // forced: no checks
    vehicle.detachChild(&bot);
    EXPECT_TRUE(bot.canBailOut());  // no vehicle
    EXPECT_FALSE(bot.startBailOut(true));
    EXPECT_FALSE(bot.jumpOut());

    // An artificial crew member without a parachute stays while the height is asked for.
    CBotCharacter ai{0x1200, 5, &host};
    CFGREADER aiReader, aiController;
    parse(aiReader, "MinEjectAlt = 10\n");
    ASSERT_TRUE(ai.init(&aiReader, SObjectAttr{}));
    parse(aiController, "artificial = 1\ncontrolledtype = none\ncontrolledtype = GOT_PLANE\n");
    CBotController brain{0x2100, &host};
    brain.init(&aiController, SObjectAttr{});
    ai.addController(&brain);
    ai.setHead(&head);
    vehicle.at[1] = 1000.0;
    vehicle.step();
    ASSERT_TRUE(vehicle.attachChild(&ai, 0));
    ai.reselectController(GOT_PLANE);
    EXPECT_TRUE(ai.isActiveControllerArtificial());
    EXPECT_FALSE(ai.canBailOut());
    vehicle.detachChild(&ai);
    ai.removeController(&brain);
}

TEST_F(BailOutTest, AForcedBailOutJumpsAtOnceWithTheExitsVelocity)
{
    initCrew();
    vehicle.velocity[0] = 50.0f;
    vehicle.at[0] = 100.0;
    tick();
    ASSERT_TRUE(bot.startLeave(true)); // the crew ejector's call
    EXPECT_EQ(bot.getMotion().getActionState(), BOT_LEAVING);
    EXPECT_EQ(bot.getExitEndTick(), bot.getStep());
    tick();
    EXPECT_EQ(bot.getParent(), nullptr);
    EXPECT_EQ(bot.getExitEndTick(), 0);
    // The seat's velocity plus "JumpDir" (random factor 1 with "JupmRandomK" 1).
    const float* v = bot.getMotion().getVelocity();
    EXPECT_FLOAT_EQ(v[0], 50.0f);
    EXPECT_FLOAT_EQ(v[1], 0.0f);
    EXPECT_FLOAT_EQ(v[2], 5.0f);
    // The exit point a step ahead.
    const double* at = bot.getMotion().getPosition();
    EXPECT_NEAR(at[0], vehicle.getPosition()[0] + 1.0 + 50.0 * 0.02, 1e-9);
    EXPECT_NEAR(at[1], 1000.5, 1e-9);
    EXPECT_NEAR(at[2], 2.0, 1e-9);
    EXPECT_TRUE(bot.getMotion().isTumbling());
    EXPECT_EQ(bot.getParachuteOpenTick(), bot.getStep() + 150);
    // The mission hears of the jump: character, vehicle, place.
    // It is the running mission's own message, no game-mission message to
    // the owner (whose number 18 stops a media file).
    EXPECT_TRUE(host.gameMissionMessages.empty());
    ASSERT_EQ(host.missionMessages.size(), 1u);
    EXPECT_EQ(host.missionMessages[0].first, MISSION_MESSAGE_BAIL_OUT);
    const std::string& report = host.missionMessages[0].second;
    ASSERT_EQ(report.size(), 32u);
    int32_t ids[2];
    std::memcpy(ids, report.data(), sizeof ids);
    EXPECT_EQ(ids[0], bot.getGID());
    EXPECT_EQ(ids[1], vehicle.getGID());
}

TEST_F(BailOutTest, TheClimbOutEasesAlongTheExit)
{
    initCrew("ejectdelay = 1, 2\n");
    ASSERT_TRUE(bot.startBailOut(false));
    EXPECT_EQ(bot.getExitEndTick(), bot.getStep() + 50);
    EXPECT_EQ(bot.getMotion().getActionArgument(), 0);
    tick(25);
    // Half the time, exponent 2: a quarter of the way to the exit point.
    const double* at = bot.getMotion().getPosition();
    EXPECT_NEAR(at[0], 0.25, 1e-6);
    EXPECT_NEAR(at[1], 0.125, 1e-6);
    EXPECT_NEAR(at[2], 0.5, 1e-6);
    EXPECT_EQ(bot.getParent(), &vehicle);
    tick(25);
    EXPECT_EQ(bot.getParent(), nullptr);
}

TEST_F(BailOutTest, TheCanopyOpensOnceBelowTheSpeedLimit)
{
    initCrew();
    vehicle.velocity[0] = 90.0f;
    tick();
    bot.startBailOut(true);
    tick(); // jumped at 90 m/s
    ASSERT_EQ(bot.getParent(), nullptr);
    int ticksFast = 0;
    while (bot.getMotion().getActionState() != BOT_PARACHUTE && ticksFast < 50 * 60)
    {
        const bool early = bot.getStep() + 1 <= bot.getParachuteOpenTick();
        const bool fast = speed() >= 70.0;
        tick();
        if (fast || early)
            EXPECT_TRUE(host.created.empty()) << ticksFast;
        ++ticksFast;
    }
    ASSERT_EQ(host.created.size(), 1u);
    EXPECT_EQ(host.created[0], "canopy.txt");
    EXPECT_GT(ticksFast, 150); // the delay, and then the fall slowed below 70 m/s
    ASSERT_NE(bot.getParachute(), nullptr);
    EXPECT_EQ(bot.getParachute()->getHookedBodyId(), bot.getGID());
    EXPECT_EQ(bot.getParachute()->getAttr().m_BelongsToID, bot.getGID());
    EXPECT_EQ(bot.getParachuteOpenTick(), 0);
    EXPECT_EQ(bot.m_fSlingLength, 1.0f);
    EXPECT_EQ(bot.m_fCanopyRadius, 0.5f);
    EXPECT_EQ(playing(bot.getCurrentAnimator()), "parachutefall");
}

TEST_F(BailOutTest, SlingsPayOutThenTheCanopyInflates)
{
    initCrew();
    bot.startBailOut(true);
    tick();
    bot.getMotion().setActionState(BOT_PARACHUTE);
    bot.m_fSlingLength = 1.0f;
    bot.m_fCanopyRadius = 0.5f;
    double hook[3];
    bot.getHookPoint(hook);
    std::copy(hook, hook + 3, bot.m_adCanopyPoint);
    int ticks = 0, radiusStart = -1, slingsFull = -1, radiusFull = -1;
    for (; ticks < 100 && radiusFull < 0; ++ticks)
    {
        bot.stepParachute(0.02f);
        if (radiusStart < 0 && bot.m_fCanopyRadius > 0.5f)
            radiusStart = ticks + 1;
        if (slingsFull < 0 && bot.m_fSlingLength >= 6.0f)
            slingsFull = ticks + 1;
        if (radiusFull < 0 && bot.m_fCanopyRadius >= 2.9f)
            radiusFull = ticks + 1;
    }
    // 1 to 6 m at 6 m/s; the radius from 5.4 m on, 0.5 to 2.9 m at 9.67 m/s.
    EXPECT_EQ(slingsFull, 42);
    EXPECT_EQ(radiusStart, 37);
    EXPECT_EQ(radiusFull, 37 + 12);
    EXPECT_NEAR(bot.getParachuteTime(), 49 * 0.02f, 1e-4f);
}

TEST_F(BailOutTest, ASlackRopeWithFullSlingsPassesNothing)
{
    initCrew();
    bot.startBailOut(true);
    tick();
    bot.getMotion().setActionState(BOT_PARACHUTE);
    bot.m_fSlingLength = 6.0f;
    bot.m_fCanopyRadius = 2.9f;
    const float still[3] = {0.0f, 0.0f, 0.0f};
    bot.getMotion().setVelocity(still);
    double hook[3];
    bot.getHookPoint(hook);
    std::copy(hook, hook + 3, bot.m_adCanopyPoint);
    bot.m_adCanopyPoint[1] += 3.0; // 3 m above the hook: slack
    bot.stepParachute(0.02f);
    EXPECT_FLOAT_EQ(bot.getMotion().getVelocity()[1], -G * 0.02f);
    EXPECT_FLOAT_EQ(bot.getMotion().getVelocity()[0], 0.0f);
    // A pause moves nothing.
    const double y = bot.getMotion().getPosition()[1];
    bot.stepParachute(0.0f);
    EXPECT_EQ(bot.getMotion().getPosition()[1], y);
}

TEST_F(BailOutTest, APilotBailsOutDescendsUnderTheCanopyAndLands)
{
    initCrew();
    vehicle.at[1] = 600.0;
    vehicle.velocity[0] = 60.0f;
    tick();
    bot.startBailOut(true);
    int ticks = 0;
    bool opened = false;
    double slowest = 1e9;
    while (ticks < 50 * 300 && bot.getMotion().getActionState() != BOT_STAND)
    {
        worldTick();
        ++ticks;
        if (bot.getMotion().getActionState() == BOT_PARACHUTE)
        {
            opened = true;
            if (bot.getParachuteTime() > 10.0f)
                slowest = std::min(slowest, speed());
        }
        ASSERT_TRUE(std::isfinite(bot.getMotion().getPosition()[1]));
    }
    EXPECT_TRUE(opened);
    EXPECT_GT(bot.getParachuteTime(), 60.0f); // 600 m at some 6 m/s
    EXPECT_EQ(bot.getMotion().getActionState(), BOT_STAND);
    EXPECT_TRUE(bot.isAlive()); // landed slowly enough under the canopy
    EXPECT_LT(slowest, 10.0);
    EXPECT_NEAR(bot.getMotion().getPosition()[1], 0.0, 1.5);
    ASSERT_EQ(canopies.size(), 1u);
    // The canopy sees its load landed and collapses.
    for (int i = 0; i < 50; ++i)
        worldTick();
    EXPECT_EQ(canopies[0]->getState(), CParachute::STATE_COLLAPSING);
    // Without the person the canopy removes itself.
    host.objects.erase(bot.getGID());
    worldTick();
    EXPECT_TRUE(canopies[0]->isMarkedForRemoval());
}
