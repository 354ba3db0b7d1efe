// The ground-crew task tree: bits merged down the chain, children started,
// refused, aborted and finished bottom-up, and a task that reports done
// from inside its own step outliving that step.
#include "GroundCrewTestWorld.h"

#include "characters/BFFollowTask.h"
#include "characters/BFTask.h"

using namespace SimulationSystem;

namespace
{
// A task that records its life: steps, reset, destruction; it may report
// done from inside its step and then go on using its own members.
class CProbeTask : public CBFTask
{
public:
    // The flag belongs to the test and is written by the destructor, so it has to outlive the
    // probe.
    CProbeTask(CBFTask* parent, CBotFieldController* controller, bool* destroyed, bool exclusive = false)
        : CBFTask(parent, controller), m_pDestroyed(destroyed), m_bExclusive(exclusive)
    {
    }
    ~CProbeTask() override
    {
        if (m_pDestroyed)
            *m_pDestroyed = true;
    }
    // Only counts the call, so that a test can tell how often the task was started.
    void reset() override { ++resets; }
    bool isChildExclusive() const override { return m_bExclusive; }
    std::string_view getName() const override { return "CProbeTask"; }
    // The order matters: the bits are set first, then the base class does its step, and the report
    // comes last, so that the code after it runs in a task its parent has already let go.
    void stepTask(double dt) override
    {
        // The mask covers all inputs, so a probe with bitsToSet at 0 still claims every bit and
        // clears what its parents asked for.
        setInputs(bitsToSet, BF_INPUT_ALL);
        CBFTask::stepTask(dt);
        if (reportOnStep)
        {
            notifyParent(BF_CHILD_DONE);
            // Still this task's storage: freed only after the root's tick.
            aliveAfterReport = !*m_pDestroyed;
            ++reportsMade;
        }
    }
    int resets = 0;
    int32_t bitsToSet = 0;
    // Needs a flag passed to the constructor, since the step reads it right after the report.
    bool reportOnStep = false;
    bool aliveAfterReport = false;
    int reportsMade = 0;

private:
    bool* m_pDestroyed;
    bool m_bExclusive;
};
} // namespace

TEST_F(GroundCrewTest, TheDeepestTasksBitsWinWhereItsMaskHasThem)
{
    // Declared before the parent: locals are destroyed in reverse order, so the flag is still
    // there when the parent takes its child down.
    bool destroyed = false;
    CBFTask parent(nullptr, controller.get());
    // Forward is in the mask but not in the bits, so it is claimed as released. The next call
    // changes forward alone and leaves run and lie as they were.
    parent.setInputs(BF_INPUT_RUN | BF_INPUT_LIE, BF_INPUT_RUN | BF_INPUT_LIE | BF_INPUT_FORWARD);
    parent.setInputs(BF_INPUT_FORWARD, BF_INPUT_FORWARD);
    EXPECT_EQ(parent.getInputBits(), BF_INPUT_RUN | BF_INPUT_LIE | BF_INPUT_FORWARD) << "bits outside the mask stay";
    parent.startChild(std::make_unique<CProbeTask>(&parent, controller.get(), &destroyed));
    CBFTask& child = *parent.getChild();
    child.setInputs(BF_INPUT_TURN_LEFT, BF_INPUT_TURN_LEFT | BF_INPUT_RUN);
    int32_t bits = 0, mask = 0;
    // The merge runs from the parent down. Run, lie and forward come first; the child claims run
    // and left but sets only left, so run drops out and lie, forward and left remain. The masks
    // are simply joined.
    parent.getInputs(bits, mask);
    EXPECT_EQ(bits, BF_INPUT_LIE | BF_INPUT_FORWARD | BF_INPUT_TURN_LEFT) << "the child clears run where it claims it";
    EXPECT_EQ(mask, BF_INPUT_RUN | BF_INPUT_LIE | BF_INPUT_FORWARD | BF_INPUT_TURN_LEFT);
    EXPECT_EQ(parent.getLeafTask(), &child);
    EXPECT_EQ(child.getRootTask(), &parent);
    EXPECT_EQ(parent.getLeafTask()->getParent(), &parent);
}

