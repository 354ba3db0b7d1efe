// Block arrays: the statics of a test mission placed by recency, the sphere
// trees their types get from the builder, and the contact, segment, sphere
// and hit-target queries that name the static and its part.
#include "tests/world/BlockTestHost.h"

#include "world/BlocksArray.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"
#include "collision/bodies/SolidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

using namespace SimulationSystem;

namespace
{
// Houses of the test model (walls 1 and 2 at x -4 and +4, weak roof 3 on the
// ground at the centre, the door, tower 12 at x +20), all blocks.
std::string houseMission(const std::vector<std::array<double, 3>>& at, const char* kind = "Block")
{
    std::string text = "Mission { Type = 1 }\n";
    int index = 1;
    for (const auto& p : at)
        text += std::string(kind) + " { Index = " + std::to_string(index++) +
                "; Script = \"@DATA@/house_block.txt\"; Model = \"@DATA@/house.mgm\"; Position = " +
                std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) +
                "; Durability = 400 }\n";
    return text;
}

class BlocksArrayTest : public ::testing::Test
{
protected:
    void open(const std::string& mission, const char* arrayConfig = "object = \"OT_BLOCK\"\n")
    {
        std::string error;
        ASSERT_TRUE(host.openMission(mission, error)) << error;
        config.ParseText(arrayConfig, std::strlen(arrayConfig), "BlocksArray.txt");
        array = std::make_unique<CBlocksArray>(0x300, 0, &host);
        ASSERT_TRUE(array->init(&config, SObjectAttr{}));
        array->simulate(0.02f);
    }
    void TearDown() override
    {
        if (array)
            array->uninit();
    }
    // Entry faces only.
    int segment(double x0, double y0, double z0, double x1, double y1, double z1)
    {
        const double from[3] = {x0, y0, z0}, to[3] = {x1, y1, z1};
        return array->intersectSegment(from, to, records, 16, 0, 1);
    }

    CBlockTestHost host;
    CFGREADER config;
    std::unique_ptr<CBlocksArray> array;
    SContactPoint records[16];
};
} // namespace

TEST_F(BlocksArrayTest, ItReadsItsKindAndSettings)
{
    struct SCase
    {
        const char* text;
        int32_t kind, crashDelay;
        float shield;
    };
    const SCase cases[] = {
        {"object = \"OT_BRIDGE\"\ncrashdelay = 1.5\n", BLOCKS_KIND_BRIDGES, 75, 10},
        {"object = \"OT_AIRFIELD\"\nshield = 3\n", BLOCKS_KIND_AIRFIELDS, 50, 3},
        {"object = \"OT_GROUND\"\n", BLOCKS_KIND_GROUND, 50, 10},
        {"object = \"OT_SHIP\"\nstaticemitter = 2, \"smoke.txt\"\n", BLOCKS_KIND_BLOCKS, 50, 10},
    };
    for (const SCase& c : cases)
    {
        CFGREADER reader;
        reader.ParseText(c.text, std::strlen(c.text), "Array.txt");
        CBlocksArray made(0x301, 0, &host);
        ASSERT_TRUE(made.init(&reader, SObjectAttr{}));
        EXPECT_EQ(made.getKind(), c.kind) << c.text;
        EXPECT_EQ(made.getCrashDelayTicks(), c.crashDelay) << c.text;
        EXPECT_FLOAT_EQ(made.getShield(), c.shield) << c.text;
        EXPECT_EQ(made.getCollisionMask(), BLOCKS_COLLISION_MASK);
        EXPECT_EQ(made.getType(), GOT_STATICARRAY);
        EXPECT_EQ(made.getSearchClass(), 4u) << "searched as a block array";
        made.uninit();
    }
}

