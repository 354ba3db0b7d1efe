#pragma once
// CTARNProxyOnline: a proxy that sends each verb to one frontend host over
// HTTP or HTTPS (CWebClient), lists the service's further proxies, and keeps
// the parts of a statistics log that did not reach the service so that they
// go out again in front of the next part.
#include "online/BaseTarnProxy.h"
#include "online/PingRecord.h"
#include "online/WebClient.h"

#include "platform/common/VarValues.h"

#include <memory>

namespace NetConsoleSpace
{
class CTARNProxyOnline : public CBaseTarnProxy
{
public:
    // An empty port means "443" when secure, "80" otherwise.
    CTARNProxyOnline(const std::string& host, const std::string& name, const std::string& port, bool secure);
    ~CTARNProxyOnline() override;

    bool connect(bool tryPing, bool tryWebPort, bool checkHost) override;
    void disconnect() override;
    bool request(const std::string& verb, const std::string& body, std::string& reply,
                 const std::string& logFile) override;
    int loadProxyList() override;
    const std::vector<CBaseTarnProxy*>& getProxyList() override { return m_vProxies; }
    int getPingTime() override;
    int getWebPortTime() override;
    std::string getName() override { return m_sName; }
    std::string getHost() override { return m_sHost; }
    std::string getPort() override { return m_sPort; }
    uint32_t getAddress(uint32_t& out) override { return out = m_uAddress; }
    bool responseFailed() override;

    bool isSecure() const { return m_bSecure; }
    CWebClient* transport() { return m_pTransport.get(); }

    // True when a verb may travel over this proxy's transport: the login and
    // every verb carrying a session go only over verified TLS, or to a
    // loopback address.
    bool mayCarry(const std::string& verb, const SUVarValues& values) const;

private:
    void clearList();

    uint32_t m_uAddress = 0;
    std::string m_sHost;
    std::string m_sName;
    std::vector<CBaseTarnProxy*> m_vProxies; // owned
    std::unique_ptr<CWebClient> m_pTransport;
    std::unique_ptr<InetService::SPingRecord> m_pPing;
    bool m_bSecure = false;
    std::string m_sPort;
};
} // namespace NetConsoleSpace
