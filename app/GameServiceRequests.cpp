// The root object's requests to the online service: the numbered messages
// the UI and the simulation thread ask for, the blocking server query, the
// piecewise upload of the awards and professions texts, and the switch back
// to the online proxy.
#include "app/GameThread.h"

#include "app/MissionRotation.h"
#include "app/TextFields.h"
#include "base/ServiceInbox.h"
#include "online/InetServiceThread.h"
#include "online/Preconnect.h"
#include "platform/core/GlobalError.h"
#include "platform/core/Print.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cstring>

namespace
{
// Pause between two tries of one upload piece.
constexpr uint32_t UPLOAD_PAUSE_MS = 10;
// A full buffer keeps refusing the upload for at most this many tries in
// one frame; what is left goes on in the next frame of the main menu.
constexpr int UPLOAD_TRIES_PER_FRAME = 100;

// The record of a text with one key added or replaced.
std::string withKey(const std::string& text, const char* key, const std::string& value)
{
    SUVarValues record(text);
    record[key] = value;
    return record.getString();
}

std::string singleKey(const char* key, const std::string& value)
{
    SUVarValues record;
    record[key] = value;
    return record.getString();
}
} // namespace

// True means only that the service's buffer took the message; the answer comes later through the
// reply pass. Without a service the result is false and nothing is logged. A refused message is
// logged only when the caller gives a reporter name.
bool CGameThread::postToService(uint32_t id, const std::string& text, const char* reporter)
{
    if (!m_pInetService)
        return false;
    // The text travels by length, without its terminating zero.
    if (m_pInetService->postMessage(id, static_cast<uint32_t>(text.size()), text.data()))
        return true;
    if (reporter)
        CGlobalError::ms_pErr->message(reporter, "%s", m_pInetService->getErrorText().c_str());
    return false;
}

// Like the other wrappers without a reporter name, this one ignores the result: a refused message
// is dropped without a log line, and the caller must not count on an answer.
void CGameThread::deleteCareerRequest(const std::string& text)
{
    postToService(InetService::INET_DELETE_CAREER, text);
}

void CGameThread::sendMSRequest(const std::string& text)
{
    postToService(InetService::INET_ACTION, text);
}

void CGameThread::getAwardsRequest(const std::string& text)
{
    postToService(InetService::INET_GET_AWARDS, text);
}

void CGameThread::getCampaignSettingsRequest(const std::string& text)
{
    postToService(InetService::INET_GET_CAMPAIGN_SETTINGS, text);
}

void CGameThread::getProfessionsRequest(const std::string& text)
{
    postToService(InetService::INET_GET_PROFESSIONS, text);
}

// The message number says everything; the empty text makes it a message without a payload.
void CGameThread::getSingleMissionSettingsRequest()
{
    postToService(InetService::INET_GET_SINGLE_SETTINGS, std::string());
}

void CGameThread::getTrackSettingsRequest()
{
    postToService(InetService::INET_GET_TRACK_SETTINGS, std::string());
}

void CGameThread::getProfileGuiDataRequest()
{
    postToService(InetService::INET_GET_PROFILE_GUI, singleKey("personageId", m_sPersonageId));
}

void CGameThread::getServerListRequest(const std::string& text)
{
    postToService(InetService::INET_GET_SERVER_LIST, text);
}

void CGameThread::setCampaignSettingsRequest(const std::string& text)
{
    postToService(InetService::INET_SET_CAMPAIGN_SETTINGS, text);
}

void CGameThread::setProfileGuiDataRequest(const std::string& text)
{
    // The current personage replaces any "personageId" already in the text, so the data is stored
    // for the active profile whatever the caller wrote.
    postToService(InetService::INET_SET_PROFILE_GUI, withKey(text, "personageId", m_sPersonageId));
}

void CGameThread::setSingleMissionSettingsRequest(const std::string& text)
{
    postToService(InetService::INET_SET_SINGLE_SETTINGS, text);
}

void CGameThread::setTrackSettingsRequest(const std::string& text)
{
    postToService(InetService::INET_SET_TRACK_SETTINGS, text);
}

