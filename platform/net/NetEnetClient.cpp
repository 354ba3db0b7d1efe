/*
 * Runs the client end of one ENet connection: connect() blocks until the link is up and greets the
 * server, activate() lets objects flow, and pump() is the path by which each later event comes in.
 * pump() passes events to handle(), which decodes frames for onFrame() or reports the end of the
 * link through lost(). Outgoing object packets go from transmit() through sendObjectFrame(). The
 * peer, the host and the active flag are shared by all of these, and since a handler may tear them
 * down, they are tested again after events are handled.
 */
#include "platform/net/NetEnetClient.h"

#include "platform/net/NetEnet.h"
#include "platform/net/NetEnetServer.h"
#include "platform/net/NetPacketDepot.h"

#include <cstdlib>
#include <cstring>

using namespace NetWire;

namespace
{
constexpr int32_t kDefaultPort = 28000;
constexpr uint32_t kConnectWaitMs = 3000;
constexpr uint32_t kDisconnectWaitMs = 1000;
} // namespace

CNetEnetClient::CNetEnetClient(const SNetInfo& info, bool hostClient, bool ownProcessIndex)
    : m_Info(info), m_bHostClient(hostClient), m_bOwnProcessIndex(ownProcessIndex)
{
    if (m_bOwnProcessIndex)
    {
        // The pointer that was there is remembered, and the destructor puts it back only if sm_p
        // still points at this client's index, so a client made later that installed its own is
        // not displaced.
        m_pPreviousIndex = CGNetIndex::sm_p;
        CGNetIndex::sm_p = &m_Index;
    }
}

CNetEnetClient::~CNetEnetClient()
{
    m_pConnectionLost = m_pDisconnection = m_pRemoteDisconnection = nullptr;
    release();
    // Objects still attached stay alive without a transport.
    for (auto& [gid, object] : m_Objects)
        object->setTransport(nullptr);
    m_Objects.clear();
    if (m_bOwnProcessIndex && CGNetIndex::sm_p == &m_Index)
        CGNetIndex::sm_p = m_pPreviousIndex;
}

void CNetEnetClient::setLocalIP(const char* address)
{
    m_sLocalAddress = address ? address : "";
}

// Splits the text at its last colon and passes both parts to the other overload. "game:28001"
// gives host "game" and port 28001, "game" alone takes the default port, and ":28001" means
// localhost. A colon with nothing after it is refused.
bool CNetEnetClient::connect(const char* address)
{
    if (!address)
        return false;
    std::string host = address;
    int32_t port = kDefaultPort;
    const size_t colon = host.rfind(':');
    if (colon != std::string::npos)
    {
        const std::string digits = host.substr(colon + 1);
        char* end = nullptr;
        const long value = std::strtol(digits.c_str(), &end, 10);
        // strtol stops at the first character that is not part of the number, so "28000x" leaves
        // end on the x and is refused. Zero, negative values and anything above 65535 are refused
        // as well.
        if (digits.empty() || *end != 0 || value <= 0 || value > 65535)
            return false;
        port = static_cast<int32_t>(value);
        host.resize(colon);
    }
    return connect(host.empty() ? "localhost" : host.c_str(), port);
}

