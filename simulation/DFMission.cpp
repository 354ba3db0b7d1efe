// The dogfight mission: its records per player, the game-mission messages
// of the mode, the state packet's extension, rounds, the mission-end
// countdown, the quorum and the steps of the balancers and the spawn
// requests. The spawn cycle itself is in DFSpawn.cpp.
#include "simulation/DFMission.h"

#include "simulation/Balancer.h"
#include "simulation/SharedGroup.h"
#include "simulation/SimulationThread.h"
#include "simulation/SpawnRequests.h"

#include "world/Airfield.h"
#include "world/Flag.h"

#include "objects/GameObjectFactory.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/mission/Mission.h"
#include "platform/mission/ScenarioProcessor.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace SimulationSystem
{
namespace
{
std::unique_ptr<CCreator> makeDFMissionCreator()
{
    return std::make_unique<CNetCreator<CDFMission>>();
}
// The bool exists for its initialiser: the comma expression registers the creator during static
// initialisation and then yields true.
const bool g_bDFMissionRegistered = (registerCreator("CDFMission", &makeDFMissionCreator), true);

constexpr const char* kSystemType = "system";
constexpr uint32_t kRoundStatePeriod = 50;
constexpr uint32_t kQuorumPeriod = 500;
constexpr double kQuorumRepeat = 120.0;
constexpr int32_t kRoundTextPeriod = 300;
constexpr int64_t kRoundTextFrom = 1800;
constexpr size_t kRemainedRoundsMinimum = 15;
constexpr const char* kRemainedRounds = "remainedRounds=";
// The round state to the game thread: a = the bits of the time left,
// b = the round length, data the rounds left.
constexpr int32_t OUT_MSG_ROUND_STATE = 57;

// The text after the key as a decimal integer: leading white space and a
// sign allowed, the digits up to the first other character; 0 for none.
int32_t readInteger(const std::string& text, size_t from)
{
    return static_cast<int32_t>(std::strtol(text.c_str() + from, nullptr, 10));
}

// Whether the step crosses a whole second of the time left (left lies in
// [whole, whole + dt)), and that second. The time left is counted in whole
// steps, so that the rounding of the single-precision clock cannot skip a
// second.
bool crossesSecond(double left, double dt, int64_t& whole)
{
    if (dt <= 0.0)
        return false;
    // With dt 0.02 and 59.9999 left, ticks is 3000 and perSecond 50, so whole is 60 with remainder
    // 0 and the second is reported. One step later ticks is 2999 and nothing is.
    const auto ticks = static_cast<int64_t>(std::llround(left / dt));
    const auto perSecond = static_cast<int64_t>(std::llround(1.0 / dt));
    whole = perSecond > 0 ? ticks / perSecond : 0;
    return perSecond > 0 && ticks >= 0 && ticks % perSecond == 0;
}
} // namespace

CDFMission::CDFMission(int32_t gid, ISimulationHost* owner) : CGameMission(gid, owner) {}

CDFMission::CDFMission(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CGameMission(gid, networkType, owner)
{
}

CDFMission::~CDFMission() = default;

bool CDFMission::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CGameMission::init(reader, attributes))
        return false;
    m_pSpawnRequestManager = std::make_unique<CSpawnRequestManager>(*this);
    m_pPlaneBalancer = std::make_unique<CBalancer>(*this);
    m_pPlaneBalancer->configure(true, false);
    m_pVehicleBalancer = std::make_unique<CBalancer>(*this);
    m_pVehicleBalancer->configure(false, true);
    m_nRemainedRounds = settings().tdmRoundsPerMission;
    m_nRoundTime = settings().tdmRoundTime;
    m_fRoundTimeLeft = static_cast<float>(m_nRoundTime);
    return true;
}

bool CDFMission::uninit()
{
    // The helpers were built on this mission, so they go before the base class takes it down.
    // Their other users in this class test the pointers for null.
    if (m_pSpawnRequestManager)
        m_pSpawnRequestManager->clear();
    m_pSpawnRequestManager.reset();
    m_pPlaneBalancer.reset();
    m_pVehicleBalancer.reset();
    return CGameMission::uninit();
}

const SServerSettings& CDFMission::settings() const
{
    // Static, so that the returned reference stays valid after the call; a mission without a
    // thread works on the default settings.
    static const SServerSettings defaults;
    const CSimulationThread* owner = thread();
    return owner ? owner->getServerSettings() : defaults;
}

