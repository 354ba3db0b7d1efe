// The inbound pass: the game thread's numbered messages, read from the
// message buffer at the start of every pass of the command loop. Every
// payload is read through one bounded reader; a payload shorter than its
// fields is dropped, and the first such payload of each id is traced.
#include "simulation/SimulationThread.h"

#include "aircraft/Plane.h"
#include "characters/BotBody.h"
#include "objects/Controlled.h"
#include "objects/TypeCodes.h"
#include "platform/common/VarValues.h"
#include "platform/core/Print.h"
#include "platform/mission/Landscape.h"
#include "platform/mission/Mission.h"
#include "simulation/DFMission.h"
#include "simulation/GameMessages.h"
#include "simulation/GameChat.h"
#include "simulation/GameMission.h"
#include "simulation/PayloadReader.h"
#include "vehicles/platform/CommanderSelector.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
// Drains the messages the game thread has left and turns each into a call on the mission, the
// track recorder, the cameras or the simulation thread itself. Control runs from messagePass into
// handleGameMessage, which samples the command word and the mission state once per message and
// gates its cases on them. A case acts directly, posts an answer to m_OutQueue, or forwards a
// game-mission message to the mission's owner. The two pointers stored by setMission decide which
// cases can act. Calls that enter the mission by another way, postMissionMessage and
// postMissionEvent, first take the lock from serializeApartCall.
void CSimulationThread::messagePass()
{
    while (const SMessage* message = nextMessage())
    {
        // Relaxed order is enough for a plain counter: it publishes no other data. Messages that
        // are dropped later are counted too.
        m_uInboundCount.fetch_add(1, std::memory_order_relaxed);
        handleGameMessage(message->uId, message->pData, message->length());
    }
}

// Both pointers change together and refer to the same object. m_pGameMission is null when the
// mission is not a CGameMission or is null itself, so code that needs the wider interface tests
// that pointer and not m_pMission.
void CSimulationThread::setMission(IGameMission* mission)
{
    m_pMission = mission;
    m_pGameMission = dynamic_cast<CGameMission*>(mission);
}

// Returns false and leaves the clock as the caller passed it when there is no CGameMission.
bool CSimulationThread::getMissionClock(SMissionClock& clock) const
{
    if (!m_pGameMission)
        return false;
    m_pGameMission->fillClock(clock);
    return true;
}

bool CSimulationThread::postMissionMessage(uint32_t kind, const void* data, uint32_t length)
{
    // The lock is taken before m_pGameMission is read and is held until the method returns, so the
    // mission call runs inside it.
    const std::unique_lock<std::mutex> apart = serializeApartCall("postMissionMessage");
    auto* mission = m_pGameMission;
    if (!mission)
        return false;
    SStructMessage message;
    message.kind = static_cast<int32_t>(kind);
    // A null data pointer forces the size to 0, whatever length was passed. The mission therefore
    // never sees a length without bytes behind it.
    message.size = data ? static_cast<int32_t>(length) : 0;
    message.data = const_cast<void*>(data);
    mission->onMissionMessage(message);
    return true;
}

// Works like postMissionMessage, under the same kind of lock, but hands the event to the mission's
// object log. False means there was no mission to log it.
bool CSimulationThread::postMissionEvent(int32_t kind, int32_t objectId, const double* position)
{
    const std::unique_lock<std::mutex> apart = serializeApartCall("postMissionEvent");
    auto* mission = m_pGameMission;
    if (!mission)
        return false;
    mission->logObjectEvent(kind, objectId, position);
    return true;
}

void CSimulationThread::sendPlayerState()
{
    if (auto* mission = m_pGameMission)
        mission->sendPlayerState();
}

void CSimulationThread::setCameraCoalition(int32_t coalition)
{
    // The value is kept even when there is no camera manager yet, so the choice is not lost with
    // it.
    m_iCameraCoalition = coalition;
    if (m_pCameraManager)
        m_pCameraManager->setViewerCoalition(coalition);
}

void CSimulationThread::seekTrack(int32_t tick)
{
    // Only a running playback takes a seek, and only once the one before
    // has been reached.
    IRecorderFactory* track = m_pRecorders[REC_SIMULATION];
    // The last test holds a new seek back until the tick count has passed the earlier target. With
    // a target of 500, a seek at tick 400 or 500 is ignored and one at tick 501 is accepted.
    if (getCommand() != CMD_RUNNING || !track || !track->isOpen() || track->isRecording() ||
        m_iSeekTarget >= track->getTickCount())
        return;
    seekPlayback(tick);
}

