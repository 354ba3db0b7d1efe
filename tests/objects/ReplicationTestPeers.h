#pragma once
// Doubles for replication tests: a host that plays the simulation thread's
// network side (mode, clock, pending re-attachments, the loss warning, the
// outline switch), a transport that records what a body sends, a body that
// moves on its own, and a peer of an in-process network game that steps
// its bodies as the simulation thread does.
#include "BodyTestHost.h"
#include "tests/support/Matching.h"

#include "objects/BodyReplication.h"
#include "objects/PhysicsBody.h"

#include "platform/core/Print.h"
#include "platform/net/NetLoopback.h"
#include "tests/support/NetPacketBytes.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CReplicationHost : public CBodyTestHost
{
public:
    struct SReattach
    {
        SimulationSystem::CGameObject* body;
        int32_t parent;
        int32_t site;
    };
    struct SWarning
    {
        std::string text;
        SimulationSystem::CGameObject* object;
    };

    int32_t getNetworkMode() const override { return networkMode; }
    double getCurrentTime() const override { return now; }
    void requestReattachment(SimulationSystem::CGameObject* body, int32_t parent, int32_t site) override
    {
        reattachments.push_back({body, parent, site});
    }
    void postObjectWarning(const char* text, SimulationSystem::CGameObject* object) override
    {
        if (hasMission)
            warnings.push_back({text, object});
    }
    bool isOutlineOn() const override { return outlines; }

    // Works the pending re-attachments off as the thread does once a step.
    void applyReattachments()
    {
        std::vector<SReattach> pending;
        pending.swap(reattachments);
        for (const SReattach& r : pending)
        {
            auto* body = dynamic_cast<SimulationSystem::CPhysicsBody*>(r.body);
            if (!body)
                continue;
            if (r.parent == -1)
            {
                if (body->getParent())
                    body->getParent()->detachChild(body);
                continue;
            }
            auto* parent = dynamic_cast<SimulationSystem::CPhysicsBody*>(getObjectByGID(r.parent));
            if (!parent)
            {
                reattachments.push_back(r); // its parent is not here yet
                continue;
            }
            if (body->getParent())
                body->getParent()->detachChild(body);
            parent->attachChild(body, r.site);
        }
    }

    int32_t networkMode = 1;
    double now = 0;
    bool outlines = false;
    std::vector<SReattach> reattachments;
    std::vector<SWarning> warnings;
};

// Records every packet a network object sends instead of delivering it.
class CPacketRecorder : public INetTransport
{
public:
    struct SSent
    {
        const CNetPacket* packet; // the sender's packet of the slot
        std::vector<uint8_t> bytes;
        int16_t target;
    };

    void attach(CNetObject& object) { object.setTransport(this); }
    bool transmit(CNetObject&, const CNetPacket& packet, int16_t target) override
    {
        sent.push_back({&packet, std::vector<uint8_t>(packet.data(), packet.data() + packet.size()), target});
        return true;
    }
    void detach(CNetObject& object) override
    {
        if (object.getTransport() == this)
            object.setTransport(nullptr);
    }

    // What went out through the body's slot, in order.
    std::vector<SSent> of(const SimulationSystem::CPhysicsBody& body, int slot) const
    {
        const CNetPacket* packet = body.getPacketSlot(slot)->packet;
        return matching(sent, [&](const SSent& s) { return packet && s.packet == packet; });
    }
    void clear() { sent.clear(); }

    std::vector<SSent> sent;
};

// A packet carrying bytes, for a receiver called directly.
using test_support::packetOf;

// A body that moves by itself: a root body is at start on its first tick
// and moves on by velocity x time; the arguments and commands of every
// tick come from the test.
class CReplicatedTestBody : public SimulationSystem::CPhysicsBody
{
public:
    using CPhysicsBody::CPhysicsBody;

    void fillRootRenderState(SimulationSystem::SBodyRenderRecord& record) override
    {
        SimulationSystem::SBodyState& s = record.m_State;
        const double t = (getBodyTicks() - 1) * 0.02;
        for (int i = 0; i < 3; ++i)
        {
            s.m_Position[i] = start[i] + velocity[i] * t;
            s.m_Velocity[i] = velocity[i];
            s.m_AngularVelocity[i] = spin[i];
            s.m_CenterOfMass[i] = centerOfMass[i];
        }
        std::memcpy(s.m_Orientation, orientation, sizeof orientation);
        s.m_fMass = mass;
    }
    void fillChildRenderState(SimulationSystem::SBodyRenderRecord& record) override
    {
        CPhysicsBody::fillChildRenderState(record);
        std::memcpy(record.m_State.m_CenterOfMass, centerOfMass, sizeof centerOfMass);
    }
    void receiveCustomMessage(int32_t sender, const SimulationSystem::SObjectMessage* message) override
    {
        SReceived r{sender, message->m_uKind, message->m_iParam1, message->m_iParam2, {}};
        if (message->m_pData)
            r.data.assign(message->m_pData, message->m_pData + message->m_uLength);
        messages.push_back(r);
    }

    struct SReceived
    {
        int32_t sender;
        uint32_t kind;
        int32_t param1, param2;
        std::vector<uint8_t> data;
    };

    double start[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float spin[3] = {0, 0, 0};
    float orientation[4] = {0, 0, 0, 1};
    float centerOfMass[3] = {0, 0, 0};
    float mass = 1;
    std::vector<SReceived> messages;
};

// A body configured from text, its reader kept alive with it.
struct SReplicatedBody
{
    SReplicatedBody(SimulationSystem::ISimulationHost& host, int32_t gid, const char* text, bool replica,
                    INetTransport* recorder = nullptr)
        : body(gid, 77, &host, 12)
    {
        reader.ParseText(text, std::strlen(text), "Body.txt");
        if (replica)
            body.setNetReplica();
        if (auto* r = dynamic_cast<CPacketRecorder*>(recorder))
            r->attach(body);
        body.init(&reader, SimulationSystem::SObjectAttr{});
    }
    ~SReplicatedBody()
    {
        body.uninit();
        body.setTransport(nullptr);
    }
    CFGREADER reader;
    CReplicatedTestBody body;
};

// Silences the console lines of the receivers for one test.
struct SQuietConsole
{
    SQuietConsole() { core::setPrintSink(&collect, this); core::setPrintQuiet(true); }
    ~SQuietConsole()
    {
        core::setPrintSink(nullptr, nullptr);
        core::setPrintQuiet(false);
    }
    static void collect(const char* text, void* self) { static_cast<SQuietConsole*>(self)->lines.emplace_back(text); }
    std::vector<std::string> lines;
};
