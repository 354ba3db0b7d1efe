// The ground-crew controller's default job and the jobs its global task
// takes: a route, a follow job, the pending job handed over once.
#include "BotTestHost.h"

#include "characters/BotFieldController.h"

#include "objects/ObjectAttr.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SimulationSystem;

// Covers how a job waits in the global task. takePendingJob(false) only looks at the job, while
// true also hands it over, so a second take finds GTJ_NONE.
TEST(BotFieldController, JobNamesAreExactAndTheDefaultJobIsPendingAtStart)
{
    EXPECT_EQ(CBFGlobalTask::jobFromName("GTJ_ROUTE"), GTJ_ROUTE);
    EXPECT_EQ(CBFGlobalTask::jobFromName("GTJ_ESCAPE"), GTJ_ESCAPE);
    EXPECT_EQ(CBFGlobalTask::jobFromName("gtj_route"), GTJ_NONE);
    EXPECT_EQ(CBFGlobalTask::jobFromName(""), GTJ_NONE);

    CBotTestHost host;
    CBotFieldController controller(0x2000, &host);
    CFGREADER reader;
    // The text asks for a non-artificial controller on purpose; init has to override that setting.
    const char text[] = "defaultjob = \"GTJ_FOLLOW\"\nartificial = 0\n";
    reader.ParseText(text, std::strlen(text), "crew.txt");
    ASSERT_TRUE(controller.init(&reader, SObjectAttr{}));
    EXPECT_TRUE(controller.isArtificial()) << "ground crew are never a player's";
    EXPECT_EQ(controller.getDefaultJob(), GTJ_FOLLOW);
    CBFGlobalTask* task = controller.getGlobalTask();
    ASSERT_NE(task, nullptr);
    // Looking leaves the job pending, which is why the next line can still take it.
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
    // Hands the task its own route, the case where argument and stored route may be the same
    // object. Clearing the stored one before copying would then lose both points.
    task->startRoute(task->getRoute());
    EXPECT_EQ(task->getRoute().size(), 2u) << "its own route stays";

    const double danger[3] = {5, 0, 7};
    // This form carries the follow parameters as well and makes GTJ_FOLLOW the pending job,
    // replacing the route job taken above.
    task->startJob(-1, -80, true, danger);
    EXPECT_EQ(task->takePendingJob(true), GTJ_FOLLOW);
    EXPECT_EQ(task->getFollowParams().targetGid, -1);
    EXPECT_FLOAT_EQ(task->getFollowParams().distance, -80);
    EXPECT_TRUE(task->getFollowParams().lie);
    EXPECT_DOUBLE_EQ(task->getFollowParams().destination[2], 7);
    task->startJob(0x300, -5, false, nullptr);
    EXPECT_DOUBLE_EQ(task->getFollowParams().destination[2], 7) << "no destination: the old one stays";
    // Uninit drops the global task, so the task pointer must not be used from here on.
    EXPECT_TRUE(controller.uninit());
    EXPECT_EQ(controller.getGlobalTask(), nullptr);
}

#include "GroundCrewTestWorld.h"

#include <numbers>

namespace
{
// A child task that sets the bits of its script, one entry per step.
class CScriptedTask : public CBFTask
{
public:
    CScriptedTask(CBFTask* parent, CBotFieldController* controller, std::vector<int32_t> script)
        : CBFTask(parent, controller), m_Script(std::move(script))
    {
    }
    void stepTask(double dt) override
    {
        // Clears all inputs first, so that nothing stays held once the script has run out.
        setInputs(0, BF_INPUT_ALL);
        // The entry is chosen before the base step runs. This class never advances the count
        // itself but relies on the one kept by the base.
        const size_t at = static_cast<size_t>(getStepCount());
        if (at < m_Script.size())
            setInputs(m_Script[at], BF_INPUT_ALL);
        CBFTask::stepTask(dt);
    }

private:
    std::vector<int32_t> m_Script;
};
constexpr float kPi = std::numbers::pi_v<float>;
} // namespace