// Searches for the enabled plane nearest to the view position whose given crew site exists and is
// empty, an occupant of -1 meaning empty. Returns null when no plane qualifies.
CPhysicsBody* CSimulationThread::findFreeCraftSite(int16_t site) const
{
    CPhysicsBody* nearest = nullptr;
    double best = 0;
    for (CPhysicsBody* body : getObjectList())
    {
        const auto* controlled = dynamic_cast<const CControlled*>(body);
        if (!controlled || body->getType() != GOT_PLANE || !body->isEnabled())
            continue;
        const auto entry = controlled->getCrewSiteMap().find(static_cast<uint16_t>(site));
        if (entry == controlled->getCrewSiteMap().end() || entry->second.m_iOccupant != -1)
            continue;
        const double* at = body->getPosition();
        double d = 0;
        for (int i = 0; i < 3; ++i)
            d += (at[i] - m_ViewState.position[i]) * (at[i] - m_ViewState.position[i]);
        // Squared distances are compared, which gives the same order without a square root. The
        // strict comparison keeps the earlier body in the list on a tie.
        if (!nearest || d < best)
        {
            nearest = body;
            best = d;
        }
    }
    return nearest;
}

void CSimulationThread::traceShortPayload(uint32_t id, size_t length)
{
    // The bit set bounds the ids that can be remembered. An id beyond its size has no bit to mark,
    // so its short payloads are traced each time.
    if (id < m_ShortTraced.size())
    {
        if (m_ShortTraced.test(id))
            return;
        m_ShortTraced.set(id);
    }
    CGPrintf("simulation message %u: payload of %zu bytes is too short, ignored\n", id, length);
}

