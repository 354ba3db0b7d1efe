// The generated missions and the generator's queries of the root object:
// each UI record becomes the generator's parameter tree ("Mission
// Properties") with the parameters the UI does not send, the generator runs
// synchronously on the main thread and its answer goes back. With them the
// resolver that turns a mission name into an existing mission file.
#include "app/GameThread.h"
#include "app/MissionGenerator.h"

#include "base/CommonRecord.h"
#include "missiongen/base/PropertyNode.h"
#include "missiongen/entry/GeneratorEntry.h"
#include "platform/common/CfgReader.h"
#include "platform/common/Packages.h"
#include "platform/common/VarValues.h"
#include "platform/core/Print.h"
#include "simulation/SimulationThread.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
using MissionGeneratorSpace::PropertyNode;

const char* const TREE_NAME = "Mission Properties";
const char* const OVERLAY_NO_TRUNC = "Base-no-trunc.Group:none";
const char* const OVERLAY_FOR_TRUNC = "Base-for-trunc.Group:20";
constexpr int OVERLAYS = 10;
// The quick mission's third overlay defaults to the truncated base.
constexpr int QUICK_TRUNC_OVERLAY = 2;

CAbsentMissionGenerator g_absentGenerator;
CMissionGeneratorEntries g_generatorEntries;

bool notAvailable(const char* call)
{
    CGPrintf("Mission generator: %s is not available\n", call);
    return false;
}

std::unique_ptr<PropertyNode> newTree()
{
    return std::make_unique<PropertyNode>(TREE_NAME, nullptr);
}

// A key of the record as text; a missing key reads as empty (and is added).
std::string text(SUVarValues& record, const char* key)
{
    return record[key].getString();
}

std::string overlayKey(const char* prefix, int n)
{
    return std::string(prefix) + static_cast<char>('0' + n);
}
} // namespace

bool IMissionGenerator::generateMission(PropertyNode&, const std::string&, int)
{
    return notAvailable("mission generation");
}
bool IMissionGenerator::generateQuickMission(PropertyNode&, const std::string&)
{
    return notAvailable("quick-mission generation");
}
bool IMissionGenerator::getRoutePoints(PropertyNode&, std::string&)
{
    return notAvailable("the route points query");
}
bool IMissionGenerator::getTargetPoint(PropertyNode&, std::string&)
{
    return notAvailable("the target point query");
}
bool IMissionGenerator::getSquadronConditions(const std::string&, const std::string&, const std::string&,
                                                    const std::string&, std::string&)
{
    return notAvailable("the squadron conditions query");
}
bool IMissionGenerator::getCareerAces(const std::string&, const std::string&, const std::string&, std::string&)
{
    return notAvailable("the aces query");
}
bool IMissionGenerator::getSquadronPeriodsById(int, const std::string&, std::string&)
{
    return notAvailable("the squadron periods query");
}
bool IMissionGenerator::getSquadronPeriodsByPlaneType(const std::string&, const std::string&, std::string&)
{
    return notAvailable("the squadron periods query");
}

IMissionGenerator& installedMissionGenerator()
{
    return g_generatorEntries;
}

bool CMissionGeneratorEntries::generateMission(PropertyNode& tree, const std::string& outputPath, int newCareer)
{
    return mgen_GenerateMission(&tree, outputPath.c_str(), newCareer != 0);
}
bool CMissionGeneratorEntries::generateQuickMission(PropertyNode& tree, const std::string& outputPath)
{
    return mgen_GenerateQuickMission(&tree, outputPath.c_str());
}
bool CMissionGeneratorEntries::getRoutePoints(PropertyNode& tree, std::string& out)
{
    return mgen_GetRoutePoints(&tree, out);
}
bool CMissionGeneratorEntries::getTargetPoint(PropertyNode& tree, std::string& out)
{
    return mgen_GetTargetPoint(&tree, out);
}
bool CMissionGeneratorEntries::getSquadronConditions(const std::string& locationDatabase, const std::string& theatre,
                                                     const std::string& fromDate, const std::string& toDate,
                                                     std::string& out)
{
    return mgen_GetAirfieldSquadrons(locationDatabase, theatre, fromDate, toDate, out);
}
bool CMissionGeneratorEntries::getCareerAces(const std::string& acesDeaths, const std::string& date,
                                             const std::string& theatre, std::string& out)
{
    return mgen_GetAcesVictories(acesDeaths, date, theatre, out);
}
bool CMissionGeneratorEntries::getSquadronPeriodsById(int id, const std::string& theatre, std::string& out)
{
    return mgen_GetSquadronPeriods(id, theatre, out);
}
bool CMissionGeneratorEntries::getSquadronPeriodsByPlaneType(const std::string& type, const std::string& theatre,
                                                             std::string& out)
{
    return mgen_GetPlanePeriods(type, theatre, out);
}

