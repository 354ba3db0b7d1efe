#include "online/WebClient.h"

#include "online/PingRecord.h"
#include "online/WebCodec.h"

#include "platform/win/MessageBox.h"
#include "platform/win/Time.h"
#include "platform/win/Winsock.h"

#include <curl/curl.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

// The form and progress interfaces are the ones this transport is written
// against; newer libcurl marks them deprecated.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace NetConsoleSpace
{
namespace
{
constexpr size_t kDeflateChunk = 1024;

int keepGoing(void*, double, double, double, double)
{
    return 0;
}

size_t appendReceived(char* data, size_t size, size_t count, void* user)
{
    if (!user)
        return 0;
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

CURL* handleOf(void* handle)
{
    return static_cast<CURL*>(handle);
}
} // namespace

CWebClient::CWebClient(bool secure, bool tryPing, bool tryWebPort, bool checkHostFirst, const std::string& host,
                       const std::string& port)
    : m_bTryPing(tryPing), m_bTryWebPort(tryWebPort), m_sPort(port)
{
    if (checkHostFirst && !checkHost(host))
        return;
    m_sBaseUrl = (secure ? "https://" : "http://") + host;
    m_bSecure = secure;
    m_bReady = setupCurl();
}

CWebClient::~CWebClient()
{
    if (m_pHandle)
        curl_easy_cleanup(handleOf(m_pHandle));
}

bool CWebClient::checkHost(const std::string& host)
{
    const uint32_t address = InetService::resolveHostAddress(host);
    if (!address)
    {
        std::printf("ERROR: unknown host '%s'\n", host.c_str());
        return false;
    }
    if (m_bTryPing)
    {
        InetService::SPingRecord record(address);
        record.setEchoCount(3);
        if (record.ping(true) > 0)
            return true;
    }
    std::printf("WARNING: ping '%s' ignored, trying web port check\n", host.c_str());
    if (m_bTryWebPort && checkWebPort(address, static_cast<uint16_t>(std::atoi(m_sPort.c_str()))) != -1)
        return true;
    std::printf("ERROR: unable to check web port of '%s' (host is down?)\n", host.c_str());
    return false;
}

int CWebClient::checkWebPort(uint32_t address, uint16_t port)
{
    const win::SOCKET socket = win::openTcpSocket();
    if (socket == win::INVALID_TCP_SOCKET)
    {
        std::printf("ERROR: checkWebPort() failed to create socket.\n");
        return -1;
    }
    win::setNonBlocking(socket);
    const bool started = win::startConnect(socket, address, port);
    const uint64_t begin = win::clock().milliseconds();
    // A refused connect also wakes the wait: only a socket without a pending
    // error has connected.
    if (started && win::waitWritable(socket, kWebPortWaitSeconds, 0) > 0 && win::socketError(socket) == 0)
    {
        const uint64_t end = win::clock().milliseconds();
        win::closesocket(socket);
        return static_cast<int>(end - begin);
    }
    std::printf("ERROR: checkWebPort() failed to connect to remote host port %d.\n", static_cast<int>(port));
    win::closesocket(socket);
    return -1;
}

bool CWebClient::setupCurl()
{
    // libcurl's global set-up is not thread-safe: done once, before any handle.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl)
        return false;
    m_pHandle = curl;
    CURLcode code = curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    if (code != CURLE_OK)
    {
        std::printf("ERROR[curl]: failed to set error buffer [%d]\n", static_cast<int>(code));
        return false;
    }
    struct SOption
    {
        CURLcode code;
        const char* message;
    };
    const SOption options[] = {
        {curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L), "ERROR[curl]: failed to set follow location option [%s]\n"},
        {curl_easy_setopt(curl, CURLOPT_PROGRESSFUNCTION, &keepGoing), "ERROR[curl]: failed to set progress function [%s]\n"},
        {curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L), "ERROR[curl]: failed to set progress option [%s]\n"},
        {curl_easy_setopt(curl, CURLOPT_PROGRESSDATA, this), "ERROR[curl]: failed to set progress data[%s]\n"},
        {curl_easy_setopt(curl, CURLOPT_USERAGENT, m_bSecure ? kSecureUserAgent : kUserAgent),
         "ERROR[curl]: failed to set user-agent [%s]\n"},
    };
    for (const SOption& option : options)
    {
        if (option.code != CURLE_OK)
        {
            std::printf(option.message, m_errorBuffer);
            return false;
        }
    }
    if (m_bSecure)
    {
        // The chain must lead to an authority of the system's store and name the host.
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    }
    return true;
}

