#pragma once
// CTARNProxyOffline: answers service verbs on the player's machine. Career
// verbs go to the career processor over "CAREER/cp.db"; the parts of an
// offline flight's statistics log go to the log-parser program, whose result
// advances the offline campaign progress, and the whole log is saved under
// "FlightLogs/"; a few master verbs get fixed answers.
#include "online/BaseTarnProxy.h"

#include "platform/common/VarValues.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NetConsoleSpace
{
class CTARNProxyOffline : public CBaseTarnProxy
{
public:
    static constexpr const char* kDatabasePath = "CAREER/cp.db";
    static constexpr const char* kParserFolder = "lparser";
    static constexpr const char* kParserProgram = "lparser";
    static constexpr const char* kResultFile = "out.result";
    static constexpr const char* kFlightLogFolder = "FlightLogs/";
    // Reply status of a verb none answers, of a parser that cannot be
    // started, and of a parser that left no result (or ran out of time).
    static constexpr int kStatusUnknownVerb = 10000;
    static constexpr int kStatusParserNotStarted = 10031;
    static constexpr int kStatusNoResult = 10032;
    static constexpr uint32_t kDefaultParserTimeLimitMs = 60000;
    static constexpr size_t kCareerReplyCapacity = 261120;
    static constexpr size_t kCareerSecondCapacity = 32768;

    ~CTARNProxyOffline() override;

    bool connect(bool tryPing, bool tryWebPort, bool checkHost) override;
    void disconnect() override;
    bool request(const std::string& verb, const std::string& body, std::string& reply,
                 const std::string& logFile) override;
    int loadProxyList() override { return 1; }
    const std::vector<CBaseTarnProxy*>& getProxyList() override;
    int getPingTime() override { return 1; }
    int getWebPortTime() override { return 0; }
    std::string getName() override { return {}; }
    std::string getHost() override { return {}; }
    std::string getPort() override { return {}; }
    uint32_t getAddress(uint32_t& out) override { return out = 0; }
    bool responseFailed() override { return true; }

    // The argument vector of the log parser for one part of a flight log.
    static std::vector<std::string> logParserArguments(int partId, const std::string& logFile);
    // The parser's result for one part, as key/value text.
    std::string runLogParser(const SUVarValues& body, const std::string& logFile);
    // Reads a result file of the parser (in pieces of 1024 bytes, each up to
    // its first zero byte) as key/value text into result; false when it
    // cannot be opened.
    static bool readParserResult(const std::string& path, std::string& result);
    // Writes the log stream to the account's folder; see the .cpp.
    bool saveFlightLog(const std::string& logFile);
    // The saved log's path for a part's file name; empty when the name has
    // no bracketed part number.
    std::string flightLogPath(const std::string& logFile) const;
    // Advances the offline campaign progress by a parser result.
    static void applyMissionResult(const std::string& result);
    // The offline answer to "DATA/GETCAMPAIGNS".
    static std::string campaignAnswer();
    static void setCampaignAnswer(const std::string& answer);

    // An account key as a single folder name: separators and ".." replaced.
    static std::string safeAccountKey(const std::string& key);

    void setParserTimeLimit(uint32_t ms) { m_uParserTimeLimitMs = ms; }

private:
    std::vector<CBaseTarnProxy*> m_vProxies; // owned
    uint32_t m_uParserTimeLimitMs = kDefaultParserTimeLimitMs;
};
} // namespace NetConsoleSpace
