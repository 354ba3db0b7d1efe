#include "online/TarnProxyOffline.h"

#include "online/CareerVerbs.h"
#include "online/OfflineCareerVerbs.h"
#include "online/career/CareerProcessor.h"

#include "platform/core/LowerCase.h"
#include "platform/win/ProcessStart.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace NetConsoleSpace
{
namespace
{
constexpr const char* kCampaignText = "offline.campaigns";
constexpr size_t kFolderLimit = 1023;
constexpr size_t kResultChunk = 1024;

// The offline campaign list before any result: no campaign started.
constexpr const char* kFirstCampaignAnswer = "STATUS=1&list=";

std::mutex g_campaignMutex;
std::string g_sCampaignAnswer;
bool g_bCampaignLoaded = false;

std::string lowerFolder(const std::string& text, bool slashes)
{
    return slashes ? core::lowerSlashes(text, kFolderLimit) : core::lowerCase(text.substr(0, kFolderLimit));
}

// The kept campaign answer, read from the career data on first use.
std::string& campaignAnswerLocked()
{
    if (!g_bCampaignLoaded && CareerProcessor::isOpen())
    {
        g_bCampaignLoaded = true;
        const std::string stored = CareerProcessor::loadText(kCampaignText);
        if (!stored.empty())
            g_sCampaignAnswer = stored;
    }
    if (g_sCampaignAnswer.empty())
        g_sCampaignAnswer = kFirstCampaignAnswer;
    return g_sCampaignAnswer;
}
} // namespace

CTARNProxyOffline::~CTARNProxyOffline()
{
    for (CBaseTarnProxy* proxy : m_vProxies)
        delete proxy;
}

bool CTARNProxyOffline::connect(bool, bool, bool)
{
    CareerProcessor::init("", "", "", kDatabasePath, nullptr, true, 65535);
    std::lock_guard<std::mutex> lock(g_campaignMutex);
    g_bCampaignLoaded = false; // the opened data may hold newer progress
    return true;
}

void CTARNProxyOffline::disconnect()
{
    CareerProcessor::uninit();
}

const std::vector<CBaseTarnProxy*>& CTARNProxyOffline::getProxyList()
{
    if (m_vProxies.empty())
    {
        auto* proxy = new CTARNProxyOffline;
        proxy->setContext(m_pContext);
        m_vProxies.push_back(proxy);
    }
    return m_vProxies;
}

bool CTARNProxyOffline::request(const std::string& verb, const std::string& body, std::string& reply,
                                const std::string& logFile)
{
    SUVarValues arguments(body);
    if (verb == "MASTER/LOGIN")
    {
        const std::string login = arguments["login"].getString();
        if (m_pContext)
            m_pContext->accountKey = login + "_" + arguments["stId"].getString();
        SUVarValues answer;
        answer["STATUS"] = 1;
        answer["sessionId"] = "offline";
        answer["userId"] = login;
        // Offline the game plays with what it has: no lists to replace and
        // no data packages to compare.
        answer["list"] = "";
        answer["configList"] = "";
        answer["mapList"] = "";
        answer["packList"] = "";
        reply = answer.getString();
    }
    else if (verb == "MASTER/GETPERSONAGES")
        reply = offlinePersonages(m_pContext ? m_pContext->accountKey : std::string(), arguments["userId"].getString());
    else if (verb == "MASTER/SENDSTATOFFLINE")
    {
        reply = runLogParser(arguments, logFile);
        const SUVarVal* part = arguments.find("logPartId");
        appendFileToStream(logFile, part ? part->getInt() : 0, false);
        const SUVarVal* finalChunk = arguments.find("finalChunk");
        if (finalChunk && finalChunk->getBool())
        {
            saveFlightLog(logFile);
            applyMissionResult(reply);
        }
    }
    else if (verb == "DATA/CHECKMISSIONCRC")
    {
        arguments["crcOk"] = 1;
        arguments["STATUS"] = 1;
        reply = arguments.getString();
    }
    else if (verb == "DATA/GETCAMPAIGNS")
        reply = campaignAnswer();
    else if (isMenuCareerVerb(verb))
        reply = answerMenuCareerVerb(verb, body);
    else if (isCareerAction(verb))
    {
        std::vector<char> out(kCareerReplyCapacity, 0);
        std::vector<char> second(kCareerSecondCapacity, 0);
        if (CareerProcessor::doAction(verb.c_str(), body.c_str(), out.data(), static_cast<int>(out.size()),
                                      second.data(), static_cast<int>(second.size())))
            reply = out.data();
    }
    else
        reply = statusOnlyText(kStatusUnknownVerb);
    return true;
}

std::vector<std::string> CTARNProxyOffline::logParserArguments(int partId, const std::string& logFile)
{
    // The parser runs inside its folder, one level below the folder the log
    // file is named from.
    return {std::string(kParserFolder) + "/" + kParserProgram, "-f", "-p" + std::to_string(partId),
            "../" + logFile};
}

std::string CTARNProxyOffline::runLogParser(const SUVarValues& body, const std::string& logFile)
{
    const SUVarVal* part = body.find("logPartId");
    const std::vector<std::string> arguments = logParserArguments(part ? part->getInt() : 0, logFile);
    const std::string resultPath = std::string(kParserFolder) + "/" + kResultFile;
    std::remove(resultPath.c_str()); // a result left from an earlier run is not this part's
    const win::ERunResult run = win::runAndWait(arguments[0], arguments, kParserFolder, m_uParserTimeLimitMs);
    if (run == win::ERunResult::NOT_STARTED)
        return statusOnlyText(kStatusParserNotStarted);
    if (run == win::ERunResult::TIMED_OUT)
    {
        std::printf("ERROR: log parser stopped after %u ms\n", m_uParserTimeLimitMs);
        std::remove(resultPath.c_str());
        return statusOnlyText(kStatusNoResult);
    }
    std::string result;
    if (!readParserResult(resultPath, result))
        return statusOnlyText(kStatusNoResult);
    std::remove(resultPath.c_str());
    return result;
}

bool CTARNProxyOffline::readParserResult(const std::string& path, std::string& result)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::string text;
    char chunk[kResultChunk];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        text.append(chunk, strnlen(chunk, got));
    std::fclose(file);
    result = SUVarValues(text).getString();
    return true;
}