std::unique_ptr<SWebAction> CWebClient::send(const SWebAction& action)
{
    CURL* curl = handleOf(m_pHandle);
    if (!curl || action.name.empty())
        return nullptr;
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    if (curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendReceived) != CURLE_OK)
    {
        std::printf("ERROR[curl]: failed to set writer [%s]\n", m_errorBuffer);
        return nullptr;
    }
    if (curl_easy_setopt(curl, CURLOPT_WRITEDATA, &m_sReceived) != CURLE_OK)
    {
        std::printf("ERROR[curl]: failed to set write data [%s]\n", m_errorBuffer);
        return nullptr;
    }
    m_sReceived.clear();
    const std::string target = url();
    if (curl_easy_setopt(curl, CURLOPT_URL, target.c_str()) != CURLE_OK)
    {
        std::printf("ERROR[curl]: failed to set URL [%s]\n", m_errorBuffer);
        return nullptr;
    }
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_httppost* form = nullptr;
    curl_httppost* last = nullptr;
    curl_formadd(&form, &last, CURLFORM_COPYNAME, "ACTIONNAME", CURLFORM_COPYCONTENTS, action.name.c_str(),
                 CURLFORM_END);
    if (action.hasData)
    {
        const std::string body = encodeWebText(action.data);
        curl_formadd(&form, &last, CURLFORM_COPYNAME, "ACTIONBODY", CURLFORM_COPYCONTENTS, body.c_str(), CURLFORM_END);
    }
    if (!action.logFile.empty())
    {
        const std::string packed = packLogFile(action.logFile);
        curl_formadd(&form, &last, CURLFORM_COPYNAME, "MISSIONLOG", CURLFORM_COPYCONTENTS, packed.c_str(),
                     CURLFORM_END);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPPOST, form);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);

    m_errorBuffer[0] = 0;
    const CURLcode performed = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_HTTPPOST, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_formfree(form);
    curl_slist_free_all(headers);
    if (performed != CURLE_OK)
    {
        std::printf("ERROR: failed to get '%s' [%s]\n", target.c_str(), m_errorBuffer);
        m_sReceived.clear();
        return nullptr;
    }
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    m_iResponseCode = static_cast<int32_t>(code);

    auto reply = std::make_unique<SWebAction>();
    reply->name = "REPLY";
    std::string text;
    if (decodeWebText(m_sReceived, text))
    {
        reply->hasData = true;
        reply->data = std::move(text);
        reply->size = reply->data.size();
    }
    m_sReceived.clear();
    return reply;
}

std::string CWebClient::packLogFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
    {
        MessageBoxA(nullptr, path.c_str(), "wclib: Can not open file", MB_OK);
        return {};
    }
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::vector<uint8_t> data(length > 0 ? static_cast<size_t>(length) : 0);
    const size_t got = length > 0 ? std::fread(data.data(), 1, data.size(), file) : 0;
    std::fclose(file);
    // An empty file counts as a short read, as one that shrank meanwhile.
    if (length <= 0 || got != data.size())
    {
        std::printf("ERROR: failed to read data\n");
        return {};
    }
    std::vector<uint8_t> packed;
    z_stream stream{};
    if (deflateInit(&stream, 6) == Z_OK)
    {
        stream.next_in = data.data();
        stream.avail_in = static_cast<uInt>(data.size());
        uint8_t chunk[kDeflateChunk];
        do
        {
            stream.next_out = chunk;
            stream.avail_out = sizeof(chunk);
            deflate(&stream, Z_FINISH);
            packed.insert(packed.end(), chunk, chunk + (sizeof(chunk) - stream.avail_out));
        } while (stream.avail_out == 0);
        deflateEnd(&stream);
    }
    return base64Encode(packed.data(), packed.size());
}
} // namespace NetConsoleSpace
