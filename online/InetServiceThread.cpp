#include "online/InetServiceThread.h"

#include "online/Preconnect.h"

#include "base/Thread.h"

#include "platform/common/CfgReader.h"
#include "platform/common/VarKeys.h"
#include "platform/common/VarValues.h"
#include "platform/win/Time.h"

#include <OpenThreads/ScopedLock>

#include <algorithm>
#include <cstring>

namespace InetService
{
namespace
{
constexpr uint32_t kPollMs = 10;
constexpr const char* kDefaultPort = "443";
constexpr const char* kSessionKey = "sessionId";

// Request codes whose handling differs from the standard request.
enum : int32_t
{
    REQUEST_PERSONAGES = 5,
    REQUEST_SEND_STAT = 44,
    REQUEST_SEND_STAT_OFFLINE = 45,
    REQUEST_QUEUE_SERVER_PINGS = 53,
    REQUEST_SET_AWARDS = 35,
    REQUEST_APPEND_AWARDS = 36,
    REQUEST_SET_PROFESSIONS = 38,
    REQUEST_APPEND_PROFESSIONS = 39,
    REQUEST_ACTION = 61,
    REQUEST_REPORT_STABLE = 66,
};

using varkeys::textOf;

int32_t intValue(const SUVarValues& values, const char* key)
{
    return varkeys::intOr(values, key, 0);
}

// Copies text into a fixed field, cut to fit, always terminated.
void copyField(char* field, size_t size, const std::string& text)
{
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = 0;
}

// Maps a reply's "STATUS" onto a record: 1 success, -1 login expired, any
// other value a failure carrying it; without "STATUS" a failure with error 30.
void applyStatus(SServiceReply& reply, const SUVarValues& answer, int32_t missingError)
{
    const SUVarVal* status = answer.find("STATUS");
    if (!status)
    {
        reply.status = MIS_REQUEST_FAILED;
        reply.error = missingError;
        return;
    }
    const int32_t value = status->getInt();
    if (value == 1)
        reply.status = MIS_REQUEST_SUCCESS;
    else if (value == -1)
        reply.status = MIS_LOGIN_EXPIRED;
    else
    {
        reply.status = MIS_REQUEST_FAILED;
        reply.error = value;
    }
}
} // namespace

CInetServiceThread::CInetServiceThread()
    : CThreadBuffer(kMessageBufferSize), m_pRequestBuffer(new uint8_t[kRequestBufferSize]())
{
}

CInetServiceThread::~CInetServiceThread()
{
    // The loop reads every member: it must have ended before they go.
    if (m_bStarted)
        shutdown();
    else
        dropBufferedMessages(); // releases the records of pre-connects never run
    releaseProxies();
}

bool CInetServiceThread::init(const char* configPath)
{
    loadSettings(configPath);
    m_iState = STATE_READY;
    startLoop();
    m_iCareerKind = NetConsoleSpace::PROXY_OFFLINE;
    return true;
}

void CInetServiceThread::loadSettings(const char* configPath)
{
    CFGREADER config(configPath, true, false);
    m_iUseProxy = config.GetVarInt("\\iservice\\use_proxy", 1);
    m_iTryWebPort = config.GetVarInt("\\iservice\\try_web_port", 1);
    m_iTryPing = config.GetVarInt("\\iservice\\try_ping", 0);
    m_sForcedProxyHost = config.GetVarString("\\iservice\\server_debug", "");
    m_sProxyName = config.GetVarString("\\iservice\\proxy_name", kDefaultProxyName);
    m_vHosts.clear();
    m_vPorts.clear();
    splitProxyNames(m_sProxyName, m_vHosts, m_vPorts);
}

void CInetServiceThread::startLoop()
{
    if (!m_bStarted)
    {
        // Set before the system thread exists, so that a shutdown right
        // after init waits for the loop instead of stepping beside it.
        m_bLooping = true;
        if (start() == 0)
            m_bStarted = true;
        else
            m_bLooping = false;
    }
    if (m_bStarted)
        setSchedulePriority(THREAD_PRIORITY_LOW);
}

void CInetServiceThread::splitProxyNames(const std::string& setting, std::vector<std::string>& hosts,
                                         std::vector<std::string>& ports)
{
    size_t begin = 0;
    while (begin < setting.size())
    {
        const size_t end = setting.find(';', begin);
        const std::string entry = setting.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        begin = end == std::string::npos ? setting.size() : end + 1;
        const size_t colon = entry.find(':');
        if (colon == std::string::npos)
        {
            hosts.push_back(entry);
            ports.push_back(kDefaultPort);
        }
        else
        {
            hosts.push_back(entry.substr(0, colon));
            ports.push_back(entry.substr(colon + 1));
        }
    }
}

void CInetServiceThread::run()
{
    // init made the thread ready; a state set since then is kept.
    int32_t paused = STATE_PAUSED;
    m_iState.compare_exchange_strong(paused, STATE_READY);
    CThread::setThreadName(0xFFFFFFFF, kThreadName);
    while (m_iState.load() != STATE_STOPPING)
    {
        Sleep(1);
        step();
    }
    m_bLooping = false;
}

void CInetServiceThread::step()
{
    if (m_bAbort.load() && isEmpty())
    {
        if (m_iState.load() != STATE_STOPPING)
        {
            clearRequestBuffer();
            m_iState = STATE_PAUSED;
        }
        m_bAbort = false;
    }

    if (m_iState.load() == STATE_READY)
        readMessage();

    const int32_t state = m_iState.load();
    switch (state)
    {
    case STATE_PAUSED:
    case STATE_STOPPING:
        break;
    case STATE_READY:
        pingNextServer();
        break;
    case STATE_TEARDOWN:
        tearDown();
        break;
    default:
        if (state >= REQUEST_FIRST)
            runRequest(state);
        break;
    }
}

void CInetServiceThread::readMessage()
{
    const CThreadBuffer::SMessage* message = nextMessage();
    if (!message)
        return;
    const int32_t mode = m_iMode.load();
    if (message->uId == MSG_CLEAR_SERVER_PINGS)
    {
        if (mode == MODE_ONLINE && m_iState.load() != STATE_STOPPING)
        {
            clearRequestBuffer();
            m_iState = REQUEST_CLEAR_SERVER_PINGS;
        }
        return;
    }
    const SServiceRequestRow* row = findRequestByMessage(message->uId);
    if (!row || (mode == MODE_OFFLINE && !row->bothModes))
    {
        dropMessage(*message); // consumed without effect
        return;
    }
    setRequest(row->request, message->pData, message->length());
}

void CInetServiceThread::dropMessage(const CThreadBuffer::SMessage& message)
{
    // The caller of a pre-connect waits on its record: it learns that no
    // answer comes, and the message's share of the record goes.
    if (message.uId == MSG_PRECONNECT)
        completePreconnect(preconnectRecordOf(message.pData, message.length()), PRECONNECT_NOT_SERVED);
}

void CInetServiceThread::setRequest(int32_t request, const void* payload, uint32_t length)
{
    if (m_iState.load() == STATE_STOPPING)
        return;
    clearRequestBuffer();
    // The buffer keeps one zero after the longest payload, so the payload
    // always reads as terminated text.
    if (length > kMaxPayload || (length > 0 && !payload))
        return;
    if (length > 0)
        std::memcpy(m_pRequestBuffer.get(), payload, length);
    m_uRequestLength = length;
    m_iState = request;
}

void CInetServiceThread::runRequest(int32_t request)
{
    const SServiceRequestRow* row = findRequestByCode(request);
    if (!row)
    {
        // A code nobody serves would hold the thread in it for good, and
        // restart and shutdown would wait for ever: it is consumed.
        finishRequest();
        return;
    }
    switch (request)
    {
    case REQUEST_LOGIN:
        runLogin(*row);
        break;
    case REQUEST_ACTION:
        runAction(*row);
        break;
    case REQUEST_APPEND_AWARDS:
        m_sAwardsText += requestText();
        break;
    case REQUEST_APPEND_PROFESSIONS:
        m_sProfessionsText += requestText();
        break;
    case REQUEST_PRECONNECT:
        runPreconnect(*row);
        break;
    case REQUEST_QUEUE_SERVER_PINGS:
        queueServerPings();
        break;
    case REQUEST_CLEAR_SERVER_PINGS:
        m_mPingQueue.clear();
        break;
    default:
        if (row->verb)
            runStandardRequest(*row);
        break;
    }
    finishRequest();
}

void CInetServiceThread::runStandardRequest(const SServiceRequestRow& row)
{
    std::string text;
    if (row.request == REQUEST_SET_AWARDS)
        text.swap(m_sAwardsText);
    else if (row.request == REQUEST_SET_PROFESSIONS)
        text.swap(m_sProfessionsText);
    else
        text = requestText();

    SUVarValues values(text);
    values[kSessionKey] = m_sSessionId;
    std::string fileName;
    switch (row.request)
    {
    case REQUEST_PERSONAGES:
        values["userId"] = m_sUserId;
        break;
    case REQUEST_SEND_STAT:
    case REQUEST_SEND_STAT_OFFLINE:
    case REQUEST_REPORT_STABLE:
        fileName = textOf(values, "fileName"); // sent along with the request
        break;
    default:
        break;
    }
    sendRequest(row.replyType, row.verb, values, nullptr, fileName);
}

void CInetServiceThread::runLogin(const SServiceRequestRow& row)
{
    // The login goes out as posted: there is no session yet to add.
    const SUVarValues values(requestText());
    std::string replyText;
    if (sendRequest(row.replyType, row.verb, values, &replyText, "") != MIS_REQUEST_SUCCESS)
        return; // a failed login keeps the previous session
    const SUVarValues answer(replyText);
    m_sUserId = textOf(answer, "userId");
    m_sSessionId = textOf(answer, kSessionKey);
}

void CInetServiceThread::runAction(const SServiceRequestRow& row)
{
    const SUVarValues payload(requestText());
    const std::string verb = textOf(payload, "MS_ACTION");
    SUVarValues answer;
    answer["STATUS"] = 2;
    SServiceReply reply(row.replyType, MIS_REQUEST_FAILED, SERVICE_ERROR_NO_PROXY);
    if (NetConsoleSpace::CBaseTarnProxy* proxy = proxyForVerb(verb))
    {
        SUVarValues values(textOf(payload, "MS_DATA"));
        values[kSessionKey] = m_sSessionId;
        std::string replyText;
        if (proxy->request(verb, values.getString(), replyText, textOf(payload, "MS_FILE")))
        {
            answer = SUVarValues(replyText);
            if (answer.find("STATUS"))
                applyStatus(reply, answer, SERVICE_ERROR_NO_PROXY);
        }
    }
    // The action's reply always carries data naming its verb.
    answer["MS_ACTION"] = verb;
    reply.setText(answer.getString());
    postReply(reply);
}

void CInetServiceThread::runPreconnect(const SServiceRequestRow& row)
{
    const std::string text = requestText();
    // The record's address follows the text's zero; a payload too short to
    // hold it names no record.
    SPreconnectData* record = preconnectRecordOf(m_pRequestBuffer.get(), m_uRequestLength);

    SUVarValues values(text);
    values[kSessionKey] = m_sSessionId;
    std::string replyText;
    sendRequest(row.replyType, row.verb, values, &replyText, "");
    if (!record)
        return;
    const SUVarValues answer(replyText);
    const SUVarVal* status = answer.find("STATUS");
    if (status && status->getInt() == 1)
    {
        copyField(record->fullMissionName, sizeof(record->fullMissionName), textOf(answer, "fullMissionName"));
        copyField(record->password, sizeof(record->password), textOf(answer, "password"));
        record->missionCrc = intValue(answer, "missionCrc");
        copyField(record->missionFlags, sizeof(record->missionFlags), textOf(answer, "missionFlags"));
        record->preset = static_cast<int16_t>(intValue(answer, "preset"));
        record->serverData = textOf(answer, "serverData");
        record->postMissionTime = intValue(answer, "missionPostMissionTime");
        record->dogfightMode = intValue(answer, "dogfightMode") != 0;
        record->serverState = static_cast<int16_t>(intValue(answer, "serverState"));
        record->ip = textOf(answer, "ip");
        record->port = intValue(answer, "port");
        record->downloaderPort = intValue(answer, "downloaderPort");
    }
    completePreconnect(record, record->serverState == 1 ? 14 : (status ? status->getInt() : 0));
}

int32_t CInetServiceThread::sendRequest(int32_t replyType, const char* verb, const SUVarValues& values,
                                        std::string* replyCopy, const std::string& fileName)
{
    SServiceReply reply(replyType, MIS_REQUEST_SUCCESS);
    NetConsoleSpace::CBaseTarnProxy* proxy = proxyForVerb(verb);
    if (!proxy)
    {
        reply.status = MIS_REQUEST_FAILED;
        reply.error = SERVICE_ERROR_NO_PROXY;
        postReply(reply);
        return reply.status;
    }
    std::string replyText;
    if (proxy->request(verb, values.getString(), replyText, fileName))
    {
        applyStatus(reply, SUVarValues(replyText), SERVICE_ERROR_NO_STATUS);
        if (reply.status == MIS_REQUEST_SUCCESS)
            reply.setText(replyText); // only a success carries data
    }
    else
    {
        reply.status = MIS_REQUEST_FAILED;
        reply.error = SERVICE_ERROR_CALL_FAILED;
    }
    if (replyCopy)
        *replyCopy = replyText;
    postReply(reply);
    return reply.status;
}

void CInetServiceThread::finishRequest()
{
    clearRequestBuffer();
    if (m_iState.load() != STATE_STOPPING)
        m_iState = STATE_READY;
}

void CInetServiceThread::releaseProxies()
{
    if (m_pMainProxy)
        m_pMainProxy->disconnect();
    m_pMainProxy = nullptr;
    m_pDirectoryProxy.reset();
    if (m_pCareerProxy)
        m_pCareerProxy->disconnect();
    m_pCareerProxy = nullptr;
    m_pCareerDirectoryProxy.reset();
    m_pMainContext.reset();
    m_pCareerContext.reset();
}

void CInetServiceThread::tearDown()
{
    releaseProxies();
    if (m_iState.load() != STATE_STOPPING)
    {
        clearRequestBuffer();
        m_iState = STATE_PAUSED;
    }
}

void CInetServiceThread::clearRequestBuffer()
{
    std::memset(m_pRequestBuffer.get(), 0, kRequestBufferSize);
    m_uRequestLength = 0;
}

std::string CInetServiceThread::requestText() const
{
    const char* text = reinterpret_cast<const char*>(m_pRequestBuffer.get());
    return std::string(text, strnlen(text, kRequestBufferSize));
}

void CInetServiceThread::refillReplies()
{
    m_vReplies.clear();
    while (!m_dOverflow.empty() && m_vReplies.size() < kMaxReplies)
    {
        m_vReplies.push_back(std::move(m_dOverflow.front()));
        m_dOverflow.pop_front();
    }
}

void CInetServiceThread::postReply(const SServiceReply& reply)
{
    OpenThreads::ScopedLock<OpenThreads::Mutex> lock(m_replyLock);
    if (m_bRepliesTaken)
    {
        refillReplies();
        m_bRepliesTaken = false;
    }
    // A full list keeps the reply waiting for a later take: a login or
    // checksum answer is never lost.
    if (m_vReplies.size() < kMaxReplies)
        m_vReplies.push_back(reply);
    else
        m_dOverflow.push_back(reply);
}

void CInetServiceThread::takeReplies(std::vector<SServiceReply>& replies)
{
    OpenThreads::ScopedLock<OpenThreads::Mutex> lock(m_replyLock);
    if (m_bRepliesTaken)
    {
        // The waiting replies, in posting order, make the next list.
        refillReplies();
        if (m_vReplies.empty())
        {
            replies.clear();
            return;
        }
    }
    replies = m_vReplies;
    m_bRepliesTaken = true;
}

void CInetServiceThread::waitForState(int32_t state)
{
    while (m_iState.load() != state)
    {
        if (m_bLooping.load())
            Sleep(kPollMs);
        else
            step();
    }
}

void CInetServiceThread::abortAndTearDown()
{
    m_bAbort = true;
    // The thread pauses once the current request and every buffered message
    // are handled.
    waitForState(STATE_PAUSED);
    // Paused before it ever ran (no intake in state 0), the thread may still
    // hold messages and so the flag: left set, it would pause the thread
    // again for good once those are handled, or, with nothing buffered, over
    // the tear-down below, which would then never run.
    m_bAbort = false;
    clearRequestBuffer();
    m_iState = STATE_TEARDOWN;
    waitForState(STATE_PAUSED);
}

void CInetServiceThread::restart(int32_t mode)
{
    if (m_iState.load() == STATE_STOPPING)
        return; // nothing runs any more
    abortAndTearDown();
    m_iMode = mode;
    if (m_iState.load() != STATE_STOPPING)
    {
        clearRequestBuffer();
        m_iState = STATE_READY;
    }
}

bool CInetServiceThread::shutdown()
{
    if (m_iState.load() != STATE_STOPPING)
    {
        abortAndTearDown();
        clearRequestBuffer();
        m_iState = STATE_STOPPING;
    }
    // The loop leaves at its next check of the state; it is waited for and
    // joined rather than cancelled, so that no step is cut off halfway.
    joinLoop();
    dropBufferedMessages();
    m_bStarted = false;
    return true;
}

void CInetServiceThread::joinLoop()
{
    while (m_bLooping.load())
        Sleep(kPollMs);
    if (m_bStarted)
        join();
}

void CInetServiceThread::dropBufferedMessages()
{
    // A call that finds the read side empty swaps the sides: drain until
    // neither side holds a record.
    do
    {
        while (const CThreadBuffer::SMessage* message = nextMessage())
            dropMessage(*message);
    } while (!isEmpty());
}
} // namespace InetService