int32_t CDFMission::missionType() const
{
    MissionManagerSpace::MissionManager* manager = missionManager();
    const MissionManagerSpace::Mission* mission = manager ? manager->getMission() : nullptr;
    return mission ? mission->getMissionType() : 0;
}

int32_t CDFMission::coalitionOf(int32_t country) const
{
    MissionManagerSpace::MissionManager* manager = missionManager();
    const MissionManagerSpace::Mission* mission = manager ? manager->getMission() : nullptr;
    return mission ? mission->getMissionCountryCoalition(static_cast<int16_t>(country)) : 0;
}

void CDFMission::sendSystem(const char* text)
{
    if (CSimulationThread* owner = thread())
        owner->sendSystemText(text, kSystemType);
}

int16_t CDFMission::findDFPlayer(int32_t clientIndex) const
{
    return static_cast<int16_t>(findClientIndex(m_vPlayers, clientIndex));
}

SDFPlayerRecord* CDFMission::dfPlayer(int32_t clientIndex)
{
    // The pointer goes into m_vPlayers: a join, a quit or a received state packet can invalidate
    // it, so callers fetch it anew for each message.
    const int16_t i = findDFPlayer(clientIndex);
    return i < 0 ? nullptr : &m_vPlayers[static_cast<size_t>(i)];
}

// --- the player table ---

void CDFMission::onPlayerJoin(const SPlayerRecord& record)
{
    CGameMission::onPlayerJoin(record);
    if (!isServerSide() || !findPlayer(record.clientIndex))
        return;
    SDFPlayerRecord entry;
    entry.clientIndex = record.clientIndex;
    entry.spawnAllowance = settings().spawnAllowance;
    const std::string user(record.userId, strnlen(record.userId, sizeof(record.userId)));
    const auto saved = m_mSavedPlayers.find(user);
    if (saved != m_mSavedPlayers.end())
    {
        // A returning player, found by user id, gets back his coalition, spawn allowance and
        // times. Only the client index is new: one who left as client 4 and returns as 7 has his
        // old values under 7.
        if (SPlayerRecord* player = findPlayer(record.clientIndex))
            player->coalition = saved->second.coalition;
        entry = saved->second.record;
        entry.clientIndex = record.clientIndex;
        // Erased because emplace in onPlayerQuit does not replace an entry: left here, the next
        // quit would keep these outdated values.
        m_mSavedPlayers.erase(saved);
    }
    m_vPlayers.push_back(entry);
    sendStatePacket();
}

// Pending requests are dropped, then the player's record is saved under his user id for
// onPlayerJoin. The coalition is read from the player record, so the base class handles the quit
// only after that.
void CDFMission::onPlayerQuit(int16_t clientIndex)
{
    if (isServerSide())
    {
        if (m_pSpawnRequestManager)
            m_pSpawnRequestManager->dropClient(clientIndex);
        const int16_t index = findDFPlayer(clientIndex);
        const SPlayerRecord* player = findPlayer(clientIndex);
        if (index >= 0 && player)
        {
            SSavedPlayer saved;
            saved.record = m_vPlayers[static_cast<size_t>(index)];
            saved.coalition = player->coalition;
            // A player saved already keeps his first entry.
            m_mSavedPlayers.emplace(std::string(player->userId, strnlen(player->userId, sizeof(player->userId))), saved);
        }
        if (index >= 0)
            m_vPlayers.erase(m_vPlayers.begin() + index);
    }
    CGameMission::onPlayerQuit(clientIndex);
}

int32_t CDFMission::playerListValue(int32_t clientIndex) const
{
    const int16_t index = findDFPlayer(clientIndex);
    return index < 0 ? -1 : m_vPlayers[static_cast<size_t>(index)].spawnAirfield;
}

void CDFMission::setSpectator(int32_t clientIndex)
{
    if (!isServerSide())
        return;
    const int32_t index = findPlayerIndex(clientIndex);
    if (index < 0)
        return;
    // State 0 is the one onReport lets pass, so a spectator does not hold up the end of a report.
    players()[static_cast<size_t>(index)].state = 0;
    leaveCraftSlot(index);
    sendStatePacket();
}

