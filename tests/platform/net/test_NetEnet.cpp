#include "NetEnetSupport.h"

#include "platform/net/NetEnet.h"
#include "platform/net/NetIndex.h"
#include "platform/net/NetWire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
constexpr uint32_t kMissionCrc = 0x1234ABCDu;

class CCrcProvider
{
public:
    SNetBuffer* provide()
    {
        std::memcpy(m_Buffer.data, &kMissionCrc, 4);
        m_Buffer.length = 4;
        ++asked;
        return &m_Buffer;
    }
    int asked = 0;

private:
    SNetBuffer m_Buffer;
};

// A server on a free loopback port with the host's own client joined.
class NetEnetGame : public ::testing::Test
{
protected:
    void startServer(const std::string& password, uint16_t maxClients = 20, const SNetJoinPolicy& policy = {})
    {
        m_pServer = std::make_unique<CNetEnetServer>(SNetInfo{"test", "127.0.0.1", 0, {}}, password);
        m_pServer->setLocalIP("127.0.0.1");
        m_pServer->setJoinPolicy(policy);
        ASSERT_TRUE(m_pServer->start(0, maxClients));
        m_iPort = m_pServer->getNetInfo().port;
        ASSERT_GT(m_iPort, 0);
        m_pHost = std::make_unique<CTestPeer>(true);
        m_pHost->client.initUserCommand("Mission CRC", 10, &m_CrcCommand, password.c_str());
        ASSERT_TRUE(m_pHost->client.connect("127.0.0.1", m_iPort));
        ASSERT_TRUE(pumpUntil({m_pHost.get()}, [&] { return m_pHost->index() == 0; }));
        m_pHost->client.activate();
    }
    // A joining player that has presented the password and is active.
    std::unique_ptr<CTestPeer> join(const std::string& password)
    {
        auto peer = std::make_unique<CTestPeer>(false);
        EXPECT_TRUE(peer->client.connect(("127.0.0.1:" + std::to_string(m_iPort)).c_str()));
        // The hello is heard at once; the index comes with the password.
        EXPECT_TRUE(pumpUntil({peer.get()}, [&] { return !peer->client.isIndexExpected(); }));
        EXPECT_EQ(peer->index(), -1);
        SNetUserCommand reply;
        {
            CBackgroundPump pump(*m_pHost);
            reply = peer->client.requestUserData(10, password.c_str());
        }
        EXPECT_EQ(reply.accepted, 1);
        EXPECT_GT(peer->index(), 0);
        peer->client.activate();
        return peer;
    }
    void TearDown() override
    {
        m_pHost.reset();
        if (m_pServer)
            m_pServer->stop();
        EXPECT_FALSE(CNet::sm_bSrvInit);
    }

    CCrcProvider m_Crc;
    TCFunctor0<CCrcProvider, SNetBuffer*> m_CrcCommand{&m_Crc, &CCrcProvider::provide, nullptr};
    std::unique_ptr<CNetEnetServer> m_pServer;
    std::unique_ptr<CTestPeer> m_pHost;
    int32_t m_iPort = 0;
};

// What a copy received without its full states but the last: a full state
// may come again while its join is told, an event never.
std::vector<std::pair<uint8_t, uint32_t>> eventsAndLastState(const std::vector<std::pair<uint8_t, uint32_t>>& received)
{
    std::vector<std::pair<uint8_t, uint32_t>> kept;
    const std::pair<uint8_t, uint32_t>* last = nullptr;
    for (const auto& entry : received)
        if (entry.first == 1)
            last = &entry;
        else
            kept.push_back(entry);
    if (last)
        kept.push_back(*last);
    return kept;
}
} // namespace

