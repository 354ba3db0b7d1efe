#pragma once
// The close-combat machine's debug log: records appended to
// "ShortRangeAttackLog.txt" in the working directory while "ShowAIDebugInfo"
// of "CPlaneAI.txt" is set and a mission runs.
#include <cstdint>
#include <string>

namespace AI
{
class CPlaneAI;

constexpr const char* kShortRangeAttackLogFile = "ShortRangeAttackLog.txt";
// A record is at most this long, its text cut to fit.
constexpr size_t kAttackLogRecordSize = 1024;

// The record as it goes to the file: with the situation, the own id, the
// target id, the mission clock and tick, the two heights, the distance and
// the bearing before the text; without it, the text alone. Empty without
// a mission clock or an own aircraft.
std::string composeShortRangeAttackLog(CPlaneAI& ai, int32_t targetId, const char* text, bool withSituation);
// Appends the record (the file opened for it and closed after); nothing
// while the debug switch is off, and a file that cannot be opened drops it.
void writeShortRangeAttackLog(CPlaneAI& ai, int32_t targetId, const char* text, bool withSituation);
} // namespace AI
