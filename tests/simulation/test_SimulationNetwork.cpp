// The network roles through test doubles of the library's server and
// client. The thread is not started: each request leaves its code in the
// word, and the test runs the pass that answers it, on the manual clock (the
// connect's index wait sleeps 10 ms per attempt).
#include "simulation/SimulationThread.h"

#include "FakeMission.h"
#include "SimulationNetDoubles.h"
#include "SimulationTestSupport.h"

#include "simulation/GameMessages.h"
#include "simulation/GameMission.h"

#include "platform/common/CRC.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace SimulationSystem;

namespace
{
// A fake mission already in the started state. Its list of quits shows which departed peers it was
// told about.
struct CQuitMission : CFakeMission
{
    CQuitMission() { state = GMS_STARTED; }
};

// The caller frees the messages.
std::vector<SStructMessage> takeMessages(CSimulationThread& thread)
{
    // Taking the messages empties the queue, so a later call returns only what was posted in
    // between.
    std::vector<SStructMessage> raw;
    thread.getOutQueue().PeekOutMessages(raw);
    return raw;
}

// Used before the step under test, so that exact message counts do not include what the setup
// posted.
void dropMessages(CSimulationThread& thread)
{
    std::vector<SStructMessage> raw = takeMessages(thread);
    freeMessages(raw);
}

// The thread's server started from a plain start record: whether it
// answered the request as started.
bool startServer(CProbeThread& thread)
{
    // The record keeps its defaults, among them port 28000 and 0 clients. It has to live until
    // answer() returns, because the request is given a pointer to it.
    SServerStartRecord start;
    return thread.answer([&] { thread.requestStartServer(&start, sizeof(start)); }) == 1u;
}

// Replaces the two process-wide things the network code reads, the clock and the network index, so
// that a test decides what time it is and which peer it plays.
class SimulationNetworkTest : public SimulationFolderTest
{
protected:
    void SetUp() override
    {
        SimulationFolderTest::SetUp();
        // setClock() returns the clock in use before. TearDown() needs it, because m_clock ends
        // with the fixture.
        m_previousClock = win::setClock(&m_clock);
        CGNetIndex::sm_p = &m_index;
    }
    void TearDown() override
    {
        win::setClock(m_previousClock);
        SimulationFolderTest::TearDown();
    }

    // Time moves by the sleeps made on this clock, which lets a test measure a wait exactly and
    // without real delay.
    win::CManualClock m_clock{5000};
    CNetIndex m_index{-1}; // a client without an index from the server yet
    // Shared by the role maker and the server and client doubles: a test sets the outcome of calls
    // here beforehand and reads the recorded calls afterwards.
    SNetLog m_log;

private:
    win::IClock* m_previousClock = nullptr;
};

// The address is passed on as given. An empty one makes the client connect to "localhost" on port
// 28000.
SConnectRecord connectRecord(const char* address, const char* password)
{
    SConnectRecord record;
    std::strcpy(record.serverAddress, address);
    std::strcpy(record.password, password);
    return record;
}
} // namespace

