// The career calls of the main host: the requests of the career screens to
// the online service (the careers of the profile, the aeroplanes, years and
// squadrons a new career may take, starting, removing and configuring a
// career), each carrying the choices the earlier calls stored; and the
// answers the game's generator data and the career reports give at once.
#include "ui/GameInterface.h"

#include "platform/mission/CareerReports.h"

namespace
{
std::string text(const SUVarValues& arguments, const char* key)
{
    const SUVarVal* value = arguments.find(key);
    return value ? value->getString() : std::string();
}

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
    postCareerRequest(IUIServiceLink::MSG_GET_CAREER_PLANES, request);
}

void CGameInterface::onGetCareerYearList(SUVarValues& arguments)
{
    m_careerTexts[CAREER_PLANE] = text(arguments, "planeId");
    arguments["planeId"] = m_careerTexts[CAREER_PLANE];
    arguments["personageId"] = m_careerTexts[CAREER_PERSONAGE];
    postCareerRequest(IUIServiceLink::MSG_GET_CAREER_YEARS, arguments);
}

void CGameInterface::onGetCareerSquadList(SUVarValues& arguments)
{
    m_careerTexts[CAREER_DATE] = text(arguments, "date");
    arguments["startYear"] = m_careerTexts[CAREER_DATE];
    arguments["planeId"] = m_careerTexts[CAREER_PLANE];
    arguments["personageId"] = m_careerTexts[CAREER_PERSONAGE];
    postCareerRequest(IUIServiceLink::MSG_GET_CAREER_SQUADS, arguments);
}

void CGameInterface::onSetNewCareer(SUVarValues& arguments)
{
    m_careerTexts[CAREER_SQUAD] = text(arguments, "squadId");
    arguments["squadId"] = m_careerTexts[CAREER_SQUAD];
    arguments["startYear"] = m_careerTexts[CAREER_DATE];
    arguments["planeId"] = m_careerTexts[CAREER_PLANE];
    arguments["personageId"] = m_careerTexts[CAREER_PERSONAGE];
    postCareerRequest(IUIServiceLink::MSG_NEW_CAREER, arguments);
}

void CGameInterface::onRemoveCareer(SUVarValues& arguments)
{
    postCareerRequest(IUIServiceLink::MSG_REMOVE_CAREER, arguments);
}

void CGameInterface::onGetCareerSettings(SUVarValues& arguments)
{
    m_careerTexts[CAREER_ID] = text(arguments, "careerId");
    postCareerRequest(IUIServiceLink::MSG_GET_CAREER_SETTINGS, arguments);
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
               MissionManagerSpace::CCareerReportsManager::getIconsData(text(arguments, "forDay"),
                                                                        text(arguments, "map"), language.getValue()));
}
