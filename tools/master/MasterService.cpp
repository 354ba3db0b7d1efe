/*
 * Answers the game's master requests from memory: logins, pilots and the list of registered
 * servers. serve() streams a request's fields into a CFormFields, decodes the body, takes a
 * scripted answer or the one its verb has in answerers(), and sends it. A client logs in first,
 * because registrations and reports are found by the session it gets. Requests run on several
 * threads, so sessions, servers, scripts and kept requests share m_mutex; the verb methods take it
 * themselves, while userOf(), serverOfSession() and dropSilentServers() expect it held.
 */
#include "tools/master/MasterService.h"

#include "tools/master/FormFields.h"
#include "tools/master/GuardedServer.h"

#include "online/WebClient.h"
#include "online/WebCodec.h"
#include "platform/win/Time.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace master
{
namespace
{
constexpr size_t kIdField = 36;
// Counts sleeps of at least a millisecond each, so the real wait can be longer.
constexpr int kStartWaitMs = 2000;

// A missing key reads as an empty string, so callers cannot tell it from an empty value.
std::string text(const SUVarValues& record, const char* key)
{
    const SUVarVal* value = record.find(key);
    return value ? value->getString() : std::string();
}

// The keys of a registration or report that the list and a pre-connect
// give out, as the game reads them.
const char* const kListedKeys[] = {"serverId", "serverName", "ip", "port", "downloaderPort", "missionName",
                                   "isDogfight", "protected", "currTotalClients", "maxClients", "serverState"};
// What a report changes: the server's state and mission. Its name,
// address, ports and kind stay those of its registration.
const char* const kReportedKeys[] = {"missionName", "fullMissionName", "missionCrc", "hmap", "missionType",
                                     "serverState", "coalitionList", "protected", "password", "missionFlags",
                                     "preset", "postMissionTime", "currTotalClients", "playersTable"};
} // namespace

// The login is cut to 34 characters so that the id with its "-1" stays within 36: "Pilot" gives
// "Pilot-1", and a login of 40 characters gives an id of 36.
std::string personageIdOf(const std::string& login)
{
    std::string id = login.substr(0, kIdField - 2) + "-1";
    return id;
}

CMasterService::CMasterService(int port, ERequestLog log, const SServiceLimits& limits)
    : m_pServer(new CGuardedServer(limits,
                                   [this](const std::string& address, ERefusal refusal) {
                                       trace(address + ": " + describe(refusal));
                                   })),
      m_bKeepRequests(log == ERequestLog::KEEP), m_pThread(nullptr)
{
    // Registered with a content reader, so httplib hands the body over in pieces and serve() can
    // refuse it midway instead of after it is all in memory.
    m_pServer->Post(NetConsoleSpace::CWebClient::kPath,
                    [this](const httplib::Request& request, httplib::Response& response,
                           const httplib::ContentReader& content) { serve(request, response, content); });
    m_iPort = m_pServer->bindLoopback(port);
    // Without a port no thread is started; the object still exists, and its destructor copes with
    // the null thread.
    if (m_iPort <= 0)
        return;
    // listen_after_bind() blocks until the server stops, so it needs a thread. The loop below
    // holds the constructor back until the server runs or the wait is used up.
    m_pThread = new std::thread([this] { m_pServer->listen_after_bind(); });
    for (int i = 0; i < kStartWaitMs && !m_pServer->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

CMasterService::~CMasterService()
{
    // The order matters: the join would never end while the server listens, and the thread uses
    // the server until it has ended, so the delete comes last.
    m_pServer->stopServing();
    if (auto* thread = static_cast<std::thread*>(m_pThread))
    {
        thread->join();
        delete thread;
    }
    delete m_pServer;
}

int CMasterService::connections() const
{
    return m_pServer->connections();
}

void CMasterService::trace(const std::string& line)
{
    if (!m_bTrace)
        return;
    std::printf("%s\n", line.c_str());
    // Flushed line by line, so a reader on a pipe sees a line when it happens.
    std::fflush(stdout);
}

void CMasterService::serve(const httplib::Request& request, httplib::Response& response,
                           const httplib::ContentReader& content)
{
    // answers() tells the form which verbs have their body read, so the table in answerers() also
    // decides which size bound a body gets.
    CFormFields form(m_pServer->limits(), m_bKeepRequests, &CMasterService::answers);
    bool whole = true;
    if (request.is_multipart_form_data())
        whole = content([&form](const httplib::MultipartFormData& field) { return form.begin(field.name); },
                        [&form](const char* data, size_t size) { return form.add(data, size); });
    else // no fields: read to its end all the same, within the bound of one
        whole = form.begin("") && content([&form](const char* data, size_t size) { return form.add(data, size); });
    ERefusal refusal = ERefusal::FIELD_TOO_LARGE;
    // Asked before whole, because a refusal by the form also makes the reader return false and
    // would otherwise be answered as a body that broke off.
    if (form.refused(refusal))
    {
        trace(request.remote_addr + ": " + describe(refusal));
        response.status = statusOf(refusal);
        return;
    }
    if (!whole) // the body broke off: too large or too slow, or the client went
    {
        ERefusal brokeOff = ERefusal::BODY_TOO_LARGE;
        // The stream knows whether size or time ended the body; any other end gets 400. Nothing is
        // traced here, since the server reports those refusals after the request.
        response.status = CGuardedServer::brokenOffHere(brokeOff) ? statusOf(brokeOff) : 400;
        return;
    }

    SRequest record;
    record.path = request.path;
    record.userAgent = request.get_header_value("User-Agent");
    record.expectHeader = request.has_header("Expect");
    // Without a multipart form the nameless field would show up among the names.
    if (request.is_multipart_form_data())
        record.fields = form.names();
    record.verb = form.verb();
    record.hasBody = form.has(kBodyField);
    // Empty when the form did not keep the body. That happens for a verb with no entry in
    // answerers(), whose answer does not look at the body.
    record.encodedBody = form.value(kBodyField);
    if (record.hasBody)
        NetConsoleSpace::decodeWebText(record.encodedBody, record.body);
    record.hasLog = form.has(kLogField);
    record.log = form.value(kLogField);

    SAnswer answer;
    bool scripted = false;
    {
        // The scripted answer is copied and the lock released before answer() is called: the verb
        // methods lock the same mutex, which is not recursive.
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_scripted.find(record.verb);
        if (found != m_scripted.end())
        {
            answer = found->second;
            scripted = true;
        }
    }
    if (!scripted)
        answer.text = this->answer(record.verb, record.body, request.remote_addr);
    // Parsed again just for the trace line; an answer without STATUS is shown as answered.
    const SUVarValues reply(answer.text);
    trace(record.verb + (reply.hasvalue("STATUS") ? ": STATUS=" + text(reply, "STATUS") : std::string(": answered")));
    response.status = answer.status;
    response.set_content(answer.raw ? answer.text : NetConsoleSpace::encodeWebText(answer.text), "text/plain");
    if (m_bKeepRequests)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Moved last, because the trace above still uses the verb.
        m_requests.push_back(std::move(record));
    }
}

// A later script for the same verb replaces the earlier one and goes ahead of the built-in answer.
void CMasterService::script(const std::string& verb, const SAnswer& answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripted[verb] = answer;
}

std::vector<CMasterService::SRequest> CMasterService::requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy made under the lock, so the caller can walk it while new requests arrive.
    return m_requests;
}

SUVarValuesTable CMasterService::listServers()
{
    // Goes through the same answer a client gets, so silent servers are dropped here too and the
    // rows hold just the listed keys.
    return SUVarValuesTable(SUVarValues(serverList())["list"].getString());
}

// A verb added here is answered and, through answers(), has its body kept by the form. The table
// is built at the first call, which C++ makes once even when threads race for it.
const std::vector<CMasterService::SAnswerer>& CMasterService::answerers()
{
    static const std::vector<SAnswerer> table = {
        {"MASTER/GETPROXYLIST",
         [](CMasterService& service, const SUVarValues&, const std::string&) {
             // Names this service itself as the one proxy, with the port it was bound to.
             return "127.0.0.1:" + service.portText() + ";Local\n";
         }},
        {"MASTER/LOGIN",
         [](CMasterService& service, const SUVarValues& body, const std::string&) { return service.login(body); }},
        {"MASTER/GETPERSONAGES",
         [](CMasterService& service, const SUVarValues& body, const std::string&) { return service.personages(body); }},
        {"ONLINE/REGISTERONPROXY",
         [](CMasterService& service, const SUVarValues& body, const std::string& from) {
             return service.registerServer(body, from);
         }},
        {"ONLINE/NOTIFYSERVER",
         [](CMasterService& service, const SUVarValues& body, const std::string&) {
             // The flag parts the two verbs: a notify changes the server's fields, a keep-alive
             // merely renews the time it was last heard.
             return service.updateServer(body, true);
         }},
        {"ONLINE/KEEPALIVESERVER",
         [](CMasterService& service, const SUVarValues& body, const std::string&) {
             return service.updateServer(body, false);
         }},
        {"ONLINE/UNREGISTERONPROXY",
         [](CMasterService& service, const SUVarValues& body, const std::string&) {
             return service.unregisterServer(body);
         }},
        {"ONLINE/GETSERVERLIST",
         [](CMasterService& service, const SUVarValues&, const std::string&) { return service.serverList(); }},
        {"ONLINE/GETONSERVERBANSTATE",
         [](CMasterService&, const SUVarValues& body, const std::string&) {
             SUVarValues answer;
             answer["STATUS"] = 1;
             answer["serverId"] = text(body, "serverId");
             answer["state"] = 1; // nobody is banned here
             return answer.getString();
         }},
        {"ONLINE/PRECONNECTSERVER",
         [](CMasterService& service, const SUVarValues& body, const std::string&) { return service.preconnect(body); }},
    };
    return table;
}

CMasterService::Answerer CMasterService::answererOf(const std::string& verb)
{
    for (const SAnswerer& entry : answerers())
        if (verb == entry.verb)
            return entry.answer;
    return nullptr;
}

bool CMasterService::answers(const std::string& verb)
{
    return answererOf(verb) != nullptr;
}

std::string CMasterService::answer(const std::string& verb, const std::string& bodyText, const std::string& from)
{
    const Answerer answerer = answererOf(verb);
    // A verb without an entry gets the same status 1 that successful answers carry.
    return answerer ? answerer(*this, SUVarValues(bodyText), from) : statusOnlyText(1);
}

std::string CMasterService::login(const SUVarValues& body)
{
    const std::string name = text(body, "login");
    if (name.empty())
        return statusOnlyText(STATUS_NO_LOGIN);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The counter keeps sessions of this service apart, and the port those of services running
    // side by side: counter 7 on port 8000 gives "s7-8000". A second login by the same name gets a
    // session of its own.
    const std::string session = "s" + std::to_string(m_uNextSession++) + "-" + std::to_string(m_iPort);
    m_sessions[session] = name;
    SUVarValues answer;
    answer["STATUS"] = 1;
    answer["sessionId"] = session;
    answer["userId"] = name;
    answer["nickNameColor"] = 0;
    // No lists to replace and no data packages to compare: the game plays
    // with what it has.
    answer["list"] = "";
    answer["configList"] = "";
    answer["mapList"] = "";
    answer["packList"] = "";
    return answer.getString();
}

// Call with m_mutex held. An empty result can stand for no session because login() refuses an
// empty name.
std::string CMasterService::userOf(const SUVarValues& body) const
{
    const auto found = m_sessions.find(text(body, "sessionId"));
    return found == m_sessions.end() ? std::string() : found->second;
}

std::string CMasterService::personages(const SUVarValues& body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string user = userOf(body);
    if (user.empty())
        return statusOnlyText(STATUS_NO_SESSION);
    SUVarValuesTable list;
    // Index -1 adds a row and returns it, as in serverList(). The user has this one pilot, named
    // after the login.
    SUVarValues& pilot = list[-1];
    pilot["id"] = personageIdOf(user);
    pilot["nickName"] = user;
    SUVarValues answer;
    answer["STATUS"] = 1;
    answer["personageCount"] = 1;
    answer["personages"] = list.getString();
    answer["currentPersonageId"] = personageIdOf(user);
    answer["currentPersonageNick"] = user;
    return answer.getString();
}

// Call with m_mutex held, and use the pointer before the lock goes or m_servers changes.
CMasterService::SServer* CMasterService::serverOfSession(const std::string& session)
{
    for (SServer& server : m_servers)
        if (server.session == session)
            return &server;
    return nullptr;
}

std::string CMasterService::registerServer(const SUVarValues& body, const std::string& from)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string session = text(body, "sessionId");
    if (userOf(body).empty())
        return statusOnlyText(STATUS_NO_SESSION);
    // A session has at most one server. Registering again keeps the server's id but replaces all
    // its fields, those changed by reports included.
    SServer* server = serverOfSession(session);
    if (!server)
    {
        m_servers.push_back(SServer{std::to_string(m_uNextServer++), session, SUVarValues(), 0});
        server = &m_servers.back();
    }
    server->fields = body;
    // The session stays in its own member and out of the fields that answers are made from. The id
    // is set after the copy, so a serverId sent by the client does not count.
    server->fields.removeValue("sessionId");
    server->fields["serverId"] = server->id;
    // A server that does not know its own address is reached where it
    // registered from.
    if (text(body, "ip").empty())
        server->fields["ip"] = from;
    server->heard = timeGetTime();
    SUVarValues answer;
    answer["STATUS"] = 1;
    answer["serverId"] = server->id;
    return answer.getString();
}

