// The game thread's numbered messages as the simulation thread reads them:
// each payload through the bounded reader, short payloads dropped and
// traced once per id, longer payloads read up to their fields.
#include "simulation/SimulationThread.h"

#include "PostedMessages.h"
#include "SimulationTestSupport.h"

#include "simulation/GameMessages.h"
#include "simulation/GameMission.h"
#include "simulation/GameMissionWire.h"

#include "vehicles/platform/CommanderInputController.h"

#include "characters/BotBody.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/common/VarValues.h"
#include "platform/core/Print.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SimulationSystem;

namespace
{
// Payload bytes are handed to a simulation thread, and the tests check what its mission was asked
// to send or which of the thread's settings changed. The fixture attaches a recording mission to
// the thread and gathers printed lines, so a dropped payload shows as a trace with no recorded
// message. Most tests call the handler directly; one goes through the posted buffer and the step.
// Objects registered by a test are locals and are taken out again before it ends.
class CSentMission : public CGameMission
{
public:
    using CGameMission::CGameMission;
    void sendGameMissionMessage(int32_t client, const SStructMessage& message) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(message.data);
        // Null data gives an empty range whatever the size says. The copy lets a test compare the
        // bytes after the sender's buffer is gone.
        sent.push_back({client, message.kind, message.param1, message.param2,
                        std::vector<uint8_t>(bytes, bytes + (bytes ? message.size : 0))});
    }
    // What this machine, the owner, would handle at once is recorded too.
    void deliverGameMissionMessage(int32_t client, const SStructMessage& message) override
    {
        sendGameMissionMessage(client, message);
    }
    struct SSent
    {
        int32_t client, kind, a, b;
        std::vector<uint8_t> data;
    };
    std::vector<SSent> sent;
};

// Little-endian bytes of the values given.
template <class... T>
std::vector<uint8_t> bytesOf(T... values)
{
    // The fold appends the arguments left to right with no padding, so two int32_t and one uint8_t
    // give 9 bytes. Each argument's type sets its width, hence the explicit casts in the calls.
    std::vector<uint8_t> out;
    (
        [&out](auto v) {
            const auto* p = reinterpret_cast<const uint8_t*>(&v);
            out.insert(out.end(), p, p + sizeof(v));
        }(values),
        ...);
    return out;
}

// The terminating zero is included, so "p1" gives three bytes.
std::vector<uint8_t> textOf(const char* text)
{
    return std::vector<uint8_t>(text, text + std::strlen(text) + 1);
}

// The user pointer must be a vector of strings; SetUp passes the fixture's traces.
void collect(const char* text, void* user)
{
    static_cast<std::vector<std::string>*>(user)->push_back(text);
}

// The thread, with its object registry open to the tests.
class CRegistryThread : public CSimulationThread
{
public:
    using CSimulationThread::addObject;
    using CSimulationThread::unregisterObject;
};

class GameMessagesTest : public SimulationFolderTest
{
protected:
    void SetUp() override
    {
        SimulationFolderTest::SetUp();
        thread.setMission(&mission);
        core::setPrintSink(&collect, &traces);
    }
    // The mission is declared after the thread and so is destroyed before it, and the print sink
    // points into the fixture. Both links are cut here, while everything they point to is still
    // alive.
    void TearDown() override
    {
        core::setPrintSink(nullptr, nullptr);
        thread.setMission(nullptr);
        SimulationFolderTest::TearDown();
    }
    // An empty payload goes in as a null pointer with size 0, so tests that send {} also cover the
    // null case.
    void send(uint32_t id, const std::vector<uint8_t>& payload)
    {
        thread.handleGameMessage(id, payload.empty() ? nullptr : payload.data(), payload.size());
    }
    std::vector<int32_t> outKinds() { return takeKinds(thread); }
    // Searching backwards from position 0 matches only at the start of a line. The colon closes
    // the number, so a trace of id 56 is not counted for id 5.
    size_t tracesOf(uint32_t id) const
    {
        const std::string tag = "simulation message " + std::to_string(id) + ":";
        size_t n = 0;
        for (const std::string& line : traces)
            n += line.rfind(tag, 0) == 0;
        return n;
    }

    CRegistryThread thread;
    // The id carries 4 in its low ten bits, and 4 is the client the tests expect for messages to
    // the owner.
    CSentMission mission{(9 << 10) | 4, &thread};
    std::vector<std::string> traces;
};
} // namespace

