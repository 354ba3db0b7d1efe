// The server states of a mission and the player table: the step of each
// state (lobby, assignments, groups, the running mission, shutdown), the
// players joining and leaving, the mission-end rule, and the state packet
// that replicates the state, the table and the craft slots to the clients.
// Single player runs the same states with one local record.
#include "simulation/GameMission.h"

#include "simulation/SharedGroup.h"
#include "simulation/SimulationThread.h"

#include "objects/Bot.h"
#include "objects/PhysicsBody.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/core/Print.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetPacket.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Indexed directly by the state value, so the order must match the GMS_ constants and GMS_SHUTDOWN
// must stay the last entry.
constexpr const char* kStateNames[] = {"GMS_IDLE",   "GMS_LOBBY",  "GMS_STARTED_ASSIGNS", "GMS_STARTED_GROUPSINIT",
                                       "GMS_STARTED", "GMS_REPORT", "GMS_END",             "GMS_SHUTDOWN"};
// Replies and group joins are waited for this long (system milliseconds).
constexpr uint32_t kReplyTimeoutMs = 10000;
// The lobby ends when at most this much of its countdown is left.
constexpr float kLobbyStartSeconds = 0.1f;
// Periodic posts to the game thread, in ticks.
constexpr uint32_t kPostPeriod = 50;
// Ticks between two map-object lists of the running mission.
constexpr uint32_t kMapObjectsPeriod = 250;
// The server waits this many steps for the other players to leave.
constexpr int32_t kShutdownSteps = 500;
// Width reserved for the first id in a player event. The second id starts at 32 + 128 = 160, so a
// userId longer than 128 bytes would be partly overwritten by it.
constexpr size_t kLogIdField = 128;

CMissionLogEvent playerEvent(int32_t kind, const SPlayerRecord& record)
{
    CMissionLogEvent event(kind);
    event.putText(32, record.userId, sizeof(record.userId));
    event.putText(32 + kLogIdField, record.personageId, sizeof(record.personageId));
    return event;
}
} // namespace

const char* CGameMission::serverStateName(int32_t state)
{
    return state >= 0 && state <= GMS_SHUTDOWN ? kStateNames[state] : "wrong state!!!";
}

// Does nothing on a client, whose state comes from onStatePacket. The member is set before the
// packet goes out, so the packet already carries the new state.
void CGameMission::setServerState(int32_t state)
{
    if (!isServerSide())
        return;
    m_iServerState = state;
    sendStatePacket();
}

// The packet holds the whole state rather than a difference: the player table, the countdown, the
// craft slots in use and the bytes writeModeState adds. The slot count is clamped so that the
// copied range stays inside m_aCraftSlots, and the sequence number advances each time a packet is
// built.
bool CGameMission::sendStatePacket()
{
    return sendSlotPacket(MISSION_SLOT_STATE, [this](CNetPacket& packet) {
        SStatePacket state;
        state.state = static_cast<uint8_t>(m_iServerState);
        state.sequence = m_uStateSequence++;
        state.players = m_Players;
        state.countdownRunning = m_bCountdownRunning ? 1 : 0;
        state.countdownLength = m_fCountdownLength;
        state.missionTime = m_fMissionTime;
        state.slots.assign(m_aCraftSlots.begin(),
                           m_aCraftSlots.begin() + std::clamp<int16_t>(m_iCraftSlotCount, 0, kMaxCraftSlots));
        writeModeState(state.extension);
        const std::vector<uint8_t> bytes = encodeStatePacket(state);
        packet.add(bytes.size(), bytes.data());
    });
}

// Accepts a packet on a replica when the sender is the mission's owner or the sender index is
// negative. A null packet is refused, so callers may read the packet once this returns true.
bool CGameMission::takesOwnerPacket(const CNetPacket* packet) const
{
    return packet && isNetReplica() && (packet->getSenderIndex() < 0 || packet->getSenderIndex() == getOwnerIndex());
}