// Each count holds the ban or kick votes a player has from his own coalition, so it shifts when a
// voter changes sides. If he goes from 1 to 2, a target of his in coalition 1 drops from 3 votes
// to 2, one in coalition 2 rises from 0 to 1, and one in coalition 3 keeps his count.
void CDFMission::updateVoteCounts(int32_t clientIndex, int32_t oldCoalition, int32_t newCoalition)
{
    for (auto* votes : {&banVoters(), &kickVoters()})
        for (SPlayerRecord& target : players())
        {
            if (target.clientIndex == clientIndex)
                continue;
            std::set<int32_t>& voters = (*votes)[target.clientIndex];
            if (!voters.count(clientIndex))
                continue;
            int16_t& count = votes == &banVoters() ? target.banVotesOwnCoalition : target.kickVotesOwnCoalition;
            if (target.coalition == oldCoalition && newCoalition != oldCoalition)
                --count;
            else if (target.coalition == newCoalition)
                ++count;
        }
}

// --- the mode's messages ---

void CDFMission::onGameMissionMessage(int32_t sender, const SStructMessage& message)
{
    if (message.kind < GMM_PLAYER_STATE || message.kind > GMM_DF_COALITION ||
        (message.kind >= GMM_SET_SPECTATOR && message.kind <= GMM_FORWARD_EVENT) || message.kind == 34)
    {
        CGameMission::onGameMissionMessage(sender, message);
        return;
    }
    const EGameMissionSender rule = gameMissionSenderRule(message.kind);
    // Server-only kinds are accepted just from the mission's owner, and kinds meant for the server
    // are dropped elsewhere, in both cases without an answer.
    if ((rule == EGameMissionSender::SERVER_ONLY && sender != getOwnerIndex()) ||
        (rule == EGameMissionSender::TO_SERVER && !isServerSide()))
        return;
    const auto* data = message.size > 0 ? static_cast<const uint8_t*>(message.data) : nullptr;
    const size_t size = data ? static_cast<size_t>(message.size) : 0;
    switch (message.kind)
    {
    case GMM_PLAYER_STATE:
    {
        // As the base logs it, but the player keeps his coalition.
        SPlayerState state;
        if (!readPlayerState(data, size, state))
            break;
        logPlayerState(state);
        requestReport();
        break;
    }
    case GMM_DF_DEATH:
        if (SDFPlayerRecord* record = dfPlayer(sender))
        {
            // Each death uses up one spawn. An allowance of 1 becomes 0 here, and onCraftCreated
            // fills it up again from the settings with the next craft.
            record->deathTime = now();
            --record->spawnAllowance;
        }
        break;
    case GMM_DF_SPAWN_REPLY:
        onSpawnReply(message);
        break;
    case GMM_DF_CRAFT_CREATED:
        onCraftCreated(sender, message);
        break;
    case GMM_DF_SPAWN_REQUEST:
        onSpawnRequest(sender, message);
        break;
    case GMM_DF_COALITION:
        onCoalitionChange(sender, message.param1);
        break;
    default:
        break;
    }
}

void CDFMission::onCraftCreated(int32_t sender, const SStructMessage& message)
{
    SPlayerRecord* player = findPlayer(sender);
    SDFPlayerRecord* record = dfPlayer(sender);
    if (!player || !record)
        return;
    player->state = 3;
    markVoters();
    // The player's coalition follows from the country of his new craft, in param1. A first choice,
    // from coalition 0, is no change and leaves coalitionChangeTime alone.
    const int32_t coalition = coalitionOf(message.param1);
    if (coalition != player->coalition && player->coalition != 0)
        record->coalitionChangeTime = now();
    player->coalition = static_cast<int8_t>(coalition);
    record->spawnTime = now();
    record->spawnAirfield = message.param2;
    if (record->spawnAllowance < 1)
        record->spawnAllowance = settings().spawnAllowance;
    requestReport();
    sendStatePacket();
}

void CDFMission::onCoalitionChange(int32_t sender, int32_t coalition)
{
    SPlayerRecord* player = findPlayer(sender);
    SDFPlayerRecord* record = dfPlayer(sender);
    if (player && record && coalition != player->coalition)
    {
        if (player->coalition != 0)
            record->coalitionChangeTime = now();
        updateVoteCounts(sender, player->coalition, coalition);
        player->coalition = static_cast<int8_t>(coalition);
    }
    sendStatePacket();
}

void CDFMission::writeModeState(std::vector<uint8_t>& out) const
{
    out = writeDFModeState(m_vPlayers, m_fRoundTimeLeft);
}

