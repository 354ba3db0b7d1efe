// The mission report: the server cuts the mission log into numbered parts
// (every 1500 ticks, and when something worth reporting happens), reads the
// reply text of each part as the game thread stores it, shows the server
// messages of a reply to the players and sends every reply to the clients
// in pieces of 512 bytes. Also the events of the mission's start, a round's
// end and the aircraft's take-offs and landings.
#include "simulation/GameMission.h"

#include "simulation/SimulationThread.h"

#include "aircraft/Plane.h"
#include "objects/TypeCodes.h"

#include "platform/common/VarValues.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace SimulationSystem
{
namespace
{
// A request makes its report this many ticks later.
constexpr int32_t kReportCountdown = 150;
// Without a reply the next part waits this long.
constexpr uint32_t kReplyWaitTicks = 3000;
constexpr size_t kPieceSize = 512;
constexpr uint32_t kPieceTicks = 3;
// The prefix of a server message is looked for in this many characters.
constexpr size_t kMessagePrefixLimit = 32;
constexpr const char* kKillMessage = "sysKill";
constexpr const char* kMasterType = "master";

// The tick lies right behind the kind word, ahead of the payload at 32.
constexpr size_t kTickOffset = 4;

// The mission start payload (from offset 32 of the event).
constexpr size_t kStartPath = 32;
// The offsets run on from the path's 128 bytes: two bytes of type, one of modes, then 37 of
// mission id, which end at 168 where the next field begins.
constexpr size_t kStartType = 32 + 128;
constexpr size_t kStartModes = 32 + 130;
constexpr size_t kStartMissionId = 32 + 131;
constexpr size_t kMissionIdField = 37;
constexpr size_t kStartAqmId = 32 + 168;
constexpr size_t kStartCountries = 32 + 196;
constexpr size_t kCountriesField = 1024;
// 196 + 1024 = 1220 and 1220 + 128 = 1348: the two texts and the flag byte border on each other,
// so a new size for one moves everything behind it.
constexpr size_t kStartSettings = 32 + 1220;
constexpr size_t kSettingsField = 128;
constexpr size_t kStartFlag31 = 32 + 1348;
constexpr size_t kStartPointsPerRound = 32 + 1352;
constexpr size_t kStartRoundsPerMission = 32 + 1356;

// The difficulty flags of the settings text, in its order.
constexpr int32_t kSettingsFlagOrder[] = {0,  1,  2,  3,  4,  6,  9,  22, 11, 23, 20, 21, 24, 10, 25, 26,
                                          15, 14, 17, 13, 12, 18, 19, 8,  7,  30, 5,  16, 27, 28, 29};

// Landings and take-offs.
constexpr uint32_t kFlightCheckTicks = 10;
constexpr uint32_t kFlightCheckFrom = 20;
constexpr uint32_t kFlightCheckAge = 15;
constexpr double kLandedAltitude = 10.0;
// Compared with the squared speed, so the limit is a speed of 10 and no root is needed.
constexpr double kLandedSpeedSquared = 100.0;
// The gap between 10 and 20 keeps an aircraft near one limit from being logged as landing and
// taking off in turn.
constexpr double kAirborneAltitude = 20.0;
} // namespace

std::string missionReportName(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char name[96];
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    std::snprintf(name, sizeof name, "missionReport(%d-%02d-%02d_%02d-%02d-%02d)", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return name;
}

// Only marks a report as wanted; makeReport cuts the part later. Without force the mark is set
// just on ticks that are a whole number of part periods after the last report.
void CGameMission::requestReport(bool force, bool final)
{
    // Set before the period test, so the wish for a final part survives a call that asks for none
    // now; the next part made is then the final one.
    if (final)
        m_bFinalReport = true;
    if (!force && (m_uTickCount - m_uReportTickBase) % MISSION_LOG_PART_TICKS != 0)
        return;
    m_bReportPending = true;
    // A countdown already running is not restarted, so repeated requests cannot put the report
    // off.
    if (m_iReportCountdown == 0)
        m_iReportCountdown = kReportCountdown;
}

void CGameMission::makeReport()
{
    if (!m_bReportPending)
        return;
    if (!m_ReportEntries.empty())
    {
        // The mission's reports are complete.
        if (m_ReportEntries.back().final)
            return;
        // The previous part still has no reply: wait, with the countdown standing still, until
        // 3000 ticks have passed since that part was made.
        if (m_ReportEntries.back().text.empty() && m_uTickCount - m_uReportTickBase < kReplyWaitTicks)
            return;
    }
    // Each call that gets here counts one down, and the call that reaches 0 makes the part itself.
    if (m_iReportCountdown > 0)
        --m_iReportCountdown;
    if (m_iReportCountdown != 0)
        return;
    // Restarts both the period in requestReport and the wait for a reply.
    m_uReportTickBase = m_uTickCount;
    SReportEntry entry;
    entry.final = m_bFinalReport;
    m_ReportEntries.push_back(entry);
    // Made once and then kept, so the parts share a name and differ by their number in brackets.
    if (m_sReportName.empty())
        m_sReportName = missionReportName(std::time(nullptr));
    // The place in m_ReportEntries is the part's number. The log is asked for replies by it and
    // the clients get it with the pieces, so entries must not be removed or reordered.
    const auto index = static_cast<int32_t>(m_ReportEntries.size() - 1);
    if (IMissionLogManager* log = missionLog())
        log->writeLogPart(index, m_sReportName + "[" + std::to_string(index) + "]", m_bFinalReport ? 1 : 0);
    m_bReportPending = false;
}

void CGameMission::writeFinalReport()
{
    if (!m_ReportEntries.empty() && m_ReportEntries.back().final)
        return;
    m_bFinalReport = true;
    m_bReportPending = true;
    // One, because makeReport counts down before it tests for 0, and so makes the part in this
    // very call.
    m_iReportCountdown = 1;
    // Sets the base back by the whole wait, so a missing reply to the previous part does not block
    // this one: at tick 5000 the base becomes 2000, and 3000 is no longer below the limit.
    m_uReportTickBase = m_uTickCount - kReplyWaitTicks;
    makeReport();
}

void CGameMission::handleReportTexts()
{
    IMissionLogManager* log = missionLog();
    if (!log)
        return;
    const CSimulationThread* owner = thread();
    const bool killNotification = owner && owner->getServerSettings().killNotification != 0;
    for (size_t i = 0; i < m_ReportEntries.size(); ++i)
    {
        SReportEntry& entry = m_ReportEntries[i];
        // A stored text marks the entry as handled, so its messages are shown once.
        if (!entry.text.empty())
            continue;
        std::string reply = log->getEntryText(static_cast<int32_t>(i));
        // No reply yet; the entry stays empty and is asked for again on the next call.
        if (reply.empty())
            continue;
        if (reply.size() > static_cast<size_t>(kMaxReportText))
            reply.resize(static_cast<size_t>(kMaxReportText));
        entry.text = reply;
        // One more than the full pieces: 1000 characters give 2 pieces, 1024 give 3, the last of
        // them empty. sendReportPiece relies on this count.
        entry.count = static_cast<int32_t>(entry.text.size() / kPieceSize + 1);
        const SUVarValues values(entry.text);
        const SUVarVal* list = values.find("serverMessagesList");
        // A reply without messages is stored all the same, and its pieces are sent.
        if (!list)
            continue;
        SUVarValuesTable table(list->getString());
        for (int row = 0; row < table.size(); ++row)
        {
            const SUVarVal* message = table[row].find("message");
            if (!message)
                continue;
            const std::string text = message->getString();
            const size_t semicolon = text.find(';');
            const size_t end = semicolon == std::string::npos ? text.size() : semicolon;
            // The part before the first semicolon, or the whole text, must equal the kill prefix
            // exactly. With notification off "sysKill;a" is dropped, while "sysKill2;a" goes out.
            if (end <= kMessagePrefixLimit && text.compare(0, end, kKillMessage) == 0 && end == std::strlen(kKillMessage) &&
                !killNotification)
                continue;
            if (CSimulationThread* sender = thread())
                sender->sendSystemText(text.c_str(), kMasterType);
        }
    }
}

void CGameMission::sendReportPiece()
{
    if (m_uTickCount % kPieceTicks != 0)
        return;
    // A text whose sending has begun goes on; else the newest that waits.
    SReportEntry* chosen = nullptr;
    size_t index = 0;
    for (size_t i = 0; i < m_ReportEntries.size() && !chosen; ++i)
    {
        SReportEntry& entry = m_ReportEntries[i];
        // Pieces sent but not all of them. Finishing such a text first means that no second one is
        // begun in between.
        if (!entry.text.empty() && entry.pieces != entry.count && entry.pieces != 0)
        {
            chosen = &entry;
            index = i;
        }
    }
    // The test decrements after comparing, so the unsigned index runs from the last entry to 0
    // without wrapping in the body.
    for (size_t i = m_ReportEntries.size(); i-- > 0 && !chosen;)
    {
        SReportEntry& entry = m_ReportEntries[i];
        if (!entry.text.empty() && entry.pieces != entry.count)
        {
            chosen = &entry;
            index = i;
        }
    }
    if (!chosen)
        return;
    const size_t from = static_cast<size_t>(chosen->pieces) * kPieceSize;
    // Zero when the text's size is a multiple of 512 and its pieces are used up; the message then
    // carries the header alone.
    const size_t length = from < chosen->text.size() ? std::min(kPieceSize, chosen->text.size() - from) : 0;
    const bool last = chosen->pieces + 1 == chosen->count;
    // The first word is the piece's length, but in the last piece the length of the whole text.
    // For 1000 characters the headers are 512, 1, 2 and then 1000, 2, 2, the second with 488 bytes
    // behind it.
    const int32_t header[3] = {static_cast<int32_t>(last ? chosen->text.size() : length), chosen->pieces + 1,
                               chosen->count};
    std::vector<uint8_t> data(sizeof(header) + length);
    std::memcpy(data.data(), header, sizeof(header));
    if (length)
        std::memcpy(data.data() + sizeof(header), chosen->text.data() + from, length);
    deliverGameMissionMessage(-1, missionMessage(GMM_REPORT_PIECE, static_cast<int32_t>(index), chosen->final ? 1 : 0,
                                                 data.data(), data.size()));
    ++chosen->pieces;
}

// May be called again and again: the phase goes from 0 to 1 in beginReport and to 2 in
// finishReport, and each step is taken once. The server finishes only when no craft slot has a
// player any more.
void CGameMission::onReport()
{
    beginReport();
    if (!isServerSide() || m_uReportPhase >= 2)
        return;
    for (int16_t i = 0; i < m_iCraftSlotCount; ++i)
        if (m_aCraftSlots[static_cast<size_t>(i)].playerIndex != -1)
            return;
    finishReport();
}

void CGameMission::beginReport()
{
    if (m_uReportPhase != 0)
        return;
    sendPlayerState();
    removeOwnBots();
    m_uReportPhase = 1;
}

void CGameMission::finishReport()
{
    // Forced, so the part does not wait for the period, and final, so makeReport makes none after
    // it.
    requestReport(true, true);
    m_uReportPhase = 2;
    setServerState(GMS_END);
}

void CGameMission::processEnd()
{
    if (!isServerSide() || m_ReportEntries.empty())
        return;
    const SReportEntry& last = m_ReportEntries.back();
    // The mission shuts down only after the reply to the final part has been stored.
    if (last.final && !last.text.empty())
        setServerState(GMS_SHUTDOWN);
}

// One character for each flag, in the order of the table and not of the flag numbers: the sixth
// character is flag 6, not 5. Without a thread they are all '0'.
std::string CGameMission::makeSettingsText() const
{
    const CSimulationThread* owner = thread();
    std::string text;
    for (const int32_t flag : kSettingsFlagOrder)
        text.push_back(owner && owner->isDifficultyOption(flag) ? '1' : '0');
    return text;
}

void CGameMission::logMissionStart()
{
    const MissionManagerSpace::Mission* mission = m_pManager ? m_pManager->getMission() : nullptr;
    CSimulationThread* owner = thread();
    if (!mission || !isServerSide())
        return;
    CMissionLogEvent event(MLOG_MISSION_START);
    event.putText(kStartPath, m_pManager->getMissionFile().c_str(), 128);
    // put writes as many bytes as the value's type has; a wider type would run into the modes byte
    // behind it.
    event.put(kStartType, static_cast<int16_t>(mission->getMissionType()));
    event.putByte(kStartModes, owner ? owner->getModesFlag() : 0);
    if (owner)
        event.putText(kStartMissionId, owner->getMissionId().c_str(), kMissionIdField);
    // The mission library here keeps no quest id.
    event.put(kStartAqmId, int32_t(0));
    std::string countries;
    for (const auto& [country, coalition] : mission->getMissionCountries())
    {
        if (!countries.empty())
            countries += ",";
        // Pairs of country and coalition, such as "1:2,3:4".
        countries += std::to_string(country) + ":" + std::to_string(coalition);
    }
    // A list that does not fit with its zero is left out whole; putText would cut it in the middle
    // of a pair.
    if (countries.size() < kCountriesField)
        event.putText(kStartCountries, countries.c_str(), kCountriesField);
    const std::string settings = makeSettingsText();
    event.putText(kStartSettings, settings.c_str(), kSettingsField);
    // Flag 31 is not in the settings text and has a byte of its own.
    event.putByte(kStartFlag31, owner && owner->isDifficultyOption(31) ? 1 : 0);
    event.put(kStartPointsPerRound, owner ? owner->getServerSettings().tdmPointsPerRound : 0);
    event.put(kStartRoundsPerMission, owner ? owner->getServerSettings().tdmRoundsPerMission : 0);
    logMissionEvent(event);
    if (owner)
        owner->setSettingsText(settings);
}

void CGameMission::logRoundEnd()
{
    if (!isServerSide())
        return;
    CMissionLogEvent event(MLOG_ROUND_END);
    event.put(kTickOffset, static_cast<int32_t>(m_uTickCount));
    logMissionEvent(event);
}

void CGameMission::logTakeoffsAndLandings()
{
    CSimulationThread* owner = thread();
    // The first check falls on tick 30, the first multiple of 10 above 20.
    if (!owner || m_uTickCount <= kFlightCheckFrom || m_uTickCount % kFlightCheckTicks != 0)
        return;
    for (CPhysicsBody* body : owner->getObjectList())
    {
        auto* aircraft = dynamic_cast<CPlane*>(body);
        // A negative age is raised to 0 first, as the cast would turn it into a huge number that
        // passes the age test.
        if (!aircraft || body->getType() != GOT_PLANE || !body->isEnabled() || static_cast<uint32_t>(std::max(0, body->getBodyTicks())) <= kFlightCheckAge)
            continue;
        const int32_t id = body->getGID();
        const bool airborne = m_Airborne.count(id) != 0;
        const double altitude = aircraft->getTrueAltitude();
        const float* velocity = body->getVelocity();
        const double speed2 = velocity ? double(velocity[0]) * velocity[0] + double(velocity[1]) * velocity[1] +
                                             double(velocity[2]) * velocity[2]
                                       : 0.0;
        int32_t kind = -1;
        // Both low and slow: a fast pass near the ground leaves the aircraft airborne.
        if (airborne && altitude < kLandedAltitude && speed2 < kLandedSpeedSquared)
        {
            m_Airborne.erase(id);
            kind = MLOG_LANDING;
        }
        else if (!airborne && altitude > kAirborneAltitude)
        {
            // An aircraft first seen above the limit also comes here, since it is not in the set
            // yet.
            m_Airborne.insert(id);
            kind = MLOG_TAKEOFF;
        }
        // The set is kept up to date on each machine that runs this, but only the server writes
        // the event.
        if (kind >= 0 && isServerSide())
            logObjectEvent(kind, id, body->getPosition());
    }
}
} // namespace SimulationSystem
