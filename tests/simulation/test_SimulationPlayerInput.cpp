/*
 * Runs the thread's player input step by hand and checks what keys and axes do to bots, crews,
 * camera operators and head tracking. Classes that record their calls are registered as creators,
 * so that thread.createObject() builds them from configuration paths. The fixture starts a mission
 * and removes its robot operator. A test then sets controls in the input buffer, calls step() and
 * reads what the objects recorded or which messages were posted. The last test asks for camera
 * targets directly and needs no step.
 */
#include "MissionStartSupport.h"
#include "SelectionBot.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/Controller.h"
#include "platform/common/CfgReader.h"
#include "platform/common/VarValues.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SimulationSystem;

namespace
{
constexpr const char* kBot = "LuaScripts/WorldObjects/Bot.txt";
constexpr const char* kPlatform = "LuaScripts/WorldObjects/Platform.txt";
constexpr const char* kVehicle = "LuaScripts/WorldObjects/Vehicle.txt";
constexpr const char* kGunner = "LuaScripts/WorldObjects/Gunner.txt";
constexpr const char* kRobotOperator = "LuaScripts/WorldObjects/RobotOperator.txt";
constexpr const char* kMouseOperator = "LuaScripts/WorldObjects/MouseOperator.txt";
constexpr const char* kRobotOperatorBody = "LuaScripts/WorldObjects/RobotOperatorBody.txt";
constexpr const char* kMouseOperatorBody = "LuaScripts/WorldObjects/MouseOperatorBody.txt";

// A person whose two controllers (human, artificial) the test gives it.
using CTestBot = CSelectionBot;

// A body of platform type. Under such a parent the autopilot key toggles even with the setting
// off, which the same bot in kBody does not do.
class CTestPlatform : public CTestBody
{
public:
    CTestPlatform(int32_t gid, uint32_t hash, ISimulationHost* owner) : CTestBody(gid, hash, owner, GOT_PHYS_PLATFORM) {}
};

// A vehicle that records whom the player is moved to.
class CTestVehicle : public CControlled
{
public:
    CTestVehicle(int32_t gid, uint32_t hash, ISimulationHost* owner, int32_t type = GOT_PLANE)
        : CControlled(gid, hash, owner, type)
    {
    }
    // Records the target and reports success without moving anyone. The seating stays as the test
    // built it, so one press does not change the start of the next.
    bool switchCrewPosition(CBot* target) override
    {
        switches.push_back(target);
        return true;
    }
    std::vector<CBot*> switches;
};

// Differs from its base only in its type, GOT_VEHICLE. Attached to another vehicle, it gives that
// vehicle a second crew position.
class CTestGunner : public CTestVehicle
{
public:
    CTestGunner(int32_t gid, uint32_t hash, ISimulationHost* owner) : CTestVehicle(gid, hash, owner, GOT_VEHICLE) {}
};

// A camera operator that keeps what the step gives it, on a base of the
// test's choosing: an object simulated apart from the bodies, or a body as
// the game's operators are.
template <class Base>
class TTestOperator : public Base, public ICameraOperator
{
public:
    // Forwards whatever the base needs: CSimulated takes an id, owner and type, while CTestBody
    // takes a hash as well.
    template <class... Args>
    explicit TTestOperator(Args&&... args) : Base(std::forward<Args>(args)...)
    {
    }
    // Decides the direction of the step: while false the axes are written into the operator, while
    // true the operator's values are written back to the axes.
    bool hasNewTarget() const override { return newTarget; }
    double getZoomAxis() const override { return zoom; }
    void setZoomFromAxis(double value) override { zoom = value; }
    double getHeadAxis() const override { return head; }
    void setHeadFromAxis(double value) override { head = value; }
    // Keeps every call, so a test sees how often free look was set and not just its last state.
    void setFreeLook(bool on) override { freeLook.push_back(on); }
    bool newTarget = false;
    // Zoom and head start at 0, so an operator that still has 0 after a step with a non-zero axis
    // was not driven.
    double zoom = 0;
    double head = 0;
    std::vector<bool> freeLook;
};
using CTestOperator = TTestOperator<CSimulated>;
using CBodyOperator = TTestOperator<CTestBody>;

// Simulated apart from the bodies. It has the same type as CRobotOperatorBody, so a search by type
// can find either, and the order between them matters.
class CRobotOperator : public CTestOperator
{
public:
    CRobotOperator(int32_t gid, ISimulationHost* owner) : CTestOperator(gid, owner, GOT_ROBOTCAMERAOPERATOR) {}
};

class CMouseOperator : public CTestOperator
{
public:
    CMouseOperator(int32_t gid, ISimulationHost* owner) : CTestOperator(gid, owner, GOT_MOUSECONTROLCAMERAOPERATOR) {}
};

// The same recording operator as a body. Its constructor takes the hash that CNetCreator's classes
// have and CSimCreator's do not.
class CRobotOperatorBody : public CBodyOperator
{
public:
    CRobotOperatorBody(int32_t gid, uint32_t hash, ISimulationHost* owner)
        : CBodyOperator(gid, hash, owner, GOT_ROBOTCAMERAOPERATOR)
    {
    }
};

class CMouseOperatorBody : public CBodyOperator
{
public:
    CMouseOperatorBody(int32_t gid, uint32_t hash, ISimulationHost* owner)
        : CBodyOperator(gid, hash, owner, GOT_MOUSECONTROLCAMERAOPERATOR)
    {
    }
};

class CTestController : public CController
{
public:
    // Configured from a text in memory, for example "artificial = 1" followed by "controlledtype =
    // none", so no configuration file is needed.
    explicit CTestController(bool artificial) : CController(0, nullptr, 0)
    {
        CFGREADER reader;
        const std::string text = std::string("artificial = ") + (artificial ? "1" : "0") + "\ncontrolledtype = none\n";
        reader.ParseText(text.data(), text.size(), "controller");
        initController(&reader, SObjectAttr{}, 0);
    }
    // Deliberately empty: the controller only has to be selectable and brings no inputs of its own
    // into the buffer.
    void createInputs() override {}
};

// Starts at snap 2, so the first press of the snap key gives 3 and the name "snap3". The fixed
// mode 7 is recognised in the posted message.
class CTestHead : public inputinterface::IHeadControl
{
public:
    int32_t getMode() const override { return 7; }
    void nextSnap() override { ++snap; }
    int32_t getSnap() const override { return snap; }
    std::string getSnapName(int32_t index) const override { return "snap" + std::to_string(index); }
    int32_t snap = 2;
};

// The initialiser runs before the tests and registers the classes as a side effect; the value
// itself carries nothing. Classes with a hash go through CNetCreator, the others through
// CSimCreator.
const bool g_inputClasses = [] {
    registerCreator("TestBot", &makeSimulationTestCreator<CNetCreator<CTestBot>>);
    registerCreator("TestPlatform", &makeSimulationTestCreator<CNetCreator<CTestPlatform>>);
    registerCreator("TestVehicle", &makeSimulationTestCreator<CNetCreator<CTestVehicle>>);
    registerCreator("TestGunner", &makeSimulationTestCreator<CNetCreator<CTestGunner>>);
    registerCreator("TestRobotOperator", &makeSimulationTestCreator<CSimCreator<CRobotOperator>>);
    registerCreator("TestMouseOperator", &makeSimulationTestCreator<CSimCreator<CMouseOperator>>);
    registerCreator("TestRobotOperatorBody", &makeSimulationTestCreator<CNetCreator<CRobotOperatorBody>>);
    registerCreator("TestMouseOperatorBody", &makeSimulationTestCreator<CNetCreator<CMouseOperatorBody>>);
    return true;
}();

class PlayerInputTest : public MissionStartTest
{
protected:
    void SetUp() override
    {
        MissionStartTest::SetUp();
        ASSERT_EQ(start(thread, record("Missions/first.mis")), 1u);
        // Discards what the mission start posted, so that a test's first look at the messages
        // shows only its own.
        takeMessages();
        // The mission makes its robot camera operator, a body that would
        // come before the tests' own operators: it goes.
        CPhysicsBody* own = thread.findNextObjectOfType(GOT_ROBOTCAMERAOPERATOR, nullptr);
        ASSERT_TRUE(own && dynamic_cast<ICameraOperator*>(own));
        ASSERT_TRUE(thread.removeObject(own));
        // The search must now come back empty. A remaining body of this type would take the robot
        // axes from the operators a test creates.
        ASSERT_EQ(thread.findNextObjectOfType(GOT_ROBOTCAMERAOPERATOR, nullptr), nullptr);
    }
    // A key released in this step.
    void release(const char* name) { thread.getInputBuffer()->setControl(name, 0.0f, 1); }
    // One input step followed by the end of the key events. Only buttons are reset, so a key
    // counts for a single step, while an axis keeps its value and drives later steps too.
    void step()
    {
        thread.stepPlayerInput();
        for (const std::string& name : thread.getInputBuffer()->getOrder())
            if (thread.getInputBuffer()->getControl(name)->kind == inputinterface::CONTROL_BUTTON)
                thread.getInputBuffer()->setControl(name, 0.0f, 0);
    }
    // Gives null when nothing was created or when the object is of another class, so the tests
    // check the pointer before relying on it.
    template <class T> T* create(const char* path) { return dynamic_cast<T*>(thread.createObject(path)); }
    // The messages posted since the last call: kind and text or GUI id/value.
    std::vector<std::string> takeMessages()
    {
        std::vector<SStructMessage> raw;
        thread.getOutQueue().PeekOutMessages(raw);
        std::vector<std::string> out;
        // Turns each message into a short text. A GUI message holds an id in bytes 0 to 3 and a
        // float in bytes 4 to 7, so id 1 with value 3.0 becomes "gui 1 3". Other data is read as
        // text up to its zero or its size, whichever comes first.
        for (const SStructMessage& m : raw)
        {
            if (m.kind == OUT_MSG_GUI)
            {
                int32_t id = 0;
                float value = 0;
                std::memcpy(&id, m.data, 4);
                std::memcpy(&value, static_cast<const char*>(m.data) + 4, 4);
                out.push_back("gui " + std::to_string(id) + " " + std::to_string(static_cast<int>(value)));
            }
            else if (m.data)
                out.push_back(std::to_string(m.kind) + " " +
                              std::string(static_cast<const char*>(m.data), ::strnlen(static_cast<const char*>(m.data), m.size)));
            else
                out.push_back(std::to_string(m.kind));
        }
        // Freed only after the texts have been copied, because the loop reads the messages' own
        // data.
        freeMessages(raw);
        return out;
    }
    // A player's bot in a parent of that configuration, with a human and
    // an artificial controller; the human one active.
    CTestBot* seatedBot(const char* parentPath, bool player = true)
    {
        CPhysicsBody* parent = create<CPhysicsBody>(parentPath);
        CTestBot* bot = create<CTestBot>(kBot);
        // A function that returns a value cannot use ASSERT, so a failure is recorded here and the
        // function goes on.
        EXPECT_TRUE(parent && bot && parent->attachChild(bot, 0));
        // The bots of one test share these two controllers. The bots are told apart by their
        // recorded selections, not by their controllers.
        bot->addController(&human);
        bot->addController(&artificial);
        bot->setPlayerControlled(player);
        // The qualified name calls CBot's own version directly and not an override in the test's
        // class. The value false selects the human controller, true the artificial one.
        bot->CBot::selectController(false);
        return bot;
    }

