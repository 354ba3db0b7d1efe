// The career calls of the main host: the requests of the career screens to
// the online service (the careers of the profile, the aeroplanes, years and
// squadrons a new career may take, starting, removing and configuring a
// career), each carrying the choices the earlier calls stored; and the
// answers the game's generator data and the career reports give at once.
#include "ui/CallArguments.h"
#include "ui/GameInterface.h"

#include "platform/mission/CareerReports.h"

namespace
{
using uicall::textOf;

// The answer text as a record with "STATUS" 1, whatever it holds.
void answerText(CGameInterface& host, const char* function, const std::string& answer)
{
    SUVarValues reply(answer);
    reply["STATUS"] = 1;
    host.callText(function, reply.getString().c_str());
}
} // namespace

void CGameInterface::postCareerRequest(uint32_t message, const SUVarValues& record)
{
    if (m_pService)
        m_pService->postServiceMessage(message, record.getString());
}

void CGameInterface::onGetCareerList(SUVarValues& /*arguments*/)
{
    if (m_pService)
        m_pService->requestCareerList();
}

void CGameInterface::onGetCareerAeroplaneList(SUVarValues& /*arguments*/)
{
    SUVarValues request;
    request["personageId"] = m_careerTexts[CAREER_PERSONAGE];
    postCareerRequest(InetService::INET_GET_PLANES, request);
}

void CGameInterface::postCareerChoice(SUVarValues& arguments, int32_t step, const char* key, uint32_t message)
{
    // The profile, then the choices in the order the screens make them,
    // each under the key the service reads it by.
    struct SChoice
    {
        ECareerText text;
        const char* key;
    };
    static constexpr SChoice kChoices[] = {{CAREER_PERSONAGE, "personageId"},
                                           {CAREER_PLANE, "planeId"},
                                           {CAREER_DATE, "startYear"},
                                           {CAREER_SQUAD, "squadId"}};
    m_careerTexts[kChoices[step + 1].text] = textOf(arguments, key);
    for (int32_t i = step + 1; i >= 0; --i)
        arguments[kChoices[i].key] = m_careerTexts[kChoices[i].text];
    postCareerRequest(message, arguments);
}

void CGameInterface::onGetCareerYearList(SUVarValues& arguments)
{
    postCareerChoice(arguments, 0, "planeId", InetService::INET_GET_PLANE_YEARS);
}

void CGameInterface::onGetCareerSquadList(SUVarValues& arguments)
{
    postCareerChoice(arguments, 1, "date", InetService::INET_GET_SQUADS);
}

void CGameInterface::onSetNewCareer(SUVarValues& arguments)
{
    postCareerChoice(arguments, 2, "squadId", InetService::INET_NEW_CAREER);
}

void CGameInterface::onRemoveCareer(SUVarValues& arguments)
{
    postCareerRequest(InetService::INET_DELETE_CAREER, arguments);
}

void CGameInterface::onGetCareerSettings(SUVarValues& arguments)
{
    m_careerTexts[CAREER_ID] = textOf(arguments, "careerId");
    postCareerRequest(InetService::INET_GET_CAREER_SETTINGS, arguments);
}

void CGameInterface::onSetCareerSettings(SUVarValues& arguments)
{
    if (m_pService)
        m_pService->setCareerSettings(arguments.getString(), m_careerTexts[CAREER_ID]);
    SSimulationSettings settings = serviceSettingsDefaults();
    settings.fromValues(arguments);
    if (m_pLink)
        m_pLink->setSimulationSettings(settings);
    callText("setCareerSettings", "STATUS=1");
}

void CGameInterface::onGetCareerAces(SUVarValues& arguments)
{
    answerText(*this, "setCareerAces",
               m_pLink ? m_pLink->queryGenerator(IUIGameLink::QUERY_CAREER_ACES, arguments.getString()) : "");
}

void CGameInterface::onGetSquadronPeriodsByID(SUVarValues& arguments)
{
    answerText(*this, "setSquadronPeriodsByID",
               m_pLink ? m_pLink->queryGenerator(IUIGameLink::QUERY_SQUADRON_PERIODS_BY_ID, arguments.getString())
                       : "");
}

void CGameInterface::onGetSquadronPeriodsByPlaneType(SUVarValues& arguments)
{
    answerText(*this, "setSquadronPeriodsByPlaneType",
               m_pLink ? m_pLink->queryGenerator(IUIGameLink::QUERY_SQUADRON_PERIODS_BY_PLANE_TYPE,
                                                 arguments.getString())
                       : "");
}

void CGameInterface::onGetCareerReport(SUVarValues& arguments)
{
    const CCommonRecord<std::string> language("interface\\language", "eng");
    answerText(*this, "setCareerReport",
               MissionManagerSpace::CCareerReportsManager::getIconsData(textOf(arguments, "forDay"),
                                                                        textOf(arguments, "map"), language.getValue()));
}