TEST_F(GroundCrewTest, InputBitsBecomeTheWalkingControlsStateBytes)
{
    // Forward held three steps, then released; run pressed on the second.
    global().startChild(std::make_unique<CScriptedTask>(
        &global(), controller.get(),
        std::vector<int32_t>{BF_INPUT_FORWARD, BF_INPUT_FORWARD | BF_INPUT_RUN, BF_INPUT_FORWARD, 0, 0}));
    // One byte per step: 0x88 when newly pressed, 0x80 while held, 0x01 on the step of release and
    // 0x00 after that. The 0x80 bit is the one that means pressed.
    const uint8_t forward[] = {0x88, 0x80, 0x80, 0x01, 0x00};
    // Held for a single step, so run goes straight from 0x88 to 0x01 without a 0x80 between them.
    const uint8_t run[] = {0x00, 0x88, 0x01, 0x00, 0x00};
    for (int step = 0; step < 5; ++step)
    {
        tick(false);
        EXPECT_EQ(controller->getTaskControlState(0), forward[step]) << "step " << step;
        EXPECT_EQ(controller->getTaskControlState(4), run[step]) << "step " << step;
        EXPECT_EQ(walker.isControlPressed(0, BC_GO_FORWARD), (forward[step] & 0x80) != 0) << "the bot reads them";
    }
    // Every bit reaches its own control; the spare one none.
    const struct
    {
        int32_t bit;
        int32_t control;
    } bound[] = {{BF_INPUT_FORWARD, BC_GO_FORWARD}, {BF_INPUT_BACKWARD, BC_GO_BACKWARD}, {BF_INPUT_TURN_LEFT, BC_GO_LEFT},
                 {BF_INPUT_TURN_RIGHT, BC_GO_RIGHT}, {BF_INPUT_RUN, BC_RUN},              {BF_INPUT_LIE, BC_LIE}};
    for (const auto& b : bound)
    {
        // Each pass starts a new child under the same parent, and the check below also fails if
        // the previous pass's control still counts as pressed.
        global().startChild(std::make_unique<CScriptedTask>(&global(), controller.get(), std::vector<int32_t>{b.bit}));
        tick(false);
        for (int32_t id = 0; id < BOT_INPUT_TABLE_SIZE; ++id)
            EXPECT_EQ(walker.isControlPressed(0, id), id == b.control) << "bit " << b.bit << " control " << id;
    }
    // Two entries for two ticks; with only one the bit would be cleared on the second tick, before
    // it is checked.
    global().startChild(
        std::make_unique<CScriptedTask>(&global(), controller.get(), std::vector<int32_t>{BF_INPUT_SPARE, BF_INPUT_SPARE}));
    tick(false);
    tick(false);
    EXPECT_EQ(bits(), BF_INPUT_SPARE) << "carried";
    // Not every id has an item, so empty slots are skipped.
    for (int32_t id = 0; id < BOT_INPUT_TABLE_SIZE; ++id)
        if (inputinterface::IControlValue* item = controller->getInputItem(0, id))
            EXPECT_FALSE(item->isActive()) << "the spare bit moves nothing: control " << id;
}

TEST_F(GroundCrewTest, WithoutTheGlobalTaskHeldControlsAreReleasedOnce)
{
    // Ten entries outlast the two ticks, so the release seen below cannot come from the script
    // ending.
    global().startChild(std::make_unique<CScriptedTask>(&global(), controller.get(),
                                                        std::vector<int32_t>(10, BF_INPUT_FORWARD | BF_INPUT_LIE)));
    tick(false);
    tick(false);
    EXPECT_EQ(controller->getTaskControlState(6), 0x80);
    ASSERT_TRUE(controller->uninit());
    // With the task gone, control() is called directly. It has to turn the held 0x80 into the
    // release byte 0x01, and the next call clears that to 0x00, so the release lasts exactly one
    // step.
    controller->control(0.02f);
    EXPECT_EQ(controller->getTaskControlState(0), 0x01);
    EXPECT_EQ(controller->getTaskControlState(6), 0x01);
    controller->control(0.02f);
    EXPECT_EQ(controller->getTaskControlState(0), 0x00);
    EXPECT_EQ(controller->getTaskControlState(6), 0x00);
}

