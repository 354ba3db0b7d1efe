// The inbound pass: the game thread's numbered messages, read from the
// message buffer at the start of every pass of the command loop. Every
// payload is read through one bounded reader; a payload shorter than its
// fields is dropped, and the first such payload of each id is traced.
#include "simulation/SimulationThread.h"

#include "platform/common/VarValues.h"
#include "platform/core/Print.h"
#include "simulation/GameMessages.h"
#include "simulation/GameMission.h"
#include "simulation/PayloadReader.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
void CSimulationThread::messagePass()
{
    while (const SMessage* message = nextMessage())
    {
        m_uInboundCount.fetch_add(1, std::memory_order_relaxed);
        handleGameMessage(message->uId, message->pData, message->length());
    }
}

bool CSimulationThread::getMissionClock(SMissionClock& clock) const
{
    const CGameMission* mission = dynamic_cast<const CGameMission*>(m_pMission);
    if (!mission)
        return false;
    mission->fillClock(clock);
    return true;
}

void CSimulationThread::traceShortPayload(uint32_t id, size_t length)
{
    if (id < m_ShortTraced.size())
    {
        if (m_ShortTraced.test(id))
            return;
        m_ShortTraced.set(id);
    }
    CGPrintf("simulation message %u: payload of %zu bytes is too short, ignored\n", id, length);
}