void CGameThread::newCareerRequest(const std::string& text)
{
    postToService(InetService::INET_NEW_CAREER, text);
}

void CGameThread::getPlanesDataRequest()
{
    postToService(InetService::INET_GET_PLANES_DATA, "userId=" + m_sUserId);
}

void CGameThread::setActivePersonage(const std::string& text)
{
    // The reporter name makes a refused message show up in the error log, unlike the requests that
    // pass none.
    postToService(InetService::INET_SET_PERSONAGE, text, "CGameThread::setActivePersonage");
}

// Turns the three distance switches into one number, then nests the whole settings record as text
// under "list" beside the career id.
void CGameThread::setCareerSettingsRequest(const std::string& text, const std::string& careerId)
{
    if (!m_pInetService)
        return;
    SUVarValues settings(text);
    auto on = [&settings](const char* key) {
        const SUVarVal* value = settings.find(key);
        return value && value->getInt() == 1;
    };
    // The longest distance that is on wins: with both mediumDistance=1 and shortDistance=1 the
    // range is 25000. With none on, or with values other than 1, it stays 5000.
    int range = 5000;
    if (on("longDistance"))
        range = 40000;
    else if (on("mediumDistance"))
        range = 25000;
    else if (on("shortDistance"))
        range = 15000;
    // Has to be set before the settings are turned into text below, or the request would go out
    // without the range.
    settings["missionRange"] = range;
    SUVarValues request;
    request["list"] = settings.getString();
    request["careerId"] = careerId;
    postToService(InetService::INET_SET_CAREER_SETTINGS, request.getString());
}

// The local copy changes at once, without waiting for the service's answer. Unlike
// applyProfilePlaneData, this does not rebuild the scenes. Without a service neither the copy nor
// anything else changes.
void CGameThread::setProfilePlaneDataRequest(const std::string& text)
{
    if (!m_pInetService)
        return;
    SUVarValues record(text);
    record["personageId"] = m_sPersonageId;
    const SUVarVal* list = record.find("list");
    m_profilePlane = readProfilePlane(SUVarValues(list ? list->getString() : std::string()));
    postToService(InetService::INET_SET_LAST_PLANE, record.getString(), "CGameThread::setProfilePlaneDataRequest");
}

void CGameThread::sendFlightLogPart(const SStructMessage& message)
{
    if (!m_pInetService)
        return;
    const char* bytes = static_cast<const char*>(message.data);
    // The name ends at the first zero byte or at the message size, whichever comes first, so bytes
    // without a terminator are not read past their end. Missing data or a size of 0 gives an empty
    // name.
    const std::string fileName =
        bytes && message.size > 0 ? std::string(bytes, strnlen(bytes, static_cast<size_t>(message.size))) : std::string();
    SUVarValues request;
    request["personageId"] = m_sPersonageId;
    request["fileName"] = fileName;
    request["logPartId"] = message.param1;
    // The flag sits in the top byte of param2. The cast to unsigned keeps a set sign bit from
    // spreading on the shift: 0x01000000 gives 1 and 0xFF000000 gives 255.
    request["finalChunk"] = static_cast<int>((static_cast<uint32_t>(message.param2) >> 24) & 0xFF);
    // Read for each part, so a change of the setting applies from the next part on.
    request["keepLog"] = CCommonRecord<int>("system\\keep_binary_log", 0).getValue();
    request["gameMode"] = m_iMissionMode;
    postToService(InetService::INET_SEND_FLIGHT_LOG, request.getString());
}

void CGameThread::sendPersonageBan(const std::string& personageId)
{
    postToService(InetService::INET_SEND_BAN_LIST, singleKey("personageId", personageId));
}

void CGameThread::sendUserBan(const std::string& userId)
{
    postToService(InetService::INET_SEND_USER_BAN, singleKey("userId", userId));
}

