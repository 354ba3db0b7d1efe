#pragma once
// The log parser's reading of one part of a flight log. A line "mission
// <name>" names the mission flown, "coalition <id> <result>" gives a
// coalition's mission result and "player <coalition>" a player's side;
// other lines are events it passes over. The result holds "STATUS" 1, the
// part's "logPartId", the "missionName" and the "coalitions" and "players"
// tables.
#include "platform/common/VarValues.h"

#include <istream>

namespace LogParser
{
SUVarValues readLogPart(std::istream& log, int part);

// The part number of the option "-p<number>": its leading decimal number,
// 0 without one.
int partOfOption(const char* digits);
} // namespace LogParser