// Blocks the caller for up to kConnectWaitMs. It refuses to run while a peer exists, so a live
// connection must be ended with disconnect() first. True means only that the link is up and the
// hello is sent; the index arrives later in a WELCOME frame.
bool CNetEnetClient::connect(const char* host, int32_t port)
{
    if (!host || port <= 0 || port > 65535 || m_pPeer || !NetEnet::startLayer())
        return false;
    // After a lost connection the peer is null but the old host is still there, because lost()
    // does not destroy it. It has to go before m_pHost is overwritten below.
    release();
    ENetAddress local;
    local.host = ENET_HOST_ANY;
    local.port = 0;
    if (!m_sLocalAddress.empty() && enet_address_set_host_ip(&local, m_sLocalAddress.c_str()) != 0)
        return false;
    // One peer is enough, since a client talks to its server alone. Port 0 lets the system choose
    // the local port, and the stored traffic limits apply from the start.
    m_pHost = enet_host_create(m_sLocalAddress.empty() ? nullptr : &local, 1, kChannelCount, m_uInLimit, m_uOutLimit);
    if (!m_pHost)
        return false;
    ENetAddress remote;
    remote.port = static_cast<enet_uint16>(port);
    if (enet_address_set_host(&remote, host) != 0)
    {
        release();
        return false;
    }
    // This only starts the handshake. The connection exists once the CONNECT event comes out of
    // the loop below, so m_pPeer stays null until then.
    ENetPeer* peer = enet_host_connect(m_pHost, &remote, kChannelCount, 0);
    if (!peer)
    {
        release();
        return false;
    }
    ENetEvent event;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectWaitMs);
    bool connected = false;
    // Serves the host in slices of 10 ms, so the deadline is overrun by about one slice at most. A
    // DISCONNECT event ends the wait early, and a packet that arrives here is destroyed because
    // the receiver owns it.
    while (!connected && std::chrono::steady_clock::now() < until)
    {
        if (enet_host_service(m_pHost, &event, 10) > 0)
        {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                connected = true;
            else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                break;
        }
    }
    if (!connected)
    {
        // release() looks only at m_pPeer, which is not set yet, so the half-open peer is reset
        // here before its host is destroyed.
        enet_peer_reset(peer);
        release();
        return false;
    }
    m_pPeer = peer;
    // A previous disconnect() leaves this flag true. If it stayed so, lost() would return before
    // calling any handler for the new connection.
    m_bLeaving = false;
    m_bHelloAnswered = false;
    m_Index.set(-1);
    // The hello must be the first frame, because the server ignores everything else from a
    // connection until it has heard one. The host's own client adds the token, which is what earns
    // it index 0.
    SFrame hello;
    hello.kind = HELLO;
    if (m_bHostClient)
        CNetEnetServer::getHostToken(hello.token);
    NetEnet::sendFrame(m_pPeer, hello, kReliableChannel, true);
    enet_host_flush(m_pHost);
    return true;
}

// Can be called in any state, also twice. With a peer it asks for an orderly disconnect and serves
// the host for up to kDisconnectWaitMs until that is confirmed, then resets the peer if it was
// not. Attached objects and kept packets stay, so a later connect() and activate() announce them
// again.
void CNetEnetClient::release()
{
    if (m_pPeer)
    {
        // Leaving on our own: no handler runs.
        m_bLeaving = true;
        enet_peer_disconnect(m_pPeer, REASON_NONE);
        ENetEvent event;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDisconnectWaitMs);
        while (m_pPeer && std::chrono::steady_clock::now() < until && enet_host_service(m_pHost, &event, 10) >= 0)
        {
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                m_pPeer = nullptr;
            event.type = ENET_EVENT_TYPE_NONE;
        }
        if (m_pPeer)
            enet_peer_reset(m_pPeer);
        m_pPeer = nullptr;
    }
    // The host goes last, since ENet keeps the peers in memory that belongs to it.
    if (m_pHost)
        enet_host_destroy(m_pHost);
    m_pHost = nullptr;
    m_bActive = false;
    m_Pings.clear();
}

void CNetEnetClient::disconnect()
{
    release();
}

void CNetEnetClient::recv(float)
{
    pump(0);
}

int CNetEnetClient::receive()
{
    return pump(0);
}

void CNetEnetClient::flush()
{
    if (m_pHost)
        enet_host_flush(m_pHost);
}

// Waits up to waitMs for the first event and then drains those already queued without waiting
// again. The result counts the creations, object packets and removals handed on, not every frame
// received.
int CNetEnetClient::pump(uint32_t waitMs)
{
    m_iDelivered = 0;
    if (!m_pHost)
        return 0;
    ENetEvent event;
    int got = enet_host_service(m_pHost, &event, waitMs);
    // A handler may end the connection (and the host with it).
    while (got > 0)
    {
        handle(event);
        if (!m_pHost)
            break;
        got = enet_host_check_events(m_pHost, &event);
    }
    // Answers that handlers queued during this pump leave now rather than with the next one.
    if (m_pHost)
        enet_host_flush(m_pHost);
    return m_iDelivered;
}

