// The crew bailing out of a land object: the keys, the start a tick after
// the trigger, the bots let out in pairs on both sides at their points and
// sent running from the vehicle, and the cases where nobody or fewer come out.
#include "LandTestWorld.h"

#include "characters/BFGlobalTask.h"
#include "characters/BotFieldController.h"

#include "objects/Bot.h"

#include "platform/math/Geometry3D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// The vehicle stands away from the world's origin, so an exit point left in the vehicle's own
// coordinates, such as (5, 5), cannot pass for the world point (105, 205).
const double kAt[3] = {100, 0, 200};

// A soldier as the host makes it from its path: a person with a ground-crew
// controller; where it is put and which way it faces are kept.
class CSoldier : public CBot
{
public:
    // The controller takes an id of its own, 0x100 above the soldier's, because both are objects
    // of the same host.
    CSoldier(int32_t gid, ISimulationHost* host) : CBot(gid, 5, host, GOT_BOT), controller(gid + 0x100, host) {}
    // The controller is set up from a small text of its own and added before the base init runs,
    // so the base already finds it there. The soldier's config goes to the base alone.
    bool init(CFGREADER* config, const SObjectAttr& attributes) override
    {
        static const char text[] = "controlledtype = none\n";
        CFGREADER reader;
        reader.ParseText(text, std::strlen(text), "soldier.txt");
        controller.init(&reader, attributes);
        addController(&controller);
        return CBot::init(config, attributes);
    }
    bool uninit() override
    {
        // The reverse of init: the controller is a member of the soldier, so it is taken off the
        // list and shut down before the base goes.
        removeController(&controller);
        controller.uninit();
        return CBot::uninit();
    }
    // The vector stays empty until the soldier is placed, so a size of 3 also shows that it was
    // placed at all.
    void setPosition(const double p[3]) override { at.assign(p, p + 3); }
    void setOrientation(const float angles[4]) override { heading = angles[1]; }

    CBotFieldController controller;
    std::vector<double> at;
    float heading = -100;
};

// Element 0, the hull, is the one setHealth changes, and attach place 0 takes the seated crew. The
// country text follows the closing quote of the second bot only: with ", 201" that line reads bot
// = "soldier.txt", 201, while the other bots name no country.
std::string escapeConfig(const std::string& keys, int bots = 4, const char* country = "")
{
    std::string text = "dmgelement hull { damageablePart = \"plate\" }\nattach 0 { }\ncrewescape {\n";
    for (int i = 0; i < bots; ++i)
        text += std::string("bot = \"soldier.txt\"") + (i == 1 ? country : "") + "\n";
    return text + keys + "\n}\n";
}

class CrewEscapeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ownership goes to the host with the returned pointer; the list keeps plain pointers, in
        // the order the soldiers were made, which are good only as long as the host keeps the
        // soldiers.
        host.makers["soldier.txt"] = [this](int32_t gid) {
            auto soldier = std::make_unique<CSoldier>(gid, &host);
            soldiers.push_back(soldier.get());
            return soldier;
        };
    }
    // The radius is fixed at 4 m because the spacing of the exit points is worked out from it. One
    // step is run before the object is handed out, so the tests start from a vehicle that has
    // already ticked.
    std::unique_ptr<SLand<>> land(const std::string& text)
    {
        auto made = std::make_unique<SLand<>>(host, text.c_str(), kAt);
        made->object.setRadiusOverride(0, 4);
        made->step();
        return made;
    }
    // The health is written straight to the element, so the vehicle has to be told by the dirty
    // mark; the two calls belong together.
    static void setHealth(CTestLand& v, float health)
    {
        v.getElements()[0]->setElementHealth(health);
        v.markHealthDirty();
    }
    // Steps until every bot of the escape is out, at most 16 x 151 ticks;
    // the ticks at which soldiers were made.
    std::vector<int> runOut(SLand<>& made)
    {
        std::vector<int> madeAt;
        // The limit ends the loop when an escape stalls, so the test fails on its counts instead
        // of hanging. With a target of 0 no tick is run.
        for (int t = 0; t < 16 * 151 && made.object.getEscaped() < made.object.getEscapeTarget(); ++t)
        {
            const size_t before = soldiers.size();
            made.step();
            // A tick is noted once however many soldiers it made, so as many ticks as soldiers
            // means that no two came out in the same tick.
            if (soldiers.size() > before)
                madeAt.push_back(t);
        }
        return madeAt;
    }

    // The crew argument ("EscapeVisArg"): 1 while the crew sits inside.
    static float crewArg(CTestLand& v)
    {
        TAnimationVals list;
        v.collectArgValues(list);
        for (const SAnimationVal& a : list)
            if (a.m_iId == v.getEscapeVisArg())
                return a.m_fValue;
        // A value of its own for a missing argument, since both 0 and 1 are valid answers.
        return -1;
    }

    // Members of the fixture outlive the local objects of a test, so the vehicles made on this
    // host are gone before it is.
    CLandHost host;
    std::vector<CSoldier*> soldiers; // owned by the host
};
} // namespace

