// The requests the root object builds itself for the online service: the
// login, the mission check and the hosted server's report, with the
// registration that starts the keep-alive.
#include "app/GameThread.h"

#include "app/MissionRotation.h"
#include "base/ServiceInbox.h"
#include "online/InetServiceThread.h"
#include "online/ServerKeepAlive.h"
#include "online/ServiceRequests.h"
#include "platform/common/CRC.h"
#include "platform/common/MD5.h"
#include "platform/core/Print.h"
#include "simulation/SimulationThread.h"

#include <cstdio>

namespace
{
// The name of the game's executable, as the service knows it.
constexpr const char* EXECUTABLE_NAME = "Pellion.exe";
// A password the caller hashed already: ":" and the 32 hex digits.
constexpr size_t HASHED_PASSWORD = 33;

// Null until setHostedServerCalls installs a table. The pointer is kept as given, so the table
// must stay alive for as long as reports are sent.
const SHostedServerCalls* g_hostedCalls = nullptr;
} // namespace

void setHostedServerCalls(const SHostedServerCalls* calls)
{
    g_hostedCalls = calls;
}

const SHostedServerCalls* getHostedServerCalls()
{
    return g_hostedCalls;
}

// Gives one of three results: an empty password stays empty, a text already hashed by the caller
// loses its ":", and any other text becomes its MD5 text.
std::string CGameThread::passwordForm(const std::string& password)
{
    if (password.empty())
        return std::string();
    // Length and first character decide together: 32 digits without the ":" are hashed once more,
    // as if they were a plain password.
    if (password.size() == HASHED_PASSWORD && password[0] == ':')
        return password.substr(1);
    CMD5 md5;
    md5.CalcMD5(password.data(), password.size());
    return md5.getString();
}

// The record holds the password's hash: it goes to the buffer only, never
// to the print channel or the error object.
void CGameThread::loginUser(const std::string& text)
{
    if (!m_pInetService)
        return;
    // The caller's fields stay in the record; the ones set below are written on top of them.
    SUVarValues record(text);
    record["modes"] = m_settings.m_modes.getValue();
    record["binaryType"] = EXECUTABLE_NAME;
    record["stId"] = static_cast<long long>(m_uSteamId);
    const SUVarVal* password = record.find("password");
    // Taken as a copy before the field is written again, since the pointer refers into the same
    // record. A missing password is sent as an empty text.
    const std::string sent = passwordForm(password ? password->getString() : std::string());
    record["password"] = sent;
    postToService(InetService::MSG_LOGIN, record.getString(), "CGameThread::loginUser");
}

void CGameThread::missionCRCRequest(const std::string& text)
{
    postToService(InetService::INET_MISSION_CRC, text, "CGameThread::missionCRCRequest");
}

// True only when a service thread exists and is in its offline mode. False therefore covers both a
// missing thread and every other mode.
bool CGameThread::getServiceState() const
{
    return m_pInetService && m_pInetService->getMode() == InetService::CInetServiceThread::MODE_OFFLINE;
}

