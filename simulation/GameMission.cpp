/*
 * Runs a mission on the simulation thread: it takes a mission manager once, sets up the log,
 * daytime table and clock from it, and then advances the mission in simulateMission. Until a
 * manager is attached, a tick does little beyond the base step and the sound events. Results leave
 * by two routes: postOut hands records to the owner's outgoing queue, while player, vote and
 * coalition changes go as struct messages through deliverGameMissionMessage. The clock is shared
 * state, set by readMissionDateTime, moved by stepClock and read by postDate, the indicators and
 * the daylight computation. Network replicas get no mission log.
 */
#include "simulation/GameMission.h"
#include "simulation/HeightMapValue.h"

#include "objects/Bot.h"
#include "objects/GameObjectFactory.h"
#include "objects/ObjectAttr.h"
#include "objects/TypeCodes.h"
#include "objects/SimulationHost.h"
#include "platform/common/AsyncMessageQueue.h"
#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"
#include "platform/common/VarValues.h"
#include "platform/core/Print.h"
#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"
#include "platform/sound/Sound.h"
#include "platform/win/Time.h"
#include "simulation/GameMessages.h"
#include "simulation/SimulationThread.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr const char* kDaytimeFile = "daytime.cfg";

std::unique_ptr<CCreator> makeMissionCreator()
{
    return std::make_unique<CNetCreator<CGameMission>>();
}

// Registers the creator during static initialisation; the comma expression only gives the call a
// value to store.
const bool g_bMissionRegistered = (registerCreator("CGameMission", &makeMissionCreator), true);

// A text cut to a field of size bytes, always terminated.
template <size_t N>
void copyField(char (&field)[N], const char* text)
{
    // A null text counts as empty, and at most N - 1 characters are taken so that the terminator
    // fits.
    const size_t length = text ? strnlen(text, N - 1) : 0;
    if (length)
        std::memcpy(field, text, length);
    field[length] = 0;
}
} // namespace

// Shared by all mission objects, which is why the constructor has to reset it.
bool CGameMission::s_bHumanCraftCreated = false;

CGameMission::CGameMission(int32_t gid, ISimulationHost* owner) : CGameMission(gid, 0, owner) {}

// The own net index is the low 10 bits of the object id: 0x1405 gives 5. The thread pointer is
// null when the owner is not a CSimulationThread.
CGameMission::CGameMission(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CNetSimulated(gid, networkType, owner, GOT_MISSION), m_iOwnNetIndex(static_cast<int16_t>(gid & 0x3FF)),
      m_pThread(dynamic_cast<CSimulationThread*>(owner))
{
    initMspmNames();
    m_aRecentIds.fill(-1);
    m_MspQueue.resize(kMspQueueSize);
    // A new mission has not made the player's craft yet.
    s_bHumanCraftCreated = false;
}

// Does the release for a mission destroyed without uninit. After uninit the sound pointer is null,
// so the sound object is not released twice.
CGameMission::~CGameMission()
{
    if (m_pSound && getOwner() && getOwner()->getSoundManager())
    {
        m_pSound->removeEventListener(this);
        getOwner()->getSoundManager()->releaseSoundObject(m_pSound);
    }
}

// The sound script is optional: without the variable or a sound manager the mission still
// initialises, only without a sound object.
bool CGameMission::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    m_Indicators.reset();
    if (!reader || !CNetSimulated::init(reader, attributes))
        return false;
    const CFGVARIABLE* script = reader ? reader->GetVar("sound_script") : nullptr;
    SoundEngine::ISoundManager* sounds = getOwner() ? getOwner()->getSoundManager() : nullptr;
    if (script && sounds)
        m_pSound = sounds->getSoundObject(script->apVal[0]->Text);
    if (m_pSound)
        m_pSound->addEventListener(this);
    return true;
}

bool CGameMission::uninit()
{
    CGPrintf("CGameMission uninit()\n");

    if (m_pSound)
    {
        if (SoundEngine::ISoundManager* sounds = getOwner() ? getOwner()->getSoundManager() : nullptr)
        {
            // The listener goes before the release, so the sound object no longer refers to this
            // mission when it is given back.
            m_pSound->removeEventListener(this);
            sounds->releaseSoundObject(m_pSound);
        }
        // Cleared even when there was no sound manager, so later code does not use the old
        // pointer.
        m_pSound = nullptr;
    }
    return CNetSimulated::uninit();
}

void CGameMission::postOut(int32_t kind, int32_t a, int32_t b, const void* data, int32_t size)
{
    // Without an owner the record is dropped. A negative size is sent as 0.
    if (getOwner()) // the queue copies the block
        getOwner()->postOutMessage(missionMessage(kind, a, b, data, size > 0 ? static_cast<size_t>(size) : 0));
}