// Packs the rows in order and starts a new post when the next row would pass the limit. With a
// limit of 100 and rows that count 40 each, two rows make 80; the third would make 120, so it
// opens the second post.
std::vector<std::string> CGameThread::splitServerList(const std::string& text, size_t limit)
{
    const SUVarValues request(text);
    const SUVarVal* list = request.find("list");
    const SUVarValuesTable rows(list ? list->getString() : std::string());
    std::vector<std::string> posts;
    SUVarValuesTable pending;
    size_t pendingLength = 0;
    for (int i = 0; i < rows.size(); ++i)
    {
        const SUVarValues* source = rows.getRow(i);
        SUVarValues row;
        // Only these three columns are sent on, which keeps the posts short. A column the source
        // lacks becomes an empty string, so each row has the same keys.
        for (const char* key : {"serverId", "ip", "port"})
        {
            const SUVarVal* value = source->find(key);
            row[key] = value ? value->getString() : std::string();
        }
        // A row's share of the table text: its record and the line feed.
        const size_t rowLength = row.getString().size() + 1;
        if (pendingLength + rowLength > limit)
        {
            posts.push_back(pending.getString());
            pending.clear();
            pendingLength = 0;
        }
        pending[-1] = row;
        pendingLength += rowLength;
    }
    // Sends off the rows still pending after the loop. It is unconditional, so an empty list
    // yields one post with an empty table.
    posts.push_back(pending.getString());
    return posts;
}

// Blocks the calling thread while the buffer is busy, by at most 100 pauses of 10 ms, about one
// second, for each post.
void CGameThread::requestServerList(const std::string& text)
{
    if (!m_pInetService)
        return;
    // A post must fit an empty write side; each waits (boundedly) until the
    // service has taken the one before, so a long list is not cut off.
    const size_t limit = std::min<size_t>(
        SERVER_LIST_POST, InetService::CInetServiceThread::kMessageBufferSize - CThreadBuffer::RECORD_HEADER);
    for (const std::string& post : splitServerList(text, limit))
    {
        for (int tries = 0; !m_pInetService->isWriteEmpty() && tries < UPLOAD_TRIES_PER_FRAME; ++tries)
            Sleep(UPLOAD_PAUSE_MS);
        // Tried even when the wait above ran out; the buffer then decides whether it still takes
        // the post.
        postToService(InetService::INET_PING_SERVERS, post);
    }
}

