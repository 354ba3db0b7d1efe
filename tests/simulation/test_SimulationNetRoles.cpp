// The network roles of the thread over the real network library on
// loopback: the test's process hosts, and every joining player is a child
// process of its own (a joiner in the hosting process would count as the
// host's own client; tests/support/ForkedPeer.h). Nothing runs the
// thread's loop: the test answers each request and pumps the clients itself.
#include "simulation/SimulationThread.h"

#include "SimulationTestSupport.h"

#include "tests/support/ForkedPeer.h"

#include "platform/net/NetEnetRoles.h"
#include "platform/net/NetIndex.h"
#include "platform/net/NetObject.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace SimulationSystem;

namespace
{
// Adds to the probe thread what both sides of a network test need: a mission start with an object
// factory, counts of objects by owner index, and a way to receive by hand.
class CRoleThread : public CProbeThread
{
public:
    // Starts the mission of that file in that network mode, with a factory.
    bool startMission(const char* path, ENetworkMode mode)
    {
        // The factory is made before the mission request, and the return value needs both the
        // answer 1 and a factory still present after the start.
        createObjectFactory();
        SMissionStartRecord mission;
        std::strcpy(mission.missionPath, path);
        mission.networkMode = mode;
        return answer([&] { requestStartMission(&mission); }) == 1 && getFactory();
    }
    // Counts the factory's objects whose network index equals the owner. Objects that are not
    // CNetObject are skipped, and without a factory the count is 0, so a world already torn down
    // gives 0 and no crash.
    size_t objectsOf(int16_t owner)
    {
        size_t n = 0;
        if (getFactory())
            for (CGameObject* object : getFactory()->getObjects())
                if (const CNetObject* net = dynamic_cast<const CNetObject*>(object); net && net->getMyIndex() == owner)
                    ++n;
        return n;
    }
    // The counterpart of objectsOf(). Because objects without a network index are left out of both
    // counts, their sum can be smaller than the thread's object count.
    size_t objectsNotOf(int16_t owner)
    {
        size_t n = 0;
        if (getFactory())
            for (CGameObject* object : getFactory()->getObjects())
                if (const CNetObject* net = dynamic_cast<const CNetObject*>(object); net && net->getMyIndex() != owner)
                    ++n;
        return n;
    }
    // Needs a client, so call it only after requestInitClient() was answered with 1. Since no loop
    // runs, waiting without it would leave incoming messages unread.
    void pump() { getClient()->recv(0.02f); }
};

SConnectRecord connectRecord(int32_t port, const char* password)
{
    SConnectRecord record;
    std::snprintf(record.serverAddress, sizeof(record.serverAddress), "127.0.0.1:%d", port);
    std::strcpy(record.password, password);
    return record;
}

using test_support::CJoiner;
using test_support::freePort;
using test_support::waitFor;

class SimulationNetRolesTest : public SimulationFolderTest
{
protected:
    void SetUp() override
    {
        SimulationFolderTest::SetUp();
        // The files differ in one digit, so their CRCs differ. The refusal of the other mission
        // file rests on that.
        std::ofstream("host.mission") << "Mission { Type = 0 }\n";
        std::ofstream("other.mission") << "Mission { Type = 1 }\n";
        // The port is chosen before a test builds its joiners, so the host and the child processes
        // work with the same number.
        m_iPort = freePort();
        // The maker is a member of the fixture. TearDown() puts the earlier one back so that no
        // pointer to it stays behind when the fixture dies.
        m_pPrevious = setNetRoleMaker(&m_Maker);
    }
    void TearDown() override
    {
        setNetRoleMaker(m_pPrevious);
        SimulationFolderTest::TearDown();
    }

    // The child's side: a thread that joins with the password and pumps
    // until done() holds; the connect's result and any rejection.
    std::string join(const char* mission, const char* password, const std::function<std::string(CRoleThread&)>& after)
    {
        // Each early return gives a text that matches none of the expected reports, so the
        // parent's comparison shows at which step a child stopped.
        CRoleThread thread;
        if (!thread.startMission(mission, CSimulationThread::NET_CLIENT))
            return "no mission";
        // The messages of the mission start are taken and freed here, so that the scan after the
        // connect sees only later ones.
        std::vector<SStructMessage> old;
        thread.getOutQueue().PeekOutMessages(old);
        freeMessages(old);
        if (thread.answer([&] { thread.requestInitClient(); }) != 1)
            return "no client";
        const SConnectRecord connect = connectRecord(m_iPort, password);
        const uint32_t result = thread.answer([&] { thread.requestConnectClient(&connect, sizeof(connect)); });
        std::string report = "result " + std::to_string(result) + "\n";
        // The rejection's size counts the terminating zero, which the report drops: "Invalid
        // pswword." has 16 characters and arrives with size 17.
        std::vector<SStructMessage> messages;
        thread.getOutQueue().PeekOutMessages(messages);
        for (const SStructMessage& message : messages)
            if (message.kind == OUT_MSG_CONNECT_REJECTED)
                report += "rejected " + std::to_string(message.param1) + " " +
                          std::string(static_cast<const char*>(message.data), static_cast<size_t>(message.size) - 1) + "\n";
        freeMessages(messages);
        // The continuation runs only on a successful connect. A refused joiner reports its result
        // and the rejection alone.
        if (result == 1 && after)
            report += after(thread);
        return report;
    }

