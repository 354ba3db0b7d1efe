// The mission's camera rig: its commands, the path played from a file, the
// glide to a point, the state record that replicates it, the binding it
// hands to the player's view and the task its monitor completes.
#include "tests/world/LogicTestHost.h"
#include "tests/world/OperatorTest.h"

#include "cameras/CameraOperator.h"

#include "objects/TypeCodes.h"

#include "platform/common/CfgPool.h"
#include "platform/net/NetPacket.h"

#include "tests/support/LocalFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// The player's views as a test double: every call recorded, the current
// camera's type and targets set by the test.
class CViewsDouble : public ICameraRigViews
{
public:
    // One recorded selectView() call. The list keeps them in order, so a test can check how many
    // were made as well as their arguments.
    struct SSelect
    {
        int32_t type, first, second;
        bool lock;
    };
    void selectView(int32_t type, int32_t first, int32_t second, bool lock) override
    {
        selects.push_back({type, first, second, lock});
    }
    void setFov(float fov) override { fovs.push_back(fov); }
    int32_t getTargetId() const override { return targetId; }
    int32_t getSecondTargetId() const override { return secondTargetId; }
    int32_t getCurrentCameraType() const override { return cameraType; }
    // The default of -1 stands for a player without a view body.
    int32_t getPlayerViewBodyId() override { return playerBody; }

    std::vector<SSelect> selects;
    std::vector<float> fovs;
    int32_t targetId = -1;
    int32_t secondTargetId = -1;
    int32_t cameraType = 0;
    int32_t playerBody = -1;
};

class COperatorHost : public CLogicTestHost
{
public:
    // Returning null plays a host that has no camera manager, a case the rig has to cope with.
    ICameraRigViews* getCameraRigViews() override { return withViews ? &views : nullptr; }
    CViewsDouble views;
    bool withViews = true;
};

// The 152-byte mission command record of a camera operator.
struct SCommand
{
    // The bytes are later read as an SScenarioMessage, hence the alignment. They start as zeros,
    // so a field that a test does not set reads as 0.
    alignas(8) uint8_t bytes[CCameraOperatorMonitor::kRecordSize] = {};
    explicit SCommand(int32_t kind, bool wantsCompletion = false)
    {
        // The kind lies at byte 4 and the completion flag at byte 20. What follows from byte 21 on
        // depends on the kind.
        std::memcpy(bytes + 4, &kind, sizeof kind);
        bytes[20] = wantsCompletion ? 1 : 0;
    }
    template <class T> SCommand& at(size_t offset, T value)
    {
        // Most fields lie at odd offsets, where a direct store through a typed pointer would be
        // misaligned. The width written is that of the argument's type, so callers must pass
        // exactly the type the record holds.
        std::memcpy(bytes + offset, &value, sizeof value);
        return *this;
    }
    SCommand& point(double x, double y, double z)
    {
        return at(21, x).at(29, y).at(37, z);
    }
    SCommand& text(const char* name)
    {
        // At most 130 characters are copied, from byte 21 up to byte 150. Byte 151 keeps its zero,
        // so even a name that is too long stays terminated.
        std::strncpy(reinterpret_cast<char*>(bytes + 21), name, sizeof bytes - 22);
        return *this;
    }
    // The pointer leads into this object. Used on a temporary, it is valid until the end of the
    // full expression, which covers the command call it is passed to.
    const SScenarioMessage* get() const { return reinterpret_cast<const SScenarioMessage*>(bytes); }
};

// Builds a glide command. The four floats from byte 45 have their 1 in the last place, whereas a
// placement has it in the first, and the speed is a float here but a 16-bit integer there.
SCommand wayTo(double x, double y, double z, float speed, float fov, bool wantsCompletion = false)
{
    SCommand c(MSPM_CMD_WAYTO, wantsCompletion);
    c.point(x, y, z).at(45, 0.0f).at(49, 0.0f).at(53, 0.0f).at(57, 1.0f).at(61, speed).at(65, fov);
    return c;
}

// A placement: orientation (w, x, y, z), a 16-bit speed, the binding.
SCommand placement(double x, double y, double z, int16_t speed, float fov, uint8_t type, int32_t first,
                   int32_t second, uint8_t lock, uint8_t apply)
{
    SCommand c(MSPM_CMD_SET_CAMERA_PARAMETER);
    c.point(x, y, z).at(45, 1.0f).at(49, 0.0f).at(53, 0.0f).at(57, 0.0f).at(61, speed).at(65, fov);
    // The type is a single byte at 69 and the first id starts at 73; the bytes between stay zero.
    // Lock and apply are one byte each, right behind the second id.
    c.at(69, type).at(73, first).at(77, second).at(81, lock).at(82, apply);
    return c;
}