// Asks about one server and waits for the answer. 0 means the server and simulation settings are
// filled in and the server can be joined. 2 stands for a refusal or an incomplete answer and 3 for
// locked injectors; other values come from the query itself. The stored settings are untouched
// until the answer has passed the result and injector checks.
int32_t CGameThread::queryServer(const std::string& serverId, const std::string* password)
{
    // Without the service no answer can come: fail at once.
    if (!m_pInetService)
        return InetService::PRECONNECT_NOT_SERVED;
    SUVarValues request;
    request["personageId"] = m_sPersonageId;
    request["serverId"] = serverId;
    // The key is sent even without a password, as an empty string.
    request["password"] = password ? *password : std::string();
    InetService::CPreconnectQuery query;
    if (!query.post(*m_pInetService, request.getString()))
    {
        CGlobalError::ms_pErr->message("CGameThread::queryServer", "%s", m_pInetService->getErrorText().c_str());
        return InetService::PRECONNECT_NOT_SERVED;
    }
    // A service that does not answer in time leaves the record to its own
    // thread; the query fails as unanswered.
    if (!query.wait(m_uQueryTimeoutMs))
    {
        CGPrintf("CGameThread::queryServer: no answer for server %s\n", serverId.c_str());
        return InetService::PRECONNECT_NOT_SERVED;
    }
    const InetService::SPreconnectData& answer = query.record();
    // Only 1 goes on to the settings below. A 0 becomes 2, because 0 is this method's own success
    // value; other results are returned unchanged.
    if (answer.result != 1)
        // "STATUS" 0 is a refusal too: it must not read as success.
        return answer.result == 0 ? 2 : answer.result;

    SServerSettings parsed;
    parsed.fromValues(SUVarValues(answer.serverData));
    // Tested on the parsed copy, before anything is stored, so a server refused here leaves the
    // previous server settings as they were.
    if (parsed.lockInjectors && m_bGraphicsLibrary)
    {
        showUIMessage(UIMSG_INJECTORS_LOCKED);
        return 3;
    }
    // Only a message: the settings below are still stored without a simulation thread, and the
    // result does not depend on it.
    if (!m_pSimulationThread)
        showUIMessage(UIMSG_NO_SIMULATION);

    SShellServerSettings& server = m_serverSettings;
    // The whole rule set is copied first and single fields are overridden after it; in the other
    // order the copy would undo the overrides. Ranking is switched off here whatever the server
    // reports.
    server.rules = parsed;
    server.rules.ranked = false;
    server.rules.rotationEnabled = 1;
    server.rules.rotationPosition = -1;
    server.sName = parsed.serverName;
    server.bRanked = false;
    server.sServerId = serverId;
    if (password)
        server.sPassword = *password;
    server.sAddress = answer.ip;
    server.iPort = answer.port;
    server.iDownloaderPort = answer.downloaderPort;
    // The mission name is a fixed-size field, so its size bounds the read. The path is then
    // brought to normal form before it is stored.
    server.sMissionFile =
        pathNormalForm(fieldText(answer.fullMissionName, sizeof(answer.fullMissionName)), NORMAL_PATH_MAX);
    server.uMissionCrc = static_cast<uint32_t>(answer.missionCrc);
    server.bDogfight = answer.dogfightMode;

    SSimulationSettings simulation = m_uiLink.getSimulationSettings();
    // The preset comes first and the server's option string second, so single options can refine
    // the preset. Swapped, the preset could overwrite them.
    simulation.applyPreset(parsed.preset);
    simulation.fromOptionString(fieldText(answer.missionFlags, sizeof(answer.missionFlags)));
    m_uiLink.setSimulationSettings(simulation);

    // Both the address and the mission file are needed to join. If either is empty the result is
    // 2, although the settings above have already been stored.
    return !server.sAddress.empty() && !server.sMissionFile.empty() ? 0 : 2;
}

void CGameThread::storeAwardsText(const SUVarValues& record)
{
    // Only kept here; uploadServiceTexts sends it from the main menu and empties it when the
    // upload is complete.
    m_sAwardsText = record.getString();
}

void CGameThread::storeProfessionsText(const SUVarValues& record)
{
    m_sProfessionsText = record.getString();
}

// The counterpart of queryServer for settings given directly: the same overrides of ranking and
// rotation follow the copy, but name and password both come from the settings. A missing
// simulation thread brings a message and does not stop the storing.
void CGameThread::setHostedServerSettings(const SServerSettings& settings)
{
    if (!m_pSimulationThread)
        showUIMessage(UIMSG_NO_SIMULATION);
    m_serverSettings.rules = settings;
    m_serverSettings.rules.ranked = false;
    m_serverSettings.rules.rotationEnabled = 1;
    m_serverSettings.rules.rotationPosition = -1;
    m_serverSettings.sName = settings.serverName;
    m_serverSettings.sPassword = settings.password;
    m_serverSettings.bRanked = false;
}

void CGameThread::getPersonagesRequest()
{
    postToService(InetService::INET_GET_PERSONAGES, std::string());
}

void CGameThread::createPersonage(const std::string& text)
{
    postToService(InetService::INET_CREATE_PERSONAGE, text, "CGameThread::createPersonage");
}

void CGameThread::deletePersonage(const std::string& text)
{
    postToService(InetService::INET_DELETE_PERSONAGE, text, "CGameThread::deletePersonage");
}

void CGameThread::getPersonageStatRequest(const std::string& text)
{
    postToService(InetService::INET_GET_PERSONAGE_STAT, text);
}

void CGameThread::requestPersonageData()
{
    postToService(InetService::INET_GET_CAREERS, "personageId=" + m_sPersonageId);
}

void CGameThread::getPlanesRequest(const std::string& text)
{
    postToService(InetService::INET_GET_PLANES, text, "CGameThread::getPlanesRequest");
}