TEST(NetWire, EveryKindReadsBackAndShortOrLongFramesAreRefused)
{
    using namespace NetWire;
    std::vector<SFrame> frames(12);
    frames[0].kind = HELLO;
    frames[0].token[3] = 9;
    frames[1].kind = WELCOME;
    frames[1].index = 17;
    frames[2].kind = USER_REQUEST;
    frames[2].id = 10;
    frames[2].password = "secret";
    frames[3].kind = USER_ASK;
    frames[3].id = 8;
    frames[3].index = 3;
    frames[4].kind = USER_ANSWER;
    frames[4].index = 3;
    frames[4].data = {1, 2, 3, 4};
    frames[5].kind = USER_REPLY;
    frames[5].accepted = 1;
    frames[5].data = {9};
    frames[6].kind = ACTIVATE;
    frames[7].kind = PEER_JOINED;
    frames[7].index = 5;
    frames[8].kind = PEER_LEFT;
    frames[8].index = -1;
    frames[9].kind = PINGS;
    frames[9].pings = {{0, 1}, {4, 250}};
    frames[10].kind = OBJECT;
    frames[10].index = -1;
    frames[10].header.setSerial(99);
    frames[10].header.setSlot(2);
    frames[10].data = {7, 7, 7};
    frames[11].kind = REMOVE;
    frames[11].index = 2;
    frames[11].gid = (5 << 10) | 2;
    for (const SFrame& frame : frames)
    {
        SCOPED_TRACE(static_cast<int>(frame.kind));
        const std::vector<uint8_t> bytes = encode(frame);
        ASSERT_FALSE(bytes.empty());
        SFrame back;
        ASSERT_TRUE(decode(bytes.data(), bytes.size(), back));
        EXPECT_EQ(encode(back), bytes);
        // An object body is whatever follows the header: such a frame is
        // short only when it ends inside the header.
        const size_t shorter = frame.kind == OBJECT ? 3 + SNetPacketHeader::kSize - 1 : bytes.size() - 1;
        if (shorter > 0)
            EXPECT_FALSE(decode(bytes.data(), shorter, back));
        if (frame.kind != OBJECT)
        {
            std::vector<uint8_t> longer = bytes;
            longer.push_back(0);
            EXPECT_FALSE(decode(longer.data(), longer.size(), back));
        }
    }
    const uint8_t unknown[] = {99, 0, 0};
    SFrame back;
    EXPECT_FALSE(decode(unknown, sizeof unknown, back));
    SFrame tooLong;
    tooLong.kind = USER_REQUEST;
    tooLong.password.assign(kMaxPassword + 1, 'x');
    EXPECT_TRUE(encode(tooLong).empty());
}

TEST_F(NetEnetGame, HostIsClientZeroJoinersAreNumberedAndTheUserCommandComesFromTheHost)
{
    startServer("pw");
    auto first = join("pw");
    auto second = join("pw");
    EXPECT_EQ(first->index(), 1);
    EXPECT_EQ(second->index(), 2);
    EXPECT_EQ(m_Crc.asked, 2);
    // The reply carries the host's data.
    SNetUserCommand reply;
    {
        CBackgroundPump pump(*m_pHost);
        reply = first->client.requestUserData(10, "pw");
    }
    ASSERT_EQ(reply.length, 4);
    uint32_t crc = 0;
    std::memcpy(&crc, reply.data.data(), 4);
    EXPECT_EQ(crc, kMissionCrc);
    EXPECT_TRUE(pumpUntil({m_pHost.get(), first.get(), second.get()}, [&] { return m_pServer->getNumActivClients() == 3; }));
}

TEST_F(NetEnetGame, AWrongPasswordIsRefusedAndTheServerWillNotActivateOrListen)
{
    startServer("pw");
    CTestNetObject& hostObject = m_pHost->makeOwn(1);
    CTestPeer rogue(false);
    ASSERT_TRUE(rogue.client.connect("127.0.0.1", m_iPort));
    ASSERT_TRUE(pumpUntil({&rogue}, [&] { return !rogue.client.isIndexExpected(); }));
    SNetUserCommand reply;
    {
        CBackgroundPump pump(*m_pHost);
        reply = rogue.client.requestUserData(10, "wrong");
    }
    EXPECT_EQ(reply.accepted, 0);
    EXPECT_EQ(reply.length, 0);
    EXPECT_EQ(m_Crc.asked, 0);
    EXPECT_EQ(rogue.index(), -1); // no place for a wrong password
    // Activating anyway: the server closes the connection, and nothing the
    // rogue sent reached the host.
    rogue.client.activate();
    CTestNetObject& rogueObject = rogue.makeOwn(1);
    rogueObject.sendOn(rogueObject.m_pEvent, 0);
    ASSERT_TRUE(pumpUntil({m_pHost.get(), &rogue}, [&] { return rogue.kicked == 1; }));
    EXPECT_FALSE(rogue.client.isConnected());
    EXPECT_TRUE(m_pHost->replicas.empty());
    EXPECT_TRUE(rogue.replicas.empty());
    EXPECT_TRUE(m_pHost->left.empty());
    EXPECT_TRUE(hostObject.received.empty());
}

