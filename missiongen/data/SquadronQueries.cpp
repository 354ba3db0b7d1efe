/*
 * Answers squadron questions as value texts, reading the definition files afresh on every call and
 * keeping nothing between calls. The two period queries fill a parser, collect periods and pack
 * them into a table. The airfield query parses its two dates, takes the matching airfields from
 * the database and hands them to buildAirfieldTable, which nests planes in squadrons and squadrons
 * in airfields. Each inner table becomes a text in a cell of the outer one, so it has to be
 * complete before it is stored.
 */
#include "missiongen/data/SquadronQueries.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/data/DefinitionLines.h"
#include "missiongen/data/SkinsCFGParser.h"
#include "missiongen/data/SquadronCFGParser.h"
#include "platform/common/VarValues.h"

#include <cstdio>
#include <memory>

namespace MissionGeneratorSpace
{
namespace
{
using LocationManagerSpace::LDate;

// The length of a date such as "1917.05.01".
constexpr size_t kDateTextLength = 10;

// Pads month and day to two digits: 1917, 5, 1 with '-' gives "1917-05-01".
std::string dateText(const LDate& date, char separator)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%04d%c%02d%c%02d", date.year, separator, date.month, separator, date.day);
    return text;
}

std::string periodTable(const std::vector<AirfieldPeriod>& periods)
{
    SUVarValuesTable table;
    for (const AirfieldPeriod& period : periods)
    {
        SUVarValues& row = table[-1];
        row["start"] = dateText(period.second.start, '-');
        row["end"] = dateText(period.second.end, '-');
    }
    return table.getString();
}
} // namespace

bool listSquadronPeriods(int32_t squadronId, const std::string& folder, std::string& answer)
{
    // An id the file does not know still succeeds, with a list made from no periods.
    SquadronCFGParser squadrons;
    readDefinitionFile(squadrons, folder, kSquadronsFile, &SquadronCFGParser::parse);
    std::vector<AirfieldPeriod> periods;
    squadrons.listPeriods(squadronId, periods);
    SUVarValues values;
    values["squadronId"] = squadronId;
    values["list"] = periodTable(periods);
    answer = values.getString();
    return true;
}

bool listPlanePeriods(const std::string& planeText, const std::string& folder, std::string& answer)
{
    SquadronCFGParser squadrons;
    readDefinitionFile(squadrons, folder, kSquadronsFile, &SquadronCFGParser::parse);
    std::vector<AirfieldPeriod> periods;
    // The search uses the normalised key, while the answer repeats the plane text as it was given.
    squadrons.collectPeriodsForPlane(SquadronCFGParser::planeKey(planeText), periods);
    SUVarValues values;
    values["plane"] = planeText;
    values["list"] = periodTable(periods);
    answer = values.getString();
    return true;
}

bool listAirfieldSquadrons(const std::string& databaseFile, const std::string& folder, const std::string& fromText,
                           const std::string& toText, std::string& table)
{
    AirfieldDatabase database;
    // The names are joined directly, so folder must bring its own trailing separator.
    database.openDatabaseBinary(folder + databaseFile);
    // Texts too short for a full date are refused before parsing, and table is left as it was.
    if (fromText.size() < kDateTextLength || toText.size() < kDateTextLength)
        return false;
    const LDate from = readDefinitionDate(fromText);
    const LDate to = readDefinitionDate(toText);
    table = buildAirfieldTable(database.airfieldsWithSquadrons(from, to), folder, from, to);
    return true;
}

std::string buildAirfieldTable(const std::vector<AirfieldWithSquadrons>& airfields, const std::string& folder,
                               const LDate& from, const LDate& to)
{
    // The two squadron files stay in separate stores because availability to the player depends on
    // which one matches.
    SquadronCFGParser players;
    SquadronCFGParser others;
    SkinsCFGParser skins;
    readDefinitionFile(players, folder, kSquadronsFile, &SquadronCFGParser::parse);
    readDefinitionFile(others, folder, kSquadrons2File, &SquadronCFGParser::parse);
    readDefinitionFile(skins, folder, kSkinsFile, &SkinsCFGParser::parseSkins);

    SUVarValuesTable rows;
    for (const AirfieldWithSquadrons& airfield : airfields)
    {
        SUVarValues& row = rows[-1];
        row["x"] = airfield.x;
        row["y"] = airfield.y;
        row["z"] = airfield.z;
        row["name"] = airfield.name;
        SUVarValuesTable squadronRows;
        for (int32_t id : airfield.squadrons)
        {
            SUVarValues& squadron = squadronRows[-1];
            squadron["id"] = id;
            squadron["availableForPlayer"] = 0;
            // Remembers which store places the squadron at this airfield within the range; the
            // players' store wins when both do. It stays null when neither does.
            const SquadronCFGParser* answering = nullptr;
            if (players.isAtAirfieldInRange(id, from, to, airfield.name))
            {
                squadron["availableForPlayer"] = 1;
                answering = &players;
            }
            else if (others.isAtAirfieldInRange(id, from, to, airfield.name))
                answering = &others;
            // Read only after a successful search. That search uses the same airfield and overlap
            // test as the choice above, so an answering store always has a start.
            LDate start;
            squadron["StartDate"] =
                answering && answering->findStartAtAirfield(id, from, to, start, airfield.name) ? dateText(start, '.')
                                                                                                 : std::string();
            // The type does not depend on the airfield: the players' file is asked first whichever
            // store answered, and the other only when that gives -1.
            const int32_t type = players.getType(id);
            squadron["type"] = type != -1 ? type : others.getType(id);
            // Without an answering store the players' store is asked. Repeated configs are kept,
            // and each gets its own row and its own skin draw.
            std::vector<std::string> configs;
            (answering == &others ? others : players).collectPlanesInRange(id, from, to, configs, airfield.name);
            SUVarValuesTable planes;
            for (const std::string& config : configs)
            {
                SUVarValues& plane = planes[-1];
                plane["config"] = config;
                // Stays empty when no ordinary skin fits the plane on the first day of the range.
                // No pilot names are loaded here, so the name that pickSkin also builds is just id
                // and rank and is discarded, though it still uses up a random number.
                std::string skin;
                std::string unused;
                skins.pickSkin(id, from, config, skin, unused);
                plane["skin"] = skin;
            }
            squadron["planeTypes"] = planes.getString();
        }
        row["squadrons"] = squadronRows.getString();
    }
    return rows.getString();
}
} // namespace MissionGeneratorSpace