TEST_F(GroundCrewTest, ChildrenAreResetRefusedReplacedAndFinishedBottomUp)
{
    bool firstGone = false, secondGone = false, grandGone = false, refusedGone = false;
    auto first = std::make_unique<CProbeTask>(&global(), controller.get(), &firstGone);
    CProbeTask* firstTask = first.get();
    global().startChild(std::move(first));
    EXPECT_EQ(firstTask->resets, 1) << "a started child builds its states";

    // A follow task has no children: what it is given is destroyed at once.
    auto follow = std::make_unique<CBFFollowTask>(&global(), controller.get());
    CBFFollowTask* followTask = follow.get();
    auto refused = std::make_unique<CProbeTask>(followTask, controller.get(), &refusedGone);
    // The follow task is held by this test alone and isn't part of the global tree, so the refused
    // probe is freed at once, with no tick needed.
    followTask->startChild(std::move(refused));
    EXPECT_TRUE(refusedGone);
    EXPECT_EQ(followTask->getChild(), nullptr);

    // A grandchild under the first; replacing the first ends both.
    firstTask->startChild(std::make_unique<CProbeTask>(firstTask, controller.get(), &grandGone));
    EXPECT_EQ(global().getLeafTask()->getName(), "CProbeTask");
    // Starting a child while another runs ends the old one together with everything below it. The
    // ended tasks are moved to the finished list, which is why firstTask can still be read in the
    // next lines.
    global().startChild(std::make_unique<CProbeTask>(&global(), controller.get(), &secondGone));
    EXPECT_NE(global().getChild(), firstTask);
    EXPECT_EQ(firstTask->getChild(), nullptr) << "the chain ended bottom-up";
    EXPECT_EQ(firstTask->getParent(), nullptr) << "no longer in the tree";
    EXPECT_FALSE(firstGone) << "freed only after the root's tick";
    // The two are the first probe and its grandchild; the refused probe never got into the tree.
    EXPECT_EQ(global().getFinishedTaskCount(), 2u);
    // From here on firstTask points to freed storage, so only the flags may be looked at.
    tick(false);
    EXPECT_TRUE(firstGone);
    EXPECT_TRUE(grandGone);
    EXPECT_EQ(global().getFinishedTaskCount(), 0u);

    EXPECT_TRUE(global().abortChild());
    EXPECT_EQ(global().getChild(), nullptr);
    // abortChild tells whether there was a child to end, so a second call is harmless and returns
    // false.
    EXPECT_FALSE(global().abortChild()) << "nothing to abort";
    tick(false);
    EXPECT_TRUE(secondGone);
}

TEST_F(GroundCrewTest, ATaskReportingDoneInItsOwnStepLivesUntilTheRootsTickReturns)
{
    bool gone = false;
    auto probe = std::make_unique<CProbeTask>(&global(), controller.get(), &gone);
    CProbeTask* task = probe.get();
    task->reportOnStep = true;
    task->bitsToSet = BF_INPUT_FORWARD;
    global().startChild(std::move(probe));
    // One tick covers the step, the report and the release. The pointer task is dead afterwards,
    // which leaves the flag as the only witness.
    tick(false);
    EXPECT_TRUE(gone) << "freed once the tick is over";
    EXPECT_EQ(global().getChild(), nullptr) << "done: the parent let it go";
    // The probe had set forward in that same tick, but the bits are merged from the tasks still in
    // the tree.
    EXPECT_EQ(bits(), 0) << "a finished task's bits no longer count";
}

TEST_F(GroundCrewTest, AReportingTaskIsStillWholeAfterItsReport)
{
    // The probe reads its own members after notifying; the sanitizer
    // would see freed storage here.
    bool gone = false;
    auto probe = std::make_unique<CProbeTask>(&global(), controller.get(), &gone);
    CProbeTask* task = probe.get();
    task->reportOnStep = true;
    global().startChild(std::move(probe));
    // Ticks the global task directly, since the fixture's tick would also free the finished tasks.
    // The moment between report and release can thus be examined.
    global().tick(0.02);
    ASSERT_FALSE(gone);
    EXPECT_TRUE(task->aliveAfterReport);
    EXPECT_EQ(task->reportsMade, 1);
    // The release is a step of its own that has to come after the root's tick, when no finished
    // task is still running its own code.
    global().releaseFinishedTasks();
    EXPECT_TRUE(gone);
}

TEST_F(GroundCrewTest, AnExclusiveChildHoldsItsParentStill)
{
    bool a = false, b = false, c = false;
    // The last argument makes the probe exclusive: it steps as long as it has no child and pauses
    // while it has one.
    auto outer = std::make_unique<CProbeTask>(&global(), controller.get(), &a, true);
    CProbeTask* exclusive = outer.get();
    global().startChild(std::move(outer));
    tick(false);
    EXPECT_EQ(exclusive->getStepCount(), 1);
    exclusive->startChild(std::make_unique<CProbeTask>(exclusive, controller.get(), &b));
    tick(false);
    tick(false);
    EXPECT_EQ(exclusive->getStepCount(), 1) << "stands still while its child works";
    EXPECT_EQ(exclusive->getChild()->getStepCount(), 2);
    // The global task isn't exclusive, so it made all three steps: one before the grandchild was
    // started and two after.
    EXPECT_EQ(global().getStepCount(), 3) << "the global task keeps stepping under its child";

    auto shared = std::make_unique<CProbeTask>(&global(), controller.get(), &c, false);
    CProbeTask* open = shared.get();
    // Replaces the exclusive probe and its child, so the counts below start afresh with two new
    // tasks.
    global().startChild(std::move(shared));
    open->startChild(std::make_unique<CProbeTask>(open, controller.get(), &b));
    tick(false);
    // Parent and child both step in the same tick here, in contrast to the exclusive pair above.
    EXPECT_EQ(open->getStepCount(), 1);
    EXPECT_EQ(open->getChild()->getStepCount(), 1);
    // The open probe is still running at this point, so its flag c can only be set by uninit,
    // without a further tick.
    controller->uninit();
    EXPECT_TRUE(a && b && c) << "uninit ends the whole tree";
}