    // The parent's side: the host with its server and own client joined.
    void host(CRoleThread& thread, const char* password)
    {
        // A failed ASSERT leaves host() only, and the calling test carries on after it. The order
        // is fixed: mission, server, client, connect.
        ASSERT_TRUE(thread.startMission("host.mission", CSimulationThread::NET_SERVER));
        SServerStartRecord start;
        start.port = m_iPort;
        start.maxClients = 8;
        std::strcpy(start.listenerAddress, "127.0.0.1");
        std::strcpy(start.password, password);
        ASSERT_EQ(thread.answer([&] { thread.requestStartServer(&start, sizeof(start)); }), 1u);
        ASSERT_EQ(thread.answer([&] { thread.requestInitClient(); }), 1u);
        const SConnectRecord connect = connectRecord(m_iPort, password);
        ASSERT_EQ(thread.answer([&] { thread.requestConnectClient(&connect, sizeof(connect)); }), 1u);
        // The host's own client gets index 0. The tests count the host's objects with
        // objectsOf(0), so they depend on this.
        EXPECT_EQ(CGNetIndex::sm_p->get(), 0);
    }

    CNetEnetRoleMaker m_Maker;
    INetRoleMaker* m_pPrevious = nullptr;
    int32_t m_iPort = 0;
};
} // namespace

TEST_F(SimulationNetRolesTest, AWrongPasswordOrAnotherMissionFileIsRefusedWithItsTextAndTheRightOnesJoin)
{
    struct SCase
    {
        const char* name;
        const char* mission;
        const char* password;
    } cases[] = {
        {"wrong password", "host.mission", "wrong"},
        {"other mission file", "other.mission", "kite"},
        {"right password and file", "host.mission", "kite"},
    };
    // The lambdas hold c by reference, which names an element of cases. The array is declared
    // before the joiners and therefore outlives them.
    std::vector<std::unique_ptr<CJoiner>> joiners;
    for (const SCase& c : cases)
        joiners.push_back(std::make_unique<CJoiner>([&] { return join(c.mission, c.password, nullptr); }, true));
    CRoleThread thread;
    host(thread, "kite");
    // They connect once the server is up: a connect waits only so long.
    for (auto& joiner : joiners)
        joiner->open();
    // The refusal text combines the host's CRC with the joiner's own file name. The CRC is printed
    // as a signed number, so 0xFFFFFFFF would appear as -1.
    const uint32_t crc = thread.getMissionStartRecord().missionCrc;
    ASSERT_TRUE(waitFor([&] { return std::all_of(joiners.begin(), joiners.end(), [](auto& j) { return j->exited(); }); },
                        [&] { thread.pump(); }, 20000));
    EXPECT_EQ(joiners[0]->report(), "result 0\nrejected 0 Invalid pswword.\n");
    EXPECT_EQ(joiners[1]->report(), "result 0\nrejected 2 Invalid receaved miccion CRC [" +
                                        std::to_string(static_cast<int32_t>(crc)) + "],mission mame \"other.mission\".\n");
    EXPECT_EQ(joiners[2]->report(), "result 1\n");
    for (auto& joiner : joiners)
        EXPECT_EQ(joiner->status(), 0);
    // The client is stopped before the server it is connected to, and sm_bSrvInit falls back to
    // false with the server.
    EXPECT_EQ(thread.answer([&] { thread.requestStopClient(); }), 1u);
    EXPECT_EQ(thread.answer([&] { thread.requestStopServer(); }), 1u);
    EXPECT_FALSE(CNet::sm_bSrvInit);
}