// Replaces the local state, table and slots with the owner's. It returns true for ignored and
// undecodable packets too, in which case no member has been changed.
bool CGameMission::onStatePacket(CNetPacket* packet)
{
    // Only the mission's owner tells its state.
    SStatePacket state;
    if (!takesOwnerPacket(packet) || !decodeStatePacket(packet->data(), packet->size(), state))
        return true;
    // Saved before the flag is overwritten, because the test further down needs both the old and
    // the new value.
    const bool wasRunning = m_bCountdownRunning;
    m_iServerState = static_cast<int8_t>(state.state);
    m_Players = std::move(state.players);
    // The names come from the network and are later printed with %s, so each is terminated here
    // whatever was received.
    for (SPlayerRecord& record : m_Players)
        record.name[sizeof(record.name) - 1] = 0;
    m_bCountdownRunning = state.countdownRunning != 0;
    m_fCountdownLength = state.countdownLength;
    m_fMissionTime = state.missionTime;
    m_iCraftSlotCount = static_cast<int16_t>(state.slots.size());
    std::copy(state.slots.begin(), state.slots.end(), m_aCraftSlots.begin());
    readModeState(state.extension.data(), state.extension.size());
    // The packet carries the countdown's length but not its start, so a client times it on its own
    // clock from the moment the flag turns on. Further packets during the same countdown leave the
    // start alone; otherwise each one would prolong it.
    if (!wasRunning && m_bCountdownRunning)
        m_uCountdownStart = GetTickCount();
    postPlayerNames();
    return true;
}

// The states measure their waits with GetTickCount, so dt is not used. The local player's check
// comes last and sees the table as the state's step left it.
void CGameMission::stepState(float dt)
{
    (void)dt;
    processState(m_iServerState);
    checkLocalPlayerState();
}

void CGameMission::processState(int32_t state)
{
    switch (state)
    {
    case GMS_LOBBY:
        processLobby();
        break;
    case GMS_STARTED_ASSIGNS:
        processAssignments();
        break;
    case GMS_STARTED_GROUPSINIT:
        processGroupsInit();
        break;
    case GMS_STARTED:
        processStarted();
        break;
    case GMS_REPORT:
        onReport();
        break;
    case GMS_END:
        processEnd();
        break;
    case GMS_SHUTDOWN:
        processShutdown();
        break;
    default:
        break;
    }
}

// Both sides refresh the local player and the posts to the game thread; the server alone decides
// when the lobby ends. It then asks for one craft per slot, from the slot's player if he is ready
// and otherwise from the mission's owner, and moves on to the assignments.
void CGameMission::processLobby()
{
    updateLocalPlayer();
    postPlayerTable();
    postPlayerList();
    if (!isServerSide())
        return;
    // The unsigned subtraction stays correct when the tick counter wraps. With a 10 s countdown
    // and 9.95 s elapsed, 0.05 s is left, which is within kLobbyStartSeconds, so the lobby ends.
    const float elapsed = static_cast<float>(GetTickCount() - m_uCountdownStart) * 0.001f;
    const bool countdownOver = m_bCountdownRunning && std::max(0.0f, m_fCountdownLength - elapsed) <= kLobbyStartSeconds;
    // A mission without craft slots has nobody to wait for and leaves the lobby on its first step.
    if (!countdownOver && m_iCraftSlotCount > 0)
        return;
    // Emptied before the first request goes out, so that processAssignments finds no reply from
    // before this start.
    m_ReplyMap.clear();
    for (int16_t i = 0; i < m_iCraftSlotCount; ++i)
    {
        CCraftSlot& slot = m_aCraftSlots[static_cast<size_t>(i)];
        const bool ready = slot.playerIndex >= 0 && static_cast<size_t>(slot.playerIndex) < m_Players.size() &&
                           m_Players[static_cast<size_t>(slot.playerIndex)].state == 1;
        if (ready)
        {
            deliverGameMissionMessage(m_Players[static_cast<size_t>(slot.playerIndex)].clientIndex,
                                      missionMessage(GMM_CREATE_OBJECT, slot.missionObjectId, 0));
            // Counts the requests sent to players. checkIdlePlayers reads it to tell a mission
            // that players have left from one that no player entered.
            ++m_iCreateRequests;
        }
        else
        {
            // A player who is not ready loses the slot here, so the next state does not wait for
            // his reply.
            slot.playerIndex = -1;
            deliverGameMissionMessage(getOwnerIndex(), missionMessage(GMM_CREATE_OBJECT, slot.missionObjectId, 1));
        }
    }
    setServerState(GMS_STARTED_ASSIGNS);
    // The countdown is over, so its start time now serves as the start of the wait for replies.
    // processAssignments restarts it in the same way for the group joins.
    m_uCountdownStart = GetTickCount();
}

