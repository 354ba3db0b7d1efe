/*
 * Runs a relay server on one thread that owns the ENet host and the connection table. A connection
 * passes through fixed stages: hello, password check unless the server is open, a place with an
 * index, then activation, after which its object frames are forwarded to the other active peers.
 * Other threads reach the loop only through the inbox filled by postMessage() and the running flag
 * that stop() clears. Connections to be dropped are first marked and then removed at the end of a
 * pass, so references and loops over the table stay valid meanwhile.
 */
#include "platform/net/NetEnetServer.h"

#include "platform/net/NetEnet.h"
#include "platform/net/NetIndex.h"

#include <algorithm>
#include <cstring>
#include <random>

using namespace NetWire;

namespace
{
// Paces more than the pings: late joins and the join guard are looked after on the same beat.
constexpr auto kPingPeriod = std::chrono::milliseconds(500);
// Pending inbox messages beyond this are refused.
constexpr size_t kInboxCapacity = 1024;

// Guards the flag and the token below. They are shared by the whole process, because the host's
// client reads them from its own thread while a server may be starting or stopping.
std::mutex g_TokenMutex;
bool g_bHasToken = false;
CNetEnetServer::Token g_Token{};

// Equal texts, in a time that does not depend on where they differ.
bool samePassword(const std::string& a, const std::string& b)
{
    // A difference in length counts from the start. The loop fills the shorter text up with zeros,
    // so without this "a" and "a" followed by a zero byte would compare equal.
    uint8_t diff = a.size() == b.size() ? 0 : 1;
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        diff |= static_cast<uint8_t>((i < a.size() ? a[i] : 0) ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}
} // namespace

CNetEnetServer::CNetEnetServer(const SNetInfo& info, const std::string& password) : m_Info(info), m_sPassword(password) {}

CNetEnetServer::~CNetEnetServer()
{
    stop();
}

void CNetEnetServer::setLocalIP(const char* address)
{
    m_sLocalAddress = address ? address : "";
}

// Leaves out untouched and returns false when no server in this process has published a token.
bool CNetEnetServer::getHostToken(Token& out)
{
    std::lock_guard<std::mutex> lock(g_TokenMutex);
    if (g_bHasToken)
        out = g_Token;
    return g_bHasToken;
}

std::string CNetEnetServer::getMyIp() const
{
    if (!m_sLocalAddress.empty())
        return m_sLocalAddress;
    return "127.0.0.1";
}

// Returns true at once if the server is already running, without looking at the new port or client
// limit. Everything the thread uses is set up before it is started, as it reads most of it without
// a lock.
bool CNetEnetServer::start(int32_t port, uint16_t maxClients)
{
    if (m_bRunning)
        return true;
    if (!NetEnet::startLayer() || port < 0 || port > 65535)
        return false;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = static_cast<enet_uint16>(port);
    // The text is tried as a numeric address first and only then resolved as a host name.
    if (!m_sLocalAddress.empty() && enet_address_set_host_ip(&address, m_sLocalAddress.c_str()) != 0 &&
        enet_address_set_host(&address, m_sLocalAddress.c_str()) != 0)
        return false;
    m_uMaxClients = std::clamp<uint16_t>(maxClients, 1, kMaxClients);
    // The host's own client takes a place of its own beside the players, and
    // connections waiting for their join have room of their own, so that
    // they never keep a player out.
    m_pHost = enet_host_create(&address, static_cast<size_t>(m_uMaxClients) + 1 + kPendingRoom, kChannelCount, 0, 0);
    if (!m_pHost)
        return false;
    ENetAddress bound;
    // With port 0 the system picks a free port, so the real one is read back from the socket.
    if (enet_socket_get_address(m_pHost->socket, &bound) == 0)
        m_Info.port = bound.port;
    else
        m_Info.port = port;
    if (m_Info.address.empty())
        m_Info.address = m_sLocalAddress;

    std::random_device random;
    for (uint8_t& b : m_Token)
        b = static_cast<uint8_t>(random());
    {
        std::lock_guard<std::mutex> lock(g_TokenMutex);
        g_Token = m_Token;
        g_bHasToken = true;
    }
    m_Guard = CNetJoinGuard(m_Policy);
    m_LastPings = Clock::now();
    // Must be true before the thread exists, since run() loops on it and would otherwise end at
    // once.
    m_bRunning = true;
    sm_bSrvInit = true;
    m_Thread = std::thread([this] { run(); });
    return true;
}

void CNetEnetServer::stop()
{
    // The exchange lets exactly one caller do the shutdown; a second call, or the destructor after
    // stop(), returns here. The thread leaves its loop at the next test and destroys the host
    // itself, so the host is gone once join() returns.
    if (!m_bRunning.exchange(false))
        return;
    if (m_Thread.joinable())
        m_Thread.join();
    {
        std::lock_guard<std::mutex> lock(g_TokenMutex);
        // Another server in the process may have published its own token since, and that one is
        // left in place.
        if (g_bHasToken && g_Token == m_Token)
            g_bHasToken = false;
    }
    sm_bSrvInit = false;
}

// May be called from any thread: the bytes are copied into the inbox and handled by the server's
// thread on its next pass. It returns false when the inbox is full or when a length comes without
// data.
bool CNetEnetServer::postMessage(uint32_t id, uint32_t length, const void* data)
{
    if (length && !data)
        return false;
    std::lock_guard<std::mutex> lock(m_InboxMutex);
    if (m_Inbox.size() >= kInboxCapacity)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_Inbox.emplace_back(id, std::vector<uint8_t>(bytes, bytes + length));
    return true;
}

void CNetEnetServer::run()
{
    while (m_bRunning)
    {
        takeInbox();
        ENetEvent event;
        // Waits 2 ms at most, which also bounds how long inbox messages and due answers lie
        // waiting on a quiet server.
        int got = enet_host_service(m_pHost, &event, 2);
        while (got > 0)
        {
            handle(event);
            got = enet_host_check_events(m_pHost, &event);
        }
        const auto now = Clock::now();
        sendDueAnswers(now);
        if (now - m_LastPings >= kPingPeriod)
        {
            m_LastPings = now;
            sendPings();
            dropLateJoins(now);
            m_Guard.prune(now);
        }
        // Comes after all the work that can mark connections, when no reference into the table is
        // in use any more.
        sweepDropped();
        enet_host_flush(m_pHost);
    }
    // The notice is sent at once and no DISCONNECT event follows, so the table is cleared by hand.
    // The queues hold peer pointers that become invalid with the host, and a later start() finds
    // them empty.
    for (auto& [peer, conn] : m_Connections)
        enet_peer_disconnect_now(peer, REASON_STOPPED);
    m_Connections.clear();
    m_DropNow.clear();
    m_DueAnswers.clear();
    m_iActive = 0;
    enet_host_destroy(m_pHost);
    m_pHost = nullptr;
}

// A connection being dropped is still found here, so its index is not given out again until it has
// left the table.
CNetEnetServer::SConnection* CNetEnetServer::byIndex(int16_t index)
{
    for (auto& [peer, conn] : m_Connections)
        if (conn.index == index)
            return &conn;
    return nullptr;
}

void CNetEnetServer::handle(const ENetEvent& event)
{
    switch (event.type)
    {
    case ENET_EVENT_TYPE_CONNECT:
        onConnect(event.peer, Clock::now());
        break;
    case ENET_EVENT_TYPE_RECEIVE:
    {
        auto found = m_Connections.find(event.peer);
        // Frames from a connection that is being dropped are ignored, but the packet below is
        // destroyed in every case.
        if (found != m_Connections.end() && !found->second.dropping)
            onFrame(found->second, event.packet->data, event.packet->dataLength, event.channelID,
                    (event.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0);
        enet_packet_destroy(event.packet);
        break;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
    {
        auto found = m_Connections.find(event.peer);
        if (found != m_Connections.end())
        {
            // Tells the others before the entry is erased. For a connection that drop() has
            // already announced this does nothing, so PEER_LEFT goes out once.
            leave(found->second);
            m_Connections.erase(found);
        }
        break;
    }
    default:
        break;
    }
}

void CNetEnetServer::onConnect(ENetPeer* peer, Clock::time_point now)
{
    const uint32_t address = peer->address.host;
    // A refused address, or one with its share of joins waiting already,
    // gets no place in the table at all.
    const size_t pendingLimit = static_cast<size_t>(std::max(m_Policy.pendingPerAddress, 0));
    if (m_Guard.isRefused(address, now) || pendingFrom(address) >= pendingLimit)
    {
        enet_peer_disconnect_now(peer, REASON_REFUSED);
        return;
    }
    SConnection conn;
    conn.peer = peer;
    conn.address = address;
    // ENet reuses its peer slots, so the same pointer can later stand for another connection.
    // Entries that wait in a queue carry the serial too and are skipped when it no longer matches.
    conn.serial = ++m_uSerials;
    conn.since = now;
    m_Connections[peer] = conn;
}

// Counts connections that are not active yet, so one that has passed the password check still uses
// up its address's share until it activates.
size_t CNetEnetServer::pendingFrom(uint32_t address) const
{
    size_t n = 0;
    for (const auto& [peer, conn] : m_Connections)
        if (conn.address == address && !conn.active && !conn.dropping)
            ++n;
    return n;
}

// Takes each frame according to the stage its connection has reached. Frames that cannot be
// decoded, or that come too early, are dropped without ending the connection.
void CNetEnetServer::onFrame(SConnection& from, const uint8_t* bytes, size_t length, uint8_t channel, bool reliable)
{
    SFrame frame;
    if (!decode(bytes, length, frame))
        return;
    // Before its hello a connection may say nothing else.
    if (!from.helloHeard)
    {
        if (frame.kind == HELLO)
            onHello(from, frame);
        return;
    }
    switch (frame.kind)
    {
    case USER_REQUEST:
        onUserRequest(from, frame);
        break;
    case USER_ANSWER:
        // Only the host's client answers user commands.
        if (from.index == 0)
            if (SConnection* asker = byIndex(frame.index); asker && asker != &from && !asker->dropping)
            {
                SFrame reply;
                reply.kind = USER_REPLY;
                // Always 1, because the password was checked in onUserRequest() before the host's
                // client was asked.
                reply.accepted = 1;
                reply.id = frame.id;
                reply.data = std::move(frame.data);
                NetEnet::sendFrame(asker->peer, reply, kReliableChannel, true);
            }
        break;
    case ACTIVATE:
        onActivate(from);
        break;
    case OBJECT:
    case REMOVE:
    {
        if (!from.active)
            break;
        // Nobody announces or removes an object of another peer.
        if (frame.kind == OBJECT && frame.header.getSlot() == SNetPacketHeader::kCreationSlot &&
            clientIndexOf(frame.header.getOwnerIndex()) != from.index)
            break;
        if (frame.kind == REMOVE && clientIndexOf(frame.gid) != from.index)
            break;
        // The original bytes are passed on with the channel and reliability they came with. Here
        // frame.index is the target the sender asked for.
        forward(from, bytes, length, frame.index, channel, reliable);
        break;
    }
    default:
        // Server-to-client kinds, and a second hello, are ignored.
        break;
    }
}

void CNetEnetServer::onHello(SConnection& from, const SFrame& frame)
{
    if (frame.version != kVersion)
    {
        dropNow(from, REASON_REFUSED);
        return;
    }
    from.helloHeard = true;
    // A joining player hears that he is heard; his index comes with the
    // join check, so that a connection that never joins takes no place.
    SFrame welcome;
    welcome.kind = WELCOME;
    welcome.index = -1;
    // Index 0 is held by one connection at a time. A second one with the right token is treated
    // like any other player and needs the password if there is one.
    if (frame.token == m_Token && !byIndex(0))
    {
        from.index = 0;
        from.authorised = true;
        welcome.index = 0;
    }
    else if (m_sPassword.empty())
        from.authorised = true;
    NetEnet::sendFrame(from.peer, welcome, kReliableChannel, true);
}

// Gives out the lowest free index from 1 up, so with 1 and 3 in use the next player gets 2; index
// 0 stays reserved for the host's client. When all are taken the connection is marked for
// dropping, and the caller must stop working on it.
bool CNetEnetServer::takePlace(SConnection& conn)
{
    for (int16_t i = 1; i <= static_cast<int16_t>(m_uMaxClients); ++i)
        if (!byIndex(i))
        {
            conn.index = i;
            SFrame welcome;
            welcome.kind = WELCOME;
            welcome.index = i;
            NetEnet::sendFrame(conn.peer, welcome, kReliableChannel, true);
            return true;
        }
    dropNow(conn, REASON_FULL);
    return false;
}

void CNetEnetServer::onUserRequest(SConnection& from, const SFrame& frame)
{
    // One check at a time: a connection waiting for a late answer asks
    // nothing more until it has it.
    if (from.answerDue)
        return;
    const bool accepted = m_sPassword.empty() || samePassword(frame.password, m_sPassword);
    SFrame reply;
    reply.kind = USER_REPLY;
    reply.accepted = accepted ? 1 : 0;
    reply.id = frame.id;
    if (!accepted)
    {
        onWrongPassword(from, reply);
        return;
    }
    from.authorised = true;
    m_Guard.onSuccess(from.address, Clock::now());
    // A player who already has an index keeps it, so repeated requests do not use up further
    // places.
    if (from.index < 0 && !takePlace(from))
        return;
    SConnection* host = byIndex(0);
    // With a host's client present, the reply is sent only when its USER_ANSWER comes back.
    // Without one, or when it is the one asking, the server replies itself with an accepted answer
    // that has no data.
    if (host && host != &from)
    {
        // The user commands are the host's client's: it answers through us.
        SFrame ask;
        ask.kind = USER_ASK;
        ask.id = frame.id;
        ask.index = from.index;
        NetEnet::sendFrame(host->peer, ask, kReliableChannel, true);
        return;
    }
    NetEnet::sendFrame(from.peer, reply, kReliableChannel, true);
}

void CNetEnetServer::onWrongPassword(SConnection& from, const SFrame& reply)
{
    const auto now = Clock::now();
    bool refused = false;
    const auto delay = m_Guard.onFailure(from.address, now, refused);
    if (refused)
    {
        // Every join of the address that is still waiting goes with it.
        for (auto& [peer, conn] : m_Connections)
            if (conn.address == from.address && !conn.active && conn.index != 0 && !conn.dropping)
                dropNow(conn, REASON_REFUSED);
        // A connection still joining was marked by the loop above and gets no reply. One that was
        // spared, being active or the host's client, is answered at once.
        if (!from.dropping)
            NetEnet::sendFrame(from.peer, reply, kReliableChannel, true);
        return;
    }
    // Blocks further requests from this connection until sendDueAnswers() clears it, so guesses
    // cannot be sent faster than the guard's delay allows.
    from.answerDue = true;
    m_DueAnswers.emplace(now + delay, SDueAnswer{from.peer, from.serial, reply});
}

void CNetEnetServer::sendDueAnswers(Clock::time_point now)
{
    // The entries are sorted by due time, so the loop can stop at the first one still in the
    // future. An answer whose connection has gone meanwhile is discarded.
    while (!m_DueAnswers.empty() && m_DueAnswers.begin()->first <= now)
    {
        const SDueAnswer due = std::move(m_DueAnswers.begin()->second);
        m_DueAnswers.erase(m_DueAnswers.begin());
        auto found = m_Connections.find(due.peer);
        if (found == m_Connections.end() || found->second.serial != due.serial || found->second.dropping)
            continue;
        found->second.answerDue = false;
        NetEnet::sendFrame(due.peer, due.reply, kReliableChannel, true);
    }
}

void CNetEnetServer::onActivate(SConnection& from)
{
    if (!from.authorised)
    {
        dropNow(from, REASON_REFUSED);
        return;
    }
    // On an open server the activation is the whole join check.
    if (from.index < 0 && !takePlace(from))
        return;
    if (from.active)
        return;
    // Set before the others are told. On PEER_JOINED they send their objects to this index, and
    // forward() delivers only to active connections.
    from.active = true;
    ++m_iActive;
    SFrame joined;
    joined.kind = PEER_JOINED;
    joined.index = from.index;
    for (auto& [peer, conn] : m_Connections)
        if (conn.active && &conn != &from)
            NetEnet::sendFrame(conn.peer, joined, kReliableChannel, true);
}

void CNetEnetServer::dropLateJoins(Clock::time_point now)
{
    // Time runs from the connect, not from the last frame, so a connection cannot stretch it by
    // sending something. dropNow() only marks the entry, which keeps this loop valid.
    for (auto& [peer, conn] : m_Connections)
        if (!conn.active && !conn.dropping && now - conn.since > m_Policy.joinTimeout)
            dropNow(conn, REASON_REFUSED);
}

void CNetEnetServer::forward(SConnection& from, const uint8_t* bytes, size_t length, int16_t target, uint8_t channel,
                             bool reliable)
{
    // The same frame with the sender's index in place of the target, in one
    // packet that every target shares.
    ENetPacket* packet = enet_packet_create(bytes, length, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet)
        return;
    // Overwrites the target, low byte first, so index 5 becomes 05 00. The index comes from the
    // table, and receivers can therefore rely on it when they check who owns an object.
    packet->data[1] = static_cast<uint8_t>(from.index);
    packet->data[2] = static_cast<uint8_t>(static_cast<uint16_t>(from.index) >> 8);
    const uint8_t sendChannel = channel < kChannelCount ? channel : kReliableChannel;
    for (auto& [peer, conn] : m_Connections)
    {
        // A target of -1 reaches every other active peer, while 4 reaches only the one with index
        // 4. The sender never gets its own frame back.
        if (!conn.active || &conn == &from || (target >= 0 && conn.index != target))
            continue;
        enet_peer_send(conn.peer, sendChannel, packet);
    }
    // ENet raises the count for each peer that takes the packet and frees it after the last one.
    // At zero nobody took it, so it is still ours to destroy.
    if (packet->referenceCount == 0)
        enet_packet_destroy(packet);
}

void CNetEnetServer::leave(SConnection& conn)
{
    if (!conn.active)
        return;
    // Cleared before the loop, so the one who leaves is not told of it, and a second call returns
    // at the test above.
    conn.active = false;
    --m_iActive;
    SFrame left;
    left.kind = PEER_LEFT;
    left.index = conn.index;
    for (auto& [peer, other] : m_Connections)
        if (other.active)
            NetEnet::sendFrame(other.peer, left, kReliableChannel, true);
}

void CNetEnetServer::drop(SConnection& conn, uint32_t reason)
{
    // The departure is told now; the connection goes when the layer ends it,
    // after what was queued for it.
    leave(conn);
    conn.authorised = false;
    conn.dropping = true;
    enet_peer_disconnect_later(conn.peer, reason);
}

// Tells the others now but leaves the entry in the table, because callers hold a reference to it
// or are looping over the table. sweepDropped() erases it at the end of the pass.
void CNetEnetServer::dropNow(SConnection& conn, uint32_t reason)
{
    leave(conn);
    conn.authorised = false;
    conn.dropping = true;
    m_DropNow.push_back(SDropNow{conn.peer, conn.serial, reason});
}

void CNetEnetServer::sweepDropped()
{
    for (const SDropNow& gone : m_DropNow)
    {
        auto found = m_Connections.find(gone.peer);
        if (found == m_Connections.end() || found->second.serial != gone.serial)
            continue;
        // Ending a connection with enet_peer_disconnect_now() raises no event, so handle() would
        // never erase this entry. If it was queued twice, the second turn no longer finds it.
        m_Connections.erase(found);
        enet_peer_disconnect_now(gone.peer, gone.reason);
    }
    m_DropNow.clear();
}

void CNetEnetServer::sendPings()
{
    SFrame pings;
    pings.kind = PINGS;
    // All active clients share one list. Round trip times are cut to 65535 ms to fit the 16 bits
    // they are sent in.
    for (auto& [peer, conn] : m_Connections)
        if (conn.active)
            pings.pings.emplace_back(conn.index, static_cast<uint16_t>(std::min<enet_uint32>(peer->roundTripTime, 65535)));
    if (pings.pings.empty())
        return;
    for (auto& [peer, conn] : m_Connections)
        if (conn.active)
            NetEnet::sendFrame(conn.peer, pings, kReliableChannel, true);
}

void CNetEnetServer::takeInbox()
{
    std::deque<std::pair<uint32_t, std::vector<uint8_t>>> inbox;
    {
        std::lock_guard<std::mutex> lock(m_InboxMutex);
        // The messages are taken out under the lock and handled after it is released, so posting
        // threads do not wait for the work. The ENet calls below thus stay on the server's thread.
        inbox.swap(m_Inbox);
    }
    for (auto& [id, data] : inbox)
    {
        int16_t index = 0;
        // The first two bytes are a client index, low byte first: 05 00 means 5. A shorter message
        // leaves index at 0, which drops nobody.
        if (data.size() >= 2)
            index = static_cast<int16_t>(data[0] | (data[1] << 8));
        switch (id)
        {
        case MSG_DROP_CLIENT:
            // The host's own client is never dropped.
            if (SConnection* conn = data.size() >= 2 && index > 0 ? byIndex(index) : nullptr)
                drop(*conn, REASON_KICKED);
            break;
        case MSG_RESET_TIMING:
            CNet::setNetPingValid(true);
            break;
        case MSG_UPLOAD_LIMIT:
        case MSG_DOWNLOAD_LIMIT:
        {
            if (data.size() < 6)
                break;
            int32_t limit = 0;
            // The limit follows the two index bytes, hence the minimum of 6 bytes. It is copied
            // because offset 2 need not be aligned for an int32_t.
            std::memcpy(&limit, data.data() + 2, 4);
            const enet_uint32 value = limit > 0 ? static_cast<enet_uint32>(limit) : 0;
            // The layer limits the whole host: a limit for one client applies to all.
            if (id == MSG_UPLOAD_LIMIT)
                enet_host_bandwidth_limit(m_pHost, m_pHost->incomingBandwidth, value);
            else
                enet_host_bandwidth_limit(m_pHost, value, m_pHost->outgoingBandwidth);
            break;
        }
        default:
            break;
        }
    }
}
