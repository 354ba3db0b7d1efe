// What the main UI host does with each online-service reply of a frame,
// after the game's own handling: it fills the records the UI's polling
// calls read, invokes the UI functions that show a reply at once, and
// reports refused requests through the UI's message box.
#include "ui/GameInterface.h"

#include <cstring>

#include "ui/ServiceTexts.h"


namespace
{
// These numbers go to showMessage. MESSAGE_PACKAGES_DIFFER is also stored as the login status, so
// the status and the message box name the same reason.
constexpr uint32_t MESSAGE_NO_SERVICE = 1;
constexpr uint32_t MESSAGE_PACKAGES_DIFFER = 10027;
constexpr uint32_t MESSAGE_JOIN_REFUSED = 10021;

// A missing key and an empty value both come back as empty text, so a handler that must tell them
// apart asks hasvalue first.
std::string value(const SUVarValues& record, const char* key)
{
    const SUVarVal* found = record.find(key);
    return found ? found->getString() : std::string();
}

} // namespace

void CGameInterface::onServiceReply(const SStructMessage& reply)
{
    // The reply's bytes end with the text's terminating zero, which is no
    // part of its last value.
    const char* bytes = static_cast<const char*>(reply.data);
    // The scan is bounded by the reply's size, so bytes without a terminating zero are not read
    // past their end. A null pointer or a size of zero gives an empty text, and the handlers still
    // run on it.
    const std::string text = bytes && reply.size > 0
                                 ? std::string(bytes, ::strnlen(bytes, static_cast<size_t>(reply.size)))
                                 : std::string();
    if (reply.kind == InetService::MIS_REQUEST_SUCCESS)
        onServiceSuccess(reply.param2, text);
    else if (reply.kind == InetService::MIS_REQUEST_FAILED)
        onServiceFailure(reply.param2, static_cast<uint32_t>(reply.param1), text);
    // Runs for each reply whatever its kind, after the handler has finished. Kinds other than
    // success and failure reach this call alone.
    processSettingsReply(reply.kind, reply.param2, static_cast<uint32_t>(reply.param1), text);
}

void CGameInterface::onLoginReply(const SUVarValues& record)
{
    // A reply can be marked as a success and still lack these keys. It then counts as no service:
    // the function returns before the login is remembered or the service's lists are replaced.
    if (!record.hasvalue("list") || !record.hasvalue("userId"))
    {
        setLoginStatus(1);
        showMessage(MESSAGE_NO_SERVICE);
        if (m_pService)
            m_pService->setGameState(GTS_LOGIN);
        return;
    }
    // The password is remembered only together with the login.
    if (m_saveLogin)
    {
        m_loginSetting.setValue(m_loginText);
        if (m_savePassword)
            m_passwordSetting.setValue(hashedPasswordForm(m_passwordText));
        // Comes after both setValue calls, so the settings are saved with the new login and
        // password in place.
        if (m_pService)
            m_pService->saveSettings();
    }
    SUVarValuesTable planes(value(record, "list"));
    // Must come before storeLoginLists, which is handed this table and not the reply's text.
    servicetexts::normalisePlaneConfigs(planes);
    // Stays true without a service, in offline mode or when "system\modes" is not 0. The login
    // then succeeds with no package comparison.
    bool packagesMatch = true;
    if (m_pService)
    {
        const SUVarVal* colour = record.find("nickNameColor");
        m_pService->storeLoginLists(planes, SUVarValuesTable(value(record, "configList")),
                                    SUVarValuesTable(value(record, "mapList")), colour ? colour->getString() : "0",
                                    value(record, "userId"));
        // The offline service knows no package list to compare with.
        if (CCommonRecord<int>("system\\modes", 0).getValue() == 0 && !m_pService->isOfflineMode())
            packagesMatch = m_pService->checkDataPackages(SUVarValuesTable(value(record, "packList")));
    }
    if (packagesMatch)
    {
        setLoginStatus(0);
        return;
    }
    // The login lists are already stored in the service at this point; the refusal is expressed
    // through the status, the message and the return to the login state.
    setLoginStatus(MESSAGE_PACKAGES_DIFFER);
    showMessage(MESSAGE_PACKAGES_DIFFER);
    if (m_pService)
        m_pService->setGameState(GTS_LOGIN);
}

void CGameInterface::onProfilesReply(const SUVarValues& record)
{
    // The presence of "personageCount", not its value, marks a usable reply. Without it the
    // earlier career values stay as they were, while the lists at the end of the function are
    // cleared in both cases.
    if (record.hasvalue("personageCount"))
    {
        const std::string current = value(record, "currentPersonageId");
        m_careerTexts[CAREER_PERSONAGE] = current;
        m_careerValues = record;
        m_careerValues["STATUS"] = 1;
        // An empty id leaves the service's current personage unchanged, although the career text
        // above has already been set to empty.
        if (!current.empty() && m_pService)
            m_pService->setCurrentPersonage(current, value(record, "currentPersonageNick"));
    }
    else
        showMessage(MESSAGE_NO_SERVICE);
    // Asked again by the next UI call for them.
    m_awards.clear();
    m_professions.clear();
    m_campaignMissionSettings.clear();
}