TEST_F(BlocksArrayTest, AStaticCollidesThroughItsPlacedSlotAndTheTreeBecomesReady)
{
    open(houseMission({{100, 30, 100}, {400, 0, 100}}));
    // Statics are put on the ground at the first query.
    STextSolid<CSolidBody> cube(host, cubeConfig("GravityK = 0\n"));
    const double wall[3] = {96, 0.9, 100};
    const double* at = wall; // on top of wall 1 of static 1
    cube->setPosition(at);
    cube.step();
    const int count = array->collideWith(cube.body.get(), records, 16);
    ASSERT_GT(count, 0);
    EXPECT_DOUBLE_EQ(host.manager.getObjectByID(1)->getPosition()[1], 0.0);
    for (int i = 0; i < count; ++i)
    {
        ASSERT_NE(records[i].m_pOwnPart, nullptr);
        EXPECT_EQ(CBlocksArray::staticOf(*records[i].m_pOwnPart), 1);
        EXPECT_EQ(CBlocksArray::partOf(*records[i].m_pOwnPart), 1);
        EXPECT_TRUE(CBlocksArray::isDestructible(*records[i].m_pOwnPart));
        EXPECT_EQ(records[i].m_pHitBody, cube.body.get());
        EXPECT_GT(records[i].m_fDepth, 0.0f);
    }
    EXPECT_EQ(array->getContactMask(), static_cast<int32_t>(cube->getCollisionMask()));
    const std::vector<SContactPoint> first(records, records + count);
    // Only static 1 lies near the cube.
    ASSERT_EQ(array->getCollectedSlots().size(), 1u);
    SBlockType* type = array->findBlockType(0);
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(waitUntil([&] { return type->tree.isReady(); }));
    ASSERT_EQ(type->tree.nodes.size(), 9u); // five leaves, four merges

    // A new query far off collects anew; back at the house the tree is used
    // and names only the parts near the cube.
    const double far[3] = {1000, 0, 1000};
    array->collectNear(far, 1);
    EXPECT_TRUE(array->getCollectedSlots().empty());
    // The same contacts in the same order as before the tree was ready
    // (whenever the builder thread got there).
    ASSERT_EQ(array->collideWith(cube.body.get(), records, 16), count);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(records[i].m_pOwnPart, first[static_cast<size_t>(i)].m_pOwnPart) << i;
        EXPECT_EQ(records[i].m_pHitPart, first[static_cast<size_t>(i)].m_pHitPart) << i;
        EXPECT_EQ(records[i].m_fDepth, first[static_cast<size_t>(i)].m_fDepth) << i;
    }
    SBlockSlot& slot = *array->getCollectedSlots().front();
    EXPECT_TRUE(slot.worldTreeCurrent());
    const auto& all = array->queryParts(slot, wall, 0.5f);
    EXPECT_EQ(all.size(), 5u) << "every leaf under a node that reaches";
    // In the set's order, as the parts come without the tree.
    const std::vector<Collision::CConvexInstance*>& instances = slot.set->instances();
    for (size_t k = 1; k < all.size(); ++k)
        EXPECT_LT(std::find(instances.begin(), instances.end(), all[k - 1]),
                  std::find(instances.begin(), instances.end(), all[k]));
    const double tower[3] = {120, 0.9, 100};
    const auto& near = array->queryParts(slot, tower, 0.5f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(CBlocksArray::partOf(*near.front()), 12);

    // High above the ground nothing collides.
    const double high[3] = {96, 250, 100};
    cube->setPosition(high);
    cube.step();
    EXPECT_EQ(array->collideWith(cube.body.get(), records, 16), 0);
}