TEST_F(CrewEscapeTest, KeysComeFromTheCrewEscapeBlockWithTheirDefaults)
{
    {
        auto made = land(escapeConfig("escapepos = 1, 2, 3\nUseCountry = true\nEscapeVisArg = 44\nEscapeHealth = 0.4\n"
                                      "EscapeAtLeast = 9\nDistanceToRun = 12",
                                      3, ", 201"));
        const CTestLand& v = made->object;
        EXPECT_EQ(v.getBotCount(), 3);
        EXPECT_STREQ(v.getBotPath(0), "soldier.txt");
        EXPECT_EQ(v.getBotCountry(0), -1);
        EXPECT_EQ(v.getBotCountry(1), 201);
        EXPECT_EQ(v.getEscapeAtLeast(), 3) << "never more than the bots listed";
        EXPECT_TRUE(v.getUseCountry());
        EXPECT_EQ(v.getEscapeVisArg(), 44);
        EXPECT_FLOAT_EQ(v.getEscapeHealth(), 0.4f);
        EXPECT_FLOAT_EQ(v.getDistanceToRun(), 12);
        EXPECT_FLOAT_EQ(v.getEscapePosition()[0], 1);
        EXPECT_FLOAT_EQ(v.getEscapePosition()[1], 2);
        EXPECT_FLOAT_EQ(v.getEscapePosition()[2], 3);
    }
    // Keys outside a block; 17 bots give 16, a long path is cut to 79 characters.
    std::string text = "bot = \"" + std::string(100, 'p') + "\"\n";
    for (int i = 0; i < 16; ++i)
        text += "bot = \"soldier.txt\"\n";
    // None of the escape keys is given here, so the values checked below are the defaults. The
    // default escape health of -1 lies below any health from 0 to 1, which is why a vehicle
    // without the key keeps its crew.
    auto loose = land(text);
    const CTestLand& v = loose->object;
    EXPECT_EQ(v.getBotCount(), 16);
    EXPECT_EQ(std::string(v.getBotPath(0)), std::string(79, 'p'));
    EXPECT_EQ(v.getEscapeAtLeast(), 1);
    EXPECT_FLOAT_EQ(v.getEscapeHealth(), -1);
    EXPECT_FLOAT_EQ(v.getDistanceToRun(), 30);
    EXPECT_FLOAT_EQ(v.getEscapePosition()[0], 5);
    EXPECT_FLOAT_EQ(v.getEscapePosition()[2], 5);
    // The default country fills in for a bot that names none: the -1 seen in the block above
    // becomes 105 here.
    loose->object.setDefaultCountry(105);
    EXPECT_EQ(v.getBotCountry(0), 105);
}

