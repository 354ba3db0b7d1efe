// The game-mission messages between machines: the sender (a message to the
// own client index is handled at once, any other travels in packet slot
// 16), the packet's receiver, and the dispatch by kind. The receiver trusts
// the connection for who sent a packet, handles the kinds only the server
// sends only from the server and the kinds addressed to the server only on
// the server.
#include "simulation/GameMission.h"

#include "simulation/SimulationThread.h"

#include "ai/ground/TankCommandRequests.h"

#include "objects/Bot.h"
#include "objects/CommandMonitor.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/core/Print.h"
#include "platform/net/NetIndex.h"
#include "platform/net/NetPacket.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
using MissionManagerSpace::SWorldMessage;

// Packet types of the mission's slots.
constexpr uint8_t kStatePacketType = 3;
// Packet types are not unique among the slots: state, map objects and MCU states share 3, so the
// type alone does not tell them apart.
constexpr uint8_t kMessagePacketType = 4;
constexpr uint8_t kMcuStatesPacketType = 3;
constexpr uint8_t kMapObjectsPacketType = 3;
constexpr uint8_t kViewPacketType = 8;

// Local flag of a body the local player sits in.
constexpr uint32_t BODY_LOCAL_PLAYER_SEAT = 0x2;
// Offset of the relay target inside the game thread's relay payload.
constexpr size_t kRelayTargetOffset = 8;

// A message with no size counts as having no data, so callers get null even when its pointer is
// set.
const uint8_t* bytesOf(const SStructMessage& message)
{
    return message.size > 0 ? static_cast<const uint8_t*>(message.data) : nullptr;
}

} // namespace

// Wraps the caller's block without copying it, so the message is good only while that block lives.
// A null block forces the size to 0, whatever size was passed.
SStructMessage CGameMission::missionMessage(int32_t kind, int32_t a, int32_t b, const void* data, size_t size)
{
    SStructMessage message;
    message.kind = kind;
    message.param1 = a;
    message.param2 = b;
    message.data = const_cast<void*>(data); // sent or handled before the caller's block goes
    message.size = data ? static_cast<int32_t>(size) : 0;
    return message;
}

// Settles this machine's index before the slots are registered, since their handlers compare
// against it. The index is cut to ten bits, 0 to 1023, the same width as the low bits of an object
// id it is matched with. In network mode 0 it keeps the value it had.
void CGameMission::registerPackets()
{
    // A network game's own index comes from the network library.
    if (getOwner() && getOwner()->getNetworkMode() != 0)
        m_iOwnNetIndex = static_cast<int16_t>(CGNetIndex::sm_p->get() & 0x3FF);
    registerPacketSlot(MISSION_SLOT_STATE, this, &CGameMission::onStatePacket, kStatePacketType, true);
    registerPacketSlot(MISSION_SLOT_MESSAGES, this, &CGameMission::onGameMissionPacket, kMessagePacketType, false);
    registerPacketSlot(MISSION_SLOT_MAP_OBJECTS, this, &CGameMission::onMapObjectsPacket, kMapObjectsPacketType, false);
    registerPacketSlot(MISSION_SLOT_MCU_STATES, this, &CGameMission::onMcuStatesPacket, kMcuStatesPacketType, false);
    registerPacketSlot(MISSION_SLOT_VIEW, this, &CGameMission::onViewPacket, kViewPacketType, false);
}

int32_t CGameMission::ownIndex() const
{
    return m_iOwnNetIndex;
}

// For this machine's own index the handler runs inside the call, so the mission may have changed
// by the time it returns. After a message to any other index the player names are posted and both
// kinds of vote are checked; a message to itself skips that.
void CGameMission::deliverGameMissionMessage(int32_t client, const SStructMessage& message)
{
    if (client == ownIndex())
    {
        onGameMissionMessage(client, message);
        return;
    }
    sendGameMissionMessage(client, message);
    postPlayerNames();
    checkBanVotes();
    checkKickVotes();
}