void CSimulationThread::handleGameMessage(uint32_t id, const uint8_t* data, size_t length)
{
    CPayloadReader in(data, length);
    CGameMission* mission = dynamic_cast<CGameMission*>(m_pMission);
    const bool running = getCommand() == CMD_RUNNING;
    const int32_t state = m_pMission ? m_pMission->getServerState() : 0;
    const bool started = state == GMS_STARTED;
    const bool lobbyOrStarted = state == GMS_LOBBY || started;
    auto sendToOwner = [&](int32_t kind, int32_t a, int32_t b, const void* bytes, size_t size) {
        SStructMessage message;
        message.kind = kind;
        message.param1 = a;
        message.param2 = b;
        message.size = static_cast<int32_t>(size);
        message.data = const_cast<void*>(bytes);
        mission->sendGameMissionMessage(mission->getOwnerIndex(), message);
    };
    auto postEmpty = [this](int32_t kind) {
        SStructMessage message;
        message.kind = kind;
        m_OutQueue.PostOutMessage(message);
    };

    switch (id)
    {
    case IN_MSG_KICK_CLIENT:
    {
        const int16_t index = in.i16();
        if (in.ok() && running && lobbyOrStarted)
            kickClient(index);
        break;
    }
    case IN_MSG_BAN_PERSONAGE:
    case IN_MSG_BAN_USER:
    {
        const int32_t player = in.i32();
        if (in.ok() && running && lobbyOrStarted)
            banClient(player, id == IN_MSG_BAN_USER);
        break;
    }
    case IN_MSG_MAX_RECV:
    case IN_MSG_MAX_SEND:
    {
        const int32_t limit = in.i32();
        if (in.ok())
            setClientTraffic(id == IN_MSG_MAX_RECV, limit);
        break;
    }
    case IN_MSG_DOWNLOAD_LIMIT:
    case IN_MSG_UPLOAD_LIMIT:
    {
        const int32_t limit = in.i32();
        if (in.ok())
            setServerTraffic(id == IN_MSG_UPLOAD_LIMIT, limit);
        break;
    }
    case IN_MSG_PLAY_SOUND:
    {
        const int32_t sound = in.i32();
        const float value = in.f32();
        if (in.ok())
            playInterfaceSound(sound, value);
        break;
    }
    case IN_MSG_PING:
        if (running && lobbyOrStarted)
            postEmpty(OUT_MSG_PONG);
        return;
    case IN_MSG_KICK_VOTE:
    case IN_MSG_BAN_VOTE:
    {
        const std::string user = in.text(CGameMission::kPersonageIdField - 1);
        if (mission)
            id == IN_MSG_KICK_VOTE ? mission->toggleKickVote(user) : mission->toggleBanVote(user);
        return;
    }
    case IN_MSG_STREAK:
    {
        const std::string personage = in.text(63);
        const int32_t value = in.i32();
        if (in.ok() && mission)
            mission->setPlayerStreak(personage, value);
        break;
    }
    case IN_MSG_ALLOW_TRACK:
        m_bTrackRecordAllowed = true;
        return;
    case IN_MSG_FORBID_TRACK:
        if (IRecorderFactory* track = m_pRecorders[REC_SIMULATION]; track && track->isOpen() && track->isRecording())
            track->closeTrack();
        m_bTrackRecordAllowed = false;
        return;
    case IN_MSG_LOG_PART:
        // The reply to a log part: its text, with the players' paths, back
        // to the game thread.
        if (m_pMissionLog)
        {
            const char* text = reinterpret_cast<const char*>(data);
            const std::string reply(text ? text : "", text ? strnlen(text, length) : 0);
            const SUVarVal* part = SUVarValues(reply).find("logPartId");
            const int32_t index = part ? part->getInt() : -1;
            m_pMissionLog->setEntryText(index, reply);
            const std::string entry = m_pMissionLog->getEntryText(index);
            SStructMessage message;
            message.kind = OUT_MSG_LOG_PART;
            message.size = static_cast<int32_t>(entry.size() + 1);
            message.data = const_cast<char*>(entry.c_str());
            m_OutQueue.PostOutMessage(message);
        }
        return;
    case IN_MSG_TRACK_SEEK:
    {
        const int32_t tick = in.i32();
        if (in.ok())
            seekPlayback(tick);
        break;
    }
    case IN_MSG_TOGGLE_PAUSE:
        if (running)
            setPaused(!isPaused());
        return;
    case IN_MSG_COALITION:
    {
        const int32_t coalition = in.i32();
        if (in.ok() && mission && running && started)
            mission->requestCoalition(coalition);
        break;
    }
    case IN_MSG_RESERVE_SITE:
    {
        const int32_t value = in.i32();
        if (in.ok() && mission && state == GMS_LOBBY)
        {
            const int32_t record[2] = {value, mission->getOwnNetIndex()};
            sendToOwner(GMM_RESERVE_SITE, 0, 0, record, sizeof(record));
        }
        break;
    }
    case IN_MSG_SPAWN_LIST_0:
    case IN_MSG_SPAWN_LIST_3:
    case IN_MSG_SPAWN_LIST_1:
    case IN_MSG_SPAWN_LIST_2:
        // Kind 37 + (id - 20): the lists of the dogfight mode; any other
        // mission answers with an empty list.
        postEmpty(OUT_MSG_SPAWN_LIST_0 + static_cast<int32_t>(id - IN_MSG_SPAWN_LIST_0));
        return;
    case IN_MSG_AIRFIELD_INFO:
        in.i32();
        if (in.ok())
            postEmpty(OUT_MSG_AIRFIELD_INFO);
        break;
    case IN_MSG_LEAVE_CRAFT:
        // The player's state report and the idle timer come with the
        // player table.
        if (mission)
        {
            mission->removeOwnBots();
            m_bPausingAllowed = false;
        }
        return;
    case IN_MSG_SIGHT:
    {
        SSightSettings sight;
        sight.height = in.f32();
        sight.speed = in.f32();
        sight.windDirection = in.f32();
        sight.windSpeed = in.f32();
        sight.zoom = in.f32();
        sight.sightType = in.u8();
        in.skip(3);
        sight.pitch = in.f32();
        sight.yaw = in.f32();
        if (in.ok())
            m_SightSettings = sight;
        break;
    }
    case IN_MSG_DIALOG_ACTION:
    {
        const int32_t a = in.i32();
        const int32_t b = in.i32();
        if (in.ok() && mission)
            sendToOwner(GMM_DIALOG_ACTION, a, b, nullptr, 0);
        break;
    }
    case IN_MSG_LANGUAGE:
        m_sLanguage = in.text();
        return;
    case IN_MSG_MOUSE_CONTROL:
    {
        const int32_t value = in.i32();
        if (in.ok())
            m_bMouseControl = value != 0;
        break;
    }
    case IN_MSG_MISSION_MODE:
        in.u8(); // the mode itself is not used
        if (in.ok())
        {
            m_bTimeFactorLimit = true;
            m_fSpeedHighest = m_bTimeUnlimited ? 16.0f : 8.0f;
            setTimeScale(m_dStepPeriod, false);
        }
        break;
    case IN_MSG_RELAY:
        in.i32();
        in.i32();
        if (in.ok() && mission)
        {
            int32_t a = 0;
            int32_t b = 0;
            std::memcpy(&a, data, sizeof(a));
            std::memcpy(&b, data + 4, sizeof(b));
            sendToOwner(GMM_RELAY, a, b, data, length);
        }
        break;
    case IN_MSG_SERVER_VALUE:
    {
        const int32_t value = in.i32();
        if (in.ok() && mission)
            sendToOwner(GMM_SERVER_VALUE, mission->getOwnNetIndex(), value, nullptr, 0);
        break;
    }
    default:
        // The other ids belong to parts of the game not running here, or
        // to none (0, 2, 48, above 55): dropped.
        return;
    }
    if (!in.ok())
        traceShortPayload(id, length);
}
} // namespace SimulationSystem
