// The lobby's slot list for the UI: one row per slot of the mission, then one
// per player in no slot, as a table text; and the local player's slot query.
#include "app/GameThread.h"
#include "app/TextFields.h"

#include "platform/net/NetIndex.h"

#include "simulation/MissionRecords.h"
#include "simulation/SimulationThread.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
// The largest whole number not above the streak; "?" without one.
std::string streakText(float streak)
{
    // The second test catches a NaN, which is not equal to itself and would pass the first one.
    if (streak < 0.0f || !(streak == streak))
        return "?";
    char text[64];
    // "%.0f" alone rounds to the nearest number, so 2.9 would show as "3"; the floor makes it "2".
    std::snprintf(text, sizeof(text), "%.0f", std::floor(static_cast<double>(streak)));
    return text;
}

bool votedFor(SUVarValuesTable& votes, const std::string& playerId)
{
    // A vote row without "playerId" is passed over; hasvalue is asked first so that the lookup is
    // made only on rows that have the key.
    for (int row = 0; row < votes.size(); ++row)
        if (votes[row].hasvalue("playerId") && votes[row]["playerId"].getString() == playerId)
            return true;
    return false;
}
} // namespace

int32_t CGameThread::queryPlayerSlot()
{
    // Without a simulation the last known slot is the answer.
    if (!m_pSimulationThread)
        return m_iPlayerSlot;
    // Stays -1, the value for no slot, unless the request fills it in.
    int32_t slot = -1;
    m_pSimulationThread->requestOwnPlayerSlot(&slot);
    // The selection runs only on a change, so repeated queries, such as one for each lobby text,
    // do not select the same slot again.
    if (slot != m_iPlayerSlot)
    {
        m_iPlayerSlot = slot;
        selectPlayerSlot(simulationMissionManager(), slot);
    }
    return slot;
}

std::string CGameThread::getGameLobbyText()
{
    using SimulationSystem::SPlayerRecord;
    if (!m_pSimulationThread)
        return {};
    auto lobby = std::make_unique<SimulationSystem::SLobbyRecord>();
    std::vector<SPlayerRecord> players;
    // A refused request gives an empty text, not a table without rows.
    if (!m_pSimulationThread->requestMissionPlayers(lobby.get(), &players))
        return {};
    // Called for its side effect: the stored slot and the selection follow the simulation whenever
    // the lobby is read.
    queryPlayerSlot();

    // The keys of a player, after "streak" and "ready" (and "player" for a
    // seated one): the same order in every row.
    auto addPlayer = [this](SUVarValues& row, const SPlayerRecord& player) {
        const std::string playerId = fieldText(player.userId, sizeof(player.userId));
        row["player"] = fieldText(player.name, sizeof(player.name));
        row["playerId"] = playerId;
        row["profileId"] = fieldText(player.personageId, sizeof(player.personageId));
        row["banVoters"] = player.banVotes;
        row["canBan"] = player.banVoter;
        // The vote tables are the game thread's own, so this tells whether a vote against this
        // player is recorded here, while "banVoters" is the count from the player's record.
        row["bannedByMe"] = votedFor(m_banVotes, playerId) ? 1 : 0;
        row["kickVoters"] = player.kickVotes;
        row["canKick"] = player.kickVoter;
        row["kickedByMe"] = votedFor(m_kickVotes, playerId) ? 1 : 0;
        row["isserver"] = (player.clientIndex & CLIENT_INDEX_MASK) == 0 ? 1 : 0;
    };

    SUVarValuesTable table;
    // Marks the players given a row by a slot, so that the second loop lists just the others.
    std::vector<bool> seated(players.size(), false);
    // The announced count is capped by the room of the lobby record's arrays, which the loop
    // indexes.
    const int32_t slots = std::min<int32_t>(lobby->slotCount, SimulationSystem::kMaxCraftSlots);
    for (int32_t i = 0; i < slots; ++i)
    {
        SUVarValues& row = table[-1];
        row["slotnumber"] = i;
        row["plane"] = fieldText(lobby->objectNames[i], sizeof(lobby->objectNames[i]));
        row["name"] = fieldText(lobby->names[i], sizeof(lobby->names[i]));
        row["country"] = lobby->countries[i];
        row["countryCoalition"] = lobby->coalitions[i];
        // An index into the player list. A negative one, or one past its end, makes the slot count
        // as empty.
        const int16_t index = lobby->slots[i].playerIndex;
        if (index >= 0 && static_cast<size_t>(index) < players.size())
        {
            const SPlayerRecord& player = players[static_cast<size_t>(index)];
            seated[static_cast<size_t>(index)] = true;
            row["streak"] = streakText(player.streak);
            row["ready"] = player.state == 1 ? 1 : 0;
            addPlayer(row, player);
        }
        else
        {
            // An empty slot still gets the full set of keys, in the order of a seated row, so the
            // table keeps the same columns throughout.
            row["streak"] = "";
            row["ready"] = 0;
            row["player"] = "";
            row["playerId"] = "";
            row["profileId"] = "";
            for (const char* key : {"banVoters", "canBan", "bannedByMe", "kickVoters", "canKick", "kickedByMe", "isserver"})
                row[key] = 0;
        }
    }
    for (size_t p = 0; p < players.size(); ++p)
    {
        if (seated[p])
            continue;
        const SPlayerRecord& player = players[p];
        SUVarValues& row = table[-1];
        row["slotnumber"] = -1;
        row["plane"] = "";
        row["name"] = "";
        row["country"] = 0;
        // No slot supplies a coalition here, so it comes from the player's own record; the country
        // stays 0.
        row["countryCoalition"] = static_cast<int32_t>(player.coalition);
        row["streak"] = streakText(player.streak);
        row["ready"] = 0;
        addPlayer(row, player);
    }
    return table.getString(VARVAL_STRING);
}