std::string localName(const char* suffix) { return localTestFileName("camop_", suffix); }

// The rig keeps its field of view in degrees, but the views receive radians: 80 degrees arrive as
// about 1.396.
constexpr float kRadians = 0.017453293f;

class CameraOperatorTest : public TOperatorTest<CCameraOperator, CCameraOperatorMonitor, COperatorHost>
{
protected:
    void SetUp() override
    {
        makeOwner("object_name = \"CameraOperator\"\ncommandmonitor = \"CameraOperatorMonitor.txt\"\n",
                  "CameraOperator.txt", "CameraOperatorMonitor.txt");
    }
    void place(double x, double y, double z)
    {
        const double at[3] = {x, y, z};
        rig->setPosition(at);
    }
    // Advances by steps of 0.02 s. The rig moves before the monitor looks at it, so a path that
    // ends in a step can be reported in that same step.
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            rig->update(0.02f);
            monitor->simulate(0.02f);
        }
    }

    // The host's operator is the rig these tests move.
    std::unique_ptr<CCameraOperator>& rig = owner;
};

TEST_F(CameraOperatorTest, StartsAsAnIdlePlacementOfNinetyDegreesAndIsBuiltAsTypeTwelve)
{
    EXPECT_EQ(rig->getType(), GOT_CAMERAOPERATOR);
    EXPECT_EQ(rig->getMode(), CAMERA_OPERATOR_PLACEMENT);
    EXPECT_EQ(rig->getCameraType(), 0);
    EXPECT_FALSE(rig->isPlaying());
    EXPECT_DOUBLE_EQ(rig->getFov(), 90.0);
    // Not playing is not the same as done: without a path the rig is idle but has finished
    // nothing.
    EXPECT_FALSE(rig->isPathDone()) << "no path yet";
    place(10, 20, 30);
    EXPECT_DOUBLE_EQ(rig->getBasePosition()[1], 20.0);
    EXPECT_DOUBLE_EQ(rig->getCurrentPosition()[2], 30.0);

    // The mission's angles (-a0, -a2, a1) turned about x, then z, then y:
    // a heading alone is a turn about y.
    const float angles[4] = {0, 1.0f, 0, 0};
    rig->setOrientation(angles);
    // One radian of heading gives sin(0.5) = 0.479 at index 1 and cos(0.5) = 0.878 at index 3, so
    // the rig stores its quaternion as (x, y, z, w).
    EXPECT_NEAR(rig->getCurrentOrientation()[1], std::sin(0.5f), 1e-6);
    EXPECT_NEAR(rig->getCurrentOrientation()[3], std::cos(0.5f), 1e-6);
}

TEST_F(CameraOperatorTest, APathFileOfThreePointsPlaysInEightyMillisecondsFromThePlacement)
{
    // Four blocks give three points, since a block not named "cam" is skipped. The coordinates are
    // offsets from the placement: with the rig at (100, 50, 0), x = 2 ends at 102 and y = 4 at 54.
    SLocalFile path(localName(".txt"), "cam { x = 0; y = 0; z = 0; fov = 40; speed = 1 }\n"
                                       "cam { x = 2; y = 0; z = 0; fov = 60 }\n"
                                       "ignored { x = 100 }\n"
                                       "cam { x = 2; y = 4; z = 0; euler = 0, 0, 0, 1; fov = 80 }\n");
    place(100, 50, 0);
    // The double reports type 2 and targets 7 and -1, the same as the binding placed below. The
    // rig passes its field of view on when the current camera shows that binding, so a mismatch
    // would leave the list of fovs empty.
    host.views.cameraType = 2;
    host.views.targetId = 7;
    // The apply flag is 0: the binding is stored in the rig, but no view is selected.
    SCommand bind = placement(100, 50, 0, 0, 30, 2, 7, -1, 0, 0);
    monitor->onMissionCommand(1, bind.get());
    host.views.secondTargetId = -1;
    monitor->onMissionCommand(2, SCommand(MSPM_CMD_SET_CAMERA_PATH).text(path.path.c_str()).get());

    ASSERT_EQ(rig->getPath().size(), 3u);
    EXPECT_EQ(rig->getPathFile(), path.path);
    EXPECT_FLOAT_EQ(rig->getPath()[0].duration, 0.0f);
    EXPECT_FLOAT_EQ(rig->getPath()[1].duration, 0.04f);
    EXPECT_FLOAT_EQ(rig->getPath()[2].fov, 80.0f);
    EXPECT_TRUE(rig->isPlaying());
    EXPECT_DOUBLE_EQ(rig->getCurrentPosition()[0], 100.0) << "the first point at once";
    EXPECT_DOUBLE_EQ(rig->getFov(), 40.0);

    tick();
    EXPECT_NEAR(rig->getCurrentPosition()[0], 101.0, 1e-5) << "halfway to the second after one tick";
    // One tick is half of the 0.04 s to the second point, so the field of view is halfway from 40
    // to 60.
    EXPECT_NEAR(rig->getFov(), 50.0, 1e-4);
    tick();
    EXPECT_NEAR(rig->getCurrentPosition()[0], 102.0, 1e-5);
    tick(2);
    EXPECT_FALSE(rig->isPlaying()) << "the path is used up at 0.08 s";
    EXPECT_NEAR(rig->getCurrentPosition()[1], 54.0, 1e-9);
    EXPECT_TRUE(rig->isPathDone());
    // The field of view followed the path to the current camera, which shows
    // the rig's binding.
    ASSERT_FALSE(host.views.fovs.empty());
    EXPECT_NEAR(host.views.fovs.back(), 80.0f * kRadians, 1e-6);
}

