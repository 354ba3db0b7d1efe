// Fuzz target of the log parser program's reader (online/lparser/): the
// first byte is the part number, the rest one part of a flight log. The
// result says "STATUS" 1 and the part's number, names a mission without a
// blank, gives every coalition row an id and a result and every player row
// a coalition, none of them blank, and reads back from its own text to the
// same text; the same bytes up to their first NUL as the "-p" option's
// number give a number without a fault.
#include "online/lparser/LogReader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "FuzzCheck.h"

namespace
{
bool word(const SUVarValues& row, const char* key)
{
    const SUVarVal* value = row.find(key);
    return value && !value->empty() && value->getString().find_first_of(" \t\r\n") == std::string::npos;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int part = static_cast<int8_t>(data[0]);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::istringstream log(text);
    const SUVarValues result = LogParser::readLogPart(log, part);
    check(result.find("STATUS") && result.find("STATUS")->getInt() == 1);
    check(result.find("logPartId") && result.find("logPartId")->getInt() == part);
    const SUVarVal* mission = result.find("missionName");
    check(mission && mission->getString().find_first_of(" \t\n") == std::string::npos);
    const SUVarValuesTable coalitions(result.find("coalitions")->getString());
    for (int i = 0; i < coalitions.size(); ++i)
        check(word(*coalitions.getRow(i), "id") && word(*coalitions.getRow(i), "missionResult"));
    const SUVarValuesTable players(result.find("players")->getString());
    for (int i = 0; i < players.size(); ++i)
        check(word(*players.getRow(i), "coalition"));
    const std::string written = result.getString();
    check(SUVarValues(written).getString() == written);

    LogParser::partOfOption(text.c_str());
    return 0;
}
