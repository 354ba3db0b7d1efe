// The balloon observer's controller: the jump from a destroyed balloon
// (only above 100 m, only once, only a live observer who is not leaving
// already), the take-over notice, the head-look controls of a player, and
// commands that change nothing.
#include "tests/world/BalloonTestHost.h"

#include "ai/ground/AerostatAI.h"

#include "ai/plane/controller/FlightMessages.h"

#include "collision/bodies/CrewEjector.h"

#include "objects/Bot.h"
#include "objects/Damage.h"

#include "platform/input/ControlIds.h"
#include "platform/input/InputBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace SimulationSystem;
namespace controls = inputinterface::controls;

namespace
{
class CAerostatHost : public CBalloonHost
{
public:
    // Null until a test sets withInput, so the tests that do not concern the player's controls run
    // without an input buffer.
    inputinterface::InputBuffer* getInputBuffer() override { return withInput ? &input : nullptr; }
    inputinterface::InputBuffer input;
    bool withInput = false;
};

// A balloon that records the object messages it receives.
class CRecordingBalloon : public CAerostat
{
public:
    using CAerostat::CAerostat;
    // Notes the sender and kind, then passes the message on, so the balloon still behaves as
    // usual. Only these two values are kept, and the message itself is not needed after the call.
    void receiveCustomMessage(int32_t sender, const SObjectMessage* message) override
    {
        received.emplace_back(sender, message->m_uKind);
        CAerostat::receiveCustomMessage(sender, message);
    }
    std::vector<std::pair<int32_t, uint32_t>> received;
};

// The observer: a person whose health and leaving the test sets.
class CObserver : public CBot, public ICrewFigure, public IDamageHolder
{
public:
    CObserver(CAerostatHost& host, int32_t gid) : CBot(gid, 77, &host, GOT_BOT), m_Host(host)
    {
        CBot::init(&m_Reader, SObjectAttr{});
        m_Damage.init(&m_Reader, this);
        host.add(this);
        setHealth(1);
    }
    // Removes itself from the host's table first, so the host keeps no pointer to a dead observer.
    // The host must therefore outlive the observer.
    ~CObserver() override
    {
        m_Host.objects.erase(getGID());
        uninit();
    }
    void setHealth(float health) { CDamage::setHealthCommand(this, health, 0); }
    CDamage* getDamage() override { return &m_Damage; }
    bool isBailingOut() const override { return leaving; }
    // Accepts the request without touching the flag, so whether the observer is leaving depends on
    // the test alone.
    bool startLeave(bool) override { return true; }
    bool leaving = false;

private:
    CAerostatHost& m_Host;
    CFGREADER m_Reader;
    CDamage m_Damage;
};

class AerostatAITest : public ::testing::Test
{
protected:
    // A balloon at height (the ground lies at 50 m) with its observer, whose AI is bound to it.
    void place(double height)
    {
        // The added line gives the balloon attach point 1, where the observer is placed below.
        const std::string text = balloonConfig() + "attach 1 { }\n";
        reader.ParseText(text.data(), text.size(), "Balloon.txt");
        balloon = std::make_unique<CRecordingBalloon>(0x500, 77, &host);
        ASSERT_TRUE(balloon->init(&reader, SObjectAttr{}));
        host.add(balloon.get());
        const double at[3] = {100, height, -200};
        balloon->setPosition(at);
        // One step and a transform update bring the balloon to its new position before the
        // observer is attached to it.
        balloon->simulate(0.02f);
        balloon->updateWorldTransforms();
        observer = std::make_unique<CObserver>(host, 0x600);
        ASSERT_TRUE(balloon->attachChild(observer.get(), 1));
        observer->setSeat(balloon.get(), 2);
        ai = std::make_unique<AI::CAerostatAI>(0x700, &host);
        ai->init(&aiReader, SObjectAttr{});
        observer->addController(ai.get());
        // Setting the seat type is what binds the AI to the balloon. By then the observer must be
        // seated and hold the controller, and the check that follows confirms the binding.
        ai->setCurrentType(GOT_AEROSTAT);
        ASSERT_EQ(ai->getAerostat(), balloon.get());
    }
    // Runs after each test and is also called by hand inside one, so it may run twice. Each step
    // therefore tests its pointer, and each pointer is reset. The AI goes first, then the observer
    // is detached and destroyed, and the balloon leaves the host's table before it is destroyed.
    void TearDown() override
    {
        if (ai)
            ai->uninit();
        ai.reset();
        if (balloon && observer)
            balloon->detachChild(observer.get());
        observer.reset();
        if (balloon)
        {
            host.objects.erase(balloon->getGID());
            balloon->uninit();
        }
        balloon.reset();
    }
    // The balloon's life gone, as its damage part publishes it.
    void destroy() { CDamage::setHealthCommand(balloon.get(), 0, 0); }
    // Control ticks until the eject control is pressed (or limit); the ticks taken.
    int ticksToJump(int limit)
    {
        for (int tick = 1; tick <= limit; ++tick)
        {
            ai->control(0.02f);
            if (ai->getEjectControl().getValue() != 0)
                return tick;
        }
        return -1;
    }

