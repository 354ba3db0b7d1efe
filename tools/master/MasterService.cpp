#include "tools/master/MasterService.h"

#include "online/WebClient.h"
#include "online/WebCodec.h"
#include "platform/win/Time.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace master
{
namespace
{
constexpr size_t kIdField = 36;
constexpr int kStartWaitMs = 2000;

std::string text(const SUVarValues& record, const char* key)
{
    const SUVarVal* value = record.find(key);
    return value ? value->getString() : std::string();
}

std::string statusOnly(int status)
{
    SUVarValues answer;
    answer["STATUS"] = status;
    return answer.getString();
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

std::string personageIdOf(const std::string& login)
{
    std::string id = login.substr(0, kIdField - 2) + "-1";
    return id;
}

CMasterService::CMasterService(int port) : m_pServer(new httplib::Server), m_pThread(nullptr)
{
    m_pServer->Post(NetConsoleSpace::CWebClient::kPath, [this](const httplib::Request& request, httplib::Response& response) {
        SRequest record;
        record.path = request.path;
        record.userAgent = request.get_header_value("User-Agent");
        record.expectHeader = request.has_header("Expect");
        for (const auto& [name, file] : request.files)
            record.fields.push_back(name);
        record.verb = request.get_file_value("ACTIONNAME").content;
        record.hasBody = request.has_file("ACTIONBODY");
        record.encodedBody = request.get_file_value("ACTIONBODY").content;
        if (record.hasBody)
            NetConsoleSpace::decodeWebText(record.encodedBody, record.body);
        record.hasLog = request.has_file("MISSIONLOG");
        record.log = request.get_file_value("MISSIONLOG").content;

        SAnswer answer;
        bool scripted = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(record);
            const auto found = m_scripted.find(record.verb);
            if (found != m_scripted.end())
            {
                answer = found->second;
                scripted = true;
            }
        }
        if (!scripted)
            answer.text = this->answer(record.verb, record.body, request.remote_addr);
        if (m_bTrace)
        {
            const SUVarValues reply(answer.text);
            if (reply.hasvalue("STATUS"))
                std::printf("%s: STATUS=%s\n", record.verb.c_str(), text(reply, "STATUS").c_str());
            else
                std::printf("%s: answered\n", record.verb.c_str());
            std::fflush(stdout);
        }
        response.status = answer.status;
        response.set_content(answer.raw ? answer.text : NetConsoleSpace::encodeWebText(answer.text), "text/plain");
    });
    // One request a connection, so that stopping never waits on an idle client.
    m_pServer->set_keep_alive_max_count(1);
    if (port == 0)
        m_iPort = m_pServer->bind_to_any_port("127.0.0.1");
    else
        m_iPort = m_pServer->bind_to_port("127.0.0.1", port) ? port : -1;
    if (m_iPort <= 0)
    {
        m_iPort = -1;
        return;
    }
    m_pThread = new std::thread([this] { m_pServer->listen_after_bind(); });
    for (int i = 0; i < kStartWaitMs && !m_pServer->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

CMasterService::~CMasterService()
{
    m_pServer->stop();
    if (auto* thread = static_cast<std::thread*>(m_pThread))
    {
        thread->join();
        delete thread;
    }
    delete m_pServer;
}

void CMasterService::script(const std::string& verb, const SAnswer& answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripted[verb] = answer;
}

std::vector<CMasterService::SRequest> CMasterService::requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

SUVarValuesTable CMasterService::listServers()
{
    return SUVarValuesTable(SUVarValues(serverList())["list"].getString());
}

std::string CMasterService::answer(const std::string& verb, const std::string& bodyText, const std::string& from)
{
    const SUVarValues body(bodyText);
    if (verb == "MASTER/GETPROXYLIST")
        return "127.0.0.1:" + portText() + ";Local\n";
    if (verb == "MASTER/LOGIN")
        return login(body);
    if (verb == "MASTER/GETPERSONAGES")
        return personages(body);
    if (verb == "ONLINE/REGISTERONPROXY")
        return registerServer(body, from);
    if (verb == "ONLINE/NOTIFYSERVER")
        return updateServer(body, true);
    if (verb == "ONLINE/KEEPALIVESERVER")
        return updateServer(body, false);
    if (verb == "ONLINE/UNREGISTERONPROXY")
        return unregisterServer(body);
    if (verb == "ONLINE/GETSERVERLIST")
        return serverList();
    if (verb == "ONLINE/GETONSERVERBANSTATE")
    {
        SUVarValues answer;
        answer["STATUS"] = 1;
        answer["serverId"] = text(body, "serverId");
        answer["state"] = 1; // nobody is banned here
        return answer.getString();
    }
    if (verb == "ONLINE/PRECONNECTSERVER")
        return preconnect(body);
    return statusOnly(1);
}

std::string CMasterService::login(const SUVarValues& body)
{
    const std::string name = text(body, "login");
    if (name.empty())
        return statusOnly(STATUS_NO_LOGIN);
    std::lock_guard<std::mutex> lock(m_mutex);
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
        return statusOnly(STATUS_NO_SESSION);
    SUVarValuesTable list;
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
        return statusOnly(STATUS_NO_SESSION);
    SServer* server = serverOfSession(session);
    if (!server)
    {
        m_servers.push_back(SServer{std::to_string(m_uNextServer++), session, SUVarValues(), 0});
        server = &m_servers.back();
    }
    server->fields = body;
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
        return statusOnly(STATUS_NO_SERVER);
    if (report)
        for (const char* key : kReportedKeys)
            if (const SUVarVal* value = body.find(key))
                server->fields[key] = value->getString();
    server->heard = timeGetTime();
    return statusOnly(1);
}

std::string CMasterService::unregisterServer(const SUVarValues& body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string session = text(body, "sessionId");
    for (auto it = m_servers.begin(); it != m_servers.end(); ++it)
        if (it->session == session)
        {
            m_servers.erase(it);
            break;
        }
    return statusOnly(1);
}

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
    dropSilentServers();
    const std::string id = text(body, "serverId");
    for (const SServer& server : m_servers)
    {
        if (server.id != id)
            continue;
        const std::string password = text(server.fields, "password");
        if (!password.empty() && password != text(body, "password"))
            return statusOnly(STATUS_WRONG_PASSWORD);
        SUVarValues answer;
        answer["STATUS"] = 1;
        for (const char* key : {"fullMissionName", "missionCrc", "missionFlags", "preset", "serverData", "ip", "port",
                                "downloaderPort", "serverState"})
            answer[key] = text(server.fields, key);
        answer["password"] = password;
        answer["missionPostMissionTime"] = text(server.fields, "postMissionTime");
        answer["dogfightMode"] = text(server.fields, "isDogfight");
        return answer.getString();
    }
    return statusOnly(STATUS_NO_SERVER);
}
} // namespace master