TEST_F(SimulationNetworkTest, AHostStartsItsServerAndConnectsItsOwnClientWithoutTheCheck)
{
    // Constructing the double is enough to install it as the role maker. It has to exist before a
    // server or client is requested.
    CFakeRoleMaker maker(m_log);
    // The index arrives with the second receive, which ends the connect's wait there. The value 0
    // is the host's own.
    m_log.assignIndexAfter = 2;
    m_log.assignedIndex = 0;
    CProbeThread thread;
    SServerStartRecord start;
    start.port = 28001;
    start.maxClients = 12;
    std::strcpy(start.password, "kite");
    std::strcpy(start.serverName, "Dawn patrol");
    EXPECT_EQ(thread.answer([&] { thread.requestStartServer(&start, sizeof(start)); }), 1u);
    // The pass that answers a request also uses up its argument, so nothing is left over for the
    // next one.
    EXPECT_EQ(thread.getArgumentSize(), 0u);
    ASSERT_EQ(m_log.serverInfos.size(), 1u);
    // No listener address: the server is "localhost" and binds no address.
    EXPECT_EQ(m_log.serverInfos[0].name, "localhost");
    // "Dawn patrol" is not used here, because the server's name is taken from the record only when
    // a listener address is given, as with "Night" in a later test.
    EXPECT_EQ(m_log.serverInfos[0].address, "");
    EXPECT_EQ(m_log.serverInfos[0].port, 28001);
    EXPECT_EQ(m_log.serverPasswords[0], "kite");
    EXPECT_EQ(m_log.serverCalls, std::vector<std::string>{"start 28001 12"});
    EXPECT_TRUE(CNet::sm_bSrvInit);
    // A second server is refused while the first is held.
    EXPECT_EQ(thread.answer([&] { thread.requestStartServer(&start, sizeof(start)); }), 0u);

    EXPECT_EQ(thread.answer([&] { thread.requestInitClient(); }), 1u);
    ASSERT_EQ(m_log.clientInfos.size(), 1u);
    EXPECT_EQ(m_log.clientInfos[0].name, "TARN Client");
    EXPECT_EQ(m_log.clientInfos[0].port, 28001); // the own server's port
    // Initialising the client hooks the three handlers. The log keeps pointers to them, which lets
    // a test fire them as the library would.
    EXPECT_TRUE(m_log.connectionLost && m_log.disconnection && m_log.remoteDisconnection);
    ASSERT_EQ(m_log.userCommands.size(), 2u);
    // The server's password makes the commands "Protected" and is stored with them. A joining
    // client, which has no password at this point, registers plain "Mission name" instead.
    EXPECT_EQ(m_log.userCommands[0].name, "Protected Mission name");
    EXPECT_EQ(m_log.userCommands[0].id, 8);
    EXPECT_EQ(m_log.userCommands[0].password, "kite");
    EXPECT_EQ(m_log.userCommands[1].name, "Protected Mission CRC");
    EXPECT_EQ(m_log.userCommands[1].id, 10);

    const SConnectRecord connect = connectRecord("", "kite");
    EXPECT_EQ(thread.answer([&] { thread.requestConnectClient(&connect, sizeof(connect)); }), 1u);
    EXPECT_EQ(m_log.clientCalls, (std::vector<std::string>{"connect localhost 28000", "activate"}));
    EXPECT_EQ(m_log.recvs, 2); // until the index came
    EXPECT_TRUE(m_log.requests.empty()); // the host's own client is not checked
    // The connect keeps its record, and the reconnect below depends on it.
    EXPECT_STREQ(thread.getLastConnectRecord().password, "kite");
    // A null record connects again with the block the last connect left.
    EXPECT_EQ(thread.answer([&] { thread.requestConnectClient(nullptr, 0); }), 1u);
    EXPECT_EQ(m_log.clientCalls, (std::vector<std::string>{"connect localhost 28000", "activate",
                                                           "connect localhost 28000", "activate"}));
    EXPECT_EQ(thread.getArgumentSize(), 0u);

    // The reset is not a request with an answer, so it is called directly. It leaves an empty
    // message for the server and makes the ping valid again at once.
    CNet::setNetPingValid(false);
    thread.requestResetNetTiming();
    ASSERT_EQ(m_log.inbox.size(), 1u);
    EXPECT_EQ(m_log.inbox[0].first, CServerThread::MSG_RESET_TIMING);
    EXPECT_TRUE(m_log.inbox[0].second.empty());
    EXPECT_TRUE(CNet::isNetPingValid());

    // Disconnecting keeps the client object. Only stopping deletes it, so the stop after a
    // disconnect still answers 1.
    EXPECT_EQ(thread.answer([&] { thread.requestDisconnectClient(); }), 1u);
    EXPECT_EQ(m_log.clientCalls.back(), "disconnect");
    EXPECT_EQ(thread.answer([&] { thread.requestStopClient(); }), 1u);
    EXPECT_EQ(m_log.connectionLost, nullptr); // handlers unhooked before the delete
    EXPECT_EQ(m_log.remoteDisconnection, nullptr);
    EXPECT_EQ(m_log.clientCalls.back(), "deleted");
    // No client is left, so a second stop answers 0. The server below behaves in the same way.
    EXPECT_EQ(thread.answer([&] { thread.requestStopClient(); }), 0u);
    EXPECT_EQ(thread.answer([&] { thread.requestStopServer(); }), 1u);
    EXPECT_EQ(m_log.serverCalls.back(), "stop");
    EXPECT_EQ(thread.answer([&] { thread.requestStopServer(); }), 0u);
    EXPECT_EQ(thread.getServer(), nullptr);
}