    // Before the thread: they outlive the bots it removes at its end.
    CTestController human{false};
    CTestController artificial{true};
    CRegistryThread thread;
};
} // namespace

TEST_F(PlayerInputTest, TheAutopilotKeyEndsTheAutopilotAndStartsItOnlyWhereAllowed)
{
    struct SCase
    {
        const char* what;
        const char* parent;
        // Written into switches[11] of the simulation settings.
        uint8_t autopilotSetting;
        // An entry is the argument of one selection. With the setting off an aircraft gives
        // {false, false}: the key still selects, but it selects the human controller both times.
        std::vector<bool> selections; // two presses
    } cases[] = {
        {"aircraft, setting off: never on", kBody, 0, {false, false}},
        {"aircraft, setting on: toggles", kBody, 1, {true, false}},
        {"device-driven vehicle: toggles", kPlatform, 0, {true, false}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The settings are copied and one switch is changed, so the other settings keep their
        // values.
        SSimulationSettings settings = thread.getSimulationSettings();
        settings.switches[11] = c.autopilotSetting;
        thread.storeCommand(CMD_IDLE);
        thread.requestSimulationSettings(settings); // not started: the hold returns at once
        ASSERT_EQ(thread.getSimulationSettings().switches[11], c.autopilotSetting);
        CTestBot* bot = seatedBot(c.parent);
        // Only the selections made by the two presses are to be compared.
        bot->selections.clear();
        release("Autopilot");
        step();
        release("Autopilot");
        step();
        EXPECT_EQ(bot->selections, c.selections);
        // The key goes to the first seated player's bot, so a bot left over from this case would
        // take the presses of the next.
        thread.removeAllObjects();
    }
}

TEST_F(PlayerInputTest, OnlyTheFirstSeatedPlayerBotTakesTheAutopilotKey)
{
    // Player-controlled but without a parent. This bot and the next, which is seated but not a
    // player's, are created first, so being first in the list is not enough.
    CTestBot* loose = create<CTestBot>(kBot);
    loose->setPlayerControlled(true);
    CTestBot* other = seatedBot(kBody, false);
    CTestBot* first = seatedBot(kPlatform);
    CTestBot* second = seatedBot(kPlatform);
    for (CTestBot* bot : {loose, other, first, second})
        bot->selections.clear();
    step(); // no key, nothing
    release("Autopilot");
    step();
    EXPECT_TRUE(loose->selections.empty());
    EXPECT_TRUE(other->selections.empty());
    // Exactly one entry shows two things: the step without a key selected nothing, and the press
    // moved the bot from the human to the artificial controller.
    EXPECT_EQ(first->selections, std::vector<bool>{true});
    EXPECT_TRUE(second->selections.empty());
}

TEST_F(PlayerInputTest, CrewKeysMoveThePlayerToTheFirstPressedPosition)
{
    CTestVehicle* vehicle = create<CTestVehicle>(kVehicle);
    CTestBot* pilot = create<CTestBot>(kBot);
    CTestGunner* gunner = create<CTestGunner>(kGunner);
    CTestBot* gunnerBot = create<CTestBot>(kBot);
    ASSERT_TRUE(vehicle && pilot && gunner && gunnerBot);
    ASSERT_TRUE(vehicle->attachChild(pilot, 0));
    ASSERT_TRUE(vehicle->attachChild(gunner, 1));
    ASSERT_TRUE(gunner->attachChild(gunnerBot, 0));
    // The crew sites are collected after the attachments. The map holds one entry, the gunner's,
    // because the vehicle's own seat is not counted in it.
    vehicle->resetCrewSites();
    ASSERT_EQ(vehicle->getCrewSiteMap().size(), 1u);
    // Only the pilot is a player. The gunner's bot is merely the target of a switch.
    pilot->setPlayerControlled(true);

    // Position 1 is released before position 0, yet the pilot's position wins. The keys are tried
    // by their number and not in the order they were pressed.
    release("SwitchGunPos1");
    release("SwitchGunPos0");
    step();
    EXPECT_EQ(vehicle->switches, std::vector<CBot*>{pilot}); // position 0 only
    vehicle->switches.clear();
    release("SwitchGunPos1");
    step();
    EXPECT_EQ(vehicle->switches, std::vector<CBot*>{gunnerBot});
    vehicle->switches.clear();
    release("SwitchGunPos2"); // beyond the list
    step();
    EXPECT_TRUE(vehicle->switches.empty());
    release("SwitchPilot");
    step();
    EXPECT_EQ(vehicle->switches, std::vector<CBot*>{pilot});

    // In another peer's vehicle the keys count from 1.
    vehicle->switches.clear();
    // As a replica the vehicle shifts the numbering by one: position 0 then does nothing and
    // position 1 means the pilot, who was position 0 before.
    vehicle->setNetReplica();
    release("SwitchGunPos0");
    step();
    EXPECT_TRUE(vehicle->switches.empty());
    release("SwitchGunPos1");
    step();
    EXPECT_EQ(vehicle->switches, std::vector<CBot*>{pilot});
}

TEST_F(PlayerInputTest, CameraOperatorsFollowTheAxesUnlessTheyTookANewTarget)
{
    inputinterface::InputBuffer& input = *thread.getInputBuffer();
    step(); // without operators nothing happens
    CRobotOperator* robot = create<CRobotOperator>(kRobotOperator);
    CMouseOperator* mouse = create<CMouseOperator>(kMouseOperator);
    ASSERT_TRUE(robot && mouse);
    // RB_ZOOM and BC_HEAD_POS belong to the robot operator and MC_ZOOM to the mouse operator. The
    // values are exact in binary, so they survive the change from float to double.
    input.setControl("RB_ZOOM", 0.5f, 0);
    input.setControl("BC_HEAD_POS", -0.25f, 0);
    input.setControl("MC_ZOOM", 0.75f, 0);
    step();
    EXPECT_DOUBLE_EQ(robot->zoom, 0.5);
    EXPECT_DOUBLE_EQ(robot->head, -0.25);
    EXPECT_DOUBLE_EQ(mouse->zoom, 0.75);

    // Now the robot operator leads: its zoom of -1 and head of 1 must replace the 0.5 and -0.25
    // still in the axes. The mouse operator has no new target and goes on following its own.
    robot->newTarget = true;
    robot->zoom = -1.0;
    robot->head = 1.0;
    step();
    EXPECT_DOUBLE_EQ(inputinterface::asAxis(input.getItem("RB_ZOOM"))->getValue(), -1.0);
    EXPECT_DOUBLE_EQ(inputinterface::asAxis(input.getItem("BC_HEAD_POS"))->getValue(), 1.0);
    EXPECT_DOUBLE_EQ(mouse->zoom, 0.75);

    // Free look from the control's value: on from 128.
    mouse->freeLook.clear();
    // 127 is the last value that counts as off. 0x80 is negative where char is signed, so it
    // counts as on only if the control's value is read as unsigned.
    inputinterface::asButton(input.getItem("FreeLook"))->setValue(static_cast<char>(127));
    thread.stepPlayerInput();
    inputinterface::asButton(input.getItem("FreeLook"))->setValue(static_cast<char>(0x80));
    thread.stepPlayerInput();
    EXPECT_EQ(mouse->freeLook, (std::vector<bool>{false, true}));
}

// The operators are searched for again only where the list changed: one
// made after a step is found, a second of a kind leaves the first in
// charge, and the one after a removed first takes its place.
TEST_F(PlayerInputTest, TheFirstOperatorOfEachKindDrivesTheAxesAsTheListChanges)
{
    inputinterface::InputBuffer& input = *thread.getInputBuffer();
    // Both axes are set before an operator exists. They keep their values, which is why the mouse
    // operator made later receives 0.75 without another setControl().
    input.setControl("RB_ZOOM", 0.5f, 0);
    input.setControl("MC_ZOOM", 0.75f, 0);
    // A step that finds no operator comes first on purpose: its empty result must not be kept once
    // one has been created.
    step();
    CRobotOperator* first = create<CRobotOperator>(kRobotOperator);
    ASSERT_TRUE(first);
    step();
    EXPECT_DOUBLE_EQ(first->zoom, 0.5) << "made after the step before";
    CRobotOperator* second = create<CRobotOperator>(kRobotOperator);
    CMouseOperator* mouse = create<CMouseOperator>(kMouseOperator);
    ASSERT_TRUE(second && mouse);
    input.setControl("RB_ZOOM", 0.25f, 0);
    step();
    EXPECT_DOUBLE_EQ(first->zoom, 0.25);
    EXPECT_DOUBLE_EQ(second->zoom, 0) << "the first of its kind takes the axis";
    EXPECT_DOUBLE_EQ(mouse->zoom, 0.75) << "made after the first robot";
    ASSERT_TRUE(thread.removeObject(first));
    input.setControl("RB_ZOOM", -0.5f, 0);
    step();
    EXPECT_DOUBLE_EQ(second->zoom, -0.5) << "the first left";
    // No step runs between this removal and the next creation, so the number of objects is
    // unchanged when the thread looks again. A check that compared counts alone would keep the
    // removed operator.
    ASSERT_TRUE(thread.removeObject(mouse));
    CMouseOperator* later = create<CMouseOperator>(kMouseOperator);
    ASSERT_TRUE(later);
    input.setControl("MC_ZOOM", -0.75f, 0);
    step();
    EXPECT_DOUBLE_EQ(later->zoom, -0.75) << "one gone and one come: as many objects as before";
    EXPECT_DOUBLE_EQ(second->zoom, -0.5);
}

// The operators the game makes are bodies: they are found among the
// thread's bodies, before any object simulated apart from them, and the
// search starts again when a body leaves.
TEST_F(PlayerInputTest, OperatorsThatAreBodiesFollowTheAxesBeforeOtherObjects)
{
    inputinterface::InputBuffer& input = *thread.getInputBuffer();
    // The game's own robot operator, as the mission makes it.
    auto* game = dynamic_cast<ICameraOperator*>(thread.createObject("LuaScripts/WorldObjects/RobotCameraOperator.txt"));
    ASSERT_TRUE(game);
    input.setControl("RB_ZOOM", 0.5f, 0);
    step();
    // With a new target the operator would write its own zoom into the axis, and the comparison
    // below would say nothing about the input.
    ASSERT_FALSE(game->hasNewTarget());
    // The game's operator is compared with a tolerance. The test operators simply store the value
    // they are given and are compared exactly.
    EXPECT_NEAR(game->getZoomAxis(), 0.5, 1e-6);
    // The pointer is to the operator interface, so it is cast across to the game object that
    // removeObject() takes.
    ASSERT_TRUE(thread.removeObject(dynamic_cast<CGameObject*>(game)));

    input.setControl("RB_ZOOM", 0.5f, 0);
    input.setControl("BC_HEAD_POS", -0.25f, 0);
    input.setControl("MC_ZOOM", 0.75f, 0);
    // Created before the bodies, yet it stays at zoom 0 as long as a body of its type exists. Here
    // the kind of object counts for more than the order of creation.
    CRobotOperator* simulatedRobot = create<CRobotOperator>(kRobotOperator);
    CRobotOperatorBody* robot = create<CRobotOperatorBody>(kRobotOperatorBody);
    CMouseOperatorBody* mouse = create<CMouseOperatorBody>(kMouseOperatorBody);
    ASSERT_TRUE(simulatedRobot && robot && mouse);
    step();
    EXPECT_DOUBLE_EQ(robot->zoom, 0.5);
    EXPECT_DOUBLE_EQ(robot->head, -0.25);
    EXPECT_DOUBLE_EQ(mouse->zoom, 0.75);
    EXPECT_DOUBLE_EQ(simulatedRobot->zoom, 0) << "a body comes first";

    mouse->freeLook.clear();
    inputinterface::asButton(input.getItem("FreeLook"))->setValue(static_cast<char>(0x80));
    thread.stepPlayerInput();
    EXPECT_EQ(mouse->freeLook, (std::vector<bool>{true}));

    // A body added after the others leaves the first in charge; the first
    // gone, the next body of its kind takes the axes.
    CRobotOperatorBody* second = create<CRobotOperatorBody>(kRobotOperatorBody);
    ASSERT_TRUE(second);
    input.setControl("RB_ZOOM", 0.25f, 0);
    step();
    EXPECT_DOUBLE_EQ(robot->zoom, 0.25);
    EXPECT_DOUBLE_EQ(second->zoom, 0);
    // Two robot operators remain, the later body and the simulated one. The body has to take over.
    ASSERT_TRUE(thread.removeObject(robot));
    input.setControl("RB_ZOOM", -0.5f, 0);
    step();
    EXPECT_DOUBLE_EQ(second->zoom, -0.5);
    ASSERT_TRUE(thread.removeObject(second));
    // 0.125 differs from all earlier values of this axis, so the simulated operator can have
    // received it only in this step.
    input.setControl("RB_ZOOM", 0.125f, 0);
    step();
    EXPECT_DOUBLE_EQ(simulatedRobot->zoom, 0.125) << "no body of its kind left";
}

TEST_F(PlayerInputTest, HeadTrackingKeysReportModeAndSnapViews)
{
    // Without head tracking only the snap key reports, with value 0.
    release("BC_HEAD_CVMODES");
    // Both keys are released in the same step, and the single message that follows, id 1 with
    // value 0, is the snap key's.
    release("BC_HEAD_CVSS");
    step();
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"gui 1 0"});

    CTestHead head;
    thread.getInputBuffer()->addHeadControl(&head);
    // The keys are released in separate steps, so the order of the messages is known: the mode
    // first, then the snap view's name and its number.
    release("BC_HEAD_CVMODES");
    step();
    release("BC_HEAD_CVSS");
    step();
    // The expected text is passed through SUVarValues as well, so the comparison uses the form
    // that class writes and not the literal typed here.
    const std::string snap = SUVarValues("property=defaultsnapmode&value=snap3").getString();
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{"gui 0 7", "65 " + snap, "gui 1 3"}));
    // A null name posts nothing, not even an empty text.
    thread.postSnapViewName(nullptr);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(PlayerInputTest, TheLocalPlayersOwnObjectIsTheCrewMemberForABotAndTheCraftOtherwise)
{
    CTestVehicle* vehicle = create<CTestVehicle>(kVehicle);
    CTestBot* pilot = create<CTestBot>(kBot);
    ASSERT_TRUE(vehicle && pilot);
    ASSERT_TRUE(vehicle->attachChild(pilot, 0));
    // Both halves of the test depend on this link: it leads from the craft down to the person and,
    // through the parent, back up.
    ASSERT_EQ(vehicle->getCrewMember(), pilot);

    // The craft is the player's object: a bot query gets its crew member.
    vehicle->setLocalFlags(0x4);
    // The flagged object is the craft. Only the query for a bot goes on to its crew member, and
    // the query for a plane returns the craft itself.
    EXPECT_EQ(thread.findCameraTarget(-1, GOT_BOT, -1, -1, false, nullptr), pilot);
    EXPECT_EQ(thread.findCameraTarget(-1, GOT_PLANE, -1, -1, false, nullptr), vehicle);
    // The person is the player's object: any other type gets the craft.
    vehicle->setLocalFlags(0);
    // The flag is cleared on the craft before it is set here, so that one object at a time counts
    // as the player's.
    pilot->setLocalFlags(0x4);
    EXPECT_EQ(thread.findCameraTarget(-1, GOT_PLANE, -1, -1, false, nullptr), vehicle);
    EXPECT_EQ(thread.findCameraTarget(-1, GOT_BOT, -1, -1, false, nullptr), pilot) << "no crew of its own";
}