void CGameThread::getSquadsRequest(const std::string& text)
{
    postToService(InetService::INET_GET_SQUADS, text, "CGameThread::getSquadsRequest");
}

void CGameThread::getPlaneYearsRequest(const std::string& text)
{
    postToService(InetService::INET_GET_PLANE_YEARS, text, "CGameThread::getPlaneYearsRequest");
}

void CGameThread::getCareerSettingsRequest(const std::string& text)
{
    postToService(InetService::INET_GET_CAREER_SETTINGS, text);
}

void CGameThread::getProfilePlaneDataRequest(const std::string& text)
{
    postToService(InetService::INET_GET_LAST_PLANE, text, "CGameThread::getProfilePlaneDataRequest");
}

// Despite the general name, the text goes out under the campaigns request number.
void CGameThread::postServiceText(const std::string& text)
{
    postToService(InetService::INET_GET_CAMPAIGNS, text);
}

void CGameThread::getServerBanStateRequest(const std::string& text)
{
    postToService(InetService::INET_GET_ON_SERVER_BAN, text);
}

namespace
{
// Sends text in pieces that fit the buffer's free room, each once the
// write side is empty, then the closing message; false (the text kept) when
// the buffer stays busy for the frame's tries.
bool uploadInPieces(CThreadBuffer& buffer, std::string& text, uint32_t pieceId, uint32_t sendId)
{
    // An empty text counts as done, which lets the caller move on to the next text. A busy buffer
    // gives false at once, without a pause, and the text waits for the next call.
    if (text.empty() || !buffer.isWriteEmpty())
        return text.empty();
    // Counts each pause after which text is still left, including those that follow a piece that
    // was sent. A call therefore lasts about one second at most: 100 tries of 10 ms.
    int tries = 0;
    size_t offset = 0;
    while (offset < text.size())
    {
        if (buffer.isWriteEmpty())
        {
            // The last piece is just the remainder: with room for 4000 bytes each time, a text of
            // 10000 goes as 4000, 4000 and 2000.
            const size_t piece = std::min<size_t>(buffer.freeSpace(), text.size() - offset);
            // The offset moves only when the buffer took the piece, so a refused piece is tried
            // again from the same place and the order of the bytes holds.
            if (piece > 0 && buffer.postMessage(pieceId, static_cast<uint32_t>(piece), text.data() + offset))
                offset += piece;
        }
        Sleep(UPLOAD_PAUSE_MS);
        // The offset is tested first, so a text whose last piece went out on the final try counts
        // as complete and still gets its closing message.
        if (offset < text.size() && ++tries >= UPLOAD_TRIES_PER_FRAME)
        {
            // What was sent is gone; the rest goes on next frame.
            text.erase(0, offset);
            return false;
        }
    }
    // Reached only after the last piece was taken. It has no payload of its own: its number alone
    // marks the end of the pieces.
    buffer.postMessage(sendId, 0, nullptr);
    text.clear();
    return true;
}
} // namespace

void CGameThread::uploadServiceTexts()
{
    if (!m_pInetService || m_iGameState != GTS_MAIN_MENU)
        return;
    // The professions start only once nothing is left of the awards. If the awards run out of
    // tries, both wait for the next call, and the awards go on from where they stopped.
    if (uploadInPieces(*m_pInetService, m_sAwardsText, InetService::INET_AWARDS_PIECE, InetService::INET_SET_AWARDS))
        uploadInPieces(*m_pInetService, m_sProfessionsText, InetService::INET_PROFESSIONS_PIECE,
                       InetService::INET_SET_PROFESSIONS);
}

// Does something only while the service runs in offline mode, so calling it again once online
// neither restarts the service nor throws the player back to the login.
void CGameThread::goOnline()
{
    if (!m_pInetService || m_pInetService->getMode() != InetService::CInetServiceThread::MODE_OFFLINE)
        return;
    m_pInetService->restart(InetService::CInetServiceThread::MODE_ONLINE);
    SetThreadState(GTS_LOGIN);
}
