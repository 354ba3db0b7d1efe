// The root object's pass over the simulation thread's outgoing messages,
// once per frame: every message is handled by its kind, first the kinds of
// every game state, then, in the mission states, the mission's kinds. Some
// payloads come from other peers through the simulation thread, so every one
// is read through the bounded payload reader: a record that does not fit is
// ignored, a text ends at the payload's end, and outside texts reach the UI
// only inside key/value texts built by the record classes.
#include "app/GameThread.h"

#include "app/FileChecks.h"
#include "app/SimulationMessages.h"
#include "base/CommonRecord.h"
#include "base/ServiceInbox.h"
#include "platform/core/LimitedInt.h"
#include "platform/core/Print.h"
#include "platform/environment/Environment.h"
#include "platform/win/Time.h"
#include "simulation/GameMessages.h"
#include "simulation/PayloadReader.h"
#include "simulation/SimulationThread.h"
#include "ui/FlashProcess.h"
#include "ui/GameInterface.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

using SimulationSystem::CPayloadReader;

namespace
{
// The message's text: up to its first zero byte, never past its size.
std::string messageText(const SStructMessage& message)
{
    CPayloadReader in = CPayloadReader(message);
    return in.text();
}

// A console text as one or more whole lines of the print channel: control
// bytes other than line breaks and tabs shown as '?', a line break at its end.
std::string consoleLines(const std::string& text)
{
    std::string lines = text;
    // Where char is signed, bytes from 0x80 up are negative and would compare below 0x20. The cast
    // keeps them as they are, so only real control bytes become '?'.
    for (char& c : lines)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t')
            c = '?';
    // An empty text stays empty and gets no line break; the caller takes that as the sign to print
    // nothing.
    if (!lines.empty() && lines.back() != '\n')
        lines += '\n';
    return lines;
}

// The kinds both passes handle: in a mission state they are handled twice,
// once by each pass.
void handleMessageOfBothPasses(CGameInterface* mainUI, const SStructMessage& message)
{
    switch (message.kind)
    {
    case SOK_STORAGE_READY:
        if (mainUI)
            mainUI->notifySharedStorageReady();
        break;
    // The text is passed as the argument of "%s", so percent signs in it are printed and not read
    // as format directives.
    case SOK_CONSOLE_TEXT:
        // The simulation side's console texts (a mission that does not open
        // and why, script build errors, what scripts print) go to the print
        // channel: the console, stdout and the trace log.
        if (const std::string lines = consoleLines(messageText(message)); !lines.empty())
            CGPrintf("%s", lines.c_str());
        break;
    default:
        break;
    }
}

// Message parameters are integers, and some carry a float's bit pattern. Copying the bytes keeps
// the pattern, where a cast would convert the number: 0x3F800000 gives 1.0, not 1065353216.0.
float floatOfBits(int32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The mission states with the never-entered state 10 in the range.
bool isMissionPassState(int32_t state)
{
    return (state >= GTS_SINGLE_GAME && state <= GTS_NONE) || state == GTS_TRACK_PLAYBACK;
}

// A key/value text of outside origin, read and written again by the record
// class: whatever it held, it reaches the UI as well-formed pairs.
std::string normalRecordText(const std::string& text)
{
    return SUVarValues(text).getString(VARVAL_STRING);
}

// For a plain text that is to be the value of a single key. A text that already holds pairs goes
// through normalRecordText instead.
std::string oneKey(const char* key, const std::string& value)
{
    SUVarValues record;
    record[key] = value;
    return record.getString(VARVAL_STRING);
}

// Copies a record of exactly its size from the front of the payload; false
// (nothing copied) when the payload is shorter.
bool copyRecord(CPayloadReader& in, uint8_t* target, size_t size)
{
    if (!in.ok() || in.remaining() < size)
    {
        in.skip(size);
        return false;
    }
    // With no target the record is still stepped over and counts as read, so a block behind it in
    // the same payload is found at its place.
    if (target)
        std::memcpy(target, in.rest(), size);
    in.skip(size);
    return true;
}

// value records of the given size, or none when the payload does not hold
// them all.
void replaceRecords(std::vector<uint8_t>& list, const SStructMessage& message, size_t recordSize)
{
    // The old list goes first, so a count of zero or less, or a payload that is too short, leaves
    // an empty list and not outdated records.
    list.clear();
    if (message.param1 <= 0)
        return;
    // The count is known to be positive here, so the cast keeps its value, and the 64-bit product
    // cannot wrap where size_t has 32 bits. Three records in a payload one byte too short give no
    // records at all, not two; bytes beyond the wanted ones are left out.
    const uint64_t wanted = static_cast<uint64_t>(message.param1) * recordSize;
    if (wanted > messageDataSize(message))
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(message.data);
    list.assign(bytes, bytes + wanted);
}
} // namespace

bool CGameThread::checkMapFile(const std::string& path) const
{
    // The lists object is built anew for each call, so the check uses the map list the UI link
    // holds at that moment.
    CServiceFileLists lists(m_pPackages);
    lists.setMapList(m_uiLink.getMapList());
    return lists.checkMapFile(path);
}

bool CGameThread::checkConfigList() const
{
    // Works like checkMapFile, with the config list; it is called each time an aircraft is
    // confirmed.
    CServiceFileLists lists(m_pPackages);
    lists.setConfigList(m_uiLink.getConfigList());
    return lists.checkConfigList();
}

void CGameThread::processSimulationMessages()
{
    if (!m_pSimulationThread)
        return;
    std::vector<SStructMessage> messages;
    m_pSimulationThread->getOutQueue().PeekOutMessages(messages);
    for (const SStructMessage& message : messages)
        handleCommonMessage(message);
    // The state is looked at once, after the first pass: a state it entered
    // decides; a state entered by the second pass does not stop it.
    if (isMissionPassState(m_iGameState))
        for (const SStructMessage& message : messages)
            handleMissionMessage(message);
    // Handlers read the payloads through the messages' data pointers, and the second pass reads
    // the same messages again, so they are released only after both passes.
    freeMessages(messages);
}

// The first pass. Mission kinds also arrive here, fall through to the shared handler and are
// ignored by it; they are left for handleMissionMessage, which gets the same messages if the state
// allows it.
void CGameThread::handleCommonMessage(const SStructMessage& message)
{
    switch (message.kind)
    {
    case SOK_FLIGHT_LOG_PART:
        sendFlightLogPart(message);
        break;
    case SOK_MAP_FILE:
        // A mission that names no map file has none to check.
        if (!messageText(message).empty() && !checkMapFile(messageText(message)))
        {
            if (m_pUIThread)
                m_pUIThread->unloadMovie();
            SetThreadState(GTS_MAIN_MENU);
            showUIMessage(UIMSG_MAP_REFUSED);
        }
        break;
    case SOK_CLIENT_BAN_STATE:
        postToService(InetService::INET_CLIENT_BAN_STATE, messageText(message));
        break;
    case SOK_SERVER_BAN_STATE:
        postToService(InetService::INET_SERVER_BAN_STATE, messageText(message));
        break;
    // The side is stored in the UI link even when there is no UI to tell.
    case SOK_PLAYER_SIDE:
        m_uiLink.setPlayerSide(message.param1);
        if (m_pMainUI)
            m_pMainUI->invokef("setPlayerSide", "side=%d", message.param1);
        break;
    case SOK_TRACK_LIMIT:
        showUIMessage(UIMSG_TRACK_LIMIT);
        break;
    case SOK_PLANE_STATIONS:
        if (m_pMainUI)
            m_pMainUI->callText("setPlaneStations", oneKey("list", messageText(message)).c_str());
        break;
    // The UI's status is one above the message's number: -1 becomes 0 and 0 becomes 1. The sum is
    // made in unsigned arithmetic because adding 1 to 2147483647 as a signed int would be
    // undefined.
    case SOK_STATION_OCCUPATION:
        if (m_pMainUI)
            m_pMainUI->invokef("setStationOccupation", "STATUS=%i",
                               static_cast<int32_t>(static_cast<uint32_t>(message.param1) + 1u));
        break;
    case SOK_PLAYER_OBJECT:
        m_iPlayerObjectId = message.param1;
        break;
    case SOK_STATION_TAKEN:
    {
        // Only the low 16 bits are kept: 0x12345 is stored as 0x2345.
        m_userObject.payload = message.param1 & 0xFFFF;
        const std::string path = messageDataSize(message) ? CPayloadReader(message).text(STATION_CONFIG_MAX) : std::string();
        // snprintf cuts the path to the size of the config array and ends it with a zero. A
        // message without a payload gives an empty path, which clears the earlier config.
        std::snprintf(m_userObject.config, sizeof(m_userObject.config), "%s", path.c_str());
        // The site asked for becomes the player's site only now that the station is taken; a
        // negative number leaves the player's site unchanged.
        if (m_iAskedSite >= 0)
            m_iPlayerSite = m_iAskedSite;
        if (m_pMainUI)
            m_pMainUI->callText("setStationOccupation", "STATUS=1");
        break;
    }
    case SOK_MISSION_ICONS:
        if (m_pMainUI)
            m_pMainUI->sendMissionObjectIcons();
        break;
    default:
        handleMessageOfBothPasses(m_pMainUI, message);
        break;
    }
}

// The second pass. A break inside a case drops just that message, and the loop goes on with the
// next. The state may change along the way, and later messages of the same batch are still
// handled, so cases that depend on the state test it themselves.
void CGameThread::handleMissionMessage(const SStructMessage& message)
{
    switch (message.kind)
    {
    case SOK_SUBTITLE:
    {
        if (!m_uiLink.getSimulationSettings().flags[SSimulationSettings::FLAG_SUBTITLES] || !m_pMainUI)
            break;
        CPayloadReader in = CPayloadReader(message);
        // The header is 28 bytes and is read strictly in order: font size at 4, the colour at 6 to
        // 8, align at 10, valign at 12, the show time at 16, five coalition flags at 20 to 24, and
        // the text from 28. The skips step over the bytes between; changing one moves every later
        // field.
        in.skip(4);
        const uint16_t fontSize = in.u16();
        const uint8_t red = in.u8();
        const uint8_t green = in.u8();
        const uint8_t blue = in.u8();
        in.skip(1);
        const uint16_t align = in.u16();
        const uint16_t valign = in.u16();
        in.skip(2);
        const float showTime = in.f32();
        uint8_t coalitions[5];
        for (uint8_t& coalition : coalitions)
            coalition = in.u8();
        in.skip(3);
        // Nothing is built for the UI until the whole header has been read.
        if (!in.ok())
            break;
        const std::string text = in.text();
        // Turns the flags into a list of the coalitions that are set: the bytes 1, 0, 1, 0, 0 give
        // rows with the coalitions 0 and 2. With no flag set the table has no rows.
        SUVarValuesTable seen;
        for (int i = 0; i < 5; ++i)
            if (coalitions[i])
                seen[-1]["coalition"] = i;
        char time[64];
        // The time goes out as text with two decimals, so 2.5 becomes "2.50". The longest finite
        // float takes 39 digits, a point and two decimals, which with a sign and the end zero is
        // 44 bytes and fits the buffer.
        std::snprintf(time, sizeof(time), "%.2f", static_cast<double>(showTime));
        SUVarValues subtitle;
        subtitle["fontsize"] = fontSize;
        // std::to_string takes the bytes as int, so 255, 0 and 16 become "255,0,16" and not
        // characters.
        subtitle["color"] = std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue);
        subtitle["align"] = align;
        subtitle["valign"] = valign;
        subtitle["showtime"] = time;
        subtitle["text"] = text;
        subtitle["coalitions"] = seen.getString(VARVAL_STRING);
        m_pMainUI->callText("showSubtitle", subtitle.getString(VARVAL_STRING).c_str());
        break;
    }
    case SOK_SHOW_MEDIA:
        showGuiMedia(message, true);
        break;
    case SOK_HIDE_MEDIA:
        showGuiMedia(message, false);
        break;
    case SOK_STOP_MEDIA:
        clearGuiMedia();
        break;
    case SOK_OBJECT_ICONS:
        sendObjectIcons(message);
        break;
    case SOK_VIEW_DATA:
    {
        CPayloadReader in = CPayloadReader(message);
        // The flags tell which blocks follow, in fixed order: 1 the aim record, 2 the target
        // record, 4 the instruments. The place of a block depends on those before it: with flags 7
        // the instruments start at 1 + 856 + 72 = 929, with flags 5 at 857.
        const uint8_t flags = in.u8();
        if (!in.ok())
            break;
        // A block that does not fit ends the message: what follows it
        // cannot be placed.
        if ((flags & 1) && !copyRecord(in, m_pAimRecord, VIEW_AIM_RECORD))
            break;
        if ((flags & 2) && !copyRecord(in, m_pCurrentTarget, VIEW_TARGET_RECORD))
            break;
        // The instruments are the last block and are handed on from the payload itself without a
        // copy, so their size must be checked here first.
        if ((flags & 4) && in.remaining() >= VIEW_INSTRUMENTS)
        {
            const bool showSpeed =
                CCommonRecord<int>("interface\\showcompas", 0).getValue() != 0 && m_bMissionViewRendered;
            sendNavigationBar(in.rest(), VIEW_INSTRUMENTS, showSpeed);
        }
        break;
    }
    // Fills the same record as the second block of the view data, so whichever message comes later
    // wins. A payload that is too short leaves the record unchanged.
    case SOK_CURRENT_TARGET:
    {
        CPayloadReader in = CPayloadReader(message);
        copyRecord(in, m_pCurrentTarget, VIEW_TARGET_RECORD);
        break;
    }
    case SOK_TARGETING:
        // A zero id means no target: the time is set back 5000 ms so that the target counts as
        // gone at once, while the last position and id stay. The subtraction is unsigned and wraps
        // when the timer is still below 5000.
        if (message.param1 != 0)
        {
            CPayloadReader in = CPayloadReader(message);
            // The six doubles (48 bytes) are read into a local array first, so a short payload
            // leaves the kept target, its id and its time untouched instead of mixing old and new
            // values.
            double target[6];
            for (double& value : target)
                value = in.f64();
            if (!in.ok())
                break;
            std::copy(std::begin(target), std::end(target), m_adTarget);
            m_iTargetId = message.param1;
            m_uTargetTime = timeGetTime();
        }
        else
            m_uTargetTime = timeGetTime() - TARGET_EXPIRED_MS;
        break;
    case SOK_DATE:
    {
        // A message that cannot be read as a date leaves the kept date, the sky's time and the
        // report count as they were; the count goes up only for dates that were taken over.
        SimulationSystem::SMissionDateMessage date;
        if (!SimulationSystem::readDateMessage(message.kind, message.data, message.size, date))
            break;
        m_MissionDate = date;
        Astro::AstroManager::instance()->setDateTime(core::limitedInt<int32_t>(date.year), core::limitedInt<int32_t>(date.month),
                                                     core::limitedInt<int32_t>(date.day), core::limitedInt<int32_t>(date.hour),
                                                     core::limitedInt<int32_t>(date.minute), core::limitedInt<int32_t>(date.second));
        ++m_iDateReports;
        Astro::AstroManager::instance()->setPos(0.0, 0.0, 0.0);
        break;
    }
    case SOK_SHOW_NAVIGATION:
        setNavigationBar(true);
        break;
    case SOK_HIDE_NAVIGATION:
        m_bNavigationBarShown = false;
        if (m_pMainUI)
            m_pMainUI->callText("hideNavigationBar", "");
        break;
    case SOK_STATISTICS_STATE:
        SetThreadState(GTS_STATISTICS);
        break;
    case SOK_STATISTICS_TEXT:
        if (m_pMainUI)
            m_pMainUI->sendStatistics(messageText(message).c_str());
        break;
    case SOK_SERVER_ENDED:
        // The state is tested here because an earlier message of the same batch may already have
        // left the game. Without a UI neither the state change nor the message happens.
        if (m_pMainUI && m_iGameState >= GTS_HOSTED_GAME && m_iGameState <= GTS_JOINED_LOBBY)
        {
            SetThreadState(GTS_MAIN_MENU);
            showUIMessage(UIMSG_SERVER_ENDED);
        }
        break;
    // Covers more states than the server's end does: the range starts at the single game, and
    // track playback counts too.
    case SOK_LEAVE_MISSION:
        if (m_pMainUI && ((m_iGameState >= GTS_SINGLE_GAME && m_iGameState <= GTS_JOINED_LOBBY) ||
                          m_iGameState == GTS_TRACK_PLAYBACK))
            SetThreadState(GTS_MAIN_MENU);
        break;
    case SOK_DEVICE_MESSAGE:
    {
        // The device gets the full 2048 bytes whatever the payload's size: a shorter payload is
        // followed by zeros, and one larger than the buffer is not copied. A param1 of 0 is sent
        // as 3.
        uint8_t buffer[DEVICE_MESSAGE] = {};
        const size_t size = messageDataSize(message);
        if (size <= DEVICE_MESSAGE && size > 0)
            std::memcpy(buffer, message.data, size);
        if (m_pInputInterface)
            m_pInputInterface->sendDeviceMessage(message.param1 ? message.param1 : 3, buffer, sizeof(buffer));
        break;
    }
    case SOK_AIRCRAFT_CONFIRMED:
    {
        // The 36-byte header starts 20 bytes before the mask and reaches 16 bytes from the mask's
        // start. If the struct's layout changes so that this span no longer fits, the build stops,
        // where the copy would otherwise write outside the object.
        static_assert(offsetof(SUserObjectSettings, weaponMods) >= 20 &&
                          offsetof(SUserObjectSettings, weaponMods) + 16 <= sizeof(SUserObjectSettings),
                      "the confirmed block lies inside the object settings");
        CPayloadReader in = CPayloadReader(message);
        // The header's nine words replace the nine words around the
        // weapon-modification mask (the mask is the sixth).
        uint8_t* block = reinterpret_cast<uint8_t*>(&m_userObject) + offsetof(SUserObjectSettings, weaponMods) - 20;
        if (!copyRecord(in, block, CONFIRMATION_HEADER))
            break;
        // The check runs after the header has been stored, and a refusal does not end the case:
        // the scene manager still restores its resources below.
        if (!checkConfigList())
        {
            SetThreadState(GTS_MAIN_MENU);
            showUIMessage(UIMSG_CONFIG_REFUSED);
        }
        if (m_pSceneManager)
            m_pSceneManager->restoreResources();
        break;
    }
    case SOK_PROFILE_AIRCRAFT:
        m_sProfilePlane = messageText(message);
        setProfilePlaneDataRequest(m_sProfilePlane);
        break;
    case SOK_MISSION_ENDED:
        endMission();
        SetThreadState(GTS_MAIN_MENU);
        break;
    case SOK_SERVER_LOST:
        // Relies on processSimulationMessages having returned early when there is no simulation
        // thread. The client is disconnected first; a host then also stops its download server and
        // its game server. The game state is not changed here, only the message is shown.
        m_pSimulationThread->requestDisconnectClient();
        if (m_iMissionMode == MM_HOST)
        {
            stopDownloadServer();
            m_pSimulationThread->requestStopServer();
        }
        showUIMessage(UIMSG_SERVER_LOST);
        break;
    case SOK_REPORT_SERVER:
        reportServerState(0);
        break;
    case SOK_PLAYER_NAMES:
        storePlayerNames(message.data, messageDataSize(message));
        break;
    case SOK_BAN_PERSONAGE:
        sendPersonageBan(messageText(message));
        break;
    case SOK_BAN_USER:
        sendUserBan(messageText(message));
        break;
    case SOK_LIFT_BANS:
        postToService(InetService::INET_LIFT_BANS, std::string());
        break;
    case SOK_CHAT:
        if (m_pMainUI)
            m_pMainUI->pushChatLine(normalRecordText(messageText(message)).c_str());
        break;
    case SOK_SPAWN_STATUS:
    {
        if (!m_pMainUI)
            break;
        CPayloadReader in = CPayloadReader(message);
        // A payload too short for the wait still sends the status and request id, with a timeout
        // of 0.
        const double wait = in.f64();
        SUVarValues status;
        status["requestStatus"] = message.param1;
        status["requestId"] = message.param2;
        status["requestTimeOut"] = in.ok() ? static_cast<float>(wait) : 0.0f;
        m_pMainUI->setSpawnRequestStatus(status.getString(VARVAL_STRING).c_str());
        break;
    }
    case SOK_AIRFIELDS:
        sendAirfieldList(message);
        break;
    case SOK_SPAWNERS:
        sendSpawnerList(message);
        break;
    case SOK_SPAWNER_INFO:
        sendSpawnerInfo(message);
        break;
    case SOK_INFLUENCE_AREAS:
        sendInfluenceAreas(message);
        break;
    case SOK_FLAGS:
        sendFlags(message);
        break;
    case SOK_PLAYERS:
        replaceRecords(m_players, message, PLAYER_RECORD);
        break;
    case SOK_PLAYER_OBJECTS:
        replaceRecords(m_playerObjects, message, PLAYER_OBJECT_RECORD);
        break;
    case SOK_SNAPSHOT:
        // Only a whole snapshot replaces the one kept.
        if (messageDataSize(message) >= SLOT_SNAPSHOT)
        {
            // Bytes past the fixed size are left out, so a snapshot stored here is exactly 51724
            // bytes long.
            const uint8_t* bytes = static_cast<const uint8_t*>(message.data);
            m_slotSnapshot.assign(bytes, bytes + SLOT_SNAPSHOT);
        }
        break;
    case SOK_BAN_VOTES:
        m_banVotes.setString(messageText(message));
        break;
    case SOK_KICK_VOTES:
        m_kickVotes.setString(messageText(message));
        break;
    case SOK_MISSION_TEXT:
        m_sMissionText = messageText(message);
        break;
    case SOK_BOT_CHARACTER:
    {
        if (!m_pMainUI)
            break;
        CPayloadReader in = CPayloadReader(message);
        // The size is tested before the bytes are touched, and strnlen stops at 64 because a name
        // that fills its field has no end zero. A shorter payload gives an empty name and is
        // dropped by the check below.
        const std::string name = in.remaining() >= 64 ? std::string(reinterpret_cast<const char*>(in.rest()),
                                                                     strnlen(reinterpret_cast<const char*>(in.rest()), 64))
                                                      : std::string();
        // After the 64-byte name come the value at 64, four skipped bytes, the clip capacity at
        // 72, the ammunition count at 76 and the gun state at 80, so a usable payload has at least
        // 81 bytes.
        in.skip(64);
        const int32_t value = in.i32();
        in.skip(4);
        const int32_t clipCapacity = in.i32();
        const int32_t ammoCount = in.i32();
        const uint8_t externalGun = in.u8();
        if (!in.ok())
            break;
        SUVarValues record;
        record["name"] = name;
        record["value"] = value;
        record["clipCapacity"] = clipCapacity;
        record["ammoCount"] = ammoCount;
        record["extGunState"] = externalGun;
        record["STATUS"] = 1;
        m_pMainUI->callText("setBotCharacterInfo", record.getString(VARVAL_STRING).c_str());
        break;
    }
    case SOK_ROUND_TIME:
        if (m_pMainUI)
        {
            CPayloadReader in = CPayloadReader(message);
            // The round time comes as float bits in param1 and the other time in param2; only the
            // number of rounds is in the payload. Without it the rounds become 0 and both times
            // are still stored.
            const int32_t rounds = in.i32();
            m_pMainUI->m_fCurrentRoundTime = floatOfBits(message.param1);
            m_pMainUI->m_iRoundTime = message.param2;
            m_pMainUI->m_iRounds = in.ok() ? rounds : 0;
        }
        break;
    case SOK_GUI_MESSAGE:
        if (!m_uiLink.getNoIngameData() && m_pMainUI)
        {
            const float value = floatOfBits(message.param2);
            CPayloadReader in = CPayloadReader(message);
            // The second number is read only from a payload of exactly 4 bytes; with any other
            // size it is 0 and the message is still added.
            const float param = messageDataSize(message) == 4 ? in.f32() : 0.0f;
            m_pMainUI->addIngameMessage(message.param1, value, param);
        }
        break;
    case SOK_WEAPON_STATIONS:
        if (!m_uiLink.getNoIngameData())
            sendWeaponStations(message);
        break;
    case SOK_TANK_NAVIGATION:
        sendTankNavigationBar(message.data, messageDataSize(message));
        break;
    case SOK_CAMERA_SETTING:
        if (m_pMainUI)
        {
            SUVarValues setting(messageText(message));
            m_pMainUI->onSetGameCameraSetting(setting);
        }
        break;
    case SOK_COMMANDER_TARGET:
        if (m_pMainUI)
            m_pMainUI->callText("setCommanderMenuTarget", normalRecordText(messageText(message)).c_str());
        break;
    case SOK_TANK_COMMANDS:
        sendTankCommands(message.data, messageDataSize(message), message.param1);
        break;
    case SOK_COMMANDER_ORDERS:
        if (m_pMainUI)
            m_pMainUI->callText("setCommanderOrders", ("&" + oneKey("list", messageText(message))).c_str());
        break;
    case SOK_SHARED_STORAGE:
    {
        const int32_t count = message.param1;
        const int32_t storage = message.param2;
        // The storage id must be 0 to 15 and the count not negative. The count is cast to size_t
        // below, where a negative one would turn into a huge number.
        if (count < 0 || storage < 0 || storage > SHARED_STORAGE_IDS - 1 || !m_pMainUI)
            break;
        const size_t size = messageDataSize(message);
        const size_t available = size > SHARED_STORAGE_HEADER ? size - SHARED_STORAGE_HEADER : 0;
        // The smallest of three limits decides: the announced count, 1024, and the bytes behind
        // the 16-byte header. A count of 2000 with a 516-byte payload gives 500 rows, while the
        // update's "size" still says 2000.
        const size_t rows = std::min({static_cast<size_t>(count), static_cast<size_t>(SHARED_STORAGE_VALUES), available});
        // The header is stepped over only when there are rows, so the pointer is never moved
        // beyond a payload that is missing or shorter than the header.
        const uint8_t* values = static_cast<const uint8_t*>(message.data) + (rows ? SHARED_STORAGE_HEADER : 0);
        // The column is named after the storage id, so the values of storage 3 stand in column
        // "3", one byte per row.
        const std::string column = std::to_string(storage);
        SUVarValuesTable table;
        for (size_t i = 0; i < rows; ++i)
            table[-1][column] = values[i];
        // The table is sent before the update call, so the values are already on their way when
        // the UI is told of the change.
        m_pMainUI->sendTable("setSharedStorage", table);
        SUVarValues update;
        update["size"] = count;
        update["id"] = storage;
        m_pMainUI->callText("onSharedStorageUpdate", update.getString(VARVAL_STRING).c_str());
        break;
    }
    // The parameters are passed in reverse order, param2 first.
    case SOK_SHARED_STORAGE_READ:
        if (m_pMainUI)
            m_pMainUI->forwardSharedStorage(message.param2, message.param1);
        break;
    // Kinds that belong to the first pass alone also end here and are ignored, so they are not
    // acted on twice.
    default:
        handleMessageOfBothPasses(m_pMainUI, message);
        break;
    }
}