void CGameMission::processAssignments()
{
    if (!isServerSide())
        return;
    ISimulationHost* host = getOwner();
    // Goes from mission object id to the replied object id to the live object. The result is null
    // when no reply came, when there is no host, or when the object no longer exists.
    const auto createdFor = [&](int32_t missionObjectId) -> CGameObject* {
        const auto found = m_ReplyMap.find(missionObjectId);
        return found != m_ReplyMap.end() && host ? host->getObjectByGID(found->second) : nullptr;
    };
    // Waits for slots held by a player; crafts requested from the owner do not hold the state
    // back. After kReplyTimeoutMs the state goes on with whatever has arrived.
    bool complete = true;
    for (int16_t i = 0; i < m_iCraftSlotCount; ++i)
        if (m_aCraftSlots[static_cast<size_t>(i)].playerIndex >= 0 &&
            !createdFor(m_aCraftSlots[static_cast<size_t>(i)].missionObjectId))
            complete = false;
    if (!complete && GetTickCount() - m_uCountdownStart <= kReplyTimeoutMs)
        return;
    for (int16_t i = 0; i < m_iCraftSlotCount; ++i)
    {
        // A copy read afresh on each pass: onPlayerQuit below rewrites the playerIndex of the
        // slots, and later passes must see the shifted indices.
        const CCraftSlot slot = m_aCraftSlots[static_cast<size_t>(i)];
        if (auto* body = dynamic_cast<CPhysicsBody*>(createdFor(slot.missionObjectId)))
        {
            mapEntity(slot.entityId, body);
            continue;
        }
        if (slot.playerIndex > 0 && static_cast<size_t>(slot.playerIndex) < m_Players.size())
        {
            // Read before onPlayerQuit, which erases the record that holds it.
            const int32_t client = m_Players[static_cast<size_t>(slot.playerIndex)].clientIndex;
            CGPrintf("!!! ERROR: Mission assign reply failed for player '%s'\n",
                     m_Players[static_cast<size_t>(slot.playerIndex)].name);
            // The server state is still GMS_STARTED_ASSIGNS, so this call also asks the owner to
            // create the leaving player's craft.
            onPlayerQuit(static_cast<int16_t>(client));
            if (CSimulationThread* owner = thread())
                owner->kickClient(static_cast<int16_t>(client));
        }
        else
            CGPrintf("!!! ERROR: Mission assign reply failed for unknown player\n");
    }
    // The groups must exist before the next state starts, since processGroupsInit walks m_Groups
    // to see who has joined.
    buildSharedGroups();
    setServerState(GMS_STARTED_GROUPSINIT);
    m_uCountdownStart = GetTickCount();
}

// Waits until each group member that exists as a physics body reports a group, then starts the
// mission. The pending list is rebuilt on every step, and members whose object is gone are not
// waited for. After the timeout, the players whose bodies are still pending are removed.
void CGameMission::processGroupsInit()
{
    if (!isServerSide())
        return;
    ISimulationHost* host = getOwner();
    std::vector<CPhysicsBody*> pending;
    for (const CSharedGroup* group : m_Groups)
    {
        const SGroupMembers& members = group->getMembers();
        for (int32_t i = 0; i < members.count; ++i)
        {
            auto* body = host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(members.members[i].objectId)) : nullptr;
            int32_t joined = -1;
            // A body is pending if it does not answer the command or answers with a negative
            // group.
            if (body && (!body->getCommandI(BODY_COMMAND_GROUP, &joined) || joined < 0))
                pending.push_back(body);
        }
    }
    if (!pending.empty() && GetTickCount() - m_uCountdownStart <= kReplyTimeoutMs)
        return;
    for (CPhysicsBody* body : pending)
    {
        // The low ten bits of an object id are its client index: 0x1403 & 0x3FF gives 3.
        const int32_t client = body->getGID() & 0x3FF;
        const SPlayerRecord* player = findPlayer(client);
        if (!player)
        {
            CGPrintf("!!! ERROR: Group init failed for UNKNOWN player (Client ID #%i)\n", client);
            continue;
        }
        CGPrintf("!!! ERROR: Group init failed for player '%s' (Client ID #%i)\n", player->name, client);
        // Client 0 is reported but neither taken out of its groups nor kicked.
        if (client == 0)
            continue;
        // Walks a copy of the list, so the loop stays valid even if excluding a member changes
        // m_Groups.
        for (CSharedGroup* group : std::vector<CSharedGroup*>(m_Groups))
            if (group->getMemberIndex(body->getGID()) >= 0)
                group->excludeObject(body->getGID());
        onPlayerQuit(static_cast<int16_t>(client));
        if (CSimulationThread* owner = thread())
            owner->kickClient(static_cast<int16_t>(client));
    }
    if (m_pManager)
        m_pManager->getMSP()->startProcess();
    routeMspMessage(-1, nullptr, MissionManagerSpace::MSPM_TR_MISSIONBEGIN, nullptr);
    requestReport();
    markVoters();
    setServerState(GMS_STARTED);
}