TEST_F(CameraOperatorTest, AGlideOfAHundredMetresAtFiftyTakesTwoSecondsAndBlendsTheFieldOfView)
{
    place(0, 10, 0);
    monitor->onMissionCommand(1, wayTo(100, 10, 0, 50, 30).get());
    ASSERT_EQ(rig->getPath().size(), 2u);
    // The duration is distance over speed: 100 / 50 = 2 s.
    EXPECT_FLOAT_EQ(rig->getPath()[1].duration, 2.0f);
    EXPECT_FLOAT_EQ(rig->getPath()[0].fov, 90.0f) << "from the rig's own state";
    tick(50);
    EXPECT_NEAR(rig->getCurrentPosition()[0], 50.0, 1e-3);
    // After 50 ticks, one second, the blend from 90 to 30 has reached (90 + 30) / 2 = 60.
    EXPECT_NEAR(rig->getFov(), 60.0, 1e-3);
    // A hundred steps of 0.02f fall a little short of the two seconds.
    tick(50);
    EXPECT_TRUE(rig->isPlaying());
    tick();
    EXPECT_FALSE(rig->isPlaying());
    // The end is compared exactly, unlike the halfway point: a finished glide rests on its last
    // point and not on an interpolated value just beside it.
    EXPECT_DOUBLE_EQ(rig->getCurrentPosition()[0], 100.0);
    EXPECT_DOUBLE_EQ(rig->getFov(), 30.0);
}

TEST_F(CameraOperatorTest, AGlideAtSpeedZeroTakesAMillionSecondsAMetre)
{
    place(0, 0, 0);
    monitor->onMissionCommand(1, wayTo(3, 4, 0, 0, 90).get());
    // The way from (0, 0, 0) to (3, 4, 0) is 5 m, which gives 5 million seconds. Speed 0 thus
    // yields a finite duration, and the rig counts as playing while it hardly moves.
    EXPECT_FLOAT_EQ(rig->getPath()[1].duration, 5000000.0f);
    tick();
    EXPECT_TRUE(rig->isPlaying());
}

TEST_F(CameraOperatorTest, APlacementAppliesItsBindingOnlyWithTheApplyFlag)
{
    monitor->onMissionCommand(1, placement(5, 6, 7, 12, 45, 2, 33, 44, 1, 0).get());
    EXPECT_TRUE(host.views.selects.empty()) << "apply flag 0 leaves the player's view";
    EXPECT_DOUBLE_EQ(rig->getBasePosition()[0], 5.0);
    EXPECT_DOUBLE_EQ(rig->getSpeed(), 12.0);
    EXPECT_DOUBLE_EQ(rig->getFov(), 45.0);
    // The record's leading 1 has moved to index 3, so the order is converted on the way in.
    EXPECT_FLOAT_EQ(rig->getBaseOrientation()[3], 1.0f) << "the record's orientation is (w, x, y, z)";
    EXPECT_EQ(rig->getCameraType(), 2);

    monitor->onMissionCommand(2, placement(5, 6, 7, 12, 45, 2, 33, 44, 1, 1).get());
    ASSERT_EQ(host.views.selects.size(), 1u);
    EXPECT_EQ(host.views.selects[0].type, 2);
    EXPECT_EQ(host.views.selects[0].first, 33);
    EXPECT_EQ(host.views.selects[0].second, 44);
    EXPECT_TRUE(host.views.selects[0].lock);
    // Two placements were sent, but one field of view arrived: the first, without the apply flag,
    // passed nothing on.
    ASSERT_EQ(host.views.fovs.size(), 1u);
    EXPECT_NEAR(host.views.fovs[0], 45.0f * kRadians, 1e-6);
    EXPECT_TRUE(rig->getPath().empty()) << "a placement leaves the path alone";
}