// The way a case ends matters. Those that break reach the length check at the bottom, and those
// that return skip it, because they read no fields or accept whatever text is there. A new case
// with fixed fields must read them all, test in.ok() before acting, and then break.
void CSimulationThread::handleGameMessage(uint32_t id, const uint8_t* data, size_t length)
{
    CPayloadReader in(data, length);
    CGameMission* mission = m_pGameMission;
    CDFMission* dogfight = dynamic_cast<CDFMission*>(m_pMission);
    const bool running = getCommand() == CMD_RUNNING;
    // Without a mission the state is 0, and the cases that need the lobby or a started mission
    // compare against it.
    const int32_t state = m_pMission ? m_pMission->getServerState() : 0;
    const bool started = state == GMS_STARTED;
    const bool lobbyOrStarted = state == GMS_LOBBY || started;
    // Dereferences mission without a test, so each case must check the pointer before calling
    // this.
    auto sendToOwner = [&](int32_t kind, int32_t a, int32_t b, const void* bytes, size_t size) {
        mission->sendGameMissionMessage(mission->getOwnerIndex(), CGameMission::missionMessage(kind, a, b, bytes, size));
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
        // Only a player the mission's table knows is kicked this way.
        const int16_t index = in.i16();
        if (in.ok() && running && lobbyOrStarted && findPlayerOf(index))
            kickClient(index);
        break;
    }
    case IN_MSG_BAN_PERSONAGE:
    case IN_MSG_BAN_USER:
    {
        const int32_t player = in.i32();
        // Unlike the kick above, this does not ask whether the player is in the mission's table.
        // The message id alone chooses between banning the user and banning the personage.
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
        // Outside a running mission in the lobby or started state the ping gets no answer at all,
        // so silence is a possible result for the sender.
        if (running && lobbyOrStarted)
            postEmpty(OUT_MSG_PONG);
        return;
    case IN_MSG_KICK_VOTE:
    case IN_MSG_BAN_VOTE:
    {
        // The length is capped one below the id field's size, which leaves room for a terminator.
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
        // Only a track being recorded is closed here. One that is open for playback goes on,
        // though the permission to record is withdrawn in both cases.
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
            // strnlen stops at the payload's end, so a reply without a terminator is still read
            // within its bounds. A null payload becomes an empty string.
            const std::string reply(text ? text : "", text ? strnlen(text, length) : 0);
            const SUVarValues record(reply);
            const SUVarVal* part = record.find("logPartId");
            // A reply without a logPartId goes on with index -1.
            const int32_t index = part ? part->getInt() : -1;
            m_pMissionLog->setEntryText(index, reply);
            const std::string entry = m_pMissionLog->getEntryText(index);
            SStructMessage message;
            message.kind = OUT_MSG_LOG_PART;
            // The extra byte carries the terminating zero, so the receiver gets a complete C
            // string.
            message.size = static_cast<int32_t>(entry.size() + 1);
            message.data = const_cast<char*>(entry.c_str());
            m_OutQueue.PostOutMessage(message);
        }
        return;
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
    case IN_MSG_RESTART_CHAT_LOG:
        // The next chat log file begins.
        if (auto* chat = dynamic_cast<CGameChat*>(getGameChat()))
            chat->setLogFile(nullptr);
        return;
    case IN_MSG_RESERVE_SITE:
    {
        const int32_t value = in.i32();
        if (in.ok() && mission && state == GMS_LOBBY)
        {
            // The site value travels with this player's own net index, so the owner can tell who
            // is asking.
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
        if (dogfight)
        {
            // Indexed by the id's distance from IN_MSG_SPAWN_LIST_0, because the ids do not follow
            // the list numbers: distance 1 selects list 3 and distance 4 selects list 2.
            // Renumbering these ids means reordering the table.
            static constexpr int32_t kListKinds[] = {0, 3, 0, 1, 2};
            dogfight->postSpawnList(kListKinds[id - IN_MSG_SPAWN_LIST_0]);
        }
        else
            postEmpty(OUT_MSG_SPAWN_LIST_0 + static_cast<int32_t>(id - IN_MSG_SPAWN_LIST_0));
        return;
    case IN_MSG_AIRFIELD_INFO:
    {
        const int32_t airfield = in.i32();
        // A mission of another kind still answers, with an empty message, while a payload that is
        // too short gets no answer and is only traced.
        if (in.ok() && dogfight)
            dogfight->postAirfieldInfo(airfield);
        else if (in.ok())
            postEmpty(OUT_MSG_AIRFIELD_INFO);
        break;
    }
    case IN_MSG_SPAWN:
        if (dogfight && running && started)
            dogfight->requestSpawn();
        return;
    case IN_MSG_SPAWN_AT:
    {
        const int32_t airfield = in.i32();
        const int32_t stamp = in.i32();
        const int32_t craft = in.i32();
        const int32_t mode = in.i32();
        if (in.ok() && dogfight && running && started)
            dogfight->requestSpawnAt(airfield, stamp, craft, mode);
        break;
    }
    case IN_MSG_SPAWN_STATUS:
        if (dogfight)
        {
            double wait = 0.0;
            int32_t serial = 0;
            const int32_t status = dogfight->getSpawnRequestStatus(wait, serial);
            SStructMessage message;
            message.kind = OUT_MSG_SPAWN_STATUS;
            message.param1 = status;
            message.param2 = serial;
            message.size = sizeof(wait);
            message.data = &wait;
            m_OutQueue.PostOutMessage(message);
        }
        return;
    case IN_MSG_REQUEST_REPORT:
        if (mission && mission->isServerSide())
            mission->requestReport();
        return;
    case IN_MSG_LEAVE_CRAFT:
        if (mission)
        {
            mission->sendPlayerState();
            mission->removeOwnBots();
            mission->resetIdleTimer();
            m_bPausingAllowed = false;
        }
        return;
    case IN_MSG_TRACK_SEEK:
    {
        const int32_t tick = in.i32();
        if (in.ok())
            seekTrack(tick);
        break;
    }
    case IN_MSG_TAKE_PLACE:
    {
        // Not const, because -1 asks for any suitable craft and is replaced below by the id of the
        // one found.
        int32_t object = in.i32();
        const int16_t site = in.i16();
        if (!in.ok() || !mission || !started)
            break;
        const auto& players = mission->getPlayers();
        // The request goes out only if the local player has a record and its state is 0. Otherwise
        // it is dropped without a trace, since the payload itself was long enough.
        const auto own = std::find_if(players.begin(), players.end(), [&](const SPlayerRecord& record) {
            return record.clientIndex == mission->getOwnNetIndex();
        });
        if (own == players.end() || own->state != 0)
            break;
        if (object == -1)
        {
            const CPhysicsBody* craft = findFreeCraftSite(site);
            if (!craft)
                break;
            object = craft->getGID();
        }
        sendToOwner(GMM_CRAFT_SITE_REQUEST, object, site, nullptr, 0);
        break;
    }
    case IN_MSG_REQUEST_CRAFT:
    {
        const int32_t craft = in.i32();
        if (in.ok() && mission)
            mission->startStationList(craft);
        break;
    }
    case IN_MSG_EJECT_CREW:
    {
        const int16_t site = in.i16();
        if (in.ok() && mission)
            mission->ejectFromCrewSite(site);
        break;
    }
    case IN_MSG_LOCK_CREW:
    {
        const uint8_t flag = in.u8();
        if (in.ok() && mission)
            mission->lockCrewSites(flag);
        break;
    }
    case IN_MSG_HEAD_SMOOTH:
    {
        const float smooth = in.f32();
        if (!in.ok())
            break;
        // The setting goes only to bots simulated here. Replicas are passed over.
        for (CPhysicsBody* body : getObjectList())
            if (auto* bot = dynamic_cast<CBotBody*>(body); bot && body->getType() == GOT_BOT && !body->isNetReplica())
                bot->setHeadSmoothSetting(smooth);
        break;
    }
    case IN_MSG_CAMERA_SHAKE:
    {
        const float shake = in.f32();
        if (!in.ok())
            break;
        if (m_pCameraManager)
            m_pCameraManager->setShakeAmount(shake);
        for (CPhysicsBody* body : getObjectList())
            if (auto* aircraft = dynamic_cast<CPlane*>(body);
                aircraft && body->getType() == GOT_PLANE && !body->isNetReplica())
                aircraft->setHeadShake(shake);
        break;
    }
    case IN_MSG_SIGHT:
    {
        // The fields are gathered in a local record and copied over in one step, so a short
        // payload leaves the earlier settings whole. The layout is five floats, one byte, three
        // bytes of padding and two floats: 20 + 1 + 3 + 8 = 32 bytes.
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
    case IN_MSG_COMMANDER:
    case IN_MSG_COMMANDER_FLAG:
        deliverCommanderOrder(this, in.text().c_str(), id == IN_MSG_COMMANDER_FLAG);
        return;
    case IN_MSG_MOUSE_CONTROL:
    {
        const int32_t value = in.i32();
        if (!in.ok())
            break;
        // Stored as well as passed on, so the value is known even while no camera manager exists.
        m_bMouseControl = value != 0;
        if (m_pCameraManager)
            m_pCameraManager->setMouseControl(m_bMouseControl);
        break;
    }
    case IN_MSG_MISSION_MODE:
    {
        const uint8_t mode = in.u8();
        if (in.ok())
        {
            m_iMissionMode = mode;
            m_bTimeFactorLimit = true;
            m_fSpeedHighest = m_bTimeUnlimited ? 16.0f : 8.0f;
            setTimeScale(m_dStepPeriod, false);
        }
        break;
    }
    case IN_MSG_RELAY:
        // These two reads only prove that eight bytes are present. The values are copied from the
        // payload below, once in.ok() has confirmed the length.
        in.i32();
        in.i32();
        if (in.ok() && mission)
        {
            int32_t a = 0;
            int32_t b = 0;
            std::memcpy(&a, data, sizeof(a));
            std::memcpy(&b, data + 4, sizeof(b));
            // The whole payload is forwarded, including the first eight bytes that also travel as
            // the two parameters.
            sendToOwner(GMM_RELAY, a, b, data, length);
        }
        break;
    case IN_MSG_RADIO:
    {
        const uint8_t kind = in.u8();
        const int32_t key = in.i32();
        // Five bytes are required, one for the kind and four for the key. Whatever follows is the
        // text, so its length is not fixed.
        if (in.ok())
            sendRadioMessage(in.restText(), kind, key);
        break;
    }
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
    // A case that breaks for another reason, such as a missing mission, still has in.ok() true and
    // traces nothing here.
    if (!in.ok())
        traceShortPayload(id, length);
}
} // namespace SimulationSystem