void CDFMission::readModeState(const uint8_t* bytes, size_t size)
{
    SDFModeState state;
    readDFModeState(bytes, size, state);
    // The received table replaces the local one whole. A packet without a round time leaves the
    // local countdown in updateRoundTimer running on.
    m_vPlayers = std::move(state.players);
    if (state.hasRoundTime)
        m_fRoundTimeLeft = state.roundTimeLeft;
}

// --- the mission's run ---

void CDFMission::startMode(int32_t networkMode)
{
    if (networkMode != 1)
    {
        CGameMission::startMode(networkMode);
        return;
    }
    // The world is created before the scenario process starts and the mission-begin event is
    // routed. The countdown and quorum checks test for GMS_STARTED, not for the state set last
    // here.
    createWorld(true);
    if (MissionManagerSpace::MissionManager* manager = missionManager())
        manager->getMSP()->startProcess();
    routeMspMessage(-1, nullptr, MissionManagerSpace::MSPM_TR_MISSIONBEGIN, nullptr);
    requestReport();
    setServerState(GMS_STARTED_ASSIGNS);
}

void CDFMission::onRemoteObjectCreated(CGameObject* object)
{
    auto* body = dynamic_cast<CPhysicsBody*>(object);
    const CSimulationThread* owner = thread();
    if (!body || isNetReplica() || !owner || owner->getNetworkMode() != CSimulationThread::NET_SERVER ||
        !missionManager())
        return;
    if (body->getType() == GOT_PLANE || body->getType() == GOT_PHYS_PLATFORM)
        registerCraftAsMissionObject(body);
}

void CDFMission::stepState(float dt)
{
    processState(getServerState());
    updateRoundTimer(dt);
}

void CDFMission::onReport()
{
    // On the server the report finishes once no player has a state other than 0, at once for an
    // empty table. A single other state keeps it open until a later call.
    beginReport();
    if (!isServerSide() || getReportPhase() >= 2)
        return;
    for (const SPlayerRecord& record : getPlayers())
        if (record.state != 0)
            return;
    finishReport();
}

void CDFMission::checkPlayers(float dt)
{
    checkIdlePlayers(dt);
    CSimulationThread* owner = thread();
    MissionManagerSpace::MissionManager* threadManager = owner ? owner->getMissionManager() : nullptr;
    const MissionManagerSpace::Mission* threadMission = threadManager ? threadManager->getMission() : nullptr;
    if (missionType() == kObjectiveMode && threadMission && threadMission->getMissionType() == kObjectiveMode &&
        getTickCount() % kQuorumPeriod == 0 && isServerSide() && getServerState() == GMS_STARTED &&
        settings().quorumSize >= 1)
    {
        // A lost time above 0 is when the last warning went out; below 0 there is none. So the
        // achieved text follows only a warning, and a warning repeats at the first check at least
        // 120 seconds later: one sent at 1000 comes again from 1120 on.
        if (isQuorumAchieved())
        {
            if (m_dQuorumLostTime > 0)
                sendSystem("sysQuorumAchieved");
            m_dQuorumLostTime = -1.0;
        }
        else if (m_dQuorumLostTime < 0 || now() - m_dQuorumLostTime >= kQuorumRepeat)
        {
            sendSystem("sysQuorumNotAchieved");
            m_dQuorumLostTime = now();
        }
    }
    if (settings().coalitionsBalancer && m_pPlaneBalancer)
        m_pPlaneBalancer->step();
    if (settings().coalitionsBalancer && m_pVehicleBalancer)
        m_pVehicleBalancer->step();
    if (m_pSpawnRequestManager && isServerSide())
        m_pSpawnRequestManager->step(dt);
    checkPingLimit();
}

