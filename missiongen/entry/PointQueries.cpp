// The queries of the game shell: route points and the target point of a
// mission type (a generation pass without a mission), the aces' victories,
// and the roster answers of the squadron queries.
#include "missiongen/entry/GeneratorEntry.h"

#include "missiongen/actions/GeneratorRules.h"
#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/data/SquadronQueries.h"
#include "missiongen/entry/GenerationRun.h"
#include "missiongen/template/TemplateParser.h"
#include "platform/common/CfgReader.h"
#include "platform/common/Packages.h"
#include "platform/common/VarKeys.h"
#include "platform/common/VarValues.h"

#include <memory>
#include <vector>

namespace MissionGeneratorSpace
{
namespace
{
// The rows of a route: 0 is the start, 6 the target, 12 the landing, while 3 and 9 take one point
// from the five candidates in between.
constexpr int32_t kRouteRows = 13;
// Offset from a waypoint to its formation in the node list: the node of slot 6 has its formation
// at 6 + 13 = 19. The list must therefore hold 26 entries, null where the template has nothing.
constexpr size_t kFormations = 13;
// Dates are compared as text, so this has to sort after any date asked for; an ace without a death
// record then never counts as dead.
constexpr const char* kNeverDead = "4000-12-31";
// Length of "YYYY-MM-DD"; whatever follows it in a death date, such as a time, is cut off before
// comparing.
constexpr size_t kDateLength = 10;

// A query's generator: template picked in the folder, parsed and run
// without a mission; null (logged) when any step fails.
struct QueryRun
{
    // Members are destroyed in reverse order, so the generator goes before the stages it was built
    // on, and before the rules and folder settings handed to the parser.
    GeneratorRules rules;
    GenerationRun stages;
    std::unique_ptr<CFGREADER> blocksFolders;
    std::unique_ptr<MissionGenerator> generator;
    std::string templatePath;
};

// On false the run may be half filled and must not be used. On true the generator has finished its
// pass and can be asked for waypoints. The caller's two messages are used differently: the first
// is a format with one %s for the template path, the second is printed as plain text.
bool runQuery(QueryRun& run, PropertyNode& parameters, const std::string& folder, const char* started,
              const char* failed)
{
    if (!mgen_PickTemplate(folder, parameters.getString("$template"), run.templatePath))
    {
        mgen_Log("[core]: can't find templates in directory '%s', aborting\n", folder.c_str());
        return false;
    }
    if (!templateExists(run.templatePath))
    {
        mgen_Log("[core]: template '%s' not found in directory '%s', aborting\n", run.templatePath.c_str(),
                 folder.c_str());
        return false;
    }
    mgen_Log(started, run.templatePath.c_str());
    const std::string tvd = parameters.getString("$tvd");
    // The theatre path is joined to the file name as it stands, so "$tvd" has to end with a
    // separator.
    run.blocksFolders = std::make_unique<CFGREADER>((tvd + "blocksFolder.ini").c_str(), true, false);
    TemplateParser parser(run.templatePath, run.blocksFolders.get(), tvd, run.rules);
    std::unique_ptr<MissionTemplate> parsed = parser.parse(&parameters);
    if (!parsed)
    {
        mgen_Log("%s", failed);
        return false;
    }
    // The parsed template moves into the generator, so "parsed" is empty from here on.
    run.generator = std::make_unique<MissionGenerator>(std::move(parsed), run.stages);
    run.generator->setMode(4);
    run.generator->setParameters(&parameters);
    const std::vector<std::string> locations = additionalLocationFiles(parameters);
    if (!run.generator->runQueryPass(parameterOr(parameters, "$loc_filename", "default.ldf"), &locations))
    {
        mgen_Log("%s", failed);
        return false;
    }
    return true;
}

// The waypoint's name, speed, priority and position into the record.
void takeWaypoint(SUVarValues& record, const PropertyNode& waypoint, bool ownSpeed, const PropertyNode& parameters)
{
    // Only x and z come from the node's position; the height is read from the "YPos" property
    // below. With ownSpeed false, "$routespeed" takes precedence over the waypoint's speed.
    float x = 0.0f, y = 0.0f, z = 0.0f;
    waypoint.getPosition(x, y, z);
    record["name"] = waypoint.getString("fullName");
    if (!ownSpeed && parameters.hasProperty("$routespeed"))
        record["speed"] = parameters.getDouble("$routespeed");
    else
        record["speed"] = waypoint.getDouble("Speed");
    record["priority"] = waypoint.getInt("Priority");
    record["x"] = static_cast<double>(x);
    record["y"] = waypoint.getDouble("YPos");
    record["z"] = static_cast<double>(z);
}

// Speed and priority of a point the template does not have.
void defaultPoint(SUVarValues& record, bool ownSpeed, const PropertyNode& parameters)
{
    // Name, type and position are left as they are in the record, which the caller reuses from row
    // to row. They must be set or reset beforehand, or the values of the row before show through.
    if (!ownSpeed && parameters.hasProperty("$routespeed"))
        record["speed"] = parameters.getDouble("$routespeed");
    else
        record["speed"] = 100;
    record["priority"] = 1;
}

// The waypoint's point when the template has it, else the default point.
void takePoint(SUVarValues& record, const PropertyNode* waypoint, bool ownSpeed, const PropertyNode& parameters)
{
    if (waypoint)
        takeWaypoint(record, *waypoint, ownSpeed, parameters);
    else
        defaultPoint(record, ownSpeed, parameters);
}

void takeFormation(SUVarValues& record, const PropertyNode* formation)
{
    // A missing formation node gives formation 0, so the value of the previous row in the shared
    // record is always replaced.
    record["formation"] = formation ? formation->getInt("FormationType") : 0;
}

// Row 3 or 9: the first of the five points that exists, else a row of type -1.
void fillLeg(SUVarValuesTable& table, int32_t row, SUVarValues& record, const std::vector<PropertyNode*>& nodes,
             size_t first, bool ownSpeed, const PropertyNode& parameters)
{
    // The row is rewritten for each candidate until one exists. With only the third point of row 3
    // present (slot 3), slots 1 and 2 write type -1 and slot 3 overwrites them with type 1. If
    // none exists, the last write stays: type -1 at the origin, priority 1, and the formation of
    // the fifth slot.
    for (size_t k = first; k < first + 5; ++k)
    {
        // The default point sets no position, so without this reset an empty leg would inherit the
        // coordinates of the row before it.
        record["x"] = 0.0;
        record["y"] = 0.0;
        record["z"] = 0.0;
        if (nodes[k])
        {
            takeWaypoint(record, *nodes[k], ownSpeed, parameters);
            record["type"] = 1;
        }
        else
        {
            defaultPoint(record, ownSpeed, parameters);
            record["type"] = -1;
        }
        takeFormation(record, nodes[k + kFormations]);
        table[row] = record;
        if (nodes[k])
            return;
    }
}

} // namespace

// Fills rows 0, 3, 6, 9 and 12 and leaves the others as they were appended. One record is carried
// through all of them, which is why type and name are set again between rows. "$routespeed"
// applies to the start and the first leg; from row 6 on the waypoints keep their own speed.
void buildRouteTable(SUVarValuesTable& table, const std::vector<PropertyNode*>& nodes, const PropertyNode& parameters)
{
    // Index -1 appends a row. The thirteen rows must exist before they are assigned by number
    // below.
    for (int32_t row = 0; row < kRouteRows; ++row)
        table[-1];
    SUVarValues record;

    record["type"] = 0;
    takePoint(record, nodes[0], false, parameters);
    takeFormation(record, nodes[13]);
    // Each coordinate of the start is overridden on its own, so a caller may give x and z and keep
    // the template's height.
    for (const auto& [name, key] : {std::pair{"$xposition", "x"}, {"$yposition", "y"}, {"$zposition", "z"}})
        if (parameters.hasProperty(name))
            record[key] = parameters.getDouble(name);
    table[0] = record;
    // The name is cleared because a point missing from the template does not write one, and would
    // otherwise carry the start's name.
    record["name"] = "";

    fillLeg(table, 3, record, nodes, 1, false, parameters);

    // The leg before may have left type -1 in the record.
    record["type"] = 1;
    record["name"] = "";
    takePoint(record, nodes[6], true, parameters);
    // Mission types 1901 and 1902 keep the template's target, and 1151 to 1199 keep its landing
    // point. Type 1160, for example, still takes a target from the parameters but lands where the
    // template says. Without "$missiontype" both overrides apply.
    bool targetOverride = true;
    bool landingOverride = true;
    if (parameters.hasProperty("$missiontype"))
    {
        const int32_t type = parameters.getInt("$missiontype");
        if (type == 1901 || type == 1902)
            targetOverride = false;
        if (type >= 1151 && type <= 1199)
            landingOverride = false;
    }
    // One of the two coordinates is enough to turn the point into type 2; the other one and the
    // height stay as they were.
    if (targetOverride)
        for (const auto& [name, key] : {std::pair{"$xtargetposition", "x"}, {"$ztargetposition", "z"}})
            if (parameters.hasProperty(name))
            {
                record[key] = parameters.getDouble(name);
                record["type"] = 2;
            }
    takeFormation(record, nodes[19]);
    table[6] = record;
    record["name"] = "";

    fillLeg(table, 9, record, nodes, 7, true, parameters);

    record["type"] = 3;
    record["name"] = "";
    takePoint(record, nodes[12], true, parameters);
    if (landingOverride)
    {
        auto either = [&](const char* first, const char* second) {
            if (parameters.hasProperty(first))
                return parameters.getDouble(first);
            return second && parameters.hasProperty(second) ? parameters.getDouble(second) : 0.0;
        };
        // Landing falls back to the start position, then to 0. With "$xposition" 1200 and no
        // "$xlandingposition", x becomes 1200 even if the template has a landing waypoint. Height
        // has no such fallback and is 0 unless given.
        record["x"] = either("$xlandingposition", "$xposition");
        record["z"] = either("$zlandingposition", "$zposition");
        record["y"] = either("$ylandingposition", nullptr);
    }
    takeFormation(record, nodes[25]);
    table[12] = record;
}

std::string templateName(const std::string& path)
{
    // Both separators are cut in turn. Without one, find_last_of gives npos, and npos + 1 wraps to
    // 0, which keeps the whole text. Only the last dot ends the name: "a\b/route.1.txt" gives
    // "route.1".
    std::string name = path.substr(path.find_last_of('\\') + 1);
    name = name.substr(name.find_last_of('/') + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

namespace
{
// A point query's parameters name the theatre ("$tvd"); what is missing is logged.
bool hasTheatreParameters(const PropertyNode* parameters, const char* noParameters)
{
    if (!parameters)
    {
        mgen_Log("%s", noParameters);
        return false;
    }
    if (!parameters->hasProperty("$tvd"))
    {
        mgen_Log("[core]: no tvd provided! \n");
        return false;
    }
    return true;
}

bool routePoints(PropertyNode* parameters, std::string& out)
{
    mgen_Log("\n[core]: mgen_GetRoutePoints started. \n\n");
    if (!hasTheatreParameters(parameters, "[core]: no get route points params, aborting\n"))
        return false;
    // With none of the optional parameters set, the folder is "templates\103\5000\1\route" below
    // the theatre's path.
    const std::string folder = parameters->getString("$tvd") + "templates\\" +
                               parameterOr(*parameters, "$missiontype", "103") + "\\" +
                               parameterOr(*parameters, "$checkrange", "5000") + "\\1\\route";
    QueryRun run;
    const char* failed = "[core]: route points generation failed\n";
    if (!runQuery(run, *parameters, folder, "[core]: route points generation [template: %s]\n", failed))
        return false;
    std::vector<PropertyNode*> nodes;
    run.generator->collectRoutePoints(nodes);
    SUVarValuesTable table;
    buildRouteTable(table, nodes, *parameters);
    // The answer is serialised before the log loop indexes the rows, so nothing done for logging
    // can reach it.
    out = table.getString();
    for (int32_t row = 0; row < kRouteRows; ++row)
    {
        SUVarValues& point = table[row];
        mgen_Log("[core]: Generated Route Point[%d]: (%f, %f, %f, type: %d, speed: %f, priority: %d, formation %d)\n",
                 row, point["x"].getDouble(), point["y"].getDouble(), point["z"].getDouble(), point["type"].getInt(),
                 point["speed"].getDouble(), point["priority"].getInt(), point["formation"].getInt());
    }
    return true;
}

bool targetPoint(PropertyNode* parameters, std::string& out)
{
    if (!hasTheatreParameters(parameters, "[core]: no get target params, aborting\n"))
        return false;
    const std::string folder =
        parameters->getString("$tvd") + "templates\\" + parameterOr(*parameters, "$missiontype", "103");
    QueryRun run;
    if (!runQuery(run, *parameters, folder, "[core]: get target generation [template: %s]\n",
                  "[core]: mission generation failed\n"))
        return false;
    const PropertyNode* waypoint = run.generator->findActionWaypoint();
    // A template without an action waypoint is no failure: the result is true and "out" keeps what
    // the caller had in it.
    if (!waypoint)
        return true;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    waypoint->getPosition(x, y, z);
    SUVarValues record;
    record["x"] = static_cast<double>(x);
    record["y"] = static_cast<double>(y);
    record["z"] = static_cast<double>(z);
    record["ori"] = waypoint->getDouble("YOri");
    record["type"] = 2;
    // Speed is left out of the answer unless it is positive as an integer, so the receiver has to
    // cope with a record without it.
    if (waypoint->hasProperty("Speed") && waypoint->getInt("Speed") > 0)
        record["speed"] = waypoint->getDouble("Speed");
    record["priority"] = 0;
    record["formation"] = 0;
    record["template"] = templateName(run.templatePath);
    out = record.getString();
    mgen_Log("[core]: Generated Target Point: (%f, %f, %f, ori: %f)\n", x, y, z, record["ori"].getDouble());
    return true;
}

using varkeys::textOf;

std::string readWholeFile(CPackageFile& file)
{
    std::string text;
    char buffer[4096];
    // A read of 0 or less ends the loop, so the text holds whatever came before it.
    for (int32_t got = file.read(buffer, sizeof(buffer)); got > 0; got = file.read(buffer, sizeof(buffer)))
        text.append(buffer, static_cast<size_t>(got));
    return text;
}
} // namespace
} // namespace MissionGeneratorSpace

using namespace MissionGeneratorSpace;

// The work sits in a separate function so that its early returns all pass through the closing of
// the log here.
bool mgen_GetRoutePoints(PropertyNode* parameters, std::string& out)
{
    mgen_OpenLog(MGEN_LOG_ROUTE_POINTS);
    const bool result = routePoints(parameters, out);
    mgen_CloseLog();
    return result;
}

bool mgen_GetTargetPoint(PropertyNode* parameters, std::string& out)
{
    mgen_OpenLog(MGEN_LOG_TARGET_POINT);
    const bool result = targetPoint(parameters, out);
    mgen_CloseLog();
    return result;
}

// False, with "out" untouched, when the victories file cannot be opened. The folder is joined
// directly to the file name and must end with a separator.
bool mgen_GetAcesVictories(const std::string& deaths, const std::string& date, const std::string& folder,
                           std::string& out)
{
    std::unique_ptr<CPackageFile> file(CPackageManager::inst()->open(folder + "AcesVictories.cfg"));
    if (!file)
        return false;
    const SUVarValuesTable aces(readWholeFile(*file));
    const SUVarValuesTable dead(deaths);
    SUVarValuesTable answer;
    for (int32_t i = 0; i < aces.size(); ++i)
    {
        // The table's rows carry no prefix of their own: a row is the ace's record.
        const SUVarValues ace(aces.getRow(i)->getString());
        const std::string name = textOf(ace, "name");
        if (name.empty())
            continue;
        std::string deathDate = kNeverDead;
        // The first death record with the ace's name counts; later ones are ignored.
        for (int32_t d = 0; d < dead.size(); ++d)
            if (textOf(*dead.getRow(d), "name") == name)
            {
                deathDate = textOf(*dead.getRow(d), "deathDate").substr(0, kDateLength);
                break;
            }
        int32_t score = 0;
        // Keys that start with a digit are dates, and their values are running totals: the last
        // one reached replaces the score, nothing is summed. With 5 at 1942-09-01 and 8 at
        // 1942-10-15, asking for 1942-11-19 gives 8, or 5 if the ace died on 1942-10-01. Stopping
        // at the first later date relies on the names coming in ascending order.
        for (const std::string& key : ace.getVarNames())
        {
            if (key.empty() || key[0] < '0' || key[0] > '9')
                continue;
            if (key > deathDate || key > date)
                break;
            score = readInt(textOf(ace, key).c_str());
        }
        // Answer rows keep the ace's index in the file. If ace 1 has no name, row 1 is appended
        // blank once ace 2 is written.
        while (answer.size() <= i)
            answer[-1];
        SUVarValues& row = answer[i];
        row["name"] = name;
        row["country"] = textOf(ace, "country");
        row["score"] = score;
        // Strictly earlier: an ace who dies on the date asked for is still reported alive.
        row["isDead"] = deathDate < date ? 1 : 0;
    }
    out = answer.getString();
    return true;
}

// The roster queries run no generator and open no log here; arguments and result pass straight
// through.
bool mgen_GetAirfieldSquadrons(const std::string& databaseFile, const std::string& folder,
                               const std::string& fromDate, const std::string& toDate, std::string& out)
{
    return listAirfieldSquadrons(databaseFile, folder, fromDate, toDate, out);
}

bool mgen_GetSquadronPeriods(int32_t squadronId, const std::string& folder, std::string& out)
{
    return listSquadronPeriods(squadronId, folder, out);
}

bool mgen_GetPlanePeriods(const std::string& plane, const std::string& folder, std::string& out)
{
    return listPlanePeriods(plane, folder, out);
}
