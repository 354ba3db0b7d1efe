// The game thread's side of the UI's mission calls: the browser trees, the
// mission start and the generators, the flight's preparation, the current
// mission and track, and the open mission's map.
#include "app/GameUILink.h"

#include "app/GameThread.h"
#include "platform/mission/Mission.h"
#include "ui/ContentTree.h"

#include <algorithm>
#include <cstdio>

// The trees stay with the game thread and the caller only borrows the pointer. An unknown kind
// gives null, so test the result before use.
CContentTree* CGameUILink::getContentTree(int32_t kind)
{
    switch (kind)
    {
    case CContentTree::TREE_MISSIONS:
        return m_game.m_pMissionTree;
    case CContentTree::TREE_TRACKS:
        return m_game.m_pTrackTree;
    case CContentTree::TREE_CAMPAIGNS:
        return m_game.m_pCampaignTree;
    default:
        return nullptr;
    }
}

bool CGameUILink::loadMission(const std::string& name, int32_t mode)
{
    // In offline mode the login user is set up before the load begins. Only the load's result is
    // returned, so the caller learns nothing of how this step went.
    if (isOfflineMode())
        m_game.flyAsLoginUserWithoutProfile("UI");
    return m_game.loadMission(name, mode);
}

std::string CGameUILink::resolveMissionPath(const std::string& name) const
{
    return m_game.resolveMissionPath(name);
}

bool CGameUILink::generateMission(int32_t generator, const std::string& record, const std::string& outputPath)
{
    switch (generator)
    {
    case GENERATOR_QUICK:
        return m_game.runMissionGenerator(record, outputPath);
    case GENERATOR_NEW_CAREER:
        return m_game.prepareGeneratedMission(record, outputPath);
    // Any value other than the two above ends up here, so a new generator kind without its own
    // case would run this one instead of failing.
    default:
        return m_game.generateMission(record, outputPath);
    }
}

std::string CGameUILink::queryGenerator(int32_t query, const std::string& record)
{
    switch (query)
    {
    case QUERY_ROUTE_POINTS:
        return m_game.queryRoutePoints(record);
    case QUERY_TARGET_POINT:
        return m_game.queryTargetPoint(record);
    case QUERY_CAREER_ACES:
        return m_game.queryCareerAces(record);
    case QUERY_SQUADRON_PERIODS_BY_ID:
        return m_game.querySquadronPeriodsById(record);
    case QUERY_SQUADRON_PERIODS_BY_PLANE_TYPE:
        return m_game.querySquadronPeriodsByPlaneType(record);
    // Unknown queries are answered as airfield squadron queries too, not with an empty text; a new
    // query kind needs its own case.
    default:
        return m_game.queryAirfieldSquadrons(record);
    }
}

void CGameUILink::prepareFlight()
{
    m_game.beginMissionRun();
}

std::string CGameUILink::getMissionName() const
{
    // The stored mission path is returned as it stands, with no folder or extension removed.
    return m_game.m_szMissionPath;
}

int32_t CGameUILink::getMissionMode() const
{
    return m_game.m_iMissionMode;
}

int32_t CGameUILink::getTrackKind() const
{
    return m_game.m_iTrackMode;
}

std::string CGameUILink::getTrackFile() const
{
    return m_game.m_szTrackFile;
}

void CGameUILink::setTrackFile(const std::string& name)
{
    // A name longer than the array is cut without notice, and the result is still terminated. The
    // "%s" format keeps percent signs in a file name from being read as conversions, and sizeof
    // needs the member to remain an array.
    std::snprintf(m_game.m_szTrackFile, sizeof(m_game.m_szTrackFile), "%s", name.c_str());
}

bool CGameUILink::getMapMetricSize(double& width, double& height) const
{
    MissionManagerSpace::MissionManager* missionManager = m_game.simulationMissionManager();
    // Both outputs are left untouched on failure, so callers must check the result before using
    // them.
    if (!missionManager)
        return false;
    const MissionManagerSpace::CLandscapeMap& map = missionManager->getDBLandscape()->getMap();
    // Width runs along the rows and height along the columns: 100 rows and 200 columns at a
    // spacing of 50 give 5000 by 10000. Swapping the two would go unnoticed on a square map.
    width = static_cast<double>(map.getRows()) * map.getSpacing();
    height = static_cast<double>(map.getColumns()) * map.getSpacing();
    return true;
}