void CGameMission::sendGameMissionMessage(int32_t client, const SStructMessage& message)
{
    const SPacketSlot* slot = getPacketSlot(MISSION_SLOT_MESSAGES);
    if (!slot->packet)
        return;
    SGameMissionEnvelope envelope;
    envelope.target = client;
    envelope.sender = ownIndex();
    envelope.kind = message.kind;
    envelope.a = message.param1;
    envelope.b = message.param2;
    const size_t size = messageDataSize(message);
    // An oversized message is logged and dropped whole; it is not cut or split here.
    if (size > kMaxGameMissionData)
    {
        CGPrintf("game-mission message %d of %zu bytes is too long to send\n", message.kind, size);
        return;
    }
    envelope.data.assign(bytesOf(message), bytesOf(message) + size);
    const std::vector<uint8_t> bytes = encodeGameMissionPacket(envelope);
    // The slot's one packet object is reused, so each message opens, fills and closes it before
    // sending.
    slot->packet->open();
    slot->packet->add(bytes.size(), bytes.data());
    slot->packet->close();
    sendPacket(*slot, static_cast<int16_t>(client), kDelivery);
}

bool CGameMission::onGameMissionPacket(CNetPacket* packet)
{
    if (!packet)
        return true;
    SGameMissionEnvelope envelope;
    if (decodeGameMissionPacket(packet->data(), packet->size(), ownIndex(), envelope) != EEnvelopeRead::OK)
        return true;
    // Who sent it is the connection's to say; a packet naming another
    // sender is a forgery and changes nothing.
    const int16_t connection = packet->getSenderIndex();
    if (connection >= 0 && (envelope.sender & 0x3FF) != (connection & 0x3FF))
        return true;
    // Ten bits are kept because handlers compare the sender with the low bits of object ids: 1025
    // becomes 1.
    const int32_t sender = connection >= 0 ? (connection & 0x3FF) : (envelope.sender & 0x3FF);
    // The message borrows the envelope's bytes, which are gone when this function ends, so a
    // handler that keeps data has to copy it.
    const SStructMessage message =
        missionMessage(envelope.kind, envelope.a, envelope.b, envelope.data.empty() ? nullptr : envelope.data.data(),
                  envelope.data.size());
    onGameMissionMessage(sender, message);
    return true;
}

// Posts to the out queue and, while a track is being recorded, also puts the message in
// m_TrackMessages. Code that calls postOut directly, as postPlayerNames does, leaves out that
// second step.
void CGameMission::postMissionMessage(int32_t kind, int32_t a, int32_t b, const void* data, int32_t size)
{
    postOut(kind, a, b, data, size);
    const CSimulationThread* owner = thread();
    const IRecorderFactory* track = owner ? owner->getRecorderFactory() : nullptr;
    if (track && track->isRecording()) // the queue copies the block
        m_TrackMessages.PostOutMessage(missionMessage(kind, a, b, data, size > 0 ? static_cast<size_t>(size) : 0));
}

