/*
 * Picks three kinds of line out of a log by their first word and gathers them into one record.
 * Coalition and player rows collect in separate tables, which are stored in the record as text
 * once the stream ends.
 */
#include "online/lparser/LogReader.h"

#include <sstream>
#include <string>

namespace LogParser
{
SUVarValues readLogPart(std::istream& log, int part)
{
    SUVarValuesTable coalitions;
    SUVarValuesTable players;
    std::string missionName;
    std::string line;
    while (std::getline(log, line))
    {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "mission")
            words >> missionName;
        else if (kind == "coalition")
        {
            std::string id, missionResult;
            // Both words must be present before a row is touched, so a line with only an id adds
            // nothing.
            if (words >> id >> missionResult)
            {
                // One lookup serves both fields, which keeps them in the same row.
                SUVarValues& row = coalitions[-1];
                row["id"] = id;
                row["missionResult"] = missionResult;
            }
        }
        else if (kind == "player")
        {
            std::string coalition;
            if (words >> coalition)
                players[-1]["coalition"] = coalition;
        }
    }
    SUVarValues result;
    result["STATUS"] = 1;
    result["logPartId"] = part;
    result["missionName"] = missionName;
    result["coalitions"] = coalitions.getString();
    result["players"] = players.getString();
    return result;
}

int partOfOption(const char* digits)
{
    // Through the record's reading of a number: a text too long for an
    // integer keeps its low bits instead of overflowing.
    SUVarVal value;
    // A null pointer becomes an empty text, because std::string cannot be built from null.
    value = std::string(digits ? digits : "");
    return value.getInt();
}
} // namespace LogParser
