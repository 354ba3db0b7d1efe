// The online-service reply pass: once per frame the root object takes the
// replies the service thread left, reacts to those that change the game's
// own state, and hands every reply, unchanged, to the main UI host.
#include "app/GameThread.h"

#include "online/InetServiceThread.h"
#include "online/ServiceReply.h"
#include "simulation/SimulationThread.h"
#include "ui/GameInterface.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace InetService;

namespace
{
// Payload of a kill streak: the profile id, its zero, the streak as a float.
constexpr size_t STREAK_PAYLOAD = 64;
// The status a statistics result carries when the service gave none.
constexpr int32_t STATISTICS_NO_STATUS = 2;

bool isStatisticsReply(int32_t type)
{
    return type == MIST_SENDSTATSINGLE || type == MIST_SENDSTATSINGLE_OFFLINE;
}

SProfilePlane readProfilePlane(const SUVarValues& list)
{
    SProfilePlane plane;
    auto text = [&list](const char* key) {
        const SUVarVal* value = list.find(key);
        return value ? value->getString() : std::string();
    };
    if (const SUVarVal* ammunition = list.find("planeAmmunition"))
        plane.ammunition = ammunition->getInt();
    const SUVarValuesTable arguments(text("planeArgs"));
    for (int row = 0; row < arguments.size(); ++row)
    {
        const SUVarValues* values = arguments.getRow(row);
        const SUVarVal* id = values->find("arg");
        const SUVarVal* value = values->find("value");
        if (id)
            plane.arguments[id->getInt()] = value ? value->getFloat() : 0.0f; // a later row replaces
    }
    plane.contentList = text("contentList");
    if (const SUVarVal* country = list.find("country"))
        plane.country = country->getInt();
    plane.tacticalColours = text("tcolors");
    plane.tacticalCode = text("tcode");
    plane.season = text("season");
    plane.skin = text("planeSkin");
    plane.config = text("planeMgm");
    return plane;
}

// Both statistics outcomes reach the simulation thread: the service's record
// as it came, or with "STATUS" 2 when it had none (a failed report has no text).
void forwardStatistics(CGameThread& game, const std::string& text)
{
    SUVarValues record(text);
    std::string forwarded = text;
    if (!record.hasvalue("STATUS"))
    {
        record["STATUS"] = STATISTICS_NO_STATUS;
        forwarded = record.getString();
    }
    game.postToSimulation(SIM_MSG_STATISTICS_RESULT, forwarded.data(), static_cast<uint32_t>(forwarded.size()));
}
} // namespace

void CGameThread::processServiceReplies()
{
    if (!m_pInetService)
        return;
    std::vector<SServiceReply> replies;
    m_pInetService->takeReplies(replies);
    for (const SServiceReply& reply : replies)
    {
        switch (reply.status)
        {
        case MIS_REQUEST_FAILED:
            if (isStatisticsReply(reply.type))
                forwardStatistics(*this, std::string());
            break;
        case MIS_LOGIN_EXPIRED:
            if (m_pMainUI)
            {
                m_pMainUI->setLoginStatus(UIMSG_LOGIN_EXPIRED);
                m_pMainUI->showMessage(UIMSG_LOGIN_EXPIRED);
            }
            SetThreadState(GTS_LOGIN);
            break;
        case MIS_REQUEST_SUCCESS:
            switch (reply.type)
            {
            case MIST_LOGIN:
                SetThreadState(GTS_MAIN_MENU);
                break;
            case MIST_MISSIONCRC:
            {
                const SUVarValues record(reply.text());
                const SUVarVal* crcOk = record.find("crcOk");
                if (crcOk && crcOk->getInt() == 1)
                    m_bCRCPassed = 1;
                else
                {
                    showUIMessage(UIMSG_CRC_REFUSED);
                    SetThreadState(GTS_MAIN_MENU);
                }
                break;
            }
            case MIST_SENDSTATSINGLE:
            case MIST_SENDSTATSINGLE_OFFLINE:
                forwardStatistics(*this, reply.text());
                break;
            case MIST_GETPROFILEPLANEDATA:
            {
                const SUVarValues record(reply.text());
                const SUVarVal* list = record.find("list");
                applyProfilePlaneData(readProfilePlane(SUVarValues(list ? list->getString() : std::string())));
                break;
            }
            case MIST_CHECK_CLIENT_PROFILE_BANNED:
            {
                const SUVarValues record(reply.text());
                const SUVarVal* personage = record.find("personageId");
                if (!personage)
                    break;
                const SUVarVal* state = record.find("state");
                const SHostedServerCalls* calls = getHostedServerCalls();
                if (state && state->getInt() != 1 && m_pSimulationThread && calls && calls->addBannedProfile)
                    calls->addBannedProfile(*m_pSimulationThread, personage->c_str());
                if (const SUVarVal* streak = record.find("streak"))
                {
                    uint8_t payload[STREAK_PAYLOAD] = {};
                    const float value = streak->getFloat();
                    const size_t length =
                        std::min(personage->getString().size(), STREAK_PAYLOAD - 1 - sizeof(value));
                    std::memcpy(payload, personage->c_str(), length);
                    std::memcpy(payload + length + 1, &value, sizeof(value));
                    postToSimulation(SIM_MSG_KILL_STREAK, payload, sizeof(payload));
                }
                break;
            }
            default:
                break;
            }
            break;
        default:
            break;
        }
        if (m_pMainUI)
        {
            // The UI's record: outcome, code and type in the kind and the two
            // integers; the bytes stay the reply's.
            SStructMessage message;
            message.size = reply.length();
            message.data = const_cast<uint8_t*>(reply.data());
            message.kind = reply.status;
            message.param1 = reply.error;
            message.param2 = reply.type;
            m_pMainUI->onServiceReply(message);
        }
    }
}

void CGameThread::applyProfilePlaneData(const SProfilePlane& plane)
{
    m_profilePlane = plane;
    if (m_pMainScene)
        createMainScene();
    if (m_pHangarScene)
        createHangarScene();
}
