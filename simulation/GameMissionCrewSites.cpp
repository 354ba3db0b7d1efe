// The player-facing rules of a network game that run on the server's
// mission: craft-slot reservation and readiness in the lobby, spectators,
// crew sites on another player's craft (requester, server and the craft's
// owner meet through game-mission messages), and the kick and ban votes
// with their thresholds.
#include "simulation/GameMission.h"

#include "simulation/SharedGroup.h"
#include "simulation/SimulationThread.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/GameObjectFactory.h"

#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace SimulationSystem
{
namespace
{
// A crew-site request or a granted site waits this many mission ticks.
constexpr uint32_t kCraftSiteTicks = 200;
// A granted site is created without a crew bot after this many ticks.
constexpr uint32_t kCrewBotWaitTicks = 150;
// Open sites read for a station list.
constexpr int32_t kStationListSites = 16;
// Size of the buffer for open sites. It must stay at least as large as kStationListSites, the
// number of sites asked for when the buffer is filled.
constexpr int32_t kOpenSitesRead = 32;
// Fewer voters than this never kick or ban anyone.
constexpr int32_t kMinVoters = 4;
// Floor for both the overall and the own-coalition count: below it the quarter rule in
// findVoteTargets is not enough to remove an ordinary player.
constexpr int32_t kMinVotes = 3;

std::string userIdOf(const SPlayerRecord& record)
{
    // strnlen bounds the read to the field, because an id that fills the whole array has no
    // terminating zero.
    return std::string(record.userId, strnlen(record.userId, sizeof(record.userId)));
}

std::string nameOf(const SPlayerRecord& record)
{
    return std::string(record.name, strnlen(record.name, sizeof(record.name)));
}
} // namespace

// --- craft slots and spectators ---

void CGameMission::onReserveSite(const SStructMessage& message)
{
    // Slots change only in the server's lobby state; in any other state the message is dropped
    // without an answer.
    if (!isServerSide() || m_iServerState != GMS_LOBBY)
        return;
    int8_t s = 0;
    int32_t c = 0;
    if (message.data && message.size >= 8)
    {
        // The slot number is byte 0 and the client index the four bytes from offset 4, hence the
        // minimum of 8. Copying with memcpy avoids reading an int32_t from a possibly unaligned
        // address.
        std::memcpy(&s, message.data, 1);
        std::memcpy(&c, static_cast<const uint8_t*>(message.data) + 4, 4);
    }
    const int32_t i = findPlayerIndex(c);
    if (i < 0)
        return;
    SPlayerRecord& player = m_Players[static_cast<size_t>(i)];
    // Three cases follow: a free slot is taken, the player's own slot toggles the ready state
    // between 0 and 1, and a slot held by someone else changes nothing and sends nothing.
    if (s >= 0 && s < m_iCraftSlotCount)
    {
        CCraftSlot& slot = m_aCraftSlots[static_cast<size_t>(s)];
        if (slot.playerIndex == -1)
        {
            // The old slot is released before the new one is claimed, so a player never holds two.
            // leaveCraftSlot relies on this when it stops at its first match.
            for (int16_t n = 0; n < m_iCraftSlotCount; ++n)
                if (m_aCraftSlots[static_cast<size_t>(n)].playerIndex == i)
                    m_aCraftSlots[static_cast<size_t>(n)].playerIndex = -1;
            slot.playerIndex = static_cast<int16_t>(i);
            // Moving to another slot withdraws readiness; the player has to select the new slot a
            // second time to become ready again.
            player.state = 0;
            const MissionManagerSpace::Mission* mission = m_pManager ? m_pManager->getMission() : nullptr;
            const auto* craft = m_pManager ? dynamic_cast<const MissionManagerSpace::MCraftObject*>(
                                                 m_pManager->getObjectByID(slot.missionObjectId))
                                           : nullptr;
            // The coalition follows the country of the chosen craft. If the mission or the craft
            // object cannot be found, the player keeps the previous coalition.
            if (mission && craft)
                player.coalition = static_cast<int8_t>(mission->getMissionCountryCoalition(craft->getCountry()));
        }
        else if (slot.playerIndex == i)
            player.state = player.state == 0 ? 1 : 0;
        else
            return;
    }
    else if (s == -1)
    {
        // Slot -1 means giving up the seat: the player stays in the game without a slot, a
        // coalition or readiness.
        for (int16_t n = 0; n < m_iCraftSlotCount; ++n)
            if (m_aCraftSlots[static_cast<size_t>(n)].playerIndex == i)
                m_aCraftSlots[static_cast<size_t>(n)].playerIndex = -1;
        player.state = 0;
        player.coalition = 0;
    }
    else
        return;
    // The state packet goes out last, after the voter marks and the lobby check have worked on the
    // changed records.
    markVoters();
    checkLobbyReady();
    sendStatePacket();
}

void CGameMission::setSpectator(int32_t clientIndex)
{
    if (!isServerSide())
        return;
    const int32_t i = findPlayerIndex(clientIndex);
    if (i < 0)
        return;
    SPlayerRecord& player = m_Players[static_cast<size_t>(i)];
    player.state = 0;
    player.coalition = 0;
    leaveCraftSlot(i);
    sendStatePacket();
}

// Frees the player's slot and takes the slot's body out of its shared group. A missing body or
// group does not prevent the slot from being freed.
void CGameMission::leaveCraftSlot(int32_t i)
{
    for (int16_t n = 0; n < m_iCraftSlotCount; ++n)
    {
        CCraftSlot& slot = m_aCraftSlots[static_cast<size_t>(n)];
        if (slot.playerIndex != i)
            continue;
        if (auto* body = dynamic_cast<CPhysicsBody*>(findEntityObject(slot.entityId)))
        {
            int32_t groupId = -1;
            ISimulationHost* host = getOwner();
            auto* group = body->getCommandI(BODY_COMMAND_GROUP, &groupId) && host
                              ? dynamic_cast<CSharedGroup*>(host->getObjectByGID(groupId))
                              : nullptr;
            // Only the machine that holds the real group edits its membership; a replica is left
            // alone.
            if (group && !group->isNetReplica())
                group->excludeObject(body->getGID());
        }
        slot.playerIndex = -1;
        break;
    }
}

// --- crew sites ---

void CGameMission::onCraftSiteRequest(int32_t requester, int32_t craftId, int32_t site)
{
    // One request per requester at a time. Further ones are ignored until the first is refused,
    // times out or is reported done.
    if (m_SiteRequests.count(requester))
        return;
    // The entry must exist before the message is sent: a message to the own index is handled at
    // once, so when the server owns the craft the result can arrive inside the deliver call, and
    // onCraftSiteResult drops results that have no entry.
    m_SiteRequests[requester] = {craftId, m_uTickCount, static_cast<int8_t>(site & 0xFF)};
    SCraftSiteRequest request;
    request.requester = requester;
    request.craftId = craftId;
    request.site = static_cast<int8_t>(site & 0xFF);
    // The low ten bits of a craft id are the client index of its owner. Craft id 5125 (0x1405)
    // gives 5, so the request goes to client 5.
    deliverGameMissionMessage(craftId & 0x3FF, missionMessage(GMM_CRAFT_SITE_RESERVE, 0, 0, &request, sizeof(request)));
}

void CGameMission::onCraftSiteReserve(const SStructMessage& message)
{
    SCraftSiteRequest request;
    // Null data is passed on with size 0, so the reader is never given a length without bytes
    // behind it.
    if (!readCraftSiteRequest(static_cast<const uint8_t*>(message.data), message.data ? message.size : 0, request))
        return;
    ISimulationHost* host = getOwner();
    auto* craft = host ? dynamic_cast<CControlled*>(host->getObjectByGID(request.craftId)) : nullptr;
    // A craft this machine does not own gives no answer: the server's
    // time-out answers instead.
    if (!craft || craft->isNetReplica())
        return;
    // The site travels as a signed byte and is widened through uint8_t to undo the sign. Site 200
    // is carried as -56 and becomes 200 again here; a direct cast to uint16_t would give 65480.
    craft->reserveCrewSite(request.requester, static_cast<uint16_t>(static_cast<uint8_t>(request.site)));
}

void CGameMission::sendCraftSiteResult(int32_t result, const SCrewSiteAnswer& answer)
{
    // The aircraft keeps no crew flag of its own yet: the record carries 0,
    // which leaves the seat's gunner flag as its turret set it.
    SCraftSiteRecord record;
    record.configHash = answer.m_uConfigHash;
    record.country = static_cast<int16_t>(answer.m_iCountry);
    record.requester = answer.m_iClientIndex;
    record.craftId = answer.m_iVehicleGID;
    record.site = static_cast<int8_t>(answer.m_uSiteId);
    deliverGameMissionMessage(getOwnerIndex(), missionMessage(GMM_CRAFT_SITE_RESULT, result, 0, &record, sizeof(record)));
}

void CGameMission::onCraftSiteResult(int32_t sender, int32_t result, const SStructMessage& message)
{
    SCraftSiteRecord record;
    if (!readCraftSiteRecord(static_cast<const uint8_t*>(message.data), message.data ? message.size : 0, record))
        return;
    // Only the craft's owner answers for it.
    if ((record.craftId & 0x3FF) != sender)
        return;
    // An answer counts only while its request is open and names the same craft. This drops late
    // answers to requests that have already timed out or been replaced.
    const auto entry = m_SiteRequests.find(record.requester);
    if (entry == m_SiteRequests.end() || entry->second.craftId != record.craftId)
        return;
    // The requester may have left while the owner was deciding; then nobody is left to inform and
    // only the entry goes.
    if (!findPlayer(record.requester))
    {
        m_SiteRequests.erase(entry);
        return;
    }
    if (result != CRAFT_SITE_GRANTED)
    {
        deliverGameMissionMessage(record.requester, missionMessage(GMM_CRAFT_SITE_ERROR, result, 0));
        m_SiteRequests.erase(entry);
        return;
    }
    // A granted request stays in m_SiteRequests. onCraftSiteDone removes it once the requester has
    // created the site; otherwise the time-out in stepCraftSites, still counted from the original
    // request, ends it with an error.
    deliverGameMissionMessage(record.requester,
                              missionMessage(GMM_CREATE_CRAFT_SITE, 0, 0, &record, sizeof(record)));
}

void CGameMission::onCraftSiteError(int32_t code)
{
    postOut(OUT_MSG_CRAFT_SITE_ERROR, code, 0, nullptr, 0);
}

void CGameMission::onCreateCraftSite(const SStructMessage& message)
{
    SCraftSiteRecord record;
    if (!readCraftSiteRecord(static_cast<const uint8_t*>(message.data), message.data ? message.size : 0, record))
        return;
    // The site is not created here but in stepCraftSites, once the craft is usable on this
    // machine. There is a single pending entry, shared with startStationList, so a new start
    // replaces whatever was waiting. Mode 1 creates a site, mode 0 lists stations.
    m_PendingSite.craftId = record.craftId;
    m_PendingSite.tick = m_uTickCount;
    m_PendingSite.mode = 1;
    m_PendingSite.record = record;
}

void CGameMission::onCraftSiteDone(int32_t requester)
{
    // Removing the entry stops the time-out for this request and lets the player ask for another
    // site later.
    m_SiteRequests.erase(requester);
    if (SPlayerRecord* player = findPlayer(requester))
    {
        player->state = 4;
        player->finished = 0;
    }
    sendStatePacket();
}

void CGameMission::startStationList(int32_t craftId)
{
    m_PendingSite = SPendingSite{};
    m_PendingSite.craftId = craftId;
    m_PendingSite.tick = m_uTickCount;
    m_PendingSite.mode = 0;
}

bool CGameMission::isCraftReadyForSite(uint32_t now) const
{
    // Unsigned subtraction stays correct when the tick counter wraps: a start at 0xFFFFFFFE and a
    // now of 3 give 5 ticks.
    const uint32_t waited = now - m_PendingSite.tick;
    if (waited > kCraftSiteTicks)
        return false;
    ISimulationHost* host = getOwner();
    auto* craft = host ? dynamic_cast<CControlled*>(host->getObjectByGID(m_PendingSite.craftId)) : nullptr;
    if (!craft || !craft->isEnabled() || CSimulationThread::isMarkedDestroyed(craft) || !craft->isPositionValid())
        return false;
    // A craft with a crew member is ready at once. One without is accepted only after 150 ticks,
    // so its window runs from tick 151 to tick 200; from 201 on the check above refuses it.
    return craft->getCrewMember() || waited > kCrewBotWaitTicks;
}

// Runs in two parts: the server ages the open requests of all players, then any machine serves its
// own pending site or station list.
void CGameMission::stepCraftSites()
{
    const uint32_t now = m_uTickCount;
    ISimulationHost* host = getOwner();
    if (isServerSide())
        for (auto it = m_SiteRequests.begin(); it != m_SiteRequests.end();)
        {
            const int32_t requester = it->first;
            int32_t error = -1;
            if (!findPlayer(requester))
            {
                it = m_SiteRequests.erase(it);
                continue;
            }
            // A wait of exactly 200 ticks is still accepted; 201 is the first that times out. The
            // time-out is tested before the craft, so it wins when both apply.
            if (now - it->second.tick > kCraftSiteTicks)
                error = CRAFT_SITE_TIMEOUT;
            else if (!host || !dynamic_cast<CControlled*>(host->getObjectByGID(it->second.craftId)))
                error = CRAFT_SITE_NO_CRAFT;
            if (error < 0)
            {
                ++it;
                continue;
            }
            // The entry is erased before the error is sent, because delivery to the own index runs
            // its handler at once. By then the requester is free to ask again and the iterator
            // already points at the next entry.
            it = m_SiteRequests.erase(it);
            deliverGameMissionMessage(requester, missionMessage(GMM_CRAFT_SITE_ERROR, error, 0));
        }
    if (m_PendingSite.craftId == -1)
        return;
    const bool timedOut = now - m_PendingSite.tick > kCraftSiteTicks;
    // Ready and timed out cannot both hold, since both use the same tick and the same limit.
    const bool ready = isCraftReadyForSite(now);
    if (!ready && !timedOut)
        return;
    // A site that ran out of time is reported to the player as an error, while a station list that
    // ran out of time ends without any message.
    if (m_PendingSite.mode == 1)
    {
        if (ready)
            createCraftSite(m_PendingSite.record);
        else
            postOut(OUT_MSG_CRAFT_SITE_ERROR, CRAFT_SITE_TIMEOUT, 0, nullptr, 0);
    }
    else if (ready)
        postStationList();
    // The entry is reset after either outcome, so a wait is answered once and a failed creation is
    // not tried again on the next step.
    m_PendingSite = SPendingSite{};
    m_PendingSite.tick = now;
}

void CGameMission::postStationList()
{
    ISimulationHost* host = getOwner();
    auto* craft = host ? dynamic_cast<CControlled*>(host->getObjectByGID(m_PendingSite.craftId)) : nullptr;
    if (!craft)
        return;
    uint16_t open[kOpenSitesRead];
    const int32_t count = craft->getFreeCrewSites(open, kStationListSites);
    std::string text = "stationId,clientId";
    // Two full-length integers of 11 characters, the bar, the comma and the terminating zero need
    // 25 bytes, so 32 hold any entry.
    char entry[32];
    for (const auto& [site, state] : craft->getCrewSiteMap())
    {
        // A site with a reservation and an occupant is listed with that client: site 2 held by
        // client 7 adds "|2,7" after the heading.
        if (state.m_iReservationTick != 0 && state.m_iOccupant != -1)
            std::snprintf(entry, sizeof(entry), "|%i,%i", site, state.m_iOccupant);
        else if (std::find(open, open + count, site) == open + count)
            std::snprintf(entry, sizeof(entry), "|%i,-1", site);
        else
            continue;
        text += entry;
    }
    // The length includes the terminating zero, so the receiver gets a complete C string.
    postOut(OUT_MSG_STATION_LIST, 0, 0, text.c_str(), static_cast<int32_t>(text.size() + 1));
}

// Builds the seat object from the granted configuration, attaches it to the craft and hands its
// crew bot to the local player. It returns null, with nothing posted, if the craft, the factory,
// the path or the created body is missing.
CPhysicsBody* CGameMission::createCraftSite(const SCraftSiteRecord& record)
{
    CSimulationThread* owner = thread();
    auto* craft = owner ? dynamic_cast<CPhysicsBody*>(owner->getObjectByGID(record.craftId)) : nullptr;
    if (!craft || !owner->getFactory())
        return nullptr;
    const std::string& path = owner->getFactory()->getConfigPath(record.configHash);
    // The seat takes its country and first flags from the craft it joins, not from the record; the
    // record's country is used for the local player below.
    SObjectAttr attributes;
    attributes.m_CountryID = craft->getAttr().m_CountryID;
    attributes.m_BelongsToID = -1;
    attributes.m_Flags1 = craft->getAttr().m_Flags1;
    auto* body = path.empty() ? nullptr : dynamic_cast<CPhysicsBody*>(owner->createObject(path.c_str(), &attributes));
    if (!body)
        return nullptr;
    craft->attachChild(body, static_cast<uint8_t>(record.site));
    if (auto* seat = dynamic_cast<CControlled*>(body); seat && seat->getCrewMember())
    {
        CBot* bot = seat->getCrewMember();
        // The player takes over the bot that already sits in the seat. Without a crew member this
        // block is skipped, and the server is not told that the site is done.
        bot->setPlayerControlled(true);
        bot->selectController(false);
        m_iLocalCountry = record.country;
        const MissionManagerSpace::Mission* mission = m_pManager ? m_pManager->getMission() : nullptr;
        m_iLocalCoalition = mission ? mission->getMissionCountryCoalition(static_cast<int16_t>(record.country)) : 0;
        if (auto* chat = dynamic_cast<IGameChat*>(owner->getGameChat()))
            chat->updateCoalition(craft->getAttr().m_CountryID);
        deliverGameMissionMessage(getOwnerIndex(), missionMessage(GMM_CRAFT_SITE_DONE, 0, 0));
    }
    // The notice describes the whole aircraft, not the seat or the part it hangs on: it carries
    // the root body's configuration path and payload variant, or -1 if the root is not a plane.
    CPhysicsBody* root = craft->getRootBody();
    const auto* plane = dynamic_cast<const CPlane*>(root);
    const int32_t ammunition = plane ? plane->getCurrentPayloadVariant() : -1;
    const std::string& rootPath = owner->getFactory()->getConfigPath(root->getConfigHash());
    postOut(OUT_MSG_CRAFT_SITE_CREATED, ammunition, 0, rootPath.c_str(), static_cast<int32_t>(rootPath.size() + 1));
    return body;
}

// --- votes ---

void CGameMission::onVote(int32_t voter, const std::string& userId, bool vote, bool ban)
{
    if (!isServerSide())
        return;
    const SPlayerRecord* from = findPlayer(voter);
    // The sender must be a known player whose voter mark for this kind of vote is set; kick and
    // ban marks are separate.
    if (!from || (ban ? from->banVoter : from->kickVoter) == 0)
        return;
    const int8_t coalition = from->coalition;
    const std::string voterName = nameOf(*from);
    std::map<int32_t, std::set<int32_t>>& voters = ban ? m_BanVoters : m_KickVoters;
    CSimulationThread* owner = thread();
    // The target is named by user id, not client index, so the loop does not stop at the first
    // match: a vote applies to each record that carries the id.
    for (SPlayerRecord& target : m_Players)
    {
        if (userIdOf(target) != userId)
            continue;
        int16_t& votes = ban ? target.banVotes : target.kickVotes;
        int16_t& ownVotes = ban ? target.banVotesOwnCoalition : target.kickVotesOwnCoalition;
        std::set<int32_t>& set = voters[target.clientIndex];
        char text[1024];
        if (vote)
        {
            // The set of voters makes a vote count once. A repeated vote neither raises the count
            // nor announces itself again, and withdrawing a vote that was never cast is ignored in
            // the same way below.
            if (!set.insert(voter).second)
                continue;
            ++votes;
            if (target.coalition == coalition)
                ++ownVotes;
            std::snprintf(text, sizeof(text), ban ? "sysBanVote;%s;%s" : "sysKickVote;%s;%s", voterName.c_str(),
                          nameOf(target).c_str());
        }
        else
        {
            if (!set.erase(voter))
                continue;
            std::snprintf(text, sizeof(text), ban ? "sysBanDeVote;%s;%s" : "sysKickDeVote;%s;%s", voterName.c_str(),
                          nameOf(target).c_str());
            if (votes > 0)
            {
                --votes;
                // The check against zero matters because coalitions can change between vote and
                // withdrawal: a vote cast from the other side never entered this count, and taking
                // it back after changing sides must not make it negative.
                if (ownVotes > 0 && target.coalition == coalition)
                    --ownVotes;
            }
        }
        if (owner)
            owner->sendSystemText(text, "system");
    }
    // The new counts are sent before the thresholds are checked, so the clients are sent the final
    // tally before a kick or ban follows.
    sendStatePacket();
    ban ? checkBanVotes() : checkKickVotes();
}

void CGameMission::onBanVote(int32_t voter, const std::string& userId, bool vote)
{
    onVote(voter, userId, vote, true);
}

void CGameMission::onKickVote(int32_t voter, const std::string& userId, bool vote)
{
    onVote(voter, userId, vote, false);
}

void CGameMission::forgetVoter(int32_t voter)
{
    // Withdraws the leaving player's votes of both kinds, without the chat text that a withdrawal
    // through onVote sends.
    for (bool ban : {true, false})
        for (auto& [target, set] : ban ? m_BanVoters : m_KickVoters)
        {
            if (!set.erase(voter))
                continue;
            if (SPlayerRecord* record = findPlayer(target))
            {
                int16_t& votes = ban ? record->banVotes : record->kickVotes;
                if (votes > 0)
                    --votes;
            }
        }
    // The votes cast against this index go too, so that a later player with the same index does
    // not inherit them. This waits until the loops are over, because erasing a map element inside
    // a range loop would invalidate its iterator.
    m_BanVoters.erase(voter);
    m_KickVoters.erase(voter);
}

std::vector<int32_t> CGameMission::findVoteTargets(bool ban) const
{
    std::vector<int32_t> targets;
    int32_t eligible = 0;
    for (const SPlayerRecord& record : m_Players)
        eligible += (ban ? record.banVoter : record.kickVoter) != 0 ? 1 : 0;
    // The minimum applies to players marked as voters for this kind, not to everyone in the game.
    if (eligible < kMinVoters)
        return targets;
    for (const SPlayerRecord& record : m_Players)
    {
        const int32_t votes = ban ? record.banVotes : record.kickVotes;
        const int32_t ownVotes = ban ? record.banVotesOwnCoalition : record.kickVotesOwnCoalition;
        bool out = false;
        // The player on the server's own index is harder to remove: all eligible voters but one
        // are needed, so 9 votes out of 10.
        if (record.clientIndex == getOwnerIndex())
            out = votes >= eligible - 1;
        else
        {
            int32_t sameCoalition = 0;
            for (const SPlayerRecord& other : m_Players)
                sameCoalition += other.coalition == record.coalition ? 1 : 0;
            // More than a quarter is needed, and at least 3. With 4 to 11 eligible voters 3 votes
            // are enough; with 12, 12 / 4 + 1 asks for 4. The second test applies the same rule
            // inside the target's coalition, whose size counts all its players, the target
            // included, whether or not they may vote.
            out = (votes >= kMinVotes && votes >= eligible / 4 + 1) ||
                  (ownVotes >= kMinVotes && ownVotes >= sameCoalition / 4 + 1);
        }
        if (out)
            targets.push_back(record.clientIndex);
    }
    return targets;
}

void CGameMission::checkBanVotes()
{
    CSimulationThread* owner = thread();
    if (!isServerSide() || !owner)
        return;
    // The targets are collected into a list of their own first, so a ban that changes the player
    // records cannot disturb the search for them.
    for (int32_t client : findVoteTargets(true))
        owner->banClient(client, false);
}

void CGameMission::checkKickVotes()
{
    CSimulationThread* owner = thread();
    if (!isServerSide() || !owner)
        return;
    // The mask keeps the low ten bits, the client index range also used for craft owners, so the
    // value fits the int16_t parameter.
    for (int32_t client : findVoteTargets(false))
        owner->kickClient(static_cast<int16_t>(client & 0x3FF));
}
} // namespace SimulationSystem