    CAerostatHost host;
    CFGREADER reader, aiReader;
    std::unique_ptr<CRecordingBalloon> balloon;
    std::unique_ptr<CObserver> observer;
    std::unique_ptr<AI::CAerostatAI> ai;
};
} // namespace

TEST_F(AerostatAITest, AnObserverJumpsOnceFromABalloonDestroyedAbove100Metres)
{
    // The ground lies at 50 m, so this is 150 m above it; the jump depends on that height and not
    // on the altitude.
    place(50 + 150);
    EXPECT_GT(balloon->getHeightAboveGround(), 100.0f);
    EXPECT_EQ(ticksToJump(20), -1) << "armed while the balloon lives";
    EXPECT_EQ(ai->getEjectTimer(), AI::CAerostatAI::kEjectArmed);
    destroy();
    // Noticed on the first tick, the jump on the next.
    EXPECT_EQ(ticksToJump(20), 2);
    EXPECT_EQ(ai->getEjectControl().getValue(), AI::CAerostatAI::kPressed);
    EXPECT_EQ(ai->getEjectTimer(), AI::CAerostatAI::kEjectDone);
    // The crew member reads it as its "BC_EJECT" item.
    EXPECT_EQ(ai->getInputItems()[controls::BC_EJECT], &ai->getEjectControl());
    EXPECT_EQ(ai->getInputItems()[controls::BC_LEAVE], &ai->getLeaveControl());
    // Another 2 s pass with the balloon still destroyed, and the finished timer must not start
    // again.
    for (int i = 0; i < 100; ++i)
        ai->control(0.02f);
    EXPECT_EQ(ai->getEjectTimer(), AI::CAerostatAI::kEjectDone) << "once";
    EXPECT_EQ(ai->getLeaveControl().getValue(), 0);
}

TEST_F(AerostatAITest, NoJumpBelow100MetresNorForADeadObserverAndNoSecondChance)
{
    struct SCase
    {
        double height;
        float observerHealth;
        const char* what;
    };
    // Each case breaks one condition and keeps the other: a live observer at 80 m, then a dead one
    // at 150 m, which would be high enough.
    const SCase cases[] = {{50 + 80, 1.0f, "80 m above the ground"}, {50 + 150, 0.0f, "a dead observer"}};
    for (const SCase& c : cases)
    {
        place(c.height);
        observer->setHealth(c.observerHealth);
        destroy();
        EXPECT_EQ(ticksToJump(5), -1) << c.what;
        // The timer rests between kEjectArmedBelow and 0, so it is no longer armed even though no
        // jump took place.
        EXPECT_LT(ai->getEjectTimer(), 0.0f) << c.what;
        EXPECT_GT(ai->getEjectTimer(), AI::CAerostatAI::kEjectArmedBelow) << c.what;
        // Raised high and alive again, the observer has had his chance.
        observer->setHealth(1);
        // One second with the observer's health back at 1 shows that the decision fell when the
        // balloon was destroyed and is not taken again.
        EXPECT_EQ(ticksToJump(50), -1) << c.what;
        // Called by hand so that the next case starts with a new balloon, observer and AI.
        TearDown();
    }
}

TEST_F(AerostatAITest, AnObserverLeavingAlreadyGetsTheValueZero)
{
    place(50 + 400);
    observer->leaving = true;
    destroy();
    // The first tick notices the loss and the second would press the control. The timer still ends
    // at kEjectDone, but the value written is 0, which reads the same as a control that was not
    // pressed.
    ai->control(0.02f);
    ai->control(0.02f);
    EXPECT_EQ(ai->getEjectTimer(), AI::CAerostatAI::kEjectDone);
    EXPECT_EQ(ai->getEjectControl().getValue(), 0);
}

