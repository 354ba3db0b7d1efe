#pragma once
// CMasterService: a master service of our own on 127.0.0.1, an HTTP server
// (cpp-httplib) that answers the frontend's form posts in the frontend's
// codec (online/WebCodec.h). It answers what a login, a hosted server's
// registration and reports, the server list and a pre-connect need, keeps
// the registered servers, and answers every other verb "STATUS=1". It holds
// its clients to its bounds (ServiceLimits.h): a slow or large client is
// dropped in time and never keeps it from answering the others, and it
// keeps no field of a request that it does not read. A test may script the
// answer of a verb and read the requests it got. Started by the
// constructor, stopped by the destructor.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/common/VarValues.h"
#include "tools/master/ServiceLimits.h"

namespace httplib
{
class ContentReader;
struct Request;
struct Response;
} // namespace httplib

namespace master
{
class CGuardedServer;

// Reply statuses of the service's own refusals.
constexpr int STATUS_NO_LOGIN = 10012;      // a login without a name
constexpr int STATUS_NO_SESSION = 10013;    // a verb whose session the service did not give
constexpr int STATUS_NO_SERVER = 10022;     // a server id it does not list
constexpr int STATUS_WRONG_PASSWORD = 10023; // a protected server's password does not match

// A hosted server not heard from (registration, report, keep-alive) for
// this long is no longer listed.
constexpr uint32_t SERVER_SILENCE_MS = 90000;

class CMasterService
{
public:
    struct SRequest
    {
        std::string path;
        std::string userAgent;
        bool expectHeader = false;
        std::vector<std::string> fields; // form field names, in order
        std::string verb;
        bool hasBody = false;
        std::string encodedBody;
        std::string body; // decoded
        bool hasLog = false;
        std::string log; // as sent: base64 of the deflated file
    };
    struct SAnswer
    {
        int status = 200;
        std::string text;
        bool raw = false; // text goes out as it stands, not encoded
    };

    // Whether every request is kept, whole, for requests(): a test's
    // service keeps them, the program none.
    enum class ERequestLog
    {
        KEEP,
        NONE,
    };

    // Port 0 takes any free one; port() is -1 when the port was not free.
    explicit CMasterService(int port = 0, ERequestLog log = ERequestLog::KEEP,
                            const SServiceLimits& limits = SServiceLimits());
    ~CMasterService();
    CMasterService(const CMasterService&) = delete;
    CMasterService& operator=(const CMasterService&) = delete;

    int port() const { return m_iPort; }
    std::string portText() const { return std::to_string(m_iPort); }

    // Each request's verb and the status of its answer to the standard
    // output, one line each (never a body: they carry sessions and hashes).
    void setTrace(bool trace) { m_bTrace = trace; }

    // From now on the verb gets this answer (HTTP status and text).
    void script(const std::string& verb, const SAnswer& answer);
    // Every request so far, with the fields it carried (none without
    // ERequestLog::KEEP).
    std::vector<SRequest> requests();
    // Connections being served now.
    int connections() const;
    // The servers listed now, as "ONLINE/GETSERVERLIST" rows.
    SUVarValuesTable listServers();

    // The answer to a verb with its decoded body from that address, as the
    // service gives it (the text before the codec). Any thread.
    std::string answer(const std::string& verb, const std::string& body, const std::string& from = "127.0.0.1");
    // Whether the service reads the verb's body to answer it: the bodies of
    // other verbs are never kept (but by ERequestLog::KEEP).
    static bool answers(const std::string& verb);

private:
    using Answerer = std::string (*)(CMasterService& service, const SUVarValues& body, const std::string& from);
    struct SAnswerer
    {
        const char* verb;
        Answerer answer;
    };
    // The verbs the service answers and how; "STATUS=1" for any other.
    static const std::vector<SAnswerer>& answerers();
    static Answerer answererOf(const std::string& verb);

    // One form post: its fields as they stream in, its answer.
    void serve(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& content);
    void trace(const std::string& line);

    struct SServer
    {
        std::string id;
        std::string session; // the session that registered it
        SUVarValues fields;  // the registration and every report merged
        uint32_t heard = 0;  // tick count of the last word from it
    };

    std::string login(const SUVarValues& body);
    std::string personages(const SUVarValues& body);
    // A registration names the server; its address is the sender's when
    // it names none.
    std::string registerServer(const SUVarValues& body, const std::string& from);
    std::string updateServer(const SUVarValues& body, bool report);
    std::string unregisterServer(const SUVarValues& body);
    std::string serverList();
    std::string preconnect(const SUVarValues& body);
    // The user of a session this service gave; empty for any other.
    std::string userOf(const SUVarValues& body) const;
    SServer* serverOfSession(const std::string& session);
    void dropSilentServers();

    CGuardedServer* m_pServer; // owned
    int m_iPort = -1;
    const bool m_bKeepRequests;
    void* m_pThread; // the listening thread (std::thread), owned
    std::mutex m_mutex;
    std::map<std::string, SAnswer> m_scripted;
    std::vector<SRequest> m_requests;
    std::map<std::string, std::string> m_sessions; // session -> login
    std::vector<SServer> m_servers;
    bool m_bTrace = false;
    uint32_t m_uNextSession = 1;
    uint32_t m_uNextServer = 1;
};

// The personage id the service gives a login: the login and "-1", cut to the
// 36 characters an id field holds.
std::string personageIdOf(const std::string& login);
} // namespace master
