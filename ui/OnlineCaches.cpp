// The service caches of the menus: a get call answers at once with its
// cache as it stands and asks the service only while the cache holds no
// "STATUS"; the reply fills the cache for the UI's next call. "STATUS": 0
// asked, 1 answered, 2 refused (its message was shown).
#include "ui/GameInterface.h"

#include "ui/ServiceTexts.h"

namespace
{
// Gives -1 for a record that holds no "STATUS", so a cache nobody has asked for is told apart from
// one that is still waiting (0).
int32_t status(const SUVarValues& record)
{
    const SUVarVal* found = record.find("STATUS");
    return found ? found->getInt() : -1;
}

// A record without "list" gives an empty text, so callers cannot tell a missing list from an empty
// one.
std::string listOf(const SUVarValues& record)
{
    const SUVarVal* list = record.find("list");
    return list ? list->getString() : std::string();
}

// The service's rows with the UI's choices; the cache then holds only that
// list, answered.
void mergeList(SUVarValues& cache, const SUVarValues& arguments)
{
    // Built before the clear below, since the service's rows are read from the same cache that is
    // about to be emptied.
    const std::string merged = servicetexts::mergeChoices(listOf(cache), listOf(arguments));
    cache.clear();
    cache["list"] = merged;
    // With "STATUS" at 1 the next get call answers this merged list without asking the service,
    // even if no reply had come before.
    cache["STATUS"] = 1;
}
} // namespace

SSimulationSettings CGameInterface::serviceSettingsDefaults()
{
    // The position in the list is the flag's index. A list longer than FLAG_COUNT does not
    // compile, but a shorter one leaves the last flags at 0, so a flag added to the structure
    // needs its default here.
    static constexpr uint8_t DEFAULT_FLAGS[SSimulationSettings::FLAG_COUNT] = {
        1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1};
    SSimulationSettings settings;
    for (int i = 0; i < SSimulationSettings::FLAG_COUNT; ++i)
        settings.flags[i] = DEFAULT_FLAGS[i];
    settings.tdmPointsPerRound = 500;
    settings.tdmRoundsPerMission = 1;
    return settings;
}

namespace
{
// A get call whose cache stays until the UI asks with "clearCache"; the
// asking text goes to the service.
void answerKeptCache(CGameInterface& host, SUVarValues& cache, const SUVarValues& arguments, uint32_t message,
                     const char* function)
{
    // Tested before "STATUS", so a call with "clearCache" empties the cache and asks again in one
    // go. Until then a refusal is kept just like an answer.
    if (arguments.hasvalue("clearCache"))
        cache.clear();
    if (!cache.hasvalue("STATUS"))
    {
        // Set before the post, so that further calls answer 0 and do not post a second request
        // while the reply is under way. It is set without a service too; then nothing is posted
        // and the cache stays at 0.
        cache["STATUS"] = 0;
        if (IUIServiceLink* service = host.getServiceLink())
            service->postServiceMessage(message, arguments.getString());
    }
    host.callText(function, cache.getString().c_str());
}
} // namespace

void CGameInterface::onGetAwards(SUVarValues& arguments)
{
    answerKeptCache(*this, m_awards, arguments, InetService::INET_GET_AWARDS, "setAwards");
}

void CGameInterface::onGetProfessions(SUVarValues& arguments)
{
    answerKeptCache(*this, m_professions, arguments, InetService::INET_GET_PROFESSIONS, "setProfessions");
}

namespace
{
// A get call whose cache keeps the asking text in "list" and is emptied
// once an answer was delivered.
void answerListCache(CGameInterface& host, SUVarValues& cache, const SUVarValues& arguments, uint32_t message,
                     bool sendArguments, const char* function)
{
    // Traced over a few calls: the first one posts and delivers 0, later ones deliver 0 until the
    // reply has set 1 or 2, the next one delivers that and empties the cache, and the call after
    // it posts again.
    if (!cache.hasvalue("STATUS"))
    {
        const std::string text = arguments.getString();
        // The UI gets its own asking text back in "list" for as long as the answer is pending.
        cache["list"] = text;
        cache["STATUS"] = 0;
        // Without sendArguments the service gets an empty text, while the cache still keeps the
        // asking text.
        if (IUIServiceLink* service = host.getServiceLink())
            service->postServiceMessage(message, sendArguments ? text : std::string());
    }
    host.callText(function, cache.getString().c_str());
    // Only after the delivery, as the clear takes the answer with it. A pending 0 has to stay, or
    // each poll would post a new request.
    if (status(cache) != 0)
        cache.clear();
}
} // namespace

void CGameInterface::onGetCampaignSettings(SUVarValues& arguments)
{
    answerListCache(*this, m_campaignMissionSettings, arguments, InetService::INET_GET_CAMPAIGN_SETTINGS, true,
                    "setCampaignSettings");
}

void CGameInterface::onGetTrackRecordSettings(SUVarValues& arguments)
{
    answerListCache(*this, m_trackRecordSettings, arguments, InetService::INET_GET_TRACK_SETTINGS, false,
                    "setTrackRecordSettings");
}

void CGameInterface::onGetServerList(SUVarValues& arguments)
{
    answerListCache(*this, m_serverListCache, arguments, InetService::INET_GET_SERVER_LIST, true, "setServerList");
}

