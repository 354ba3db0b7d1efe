#include "characters/BotHead.h"

#include "BotTestHost.h"
#include "characters/BotBody.h"
#include "objects/Controlled.h"
#include "objects/TypeCodes.h"
#include "platform/common/CfgPool.h"
#include "platform/physics/CacheLines.h"

#include "tests/support/AskedStretches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr float kDeg = 0.017453292f;
constexpr float kDt = 0.02f;

class BotHeadTest : public ::testing::Test
{
protected:
    BotHeadTest()
    {
        parse(botReader, "DestroyDelay = 1\n");
        bot.init(&botReader, SObjectAttr{});
        parse(headReader, "GunZAxisArg = 3\nGunYAxisArg = 4\n");
        head.init(&headReader, SObjectAttr{});
        head.setParent(&bot);
        bot.setHead(&head);
    }
    static void parse(CFGREADER& reader, const char* text) { reader.ParseText(text, std::strlen(text), "cfg.txt"); }
    // The arguments of one collection by id.
    float arg(int32_t id, uint16_t* flags = nullptr)
    {
        TAnimationVals list;
        head.collectArgValues(list);
        for (int i = 0; i < list.size(); ++i)
            if (list[i].m_iId == id)
            {
                if (flags)
                    *flags = list[i].m_uFlags;
                return list[i].m_fValue;
            }
        ADD_FAILURE() << "no argument " << id;
        return -99.0f;
    }
    CBotTestHost host;
    CFGREADER botReader, headReader;
    CBotBody bot{0x1000, 5, &host, GOT_BOT};
    CBotHead head{0x1001, 5, &host};
};
} // namespace

TEST_F(BotHeadTest, IsAHeadWithBlendingAnimationsAndItsOwnPosition)
{
    EXPECT_EQ(head.getType(), GOT_BOTHEAD);
    EXPECT_NE(head.getImageAttributes() & IA_BLENDINGANIM, 0);
    EXPECT_EQ(head.getOwnerBot(), &bot);
    const double eye[3] = {0.2, 0.75, -0.1};
    head.setPosition(eye);
    EXPECT_DOUBLE_EQ(head.getPosition()[1], 0.75);
    head.clearParent();
    EXPECT_EQ(head.getOwnerBot(), nullptr);
}

TEST_F(BotHeadTest, ThePlayersHeadFollowsTheLookAnOtherKeepsItsPose)
{
    const double eye[3] = {0.2, 0.75, -0.1};
    head.setPosition(eye);
    head.setLookAngles(60 * kDeg, 0.5f, 0.3f);
    head.update(kDt);
    EXPECT_EQ(head.getMotion().getViewYaw(), 0.0f); // not driven: nothing moves
    bot.setPlayerControlled(true);
    for (int t = 0; t < 5; ++t)
        head.update(kDt);
    EXPECT_NEAR(head.getMotion().getViewRoll(), 45 * kDeg, 1e-5f);
    EXPECT_NEAR(head.getMotion().getViewYaw(), 0.5f, 1e-5f);
    EXPECT_NEAR(head.getMotion().getViewPitch(), 0.3f, 1e-5f);

    SBodyRenderRecord record;
    head.fillChildRenderState(record);
    EXPECT_NEAR(record.m_State.m_Position[0], 0.2, 1e-6);
    EXPECT_NEAR(record.m_State.m_Position[1], 0.75, 1e-6);
    const float* q = record.m_State.m_Orientation;
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f);
    // A pure yaw turns about the up axis only.
    head.setLookAngles(0.0f, 0.5f, 0.0f);
    head.update(kDt);
    head.fillChildRenderState(record);
    EXPECT_NEAR(std::fabs(q[1]), std::sin(0.25f), 1e-5f);
    EXPECT_NEAR(q[0], 0.0f, 1e-6f);
    EXPECT_NEAR(q[2], 0.0f, 1e-6f);
    // The mouse-look view's rotation replaces the angles.
    const float over[4] = {0.0f, 0.0f, 0.6f, 0.8f};
    head.setLookOverride(true, over);
    head.fillChildRenderState(record);
    EXPECT_FLOAT_EQ(q[2], 0.6f);
    EXPECT_FLOAT_EQ(q[3], 0.8f);
}

