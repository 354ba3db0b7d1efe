// The log parser: reads one part of a flight log and writes its result as a
// key/value text into "out.result" in the working folder.
//
//   lparser -f -p<part> <log file>
//
// A log line "mission <name>" names the mission flown, "coalition <id>
// <result>" gives a coalition's mission result and "player <coalition>" a
// player's side; other lines are events the parser passes over. The result
// holds "STATUS" 1, "logPartId", the "missionName" and the "coalitions" and
// "players" tables of the part; "STATUS" 2 when the log cannot be read.
#include "platform/common/VarValues.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
constexpr const char* kResultFile = "out.result";

bool writeResult(const SUVarValues& result)
{
    FILE* file = std::fopen(kResultFile, "wb");
    if (!file)
        return false;
    const std::string text = result.getString();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    int part = 0;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp(argv[i], "-p", 2) == 0)
            part = std::atoi(argv[i] + 2);
        else if (std::strcmp(argv[i], "-f") != 0)
            path = argv[i];
    }
    SUVarValues result;
    std::ifstream log(path ? path : "");
    if (!path || !log)
    {
        result["STATUS"] = 2;
        return writeResult(result) ? 1 : 2;
    }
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
            if (words >> id >> missionResult)
            {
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
    result["STATUS"] = 1;
    result["logPartId"] = part;
    result["missionName"] = missionName;
    result["coalitions"] = coalitions.getString();
    result["players"] = players.getString();
    return writeResult(result) ? 0 : 2;
}
