#include "online/TarnProxyOnline.h"

#include "online/ProxyList.h"

#include "platform/common/VarKeys.h"

#include <cstdio>
#include <cstdlib>

namespace NetConsoleSpace
{
namespace
{
constexpr const char* kSendStat = "MASTER/SENDSTAT";
constexpr const char* kSendStatOffline = "MASTER/SENDSTATOFFLINE";
constexpr const char* kLogin = "MASTER/LOGIN";
constexpr const char* kGetProxyList = "MASTER/GETPROXYLIST";
constexpr const char* kSessionKey = "sessionId";

bool isLoopback(uint32_t address)
{
    // Network byte order: the first octet is the lowest byte.
    return (address & 0xffu) == 127u;
}

int intValue(const SUVarValues& values, const char* key)
{
    return varkeys::intOr(values, key, 0);
}
} // namespace

CTARNProxyOnline::CTARNProxyOnline(const std::string& host, const std::string& name, const std::string& port,
                                   bool secure)
    : m_sHost(host), m_sName(name), m_bSecure(secure), m_sPort(port.empty() ? (secure ? "443" : "80") : port)
{
    m_uAddress = InetService::resolveHostAddress(host);
    m_pPing = std::make_unique<InetService::SPingRecord>(m_uAddress);
    m_pPing->setEchoCount(3);
}

CTARNProxyOnline::~CTARNProxyOnline()
{
    m_pTransport.reset();
    clearList();
    m_pPing.reset();
}

void CTARNProxyOnline::clearList()
{
    for (CBaseTarnProxy* proxy : m_vProxies)
        delete proxy;
    m_vProxies.clear();
}

bool CTARNProxyOnline::connect(bool tryPing, bool tryWebPort, bool checkHost)
{
    if (!m_pTransport)
        m_pTransport = std::make_unique<CWebClient>(m_bSecure, tryPing, tryWebPort, checkHost, m_sHost, m_sPort);
    return m_pTransport->isReady();
}

void CTARNProxyOnline::disconnect()
{
    m_pTransport.reset();
}

bool CTARNProxyOnline::mayCarry(const std::string& verb, const SUVarValues& values) const
{
    if (m_bSecure || isLoopback(m_uAddress))
        return true;
    return verb != kLogin && !values.hasvalue(kSessionKey);
}

bool CTARNProxyOnline::request(const std::string& verb, const std::string& body, std::string& reply,
                               const std::string& logFile)
{
    if (!m_pTransport)
        return false;
    const SUVarValues values(body);
    if (!mayCarry(verb, values))
    {
        std::printf("ERROR: '%s' refused over plain HTTP to '%s'\n", verb.c_str(), m_sHost.c_str());
        return false;
    }
    const bool noResend = values.hasvalue("NORESEND");
    const int partId = intValue(values, "logPartId");
    const int keepLog = intValue(values, "keepLog");
    const bool sendStat = verb == kSendStat;
    SProxyContext* context = m_pContext;

    if (!noResend && context &&
        (sendStat || (verb == kSendStatOffline && context->logStream.GetSize() != 0)))
    {
        appendFileToStream(logFile, partId, false);
        writeStreamToFile(logFile);
        context->logStream.Close(true);
    }
    // A part that did not reach the service stays for the next one.
    auto keepPart = [&]() {
        if (!sendStat)
            return;
        if (!noResend)
            appendFileToStream(logFile, partId, false);
        if (keepLog == 0 && !logFile.empty())
            std::remove(logFile.c_str());
    };

    SWebAction action;
    action.name = verb;
    action.hasData = true;
    action.data = body;
    action.size = body.size();
    action.logFile = logFile;
    std::unique_ptr<SWebAction> answer = m_pTransport->send(action);
    if (!answer)
    {
        keepPart();
        return false;
    }
    reply = answer->hasData ? answer->data : std::string();
    if (responseFailed())
        keepPart();
    else if (sendStat && keepLog == 0 && !logFile.empty())
        std::remove(logFile.c_str());
    m_pTransport->releaseReply(std::move(answer));
    return !responseFailed();
}

int CTARNProxyOnline::loadProxyList()
{
    if (!m_pTransport)
        return -1;
    SWebAction action;
    action.name = kGetProxyList;
    std::unique_ptr<SWebAction> answer = m_pTransport->send(action);
    if (!answer)
        return -1;
    const std::string text = answer->hasData ? answer->data : std::string();
    m_pTransport->releaseReply(std::move(answer));
    if (responseFailed())
        return -1;
    clearList();
    for (const SProxyListEntry& entry : parseProxyList(text))
    {
        auto* proxy = new CTARNProxyOnline(entry.host, entry.name, entry.port, entry.secure);
        proxy->setContext(m_pContext);
        m_vProxies.push_back(proxy);
    }
    return static_cast<int>(m_vProxies.size());
}

int CTARNProxyOnline::getPingTime()
{
    if (!m_pPing)
        return -1;
    return m_pPing->ping(true) > 0 ? static_cast<int>(m_pPing->getAverage()) : -1;
}

int CTARNProxyOnline::getWebPortTime()
{
    return CWebClient::checkWebPort(m_uAddress, static_cast<uint16_t>(std::atoi(m_sPort.c_str())));
}

bool CTARNProxyOnline::responseFailed()
{
    const long code = m_pTransport ? m_pTransport->getResponseCode() : -1;
    if (code >= 200 && code <= 299)
        return false;
    std::printf("FAIL: response code = %ld\n", code);
    return true;
}
} // namespace NetConsoleSpace