std::string CTARNProxyOffline::safeAccountKey(const std::string& key)
{
    std::string safe;
    for (size_t i = 0; i < key.size(); ++i)
    {
        if (key[i] == '/' || key[i] == '\\')
            safe += '_';
        else if (key[i] == '.' && i + 1 < key.size() && key[i + 1] == '.')
        {
            safe += "__";
            ++i;
        }
        else
            safe += key[i];
    }
    return safe;
}

std::string CTARNProxyOffline::flightLogPath(const std::string& logFile) const
{
    std::string name = logFile;
    std::replace(name.begin(), name.end(), '\\', '/');
    const size_t slash = name.rfind('/');
    const size_t open = name.find('[');
    const size_t close = name.find(']');
    if (open == std::string::npos || close == std::string::npos)
        return {};
    const size_t begin = slash == std::string::npos ? 0 : slash + 1;
    const std::string stem = open >= begin ? name.substr(begin, open - begin) : std::string();
    const std::string account = safeAccountKey(m_pContext ? m_pContext->accountKey : std::string());
    return std::string(kFlightLogFolder) + account + "/" + stem + name.substr(close + 1);
}

bool CTARNProxyOffline::saveFlightLog(const std::string& logFile)
{
    const std::string account = safeAccountKey(m_pContext ? m_pContext->accountKey : std::string());
    std::error_code error;
    std::filesystem::create_directory(kFlightLogFolder, error);
    std::filesystem::create_directory(std::string(kFlightLogFolder) + account + "/", error);
    const std::string target = flightLogPath(logFile);
    if (target.empty())
        return true;
    // The bracketed part's name may still hold folders of its own: it stays
    // inside the account's folder or is not written.
    if (target.find("/../") != std::string::npos)
        return false;
    return writeStreamToFile(target);
}

void CTARNProxyOffline::applyMissionResult(const std::string& result)
{
    const SUVarValues values(result);
    const SUVarVal* status = values.find("STATUS");
    if (!status || status->getInt() != 1)
        return;
    const SUVarVal* missionValue = values.find("missionName");
    const std::string missionName = missionValue ? missionValue->getString() : std::string();
    const size_t separator = missionName.find_last_of("/\\");
    if (separator == std::string::npos || separator < 1)
        return;
    const std::string folder = lowerFolder(missionName.substr(0, separator), false);
    // The number as the record reads one: a text too long for an integer
    // keeps its low bits instead of overflowing.
    SUVarVal numberText;
    numberText = missionName.substr(separator + 1);
    const int number = numberText.getInt();

    const SUVarVal* coalitionsValue = values.find("coalitions");
    const SUVarVal* playersValue = values.find("players");
    const SUVarValuesTable coalitions(coalitionsValue ? coalitionsValue->getString() : std::string());
    const SUVarValuesTable players(playersValue ? playersValue->getString() : std::string());
    const SUVarValues* player = players.getRow(0);
    if (!player || !player->hasvalue("coalition") || coalitions.size() == 0)
        return;
    const std::string coalition = player->find("coalition")->getString();
    const SUVarValues* row = nullptr;
    for (int i = 0; i < coalitions.size() && !row; ++i)
    {
        const SUVarVal* id = coalitions.getRow(i)->find("id");
        if (id && id->getString() == coalition)
            row = coalitions.getRow(i);
    }
    if (!row)
        return;
    const SUVarVal* resultValue = row->find("missionResult");
    const int missionResult = resultValue ? resultValue->getInt() : 0;

    std::lock_guard<std::mutex> lock(g_campaignMutex);
    SUVarValues answer(campaignAnswerLocked());
    SUVarValuesTable list(answer["list"].getString());
    for (int i = 0; i < list.size(); ++i)
    {
        SUVarValues& campaign = list[i];
        if (lowerFolder(campaign["path"].getString(), true) != folder)
            continue;
        const int mission = campaign["mission"].getInt();
        const int state = campaign["state"].getInt();
        if (mission < number)
        {
            campaign["mission"] = number;
            campaign["state"] = missionResult;
        }
        else if (mission == number && (state == 0 || (state == 2 && missionResult == 1)))
            campaign["state"] = missionResult;
        answer["list"] = list.getString();
        g_sCampaignAnswer = answer.getString();
        CareerProcessor::storeText(kCampaignText, g_sCampaignAnswer);
        return;
    }
}

std::string CTARNProxyOffline::campaignAnswer()
{
    std::lock_guard<std::mutex> lock(g_campaignMutex);
    return campaignAnswerLocked();
}

void CTARNProxyOffline::setCampaignAnswer(const std::string& answer)
{
    std::lock_guard<std::mutex> lock(g_campaignMutex);
    g_sCampaignAnswer = answer;
    g_bCampaignLoaded = true;
    CareerProcessor::storeText(kCampaignText, g_sCampaignAnswer);
}
} // namespace NetConsoleSpace