std::string CMasterService::updateServer(const SUVarValues& body, bool report)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SServer* server = serverOfSession(text(body, "sessionId"));
    if (!server)
        return statusOnlyText(STATUS_NO_SERVER);
    if (report)
        for (const char* key : kReportedKeys)
            if (const SUVarVal* value = body.find(key))
                server->fields[key] = value->getString();
    server->heard = timeGetTime();
    return statusOnlyText(1);
}

std::string CMasterService::unregisterServer(const SUVarValues& body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string session = text(body, "sessionId");
    for (auto it = m_servers.begin(); it != m_servers.end(); ++it)
        if (it->session == session)
        {
            m_servers.erase(it);
            // The erase made the iterator invalid, so the loop must end here; a session has no
            // second server to look for.
            break;
        }
    // Also the answer when the session had no server, so unregistering twice does no harm.
    return statusOnlyText(1);
}

// Call with m_mutex held. It runs when a list or a pre-connect is asked for, so a silent server
// that reports again before that is still known.
void CMasterService::dropSilentServers()
{
    const uint32_t now = timeGetTime();
    for (auto it = m_servers.begin(); it != m_servers.end();)
        if (now - it->heard > SERVER_SILENCE_MS)
            it = m_servers.erase(it);
        else
            ++it;
}

