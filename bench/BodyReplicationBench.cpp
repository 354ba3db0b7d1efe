// Cost per body per tick of stepping and replicating 10,000 bodies: bodies
// of this peer that move on their own and carry a few replicated arguments
// and commands; network copies that take a motion packet every 10 ticks and
// predict, blend and smooth in between; and both on two in-process peers,
// the owners' send pass feeding the copies' receivers. The "body_tick"
// counter is the time of one body's tick (with replication: the owner's
// tick, its sends, their delivery and its copy's tick).
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/core/Print.h"
#include "platform/net/NetLoopback.h"

#include "tests/support/QuietSimulationHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr int kBodies = 10000;
constexpr float kDt = 0.02f;
constexpr int kMotionInterval = 10; // ticks between motion packets

// The simulation thread as far as the stepped bodies ask for it.
class CBenchHost : public CQuietSimulationHost
{
public:
    double getCurrentTime() const override { return now; }
    float getPeerLatency(int32_t peer) const override { return peer == -1 ? 0.02f : 0.03f; }
    int32_t getNetworkMode() const override { return networkMode; }

    double now = 0;
    int32_t networkMode = 0; // single player
};

// Flies a circle of its own radius about its start, with two arguments
// that change every tick: a linearly smoothed one sent every 5 ticks and a
// cyclic one of the argument state.
class CCirclingBody : public CPhysicsBody
{
public:
    CCirclingBody(int32_t gid, ISimulationHost* host, int index)
        : CPhysicsBody(gid, 77, host, 12), m_fPhase(0.001f * static_cast<float>(index)),
          m_Centre{100.0 * (index % 100), 500.0, 100.0 * (index / 100)}
    {
    }

    void fillRootRenderState(SBodyRenderRecord& record) override
    {
        SBodyState& s = record.m_State;
        m_fPhase += kDt * 0.5f;
        const float c = std::cos(m_fPhase), sn = std::sin(m_fPhase);
        s.m_Position[0] = m_Centre[0] + 50.0 * c;
        s.m_Position[1] = m_Centre[1];
        s.m_Position[2] = m_Centre[2] + 50.0 * sn;
        s.m_Velocity[0] = -25.0f * sn;
        s.m_Velocity[1] = 0;
        s.m_Velocity[2] = 25.0f * c;
        s.m_AngularVelocity[0] = 0;
        s.m_AngularVelocity[1] = 0.5f;
        s.m_AngularVelocity[2] = 0;
        s.m_Orientation[0] = 0;
        s.m_Orientation[1] = std::sin(-m_fPhase * 0.5f);
        s.m_Orientation[2] = 0;
        s.m_Orientation[3] = std::cos(-m_fPhase * 0.5f);
        // A state command that changes now and then and an event command
        // that changes every tick.
        setCommandValue(20001, static_cast<uint32_t>(m_fPhase), CMD_STATE);
        setCommandValue(20002, static_cast<uint32_t>(m_fPhase * 100.0f), 0x0010);
    }
    void collectArgValues(TAnimationVals& list) override
    {
        CPhysicsBody::collectArgValues(list);
        const float t = m_fPhase * 0.1f;
        addAnimationVal(list, 30, t - std::floor(t), ANIMVAL_LINEAR | 0x0010);
        addAnimationVal(list, 31, 0.5f + 0.5f * std::sin(m_fPhase), ANIMVAL_CYCLIC | 0x0002);
    }

private:
    float m_fPhase;
    double m_Centre[3];
};

class CCopy : public CPhysicsBody
{
public:
    CCopy(int32_t gid, ISimulationHost* host) : CPhysicsBody(gid, 77, host, 12) { setNetReplica(); }
};

template <class TBody>
struct SWorld
{
    CBenchHost host;
    CFGREADER reader;
    std::vector<std::unique_ptr<TBody>> bodies;
    int32_t tick = 0;

    ~SWorld()
    {
        for (auto& body : bodies)
            body->uninit();
    }
    // One simulation step of every body as the thread runs it: simulate,
    // world transforms of the root bodies, the send pass of the bodies of
    // this peer that changed, rotation of the render records.
    void step()
    {
        for (auto& body : bodies)
            body->simulate(kDt);
        for (auto& body : bodies)
            body->updateWorldTransforms();
        for (auto& body : bodies)
            if (!body->isNetReplica() && body->takeChangedFlag())
                body->sendNetworkState();
        for (auto& body : bodies)
            body->rotateRenderRecords();
        host.now += kDt;
        ++tick;
    }
};

