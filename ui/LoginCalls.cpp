// The calls with which the menu logs the player in and out, keeps the
// remembered login, manages pilot profiles, polls master-service requests
// and switches between the online and the offline service. Most of them
// only hand a request to the game's online side; the answers arrive through
// the service-reply pass (ServiceReplies.cpp).
#include "ui/CallArguments.h"
#include "ui/GameInterface.h"

#include "platform/common/MD5.h"
#include "platform/core/LimitedInt.h"

namespace
{
using uicall::isSet;
using uicall::textOf;

constexpr size_t HASHED_PASSWORD = 33;

CGameInterface::UrlOpener g_urlOpener = nullptr;

bool isHashed(const std::string& password)
{
    return password.size() == HASHED_PASSWORD && password[0] == ':';
}

void openUrl(const std::string& url)
{
    if (g_urlOpener && !url.empty())
        g_urlOpener(url);
}

// Asks the service for a record of the player's own personage.
void askForPersonage(IUIServiceLink* service, uint32_t message)
{
    if (!service)
        return;
    SUVarValues request;
    request["personageId"] = service->getPersonageId();
    service->postServiceMessage(message, request.getString());
}
} // namespace

void CGameInterface::setUrlOpener(UrlOpener opener)
{
    g_urlOpener = opener;
}

std::string CGameInterface::hashedPasswordForm(const std::string& password)
{
    if (password.empty() || isHashed(password))
        return password;
    CMD5 md5;
    md5.CalcMD5(password.data(), password.size());
    return std::string(":") + md5.getString();
}

void CGameInterface::onCallNewAccount(SUVarValues&)
{
    openUrl(m_registerUrl);
}

void CGameInterface::onOpenUrl(SUVarValues& arguments)
{
    openUrl(textOf(arguments, "url"));
}

void CGameInterface::onGoOffline(SUVarValues&)
{
    if (m_pService)
        m_pService->goOffline();
}

void CGameInterface::onGoOnline(SUVarValues&)
{
    if (m_pService)
        m_pService->goOnline();
}

// The remembered login and password reach the settings only when the login
// succeeds; a login that is not to be remembered is forgotten at once.
void CGameInterface::onCallLogin(SUVarValues& arguments)
{
    const std::string request = arguments.getString();
    m_saveLogin = isSet(arguments, "loginSave");
    if (m_saveLogin)
        m_loginText = textOf(arguments, "login");
    else
    {
        m_loginText.clear();
        m_loginSetting.setValue(std::string());
    }
    m_savePassword = isSet(arguments, "passwordSave");
    if (m_savePassword)
        m_passwordText = hashedPasswordForm(textOf(arguments, "password2"));
    else
    {
        m_passwordText.clear();
        m_passwordSetting.setValue(std::string());
    }
    const SUVarVal* offline = arguments.find("playOffline");
    CCommonRecord<int>("system\\playOffline", 0).setValue(offline ? offline->getInt() : 0);
    if (!m_pService)
        return;
    if (!m_saveLogin || !m_savePassword)
        m_pService->saveSettings();
    m_pService->loginUser(request);
}

void CGameInterface::onGetLoginData(SUVarValues&)
{
    const std::string login = m_loginSetting.getValue();
    // A password an older settings file holds in the clear is hashed here
    // and stored back only in its hashed form.
    const std::string stored = m_passwordSetting.getValue();
    const std::string password = hashedPasswordForm(stored);
    if (password != stored)
        m_passwordSetting.setValue(password);
    m_saveLogin = !login.empty();
    m_savePassword = !password.empty();
    SUVarValues reply;
    reply["login"] = login;
    reply["password"] = password;
    reply["loginSave"] = m_saveLogin ? 1 : 0;
    reply["passwordSave"] = m_savePassword ? 1 : 0;
    reply["mods"] = CCommonRecord<int>("system\\modes", 0).getValue();
    reply["playOffline"] = CCommonRecord<int>("system\\playOffline", 0).getValue();
    reply["steamID"] = static_cast<unsigned long long>(m_pService ? m_pService->getPlatformUserId() : 0);
    reply["STATUS"] = 1;
    callText("setLoginData", reply.getString().c_str());
}

void CGameInterface::answerPolled(const char* function, SUVarValues& record)
{
    callText(function, record.getString().c_str());
    const SUVarVal* status = record.find("STATUS");
    if (status && status->getInt() != 0)
        record.clear();
}