TEST_F(SimulationNetworkTest, AJoiningClientIsCheckedForPasswordReplyAndMissionFile)
{
    {
        // The enclosing block closes the stream, so the text is written out before the CRC of the
        // file is taken.
        std::ofstream("own.mission") << "Mission { Type = 0 }\n";
    }
    const uint32_t ownCrc = CCRC::CalcFileCRC("own.mission");
    // The data is 4 bytes long in every case and only the stated length varies. The reply of
    // length 3 thus shows that the length is checked before the CRC, which would have matched.
    auto crcReply = [](uint32_t crc, uint16_t length) {
        SNetUserCommand reply;
        reply.accepted = 1;
        reply.length = length;
        reply.data.resize(4);
        std::memcpy(reply.data.data(), &crc, 4);
        return reply;
    };
    // Left at its defaults, it stands for a server that did not accept the request, which gives
    // code 0.
    SNetUserCommand refused;
    const struct SCase
    {
        const char* name;
        SNetUserCommand reply;
        int32_t code; // -1: connected
        std::string text;
    } cases[] = {
        {"wrong password", refused, 0, "Invalid pswword."},
        {"short reply", crcReply(ownCrc, 3), 1, "Invalid receaved data."},
        {"other mission file", crcReply(ownCrc ^ 1, 4), 2,
         "Invalid receaved miccion CRC [" + std::to_string(static_cast<int32_t>(ownCrc ^ 1)) +
             "],mission mame \"own.mission\"."},
        {"same mission file", crcReply(ownCrc, 4), -1, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case has its own log and maker, so the counts of receives and the lists of calls
        // start empty.
        SNetLog log;
        log.reply = c.reply;
        CFakeRoleMaker maker(log);
        // Without an index the connect uses up its whole wait, in the accepted case as well.
        m_index.set(-1);
        CProbeThread thread;
        SMissionStartRecord mission;
        std::strcpy(mission.missionPath, "own.mission");
        mission.networkMode = CSimulationThread::NET_CLIENT;
        ASSERT_EQ(thread.answer([&] { thread.requestStartMission(&mission); }), 1u);
        EXPECT_EQ(thread.getMissionStartRecord().missionCrc, ownCrc);
        // The mission start posts messages of its own. They must go before the rejection is
        // counted.
        dropMessages(thread);
        ASSERT_EQ(thread.answer([&] { thread.requestInitClient(); }), 1u);
        EXPECT_EQ(log.userCommands[0].name, "Mission name"); // no password at init
        EXPECT_EQ(log.userCommands[0].password, "(none)");

        const SConnectRecord connect = connectRecord("192.168.1.5:28000", "pw");
        const uint64_t before = m_clock.milliseconds();
        EXPECT_EQ(thread.answer([&] { thread.requestConnectClient(&connect, sizeof(connect)); }), c.code < 0 ? 1u : 0u);
        // The index never came: 99 receives, 10 ms apart, and no failure by itself.
        EXPECT_EQ(log.recvs, 99);
        // 99 receives with 10 ms after each make 990 ms. The number is the same in all four cases,
        // so the check of password and mission adds no time on this clock.
        EXPECT_EQ(m_clock.milliseconds() - before, 990u);
        EXPECT_EQ(log.clientCalls.front(), "connect 192.168.1.5:28000");
        // The check is a single request: command 10, the mission CRC, with the password from the
        // connect record.
        EXPECT_EQ(log.requests, std::vector<std::string>{"10 pw"});
        // The client is activated only after the check has passed. After a refusal the connect
        // remains the last call, so the refusal itself neither disconnects nor deletes the client.
        EXPECT_EQ(log.clientCalls.back(), c.code < 0 ? "activate" : "connect 192.168.1.5:28000");

        std::vector<SStructMessage> messages = takeMessages(thread);
        if (c.code < 0)
        {
            EXPECT_TRUE(messages.empty());
        }
        else
        {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].kind, 48);
            EXPECT_EQ(messages[0].param1, c.code);
            // The message's size includes the terminating zero, so the expected text has one
            // appended.
            EXPECT_EQ(std::string(static_cast<const char*>(messages[0].data), static_cast<size_t>(messages[0].size)),
                      c.text + '\0');
        }
        freeMessages(messages);

        // The providers of the user commands.
        const SNetBuffer* name = (*log.userCommands[0].provider)();
        ASSERT_NE(name, nullptr);
        // The buffer holds the path, its zero and the CRC: 11 + 1 + 4 = 16 bytes for
        // "own.mission". The CRC therefore starts at byte 12, and it is read back from the end.
        EXPECT_EQ(name->length, std::strlen("own.mission") + 1 + 4);
        EXPECT_STREQ(reinterpret_cast<const char*>(name->data), "own.mission");
        uint32_t crc = 0;
        std::memcpy(&crc, name->data + name->length - 4, 4);
        EXPECT_EQ(crc, ownCrc);
        // The second provider gives the CRC alone, the same 4 bytes that the client compares in a
        // server's reply.
        const SNetBuffer* stored = (*log.userCommands[1].provider)();
        EXPECT_EQ(stored->length, 4);
        std::memcpy(&crc, stored->data, 4);
        EXPECT_EQ(crc, ownCrc);
    }
}

