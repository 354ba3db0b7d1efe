#pragma once
// A local master service for the tests: an HTTP server on 127.0.0.1 (a free
// port) that answers the frontend's form posts in the frontend's codec. Each
// verb answers "STATUS=1" unless scripted; "MASTER/GETPROXYLIST" lists the
// service itself. Every request is recorded. Started by the constructor and
// stopped by the destructor.
#include "online/WebClient.h"
#include "online/WebCodec.h"

#include "tests/support/Wait.h"

#include <httplib.h>
#include <zlib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CLocalMasterService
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

    // Port 0 takes any free one.
    explicit CLocalMasterService(int port = 0)
    {
        m_server.Post(NetConsoleSpace::CWebClient::kPath,
                      [this](const httplib::Request& request, httplib::Response& response) { serve(request, response); });
        // One request a connection, so that stopping never waits on an idle client.
        m_server.set_keep_alive_max_count(1);
        if (port == 0)
            m_iPort = m_server.bind_to_any_port("127.0.0.1");
        else
            m_iPort = m_server.bind_to_port("127.0.0.1", port) ? port : -1;
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        test_support::waitFor([&] { return m_server.is_running(); });
    }
    ~CLocalMasterService()
    {
        m_server.stop();
        m_thread.join();
    }

    int port() const { return m_iPort; }
    std::string portText() const { return std::to_string(m_iPort); }

    void script(const std::string& verb, const SAnswer& answer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers[verb] = answer;
    }
    std::vector<SRequest> requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    void serve(const httplib::Request& request, httplib::Response& response)
    {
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
        answer.text = record.verb == "MASTER/GETPROXYLIST" ? "127.0.0.1:" + portText() + ";Local\n" : "STATUS=1";
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(record);
            const auto scripted = m_answers.find(record.verb);
            if (scripted != m_answers.end())
                answer = scripted->second;
        }
        response.status = answer.status;
        response.set_content(answer.raw ? answer.text : NetConsoleSpace::encodeWebText(answer.text), "text/plain");
    }

    httplib::Server m_server;
    int m_iPort = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, SAnswer> m_answers;
    std::vector<SRequest> m_requests;
};

// Inflates the base64 of a deflated file, as the service unpacks a log;
// "<bad>" when it is no such text.
inline std::string inflateLog(const std::string& packed)
{
    std::vector<uint8_t> bytes;
    if (!NetConsoleSpace::base64Decode(packed, bytes))
        return "<bad>";
    std::vector<uint8_t> out(1 << 20);
    uLongf length = out.size();
    if (uncompress(out.data(), &length, bytes.data(), bytes.size()) != Z_OK)
        return "<bad>";
    return std::string(reinterpret_cast<const char*>(out.data()), length);
}