void CGameInterface::onGetProfiles(SUVarValues&)
{
    if (!m_careerValues.hasvalue("STATUS"))
    {
        if (m_pService)
            m_pService->postServiceMessage(InetService::INET_GET_PERSONAGES, std::string());
        m_careerValues["STATUS"] = 0;
    }
    answerPolled("setProfiles", m_careerValues);
}

void CGameInterface::onGetProfileGuiData(SUVarValues&)
{
    if (!m_profileGuiData.hasvalue("STATUS"))
    {
        askForPersonage(m_pService, InetService::INET_GET_PROFILE_GUI);
        m_profileGuiData["STATUS"] = 0;
    }
    answerPolled("setProfileGuiData", m_profileGuiData);
}

// Unlike the other polls the pending mark is not kept: every call made
// before the answer asks again.
void CGameInterface::onGetProfilesStat(SUVarValues&)
{
    std::string& statistics = m_careerTexts[CAREER_STATISTICS];
    SUVarValues record(statistics);
    if (!record.hasvalue("STATUS"))
    {
        askForPersonage(m_pService, InetService::INET_GET_PERSONAGE_STAT);
        record["STATUS"] = 0;
    }
    callText("setProfilesStat", record.getString().c_str());
    const SUVarVal* status = record.find("STATUS");
    if (status && status->getInt() != 0)
        statistics.clear();
}

void CGameInterface::onGetGameStatus(SUVarValues&)
{
    SUVarValues reply;
    reply["STATUS"] = 1;
    reply["nickNameColor"] = m_pService ? m_pService->getNickNameColour() : std::string();
    reply["modes"] = CCommonRecord<int>("system\\modes", 0).getValue() != 0 ? 1 : 0;
    reply["isOffline"] = m_pService && m_pService->isOfflineMode() ? 1 : 0;
    reply["3DHUD"] = m_pService && m_pService->is3DHud() ? 1 : 0;
    callText("setGameStatus", reply.getString().c_str());
}

void CGameInterface::onSetProfileGuiData(SUVarValues& arguments)
{
    if (!m_pService)
        return;
    arguments["personageId"] = m_pService->getPersonageId();
    m_pService->postServiceMessage(InetService::INET_SET_PROFILE_GUI, arguments.getString());
}

void CGameInterface::onProfileCreate(SUVarValues& arguments)
{
    arguments["picture"] = "";
    if (m_pService)
        m_pService->postServiceMessage(InetService::INET_CREATE_PERSONAGE, arguments.getString());
}

void CGameInterface::onProfileDelete(SUVarValues& arguments)
{
    arguments["personageId"] = textOf(arguments, "id");
    if (m_pService)
        m_pService->postServiceMessage(InetService::INET_DELETE_PERSONAGE, arguments.getString());
}

void CGameInterface::onSetActiveProfile(SUVarValues& arguments)
{
    arguments["currentPersonageID"] = textOf(arguments, "id");
    if (m_pService)
        m_pService->postServiceMessage(InetService::INET_SET_PERSONAGE, arguments.getString());
}

void CGameInterface::onLogout(SUVarValues&)
{
    if (m_pService)
        m_pService->setGameState(GTS_LOGIN);
}

void CGameInterface::onGetPlayerInfo(SUVarValues&)
{
    SUVarValues reply;
    IUIServiceLink::SPlayerPosition player;
    if (m_pService && m_pService->getPlayerPosition(player))
    {
        reply["gId"] = player.id;
        reply["x"] = core::limitedInt<int>(player.position[0]);
        reply["y"] = core::limitedInt<int>(player.position[1]);
        reply["z"] = core::limitedInt<int>(player.position[2]);
        reply["orientation"] = player.heading;
    }
    reply["STATUS"] = 1;
    callText("setPlayerPosition", reply.getString().c_str());
}

// One request per action is outstanding: a poll for a pending action
// neither posts nor changes the entry.
void CGameInterface::onGetMSRequest(SUVarValues& arguments)
{
    const std::string action = textOf(arguments, "MS_ACTION");
    SUVarValues reply;
    reply["MS_ACTION"] = action;
    reply["MS_ACTION_ID"] = textOf(arguments, "MS_ACTION_ID");
    reply["STATUS"] = 0;
    auto entry = m_pendingRequests.find(action);
    if (entry == m_pendingRequests.end())
    {
        entry = m_pendingRequests.emplace(action, reply).first;
        if (m_pService)
            m_pService->postServiceMessage(InetService::INET_ACTION, arguments.getString());
    }
    reply = entry->second;
    callText("setMSRequest", reply.getString().c_str());
    const SUVarVal* status = reply.find("STATUS");
    if (status && status->getInt() != 0)
        m_pendingRequests.erase(entry);
}