// Runs on both sides up to the view packet; the map objects and the scenario cycle are the
// server's work.
void CGameMission::processStarted()
{
    updateLocalPlayer();
    postPlayerTable();
    postPlayerList();
    // Drops votes left from before the mission ran. The flag makes this happen once, so votes cast
    // during the mission survive the following steps.
    if (!m_bVotesCleared)
    {
        m_BanVotes.clear();
        m_KickVotes.clear();
        m_bVotesCleared = true;
    }
    sendViewPacket();
    if (!isServerSide())
        return;
    // The regular list goes out at ticks 1, 251, 501 and so on. The second condition covers a
    // first server step that falls on another tick below 5, and m_bFullResend forces a list on any
    // step.
    if ((m_uTickCount - 1) % kMapObjectsPeriod == 0 || (!m_bFirstStep && m_uTickCount < 5) || m_bFullResend)
        sendMapObjects();
    m_bFirstStep = true;
    runScenarioCycle();
}

// Tells the game thread once that the mission is over; m_bShutdownPosted blocks a repeat.
void CGameMission::processShutdown()
{
    if (m_bShutdownPosted)
        return;
    if (!isServerSide())
    {
        // A client holds the message back until the last report entry is final and has been
        // posted, so the game thread gets the report before the end.
        if (!m_ReportEntries.empty() && m_ReportEntries.back().final && m_ReportEntries.back().posted)
        {
            postOut(OUT_MSG_MISSION_OVER, 0, 0, nullptr, 0);
            m_bShutdownPosted = true;
        }
        return;
    }
    // The server ends as soon as at most one player is in the table, or when the step counter
    // reaches kShutdownSteps with others still there.
    if (m_Players.size() <= 1 || m_iShutdownWait == kShutdownSteps)
    {
        postOut(OUT_MSG_MISSION_OVER, 0, 0, nullptr, 0);
        m_bShutdownPosted = true;
    }
    ++m_iShutdownWait;
}

int32_t CGameMission::findPlayerIndex(int32_t clientIndex) const
{
    return findClientIndex(m_Players, clientIndex);
}

// The pointer goes into m_Players and is invalid once a player joins or leaves or a state packet
// replaces the table.
SPlayerRecord* CGameMission::findPlayer(int32_t clientIndex)
{
    const int32_t index = findPlayerIndex(clientIndex);
    return index < 0 ? nullptr : &m_Players[static_cast<size_t>(index)];
}

void CGameMission::onPlayerJoin(const SPlayerRecord& record)
{
    if (!isServerSide())
        return;
    // The table never outgrows what the state packet may carry.
    if (m_Players.size() >= static_cast<size_t>(kMaxNetPlayers))
        return;
    m_Players.push_back(record);
    if (getOwner() && getOwner()->getNetworkMode() == 1)
        postPersonageId(record.personageId);
    sendStatePacket();
    if (CSimulationThread* owner = thread())
        owner->sendSystemText("sysPilotConnected;%s", record);
    logMissionEvent(playerEvent(MLOG_PLAYER_JOINED, record));
}