std::string CGameThread::theatreFolder(const std::string& theatre)
{
    return "scg\\" + theatre + "\\";
}

std::string CGameThread::theatreFolder(int theatre)
{
    return theatreFolder(std::to_string(theatre));
}

IMissionGenerator& CGameThread::missionGenerator() const
{
    return m_pMissionGenerator ? *m_pMissionGenerator : g_absentGenerator;
}

void CGameThread::takeGeneratedMissionId(SUVarValues& record)
{
    const std::string id = text(record, "missionId");
    m_currentMission["missionId"] = id;
    if (m_pSimulationThread)
        m_pSimulationThread->requestGeneratorCopy(id.data(), id.size());
}

bool CGameThread::prepareGeneratedMission(const std::string& recordText, const std::string& outputPath)
{
    SUVarValues record(recordText);
    std::unique_ptr<PropertyNode> tree = newTree();
    for (const std::string& key : record.getVarNames())
        if (!key.empty() && key[0] == '$')
            tree->addProperty(key, record[key].getString());
    tree->setProperty("$tvd", theatreFolder(record["$tvd"].getInt()));
    for (int n = 0; n < OVERLAYS; ++n)
        tree->addProperty("$overlay", text(record, overlayKey("$overlay", n).c_str()));
    return missionGenerator().generateMission(*tree, outputPath, 1);
}

bool CGameThread::generateMission(const std::string& recordText, const std::string& outputPath)
{
    SUVarValues record(recordText);
    takeGeneratedMissionId(record);
    std::unique_ptr<PropertyNode> tree = newTree();
    static const char* const KEYS[][2] = {
        {"$playersquad", "playersquad"}, {"$playersquadname", "playersquadname"}, {"$playerrank", "playerrank"},
        {"$prevplayerrank", "prevplayerrank"}, {"$missiontype", "missiontype"}, {"$missionRange", "missionRange"},
        {"$date", "date"}, {"$time", "time"}, {"$wtype", "wtype"}, {"$prevwtype", "prevwtype"},
        {"$windpower", "windpower"}, {"$winddirection", "winddirection"}};
    for (const auto& key : KEYS)
        tree->addProperty(key[0], text(record, key[1]));
    tree->addProperty("$language", CCommonRecord<std::string>("interface\\language", "eng").getValue());
    tree->addProperty("$tvd", theatreFolder(record["tvd"].getInt()));
    tree->addProperty("$plane", text(record, "planeName"));
    const std::string planeConfig = text(record, "planeCfg");
    if (!planeConfig.empty())
    {
        tree->addProperty("$use_script", planeConfig);
        tree->addProperty("$use_model", planeModelPath(planeConfig));
    }
    tree->addProperty("$overlay", OVERLAY_NO_TRUNC);
    tree->addProperty("$overlay", OVERLAY_FOR_TRUNC);
    return missionGenerator().generateMission(*tree, outputPath, 0);
}

std::string CGameThread::planeModelPath(const std::string& config)
{
    std::string base = config.substr(0, config.rfind('.'));
    const size_t separator = base.find_last_of("\\/");
    if (separator != std::string::npos)
        base = base.substr(separator + 1);
    return "graphics\\Planes\\" + base + "\\" + base + ".mgm";
}

bool CGameThread::runMissionGenerator(const std::string& recordText, const std::string& outputPath)
{
    SUVarValues record(recordText);
    takeGeneratedMissionId(record);
    std::unique_ptr<PropertyNode> tree = newTree();
    for (const std::string& key : record.getVarNames())
        if (key != "tvd")
            tree->addProperty("$" + key, record[key].getString());
    // Stored unquoted and marked quoted.
    tree->addProperty("$tvd", "\"" + theatreFolder(record["tvd"].getInt()) + "\"");
    for (int n = 0; n < OVERLAYS; ++n)
    {
        const std::string key = overlayKey("overlay", n);
        if (record.hasvalue(key))
            tree->addProperty("$overlay", record[key].getString());
        else
            tree->addProperty("$overlay", n == QUICK_TRUNC_OVERLAY ? OVERLAY_FOR_TRUNC : OVERLAY_NO_TRUNC);
    }
    return missionGenerator().generateQuickMission(*tree, outputPath);
}