TEST_F(CrewEscapeTest, BotsComeOutInPairsOnBothSidesAndRunFromTheVehicle)
{
    auto made = land(escapeConfig("escapepos = 5, 0, 5\nEscapeHealth = 0.5\nEscapeAtLeast = 4\nDistanceToRun = 40", 4,
                                  ", 201"));
    CTestLand& v = made->object;
    // A local object declared after the vehicle, so it is destroyed first; it must be detached at
    // the end of the test or the vehicle would be left with a child that no longer exists.
    CCrewDouble seated(host, 0x1300);
    ASSERT_TRUE(v.attachChild(&seated, 0));

    // Above the escape health nothing happens.
    setHealth(v, 0.6f);
    made->step(5);
    EXPECT_FALSE(v.isEscapeArmed());
    // The first tick below it arms the escape, the next starts it and lets
    // the first bot out.
    setHealth(v, 0.4f);
    int t = 0;
    // The wait is bounded but not exact, as the test does not pin how many ticks the new health
    // needs to be noticed. What it pins is the single step from armed to started further down.
    for (; t < 5 && !v.isEscapeArmed(); ++t)
        made->step();
    ASSERT_TRUE(v.isEscapeArmed());
    EXPECT_FALSE(v.getFlag());
    EXPECT_TRUE(soldiers.empty());
    EXPECT_FALSE(seated.isMarkedForRemoval());
    EXPECT_FLOAT_EQ(crewArg(v), 1);
    made->step();
    EXPECT_TRUE(v.getFlag());
    EXPECT_FLOAT_EQ(crewArg(v), 0) << "the crew has left";
    EXPECT_EQ(v.getEscapeTarget(), 4);
    EXPECT_TRUE(seated.isMarkedForRemoval()) << "the crew seated inside leaves the vehicle";
    ASSERT_EQ(soldiers.size(), 1u);

    // The first bot came out in the step before, so three more are expected, and their ticks are
    // counted from 0 at the first step in here.
    const std::vector<int> madeAt = runOut(*made);
    ASSERT_EQ(soldiers.size(), 4u);
    ASSERT_EQ(madeAt.size(), 3u);
    // The first gap is measured from tick -1, the step that let the first bot out: a second bot
    // made at tick 40 has waited 40 - (-1) = 41 ticks.
    for (size_t i = 0; i < madeAt.size(); ++i)
        EXPECT_LE(madeAt[i] - (i ? madeAt[i - 1] : -1), CCrewEscape::kMaxBotDelay) << "bot " << i + 1;

    // Radius 4, two steps of 2 / 4 x 4 along the vehicle: (5, 5), (5, -5),
    // (3, 5), (3, -5) around it.
    const double expected[4][2] = {{5, 5}, {5, -5}, {3, 5}, {3, -5}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const CSoldier& s = *soldiers[i];
        float local[3];
        v.getExitPoint(i, local);
        EXPECT_FLOAT_EQ(local[0], expected[i][0]);
        EXPECT_FLOAT_EQ(local[2], expected[i][1]);
        ASSERT_EQ(s.at.size(), 3u);
        // The vehicle has not been turned, so the local offset is simply added: bot 1 at (5, -5)
        // stands at x = 105, z = 195.
        EXPECT_NEAR(s.at[0], kAt[0] + expected[i][0], 1e-4);
        EXPECT_NEAR(s.at[1], kAt[1], 1e-4);
        EXPECT_NEAR(s.at[2], kAt[2] + expected[i][1], 1e-4);
        EXPECT_FLOAT_EQ(s.heading, _3DMath::Get2DAngle(static_cast<float>(expected[i][1]),
                                                       static_cast<float>(expected[i][0])));
        EXPECT_EQ(s.getAttr().m_CountryID, i == 1 ? 201 : -1);
        EXPECT_EQ(s.getAttr().m_BelongsToID, -1);
        ASSERT_EQ(s.getActiveController(), &s.controller) << "switched to its artificial controller";
        CBFGlobalTask& task = *s.controller.getGlobalTask();
        // The run is a follow job with a negative distance, drawn between a quarter and the whole
        // of DistanceToRun: with 40 it lies from -40 to -10, and the small margin only takes up
        // rounding.
        EXPECT_EQ(task.takePendingJob(false), GTJ_FOLLOW);
        EXPECT_EQ(task.getFollowParams().targetGid, v.getGID());
        EXPECT_LE(task.getFollowParams().distance, -0.25f * 40 + 1e-4f);
        EXPECT_GE(task.getFollowParams().distance, -1.0f * 40 - 1e-4f);
        EXPECT_TRUE(task.getFollowParams().lie);
        EXPECT_TRUE(task.isHurried());
    }
    // Longer than the 151 ticks the tests allow for one bot, so a fifth one would have shown up.
    made->step(200);
    EXPECT_EQ(soldiers.size(), 4u) << "nobody more comes out";
    v.detachChild(&seated);
}

