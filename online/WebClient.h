#pragma once
// CWebClient: the HTTP transport of one online proxy. Every verb is one
// multipart form POST to the frontend path on the proxy's host and port; the
// body and the reply travel in the frontend's codec (WebCodec.h) and log
// files go up deflated. One libcurl handle serves every request. Problems are
// printed to the standard output; nothing throws.
#include <cstdint>
#include <memory>
#include <string>

namespace NetConsoleSpace
{
// A request to the transport (verb, body, log file) or its reply ("REPLY").
struct SWebAction
{
    std::string name;
    bool hasData = false;
    std::string data;
    size_t size = 0;
    std::string logFile; // empty: none
};

class CWebClient
{
public:
    static constexpr const char* kPath = "/HttpFrontend/AsyncFrontendHandler.ashx";
    static constexpr const char* kUserAgent = "Tarn(libcurl)/1.0";
    static constexpr const char* kSecureUserAgent = "Tarn-ssl(libcurl)/1.0";
    static constexpr long kTimeoutSeconds = 40;
    static constexpr long kConnectTimeoutSeconds = 40;
    static constexpr int32_t kWebPortWaitSeconds = 4;

    // The host check runs first when checkHost is set; the transport is
    // ready only when it passed and libcurl was set up.
    CWebClient(bool secure, bool tryPing, bool tryWebPort, bool checkHost, const std::string& host,
               const std::string& port);
    ~CWebClient();
    CWebClient(const CWebClient&) = delete;
    CWebClient& operator=(const CWebClient&) = delete;

    bool isReady() const { return m_bReady; }
    bool isSecure() const { return m_bSecure; }
    // One request; the reply whatever the HTTP status was, or null when the
    // transfer failed.
    std::unique_ptr<SWebAction> send(const SWebAction& action);
    void releaseReply(std::unique_ptr<SWebAction> reply) { reply.reset(); }
    // The HTTP status of the last completed transfer; 0 before any.
    int32_t getResponseCode() const { return m_iResponseCode; }
    // The URL requests go to.
    std::string url() const { return m_sBaseUrl + ":" + m_sPort + kPath; }

    // Milliseconds until a TCP connection to the address (network byte
    // order) and port stands, or -1. A refused connection fails.
    static int checkWebPort(uint32_t address, uint16_t port);
    // The base64 of the deflated file; empty when it cannot be read.
    static std::string packLogFile(const std::string& path);

private:
    bool checkHost(const std::string& host);
    bool setupCurl();

    bool m_bReady = false;
    bool m_bSecure = false;
    bool m_bTryPing = false;
    bool m_bTryWebPort = false;
    std::string m_sBaseUrl;
    std::string m_sPort;
    void* m_pHandle = nullptr; // CURL*
    char m_errorBuffer[256] = {};
    std::string m_sReceived;
    int32_t m_iResponseCode = 0;
};
} // namespace NetConsoleSpace
