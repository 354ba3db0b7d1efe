#include "BotTestHost.h"

#include "characters/BotBody.h"
#include "characters/BotHead.h"
#include "characters/BotControllers.h"
#include "characters/BotTypes.h"
#include "characters/CharacterClasses.h"

#include "objects/BodyContact.h"
#include "objects/BodyReplication.h"
#include "objects/Controlled.h"
#include "objects/GameObjectFactory.h"
#include "objects/MathHelpers.h"
#include "objects/ObjectAttr.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// A person on flat ground (height 0) driven by the player's input
// controller, with a head so that its controls count.
class BotBodyTest : public ::testing::Test
{
protected:
    BotBodyTest()
    {
        parse(botReader, "DestroyDelay = 1\nCanLookout = 1\n");
        parse(controllerReader, "artificial = 0\ncontrolledtype = none\ncontrolledtype = GOT_PLANE\n");
        bot.init(&botReader, SObjectAttr{});
        input.init(&controllerReader, SObjectAttr{});
        bot.addController(&input);
        bot.reselectController(0);
        bot.setHead(&head);
        const double start[3] = {0.0, 0.8, 0.0};
        bot.setPosition(start);
    }
    ~BotBodyTest() override { bot.removeController(&input); }
    static void parse(CFGREADER& reader, const char* text) { reader.ParseText(text, std::strlen(text), "cfg.txt"); }
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            host.buffer.update(0.02f);
            bot.update(0.02f);
        }
    }
    CBotTestHost host;
    CFGREADER botReader, controllerReader;
    CBotBody bot{0x1000, 5, &host, GOT_BOT};
    CBotInputController input{0x2000, &host};
    CPhysicsBody head{0x1001, 5, &host, 0};
};
} // namespace

TEST_F(BotBodyTest, WalksByThePlayersKeysAndIsRemovedWhenIdle)
{
    EXPECT_EQ(bot.getBotConfig().destroyDelayTicks, 50);
    EXPECT_TRUE(bot.isAlive());
    host.buffer.setControl("BC_GO_FORWARD", 1.0f, 1);
    tick(50);
    EXPECT_EQ(bot.getMotion().getActionState(), BOT_WALK_FORWARD);
    EXPECT_EQ(bot.getActionState(), BOT_WALK_FORWARD);
    EXPECT_GT(bot.getMotion().getPosition()[0], 0.5);
    EXPECT_FALSE(bot.isMarkedForRemoval());
    host.buffer.setControl("BC_GO_FORWARD", 0.0f, 1);
    tick(10);
    EXPECT_EQ(bot.getMotion().getActionState(), BOT_STAND);
    tick(60);
    EXPECT_TRUE(bot.isMarkedForRemoval());
}

TEST_F(BotBodyTest, SeatedStatesAndTheHealthReport)
{
    CControlled plane{0x3000, 5, &host, GOT_PLANE};
    plane.setCanopyOpen(1.0f);
    bot.setParent(&plane);
    EXPECT_EQ(bot.getSeat(), &plane);
    EXPECT_EQ(bot.getMotion().getActionState(), BOT_SEATED_LOOKOUT);
    plane.setCanopyOpen(0.0f);
    tick(2);
    EXPECT_EQ(bot.getMotion().getActionState(), BOT_SEATED);
    tick(200);
    EXPECT_FALSE(bot.isMarkedForRemoval());

    // The player's person reports its life on the first tick, then its changes.
    bot.setPlayerControlled(true);
    tick();
    ASSERT_EQ(host.out.size(), 1u);
    EXPECT_EQ(host.out[0].first, 19);
    ASSERT_EQ(host.out[0].second.size(), 12u);
    float life = 0.0f;
    std::memcpy(&life, host.out[0].second.data(), 4);
    EXPECT_EQ(life, 1.0f);
    bot.setLife(0.8f);
    tick(12);
    ASSERT_EQ(host.out.size(), 2u);
    std::memcpy(&life, host.out[1].second.data(), 4);
    EXPECT_FLOAT_EQ(life, 0.8f);

    // Leaving: on foot again, tumbling out.
    bot.clearParent();
    EXPECT_EQ(bot.getSeat(), nullptr);
    EXPECT_EQ(bot.getMotion().getActionState(), BOT_LEAVING);
    EXPECT_TRUE(bot.getMotion().isTumbling());
}