TEST_F(GroundCrewTest, TheWayCheckCastsSixRaysAndIgnoresWallsSeenFromBehind)
{
    const double from[3] = {0, 1, 0}, to[3] = {10, 1, 0};
    EXPECT_TRUE(controller->isWayClear(from, to, 0.6f, 1.0f, nullptr));
    // Six rays are three heights on each of two sides.
    EXPECT_EQ(host.queries, 6);
    EXPECT_EQ(host.lastMask, 28u);
    EXPECT_EQ(host.lastExcluded, walker.getGID()) << "the bot's own body does not block";

    // A wall across at x = 5 facing the bot (-x): blocked. Without an
    // output the first counting hit ends the scan.
    host.walls = {{5, -3, 5, 3, 1}};
    // The counter adds up over calls, so it is reset before each count that is checked.
    host.queries = 0;
    EXPECT_FALSE(controller->isWayClear(from, to, 0.6f, 1.0f, nullptr));
    EXPECT_EQ(host.queries, 1);
    host.queries = 0;
    double hit[3] = {-1, -1, -1};
    EXPECT_FALSE(controller->isWayClear(from, to, 0.6f, 1.0f, hit));
    EXPECT_EQ(host.queries, 6) << "with an output every ray is cast";
    EXPECT_NEAR(hit[0], 5, 1e-9);
    EXPECT_NEAR(hit[1], 1, 1e-9) << "the lowest ray's hit is the nearest to its start";

    // The same wall facing away from the bot: seen from behind, no block.
    host.walls = {{5, -3, 5, 3, -1}};
    // Values that no hit in this test would give, so a write to the output would show.
    double untouched[3] = {7, 7, 7};
    EXPECT_TRUE(controller->isWayClear(from, to, 0.6f, 1.0f, untouched));
    EXPECT_EQ(untouched[0], 7) << "a clear way leaves the output alone";

    // A post just left of the centre line at the far end: only the rays of
    // the end width's left side meet it (0.25 m off at the end).
    host.walls = {{9.9, -0.3, 9.9, -0.2, 1}};
    // The side rays end a quarter of the end width off the centre line: 1.0 / 4 = 0.25 falls
    // within the post's 0.2 to 0.3.
    EXPECT_FALSE(controller->isWayClear(from, to, 0.6f, 1.0f, nullptr));
    // Here the offset is 0.2 / 4 = 0.05, and the rays pass between the post and the centre line.
    EXPECT_TRUE(controller->isWayClear(from, to, 0.6f, 0.2f, nullptr)) << "a narrower end passes it";
    // A wall 0.5 m off the ground blocks nothing above 0.7 m: the rays run
    // at 0, 0.35 and 0.70 above the points.
    host.walls = {{5, -3, 5, 3, 1}};
    const double high[3] = {0, 3.5, 0}, highTo[3] = {10, 3.5, 0};
    EXPECT_TRUE(controller->isWayClear(high, highTo, 0.6f, 1.0f, nullptr));
    // From 2.4 the rays run at 2.4, 2.75 and 3.1. The highest one clears the wall, yet a single
    // blocked ray is enough to close the way.
    const double low[3] = {0, 2.4, 0}, lowTo[3] = {10, 2.4, 0};
    EXPECT_FALSE(controller->isWayClear(low, lowTo, 0.6f, 1.0f, nullptr)) << "the lowest ray at 2.4 m meets the 3 m wall";
}

TEST_F(GroundCrewTest, AnglesToPointsAndHeadingsAreSignedAndWithinPi)
{
    struct SCase
    {
        float heading;
        double x, z;
        // 1 measures from the bot's front, -1 from its back.
        float sign;
        float angle;
    };
    // Heading 0 looks along +x and positive angles turn towards +z. The last point lies at
    // direction 3.0 rad, so from heading -3.0 the difference is 6.0, which wraps to 6.0 - 2 pi,
    // about -0.283.
    const SCase cases[] = {
        {0, 10, 0, 1, 0},
        {0, 0, 10, 1, kPi / 2},    // to the right (+z): turn right
        {0, 0, -10, 1, -kPi / 2},
        {0, 10, 0, -1, kPi},        // ahead, measured from the back
        {0, -10, 0, -1, 0},         // behind, from the back
        {kPi / 2, 0, 10, 1, 0},
        {3.0f, -10, 0, 1, kPi - 3.0f},
        {-3.0f, -9.899925, 1.411200, 1, 6.0f - 2 * kPi}, // 6 rad apart: wrapped once
    };
    for (const SCase& c : cases)
    {
        walker.placeAt(0, 0, c.heading);
        const double point[3] = {c.x, 1, c.z};
        const float angle = controller->angleToPoint(point, c.sign);
        EXPECT_GE(angle, -kPi);
        EXPECT_LE(angle, kPi);
        // Rounding decides between plus and minus pi for a point straight behind, so only the size
        // is compared.
        if (std::fabs(std::fabs(c.angle) - kPi) < 1e-4f)
            EXPECT_NEAR(std::fabs(angle), kPi, 1e-4f) << "straight behind: plus or minus pi";
        else
            EXPECT_NEAR(angle, c.angle, 1e-4f) << c.heading << " " << c.x << " " << c.z;
    }
    walker.placeAt(0, 0, 3.0f);
    // The plain difference is -3.0 - 3.0 = -6.0; adding 2 pi brings it to about 0.283, the shorter
    // turn.
    EXPECT_NEAR(controller->angleToHeading(-3.0f, 1), 2 * kPi - 6.0f, 1e-4f) << "wrapped once";
    EXPECT_NEAR(controller->angleToHeading(3.0f, 1), 0, 1e-4f);
    walker.placeAt(0, 0, 0);
    // The back points at pi, so the difference is -pi/2 - pi = -3 pi/2, which wraps to pi/2.
    EXPECT_NEAR(controller->angleToHeading(-kPi / 2, -1), kPi / 2, 1e-4f);
}