int32_t CGameMission::resolveCountry(int32_t coalition, int32_t viewerCoalition) const
{
    // A viewer coalition of -1 stands for the local player's own coalition.
    return CSimulationThread::getForcesColor(coalition, viewerCoalition == -1 ? m_iLocalCoalition : viewerCoalition);
}

// Accepts only the first manager that is not null; later calls do nothing. The order matters: the
// log is reset before the start record is written, and the manager is stored before the helpers
// that read the mission from it.
void CGameMission::attachMissionManager(MissionManagerSpace::MissionManager* manager)
{
    if (m_pManager || !manager)
        return;
    m_pManager = manager;
    if (IMissionLogManager* log = missionLog())
        log->reset(manager->getMission() ? manager->getMission()->getMissionType() : 0);
    readDaytimeTable(kDaytimeFile);
    CSimulationThread* owner = thread();
    if (owner && !isNetReplica())
    {
        const MissionManagerSpace::Mission* mission = m_pManager->getMission();
        owner->setMissionLogType(mission ? mission->getMissionType() : 0);
    }
    postOut(OUT_MSG_COALITION, m_iLocalCoalition, 0, nullptr, 0);
    if (owner)
        owner->setCameraCoalition(m_iLocalCoalition);
    postHeightMap();
    // The mission's date and time stamp every event, its start record first.
    readMissionDateTime();
    if (!isNetReplica())
        logMissionStart();
    sendLocalPlayerRecord();
    startMode(getOwner() ? getOwner()->getNetworkMode() : 0);
}

void CGameMission::endMissionLog()
{
    // The end event is logged before the final report is written. Both are skipped without a
    // manager or a log, as on a replica.
    if (m_pManager && missionLog())
    {
        logMissionEvent(CMissionLogEvent(MLOG_MISSION_END));
        writeFinalReport();
    }
}

// Returns null for a replica or without a simulation thread, so callers have to test the result.
IMissionLogManager* CGameMission::missionLog() const
{
    CSimulationThread* owner = isNetReplica() ? nullptr : thread();
    return owner ? owner->getMissionLogManager() : nullptr;
}

void CGameMission::postHeightMap()
{
    // The manager is used unchecked, so this may run only after it has been attached.
    const MissionManagerSpace::Mission* mission = m_pManager->getMission();
    const int32_t type = mission ? mission->getMissionType() : 0;
    // Mission types 1, 2 and 4 post no height map. Without a mission the type counts as 0 and the
    // lookup goes ahead with a null mission.
    if (mission && (type == 1 || type == 2 || type == 4))
        return;
    const std::string text = readHeightMapValue(mission);
    postOut(OUT_MSG_HEIGHT_MAP, 0, 0, text.data(), static_cast<int32_t>(text.size()));
}

void CGameMission::sendLocalPlayerRecord()
{
    // The record starts zeroed, so the text fields stay empty when there is no simulation thread
    // to fill them.
    SPlayerRecord record{};
    record.clientIndex = m_iOwnNetIndex;
    record.banVoter = 1;
    record.kickVoter = 1;
    // The mask keeps the low byte, and as a signed byte a coalition of -1 is still -1.
    record.coalition = static_cast<int8_t>(m_iLocalCoalition & 0xFF);
    copyField(record.name, getOwner() ? getOwner()->getPlayerName() : "");
    if (const CSimulationThread* owner = thread())
    {
        copyField(record.userId, owner->getAccountId());
        copyField(record.personageId, owner->getPersonageId());
        copyField(record.nickColour, owner->getNickColour());
    }
    record.streak = -1.0f;
    SStructMessage message;
    message.kind = GMM_PLAYER_JOIN;
    message.size = sizeof(record);
    // The message points at the local record, which lives only until this method returns.
    message.data = &record;
    deliverGameMissionMessage(getOwnerIndex(), message);
}

void CGameMission::readMissionDateTime()
{
    const MissionManagerSpace::Mission* mission = m_pManager ? m_pManager->getMission() : nullptr;
    if (!mission)
        return;
    const MissionManagerSpace::MissionDesc& desc = mission->getDescription();
    setDate(desc.year, desc.month, desc.day);
    m_Clock.hour = desc.hour;
    m_Clock.minute = desc.minute;
    m_Clock.second = static_cast<float>(desc.second);
    // A season prefix starting with "wi" forces precipitation type 2, whatever the atmosphere
    // settings say. As simulateMission asks the sky for rain only with type 1, such a mission runs
    // with rain 0.
    m_iPrecipitation = mission->getSeasonPrefix().compare(0, 2, "wi") == 0 && mission->getSeasonPrefix().size() >= 2
                           ? 2
                           : mission->getAtmosphereProperties().precipitationType;
}

