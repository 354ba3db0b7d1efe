#pragma once
// CBaseTarnProxy: the interface of every service proxy, an endpoint that
// answers service verbs with key/value reply texts. The online-service
// thread sends every verb through one; it never talks to the service itself.
//
// SProxyContext: what the proxies of one path (main or career) share. The
// service thread makes and destroys it; every proxy of the path points to it.
#include "platform/common/MemStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NetConsoleSpace
{
// Proxy kinds, as the service thread gives them (its mode for the main path).
enum EProxyKind : int32_t
{
    PROXY_ONLINE = 0,
    PROXY_OFFLINE = 1,
};

struct SProxyContext
{
    int32_t kind = PROXY_ONLINE;
    // Names the user's folder of saved flight logs; set by the offline proxy.
    std::string accountKey;
    // Statistics-log data kept between the parts of one log.
    CMemStream logStream;
};

class CBaseTarnProxy
{
public:
    virtual ~CBaseTarnProxy() = default;

    // True when the proxy is ready to take requests.
    virtual bool connect(bool tryPing, bool tryWebPort, bool checkHost) = 0;
    virtual void disconnect() = 0;
    // Sends one verb with its key/value body (and the log file to upload, ""
    // for none); reply receives the reply's key/value text. False when the
    // call failed; reply then holds whatever arrived.
    virtual bool request(const std::string& verb, const std::string& body, std::string& reply,
                         const std::string& logFile) = 0;
    // Number of proxies listed, or -1.
    virtual int loadProxyList() = 0;
    // The list loadProxyList filled; the proxy keeps owning its entries.
    virtual const std::vector<CBaseTarnProxy*>& getProxyList() = 0;
    // Milliseconds, or -1.
    virtual int getPingTime() = 0;
    virtual int getWebPortTime() = 0;
    virtual std::string getName() = 0;
    virtual std::string getHost() = 0;
    virtual std::string getPort() = 0;
    // IPv4 address in network byte order, written to out and returned.
    virtual uint32_t getAddress(uint32_t& out) = 0;
    // True when the last response did not succeed.
    virtual bool responseFailed() = 0;

    // Set by the creator right after making the proxy, before connect.
    void setContext(SProxyContext* context) { m_pContext = context; }
    SProxyContext* getContext() const { return m_pContext; }

    // Appends the file's bytes to the context's log stream, which part 0
    // empties first; the file is deleted afterwards when asked. A file that
    // cannot be opened adds nothing and stays. Always true.
    bool appendFileToStream(const std::string& path, int partId, bool deleteAfter);
    // Replaces the file by the whole log stream (a new file renamed over
    // it); false, with the old file kept, when it cannot be written.
    bool writeStreamToFile(const std::string& path);

protected:
    SProxyContext* m_pContext = nullptr; // not owned
};
} // namespace NetConsoleSpace
