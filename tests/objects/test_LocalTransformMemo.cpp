// A body keeps its local transform while what it is made of (its pose,
// centre of mass and site) holds bit for bit, and makes it again from any
// change: the kept transform never outlives its inputs.
#include "BodyTestHost.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace SimulationSystem;

namespace
{
using TTransform = std::array<double, 16>;

TTransform localOf(const CPhysicsBody& body)
{
    TTransform m;
    std::memcpy(m.data(), body.getLocalTransform(), sizeof(double) * 16);
    return m;
}

// What a body freshly made with the same pose and site gives.
TTransform freshLocal(CBodyTestHost& host, const STestPose& pose, CPhysicsBody* parent, int32_t site)
{
    CPosedBody fresh(host, "", 0x3000);
    static_cast<STestPose&>(fresh) = pose;
    if (parent)
        EXPECT_TRUE(parent->attachChild(&fresh, site));
    fresh.simulate(0.02f);
    const TTransform m = localOf(fresh);
    if (parent)
        parent->detachChild(&fresh);
    return m;
}

class LocalTransformMemoTest : public ::testing::Test
{
protected:
    CBodyTestHost host;
};
} // namespace

TEST_F(LocalTransformMemoTest, ARootFollowsEveryChangeOfItsPoseAndKeepsItOtherwise)
{
    CPosedBody body(host, "", 0x1000);
    body.position[0] = 5;
    body.orientation[1] = 0.6f;
    body.orientation[3] = 0.8f;
    stepBodies({&body});
    const TTransform first = localOf(body);
    stepBodies({&body}, 0.02f);
    stepBodies({&body}, 0.02f);
    EXPECT_EQ(localOf(body), first) << "the same pose";

    const struct
    {
        const char* what;
        void (*change)(STestPose&);
    } cases[] = {
        {"moved", [](STestPose& p) { p.position[2] = -3; }},
        {"turned", [](STestPose& p) { p.orientation[0] = 0.6f, p.orientation[1] = 0, p.orientation[3] = 0.8f; }},
        {"a new centre of mass", [](STestPose& p) { p.centreOfMass[1] = 0.5f; }},
    };
    for (const auto& c : cases)
    {
        STestPose pose = body;
        c.change(pose);
        static_cast<STestPose&>(body) = pose;
        stepBodies({&body});
        EXPECT_EQ(localOf(body), freshLocal(host, pose, nullptr, 0)) << c.what;
    }
}

TEST_F(LocalTransformMemoTest, AChildFollowsItsSiteAndLeavingIt)
{
    CPosedBody root(host, "attach 1 { position = 1, 2, 3 }\nattach 2 { rotation = 90, 0, 0\n position = 0, 1, 0 }\n", 0x1000);
    CPosedBody child(host, "", 0x1001);
    ASSERT_TRUE(root.attachChild(&child, 1));
    stepBodies({&root, &child});
    stepBodies({&root, &child});
    EXPECT_EQ(localOf(child), freshLocal(host, child, &root, 1)) << "on site 1";
    // The record of each tick gets the place on the site, kept or made.
    root.simulate(0.02f);
    child.simulate(0.02f);
    const double* place = child.getWriteRecord().m_State.m_Position;
    EXPECT_DOUBLE_EQ(place[0], 1);
    EXPECT_DOUBLE_EQ(place[1], 2);
    EXPECT_DOUBLE_EQ(place[2], 3);

    root.detachChild(&child);
    ASSERT_TRUE(root.attachChild(&child, 2));
    stepBodies({&root, &child});
    EXPECT_EQ(localOf(child), freshLocal(host, child, &root, 2)) << "moved to site 2";

    root.detachChild(&child);
    stepBodies({&child});
    EXPECT_EQ(localOf(child), freshLocal(host, child, nullptr, 0)) << "on its own";
}
