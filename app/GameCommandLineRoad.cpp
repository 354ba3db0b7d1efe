// The command line's road beside "mission=" (GameCommandLineMission.cpp):
//
// "host=<mission>" logs in to the master service once the UI's own login
// has reached the main menu, asks for the pilot profiles and hosts the
// mission as the menu's host call does ("onStartServer", a lobby with
// "server_name=<name>"); the host path registers the server with the
// master service, and it serves until quit_after or a signal.
//
// "join=<server>" logs in the same way, asks the master service for its
// server list until the server of that name (or id) is listed, pre-connects
// to it and connects as the menu's join calls do ("onSetServerPreConnect",
// then "onSetServerConnect"); a mission file it lacks is downloaded from
// the host. It stays until it leaves the server.
//
// With "mission_time=<ms>" the hosted game ends, or the joined player
// leaves the server, once the mission has run that much mission time
// (mission_time / 20 ticks of its simulation), back in the main menu.
//
// "play=<track>" plays a track file as the track screen does
// ("onSelectTrack") and, once the track has ended, goes back to the main
// menu.
//
// "record=<track>" arms the recording of the command line's flight as the
// menu's recording call does ("onStartTrackRecord") and presses the
// "Record" control once the flight runs, so the track holds it from its
// start.
//
// What cannot be done (no such mission, track or server, a refused login)
// ends the run with a line saying why and the exit status
// EXIT_COMMAND_LINE_FAILED (failCommandLine); there is no fallback.
#include "app/GameThread.h"

#include "app/CommandLine.h"
#include "base/CommonRecord.h"
#include "online/InetServiceThread.h"
#include "online/ServiceReply.h"
#include "platform/common/CfgReader.h"
#include "platform/core/Print.h"
#include "platform/input/Input.h"
#include "platform/win/Time.h"
#include "simulation/SimulationThread.h"
#include "ui/GameInterface.h"

#include "platform/common/Packages.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

using namespace InetService;

namespace
{
// The road's keys (their help lines are in CommandLine.cpp).
constexpr const char* KEY_HOST = "host";
constexpr const char* KEY_SERVER_NAME = "server_name";
constexpr const char* KEY_JOIN = "join";
constexpr const char* KEY_RECORD = "record";
constexpr const char* KEY_PLAY = "play";
constexpr const char* KEY_MISSION_TIME = "mission_time";
constexpr uint32_t MS_PER_TICK = 20;
// The command-line keys that start a flight of their own; one at a time.
const char* const FLIGHT_KEYS[] = {"mission", "quick_mission", KEY_HOST, KEY_JOIN, KEY_PLAY};
constexpr const char* TRACK_EXTENSION = ".trk";

std::string keyText(const CFGREADER* line, const char* key)
{
    const char* text = line ? line->GetVarString(key, "") : "";
    return text ? text : "";
}

const char* roadKey(int32_t road)
{
    switch (road)
    {
    case ROAD_HOST:
        return KEY_HOST;
    case ROAD_JOIN:
        return KEY_JOIN;
    case ROAD_PLAY:
        return KEY_PLAY;
    default:
        return "";
    }
}

bool isJoinedState(int32_t state)
{
    return state == GTS_JOINED_GAME || state == GTS_JOINED_LOBBY;
}

// The listed server whose name or id is the one asked for; null when none.
const SUVarValues* findListedServer(const SUVarValuesTable& servers, const std::string& wanted)
{
    for (int i = 0; i < servers.size(); ++i)
    {
        const SUVarValues* row = servers.getRow(i);
        const SUVarVal* name = row->find("serverName");
        const SUVarVal* id = row->find("serverId");
        if ((name && name->getString() == wanted) || (id && id->getString() == wanted))
            return row;
    }
    return nullptr;
}
} // namespace

void CGameThread::endRunWithError(const char* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    m_road.step = ROAD_STEP_DONE;
    failCommandLine("%s", text);
}

void CGameThread::pressPlayerControl(const char* name)
{
    SUVarValues event;
    event["event"] = name;
    for (const float value : {1.0f, 0.0f})
    {
        event["value"] = value;
        if (m_pMainUI)
            m_pMainUI->dispatch("onSetGameEvent", event);
        else if (input::g_pInputInterface)
            input::g_pInputInterface->sendEvent({input::actionMapper.getEventId(name), 1, value});
    }
}

