// The chat object: its log files and their lines, the radio packet, the
// delayed messages, and system texts on loopback reaching every player's
// game thread and the server's chat log.
#include "MissionPeers.h"
#include "PostedMessages.h"

#include "simulation/GameChat.h"

#include "platform/core/GlobalError.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace SimulationSystem;
using namespace missionpeers;

namespace
{
// Runs during static initialisation, before any test, so the name is known when the first object
// is created. It must match the class_name written by writeFixtures; with a mismatch makeChat
// could not deliver a CGameChat.
const bool g_realChat = [] {
    registerCreator("TestRealChat", &makeSimulationTestCreator<CNetCreator<CGameChat>>);
    return true;
}();

constexpr const char* kRealChat = "LuaScripts/WorldObjects/RealChat.txt";

using test_support::readFile;

// Keeps the order of posting. Taking the messages also serves to discard them: a caller that
// ignores the result starts its next check with earlier texts gone.
std::vector<std::string> textsOfKind(CSimulationThread& thread, int32_t kind)
{
    std::vector<std::string> out;
    for (const SPosted& message : ofKind(takePosted(thread), kind))
        out.push_back(message.data);
    return out;
}

class GameChatTest : public MissionPeersTest
{
protected:
    void writeFixtures() override { std::ofstream(kRealChat) << "class_name = TestRealChat\n"; }
    // Creates the chat while acting as the machine's own peer; the acting ends with the function,
    // so later calls that need a peer open their own scope. Any other object type gives null,
    // which the tests check first.
    CGameChat* makeChat(SMachine& machine)
    {
        CActingAs acting(machine.peer);
        return dynamic_cast<CGameChat*>(machine.thread.createObject(kRealChat));
    }
};
} // namespace

