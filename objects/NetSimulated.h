#pragma once
// The replicated object: a simulated object that exists on every peer of a
// network game, as the creating peer's own object and as a replica
// everywhere else. A replicated class registers its packet slots (a handler
// of its own and the network library's packet) in registerPackets and sends
// through the slot's packet; the slot formats belong to those classes.
#include "objects/Simulated.h"

#include "platform/net/NetObject.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace SimulationSystem
{
class CNetSimulated : public CSimulated, public CNetObject
{
public:
    static constexpr int kPacketSlots = 33;
    // The sendPacket target of every peer, and the delivery class the game
    // sends every packet with.
    static constexpr int16_t kAllPeers = -1;
    static constexpr uint32_t kDelivery = 500;

    struct SPacketSlot
    {
        TPacketHandler* handler = nullptr; // owned through the handler list
        CNetPacket* packet = nullptr;      // owned by the network object part
    };

    // networkType: the configuration hash the replicas are built from.
    CNetSimulated(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);
    ~CNetSimulated() override;

    // The simulated init, then the network object is named after
    // "class_name" and the slots are registered. False when the base fails;
    // nothing is registered then.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // netDeinit, then the simulated uninit.
    bool uninit() override;
    // Counts the tick, then runs the simulated step.
    void simulate(float timeStep) override;
    // Releases the packets of every registered slot and deletes the
    // handlers. The slot entries must not be used afterwards.
    virtual void netDeinit();
    // Each replicated class registers its slots here.
    virtual void registerPackets() {}
    // Sends the slot's packet to target (kAllPeers: every peer) with the
    // delivery class (kDelivery throughout the game).
    virtual bool sendPacket(const SPacketSlot& slot, int16_t target, uint32_t delivery);
    // Whether the object's state is worth sending: true while enabled, and
    // once more right after it was disabled.
    virtual bool takeChangedFlag();

    // The slot (0 to 32) while the network object is attached to a network,
    // else one shared empty entry; an index outside the table gives the
    // empty entry too.
    const SPacketSlot* getPacketSlot(int index) const;
    // The packet of slot index written by write(packet) between its open
    // and close, then sent to target (every peer when not given); nothing
    // is written or sent when the slot has no packet (false).
    template <class Write> bool sendSlotPacket(int index, Write&& write)
    {
        return sendSlotPacket(index, kAllPeers, std::forward<Write>(write));
    }
    template <class Write> bool sendSlotPacket(int index, int16_t target, Write&& write)
    {
        const SPacketSlot* slot = getPacketSlot(index);
        if (!slot || !slot->packet)
            return false;
        slot->packet->open();
        write(*slot->packet);
        slot->packet->close();
        return sendPacket(*slot, target, kDelivery);
    }

    // Registers slot index: a handler calling method on object with the
    // received packet, and a packet of that type and flag. A slot
    // registered twice keeps the second registration; both handlers stay
    // in the handler list. False for an index outside 0 to 32 or when the
    // network object refuses another packet.
    template <class T>
    bool registerPacketSlot(int index, T* object, bool (T::*method)(CNetPacket*), uint8_t packetType, bool flag)
    {
        if (index < 0 || index >= kPacketSlots)
            return false;
        if (!m_pHandlers)
            m_pHandlers = std::make_unique<std::vector<std::unique_ptr<ISmart>>>();
        auto* functor = new TCFunctor1<T, bool, CNetPacket*>(object, method, false);
        m_pHandlers->push_back(std::make_unique<TCSmart<TPacketHandler>>(functor));
        SNetPacketHeader* header = CNetObject::init(packetType, flag, 0, false, functor, nullptr);
        CNetPacket* packet = header ? getPacket(header) : nullptr;
        if (!packet)
            return false;
        m_Slots[index] = SPacketSlot{functor, packet};
        return true;
    }

    const char* getRuntimeClassName() const override { return "class SimulationSystem::CNetSimulated"; }

    // Both bases carry the object id; it is one and the same.
    int32_t getGID() const { return CGameObject::getGID(); }
    int32_t getTickCount() const { return m_iTicks; }
    // Where the tick count lies, for a walk that asks a body's lines ahead.
    const int32_t* tickCountPlace() const { return &m_iTicks; }
    float& replicaTime() { return m_fReplicaTime; }
    size_t getHandlerCount() const { return m_pHandlers ? m_pHandlers->size() : 0; }

private:
    std::unique_ptr<std::vector<std::unique_ptr<ISmart>>> m_pHandlers;
    std::array<SPacketSlot, kPacketSlots> m_Slots{};
    int32_t m_iTicks = 0;
    float m_fReplicaTime = 0;
};
} // namespace SimulationSystem
