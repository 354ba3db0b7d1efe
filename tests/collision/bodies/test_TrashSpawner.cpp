// The debris spawner (placement, launch, ids, the dedicated rule) and the
// crew ejector (the drop angle, forced leaving, switching off).
#include "tests/objects/ControlledTestHost.h"

#include "collision/bodies/CrewEjector.h"
#include "collision/bodies/SolidDebris.h"
#include "collision/bodies/TrashSpawner.h"

#include "platform/win/Rand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace SimulationSystem;

namespace
{
// A piece of debris that keeps what it was given.
class CRecordedDebris : public CPhysicsBody
{
public:
    CRecordedDebris(int32_t gid, ISimulationHost* host) : CPhysicsBody(gid, 77, host, GOT_TRASH) {}
    void setPosition(const double p[3]) override
    {
        for (int k = 0; k < 3; ++k)
            position[k] = p[k];
    }
    void setVelocity(const float v[4]) override
    {
        for (int k = 0; k < 3; ++k)
            velocity[k] = v[k];
    }
    double position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
};

// CPosedBody is constructed first, so its reader is ready when the spawner's init runs in the
// constructor body; the result is kept in ready for the test.
class CSpawnerBody : public CPosedBody, public CTrashSpawner
{
public:
    CSpawnerBody(CBodyTestHost& host, const std::string& text) : CPosedBody(host, text.c_str(), 0x1000)
    {
        ready = CTrashSpawner::init(&reader);
    }
    bool ready = false;
};

class TrashSpawnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file name in an entry's solidtrash picks the class that is made: Debris.txt a
        // recorder of position and velocity, Solid.txt a real piece whose world matrix can be
        // read.
        host.makers["Debris.txt"] = [this](int32_t gid) { return std::make_unique<CRecordedDebris>(gid, &host); };
        host.makers["Solid.txt"] = [this](int32_t gid) { return std::make_unique<CSolidTrash>(gid, 77, &host); };
        win::srand(7);
    }
    std::unique_ptr<CSpawnerBody> make(const std::string& spawns, const std::string& extra = "")
    {
        auto body = std::make_unique<CSpawnerBody>(
            host, std::string("collisionbody = ") + GAME_TEST_FILE("/mount.col") + "\n" + extra +
                      "trashspawner {\n" + spawns + "}\n");
        return body;
    }
    // The newest object of the host, or null if it is not a recorder. Something must have been
    // made before, as back() on an empty container is undefined.
    CRecordedDebris* last() { return dynamic_cast<CRecordedDebris*>(host.owned.back().get()); }

    CBodyTestHost host;
};
} // namespace

TEST_F(TrashSpawnerTest, EntriesAreFiredByTheirNumber)
{
    auto body = make("spawn 3 { solidtrash = Debris.txt }\nspawn 5 { }\nother 4 { solidtrash = Debris.txt }\n");
    ASSERT_TRUE(body->ready);
    ASSERT_EQ(body->getEntries().size(), 2u);
    EXPECT_EQ(body->getEntries()[1].m_iId, 5);
    EXPECT_TRUE(body->spawnById(3));
    EXPECT_EQ(host.created, (std::vector<std::string>{"Debris.txt"}));
    EXPECT_TRUE(body->spawnById(5)); // found, but without debris nothing is made
    EXPECT_FALSE(body->spawnById(4));
    EXPECT_EQ(host.created.size(), 1u);
    body->CTrashSpawner::simulate(0.02f); // no conditions attached: nothing fires by itself
    EXPECT_EQ(host.created.size(), 1u);
}

