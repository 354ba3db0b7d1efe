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

// The texts of the log, in their order within a record.
namespace AttackLogText
{
// The situation before the text: own id, target id, the mission clock's
// hour, minute and whole seconds, the own tick; the two heights above the
// terrain, the distance, the bearing; then the text.
constexpr const char* kSituation = "ID:%i;TargetId:%i; Time: %i:%i:%i; Tick:%i; \n "
                                   "    Situation: MyAlt=%.1f;TargAlt=%.1f; Dist = %.1f; Angle2Targ = %.1f;\n %s";
// The horizontal approach's answer to a high target behind.
constexpr const char* kHorizontalChoice =
    "   STATE HorizontalApproach; SelectSubManeuver(current SideSign=%i)[cross(%.2f,%.2f,%.2f);Roll=%.1f]: \n";
constexpr const char* kSideSelection = "    Side selection(current=0): \n";
constexpr const char* kSideByBearing = "    Angle MyHeading2Target = %.1f >30 && <150, side = %i; CurrentRoll = %.1f;\n";
constexpr const char* kSideNotByBearing = "    Angle MyHeading2Target = %.1f <30 || >150 \n";
constexpr const char* kSideByRoll = "    Roll =%.1f > 15, side = %i  \n";
constexpr const char* kSideByChance = "    Roll =%.1f < 15 , random , side = %i \n";
constexpr const char* kMilTurnReason =
    "    Maneuver: MilTurn; Reason: HeightDiff=%.1f > 300 && planarTargetAngle=%.1f > 150 && fDistanceToEnemy=%.1f > 900;\n";
constexpr const char* kFlightState = "           Alt=%.1f; CAS=%.1f; CR=%.1f; P=%.1f;R=%.1f;\n\n";
} // namespace AttackLogText

// The record as it goes to the file: with the situation, the own id, the
// target id, the mission clock and tick, the two heights, the distance and
// the bearing before the text; without it, the text alone. Empty without
// a mission clock or an own aircraft.
std::string composeShortRangeAttackLog(CPlaneAI& ai, int32_t targetId, const char* text, bool withSituation);
// Appends the record (the file opened for it and closed after); nothing
// while the debug switch is off, and a file that cannot be opened drops it.
void writeShortRangeAttackLog(CPlaneAI& ai, int32_t targetId, const char* text, bool withSituation);
} // namespace AI