// Removes a player and repairs what refers to him: craft slots, votes, the lobby countdown and the
// clients' copies of the table. An unknown client skips the table work, but his votes are still
// forgotten and the checks still run.
void CGameMission::onPlayerQuit(int16_t clientIndex)
{
    if (!isServerSide())
        return;
    const int32_t index = findPlayerIndex(clientIndex);
    if (index >= 0)
        logMissionEvent(playerEvent(MLOG_PLAYER_LEFT, m_Players[static_cast<size_t>(index)]));
    // Must come before the slots are renumbered below, because it finds the craft by the player's
    // old index.
    if (index >= 0 && m_iServerState == GMS_STARTED_ASSIGNS)
        for (int16_t i = 0; i < m_iCraftSlotCount; ++i)
            if (m_aCraftSlots[static_cast<size_t>(i)].playerIndex == index)
            {
                // The leaving player's craft is made by the server, for the AI.
                deliverGameMissionMessage(getOwnerIndex(),
                                          missionMessage(GMM_CREATE_OBJECT, m_aCraftSlots[static_cast<size_t>(i)].missionObjectId, 1));
                break;
            }
    if (index >= 0)
    {
        // Slots refer to players by position, and erasing a record moves the later ones down. If
        // player 1 of four leaves, his slot becomes -1 and a slot of player 3 now says 2.
        for (int16_t i = 0; i < m_iCraftSlotCount; ++i)
        {
            int16_t& player = m_aCraftSlots[static_cast<size_t>(i)].playerIndex;
            if (player == index)
                player = -1;
            else if (player > index)
                --player;
        }
        m_Players.erase(m_Players.begin() + index);
    }
    forgetVoter(clientIndex & 0x3FF);
    // Called before the state packet is sent, so the packet carries a countdown that this
    // departure started or stopped.
    checkLobbyReady();
    if (getOwner() && getOwner()->getNetworkMode() != 0 && (clientIndex & 0x3FF) != 0)
        sendStatePacket();
    checkBanVotes();
    checkKickVotes();
}

// Starts the countdown when the quorum is met and everyone holding a slot is ready, and cancels it
// as soon as either fails. With three slots occupied, two players ready and a quorum of 2, there
// is no countdown.
void CGameMission::checkLobbyReady()
{
    if (!isServerSide() || m_iServerState != GMS_LOBBY)
        return;
    int32_t occupied = 0, ready = 0;
    for (int16_t i = 0; i < m_iCraftSlotCount; ++i)
    {
        const int16_t player = m_aCraftSlots[static_cast<size_t>(i)].playerIndex;
        if (player < 0)
            continue;
        ++occupied;
        if (static_cast<size_t>(player) < m_Players.size() && m_Players[static_cast<size_t>(player)].state == 1)
            ++ready;
    }
    const CSimulationThread* owner = thread();
    const int32_t setting = owner ? owner->getServerSettings().coopQuorum : 0;
    // The quorum cannot exceed the number of slots or fall below 1: a setting of 4 with two slots
    // gives 2, and a setting of 0 gives 1.
    const int32_t quorum = std::max(1, std::min<int32_t>(setting, m_iCraftSlotCount));
    if (ready >= quorum && ready == occupied)
    {
        // A countdown already running is left alone, so repeated checks do not restart it.
        if (!m_bCountdownRunning)
            startCountdown();
    }
    else
        m_bCountdownRunning = false;
}

void CGameMission::checkPlayers(float dt)
{
    checkPingLimit();
    checkIdlePlayers(dt);
}

// Decides whether the running mission ends for lack of players. In network mode 1, it ends when no
// slot has a player although crafts were requested for players. Otherwise it ends when nobody is
// in state 1 and at least one player has finished.
void CGameMission::checkIdlePlayers(float dt)
{
    if (!isServerSide() || m_iServerState != GMS_STARTED)
        return;
    bool finished = false;
    bool playing = false;
    for (const SPlayerRecord& record : m_Players)
    {
        finished = finished || record.finished != 0;
        if (record.state == 1)
        {
            playing = true;
            // Stopping early may miss a later finished player, but that flag matters only when
            // nobody is playing.
            break;
        }
    }
    const int32_t mode = getOwner() ? getOwner()->getNetworkMode() : 0;
    bool ends = false;
    bool slotsChecked = false;
    if (mode == 1 && m_iCraftSlotCount > 0)
    {
        bool anyPlayer = false;
        for (int16_t i = 0; i < m_iCraftSlotCount; ++i)
            anyPlayer = anyPlayer || m_aCraftSlots[static_cast<size_t>(i)].playerIndex >= 0;
        if (!anyPlayer && m_iCreateRequests > 0)
        {
            ends = true;
            slotsChecked = true;
        }
    }
    if (!slotsChecked)
        ends = !playing && finished;
    if (!ends)
        return;
    if (mode != 0)
    {
        endMission();
        return;
    }
    // In mode 0 the end is delayed by m_fIdleTimer, which runs down only on steps where the end
    // condition holds. With 1.0 s left and steps of 0.5 s, the third such step ends the mission.
    if (m_fIdleTimer <= 0)
        endMission();
    m_fIdleTimer -= dt;
}

