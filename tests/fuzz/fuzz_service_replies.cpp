// Fuzz target of what the online-service client reads from outside: the
// first byte picks the reader, the rest is its input.
// - even: an ICMP datagram, the answer to an echo of the echo service and of
//   the ping record; an answer is never longer than its buffer and never
//   counts more echoes than were sent.
// - odd: a reply text of the service, answered by a proxy to the login, the
//   pre-connect, the generic action and a standard request, and the same
//   bytes as a server table to ping; the pre-connect record always ends done
//   with its text fields terminated, and every reply keeps its bounds; the
//   same text read as a proxy list gives at most one proxy a line, secure
//   exactly on port "443".
#include "online/InetServiceThread.h"
#include "online/PingRecord.h"
#include "online/ProxyList.h"
#include "online/Preconnect.h"

#include "platform/win/IcmpApi.h"
#include "platform/win/Time.h"
#include "platform/win/Winsock.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "ProxyListCheck.h"

namespace
{
// A network that answers every wait at once with the fuzzed datagram.
class CFuzzNetwork : public win::IIcmpNetwork
{
public:
    std::vector<uint8_t> datagram;

    std::unique_ptr<win::IIcmpSocket> openIcmpSocket() override { return std::make_unique<CSocket>(*this); }

private:
    class CSocket : public win::IIcmpSocket
    {
    public:
        explicit CSocket(CFuzzNetwork& network) : m_network(network) {}
        bool sendTo(uint32_t, const void*, size_t) override { return true; }
        int waitReadable(int32_t, int32_t) override
        {
            win::clock().sleep(1);
            return 1;
        }
        int receive(void* buffer, size_t capacity) override
        {
            const size_t length = std::min(capacity, m_network.datagram.size());
            if (length)
                std::memcpy(buffer, m_network.datagram.data(), length);
            return static_cast<int>(length);
        }

    private:
        CFuzzNetwork& m_network;
    };
};

class CReplyProxy : public NetConsoleSpace::CBaseTarnProxy
{
public:
    std::string reply;
    std::vector<CBaseTarnProxy*> empty;

    bool connect(bool, bool, bool) override { return true; }
    void disconnect() override {}
    bool request(const std::string&, const std::string&, std::string& out, const std::string&) override
    {
        out = reply;
        return true;
    }
    int loadProxyList() override { return 1; }
    const std::vector<CBaseTarnProxy*>& getProxyList() override { return empty; }
    int getPingTime() override { return -1; }
    int getWebPortTime() override { return 1; }
    std::string getName() override { return "fuzz"; }
    std::string getHost() override { return "fuzz"; }
    std::string getPort() override { return "443"; }
    uint32_t getAddress(uint32_t& out) override { return out = 0; }
    bool responseFailed() override { return false; }
};

// A directory whose one listed proxy answers the fuzzed text.
class CReplyDirectory : public CReplyProxy
{
public:
    explicit CReplyDirectory(const std::string& text)
    {
        m_listed.reply = text;
        m_list.push_back(&m_listed);
    }
    const std::vector<CBaseTarnProxy*>& getProxyList() override { return m_list; }

private:
    CReplyProxy m_listed;
    std::vector<CBaseTarnProxy*> m_list;
};

void fuzzDatagram(const uint8_t* data, size_t size)
{
    CFuzzNetwork network;
    network.datagram.assign(data, data + size);
    win::IIcmpNetwork* previous = win::setIcmpNetwork(&network);

    HANDLE handle = IcmpCreateFile();
    const char request[] = "Data Buffer";
    uint8_t buffer[sizeof(ICMP_ECHO_REPLY) + sizeof(request)];
    if (IcmpSendEcho(handle, 1, request, sizeof(request), nullptr, buffer, sizeof(buffer), 5) == 1)
    {
        ICMP_ECHO_REPLY reply;
        std::memcpy(&reply, buffer, sizeof(reply));
        check(reply.DataSize <= sizeof(request));
    }
    IcmpCloseHandle(handle);

    InetService::SPingRecord record(1);
    record.setEchoCount(2);
    check(record.ping(true) <= 2);
    check(record.pingIcmp() <= 2);
    win::setIcmpNetwork(previous);
}

void fuzzReply(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CFuzzNetwork network; // silent servers: every datagram is the fuzzed text
    network.datagram.assign(data, data + size);
    win::IIcmpNetwork* previous = win::setIcmpNetwork(&network);
    const win::HostLookup lookup = win::setHostLookup([](const char*, win::SHostEntry&) { return false; });
    {
        InetService::CInetServiceThread service;
        service.setProxyFactory([&text](int32_t, const std::string&, const std::string&, const std::string&, bool)
                                    -> std::unique_ptr<NetConsoleSpace::CBaseTarnProxy> {
            return std::make_unique<CReplyDirectory>(text);
        });
        service.setRequest(InetService::STATE_READY, nullptr, 0);
        service.postMessage(0, 0, nullptr);
        InetService::CPreconnectQuery query;
        query.post(service, "serverId=1");
        const std::string action = "MS_ACTION=DATA/X&MS_DATA=" + text.substr(0, 200);
        service.postMessage(58, static_cast<uint32_t>(action.size()), action.data());
        service.postMessage(6, 0, nullptr);
        service.postMessage(50, static_cast<uint32_t>(std::min<size_t>(size, 4000)), data);
        for (int i = 0; i < 40; ++i)
            service.step();
        check(query.isDone());
        const InetService::SPreconnectData& record = query.record();
        check(strnlen(record.fullMissionName, sizeof(record.fullMissionName)) < sizeof(record.fullMissionName));
        check(strnlen(record.password, sizeof(record.password)) < sizeof(record.password));
        check(strnlen(record.missionFlags, sizeof(record.missionFlags)) < sizeof(record.missionFlags));
        std::vector<InetService::SServiceReply> replies;
        service.takeReplies(replies);
        check(replies.size() <= InetService::CInetServiceThread::kMaxReplies);
        for (const InetService::SServiceReply& reply : replies)
            check(reply.length() >= 0 && (reply.length() == 0) == (reply.data() == nullptr));
    }
    win::setHostLookup(lookup);
    win::setIcmpNetwork(previous);

    checkProxyList(text);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static win::CManualClock clock;
    static bool installed = (win::setClock(&clock), true);
    (void)installed;
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0)
        fuzzDatagram(data + 1, size - 1);
    else
        fuzzReply(data + 1, size - 1);
    return 0;
}