void CDFMission::checkIdlePlayers(float dt)
{
    if (!isServerSide() || getServerState() != GMS_STARTED || !missionManager() || !missionManager()->getMission())
        return;
    const int32_t type = missionType();
    if (type == kRoundMode && !getReportEntries().empty())
    {
        // The newest report entry is read again on each step, so a round starts only when its
        // number differs from the stored one: 3 after 4 restores the full round time, and further
        // reads of 3 change nothing.
        const std::string& text = getReportEntries().back().text;
        const size_t at = text.size() >= kRemainedRoundsMinimum ? text.find(kRemainedRounds) : std::string::npos;
        if (at != std::string::npos)
        {
            const int32_t rounds = readInteger(text, at + std::strlen(kRemainedRounds));
            // Zero rounds, also the result when no digits follow the key, start the mission-end
            // countdown; one already running keeps its start time.
            if (rounds > 0)
            {
                if (rounds != m_nRemainedRounds && m_nRoundTime > 0)
                {
                    m_nRemainedRounds = rounds;
                    m_fRoundTimeLeft = static_cast<float>(m_nRoundTime);
                }
            }
            else if (m_dMissionEndStart == 0.0)
                m_dMissionEndStart = now();
        }
    }
    else if (type == kObjectiveMode)
        stopCountdownByFlags();
    if (m_dMissionEndStart == 0.0)
        return;
    const double left = static_cast<double>(settings().missionEndTimeout) - (now() - m_dMissionEndStart);
    int64_t whole = 0;
    // Texts go out at whole minutes, then at 50, 40, 30, 20 and 10 seconds, then at each second
    // from 9 to 1. With 120 left the text is sysMissionEndMin;2.
    if (crossesSecond(left, dt, whole) && whole > 0)
    {
        char text[64];
        const auto seconds = static_cast<int32_t>(whole);
        if (whole % 60 == 0)
        {
            std::snprintf(text, sizeof text, "sysMissionEndMin;%i", seconds / 60);
            sendSystem(text);
        }
        if (whole < 60 && whole % 10 == 0)
        {
            std::snprintf(text, sizeof text, "sysMissionEndSec;%i", seconds);
            sendSystem(text);
        }
        if (whole < 10)
        {
            std::snprintf(text, sizeof text, "sysMissionEndSec;%i", seconds);
            sendSystem(text);
        }
    }
    // Half a step of tolerance: with dt 0.02, a remainder of 0.003 left by rounding ends the
    // mission on this step and not one later.
    if (left < 0.5 * dt)
        endByCountdown();
}

// Starts the countdown as well as stopping it. The condition is worked out afresh from the world
// on each call, and when it fails the start goes back to 0, so a later countdown runs its full
// length.
void CDFMission::stopCountdownByFlags()
{
    CSimulationThread* owner = thread();
    if (!owner)
        return;
    int32_t flagChanges = 0, vehicleFlags = 0, airfieldChanges = 0;
    int32_t lastFlag = 0, lastAirfield = 0;
    MissionManagerSpace::MissionManager* manager = missionManager();
    for (CPhysicsBody* body : owner->getObjectList())
    {
        if (body->getType() == GOT_FLAG)
        {
            // Counts the changes of coalition along the object list, beginning from 0: flags of 2,
            // 2, 2 give one change, flags of 1, 1, 2 give two.
            const int32_t coalition = coalitionOf(body->getAttr().m_CountryID);
            if (coalition != lastFlag)
                ++flagChanges;
            lastFlag = coalition;
            // The flag's mission settings are reached through its entity, which holds the mission
            // object's id. If a link of this chain is missing, the flag is taken as not counting
            // vehicles.
            const int32_t entity = findObjectEntity(body);
            const auto* link = manager && entity ? dynamic_cast<const MissionManagerSpace::MCU_TR_Entity*>(
                                                       manager->getObjectByID(entity))
                                                 : nullptr;
            const auto* flag = link ? dynamic_cast<const MissionManagerSpace::MFlag*>(
                                          manager->getObjectByID(link->getMisObjID()))
                                    : nullptr;
            if (flag && flag->getCountVehicles())
                ++vehicleFlags;
        }
        else if (auto* airfield = dynamic_cast<CAirfield*>(body); airfield && body->getType() == GOT_AIRFIELD)
        {
            const int32_t coalition = coalitionOf(body->getAttr().m_CountryID);
            // Airfields without a coalition or out of planes are left out and lastAirfield stays,
            // so they cause no change between two fields of the same side.
            if (coalition == 0 || airfield->isOutOfPlanes())
                continue;
            if (coalition != lastAirfield)
                ++airfieldChanges;
            lastAirfield = coalition;
        }
    }
    // Airfields decide only when no flag counts vehicles. With no flags and the usable airfields
    // all on one side, the changes are 0 and 1 and the countdown starts.
    if (flagChanges == 1 || (vehicleFlags == 0 && airfieldChanges == 1))
    {
        if (m_dMissionEndStart == 0.0)
            m_dMissionEndStart = now();
    }
    else
        m_dMissionEndStart = 0.0;
}

void CDFMission::endByCountdown()
{
    m_dMissionEndStart = 0.0;
    endMission();
}