void CNetEnetClient::handle(const ENetEvent& event)
{
    switch (event.type)
    {
    case ENET_EVENT_TYPE_RECEIVE:
    {
        SFrame frame;
        const bool ok = decode(event.packet->data, event.packet->dataLength, frame);
        // Freed before the frame is acted on, so it is freed exactly once, whether decoding failed
        // or a handler goes on to destroy the host.
        enet_packet_destroy(event.packet);
        if (ok)
            onFrame(frame);
        break;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
        if (event.peer == m_pPeer)
            lost(event.data);
        break;
    default:
        break;
    }
}

// The state is cleared before the handler runs, so inside it isConnected() is already false and
// connect() does not refuse because of a remaining peer. The host is left for the next release().
void CNetEnetClient::lost(uint32_t reason)
{
    m_pPeer = nullptr;
    m_bActive = false;
    m_Pings.clear();
    if (m_bLeaving)
        return;
    // A reason means the server closed the connection; none, that it was lost.
    Handler* handler = reason != REASON_NONE ? m_pDisconnection : m_pConnectionLost;
    if (handler)
        (*handler)();
}

void CNetEnetClient::onFrame(SFrame& frame)
{
    switch (frame.kind)
    {
    case WELCOME:
        // -1: the hello was heard, the index comes with the join check.
        m_bHelloAnswered = true;
        // A player usually gets two of these: first -1 in answer to the hello, then for example 3
        // once the server has given him a place. The -1 leaves the index as it is.
        if (frame.index >= 0)
            m_Index.set(frame.index);
        break;
    case USER_ASK:
    {
        auto found = m_UserCommands.find(frame.id);
        SFrame answer;
        answer.kind = USER_ANSWER;
        answer.id = frame.id;
        // The index names the client that asked. It is sent back unchanged because the server uses
        // it to find whom to pass the answer to. An answer goes out even without a provider or a
        // buffer, with empty data, so the asker does not sit out its timeout.
        answer.index = frame.index;
        if (found != m_UserCommands.end() && found->second.provider)
            if (const SNetBuffer* buffer = (*found->second.provider)())
            {
                const size_t length = std::min<size_t>(buffer->length, SNetBuffer::kCapacity);
                answer.data.assign(buffer->data, buffer->data + length);
            }
        NetEnet::sendFrame(m_pPeer, answer, kReliableChannel, true);
        break;
    }
    case USER_REPLY:
        m_Reply = std::move(frame);
        m_bHaveReply = true;
        break;
    case PEER_JOINED:
        // Only the newcomer is addressed, as the others have these objects already. A client that
        // is not active yet skips this, because activate() will announce everything to everyone.
        if (m_bActive && frame.index != clientIndexOf(m_Index.get()))
            announceOwn(frame.index);
        break;
    case PEER_LEFT:
        m_Pings.erase(frame.index);
        // Set before the handler runs, so that the handler can ask getCurrRemouteIndex() who left.
        m_iCurrRemote = frame.index;
        if (m_pRemoteDisconnection)
            (*m_pRemoteDisconnection)();
        break;
    case PINGS:
        // Each list replaces the one before it, so a peer the server no longer reports has no ping
        // here.
        m_Pings.clear();
        for (const auto& [index, ms] : frame.pings)
            m_Pings[index] = ms;
        break;
    case OBJECT:
    {
        CNetPacket packet(frame.header);
        packet.assignBody(frame.data.data(), frame.data.size());
        // In a forwarded frame this is the sender's index, which the server wrote over the target.
        // The ownership checks below rely on that.
        packet.setSenderIndex(frame.index);
        if (frame.header.getSlot() == SNetPacketHeader::kCreationSlot)
        {
            // Only the owner announces its object, and once per GID here.
            if (clientIndexOf(frame.header.getOwnerIndex()) != frame.index || findObject(frame.header.getGID()))
                break;
            if (m_onCreate)
                m_onCreate(&packet);
            else
                CNetPacketDepot::get().create(&packet);
            ++m_iDelivered;
        }
        else if (CNetObject* object = findObject(frame.header.getGID()))
        {
            object->parse(&packet);
            ++m_iDelivered;
        }
        break;
    }
    case REMOVE:
        if (clientIndexOf(frame.gid) == frame.index && findObject(frame.gid))
        {
            CNetPacketDepot::get().remove(static_cast<uint32_t>(frame.gid), this);
            ++m_iDelivered;
        }
        break;
    default:
        break;
    }
}

void CNetEnetClient::activate()
{
    if (!m_pPeer || m_bActive)
        return;
    SFrame frame;
    frame.kind = ACTIVATE;
    // Goes out ahead of the announcements, since the server forwards objects only for connections
    // it has marked active.
    NetEnet::sendFrame(m_pPeer, frame, kReliableChannel, true);
    m_bActive = true;
    // Objects made before activation were never announced.
    announceOwn(-1);
    flush();
}

void CNetEnetClient::setMaxRecvTraffic(int32_t bytesPerSecond)
{
    // Zero and negative values both become 0, which ENet takes as no limit. The value is stored as
    // well, so a limit set before connect() is used when the host is created.
    m_uInLimit = bytesPerSecond > 0 ? static_cast<uint32_t>(bytesPerSecond) : 0;
    if (m_pHost)
        enet_host_bandwidth_limit(m_pHost, m_uInLimit, m_uOutLimit);
}

void CNetEnetClient::setMaxSendTraffic(int32_t bytesPerSecond)
{
    m_uOutLimit = bytesPerSecond > 0 ? static_cast<uint32_t>(bytesPerSecond) : 0;
    if (m_pHost)
        enet_host_bandwidth_limit(m_pHost, m_uInLimit, m_uOutLimit);
}

void CNetEnetClient::initUserCommand(const char* name, uint8_t id, Provider* provider, const char*)
{
    // The password is checked by the server, which holds the same one.
    m_UserCommands[id] = SUserCommandEntry{name ? name : "", provider};
}

// Blocks for up to m_ReplyTimeout while pumping, so object packets and handlers run inside this
// call. Without a peer, on a failed send, on a timeout or when the connection is lost, the default
// result is returned.
SNetUserCommand CNetEnetClient::requestUserData(uint8_t id, const char* password)
{
    SNetUserCommand result;
    if (!m_pPeer)
        return result;
    SFrame request;
    request.kind = USER_REQUEST;
    request.id = id;
    request.password = password ? password : "";
    if (!NetEnet::sendFrame(m_pPeer, request, kReliableChannel, true))
        return result;
    // Drops a reply left over from an earlier request that timed out, so it cannot be taken for
    // this one. In the loop a reply with another id is dropped in the same way.
    m_bHaveReply = false;
    const auto until = std::chrono::steady_clock::now() + m_ReplyTimeout;
    while (m_pPeer && std::chrono::steady_clock::now() < until)
    {
        pump(5);
        if (m_bHaveReply && m_Reply.id == id)
            break;
        m_bHaveReply = false;
    }
    if (!m_bHaveReply)
        return result;
    m_bHaveReply = false;
    result.accepted = m_Reply.accepted;
    result.length = static_cast<uint16_t>(m_Reply.data.size());
    result.data = std::move(m_Reply.data);
    return result;
}

int32_t CNetEnetClient::getPing(int16_t index) const
{
    // Our own ping is read live from the peer. Those of others come from the last PINGS frame, and
    // -1 means that nothing is known.
    if (index == -1 || index == clientIndexOf(m_Index.get()))
        return m_pPeer ? static_cast<int32_t>(m_pPeer->roundTripTime) : -1;
    auto found = m_Pings.find(index);
    return found == m_Pings.end() ? -1 : found->second;
}

// Fails if the object already has a transport or its GID is taken here. Only a pointer is stored,
// so the object must be detached before it is destroyed. One attached before activation is
// announced by activate().
bool CNetEnetClient::attach(CNetObject& object)
{
    if (object.getTransport() || m_Objects.count(object.getGID()))
        return false;
    m_Objects[object.getGID()] = &object;
    object.setTransport(this);
    if (m_bActive && object.getMyIndex() == clientIndexOf(m_Index.get()))
    {
        const SNetPacketHeader header = object.makeCreationHeader();
        sendObjectFrame(header, nullptr, 0, -1);
    }
    return true;
}

void CNetEnetClient::detach(CNetObject& object)
{
    auto found = m_Objects.find(object.getGID());
    // Another object may be registered under the same GID. Its entry and kept packets are left
    // alone, and only this object's link to the client is cut.
    if (found == m_Objects.end() || found->second != &object)
    {
        if (object.getTransport() == this)
            object.setTransport(nullptr);
        return;
    }
    m_Objects.erase(found);
    object.setTransport(nullptr);
    // Keys are pairs of GID and slot, so the range from slot 0 to slot 0xFF covers everything kept
    // for this object.
    m_Kept.erase(m_Kept.lower_bound({object.getGID(), 0}), m_Kept.upper_bound({object.getGID(), 0xFF}));
    if (m_bActive && m_pPeer && object.getMyIndex() == clientIndexOf(m_Index.get()))
    {
        SFrame frame;
        frame.kind = REMOVE;
        frame.index = -1;
        frame.gid = object.getGID();
        NetEnet::sendFrame(m_pPeer, frame, kReliableChannel, true);
    }
}

bool CNetEnetClient::transmit(CNetObject& from, const CNetPacket& packet, int16_t target)
{
    if (from.getTransport() != this)
        return false;
    const SNetPacketHeader& header = *packet.header();
    if (header.getType() == 3 || header.getFlag())
    {
        // Stored before the connection is looked at, so state sent while inactive is not lost: the
        // call returns false, but announceOwn() sends the packet later. A newer packet for the
        // same slot replaces the older one.
        SKept& kept = m_Kept[{from.getGID(), header.getSlot()}];
        kept.header = header;
        kept.body.assign(packet.data(), packet.data() + packet.size());
    }
    if (!m_bActive || !m_pPeer)
        return false;
    return sendObjectFrame(header, packet.data(), packet.size(), target);
}

bool CNetEnetClient::sendObjectFrame(const SNetPacketHeader& header, const uint8_t* body, size_t length, int16_t target)
{
    if (!m_pPeer)
        return false;
    // The frame is built in the packet itself: a kind, the target, the header, the body.
    const uint8_t type = header.getSlot() == SNetPacketHeader::kCreationSlot ? 0 : header.getType();
    const size_t size = 3 + SNetPacketHeader::kSize + (body ? length : 0);
    // With null data ENet allocates the space without filling it, which spares a second buffer.
    // Creation packets count as type 0 here whatever their header says, and that decides both the
    // reliability and the channel.
    ENetPacket* packet = enet_packet_create(nullptr, size, NetEnet::reliableOf(type) ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet)
        return false;
    uint8_t* out = packet->data;
    out[0] = OBJECT;
    // The target goes low byte first: 258 becomes 02 01, and -1, meaning everybody else, becomes
    // FF FF. The server overwrites exactly these two bytes when it forwards the frame.
    out[1] = static_cast<uint8_t>(target);
    out[2] = static_cast<uint8_t>(static_cast<uint16_t>(target) >> 8);
    std::memcpy(out + 3, header.m_bytes.data(), SNetPacketHeader::kSize);
    if (body && length)
        std::memcpy(out + 3 + SNetPacketHeader::kSize, body, length);
    return NetEnet::sendPacket(m_pPeer, NetEnet::channelOf(type), packet);
}

void CNetEnetClient::announceOwn(int16_t target)
{
    const int16_t own = clientIndexOf(m_Index.get());
    for (auto& [gid, object] : m_Objects)
    {
        if (object->getMyIndex() != own)
            continue;
        // The creation goes first because a receiver drops packets for a GID it does not know. The
        // kept packets follow in slot order, as the map sorts by GID and then by slot.
        sendObjectFrame(object->makeCreationHeader(), nullptr, 0, target);
        for (auto it = m_Kept.lower_bound({gid, 0}); it != m_Kept.end() && it->first.first == gid; ++it)
            sendObjectFrame(it->second.header, it->second.body.data(), it->second.body.size(), target);
    }
}

CNetObject* CNetEnetClient::findObject(int32_t gid) const
{
    auto found = m_Objects.find(gid);
    return found == m_Objects.end() ? nullptr : found->second;
}