bool CGameThread::armCommandLineTrack()
{
    m_road.track = keyText(m_pCommandLine, KEY_RECORD);
    m_road.recordPressed = false;
    m_road.autoPauseResumed = false;
    if (m_road.track.empty())
        return false;
    SUVarValues arguments;
    arguments["fileName"] = m_road.track;
    if (m_pMainUI)
        m_pMainUI->dispatch("onStartTrackRecord", arguments);
    if (m_iTrackMode != 1 || (m_road.track + TRACK_EXTENSION) != m_szTrackFile)
    {
        endRunWithError("record=%s: no track of that name can be written inside the data folder",
                        m_road.track.c_str());
        return false;
    }
    // The flight's own switch of the flight record: whether the recording
    // also becomes an ACMI file is then startup.cfg's
    // "track_record\TacviewRecord".
    SSimulationSettings settings = m_uiLink.getSimulationSettings();
    settings.flags[SSimulationSettings::FLAG_TACVIEW_RECORD] = 1;
    m_uiLink.setSimulationSettings(settings);
    CGPrintf("Command line: the flight is recorded into %s (the game dates and numbers the file)\n",
             m_road.track.c_str());
    return true;
}

void CGameThread::startCommandLineRecording()
{
    if (m_road.track.empty() || m_road.recordPressed)
        return;
    m_road.recordPressed = true;
    pressPlayerControl("Record");
}

bool CGameThread::resumeCommandLinePause()
{
    if (!m_pSimulationThread || m_road.autoPauseResumed || !m_pSimulationThread->isPaused() ||
        m_pSimulationThread->getTickCount() != SimulationSystem::CSimulationThread::kAutoPauseTick)
        return false;
    m_road.autoPauseResumed = true;
    CGPrintf("Command line: the simulation paused itself at tick %u; resuming it\n",
             SimulationSystem::CSimulationThread::kAutoPauseTick);
    pressPlayerControl("TimePause");
    return true;
}

void CGameThread::noteCommandLineReply(int32_t type, int32_t status, int32_t error, const std::string& text)
{
    if (m_road.road == ROAD_NONE || m_road.step == ROAD_STEP_DONE)
        return;
    const bool success = status == MIS_REQUEST_SUCCESS;
    switch (type)
    {
    case MIST_CONNECT:
        if (m_road.step == ROAD_STEP_LOGIN)
            endRunWithError("%s=%s: the master service could not be reached", roadKey(m_road.road),
                            m_road.target.c_str());
        break;
    case MIST_LOGIN:
        if (m_road.step != ROAD_STEP_LOGIN)
            break;
        m_road.loginAnswered = true;
        // The UI host has read the reply: a login it did not accept sent
        // the game back to the login state.
        m_road.loginAccepted = success && m_iGameState == GTS_MAIN_MENU;
        if (!m_road.loginAccepted)
            endRunWithError("%s=%s: the master service did not accept the login (status %d, code %d)",
                            roadKey(m_road.road), m_road.target.c_str(), status, error);
        break;
    case MIST_GETPERSONAGES:
        if (m_road.step != ROAD_STEP_PROFILE)
            break;
        if (!success)
            endRunWithError("%s=%s: the master service listed no pilot profiles (code %d)", roadKey(m_road.road),
                            m_road.target.c_str(), error);
        m_road.profilesAnswered = true;
        break;
    case MIST_SERVERLIST:
        if (m_road.step != ROAD_STEP_SERVER_LIST)
            break;
        if (!success)
            endRunWithError("join=%s: the master service gave no server list (code %d)", m_road.target.c_str(),
                            error);
        m_road.listAnswered = true;
        m_road.listText = text;
        break;
    case MIST_CHECK_MY_PROFILE_BANNED:
        if (m_road.step != ROAD_STEP_PRECONNECT)
            break;
        m_road.joinCheckAnswered = true;
        if (success)
        {
            const SUVarValues record(text);
            const SUVarVal* state = record.find("state");
            m_road.joinAllowed = state && state->getInt() == 1;
        }
        break;
    case MIST_SERVERREGISTERONPROXY:
        if (m_road.road != ROAD_HOST)
            break;
        if (success)
            CGPrintf("Command line: the master service lists the server \"%s\"\n", m_road.serverName.c_str());
        else
            endRunWithError("host=%s: the master service did not register the server (code %d)",
                            m_road.target.c_str(), error);
        break;
    default:
        break;
    }
}

