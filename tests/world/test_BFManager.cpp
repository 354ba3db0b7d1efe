// The bot-field manager and its fields: the configuration, the statics
// around the viewer that get a field, spawning ground crew on routes
// through the walking graph, the alarm on explosions, the wrecked static
// that spawns nothing, and the ambient sounds.
#include "tests/objects/DamageTestHost.h"
#include "tests/world/LogicTestHost.h"

#include "world/BFManager.h"

#include "characters/BFNavTask.h"
#include "characters/BotFieldController.h"

#include "objects/Bot.h"
#include "objects/TypeCodes.h"

#include "platform/win/Rand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// A person with a ground-crew controller, as the bot configurations make.
class CCrewBot : public CBot
{
public:
    // The embedded controller gets an id of its own, 0x10000 above the bot's, so both can be known
    // to the same host without sharing an id.
    CCrewBot(int32_t gid, ISimulationHost* host) : CBot(gid, 77, host, GOT_BOT), controller(gid + 0x10000, host)
    {
        static const char kText[] = "controlledtype = none\n";
        // The size less one leaves out the terminating null, so the reader gets just the text.
        reader.ParseText(kText, sizeof kText - 1, "crew_controller.txt");
        controller.init(&reader, SObjectAttr{});
        addController(&controller);
    }
    // The controller is a member and dies before the CBot base does. Detaching it here keeps the
    // base from running its own destructor with a controller that no longer exists.
    ~CCrewBot() override { removeController(&controller); }
    // Records the place instead of moving the bot, so a test can compare it with the first point
    // of the route.
    void setPosition(const double p[3]) override { std::memcpy(start, p, sizeof start); }
    CBFGlobalTask& task() { return *controller.getGlobalTask(); }

    // Declared ahead of the controller, which was initialised with a pointer to it. Members are
    // destroyed in reverse order, so the reader outlives the controller.
    CFGREADER reader;
    CBotFieldController controller;
    double start[3] = {0, 0, 0};
};

class CFieldHost : public CLogicTestHost
{
public:
    // Without a factory it returns false and leaves both outputs untouched. Otherwise it hands out
    // a copy of the whole list, which nothing here empties: an explosion pushed by a test is
    // reported again on later calls.
    bool getExplosions(int32_t& count, std::vector<SWorldExplosion>& out) const override
    {
        if (!hasFactory)
            return false;
        count = static_cast<int32_t>(explosions.size());
        out = explosions;
        return true;
    }
    CBatchObject* createBatchObject(const char* name, uint32_t) override
    {
        // The host owns the doubles through unique_ptr, so the raw pointers handed out stay valid
        // when the vector grows.
        items.push_back(std::make_unique<CBatchItemDouble>(name));
        return items.back().get();
    }
    bool hasFactory = true;
    std::vector<SWorldExplosion> explosions;
    std::vector<std::unique_ptr<CBatchItemDouble>> items;
};

class BFManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed seed makes the random draws behind spawning and routes repeat from run to run.
        win::srand(1);
        std::string error;
        // Both statics share script, model, durability and country and differ just in z, 1000
        // against 3100. With the viewer placed on the first, distance alone decides which one gets
        // a field.
        const std::string mission =
            "Mission { Type = 1 }\n"
            "Block { Index = 1; Script = \"@DATA@/shed_block.txt\"; Model = \"@DATA@/yard.mgm\"; Position = 1000, 0, 1000; Orientation = 0, 0, 0; "
            "Durability = 400; Country = 201 }\n"
            "Block { Index = 2; Script = \"@DATA@/shed_block.txt\"; Model = \"@DATA@/yard.mgm\"; Position = 1000, 0, 3100; Orientation = 0, 0, 0; "
            "Durability = 400; Country = 201 }\n";
        ASSERT_TRUE(host.openMission(mission, error)) << error;
        host.makers["crew.txt"] = [this](int32_t gid) { return std::make_unique<CCrewBot>(gid, &host); };
        // Class numbers count from one: class 1 is read back as index 0 and class 8 as index 7.
        // The two lines for class 8 show which one wins, and the classes 0 and 9 lie on either
        // side of the numbers that are read back.
        const char text[] = "botclass = 1, \"crew.txt\", 201\n"
                            "botclass = 0, \"never.txt\", 201\n"
                            "botclass = 9, \"never.txt\", 201\n"
                            "botclass = 8, \"last.txt\", 201\n"
                            "botclass = 8, \"later.txt\", 201\n"
                            "ambientsound = \"yard\", \"hammer\", 1\n"
                            "ambientsound = \"\", \"wind\", 0\n";
        config.ParseText(text, sizeof text - 1, "BFManager.txt");
        manager = std::make_unique<CBFManager>(0x200, 77, &host);
        ASSERT_TRUE(manager->init(&config, SObjectAttr{}));
        host.view.position[0] = 1000, host.view.position[1] = 0, host.view.position[2] = 1000;
    }
    void TearDown() override { manager->uninit(); }
    // One tick is 0.02 s, so 50 ticks make a second; the tests write their times as 50 * seconds.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            manager->simulate(0.02f);
    }
    // Returns null once the manager has dropped the field. The pointer is borrowed from the
    // manager's map, so it must not be used after the field has gone.
    CBFManager::SBotField* field(int32_t id)
    {
        const auto found = manager->getFields().find(id);
        return found == manager->getFields().end() ? nullptr : found->second.get();
    }
    std::vector<CCrewBot*> bots(const CBFManager::SBotField& f)
    {
        std::vector<CCrewBot*> out;
        // The field stores its bots as unsigned ids, while the host looks objects up by signed
        // ones. An object that is not a CCrewBot comes out as null, which the route test checks
        // before using it.
        for (uint32_t id : f.bots)
            out.push_back(dynamic_cast<CCrewBot*>(host.getObjectByGID(static_cast<int32_t>(id))));
        return out;
    }

    // Declared first and so destroyed last: the manager was built with a pointer to this host and
    // read its keys from config.
    CFieldHost host;
    CFGREADER config;
    std::unique_ptr<CBFManager> manager;
};
} // namespace

