#pragma once
// Two peers of one network game in one process: each peer's host and the
// land objects it owns or holds copies of, the copies built from their
// creation packets; a step runs the peer's objects as the simulation thread
// does.
#include "LandTestWorld.h"

#include "platform/net/NetIndex.h"
#include "platform/net/NetLoopback.h"
#include "platform/net/NetPacket.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

template <class T = CTestLand>
class TLandPeer
{
public:
    // config: the configuration text of every object of the peer.
    TLandPeer(CNetLoopback& medium, int16_t index, const char* config = "attach 2 { }\n")
        : m_Config(config), m_pNet(medium.addPeer(index))
    {
        m_pNet->setCreationHandler([this](CNetPacket* packet) { return createCopy(packet); });
    }
    ~TLandPeer()
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            (*it)->object.uninit();
            m_pNet->detach((*it)->object);
        }
    }
    T& own(int32_t gid) { return add(gid, false).object; }
    T* find(int32_t gid)
    {
        for (auto& o : m_Objects)
            if (o->object.getGID() == gid)
                return &o->object;
        return nullptr;
    }
    void step()
    {
        CGNetIndex::sm_p = &m_pNet->getIndex();
        m_pNet->receive();
        if (m_bReplicate)
            host.now += 0.02;
        for (auto& o : m_Objects)
        {
            o->object.simulate(0.02f);
            if (!o->object.getParent())
                o->object.updateWorldTransforms();
            if (m_bReplicate && !o->object.isNetReplica())
                o->object.sendNetworkState();
            o->object.rotateRenderRecords();
        }
    }

    // The owned objects send their motion, arguments and commands each
    // step, as the thread does in a network game.
    void replicate()
    {
        m_bReplicate = true;
        host.networkMode = 1;
    }

    CLandHost host;

private:
    struct SObject
    {
        SObject(SimulationSystem::ISimulationHost& host, int32_t gid) : object(gid, &host) {}
        CFGREADER reader;
        T object;
    };
    SObject& add(int32_t gid, bool replica)
    {
        m_Objects.push_back(std::make_unique<SObject>(host, gid));
        SObject& o = *m_Objects.back();
        o.reader.ParseText(m_Config.c_str(), m_Config.size(), "land.txt");
        if (replica)
            o.object.setNetReplica();
        m_pNet->attach(o.object);
        o.object.init(&o.reader, SimulationSystem::SObjectAttr{});
        host.add(&o.object);
        return o;
    }
    bool createCopy(CNetPacket* packet)
    {
        SObject& o = add(packet->header()->getGID(), true);
        return o.object.parse(packet);
    }

    std::string m_Config;
    bool m_bReplicate = false;
    CNetLoopbackPeer* m_pNet;
    std::vector<std::unique_ptr<SObject>> m_Objects;
};

struct SIndexGuard
{
    CNetIndex* saved = CGNetIndex::sm_p;
    ~SIndexGuard() { CGNetIndex::sm_p = saved; }
};

