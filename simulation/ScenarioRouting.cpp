// The bridge between the mission's scenario processor and the game
// objects: events of the objects go to the processor (from a client through
// the server), the started mission steps it once a tick, and what it sends
// is handled by the mission itself or delivered to the game object of the
// message's entity on the machine that owns it. The enabled state of the
// mission's icons and objectives is replicated to the clients.
#include "simulation/GameMission.h"

#include "simulation/SharedGroup.h"
#include "simulation/SimulationThread.h"

#include "objects/CommandMonitor.h"
#include "objects/PhysicsBody.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"
#include "platform/net/NetPacket.h"
#include "platform/win/MessageBox.h"

#include "world/MissionCommand.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace SimulationSystem
{
namespace
{
using namespace MissionManagerSpace;

// The scenario message kinds by code, in the order the names are filled.
struct SMspmName
{
    int32_t code;
    const char* name;
};
// The codes run from 0 to 79 without a gap or a repeat, though not in order. A new kind needs its
// entry here and a matching MSPM_SIZEOF, or initMspmNames ends the program.
constexpr SMspmName kMspmNames[] = {
    {0, "MSPM_CMD_IDLE"},
    {1, "MSPM_CMD_TAKEOFF"},
    {2, "MSPM_CMD_LAND"},
    {3, "MSPM_CMD_MOVETO"},
    {11, "MSPM_CMD_WAYTO"},
    {41, "MSPM_CMD_JUMPTO"},
    {13, "MSPM_CMD_SET_FORMATION"},
    {14, "MSPM_CMD_ATTACK"},
    {15, "MSPM_CMD_ATTACK_AREA"},
    {44, "MSPM_CMD_COVER"},
    {16, "MSPM_CMD_SET_CAMERA_PARAMETER"},
    {17, "MSPM_CMD_SET_ANIMATION_DATA"},
    {18, "MSPM_CMD_SET_ANIMATION_CHARFILE"},
    {25, "MSPM_CMD_SET_ANIMATION_SOUNDFILE"},
    {39, "MSPM_CMD_SET_MEDIA_FILE"},
    {40, "MSPM_CMD_SET_MEDIA_DATA"},
    {19, "MSPM_CMD_PLAY_ANIMATION"},
    {26, "MSPM_CMD_PLAY_SOUND"},
    {48, "MSPM_CMD_EFFECT"},
    {20, "MSPM_CMD_BEHAVIOUR_VULNERABLE"},
    {21, "MSPM_CMD_BEHAVIOUR_ENGAGEABLE"},
    {22, "MSPM_CMD_BEHAVIOUR_LIMITAMMO"},
    {23, "MSPM_CMD_BEHAVIOUR_AILEVEL"},
    {59, "MSPM_CMD_BEHAVIOUR_COUNTRY"},
    {63, "MSPM_CMD_BEHAVIOUR_PARAMETER"},
    {67, "MSPM_CMD_BEHAVIOUR_REPAIR_FRIENDLIES"},
    {78, "MSPM_CMD_BEHAVIOUR_REHEAL_FRIENDLIES"},
    {68, "MSPM_CMD_BEHAVIOUR_REARM_FRIENDLIES"},
    {69, "MSPM_CMD_BEHAVIOUR_REFUEL_FRIENDLIES"},
    {29, "MSPM_CMD_SUBTITLE"},
    {30, "MSPM_CMD_SUBTITLE_TEXT"},
    {33, "MSPM_CMD_FORCECOMPLETE"},
    {37, "MSPM_CMD_ENABLE"},
    {38, "MSPM_CMD_DISABLE"},
    {70, "MSPM_CMD_DELETE"},
    {71, "MSPM_CMD_FLARE"},
    {72, "MSPM_CMD_NEXTMISSION"},
    {77, "MSPM_CMD_STOP_FOR_FIRE"},
    {42, "MSPM_CMD_SETDAMAGE"},
    {4, "MSPM_TR_MISSIONBEGIN"},
    {74, "MSPM_TR_SERVERINPUT"},
    {5, "MSPM_TR_MISSIONEND"},
    {12, "MSPM_TR_DELEGATE"},
    {24, "MSPM_TR_SPAWN"},
    {43, "MSPM_TR_MISSIONOBJECT"},
    {6, "MSPM_EVENT_TAKEOF"},
    {7, "MSPM_EVENT_LAND"},
    {8, "MSPM_EVENT_MOVETO"},
    {79, "MSPM_EVENT_MOORED"},
    {9, "MSPM_EVENT_KILLED"},
    {31, "MSPM_EVENT_DAMAGED"},
    {32, "MSPM_EVENT_SPAWNED"},
    {34, "MSPM_EVENT_TARGET_ATTACKED"},
    {35, "MSPM_EVENT_AREA_ATTACKED"},
    {27, "MSPM_EVENT_ANIMATION_STOP"},
    {28, "MSPM_EVENT_SOUND_STOP"},
    {36, "MSPM_EVENT_MEDIA_STOP"},
    {10, "MSPM_RESERVED_______"},
    {46, "MSPM_EVENT_CAMERA_COMPLETED"},
    {45, "MSPM_CMD_SET_CAMERA_PATH"},
    {47, "MSPM_EVENT_FLASH_DIALOG_ACTION"},
    {49, "MSPM_EVENT_PILOT_KILLED"},
    {50, "MSPM_EVENT_PILOT_WOUNDED"},
    {51, "MSPM_EVENT_PLANE_CRASHED"},
    {52, "MSPM_EVENT_PLANE_CRITICAL_DAMAGE"},
    {53, "MSPM_EVENT_PLANE_DESTROYED"},
    {54, "MSPM_EVENT_PLANE_BINGO_FUEL"},
    {55, "MSPM_EVENT_PLANE_BINGO_MAINMG"},
    {56, "MSPM_EVENT_PLANE_BINGO_BOMBS"},
    {57, "MSPM_EVENT_PLANE_BINGO_TURRETS"},
    {58, "MSPM_EVENT_PLANE_GUNNERS_KILLED"},
    {60, "MSPM_EVENT_FLAG_BLOCKED"},
    {61, "MSPM_EVENT_FLAG_UNBLOCKED"},
    {62, "MSPM_FLAG_CAPTURED_BY"},
    {64, "MSPM_EVENT_PLANE_SPAWNED"},
    {65, "MSPM_EVENT_OUT_OF_PLANES"},
    {66, "MSPM_EVENT_PLANE_ADDED"},
    {73, "MSPM_EVENT_COMPLEX_TRIGGER"},
    {75, "MSPM_EVENT_SPOTTING_STARTED"},
    {76, "MSPM_EVENT_PLANE_BINGO_CARGO"},
};

// The head every event record of the objects carries (kind, flag byte and
// one argument; the reporters' records are no longer than this and the
// 152-byte record, so only the head is taken and the rest stays zero).
constexpr size_t kEventHeadSize = 16;
// routeMissionMessage copies this many bytes from the event it is given, so a shorter record would
// be read past its end.
static_assert(sizeof(SMissionEvent) >= kEventHeadSize, "an object's event record holds the head");

// Media kind that stops every pending media play.
constexpr int32_t kMediaStopAll = 4;
// Two 16-byte pieces of the message followed by the 128-byte file name: 16 + 16 + 128 = 160.
constexpr size_t kMediaDataSize = 160;
constexpr size_t kMediaNameSize = 128;
constexpr int32_t MISSION_LOG_OBJECTIVE = 8;
} // namespace

// emplace ignores a code that is already present, so a repeated code leaves the map short just as
// a forgotten entry does. The size check catches both.
void CGameMission::initMspmNames()
{
    m_mMSPM.clear();
    for (const SMspmName& entry : kMspmNames)
        m_mMSPM.emplace(entry.code, entry.name);
    if (m_mMSPM.size() != MSPM_SIZEOF)
    {
        MessageBoxA(nullptr, "m_mMSPM.size()!=MSPM_SIZEOF", "", MB_ICONERROR);
        std::exit(0);
    }
}

// On a client the event is packed and sent to the mission's owner. On the server it is added to
// the queue that runScenarioCycle hands to the processor. A negative uniqueId skips the check for
// repeats.
void CGameMission::routeMspMessage(int32_t uniqueId, CPhysicsBody* sender, int32_t kind, const SWorldMessage* message)
{
    if (!isServerSide())
    {
        // A client's objects report to the server's processor.
        if (!sender || !message)
            return;
        // The packet is built from the sender's id and the message's contents, hence the check
        // above: a client drops an event that lacks either one.
        const std::vector<uint8_t> data = writeRoutedScenario(uniqueId, *message);
        deliverGameMissionMessage(getOwnerIndex(), missionMessage(GMM_ROUTE_MSP, sender->getGID(), kind, data.data(), data.size()));
        return;
    }
    if (uniqueId >= 0)
    {
        // A command several members of a shared group complete is reported once.
        if (std::find(m_aRecentIds.begin(), m_aRecentIds.end(), uniqueId) != m_aRecentIds.end())
            return;
        // The newest id is kept in front: each moves back one place and the oldest falls out. The
        // ranges overlap with the target further on, so the copy has to run from the back; a
        // forward copy would spread the first id over the whole array.
        std::copy_backward(m_aRecentIds.begin(), m_aRecentIds.end() - 1, m_aRecentIds.end());
        m_aRecentIds[0] = uniqueId;
    }
    // When the queue is full further events are dropped until the next cycle empties it.
    if (m_iMspQueueCount >= static_cast<int32_t>(kMspQueueSize))
        return;
    // An event without a sender is queued under entity 0. A sender that has no scenario entity is
    // of no interest to the processor, and its event is dropped.
    int32_t entity = 0;
    if (sender)
    {
        const auto found = m_ObjectEntities.find(sender);
        if (found == m_ObjectEntities.end())
            return;
        entity = found->second;
    }
    SWorldMessage& record = m_MspQueue[static_cast<size_t>(m_iMspQueueCount)];
    // A null message queues a blank record. Kind and entity are written after the copy, so they
    // replace whatever the payload held in those fields.
    record = message ? *message : SWorldMessage{};
    record.setKind(kind);
    record.setEntityId(entity);
    ++m_iMspQueueCount;
}

// Hands the queued events to the processor, refreshes the positions it keeps, then acts on what it
// sent. Without a mission manager nothing runs and the queue is left as it is.
void CGameMission::runScenarioCycle()
{
    if (!m_pManager)
        return;
    MissionScenarioProcessor* processor = m_pManager->getMSP();
    processor->update(m_fLastStep, m_MspQueue.data(), m_iMspQueueCount);
    feedEntityPositions(*processor);
    // The queue is emptied before the output is handled, because a handler may route new events.
    // Those must stay for the next cycle; resetting the count afterwards would lose them.
    m_iMspQueueCount = 0;
    processMspOutput();
}

// Works from a cached list of body and slot pairs. The list holds only while the entity version,
// the processor and its slot version all match the values saved with it; any difference causes a
// rebuild, which also writes the positions for this cycle.
void CGameMission::feedEntityPositions(MissionScenarioProcessor& processor)
{
    // While the same entities have the same bodies and the processor keeps
    // the same positions, each body's position goes straight to its slot:
    // each reads its body and writes its own slot, with workers on them.
    if (m_uFedEntities != m_uEntitiesVersion || m_pFedProcessor != &processor ||
        m_uFedSlots != processor.getPositionSlotsVersion())
    {
        m_FedPositions.clear();
        for (const auto& [entity, object] : m_EntityObjects)
            if (const CPhysicsBody* body = object ? object->asPhysicsBody() : nullptr)
            {
                const double* position = body->getPosition();
                // The position is set before the slot is looked up, so that the entity has a slot
                // to find.
                processor.setTRPosition(entity, position[0], position[1], position[2]);
                m_FedPositions.push_back({body, processor.findTRPositionSlot(entity)});
            }
        m_uFedEntities = m_uEntitiesVersion;
        m_pFedProcessor = &processor;
        // Read after the loop, so that slot changes made by the setTRPosition calls above are
        // already counted and do not force another rebuild next time.
        m_uFedSlots = processor.getPositionSlotsVersion();
        return;
    }
    // Handles the half-open range from first to end, so neighbouring shares such as 0 to 50 and 50
    // to 100 meet without overlap.
    const auto feed = [this](int32_t first, int32_t end) {
        for (int32_t k = first; k < end; ++k)
        {
            const SFedPosition& fed = m_FedPositions[static_cast<size_t>(k)];
            // The pointers are used unchecked: the version test above is what guarantees that the
            // bodies and slots are still those of the rebuild. Code that changes m_EntityObjects
            // must therefore change m_uEntitiesVersion too.
            const double* position = fed.body->getPosition();
            *fed.slot = {position[0], position[1], position[2]};
        }
    };
    const auto count = static_cast<int32_t>(m_FedPositions.size());
    CSimulationThread* owner = thread();
    // If there is no owning thread, or it does not take the work, the whole range is fed on the
    // calling thread.
    if (!owner || !owner->runItemShares(count, feed))
        feed(0, count);
}

// Handles mission-wide messages here and passes the rest to deliverMspMessage. Records are worked
// through in the order the processor sent them, which matters for a media file name and the data
// message that uses it.
void CGameMission::processMspOutput()
{
    if (!m_pManager)
        return;
    int32_t count = 0;
    const SWorldMessage* output = m_pManager->getMSP()->getMessageBuffer(count);
    // Cleared for each batch. deliverMspMessage sets it, and the states are sent once after the
    // loop however many icons changed.
    m_bIconsChanged = false;
    if (count <= 0 || !output)
        return;
    // The buffer is the processor's; a handler may route again, so take a copy.
    const std::vector<SWorldMessage> records(output, output + count);
    for (const SWorldMessage& record : records)
    {
        switch (record.getKind())
        {
        case MSPM_TR_MISSIONEND:
            // A batch may hold several end messages, or the mission may already be over; the state
            // check keeps it from being ended twice.
            if (m_iServerState != GMS_END)
                endMission();
            break;
        case MSPM_CMD_SUBTITLE:
            // Loops over a copy of the players, so the iteration stays valid even if a delivery
            // changes m_Players.
            for (const SPlayerRecord& player : std::vector<SPlayerRecord>(m_Players))
                deliverGameMissionMessage(player.clientIndex, missionMessage(GMM_SUBTITLE, record.getEntityId(), 0));
            break;
        case MSPM_CMD_SET_MEDIA_FILE:
        {
            SWorldMessage terminated = record;
            // Puts a terminator at the end of the text field, so a name that fills it cannot be
            // read beyond it. The name is only stored here; the next media data message sends it.
            terminated.bytes[SWorldMessage::kTextEnd] = 0;
            m_sMediaFile = terminated.getText();
            break;
        }
        case MSPM_CMD_SET_MEDIA_DATA:
        {
            int16_t kind = 0;
            // Copied byte by byte because the field need not be aligned for a 16-bit read inside
            // the packed record.
            std::memcpy(&kind, record.bytes + SWorldMessage::kTextOffset, sizeof(kind));
            if (kind == kMediaStopAll)
            {
                // The stop is sent once for each pending media, not once in all: with 2 pending
                // and 3 players, 6 messages go out. With nothing pending none is sent. The local
                // message is posted only when the mission has no craft slots.
                for (size_t i = 0; i < m_PendingMedia.size(); ++i)
                {
                    if (m_iCraftSlotCount == 0)
                        postMissionMessage(OUT_MSG_MEDIA_STOP_ALL, 0, 0, nullptr, 0);
                    for (const SPlayerRecord& player : std::vector<SPlayerRecord>(m_Players))
                        deliverGameMissionMessage(player.clientIndex, missionMessage(GMM_MEDIA_STOP_ALL, 0, 0));
                }
                m_PendingMedia.clear();
                break;
            }
            // Starts zeroed, so the bytes after a short file name are 0. Record bytes 21 to 36 go
            // to offset 0, bytes 37 to 52 to offset 16, and the name to offset 32.
            uint8_t data[kMediaDataSize] = {};
            std::memcpy(data, record.bytes + 21, 16);
            std::memcpy(data + 16, record.bytes + 37, 16);
            std::memcpy(data + 32, m_sMediaFile.data(), std::min(kMediaNameSize, m_sMediaFile.size()));
            // Keeps one pending entry per entity. A repeated message for an entity that is still
            // pending leaves the first entry and its flags alone, but the data is sent to the
            // players again.
            if (!m_PendingMedia.count(record.getEntityId()))
            {
                SPendingMedia pending;
                pending.kind = kind;
                // Flags the craft slots that have a player at this moment; a negative playerIndex
                // marks a slot without one.
                for (int16_t i = 0; i < m_iCraftSlotCount; ++i)
                    pending.flags[static_cast<size_t>(i)] = m_aCraftSlots[static_cast<size_t>(i)].playerIndex >= 0;
                m_PendingMedia.emplace(record.getEntityId(), pending);
            }
            if (CSimulationThread* owner = thread())
                owner->setTimeControlAllowed(false);
            for (const SPlayerRecord& player : std::vector<SPlayerRecord>(m_Players))
                deliverGameMissionMessage(player.clientIndex,
                                          missionMessage(GMM_MEDIA_DATA, record.getEntityId(), kind, data, sizeof(data)));
            // The name serves one data message. Another one without a new file message before it
            // would carry an empty name.
            m_sMediaFile.clear();
            break;
        }
        case MSPM_TR_MISSIONOBJECT:
        {
            // Only players who hold a craft slot are told. The slot stores an index into
            // m_Players, which is checked against the current size before use.
            for (int16_t i = 0; i < m_iCraftSlotCount; ++i)
            {
                const int16_t player = m_aCraftSlots[static_cast<size_t>(i)].playerIndex;
                if (player >= 0 && static_cast<size_t>(player) < m_Players.size())
                    deliverGameMissionMessage(m_Players[static_cast<size_t>(player)].clientIndex,
                                              missionMessage(GMM_MISSION_OBJECTIVE, 0, 0));
            }
            if (isServerSide())
            {
                // Copies the objective's fields from their offsets in the message to those of the
                // log record; for instance the three doubles at 37, 45 and 53 go to 40, 48 and 56.
                CMissionLogEvent event(MISSION_LOG_OBJECTIVE);
                event.put(32, record.getEntityId());
                event.put(40, record.getF64(37));
                event.put(48, record.getF64(45));
                event.put(56, record.getF64(53));
                event.putByte(64, record.bytes[21]);
                int16_t value = 0;
                std::memcpy(&value, record.bytes + 23, sizeof(value));
                event.put(66, value);
                event.put(68, record.getI32(25));
                event.putByte(72, record.bytes[29]);
                logMissionEvent(event);
            }
            requestReport();
            break;
        }
        case MSPM_CMD_DELETE:
        {
            // The entity to delete is the one named at offset 16 of the record, not the entity the
            // message is addressed to.
            const auto found = m_EntityObjects.find(record.getI32(16));
            if (found != m_EntityObjects.end() && found->second)
            {
                const int32_t id = found->second->getGID();
                // The low ten bits of an object id give the client that owns it, so the request
                // goes to that machine: id 0x1405 & 0x3FF is client 5.
                deliverGameMissionMessage(id & 0x3FF, missionMessage(GMM_DELETE_OBJECT, id, 0));
            }
            break;
        }
        case MSPM_CMD_NEXTMISSION:
        {
            const std::string next = record.getText();
            // The length includes the terminating NUL, so the receiver gets a complete C string.
            postMissionMessage(OUT_MSG_NEXT_MISSION, 0, 0, next.c_str(), static_cast<int32_t>(next.size() + 1));
            break;
        }
        default:
            deliverMspMessage(record);
            break;
        }
    }
    if (m_bIconsChanged)
        sendMcuStates();
}

// Sends a command to the machine that owns the entity's body or, when the body belongs to a shared
// group, to the owner of each member.
void CGameMission::deliverMspMessage(const SWorldMessage& record)
{
    // Counts every call, including those that find no one to deliver to. The number travels in the
    // message, and all members of a group receive the same one.
    ++m_uDeliverySequence;
    const int32_t kind = record.getKind();
    const auto found = m_EntityObjects.find(record.getEntityId());
    if (found == m_EntityObjects.end())
    {
        // An icon or an objective: its state travels with the next update.
        if (kind == MSPM_CMD_ENABLE || kind == MSPM_CMD_DISABLE)
            m_bIconsChanged = true;
        return;
    }
    auto* body = dynamic_cast<CPhysicsBody*>(found->second);
    if (!body)
        return;
    SStructMessage message = missionMessage(GMM_DELIVER_MSP, body->getGID(), static_cast<int32_t>(m_uDeliverySequence),
                                       record.bytes, SWorldMessage::kSize);
    int32_t groupId = -1;
    // A body that does not answer the group command, or answers -1 or 0, stands alone and receives
    // the message itself.
    if (!body->getCommandI(BODY_COMMAND_GROUP, &groupId) || groupId == -1 || groupId == 0)
    {
        deliverGameMissionMessage(body->getGID() & 0x3FF, message);
        return;
    }
    auto* group = getOwner() ? dynamic_cast<CSharedGroup*>(getOwner()->getObjectByGID(groupId)) : nullptr;
    // A group id that no longer resolves to a shared group drops the command; it is not sent to
    // the single body instead.
    if (!group)
        return;
    // Every member of the group executes the command on its owner's machine.
    const SGroupMembers members = group->getMembers();
    for (int32_t i = 0; i < members.count; ++i)
    {
        // Only the target id differs between the copies, so one message is reused for all members.
        message.param1 = members.members[i].objectId;
        deliverGameMissionMessage(members.members[i].objectId & 0x3FF, message);
    }
}

// Rebuilds the full list of states each time instead of sending changes, so a receiver needs no
// earlier packet to make sense of it. Icons come first and objectives after them, as the outer
// loop runs once for each type.
void CGameMission::sendMcuStates()
{
    m_TranslatorStates.clear();
    if (!m_pManager)
        return;
    // The lock covers the walk by index, during which the object list must not change. It is
    // released before anything is posted or sent.
    m_pManager->lockObjects();
    for (const ObjectType type : {OT_MCU_ICON, OT_MCU_TR_MISSIONOBJECTIVE})
        for (int32_t i = 0; i < m_pManager->getObjectCount(); ++i)
            if (const auto* logic = dynamic_cast<const MCUObject*>(m_pManager->getObjectByIndex(i));
                logic && logic->getType() == type)
            {
                STranslatorState state;
                state.entityId = logic->getId();
                state.enabled = logic->getEnabled() ? 1 : 0;
                m_TranslatorStates.push_back(state);
            }
    m_pManager->unlockObjects();
    if (m_TranslatorStates.empty())
        return;
    // The local message carries just the number of states; the states themselves stay in
    // m_TranslatorStates.
    postMissionMessage(OUT_MSG_ICON_STATES, static_cast<int32_t>(m_TranslatorStates.size()), 0, nullptr, 0);
    sendEncodedPacket(MISSION_SLOT_MCU_STATES, [this] { return encodeMcuStates(m_TranslatorStates); });
}

// Applies the received states to this machine's own mission objects and then posts the same local
// message as sendMcuStates. It returns true in every case, also for a packet it ignores.
bool CGameMission::onMcuStatesPacket(CNetPacket* packet)
{
    // Only the mission's owner tells its icons' states.
    std::vector<STranslatorState> states;
    // Decoding goes into a local list, so a packet from the wrong sender or one that does not
    // decode leaves the current states untouched.
    if (!takesOwnerPacket(packet) || !decodeMcuStates(packet->data(), packet->size(), states))
        return true;
    m_TranslatorStates = std::move(states);
    if (m_pManager)
        for (const STranslatorState& state : m_TranslatorStates)
            if (auto* logic = dynamic_cast<MCUObject*>(m_pManager->getObjectByID(state.entityId)))
                logic->setEnabled(state.enabled != 0);
    postMissionMessage(OUT_MSG_ICON_STATES, static_cast<int32_t>(m_TranslatorStates.size()), 0, nullptr, 0);
    return true;
}

// Queues a named server input for the processor. The uniqueId of -1 keeps repeated inputs from
// being filtered out as duplicates, and the missing sender means that a client's call has no
// effect. A null name is sent as an empty text.
void CGameMission::sendServerInput(const char* name)
{
    SWorldMessage record;
    record.setEntityId(-1);
    record.setKind(MSPM_TR_SERVERINPUT);
    record.bytes[8] = 1;
    record.setText(name ? name : "");
    routeMspMessage(-1, nullptr, MSPM_TR_SERVERINPUT, &record);
}

// Entry point for the game objects' events. The lock is held until the return, so it also covers
// the change to the queue. False means that there is no mission or no message; true does not
// promise that the event was queued, since routeMspMessage may still drop it.
bool CSimulationThread::routeMissionMessage(int32_t uniqueId, CGameObject* object, int32_t kind,
                                            const SScenarioMessage* message)
{
    const std::unique_lock<std::mutex> apart = serializeApartCall("routeMissionMessage");
    auto* mission = m_pGameMission;
    if (!mission || !message)
        return false;
    SWorldMessage record;
    std::memcpy(record.bytes, message, kEventHeadSize);
    // The cast gives null for a null object and also for one that is not a physics body; both are
    // then routed as events without a sender.
    mission->routeMspMessage(uniqueId, dynamic_cast<CPhysicsBody*>(object), kind, &record);
    return true;
}

// Sends to the mission's owner with both parameters 0. A null data pointer forces the length to 0,
// so the length argument is never applied to missing data.
bool CSimulationThread::sendGameMissionMessage(uint32_t kind, const void* data, uint32_t length)
{
    const std::unique_lock<std::mutex> apart = serializeApartCall("sendGameMissionMessage");
    auto* mission = m_pGameMission;
    if (!mission)
        return false;
    mission->deliverGameMissionMessage(mission->getOwnerIndex(),
                                       CGameMission::missionMessage(static_cast<int32_t>(kind), 0, 0, data,
                                                                    data ? length : 0));
    return true;
}

// Like sendGameMissionMessage, but the caller picks the receiving client and supplies both
// parameters.
bool CSimulationThread::sendGameMissionMessageTo(int32_t client, uint32_t kind, int32_t a, int32_t b,
                                                 const void* data, uint32_t length)
{
    auto* mission = m_pGameMission;
    if (!mission)
        return false;
    mission->deliverGameMissionMessage(
        client, CGameMission::missionMessage(static_cast<int32_t>(kind), a, b, data, data ? length : 0));
    return true;
}

// A count past 2147483647 comes out negative, so compare two counts by their difference in
// unsigned arithmetic. Without a mission the result is 0, the same as for a mission whose counter
// stands at 0.
int32_t CSimulationThread::getMissionTickCount() const
{
    const auto* mission = m_pGameMission;
    // The count wraps as the mission's own unsigned counter does.
    return mission ? static_cast<int32_t>(mission->getTickCount()) : 0;
}
} // namespace SimulationSystem