TEST_F(TrashSpawnerTest, DebrisFliesOffAtTheLaunchSpeedWithItsDirectionSpread)
{
    auto body = make("spawn 1 { solidtrash = Debris.txt; SpawnDir = 0, 5, 0; position = 0, 2, 0 }\n");
    body->position[0] = 10;
    body->velocity[2] = 3;
    stepBodies({body.get()});
    ASSERT_TRUE(body->spawnById(1));
    CRecordedDebris* debris = last();
    ASSERT_NE(debris, nullptr);
    EXPECT_DOUBLE_EQ(debris->position[0], 10);
    EXPECT_DOUBLE_EQ(debris->position[1], 2);
    // Launch speed 5 on top of the owner's velocity, in a direction within
    // +-0.5 per component of straight up before renormalising.
    const float w[3] = {debris->velocity[0] / 5, debris->velocity[1] / 5, (debris->velocity[2] - 3) / 5};
    // Taking off the owner's 3 along z and dividing by 5, the length of SpawnDir, leaves the bare
    // direction. Its length of 1 shows that the spread turns the launch without changing its
    // speed.
    EXPECT_NEAR(std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]), 1.0f, 1e-5f);
    EXPECT_GT(w[1], 0.0f);
    // In the worst draw the vertical part is 1 - 0.5 and a side part 0.5, a ratio of 1;
    // renormalising scales both alike and keeps it.
    EXPECT_LE(std::fabs(w[0] / w[1]), 1.0f);
    EXPECT_LE(std::fabs(w[2] / w[1]), 1.0f);
    // Another spawn draws another spread.
    ASSERT_TRUE(body->spawnById(1));
    EXPECT_NE(last()->velocity[0], debris->velocity[0]);
}

TEST_F(TrashSpawnerTest, PlacementFollowsRotationAndTheNamedPart)
{
    // Rotation 0, 90, 0 turns x into z; the part's frame is the engine's (1, 0, 0).
    auto body = make("spawn 1 { solidtrash = Solid.txt; rotation = 0, 90, 0; position = 0, 0, 1 }\n"
                     "spawn 2 { solidtrash = Debris.txt; position = 2, 0, 0; convex = engine }\n"
                     "spawn 3 { solidtrash = Debris.txt; position = 2, 0, 0; convex = engine, false }\n"
                     "spawn 4 { solidtrash = Debris.txt; position = 2, 0, 0; convex = missing }\n");
    EXPECT_EQ(body->getEntries()[1].m_iPartIndex, 1);
    // The offset 2 is given in the body's frame and the engine's frame lies at 1, so 1 is left in
    // the part's frame.
    EXPECT_NEAR(body->getEntries()[1].m_Local.m[3][0], 1.0, 1e-6);
    // An unknown part is no error: the entry falls back to the body's frame, as the last row of
    // expected shows.
    EXPECT_EQ(body->getEntries()[3].m_iPartIndex, -1);
    body->position[1] = 4;
    stepBodies({body.get()});
    ASSERT_TRUE(body->spawnById(1));
    auto* solid = dynamic_cast<CSolidTrash*>(host.owned.back().get());
    ASSERT_NE(solid, nullptr);
    double m[16];
    solid->getWorldMatrix(m);
    EXPECT_NEAR(m[2], 1, 1e-6); // the x axis turned to z
    EXPECT_NEAR(m[13], 4, 1e-6);
    // The entry's rotation turns the piece but not its position, which stays at z = 1.
    EXPECT_NEAR(m[14], 1, 1e-6);
    // With "false" the offset counts from the part itself, so entry 3 ends at 1 + 2 = 3 while
    // entry 2 ends at 1 + 1 = 2. The 4 is the body's height.
    const double expected[3][3] = {{2, 4, 0}, {3, 4, 0}, {2, 4, 0}};
    for (int id = 2; id <= 4; ++id)
    {
        ASSERT_TRUE(body->spawnById(id));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(last()->position[k], expected[id - 2][k], 1e-5) << id << " " << k;
    }
}

TEST_F(TrashSpawnerTest, NothingIsThrownWhereNothingIsRenderedUnlessAlways)
{
    auto body = make("spawn 1 { solidtrash = Debris.txt }\n", "skin = x\n");
    host.dedicated = true;
    EXPECT_TRUE(body->spawnById(1));
    EXPECT_TRUE(host.created.empty());
    body->getEntries()[0].m_bAlways = 1;
    EXPECT_TRUE(body->spawnById(1));
    EXPECT_EQ(host.created.size(), 1u);
}

TEST_F(TrashSpawnerTest, TheSpawnerNeedsABody)
{
    CTrashSpawner loose;
    EXPECT_FALSE(loose.init(nullptr));
    // A configuration without a trashspawner block gives an empty list and is not a failure.
    auto body = std::make_unique<CSpawnerBody>(host, "");
    EXPECT_TRUE(body->ready);
    EXPECT_TRUE(body->getEntries().empty());
}