// Messages that tell the mission's owner: the fields they carry, whole, one
// byte short and with trailing bytes.
TEST_F(GameMessagesTest, MessagesToTheOwnerReadTheirFieldsOrAreDropped)
{
    // The relay is expected to carry as many bytes as came in, 4 + 4 + 1 = 9, while a vote carries
    // its text without the terminator, so "user" gives 4. The server value arrives in b, with 4 in
    // a.
    struct Case
    {
        uint32_t id;
        std::vector<uint8_t> payload;
        int32_t kind, a, b;
        size_t data; // bytes of data sent
    } const cases[] = {
        {IN_MSG_DIALOG_ACTION, bytesOf(int32_t(7), int32_t(-2)), GMM_DIALOG_ACTION, 7, -2, 0},
        {IN_MSG_SERVER_VALUE, bytesOf(int32_t(99)), GMM_SERVER_VALUE, 4, 99, 0},
        {IN_MSG_RELAY, bytesOf(int32_t(1), int32_t(2), uint8_t(3)), GMM_RELAY, 1, 2, 9},
        {IN_MSG_BAN_VOTE, textOf("user"), GMM_BAN_VOTE, 1, 0, 4},
        {IN_MSG_KICK_VOTE, textOf("other"), GMM_KICK_VOTE, 1, 0, 5},
    };
    for (const Case& c : cases)
    {
        mission.sent.clear();
        // Votes are not cut short, because a text without its terminator is still accepted, as the
        // next test shows.
        if (c.id != IN_MSG_BAN_VOTE && c.id != IN_MSG_KICK_VOTE)
        {
            // Short by one byte: nothing, and one trace however often it comes.
            std::vector<uint8_t> shortPayload(c.payload.begin(), c.payload.end() - (c.id == IN_MSG_RELAY ? 2 : 1));
            // The relay loses two bytes, not one: 7 of 9 cut into its second integer, while 8
            // would leave both integers whole.
            send(c.id, shortPayload);
            send(c.id, shortPayload);
            EXPECT_TRUE(mission.sent.empty()) << c.id;
            EXPECT_EQ(tracesOf(c.id), 1u) << c.id;
        }
        // Trailing bytes must change nothing in the messages of fixed fields. The relay goes
        // unpadded, since its expected size equals the payload's length.
        std::vector<uint8_t> longer = c.payload;
        if (c.id != IN_MSG_RELAY && c.id != IN_MSG_BAN_VOTE && c.id != IN_MSG_KICK_VOTE)
            longer.insert(longer.end(), {0xAA, 0xBB});
        send(c.id, longer);
        ASSERT_EQ(mission.sent.size(), 1u) << c.id;
        EXPECT_EQ(mission.sent[0].client, 4) << c.id;
        EXPECT_EQ(mission.sent[0].kind, c.kind) << c.id;
        EXPECT_EQ(mission.sent[0].a, c.a) << c.id;
        EXPECT_EQ(mission.sent[0].b, c.b) << c.id;
        EXPECT_EQ(mission.sent[0].data.size(), c.data) << c.id;
    }
}

TEST_F(GameMessagesTest, TextsWithoutTerminatorAndEmptyPayloads)
{
    // A vote text that fills the payload without a terminator is taken to
    // its end; an empty one is an empty user id.
    const std::vector<uint8_t> bare = {'a', 'b', 'c'};
    send(IN_MSG_BAN_VOTE, bare);
    send(IN_MSG_BAN_VOTE, {});
    ASSERT_EQ(mission.sent.size(), 2u);
    EXPECT_EQ(std::string(mission.sent[0].data.begin(), mission.sent[0].data.end()), "abc");
    EXPECT_TRUE(mission.sent[1].data.empty());
    // Streak: the text, then the value right after its terminator.
    SPlayerRecord record;
    std::strcpy(record.personageId, "p1");
    mission.players().push_back(record);
    std::vector<uint8_t> streak = textOf("p1");
    // These are the bits of 1.0f: sign 0, exponent 127, fraction 0. The integer's bytes are
    // therefore read back as the float 1.0.
    const auto value = bytesOf(int32_t(0x3F800000));
    streak.insert(streak.end(), value.begin(), value.end());
    // With three of the value's four bytes the message is dropped, and the streak keeps the
    // record's initial -1.
    send(IN_MSG_STREAK, std::vector<uint8_t>(streak.begin(), streak.end() - 1));
    EXPECT_EQ(mission.getPlayers()[0].streak, -1.0f);
    EXPECT_EQ(tracesOf(IN_MSG_STREAK), 1u);
    send(IN_MSG_STREAK, streak);
    EXPECT_EQ(mission.getPlayers()[0].streak, 1.0f);
}