// The pose's rotation is kept while what it is made of holds: each change
// of the angles or of the look override is seen at the next pose, and
// coming back to earlier inputs gives the earlier pose to the bit.
TEST_F(BotHeadTest, ThePoseFollowsEveryChangeOfItsAnglesAndLookOverride)
{
    bot.setPlayerControlled(true);
    const auto pose = [&](std::array<float, 4>& out) {
        SBodyRenderRecord record;
        head.fillChildRenderState(record);
        std::copy(record.m_State.m_Orientation, record.m_State.m_Orientation + 4, out.begin());
    };
    head.setLookAngles(0.0f, 0.5f, 0.2f);
    for (int t = 0; t < 5; ++t)
        head.update(kDt);
    std::array<float, 4> first{}, again{}, other{};
    pose(first);
    pose(again);
    EXPECT_EQ(first, again);
    head.setLookAngles(0.0f, -0.4f, 0.2f);
    for (int t = 0; t < 5; ++t)
        head.update(kDt);
    pose(other);
    EXPECT_NE(other, first);
    const float over[4] = {0.0f, 0.0f, 0.6f, 0.8f};
    head.setLookOverride(true, over);
    pose(other);
    EXPECT_FLOAT_EQ(other[2], 0.6f);
    const float turned[4] = {0.0f, 0.6f, 0.0f, 0.8f};
    head.setLookOverride(true, turned);
    pose(other);
    EXPECT_FLOAT_EQ(other[1], 0.6f);
    head.setLookOverride(false, turned);
    head.setLookAngles(0.0f, 0.5f, 0.2f);
    for (int t = 0; t < 5; ++t)
        head.update(kDt);
    pose(again);
    EXPECT_EQ(std::memcmp(first.data(), again.data(), sizeof(float) * 4), 0);
}

// The walk ahead of a seat asks for what a hanging person's tick and his
// head's read of their objects: of the body's part the object's head, the
// world transform and the command table; the person's motion and
// physiology, the head's motion and effects. All of it within the object,
// less than half of it: not the rest of the body's part (its packet slots,
// replica blocks, other render records), which those ticks leave unread.
TEST_F(BotHeadTest, ThePersonAndHisHeadAreAskedForWhatTheirTicksRead)
{
    struct SRead
    {
        const void* data;
        size_t bytes;
    };
    const struct
    {
        const CPhysicsBody* body;
        size_t bytes;
        const char* what;
        std::vector<SRead> read;
    } cases[] = {
        {&bot,
         sizeof(CBotBody),
         "person",
         {{&bot.getMotion(), sizeof(CBotMotion)}, {static_cast<const CBotPhysiology*>(&bot), sizeof(CBotPhysiology)}}},
        {&head,
         sizeof(CBotHead),
         "head",
         {{&head.getMotion(), sizeof(CBotHeadMotion)}, {head.getEffectValues(), HEAD_EFFECT_COUNT * sizeof(float)}}},
    };
    for (const auto& c : cases)
    {
        std::vector<Kestrin::SAskedStretch> listed;
        Kestrin::CLineAsks asks(Kestrin::CLineAsks::COUNT, &listed);
        c.body->prefetchObjectLines(asks);
        std::vector<SRead> read = c.read;
        read.push_back({c.body, Kestrin::kCacheLineBytes});
        read.push_back({c.body->getWorldTransform(), 16 * sizeof(double)});
        read.push_back({&c.body->getCommandTable(), sizeof(CPhysicsBody::TCommandTable)});
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_TRUE(test_support::asksCover(listed, read[i].data, read[i].bytes)) << c.what << " " << i;
        const auto* begin = reinterpret_cast<const char*>(c.body);
        for (const Kestrin::SAskedStretch& s : listed)
        {
            const auto* at = static_cast<const char*>(s.data);
            EXPECT_TRUE(begin <= at && at + s.bytes <= begin + c.bytes) << c.what;
        }
        EXPECT_LT(asks.bytes(), c.bytes / 2) << c.what;
        EXPECT_GT(c.bytes, sizeof(CPhysicsBody)) << c.what;
    }
}

TEST_F(BotHeadTest, EffectValuesAndTheGunTiltAreArguments)
{
    uint16_t flags = 0;
    EXPECT_FLOAT_EQ(arg(3, &flags), 0.5f);
    EXPECT_EQ(flags, 0);
    EXPECT_FLOAT_EQ(arg(4), 0.5f);
    head.getEffectValues()[2] = 0.7f; // the physiology's red
    EXPECT_FLOAT_EQ(arg(7, &flags), 0.7f);
    EXPECT_EQ(flags, 1);
    for (int id = 18; id <= 23; ++id)
        EXPECT_FLOAT_EQ(arg(id), 0.5f);
    float copy[19] = {};
    head.copyEffectValues(copy, 1000); // never more than the block
    EXPECT_FLOAT_EQ(copy[2], 0.7f);
    EXPECT_FLOAT_EQ(copy[18], 0.5f);
}

