// The players list of a multiplayer mission ("setPlayersList"): one row per
// client from the player-object records, the player records, the object
// table, the vote tables and the main UI host's player statistics.
#include "app/GameThread.h"

#include "app/SimulationMessages.h"
#include "app/TextFields.h"
#include "objects/GameObjectFactory.h"
#include "objects/TypeCodes.h"
#include "platform/common/BytesAt.h"
#include "platform/common/CfgReader.h"
#include "platform/net/NetIndex.h"
#include "simulation/MissionRecords.h"
#include "ui/GameInterface.h"

#include <cmath>
#include <cstring>
#include <map>

namespace
{
// Masks for an object record's state field. 0x08 and 0x40 are the bits that SMissionObjectRecord
// names STATE_SHOWN and STATE_IN_AIR; 0x80 has no name there.
constexpr uint32_t STATE_HEALTHY = 0x08;
constexpr uint32_t STATE_IN_AIR = 0x40;
constexpr uint32_t STATE_CREW_HEALTHY = 0x80;

// Statistics copied under their own names.
const char* const STATISTICS_KEYS[] = {
    "score", "streak", "deaths", "killBuilding", "killBalloon", "killPlane", "killAIPlane", "killGround", "killWater",
    "killLightPlane", "killLightFighter", "killLightAttackPlane", "killLightBomber", "killLightRecon",
    "killLightTransport", "killMediumPlane", "killMediumFighter", "killMediumAttackPlane", "killMediumBomber",
    "killMediumRecon", "killMediumTransport", "killHeavyPlane", "killHeavyFighter", "killHeavyAttackPlane",
    "killHeavyBomber", "killHeavyRecon", "killHeavyTransport", "killHeavyArmoured", "killHeavyTank",
    "killMediumTank", "killVehicle", "killLightTank", "killArmouredVehicle", "killTruck", "killCar",
    "killTrainLocomotive", "killTrainVagon", "killHowitzer", "killFieldGun", "killNavalGun", "killRocketLauncher",
    "killMachineGun", "killSearchlight", "killStaticPlane", "killAirDefence", "killHeavyFlak", "killLightFlak",
    "killAAAMachineGun", "killShips", "killLightShip", "killDestroyerShip", "killSubmarine", "killLargeCargoShip",
    "killRuralYard", "killTownBuilding", "killFactoryBuilding", "killRailwayStationFacility", "killBridge",
    "killAirfieldFacility", "killAirCrew", "killPilot", "killPlaneGunner", "killDriver", "killVehicleGunner",
    "killInfantry", "killTurrets", "killPlaneTurrets", "killVehicleTurrets", "killPlaneInGroup", "bombingAccuracy",
    "gunneryAccuracy"};
// Statistics that are 0 until a row of the player says otherwise.
const char* const STATISTICS_DEFAULTS[] = {
    "healthStatus", "jailStatus", "objectStatus", "flightTime", "score", "streak", "deaths", "killBuilding",
    "killBalloon", "killPlane", "killAIPlane", "killGround", "killWater", "bombingAccuracy", "gunneryAccuracy"};

bool votedFor(const SUVarValuesTable& votes, const std::string& playerId)
{
    // The const is cast away only to use the table's [] operators; nothing is assigned. Asking
    // hasvalue first skips rows that lack the key.
    SUVarValuesTable& table = const_cast<SUVarValuesTable&>(votes);
    for (int row = 0; row < table.size(); ++row)
        if (table[row].hasvalue("playerId") && table[row]["playerId"].getString() == playerId)
            return true;
    return false;
}
} // namespace