TEST_F(GameMessagesTest, SettingsMessagesStoreTheirValues)
{
    // Five floats, four single bytes and two floats make 20 + 4 + 8 = 32 bytes. The height comes
    // first and the yaw last, so the checks below cover both ends.
    std::vector<uint8_t> sight = bytesOf(500.0f, 80.0f, 90.0f, 4.0f, 2.0f, uint8_t(2), uint8_t(0), uint8_t(0), uint8_t(0), 0.1f, 0.2f);
    ASSERT_EQ(sight.size(), 32u);
    // The height lies whole in the first four of these 31 bytes, yet it must not be stored: a
    // short payload changes no field at all.
    send(IN_MSG_SIGHT, std::vector<uint8_t>(sight.begin(), sight.end() - 1));
    EXPECT_EQ(thread.getSightSettings().height, 1000.0f); // defaults kept
    EXPECT_EQ(thread.getSightSettings().zoom, 1.57f);
    send(IN_MSG_SIGHT, sight);
    EXPECT_EQ(thread.getSightSettings().height, 500.0f);
    EXPECT_EQ(thread.getSightSettings().sightType, 2);
    EXPECT_EQ(thread.getSightSettings().yaw, 0.2f);

    // A 5 switches the control on, so the value need not be 1. The short message after it holds
    // zeros, which would switch it off if they were read.
    send(IN_MSG_MOUSE_CONTROL, bytesOf(int32_t(5)));
    EXPECT_TRUE(thread.isMouseControl());
    send(IN_MSG_MOUSE_CONTROL, bytesOf(int16_t(0))); // short: unchanged
    EXPECT_TRUE(thread.isMouseControl());
    send(IN_MSG_LANGUAGE, textOf("eng"));
    EXPECT_EQ(thread.getLanguage(), "eng");

    send(IN_MSG_MISSION_MODE, {});
    EXPECT_FALSE(thread.isTimeFactorLimited());
    EXPECT_EQ(thread.getMissionMode(), 0);
    send(IN_MSG_MISSION_MODE, {3});
    EXPECT_TRUE(thread.isTimeFactorLimited());
    EXPECT_EQ(thread.getHighestSpeed(), 8.0f);
    EXPECT_EQ(thread.getMissionMode(), 3) << "the mode is kept for the objects";
    // The unlimited flag and mode 0 are both set before the speed is read again, so 16 stands for
    // the two together.
    thread.setTimeUnlimited(true);
    send(IN_MSG_MISSION_MODE, {0});
    EXPECT_EQ(thread.getHighestSpeed(), 16.0f);
    EXPECT_EQ(thread.getMissionMode(), 0);
}

TEST_F(GameMessagesTest, ListRequestsOfOtherMissionsAnswerEmptyAndUnknownIdsAreDropped)
{
    send(IN_MSG_SPAWN_LIST_0, {});
    send(IN_MSG_SPAWN_LIST_3, {});
    send(IN_MSG_SPAWN_LIST_1, {});
    send(IN_MSG_SPAWN_LIST_2, {});
    // Two bytes are too few for the airfield's four-byte number, so this one leaves a trace and no
    // answer.
    send(IN_MSG_AIRFIELD_INFO, bytesOf(int16_t(1)));
    send(IN_MSG_AIRFIELD_INFO, bytesOf(int32_t(1)));
    // The unknown ids include both ends of the range, 0 and the largest uint32_t.
    for (uint32_t id : {0u, 2u, 48u, 56u, 1000u, 0xFFFFFFFFu})
        send(id, {1, 2, 3});
    // The answers stand in sending order: lists 0, 3, 1 and 2 give 37, 38, 40 and 41, and the
    // whole airfield request gives 39.
    EXPECT_EQ(outKinds(), (std::vector<int32_t>{37, 38, 40, 41, 39}));
    EXPECT_EQ(tracesOf(IN_MSG_AIRFIELD_INFO), 1u);
    // Toggling the pause needs a running mission.
    send(IN_MSG_TOGGLE_PAUSE, {});
    EXPECT_FALSE(thread.isPaused());
    send(IN_MSG_FORBID_TRACK, {});
    EXPECT_FALSE(thread.isTrackRecordAllowed());
    send(IN_MSG_ALLOW_TRACK, {});
    EXPECT_TRUE(thread.isTrackRecordAllowed());
}

TEST_F(GameMessagesTest, PostedBufferRecordsReachTheHandlers)
{
    const int32_t value = 12;
    ASSERT_TRUE(thread.postMessage(IN_MSG_SERVER_VALUE, sizeof(value), &value));
    thread.stepCommand(); // swaps the halves
    thread.stepCommand();
    ASSERT_EQ(mission.sent.size(), 1u);
    EXPECT_EQ(mission.sent[0].b, 12);
}

TEST_F(GameMessagesTest, TheHostClockIsTheMissionClock)
{
    SMissionClock clock;
    mission.setDate(1943, 7, 5);
    mission.clock().hour = 4;
    ASSERT_TRUE(thread.getMissionClock(clock));
    EXPECT_EQ(clock.year, 1943);
    EXPECT_EQ(clock.day, 5);
    EXPECT_EQ(clock.hour, 4);
    thread.setMission(nullptr);
    EXPECT_FALSE(thread.getMissionClock(clock));
}