TEST_F(CameraOperatorTest, TheBindingKindsAskTheViewTheyName)
{
    // Each row gives the kind in the command, the player's body, the expected selectView() call
    // and the binding the rig keeps afterwards. The command itself carries the ids 33 and 44 in
    // every row.
    struct SCase
    {
        uint8_t type;
        int32_t playerBody;
        int32_t selectType, selectFirst, selectSecond; // -9: no selectView
        int32_t boundType, boundFirst, boundSecond;
    };
    // The rig's own id. Kind 7 asks for camera 1 on this id with a second id of 0, while the rig's
    // binding keeps kind 7 and a second id of -1.
    const int32_t own = 0x300;
    const SCase cases[] = {
        {0, -1, -9, 0, 0, 0, 33, 44},          // the field of view only
        {1, 55, 1, 55, -1, 1, 55, -1},         // the player's own view body
        {1, -1, -9, 0, 0, 1, 33, 44},          // none: nothing
        {7, -1, 1, own, 0, 7, own, -1},        // the cockpit camera out of the rig
        {5, -1, 5, 33, 44, 5, 33, 44},         // any other kind as it is
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        host.views.selects.clear();
        host.views.fovs.clear();
        host.views.playerBody = c.playerBody;
        monitor->onMissionCommand(1, placement(0, 0, 0, 0, 60, c.type, 33, 44, 0, 1).get());
        if (c.selectType == -9)
            EXPECT_TRUE(host.views.selects.empty());
        else
        {
            ASSERT_EQ(host.views.selects.size(), 1u);
            EXPECT_EQ(host.views.selects[0].type, c.selectType);
            EXPECT_EQ(host.views.selects[0].first, c.selectFirst);
            EXPECT_EQ(host.views.selects[0].second, c.selectSecond);
        }
        EXPECT_EQ(rig->getCameraType(), c.boundType);
        EXPECT_EQ(rig->getFirstId(), c.boundFirst);
        EXPECT_EQ(rig->getSecondId(), c.boundSecond);
        // The field of view goes along with a selected view, and kind 0 sends it without one. Kind
        // 1 with no player body sends neither, and the rig then keeps the ids of the command.
        EXPECT_EQ(host.views.fovs.size(), c.selectType == -9 && c.type != 0 ? 0u : 1u);
    }
    host.withViews = false;
    monitor->onMissionCommand(1, placement(0, 0, 0, 0, 60, 2, 1, 2, 0, 1).get()); // no camera manager: no crash
}

// The record goes over the network, so a moved field would break the exchange between owner and
// replica. The offsets are therefore checked on the raw bytes first; a round trip alone would not
// notice a change made to write() and read() together.
TEST_F(CameraOperatorTest, TheStateRecordKeepsItsByteLayout)
{
    SCameraOperatorState state;
    state.mode = 2;
    std::strcpy(state.pathFile, "paths/a.txt");
    state.position[1] = 12.5;
    state.orientation[3] = 0.5f;
    state.duration = 0.25f;
    state.speed = 3;
    state.fov = 70;
    state.cameraType = 5;
    state.firstId = 9;
    state.secondId = -1;
    state.lock = 1;
    state.apply = 1;
    state.coalitions[2] = 1;
    uint8_t bytes[SCameraOperatorState::kSize];
    state.write(bytes);
    int32_t word = 0;
    std::memcpy(&word, bytes + 188, 4);
    EXPECT_EQ(word, 5);
    double y = 0;
    std::memcpy(&y, bytes + 144, 8);
    EXPECT_DOUBLE_EQ(y, 12.5);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 4), "paths/a.txt");
    EXPECT_EQ(bytes[202 + 2], 1);
    // The buffer was not initialised, so a zero here means that write() clears the byte behind the
    // five coalition flags itself.
    EXPECT_EQ(bytes[207], 0);

    const SCameraOperatorState back = SCameraOperatorState::read(bytes);
    EXPECT_EQ(back.mode, 2);
    EXPECT_STREQ(back.pathFile, "paths/a.txt");
    EXPECT_FLOAT_EQ(back.orientation[3], 0.5f);
    EXPECT_FLOAT_EQ(back.duration, 0.25f);
    EXPECT_EQ(back.secondId, -1);
    EXPECT_EQ(back.coalitions[2], 1);

    // A name that fills its field is cut inside it.
    std::memset(bytes + 4, 'a', 128);
    // The field has 128 bytes and no terminator left in it. Reading keeps 127 characters and ends
    // the string itself, so the bytes that follow cannot run into the name.
    EXPECT_EQ(std::strlen(SCameraOperatorState::read(bytes).pathFile), 127u);
}