// Joins its sources on three different keys: the user id finds the player record and the votes,
// the client index finds the controlled object, and the personage id finds the statistics. Each
// row gets its defaults first, so a client without a match in one source still appears. With no
// player-object records the table is empty.
SUVarValuesTable CGameThread::buildPlayersList() const
{
    using SimulationSystem::SPlayerListEntry;
    using SimulationSystem::SPlayerRecord;
    SUVarValuesTable list;

    // The capture radius of each flag: its own, or a link record's.
    std::map<int32_t, float> radius;
    // Flags are collected in a pass of their own so that a link record can override a radius
    // wherever it stands in the table. A link whose linked id is not a flag is ignored, and of
    // several links to one flag the last wins.
    for (const SMissionObjectRecord& object : m_feeds.objects)
        if (object.category == GOT_FLAG)
            radius.emplace(object.id, object.radius);
    for (const SMissionObjectRecord& object : m_feeds.objects)
        if (object.category == SMissionObjectRecord::CATEGORY_LINK && radius.count(object.linkedId))
            radius[object.linkedId] = object.radius;

    for (size_t c = 0; c < recordCount<SPlayerRecord>(m_playerObjects); ++c)
    {
        const SPlayerRecord client = recordAt<SPlayerRecord>(m_playerObjects, c);
        const std::string playerId = fieldText(client.userId, sizeof(client.userId));
        const std::string profileId = fieldText(client.personageId, sizeof(client.personageId));
        // Index -1 appends a new row, and the reference is used until the end of this pass.
        // Nothing else may be appended to the list meanwhile.
        SUVarValues& row = list[-1];
        row["cId"] = client.clientIndex;
        row["profileId"] = profileId;
        row["playerId"] = playerId;
        row["name"] = fieldText(client.name, sizeof(client.name));
        row["nickNameColor"] = fieldText(client.nickColour, sizeof(client.nickColour));
        // The state byte is read as signed here, so 0xFF shows as -1.
        row["ingameStatus"] = static_cast<int32_t>(static_cast<int8_t>(client.state));
        row["isReady"] = client.state == 1 ? 1 : 0;
        row["canBan"] = client.banVoter != 0;
        row["banVoters"] = client.banVotes;
        row["bannedByMe"] = votedFor(m_banVotes, playerId) ? 1 : 0;
        row["canKick"] = client.kickVoter != 0;
        row["kickVoters"] = client.kickVotes;
        row["kickedByMe"] = votedFor(m_kickVotes, playerId) ? 1 : 0;
        // From here to flagId are the values of a client that has no player record or controls no
        // object; -1 stands for no id.
        row["coalition"] = 0;
        row["isServer"] = false;
        row["creatorId"] = -1;
        row["gId"] = -1;
        row["parentId"] = -1;
        row["country"] = 0;
        row["objectCfg"] = "";
        row["objectName"] = "";
        row["isObjectHealthy"] = false;
        row["isInAir"] = false;
        row["isBotHealthy"] = false;
        row["flagId"] = -1;

        for (size_t p = 0; p < recordCount<SPlayerListEntry>(m_players); ++p)
        {
            const SPlayerListEntry player = recordAt<SPlayerListEntry>(m_players, p);
            if (fieldText(player.userId, sizeof(player.userId)) != playerId)
                continue;
            // The coalition byte reads unsigned, as the list has always shown it.
            row["coalition"] = static_cast<int32_t>(static_cast<uint8_t>(player.coalition));
            row["isServer"] = player.host != 0;
            row["isCurrentUser"] = player.local != 0;
            row["creatorId"] = player.value;
            // Looks for the object this client controls. The low bits of an object id hold the
            // client index: id 5123 is 5 * 1024 + 3 and so belongs to client 3.
            for (const SMissionObjectRecord& object : m_feeds.objects)
            {
                if ((object.id & CLIENT_INDEX_MASK) != client.clientIndex || !(object.state & SMissionObjectRecord::STATE_PLAYER))
                    continue;
                // A player-controlled object of another category does not end the search; a later
                // record may still be one of these three.
                if (object.category != GOT_PLANE && object.category != GOT_VEHICLE_TURRET &&
                    object.category != GOT_PHYS_PLATFORM)
                    continue;
                row["gId"] = object.id;
                row["parentId"] = object.parentId;
                row["country"] = object.country;
                // Without a factory, a path, a configuration or a filled "object_name", the texts
                // keep the empty defaults set above.
                if (m_pObjectFactory)
                {
                    const std::string path = m_pObjectFactory->getConfigPath(object.configHash);
                    row["objectCfg"] = path;
                    if (CFGREADER* config = path.empty() ? nullptr : m_pObjectFactory->getConfig(path.c_str()))
                        if (const CFGVARIABLE* name = config->GetVar("object_name"))
                            if (name->AllVals > 0 && name->apVal[0] && name->apVal[0]->Text)
                                row["objectName"] = name->apVal[0]->Text;
                }
                // These three columns carry the masked bit, not 1: a state of 0xC8 gives 8, 64 and
                // 128. A reader should test them for non-zero.
                row["isObjectHealthy"] = static_cast<int32_t>(object.state & STATE_HEALTHY);
                row["isInAir"] = static_cast<int32_t>(object.state & STATE_IN_AIR);
                row["isBotHealthy"] = static_cast<int32_t>(object.state & STATE_CREW_HEALTHY);
                // The nearest flag whose capture radius reaches the object.
                int32_t flagId = -1;
                // Has a meaning only once flagId is no longer -1, which is why the comparison
                // below checks flagId first.
                double nearest = 0.0;
                for (const SMissionObjectRecord& flag : m_feeds.objects)
                {
                    if (flag.category != GOT_FLAG)
                        continue;
                    const double dx = flag.position[0] - object.position[0];
                    const double dy = flag.position[1] - object.position[1];
                    const double dz = flag.position[2] - object.position[2];
                    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
                    // The first pass entered every flag, so this lookup adds nothing to the map. A
                    // flag 400 away with radius 500 is chosen over one 300 away with radius 200,
                    // because the nearer one does not reach the object. At equal distances the
                    // earlier record stays.
                    if (radius[flag.id] > distance && (flagId == -1 || distance < nearest))
                    {
                        flagId = flag.id;
                        nearest = distance;
                    }
                }
                row["flagId"] = flagId;
                // Leaves only the object loop, so the first suitable object counts. The player
                // loop runs on, and a later entry with the same user id would overwrite these
                // columns.
                break;
            }
        }

        // Set before the statistics are searched, so these columns exist even without a main UI
        // host or a row for this pilot. Kill counters outside the defaults list are present only
        // when the statistics hold them.
        row["hostId"] = -1;
        for (const char* key : STATISTICS_DEFAULTS)
            row[key] = 0;
        if (m_pMainUI)
        {
            SUVarValuesTable& statistics = m_pMainUI->m_statPlayers;
            for (int s = 0; s < statistics.size(); ++s)
            {
                SUVarValues& pilot = statistics[s];
                // Statistics belong to the profile, not to the user id used for the player
                // records. The first row that matches is used.
                if (!pilot.hasvalue("personageId") || pilot["personageId"].getString() != profileId)
                    continue;
                // A key the row does not hold keeps its default.
                auto copy = [&pilot, &row](const char* to, const char* from) {
                    if (pilot.hasvalue(from))
                        row[to] = pilot[from];
                };
                copy("hostId", "hostId");
                copy("healthStatus", "healthStatus");
                // This source key and the next are spelled differently from their columns, so they
                // cannot go through STATISTICS_KEYS.
                copy("jailStatus", "jailedStatus");
                copy("objectStatus", "planeStatus");
                // "time" is preferred and "missionDuration" is the fallback; with neither, the
                // flight time stays 0.
                copy("flightTime", pilot.hasvalue("time") ? "time" : "missionDuration");
                for (const char* key : STATISTICS_KEYS)
                    copy(key, key);
                break;
            }
        }
    }
    return list;
}

void CGameThread::sendPlayersList()
{
    // Tested before the list is built, since building it scans the object table for each client.
    if (m_uiLink.getNoIngameData() || !m_pMainUI)
        return;
    // The whole table is sent on each call, without comparing it with the previous one.
    m_pMainUI->sendTable("setPlayersList", buildPlayersList());
}