TEST_F(BotHeadTest, DropsCueAndCanopyOfTheVehicle)
{
    CControlled plane{0x3000, 5, &host, GOT_PLANE};
    bot.setParent(&plane);
    bot.setPlayerControlled(true);
    const double outside[3] = {0.0, 2.0, 0.0}; // above the closed box
    head.setPosition(outside);
    struct Case
    {
        float canopy, drops;
    };
    for (const Case& c : {Case{0.95f, 0.5f}, Case{0.9f, 0.0f}, Case{1.0f, 1.0f}})
    {
        plane.setCanopyOpen(c.canopy);
        // Without rain on the vehicle the drops read 0 whatever the canopy.
        EXPECT_FLOAT_EQ(arg(15), c.drops * plane.getDropsLevel());
        EXPECT_FLOAT_EQ(arg(17), c.canopy); // the local player's canopy
    }
    // The cue blinks once the tick count passes the last flip.
    bot.setVehicleCue(1.0f);
    EXPECT_FLOAT_EQ(arg(16), 0.0f);
    for (int t = 0; t < 60; ++t)
        head.simulate(kDt);
    EXPECT_FLOAT_EQ(arg(16), 1.0f);
    // Behind the windscreen the cue is not shown.
    const double inside[3] = {0.0, 0.0, 0.0};
    head.setPosition(inside);
    EXPECT_FLOAT_EQ(arg(16), 0.0f);
    bot.setPlayerControlled(false);
    EXPECT_FLOAT_EQ(arg(17), 0.0f);
    head.clearParent();
    head.getEffectValues()[10] = 0.3f;
    EXPECT_FLOAT_EQ(arg(15), 0.0f); // no owner: drops and cue read 0
    EXPECT_FLOAT_EQ(arg(16), 0.0f);
    bot.clearParent(); // the plane goes first
}

TEST_F(BotHeadTest, TheSightZoomNeedsTheZoomOn)
{
    float fov = 7.0f;
    head.setZoomInput(1.0f);
    EXPECT_FALSE(head.getViewAngles(&fov));
    EXPECT_FLOAT_EQ(fov, 7.0f);
    EXPECT_FLOAT_EQ(head.getSightZoom(), -1.0f);
    head.setSightMode("zoom");
    EXPECT_FALSE(head.getViewAngles(nullptr));
}

namespace
{
// A person whose world position the test sets.
class CMovedBot : public CBot
{
public:
    CMovedBot(ISimulationHost* host) : CBot(0x1100, 5, host, GOT_BOT) {}
    const double* getPosition() const override { return at; }
    double at[3] = {100.0, 50.0, 20.0};
};

// The head's position after one render state at the person's position.
double renderedX(CBotHead& head)
{
    SBodyRenderRecord record;
    head.fillChildRenderState(record);
    return record.m_State.m_Position[0];
}
} // namespace

TEST(BotHeadAntiShakeTest, AJoltIsHeldWithinTheLimits)
{
    struct Case
    {
        const char* config;
        double correction; // of a 1 m jolt forward after settling
    };
    const Case cases[] = {
        {"antiShakePosK = 0.5\nantiShakePosLimit = -0.1, 0.1, -0.1, 0.1, -0.1, 0.1\n", -0.1},
        {"antiShakePosK = 0.5\nantiShakePosLimit = -0.9, 0.9, -0.1, 0.1, -0.1\n", 0.0}, // five values: limits stay 0
        {"antiShakePosK = 0\nantiShakeRotK = 0.5\nantiShakePosLimit = -1, 1, -1, 1, -1, 1\n", 0.0},
        {"antiShakePosK = 0.5\nantiShakePosLimit = -1, 1, -1, 1, -1, 1\n", -0.4375},
    };
    for (const Case& c : cases)
    {
        CBotTestHost host;
        CFGREADER reader;
        reader.ParseText(c.config, std::strlen(c.config), "bot.txt");
        CMovedBot bot(&host);
        bot.init(&reader, SObjectAttr{});
        CBotHead head{0x1101, 5, &host};
        head.setParent(&bot);
        for (int t = 0; t < 50; ++t)
            EXPECT_NEAR(renderedX(head), 0.0, 1e-9) << c.config;
        bot.at[0] += 1.0;
        // The anchor moves half way (0.5 left over), the slow follower an
        // eighth of that: 0.4375 to correct, within the limits.
        EXPECT_NEAR(renderedX(head), c.correction, 1e-6) << c.config;
        head.setCorrectionEnabled(false);
        EXPECT_NEAR(renderedX(head), 0.0, 1e-9) << c.config;
        SBodyRenderRecord record;
        head.fillChildRenderState(record);
        EXPECT_NEAR(record.m_State.m_Orientation[3], 1.0f, 1e-6f); // no turn of the person: no turn
    }
}