TEST_F(SimulationNetworkTest, RolesThatCannotBeMadeOrReachedAnswerZero)
{
    CProbeThread thread;
    SServerStartRecord start;
    const SConnectRecord connect = connectRecord("", "");
    // No role maker: no server, no client; a connect without a client ends.
    EXPECT_EQ(thread.answer([&] { thread.requestStartServer(&start, sizeof(start)); }), 0u);
    EXPECT_EQ(thread.answer([&] { thread.requestInitClient(); }), 0u);
    EXPECT_EQ(thread.answer([&] { thread.requestConnectClient(&connect, sizeof(connect)); }), 0u);

    CFakeRoleMaker maker(m_log);
    // A record of the wrong size is not read.
    EXPECT_EQ(thread.answer([&] { thread.requestStartServer(&start, 100); }), 0u);
    // The size is checked before the maker is asked, so no server was even attempted.
    EXPECT_TRUE(m_log.serverInfos.empty());
    // A server that fails to listen stays until code 12 removes it.
    m_log.serverStarts = false;
    std::strcpy(start.listenerAddress, "10.1.1.1");
    std::strcpy(start.serverName, "Night");
    EXPECT_EQ(thread.answer([&] { thread.requestStartServer(&start, sizeof(start)); }), 0u);
    EXPECT_EQ(m_log.serverInfos.back().name, "Night");
    // The listener address is set before the start. Without one, as in the first test, the "local"
    // call does not appear at all.
    EXPECT_EQ(m_log.serverCalls, (std::vector<std::string>{"local 10.1.1.1", "start 28000 0"}));
    // The answer 0 does not mean that no server is held. It has to be stopped before another
    // start, because a start is refused while one exists.
    EXPECT_NE(thread.getServer(), nullptr);
    EXPECT_EQ(thread.answer([&] { thread.requestStopServer(); }), 1u);

    m_log.createClient = false;
    EXPECT_EQ(thread.answer([&] { thread.requestInitClient(); }), 0u);
    m_log.createClient = true;
    // Here the client can be made but not connected, which separates a failed connect from a
    // client that is absent.
    m_log.connects = false;
    ASSERT_EQ(thread.answer([&] { thread.requestInitClient(); }), 1u);
    EXPECT_EQ(thread.answer([&] { thread.requestConnectClient(&connect, sizeof(connect)); }), 0u);
    EXPECT_EQ(m_log.recvs, 0); // a failed connect waits for nothing
    // Like the server's record, a connect record of another size is refused, although a client
    // exists.
    EXPECT_EQ(thread.answer([&] { thread.requestConnectClient(&connect, 12); }), 0u);
}

