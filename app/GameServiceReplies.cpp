// The online-service reply pass: once per frame the root object takes the
// replies the service thread left, reacts to those that change the game's
// own state, and hands every reply, unchanged, to the main UI host.
#include "app/GameThread.h"

#include "online/InetServiceThread.h"
#include "online/ServiceReply.h"
#include "simulation/SimulationThread.h"
#include "ui/GameInterface.h"

#include <vector>

using namespace InetService;

namespace
{
bool isStatisticsReply(int32_t type)
{
    return type == MIST_SENDSTATSINGLE || type == MIST_SENDSTATSINGLE_OFFLINE;
}

// Both statistics outcomes reach the simulation thread (a failed report has
// no text, so it goes as "STATUS=2").
void forwardStatistics(CGameThread& game, const std::string& text)
{
    const std::string result = statisticsResult(text);
    // The length is passed explicitly and leaves out the terminating zero.
    game.postToSimulation(SimulationSystem::IN_MSG_LOG_PART, result.data(), static_cast<uint32_t>(result.size()));
}
} // namespace

// Takes all waiting replies in one go and handles them in order. The switch covers only the
// replies the game itself reacts to; whatever it does, the code after it still runs for the same
// reply.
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
            // Only statistics need a reaction to failure here. The empty text is what
            // statisticsResult turns into the failure record; other failed requests just go on to
            // the UI.
            if (isStatisticsReply(reply.type))
                forwardStatistics(*this, std::string());
            break;
        // Checked on the status alone, so a reply to any kind of request can send the game back to
        // the login state.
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
                // A reply without crcOk counts as a refusal, just like one with a value other than
                // 1: the check passes only on an explicit 1.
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
                // The plane data is a record nested as text under "list", so it is parsed a second
                // time. When the key is absent, an empty record is read instead.
                applyProfilePlaneData(readProfilePlane(SUVarValues(list ? list->getString() : std::string())));
                break;
            }
            case MIST_CHECK_CLIENT_PROFILE_BANNED:
            {
                const SUVarValues record(reply.text());
                const SUVarVal* personage = record.find("personageId");
                // Without a personage there is nobody to ban or credit. The break leaves only the
                // inner switch, so the reply still reaches the UI.
                if (!personage)
                    break;
                const SUVarVal* state = record.find("state");
                const SHostedServerCalls* calls = getHostedServerCalls();
                // A ban needs a state that is present and differs from 1; a missing state bans
                // nobody. The call table and its entry may both be null, so each is tested before
                // the call.
                if (state && state->getInt() != 1 && m_pSimulationThread && calls && calls->addBannedProfile)
                    calls->addBannedProfile(*m_pSimulationThread, personage->c_str());
                // Independent of the ban above: a streak is forwarded whatever the state says.
                if (const SUVarVal* streak = record.find("streak"))
                {
                    uint8_t payload[STREAK_PAYLOAD];
                    streakPayload(personage->getString(), streak->getFloat(), payload);
                    postToSimulation(SimulationSystem::IN_MSG_STREAK, payload, sizeof(payload));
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
            // The message only borrows the reply's bytes, which live in the local vector until
            // this method returns. A UI host that needs them longer has to copy them.
            message.size = reply.length();
            message.data = const_cast<uint8_t*>(reply.data());
            message.kind = reply.status;
            message.param1 = reply.error;
            message.param2 = reply.type;
            m_pMainUI->onServiceReply(message);
        }
        // Outside the UI test, so it is told of each reply even when there is no main UI.
        noteCommandLineReply(reply.type, reply.status, reply.error, reply.text());
    }
}

void CGameThread::applyProfilePlaneData(const SProfilePlane& plane)
{
    // Stored before the scenes are rebuilt, so that the new data is in place when they are
    // created. Only scenes that exist already are created again; a missing one is not brought up
    // by a reply.
    m_profilePlane = plane;
    if (m_pMainScene)
        createMainScene();
    if (m_pHangarScene)
        createHangarScene();
}