void CGameMission::setDate(int32_t year, int32_t month, int32_t day)
{
    m_Clock.date.year = year;
    m_Clock.date.month = static_cast<uint8_t>(month);
    m_Clock.date.day = static_cast<uint8_t>(day);
}

void CGameMission::readDaytimeTable(const char* path)
{
    SSmartPtr<CFGREADER> config = CCFGPool::inst().getConfig(path);
    // The qualified name selects the free function; unqualified, it would find this method.
    m_DaytimeTable = SimulationSystem::readDaytimeTable(*config);
}

float CGameMission::getSeasonFactor() const
{
    const MissionManagerSpace::Mission* mission = m_pManager ? m_pManager->getMission() : nullptr;
    // Without a manager or a mission the factor is 0.
    return mission ? seasonFactor(mission->getSeasonPrefix()) : 0.0f;
}

void CGameMission::fillClock(SMissionClock& clock) const
{
    clock.year = m_Clock.date.year;
    clock.month = m_Clock.date.month;
    clock.day = m_Clock.date.day;
    clock.hour = m_Clock.hour;
    clock.minute = m_Clock.minute;
    clock.seconds = m_Clock.second;
}

void CGameMission::setViewPosition(const double position[3])
{
    std::copy(position, position + 3, m_aViewPosition);
}

void CGameMission::setViewMatrix(const double matrix[16])
{
    std::copy(matrix, matrix + 16, m_aViewMatrix);
}

void CGameMission::setPilotIndicators(float phase, float b, float c, float v)
{
    m_Indicators.setPilotIndicators(phase, b, c, v);
}

void CGameMission::dropQueuedMessages()
{
    // Sets only a flag: with a manager attached, the next simulateMission posts the date and
    // recomputes the daylight without waiting for their usual ticks. That tick clears the flag.
    m_bFullResend = true;
}

void CGameMission::updateViewAltitude()
{
    if (!m_pManager)
        return;
    const MissionManagerSpace::DBLandscape* land = m_pManager->getDBLandscape();
    // Height is coordinate 1, and the ground is looked up at coordinates 0 and 2. The difference
    // is taken before the cast to float, which keeps precision at large coordinates.
    m_fViewAltitude = static_cast<float>(
        m_aViewPosition[1] - land->getHeight(m_aViewPosition[0], m_aViewPosition[2], nullptr,
                                             MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND));
}

void CGameMission::logObjectCounts() const
{
    constexpr uint32_t kObjectCountTicks = 500; // 10 s
    const CSimulationThread* owner = thread();
    // Runs on servers and clients only, on ticks 500, 1000 and so on. At 50 ticks a second, tick
    // 1000 is printed as 20 s.
    if (!owner || m_uTickCount % kObjectCountTicks != 0 ||
        (owner->getNetworkMode() != CSimulationThread::NET_SERVER &&
         owner->getNetworkMode() != CSimulationThread::NET_CLIENT))
        return;
    int32_t aircraft = 0, vehicles = 0, ships = 0, other = 0;
    for (const CPhysicsBody* body : owner->getObjectList())
    {
        // Bodies with a parent are left out, so an object made of several bodies counts once.
        if (body->getParent())
            continue;
        switch (body->getType())
        {
        case GOT_PLANE:
        case GOT_AEROSTAT:
        case GOT_AIRSHIP: ++aircraft; break;
        case GOT_SHIP:
        case GOT_SUBMARINE: ++ships; break;
        default: isGroundOrNavalVehicleType(body->getType()) ? ++vehicles : ++other; break;
        }
    }
    CGPrintf("Objects at %u s: %d (aircraft %d, vehicles %d, ships %d, other %d)\n", m_uTickCount / 50,
             aircraft + vehicles + ships + other, aircraft, vehicles, ships, other);
}