// Messages from the network and those a machine delivers to itself both come through here, so the
// same sender rule holds for both. The first switch decides whether the sender or this machine's
// role permits the kind; the second does the work. A new kind needs a sender rule as well as a
// case below.
void CGameMission::onGameMissionMessage(int32_t sender, const SStructMessage& message)
{
    switch (gameMissionSenderRule(message.kind))
    {
    case EGameMissionSender::NONE:
        return;
    case EGameMissionSender::SERVER_ONLY:
        if (sender != getOwnerIndex())
            return;
        break;
    case EGameMissionSender::TO_SERVER:
        if (!isServerSide())
            return;
        break;
    case EGameMissionSender::ANY:
        break;
    }
    const uint8_t* data = bytesOf(message);
    const size_t size = messageDataSize(message);
    ISimulationHost* host = getOwner();
    switch (message.kind)
    {
    case GMM_CREATE_OBJECT:
    case GMM_SET_GROUP:
    case GMM_GROUP_EXCLUDE:
    case GMM_BULLET_HITS:
    case GMM_EXPLOSION_HITS:
        onWorldMessage(sender, message);
        break;
    case GMM_OBJECT_INFO:
        requestReport();
        sendStatePacket();
        break;
    // The low ten bits of an object id hold the index of the machine that made it: 5123 is 5 *
    // 1024 + 3, so it belongs to index 3. The reply map then leads from param2 to the new object's
    // id.
    case GMM_OBJECT_CREATED:
        // A machine reports only craft it created itself.
        if ((message.param1 & 0x3FF) == sender)
            m_ReplyMap[message.param2] = message.param1;
        break;
    case GMM_DELIVER_MSP:
    {
        auto* body = host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(message.param1)) : nullptr;
        if (!body)
            break;
        const SWorldMessage record = readDeliveredScenario(data, size);
        body->onMissionCommand(message.param2, reinterpret_cast<const SScenarioMessage*>(record.bytes));
        break;
    }
    case GMM_ROUTE_MSP:
    {
        auto* body = host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(message.param1)) : nullptr;
        // A machine reports the events of its own objects only.
        if (!body || (body->getGID() & 0x3FF) != sender)
            break;
        int32_t uniqueId = 0;
        const SWorldMessage record = readRoutedScenario(data, size, uniqueId);
        routeMspMessage(uniqueId, body, message.param2, &record);
        break;
    }
    case GMM_CONSOLE_TEXT:
        // param1 is the text's length with its closing zero, so a text of two letters has 3. The
        // tests on that length and on the last byte keep the print inside the block.
        if (message.param1 > 0 && static_cast<size_t>(message.param1) <= size && data[message.param1 - 1] == 0)
            CGPrintf("Message from #%i: %s\n", sender, reinterpret_cast<const char*>(data));
        break;
    case GMM_FORWARD_DATA:
        postMissionMessage(OUT_MSG_FORWARD_DATA, 0, 0, data, static_cast<int32_t>(size));
        break;
    case GMM_TANK_COMMAND:
    case GMM_TANK_COMMAND_STATE:
        // The tank commands pool's requests, for its owner.
        handleTankCommandRequest(host, sender, ownIndex(), message);
        break;
    case GMM_SWAP_ENTITY_IDS:
        swapEntityIds(message.param1, message.param2);
        break;
    case GMM_LOG_EVENT:
        // A short record is ignored; of a longer one only the first kMissionLogEventSize bytes are
        // logged.
        if (size >= kMissionLogEventSize)
            if (CSimulationThread* owner = thread())
                owner->logMissionEvent(data, kMissionLogEventSize);
        break;
    case GMM_REQUEST_REPORT:
        requestReport();
        break;
    case GMM_MEDIA_DATA:
        postMediaData(message);
        break;
    case GMM_MEDIA_STOP:
        postMissionMessage(OUT_MSG_MEDIA_STOP, message.param1, message.param2, nullptr, 0);
        break;
    case GMM_MEDIA_STOP_ALL:
        postMediaStopAll();
        break;
    case GMM_MEDIA_FINISHED:
        onMediaFinished(message.param1, sender);
        break;
    case GMM_PLAYER_STATE:
    {
        SPlayerState state;
        if (!readPlayerState(data, size, state))
            break;
        if (SPlayerRecord* record = findPlayer(sender))
            record->coalition = 0;
        logPlayerState(state);
        requestReport();
        break;
    }
    case GMM_PLAYER_FINISHED:
        // Only a player in state 1 can be marked finished, and the change goes out at once in a
        // state packet.
        if (SPlayerRecord* record = findPlayer(sender); record && record->state == 1)
        {
            record->finished = 1;
            sendStatePacket();
        }
        break;
    case GMM_PLAYER_JOIN:
    {
        // A block shorter than a full record is dropped. The record is copied out because the
        // bytes may not be aligned for it and because its fields are changed below.
        if (size < sizeof(SPlayerRecord))
            break;
        SPlayerRecord record;
        std::memcpy(&record, data, sizeof(record));
        // The record is the joining machine's own: its index is the sender's,
        // and its texts end inside their fields.
        record.clientIndex = sender;
        record.userId[sizeof(record.userId) - 1] = 0;
        record.name[sizeof(record.name) - 1] = 0;
        record.personageId[sizeof(record.personageId) - 1] = 0;
        record.nickColour[sizeof(record.nickColour) - 1] = 0;
        onPlayerJoin(record);
        break;
    }
    case GMM_FORWARD_EVENT:
        postMissionMessage(OUT_MSG_FORWARD_EVENT, 0, 0, nullptr, 0);
        break;
    case GMM_SET_COALITION:
        if (SPlayerRecord* record = findPlayer(sender); record && record->coalition != message.param1)
        {
            record->coalition = static_cast<int8_t>(message.param1);
            sendStatePacket();
        }
        break;
    case GMM_LEAVE_CREW_SITE:
        removeOwnBots();
        break;
    case GMM_RESERVE_SITE:
        onReserveSite(message);
        break;
    case GMM_SET_SPECTATOR:
        setSpectator(sender);
        break;
    case GMM_CRAFT_SITE_REQUEST:
        onCraftSiteRequest(sender, message.param1, message.param2);
        break;
    case GMM_CRAFT_SITE_RESERVE:
        onCraftSiteReserve(message);
        break;
    case GMM_CRAFT_SITE_RESULT:
        onCraftSiteResult(sender, message.param1, message);
        break;
    case GMM_CRAFT_SITE_ERROR:
        onCraftSiteError(message.param1);
        break;
    case GMM_CREATE_CRAFT_SITE:
        onCreateCraftSite(message);
        break;
    case GMM_CRAFT_SITE_DONE:
        onCraftSiteDone(sender);
        break;
    case GMM_BAN_VOTE:
    case GMM_KICK_VOTE:
    {
        // The target's user id, up to the data's end or its first zero.
        const std::string userId =
            data ? std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size))
                 : std::string();
        if (message.kind == GMM_BAN_VOTE)
            onBanVote(sender, userId, message.param1 != 0);
        else
            onKickVote(sender, userId, message.param1 != 0);
        break;
    }
    case GMM_REPORT_PIECE:
        onReportPiece(message);
        break;
    case GMM_DIALOG_ACTION:
    {
        // The event's fields are placed by byte offset: 1 in byte 8, param1 at 12 and param2 at
        // 16. It is routed with no body and a unique id of -1.
        SWorldMessage record;
        record.setKind(MissionManagerSpace::MSPM_EVENT_FLASH_DIALOG_ACTION);
        record.bytes[8] = 1;
        record.setI32(12, message.param1);
        record.setI32(16, message.param2);
        routeMspMessage(-1, nullptr, MissionManagerSpace::MSPM_EVENT_FLASH_DIALOG_ACTION, &record);
        break;
    }
    case GMM_DELETE_OBJECT:
        if (CGameObject* object = host ? host->getObjectByGID(message.param1) : nullptr)
            object->markForRemoval(true);
        break;
    case GMM_RELAY:
    {
        // The change of kind matters: GMM_RELAYED posts the data where it arrives, while an
        // unchanged GMM_RELAY would come back to this same case and be relayed again.
        SStructMessage relayed = message;
        relayed.kind = GMM_RELAYED;
        // The target index is the four bytes at offset 8, so the block needs at least 12 bytes; a
        // shorter one leaves the target at -1.
        int32_t target = -1;
        if (size >= kRelayTargetOffset + 4)
            std::memcpy(&target, data + kRelayTargetOffset, 4);
        if (target == -1)
        {
            // Delivery handles a message locally only for this machine's own index, so besides the
            // send to -1 a second call is needed for its own copy.
            deliverGameMissionMessage(-1, relayed);
            deliverGameMissionMessage(ownIndex(), relayed);
        }
        else
            deliverGameMissionMessage(target, relayed);
        break;
    }
    case GMM_RELAYED:
        postMissionMessage(OUT_MSG_RELAYED, message.param1, message.param2, data, static_cast<int32_t>(size));
        break;
    case GMM_SERVER_VALUE:
        // The value's sender is the connection's, whatever a names.
        postMissionMessage(OUT_MSG_SERVER_VALUE, sender, message.param2, nullptr, 0);
        break;
    default:
        break;
    }
}