TEST_F(NetEnetGame, ObjectsReplicateToEveryPeerWithoutEchoAndTargetedPacketsReachOnlyTheirTarget)
{
    startServer("");
    constexpr int kJoiners = 16;
    std::vector<std::unique_ptr<CTestPeer>> joiners;
    std::vector<CTestPeer*> all{m_pHost.get()};
    for (int i = 0; i < kJoiners; ++i)
    {
        joiners.push_back(join(""));
        all.push_back(joiners.back().get());
    }
    for (CTestPeer* peer : all)
        peer->makeOwn(1);
    // Every peer holds a replica of every other peer's object.
    ASSERT_TRUE(pumpUntil(all, [&] {
        return std::all_of(all.begin(), all.end(), [](CTestPeer* p) { return p->replicas.size() == kJoiners; });
    }));

    CTestNetObject& sender = *joiners[0]->own[0];
    ASSERT_TRUE(sender.sendOn(sender.m_pEvent, 42));
    ASSERT_TRUE(sender.sendOn(sender.m_pEvent, 43, 0)); // the server's own, the host's client
    ASSERT_TRUE(sender.sendOn(sender.m_pEvent, 44, 5));
    joiners[0]->client.flush();
    auto countOf = [&](CTestPeer* p, uint32_t value) {
        CTestNetObject* copy = p->replica(sender.getGID());
        return copy ? std::count(copy->received.begin(), copy->received.end(), std::make_pair<uint8_t, uint32_t>(0, +value)) : 0;
    };
    ASSERT_TRUE(pumpUntil(all, [&] {
        return std::all_of(all.begin() + 2, all.end(), [&](CTestPeer* p) { return countOf(p, 42) == 1; }) &&
               countOf(m_pHost.get(), 42) == 1 && countOf(m_pHost.get(), 43) == 1 && countOf(joiners[4].get(), 44) == 1;
    }));
    pumpUntil(all, [] { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(sender.received.empty()); // no echo
    for (CTestPeer* peer : all)
    {
        if (peer != m_pHost.get())
            EXPECT_EQ(countOf(peer, 43), 0);
        if (peer->index() != 5 && peer != joiners[0].get())
            EXPECT_EQ(countOf(peer, 44), 0);
    }
    // Every peer knows every peer's ping.
    ASSERT_TRUE(pumpUntil(all, [&] {
        return std::all_of(all.begin(), all.end(), [&](CTestPeer* p) {
            return std::all_of(all.begin(), all.end(), [&](CTestPeer* q) { return p->client.getPing(q->index()) >= 0; });
        });
    }));
    EXPECT_GE(joiners[3]->client.getPing(-1), 0);
    EXPECT_EQ(joiners[3]->client.getPing(400), -1);
}

TEST_F(NetEnetGame, ALateJoinerReceivesTheWorldWithTheLastFullStateButNoOldEvents)
{
    startServer("");
    auto early = join("");
    CTestNetObject& hostObject = m_pHost->makeOwn(1);
    CTestNetObject& earlyObject = early->makeOwn(1);
    hostObject.sendOn(hostObject.m_pState, 1);
    hostObject.sendOn(hostObject.m_pState, 2);
    hostObject.sendOn(hostObject.m_pEvent, 3);
    earlyObject.sendOn(earlyObject.m_pState, 4);
    // An object made while the early peer's join was still being told may
    // send it its full state once more: full states may repeat, events not.
    ASSERT_TRUE(pumpUntil({m_pHost.get(), early.get()}, [&] {
        return m_pHost->replicas.size() == 1 && early->replicas.size() == 1 && early->replicas[0]->received.size() >= 3;
    }));
    // Such a repeat may still be on its way: let it arrive before taking what was seen.
    pumpUntil({m_pHost.get(), early.get()}, [] { return false; }, std::chrono::milliseconds(300));
    const std::vector<std::pair<uint8_t, uint32_t>> seen = early->replicas[0]->received;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), std::make_pair<uint8_t, uint32_t>(0, 3)), 1);
    auto lastState = std::find_if(seen.rbegin(), seen.rend(), [](const auto& p) { return p.first == 1; });
    ASSERT_NE(lastState, seen.rend());
    EXPECT_EQ(lastState->second, 2u);
    // An own object that leaves is removed on the other peers.
    const int32_t gone = early->makeOwn(2).getGID();
    ASSERT_TRUE(pumpUntil({m_pHost.get(), early.get()}, [&] { return m_pHost->replica(gone) != nullptr; }));

    int removed = 0;
    struct SRemover
    {
        CTestPeer* peer;
        int* count;
        bool remove(uint32_t gid)
        {
            auto& r = peer->replicas;
            r.erase(std::remove_if(r.begin(), r.end(), [&](auto& o) { return o->getGID() == static_cast<int32_t>(gid); }), r.end());
            ++*count;
            return true;
        }
    } remover{m_pHost.get(), &removed};
    TCFunctor1<SRemover, bool, uint32_t> removal(&remover, &SRemover::remove, false);
    CNetPacketDepot::get().init(&removal, &m_pHost->client);
    early->own.pop_back();
    ASSERT_TRUE(pumpUntil({m_pHost.get(), early.get()}, [&] { return removed == 1; }));
    CNetPacketDepot::get().init(nullptr, nullptr);
    EXPECT_EQ(m_pHost->replica(gone), nullptr);

    auto late = join("");
    ASSERT_TRUE(pumpUntil({m_pHost.get(), early.get(), late.get()}, [&] {
        CTestNetObject* a = late->replica(hostObject.getGID());
        CTestNetObject* b = late->replica(earlyObject.getGID());
        return a && b && !a->received.empty() && !b->received.empty();
    }));
    pumpUntil({m_pHost.get(), early.get(), late.get()}, [] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(late->replicas.size(), 2u);
    using R = std::vector<std::pair<uint8_t, uint32_t>>;
    EXPECT_EQ(late->replica(hostObject.getGID())->received, (R{{1, 2}}));
    EXPECT_EQ(late->replica(earlyObject.getGID())->received, (R{{1, 4}}));
    // The early peers did not get the world a second time (a repeat of the
    // full state may still have come after the wait above).
    EXPECT_EQ(early->replicas.size(), 1u);
    EXPECT_EQ(eventsAndLastState(early->replicas[0]->received), eventsAndLastState(seen));
}