void CGameMission::endMission()
{
    if (!isServerSide())
        return;
    logMissionEvent(CMissionLogEvent(MLOG_MISSION_END));
    setServerState(GMS_REPORT);
}

// Brings the local coalition and the one in the table together and posts the change. In mode 0 the
// local value wins; in the other modes the table wins, as the server decides it.
void CGameMission::updateLocalPlayer()
{
    SPlayerRecord* record = findPlayer(ownIndex());
    if (!record || record->coalition == m_iLocalCoalition)
        return;
    if (getOwner() && getOwner()->getNetworkMode() == 0)
        record->coalition = static_cast<int8_t>(m_iLocalCoalition);
    else
        m_iLocalCoalition = record->coalition;
    postOut(OUT_MSG_COALITION, m_iLocalCoalition, 0, nullptr, 0);
}

// Acts on the change of the own state to 0, not on the value: the cache is cleared first, so the
// player's bots are marked for removal once and not on every step.
void CGameMission::checkLocalPlayerState()
{
    const SPlayerRecord* record = findPlayer(ownIndex());
    if (!record)
        return;
    if (record->state == 0 && m_iOwnStateCache != 0)
    {
        m_iOwnStateCache = 0;
        if (CSimulationThread* owner = thread())
            for (CPhysicsBody* body : owner->getObjectList())
                if (auto* bot = dynamic_cast<CBot*>(body); bot && bot->isPlayerControlled())
                    bot->markForRemoval(true);
        return;
    }
    m_iOwnStateCache = record->state;
}

void CGameMission::postPlayerList()
{
    if (m_uTickCount % kPostPeriod != 0)
        return;
    std::vector<SPlayerListEntry> entries;
    for (const SPlayerRecord& record : m_Players)
    {
        SPlayerListEntry entry{};
        entry.clientIndex = record.clientIndex;
        entry.value = playerListValue(record.clientIndex);
        entry.coalition = record.coalition;
        std::memcpy(entry.userId, record.userId, sizeof(entry.userId));
        std::memcpy(entry.name, record.name, sizeof(entry.name));
        std::memcpy(entry.personageId, record.personageId, sizeof(entry.personageId));
        entry.streak = record.streak;
        entry.host = record.clientIndex == getOwnerIndex() ? 1 : 0;
        entry.local = record.clientIndex == ownIndex() ? 1 : 0;
        entries.push_back(entry);
    }
    postMissionMessage(OUT_MSG_PLAYER_LIST, static_cast<int32_t>(entries.size()), 0,
                       entries.empty() ? nullptr : entries.data(),
                       static_cast<int32_t>(entries.size() * sizeof(SPlayerListEntry)));
}

void CGameMission::postPlayerTable()
{
    if (m_uTickCount % kPostPeriod != 0)
        return;
    // The records are passed as raw bytes, so SPlayerRecord must stay plain data without owning
    // members.
    postMissionMessage(OUT_MSG_PLAYER_TABLE, static_cast<int32_t>(m_Players.size()), 0,
                       m_Players.empty() ? nullptr : m_Players.data(),
                       static_cast<int32_t>(m_Players.size() * sizeof(SPlayerRecord)));
}

// Call this while the object is still intact, since the casts and bot queries need the live
// object. Replicas are skipped in the first part, so a player's end is reported by the side that
// owns his character.
void CGameMission::noteObjectLeaving(CGameObject* object)
{
    auto* bot = dynamic_cast<CBot*>(object);
    if (bot && !bot->isNetReplica() && bot->isPlayerControlled())
    {
        // The player's character is gone: his flight is over.
        deliverGameMissionMessage(getOwnerIndex(), missionMessage(GMM_PLAYER_FINISHED, 0, 0));
        if (const SPlayerRecord* record = findPlayer(ownIndex()); record && record->state != 0)
            deliverGameMissionMessage(getOwnerIndex(), missionMessage(GMM_SET_SPECTATOR, 0, 0));
    }
    const auto entity = m_ObjectEntities.find(object);
    if (entity != m_ObjectEntities.end() && m_pManager)
        m_pManager->getMSP()->destroyID(entity->second, true);
}
} // namespace SimulationSystem