// An answer or a refusal is given once; the next call asks again.
void CGameInterface::onGetSingleMissionSettings(SUVarValues&)
{
    if (!m_singleMissionSettings.hasvalue("STATUS"))
    {
        m_singleMissionSettings["STATUS"] = 0;
        if (m_pService)
            m_pService->postServiceMessage(InetService::INET_GET_SINGLE_SETTINGS, std::string());
    }
    answerPolled("setSingleMissionSettings", m_singleMissionSettings);
}

void CGameInterface::onSetAwards(SUVarValues& arguments)
{
    // Merged whether or not there is a service, so the UI's next get call shows the choices at
    // once. The service is given the UI's text as it came, not the merged list.
    mergeList(m_awards, arguments);
    if (m_pService)
        m_pService->setPendingAwards(arguments.getString());
}

void CGameInterface::onSetProfessions(SUVarValues& arguments)
{
    mergeList(m_professions, arguments);
    if (m_pService)
        m_pService->setPendingProfessions(arguments.getString());
}

namespace
{
// Shared by the campaign and the single mission settings. The game gets the parsed settings, the
// service the UI's unparsed text wrapped in a record under "list"; either part is skipped when its
// link is absent.
void setServiceSettings(CGameInterface& host, const SUVarValues& arguments, uint32_t message)
{
    // The defaults go in first, so whatever fromValues does not set still has a defined value.
    SSimulationSettings settings = CGameInterface::serviceSettingsDefaults();
    settings.fromValues(arguments);
    if (IUIGameLink* link = host.getGameLink())
        link->setSimulationSettings(settings);
    SUVarValues request;
    request["list"] = arguments.getString();
    if (IUIServiceLink* service = host.getServiceLink())
        service->postServiceMessage(message, request.getString());
}
} // namespace

void CGameInterface::onSetCampaignSettings(SUVarValues& arguments)
{
    setServiceSettings(*this, arguments, InetService::INET_SET_CAMPAIGN_SETTINGS);
}

void CGameInterface::onSetSingleMissionSettings(SUVarValues& arguments)
{
    setServiceSettings(*this, arguments, InetService::INET_SET_SINGLE_SETTINGS);
}

void CGameInterface::onSetTrackRecordSettings(SUVarValues& arguments)
{
    SUVarValues request;
    // Taken before applyTrackRecordSettings is handed the record, so the posted text is what the
    // UI sent.
    request["list"] = arguments.getString();
    if (!m_pService)
        return;
    m_pService->applyTrackRecordSettings(arguments);
    m_pService->postServiceMessage(InetService::INET_SET_TRACK_SETTINGS, request.getString());
}

void CGameInterface::processSettingsReply(int32_t outcome, int32_t type, uint32_t code, const std::string& text)
{
    // Each case below either sets this pointer or returns, so the code after the switch can use it
    // without a test. A new case has to do the same.
    SUVarValues* cache = nullptr;
    // True when the reply's "list" is itself a record text whose pairs become the cache's own
    // keys; otherwise the list stays one text under "list".
    bool listPairs = false;
    switch (type)
    {
    case InetService::REPLY_GET_TRACK_SETTINGS:
        cache = &m_trackRecordSettings;
        listPairs = true;
        break;
    case InetService::MIST_GETAWARDS:
        cache = &m_awards;
        break;
    case InetService::MIST_GETPROFESSIONS:
        cache = &m_professions;
        break;
    case InetService::MIST_GETCOMPAIGNSETTINDS:
        cache = &m_campaignMissionSettings;
        listPairs = true;
        break;
    case InetService::MIST_GETSINGLEMISSIONSETTINGS:
        cache = &m_singleMissionSettings;
        listPairs = true;
        break;
    case InetService::MIST_SERVERLIST:
        cache = &m_serverListCache;
        break;
    case InetService::MIST_MASTERCHATMESSAGE: // no cache: only a refusal is shown
        if (outcome == 1)
            showMessage(code);
        return;
    default:
        return;
    }
    if (outcome == 1)
    {
        // The rest of the cache stays as it was, so the UI may get an earlier "list" together with
        // the 2.
        showMessage(code);
        (*cache)["STATUS"] = 2;
        return;
    }
    // Other outcomes leave the cache alone: a pending 0 stays 0, and the get calls go on answering
    // it without a new request.
    if (outcome != 0)
        return;
    const SUVarValues record(text);
    // The whole reply is kept, not just its list: onLobbyStart passes it on, and onRequestPingList
    // does nothing while it is empty.
    if (type == InetService::MIST_SERVERLIST)
        m_lobbyText = text;
    // The pairs replace the entire cache, the old "STATUS" included, which is why the 1 is written
    // after this step.
    if (listPairs)
        *cache = SUVarValues(listOf(record));
    else
        (*cache)["list"] = listOf(record);
    (*cache)["STATUS"] = 1;
}

// Names the same types as the switch in processSettingsReply; a type added to one belongs in the
// other as well.
bool CGameInterface::isCachedReply(int32_t type)
{
    switch (type)
    {
    case InetService::MIST_GETSINGLEMISSIONSETTINGS:
    case InetService::REPLY_GET_TRACK_SETTINGS:
    case InetService::MIST_GETAWARDS:
    case InetService::MIST_GETPROFESSIONS:
    case InetService::MIST_SERVERLIST:
    case InetService::MIST_MASTERCHATMESSAGE:
    case InetService::MIST_GETCOMPAIGNSETTINDS:
        return true;
    default:
        return false;
    }
}
