/*
 * Routes the mission's events to a text and a binary logger, cuts their stored events into
 * numbered files and gives the loggers their view of the simulation. An event goes to the observer
 * first; path samples then end up in m_paths, and the rest goes to both loggers, which filter it
 * themselves. writeLogPart flushes the loggers into files and opens an entry in m_partTexts, which
 * setEntryText later fills with a reply that has the flight paths merged in. reset has to run at a
 * mission's start, since it sets the loggers' mode and clears the texts, paths and part numbering
 * of the mission before.
 */
#include "recording/MissionLogManager.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "base/CommonRecord.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "platform/common/VarValues.h"
#include "platform/mission/Mission.h"
#include "simulation/GameMission.h"
#include "simulation/SimulationThread.h"
#include "world/StaticBody.h"
#include "world/TerrainArray.h"

namespace SimulationSystem
{
namespace
{
constexpr const char* kBinaryExtension = ".mlg";
constexpr const char* kTextExtension = ".txt";
// Path sample fields.
constexpr size_t kSamplePos = 40, kSampleKey = 64, kSampleKeySize = 128;

std::string textSetting(const char* path)
{
    return CCommonRecord<std::string>(path, "").getValue();
}

int intSetting(const char* path)
{
    return CCommonRecord<int>(path, 0).getValue();
}

// One level of folder; an existing one or a failure is left alone.
void makeFolder(const std::string& folder)
{
    // An empty folder means the working directory, so there is nothing to make.
    if (folder.empty())
        return;
    // The error_code overload keeps a failure from throwing out of a log call.
    std::error_code error;
    std::filesystem::create_directory(folder, error);
}

// Null both when the thread has no mission and when its mission is of another class.
CGameMission* missionOf(const CSimulationThread& thread)
{
    return dynamic_cast<CGameMission*>(thread.getMission());
}
} // namespace

// The source is kept by reference and must outlive the manager. The text logger stays null when
// its setting is zero, so its users test the pointer first.
CMissionLogManager::CMissionLogManager(IMissionLogSource& source)
    : m_source(source), m_pBinary(std::make_unique<CMBinLogger>(source))
{
    if (intSetting("system\\mission_text_log") != 0)
        m_pText = std::make_unique<CMTextLogger>(source);
    purgeBinaryLogs();
}

CMissionLogManager::~CMissionLogManager()
{
    // The loggers drop their unflushed events as they are destroyed; the last part must have been
    // written before this.
    m_pText.reset();
    if (m_pBinary)
        purgeBinaryLogs();
    m_pBinary.reset();
}

// Mode 1 logs hits and damage between any objects, while 0 and 2 want a tracked object on one
// side; mode 2 also turns path samples off. Type 702 gives 0, type 4 gives 2 and type 5 gives 1.
int32_t CMissionLogManager::modeOfMissionType(int32_t type)
{
    switch (type)
    {
    case 0:
    case 3:
    case 701:
    case 702:
    case 703:
    case 801:
    case 802:
    case 803:
    case 903:
        return 0;
    case 1:
    case 2:
    case 4:
        return 2;
    default:
        return 1;
    }
}

void CMissionLogManager::purgeBinaryLogs()
{
    if (intSetting("system\\keep_binary_log") != 0)
        return;
    const std::string folder = textSetting("system\\bin_log_folder");
    makeFolder(folder);
    std::error_code error;
    // With "./" in front, an empty folder setting still names the working directory, where
    // writeLogPart would then put its files. A folder that cannot be listed sets error and ends
    // the loop.
    for (std::filesystem::directory_iterator it(std::filesystem::path("./" + folder), error), end; !error && it != end;
         it.increment(error))
    {
        std::error_code kind;
        // A folder is passed over even when its name ends in the binary extension.
        if (it->is_directory(kind) || it->path().extension() != kBinaryExtension)
            continue;
        // Removal has its own error code: the loop stops on error, and one file that cannot be
        // deleted must not keep the others from being tried.
        std::error_code removal;
        std::filesystem::remove(it->path(), removal);
    }
}

// Clearing the part name makes the next writeNextLogPart take a new time, with numbering from 0
// again. The event observer stays set.
void CMissionLogManager::reset(int32_t missionType)
{
    m_partTexts.clear();
    m_paths.clear();
    m_partName.clear();
    m_iNextPart = 0;
    const int32_t mode = modeOfMissionType(missionType);
    // The casts give both pointers one type, which the braced list needs.
    for (CMLogger* logger : {static_cast<CMLogger*>(m_pText.get()), static_cast<CMLogger*>(m_pBinary.get())})
        if (logger)
        {
            logger->reset();
            logger->setMode(mode);
        }
    purgeBinaryLogs();
}

void CMissionLogManager::logEvent(const uint8_t* record, size_t size)
{
    if (!record)
        return;
    SMissionLogEvent event;
    // A longer record is cut to the event's size; a shorter one fills just its start.
    std::memcpy(event.bytes.data(), record, std::min(size, event.bytes.size()));
    logEvent(event);
}

void CMissionLogManager::logEvent(const SMissionLogEvent& event)
{
    // The observer comes before any filtering, so it also sees path samples and events the loggers
    // refuse.
    if (m_eventObserver)
        m_eventObserver(event);
    if (event.type() == MLOG_PATH_SAMPLE)
    {
        addPathSample(event);
        return;
    }
    if (m_pText)
        m_pText->logEvent(event);
    if (m_pBinary)
        m_pBinary->logEvent(event);
}

void CMissionLogManager::addPathSample(const SMissionLogEvent& event)
{
    // One logger in a mode other than 2 is enough, as the paths are shared and not kept per
    // logger.
    const bool wanted = (m_pText && m_pText->getMode() != 2) || (m_pBinary && m_pBinary->getMode() != 2);
    if (!wanted || !m_source.hasMission())
        return;
    const std::string key = event.text(kSampleKey, kSampleKeySize);
    if (key.empty())
        return;
    // A tick counts as 0.02 seconds and the fraction is cut: tick 75 gives 1.5, stored as 1.
    const int32_t seconds = static_cast<int32_t>(static_cast<float>(m_source.getMissionTick()) * 0.02f);
    char point[128];
    // Coordinates are rounded to whole units: (1200.4, 85.6, -300.2) at second 1 appends
    // "|1200,86,-300,0,1".
    std::snprintf(point, sizeof point, "|%.0f,%.0f,%.0f,0,%d", event.f64(kSamplePos), event.f64(kSamplePos + 8),
                  event.f64(kSamplePos + 16), seconds);
    // The first sample of a key creates its entry, and the empty text shows that the column
    // heading is still to be put in.
    std::string& path = m_paths[key];
    if (path.empty())
        path = "x,y,z,type,time";
    path += point;
}

// The text file is written on every call with a name, but the binary part once per index until
// reset, so a repeated index sends no second message.
void CMissionLogManager::writeLogPart(int32_t partIndex, const std::string& name, int32_t kind)
{
    // Without a name nothing is flushed, and the events wait for a later part.
    if (name.empty())
        return;
    if (m_pText)
    {
        const std::string folder = textSetting("system\\text_log_folder");
        makeFolder(folder);
        m_pText->setFileName(folder + name + kTextExtension);
        m_pText->flush();
    }
    if (m_pBinary && !m_partTexts.count(partIndex))
    {
        // The empty entry marks the index as written and gives setEntryText a place for the reply.
        m_partTexts[partIndex] = std::string();
        const std::string folder = textSetting("system\\bin_log_folder");
        makeFolder(folder);
        const std::string path = folder + name + kBinaryExtension;
        m_pBinary->setFileName(path);
        m_pBinary->flush();
        const int32_t type = m_source.getMissionType();
        // Posted after the flush, so the receiver does not look for the file too early. Kind 2
        // with mission type 3 packs to 0x02000003; the size counts the path's closing zero.
        m_source.postOut(OUT_MSG_BINARY_LOG_PART, partIndex, static_cast<int32_t>(static_cast<uint32_t>(kind) << 24 | (type & 0xFFFFFF)),
                         path.c_str(), static_cast<int32_t>(path.size() + 1));
    }
}

void CMissionLogManager::writeNextLogPart(int32_t kind)
{
    // Parts of one mission share this name and differ by index, as in "name[0]" and "name[1]".
    if (m_partName.empty())
        m_partName = missionReportName(std::time(nullptr));
    const int32_t index = m_iNextPart++;
    writeLogPart(index, m_partName + "[" + std::to_string(index) + "]", kind);
}

// The paths are those gathered up to this call; later samples are not added to a text already
// stored.
std::string CMissionLogManager::addWayPoints(const std::string& text) const
{
    SUVarValues record(text);
    const SUVarVal* players = record.find("players");
    if (!players)
        return text;
    SUVarValuesTable table(players->getString());
    for (int row = 0; row < table.size(); ++row)
    {
        SUVarValues& entry = table[row];
        const SUVarVal* personage = entry.find("personageId");
        if (!personage)
            continue;
        // The personage id has to equal the key text of the path samples. A row without an id or a
        // path stays as it was.
        auto path = m_paths.find(personage->getString());
        if (path != m_paths.end())
            entry["wayPoints"] = path->second;
    }
    // The table was parsed from a copy of the text, so its changed rows reach the record only by
    // being written back.
    record["players"] = table.getString();
    return record.getString();
}

void CMissionLogManager::setEntryText(int32_t partIndex, const std::string& text)
{
    const std::string full = addWayPoints(text);
    // Index -1 gives the text to all parts written so far. An index with no written binary part is
    // ignored.
    if (partIndex == -1)
    {
        for (auto& [index, part] : m_partTexts)
            part = full;
        return;
    }
    auto found = m_partTexts.find(partIndex);
    if (found != m_partTexts.end())
        found->second = full;
}

// Empty both for an unknown part and for one whose reply has not been set yet.
std::string CMissionLogManager::getEntryText(int32_t partIndex) const
{
    auto found = m_partTexts.find(partIndex);
    return found == m_partTexts.end() ? std::string() : found->second;
}

// Lets a later object with the same id be described and tested afresh; events already stored stay.
void CMissionLogManager::removeEntry(int32_t objectId)
{
    if (m_pText)
        m_pText->removeObject(objectId);
    if (m_pBinary)
        m_pBinary->removeObject(objectId);
}

// ---- the simulation thread as the loggers see it ------------------------

bool CSimulationLogSource::hasMission() const
{
    return missionOf(m_thread) != nullptr;
}

int32_t CSimulationLogSource::getMissionTick() const
{
    const CGameMission* mission = missionOf(m_thread);
    return mission ? static_cast<int32_t>(mission->getTickCount()) : 0;
}

void CSimulationLogSource::getMissionDate(int32_t date[6]) const
{
    // Zeroed first, so a caller gets a defined date even without a mission.
    std::fill(date, date + 6, 0);
    const CGameMission* mission = missionOf(m_thread);
    if (!mission)
        return;
    const CMissionClock& clock = mission->getClock();
    date[0] = clock.date.year;
    date[1] = clock.date.month;
    date[2] = clock.date.day;
    date[3] = clock.hour;
    date[4] = clock.minute;
    date[5] = static_cast<int32_t>(clock.second);
}

// The keys matter for static bodies alone, where they pick the part name. On false, out is left as
// it was.
bool CSimulationLogSource::findObject(int32_t id, int32_t key1, int32_t key2, SLogObject& out) const
{
    if (id == -1)
        return false;
    CGameObject* object = m_thread.getObjectByGID(id);
    if (!object)
        return false;
    // Clears what an earlier lookup may have left, since the branches below fill just the fields
    // that fit the object's class.
    out = SLogObject{};
    out.country = object->getAttr().m_CountryID;
    out.name = object->getName().c_str();
    out.terrainArray = dynamic_cast<CTerrainArray*>(object) != nullptr;
    if (auto* body = dynamic_cast<CPhysicsBody*>(object))
    {
        out.physicsBody = true;
        out.title = body->getTitle().c_str();
        out.infoFlags = body->getInfoFlags();
        if (CPhysicsBody* parent = body->getParent())
        {
            out.parentId = parent->getGID();
            out.parentInfoFlags = parent->getInfoFlags();
        }
        std::copy(body->getPosition(), body->getPosition() + 3, out.position);
    }
    if (auto* statics = dynamic_cast<CStaticBody*>(object))
    {
        out.staticBody = true;
        out.partName = statics->getPartName(key1, static_cast<int16_t>(key2));
    }
    return true;
}

int32_t CSimulationLogSource::getCountryCoalition(int16_t country) const
{
    MissionManagerSpace::MissionManager* manager = m_thread.getMissionManager();
    const MissionManagerSpace::Mission* mission = manager && missionOf(m_thread) ? manager->getMission() : nullptr;
    // The fallback is -1 and not 0, because the loggers read coalition 0 as neutral and would drop
    // the event.
    return mission ? mission->getMissionCountryCoalition(country) : -1;
}

int32_t CSimulationLogSource::getMissionType() const
{
    MissionManagerSpace::MissionManager* manager = m_thread.getMissionManager();
    const MissionManagerSpace::Mission* mission = manager ? manager->getMission() : nullptr;
    return mission ? mission->getMissionType() : 0;
}

void CSimulationLogSource::postOut(int32_t kind, int32_t a, int32_t b, const void* data, int32_t size)
{
    SStructMessage message;
    message.kind = kind;
    message.param1 = a;
    message.param2 = b;
    // A message without data must not claim a size.
    message.size = data ? size : 0;
    message.data = const_cast<void*>(data); // the queue copies the block
    m_thread.postOutMessage(message);
}
} // namespace SimulationSystem