// Joins a report entry from its pieces on machines that are not the server. param1 picks the
// entry, and text is appended in order of arrival; the piece number is not used to place it, only
// to tell when the last piece is in.
void CGameMission::onReportPiece(const SStructMessage& message)
{
    if (isServerSide() || message.param1 < 0 || message.param1 >= kMaxReportEntries)
        return;
    SReportPiece piece;
    if (!readReportPiece(bytesOf(message), messageDataSize(message), piece))
        return;
    // The list grows to reach the index: with 2 entries, index 4 makes it 5 long and leaves 2 and
    // 3 empty.
    if (m_ReportEntries.size() < static_cast<size_t>(message.param1) + 1)
        m_ReportEntries.resize(static_cast<size_t>(message.param1) + 1);
    SReportEntry& entry = m_ReportEntries[static_cast<size_t>(message.param1)];
    // The text size is capped before the subtraction, so room cannot wrap below zero. Text past
    // kMaxReportText is dropped.
    const size_t room = static_cast<size_t>(kMaxReportText) - std::min(entry.text.size(), size_t(kMaxReportText));
    entry.text.append(piece.text, 0, std::min(room, piece.text.size()));
    entry.final = message.param2 != 0;
    entry.count = piece.count;
    entry.pieces = piece.number;
    // Posts the entry once, when the last numbered piece is in and the text has the full length
    // that piece states; the length test holds back an entry with a gap. The size posted is one
    // more than the text, to carry its closing zero.
    if (!entry.posted && entry.count == entry.pieces && entry.text.size() == static_cast<size_t>(piece.length))
    {
        entry.posted = true;
        postOut(OUT_MSG_LOG_PART, 0, 0, entry.text.c_str(), static_cast<int32_t>(entry.text.size() + 1));
    }
}