void CGameThread::stepCommandLineRoad()
{
    SCommandLineRoad& road = m_road;
    if (road.step == ROAD_STEP_DONE)
        return;
    const uint32_t now = timeGetTime();
    if (road.step == ROAD_STEP_UNREAD)
    {
        road.step = ROAD_STEP_DONE;
        std::string asked;
        for (const char* key : FLIGHT_KEYS)
        {
            if (keyText(m_pCommandLine, key).empty())
                continue;
            if (!asked.empty())
            {
                endRunWithError("the command line asks for %s= and %s=; one flight at a time", asked.c_str(), key);
                return;
            }
            asked = key;
        }
        if (!keyText(m_pCommandLine, KEY_RECORD).empty() && (asked.empty() || asked == KEY_PLAY))
        {
            endRunWithError("record= records a flight of mission=, quick_mission=, host= or join=");
            return;
        }
        road.road = asked == KEY_HOST ? ROAD_HOST : asked == KEY_JOIN ? ROAD_JOIN : asked == KEY_PLAY ? ROAD_PLAY : ROAD_NONE;
        if (road.road == ROAD_NONE)
            return;
        road.target = keyText(m_pCommandLine, asked.c_str());
        road.serverName = keyText(m_pCommandLine, KEY_SERVER_NAME);
        if (road.serverName.empty())
            road.serverName = SServerSettings().serverName;
        if (road.road == ROAD_HOST || road.road == ROAD_JOIN)
        {
            const int time = m_pCommandLine ? m_pCommandLine->GetVarInt(KEY_MISSION_TIME, 0) : 0;
            road.endTick = time > 0 ? static_cast<uint32_t>(time) / MS_PER_TICK : 0;
        }
        road.step = ROAD_STEP_WAIT_MENU;
        road.stepStart = now;
    }
    auto nextStep = [&](int32_t step) {
        road.step = step;
        road.stepStart = now;
    };
    const char* key = roadKey(road.road);
    // True while an answer of the master service has not come; after the
    // service's time the run ends saying what did not come.
    auto waiting = [&](bool answered, const char* what) {
        if (answered)
            return false;
        if (now - road.stepStart > SCommandLineRoad::SERVICE_WAIT_MS)
            endRunWithError("%s=%s: the master service did not %s", key, road.target.c_str(), what);
        return true;
    };
    auto askServerList = [&] {
        road.listAnswered = false;
        road.lastRequest = now;
        getServerListRequest(std::string());
    };

    switch (road.step)
    {
    case ROAD_STEP_WAIT_MENU:
        if (m_iGameState != GTS_MAIN_MENU)
            return;
        if (road.road == ROAD_PLAY)
        {
            std::string name = road.target;
            const size_t extension = name.size() - std::min(name.size(), std::strlen(TRACK_EXTENSION));
            if (name.compare(extension, std::string::npos, TRACK_EXTENSION) == 0)
                name.resize(extension);
            if (!m_pPackages || !m_pPackages->exists((name + TRACK_EXTENSION).c_str()))
                return endRunWithError("play=%s: no such track", road.target.c_str());
            CGPrintf("Command line: playing the track %s%s\n", name.c_str(), TRACK_EXTENSION);
            SUVarValues arguments;
            arguments["fileName"] = name;
            if (m_pMainUI)
                m_pMainUI->dispatch("onSelectTrack", arguments);
            if (m_iGameState != GTS_MISSION_LOADING)
                return endRunWithError("play=%s: the track could not be played", road.target.c_str());
            road.autoPauseResumed = false;
            return nextStep(ROAD_STEP_LOADING);
        }
        // Hosting and joining need the master service: the UI's login may
        // have been offline.
        if (getServiceState())
            goOnline();
        {
            std::string login = CCommonRecord<std::string>("account\\login", "").getValue();
            std::string password;
            if (login.empty())
                login = m_sUserId;
            else
                password = CCommonRecord<std::string>("account\\password", "").getValue();
            CGPrintf("Command line: %s=%s: logging in to the master service as %s\n", key, road.target.c_str(),
                     login.c_str());
            SUVarValues record;
            record["login"] = login;
            record["password"] = password; // the remembered, hashed form
            record["playOffline"] = 0;
            road.loginAnswered = false;
            loginUser(record.getString());
        }
        return nextStep(ROAD_STEP_LOGIN);

    case ROAD_STEP_LOGIN:
        if (waiting(road.loginAnswered, "answer the login"))
            return;
        if (m_iGameState != GTS_MAIN_MENU)
            return;
        road.profilesAnswered = false;
        getPersonagesRequest();
        return nextStep(ROAD_STEP_PROFILE);

    case ROAD_STEP_PROFILE:
        if (waiting(road.profilesAnswered, "list the pilot profiles"))
            return;
        if (m_iGameState != GTS_MAIN_MENU)
            return;
        flyAsLoginUserWithoutProfile("Command line");
        if (road.road == ROAD_HOST)
        {
            armCommandLineTrack();
            if (road.step == ROAD_STEP_DONE)
                return;
            SUVarValuesTable rotation;
            rotation[-1]["missionName"] = road.target;
            SUVarValues settings;
            settings["serverName"] = road.serverName;
            settings["isDogfight"] = 0; // the mission opens its lobby
            settings["rotationMissions"] = rotation.getString();
            if (!m_pPackages || !m_pPackages->exists(resolveMissionPath(road.target).c_str()))
                return endRunWithError("host=%s: no such mission", road.target.c_str());
            CGPrintf("Command line: hosting %s as \"%s\"\n", road.target.c_str(), road.serverName.c_str());
            if (m_pMainUI)
                m_pMainUI->dispatch("onStartServer", settings);
            if (m_iGameState != GTS_MISSION_LOADING)
                return endRunWithError("host=%s: the mission could not be hosted", road.target.c_str());
            return nextStep(ROAD_STEP_LOADING);
        }
        askServerList();
        return nextStep(ROAD_STEP_SERVER_LIST);

    case ROAD_STEP_SERVER_LIST:
    {
        if (waiting(road.listAnswered, "send its server list"))
            return;
        const SUVarValues reply(road.listText);
        const SUVarVal* list = reply.find("list");
        const SUVarValuesTable servers(list ? list->getString() : std::string());
        const SUVarValues* server = findListedServer(servers, road.target);
        if (!server)
        {
            // The host may register a moment later: ask again, for a while.
            if (now - road.stepStart > SCommandLineRoad::LISTING_WAIT_MS)
                return endRunWithError("join=%s: the master service lists no such server (%d listed)",
                                       road.target.c_str(), servers.size());
            if (now - road.lastRequest >= SCommandLineRoad::LIST_RETRY_MS)
                askServerList();
            return;
        }
        SUVarValues preconnect;
        for (const char* field : {"serverId", "ip", "port"})
            if (const SUVarVal* value = server->find(field))
                preconnect[field] = value->getString();
        preconnect["password"] = "";
        CGPrintf("Command line: joining \"%s\" at %s:%s\n", road.target.c_str(), preconnect["ip"].c_str(),
                 preconnect["port"].c_str());
        m_serverSettings.sAddress.clear();
        road.joinCheckAnswered = false;
        road.joinAllowed = false;
        if (m_pMainUI)
            m_pMainUI->dispatch("onSetServerPreConnect", preconnect);
        return nextStep(ROAD_STEP_PRECONNECT);
    }

    case ROAD_STEP_PRECONNECT:
        // The join check's answer makes the UI ask for the connection data,
        // which the game keeps.
        if (waiting(road.joinCheckAnswered, "answer the join check"))
            return;
        if (!road.joinAllowed)
            return endRunWithError("join=%s: the master service does not let this player join", road.target.c_str());
        if (m_serverSettings.sAddress.empty() || m_serverSettings.sMissionFile.empty())
            return endRunWithError("join=%s: the master service gave no connection data for the server",
                                   road.target.c_str());
        armCommandLineTrack();
        if (road.step == ROAD_STEP_DONE)
            return;
        if (m_pMainUI)
        {
            SUVarValues none;
            m_pMainUI->dispatch("onSetServerConnect", none);
        }
        if (m_iGameState != GTS_MISSION_DOWNLOAD)
            return endRunWithError("join=%s: the server's mission could not be asked for", road.target.c_str());
        return nextStep(ROAD_STEP_LOADING);

    case ROAD_STEP_LOADING:
    {
        const int32_t state = m_iGameState;
        if (state == GTS_MISSION_DOWNLOAD || state == GTS_MISSION_LOADING)
            return;
        const bool arrived = road.road == ROAD_HOST   ? isHostingState(state)
                             : road.road == ROAD_JOIN ? isJoinedState(state)
                                                      : state == GTS_TRACK_PLAYBACK;
        if (!arrived)
            return endRunWithError("%s=%s: the %s did not load", key, road.target.c_str(),
                                   road.road == ROAD_PLAY ? "track" : "mission");
        if (road.road == ROAD_HOST)
            CGPrintf("Command line: serving %s as \"%s\" on port %d\n", road.target.c_str(), road.serverName.c_str(),
                     CCommonRecord<int>("network\\tcp_port", 28000).getValue());
        else if (road.road == ROAD_JOIN)
            CGPrintf("Command line: joined \"%s\", mission %s\n", road.target.c_str(), m_szMissionPath);
        else
            beginMissionRun(); // the played track runs as a flight begins
        startCommandLineRecording();
        return nextStep(ROAD_STEP_RUNNING);
    }

    case ROAD_STEP_RUNNING:
        if (road.road == ROAD_PLAY)
        {
            if (m_iGameState != GTS_TRACK_PLAYBACK)
            {
                road.step = ROAD_STEP_DONE;
                return;
            }
            // The played track pauses the simulation at its end, and once at
            // tick 125 as any single-player run; the latter is resumed.
            if (resumeCommandLinePause() || !m_pSimulationThread || !m_pSimulationThread->isPaused() ||
                m_pSimulationThread->getTickCount() == SimulationSystem::CSimulationThread::kAutoPauseTick)
                return;
            CGPrintf("Command line: the track has ended after %u ticks\n", m_pSimulationThread->getTickCount());
            road.step = ROAD_STEP_DONE;
            SetThreadState(GTS_MAIN_MENU);
            return;
        }
        // The host path reported its server while the mission was still
        // loading; once it waits in its lobby (or runs) the master service
        // is told, so that a player can join.
        if (road.road == ROAD_HOST && !road.readyReported && m_pSimulationThread && isHostingState(m_iGameState))
        {
            SHostedServerDescription description;
            const SHostedServerCalls* calls = getHostedServerCalls();
            if (calls && calls->describe && calls->describe(*m_pSimulationThread, description) &&
                description.serverState != 1)
            {
                road.readyReported = true;
                reportServerState(0);
            }
        }
        // The road's own end: the mission has run its time.
        if (road.endTick && m_pSimulationThread && (isHostingState(m_iGameState) || isJoinedState(m_iGameState)) &&
            m_pSimulationThread->getTickCount() >= road.endTick)
        {
            CGPrintf("Command line: the mission ran %u ticks; %s\n", m_pSimulationThread->getTickCount(),
                     road.road == ROAD_HOST ? "ending the hosted game" : "leaving the server");
            road.endTick = 0;
            SetThreadState(GTS_MAIN_MENU);
        }
        // Hosting goes on through the statistics state and the rotation's
        // next mission; it ends in the main menu.
        if (m_iGameState == GTS_MAIN_MENU)
        {
            CGPrintf(road.road == ROAD_HOST ? "Command line: the hosted game has ended\n"
                                            : "Command line: left the server\n");
            road.step = ROAD_STEP_DONE;
        }
        return;

    default:
        return;
    }
}