void CDFMission::updateRoundTimer(float dt)
{
    if (m_nRoundTime > 0)
    {
        // A replica only counts down between state packets; the texts and the logged round end
        // come from the other branch.
        if (isNetReplica())
        {
            if (m_fRoundTimeLeft > 0)
                m_fRoundTimeLeft -= dt;
        }
        else
        {
            const float t = m_fRoundTimeLeft;
            int64_t whole = 0;
            // Texts go out every five minutes from 30 down to 5: 1500 seconds left send
            // sysRoundEndMin;25. The state packet sent along carries the current time left.
            if (t > 0 && crossesSecond(t, dt, whole) && whole > 0 && whole <= kRoundTextFrom &&
                whole % kRoundTextPeriod == 0)
            {
                char text[64];
                std::snprintf(text, sizeof text, "sysRoundEndMin;%i", static_cast<int32_t>(whole / 60));
                sendSystem(text);
                sendStatePacket();
            }
            // The step that finds the timer below 0 ends the round and sets it to exactly 0.
            // Neither this test nor the countdown acts on 0, so the end is logged once and the
            // timer rests until checkIdlePlayers starts the next round.
            if (t < 0)
            {
                m_fRoundTimeLeft = 0;
                logRoundEnd();
                requestReport();
                sendStatePacket();
            }
            else if (t > 0)
                m_fRoundTimeLeft -= dt;
        }
    }
    if (getTickCount() % kRoundStatePeriod == 0)
    {
        // The float travels as its bit pattern in an integer parameter: 1.0 goes out as
        // 0x3F800000, where a cast would lose the fraction.
        uint32_t bits = 0;
        std::memcpy(&bits, &m_fRoundTimeLeft, sizeof(bits));
        const int32_t rounds = m_nRemainedRounds;
        postOut(OUT_MSG_ROUND_STATE, static_cast<int32_t>(bits), m_nRoundTime, &rounds, sizeof(rounds));
    }
}

bool CDFMission::isQuorumAchieved()
{
    // The answer is kept until the number of players changes, which saves the walk over all
    // objects on the calls between.
    const auto count = static_cast<double>(getPlayers().size());
    if (count == m_dQuorumPlayerCount)
        return m_bQuorum;
    m_dQuorumPlayerCount = count;
    if (missionType() != kObjectiveMode || isNetReplica())
        return m_bQuorum = true;
    if (getServerState() != GMS_STARTED)
        return m_bQuorum = false;
    if (settings().quorumSize <= 0)
        return m_bQuorum = true;
    int32_t spawns[5] = {}, pilots[5] = {};
    if (CSimulationThread* owner = thread())
        for (CPhysicsBody* body : owner->getObjectList())
        {
            if (!body->isEnabled())
                continue;
            // Index 0 is counted but left out of the result, which uses coalitions 1 to 4. The
            // range check keeps other values out of the five-element arrays.
            const int32_t coalition = coalitionOf(body->getAttr().m_CountryID);
            if (coalition < 0 || coalition > 4)
                continue;
            if (auto* airfield = dynamic_cast<CAirfield*>(body); airfield && body->getType() == GOT_AIRFIELD)
            {
                SAirfieldInfo info;
                airfield->fillAirfieldInfo(info);
                if (std::any_of(info.planes.begin(), info.planes.end(),
                                [](const SAirfieldPlaneInfo& plane) { return plane.number != 0; }))
                    ++spawns[coalition];
            }
            else if ((body->getType() == GOT_PLANE || body->getType() == GOT_VEHICLE_TURRET) &&
                     (body->getInfoFlags() & (BODY_INFO_PLAYER_CRAFT | BODY_INFO_IN_PLAY)) ==
                         (BODY_INFO_PLAYER_CRAFT | BODY_INFO_IN_PLAY))
                ++pilots[coalition];
        }
    // After the sort sides[1] is the second strongest coalition, so two sides must reach the size.
    // With a size of 3, pilots of 5, 3, 0, 0 are enough and 9, 2, 0, 0 are not.
    std::vector<int32_t> sides(pilots + 1, pilots + 5);
    std::sort(sides.begin(), sides.end(), std::greater<>());
    const int32_t total = spawns[1] + spawns[2] + spawns[3] + spawns[4];
    // True if the airfields with planes all belong to one coalition, or there are none; the pilot
    // numbers then do not matter.
    const bool oneSide = total == spawns[1] || total == spawns[2] || total == spawns[3] || total == spawns[4];
    return m_bQuorum = sides[1] >= settings().quorumSize || oneSide;
}
} // namespace SimulationSystem