TEST_F(CrewEscapeTest, FewerOrNoBotsComeOutWhenTheEscapeIsLostOrImpossible)
{
    struct SCase
    {
        const char* name;
        std::string config;
        // A second health of 0 means that the first one is left as it is, not that the vehicle is
        // destroyed later.
        float first, then; // the health set, and after the start
        int escaped;       // bots counted out (the lost ones too)
        size_t made;       // soldiers made
        bool started;
    };
    // The last case is the one that splits the two counts: at 0.4 the escape starts and one
    // soldier is made, then 0.2 is below half of 0.5, so the three still inside are counted out
    // without being made. In the country case neither bot matches, so the escape starts with a
    // target of 0.
    const SCase cases[] = {
        {"no escape health: the crew stays", escapeConfig("EscapeAtLeast = 4"), 0.1f, 0, 0, 0, false},
        {"escape health 0 starts on destruction", escapeConfig("EscapeHealth = 0\nEscapeAtLeast = 4"), 0, 0, 4, 4,
         true},
        {"destroyed in one hit: the crew is lost", escapeConfig("EscapeHealth = 0.5\nEscapeAtLeast = 4"), 0, 0, 0, 0,
         false},
        {"at least more than listed: everyone", escapeConfig("EscapeHealth = 0.5\nEscapeAtLeast = 10", 3), 0.4f,
         0.4f, 3, 3, true},
        {"no bot of the vehicle's country", escapeConfig("EscapeHealth = 0.5\nUseCountry = true", 2, ", 201"), 0.4f,
         0.4f, 0, 0, true},
        {"points far above the ground count but make nobody",
         escapeConfig("EscapeHealth = 0.5\nEscapeAtLeast = 4\nescapepos = 5, 3, 5"), 0.4f, 0.4f, 4, 0, true},
        {"half the escape health loses who is still inside",
         escapeConfig("EscapeHealth = 0.5\nEscapeAtLeast = 4"), 0.4f, 0.2f, 4, 1, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // This only forgets the pointers; the soldiers of earlier cases stay with the host.
        soldiers.clear();
        auto made = land(c.config);
        CTestLand& v = made->object;
        setHealth(v, c.first);
        // Cases in which the escape never starts run through all five ticks here, the others leave
        // at the start, so that the second health is set while bots are still inside.
        for (int t = 0; t < 5 && !v.getFlag(); ++t)
            made->step();
        setHealth(v, c.then > 0 ? c.then : v.getElements()[0]->getElementHealth());
        // 2416 ticks, enough for 16 bots at 151 ticks each, so whatever has not come out by now is
        // not coming.
        made->step(16 * 151);
        EXPECT_EQ(v.getFlag(), c.started);
        EXPECT_FLOAT_EQ(crewArg(v), c.started ? 0 : 1);
        EXPECT_EQ(v.getEscaped(), c.escaped);
        EXPECT_EQ(soldiers.size(), c.made);
        EXPECT_EQ(v.getEscaped(), v.getEscapeTarget()) << "nothing left pending";
    }
}

TEST_F(CrewEscapeTest, ACancelledEscapeLetsNobodyOutAndCannotStartAgain)
{
    auto made = land(escapeConfig("EscapeHealth = 0.5\nEscapeAtLeast = 4"));
    CTestLand& v = made->object;
    setHealth(v, 0.4f);
    for (int t = 0; t < 5 && !v.getFlag(); ++t)
        made->step();
    ASSERT_TRUE(v.getFlag());
    // Taken before the cancel, as the start may already have let a bot out; that one stays, and
    // only those after it are held back.
    const size_t out = soldiers.size();
    v.cancelCrewEscape();
    made->step(16 * 151);
    EXPECT_EQ(soldiers.size(), out);
    EXPECT_EQ(v.getBotCount(), 0);
    EXPECT_EQ(v.getEscaped(), v.getEscapeTarget());

    auto untouched = land(escapeConfig("EscapeHealth = 0.5\nEscapeAtLeast = 4"));
    // Cancelled before the trigger this time. The flag still goes up when the health falls, but
    // with the bot list emptied nobody is made.
    untouched->object.cancelCrewEscape();
    setHealth(untouched->object, 0.4f);
    untouched->step(300);
    EXPECT_TRUE(untouched->object.getFlag());
    EXPECT_EQ(soldiers.size(), out) << "a cancelled escape never starts";
}

TEST_F(CrewEscapeTest, ACopyCountsItsCrewOutButMakesAndRemovesNoBot)
{
    const std::string text = escapeConfig("EscapeHealth = 0.5\nEscapeAtLeast = 4");
    // Built without the fixture's helper, which makes owners only: the last argument turns the
    // vehicle into a copy of one that another peer owns.
    SLand<> copy(host, text.c_str(), kAt, 0x1800, true);
    CTestLand& v = copy.object;
    CCrewDouble seated(host, 0x1300);
    ASSERT_TRUE(v.attachChild(&seated, 0));
    // The owner's health as its peer sends it.
    CDamage::setHealthCommand(&v, 0.4f, 0);
    // The two extra ticks are for arming and starting, which come before the first bot's wait.
    for (int t = 0; t < 16 * 151 + 2 && v.getEscaped() < 4; ++t)
        copy.step();
    EXPECT_TRUE(v.getFlag());
    EXPECT_EQ(v.getEscaped(), 4);
    EXPECT_TRUE(soldiers.empty()) << "the owner's peer makes the bots";
    EXPECT_FALSE(seated.isMarkedForRemoval());
    v.detachChild(&seated);
}
