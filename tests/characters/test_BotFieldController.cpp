// The ground-crew controller's default job and the jobs its global task
// takes: a route, a follow job, the pending job handed over once.
#include "BotTestHost.h"

#include "characters/BotFieldController.h"

#include "objects/ObjectAttr.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SimulationSystem;

TEST(BotFieldController, JobNamesAreExactAndTheDefaultJobIsPendingAtStart)
{
    EXPECT_EQ(CBFGlobalTask::jobFromName("GTJ_ROUTE"), GTJ_ROUTE);
    EXPECT_EQ(CBFGlobalTask::jobFromName("GTJ_ESCAPE"), GTJ_ESCAPE);
    EXPECT_EQ(CBFGlobalTask::jobFromName("gtj_route"), GTJ_NONE);
    EXPECT_EQ(CBFGlobalTask::jobFromName(""), GTJ_NONE);

    CBotTestHost host;
    CBotFieldController controller(0x2000, &host);
    CFGREADER reader;
    const char text[] = "defaultjob = \"GTJ_FOLLOW\"\nartificial = 0\n";
    reader.ParseText(text, std::strlen(text), "crew.txt");
    ASSERT_TRUE(controller.init(&reader, SObjectAttr{}));
    EXPECT_TRUE(controller.isArtificial()) << "ground crew are never a player's";
    EXPECT_EQ(controller.getDefaultJob(), GTJ_FOLLOW);
    CBFGlobalTask* task = controller.getGlobalTask();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->takePendingJob(false), GTJ_FOLLOW);
    EXPECT_EQ(task->takePendingJob(true), GTJ_FOLLOW);
    EXPECT_EQ(task->takePendingJob(true), GTJ_NONE);

    std::vector<SBFRoutePoint> route(2);
    route[1].position[0] = 12;
    route[1].animation = "work";
    task->startRoute(route);
    EXPECT_EQ(task->takePendingJob(true), GTJ_ROUTE);
    ASSERT_EQ(task->getRoute().size(), 2u);
    EXPECT_EQ(task->getRoute()[1].animation, "work");
    task->startRoute(task->getRoute());
    EXPECT_EQ(task->getRoute().size(), 2u) << "its own route stays";

    const double danger[3] = {5, 0, 7};
    task->startJob(-1, -80, true, danger);
    EXPECT_EQ(task->takePendingJob(true), GTJ_FOLLOW);
    EXPECT_EQ(task->getFollowParams().targetGid, -1);
    EXPECT_FLOAT_EQ(task->getFollowParams().distance, -80);
    EXPECT_TRUE(task->getFollowParams().lie);
    EXPECT_DOUBLE_EQ(task->getFollowParams().destination[2], 7);
    task->startJob(0x300, -5, false, nullptr);
    EXPECT_DOUBLE_EQ(task->getFollowParams().destination[2], 7) << "no destination: the old one stays";
    EXPECT_TRUE(controller.uninit());
    EXPECT_EQ(controller.getGlobalTask(), nullptr);
}