TEST_F(SimulationNetRolesTest, ObjectsReplicateADepartedPeersObjectsGoAndALateJoinerGetsTheWorldUntilKicked)
{
    const char* kPeer = "LuaScripts/WorldObjects/Peer.txt";
    // Waits until exactly one object of index 0 is in the joiner's factory, which is the Peer
    // object the host creates after its own connect.
    auto seesHost = [&](CRoleThread& thread) {
        return waitFor([&] { return thread.objectsOf(0) == 1; }, [&] { thread.pump(); });
    };
    // The first player sees the host's object, shows his own, and leaves.
    CJoiner leaver(
        [&] {
            return join("host.mission", "", [&](CRoleThread& thread) {
                std::string report = thread.createObject(kPeer) ? "own\n" : "no own\n";
                report += seesHost(thread) ? "sees host\n" : "no host\n";
                // Until the host has seen his object.
                waitFor([] { return CJoiner::parentOpened(); }, [&] { thread.pump(); });
                // The player leaves by an explicit disconnect and not by the end of his process,
                // so the host is told of it.
                thread.answer([&] { thread.requestDisconnectClient(); });
                return report;
            });
        },
        true);
    // The late joiner gets the host's world, then waits to be kicked.
    CJoiner late(
        [&] {
            return join("host.mission", "", [&](CRoleThread& thread) {
                std::string report = seesHost(thread) ? "sees host\n" : "no host\n";
                // Objects not of the host, less the joiner's own, are those of other peers. The
                // expected 0 shows that nothing of the departed player is handed to a late joiner.
                report += "others " + std::to_string(thread.objectsNotOf(0) - thread.objectsOf(CGNetIndex::sm_p->get())) + "\n";
                report += thread.createObject(kPeer) ? "own\n" : "no own\n";
                bool kicked = false;
                waitFor([&] { return kicked; },
                        [&] {
                            thread.pump();
                            // Each pass takes and frees the queue, so the message is seen once
                            // only. The flag is therefore combined with its old value and never
                            // cleared.
                            std::vector<SStructMessage> messages;
                            thread.getOutQueue().PeekOutMessages(messages);
                            for (const SStructMessage& message : messages)
                                kicked = kicked || message.kind == OUT_MSG_SERVER_DISCONNECT;
                            freeMessages(messages);
                        });
                report += kicked ? "kicked\n" : "not kicked\n";
                // The joiner had the host's object and his own. The expected 0 means that the kick
                // emptied his whole world.
                report += "left " + std::to_string(thread.getObjectCount()) + "\n";
                return report;
            });
        },
        true);

    CRoleThread thread;
    host(thread, "");
    leaver.open();
    // Taken before the host makes its Peer object, so the final count must be this number plus
    // one.
    const size_t hostObjects = thread.objectsOf(0);
    ASSERT_NE(thread.createObject(kPeer), nullptr);
    auto pump = [&] { thread.pump(); };
    // The leaver's object arrives, and goes with him.
    ASSERT_TRUE(waitFor([&] { return thread.objectsNotOf(0) == 1; }, pump));
    // This second open() is what parentOpened() waits for in the child. Given earlier, it could
    // let him leave before the host had counted his object.
    leaver.open();
    ASSERT_TRUE(waitFor([&] { return leaver.exited() && thread.objectsNotOf(0) == 0; }, pump));
    EXPECT_EQ(leaver.report(), "result 1\nown\nsees host\n");

    late.open();
    ASSERT_TRUE(waitFor([&] { return thread.objectsNotOf(0) == 1; }, pump));
    // Exactly one foreign object exists at this point, so the loop finds the late joiner's index.
    // The -1 remains if none is found, and the assertion below then stops the test.
    int16_t index = -1;
    for (CGameObject* object : thread.getFactory()->getObjects())
        if (const CNetObject* net = dynamic_cast<const CNetObject*>(object); net && net->getMyIndex() != 0)
            index = net->getMyIndex();
    ASSERT_GT(index, 0);
    thread.kickClient(0); // the host never
    thread.kickClient(index);
    ASSERT_TRUE(waitFor([&] { return late.exited() && thread.objectsNotOf(0) == 0; }, pump));
    EXPECT_EQ(late.report(), "result 1\nsees host\nothers 0\nown\nkicked\nleft 0\n");
    EXPECT_EQ(late.status(), 0);
    // Neither the departure nor the kick may take an object of the host.
    EXPECT_EQ(thread.objectsOf(0), hostObjects + 1);
    EXPECT_EQ(thread.answer([&] { thread.requestStopClient(); }), 1u);
    EXPECT_EQ(thread.answer([&] { thread.requestStopServer(); }), 1u);
}
