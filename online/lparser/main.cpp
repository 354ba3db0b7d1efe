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
#include "online/lparser/LogReader.h"

#include <cstdio>
#include <cstring>
#include <fstream>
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
            part = LogParser::partOfOption(argv[i] + 2);
        else if (std::strcmp(argv[i], "-f") != 0)
            path = argv[i];
    }
    std::ifstream log(path ? path : "");
    if (!path || !log)
    {
        SUVarValues result;
        result["STATUS"] = 2;
        return writeResult(result) ? 1 : 2;
    }
    return writeResult(LogParser::readLogPart(log, part)) ? 0 : 2;
}