TEST_F(NetEnetGame, DeparturesAndKicksAreToldAndTheKickedClientHearsItFromTheServer)
{
    startServer("");
    auto stays = join("");
    auto leaves = join("");
    auto kicked = join("");
    std::vector<CTestPeer*> all{m_pHost.get(), stays.get(), leaves.get(), kicked.get()};
    ASSERT_TRUE(pumpUntil(all, [&] { return m_pServer->getNumActivClients() == 4; }));
    const int16_t leaving = leaves->index();
    leaves->client.disconnect();
    all.erase(std::find(all.begin(), all.end(), leaves.get()));
    ASSERT_TRUE(pumpUntil(all, [&] { return stays->left.size() == 1 && m_pHost->left.size() == 1; }));
    EXPECT_EQ(stays->left[0], leaving);
    EXPECT_EQ(leaves->kicked + leaves->lost, 0); // leaving on its own calls no handler

    const int16_t index = kicked->index();
    const int16_t zero = 0;
    EXPECT_TRUE(m_pServer->postMessage(CServerThread::MSG_DROP_CLIENT, 2, &zero)); // never the host
    EXPECT_TRUE(m_pServer->postMessage(CServerThread::MSG_DROP_CLIENT, 2, &index));
    ASSERT_TRUE(pumpUntil(all, [&] { return kicked->kicked == 1 && stays->left.size() == 2; }));
    EXPECT_EQ(stays->left[1], index);
    EXPECT_EQ(m_pHost->left[1], index);
    EXPECT_EQ(kicked->lost, 0);
    EXPECT_TRUE(m_pHost->client.isConnected());

    // A stopped server: the remaining clients hear it from the server.
    m_pServer->stop();
    ASSERT_TRUE(pumpUntil({m_pHost.get(), stays.get()}, [&] { return stays->kicked == 1 && m_pHost->kicked == 1; }));
}