// Merges the description passed in with the server rules, the simulation settings and the player
// list as they stand; it changes no member.
SUVarValues CGameThread::buildServerReport(bool withoutMissionName, const SHostedServerDescription& description) const
{
    const SServerSettings& rules = m_serverSettings.rules;
    const SSimulationSettings simulation = m_uiLink.getSimulationSettings();
    const uint8_t preset = simulation.flags[SSimulationSettings::FLAG_PRESET];

    // When the name is withheld, the field is still in the report, with an empty text.
    std::string missionName;
    if (!withoutMissionName)
    {
        missionName = pathNormalForm(description.missionPath, description.missionPath.size());
        // Only '/' is looked for, hence the normal form first: "a/b/c" leaves "c", and a name
        // without a '/' is kept whole.
        const size_t slash = missionName.find_last_of('/');
        if (slash != std::string::npos)
            missionName = missionName.substr(slash + 1);
    }

    SUVarValues report;
    report["serverName"] = description.name;
    report["ip"] = description.address;
    report["port"] = description.port;
    report["downloaderPort"] = CCommonRecord<int>("network\\downloader_port", 28100).getValue();
    report["missionName"] = missionName;
    report["hmap"] = description.heightMap;
    report["missionType"] = description.missionType;
    // Already in the report's terms (0 lobby, 2 started, 1 otherwise).
    report["serverState"] = description.serverState;
    SUVarValuesTable coalitions;
    for (int i = 0; i < SHostedServerDescription::COALITIONS; ++i)
    {
        SUVarValues& row = coalitions[-1];
        // The coalition's number is written as a field of its own, so a reader need not rely on
        // the order of the rows.
        row["id"] = i;
        row["total"] = static_cast<int>(description.coalitionTotal[i]);
        row["reserved"] = static_cast<int>(description.coalitionReserved[i]);
    }
    report["coalitionList"] = coalitions.getString();
    report["protected"] = rules.password.empty() ? 0 : 1;
    int ranked = rules.ranked ? 1 : 0;
    // Ranked needs three things at once: the rule itself, a modes value of 0 and a preset other
    // than 0. A ranked server with preset 0 reports 0.
    if (m_settings.m_modes.getValue() != 0 || preset == 0)
        ranked = 0;
    report["ranked"] = ranked;
    report["spectator"] = 1;
    report["fullMissionName"] = pathNormalForm(m_szMissionPath, NORMAL_PATH_MAX);
    CGPrintf("Notify: [curr clients=%i]\n", description.clientCount);
    // Worked out from the file itself at every report, with the same path as fullMissionName,
    // while missionName comes from the description.
    report["missionCrc"] = static_cast<unsigned>(CCRC::CalcFileCRC(m_szMissionPath));
    report["password"] = rules.password;
    report["missionFlags"] = simulation.toOptionString();
    report["preset"] = static_cast<int>(preset);
    report["postMissionTime"] = rules.postMissionTime;
    report["currTotalClients"] = description.clientCount;
    report["isDogfight"] = 1;
    SUVarValuesTable players;
    for (const SReportedPlayer& player : m_reportPlayers)
    {
        SUVarValues& row = players[-1];
        row["countrySide"] = player.countrySide;
        row["isServer"] = player.isServer;
        row["name"] = player.name;
        row["userId"] = player.userId;
        row["personageId"] = player.personageId;
        row["streak"] = player.streak;
    }
    report["playersTable"] = players.getString();
    return report;
}

// Does nothing unless a simulation runs as a server and registerHostedServer has succeeded, so
// callers need not check either.
void CGameThread::reportServerState(int32_t withoutMissionName)
{
    if (!m_pSimulationThread ||
        m_pSimulationThread->getNetworkMode() != SimulationSystem::CSimulationThread::NET_SERVER ||
        !m_serverSettings.bRegistered)
        return;
    SHostedServerDescription description;
    // A describer that returns false may have filled some fields already; the fresh record drops
    // them. Without a describer the defaults are reported.
    if (g_hostedCalls && g_hostedCalls->describe && !g_hostedCalls->describe(*m_pSimulationThread, description))
        description = SHostedServerDescription();
    const std::string text = buildServerReport(withoutMissionName != 0, description).getString();
    // A refused report is not retried: the next change of state sends another.
    if (m_pInetService)
        m_pInetService->postMessage(InetService::INET_REPORT_SERVER, static_cast<uint32_t>(text.size()), text.data());
    // Kept whether or not a service thread was there to take the report.
    m_hostedDescription = description;
}

// A refused post returns before any flag changes, so the registration can be asked for again.
void CGameThread::registerHostedServer(const std::string& description)
{
    if (!postToService(InetService::INET_REGISTER_SERVER, description))
        return;
    // This flag is what lets reportServerState through.
    m_serverSettings.bRegistered = true;
    m_bServerRegistered = 1;
    // The result of the start is stored: a failed start is tried again at the next registration,
    // and a running keep-alive is not started twice.
    if (m_pKeepAlive && !m_bKeepAliveRunning)
        m_bKeepAliveRunning = m_pKeepAlive->start();
}

// Ends the keep-alive only; the registration flags stay set. A second call finds the flag cleared
// and does not stop it again.
void CGameThread::stopKeepAlive()
{
    if (m_pKeepAlive && m_bKeepAliveRunning)
        m_pKeepAlive->stop();
    m_bKeepAliveRunning = false;
}