TEST_F(BFManagerTest, BotClassesAndAmbientSoundsComeFromTheConfiguration)
{
    EXPECT_EQ(manager->getType(), GOT_STATICARRAY);
    EXPECT_EQ(manager->getBotConfig(201, 0), "crew.txt");
    EXPECT_EQ(manager->getBotConfig(201, 7), "later.txt") << "class 8 is index 7, the later line holds";
    EXPECT_EQ(manager->getBotConfig(201, 3), "");
    EXPECT_EQ(manager->getBotConfig(101, 0), "");
    ASSERT_EQ(manager->getAmbientSounds().size(), 2u);
    EXPECT_EQ(manager->getAmbientSounds()[0].item, "hammer");
    EXPECT_FLOAT_EQ(manager->getAmbientSounds()[0].probability, 1.0f);
    // The text after the last dot is replaced, so "a.b.mgm" keeps its inner dot and gives
    // "a.b.col". A name with no dot gets the extension appended.
    const std::pair<const char*, const char*> files[] = {
        {"graphics/yard.mgm", "graphics/yard.col"}, {"yard", "yard.col"}, {"a.b.mgm", "a.b.col"}};
    for (const auto& [model, collision] : files)
        EXPECT_EQ(CBFManager::collisionFileOf(model), collision);
    const double nowhere[3] = {0, 0, 0};
    EXPECT_EQ(manager->intersectSegment(nowhere, nowhere, nullptr, 0, 0, 0), 0) << "no collision";
}

TEST_F(BFManagerTest, StaticsNearTheViewerGetAFieldThatSpawnsCrewOnRoutesBetweenItsGates)
{
    ticks(50);
    CBFManager::SBotField* yard = field(1);
    ASSERT_NE(yard, nullptr);
    EXPECT_EQ(field(2), nullptr) << "2100 m from the viewer";
    EXPECT_EQ(yard->maxBots, 8) << "400 m x 350 m";
    EXPECT_EQ(yard->country, 201);
    ASSERT_EQ(yard->graph->getNodeCount(), 4);

    // Forty seconds of spawning. The number of bots is checked against the cap of 8 rather than
    // against an exact count.
    ticks(50 * 40);
    ASSERT_FALSE(yard->bots.empty());
    EXPECT_LE(yard->bots.size(), 8u);
    for (CCrewBot* bot : bots(*yard))
    {
        ASSERT_NE(bot, nullptr);
        EXPECT_EQ(bot->getActiveController(), &bot->controller) << "its machine controller";
        CBFGlobalTask& task = bot->task();
        // Passing false leaves the order pending, so the control step further down still finds the
        // route; passing true, as the alarm test does, takes it away.
        EXPECT_EQ(task.takePendingJob(false), GTJ_ROUTE);
        const std::vector<SBFRoutePoint>& route = task.getRoute();
        ASSERT_EQ(route.size(), 4u) << "a gate, the way point (twice), the other gate";
        EXPECT_NEAR(std::fabs(route.front().position[0] - 1000), 200, 1e-6);
        // The gates lie at x 800 and 1200. Opposite gates add up to 2000, while a route returning
        // to its own gate would give 1600 or 2400.
        EXPECT_NEAR(route.front().position[0] + route.back().position[0], 2000, 1e-6) << "the gates are joined";
        EXPECT_EQ(route[1].animation, "work");
        EXPECT_NEAR(route[0].radius, 1, 1e-6);
        EXPECT_NEAR(route[2].radius, 1, 1e-6) << "pace from the second point of a leg";
        EXPECT_NEAR(std::fabs(bot->start[0] - route.front().position[0]), 0, 0.5 + 1e-9);
        // Its controller's first step walks the route's first leg, up to
        // the way point's work.
        bot->controller.control(0.02f);
        EXPECT_EQ(task.takePendingJob(false), GTJ_NONE);
        ASSERT_NE(task.getChild(), nullptr);
        EXPECT_EQ(task.getChild()->getName(), "CBFNavTask");
        ASSERT_NE(dynamic_cast<const CBFNavTask*>(task.getChild()), nullptr);
        // Two points, since the first leg runs from the gate to the way point and the second leg
        // waits for the work there.
        EXPECT_EQ(dynamic_cast<const CBFNavTask*>(task.getChild())->getPath().size(), 2u);
    }

    // Out of sight: the field lives 1000 ticks more, its bots stay.
    host.view.position[2] = 9000;
    // Counted before the field goes, so that an equal count afterwards shows that dropping the
    // field removed no bot from the host.
    const size_t spawned = host.objects.size();
    ticks(1000);
    EXPECT_NE(field(1), nullptr);
    // After this the yard pointer is dead, because the map entry that owned the field is gone.
    ticks(50);
    EXPECT_EQ(field(1), nullptr);
    EXPECT_EQ(host.objects.size(), spawned);
}