namespace
{
// A command of the head, or -1 when it was never set.
float headCommand(const CBotHead& head, int32_t id)
{
    const auto& table = head.getCommandTable();
    for (int i = 0; i < table.size(); ++i)
        if (table.key(i) == id)
            return table.value(i).m_fValue;
    return -1.0f;
}
} // namespace

TEST_F(BotHeadTest, TheCockpitFocusFollowsTheLook)
{
    CControlled plain{0x3000, 5, &host, GOT_PLANE};
    bot.setParent(&plain);
    SBodyRenderRecord record;
    head.fillChildRenderState(record);
    EXPECT_EQ(headCommand(head, HEAD_CMD_FOCUS), 0.0f); // no focus on this vehicle
    EXPECT_EQ(headCommand(head, HEAD_CMD_FOCUS_NEAR), -1.0f);
    bot.clearParent();

    CControlled plane{0x3001, 5, &host, GOT_PLANE};
    CFGREADER planeReader;
    parse(planeReader, "attach 0 { }\nCockpitFocus = 1, 0, 0, 20, 2\n");
    plane.init(&planeReader, SObjectAttr{});
    bot.setParent(&plane);
    bot.setPlayerControlled(true);
    struct Case
    {
        float yawDegrees, focus;
    };
    // Full value within half the cone, 20 at the cone and beyond, linear between.
    for (const Case& c : {Case{0, 2}, Case{10, 2}, Case{15, 11}, Case{20, 20}, Case{90, 20}})
    {
        head.setLookAngles(0.0f, c.yawDegrees * kDeg, 0.0f);
        for (int t = 0; t < 3; ++t)
            head.update(kDt);
        head.fillChildRenderState(record);
        EXPECT_NEAR(headCommand(head, HEAD_CMD_FOCUS), c.focus, 0.05f) << c.yawDegrees;
        EXPECT_NEAR(headCommand(head, HEAD_CMD_FOCUS_NEAR), 0.9f * headCommand(head, HEAD_CMD_FOCUS), 1e-5f) << c.yawDegrees;
    }
    bot.clearParent();
}

TEST_F(BotHeadTest, DizzinessSwingsThePlayersViewAndDiesAwayAfterward)
{
    // Sickness 1 is the full dizziness level.
    bot.setSickness(1.0);
    head.setLookAngles(0.0f, 0.5f, 0.3f);
    for (int t = 0; t < 100; ++t)
        head.update(kDt);
    EXPECT_FALSE(head.isDizzy()); // not the player's: nothing starts
    EXPECT_EQ(head.getDizzinessOutput(0), 0.0f);

    bot.setPlayerControlled(true);
    float largest[3] = {0.0f, 0.0f, 0.0f};
    for (int t = 0; t < 1500; ++t)
    {
        head.update(kDt);
        for (int i = 0; i < 3; ++i)
            largest[i] = std::max(largest[i], std::fabs(head.getDizzinessOutput(i)));
    }
    ASSERT_TRUE(head.isDizzy());
    const float amplitude[3] = {40.0f, 30.0f, 50.0f};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_GT(largest[i], 0.1f * amplitude[i]);
        EXPECT_LE(largest[i], amplitude[i]);
    }
    // Each axis swings on its own.
    EXPECT_NE(head.getDizzinessOutput(0) / amplitude[0], head.getDizzinessOutput(1) / amplitude[1]);
    // The swing is what the view adds to the look (a person at rest).
    EXPECT_NEAR(head.getMotion().getViewYaw(), 0.5f + head.getDizzinessOutput(0) * kDeg, 1e-4f);
    EXPECT_NEAR(head.getMotion().getViewPitch(), 0.3f - head.getDizzinessOutput(1) * kDeg, 1e-4f);
    EXPECT_NEAR(head.getMotion().getViewRoll(), head.getDizzinessOutput(2) * kDeg, 1e-4f);

    // Cured, and no longer the player's: the swing still fades out.
    bot.setSickness(0.0);
    bot.setPlayerControlled(false);
    head.update(kDt);
    EXPECT_TRUE(head.isDizzy());
    for (int t = 0; t < 3000 && head.isDizzy(); ++t)
        head.update(kDt);
    EXPECT_FALSE(head.isDizzy());
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(std::fabs(head.getDizzinessOutput(i)), 0.001f);
    const float still = head.getDizzinessOutput(0);
    head.update(kDt);
    EXPECT_EQ(head.getDizzinessOutput(0), still); // stands still once faded
}