TEST_F(CameraOperatorTest, AReplicaTakesThePlacementFromTheOwnersStateAndAppliesItsBinding)
{
    rig->addCoalition(1);
    rig->addCoalition(3);
    monitor->onMissionCommand(1, placement(1, 2, 3, 4, 50, 2, 21, 22, 0, 1).get());
    SCameraOperatorState state;
    rig->getState(state);
    EXPECT_EQ(state.mode, CAMERA_OPERATOR_PLACEMENT);
    // The flags are indexed by coalition. A sum of 2 here and of 0 over the other three shows that
    // exactly the two added ones are set.
    EXPECT_EQ(state.coalitions[1] + state.coalitions[3], 2);
    EXPECT_EQ(state.coalitions[0] + state.coalitions[2] + state.coalitions[4], 0);

    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    rig->writeStaticState(&packet);
    packet.close();
    // The copy has the same id as the owner's rig but lives on the peer host, so what it selects
    // is recorded in the peer's views.
    copy = make(peer, 0x300, true);
    copy->readStaticState(&packet);
    EXPECT_DOUBLE_EQ(copy->getCurrentPosition()[2], 3.0);
    EXPECT_DOUBLE_EQ(copy->getFov(), 50.0);
    EXPECT_TRUE(copy->hasCoalition(3));
    EXPECT_FALSE(copy->hasCoalition(0));
    // The owner's command had its apply flag set. The flag travels in the state, which is why
    // reading it selects the view on this side too.
    ASSERT_EQ(peer.views.selects.size(), 1u);
    EXPECT_EQ(peer.views.selects[0].first, 21);

    // A short record is not read at all.
    CNetPacket shortPacket{SNetPacketHeader{}};
    shortPacket.open();
    shortPacket.add(static_cast<uint8_t>(0));
    shortPacket.close();
    copy->readStaticState(&shortPacket);
    // The field of view still has the value from the full record, so the single byte did not
    // overwrite the state.
    EXPECT_DOUBLE_EQ(copy->getFov(), 50.0);
}

TEST_F(CameraOperatorTest, AReplicaGlidesOnAGlideRecordAndLeavesPathCommandsToTheOwner)
{
    copy = make(peer, 0x301, true);
    SCameraOperatorState state;
    state.mode = CAMERA_OPERATOR_GLIDE;
    state.position[0] = 10;
    state.speed = 5;
    state.fov = 60;
    uint8_t record[SCameraOperatorState::kSize];
    state.write(record);
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    // The record follows the part of the base class, so that part has to be written first. The
    // qualified call writes it alone; the rig's own override would add its current state in place
    // of the glide built here.
    copy->CStaticBody::writeStaticState(&packet);
    packet.add(sizeof record, record);
    packet.close();
    copy->readStaticState(&packet);
    ASSERT_EQ(copy->getPath().size(), 2u);
    // The copy glides from its own position at 0 to x = 10 with speed 5: 10 / 5 = 2 s.
    EXPECT_FLOAT_EQ(copy->getPath()[1].duration, 2.0f);
    EXPECT_TRUE(copy->isPlaying());

    SLocalFile path(localName(".txt"), "cam { x = 1 }\ncam { x = 2 }\n");
    auto other = make(peer, 0x302, true);
    other->propagateCommand(SCommand(MSPM_CMD_SET_CAMERA_PATH).text(path.path.c_str()).get());
    // The file exists and holds two points, so the empty path shows that the replica ignored the
    // command.
    EXPECT_TRUE(other->getPath().empty());
    other->uninit();
}