// Builds one block with an entry for each player: the raw bytes of the client index, the name,
// then a zero. The name Ann takes 4 bytes after the index. A reader has to step over the index by
// its size, since it may hold zero bytes itself.
void CGameMission::postPlayerNames()
{
    std::vector<uint8_t> data;
    for (const SPlayerRecord& record : m_Players)
    {
        const auto* index = reinterpret_cast<const uint8_t*>(&record.clientIndex);
        data.insert(data.end(), index, index + sizeof(record.clientIndex));
        const size_t length = strnlen(record.name, sizeof(record.name));
        data.insert(data.end(), record.name, record.name + length);
        data.push_back(0);
    }
    postOut(OUT_MSG_PLAYER_NAMES, 0, 0, data.empty() ? nullptr : data.data(), static_cast<int32_t>(data.size()));
}

// Offsets are fixed places in the event: ids and counters lie four bytes apart from 32, the
// position eight apart from 56. On a machine that is not the server nothing is logged.
void CGameMission::logPlayerState(const SPlayerState& state)
{
    if (!isServerSide())
        return;
    CMissionLogEvent event(MLOG_PLANE_STATE);
    event.put(32, state.craftId);
    event.put(36, state.characterId);
    event.put(40, state.bullets);
    event.put(44, state.bombs);
    event.put(48, int32_t(0));
    event.put(52, state.rockets);
    event.put(56, state.position[0]);
    event.put(64, state.position[1]);
    event.put(72, state.position[2]);
    logMissionEvent(event);
}

// Sends a path sample to the mission's owner as GMM_LOG_EVENT, where it is logged. Without a
// simulation thread the text at 64 is not filled in, but the sample still goes out.
void CGameMission::sendPositionLogEntry(int32_t objectId, const double position[3])
{
    CMissionLogEvent event(MLOG_PATH_SAMPLE);
    event.put(32, objectId);
    event.put(40, position[0]);
    event.put(48, position[1]);
    event.put(56, position[2]);
    if (CSimulationThread* owner = thread())
        event.putText(64, owner->getPersonageIdText().c_str(), 128);
    deliverGameMissionMessage(getOwnerIndex(), missionMessage(GMM_LOG_EVENT, 0, 0, event.bytes().data(), event.bytes().size()));
}