void CGameMission::simulateMission(float dt)
{
    CSimulated::simulate(dt);
    // Sound events are delivered even before a manager is attached.
    deliverSoundEvents();
    if (m_pManager)
    {
        // Counted before use, so the first tick with a manager is number 1, the one on which the
        // telemetry identity is sent.
        ++m_uTickCount;
        if (m_uTickCount == 1)
            sendTelemetryIdentity();
        if (!isNetReplica())
        {
            // Requesting, making, handling and sending reports is left to the side that is not a
            // replica.
            requestReport(false, false);
            makeReport();
            handleReportTexts();
            sendReportPiece();
        }
        logTakeoffsAndLandings();
        logObjectCounts();
        initAirfields();
        m_fLastStep = dt;
        // The altitude has to be fresh before the indicators below read it.
        updateViewAltitude();
        if (m_pSound)
        {
            static constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            m_pSound->updatePosition(kIdentity);
        }
        // Rain is read at the view position, and only for precipitation type 1; otherwise it is 0.
        const float rain = m_iPrecipitation == 1 ? m_pManager->getDBSky()->getRain(m_aViewPosition) : 0.0f;
        const int32_t water = m_pManager->getDBLandscape()->getWaterType(m_aViewPosition[0], m_aViewPosition[2]);
        // The clock is stepped further down, so the indicators work with the hour left by the
        // previous tick.
        m_Indicators.updateSurroundings(m_fViewAltitude, m_Clock.hour, rain, getSeasonFactor(),
                                        CMissionIndicators::waterFactor(water));
        m_Indicators.applySoundVariables(m_pSound, getOwner() ? getOwner()->getSoundManager() : nullptr);
        if (!isNetReplica())
            stepLocalMission();
        // Every 200 ticks, which is 4 s, and only on a server.
        if (m_uTickCount % 200 == 0 && getOwner() && getOwner()->getNetworkMode() == CSimulationThread::NET_SERVER)
            refreshPings();
        stepClock(dt);
        // Subtracting 1 puts the posts on ticks 1, 11, 21 and so on, so the date goes out on the
        // very first tick. The clock has already been stepped, so the date is current.
        if ((m_uTickCount - 1) % 10 == 0 || m_bFullResend)
            postDate();
        // Daylight follows the same pattern once a second, on ticks 1, 51, 101.
        if ((m_uTickCount - 1) % 50 == 0 || m_bFullResend)
            m_fDaylight = computeDaylight(m_DaytimeTable, m_Clock);
        stepState(dt);
        checkPlayers(dt);
        stepCraftSites();
    }
    // Cleared at the end, after both the date and the daylight have tested it.
    m_bFullResend = false;
}

void CGameMission::stepClock(float dt)
{
    m_fMissionTime += dt;
    // The clock advances by the gap between mission time and the last reference, not directly by
    // dt. With no gap, as after a dt of 0, it stays as it is.
    if (m_fMissionTime != m_fClockReference)
    {
        m_Clock.advance(m_fMissionTime - m_fClockReference);
        m_fClockReference = m_fMissionTime;
    }
}

void CGameMission::postDate()
{
    const float date[6] = {static_cast<float>(m_Clock.date.year), static_cast<float>(m_Clock.date.month),
                           static_cast<float>(m_Clock.date.day),  static_cast<float>(m_Clock.hour),
                           static_cast<float>(m_Clock.minute),    m_Clock.second};
    // The six floats go out in the order that OUT_MSG_DATE describes. The seconds keep their
    // fraction here, while the manager's MSP object gets them cut to whole seconds: 12.7 becomes
    // 12.
    postOut(OUT_MSG_DATE, 0, 0, date, sizeof(date));
    if (m_pManager)
        m_pManager->getMSP()->setCurrentDateTime(m_Clock.date.year, m_Clock.date.month, m_Clock.date.day, m_Clock.hour,
                                                 m_Clock.minute, static_cast<int32_t>(m_Clock.second));
}

// An id that names no damageable static is ignored and leaves no entry in the map.
void CGameMission::setStaticDamage(int32_t id, int32_t part, float level)
{
    MissionManagerSpace::MDamageableStatic* target =
        m_pManager ? MissionManagerSpace::asDamageableStatic(m_pManager->getObjectByID(id)) : nullptr;
    if (!target)
        return;
    // The objects stay locked while the damage level is changed.
    m_pManager->lockObjects();
    target->setDamageLevel(static_cast<int16_t>(part), level);
    m_pManager->unlockObjects();
    // Keyed by object and part, so a new level replaces the earlier one for the same part.
    m_StaticDamage[{id, static_cast<int16_t>(part)}] = level;
}

void CGameMission::toggleVote(std::set<std::string>& votes, const std::string& userId, int32_t kind)
{
    int32_t flag = 0;
    // insert reports whether the id was new. A first call adds the vote and sends flag 1; a second
    // call with the same id withdraws it and sends flag 0.
    if (votes.insert(userId).second)
        flag = 1;
    else
        votes.erase(userId);
    SStructMessage message;
    message.kind = kind;
    message.param1 = flag;
    // The id travels without a terminator, so the size is its only length.
    message.size = static_cast<int32_t>(userId.size());
    message.data = const_cast<char*>(userId.data());
    deliverGameMissionMessage(getOwnerIndex(), message);
}

