// The mission calls of the main host: starting a mission file or a
// generated mission, the flight's start from the briefing, leaving and
// retrying, and what the briefing, map and debriefing screens ask for (the
// mission's description, the map's size, rectangle, picture and cities, the
// map list, the mission's points and objectives, statistics, the pending
// lists of the running mission and the generator's queries).
#include "ui/CallArguments.h"
#include "ui/GameInterface.h"

#include "base/SimulationInbox.h"
#include "platform/common/Packages.h"
#include "platform/mission/MissionFile.h"
#include "ui/FileCalls.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace
{
// Game states the calls enter.
constexpr int32_t STATE_SINGLE_GAME = 5;
// Mission modes of the start calls.
constexpr int32_t MODE_SINGLE = 1;
constexpr int32_t MODE_CAMPAIGN = 4;
constexpr int32_t MODE_GENERATED = 5;
constexpr int32_t MODE_QUICK_GENERATED = 6;
// Track kind of a mission that records its track.
constexpr int32_t TRACK_RECORD = 1;
// UI messages of a generated mission that did not start.
constexpr uint32_t MESSAGE_GENERATION_FAILED = 10001;
constexpr uint32_t MESSAGE_LOAD_FAILED = 10002;
// The map picture movie.
constexpr const char* MAP_URL = "value=map/map.swf";
// Bytes of a city file read at a time.
constexpr int32_t CITY_PIECE = 255;

// A plain word (letters, digits, '_', '-'): what a language may be before
// it names a file.
bool isPlainWord(const std::string& text)
{
    // The lambda takes unsigned char because std::isalnum is undefined for negative values, which
    // a plain char above 127 can give. Empty text is refused separately, since std::all_of is true
    // for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

// The language comes from the settings as free text, so readMapCities checks it with isPlainWord
// before building a path from it.
std::string uiLanguage()
{
    return CCommonRecord<std::string>("interface\\language", "eng").getValue();
}

// Formats a fraction of the map with four decimals and clamps it to 0..1, so a city beyond the
// border lands on the edge: 0.12346 gives "0.1235" and 1.2 gives "1.0000".
std::string coordinate(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.4f", std::clamp(value, 0.0, 1.0));
    return text;
}
} // namespace

// ---- Starting and leaving ----------------------------------------------

namespace
{
// The name of a start call: "path" when given, else "value".
std::string startName(const SUVarValues& arguments)
{
    // A "path" that is present wins even when its text is empty; "value" is read only when there
    // is no "path" at all.
    const SUVarVal* path = arguments.find("path");
    if (path)
        return path->getString();
    return uicall::textOf(arguments, "value");
}
} // namespace

void CGameInterface::onStartSinglePlayerMission(SUVarValues& arguments)
{
    // The mode is stored before the name is checked, so it changes even when the name is refused
    // and nothing is loaded.
    m_missionMode = MODE_SINGLE;
    const std::string name = startName(arguments);
    // A name from the UI stays inside the data folder.
    if (m_pLink && uifile::isConfinedPath(name))
        m_pLink->loadMission(name, MODE_SINGLE);
}

void CGameInterface::onStartCampaignMission(SUVarValues& arguments)
{
    m_missionMode = MODE_CAMPAIGN;
    const std::string name = startName(arguments);
    if (m_pLink && uifile::isConfinedPath(name))
        m_pLink->loadMission(name, MODE_CAMPAIGN);
}

namespace
{
// Generates the mission into GENERATED_MISSION_FILE and then loads it as GENERATED_MISSION_NAME,
// so both constants must mean the same mission. Loading is tried only after generation succeeded,
// and a missing link counts as a failed generation.
void startGenerated(CGameInterface& host, IUIGameLink* link, IUIServiceLink* service, SUVarValues& arguments,
                    int32_t mode)
{
    // The generator gets the whole argument record as text, including the flags that choose the
    // generator below.
    const std::string record = arguments.getString();
    int32_t generator = IUIGameLink::GENERATOR_MISSION;
    // "quick" is tested first, so it decides when "newCareer" is given too. With neither, the
    // plain mission generator is used.
    if (arguments.hasvalue("quick"))
        generator = IUIGameLink::GENERATOR_QUICK;
    else if (arguments.hasvalue("newCareer"))
        generator = IUIGameLink::GENERATOR_NEW_CAREER;
    uint32_t failure = 0;
    if (!link || !link->generateMission(generator, record, CGameInterface::GENERATED_MISSION_FILE))
        failure = MESSAGE_GENERATION_FAILED;
    else if (!link->loadMission(CGameInterface::GENERATED_MISSION_NAME, mode))
        failure = MESSAGE_LOAD_FAILED;
    if (failure == 0)
        return;
    // On failure the game state changes first, then the UI is sent to its main state, and the
    // message goes last so that it follows the screen change.
    if (service)
        service->setGameState(GTS_MAIN_MENU);
    host.callText("setState", "value=MainState");
    host.showMessage(failure);
}
} // namespace

void CGameInterface::onStartGeneratedMission(SUVarValues& arguments)
{
    startGenerated(*this, m_pLink, m_pService, arguments, MODE_GENERATED);
}

// Differs from onStartGeneratedMission only in the mode given to loadMission; which generator runs
// still depends on the arguments.
void CGameInterface::onStartAQMGeneratedMission(SUVarValues& arguments)
{
    startGenerated(*this, m_pLink, m_pService, arguments, MODE_QUICK_GENERATED);
}

// The flight is prepared before the state changes, so the single game state is entered with that
// step already done.
void CGameInterface::onStartOfflineGame(SUVarValues& /*arguments*/)
{
    if (m_pLink)
        m_pLink->prepareFlight();
    if (m_pService)
        m_pService->setGameState(STATE_SINGLE_GAME);
}

void CGameInterface::onMainMenu(SUVarValues& /*arguments*/)
{
    if (m_pService)
        m_pService->setGameState(GTS_MAIN_MENU);
}

// Leaving is only requested from the simulation here; unlike onMainMenu, this call does not change
// the game state itself.
void CGameInterface::onQuitMission(SUVarValues& /*arguments*/)
{
    if (m_pLink)
        m_pLink->postSimulationMessage(SimulationSystem::IN_MSG_LEAVE_CRAFT, nullptr, 0);
}

// Loads the current mission again under its own name and mode. Without a link or a mission name it
// returns before touching the game state.
void CGameInterface::onRetryMission(SUVarValues& /*arguments*/)
{
    if (!m_pLink)
        return;
    std::string name = m_pLink->getMissionName();
    if (name.empty())
        return;
    // Cuts the name at its last dot, so "dir/a.b.msn" is loaded as "dir/a.b".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    // The track kind and file name are copied before the main menu state is entered, so the retry
    // does not depend on what that change does to them. The file name is limited to 255
    // characters.
    const int32_t trackKind = m_pLink->getTrackKind();
    const std::string trackFile = m_pLink->getTrackFile().substr(0, 255);
    if (m_pService)
        m_pService->setGameState(GTS_MAIN_MENU);
    if (trackKind == TRACK_RECORD)
    {
        // The retried mission records to the same track file.
        m_pLink->armTrackRecording(true);
        m_pLink->setTrackFile(trackFile);
    }
    m_pLink->loadMission(name, m_pLink->getMissionMode());
}

// ---- The briefing and the map ------------------------------------------

SUVarValuesTable missionCountryRows(const MissionManagerSpace::MissionContent& content)
{
    // The map gives each country one row, in ascending order of its number, and the last entry
    // wins for a repeated country. The pairs (102,1), (101,2), (102,2) become 101 with 2 and 102
    // with 2.
    std::map<int32_t, int32_t> countryMap;
    for (const auto& [country, coalition] : content.countries)
        countryMap[country] = coalition;
    SUVarValuesTable countries;
    for (const auto& [country, coalition] : countryMap)
    {
        // Index -1 appends a new row; the reference is then used to fill it.
        SUVarValues& row = countries[-1];
        row["country"] = country;
        row["coalition"] = coalition;
    }
    return countries;
}

// Describes the mission named in "missionName", or the current one when that argument is absent. A
// refused name leaves the file empty and so ends in the not-found reply; it does not fall back to
// the current mission.
void CGameInterface::onGetMissionDesc(SUVarValues& arguments)
{
    std::string file;
    if (const SUVarVal* name = arguments.find("missionName"))
        file = m_pLink && uifile::isConfinedPath(name->getString()) ? m_pLink->resolveMissionPath(name->getString())
                                                                     : std::string();
    else if (m_pLink)
        file = m_pLink->getMissionName();

    MissionManagerSpace::MissionContent content;
    std::string error;
    SUVarValues reply;
    // The confinement check is repeated because the path now comes from the link, either resolved
    // or as the current mission's name. The order matters: readFile runs only on a path that
    // passed.
    if (file.empty() || !uifile::isConfinedPath(file) ||
        !MissionManagerSpace::MissionFileReader::readFile(file, content, error))
    {
        reply["STATUS"] = uifile::STATUS_NOT_FOUND;
        callText("setMissionDesc", reply.getString().c_str());
        return;
    }
    const MissionManagerSpace::MissionDesc& desc = content.desc;
    SUVarValuesTable wind;
    for (const MissionManagerSpace::MAtmosphere::SWindLayer& layer : content.atmosphere.windLayers)
    {
        SUVarValues& row = wind[-1];
        row["height"] = layer.height;
        row["direction"] = static_cast<float>(layer.direction);
        row["speed"] = layer.speed;
    }
    reply["name"] = desc.title;
    reply["day"] = desc.day;
    reply["month"] = desc.month;
    reply["year"] = desc.year;
    reply["hour"] = desc.hour;
    reply["minute"] = desc.minute;
    reply["type"] = desc.type;
    reply["description"] = desc.description;
    reply["map"] = desc.heightMap;
    // A table travels inside the reply as text in a single field, so wind layers and countries are
    // each turned into a string first.
    reply["windLayers"] = wind.getString();
    reply["countries"] = missionCountryRows(content).getString();
    reply["STATUS"] = 1;
    callText("setMissionDesc", reply.getString().c_str());
}

void CGameInterface::onGetMapDesc(SUVarValues& /*arguments*/)
{
    SUVarValues reply;
    // The status starts as failed and becomes 1 only when the link supplies a size; otherwise the
    // reply has no width or height.
    reply["STATUS"] = -1;
    double width = 0.0;
    double height = 0.0;
    if (m_pLink && m_pLink->getMapMetricSize(width, height))
    {
        reply["mapWidth"] = width;
        reply["mapHeight"] = height;
        reply["STATUS"] = 1;
    }
    callText("setMapDesc", reply.getString().c_str());
}

void CGameInterface::onGetMapRectangle(SUVarValues& /*arguments*/)
{
    SUVarValues reply;
    // m_mapRect holds start and end of the horizontal axis, then start and end of the vertical
    // one. The start corner is therefore at indices 0 and 2, the end corner at 1 and 3, all as
    // fractions of the map.
    reply["sx"] = m_mapRect[0];
    reply["sy"] = m_mapRect[2];
    reply["ex"] = m_mapRect[1];
    reply["ey"] = m_mapRect[3];
    reply["STATUS"] = 1;
    callText("setMapRectangle", reply.getString().c_str());
}

void CGameInterface::onGetMapUrl(SUVarValues& /*arguments*/)
{
    callText("setMapUrl", MAP_URL);
}

// Reads one city per line, with the fields type, y, x and name separated by semicolons. A language
// that is not a plain word or a file that does not open gives an empty table.
SUVarValuesTable CGameInterface::readMapCities(const std::string& language) const
{
    SUVarValuesTable cities;
    if (!isPlainWord(language))
        return cities;
    const std::string path = "scg/0/i18n/" + language + "/citynames." + language;
    std::unique_ptr<CPackageFile> file(PACKMAN->open(path));
    if (!file)
        return cities;
    std::string text;
    char mark[3];
    // The first three bytes, the length of a UTF-8 byte order mark, are dropped without a check,
    // so a city file must not begin with data.
    file->read(mark, 3);
    char piece[CITY_PIECE];
    int32_t got = 0;
    while ((got = file->read(piece, CITY_PIECE)) > 0)
        text.append(piece, static_cast<size_t>(got));
    file.reset();
    // The added line end lets the loop find a last line that has none of its own. If the file
    // already ends with one, this makes an empty line, which stops the loop.
    text += "\r\n";

    size_t begin = 0;
    for (int id = 0;; ++id)
    {
        const size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            break;
        std::string line = text.substr(begin, end - begin);
        begin = end + 1;
        // A line ends at its line feed, with or without a carriage return.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first empty line ends the list, and anything after it is ignored.
        if (line.empty())
            break;
        // The added semicolon closes the last field, so the name is found by the same search as
        // the others.
        line += ';';
        SUVarValues& row = cities[-1];
        size_t fieldBegin = 0;
        for (int field = 0; field < 4; ++field)
        {
            const size_t fieldEnd = line.find(';', fieldBegin);
            // An empty or missing field ends the line early. The row is already in the table and
            // keeps the fields read so far.
            if (fieldEnd == std::string::npos || fieldEnd == fieldBegin)
                break;
            const std::string value = line.substr(fieldBegin, fieldEnd - fieldBegin);
            fieldBegin = fieldEnd + 1;
            // With both metrics at 100000, "1;25000;20000;Name" gives y "0.7500" and x "0.2000": y
            // is measured from the opposite edge, x is not. The divisions rely on setMapSize
            // keeping the metrics at 1 or more.
            if (field == 0)
                row["type"] = value;
            else if (field == 1)
                row["y"] = coordinate((m_metricY - std::atof(value.c_str())) / m_metricY);
            else if (field == 2)
                row["x"] = coordinate(std::atof(value.c_str()) / m_metricX);
            else
                row["name"] = value;
        }
        // Each non-empty line adds one row, so the id is both the zero-based line number and the
        // row's position.
        row["id"] = id;
    }
    return cities;
}

void CGameInterface::onGetMapCities(SUVarValues& /*arguments*/)
{
    SUVarValues reply;
    reply["list"] = readMapCities(uiLanguage()).getString();
    callText("setMapCities", reply.getString().c_str());
}

void CGameInterface::onGetMapList(SUVarValues& /*arguments*/)
{
    answerList("setMapList", m_pLink ? m_pLink->getMapList().getString() : std::string());
}

void CGameInterface::onGetMissionObjects(SUVarValues& /*arguments*/)
{
    // Sends the tables last filled by sendMissionObjectIcons without asking the link again; the
    // status is 1 even when they are empty.
    SUVarValues reply;
    reply["points"] = m_missionObjects.getString();
    reply["objectives"] = m_missionObjectives.getString();
    reply["STATUS"] = 1;
    callText("setMissionObjects", reply.getString().c_str());
}

// ---- The debriefing, the running mission's lists, the generator ---------

void CGameInterface::onGetMissionStat(SUVarValues& /*arguments*/)
{
    answerPolled("setMissionStat", m_missionStat);
}

void CGameInterface::onGetMissionStatistics(SUVarValues& /*arguments*/)
{
    answerPolled("setMissionStatistics", m_missionStatistics);
}

void CGameInterface::answerPending(const char* function, SUVarValues& record, const std::function<void()>& request,
                                   bool keepList)
{
    // No "STATUS" means nothing has been asked, 0 means an answer is awaited, and another value
    // means one has arrived. The request must only post its message: a status stored while it runs
    // would be overwritten by the 0 below.
    if (!record.hasvalue("STATUS"))
    {
        request();
        record["STATUS"] = 0;
    }
    callText(function, record.getString().c_str());
    if (record["STATUS"].getInt() == 0)
        return;
    // The list is copied before the record is cleared, because the pointer refers to a value
    // inside that record.
    const SUVarVal* list = record.find("list");
    const std::string kept = keepList && list ? list->getString() : std::string();
    record.clear();
    // The kept list goes back without "STATUS", so the next call asks again and meanwhile sends
    // the old list with status 0.
    if (keepList)
        record["list"] = kept;
}

std::function<void()> CGameInterface::simulationRequest(uint32_t message)
{
    // The function holds a pointer to the host and must not outlive it; answerPending runs it
    // before returning. Without a link nothing is posted and the record stays at status 0.
    return [this, message] {
        if (m_pLink)
            m_pLink->postSimulationMessage(message, nullptr, 0);
    };
}

void CGameInterface::onGetAirfields(SUVarValues& /*arguments*/)
{
    // The last known airfields go out again while the next answer is asked.
    answerPending("setAirfields", m_airfields, simulationRequest(SimulationSystem::IN_MSG_SPAWN_LIST_0), true);
}

void CGameInterface::onGetFlags(SUVarValues& /*arguments*/)
{
    // The flag list is not kept, so while a new answer is awaited the UI gets status 0 and no old
    // flags.
    answerPending("setFlags", m_flags, simulationRequest(SimulationSystem::IN_MSG_SPAWN_LIST_2), false);
}

void CGameInterface::onGetInfluenceAreas(SUVarValues& /*arguments*/)
{
    answerPending("setInfluenceAreas", m_influenceAreas, simulationRequest(SimulationSystem::IN_MSG_SPAWN_LIST_1),
                  false);
}

namespace
{
// The generator answers within the call, so no pending record is needed. Without a link the UI
// still gets status 1, with empty text under the key.
void answerQuery(CGameInterface& host, IUIGameLink* link, const char* function, const char* key, int32_t query,
                 const SUVarValues& arguments)
{
    SUVarValues reply;
    reply[key] = link ? link->queryGenerator(query, arguments.getString()) : std::string();
    reply["STATUS"] = 1;
    host.callText(function, reply.getString().c_str());
}
} // namespace

void CGameInterface::onGetRoutePoints(SUVarValues& arguments)
{
    answerQuery(*this, m_pLink, "setRoutePoints", "list", IUIGameLink::QUERY_ROUTE_POINTS, arguments);
}

void CGameInterface::onGetTargetPoint(SUVarValues& arguments)
{
    answerQuery(*this, m_pLink, "setTargetPoint", "point", IUIGameLink::QUERY_TARGET_POINT, arguments);
}

void CGameInterface::onGetAirfieldSquadronsInfo(SUVarValues& arguments)
{
    answerQuery(*this, m_pLink, "setAirfieldSquadronsInfo", "list", IUIGameLink::QUERY_AIRFIELD_SQUADRONS,
                arguments);
}