// Every kind needs the full 160 bytes, 32 of fixed data and 128 of name; with less, the message is
// posted without data. Kinds 0 to 3 and 5 then carry both parts, 6 only the first 32 bytes, and
// others nothing.
void CGameMission::postMediaData(const SStructMessage& message)
{
    constexpr size_t kMediaBytes = 32;
    constexpr size_t kMediaName = 128;
    const uint8_t* data = bytesOf(message);
    const size_t size = messageDataSize(message);
    if (size < kMediaBytes + kMediaName)
    {
        postMissionMessage(OUT_MSG_MEDIA_DATA, message.param1, message.param2, nullptr, 0);
        return;
    }
    const int32_t kind = message.param2;
    if ((kind >= 0 && kind <= 3) || kind == 5)
    {
        const char* name = reinterpret_cast<const char*>(data + kMediaBytes);
        const size_t length = strnlen(name, kMediaName);
        // The name is cut at its first zero and closed with one, so a name of 5 letters gives 32 +
        // 5 + 1 = 38 bytes.
        std::vector<uint8_t> out(data, data + kMediaBytes);
        out.insert(out.end(), name, name + length);
        out.push_back(0);
        postMissionMessage(OUT_MSG_MEDIA_DATA, message.param1, kind, out.data(), static_cast<int32_t>(out.size()));
    }
    else if (kind == 6)
        postMissionMessage(OUT_MSG_MEDIA_DATA, message.param1, kind, data, kMediaBytes);
    else
        postMissionMessage(OUT_MSG_MEDIA_DATA, message.param1, kind, nullptr, 0);
}

void CGameMission::postMediaStopAll()
{
    postMissionMessage(OUT_MSG_MEDIA_STOP_ALL, 0, 0, nullptr, 0);
}

void CGameMission::sendMediaFinished(int32_t entityId)
{
    deliverGameMissionMessage(getOwnerIndex(), missionMessage(GMM_MEDIA_FINISHED, entityId, 0));
}

// Takes one player's word that the media has ended. With no craft slots there is nobody to wait
// for, so the stop and its event go out at once; otherwise only the flags of the sender's slots
// are cleared.
void CGameMission::onMediaFinished(int32_t entityId, int32_t sender)
{
    if (!isServerSide())
        return;
    auto pending = m_PendingMedia.find(entityId);
    if (m_iCraftSlotCount == 0 && pending != m_PendingMedia.end())
    {
        deliverGameMissionMessage(ownIndex(), missionMessage(GMM_MEDIA_STOP, entityId, pending->second.kind));
        SWorldMessage record;
        record.setKind(MissionManagerSpace::MSPM_EVENT_MEDIA_STOP);
        record.bytes[8] = 1;
        record.setI32(12, entityId);
        record.setI32(16, pending->second.kind);
        routeMspMessage(-1, nullptr, MissionManagerSpace::MSPM_EVENT_MEDIA_STOP, &record);
        // Routing the event may change m_PendingMedia, so the entry is looked up again before it
        // is used below.
        pending = m_PendingMedia.find(entityId);
    }
    const int32_t player = findPlayerIndex(sender);
    if (pending == m_PendingMedia.end() || player < 0)
        return;
    // Flags run parallel to the craft slots, and a player may hold several: one in slots 1 and 4
    // clears flags 1 and 4.
    for (int16_t i = 0; i < m_iCraftSlotCount; ++i)
        if (m_aCraftSlots[static_cast<size_t>(i)].playerIndex == player)
            pending->second.flags[static_cast<size_t>(i)] = 0;
}

// Both objects must lead to entities before anything is swapped, so a missing one leaves both ids
// as they were. The entity map is keyed by object pointer, which is why the ids are turned into
// objects first.
void CGameMission::swapEntityIds(int32_t objectA, int32_t objectB)
{
    ISimulationHost* host = getOwner();
    const CGameObject* a = host ? host->getObjectByGID(objectA) : nullptr;
    const CGameObject* b = host ? host->getObjectByGID(objectB) : nullptr;
    const auto entityA = a ? m_ObjectEntities.find(a) : m_ObjectEntities.end();
    const auto entityB = b ? m_ObjectEntities.find(b) : m_ObjectEntities.end();
    if (entityA == m_ObjectEntities.end() || entityB == m_ObjectEntities.end() || !m_pManager)
        return;
    m_pManager->getMSP()->swapIds(entityA->second, entityB->second, 0);
}
} // namespace SimulationSystem