std::string CGameThread::queryRoutePoints(const std::string& recordText)
{
    SUVarValues record(recordText);
    std::unique_ptr<PropertyNode> tree = newTree();
    for (const std::string& key : record.getVarNames())
        if (key != "tvd" && key != "type" && key != "missionRange")
            tree->addProperty("$" + key, record[key].getString());
    tree->addProperty("$missiontype", text(record, "type"));
    tree->addProperty("$checkrange", text(record, "missionRange"));
    for (int n = 0; n < OVERLAYS; ++n)
        tree->addProperty("$overlay", text(record, overlayKey("overlay", n).c_str()));
    tree->addProperty("$tvd", theatreFolder(record["tvd"].getInt()));
    std::string out;
    missionGenerator().getRoutePoints(*tree, out);
    return out;
}

std::string CGameThread::queryTargetPoint(const std::string& recordText)
{
    SUVarValues record(recordText);
    std::unique_ptr<PropertyNode> tree = newTree();
    tree->addProperty("$loc_filename", text(record, "loc_filename"));
    for (int n = 0; n < OVERLAYS; ++n)
        tree->addProperty(overlayKey("$loc_filename", n), text(record, overlayKey("loc_filename", n).c_str()));
    tree->addProperty("$missiontype", text(record, "type"));
    tree->addProperty("$template", text(record, "subtype"));
    tree->addProperty("$checkrange", text(record, "missionRange"));
    for (const char* key : {"xposition", "zposition", "playersquad", "date", "dateint", "wtype", "weather"})
        tree->addProperty(std::string("$") + key, text(record, key));
    tree->addProperty("$tvd", theatreFolder(record["tvd"].getInt()));
    std::string out;
    missionGenerator().getTargetPoint(*tree, out);
    return out;
}

std::string CGameThread::queryAirfieldSquadrons(const std::string& recordText)
{
    SUVarValues record(recordText);
    const std::string theatre = text(record, "tvd");
    const std::string fromDate = text(record, "fromDate");
    std::string locationDatabase = text(record, "loc_filename");
    // The theatre's conditions: the first "map" block whose period holds the
    // start date (compared as texts) names the location database.
    const std::string conditions = "scg\\scripts\\" + theatre + "conditions.cfg";
    if (m_pPackages && m_pPackages->exists(conditions.c_str()))
    {
        CFGREADER reader(conditions.c_str(), true, true);
        for (int i = 0; i < reader.GetAllBlocks(); ++i)
        {
            const CFGREADER* block = reader.GetBlock(i);
            if (!block || std::strcmp(block->GetName(), "map") != 0)
                continue;
            const CFGVARIABLE* period = block->GetVar("period", 1);
            if (!period || period->AllVals < 2)
                continue;
            if (fromDate.compare(period->apVal[0]->Text) >= 0 && fromDate.compare(period->apVal[1]->Text) <= 0)
            {
                locationDatabase = block->GetVarString("af_locdb", "");
                break;
            }
        }
    }
    std::string out;
    missionGenerator().getSquadronConditions(locationDatabase, theatreFolder(theatre), fromDate,
                                             text(record, "toDate"), out);
    return out;
}

std::string CGameThread::queryCareerAces(const std::string& recordText)
{
    SUVarValues record(recordText);
    std::string out;
    missionGenerator().getCareerAces(text(record, "acesDeaths"), text(record, "date"),
                                     theatreFolder(text(record, "tvd")), out);
    return out;
}

std::string CGameThread::querySquadronPeriodsById(const std::string& recordText)
{
    SUVarValues record(recordText);
    std::string out;
    missionGenerator().getSquadronPeriodsById(record["configId"].getInt(), theatreFolder(text(record, "tvd")), out);
    return out;
}

std::string CGameThread::querySquadronPeriodsByPlaneType(const std::string& recordText)
{
    SUVarValues record(recordText);
    std::string out;
    missionGenerator().getSquadronPeriodsByPlaneType(text(record, "configId"), theatreFolder(text(record, "tvd")),
                                                     out);
    return out;
}

std::string CGameThread::resolveMissionPath(const std::string& name) const
{
    for (const char* extension : {".msnbin", ".mission", ".cmpbin"})
    {
        const std::string path = name + extension;
        if (m_pPackages && m_pPackages->exists(path.c_str()))
            return path;
    }
    // A name given with its extension stands for itself, found or not.
    if (m_pPackages && !name.empty() && m_pPackages->exists(name.c_str()))
        return name;
    const std::string extension = missionExtension(name);
    if (extension == "msnbin" || extension == "mission" || extension == "cmpbin")
        return name;
    return name + ".msnbin";
}
