// The choice of the proxy that serves a verb. Ordinary verbs go through the
// main proxy, picked from the proxy list of the first configured endpoint
// that answers; offline statistics and career verbs go through the career
// proxy of an offline directory. A choice holds while its proxy connects.
#include "online/InetServiceThread.h"

#include "online/CareerVerbs.h"

namespace InetService
{
namespace
{
constexpr const char* kSendStatOffline = "MASTER/SENDSTATOFFLINE";
constexpr const char* kSecurePort = "443";
constexpr int kWebPortTries = 3;
} // namespace

using NetConsoleSpace::CBaseTarnProxy;

std::unique_ptr<CBaseTarnProxy> CInetServiceThread::createProxy(int32_t kind, const std::string& host,
                                                                const std::string& name, const std::string& port,
                                                                bool secure)
{
    if (!m_proxyFactory)
        return nullptr;
    return m_proxyFactory(kind, host, name, port, secure);
}

// The career test comes first, so these verbs never depend on a configured endpoint being
// reachable.
CBaseTarnProxy* CInetServiceThread::proxyForVerb(const std::string& verb)
{
    if (verb == kSendStatOffline || NetConsoleSpace::isCareerAction(verb))
        return getCareerProxy();
    return getMainProxy();
}

// Reconnects the current main proxy or forgets it; the pointer is cleared, not deleted.
bool CInetServiceThread::checkMainProxy()
{
    if (!m_pMainProxy)
        return false;
    if (m_pMainProxy->connect(m_iTryPing == 1, m_iTryWebPort == 1, false))
        return true;
    // Its directory proxy owns it; it goes with that one.
    m_pMainProxy = nullptr;
    return false;
}

bool CInetServiceThread::checkDirectoryProxy()
{
    if (!m_pDirectoryProxy)
        return false;
    if (m_pDirectoryProxy->connect(m_iTryPing == 1, m_iTryWebPort == 1, true))
        return true;
    // Destroying the directory proxy also ends the proxies it owns, so m_pMainProxy must already
    // be null; getMainProxy sees to that by calling checkMainProxy first.
    m_pDirectoryProxy.reset();
    return false;
}

// Tries the configured endpoints in order and stops at the first that connects and loads its list.
// On false, m_pDirectoryProxy is null. m_vPorts must hold a port for each host.
bool CInetServiceThread::openDirectoryProxy()
{
    for (size_t i = 0; i < m_vHosts.size(); ++i)
    {
        const std::string& port = m_vPorts[i];
        m_pDirectoryProxy = createProxy(m_iMode.load(), m_vHosts[i], kDirectoryProxyName, port, port == kSecurePort);
        if (!m_pDirectoryProxy)
            continue;
        // The context is made once and reused by later directory proxies, which receive a plain
        // pointer to it.
        if (!m_pMainContext)
        {
            m_pMainContext = std::make_unique<NetConsoleSpace::SProxyContext>();
            m_pMainContext->kind = m_iMode.load();
        }
        m_pDirectoryProxy->setContext(m_pMainContext.get());
        if (!checkDirectoryProxy())
            continue;
        if (m_pDirectoryProxy->loadProxyList() != -1)
            return true;
        m_pDirectoryProxy->disconnect();
        m_pDirectoryProxy.reset();
    }
    return false;
}

// Gives a proxy's time, or -1 for unusable. A ping that succeeds settles it; the web port is tried
// only when pinging is off or failed. With both tests off the result is -1 for any proxy.
int CInetServiceThread::measureProxy(CBaseTarnProxy& proxy)
{
    if (m_iTryPing == 1)
    {
        const int ping = proxy.getPingTime();
        if (ping != -1)
            return ping;
    }
    if (m_iTryWebPort != 1)
        return -1;
    // The best of three; the first must succeed.
    int best = proxy.getWebPortTime();
    if (best == -1)
        return -1;
    for (int i = 1; i < kWebPortTries; ++i)
    {
        const int time = proxy.getWebPortTime();
        // A failed later try is ignored: times of 80, -1 and 60 give 60.
        if (time != -1 && time < best)
            best = time;
    }
    return best;
}

// Needs a directory proxy, which getMainProxy ensures. The result points into that proxy's list
// and may be null.
CBaseTarnProxy* CInetServiceThread::chooseMainProxy()
{
    const std::vector<CBaseTarnProxy*>& list = m_pDirectoryProxy->getProxyList();
    CBaseTarnProxy* chosen = nullptr;
    if (!m_sForcedProxyHost.empty())
    {
        // The last listed proxy on that host, untested.
        for (CBaseTarnProxy* proxy : list)
            if (proxy && proxy->getHost() == m_sForcedProxyHost)
                chosen = proxy;
        return chosen;
    }
    uint32_t best = 0;
    for (CBaseTarnProxy* proxy : list)
    {
        if (!proxy)
            continue;
        const int measure = measureProxy(*proxy);
        if (measure == -1)
            continue;
        // Compared unsigned; an equal measure keeps the earlier proxy.
        const uint32_t time = static_cast<uint32_t>(measure);
        // Testing chosen first lets the initial best of 0 mean nothing yet. With measures 50, 30
        // and 30 the second proxy wins, and the third is not even connected.
        if (chosen && time >= best)
            continue;
        // A faster proxy that fails to connect or lists nothing leaves the earlier choice
        // standing.
        if (proxy->connect(m_iTryPing == 1, m_iTryWebPort == 1, true) && proxy->loadProxyList() >= 1)
        {
            chosen = proxy;
            best = time;
        }
    }
    return chosen;
}

void CInetServiceThread::postConnectFailure()
{
    postReply(SServiceReply(MIST_CONNECT, MIS_REQUEST_FAILED));
}

// Returns the proxy in use while it still connects, else chooses anew from the directory, opening
// one if needed. Each null return has posted a connect failure, so the caller need not post that
// one itself.
CBaseTarnProxy* CInetServiceThread::getMainProxy()
{
    if (checkMainProxy())
        return m_pMainProxy;
    if (m_pDirectoryProxy)
        checkDirectoryProxy();
    if (!m_pDirectoryProxy && !openDirectoryProxy())
    {
        postConnectFailure();
        return nullptr;
    }
    m_pMainProxy = chooseMainProxy();
    // Only disconnected, not reset: it owns the proxy just chosen, and its list serves the next
    // choice.
    m_pDirectoryProxy->disconnect();
    if (m_pMainProxy && m_pMainProxy->connect(m_iTryPing == 1, m_iTryWebPort == 1, false))
        return m_pMainProxy;
    m_pMainProxy = nullptr;
    postConnectFailure();
    return nullptr;
}

// Unlike getMainProxy, this keeps a found proxy without reconnecting it, measures nothing and
// posts no reply on failure.
CBaseTarnProxy* CInetServiceThread::getCareerProxy()
{
    if (m_pCareerProxy)
        return m_pCareerProxy;
    if (!m_pCareerDirectoryProxy)
    {
        m_pCareerDirectoryProxy = createProxy(m_iCareerKind, "", "", "", true);
        if (!m_pCareerDirectoryProxy)
            return nullptr;
        if (!m_pCareerContext)
        {
            m_pCareerContext = std::make_unique<NetConsoleSpace::SProxyContext>();
            m_pCareerContext->kind = NetConsoleSpace::PROXY_OFFLINE;
        }
        m_pCareerDirectoryProxy->setContext(m_pCareerContext.get());
    }
    // The first proxy that connects and loads at least one entry is taken. If none does, the
    // directory proxy stays and the next call walks its list again.
    for (CBaseTarnProxy* proxy : m_pCareerDirectoryProxy->getProxyList())
    {
        if (proxy && proxy->connect(m_iTryPing == 1, m_iTryWebPort == 1, true) && proxy->loadProxyList() >= 1)
        {
            m_pCareerProxy = proxy;
            break;
        }
    }
    return m_pCareerProxy;
}
} // namespace InetService