void reportPerBodyTick(benchmark::State& state, double checksum)
{
    const double bodyTicks = static_cast<double>(state.iterations()) * kBodies;
    state.SetItemsProcessed(static_cast<int64_t>(bodyTicks));
    state.counters["body_tick"] = benchmark::Counter(bodyTicks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(checksum);
}

void BM_StepOwnBodies(benchmark::State& state)
{
    SWorld<CCirclingBody> world;
    for (int i = 0; i < kBodies; ++i)
    {
        world.bodies.push_back(std::make_unique<CCirclingBody>((i + 1) << 10, &world.host, i));
        world.bodies.back()->init(&world.reader, {});
    }
    for (auto _ : state)
        world.step();
    reportPerBodyTick(state, world.bodies.back()->getPosition()[0]);
}
BENCHMARK(BM_StepOwnBodies)->Unit(benchmark::kMillisecond);

// Copies of circling bodies: every 10 ticks each takes the owner's state in
// as its motion receiver leaves it, then predicts and blends; its two
// arguments are smoothed every tick.
void BM_StepSmoothedCopies(benchmark::State& state)
{
    SWorld<CCopy> world;
    SWorld<CCirclingBody> owners;
    for (int i = 0; i < kBodies; ++i)
    {
        const int32_t gid = ((i + 1) << 10) | 1;
        world.bodies.push_back(std::make_unique<CCopy>(gid, &world.host));
        world.bodies.back()->init(&world.reader, {});
        owners.bodies.push_back(std::make_unique<CCirclingBody>(gid, &owners.host, i));
        owners.bodies.back()->init(&owners.reader, {});
    }
    // The owners' states of one packet, taken once; each packet moves them
    // on by the packet interval so the copies keep blending.
    owners.step();
    std::vector<SBodyState> sent(kBodies);
    for (int i = 0; i < kBodies; ++i)
        sent[i] = owners.bodies[i]->getRenderRecord(false).m_State;
    for (int i = 0; i < kBodies; ++i)
    {
        CPhysicsBody::TArgTable& args = world.bodies[i]->getReceivedArgs();
        args.findOrInsert(30) = SAnimationVal{30, 0.25f, 0, ANIMVAL_LINEAR, 0, 0};
        args.findOrInsert(31) = SAnimationVal{31, 0.75f, 0, ANIMVAL_CYCLIC, 0, 0};
    }

    int32_t packetTick = 1;
    for (auto _ : state)
    {
        if (world.tick % kMotionInterval == 0)
        {
            for (int i = 0; i < kBodies; ++i)
            {
                CPhysicsBody::SReplicaMotion& r = world.bodies[i]->getReplicaMotion();
                r.m_Applied = r.m_Received;
                r.m_Received = sent[i];
                for (int k = 0; k < 3; ++k)
                    r.m_Received.m_Position[k] += sent[i].m_Velocity[k] * kDt * static_cast<float>(packetTick - 1);
                r.m_iPacketTick = packetTick;
                r.m_bHasVelocity = 1;
                r.m_bNewPacket = 1;
                CPhysicsBody::TArgTable& args = world.bodies[i]->getReceivedArgs();
                args.value(0).m_fValue = 1.0f - args.value(0).m_fValue;
                args.value(1).m_fValue = 1.0f - args.value(1).m_fValue;
            }
            packetTick += kMotionInterval;
        }
        world.step();
    }
    reportPerBodyTick(state, world.bodies.back()->getPosition()[0]);
}
BENCHMARK(BM_StepSmoothedCopies)->Unit(benchmark::kMillisecond);

// The owners on a server and their copies on a client of one in-process
// network: every tick the owners step and send what changed, the client
// takes the packets in and its copies step.
void BM_StepAndReplicate(benchmark::State& state)
{
    // The receivers' console lines would time the console, not the bodies.
    core::setPrintQuiet(true);
    CNetLoopback network;
    CNetLoopbackPeer* server = network.addPeer(0);
    CNetLoopbackPeer* client = network.addPeer(1);
    SWorld<CCirclingBody> owners;
    SWorld<CCopy> copies;
    owners.host.networkMode = 1;
    copies.host.networkMode = 2;
    // The copies are made up front; the announcements find them there.
    client->setCreationHandler([](CNetPacket*) { return true; });
    for (int i = 0; i < kBodies; ++i)
    {
        const int32_t gid = (i + 1) << 10; // created by the server
        owners.bodies.push_back(std::make_unique<CCirclingBody>(gid, &owners.host, i));
        server->attach(*owners.bodies.back());
        owners.bodies.back()->init(&owners.reader, {});
        copies.bodies.push_back(std::make_unique<CCopy>(gid, &copies.host));
        client->attach(*copies.bodies.back());
        copies.bodies.back()->init(&copies.reader, {});
    }
    client->receive();

    int64_t packets = 0;
    for (auto _ : state)
    {
        owners.step();
        packets += client->receive();
        copies.step();
    }
    reportPerBodyTick(state, copies.bodies.back()->getPosition()[0]);
    state.counters["packets/tick"] = static_cast<double>(packets) / static_cast<double>(state.iterations());
    // How far the last copy is shown from its owner (it looks ahead by the
    // latency of both peers, 0.05 s at 25 m/s).
    double error = 0;
    for (int i = 0; i < 3; ++i)
    {
        const double d = copies.bodies.back()->getPosition()[i] - owners.bodies.back()->getPosition()[i];
        error += d * d;
    }
    state.counters["copy_offset_m"] = std::sqrt(error);
    if (!copies.bodies.back()->isPositionValid())
        state.SkipWithError("the copies received no motion");
    for (auto& body : owners.bodies)
        server->detach(*body);
    for (auto& body : copies.bodies)
        client->detach(*body);
    core::setPrintQuiet(false);
}
BENCHMARK(BM_StepAndReplicate)->Unit(benchmark::kMillisecond);
} // namespace