TEST_F(GroundCrewTest, ClearanceIsTheDistanceToTheSweptSegmentLessTheRadius)
{
    CPlacedBody truck(0x4000, &host);
    truck.placeAt(0, 0, 0);
    const float radius = truck.getRadius(false);
    double direction[3] = {0, 0, 0};
    // A 3-4-5 triangle in x and z: distance 5, with the unit direction (0.6, 0.8) running from the
    // body to the point.
    const double point[3] = {3, 1, 4};
    EXPECT_NEAR(controller->getClearance(truck, point, 2, direction), 5 - radius, 1e-5) << "at rest";
    EXPECT_NEAR(direction[0], 0.6, 1e-6);
    EXPECT_NEAR(direction[2], 0.8, 1e-6);

    // Moving at 5 m/s along +x: over 2 s it sweeps 10 m.
    truck.velocity[0] = 5;
    truck.place();
    struct SCase
    {
        double x, z;
        double clearance;
        double dx, dz;
    };
    // The sweep covers x from 0 to 10, and the nearest point on it counts. For x = 30 that is the
    // end, leaving 20; for (4, 3) it is (4, 0), leaving 3; for (-4, 3) it is the start, leaving 5.
    const SCase cases[] = {
        {30, 0, 20, 1, 0},   // straight ahead: from the end of the sweep
        {4, 3, 3, 0, 1},     // beside the sweep
        {-4, 3, 5, -0.8, 0.6}, // behind the body: from its centre
    };
    for (const SCase& c : cases)
    {
        const double at[3] = {c.x, 1, c.z};
        EXPECT_NEAR(controller->getClearance(truck, at, 2, direction), c.clearance - radius, 1e-4) << c.x << " " << c.z;
        EXPECT_NEAR(direction[0], c.dx, 1e-6) << c.x;
        EXPECT_NEAR(direction[2], c.dz, 1e-6) << c.x;
    }
    truck.velocity[0] = 0.0004f; // under a millimetre over the look-ahead
    truck.place();
    const double ahead[3] = {30, 1, 0};
    // The sweep would be 0.0004 x 2 = 0.0008 m long. The tolerance of 0.0001 is finer than that,
    // so this passes only if so short a sweep is treated as standing still.
    EXPECT_NEAR(controller->getClearance(truck, ahead, 2, direction), 30 - radius, 1e-4);
}

TEST_F(GroundCrewTest, TheRootGidIsTheTopmostParentOnceTheTypeIsSet)
{
    EXPECT_EQ(controller->getRootGid(), -1);
    // Forms a chain of walker, trailer and truck, so that the direct parent and the topmost one
    // have different ids.
    CPlacedBody truck(0x4000, &host), trailer(0x4001, &host);
    trailer.setParent(&truck);
    walker.setParent(&trailer);
    controller->setCurrentType(0);
    EXPECT_EQ(controller->getRootGid(), -1) << "only a non-zero type refreshes it";
    // The root is looked up in this call and then kept; setting the parents alone did not change
    // it.
    controller->setCurrentType(GOT_BOT);
    EXPECT_EQ(controller->getRootGid(), 0x4000);
    EXPECT_EQ(controller->getCurrentType(), GOT_BOT);
    // The walker belongs to the fixture and outlives both local bodies, so the link must be undone
    // before the test ends.
    walker.setParent(nullptr);
    controller->setCurrentType(GOT_BOT);
    // A bot without a parent has no root: the result is -1, not its own id.
    EXPECT_EQ(controller->getRootGid(), -1);
    trailer.setParent(nullptr);
}