std::string CMasterService::serverList()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    dropSilentServers();
    SUVarValuesTable list;
    for (const SServer& server : m_servers)
    {
        SUVarValues& row = list[-1];
        for (const char* key : kListedKeys)
            row[key] = text(server.fields, key);
    }
    SUVarValues answer;
    answer["STATUS"] = 1;
    answer["list"] = list.getString();
    return answer.getString();
}

std::string CMasterService::preconnect(const SUVarValues& body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Dropped first, so a client is not sent to a server that has gone quiet.
    dropSilentServers();
    const std::string id = text(body, "serverId");
    for (const SServer& server : m_servers)
    {
        if (server.id != id)
            continue;
        const std::string password = text(server.fields, "password");
        // A server without a password skips the comparison. The password is the latest one
        // registered or reported.
        if (!password.empty() && password != text(body, "password"))
            return statusOnlyText(STATUS_WRONG_PASSWORD);
        SUVarValues answer;
        answer["STATUS"] = 1;
        for (const char* key : {"fullMissionName", "missionCrc", "missionFlags", "preset", "serverData", "ip", "port",
                                "downloaderPort", "serverState"})
            answer[key] = text(server.fields, key);
        answer["password"] = password;
        // This value and the next go out under other names than they were registered with.
        answer["missionPostMissionTime"] = text(server.fields, "postMissionTime");
        answer["dogfightMode"] = text(server.fields, "isDogfight");
        return answer.getString();
    }
    // Reached for an unknown id and for a server just dropped as silent; the client cannot tell
    // the two apart.
    return statusOnlyText(STATUS_NO_SERVER);
}
} // namespace master