namespace
{
class CTestFigure : public CPhysicsBody, public ICrewFigure
{
public:
    CTestFigure(int32_t gid, ISimulationHost* host) : CPhysicsBody(gid, 77, host, GOT_BOT) {}
    bool isBailingOut() const override { return leaving; }
    bool startLeave(bool force) override
    {
        leaving = true;
        forced = force;
        ++starts;
        // Detaching inside the call shrinks the owner's set of children while the ejector is still
        // working through the crew; with two such neighbours, a skipped one would show.
        if (jumpOff && getParent())
            getParent()->detachChild(this);
        return true;
    }
    bool leaving = false, forced = false, jumpOff = false;
    int starts = 0;
};

// The owner turned by angle degrees about z.
void tilt(CTestControlled& owner, float degrees)
{
    // A quaternion takes half the angle in radians, hence 360 and not 180: 60 degrees give 0.5236.
    const float half = degrees * 3.14159265f / 360;
    owner.orientation[2] = std::sin(half);
    owner.orientation[3] = std::cos(half);
    stepBodies({&owner});
}
} // namespace

TEST(CrewEjector, TheCrewIsForcedOutBeyondTheDeclineOnce)
{
    CControlledHost host;
    CTestControlled owner(host, "ForceDropByDecline = 60\n");
    CTestFigure a(0x3001, &host), b(0x3002, &host), c(0x3003, &host), d(0x3004, &host);
    ASSERT_TRUE(owner.attachChild(&a, 0));
    ASSERT_TRUE(owner.attachChild(&b, 1));
    ASSERT_TRUE(owner.attachChild(&c, 2));
    ASSERT_TRUE(owner.attachChild(&d, 3));
    c.jumpOff = d.jumpOff = true; // these leave their seats at once
    b.leaving = true; // already on its way
    CCrewEjector ejector;
    // The result is the cosine of the limit: 60 degrees give 0.5. A tilt of 55 degrees (0.574)
    // stays above it, while 65 (0.423) falls below and fires.
    EXPECT_NEAR(ejector.init(owner.getConfig(), &owner), 0.5f, 1e-6f);
    tilt(owner, 55);
    ejector.simulate();
    EXPECT_EQ(a.starts, 0);
    tilt(owner, 65);
    ejector.simulate();
    EXPECT_EQ(a.starts, 1);
    EXPECT_TRUE(a.forced);
    EXPECT_EQ(b.starts, 0);
    EXPECT_EQ(c.starts, 1);
    EXPECT_EQ(d.starts, 1);
    EXPECT_EQ(c.getParent(), nullptr);
    // The pass that drops the crew leaves the ejector on; the next one finds nobody to start and
    // finishes it.
    EXPECT_FALSE(ejector.isDone());
    ejector.simulate(); // nobody left to drop
    EXPECT_TRUE(ejector.isDone());
    // This figure could be started again and the owner is still tilted, but the finished ejector
    // does nothing.
    a.leaving = false;
    ejector.simulate();
    EXPECT_EQ(a.starts, 1);
    // Both figures are destroyed before the owner, so they are detached first, or it would be left
    // with children that no longer exist.
    owner.detachChild(&a);
    owner.detachChild(&b);
}

TEST(CrewEjector, NoOrASmallAngleNeverFires)
{
    struct SCase
    {
        const char* config;
        float result;
        bool done;
    };
    // A missing and a negative angle both switch the ejector off with 0. An angle of 0 gives
    // cosine 1 and leaves it on, yet even at 180 degrees nobody is started.
    const SCase cases[] = {{"", 0, true}, {"ForceDropByDecline = -5\n", 0, true}, {"ForceDropByDecline = 0\n", 1, false}};
    for (const SCase& c : cases)
    {
        CControlledHost host;
        CTestControlled owner(host, c.config);
        CTestFigure a(0x3001, &host);
        ASSERT_TRUE(owner.attachChild(&a, 0));
        CCrewEjector ejector;
        EXPECT_FLOAT_EQ(ejector.init(owner.getConfig(), &owner), c.result) << c.config;
        EXPECT_EQ(ejector.isDone(), c.done);
        tilt(owner, 180);
        ejector.simulate();
        EXPECT_EQ(a.starts, 0) << c.config;
        owner.detachChild(&a);
    }
}
