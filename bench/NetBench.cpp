// Per-message cost of the network library on loopback: a replicated
// object's packets from one client through the server to another client,
// one message per datagram-layer flush ("one_per_packet") or a batch of
// messages per flush ("batched"). The same run then moves the same messages
// between a plain pair of datagram-layer hosts (one sending straight to the
// other, no relay): "us_per_msg" is ours, "plain_us_per_msg" the pair's and
// "ratio" ours over the pair's. Wall-clock times: the relay runs on the
// server's own thread.
#include "platform/net/NetEnet.h"
#include "platform/net/NetEnetClient.h"
#include "platform/net/NetEnetServer.h"
#include "platform/net/NetObject.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Messages per round. A round ends only when all of them have arrived, so rounds never overlap.
constexpr int kMessages = 500;
constexpr size_t kBody = 16;
using Clock = std::chrono::steady_clock;

// Serves as both ends: the sender's own object and the replica the receiver creates. The handler
// is bound to this, so an instance must stay at its address.
class CBenchObject : public CNetObject
{
public:
    CBenchObject(int32_t gid) : CNetObject(gid, 1), m_Handler(this, &CBenchObject::onPacket, false)
    {
        // Runs in the body because it passes the address of m_Handler, which is constructed by
        // then. The returned slot is what getPacket needs later.
        m_pSlot = init(1, false, 0, false, &m_Handler, nullptr);
    }
    bool onPacket(CNetPacket*)
    {
        ++received;
        return true;
    }
    SNetPacketHeader* m_pSlot;
    // Never reset, so waits compare it with a target set from its current value.
    int received = 0;

private:
    TCFunctor1<CBenchObject, bool, CNetPacket*> m_Handler;
};

// Polls every listed client on the calling thread until done() holds, or returns false after 10 s.
// done() is tested first, so a condition already met costs no recv. The limit is per call: each
// round gets a fresh 10 s.
bool pumpUntil(const std::vector<CNetEnetClient*>& clients, const std::function<bool()>& done)
{
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!done())
    {
        if (Clock::now() > until)
            return false;
        for (CNetEnetClient* client : clients)
            client->recv(0);
    }
    return true;
}

// The plain pair: seconds to move the messages, batch at a time.
double plainPair(int64_t rounds, bool batched)
{
    NetEnet::startLayer();
    ENetAddress address;
    enet_address_set_host_ip(&address, "127.0.0.1");
    // Port 0 lets the system pick a free port; the address actually bound is read back below for
    // the sender to connect to.
    address.port = 0;
    ENetHost* receiver = enet_host_create(&address, 1, 2, 0, 0);
    ENetAddress bound;
    enet_socket_get_address(receiver->socket, &bound);
    ENetHost* sender = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetPeer* peer = enet_host_connect(sender, &bound, 2, 0);
    ENetEvent event;
    bool connected = false;
    while (!connected)
    {
        // Both hosts live on this thread, so they are serviced in turn: the handshake needs
        // answers from each side.
        enet_host_service(receiver, &event, 1);
        connected = enet_host_service(sender, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT;
    }
    std::vector<uint8_t> body(kBody, 0x5A);
    const auto start = Clock::now();
    for (int64_t round = 0; round < rounds; ++round)
    {
        for (int i = 0; i < kMessages; ++i)
        {
            NetEnet::sendBytes(peer, body.data(), body.size(), 0, true);
            if (!batched)
                enet_host_flush(sender);
        }
        // Sends the whole batch, or whatever the flushes per message left queued.
        enet_host_flush(sender);
        int got = 0;
        while (got < kMessages)
        {
            // Drains what has arrived. The type check passes over the receiver's own connect
            // event, which can surface only after the sender has already seen its side connected.
            while (enet_host_service(receiver, &event, 0) > 0)
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    ++got;
                    // A received packet belongs to the caller in ENet and would leak without this.
                    enet_packet_destroy(event.packet);
                }
            // Lets the sender take in acknowledgements and send what is still queued while the
            // receiver waits.
            enet_host_service(sender, &event, 0);
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    enet_peer_reset(peer);
    enet_host_destroy(sender);
    enet_host_destroy(receiver);
    return seconds;
}

void BM_Relayed(benchmark::State& state)
{
    const bool batched = state.range(0) != 0;
    CNetEnetServer server(SNetInfo{"bench", "127.0.0.1", 0, {}}, "");
    server.setLocalIP("127.0.0.1");
    if (!server.start(0, 4))
    {
        state.SkipWithError("no server");
        return;
    }
    // Read after start, since the server was asked for port 0.
    const int32_t port = server.getNetInfo().port;
    CNetEnetClient sender(SNetInfo{}, false, false);
    CNetEnetClient receiver(SNetInfo{}, false, false);
    // Declared after the clients, so on every return the replica and own are destroyed before the
    // clients they are attached to.
    std::unique_ptr<CBenchObject> replica;
    // Set before connecting, so it is in place when the sender's object is announced.
    receiver.setCreationHandler([&](CNetPacket* packet) {
        replica = std::make_unique<CBenchObject>(packet->header()->getGID());
        receiver.attach(*replica);
        return true;
    });
    for (CNetEnetClient* client : {&sender, &receiver})
    {
        // The index comes with the join check.
        client->connect("127.0.0.1", port);
        client->requestUserData(10, nullptr);
        client->activate();
    }
    // Needs the index from the join above, which fills the low bits: index 2 gives 1024 + 2 =
    // 1026.
    CBenchObject own((1 << 10) | sender.getIndex().get());
    sender.attach(own);
    // Waiting for the replica here keeps joining and creation out of the timed rounds.
    if (!pumpUntil({&sender, &receiver}, [&] { return replica != nullptr; }))
    {
        state.SkipWithError("no replica");
        return;
    }
    CNetPacket* packet = own.getPacket(own.m_pSlot);
    std::vector<uint8_t> body(kBody, 0x5A);
    double seconds = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        // Relative to the count so far: if 500 have arrived, this round waits for 1000.
        const int target = replica->received + kMessages;
        for (int i = 0; i < kMessages; ++i)
        {
            packet->open();
            packet->add(body.size(), body.data());
            packet->close();
            own.send(packet, -1, 500);
            if (!batched)
                sender.flush();
        }
        sender.flush();
        if (!pumpUntil({&sender, &receiver}, [&] { return replica->received >= target; }))
        {
            state.SkipWithError("messages lost");
            return;
        }
        // Covers sending through the last arrival, the same span plainPair times.
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    replica.reset();
    const double messages = static_cast<double>(state.iterations()) * kMessages;
    // The same number of rounds, so both totals cover equally many messages and their quotient is
    // the ratio per message.
    const double plain = plainPair(state.iterations(), batched);
    // 100 iterations are 50,000 messages, so 0.5 s in all gives 10 µs each.
    state.counters["us_per_msg"] = seconds / messages * 1e6;
    state.counters["plain_us_per_msg"] = plain / messages * 1e6;
    state.counters["ratio"] = seconds / plain;
    state.SetItemsProcessed(static_cast<int64_t>(messages));
}
} // namespace

// Real time, because this thread's CPU time would leave out the relay's work on the server's
// thread.
BENCHMARK(BM_Relayed)->ArgName("batched")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