TEST(GameChatLog, LinesNameTheSpeakerTheSideAndTheRecipientsAndKeepToOneLine)
{
    // A fixed moment, so whole lines can be compared, time included.
    const std::tm when = chatLogMoment();
    const auto record = [](std::initializer_list<std::pair<const char*, SUVarVal>> values) {
        SUVarValues out;
        for (const auto& [key, value] : values)
            out[key] = value;
        return out.getString();
    };
    // Each case pairs a serialised record with its complete log line. Recipients 0 reads as ALL
    // and 1 as COALITION 1, while a record without playerSide loses the speaker's COALITION part
    // altogether. Control characters are deleted, not replaced: "a\r\nb\tc\x7f" becomes "abc", and
    // a name with a line break cannot begin a second line. The quote inside that name stays.
    const struct
    {
        const char* what;
        std::string text;
        std::string line;
    } cases[] = {
        {"a coalition's line",
         record({{"playerName", "Pilot"}, {"chatString", "hello"}, {"playerSide", 2}, {"recipients", 1}}),
         "2021/03/02 14:05:09 [\"Pilot\" COALITION 2 TO COALITION 1]: hello\n"},
        {"no side", record({{"playerName", "Pilot"}, {"chatString", "hi all"}, {"recipients", 0}}),
         "2021/03/02 14:05:09 [\"Pilot\" TO ALL]: hi all\n"},
        {"a system text", CGameChat::makeSystemRecord("sysPilotKicked;Ace", "system").getString(),
         "2021/03/02 14:05:09 [\"#\" COALITION 0 TO ALL]: sysPilotKicked;Ace\n"},
        {"line breaks and control characters go from every field",
         record({{"playerName", "Evil\"\n2021/03/02 14:05:09 [\"#"}, {"chatString", "a\r\nb\tc\x7f"},
                 {"playerSide", "1\n"}, {"recipients", 0}}),
         "2021/03/02 14:05:09 [\"Evil\"2021/03/02 14:05:09 [\"#\" COALITION 1 TO ALL]: abc\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGameChat::formatLogLine(c.text, when), c.line) << c.what;
}

// The index belongs to the chat, not to the file name: it goes 0, 1, 2 under the first name and
// continues with 3 when the name changes. Passing null keeps the current name and just moves to
// the next index.
TEST_F(GameChatTest, EveryLogFileHasTheNextIndexAndStartsEmpty)
{
    CGameChat* chat = makeChat(server);
    ASSERT_NE(chat, nullptr);
    std::filesystem::create_directories("logs");
    // Occupies the name that the second log will get. The file must read back empty at the end,
    // which shows that opening replaces old content instead of appending or skipping the index.
    std::ofstream("logs/game.1.chatlog") << "an older file\n";
    ASSERT_TRUE(chat->openChatLog("logs/game.chatlog"));
    EXPECT_EQ(chat->getLogFileName(), "logs/game.0.chatlog");
    chat->writeLogLine(CGameChat::makeSystemRecord("sysServerOverloaded", "system").getString());
    EXPECT_TRUE(chat->setLogFile(nullptr));
    EXPECT_EQ(chat->getLogFileName(), "logs/game.1.chatlog");
    EXPECT_TRUE(chat->setLogFile(nullptr));
    EXPECT_EQ(chat->getLogFileName(), "logs/game.2.chatlog");
    // Without an extension there is nothing to put the index in front of, so it goes at the end.
    chat->setLogFile("logs/plain");
    EXPECT_EQ(chat->getLogFileName(), "logs/plain.3");
    {
        // The chat goes before its files are read, so the checks do not depend on when it writes
        // out its lines.
        CActingAs acting(server.peer);
        server.thread.removeObject(chat);
    }
    EXPECT_NE(readFile("logs/game.0.chatlog").find("]: sysServerOverloaded\n"), std::string::npos);
    EXPECT_EQ(readFile("logs/game.1.chatlog"), "");
    EXPECT_EQ(readFile("logs/game.2.chatlog"), "");
    EXPECT_TRUE(std::filesystem::exists("logs/plain.3"));
}

TEST_F(GameChatTest, SystemTextsReachEveryPlayerAndTheServersLog)
{
    CGameChat* chat = makeChat(server);
    ASSERT_NE(chat, nullptr);
    std::filesystem::create_directories("logs");
    // The log has to be open before the first steps, because the joins made in them are counted
    // among its lines below.
    ASSERT_TRUE(chat->openChatLog("logs/game.chatlog"));
    stepAll(3);
    ASSERT_EQ(tableOf(serverMission), (std::vector<int32_t>{0, 1, 2}));
    auto* firstChat = dynamic_cast<CGameChat*>(first.thread.getGameChat());
    ASSERT_NE(firstChat, nullptr);
    EXPECT_TRUE(firstChat->isNetReplica());
    // Drops the texts posted so far, or the comparison with exactly one record would also see
    // them.
    for (SMachine* machine : {&server, &first, &second})
        textsOfKind(machine->thread, 34);
    {
        CActingAs acting(server.peer);
        server.thread.sendSystemText("sysPilotKicked;Ace", "system");
    }
    stepAll(2);
    const std::string record = CGameChat::makeSystemRecord("sysPilotKicked;Ace", "system").getString();
    // Shown once on every machine: the server by its own post, each client
    // by the chat packet.
    for (SMachine* machine : {&server, &first, &second})
        EXPECT_EQ(textsOfKind(machine->thread, 34), std::vector<std::string>{record}) << machine->index;
    EXPECT_EQ(firstChat->getLastText(), record);

    // A client's chat line goes to the server's log.
    {
        CActingAs acting(first.peer);
        SUVarValues line;
        // The break travels to the server inside the record and disappears when the log line is
        // formatted, giving "Secondline". If it survived, the count of line ends below would be 6
        // instead of 5.
        line["playerName"] = "Second\nline";
        line["chatString"] = "hello";
        line["playerSide"] = 1;
        line["recipients"] = 1;
        EXPECT_TRUE(firstChat->sendLogLine(line.getString()));
    }
    stepAll(2);
    {
        CActingAs acting(server.peer);
        server.thread.removeObject(chat);
    }
    const std::string log = readFile("logs/game.0.chatlog");
    EXPECT_NE(log.find("[\"#\" COALITION 0 TO ALL]: sysPilotKicked;Ace\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[\"Secondline\" COALITION 1 TO COALITION 1]: hello\n"), std::string::npos) << log;
    // The three players' joins, the kick, the client's line.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5);
    EXPECT_NE(log.find("]: sysPilotConnected;"), std::string::npos);
}

TEST(GameChatRadio, ThePacketReadsBackAndALongNameIsNotRead)
{
    SRadioPacket packet;
    packet.speakerId = 0x1401;
    packet.targetId = -1;
    // Both coordinates are exact in binary floating point, so plain equality holds after the round
    // trip.
    packet.point[0] = 1.5;
    packet.point[3] = -2;
    packet.parameters = "a=1&b=2";
    packet.phraseName = "tf_rtb_confirm";
    std::vector<uint8_t> bytes = encodeRadioPacket(packet);
    SRadioPacket back;
    ASSERT_TRUE(decodeRadioPacket(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.speakerId, packet.speakerId);
    EXPECT_EQ(back.targetId, -1);
    EXPECT_EQ(back.point[0], 1.5);
    EXPECT_EQ(back.point[3], -2);
    EXPECT_EQ(back.parameters, packet.parameters);
    EXPECT_EQ(back.phraseName, packet.phraseName);

    // A name of 128 bytes with its zero is left empty; a short packet fails.
    packet.phraseName.assign(127, 'x');
    bytes = encodeRadioPacket(packet);
    ASSERT_TRUE(decodeRadioPacket(bytes.data(), bytes.size(), back));
    EXPECT_TRUE(back.phraseName.empty());
    EXPECT_EQ(back.parameters, packet.parameters);
    // The length passed in limits the reading, not the real size of the buffer: the same bytes
    // decoded completely just above.
    EXPECT_FALSE(decodeRadioPacket(bytes.data(), 40, back));
    EXPECT_FALSE(decodeRadioPacket(bytes.data(), 45, back)); // the parameters are cut
    // Parameters are cut to 255 bytes.
    packet.parameters.assign(300, 'p');
    // A short name again, since the 127 characters would come back empty and hide whether cutting
    // the parameters damages the name.
    packet.phraseName = "n";
    bytes = encodeRadioPacket(packet);
    ASSERT_TRUE(decodeRadioPacket(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.parameters.size(), 255u);
    EXPECT_EQ(back.phraseName, "n");
}

TEST_F(GameChatTest, ADelayedMessageLeavesTheListWhenItIsDue)
{
    CGameChat* chat = makeChat(server);
    ASSERT_NE(chat, nullptr);
    SDelayedRadioMessage message;
    message.phraseName = "tf_rtb_confirm";
    message.speakerId = -1;
    chat->queueDelayedMessage(message, 0.2f);
    // The delay is stored as an absolute time on the chat's clock. This is compared before any
    // step, while the clock still shows the moment of queueing.
    EXPECT_FLOAT_EQ(chat->getDelayedMessages()[0].dueTime, chat->getChatClock() + 0.2f);
    // The two waits bracket the 0.2 s: after 5 steps the message must still be there, after 17 in
    // all it must be gone. A different step length would need new counts.
    stepAll(5);
    EXPECT_EQ(chat->getDelayedMessages().size(), 1u);
    stepAll(12);
    EXPECT_TRUE(chat->getDelayedMessages().empty());
    EXPECT_TRUE(chat->isCreateSent());
}

// A single-player chat has no network: its creator goes to no one, without
// the report of a missing packet.
TEST_F(GameChatTest, WithoutANetworkTheCreatorIsSentToNoOneWithoutAReport)
{
    CRegistryThread single;
    startRunning(single);
    auto* chat = dynamic_cast<CGameChat*>(single.createObject(kRealChat));
    ASSERT_NE(chat, nullptr);
    ASSERT_FALSE(chat->isAttached());
    // The error counter is global and may already hold reports from elsewhere, so only its change
    // counts.
    const unsigned before = CGlobalError::ms_pErr->count();
    for (int i = 0; i < 3; ++i)
        chat->simulate(0.02f);
    EXPECT_EQ(CGlobalError::ms_pErr->count(), before) << CGlobalError::ms_pErr->lastMessage();
    single.removeObject(chat);
}