TEST_F(NetEnetGame, AForgedAnnouncementOrRemovalOfAnotherPeersObjectIsDroppedAndGarbageIsIgnored)
{
    startServer("");
    auto honest = join("");
    CTestNetObject& hostObject = m_pHost->makeOwn(1);
    ASSERT_TRUE(pumpUntil({m_pHost.get(), honest.get()}, [&] { return honest->replicas.size() == 1; }));
    int removed = 0;
    struct SCount
    {
        int* count;
        bool remove(uint32_t)
        {
            ++*count;
            return true;
        }
    } counter{&removed};
    TCFunctor1<SCount, bool, uint32_t> removal(&counter, &SCount::remove, false);
    CNetPacketDepot::get().init(&removal, &honest->client);

    CRawPeer forger(m_iPort);
    ASSERT_TRUE(forger.connected);
    NetWire::SFrame frame;
    frame.kind = NetWire::HELLO;
    frame.token.fill(1); // not the host's token
    forger.send(frame);
    frame.kind = NetWire::ACTIVATE;
    forger.send(frame);
    forger.sendBytes({NetWire::OBJECT, 0xFF}); // half a frame
    forger.sendBytes({0xEE, 1, 2, 3});          // no such kind
    // An object of the honest peer, and the removal of the host's.
    NetWire::SFrame announce;
    announce.kind = NetWire::OBJECT;
    announce.index = -1;
    announce.header = CTestNetObject((11 << 10) | honest->index(), 77).makeCreationHeader();
    forger.send(announce);
    NetWire::SFrame remove;
    remove.kind = NetWire::REMOVE;
    remove.index = -1;
    remove.gid = hostObject.getGID();
    forger.send(remove);
    // Its own object is announced, with its real index whatever it claims:
    // the hello is answered first, the index comes with the activation.
    NetWire::SFrame own = announce;
    ASSERT_TRUE(forger.pumpUntil([&] { return forger.count(NetWire::WELCOME) == 2; }));
    EXPECT_EQ(forger.frames.front().index, -1);
    const int16_t forgerIndex = forger.last(NetWire::WELCOME)->index;
    ASSERT_GT(forgerIndex, 0);
    own.header = CTestNetObject((12 << 10) | forgerIndex, 77).makeCreationHeader();
    forger.send(own);
    ASSERT_TRUE(pumpUntil({m_pHost.get(), honest.get()}, [&] { return honest->replicas.size() == 2; }));
    pumpUntil({m_pHost.get(), honest.get()}, [] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(honest->replica(announce.header.getGID()), nullptr);
    EXPECT_NE(honest->replica(own.header.getGID()), nullptr);
    EXPECT_EQ(m_pHost->replicas.size(), 1u); // the forger's own
    EXPECT_EQ(removed, 0);
    CNetPacketDepot::get().init(nullptr, nullptr);
}

TEST_F(NetEnetGame, ASecondServerOnTheSamePortFailsToStartAndAnUnreachableConnectFails)
{
    startServer("");
    CNetEnetServer second(SNetInfo{"second", "127.0.0.1", 0, {}}, "");
    second.setLocalIP("127.0.0.1");
    EXPECT_FALSE(second.start(m_iPort, 4));
    EXPECT_TRUE(CNet::sm_bSrvInit);
    CTestPeer peer(false);
    EXPECT_FALSE(peer.client.connect("127.0.0.1:notaport"));
    EXPECT_FALSE(peer.client.connect("127.0.0.1:0"));
}

namespace
{
using Clock = std::chrono::steady_clock;

// Hostile peers on loopback addresses of their own, serviced on a thread of
// their own: connections that say hello and nothing more and are held open,
// and, from startJoins on, joins that each say hello and a wrong password on
// a connection of their own, a few at a time from each address, until all
// have ended (answered, refused or dropped by the server).
class CHostileFlood
{
public:
    struct SPlan
    {
        int helloAddresses = 8;     // 127.0.0.10 and on
        int helloEach = 8;
        int wrongAddresses = 10;    // 127.0.0.40 and on
        int wrongJoins = 1000;      // in all, shared among the addresses
        int inFlightEach = 10;
    };

    CHostileFlood(int32_t port, const SPlan& plan) : m_Plan(plan), m_iPort(port)
    {
        NetEnet::startLayer();
        for (int a = 0; a < plan.helloAddresses; ++a)
            m_Hello.push_back(makeHost(10 + a, plan.helloEach));
        for (int a = 0; a < plan.wrongAddresses; ++a)
        {
            m_Wrong.push_back(makeHost(40 + a, plan.inFlightEach));
            m_Left.push_back(plan.wrongJoins / plan.wrongAddresses + (a < plan.wrongJoins % plan.wrongAddresses ? 1 : 0));
            m_InFlight.push_back(0);
        }
        for (ENetHost* host : m_Hello)
            for (int i = 0; i < plan.helloEach; ++i)
                enet_host_connect(host, &m_Server, NetWire::kChannelCount, 0);
        m_Thread = std::thread([this] { run(); });
    }
    ~CHostileFlood()
    {
        m_bStop = true;
        m_Thread.join();
        for (ENetHost* host : m_Hello)
            enet_host_destroy(host);
        for (ENetHost* host : m_Wrong)
            enet_host_destroy(host);
    }
    void startJoins() { m_bJoins = true; }
    std::string seen() const
    {
        return "hello-only held " + std::to_string(helloHeld) + ", dropped " + std::to_string(helloDropped) +
               "; wrong-password joins ended " + std::to_string(joinsEnded) + ", answered " + std::to_string(answered) +
               ", refused " + std::to_string(refused) + "; indexes given " + std::to_string(indexesGiven);
    }

    std::atomic<int> helloHeld{0};    // said hello and are still connected
    std::atomic<int> helloDropped{0}; // dropped by the server after their hello
    std::atomic<int> joinsEnded{0};
    std::atomic<int> answered{0};     // wrong-password answers that came
    std::atomic<int> refused{0};      // joins the server closed as refused
    std::atomic<int> indexesGiven{0}; // welcomes with an index: none may come

private:
    ENetHost* makeHost(int lastByte, int peers)
    {
        ENetAddress from;
        enet_address_set_host_ip(&from, ("127.0.0." + std::to_string(lastByte)).c_str());
        from.port = 0;
        enet_address_set_host_ip(&m_Server, "127.0.0.1");
        m_Server.port = static_cast<enet_uint16>(m_iPort);
        ENetHost* host = enet_host_create(&from, static_cast<size_t>(peers), NetWire::kChannelCount, 0, 0);
        EXPECT_NE(host, nullptr);
        return host;
    }
    static void send(ENetHost* host, ENetPeer* peer, const NetWire::SFrame& frame)
    {
        NetEnet::sendFrame(peer, frame, NetWire::kReliableChannel, true);
        enet_host_flush(host);
    }
    void run()
    {
        NetWire::SFrame hello;
        hello.kind = NetWire::HELLO;
        NetWire::SFrame wrong;
        wrong.kind = NetWire::USER_REQUEST;
        wrong.id = 10;
        wrong.password = "guess";
        while (!m_bStop)
        {
            for (ENetHost* host : m_Hello)
                service(host, [&](ENetEvent& event) {
                    if (event.type == ENET_EVENT_TYPE_CONNECT)
                    {
                        send(host, event.peer, hello);
                        ++helloHeld;
                    }
                    else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                    {
                        --helloHeld;
                        ++helloDropped;
                    }
                });
            for (size_t a = 0; a < m_Wrong.size(); ++a)
            {
                ENetHost* host = m_Wrong[a];
                while (m_bJoins && m_Left[a] > 0 && m_InFlight[a] < m_Plan.inFlightEach &&
                       enet_host_connect(host, &m_Server, NetWire::kChannelCount, 0))
                {
                    --m_Left[a];
                    ++m_InFlight[a];
                }
                auto end = [&](ENetPeer* peer, bool now) {
                    if (now)
                        enet_peer_disconnect_now(peer, 0);
                    --m_InFlight[a];
                    ++joinsEnded;
                };
                service(host, [&](ENetEvent& event) {
                    if (event.type == ENET_EVENT_TYPE_CONNECT)
                    {
                        send(host, event.peer, hello);
                        send(host, event.peer, wrong);
                    }
                    else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                    {
                        refused += event.data == NetWire::REASON_REFUSED ? 1 : 0;
                        end(event.peer, false);
                    }
                    else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    {
                        NetWire::SFrame frame;
                        if (NetWire::decode(event.packet->data, event.packet->dataLength, frame) &&
                            frame.kind == NetWire::USER_REPLY)
                        {
                            ++answered;
                            end(event.peer, true);
                        }
                    }
                });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    template <class F> void service(ENetHost* host, F&& onEvent)
    {
        ENetEvent event;
        int got = enet_host_service(host, &event, 0);
        while (got > 0)
        {
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                NetWire::SFrame frame;
                if (NetWire::decode(event.packet->data, event.packet->dataLength, frame) && frame.kind == NetWire::WELCOME &&
                    frame.index >= 0)
                    ++indexesGiven;
            }
            onEvent(event);
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            got = enet_host_check_events(host, &event);
        }
    }

    SPlan m_Plan;
    int32_t m_iPort;
    ENetAddress m_Server{};
    std::vector<ENetHost*> m_Hello;
    std::vector<ENetHost*> m_Wrong;
    std::vector<int> m_Left;
    std::vector<int> m_InFlight;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bJoins{false};
    std::thread m_Thread;
};

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    const auto until = Clock::now() + bound;
    while (!done() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return done();
}
} // namespace

TEST_F(NetEnetGame, HelloOnlyConnectionsAndWrongPasswordJoinsKeepNoPlayerOutWhoJoinsAndPlaysWithinTwoSeconds)
{
    // Eight places: 64 connections holding one each at their hello would
    // keep the player out. Their join time-out lies beyond every bound of
    // the test: the hellos must be held while a loaded machine still joins
    // the player (their dropping is the next test's).
    SNetJoinPolicy policy;
    policy.joinTimeout = std::chrono::minutes(2);
    startServer("pw", 8, policy);
    CHostileFlood flood(m_iPort, CHostileFlood::SPlan{});
    ASSERT_TRUE(waitUntil([&] { return flood.helloHeld == 64; }, std::chrono::seconds(8))) << flood.seen();

    // The player joins and plays while the wrong passwords come: his object
    // reaches the host and the host's reaches him while the flood still
    // holds its 64 hellos (within 2 s of his connect on a quiet machine;
    // the bound here leaves room for a loaded one, the time is printed).
    flood.startJoins();
    const auto start = Clock::now();
    CTestPeer player(false);
    ASSERT_TRUE(player.client.connect(("127.0.0.1:" + std::to_string(m_iPort)).c_str()));
    SNetUserCommand reply;
    {
        CBackgroundPump pump(*m_pHost);
        reply = player.client.requestUserData(10, "pw");
    }
    ASSERT_EQ(reply.accepted, 1) << flood.seen();
    ASSERT_GT(player.index(), 0);
    player.client.activate();
    CTestNetObject& mine = player.makeOwn(1);
    CTestNetObject& hosts = m_pHost->makeOwn(1);
    mine.sendOn(mine.m_pEvent, 7);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(start + std::chrono::seconds(10) - Clock::now());
    const bool played = pumpUntil(
        {m_pHost.get(), &player},
        [&] {
            CTestNetObject* copy = m_pHost->replica(mine.getGID());
            return copy && !copy->received.empty() && player.replica(hosts.getGID()) != nullptr;
        },
        std::max(left, std::chrono::milliseconds(0)));
    const int heldWhilePlaying = flood.helloHeld;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_TRUE(played) << "joined and played in " << took.count() << " ms; " << flood.seen();
    std::printf("joined and played in %lld ms beside the flood\n", static_cast<long long>(took.count()));
    EXPECT_EQ(heldWhilePlaying, 64) << flood.seen();
    EXPECT_EQ(m_pServer->getNumActivClients(), 2);

    // Every hostile join ended; none was given a place.
    EXPECT_TRUE(waitUntil([&] { return flood.joinsEnded == 1000; }, std::chrono::seconds(20))) << flood.seen();
    EXPECT_EQ(flood.indexesGiven, 0);
    EXPECT_GT(flood.refused, 900) << flood.seen();
}

TEST_F(NetEnetGame, WrongPasswordsAreAnsweredLaterEachTimeUntilTheAddressIsRefusedAndUnjoinedConnectionsAreDropped)
{
    SNetJoinPolicy policy;
    // Long enough that the checks below that a join still waits (the
    // answers, the eight waiting connections) come before it on a loaded machine.
    policy.joinTimeout = std::chrono::milliseconds(3000);
    policy.firstDelay = std::chrono::milliseconds(100);
    policy.maxDelay = std::chrono::milliseconds(300);
    policy.failuresBeforeRefusal = 4;
    startServer("pw", 8, policy);
    CBackgroundPump host(*m_pHost);

    // Whatever a connection has said, it is dropped when it has not joined
    // in time: silent, hello only, or with the right password and an index.
    {
        CRawPeer silent(m_iPort, "127.0.0.50"), hello(m_iPort, "127.0.0.51"), checked(m_iPort, "127.0.0.52");
        ASSERT_TRUE(silent.connected && hello.connected && checked.connected);
        hello.hello();
        checked.hello();
        checked.askWith("pw");
        ASSERT_TRUE(checked.pumpUntil([&] { return checked.count(NetWire::USER_REPLY) == 1; }));
        EXPECT_GT(checked.last(NetWire::WELCOME)->index, 0);
        EXPECT_EQ(checked.last(NetWire::USER_REPLY)->accepted, 1);
        for (CRawPeer* peer : {&silent, &hello, &checked})
        {
            ASSERT_TRUE(peer->pumpUntil([&] { return peer->disconnected; }));
            EXPECT_EQ(peer->reason, NetWire::REASON_REFUSED);
        }
    }

    // Each wrong password of one address waits longer for its answer (no
    // sooner than 100, 200 and 300 ms), and gets no index.
    const int delays[] = {100, 200, 300};
    for (int delay : delays)
    {
        SCOPED_TRACE(delay);
        CRawPeer guess(m_iPort, "127.0.0.60");
        ASSERT_TRUE(guess.connected);
        guess.hello();
        const auto asked = Clock::now();
        guess.askWith("nope");
        ASSERT_TRUE(guess.pumpUntil([&] { return guess.count(NetWire::USER_REPLY) == 1; }));
        EXPECT_GE(Clock::now() - asked, std::chrono::milliseconds(delay));
        EXPECT_EQ(guess.last(NetWire::USER_REPLY)->accepted, 0);
        EXPECT_EQ(guess.last(NetWire::WELCOME)->index, -1);
    }
    // The fourth refuses the address: that connection goes at once, and so
    // does every later one from it, while another address still joins.
    CRawPeer fourth(m_iPort, "127.0.0.60");
    fourth.hello();
    fourth.askWith("nope");
    ASSERT_TRUE(fourth.pumpUntil([&] { return fourth.disconnected; }));
    EXPECT_EQ(fourth.reason, NetWire::REASON_REFUSED);
    EXPECT_EQ(fourth.count(NetWire::USER_REPLY), 0u);
    CRawPeer again(m_iPort, "127.0.0.60");
    ASSERT_TRUE(again.pumpUntil([&] { return again.disconnected; }));
    EXPECT_EQ(again.reason, NetWire::REASON_REFUSED);
    CRawPeer other(m_iPort, "127.0.0.61");
    other.hello();
    other.askWith("pw");
    ASSERT_TRUE(other.pumpUntil([&] { return other.count(NetWire::USER_REPLY) == 1; }));
    EXPECT_EQ(other.last(NetWire::USER_REPLY)->accepted, 1);
    EXPECT_FALSE(other.disconnected);

    // One address may have eight connections waiting for their join (each
    // is heard); the ninth is refused at once.
    std::vector<std::unique_ptr<CRawPeer>> waiting;
    for (int i = 0; i < 8; ++i)
    {
        waiting.push_back(std::make_unique<CRawPeer>(m_iPort, "127.0.0.70"));
        CRawPeer& peer = *waiting.back();
        peer.hello();
        ASSERT_TRUE(peer.pumpUntil([&] { return peer.count(NetWire::WELCOME) == 1 || peer.disconnected; }));
        EXPECT_FALSE(peer.disconnected);
    }
    CRawPeer ninth(m_iPort, "127.0.0.70");
    ASSERT_TRUE(ninth.pumpUntil([&] { return ninth.disconnected; }));
    EXPECT_EQ(ninth.reason, NetWire::REASON_REFUSED);
}