void CGameMission::toggleBanVote(const std::string& userId)
{
    toggleVote(m_BanVotes, userId, GMM_BAN_VOTE);
}

void CGameMission::toggleKickVote(const std::string& userId)
{
    toggleVote(m_KickVotes, userId, GMM_KICK_VOTE);
}

void CGameMission::setPlayerStreak(const std::string& personageId, int32_t value)
{
    for (SPlayerRecord& record : m_Players)
        if (personageId == std::string(record.personageId, strnlen(record.personageId, sizeof(record.personageId))))
            std::memcpy(&record.streak, &value, sizeof(value));
    // The state packet is sent even when no record matched the id.
    sendStatePacket();
}

void CGameMission::requestCoalition(int32_t coalition)
{
    // The request is dropped when the local player's record has a state other than 0. If he has no
    // record yet, it is sent.
    for (const SPlayerRecord& record : m_Players)
        if (record.clientIndex == m_iOwnNetIndex)
        {
            if (record.state != 0)
                return;
            break;
        }
    SStructMessage message;
    message.kind = GMM_SET_COALITION;
    message.param1 = coalition;
    deliverGameMissionMessage(getOwnerIndex(), message);
}

void CGameMission::removeOwnBots()
{
    CSimulationThread* owner = thread();
    if (!owner)
        return;
    // Marks bots that carry either of the two local player flags; other bodies and bots stay.
    for (CPhysicsBody* body : owner->getObjectList())
        if (dynamic_cast<CBot*>(body) && (body->getLocalFlags() & (BOT_LOCAL_PLAYER | BOT_LOCAL_PLAYER_INPUT)))
            body->markForRemoval(true);
}

void CGameMission::markVoters()
{
    // States 1 and 3 count as in play, and only such players may vote.
    const auto inPlay = [](const SPlayerRecord& record) { return record.state == 1 || record.state == 3; };
    for (SPlayerRecord& record : m_Players)
    {
        const uint8_t votes = inPlay(record) ? 1 : 0;
        record.banVoter = votes;
        record.kickVoter = votes;
        // A player out of play also loses the votes counted for him, so old votes do not wait for
        // his return.
        if (!votes)
        {
            record.banVotes = 0;
            record.banVotesOwnCoalition = 0;
            record.kickVotes = 0;
        }
    }
    for (int16_t i = 0; i < m_iCraftSlotCount; ++i)
    {
        const int16_t player = m_aCraftSlots[static_cast<size_t>(i)].playerIndex;
        if (player >= 0 && static_cast<size_t>(player) < m_Players.size() && inPlay(m_Players[static_cast<size_t>(player)]))
        {
            m_Players[static_cast<size_t>(player)].banVoter = 1;
            m_Players[static_cast<size_t>(player)].kickVoter = 1;
        }
    }
}

void CGameMission::addBannedPersonage(const char* id)
{
    // Null, empty and already listed ids are ignored.
    if (!id || !*id || isBannedPersonage(id))
        return;
    std::array<char, kPersonageIdField> entry{};
    std::memcpy(entry.data(), id, strnlen(id, kPersonageIdField - 1));
    m_Banned.push_back(entry);
}

bool CGameMission::isBannedPersonage(const char* id) const
{
    if (!id)
        return false;
    return std::any_of(m_Banned.begin(), m_Banned.end(), [id](const std::array<char, kPersonageIdField>& entry) {
        return std::strncmp(entry.data(), id, kPersonageIdField) == 0;
    });
}

float CGameMission::getCountdownLeft() const
{
    // A result of -1 means that no countdown runs, which keeps it apart from 0, a countdown that
    // has run out.
    if (!m_bCountdownRunning)
        return -1.0f;
    // Milliseconds become seconds: with a length of 30, 12500 ms after the start leave 17.5.
    const float elapsed = static_cast<float>(GetTickCount() - m_uCountdownStart) * 0.001f;
    return std::max(0.0f, m_fCountdownLength - elapsed);
}

void CGameMission::startCountdown()
{
    // Calling this during a countdown starts it again from its full length.
    m_bCountdownRunning = true;
    m_uCountdownStart = GetTickCount();
}

void CGameMission::postPersonageId(const char* id)
{
    SUVarValues values;
    values["personageId"] = std::string(id ? id : "");
    const std::string text = values.getString();
    // The size counts the terminator, which the receiver of this record expects; a null id is sent
    // as an empty text value.
    postOut(OUT_MSG_PERSONAGE_ID, 0, 0, text.c_str(), static_cast<int32_t>(text.size() + 1));
}
} // namespace SimulationSystem