TEST_F(GameMessagesTest, AnObjectsMessageWithItsValuesGoesToTheClientsMissionAndTheTicksAreTheMissions)
{
    const int32_t issuer = 0x1402;
    // Client 3 differs from the owner's 4, which shows that the client named in the call is the
    // one used.
    ASSERT_TRUE(thread.sendGameMissionMessageTo(3, GMM_TANK_COMMAND_STATE, issuer, -1, &issuer, sizeof issuer));
    ASSERT_EQ(mission.sent.size(), 1u);
    EXPECT_EQ(mission.sent[0].client, 3);
    EXPECT_EQ(mission.sent[0].kind, GMM_TANK_COMMAND_STATE);
    EXPECT_EQ(mission.sent[0].a, issuer);
    EXPECT_EQ(mission.sent[0].b, -1);
    EXPECT_EQ(mission.sent[0].data, bytesOf(issuer));
    EXPECT_EQ(thread.getMissionTickCount(), static_cast<int32_t>(mission.getTickCount()));
    // Without a mission the send reports failure and the tick count falls back to 0.
    thread.setMission(nullptr);
    EXPECT_FALSE(thread.sendGameMissionMessageTo(3, GMM_TANK_COMMAND_STATE, 0, 0, nullptr, 0));
    EXPECT_EQ(thread.getMissionTickCount(), 0);
}

// A player's new vehicle describes itself to the peer that made the mission
// object: the mission's object info record of it, as message 3.
TEST_F(GameMessagesTest, AVehiclesObjectInfoGoesToTheMissionsOwner)
{
    CPhysicsBody body(0x1234, 77u, &thread, GOT_PHYS_PLATFORM);
    thread.addObject(&body, true);
    thread.reportObjectInfo(body.getGID());
    std::vector<uint8_t> expected;
    // The expected bytes come from the mission's own writer, so this checks that the record is
    // passed on unchanged, not how it is laid out.
    mission.writeObjectInfo(body.getGID(), expected, body.getPosition());
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(mission.sent.size(), 1u);
    EXPECT_EQ(mission.sent[0].client, 4);
    EXPECT_EQ(mission.sent[0].kind, GMM_OBJECT_INFO);
    EXPECT_EQ(mission.sent[0].data, expected);

    thread.reportObjectInfo(0x4321); // no such object
    thread.setMission(nullptr);
    thread.reportObjectInfo(body.getGID()); // no mission
    EXPECT_EQ(mission.sent.size(), 1u);
    // The body dies before the thread does, so it leaves the registry while it is still whole.
    thread.unregisterObject(&body);
}

namespace
{
// A commander's controller that records the orders it is handed.
class CRecordingCommander : public CCommanderInputController
{
public:
    using CCommanderInputController::CCommanderInputController;
    bool onCommand(const SUVarValues& values, bool withdraw) override
    {
        const SUVarVal* code = values.find("cmdID");
        // An order without a "cmdID" is recorded as -1, so it would still show up in the list.
        orders.emplace_back(code ? code->getInt() : -1, withdraw);
        return true;
    }
    std::vector<std::pair<int32_t, bool>> orders;
};
} // namespace

// Messages 51 and 52: the order goes to the active commander named by
// "commanderGID", 52 as a withdrawal.
TEST_F(GameMessagesTest, CommanderOrdersReachTheActiveCommanderNamedInThem)
{
    CBotBody commander(0x4001, 0, &thread, GOT_BOT);
    CRecordingCommander controller(0x4002, &thread);
    commander.addController(&controller);
    thread.addObject(&commander, true);
    const std::string to = "commanderGID=" + std::to_string(commander.getGID());

    send(IN_MSG_COMMANDER, textOf((to + "&cmdID=5").c_str()));
    EXPECT_TRUE(controller.orders.empty()) << "the controller is not active";
    controller.setActive(true);
    send(IN_MSG_COMMANDER, textOf((to + "&cmdID=5").c_str()));
    send(IN_MSG_COMMANDER_FLAG, textOf((to + "&cmdID=6").c_str()));
    send(IN_MSG_COMMANDER, textOf("commanderGID=99&cmdID=7"));
    send(IN_MSG_COMMANDER, {});
    // Five messages are sent and two orders arrive: the first 5 came before the controller was
    // active, 7 names another id, and the empty text names nobody.
    EXPECT_EQ(controller.orders, (std::vector<std::pair<int32_t, bool>>{{5, false}, {6, true}}));

    thread.unregisterObject(&commander);
    // The controller is declared after the commander and is destroyed first, so it is detached
    // before the commander could be left with a dead pointer.
    commander.removeController(&controller);
}