TEST_F(BotBodyTest, BurnsInABurningVehicleAndTakesTheAccelerationMessage)
{
    CControlled plane{0x3000, 5, &host, GOT_PLANE};
    bot.setParent(&plane);
    tick(50);
    EXPECT_EQ(bot.getHealth(), 1.0f);
    plane.setCommandValue(25001, 1, 0);
    tick(50); // one second at 0.01 per second
    EXPECT_NEAR(bot.getHealth(), 0.99f, 1e-4f);
    plane.setCommandValue(25001, 0, 0);
    tick(50);
    EXPECT_NEAR(bot.getHealth(), 0.99f, 1e-4f);

    // Message 4000 as the vehicle's crew step sends it: the load in the first
    // integer (a float's bits), no data. Up to the safe 385 nothing happens,
    // above it the person is hurt the more (500: at most 1 - 115/445 = 0.74,
    // less the jump over the filtered load), the deadly 830 kills. A payload
    // is no load.
    const struct
    {
        float load;
        float payload;
        float lifeAbove, lifeBelow;
    } cases[] = {{300.0f, 0.0f, 0.9899f, 0.9901f},  {385.0f, 0.0f, 0.9899f, 0.9901f},
                 {0.0f, 830.0f, 0.9899f, 0.9901f},  {500.0f, 0.0f, 0.65f, 0.742f},
                 {600.0f, 0.0f, 0.3f, 0.45f},       {830.0f, 0.0f, -1.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SObjectMessage message;
        message.m_uKind = 4000;
        message.m_iParam1 = std::bit_cast<int32_t>(c.load);
        if (c.payload > 0.0f)
        {
            message.m_uLength = sizeof(float);
            message.m_pData = reinterpret_cast<const uint8_t*>(&c.payload);
        }
        bot.receiveCustomMessage(0, &message);
        EXPECT_GT(bot.getHealth(), c.lifeAbove) << c.load;
        EXPECT_LE(bot.getHealth(), c.lifeBelow) << c.load;
    }
    bot.clearParent();
}

namespace
{
// A vehicle with a seat whose velocity the test sets.
class CMovingVehicle : public CControlled
{
public:
    explicit CMovingVehicle(CBotTestHost& host, int32_t gid = 0x3000) : CControlled(gid, 5, &host, GOT_PLANE)
    {
        const char* text = "attach 0 { }\n";
        reader.ParseText(text, std::strlen(text), "plane.txt");
        init(&reader, SObjectAttr{});
    }
    ~CMovingVehicle() override { uninit(); }
    const float* getPhysVelocity() const override { return velocity; }
    CFGREADER reader;
    float velocity[4] = {0, 0, 0, 0};
};
} // namespace

// The vehicle's crew step measures the load of its seated person and sends
// it; the person takes it: cruising at 1 g hurts nobody, a crash-like stop
// from 50 m/s in one tick (2,500 m/s^2) kills.
TEST_F(BotBodyTest, TheVehiclesCrewLoadReachesThePersonsLife)
{
    CMovingVehicle plane(host);
    ASSERT_TRUE(plane.attachChild(&bot, 0));
    ASSERT_EQ(plane.getCrewLoads().size(), 1);
    plane.velocity[2] = 50.0f;
    CPhysicsBody& person = bot;
    const auto step = [&](int count) {
        for (int i = 0; i < count; ++i)
        {
            host.buffer.update(0.02f);
            plane.simulate(0.02f);
            person.simulate(0.02f);
        }
    };
    step(300);
    ASSERT_GT(plane.getBodyTicks(), 101);
    EXPECT_NEAR(plane.getCrewLoads().value(0)[1], 9.81f, 1e-3f);
    EXPECT_EQ(bot.getHealth(), 1.0f);
    plane.velocity[2] = 0.0f;
    step(2);
    EXPECT_EQ(bot.getHealth(), 0.0f);
    plane.detachChild(&bot);
}

namespace
{
// A controller of the person that keeps the crew loads it hears.
class CLoadHearingController : public CBotInputController
{
public:
    using CBotInputController::CBotInputController;
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override
    {
        CBotInputController::receiveCustomMessage(senderId, message);
        if (message && message->m_uKind == OBJ_MSG_OVERLOAD)
            heard.push_back(*message);
    }
    std::vector<SObjectMessage> heard;
};
} // namespace

// A sustained overload (a hard stop over several ticks, then standing)
// leaves the seated person as it leaves one that hears the same loads as
// messages sent the general way: tick by tick the same life, and the
// person's controllers hear each load.
TEST_F(BotBodyTest, ASustainedOverloadEndsTheSameThroughTheCrewStepAsThroughMessages)
{
    CLoadHearingController hearing{0x2010, &host};
    bot.addController(&hearing);
    CBotBody other{0x1010, 5, &host, GOT_BOT};
    CBotInputController otherInput{0x2011, &host};
    CLoadHearingController otherHearing{0x2012, &host};
    CPhysicsBody otherHead{0x1011, 5, &host, 0};
    other.init(&botReader, SObjectAttr{});
    otherInput.init(&controllerReader, SObjectAttr{});
    other.addController(&otherInput);
    other.reselectController(0);
    other.addController(&otherHearing);
    other.setHead(&otherHead);
    const double start[3] = {0.0, 0.8, 0.0};
    other.setPosition(start);

    // The first person rides the vehicle that stops; the second one that
    // cruises on, and hears the first's loads from it as messages.
    CMovingVehicle stopping(host, 0x3000), cruising(host, 0x3001);
    ASSERT_TRUE(stopping.attachChild(&bot, 0));
    ASSERT_TRUE(cruising.attachChild(&other, 0));
    stopping.velocity[2] = cruising.velocity[2] = 50.0f;
    CPhysicsBody& first = bot;
    CPhysicsBody& second = other;
    size_t replayed = 0;
    const auto step = [&](int count) {
        for (int i = 0; i < count; ++i)
        {
            host.buffer.update(0.02f);
            stopping.simulate(0.02f);
            first.simulate(0.02f);
            cruising.simulate(0.02f);
            for (; replayed < hearing.heard.size(); ++replayed)
                cruising.sendMessage(&other, hearing.heard[replayed]);
            second.simulate(0.02f);
            ASSERT_EQ(bot.getHealth(), other.getHealth()) << "tick " << stopping.getBodyTicks();
            ASSERT_EQ(bot.isAlive(), other.isAlive()) << "tick " << stopping.getBodyTicks();
        }
    };
    step(150);
    EXPECT_EQ(bot.getHealth(), 1.0f);
    // 425 m/s^2 for six ticks: above the safe 385, below the deadly 830.
    for (int i = 0; i < 6; ++i)
    {
        stopping.velocity[2] -= 8.5f;
        step(1);
    }
    step(20);
    EXPECT_LT(bot.getHealth(), 0.95f);
    EXPECT_GT(bot.getHealth(), 0.5f);

    // Every tick past the settling the first heard its load; the second
    // heard each of them besides its own cruising ones, in the same order.
    EXPECT_GE(hearing.heard.size(), 70u);
    std::vector<int32_t> overloads, otherOverloads;
    for (const SObjectMessage& m : hearing.heard)
        if (std::bit_cast<float>(m.m_iParam1) > 385.0f)
            overloads.push_back(m.m_iParam1);
    for (const SObjectMessage& m : otherHearing.heard)
        if (std::bit_cast<float>(m.m_iParam1) > 385.0f)
            otherOverloads.push_back(m.m_iParam1);
    EXPECT_EQ(overloads.size(), 7u);
    EXPECT_EQ(overloads, otherOverloads);

    stopping.detachChild(&bot);
    cruising.detachChild(&other);
    bot.removeController(&hearing);
    other.removeController(&otherHearing);
    other.removeController(&otherInput);
}

TEST_F(BotBodyTest, TheVehiclesCrewFlagsHoldTheLifeOrMakeThePersonInvulnerable)
{
    CControlled plane{0x3000, 5, &host, GOT_PLANE};
    bot.setParent(&plane);
    plane.setCommandByte(2000, 0, 0.0f, 0); // the crew cannot be hurt
    plane.setCommandByte(2000, 1, 1.0f, 0);
    bot.setLife(0.5f);
    tick();
    EXPECT_EQ(bot.getHealth(), 1.0f);
    EXPECT_TRUE(bot.getMotion().isVulnerable());
    plane.setCommandByte(2000, 0, 1.0f, 0);
    plane.setCommandByte(2000, 1, 0.0f, 0);
    bot.setLife(0.5f);
    tick();
    EXPECT_EQ(bot.getHealth(), 0.5f);
    EXPECT_FALSE(bot.getMotion().isVulnerable());
    bot.clearParent();
}

// The crew flags and the fire flag are read of the seat the person sits in
// now: a change of seat, whose table holds other commands at the places the
// last one held them, reads the new seat's.
TEST_F(BotBodyTest, TheFlagsOfTheSeatSatInNowCount)
{
    CControlled first{0x3000, 5, &host, GOT_PLANE};
    CControlled second{0x3001, 5, &host, GOT_PLANE};
    first.setCommandByte(2000, 0, 0.0f, 0); // the crew cannot be hurt
    first.setCommandValue(25001, 1, 0);     // and it burns
    // The second holds other commands first, at the places of the first's.
    second.setCommandValue(10, 0, 0);
    second.setCommandValue(20, 0, 0);
    bot.setParent(&first);
    bot.setLife(0.5f);
    tick();
    EXPECT_EQ(bot.getHealth(), 1.0f) << "the first seat holds the life";
    bot.clearParent();
    bot.setParent(&second);
    bot.setLife(0.5f);
    tick(50);
    EXPECT_EQ(bot.getHealth(), 0.5f) << "the second seat neither holds the life nor burns";
    second.setCommandByte(2000, 0, 0.0f, 0);
    bot.setLife(0.5f);
    tick();
    EXPECT_EQ(bot.getHealth(), 1.0f) << "the second seat's own crew flags";
    bot.clearParent();
}

TEST_F(BotBodyTest, ImpactDamageOnFootFromMovableBodiesOnly)
{
    CPhysicsBody cart{0x3001, 5, &host, 0};
    SContactPoint contact{};
    contact.m_Normal[1] = 1.0f;
    contact.m_OwnVelocity[1] = -4.0f; // 70 kg against a 1 kg body: impulse ~3.9, harmless
    contact.m_pHitBody = &cart;
    EXPECT_FALSE(bot.onContact(contact));
    EXPECT_EQ(bot.getHealth(), 1.0f);
    contact.m_OwnVelocity[1] = -200.0f; // ~197: more than the destroying impulse
    EXPECT_FALSE(bot.onContact(contact));
    EXPECT_EQ(bot.getHealth(), 0.0f);
}

TEST_F(BotBodyTest, RenderStateAndHeadArguments)
{
    const double at[3] = {3.0, 1.5, -2.0};
    bot.setPosition(at);
    SBodyRenderRecord record;
    bot.fillRootRenderState(record);
    EXPECT_EQ(record.m_State.m_Position[0], 3.0);
    EXPECT_EQ(record.m_State.m_Position[2], -2.0);
    EXPECT_EQ(record.m_State.m_fMass, 70.0f);
    EXPECT_EQ(record.m_State.m_Orientation[3], 1.0f);
    SBodyRenderRecord child;
    bot.fillChildRenderState(child);
    EXPECT_EQ(child.m_State.m_Position[1], 1.5);

    bot.setHeadAngles(0.0f, -0.5f, 1.0f);
    TAnimationVals args;
    bot.collectArgValues(args);
    bool yaw = false, pitch = false;
    for (int i = 0; i < args.size(); ++i)
    {
        if (args[i].m_iId == 2)
            yaw = std::fabs(args[i].m_fValue - (0.5f - 1.0f / 6.28318531f)) < 1e-6f;
        if (args[i].m_iId == 1)
            pitch = std::fabs(args[i].m_fValue - (0.5f + 0.5f / 6.28318531f)) < 1e-6f;
    }
    EXPECT_TRUE(yaw);
    EXPECT_TRUE(pitch);
}

// The head angles go out on the arguments the configuration names, and on
// no other: the person keeps them beside the angles from its init on.
TEST(BotBodyHeadArguments, TheConfiguredArgumentsCarryTheHeadAngles)
{
    CBotTestHost host;
    CFGREADER reader;
    const char* text = "HeadPitchArg = 7\nHeadYawArg = 9\n";
    reader.ParseText(text, std::strlen(text), "cfg.txt");
    CBotBody person{0x1000, 5, &host, GOT_BOT};
    person.init(&reader, SObjectAttr{});
    person.setHeadAngles(0.0f, -0.5f, 1.0f);
    TAnimationVals args;
    person.collectArgValues(args);
    const struct
    {
        int32_t id;
        bool present;
        float value;
    } cases[] = {
        {9, true, 0.5f - 1.0f / 6.28318531f},
        {7, true, 0.5f + 0.5f / 6.28318531f},
        {1, false, 0.0f},
        {2, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        int found = 0;
        for (int i = 0; i < args.size(); ++i)
            if (args[i].m_iId == c.id)
            {
                ++found;
                EXPECT_NEAR(args[i].m_fValue, c.value, 1e-6f) << "argument " << c.id;
            }
        EXPECT_EQ(found, c.present ? 1 : 0) << "argument " << c.id;
    }
    person.uninit();
}

TEST(CharacterClasses, TheFactoryCreatesThePersonAndItsControllers)
{
    registerCharacterClasses();
    CBotTestHost host;
    CGameObjectFactory factory(&host, nullptr);
    for (const char* name : {"CBot", "CBotController", "CBotInputController", "CBotCharacter", "CParachute", "CBotHead", "CBotAimingHead"})
        EXPECT_TRUE(factory.hasCreator(name)) << name;
}

TEST_F(BotBodyTest, BoardsTheFirstVehicleWithinReach)
{
    // Every vehicle stands at the origin; the person walks up to them.
    CControlled ship{0x3000, 5, &host, GOT_SHIP}; // not boarded from the ground
    CControlled noSeat{0x3001, 5, &host, GOT_VEHICLE};
    CControlled plane{0x3002, 5, &host, GOT_PLANE};
    CFGREADER planeReader;
    parse(planeReader, "attach 0 { }\n");
    plane.init(&planeReader, SObjectAttr{});
    host.bodies.pushBack(&ship);
    host.bodies.pushBack(&noSeat);
    const double far[3] = {5.0, 0.8, 0.0};
    bot.setPosition(far);
    EXPECT_FALSE(bot.boardNearbyVehicle());
    EXPECT_EQ(host.text, "Distance=5.000000 Too far to attach\n");

    // Within 1.5 m (its height does not count) of a vehicle that seats no one.
    const double near[3] = {1.0, 3.0, 1.0};
    bot.setPosition(near);
    bot.getMotion().setActionState(BOT_CROUCHED);
    host.text.clear();
    EXPECT_TRUE(bot.boardNearbyVehicle());
    EXPECT_EQ(host.text, "Distance=1.414214 Attached false\n");
    EXPECT_EQ(bot.getMotion().getActionState(), BOT_STAND);
    EXPECT_EQ(bot.getParent(), nullptr);

    host.bodies.erase(1);
    host.bodies.pushBack(&plane);
    host.text.clear();
    EXPECT_FALSE(bot.boardNearbyVehicle());
    EXPECT_EQ(host.text, "Distance=1.414214 Attached true\n");
    EXPECT_EQ(bot.getSeat(), &plane);
    // Seated, nothing more is boarded.
    host.text.clear();
    EXPECT_FALSE(bot.boardNearbyVehicle());
    EXPECT_TRUE(host.text.empty());
    plane.detachChild(&bot);
}

TEST_F(BotBodyTest, ThePlayersSnapsFollowTheSeatAndTheHeadStepReadsItsControls)
{
    CControlled plane{0x3000, 5, &host, GOT_PLANE};
    CFGREADER planeReader;
    parse(planeReader, "attach 0 { }\n");
    plane.init(&planeReader, SObjectAttr{});
    bot.setPlayerControlled(true);
    tick();
    EXPECT_EQ(host.buffer.getLoadedSnapFile(), "emptybot.svc");
    EXPECT_EQ(host.buffer.getParam(0x30000), std::vector<float>{1.0f});
    bot.setParent(&plane);
    EXPECT_EQ(host.buffer.getLoadedSnapFile(), snapFileName(plane.getConfigFileName()));
    EXPECT_EQ(host.buffer.getParam(0x30000), std::vector<float>{0.0f});

    // Standing still with the canopy fully open: the whole open box.
    plane.setCanopyOpen(1.0f);
    tick();
    EXPECT_EQ(host.buffer.getParam(0x40000).size(), 6u);
    EXPECT_EQ(bot.getHeadBoxMax()[0], plane.getHeadBoxOpenMax()[0]);
    // The person's own controller holds its head rotation at 0: the head
    // looks straight ahead, in the middle of the neck's range.
    host.buffer.setControl("BC_HEAD_YAW", 1.0f, 0);
    tick(10);
    EXPECT_NEAR(bot.getHeadAngles().yaw, 0.0f, 1e-6f);
    EXPECT_EQ(bot.getHeadOffset()[0], 0.0f);
    bot.clearParent();
}

namespace
{
// The player's controller with an aiming control in its table.
class CAimingController : public CBotInputController
{
public:
    using CBotInputController::CBotInputController;
    void bindAiming(inputinterface::IControlValue* value) { inputItems()[BC_AIMING] = value; }
    void bindHeadYaw(inputinterface::IControlValue* value) { inputItems()[BC_HEAD_YAW] = value; }
};
} // namespace

TEST_F(BotBodyTest, AimingTogglesAndGivesTheLookConeItsAxis)
{
    const float ahead[3] = {0.0f, 0.0f, 2.0f};
    bot.setLookLimit(ahead, 0.5f);
    EXPECT_EQ(bot.getLookLimitAngle(), 0.5f);
    EXPECT_EQ(bot.getLookAxis()[2], 0.0f); // not aiming: no axis

    CAimingController aimer{0x2001, &host};
    aimer.init(&controllerReader, SObjectAttr{});
    inputinterface::ButtonValue aiming(inputinterface::CONTROL_BUTTON, "TC_AIMING", nullptr);
    aimer.bindAiming(&aiming);
    bot.removeController(&input);
    bot.addController(&aimer);
    bot.reselectController(0);
    inputinterface::SControlState down;
    down.state = 0x80 | 0x08; // held, one press this step
    aiming.set(down);
    tick();
    EXPECT_TRUE(bot.isAiming());
    bot.setLookLimit(ahead, 0.5f);
    EXPECT_NEAR(bot.getLookAxis()[2], 1.0f, 1e-6f); // the world's z is the person's right at heading 0
    tick(); // another press: toggled back
    EXPECT_FALSE(bot.isAiming());
    bot.removeController(&aimer);
}

TEST_F(BotBodyTest, PlainAccessors)
{
    const std::string longName(200, 'x');
    bot.setDisplayName(longName.c_str());
    EXPECT_EQ(std::strlen(bot.getDisplayName()), 127u);
    bot.setDisplayName(nullptr);
    EXPECT_STREQ(bot.getDisplayName(), "");
    bot.setDisplayName("Smith");
    EXPECT_STREQ(bot.getDisplayName(), "Smith");

    const float cues[][2] = {{0.4f, 0.4f}, {2.0f, 1.0f}, {-1.0f, 0.0f}};
    for (const auto& c : cues)
    {
        bot.setVehicleCue(c[0]);
        EXPECT_EQ(bot.getVehicleCue(), c[1]) << c[0];
    }
    bot.setVehicleCue(0.7f);
    tick(); // on foot the cue is cleared
    EXPECT_EQ(bot.getVehicleCue(), 0.0f);
    EXPECT_EQ(bot.getVehicleCanopyOpen(), 1.0f);

    const float up45[3] = {0.70710678f, 0.70710678f, 0.0f};
    bot.setHeadLookDirection(up45);
    EXPECT_NEAR(bot.getHeadPitchOverPi(), 0.25f, 1e-5f);
    EXPECT_NEAR(bot.getHeadYawOverPi(), 0.0f, 1e-6f);
    EXPECT_FALSE(bot.isLeaving());
}

namespace
{
// The player's controller with a head translation of the test's own.
class CTranslationController : public CBotInputController
{
public:
    using CBotInputController::CBotInputController;
    void bindTranslation(inputinterface::IControlValue* value) { inputItems()[BC_HEAD_TRANS_Y] = value; }
};
} // namespace

TEST_F(BotBodyTest, TheHeadStepFeedsTheHeadBody)
{
    CBotHead body{0x1002, 5, &host};
    bot.setHead(&body);
    body.setParent(&bot);
    CTranslationController mover{0x2001, &host};
    mover.init(&controllerReader, SObjectAttr{});
    inputinterface::AxisValue up(inputinterface::CONTROL_STICK_AXIS, "TC_UP", nullptr);
    mover.bindTranslation(&up);
    bot.removeController(&input);
    bot.addController(&mover);
    CControlled plane{0x3000, 5, &host, GOT_PLANE};
    bot.setParent(&plane);
    bot.setPlayerControlled(true);
    inputinterface::SControlState raised;
    raised.value = 0.6;
    up.set(raised);
    tick(20);
    EXPECT_EQ(body.getZoomInput(), bot.getHeadZoom());
    EXPECT_GT(body.getPosition()[1], 0.1);
    EXPECT_EQ(body.getMotion().getLookPitch(), bot.getHeadAngles().pitch);
    EXPECT_EQ(body.getMotion().getLookYaw(), bot.getHeadAngles().yaw);
    EXPECT_EQ(body.getMotion().getLookRoll(), bot.getHeadAngles().roll);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(body.getPosition()[i], static_cast<double>(bot.getHeadOffset()[i]));
    EXPECT_FALSE(body.isLookOverride());
    bot.clearParent();
    bot.removeController(&mover);
    bot.addController(&input);
    bot.setHead(&head);
}

namespace
{
// A vehicle that counts the hand-overs of the local player's input.
class CHandOverVehicle : public CControlled
{
public:
    CHandOverVehicle(int32_t gid, ISimulationHost* host) : CControlled(gid, 5, host, GOT_PLANE) {}
    bool switchCrewPosition(CBot* target) override
    {
        targets.push_back(target);
        return true;
    }
    std::vector<CBot*> targets;
};
} // namespace

TEST_F(BotBodyTest, OnDeathTheLocalPlayersInputGoesToTheNextCrewMemberOrIsLetGo)
{
    struct SCase
    {
        const char* name;
        bool seated;
        bool replicaVehicle;
        uint32_t flags;
        size_t handOvers;
        bool keepsInput;
    };
    const SCase cases[] = {
        {"seated in a vehicle of this machine", true, false, BOT_LOCAL_PLAYER_INPUT, 1, true},
        {"seated in a network copy", true, true, BOT_LOCAL_PLAYER_INPUT, 0, false},
        {"on foot", false, false, BOT_LOCAL_PLAYER_INPUT, 0, false},
        {"not the local player's", true, false, 0, 0, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBotTestHost caseHost;
        CBotBody person{0x1100, 5, &caseHost, GOT_BOT};
        CFGREADER reader;
        parse(reader, "");
        person.init(&reader, SObjectAttr{});
        CHandOverVehicle vehicle{0x3100, &caseHost};
        CFGREADER vehicleReader;
        parse(vehicleReader, "attach 0 { }\n");
        vehicle.init(&vehicleReader, SObjectAttr{});
        if (c.replicaVehicle)
            vehicle.setNetReplica();
        if (c.seated)
            ASSERT_TRUE(vehicle.attachChild(&person, 0));
        person.setLocalFlags(person.getLocalFlags() | c.flags);
        person.getBotDamage().kill();
        EXPECT_EQ(vehicle.targets.size(), c.handOvers);
        if (!vehicle.targets.empty())
            EXPECT_EQ(vehicle.targets[0], nullptr); // the next living member
        EXPECT_EQ((person.getLocalFlags() & BOT_LOCAL_PLAYER_INPUT) != 0, c.keepsInput);
        if (c.seated)
            vehicle.detachChild(&person);
    }
}

TEST_F(BotBodyTest, TheCameraHearsOfTheSeatedPlayerAndBoardingInFirstPersonTakesTheFocus)
{
    bot.setPlayerControlled(true); // on foot: not told
    EXPECT_TRUE(host.playerBots.empty());
    CControlled plane{0x3002, 5, &host, GOT_PLANE};
    CFGREADER planeReader;
    parse(planeReader, "attach 0 { }\n");
    plane.init(&planeReader, SObjectAttr{});
    host.bodies.pushBack(&plane);
    host.firstPerson = true;
    EXPECT_FALSE(bot.boardNearbyVehicle());
    EXPECT_EQ(bot.getSeat(), &plane);
    EXPECT_TRUE(plane.hasPlayerFocus());
    bot.setPlayerControlled(true);
    ASSERT_EQ(host.playerBots.size(), 1u);
    EXPECT_EQ(host.playerBots[0], &bot);
    plane.detachChild(&bot);

    // Boarding in an outside view leaves the focus where it was.
    CControlled other{0x3003, 5, &host, GOT_PLANE};
    other.init(&planeReader, SObjectAttr{});
    host.bodies.erase(0);
    host.bodies.pushBack(&other);
    host.firstPerson = false;
    EXPECT_FALSE(bot.boardNearbyVehicle());
    EXPECT_EQ(bot.getSeat(), &other);
    EXPECT_FALSE(other.hasPlayerFocus());
    other.detachChild(&bot);
}

namespace
{
// A host with a landscape: flat ground at height 0, water or dry.
class CLandscapeHost : public CBotTestHost
{
public:
    MissionManagerSpace::MissionManager* getMissionManager() override { return &manager; }
    MissionManagerSpace::MissionManager manager;
};

// An object that keeps the place it is given.
class CPlacedBody : public CPhysicsBody
{
public:
    using CPhysicsBody::CPhysicsBody;
    void setPosition(const double position[3]) override { std::copy(position, position + 3, at); }
    double at[3] = {0.0, 0.0, 0.0};
};
} // namespace

TEST(BotBodySplash, AFallUnderTheWaterMakesOneSplashAtTheSurface)
{
    for (const bool water : {true, false})
    {
        SCOPED_TRACE(water ? "over water" : "on land");
        CLandscapeHost landscapeHost;
        landscapeHost.manager.getDBLandscape()->setFlatMap(0.0f, water);
        std::vector<std::unique_ptr<CPlacedBody>> splashes;
        landscapeHost.creator = [&](const std::string&, const SObjectAttr&) -> CGameObject* {
            splashes.push_back(std::make_unique<CPlacedBody>(0x4000 + static_cast<int32_t>(splashes.size()), 5,
                                                              &landscapeHost, 0));
            return splashes.back().get();
        };
        CBotBody person{0x1100, 5, &landscapeHost, GOT_BOT};
        CFGREADER reader;
        const char* keys = "splashconfig = Spray.txt\n";
        reader.ParseText(keys, std::strlen(keys), "cfg.txt");
        person.init(&reader, SObjectAttr{});
        const double under[3] = {3.0, -1.0, 4.0};
        person.setPosition(under);
        person.getMotion().setActionState(BOT_FALLING);
        person.update(0.02f);
        person.update(0.02f);
        if (!water)
        {
            EXPECT_TRUE(landscapeHost.created.empty());
            continue;
        }
        ASSERT_EQ(landscapeHost.created.size(), 1u); // once in a fall
        EXPECT_EQ(landscapeHost.created[0], "Spray.txt");
        ASSERT_EQ(splashes.size(), 1u);
        EXPECT_DOUBLE_EQ(splashes[0]->at[0], 3.0);
        EXPECT_NEAR(splashes[0]->at[1], 0.1, 1e-6);
        EXPECT_DOUBLE_EQ(splashes[0]->at[2], 4.0);
    }
}

namespace
{
// A body turned by a heading about the vertical, as the step makes it.
class CTurnedBody : public CPhysicsBody
{
public:
    CTurnedBody(int32_t gid, ISimulationHost* host, int32_t type, float heading) : CPhysicsBody(gid, 5, host, type)
    {
        q[1] = std::sin(heading / 2);
        q[3] = std::cos(heading / 2);
        init(&reader, SObjectAttr{});
        simulate(0.02f);
        rotateRenderRecords();
        updateWorldTransforms();
    }
    void fillRootRenderState(SBodyRenderRecord& record) override
    {
        std::copy(q, q + 4, record.m_State.m_Orientation);
    }
    float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    CFGREADER reader;
};

// The player's person seated and aiming, its head with a body.
class BotHeadViewTest : public BotBodyTest
{
protected:
    BotHeadViewTest()
    {
        bot.setHead(&headBody);
        headBody.setParent(&bot);
        aimer.init(&controllerReader, SObjectAttr{});
        aimer.bindAiming(&aiming);
        aimer.bindHeadYaw(&headYaw);
        bot.removeController(&input);
        bot.addController(&aimer);
        bot.reselectController(0);
        parse(planeReader, "attach 0 { }\n");
        plane.init(&planeReader, SObjectAttr{});
        EXPECT_TRUE(plane.attachChild(&bot, 0));
        bot.setPlayerControlled(true);
        inputinterface::SControlState down;
        down.state = 0x80 | 0x08; // held, one press this step
        aiming.set(down);
        tick();
        aiming.set(inputinterface::SControlState{});
        EXPECT_TRUE(bot.isAiming());
    }
    ~BotHeadViewTest() override
    {
        plane.detachChild(&bot);
        bot.removeController(&aimer);
        bot.addController(&input);
        headBody.clearParent();
        bot.setHead(&head);
    }
    void look(float yawInput, int ticks)
    {
        inputinterface::SControlState state;
        state.value = yawInput;
        headYaw.set(state);
        tick(ticks);
    }
    float yawControl() { return static_cast<float>(headYaw.get().value); }
    CBotHead headBody{0x1002, 5, &host};
    CAimingController aimer{0x2001, &host};
    inputinterface::ButtonValue aiming{inputinterface::CONTROL_BUTTON, "TC_AIMING", nullptr};
    inputinterface::AxisValue headYaw{inputinterface::CONTROL_STICK_AXIS, "BC_HEAD_YAW", nullptr};
    CFGREADER planeReader;
    CControlled plane{0x3000, 5, &host, GOT_PLANE};
};
} // namespace

TEST_F(BotHeadViewTest, InTheTurretViewTheLookStaysInTheSightsCone)
{
    const float ahead[3] = {1.0f, 0.0f, 0.0f};
    const float cone = 0.5f;
    bot.setLookLimit(ahead, cone);
    ASSERT_NEAR(bot.getLookAxis()[0], 1.0f, 1e-6f);
    struct SCase
    {
        const char* name;
        float input; // the yaw input: the neck's yaw limit (1.4 rad) at 1
        float lowest, highest; // where the head's yaw ends
    };
    const SCase cases[] = {
        {"inside half the cone: free", 0.1f, 0.139f, 0.141f},
        {"beyond half the cone: drawn back toward its half", 0.3f, 0.24f, 0.26f},
        {"beyond the cone: put on its edge, then drawn back", 1.0f, 0.24f, 0.26f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        host.viewKind = -1; // another view: no cone
        look(c.input, 100);
        EXPECT_NEAR(bot.getHeadAngles().yaw, c.input * 1.4f, 1e-3f);
        host.viewKind = 14;
        look(c.input, 1);
        EXPECT_LT(bot.getHeadAngles().yaw, std::max(c.input * 1.4f, c.highest)); // turned back at once
        tick(5);
        EXPECT_LE(bot.getHeadAngles().yaw, cone + 1e-3f);
        tick(300);
        EXPECT_GE(bot.getHeadAngles().yaw, c.lowest);
        EXPECT_LE(bot.getHeadAngles().yaw, c.highest);
        // The head control now holds the input the cone left.
        EXPECT_NEAR(yawControl() * 1.4f, bot.getHeadAngles().yaw, 2e-3f);
    }
}

TEST_F(BotHeadViewTest, TheMouseLookViewTurnsTheHeadAsTheOperatorLooks)
{
    CTurnedBody mouse{0x5000, &host, GOT_MOUSECONTROLCAMERAOPERATOR, 1.0f};
    host.firstOfType[GOT_MOUSECONTROLCAMERAOPERATOR] = &mouse;
    host.viewKind = 16;
    tick();
    EXPECT_TRUE(headBody.isLookOverride());
    SBodyRenderRecord record;
    headBody.fillChildRenderState(record);
    const float sign = record.m_State.m_Orientation[3] < 0.0f ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(sign * record.m_State.m_Orientation[i], mouse.q[i], 1e-5f) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(headBody.getPosition()[i], static_cast<double>(bot.getHeadOffset()[i]));
    // Another view, or no operator: the look angles again.
    host.viewKind = 14;
    tick();
    EXPECT_FALSE(headBody.isLookOverride());
    host.viewKind = 16;
    host.firstOfType.clear();
    tick();
    EXPECT_FALSE(headBody.isLookOverride());
}

TEST_F(BotBodyTest, TheAimingHeadLooksAtWhatTheRobotOperatorSees)
{
    CBotAimingHead aimingHead{0x1003, 5, &host};
    bot.setHead(&aimingHead);
    aimingHead.setParent(&bot);
    const float heading = 0.7f;
    CTurnedBody robot{0x5001, &host, GOT_ROBOTCAMERAOPERATOR, heading};
    CPhysicsBody target{0x5002, 5, &host, 0};
    auto forwardOf = [&aimingHead] {
        SBodyRenderRecord record;
        aimingHead.fillChildRenderState(record);
        float m[9];
        quaternionToRotation3f(record.m_State.m_Orientation, m);
        return std::vector<float>{m[0], m[1], m[2]};
    };
    const std::vector<float> plain = forwardOf();

    struct SCase
    {
        const char* name;
        bool robotLives;
        bool localInput;
        bool hit;
    };
    const SCase cases[] = {
        {"no operator: the head's own look", false, true, false},
        {"not the local player's input", true, false, false},
        {"nothing on the line: 1000 m along the operator's look", true, true, false},
        {"the first thing on the line", true, true, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        host.firstOfType.clear();
        if (c.robotLives)
            host.firstOfType[GOT_ROBOTCAMERAOPERATOR] = &robot;
        bot.setLocalFlags(c.localInput ? bot.getLocalFlags() | BOT_LOCAL_PLAYER_INPUT
                                       : bot.getLocalFlags() & ~BOT_LOCAL_PLAYER_INPUT);
        host.segments.clear();
        host.segmentHit = c.hit ? &target : nullptr;
        const double* eye = aimingHead.getWorldTransform() + 12;
        const double point[3] = {eye[0], eye[1] + 30.0, eye[2] + 40.0}; // up 3/5, right 4/5
        std::copy(point, point + 3, host.segmentPoint);
        const std::vector<float> forward = forwardOf();
        if (!c.robotLives || !c.localInput)
        {
            EXPECT_TRUE(host.segments.empty());
            EXPECT_EQ(forward, plain);
            continue;
        }
        ASSERT_EQ(host.segments.size(), 1u);
        EXPECT_EQ(host.segments[0].mask, 28u);
        EXPECT_EQ(host.segments[0].excludedId, bot.getGID());
        const double* op = robot.getWorldTransform();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(host.segments[0].to[i] - host.segments[0].from[i], 1000.0 * op[i], 1e-6);
        // The person stands unturned: its frame is the world's.
        const float expected[3] = {c.hit ? 0.0f : static_cast<float>(op[0]), c.hit ? 0.6f : static_cast<float>(op[1]),
                                   c.hit ? 0.8f : static_cast<float>(op[2])};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(forward[i], expected[i], 1e-5f) << i;
    }
    aimingHead.clearParent();
    bot.setHead(&head);
}

namespace
{
// A person with two attach sites: 0 for his head, 1 free.
class BotBodyHead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char text[] = "attach 0 { position = 0, 0.7, 0 }\nattach 1 { }\n";
        reader.ParseText(text, std::strlen(text), "person.txt");
        ASSERT_TRUE(bot.init(&reader, SObjectAttr{}));
    }
    CBotTestHost host;
    CBotBody bot{0x1000, 5, &host, GOT_BOT};
    CFGREADER reader;
    CBotHead head{0x1400, 6, &host};
};
} // namespace

TEST_F(BotBodyHead, AnAttachedHeadBodyIsThePersonsHeadUntilItLeaves)
{
    CPhysicsBody other(0x1800, 7, &host, 0);
    ASSERT_TRUE(bot.attachChild(&other, 1));
    EXPECT_EQ(bot.getHead(), nullptr) << "only a head body is the head";
    ASSERT_TRUE(bot.attachChild(&head, 0));
    EXPECT_EQ(bot.getHead(), &head);
    bot.detachChild(&other);
    EXPECT_EQ(bot.getHead(), &head);
    bot.detachChild(&head);
    EXPECT_EQ(bot.getHead(), nullptr);
    bot.uninit();
}

namespace
{
// A part with a damage of its own, hung on the person.
class CDamagedPart : public CPhysicsBody, public IDamageHolder
{
public:
    CDamagedPart(int32_t id, CBotTestHost* host) : CPhysicsBody(id, 7, host, 0) {}
    CDamage* getDamage() override { return &damage; }
    CDamage damage;
};
} // namespace

TEST_F(BotBodyHead, TheSeatsVulnerabilityStillReachesThePersonAndHisPartsAfterAQuietStretch)
{
    ASSERT_TRUE(bot.attachChild(&head, 0));
    CControlled plane{0x3000, 5, &host, GOT_PLANE};
    bot.setParent(&plane);
    const auto vulnerable = [&](bool on) { plane.setCommandByte(2000, 1, on ? 1.0f : 0.0f, 0); };
    const auto tick = [&](int count) {
        for (int i = 0; i < count; ++i)
            bot.update(0.02f);
    };
    plane.setCommandByte(2000, 0, 1.0f, 0);
    vulnerable(true);
    tick(20);
    ASSERT_TRUE(bot.getDamage()->isVulnerable());

    // After the quiet stretch the seat's change is seen at once.
    vulnerable(false);
    tick(1);
    EXPECT_FALSE(bot.getDamage()->isVulnerable());
    EXPECT_FALSE(bot.getMotion().isVulnerable());
    // The seat's flags hold: a change from elsewhere lasts until the next tick.
    bot.getDamage()->setVulnerable(true);
    tick(1);
    EXPECT_FALSE(bot.getDamage()->isVulnerable());

    // A part with a damage hung on him takes the flags, and keeps to them.
    CDamagedPart part(0x1800, &host);
    ASSERT_TRUE(bot.attachChild(&part, 1));
    ASSERT_TRUE(part.damage.isVulnerable());
    tick(1);
    EXPECT_FALSE(part.damage.isVulnerable());
    part.damage.setVulnerable(true);
    tick(1);
    EXPECT_FALSE(part.damage.isVulnerable());
    bot.detachChild(&part);
    part.damage.setVulnerable(true);
    tick(1);
    EXPECT_TRUE(part.damage.isVulnerable()) << "a part let go is no longer his";

    // Attached again after the quiet stretch at the same place.
    tick(20);
    ASSERT_TRUE(bot.attachChild(&part, 1));
    vulnerable(true);
    tick(1);
    EXPECT_TRUE(bot.getDamage()->isVulnerable());
    vulnerable(false);
    tick(1);
    EXPECT_FALSE(part.damage.isVulnerable());
    EXPECT_FALSE(bot.getDamage()->isVulnerable());
    bot.detachChild(&part);
    bot.detachChild(&head);
    bot.clearParent();
    bot.uninit();
}