TEST_F(SimulationNetworkTest, TheClientHandlersClearTheWorldAndRemoveADepartedPeersObjects)
{
    CFakeRoleMaker maker(m_log);
    CProbeThread thread;
    thread.createObjectFactory();
    ASSERT_EQ(thread.answer([&] { thread.requestInitClient(); }), 1u);
    CQuitMission mission;
    thread.setMission(&mission);

    // Objects of peers 3, 3, 0 and 3, in that order.
    std::vector<int32_t> gids;
    // Two neighbours and one object behind a survivor belong to peer 3, so a walk that skipped an
    // entry after a removal would leave one of them.
    for (int16_t owner : {3, 3, 0, 3})
    {
        // A new object takes the current network index as its owner, so the index is set before
        // each creation.
        m_index.set(owner);
        CGameObject* object = thread.createObject("LuaScripts/WorldObjects/Peer.txt");
        ASSERT_NE(object, nullptr);
        gids.push_back(object->getGID());
    }
    m_index.set(0);
    dropMessages(thread);
    // The handler gets no argument. It learns from the client which peer has gone, here index 3.
    m_log.remoteIndex = 3;
    ASSERT_NE(m_log.remoteDisconnection, nullptr);
    EXPECT_TRUE((*m_log.remoteDisconnection)());
    EXPECT_EQ(mission.quits, std::vector<int16_t>{3});
    // Three of the four objects go, and the one with gids[2], owned by index 0, remains.
    EXPECT_EQ(thread.getObjectCount(), 1u);
    EXPECT_NE(thread.getObjectByGID(gids[2]), nullptr);

    // Emptied first, so that the two messages counted below come from the two handlers and not
    // from the removal above.
    dropMessages(thread);
    EXPECT_TRUE((*m_log.connectionLost)());
    EXPECT_EQ(thread.getObjectCount(), 0u);
    EXPECT_TRUE((*m_log.disconnection)());
    std::vector<SStructMessage> messages = takeMessages(thread);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, 14);
    EXPECT_EQ(messages[0].size, 0);
    EXPECT_EQ(messages[1].kind, 15);
    freeMessages(messages);

    // Without a mission's factory there is nothing to walk.
    thread.stopMission();
    // With the factory gone the handler returns false and does nothing.
    EXPECT_FALSE(thread.onQuitClient());
}