TEST_F(CameraOperatorTest, TheMonitorCompletesItsTaskWithAMoveEventOnceTheGlideEnds)
{
    place(0, 0, 0);
    monitor->onMissionCommand(77, wayTo(1, 0, 0, 10, 90, true).get());
    EXPECT_TRUE(monitor->isChannelBusy(0));
    // One metre at speed 10 takes 0.1 s, or five ticks. Four leave the glide unfinished, and two
    // more end it with one to spare for rounding.
    tick(4);
    EXPECT_TRUE(host.routes.empty()) << "still gliding";
    tick(2);
    EXPECT_FALSE(monitor->isChannelBusy(0));
    ASSERT_EQ(host.routes.size(), 1u);
    EXPECT_EQ(host.routes[0].kind, 77) << "reported under the task's key";
    EXPECT_EQ(host.routes[0].mspmKind, MSPM_EVENT_MOVETO);
    ASSERT_EQ(host.pending.size(), 1u);
    EXPECT_EQ(host.pending[0].bytes[8], 1) << "the done byte";
    int32_t key = 0;
    // The key of the completed task can also be asked from the rig, after its channel has been
    // freed.
    EXPECT_TRUE(rig->getCommandI(CCameraOperatorMonitor::kCompletedKeyCommand, &key));
    EXPECT_EQ(key, 77);
    tick(5);
    EXPECT_EQ(host.routes.size(), 1u) << "reported once";

    // A command that wants no completion takes no channel.
    monitor->onMissionCommand(78, wayTo(2, 0, 0, 10, 90, false).get());
    // The rig does glide for this command too; what is missing is the request for a report, so
    // nothing waits for the end.
    EXPECT_FALSE(monitor->isChannelBusy(0));
}

TEST_F(CameraOperatorTest, APathOfNoPointOrOfOnePointIsDoneAtOnce)
{
    struct SCase
    {
        const char* text;
        double x; // where the rig ends
    };
    // No "cam" block: the rig stays; one block: the rig takes its point.
    const SCase cases[] = {{"nothing { x = 1 }\n", 0.0}, {"cam { x = 3 }\n", 3.0}};
    int32_t key = 90;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        place(0, 0, 0);
        host.routes.clear();
        SLocalFile path(localName(".txt"), c.text);
        // The path is done as soon as the command returns, yet the channel is still busy. The
        // report comes from the monitor's next step and not from within the command, so even an
        // empty path passes through the same route as a long one.
        monitor->onMissionCommand(key, SCommand(MSPM_CMD_SET_CAMERA_PATH, true).text(path.path.c_str()).get());
        EXPECT_TRUE(monitor->isChannelBusy(0));
        EXPECT_FALSE(rig->isPlaying());
        EXPECT_TRUE(rig->isPathDone());
        EXPECT_DOUBLE_EQ(rig->getCurrentPosition()[0], c.x);
        tick(1);
        EXPECT_FALSE(monitor->isChannelBusy(0)) << "completed in the next step";
        ASSERT_EQ(host.routes.size(), 1u);
        EXPECT_EQ(host.routes[0].kind, key);
        EXPECT_EQ(host.routes[0].mspmKind, MSPM_EVENT_MOVETO);
        // A new key for each row makes sure that the report belongs to this row's command and not
        // to the one before.
        ++key;
    }
}
} // namespace

namespace
{
TEST_F(CameraOperatorTest, APathFileIsReadOnlyUnderARelativeNameWithoutAStepUp)
{
    SLocalFile path(localName(".txt"), "cam { x = 1 }\ncam { x = 2 }\n");
    const std::string absolute = (std::filesystem::current_path() / path.path).string();
    // Four forms are refused: an absolute path, a leading step up, a step up hidden behind a
    // folder, and a drive prefix. The absolute one names the very file that was just written, so
    // it is turned down for its form and not because nothing is there.
    for (const std::string& name : {absolute, "../" + path.path, "x/../../" + path.path, std::string("C:") + path.path})
    {
        SCOPED_TRACE(name);
        rig->loadPathFile(name.c_str());
        EXPECT_TRUE(rig->getPath().empty());
    }
    // The counter-check: the same file under its plain relative name loads both points, so the
    // refusals above do not come from its content.
    rig->loadPathFile(path.path.c_str());
    EXPECT_EQ(rig->getPath().size(), 2u);
}
} // namespace
