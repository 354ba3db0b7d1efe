#pragma once
// The replicated object of the network library: the part of every game
// object that exists on every peer, once as the creating peer's own object
// and as a replica everywhere else. It owns the packets of its slots and
// sends them through the transport it is attached to; without one (a game
// without network) sending does nothing.
#include "platform/net/Functor.h"
#include "platform/net/NetPacket.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CNetObject;

using TPacketHandler = TIFunctor1<bool, CNetPacket*>;

// What a network object needs of the transport it is attached to.
class INetTransport
{
public:
    virtual ~INetTransport() = default;
    // Queues the packet's header and body for target (-1 every other peer,
    // else a peer index); false when it cannot go anywhere.
    virtual bool transmit(CNetObject& from, const CNetPacket& packet, int16_t target) = 0;
    // The object leaves the transport (deinit, destruction).
    virtual void detach(CNetObject& object) = 0;
};

class CNetObject
{
public:
    // gid: the object id (serial << 10 | creating peer's client index);
    // hashCode: the network type, the configuration hash of the object.
    CNetObject(int32_t gid, uint32_t hashCode);
    CNetObject(const CNetObject&) = delete;
    CNetObject& operator=(const CNetObject&) = delete;
    virtual ~CNetObject();

    // Frees every packet and leaves the transport.
    virtual void clearNetResources();
    // A received packet: the creation packet is accepted as it is (true);
    // any other is copied into this object's packet of the same slot and
    // handed to that slot's handler, whose answer is returned. False for a
    // slot this object does not have.
    virtual bool parse(CNetPacket* packet);
    // Sends the packet (one of this object's) to target: -1 every other
    // peer, 0 the server, else a client index. The third value is the
    // caller's delivery class (500 throughout the game); it is not
    // interpreted here. False when the object is not attached or the packet
    // is not one of its own.
    virtual bool send(CNetPacket* packet, int16_t target, uint32_t delivery);
    // Releases every packet and leaves the transport.
    virtual void deinit();
    // The object's position as the library should see it (world metres);
    // false when the object has none.
    virtual bool takePosition(double& x, double& y, double& z)
    {
        (void)x;
        (void)y;
        (void)z;
        return false;
    }

    // Registers the next packet slot of the object: its packet type, flag
    // and handler (not owned; the caller keeps it alive until deinit). The
    // third and fourth values and the second handler are reserved and
    // ignored. Slots are numbered in registration order, so the owner's
    // object and its replicas, which register alike, agree on them.
    SNetPacketHeader* init(uint8_t type, bool flag, int32_t reserved, bool reservedFlag, TPacketHandler* handler,
                           TPacketHandler* second);
    // The packet of a header that init gave; null for any other.
    CNetPacket* getPacket(const SNetPacketHeader* header);
    // Releases the one packet of the header.
    void deinit(const SNetPacketHeader* header);

    // The client index of the peer that created the object: the low 10
    // bits of the GID as a signed number (0x3FF is -1).
    int16_t getMyIndex() const;
    uint32_t getHashCode() const { return m_uHashCode; }
    int32_t getGID() const { return m_iGID; }
    void setObjName(const char* name) { m_sName = name ? name : ""; }
    const std::string& getObjName() const { return m_sName; }
    void setObjType(uint32_t hashCode) { m_uHashCode = hashCode; }

    // Takes the object's position (takePosition) as the one the library
    // reports for it; an object without one keeps the last.
    void sendObjPosition();
    // The last position taken; false before the first.
    bool getObjPosition(double out[3]) const;

    // The header of the object's creation packet: creator, serial, hash.
    SNetPacketHeader makeCreationHeader() const;

    // Attachment to a transport (made by the transport itself).
    bool isAttached() const { return m_pTransport != nullptr; }
    INetTransport* getTransport() const { return m_pTransport; }
    void setTransport(INetTransport* transport) { m_pTransport = transport; }

private:
    struct SSlot
    {
        std::unique_ptr<CNetPacket> packet;
        TPacketHandler* handler = nullptr;
    };

    SSlot* findSlot(const SNetPacketHeader* header);

    int32_t m_iGID;
    uint32_t m_uHashCode;
    std::string m_sName;
    std::vector<SSlot> m_slots; // index = slot number; a released slot keeps its place
    INetTransport* m_pTransport = nullptr;
    double m_ObjPosition[3] = {0, 0, 0};
    bool m_bHasObjPosition = false;
};

// The library's object controller: the peer side that network objects are
// attached to, which delivers the packets that reach them and hands the
// creation packet of an object announced elsewhere to its creation handler.
// It also keeps the text of the library's last error.
class CNetObjectController : public INetTransport
{
public:
    // Receives a creation packet of an object announced by another peer.
    using CreationHandler = std::function<bool(CNetPacket*)>;

    // Joins the object to this peer; false when it is attached elsewhere or
    // its GID is already here.
    virtual bool attach(CNetObject& object) = 0;
    // Delivers what has arrived; the number of packets delivered.
    virtual int receive() = 0;
    // Null (an empty handler) clears it.
    virtual void setCreationHandler(CreationHandler handler) = 0;
    // The object of the GID attached here; null when none.
    virtual CNetObject* findObject(int32_t gid) const = 0;

    // The empty text when there is no error.
    static std::string getError();
    static void setError(const char* text);
};