TEST_F(BFManagerTest, AnExplosionSendsTheCrewAwayOnceAndStopsSpawningForThirtySeconds)
{
    ticks(50 * 20);
    CBFManager::SBotField* yard = field(1);
    ASSERT_NE(yard, nullptr);
    ASSERT_FALSE(yard->bots.empty());
    // Takes the route orders given at spawning, so any job found later must come from an
    // explosion.
    for (CCrewBot* bot : bots(*yard))
        bot->task().takePendingJob(true);

    // Placed at the static itself, so distance cannot be the reason it is ignored.
    SWorldExplosion small;
    small.radius = 1;
    small.position[0] = 1000, small.position[2] = 1000;
    host.explosions.push_back(small);
    ticks(50);
    EXPECT_EQ(bots(*yard).front()->task().takePendingJob(false), GTJ_NONE) << "radius 1 never alarms";

    SWorldExplosion shell;
    shell.radius = 10;
    shell.position[0] = 1020, shell.position[1] = 0, shell.position[2] = 1000; // within the graph's radius
    host.explosions.push_back(shell);
    ticks(50);
    EXPECT_FLOAT_EQ(yard->coolDown, 30);
    const size_t count = yard->bots.size();
    for (CCrewBot* bot : bots(*yard))
    {
        EXPECT_EQ(bot->task().takePendingJob(true), GTJ_FOLLOW);
        // A negative follow distance turns the order round: the crew keeps away from the burst at
        // x 1020 instead of closing on it.
        EXPECT_FLOAT_EQ(bot->task().getFollowParams().distance, -80);
        EXPECT_TRUE(bot->task().getFollowParams().lie);
        EXPECT_DOUBLE_EQ(bot->task().getFollowParams().destination[0], 1020);
    }
    ticks(50 * 10);
    host.explosions.push_back(shell);
    ticks(50);
    EXPECT_FLOAT_EQ(yard->coolDown, 30) << "a second burst renews the cool-down";
    for (CCrewBot* bot : bots(*yard))
        EXPECT_EQ(bot->task().takePendingJob(false), GTJ_NONE) << "without a second order";
    // This ends some 36 s after the first alarm, past its own 30 s, but less than 30 s after the
    // second burst. The unchanged count therefore depends on the renewal.
    ticks(50 * 25);
    EXPECT_EQ(yard->bots.size(), count) << "no spawning while the cool-down runs";
}

TEST_F(BFManagerTest, AWreckedStaticSpawnsNothingAndGraphsWithoutGatesNeither)
{
    // Set before the first tick, so the field is created for an already damaged static and has no
    // bots from earlier.
    host.staticOf(1)->setDamageLevel(12, 0.5f);
    ticks(50 * 20);
    ASSERT_NE(field(1), nullptr);
    EXPECT_TRUE(field(1)->bots.empty()) << "its damage part at 0.5";

    CBFGraph empty;
    EXPECT_EQ(manager->makeField(1, empty)->maxBots, 0);
    CBFGraph ways;
    ways.addNode(std::make_unique<CBFNode>(0, 0, 0, 0, "!0*1'work'"));
    ways.addNode(std::make_unique<CBFNode>(1, 300, 300, 0, "!0*1'rest'"));
    // The local variable hides the fixture's field() for the rest of this test.
    const auto field = manager->makeField(1, ways);
    EXPECT_EQ(field->maxBots, 6);
    std::vector<SBFRoutePoint> route;
    // The return value 255 stands for no route, and the output vector is left empty.
    EXPECT_EQ(manager->buildRoute(*field, route), 255) << "no gates";
    EXPECT_TRUE(route.empty());
}

TEST_F(BFManagerTest, AmbientSoundsPlayByModelNameAndChance)
{
    // The matching sound has probability 1, so the outcome does not hang on the random draw.
    manager->playAmbientSound(1);
    ASSERT_EQ(host.items.size(), 1u);
    EXPECT_EQ(host.items[0]->kind, "hammer");
    EXPECT_DOUBLE_EQ(host.items[0]->position[2], 1000);
    EXPECT_EQ(host.items[0]->spread, 0);
    EXPECT_TRUE(host.items[0]->flags[0]);
    manager->playAmbientSound(77);
    EXPECT_EQ(host.items.size(), 1u) << "no such static";
}