TEST_F(SimulationNetworkTest, KicksBansAndTrafficLimitsReachTheServerAndTheGameThread)
{
    CFakeRoleMaker maker(m_log);
    CProbeThread thread;
    ASSERT_TRUE(startServer(thread));
    // An index packs the client number into the low 10 bits and further bits above it: (9 << 10) |
    // 0 is client 0, the host.
    CGameMission mission((9 << 10) | 0, &thread);
    SPlayerRecord player;
    // (7 << 10) | 5 is 7173. The player is looked up by this whole number, while the server is
    // told only 7173 & 1023 = 5.
    player.clientIndex = (7 << 10) | 5;
    std::strcpy(player.userId, "user-5");
    std::strcpy(player.personageId, "person-5");
    std::strcpy(player.name, "Ace");
    player.banVotes = 3;
    player.banVotesOwnCoalition = 2;
    // The table holds a copy, so the vote counts are checked in the mission and not in this local
    // record.
    mission.players().push_back(player);
    thread.setMission(&mission);
    dropMessages(thread);

    thread.kickClient(0); // the host: nothing
    EXPECT_TRUE(m_log.inbox.empty());
    thread.kickClient(12); // nobody known by that index still goes
    ASSERT_EQ(m_log.inbox.size(), 1u);
    EXPECT_EQ(m_log.inbox[0].first, CServerThread::MSG_DROP_CLIENT);
    // The index travels as two bytes, low byte first: 12 becomes {12, 0}.
    EXPECT_EQ(m_log.inbox[0].second, (std::vector<uint8_t>{12, 0}));

    // 7174 differs from the player's index by one. A ban needs an entry in the table, unlike the
    // kick above, which goes out for an unknown index.
    thread.banClient(player.clientIndex + 1, true); // no such player: nothing
    EXPECT_EQ(m_log.inbox.size(), 1u);
    for (bool byUser : {true, false})
    {
        // The first ban cleared the votes, so they are set again to show that the second kind of
        // ban clears them too.
        mission.players()[0].banVotes = 3;
        thread.banClient(player.clientIndex, byUser);
        std::vector<SStructMessage> messages = takeMessages(thread);
        // The ban, then the two system texts shown here (kind 34).
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_EQ(messages[1].kind, 34);
        EXPECT_EQ(messages[2].kind, 34);
        EXPECT_EQ(messages[0].kind, byUser ? 30 : 29);
        // The block has a fixed size of 37 bytes whatever the length of the id. The text ends at
        // its zero.
        ASSERT_EQ(messages[0].size, 37);
        EXPECT_STREQ(static_cast<const char*>(messages[0].data), byUser ? "user-5" : "person-5");
        freeMessages(messages);
        EXPECT_EQ(mission.getPlayers()[0].banVotes, 0);
        EXPECT_EQ(mission.getPlayers()[0].banVotesOwnCoalition, 0);
        EXPECT_EQ(m_log.inbox.back().second, (std::vector<uint8_t>{5, 0})); // kicked by the low 10 bits
    }

    // Traffic: 28 and 29 go to the server for all clients; 26 and 27 to a client.
    const int32_t limit = 64000;
    thread.handleGameMessage(IN_MSG_DOWNLOAD_LIMIT, reinterpret_cast<const uint8_t*>(&limit), 4);
    thread.handleGameMessage(IN_MSG_UPLOAD_LIMIT, reinterpret_cast<const uint8_t*>(&limit), 4);
    // One kick, two bans and two limits make five messages, so the limits are at places 3 and 4.
    ASSERT_EQ(m_log.inbox.size(), 5u);
    EXPECT_EQ(m_log.inbox[3].first, CServerThread::MSG_DOWNLOAD_LIMIT);
    EXPECT_EQ(m_log.inbox[4].first, CServerThread::MSG_UPLOAD_LIMIT);
    // The first two bytes are -1, meaning all clients. The limit follows low byte first: 64000 is
    // 0xFA00, giving 00 FA 00 00.
    EXPECT_EQ(m_log.inbox[4].second, (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0xFA, 0x00, 0x00}));
    // The mission is declared after the thread and is destroyed before it, so the thread must let
    // go of the pointer first.
    thread.setMission(nullptr);
}

TEST_F(SimulationNetworkTest, TheGameThreadsKickNamesAPlayerOfTheTable)
{
    CFakeRoleMaker maker(m_log);
    CProbeThread thread;
    ASSERT_TRUE(startServer(thread));
    CGameMission mission((9 << 10) | 0, &thread);
    SPlayerRecord player;
    player.clientIndex = 5;
    mission.players().push_back(player);
    mission.setServerState(GMS_LOBBY);
    thread.setMission(&mission);
    thread.storeCommand(CMD_RUNNING);
    // Cleared so that only the kicks sent below are counted.
    m_log.inbox.clear();
    // kickClient(12) called directly does reach the server, as the test before shows. The lookup
    // in the table belongs to the handling of the game thread's message.
    for (const int16_t index : {int16_t(12), int16_t(5)})
        thread.handleGameMessage(IN_MSG_KICK_CLIENT, reinterpret_cast<const uint8_t*>(&index), sizeof(index));
    // Index 12 is nobody's: only the player of index 5 is dropped.
    ASSERT_EQ(m_log.inbox.size(), 1u);
    EXPECT_EQ(m_log.inbox[0].first, CServerThread::MSG_DROP_CLIENT);
    EXPECT_EQ(m_log.inbox[0].second, (std::vector<uint8_t>{5, 0}));
    // Detached for the same reason as before: the local mission ends before the thread does.
    thread.setMission(nullptr);
    thread.storeCommand(CMD_IDLE);
}