TEST_F(AerostatAITest, TheBalloonHearsTheAITakeOverAndCommandsChangeNothing)
{
    place(50 + 300);
    // Switching the AI off sends nothing, and building the scene has sent nothing either; only
    // switching it on adds a message.
    ai->setActive(false);
    EXPECT_TRUE(balloon->received.empty());
    ai->setActive(true);
    ASSERT_EQ(balloon->received.size(), 1u);
    // The sender noted is 0x500, the balloon's own id, and not the AI's 0x700.
    EXPECT_EQ(balloon->received[0], std::make_pair(0x500, static_cast<uint32_t>(FLIGHT_EVENT_AI_TAKES_CONTROL)));
    MissionManagerSpace::SWorldMessage command;
    command.setKind(14);
    ai->propagateCommand(reinterpret_cast<const SScenarioMessage*>(command.bytes));
    SObjectMessage message;
    message.m_uKind = 0xCFCFCF00u;
    ai->receiveCustomMessage(0x500, &message);
    // After a scenario command and an object message the timer is still armed and the control
    // untouched.
    EXPECT_EQ(ai->getEjectTimer(), AI::CAerostatAI::kEjectArmed);
    EXPECT_EQ(ai->getEjectControl().getValue(), 0);
    // Another seat type binds no balloon: nothing runs.
    ai->setCurrentType(GOT_PLANE);
    EXPECT_EQ(ai->getAerostat(), nullptr);
    // The balloon is destroyed only after the AI has let go of it, so there is no loss left for
    // the AI to notice.
    destroy();
    EXPECT_EQ(ticksToJump(5), -1);
}

TEST_F(AerostatAITest, APlayersHeadLookControlsAreBoundOnceAndAgainAfterUninit)
{
    host.withInput = true;
    place(50 + 300);
    // The head controls are bound on a request for an input item, whichever one is asked for. The
    // eject item will do here, and at this point the observer is not yet under a player's control.
    ai->getInputItem(GOT_AEROSTAT, controls::BC_EJECT);
    EXPECT_FALSE(ai->areHeadControlsBound()) << "only for the local player";
    observer->setPlayerControlled(true);
    ai->getInputItem(GOT_AEROSTAT, controls::BC_EJECT);
    ASSERT_TRUE(ai->areHeadControlsBound());
    // The rows stand in the order of registration, which the test compares below. The ids do not
    // rise with it: roll is 281, pitch 280 and yaw 279, so sorting the rows by id would break the
    // comparison.
    const struct
    {
        const char* name;
        int32_t id;
        const char* curve;
    } rows[] = {{"BC_HEAD_TRANS_X", 276, ""},
                {"BC_HEAD_TRANS_Y", 277, ""},
                {"BC_HEAD_TRANS_Z", 278, ""},
                {"BC_HEAD_ROLL", 281, ""},
                {"BC_HEAD_PITCH", 280, "LuaScripts/PCCurves/HEAD_AXIS_PITCH.cfg"},
                {"BC_HEAD_YAW", 279, "LuaScripts/PCCurves/HEAD_AXIS_YAW.cfg"},
                {"BC_HEAD_ZOOM", 282, "LuaScripts/PCCurves/DEFAULT_AXIS.cfg"}};
    std::vector<std::string> order;
    for (const auto& row : rows)
    {
        const inputinterface::InputBuffer::SControl* control = host.input.getControl(row.name);
        ASSERT_NE(control, nullptr) << row.name;
        EXPECT_EQ(control->kind, 1) << row.name;
        EXPECT_EQ(control->curve, row.curve) << row.name;
        // The AI's table is indexed by control id and must hold the very item that the input
        // buffer keeps under that name, not a copy.
        EXPECT_EQ(ai->getInputItems()[static_cast<size_t>(row.id)], host.input.getItem(row.name)) << row.name;
        order.emplace_back(row.name);
    }
    EXPECT_EQ(host.input.getOrder(), order) << "in this order, once";
    ai->getInputItem(GOT_AEROSTAT, controls::BC_HEAD_YAW);
    // A second request, now for one of the head controls themselves, must leave the count at 7 and
    // register nothing twice.
    EXPECT_EQ(host.input.getOrder().size(), 7u);
    EXPECT_TRUE(ai->uninit());
    EXPECT_FALSE(ai->areHeadControlsBound());
    EXPECT_TRUE(host.input.getOrder().empty()) << "what was registered is released";
    // After uninit the controller is given to the observer again, and the next request for an item
    // binds the head controls anew.
    observer->addController(ai.get());
    ai->getInputItem(GOT_AEROSTAT, controls::BC_EJECT);
    EXPECT_TRUE(ai->areHeadControlsBound()) << "bound again";
}