void CGameInterface::onServiceSuccess(int32_t type, const std::string& text)
{
    // Parsed once for the branches that read single keys. Branches that pass a whole list on use
    // the raw text or build a table from it.
    const SUVarValues record(text);
    switch (type)
    {
    case InetService::MIST_LOGIN:
        onLoginReply(record);
        break;
    case InetService::MIST_PING_SERVERLIST:
    {
        const SUVarValuesTable pings(text);
        // Index -1 appends a row, so pings are added behind the rows already in the table and are
        // not matched against them.
        for (int row = 0; row < pings.size(); ++row)
            m_serverTable[-1] = *pings.getRow(row);
        break;
    }
    case InetService::MIST_GETPERSONAGES:
        onProfilesReply(record);
        break;
    case InetService::MIST_GETPERSONAGESTAT:
        // Kept as the service sent it; the failure branch stores a record with a "STATUS" in the
        // same place, so a reader can tell the two apart by that key.
        m_careerTexts[CAREER_STATISTICS] = text;
        break;
    case InetService::MIST_GETCAREERES:
        if (record.hasvalue("careerCount"))
            callText("setCareers", record.getString().c_str());
        else
            showMessage(MESSAGE_NO_SERVICE);
        break;
    case InetService::MIST_GETPLANES:
        callText("setCareerAeroplaneList", text.c_str());
        break;
    case InetService::MIST_GETSQUADS:
        callText("setCareerSquadList", text.c_str());
        break;
    case InetService::MIST_GETPOSSIBLECAMPAIGNYEARS:
        callText("setCareerYearList", text.c_str());
        break;
    case InetService::MIST_GETCAREERSETTINGS:
    {
        // The settings arrive nested as the text of "list"; they are unpacked and given their own
        // "STATUS" because the UI function gets this inner record alone.
        SUVarValues settings(value(record, "list"));
        settings["STATUS"] = 1;
        callText("setCareerSettings", settings.getString().c_str());
        break;
    }
    case InetService::MIST_GETPROFILEGUIDATA:
        m_profileGuiData = record;
        break;
    case InetService::MIST_GETMISSIONSTATES: // the campaigns' progress
        m_campaignProgress.setString(value(record, "list"));
        m_serviceStatus["STATUS"] = 1;
        break;
    case InetService::MIST_CHECK_MY_PROFILE_BANNED: // the check before a join
    {
        // A missing "state" is treated like a refusal; a value of 1 is the one answer that shows
        // no message.
        const SUVarVal* state = record.find("state");
        completePreConnect();
        if (!state || state->getInt() != 1)
            showMessage(MESSAGE_JOIN_REFUSED);
        break;
    }
    case InetService::REPLY_ACTION:
        storeMasterServiceReply(text.c_str());
        break;
    // The reply's own content is not used. After a career is started or deleted the list is
    // requested again, so the UI gets the service's view of it.
    case InetService::MIST_STARTNEWCAREER:
    case InetService::MIST_DELETECAREER:
        if (m_pService)
            m_pService->requestCareerList();
        break;
    case InetService::REPLY_GET_PLANES_DATA:
        if (m_pService && record.hasvalue("list"))
            m_pService->replacePlaneList(SUVarValuesTable(value(record, "list")));
        // Stored even when "list" is absent and the plane list was left alone, so the UI call
        // waiting for this record still gets its answer.
        m_planesUpdate = record;
        break;
    default:
        break;
    }
}

void CGameInterface::onServiceFailure(int32_t type, uint32_t code, const std::string& text)
{
    switch (type)
    {
    case InetService::MIST_CONNECT:
        showMessage(MESSAGE_NO_SERVICE);
        break;
    case InetService::MIST_LOGIN:
        // The service's code serves both as the login status and as the number of the message.
        setLoginStatus(static_cast<int32_t>(code));
        showMessage(code);
        break;
    case InetService::MIST_GETPERSONAGES:
        showMessage(code);
        if (m_pService)
            m_pService->setGameState(GTS_LOGIN);
        break;
    case InetService::MIST_GETPERSONAGESTAT:
    {
        SUVarValues record(text);
        // A "STATUS" sent by the service is kept, even 0; 2 is filled in when there is none.
        if (!record.hasvalue("STATUS"))
            record["STATUS"] = 2;
        m_careerTexts[CAREER_STATISTICS] = record.getString();
        showMessage(code);
        break;
    }
    case InetService::MIST_GETMISSIONSTATES:
        showMessage(code);
        // The success branch puts 1 in this same field, so here the refusal code takes its place.
        m_serviceStatus["STATUS"] = static_cast<int>(code);
        break;
    case InetService::MIST_CHECK_MY_PROFILE_BANNED:
        showMessage(MESSAGE_JOIN_REFUSED);
        break;
    case InetService::REPLY_ACTION:
        storeMasterServiceReply(text.c_str());
        break;
    case InetService::REPLY_GET_PLANES_DATA:
    {
        // The waiting "onGetUpdatePlanesData" learns of the failure and asks
        // again on its next call.
        SUVarValues record(text);
        // Unlike the statistics above, a "STATUS" of 0 is replaced too: 0 or none becomes 2, while
        // 5 stays 5.
        if (!record.hasvalue("STATUS") || record["STATUS"].getInt() == 0)
            record["STATUS"] = 2;
        m_planesUpdate = record;
        showMessage(code);
        break;
    }
    default:
        // A refused cache request is reported once, by the caches.
        if (!CGameInterface::isCachedReply(type))
            showMessage(code);
        break;
    }
}