TEST_F(BlocksArrayTest, SegmentSphereAndHitTargetQueriesNameTheStaticAndItsPart)
{
    open(houseMission({{100, 0, 100}, {130, 0, 100}}));
    // Down through wall 2 of static 2.
    ASSERT_GE(segment(134, 5, 100, 134, -5, 100), 1);
    EXPECT_EQ(records[0].m_pHitBody, array.get());
    EXPECT_NEAR(records[0].m_Point[1], 0.5, 1e-4);
    EXPECT_EQ(records[0].m_uFlags, 0);
    EXPECT_EQ(array->getContactMask(), 0);
    SHitRecord hit;
    for (int k = 0; k < 3; ++k)
        hit.m_Position[k] = records[0].m_Point[k];
    const float down[3] = {0, -1, 0};
    int32_t part = 77;
    EXPECT_EQ(array->getHitTarget(hit, down, part), 2);
    EXPECT_EQ(part, 2);
    // The roof is weak: its hits carry flag 8.
    ASSERT_GE(segment(100, 5, 100, 100, -5, 100), 1);
    EXPECT_EQ(records[0].m_uFlags, 8);
    for (int k = 0; k < 3; ++k)
        hit.m_Position[k] = records[0].m_Point[k];
    EXPECT_EQ(array->getHitTarget(hit, down, part), 1);
    EXPECT_EQ(part, 3);
    part = 77;
    EXPECT_EQ(array->getHitTarget(SHitRecord{}, down, part), -1) << "nothing at the origin";
    EXPECT_EQ(part, 77);
    // A sphere inside the tower of static 1 penetrates it.
    const double inside[3] = {120, 0, 100};
    const int n = array->intersectSphere(inside, 0.2f, records, 16);
    ASSERT_EQ(n, 1);
    EXPECT_LT(records[0].m_fDepth, 0.0f);
    EXPECT_NEAR(records[0].m_Point[0], 120, 1e-4);
    // Segments that cannot meet anything: one point, or high above the ground.
    EXPECT_EQ(segment(134, 0, 100, 134, 0, 100), 0);
    EXPECT_EQ(segment(134, 205, 100, 134, 300, 100), 0);
}

TEST_F(BlocksArrayTest, AnExcludedStaticIsSkippedByEveryQuery)
{
    open(houseMission({{100, 0, 100}}));
    array->excludeStatic(1);
    EXPECT_TRUE(array->isStateChanged());
    EXPECT_EQ(segment(96, 5, 100, 96, -5, 100), 0);
    EXPECT_TRUE(array->getCollectedSlots().empty());
}

TEST_F(BlocksArrayTest, TheFortyNinthStaticOfATypeTakesTheLeastRecentlyUsedSlot)
{
    std::vector<std::array<double, 3>> houses;
    for (int i = 0; i < 49; ++i)
        houses.push_back({250, 0, 10.0 + 20.0 * i});
    open(houseMission(houses));
    host.staticOf(25)->setDamageLevel(1, 0.9f); // wall 1 of house 25 is down
    const double centre[3] = {250, 0, 500};
    array->collectNear(centre, 600);
    SBlockType* type = array->findBlockType(0);
    ASSERT_NE(type, nullptr);
    std::set<int32_t> placed;
    for (const SBlockSlot& slot : type->slots)
        placed.insert(slot.staticId);
    EXPECT_EQ(placed.size(), 48u);
    // Cell (0, 0) comes before cell (0, 1), each last object first: house 25
    // was placed first and lost its slot to house 26, the 49th.
    EXPECT_EQ(type->peekSlot(25), nullptr);
    SBlockSlot* taken = type->peekSlot(26);
    ASSERT_NE(taken, nullptr);
    for (Collision::CConvexInstance* instance : taken->set->instances())
        EXPECT_TRUE(instance->partState().isActive());
    // Placed again, house 25 takes the least recent slot (house 24's) and shows its own state.
    SBlockSlot* again = array->placeSlot(0, 25);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->staticId, 25);
    EXPECT_EQ(type->peekSlot(24), nullptr);
    EXPECT_EQ(array->placeSlot(0, 25), again) << "found, not placed again";
    for (Collision::CConvexInstance* instance : again->set->instances())
        EXPECT_EQ(instance->partState().isActive(), CBlocksArray::partOf(*instance) != 1);
    // A query inside the last one (within its margin) keeps the collection.
    const size_t collected = array->getCollectedSlots().size();
    const double inner[3] = {250, 0, 520};
    array->collectNear(inner, 600);
    EXPECT_EQ(array->getCollectedSlots().size(), collected);
}
